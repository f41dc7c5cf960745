/*
 * Builds the contact list from gathered data: a frame with page footer and header, then one table
 * per folder in the order of data.katalogi. BuildKontaktyReport hands KeptBuild the layout as a
 * callable, and each folder goes to RaportKontaktyKat inside NaPoziomie with its own level.
 */
#include "reports/lists/lista_kontaktow.h"

#include <QStringList>

#include "reports/printkit.h"
#include "reports/vbreport.h"
#include "reports/vbreporttable.h"

namespace {

std::unique_ptr<VBReport> LayOutKontaktyReport(const KontaktyPrintData& data, const QString& t,
                                               const QDateTime& now) {
  std::unique_ptr<VBReport> report =
      NewFrameReport(QStringLiteral("Lista kontaktów"), 1, ReadPrintMargins(true), 8.5);
  TemplateStyle style;
  AddFramePageFooter(*report, t, {&style});
  FrameHeader header;
  header.title = report->Title;
  AddFramePageHeader(*report, t, data.firma, header, now, {&style});
  for (const listy::ListaKatalog& k : data.katalogi)
    listy::NaPoziomie(k.poziom, [&] { RaportKontaktyKat(*report, k, t); });
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildKontaktyReport(const KontaktyPrintData& data, const QString& t,
                                              const QDateTime& now) {
  // The lambda captures by value, so it owns its data, template text and time and does not depend
  // on the caller's objects.
  return KeptBuild([=] { return LayOutKontaktyReport(data, t, now); });
}

void RaportKontaktyKat(VBReport& report, const listy::ListaKatalog& k, const QString& t) {
  listy::DodajNaglowek(report, t, k.naglowek);
  // Titles, alignments and the cells of k.wiersze share one column order, so moving a column means
  // changing both lists here and the row the loader appends.
  VBReportTable* table = listy::DodajTabele(
      report, t,
      {QStringLiteral("Nazwisko/nazwa firmy"), QStringLiteral("Adres"), QStringLiteral("NIP"),
       QStringLiteral("Telefon"), QStringLiteral("Telefon kom."), QStringLiteral("Inne")},
      {0, 0, 2, 2, 2, 0}, 700);
  listy::DodajWiersze(*table, k.wiersze);
  listy::DodajOdstep(report);
}
