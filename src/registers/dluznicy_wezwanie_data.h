#pragma once
// The rules of the payment demand (kind 0) and the interest note (kind 1):
// the statutory interest behind "Suma należności:", the wording files and
// the user's own copies of them, and the printed letter (its data, its
// layout from Wezwanie.zvs and its texts). Callable without the dialog.
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/db.h"
#include "reports/printkit.h"
#include "shared/firmadane.h"
#include "shared/kontrahentblok.h"
#include "shared/waluta.h"

class VBReport;

namespace wezwanie {

// ---- The interest ------------------------------------------------------------

// The statutory interest rate, a year of 365 days.
inline constexpr double kStopaOdsetek = 13;

// What GetOdsetki reads of the dialog.
struct OdsetkiPola {
  int rodzaj = 0;
  QDate termin;       // "Termin zapłaty:"
  QDate zaplacono;    // "Zapłacono należność gł.:" (the note's end date)
  QDate wystawienia;  // "Data wystawienia wezwania:" (the demand's end date)
  QString naleznosc;  // "Należność główna:" as typed
  QString wplaty;     // "Dotychczasowe wpłaty:" as typed
  bool dolicz = false;
};

// The days the interest runs: from the due date to the end date, never
// fewer than 0 (an end date before the due date claims no interest).
qint64 DniOdsetek(const QDate& termin, const QDate& koniec);
// (base × 13 / 100) × (days / 365), rounded to grosze by formatting; days
// below 0 count as 0.
double Odsetki(double podstawa, qint64 dni);
// The total "Suma należności:" as plain number text (15 significant digits,
// decimal comma, "0" for zero). Each step on its own: a box that is no
// number makes its step give 0 (the interest, then the total).
QString SumaNaleznosci(const OdsetkiPola& pola);

// The invoice a letter is about, as GetInfo fills the dialog: the number,
// the due date (Null when none) and the principal and payments as "0.00"
// ("" when not stored).
struct FakturaWezwania {
  QString numer;
  QVariant termin;
  QString brutto, wplaty;
};
// Nothing for an id that is no number or names no row.
std::optional<FakturaWezwania> ReadFakturaWezwania(db::Database& db, const QString& inID);

// ---- The wording files ---------------------------------------------------------

// "Wezwanie.txt", "Wezwanie_ostre.txt", "Nota.txt" or "Nota_ostra.txt" by the
// kind (0 demand, else note) and the version (0 polite, else sharp).
QString PlikTresci(int rodzaj, int wersja);
// The same under szablony/wezwania/.
QString TrescRelative(int rodzaj, int wersja);

// The text above the table and, when the file held exactly one separator
// line (CR LF "---" CR LF), the text below it.
struct Tresc {
  QString czesc1;
  std::optional<QString> czesc2;
};
Tresc PodzielTresc(const QString& text);

// The user's own copy of the wording file to edit: made from the program's
// file when there is none yet (written whole, then renamed into place), then
// noted as a file the program wrote. "" when the program has no such file
// or the copy cannot be made.
QString KopiaTresci(int rodzaj, int wersja);

// ---- The letter -------------------------------------------------------------------

// The dialog's fields when "Drukuj" is pressed.
struct WezwaniePola {
  int rodzaj = 0;
  QString inID, nKontrahent;
  QString numer;      // poletxt(0)
  QDate termin;       // poleData(0)
  QDate zaplacono;    // poleData(1)
  QString naleznosc;  // P, poleWaluta(1)
  QString wplaty;     // W, poleWaluta(2)
  QString suma;       // S, poleWaluta(0)
  bool odsetki = false;
  int wersja = 0;
};

// Why "Drukuj" stops or warns, in the order it checks.
enum class Sprawdzenie {
  Dobrze,
  NiewypelnioneDane,   // no number, or a principal that is 0 or no number, or an
                       // amount or the sum due beyond the amounts' bound: stop
  BrakFaktury,         // no invoice chosen: warn, print
  NiezgodnoscFaktury,  // no contractor: inform, print
  BrakPlikuTresci,     // the wording file is missing: stop
};
Sprawdzenie SprawdzWezwanie(const WezwaniePola& pola);

// Everything the letter prints.
struct WezwaniePrintData {
  WezwaniePola pola;
  QDate dzisiaj;
  FirmaDane firma;                         // the letter's header and account number
  std::optional<QString> pierwszeKonto;    // numer of the first firma_konta row
  std::optional<KontrahentBlok> odbiorca;  // the contractor nKontrahent
  WalutaDokumentu waluta;                  // of the invoice inID; symbol "" at rate 1
};

// Reads the letter's data (every value a bound parameter). An id that is
// no number or names no row leaves its part empty.
WezwaniePrintData LoadWezwaniePrintData(db::Database& db, const WezwaniePola& pola, const QDate& dzisiaj);

// The empty letter of the template text (steps of the layout: margins, the
// title, the header boxes, the five sections and the two-column table with
// its borders, widths and fonts). Raises ReportError for a faulty template.
std::unique_ptr<VBReport> BuildWezwanieReport(const QString& templateText, const PrintMargins& margins);
// Writes the letter's texts into a report of BuildWezwanieReport: the
// company block, the date, the title, the recipient, the wording parts with
// their placeholders, the table and the signature. Without a wording text
// the texts above and below the table stay empty.
void FillWezwanieReport(VBReport& report, const WezwaniePrintData& data, const std::optional<QString>& tresc);

// The texts of the placeholders, as the letter prints them.
QString KwotaDoZaplaty(const WezwaniePrintData& data);  // P − W, "0.00"
QString KwotaOdsetek(const WezwaniePrintData& data);    // demand S − (P − W), note S; "0.00"
qint64 ZwlokaDni(const WezwaniePrintData& data);        // the delay printed
// An amount text in words in the letter's currency.
QString Slownie(const QString& kwota, const WalutaDokumentu& waluta);

// The whole "Drukuj": the checks with their messages, the printer, the
// template (Wezwanie.zvs and a row of szablony_drukow), the build under the
// one error box, and the print window. The report once the print window has
// closed, or null when it stopped.
std::unique_ptr<VBReport> DrukujWezwanie(db::Database& db, const WezwaniePola& pola);

}  // namespace wezwanie
