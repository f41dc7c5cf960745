// "Zapisz" in the invoice editor: the checks that write nothing, the
// replacement question, the stock rule with the first linked WZ, the stored
// row, a failure half-way, the correction's save and its removal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <limits>
#include <stdexcept>

#include "../database/newcompany.h"
#include "controls/bluecommand.h"
#include "faktury_fixture.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_edit_save.h"
#include "invoices/faktury_page_data.h"
#include "invoices/korekty_data.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kondata.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "support/notices.h"
#include "support/numberboxes.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

// Every row of the tables a save can touch, as text.
QString Dump(db::Database& d) {
  // Two dumps compare equal only if no row of these tables changed. Loading an invoice puts
  // working copies of its payments into faktury_wplaty, so both dumps have to be taken in the same
  // state: either both without the editor's copies (before Open and after Form_Unload) or both
  // while the invoice is open.
  return fakturyfixture::Rows(d, {"faktury", "faktury_pola", "faktury_wplaty", "towar", "magazyn_dokumenty",
                                  "magazyn_dokumenty_pola"});
}

// Gives each test a new company whose invoice ids are in firm_: a sale, a purchase, a pro-forma, a
// template and an invoice with a correction. A test usually prepares rows by SQL, calls Open,
// changes boxes or cells, presses "Zapisz" and reads the tables back. The editor and
// CurrentDatabase are shared by the whole process, so what a test leaves in them would reach the
// next one.
class FakturySave : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    ASSERT_TRUE(CurrentDatabase);
    firm_ = fakturyfixture::Build(*CurrentDatabase);
    AmountFormat = QStringLiteral("0.00");
    // Cleared last, so that notices from building the company are not taken for those of a save.
    testsupport::Notices().Clear();
  }
  void TearDown() override {
    // The editor is unloaded while the database is still open, because unloading removes its
    // payment copies from there. The hook is emptied here too, for a test that stopped before it
    // could do so itself.
    Faktury_edit::Instance().Form_Unload();
    fakturyedit::AfterLineStored = nullptr;
    CloseRecordset();
    CurrentDatabase.reset();
  }
  db::Database& D() { return *CurrentDatabase; }
  // Loads the invoice into the one shared editor, so a reference from an earlier Open shows the
  // new invoice as well. EXPECT_TRUE is used because gtest's ASSERT macros cannot stand in a
  // function that returns a value.
  Faktury_edit& Open(qint64 id) {
    Faktury_edit& e = Faktury_edit::Instance();
    e.poleId = QString::number(id);
    EXPECT_TRUE(e.GetInfo());
    return e;
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return D().Scalar(sql, params); }
  // The old row is deleted first, so the option has one row whatever the new company came with.
  void SetAutoChanges(const char* value) {
    D().Execute("DELETE FROM options WHERE nazwa = 'faktury_autochanges'");
    D().Execute("INSERT INTO options (nazwa, wartosc) VALUES ('faktury_autochanges', ?)",
                {QString::fromLatin1(value)});
  }
  // The invoice's goods line at 5 units, and a WZ linked to it with a line
  // of 5 units of the same good.
  void FiveUnitsWithWz(qint64 invoice) {
    // The lowest rowid is the line shown in grid row 0, the row the tests then edit. The good's id
    // is bound as text, here and in the WZ line below.
    D().Execute(
        "UPDATE faktury_pola SET id_towar = ?, ilosc = 5 WHERE kat = ? AND rowid = "
        "(SELECT MIN(rowid) FROM faktury_pola WHERE kat = ?)",
        {QString::number(firm_.towar), invoice, invoice});
    // A WZ is linked by the invoice's number and not by its id, which is why a changed number has
    // to be carried over to it.
    D().Execute(
        "UPDATE magazyn_dokumenty SET faktura = (SELECT numer FROM faktury WHERE id = ?) WHERE id = ?",
        {invoice, firm_.wz});
    D().Execute("INSERT INTO magazyn_dokumenty_pola (id_doc, nazwa, ilosc, id_towar) VALUES (?, 'x', 5, ?)",
                {firm_.wz, QString::number(firm_.towar)});
  }
  // Writes the cell directly, without the line dialog. The grid takes ownership of the new item
  // and deletes the one it replaces. Column 4 is the quantity.
  static void SetCell(QTableWidget* g, int r, int c, const QString& text) {
    g->setItem(r, c, new QTableWidgetItem(text));
  }
  double Stan() { return Value("SELECT stan FROM towar WHERE id = ?", {firm_.towar}).toDouble(); }
  // A missing line would read as 0 too, since a null value converts to 0; a test that expects 0
  // cannot tell a removed WZ line from an emptied one.
  double WzIlosc() {
    return Value("SELECT ilosc FROM magazyn_dokumenty_pola WHERE id_doc = ?", {firm_.wz}).toDouble();
  }
  fakturyfixture::Firm firm_;
};

