#pragma once
// "Raport magazynu": the documents the warehouse register lists (its last
// filter, in the list's order, then by date descending), each with a heading
// and a table of all its lines closed by the document's sum, and at the end
// the total of every printed document, laid out from
// szablony/towar_historia/Domyslny.zvs.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "documents/magazyn_docs_data.h"
#include "documents/magazyn_druk.h"
#include "platform/db.h"
#include "reports/reportframe.h"
#include "shared/waluta.h"

class VBReport;

struct RaportMagazynuData {
  struct Line {
    QString nazwa, indeks, jm, vat;
    double ilosc = 0;
    double brutto = 0;
  };
  struct Doc {
    qint64 rodzaj = 0;
    QString numer, nazwa, faktura;
    QDateTime data;
    WalutaDokumentu waluta;  // a Null rate reads 1
    QList<Line> linie;
  };
  QList<Doc> docs;
  FirmaDane firma;
  MagazynPrintOptions options;
};

// The list's sort column (0 rodzaj, 1 numer, 2 data, 3 nazwa) and order.
struct RaportMagazynuOrder {
  int column = 2;
  bool descending = true;
};

// Reads the documents of the filter (those with a line of its goods, or
// with any line) in the order given, each with all of its lines as stored.
RaportMagazynuData LoadRaportMagazynuData(db::Database& db, const magazyn::Filtr& filtr,
                                          const RaportMagazynuOrder& order);

// Builds the report; `now` is the time of creation. Needs PrinterDC.
// Throws std::runtime_error for unusable border entries.
std::unique_ptr<VBReport> BuildRaportMagazynu(const RaportMagazynuData& data, const QString& templateText,
                                              const PrintMargins& margins, const QDateTime& now);

// The whole printout on CurrentDatabase: the printer check, the template
// check ("Ustawienia szablonów są błędnie skonfigurowane!"), the build
// ("Nastąpił nieoczekiwany błąd: ...!" on a failure). The caller prints it.
std::unique_ptr<VBReport> DrukujRaportMagazynu(const magazyn::Filtr& filtr, const RaportMagazynuOrder& order);
