#pragma once
// Small value readers the invoice report gathers share: numbers and dates of
// stored columns, amounts and dates as the reports print them, and the lines
// of an invoice or its correction added to the totals engine.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <deque>
#include <optional>
#include <utility>

#include "invoices/korekta_sumy.h"
#include "invoices/sumator.h"
#include "platform/db.h"
#include "shared/waluta.h"

namespace fakturyraporty {

// A stored number; 0 when empty or no number.
double Liczba(const QVariant& value);
// A stored rate; 1 (złoty) when empty or no number.
double Kurs(const QVariant& value);
// The invoices' currency columns as the reports read them: a rate that is
// missing or no number counts as złoty, as Kurs reads it.
WalutaKolumny KolumnyWaluty();
// A stored date (time of day dropped); invalid when empty.
QDate Data(const QVariant& value);
// "dd.mm.yyyy", "" for an invalid date.
QString Dzien(const QDate& d);
// "0.00"; the mark of platform/storedvalue.h for a value no amount holds.
QString Kwota(double value);
// The texts one gather makes, each kept once: a year's report repeats the
// same amounts, units, rates and names over a hundred thousand lines, and
// every text kept is memory the report fills. Each text equals the one
// made for its own line.
class Teksty {
 public:
  // Kwota(value), made at the value's first use.
  QString Kwota(double value);
  // The text, or an equal one kept before.
  QString Wspolny(const QString& text);
  // Dzien(d), made at the date's first use.
  QString Dzien(const QDate& d);

 private:
  QHash<double, QString> kwoty_;
  QSet<QString> teksty_;
  QHash<QDate, QString> dni_;
};
// A stored goods id; 0 for none (ids start at 1).
qint64 TowarId(const QVariant& value);

// The values of many rows' fields as the gathers take them, each worked
// out once for each distinct stored value: a year's lines repeat the same
// names, units, rates, prices and quantities thousands of times. Each is
// what its reader makes of the field (NzStr, Liczba, Cena, TowarId, Upust)
// as Field gives it; a value the typed reads do not give as it is goes
// that way. Column i of a recordset has its own last value kept (the first
// kKolumny columns).
class Pola {
 public:
  explicit Pola(Teksty& teksty) : teksty_(teksty) {}

  // teksty.Wspolny(NzStr(field)).
  QString Tekst(const db::Recordset& rs, int i);
  // Liczba(field).
  double Liczba(const db::Recordset& rs, int i);
  // A stored price: Liczba(field), and no number (NaN) for a text naming
  // an infinity ("Inf").
  double Cena(const db::Recordset& rs, int i);
  // TowarId(field).
  qint64 Towar(const db::Recordset& rs, int i);
  // A number field's text and number: teksty.Wspolny(NzStr(field)) and
  // Liczba(field); the mark of platform/storedvalue.h for the text of a
  // number no amount holds.
  void Ilosc(const db::Recordset& rs, int i, QString* text, double* number);
  // Upust(field).
  double Upust(const db::Recordset& rs, int i);

 private:
  // A kept value's key and value where the hash keeps them: a QHash's
  // entries stay where they are until something is added to it, which
  // clears these (pointing, not copying, spares a shared key's count a
  // change at each row).
  template <typename T>
  struct Ostatni {
    const QByteArray* key = nullptr;
    const T* value = nullptr;
  };
  static constexpr size_t kKolumny = 9;
  template <typename T>
  using Ostatnie = std::array<Ostatni<T>, kKolumny>;
  template <typename T, typename Make>
  static const T& ZBajtow(QHash<QByteArray, T>& kept, Ostatnie<T>& last, int i, const char* utf8, int size,
                          Make make);
  template <typename T, typename Make>
  static const T& ZLiczby(QHash<quint64, T>& kept, double value, Make make);
  // The numbers of one reader: kept by their stored texts, the last ones
  // by column, and the number of a field that holds nothing (made once).
  struct Liczby {
    QHash<QByteArray, double> kept;
    // The texts of up to seven bytes ("11,13"), kept by their bytes and
    // length in one word: a price column's texts differ line after line,
    // and a word is found for a fraction of a text's look-up.
    QHash<quint64, double> krotkie;
    Ostatnie<double> last;
    std::optional<double> pusta;
  };
  template <typename Read>
  double Numer(const db::Recordset& rs, int i, Liczby& liczby, Read read);

