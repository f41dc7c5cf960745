#pragma once
// The drawing layer every drawn control, the report engine and the other
// self-painting windows draw with: a device context over a QPainter (with the
// text colour kept apart from the pen, as text and lines are coloured
// separately), DCStyles, which changes the pen, font and text colour for one
// drawing pass and puts the context's own pen and font back, and the free
// TextEdit routines (text boxes, measuring, ellipsis, rectangles, lines,
// pictures, gradients, colour and font conversions).
//
// Coordinates are device pixels of the surface being drawn on (a printer
// counts its own pixels), passed as floats; every value handed to the painter
// is rounded to a whole number, halves to even.
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;
struct TextMeasureCache;

// A colour value: zero or more is red + 256 * green + 65536 * blue; a
// negative value names a system colour whose index is the value with its top
// four bits cleared (0x8000000F is index 15, the button face).
using OleColor = qint32;

constexpr OleColor SysColorValue(int index) { return static_cast<OleColor>(0x80000000u | unsigned(index)); }
constexpr OleColor RGBValue(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }
// The system colours the program names.
constexpr OleColor vbButtonFace = SysColorValue(15);
constexpr OleColor vbButtonShadow = SysColorValue(16);
constexpr OleColor vbButtonText = SysColorValue(18);
constexpr OleColor vbWindowBackground = SysColorValue(5);
constexpr OleColor vbWindowText = SysColorValue(8);
constexpr OleColor vbHighlight = SysColorValue(13);

// The current colour of a system colour index (the application palette at
// the moment of drawing); black for an index that names no system colour.
QColor SysColor(int index);
// The colour a value stands for, system colours resolved now.
QColor ResolveColor(OleColor color);
// The colour value of an RGB colour (alpha ignored).
OleColor ColorValue(const QColor& color);

// A font as the windows describe it: face name, size in points, style.
struct StdFont {
  QString Name = "Arial";
  double Size = 8.25;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strikethrough = false;
  int Weight = 400;
  int Charset = 238;

  static StdFont Make(const QString& name, double size, bool bold = false, int charset = 238);
  bool operator==(const StdFont&) const = default;
};

struct RgbTriple {
  qint16 Red = 0;
  qint16 Green = 0;
  qint16 Blue = 0;
  bool operator==(const RgbTriple&) const = default;
};

// The state a drawing routine works on: the painter (with its pen and font),
// the text colour, and the device's dots per inch. The painter must be
// active; the context does not own it. Counts the pens and fonts that the
// drawing layer creates on it, so that callers can keep that number low.
class DeviceContext {
 public:
  explicit DeviceContext(QPainter* painter);
  // Draws with `painter` but measures as on `metrics`: a page drawn
  // straight onto a printer through a painter that scales the page's screen
  // pixels to the printer's takes its sizes, fonts and text layout from a
  // device of the page's own resolution, exactly as when it is recorded.
  DeviceContext(QPainter* painter, QPaintDevice* metrics);

  QPainter* Painter() const { return painter_; }
  QPaintDevice* Device() const;
  // Dots per inch across and down (GetDeviceCaps LOGPIXELSX / LOGPIXELSY).
  int LogPixelsX() const;
  int LogPixelsY() const;

  QColor TextColor() const { return textColor_; }
  void SetTextColor(const QColor& color) { textColor_ = color; }

  QPen CurrentPen() const;
  void SelectPen(const QPen& pen);
  QFont CurrentFont() const;
  void SelectFont(const QFont& font);

  int PensCreated() const { return pensCreated_; }
  int FontsCreated() const { return fontsCreated_; }
  void CountPenCreated() { ++pensCreated_; }
  void CountFontCreated() { ++fontsCreated_; }

  // What measuring texts learnt of the fonts drawn with on this context
  // (made at the first measure when none was handed over). The contexts of
  // one drawing pass share one: DCStyles hands its own to each context it
  // is set to, so that a report's pages learn each font once.
  TextMeasureCache& MeasureCache();
  bool HasMeasureCache() const { return measureCache_ != nullptr; }
  void SetMeasureCache(std::shared_ptr<TextMeasureCache> cache) { measureCache_ = std::move(cache); }

 private:
  QPainter* painter_;
  QPaintDevice* metrics_ = nullptr;
  QColor textColor_{Qt::black};
  int pensCreated_ = 0;
  int fontsCreated_ = 0;
  std::shared_ptr<TextMeasureCache> measureCache_;
};
using HDC = DeviceContext*;

// Changes the pen, font and text colour of one device context for one
// drawing pass (or, in the report engine, for a whole layout, with hDC set for
// each page); KillFont and KillPen put the context's own pen and font back.
class DCStyles {
 public:
  // A solid pen of the width (rounded) and colour; nothing when the width is
  // 0 or less or the context already draws with such a pen.
  void ChangePen(float width, OleColor color);
  void KillPen();
  // The font the object describes, at its own size in the device's pixels
  // (points rounded halves to even, then points * dpi / 72); nothing when
  // the description equals the one last created. Every caller passes 100.
  void ChangeFont(const StdFont& font, qint16 sizePercent = 100);
  void KillFont();
  // Whether ChangeFont(font) would change nothing now.
  bool Selects(const StdFont& font) const {
    return dc_ && cached_ && cachedFont_ == font && cachedDevice_ == dc_->Device();
  }
  // The context's text colour; never put back.
  void ChangeColor(OleColor color);

