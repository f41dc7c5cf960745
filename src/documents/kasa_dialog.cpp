/*
 * Builds the common window of the cash editors, fills its shared fields and carries a save through
 * to closing the window. BuildKasaDialog comes first, because the caption and picker helpers place
 * their widgets on the page it returns. The widgets belong to their Qt parents, so the returned
 * frame holds plain pointers that end with the dialog. SaveKasaEditor does no storing itself: it
 * runs the callbacks it is given and decides what follows.
 */
#include "documents/kasa_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QTabWidget>

#include "controls/bluecommand.h"
#include "documents/kasa_data.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/state.h"

KasaDialogFrame BuildKasaDialog(QDialog& dialog, const QString& name, const QString& title,
                                const QString& tab, int width, int height) {
  dialog.setObjectName(name);
  dialog.setWindowTitle(title);
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(8.25);
  dialog.setFont(font);
  dialog.setFixedSize(width, height);
  constexpr int kMargin = 8;
  constexpr int kButtonW = 96;
  constexpr int kButtonH = 23;
  // With height 250 the buttons start at 214; the tab, 198 high from y = 8, ends at 206, leaving 8
  // pixels between them.
  const int buttonsTop = height - kMargin - kButtonH - 5;
  KasaDialogFrame frame;
  frame.SSTab1 = new QTabWidget(&dialog);
  frame.SSTab1->setObjectName(QStringLiteral("SSTab1"));
  frame.SSTab1->setGeometry(kMargin, kMargin, width - 2 * kMargin, buttonsTop - 2 * kMargin);
  frame.page = new QWidget();
  // The page is created without a parent; addTab hands it to the tab widget, which then deletes
  // it.
  frame.SSTab1->addTab(frame.page, tab);
  frame.ButtonPobierz = new BlueCommand(QStringLiteral("Zapisz"), &dialog);
  frame.ButtonPobierz->setObjectName(QStringLiteral("ButtonPobierz"));
  frame.ButtonPobierz->SetDisplayAsDefault(true);
  frame.ButtonPobierz->setGeometry(width - kMargin - 2 * kButtonW - 4, buttonsTop, kButtonW, kButtonH);
  frame.ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), &dialog);
  frame.ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  frame.ButtonClose->setGeometry(width - kMargin - kButtonW, buttonsTop, kButtonW, kButtonH);
  return frame;
}

QLabel* KasaCaption(QWidget* page, const QString& text, int y, int width) {
  auto* caption = new QLabel(text, page);
  caption->setGeometry(10, y + 3, width, 17);
  return caption;
}

QDateTimeEdit* NewKasaDatePicker(QWidget* page, const QString& name, int x, int y, int width) {
  auto* picker = new QDateTimeEdit(page);
  picker->setObjectName(name);
  picker->setDisplayFormat(QStringLiteral("d MMMM yyyy, HH:mm"));
  picker->setCalendarPopup(true);
  picker->setGeometry(x, y, width, 22);
  return picker;
}

void SetClosingDate(QCheckBox* tick, QDateTimeEdit* picker, const QDateTime& value) {
  const bool closed = value.isValid();
  // QDateTimeEdit ignores an invalid date, so an open record needs a real one here, or the picker
  // would keep its previous value.
  picker->setDateTime(closed ? value : QDateTime(platform::Today(), QTime(0, 0)));
  tick->setChecked(closed);
  picker->setEnabled(closed);
}

bool AddKasjerzy(QComboBox* combo) {
  if (!CurrentDatabase) return false;
  try {
    // The names are read completely before addItems runs, so a failed read adds none of them.
    combo->addItems(kasa::Kasjerzy(*CurrentDatabase));
  } catch (const db::Error&) {
    return false;
  }
  return true;
}

bool SaveKasaEditor(QDialog& dialog, qint64& id, const std::function<qint64()>& save,
                    const QString& askCurrent, const std::function<void(qint64 id)>& makeCurrent) {
  qint64 saved = id;
  try {
    saved = save();
  } catch (const db::Error& error) {
    ShowDatabaseError(error);
    return false;
  }
  // Must be read before id is overwritten: a new row goes from -1 to, say, 7 and would then look
  // like an existing one.
  const bool isNew = id < 0;
  id = saved;
  if (isNew && vb::MsgBox(askCurrent, vb::vbYesNo | vb::vbQuestion) == vb::vbYes)
    RunGuarded([&] { makeCurrent(id); });
  dialog.accept();
  return true;
}
