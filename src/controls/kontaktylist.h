#pragma once
// KontaktyList: the list of contact cards. Under the header "Katalog: " and
// the caption, a closed card (24 pixels) shows the name, phone and town on
// one line; an open card (80 pixels) shows under the name the address, the
// phone, fax and mobile numbers, and the e-mail and web addresses. The box
// with the arrow at the left of a card opens and closes it, with any mouse
// button; a caller does the same by setting IsOpen and calling Refresh.
#include <QString>

#include "controls/cardlist.h"

class KontaktyList_Item : public CardItem {
 public:
  bool IsOpen = false;
  QString Id;
  QString Nazwisko;
  QString Kod;
  QString Ulica;
  QString Miejscowosc;
  QString Tel;
  QString Fax;
  QString Kom;
  QString Email;
  QString Www;
};

class KontaktyList : public CardList {
  Q_OBJECT
 public:
  static constexpr int kClosedHeight = 24;
  static constexpr int kOpenHeight = 80;

  explicit KontaktyList(QWidget* parent = nullptr);

  // Appends a new, closed card at Count + 1; no repaint.
  KontaktyList_Item* Add();
  KontaktyList_Item* Item(int index) { return static_cast<KontaktyList_Item*>(ItemAt(index)); }
  // The header's text.
  QString HeaderText() const { return QStringLiteral("Katalog: ") + Caption(); }

 protected:
  int ItemHeight(const CardItem& item) const override;
  void PaintItem(HDC hdc, float y, int index) override;
  void PaintHeaderText(HDC hdc, float wh) override;
  OleColor TopLineColor(const CardItem& item, bool hovered) const override;
  OleColor BottomLineColor(const CardItem& item, bool hovered) const override;
  bool PressItem(int index, int x, int y) override;
};
