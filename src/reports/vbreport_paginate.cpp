// Pagination: the body is walked from top to bottom, each section and table
// row placed below the page header, a new page started whenever the next
// piece would reach into the page footer or a section asks for a break.
// PreviewReport draws each page into its own picture in screen pixels;
// CheckReport makes the same walk without keeping anything, counts the
// pages and looks whether every mark stays inside the printable area.
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/vb.h"
#include "reports/devicecaps.h"
#include "reports/printer.h"
#include "reports/vbreport.h"
#include "shared/state.h"

namespace {

// One page being drawn: a picture in screen pixels with a painter on it,
// white from corner to corner. Or, drawn straight onto another device, that
// device's painter, scaled from the page's screen pixels to the device's,
// measuring on a picture of the page's size that nothing is recorded into:
// sizes, fonts and the text layout are those of the picture.
class PageCanvas {
 public:
  PageCanvas(float pageWidth, float pageHeight)
      : size_(int(vb::RoundHalfEven(pageWidth)), int(vb::RoundHalfEven(pageHeight))),
        painter_(&picture_),
        dc_(&painter_) {
    painter_.fillRect(QRect(QPoint(0, 0), size_), Qt::white);
  }
  PageCanvas(float pageWidth, float pageHeight, QPainter& onto)
      : size_(int(vb::RoundHalfEven(pageWidth)), int(vb::RoundHalfEven(pageHeight))), onto_(&onto) {
    picture_.setBoundingRect(QRect(QPoint(0, 0), size_));
    dc_ = DeviceContext(onto_, &picture_);
    onto_->save();
    // As a picture played onto the device scales itself from its
    // resolution to the device's.
    const QPaintDevice* device = onto_->device();
    onto_->scale(qreal(device->logicalDpiX()) / qreal(picture_.logicalDpiX()),
                 qreal(device->logicalDpiY()) / qreal(picture_.logicalDpiY()));
    // The recorded page starts from the painter's defaults on the picture:
    // its font is given in the picture's pixels, so that the device's
    // resolution does not size it again.
    QFont font(QGuiApplication::font(), &picture_);
    font.setPixelSize(QFontInfo(font).pixelSize());
    onto_->setFont(font);
    onto_->setPen(QPen());
    onto_->setBrush(QBrush());
    onto_->fillRect(QRect(QPoint(0, 0), size_), Qt::white);
  }
  ~PageCanvas() {
    if (onto_) onto_->restore();
  }
  PageCanvas(const PageCanvas&) = delete;
  PageCanvas& operator=(const PageCanvas&) = delete;
  HDC dc() { return &dc_; }
  QPicture Finish() {
    painter_.end();
    picture_.setBoundingRect(QRect(QPoint(0, 0), size_));
    return picture_;
  }

 private:
  QSize size_;
  QPicture picture_;
  QPainter painter_;
  QPainter* onto_ = nullptr;
  DeviceContext dc_{&painter_};
};

}  // namespace

namespace {

// The padding a pass gives a cell on either side.
constexpr float kCellPaddingX = 4;

}  // namespace

void VBReport::SetUpPass(HDC dc) {
  DCTwipsPerPixelX = TwipsPerPixelDC(dc->Device(), LOGPIXELSX);
  DCTwipsPerPixelY = TwipsPerPixelDC(dc->Device(), LOGPIXELSY);
  WorkPageWidth = pageWidth_;
  WorkPageHeight = pageHeight_;
  // The working margins are never inside the unprintable edge of the
  // printer the pages go to.
  WorkMarginLeft = qMax(marginLeft_, LeastMargin(0));
  WorkMarginRight = qMax(marginRight_, LeastMargin(1));
  WorkMarginTop = qMax(marginTop_, LeastMargin(2));
  WorkMarginBottom = qMax(marginBottom_, LeastMargin(3));
  CellPaddingX = kCellPaddingX;
  CellPaddingY = 2;
  LineWidth = GlobalLineWidth;
  LineEndInset = GlobalLineWidth > 1 ? GlobalLineWidth : 0;
  CurrentPage = 1;
  DrawStyles = std::make_unique<DCStyles>();
  DrawStyles->ShareMeasures(measures_);
  DrawStyles->SethDC(dc);
  measures_ = DrawStyles->Measures();
}

