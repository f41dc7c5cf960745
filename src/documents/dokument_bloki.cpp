/*
 * Supplies column names for document rows and positional placeholders for their SQL, so values
 * must be bound in column order.
 */
#include "documents/dokument_bloki.h"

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

WalutaKolumny KolumnyWalutyDokumentu() {
  WalutaKolumny k;
  k.kursBrak = 1;
  return k;
}

QString PrzypisaniaKolumn(const QStringList& kolumny) {
  // The separator completes each column but the last; an empty list still gives " = ?".
  return kolumny.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
}

QString ZnakiZapytania(int n) {
  QStringList znaki;
  // With n of 0 or less the result is empty.
  for (int i = 0; i < n; ++i) znaki << QStringLiteral("?");
  return znaki.join(QStringLiteral(", "));
}
