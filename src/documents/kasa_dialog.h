#pragma once
// What the cash editors share: the frame (a fixed dialog in Tahoma 8.25 with
// one tab page, "Zapisz" and "Anuluj" under it), the closing-date picker
// whose tick tells a closed desk or report from an open one, the cashiers'
// list, and the save that tells the cash page what it stored.
#include <QDateTime>
#include <QString>
#include <functional>

class BlueCommand;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDialog;
class QLabel;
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

// A field's caption at (10, y + 3) of the page, `width` wide.
QLabel* KasaCaption(QWidget* page, const QString& text, int y, int width = 110);

// A date picker showing "d MMMM yyyy, HH:mm" at (x, y) of the page.
QDateTimeEdit* NewKasaDatePicker(QWidget* page, const QString& name, int x, int y, int width);
// An invalid value clears the tick and shows today; a valid one is shown ticked.
void SetClosingDate(QCheckBox* tick, QDateTimeEdit* picker, const QDateTime& value);

// Offers the cashiers' names of the open firm's file in `combo`. False
// without a file or when the names cannot be read: the list stays as it
// was, and any name can still be typed.
bool AddKasjerzy(QComboBox* combo);

// The save of a cash editor's "Zapisz": `save` stores the input in one
// transaction and gives the row's id. A failure is shown in the
// unexpected-error box and the window stays open with its input (false).
// After the save `id` holds the row's id and the cash page hears of it (a
// change notice). A new row is then offered as the current one with the
// question `askCurrent`; Tak runs `makeCurrent` on the row, which the page
// hears of too. A failure there is shown and takes nothing stored back.
// Then the dialog closes.
bool SaveKasaEditor(QDialog& dialog, qint64& id, const std::function<qint64()>& save,
                    const QString& askCurrent, const std::function<void(qint64 id)>& makeCurrent);