namespace {

// The walk both passes make; the pager draws and keeps pages, or counts
// them. It begins at `from`; a pager whose Break answers that it stops
// there ends it (the page-at-a-time pass).
template <class Pager>
void WalkBody(VBReport& report, Pager& pager, float headerHeight, float footerHeight, bool sizeColumns,
              const VBReport::PageStart& from = {}) {
  const float bodyTop = report.WorkMarginTop + headerHeight;
  const float bodyBottom = report.WorkPageHeight - report.WorkMarginBottom - footerHeight;
  float y = bodyTop;
  // The widths again from the shares, for the page in use.
  if (sizeColumns) report.SizeColumnsFromShares();
  const QStringList order = report.BodyOrder();
  const int entries = int(order.size());
  for (int e = from.entry; e < entries; ++e) {
    const QString kind = order[e].section(QLatin1Char(','), 0, 0);
    const QString key = order[e].section(QLatin1Char(','), 1);
    // The piece a page begins with stands at the body top after the break
    // that ended the page before: it is not checked again.
    const bool placed = e == from.entry && from.placed;
    if (kind == QLatin1String("Section")) {
      float h = report.MeasureSection(pager.dc(), key).height;
      const VBReportSection* section = report.Sections(key);
      if (section->Height > h) h = section->Height;
      if (!placed && y + h > bodyBottom) {
        y = pager.Break(bodyTop, {e, -1, true});
        if (pager.Stopped()) return;
      }
      pager.Section(key, y, section);
      y += h;
      if (section->BreakPage) {
        y = pager.Break(bodyTop, {e + 1, -1, false});
        if (pager.Stopped()) return;
      }
    } else if (kind == QLatin1String("Table")) {
      VBReportTable* table = report.Tables(key);
      const bool atRow = placed && from.row >= 0;
      float ry = bodyTop;
      bool firstRow = atRow;
      if (!atRow) {
        const VBReport::Extent title = report.MeasureTableTitle(pager.dc(), key);
        const float th = title.height;
        if (!placed && y + th > bodyBottom) {
          y = pager.Break(bodyTop, {e, -1, true});
          if (pager.Stopped()) return;
        }
        pager.Title(key, y, title);
        ry = y + th + report.LineWidth;
      }
      const int rows = table->GetRowsCount();
      for (int r = atRow ? from.row : 0; r < rows; ++r) {
        ReportTurn();
        const float rh = report.MeasureTableRow(pager.dc(), key, r);
        if (!(atRow && r == from.row) && ry + rh > bodyBottom) {
          ry = pager.Break(bodyTop, {e, r, true});
          if (pager.Stopped()) return;
          firstRow = true;
        }
        pager.Row(key, r, ry, rh, firstRow);
        firstRow = false;
        ry += rh + report.LineWidth;
      }
      y = ry;
    }
  }
}

// Counts pages and notes whether any mark reaches outside the printable
// area; draws nothing.
struct CountingPager {
  VBReport& report;
  HDC measure;
  VBReport::Reach area;
  int breaks = 0;
  bool outside = false;
  float tableLeft = 0;
  float tableRight = 0;
  HDC dc() { return measure; }
  float Break(float bodyTop, const VBReport::PageStart&) {
    ++breaks;
    return bodyTop;
  }
  bool Stopped() const { return false; }
  void Note(const VBReport::Reach& reach) {
    if (!reach.Inside(area)) outside = true;
  }
  void Section(const QString&, float y, const VBReportSection* section) {
    Note(report.ContainerReach(measure, *section, report.WorkMarginLeft, y, false, &area));
  }
  void Title(const QString& key, float y, const VBReport::Extent& title) {
    tableLeft = report.TableLeft(key, report.WorkMarginLeft, title.width);
    tableRight = tableLeft + title.width;
    VBReport::Reach reach;
    reach.Add(tableLeft, y, tableRight, y + title.height);
    Note(reach);
  }
  void Row(const QString&, int, float y, float rh, bool) {
    VBReport::Reach reach;
    reach.Add(tableLeft, y, tableRight, y + rh);
    Note(reach);
  }
};

}  // namespace

