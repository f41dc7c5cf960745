#pragma once
// The data work of the settings dialog "Ustawienia": everything its pages
// show is read into one plain struct, and a save writes it back in one
// transaction (the company row, both routes of options, the invoice and
// warehouse numbering, the bank accounts, the conditions text of service
// orders and, when asked, the re-summing of every invoice). No window: the
// dialog calls these and turns the results into messages.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/db.h"
#include "shared/firmakonta.h"
#include "shared/recordmark.h"

namespace opcje {

// One item of a fixed list (units, VAT rates, payment methods) as the page
// keeps it: the key tells its state, "JM=", "VT=" or "SP=" + id stored and
// unchanged, "AL=" + id stored and relabelled, "NW" + a number new.
struct Pozycja {
  QString key;
  QString nazwa;
  bool operator==(const Pozycja&) const = default;
};

// The three fixed lists, in the page's group order.
enum StalaGrupa { kJednostki = 0, kStawkiVat = 1, kSposoby = 2 };
struct StalaLista {
  QList<Pozycja> items;   // in the order shown: by nazwa, the VAT rates by value
  QList<qint64> deleted;  // stored ids removed, in the order of removal
};

// A person authorised to issue and receive invoices; id 0 for a person
// added in the dialog.
struct Osoba {
  qint64 id = 0;
  QString nazwisko;
  bool operator==(const Osoba&) const = default;
};

// A copy of a whole table: its field names in the table's order and every
// row's values by those positions.
struct TableCopy {
  QStringList fields;
  QList<QVariantList> rows;
  // The stored row each position was read from (the list columns only):
  // a move changes the values at two positions, never the rows they are
  // stored in, so that the stored order stays the order shown.
  QList<qint64> rowids = {};
  int Pos(const QString& field) const;
};

using firma::Konto;

// Every value the pages show and the save writes. A value that cannot be
// read (a missing row, column or option, a Null) stays empty.
struct OpcjeData {
  // The file's change mark taken before the values were read, and the
  // values as read (LoadOpcje sets both; a copy of the data shares them).
  // The save writes only the options, counters and list rows that differ
  // from what was read, and refuses one that another instance changed since;
  // without `odczyt` (data built by hand) it writes every value. After a
  // commit `odczyt` holds what was stored, the accounts added with their
  // rows, so that a second save of the same data writes nothing again.
  recordmark::Mark znacznik = {};
  mutable std::shared_ptr<const OpcjeData> odczyt = {};
  // The firm's row (shared/firmadane.h); without one the company fields
  // stay empty and the save writes no company row.
  bool firmaRow = false;
  // The firm row's columns the save writes, as they were read; the save
  // refuses a row another instance changed since, and after its commit
  // holds them as it stored them (a second save of the same data is no
  // change of another's).
  mutable QVariantList firmaOdczyt = {};
  QString nazwa, ul, miejscowosc, miejsceWystawiania, kod, tel, fax, kom, nip, regon, email, www;
  // The bank name of the main account as the main-account field shows it;
  // the save stores it as `bank`.
  QString bank;
  bool passExist = false;
  // True when the row holds a password (the entries then show a
  // placeholder, never the stored value).
  bool passStored = false;
  bool dokladnosc = false, doklFak = false, kursyAuto = false, pieczatka = false;
  QString fakturyNumerWzor;

  // Options read and written through the options cache.
  QString fakturyWedlug, rejestrBezwplat;
  std::array<QString, 3> fakAddTexts;  // pieczątka, firma, kontrahent

  // Options of the table, written straight into it.
  QString proformaNumer, fakturyAdd, fakturyOpentab, fakturyAutochanges, walutaCalc, magazynCeny;
  QString zleceniaNumer, zestawieniaNumer, zamowieniaNumer;
  QString zleceniaZerowanie, zleceniaZerowanieOkres, zleceniaFormat;

  // faktury_opcje, its first row: the last numbers as the boxes show them.
  bool fakturyOpcjeRow = false;
  QString fakturyNumer, korektaNumer;
  bool fakturyZerowanie = false;
  QString fakturyZerowanieOkres;

  // magazyn_dokumenty_numery, kinds 0 (WZ) to 4 (KR); a kind without a
  // row has none and is not written.
  std::array<std::optional<QString>, 5> magazynNr;
  // magazyn_opcje, its first row.
  bool magazynOpcjeRow = false;
  bool magazynZerowanie = false;
  QString magazynZerowanieOkres, magazynForma;

  // firma_konta in stored order; the first is the main account.
  QList<Konto> konta;

  // The conditions printed on service orders.
  QString warunki;

  // Units, VAT rates and payment methods.
  std::array<StalaLista, 3> stale;

  // osoby_wyst in stored order, and the stored ids removed.
  QList<Osoba> osoby;
  QList<qint64> deletedOsoby;

