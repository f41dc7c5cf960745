/*
 * Exercises the update check from its text rules up to the shown wizard. The rule tests call the
 * functions of namespace update directly, while the window tests let the wizard ask a loopback
 * server whose address SetUp writes into the settings. A reply therefore has to be set before
 * ButtonNext is clicked. Results are read back from update.ini, from the captured message boxes
 * and from the addresses caught by UpdateUrlRecorder. The ini files outlive a single test, so each
 * test sets or clears the values it relies on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

#include "controls/about.h"
#include "controls/bluecommand.h"
#include "internet/sendtonet.h"
#include "internet/update.h"
#include "internet/update_data.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/settings.h"
#include "shared/typednumber.h"
#include "support/loopbackserver.h"
#include "support/mouseat.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

namespace {

const QString kIni = QStringLiteral("update.ini");
const QString kWarning =
    QStringLiteral("Nie udało się sprawdzić, czy jest nowsza wersja programu. Spróbuj później.");
const QString kTooShort = QStringLiteral("Występuje problem z połączeniem. Spróbuj później.");

// Catches http and https addresses passed to QDesktopServices while it lives, so a click on the
// download button can be checked without starting a browser. Qt calls the handler by its name, so
// Open has to stay a slot of a Q_OBJECT class, which is why the moc output is included at the end.
// The destructor removes both handlers, because Qt would otherwise keep a pointer to a destroyed
// object.
class UpdateUrlRecorder : public QObject {
  Q_OBJECT
 public:
  UpdateUrlRecorder() {
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~UpdateUrlRecorder() override {
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened.append(url); }
};

// Stores the interval as raw text, so a test can plant values that the wizard itself would not
// save, such as "-5" or "99999".
void SetHow(const QString& value) { WriteIni(QStringLiteral("general"), QStringLiteral("how"), value, kIni); }
QString How() { return ReadIni(QStringLiteral("general"), QStringLiteral("how"), kIni); }
QString Last() { return ReadIni(QStringLiteral("general"), QStringLiteral("last"), kIni); }

TEST(UpdateRules, TheVersionTextIsNineDigitsAndTheQuestionGoesToTheSetAddress) {
  EXPECT_EQ(ProgramVersionText(), QStringLiteral("005004000"));
  // An empty setting makes the question go to the built-in address.
  WriteIni(QStringLiteral("internet"), QStringLiteral("aktualizacje"), QString(),
           QStringLiteral("Kolvane.ini"));
  EXPECT_EQ(update::VersionQuestionUrl(),
            QStringLiteral("https://aktualizacje.kolvane.example/dev/wersja.php"));
  WriteIni(QStringLiteral("internet"), QStringLiteral("aktualizacje"), QStringLiteral("http://127.0.0.1:9/"),
           QStringLiteral("Kolvane.ini"));
  EXPECT_EQ(update::VersionQuestionUrl(), QStringLiteral("http://127.0.0.1:9/dev/wersja.php"));
  EXPECT_EQ(update::VersionQuestionBody(), QStringLiteral("ver=005004000"));
  // Puts the setting back to empty, since later tests read the same ini file.
  WriteIni(QStringLiteral("internet"), QStringLiteral("aktualizacje"), QString(),
           QStringLiteral("Kolvane.ini"));
}

TEST(UpdateRules, IntervalShownAndSaved) {
  // A stored text is shown as it is when it is a nonzero whole number from -32768 to 32767; the
  // rest shows as "(wyłącz)". Both ends are covered: "32767" is shown, "32768" is not. A negative
  // number is still shown, although saving turns it into 0.
  const struct {
    const char* stored;
    const char* shown;
  } shown[] = {{"", "(wyłącz)"},   {"abc", "(wyłącz)"},  {"0", "(wyłącz)"},
               {"7", "7"},         {"-5", "-5"},         {"99999", "(wyłącz)"},
               {"32767", "32767"}, {"-32768", "-32768"}, {"32768", "(wyłącz)"}};
  for (const auto& c : shown)
    EXPECT_EQ(update::IntervalShown(QString::fromUtf8(c.stored)), QString::fromUtf8(c.shown)) << c.stored;

  // Halves go to the even number: 6,5 -> 6, 7,5 -> 8.
  const struct {
    const char* text;
    int saved;
  } saved[] = {{"(wyłącz)", 0}, {"-3", 0},  {"40000", 0},     {"abc", 0}, {"7", 7},
               {"6,5", 6},      {"7,5", 8}, {"32767", 32767}, {"", 0}};
  for (const auto& c : saved)
    EXPECT_EQ(update::IntervalToSave(typed::Parse(QString::fromUtf8(c.text))), c.saved) << c.text;
}

TEST(UpdateRules, RepliesAndTheDownloadAddress) {
  const QString base = QStringLiteral("https://aktualizacje.kolvane.example");
  using Kind = update::VersionReply::Kind;
  // A reply is split at "||": field 0 is the answer flag, field 1 the version, field 2 the news
  // and field 3 the download path. A flag other than "1" fails whatever follows it, fewer than
  // four fields is TooShort, and fields after the fourth are ignored. An equal version is Latest,
  // and one that differs either way is Different, so 005003000 counts although it is lower than
  // 005004000.
  const struct {
    const char* reply;
    Kind kind;
    const char* url;
  } cases[] = {
      {"", Kind::Failed, ""},
      {"0", Kind::Failed, ""},
      {"0||005004001||x||/p", Kind::Failed, ""},
      {"1||005004001", Kind::TooShort, ""},
      {"1||005004001||Nowe", Kind::TooShort, ""},
      {"1||005004000||Poprawki||/pobierz/", Kind::Latest, "https://aktualizacje.kolvane.example/pobierz/"},
      {"1||005004001||Szybsze listy.||/pobierz/kolvane-5.4.1.deb", Kind::Different,
       "https://aktualizacje.kolvane.example/pobierz/kolvane-5.4.1.deb"},
      {"1||005003000||Starsza||/p", Kind::Different, "https://aktualizacje.kolvane.example/p"},
      {"1||005004001||x||/p||dalsze||pola", Kind::Different, "https://aktualizacje.kolvane.example/p"},
      // Field 3 is a path of this service or nothing.
      {"1||005004001||x||http://inny.example/x", Kind::Different, "https://aktualizacje.kolvane.example"},
      {"1||005004001||x||/a b", Kind::Different, "https://aktualizacje.kolvane.example"},
      {"1||005004001||x||/a\r\nb", Kind::Different, "https://aktualizacje.kolvane.example"},
      {"1||005004001||x||/a\tb", Kind::Different, "https://aktualizacje.kolvane.example"},
      {"1||005004001||x||", Kind::Different, "https://aktualizacje.kolvane.example"},
  };
  for (const auto& c : cases) {
    const update::VersionReply read =
        update::ReadVersionReply(QString::fromUtf8(c.reply), QStringLiteral("005004000"), base);
    EXPECT_EQ(read.kind, c.kind) << c.reply;
    // The address is compared only for the kinds that carry one; the other cases leave `url` empty
    // as a filler.
    if (c.kind == Kind::Latest || c.kind == Kind::Different) {
      EXPECT_EQ(read.downloadUrl, QString::fromUtf8(c.url)) << c.reply;
    }
  }
}

// Gives each window test its own running server, a wizard that asks it and no leftover update.ini.
// Message boxes are captured for the whole test, so the calls add up until Clear.
class UpdateWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    WriteIni(QStringLiteral("internet"), QStringLiteral("aktualizacje"), server.BaseUrl(),
             QStringLiteral("Kolvane.ini"));
    // Without this the interval and the date saved by an earlier test would be read by the next
    // wizard.
    QFile::remove(platform::SettingsFolder() + kIni);
  }
  void TearDown() override {
    WriteIni(QStringLiteral("internet"), QStringLiteral("aktualizacje"), QString(),
             QStringLiteral("Kolvane.ini"));
  }
  // Wraps the body in a minimal successful response, so the tests state only the text that
  // ReadVersionReply gets to see.
  void Reply(const QByteArray& body) { server.SetReply("HTTP/1.0 200 OK\r\n\r\n" + body); }
  // Asks whether the widget would be visible inside its window. A label on a hidden page therefore
  // counts as not shown, even if it was not hidden itself.
  static bool Shown(const QWidget* w) { return w->isVisibleTo(w->window()); }

  LoopbackServer server;
  vb::MsgBoxCapture boxes;
};

TEST_F(UpdateWizardTest, OpeningWritesTodayAndClosingWritesTheInterval) {
  SetHow(QStringLiteral("-5"));
  {
    // The inner scope destroys the wizard before update.ini is read, so the value checked below is
    // the one left after closing.
    Update wizard;
    wizard.show();
    // The date is written by opening alone, before any question has been asked.
    EXPECT_EQ(Last(), platform::Today().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(wizard.Combo1->currentText(), QStringLiteral("-5"));
    EXPECT_TRUE(Shown(wizard.dane[0]));
    EXPECT_FALSE(Shown(wizard.dane[1]));
    EXPECT_FALSE(Shown(wizard.ButtonPrev));
    EXPECT_FALSE(Shown(wizard.mnuPobierz));
    ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.ButtonClose));
    EXPECT_FALSE(wizard.isVisible());
  }
  // A negative number shown unchanged is saved as 0.
  EXPECT_EQ(How(), QStringLiteral("0"));

  SetHow(QStringLiteral("99999"));
  {
    Update wizard;
    wizard.show();
    EXPECT_EQ(wizard.Combo1->currentText(), QStringLiteral("(wyłącz)"));
    // The typed 7,5 lies halfway between 7 and 8 and goes to the even 8. This time the window is
    // closed by close() and not by its button, and the interval must be saved all the same.
    wizard.Combo1->setEditText(QStringLiteral("7,5"));
    wizard.close();
  }
  EXPECT_EQ(How(), QStringLiteral("8"));
  // Opening and closing the wizard, twice here, sends no question to the server.
  EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(UpdateWizardTest, NewerVersionShowsTheNewsAndPobierzOpensThePage) {
  UpdateUrlRecorder browser;
  // Lists the settings folder before the wizard exists, so that the end of the test can tell which
  // files were added by it.
  const QSet<QString> before = [] {
    const QStringList names = QDir(platform::SettingsFolder()).entryList(QDir::Files);
    return QSet<QString>(names.begin(), names.end());
  }();
  Reply("1||005004001||Szybsze listy.||/pobierz/kolvane-5.4.1.deb");
  Update wizard;
  wizard.show();
  wizard.Combo1->setEditText(QStringLiteral("7"));
  ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.ButtonNext));
  ASSERT_EQ(server.Requests().size(), 1);
  const QByteArray request = server.Requests()[0];
  EXPECT_TRUE(request.startsWith("POST /dev/wersja.php HTTP/1.0\r\n")) << request.toStdString();
  // The body is the version question itself, followed by one more line break after it.
  EXPECT_TRUE(request.endsWith("\r\n\r\nver=005004000\r\n")) << request.toStdString();

  EXPECT_TRUE(Shown(wizard.dane[1]));
  EXPECT_TRUE(Shown(wizard.nInfo[1]));
  EXPECT_FALSE(Shown(wizard.nInfo[0]));
  EXPECT_FALSE(Shown(wizard.nInfo[2]));
  EXPECT_TRUE(Shown(wizard.Label3));
  EXPECT_EQ(wizard.Label3->text(), QStringLiteral("Co nowego:"));
  // The path from field 3 is appended to the address of the server that was asked.
  const QString address = server.BaseUrl() + QStringLiteral("/pobierz/kolvane-5.4.1.deb");
  EXPECT_EQ(wizard.Text1->toPlainText(),
            QStringLiteral("Szybsze listy.\n\nNową wersję można pobrać ze strony: ") + address);
  EXPECT_FALSE(Shown(wizard.ButtonNext));
  EXPECT_TRUE(Shown(wizard.ButtonPrev));
  ASSERT_TRUE(Shown(wizard.mnuPobierz));

  ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.mnuPobierz));
  // The click hands the page over exactly once, leaves the wizard open and shows no message.
  ASSERT_EQ(browser.opened.size(), 1);
  EXPECT_EQ(browser.opened[0], QUrl(address));
  EXPECT_TRUE(wizard.isVisible());
  EXPECT_TRUE(boxes.Calls().isEmpty());

  // "Wstecz" goes back to the welcome page with "Dalej".
  ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.ButtonPrev));
  EXPECT_TRUE(Shown(wizard.dane[0]));
  EXPECT_TRUE(Shown(wizard.ButtonNext));
  EXPECT_FALSE(Shown(wizard.mnuPobierz));
  ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.ButtonClose));
  EXPECT_EQ(How(), QStringLiteral("7"));

  // Nothing was downloaded or written besides update.ini.
  QStringList names = QDir(platform::SettingsFolder()).entryList(QDir::Files);
  QSet<QString> added(names.begin(), names.end());
  added.subtract(before);
  added.remove(kIni);
  EXPECT_TRUE(added.isEmpty()) << added.values().join(' ').toStdString();
}

TEST_F(UpdateWizardTest, RepliesOfTheService) {
  // The recorder and the captured boxes live through all three blocks. The count of one opened
  // address in the second block thus also shows that the first opened none, and the count of one
  // box in the third that the first two showed none.
  UpdateUrlRecorder browser;
  {
    // The same version: no download offered.
    Reply("1||005004000||Poprawki||/pobierz/");
    Update wizard;
    wizard.show();
    ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.ButtonNext));
    EXPECT_TRUE(Shown(wizard.nInfo[0]));
    EXPECT_EQ(wizard.nInfo[0]->text(), QStringLiteral("Posiadasz najnowszą wersję programu Kolvane."));
    EXPECT_FALSE(Shown(wizard.nInfo[1]));
    EXPECT_FALSE(Shown(wizard.mnuPobierz));
    EXPECT_FALSE(Shown(wizard.Text1));
  }
  {
    // A lower version is offered too; a foreign field 3 gives the base.
    Reply("1||005003000||Starsza||http://inny.example/x");
    Update wizard;
    wizard.show();
    ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.ButtonNext));
    ASSERT_TRUE(Shown(wizard.mnuPobierz));
    ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.mnuPobierz));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0], QUrl(server.BaseUrl()));
  }
  {
    // Two fields only, so the reply is TooShort. Unlike a failed question it moves on to the
    // result page, with its own label and a way back, besides showing the message.
    Reply("1||005004001");
    Update wizard;
    wizard.show();
    ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.ButtonNext));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), kTooShort);
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_TRUE(Shown(wizard.nInfo[2]));
    EXPECT_TRUE(Shown(wizard.ButtonPrev));
    EXPECT_FALSE(wizard.ButtonNext->Enabled());
    boxes.Clear();
  }
}

TEST_F(UpdateWizardTest, AFailedQuestionWarnsAndKeepsTheWelcomePage) {
  // Three ways to get no usable answer: a refusal "0", an empty body, and a connection closed
  // without a byte.
  const struct {
    LoopbackServer::Mode mode;
    QByteArray reply;
  } cases[] = {
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\n0"},
      {LoopbackServer::Mode::Reply, "HTTP/1.0 200 OK\r\n\r\n"},
      {LoopbackServer::Mode::CloseEmpty, ""},
  };
  for (const auto& c : cases) {
    server.SetBehaviour({c.mode, c.reply, 0});
    // A new wizard for each case, because the failed question leaves ButtonNext disabled.
    Update wizard;
    wizard.show();
    ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.ButtonNext));
    EXPECT_EQ(boxes.LastPrompt(), kWarning);
    EXPECT_TRUE(Shown(wizard.dane[0]));
    EXPECT_FALSE(wizard.ButtonNext->Enabled());
    boxes.Clear();
  }
  // A stopped server.
  const QString stopped = server.BaseUrl();
  server.close();
  WriteIni(QStringLiteral("internet"), QStringLiteral("aktualizacje"), stopped,
           QStringLiteral("Kolvane.ini"));
  Update wizard;
  wizard.show();
  ASSERT_TRUE(testsupport::ClickMiddleOf(*wizard.ButtonNext));
  EXPECT_EQ(boxes.LastPrompt(), kWarning);
  EXPECT_TRUE(Shown(wizard.dane[0]));
}

TEST_F(UpdateWizardTest, ClosingDuringTheQuestionEndsItAtOnce) {
  // The server takes the question and does not answer, so the wizard is still waiting when the
  // timer fires.
  server.SetBehaviour({LoopbackServer::Mode::Stall, QByteArray(), 0});
  Update wizard;
  // No time limit that could end the question instead of the close: a close
  // that did not end it leaves the test waiting until it fails.
  wizard.SendToNet1->SetTimeoutMs(24 * 60 * 60 * 1000);
  wizard.show();
  // Has to be set before ButtonNext_Click, which returns only when the question has ended. The
  // timer fires while that call is handling events, and so the close happens inside the running
  // question.
  QTimer::singleShot(100, &wizard, [&] {
    EXPECT_TRUE(wizard.SendToNet1->IsOpen());
    wizard.ButtonClose_Click();
  });
  wizard.ButtonNext_Click();
  EXPECT_FALSE(wizard.SendToNet1->IsOpen());
  EXPECT_FALSE(wizard.isVisible());
  // A question ended by closing is no failure to report, so no warning may appear.
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

// The days between checks typed into the shown window, then closed: the
// window has no OK to refuse at, so it keeps what a check can wait for, a
// whole number of days from 0 (off) to 32767, rounded as the process
// rounds (1,5 is 2, 2,5 is 2), and saves 0 (off) for anything else: a text
// that is no number, letters after the digits, a number below 0 or beyond
// 32767 days.
TEST_F(UpdateWizardTest, TypedDaysBetweenChecksAreSavedAsWholeDaysOrOff) {
  numberboxes::Window window;
  // Each row starts from a stored 7. No row expects 7, so a close that saved nothing cannot pass
  // as a correct result.
  window.open = [] {
    SetHow(QStringLiteral("7"));
    auto w = std::make_unique<Update>();
    w->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  // The cast is valid because `open` creates nothing but Update windows.
  window.save = [](QWidget& w) { userinput::Click(static_cast<Update&>(w).ButtonClose); };
  window.snapshot = [](QWidget&) { return How(); };
  // Gives no value while the window is still open; once it has closed, the number is read back
  // from update.ini.
  window.stored = [](QWidget& w, NumberBox&) -> std::optional<double> {
    if (w.isVisible()) return std::nullopt;
    return typed::Parse(How());
  };
  window.rows = [](NumberBox&) {
    std::vector<numberboxes::Row> rows;
    // Besides plain text these try the limits of number types: 3000000000 is beyond a signed
    // 32-bit integer, 1e20 beyond a 64-bit one, and 1e-320 is so small that it rounds to 0.
    for (const char* off : {"1e308", "-1e308", "1e20", "3000000000", "32768", "abc", "12abc", "1,2,3", "-5",
                            "-0", "1e-320", "(wyłącz)"})
      rows.push_back({QString::fromUtf8(off), numberboxes::Outcome::Stored, 0});
    rows.push_back({QStringLiteral("1,5"), numberboxes::Outcome::Stored, 2});
    rows.push_back({QStringLiteral("2,5"), numberboxes::Outcome::Stored, 2});
    for (int days : {1, 30, 32767})
      rows.push_back({QString::number(days), numberboxes::Outcome::Stored, double(days)});
    return rows;
  };
  EXPECT_EQ(numberboxes::RunTable(window), 1);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

}  // namespace

#include "update_test.moc"
