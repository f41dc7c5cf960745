#pragma once
// A print service of the test's own: cupsd on a free port of 127.0.0.1 with
// its configuration, spool and output in a private folder, and the queues an
// office has: a PDF printer (the cups-pdf driver), a generic PostScript
// printer, a printer of wide unprintable edges (6.35 mm left and right,
// 12.7 mm top and bottom), the same refusing jobs, the same on Letter
// paper, a printer that prints to the sheet's very edge and one whose edges
// differ side by side (kv-nierowne). Every queue
// writes its jobs into a file of the output folder, so a test reads what the
// printer would get. The program's print-service calls and Qt's printer list
// go to it while it lives.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "platform/msgbox.h"
#include "reports/printer.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace reporttest {

// The PPD of the wide-edged printer: A4 by default, Letter on offer, the
// imageable area 18 pt (6.35 mm) in from the sides and 36 pt (12.7 mm) from
// the top and the bottom, and the job kept as PDF.
inline const char* WideEdgesPpd() {
  return R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KVEDGES.PPD"
*Manufacturer: "Test"
*Product: "(Wide Edges)"
*ModelName: "Wide Edges Test Printer"
*ShortNickName: "Wide Edges Test Printer"
*NickName: "Wide Edges Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*ImageableArea Letter/Letter: "18 36 594 756"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
)ppd";
}

// The PPD of a printer without an unprintable edge: the wide-edged one
// with the whole sheet imageable.
inline QByteArray NoEdgesPpd() {
  return QByteArray(WideEdgesPpd())
      .replace("18 36 577 806", "0 0 595 842")
      .replace("18 36 594 756", "0 0 612 792")
      .replace("Wide Edges", "No Edges");
}

// The PPD of a printer whose edges differ side by side: 8.47 mm left,
// 2.12 mm right, 8.47 mm at the top and 4.23 mm at the bottom.
inline QByteArray UnevenEdgesPpd() {
  return QByteArray(WideEdgesPpd())
      .replace("18 36 577 806", "24 12 589 818")
      .replace("18 36 594 756", "24 12 606 768")
      .replace("Wide Edges", "Uneven Edges");
}

// A job the service took: its queue and priority.
struct ServiceJob {
  QString queue;
  int priority = 0;
};

class PrintService {
 public:
  PrintService() = default;
  ~PrintService() { Stop(); }
  PrintService(const PrintService&) = delete;
  PrintService& operator=(const PrintService&) = delete;

