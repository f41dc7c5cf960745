#pragma once
// Print templates (.zvs): windows-1250 text of CR LF lines, each an entry
// of a key, one blank and a value whose fields are split by ";". Keys
// compare whole and case-sensitively and the first line with the key is the
// entry; a line without a blank has the empty key. Numbers are written and
// read in the Polish number format (decimal comma), flags as 1 and 0.
//
// The readers below serve every printout; SetTemplateValue and
// WriteTemplateFile are the writer the template editor saves with.
#include <QString>
#include <QtGlobal>
#include <optional>

struct TemplateStyle {
  QString FontName;
  qint16 Charset = 0;
  float Size = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  float Top = 0;
  float Left = 0;
  float Width = 0;
  qint32 Alignment = 0;

  bool operator==(const TemplateStyle&) const = default;
};

struct TemplateLine {
  float Top = 0;
  float Left = 0;
  float Width = 0;
};

struct TemplateRect {
  float Top = 0;
  float Left = 0;
  float Width = 0;
  float Height = 0;
};

// A style entry of exactly 10 fields: FontName; Charset; Size; Bold; Italic;
// Underline; Left; Top; Width; Alignment. False for a missing key or another
// number of fields (the record untouched), and for a field that does not
// convert (the fields before it stored).
bool GetTemplateStyle(const QString& key, const QString& text, TemplateStyle& style);
// A line entry of exactly 3 fields: Width; Left; Top.
bool GetTemplateLine(const QString& key, const QString& text, TemplateLine& line);
// A rectangle entry of exactly 4 fields: Width; Height; Left; Top.
bool GetTemplateRect(const QString& key, const QString& text, TemplateRect& rect);
// The one truth rule of a template field: "True" and "False" in any case,
// or a number by the Polish rule, 0 false; blanks around are ignored. False
// (out untouched) for any other text.
bool ParseTemplateFlag(const QString& field, bool* out);
// The one number rule of a template field (a size, a place, a column's
// share): the Polish number form; none for a field that is no number. The
// caller keeps the limits of what the field sets.
std::optional<double> ParseTemplateNumber(const QString& field);
// Field n (from 1) of the entry: "" when the key is missing, "False" when
// the entry has fewer than n fields or n is below 1.
QString GetTemplateValue(const QString& key, int n, const QString& text);

// Places a label or text box (anything with Width, Left, Top, Alignment and
// a Font with Name, Charset, Size, Bold, Italic and Underline) from a style
// entry. A missing or malformed entry gives zeros and an empty font name.
template <class Element>
void ApplyTemplateStyle(Element& element, const QString& key, const QString& text) {
  TemplateStyle style;
  GetTemplateStyle(key, text, style);
  element.Width = style.Width;
  element.Left = style.Left;
  element.Top = style.Top;
  element.Alignment = style.Alignment;
  element.Font.Name = style.FontName;
  element.Font.Charset = style.Charset;
  element.Font.Size = style.Size;
  element.Font.Bold = style.Bold;
  element.Font.Italic = style.Italic;
  element.Font.Underline = style.Underline;
}

// Replaces field n (from 1) of the first line whose key is key, or that is
// the key alone; a short entry gets empty fields first. Every other line,
// the line order and the final line ending stay as they were; a key that no
// line has changes nothing.
void SetTemplateValue(QString& text, const QString& key, int n, const QString& value);
// A number as templates hold it: whole numbers without a fraction, others
// with the decimal comma and up to seven significant digits.
QString TemplateNumber(double value);
// A flag as templates hold it: "1" or "0".
QString TemplateFlag(bool value);

// The whole file as text (windows-1250); ok=false and "" when it cannot be read.
QString ReadTemplateFile(const QString& path, bool* ok = nullptr);
// Replaces the file with the text in windows-1250: written beside it and
// renamed over it, so a failed write leaves the old template whole.
bool WriteTemplateFile(const QString& path, const QString& text, QString* error = nullptr);
