/*
 * Lists the invoice print templates found in one program folder and turns a bare template name
 * into the path it is read from.
 */
#include "invoices/print/invoicetemplates.h"

#include "platform/paths.h"

namespace invoiceprint {

namespace {
const QString kFolder = QStringLiteral("szablony/faktury");
}

QStringList TemplateNames() { return platform::ProgramFileNames(kFolder, QStringLiteral("*")); }

QString TemplatePath(const QString& name) {
  if (name.isEmpty() || name.contains(QLatin1Char('/'))) return QString();
  return platform::ProgramFile(kFolder + QLatin1Char('/') + name);
}

}  // namespace invoiceprint
