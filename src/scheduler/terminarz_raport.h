#pragma once
// "Lista terminów": the plans of chosen days, a heading and a table of
// times, subjects and texts for every day that has plans. The template is
// szablony/terminarz/Domyslny.zvs.
#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "platform/db.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"

class VBReport;

struct TerminarzPrintData {
  struct Row {
    QString godzina;  // "hh:nn" where the time changes, else ""
    QString temat;
    QString tresc;
  };
  struct Day {
    QDate day;
    QList<Row> rows;
  };
  FirmaDane firma;    // read by the caller
  QList<Day> days;    // only the days with plans, in the given order
};
// The plans of the days by the day rule. Throws db::Error, and
// std::runtime_error for a plan that went missing on the way.
TerminarzPrintData LoadTerminarzPrintData(db::Database& db, const QList<QDate>& days);
std::unique_ptr<VBReport> BuildTerminarzReport(const TerminarzPrintData& data, const QString& templateText,
                                               const PrintMargins& margins);
// The whole print request: the printer check, the template (the firm's
// szablony_drukow must name a contractors' template), the build and its
// one error box. Null after a message.
std::unique_ptr<VBReport> RaportTerminarz(const QList<QDate>& days);