  // Starts the service with its queues; false with the reason when it cannot
  // here (the test then skips).
  bool Start(QString* why) {
    const QString cupsd = FindTool("cupsd");
    const QString lpadmin = FindTool("lpadmin");
    if (cupsd.isEmpty() || lpadmin.isEmpty() || FindTool("cupsreject").isEmpty()) {
      *why = "cupsd, lpadmin or cupsreject is not installed (packages cups, cups-client)";
      return false;
    }
    // Started by root, the service runs its filters as the user lp, who must
    // reach the job, the PPDs and the output; started by anyone else, it and
    // its filters run as that user, and its folder stays private.
    const bool asRoot = geteuid() == 0;
    dir_ = std::make_unique<QTemporaryDir>((asRoot ? FiltersTempPath() : QDir::tempPath()) +
                                           "/kolvane-cups-XXXXXX");
    if (!dir_->isValid()) {
      *why = "no temporary folder";
      return false;
    }
    root_ = dir_->path();
    for (const char* sub : {"spool", "cache", "state", "log", "ppd", "tmp", "out"}) QDir(root_).mkpath(sub);
    if (asRoot) {
      QFile::setPermissions(root_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                       QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                       QFileDevice::ReadOther | QFileDevice::ExeOther);
      // Sticky and open to all, as /tmp: the filters write here as lp.
      for (const char* open : {"tmp", "out"})
        ::chmod(QFile::encodeName(root_ + "/" + open).constData(), 01777);
    }
    {
      QTcpServer probe;
      if (!probe.listen(QHostAddress::LocalHost, 0)) {
        *why = "no free port";
        return false;
      }
      port_ = probe.serverPort();
    }
    server_ = QString("127.0.0.1:%1").arg(port_);
    Write("cups-files.conf", QString("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                     "StateDir %1/state\nTempDir %1/tmp\nAccessLog %1/log/access_log\n"
                                     "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nPrintcap %1/printcap\n"
                                     "FileDevice Yes\n"
                                     "Sandboxing Relaxed\n")
                                 .arg(root_));
    Write("cupsd.conf", QString("Listen %1\nLogLevel warn\nBrowsing No\nDefaultAuthType None\n"
                                "WebInterface No\nMaxJobs 0\nPreserveJobHistory Yes\n"
                                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n")
                            .arg(server_));
    Write("ppd/edges.ppd", WideEdgesPpd());
    Write("ppd/noedges.ppd", QString::fromLatin1(NoEdgesPpd()));
    Write("ppd/uneven.ppd", QString::fromLatin1(UnevenEdgesPpd()));
    if (!Launch(cupsd, why)) return false;
    // The program's print-service calls and Qt's printer list go here.
    qputenv("CUPS_SERVER", server_.toUtf8());
    cupsSetServer(server_.toUtf8().constData());

    const QString edges = root_ + "/ppd/edges.ppd";
    struct Queue {
      QString name;
      QStringList driver;
    };
    QList<Queue> queues = {
        {"kv-ps", {"-m", "drv:///sample.drv/generic.ppd"}},
        {"kv-krawedzie", {"-P", edges}},
        {"kv-odrzuca", {"-P", edges}},
        {"kv-letter", {"-P", edges, "-o", "PageSize=Letter"}},
        {"kv-bez", {"-P", root_ + "/ppd/noedges.ppd"}},
        {"kv-nierowne", {"-P", root_ + "/ppd/uneven.ppd"}},
    };
    const QString cupsPdf = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";
    if (QFile::exists(cupsPdf)) queues.prepend({"kv-pdf", {"-P", cupsPdf}});
    for (const Queue& q : queues) {
      QStringList args = {"-p", q.name, "-E", "-v", "file://" + Output(q.name)};
      args += q.driver;
      if (!Run(lpadmin, args, why)) return false;
    }
    if (!Run(FindTool("cupsreject"), {"kv-odrzuca"}, why)) return false;
    return true;
  }

  // An instance of a queue in the user's print options (what lpoptions -p
  // queue/instance -o name=value writes), with its own options; false with
  // the reason. The file is the user's own of the test's home, which the
  // program reads as a user's session does: an ordinary user's lpoptions
  // writes it there, root's writes the file of the server root it is given,
  // here that same folder. Removed with the service.
  bool AddInstance(const QString& queue, const QString& instance, const QStringList& options, QString* why) {
    const QString lpoptions = FindTool("lpoptions");
    if (lpoptions.isEmpty()) {
      *why = "lpoptions is not installed (package cups-client)";
      return false;
    }
    userOptions_ = QDir::homePath() + "/.cups";
    QDir().mkpath(userOptions_);
    QStringList args = {"-p", queue + "/" + instance};
    for (const QString& option : options) args << "-o" << option;
    return Run(lpoptions, args, why, {{"CUPS_SERVERROOT", userOptions_}});
  }

  // Adds a queue of the PPD (a path) writing its jobs into its output file,
  // as an administrator adds one; false with the reason.
  bool AddQueue(const QString& queue, const QString& ppd, QString* why) const {
    if (!QFile::exists(ppd)) {
      *why = ppd + " is not installed";
      return false;
    }
    return Run(FindTool("lpadmin"), {"-p", queue, "-E", "-v", "file://" + Output(queue), "-P", ppd}, why);
  }

  // Deletes a queue (lpadmin -x), as an administrator may while the
  // program's print dialog is open; false with the reason.
  bool RemoveQueue(const QString& queue, QString* why) const {
    return Run(FindTool("lpadmin"), {"-x", queue}, why);
  }

  // Makes a queue refuse new jobs (cupsreject); false with the reason.
  bool RefuseJobs(const QString& queue, QString* why) const {
    return Run(FindTool("cupsreject"), {queue}, why);
  }

  // The jobs the service has taken, completed or not, oldest first.
  QList<ServiceJob> Jobs() const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    QList<ServiceJob> list;
    for (int i = 0; i < count; ++i) list.append({QString::fromUtf8(jobs[i].dest), jobs[i].priority});
    cupsFreeJobs(count, jobs);
    std::reverse(list.begin(), list.end());
    return list;
  }

