/*
 * Reads and writes goods, services and their discounts through SQL, checks a record before it is
 * saved, and fills in requests for warehouse documents. A record goes out through LoadTowar as
 * texts and comes back through SaveTowar, which calls LoadTowar again to see whether the row still
 * stands as the editor read it. Stock takes its own path: the INSERT and UPDATE leave it out, and
 * stock::Set or stock::Move changes it inside the same transaction. Discounts follow a similar
 * course, with a duplicate looked up first and its id handed to SaveRabat. The request builders
 * touch no database and work from the texts they are given.
 */
#include "registers/towar_data.h"

#include <algorithm>
#include <tuple>

#include "database/tables_columns.h"
#include "platform/vb.h"
#include "registers/towar_ceny.h"
#include "shared/recordmark.h"
#include "shared/rowset.h"
#include "shared/state.h"
#include "shared/stock.h"
#include "shared/typednumber.h"
#include "shared/words.h"

namespace towar {

namespace {

// A stored price or quantity as the boxes show it: "0" for Null or text,
// the mark for a number no price or quantity holds (which the save refuses).
QString LiczbaTekst(const QVariant& value, const companydb::Column& column) {
  const stored::Number n = companydb::Read(value, column);
  return n.IsNumber() ? StrShown(n.Summed()) : QStringLiteral("0");
}

}  // namespace

// The stock and markup are read for a good alone, so a service keeps the defaults "0" and 0
// whatever its row holds. SaveTowar compares the result of this function with an earlier one, so a
// change in how a field is converted here also changes what counts as a changed record.
std::optional<Towar> LoadTowar(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM towar WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  Towar t;
  t.id = rs->Field("id").toLongLong();
  t.kat = rs->Field("kat").toLongLong();
  // Folds every non-zero kind to 1, so later comparisons and tests meet just 0 or 1.
  t.rodzaj = rs->Field("rodzaj").toLongLong() != 0 ? 1 : 0;
  t.nazwa = NzStr(rs->Field("nazwa"));
  t.indeks = NzStr(rs->Field("indeks"));
  t.jm = NzStr(rs->Field("jm"));
  t.sww = NzStr(rs->Field("sww"));
  t.vat = NzStr(rs->Field("vat"));
  t.opis = NzStr(rs->Field("opis"));
  t.brutto = LiczbaTekst(rs->Field("brutto"), companydb::towar::brutto);
  t.bruttoExport = LiczbaTekst(rs->Field("brutto_export"), companydb::towar::brutto_export);
  if (t.rodzaj != 0) {
    t.stan = LiczbaTekst(rs->Field("stan"), companydb::towar::stan);
    t.marza = companydb::Read(rs->Field("marza"), companydb::towar::marza).Summed();
  }
  return t;
}

// Checks the amounts before the transaction opens, then compares, writes the row, settles the
// stock and commits. An exception on the way leaves before Commit, so the row and its stock are
// stored together or not at all.
qint64 SaveTowar(db::Database& db, const TowarZapis& z) {
  const bool good = z.rodzaj != 0;
  // What the editor checked, held here for every writer: the stored prices,
  // stock and markup, and the sale price they give, are amounts.
  const double marza = good ? z.marza : 0.0;
  // The last value is the sale gross the markup gives: 100 with a markup of 25 is 100 * (1 + 25 /
  // 100) = 125. It is tested separately because a price and a markup can each be within the bound
  // while their product is not.
  for (const double value :
       {z.brutto, z.bruttoExport, good ? z.stan : 0.0, marza, z.brutto * (1 + marza / 100)})
    if (!typed::TotalOk(value))
      throw db::Error(db::errDataConversion,
                      typed::TotalMessage(QStringLiteral("Cena, stan lub narzut towaru")));
  // The order must match the column lists of both statements below, since the parameters are bound
  // by position. The INSERT adds the folder as the last parameter and the UPDATE adds the id, so
  // an edit leaves the folder as it was.
  const QVariantList values{z.nazwa,  z.indeks,       z.rodzaj, z.jm,   z.sww,
                            z.brutto, z.bruttoExport, z.vat,    z.opis, good ? z.marza : 0.0};
  db::Transaction tx(db);
  qint64 id = z.id;
  // Runs for an edit that brings the record it started from; a new row, or a caller without
  // wczytany, skips the comparison. It stands inside the transaction, ahead of the first write.
  if (id != 0 && z.wczytany) {
    // The stock moves by the difference, so only the columns written whole
    // must stand as read.
    const std::optional<Towar> teraz = LoadTowar(db, id);
    if (!teraz) throw db::Error(db::errChangedMeanwhile, recordmark::kDataGone);
    const Towar& w = *z.wczytany;
    // The prices are compared as the texts LiczbaTekst makes, so a Null and a stored text, both
    // shown as "0", count as equal. The folder is compared too, although the UPDATE does not write
    // it.
    if (std::tie(teraz->kat, teraz->rodzaj, teraz->nazwa, teraz->indeks, teraz->jm, teraz->sww, teraz->vat,
                 teraz->opis, teraz->brutto,
                 teraz->bruttoExport) != std::tie(w.kat, w.rodzaj, w.nazwa, w.indeks, w.jm, w.sww, w.vat,
                                                  w.opis, w.brutto, w.bruttoExport) ||
        teraz->marza != w.marza)
      throw db::Error(db::errChangedMeanwhile, recordmark::kDataChanged);
  }
  if (id == 0) {
    QVariantList params = values;
    params.append(z.kat);
    db.Execute(
        QStringLiteral("INSERT INTO towar (nazwa, indeks, rodzaj, jm, sww, brutto, brutto_export, vat, "
                       "opis, marza, kat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        params);
    id = db.LastInsertId();
    // The stock needs the new row's id, so it can be set only after the INSERT.
    stock::Set(db, id, good ? z.stan : 0.0);
  } else {
    QVariantList params = values;
    params.append(id);
    const int changed = db.Execute(
        QStringLiteral("UPDATE towar SET nazwa = ?, indeks = ?, rodzaj = ?, jm = ?, sww = ?, brutto = ?, "
                       "brutto_export = ?, vat = ?, opis = ?, marza = ? WHERE id = ?"),
        params);
    // An edit without wczytany finds out here that its row is gone; with it, the comparison above
    // has already refused.
    if (changed == 0) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
    // With 10 read, 12 typed and 7 stored by now, the move is 12 - 10 = +2 and the stock ends at
    // 9, where writing 12 would lose the other movement. Without the stock as read there is no
    // difference to take, so the typed figure is set outright; a service is set to 0.
    if (good && z.stanWczytany.has_value())
      stock::Move(db, id, z.stan - *z.stanWczytany);
    else
      stock::Set(db, id, good ? z.stan : 0.0);
  }
  tx.Commit();
  return id;
}

// The order of the tests decides which message the user sees first. A service needs nothing but a
// name, as the other tests apply to goods.
Blad SprawdzTowar(bool good, bool indeksWymagany, const QString& nazwa, const QString& indeks,
                  const QString& jm, bool stanCzytelny) {
  if (nazwa.isEmpty()) return {QStringLiteral("Brak nazwy towaru/usługi!"), PoleTowaru::Nazwa};
  if (good && indeksWymagany && indeks.isEmpty())
    return {QStringLiteral("Brak indeksu!"), PoleTowaru::Indeks};
  if (good && jm.isEmpty()) return {QStringLiteral("Brak jednostki miary!"), PoleTowaru::Jm};
  if (good && !stanCzytelny) return {QStringLiteral("Błędnie podany stan magazynowy!"), PoleTowaru::Stan};
  return {};
}

Blad SprawdzCeny(const std::array<QString, 6>& ceny, double marza) {
  static const char* const kNazwy[6] = {"Cena zakupu netto",     "Cena zakupu brutto",
                                        "Cena sprzedaży netto",  "Cena sprzedaży brutto",
                                        "Cena eksportowa netto", "Cena eksportowa brutto"};
  // Two passes over the boxes: the first skips blank ones, the second takes them all. With box 0
  // blank and "abc" in box 1, the first pass reports box 1, the cause, where a single pass would
  // stop at box 0, which may be blank just because box 1 was refused.
  for (const bool typedOnly : {true, false}) {
    for (int i = 0; i < 6; ++i) {
      if (typedOnly && ceny[size_t(i)].trimmed().isEmpty()) continue;
      const outside::Reading reading = typed::Read(ceny[size_t(i)], typed::kSigned);
      if (!reading.Ok())
        return {typed::Message(QString::fromUtf8(kNazwy[i]), reading, typed::kSigned), PoleTowaru::Cena, i};
    }
  }
  // The markup comes as a number, not a text, so it is checked directly and only once all six
  // prices have passed.
  const outside::Reading narzut = outside::Check(marza, typed::kSigned);
  if (!narzut.Ok())
    return {typed::Message(QStringLiteral("Narzut"), narzut, typed::kSigned), PoleTowaru::Marza};
  return {};
}

// Uses the same conversion as LoadTowar, so a good's stock reads alike from both. It does not look
// at the kind: for a service it shows what the column holds.
QString ReadStan(db::Database& db, qint64 id) {
  return LiczbaTekst(db.Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {id}),
                     companydb::towar::stan);
}

QStringList LoadJednostki(db::Database& db) {
  QStringList names;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT nazwa FROM opcje_jm ORDER BY id"));
  for (; !rs->Eof(); rs->MoveNext()) names.append(NzStr(rs->Field(0)));
  // The sort follows db::CompareText rather than the order of the query. Being stable, it leaves
  // names that compare equal in id order, so the list comes out the same each time.
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return db::CompareText(a, b) < 0; });
  return names;
}

