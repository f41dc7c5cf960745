// The program itself, started as a user starts it, on an X server of the
// test's own (Xvfb, no window manager) with settings and documents folders
// made fresh for it: a firm whose first news channel is on a loopback
// server, so that the login reads that feed. The login is made from the
// keyboard; once the main window is shown and the feed's reading is under
// way, the main window gets the close box as a window manager sends it
// (WM_DELETE_WINDOW from another X client), and the process must end by
// itself, without waiting for the reading, and end cleanly.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <iostream>

#include "database/login_fixture.h"
#include "internet/feed.h"
#include "invoices/kursy_fixture.h"
#include "platform/clock.h"
#include "shared/settings.h"
#include "support/hostilexml.h"
#include "support/loopbackserver.h"
#include "support/programonx.h"
#include "support/testsupport.h"
#include "support/xclient.h"

namespace {

class ProgramOnX11 : public loginfixture::LoginTest {
 protected:
  // True while the process has a thread named as the feed's reading.
  static bool Reading(qint64 pid) {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile name(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
      if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "feed reading") return true;
    }
    return false;
  }
};

// The main window's close box during the first channel's fetch at login:
// while the feed is still trickling in, and while the slowest feed the
// reader reads whole is read.
TEST_F(ProgramOnX11, TheCloseBoxDuringTheFeedAtLoginEndsTheProgram) {
  testsupport::OwnXServer x;
  if (x.Missing()) GTEST_SKIP() << x.Failure().toStdString();
  ASSERT_FALSE(x.Display().isEmpty()) << x.Failure().toStdString();
  testsupport::XClient client(x.Display());
  ASSERT_TRUE(client.Connected());

  // The rates are at hand and fetched today, so that no reminder of them
  // stands in the way (a message box keeps the main window's close box from
  // it).
  kursyfixture::WriteFile(kursyfixture::Bytes());
  WriteIni(QStringLiteral("waluty"), QStringLiteral("last"), platform::Today().toString(Qt::ISODate),
           QStringLiteral("update.ini"));
  LoopbackServer server;
  ASSERT_TRUE(server.Start());
  const QString firm = FirmWithFirstChannel(QStringLiteral("a.zvd"), QStringLiteral("Alfa"),
                                            server.BaseUrl() + QStringLiteral("/system/tooltips.xml"));
  WriteBasesIni({firm});

  QByteArray trickled =
      "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<?xml version=\"1.0\"?><rss><channel>";
  for (int i = 0; i < 200; ++i) trickled += "<item><title>Wiadomość</title></item>";
  trickled += "</channel></rss>";
  const QString suppressions =
      testsupport::TempDir(QStringLiteral("leaks")) + QStringLiteral("/suppressions.txt");
  const struct {
    const char* name;
    const char* key;
    LoopbackServer::Behaviour feed;
  } cases[] = {
      {"the feed trickling in", "trickle", {LoopbackServer::Mode::Trickle, trickled, 100}},
      {"the slowest feed read",
       "reading",
       {LoopbackServer::Mode::Reply,
        "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" +
            hostilexml::SlowestValidFeed(news::DefaultFeedLoadOptions().maxBytes - 64 * 1024),
        0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetBehaviour(c.feed);
    const qsizetype requestsBefore = server.Requests().size();

    // The program as installed, with the folders of this test (HOME and
    // the XDG folders the test program made for itself).
    QProcess program;
    const QProcessEnvironment environment = testsupport::ProgramEnvironmentOnX(x.Display(), suppressions);
    ASSERT_FALSE(environment.isEmpty()) << suppressions.toStdString();
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(KOLVANE_PROGRAM_FILE), {});
    ASSERT_TRUE(program.waitForStarted(30000)) << program.errorString().toStdString();
    auto output = [&program] { return program.readAll().toStdString(); };

    // The login window, the firm chosen: Enter logs in.
    const auto shown = [&client](bool login) { return testsupport::ProgramWindow(client, login); };
    ASSERT_TRUE(testsupport::RunUntil([&] { return shown(true) != 0; }, 60000)) << output();
    // Enter once the window has the keyboard's focus (before that the key
    // would go nowhere).
    ASSERT_TRUE(testsupport::RunUntil([&] { return client.Focus() == shown(true); }, 60000)) << output();
    client.Key(shown(true), testsupport::kReturnKeysym);
    ASSERT_TRUE(testsupport::RunUntil([&] { return shown(false) != 0; }, 60000)) << output();
    const xcb_window_t main = shown(false);
    // The fetch is under way: the request has come (the trickle then goes
    // on for most of a minute), and the slowest feed is being read.
    ASSERT_TRUE(testsupport::RunUntil(
        [&] {
          if (server.Requests().size() == requestsBefore) return false;
          return c.feed.mode == LoopbackServer::Mode::Trickle || Reading(program.processId());
        },
        60000))
        << output();
    ASSERT_EQ(program.state(), QProcess::Running) << output();

    QElapsedTimer sinceClose;
    sinceClose.start();
    client.CloseBox(main);
    QEventLoop end;
    QObject::connect(&program, &QProcess::finished, &end, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &end, &QEventLoop::quit);
    // Only that nothing waited for the reading's course: on a quiet machine
    // the program ends well within a second.
    limit.start(10000);
    if (program.state() != QProcess::NotRunning) end.exec();
    const qint64 ms = sinceClose.elapsed();
    std::cout << c.name << ": the close box to the program's end " << ms << " ms\n";
    RecordProperty(std::string("close_box_to_end_ms_") + c.key, int(ms));
    const bool ended = program.state() == QProcess::NotRunning;
    QStringList windows;
    if (!ended) {
      for (const testsupport::XClient::Window& window : client.ShownWindows()) windows << window.title;
      program.kill();
      program.waitForFinished(10000);
    }
    EXPECT_TRUE(ended) << "still running 10 s after the close box, its windows: \""
                       << windows.join(QStringLiteral("\", \"")).toStdString() << "\"\n"
                       << output();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output();
    EXPECT_EQ(program.exitCode(), 0) << output();
    server.CloseAll();
  }
}

}  // namespace
