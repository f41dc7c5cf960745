#pragma once
// The contact list ("Lista kontaktów"): one table of six columns per folder
// that holds contacts, headed by the folder's path, without a rule under
// the page header; from the template of szablony/kontakty/<szablony_drukow.kontakty>.
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

#include "reports/lists/katalog_walk.h"
#include "reports/reportframe.h"

class VBReport;

struct KontaktyPrintData {
  FirmaDane firma;
  // In walk order; each row: name, address, NIP, phone, mobile, "Inne".
  QList<listy::ListaKatalog> katalogi;
};

// Needs PrinterDC. A template fault in a folder throws listy::KatalogError
// of its level.
std::unique_ptr<VBReport> BuildKontaktyReport(const KontaktyPrintData& data, const QString& templateText,
                                              const QDateTime& now);
// One folder's heading, table (six columns over 700 pixels) and blank line.
void RaportKontaktyKat(VBReport& report, const listy::ListaKatalog& katalog, const QString& templateText);
