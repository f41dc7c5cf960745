/*
 * Draws contact cards and switches them between a closed and an open form, on top of a base list
 * that asks for heights, line colours and painting. Add hands a new card to the base; ItemHeight,
 * the line colours and PaintItem then read its IsOpen and Selected flags, so a card's look follows
 * from its data at each repaint. PressItem flips IsOpen and has the list drawn again. Two pairs of
 * numbers must stay in step: the heights in ItemHeight with the bands in PaintItem, and the toggle
 * box in PaintItem with the hit test in PressItem.
 */
#include "controls/kontaktylist.h"

#include <QPainter>
#include <QPolygonF>
#include <memory>

namespace {

constexpr OleColor kEvenBand = RGBValue(235, 241, 249);
constexpr OleColor kOddBand = RGBValue(244, 248, 252);
constexpr OleColor kOpenBand = RGBValue(219, 231, 243);
constexpr OleColor kClosedRule = RGBValue(218, 230, 243);
constexpr OleColor kHover = RGBValue(191, 212, 235);
constexpr OleColor kOpenRule = RGBValue(204, 221, 238);
constexpr OleColor kLabel = RGBValue(54, 106, 166);
constexpr OleColor kSelectedBand = RGBValue(199, 215, 239);
constexpr OleColor kSelection = RGBValue(105, 148, 213);
constexpr OleColor kSelectedSeparator = RGBValue(178, 200, 234);
constexpr OleColor kWhite = RGBValue(255, 255, 255);
constexpr OleColor kOpenTop = RGBValue(172, 201, 228);
constexpr OleColor kBoxInside = RGBValue(89, 185, 255);

// The downcast is unchecked and relies on the list holding only KontaktyList_Item objects, the
// type that Add creates.
const KontaktyList_Item& Card(const CardItem& item) { return static_cast<const KontaktyList_Item&>(item); }

// The arrow of the toggle box: a white triangle pointing right (closed)
// or down (open), drawn in place of the symbol font's glyph.
void DrawArrow(HDC hdc, float y, bool open) {
  // The painter is the one PaintItem goes on using, so the pen, brush and hint changed here are
  // saved first and restored after the triangle.
  QPainter* painter = hdc->Painter();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(Qt::NoPen);
  painter->setBrush(Qt::white);
  QPolygonF triangle;
  if (open)
    triangle << QPointF(9, y + 10) << QPointF(17, y + 10) << QPointF(13, y + 15);
  else
    triangle << QPointF(11, y + 9) << QPointF(11, y + 17) << QPointF(16, y + 13);
  painter->drawPolygon(triangle);
  painter->restore();
}

}  // namespace

KontaktyList::KontaktyList(QWidget* parent) : CardList(parent) {}

KontaktyList_Item* KontaktyList::Add() {
  return static_cast<KontaktyList_Item*>(AddItem(std::make_unique<KontaktyList_Item>()));
}

// Must equal what PaintItem draws: top line, band and bottom line make 1 + 22 + 1 = 24 pixels
// closed and 1 + 78 + 1 = 80 open.
int KontaktyList::ItemHeight(const CardItem& item) const {
  return Card(item).IsOpen ? kOpenHeight : kClosedHeight;
}

// Selection is tested before hover, so a selected card keeps its line colour under the pointer;
// BottomLineColor keeps the same order.
OleColor KontaktyList::TopLineColor(const CardItem& item, bool hovered) const {
  if (item.Selected) return kSelection;
  if (hovered) return kHover;
  return Card(item).IsOpen ? kOpenTop : kWhite;
}

OleColor KontaktyList::BottomLineColor(const CardItem& item, bool hovered) const {
  if (item.Selected) return kSelection;
  if (hovered) return kHover;
  return Card(item).IsOpen ? kOpenRule : kClosedRule;
}

