/*
 * Lists one month's invoices of the chosen kind and hands the picked one to the window's opener. A
 * change of kind, month or year runs Faktury_Get, which refills the list through the column set's
 * query. OK reads the selected invoice from the database and either keeps its number in Wybrany
 * or, once Ocena raises no objection, writes it into the target. Form_Load applies the column set,
 * and Form_Unload, reached from both done and the destructor, gives it back once.
 */
#include "invoices/faktury_browse.h"

#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "controls/selectperiod.h"
#include "invoices/faktury_browse_data.h"
#include "invoices/faktury_raporty_values.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/printwindow.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

const QString kColumnSet = QStringLiteral("Faktury - szybki wybór");

// A place on the tab page given in the tab's twips: the page begins below
// the tab bar.
QRect OnTab(int left, int top, int width, int height) { return TwipsRect(left, top - 420, width, height); }

}  // namespace

Faktury_browse::Faktury_browse(FakturyBrowseTarget* target, QWidget* parent)
    : QDialog(parent), target_(target) {
  setObjectName(QStringLiteral("Faktury_browse"));
  setWindowTitle(QStringLiteral("Przeglądarka faktur"));
  SetUpFixedWindow(this, 9315, 6210);

  SSTab1 = new QTabWidget(this);
  SSTab1->setGeometry(TwipsRect(120, 120, 9015, 5535));
  auto* page = new QWidget(SSTab1);
  SSTab1->addTab(page, QStringLiteral("Ogólne"));
  // Index 0 is a sale and 1 a purchase, which Faktury_Get passes on as faktury.rodzaj 0 and 1.
  FakturyRodzajCheck[0] = new QRadioButton(QStringLiteral("sprzedaż"), page);
  FakturyRodzajCheck[0]->setGeometry(OnTab(120, 480, 1215, 330));
  FakturyRodzajCheck[1] = new QRadioButton(QStringLiteral("zakup"), page);
  FakturyRodzajCheck[1]->setGeometry(OnTab(1395, 480, 1215, 330));
  poleMonth = new QComboBox(page);
  poleMonth->setGeometry(OnTab(3240, 480, 3855, 330));
  poleRok = new NumberBox(page);
  // A year of the calendar: a whole number from 1 to 9999.
  poleRok->SetField(QStringLiteral("Rok"), NumberBox::Kind::Counter);
  poleRok->SetLowest(1);
  poleRok->SetHighest(9999);
  poleRok->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  poleRok->setGeometry(OnTab(7200, 480, 1305, 330));
  ButtonChangeYear = new YearSpin(page);
  ButtonChangeYear->setGeometry(OnTab(8520, 480, 255, 330));
  Faktury_Lista = new ListView(page);
  Faktury_Lista->setObjectName(QStringLiteral("Faktury_Lista"));
  Faktury_Lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Faktury_Lista->setGeometry(OnTab(120, 960, 8625, 4320));
  ButtonOK = MakeButton(this, QStringLiteral("OK"), TwipsRect(6600, 5760, 1215, 345));
  ButtonClose = MakeButton(this, QStringLiteral("Anuluj"), TwipsRect(7920, 5760, 1215, 345));

  // Loading comes before the connections below, so the starting month, kind and year fill the list
  // once and not once per field.
  RunGuarded([this] { Form_Load(); });

  for (QRadioButton* option : FakturyRodzajCheck)
    connect(option, &QRadioButton::clicked, this, Guarded([this] { Faktury_Get(); }));
  connect(poleMonth, &QComboBox::activated, this, Guarded([this] { Faktury_Get(); }));
  connect(poleRok, &QLineEdit::textChanged, this, Guarded([this] { Faktury_Get(); }));
  connect(ButtonChangeYear, &YearSpin::UpClick, this,
          Guarded(this, &Faktury_browse::ButtonChangeYear_UpClick));
  connect(ButtonChangeYear, &YearSpin::DownClick, this,
          Guarded(this, &Faktury_browse::ButtonChangeYear_DownClick));
  connect(Faktury_Lista, &ListView::ColumnClick, this,
          Guarded([this](int position) { SortListView(Faktury_Lista, position, true); }));
  connect(Faktury_Lista, &ListView::ItemDblClick, this, Guarded([this] { ButtonOK_Click(); }));
  connect(ButtonOK, &BlueCommand::Click, this, Guarded(this, &Faktury_browse::ButtonOK_Click));
  connect(ButtonClose, &BlueCommand::Click, this, Guarded(this, &Faktury_browse::ButtonClose_Click));
  poleRok->installEventFilter(this);
}

