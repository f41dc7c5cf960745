/*
 * Draws a news channel's items on the surface inherited from DrawnControl and turns mouse input
 * into hover, selection and an opened item. Layout places the child widgets, sizes the scroll bar
 * and repaints header and rows; later changes of hover or selection repaint single rows.
 * LoadChannels fills the menu and the parallel address list, ChooseChannel sets the current
 * position, and FetchFeed starts a load whose Finished signal leads to ShowFeed or a message. Item
 * indexes are 1-based while items_ is 0-based, so lookups subtract 1. An index of -1 means no
 * hover or no selection. The fetch state spans fetching_, feedFetch_ and fetchWindow_, and
 * EndFetch must run after a fetch however it finishes.
 */
#include "internet/internetlinks.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QUrl>
#include <cmath>
#include <stdexcept>

#include "controls/bluecommand.h"
#include "internet/feed.h"
#include "internet/kanalyrss.h"
#include "internet/links_data.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/files.h"
#include "shared/guard.h"
#include "shared/modal.h"
#include "shared/state.h"

namespace {

using namespace TextEdit;

constexpr int kScrollWidth = 17;  // 255 twips
constexpr int kLabelHeight = 17;  // 255 twips
const OleColor kBlue = RGBValue(0, 0, 255);
const OleColor kGrey = RGBValue(128, 128, 128);

StdFont PanelFont(double size) { return StdFont::Make(QStringLiteral("Tahoma"), size, false, 238); }

// Positions are kept in twips, 15 to a pixel, and converted here: Px(360) is 24 and Px(615) is 41.
int Px(double twips) { return vb::CInt(twips / 15.0); }

// The downward triangle of the channel menu.
QPixmap DropArrow() {
  QPixmap picture(17, 17);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  QPainterPath path;
  path.moveTo(4, 6);
  path.lineTo(13, 6);
  path.lineTo(8.5, 11);
  path.closeSubpath();
  painter.fillPath(path, QColor(0, 0, 0));
  return picture;
}

void SetLinkColor(QLabel* label, OleColor color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ResolveColor(color));
  label->setPalette(palette);
}

// Each row has two stacked vertical gradients: the top pair colours a 5 pixel strip and the low
// pair the rest of the row.
struct ItemColors {
  RgbTriple topFrom, topTo, lowFrom, lowTo;
  OleColor caption, description;
};

// The rows of the table follow the state numbers of DrawNewsItem: normal, hover, selected. The
// state is used as an index without a range check, so callers must pass 0, 1 or 2.
const ItemColors& ColorsOf(int state) {
  static const ItemColors colors[3] = {
      {MakeRGB(255, 255, 255), MakeRGB(225, 236, 240), MakeRGB(202, 217, 227), MakeRGB(255, 255, 255),
       RGBValue(53, 111, 149), RGBValue(145, 180, 200)},
      {MakeRGB(114, 157, 188), MakeRGB(101, 145, 176), MakeRGB(77, 128, 165), MakeRGB(207, 221, 231),
       RGBValue(255, 255, 255), RGBValue(77, 128, 165)},
      {MakeRGB(255, 225, 175), MakeRGB(255, 194, 108), MakeRGB(255, 177, 66), MakeRGB(255, 226, 121),
       RGBValue(255, 255, 255), RGBValue(238, 90, 32)},
  };
  return colors[state];
}

}  // namespace

bool IsReadMoreLink(const QString& url) {
  const QUrl parsed(url.trimmed(), QUrl::StrictMode);
  const QString scheme = parsed.scheme().toLower();
  return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !parsed.host().isEmpty();
}

// ---------------------------------------------------------------- panel