  // The invoice logo: the path and the switch; the save stores the path
  // only while the switch is on.
  QString logo;
  bool logoOn = false;

  // szablony_drukow, its first row, in the column order of SzablonyKolumny.
  bool szablonyRow = false;
  std::array<QString, 8> szablony;
  // The colour scheme, wyglad of the firm's row.
  QString wyglad;

  // opcje_kolumny (by idcat, index) and opcje_kolumny_dzialy (by nazwa).
  TableCopy kolumny;
  TableCopy dzialy;
};

// The columns of szablony_drukow in the order OpcjeData::szablony keeps
// them, and the template folder of each under szablony/.
const std::array<const char*, 8>& SzablonyKolumny();
const std::array<const char*, 8>& SzablonyFoldery();

// The key a new item gets ("NW" and a number unique within the run).
QString NewItemKey();

// What the save needs beyond the values: the user's password edits, whether
// the accounts were changed, and the summation mode with the answer to the
// re-summing question.
struct SaveRequest {
  bool passwordEdited = false;
  QString password;  // the first entry, only when edited
  bool accountsChanged = false;
  int sumowanie = 0;            // the chosen summation mode
  bool recalc = false;          // "Tak" to the re-summing question
  bool columnsChanged = false;  // the list-columns page was changed
};

// Reads every value of the pages, table by table, in the dialog's load
// order. Never throws: what cannot be read stays empty.
OpcjeData LoadOpcje(db::Database& db);

// The first validation message the entries fail ("" when they pass), in
// the order the dialog checks them. `passwordRequired` is the switch,
// `password1` and `password2` the entries as shown.
QString ValidateOpcje(const OpcjeData& data, bool passwordRequired, const QString& password1,
                      const QString& password2);

// The summation mode stored in the option faktury_wedlug made a whole
// number (anything that is not a number counts 0), for the question whether
// the mode changed.
int StoredSumowanie(const QString& fakturyWedlug);
// The list position a stored mode shows: 0 to 2, "sumowanie kolumn" (0)
// for anything else.
int SumowanieIndex(const QString& fakturyWedlug);

// The re-summing question, CR LF between its sentences.
QString RecalcQuestion();

// Writes everything in one transaction: the re-summing when asked, the
// company row, the conditions file, the options of both routes, the
// invoice numbering, the warehouse numbering and options, and the accounts.
// On any failure nothing is stored, the conditions file is as it was, and
// the error goes to the caller (db::Error, or FileError for the file). The
// new conditions text is written beside the file first and takes its place
// by a rename after the commit; the commit notes the staged file
// (NoteStagedFile, database/leftovers.h), so that a kill between the commit
// and the rename is finished by the next login, and a kill leaves the file
// and the database both old or both new.
// The options cache is not touched: see AfterCommit.
void SaveOpcje(db::Database& db, const OpcjeData& data, const SaveRequest& request);

// The list-columns page's moves within one department's rows of the copy:
// the row at `at` and its neighbour above (or below) change places and
// their indexes by one. False when there is no such neighbour.
bool MoveColumn(TableCopy& kolumny, const QList<int>& departmentRows, int at, bool up);

// A conditions file that could not be written; what() is the Polish
// message "Nie udało się zapisać pliku " + path + ": " and the cause (a full
// disk in the database's own words), or "." when no cause is known.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const QString& message);
  QString Message() const { return message_; }

 private:
  QString message_;
};

// After a committed save: the options cache reads every option again (or,
// should that fail, takes the five values written through it), and the
// amount format follows the precision switch.
void AfterCommit(const OpcjeData& data, const SaveRequest& request);

// Re-sums every invoice (all kinds and templates, in id order) under the
// summation mode, each with its own totals engine. An invoice fully paid
// before (its amount paid equal to its gross at two decimals) gets the new
// gross as its amount paid. Runs inside the caller's transaction; throws
// db::Error.
void RecalcAllInvoices(db::Database& db, int mode);

// The example of a number pattern for a number box's text on the date: the
// text read as a whole number (Polish number text, halves to even) when it
// is one, else inserted unchanged for "[nr]".
QString NumberPatternExample(const QString& pattern, const QString& numberText,
                             const QDate& date = platform::Today());

// The ready-made patterns the three pattern lists offer.
QStringList ReadyPatterns();

// The conditions text of service orders: the user's copy under the settings
// folder, else the program folder's file, else "". The service-order
// printout reads it the same way.
QString ReadZleceniaWarunki();
// The path the user's copy is written to.
QString ZleceniaWarunkiUserPath();

// Runs after each write step of SaveOpcje with the step's name; tests throw
// from it to make a save fail part-way. Unset in the program.
extern std::function<void(const QString& step)> SaveOpcjeStepProbe;

}  // namespace opcje
