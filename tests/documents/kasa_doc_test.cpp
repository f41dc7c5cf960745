// The cash document editor and its save on a new firm's file: numbers,
// checks, balances through the save, a failed save leaving nothing behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <memory>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "database/newcompany.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc.h"
#include "documents/kasa_doc_data.h"
#include "documents/kasa_raport.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

namespace {

// The box loses the focus, as its handler sees it.
void Leave(QWidget* box) {
  QFocusEvent event(QEvent::FocusOut);
  QCoreApplication::sendEvent(box, &event);
}

class KasaDoc : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    Db().Execute(
        "INSERT INTO kasa (nazwa, date_start, selected, last_numer, kasjer_nazwisko) VALUES (?, ?, -1, 0, ?)",
        {QStringLiteral("A"), QDateTime(QDate(2010, 1, 1), QTime(0, 0)), QStringLiteral("Nowak")});
    desk = Db().LastInsertId();
    kasa::RaportInput in;
    in.nazwa = "R1";
    in.numer = "3";
    in.stan_start = 100;
    in.date_start = QDate(2010, 3, 1);
    report = kasa::ZapiszRaport(Db(), -1, desk, in, QDate(2010, 3, 1));
  }
  void TearDown() override { CurrentDatabase.reset(); }
  db::Database& Db() { return *CurrentDatabase; }

  // A new document through the editor's save; returns its id (-1: refused).
  qint64 Save(int kind, const QString& amount, const QString& number = QString()) {
    Kasa_Doc doc(nullptr);
    doc.PrepareNew(report, kind, QStringLiteral("Tytuł"), 0);
    doc.KontrahentInfo().Nazwa = QStringLiteral("Firma");
    doc.TabCur[0]->setText(amount);
    if (!number.isEmpty()) {
      doc.poleTxt[0]->setText(number);
      Leave(doc.poleTxt[0]);
    }
    doc.ButtonPobierz_Click();
    return doc.result() == QDialog::Accepted ? doc.Id() : -1;
  }
  QVariant R(const char* column) {
    return Db().Scalar(QStringLiteral("SELECT %1 FROM kasa_raport WHERE id = ?").arg(column), {report});
  }
  double Saldo(qint64 id) { return Db().Scalar("SELECT saldo FROM kasa_item WHERE id = ?", {id}).toDouble(); }
  // The table of typed numbers over a new receipt's boxes.
  void RunAmountTable();

  qint64 desk = -1, report = -1;
};

TEST_F(KasaDoc, NumbersFollowTheReportCounters) {
  const QString year = QString::number(platform::Today().year());
  Db().Execute("UPDATE kasa_raport SET numer_kp = 7 WHERE id = ?", {report});
  {
    Kasa_Doc doc(nullptr);
    doc.PrepareNew(report, kasa::KP, QString(), 0);
    EXPECT_EQ(doc.poleTxt[0]->text(), "KP/8/" + year);
    EXPECT_EQ(doc.Combo1->currentText(), "Nowak");
    EXPECT_FALSE(doc.poleTxt[1]->isVisibleTo(&doc));
    // A text that is no receipt's number stays as typed, for the save to
    // refuse: it never becomes KP/0.
    for (const char* typed : {"abc", "1,2,3", "-0", "0", "-5", "3000000000"}) {
      doc.poleTxt[0]->setText(QString::fromLatin1(typed));
      Leave(doc.poleTxt[0]);
      EXPECT_EQ(doc.poleTxt[0]->text(), QString::fromLatin1(typed));
    }
  }
  const qint64 kp = Save(kasa::KP, "10", "12");
  ASSERT_GT(kp, 0);
  EXPECT_EQ(Db().Scalar("SELECT numer FROM kasa_item WHERE id = ?", {kp}).toString(), "KP/12/" + year);
  EXPECT_EQ(R("numer_kp").toLongLong(), 12);
  ASSERT_GT(Save(kasa::KP, "10", "3"), 0);
  EXPECT_EQ(R("numer_kp").toLongLong(), 3);
  {
    Kasa_Doc doc(nullptr);
    doc.PrepareNew(report, kasa::KP, QString(), 0);
    EXPECT_EQ(doc.poleTxt[0]->text(), "KP/4/" + year);
  }
  // A blank deposit: no number row, "0", counters as they were.
  const qint64 wplata = Save(kasa::Wplata, "5");
  ASSERT_GT(wplata, 0);
  EXPECT_EQ(Db().Scalar("SELECT numer FROM kasa_item WHERE id = ?", {wplata}).toString(), "0");
  EXPECT_EQ(R("numer_kp").toLongLong(), 3);
  EXPECT_EQ(R("numer_kw").toLongLong(), 0);
  // Editing a KP leaves the counter.
  Kasa_Doc edit(nullptr);
  ASSERT_TRUE(edit.GetInfo(kp));
  edit.TabCur[0]->setText("11");
  edit.ButtonPobierz_Click();
  EXPECT_EQ(R("numer_kp").toLongLong(), 3);
}

