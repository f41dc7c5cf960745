/*
 * Holds the picker's database work and its selection rule, apart from the window. The price
 * formulas are SQL expressions kept as text in the column table: FormulyZestawu chooses a pair for
 * each column set and ZapiszFormuly stores it. The other functions read folders, find or delete
 * goods, and build the result strings.
 */
#include "registers/towar_mini_data.h"

#include "shared/state.h"

namespace towarmini {

Formuly FormulyBazowe() {
  return {QStringLiteral("FORMAT(NETTO_Z_BRUTTO(brutto, vat), '0.00')"),
          QStringLiteral("FORMAT(brutto, '0.00')")};
}

// Applies the same marza, a percentage, to the net and the gross price; at 0 the prices equal
// those of FormulyBazowe.
Formuly FormulyZMarza() {
  return {QStringLiteral("FORMAT(NETTO_Z_BRUTTO(brutto, vat) * (1 + marza / 100), '0.00')"),
          QStringLiteral("FORMAT(brutto * (1 + marza / 100), '0.00')")};
}

// Export prices come from a gross column of their own and take no markup.
Formuly FormulyEksportowe() {
  return {QStringLiteral("FORMAT(NETTO_Z_BRUTTO(brutto_export, vat), '0.00')"),
          QStringLiteral("FORMAT(brutto_export, '0.00')")};
}

// For goods, eksport counts only together with sprzedaz: without a sale they get the base prices
// even if eksport is set. Services ignore sprzedaz and never take the markup.
Formuly FormulyZestawu(bool towary, bool sprzedaz, bool eksport) {
  if (towary) {
    if (!sprzedaz) return FormulyBazowe();
    return eksport ? FormulyEksportowe() : FormulyZMarza();
  }
  return eksport ? FormulyEksportowe() : FormulyBazowe();
}

// Stores the formulas of both sets in one transaction, so goods and services cannot end up with
// prices from different requests. IS NOT also treats a NULL formula as different, so an unset one
// is filled in.
void ZapiszFormuly(db::Database& db, bool sprzedaz, bool eksport) {
  db::Transaction tx(db);
  for (bool towary : {true, false}) {
    const Formuly f = FormulyZestawu(towary, sprzedaz, eksport);
    // A formula stored already is left as it is: the picker opened again
    // for the same kind of document writes nothing.
    db.Execute(
        QStringLiteral("UPDATE opcje_kolumny SET formula = CASE WHEN nazwa = 'netto' THEN ?1 ELSE ?2 END "
                       "WHERE idcat IN (SELECT id FROM opcje_kolumny_dzialy WHERE nazwa = ?3) "
                       "AND (nazwa = 'netto' OR nazwa = 'brutto') "
                       "AND formula IS NOT (CASE WHEN nazwa = 'netto' THEN ?1 ELSE ?2 END)"),
        {f.netto, f.brutto, towary ? kZestawTowary : kZestawUslugi});
  }
  tx.Commit();
}

// Reads one level of folders, sorted by name. A filter other than 0 or 1 returns both kinds.
QList<Katalog> LoadKatalogi(db::Database& db, qint64 parent, int rodzajFilter) {
  QString sql = QStringLiteral("SELECT id, nazwa, rodzaj FROM kategorie_towar WHERE id_kat = ?");
  QVariantList params{parent};
  if (rodzajFilter == 0) sql += QStringLiteral(" AND rodzaj = 0");
  if (rodzajFilter == 1) sql += QStringLiteral(" AND rodzaj <> 0");  // any other value is goods
  sql += QStringLiteral(" ORDER BY nazwa");
  QList<Katalog> katalogi;
  db::RecordsetPtr rs = db.OpenRecordset(sql, params);
  for (; !rs->Eof(); rs->MoveNext())
    katalogi.append({rs->Field(0).toLongLong(), NzStr(rs->Field(1)), int(rs->Field(2).toLongLong())});
  return katalogi;
}

// Deletes all the given goods in one transaction, so an error part way leaves none of them
// deleted.
void DeleteTowary(db::Database& db, const QList<qint64>& ids) {
  db::Transaction tx(db);
  for (qint64 id : ids) db.Execute(QStringLiteral("DELETE FROM towar WHERE id = ?"), {id});
  tx.Commit();
}

std::optional<Miejsce> ZnajdzTowar(db::Database& db, qint64 id) {
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT kat, rodzaj FROM towar WHERE id = ?"), {id});
  if (rs->Eof()) return std::nullopt;
  return Miejsce{rs->Field(0).toLongLong(), int(rs->Field(1).toLongLong())};
}

// Without multiSelect the focused row is the result, whether selected or not. With it only
// selected rows count, in list order, and none selected gives two empty strings. Semicolons are
// cut from names because they separate the entries: selected rows 4 "Rura;20" and 9 "Kolano" give
// "4;9" and "Rura20;Kolano".
Wybor WybierzWiersze(const QList<WierszListy>& wiersze, bool multiSelect, const WierszListy& biezacy) {
  auto czysty = [](QString text) { return text.remove(QLatin1Char(';')); };
  if (!multiSelect) return {QString::number(biezacy.id), czysty(biezacy.tekst)};
  QStringList ids, nazwy;
  for (const WierszListy& w : wiersze) {
    if (!w.zaznaczony) continue;
    ids.append(QString::number(w.id));
    nazwy.append(czysty(w.tekst));
  }
  return {ids.join(QLatin1Char(';')), nazwy.join(QLatin1Char(';'))};
}

}  // namespace towarmini
