#pragma once
// Pieces the invoice and correction layouts share: the place of the totals
// under the item table, the item table and the logo. The template and the
// printer settings are read through the printout toolkit
// (reports/printkit.h).
#include <QString>
#include <QVector>
#include <optional>

#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"

namespace invoiceprint {

// The template and the print margins an invoice's or a correction's
// printout is laid out with: read once, when it is built, and kept with its
// build, so that the build again for another printer lays it out as it was
// built (a template or a margin changed meanwhile acts on the next
// printout, on every printer alike).
struct LayoutInputs {
  QString templateText;
  PrintMargins margins;
};
// Reads them (the bottom margin when asked); nothing, after the build's
// error box with the ending given, when the template cannot be read.
std::optional<LayoutInputs> ReadLayoutInputs(const QString& templatePath, bool withBottom,
                                             const QString& ending = QStringLiteral("!"));

// Where the totals stand under an item table: the caption spans the last of
// the columns 0 to 7 that is wider than 0 (none: labelColumn is -1), and the
// amounts start 2 pixels inside columns 8, 10 and 11, 4 pixels narrower.
inline constexpr int kTotalsColumns[3] = {8, 10, 11};
struct TotalsGeometry {
  int labelColumn = -1;
  float labelLeft = 0;
  float labelWidth = 0;
  float boxLeft[3] = {0, 0, 0};
  float boxWidth[3] = {0, 0, 0};
};
// The left edge of column m: the widths of the visible columns before it,
// each with the line width added.
float ColumnOffset(const VBReportTable& table, int column, float lineWidth);
TotalsGeometry TotalsUnder(const VBReportTable& table, float lineWidth);
// Places a totals row's caption and its three amounts (net, VAT, gross)
// under the item table `table` of the report, as TotalsUnder says.
void PlaceTotalsUnder(VBReport& report, int table, VBReportSectionLabel& caption,
                      VBReportSectionTextBox* const (&amounts)[3]);

// The twelve item columns with their titles and alignments, the borders from
// "obramowanie_naglowek" and "obramowanie_wartosci", and the widths.
void SetUpItemTable(VBReportTable& table, const QString& templateText, const QVector<float>& widths);

// The company logo of the first company row into the image: none for Null
// or empty text; a file that cannot be found warns (when asked to) and is
// skipped; a file that is no picture raises an error.
void LoadCompanyLogo(VBReportSectionImage& image, bool warnWhenMissing);

// The section with the name; the "object not set" error when there is none.
VBReportSection& SectionOf(const VBReport& report, const QString& name);
VBReportTable& TableOf(const VBReport& report, const QString& name);

// Creates a label or text box at the end of its list.
inline VBReportSectionLabel* NewLabel(VBReportSection& s) { return s.Labels(s.AddLabel()); }
inline VBReportSectionTextBox* NewTextBox(VBReportSection& s) { return s.TextBoxs(s.AddTextBox()); }
// The element styled from its entry (ApplyTemplateStyle).
template <class Element>
Element* Styled(Element* element, const QString& key, const QString& text) {
  ApplyTemplateStyle(*element, key, text);
  return element;
}

// The heading section top[n] of both layouts, its heading text from the
// value entry headingKey, the logo last.
void BuildTopSection(VBReport& report, const QString& templateText, const QString& headingKey,
                     bool warnMissingLogo);
// The signature section podpisy[n]: two fields, raised by the given pixels
// (the correction's stand 40 higher).
void BuildSignatures(VBReport& report, float raise);

}  // namespace invoiceprint
