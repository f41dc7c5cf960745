#pragma once
// The steps every printout takes with its template and its error path: the
// printer margins of Kolvane.ini, styles and fonts on report elements, the
// table rules of a template (borders, column ratios, fonts), and the one
// error box of a build. A template fault is thrown as std::runtime_error
// whose text names the template entry, in Polish; BuildPrintout shows it.
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "reports/template.h"

class VBReport;
class VBReportTable;
struct StdFont;

// Runs the build of a printout: a db::Error or another std::exception it
// throws shows "Nastąpił nieoczekiwany błąd: " with its description and "!"
// (critical icon) and gives null.
std::unique_ptr<VBReport> BuildPrintout(const std::function<std::unique_ptr<VBReport>()>& build);

// The margins of a printout in screen pixels.
struct PrintMargins {
  float left = 0, right = 0, top = 0, bottom = 0;
};
// The printer margin keys of Kolvane.ini, section general, each rounded to a
// whole pixel (a missing or non-numeric value gives 0). The bottom margin is
// read only when asked for; else it stays 0.
PrintMargins ReadPrintMargins(bool withBottom = false);

// The font fields of a template style on a font.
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

// A template's truth value: "True"/"False" or a number (0 off); anything
// else throws, naming the entry.
bool TemplateFlagValue(const QString& text, const QString& entry = QString());
// Field n (from 1) of an entry read as a truth value: a field missing from
// an existing entry is off; a missing entry throws, naming it.
bool TemplateFlag(const QString& entry, int n, const QString& templateText);

// The ratios of stosunek_pol, one per column, and their sum as the templates
// count it: a 16-bit whole number rounded half to even after each addition.
// Throws for a missing entry or a ratio that is no number, or a sum beyond
// the 16-bit range.
struct ColumnRatios {
  QList<double> ratios;
  qint64 sum = 0;
};
ColumnRatios ReadColumnRatios(const QString& templateText);
// Width of each of `cols` columns out of `available`: ratio × available ÷
// sum. Throws for fewer ratios than columns or a sum of 0.
QList<float> ColumnWidths(const ColumnRatios& ratios, int cols, float available);

struct TemplateTableRules {
  // obramowanie_naglowek 1 to 4, then obramowanie_wartosci 1 to 4: top,
  // bottom, vertical outside, vertical inside.
  std::array<bool, 8> borders{};
  QList<float> widths;  // one per column
  TemplateStyle title, cells;
};
// The rules for a table of `cols` columns over `available` pixels. With
// `fontsBefore`, an absent tabela_naglowek leaves those font fields in force
// and an absent tabela_wartosci the title's. Throws as the readers above do.
TemplateTableRules ReadTemplateTableRules(const QString& templateText, int cols, float available,
                                          const TemplateStyle* fontsBefore = nullptr);

// Every border flag of the table at once.
void SetTableBorders(VBReportTable& table, const std::array<bool, 8>& borders);
// The title font from tabela_naglowek and the cell font from tabela_wartosci
// on every column.
void SetTableFonts(VBReportTable& table, const TemplateStyle& title, const TemplateStyle& cells);

// The template's table rules on every column of the table: the eight border
// flags, the widths from stosunek_pol over `available` pixels and the title
// and cell fonts. Throws as the readers above do.
void UstawTabeleSzablonu(VBReportTable& table, const QString& templateText, float available);
// The same, the fonts falling back as ReadTemplateTableRules's `fontsBefore`.
void UstawTabeleSzablonu(VBReportTable& table, const QString& templateText, float available,
                         const TemplateStyle& fontsBefore);
// The same over the report's printable width.
void UstawTabeleSzablonu(VBReport& report, VBReportTable& table, const QString& templateText);
