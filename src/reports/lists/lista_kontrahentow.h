#pragma once
// The contractor list ("Lista kontrahentów"): one table of six columns per
// folder that holds contractors, headed by the folder's path, laid out from
// the template of szablony/kontrahenci/<szablony_drukow.kontrahenci>.
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

#include "reports/lists/katalog_walk.h"
#include "reports/reportframe.h"

class VBReport;

struct KontrahenciPrintData {
  FirmaDane firma;
  // In walk order; each row: name, NIP, address, phone, mobile, "Inne".
  QList<listy::ListaKatalog> katalogi;
};

// The list's header and footer, then each folder's heading, table and blank
// line. Needs PrinterDC. A template fault in a folder throws
// listy::KatalogError of its level.
std::unique_ptr<VBReport> BuildKontrahenciReport(const KontrahenciPrintData& data,
                                                 const QString& templateText, const QDateTime& now);
// One folder's heading, table (six columns over 700 pixels) and blank line.
void RaportKontrahenciKat(VBReport& report, const listy::ListaKatalog& katalog, const QString& templateText);
