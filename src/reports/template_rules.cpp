/*
 * Turns template fields into flags, heights, column widths and complete table rules, raising
 * ReportError for values that do not convert. ReadTemplateTableRules runs the border flags first,
 * then the widths, then the two styles, so with several bad entries that order decides which error
 * appears. No state is kept between calls.
 */
#include "reports/template_rules.h"

#include <QStringList>

#include "platform/vb.h"
#include "reports/reporterror.h"

bool TemplateTruth(const QString& field) {
  const QString text = field.trimmed();
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double number = vb::CDbl(text, &ok);
  if (!ok) ReportError::TypeMismatch();
  return number != 0;
}

float TemplateHeight(const QString& field) {
  if (field.isEmpty()) return 0;
  bool ok = false;
  const double number = vb::CDbl(field, &ok);
  if (!ok) ReportError::TypeMismatch();
  return float(number);
}

QVector<float> TemplateColumnWidths(const QString& ratios, int columns, double width) {
  QVector<double> values;
  qint64 sum = 0;
  for (const QString& item : ratios.split(QLatin1Char(':'))) {
    bool ok = false;
    const double value = vb::CDbl(item, &ok);
    if (!ok) ReportError::TypeMismatch();
    values.append(value);
    const double next = double(sum) + value;
    // Tested before rounding so that a huge ratio never reaches the whole-number conversion, and
    // again after it, because 32767.5 passes here but rounds to 32768.
    if (next < -32768.5 || next > 32767.5) ReportError::Overflow();
    sum = vb::RoundHalfEven(next);
    if (sum < -32768 || sum > 32767) ReportError::Overflow();
  }
  if (values.size() < columns) ReportError::Subscript();
  if (sum == 0) ReportError::DivisionByZero();
  QVector<float> widths(columns);
  // Each share is divided by the rounded sum: "1:1,5" adds up to 2,5, kept as 2, so a width of 100
  // gives columns of 50 and 75.
  for (int c = 0; c < columns; ++c) widths[c] = float(width * values[c] / double(sum));
  return widths;
}

std::array<bool, 8> ReadTemplateBorders(const QString& t) {
  std::array<bool, 8> borders{};
  const QString head = QStringLiteral("obramowanie_naglowek");
  const QString rows = QStringLiteral("obramowanie_wartosci");
  for (int i = 0; i < 4; ++i) borders[size_t(i)] = TemplateTruth(GetTemplateValue(head, i + 1, t));
  for (int i = 0; i < 4; ++i) borders[size_t(4 + i)] = TemplateTruth(GetTemplateValue(rows, i + 1, t));
  return borders;
}

TemplateTableRules ReadTemplateTableRules(const QString& t, int columns, float width) {
  TemplateTableRules rules;
  rules.borders = ReadTemplateBorders(t);
  const QVector<float> widths =
      TemplateColumnWidths(GetTemplateValue(QStringLiteral("stosunek_pol"), 1, t), columns, width);
  rules.widths = QList<float>(widths.begin(), widths.end());
  // The result is ignored, so a missing style entry simply leaves the default style.
  GetTemplateStyle(QStringLiteral("tabela_naglowek"), t, rules.title);
  GetTemplateStyle(QStringLiteral("tabela_wartosci"), t, rules.cells);
  return rules;
}