TEST_F(FakturySave, RefusalsWriteNothingAndKeepTheWindowOpen) {
  using Firm = fakturyfixture::Firm;
  struct Case {
    const char* name;
    // A pointer to member, because the ids differ with the company built: the table names the
    // invoice and firm_.*c.invoice finds its id when the case runs.
    qint64 Firm::*invoice;
    std::function<void(Faktury_edit&)> edit;
    const char* message;
  };
  const QString longName(60, QLatin1Char('x'));
  const Case cases[] = {
      {"no lines", &Firm::sprzedaz,
       [](Faktury_edit& e) {
         // Row 0 is removed twice: after the first removal the second line has moved up into its
         // place, and the invoice has two.
         e.Lista->setCurrentCell(0, 0);
         e.ButtonDel_Click();
         e.Lista->setCurrentCell(0, 0);
         e.ButtonDel_Click();
       },
       "Proszę wprowadzić przynajmniej jeden element w liście!"},
      {"no number", &Firm::sprzedaz, [](Faktury_edit& e) { e.poleNumer->clear(); },
       "Proszę wpisać numer faktury!"},
      {"no template name", &Firm::szablon, [](Faktury_edit& e) { e.poleNumer->clear(); },
       "Proszę wpisać numer faktury!"},
      // The correction passes its checks but the invoice is refused: the
      // changed title is not written either.
      {"correction, no number", &Firm::korekta,
       [](Faktury_edit& e) {
         e.Korekta_poleTytul->setText("Nowy tytuł");
         e.poleNumer->clear();
       },
       "Proszę wpisać numer faktury!"},
      {"correction without its number", &Firm::korekta, [](Faktury_edit& e) { e.Korekta_PoleNumer->clear(); },
       "Proszę podać numer korekty!"},
      // A person longer than its column (a list can hold one).
      {"person too long", &Firm::sprzedaz,
       [longName](Faktury_edit& e) {
         // The box's own limit is raised first, otherwise it would cut the 60 characters before
         // the save's check against the column's 50 could see them.
         e.Osoby->lineEdit()->setMaxLength(100);
         e.Osoby->setEditText(longName);
       },
       "Tekst w polu „Wystawia:” jest za długi (najwyżej 50 znaków)."},
      {"paid box not a number", &Firm::sprzedaz, [](Faktury_edit& e) { e.poleWplaty->setText("abc"); },
       "Niewłaściwa kwota!"},
  };
  for (const Case& c : cases) {
    // Taken before Open and compared after Form_Unload, so the editor's payment copies are in
    // neither dump.
    const QString before = Dump(D());
    Faktury_edit& e = Open(firm_.*c.invoice);
    c.edit(e);
    vb::MsgBoxCapture boxes;
    e.ButtonSave_Click();
    // One message exactly: the first failed check ends the save, and no second box follows it.
    ASSERT_EQ(boxes.Calls().size(), 1) << c.name;
    EXPECT_EQ(boxes.LastPrompt(), Utf8(c.message)) << c.name;
    EXPECT_TRUE(e.IsLoaded()) << c.name;
    EXPECT_NE(e.Form->result(), QDialog::Accepted) << c.name;
    e.Form_Unload();
    EXPECT_EQ(Dump(D()), before) << c.name;
  }
}

TEST_F(FakturySave, TooLongTextNamesTheLabelAndTheColumnsLength) {
  using fakturyedit::TooLongText;
  // The bounds are inclusive: 50 characters fit sposob and 255 fit uwagi, which gives an empty
  // answer. One character more, 51, is refused in the next check, as are 11 characters for the 10
  // of vat.
  EXPECT_EQ(TooLongText(D(), {{"Sposób zapłaty:", "faktury", "sposob", QString(50, 'a')},
                              {"Uwagi:", "faktury", "uwagi", QString(255, 'b')}}),
            "");
  EXPECT_EQ(TooLongText(D(), {{"Sposób zapłaty:", "faktury", "sposob", QString(51, 'a')}}),
            Utf8("Tekst w polu „Sposób zapłaty:” jest za długi (najwyżej 50 znaków)."));
  EXPECT_EQ(TooLongText(D(), {{"VAT", "faktury_pola", "vat", "12345678901"}}),
            Utf8("Tekst w polu „VAT” jest za długi (najwyżej 10 znaków)."));
}

TEST_F(FakturySave, DuplicateNumberAsksWhetherToReplace) {
  // This invoice has a line and a payment of its own, so that each answer shows what happens to
  // both sides: the invoice being saved and the one whose number it takes.
  const qint64 drugi = fakturyfixture::Invoice(D(), "FV 9/2024", 0, false, false, firm_.kontrahent);
  fakturyfixture::Line(D(), drugi, "Kabel", QVariant(), 1, "10", "23");
  fakturyfixture::Payment(D(), drugi, 5, QDate(2024, 3, 2));
  const QString question = Utf8("Faktura o podanym numerze już istnieje w bazie. Czy chcesz ją zastąpić?");

  // "Nie": nothing changes, the working copies stay.
  {
    const QString before = Dump(D());
    Faktury_edit& e = Open(drugi);
    // Typed in small letters on purpose: "fv 1/2024" has to find the stored "FV 1/2024", so the
    // search ignores case.
    e.poleNumer->setText("fv 1/2024");
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbNo);
    e.ButtonSave_Click();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), question);
    // The second button, "Nie", is the default, so a plain Enter does not replace an invoice.
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbYesNo | vb::vbDefaultButton2);
    EXPECT_TRUE(e.IsLoaded());
    // The payment of 5 still has its copy under WplatyID, so the user can go on editing and save
    // again.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM faktury_wplaty WHERE id_faktura = ?", {e.WplatyID}).toInt(), 1);
    e.Form_Unload();
    EXPECT_EQ(Dump(D()), before);
  }
  // A pro-forma with the number is no duplicate of a sale invoice.
  D().Execute("UPDATE faktury SET numer = 'FV 5/2024' WHERE id = ?", {firm_.proforma});
  {
    // The pro-forma and this sale now share a number, and the save goes through without a
    // question. It leaves the sale stored as FV 5/2024, which the next block changes again.
    Faktury_edit& e = Open(drugi);
    e.poleNumer->setText("FV 5/2024");
    vb::MsgBoxCapture boxes;
    e.ButtonSave_Click();
    EXPECT_TRUE(boxes.Calls().isEmpty());
    e.Form_Unload();
  }
  // "Tak": the other invoice and its lines go, its payments stay.
  {
    Faktury_edit& e = Open(drugi);
    e.poleNumer->setText("FV 1/2024");
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbYes);
    e.ButtonSave_Click();
    EXPECT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(e.Form->result(), QDialog::Accepted);
    e.Form_Unload();
  }
  EXPECT_TRUE(Value("SELECT id FROM faktury WHERE id = ?", {firm_.sprzedaz}).isNull());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?", {firm_.sprzedaz}).toInt(), 0);
  // The replaced invoice's two payments are still stored under its old id although its row is
  // gone.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM faktury_wplaty WHERE id_faktura = ?", {firm_.sprzedaz}).toInt(), 2);
  EXPECT_EQ(Value("SELECT numer FROM faktury WHERE id = ?", {drugi}).toString(), "FV 1/2024");
  // The invoice itself found first: no question.
  {
    // The number now belongs to this very invoice. A search that did not recognise its own row
    // would ask about replacing it at every save.
    Faktury_edit& e = Open(drugi);
    vb::MsgBoxCapture boxes;
    e.ButtonSave_Click();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(e.Form->result(), QDialog::Accepted);
  }
}

