/*
 * Builds the contractor list from gathered data: frame, footer, a header with a rule, and a body
 * of one table per folder. The body is passed to DodajTresc as a callback, which calls
 * RaportKontrahenciKat for each folder at that folder's level.
 */
#include "reports/lists/lista_kontrahentow.h"

#include <QStringList>

#include "reports/printkit.h"
#include "reports/vbreport.h"
#include "reports/vbreporttable.h"

namespace {

std::unique_ptr<VBReport> LayOutKontrahenciReport(const KontrahenciPrintData& data, const QString& t,
                                                  const QDateTime& now) {
  std::unique_ptr<VBReport> report =
      NewFrameReport(QStringLiteral("Lista kontrahentów"), 1, ReadPrintMargins(true), 8.5);
  TemplateStyle style;
  AddFramePageFooter(*report, t, {&style});
  FrameHeader header;
  header.title = report->Title;
  header.rule = true;
  AddFramePageHeader(*report, t, data.firma, header, now, {&style});
  // The callback holds its own copies of the data and template and draws on the report it is
  // handed, so it does not rely on this function's locals.
  listy::DodajTresc(*report, [data, t](VBReport& r) {
    for (const listy::ListaKatalog& k : data.katalogi)
      listy::NaPoziomie(k.poziom, [&] { RaportKontrahenciKat(r, k, t); });
  });
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildKontrahenciReport(const KontrahenciPrintData& data, const QString& t,
                                                 const QDateTime& now) {
  return KeptBuild([=] { return LayOutKontrahenciReport(data, t, now); });
}

void RaportKontrahenciKat(VBReport& report, const listy::ListaKatalog& k, const QString& t) {
  listy::DodajNaglowek(report, t, k.naglowek);
  // Here the NIP stands before the address, unlike in the contact list, so rows made for one list
  // do not fit the other.
  VBReportTable* table = listy::DodajTabele(
      report, t,
      {QStringLiteral("Nazwisko/nazwa firmy"), QStringLiteral("NIP"), QStringLiteral("Adres"),
       QStringLiteral("Telefon"), QStringLiteral("Telefon kom."), QStringLiteral("Inne")},
      {0, 2, 0, 2, 2, 0}, 700);
  listy::DodajWiersze(*table, k.wiersze);
  listy::DodajOdstep(report);
}
