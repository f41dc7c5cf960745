#pragma once
// The frame the cash editors share: a fixed dialog in Tahoma 8.25 with one
// tab page, "Zapisz" and "Anuluj" under it, and the closing-date picker
// whose tick tells a closed desk or report from an open one.
#include <QDateTime>
#include <QString>

class BlueCommand;
class QCheckBox;
class QDateTimeEdit;
class QDialog;
class QTabWidget;
class QWidget;

struct KasaDialogFrame {
  QTabWidget* SSTab1 = nullptr;
  QWidget* page = nullptr;  // the tab's page, where the fields go
  BlueCommand* ButtonPobierz = nullptr;
  BlueCommand* ButtonClose = nullptr;
};
// The dialog gets the fixed inner size `width` x `height`; the tab fills it
// above the two buttons, which stand at its bottom right.
KasaDialogFrame BuildKasaDialog(QDialog& dialog, const QString& name, const QString& title,
                                const QString& tab, int width = 380, int height = 250);

// A date picker showing "d MMMM yyyy, HH:mm" at (x, y) of the page.
QDateTimeEdit* NewKasaDatePicker(QWidget* page, const QString& name, int x, int y, int width);
// An invalid value clears the tick and shows today; a valid one is shown ticked.
void SetClosingDate(QCheckBox* tick, QDateTimeEdit* picker, const QDateTime& value);
