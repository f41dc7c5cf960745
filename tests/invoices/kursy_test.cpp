/*
 * Checks how a stored table of currency rates is loaded, and how the window that shows it
 * downloads a new one. The loaded table is state of the whole process, read back through free
 * functions, so the tests reset it and its file around themselves. A download passes from the HTTP
 * reply through a check of the text to the rate file, the date of the last update, the list in
 * memory and the grid, and a refused reply must leave them as they were. The window tests run
 * against a loopback server whose address is written to the settings before the window is built.
 * Message boxes are captured, with answers queued beforehand where the window asks a question.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <optional>
#include <utility>

#include "controls/bluecommand.h"
#include "database/newcompany.h"
#include "internet/sendtonet.h"
#include "invoices/faktury_newfromid.h"
#include "invoices/kursy.h"
#include "invoices/kursy_data.h"
#include "kursy_fixture.h"
#include "mainwindow/pagehooks.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/waluta.h"
#include "support/loopbackserver.h"
#include "support/testsupport.h"

namespace {

// Shown when there is no rate file to load; kUnreadable below is for a file that exists but does
// not parse. The tests compare whole prompts, so the line ends inside these texts count too.
const QString kMissing = QStringLiteral(
    "Brak informacji o walutach na komputerze. Zaleca się pobranie ich z Internetu poprzez menu:\r\nEdycja > "
    "Kursy "
    "walut");
const QString kUnreadable = QStringLiteral(
    "Zaleca się pobranie informacji o kursach walut z Internetu poprzez menu:\r\nEdycja > Kursy walut");
const QString kAsk = QStringLiteral(
    "Brak informacji o walutach na komputerze. Zaleca się pobranie ich z Internetu. Czy chcesz to zrobić "
    "teraz?");
// Used alone for a plain failure, and as the start of a longer prompt when a reason follows after
// a blank line.
const QString kFailed =
    QStringLiteral("Nie udało się pobrać kursów walut. Dotychczasowe kursy pozostają bez zmian.");
const QString kDone = QStringLiteral("Pobieranie zakończone pomyślnie.");

// Resets on both sides: before, so that rates left by an earlier test cannot satisfy a check, and
// after, so that this test's rates and settings do not reach the next one.
class KursyFileTest : public ::testing::Test {
 protected:
  void SetUp() override { kursyfixture::Reset(); }
  void TearDown() override { kursyfixture::Reset(); }
};

TEST_F(KursyFileTest, LoadsCurrenciesAtMultiplierOneAndTheTitle) {
  kursyfixture::WriteFile(kursyfixture::Bytes());
  vb::MsgBoxCapture boxes;
  LoadKursy();
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(GetKursyList(), kursyfixture::kLista);
  EXPECT_EQ(GetKursyTytul(), kursyfixture::kTytul);
}

TEST_F(KursyFileTest, UnreadableFilesWarnAndKeepThePreviousTable) {
  // A good table is loaded first, because only then can "kept the previous table" be told apart
  // from "has no table".
  kursyfixture::WriteFile(kursyfixture::Bytes());
  LoadKursy();
  // The first line is the table's number. The second starts with a date of ten characters, with
  // the first currency's name joined to it, and then come a multiplier, a symbol and a rate, one
  // per line. The cases break this in turn: nothing at all, blank lines only, a date with no
  // currency after it, ten characters that are no date, a date cut short, and a record without its
  // rate.
  const QByteArray unreadable[] = {
      QByteArray(),
      QByteArray("\r\n\r\n"),
      QByteArray("052/A/2024\r\n2024-03-15"),
      QByteArray("052/A/2024\r\nbrak datydolar\r\n1\r\nUSD\r\n3,9"),
      QByteArray("052/A/2024\r\n2024-03"),
      QByteArray("052/A/2024\r\n2024-03-15dolar\r\n1\r\nUSD"),  // the rate line is missing
  };
  for (const QByteArray& bytes : unreadable) {
    kursyfixture::WriteFile(bytes);
    vb::MsgBoxCapture boxes;
    LoadKursy();
    ASSERT_EQ(boxes.Calls().size(), 1) << bytes.toStdString();
    EXPECT_EQ(boxes.Calls()[0].prompt, kUnreadable);
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_EQ(GetKursyList(), kursyfixture::kLista);
    EXPECT_EQ(GetKursyTytul(), kursyfixture::kTytul);
  }
  // Line ends after the last rate are no further lines: the table reads as
  // without them.
  for (const QString& tail : {QStringLiteral("\r\n"), QStringLiteral("\r\n\r\n")}) {
    // Forgets the table loaded before, so the matches below can only come from reading this file.
    ResetKursy();
    kursyfixture::WriteFile(kursyfixture::Bytes(tail));
    vb::MsgBoxCapture boxes;
    LoadKursy();
    EXPECT_TRUE(boxes.Calls().isEmpty());
    EXPECT_EQ(GetKursyList(), kursyfixture::kLista);
    EXPECT_EQ(GetKursyTytul(), kursyfixture::kTytul);
    // A downloaded text has to pass this check too, so it must allow the same trailing line ends
    // as the file reader.
    EXPECT_TRUE(kursy::IsKursyReply(kursyfixture::Text(tail)));
  }
}

TEST_F(KursyFileTest, MissingFileWarnsAndOnlyMultipliersOfOneCount) {
  vb::MsgBoxCapture boxes;
  LoadKursy();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt, kMissing);
  EXPECT_TRUE(GetKursyList().isEmpty());
  EXPECT_EQ(GetKursyTytul(), QString());

  // No multiplier of 1: an empty list, which is still a good read.
  kursyfixture::WriteFile("7\r\n15.03.2024forint\r\n100\r\nHUF\r\n1,0876");
  boxes.Clear();
  LoadKursy();
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_TRUE(GetKursyList().isEmpty());
  EXPECT_EQ(GetKursyTytul(), QStringLiteral("Tabela kursów nr 7 z dnia 15.03.2024"));
  // The rule for a download is stricter than for a stored file: the same text loads without a
  // warning but is refused as a reply, as it gives no currency with a multiplier of 1.
  EXPECT_FALSE(kursy::IsKursyReply(QStringLiteral("7\r\n15.03.2024forint\r\n100\r\nHUF\r\n1,0876")));
}

TEST_F(KursyFileTest, RatesAddressIsASettingWithAnHttpsDefault) {
  EXPECT_EQ(kursy::KursyUrl(), QStringLiteral("https://kursy.example/dev/kursy.php"));
  // The setting holds only the base address, with its closing slash; the path dev/kursy.php is
  // appended to it.
  WriteIni(QStringLiteral("internet"), QStringLiteral("kursy"), QStringLiteral("http://127.0.0.1:8080/"),
           QStringLiteral("Kolvane.ini"));
  EXPECT_EQ(kursy::KursyUrl(), QStringLiteral("http://127.0.0.1:8080/dev/kursy.php"));
}

TEST_F(KursyFileTest, InstallSetsTheMainWindowHooks) {
  // The hooks are global, so they are copied here and put back at the end, or later tests would
  // run with the ones installed here.
  const PanelPageHooks saved = PageHooks;
  InstallKursy();
  ASSERT_TRUE(PageHooks.LoadKursy && PageHooks.KursyCount && PageHooks.ShowKursy);
  EXPECT_EQ(PageHooks.KursyCount(), 0);
  kursyfixture::WriteFile(kursyfixture::Bytes());
  PageHooks.LoadKursy();
  // The count comes from the list in memory, not from the file: it changes from 0 to 2 only after
  // the load, for USD and EUR.
  EXPECT_EQ(PageHooks.KursyCount(), 2);
  PageHooks = saved;
}

// The window against the loopback server, on a new firm's company file.
class KursyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kursyfixture::Reset();
    // The window keeps its checkbox in the company file, so a database has to be open before a
    // window is built.
    CurrentDatabase = newcompany::Create(QStringLiteral("Firma"));
    // The server has to be running before its base address is written to the settings below.
    ASSERT_TRUE(server.Start());
    WriteIni(QStringLiteral("internet"), QStringLiteral("kursy"), server.BaseUrl(),
             QStringLiteral("Kolvane.ini"));
  }
  void TearDown() override {
    // Done while the database is still open; CurrentDatabase is released only afterwards.
    CloseRecordset();
    CurrentDatabase.reset();
    kursyfixture::Reset();
  }
  // The stored value itself, not the Yes/No the layer reads it as.
  static int StoredKursyAuto() {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT CAST(kursy_auto AS INTEGER) FROM opcje_dane_firmy"))
        .toInt();
  }
  static QString LastDate() {
    return ReadIni(QStringLiteral("waluty"), QStringLiteral("last"), QStringLiteral("update.ini"));
  }
  static QStringList Rows(const Kursy& window) {
    QStringList rows;
    // Row 0 of the grid holds the column headings, so the currencies start at row 1. A grid of
    // three rows gives two strings, and an empty table still has a row count of 1.
    for (int row = 1; row < window.Lista->rowCount(); ++row)
      rows.append(window.Lista->item(row, 0)->text() + QLatin1Char(';') + window.Lista->item(row, 1)->text());
    return rows;
  }
  // Stored rates from an earlier download.
  void StoreEarlierTable() {
    kursyfixture::WriteFile(kursyfixture::Bytes());
    // A fixed day in the past: a download that succeeds replaces it with today's date, so finding
    // it unchanged shows that nothing was stored.
    WriteIni(QStringLiteral("waluty"), QStringLiteral("last"), QStringLiteral("2024-03-13"),
             QStringLiteral("update.ini"));
    LoadKursy();
  }

  LoopbackServer server;
};

TEST_F(KursyWindowTest, OpensWithTheHeaderTheTableAndTheOption) {
  StoreEarlierTable();
  // Set before the window is built, since the constructor already brings the checkbox to the
  // stored value.
  CurrentDatabase->Execute(QStringLiteral("UPDATE opcje_dane_firmy SET kursy_auto = 0"));
  vb::MsgBoxCapture boxes;
  Kursy window;
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Kursy walut"));
  EXPECT_EQ(window.lbl->text(), kursyfixture::kTytul);
  EXPECT_TRUE(window.lbl->font().bold());
  EXPECT_EQ(window.Lista->columnWidth(0), 200);
  EXPECT_EQ(window.Lista->columnWidth(1), 67);
  for (int column = 0; column < 2; ++column) {
    const QTableWidgetItem* header = window.Lista->item(0, column);
    EXPECT_EQ(header->text(), column == 0 ? QStringLiteral("Waluta") : QStringLiteral("Wartość"));
    EXPECT_TRUE(header->font().bold());
    EXPECT_EQ(header->background().color(), QColor(193, 209, 249));
  }
  EXPECT_EQ(Rows(window), QStringList({QStringLiteral("USD (dolar amerykański);3,9432"),
                                       QStringLiteral("EUR (euro);4,0123")}));
  EXPECT_FALSE(window.Check1->isChecked());
  EXPECT_EQ(window.Check1->text(), QStringLiteral("Sprawdzaj przy każdym włączeniu programu"));
  // Closing writes the box: ticked -1, cleared 0.
  window.Check1->setChecked(true);
  window.ButtonClose_Click();
  EXPECT_EQ(StoredKursyAuto(), -1);
  Kursy again;
  EXPECT_TRUE(again.Check1->isChecked());
  again.Check1->setChecked(false);
  // The second way of closing: reject has to store the checkbox just as the close button does.
  again.reject();
  EXPECT_EQ(StoredKursyAuto(), 0);
}

TEST_F(KursyWindowTest, WithNoCurrencyItAsksBeforeShowingAndNoLeavesItEmpty) {
  vb::MsgBoxCapture boxes;
  // The answer is queued before the window exists because the question is asked inside the
  // constructor.
  boxes.Answer(vb::vbNo);
  Kursy window;
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt, kAsk);
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbYesNo | vb::vbQuestion);
  EXPECT_FALSE(window.isVisible());
  // Only the heading row is left.
  EXPECT_EQ(window.Lista->rowCount(), 1);
  EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(KursyWindowTest, YesOnOpeningDownloadsAndStoresTheReplyBytes) {
  // The server sends this text as it stands, so it carries its own status line and headers, and
  // the blank line that ends them.
  server.SetReply("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + kursyfixture::Bytes());
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbYes);
  // The constructor does not return until the question, the download, the storing and the filling
  // of the grid are done, so the results can be checked at once.
  Kursy window;
  ASSERT_EQ(server.Requests().size(), 1);
  EXPECT_TRUE(server.Requests()[0].startsWith("GET /dev/kursy.php HTTP/1.0\r\n"));
  // Call 0 is the question and call 1 the message that the download succeeded.
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.Calls()[1].prompt, kDone);
  EXPECT_EQ(boxes.Calls()[1].buttons, vb::vbInformation);
  // Compared as bytes, so a reply that was re-encoded or trimmed on its way to the file would fail
  // here.
  EXPECT_EQ(kursyfixture::ReadFile(), kursyfixture::Bytes());
  EXPECT_EQ(LastDate(), platform::Today().toString(QStringLiteral("yyyy-MM-dd")));
  EXPECT_EQ(GetKursyList(), kursyfixture::kLista);
  EXPECT_EQ(window.lbl->text(), kursyfixture::kTytul);
  EXPECT_EQ(Rows(window).size(), 2);
  EXPECT_TRUE(window.ButtonPobierz->Enabled());
}

// The service ends its last line with CR LF: "Pobierz na nowo" stores the
// reply as it came and shows the table.
TEST_F(KursyWindowTest, ReplyWhoseLastLineEndsWithALineEndIsStored) {
  StoreEarlierTable();
  const QByteArray reply = kursyfixture::Bytes(QStringLiteral("\r\n"));
  server.SetReply("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + reply);
  vb::MsgBoxCapture boxes;
  Kursy window;
  window.show();
  // Done after the window has been filled, so that the list checked below can only come from the
  // download.
  ResetKursy();
  testsupport::ClickAt(window.ButtonPobierz);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt, kDone);
  EXPECT_EQ(kursyfixture::ReadFile(), reply);
  EXPECT_EQ(LastDate(), platform::Today().toString(QStringLiteral("yyyy-MM-dd")));
  EXPECT_EQ(GetKursyList(), kursyfixture::kLista);
  EXPECT_EQ(Rows(window), QStringList({QStringLiteral("USD (dolar amerykański);3,9432"),
                                       QStringLiteral("EUR (euro);4,0123")}));
}

TEST_F(KursyWindowTest, FailedDownloadsKeepFileDateAndGrid) {
  StoreEarlierTable();
  kursyfixture::WriteFile(kursyfixture::Bytes(QStringLiteral("\r\n\r\n")));  // bytes the reply would not have
  const QByteArray before = kursyfixture::ReadFile();
  vb::MsgBoxCapture boxes;
  Kursy window;
  const QStringList rows = Rows(window);
  ASSERT_EQ(rows.size(), 2);
  // Each case fails at a different point: a good status with an empty body, a connection closed
  // without a reply, an error status with a page as its body, and a good status whose text is no
  // complete table. The last one can be refused only by checking the table itself.
  const LoopbackServer::Behaviour failures[] = {
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\n", 0},  // ""
      {LoopbackServer::Mode::CloseEmpty, {}, 0},                    // "0"
      {LoopbackServer::Mode::Reply, "HTTP/1.0 500 Error\r\n\r\n<html><body>Błąd serwera</body></html>", 0},
      // A table cut short: the last record has no rate line.
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\n052/A/2024\r\n2024-03-15dolar\r\n1\r\nUSD", 0},
  };
  // One window serves all the cases, so each failure must also leave it ready for the next
  // attempt, with its button enabled.
  for (const LoopbackServer::Behaviour& failure : failures) {
    server.SetBehaviour(failure);
    boxes.Clear();
    window.ButtonPobierz_Click();
    ASSERT_EQ(boxes.Calls().size(), 1) << failure.reply.toStdString();
    EXPECT_EQ(boxes.Calls()[0].prompt, kFailed);
    EXPECT_EQ(kursyfixture::ReadFile(), before);
    EXPECT_EQ(LastDate(), QStringLiteral("2024-03-13"));
    EXPECT_EQ(GetKursyList(), kursyfixture::kLista);
    EXPECT_EQ(Rows(window), rows);
    EXPECT_TRUE(window.ButtonPobierz->Enabled());
  }
  // The service gone: the same.
  server.close();
  boxes.Clear();
  window.ButtonPobierz_Click();
  EXPECT_EQ(boxes.LastPrompt(), kFailed);
  EXPECT_EQ(kursyfixture::ReadFile(), before);
}

// A reply whose rate for a currency it gives is no rate a document holds
// (a number from 0,0001, as a typed rate) is no rate table: the table, its
// file and its date are kept, and the message names the currency and its
// rate. An invoice copied afterwards takes the
// rate of the table kept; a table loaded from an older file with such a
// rate gives the copy złoty, never a rate of 0.
TEST_F(KursyWindowTest, ARateThatIsNoNumberAboveZeroKeepsTheTableAndTheCopyInZloty) {
  StoreEarlierTable();
  const QByteArray before = kursyfixture::ReadFile();
  vb::MsgBoxCapture boxes;
  Kursy window;
  window.show();
  // The digits of the upper bound are grouped with no-break spaces. Plain spaces would look the
  // same here but would not match the prompt.
  const QString above = QStringLiteral("nie jest liczbą od 0,0001 do 922") + QChar(0xA0) + "337" +
                        QChar(0xA0) + "203" + QChar(0xA0) + "685" + QChar(0xA0) + "477";
  // 400 nines are more than a double can hold, so this counts as no number at all, while 1e308
  // still fits a double and is refused for being above the upper bound.
  const QString digits = QString(400, QLatin1Char('9')) + QStringLiteral(",5");
  // Each case gives the rate as sent, the rate as the message quotes it and the reason. A long
  // rate is cut to its first 40 characters followed by three dots. 0, 0,00000001 and -4,2631 all
  // lie below the lower bound of 0,0001.
  const struct {
    QString rate, shown, fault;
  } cases[] = {
      {"abc", "abc", "nie jest liczbą"},   {"0", "0", above},
      {"0,00000001", "0,00000001", above}, {"-4,2631", "-4,2631", above},
      {"1e308", "1e308", above},           {digits, QString(40, QLatin1Char('9')) + "...", "nie jest liczbą"},
  };
  // The first currency, USD, has a good rate and only the second one carries the rate under test,
  // so a check that stopped after the first record would let the table through.
  auto table = [](const QString& rate) {
    return QStringLiteral("217\r\n2026-12-18dolar\r\n1\r\nUSD\r\n3,9\r\neuro\r\n1\r\nEUR\r\n") + rate +
           QStringLiteral("\r\n");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate.left(20).toStdString());
    // The text is sent as Windows-1250 bytes, the same encoding used below for the tables written
    // to the file.
    server.SetReply("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" +
                    platform::EncodeCp1250(table(c.rate)));
    boxes.Clear();
    testsupport::ClickAt(window.ButtonPobierz);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt, kFailed +
                                           QStringLiteral("\r\n\r\nPrzyczyna: kurs waluty EUR (euro) (\"") +
                                           c.shown + "\") " + c.fault + ".");
    EXPECT_EQ(kursyfixture::ReadFile(), before);
    EXPECT_EQ(LastDate(), QStringLiteral("2024-03-13"));
    EXPECT_EQ(GetKursyList(), kursyfixture::kLista);
    EXPECT_EQ(window.lbl->text(), kursyfixture::kTytul);
  }

  // An EUR invoice at 4,5 copied now takes the kept table's rate.
  CurrentDatabase->Execute(QStringLiteral(
      "INSERT INTO faktury (numer, rodzaj, nazwisko, waluta, waluta_symbol, waluta_kurs) VALUES "
      "('E/1', 0, 'Alfa', 'EUR (euro)', 'EUR', 4.5)"));
  const qint64 invoice = CurrentDatabase->LastInsertId();
  // Reads the list and the title anew at each call, so the same invoice can be copied again after
  // every LoadKursy. If no currency comes back, the expectation fails and a default value is
  // returned instead of reading an empty optional.
  auto copy = [&] {
    const std::optional<FakturaNewPrefill> p =
        PrefillZFaktury(*CurrentDatabase, invoice, GetKursyList(), GetKursyTytul(), AmountFormat);
    EXPECT_TRUE(p && p->Waluta);
    return p && p->Waluta ? *p->Waluta : WalutaDokumentu{};
  };
  EXPECT_EQ(copy().kurs, 4.0123);
  EXPECT_EQ(copy().symbol, QStringLiteral("EUR"));

  // The same tables stored by an older program: the copy stays in EUR at
  // the invoice's own rate, and the user is told.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate.left(20).toStdString());
    kursyfixture::WriteFile(platform::EncodeCp1250(table(c.rate)));
    LoadKursy();
    // The kept table has two currencies as well, so this size alone does not prove the load. The
    // 4.5 below does: had the earlier table stayed, the copy would get 4.0123.
    ASSERT_EQ(GetKursyList().size(), 2);
    const WalutaDokumentu waluta = copy();
    EXPECT_EQ(waluta.kurs, 4.5);
    EXPECT_EQ(waluta.symbol, QStringLiteral("EUR"));
  }
  // A rate with a dot is read as the currency dialog reads it, by both.
  kursyfixture::WriteFile(platform::EncodeCp1250(table(QStringLiteral("4.2631"))));
  LoadKursy();
  EXPECT_EQ(copy().kurs, 4.2631);
  // Entry 1 is EUR, the second currency of the table. The copy, this function and the check of a
  // reply must agree on what counts as a rate; otherwise a table could be stored whose rate the
  // copy then refuses.
  EXPECT_EQ(kursy::KursZListy(GetKursyList().value(1)), 4.2631);
  server.SetReply("HTTP/1.0 200 OK\r\n\r\n" + platform::EncodeCp1250(table(QStringLiteral("4.2631"))));
  boxes.Clear();
  testsupport::ClickAt(window.ButtonPobierz);
  EXPECT_EQ(boxes.LastPrompt(), kDone);
}

// Replies above the bounds say so: above the client's 16 MB the connection
// is dropped, above the table's million characters the reply is no table.
TEST_F(KursyWindowTest, ARefusedOversizeReplyNamesTheBound) {
  StoreEarlierTable();
  const QByteArray before = kursyfixture::ReadFile();
  vb::MsgBoxCapture boxes;
  Kursy window;
  // 17 << 20 is 17825792 bytes, above the 16777216 of 16 MB, so the client stops it. The second
  // body is a good table plus kMaxKursyChars spaces: far below 16 MB, but over the character bound
  // by the length of the table itself.
  const std::pair<QByteArray, QString> cases[] = {
      {QByteArray(17 << 20, '1'), QStringLiteral("Odpowiedź serwera jest zbyt duża (ponad 16 MB).")},
      {kursyfixture::Bytes() + QByteArray(kursy::kMaxKursyChars, ' '),
       QStringLiteral("Przyczyna: odpowiedź serwera jest zbyt duża (ponad 1048576 znaków).")},
  };
  for (const auto& [body, reason] : cases) {
    server.SetReply("HTTP/1.0 200 OK\r\n\r\n" + body);
    boxes.Clear();
    window.ButtonPobierz_Click();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt, kFailed + QStringLiteral("\r\n\r\n") + reason);
    EXPECT_EQ(kursyfixture::ReadFile(), before);
    EXPECT_EQ(GetKursyList(), kursyfixture::kLista);
  }
}

TEST_F(KursyWindowTest, ButtonIsDisabledAndTheStatusShowsWhileTheRequestRuns) {
  StoreEarlierTable();
  server.SetBehaviour({LoopbackServer::Mode::Slow, "HTTP/1.0 200 OK\r\n\r\n" + kursyfixture::Bytes(), 100});
  vb::MsgBoxCapture boxes;
  Kursy window;
  // Both start with values that fail the checks below, so the test also fails if the timer never
  // fires during the request.
  bool enabledDuring = true;
  QString statusDuring;
  // ButtonPobierz_Click returns only once the request is over, so the state in between has to be
  // read from a timer that fires while it waits.
  QTimer::singleShot(30, &window, [&] {
    enabledDuring = window.ButtonPobierz->Enabled();
    statusDuring = window.cStatus->text();
  });
  window.ButtonPobierz_Click();
  EXPECT_FALSE(enabledDuring);
  EXPECT_EQ(statusDuring, QStringLiteral("Przesyłanie danych..."));
  EXPECT_EQ(window.cStatus->text(), QString());
  EXPECT_TRUE(window.ButtonPobierz->Enabled());
  EXPECT_EQ(boxes.LastPrompt(), kDone);
  EXPECT_EQ(LastDate(), platform::Today().toString(QStringLiteral("yyyy-MM-dd")));
}

TEST_F(KursyWindowTest, ClosingDuringTheDownloadEndsItAndStoresNothing) {
  StoreEarlierTable();
  server.SetBehaviour({LoopbackServer::Mode::Stall, {}, 0});
  vb::MsgBoxCapture boxes;
  Kursy window;
  // Ten minutes, so that the time-out cannot be what ends the stalled request; only the close can.
  window.SendToNet1->SetTimeoutMs(600000);
  QTimer::singleShot(30, &window, [&] { window.ButtonClose_Click(); });
  window.ButtonPobierz_Click();
  // Closing is the user's own choice, so no failure message may follow it.
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_FALSE(window.SendToNet1->IsOpen());
  EXPECT_EQ(LastDate(), QStringLiteral("2024-03-13"));
}

TEST(KursyHttps, UntrustedCertificateStoresNothingAndTrustedOneStores) {
  kursyfixture::Reset();
  QSslCertificate certificate;
  QSslKey key;
  // The certificate is issued for the loopback address, because the client connects by IP. Where
  // it cannot be made, the test is skipped rather than failed.
  if (!MakeTestCertificate(QStringLiteral("IP:127.0.0.1"), &certificate, &key)) GTEST_SKIP() << "no openssl";
  LoopbackServer server;
  server.SetTls(certificate, key);
  ASSERT_TRUE(server.Start());
  server.SetReply("HTTP/1.0 200 OK\r\n\r\n" + kursyfixture::Bytes());
  WriteIni(QStringLiteral("internet"), QStringLiteral("kursy"), server.BaseUrl(),
           QStringLiteral("Kolvane.ini"));
  vb::MsgBoxCapture boxes;
  // No table is stored here, so the constructor asks whether to download one. The answer No leaves
  // the first request to the click below.
  boxes.Answer(vb::vbNo);
  Kursy window;
  boxes.Clear();
  window.ButtonPobierz_Click();
  EXPECT_EQ(boxes.LastPrompt(), kFailed);
  // The text ReadFile gives when there is no file: the failed attempt did not even create an empty
  // one.
  EXPECT_EQ(kursyfixture::ReadFile(), QByteArray("(missing)"));
  // The same window and server are used again, so the added certificate is the only difference
  // between the refused download and the stored one.
  window.SendToNet1->AddCaCertificates({certificate});
  window.ButtonPobierz_Click();
  EXPECT_EQ(boxes.LastPrompt(), kDone);
  EXPECT_EQ(kursyfixture::ReadFile(), kursyfixture::Bytes());
  kursyfixture::Reset();
}

}  // namespace

namespace {

// The window with a table, saved for a person to look at.
TEST_F(KursyWindowTest, Screenshot) {
  StoreEarlierTable();
  vb::MsgBoxCapture boxes;
  Kursy window;
  window.show();
  // Lets the events queued by show run before the window is grabbed.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.grab().save(testsupport::ArtifactsDir() + QStringLiteral("/kursy.png")));
}

}  // namespace
