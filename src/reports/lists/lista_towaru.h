#pragma once
// The goods and services list ("Lista towaru" or "Lista usług"): one table of
// seven columns per folder that holds items of the kind; and the stock list
// ("Lista towaru", landscape): goods only, ten columns with the stock and its
// values, a totals table under each folder's table and the values of the
// whole run at the end. Both from the template of
// szablony/towar/<szablony_drukow.towar>.
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

#include "reports/lists/katalog_walk.h"
#include "reports/reportframe.h"

class VBReport;

struct TowarPrintData {
  FirmaDane firma;
  int rodzaj = 1;      // 0 services, 1 goods
  bool zakup = false;  // the purchase prices under the sale prices
  // In walk order; each row: name, index, PKWiU, unit, net, VAT, gross.
  QList<listy::ListaKatalog> katalogi;
};

// "Lista usług" for kind 0, else "Lista towaru".
QString TowarTytul(int rodzaj);

// Needs PrinterDC. A template fault in a folder throws listy::KatalogError
// of its level.
std::unique_ptr<VBReport> BuildTowarReport(const TowarPrintData& data, const QString& templateText,
                                           const QDateTime& now);
// One folder's heading, table and blank line. The seven columns share 670
// pixels by the first seven numbers of stosunek_pol over the sum of all of
// them but the last three.
void RaportTowarKat(VBReport& report, const listy::ListaKatalog& katalog, bool zakup,
                    const QString& templateText);

struct MagazynPrintData {
  FirmaDane firma;
  bool zakup = false;
  // In walk order; each row: name, index, PKWiU, unit, net, VAT, gross,
  // stock, net value, gross value; `razem` the totals titles: "Razem:", the
  // net sum and the gross sum.
  QList<listy::ListaKatalog> katalogi;
  // The whole run's values in "#,##0.00".
  QString sprzedazNetto, sprzedazBrutto, zakupNetto, zakupBrutto;
};

std::unique_ptr<VBReport> BuildMagazynReport(const MagazynPrintData& data, const QString& templateText,
                                             const QDateTime& now);
// One folder's heading, goods table over the printable width less 11, the
// spacer of font size 2 and the totals table under the last three columns.
void RaportMagazynKat(VBReport& report, const listy::ListaKatalog& katalog, bool zakup,
                      const QString& templateText);