TEST_F(FakturySave, StockRuleMovesTheGoodAndTheFirstLinkedWz) {
  struct Case {
    const char* name;
    const char* option;
    int kind;  // 0 sale, 1 purchase, 2 pro-forma
    // Expected stock and WZ quantity after the save. A sale cut from 5 to 3 gives 2 units back, 10
    // + 2 = 12, and a purchase cut the same way takes 2 off, 10 - 2 = 8. The WZ line follows the
    // invoice in both, 5 - 2 = 3. The other cases keep 10 and 5.
    double stan, wz;
  };
  // The goods line goes from 5 units to 3; the good starts at 10.
  const Case cases[] = {
      {"sale", "1", 0, 12, 3},
      {"purchase", "1", 1, 8, 3},
      {"pro-forma", "1", 2, 10, 5},
      {"option off", "0", 0, 10, 5},
      {"option missing", nullptr, 0, 10, 5},
  };
  for (const Case& c : cases) {
    // Every case needs an untouched company. gtest has already run SetUp for the first one, so the
    // fixture is rebuilt by hand from the second on; firm_ has new contents after that, which is
    // why the invoice's id is read below this point.
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    const qint64 invoice = c.kind == 0 ? firm_.sprzedaz : c.kind == 1 ? firm_.zakup : firm_.proforma;
    FiveUnitsWithWz(invoice);
    if (c.option)
      SetAutoChanges(c.option);
    else
      D().Execute("DELETE FROM options WHERE nazwa = 'faktury_autochanges'");
    Faktury_edit& e = Open(invoice);
    SetCell(e.Lista, 0, 4, "3");
    vb::MsgBoxCapture boxes;
    e.ButtonSave_Click();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << c.name << boxes.LastPrompt().toStdString();
    e.Form_Unload();
    EXPECT_EQ(Stan(), c.stan) << c.name;
    EXPECT_EQ(WzIlosc(), c.wz) << c.name;
    // The goods notice goes out only in the two cases where the stock moved, so other windows do
    // not reread goods for nothing.
    EXPECT_EQ(testsupport::Notices().Has(Change::Goods), c.stan != 10) << c.name;
    // The invoice's own line is stored as 3 in every case: the option and the kind decide about
    // the stock and the WZ, not about the invoice.
    EXPECT_EQ(Value("SELECT ilosc FROM faktury_pola WHERE kat = ? AND id_towar = ?",
                    {invoice, QString::number(firm_.towar)})
                  .toDouble(),
              3)
        << c.name;
  }
}

TEST_F(FakturySave, FreeTextLinesAndTemplatesMoveNoStock) {
  SetAutoChanges("1");
  FiveUnitsWithWz(firm_.sprzedaz);
  // The template's line gets a real good, so that the stock stays put because it is a template and
  // not because the line has nothing to move.
  D().Execute("UPDATE faktury_pola SET id_towar = ? WHERE kat = ?",
              {QString::number(firm_.towar), firm_.szablon});
  {
    Faktury_edit& e = Open(firm_.sprzedaz);
    SetCell(e.Lista, 1, 4, "7");  // the free-text line
    e.ButtonSave_Click();
  }
  EXPECT_EQ(Stan(), 10);
  EXPECT_EQ(WzIlosc(), 5);
  {
    // The template's quantity is changed to 4 and stored, as the last check shows, while the stock
    // remains 10.
    Faktury_edit& e = Open(firm_.szablon);
    SetCell(e.Lista, 0, 4, "4");
    e.ButtonSave_Click();
    EXPECT_EQ(e.Form->result(), QDialog::Accepted);
  }
  EXPECT_EQ(Stan(), 10);
  EXPECT_EQ(Value("SELECT ilosc FROM faktury_pola WHERE kat = ?", {firm_.szablon}).toDouble(), 4);
}

// Both changes depend on the link by number. The WZ line drops to 3 only if the save finds the
// document in spite of the new number; had it searched under a number the WZ did not carry at that
// moment, the line would still hold 5 while the stock went to 12.
TEST_F(FakturySave, ChangedNumberRelinksTheWzAndAdjustsItInTheSameSave) {
  SetAutoChanges("1");
  FiveUnitsWithWz(firm_.sprzedaz);
  Faktury_edit& e = Open(firm_.sprzedaz);
  e.poleNumer->setText("FV 10/2024");
  SetCell(e.Lista, 0, 4, "3");
  e.ButtonSave_Click();
  EXPECT_EQ(Value("SELECT faktura FROM magazyn_dokumenty WHERE id = ?", {firm_.wz}).toString(), "FV 10/2024");
  EXPECT_EQ(WzIlosc(), 3);
  EXPECT_EQ(Stan(), 12);
}

TEST_F(FakturySave, InvoiceWithACorrectionKeepsItsLinesAndStock) {
  // The option is on and the line has a good with a linked WZ, so everything needed for a stock
  // move is there; what holds it back is the correction. Only the remark is expected to change.
  SetAutoChanges("1");
  FiveUnitsWithWz(firm_.korekta);
  Faktury_edit& e = Open(firm_.korekta);
  e.poleUwagi[0]->setPlainText("Nowe uwagi");
  e.ButtonSave_Click();
  EXPECT_EQ(e.Form->result(), QDialog::Accepted);
  EXPECT_EQ(Value("SELECT uwagi FROM faktury WHERE id = ?", {firm_.korekta}).toString(), "Nowe uwagi");
  EXPECT_EQ(Stan(), 10);
  EXPECT_EQ(WzIlosc(), 5);
  EXPECT_EQ(Value("SELECT ilosc FROM faktury_pola WHERE kat = ?", {firm_.korekta}).toDouble(), 5);
}

