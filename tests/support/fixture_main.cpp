// kolvane-fixture <version> <file> [<invoices>] [--conflict <version>]:
// writes a company file of an older schema version for trying the upgrade
// by hand. Built with the tests, not installed.
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cstdio>

#include "platform/msgbox.h"
#include "support/oldcompany.h"

namespace {

int Usage() {
  std::fputs("Usage: kolvane-fixture <version> <file> [<invoices>] [--conflict <version>]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  QStringList args = app.arguments().mid(1);
  oldcompany::Options options;
  // The option and its value are taken out before the positional arguments are counted, so they
  // may stand anywhere: "5 old --conflict 7 20" leaves three arguments. A missing value reads as
  // an empty string, fails the conversion and ends in the usage text.
  const qsizetype conflictAt = args.indexOf(QStringLiteral("--conflict"));
  if (conflictAt >= 0) {
    bool ok = false;
    options.conflict = args.value(conflictAt + 1).toInt(&ok);
    if (!ok) return Usage();
    args.remove(conflictAt, 2);
  }
  if (args.size() < 2 || args.size() > 3) return Usage();
  bool ok = false;
  const qint32 version = args.at(0).toInt(&ok);
  if (!ok) return Usage();
  if (args.size() == 3) {
    options.invoices = args.at(2).toInt(&ok);
    if (!ok || options.invoices < 0) return Usage();
  }
  const QString path = QFileInfo(args.at(1)).absoluteFilePath();
  // An existing file is never written over. This ends with code 1, as a failed write does, while
  // wrong arguments end with 2.
  if (QFileInfo::exists(path)) {
    std::fprintf(stderr, "%s exists already\n", qPrintable(path));
    return 1;
  }
  // Created before the write, so that the prompts of message boxes raised during it can be printed
  // after the error.
  vb::MsgBoxCapture boxes;
  QString error;
  if (!oldcompany::WriteCompanyFile(version, path, options, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    for (const vb::MsgBoxCall& call : boxes.Calls()) std::fprintf(stderr, "%s\n", qPrintable(call.prompt));
    return 1;
  }
  std::printf("%s\n", qPrintable(path));
  return 0;
}
