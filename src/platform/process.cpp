#include "platform/process.h"

#include <QFont>
#include <QLocale>

namespace platform {

void InitProcess() {
  // Decimal comma, Polish month names and collation, whatever the
  // environment says: stored texts and printouts depend on them.
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  // The Windows fonts that windows and print templates name.
  QFont::insertSubstitution("Tahoma", "DejaVu Sans");
  QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
  QFont::insertSubstitution("Verdana", "DejaVu Sans");
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("Times New Roman", "Liberation Serif");
  QFont::insertSubstitution("Courier New", "Liberation Mono");
}

}  // namespace platform