TEST_F(FakturySave, TheStoredRow) {
  {
    Faktury_edit& e = Open(firm_.sprzedaz);
    e.Osoby->setCurrentIndex(0);   // "(nie podano)"
    e.KontrahentInfo->Id.clear();  // a contractor typed by hand
    // 2 x 12,30 at 23 and 100 at 8: gross 124,60; paid in full.
    e.poleWplaty->setText("124,6");
    // A second goods-free line whose quantity is no number.
    const int r = e.Lista->rowCount();
    // A row put in by hand has no items, so all nine cells are filled before the ones that matter
    // are set.
    e.Lista->insertRow(r);
    for (int c = 0; c < 9; ++c) SetCell(e.Lista, r, c, "");
    SetCell(e.Lista, r, 0, "Trzecia");
    SetCell(e.Lista, r, 4, "abc");
    SetCell(e.Lista, r, 6, "23");
    SetCell(e.Lista, r, 8, "0");
    // The editor keeps each line's gross price and good id in lists beside the grid. A row added
    // by hand needs an entry in both, or the lists fall out of step with the rows; the empty id
    // makes it a free-text line.
    e.SetFakturaNew("50");
    e.SetListaNew("");
    // The line values are worked out first, then the totals. The paid amount is typed once more
    // afterwards, so that it is what the box holds when the save reads it.
    e.PrzeliczListe();
    e.CalculateValues();
    e.poleWplaty->setText("124,6");
    vb::MsgBoxCapture boxes;
    e.ButtonSave_Click();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
  auto row = D().OpenRecordset("SELECT * FROM faktury WHERE id = ?", {firm_.sprzedaz});
  // An invoice in the home currency stores blank currency names and the rate 1.
  EXPECT_EQ(row->Field("waluta").toString(), "");
  EXPECT_EQ(row->Field("waluta_symbol").toString(), "");
  EXPECT_EQ(row->Field("waluta_tabela").toString(), "");
  EXPECT_EQ(row->Field("waluta_kurs").toDouble(), 1.0);
  // On a sale osoba is the firm's person, blank here because none was chosen, and osoba2 is the
  // contractor's.
  EXPECT_EQ(row->Field("osoba").toString(), "");
  EXPECT_EQ(row->Field("osoba2").toString(), "Jan Nowak");
  // With the contractor's id cleared the row stores -1, the value for one not taken from the
  // register.
  EXPECT_EQ(row->Field("id_kontrahent").toLongLong(), -1);
  // The third line counts 0: the totals stay those of the first two.
  EXPECT_DOUBLE_EQ(row->Field("brutto").toDouble(), 124.6);
  // 24,60 / 1,23 = 20,00 and 100 / 1,08 = 92,59, together 112,59.
  EXPECT_DOUBLE_EQ(row->Field("netto").toDouble(), 112.59);
  EXPECT_DOUBLE_EQ(row->Field("wplaty").toDouble(), 124.6);
  EXPECT_TRUE(row->Field("is_zaplacono").toBool());
  row.reset();
  // Rowid order is the order of the grid. The quantity "abc" is stored as 0 while its gross price
  // stays 50, hence "Trzecia/0/50".
  auto lines = D().OpenRecordset("SELECT nazwa, ilosc, brutto FROM faktury_pola WHERE kat = ? ORDER BY rowid",
                                 {firm_.sprzedaz});
  QStringList order;
  for (; !lines->Eof(); lines->MoveNext())
    order << lines->Field("nazwa").toString() + "/" + vb::CStr(lines->Field("ilosc")) + "/" +
                 lines->Field("brutto").toString();
  EXPECT_EQ(order, (QStringList{Utf8("Śruba M8/2/12,3"), Utf8("Usługa montażu/1/100"), "Trzecia/0/50"}));
  lines.reset();

  // More than the gross: not paid. A purchase stores the contractor's
  // person in osoba and the firm's in osoba2.
  {
    Faktury_edit& e = Open(firm_.zakup);
    // The paid mark is set when the payment equals the gross total, as 124,60 did above; 1000 is
    // over it and leaves the mark off.
    e.poleWplaty->setText("1000");
    e.Osoby->setCurrentIndex(e.Osoby->findText(Utf8("Dąb")));
    e.ButtonSave_Click();
  }
  auto zakup = D().OpenRecordset("SELECT * FROM faktury WHERE id = ?", {firm_.zakup});
  EXPECT_FALSE(zakup->Field("is_zaplacono").toBool());
  EXPECT_EQ(zakup->Field("osoba2").toString(), Utf8("Dąb"));
  EXPECT_EQ(zakup->Field("osoba").toString(), "Cyran");
  EXPECT_EQ(zakup->Field("id_kontrahent").toLongLong(), firm_.kontrahent);
}

TEST_F(FakturySave, ForeignCurrencyKeepsItsNames) {
  // This invoice is in EUR at 4,5. It is saved unedited, so names or a rate that loading had
  // dropped would come back blank or as 1.
  Faktury_edit& e = Open(firm_.korekta);
  e.ButtonSave_Click();
  auto row = D().OpenRecordset("SELECT * FROM faktury WHERE id = ?", {firm_.korekta});
  EXPECT_EQ(row->Field("waluta_symbol").toString(), "EUR");
  EXPECT_EQ(row->Field("waluta").toString(), "EUR euro");
  EXPECT_EQ(row->Field("waluta_kurs").toDouble(), 4.5);
}

TEST_F(FakturySave, FailureHalfWayLeavesEverythingAndTheNextSaveWorks) {
  SetAutoChanges("1");
  FiveUnitsWithWz(firm_.sprzedaz);
  const QString before = Dump(D());
  Faktury_edit& e = Open(firm_.sprzedaz);
  SetCell(e.Lista, 0, 4, "3");
  e.poleUwagi[0]->setPlainText("Zmienione");
  // The hook is called during the save as lines are stored, and throws a disk error at the call
  // with 1. The save is then partly done, and all of it has to be taken back: lines, stock, WZ and
  // payments.
  fakturyedit::AfterLineStored = [](int n) {
    if (n == 1) throw db::Error(db::errDiskError, QStringLiteral("Awaria zapisu"));
  };
  vb::MsgBoxCapture boxes;
  e.ButtonSave_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), "Awaria zapisu");
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbCritical);
  EXPECT_TRUE(e.IsLoaded());
  EXPECT_EQ(e.poleUwagi[0]->toPlainText(), "Zmienione");
  // Everything as before, the working copies included.
  const qint64 copies = e.WplatyID;
  // Two copies, one for each stored payment: the undone save must not have moved them to the
  // invoice, or the next save would find none.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM faktury_wplaty WHERE id_faktura = ?", {copies}).toInt(), 2);
  fakturyedit::AfterLineStored = nullptr;
  boxes.Clear();
  // The same open editor saves again with what the user typed, without loading the invoice anew.
  e.ButtonSave_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(e.Form->result(), QDialog::Accepted);
  e.Form_Unload();
  EXPECT_NE(Dump(D()), before);
  // The payments of 100 and 50 are there once each. A copy left over from the failed attempt would
  // raise the sum or show under a negative key in the next check.
  EXPECT_EQ(Value("SELECT SUM(kwota) FROM faktury_wplaty WHERE id_faktura = ?", {firm_.sprzedaz}).toDouble(),
            150);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM faktury_wplaty WHERE id_faktura < 0").toInt(), 0);
  // 12 and not 14: the 2 units of the failed attempt were taken back before the second one gave
  // them again.
  EXPECT_EQ(Stan(), 12);
  EXPECT_EQ(WzIlosc(), 3);
  EXPECT_EQ(Value("SELECT uwagi FROM faktury WHERE id = ?", {firm_.sprzedaz}).toString(), "Zmienione");
}

