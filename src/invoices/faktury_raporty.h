#pragma once
// "Rejestr VAT": the register kind (sales or purchase), a month and a year;
// "Utwórz" (or a double click on a month) makes the month's VAT register and
// hands it to the print window. The window stays open for the next register.
#include <QDialog>
#include <QRect>
#include <array>
#include <optional>

class BlueCommand;
class NumberBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QTabWidget;

class Faktury_raporty : public QDialog {
 public:
  explicit Faktury_raporty(QWidget* parent = nullptr);

  QTabWidget* SSTab1 = nullptr;
  std::array<QRadioButton*, 2> RejestrOpt{};  // 0 "Rejestr VAT sprzedaży", 1 "Rejestr VAT zakupu"
  QLabel* opisMiesiac = nullptr;              // "Miesiąc:"
  QListWidget* poleMonth = nullptr;
  QLabel* opisRok = nullptr;  // "Rok:"
  QComboBox* poleRok = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void Form_Load();
  void ButtonOK_Click();
  void ButtonClose_Click();

 private:
  // The year list's edit box, a number box.
  NumberBox* rok_ = nullptr;
};

// A control's place on a tab page given in the window's twips: the page
// begins inside its frame and below its tab bar.
QRect OnPage(int left, int top, int width, int height);

// The years the register takes: those the year list and the invoice picker
// offer. A year text outside them, or no number, gives the current year.
constexpr int kRejestrRokOd = 1980;
constexpr int kRejestrRokDo = 2099;
// The year the year box asks for (the number its reading takes): rounded to
// a whole number, or currentYear when it is none or lies outside the years
// above.
int RejestrRok(std::optional<double> year, int currentYear);

// The dialog, modal over the owner.
void ShowFakturyRaporty(QWidget* owner);

// Registers the invoice page's report commands with the main window.
void InstallInvoiceReports();
