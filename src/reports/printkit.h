#pragma once
// The printout toolkit: what every printout reads from its print template
// (.zvs) and from the printer settings, the steps it takes with them on a
// report, and the one error box of a build. The template editor writes
// exactly the entries these readers read, so a printout reads its template
// through these and never through a reader of its own.
//
// A template fault raises ReportError (VB's error number, and a Polish
// description that names the template entry); BuildPrintout shows it.
//
// A printout has two steps: Load<Name>PrintData(db::Database&, …) reads
// what it prints into a plain structure, and Build<Name>Report(data,
// template, …) lays it out; BuildPrintout runs the build and shows a
// failure.
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "reports/template.h"

class VBReport;
class VBReportTable;
struct StdFont;

// ---- The build ----------------------------------------------------------

// Runs the build of a printout: a ReportError, db::Error or another
// std::exception it throws shows "Nastąpił nieoczekiwany błąd: " with its
// description and the ending, "!" (the correction's layout has always ended
// its box with "."), with the critical icon, and gives null.
std::unique_ptr<VBReport> BuildPrintout(const std::function<std::unique_ptr<VBReport>()>& build,
                                        const QString& ending = QStringLiteral("!"));
// Runs one step of a build (what the build reads before it lays out) with
// the same box on a failure; false after it.
bool RunBuildStep(const std::function<void()>& step, const QString& ending = QStringLiteral("!"));

// ---- Printer settings and the template file ------------------------------

// A print margin of Kolvane.ini (section general) in whole screen pixels: the
// text through FormatNum with "0", so "" and "abc" give 0 and "12,6" gives 13.
float PrintMargin(const QString& key);
// The margins of a printout in screen pixels.
struct PrintMargins {
  float left = 0, right = 0, top = 0, bottom = 0;
};
// Drukarka_Margines_Lewy, _Prawy and _Gorny; _Dolny only when asked for,
// else the bottom stays 0.
PrintMargins ReadPrintMargins(bool withBottom = false);

// The whole template file (found through platform::ProgramFile by the
// caller); the file error (53) when it cannot be read.
QString ReadPrintTemplate(const QString& path);

// ---- Typed readers of template entries (no report needed) ----------------

// The one truth rule of a template: "True" and "False" in any case, or a
// number by the Polish rule, 0 false; blanks around are ignored. Anything
// else raises the type error, naming the entry when one is given.
bool TemplateFlagValue(const QString& text, const QString& entry = QString());
// Field n (from 1) of an entry read as a truth value: a field missing from
// an existing entry is off; a missing entry raises the type error, naming it.
bool TemplateFlag(const QString& entry, int n, const QString& templateText);
// The longest width or height the readers give, in screen pixels: the long
// side of an A3 sheet (420 mm at 96 dpi), the largest a printout is laid
// out on. A negative width or height reads as 0.
constexpr double kLongestTemplateLength = 420.0 / 25.4 * 96.0;

// A section height entry (field 1): an absent entry gives 0 (the section
// measures itself); a value that is no number raises the type error; a
// height is kept from 0 to kLongestTemplateLength.
float TemplateHeight(const QString& entry, const QString& templateText);

// The one rule of a style record that a build reads entries into: an entry
// read whole (ten fields, each converted) replaces the record; an absent
// entry, another number of fields or a field that does not convert leaves
// the record as the last whole read left it. True when the entry replaced
// it. The width read is kept from 0 to kLongestTemplateLength.
bool ReadStyleRecord(const QString& key, const QString& templateText, TemplateStyle& record);

// The ratios of stosunek_pol, one per column, and their sum as the templates
// count it: a 16-bit whole number rounded half to even after each addition.
// Ratios past the last column count in the sum only.
struct ColumnRatios {
  QList<double> ratios;
  qint64 sum = 0;
};
// The ratios of a value (joined by ":"): the type error for a ratio that is
// no number, the overflow error for a sum beyond the 16-bit range.
ColumnRatios ParseColumnRatios(const QString& value);
// The same from the template's stosunek_pol; the type error for a missing
// entry.
ColumnRatios ReadColumnRatios(const QString& templateText);
// Width of each of `cols` columns out of `available`: ratio × available ÷
// sum, kept from 0 to `available`. The subscript error for fewer ratios than
// columns, the division error for a sum of 0.
QList<float> ColumnWidths(const ColumnRatios& ratios, int cols, double available);

// The border flags obramowanie_naglowek 1 to 4, then obramowanie_wartosci 1
// to 4: top, bottom, vertical outside, vertical inside.
using TableBorders = std::array<bool, 8>;
TableBorders ReadTemplateBorders(const QString& templateText);

struct TemplateTableRules {
  TableBorders borders{};
  QList<float> widths;         // one per column, from stosunek_pol
  TemplateStyle title, cells;  // tabela_naglowek, tabela_wartosci
};
// The rules for a table of `cols` columns over `available` pixels (the
// errors of the readers above). The fonts are read by ReadStyleRecord's
// rule; with `fontsBefore`, an entry that fails leaves those font fields in
// force for tabela_naglowek and the title's for tabela_wartosci.
TemplateTableRules ReadTemplateTableRules(const QString& templateText, int cols, float available,
                                          const TemplateStyle* fontsBefore = nullptr);

// ---- On a report ----------------------------------------------------------

// The font fields of a style (name, character set, size, bold, italic,
// underline) on a font; the position fields are not used.
void ApplyFontFields(StdFont& font, const TemplateStyle& style);
// The whole style on a label or text box: width, left, top, alignment, then
// the font's name, charset, size, bold, italic and underline.
template <class Element>
void ApplyStyle(Element& element, const TemplateStyle& style) {
  element.Width = style.Width;
  element.Left = style.Left;
  element.Top = style.Top;
  element.Alignment = style.Alignment;
  ApplyFontFields(element.Font, style);
}

// The one style record a build reads entries into, by ReadStyleRecord's
// rule.
class StyleRecord {
 public:
  void Read(const QString& key, const QString& templateText);
  const TemplateStyle& Style() const { return style_; }
  void ApplyFont(StdFont& font) const { ApplyFontFields(font, style_); }

 private:
  TemplateStyle style_;
};

// Every border flag of the table at once.
void SetTableBorders(VBReportTable& table, const TableBorders& borders);
// The title font from tabela_naglowek and the cell font from tabela_wartosci
// on every column.
void SetTableFonts(VBReportTable& table, const TemplateStyle& title, const TemplateStyle& cells);

// The printable width: the page less the left and right margins.
float UsableWidth(const VBReport& report);

// The template's table rules on every column of the table: the eight border
// flags, the widths from stosunek_pol over `available` pixels and the title
// and cell fonts. Raises as the readers above do.
void UstawTabeleSzablonu(VBReportTable& table, const QString& templateText, float available);
// The same, the fonts falling back as ReadTemplateTableRules's `fontsBefore`.
void UstawTabeleSzablonu(VBReportTable& table, const QString& templateText, float available,
                         const TemplateStyle& fontsBefore);
// The same over the report's printable width.
void UstawTabeleSzablonu(VBReport& report, VBReportTable& table, const QString& templateText);
