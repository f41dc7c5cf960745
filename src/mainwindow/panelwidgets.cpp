/*
 * Paints the main window's icons in code and builds the small parts its pages share. Picture makes
 * a clear square pixmap and hands a painter to a drawing lambda; Sheet, Lines and Folder are the
 * shapes that several lambdas reuse. The Fill functions store the results in an ImageList under
 * text keys, while SectionPictures returns a bare list in which the position is the only name.
 * FillBiggerImages copies from a list that must already be filled. ListCommandKeys stands apart
 * from the drawing: it turns list input into the Panel's toolbar commands.
 */
#include "mainwindow/panelwidgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "mainwindow/panel.h"
#include "shared/imagelist.h"
#include "shared/listview.h"

// No automatic background is needed, since paintEvent covers the whole rectangle itself.
PageTitleBar::PageTitleBar(QWidget* parent) : QFrame(parent) { setAutoFillBackground(false); }

void PageTitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Built anew at each paint because its end point is the current height; a stored gradient would
  // stop short or be cut off after a resize.
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, QColor(255, 255, 255));
  gradient.setColorAt(1, QColor(222, 231, 243));
  painter.fillRect(rect(), gradient);
  painter.setPen(QColor(160, 178, 204));
  // The last pixel row inside the widget is height() - 1; a line at height() would fall outside
  // and be clipped.
  painter.drawLine(0, height() - 1, width(), height() - 1);
}

QFrame* NewWhiteFrame(QWidget* parent, const QString& name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  // The #name selector keeps the white background on this frame alone. A rule without a selector
  // would pass down to the controls placed in it. The selector works through the object name, so
  // the name given here must stay the frame's name.
  frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; }").arg(name));
  return frame;
}

QLabel* NewTitleLabel(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Starts from the label's own font, so the family stays as inherited and only size and weight
  // change.
  QFont font = label->font();
  font.setPointSizeF(11);
  font.setBold(true);
  label->setFont(font);
  return label;
}

// Both objects need the filter: an item view gets its mouse events at the viewport, but its key
// events at the view itself. The list is the parent, so the filter is deleted with it and list_
// does not outlive its target.
ListCommandKeys::ListCommandKeys(ListView* list, Panel* panel) : QObject(list), list_(list), panel_(panel) {
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
}

// Returning true consumes the event, so the list's own reaction to the same double click or key
// does not run as well. Everything else returns false and reaches the list as usual, arrow keys
// included. The double click goes by the current index, not by the position of the pointer.
bool ListCommandKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == list_->viewport()) {
    panel_->RunToolbarCommand(list_->currentIndex().isValid() ? QStringLiteral("edit")
                                                              : QStringLiteral("new"));
    return true;
  }
  if (event->type() == QEvent::KeyPress && watched == list_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return is the key of the main block and Enter that of the number pad; Qt reports them as
    // different keys.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Insert) {
      panel_->RunToolbarCommand(key == Qt::Key_Insert ? QStringLiteral("new") : QStringLiteral("edit"));
      return true;
    }
  }
  return false;
}

namespace {

// A picture of the given size drawn by the function on a clear background.
template <typename Draw>
QPixmap Picture(int size, Draw draw) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined content, so it must be cleared before the first stroke.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return pixmap;
}

// Colours shared by the pictures below; other shades are written where they are used.
const QColor kInk(52, 80, 122);
const QColor kPaper(255, 255, 255);
const QColor kBlue(58, 110, 190);
const QColor kGreen(46, 150, 70);
const QColor kRedish(200, 60, 50);
const QColor kYellow(236, 190, 60);

// The outline goes clockwise from the top left and cuts 4 units off the top right corner. The pen
// and the paper brush stay set on the painter afterwards, so a caller sets its own before drawing
// in other colours.
void Sheet(QPainter& p, QRectF r) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kPaper);
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 4, r.top());
  path.lineTo(r.right(), r.top() + 4);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.drawPath(path);
}

void Lines(QPainter& p, QRectF r, int count) {
  p.setPen(QPen(QColor(150, 165, 190), 1));
  for (int i = 0; i < count; ++i) {
    const double y = r.top() + 5 + i * 3;
    if (y < r.bottom() - 2) p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
  }
}

// A small written sheet: the document rows and the cash reports.
void LinedSheet(QPainter& p) {
  Sheet(p, QRectF(3, 1.5, 10, 13));
  Lines(p, QRectF(3, 1.5, 10, 13), 3);
}

