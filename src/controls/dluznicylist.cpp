/*
 * Draws the debtors list: each row is a 50-pixel band with a coloured line above and below, a
 * gradient or flat background, and five texts laid over it. PaintItem takes the row by index and
 * asks TopLineColor and BottomLineColor for the line colours. PaintHeaderText writes the column
 * titles using the same width division as the rows. Rows come from Add, and the painting code
 * relies on all of them being DluznicyList_Item.
 */
#include "controls/dluznicylist.h"

#include <memory>

#include "platform/vb.h"
#include "shared/words.h"

namespace {

constexpr OleColor kDebtorSelection = RGBValue(230, 130, 133);
constexpr OleColor kDebtorHover = RGBValue(221, 91, 93);
constexpr OleColor kRule = RGBValue(255, 199, 177);
constexpr OleColor kTown = RGBValue(217, 137, 79);
constexpr OleColor kDebtorWhite = RGBValue(255, 255, 255);

using TextEdit::Rgb;

// An amount out of every bound (stored so by an older version) shows the
// mark, never "Inf" or hundreds of digits.
QString Amount(double value) { return FormatShown(value, QStringLiteral("0.00")); }

}  // namespace

DluznicyList::DluznicyList(QWidget* parent) : CardList(parent) {}

DluznicyList_Item* DluznicyList::Add() {
  // The cast relies on AddItem giving back the row it was passed.
  return static_cast<DluznicyList_Item*>(AddItem(std::make_unique<DluznicyList_Item>()));
}

OleColor DluznicyList::TopLineColor(const CardItem& item, bool hovered) const {
  // Selection wins over hover, so a selected row keeps its line colour under the mouse.
  if (item.Selected) return kDebtorSelection;
  return hovered ? kDebtorHover : kDebtorWhite;
}

OleColor DluznicyList::BottomLineColor(const CardItem& item, bool hovered) const {
  if (item.Selected) return kDebtorSelection;
  return hovered ? kDebtorHover : kRule;
}

void DluznicyList::PaintItem(HDC hdc, float y, int index) {
  const auto& item = static_cast<const DluznicyList_Item&>(*At(index));
  const float w = float(ListWidth());
  // The three number columns share what is left of the width after the first 210 pixels. With w =
  // 600, c is 130 and the columns start at 220, 350 and 480.
  const float c = (w - 210) / 3;
  const bool selected = item.Selected;

  DCStyles styles;
  styles.SethDC(hdc);
  styles.ChangePen(1, TopLineColor(item, false));
  TextEdit::DrawLine(hdc, 0, y, w, y);
  if (selected) {
    TextEdit::DrawGradient(hdc, Rgb(255, 187, 157), Rgb(218, 61, 0), 0, y + 2, w, 22, 1);
    TextEdit::DrawGradient(hdc, Rgb(184, 61, 25), Rgb(217, 59, 17), 0, y + 23, w, 25, 1);
  } else {
    // The flat fill covers y + 1 to y + 48, between the two lines; the gradient then goes over its
    // lowest 15 pixels, so it has to come second.
    TextEdit::FillRectColor(hdc, 0, y + 1, w, 48, RGBValue(254, 230, 224));
    TextEdit::DrawGradient(hdc, Rgb(254, 230, 224), Rgb(254, 216, 204), 0, y + 34, w, 15, 1);
  }
  styles.ChangePen(1, BottomLineColor(item, false));
  TextEdit::DrawLine(hdc, 0, y + 49, w, y + 49);

  const OleColor value = selected ? kDebtorWhite : vbButtonText;
  styles.ChangeFont(StdFont::Make(QStringLiteral("Tahoma"), 8.25));
  styles.ChangeColor(value);
  TextEdit::DrawTextBox(hdc, item.Nazwisko, false, 15, y + 6, w - 15, TextEdit::AlignLeft);
  styles.ChangeFont(StdFont::Make(QStringLiteral("Tahoma"), 7));
  styles.ChangeColor(selected ? kDebtorWhite : kTown);
  TextEdit::DrawTextBox(hdc, item.Miejscowosc, false, 25, y + 27, 190, TextEdit::AlignLeft);
  styles.ChangeFont(StdFont::Make(QStringLiteral("Tahoma"), 10));
  styles.ChangeColor(value);
  TextEdit::DrawTextBox(hdc, QString::number(item.Ilosc), false, 220, y + 27, c - 5, TextEdit::AlignCenter);
  styles.ChangeFont(StdFont::Make(QStringLiteral("Tahoma"), 10, true));
  styles.ChangeColor(selected ? RGBValue(0, 0, 0) : kDebtorWhite);
  // The debt is drawn twice: first one pixel right and down as a shadow, then in the text colour.
  // Swapping the two would lay the shadow over the amount.
  TextEdit::DrawTextBox(hdc, Amount(item.Kwota), false, 220 + c + 1, y + 28, c - 5, TextEdit::AlignCenter);
  styles.ChangeColor(value);
  TextEdit::DrawTextBox(hdc, Amount(item.Kwota), false, 220 + c, y + 27, c - 5, TextEdit::AlignCenter);
  styles.ChangeFont(StdFont::Make(QStringLiteral("Tahoma"), 10));
  TextEdit::DrawTextBox(hdc, Amount(item.Zaplacono), false, 220 + 2 * c, y + 27, c - 5,
                        TextEdit::AlignCenter);
  styles.KillFont();
  styles.KillPen();
}

void DluznicyList::PaintHeaderText(HDC hdc, float wh) {
  // Must stay the same formula as in PaintItem, or the titles drift away from their columns.
  const float ch = (wh - 210) / 3;
  DCStyles styles;
  styles.SethDC(hdc);
  styles.ChangeFont(StdFont::Make(QStringLiteral("Tahoma"), 8));
  styles.ChangeColor(kDebtorWhite);
  TextEdit::DrawTextBox(hdc, QStringLiteral("Nazwa"), false, 14, 3, wh - 14, TextEdit::AlignLeft);
  TextEdit::DrawTextBox(hdc, QStringLiteral("Zaległe faktury"), false, 210, 3, ch - 5, TextEdit::AlignCenter);
  TextEdit::DrawTextBox(hdc, QStringLiteral("Kwota zadłużenia"), false, 210 + ch, 3, ch - 5,
                        TextEdit::AlignCenter);
  TextEdit::DrawTextBox(hdc, QStringLiteral("Wpłaty"), false, 210 + 2 * ch, 3, ch - 5, TextEdit::AlignCenter);
  styles.KillFont();
}
