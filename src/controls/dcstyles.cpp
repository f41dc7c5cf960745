#include "controls/dcstyles.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/vb.h"

// ---- Colours -----------------------------------------------------------------

QColor SysColor(int index) {
  const QPalette pal = QGuiApplication::palette();
  switch (index) {
    case 0:   // scroll bar
    case 10:  // active border
    case 11:  // inactive border
    case 15:  // button face
      return pal.color(QPalette::Active, QPalette::Button);
    case 1:   // desktop
    case 12:  // application workspace
    case 3:   // inactive caption
      return pal.color(QPalette::Active, QPalette::Mid);
    case 2:   // active caption
    case 13:  // highlight
    case 29:  // menu highlight
      return pal.color(QPalette::Active, QPalette::Highlight);
    case 27:  // gradient of the active caption
      return pal.color(QPalette::Active, QPalette::Highlight).lighter(130);
    case 4:   // menu
    case 30:  // menu bar
      return pal.color(QPalette::Active, QPalette::Window);
    case 5:  // window background
      return pal.color(QPalette::Active, QPalette::Base);
    case 6:  // window frame
    case 7:  // menu text
      return pal.color(QPalette::Active, QPalette::WindowText);
    case 8:  // window text
      return pal.color(QPalette::Active, QPalette::Text);
    case 9:   // caption text
    case 14:  // highlighted text
      return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 16:  // button shadow
      return pal.color(QPalette::Active, QPalette::Dark);
    case 17:  // grey text
    case 19:  // inactive caption text
      return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:  // button text
      return pal.color(QPalette::Active, QPalette::ButtonText);
    case 20:  // button highlight
      return pal.color(QPalette::Active, QPalette::Light);
    case 21:  // 3D dark shadow
      return pal.color(QPalette::Active, QPalette::Shadow);
    case 22:  // 3D light
    case 28:  // gradient of the inactive caption
      return pal.color(QPalette::Active, QPalette::Midlight);
    case 23:  // tool tip text
      return pal.color(QPalette::Active, QPalette::ToolTipText);
    case 24:  // tool tip background
      return pal.color(QPalette::Active, QPalette::ToolTipBase);
    case 26:  // hot-tracked item
      return pal.color(QPalette::Active, QPalette::Link);
    default:
      return QColor(0, 0, 0);
  }
}

QColor ResolveColor(OleColor color) {
  if (color < 0) return SysColor(static_cast<int>(static_cast<quint32>(color) & 0x0FFFFFFFu));
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

OleColor ColorValue(const QColor& color) { return RGBValue(color.red(), color.green(), color.blue()); }

StdFont StdFont::Make(const QString& name, double size, bool bold, int charset) {
  StdFont font;
  font.Name = name;
  font.Size = size;
  font.Bold = bold;
  font.Weight = bold ? 700 : 400;
  font.Charset = charset;
  return font;
}

int RoundPx(double value) { return static_cast<int>(vb::RoundHalfEven(value)); }

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const double exact = static_cast<double>(a) * b / c;
  return static_cast<int>(exact < 0 ? -std::floor(-exact + 0.5) : std::floor(exact + 0.5));
}

QFont MakeQFont(const StdFont& font, int logPixelsY) {
  QFont q(font.Name.left(31));
  // A font that names no face (a style entry a template leaves out, or one
  // whose face field is empty) draws in the default face. A font without a
  // family cannot be drawn into a recorded page at all.
  if (q.families().isEmpty()) q.setFamilies({QFont().defaultFamily()});
  q.setPixelSize(qMax(1, MulDiv(RoundPx(font.Size), logPixelsY, 72)));
  q.setWeight(font.Bold ? QFont::Bold : QFont::Normal);
  q.setItalic(font.Italic);
  q.setUnderline(font.Underline);
  q.setStrikeOut(font.Strikethrough);
  return q;
}

// ---- Measures of fonts ---------------------------------------------------------