TEST_F(FakturySave, PaymentsEditedMeanwhileCountOnlyWhenSaved) {
  // Cancelled: the stored payments and wplaty stay.
  {
    Faktury_edit& e = Open(firm_.sprzedaz);
    // Written straight to the copies under WplatyID, in place of the payments window; 150 + 20
    // gives the 170 typed below.
    D().Execute("INSERT INTO faktury_wplaty (id_faktura, kwota) VALUES (?, 20)", {e.WplatyID});
    e.poleWplaty->setText("170");
    e.ButtonClose_Click();
    e.Form_Unload();
  }
  // Counts the whole table, so it also shows that the copies and the added 20 went with the
  // cancelled editor.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM faktury_wplaty").toInt(), 2);
  EXPECT_EQ(Value("SELECT wplaty FROM faktury WHERE id = ?", {firm_.sprzedaz}).toDouble(), 150);
  // Saved: the copies replace the stored rows.
  {
    Faktury_edit& e = Open(firm_.sprzedaz);
    // The 50 is removed and 20 added, so 100 + 20 = 120. The stored rows still hold 100 and 50
    // until the save swaps them for the copies.
    D().Execute("DELETE FROM faktury_wplaty WHERE id_faktura = ? AND kwota = 50", {e.WplatyID});
    D().Execute("INSERT INTO faktury_wplaty (id_faktura, kwota) VALUES (?, 20)", {e.WplatyID});
    e.poleWplaty->setText("120");
    e.ButtonSave_Click();
    e.Form_Unload();
  }
  // Read without a condition on the invoice, so a payment left under the copies' key would show up
  // as an extra row.
  auto rs = D().OpenRecordset("SELECT id_faktura, kwota FROM faktury_wplaty ORDER BY kwota");
  QStringList rows;
  for (; !rs->Eof(); rs->MoveNext()) rows << vb::CStr(rs->Field(0)) + "/" + vb::CStr(rs->Field(1));
  const QString id = QString::number(firm_.sprzedaz);
  EXPECT_EQ(rows, (QStringList{id + "/20", id + "/100"}));
  EXPECT_EQ(Value("SELECT wplaty FROM faktury WHERE id = ?", {firm_.sprzedaz}).toDouble(), 120);
}

// ---- The correction --------------------------------------------------------------

TEST_F(FakturySave, CorrectionNumberChecks) {
  const qint64 inna = fakturyfixture::Invoice(D(), "FV 3/2024", 0, false, false, firm_.kontrahent);
  D().Execute("UPDATE faktury SET korekta_numer = 'KOR/1/2024' WHERE id = ?", {inna});
  struct Case {
    const char* numer;
    const char* message;  // "" when it passes
  };
  // The second number differs from the stored KOR/1/2024 only in case and is still a duplicate. In
  // the last one the percent sign has to be compared as a character: used as a pattern, "KOR%"
  // would match KOR/1/2024 and be refused.
  const Case cases[] = {
      {"", "Proszę podać numer korekty!"},
      {"kor/1/2024", "Korekta o podanym numerze już istnieje w bazie. Akcja została anulowana?"},
      {"KOR 1/2024", ""},  // its own number
      {"KOR%", ""},        // data, not a pattern
  };
  for (const Case& c : cases) {
    const QString before = Dump(D());
    Faktury_edit& e = Open(firm_.korekta);
    e.Korekta_PoleNumer->setText(QString::fromLatin1(c.numer));
    vb::MsgBoxCapture boxes;
    // Called on its own first, to see the correction's checks apart from those of the invoice. The
    // refused numbers then go through "Zapisz" as well, which has to show the same message and
    // write nothing.
    const bool passed = e.SaveKorekta();
    EXPECT_EQ(passed, QString::fromLatin1(c.message).isEmpty()) << c.numer;
    EXPECT_EQ(boxes.LastPrompt(), Utf8(c.message)) << c.numer;
    if (!passed) {
      EXPECT_EQ(boxes.Calls()[0].buttons, QString(c.numer).isEmpty() ? vb::vbExclamation : vb::vbOKOnly);
      boxes.Clear();
      e.ButtonSave_Click();
      EXPECT_EQ(boxes.LastPrompt(), Utf8(c.message));
      EXPECT_EQ(Dump(D()), before) << c.numer;
    }
    e.Form_Unload();
  }
}

TEST_F(FakturySave, CorrectionIsWrittenRowByRowWithTheInvoice) {
  // A second line, so that the pairing by order shows.
  fakturyfixture::Line(D(), firm_.korekta, "Nakrętka", QVariant(), 4, "2", "23");
  // The new line has no correction values yet, so it gets its own as a start, with the gross price
  // 2. The condition on korekta_nazwa leaves alone lines that have them already.
  D().Execute(
      "UPDATE faktury_pola SET korekta_nazwa = nazwa, korekta_ilosc = ilosc, korekta_brutto = 2, "
      "korekta_vat = vat WHERE kat = ? AND korekta_nazwa IS NULL",
      {firm_.korekta});
  D().Execute("UPDATE faktury SET korekta_data_otrzymania = ? WHERE id = ?",
              {QDate(2024, 1, 9), firm_.korekta});
  Faktury_edit& e = Open(firm_.korekta);
  e.Korekta_PoleNumer->setText("KOR 2/2024");
  e.Korekta_poleTytul->setText("Rabat");
  e.CheckPaid->setChecked(true);
  // Set in the editor although the invoice is a sale: the stored 9 January must survive this 1
  // April.
  e.Korekta_poleData[1]->setDate(QDate(2024, 4, 1));
  // Grid rows count from 0, so this is the second line. SetKorektaValue below counts from 1, and
  // its 2 means the same line.
  SetCell(e.Korekta_Lista, 1, 4, "1,23456");
  e.SetKorektaValue(2, "1,5");
  e.ButtonSave_Click();
  EXPECT_EQ(e.Form->result(), QDialog::Accepted);
  auto row = D().OpenRecordset("SELECT * FROM faktury WHERE id = ?", {firm_.korekta});
  EXPECT_EQ(row->Field("korekta_numer").toString(), "KOR 2/2024");
  EXPECT_EQ(row->Field("korekta_tytul").toString(), "Rabat");
  EXPECT_NE(row->Field("IsPaid").toLongLong(), 0);
  // A sale's correction leaves the receipt date alone.
  EXPECT_EQ(vb::CStr(row->Field("korekta_data_otrzymania")), "2024-01-09");
  row.reset();
  auto lines = D().OpenRecordset(
      "SELECT korekta_nazwa, korekta_ilosc, korekta_brutto FROM faktury_pola WHERE kat = ? ORDER BY rowid",
      {firm_.korekta});
  // The first line keeps its quantity 2. Had the rows been paired in another order, the new values
  // would have landed here.
  EXPECT_EQ(lines->Field(0).toString(), Utf8("Śruba M8"));
  EXPECT_EQ(lines->Field(1).toDouble(), 2);
  lines->MoveNext();
  EXPECT_EQ(lines->Field(0).toString(), Utf8("Nakrętka"));
  // The quantity is rounded to three places: 1,23456 is stored as 1,235.
  EXPECT_DOUBLE_EQ(lines->Field(1).toDouble(), 1.235);
  EXPECT_DOUBLE_EQ(lines->Field(2).toDouble(), 1.5);
}

