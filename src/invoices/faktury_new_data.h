#pragma once
// What the new-invoice wizard reads and stores, without its window: the
// starting counter of a sale or pro-forma number, the firm's data the wizard
// shows, a goods row turned into a wizard line, the rules of the paid-amount
// box and the save of a finished invoice in one transaction.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>

#include "platform/db.h"
#include "shared/kontrahentblok.h"
#include "shared/numbering.h"
#include "shared/waluta.h"

namespace fakturynew {

// ---- Numbering ---------------------------------------------------------------

// The stored counter of a series and its restart settings. A pro-forma reads
// the options proforma_numer and proforma_last; a sale the faktury_opcje row
// (counter 0 and restart off when the table has no row).
struct Licznik {
  qint64 numer = 0;
  QDate ostatnia;  // invalid when empty or unreadable
  bool zerowanie = false;
  QString okres;  // "0" monthly, "1" yearly
  // The stored counter was no counter ("-5", "1e308", "abc"): `numer` is
  // then the highest counter the series' documents hold, and the window
  // that prepares a document says so once (NieczytelnyLicznik).
  bool nieczytelny = false;
};
Licznik LoadLicznik(db::Database& db, bool proforma);

// Sets the counter of `licznik` (its last date and restart settings read)
// from the stored value by the counter's reading (numbering::StoredCounter).
// An unusable one marks it `nieczytelny` and takes the highest counter of
// the series' documents (`numbers`, with their dates, read only then) in
// the period of the last one (the last date moves up to it), or of all
// when the series does not restart.
// Nothing stored (an older file without the option) goes on from the
// documents without a word.
void UstawLicznik(Licznik& licznik, const QVariant& stored, const QString& wzor,
                  const std::function<QList<numbering::StoredNumber>()>& numbers);

// What the window that prepares a document of the series (`seria`, in the
// genitive: "faktur pro forma") tells the user about an unusable counter;
// empty when the counter was read.
QString NieczytelnyLicznik(const Licznik& licznik, const QString& seria);

// Whether the counter restarts today. An empty last date counts as another
// month, but not as another year.
bool OkresUplynal(const Licznik& licznik, const QDate& today);

// The counter of a new invoice: the stored one plus one, or 1 after a
// passed period (asking `ask` when a counter was already given); when
// another invoice of the series already holds that number on `today` (the
// pattern `wzor` builds it), the next free one.
qint64 StartCounter(db::Database& db, bool proforma, const QDate& today, const std::function<bool()>& ask,
                    const QString& wzor);

// Whether a sale or pro-forma invoice with this number is stored.
bool NumerZajety(db::Database& db, const QString& numer, bool proforma);

// The stored counter as the numbering rules take it.
numbering::Series Seria(const Licznik& licznik);

// The numbers and their dates a query selects (number first, then date), as
// the numbering rules read the numbers stored in a period.
QList<numbering::StoredNumber> NumeryOkresu(db::Database& db, const QString& sql, const QVariantList& params);

// The counter a sale or pro-forma invoice dated `date` is offered, `today`
// being today: `current` (the counter the wizard chose for the counter's
// period) when the series' counter numbers the date, else the next free
// counter of the date's own period, from the invoices stored in it.
qint64 LicznikNaDzien(db::Database& db, bool proforma, const QString& wzor, const QDate& date,
                      const QDate& today, qint64 current);

// ---- What the wizard loads ---------------------------------------------------

struct Firma {
  QString sprzedawca;  // three lines: the name's first line, street and town, NIP
  QString wzor;        // the number pattern
  QString osobaLast, sposobLast;
};
Firma LoadFirma(db::Database& db);

// The stored entry of a firm account, "bank ||| numer ||| bic" (the firm's
// accounts are read by fakturyedit::LoadKonta), and the list's text for it.
QString KontoWpis(const QString& bank, const QString& numer, const QString& bic);
QString KontoTekst(const QString& bank, const QString& numer);
// The three stored parts of an account entry, split at the bare "|||".
QStringList SplitKonto(const QString& wpis);

// The bottom-of-page text a sale starts with (option faktury_add).
QString LoadFakturyAdd(db::Database& db);
// The chosen invoice print template (szablony_drukow.faktury), "" when none.
QString LoadSzablon(db::Database& db);

// ---- Lines ---------------------------------------------------------------------

// A wizard line: the nine grid cells, the goods id ("" for a line typed by
// hand or a service) and the gross unit price at full precision.
struct Linia {
  QStringList cells;  // 9 cells, grid order
  QString towarId;
  QString cena;
};

// A selected goods row as the kind dialog hands it to the wizard: on a sale
// the gross price is raised by the margin; the net price follows the whole
// rate (a rate that is no number counts as 0). False when there is no such
// goods row.
bool LiniaZTowaru(db::Database& db, qint64 towarId, bool sprzedaz, const QString& amountFormat, Linia& out);

// ---- Step rules ------------------------------------------------------------------

// The caption of the paid box for the paid text and the gross total:
// "Zapłacono: (25%)", or "Zapłacono:" when the total is not above zero.
QString ZaplaconoCaption(const QString& zaplacono, double brutto);
// Whether a paid text enables the payment date (it reads as more than 0).
bool ZaplaconoData(const QString& zaplacono);
// The first line (from 0) with an empty quantity, net, VAT, gross or
// discount cell; -1 when all are filled.
int PustaLinia(const QVector<QStringList>& rows);

// ---- The save -----------------------------------------------------------------

using Kontrahent = KontrahentBlok;

struct NowaFaktura {
  int rodzaj = 0;  // 0 sale, 1 purchase
  bool proforma = false;
  QString numer;
  qint64 licznik = 0;  // the counter behind the number
  QString wzor;        // the pattern the number was built from ("" the firm's)
  QDate dataWystawienia, dataSprzedazy, terminZaplaty, dataZaplaty;
  bool onlyMonthSprzedaz = false, onlyMonthTermin = false;
  bool isTermin = false;
  QString zaplacono;  // the paid box text
  QString sposob;
  QString osoba;  // the person box text ("(nie podano)" for none)
  QString konto;  // the chosen account entry
  QString uwagi, addfield;
  QVector<Linia> linie;
  double razemNetto = 0, razemBrutto = 0;
  int wedlug = 1;
  WalutaDokumentu waluta;
  Kontrahent kontrahent;
  bool zmianaStanu = false;  // "Dokonaj zmiany stanu w magazynie"
  bool terminarz = false;    // "Dodaj do terminarza termin zapłaty"
  qint64 zamowienieId = 0;   // the customer order it is made from; 0 none
};

// The id of a stored invoice the number would duplicate (a purchase: the
// same number from the same seller; else the same number, kind and
// pro-forma flag); 0 when there is none.
qint64 FindDuplikat(db::Database& db, const QString& numer, int rodzaj, bool proforma,
                    const QString& nazwisko);

// The quantity of a grid cell as stored: through "0.000", 0 for no number.
double IloscZKomorki(const QString& cell);

struct Zapisana {
  qint64 id = 0;
  bool towarChanged = false;
  QString numer;        // the number stored
  QString numerZajety;  // the offered number another invoice took meanwhile; "" none
};
// Stores the invoice in one transaction: the replaced invoice (zastap, its
// header and lines) removed, the header, the counter, the lines with their
// stock moves (noted on the customer order the invoice is made from), the
// payment, the firm's last choices and the scheduler entry.
// A sale's or pro-forma's number is looked at again inside the transaction:
// one that another instance stored meanwhile is replaced by the next free
// one (numerZajety says so). The counter never goes below the stored one
// unless the invoice opens a new period, and the last date never goes back.
// On an error nothing is stored and the error goes to the caller; numbers
// that LiczbyBlad refuses throw db::Error errDataConversion with its
// message before anything is written.
Zapisana ZapiszFakture(db::Database& db, const NowaFaktura& f, qint64 zastap);

// Why the invoice's numbers cannot be stored ("" when they can): the rate,
// the lines, their sum, the totals and the paid amount (fakturaliczby).
QString LiczbyBlad(const NowaFaktura& f);

// What the user is told when the save replaced a taken number.
QString NumerZmienionyTekst(const QString& zajety, const QString& nadany);

// The scheduler entry "termin zapłaty" the wizard adds for a new invoice:
// its subject, and its text up to the gross total that follows.
QString PlanZaplatyTemat(bool sprzedaz, const QString& numer);
QString PlanZaplatyTrescPoczatek(bool sprzedaz, const QString& numer);

// Deletes, inside the caller's transaction and before the invoice row
// goes, the due-date entry the wizard added for the invoice: the first entry
// with its subject, its text and its contractor that still carries the
// wizard's marks (expiry 24, icon 5). An entry the user saved in the plan
// editor has lost them and stays; a pro-forma gets no entry and deletes
// none. True when an entry went.
bool UsunPlanZaplaty(db::Database& db, qint64 fakturaId);

// Files the invoice's contractor in folder `katalog` with the automatic note
// of `today` (everything the buyer dialog takes: name, symbol, address, NIP,
// and the person as his contact person unless none was named), and links the
// invoice to it; one transaction. Returns the new contractor's id.
qint64 DodajKontrahenta(db::Database& db, const Kontrahent& k, qint64 katalog, qint64 fakturaId,
                        const QDate& today);

}  // namespace fakturynew
