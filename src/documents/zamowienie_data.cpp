/*
 * Reads and stores customer orders and turns one into the request for a WZ document. Wczytaj and
 * WczytajLinie supply both the editor and WzZZamowienia. Zapisz works in a fixed order inside one
 * transaction: check the read mark, delete the duplicate being replaced, settle the number, write
 * the row, then the lines, then the counter. The editor calls Duplikat beforehand and passes its
 * result back through ZapisOpcje.
 */
#include "documents/zamowienie_data.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "documents/dokument_bloki.h"
#include "documents/zamowienia_data.h"
#include "platform/vb.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"
#include "shared/state.h"
#include "shared/words.h"

namespace zamowienie {

namespace {

// A value that does not convert to a valid date counts as Null too, so callers test only the
// optional and never meet an invalid QDateTime in it.
std::optional<QDateTime> DataLubNull(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  const QDateTime data = value.toDateTime();
  if (!data.isValid()) return std::nullopt;
  return data;
}

// The reverse of DataLubNull: an unset date becomes an invalid QVariant, which stands for Null.
QVariant DoKolumny(const std::optional<QDateTime>& data) { return data ? QVariant(*data) : QVariant(); }

void UsunLinie(db::Database& db, qint64 id) {
  db.Execute(QStringLiteral("DELETE FROM zamowienia_pola WHERE id_parent = ?"), {id});
}

}  // namespace

std::optional<Zamowienie> Wczytaj(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM zamowienia WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  Zamowienie z;
  z.id = rs->Field("id").toLongLong();
  z.numer = NzStr(rs->Field("numer"));
  z.data = rs->Field("data").toDateTime();
  z.dataZaplaty = DataLubNull(rs->Field("data_zaplaty"));
  z.dataRealizacji = DataLubNull(rs->Field("data_realizacji"));
  z.kontrahent = CzytajKontrahenta(*rs, KolumnyKontrahentaDokumentu());
  z.tel = NzStr(rs->Field("tel"));
  z.email = NzStr(rs->Field("email"));
  z.add1 = NzStr(rs->Field("add1"));
  z.add2 = NzStr(rs->Field("add2"));
  z.uwagi = NzStr(rs->Field("uwagi"));
  z.wysNazwa = NzStr(rs->Field("wys_nazwa"));
  z.wysUlica = NzStr(rs->Field("wys_ulica"));
  z.wysKod = NzStr(rs->Field("wys_kod"));
  z.wysMiejscowosc = NzStr(rs->Field("wys_miejscowosc"));
  return z;
}

QList<Linia> WczytajLinie(db::Database& db, qint64 id) {
  return zestawienia::WczytajLinieDokumentu(db, QStringLiteral("zamowienia_pola"),
                                            QStringLiteral("id_parent"), id);
}

std::optional<qint64> Duplikat(db::Database& db, const QString& numer, qint64 self) {
  // In SQL "=" does not match Null, so the second condition lets an empty number find rows whose
  // numer is Null as well as those holding "". A self of -1 is compared as 0. When several rows
  // share the number, the lowest id is returned.
  const QVariant id = db.Scalar(
      QStringLiteral("SELECT id FROM zamowienia WHERE (numer = ? OR (? = '' AND numer IS NULL)) AND id <> ? "
                     "ORDER BY id LIMIT 1"),
      {numer, numer, self < 0 ? 0 : self});
  if (!id.isValid() || id.isNull()) return std::nullopt;
  return id.toLongLong();
}

qint64 Zapisz(db::Database& db, const Zamowienie& z, const QList<Linia>& linie, const ZapisOpcje& opcje) {
  // Only the Commit at the end keeps the changes; an exception on the way drops them all, the
  // deletion of the duplicate included.
  db::Transaction transaction(db);
  // Checked before the first write, and only for a stored order: a new one has no earlier state to
  // compare.
  if (z.id >= 0)
    recordmark::CheckUnchanged(db, opcje.odczyt, QStringLiteral("zamowienia"), QStringLiteral("id"), z.id,
                               {{QStringLiteral("zamowienia_pola"), QStringLiteral("id_parent")}});
  if (opcje.zastap) {
    // The lines go first, so that none is left pointing at a deleted order.
    UsunLinie(db, *opcje.zastap);
    db.Execute(QStringLiteral("DELETE FROM zamowienia WHERE id = ?"), {*opcje.zastap});
  }
  const KontrahentKolumny kontrahent = KolumnyKontrahentaDokumentu();
  // columns and values run in parallel: a field added to one list must go in at the same place in
  // the other. The contractor's part stays in step because both sides are made from the same
  // `kontrahent`.
  QStringList columns{QStringLiteral("data"), QStringLiteral("data_zaplaty"),
                      QStringLiteral("data_realizacji"), QStringLiteral("numer")};
  columns << KontrahentNazwyKolumn(kontrahent);
  columns << QStringList{
      QStringLiteral("tel"),       QStringLiteral("email"),   QStringLiteral("wys_nazwa"),
      QStringLiteral("wys_ulica"), QStringLiteral("wys_kod"), QStringLiteral("wys_miejscowosc"),
      QStringLiteral("uwagi"),     QStringLiteral("add1"),    QStringLiteral("add2")};
  // A new order's number is looked at again under the write lock: one
  // that another instance stored since the editor offered it gives way to
  // the next free one.
  const auto [numer, licznik] =
      zamowienia::NumerDoZapisu(db, zamowienia::Zamowienia, z.id, z.numer, opcje.licznik, z.data.date());
  // Takes the number just settled, which may differ from z.numer.
  QVariantList values{z.data, DoKolumny(z.dataZaplaty), DoKolumny(z.dataRealizacji), numer};
  values << KontrahentWartosci(z.kontrahent, kontrahent);
  values << z.tel << z.email << z.wysNazwa << z.wysUlica << z.wysKod << z.wysMiejscowosc << z.uwagi << z.add1
         << z.add2;
  qint64 id = z.id;
  if (id < 0) {
    db.Execute(QStringLiteral("INSERT INTO zamowienia (%1) VALUES (%2)")
                   .arg(columns.join(QStringLiteral(", ")), ZnakiZapytania(int(values.size()))),
               values);
    id = db.LastInsertId();
  } else {
    // Appended last, to match the closing "WHERE id = ?".
    values << id;
    // No row updated means that the order is gone; the throw keeps its lines from being written
    // without it.
    if (db.Execute(QStringLiteral("UPDATE zamowienia SET %1 WHERE id = ?").arg(PrzypisaniaKolumn(columns)),
                   values) == 0)
      throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
  }
  // Needs the final id, which a new order has only after the INSERT.
  zestawienia::ZapiszLinieDokumentu(db, QStringLiteral("zamowienia_pola"), QStringLiteral("id_parent"), id,
                                    z.id < 0, linie, opcje.odczyt, opcje.odczytLinie);
  // Writes the counter that came back with the settled number, not the one the editor proposed, so
  // that the two agree.
  if (opcje.licznik)
    zamowienia::WriteCounter(db, zamowienia::Zamowienia, licznik, z.data.date(), z.data.date());
  transaction.Commit();
  return id;
}

std::optional<MagazynNewDocRequest> WzZZamowienia(db::Database& db, qint64 id, const QDateTime& teraz,
                                                  const QString& amountFormat) {
  const std::optional<Zamowienie> z = Wczytaj(db, id);
  if (!z) return std::nullopt;
  MagazynNewDocRequest r;
  r.Rodzaj = 0;
  r.poleId = QString();
  r.nDontChangeQuantity = false;
  r.poleData = teraz;
  r.IdZamowienia = id;
  // Goods a document made from the order issued already are not issued
  // again unless the user ticks the box.
  const std::optional<QString> wydano = zamowienia::Wydano(db, id);
  r.poleChange = !wydano;
  if (wydano) r.WydanoDokumentem = *wydano;
  r.Kontrahent = z->kontrahent;
  for (const Linia& l : WczytajLinie(db, id)) {
    MagazynNewDocLine line;
    line.Nazwa = l.nazwa;
    line.TowarId = l.idTowar;
    line.Indeks = l.indeks;
    line.Jm = l.jm;
    line.Ilosc = vb::CStr(l.ilosc);
    line.Vat = l.vat;
    // The same price goes out twice: formatted here for showing, and below as full-precision text.
    // A stored value that is no number gives "0" there.
    line.CenaBrutto = FormatNum(zestawienia::Cena(l.brutto), amountFormat);
    line.Cena = vb::IsNumeric(l.brutto) ? vb::CStr(zestawienia::Cena(l.brutto)) : QStringLiteral("0");
    r.Lista.append(line);
  }
  return r;
}

}  // namespace zamowienie
