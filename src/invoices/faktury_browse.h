#pragma once
// "Przeglądarka faktur": picks one invoice of a kind (sale or purchase) and
// a month for the window that opened it. A warehouse document gets the
// invoice's number; a payment demand or interest note gets the invoice
// through its target, which refuses what it cannot take.
#include <QDateTime>
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class BlueCommand;
class ListView;
class NumberBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class YearSpin;

// The demand window's side: the members the picker reads and writes.
class FakturyBrowseTarget {
 public:
  virtual ~FakturyBrowseTarget() = default;
  virtual int Rodzaj() const = 0;  // 0 payment demand, 1 interest note
  virtual void SetNKontrahent(const QString& id) = 0;
  virtual void SetInID(const QString& id) = 0;
  virtual void SetPoletxt0(const QString& text) = 0;               // "Dane dokumentu"
  virtual void SetPoleData(int index, const QVariant& value) = 0;  // 0 due date, 1 paid on
  virtual void SetPoleWaluta(int index, const QString& text) = 0;  // 1 main amount, 2 paid so far
  virtual void GetOdsetki() = 0;                                   // recomputes interest and total
};

class Faktury_browse : public QDialog {
 public:
  // With a target the choice goes to it; without, OK keeps the number.
  explicit Faktury_browse(FakturyBrowseTarget* target, QWidget* parent = nullptr);
  ~Faktury_browse() override;

  QTabWidget* SSTab1 = nullptr;
  std::array<QRadioButton*, 2> FakturyRodzajCheck{};  // "sprzedaż", "zakup"
  QComboBox* poleMonth = nullptr;
  NumberBox* poleRok = nullptr;
  YearSpin* ButtonChangeYear = nullptr;
  ListView* Faktury_Lista = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;

  // The number OK chose for a window without a target.
  std::optional<QString> Wybrany;

  void Form_Load();
  void Faktury_Get();
  void ButtonChangeYear_UpClick();
  void ButtonChangeYear_DownClick();
  void ButtonOK_Click();
  void ButtonClose_Click();

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Unload();
  FakturyBrowseTarget* target_ = nullptr;
  bool binderAdded_ = false;
  bool unloaded_ = false;
};

// Shown modally over the owner: the chosen invoice's number, or nullopt on
// "Anuluj".
std::optional<QString> ShowFakturyBrowse(QWidget* owner);
// Shown modally over the owner: the chosen invoice goes into the target.
void ShowFakturyBrowse(QWidget* owner, FakturyBrowseTarget& target);
