/*
 * Builds the window for one debtor and keeps it in step with the database. The constructor only
 * lays out widgets and connects them, so the caller has to set Id before GetKontrahent and
 * GetFaktury can load anything. GetFaktury fills the grid and ids_ side by side, and the buttons
 * find their invoice through that pairing. Edits and deletes don't touch the grid themselves:
 * change notices trigger the refills until Unload sets unloaded_.
 */
#include "registers/dluznicy.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/dluznicylist.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_page.h"
#include "invoices/faktury_page_data.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/dluznicy_data.h"
#include "registers/dluznicy_page.h"
#include "registers/dluznicy_wezwanie.h"
#include "registers/kontrahenci.h"
#include "shared/changes.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

// Plain text is forced because QLabel otherwise guesses the format, and a contractor's name
// containing something like "<b>" would be rendered as markup. The parent widget owns the label.
QLabel* Label(QWidget* parent, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(place);
  return label;
}

BlueCommand* Button(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
  auto* button = new BlueCommand(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  return button;
}

}  // namespace

Dluznicy::Dluznicy(Panel& panel) : QDialog(&panel), P(panel) {
  // A contractor or an invoice saved from this window's editors.
  ChangeNotifier::Instance().Listen(this, [this](const ChangeNotice& notice) {
    // A closed window can still exist and hear notices; without this test it would query and
    // refill itself after Unload.
    if (unloaded_) return;
    // Ids of the contractors saved, or none known: this one may be among them.
    const QList<qint64> contractors = notice.Ids(Change::Contractors);
    // With Id "12", a notice for 7 and 12 reads the block again, while one for 7 alone doesn't.
    if (notice.Has(kContractorKinds) && (contractors.isEmpty() || contractors.contains(Id.toLongLong())))
      RunGuarded([this] { GetKontrahent(); });
    // Invoice notices aren't narrowed to this contractor, so a change to anyone's invoice refills
    // the grid.
    if (notice.Has(kInvoiceKinds)) RunGuarded([this] { GetFaktury(); });
  });
  setObjectName(QStringLiteral("Dluznicy"));
  setWindowTitle(QStringLiteral("Dłużnicy"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  setFont(font);
  setFixedSize(596, 381);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  SSTab1->setGeometry(8, 8, 580, 330);
  auto* page = new QWidget;
  SSTab1->addTab(page, QStringLiteral("Zaległe faktury"));

  // Slots 0 and 1 are filled in the loop below and slot 2 stays null, so code walking Label1 has
  // to allow for that.
  Label1[3] = Label(page, QStringLiteral("Dane kontrahenta:"), QRect(8, 6, 200, 16));
  poleAdres_bg = new QFrame(page);
  poleAdres_bg->setObjectName(QStringLiteral("poleAdres_bg"));
  poleAdres_bg->setFrameShape(QFrame::Box);
  poleAdres_bg->setFrameShadow(QFrame::Plain);
  poleAdres_bg->setGeometry(8, 24, 310, 76);
  for (int i = 0; i < 4; ++i) {
    // Lines are 17 pixels apart: the last starts at 4 + 3 * 17 = 55 and ends at 71, inside the
    // frame's height of 76.
    poleKontrahent[size_t(i)] = Label(poleAdres_bg, QString(), QRect(6, 4 + i * 17, 220, 16));
    poleKontrahent[size_t(i)]->setObjectName(QStringLiteral("poleKontrahent%1").arg(i));
  }
  ButtonAdres = Button(poleAdres_bg, "ButtonAdres", QStringLiteral("Więcej"), QRect(232, 46, 70, 23));

  const char* totals[2] = {"Kwota zadłużenia (zł):", "Dotychczasowe wpłaty (zł):"};
  for (int i = 0; i < 2; ++i) {
    Label1[size_t(i)] = Label(page, QString::fromUtf8(totals[i]), QRect(332, 30 + i * 30, 140, 16));
    auto* box = new QLineEdit(QStringLiteral("0,00"), page);
    box->setObjectName(QStringLiteral("poleTxt%1").arg(i));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setGeometry(474, 27 + i * 30, 90, 21);
    poleTxt[size_t(i)] = box;
  }

  Lista = new QTableWidget(0, 6, page);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setGeometry(8, 108, 560, 150);
  Lista->setFrameShape(QFrame::Box);
  Lista->setFrameShadow(QFrame::Plain);
  // With editing in place off, a double click is free to open the invoice editor.
  Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  Lista->verticalHeader()->hide();
  const char* headers[6] = {"Numer faktury", "Wystawiona", "Termin zapłaty",
                            "Przedawnienie", "Zadłużenie", "Wpłaty"};
  const int widths[6] = {1500, 1200, 1200, 1200, 1200, 1200};
  for (int c = 0; c < 6; ++c) {
    Lista->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(headers[c])));
    // The widths are divided by 15 to get pixels: 1500 gives 100 and 1200 gives 80, 500 in all,
    // which fits the grid's 560.
    Lista->setColumnWidth(c, widths[c] / 15);
  }

  ButtonEdit = Button(page, "ButtonEdit", QStringLiteral("Edytuj"), QRect(8, 266, 80, 23));
  ButtonDel = Button(page, "ButtonDel", QStringLiteral("Usuń"), QRect(94, 266, 80, 23));
  ButtonWezwanie = Button(page, "ButtonWezwanie", QStringLiteral("Wezwanie"), QRect(180, 266, 90, 23));
  BlueCommand1 = Button(page, "BlueCommand1", QStringLiteral("Oznacz wszystkie faktury jako opłacone"),
                        QRect(318, 266, 250, 23));
  ButtonClose = Button(this, "ButtonClose", QStringLiteral("Zamknij"), QRect(500, 348, 88, 23));

  connect(ButtonEdit, &BlueCommand::Click, this, Guarded(this, &Dluznicy::ButtonEdit_Click));
  connect(Lista, &QTableWidget::cellDoubleClicked, this, Guarded([this](int, int) { ButtonEdit_Click(); }));
  connect(ButtonDel, &BlueCommand::Click, this, Guarded(this, &Dluznicy::ButtonDel_Click));
  connect(BlueCommand1, &BlueCommand::Click, this, Guarded(this, &Dluznicy::BlueCommand1_Click));
  connect(ButtonWezwanie, &BlueCommand::Click, this, Guarded(this, &Dluznicy::ButtonWezwanie_Click));
  connect(ButtonAdres, &BlueCommand::Click, this, Guarded(this, &Dluznicy::ButtonAdres_Click));
  connect(ButtonClose, &BlueCommand::Click, this, [this] { reject(); });
}