// What measuring learnt of each font (on devices of one resolution): the
// advance of each of the characters that a text of one line may hold, the
// height of such a line, and the heights of texts laid out.
struct TextMeasureCache {
  // The characters whose advances are kept: the Latin letters with their
  // accents and signs (U+0020..U+024F) and the dashes, quotes, bullets and
  // currency signs (U+2010..U+20CF), less the control and format
  // characters, which go through the layout. The no-break space is kept: a
  // printout joins an amount to its label with it, and it advances as a
  // space does.
  static constexpr int kLatin = 0x250 - 0x20;
  static constexpr int kSlots = kLatin + (0x20D0 - 0x2010);
  static int Slot(char16_t c) {
    if (c >= 0x20 && c < 0x250) return (c >= 0x7F && c < 0xA0) || c == 0xAD ? -1 : c - 0x20;
    if (c >= 0x2010 && c < 0x20D0)
      return (c >= 0x2028 && c <= 0x202F) || (c >= 0x2060 && c <= 0x206F) ? -1 : kLatin + (c - 0x2010);
    return -1;
  }

  struct Font {
    explicit Font(const QFont& font, QPaintDevice* device) : metrics(font, device) {
      advances.fill(kUnknown);
      // A glyph may reach beyond its advance on either side; a line that
      // fits with that much to spare is not broken.
      slack = float(qMax(0.0, -metrics.minLeftBearing()) + qMax(0.0, -metrics.minRightBearing()) + 1.0);
      em = float(metrics.height());
    }
    static constexpr float kUnknown = -2;
    // The character's advance; -1 when the font has no glyph for it.
    float Advance(char16_t c, int slot) {
      float& a = advances[size_t(slot)];
      if (a == kUnknown) a = metrics.inFont(QChar(c)) ? float(metrics.horizontalAdvance(QChar(c))) : -1;
      return a;
    }
    QFontMetricsF metrics;
    std::array<float, kSlots> advances;
    float slack = 0, em = 0;
    int lineHeight = -1;                          // one line of the font's own characters, once measured
    QHash<int, int> linesHeight;                  // so many such lines, by their number
    QHash<std::pair<int, QString>, int> laidOut;  // by width (-1 without word break) and text
    QHash<QString, int> widths;                   // a line's advance, by its text
    // A text's own advance (shaped, kerning and all), by its text: a text
    // near its column's width is shaped once for every pass over it, the
    // page count and the drawing of its page.
    qreal TextAdvance(const QString& text) {
      auto known = textAdvances.constFind(text);
      if (known != textAdvances.constEnd()) return *known;
      // Bounded, as the heights are.
      if (textAdvances.size() >= 50000) textAdvances.clear();
      return *textAdvances.insert(text, metrics.horizontalAdvance(text));
    }
    QHash<QString, qreal> textAdvances;
  };

  // The font's entry. The fonts asked for last are kept at hand (the cells
  // of a table row take turns among two or three), so that the key is made
  // only for a font new to them.
  Font& Of(const QFont& font, QPaintDevice* device) {
    const int dpi = device ? device->logicalDpiY() : 0;
    for (const Recent& r : recent)
      if (r.entry && r.dpi == dpi && r.font == font) return *r.entry;
    const QString key = font.key() + QLatin1Char('@') + QString::number(dpi);
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.insert(key, std::make_shared<Font>(font, device));
    recent[nextRecent] = {font, dpi, it->get()};
    nextRecent = (nextRecent + 1) % recent.size();
    return *it->get();
  }

  QHash<QString, std::shared_ptr<Font>> fonts;  // never removed: the entries stay where they are
  struct Recent {
    QFont font;
    int dpi = 0;
    Font* entry = nullptr;
  };
  std::array<Recent, 4> recent;
  size_t nextRecent = 0;
};

// ---- Device context ----------------------------------------------------------

