#include "documents/dokument_bloki.h"

#include <QVariant>

#include "platform/db.h"

KontrahentKolumny KolumnyKontrahentaDokumentu() {
  KontrahentKolumny c;
  c.id = QStringLiteral("id_kontrahent");
  c.nazwa = QStringLiteral("nazwa");
  c.ulica = QStringLiteral("ulica");
  c.kod = QStringLiteral("kod");
  c.miejscowosc = QStringLiteral("miejscowosc");
  c.nip = QStringLiteral("nip");
  return c;
}

QString BlokWydruku(const KontrahentBlok& k) {
  const QString crlf = QStringLiteral("\r\n");
  return k.Nazwa + crlf + k.Kod + QLatin1Char(' ') + k.Miejscowosc + QStringLiteral(", ") + k.Ulica + crlf +
         QStringLiteral("NIP: ") + k.NIP;
}

WalutaDokumentu WalutaZlotego() {
  return WalutaDokumentu{QStringLiteral("PLN (polski złoty)"), QStringLiteral("PLN"), QString(), 1};
}

namespace {

QVariant Pole(const db::Recordset& rs, const QString& kolumna) {
  if (kolumna.isEmpty() || !rs.HasField(kolumna)) return QVariant();
  return rs.Field(kolumna);
}

QString Tekst(const db::Recordset& rs, const QString& kolumna) {
  const QVariant v = Pole(rs, kolumna);
  return v.isNull() ? QString() : v.toString();
}

}  // namespace

namespace dokumenty {

WalutaKolumny WalutaKolumny::Dokumentu() {
  return WalutaKolumny{QStringLiteral("waluta"), QStringLiteral("waluta_symbol"),
                       QStringLiteral("waluta_tabela"), QStringLiteral("waluta_kurs"), 1};
}

WalutaKolumny WalutaKolumny::Kasa() {
  WalutaKolumny k = Dokumentu();
  k.kursBrak = 0;
  return k;
}

WalutaDokumentu CzytajWalute(const db::Recordset& rs, const WalutaKolumny& kolumny) {
  WalutaDokumentu w;
  w.nazwa = Tekst(rs, kolumny.nazwa);
  w.symbol = Tekst(rs, kolumny.symbol);
  w.tabela = Tekst(rs, kolumny.tabela);
  const QVariant kurs = Pole(rs, kolumny.kurs);
  w.kurs = kurs.isNull() ? kolumny.kursBrak : kurs.toDouble();
  return w;
}

QStringList WalutaNazwyKolumn(const WalutaKolumny& kolumny) {
  QStringList nazwy;
  for (const QString& k : {kolumny.nazwa, kolumny.symbol, kolumny.tabela, kolumny.kurs})
    if (!k.isEmpty()) nazwy << k;
  return nazwy;
}

QVariantList WalutaWartosci(const WalutaDokumentu& w, const WalutaKolumny& kolumny) {
  QVariantList wartosci;
  if (!kolumny.nazwa.isEmpty()) wartosci << w.nazwa;
  if (!kolumny.symbol.isEmpty()) wartosci << w.symbol;
  if (!kolumny.tabela.isEmpty()) wartosci << w.tabela;
  if (!kolumny.kurs.isEmpty()) wartosci << w.kurs;
  return wartosci;
}

}  // namespace dokumenty

QString PrzypisaniaKolumn(const QStringList& kolumny) {
  return kolumny.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
}

QString ZnakiZapytania(int n) {
  QStringList znaki;
  for (int i = 0; i < n; ++i) znaki << QStringLiteral("?");
  return znaki.join(QStringLiteral(", "));
}
