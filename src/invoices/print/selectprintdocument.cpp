/*
 * Shows the choice of document, copies and template and passes it to one of two print functions.
 * The constructor builds the widgets, sets the print functions, connects the signals and then runs
 * Form_Load, which fills the boxes and preselects the saved template. ButtonOk_Click reads the
 * widgets afresh at each press, refuses a choice that prints nothing and otherwise calls the
 * invoice or the correction printout. nId has to be set before OK is pressed, as it decides both
 * what is printed and whether a correction can be chosen.
 */
#include "invoices/print/selectprintdocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "invoices/print/fakturaprint.h"
#include "invoices/print/invoicetemplates.h"
#include "invoices/print/korektaprint.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/files.h"
#include "shared/flatlook.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

// Coordinates are given in fifteenths of a pixel: a left of 120 becomes 8, a width of 5295 becomes
// 353. Integer division drops a remainder, so values should be multiples of 15.
void Place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(left / 15, top / 15, width / 15, height / 15);
}

}  // namespace

// A negative count is raised to 0, so it cannot cancel the original in the sum Refused() takes:
// "Oryginał" with -3 copies gives 1 and 0 and still prints, where 1 - 3 would be refused. An empty
// count gives 0 copies.
PrintCopies ReadPrintCopies(bool oryginal, bool kopie, std::optional<double> count) {
  PrintCopies copies;
  copies.oryginal = oryginal ? 1 : 0;
  // A count beyond a whole number's range prints none, as the text of its
  // rounding is then no int.
  if (kopie && count) copies.kopie = qMax(0, vb::Format(*count, QStringLiteral("0")).toInt());
  return copies;
}

NumberBox* CopiesBox(QComboBox* combo) {
  auto* box = new NumberBox(combo);
  // The length limit has to be taken over before setLineEdit, which makes the combo box drop its
  // earlier edit box. The combo box then owns the new one.
  if (const QLineEdit* before = combo->lineEdit()) box->setMaxLength(before->maxLength());
  box->SetField(QStringLiteral("Kopie"), NumberBox::Kind::Signed);
  combo->setLineEdit(box);
  return box;
}