  HDC hDC() const { return dc_; }
  // Forgets the cached font description (the next ChangeFont creates a font)
  // but keeps the saved pen and font, which are valid on any device. A
  // context that measured nothing yet takes the measures of the contexts
  // this object was set to before (the pages of one pass).
  void SethDC(HDC dc);

  // What measuring learnt through this object, and a store of such
  // measures to take instead of a new one (before the first SethDC): a
  // report's page count and its drawing measure the same texts.
  std::shared_ptr<TextMeasureCache> Measures() const { return measureCache_; }
  void ShareMeasures(std::shared_ptr<TextMeasureCache> measures) { measureCache_ = std::move(measures); }

  // Height in device units of the last created font (negative: character
  // height), 0 when none is cached.
  int CachedFontHeight() const { return cached_ ? cached_->height : 0; }

 private:
  struct FontDescription {
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 0;
    QString faceName;
    bool operator==(const FontDescription&) const = default;
  };

  // The font made for the description, made once among the last few:
  // the cells of a table row take turns among two or three fonts.
  const QFont& MadeFont(const FontDescription& d, const StdFont& font);

  HDC dc_ = nullptr;
  struct MadeQFont {
    std::optional<FontDescription> description;
    QFont font;
  };
  std::array<MadeQFont, 4> madeFonts_;
  size_t nextMadeFont_ = 0;
  // The object and device the cached description was made for: the same
  // object on the same device needs no description (nor the device's
  // resolution) to be recognised.
  std::optional<StdFont> cachedFont_;
  const QPaintDevice* cachedDevice_ = nullptr;
  std::shared_ptr<TextMeasureCache> measureCache_;
  std::optional<QPen> savedPen_;
  std::optional<QFont> savedFont_;
  bool hasCreatedFont_ = false;
  std::optional<FontDescription> cached_;
};

// Rounds a drawing coordinate: halves to even.
int RoundPx(double value);
// a * b / c rounded to the nearest whole number, halves away from zero.
int MulDiv(int a, int b, int c);
// The font a description makes on a device of the given dots per inch.
QFont MakeQFont(const StdFont& font, int logPixelsY);

namespace TextEdit {

enum Alignment : int { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

RgbTriple MakeRGB(qint16 red, qint16 green, qint16 blue);
// MakeRGB for the whole-number colour constants the lists are drawn with.
inline RgbTriple Rgb(int red, int green, int blue) {
  return MakeRGB(qint16(red), qint16(green), qint16(blue));
}
RgbTriple ColorToRGB(OleColor color);
// A text in a box at (x, y), width + one screen pixel wide, clipped to the
// box, "&" shown as it is; a height of 0 means the measured height. A text
// holding the character 1 is a two-part text: the second part is drawn under
// the first in a 7-point font like the current one.
void DrawTextBox(HDC hdc, const QString& text, bool wordBreak, float x, float y, float width, int alignment,
                 float height = 0);
// Height in pixels of the text in the current font; an empty text measures
// as one blank. Without word break only line breaks make lines. A text of
// the font's own characters without a line break that fits its width is
// one line of the font, whose height is taken once per font and context
// (or pass); lines of such texts are as tall as that many blank lines of the
// font, laid out once per number; only the others are laid out.
float MeasureTextHeight(HDC hdc, const QString& text, bool wordBreak, float width);
// Width of the widest CR LF line of the text; 0 for an empty text.
float MaxLineWidth(HDC hdc, const QString& text);
// A width no CR LF line of the text exceeds (MaxLineWidth at most), from its
// characters' advances without laying it out; -1 when a character is not
// one of the font's own that are kept.
float MaxLineWidthBound(HDC hdc, const QString& text);
// The largest width and height of the texts as "<width>x<height>"; "0" for
// an empty list.
QString MeasureTexts(HDC hdc, const QStringList& texts);
// The text shortened to fit the width in the current font, ending in "..."
// when shortened.
QString EllipsisText(HDC hdc, const QString& text, float width);
void FillRectColor(HDC hdc, float x, float y, float width, float height, OleColor color);
// Outline with the current pen, filled with the painter's brush.
void DrawRect(HDC hdc, float x, float y, float width, float height);
// A line with the current pen; the end point itself is not painted.
void DrawLine(HDC hdc, float x1, float y1, float x2, float y2);
// Selects a solid pen unless the context already has one of that width and
// colour; puts nothing back (pair it with a DCStyles on the same context).
void SelectPenIfChanged(HDC hdc, float width, OleColor color);
// The picture at (x, y), stretched to width and height when given (0 = its
// own size); pixels of the transparent colour are left out.
void DrawPicture(HDC hdc, const QPixmap& picture, float x, float y,
                 std::optional<OleColor> transparentColor = std::nullopt, float width = 0, float height = 0);
// Fills x .. x + width - 1 by y .. y + height - 1 with one line per pixel
// from one colour to the other: left to right when direction is 0, else top
// to bottom.
void DrawGradient(HDC hdc, RgbTriple from, RgbTriple to, float x, float y, float width, float height,
                  qint16 direction);
StdFont FontFromDC(HDC hdc);
void CopyFont(const StdFont& source, StdFont& target);

}  // namespace TextEdit
