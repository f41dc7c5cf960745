#include "documents/kasa_dialog.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QTabWidget>

#include "controls/bluecommand.h"

KasaDialogFrame BuildKasaDialog(QDialog& dialog, const QString& name, const QString& title,
                                const QString& tab) {
  dialog.setObjectName(name);
  dialog.setWindowTitle(title);
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(8.25);
  dialog.setFont(font);
  dialog.setFixedSize(380, 250);
  KasaDialogFrame frame;
  frame.SSTab1 = new QTabWidget(&dialog);
  frame.SSTab1->setObjectName(QStringLiteral("SSTab1"));
  frame.SSTab1->setGeometry(8, 8, 364, 196);
  frame.page = new QWidget();
  frame.SSTab1->addTab(frame.page, tab);
  frame.ButtonPobierz = new BlueCommand(QStringLiteral("Zapisz"), &dialog);
  frame.ButtonPobierz->setObjectName(QStringLiteral("ButtonPobierz"));
  frame.ButtonPobierz->setGeometry(176, 214, 96, 23);
  frame.ButtonClose = new BlueCommand(QStringLiteral("Anuluj"), &dialog);
  frame.ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  frame.ButtonClose->setGeometry(276, 214, 96, 23);
  return frame;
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
  picker->setDateTime(closed ? value : QDateTime(QDate::currentDate(), QTime(0, 0)));
  tick->setChecked(closed);
  picker->setEnabled(closed);
}
