// The payments of an invoice: the data functions on a new firm's file, and
// the windets over the editor's working copies (sums, proposals, add, edit,
// delete, the KP from a payment, the editor's cancel).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <limits>
#include <memory>
#include <optional>

#include "../database/newcompany.h"
#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "database/companydb.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc.h"
#include "documents/kasa_page.h"
#include "faktury_fixture.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_edit_save.h"
#include "invoices/faktury_wplaty.h"
#include "invoices/faktury_wplaty_data.h"
#include "mainwindow/panelwidgets.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/imagelist.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"
#include "support/numberboxes.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

using fakturywplaty::Wplata;

// ------------------------------------------------------------------ data

class FakturyWplatyData : public ::testing::Test {
 protected:
  // The document's tests reach the firm's file through the global CurrentDatabase, so each data
  // test starts on a newly created one. A failed ASSERT here makes gtest skip the test body, which
  // would otherwise dereference an empty pointer in Db().
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    ASSERT_TRUE(CurrentDatabase);
  }
  void TearDown() override { CurrentDatabase.reset(); }
  db::Database& Db() { return *CurrentDatabase; }
  // Fills what the checks below compare and leaves the id and the two kind flags at the struct's
  // defaults. With the default id Zapisz inserts a row; a test that wants an update or a missing
  // row has to set the id itself.
  Wplata Nowa(double kwota, const QString& tytul = QStringLiteral("Wpłata")) {
    Wplata w;
    w.data = QDate(2024, 3, 5);
    w.tytul = tytul;
    w.uwagi = QStringLiteral("uwagi");
    w.kwota = kwota;
    return w;
  }
};

TEST_F(FakturyWplatyData, SummaryAndProposal) {
  // The rest is gross less paid, with no floor at zero: 100 - 150.5 gives -50.5, in the text and
  // in the proposal alike. In the last case 0.1 + 0.2 is a little more than 0.3 in binary, and the
  // text must still read 0,30.
  struct Case {
    double brutto, suma;
    const char* info;
    double proponowana;
  } cases[] = {
      {1230, 1200,
       "Wartość brutto faktury: 1230,00\r\nDotychczasowe wpłaty: 1200,00\r\nPozostało do zapłaty: 30,00", 30},
      {1230, 1230,
       "Wartość brutto faktury: 1230,00\r\nDotychczasowe wpłaty: 1230,00\r\nPozostało do zapłaty: 0,00", 0},
      {100, 150.5,
       "Wartość brutto faktury: 100,00\r\nDotychczasowe wpłaty: 150,50\r\nPozostało do zapłaty: -50,50",
       -50.5},
      {0.1 + 0.2, 0,
       "Wartość brutto faktury: 0,30\r\nDotychczasowe wpłaty: 0,00\r\nPozostało do zapłaty: 0,30", 0.1 + 0.2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fakturywplaty::Info(c.brutto, c.suma), Utf8(c.info));
    EXPECT_DOUBLE_EQ(fakturywplaty::ProponowanaKwota(c.brutto, c.suma), c.proponowana);
  }
  EXPECT_EQ(fakturywplaty::TytulNowej(QStringLiteral("12/03/2024"), QDate(2024, 3, 5)),
            Utf8("Faktura 12/03/2024 z dnia 05.03.2024"));
}

TEST_F(FakturyWplatyData, SaveReadSumAndDelete) {
  // Working ids are negative; a 64-bit one is kept whole.
  const qint64 robocze = -5000000000LL;
  // An invoice with no payment rows sums to 0 and is no error, which the last check after the
  // delete relies on too.
  EXPECT_DOUBLE_EQ(fakturywplaty::SumaWplat(Db(), robocze), 0);
  const qint64 a = fakturywplaty::Zapisz(Db(), robocze, Nowa(1000));
  Wplata przelew = Nowa(200.25, QStringLiteral("Druga"));
  przelew.gotowka = false;
  przelew.przelew = true;
  const qint64 b = fakturywplaty::Zapisz(Db(), robocze, przelew);
  // A row under another invoice shows that the sum filters by invoice: 1000 + 200.25 = 1200.25,
  // without the 99. It is also the one row that must be left at the end.
  fakturywplaty::Zapisz(Db(), 7, Nowa(99));  // another invoice's
  EXPECT_NE(a, b);
  EXPECT_DOUBLE_EQ(fakturywplaty::SumaWplat(Db(), robocze), 1200.25);

  const Wplata r = fakturywplaty::Wczytaj(Db(), b);
  EXPECT_EQ(r.id, b);
  EXPECT_EQ(r.data, QDate(2024, 3, 5));
  EXPECT_EQ(r.tytul, QStringLiteral("Druga"));
  EXPECT_EQ(r.uwagi, QStringLiteral("uwagi"));
  EXPECT_DOUBLE_EQ(r.kwota, 200.25);
  EXPECT_FALSE(r.gotowka);
  EXPECT_TRUE(r.przelew);
  // Adding 0 makes SQLite return a computed number instead of the column itself, so the check is
  // on the stored value. False is kept as 0 and true as -1, and SQL written against these columns
  // has to expect -1.
  EXPECT_EQ(Db().Scalar("SELECT gotowka + 0 FROM faktury_wplaty WHERE id = ?", {b}).toLongLong(), 0);
  EXPECT_EQ(Db().Scalar("SELECT przelew + 0 FROM faktury_wplaty WHERE id = ?", {b}).toLongLong(), -1);
  // -5000000000 lies below the 32-bit minimum of -2147483648, so an id narrowed anywhere on the
  // way to the table would come back as another number here.
  EXPECT_EQ(Db().Scalar("SELECT id_faktura FROM faktury_wplaty WHERE id = ?", {b}).toLongLong(), robocze);

  // Editing rewrites the row in place and keeps its invoice, whatever id
  // the caller passes.
  Wplata zmiana = r;
  // The copy keeps the id read from the table, and that id is what turns the next Zapisz into an
  // update. The new sum is 1000 + 300 = 1300, and the row count stays at 3.
  zmiana.kwota = 300;
  zmiana.tytul = QStringLiteral("Zmieniona");
  // 12345 is passed as the invoice but must be ignored for an existing row. Had the row moved
  // there, the sum under the working id would drop to 1000.
  EXPECT_EQ(fakturywplaty::Zapisz(Db(), 12345, zmiana), b);
  EXPECT_DOUBLE_EQ(fakturywplaty::SumaWplat(Db(), robocze), 1300);
  EXPECT_EQ(fakturywplaty::Wczytaj(Db(), b).tytul, QStringLiteral("Zmieniona"));
  EXPECT_EQ(newcompany::Count(Db(), "faktury_wplaty"), 3);

  // Usun takes the ids of payments, not of an invoice, so the row of invoice 7 survives and the
  // count ends at 1.
  fakturywplaty::Usun(Db(), {a, b});
  EXPECT_DOUBLE_EQ(fakturywplaty::SumaWplat(Db(), robocze), 0);
  EXPECT_EQ(newcompany::Count(Db(), "faktury_wplaty"), 1);
}

