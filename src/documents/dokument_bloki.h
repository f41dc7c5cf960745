#pragma once
// The contractor and currency columns of the documents' own tables, for the
// one reader and binder of each value (shared/kontrahentblok.h,
// shared/waluta.h).
#include <QString>
#include <QStringList>

#include "shared/kontrahentblok.h"
#include "shared/waluta.h"

// id_kontrahent, nazwa, ulica, kod, miejscowosc, nip: the contractor as the
// customer orders, service orders, statements and warehouse documents copy
// it. The id is kept as the text the carrier holds.
KontrahentKolumny KolumnyKontrahentaDokumentu();

// waluta, waluta_symbol, waluta_tabela, waluta_kurs of the warehouse
// documents and the payment demand's invoices, whose missing rate is złoty
// (1). The cash documents take WalutaKolumny as it stands: their missing
// rate has always read as 0.
WalutaKolumny KolumnyWalutyDokumentu();

// "a = ?, b = ?" for an UPDATE of the columns.
QString PrzypisaniaKolumn(const QStringList& kolumny);
// "?, ?" for an INSERT of n values.
QString ZnakiZapytania(int n);
