#pragma once
// The warehouse register as data: the list filter (kind, date range, text,
// goods) as one object that the list and the warehouse report both run, the
// listed rows, the delete of several documents in one transaction, and the
// invoice data gathered from chosen WZ or PZ documents. Every function takes
// the company database and plain values and throws db::Error.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "platform/db.h"
#include "shared/kontrahentblok.h"

namespace magazyn {

// "WZ", "PZ", "ZZ", "RW", "KR", "PW"; "" for any other value.
QString KodRodzaju(qint64 rodzaj);

// The register's conditions. Dates compare by their date part, both ends
// included; the text is searched in nazwa, nip, faktura and numer as the Jet
// pattern "*text*" (the user's "*", "?", "#" act as Jet's; "%" and "_" are
// literal; letters compare case-blind, Polish letters included).
struct Filtr {
  std::optional<QDate> od;
  std::optional<QDate> do_;
  std::optional<qint64> rodzaj;  // none: every kind
  QString tekst;
  // The goods filter: a document is taken when one of its lines names one
  // of these goods; empty: when it has any line at all.
  QList<qint64> towary;
};

// The WHERE text (without the word) of the document conditions and its
// values, in placeholder order; a table alias "d" is used.
struct Warunek {
  QString sql;
  QVariantList params;
};
Warunek BuildWarunek(const Filtr& filtr);

// One row of the register's list.
struct Wiersz {
  qint64 id = 0;
  qint64 rodzaj = 0;
  QString numer;
  QDateTime data;
  QString nazwa;  // as stored; the list shows its first line
};
// The documents under the filter with a qualifying line, each once, in the
// order the database returns them.
QList<Wiersz> ListaDokumentow(db::Database& db, const Filtr& filtr);
// One document as the list shows it (after an edit); nullopt when gone.
std::optional<Wiersz> WierszDokumentu(db::Database& db, qint64 id);

// Deletes the documents in one transaction, each with its stock reversal
// when `reverse` is set. A failure deletes nothing and moves no stock.
// Returns true when some stock moved.
bool UsunDokumenty(db::Database& db, const QList<qint64>& ids, bool reverse);

// ---- The invoice from documents ------------------------------------------------

struct FakturaLinia {
  QString towarId;  // "" for a free-text line
  QString nazwa, indeks, jm;
  QString pkwiu;  // towar.sww, "" when the goods are not found
  double ilosc = 0;
  QString vat;        // the stored VAT text ("23", "zw.")
  QString r;          // the VAT text as a whole number ("zw." gives "0")
  double brutto = 0;  // the gross unit price P as stored
  double netto = 0;   // vat::NettoZBrutto of brutto, unrounded
};

// What the new-invoice wizard is filled with, in the order it is filled.
struct FakturaWizardData {
  int Rodzaj = 0;  // 0 sale (from WZ), 1 purchase (from PZ)
  QDate dzis;      // poleData(0..2) and Kalendarz
  bool OnlyMonth0 = false, OnlyMonth1 = false;
  bool IsTermin = true;
  bool Check2 = false;  // "Drukuj dokument magazynowy"
  bool Check3 = false;  // "Dokonaj zmiany stanu w magazynie"
  // KontrahentInfo: the lead document's stored block (no symbol, no person).
  KontrahentBlok kontrahent;
  QString uwagi;            // poleUwagi(0)
  QList<qint64> dokumenty;  // the accepted documents, in list order
  QList<FakturaLinia> linie;
  bool GenerujNumer = false;  // sale invoices only

  // The grid rows as the wizard's columns 0..8 show them, with the amount
  // pattern of the firm; and the two per-row collections.
  QStringList Row(int i, const QString& amountFormat) const;
  QStringList ListaNew() const;    // SetListaNew: goods ids
  QStringList FakturaNew() const;  // SetFakturaNew: P at full precision
};

// The selected documents in list order: the lead is the first WZ or PZ,
// then every later one of the same kind; their lines in list order (each
// document's lines as stored), equal lines merged. nullopt when no WZ or PZ
// was selected. Reads only.
std::optional<FakturaWizardData> FakturaZDokumentow(db::Database& db, const QList<qint64>& selected,
                                                    const QDate& dzis);

}  // namespace magazyn
