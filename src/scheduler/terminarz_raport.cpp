/*
 * Prints the plans of chosen days as one report. The request first checks the printer, the
 * database and the template, then copies the plans into a plain data struct, and the layout works
 * from that struct and the template text. Header and footer are set up once, while the body is
 * handed over as a function that can run again on its own copies of the data. Whatever the body
 * needs must therefore be in those copies.
 */
#include "scheduler/terminarz_raport.h"
#include "platform/db_onestate.h"

#include <QDateTime>
#include <stdexcept>
#include <string>

#include "platform/vb.h"
#include "reports/lists/katalog_walk.h"
#include "reports/printkit.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"
#include "scheduler/terminarz_data.h"
#include "shared/state.h"

TerminarzPrintData LoadTerminarzPrintData(db::Database& db, const QList<QDate>& days) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  TerminarzPrintData data;
  for (const QDate& day : days) {
    const QList<qint64> ids = terminarz::DayIds(db, day);
    // A day without plans adds nothing, so it gets no heading and no empty table.
    if (ids.isEmpty()) continue;
    TerminarzPrintData::Day printed{day, {}};
    // Starts afresh for each day, so a time is never blanked because of the day before.
    QString lastTime;
    for (qint64 id : ids) {
      const std::optional<terminarz::Plan> plan = terminarz::ReadPlan(db, id);
      // An id was listed but its plan cannot be read: the print is given up instead of leaving a
      // row out.
      if (!plan) throw std::runtime_error("Nie znaleziono planu " + std::to_string(id));
      const QString time = vb::FormatDate(plan->data, QStringLiteral("hh:nn"));
      // Plans at 08:00, 08:00 and 09:30 give the times "08:00", "" and "09:30".
      printed.rows << TerminarzPrintData::Row{printed.rows.isEmpty() || time != lastTime ? time : QString(),
                                              plan->temat, plan->tresc};
      lastTime = time;
    }
    data.days << printed;
  }
  return data;
}

namespace {

// The body: each day's heading, its table of plans and a blank line. The
// days' headings are styled from `record` as the page header left it.
void TerminarzTresc(VBReport& r, const TerminarzPrintData& data, const QString& t, TemplateStyle record) {
  const TemplateTableRules rules = ReadTemplateTableRules(t, 3, 700);
  const QStringList titles = {QStringLiteral("Godzina"), QStringLiteral("Temat"), QStringLiteral("Treść")};
  const int textAlign[3] = {2, 2, 0};
  for (const TerminarzPrintData::Day& day : data.days) {
    VBReportSection* heading = r.Sections(r.AddSection(QString()));
    VBReportSectionLabel* caption = heading->Labels(heading->AddLabel());
    // The record passes from one day's heading to the next. It came in by value, so another run of
    // the body starts again from the header's state.
    ReadStyleRecord(QStringLiteral("opis_tabeli"), t, record);
    ApplyStyle(*caption, record);
    caption->Caption = QStringLiteral("• ") +
                       vb::FormatDate(day.day, QStringLiteral("dd.mm.yyyy r. (dddd)")) +
                       QStringLiteral("\r\n");
    VBReportTable* table = r.Tables(r.AddTable(QString()));
    table->SetColsCount(3);
    SetTableBorders(*table, rules.borders);
    for (int c = 0; c < 3; ++c) {
      VBReportTableCol* col = table->Cols(c);
      // value() gives a default where the template names fewer than three widths.
      col->Width = rules.widths.value(c);
      col->Title = titles[c];
      col->TitleAlignment = 2;
      col->TextAlignment = textAlign[c];
    }
    SetTableFonts(*table, rules.title, rules.cells);
    for (const TerminarzPrintData::Row& row : day.rows) {
      const int at = table->AddRow();
      table->SetCellText(at, 0, row.godzina);
      table->SetCellText(at, 1, row.temat);
      table->SetCellText(at, 2, row.tresc);
    }
    VBReportSection* gap = r.Sections(r.AddSection(QString()));
    VBReportSectionLabel* blank = gap->Labels(gap->AddLabel());
    blank->Width = 1;
    blank->Caption = QStringLiteral("\r\n");
  }
}

std::unique_ptr<VBReport> LayOutTerminarzReport(const TerminarzPrintData& data, const QString& t,
                                                const PrintMargins& margins) {
  std::unique_ptr<VBReport> report = NewFrameReport(QStringLiteral("Lista terminów"), 1, margins, 8.5);
  AddFramePageFooter(*report, t, {});
  TemplateStyle record;
  FrameHeader header;
  header.title = report->Title;
  header.stamp = false;
  header.rule = true;
  // Fills `record`, so it has to come before the lambda below copies it.
  AddFramePageHeader(*report, t, data.firma, header, QDateTime(), {&record});

  // Made again for each printer the report is laid out for, so that the
  // tables' columns stand as in a report built for that printer.
  listy::DodajTresc(*report, [data, t, record](VBReport& r) { TerminarzTresc(r, data, t, record); });
  return report;
}

}  // namespace

std::unique_ptr<VBReport> BuildTerminarzReport(const TerminarzPrintData& data, const QString& t,
                                               const PrintMargins& margins) {
  // Captured by value, so the build does not depend on the caller's objects.
  return KeptBuild([=] { return LayOutTerminarzReport(data, t, margins); });
}

std::unique_ptr<VBReport> RaportTerminarz(const QList<QDate>& days) {
  if (!ReportPrinterCheck() || !CurrentDatabase) return nullptr;
  const std::optional<QString> text = LoadReportTemplate(
      *CurrentDatabase,
      {QStringLiteral("kontrahenci"), QStringLiteral("terminarz"), QStringLiteral("Domyslny.zvs")});
  if (!text) return nullptr;
  // Loading runs inside the call as well, so what LoadTerminarzPrintData throws is raised within
  // BuildPrintout.
  return BuildPrintout([&] {
    TerminarzPrintData data = LoadTerminarzPrintData(*CurrentDatabase, days);
    // The loader leaves the firm's data empty; the page header needs it.
    data.firma = CzytajFirme(*CurrentDatabase);
    return BuildTerminarzReport(data, *text, ReadPrintMargins(true));
  });
}
