#include "documents/zlecenie_data.h"

#include <QVariantList>

#include "documents/zamowienia_data.h"
#include "shared/state.h"

namespace zlecenia {

std::optional<Zlecenie> Wczytaj(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM zlecenia WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  Zlecenie z;
  z.id = rs->Field("id").toLongLong();
  z.numer = NzStr(rs->Field("numer"));
  z.data = rs->Field("data").toDateTime();
  z.wykonano = rs->Field("wykonano").toBool();
  z.kontrahent.Id = NzStr(rs->Field("id_kontrahent"));
  z.kontrahent.Kod = NzStr(rs->Field("kod"));
  z.kontrahent.NIP = NzStr(rs->Field("nip"));
  z.kontrahent.Nazwa = NzStr(rs->Field("nazwa"));
  z.kontrahent.Ulica = NzStr(rs->Field("ulica"));
  z.kontrahent.Miejscowosc = NzStr(rs->Field("miejscowosc"));
  z.przedmiot = NzStr(rs->Field("przedmiot"));
  z.inne = NzStr(rs->Field("inne"));
  z.rodzaj = NzStr(rs->Field("rodzaj"));
  z.czynnosci = NzStr(rs->Field("czynnosci"));
  return z;
}

std::optional<qint64> Duplikat(db::Database& db, const QString& numer, qint64 self) {
  const QVariant id =
      db.Scalar(QStringLiteral("SELECT id FROM zlecenia WHERE numer = ? ORDER BY id LIMIT 1"), {numer});
  if (!id.isValid() || id.isNull() || id.toLongLong() == self) return std::nullopt;
  return id.toLongLong();
}

std::optional<qint64> ZestawienieZlecenia(db::Database& db, qint64 idZlecenie) {
  const QVariant id = db.Scalar(
      QStringLiteral("SELECT id FROM zestawienia WHERE id_zlecenie = ? ORDER BY id LIMIT 1"), {idZlecenie});
  if (!id.isValid() || id.isNull()) return std::nullopt;
  return id.toLongLong();
}

qint64 Zapisz(db::Database& db, const Zlecenie& z, const ZapisOpcje& opcje) {
  db::Transaction transaction(db);
  if (opcje.zastap) db.Execute(QStringLiteral("DELETE FROM zlecenia WHERE id = ?"), {*opcje.zastap});
  const clsKonData& k = z.kontrahent;
  const QVariantList values{z.numer, z.data, z.wykonano ? -1 : 0, k.Id,   k.Nazwa,  k.Miejscowosc, k.Kod,
                            k.Ulica, k.NIP,  z.przedmiot,         z.inne, z.rodzaj, z.czynnosci};
  qint64 id = z.id;
  if (id < 0) {
    db.Execute(
        QStringLiteral("INSERT INTO zlecenia (numer, data, wykonano, id_kontrahent, nazwa, miejscowosc, "
                       "kod, ulica, nip, przedmiot, inne, rodzaj, czynnosci) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
    id = db.LastInsertId();
  } else {
    QVariantList params = values;
    params << id;
    const int changed = db.Execute(
        QStringLiteral("UPDATE zlecenia SET numer = ?, data = ?, wykonano = ?, id_kontrahent = ?, nazwa = ?, "
                       "miejscowosc = ?, kod = ?, ulica = ?, nip = ?, przedmiot = ?, inne = ?, rodzaj = ?, "
                       "czynnosci = ? WHERE id = ?"),
        params);
    if (changed == 0) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
  }
  if (opcje.licznik) zamowienia::WriteCounter(db, zamowienia::Zlecenia, *opcje.licznik, z.data.date());
  transaction.Commit();
  return id;
}

}  // namespace zlecenia