  Teksty& teksty_;
  QHash<QByteArray, QString> napisy_;
  Liczby liczby_, ceny_;
  QHash<QByteArray, qint64> towary_;
  QHash<quint64, std::pair<QString, double>> ilosci_;
  QHash<quint64, double> upusty_;
  Ostatnie<QString> ostatnieNapisy_;
  // Whether column i's last number was stored as a text (an older
  // version's file keeps its prices so, line after line).
  std::array<bool, kKolumny> tekstem_{};
  Ostatnie<qint64> ostatnieTowary_;
};

// A stored discount as the lines take it: the number its "0.00" text reads
// back as (rounded half away from zero to the cent); 0 when empty or no
// number.
double Upust(const QVariant& value);

// One stored line as the totals take it: quantity, rate text, gross unit
// price, discount at two decimals; and the same as corrected.
using LiniaSum = korektasumy::Linia;
// Adds the lines: as invoiced, or for a correction each line as invoiced
// taken away and as corrected added without discount.
void DodajLinie(cSumator& sumator, const QList<LiniaSum>& linie, bool korekta);
// Adds the lines (DodajLinie) and sums them (SumujWartosci); a correction's
// rows and totals are then the corrected state's sums minus the invoiced
// state's (cSumator::UstawRoznice), each state summed at the engine's rate
// and mode.
void SumujLinie(cSumator& sumator, const QList<LiniaSum>& linie, bool korekta);

// Whether a line an older version stored out of every bound (a quantity or
// price no amount holds, or their value) is among the lines, as invoiced or,
// for a correction, as corrected: the totals they enter show the mark then,
// never a sum that leaves them out.
bool PozaZakresem(const QList<LiniaSum>& linie, bool korekta);

// The lines of the invoices that `where` selects from faktury (its "?"
// bound from params), by invoice id, each invoice's in stored order.
// The rate texts are kept once each in `teksty`; a price stored as a text
// naming an infinity ("Inf") reads as no number (NaN), not as 0. Throws
// db::Error.
QHash<qint64, QList<LiniaSum>> LinieSum(db::Database& db, const QString& where, const QVariantList& params,
                                        Teksty& teksty);
// The same lines when the invoices `where` selects are read already, their
// ids in `wybrane` (each once): read the cheaper way for how many they are.
QHash<qint64, QList<LiniaSum>> LinieSum(db::Database& db, const QString& where, const QVariantList& params,
                                        const QList<qint64>& wybrane, Teksty& teksty);

// The sums one row of the invoice list prints: cSumator's six totals
// (RazemNetto, RazemVat, RazemBrutto, then the same in złoty) and whether
// a line no amount holds is among the lines (PozaZakresem).
struct SumyWiersza {
  std::array<double, 6> razem{};
  bool poza = false;
};
// An invoice whose lines are summed: its id, its rate (the engine's
// SetWaluta), and where its sums go: as invoiced (SumujLinie and
// PozaZakresem of its lines, not a correction) and, for a correction (a
// place given), as corrected (the same with korekta).
struct FakturaLinii {
  qint64 id = 0;
  double kurs = 1;
  SumyWiersza* faktura = nullptr;
  SumyWiersza* korekta = nullptr;
};
// The sums of the lines of `faktury` (the invoices `where` selects, params
// binding its "?", each invoice once) put in their places, exactly as
// SumujLinie and PozaZakresem give them over the lines LinieSum reads, each
// invoice's lines summed as they are read (engines of the firm's summation
// mode): a year's hundred thousand invoices keep no lines. Throws
// db::Error.
void SumyLinii(db::Database& db, const QString& where, const QVariantList& params,
               const std::deque<FakturaLinii>& faktury, Teksty& teksty);

}  // namespace fakturyraporty