  // Freezes the service (SIGSTOP), as a service too busy to answer: it
  // takes connections and requests and answers nothing until resumed.
  void Pause() {
    if (cupsd_) ::kill(pid_t(cupsd_->processId()), SIGSTOP);
  }
  void Resume() {
    if (cupsd_) ::kill(pid_t(cupsd_->processId()), SIGCONT);
  }

  // Stops the service as if it had crashed or been stopped by the system.
  void Stop() {
    if (!userOptions_.isEmpty()) QFile::remove(userOptions_ + "/lpoptions");
    userOptions_.clear();
    if (!cupsd_) return;
    Resume();  // frozen, it would not end on the request
    cupsd_->terminate();
    if (!cupsd_->waitForFinished(10000)) cupsd_->kill();
    cupsd_->waitForFinished(5000);
    cupsd_.reset();
  }

  // The document of a job as the service took it (its spool file).
  QString Spooled(int job) const { return root_ + QString("/spool/d%1-001").arg(job, 5, 10, QChar('0')); }

  // The file a queue's jobs are written to.
  QString Output(const QString& queue) const { return root_ + "/out/" + queue + ".out"; }

  // Waits until no job is left in the service and the queue's output file
  // exists with the size it keeps; false after 30 s.
  bool WaitForOutput(const QString& queue) const {
    QElapsedTimer clock;
    clock.start();
    qint64 last = -1;
    while (clock.elapsed() < 30000) {
      const QFileInfo info(Output(queue));
      if (!JobsPending() && info.exists() && info.size() > 0 && info.size() == last) return true;
      last = info.exists() ? info.size() : -1;
      QThread::msleep(200);
    }
    return false;
  }

  // The number of jobs the service has taken (completed or not).
  int JobCount() const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return qMax(count, 0);
  }

  QString ErrorLog() const {
    QFile log(root_ + "/log/error_log");
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }

 private:
  static QString FindTool(const QString& name) {
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
  }

  // For a service started by root: the temporary folder when every folder
  // above it lets others through, else /tmp. A test's child gets a
  // temporary folder inside its parent's, which only its owner may enter: a
  // service there took jobs, and its filters, running as lp, could read
  // neither the job nor the PPD ("Filter failed").
  static QString FiltersTempPath() {
    const QString temp = QDir::tempPath();
    for (QString at = QDir(temp).absolutePath(); at != QDir::rootPath(); at = QFileInfo(at).absolutePath())
      if (!(QFile::permissions(at) & QFileDevice::ExeOther)) return QStringLiteral("/tmp");
    return temp;
  }

  void Write(const QString& name, const QString& text) const {
    QFile file(root_ + "/" + name);
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
  }

  bool JobsPending() const {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count > 0;
  }

  bool Launch(const QString& cupsd, QString* why) {
    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    cupsd_->start(cupsd, {"-f", "-c", root_ + "/cupsd.conf", "-s", root_ + "/cups-files.conf"});
    if (!cupsd_->waitForStarted(5000)) {
      *why = "cupsd did not start";
      return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000) {
      QTcpSocket socket;
      socket.connectToHost(QHostAddress::LocalHost, port_);
      if (socket.waitForConnected(200)) return true;
      if (cupsd_->state() == QProcess::NotRunning) break;
      QThread::msleep(100);
    }
    *why = "cupsd did not answer: " + QString::fromUtf8(cupsd_->readAll()) + ErrorLog();
    return false;
  }

  bool Run(const QString& tool, const QStringList& args, QString* why,
           const QList<std::pair<QString, QString>>& extraEnv = {}) const {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", server_);
    for (const auto& [name, value] : extraEnv) env.insert(name, value);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(tool, args);
    if (!run.waitForFinished(30000) || run.exitCode() != 0) {
      *why = QFileInfo(tool).fileName() + " " + args.join(' ') + ": " + QString::fromUtf8(run.readAll());
      return false;
    }
    return true;
  }

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<QProcess> cupsd_;
  QString root_;
  QString server_;
  QString userOptions_;  // the user's options folder an instance was written to
  quint16 port_ = 0;
};