InternetLinks::InternetLinks(QWidget* parent) : DrawnControl(parent) {
  setObjectName(QStringLiteral("InternetLinks"));
  setMouseTracking(true);
  SetSurfaceBackColor(vbWindowBackground);

  // H: one line of the panel font, the channel row and the margins.
  {
    // The text height must be known before the panel has been shown, so it is measured on a one
    // pixel image that serves only as a paint device. With a text line of 14 pixels H_ becomes 14
    // + 17 + 10 + 3 + 3 = 47.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    DeviceContext dc(&painter);
    DCStyles styles;
    styles.SethDC(&dc);
    styles.ChangeFont(PanelFont(8), 100);
    H_ = MeasureTextHeight(&dc, QStringLiteral(" "), false, 0) + kLabelHeight + 10 + 3 + 3;
    styles.KillFont();
  }

  Vscroll = new QScrollBar(Qt::Vertical, this);
  Vscroll->setObjectName(QStringLiteral("Vscroll"));
  Vscroll->setMinimum(0);
  Vscroll->setMaximum(0);
  Vscroll->hide();
  // The value change only, not every step of a drag.
  Vscroll->setTracking(false);
  connect(Vscroll, &QScrollBar::valueChanged, this, Guarded([this] { DrawVisibleItems(); }));

  // The frame is created before DropD and Label because later siblings stack above earlier ones;
  // created after them it would cover both.
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setGeometry(Px(120), Px(360), 100, kLabelHeight);
  Shape1->setAutoFillBackground(true);
  Shape1->setStyleSheet(
      QStringLiteral("QFrame { border: 1px solid palette(dark); background: palette(base); }"));
  // The frame is decoration: mouse events on its bare parts go to the panel below, not to the
  // frame.
  Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

  DropD = new QLabel(this);
  DropD->setObjectName(QStringLiteral("DropD"));
  DropD->setPixmap(DropArrow());
  DropD->setGeometry(Px(150), Px(330) + 1, kLabelHeight, kLabelHeight);
  DropD->setCursor(Qt::PointingHandCursor);

  Label = new QLabel(this);
  Label->setObjectName(QStringLiteral("Label"));
  Label->setGeometry(Px(240), Px(375) - 1, 60, kLabelHeight);
  Label->setFont(MakeQFont(PanelFont(8.25), 96));
  Label->setCursor(Qt::PointingHandCursor);

  Button = new QLabel(QStringLiteral("pobierz"), this);
  Button->setObjectName(QStringLiteral("Button"));
  StdFont bold = PanelFont(8.25);
  bold.Bold = true;
  bold.Weight = 700;
  Button->setFont(MakeQFont(bold, 96));
  Button->setGeometry(Px(1800), Px(360), Px(615), kLabelHeight);
  Button->setAlignment(Qt::AlignCenter);
  Button->setCursor(Qt::PointingHandCursor);
  SetLinkColor(Button, kBlue);

  // QLabel has no clicked signal, so these three labels get their click behaviour from
  // eventFilter.
  for (QWidget* child :
       {static_cast<QWidget*>(DropD), static_cast<QWidget*>(Label), static_cast<QWidget*>(Button)})
    child->installEventFilter(this);

  mnuList = new QMenu(this);
  mnuList->setObjectName(QStringLiteral("mnuList"));
  // Actions are made once and stay hidden until LoadChannels needs them. The mnuItem array has ten
  // slots, so kMaxMenuChannels must not exceed that. Each handler captures its own k by value,
  // which ties the menu entry to its channel position.
  for (int k = 0; k < news::kMaxMenuChannels; ++k) {
    mnuItem[k] = mnuList->addAction(QString());
    mnuItem[k]->setObjectName(QStringLiteral("mnuItem%1").arg(k));
    mnuItem[k]->setCheckable(true);
    mnuItem[k]->setVisible(false);
    connect(mnuItem[k], &QAction::triggered, this, Guarded([this, k] { ChooseChannel(k); }));
  }
  mnuList->addSeparator()->setObjectName(QStringLiteral("sep00"));
  mnuOpcje = mnuList->addAction(QStringLiteral("Organizuj"));
  mnuOpcje->setObjectName(QStringLiteral("mnuOpcje"));
  connect(mnuOpcje, &QAction::triggered, this, Guarded([this] { Organizuj(); }));
}

// A partly visible last row counts as a row. With a client height of 300 and H_ of 47, 253 / 34 is
// 7.44, which gives 8.
int InternetLinks::VisibleRows() const {
  return static_cast<int>(std::ceil((InnerHeight() - H_) / kItemHeight));
}

// The scroll value is the number of items above the list's top edge. With value 2, item 3 lies
// exactly at H_, and item 2 gets a position 34 pixels higher, inside or above the header.
float InternetLinks::ItemTop(int index) const {
  return static_cast<float>((index - Vscroll->value() - 1) * kItemHeight) + H_;
}

// The floor matters for points in the header: 10 pixels above the list gives -0.29, which floors
// to -1 and means no item. A plain cast would truncate it to 0 and hit the first visible row.
// Points below the last item also give 0.
int InternetLinks::ItemAt(const QPoint& client) const {
  const int row = static_cast<int>(std::floor((client.y() - H_) / kItemHeight));
  if (row < 0) return 0;
  const int position = Vscroll->value() + row;
  return position < Count() ? position + 1 : 0;
}

