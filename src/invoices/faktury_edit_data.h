#pragma once
// The invoice editor's reads and the working copy of an invoice's payments.
// Free functions on a company database; the window holds no SQL.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "platform/db.h"
#include "shared/firmakonta.h"
#include "shared/kontrahentblok.h"
#include "shared/waluta.h"

namespace fakturyedit {

// One stored line with its correction columns (Null read as "" or 0).
struct StoredLine {
  QString nazwa, indeks, jm, sww, vat, idTowar;
  QVariant ilosc;
  double brutto = 0;  // the text column read by the Polish number rule
  QVariant upust;
  QString korektaNazwa, korektaIndeks, korektaJm, korektaSww, korektaVat;
  QVariant korektaIlosc;
  double korektaBrutto = 0;
  qint64 rowid = 0;  // the stored row, which a save of the line writes
};

// A person list entry: the name shown and the row's id.
struct Osoba {
  QString nazwisko;
  qint64 id = 0;
};

// The row of faktury as the editor shows it.
struct StoredInvoice {
  qint64 id = 0;
  int rodzaj = 0;
  bool szablon = false, korekta = false, proforma = false;
  QDate dataWystawienia, dataSprzedazy, terminZaplaty;
  QString numer, szablonNazwa, sposob;
  bool dataSprzedazyMini = false, terminZaplatyMini = false;
  WalutaDokumentu waluta;  // the rate rounded to 0.0000
  bool isTermin = false, isZaplacono = false;
  QString uwagi, addfield;
  double wplaty = 0;
  // The contractor as the invoice stored it (Id "" for -1), its person
  // from osoba2 on a sale and osoba on a purchase.
  KontrahentBlok kontrahent;
  QString osobaFirmy;
  QString kontoNazwa, kontoNumer, kontoBic;
  // Correction header.
  QString korektaSposob, korektaNumer, korektaTytul;
  QDate korektaData, korektaDataOtrzymania;
  QVariant isPaid;  // Null when not stored
  QString korektaOsobaFirmy, korektaOsobaKontrahenta;
  QVector<StoredLine> lines;  // by rowid
};

// Reads invoice id with its lines in rowid order. A missing row throws
// db::Error errNoCurrentRecord.
StoredInvoice LoadInvoice(db::Database& db, qint64 id);
// The firm's persons (osoby_wyst) in Polish alphabetical order.
QList<Osoba> LoadOsoby(db::Database& db);
// The contact persons of a contractor in alphabetical order.
QList<Osoba> LoadKontakty(db::Database& db, qint64 kontrahentId);
// The payment methods (opcje_sposob) in stored order.
QStringList LoadSposoby(db::Database& db);

using firma::Konto;
// The firm's bank accounts in table order.
QList<Konto> LoadKonta(db::Database& db);

// Copies the payments of the invoice under a new negative invoice id that no
// row of faktury_wplaty holds, in one transaction, and returns that id. The
// copies' owner is noted (database/leftovers.h), so that the copies a killed
// program left are told from those of an editor open in another instance.
qint64 CopyPayments(db::Database& db, qint64 invoiceId);
// Removes the working copies held under a negative id, with their owner note.
void DeletePaymentCopies(db::Database& db, qint64 wplatyId);

}  // namespace fakturyedit
