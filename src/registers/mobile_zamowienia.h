#pragma once
// Zamowienia_Internet "Import zamówień/zleceń z Internetu": fetches the
// shop's pending orders and service requests, shows them ticked with their
// details, deletes the ticked ones on the service and imports them into the
// registers (contractors, orders, service orders).
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>

#include "internet/mobile_service.h"

class BlueCommand;
class ListItem;
class ListView;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class SendToNet;

class Zamowienia_Internet : public QDialog {
  Q_OBJECT
 public:
  explicit Zamowienia_Internet(QWidget* parent = nullptr);
  ~Zamowienia_Internet() override;

  QGroupBox* Frame1 = nullptr;  // "Opcje importu"
  QCheckBox* OptDel = nullptr;
  QCheckBox* OptKontrahenci = nullptr;
  QTabWidget* SSTab1 = nullptr;
  ListView* ListaZam = nullptr;
  QLabel* Label2 = nullptr;
  ListView* ListaZamSub = nullptr;
  ListView* ListaZle = nullptr;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  BlueCommand* ButtonInfo = nullptr;
  QLabel* zvMobileStatus = nullptr;
  BlueCommand* ButtonDel = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;
  SendToNet* SendToNet1 = nullptr;
  QTimer onStart;

  // Kept and not read, as callers expect of the window.
  QString NewKontrahent_Katalog;

  void PobierzZamowienia();
  void ListaZam_Click(ListItem* row);
  void ListaZle_Click(ListItem* row);
  void ButtonDel_Click();
  void ButtonOK_Click();
  void ButtonInfo_Click();

  void done(int result) override;

 private:
  void Busy(bool busy);
  QList<qint64> TickedIds(ListView* list) const;
  const mobile::ShopItem* Find(bool order, qint64 id) const;

  mobile::ShopOrders orders_;
  bool empty_ = false;
};
