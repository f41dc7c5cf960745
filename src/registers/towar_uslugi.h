#pragma once
// The goods editor "TowarUslugi": one record of the goods and services
// register, with its prices kept consistent while the user types (TowarCeny),
// its per-contractor discounts and, for a good, the warehouse documents it
// offers. Opened by the goods page and by the goods picker: set wLista, call
// PrepareNew or GetInfo, show it modally. After a save it adds or refreshes
// the caller's list row itself.
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

#include "controls/numberbox.h"
#include "invoices/currency_target.h"
#include "registers/towar_ceny.h"
#include "registers/towar_data.h"

class BlueCommand;
class ListView;
class PriceEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class ToolBarN;
class ImageList;

class TowarUslugi : public QDialog, public CurrencyTarget {
  Q_OBJECT

 public:
  explicit TowarUslugi(int rodzaj = 1, QWidget* parent = nullptr);
  ~TowarUslugi() override;

  // The caller's list whose row is refreshed after a save (or nothing).
  ListView* wLista = nullptr;
  qint64 poleKat = 0;
  QString poleId;  // "" for a new record until its first save
  int Rodzaj = 1;  // 1 good, 0 service
  bool Sprzedaz = false;
  // Whether the save of a new good offers its receipt document ("Czy chcesz
  // wystawić dokument przychodu z zewnątrz?"). The goods picker turns it off:
  // it serves an invoice or a document being made, and the receipt would take
  // over the one warehouse document editor.
  bool PytajOPrzyjecie = true;

  void PrepareNew(const QString& kat, int rodzaj);
  // Loads the stored record and its discounts; false when loading failed
  // (then "Zapisz" stays disabled).
  bool GetInfo(const QString& id);
  void SetSize();

  // The price arithmetic on the boxes (see TowarCeny).
  void Oblicz(int nr);
  void ObliczMarza(int nr, int index);
  void LetMarza(double marza);
  double Marza() const { return ceny_.Marza(); }

  // Validates and stores the record; true when it was saved.
  bool SaveTowar(bool indeksWymagany, bool oferujPrzyjecie);

  // The currency dialog's write: the export net price from the sale net
  // price at the chosen rate, then the export gross.

  // Handlers.
  void ButtonSave_Click();
  void ButtonClose_Click();
  void ButtonSelect_Click();
  void poleMarzaAdd_Click();
  void poleExportChange_Click();
  void MagazynMake_Click();
  void tbKontakty_ButtonClick(const QString& key);
  void RabatyList_DblClick();
  void poleWaluta_KeyUp(int index);
  void poleWaluta_LostFocus(int index);
  void poleVat_Change();
  void SSTab1_Click(int tab);

  // Controls.
  QTabWidget* SSTab1 = nullptr;
  // 0 name, 1 index, 2 PKWiU, 4 stock; 3 is the description box poleTxt3.
  std::array<QLineEdit*, 5> poleTxt{};
  QPlainTextEdit* poleTxt3 = nullptr;
  QLabel* lblStan = nullptr;
  BlueCommand* ButtonSelect = nullptr;
  QComboBox* poleMiara = nullptr;
  QComboBox* poleVat = nullptr;
  std::array<PriceEdit*, 6> poleWaluta{};
  QLabel* poleMarza = nullptr;
  BlueCommand* poleMarzaAdd = nullptr;
  BlueCommand* poleExportChange = nullptr;
  QWidget* Picture1 = nullptr;  // markup, sale prices and stock (goods only)
  QWidget* Picture2 = nullptr;  // export prices
  QComboBox* MagazynMakeList = nullptr;
  BlueCommand* MagazynMake = nullptr;
  ListView* RabatyList = nullptr;
  ToolBarN* tbKontakty = nullptr;
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Turns the net price into the export price at the rate chosen in the
  // currency dialog (a zero or no rate changes nothing).
  void EksportWgKursu(double kurs);
  void BuildUi();
  void Form_Load();
  void PokazCeny();
  void CzytajCeny();
  void WczytajRabaty(qint64 towarId);
  bool ZapiszNajpierw();
  // What a warehouse document takes of the good, as the boxes show it.
  towar::TowarDokument Dokument() const;

  TowarCeny ceny_;
  bool loadFailed_ = false;
  bool stored_ = false;                   // a stored good when the window was filled
  std::optional<double> stanWczytany_;    // its stock as read, for the save's difference
  NumberBox* stan_ = nullptr;             // poleTxt(4)
  std::optional<towar::Towar> wczytany_;  // the record as read (or as last saved here)
  ImageList* images_ = nullptr;
};
