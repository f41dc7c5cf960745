#pragma once
// MenuList2: the drawn section list, a column of 23-pixel entries with an
// icon and a caption, one of them selected (orange, bold white caption).
// It does not scroll: it makes itself exactly as high as its entries (plus
// its one-pixel border) and raises HeightChanged when it did so. The entry
// under the pointer lights up; presses and clicks on entries and on the
// empty area below them are reported separately.
//
// Mouse coordinates in the events are twips inside the border. ItemMouseUp
// counts its row from 0; every other event counts entries from 1.
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <memory>

#include "controls/drawncontrol.h"

class MenuItem : public QObject {
  Q_OBJECT
 public:
  explicit MenuItem(QObject* parent = nullptr) : QObject(parent) {}

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  QString Key() const { return key_; }
  void SetKey(const QString& key);
  QPixmap Icon() const { return icon_; }
  void SetIcon(const QPixmap& icon);
  // Place in the list, from 1; set by the list.
  int Index() const { return index_; }
  // The host's request that this entry be the selected one.
  bool Selected() const { return selected_; }
  void SetSelected(bool selected);

 signals:
  // After Caption, Key, Icon or Selected was assigned (also to the same value).
  void ItemChanged(int Index);

 private:
  friend class MenuList2;
  QString caption_;
  QString key_;
  QPixmap icon_;
  int index_ = 0;
  bool selected_ = false;
};

class MenuList2 : public DrawnControl {
  Q_OBJECT
 public:
  explicit MenuList2(QWidget* parent = nullptr);
  ~MenuList2() override;

  // Takes the highlight colour from the colour scheme again and repaints
  // the whole list.
  void Refresh();
  // The entry of the last selection (by the mouse or by Selected); null
  // before the first. Remove and Clear leave it as it is.
  MenuItem* SelectedItem() const { return selectedItem_; }
  void Add(const QString& caption, const QString& key, const QPixmap& icon = QPixmap());
  // The entry at the place (from 1), which becomes the followed entry; null
  // outside 1 .. Count.
  MenuItem* Item(int index);
  void Remove(int index);
  void Clear();
  int Count() const { return int(items_.size()); }

  int SelectedIndex() const { return selectedIndex_; }
  int HoverIndex() const { return hoverIndex_; }
  static constexpr int RowHeight = 23;

 signals:
  void ItemClick(int Index);
  void ItemDblClick(int Index);
  void ItemMouseUp(int Index, int Button, int Shift, float X, float Y);
  void ItemMouseDown(int Index, int Button, int Shift, float X, float Y);
  void BackgroundMouseUp(int Button, int Shift, float X, float Y);
  // Offered to hosts; the list never raises it.
  void BackgroundMouseDown(int Button, int Shift, float X, float Y);
  void BackgroundClick();
  void BackgroundDblClick();
  void HeightChanged();

 protected:
  void FirstShow() override { FullRepaint(); }
  void Resized() override { FullRepaint(); }
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class Look { Normal, Hover, Selected };
  void FullRepaint();
  void DrawEntry(HDC dc, int index, int top, Look look);
  void RedrawEntry(int index);
  // The entry place of a row at pixel y inside the border; 0 for none.
  int EntryAt(double y) const;
  void Renumber();
  void Follow(MenuItem* item);
  void Item_ItemChanged(int index);
  void SetSelection(MenuItem* item, int index);
  void LightEntryAt(const QPointF& local);
  void Unlight();
  QPointF Local(const QMouseEvent* event) const;
  void Release(MenuItem* item);

  QList<MenuItem*> items_;
  int selectedIndex_ = -1;
  QPointer<MenuItem> selectedItem_;
  // An entry that left the list while it was still the selected item.
  std::unique_ptr<MenuItem> retired_;
  int hoverIndex_ = 0;
  bool hovering_ = false;
  OleColor backColor_ = vbWindowBackground;
  OleColor textColor_ = vbButtonText;
  StdFont font_;
  OleColor iconTransparent_ = RGBValue(255, 0, 0);
  // The scheme's highlight colour for the lit entry; none without a scheme.
  std::optional<OleColor> highlight_;
  bool pressedOnEntry_ = false;
  bool pressedOnBackground_ = false;
  bool afterDblClick_ = false;
  QPointer<MenuItem> followed_;
};
