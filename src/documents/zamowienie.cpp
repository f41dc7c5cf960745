/*
 * Edits one customer order in a modal window and carries out the orders page's commands for
 * customer orders. The constructor builds the controls and loads defaults; for a stored order
 * GetInfo then writes the row and its lines over them. ButtonOK_Click gathers the controls through
 * Document and hands the record, the lines and the read mark to zamowienie::Zapisz. The nullDate_
 * flags tie loading to saving, so that an empty date column does not become today's date. The free
 * functions start from the page and open this editor, the WZ editor, the invoice wizard or the
 * e-mail merge.
 */
#include "documents/zamowienie.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>

#include "controls/bluecommand.h"
#include "documents/faktura_z_zamowienia.h"
#include "documents/kontrahent_ramka.h"
#include "documents/magazyn_open.h"
#include "documents/zamowienia_data.h"
#include "documents/zamowienia_page.h"
#include "invoices/faktury_new_open.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kontrahenci_page.h"
#include "registers/korespondencja.h"
#include "registers/register_rows.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

// Pixels at 15 twips each: 8760 / 15 = 584 and 6930 / 15 = 462.
constexpr int kZamowienieWidth = 584;   // 8760 twips
constexpr int kZamowienieHeight = 462;  // 6930 twips

// The id of the list's current row; nothing without one or for a key that
// holds no id.
std::optional<qint64> CurrentKey(ZamowieniaPage& page) {
  const ListItem* row = CurrentRow(page.ZleceniaList);
  if (!row) return std::nullopt;
  bool ok = false;
  // The id follows a three-character prefix, so a key such as "abc42" gives 42. ok turns false
  // when the rest is empty or not a whole number.
  const qint64 id = row->Key.mid(3).trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return id;
}

}  // namespace

// BuildWindow has to come first: Form_Load sets dates on pickers that exist only once the tabs are
// built.
Zamowienie::Zamowienie(const QString& id, Panel* panel) : OknoEdytoraLinii(id, panel) {
  BuildWindow();
  Form_Load();
}

void Zamowienie::BuildWindow() {
  PolaTekstu(QStringLiteral("poleTxt"), poleTxt, poleTxtMemo);
  const QList<QWidget*> tabs =
      ZbudujPowloke(QStringLiteral("Zamowienie"), QStringLiteral("Zamówienie"), kZamowienieWidth,
                    kZamowienieHeight, {QStringLiteral("Ogólne"), QStringLiteral("Inne")});
  BuildOgolne(tabs[0]);
  BuildInne(tabs[1]);
  ZbudujPrzyciski();

  // Starts at 1 because the issue date has no Null state. The signal also fires when code sets a
  // different date, so whoever fills the pickers must set nullDate_ afterwards.
  for (int i = 1; i < 3; ++i)
    connect(poleData[size_t(i)], &QDateEdit::dateChanged, this, [this, i] { nullDate_[size_t(i)] = false; });
}

void Zamowienie::BuildOgolne(QWidget* tab) {
  PoleNumeru(tab, 8, 150, 50);
  poleData[0] = PoleDatyWystawienia(tab, QStringLiteral("poleData0"), 32, 150);
  poleData[1] = PoleDaty(tab, QStringLiteral("poleData1"), QStringLiteral("Data zapłaty:"), 56, 150);
  poleData[2] = PoleDaty(tab, QStringLiteral("poleData2"), QStringLiteral("Data realizacji:"), 80, 150);
  Etykieta(tab, QStringLiteral("Telefon:"), 10, 104, 116);
  PoleTekstu(tab, 1, 130, 104, 150, 100);
  Etykieta(tab, QStringLiteral("E-mail:"), 10, 128, 116);
  PoleTekstu(tab, 2, 130, 128, 150, 100);
  Etykieta(tab, QStringLiteral("Inne #1:"), 300, 104, 60);
  PoleTekstu(tab, 3, 364, 104, 186);
  Etykieta(tab, QStringLiteral("Inne #2:"), 300, 128, 60);
  PoleTekstu(tab, 4, 364, 128, 186);

  ZbudujRamke(tab, QRect(300, 8, 250, 90), QRect(6, 4, 238, 60), QPoint(170, 62));

  // An order has no currency: the button stays hidden and opens nothing.
  ZbudujSiatke(tab, QRect(10, 158, 540, 178), 342);
}