TEST_F(FakturyWplatyData, PaymentsStoredBeyondAnyAmountAreNamedInOrderAndMendedOneByOne) {
  // Two payments an older build stored beyond any amount among sound ones,
  // under a working id: the first such is named, and mending it passes
  // although the other is still beyond (their sum is no total yet).
  const qint64 robocze = -3;
  fakturywplaty::Zapisz(Db(), robocze, Nowa(100));
  QList<qint64> zle;
  for (const double kwota : {std::numeric_limits<double>::infinity(), -1e308}) {
    const qint64 id = fakturywplaty::Zapisz(Db(), robocze, Nowa(1));
    // The row is first saved with a plain amount of 1 and then overwritten by direct SQL, because
    // the amount under test is one that the normal path is meant to keep out. The titles become
    // "Wpłata 1" and "Wpłata 2", so the message checked below shows which row was named.
    testsupport::ExecuteAsStored(Db(), "UPDATE faktury_wplaty SET kwota = ?, tytul = ? WHERE id = ?",
                                 {kwota, QStringLiteral("Wpłata %1").arg(zle.size() + 1), id});
    zle << id;
  }
  fakturywplaty::Zapisz(Db(), robocze, Nowa(20));
  // The ids are walked in the order of insertion, which is the order PozaZakresem must report them
  // in. The first pass mends the infinite amount while -1e308 is still stored, so Zapisz must not
  // refuse a good amount because of another bad row.
  for (const qint64 id : zle) {
    const std::optional<Wplata> pierwsza = fakturywplaty::PozaZakresem(Db(), robocze);
    ASSERT_TRUE(pierwsza);
    EXPECT_EQ(pierwsza->id, id);
    EXPECT_EQ(
        fakturywplaty::PozaZakresemText(*pierwsza),
        Utf8("Kwota wpłaty „") + pierwsza->tytul +
            Utf8("” z dnia 05.03.2024 jest poza zakresem (wpłata musi być kwotą od "
                 "-922\u00a0337\u00a0203\u00a0685\u00a0477 do 922\u00a0337\u00a0203\u00a0685\u00a0477). "
                 "Popraw lub usuń tę wpłatę (przycisk „Wpłaty”) i zapisz fakturę ponownie; nic nie zostało "
                 "zapisane."));
    Wplata poprawiona = *pierwsza;
    poprawiona.kwota = 5;
    EXPECT_EQ(fakturywplaty::Zapisz(Db(), robocze, poprawiona), id);
  }
  // With both mended to 5 the rows are 100, 5, 5 and 20, hence 130. The row of 20 was added after
  // the bad ones, so the sound rows on either side of them are counted.
  EXPECT_FALSE(fakturywplaty::PozaZakresem(Db(), robocze));
  EXPECT_DOUBLE_EQ(fakturywplaty::SumaWplat(Db(), robocze), 130);
  // Once every payment is an amount, their sum is held to the bound again.
  EXPECT_THROW(fakturywplaty::Zapisz(Db(), robocze, Nowa(922337203685477.0)), db::Error);
  EXPECT_DOUBLE_EQ(fakturywplaty::SumaWplat(Db(), robocze), 130);
}

TEST_F(FakturyWplatyData, NullColumnsReadEmptyAndMissingRowsThrow) {
  Db().Execute("INSERT INTO faktury_wplaty (id_faktura) VALUES (-1)");
  const qint64 id = Db().LastInsertId();
  // The amount is set to NULL explicitly so that the test does not depend on a default of the
  // column. The title and the notes were simply left out of the insert.
  Db().Execute("UPDATE faktury_wplaty SET kwota = NULL WHERE id = ?", {id});
  const Wplata w = fakturywplaty::Wczytaj(Db(), id);
  EXPECT_EQ(w.tytul, QString());
  EXPECT_EQ(w.uwagi, QString());
  EXPECT_DOUBLE_EQ(w.kwota, 0);

  // The table holds one row, so id + 1 names none. Reading it must throw instead of giving an
  // empty payment, and saving under it must throw instead of quietly inserting a new row; the
  // count of 1 confirms the latter.
  EXPECT_THROW(fakturywplaty::Wczytaj(Db(), id + 1), db::Error);
  Wplata brak = Nowa(5);
  brak.id = id + 1;
  EXPECT_THROW(fakturywplaty::Zapisz(Db(), -1, brak), db::Error);
  EXPECT_EQ(newcompany::Count(Db(), "faktury_wplaty"), 1);
}

TEST_F(FakturyWplatyData, FailedWritesLeaveTheTableAsItWas) {
  const qint64 a = fakturywplaty::Zapisz(Db(), -1, Nowa(10));
  const qint64 b = fakturywplaty::Zapisz(Db(), -1, Nowa(20));
  // The trigger stops only the row of 20, so the delete of the first id can succeed before the
  // second one fails. A count of 2 afterwards means that the first delete was rolled back with it.
  Db().Execute(
      "CREATE TRIGGER stop BEFORE DELETE ON faktury_wplaty WHEN OLD.kwota = 20 BEGIN SELECT "
      "RAISE(ABORT, 'zablokowane'); END");
  // The first id would go, the second fails: neither goes.
  EXPECT_THROW(fakturywplaty::Usun(Db(), {a, b}), db::Error);
  EXPECT_EQ(newcompany::Count(Db(), "faktury_wplaty"), 2);

  // A title longer than its column is refused and nothing is added.
  EXPECT_THROW(fakturywplaty::Zapisz(Db(), -1, Nowa(5, QString(256, QLatin1Char('x')))), db::Error);
  EXPECT_EQ(newcompany::Count(Db(), "faktury_wplaty"), 2);
}

// --------------------------------------------------------------- windows