TEST_F(KasaDoc, ChecksInOrderWriteNothing) {
  vb::MsgBoxCapture box;
  Kasa_Doc doc(nullptr);
  doc.PrepareNew(report, kasa::KP, QString(), 0);
  doc.Combo1->setCurrentText(QString());
  doc.ButtonPobierz_Click();
  EXPECT_EQ(box.LastPrompt(), "Proszę wypełnić pola!");
  doc.Combo1->setCurrentText("Nowak");
  doc.ButtonPobierz_Click();
  EXPECT_EQ(box.LastPrompt(), "Proszę podać kontrahenta!");
  doc.KontrahentInfo().Nazwa = "Firma";
  doc.TabCur[0]->setText("0");
  doc.TabCur[1]->setText("100");
  doc.ButtonPobierz_Click();
  EXPECT_EQ(box.LastPrompt(), "Proszę wypełnić pola z kwotami!");
  doc.poleTxt[1]->setText("x");
  doc.TabCur[0]->setText("-5");
  doc.ButtonPobierz_Click();
  EXPECT_EQ(box.LastPrompt(), "Błędnie wypełnione pola z liczbami!");
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM kasa_item").toLongLong(), 0);
  // Amounts 10, 20 and a text that is no number.
  doc.TabCur[0]->setText("10");
  doc.TabCur[1]->setText("20");
  doc.TabCur[2]->setText("abc");
  EXPECT_EQ(doc.lblRazem->text(), "30,00");
  Leave(doc.TabCur[2]);
  EXPECT_EQ(doc.TabCur[2]->text(), "0");
  // A negative first amount is accepted.
  doc.poleTxt[1]->setText("1");
  doc.TabCur[0]->setText("-5");
  doc.ButtonPobierz_Click();
  EXPECT_EQ(doc.result(), QDialog::Accepted);
}

// The total follows the amounts as they are typed: a text that is no number
// counts 0 (leaving the box makes it 0), and an amount beyond what an entry
// holds, which the save refuses, marks the total instead of leaving it out
// of the others' sum.
TEST_F(KasaDoc, TheTotalMarksAnAmountTypedBeyondWhatAnEntryHolds) {
  Kasa_Doc doc(nullptr);
  doc.PrepareNew(report, kasa::KP, QString(), 0);
  doc.TabCur[0]->setText("10");
  for (const char* beyond : {"1e20", "-1e20", "1e308", "922337203685478"}) {
    SCOPED_TRACE(beyond);
    doc.TabCur[1]->setText(QString::fromLatin1(beyond));
    EXPECT_EQ(doc.lblRazem->text(), "poza zakresem");
  }
  doc.TabCur[1]->setText("20");
  EXPECT_EQ(doc.lblRazem->text(), "30,00");
  doc.TabCur[1]->setText("abc");
  EXPECT_EQ(doc.lblRazem->text(), "10,00");
}