// Makes PrinterDC the queue, with its own defaults, as the login sets it up
// from the settings: the first dialog opens on it. Nothing may be asked.
inline void UseQueue(const QString& name) {
  WriteIni("general", "Drukarka", name, "Kolvane.ini");
  WriteIni("general", "Drukarka_Driver", "Wide Edges Test Printer", "Kolvane.ini");
  WriteIni("general", "Drukarka_Port", "CUPS", "Kolvane.ini");
  vb::MsgBoxCapture none;
  InitPrinter();
  ASSERT_TRUE(none.Calls().isEmpty()) << none.LastPrompt().toStdString();
  ASSERT_TRUE(PrinterDC);
  ASSERT_EQ(PrinterDC->printerName(), name);
}

// Picks the printer (a queue or an instance) from the print dialog's list
// of printers, as a user does.
inline void PickPrinter(QDialog& dialog, const QString& printer) {
  auto* printers = dialog.findChild<QComboBox*>("printers");
  ASSERT_TRUE(printers);
  printers->setCurrentIndex(printers->findText(printer));
  ASSERT_EQ(printers->currentText(), printer);
}

// Every word of a PDF with its box, in points from the sheet's top-left
// corner (pdftotext -bbox), sheet by sheet.
struct Word {
  QString text;
  QRectF box;
};
struct Sheet {
  QSizeF size;  // points
  QList<Word> words;
};

