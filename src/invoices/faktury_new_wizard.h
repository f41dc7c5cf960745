#pragma once
// "Kreator faktur VAT": the four-step wizard in which every new sale
// invoice, pro-forma and purchase invoice is issued. An opener creates it
// with the kind (the load step reads it), sets dates, contractor, lines and
// currency through the public members, numbers a sale or pro-forma with
// GenerujNumer and shows it modally (see OpenFakturyNewWizard). "Zakończ"
// stores the invoice through fakturynew::ZapiszFakture and then runs the
// printout, the warehouse documents and the new contractor.
#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "controls/numberbox.h"
#include "invoices/currency_target.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_termin.h"
#include "registers/kondata.h"
#include "shared/numbering.h"

class BlueCommand;
class GraphicalCalendar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTimer;
class cSumator;
class clsTowarPole;
struct MagazynNewDocRequest;

class Faktury_new_wizard : public QDialog, public CurrencyTarget, public TerminTarget {
 public:
  // rodzaj 0 sale (and pro-forma), 1 purchase. The load step runs here, so
  // the kind is given first.
  Faktury_new_wizard(int rodzaj, bool proforma, QWidget* parent = nullptr);
  ~Faktury_new_wizard() override;

  // The payment-term dialog counts from the sale date.
  QDate TerminOd() const override;
  QDate TerminZaplaty() const override;
  void SetTerminZaplaty(const QDate& date) override;

  // ---- Public members ----
  bool IsItProforma = false;
  qint32 Numer_Faktury = 0;
  QString Forma_Numeru;
  int Rodzaj = 0;
  // The customer order the invoice is made from; 0 for none. Its save notes
  // that the order's goods were issued when it moves stock.
  qint64 IdZamowienia = 0;
  // The unit and VAT rate of the line saved last in any wizard of the run.
  static inline QString hidePolaJm;
  static inline QString hidePolaVat;

  clsKonData& KontrahentInfo() { return kontrahent_; }
  void KontrahentRefresh();
  void GenerujNumer();
  void SetFakturaNew(const QString& value);
  void SetFakturaValue(int index, const QString& value);  // index from 1
  void SetListaNew(const QString& value);
  void SetListaValue(int index, const QString& value);  // index from 1
  void MakeSum();
  void CalculateValues();
  int Wedlug() const { return wedlug_; }
  void SetWedlug(int value) { wedlug_ = value; }
  // Appends a grid row with its nine cells (the opener then calls
  // SetListaNew and SetFakturaNew).
  void AddListaRow(const QStringList& cells);

  // ---- Event handlers ----
  void ButtonNext_Click();
  void ButtonPrev_Click();
  void ButtonClose_Click();
  void ButtonNabywcaEdit_Click();
  void Timer1_Timer();
  void ButtonAdd_Click();
  void ButtonEdit_Click();
  void ButtonDel_Click();
  void ButtonWaluta_Click();
  void Check1_Click();
  void Check3_Click();
  void IsTermin_Click();
  void IsZaplacono_Click();
  void poleWaluta_Change();
  void poleWaluta_LostFocus();
  void Sposob_Change();
  void poleNumer_GotFocus();
  void poleNumer_LostFocus();
  void poleData_DblClick(int index);
  void Kalendarz_DateChange();
  void Label6_Click();

  // The visible step, 1..4.
  int Krok() const;
  const QStringList& FakturaValues() const { return fakturaValues_; }
  const QStringList& ListaValues() const { return listaValues_; }
  const cSumator& Sumator() const { return *sumator_; }
  // What "Zakończ" would store, read from the controls.
  fakturynew::NowaFaktura Dane() const;

  // ---- Controls ----
  QLabel* Label2 = nullptr;
  std::array<QLabel*, 2> KrokLabel{};   // Krok(0), Krok(1)
  std::array<QWidget*, 4> DanePanel{};  // Dane(0..3)
  BlueCommand* ButtonPrev = nullptr;
  BlueCommand* ButtonNext = nullptr;
  BlueCommand* ButtonClose = nullptr;
  QTimer* Timer1 = nullptr;
  std::map<int, QLabel*> Opis;
  QLabel* poleSprzedawca = nullptr;
  QComboBox* KontaList = nullptr;
  QLabel* poleKontrahent = nullptr;
  BlueCommand* ButtonNabywcaEdit = nullptr;
  QTableWidget* Lista = nullptr;
  BlueCommand* ButtonAdd = nullptr;
  BlueCommand* ButtonEdit = nullptr;
  BlueCommand* ButtonDel = nullptr;
  BlueCommand* ButtonWaluta = nullptr;
  QLabel* Label3 = nullptr;
  GraphicalCalendar* Kalendarz = nullptr;
  QLabel* Label6 = nullptr;
  QTabWidget* SSTab1 = nullptr;
  QLineEdit* poleNumer = nullptr;
  std::array<QDateEdit*, 3> poleData{};
  std::array<QCheckBox*, 2> OnlyMonth{};
  QCheckBox* IsTermin = nullptr;
  QCheckBox* IsZaplacono = nullptr;
  NumberBox* poleWaluta = nullptr;  // poleWaluta(0)
  QComboBox* Sposob = nullptr;
  QComboBox* Osoby = nullptr;
  std::array<QPlainTextEdit*, 2> poleUwagi{};
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check3 = nullptr;
  QCheckBox* Check4 = nullptr;
  QCheckBox* Check5 = nullptr;
  QCheckBox* Check6 = nullptr;
  QCheckBox* Check7 = nullptr;
  // Below the warehouse boxes of the last step: why "Dokonaj zmiany stanu w
  // magazynie" starts unticked (hidden when it starts as usual).
  QLabel* StanInfo = nullptr;
  QCheckBox* Check8 = nullptr;
  QComboBox* Combo1 = nullptr;
  QComboBox* Combo2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;

 protected:
  void reject() override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildWindow();
  void Form_Load();
  void GoTo(int krok);
  bool CheckStep(int krok, bool leaving);
  void ZapiszFakture();
  void Po(const fakturynew::NowaFaktura& f, qint64 id);
  QVector<QStringList> Rows() const;
  QString Cell(int row, int col) const;
  void SetCell(int row, int col, const QString& text);
  QString ZaplaconoKwota() const;

  NumberBox* kopie_ = nullptr;  // Combo2's edit box
  clsKonData kontrahent_;
  std::unique_ptr<cSumator> sumator_;
  QStringList fakturaValues_, listaValues_;
  QStringList konta_;  // the account entries, one per KontaList row after the placeholder
  int wedlug_ = 1;
  bool nowaPozycja_ = false;
  bool timerStarted_ = false;
  // The counter the wizard offered for the issue date's period (0 for a
  // purchase).
  qint32 offeredCounter_ = 0;
  // The number box holds a text the counter reading refused (a sale).
  bool numerOdrzucony_ = false;
  // Today's date at the load, and the counter that follows the issue date
  // into other periods.
  QDate today_;
  numbering::DateFollower follower_;
};