TEST_F(KasaDoc, BalancesThroughTheSaveAndTheCommands) {
  const qint64 kp = Save(kasa::KP, "50");
  const qint64 kw = Save(kasa::KW, "30");
  const qint64 kp2 = Save(kasa::KP, "1");
  EXPECT_DOUBLE_EQ(Saldo(kp), 150);
  EXPECT_DOUBLE_EQ(Saldo(kw), 120);
  EXPECT_DOUBLE_EQ(R("stan_end").toDouble(), 121);
  {
    Kasa_Doc edit(nullptr);
    ASSERT_TRUE(edit.GetInfo(kw));
    edit.TabCur[0]->setText("40");
    edit.ButtonPobierz_Click();
  }
  EXPECT_DOUBLE_EQ(Saldo(kw), 110);
  EXPECT_DOUBLE_EQ(Saldo(kp2), 111);
  EXPECT_DOUBLE_EQ(R("stan_end").toDouble(), 111);
  ASSERT_TRUE(kasa::AnulujWpisKasowy(Db(), kw));
  EXPECT_DOUBLE_EQ(Saldo(kp2), 151);
  {
    // Editing a cancelled entry moves nothing.
    Kasa_Doc edit(nullptr);
    ASSERT_TRUE(edit.GetInfo(kw));
    edit.TabCur[0]->setText("90");
    edit.ButtonPobierz_Click();
  }
  EXPECT_DOUBLE_EQ(Saldo(kp2), 151);
  EXPECT_DOUBLE_EQ(R("stan_end").toDouble(), 151);
}