SelectPrintDocument::SelectPrintDocument(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SelectPrintDocument"));
  setWindowTitle(QStringLiteral("Wybierz dokument"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);
  // The form's own size is its inside: the buttons stand at its bottom.
  setFixedSize(5550 / 15, 3210 / 15);
  auto* frame = new QGroupBox(QStringLiteral("Drukowanie dokumentów"), this);
  QFont bold = font;
  bold.setBold(true);
  frame->setFont(bold);
  Place(frame, 120, 120, 5295, 2535);
  Label1 = new QLabel(QStringLiteral("Proszę wybrać dokument, który ma zostać wydrukowany:"), frame);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(font);
  Place(Label1, 240, 360, 4815, 255);
  List = new QListWidget(frame);
  List->setObjectName(QStringLiteral("List"));
  List->setFont(font);
  Place(List, 240, 600, 4815, 900);
  auto* label5 = new QLabel(QStringLiteral("Rodzaj:"), frame);
  label5->setFont(font);
  Place(label5, 240, 1680, 1215, 255);
  Check1 = new QCheckBox(QStringLiteral("Oryginał"), frame);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setFont(font);
  Check1->setChecked(true);
  Place(Check1, 1080, 1680, 1215, 255);
  Check2 = new QCheckBox(QStringLiteral("Kopie:"), frame);
  Check2->setObjectName(QStringLiteral("Check2"));
  Check2->setFont(font);
  Check2->setChecked(true);
  Place(Check2, 2280, 1680, 825, 255);
  Combo2 = new QComboBox(frame);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  Combo2->setFont(font);
  Combo2->setEditable(true);
  kopie_ = CopiesBox(Combo2);
  Place(Combo2, 3120, 1680, 735, 330);
  auto* label4 = new QLabel(QStringLiteral("Szablon:"), frame);
  label4->setFont(font);
  Place(label4, 240, 2040, 975, 255);
  Combo1 = new QComboBox(frame);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setFont(font);
  Place(Combo1, 1080, 2040, 3975, 330);
  ButtonOk = new BlueCommand(QStringLiteral("OK"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->SetDisplayAsDefault(true);
  Place(ButtonOk, 3000, 2760, 1095, 345);
  ButtonCancel = new BlueCommand(QStringLiteral("Anuluj"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  Place(ButtonCancel, 4200, 2760, 1095, 345);

  // These are set before anyone can press OK and can be replaced after construction;
  // ButtonOk_Click skips one that is empty.
  PrintFaktura = FakturaPrint;
  PrintKorekta = KorektaPrint;
  // Connected after Check2 was ticked above, so the handler does not run during construction;
  // Combo2 starts enabled, which matches the tick.
  connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });
  connect(List, &QListWidget::itemDoubleClicked, this, [this] { ButtonOk_Click(); });
  connect(ButtonOk, &BlueCommand::Click, this, [this] { ButtonOk_Click(); });
  connect(ButtonCancel, &BlueCommand::Click, this, [this] { ButtonCancel_Click(); });
  // Runs last because it fills List's border, Combo1 and Combo2, which must exist by then.
  Form_Load();
}

void SelectPrintDocument::Form_Load() {
  SetFlatBorder(List);
  Combo1->clear();
  Combo1->addItems(invoiceprint::TemplateNames());
  for (int i = 1; i <= 5; ++i) Combo2->addItem(QString::number(i));
  Combo2->setEditText(QStringLiteral("1"));
  // A combo box selects its first item by itself when filled; -1 takes that back, so a template is
  // preselected only when the saved name matches one.
  Combo1->setCurrentIndex(-1);
  if (!CurrentDatabase) return;
  try {
    db::RecordsetPtr rs =
        CurrentDatabase->OpenRecordset(QStringLiteral("SELECT faktury FROM szablony_drukow"));
    if (!rs->Eof()) {
      const QString name = NzStr(rs->Field("faktury"));
      for (int i = 0; i < Combo1->count(); ++i) {
        // The match is exact, including case. A saved name that is no longer among the templates
        // leaves the box without a selection.
        if (Combo1->itemText(i) == name) {
          Combo1->setCurrentIndex(i);
          break;
        }
      }
    }
  } catch (const db::Error&) {
    // Without the row the box stays without a selection.
  }
}

void SelectPrintDocument::Check2_Click() { Combo2->setEnabled(Check2->isChecked()); }

QString SelectPrintDocument::TemplatePath() const {
  // With nothing selected the current text is empty, and that empty name is what gets resolved.
  return invoiceprint::TemplatePath(Combo1->currentText());
}

void SelectPrintDocument::ButtonOk_Click() {
  const PrintCopies copies = ReadPrintCopies(Check1->isChecked(), Check2->isChecked(), kopie_->Spelled());
  // Neither box ticked, or no copy counted at all: nothing would print.
  if (copies.Refused()) {
    vb::MsgBox(QStringLiteral("Proszę wybrać rodzaj dokumentu do druku!"), vb::vbExclamation | vb::vbOKOnly);
    return;
  }
  // Without a selection the first row is taken, which leads to the invoice. An empty list keeps
  // row -1 and leads there as well.
  if (List->currentRow() < 0 && List->count() > 0) List->setCurrentRow(0);
  // Any ";" counts as several invoices: "12" with row 1 selected prints the correction, "12;13"
  // with the same row prints the invoices.
  const bool single = !nId.contains(QLatin1Char(';'));
  if (single && List->currentRow() == 1) {
    // The correction takes one total and a flag, the invoice separate counts: "Oryginał" with 2
    // copies gives 3 and true here, but 1, 2 and 0 below.
    if (PrintKorekta) PrintKorekta(nId, copies.oryginal + copies.kopie, Check1->isChecked(), TemplatePath());
  } else if (PrintFaktura) {
    PrintFaktura(nId, copies.oryginal, copies.kopie, 0, Check1->isChecked(), TemplatePath());
  }
}

void SelectPrintDocument::ButtonCancel_Click() { reject(); }
