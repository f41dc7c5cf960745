/*
 * Builds the invoice list dialog, collects its filters and picks one of two reports to print. The
 * contractor and goods lists each hold rows with a visible name and a hidden key; pickers add
 * rows, the toolbar's delete button removes them, and ListIds turns the keys into the ";" joined
 * ids that the reports take. The goods list also controls whether Check2 can be used. Form_Load
 * runs at the end of the constructor, and the chosen rows live only as long as the dialog.
 */
#include "invoices/faktury_raporty2.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include "controls/bluecommand.h"
#include "controls/selectperiod.h"
#include "invoices/faktury_raporty.h"
#include "invoices/faktury_raporty_data.h"
#include "platform/clock.h"
#include "registers/towar_mini.h"
#include "reports/printing.h"
#include "reports/printwindow.h"
#include "reports/vbreport.h"
#include "shared/dialogs_common.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// AddPicked puts this before each id to form the row's hidden key; ListIds turns the key back into
// a number with KeyToId.
const QString kKeyPrefix = QStringLiteral("ID=");

// Shared by the contractor and goods lists. Extended selection lets several rows be marked at
// once, which RemoveSelected relies on.
QTreeWidget* NewList(QWidget* page, const QRect& place) {
  auto* list = new QTreeWidget(page);
  list->setGeometry(place);
  list->setRootIsDecorated(false);
  list->setHeaderHidden(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(8.25);
  list->setFont(font);
  return list;
}

// The keys "add" and "del" given here are what the two ButtonClick handlers compare with, so both
// sides must change together.
QToolBar* NewToolBar(QWidget* page, const QRect& place) {
  auto* bar = new QToolBar(page);
  bar->setGeometry(place);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  dialogs::AddToolButton(bar, QStringLiteral("add"), QStringLiteral("Dodaj"),
                         page->style()->standardIcon(QStyle::SP_FileDialogNewFolder));
  dialogs::AddToolButton(bar, QStringLiteral("del"), QStringLiteral("Usuń"),
                         page->style()->standardIcon(QStyle::SP_TrashIcon));
  return bar;
}

// Appends the picked rows (ids and names joined by ";") whose key the list
// does not hold yet.
void AddPicked(QTreeWidget* list, const QString& ids, const QString& names) {
  // Needed because splitting an empty text gives one empty piece, which would add a nameless row
  // with the key "ID=".
  if (ids.isEmpty()) return;
  const QStringList id = ids.split(QLatin1Char(';'));
  const QStringList name = names.split(QLatin1Char(';'));
  // Ids and names are paired by position. name.value(i) gives an empty text when there are fewer
  // names than ids, where plain indexing would go out of range.
  for (int i = 0; i < id.size(); ++i) {
    const QString key = kKeyPrefix + id[i];
    bool listed = false;
    // Rows added earlier in the same call are searched too, so "5;7;5" adds two rows.
    for (int r = 0; r < list->topLevelItemCount() && !listed; ++r)
      listed = list->topLevelItem(r)->data(0, Qt::UserRole).toString() == key;
    if (listed) continue;
    // Giving the list as parent appends the row and hands its ownership to the list.
    auto* row = new QTreeWidgetItem(list, {name.value(i)});
    row->setData(0, Qt::UserRole, key);
  }
}

void RemoveSelected(QTreeWidget* list) {
  // Goes from the last row up, because taking a row out shifts the ones below it. takeTopLevelItem
  // gives up ownership, so the row has to be deleted here.
  for (int r = list->topLevelItemCount() - 1; r >= 0; --r)
    if (list->topLevelItem(r)->isSelected()) delete list->takeTopLevelItem(r);
}

}  // namespace

