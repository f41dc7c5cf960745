#pragma once
// "Dane faktury": the editor of one stored invoice, pro-forma, purchase
// invoice, template or invoice with a correction. One object for the run;
// its window is made by the first GetInfo of an opening and released when it
// closes (no "Faktury_edit" window is loaded in between).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "controls/numberbox.h"
#include "invoices/currency_target.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/faktury_edit_data.h"
#include "invoices/faktury_edit_save.h"
#include "invoices/faktury_termin.h"
#include "shared/recordmark.h"

class BlueCommand;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class cSumator;
class clsKonData;
struct FakturaWplatyHost;
class clsTowarPole;
class ListItem;

class Faktury_edit : public CurrencyTarget, public TerminTarget {
 public:
  static Faktury_edit& Instance();

  // ---- Public members and variables ----
  std::unique_ptr<clsKonData> KontrahentInfo;
  qint64 WplatyID = 0;  // negative while payment copies exist
  QString poleId;
  int Wedlug = 1;
  bool IsSzablon = false;
  qint64 Faktury_Lista_Index = 0;
  QDate DataWystawienia;
  QString hidePolaJm, hidePolaVat;
  int Rodzaj = 0;

  // Loads the row poleId; false (after "GetInfo: " and the description, and
  // with the payment copies removed and the window released) on a failure.
  bool GetInfo();
  // Shows the loaded window modally and releases it when it closes.
  void Show();
  // The unload: removes the payment copies, releases the engine, the
  // collections and the window.
  void Form_Unload();
  bool IsLoaded() const { return Form != nullptr; }

  void CalculateValues();
  void CalculateDifference();
  void Korekta_CalculateValues();
  void PrzeliczListe();
  void SetFakturaNew(const QString& value);
  void SetFakturaValue(qint64 index, const QString& value);  // index from 1
  void SetListaNew(const QString& value);
  void SetListaValue(qint64 index, const QString& value);
  void SetKorektaNew(const QString& value);
  void SetKorektaValue(qint64 index, const QString& value);
  double Brutto() const { return bruttoRazem_; }
  void SetKonto_Nazwa(const QString& value);
  void SetKonto_Numer(const QString& value) { kontoNumer_ = value; }
  void SetKonto_BIC(const QString& value) { kontoBic_ = value; }
  QString Konto_Nazwa() const { return kontoNazwa_; }
  QString Konto_Numer() const { return kontoNumer_; }
  QString Konto_BIC() const { return kontoBic_; }
  const QStringList& FakturaCeny() const { return fakturaCeny_; }
  const QStringList& ListaTowary() const { return listaTowary_; }
  const QStringList& KorektaCeny() const { return korektaCeny_; }
  QVector<fakturyedit::Row> Rows(const QTableWidget* grid) const;
  double WplatyKwota() const { return wplatyKwota_; }
  void SetWplatyKwota(double value) { wplatyKwota_ = value; }
  // The invoice as the payments window reads it, its new sums coming back
  // here.
  FakturaWplatyHost WplatyHost();

  // ---- Events ----
  void ButtonAdd_Click();
  void ButtonEdit_Click();
  void ButtonDel_Click();
  void ButtonWaluta_Click();
  void ButtonEditAdres_Click();
  void IsTermin_Click();
  void poleRodzaj_Click();
  void poleWplaty_LostFocus();
  void poleNumer_GotFocus();
  void Korekta_PoleNumer_GotFocus();
  void Korekta_ButtonEdit_Click();
  void BlueCommand1_Click();
  void ButtonClose_Click();
  void ButtonKonto_Click();
  // Double click on a date picker; the due date (2) opens "Termin zapłaty".
  void poleData_DblClick(int index);
  // "Zapisz": the checks, then the save in one transaction, the refresh of
  // the window the editor came from, and the close. On a refusal or an error
  // the window stays open with everything typed.
  void ButtonSave_Click();
  // Writes nothing: the refusals of the correction's save ("Proszę podać
  // numer korekty!", a number another correction has); true when it passes.
  bool SaveKorekta();
  // "Usuń korektę": asks, removes the correction at once and turns the
  // window into the editor of an invoice without one.
  void Korekta_ButtonDelAll_Click();
  // The editor's state as the save writes it.
  fakturyedit::InvoiceToSave ToSave() const;
  // The text boxes checked against their columns before a save.
  QVector<fakturyedit::TextField> TextFields() const;

