/*
 * Reads what the invoice editor shows and keeps a working copy of the payments while it is open.
 * LoadInvoice reads the header row and then the lines, turning Null and unreadable values into
 * plain defaults through the small helpers at the top. CopyPayments puts the payments under a
 * negative id, which SaveInvoice later uses to move them onto the invoice and DeletePaymentCopies
 * uses to clear what is left.
 */
#include "invoices/faktury_edit_data.h"

#include "database/leftovers.h"

#include "invoices/faktury_edit_calc.h"
#include "platform/db_copy.h"
#include "platform/vb.h"
#include "shared/changes.h"
#include "shared/words.h"

namespace fakturyedit {

namespace {

// A Null column comes back as an empty string, so callers cannot tell it from stored empty text.
QString Text(const db::Recordset& rs, const char* name) {
  const QVariant v = rs.Field(QString::fromLatin1(name));
  return v.isNull() ? QString() : vb::CStr(v);
}

// Nonzero counts as set, so both the -1 that the save writes and a 1 read as true; Null reads as
// false.
bool Flag(const db::Recordset& rs, const char* name) {
  const QVariant v = rs.Field(QString::fromLatin1(name));
  return !v.isNull() && v.toLongLong() != 0;
}

// Null or a value that is no date gives an invalid QDate instead of an error, and a time of day
// stored with the date is dropped.
QDate Day(const db::Recordset& rs, const char* name) {
  const QVariant v = rs.Field(QString::fromLatin1(name));
  if (v.isNull() || !vb::IsDate(v)) return {};
  return vb::CDate(v).date();
}

QList<Osoba> Persons(db::Database& db, const QString& sql, const QVariantList& params) {
  QList<Osoba> out;
  auto rs = db.OpenRecordset(sql, params);
  for (; !rs->Eof(); rs->MoveNext()) out.append({Text(*rs, "nazwisko"), rs->Field("id").toLongLong()});
  return out;
}

}  // namespace

StoredInvoice LoadInvoice(db::Database& db, qint64 id) {
  StoredInvoice f;
  auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM faktury WHERE id = ?"), {id});
  if (rs->Eof()) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
  const db::Recordset& r = *rs;
  f.id = r.Field("id").toLongLong();
  f.rodzaj = int(Liczba(r.Field("rodzaj")));
  f.szablon = Flag(r, "szablon");
  f.korekta = Flag(r, "korekta");
  f.proforma = Flag(r, "proforma");
  f.dataWystawienia = Day(r, "data_wystawienia");
  f.dataSprzedazy = Day(r, "data_sprzedazy");
  f.terminZaplaty = Day(r, "termin_zaplaty");
  f.numer = Text(r, "numer");
  f.szablonNazwa = Text(r, "szablon_nazwa");
  f.sposob = Text(r, "sposob");
  // These two flags are set by exactly 1, which is what WriteRow stores for them, and not by the
  // -1 that the other flags use.
  f.dataSprzedazyMini = Liczba(r.Field("data_sprzedazy_mini")) == 1;
  f.terminZaplatyMini = Liczba(r.Field("termin_zaplaty_mini")) == 1;
  // The rate filled in here is replaced just below by the rounded one: a stored 4.12344 becomes
  // 4.1234.
  f.waluta = CzytajWalute(r, WalutaKolumny::Faktury());
  // The editor works with the rate as the dialog shows it, to four places.
  f.waluta.kurs = Liczba(FormatNum(r.Field("waluta_kurs"), QStringLiteral("0.0000")));
  f.isTermin = Flag(r, "is_termin");
  f.isZaplacono = Flag(r, "is_zaplacono");
  f.uwagi = Text(r, "uwagi");
  f.addfield = Text(r, "addfield");
  f.wplaty = Liczba(r.Field("wplaty"));
  // The person columns swap roles with the kind: on a purchase the firm's person is in osoba2 and
  // korekta_osoba2, otherwise in osoba and korekta_osoba.
  const bool zakup = f.rodzaj == 1;
  f.kontrahent = CzytajKontrahenta(r, KontrahentKolumny::Faktury(zakup));
  f.osobaFirmy = Text(r, zakup ? "osoba2" : "osoba");
  f.kontoNazwa = Text(r, "konto_nazwa");
  f.kontoNumer = Text(r, "konto_numer");
  f.kontoBic = Text(r, "konto_bic");
  f.korektaSposob = Text(r, "korekta_sposob");
  f.korektaNumer = Text(r, "korekta_numer");
  f.korektaTytul = Text(r, "korekta_tytul");
  f.korektaData = Day(r, "korekta_data");
  f.korektaDataOtrzymania = Day(r, "korekta_data_otrzymania");
  f.isPaid = r.Field("IsPaid");
  f.korektaOsobaFirmy = Text(r, zakup ? "korekta_osoba2" : "korekta_osoba");
  f.korektaOsobaKontrahenta = Text(r, zakup ? "korekta_osoba" : "korekta_osoba2");
  // r refers into this recordset, so no header field may be read through it from here on.
  rs.reset();

  // WriteKorekta counts in rowid order when a corrected row has no row id, so the two queries must
  // keep the same order.
  auto lines = db.OpenRecordset(
      QStringLiteral("SELECT rowid AS kv_row, * FROM faktury_pola WHERE kat = ? ORDER BY rowid"), {id});
  for (; !lines->Eof(); lines->MoveNext()) {
    const db::Recordset& l = *lines;
    StoredLine line;
    line.rowid = l.Field("kv_row").toLongLong();
    line.nazwa = Text(l, "nazwa");
    line.indeks = Text(l, "indeks");
    line.jm = Text(l, "jm");
    line.sww = Text(l, "sww");
    line.vat = Text(l, "vat");
    line.idTowar = Text(l, "id_towar");
    line.ilosc = l.Field("ilosc");
    if (line.ilosc.isNull()) line.ilosc = 0.0;
    // brutto is a text column holding the number with a decimal comma.
    line.brutto = Liczba(l.Field("brutto"));
    line.upust = l.Field("upust");
    if (line.upust.isNull()) line.upust = 0.0;
    line.korektaNazwa = Text(l, "korekta_nazwa");
    line.korektaIndeks = Text(l, "korekta_indeks");
    line.korektaJm = Text(l, "korekta_jm");
    line.korektaSww = Text(l, "korekta_sww");
    line.korektaVat = Text(l, "korekta_vat");
    line.korektaIlosc = l.Field("korekta_ilosc");
    if (line.korektaIlosc.isNull()) line.korektaIlosc = 0.0;
    line.korektaBrutto = Liczba(l.Field("korekta_brutto"));
    f.lines.append(line);
  }
  return f;
}

// The id settles the order of persons with the same name, so the list does not shuffle between
// reads.
QList<Osoba> LoadOsoby(db::Database& db) {
  return Persons(db, QStringLiteral("SELECT id, nazwisko FROM osoby_wyst ORDER BY nazwisko, id"), {});
}

QList<Osoba> LoadKontakty(db::Database& db, qint64 kontrahentId) {
  return Persons(db,
                 QStringLiteral("SELECT id, nazwisko FROM kontrahenci_kontakt WHERE id_kontrahent = ? "
                                "ORDER BY nazwisko, id"),
                 {kontrahentId});
}

QStringList LoadSposoby(db::Database& db) {
  QStringList out;
  auto rs = db.OpenRecordset(QStringLiteral("SELECT nazwa FROM opcje_sposob ORDER BY rowid"));
  for (; !rs->Eof(); rs->MoveNext()) out << Text(*rs, "nazwa");
  return out;
}

QList<Konto> LoadKonta(db::Database& db) {
  QList<Konto> out;
  auto rs = db.OpenRecordset(QStringLiteral("SELECT bank, numer, bic FROM firma_konta ORDER BY rowid"));
  for (; !rs->Eof(); rs->MoveNext()) out.append({Text(*rs, "bank"), Text(*rs, "numer"), Text(*rs, "bic")});
  return out;
}

// The key, the copied rows and the owner note go in together, so no copy is left without its note.
// SaveInvoice deletes the invoice's stored payments and moves these rows into their place, so a
// column missing from the list below would lose its value on the next save.
qint64 CopyPayments(db::Database& db, qint64 invoiceId) {
  ChangeHints hints;
  hints.WorkingCopiesOnly();
  db::Transaction tx(db);
  const qint64 wplatyId = NewCopyKey(db, WorkingCopies::Payments);
  // The copies hold what the stored rows hold, a payment an older build
  // stored beyond what a payment can be included: the editor shows it
  // marked and its save refuses it until the user mends it.
  db::CopyStoredRows(db, QStringLiteral("faktury_wplaty"), QStringLiteral("id_faktura"), invoiceId, wplatyId,
                     {QStringLiteral("data"), QStringLiteral("tytul"), QStringLiteral("uwagi"),
                      QStringLiteral("gotowka"), QStringLiteral("przelew"), QStringLiteral("kwota")});
  NoteCopies(db, WorkingCopies::Payments, wplatyId);
  tx.Commit();
  return wplatyId;
}

void DeletePaymentCopies(db::Database& db, qint64 wplatyId) {
  // Working copies have negative ids, so a call with 0 or a stored invoice's positive id touches
  // no payments. After a save the copies already belong to the invoice; the delete then finds no
  // rows and just the note goes.
  if (wplatyId >= 0) return;
  ChangeHints hints;
  hints.WorkingCopiesOnly();
  db::Transaction tx(db);
  db.Execute(QStringLiteral("DELETE FROM faktury_wplaty WHERE id_faktura = ?"), {wplatyId});
  ForgetCopies(db, WorkingCopies::Payments, wplatyId);
  tx.Commit();
}

}  // namespace fakturyedit