QPoint InternetLinks::ClientPoint(const QPoint& widgetPoint) const {
  return widgetPoint - contentsRect().topLeft();
}

void InternetLinks::FirstShow() { Layout(); }

void InternetLinks::Resized() { Layout(); }

void InternetLinks::Refresh() { Layout(); }

// Does nothing until the panel is shown and taller than its header, so data may be changed
// earlier; FirstShow and Resized bring the layout up to date. The order matters: the bar's
// visibility decides itemWidth_, and the rows are drawn with that width.
void InternetLinks::Layout() {
  if (!IsShown()) return;
  if (height() <= H_ + 2) return;
  const int width = InnerWidth();
  // Worked in twips from the right edge. For a width of 300 pixels it is 4500 - 615 - 230 = 3655,
  // so the button starts at pixel 244 and the label and frame are fitted to its left edge.
  const double buttonLeft = width * 15.0 - 615 - 230;
  Button->move(Px(buttonLeft), Button->y());
  Label->resize(std::max(0, Px(buttonLeft - 60 - 240)), Label->height());
  Shape1->resize(std::max(0, Px(buttonLeft + 615 - 120 + 120)), Shape1->height());
  Vscroll->setGeometry(width - 2 - kScrollWidth, vb::CInt(H_), kScrollWidth,
                       std::max(0, InnerHeight() - 2 - vb::CInt(H_)));

  ClearSurface(vbWindowBackground);
  DrawNewsHeader();

  // The extra 1 makes up for the partly visible row counted by VisibleRows. With 20 items and 8
  // rows, the last of them cut off, the maximum is 13; there the first row is item 14 and item 20
  // lands on the seventh row, fully visible.
  const int maximum = Count() - VisibleRows() + 1;
  {
    // Lowering the maximum can clamp the value and emit valueChanged, which would draw the rows
    // before itemWidth_ is updated. The rows are drawn once at the end instead.
    const QSignalBlocker quiet(Vscroll);
    Vscroll->setMaximum(std::max(0, maximum));
  }
  Vscroll->setVisible(maximum > 0);
  itemWidth_ = static_cast<float>(width - (Vscroll->isVisible() ? kScrollWidth : 0));
  DrawVisibleItems();
}

void InternetLinks::DrawNewsHeader() {
  Pass pass(this);
  HDC dc = pass.dc();
  DCStyles styles;
  styles.SethDC(dc);
  const float w = static_cast<float>(InnerWidth());
  DrawGradient(dc, MakeRGB(255, 255, 255), MakeRGB(219, 219, 219), 0, 0, w, 15, 1);
  DrawGradient(dc, MakeRGB(213, 213, 213), MakeRGB(222, 222, 222), 0, 15, w, H_ - 15, 1);
  styles.ChangePen(1, RGBValue(255, 255, 255));
  DrawLine(dc, 0, 0, 0, H_ - 1);
  styles.ChangePen(1, vbButtonShadow);
  DrawLine(dc, 0, H_ - 1, w - 1, H_ - 1);
  DrawLine(dc, w - 1, 0, w - 1, H_);
  styles.ChangeFont(PanelFont(8), 100);
  DrawTextBox(dc, QStringLiteral("Informacje"), false, 6, 3, w - 14, AlignLeft);
  styles.KillFont();
  styles.KillPen();
}

