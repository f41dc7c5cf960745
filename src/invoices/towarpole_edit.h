#pragma once
// The line dialog "Dane towaru lub usługi": one document line (name, index,
// unit, PKWiU, quantity, net and gross unit price, VAT rate, discount), with
// goods proposed from the goods base, the net and gross prices kept in step
// with the rate, a live preview of the line's value and the checks of a save.
// It is opened only through clsTowarPole::Show and edits that object.
//
// The rules the dialog applies to data are free functions below, so that
// they can be used and tested without the window.
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <QVector>
#include <array>
#include <optional>

#include "controls/numberbox.h"
#include "platform/db.h"

class QAction;
class QComboBox;
class QLabel;
class BlueCommand;
class QToolBar;
class clsTowarPole;

// ---- Rules of the line dialog -----------------------------------------------
namespace towarpole {

// One goods row as the dialog completes from it. Prices are general number
// texts; Null columns are "". Id is "" for a service (rodzaj 0).
struct TowarEntry {
  QString nazwa;
  QString indeks;
  QString jm;
  QString sww;
  QString vat;
  QString brutto;
  QString zMarza;  // sale gross price with margin: brutto + brutto * marza / 100
  QString bruttoExport;
  QString id;
};

// The goods list, services first, then goods, each by name; goods only when
// onlyMagazyn is set.
QVector<TowarEntry> LoadTowarList(db::Database& db, bool onlyMagazyn);
// One goods row by its id; nothing when there is no such row.
std::optional<TowarEntry> ReadTowar(db::Database& db, const QString& id);
// The first entry whose name (or index, with byIndex) begins with the typed
// text, case-blind; -1 when none does or the text is empty.
int FindTowarEntry(const QVector<TowarEntry>& list, const QString& typed, bool byIndex);
// The gross price proposed for a picked entry: the export price for export
// documents, else the price with margin for a sale, else the base price.
QString ProposedBrutto(const TowarEntry& entry, bool exportPrices, bool sale);
// The contractor's discount on the goods (towar_rabaty.procent as text);
// nothing when either id is empty or no discount is recorded.
std::optional<QString> TowarRabat(db::Database& db, const QString& kontrahentId, const QString& towarId);
// The stock of the goods when it is below the quantity; nothing otherwise.
std::optional<QVariant> StanPonizej(db::Database& db, const QString& towarId, double ilosc);

// A number typed in a box: decimal comma, grouping blanks allowed. False
// (and 0) when the text is no number.
bool ReadNumber(const QString& text, double* value);
// The text without the blanks that group thousands, as ReadNumber reads it.
QString PlainNumber(QString text);
// The VAT rate of a rate text as a whole number of percent (0 for a label).
int StawkaProcent(const QString& vat);
// The gross from the net and the net from the gross, unrounded.
double BruttoZNetto(double netto, int stawka);
double NettoZBrutto(double brutto, int stawka);
// The display format of the price boxes built from the amount format
// ("#,##0.00" for "0.00").
QString PriceDisplayFormat(const QString& amountFormat);

// The preview: Wartosc is the line's net, VAT and gross (three lines),
// Rabat the discount amounts (empty when the discount box is disabled).
// The discount and the quantity are the numbers their boxes spell (none for
// a text that is no number: 0).
struct Podglad {
  QString Wartosc;
  QString Rabat;
};
Podglad ObliczPodglad(const QString& vat, std::optional<double> upust, std::optional<double> ilosc,
                      double brutto, bool upustEnabled);

}  // namespace towarpole

// A price box: keeps the full value typed or computed and shows it with the
// display format while it has no focus. A number box whose number is the
// full value.
class PriceEdit : public NumberBox {
 public:
  explicit PriceEdit(QWidget* parent = nullptr);
  // The full value text (what a calculation reads).
  QString Text() const { return full_; }
  QString NumberText() const override { return full_; }
  void SetText(const QString& text);
  void SetDisplayFormat(const QString& format);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ShowValue();
  QString full_;
  QString format_;
};

class Faktury_pole : public QDialog {
  Q_OBJECT

 public:
  // Loads the dialog for the line it edits (the goods list, the unit and
  // rate lists, the price box format, the starting values).
  explicit Faktury_pole(clsTowarPole* line, QWidget* parent = nullptr);
  ~Faktury_pole() override;

  clsTowarPole* MyClass = nullptr;
  // Document kind, 0 for sale.
  int Rodzaj = 0;

  // Recomputes the price boxes and the preview: direction 0 the gross from
  // the net, 1 the net from the gross, other values convert nothing; with
  // previewOnly no price box changes.
  void Oblicz(int direction, bool previewOnly);

  // Controls.
  QToolBar* tbMenu = nullptr;
  QAction* tbMenuAuto = nullptr;  // the toggle "Auto-uzupełnianie", key "auto"
  QWidget* Picture1 = nullptr;
  QLabel* Label1 = nullptr;  // discount amounts
  QLabel* Label2 = nullptr;  // line value
  // 0 name, 1 PKWiU, 2 quantity, 3 index, 4 discount.
  std::array<QLineEdit*, 5> poletxt{};
  BlueCommand* ButtonSelect = nullptr;
  QComboBox* poleMiara = nullptr;
  // 0 net, 1 gross.
  std::array<PriceEdit*, 2> poleWaluta{};
  QComboBox* poleVat = nullptr;
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;
  // 0 "PKWiU:", 1 "Ilość:", 2 "VAT (%):", 3 "Cena brutto:", 4 "Cena netto:",
  // 5 "Jednostka miary:", 6 "Indeks:", 7 "Nazwa towaru lub usługi:", 8 "Upust (%):".
  std::array<QLabel*, 9> opis{};

  // Handlers.
  void ButtonSave_Click();
  void ButtonClose_Click();
  void ButtonSelect_Click();
  void tbMenu_ButtonClick(const QString& key);
  // Auto-completion of the name (0) and index (3) boxes; true when the key
  // was consumed.
  bool poletxt_KeyPress(int index, const QString& typed);
  void poletxt_KeyUp(int index);
  void poletxt_Change(int index);
  void poletxt_LostFocus(int index);
  void poleWaluta_KeyUp(int index);
  void poleWaluta_LostFocus(int index);
  void poleVat_Change();

  const QVector<towarpole::TowarEntry>& TowarList() const { return towarList_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Enter presses "Zapisz", as the window's default button.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildUi();
  void Form_Load();
  void WypelnijTowar(const towarpole::TowarEntry& entry, bool exportPrices, bool sale);
  void ProponujRabat();
  // An auto-completion only proposes the goods: the line stays linked to
  // them while the name box (and, for an index completion, the index box)
  // still holds the completed goods' text. Typing anything else gives back
  // what the completion filled in, so the line is a free line again.
  void SprawdzUzupelnienie();
  void WycofajUzupelnienie();

  // The completed goods and the boxes as they were before the completion.
  struct Uzupelnienie {
    towarpole::TowarEntry entry;
    bool byIndex = false;
    QString id, inne, jm, pkwiu, vat, netto, brutto, upust;
  };
  std::optional<Uzupelnienie> uzupelnienie_;
  QVector<towarpole::TowarEntry> towarList_;
  bool loading_ = true;
  // poletxt(2) and poletxt(4): the number boxes of the quantity and the
  // discount.
  NumberBox* ilosc_ = nullptr;
  NumberBox* upust_ = nullptr;
};
