#pragma once
// The printed monthly VAT register, sales or purchase: a landscape page with
// the firm, the title and the month; one table of thirteen columns with one
// row per entry (an invoice or a correction) followed by one row per taxed
// VAT rate of it; the month's totals, the exempt total and a summary per VAT
// rate. The data come gathered and formatted (amounts "0.00", dates
// "dd.mm.yyyy"); the layout comes from the template of
// szablony/rejestr_vat/<szablony_drukow.rejestr_vat>.
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

#include "reports/reportframe.h"

class VBReport;

// One rate row: net, rate text, VAT and gross, as printed.
struct RejestrVatStawka {
  QString netto, stawka, vat, brutto;
  bool operator==(const RejestrVatStawka&) const = default;
};

struct RejestrVatWpis {
  bool korekta = false;
  // The tax-point date (issue or correction date) and the date of receipt
  // (sale or receipt of the correction); "" for an empty date.
  QString dataObowiazku, dataOtrzymania;
  QString kontrahent;  // name, CR LF, postcode town, street, CR LF, "NIP: " nip
  QString numer;       // a correction: both numbers on two lines
  QString brutto, vat, netto;
  QString zw;  // "" when the entry has no exempt lines
  QList<RejestrVatStawka> stawki;
};

struct RejestrVatPrintData {
  int rodzaj = 0;  // 0 sales, 1 purchase
  int miesiac = 1;
  int rok = 2000;
  FirmaDane firma;
  QList<RejestrVatWpis> wpisy;  // in register order
  QString razemNetto, razemVat, razemBrutto, razemZw;
  QList<RejestrVatStawka> podsumowanie;  // in the order each rate was first met
};

// "Rejestr sprzedaży VAT" or "Rejestr zakupu VAT".
QString RejestrVatTytul(int rodzaj);

// Builds the register from the data and the template; `now` is the time of
// creation. Needs PrinterDC. Throws std::runtime_error, naming the entry,
// when stosunek_pol is missing, has fewer than 13 numbers or sums to 0.
std::unique_ptr<VBReport> BuildRejestrVatReport(const RejestrVatPrintData& data, const QString& templateText,
                                                const QDateTime& now);