inline QList<Sheet> SheetsOf(const QString& pdf) {
  QProcess run;
  run.start(QStandardPaths::findExecutable("pdftotext"), {"-bbox", pdf, "-"});
  run.waitForFinished(30000);
  const QString html = QString::fromUtf8(run.readAllStandardOutput());
  static const QRegularExpression item(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  QList<Sheet> sheets;
  for (auto m = item.globalMatch(html); m.hasNext();) {
    const auto hit = m.next();
    if (!hit.captured(1).isEmpty()) {
      sheets.append({QSizeF(hit.captured(1).toDouble(), hit.captured(2).toDouble()), {}});
    } else if (!sheets.isEmpty()) {
      sheets.last().words.append(
          {hit.captured(7), QRectF(QPointF(hit.captured(3).toDouble(), hit.captured(4).toDouble()),
                                   QPointF(hit.captured(5).toDouble(), hit.captured(6).toDouble()))});
    }
  }
  return sheets;
}

// The whole numbers of a printout's centred number column, read back sheet
// after sheet: the words of digits centred under the first word `title`
// ("Lp."), from that word on. A cell's text box ends its padding (four pixels, less the pixel
// the box is widened by) before the border, and the next column's text
// starts the line and its own padding after it: a number that comes nearer
// than 4.5 points to the next word on its line reaches past its box, and
// was drawn cut. `cut` names each.
struct ColumnNumbers {
  QList<qint64> numbers;
  QStringList cut;
  bool found = false;
};

inline ColumnNumbers NumbersUnder(const QList<Sheet>& sheets, const QString& title) {
  ColumnNumbers out;
  double center = 0;
  double top = 0;  // of the first title: the document's head above it is no table's
  qsizetype first = 0;
  for (; first < sheets.size() && !out.found; ++first)
    for (const Word& w : sheets[first].words)
      if (w.text == title) {
        center = w.box.center().x();
        top = w.box.top();
        out.found = true;
        break;
      }
  if (!out.found) return out;
  --first;
  static const QRegularExpression digits(R"(^\d+$)");
  for (qsizetype p = first; p < sheets.size(); ++p) {
    const QList<Word>& words = sheets[p].words;
    for (const Word& w : words) {
      if (p == first && w.box.top() < top) continue;
      if (std::abs(w.box.center().x() - center) > 1.5 || !digits.match(w.text).hasMatch()) continue;
      out.numbers.append(w.text.toLongLong());
      const Word* next = nullptr;
      for (const Word& v : words)
        if (v.box.left() > w.box.center().x() && std::abs(v.box.top() - w.box.top()) < 2 &&
            (!next || v.box.left() < next->box.left()))
          next = &v;
      if (next && w.box.right() > next->box.left() - 4.5)
        out.cut << QString("%1: %2 at %3 – %4, „%5” at %6")
                       .arg(p + 1)
                       .arg(w.text)
                       .arg(w.box.left())
                       .arg(w.box.right())
                       .arg(next->text)
                       .arg(next->box.left());
    }
  }
  return out;
}

// The columns under `title` of the PDF hold the running numbers 1 .. count,
// in order, `tables` times over (a table each), and none cut.
inline void ExpectRunningNumbersWhole(const QString& pdf, const QString& title, qint64 count,
                                      int tables = 1) {
  const ColumnNumbers column = NumbersUnder(SheetsOf(pdf), title);
  ASSERT_TRUE(column.found) << title.toStdString();
  QList<qint64> expected;
  for (int t = 0; t < tables; ++t)
    for (qint64 i = 1; i <= count; ++i) expected.append(i);
  EXPECT_EQ(column.numbers, expected);
  EXPECT_TRUE(column.cut.isEmpty()) << column.cut.mid(0, 10).join("\n").toStdString();
}

inline QList<Word> WordsOf(const QString& pdf) {
  QList<Word> words;
  for (const Sheet& sheet : SheetsOf(pdf)) words += sheet.words;
  return words;
}

// The words that come nearer than `fromLong` points to a long edge of their
// sheet or nearer than `fromShort` to a short one, each as "page: word at
// box". A word may reach up to 2.5 points (under a millimetre) over: the
// fit check lets marks reach a millimetre beyond the printable area, and a
// text is measured at the screen's resolution and printed at the printer's,
// where it comes out up to a few hundredths wider. A row of dots (the
// signature lines) is drawn cut to its box, which pdftotext does not see.
inline QStringList WordsNearEdges(const QList<Sheet>& sheets, double fromLong, double fromShort) {
  constexpr double slack = 2.5;
  static const QRegularExpression dots(R"(^\.+$)");
  QStringList near;
  for (qsizetype p = 0; p < sheets.size(); ++p) {
    const QSizeF size = sheets[p].size;
    const bool portrait = size.width() <= size.height();
    const double x = portrait ? fromLong : fromShort;
    const double y = portrait ? fromShort : fromLong;
    const QRectF area = QRectF(QPointF(x, y), QPointF(size.width() - x, size.height() - y))
                            .adjusted(-slack, -slack, slack, slack);
    for (const Word& w : sheets[p].words)
      if (!area.contains(w.box) && !dots.match(w.text).hasMatch())
        near << QString("%1: %2 at %3,%4 – %5,%6")
                    .arg(p + 1)
                    .arg(w.text)
                    .arg(w.box.left())
                    .arg(w.box.top())
                    .arg(w.box.right())
                    .arg(w.box.bottom());
  }
  return near;
}

// Runs `look` on the window thread about every 20 ms while alive, posted
// from a thread of its own: a wait of the window thread that holds its
// timers back (the print service's, the lock's) still handles posted
// calls, as it handles the window system's events. The calls posted last
// run as it goes.
class PostedWatch {
 public:
  explicit PostedWatch(std::function<void()> look)
      : look_(std::move(look)), thread_([this] {
          while (!over_) {
            QMetaObject::invokeMethod(qApp, look_, Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~PostedWatch() {
    over_ = true;
    thread_.join();
    QCoreApplication::processEvents();
  }
  PostedWatch(const PostedWatch&) = delete;
  PostedWatch& operator=(const PostedWatch&) = delete;

 private:
  std::function<void()> look_;
  std::atomic<bool> over_{false};
  std::thread thread_;
};

}  // namespace reporttest