TEST_F(FakturySave, PurchaseCorrectionWritesItsReceiptDate) {
  // The flag is stored as -1 for true. It makes the editor show its correction part when the
  // invoice is loaded, which the ASSERT below checks before the date is set.
  D().Execute("UPDATE faktury SET korekta = -1, korekta_numer = 'KZ 1' WHERE id = ?", {firm_.zakup});
  Faktury_edit& e = Open(firm_.zakup);
  ASSERT_TRUE(e.KorektaVisible());
  e.Korekta_poleData[1]->setDate(QDate(2024, 4, 2));
  e.ButtonSave_Click();
  EXPECT_EQ(vb::CStr(Value("SELECT korekta_data_otrzymania FROM faktury WHERE id = ?", {firm_.zakup})),
            "2024-04-02");
}

TEST_F(FakturySave, RemovingTheCorrection) {
  // Gives the paid mark and the receipt date values, so that it can be seen which of them the
  // removal clears: the date becomes null and the mark stays.
  D().Execute("UPDATE faktury SET IsPaid = -1, korekta_data_otrzymania = ? WHERE id = ?",
              {QDate(2024, 3, 21), firm_.korekta});
  const QString before = Dump(D());
  Faktury_edit& e = Open(firm_.korekta);
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  e.Korekta_ButtonDelAll_Click();
  EXPECT_EQ(boxes.LastPrompt(),
            Utf8("Czy na pewno chcesz usunąć korektę tej faktury? Po tej operacji nie da się "
                 "już przywrócić danych!"));
  // "Nie" is the default here too, as the removal cannot be undone.
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbQuestion | vb::vbYesNo | vb::vbDefaultButton2);
  EXPECT_EQ(Dump(D()), before);
  EXPECT_TRUE(e.KorektaVisible());

  boxes.Answer(vb::vbYes);
  e.Korekta_ButtonDelAll_Click();
  auto row = D().OpenRecordset("SELECT * FROM faktury WHERE id = ?", {firm_.korekta});
  EXPECT_EQ(row->Field("korekta").toLongLong(), 0);
  // Cleared to null rather than to empty text. The correction's person and payment method, like
  // the paid mark, keep their values.
  for (const char* column : {"korekta_tytul", "korekta_numer", "korekta_data", "korekta_data_otrzymania"})
    EXPECT_TRUE(row->Field(QString::fromLatin1(column)).isNull()) << column;
  EXPECT_NE(row->Field("IsPaid").toLongLong(), 0);
  EXPECT_EQ(row->Field("korekta_osoba").toString(), "Cyran");
  EXPECT_EQ(row->Field("korekta_sposob").toString(), "przelew");
  row.reset();
  // At once an invoice without a correction.
  EXPECT_FALSE(e.KorektaVisible());
  EXPECT_FALSE(e.SSTab1->isTabVisible(1));
  // isHidden is asked instead of isVisible because the form was never shown: isVisible would be
  // false for every child, whatever the editor had set.
  for (BlueCommand* b : {e.ButtonAdd, e.ButtonEdit, e.ButtonDel, e.ButtonWaluta}) EXPECT_FALSE(b->isHidden());
  EXPECT_TRUE(e.KorektaNoEditInfo->isHidden());
  // 1 x 12,30 at 23 in EUR 4,5: the invoice's own gross total again.
  EXPECT_DOUBLE_EQ(e.Brutto(), 12.3);
  // A following save writes it as an invoice without a correction.
  boxes.Clear();
  // Checks that the open editor has forgotten the correction: a save from stale state could demand
  // a correction number or write the flag again.
  e.ButtonSave_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Value("SELECT korekta FROM faktury WHERE id = ?", {firm_.korekta}).toLongLong(), 0);
}

// Another instance on the same file deletes the invoice (with its lines and
// their stock) while it is open here: the save writes nothing, no orphan
// line and no stock move, and says why.
TEST_F(FakturySave, InvoiceDeletedByAnotherInstanceIsNotWritten) {
  SetAutoChanges("1");
  FiveUnitsWithWz(firm_.sprzedaz);
  Faktury_edit& e = Open(firm_.sprzedaz);
  SetCell(e.Lista, 0, 4, "3");
  {
    // A second connection to the same file stands for the other instance, and closes at the end of
    // the block before the save begins.
    auto other = db::Database::Open(D().Path());
    fakturypage::DeleteFaktury(*other, {firm_.sprzedaz}, true, true);
  }
  // Taken after the deletion and compared with the editor still open, so the payment copies are in
  // both dumps and any difference comes from the save.
  const QString before = Dump(D());
  vb::MsgBoxCapture boxes;
  e.ButtonSave_Click();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), fakturyedit::kInvoiceGone);
  // The window stays open, so what the user typed is not lost with the invoice.
  EXPECT_TRUE(e.IsLoaded());
  EXPECT_EQ(Dump(D()), before);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?", {firm_.sprzedaz}).toInt(), 0);
}