// Positions on the tab pages go through OnPage, those on the window itself through TwipsRect. The
// button signals are connected before Form_Load sets the starting values.
Faktury_raporty2::Faktury_raporty2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Faktury_raporty2"));
  setWindowTitle(QStringLiteral("Lista faktur VAT"));
  SetUpFixedWindow(this, 4725, 3945);

  SSTab1 = new QTabWidget(this);
  SSTab1->setGeometry(TwipsRect(120, 120, 4455, 3255));
  auto* ogolne = new QWidget(SSTab1);
  SSTab1->addTab(ogolne, QStringLiteral("Ogólne"));
  auto* kontrahenci = new QWidget(SSTab1);
  SSTab1->addTab(kontrahenci, QStringLiteral("Wybór kontrahentów"));
  auto* towar = new QWidget(SSTab1);
  SSTab1->addTab(towar, QStringLiteral("Wybór towaru"));

  ListaOpt[0] = new QRadioButton(QStringLiteral("Lista wystawionych faktur VAT sprzedaży"), ogolne);
  ListaOpt[0]->setGeometry(OnPage(240, 600, 3840, 255));
  ListaOpt[1] = new QRadioButton(QStringLiteral("Lista otrzymanych faktur VAT zakupu"), ogolne);
  ListaOpt[1]->setGeometry(OnPage(240, 960, 3840, 255));
  opis[0] = new QLabel(QStringLiteral("Od daty:"), ogolne);
  opis[0]->setGeometry(OnPage(240, 1440, 1335, 255));
  opis[1] = new QLabel(QStringLiteral("Do daty:"), ogolne);
  opis[1]->setGeometry(OnPage(2280, 1440, 735, 255));
  for (int i = 0; i < 2; ++i) {
    poleData[i] = new QDateEdit(ogolne);
    poleData[i]->setCalendarPopup(true);
    poleData[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }
  poleData[0]->setGeometry(OnPage(240, 1680, 1815, 315));
  poleData[1]->setGeometry(OnPage(2280, 1680, 1815, 315));
  Check1 = new QCheckBox(QStringLiteral("Pokaż na raporcie listę pozycji danej faktury"), ogolne);
  Check1->setGeometry(OnPage(240, 2160, 3855, 255));

  opisKontrahenci = new QLabel(QStringLiteral("Wybór wyświetlanych kontrahentów:"), kontrahenci);
  opisKontrahenci->setGeometry(OnPage(240, 600, 3855, 210));
  Kontrahenci_Lista = NewList(kontrahenci, OnPage(240, 855, 3945, 1725));
  Kontrahenci_Lista->setObjectName(QStringLiteral("Kontrahenci_Lista"));
  tbKontrahenci = NewToolBar(kontrahenci, OnPage(240, 2640, 3975, 360));

  opisTowar = new QLabel(QStringLiteral("Wybór towaru, który musi być na fakturach:"), towar);
  opisTowar->setGeometry(OnPage(240, 600, 3855, 210));
  Towar_lista = NewList(towar, OnPage(240, 855, 3945, 1380));
  Towar_lista->setObjectName(QStringLiteral("Towar_lista"));
  tbTowar = NewToolBar(towar, OnPage(240, 2280, 3975, 360));
  Check2 = new QCheckBox(QStringLiteral("Wypisz na raporcie tylko powyższe pozycje"), towar);
  Check2->setGeometry(OnPage(240, 2760, 3855, 255));
  // Starts off because the goods list is empty; tbTowar_ButtonClick switches it on once a good is
  // listed.
  Check2->setEnabled(false);

  ButtonOK = MakeButton(this, QStringLiteral("Utwórz"), TwipsRect(1560, 3480, 1455, 345));
  ButtonClose = MakeButton(this, QStringLiteral("Anuluj"), TwipsRect(3120, 3480, 1455, 345));

  // One signal serves the whole toolbar, so the action is translated into its key before the
  // handler decides what to do.
  connect(tbKontrahenci, &QToolBar::actionTriggered, this,
          Guarded([this](QAction* a) { tbKontrahenci_ButtonClick(dialogs::ToolButtonKey(a)); }));
  connect(tbTowar, &QToolBar::actionTriggered, this,
          Guarded([this](QAction* a) { tbTowar_ButtonClick(dialogs::ToolButtonKey(a)); }));
  connect(ButtonOK, &BlueCommand::Click, this, Guarded(this, &Faktury_raporty2::ButtonOK_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Faktury_raporty2::ButtonClose_Click));
  RunGuarded([this] { Form_Load(); });
}