TEST_F(KasaDoc, FailedSaveChangesNothing) {
  Save(kasa::KP, "50");
  vb::MsgBoxCapture box;
  Kasa_Doc doc(nullptr);
  doc.PrepareNew(report, kasa::KP, QString(), 0);
  doc.KontrahentInfo().Nazwa = "Firma";
  doc.TabCur[0]->setText("10");
  doc.Combo1->setCurrentText(QString(51, QLatin1Char('x')));
  doc.ButtonPobierz_Click();
  EXPECT_NE(doc.result(), QDialog::Accepted);
  EXPECT_FALSE(box.Calls().isEmpty());
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM kasa_item").toLongLong(), 1);
  EXPECT_EQ(R("numer_kp").toLongLong(), 1);
  EXPECT_EQ(R("last_pozycja").toLongLong(), 1);
  EXPECT_DOUBLE_EQ(R("stan_end").toDouble(), 150);
  EXPECT_EQ(doc.TabCur[0]->text(), "10");
  // An edit failing at its last step (the closing balance).
  Db().Execute(
      "CREATE TRIGGER fail BEFORE UPDATE OF stan_end ON kasa_raport BEGIN SELECT RAISE(ABORT, 'x'); END");
  Kasa_Doc edit(nullptr);
  ASSERT_TRUE(edit.GetInfo(Db().Scalar("SELECT id FROM kasa_item").toLongLong()));
  edit.TabCur[0]->setText("70");
  edit.ButtonPobierz_Click();
  EXPECT_NE(edit.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(Db().Scalar("SELECT saldo FROM kasa_item").toDouble(), 150);
  EXPECT_DOUBLE_EQ(Db().Scalar("SELECT razem FROM kasa_item").toDouble(), 50);
}

// The editor offers the number and the position it read when it was
// prepared; another instance on the same file may store them before this
// save. The save then gives the next free ones and says which number the
// document got; a typed number that the report already holds is treated
// alike. Blank deposits carry no number to check.
TEST_F(KasaDoc, ANumberOrPositionTakenMeanwhileIsReplacedByTheNextFree) {
  const int year = platform::Today().year();
  const QString y = QString::number(year);
  ASSERT_GT(Save(kasa::KP, "10"), 0);
  vb::MsgBoxCapture box;
  Kasa_Doc doc(nullptr);
  doc.PrepareNew(report, kasa::KP, QStringLiteral("Tytuł"), 0);
  doc.KontrahentInfo().Nazwa = QStringLiteral("Firma");
  doc.TabCur[0]->setText("20");
  EXPECT_EQ(doc.poleTxt[0]->text(), "KP/2/" + y);
  EXPECT_EQ(doc.poleTxt[1]->text(), "2");
  {
    auto other = db::Database::Open(Db().Path());
    for (int kind : {kasa::KP, kasa::KW}) {
      const std::optional<kasa::NowyDokument> n = kasa::PrzygotujNowy(*other, report, kind);
      ASSERT_TRUE(n);
      kasa::DokumentKasowy d(recordmark::Mark(recordmark::New{}));
      d.id_raport = report;
      d.kind = kind;
      d.numer = kasa::NumerDokumentu(kasa::WzorNumeru(kind, year), n->nr);
      d.pozycja_nr = n->pozycja_nr;
      d.kontrahent.Nazwa = QStringLiteral("Inna");
      d.kasjer_nazwisko = QStringLiteral("Nowak");
      d.item_val[0] = 5;
      const kasa::ZapisWynik w = kasa::ZapiszDokument(*other, d, n->nr, kasa::WzorNumeru(kind, year));
      EXPECT_TRUE(w.numerZajety.isEmpty());
    }
  }
  doc.ButtonPobierz_Click();
  ASSERT_EQ(doc.result(), QDialog::Accepted);
  ASSERT_EQ(box.Calls().size(), 1);
  EXPECT_EQ(box.Calls()[0].buttons, vb::vbInformation);
  EXPECT_EQ(box.LastPrompt(),
            "Numer KP/2/" + y +
                " ma już inny dokument tego raportu kasowego. Dokument zapisano z numerem KP/3/" + y + ".");
  EXPECT_EQ(
      Db().Scalar("SELECT numer || ' ' || pozycja_nr FROM kasa_item WHERE id = ?", {doc.Id()}).toString(),
      "KP/3/" + y + " 4");
  EXPECT_EQ(R("numer_kp").toLongLong(), 3);
  EXPECT_EQ(R("last_pozycja").toLongLong(), 4);
  // 100 + 10 + 5 - 5 + 20.
  EXPECT_DOUBLE_EQ(Saldo(doc.Id()), 130);
  EXPECT_DOUBLE_EQ(R("stan_end").toDouble(), 130);

  // A typed number the report holds: the next after the counter.
  box.Clear();
  const qint64 typed = Save(kasa::KP, "1", "1");
  ASSERT_GT(typed, 0);
  EXPECT_EQ(Db().Scalar("SELECT numer FROM kasa_item WHERE id = ?", {typed}).toString(), "KP/4/" + y);
  EXPECT_EQ(box.LastPrompt(), kasa::NumerZmienionyTekst("KP/1/" + y, "KP/4/" + y));
  EXPECT_EQ(R("numer_kp").toLongLong(), 4);
  // Blank deposits all hold "0" and are saved without a word.
  box.Clear();
  ASSERT_GT(Save(kasa::Wplata, "1"), 0);
  ASSERT_GT(Save(kasa::Wplata, "1"), 0);
  EXPECT_TRUE(box.Calls().isEmpty());
  EXPECT_EQ(Db().Scalar("SELECT COUNT(DISTINCT pozycja_nr) || '/' || COUNT(*) FROM kasa_item").toString(),
            "7/7");
}

TEST_F(KasaDoc, DeleteKeepsPositionsUnique) {
  QList<qint64> ids;
  for (int i = 0; i < 10; ++i) ids << Save(kasa::KP, "1");
  kasa::UsunWpisyKasowe(Db(), {ids[4]});
  Kasa_Doc doc(nullptr);
  doc.PrepareNew(report, kasa::KP, QString(), 0);
  EXPECT_EQ(doc.poleTxt[1]->text(), "11");
}

// Every amount box of a new cash receipt given the table of typed numbers
// (support/numberboxes.h): an amount no balance holds is refused with the
// window's "Proszę wypełnić pola z kwotami!", nothing stored; 12,50 is
// the entry's. The first amount is 10 while another box is tried. The
// receipt's number is a counter: one no report counts is refused naming
// the box, 12 is the receipt's number and the report's counter. The
// position boxes, which a new document hides, are the stored one's.
TEST_F(KasaDoc, EveryAmountBoxRefusesWhatNoAmountHolds) {
  // In a firm of two decimals and in one of three: 0,005 is an entry of
  // 0,01 or of 0,005, as the firm keeps amounts.
  numberboxes::InBothAmountFormats([this] { RunAmountTable(); });
}

// An entry finer than the firm's amounts is stored as the firm keeps it,
// so that the document's total and the report's balance agree with what
// the window shows: 0,001 in a firm of two decimals is no amount ("Proszę
// wypełnić pola z kwotami!"), 100,006 is 100,01 and the balance 200,01.
TEST_F(KasaDoc, AnAmountIsStoredAsTheFirmKeepsAmounts) {
  const QString kept = AmountFormat;
  AmountFormat = QStringLiteral("0.00");
  vb::MsgBoxCapture boxes;
  EXPECT_EQ(Save(kasa::KP, "0,001"), -1);
  EXPECT_EQ(boxes.LastPrompt(), QString::fromUtf8("Proszę wypełnić pola z kwotami!"));
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM kasa_item").toLongLong(), 0);
  const qint64 id = Save(kasa::KP, "100,006");
  ASSERT_GT(id, 0);
  EXPECT_EQ(
      Db().Scalar("SELECT quote(item_0_val) || '/' || quote(razem) || '/' || quote(saldo) FROM kasa_item "
                  "WHERE id = ?",
                  {id})
          .toString(),
      "100.01/100.01/200.01");
  AmountFormat = kept;
}

void KasaDoc::RunAmountTable() {
  // Each run on a report as new.
  Db().Execute("DELETE FROM kasa_item");
  Db().Execute("UPDATE kasa_raport SET numer_kp = 0, numer_kw = 0, last_pozycja = 0");
  numberboxes::Window window;
  window.open = [this] {
    auto doc = std::make_unique<Kasa_Doc>(nullptr);
    doc->PrepareNew(report, kasa::KP, QStringLiteral("Tytuł"), 10);
    doc->KontrahentInfo().Nazwa = QStringLiteral("Firma");
    doc->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(doc));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<Kasa_Doc&>(w).ButtonPobierz); };
  window.snapshot = [this](QWidget&) { return Db().Scalar("SELECT COUNT(*) FROM kasa_item").toString(); };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [this](QWidget& w, NumberBox& box) -> std::optional<double> {
    const auto& doc = static_cast<Kasa_Doc&>(w);
    for (int i = 0; i < 5; ++i)
      if (&box == doc.TabCur[size_t(i)])
        return Db()
            .Scalar(QStringLiteral("SELECT item_%1_val FROM kasa_item WHERE id = ?").arg(i), {doc.Id()})
            .toDouble();
    if (&box == doc.poleTxt[0]) {
      // The number as the document and the report's counter hold it.
      const QString year = QString::number(platform::Today().year());
      EXPECT_EQ(Db().Scalar("SELECT numer FROM kasa_item WHERE id = ?", {doc.Id()}).toString(),
                "KP/12/" + year);
      return R("numer_kp").toDouble();
    }
    return std::nullopt;
  };
  window.elsewhere = [](QWidget& w, NumberBox& box) {
    const auto& doc = static_cast<Kasa_Doc&>(w);
    return &box == doc.poleTxt[1] || &box == doc.poleTxt[2];
  };
  EXPECT_EQ(numberboxes::RunTable(window), 6);
}

