#pragma once
// The typed readers of a print template's values: truth values, heights,
// column widths and the rules of a table. They need no report, so that the
// template editor and the fuzzer can call them; reports/printout.h lays
// their results onto a report. Every reader raises ReportError, whose
// description is the Polish text the printout's error box shows.
#include <QList>
#include <QString>
#include <QVector>
#include <array>

#include "reports/template.h"

// A truth value of a template entry (a border flag): "True" and "False" in
// any case, or a number by the Polish rule, 0 false; blanks around are
// ignored. Anything else, also "" (an absent entry), raises the type error.
bool TemplateTruth(const QString& field);
// A section height entry: "" gives 0 (the section measures itself); another
// text that is no number raises the type error.
float TemplateHeight(const QString& field);

// Widths of `columns` columns from the ratios of a "stosunek_pol" value
// (joined by ":") shared out over `width`. The ratio sum S is kept as the
// program always kept it, a 16-bit whole number brought to the nearest even
// one at every step; ratios past the last column count in S only. Raises the
// type error for a ratio that is no number, the overflow error for S beyond
// 32767, the subscript error for fewer ratios than columns and the division
// error for S = 0.
QVector<float> TemplateColumnWidths(const QString& ratios, int columns, double width);

// A table's rules as a template gives them.
struct TemplateTableRules {
  // obramowanie_naglowek 1 to 4, then obramowanie_wartosci 1 to 4: top,
  // bottom, vertical outside, vertical inside.
  std::array<bool, 8> borders{};
  QList<float> widths;         // one per column, from stosunek_pol
  TemplateStyle title, cells;  // tabela_naglowek, tabela_wartosci
};
// The border flags alone (TemplateTruth for each of the eight).
std::array<bool, 8> ReadTemplateBorders(const QString& templateText);
// All the rules for a table of `columns` columns over `width` (the errors of
// TemplateTruth and TemplateColumnWidths).
TemplateTableRules ReadTemplateTableRules(const QString& templateText, int columns, float width);