// The coordinates are meant for a 16-unit grid and scaled by s; at size 20, s is 1.25 and the
// closed body's width of 14 becomes 17.5. The outline keeps its width of 1.
void Folder(QPainter& p, int size, bool open) {
  const double s = size / 16.0;
  p.setPen(QPen(QColor(170, 125, 20), 1));
  p.setBrush(QColor(246, 208, 96));
  // The tab reaches down to 6 and the body starts at 5, so the body painted next covers the tab's
  // lower edge.
  p.drawRect(QRectF(1 * s, 3 * s, 6 * s, 3 * s));
  if (open) {
    p.drawRect(QRectF(1 * s, 5 * s, 13 * s, 9 * s));
    p.setBrush(QColor(252, 226, 140));
    // The lighter front leans to the right: it spans 3 to 15 at the top and 1 to 13 at the bottom,
    // over the lower part of the body.
    QPolygonF flap(
        {QPointF(3 * s, 8 * s), QPointF(15 * s, 8 * s), QPointF(13 * s, 14 * s), QPointF(1 * s, 14 * s)});
    p.drawPolygon(flap);
  } else {
    p.drawRect(QRectF(1 * s, 5 * s, 14 * s, 9 * s));
  }
}

}  // namespace

// The drawings use fixed coordinates for a 20-pixel square, so changing n alone would crop them or
// leave a margin, not scale them. Within each lambda the order of the calls is the order of the
// layers.
void FillToolbarImages(ImageList& images) {
  const int n = 20;
  images.Add("new", Picture(n, [](QPainter& p) {
               Sheet(p, QRectF(3, 1.5, 12, 16));
               Lines(p, QRectF(3, 1.5, 12, 16), 4);
               p.setPen(Qt::NoPen);
               p.setBrush(kGreen);
               p.drawEllipse(QRectF(10, 10, 9, 9));
               // The cross is centred on the green disc: 10 + 9 / 2 = 14.5 both ways.
               p.setPen(QPen(Qt::white, 1.6));
               p.drawLine(QPointF(14.5, 12), QPointF(14.5, 17));
               p.drawLine(QPointF(12, 14.5), QPointF(17, 14.5));
             }));
  images.Add(
      "edit", Picture(n, [](QPainter& p) {
        Sheet(p, QRectF(2.5, 1.5, 12, 16));
        Lines(p, QRectF(2.5, 1.5, 12, 16), 4);
        p.setPen(QPen(QColor(120, 80, 20), 1));
        p.setBrush(kYellow);
        QPolygonF pencil({QPointF(17, 5), QPointF(19, 7), QPointF(10, 16), QPointF(7, 17), QPointF(8, 14)});
        p.drawPolygon(pencil);
      }));
  images.Add("del", Picture(n, [](QPainter& p) {
               p.setPen(QPen(kRedish, 3.2, Qt::SolidLine, Qt::RoundCap));
               p.drawLine(QPointF(4, 4), QPointF(16, 16));
               p.drawLine(QPointF(16, 4), QPointF(4, 16));
             }));
  images.Add("move", Picture(n, [](QPainter& p) {
               // The folder must be given the picture's size of 20 to fill it; the arrow then lies
               // on its body, which runs from 6.25 to 17.5.
               Folder(p, 20, false);
               p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
               p.drawLine(QPointF(6, 11), QPointF(14, 11));
               p.drawLine(QPointF(11, 8), QPointF(14, 11));
               p.drawLine(QPointF(11, 14), QPointF(14, 11));
             }));
  images.Add("raporty", Picture(n, [](QPainter& p) {
               Sheet(p, QRectF(2.5, 1.5, 15, 17));
               p.setPen(Qt::NoPen);
               p.setBrush(kBlue);
               // The three bars stand on one base line: 11 + 5, 7 + 9 and 9 + 7 all give 16.
               p.drawRect(QRectF(5, 11, 2.5, 5));
               p.setBrush(kGreen);
               p.drawRect(QRectF(8.8, 7, 2.5, 9));
               p.setBrush(kYellow);
               p.drawRect(QRectF(12.6, 9, 2.5, 7));
             }));
  images.Add("search", Picture(n, [](QPainter& p) {
               p.setPen(QPen(kInk, 2));
               p.setBrush(QColor(220, 235, 252));
               p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
               p.setPen(QPen(kInk, 3.2, Qt::SolidLine, Qt::RoundCap));
               // The handle starts about 6.4 from the lens centre at 7.5, outside the radius of 5;
               // its round cap reaches back 1.6 and closes the gap to the rim.
               p.drawLine(QPointF(12, 12), QPointF(17.5, 17.5));
             }));
  images.Add("print", Picture(n, [](QPainter& p) {
               Sheet(p, QRectF(5, 1.5, 10, 8));
               p.setPen(QPen(kInk, 1.2));
               p.setBrush(QColor(200, 208, 222));
               // Painted from back to front: the body covers the lower end of the upper sheet, and
               // the printed page then covers the lower part of the body.
               p.drawRoundedRect(QRectF(1.5, 8, 17, 7), 1.5, 1.5);
               p.setBrush(kPaper);
               p.drawRect(QRectF(5, 13, 10, 5.5));
               p.setPen(Qt::NoPen);
               p.setBrush(kGreen);
               p.drawEllipse(QRectF(15, 9.5, 2, 2));
             }));
  images.Add("sort", Picture(n, [](QPainter& p) {
               p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
               // The four lines lie at 4, 8, 12 and 16 and end at 6, 8.5, 11 and 13.5, so the
               // longest stops short of the arrow's shaft at 15.
               for (int i = 0; i < 4; ++i) p.drawLine(QPointF(2, 4 + i * 4), QPointF(6 + i * 2.5, 4 + i * 4));
               p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
               p.drawLine(QPointF(15, 3), QPointF(15, 17));
               p.drawLine(QPointF(12, 14), QPointF(15, 17));
               p.drawLine(QPointF(18, 14), QPointF(15, 17));
             }));
  images.Add("szablony", Picture(n, [](QPainter& p) {
               Sheet(p, QRectF(6, 1.5, 11, 14));
               // The second sheet hides most of the first, so only this one gets text lines.
               Sheet(p, QRectF(3, 4.5, 11, 14));
               Lines(p, QRectF(3, 4.5, 11, 14), 4);
             }));
  images.Add("porzadkuj", Picture(n, [](QPainter& p) {
               p.setPen(QPen(QColor(120, 80, 20), 2, Qt::SolidLine, Qt::RoundCap));
               p.drawLine(QPointF(15, 2), QPointF(9, 11));
               p.setPen(QPen(QColor(150, 110, 40), 1));
               p.setBrush(kYellow);
               QPolygonF broom({QPointF(7, 10), QPointF(12, 13), QPointF(9, 18.5), QPointF(2, 15)});
               p.drawPolygon(broom);
             }));
  images.Add("import", Picture(n, [](QPainter& p) {
               Sheet(p, QRectF(6, 1.5, 12, 16));
               p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap));
               p.drawLine(QPointF(2, 10), QPointF(11, 10));
               p.drawLine(QPointF(8, 7), QPointF(11, 10));
               p.drawLine(QPointF(8, 13), QPointF(11, 10));
             }));
  images.Add("net", Picture(n, [](QPainter& p) {
               p.setPen(QPen(kBlue, 1.4));
               p.setBrush(QColor(210, 230, 250));
               p.drawEllipse(QRectF(2, 2, 16, 16));
               // Without a brush the inner ellipse is an outline only.
               p.setBrush(Qt::NoBrush);
               p.drawEllipse(QRectF(6.5, 2, 7, 16));
               p.drawLine(QPointF(2, 10), QPointF(18, 10));
               // At 4 units from the centre a circle of radius 8 is about 6.9 wide on each side,
               // so lines from 3.5 to 16.5 stay inside it.
               p.drawLine(QPointF(3.5, 6), QPointF(16.5, 6));
               p.drawLine(QPointF(3.5, 14), QPointF(16.5, 14));
             }));
}