// Paints one row at y without checking index, which must lie in 1..Count. Later steps paint over
// earlier ones, so the gradients come first and the dividing line, on the row's last pixel line,
// comes last.
void InternetLinks::DrawNewsItem(int index, float y, float w, int state) {
  const InternetList_Item& item = *items_[index - 1];
  const ItemColors& c = ColorsOf(state);
  Pass pass(this);
  HDC dc = pass.dc();
  DCStyles styles;
  styles.SethDC(dc);
  DrawGradient(dc, c.topFrom, c.topTo, 1, y + 1, itemWidth_, 5, 1);
  DrawGradient(dc, c.lowFrom, c.lowTo, 1, y + 6, w, kItemHeight - 6, 1);
  styles.ChangeFont(PanelFont(8), 100);
  const QString caption = EllipsisText(dc, item.Caption, w - 7);
  // A hovered caption is drawn twice: this darker copy lies one pixel right and down and shows as
  // a shadow behind the light text drawn next.
  if (state == 1) {
    styles.ChangeColor(RGBValue(71, 109, 137));
    DrawTextBox(dc, caption, false, 6, y + 6, w - 6, AlignLeft);
  }
  styles.ChangeColor(c.caption);
  DrawTextBox(dc, caption, false, 5, y + 5, w - 6, AlignLeft);
  styles.ChangeFont(PanelFont(7), 100);
  styles.ChangeColor(c.description);
  QString text = item.Text;
  // The description has a single line in the row, so line feeds are taken out of a copy; the item
  // keeps them for the NewsShow window.
  text.remove(QChar(10));
  DrawTextBox(dc, EllipsisText(dc, text, w - 7), false, 5, y + 20, w - 6, AlignLeft);
  styles.ChangePen(1, RGBValue(174, 213, 232));
  DrawLine(dc, 0, y + 33, itemWidth_, y + 33);
  styles.KillFont();
  styles.KillPen();
}

// Repaints the list from the scroll value down, then fills what is left under the last row, so
// rows of a longer or differently scrolled list do not remain. With no items the fill starts at
// H_. The hover colour is not applied here; RedrawNewsItem does that.
void InternetLinks::DrawVisibleItems() {
  if (!IsShown() || height() <= H_ + 2) return;
  const int value = Vscroll->value();
  const int last = std::min(Count(), value + VisibleRows() + 1);
  float below = H_;
  for (int i = value + 1; i <= last; ++i) {
    const float y = ItemTop(i);
    DrawNewsItem(i, y, itemWidth_, i == selectedIndex_ ? 2 : 0);
    below = y + kItemHeight;
  }
  {
    Pass pass(this);
    FillRectColor(pass.dc(), 0, below, itemWidth_, static_cast<float>(InnerHeight()) - below,
                  vbWindowBackground);
  }
  RefreshSurface();
}

// Indexes outside the list are ignored, which lets callers pass -1 for no item. Selection wins
// over hover, so a selected row keeps its colours under the pointer.
void InternetLinks::RedrawNewsItem(int index) {
  if (index < 1 || index > Count() || !IsShown()) return;
  const float y = ItemTop(index);
  // An item scrolled above the list would paint over the header.
  if (y < H_) return;
  const int state = index == selectedIndex_ ? 2 : index == hoverIndex_ ? 1 : 0;
  DrawNewsItem(index, y, itemWidth_, state);
  RefreshSurface(QRect(0, vb::CInt(y), vb::CInt(itemWidth_) + 1, kItemHeight + 1));
}

// Appends the item and widens the scroll range, but repaints only when the scroll bar has to
// appear. After adding items a caller needs Refresh to have them drawn. The returned pointer
// shares the item with the list, so changes made through it show at the next drawing.
InternetListItemPtr InternetLinks::Add(const QString& caption, const QString& text, const QString& url,
                                       const QString& author) {
  auto item = std::make_shared<InternetList_Item>(InternetList_Item{caption, text, url, author});
  items_.append(item);
  const int rows = vb::CInt((InnerHeight() - H_) / kItemHeight);
  const int maximum = Count() - rows + 1;
  if (maximum >= 0) {
    {
      const QSignalBlocker quiet(Vscroll);
      Vscroll->setMaximum(maximum);
    }
    if (Vscroll->isHidden() && maximum > 0) Layout();
  }
  return item;
}

InternetListItemPtr InternetLinks::Item(int index) const {
  if (index < 1 || index > Count()) throw std::out_of_range("InternetLinks::Item");
  return items_[index - 1];
}

void InternetLinks::Remove(int index) {
  if (index < 1 || index > Count()) throw std::out_of_range("InternetLinks::Remove");
  // Keeps the selection on the same item when an earlier one goes: with item 5 selected, removing
  // item 3 makes the selection 4. Removing the selected item itself leaves no selection.
  if (index == selectedIndex_)
    selectedIndex_ = -1;
  else if (index < selectedIndex_)
    --selectedIndex_;
  if (index == hoverIndex_) hoverIndex_ = -1;
  items_.removeAt(index - 1);
  Refresh();
  const int rows = vb::CInt((InnerHeight() - H_) / kItemHeight);
  if (Count() - rows + 1 <= 0 && Vscroll->isVisible()) Layout();
}

