/*
 * Turns a template's text into the border flags, column widths and two font styles of a table.
 * ReadTemplateTableRules looks up each key in the text, passes the eight border values through
 * TemplateFlagValue and shares the available width out by the ratios. A value it cannot use ends
 * the call with a runtime_error, so no half-filled rules come back.
 */
#include "documents/template_table.h"

#include <QStringList>
#include <stdexcept>

#include "platform/vb.h"

bool TemplateFlagValue(const QString& text) {
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double value = vb::CDbl(text, &ok);
  if (!ok) throw std::runtime_error("Niezgodność typów");
  return value != 0;
}

TemplateTableRules ReadTemplateTableRules(const QString& t, int cols, float available) {
  TemplateTableRules rules;
  const QStringList ratios = GetTemplateValue(QStringLiteral("stosunek_pol"), 1, t).split(QLatin1Char(':'));
  const QString head = QStringLiteral("obramowanie_naglowek");
  const QString rows = QStringLiteral("obramowanie_wartosci");
  for (int i = 0; i < 4; ++i) {
    rules.borders[size_t(i)] = TemplateFlagValue(GetTemplateValue(head, i + 1, t));
    rules.borders[size_t(4 + i)] = TemplateFlagValue(GetTemplateValue(rows, i + 1, t));
  }
  QList<double> values;
  qint64 sum = 0;
  for (const QString& ratio : ratios) {
    bool ok = false;
    const double value = vb::CDbl(ratio, &ok);
    if (!ok) throw std::runtime_error("Niezgodność typów");
    values.append(value);
    // The sum stays whole: for "1.5:1.5" it goes 0, 2, then 3.5 rounded to 4, so over 400 points
    // each column gets 1.5 * 400 / 4 = 150.
    sum = vb::RoundHalfEven(double(sum) + value);
    if (sum > 32767 || sum < -32768) throw std::runtime_error("Przepełnienie");
  }
  if (values.size() < cols) throw std::runtime_error("Indeks poza zakresem");
  if (sum == 0) throw std::runtime_error("Dzielenie przez zero");
  for (int i = 0; i < cols; ++i) rules.widths.append(float(values[i] * available / double(sum)));
  GetTemplateStyle(QStringLiteral("tabela_naglowek"), t, rules.title);
  GetTemplateStyle(QStringLiteral("tabela_wartosci"), t, rules.cells);
  return rules;
}
