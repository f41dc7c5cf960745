/*
 * Builds the section's elements from template entries and lets the mouse or SetProperty move them.
 * Each element's floats are the truth; changes go there first and Show then copies them, rounded,
 * to the child widget. The source text, surface width and margins must be set before elements are
 * added, because positions are computed on adding, and Refresh must follow to fit the height and
 * reveal the labels. Presses and drags on the children arrive through eventFilter, which either
 * moves the section's end or hands over to ElementPress and ElementMove. Selections are announced
 * as "kind,index,key".
 */
#include "reports/templateeditor/printdocelement.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <cmath>

#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/template.h"
#include "shared/typednumber.h"

namespace {

const QString kLbl = QStringLiteral("lbl");
const QString kLin = QStringLiteral("lin");
const QString kImg = QStringLiteral("img");
const QString kTooLarge = QStringLiteral("Wprowadzona wartość jest za duża!");

// Halves go to the even pixel, so 2.5 becomes 2 and 3.5 becomes 4. Use it for widget geometry
// only; storing its result would lose the template's fractions.
int Px(float value) { return int(vb::RoundHalfEven(double(value))); }

void Paint(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  // A plain child widget does not fill its background by itself, so without this the palette
  // colour would not show.
  widget->setAutoFillBackground(true);
}

// The dotted frame around the selected text element.
class SelectionFrame : public QWidget {
 public:
  explicit SelectionFrame(QWidget* parent) : QWidget(parent) {
    // The frame lies on top of the selected label; letting the mouse through keeps the label
    // draggable.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::DotLine));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // without the adjustment both would be clipped.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// A value the editor sets: the text typed into its box, or a number it (or
// a caller) holds already, which is taken as it is.
float ToFloat(const QVariant& value, bool* ok) {
  // Only text goes through the typed-number parser. When it does not parse, ok is false and the
  // returned 0 must not be used.
  if (value.typeId() == QMetaType::QString) {
    const std::optional<double> number = typed::Parse(value.toString());
    *ok = number.has_value();
    return float(number.value_or(0));
  }
  return value.toFloat(ok);
}

}  // namespace

PrintDocElement::PrintDocElement(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PrintDocElement"));
  Paint(this, Qt::white);
  setFocusPolicy(Qt::ClickFocus);
  for (int i = 0; i < 3; ++i) {
    Line1[i] = new QFrame(this);
    Paint(Line1[i], QColor(224, 224, 224));
    // The margin guides let presses through, so that a click on one counts as a click on the
    // surface.
    Line1[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  Line1[2]->hide();
  Shape1 = new SelectionFrame(this);
  Shape1->hide();
  Label1 = new QLabel(QStringLiteral("Koniec sekcji"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont handleFont(QStringLiteral("Arial"));
  handleFont.setPointSizeF(8.25);
  Label1->setFont(handleFont);
  Label1->setCursor(Qt::SizeVerCursor);
  Paint(Label1, palette().color(QPalette::Button));
  // Presses on the handle are handled in this object's eventFilter, as are those on the elements
  // added later.
  Label1->installEventFilter(this);
}

float PrintDocElement::HandleHeight() const {
  // Rounded up to whole pixels. SectionEnd and RealHeight subtract this value, so whatever sets
  // the surface height for a given section end must add the same amount.
  return float(std::ceil(QFontMetricsF(Label1->font()).height()));
}

void PrintDocElement::SetSurfaceWidth(float width) {
  width_ = width;
  setFixedWidth(Px(width));
}

void PrintDocElement::SetSurfaceHeight(float height) {
  height_ = height;
  setFixedHeight(Px(height));
}

QList<PrintDocElement::Element>* PrintDocElement::ListOf(const QString& kind) {
  if (kind == kLbl) return &lbl_;
  if (kind == kLin) return &lin_;
  if (kind == kImg) return &img_;
  return nullptr;
}

const QList<PrintDocElement::Element>* PrintDocElement::ListOf(const QString& kind) const {
  // Casting const away is harmless here, since the other overload only picks a list and changes
  // nothing.
  return const_cast<PrintDocElement*>(this)->ListOf(kind);
}

// The pointer leads into the list itself, so it must not be kept across an append or Clear.
PrintDocElement::Element* PrintDocElement::Find(const QString& kind, int index) {
  QList<Element>* list = ListOf(kind);
  if (!list || index < 0 || index >= list->size()) return nullptr;
  return &(*list)[index];
}

QWidget* PrintDocElement::ElementWidget(const QString& kind, int index) const {
  const QList<Element>* list = ListOf(kind);
  if (!list || index < 0 || index >= list->size()) return nullptr;
  return list->at(index).widget;
}

void PrintDocElement::Clear() {
  EntryList.clear();
  Shape1->hide();
  for (QList<Element>* list : {&lbl_, &lin_, &img_}) {
    // Elements hold plain pointers and do not delete their widgets, so this must happen before the
    // list is emptied. Margins, source text and surface size survive a Clear.
    for (Element& e : *list) delete e.widget;
    list->clear();
  }
}

// Turns a template Left into a surface position. On a surface 600 wide with a right margin of 40,
// an element 100 wide lands at 460 for -2 and at 250 for -1; every other negative value centres
// too.
float PrintDocElement::PlaceLeft(float templateLeft, float width) const {
  if (templateLeft >= 0) return marginLeft_ + templateLeft;
  if (templateLeft == -2) return width_ - marginRight_ - width;
  return width_ / 2 - width / 2;
}

void PrintDocElement::Show(Element& e) const {
  // The height is kept at one pixel or more so that a very thin element stays visible and can be
  // grabbed.
  e.widget->setGeometry(Px(e.left), Px(e.top), std::max(0, Px(e.width)), std::max(1, Px(e.height)));
}

// The height comes from the line breaks alone, not from wrapping: "a\r\nb" counts as two lines and
// an empty caption as one. CR LF is folded first; the element's own caption stays unchanged.
void PrintDocElement::MeasureText(Element& e) const {
  QString caption = e.caption;
  caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const int lines = int(caption.count(QLatin1Char('\n'))) + 1;
  e.height = float(std::ceil(QFontMetricsF(e.font).height() * lines));
}

void PrintDocElement::AddTextVar(const QString& key, const QString& caption) {
  TemplateStyle style;
  // A missing entry leaves the style at its defaults, so the label is still created, at the
  // margins' corner with zero width.
  GetTemplateStyle(key, source_, style);
  Element e;
  e.key = key;
  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("lbl%1").arg(lbl_.size()));
  Paint(label, Qt::white);
  // Labels stay hidden until Refresh, while lines and images are shown as soon as they are added.
  label->hide();
  e.widget = label;
  e.top = style.Top + marginTop_;
  e.alignment = style.Alignment;
  e.font = QFont(style.FontName);
  // QFont accepts only point sizes above zero, so a style without a size keeps the font's default.
  if (style.Size > 0) e.font.setPointSizeF(style.Size);
  e.font.setBold(style.Bold);
  e.font.setItalic(style.Italic);
  e.font.setUnderline(style.Underline);
  e.charset = style.Charset;
  e.caption = caption;
  e.width = style.Width;
  e.left = PlaceLeft(style.Left, style.Width);
  MeasureText(e);
  label->setFont(e.font);
  label->setText(caption);
  label->setAlignment(Qt::AlignTop | (e.alignment == 1   ? Qt::AlignRight
                                      : e.alignment == 2 ? Qt::AlignHCenter
                                                         : Qt::AlignLeft));
  label->installEventFilter(this);
  Show(e);
  // The size before the append is the new element's index, so the entry must be written first. The
  // first label with key "x" is listed as "lbl,0,x", the same form EntryOf gives.
  EntryList.append(kLbl + QLatin1Char(',') + QString::number(lbl_.size()) + QLatin1Char(',') + key);
  lbl_.append(e);
}

void PrintDocElement::AddLineVar(const QString& key) {
  TemplateLine line;
  GetTemplateLine(key, source_, line);
  Element e;
  e.key = key;
  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("lin%1").arg(lin_.size()));
  Paint(bar, Qt::black);
  e.widget = bar;
  e.top = line.Top + marginTop_;
  // A line entry has no height, so each line is one pixel thick.
  e.height = 1;
  e.width = line.Width;
  e.left = PlaceLeft(line.Left, line.Width);
  bar->installEventFilter(this);
  Show(e);
  bar->show();
  EntryList.append(kLin + QLatin1Char(',') + QString::number(lin_.size()) + QLatin1Char(',') + key);
  lin_.append(e);
}

void PrintDocElement::AddImageVar(const QString& key) {
  TemplateRect rect;
  GetTemplateRect(key, source_, rect);
  Element e;
  e.key = key;
  auto* box = new QFrame(this);
  box->setObjectName(QStringLiteral("img%1").arg(img_.size()));
  Paint(box, QColor(192, 192, 255));
  e.widget = box;
  e.top = rect.Top + marginTop_;
  e.width = rect.Width;
  e.height = rect.Height;
  e.left = PlaceLeft(rect.Left, rect.Width);
  box->installEventFilter(this);
  Show(e);
  box->show();
  EntryList.append(kImg + QLatin1Char(',') + QString::number(img_.size()) + QLatin1Char(',') + key);
  img_.append(e);
}

// Grows the section to hold its lowest element, then adds the handle below. With height 200, an
// element ending at 230 and a handle of 14, the surface becomes 244 and the handle sits at 230.
// The height comes in without the handle and leaves with it, so set it anew before calling this
// again.
void PrintDocElement::Refresh() {
  float bottom = 0;
  for (const Element& e : lbl_)
    if (e.top + e.height > bottom) bottom = e.top + e.height;
  for (const Element& e : lin_)
    if (e.top + e.height > bottom) bottom = e.top + e.height + 2;
  for (const Element& e : img_)
    if (e.top + e.height > bottom) bottom = e.top + e.height + 2;
  for (const Element& e : lbl_) e.widget->show();
  if (bottom > height_) height_ = bottom;
  const float handle = HandleHeight();
  SetSurfaceHeight(height_ + handle);
  handleTop_ = height_ - handle;
  Label1->setGeometry(0, Px(handleTop_), Px(width_), Px(handle));
  Label1->raise();
  PlaceGuides();
  // Lines are raised last, because a label's white background would otherwise cover them.
  for (const Element& e : lin_) e.widget->raise();
}

void PrintDocElement::PlaceGuides() {
  const int end = Px(SectionEnd());
  // The side guides stand one pixel outside the margins, so an element placed exactly on a margin
  // does not hide them.
  Line1[0]->setGeometry(Px(marginLeft_ - 1), 0, 1, end);
  Line1[1]->setGeometry(Px(width_ - marginRight_ + 1), 0, 1, end);
  if (marginTop_ != 0) {
    Line1[2]->setGeometry(0, Px(marginTop_), Px(width_), 1);
    Line1[2]->show();
  } else {
    Line1[2]->hide();
  }
}

QVariant PrintDocElement::GetProperty(const QString& kind, int index, const QString& name) const {
  const QList<Element>* list = ListOf(kind);
  if (!list || index < 0 || index >= list->size()) return {};
  const Element& e = list->at(index);
  if (name == QLatin1String("Width")) return e.width;
  if (name == QLatin1String("Top")) return e.top - marginTop_;
  if (name == QLatin1String("Left")) {
    // Recognises the two special Lefts by exact float comparison, which works because PlaceLeft
    // and SetProperty use the same formulas. Keep them identical, and do not change the surface
    // width or margins between adding and reading. An element dragged exactly to the centre also
    // reads as -1.
    if (e.left == width_ / 2 - e.width / 2) return -1;
    if (e.left == width_ - marginRight_ - e.width) return -2;
    return e.left - marginLeft_;
  }
  if (kind == kImg && name == QLatin1String("Height")) return e.height;
  if (kind != kLbl) return {};
  if (name == QLatin1String("Alignment")) return e.alignment;
  if (name == QLatin1String("FontName")) return e.font.family();
  if (name == QLatin1String("FontBold")) return e.font.bold();
  if (name == QLatin1String("FontItalic")) return e.font.italic();
  if (name == QLatin1String("FontUnderline")) return e.font.underline();
  if (name == QLatin1String("FontSize")) return float(e.font.pointSizeF());
  if (name == QLatin1String("FontCharset")) return e.charset;
  if (name == QLatin1String("Font")) return e.font;
  return {};
}

// Changes one property, keeping the element within its limits, and redraws it. A value that is no
// number, an unknown name or a refused size returns early and leaves the element as it was. Font
// parts can be read singly but are set only together, through "Font".
void PrintDocElement::SetProperty(const QString& kind, int index, const QString& name,
                                  const QVariant& value) {
  Element* e = Find(kind, index);
  if (!e) return;
  const bool text = kind == kLbl;
  if (text && name == QLatin1String("Font")) {
    e->font = value.value<QFont>();
    // The new font may have another line height, so the element is measured again before Show uses
    // it.
    MeasureText(*e);
    auto* label = static_cast<QLabel*>(e->widget);
    label->setFont(e->font);
  } else if (text && name == QLatin1String("Alignment")) {
    bool ok = false;
    const float a = ToFloat(value, &ok);
    if (!ok) return;
    e->alignment = int(vb::RoundHalfEven(a));
    static_cast<QLabel*>(e->widget)->setAlignment(Qt::AlignTop | (e->alignment == 1   ? Qt::AlignRight
                                                                  : e->alignment == 2 ? Qt::AlignHCenter
                                                                                      : Qt::AlignLeft));
  } else {
    bool ok = false;
    const float v = ToFloat(value, &ok);
    if (!ok) return;
    if (name == QLatin1String("Width")) {
      if (v > width_ - marginLeft_ - marginRight_) {
        vb::MsgBox(kTooLarge, vb::vbCritical);
        return;
      }
      // A wider element is pushed left rather than refused. With surface 600 and right margin 40,
      // an element at 300 widened to 300 would end at 600, so it moves to 260.
      if (e->left + v > width_ - marginRight_) e->left = width_ - marginRight_ - v;
      e->width = v;
    } else if (name == QLatin1String("Top")) {
      if (marginTop_ + v > SectionEnd())
        e->top = SectionEnd() - e->height;
      else
        e->top = marginTop_ + v;
    } else if (name == QLatin1String("Left")) {
      // The special values are tested before the ordinary positions. Any other Left that would
      // cross the right margin is pulled back until the right edge touches it.
      if (v == -1)
        e->left = width_ / 2 - e->width / 2;
      else if (v == -2)
        e->left = width_ - marginRight_ - e->width;
      else if (marginLeft_ + v + e->width > width_ - marginRight_)
        e->left = width_ - marginRight_ - e->width;
      else
        e->left = marginLeft_ + v;
    } else if (kind == kImg && name == QLatin1String("Height")) {
      if (v > height_ - marginTop_) {
        vb::MsgBox(kTooLarge, vb::vbCritical);
        return;
      }
      e->height = v;
    } else {
      return;
    }
  }
  Show(*e);
  // This moves the frame without showing it, so an element that is not selected does not gain a
  // visible mark.
  if (text) PlaceShape(*e);
}

void PrintDocElement::PlaceShape(const Element& e) {
  Shape1->setGeometry(Px(e.left), Px(e.top), std::max(1, Px(e.width)), std::max(1, Px(e.height)));
  Shape1->raise();
}

// Changes the first label with the key; an unknown key changes nothing.
void PrintDocElement::SetLabelText(const QString& key, const QString& caption) {
  for (Element& e : lbl_) {
    if (e.key != key) continue;
    e.caption = caption;
    static_cast<QLabel*>(e.widget)->setText(caption);
    return;
  }
}

void PrintDocElement::DeSelect() {
  Shape1->hide();
  // A selected line is marked by its own red colour rather than by the frame, so black has to be
  // restored here.
  for (Element& e : lin_) Paint(e.widget, Qt::black);
}

QString PrintDocElement::AllList() const { return EntryList.join(QStringLiteral("\r\n")); }

// The index is not checked; callers pass one they have just found in the list.
QString PrintDocElement::EntryOf(const QString& kind, int index) const {
  const QList<Element>* list = ListOf(kind);
  return kind + QLatin1Char(',') + QString::number(index) + QLatin1Char(',') + list->at(index).key;
}

// Reached for presses on the bare surface, since eventFilter consumes those on elements and the
// handle. The empty entry tells listeners that nothing is selected.
void PrintDocElement::mousePressEvent(QMouseEvent* event) {
  emit Pressed();
  DeSelect();
  emit ElementAction(QString());
  QWidget::mousePressEvent(event);
}

bool PrintDocElement::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Other events pass on unchanged; this test is also what makes the cast to a mouse event below
  // valid.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint pos = mouse->position().toPoint();
  if (watched == Label1) {
    if (type == QEvent::MouseButtonPress) {
      emit Pressed();
      // The upper limit of the drag is worked out once at the press, because elements cannot move
      // while the handle is held.
      HandleMinTop = 0;
      for (const Element& e : lbl_)
        if (e.top + e.height > HandleMinTop) HandleMinTop = e.top + e.height;
      for (const Element& e : lin_)
        if (e.top + e.height > HandleMinTop) HandleMinTop = e.top + e.height + 2;
      DragAnchorY = float(pos.y());
      HandleDragging = true;
    } else if (type == QEvent::MouseMove && HandleDragging) {
      // The mouse position is relative to the handle, which moves along, so only the distance from
      // the anchor is added. With the handle at 200 and the anchor at 5, a position of 12 gives
      // 207, and the next event reads 5 again.
      const float candidate = handleTop_ + (float(pos.y()) - DragAnchorY);
      handleTop_ = candidate >= HandleMinTop ? candidate : HandleMinTop;
      const float handle = HandleHeight();
      // The height must be stored before the signal and the guides, as RealHeight and SectionEnd
      // are derived from it.
      SetSurfaceHeight(handleTop_ + handle);
      Label1->move(0, Px(handleTop_));
      emit HeightChanged();
      Line1[0]->resize(1, Px(SectionEnd()));
      Line1[1]->resize(1, Px(SectionEnd()));
    } else if (type == QEvent::MouseButtonRelease) {
      HandleDragging = false;
    }
    return true;
  }
  for (const QString& kind : {kLbl, kLin, kImg}) {
    const QList<Element>& list = *ListOf(kind);
    for (int i = 0; i < list.size(); ++i) {
      if (list.at(i).widget != watched) continue;
      if (type == QEvent::MouseButtonPress)
        ElementPress(kind, i, pos);
      else if (type == QEvent::MouseMove && ElementDragging)
        ElementMove(kind, i, pos, mouse->modifiers());
      else if (type == QEvent::MouseButtonRelease)
        ElementDragging = false;
      // Consuming the event keeps it from reaching the surface's own press handler, which would
      // clear the selection just made.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PrintDocElement::ElementPress(const QString& kind, int index, QPoint pos) {
  // Emitted before the new mark is set, so a directly connected listener that clears marks cannot
  // wipe it out.
  emit Pressed();
  DeSelect();
  DragAnchorX = float(pos.x());
  DragAnchorY = float(pos.y());
  ElementDragging = true;
  Element& e = *Find(kind, index);
  if (kind == kLbl) {
    PlaceShape(e);
    Shape1->show();
  } else if (kind == kLin) {
    Paint(e.widget, Qt::red);
  }
  emit ElementAction(EntryOf(kind, index));
}

void PrintDocElement::ElementMove(const QString& kind, int index, QPoint pos,
                                  Qt::KeyboardModifiers modifiers) {
  Element& e = *Find(kind, index);
  const bool exact = kind == kLin || modifiers == Qt::ShiftModifier;
  // Steps round down on the surface's own grid, not from the margin: 137 becomes 130. A drag
  // smaller than a step is not lost, because the widget stays put and the distance from the anchor
  // keeps growing until the next step is reached.
  auto step = [exact](float candidate) { return exact ? candidate : 10 * std::floor(candidate / 10); };
  const float x = e.left + (float(pos.x()) - DragAnchorX);
  float left;
  // The limits are checked on the raw position and their results are not stepped, so an element
  // can rest exactly on a margin.
  if (x < marginLeft_)
    left = marginLeft_;
  else if (x + e.width > width_ - marginRight_)
    left = width_ - marginRight_ - e.width;
  else
    left = step(x);
  const float y = e.top + (float(pos.y()) - DragAnchorY);
  float top;
  if (y < marginTop_)
    top = marginTop_;
  else if (y + e.height > SectionEnd())
    top = SectionEnd() - e.height;
  else
    top = step(y);
  if (left != e.left || top != e.top) {
    e.left = left;
    e.top = top;
    Show(e);
  }
  if (kind == kLbl) PlaceShape(e);
  // Sent for each move event, even when stepping left the element where it was.
  emit ElementAction(EntryOf(kind, index));
}