Dluznicy::~Dluznicy() = default;

// Falls back to 0 when the panel has no debtors page; the invoice query takes 0 as one kind and
// any other number as the second.
int Dluznicy::Rodzaj() const {
  const DluznicyPage* page = DluznicyPage::Of(P);
  return page ? page->Rodzaj() : 0;
}

void Dluznicy::GetKontrahent() {
  // An empty first line means nothing has been loaded yet, so the first fill doesn't count as a
  // change. This is tested before the read, since afterwards the label would already hold text.
  if (!poleKontrahent[0]->text().isEmpty()) changed_ = true;
  std::optional<std::array<QString, 4>> lines;
  try {
    lines = dluznicy::LoadKontrahent(*CurrentDatabase, Id.toLongLong());
  } catch (const db::Error&) {
    return;  // the block stays as it was
  }
  // No such contractor: the old text stays, as it does after a failed read.
  if (!lines) return;
  for (size_t i = 0; i < 4; ++i) poleKontrahent[i]->setText((*lines)[i]);
}

void Dluznicy::GetFaktury() {
  // Rows and ids_ are emptied before the read, so after a failure no button can act on a stale
  // row. The two totals, however, keep their previous text.
  Lista->setRowCount(0);
  if (filled_) changed_ = true;
  filled_ = true;
  ids_.clear();
  dluznicy::Faktury faktury;
  try {
    faktury = dluznicy::LoadFaktury(*CurrentDatabase, Rodzaj(), Id.toLongLong(), DluznicyPage::Now());
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  // The rows must exist before setItem, which can't place a cell beyond the row count.
  Lista->setRowCount(int(faktury.rows.size()));
  for (int r = 0; r < faktury.rows.size(); ++r) {
    const dluznicy::FakturaRow& row = faktury.rows[r];
    for (int c = 0; c < 6; ++c) Lista->setItem(r, c, new QTableWidgetItem(row.cells[size_t(c)]));
    // Position in ids_ equals the grid row. Sorting the grid or skipping a row here would make the
    // buttons act on the wrong invoice.
    ids_.append(row.id);
  }
  // The debt is gross less payments: invoices of 100 with 30 paid and 50 with nothing paid show
  // 120 here and 30 below.
  poleTxt[0]->setText(faktury.ZadluzenieText());
  poleTxt[1]->setText(faktury.WplatyText());
}

// With no current row Qt gives -1, which InvoiceId turns into 0, the value the click handlers test
// for.
qint64 Dluznicy::CurrentInvoice() const { return InvoiceId(Lista->currentRow()); }

void Dluznicy::ButtonEdit_Click() {
  const qint64 id = CurrentInvoice();
  if (id == 0) return;
  OpenFakturyEdit(id);
}

void Dluznicy::ButtonDel_Click() {
  const qint64 id = CurrentInvoice();
  if (id == 0) return;
  if (vb::MsgBox(QStringLiteral("Czy chcesz usunąć stale wybraną fakturę?"),
                 vb::vbYesNoCancel | vb::vbQuestion) != vb::vbYes)
    return;
  try {
    // The list here, the debtors page, the start page and the scheduler
    // follow the delete's notice.
    dluznicy::UsunFakture(*CurrentDatabase, id);
  } catch (const db::Error& e) {
    vb::MsgBox(e.Description(), vb::vbCritical);
    return;
  }
}

void Dluznicy::BlueCommand1_Click() {
  if (vb::MsgBox(QStringLiteral("Czy na pewno chcesz oznaczyć wszystkie faktury z listy jako opłacone?"),
                 vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
    return;
  try {
    // Takes every listed invoice, whatever row is selected, in a single transaction.
    dluznicy::OznaczOplacone(*CurrentDatabase, ids_);
  } catch (const db::Error& e) {
    // Nothing was marked: the window and the debtor's card stay.
    vb::MsgBox(e.Description(), vb::vbCritical);
    return;
  }
  // The debtors page drops the paid debtor's card from the notice.
  changed_ = false;
  // Closes through done(), so Unload runs on this path too.
  accept();
}

void Dluznicy::ButtonWezwanie_Click() {
  const qint64 id = CurrentInvoice();
  if (id == 0) return;
  fakturypage::WezwaniePrefill prefill;
  if (fakturypage::PrepareWezwanie(*CurrentDatabase, id, QString(), &prefill) !=
      fakturypage::WezwanieRefusal::None)
    return;
  // Set after PrepareWezwanie has filled the rest, so that the window's own contractor is the one
  // used.
  prefill.Rodzaj = 0;
  prefill.nKontrahent = Id;
  DluznicyWezwanieOtworz(prefill);
}

void Dluznicy::ButtonAdres_Click() {
  // The editor lives on the stack, so ShowModal must not return before it is finished with. A save
  // comes back as a contractor notice.
  Kontrahenci editor(this);
  editor.GetInfo(Id.toLongLong());
  ShowModal(editor);
}

// Accepting, rejecting and the title bar's close button all pass through here. Unloading first
// means that handlers of the dialog's finished signal already find ids_ empty.
void Dluznicy::done(int result) {
  Unload();
  QDialog::done(result);
}

void Dluznicy::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  ids_.clear();
  // What changed while the window was open was written, and told: the
  // debtors page has read its cards again.
}
