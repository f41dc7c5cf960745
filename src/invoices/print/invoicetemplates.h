#pragma once
// The invoice and correction print templates (szablony/faktury): the
// program's own and the user's changed or added copies, which take their
// place.
#include <QString>
#include <QStringList>

namespace invoiceprint {

// The names the print choice and the wizards offer, sorted as Polish text.
QStringList TemplateNames();
// The path to read the named template from; "" for a name that is no bare
// file name, so that the printout reports the template as missing.
QString TemplatePath(const QString& name);

}  // namespace invoiceprint
