#pragma once
// "Faktura seryjna": one sale invoice from a template for each chosen
// contractor, numbered from the sale counter upwards, stored in one step.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "invoices/faktury_termin.h"
#include "shared/numbering.h"

class BlueCommand;
class QCheckBox;
class QDateTimeEdit;
class QLineEdit;

class Faktury_serial : public QDialog, public TerminTarget {
 public:
  explicit Faktury_serial(QWidget* parent = nullptr);
  ~Faktury_serial() override;

  // ---- Public members (set before Form_Load) ----
  qint64 Serial_Szablon = 0;
  QStringList Serial_Kontrahenci;
  // The number of the current counter: returned (true) or put into the
  // number box (false).
  QString GenerujNumer(bool zwroc);

  // Dates, pattern, starting counter (with the restart question), the
  // count of contractors and the first number.
  void Form_Load();

  // ---- Events ----
  void poleNumer_GotFocus();
  void poleNumer_LostFocus();
  void poleData0_Change();
  void poleData2_DblClick();
  void ButtonOK_Click();
  void ButtonClose_Click();

  qint64 Counter() const { return counter_; }

  // ---- TerminTarget: the term counts from the issue date ----
  QDate TerminOd() const override;
  QDate TerminZaplaty() const override;
  void SetTerminZaplaty(const QDate& date) override;

  // ---- Controls ----
  std::array<QLineEdit*, 2> poleTxt{};       // 0 "Nazwa szablonu:", 1 "Łączna ilość:"
  std::array<QDateTimeEdit*, 3> poleData{};  // issue, sale, due date
  QLineEdit* poleNumer = nullptr;            // "Zacznij od numeru:"
  QCheckBox* Check1 = nullptr;               // "Zmiany magazynowe:"
  QCheckBox* Check2 = nullptr;               // "Dokumenty magazynowe:"
  BlueCommand* ButtonOK = nullptr;           // "Utwórz"
  BlueCommand* ButtonClose = nullptr;        // "Zamknij"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString wzor_;
  qint64 counter_ = 1;
  qint64 offered_ = 1;  // the counter the window offered itself
  // The box holds a text that is no counter, left as typed.
  bool numerOdrzucony_ = false;
  numbering::DateFollower follower_;
};
