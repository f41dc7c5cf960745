/*
 * Asks in a small dialog which kind of invoice to make and hands the answer to the new-invoice
 * wizard. The three options are numbered 0 to 2, and that one number links the captions, the
 * invoice page's own kind options and Prefill. OK reads the option, gathers the goods selected on
 * the goods page, turns them into lines through Prefill and only then closes and opens the wizard.
 * The invoice command and the goods command show the same dialog; whether goods go along depends
 * on the goods page being shown at OK, not on the command used.
 */
#include "invoices/faktury_rodzaj.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidgetItem>

#include "controls/kat.h"
#include "invoices/faktury_new_wizard.h"
#include "invoices/faktury_newfromid.h"
#include "invoices/faktury_section.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/msgbox.h"
#include "registers/towar_section.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"

namespace {

// The first click of the pair has already checked the button when the double click arrives, so the
// callback can read the choice from the options themselves.
class DblClickRadio : public QRadioButton {
 public:
  DblClickRadio(const QString& text, QWidget* parent, std::function<void()> dbl)
      : QRadioButton(text, parent), dbl_(std::move(dbl)) {}

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { dbl_(); }

 private:
  std::function<void()> dbl_;
};

}  // namespace

Faktury_rodzaj::Faktury_rodzaj(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Faktury_rodzaj"));
  setWindowTitle(QStringLiteral("Rodzaj faktury"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(300, 170);
  auto* tab = new QGroupBox(QStringLiteral("Rodzaj faktury"), this);
  tab->setGeometry(8, 8, 284, 112);
  const char* const captions[3] = {"Faktura VAT sprzedaży", "Faktura VAT zakupu", "Faktura VAT proforma"};
  for (int i = 0; i < 3; ++i) {
    Option1[size_t(i)] = new DblClickRadio(QString::fromUtf8(captions[i]), tab, [this] { ButtonOK_Click(); });
    Option1[size_t(i)]->setGeometry(16, 24 + i * 28, 250, 22);
  }
  // Sale is the fallback: Form_Load, run last because it needs the options made, overrides it only
  // when the invoice page exists and has a kind checked.
  Option1[0]->setChecked(true);
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setGeometry(104, 132, 90, 28);
  ButtonOK->setDefault(true);
  ButtonClose = new QPushButton(QStringLiteral("Anuluj"), this);
  ButtonClose->setGeometry(202, 132, 90, 28);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOK_Click(); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { ButtonClose_Click(); });
  Form_Load();
}

void Faktury_rodzaj::Form_Load() {
  Panel* panel = Panel::Instance();
  const InvoicesPage* page = panel ? InvoicesPage::Of(*panel) : nullptr;
  if (!page) return;
  for (int i = 0; i < 3; ++i)
    if (page->FakturyRodzajCheck[size_t(i)] && page->FakturyRodzajCheck[size_t(i)]->isChecked())
      Option1[size_t(i)]->setChecked(true);
}

FakturaNewPrefill Faktury_rodzaj::Prefill(int option, const QList<qint64>& towary) {
  FakturaNewPrefill p;
  // Pro-forma is no third Rodzaj: option 2 gives Rodzaj 0 with IsItProforma set, option 1 gives
  // Rodzaj 1 without it.
  p.Rodzaj = option == 1 ? 1 : 0;
  p.IsItProforma = option == 2;
  p.SendToBack = true;
  if (CurrentDatabase) {
    for (qint64 id : towary) {
      fakturynew::Linia l;
      // Goods for which no line could be made are left out, so Lista may be shorter than towary;
      // with no open database it stays empty.
      if (fakturynew::LiniaZTowaru(*CurrentDatabase, id, option == 0, AmountFormat, l)) p.Lista << l;
    }
  }
  return p;
}

void Faktury_rodzaj::ButtonOK_Click() {
  int option = 0;
  for (int i = 0; i < 3; ++i)
    if (Option1[size_t(i)]->isChecked()) option = i;
  FakturaNewPrefill p;
  // The lines are read while the dialog is still open: a database error is shown and returns to it
  // with the choice kept.
  try {
    p = Prefill(option, ZaznaczoneTowary());
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  QWidget* owner = parentWidget();
  hide();
  accept();
  OpenFakturyNewWizard(p, owner);
}

void Faktury_rodzaj::ButtonClose_Click() { reject(); }

QList<qint64> ZaznaczoneTowary() {
  QList<qint64> ids;
  Panel* panel = Panel::Instance();
  const GoodsPage* goods = panel ? GoodsPage::Of(*panel) : nullptr;
  if (!goods || !goods->Towar_Lista || !panel->PageShown(Page::Towar)) return ids;
  for (int i = 1; i <= goods->Towar_Lista->Count(); ++i) {
    ListItem* row = goods->Towar_Lista->Item(i);
    if (!row || !row->Selected()) continue;
    bool ok = false;
    // The id follows a three-character prefix in the row's key, so prefix plus "42" gives 42; a
    // key without a number there is skipped.
    const qint64 id = row->Key.mid(3).toLongLong(&ok);
    if (ok) ids << id;
  }
  return ids;
}

void ShowFakturyRodzaj() {
  Faktury_rodzaj dialog(Panel::Instance());
  ShowModal(dialog);
}

namespace {

void TowarMnuWystaw_Click(Panel& panel) {
  ShowFakturyRodzaj();
  // The stock of the goods may have moved: the folder's list is read again.
  if (QTreeWidgetItem* node = panel.KatMain ? panel.KatMain->SelectedItem() : nullptr)
    panel.KatMain_NodeClick(node);
}

}  // namespace

void InstallFakturyNew() {
  PageHooks.Faktury_NewFromId = Faktury_NewFromId;
  RegisterCommand(QStringLiteral("FakturyMnuNew"), [](Panel&) { ShowFakturyRodzaj(); });
  RegisterCommand(QStringLiteral("TowarMnuWystaw"), TowarMnuWystaw_Click);
}
