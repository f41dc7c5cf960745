/*
 * Turns a choice of kind, period, contractors and goods into a finished invoice report that the
 * caller owns. The three report routines take the same path: the printer check comes first, then a
 * callback run by BuildPrintout finds the open database, loads the template text, gathers the
 * plain data, adds the margins and hands all of it to the layout builder. A null from the check or
 * the template ends the path early, before any invoice is read.
 */
#include <QDateTime>
#include <optional>

#include "invoices/faktury_raporty_data.h"
#include "platform/clock.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/vbreport.h"
#include "shared/state.h"

namespace {

db::Database& OpenDatabase() {
  // The null test must come first, since IsOpen is called through the pointer. The routines call
  // this inside the BuildPrintout callback, so the throw starts there and not in the caller's own
  // code.
  if (!CurrentDatabase || !CurrentDatabase->IsOpen())
    throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
  return *CurrentDatabase;
}

}  // namespace

std::unique_ptr<VBReport> RaportListaFaktur(int rodzaj, const QDate& od, const QDate& doDnia,
                                            const QString& kontrahenci) {
  if (!ReportPrinterCheck()) return nullptr;
  return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = OpenDatabase();
    const std::optional<QString> text =
        LoadReportTemplate(db, {QStringLiteral("lista_faktur"), QStringLiteral("lista_faktur"), QString()});
    if (!text) return nullptr;
    ListaFakturPrintData data = fakturyraporty::LoadListaFakturPrintData(db, rodzaj, od, doDnia, kontrahenci);
    // The gather takes only the database and the choices, so the margins are filled in here,
    // before the layout reads them.
    data.margins = ReadPrintMargins();
    return BuildListaFakturReport(data, *text, platform::Now());
  });
}

std::unique_ptr<VBReport> RaportFakturyHistoria(int rodzaj, const QDate& od, const QDate& doDnia,
                                                const QString& kontrahenci, const QString& towary,
                                                bool tylkoWybrane) {
  if (!ReportPrinterCheck()) return nullptr;
  return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = OpenDatabase();
    // The column must name a template, though the history has its own file.
    const std::optional<QString> text = LoadReportTemplate(
        db,
        {QStringLiteral("lista_faktur"), QStringLiteral("faktury_historia"), QStringLiteral("Domyslny.zvs")});
    if (!text) return nullptr;
    FakturyHistoriaPrintData data = fakturyraporty::LoadFakturyHistoriaPrintData(
        db, rodzaj, od, doDnia, kontrahenci, towary, tylkoWybrane);
    data.margins = ReadPrintMargins();
    return BuildFakturyHistoriaReport(data, *text, platform::Now());
  });
}

std::unique_ptr<VBReport> RaportDluznicy(int rodzaj, qint64 kontrahentId) {
  if (!ReportPrinterCheck()) return nullptr;
  return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = OpenDatabase();
    // Only the row of szablony_drukow must exist: the constant column "1"
    // stands for it.
    const std::optional<QString> text = LoadReportTemplate(
        db, {QStringLiteral("1"), QStringLiteral("dluznicy"), QStringLiteral("Domyslny.zvs")});
    if (!text) return nullptr;
    // One moment serves both the gather and the layout. With two clock readings around midnight,
    // an invoice could be picked and its days counted to one date while the report carries the
    // next.
    const QDateTime now = platform::Now();
    DluznicyPrintData data = fakturyraporty::LoadDluznicyPrintData(db, rodzaj, kontrahentId, now);
    data.margins = ReadPrintMargins();
    return BuildDluznicyReport(data, *text, now);
  });
}