QStringList LoadStawkiVat(db::Database& db) {
  QStringList names;
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT nazwa FROM opcje_vat ORDER BY id"));
  for (; !rs->Eof(); rs->MoveNext()) names.append(NzStr(rs->Field(0)));
  return names;
}

// The LEFT JOIN keeps discounts whose contractor row is gone; an inner join would hide them from
// the list. The id settles the order of discounts with the same date. Fields are read by position,
// so the SELECT list and the row built below must change together.
QList<RabatWiersz> LoadRabaty(db::Database& db, qint64 towarId) {
  QList<RabatWiersz> rows;
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT towar_rabaty.id, kontrahenci.nazwisko, towar_rabaty.procent, towar_rabaty.nazwa "
                     "FROM towar_rabaty LEFT JOIN kontrahenci ON towar_rabaty.id_kontrahent = kontrahenci.id "
                     "WHERE towar_rabaty.id_towar = ? ORDER BY towar_rabaty.data DESC, towar_rabaty.id DESC"),
      {towarId});
  for (; !rs->Eof(); rs->MoveNext())
    rows.append(
        {rs->Field(0).toLongLong(), NzStr(rs->Field(1)), vb::CStr(rs->Field(2)), NzStr(rs->Field(3))});
  return rows;
}

// A failure part way leaves before Commit, so no discount of the list is deleted alone. An id that
// no longer has a row passes without an error.
void DeleteRabaty(db::Database& db, const QList<qint64>& ids) {
  db::Transaction tx(db);
  for (qint64 id : ids) db.Execute(QStringLiteral("DELETE FROM towar_rabaty WHERE id = ?"), {id});
  tx.Commit();
}

