/*
 * Moves a contractor block between a table row and memory under the table's own column names. The
 * static factories fill a set of names, and one walk over the block's fields pairs each name with
 * its field for the reader, the name list and the value list. The two lists skip the same empty
 * names, so a name and its value stand at the same place in both.
 */
#include "shared/kontrahentblok.h"

#include <QVariant>

#include "platform/db.h"

namespace {

// The block's fields beside their columns, in the one order both helpers use.
template <typename Blok, typename F>
void KazdePole(Blok& k, const KontrahentKolumny& c, F&& f) {
  // The flag marks the id, the one field that may be stored as a number.
  f(c.id, k.Id, true);
  f(c.nazwa, k.Nazwa, false);
  f(c.symbol, k.Symbol, false);
  f(c.ulica, k.Ulica, false);
  f(c.miejscowosc, k.Miejscowosc, false);
  f(c.kod, k.Kod, false);
  f(c.nip, k.NIP, false);
  f(c.osoba, k.Osoba, false);
}

}  // namespace

KontrahentKolumny KontrahentKolumny::K() {
  KontrahentKolumny c;
  c.id = QStringLiteral("k_id");
  c.nazwa = QStringLiteral("k_nazwa");
  c.ulica = QStringLiteral("k_ul");
  c.miejscowosc = QStringLiteral("k_m");
  c.kod = QStringLiteral("k_kod");
  c.nip = QStringLiteral("k_nip");
  c.idLiczba = true;
  return c;
}

KontrahentKolumny KontrahentKolumny::Faktury(bool zakup) {
  KontrahentKolumny c;
  c.id = QStringLiteral("id_kontrahent");
  c.nazwa = QStringLiteral("nazwisko");
  c.symbol = QStringLiteral("symbol");
  c.ulica = QStringLiteral("ulica");
  c.miejscowosc = QStringLiteral("miejscowosc");
  c.kod = QStringLiteral("kod");
  c.nip = QStringLiteral("nip");
  c.osoba = zakup ? QStringLiteral("osoba") : QStringLiteral("osoba2");
  c.idLiczba = true;
  return c;
}

KontrahentKolumny KontrahentKolumny::Firma() {
  KontrahentKolumny c;
  // The order of these assignments has no effect: the walk yields nazwa_firmy, ul, miejscowosc,
  // kod, nip.
  c.nazwa = QStringLiteral("nazwa_firmy");
  c.ulica = QStringLiteral("ul");
  c.kod = QStringLiteral("kod");
  c.miejscowosc = QStringLiteral("miejscowosc");
  c.nip = QStringLiteral("nip");
  return c;
}

KontrahentBlok CzytajKontrahenta(const db::Recordset& rs, const KontrahentKolumny& kolumny) {
  KontrahentBlok k;
  KazdePole(k, kolumny, [&](const QString& kolumna, QString& pole, bool id) {
    // Each name looked up once: a register reads the block of every row.
    const int i = kolumna.isEmpty() ? -1 : rs.FieldIndex(kolumna);
    if (i < 0) return;
    const QVariant v = rs.Field(i);
    if (v.isNull()) return;
    if (id && kolumny.idLiczba) {
      const qint64 n = v.toLongLong();
      // Both -1 and 0 leave the Id empty, as does text that is no number, since toLongLong then
      // gives 0.
      if (n > 0) pole = QString::number(n);
      return;
    }
    pole = v.toString();
  });
  return k;
}

QStringList KontrahentNazwyKolumn(const KontrahentKolumny& kolumny) {
  QStringList nazwy;
  KontrahentBlok pusty;
  KazdePole(pusty, kolumny, [&](const QString& kolumna, QString&, bool) {
    if (!kolumna.isEmpty()) nazwy << kolumna;
  });
  return nazwy;
}

QVariantList KontrahentWartosci(const KontrahentBlok& k, const KontrahentKolumny& kolumny) {
  QVariantList wartosci;
  // The walk hands out each field as a non-const reference, which a const block could not give.
  KontrahentBlok kopia = k;
  KazdePole(kopia, kolumny, [&](const QString& kolumna, QString& pole, bool id) {
    if (kolumna.isEmpty()) return;
    if (id && kolumny.idLiczba) {
      bool ok = false;
      const qint64 n = pole.toLongLong(&ok);
      // An Id of "17" is bound as 17; "", "0" and "abc" are bound as -1.
      wartosci << QVariant(ok && n > 0 ? n : qint64(-1));
      return;
    }
    wartosci << QVariant(pole);
  });
  return wartosci;
}