// A stored document's position and report number given the table of typed
// numbers: a position no report counts is refused with the window's
// "Błędnie wypełnione pola z liczbami!", the focus in the box, nothing
// stored; 12 is the entry's. Its number is plain text there, no number box.
TEST_F(KasaDoc, AStoredDocumentsPositionsRefuseWhatNoReportCounts) {
  const qint64 id = Save(kasa::KP, "10");
  ASSERT_GT(id, 0);
  numberboxes::Window window;
  window.open = [this, id] {
    auto doc = std::make_unique<Kasa_Doc>(nullptr);
    EXPECT_TRUE(doc->GetInfo(id));
    doc->show();
    doc->activateWindow();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(doc));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<Kasa_Doc&>(w).ButtonPobierz); };
  window.snapshot = [this, id](QWidget&) {
    return Db()
        .Scalar("SELECT pozycja_nr || '/' || pozycja_raport || '/' || numer FROM kasa_item WHERE id = ?",
                {id})
        .toString();
  };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [this, id](QWidget& w, NumberBox& box) -> std::optional<double> {
    const auto& doc = static_cast<Kasa_Doc&>(w);
    for (int i : {1, 2})
      if (&box == doc.poleTxt[size_t(i)])
        return Db()
            .Scalar(QStringLiteral("SELECT %1 FROM kasa_item WHERE id = ?")
                        .arg(i == 1 ? QStringLiteral("pozycja_nr") : QStringLiteral("pozycja_raport")),
                    {id})
            .toDouble();
    return std::nullopt;
  };
  window.elsewhere = [](QWidget& w, NumberBox& box) {
    const auto& doc = static_cast<Kasa_Doc&>(w);
    for (const NumberBox* amount : doc.TabCur)
      if (&box == amount) return true;
    return &box == doc.poleTxt[0];
  };
  EXPECT_EQ(numberboxes::RunTable(window), 2);

  // The stored number is text the save keeps, whatever it says.
  Kasa_Doc doc(nullptr);
  ASSERT_TRUE(doc.GetInfo(id));
  doc.show();
  doc.activateWindow();
  QApplication::processEvents();
  userinput::Click(doc.poleTxt[0]);
  userinput::Retype(QStringLiteral("1e308"));
  vb::MsgBoxCapture boxes;
  userinput::Click(doc.ButtonPobierz);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Db().Scalar("SELECT numer FROM kasa_item WHERE id = ?", {id}).toString(), "1e308");
}