// selectedItem_ is left alone, so SelectedItem() still returns the last pressed item after the
// list is emptied; the shared pointer keeps it alive.
void InternetLinks::Clear() {
  items_.clear();
  selectedIndex_ = -1;
  hoverIndex_ = -1;
  {
    const QSignalBlocker quiet(Vscroll);
    Vscroll->setValue(0);
  }
  Layout();
}

// Treats the list as half-hour slots counted from midnight: 9:30 gives 1 + 2 * 9.5 = 20, and
// scrolling to value 19 puts item 20 on the first row. Only a minute of exactly 30 adds the half.
// A slot beyond the scroll range goes to the maximum.
void InternetLinks::GoToTime(const QDateTime& time, bool toEdge, bool selectItem) {
  const int slot = 1 + static_cast<int>(2 * (time.time().hour() + (time.time().minute() == 30 ? 0.5 : 0)));
  if (!toEdge) Vscroll->setValue(slot > Vscroll->maximum() ? Vscroll->maximum() : slot - 1);
  if (selectItem) selectedIndex_ = slot;
}

// ---------------------------------------------------------------- mouse

void InternetLinks::SetHover(int index) {
  if (index == hoverIndex_) return;
  const int previous = hoverIndex_;
  // The new index must be stored before the redraws, since RedrawNewsItem reads hoverIndex_ to
  // pick the colours; otherwise the old row would be painted as hovered again.
  hoverIndex_ = index;
  RedrawNewsItem(previous);
  RedrawNewsItem(index);
}

void InternetLinks::mouseMoveEvent(QMouseEvent* event) {
  const int index = ItemAt(ClientPoint(event->position().toPoint()));
  SetHover(index > 0 ? index : -1);
}

void InternetLinks::leaveEvent(QEvent* event) {
  DrawnControl::leaveEvent(event);
  SetHover(-1);
}

void InternetLinks::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int index = ItemAt(ClientPoint(event->position().toPoint()));
  if (index == 0) return;
  const int previous = selectedIndex_;
  // The item is kept by pointer besides its index, so OpenItem can show it even if the list is
  // replaced afterwards. Both members are set before the redraws so that the previous row loses
  // its selected colours.
  selectedItem_ = items_[index - 1];
  selectedIndex_ = index;
  if (previous > 0) RedrawNewsItem(previous);
  RedrawNewsItem(index);
  const VbMouseArgs args = MouseArgs(event);
  // This signal carries the 1-based index, whereas ItemMouseUp below carries a 0-based position.
  emit ItemMouseDown(index, args.Button, args.Shift, args.X, args.Y);
}

void InternetLinks::mouseReleaseEvent(QMouseEvent* event) {
  const VbMouseArgs args = MouseArgs(event);
  const int index = ItemAt(ClientPoint(event->position().toPoint()));
  if (index > 0)
    emit ItemMouseUp(index - 1, args.Button, args.Shift, args.X, args.Y);
  else
    emit BackgroundMouseUp(args.Button, args.Shift, args.X, args.Y);
  // The click: only a left press selects, so only then is there an item to
  // open.
  if (event->button() == Qt::LeftButton && selectedIndex_ > 0) OpenItem();
}

bool InternetLinks::eventFilter(QObject* watched, QEvent* event) {
  // The main window closing drops a load that is still running.
  if (watched == fetchWindow_ && event->type() == QEvent::Close) {
    // Only the load is dropped; the event is passed on, so the window still closes in its usual
    // way.
    DropFeedLoad();
    return DrawnControl::eventFilter(watched, event);
  }
  if (watched != DropD && watched != Label && watched != Button)
    return DrawnControl::eventFilter(watched, event);
  // Presses are swallowed because QLabel would let them through to the panel, whose
  // mousePressEvent could then act on them. The action follows on release: a left click for the
  // button, a click of any mouse button for the channel menu.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) return true;
  if (event->type() != QEvent::MouseButtonRelease) return DrawnControl::eventFilter(watched, event);
  if (watched == Button) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) RunGuarded([this] { FetchFeed(); });
  } else {
    PopupChannels();
  }
  return true;
}