// New pictures belong at the end, after "raport_sel" in place 12. One inserted earlier would move
// those behind it, among them "szablon", off the places by which they are named.
void FillTreeImages(ImageList& images) {
  // The places the lists and trees name: 1 "dir", 2 "dir_open", then the
  // row icons, and 10 the templates list's icon.
  images.Add("dir", Picture(16, [](QPainter& p) { Folder(p, 16, false); }));
  images.Add("dir_open", Picture(16, [](QPainter& p) { Folder(p, 16, true); }));
  images.Add("paper", Picture(16, [](QPainter& p) { LinedSheet(p); }));
  images.Add("red", Picture(16, [](QPainter& p) {
               LinedSheet(p);
               p.setPen(QPen(kRedish, 2, Qt::SolidLine, Qt::RoundCap));
               // The bar at 12 falls in the free space under the two text lines that LinedSheet
               // really draws, at 6.5 and 9.5.
               p.drawLine(QPointF(5, 12), QPointF(11, 12));
             }));
  images.Add("ok", Picture(16, [](QPainter& p) {
               p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
               // One polyline instead of two lines, so that the round join shapes the corner of
               // the tick.
               p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
             }));
  images.Add("desc", Picture(16, [](QPainter& p) {
               p.setPen(QPen(QColor(130, 90, 40), 1));
               p.setBrush(QColor(214, 170, 110));
               p.drawRect(QRectF(2.5, 5.5, 11, 8));
               p.setBrush(QColor(232, 196, 140));
               // The lid's lower edge lies on the top of the box at 5.5, so the two outlines
               // coincide.
               p.drawPolygon(
                   QPolygonF({QPointF(2.5, 5.5), QPointF(4.5, 2.5), QPointF(11.5, 2.5), QPointF(13.5, 5.5)}));
             }));
  images.Add("mobile", Picture(16, [](QPainter& p) {
               p.setPen(QPen(kInk, 1));
               p.setBrush(QColor(70, 80, 100));
               p.drawRoundedRect(QRectF(4.5, 1.5, 7, 13), 1.5, 1.5);
               p.setBrush(QColor(170, 210, 240));
               p.drawRect(QRectF(5.5, 3, 5, 8));
             }));
  images.Add("person", Picture(16, [](QPainter& p) {
               p.setPen(QPen(kInk, 1));
               p.setBrush(QColor(120, 160, 215));
               p.drawEllipse(QRectF(5, 1.5, 6, 6));
               p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
             }));
  images.Add("kasa", Picture(16, [](QPainter& p) {
               p.setPen(QPen(QColor(60, 70, 90), 1));
               p.setBrush(QColor(120, 140, 170));
               p.drawRoundedRect(QRectF(1.5, 6.5, 13, 8), 1.5, 1.5);
               p.setBrush(QColor(220, 230, 240));
               p.drawRect(QRectF(4.5, 2.5, 7, 4));
             }));
  images.Add("szablon", Picture(16, [](QPainter& p) {
               Sheet(p, QRectF(3, 1.5, 10, 13));
               p.setPen(QPen(kBlue, 1));
               // Sheet's paper brush is still set, so this field is filled white inside its blue
               // outline.
               p.drawRect(QRectF(5, 4, 6, 3));
               p.drawLine(QPointF(5, 9.5), QPointF(11, 9.5));
               p.drawLine(QPointF(5, 11.5), QPointF(9, 11.5));
             }));
  // The same drawing as "paper" under a key of its own, so that either can change without the
  // other.
  images.Add("raport", Picture(16, [](QPainter& p) { LinedSheet(p); }));
  images.Add("raport_sel", Picture(16, [](QPainter& p) {
               LinedSheet(p);
               p.setPen(Qt::NoPen);
               p.setBrush(kGreen);
               p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
             }));
}