class FakturyWplatyWindow : public ::testing::Test {
 protected:
  // The table of typed numbers over a new payment's amount, in the firm's format.
  void RunPaymentTable();
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    ASSERT_TRUE(CurrentDatabase);
    firm_ = fakturyfixture::Build(Db());
    // AmountFormat is shared by the whole program and some tests change it, so it is set anew for
    // each test. The expected texts with two decimals, such as 1230,00, depend on it.
    AmountFormat = QStringLiteral("0.00");
    // 12/03/2024 of 5 March 2024: one line of 1 230,00 gross, paid 1 000,00
    // and 200,00.
    faktura_ = fakturyfixture::Invoice(Db(), QStringLiteral("12/03/2024"), 0, false, false, firm_.kontrahent,
                                       1.0, "PLN", 1200);
    // The date is written by SQL because the fixture call above takes none. The proposed title of
    // a new payment quotes it as 05.03.2024.
    Db().Execute("UPDATE faktury SET data_wystawienia = ? WHERE id = ?", {QDate(2024, 3, 5), faktura_});
    fakturyfixture::Line(Db(), faktura_, QStringLiteral("Usługa"), QVariant(), 1, QStringLiteral("1230"),
                         QStringLiteral("23"));
    // Together 1200 of 1230, which leaves the 30 that the new payment tests expect as the
    // proposal. In the list they are Item(1) and Item(2), and the tests address them by these
    // positions.
    fakturyfixture::Payment(Db(), faktura_, 1000, QDate(2024, 3, 6));
    fakturyfixture::Payment(Db(), faktura_, 200, QDate(2024, 3, 7));
  }
  // The hook is static and one test points it at a lambda holding references to its locals, so it
  // must not outlive that test. The editor is a single shared instance working on the database; it
  // is unloaded, and the recordset closed, while CurrentDatabase still exists.
  void TearDown() override {
    Faktury_wplaty::OpenKasaDocHook = nullptr;
    Faktury_edit::Instance().Form_Unload();
    CloseRecordset();
    CurrentDatabase.reset();
  }
  db::Database& Db() { return *CurrentDatabase; }
  // Loading puts copies of the invoice's payments under the editor's negative WplatyID. That is
  // why the tests count rows twice: under e.WplatyID for what the windows changed, and under
  // faktura_ for the stored rows, which must stay put until the invoice is saved.
  Faktury_edit& Open(qint64 id) {
    Faktury_edit& e = Faktury_edit::Instance();
    e.poleId = QString::number(id);
    EXPECT_TRUE(e.GetInfo());
    return e;
  }
  // The payments window of the open editor, loaded and filled.
  std::unique_ptr<Faktury_wplaty> Window(Faktury_edit& e) {
    auto w = std::make_unique<Faktury_wplaty>(e.WplatyHost());
    // The list is filled from the rows under the working id, not from those of the stored invoice.
    // Filling it also selects the first row, so a test that needs another selection has to clear
    // it first.
    w->Form_Load();
    w->GetList(e.WplatyID);
    return w;
  }
  qint64 Count(const QString& where, const QVariantList& params = {}) {
    return Db()
        .Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_wplaty WHERE ") + where, params)
        .toLongLong();
  }
  // Runs the toolbar key with the payment window answered by `answer`.
  void WithItem(Faktury_wplaty& w, const QString& key,
                const std::function<void(Faktury_wplaty_item&)>& answer) {
    // The capture finds the dialog by its class name, which is also what makes the static_cast
    // below valid. The flag is needed because the expectations sit inside the callback: if the key
    // opened no window they would not run, and the test would pass without checking anything.
    bool shown = false;
    ModalCapture modal;
    modal.Answer("Faktury_wplaty_item", [&](QDialog& d) {
      shown = true;
      answer(static_cast<Faktury_wplaty_item&>(d));
    });
    w.Toolbar_main_ButtonClick(key);
    EXPECT_TRUE(shown) << key.toStdString();
  }
  static bool Enabled(Faktury_wplaty& w, const char* key) {
    return w.Toolbar_main->ListItems()->Item(QString::fromLatin1(key))->Enabled();
  }
  fakturyfixture::Firm firm_;
  qint64 faktura_ = 0;
};

TEST_F(FakturyWplatyWindow, ListSummaryAndNewPaymentProposal) {
  Faktury_edit& e = Open(faktura_);
  // An ASSERT, since every amount that follows in this test is worked out from 1230 and would only
  // repeat the same failure.
  ASSERT_DOUBLE_EQ(e.Brutto(), 1230);
  auto w = Window(e);
  EXPECT_EQ(w->windowTitle(), Utf8("Faktury - wpłaty"));
  EXPECT_EQ(w->Label1->text(), Utf8("Podsumowanie:"));
  ASSERT_EQ(w->List->Count(), 2);
  EXPECT_EQ(w->List->Item(1)->Text, QStringLiteral("2024-03-06"));
  EXPECT_EQ(w->List->Item(1)->SubItemText(2), QStringLiteral("1000,00"));
  EXPECT_EQ(w->List->Item(1)->SmallIcon, QStringLiteral("ok"));
  // The first row is selected by the fill alone, with no click, and this is what switches on the
  // edit and delete keys.
  EXPECT_TRUE(w->List->Item(1)->Selected());
  EXPECT_TRUE(Enabled(*w, "edit"));
  EXPECT_TRUE(Enabled(*w, "del"));
  EXPECT_EQ(
      w->Label2->text(),
      Utf8(
          "Wartość brutto faktury: 1230,00\r\nDotychczasowe wpłaty: 1200,00\r\nPozostało do zapłaty: 30,00"));

  // "Dodaj" proposes the rest with the invoice's title; "Zamknij" adds
  // nothing.
  WithItem(*w, QStringLiteral("new"), [&](Faktury_wplaty_item& item) {
    EXPECT_EQ(item.windowTitle(), Utf8("Faktury - wpłata"));
    // The box shows the plain number, 30, while the list shows the formatted 30,00. The date
    // proposed is today's, although the title quotes the date of the invoice.
    EXPECT_EQ(item.poleCur->text(), QStringLiteral("30"));
    EXPECT_EQ(item.poletxt[0]->text(), Utf8("Faktura 12/03/2024 z dnia 05.03.2024"));
    EXPECT_EQ(item.poleData->date(), platform::Today());
    EXPECT_TRUE(item.Option1->isChecked());
    item.ButtonClose_Click();
  });
  EXPECT_EQ(Count("id_faktura = ?", {e.WplatyID}), 2);

  // Saved: the list gains the row, the summary reads 0,00 and the editor's
  // paid box the new sum, while the invoice's own rows stay.
  WithItem(*w, QStringLiteral("new"), [&](Faktury_wplaty_item& item) {
    // Option2 is the choice behind the przelew column: the new row is read back below as -1.
    // Nothing else is touched, so the row is saved with the proposed 30 and brings the sum to 1000
    // + 200 + 30 = 1230.
    item.Option2->setChecked(true);
    item.ButtonSave_Click();
    EXPECT_EQ(item.result(), QDialog::Accepted);
  });
  EXPECT_EQ(Count("id_faktura = ?", {e.WplatyID}), 3);
  EXPECT_EQ(Count("id_faktura = ?", {faktura_}), 2);
  ASSERT_EQ(w->List->Count(), 3);
  EXPECT_EQ(w->List->Item(3)->SubItemText(2), QStringLiteral("30,00"));
  EXPECT_EQ(w->List->Item(3)->SmallIcon, QStringLiteral("ok"));
  EXPECT_EQ(
      Db().Scalar("SELECT przelew + 0 FROM faktury_wplaty WHERE id = ?", {KeyToId(w->List->Item(3)->Key)})
          .toLongLong(),
      -1);
  EXPECT_TRUE(w->Label2->text().endsWith(Utf8("Pozostało do zapłaty: 0,00")));
  EXPECT_EQ(e.poleWplaty->text(), QStringLiteral("1230,00"));
  EXPECT_DOUBLE_EQ(e.WplatyKwota(), 1230);

  // Fully paid proposes 0; overpaid a negative amount and a negative rest.
  WithItem(*w, QStringLiteral("new"), [&](Faktury_wplaty_item& item) {
    // With 1230 paid of 1230 the proposal is 0. Adding 100,5 makes the sum 1330.5 and the rest
    // -100.5, which the next new payment proposes as it is, sign included.
    EXPECT_EQ(item.poleCur->text(), QStringLiteral("0"));
    item.poleCur->setText(QStringLiteral("100,5"));
    item.ButtonSave_Click();
  });
  EXPECT_TRUE(w->Label2->text().endsWith(Utf8("Pozostało do zapłaty: -100,50")));
  WithItem(*w, QStringLiteral("new"), [&](Faktury_wplaty_item& item) {
    EXPECT_EQ(item.poleCur->text(), QStringLiteral("-100,5"));
    item.ButtonClose_Click();
  });
}

