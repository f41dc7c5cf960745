/*
 * Builds the VAT register dialog, reads its kind, month and year, and passes the finished report
 * to printing. The constructor creates the controls and then runs Form_Load, which needs them in
 * place to fill the lists and set the defaults. Both the button and a double click on a month lead
 * to ButtonOK_Click, where the year goes through RejestrRok before the report is made. The file
 * also registers the commands that open this dialog and the invoice list dialog.
 */
#include "invoices/faktury_raporty.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "invoices/faktury_browse.h"
#include "invoices/faktury_raporty2.h"
#include "invoices/rejestr_vat_data.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "reports/printing.h"
#include "reports/printwindow.h"
#include "reports/vbreport.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/modal.h"

// Takes the page's offset off a window position: 240, 540 becomes 90, 90. The size is unchanged.
// The invoice list dialog places its controls with it too.
QRect OnPage(int left, int top, int width, int height) {
  return TwipsRect(left - 150, top - 450, width, height);
}

int RejestrRok(std::optional<double> year, int currentYear) {
  if (!year) return currentYear;
  const double value = std::nearbyint(*year);  // halves to even, as the process rounds
  // The range is tested on the double, since converting a value too large for int is undefined.
  // Written as a negated test, it also turns away NaN, which fails both comparisons. 2024.5 rounds
  // to 2024 and is accepted; 1900 gives currentYear.
  if (!(value >= kRejestrRokOd && value <= kRejestrRokDo)) return currentYear;
  return int(value);
}

Faktury_raporty::Faktury_raporty(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Faktury_raporty"));
  setWindowTitle(QStringLiteral("Rejestr VAT"));
  SetUpFixedWindow(this, 4095, 5025);

  SSTab1 = new QTabWidget(this);
  SSTab1->setGeometry(TwipsRect(120, 120, 3855, 4335));
  auto* page = new QWidget(SSTab1);
  SSTab1->addTab(page, QStringLiteral("Ogólne"));
  RejestrOpt[0] = new QRadioButton(QStringLiteral("Rejestr VAT sprzedaży"), page);
  RejestrOpt[0]->setGeometry(OnPage(240, 540, 3000, 255));
  RejestrOpt[1] = new QRadioButton(QStringLiteral("Rejestr VAT zakupu"), page);
  RejestrOpt[1]->setGeometry(OnPage(240, 900, 3000, 255));
  opisMiesiac = new QLabel(QStringLiteral("Miesiąc:"), page);
  opisMiesiac->setGeometry(OnPage(240, 1320, 1335, 255));
  poleMonth = new QListWidget(page);
  poleMonth->setGeometry(OnPage(240, 1560, 3375, 2160));
  opisRok = new QLabel(QStringLiteral("Rok:"), page);
  opisRok->setGeometry(OnPage(240, 3840, 1335, 255));
  poleRok = new QComboBox(page);
  poleRok->setEditable(true);
  rok_ = new NumberBox(poleRok);
  rok_->SetField(QStringLiteral("Rok"), NumberBox::Kind::Signed);
  // The combo box takes ownership of the number box and uses it as its editor, so the text in it
  // and the chosen list entry stay one and the same.
  poleRok->setLineEdit(rok_);
  // A typed year outside the list can be used but is not added to the list.
  poleRok->setInsertPolicy(QComboBox::NoInsert);
  poleRok->setGeometry(OnPage(2400, 3840, 1215, 330));
  ButtonOK = MakeButton(this, QStringLiteral("Utwórz"), TwipsRect(960, 4560, 1455, 345));
  ButtonClose = MakeButton(this, QStringLiteral("Anuluj"), TwipsRect(2520, 4560, 1455, 345));

  connect(ButtonOK, &BlueCommand::Click, this, Guarded(this, &Faktury_raporty::ButtonOK_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Faktury_raporty::ButtonClose_Click));
  connect(poleMonth, &QListWidget::itemDoubleClicked, this, Guarded([this] { ButtonOK_Click(); }));
  // Runs last, because it fills and selects in controls created above.
  RunGuarded([this] { Form_Load(); });
}

void Faktury_raporty::Form_Load() {
  SetFlatBorders(this, QStringLiteral("ListBox"));
  const QDate today = platform::Today();
  poleMonth->clear();
  for (int m = 1; m <= 12; ++m) poleMonth->addItem(vb::MonthName(m));
  // Rows count from 0 and months from 1, so March is row 2. ButtonOK_Click adds the 1 back.
  poleMonth->setCurrentRow(today.month() - 1);
  poleRok->clear();
  // Seven years around the current one: in 2024 the list runs from 2021 to 2027.
  for (int y = today.year() - 3; y <= today.year() + 3; ++y) poleRok->addItem(QString::number(y));
  // The current year is the list's middle entry, so that the list opens on it.
  poleRok->setCurrentIndex(3);
  RejestrOpt[0]->setChecked(true);
}

void Faktury_raporty::ButtonOK_Click() {
  const int year = RejestrRok(rok_->Number(), platform::Today().year());
  // Writes the year actually used back into the box, so a corrected entry is visible and matches
  // the report.
  poleRok->setCurrentText(QString::number(year));
  const int kind = RejestrOpt[0]->isChecked() ? 0 : 1;
  const int row = poleMonth->currentRow();
  // currentRow is -1 when no month is chosen; the current month then stands in.
  const int month = row >= 0 ? row + 1 : platform::Today().month();
  // The report is owned here and freed on return; PrintReport gets a plain pointer to it.
  std::unique_ptr<VBReport> report = RaportRejestrVat(kind, month, year);
  PrintReport(report.get());
}

void Faktury_raporty::ButtonClose_Click() { close(); }

void ShowFakturyRaporty(QWidget* owner) {
  Faktury_raporty dialog(owner);
  ShowModal(dialog);
}

// The commands must be registered before the page can open either dialog by name. The panel passed
// in becomes the dialog's owner.
void InstallInvoiceReports() {
  RegisterCommand(QStringLiteral("Faktury_raporty"), [](Panel& panel) { ShowFakturyRaporty(&panel); });
  RegisterCommand(QStringLiteral("Faktury_raporty2"), [](Panel& panel) { ShowFakturyRaporty2(&panel); });
}
