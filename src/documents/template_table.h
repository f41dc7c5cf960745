#pragma once
// The table rules of the warehouse and cash templates, read from the
// template's text without a report: the border flags, the column widths and
// the title and cell fonts. The printouts lay them onto their tables.
#include <QList>
#include <QString>
#include <array>

#include "reports/template.h"

// A template's border flag: "True"/"False" or a number (0 off); anything
// else throws std::runtime_error.
bool TemplateFlagValue(const QString& text);

struct TemplateTableRules {
  // obramowanie_naglowek 1 to 4, then obramowanie_wartosci 1 to 4: top,
  // bottom, vertical outside, vertical inside.
  std::array<bool, 8> borders{};
  QList<float> widths;  // one per column
  TemplateStyle title, cells;
};

// The rules for a table of `cols` columns over `available` points: the
// widths from the ratios of stosunek_pol (the ratio sum rounded half to even
// after each addition; all ratios count, also beyond the column count).
// Throws std::runtime_error for a ratio that is no number, fewer ratios than
// columns, a sum of 0 or beyond 32767, or a border value that is no truth
// value.
TemplateTableRules ReadTemplateTableRules(const QString& templateText, int cols, float available);