TEST_F(FakturyWplatyWindow, AmountThatIsNoNumberIsRefused) {
  Faktury_edit& e = Open(faktura_);
  auto w = Window(e);
  // "12.5" belongs here because the decimal sign is the comma: the same amount typed as 12,5 is
  // accepted elsewhere in these tests. The empty text must be refused too, and not read as 0.
  for (const char* text : {"abc", "", "12.5"}) {
    // A new capture for each text, so that exactly one message is required per attempt. The window
    // must also stay open with the focus back in the amount box, ready for a correction.
    vb::MsgBoxCapture boxes;
    WithItem(*w, QStringLiteral("new"), [&](Faktury_wplaty_item& item) {
      item.poleCur->setText(QString::fromLatin1(text));
      item.ButtonSave_Click();
      EXPECT_NE(item.result(), QDialog::Accepted);
      EXPECT_EQ(item.focusWidget(), item.poleCur);
    });
    ASSERT_EQ(boxes.Calls().size(), 1) << text;
    EXPECT_EQ(boxes.LastPrompt(), Utf8("Niewłaściwa kwota!"));
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  }
  EXPECT_EQ(Count("id_faktura = ?", {e.WplatyID}), 2);
  EXPECT_EQ(w->List->Count(), 2);
}

TEST_F(FakturyWplatyWindow, EditRewritesTheRowAndTheSum) {
  Faktury_edit& e = Open(faktura_);
  auto w = Window(e);
  ListItem* second = w->List->Item(2);
  // The fill has selected the first row, and edit works on the selection, so it is cleared before
  // the second row is picked. The id is taken now because the list is read again after the save,
  // and the row is then looked up anew by position.
  w->List->ClearSelection();
  second->SetSelected(true);
  const qint64 id = KeyToId(second->Key);
  WithItem(*w, QStringLiteral("edit"), [&](Faktury_wplaty_item& item) {
    EXPECT_EQ(item.Id(), id);
    EXPECT_EQ(item.poleCur->text(), QStringLiteral("200"));
    EXPECT_EQ(item.poletxt[0]->text(), Utf8("Wpłata"));
    EXPECT_EQ(item.poleData->date(), QDate(2024, 3, 7));
    EXPECT_TRUE(item.Option1->isChecked());
    item.poleCur->setText(QStringLiteral("230"));
    item.poletxt[1]->setText(QStringLiteral("reszta"));
    item.ButtonSave_Click();
  });
  EXPECT_EQ(w->List->Count(), 2);
  EXPECT_EQ(w->List->Item(2)->SubItemText(2), QStringLiteral("230,00"));
  EXPECT_EQ(Db().Scalar("SELECT uwagi FROM faktury_wplaty WHERE id = ?", {id}).toString(),
            QStringLiteral("reszta"));
  // 1000 + 230 = 1230: a changed amount reaches the editor's box just as an added one does. Only
  // the working copy is rewritten, so the stored row of 200 is still found below.
  EXPECT_EQ(e.poleWplaty->text(), QStringLiteral("1230,00"));
  // The stored invoice's own payment keeps its amount.
  EXPECT_EQ(Count("id_faktura = ? AND kwota = 200", {faktura_}), 1);

  // Nothing selected: edit does nothing and the keys are off.
  w->List->ClearSelection();
  w->SetButtonsEnabled();
  EXPECT_FALSE(Enabled(*w, "edit"));
  EXPECT_FALSE(Enabled(*w, "del"));
  // Nothing may open: a dialog shown here fails as unanswered.
  ModalCapture modal;
  w->Toolbar_main_ButtonClick(QStringLiteral("edit"));
  EXPECT_TRUE(modal.Shown().isEmpty());
}

