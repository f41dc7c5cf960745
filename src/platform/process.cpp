#include "platform/process.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <ctime>

namespace platform {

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
  // The Windows fonts that windows and print templates name.
  QFont::insertSubstitution("Tahoma", "Liberation Sans");
  QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
  QFont::insertSubstitution("Verdana", "DejaVu Sans");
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
