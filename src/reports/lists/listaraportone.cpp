/*
 * Builds the dialog's controls in code and turns the ticks of its list into the flag string for
 * the contractor report. The constructor lays out the controls, connects the buttons and last
 * fills the list from KontrahentOnePola(), whose order thereby becomes the order of the flags.
 * ShowListaRaportOne sets the contractor's id after construction and before showing, and the id is
 * read only when "Utwórz" is clicked.
 */
#include "reports/lists/listaraportone.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <memory>

#include "controls/bluecommand.h"
#include "reports/lists/kontrahent_one.h"
#include "reports/printing.h"
#include "reports/printwindow.h"
#include "reports/vbreport.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/modal.h"

ListaRaportOne::ListaRaportOne(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ListaRaportOne"));
  SetUpFixedWindow(this, 4470, 3330);
  setWindowTitle(QStringLiteral("Raport"));

  Frame2 = new QGroupBox(QStringLiteral("Drukowanie danych kontrahenta"), this);
  Frame2->setGeometry(TwipsRect(120, 120, 4215, 2655));
  QFont bold = Frame2->font();
  bold.setBold(true);
  Frame2->setFont(bold);
  opis = new QLabel(QStringLiteral("Dodatkowe pola do wydruku:"), Frame2);
  opis->setGeometry(TwipsRect(240, 360, 3735, 255));
  List1 = new QListWidget(Frame2);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setGeometry(TwipsRect(240, 600, 3735, 1740));
  // The frame's caption is bold, its controls not.
  QFont plain = bold;
  // Qt passes a parent's font down to its children, so each child needs the plain one set on
  // itself.
  plain.setBold(false);
  opis->setFont(plain);
  List1->setFont(plain);

  Command2 = MakeButton(this, QStringLiteral("Utwórz"), TwipsRect(1800, 2880, 1215, 345));
  Command1 = MakeButton(this, QStringLiteral("Anuluj"), TwipsRect(3120, 2880, 1215, 345));
  connect(Command2, &BlueCommand::Click, this, Guarded(this, &ListaRaportOne::Command2_Click));
  connect(Command1, &BlueCommand::Click, this, Guarded(this, &ListaRaportOne::Command1_Click));
  // The fill runs last because it works on List1, which must exist by then.
  RunGuarded([this] { Form_Load(); });
}

void ListaRaportOne::Form_Load() {
  SetFlatBorder(List1);
  setWindowTitle(QStringLiteral("Dane kontrahenta"));
  List1->clear();
  for (const QString& pole : KontrahentOnePola()) {
    auto* item = new QListWidgetItem(pole, List1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an item that has a check state, so the unticked state is set
    // too.
    item->setCheckState(Qt::Unchecked);
  }
}

// An entry is known by its position alone: three entries with the second ticked give "0;1;0", and
// an empty list gives "".
QString ListaRaportOne::Pola() const {
  QStringList flags;
  for (int i = 0; i < List1->count(); ++i)
    flags << (List1->item(i)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
  return flags.join(QLatin1Char(';'));
}

// The report belongs to this handler and is freed on return; PrintReport gets a plain pointer.
void ListaRaportOne::Command2_Click() {
  const std::unique_ptr<VBReport> report = RaportKontrahentOne(poleId, Pola());
  PrintReport(report.get());
}

void ListaRaportOne::Command1_Click() { close(); }

void ShowListaRaportOne(QWidget* owner, qint64 id) {
  ListaRaportOne dialog(owner);
  dialog.poleId = id;
  ShowModal(dialog);
}