void Zamowienie::BuildInne(QWidget* tab) {
  Etykieta(tab, QStringLiteral("Uwagi:"), 10, 8, 150);
  PoleWielowierszowe(tab, 5, QRect(10, 28, 540, 130));
  auto* heading = Etykieta(tab, QStringLiteral("Adres do korespondencji:"), 10, 168, 300);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  Etykieta(tab, QStringLiteral("Nazwisko lub nazwa firmy:"), 10, 194, 150);
  // The name's column holds 255 characters; the box takes no more.
  QPlainTextEdit* name = PoleWielowierszowe(tab, 6, QRect(164, 194, 386, 60));
  // setPlainText fires textChanged again from inside this handler; the nested run finds 255
  // characters and returns, which ends the recursion. It also puts the cursor at the start, hence
  // the move to the end. A pasted text of 300 characters keeps its first 255.
  connect(name, &QPlainTextEdit::textChanged, this, [name] {
    const QString text = name->toPlainText();
    if (text.size() <= 255) return;
    name->setPlainText(text.left(255));
    name->moveCursor(QTextCursor::End);
  });
  Etykieta(tab, QStringLiteral("Ulica:"), 10, 262, 150);
  PoleTekstu(tab, 7, 164, 262, 386);
  Etykieta(tab, QStringLiteral("Kod, miejscowość:"), 10, 290, 150);
  PoleTekstu(tab, 8, 164, 290, 70, 6);
  PoleTekstu(tab, 9, 240, 290, 310);
}

// Runs twice for a stored order, from the constructor and again from GetInfo, so it has to leave
// defaults that stored values can be written over.
void Zamowienie::Form_Load() {
  ZaladujPowloke();
  ZaladujSiatke();
  for (QDateEdit* picker : poleData) picker->setDate(platform::Today());
  // With no flag set, a new order is saved with both dates as shown, today unless the user changes
  // them.
  nullDate_ = {};
  WczytajNumeracje(zamowienia::Zamowienia);
}

bool Zamowienie::GetInfo() {
  bool ok = false;
  const qint64 key = poleId.trimmed().toLongLong(&ok);
  if (!ok) return false;
  // Taken before the row and the lines are read: a write by another instance in between then
  // counts as a change at the save. A mark taken after the reads would hide it.
  Odczyt = recordmark::Take(*CurrentDatabase);
  const std::optional<zamowienie::Zamowienie> stored = zamowienie::Wczytaj(*CurrentDatabase, key);
  if (!stored) return false;
  poleId = QString::number(stored->id);
  // Has to precede the fields below, since it puts the dates back to today and clears the Null
  // flags.
  Form_Load();
  ButtonWaluta->setText(QStringLiteral("Waluta: PLN"));
  PokazZapisane(stored->kontrahent, stored->data);
  // A date column left empty shows today and stays empty unless changed.
  const std::optional<QDateTime> dates[2] = {stored->dataZaplaty, stored->dataRealizacji};
  // setDate can fire dateChanged, which clears the flag, so the flag gets its value after it. With
  // the payment date Null and the completion date stored, nullDate_ ends as {false, true, false}.
  for (int i = 1; i < 3; ++i) {
    if (dates[i - 1]) poleData[size_t(i)]->setDate(dates[i - 1]->date());
    nullDate_[size_t(i)] = !dates[i - 1];
  }
  SetTekst(0, stored->numer);
  SetTekst(1, stored->tel);
  SetTekst(2, stored->email);
  SetTekst(6, stored->wysNazwa);
  SetTekst(7, stored->wysUlica);
  SetTekst(8, stored->wysKod);
  SetTekst(9, stored->wysMiejscowosc);
  SetTekst(5, stored->uwagi);
  SetTekst(3, stored->add1);
  SetTekst(4, stored->add2);
  // Emptied first, so that loading again replaces the lines instead of doubling them.
  linie_.Wyczysc();
  linie_.Append(zamowienie::WczytajLinie(*CurrentDatabase, key));
  return true;
}

// ---- Grid ----------------------------------------------------------------------

LinieGrid::Edycja Zamowienie::EdycjaLinii() const {
  LinieGrid::Edycja e;
  // Only goods picked from the register can be stored, and the pick brings
  // their own rate; the proposal of an empty line is never kept.
  e.stawka = QStringLiteral("22");
  // Right after the dialog the net stands as the dialog computed it.
  e.nettoBezFormatu = true;
  return e;
}

void Zamowienie::ButtonDel_Click() {
  if (Lista->rowCount() <= 1) {
    linie_.Wyczysc();
    return;
  }
  OknoEdytoraLinii::ButtonDel_Click();
}

// ---- Save ----------------------------------------------------------------------

