#pragma once
// The news panel "Informacje": the items of one news channel drawn as a
// scrolling list of two-line entries below a header with the channel's name,
// its drop-down menu and the fetch link "pobierz". The channels are the rows
// of table links (links_data.h); a feed is loaded and read by feed.h. A left
// click on an item opens NewsShow with the whole item.
//
// Geometry, in pixels of the client area: H is the header's height (one
// line of the panel font, the channel row and 16 pixels of margins), items
// are 34 high; R = ceil((client height - H) / 34) rows are visible; item i
// (1-based) lies at y = (i - value - 1) * 34 + H, value being the scroll
// bar's. The scroll maximum is Count - R + 1 when above 0 (so a list that
// exactly fills the rows still shows the bar with maximum 1), and the bar is
// visible exactly when its maximum is above 0.
//
// Hover follows the pointer: a move over an item colours it, a move onto
// another item or the pointer leaving the panel puts it back; only the
// changed items are redrawn.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "controls/drawncontrol.h"
#include "internet/feed.h"

class BlueCommand;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollBar;

// What "pobierz" says when the chosen channel has no address (or there is
// no channel at all).
inline const QString kNoChannelAddress = QStringLiteral(
    "Nie ustawiono adresu kanału informacji. Kanał z jego adresem można dodać poleceniem \"Organizuj\" "
    "z menu listy kanałów.");

// One news item; all four texts empty when made.
struct InternetList_Item {
  QString Caption;
  QString Text;
  QString Url;
  QString Author;
};
using InternetListItemPtr = std::shared_ptr<InternetList_Item>;

class InternetLinks : public DrawnControl {
  Q_OBJECT
 public:
  static constexpr int kItemHeight = 34;

  explicit InternetLinks(QWidget* parent = nullptr);

  // --- the list ---
  void Refresh();
  InternetListItemPtr SelectedItem() const { return selectedItem_; }
  void GoToTime(const QDateTime& time, bool toEdge, bool selectItem);
  InternetListItemPtr Add(const QString& caption, const QString& text, const QString& url,
                          const QString& author);
  // The item at a 1-based index; throws std::out_of_range outside 1..Count.
  InternetListItemPtr Item(int index) const;
  void Remove(int index);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }

  // --- the channels ---
  // Reads the first ten channels of links into the menu; chooses channel 0
  // and fetches it at once when its address holds "tooltips.xml".
  void LoadChannels();
  // Choosing a channel of the menu (0-based position): clears the list when
  // it is another channel, fetches nothing.
  void ChooseChannel(int k);
  // Loads the current channel's feed into the list; a click during a fetch
  // is ignored. The feed (a file or a web address) loads and is read beside
  // the program and fills the list when it ends (Fetching() until then).
  // A fetch that fails says which channel and why (FeedFailureText) and
  // keeps the list as it was. Choosing another channel, reading the
  // channels again, closing the window or destroying the panel drops a
  // fetch that still runs.
  void FetchFeed();
  // "Organizuj": the channel manager, then the channels again.
  void Organizuj();
  int CurrentChannel() const { return current_; }
  const QStringList& ChannelAddresses() const { return addresses_; }
  bool Fetching() const { return fetching_; }

  // --- read by tests and the owner ---
  float HeaderHeight() const { return H_; }
  int VisibleRows() const;
  int SelectedIndex() const { return selectedIndex_; }
  int HoverIndex() const { return hoverIndex_; }
  float ItemWidth() const { return itemWidth_; }
  // The 1-based index of the item at a client point, or 0.
  int ItemAt(const QPoint& client) const;

  QScrollBar* Vscroll = nullptr;
  QFrame* Shape1 = nullptr;
  QLabel* DropD = nullptr;
  QLabel* Label = nullptr;
  QLabel* Button = nullptr;
  QMenu* mnuList = nullptr;
  QAction* mnuItem[10] = {};
  QAction* mnuOpcje = nullptr;

 signals:
  void ItemMouseUp(int position, int button, int shift, float x, float y);
  void ItemMouseDown(int index, int button, int shift, float x, float y);
  void BackgroundMouseUp(int button, int shift, float x, float y);

 protected:
  void FirstShow() override;
  void Resized() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Layout();
  void DrawNewsHeader();
  // state 0 normal, 1 hover, 2 selected.
  void DrawNewsItem(int index, float y, float w, int state);
  void DrawVisibleItems();
  void RedrawNewsItem(int index);
  void OpenItem();
  void PopupChannels();
  // The end of a fetch: the list holds the feed's items.
  void ShowFeed(const QList<news::FeedItem>& feed);
  // "pobierz" idle again, the window's closing no longer watched.
  void EndFetch();
  void DropFeedLoad();
  void SetHover(int index);
  float ItemTop(int index) const;
  QPoint ClientPoint(const QPoint& widgetPoint) const;

  QList<InternetListItemPtr> items_;
  InternetListItemPtr selectedItem_;
  int selectedIndex_ = -1;
  int hoverIndex_ = -1;
  float H_ = 0;
  float itemWidth_ = 0;
  QStringList addresses_;
  int current_ = 0;
  bool fetching_ = false;
  // While a feed loads: the fetch (deleting it drops it) and the window
  // whose closing drops it.
  QPointer<news::FeedFetch> feedFetch_;
  QPointer<QWidget> fetchWindow_;
  bool pressedOnSelection_ = false;
};

// The news item window "Wiadomości": the title, the description as plain
// text, the author, "Czytaj więcej..." (http and https links only) and
// "Zamknij".
class NewsShow : public QDialog {
  Q_OBJECT
 public:
  explicit NewsShow(QWidget* parent = nullptr);
  void SetItemBase(const InternetListItemPtr& item);

  QLabel* Label1 = nullptr;
  QFrame* Line1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QFrame* Line2 = nullptr;
  BlueCommand* BlueCommand1 = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void BlueCommand1_Click();

 private:
  InternetListItemPtr item_;
};

// Whether "Czytaj więcej..." opens the link: an http or https address with
// a host.
bool IsReadMoreLink(const QString& url);