void KontaktyList::PaintItem(HDC hdc, float y, int index) {
  const KontaktyList_Item& card = Card(*At(index));
  const float w = float(ListWidth());
  const bool selected = card.Selected;
  const bool open = card.IsOpen;
  const OleColor label = selected ? kSelection : kLabel;
  // The row step of an open card: one line of the surface's own font.
  const float step = TextEdit::MeasureTextHeight(hdc, QStringLiteral(" "), false, 100) - 1;

  DCStyles styles;
  styles.SethDC(hdc);
  styles.ChangePen(1, TopLineColor(card, false));
  TextEdit::DrawLine(hdc, 0, y, w, y);
  OleColor band = kSelectedBand;
  // Even and odd places differ in colour only while a card is closed and not selected.
  if (!selected) band = open ? kOpenBand : (IsEven(index) ? kEvenBand : kOddBand);
  // The band leaves one row free at each end for the lines: an open card at y = 0 fills rows 1 to
  // 78, with the lines at 0 and 79.
  TextEdit::FillRectColor(hdc, 0, y + 1, w, open ? 78 : 22, band);
  styles.ChangePen(1, BottomLineColor(card, false));
  const float bottom = y + (open ? 79 : 23);
  TextEdit::DrawLine(hdc, 0, bottom, w, bottom);

  // The toggle box.
  styles.ChangePen(1, kWhite);
  hdc->Painter()->setBrush(Qt::NoBrush);
  TextEdit::DrawRect(hdc, 6, y + 6, 14, 14);
  // Fills the inside of the one-pixel frame, so it has to come before the arrow, which it would
  // otherwise cover.
  TextEdit::FillRectColor(hdc, 7, y + 7, 12, 12, kBoxInside);
  DrawArrow(hdc, y, open);

  const StdFont small = StdFont::Make(QStringLiteral("Tahoma"), 7);
  const StdFont normal = StdFont::Make(QStringLiteral("Tahoma"), 8.25);
  styles.ChangeFont(StdFont::Make(QStringLiteral("Tahoma"), 8.25, selected));
  styles.ChangeColor(vbButtonText);
  TextEdit::DrawTextBox(hdc, card.Nazwisko, false, 25, y + 6, w / 2, TextEdit::AlignLeft);

  if (!open) {
    // The right half, less a 30-pixel gap and a 14-pixel margin, is split between phone and town.
    // With w = 300, cc is 53: the phone takes 180 to 228 and the town 233 to 286.
    const float cc = (w / 2 - 44) / 2;
    styles.ChangeFont(small);
    // Without this test a card with no phone would show a bare "tel. ".
    if (!card.Tel.isEmpty())
      TextEdit::DrawTextBox(hdc, QStringLiteral("tel. ") + card.Tel, false, w / 2 + 30, y + 6, cc - 5,
                            TextEdit::AlignLeft);
    TextEdit::DrawTextBox(hdc, card.Miejscowosc, false, w / 2 + 30 + cc, y + 6, cc, TextEdit::AlignCenter);
  } else {
    // Three equal columns from x = 8. With w = 344, co is 100 and they start at 8, 108 and 208,
    // the last ending at 308.
    const float co = (w - 44) / 3;
    TextEdit::SelectPenIfChanged(hdc, 1, selected ? kSelectedSeparator : kOpenRule);
    TextEdit::DrawLine(hdc, 8, y + 25, w - 22, y + 25);
    const float top = y + 32;
    auto text = [&](const StdFont& font, OleColor color, const QString& s, float x, float ty, float width) {
      styles.ChangeFont(font);
      styles.ChangeColor(color);
      if (!s.isEmpty()) TextEdit::DrawTextBox(hdc, s, false, x, ty, width, TextEdit::AlignLeft);
    };
    text(small, label, QStringLiteral("adres:"), 8, top, co);
    text(small, vbButtonText, card.Kod + QLatin1Char(' ') + card.Miejscowosc, 8, top + step, co);
    text(small, vbButtonText, card.Ulica, 8, top + 2 * step, co);
    const QString phoneLabels[3] = {QStringLiteral("tel.:"), QStringLiteral("fax:"), QStringLiteral("kom.:")};
    const QString phones[3] = {card.Tel, card.Fax, card.Kom};
    // The label is drawn even when its number is empty, so the three rows keep their places.
    for (int row = 0; row < 3; ++row) {
      text(small, label, phoneLabels[row], 8 + co, top + row * step, 34);
      text(normal, vbButtonText, phones[row], 8 + co + 34, top + row * step, co - 34);
    }
    const QString webLabels[2] = {QStringLiteral("e-mail:"), QStringLiteral("www:")};
    const QString web[2] = {card.Email, card.Www};
    for (int row = 0; row < 2; ++row) {
      text(normal, label, webLabels[row], 8 + 2 * co, top + row * step, 40);
      text(normal, vbButtonText, web[row], 8 + 2 * co + 40, top + row * step, co - 40);
    }
  }
  styles.KillFont();
  styles.KillPen();
}

void KontaktyList::PaintHeaderText(HDC hdc, float wh) {
  DCStyles styles;
  styles.SethDC(hdc);
  styles.ChangeFont(StdFont::Make(QStringLiteral("Tahoma"), 8, true));
  styles.ChangeColor(kWhite);
  TextEdit::DrawTextBox(hdc, HeaderText(), false, 5, 3, wh - 5, TextEdit::AlignLeft);
  styles.KillFont();
}

bool KontaktyList::PressItem(int index, int x, int y) {
  // Top is counted within the scrolled content: a card with Top 48 in a list scrolled by 24 starts
  // 24 pixels below the header.
  const int t = kHeaderHeight + At(index)->Top - ScrollOffset();
  // The same square that PaintItem draws, bounds included; a press outside it changes nothing
  // here.
  if (x < 6 || x > 20 || y < t + 6 || y > t + 20) return false;
  auto& card = static_cast<KontaktyList_Item&>(*At(index));
  card.IsOpen = !card.IsOpen;
  // The toggle changes the card's height by 56 pixels, so the remembered hover may no longer fit.
  // It is dropped after the redraw and worked out again from the pointer's position.
  RedrawItems();
  ForgetHover();
  HoverAt(x, y);
  return true;
}