void InternetLinks::OpenItem() {
  const int index = selectedIndex_;
  NewsShow window(this->window());
  window.SetItemBase(selectedItem_);
  window.setWindowTitle(Label->text().trimmed());
  // The modal window processes events while it is open, so the panel may be destroyed before
  // ShowModal returns. After that no member may be touched unless this pointer is still set.
  QPointer<InternetLinks> self(this);
  ShowModal(window);
  if (!self) return;
  // The selection lasts only while the item's window is open. It is cleared before the redraw so
  // that the row returns to its normal or hover colours.
  selectedIndex_ = -1;
  RedrawNewsItem(index);
}

// ---------------------------------------------------------------- channels

void InternetLinks::PopupChannels() {
  ShowPopupMenu(*mnuList, DropD->mapToGlobal(QPoint(0, DropD->height())));
}

void InternetLinks::LoadChannels() {
  // A running load belongs to the old channel list, so it is dropped before the addresses are
  // replaced. From here on addresses_[k] must match mnuItem[k].
  DropFeedLoad();
  addresses_.clear();
  for (QAction* entry : mnuItem) {
    entry->setVisible(false);
    entry->setChecked(false);
  }
  // Without an open database the menu stays empty and addresses_ too, so FetchFeed answers with
  // kNoChannelAddress.
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) return;
  const news::ChannelListing listing = news::ListChannels(*CurrentDatabase, news::kMaxMenuChannels);
  for (int k = 0; k < listing.channels.size(); ++k) {
    QString caption = listing.channels[k].nazwa;
    // Qt menus take a single ampersand as a shortcut mark, so "R&D" is stored as "R&&D" to show
    // correctly. ChooseChannel and FetchFeed turn it back for the label and the message.
    mnuItem[k]->setText(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
    mnuItem[k]->setVisible(true);
    addresses_.append(listing.channels[k].adres);
  }
  // An incomplete listing keeps the entries that were read, but no channel is chosen and nothing
  // is fetched.
  if (!listing.complete) return;
  if (mnuItem[0]->isVisible()) ChooseChannel(0);
  if (!addresses_.isEmpty() && addresses_[0].contains(QLatin1String("tooltips.xml"), Qt::CaseSensitive))
    FetchFeed();
}

void InternetLinks::ChooseChannel(int k) {
  if (k < 0 || k >= news::kMaxMenuChannels) return;
  // Choosing the current channel again keeps its list and any running load. For another channel
  // both go, so a late feed cannot fill the list under the wrong name.
  if (k != current_) {
    DropFeedLoad();
    Clear();
  }
  // A click on a checkable action toggles it, so choosing the ticked channel again would untick
  // it. Clearing the old entry first and ticking the new one second leaves the tick in place when
  // both are the same.
  mnuItem[current_]->setChecked(false);
  mnuItem[k]->setChecked(true);
  current_ = k;
  QString caption = mnuItem[k]->text();
  Label->setText(QStringLiteral("   ") + caption.replace(QLatin1String("&&"), QLatin1String("&")));
}

void InternetLinks::FetchFeed() {
  if (fetching_) return;
  // Without a channel address there is nothing to fetch: say so rather
  // than clear the list without a word.
  if (current_ >= addresses_.size() || addresses_[current_].trimmed().isEmpty()) {
    vb::MsgBox(kNoChannelAddress, vb::vbExclamation);
    return;
  }
  fetching_ = true;
  SetLinkColor(Button, kGrey);
  // Paints the grey text at once instead of waiting for the next paint event.
  Button->repaint();
  const QString address = addresses_[current_];
  QString channel = mnuItem[current_]->text();
  channel.replace(QLatin1String("&&"), QLatin1String("&"));
  // The feed loads and is read beside the program: the list is filled when
  // it ends, and the window takes input meanwhile.
  feedFetch_ = new news::FeedFetch(address, news::DefaultFeedLoadOptions(), this);
  fetchWindow_ = window();
  fetchWindow_->installEventFilter(this);
  connect(feedFetch_, &news::FeedFetch::Finished, this, [this, channel] {
    news::FeedFetch* fetch = feedFetch_;
    // The member is cleared first, so a DropFeedLoad called from here on finds nothing to delete.
    // The object is still emitting its signal, hence deleteLater rather than delete.
    feedFetch_ = nullptr;
    if (!fetch) return;
    fetch->deleteLater();
    RunGuarded([this, fetch, channel] {
      if (fetch->Failure() == news::FeedFailure::None) {
        ShowFeed(fetch->Items());
        return;
      }
      const QString reason = fetch->FailureText();
      // The fetch is closed before the message box, which waits for the user; the button is blue
      // and usable again by then. The list has not been touched, so the earlier items stay.
      EndFetch();
      vb::MsgBox(QStringLiteral("Nie można pobrać kanału informacji \"%1\": %2.").arg(channel, reason),
                 vb::vbExclamation);
    });
  });
  feedFetch_->Start();
}