QList<Osoba> LoadOsoby(db::Database& db) {
  QList<Osoba> osoby;
  db::RecordsetPtr rs =
      db.OpenRecordset(QStringLiteral("SELECT id, nazwisko FROM osoby_wyst ORDER BY nazwisko"));
  for (; !rs->Eof(); rs->MoveNext()) osoby.append({rs->Field(0).toLongLong(), NzStr(rs->Field(1))});
  return osoby;
}

std::optional<Rabat> LoadRabat(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT towar_rabaty.*, kontrahenci.nazwisko AS kontrahent FROM towar_rabaty "
                     "LEFT JOIN kontrahenci ON kontrahenci.id = towar_rabaty.id_kontrahent "
                     "WHERE towar_rabaty.id = ?"),
      {id});
  if (rs->Eof()) return std::nullopt;
  Rabat r;
  r.id = id;
  // The joined name tells whether the contractor still exists. Without it both contractor texts
  // stay empty, even though the discount row may still hold an id_kontrahent that leads nowhere.
  const QVariant nazwisko = rs->Field("kontrahent");
  if (nazwisko.isValid() && !nazwisko.isNull()) {
    r.kontrahentNazwa = nazwisko.toString();
    r.kontrahentId = QString::number(rs->Field("id_kontrahent").toLongLong());
  }
  r.idTowar = rs->Field("id_towar").toLongLong();
  r.nazwa = NzStr(rs->Field("nazwa"));
  r.procent = vb::CStr(rs->Field("procent"));
  r.data = vb::CDate(rs->Field("data"));
  r.idOsoba = rs->Field("id_osoba").toLongLong();
  return r;
}

// Leaving out rabatId keeps an edited discount from being found as its own duplicate. The result
// can go to SaveRabat as nadpisz, where 0 means there is nothing to overwrite.
qint64 FindRabatDuplikat(db::Database& db, qint64 kontrahentId, qint64 towarId, qint64 rabatId) {
  return db
      .Scalar(
          QStringLiteral("SELECT id FROM towar_rabaty WHERE id_kontrahent = ? AND id_towar = ? AND id <> ? "
                         "ORDER BY id LIMIT 1"),
          {kontrahentId, towarId, rabatId})
      .toLongLong();
}