void FillBiggerImages(const ImageList& small, ImageList& bigger) {
  // The same pictures with room above and below: the rows that show them
  // are taller.
  for (const QString& key : small.Keys()) {
    const QPixmap picture = small.Picture(key);
    // The 8 extra rows are split evenly by the offset of 4: a 16 x 16 picture becomes 16 x 24 and
    // sits in rows 4 to 19.
    QPixmap tall(picture.width(), picture.height() + 8);
    tall.fill(Qt::transparent);
    QPainter painter(&tall);
    painter.drawPixmap(0, 4, picture);
    // Ends the painting before the pixmap is handed on, so that no painter is still active on it.
    painter.end();
    bigger.Add(key, tall);
  }
}

// The colours, keys and marks are three parallel arrays read with one index; a change to the kinds
// must touch all three and the loop's bound together.
void FillSchedulerImages(ImageList& images) {
  // The ten kinds of a scheduler entry, in their order.
  const QColor colors[10] = {kBlue,
                             kGreen,
                             QColor(150, 150, 150),
                             kRedish,
                             kYellow,
                             kInk,
                             QColor(80, 140, 200),
                             QColor(120, 90, 160),
                             QColor(60, 60, 60),
                             QColor(40, 130, 140)};
  const char* keys[10] = {"Telefon", "Informacja", "Niewiadoma", "Konieczność", "Edycja",
                          "Książka", "List",       "Samolot",    "Zegarek",     "Glob"};
  const char* marks[10] = {"T", "i", "?", "!", "E", "K", "L", "S", "Z", "G"};
  for (int i = 0; i < 10; ++i) {
    // The keys and marks are UTF-8 bytes, and some keys hold Polish letters, hence the explicit
    // conversion.
    const QColor color = colors[i];
    const QString mark = QString::fromUtf8(marks[i]);
    images.Add(QString::fromUtf8(keys[i]), Picture(16, [color, mark](QPainter& p) {
                 // A factor of 130 divides the brightness by 1.3, which gives each disc a rim
                 // darker than its own fill.
                 p.setPen(QPen(color.darker(130), 1));
                 p.setBrush(color);
                 p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
                 QFont font = p.font();
                 // The size is in pixels, not points, so that the letter fits the 13-pixel disc at
                 // any screen resolution.
                 font.setPixelSize(10);
                 font.setBold(true);
                 p.setFont(font);
                 p.setPen(Qt::white);
                 p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, mark);
               }));
  }
}