// Another instance corrects the invoice (5 lines of 10 down to 8, the
// stock given back) while the editor shows it; the user types a remark and
// saves in the shown editor: the save is refused with the message, the
// window stays with the remark, and the correction's lines and the stock
// stand as the other instance stored them.
TEST_F(FakturySave, ACorrectionStoredMeanwhileRefusesTheShownEditorsSave) {
  SetAutoChanges("1");
  QList<qint64> goods;
  for (int i = 0; i < 5; ++i) {
    // The stock of 90 is each good's level before the correction; going from 10 units to 8 gives 2
    // back and makes the 92 checked at the end.
    testsupport::ExecuteAsStored(
        D(), "INSERT INTO towar (nazwa, rodzaj, jm, vat, stan) VALUES (?, 1, 'szt.', '23', 90)",
        {QStringLiteral("Towar %1").arg(i + 1)});
    goods << D().LastInsertId();
  }
  D().Execute(
      "INSERT INTO faktury (numer, rodzaj, data_wystawienia, data_sprzedazy, termin_zaplaty, nazwisko, "
      "sposob) "
      "VALUES ('01/12/26', 0, '2026-12-01 00:00:00', '2026-12-01 00:00:00', '2026-12-15 00:00:00', "
      "'Nabywca', 'gotówka')");
  const qint64 invoice = D().LastInsertId();
  for (const qint64 good : goods)
    D().Execute(
        "INSERT INTO faktury_pola (kat, id_towar, nazwa, jm, ilosc, brutto, vat) "
        "SELECT ?, ?, nazwa, 'szt.', 10, '12,30', '23' FROM towar WHERE id = ?",
        {invoice, QString::number(good), good});

  Faktury_edit& e = Open(invoice);
  // The form has to be on screen, because this test clicks and types as a user does instead of
  // calling the handlers.
  e.Form->show();
  {
    // The other instance's correction wizard, on its own connection.
    auto other = db::Database::Open(D().Path());
    const korekty::Przygotowanie p = korekty::Przygotuj(
        *other, invoice, QDate(2026, 12, 19), [] { return false; }, QStringLiteral("0.00"));
    korekty::Korekta k(recordmark::Mark(recordmark::New{}));
    k.id = invoice;
    // What the preparation read goes along with the correction to be stored, together with the
    // lines it prepared; the quantities are then lowered to 8 in cell 4 of each line.
    k.odczyt = p.odczyt;
    k.numer = QStringLiteral("01/12/26");
    k.tytul = QStringLiteral("Zwrot");
    k.sposob = QStringLiteral("gotówka");
    k.data = QDate(2026, 12, 19);
    k.numerFaktury = p.numerFaktury.value_or(1);
    k.linie = p.linie;
    for (korekty::Linia& l : k.linie) l.cells[4] = QStringLiteral("8");
    const korekty::Zapisana z = korekty::ZapiszKorekte(*other, k);
    // Makes sure the correction was really stored. Otherwise the editor's save would have nothing
    // to collide with and the test would prove nothing.
    ASSERT_FALSE(z.maJuzKorekte);
  }
  // Holds the correction and the returned stock already, so an equal dump at the end means the
  // refused save overwrote neither.
  const QString before = Dump(D());
  // The remarks' tab, where the user types.
  for (QTabWidget* tabs : {e.SSTab1, e.SSTab2})
    for (int i = 0; tabs && i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(e.poleUwagi[0])) tabs->setCurrentIndex(i);
  userinput::Click(e.poleUwagi[0]);
  userinput::Type(QStringLiteral("uwaga"));
  vb::MsgBoxCapture boxes;
  userinput::Click(e.ButtonSave);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), recordmark::kDocumentChanged);
  EXPECT_EQ(boxes.Calls().last().buttons, vb::vbExclamation);
  EXPECT_TRUE(e.IsLoaded());
  // The text just typed is still in the box, so the user can copy it before loading the changed
  // invoice.
  EXPECT_EQ(e.poleUwagi[0]->toPlainText(), QStringLiteral("uwaga"));
  EXPECT_EQ(Dump(D()), before);
  for (const qint64 good : goods) {
    // 90 + 2 = 92 for each of the five goods. A save working from the lines as the editor had
    // loaded them could have moved the stock again.
    EXPECT_EQ(Value("SELECT stan FROM towar WHERE id = ?", {good}).toDouble(), 92);
    EXPECT_EQ(Value("SELECT korekta_ilosc FROM faktury_pola WHERE kat = ? AND id_towar = ?",
                    {invoice, QString::number(good)})
                  .toDouble(),
              8);
  }
  EXPECT_EQ(Value("SELECT korekta_numer FROM faktury WHERE id = ?", {invoice}).toString(),
            QStringLiteral("01/12/26"));
}

// However its lines are written again, a save keeps each line's correction
// values: the i-th corrected row stays with the i-th line.
TEST_F(FakturySave, LinesWrittenAgainKeepTheirCorrectionValues) {
  const qint64 invoice = firm_.sprzedaz;
  D().Execute(
      "UPDATE faktury_pola SET korekta_ilosc = 1, korekta_nazwa = 'poprawiona', korekta_brutto = 5 "
      "WHERE kat = ?",
      {invoice});
  // The inner query sorts the lines and the outer one joins them, so the text lists the values in
  // line order and changes when two lines swap theirs.
  const QString corrected =
      "SELECT group_concat(korekta_ilosc || ':' || korekta_nazwa || ':' || korekta_brutto, "
      "'|') FROM (SELECT * FROM faktury_pola WHERE kat = ? ORDER BY rowid)";
  const QString expected = Value(corrected, {invoice}).toString();
  Faktury_edit& e = Open(invoice);
  // ToSave collects what the editor holds and SaveInvoice writes it directly, without the checks
  // and questions of "Zapisz".
  fakturyedit::InvoiceToSave f = e.ToSave();
  fakturyedit::SaveInvoice(D(), f, 0, false);
  EXPECT_EQ(Value(corrected, {invoice}).toString(), expected);
  // Guards the comparison above: two empty texts would be equal as well, and joining null values
  // gives an empty one.
  EXPECT_FALSE(expected.isEmpty());
}

