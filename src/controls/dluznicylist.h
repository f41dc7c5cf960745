#pragma once
// DluznicyList: the debtors page's list of debtor rows, 50 pixels each,
// under the column header "Nazwa", "Zaległe faktury", "Kwota zadłużenia"
// and "Wpłaty": the contractor's name and town, the number of overdue
// invoices, the debt and the payments.
#include <QString>

#include "controls/cardlist.h"

class DluznicyList_Item : public CardItem {
 public:
  QString Id;  // the contractor's id
  QString Nazwisko;
  double Kwota = 0;
  double Zaplacono = 0;
  QString Miejscowosc;
  int Ilosc = 0;
};

class DluznicyList : public CardList {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 50;

  explicit DluznicyList(QWidget* parent = nullptr);

  // Appends a new row at Count + 1; no repaint.
  DluznicyList_Item* Add();
  // The row at the index (1..Count), made the followed row; null for none.
  DluznicyList_Item* Item(int index) { return static_cast<DluznicyList_Item*>(ItemAt(index)); }

 protected:
  int ItemHeight(const CardItem&) const override { return kRowHeight; }
  void PaintItem(HDC hdc, float y, int index) override;
  void PaintHeaderText(HDC hdc, float wh) override;
  OleColor TopLineColor(const CardItem& item, bool hovered) const override;
  OleColor BottomLineColor(const CardItem& item, bool hovered) const override;
};