// The longest whole number of one font among a column's cells.
struct NumberFitLongest {
  QString style;  // the cells' font style; "" the column's own font
  int length = 0;
};

namespace {

bool IsWholeNumber(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

using LongestNumber = NumberFitLongest;

// For each column, the longest whole number of each font its own cells
// hold (a cell spanning columns, or covered by a span, is not the
// column's), in one walk over the rows.
std::vector<std::vector<LongestNumber>> LongestNumbers(const VBReportTable& table) {
  std::vector<std::vector<LongestNumber>> longest(size_t(table.GetColsCount()));
  for (int r = 0; r < table.GetRowsCount(); ++r) {
    const VBReportTableRow& row = *table.Rows(r);
    const int cells = qMin(row.CellsCount(), table.GetColsCount());
    int coveredTo = -1;
    for (int c = 0; c < cells; ++c) {
      const VBReportTableRow::Cell& cell = row.CellAt(c);
      const int span = cell.colspan;
      if (c <= coveredTo) continue;
      if (span > 1) {
        coveredTo = c + span - 1;
        continue;
      }
      const QString& text = cell.text;
      if (!IsWholeNumber(text)) continue;
      const QString style = row.FontStyle(c);
      std::vector<LongestNumber>& fonts = longest[size_t(c)];
      auto it =
          std::find_if(fonts.begin(), fonts.end(), [&](const LongestNumber& l) { return l.style == style; });
      if (it == fonts.end()) it = fonts.insert(fonts.end(), {style, 0});
      it->length = qMax(it->length, int(text.size()));
    }
  }
  return longest;
}

}  // namespace

// What the fit learns of a table's texts, kept with the table while its
// cells are not written again: the longest numbers, and for each column
// asked of, its texts (each distinct text of a font once) with a bound of
// their widths, the widest first, each measured exactly only when a
// question comes near it. A fit of the same widths again (each print of
// the same build, the page count and the drawing after it) gives the
// widths it gave before.
struct NumberFitMemo {
  struct Text {
    int font;  // in `fonts`
    QString text;
    float bound;   // no line of the text is wider; infinity unknown
    float widest;  // the widest line exactly; -1 not yet measured
  };
  struct Column {
    StdFont own;  // the column's font the texts were taken with
    std::vector<StdFont> fonts;
    // The texts whose bound is above `below`, by bound, widest first: those
    // at most as wide fit every width asked of (never narrower than it).
    float below = 0;
    std::vector<Text> texts;
  };
  quint64 writes = 0;
  int rows = 0;
  int cols = 0;
  std::vector<std::vector<NumberFitLongest>> longest;
  std::vector<std::optional<Column>> columns;  // made on the first column asked of
  struct Fit {
    std::vector<std::pair<float, bool>> before;  // each column's width and visibility
    std::vector<float> after;
  };
  std::vector<Fit> fits;
};

namespace {

std::vector<std::pair<float, bool>> FitKey(const VBReportTable& table) {
  std::vector<std::pair<float, bool>> key;
  key.reserve(size_t(table.GetColsCount()));
  for (int c = 0; c < table.GetColsCount(); ++c)
    key.emplace_back(table.Cols(c)->Width, table.Cols(c)->Visible);
  return key;
}

// The table's memo, made anew when its cells changed since.
NumberFitMemo& MemoOf(VBReportTable& table) {
  std::shared_ptr<NumberFitMemo>& memo = table.FitMemo();
  if (!memo || memo->writes != table.CellWrites() || memo->rows != table.GetRowsCount() ||
      memo->cols != table.GetColsCount()) {
    memo = std::make_shared<NumberFitMemo>();
    memo->writes = table.CellWrites();
    memo->rows = table.GetRowsCount();
    memo->cols = table.GetColsCount();
    memo->longest = LongestNumbers(table);
  }
  return *memo;
}

// A column's own cells' texts, each distinct text of a font once, with the
// bound of its width.
NumberFitMemo::Column& ColumnOf(NumberFitMemo& memo, const VBReport& report, const VBReportTable& table,
                                int col, HDC dc, DCStyles& styles, float below) {
  if (memo.columns.empty()) memo.columns.resize(size_t(memo.cols));
  std::optional<NumberFitMemo::Column>& known = memo.columns[size_t(col)];
  const StdFont& own = table.Cols(col)->TextFont;
  if (known && known->own == own && known->below <= below) return *known;
  known.emplace();
  NumberFitMemo::Column& column = *known;
  column.own = own;
  column.below = below;
  // The font of each style number of the table's cells: its place in
  // `fonts`, -1 for a style the builder never registered (it raises its
  // error when drawn), -2 not looked up yet.
  std::vector<int> fontOf;
  // The distinct texts of each font, each bounded once with its font in
  // the context (rows of two fonts in turn would change it at every cell).
  std::vector<QSet<QString>> distinct;
  // Each font's last text taken: a long register repeats a text row after
  // row (a date, a rate, a mark), often as the very same string, which is
  // then not hashed again.
  std::vector<std::pair<const QChar*, qsizetype>> last;
  for (int r = 0; r < table.GetRowsCount(); ++r) {
    const VBReportTableRow& row = *table.Rows(r);
    if (col >= row.CellsCount()) continue;
    const VBReportTableRow::Cell& cell = row.CellAt(col);
    const QString& text = cell.text;
    if (text.isEmpty()) continue;
    const size_t number = size_t(qMax(0, cell.fontStyle));
    if (number >= fontOf.size()) fontOf.resize(number + 1, -2);
    int& f = fontOf[number];
    if (f == -2) {
      const QString style = row.FontStyle(col);
      const StdFont* font = style.isEmpty() ? &own : report.FontStyle(style);
      f = font ? int(column.fonts.size()) : -1;
      if (font) {
        column.fonts.push_back(*font);
        distinct.emplace_back();
        last.emplace_back(nullptr, 0);
      }
    }
    const std::pair<const QChar*, qsizetype> same(text.constData(), text.size());
    if (f < 0 || last[size_t(f)] == same) continue;
    last[size_t(f)] = same;
    distinct[size_t(f)].insert(text);
  }
  for (size_t f = 0; f < distinct.size(); ++f) {
    styles.ChangeFont(column.fonts[f]);
    for (const QString& text : std::as_const(distinct[f])) {
      float bound = TextEdit::MaxLineWidthBound(dc, text);
      if (bound < 0) bound = std::numeric_limits<float>::infinity();
      if (bound > below) column.texts.push_back({int(f), text, bound, -1});
    }
  }
  std::stable_sort(
      column.texts.begin(), column.texts.end(),
      [](const NumberFitMemo::Text& a, const NumberFitMemo::Text& b) { return a.bound > b.bound; });
  return column;
}

// A column's texts as a narrower column would lay them out: the title over
// it and its own cells' texts, with the height each has at the column's
// width now and whether it fits that width on its lines.
class ColumnTexts {
 public:
  ColumnTexts(const VBReportTable& table, int col, HDC dc, DCStyles& styles, NumberFitMemo::Column& cells)
      : table_(table), col_(col), dc_(dc), styles_(styles), cells_(cells) {
    // The title cell over the column, at the width of the columns it spans.
    for (const TableCell& cell :
         WalkTableCells(table, table.GetColsCount() - 1, [&](int i) { return table.Cols(i)->TitleColspan; }))
      if (cell.first <= col && col <= cell.last) {
        const VBReportTableCol& head = *table.Cols(cell.first);
        float others = 0;
        for (int j = cell.first; j <= cell.last; ++j)
          if (j != col) others += table.Cols(j)->Width;
        if (head.Title.isEmpty()) continue;
        styles_.ChangeFont(head.TitleFont);
        const float room = table_.Cols(col_)->Width + others - 2 * kCellPaddingX;
        const float widest = TextEdit::MaxLineWidth(dc_, head.Title);
        titles_.push_back({head.TitleFont, head.Title, others,
                           TextEdit::MeasureTextHeight(dc_, head.Title, true, room), widest, widest <= room});
      }
  }