// Lines are written by their rows: a save that changed the remarks only
// writes no line and moves no stock; one that removes a line and adds
// another keeps the untouched line in its row and moves the goods of the
// two it wrote only.
TEST_F(FakturySave, ASaveWritesOnlyTheLinesItChanged) {
  SetAutoChanges("1");
  FiveUnitsWithWz(firm_.sprzedaz);
  // Reads the rowids in line order. A line that was deleted and inserted again would come back
  // with another one even if its contents were the same.
  auto rows = [&] {
    QVector<qint64> r;
    auto rs = D().OpenRecordset("SELECT rowid AS kv_row FROM faktury_pola WHERE kat = ? ORDER BY rowid",
                                {firm_.sprzedaz});
    for (; !rs->Eof(); rs->MoveNext()) r << rs->Field(0).toLongLong();
    return r;
  };
  const QVector<qint64> before = rows();
  ASSERT_EQ(before.size(), 2);
  // Marks the point from which writes count, after the SQL that prepared the line and the WZ.
  // WrittenSince then finds a write even when it stored the values already there, which comparing
  // the contents would miss.
  const qint64 mark = D().ChangeMark();
  {
    Faktury_edit& e = Open(firm_.sprzedaz);
    e.poleUwagi[0]->setPlainText("Tylko uwagi");
    vb::MsgBoxCapture boxes;
    e.ButtonSave_Click();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    e.Form_Unload();
  }
  EXPECT_EQ(rows(), before);
  EXPECT_FALSE(D().WrittenSince(mark, "faktury_pola", before));
  EXPECT_FALSE(D().WrittenSince(mark, "towar", {firm_.towar}));
  EXPECT_EQ(Stan(), 10);
  EXPECT_EQ(WzIlosc(), 5);
  {
    // The goods line (5 units) removed, a free-text line kept, a new one added.
    Faktury_edit& e = Open(firm_.sprzedaz);
    e.Lista->setCurrentCell(0, 0);
    e.ButtonDel_Click();
    const int r = e.Lista->rowCount();
    e.Lista->insertRow(r);
    // Every cell gets "1", the quantity included, and the name is set after. With no good id in
    // the list beside the grid, the new line moves no stock.
    for (int c = 0; c < e.Lista->columnCount(); ++c) SetCell(e.Lista, r, c, "1");
    SetCell(e.Lista, r, 0, "Nowa");
    e.SetFakturaNew("1");
    e.SetListaNew(QString());
    vb::MsgBoxCapture boxes;
    e.ButtonSave_Click();
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    e.Form_Unload();
  }
  const QVector<qint64> after = rows();
  ASSERT_EQ(after.size(), 2);
  // The free-text line was second and is now first, still in its old row; the new line got a
  // higher rowid, so it sorts last.
  EXPECT_EQ(after[0], before[1]);
  EXPECT_GT(after[1], before[1]);
  EXPECT_EQ(Value("SELECT nazwa FROM faktury_pola WHERE rowid = ?", {after[1]}).toString(), "Nowa");
  // The removed goods line gives back its 5 units, 10 + 5 = 15, and the WZ line goes from 5 to 0.
  EXPECT_EQ(Stan(), 15);
  EXPECT_EQ(WzIlosc(), 0);
}

// The paid box of a stored invoice and of a template, typed into and saved
// with "Zapisz" while it keeps the focus (the button takes none): a number
// no invoice holds is refused in the box and nothing is written; 12,50 is
// the invoice's (or the template's) paid amount.
TEST_F(FakturySave, ThePaidBoxRefusesWhatNoInvoiceHolds) {
  using Firm = fakturyfixture::Firm;
  // Both kinds go through the same table, because a template is saved from the same paid box and
  // keeps its amount in the same wplaty column.
  for (qint64 Firm::*invoice : {&Firm::sprzedaz, &Firm::szablon}) {
    const qint64 id = firm_.*invoice;
    SCOPED_TRACE(invoice == &Firm::szablon ? "template" : "invoice");
    numberboxes::Window editor;
    editor.open = [this, id] {
      Faktury_edit& e = Open(id);
      e.Form->show();
      QApplication::processEvents();
      return std::unique_ptr<QWidget>(e.Form);
    };
    editor.close = [](QWidget&) {
      Faktury_edit::Instance().Form_Unload();
      // Objects given to deleteLater are deleted by the event loop, which does not run between the
      // rows of the table. Sending those events by hand keeps one row's window from lasting into
      // the next.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    editor.save = [](QWidget&) { userinput::Click(Faktury_edit::Instance().ButtonSave); };
    editor.snapshot = [this](QWidget&) { return Dump(D()); };
    // Both parts are needed: a rejected dialog also has the result 0, so being visible is what
    // shows that it was not closed, and the 0 shows that it was not accepted.
    editor.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
    // Reads the amount from the database and not from the box, so a value that was only displayed
    // does not count as stored.
    editor.stored = [this, id](QWidget&, NumberBox&) -> std::optional<double> {
      return Value("SELECT wplaty FROM faktury WHERE id = ?", {id}).toDouble();
    };
    EXPECT_EQ(numberboxes::RunTable(editor), 1);
  }
}

// A stored line whose quantity no line holds shows the mark in its cell,
// and "Zapisz" refuses the line under its name instead of storing the 0 the
// mark would read as; nothing is written.
TEST_F(FakturySave, AStoredQuantityOutOfBoundShowsTheMarkAndIsNotSavedAsZero) {
  // A number too large, an infinite one and one too far below zero, so that the bound is checked
  // on both sides.
  for (const double ilosc : {1e308, std::numeric_limits<double>::infinity(), -1e20}) {
    SCOPED_TRACE(ilosc);
    testsupport::ExecuteAsStored(D(),
                                 "UPDATE faktury_pola SET ilosc = ? WHERE rowid = (SELECT MIN(rowid) FROM "
                                 "faktury_pola WHERE kat = ?)",
                                 {ilosc, firm_.sprzedaz});
    Faktury_edit& e = Open(firm_.sprzedaz);
    ASSERT_TRUE(e.Lista->item(0, 4));
    EXPECT_EQ(e.Lista->item(0, 4)->text(), "poza zakresem");
    // Taken with the editor open and compared before Form_Unload, so both dumps include the
    // payment copies.
    const QString before = Dump(D());
    vb::MsgBoxCapture boxes;
    e.ButtonSave_Click();
    // The message counts lines from 1, so grid row 0 is "pozycja 1" for the user.
    EXPECT_EQ(boxes.LastPrompt(), typed::TotalMessage(QStringLiteral("Ilość w pozycji 1")));
    EXPECT_TRUE(e.IsLoaded());
    EXPECT_EQ(Dump(D()), before);
    e.Form_Unload();
  }
}

}  // namespace
