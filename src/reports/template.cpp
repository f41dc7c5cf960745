/*
 * Looks up, converts and rewrites entries in a template text, where an entry is one line of a key,
 * a blank and fields parted by semicolons. Every lookup scans the text from its start and takes
 * the first line whose key matches exactly, case included. The typed readers demand an exact
 * number of fields and then convert them one by one, while the setter rebuilds the found line in
 * place. Nothing is cached between calls, so offsets never outlive a change of the text.
 */
#include "reports/template.h"

#include <QStringList>
#include <cmath>
#include <limits>

#include "platform/codepage.h"
#include "platform/crlf.h"
#include "platform/outsidenumber.h"
#include "platform/vb.h"

namespace {

// The first line of the entry: where it starts and ends in the text, and
// its value (what follows the first blank).
struct Entry {
  bool found = false;
  qsizetype start = 0;
  // One past the last character of the line, its CR LF left out, so replacing start to end keeps
  // the line break.
  qsizetype end = 0;
  QString value;
};

// Only CR LF ends a line; a lone LF or CR belongs to its line. The writer
// also takes a line that is the key alone.
Entry FindEntry(const QString& text, const QString& key, bool acceptKeyAlone) {
  Entry entry;
  qsizetype pos = 0;
  for (;;) {
    const qsizetype lineEnd = text.indexOf(Crlf(), pos);
    const qsizetype end = lineEnd < 0 ? text.size() : lineEnd;
    const QStringView line = QStringView(text).mid(pos, end - pos);
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QStringView lineKey = blank < 0 ? QStringView() : line.left(blank);
    if (lineKey == key || (acceptKeyAlone && blank < 0 && line == key)) {
      entry.found = true;
      entry.start = pos;
      entry.end = end;
      entry.value = blank < 0 ? QString() : line.mid(blank + 1).toString();
      return entry;
    }
    // A last line without CR LF has been compared by now, so the search ends here empty-handed.
    if (lineEnd < 0) return entry;
    pos = lineEnd + Crlf().size();
  }
}

// Fields of a value; an empty value has none.
QStringList Fields(const QString& value) {
  if (value.isEmpty()) return {};
  return value.split(QLatin1Char(';'));
}

// Empty fields count too: "1;2;" has three, the last one empty.
bool FieldsOf(const QString& key, const QString& text, qsizetype count, QStringList* fields) {
  const Entry entry = FindEntry(text, key, false);
  if (!entry.found) return false;
  *fields = Fields(entry.value);
  return fields->size() == count;
}

// Conversions by the Polish number format, as templates are written.
bool ToSingle(const QString& field, float* out) {
  const std::optional<double> number = ParseTemplateNumber(field);
  const double value = number.value_or(0);
  // The range is tested while the value is still a double, as narrowing one too large for a float
  // is undefined.
  if (!number || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
  *out = float(value);
  return true;
}

bool ToWhole(const QString& field, qint64 low, qint64 high, qint64* out) {
  const std::optional<double> number = ParseTemplateNumber(field);
  const double value = number.value_or(0);
  // The half on either side admits values that may still round into range; the exact limits are
  // tested after rounding. For a 16-bit field 32767.4 passes and gives 32767, while 32767.5 passes
  // here, rounds to 32768 and is refused below.
  if (!number || !std::isfinite(value) || value < double(low) - 0.5 || value > double(high) + 0.5)
    return false;
  const qint64 whole = vb::RoundHalfEven(value);
  if (whole < low || whole > high) return false;
  *out = whole;
  return true;
}

bool ToInt16(const QString& field, qint16* out) {
  qint64 value = 0;
  if (!ToWhole(field, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), &value))
    return false;
  *out = qint16(value);
  return true;
}

bool ToInt32(const QString& field, qint32* out) {
  qint64 value = 0;
  if (!ToWhole(field, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &value))
    return false;
  *out = qint32(value);
  return true;
}

}  // namespace

bool GetTemplateStyle(const QString& key, const QString& text, TemplateStyle& style) {
  QStringList f;
  if (!FieldsOf(key, text, 10, &f)) return false;
  style.FontName = f[0];
  // Conversion stops at the first bad field, so after false the style may already hold the new
  // font name and the fields before that one.
  return ToInt16(f[1], &style.Charset) && ToSingle(f[2], &style.Size) &&
         ParseTemplateFlag(f[3], &style.Bold) && ParseTemplateFlag(f[4], &style.Italic) &&
         ParseTemplateFlag(f[5], &style.Underline) && ToSingle(f[6], &style.Left) &&
         ToSingle(f[7], &style.Top) && ToSingle(f[8], &style.Width) && ToInt32(f[9], &style.Alignment);
}

bool GetTemplateLine(const QString& key, const QString& text, TemplateLine& line) {
  QStringList f;
  if (!FieldsOf(key, text, 3, &f)) return false;
  return ToSingle(f[0], &line.Width) && ToSingle(f[1], &line.Left) && ToSingle(f[2], &line.Top);
}

bool GetTemplateRect(const QString& key, const QString& text, TemplateRect& rect) {
  QStringList f;
  if (!FieldsOf(key, text, 4, &f)) return false;
  return ToSingle(f[0], &rect.Width) && ToSingle(f[1], &rect.Height) && ToSingle(f[2], &rect.Left) &&
         ToSingle(f[3], &rect.Top);
}

// A template file may come from elsewhere: its numbers are read as the
// other files from outside are, in the form templates are written.
std::optional<double> ParseTemplateNumber(const QString& field) {
  return outside::Parse(field, outside::Spelling::Polish);
}

bool ParseTemplateFlag(const QString& field, bool* out) {
  const QString word = field.trimmed();
  if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    *out = true;
    return true;
  }
  if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    *out = false;
    return true;
  }
  // Other spellings count as numbers, zero being false. This branch reads back the "1" and "0" of
  // TemplateFlag.
  const std::optional<double> value = ParseTemplateNumber(word);
  if (!value) return false;
  *out = *value != 0;
  return true;
}

QString GetTemplateValue(const QString& key, int n, const QString& text) {
  const Entry entry = FindEntry(text, key, false);
  if (!entry.found) return QString();
  const QStringList fields = Fields(entry.value);
  // A missing entry gives a null string, but a missing field gives "False": with "a;b" stored, n =
  // 3 lands here, as does every n for an empty value.
  if (n < 1 || n > fields.size()) return QStringLiteral("False");
  return fields.at(n - 1);
}

// Changes field n, counted from 1, and leaves the text alone when the key has no line. Short
// entries are padded: setting field 3 of "Key a" to x gives "Key a;;x".
void SetTemplateValue(QString& text, const QString& key, int n, const QString& value) {
  if (n < 1) return;
  const Entry entry = FindEntry(text, key, true);
  if (!entry.found) return;
  QStringList fields = Fields(entry.value);
  while (fields.size() < n) fields.append(QString());
  fields[n - 1] = value;
  text.replace(entry.start, entry.end - entry.start, key + QLatin1Char(' ') + fields.join(QLatin1Char(';')));
}

QString TemplateNumber(double value) {
  const float single = float(value);
  // Whole numbers are written as plain digits; the bound keeps the cast within qint64.
  if (std::isfinite(single) && single == std::trunc(single) && std::fabs(single) < 1e15f)
    return QString::number(qint64(single));
  return vb::CStrSingle(single);
}

QString TemplateFlag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QString ReadTemplateFile(const QString& path, bool* ok) { return platform::ReadCp1250File(path, ok); }

bool WriteTemplateFile(const QString& path, const QString& text, QString* error) {
  return platform::WriteCp1250File(path, text, error);
}