// Common end of a fetch that succeeded, failed or was dropped. fetchWindow_ may already be null if
// the window was destroyed meanwhile.
void InternetLinks::EndFetch() {
  if (fetchWindow_) fetchWindow_->removeEventFilter(this);
  SetLinkColor(Button, kBlue);
  fetching_ = false;
}

void InternetLinks::DropFeedLoad() {
  if (!feedFetch_) return;
  // Deleting the sender also removes its connection, so the Finished handler will not run for this
  // load. EndFetch therefore has to be called here.
  delete feedFetch_.data();
  EndFetch();
}

// Replaces the list only once a feed was read successfully. Items are appended directly rather
// than through Add, so the scroll range is worked out and the rows drawn once, in Refresh, not for
// each item.
void InternetLinks::ShowFeed(const QList<news::FeedItem>& feed) {
  items_.clear();
  selectedIndex_ = -1;
  hoverIndex_ = -1;
  {
    const QSignalBlocker quiet(Vscroll);
    Vscroll->setValue(0);
  }
  for (const news::FeedItem& item : feed)
    items_.append(std::make_shared<InternetList_Item>(
        InternetList_Item{item.caption, item.text, item.url, item.author}));
  Refresh();
  EndFetch();
}

void InternetLinks::Organizuj() {
  if (!CurrentDatabase || !CurrentDatabase->IsOpen()) return;
  KanalyRSS manager(window());
  ShowModal(manager);
  // Runs however the manager was closed, since channels may have been changed in it. A load in
  // progress is dropped by this.
  LoadChannels();
}

// ---------------------------------------------------------------- item window

NewsShow::NewsShow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("NewsShow"));
  setWindowTitle(QStringLiteral("Wiadomości"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(499, 357);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(8, 8, 481, 25);
  // Feed texts come from outside the program. As plain text, any markup in them is shown as
  // written instead of being interpreted by the label.
  Label1->setTextFormat(Qt::PlainText);
  Label1->setFont(MakeQFont(StdFont::Make(QStringLiteral("Trebuchet MS"), 14.25), 96));
  auto separator = [this](const QString& name, int y) {
    auto* line = new QFrame(this);
    line->setObjectName(name);
    line->setGeometry(8, y, 480, 1);
    line->setStyleSheet(QStringLiteral("background: rgb(0,192,192); border: none;"));
    return line;
  };
  Line1 = separator(QStringLiteral("Line1"), 32);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(16, 40, 393, 265);
  Label2->setTextFormat(Qt::PlainText);
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2->setFont(MakeQFont(StdFont::Make(QStringLiteral("Trebuchet MS"), 9), 96));
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setGeometry(16, 304, 297, 17);
  Label3->setTextFormat(Qt::PlainText);
  Line2 = separator(QStringLiteral("Line2"), 320);
  BlueCommand1 = new BlueCommand(QStringLiteral("Czytaj więcej..."), this);
  BlueCommand1->setObjectName(QStringLiteral("BlueCommand1"));
  BlueCommand1->setGeometry(320, 328, 97, 23);
  ButtonClose = new BlueCommand(QStringLiteral("Zamknij"), this);
  ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  ButtonClose->setGeometry(424, 328, 65, 23);
  connect(BlueCommand1, &BlueCommand::Click, this, Guarded(this, &NewsShow::BlueCommand1_Click));
  connect(ButtonClose, &BlueCommand::Click, this, [this] { reject(); });
}

// A null item empties the three labels and leaves the read-more button without effect. The shared
// pointer keeps the item valid even if the panel's list is replaced while this window is open.
void NewsShow::SetItemBase(const InternetListItemPtr& item) {
  item_ = item;
  Label1->setText(item ? item->Caption : QString());
  Label2->setText(item ? item->Text : QString());
  Label3->setText(item ? item->Author : QString());
}

// Without an item or with an address IsReadMoreLink refuses, the click does nothing. The address
// is trimmed in the same way as in that check, so what is opened is what was tested.
void NewsShow::BlueCommand1_Click() {
  if (item_ && IsReadMoreLink(item_->Url)) ShellOpen(this, item_->Url.trimmed());
}