zamowienie::Zamowienie Zamowienie::Document() const {
  zamowienie::Zamowienie z;
  z.id = Id();
  z.numer = Tekst(0);
  // The picker offers no time of day, so it comes from time_; the payment and completion dates are
  // stored at midnight.
  z.data = QDateTime(poleData[0]->date(), time_);
  if (!nullDate_[1]) z.dataZaplaty = QDateTime(poleData[1]->date(), QTime(0, 0));
  if (!nullDate_[2]) z.dataRealizacji = QDateTime(poleData[2]->date(), QTime(0, 0));
  z.kontrahent = kontrahent_;
  z.waluta = Waluta;
  z.tel = Tekst(1);
  z.email = Tekst(2);
  z.add1 = Tekst(3);
  z.add2 = Tekst(4);
  z.uwagi = Tekst(5);
  z.wysNazwa = Tekst(6);
  z.wysUlica = Tekst(7);
  z.wysKod = Tekst(8);
  z.wysMiejscowosc = Tekst(9);
  return z;
}

void Zamowienie::ButtonOK_Click() {
  if (!GotowyDoZapisu()) return;
  db::Database& db = *CurrentDatabase;
  // The options cannot be made without a mark, so they start with the one for a new record.
  // OdczytDoZapisu replaces it inside the try block, where a db::Error is caught.
  zamowienie::ZapisOpcje opcje(recordmark::Mark(recordmark::New{}));
  qint64 id = -1;
  try {
    opcje.odczyt = OdczytDoZapisu();
    // The order's own id is left out of the search, so keeping its number does not make it its own
    // duplicate.
    opcje.zastap = zamowienie::Duplikat(db, Tekst(0), IsNew() ? 0 : Id());
    if (!DoZastapienia(opcje.zastap)) return;
    // Only a new order carries a counter; saving a stored one leaves the numbering alone, whatever
    // number was typed.
    if (IsNew()) opcje.licznik = Numer_Dok;
    opcje.odczytLinie = linie_.Odczytane();
    id = zamowienie::Zapisz(db, Document(), linie_.Lines(), opcje);
  } catch (const db::Error& error) {
    if (error.Number() == db::errChangedMeanwhile || error.Number() == db::errLocked)
      PokazBladZapisu(error);
    else
      vb::MsgBox(QStringLiteral("Zamowienie.ButtonOk_Click:\r\n") + error.Description(), vb::vbCritical);
    return;
  }
  savedId_ = id;
  // Zapisz may have stored another number than the one in the box, so the id and the typed number
  // are passed on once the save is done.
  if (opcje.licznik) RunGuarded([&] { PowiedzONumerze(zamowienia::Zamowienia, id, Tekst(0)); });
  // The orders page writes the row from the save's notice.
  accept();
}

// ---- Commands of the orders page ---------------------------------------------

void NoweZamowienie(ZamowieniaPage& page) {
  Zamowienie editor(QString(), page.P);
  editor.Waluta = WalutaDokumentu::Domowa();
  ShowModal(editor);
}

void OpenZamowienie(ZamowieniaPage& page, const QString& id) {
  Zamowienie editor(id.trimmed(), page.P);
  if (!editor.GetInfo()) return;
  ShowModal(editor);
}

void ZamowienieWZ(ZamowieniaPage& page) {
  const std::optional<qint64> id = CurrentKey(page);
  if (!id) return;
  // Built from the stored order, not from the list's cells, so an outdated row on screen cannot
  // put old values into the WZ.
  const std::optional<MagazynNewDocRequest> request =
      zamowienie::WzZZamowienia(*CurrentDatabase, *id, platform::Now(), AmountFormat);
  if (!request) return;
  OpenMagazynNewDoc(*request);
}

namespace {

// Both invoice commands come through here and differ only in the source they name. The prefill is
// complete before the wizard opens, so a database error leaves a message and no half-filled
// wizard.
void Faktura(ZamowieniaPage& page, fakturazam::Zrodlo zrodlo) {
  const std::optional<qint64> id = CurrentKey(page);
  if (!id) return;
  FakturaNewPrefill prefill;
  try {
    prefill = fakturazam::Prefill(*CurrentDatabase, zrodlo, *id, platform::Today(), AmountFormat);
  } catch (const db::Error& error) {
    if (error.Number() == db::errDataConversion)
      vb::MsgBox(error.Description(), vb::vbExclamation);
    else
      ShowDatabaseError(error);
    return;
  }
  OpenFakturyNewWizard(prefill, page.P);
}

}  // namespace

void FakturaZZamowienia(ZamowieniaPage& page) { Faktura(page, fakturazam::Zrodlo::Zamowienie); }

void FakturaZZestawienia(ZamowieniaPage& page, bool zTowarem) {
  Faktura(page, zTowarem ? fakturazam::Zrodlo::ZestawienieTowar : fakturazam::Zrodlo::ZestawienieBezTowaru);
}

void ZamowieniaMailSzablon(ZamowieniaPage& page) {
  // Takes the selected rows together, where the WZ and invoice commands use the current row alone.
  ShowKorespondencja(QStringLiteral("zamowienia"), SelectedIds(page.ZleceniaList));
}