// Covers a window destroyed without passing through done; after done this call does nothing.
Faktury_browse::~Faktury_browse() { Form_Unload(); }

void Faktury_browse::Form_Load() {
  FlatListHeader(this, Faktury_Lista);
  SetFlatBorder(Faktury_Lista);
  if (Panel* panel = Panel::Instance()) Faktury_Lista->SetSmallIcons(&panel->ImageList1);
  // The count tells whether ApplyListColumns added a set. If it did not, RemoveLast at unload
  // would take away a set this window does not own.
  const int before = ListColumnSets.Count();
  ApplyListColumns(kColumnSet, Faktury_Lista, true);
  binderAdded_ = ListColumnSets.Count() > before;

  const QDate today = platform::Today();
  // The names go in calendar order, so index + 1 is the month number: March is index 2.
  // Faktury_Get relies on this.
  for (int m = 1; m <= 12; ++m) poleMonth->addItem(vb::MonthName(m));
  poleMonth->setCurrentIndex(today.month() - 1);
  FakturyRodzajCheck[0]->setChecked(true);
  {
    // A year already in the box is kept. Signals are held back because the call below does the
    // filling.
    const QSignalBlocker block(poleRok);
    if (poleRok->text().isEmpty()) poleRok->setText(QString::number(today.year()));
  }
  Faktury_Get();
}

void Faktury_browse::Faktury_Get() {
  Faktury_Lista->hide();
  Faktury_Lista->Clear();
  lvColData* binder = ListColumnSets.Find(Faktury_Lista->Tag);
  const std::optional<double> year = poleRok->Number();
  // A year being retyped (or no year at all) lists nothing.
  if (binder && CurrentDatabase && year) {
    // The range is half open: December 2024 runs from 1 December 2024 up to, but not including, 1
    // January 2025. Invoices with a time on the last day are thus counted, and addMonths carries
    // the year over.
    const QDate first(int(*year), poleMonth->currentIndex() + 1, 1);
    const QVariantList params = {FakturyRodzajCheck[0]->isChecked() ? 0 : 1, QDateTime(first, QTime(0, 0)),
                                 QDateTime(first.addMonths(1), QTime(0, 0))};
    // The placeholders take params in order: kind, start, end. COALESCE makes an invoice with no
    // template or pro-forma mark count as an ordinary one, where a bare comparison with NULL would
    // drop it.
    db::RecordsetPtr rs = binder->DBMakeQuery(
        QStringLiteral(
            "faktury.rodzaj = ? AND faktury.data_wystawienia >= ? AND faktury.data_wystawienia < ? "
            "AND COALESCE(faktury.szablon, 0) = 0 AND COALESCE(faktury.proforma, 0) = 0"),
        QStringLiteral("ORDER BY faktury.id"), params);
    ListFill fill(Faktury_Lista);
    for (; !rs->Eof(); rs->MoveNext()) {
      ListItem* row = binder->AddRow(Faktury_Lista, rs);
      if (!row) continue;
      row->SmallIcon = QStringLiteral("paper");
    }
  }
  // Sorting comes before selecting, so the row selected is the first one the user sees and not the
  // one with the lowest id. Item counts from 1.
  ResortListView(Faktury_Lista);
  ListViewClearSelection(Faktury_Lista);
  if (Faktury_Lista->Count() > 0) Faktury_Lista->Item(1)->SetSelected(true);
  Faktury_Lista->show();
}

void Faktury_browse::ButtonChangeYear_UpClick() {
  // Setting the text emits textChanged, which reloads the list, so no call to Faktury_Get is
  // needed here.
  poleRok->setText(QString::number(StepYear(poleRok->Spelled(), true)));
}

