#pragma once
// The printout of one warehouse document: title "Dokument <kind> NR
// <number>", the place and date, the firm, the invoice number, the
// contractor (or the purpose of an RW), the currency, the lines table with
// unit prices net or gross by the option magazyn_ceny, the total, the notes
// and two signature fields, laid out from the firm's warehouse template
// (szablony/magazyn/<szablony_drukow.magazyn>).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db.h"
#include "reports/printkit.h"
#include "shared/firmadane.h"
#include "shared/kontrahentblok.h"
#include "shared/waluta.h"

class VBReport;

// The printout options: waluta_calc as a truth value (missing: off),
// magazyn_ceny "0" for net prices, and the amount pattern.
struct MagazynPrintOptions {
  bool walutaCalc = false;
  bool cenyNetto = false;
  QString amountFormat = QStringLiteral("0.00");
};
MagazynPrintOptions LoadMagazynPrintOptions(db::Database& db);

struct MagazynDocPrintData {
  QVariant rodzaj;  // Null: no kind text
  QDateTime data;
  QString numer, faktura, uwagi;
  // Nazwa, Kod, Miejscowosc, Ulica, NIP (an RW's purpose in Nazwa).
  KontrahentBlok kontrahent;
  WalutaDokumentu waluta;  // a Null rate reads 1
  struct Line {
    QString nazwa, indeks, jm;
    QVariant ilosc;  // Null prints 0
    double brutto = 0;
    QString vat;
  };
  QList<Line> linie;
  // The firm: its block and where documents are issued.
  FirmaDane firma;
  // The options: waluta_calc, and magazyn_ceny "0" for net prices.
  bool walutaCalc = false;
  bool cenyNetto = false;
  QString amountFormat = QStringLiteral("0.00");
};

// Reads the document, its lines, the firm and the two options. Throws
// db::Error, also for an id without a header or a firm without its row.
MagazynDocPrintData LoadMagazynDocPrintData(db::Database& db, qint64 id);

// The template file named by szablony_drukow.magazyn, or nullopt when the
// name is empty, is not a bare file name, or names no file.
std::optional<QString> MagazynTemplatePath(db::Database& db);

// Builds the report from the data and the template text. Throws
// std::runtime_error for a template it cannot lay out (stosunek_pol missing
// or short, ratios summing to 0 or beyond 32767). Needs PrinterDC.
std::unique_ptr<VBReport> BuildMagazynDocReport(const MagazynDocPrintData& data, const QString& templateText,
                                                const PrintMargins& margins);

// The whole printout on CurrentDatabase: the printer check, the template
// check ("Ustawienia szablonów są błędnie skonfigurowane!"), the build
// ("Nastąpił nieoczekiwany błąd: ...!" on a failure) and the print window.
// Returns the report built (after the window closed) or null when it
// stopped. With show false the print window is skipped (tests).
std::unique_ptr<VBReport> DrukujDokumentMagazynowy(qint64 id, bool show = true);
