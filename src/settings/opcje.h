#pragma once
// The settings dialog "Ustawienia": a page tree at the left, a header strip
// with the page's caption, and ten pages that edit the firm's data, the
// access password, the numbering of invoices, warehouse documents and
// orders, the invoice options and texts, and the bank accounts and
// currency switches. Opening reads everything; "Zapisz" checks the entries
// and writes everything in one transaction (opcje_data); "Anuluj" and the
// close box discard the edits without a question.
#include <QDialog>
#include <QString>
#include <array>

#include "controls/numberbox.h"
#include "settings/blocktext.h"
#include "settings/opcje_data.h"
#include "shared/recordmark.h"

class BlueCommand;
class ListView;
class LogoPreview;
class QListWidgetItem;
class QMenu;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Opens the dialog modally over the owner (the main window, or the active
// window when none is given); the caller goes on once it has closed.
void ShowOpcjeDialog(QWidget* owner = nullptr);
// Sets the main window's and the login's hooks that open the dialog.
void InstallSettings();

class Opcje : public QDialog {
  Q_OBJECT

 public:
  explicit Opcje(QWidget* parent = nullptr);

  // The page index a tree key shows; 0 for an unknown key.
  static int PageIndex(const QString& key);

  // --- Frame ---
  QTabWidget* SSTab1 = nullptr;
  QTreeWidget* treeKat = nullptr;
  QWidget* lblName = nullptr;
  QLabel* lblNameVal = nullptr;
  QLabel* lblNameValShadow = nullptr;
  std::array<QWidget*, 10> Dane{};
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;
  int CurrentPage = 0;

  // --- "Twoja firma" ---
  QPlainTextEdit* poleTxt0 = nullptr;  // the company name, several lines
  // The one-line fields poleTxt(1) to poleTxt(12); 0 and 8 are the
  // multi-line boxes above and on the invoice page.
  std::array<QLineEdit*, 13> poleTxt{};
  QLineEdit* poleKod0 = nullptr;
  BlueCommand* ButtonKontoZmien = nullptr;

  // --- "Zabezpieczenia" ---
  QCheckBox* PasswordOnOff = nullptr;
  QLineEdit* Password01 = nullptr;
  QLineEdit* Password02 = nullptr;
  QLabel* opis21 = nullptr;
  QLabel* opis22 = nullptr;
  bool PasswordEdited = false;

  // --- "Faktury VAT" ---
  QTabWidget* SSTab2 = nullptr;
  NumberBox* FakturyNumerNow = nullptr;
  NumberBox* KorektyNumerNow = nullptr;
  NumberBox* ProformaNumerNow = nullptr;
  QCheckBox* FakturyNumerZerowanie = nullptr;
  QComboBox* FakturyNumerZerowanieTermin = nullptr;
  QLabel* opis19 = nullptr;
  QComboBox* FakturyNumerList = nullptr;
  QLineEdit* FakturyNumerPrzyklad = nullptr;
  QCheckBox* fAutoChanges = nullptr;
  QComboBox* fWyborTab = nullptr;
  QCheckBox* fRaport_BezWplat = nullptr;
  QComboBox* fSposobSumowania = nullptr;
  QComboBox* cboFakAdd = nullptr;
  QPlainTextEdit* cboFakAddText = nullptr;
  BlueCommand* ButtonWstaw = nullptr;
  QListWidget* cboFakAddList = nullptr;
  QPlainTextEdit* poleTxt8 = nullptr;
  QCheckBox* Check1 = nullptr;
  std::array<QString, 3> FakAddTexts;

  // --- "Magazyn" ---
  std::array<NumberBox*, 5> MagazynNr{};
  QCheckBox* MagazynZerowanie = nullptr;
  QComboBox* MagazynZerowanieOkres = nullptr;
  QLabel* opis35 = nullptr;
  QComboBox* Magazyn_FormaNumeru = nullptr;
  QLineEdit* Magazyn_FormaNumeru_Prev = nullptr;
  QComboBox* MagazynWgCen = nullptr;

  // --- "Zlecenia / zestawienia" ---
  std::array<NumberBox*, 3> ZleceniaNumer{};
  QCheckBox* ZleceniaZerowanie = nullptr;
  QComboBox* ZleceniaZerowanieList = nullptr;
  QLabel* opis50 = nullptr;
  QComboBox* ZleceniaForma = nullptr;
  QLineEdit* ZleceniaFormaEx = nullptr;
  QPlainTextEdit* ZleceniaWarunki = nullptr;

  // --- "Konta / waluta" ---
  QTreeWidget* KontaList = nullptr;
  std::array<QLineEdit*, 3> kontaTxt{};
  std::array<QLabel*, 3> kontaOpis{};
  BlueCommand* KontaAdd = nullptr;
  BlueCommand* KontaEdit = nullptr;
  BlueCommand* KontaDel = nullptr;
  BlueCommand* KontaSave = nullptr;
  BlueCommand* KontaCancel = nullptr;
  QCheckBox* Dokladnosc = nullptr;
  QCheckBox* Dokladnosc_Faktura = nullptr;
  QCheckBox* chWalutaAuto = nullptr;
  QCheckBox* chWalutaCalc = nullptr;
  bool AccountsChanged = false;

  // --- "Stałe wartości" ---
  QTreeWidget* StaleKat = nullptr;
  BlueCommand* StaleAdd = nullptr;
  BlueCommand* StaleEdit = nullptr;
  BlueCommand* StaleDel = nullptr;
  QMenu* MnuStale = nullptr;
  std::array<QList<qint64>, 3> DeletedStaleIds;  // units, VAT rates, payment methods

  // --- "Pracownicy / logo" ---
  QListWidget* Osoby_Lista = nullptr;
  BlueCommand* OsobyAdd = nullptr;
  BlueCommand* OsobyEdit = nullptr;
  BlueCommand* OsobyDel = nullptr;
  QList<qint64> DeletedPersonIds;
  QLineEdit* LogoTxt = nullptr;
  BlueCommand* LogoSelect = nullptr;
  QCheckBox* LogoIs = nullptr;
  LogoPreview* LogoPrev = nullptr;

  // --- "Ustawienia wizualne" ---
  // In the order of opcje::SzablonyKolumny: faktury, rejestr VAT, lista
  // faktur, kontrahenci, kontrahent, towar, kontakty, magazyn.
  std::array<QComboBox*, 8> Szablony{};
  QComboBox* Szablony_faktury = nullptr;
  QComboBox* Szablony_Kontrahent = nullptr;
  BlueCommand* Szablony_faktury_edit = nullptr;
  QListWidget* Szablony_Program = nullptr;
  QString LoadedSchemeName;

  // --- "Kolumny" ---
  QComboBox* colDzial = nullptr;
  QListWidget* colList = nullptr;
  BlueCommand* colNowUp = nullptr;
  BlueCommand* colNowDown = nullptr;
  QCheckBox* colBigRow = nullptr;
  QCheckBox* colGrids = nullptr;
  ListView* ColPrev = nullptr;
  opcje::TableCopy ColumnRows;
  opcje::TableCopy DepartmentRows;
  bool ColumnsChanged = false;

  // Handlers under their names.
  void treeKat_NodeClick(QTreeWidgetItem* node);
  // Every counter box read as a counter; the first one refused is shown on
  // its page with its message, and false.
  bool TakeCounters();
  void ButtonSave_Click();
  void ButtonClose_Click();
  void ButtonKontoZmien_Click();
  void PasswordOnOff_Click();
  void KontaAdd_Click();
  void KontaEdit_Click();
  void KontaDel_Click();
  void KontaSave_Click();
  void KontaCancel_Click();
  void cboFakAdd_Click();
  void cboFakAddText_MouseUp();
  void ButtonWstaw_Click();
  void StaleAdd_Click();
  void StaleEdit_Click();
  void StaleDel_Click();
  void OsobyAdd_Click();
  void OsobyEdit_Click();
  void OsobyDel_Click();
  void LogoSelect_Click();
  void LogoIs_Click();
  // Loads the picture into the preview; on success the path goes into
  // LogoTxt, else the error box shows and the path stays.
  bool LoadLogoPreview(const QString& path);
  void Szablony_faktury_edit_Click();
  void colDzial_Click();
  void colNowUp_Click();
  void colNowDown_Click();
  void colBigRow_Click();
  void colGrids_Click();

  // The entries as the save would store them.
  opcje::OpcjeData Entries() const;

 private:
  void BuildFrame();
  QWidget* BuildFirma();
  QWidget* BuildZabezpieczenia();
  QWidget* BuildFaktury();
  QWidget* BuildMagazyn();
  QWidget* BuildZlecenia();
  QWidget* BuildKonta();
  QWidget* BuildStale();
  QWidget* BuildOsoby();
  QWidget* BuildWizualne();
  QWidget* BuildKolumny();
  void LoadPages2(const opcje::OpcjeData& d);
  void EntriesPages2(opcje::OpcjeData& d) const;
  void AfterSavePages2();
  void FillTemplateList(int kind, const QString& stored);
  void colList_ItemCheck(QListWidgetItem* item);
  void MoveColumn(bool up);
  void ColumnsTouched();
  void Form_Load();
  void FakturyExample();
  void ZleceniaExample();
  void MagazynExample();
  void KontaBrowsing(bool browsing);
  void MainAccountFromList();
  void SetSaveDefault(bool value);
  void HandOverDefault(QWidget* multiLine);
  QTreeWidgetItem* Node(const QString& key) const;

  opcje::OpcjeData loaded_{recordmark::Mark(recordmark::New{})};
  bool filling_ = false;
  // Declared after FakAddTexts, which it edits.
  blocktext::Editor fakAdd_{FakAddTexts};
  QList<int> departmentRows_;  // positions in ColumnRows of the shown department
  bool schemeSaved_ = false;
};