// A new receipt's number box: the bare number while typed, the pattern once
// left; a number no counter holds stays as typed when left and is refused
// at "Zapisz" naming the box, the focus back in it with the text kept.
TEST_F(KasaDoc, TheNumberBoxRefusesANumberNoCounterHolds) {
  const QString year = QString::number(platform::Today().year());
  Kasa_Doc doc(nullptr);
  doc.PrepareNew(report, kasa::KP, QStringLiteral("Tytuł"), 10);
  doc.KontrahentInfo().Nazwa = QStringLiteral("Firma");
  doc.show();
  doc.activateWindow();
  QApplication::processEvents();
  EXPECT_EQ(doc.poleTxt[0]->text(), "KP/1/" + year);
  userinput::Click(doc.poleTxt[0]);
  EXPECT_EQ(doc.poleTxt[0]->text(), "1");
  userinput::Retype(QStringLiteral("12,5"));
  userinput::Click(doc.poleTxt[3]);
  EXPECT_EQ(doc.poleTxt[0]->text(), "12,5");
  vb::MsgBoxCapture boxes;
  userinput::Click(doc.ButtonPobierz);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(
      QStringLiteral("Pole „Numer dokumentu” nie jest liczbą całkowitą od 1 do")))
      << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(doc.poleTxt[0]->hasFocus());
  EXPECT_EQ(doc.poleTxt[0]->text(), "12,5");
  EXPECT_EQ(Db().Scalar("SELECT COUNT(*) FROM kasa_item").toLongLong(), 0);
  userinput::Retype(QStringLiteral("7"));
  userinput::Click(doc.poleTxt[3]);
  EXPECT_EQ(doc.poleTxt[0]->text(), "KP/7/" + year);
  userinput::Click(doc.ButtonPobierz);
  EXPECT_EQ(boxes.Calls().size(), 1) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(doc.result(), QDialog::Accepted);
  EXPECT_EQ(R("numer_kp").toLongLong(), 7);
}

// The opening balance of a new cash report given the table of typed
// numbers (support/numberboxes.h): "Proszę wypełnić pola!" for a balance no
// report holds, nothing stored; 12,50 is the report's.
TEST_F(KasaDoc, TheOpeningBalanceRefusesWhatNoBalanceHolds) {
  numberboxes::Window window;
  window.open = [this] {
    auto raport = std::make_unique<Kasa_raport>();
    raport->PrepareNew(desk);
    raport->poleTxt[0]->setText(QStringLiteral("R2"));
    raport->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(raport));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<Kasa_raport&>(w).ButtonPobierz); };
  window.snapshot = [this](QWidget&) { return Db().Scalar("SELECT COUNT(*) FROM kasa_raport").toString(); };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [this](QWidget& w, NumberBox& box) -> std::optional<double> {
    const auto& raport = static_cast<Kasa_raport&>(w);
    const qint64 id = raport.Id();
    if (id <= 0) return std::nullopt;
    if (&box == raport.poleTxt[1]) {
      // The report's number, and the desk's last number with it.
      EXPECT_EQ(Db().Scalar("SELECT last_numer FROM kasa WHERE id = ?", {desk}).toLongLong(), 12);
      return Db().Scalar("SELECT numer FROM kasa_raport WHERE id = ?", {id}).toDouble();
    }
    return Db().Scalar("SELECT stan_start FROM kasa_raport WHERE id = ?", {id}).toDouble();
  };
  EXPECT_EQ(numberboxes::RunTable(window), 2);
}

}  // namespace
