// The typed readers of the printout toolkit. They need no report, so the
// template editor and the fuzzer call them as the printouts do.
#include <QStringList>
#include <algorithm>

#include "platform/vb.h"
#include "reports/printkit.h"
#include "reports/reporterror.h"
#include "reports/template.h"

namespace {

// Being noreturn, this lets the readers go on after a failed check as if the value were good.
[[noreturn]] void TemplateFault(int number, const QString& text) { throw ReportError(number, text); }

QString Quoted(const QString& entry) { return QLatin1Char('"') + entry + QLatin1Char('"'); }

[[noreturn]] void MissingEntry(const QString& entry) {
  TemplateFault(ReportError::kTypeMismatch,
                QStringLiteral("Brak wpisu ") + Quoted(entry) + QStringLiteral(" w szablonie"));
}

[[noreturn]] void BadValue(const QString& entry) {
  // Without an entry name the error is the general type mismatch, since there is nothing to quote.
  if (entry.isEmpty()) ReportError::TypeMismatch();
  TemplateFault(ReportError::kTypeMismatch,
                QStringLiteral("Niepoprawna wartość wpisu ") + Quoted(entry) + QStringLiteral(" szablonu"));
}

bool HasEntry(const QString& entry, const QString& t) {
  // GetTemplateValue gives "" only for a missing key (a short entry gives
  // "False"); field 1 of an entry whose value is empty is "" too, which
  // counts as missing as well.
  return !GetTemplateValue(entry, 1, t).isEmpty();
}

const QString kRatios = QStringLiteral("stosunek_pol");

// A length from 0 to the limit; not-a-number gives 0. A template may come
// from elsewhere: a negative width or a height of 1e30 would lay a printout
// out past any sheet.
float ClampedLength(double value, double limit) {
  // Written as a negated test because not-a-number fails every comparison: "value <= 0" would let
  // it through to std::min.
  if (!(value > 0)) return 0;
  return float(std::min(value, limit));
}

}  // namespace

bool TemplateFlagValue(const QString& text, const QString& entry) {
  bool value = false;
  if (!ParseTemplateFlag(text, &value)) BadValue(entry);
  return value;
}

bool TemplateFlag(const QString& entry, int n, const QString& t) {
  // The check looks at field 1 whatever n is, so that a missing entry is reported as missing and
  // not as a flag that is off.
  if (!HasEntry(entry, t)) MissingEntry(entry);
  return TemplateFlagValue(GetTemplateValue(entry, n, t), entry);
}

float TemplateHeight(const QString& entry, const QString& t) {
  // Trimmed before the test, so a value of blanks counts as absent and gives 0 instead of the type
  // error.
  const QString value = GetTemplateValue(entry, 1, t).trimmed();
  if (value.isEmpty()) return 0;
  const std::optional<double> height = ParseTemplateNumber(value);
  if (!height) BadValue(entry);
  // The limit is about 1587.4 pixels: a height of 2000 comes back as that, and -5 as 0.
  return ClampedLength(height.value_or(0), kLongestTemplateLength);
}

ColumnRatios ParseColumnRatios(const QString& value) {
  ColumnRatios out;
  // The split keeps empty parts, so "10::20" passes an empty text to ParseTemplateNumber as its
  // second ratio.
  for (const QString& ratio : value.split(QLatin1Char(':'))) {
    const std::optional<double> read = ParseTemplateNumber(ratio);
    if (!read)
      TemplateFault(ReportError::kTypeMismatch, QStringLiteral("Niepoprawna liczba \"") + ratio +
                                                    QStringLiteral("\" we wpisie ") + Quoted(kRatios) +
                                                    QStringLiteral(" szablonu"));
    const double number = read.value_or(0);
    // The ratio is kept unrounded; the rounding below touches the running sum alone.
    out.ratios.append(number);
    const double next = double(out.sum) + number;
    // Checked before rounding so that a huge number never reaches the conversion to a whole
    // number. Exactly 32767.5 passes here, rounds to 32768 and is caught by the second check.
    if (next < -32768.5 || next > 32767.5)
      TemplateFault(ReportError::kOverflow, QStringLiteral("Za duża suma liczb wpisu ") + Quoted(kRatios) +
                                                QStringLiteral(" szablonu"));
    // Rounding after each addition can differ from rounding the total: ratios 1.5 and 1.5 go 1.5
    // to 2, then 3.5 to 4, where the plain sum is 3. Each column then gets 1.5/4 of the width, so
    // together they fill three quarters of it.
    out.sum = vb::RoundHalfEven(next);
    if (out.sum > 32767 || out.sum < -32768)
      TemplateFault(ReportError::kOverflow, QStringLiteral("Za duża suma liczb wpisu ") + Quoted(kRatios) +
                                                QStringLiteral(" szablonu"));
  }
  return out;
}

