// Measuring and drawing the parts of a report page: the page header and
// footer, body sections and tables. Coordinates are screen pixels of the
// page; every drawing routine rounds them (halves to even) only when it
// hands them to the painter.
#include <QPixmap>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <utility>

#include "reports/reporterror.h"
#include "reports/vbreport.h"
#include "shared/state.h"

namespace {

using Cell = TableCell;

}  // namespace

float VBReport::ScaleX() const {
  return DCTwipsPerPixelX == 0 ? 1.0f : float(ScreenTwipsPerPixelX) / DCTwipsPerPixelX;
}

float VBReport::ScaleY() const {
  return DCTwipsPerPixelY == 0 ? 1.0f : float(ScreenTwipsPerPixelY) / DCTwipsPerPixelY;
}

float VBReport::PlaceX(float left, float w) const {
  const float contentWidth = WorkPageWidth - WorkMarginRight - WorkMarginLeft;
  if (left == -1) return contentWidth / 2 - w / 2;
  if (left == -2) return contentWidth - w;
  return left * ScaleX();
}

QString VBReport::WithPageNumbers(const QString& caption) const {
  if (!caption.contains(QLatin1Char('%')) && !caption.contains(QLatin1Char('#'))) return caption;
  QString text = caption;
  // A page shown before its report's pages are all counted (the preview's
  // first pages while it lays out the rest) tells the count is to come.
  text.replace(QLatin1Char('%'), pageCount_ > 0 ? QString::number(pageCount_) : QStringLiteral("…"));
  text.replace(QLatin1Char('#'), QString::number(CurrentPage));
  return text;
}

// ---- Sections, page header and page footer ---------------------------------

namespace {

// The lines of a text before its first that prints anything (a caption
// that starts with a line break to stand lower).
int BlankLinesAbove(const QString& text) {
  int blank = 0;
  for (const QStringView line : QStringView(text).split(QStringLiteral("\r\n"))) {
    if (!line.trimmed().isEmpty()) return blank;
    ++blank;
  }
  return 0;
}

}  // namespace

float VBReport::RoomUnder(HDC dc, const VBReportSection& section, const void* self, const QString& text,
                          const StdFont& font, float x, float y, float w) const {
  const float fx = ScaleX();
  const float fy = ScaleY();
  // In the current font, the element's own: the first line's height, and
  // what each further line adds (the line spacing, which may exceed a
  // line's own height).
  auto lineAndStep = [&] {
    const float line = TextEdit::MeasureTextHeight(dc, QStringLiteral("X"), false, w);
    return std::pair(line, TextEdit::MeasureTextHeight(dc, QStringLiteral("X\r\nX"), false, w) - line);
  };
  const std::pair<float, float> own = lineAndStep();
  const float line = own.first;
  const float step = own.second;
  if (line <= 0 || step <= 0) return 0;
  // What is kept whatever stands under it: its first line that prints.
  const float least = line + float(BlankLinesAbove(text)) * step;
  float room = -1;
  // An element whose marks begin below the text's first line and that
  // shares some of its width: what the text's further lines would print
  // over. A text's blank lines above its first make no mark.
  auto under = [&](const void* element, float left, float width, float top) {
    if (element == self) return;
    const float ex = PlaceX(left, width * fx);
    const float ey = top * fy;
    if (ey < y + least || ex >= x + w || ex + width * fx <= x) return;
    if (room < 0 || ey - y < room) room = ey - y;
  };
  auto underText = [&](const void* element, const QString& its, const StdFont& itsFont, float left,
                       float width, float top) {
    if (element == self || its.trimmed().isEmpty()) return;
    const int blank = BlankLinesAbove(its);
    float lower = 0;
    if (blank > 0) {
      DrawStyles->ChangeFont(itsFont);
      lower = float(blank) * lineAndStep().second;
      DrawStyles->ChangeFont(font);
    }
    under(element, left, width, top + lower / fy);
  };
  for (int i = 0; i < section.GetLabelsCount(); ++i) {
    const VBReportSectionLabel& label = *section.Labels(i);
    underText(&label, label.Caption, label.Font, label.Left, label.Width, label.Top);
  }
  for (int i = 0; i < section.GetTextBoxsCount(); ++i) {
    const VBReportSectionTextBox& box = *section.TextBoxs(i);
    underText(&box, box.Text, box.Font, box.Left, box.Width, box.Top);
  }
  for (int i = 0; i < section.GetLinesCount(); ++i) {
    const VBReportSectionLine& rule = *section.Lines(i);
    under(&rule, rule.Left, rule.Width, qMin(rule.Top, rule.Top + rule.Height));
  }
  for (int i = 0; i < section.GetImagesCount(); ++i) {
    const VBReportSectionImage& image = *section.Images(i);
    if (image.Picture && !image.Picture->isNull() && image.Width > 0 && image.Height > 0)
      under(&image, float(image.Left), float(image.Width), float(image.Top));
  }
  if (room < 0) return 0;
  return least + qMax(0.0f, std::floor((room - least) / step)) * step;
}

