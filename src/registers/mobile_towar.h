#pragma once
// MobileTowar "Informacje o towarze w Internecie": what the shop shows of
// one published item. The net shop price and net promotion price (the gross
// prices follow as the user types), whether the promotion is in force,
// whether the item is shown and recommended, its weight, picture addresses
// and HTML description. "Zapisz" checks and stores them and closes with
// Accepted; "Anuluj" writes nothing.
#include <QDialog>
#include <QString>
#include <array>

class BlueCommand;
class PriceEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class Shad;

class MobileTowar : public QDialog {
  Q_OBJECT
 public:
  explicit MobileTowar(QWidget* parent = nullptr);

  // Loads the item; "Błąd identyfikatora!" when it does not exist.
  void GetInfo(qint64 id);
  // The gross price beside price field nr (0 the price, 1 the promotion).
  void Oblicz(int nr);

  void ButtonSave_Click();
  void Check1_Click();
  void DetailsBr_Click();
  void DetailsLine_Click();
  void DetailsSpec_Click();

  qint64 TowarId = 0;

  QTabWidget* SSTab1 = nullptr;
  std::array<QLabel*, 6> opis{};  // name, index, PKWiU, unit, VAT, stock
  QCheckBox* Check1 = nullptr;    // "Promocja:"
  QCheckBox* Check2 = nullptr;    // "Pokazuj:"
  QCheckBox* Check3 = nullptr;    // "Polecaj:"
  std::array<PriceEdit*, 2> poleWaluta{};
  // 2 and 3 the gross prices, 4 the weight, 5 and 6 the picture addresses.
  std::array<QLineEdit*, 7> poleTxt{};
  QPlainTextEdit* poleOpis = nullptr;  // poleTxt(7), the description
  QLabel* LabelPromocjaNetto = nullptr;
  QLabel* LabelPromocjaBrutto = nullptr;
  std::array<Shad*, 4> Shad1{};
  QLabel* DetailsSpec = nullptr;
  QLabel* DetailsBr = nullptr;
  QLabel* DetailsLine = nullptr;
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Insert(const QString& text);
};