// An invoice whose payment an older build stored beyond any amount opens
// in the shown editor with the paid box and the payment marked; "Zapisz"
// names the payment and stores nothing, also after a cancel; once the user
// mends the payment in its own window, the invoice saves.
TEST_F(FakturyWplatyWindow, APaymentStoredBeyondAnyAmountIsMarkedAndRefusedUntilMended) {
  // The id is looked up while the amount is still 200; once the loop has overwritten it, this
  // query would find nothing.
  const qint64 stored =
      Db().Scalar("SELECT id FROM faktury_wplaty WHERE id_faktura = ? AND kwota = 200", {faktura_})
          .toLongLong();
  // A text snapshot of the invoice and of all payment rows, those under working ids included.
  // quote() writes the amount as an SQL literal, so huge values can be compared as text, and the
  // order by id keeps the string the same from call to call.
  const auto rows = [this] {
    return fakturyfixture::Rows(Db(), {"faktury", "faktury_pola"}) +
           Db().Scalar(
                   "SELECT group_concat(id || ':' || id_faktura || ':' || quote(kwota), ' ') FROM "
                   "(SELECT * FROM faktury_wplaty ORDER BY id)")
               .toString();
  };
  const QString mark = QStringLiteral("poza zakresem");
  // Three kinds of bad amount: not finite, finite but above the bound of about 9.2e14, and a huge
  // negative one. Each has to give the same mark and the same refusal.
  for (const double kwota : {std::numeric_limits<double>::infinity(), 1e20, -1e308}) {
    SCOPED_TRACE(kwota);
    // The invoice's paid amount is their sum, as that build stored it.
    testsupport::ExecuteAsStored(Db(), "UPDATE faktury_wplaty SET kwota = ? WHERE id = ?", {kwota, stored});
    // For 1e20 the added 1000 is lost, as neighbouring doubles of that size are 16384 apart, so
    // the stored total equals the one payment. That does no harm to the case: the total is beyond
    // the bound either way.
    testsupport::ExecuteAsStored(Db(), "UPDATE faktury SET wplaty = ? WHERE id = ?",
                                 {kwota + 1000, faktura_});
    // Taken after the bad values are in place, so the later comparison shows that opening, the
    // refused save and the cancel changed nothing at all.
    const QString before = rows();
    vb::MsgBoxCapture boxes;
    Faktury_edit& e = Open(faktura_);
    ASSERT_TRUE(e.IsLoaded());
    // Opening the invoice must be silent: the user learns of the payment from the marks, and a
    // message comes only with the attempt to save.
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    e.Form->show();
    EXPECT_EQ(e.poleWplaty->text(), mark);
    {
      // The window lives only in this block, so it is gone before the editor's save button is
      // clicked. The box is checked again after it to show that the visit did not replace the mark
      // with a number.
      auto w = Window(e);
      ASSERT_EQ(w->List->Count(), 2);
      EXPECT_EQ(w->List->Item(1)->SubItemText(2), QStringLiteral("1000,00"));
      EXPECT_EQ(w->List->Item(2)->SubItemText(2), mark);
      EXPECT_TRUE(w->Label2->text().contains(Utf8("Dotychczasowe wpłaty: poza zakresem")))
          << w->Label2->text().toStdString();
    }
    EXPECT_EQ(e.poleWplaty->text(), mark);
    userinput::Click(e.ButtonSave);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(
        boxes.LastPrompt().startsWith(Utf8("Kwota wpłaty „Wpłata” z dnia 07.03.2024 jest poza zakresem")))
        << boxes.LastPrompt().toStdString();
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_TRUE(e.IsLoaded());
    // The save's own rule, whoever calls it, refuses alike.
    try {
      // The same rule is tested below the user interface. If the call returns normally,
      // ADD_FAILURE reports it; if it throws, the error must carry the very text the editor has
      // just shown.
      fakturyedit::SaveInvoice(Db(), e.ToSave(), 0, false);
      ADD_FAILURE() << "stored";
    } catch (const db::Error& error) {
      EXPECT_EQ(error.Number(), db::errDataConversion);
      EXPECT_EQ(error.Description(), boxes.LastPrompt());
    }
    // Cancel and unload together must leave the rows as they were and no row under a negative id,
    // so the next pass starts from the stored invoice again.
    e.ButtonClose_Click();
    e.Form_Unload();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(Count("id_faktura < 0"), 0);
  }

  // Mended: the payment's window shows the mark, refuses it as no amount
  // and takes the typed one; the invoice then saves with its payments.
  Faktury_edit& e = Open(faktura_);
  // The last pass left the payment stored as -1e308, and the cancel kept it so, which is why this
  // opening still has something to mend.
  e.Form->show();
  auto w = Window(e);
  w->List->ClearSelection();
  w->List->Item(2)->SetSelected(true);
  WithItem(*w, QStringLiteral("edit"), [&](Faktury_wplaty_item& item) {
    EXPECT_EQ(item.poleCur->text(), mark);
    // This capture lives inside the callback, so the expected refusal does not count among the
    // messages of the invoice's own save, which must show none.
    vb::MsgBoxCapture refused;
    item.ButtonSave_Click();
    EXPECT_EQ(refused.LastPrompt(), Utf8("Niewłaściwa kwota!"));
    EXPECT_NE(item.result(), QDialog::Accepted);
    item.poleCur->setText(QStringLiteral("200"));
    item.ButtonSave_Click();
    EXPECT_EQ(item.result(), QDialog::Accepted);
  });
  EXPECT_EQ(e.poleWplaty->text(), QStringLiteral("1200,00"));
  vb::MsgBoxCapture boxes;
  userinput::Click(e.ButtonSave);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  e.Form_Unload();
  // The saved invoice has two payments, not four: the working copies took the place of the old
  // rows instead of being added to them. The stored total follows them, 1000 + 200 = 1200.
  EXPECT_EQ(Count("id_faktura = ? AND kwota = 200", {faktura_}), 1);
  EXPECT_EQ(Count("id_faktura = ?", {faktura_}), 2);
  EXPECT_EQ(Db().Scalar("SELECT wplaty FROM faktury WHERE id = ?", {faktura_}).toDouble(), 1200);
}