  // Whether every text keeps its lines, and one that fitted its width
  // still does, with the column `less` narrower. A text whose widest line
  // fits the narrower width with kSurelyInside to spare keeps its lines;
  // only the texts wider than that are measured, the widest first, and a
  // text that fitted the width and no longer does ends the question. The
  // lines are laid out at the width in whole pixels and by the advances
  // in fractions of one, which the widest line (in whole pixels) does not
  // show: a text within those pixels of the width is laid out, at both
  // widths, as the pages lay it out.
  static constexpr float kSurelyInside = 4;
  bool KeepLines(float less) {
    const float width = table_.Cols(col_)->Width - less;
    if (width <= 2 * kCellPaddingX) return false;
    for (const Title& t : titles_) {
      styles_.ChangeFont(t.font);
      const float room = width + t.others - 2 * kCellPaddingX;
      if (t.fits && t.widest > room) return false;
      if (TextEdit::MeasureTextHeight(dc_, t.text, true, room) != t.height) return false;
    }
    const float before = table_.Cols(col_)->Width - 2 * kCellPaddingX;
    const float room = width - 2 * kCellPaddingX;
    // Narrower than the texts were taken for: some left out may not fit.
    if (room < cells_.below) return false;
    for (NumberFitMemo::Text& t : cells_.texts) {
      // This and every text after it fits the narrower width by far (the
      // bound is an em and a tenth above the widest line).
      if (t.bound <= room) break;
      styles_.ChangeFont(cells_.fonts[size_t(t.font)]);
      if (t.widest < 0) t.widest = TextEdit::MaxLineWidth(dc_, t.text);
      if (t.widest + kSurelyInside <= room) continue;
      if (t.widest <= before && t.widest > room) return false;  // fitted, and no longer does
      if (TextEdit::MeasureTextHeight(dc_, t.text, true, room) !=
          TextEdit::MeasureTextHeight(dc_, t.text, true, before))
        return false;
    }
    return true;
  }