ColumnRatios ReadColumnRatios(const QString& t) {
  if (!HasEntry(kRatios, t)) MissingEntry(kRatios);
  return ParseColumnRatios(GetTemplateValue(kRatios, 1, t));
}

QList<float> ColumnWidths(const ColumnRatios& r, int cols, double available) {
  // Both checks must come before the loop, which indexes the ratios and divides by the sum. Extra
  // ratios pass: 1, 1 and 2 for two columns over 400 give 100 and 100.
  if (r.ratios.size() < cols)
    TemplateFault(ReportError::kSubscript,
                  QStringLiteral("Wpis ") + Quoted(kRatios) +
                      QStringLiteral(" szablonu ma mniej liczb niż tabela kolumn (") +
                      QString::number(r.ratios.size()) + QStringLiteral(" z ") + QString::number(cols) +
                      QLatin1Char(')'));
  if (r.sum == 0)
    TemplateFault(ReportError::kDivisionByZero, QStringLiteral("Suma liczb wpisu ") + Quoted(kRatios) +
                                                    QStringLiteral(" szablonu wynosi 0"));
  QList<float> widths;
  widths.reserve(cols);
  for (int i = 0; i < cols; ++i)
    widths.append(ClampedLength(available * r.ratios[i] / double(r.sum), std::max(available, 0.0)));
  return widths;
}

TableBorders ReadTemplateBorders(const QString& t) {
  TableBorders borders{};
  const QString head = QStringLiteral("obramowanie_naglowek");
  const QString rows = QStringLiteral("obramowanie_wartosci");
  for (int i = 0; i < 4; ++i) borders[size_t(i)] = TemplateFlag(head, i + 1, t);
  for (int i = 0; i < 4; ++i) borders[size_t(4 + i)] = TemplateFlag(rows, i + 1, t);
  return borders;
}

bool ReadStyleRecord(const QString& key, const QString& t, TemplateStyle& record) {
  // The entry is read into a copy, so whatever a failed read leaves there is dropped with it.
  TemplateStyle read = record;
  if (!GetTemplateStyle(key, t, read)) return false;
  // Of the position fields the width alone is limited; left and top stay as read.
  read.Width = ClampedLength(read.Width, kLongestTemplateLength);
  record = read;
  return true;
}

TemplateTableRules ReadTemplateTableRules(const QString& t, int cols, float available,
                                          const TemplateStyle* fontsBefore) {
  TemplateTableRules rules;
  rules.borders = ReadTemplateBorders(t);
  // Borders and ratios raise on a fault, while the style reads below just return false, which is
  // ignored here: a bad font entry does not stop the printout.
  rules.widths = ColumnWidths(ReadColumnRatios(t), cols, available);
  if (fontsBefore) rules.title = *fontsBefore;
  ReadStyleRecord(QStringLiteral("tabela_naglowek"), t, rules.title);
  // This must follow the title's read, so that the cells start from the title font now in force.
  // If both entries fail, both fonts are fontsBefore; without it, a failed entry leaves the
  // defaults of TemplateStyle.
  if (fontsBefore) rules.cells = rules.title;
  ReadStyleRecord(QStringLiteral("tabela_wartosci"), t, rules.cells);
  return rules;
}
