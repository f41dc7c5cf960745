#pragma once
// "Kreator korekt faktur VAT": the four-step window in which the one
// correction of a stored sale or purchase invoice is prepared and stored,
// and the invoice page's command that fills and opens it. The data rules
// are in korekty_data.h; the window holds no SQL.
#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <map>

#include "invoices/korekty_data.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"

class BlueCommand;
class GraphicalCalendar;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class clsTowarPole;
struct MagazynNewDocRequest;

class Korekty_new_wizard : public QDialog {
 public:
  explicit Korekty_new_wizard(int rodzaj, QWidget* parent = nullptr);
  ~Korekty_new_wizard() override;

  QString Kontrahent_ID;
  int Rodzaj = 0;
  QString Waluta = QStringLiteral("PLN");  // the invoice's currency code
  qint64 Numer_Faktury = 0;
  recordmark::WindowMark Odczyt;  // taken before the invoice was read
  QVector<qint64> Wiersze;        // the stored line of each grid row, read with Odczyt
  QString Forma_Numeru;
  int Wedlug() const { return wedlug_; }
  void SetWedlug(int value) { wedlug_ = value; }

  void GenerujNumer();
  // The correction counter as read and the today its number was chosen
  // for, so that the number follows the date into other periods.
  void ZacznijNumeracje(const numbering::Series& seria, const QDate& today);
  void SetKorektaNew(const QString& value);
  void SetKorektaValue(int index, const QString& value);  // index from 1
  void SetListaNew(const QString& value);
  void SetListaValue(int index, const QString& value);  // index from 1
  void AddListaRow(const QStringList& cells);

  void ButtonNext_Click();
  void ButtonPrev_Click();
  void ButtonClose_Click();
  void ButtonEdit_Click();
  void Check1_Click();
  void Check3_Click();
  void Label6_Click();
  void poleNumer_GotFocus();
  void poleNumer_LostFocus();
  void Kalendarz_DateChange();

  int Krok() const;  // the visible page, 0..3
  const QStringList& KorektaValues() const { return korektaValues_; }
  const QStringList& ListaValues() const { return listaValues_; }
  korekty::Korekta Dane() const;

  std::array<QLabel*, 2> KrokLabel{};
  std::array<QWidget*, 4> DanePanel{};
  BlueCommand* ButtonPrev = nullptr;
  BlueCommand* ButtonNext = nullptr;
  BlueCommand* ButtonClose = nullptr;
  std::map<int, QLabel*> Opis;
  std::array<QLabel*, 4> poleSprzedawca{};
  std::array<QLabel*, 4> poleKontrahent{};
  // The corrected invoice's id, which the wizard carries and no user types.
  qint64 poleId = -1;
  QTableWidget* Lista = nullptr;
  BlueCommand* ButtonEdit = nullptr;
  QLabel* Label3 = nullptr;
  GraphicalCalendar* Kalendarz = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* poleNumer = nullptr;
  QComboBox* poleTytul = nullptr;
  QComboBox* Osoby = nullptr;
  QComboBox* Osoby2 = nullptr;
  QDateEdit* poleData = nullptr;
  QComboBox* Sposob = nullptr;
  QCheckBox* Check1 = nullptr;
  QCheckBox* Check2 = nullptr;
  QCheckBox* Check3 = nullptr;
  QCheckBox* Check4 = nullptr;
  QCheckBox* Check5 = nullptr;
  QComboBox* Combo1 = nullptr;
  QComboBox* Combo2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;

 protected:
  void reject() override;

 private:
  void BuildWindow();
  void Form_Load();
  void GoTo(int page);
  void Zapisz();
  // Whether the number box holds no refused number; else the refusal names
  // it and the focus goes back to it.
  bool NumerPrzyjety();

  // The number box holds a text that is no counter, left as typed.
  bool numerOdrzucony_ = false;
  QStringList korektaValues_, listaValues_;
  int wedlug_ = 1;
  numbering::DateFollower follower_;
};

// Fills the wizard as the correction command does (persons, dates, number,
// header blocks, lines) from the prepared data.
void WypelnijKorekte(Korekty_new_wizard& w, const korekty::Przygotowanie& p);

// The invoice page's "Korekta dokumentu..." on the invoice id: a corrected
// invoice is offered to the editor instead; a missing one opens nothing.
// `edit` runs the page's edit command; the wizard is shown modally.
// Returns false when the invoice does not exist.
bool Faktury_Korekta(qint64 id, const std::function<void()>& edit);

void InstallKorekty();
