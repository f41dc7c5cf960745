#pragma once
// The invoice editor's writes: the save of an invoice with its lines, stock,
// warehouse link and payments, the save and the removal of its correction,
// and the checks that run before anything is written. Free functions on a
// company database; the window gathers its state into the structs below.
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "platform/db.h"
#include "shared/kontrahentblok.h"
#include "shared/recordmark.h"
#include "shared/waluta.h"

namespace fakturyedit {

// One grid row of the invoice as the user left it (cell texts) with its
// goods id and its gross price at full precision.
struct LineToSave {
  QString idTowar, nazwa, indeks, jm, sww, ilosc, brutto, vat, upust;
  qint64 rowid = 0;  // the stored line it was read from; 0 for a line added in the editor
};

// One row of the correction grid with its price at full precision.
struct KorektaLineToSave {
  QString nazwa, indeks, jm, sww, ilosc, brutto, vat;
  qint64 rowid = 0;  // the stored line it corrects; 0: the line at its place
};

struct KorektaToSave {
  QString numer;
  QDate data;
  QString sposob;
  bool paid = false;
  bool writePaid = true;  // a correction made in the wizard leaves IsPaid as it is
  QDate dataOtrzymania;   // written for a purchase invoice only
  QString tytul;
  QString osoba, osoba2;  // "" for "(nie podano)"
  QVector<KorektaLineToSave> lines;
};

struct InvoiceToSave {
  // Made with the mark of the read its data come from, or with
  // recordmark::New for a new record: there is no InvoiceToSave without one.
  explicit InvoiceToSave(const recordmark::Mark& mark) : read(mark) {}
  qint64 id = 0;
  bool szablon = false, proforma = false;
  int rodzaj = 0;  // as loaded: 0 sale, 1 purchase
  qint64 wplatyId = 0;
  QString numer;  // or the template's name
  QDate dataWystawienia, dataSprzedazy, terminZaplaty;
  bool onlyMonthSprzedaz = false, onlyMonthTermin = false, isTermin = false;
  QString sposob, uwagi, addfield;
  int wedlug = 1;
  int szablonRodzaj = 0;  // a template's kind combo
  WalutaDokumentu waluta;
  QString kontoNazwa, kontoNumer, kontoBic;
  KontrahentBlok kontrahent;     // Id "" for a contractor typed by hand
  QString osobaFirmy;            // "" for "(nie podano)"
  double netto = 0, brutto = 0;  // the totals engine's
  double wplaty = 0;
  QVector<LineToSave> lines;
  // Set while the correction tab shows: it is written with the invoice and
  // the invoice's lines and stock stay as they are.
  std::optional<KorektaToSave> korekta;
  recordmark::Mark read;  // taken before the editor read the invoice
  // The rows of the lines the editor read (those the user removed too).
  QVector<qint64> readLines;
};

// A text box checked against its column before a save.
struct TextField {
  QString label, table, column, value;
};
// The message for the first text that does not fit its column ("" when all
// fit): "Tekst w polu „<label>” jest za długi (najwyżej <n> znaków).".
QString TooLongText(db::Database& db, const QVector<TextField>& fields);

// Whether invoices move stock (faktury_autochanges "1"); a missing or
// unreadable option counts as off, a new firm's value.
bool AutoChanges(db::Database& db);

// The id of the first invoice that FindFakturaByNumer gives for the number,
// 0 when there is none.
qint64 FirstInvoiceWithNumber(db::Database& db, const QString& numer, int rodzaj, bool proforma,
                              const QString& nazwisko);

enum class KorektaRefusal { None, NoNumber, Duplicate };
// The checks of a correction's save: an empty number, or one that another
// invoice's correction has (compared without letter case).
KorektaRefusal CheckKorekta(db::Database& db, qint64 invoiceId, const QString& numer);
// Writes the correction's header columns and each corrected row into the
// stored line it corrects (by its row; without one, the i-th stored line in
// rowid order). A line gone meanwhile refuses the save as a change. Runs in
// the caller's transaction.
void WriteKorekta(db::Database& db, qint64 invoiceId, int rodzaj, const KorektaToSave& k);
// Removes the correction from the invoice's row in one transaction:
// korekta off, its title, number, date and receipt date Null. False when
// the row does not exist. With the editor's mark, an invoice another
// instance wrote since is refused as SaveInvoice refuses it.
bool UsunKorekte(db::Database& db, qint64 invoiceId, const recordmark::Mark& read);

// Why the invoice's numbers cannot be stored, "" when they can: a rate
// (other than the 0 an older row without one reads as), a quantity, a
// price or a discount of a line (of the correction's too), a line's value,
// the lines' sum, a total, the payments or a total in złoty that is no
// finite amount within the bound. SaveInvoice refuses such an invoice with
// this message before it writes anything, so a stored total is always the
// sum of its stored lines.
QString NumbersFault(const InvoiceToSave& f);

struct SaveResult {
  bool towarChanged = false;  // a stock rule applied
};

// Writes the invoice in one transaction (refused with NumbersFault's message
// as db::Error errDataConversion first), in this order: the correction
// (when given), the deletion of the invoice replaceId with its lines (0 for
// none), the payments (the working copies under wplatyId become the
// invoice's; their owner's note stays for the editor to forget with the
// copies it lets go of, since a setting written would tell every window
// the firm changed), the row, the re-link of its warehouse documents to a changed
// number, and, without a correction, its lines with the stock rule and the
// first linked warehouse document. Throws db::Error; a failure leaves the
// database as it was. Lines are written by their rows: only those the user
// added, changed or removed, each keeping its correction values, and the
// stock rule moves the goods of those only; a line another program added or
// removed since the editor read the invoice refuses the save as a change.
// An invoice deleted meanwhile (by another instance on the same file) is
// not written at all: the save throws db::Error with kInvoiceGone; one
// whose row or lines another instance wrote since f.read was taken throws
// db::Error (errChangedMeanwhile) with recordmark::kDocumentChanged.
SaveResult SaveInvoice(db::Database& db, const InvoiceToSave& f, qint64 replaceId, bool autoChanges);

inline const QString kInvoiceGone = QStringLiteral(
    "Ta faktura nie istnieje już w bazie danych (została usunięta w innym oknie programu). "
    "Zmiany nie zostały zapisane.");

// Called after each new line row is stored, with its 1-based number (tests
// make a failure happen there).
inline std::function<void(int)> AfterLineStored;

}  // namespace fakturyedit
