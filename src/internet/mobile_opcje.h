#pragma once
// OpcjeMobile "Kolvane Mobile - opcje": the shop account's login page (a new
// account is activated, an existing one logged into) and, after a login,
// the settings page of the firm's shop site, which is read from the login
// reply and sent back to the service in one request on "Zapisz". Only an
// activation stores the account in the firm's options.
#include <QDialog>
#include <QString>
#include <array>

#include "internet/mobile_service.h"

class BlueCommand;
class NumberBox;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class SendToNet;
struct XmlNode;

class OpcjeMobile : public QDialog {
  Q_OBJECT
 public:
  explicit OpcjeMobile(QWidget* parent = nullptr);
  ~OpcjeMobile() override;

  // The two pages, one shown at a time.
  QWidget* zvMobileDane0 = nullptr;
  QWidget* zvMobileDane1 = nullptr;

  // Login page.
  QLineEdit* zvPoleLoginID = nullptr;
  QLineEdit* zvPoleLogin = nullptr;
  BlueCommand* BlueCommand1 = nullptr;  // "Pomoc"
  BlueCommand* BlueCommand2 = nullptr;  // "Wejdź" / "Anuluj"
  BlueCommand* BlueCommand3 = nullptr;  // "Cennik usługi"
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusText = nullptr;
  SendToNet* SendToNet1 = nullptr;

  // Settings page.
  QTabWidget* SSTab3 = nullptr;
  std::array<QWidget*, 9> zvPoleTxt{};  // QLineEdit, or QPlainTextEdit for 2, 4 and 8
  QCheckBox* zvMobile_IsHaslo = nullptr;
  QCheckBox* zvMobile_IsWysylka = nullptr;
  QComboBox* zvMobile_SzablonyList = nullptr;
  BlueCommand* zvMobile_StylesEx = nullptr;  // "Wczytaj"
  QComboBox* zvMobile_Options = nullptr;
  QLabel* Label2 = nullptr;  // "Kliknij, aby zobaczyć przykłady"
  QLabel* Label3 = nullptr;  // "Importuj Twoje dane" (company block)
  QLabel* Label4 = nullptr;  // "Importuj Twoje dane" (company name)
  QLabel* EditMax = nullptr;
  QToolBar* tbKontakty = nullptr;
  QTableWidget* zvMobile_WysylkaList = nullptr;
  // The in-cell editor: a number box of the current cell's column.
  NumberBox* zvMobile_WysylkaListText = nullptr;
  BlueCommand* zvMobile_Del = nullptr;
  BlueCommand* zvMobile_Cancel = nullptr;
  BlueCommand* zvMobile_Save = nullptr;

  std::array<QString, mobile::kSitePlanCount> SitePlanTexts;

  QString Text(int index) const;
  void SetText(int index, const QString& text);

  void BlueCommand1_Click();
  void BlueCommand2_Click();
  void BlueCommand3_Click();
  void WczytajUstawieniaSklepu(XmlNode* doc);
  void WczytajListeSzablonow(const QString& reply);
  void zvMobile_StylesEx_Click();
  void zvMobile_Save_Click();
  void zvMobile_Del_Click();
  void zvMobile_Cancel_Click();
  void PokazAdresStrony();
  void tbKontakty_ButtonClick(const QString& key);
  void ImportujNazwe();
  void ImportujDane();

  void done(int result) override;

 private:
  void BuildLoginPage();
  void BuildSettingsPage();
  void ShowLoginPage(bool login);
  void Status(const QString& text);
  void LoginFieldsLocked(bool locked);
  void IdentyfikatorLeft();
  void PlaceEditor();
  void EditorChanged();
  bool WysylkaPrzyjeta();
  void AddWysylka(const QString& waga, const QString& cena);
  int currentPlan_ = -1;
  bool fillingContent_ = false;
  bool readingReply_ = false;  // a login reply is being read
};

// "Wystąpił błąd przy tworzeniu bazy XML!" or the fetch's other heading, CR
// LF and the reason, with the critical icon.
void ShowShopXmlError(const QString& heading, const QString& reason);
