#pragma once
// The cash desk's printouts: the two-copy cash voucher of one entry
// (szablony/kasa/Domyslny.zvs) and the cash report "RAPORT KASOWY" of one
// report for a period (szablony/kasa/Raport.zvs). Both first test the
// printer and the template settings, build the whole report, then hand it to
// the print window; a failure while building shows "Nastąpił nieoczekiwany
// błąd: ...!" and prints nothing.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "documents/kasa_data.h"
#include "documents/kasa_doc_data.h"
#include "platform/db.h"
#include "shared/firmadane.h"
#include "shared/recordmark.h"

class VBReport;

// The cash voucher: the entry and the firm. Throws db::Error, also for an id
// without an entry.
struct KasaDokPrintData {
  kasa::DokumentKasowy dok{recordmark::Mark(recordmark::New{})};
  FirmaDane firma;
};
KasaDokPrintData LoadKasaDokPrintData(db::Database& db, qint64 id);
// Two copies of the voucher laid out from the cash template (needs PrinterDC).
std::unique_ptr<VBReport> BuildKasaDokReport(const KasaDokPrintData& data, const QString& templateText);

// The cash report: the report, the firm, today and its entries that meet the
// condition, in position order. Throws db::Error, also for an id without a
// report.
struct KasaRaportPrintData {
  kasa::RaportRecord raport;
  FirmaDane firma;
  QDate dzis;
  struct Row {
    int kind = 0;
    bool cancel = false;
    double razem = 0, saldo = 0;
    QString pozycja;  // "<position>/<report position>"
    QString numer;
    QDateTime data;
    QString kNazwa, kNip;
    QStringList pozycje;  // the titles up to the first empty one
  };
  QList<Row> rows;
};
KasaRaportPrintData LoadKasaRaportPrintData(db::Database& db, qint64 idRaport, const QString& condition,
                                            const QVariantList& params);
std::unique_ptr<VBReport> BuildKasaRaportReport(const KasaRaportPrintData& data, const QString& templateText);

// With show false the print window is skipped (tests); the report built is
// returned either way, null when the printout stopped.
std::unique_ptr<VBReport> DrukujDokumentKasowy(qint64 id, bool show = true);
// The entries of the report that meet the period condition (kasa::WarunekOkresu
// with its parameters; "" for all).
std::unique_ptr<VBReport> DrukujRaportKasowy(qint64 idRaport, const QString& condition,
                                             const QVariantList& params, bool show = true);
