#pragma once
// The correction of a stored sale or purchase invoice without its window:
// what the correction wizard is filled with (persons, the next correction
// number, the two header blocks, the lines at their price after discount),
// the correction number from the pattern, the save into the invoice's own
// rows with the stock moved by the difference (one transaction), the print
// request and the warehouse documents handed out after the save.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "documents/magazyn_open.h"
#include "invoices/faktury_edit_data.h"
#include "platform/db.h"
#include "shared/kontrahentblok.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"

namespace korekty {

inline const QString kNiePodano = QStringLiteral("(nie podano)");

// A grid row of the wizard: its eight cells, the goods id ("" for a line
// without goods) and the gross unit price after discount at full precision.
struct Linia {
  QStringList cells;
  QString towarId;
  QString cena;
  qint64 rowid = 0;  // the stored line it corrects
};

// A stored line as the wizard shows it: the discount folded into the price.
Linia LiniaKorekty(const fakturyedit::StoredLine& line, const QString& amountFormat);

// The four texts of a header block: the name cut at its first line break,
// the street, postal code and town, the tax number.
QStringList Blok(const KontrahentBlok& k);

// The next correction number of a sale: 1 when none was given yet (without
// asking); 1 when the restart period has passed and `ask` says yes; else
// the stored counter plus one.
// A number (the pattern `forma` on `today`) another correction already
// holds is never offered: the next free one is.
qint64 NastepnyNumer(db::Database& db, const QDate& today, const std::function<bool()>& ask,
                     const QString& forma);

// The number a sale correction dated `date` is offered, `today` being
// today: `current` (the counter the wizard chose for the counter's period)
// when the correction counter numbers the date, else the next free counter
// of the date's own period, from the corrections stored in it.
qint64 NumerNaDzien(db::Database& db, const QString& forma, const QDate& date, const QDate& today,
                    qint64 current);
// The correction counter as the numbering rules take it.
numbering::Series SeriaKorekt(db::Database& db);

// Whether the invoice already carries a correction; nullopt when the row
// does not exist.
std::optional<bool> MaKorekte(db::Database& db, qint64 id);

struct Przygotowanie {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no Przygotowanie without one.
  explicit Przygotowanie(const recordmark::Mark& mark) : odczyt(mark) {}
  qint64 id = 0;
  int rodzaj = 0;  // 0 sale, 1 purchase
  QString kontrahentId;
  QList<fakturyedit::Osoba> osoby, osoby2;  // "Wystawia:" and "Odbiera:", without "(nie podano)"
  QString osoba, osoba2;                    // the texts to show ("" keeps "(nie podano)")
  std::optional<qint64> numerFaktury;       // sale only
  QString forma;                            // the number pattern
  numbering::Series seria;                  // the correction counter as read (sale only)
  QString uwagaLicznika;                    // the stored counter was unusable: what to tell, once
  QDate dzis;                               // the today the number was chosen for
  QStringList sprzedawca, nabywca;          // four texts each
  QString walutaKod;                        // "PLN" when the invoice has none
  QString numerDokumentu;                   // the invoice's own number
  QStringList sposoby;
  QString sposobLast;
  QVector<Linia> linie;     // by line id
  recordmark::Mark odczyt;  // taken before the invoice was read
};

// Everything the correction command puts into the wizard. Throws db::Error
// when the invoice does not exist.
Przygotowanie Przygotuj(db::Database& db, qint64 id, const QDate& today, const std::function<bool()>& ask,
                        const QString& amountFormat);

// The number box after a sale's number is rebuilt: a numeric text becomes
// the counter, any other text keeps it; the result is the pattern filled
// with the counter and the date.
QString GenerujNumer(const QString& forma, const QString& poleNumer, qint64& numerFaktury, const QDate& data);

// ---- The save ----------------------------------------------------------------

struct Korekta {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no Korekta without one.
  explicit Korekta(const recordmark::Mark& mark) : odczyt(mark) {}
  qint64 id = 0;
  int rodzaj = 0;
  QString numer, tytul, sposob;
  QDate data, dataOtrzymania;
  QString osoba, osoba2;  // as the lists read; "(nie podano)" is stored as ""
  qint64 numerFaktury = 0;
  QString wzor;             // the pattern of a sale's number ("" the firm's)
  bool zmianaStanu = true;  // "Dokonaj zmiany stanu w magazynie"
  QVector<Linia> linie;     // in grid order
  recordmark::Mark odczyt;  // Przygotowanie::odczyt
};

struct Zapisana {
  QString numerDokumentu;  // "" when the invoice row is gone
  bool towarChanged = false;
  QString numer;        // the correction's number stored
  QString numerZajety;  // the offered number another correction took meanwhile; "" none
  // The invoice got its correction from another instance after the wizard
  // opened: nothing was stored (the stock neither), the user is told
  // kMaJuzKorekte.
  bool maJuzKorekte = false;
};

inline const QString kMaJuzKorekte = QStringLiteral(
    "Ta faktura posiada już korektę! Zapisano ją w innym oknie programu, gdy ten kreator był otwarty. "
    "Tej korekty nie zapisano.");

// Stores the correction in one transaction: the header, every line's
// corrected values paired with the stored lines by id, the stock of goods
// lines moved by the difference (a sale gives back what was taken off, a
// purchase the other way) and, for a sale, the correction counter. A sale
// correction's number is looked at again inside the transaction: one that
// another instance stored meanwhile is replaced by the next free one; the
// counter never goes below the stored one (unless a new period opens) nor
// its date back. An invoice that carries a correction by then (another
// instance corrected it since the wizard opened) is left as it is:
// maJuzKorekte, nothing stored. One whose row or lines another instance
// wrote otherwise since odczyt throws db::Error (errChangedMeanwhile). Throws
// db::Error; a failure leaves the database as it was. A corrected quantity,
// price or line value that no amount holds throws errDataConversion
// (fakturaliczby) before anything is written.
Zapisana ZapiszKorekte(db::Database& db, const Korekta& k);

// Called after each line is stored with its stock, 1-based (tests make a
// failure happen there).
inline std::function<void(int)> AfterLineStored;

// What the user is told when the save replaced a taken number.
QString NumerZmienionyTekst(const QString& zajety, const QString& nadany);

struct Druk {
  bool drukuj = false;
  int count = 0;
  bool oryginal = false;
};
// The printout request of the last page: print box, "Oryginał", "Kopia" and
// the copies text (a text that is no number counts 0).
Druk DrukKorekty(bool check1, bool oryginal, bool kopia, const QString& copies);

// The warehouse documents for the stored correction: raised quantities first
// (sale WZ, purchase PZ), then lowered ones (sale ZZ, purchase KR with the
// quantity negated). Only goods lines; a pass without lines gives no document.
QList<MagazynNewDocRequest> DokumentyMagazynowe(db::Database& db, qint64 id, int rodzaj, const QString& numer,
                                                const QDate& data, const QString& amountFormat);

}  // namespace korekty