VBReport::BoxCut VBReport::CutBox(HDC dc, const VBReportSection& section, const VBReportSectionTextBox& box,
                                  float x, float y, float w) const {
  const float room = RoomUnder(dc, section, &box, box.Text, box.Font, x, y, w);
  BoxCut cut{box.Text, 0, room};
  // A hair for the sums of line heights in floating point.
  const float hair = 0.5f;
  auto fits = [&](const QString& text, float height) {
    return TextEdit::MeasureTextHeight(dc, text, true, w) <= height + hair;
  };
  if (room <= 0 || fits(box.Text, room)) return cut;
  cut.height = room;
  const QString crlf = QStringLiteral("\r\n");
  const qsizetype end = box.Text.indexOf(crlf);
  if (!box.CutFirstParagraph || end <= 0) return cut;
  const QString first = box.Text.left(end);
  const QString rest = box.Text.mid(end);
  const float line = TextEdit::MeasureTextHeight(dc, QStringLiteral("X"), true, w);
  if (fits(first, line)) return cut;
  // As EllipsisText marks a shortened text.
  const QString dots = QStringLiteral("...");
  auto shortened = [&](qsizetype n) { return first.left(n).trimmed() + dots; };
  // The longest beginning of the first paragraph that leaves the rest its
  // room, or at least that fills its first line; both only grow shorter as
  // the beginning grows, so the longest is found by halves.
  auto keeps = [&](qsizetype n) {
    const QString head = shortened(n);
    return fits(head + rest, room) || fits(head, line);
  };
  qsizetype lo = 0;
  qsizetype hi = first.size() - 1;
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    if (keeps(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  // At a word's end, unless the line holds no whole word.
  if (lo > 0 && !first.at(lo).isSpace()) {
    const qsizetype space = first.left(lo).lastIndexOf(QLatin1Char(' '));
    if (space > 0) lo = space;
  }
  cut.text = shortened(lo) + rest;
  // What still does not fit (a rest longer than the room) is cut at its end.
  cut.height = fits(cut.text, room) ? 0 : room;
  return cut;
}

VBReport::Extent VBReport::MeasureSection(HDC dc, const QString& sectionKey) {
  const VBReportSection* section = Sections(sectionKey);
  if (!section) ReportError::InvalidCall();
  const float fx = ScaleX();
  const float fy = ScaleY();
  Extent size;
  auto grow = [&size](float right, float bottom) {
    size.width = qMax(size.width, right);
    size.height = qMax(size.height, bottom);
  };
  // A text cut at the element under it (RoomUnder) counts as far as it is
  // drawn.
  auto textHeight = [&](const void* element, const QString& text, const StdFont& font, float left, float top,
                        float width, bool cut) {
    const float w = width * fx;
    const float h = TextEdit::MeasureTextHeight(dc, text, true, w);
    const float room = cut ? RoomUnder(dc, *section, element, text, font, PlaceX(left, w), top * fy, w) : 0;
    return room > 0 ? qMin(h, room) : h;
  };
  for (int i = 0; i < section->GetLabelsCount(); ++i) {
    const VBReportSectionLabel& label = *section->Labels(i);
    DrawStyles->ChangeFont(label.Font);
    const float bottom = label.Height > 0
                             ? label.Top * fy + label.Height
                             : label.Top * fy + textHeight(&label, label.Caption, label.Font, label.Left,
                                                           label.Top, label.Width, true);
    grow(label.Left * fx + label.Width * fx, bottom);
  }
  for (int i = 0; i < section->GetTextBoxsCount(); ++i) {
    const VBReportSectionTextBox& box = *section->TextBoxs(i);
    DrawStyles->ChangeFont(box.Font);
    // Measured wrapped whatever WrapText says (and cut only when drawn
    // wrapped).
    const float w = box.Width * fx;
    float height = 0;
    if (box.WrapText) {
      const BoxCut cut = CutBox(dc, *section, box, PlaceX(box.Left, w), box.Top * fy, w);
      height = cut.height > 0 ? cut.height : TextEdit::MeasureTextHeight(dc, cut.text, true, w);
    } else {
      height = TextEdit::MeasureTextHeight(dc, box.Text, true, w);
    }
    grow(box.Left * fx + w, box.Top * fy + height);
  }
  for (int i = 0; i < section->GetLinesCount(); ++i) {
    const VBReportSectionLine& line = *section->Lines(i);
    grow((line.Left + line.Width) * fx, (line.Top + line.Height) * fy);
  }
  for (int i = 0; i < section->GetImagesCount(); ++i) {
    const VBReportSectionImage& image = *section->Images(i);
    grow((image.Left + image.Width) * fx, (image.Top + image.Height) * fy);
  }
  return size;
}

// The page header and footer: labels, text boxes and lines, unscaled, a
// label as tall as its wrapped text whatever its Height.
VBReport::Extent VBReport::MeasureBand(HDC dc, const VBReportContainer& band) {
  Extent size;
  auto grow = [&size](float right, float bottom) {
    size.width = qMax(size.width, right);
    size.height = qMax(size.height, bottom);
  };
  for (int i = 0; i < band.GetLabelsCount(); ++i) {
    const VBReportSectionLabel& label = *band.Labels(i);
    DrawStyles->ChangeFont(label.Font);
    grow(label.Left + label.Width,
         label.Top + TextEdit::MeasureTextHeight(dc, label.Caption, true, label.Width));
  }
  for (int i = 0; i < band.GetTextBoxsCount(); ++i) {
    const VBReportSectionTextBox& box = *band.TextBoxs(i);
    DrawStyles->ChangeFont(box.Font);
    grow(box.Left + box.Width, box.Top + TextEdit::MeasureTextHeight(dc, box.Text, true, box.Width));
  }
  for (int i = 0; i < band.GetLinesCount(); ++i) {
    const VBReportSectionLine& line = *band.Lines(i);
    grow(line.Left + line.Width, line.Top + line.Height);
  }
  return size;
}

VBReport::Extent VBReport::MeasureHeader(HDC dc) { return MeasureBand(dc, *header_); }
VBReport::Extent VBReport::MeasureFooter(HDC dc) { return MeasureBand(dc, *footer_); }

void VBReport::DrawLabel(HDC dc, const VBReportSectionLabel& label, float x0, float y0, float height) {
  DrawStyles->ChangeFont(label.Font);
  DrawStyles->ChangeColor(label.ForeColor);
  const float w = label.Width * ScaleX();
  TextEdit::DrawTextBox(dc, WithPageNumbers(label.Caption), true, x0 + PlaceX(label.Left, w),
                        y0 + label.Top * ScaleY(), w, label.Alignment, height);
}

void VBReport::DrawSection(HDC dc, const QString& sectionKey, float x0, float y0) {
  const VBReportSection* section = Sections(sectionKey);
  if (!section) ReportError::InvalidCall();
  const float fx = ScaleX();
  const float fy = ScaleY();
  for (int i = 0; i < section->GetLabelsCount(); ++i) {
    const VBReportSectionLabel& label = *section->Labels(i);
    float height = label.Height;
    if (height <= 0) {
      DrawStyles->ChangeFont(label.Font);
      const float w = label.Width * fx;
      const float room = RoomUnder(dc, *section, &label, label.Caption, label.Font, PlaceX(label.Left, w),
                                   label.Top * fy, w);
      if (room > 0 && room < TextEdit::MeasureTextHeight(dc, label.Caption, true, w)) height = room;
    }
    DrawLabel(dc, label, x0, y0, height);
  }
  for (int i = 0; i < section->GetTextBoxsCount(); ++i) {
    const VBReportSectionTextBox& box = *section->TextBoxs(i);
    DrawStyles->ChangeFont(box.Font);
    DrawStyles->ChangeColor(box.ForeColor);
    const float w = box.Width * fx;
    const BoxCut cut =
        box.WrapText ? CutBox(dc, *section, box, PlaceX(box.Left, w), box.Top * fy, w) : BoxCut{box.Text};
    TextEdit::DrawTextBox(dc, cut.text, box.WrapText, x0 + PlaceX(box.Left, w), y0 + box.Top * fy, w,
                          box.Alignment, cut.height);
  }
  for (int i = 0; i < section->GetImagesCount(); ++i) {
    const VBReportSectionImage& image = *section->Images(i);
    const float w = image.Width * fx;
    const float h = image.Height * fy;
    // A picture stretched to nothing draws nothing.
    if (!image.Picture || image.Picture->isNull() || w <= 0 || h <= 0) continue;
    TextEdit::DrawPicture(dc, QPixmap::fromImage(*image.Picture), x0 + PlaceX(float(image.Left), w),
                          y0 + image.Top * fy, std::nullopt, w, h);
  }
  for (int i = 0; i < section->GetLinesCount(); ++i) {
    const VBReportSectionLine& line = *section->Lines(i);
    DrawStyles->ChangePen(LineWidth, line.Color);
    const float w = line.Width * fx;
    const float x = x0 + PlaceX(line.Left, w);
    const float y = y0 + line.Top * fy;
    TextEdit::DrawLine(dc, x, y, x + w, y + line.Height * fy);
  }
}

void VBReport::DrawBand(HDC dc, const VBReportContainer& band, float x0, float y0) {
  const float fx = ScaleX();
  const float fy = ScaleY();
  for (int i = 0; i < band.GetLabelsCount(); ++i) DrawLabel(dc, *band.Labels(i), x0, y0, 0);
  for (int i = 0; i < band.GetTextBoxsCount(); ++i) {
    const VBReportSectionTextBox& box = *band.TextBoxs(i);
    DrawStyles->ChangeFont(box.Font);
    DrawStyles->ChangeColor(box.ForeColor);
    const float w = box.Width * fx;
    TextEdit::DrawTextBox(dc, box.Text, true, x0 + PlaceX(box.Left, w), y0 + box.Top * fy, w, box.Alignment,
                          0);
  }
  for (int i = 0; i < band.GetLinesCount(); ++i) {
    const VBReportSectionLine& line = *band.Lines(i);
    DrawStyles->ChangePen(LineWidth, line.Color);
    const float w = line.Width * fx;
    const float x = x0 + PlaceX(line.Left, w);
    const float y = y0 + line.Top * fy;
    // In the header and footer a line ends LineWidth higher than it starts.
    TextEdit::DrawLine(dc, x, y, x + w, y + line.Height * fy - LineWidth);
  }
}

void VBReport::DrawHeader(HDC dc, float x0, float y0) { DrawBand(dc, *header_, x0, y0); }
void VBReport::DrawFooter(HDC dc, float x0, float y0) { DrawBand(dc, *footer_, x0, y0); }

// ---- Where marks reach, for the fit check ---------------------------------------

void VBReport::Reach::Add(float l, float t, float r, float b) {
  const float x1 = qMin(l, r), x2 = qMax(l, r), y1 = qMin(t, b), y2 = qMax(t, b);
  if (!any) {
    left = x1, top = y1, right = x2, bottom = y2;
    any = true;
    return;
  }
  left = qMin(left, x1);
  top = qMin(top, y1);
  right = qMax(right, x2);
  bottom = qMax(bottom, y2);
}

void VBReport::Reach::Add(const Reach& other) {
  if (other.any) Add(other.left, other.top, other.right, other.bottom);
}

bool VBReport::Reach::Inside(const Reach& area) const {
  // A millimetre of slack (in screen pixels): a table sized to the whole
  // printable width draws its border lines a few tenths of a millimetre
  // beyond it, which no printer loses visibly; what a printer cuts off is
  // more.
  constexpr float slack = 96.0f / 25.4f;
  return !any || (left >= area.left - slack && top >= area.top - slack && right <= area.right + slack &&
                  bottom <= area.bottom + slack);
}

VBReport::Reach VBReport::PrintableArea() const {
  Reach area;
  area.Add(LeastMargin(0), LeastMargin(2), pageWidth_ - LeastMargin(1), pageHeight_ - LeastMargin(3));
  return area;
}

namespace {

// The lines of a text drawn in a box of width w at x, y: as wide as its
// widest line (never wider than the box, which clips it), as tall as its
// lines or the box's height when that is less. A blank text makes no mark.
// With `within` (ContainerReach), across and down apart: where the box lies
// inside it that way, the box's extent stands for the text's, unmeasured.
void AddTextReach(VBReport::Reach& reach, HDC dc, const QString& text, bool wrap, float x, float y, float w,
                  int alignment, float height, const VBReport::Reach* within) {
  if (w <= 0 || text.trimmed().isEmpty()) return;
  bool measureAcross = true;
  bool measureDown = true;
  if (within) {
    VBReport::Reach across;
    across.Add(x, within->top, x + w, within->bottom);
    measureAcross = !across.Inside(*within);
    if (height > 0) {
      VBReport::Reach down;
      down.Add(within->left, y, within->right, y + height);
      measureDown = !down.Inside(*within);
    }
  }
  // Where the marks lie across depends on the text's width only by growing
  // with it: when they stay inside at a width the text cannot exceed, that
  // width stands for the text's, unmeasured.
  auto leftOf = [&](float textWidth) {
    if (alignment == 1) return x + w - textWidth;
    if (alignment == 2) return x + (w - textWidth) / 2;
    return x;
  };
  float textWidth = w;
  if (measureAcross && within) {
    const float bound = TextEdit::MaxLineWidthBound(dc, text);
    if (bound >= 0) {
      textWidth = qMin(w, bound);
      VBReport::Reach across;
      across.Add(leftOf(textWidth), within->top, leftOf(textWidth) + textWidth, within->bottom);
      measureAcross = !across.Inside(*within);
    }
  }
  if (measureAcross) textWidth = qMin(w, TextEdit::MaxLineWidth(dc, text));
  float textHeight = height;
  if (measureDown) {
    textHeight = TextEdit::MeasureTextHeight(dc, text, wrap, w);
    if (height > 0) textHeight = qMin(textHeight, height);
  }
  const float left = leftOf(textWidth);
  reach.Add(left, y, left + textWidth, y + textHeight);
}

}  // namespace

VBReport::Reach VBReport::ContainerReach(HDC dc, const VBReportContainer& container, float x0, float y0,
                                         bool band, const Reach* within) {
  const float fx = ScaleX();
  const float fy = ScaleY();
  const auto* bodySection = band ? nullptr : dynamic_cast<const VBReportSection*>(&container);
  // A body section's text reaches as far as it is drawn, cut at the element
  // under it (RoomUnder); the font is the element's, selected before.
  auto room = [&](const void* element, const QString& text, const StdFont& font, float x, float y, float w) {
    return bodySection ? RoomUnder(dc, *bodySection, element, text, font, x - x0, y - y0, w) : 0.0f;
  };
  Reach reach;
  for (int i = 0; i < container.GetLabelsCount(); ++i) {
    const VBReportSectionLabel& label = *container.Labels(i);
    const float w = label.Width * fx;
    if (within && !band && label.Height > 0 && w > 0) {
      // A box of its own height inside `within`: nothing of its text to
      // measure (AddTextReach), nor its page numbers to put in.
      const float x = x0 + PlaceX(label.Left, w);
      const float y = y0 + label.Top * fy;
      Reach box;
      box.Add(x, y, x + w, y + label.Height);
      if (box.Inside(*within)) {
        reach.Add(box);
        continue;
      }
    }
    DrawStyles->ChangeFont(label.Font);
    const float x = x0 + PlaceX(label.Left, w);
    const float y = y0 + label.Top * fy;
    const float height = band               ? 0
                         : label.Height > 0 ? label.Height
                                            : room(&label, label.Caption, label.Font, x, y, w);
    AddTextReach(reach, dc, WithPageNumbers(label.Caption), true, x, y, w, label.Alignment, height, within);
  }
  for (int i = 0; i < container.GetTextBoxsCount(); ++i) {
    const VBReportSectionTextBox& box = *container.TextBoxs(i);
    DrawStyles->ChangeFont(box.Font);
    const float w = box.Width * fx;
    const float x = x0 + PlaceX(box.Left, w);
    const float y = y0 + box.Top * fy;
    // A body section's wrapped box reaches as far as it is drawn (CutBox).
    const BoxCut cut =
        bodySection && box.WrapText ? CutBox(dc, *bodySection, box, x - x0, y - y0, w) : BoxCut{box.Text};
    AddTextReach(reach, dc, cut.text, band || box.WrapText, x, y, w, box.Alignment, cut.room, within);
  }
  for (int i = 0; i < container.GetLinesCount(); ++i) {
    const VBReportSectionLine& line = *container.Lines(i);
    const float w = line.Width * fx;
    const float x = x0 + PlaceX(line.Left, w);
    const float y = y0 + line.Top * fy;
    reach.Add(x, y, x + w, y + line.Height * fy);
  }
  if (const auto* section = dynamic_cast<const VBReportSection*>(&container)) {
    // Only body sections draw their images.
    for (int i = 0; i < section->GetImagesCount(); ++i) {
      const VBReportSectionImage& image = *section->Images(i);
      const float w = image.Width * fx;
      const float h = image.Height * fy;
      if (!image.Picture || image.Picture->isNull() || w <= 0 || h <= 0) continue;
      const float x = x0 + PlaceX(float(image.Left), w);
      reach.Add(x, y0 + image.Top * fy, x + w, y0 + image.Top * fy + h);
    }
  }
  return reach;
}

float VBReport::TableLeft(const QString& tableKey, float x, float tableWidth) const {
  return TableOrigin(TableOf(tableKey), x, tableWidth);
}

// ---- Tables -----------------------------------------------------------------

VBReportTable& VBReport::TableOf(const QString& tableKey) const {
  VBReportTable* table = Tables(tableKey);
  if (!table) ReportError::InvalidCall();
  return *table;
}

const StdFont& VBReport::CellFont(const VBReportTable& table, const VBReportTableRow& row, int col) const {
  const QString style = row.FontStyle(col);
  if (style.isEmpty()) return table.Cols(col)->TextFont;
  const StdFont* font = FontStyle(style);
  if (!font) ReportError::InvalidCall();  // a style the builder never registered
  return *font;
}

namespace {

// Device width of a column and of the columns of a cell (the line widths
// between spanned columns are not added).
float ColWidth(const VBReportTable& table, int col, float fx) { return table.Cols(col)->Width * fx; }

float CellTextWidth(const VBReportTable& table, const Cell& cell, float fx) {
  float width = 0;
  for (int j = cell.first; j <= cell.last; ++j) width += ColWidth(table, j, fx);
  return width;
}

float TableWidth(const VBReportTable& table, float lineWidth, float fx) {
  float width = lineWidth;
  for (int i = 0; i < table.GetColsCount(); ++i)
    if (table.Cols(i)->Visible) width += ColWidth(table, i, fx) + lineWidth;
  return width;
}

}  // namespace

// Left >= 0 is an offset; -1 centres the table between the margins, -2
// puts its right edge on the right margin; other negative values mean the
// left margin.
float VBReport::TableOrigin(const VBReportTable& table, float x, float tableWidth) const {
  const float contentWidth = WorkPageWidth - WorkMarginRight - WorkMarginLeft;
  if (table.Left >= 0) return x + table.Left * ScaleX();
  if (table.Left == -1) return x + contentWidth / 2 - tableWidth / 2;
  if (table.Left == -2) return x + contentWidth - tableWidth;
  return x;
}

VBReport::Extent VBReport::MeasureTableTitle(HDC dc, const QString& tableKey) {
  const VBReportTable& table = TableOf(tableKey);
  const float fx = ScaleX();
  Extent size;
  size.width = TableWidth(table, LineWidth, fx);
  const auto cells =
      WalkTableCells(table, table.GetColsCount() - 1, [&](int i) { return table.Cols(i)->TitleColspan; });
  for (const Cell& cell : cells) {
    const VBReportTableCol& col = *table.Cols(cell.first);
    DrawStyles->ChangeFont(col.TitleFont);
    const float h =
        TextEdit::MeasureTextHeight(dc, col.Title, true, CellTextWidth(table, cell, fx) - 2 * CellPaddingX) +
        2 * CellPaddingY;
    size.height = qMax(size.height, h);
  }
  return size;
}

void VBReport::DrawTableTitle(HDC dc, const QString& tableKey, float x, float y, float height) {
  const VBReportTable& table = TableOf(tableKey);
  const float fx = ScaleX();
  const float W = TableWidth(table, LineWidth, fx);
  const float H = height >= 0 ? height : MeasureTableTitle(dc, tableKey).height;
  const float tableX = TableOrigin(table, x, W);
  const float rightX = tableX + W;
  const int lastCol = table.GetColsCount() - 1;
  auto titleSpan = [&](int i) { return table.Cols(i)->TitleColspan; };

  float cx = tableX + LineWidth;
  for (const Cell& cell : WalkTableCells(table, lastCol, titleSpan)) {
    const VBReportTableCol& col = *table.Cols(cell.first);
    const float textWidth = CellTextWidth(table, cell, fx);
    DrawStyles->ChangeFont(col.TitleFont);
    DrawStyles->ChangeColor(col.TitleForeColor);
    TextEdit::DrawTextBox(dc, col.Title, true, cx + CellPaddingX, y + CellPaddingY,
                          textWidth - 2 * CellPaddingX, col.TitleAlignment, 0);
    cx += textWidth + LineWidth;
  }

  if (table.BorderTitleVerticalInside) {
    DrawStyles->ChangePen(LineWidth, 0);
    float sx = tableX;
    for (const Cell& cell : WalkTableCells(table, lastCol - 1, titleSpan)) {
      for (int j = cell.first; j <= cell.last; ++j) sx += ColWidth(table, j, fx) + LineWidth;
      TextEdit::DrawLine(dc, sx, y, sx, y + H);
    }
  }
  if (table.BorderTitleVerticalOutside) {
    DrawStyles->ChangePen(LineWidth, 0);
    TextEdit::DrawLine(dc, tableX, y, tableX, y + H);
    TextEdit::DrawLine(dc, rightX, y, rightX, y + H);
  }
  if (table.BorderTitleTop) {
    DrawStyles->ChangePen(LineWidth, 0);
    TextEdit::DrawLine(dc, tableX, y, rightX - LineEndInset, y);
  }
  if (table.BorderTitleBottom) {
    DrawStyles->ChangePen(LineWidth, 0);
    TextEdit::DrawLine(dc, tableX, y + H, rightX - LineEndInset, y + H);
  }
}

float VBReport::MeasureTableRow(HDC dc, const QString& tableKey, int rowNr) {
  const VBReportTable& table = TableOf(tableKey);
  const VBReportTableRow& row = *table.Rows(rowNr);
  const float fx = ScaleX();
  const int count = table.GetColsCount();
  // Each column's font: a style's looked up once in the row.
  QVarLengthArray<const StdFont*, 32> fonts(count);
  QVarLengthArray<std::pair<qint32, const StdFont*>, 4> styles;
  for (int i = 0; i < count; ++i) {
    const qint32 style = row.CellAt(i).fontStyle;
    if (style == 0) {
      fonts[i] = &table.Cols(i)->TextFont;
      continue;
    }
    const auto known =
        std::find_if(styles.cbegin(), styles.cend(),
                     [&](const std::pair<qint32, const StdFont*>& s) { return s.first == style; });
    fonts[i] = known != styles.cend() ? known->second : &CellFont(table, row, i);
    if (known == styles.cend()) styles.append({style, fonts[i]});
  }
  // Every column counts, hidden or spanned, at its own width. The row is as
  // tall as its tallest cell in any order, so its cells are measured a font
  // at a time (a change of font costs more than most cells' measures): the
  // font selected already first, the last column's last, so that the row
  // leaves that font selected, as a walk over its columns would.
  float height = 0;
  const auto measure = [&](const StdFont* font) {
    DrawStyles->ChangeFont(*font);
    for (int i = 0; i < count; ++i)
      if (fonts[i] == font) {
        height = qMax(height, TextEdit::MeasureTextHeight(dc, row.CellAt(i).text, true,
                                                          ColWidth(table, i, fx) - 2 * CellPaddingX));
        fonts[i] = nullptr;
      }
  };
  if (count > 0) {
    const StdFont* last = fonts[count - 1];
    for (int i = 0; i < count; ++i)
      if (fonts[i] && fonts[i] != last && DrawStyles->Selects(*fonts[i])) {
        measure(fonts[i]);
        break;
      }
    for (int i = 0; i < count; ++i)
      if (fonts[i] && fonts[i] != last) measure(fonts[i]);
    measure(last);
  }
  return 2 * CellPaddingY + height;
}

void VBReport::DrawTableRow(HDC dc, const QString& tableKey, int rowNr, float x, float y, bool firstRow,
                            float height) {
  const VBReportTable& table = TableOf(tableKey);
  const VBReportTableRow& row = *table.Rows(rowNr);
  const float fx = ScaleX();
  const float W = TableWidth(table, LineWidth, fx);
  const float tableX = TableOrigin(table, x, W);
  const float rightX = tableX + W;
  const int lastCol = table.GetColsCount() - 1;
  auto rowSpan = [&](int i) { return row.Colspan(i); };

  float cx = tableX + LineWidth;
  for (const Cell& cell : WalkTableCells(table, lastCol, rowSpan)) {
    const VBReportTableCol& col = *table.Cols(cell.first);
    const float textWidth = CellTextWidth(table, cell, fx);
    DrawStyles->ChangeFont(CellFont(table, row, cell.first));
    DrawStyles->ChangeColor(col.TextForeColor);
    TextEdit::DrawTextBox(dc, row.CellText(cell.first), true, cx + CellPaddingX, y + CellPaddingY,
                          textWidth - 2 * CellPaddingX, col.TextAlignment, 0);
    cx += textWidth + LineWidth;
  }

  const float h = height >= 0 ? height : MeasureTableRow(dc, tableKey, rowNr);
  // The vertical lines take the table pen, as the title's do, rather than
  // whatever pen the page holds at that moment.
  if (table.BorderRowsVerticalInside) {
    DrawStyles->ChangePen(LineWidth, 0);
    float sx = tableX;
    for (const Cell& cell : WalkTableCells(table, lastCol - 1, rowSpan)) {
      if (cell.first == cell.last) {
        sx += std::trunc(table.Cols(cell.first)->Width) * fx + LineWidth;
      } else {
        float span = 0;
        for (int j = cell.first; j <= cell.last; ++j) span += ColWidth(table, j, fx) + LineWidth;
        sx += std::trunc(span);
      }
      TextEdit::DrawLine(dc, sx, y - LineWidth, sx, y + h - LineEndInset);
    }
  }
  if (table.BorderRowsVerticalOutside) {
    DrawStyles->ChangePen(LineWidth, 0);
    TextEdit::DrawLine(dc, tableX, y, tableX, y + h);
    TextEdit::DrawLine(dc, rightX, y, rightX, y + h);
  }
  if (table.BorderRowsTop &&
      (firstRow || !table.BorderRowsBottom || (rowNr == 0 && !table.BorderTitleBottom))) {
    DrawStyles->ChangePen(LineWidth, 0);
    TextEdit::DrawLine(dc, tableX, y - LineWidth, rightX - LineEndInset, y - LineWidth);
  }
  if (table.BorderRowsBottom) {
    DrawStyles->ChangePen(LineWidth, 0);
    TextEdit::DrawLine(dc, tableX, y + h, rightX - LineEndInset, y + h);
  }
}
