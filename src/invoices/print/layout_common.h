#pragma once
// Pieces the invoice and correction layouts share: the print margins kept in
// Kolvane.ini, the item-table column widths from the template's ratios, the
// place of the totals under the item table, the template's truth values and
// section heights, the style record the builders read into, and the logo.
#include <QString>
#include <QVector>

#include "reports/template.h"
#include "reports/vbreport.h"

namespace invoiceprint {

// The whole template file; the file error when it cannot be read (a path
// that does not exist creates no file).
QString ReadLayoutTemplate(const QString& path);

// A print margin of Kolvane.ini (section general) in whole screen pixels: the
// text through FormatNum with "0", so "" and "abc" give 0 and "12,6" gives 13.
float PrintMargin(const QString& key);

// Widths of the twelve item columns: the ratios of "stosunek_pol" (joined by
// ":") scaled to the width. Their sum S is kept as the program always kept
// it, a 16-bit whole number brought to the nearest even one at every step;
// ratios past the twelfth count in S only. Raises ReportError for fewer than
// twelve ratios, a ratio that is no number, S = 0 or S beyond 32767.
QVector<float> ItemColumnWidths(const QString& ratios, double width);

// Where the totals stand under an item table: the caption spans the last of
// the columns 0 to 7 that is wider than 0 (none: labelColumn is -1), and the
// amounts start 2 pixels inside columns 8, 10 and 11, 4 pixels narrower.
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

// A border flag of a template value: 0 false, any other number true, "True"
// and "False" as words; anything else (an absent entry reads as "") raises
// the type error.
bool TemplateTruth(const QString& field);
// A section height entry: "" gives 0 (the section measures itself); another
// text that is no number raises the type error.
float TemplateHeight(const QString& field);

// The one style record a build reads entries into: a failed read leaves what
// the last successful read left.
class StyleRecord {
 public:
  void Read(const QString& key, const QString& templateText);
  const TemplateStyle& Style() const { return style_; }
  // Name, character set, size, bold, italic and underline onto a font.
  void ApplyFont(StdFont& font) const;

 private:
  TemplateStyle style_;
};

// The title and row borders of a table from "obramowanie_naglowek" and
// "obramowanie_wartosci" (fields 1 to 4: top, bottom, outer, inner).
void SetTemplateBorders(VBReportTable& table, const QString& templateText);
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