DeviceContext::DeviceContext(QPainter* painter) : painter_(painter) {}
DeviceContext::DeviceContext(QPainter* painter, QPaintDevice* metrics)
    : painter_(painter), metrics_(metrics) {}

TextMeasureCache& DeviceContext::MeasureCache() {
  if (!measureCache_) measureCache_ = std::make_shared<TextMeasureCache>();
  return *measureCache_;
}

QPaintDevice* DeviceContext::Device() const { return metrics_ ? metrics_ : painter_->device(); }

int DeviceContext::LogPixelsX() const {
  QPaintDevice* device = Device();
  return device ? device->logicalDpiX() : 96;
}

int DeviceContext::LogPixelsY() const {
  QPaintDevice* device = Device();
  return device ? device->logicalDpiY() : 96;
}

QPen DeviceContext::CurrentPen() const { return painter_->pen(); }
void DeviceContext::SelectPen(const QPen& pen) { painter_->setPen(pen); }
QFont DeviceContext::CurrentFont() const { return painter_->font(); }
void DeviceContext::SelectFont(const QFont& font) { painter_->setFont(font); }

namespace {

QPen SolidPen(int width, const QColor& color) {
  return QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// True when the context already draws with a solid pen of that width and
// colour (a zero-width pen counts as one pixel, as the system draws it).
bool HasPen(HDC hdc, int width, const QColor& color) {
  const QPen pen = hdc->CurrentPen();
  const int current = qMax(1, qRound(pen.widthF()));
  return pen.style() == Qt::SolidLine && current == qMax(1, width) && pen.color() == color;
}

// One screen pixel in the device's pixels: 1 on the screen, 6.25 on a
// 600-dpi printer when the screen has 96 dpi.
double OneScreenPixel(HDC hdc) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double screenDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
  const int deviceDpi = hdc->LogPixelsX();
  if (deviceDpi <= 0 || screenDpi <= 0) return 1.0;
  return deviceDpi / screenDpi;
}

// The system breaks lines at CR LF; the painter at LF.
QString QtText(const QString& text) {
  QString result = text;
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

QFontMetrics Metrics(HDC hdc) { return QFontMetrics(hdc->CurrentFont(), hdc->Device()); }

int AlignmentFlag(int alignment) {
  switch (alignment) {
    case TextEdit::AlignRight:
      return Qt::AlignRight;
    case TextEdit::AlignCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

int LaidOutHeight(HDC hdc, const QString& text, bool wordBreak, int width) {
  QString t = QtText(text.isEmpty() ? QStringLiteral(" ") : text);
  // A closing line break starts no line of its own.
  if (t.size() > 1 && t.endsWith(QLatin1Char('\n'))) t.chop(1);
  const int flags = Qt::AlignLeft | Qt::AlignTop | (wordBreak ? Qt::TextWordWrap : 0);
  return Metrics(hdc).boundingRect(QRect(0, 0, width, 0), flags, t).height();
}

// True when the text is one line of the font's own characters that cannot
// wrap at the width: without a line break, and narrower than the width by
// more than any overhang of a glyph. The sum of the characters' advances
// decides when it is well clear of the width (kerning moves it by far less
// than a tenth); near the width the text's own advance does.
bool FitsOneLine(TextMeasureCache::Font& f, const QString& text, bool wordBreak, int width) {
  const QString& t = text.isEmpty() ? QStringLiteral(" ") : text;
  float sum = 0;
  for (const QChar ch : t) {
    const int slot = TextMeasureCache::Slot(ch.unicode());
    if (slot < 0) return false;
    const float a = f.Advance(ch.unicode(), slot);
    if (a < 0) return false;
    sum += a;
  }
  if (!wordBreak) return true;
  if (sum * 1.1f + f.em + f.slack <= float(width)) return true;
  return float(f.TextAdvance(t)) + f.slack <= float(width);
}

int MeasurePlain(HDC hdc, const QString& text, bool wordBreak, float width) {
  const int w = qMax(0, RoundPx(width));
  TextMeasureCache::Font& f = hdc->MeasureCache().Of(hdc->CurrentFont(), hdc->Device());
  if (FitsOneLine(f, text, wordBreak, w)) {
    if (f.lineHeight < 0) f.lineHeight = LaidOutHeight(hdc, text, wordBreak, w);
    return f.lineHeight;
  }
  // Lines of the font's own characters that each fit the width: as tall as
  // as many blank lines of the font, laid out once for that number.
  if (text.size() > 1 && (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))) {
    QString t = QtText(text);
    if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    const QStringList lines = t.split(QLatin1Char('\n'));
    bool fit = lines.size() > 1;
    for (qsizetype i = 0; fit && i < lines.size(); ++i) fit = FitsOneLine(f, lines[i], wordBreak, w);
    if (fit) {
      auto known = f.linesHeight.constFind(int(lines.size()));
      if (known != f.linesHeight.constEnd()) return *known;
      QStringList blanks;
      for (qsizetype i = 0; i < lines.size(); ++i) blanks << QStringLiteral(" ");
      const int h = LaidOutHeight(hdc, blanks.join(QLatin1Char('\n')), false, 0);
      f.linesHeight.insert(int(lines.size()), h);
      return h;
    }
  }
  const std::pair<int, QString> key(wordBreak ? w : -1, text);
  const auto known = f.laidOut.constFind(key);
  if (known != f.laidOut.constEnd()) return *known;
  // Bounded: a pass over a large report lays out many texts once each.
  if (f.laidOut.size() >= 50000) f.laidOut.clear();
  const int h = LaidOutHeight(hdc, text, wordBreak, w);
  f.laidOut.insert(key, h);
  return h;
}

void DrawIn(HDC hdc, const QRect& box, int flags, const QString& text) {
  if (box.width() <= 0 || box.height() <= 0) return;
  QPainter* p = hdc->Painter();
  const QPen pen = p->pen();
  p->setPen(hdc->TextColor());
  p->drawText(box, flags, QtText(text));
  p->setPen(pen);
}

// Runs a measure or a draw of the second part of a two-part text in a font
// like the current one but of 7 points; the context keeps its font.
template <typename Fn>
auto WithNoteFont(HDC hdc, Fn fn) {
  StdFont note = TextEdit::FontFromDC(hdc);
  note.Size = 7;
  const QFont before = hdc->CurrentFont();
  DCStyles styles;
  styles.SethDC(hdc);
  styles.ChangeFont(note, 100);
  auto result = fn();
  styles.KillFont();
  hdc->SelectFont(before);
  return result;
}

}  // namespace

// ---- DCStyles ----------------------------------------------------------------

void DCStyles::ChangePen(float width, OleColor color) {
  if (!dc_ || width <= 0) return;
  const int w = RoundPx(width);
  const QColor c = ResolveColor(color);
  if (HasPen(dc_, w, c)) return;
  if (!savedPen_) savedPen_ = dc_->CurrentPen();
  dc_->CountPenCreated();
  dc_->SelectPen(SolidPen(w, c));
}

void DCStyles::KillPen() {
  if (dc_ && savedPen_) dc_->SelectPen(*savedPen_);
}

void DCStyles::ChangeFont(const StdFont& font, qint16 /*sizePercent*/) {
  if (!dc_) return;
  if (cached_ && cachedFont_ == font && cachedDevice_ == dc_->Device()) return;
  FontDescription d;
  d.height = -MulDiv(RoundPx(font.Size), dc_->LogPixelsY(), 72);
  d.weight = font.Bold ? 700 : 400;
  d.italic = font.Italic;
  d.underline = font.Underline;
  d.strikeOut = font.Strikethrough;
  d.charset = font.Charset;
  d.faceName = font.Name.left(31);
  if (cached_ && *cached_ == d) {
    cachedFont_ = font;
    cachedDevice_ = dc_->Device();
    return;
  }
  if (!savedFont_) savedFont_ = dc_->CurrentFont();
  dc_->CountFontCreated();
  dc_->SelectFont(MadeFont(d, font));
  hasCreatedFont_ = true;
  cached_ = d;
  cachedFont_ = font;
  cachedDevice_ = dc_->Device();
}

const QFont& DCStyles::MadeFont(const FontDescription& d, const StdFont& font) {
  // The description holds all MakeQFont reads of the object at the device's
  // resolution, so equal descriptions make equal fonts.
  for (const MadeQFont& made : madeFonts_)
    if (made.description && *made.description == d) return made.font;
  MadeQFont& made = madeFonts_[nextMadeFont_];
  nextMadeFont_ = (nextMadeFont_ + 1) % madeFonts_.size();
  made.description = d;
  made.font = MakeQFont(font, dc_->LogPixelsY());
  return made.font;
}

void DCStyles::KillFont() {
  if (dc_ && savedFont_) dc_->SelectFont(*savedFont_);
  hasCreatedFont_ = false;
  cached_.reset();
  cachedFont_.reset();
}

void DCStyles::ChangeColor(OleColor color) {
  if (!dc_) return;
  const QColor c = ResolveColor(color);
  if (dc_->TextColor() != c) dc_->SetTextColor(c);
}

void DCStyles::SethDC(HDC dc) {
  dc_ = dc;
  cached_.reset();
  cachedFont_.reset();
  if (dc && !dc->HasMeasureCache()) {
    if (!measureCache_) measureCache_ = std::make_shared<TextMeasureCache>();
    dc->SetMeasureCache(measureCache_);
  }
}

// ---- TextEdit ------------------------------------------------------------------

namespace TextEdit {

RgbTriple MakeRGB(qint16 red, qint16 green, qint16 blue) { return RgbTriple{red, green, blue}; }

RgbTriple ColorToRGB(OleColor color) {
  const QColor c = ResolveColor(color);
  return MakeRGB(qint16(c.red()), qint16(c.green()), qint16(c.blue()));
}

float MeasureTextHeight(HDC hdc, const QString& text, bool wordBreak, float width) {
  if (!text.contains(QChar(1))) return MeasurePlain(hdc, text, wordBreak, width);
  const QStringList parts = text.split(QChar(1));
  const int first = MeasurePlain(hdc, parts.value(0) + "\r\n", wordBreak, width);
  const int second = WithNoteFont(hdc, [&] { return MeasurePlain(hdc, parts.value(1), wordBreak, width); });
  return float(first + second);
}

void DrawTextBox(HDC hdc, const QString& text, bool wordBreak, float x, float y, float width, int alignment,
                 float height) {
  const int left = RoundPx(x);
  int top = RoundPx(y);
  const int right = RoundPx(left + width + OneScreenPixel(hdc));
  const float h = height != 0 ? height : MeasureTextHeight(hdc, text, wordBreak, width);
  const int bottom = RoundPx(y + h);
  const int flags =
      AlignmentFlag(alignment) | Qt::AlignTop | (wordBreak ? Qt::TextWordWrap : Qt::TextSingleLine);
  if (!text.contains(QChar(1))) {
    DrawIn(hdc, QRect(left, top, right - left, bottom - top), flags, text);
    return;
  }
  const QStringList parts = text.split(QChar(1));
  const QString first = parts.value(0) + "\r\n";
  DrawIn(hdc, QRect(left, top, right - left, bottom - top), flags, first);
  top += RoundPx(MeasureTextHeight(hdc, first, wordBreak, width));
  WithNoteFont(hdc, [&] {
    DrawIn(hdc, QRect(left, top, right - left, bottom - top), flags, parts.value(1));
    return 0;
  });
}

float MaxLineWidth(HDC hdc, const QString& text) {
  if (text.isEmpty()) return 0;
  // Each line's advance is taken once per font and context (or pass), as
  // the heights are: a report's lines repeat their names, towns and dates.
  TextMeasureCache::Font& f = hdc->MeasureCache().Of(hdc->CurrentFont(), hdc->Device());
  std::optional<QFontMetrics> fm;
  int widest = 0;
  for (const QString& line : text.split(QLatin1String("\r\n"))) {
    auto known = f.widths.constFind(line);
    if (known == f.widths.constEnd()) {
      if (!fm) fm.emplace(Metrics(hdc));
      // Bounded: a pass over a large report measures many lines once each.
      if (f.widths.size() >= 50000) f.widths.clear();
      known = f.widths.insert(line, fm->horizontalAdvance(line));
    }
    widest = qMax(widest, *known);
  }
  return float(widest);
}

float MaxLineWidthBound(HDC hdc, const QString& text) {
  if (text.isEmpty()) return 0;
  TextMeasureCache::Font& f = hdc->MeasureCache().Of(hdc->CurrentFont(), hdc->Device());
  // A line's characters' advances summed, with the same allowance for
  // kerning as the heights' test (FitsOneLine) and an em for the rounding.
  float widest = 0;
  float sum = 0;
  const qsizetype n = text.size();
  const QChar* chars = text.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = chars[i].unicode();
    if (c == u'\r' && i + 1 < n && chars[i + 1] == QLatin1Char('\n')) {
      widest = qMax(widest, sum);
      sum = 0;
      ++i;
      continue;
    }
    const int slot = TextMeasureCache::Slot(c);
    if (slot < 0) return -1;
    const float a = f.Advance(c, slot);
    if (a < 0) return -1;
    sum += a;
  }
  widest = qMax(widest, sum);
  return widest * 1.1f + f.em;
}

QString MeasureTexts(HDC hdc, const QStringList& texts) {
  if (texts.isEmpty()) return QStringLiteral("0");
  float width = 0;
  float height = 0;
  for (const QString& text : texts) {
    height = qMax(height, MeasureTextHeight(hdc, text, false, 1));
    width = qMax(width, MaxLineWidth(hdc, text));
  }
  return QString::number(RoundPx(width)) + "x" + QString::number(RoundPx(height));
}

QString EllipsisText(HDC hdc, const QString& text, float width) {
  if (text.isEmpty()) return QString();
  const QFontMetrics fm = Metrics(hdc);
  const int w = RoundPx(width);
  if (MaxLineWidth(hdc, text) <= w) return text;
  const QString dots = QStringLiteral("...");
  // The longest beginning that still fits with the dots after it.
  int lo = 0;
  int hi = text.size() - 1;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fm.horizontalAdvance(text.left(mid) + dots) <= w)
      lo = mid;
    else
      hi = mid - 1;
  }
  return text.left(lo) + dots;
}

