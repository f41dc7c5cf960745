#pragma once
// "Faktury - wpłaty" and "Faktury - wpłata": the payments of the invoice open
// in the editor, as its working copies under the editor's WplatyID. Adding,
// editing and deleting change only those rows (each write its own
// transaction); they count for the invoice when the editor saves it. After
// every change the editor's paid box takes the new sum of the amounts.
// "KP" starts a cash-in document of the current cash report from the
// selected payment; the payment itself stays as it is.
#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "controls/numberbox.h"
#include "invoices/faktury_wplaty_data.h"
#include "shared/waluta.h"

class BlueCommand;
class ImageList;
class KontrahentBlok;
class ListItem;
class ListView;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class ToolBarN;
class cFlatHeader;
struct KasaDocRequest;

// The invoice whose payments the window shows, as its editor holds it now
// (the editor makes it; the window is modal over the editor, so nothing of
// it changes while the window is open). The window tells the editor each
// new sum through `setSuma`.
struct FakturaWplatyHost {
  qint64 wplatyId = 0;                  // the payments' invoice id, negative for working copies
  double brutto = 0;                    // the invoice's gross as the editor sums it
  std::function<void(double)> setSuma;  // the paid box and amount take the new sum
  WalutaDokumentu waluta;
  const KontrahentBlok* kontrahent = nullptr;  // null without a buyer
  QString numer;                               // for a new payment's title
  QDate data;
  QWidget* owner = nullptr;
};

class Faktury_wplaty : public QDialog {
 public:
  // The invoice whose payments are shown; the toolbar takes the pictures of
  // the main window's buttons when given.
  explicit Faktury_wplaty(FakturaWplatyHost invoice, const ImageList* imgListButtons = nullptr,
                          QWidget* parent = nullptr);
  ~Faktury_wplaty() override;

  // ---- Public operations ----
  void MakeInfo();
  void SetButtonsEnabled();
  void SaveSum();
  void GetList(qint64 id);

  // ---- Loading and unloading ----
  void Form_Load();
  void Form_Unload();

  // ---- Events ----
  void Toolbar_main_ButtonClick(const QString& key);
  void List_ColumnClick(int position);  // 1-based
  void List_DblClick();
  void ButtonClose_Click();

  // The sum of the payments shown (read from their stored amounts).
  double Suma() const { return suma_; }
  qint64 IdFaktura() const { return idFaktura_; }
  const FakturaWplatyHost& Invoice() const { return invoice_; }
  // The list's row of the payment, added when missing; null without a
  // column set.
  ListItem* RowOf(qint64 idWplaty, bool add);

  // How the KP is opened from a payment. Unset: OpenKasaDocFromPayment.
  static inline std::function<void(const KasaDocRequest&, QWidget*)> OpenKasaDocHook;

  // ---- Controls ----
  ToolBarN* Toolbar_main = nullptr;
  ListView* List = nullptr;
  QWidget* Picture1 = nullptr;
  QLabel* Label1 = nullptr;  // "Podsumowanie:"
  QFrame* Line1 = nullptr;
  QLabel* Label2 = nullptr;
  BlueCommand* ButtonClose = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildWindow();
  void LayOut();
  void Nowa();
  void Edytuj();
  void Usun();
  void KP();

  FakturaWplatyHost invoice_;
  std::unique_ptr<cFlatHeader> header_;
  qint64 idFaktura_ = 0;
  double suma_ = 0;
  bool setAdded_ = false;
  bool unloaded_ = false;
};

class Faktury_wplaty_item : public QDialog {
 public:
  explicit Faktury_wplaty_item(Faktury_wplaty& list, QWidget* parent = nullptr);

  // ---- Public operations ----
  // Shows payment id for editing; false (after the error) when it cannot be
  // read.
  bool GetInfo(qint64 id);
  void PrepareNew(double kwota);

  // ---- Events ----
  void ButtonSave_Click();
  void ButtonClose_Click();

  qint64 Id() const { return id_; }

  // ---- Controls ----
  QDateEdit* poleData = nullptr;
  std::array<QLineEdit*, 2> poletxt{};  // 0 the title, 1 the remarks
  NumberBox* poleCur = nullptr;
  QRadioButton* Option1 = nullptr;  // "Gotówka"
  QRadioButton* Option2 = nullptr;  // "Przelew:"
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

 private:
  void BuildWindow();
  void Form_Load();

  Faktury_wplaty& list_;
  qint64 id_ = -1;
};

// The editor's "Wpłaty": the payments window over its working copies,
// modal over the editor.
void ShowFakturyWplaty(FakturaWplatyHost invoice);
