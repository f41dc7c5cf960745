#pragma once
// "Rabaty dla kontrahentów": one per-contractor discount of a good. OK
// writes the towar_rabaty row (one per pair of good and contractor; a
// second one replaces the first after a question) and brings the goods
// editor's discount list up to date.
#include <QDialog>
#include <QString>
#include <array>

#include "controls/numberbox.h"
#include "shared/recordmark.h"

class BlueCommand;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTabWidget;
class TowarUslugi;

class TowarUslugi_rabaty : public QDialog {
  Q_OBJECT

 public:
  explicit TowarUslugi_rabaty(QWidget* parent = nullptr);

  // The editor whose discount list the dialog writes (or nothing).
  TowarUslugi* Editor = nullptr;
  // The chosen contractor's id, "" while none is chosen.
  QString Kontrahent_ID;

  void PrepareNew(const QString& towarId);
  void GetInfo(const QString& rabatId);

  QString TowarId() const { return towarId_; }
  QString RabatId() const { return rabatId_; }

  QTabWidget* SSTab1 = nullptr;
  // 0 contractor (read-only), 1 name, 2 percentage.
  std::array<QLineEdit*, 3> poletxt{};
  BlueCommand* ButtonSelect = nullptr;
  QDateEdit* poleData = nullptr;
  QComboBox* Osoby = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void ButtonSelect_Click();
  void ButtonOK_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WypelnijOsoby();
  QString towarId_;
  QString rabatId_;
  recordmark::WindowMark odczyt_;  // taken before the edited discount was read
  NumberBox* procent_ = nullptr;   // poletxt(2)
};