TEST_F(FakturyWplatyWindow, DeleteSelectedRowsByAnswer) {
  // Three rows before each answer. Only Yes removes the two selected; No and Cancel must behave
  // alike.
  struct Case {
    int answer;
    int rowsLeft;
  } cases[] = {{vb::vbYes, 1}, {vb::vbNo, 3}, {vb::vbCancel, 3}};
  for (const Case& c : cases) {
    Faktury_edit& e = Open(faktura_);
    // Written straight under the working id before the window is built, so the list already holds
    // it. The sum becomes 1000 + 200 + 30 = 1230.
    fakturywplaty::Wplata trzecia;
    trzecia.kwota = 30;
    trzecia.data = QDate(2024, 3, 8);
    fakturywplaty::Zapisz(Db(), e.WplatyID, trzecia);
    auto w = Window(e);
    ASSERT_EQ(w->List->Count(), 3);
    // A stale box that the rewrite must correct.
    e.poleWplaty->setText(QStringLiteral("9"));
    w->List->ClearSelection();
    // The first and the last row are selected and the middle one is left, so a delete that took a
    // run of neighbouring rows, or only one row, would be noticed.
    w->List->Item(1)->SetSelected(true);
    w->List->Item(3)->SetSelected(true);
    const qint64 kept = KeyToId(w->List->Item(2)->Key);

    vb::MsgBoxCapture boxes;
    boxes.Answer(c.answer);
    w->Toolbar_main_ButtonClick(QStringLiteral("del"));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), Utf8("Czy chcesz usunąć wybrane pozycje z listy?"));
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbQuestion | vb::vbYesNoCancel | vb::vbDefaultButton2);
    EXPECT_EQ(w->List->Count(), c.rowsLeft);
    EXPECT_EQ(Count("id_faktura = ?", {e.WplatyID}), c.rowsLeft);
    // After Yes only the 200 is left. After No or Cancel the box must still change from the stale
    // 9 to 1230,00: the sum is rewritten whatever the answer.
    if (c.rowsLeft == 1) {
      EXPECT_EQ(KeyToId(w->List->Item(1)->Key), kept);
      EXPECT_EQ(e.poleWplaty->text(), QStringLiteral("200,00"));
    } else {
      EXPECT_EQ(e.poleWplaty->text(), QStringLiteral("1230,00"));
    }
    EXPECT_EQ(Count("id_faktura = ?", {faktura_}), 2);
    w.reset();
    // The editor is one shared instance, so it is unloaded here to let the next pass open the
    // invoice with new copies of the two stored payments.
    e.Form_Unload();
  }
}

TEST_F(FakturyWplatyWindow, DeleteWithoutSelectionOnlyRewritesTheSum) {
  Faktury_edit& e = Open(faktura_);
  auto w = Window(e);
  w->List->ClearSelection();
  e.poleWplaty->setText(QStringLiteral("9"));
  vb::MsgBoxCapture boxes;
  w->Toolbar_main_ButtonClick(QStringLiteral("del"));
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(e.poleWplaty->text(), QStringLiteral("1200,00"));
  EXPECT_EQ(w->List->Count(), 2);
}

TEST_F(FakturyWplatyWindow, FailedDeleteIsReportedAndKeepsRows) {
  Faktury_edit& e = Open(faktura_);
  auto w = Window(e);
  // The trigger stops only the row of 200. The row of 1000 could be deleted, so a total still at
  // 1200,00 shows that the two went or stayed together.
  Db().Execute(
      "CREATE TRIGGER stop BEFORE DELETE ON faktury_wplaty WHEN OLD.kwota = 200 BEGIN SELECT "
      "RAISE(ABORT, 'zablokowane'); END");
  w->List->Item(1)->SetSelected(true);
  w->List->Item(2)->SetSelected(true);
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbYes);
  w->Toolbar_main_ButtonClick(QStringLiteral("del"));
  // Two messages: the question, answered Yes, and then the report of the failure.
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(Utf8("Nie udało się usunąć wybranych wpłat.\r\n")));
  EXPECT_EQ(boxes.Calls()[1].buttons, vb::vbCritical);
  EXPECT_EQ(w->List->Count(), 2);
  EXPECT_EQ(Count("id_faktura = ?", {e.WplatyID}), 2);
  EXPECT_EQ(e.poleWplaty->text(), QStringLiteral("1200,00"));
  // The trigger would also stop a later removal of the working copy of 200, so it is dropped
  // before TearDown unloads the editor.
  Db().Execute("DROP TRIGGER stop");
}

TEST_F(FakturyWplatyWindow, FailedSaveKeepsTheWindowAndItsInput) {
  Faktury_edit& e = Open(faktura_);
  auto w = Window(e);
  // Created only after Open, because opening the invoice inserts the working copies into this same
  // table and would be stopped too.
  Db().Execute(
      "CREATE TRIGGER stop BEFORE INSERT ON faktury_wplaty BEGIN SELECT RAISE(ABORT, 'zablokowane'); END");
  vb::MsgBoxCapture boxes;
  WithItem(*w, QStringLiteral("new"), [&](Faktury_wplaty_item& item) {
    item.poleCur->setText(QStringLiteral("12,5"));
    item.ButtonSave_Click();
    EXPECT_NE(item.result(), QDialog::Accepted);
    EXPECT_EQ(item.poleCur->text(), QStringLiteral("12,5"));
  });
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(Utf8("Nie udało się zapisać wpłaty.\r\n")));
  EXPECT_EQ(w->List->Count(), 2);
  EXPECT_EQ(Count("id_faktura = ?", {e.WplatyID}), 2);
}

// The same save while another program holds the file past the wait: the
// lock is said plainly, under no words of a failure, and nothing is stored.
TEST_F(FakturyWplatyWindow, ASaveUnderAnotherProgramsLockIsSaidPlainly) {
  Faktury_edit& e = Open(faktura_);
  auto w = Window(e);
  // A second connection to the same file plays the other program. SetLockWait returns the former
  // limit, which is put back below, since the setting would otherwise carry over into later tests.
  std::unique_ptr<db::Database> other = db::Database::Open(Db().Path(), DatabasePassword());
  ASSERT_TRUE(other);
  const int limit = db::SetLockWait(300);
  vb::MsgBoxCapture boxes;
  WithItem(*w, QStringLiteral("new"), [&](Faktury_wplaty_item& item) {
    item.poleCur->setText(QStringLiteral("12,5"));
    // The lock is taken only once the payment window is open, so that nothing but the save meets
    // it, and released right after, so that the counts below can read the file.
    other->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    item.ButtonSave_Click();
    other->Execute(QStringLiteral("COMMIT"));
    EXPECT_NE(item.result(), QDialog::Accepted);
    EXPECT_EQ(item.poleCur->text(), QStringLiteral("12,5"));
  });
  db::SetLockWait(limit);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_TRUE(boxes.LastPrompt().contains(Utf8("baza danych jest zablokowana przez inny program")))
      << boxes.LastPrompt().toStdString();
  EXPECT_FALSE(boxes.LastPrompt().startsWith(Utf8("Nie udało się")));
  EXPECT_EQ(Count("id_faktura = ?", {e.WplatyID}), 2);
}

