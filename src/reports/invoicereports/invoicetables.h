#pragma once
// The table steps the invoice reports share: the borders and widths a
// template gives a table, with the column fonts taken through the build's
// one style record (a missing font entry keeps the values read last).
#include <QString>
#include <optional>

#include "reports/template.h"

class VBReport;
class VBReportTable;

// The eight border flags from obramowanie_naglowek and obramowanie_wartosci,
// the widths of stosunek_pol over `available` pixels and the fonts of
// tabela_naglowek and tabela_wartosci read into `record`. Throws as the
// toolkit's readers do.
void UstawTabeleZRekordem(VBReportTable& table, const QString& templateText, float available,
                          TemplateStyle& record);
// Only the eight border flags (throws for a missing border entry).
void UstawRamkiSzablonu(VBReportTable& table, const QString& templateText);
// Only the fonts: tabela_naglowek to the titles and tabela_wartosci to the
// cells of every column, both read through `record`.
void UstawCzcionkiZRekordem(VBReportTable& table, const QString& templateText, TemplateStyle& record);
// UstawCzcionkiZRekordem for many tables of one template (a history prints
// one per invoice): the template is read again only when the record it
// starts from differs from the last time, so the result stays the same.
class CzcionkiTabel {
 public:
  void Ustaw(VBReportTable& table, const QString& templateText, TemplateStyle& record);
  // True when Ustaw would give the next table the fonts it gave the last
  // one, without reading the template; the record is then left as Ustaw
  // leaves it. A table laid out like the one before it takes its columns.
  bool Powtorka(TemplateStyle& record) const;

 private:
  std::optional<TemplateStyle> from_;
  TemplateStyle title_;
  TemplateStyle value_;
};
// The section of a report's totals: the captions "Całkowita wartość
// netto:", "... VAT:" and "... brutto:" each with its value's text box,
// styled from wartosc_netto_cap, wartosc_netto and the rest.
void DodajSumyFaktur(VBReport& report, const QString& templateText, const QString& netto, const QString& vat,
                     const QString& brutto);