// The two ids choose the course. With z.id 0 and nadpisz 0 a row is added; with 0 and 7, row 7 is
// updated; with 5 and 7, row 5 is deleted and row 7 takes the values; with 5 and 0, row 5 is
// updated.
RabatWynik SaveRabat(db::Database& db, const RabatZapis& z, qint64 nadpisz) {
  RabatWynik wynik;
  db::Transaction tx(db);
  qint64 id = z.id;
  // Must come before the block below, which may delete the edited row and point id at another one.
  if (id != 0) rowset::CheckRows(db, z.odczyt, QStringLiteral("towar_rabaty"), {id});
  if (nadpisz != 0) {
    if (id != 0 && id != nadpisz) {
      db.Execute(QStringLiteral("DELETE FROM towar_rabaty WHERE id = ?"), {id});
      wynik.usuniety = id;
    }
    id = nadpisz;
  }
  // Bound by position in both statements, with the id added last for the UPDATE. Written this way,
  // from year down to second, the date sorts as text in time order, which the newest-first order
  // of LoadRabaty needs.
  const QVariantList values{z.idTowar,      z.nazwa,
                            z.procent,      z.idOsoba,
                            z.idKontrahent, z.data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
  if (id == 0) {
    db.Execute(
        QStringLiteral("INSERT INTO towar_rabaty (id_towar, nazwa, procent, id_osoba, id_kontrahent, data) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        values);
    id = db.LastInsertId();
    wynik.dodany = true;
  } else {
    QVariantList params = values;
    params.append(id);
    const int changed =
        db.Execute(QStringLiteral("UPDATE towar_rabaty SET id_towar = ?, nazwa = ?, procent = ?, "
                                  "id_osoba = ?, id_kontrahent = ?, data = ? WHERE id = ?"),
                   params);
    // Also reached when the row to overwrite has vanished. The throw comes before Commit, so the
    // deletion of the edited row above does not stand either.
    if (changed == 0) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
  }
  tx.Commit();
  wynik.id = id;
  return wynik;
}

namespace {

// The price goes in twice: CenaBrutto in the firm's format, Cena as the unrounded text.
MagazynNewDocLine Linia(const TowarDokument& t, const QString& ilosc, const QString& cena,
                        const QString& amountFormat) {
  MagazynNewDocLine line;
  line.Nazwa = t.nazwa;
  line.Indeks = t.indeks;
  line.Jm = t.jm;
  line.Ilosc = ilosc;
  line.Vat = t.vat;
  line.CenaBrutto = FormatNum(cena, amountFormat.isEmpty() ? QStringLiteral("0.00") : amountFormat);
  line.TowarId = t.id;
  line.Cena = cena;
  return line;
}

}  // namespace

MagazynNewDocRequest PrzyjecieRequest(const TowarDokument& t, const QString& amountFormat,
                                      const QDate& teraz) {
  MagazynNewDocRequest r;
  r.Rodzaj = 1;
  r.poleId = QString();
  // SaveTowar has already stored the typed stock. If this receipt counted as well, a good entered
  // with 5 would end up with 10.
  r.nDontChangeQuantity = true;
  r.poleChange = false;
  r.poleChangeEnabled = false;
  r.poleData = QDateTime(teraz, QTime(0, 0));
  r.Lista.append(Linia(t, t.stan, t.zakupBrutto, amountFormat));
  return r;
}

MagazynNewDocRequest WykonajRequest(int rodzaj, const TowarDokument& t, const QString& amountFormat,
                                    const QDate& teraz) {
  MagazynNewDocRequest r;
  r.Rodzaj = rodzaj;
  r.poleId = QString();
  r.nDontChangeQuantity = false;
  r.poleChange = true;
  r.poleChangeEnabled = true;
  r.poleData = QDateTime(teraz, QTime(0, 0));
  // Kinds 0 and 2 are the outside issue and the outside return of MagazynAkcje; the other kinds
  // take the purchase price.
  const bool sprzedaz = rodzaj == 0 || rodzaj == 2;
  r.Lista.append(Linia(t, QStringLiteral("1"), sprzedaz ? t.sprzedazBrutto : t.zakupBrutto, amountFormat));
  return r;
}

// The position is the kind passed to WykonajRequest, and PrzyjecieRequest uses 1 from the same
// numbering. Reordering the texts would change prices and documents, so a new action belongs at
// the end.
QStringList MagazynAkcje() {
  return {QStringLiteral("Wydanie na zewnątrz"), QStringLiteral("Przychód z zewnątrz"),
          QStringLiteral("Zwrot zewnętrzny"),    QStringLiteral("RW"),
          QStringLiteral("Koryguj stan"),        QStringLiteral("Przychód wewnętrzny")};
}

}  // namespace towar