void Faktury_browse::ButtonChangeYear_DownClick() {
  poleRok->setText(QString::number(StepYear(poleRok->Spelled(), false)));
}

// Up and Down in the year box step the year as the spin's arrows do. Returning true keeps the key
// from reaching the box as well.
bool Faktury_browse::eventFilter(QObject* watched, QEvent* event) {
  if (watched == poleRok && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      RunGuarded([this, key] {
        if (key == Qt::Key_Up)
          ButtonChangeYear_UpClick();
        else
          ButtonChangeYear_DownClick();
      });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void Faktury_browse::ButtonOK_Click() {
  if (Faktury_Lista->SelectedCount() == 0) return;
  // With several rows selected the current one counts.
  const QModelIndex current = Faktury_Lista->currentIndex();
  // Model rows count from 0 and Item from 1, so row 0 is Item(1).
  ListItem* row = current.isValid() ? Faktury_Lista->Item(current.row() + 1) : nullptr;
  // The current row need not be selected. If row 5 is current while 2 and 4 are selected, the loop
  // takes row 2 and stops there.
  for (int i = 1; i <= Faktury_Lista->Count() && !(row && row->Selected()); ++i)
    if (Faktury_Lista->Item(i)->Selected()) row = Faktury_Lista->Item(i);
  if (!row || !CurrentDatabase) return;
  const std::optional<fakturybrowse::FakturaWezwania> f =
      fakturybrowse::WczytajFakture(*CurrentDatabase, KeyToId(row->Key));
  // Without an invoice the window stays open and nothing is chosen.
  if (!f) return;
  // Without a target only the number is wanted, so the invoice is not judged by Ocena.
  if (!target_) {
    Wybrany = f->numer;
    accept();
    return;
  }
  // Judged before the first write to the target, so a refused invoice leaves it untouched and the
  // user can pick another.
  const fakturybrowse::Odmowa odmowa = fakturybrowse::Ocena(target_->Rodzaj(), *f);
  if (odmowa != fakturybrowse::Odmowa::Brak) {
    vb::MsgBox(fakturybrowse::OdmowaTekst(odmowa), vb::vbExclamation);
    return;
  }
  // The target is filled completely before GetOdsetki, which recomputes the interest and total
  // from these values. The paid-on date starts as the present moment.
  target_->SetNKontrahent(f->kontrahent);
  target_->SetPoletxt0(f->numer);
  target_->SetPoleData(0, f->termin);
  target_->SetPoleWaluta(1, fakturyraporty::Kwota(f->brutto));
  target_->SetPoleWaluta(2, fakturyraporty::Kwota(f->wplaty));
  target_->SetPoleData(1, platform::Now());
  target_->SetInID(QString::number(f->id));
  target_->GetOdsetki();
  accept();
}

void Faktury_browse::ButtonClose_Click() { reject(); }

// Both accept and reject end here, so the column set is given back however the dialog is closed,
// while the list still exists.
void Faktury_browse::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

void Faktury_browse::Form_Unload() {
  if (unloaded_) return;
  // Set first, so that the later call from the destructor returns at once. RemoveLast takes
  // whichever set is at the end, so any set added after this window's must be gone by now.
  unloaded_ = true;
  // Removing the set writes the widths and the sort the user left, in one
  // transaction.
  if (binderAdded_) RunGuarded([] { ListColumnSets.RemoveLast(); });
  binderAdded_ = false;
}

std::optional<QString> ShowFakturyBrowse(QWidget* owner) {
  Faktury_browse window(nullptr, owner);
  ShowModal(window);
  // Wybrany is copied out before the local window is destroyed. It has a value only if OK stored
  // one.
  return window.Wybrany;
}

void ShowFakturyBrowse(QWidget* owner, FakturyBrowseTarget& target) {
  // The window keeps a bare pointer to the target, which is enough because the window is gone
  // before this function returns.
  Faktury_browse window(&target, owner);
  ShowModal(window);
}