  // The refresh after a save of the template list ("Faktury_szablony": its
  // selected row gets the name and the kind text); set by the list while it
  // is open, and doing nothing until then.

  // ---- TerminTarget ----
  QDate TerminOd() const override;
  QDate TerminZaplaty() const override;
  void SetTerminZaplaty(const QDate& date) override;

  // ---- CurrencyTarget ----
  // What the editor recomputes after a currency choice.
  void AfterCurrencyChoice();
  // The rate the totals engine sums with.
  double SumatorWaluta() const;

  // ---- Controls (null while not loaded) ----
  QDialog* Form = nullptr;
  QTabWidget* SSTab1 = nullptr;
  QTabWidget* SSTab2 = nullptr;
  std::map<int, QLabel*> Label1;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  std::map<int, QLabel*> Opis;
  QLineEdit* poleNumer = nullptr;
  std::array<QDateEdit*, 3> poleData{};
  QComboBox* poleRodzaj = nullptr;
  std::array<QCheckBox*, 2> OnlyMonth{};
  QCheckBox* IsTermin = nullptr;
  QCheckBox* IsZaplacono = nullptr;
  NumberBox* poleWplaty = nullptr;
  BlueCommand* BlueCommand1 = nullptr;
  QComboBox* poleSposob = nullptr;
  QLineEdit* poleKonto = nullptr;
  BlueCommand* ButtonKonto = nullptr;
  QFrame* poleAdres_bg = nullptr;
  QLabel* poleKontrahent = nullptr;
  BlueCommand* ButtonEditAdres = nullptr;
  QComboBox* Osoby = nullptr;
  std::array<QPlainTextEdit*, 2> poleUwagi{};
  QTableWidget* Lista = nullptr;
  BlueCommand* ButtonAdd = nullptr;
  BlueCommand* ButtonEdit = nullptr;
  BlueCommand* ButtonDel = nullptr;
  BlueCommand* ButtonWaluta = nullptr;
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;
  QLabel* KorektaNoEditInfo = nullptr;
  QLabel* KorektaNoEditInfo_Pic = nullptr;
  QLineEdit* Korekta_PoleNumer = nullptr;
  std::array<QDateEdit*, 2> Korekta_poleData{};
  QLineEdit* Korekta_poleTytul = nullptr;
  QComboBox* Korekta_Osoby = nullptr;
  QComboBox* Korekta_Osoby2 = nullptr;
  QComboBox* Sposob2 = nullptr;
  QTableWidget* Korekta_Roznica = nullptr;
  QCheckBox* CheckPaid = nullptr;
  QTableWidget* Korekta_Lista = nullptr;
  BlueCommand* Korekta_ButtonEdit = nullptr;
  BlueCommand* Korekta_ButtonDelAll = nullptr;

  // True while the correction tab is shown.
  bool KorektaVisible() const { return korektaVisible_; }

 private:
  Faktury_edit();
  void Form_Load();
  void BuildWindow();
  void FillRow(QTableWidget* grid, int row, const fakturyedit::Row& cells);
  clsTowarPole PresetLine(const QTableWidget* grid, int r, bool choice) const;
  void Fill(const fakturyedit::StoredInvoice& f);

  std::unique_ptr<cSumator> sumator_;
  QStringList fakturaCeny_, listaTowary_, korektaCeny_;
  // The stored row of each grid line (the stored lines come first, a line
  // added is appended after them) and the rows of every line read.
  QVector<qint64> listaWiersze_, readLines_;
  QString kontoNazwa_, kontoNumer_, kontoBic_;
  double bruttoRazem_ = 0;
  double wplatyKwota_ = 0;
  bool IsProforma = false;
  bool NowaPozycja = false;
  bool korektaVisible_ = false;
  recordmark::WindowMark read_;  // taken before the invoice was read
};

// The opening protocol of the invoice page, the debtor detail and the
// template list: take the editor, set poleId, GetInfo, show it modally. A
// failed load shows its message and opens nothing; returns whether it opened.
bool OpenFakturyEdit(qint64 id);

// Sets the invoice page's edit command ("FakturyMnuEdit").
void InstallFakturyEdit();