  // The most, up to `wanted`, the column can give with every text keeping
  // its lines (to a hundredth of a pixel's closeness).
  float Spare(float wanted) {
    if (KeepLines(wanted)) return wanted;
    float low = 0;
    float high = wanted;
    while (high - low > 0.01f) {
      const float mid = (low + high) / 2;
      (KeepLines(mid) ? low : high) = mid;
    }
    return low;
  }

 private:
  struct Title {
    StdFont font;
    QString text;
    float others;  // the width of the other columns its cell spans
    float height;
    float widest;
    bool fits;
  };

  const VBReportTable& table_;
  int col_;
  HDC dc_;
  DCStyles& styles_;
  NumberFitMemo::Column& cells_;
  std::vector<Title> titles_;
};

}  // namespace

void VBReport::FitNumberColumns() {
  // Made on the first number that may not fit: most columns hold their
  // numbers by far, which their font's size alone shows.
  std::unique_ptr<PageCanvas> memory;
  DCStyles styles;
  auto dc = [&]() -> HDC {
    if (!memory) {
      memory = std::make_unique<PageCanvas>(1, 1);
      // The heights and widths it measures are those the passes measure.
      styles.ShareMeasures(measures_);
      styles.SethDC(memory->dc());
      measures_ = styles.Measures();
    }
    return memory->dc();
  };
  for (const auto& owned : tables_) {
    VBReportTable& table = *owned;
    const VBReportTable& view = table;
    NumberFitMemo& memo = MemoOf(table);
    // The widths a fit of these widths gave before (only fits that changed
    // a width are kept: the others are found again at once).
    std::vector<std::pair<float, bool>> key;
    if (!memo.fits.empty()) {
      key = FitKey(table);
      const auto done = std::find_if(memo.fits.begin(), memo.fits.end(),
                                     [&](const NumberFitMemo::Fit& f) { return f.before == key; });
      if (done != memo.fits.end()) {
        for (int c = 0; c < table.GetColsCount(); ++c) table.Cols(c)->Width = done->after[size_t(c)];
        continue;
      }
    }
    const std::vector<std::vector<LongestNumber>>& longest = memo.longest;
    // The width each column's numbers need, 0 where they fit.
    std::vector<float> needed(size_t(table.GetColsCount()), 0);
    for (int c = 0; c < table.GetColsCount(); ++c) {
      const VBReportTableCol& col = *view.Cols(c);
      if (!col.Visible || col.Width <= 0) continue;
      // The text box is a pixel wider than the column's text width; the
      // pixel more keeps a number clear of a border the printer draws a
      // hair's breadth inside.
      const float extra = 2 * kCellPaddingX + 1;
      float widest = 0;
      for (const LongestNumber& l : longest[size_t(c)]) {
        const StdFont* font = l.style.isEmpty() ? &col.TextFont : FontStyle(l.style);
        if (!font) continue;  // drawing it raises the error of the unknown style
        // A digit is narrower than the font's em (its size in pixels).
        if (col.Width >= l.length * font->Size * 96 / 72 + extra) continue;
        dc();
        // As wide as that many of the widest digit: digits are of one width
        // in most fonts, and never wider than that.
        styles.ChangeFont(*font);
        for (char16_t digit = u'0'; digit <= u'9'; ++digit)
          widest = qMax(widest, TextEdit::MaxLineWidth(dc(), QString(l.length, QChar(digit))));
      }
      if (widest > 0 && col.Width < std::ceil(widest + extra)) needed[size_t(c)] = std::ceil(widest + extra);
    }
    if (std::all_of(needed.cbegin(), needed.cend(), [](float n) { return n == 0; })) continue;
    if (key.empty()) key = FitKey(table);
    for (int c = 0; c < table.GetColsCount(); ++c) {
      if (needed[size_t(c)] == 0) continue;
      float want = needed[size_t(c)] - view.Cols(c)->Width;
      // First from columns whose texts keep their lines when narrower (a
      // number column wider than its numbers, a short unit), so that no
      // text that fitted is broken again: the widest that can give it all,
      // else each as much as it can, the most spare first.
      struct Donor {
        int col;
        float spare;
      };
      std::vector<Donor> donors;
      std::vector<std::unique_ptr<ColumnTexts>> texts(size_t(table.GetColsCount()));
      std::vector<int> others;
      for (int j = 0; j < table.GetColsCount(); ++j) {
        const VBReportTableCol& other = *view.Cols(j);
        if (j == c || !other.Visible || other.Width <= 0 || needed[size_t(j)] > 0) continue;
        others.push_back(j);
      }
      const auto textsOf = [&](int j) -> ColumnTexts& {
        if (!texts[size_t(j)]) {
          // The texts narrower than the column less what is wanted fit
          // every width asked of it now; with a margin of twice that and
          // two pixels more, every width the fit from the shares that
          // follows asks of it too (the donor narrower by what it gave,
          // the number column wanting a pixel at most).
          const float below = view.Cols(j)->Width - 3 * want - 2 * kCellPaddingX - 2;
          texts[size_t(j)] = std::make_unique<ColumnTexts>(
              view, j, dc(), styles, ColumnOf(memo, *this, view, j, dc(), styles, below));
        }
        return *texts[size_t(j)];
      };
      // The widest column (the first of equal widths) that can give it all
      // gives it: asked widest first, the texts of the narrower ones are
      // not taken when one can.
      std::vector<int> widestFirst = others;
      std::stable_sort(widestFirst.begin(), widestFirst.end(),
                       [&](int a, int b) { return view.Cols(a)->Width > view.Cols(b)->Width; });
      for (int j : widestFirst)
        if (textsOf(j).KeepLines(want)) {
          donors = {{j, want}};
          break;
        }
      if (donors.empty()) {
        for (int j : others) donors.push_back({j, textsOf(j).Spare(want)});
        std::stable_sort(donors.begin(), donors.end(),
                         [](const Donor& a, const Donor& b) { return a.spare > b.spare; });
      }
      for (const Donor& d : donors) {
        const float give = qMin(want, d.spare);
        if (give <= 0) break;
        table.Cols(c)->Width += give;
        table.Cols(d.col)->Width -= give;
        want -= give;
      }
      if (want <= 0) continue;
      // No column can give the rest without breaking a text again: the
      // widest other gives it, the number being whole coming first.
      int donor = -1;
      for (int j = 0; j < table.GetColsCount(); ++j) {
        const VBReportTableCol& other = *view.Cols(j);
        if (j != c && other.Visible && (donor < 0 || other.Width > view.Cols(donor)->Width)) donor = j;
      }
      if (donor < 0) continue;
      // The donor keeps at least the width the number column gets.
      const float give = qMax(0.0f, qMin(want, (view.Cols(donor)->Width - view.Cols(c)->Width) / 2));
      if (give <= 0) continue;
      table.Cols(c)->Width += give;
      table.Cols(donor)->Width -= give;
    }
    NumberFitMemo::Fit fit{key, {}};
    for (int c = 0; c < table.GetColsCount(); ++c) fit.after.push_back(view.Cols(c)->Width);
    // A few sets of widths come: the build's own, and those from the shares
    // of each page size printed on.
    if (memo.fits.size() >= 8) memo.fits.erase(memo.fits.begin());
    memo.fits.push_back(std::move(fit));
  }
  if (memory) styles.KillFont();
}

bool VBReport::CheckReport() {
  FitNumberColumns();
  PageCanvas memory(1, 1);
  SetUpPass(memory.dc());
  const float headerHeight = MeasureHeader(memory.dc()).height;
  const float footerHeight = MeasureFooter(memory.dc()).height;
  CountingPager pager{*this, memory.dc(), PrintableArea()};
  pager.Note(ContainerReach(memory.dc(), *header_, WorkMarginLeft, WorkMarginTop, true, &pager.area));
  pager.Note(ContainerReach(memory.dc(), *footer_, WorkMarginLeft,
                            WorkPageHeight - WorkMarginBottom - footerHeight, true, &pager.area));
  WalkBody(*this, pager, headerHeight, footerHeight, false);
  DrawStyles->KillFont();
  DrawStyles->KillPen();
  DrawStyles.reset();
  pageCount_ = pager.breaks + 1;
  return !pager.outside;
}

namespace {

// Draws the pages into pictures appended to the page list.
struct DrawingPager {
  VBReport& report;
  ReportPages& pages;
  const std::function<void()>& setStatus;
  float footerTop;
  std::unique_ptr<PageCanvas> canvas;

