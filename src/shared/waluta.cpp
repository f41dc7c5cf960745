/*
 * Moves a document's currency between a database row and its value, with the column names supplied
 * by WalutaKolumny. CzytajWalute reads a row; WalutaNazwyKolumn and WalutaWartosci build the two
 * parallel lists for writing one.
 */
#include "shared/waluta.h"

#include <QVariant>
#include <utility>

#include "platform/db.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"

// An invoice stored without a symbol still gives "PLN", because the rate of 1 decides before the
// symbol is looked at.
QString WalutaDokumentu::Kod() const { return Zloty() ? QStringLiteral("PLN") : symbol; }

WalutaDokumentu WalutaDokumentu::Domowa() {
  return {QStringLiteral("PLN (polski złoty)"), QStringLiteral("PLN"), QString(), 1};
}

WalutaKolumny WalutaKolumny::Faktury() {
  WalutaKolumny c;
  c.zlotyBezNazwy = true;
  return c;
}

WalutaDokumentu CzytajWalute(const db::Recordset& rs, const WalutaKolumny& kolumny) {
  // An unnamed or absent column yields an invalid QVariant, which counts as null, so the text
  // fields below keep their empty default.
  const auto pole = [&](const QString& kolumna) -> QVariant {
    const int i = kolumna.isEmpty() ? -1 : rs.FieldIndex(kolumna);
    if (i < 0) return {};
    return rs.Field(i);
  };
  WalutaDokumentu w;
  for (const auto& [kolumna, cel] :
       {std::pair{kolumny.nazwa, &w.nazwa}, {kolumny.symbol, &w.symbol}, {kolumny.tabela, &w.tabela}}) {
    const QVariant v = pole(kolumna);
    if (!v.isNull()) *cel = v.toString();
  }
  // A rate stored as text is read by the Polish number rule, as the reader
  // of a text column reads it.
  const stored::Number kurs = stored::FromText(pole(kolumny.kurs), stored::Kind::Rate);
  // With the default kursBrak of 0 an unreadable rate does not pass for złoty, as Zloty() needs
  // exactly 1.
  w.kurs = kurs.IsNumber() ? kurs.Summed() : kolumny.kursBrak;
  return w;
}

QStringList WalutaNazwyKolumn(const WalutaKolumny& kolumny) {
  QStringList nazwy;
  for (const QString& c : {kolumny.nazwa, kolumny.symbol, kolumny.tabela, kolumny.kurs})
    if (!c.isEmpty()) nazwy << c;
  return nazwy;
}

QVariantList WalutaWartosci(const WalutaDokumentu& w, const WalutaKolumny& kolumny) {
  // Blanks only the three texts; the rate of 1 is still written, and marks the row as złoty when
  // read back.
  const bool bezNazwy = kolumny.zlotyBezNazwy && w.Zloty();
  QVariantList wartosci;
  for (const auto& [kolumna, tekst] :
       {std::pair{kolumny.nazwa, &w.nazwa}, {kolumny.symbol, &w.symbol}, {kolumny.tabela, &w.tabela}})
    if (!kolumna.isEmpty()) wartosci << QVariant(bezNazwy ? QString() : *tekst);
  if (!kolumny.kurs.isEmpty()) wartosci << QVariant(w.kurs);
  return wartosci;
}
