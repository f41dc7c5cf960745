#pragma once
// "Dokument kasowy - opcje" (window name "Kasa_doc"): one cash document of a
// cash report, new (PrepareNew) or stored (GetInfo). KP and KW documents are
// numbered from the report's counters; up to five titled amounts make the
// total. The save stores everything in one transaction (kasa_doc_data.h);
// only after the commit are the cash page's list and captions brought in
// step. A failed save shows the error and keeps the window with its input.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "controls/numberbox.h"
#include "documents/kasa_doc_data.h"
#include "documents/kontrahent_ramka.h"
#include "invoices/currency_target.h"
#include "registers/kondata.h"
#include "shared/kontrahentblok.h"
#include "shared/recordmark.h"
#include "shared/waluta.h"

class BlueCommand;
class KasaPage;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class Kasa_Doc : public QDialog, public CurrencyTarget {
  Q_OBJECT
 public:
  // The page whose list the save keeps in step (null: none).
  explicit Kasa_Doc(KasaPage* page, QWidget* parent = nullptr);

  // A new document of the kind in the report, with a first title and amount.
  void PrepareNew(qint64 IDRaport, int kind, const QString& Tytul, double Kwota);
  // Loads a stored entry for editing; false (after the error) when it cannot
  // be read.
  bool GetInfo(qint64 id);

  // The document's contractor; the caller may fill it.
  clsKonData& KontrahentInfo() { return kontrahent_; }
  // A new document's currency (the button left as it is) and contractor,
  // shown in the frame.
  void UstawDane(const WalutaDokumentu& waluta, const KontrahentBlok& kontrahent);

  QTabWidget* SSTab1 = nullptr;
  std::array<QDateTimeEdit*, 1> poleData{};
  QComboBox* Combo1 = nullptr;
  // 0 number, 1 position, 2 report number (number boxes of whole numbers),
  // 3 cash plan.
  std::array<QLineEdit*, 4> poleTxt{};
  std::array<QLabel*, 2> lblRow{};  // "Numer dokumentu:", "Pozycja, nr raportu:"
  QFrame* poleAdres_bg = nullptr;
  QLabel* poleKontrahent = nullptr;
  QPushButton* ButtonEditAdres = nullptr;
  QFrame* tabBG = nullptr;
  std::array<QComboBox*, 5> TabItem{};
  std::array<NumberBox*, 5> TabCur{};
  QPushButton* ButtonWaluta = nullptr;
  QLabel* lblRazem = nullptr;
  BlueCommand* ButtonPobierz = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void ButtonPobierz_Click();
  void ButtonClose_Click();
  void ButtonEditAdres_Click();
  void ButtonWaluta_Click();
  // The sum of the amount boxes that hold a number, "0.00".
  void UpdateRazem();

  qint64 Id() const { return id_; }
  qint64 IdRaport() const { return idRaport_; }
  int Kind() const { return kind_; }
  // The KP or KW number of a new document.
  qint64 Numer() const { return nr_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void UstawWzoryNumerowKasy();
  bool NumerEdytowalny() const;
  void NumerFocusOut();
  // The document as the boxes hold it.
  kasa::DokumentKasowy Dokument() const;

  KasaPage* page_;
  qint64 id_ = -1;
  recordmark::WindowMark odczyt_;  // taken before the stored document was read
  qint64 idRaport_ = -1;
  int kind_ = 0;
  qint64 nr_ = 0;
  QString wzorKP_, wzorKW_;
  clsKonData kontrahent_;
  KontrahentRamka ramka_;
  // poleTxt(0) to (2) as the number boxes they are.
  std::array<NumberBox*, 3> liczby_{};
  // Whether a new KP or KW document's number box shows its pattern (not
  // the bare number being typed, nor a number it refused).
  bool numerWzor_ = false;
};

// What the invoice payments window hands over to make a KP from a payment.
struct KasaDocRequest {
  qint64 IDRaport = -1;  // the current report (kasa::GetSelectedKasaRaport)
  QString Tytul;
  double Kwota = 0;
  // The invoice's currency.
  WalutaDokumentu Waluta;
  // The invoice's contractor; the cash document keeps neither the symbol nor
  // the person.
  KontrahentBlok Kontrahent;
};
// Prepares a KP through the cash document editor from the request (contractor
// and currency copied, the contractor block shown) and shows it modally.
// Returns whether the document was saved. A report of -1 is refused with
// nothing shown.
bool OpenKasaDocFromPayment(const KasaDocRequest& request, QWidget* parent = nullptr);
