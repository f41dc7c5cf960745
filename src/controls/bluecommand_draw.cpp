/*
 * Paints the button faces from small colour tables. Each face is seven columns: Expand turns the
 * nine given colours of a column into 23 rows, PaintColumn sets an edge column pixel by pixel, and
 * DrawFace stretches the body column over the width between the edges. The four entry points
 * differ only in the table they hand to DrawFace. Nothing is kept between calls; the columns are
 * expanded anew at each paint.
 */
#include "controls/bluecommand_draw.h"

#include <QPainter>
#include <array>
#include <cmath>

namespace BlueCommand_Draw {
namespace {

// Marks a pixel to leave unpainted. Table colours use only the low 24 bits, so the set top byte
// keeps it apart from white, 0xFFFFFF.
constexpr quint32 kNone = 0xFFFFFFFFu;
constexpr int kRows = 23;

// One column of a face, given at the rows 0, 1, 2, 3, 11, 19, 20, 21 and 22
// (#RRGGBB); the rows between 3, 11 and 19 shade evenly. A rim column holds
// its row-3 colour down to row 5 and its row-11 colour down to row 12 before
// it shades on.
struct Column {
  std::array<quint32, 9> telling;
  bool rim = false;
};
// Columns 0, 1, 2, the body, and the right edge r0, r1, r2.
using FaceDef = std::array<Column, 7>;
using Expanded = std::array<quint32, kRows>;

// Blends each channel by itself; step 0 gives a and step == steps gives b. From 0xF8FBFF to
// 0xECEBFB at step 4 of 8, red goes from 248 to 242, green from 251 to 243 and blue from 255 to
// 253: 0xF2F3FD. The top byte is dropped, so a blended kNone would turn into a plain colour.
quint32 Mix(quint32 a, quint32 b, int step, int steps) {
  auto channel = [&](int shift) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    return quint32(RoundPx(ca + double(cb - ca) * step / steps)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

Expanded Expand(const Column& c) {
  const auto& t = c.telling;
  Expanded rows{};
  rows[0] = t[0];
  rows[1] = t[1];
  rows[2] = t[2];
  rows[20] = t[6];
  rows[21] = t[7];
  rows[22] = t[8];
  const int firstFrom = c.rim ? 5 : 3;     // the last row that holds the row-3 colour
  const int secondFrom = c.rim ? 12 : 11;  // the last row that holds the row-11 colour
  // Both loops write row 11, with the same t[4]. In a rim column row 8 is step 3 of 6, so the
  // hover rim's green falls from 214 at row 5 to 206 there and 198 at row 11.
  for (int y = 3; y <= 11; ++y)
    rows[y] = y <= firstFrom ? t[3] : Mix(t[3], t[4], y - firstFrom, 11 - firstFrom);
  for (int y = 11; y <= 19; ++y)
    rows[y] = y <= secondFrom ? t[4] : Mix(t[4], t[5], y - secondFrom, 19 - secondFrom);
  return rows;
}

const FaceDef kNormal = {{
    {{kNone, 0x5263D6, 0x213184, 0x18215A, 0x18215A, 0x18215A, 0x182973, 0x394ACE, kNone}},
    {{0x5263D6, 0x314AC6, 0xB5BDEF, 0xF7FFFF, 0xE7EFFF, 0xDEDEF7, 0xA5ADE7, 0x2942AD, 0x5263D6}},
    {{0x213184, 0xB5BDEF, 0xFFFFFF, 0xF7FFFF, 0xE7EFFF, 0xDEDEF7, 0xC6CEF7, 0x7B8CDE, 0x213184}},
    {{0x212531, 0xFAFEFF, 0xF7FAFF, 0xF8FBFF, 0xECEBFB, 0xD8DDFA, 0xC8CCFB, 0xB3B7E6, 0x1D225A}},
    {{0x182973, 0xCED6F7, 0xFFFFFF, 0xFFFFFF, 0xDEE7F7, 0xCED6F7, 0xBDC6EF, 0x8C94E7, 0x182973}},
    {{0x3952CE, 0x314AC6, 0xADBDEF, 0xEFEFFF, 0xD6D6F7, 0xBDC6EF, 0x949CE7, 0x2939AD, 0x4252CE}},
    {{kNone, 0x5263D6, 0x213184, 0x18215A, 0x18215A, 0x18215A, 0x182973, 0x4252CE, kNone}},
}};

// Shares its left edge with kNormal, which must stay defined above it because these tables are
// initialised in order.
const FaceDef kPressed = {{
    kNormal[0],
    kNormal[1],
    kNormal[2],
    {{0x1E2454, 0xA3A9D9, 0xC0C6EA, 0xCBD1F5, 0xDEDFF3, 0xDDDFEC, 0xFAFDFF, 0xF9FCFF, 0x222431}},
    {{0x182973, 0x8C94E7, 0xB5BDE7, 0xC6CEEF, 0xD6DEEF, 0xDEDEF7, 0xFFFFFF, 0xCED6F7, 0x182973}},
    {{0x4252CE, 0x2939AD, 0x949CE7, 0xB5BDE7, 0xCECEEF, 0xE7E7F7, 0xADBDEF, 0x314AC6, 0x3952CE}},
    {{0xC0C0C0, 0x4252CE, 0x182973, 0x18215A, 0x18215A, 0x18215A, 0x213184, 0x5263D6, kNone}},
}};

const FaceDef kHover = {{
    kNormal[0],
    {{0x5263D6, 0x314AC6, 0xB5BDEF, 0xFFD684, 0xFFC663, 0xFFB539, 0xA5ADE7, 0x2942AD, 0x5263D6}, true},
    {{0x213184, 0xB5BDEF, 0xFFD684, 0xFFD684, 0xFFC663, 0xFFB539, 0xFFB531, 0x7B8CDE, 0x213184}, true},
    {{0x3B1E00, 0xF8DBBB, 0xD5D5BB, 0xFEFEE4, 0xE9EDF9, 0xD5DEFF, 0xF5B728, 0xD89A0B, 0x1C2453}},
    {{0x182973, 0xCED6F7, 0xFFD684, 0xFFD684, 0xFFC663, 0xFFB539, 0xFFB531, 0x8C94E7, 0x182973}, true},
    {{0x3952CE, 0x314AC6, 0xADBDEF, 0xFFD684, 0xFFC663, 0xFFB539, 0x949CE7, 0x2939AD, 0x4252CE}, true},
    {{0xC0C0C0, 0x5263D6, 0x213184, 0x18215A, 0x18215A, 0x18215A, 0x182973, 0x4252CE, kNone}},
}};

const FaceDef kDefault = {{
    {{kNone, 0x5590D3, 0x235083, 0x18375A, 0x18375A, 0x18375A, 0x1E446E, 0x3C80CC, kNone}},
    {{0x5590D3, 0x3478C4, 0xB7D0ED, 0x9EC0E6, 0x83AEDF, 0x6299D6, 0xA4C4E8, 0x2D67A9, 0x5590D3}, true},
    {{0x235083, 0xB7D0ED, 0x9EC0E6, 0x9EC0E6, 0x83AEDF, 0x6299D6, 0x5B94D5, 0x7DAADD, 0x235083}, true},
    {{0x1A2634, 0xC6D2E0, 0xBCC7CD, 0xF2FDFF, 0xECEBFD, 0xD3E1FB, 0x4D8ACD, 0x3572B5, 0x132249}},
    {{0x1E446E, 0xD2E2F4, 0x9EC0E6, 0x9EC0E6, 0x83AEDF, 0x6299D6, 0x5B94D5, 0x91B8E3, 0x1E446E}, true},
    {{0x3C80CC, 0x3478C4, 0xB1CCEB, 0x9EC0E6, 0x83AEDF, 0x6299D6, 0x98BCE4, 0x2D67A9, 0x4284CE}, true},
    {{0xC0C0C0, 0x5590D3, 0x235083, 0x18375A, 0x18375A, 0x18375A, 0x1E446E, 0x4284CE, kNone}},
}};

void PaintColumn(QPainter* p, int x, const Expanded& rows) {
  for (int y = 0; y < kRows; ++y)
    if (rows[y] != kNone) p->fillRect(QRect(x, y, 1, 1), QColor::fromRgb(QRgb(rows[y])));
}

void DrawFace(HDC hdc, const FaceDef& face, float width) {
  QPainter* p = hdc->Painter();
  for (int x = 0; x < 3; ++x) PaintColumn(p, x, Expand(face[x]));
  const Expanded body = Expand(face[3]);
  const int bodyEnd = int(std::floor(width - 3));  // the last x with x <= width - 3
  // The body is filled without a test for kNone, so a body column needs a real colour in all nine
  // places.
  if (bodyEnd >= 3)
    for (int y = 0; y < kRows; ++y) p->fillRect(QRect(3, y, bodyEnd - 2, 1), QColor::fromRgb(QRgb(body[y])));
  // Width 100 puts the body on columns 3 to 97 and the edge on 97 to 99, so the edge has to be
  // painted after the body to win column 97. At width 100.6 the body still ends at 97 and the edge
  // starts at 98, without a gap.
  const int e = RoundPx(width - 3);
  for (int i = 0; i < 3; ++i) PaintColumn(p, e + i, Expand(face[4 + i]));
}

}  // namespace

void DrawFaceNormal(HDC hdc, float width) { DrawFace(hdc, kNormal, width); }
void DrawFacePressed(HDC hdc, float width) { DrawFace(hdc, kPressed, width); }
void DrawFaceHover(HDC hdc, float width) { DrawFace(hdc, kHover, width); }
void DrawFaceDefault(HDC hdc, float width) { DrawFace(hdc, kDefault, width); }

}  // namespace BlueCommand_Draw