void FillRectColor(HDC hdc, float x, float y, float width, float height, OleColor color) {
  const int left = RoundPx(x);
  const int top = RoundPx(y);
  const int right = RoundPx(left + width);
  const int bottom = RoundPx(y + height);
  if (right <= left || bottom <= top) return;
  hdc->Painter()->fillRect(QRect(left, top, right - left, bottom - top), ResolveColor(color));
}

void DrawRect(HDC hdc, float x, float y, float width, float height) {
  const int left = RoundPx(x);
  const int top = RoundPx(y);
  const int right = RoundPx(x + width);
  const int bottom = RoundPx(y + height);
  if (right - left < 2 || bottom - top < 2) return;
  hdc->Painter()->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void DrawLine(HDC hdc, float x1, float y1, float x2, float y2) {
  const int ax = RoundPx(x1), ay = RoundPx(y1), bx = RoundPx(x2), by = RoundPx(y2);
  QPainter* p = hdc->Painter();
  const QPen pen = p->pen();
  if (pen.style() == Qt::NoPen) return;
  const int w = qMax(1, qRound(pen.widthF()));
  if (w == 1 && (ay == by || ax == bx)) {
    // The pixels from the start up to, not including, the end point.
    if (ay == by && ax != bx) {
      const int from = ax < bx ? ax : bx + 1;
      p->fillRect(QRect(from, ay, qAbs(bx - ax), 1), pen.color());
    } else if (ax == bx && ay != by) {
      const int from = ay < by ? ay : by + 1;
      p->fillRect(QRect(ax, from, 1, qAbs(by - ay)), pen.color());
    }
    return;
  }
  QPen flat = pen;
  flat.setCapStyle(Qt::FlatCap);
  p->setPen(flat);
  p->drawLine(ax, ay, bx, by);
  p->setPen(pen);
}

void SelectPenIfChanged(HDC hdc, float width, OleColor color) {
  if (width <= 0) return;
  const int w = RoundPx(width);
  const QColor c = ResolveColor(color);
  if (HasPen(hdc, w, c)) return;
  hdc->CountPenCreated();
  hdc->SelectPen(SolidPen(w, c));
}

void DrawPicture(HDC hdc, const QPixmap& picture, float x, float y, std::optional<OleColor> transparentColor,
                 float width, float height) {
  if (picture.isNull()) return;
  QPixmap pic = picture;
  if (transparentColor)
    pic.setMask(pic.createMaskFromColor(ResolveColor(*transparentColor), Qt::MaskInColor));
  const int w = width > 0 ? RoundPx(width) : pic.width();
  const int h = height > 0 ? RoundPx(height) : pic.height();
  hdc->Painter()->drawPixmap(QRect(RoundPx(x), RoundPx(y), w, h), pic);
}

void DrawGradient(HDC hdc, RgbTriple from, RgbTriple to, float x, float y, float width, float height,
                  qint16 direction) {
  if (width <= 0 || height <= 0) return;
  const float n = direction == 0 ? width : height;
  auto step = [n](qint16 a, qint16 b) -> float { return (a == b || n == 1) ? 0.0f : float(b - a) / (n - 1); };
  const float sr = step(from.Red, to.Red), sg = step(from.Green, to.Green), sb = step(from.Blue, to.Blue);
  auto line = [&](float i) {
    if (direction == 0)
      DrawLine(hdc, x + i, y, x + i, y + height);
    else
      DrawLine(hdc, x, y + i, x + width, y + i);
  };
  DCStyles styles;
  styles.SethDC(hdc);
  styles.ChangePen(1, RGBValue(from.Red, from.Green, from.Blue));
  line(0);
  const int last = RoundPx(n - 2);
  for (int i = 1; i <= last; ++i) {
    auto channel = [i](qint16 f, float s) { return s == 0 ? int(f) : f + RoundPx(i * s); };
    styles.ChangePen(1, RGBValue(channel(from.Red, sr), channel(from.Green, sg), channel(from.Blue, sb)));
    line(float(i));
  }
  styles.ChangePen(1, RGBValue(to.Red, to.Green, to.Blue));
  line(n - 1);
  styles.KillPen();
}

StdFont FontFromDC(HDC hdc) {
  const QFont f = hdc->CurrentFont();
  StdFont font;
  font.Name = f.family();
  if (f.pixelSize() > 0)
    font.Size = MulDiv(f.pixelSize(), 72, hdc->LogPixelsY());
  else
    font.Size = f.pointSizeF();
  font.Weight = f.weight();
  font.Bold = font.Weight >= 600;
  font.Italic = f.italic();
  font.Underline = f.underline();
  font.Strikethrough = f.strikeOut();
  return font;
}

void CopyFont(const StdFont& source, StdFont& target) {
  target.Bold = source.Bold;
  target.Charset = source.Charset;
  target.Italic = source.Italic;
  target.Name = source.Name;
  target.Size = source.Size;
  target.Strikethrough = source.Strikethrough;
  target.Underline = source.Underline;
  target.Weight = source.Weight;
}

}  // namespace TextEdit