void Faktury_raporty2::Form_Load() {
  SetFlatBorders(this, QStringLiteral("DTPicker"));
  SetFlatBorder(Kontrahenci_Lista);
  SetFlatBorder(Towar_lista);
  const QDate today = platform::Today();
  // The period opens as the current month so far: on 17 May it runs from 1 May to 17 May.
  poleData[0]->setDate(QDate(today.year(), today.month(), 1));
  poleData[1]->setDate(today);
  ListaOpt[0]->setChecked(true);
  // The first tab is brought forward before the focus is set, since the focused radio button lies
  // on it.
  SSTab1->setCurrentIndex(0);
  ListaOpt[0]->setFocus();
}

void Faktury_raporty2::tbKontrahenci_ButtonClick(const QString& key) {
  if (key == QLatin1String("add")) {
    // The contractor picker is reached through a hook; while none is set, the add button does
    // nothing.
    if (!KontrahenciMiniHook) return;
    const KontrahenciMiniResult picked = KontrahenciMiniHook(true);
    AddPicked(Kontrahenci_Lista, picked.Id, picked.Nazwa);
  } else if (key == QLatin1String("del")) {
    RemoveSelected(Kontrahenci_Lista);
  }
}

void Faktury_raporty2::tbTowar_ButtonClick(const QString& key) {
  if (key == QLatin1String("add")) {
    // A new picker is made for each click, so no earlier choice carries over. Its ids and names
    // are read after Show returns, and an empty Id adds nothing.
    clsTowarMini picker;
    picker.MultiSelect = true;
    picker.Rodzaj = 1;
    picker.Show(this);
    AddPicked(Towar_lista, picker.Id, picker.Nazwa);
  } else if (key == QLatin1String("del")) {
    RemoveSelected(Towar_lista);
  }
  // Worked out again after either button, as both can change whether the list is empty. Only the
  // enabled state changes: a tick stays, which does no harm because ButtonOK_Click tests for an
  // empty list first.
  Check2->setEnabled(Towar_lista->topLevelItemCount() > 0);
}

// Two rows with the keys "ID=5" and "ID=7" give "5;7". An empty list gives an empty text, which
// ButtonOK_Click uses to tell that no goods were chosen.
QString Faktury_raporty2::ListIds(const QTreeWidget* list) {
  QStringList ids;
  for (int r = 0; r < list->topLevelItemCount(); ++r)
    ids << QString::number(KeyToId(list->topLevelItem(r)->data(0, Qt::UserRole).toString()));
  return ids.join(QLatin1Char(';'));
}

// The controls are read afresh on each click, so the same window can make several reports with
// changed settings. Check1 decides between the report with invoice lines and the plain list.
void Faktury_raporty2::ButtonOK_Click() {
  const QString kontrahenci = ListIds(Kontrahenci_Lista);
  const QString towary = ListIds(Towar_lista);
  const int kind = ListaOpt[0]->isChecked() ? 0 : 1;
  const QDate od = poleData[0]->date();
  const QDate doDnia = poleData[1]->date();
  std::unique_ptr<VBReport> report;
  if (Check1->isChecked()) {
    // With goods listed the second box chooses between only their lines
    // with a summary per good, and every line of the invoices that carry
    // them; with none listed every line is printed with the summary.
    const bool tylkoWybrane = towary.isEmpty() || Check2->isChecked();
    report = RaportFakturyHistoria(kind, od, doDnia, kontrahenci, towary, tylkoWybrane);
  } else {
    report = RaportListaFaktur(kind, od, doDnia, kontrahenci);
  }
  // The report stays owned by this method and is freed when it returns.
  PrintReport(report.get());
}

void Faktury_raporty2::ButtonClose_Click() { close(); }

// The dialog lives on the stack and ends once ShowModal returns, so each opening starts with empty
// lists and default dates.
void ShowFakturyRaporty2(QWidget* owner) {
  Faktury_raporty2 dialog(owner);
  ShowModal(dialog);
}