  HDC dc() { return canvas->dc(); }
  void NewPage() {
    canvas = std::make_unique<PageCanvas>(report.PageWidth(), report.PageHeight());
    if (setStatus) setStatus();
  }
  void ClosePage(bool last = false) {
    report.DrawFooter(dc(), report.WorkMarginLeft, footerTop);
    if (last) {
      // The pass lets go of its pen and font while the page can take them.
      report.DrawStyles->KillFont();
      report.DrawStyles->KillPen();
    }
    pages.append(canvas->Finish());
  }
  bool Stopped() const { return false; }
  float Break(float bodyTop, const VBReport::PageStart&) {
    ClosePage();
    NewPage();
    report.DrawStyles->SethDC(dc());
    ++report.CurrentPage;
    report.DrawHeader(dc(), report.WorkMarginLeft, report.WorkMarginTop);
    return bodyTop;
  }
  void Section(const QString& key, float y, const VBReportSection*) {
    report.DrawSection(dc(), key, report.WorkMarginLeft, y);
  }
  void Title(const QString& key, float y, const VBReport::Extent& title) {
    report.DrawTableTitle(dc(), key, report.WorkMarginLeft, y, title.height);
  }
  void Row(const QString& key, int r, float y, float rh, bool first) {
    report.DrawTableRow(dc(), key, r, report.WorkMarginLeft, y, first, rh);
  }
};

}  // namespace

void VBReport::PreviewReport(ReportPages& pages, const std::function<void()>& setStatus) {
  DrawingPager pager{*this, pages, setStatus, 0, nullptr};
  pager.NewPage();
  SetUpPass(pager.dc());
  const float headerHeight = MeasureHeader(pager.dc()).height;
  const float footerHeight = MeasureFooter(pager.dc()).height;
  pager.footerTop = WorkPageHeight - WorkMarginBottom - footerHeight;
  DrawHeader(pager.dc(), WorkMarginLeft, WorkMarginTop);
  WalkBody(*this, pager, headerHeight, footerHeight, true);
  pager.ClosePage(true);
  if (setStatus) setStatus();
  DrawStyles.reset();
  CurrentPage = 0;
}

namespace {

// One page of the pass: drawn into its picture (or only walked, to find
// where the next page begins), up to the break that ends it.
struct OnePagePager {
  VBReport& report;
  HDC measure;
  bool drawing;
  std::optional<VBReport::PageStart> next;