// The n-th call of add makes picture n, at index n - 1. The unused entries hold their places:
// removing one would shift the number of every picture after it.
QList<QPixmap> SectionPictures() {
  QList<QPixmap> pictures;
  // The parameter is auto because each lambda has a type of its own, which Picture takes as a
  // template argument.
  auto add = [&](auto draw) { pictures.append(Picture(16, draw)); };
  // 1 invoices
  add([](QPainter& p) {
    Sheet(p, QRectF(2.5, 0.5, 11, 15));
    p.setPen(QPen(kBlue, 1.4));
    p.drawText(QRectF(2.5, 3, 11, 11), Qt::AlignCenter, QStringLiteral("%"));
  });
  // 2 (unused)
  add([](QPainter& p) { Sheet(p, QRectF(2.5, 0.5, 11, 15)); });
  // 3 scheduler
  add([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.setBrush(kRedish);
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
    p.setPen(QPen(QColor(150, 165, 190), 1));
    // Gives columns 4, 7, 10 and 13 and rows 8 and 11: eight dots for the days.
    for (int x = 4; x < 14; x += 3)
      for (int y = 8; y < 14; y += 3) p.drawPoint(x, y);
  });
  // 4 start
  add([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(250, 250, 250));
    QPolygonF house({QPointF(8, 1.5), QPointF(15, 8), QPointF(13, 8), QPointF(13, 14.5), QPointF(3, 14.5),
                     QPointF(3, 8), QPointF(1, 8)});
    p.drawPolygon(house);
    p.setBrush(kBlue);
    p.drawRect(QRectF(6.5, 9.5, 3, 5));
  });
  // 5 (unused)
  add([](QPainter& p) { Folder(p, 16, false); });
  // 6 goods and cash
  add([](QPainter& p) {
    p.setPen(QPen(QColor(130, 90, 40), 1));
    p.setBrush(QColor(214, 170, 110));
    p.drawRect(QRectF(1.5, 5.5, 13, 9));
    p.setBrush(QColor(232, 196, 140));
    QPolygonF lid({QPointF(1.5, 5.5), QPointF(4, 1.5), QPointF(12, 1.5), QPointF(14.5, 5.5)});
    p.drawPolygon(lid);
    // Drawn last, so that the seam runs over both the lid and the box.
    p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
  });
  // 7, 8 (unused)
  add([](QPainter& p) { Folder(p, 16, true); });
  add([](QPainter& p) { Folder(p, 16, true); });
  // 9 contractors
  add([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(120, 160, 215));
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    p.drawRoundedRect(QRectF(2.5, 8.5, 11, 7), 3, 3);
  });
  // 10 debtors
  add([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(215, 120, 110));
    // The same figure as the contractors' picture; only the fill tells the two apart.
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    p.drawRoundedRect(QRectF(2.5, 8.5, 11, 7), 3, 3);
  });
  // 11 orders
  add([](QPainter& p) {
    Sheet(p, QRectF(2.5, 0.5, 11, 15));
    p.setPen(QPen(kGreen, 1.8, Qt::SolidLine, Qt::RoundCap));
    // The two strokes share the point (7.5, 11), where their round caps close the corner.
    p.drawLine(QPointF(5, 8), QPointF(7.5, 11));
    p.drawLine(QPointF(7.5, 11), QPointF(11.5, 4.5));
  });
  // 12 post
  add([](QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    // Both folds end at (8, 9), halfway between the sides at 1.5 and 14.5.
    p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
    p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
  });
  return pictures;
}