TEST_F(FakturyWplatyWindow, ReorderedColumnSetStillSumsTheAmounts) {
  // The title moves to the third column, the amount to the second and its
  // text shows no decimals: nothing the window reads depends on that.
  Db().Execute("UPDATE opcje_kolumny SET \"index\" = 3 WHERE idcat = 4 AND nazwa = 'tytul'");
  // index is a keyword of SQL and has to be quoted as a column name. The changes are made before
  // the editor and the window are opened, so both work from them.
  Db().Execute(
      "UPDATE opcje_kolumny SET \"index\" = 2, formula = 'FORMAT(kwota, ''0'')' WHERE idcat = 4 AND nazwa = "
      "'kwota'");
  // 999.6 is shown as 1000 by the format without decimals. A sum taken from the shown texts would
  // give 1200; taken from the stored amounts it is 999.6 + 200 = 1199.6, which leaves 1230 -
  // 1199.6 = 30.4.
  Db().Execute("UPDATE faktury_wplaty SET kwota = 999.6 WHERE id_faktura = ? AND kwota = 1000", {faktura_});
  Faktury_edit& e = Open(faktura_);
  auto w = Window(e);
  ASSERT_EQ(w->List->Count(), 2);
  EXPECT_EQ(w->List->Item(1)->SubItemText(1), QStringLiteral("1000"));
  EXPECT_EQ(w->List->Item(1)->SubItemText(2), Utf8("Wpłata"));
  EXPECT_DOUBLE_EQ(w->Suma(), 1199.6);
  EXPECT_TRUE(w->Label2->text().endsWith(Utf8("Pozostało do zapłaty: 30,40")));
  w->SaveSum();
  EXPECT_EQ(e.poleWplaty->text(), QStringLiteral("1199,60"));
}

TEST_F(FakturyWplatyWindow, KpNeedsACurrentReportAndASelectedPayment) {
  // An invoice in EUR at 4,2 with one payment of 50,00.
  const qint64 eur = fakturyfixture::Invoice(Db(), QStringLiteral("FV 9/2024"), 0, false, false,
                                             firm_.kontrahent, 4.2, "EUR");
  fakturyfixture::Line(Db(), eur, QStringLiteral("Usługa"), QVariant(), 1, QStringLiteral("100"),
                       QStringLiteral("23"));
  fakturyfixture::Payment(Db(), eur, 50, QDate(2024, 3, 6));
  // Changed on the stored row before the editor opens, so the working copy shown in the window
  // carries the title too.
  Db().Execute("UPDATE faktury_wplaty SET tytul = 'Zaliczka' WHERE id_faktura = ?", {eur});
  Faktury_edit& e = Open(eur);
  auto w = Window(e);
  std::vector<KasaDocRequest> requests;
  // The hook takes the place of the cash desk's window and records what would be passed to it. It
  // holds a reference to the local vector, so it has to be cleared before the test ends.
  Faktury_wplaty::OpenKasaDocHook = [&](const KasaDocRequest& r, QWidget*) { requests.push_back(r); };

  {
    vb::MsgBoxCapture boxes;
    // A payment is already selected here, as the fill picks the first row, so the only thing
    // lacking is the current report.
    w->Toolbar_main_ButtonClick(QStringLiteral("kp"));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(),
              Utf8("Brak bieżącego raportu! Należy ustawić któryś z raportów kasowych jako bieżący."));
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  }
  Db().Execute(
      "INSERT INTO kasa (nazwa, date_start, selected, last_numer, kasjer_nazwisko) VALUES (?, ?, -1, 0, ?)",
      {QStringLiteral("A"), QDateTime(QDate(2010, 1, 1), QTime(0, 0)), QStringLiteral("Nowak")});
  const qint64 desk = Db().LastInsertId();
  kasa::RaportInput in;
  in.nazwa = "R1";
  in.numer = "3";
  in.date_start = QDate(2010, 3, 1);
  const qint64 report = kasa::ZapiszRaport(Db(), -1, desk, in, QDate(2010, 3, 1));
  // The desk is marked with -1 as well, and the report needs its own mark. The ASSERT that follows
  // makes sure the next refusal is about the selection and no longer about the report.
  Db().Execute("UPDATE kasa_raport SET selected = -1 WHERE id = ?", {report});
  ASSERT_EQ(kasa::GetSelectedKasaRaport(Db()), report);
  {
    w->List->ClearSelection();
    vb::MsgBoxCapture boxes;
    w->Toolbar_main_ButtonClick(QStringLiteral("kp"));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(),
              Utf8("Proszę wybrać wpłatę, na podstawie której ma zostać stworzony dokument KP."));
  }
  EXPECT_TRUE(requests.empty());

  w->List->Item(1)->SetSelected(true);
  w->Toolbar_main_ButtonClick(QStringLiteral("kp"));
  ASSERT_EQ(requests.size(), 1u);
  const KasaDocRequest& r = requests[0];
  // The title and the amount come from the payment row, the currency and its rate from the
  // invoice. The amount stays 50 in EUR and is not converted at 4.2.
  EXPECT_EQ(r.IDRaport, report);
  EXPECT_EQ(r.Tytul, QStringLiteral("Zaliczka"));
  EXPECT_DOUBLE_EQ(r.Kwota, 50);
  EXPECT_EQ(r.Waluta.symbol, QStringLiteral("EUR"));
  EXPECT_DOUBLE_EQ(r.Waluta.kurs, 4.2);
  EXPECT_EQ(r.Kontrahent.Nazwa, Utf8("Alfa Sp. z o.o."));
  EXPECT_EQ(r.Kontrahent.NIP, QStringLiteral("123-456-78-90"));

  // Through the cash desk's own editor: a KP with the title, the amount and
  // the currency; the payment row stays as it was.
  Faktury_wplaty::OpenKasaDocHook = nullptr;
  bool shown = false;
  ModalCapture modal;
  modal.Answer("Kasa_Doc", [&](QDialog& d) {
    auto& doc = static_cast<Kasa_Doc&>(d);
    shown = true;
    EXPECT_EQ(doc.Kind(), kasa::KP);
    EXPECT_EQ(doc.IdRaport(), report);
    EXPECT_EQ(doc.TabItem[0]->currentText(), QStringLiteral("Zaliczka"));
    EXPECT_EQ(doc.TabCur[0]->text(), QStringLiteral("50"));
    EXPECT_EQ(doc.WalutaDok().symbol, QStringLiteral("EUR"));
    EXPECT_DOUBLE_EQ(doc.WalutaDok().kurs, 4.2);
    EXPECT_EQ(doc.KontrahentInfo().Nazwa, Utf8("Alfa Sp. z o.o."));
    // The document is rejected on purpose: the test is about what the editor is filled with, so no
    // kasa_item row may appear and the payment must be unchanged.
    doc.done(QDialog::Rejected);
  });
  w->Toolbar_main_ButtonClick(QStringLiteral("kp"));
  EXPECT_TRUE(shown);
  EXPECT_EQ(Count("id_faktura = ? AND kwota = 50 AND tytul = 'Zaliczka'", {e.WplatyID}), 1);
  EXPECT_EQ(newcompany::Count(Db(), "kasa_item"), 0);
}