  HDC dc() { return measure; }
  bool Stopped() const { return next.has_value(); }
  float Break(float bodyTop, const VBReport::PageStart& start) {
    next = start;
    return bodyTop;
  }
  void Section(const QString& key, float y, const VBReportSection*) {
    if (drawing) report.DrawSection(measure, key, report.WorkMarginLeft, y);
  }
  void Title(const QString& key, float y, const VBReport::Extent& title) {
    if (drawing) report.DrawTableTitle(measure, key, report.WorkMarginLeft, y, title.height);
  }
  void Row(const QString& key, int r, float y, float rh, bool first) {
    if (drawing) report.DrawTableRow(measure, key, r, report.WorkMarginLeft, y, first, rh);
  }
};

}  // namespace

std::optional<VBReport::PageStart> VBReport::MakePage(const PageStart& start, int page, QPicture* picture) {
  // A page only walked draws on a picture of no size, as the page count does.
  PageCanvas canvas(picture ? pageWidth_ : 1, picture ? pageHeight_ : 1);
  std::optional<PageStart> next = WalkPage(canvas.dc(), start, page, picture != nullptr);
  if (picture) *picture = canvas.Finish();
  return next;
}

std::optional<VBReport::PageStart> VBReport::DrawPage(const PageStart& start, int page, QPainter& painter) {
  PageCanvas canvas(pageWidth_, pageHeight_, painter);
  return WalkPage(canvas.dc(), start, page, true);
}

std::optional<VBReport::PageStart> VBReport::WalkPage(HDC dc, const PageStart& start, int page,
                                                      bool drawing) {
  SetUpPass(dc);
  CurrentPage = page;
  const float headerHeight = MeasureHeader(dc).height;
  const float footerHeight = MeasureFooter(dc).height;
  OnePagePager pager{*this, dc, drawing, std::nullopt};
  if (drawing) DrawHeader(dc, WorkMarginLeft, WorkMarginTop);
  WalkBody(*this, pager, headerHeight, footerHeight, false, start);
  if (drawing) {
    DrawFooter(dc, WorkMarginLeft, WorkPageHeight - WorkMarginBottom - footerHeight);
    if (!pager.next) {
      // As the whole pass lets go of its pen and font on its last page.
      DrawStyles->KillFont();
      DrawStyles->KillPen();
    }
  }
  DrawStyles.reset();
  CurrentPage = 0;
  return pager.next;
}
