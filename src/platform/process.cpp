#include "platform/process.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <ctime>

namespace platform {

namespace {

// Where the system keeps a Tahoma-compatible font that the font
// configuration does not list (Debian's fonts-wine).
const char* const kTahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};

}  // namespace

bool UseTahoma() {
  const QString tahoma = QStringLiteral("Tahoma");
  // Fonts can only be added once the application exists.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (!QFontDatabase::hasFamily(tahoma))
      for (const char* file : kTahomaFiles)
        if (QFile::exists(QString::fromLatin1(file)))
          QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    if (QFontDatabase::hasFamily(tahoma)) {
      QFont::removeSubstitutions(tahoma);
      return true;
    }
  }
  // Without it, the nearest font of the same width.
  QFont::insertSubstitution(tahoma, QStringLiteral("Liberation Sans"));
  return false;
}

void InitProcess() {
  // With TZ unset the C library looks at /etc/localtime again on every
  // local-time conversion, which a list of dates pays for on each row.
  // Naming the same zone file once lets it load the zone a single time.
  if (!std::getenv("TZ")) {
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
  }
  // Decimal comma, Polish month names and collation, whatever the
  // environment says: stored texts and printouts depend on them.
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  // The Windows fonts that windows and print templates name. Tahoma, which
  // the windows were laid out in, is used itself when a copy with its
  // metrics is installed, so captions fit their labels as laid out.
  UseTahoma();
  // The windows are laid out in twips for the forms' font, Tahoma 8.25.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    QApplication::setFont(font);
  }
  QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
  QFont::insertSubstitution("Verdana", "DejaVu Sans");
  QFont::insertSubstitution("Trebuchet MS", "DejaVu Sans");
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("Times New Roman", "Liberation Serif");
  QFont::insertSubstitution("Courier New", "Liberation Mono");
  // The toolkit's own dialogs (file choice, printer) speak Polish too.
  if (auto* app = QCoreApplication::instance()) {
    static QTranslator* qtTexts = nullptr;
    if (!qtTexts) {
      qtTexts = new QTranslator(app);
      if (qtTexts->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    }
  }
}

}  // namespace platform