TEST_F(FakturyWplatyWindow, EditorButtonOpensTheWindowAndCancelKeepsTheStoredPayments) {
  Faktury_edit& e = Open(faktura_);
  const qint64 robocze = e.WplatyID;
  int shown = 0;
  ModalCapture modal;
  modal.Answer("Faktury_wplaty", [&](QDialog& d) {
    auto* w = static_cast<Faktury_wplaty*>(&d);
    ++shown;
    EXPECT_EQ(w->IdFaktura(), robocze);
    EXPECT_EQ(w->List->Count(), 2);
    // The column set is looked up by name while the window is open and again after it has closed,
    // where it must be gone.
    EXPECT_NE(ListColumnSets.Find(QStringLiteral("Faktury - wpłaty")), nullptr);
    w->Toolbar_main_ButtonClick(QStringLiteral("new"));
  });
  // The inner window opens from within the answer to the outer one, so both answers must be
  // registered before the button is clicked. Saving at once takes the proposed 30, which brings
  // the box to 1230,00.
  modal.Answer("Faktury_wplaty_item",
               [](QDialog& d) { static_cast<Faktury_wplaty_item&>(d).ButtonSave_Click(); });
  e.BlueCommand1_Click();
  EXPECT_EQ(shown, 1);
  // The window's column set went with it.
  EXPECT_EQ(ListColumnSets.Find(QStringLiteral("Faktury - wpłaty")), nullptr);
  EXPECT_EQ(Count("id_faktura = ?", {robocze}), 3);
  EXPECT_EQ(e.poleWplaty->text(), QStringLiteral("1230,00"));

  // "Anuluj": the stored payments and the paid amount stay as they were.
  e.ButtonClose_Click();
  e.Form_Unload();
  EXPECT_EQ(Count("id_faktura = ?", {faktura_}), 2);
  EXPECT_EQ(Count("id_faktura < 0"), 0);
  EXPECT_DOUBLE_EQ(Db().Scalar("SELECT wplaty FROM faktury WHERE id = ?", {faktura_}).toDouble(), 1200);
}

TEST_F(FakturyWplatyWindow, RowsShowTheMainWindowPictures) {
  // The payment rows' "ok" and the invoice rows' "paper" and "red" are
  // pictures of the main window's list images, and the rows find them there.
  ImageList images;
  FillTreeImages(images);
  for (const char* key : {"ok", "paper", "red"}) {
    EXPECT_TRUE(images.Contains(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(images.Picture(QString::fromLatin1(key)).isNull()) << key;
  }
  // The shared lists now point at a local object. At the end the window goes first and the
  // pointers are then cleared, so that nothing refers to the images once they are destroyed.
  SharedListIcons() = ListIconLists{&images, &images};
  Faktury_edit& e = Open(faktura_);
  auto w = Window(e);
  EXPECT_EQ(w->List->SmallIcons(), &images);
  w.reset();
  SharedListIcons() = ListIconLists{};
}

// The amount of a new payment given the table of typed numbers
// (support/numberboxes.h), in a firm of two decimals and in one of three:
// "Niewłaściwa kwota!" for an amount no payment holds, nothing stored;
// 12,50 is the payment's, 0,005 is stored as the firm keeps amounts (0,01,
// or 0,005), never finer than the invoice shows it.
TEST_F(FakturyWplatyWindow, TheAmountRefusesWhatNoPaymentHolds) {
  numberboxes::InBothAmountFormats([this] { RunPaymentTable(); });
}

// A payment that rounds to nothing in the firm's amounts (0,001 in a firm
// of two decimals) is no payment: refused in its box, no row stored.
TEST_F(FakturyWplatyWindow, APaymentThatRoundsToNothingIsRefused) {
  const QString kept = AmountFormat;
  AmountFormat = QStringLiteral("0.00");
  Faktury_edit& e = Open(faktura_);
  auto list = Window(e);
  // Built and shown directly instead of through the toolbar key, because real clicks, typing and
  // focus need a visible window whose events are processed.
  Faktury_wplaty_item item(*list);
  item.PrepareNew(30);
  item.show();
  QApplication::processEvents();
  userinput::Click(item.poleCur);
  userinput::Retype(QStringLiteral("0,001"));
  // Counted over the whole table, so a row added under any invoice would show.
  const qint64 before = Db().Scalar("SELECT COUNT(*) FROM faktury_wplaty").toLongLong();
  vb::MsgBoxCapture boxes;
  userinput::Click(item.ButtonSave);
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8("Niewłaściwa kwota!"));
  EXPECT_TRUE(item.poleCur->hasFocus());
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM faktury_wplaty").toLongLong(), before);
  AmountFormat = kept;
}

void FakturyWplatyWindow::RunPaymentTable() {
  Faktury_edit& e = Open(faktura_);
  auto list = Window(e);
  numberboxes::Window window;
  // Each call gives a fresh window for a new payment with 30 proposed, so nothing typed in one
  // case is left over for the next.
  window.open = [&] {
    auto item = std::make_unique<Faktury_wplaty_item>(*list);
    item->PrepareNew(30);
    item->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(item));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<Faktury_wplaty_item&>(w).ButtonSave); };
  window.snapshot = [this](QWidget&) {
    return Db().Scalar("SELECT COUNT(*) FROM faktury_wplaty").toString();
  };
  // Still open means both visible and without a result: QDialog's result stays 0 until the dialog
  // is accepted.
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  // A payment not yet saved has no positive id, so the answer is empty. After a save the amount is
  // read from the table, which shows it as rounded for the firm and not as it was typed.
  window.stored = [this](QWidget& w, NumberBox&) -> std::optional<double> {
    const qint64 id = static_cast<Faktury_wplaty_item&>(w).Id();
    if (id <= 0) return std::nullopt;
    return Db().Scalar("SELECT kwota FROM faktury_wplaty WHERE id = ?", {id}).toDouble();
  };
  EXPECT_EQ(numberboxes::RunTable(window), 1);
}

}  // namespace
