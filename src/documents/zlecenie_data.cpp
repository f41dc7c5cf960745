/*
 * Moves a Zlecenie between its struct and its row, and looks up single ids by number or by order.
 * Zapisz builds column names and values as two parallel lists, so a new field must enter both at
 * the same place, and Wczytaj too. Its check, deletion, numbering, row write and counter share one
 * transaction in that order, and an exception leaves before Commit.
 */
#include "documents/zlecenie_data.h"

#include <QStringList>
#include <QVariantList>

#include "documents/dokument_bloki.h"
#include "documents/zamowienia_data.h"
#include "shared/numbering.h"
#include "shared/recordmark.h"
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
  z.kontrahent = CzytajKontrahenta(*rs, KolumnyKontrahentaDokumentu());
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
  // The ordering makes the choice repeatable: of statements 4 and 7, it is 4.
  const QVariant id = db.Scalar(
      QStringLiteral("SELECT id FROM zestawienia WHERE id_zlecenie = ? ORDER BY id LIMIT 1"), {idZlecenie});
  if (!id.isValid() || id.isNull()) return std::nullopt;
  return id.toLongLong();
}

qint64 Zapisz(db::Database& db, const Zlecenie& z, const ZapisOpcje& opcje) {
  db::Transaction transaction(db);
  // Runs before the first write; a new order has no stored row to compare.
  if (z.id >= 0)
    recordmark::CheckUnchanged(db, opcje.odczyt, QStringLiteral("zlecenia"), QStringLiteral("id"), z.id);
  // Deleted before the number is looked at below, or a new order taking over this number would
  // find it in use.
  if (opcje.zastap) db.Execute(QStringLiteral("DELETE FROM zlecenia WHERE id = ?"), {*opcje.zastap});
  const KontrahentKolumny kontrahent = KolumnyKontrahentaDokumentu();
  QStringList columns{QStringLiteral("numer"), QStringLiteral("data"), QStringLiteral("wykonano")};
  columns << KontrahentNazwyKolumn(kontrahent);
  columns << QStringList{QStringLiteral("przedmiot"), QStringLiteral("inne"), QStringLiteral("rodzaj"),
                         QStringLiteral("czynnosci")};
  // A new order's number is looked at again under the write lock: one
  // that another instance stored since the editor offered it gives way to
  // the next free one.
  const auto [numer, licznik] =
      zamowienia::NumerDoZapisu(db, zamowienia::Zlecenia, z.id, z.numer, opcje.licznik, z.data.date());
  // The number may differ from z.numer, which stays as it was. True is stored as -1, which toBool
  // reads back as true.
  QVariantList values{numer, z.data, z.wykonano ? -1 : 0};
  values << KontrahentWartosci(z.kontrahent, kontrahent);
  values << z.przedmiot << z.inne << z.rodzaj << z.czynnosci;
  qint64 id = z.id;
  if (id < 0) {
    db.Execute(QStringLiteral("INSERT INTO zlecenia (%1) VALUES (%2)")
                   .arg(columns.join(QStringLiteral(", ")), ZnakiZapytania(int(values.size()))),
               values);
    id = db.LastInsertId();
  } else {
    // The id goes last because its placeholder follows those of the SET list.
    values << id;
    const int changed = db.Execute(
        QStringLiteral("UPDATE zlecenia SET %1 WHERE id = ?").arg(PrzypisaniaKolumn(columns)), values);
    // Throwing here skips Commit, so the duplicate's deletion is not kept either.
    if (changed == 0) throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu."));
  }
  // The option only decides whether to write; the value is the one returned with the number, so
  // the two agree.
  if (opcje.licznik)
    zamowienia::WriteCounter(db, zamowienia::Zlecenia, licznik, z.data.date(), z.data.date());
  transaction.Commit();
  return id;
}

}  // namespace zlecenia
