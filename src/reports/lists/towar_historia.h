#pragma once
// "Historia towaru": the warehouse-document lines of chosen goods within a
// period, one heading per good with a table of its movements (date, kind,
// number, contractor or purpose, invoice, quantity), or a note that the good
// has none. The layout comes from the fixed template
// szablony/towar_historia/Domyslny.zvs.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db.h"
#include "reports/reportframe.h"

class VBReport;

struct TowarHistoriaPrintData {
  struct Towar {
    QString nazwa;
    QString jm;
    // One per document line: "Lp.", date, kind, number, contractor or
    // purpose, invoice number, quantity.
    QList<QStringList> wiersze;
  };
  FirmaDane firma;
  QDate od, doDnia;
  QList<Towar> towary;  // in the order of the ids
};

// The kind of a warehouse document as the history prints it: "WZ", "PZ",
// "ZZ", "RW", "KR", "PW"; "" for another number.
QString RodzajDokumentu(int rodzaj);

// The goods of the ids (joined by ","; "" for none), each with its lines
// whose document is dated from `od` to `doDnia`, both days whole, in the
// order of the documents' date and time and then of their ids. Throws
// std::runtime_error for an id that is no number or no good, db::Error for a
// database fault.
TowarHistoriaPrintData LoadTowarHistoriaPrintData(db::Database& db, const QString& ids, const QDate& od,
                                                  const QDate& doDnia);

// The history laid out; `now` is the time of the stamp. Needs PrinterDC.
// Throws as the template's table readers do.
std::unique_ptr<VBReport> BuildTowarHistoriaReport(const TowarHistoriaPrintData& data,
                                                   const QString& templateText, const PrintMargins& margins,
                                                   const QDateTime& now);

// The whole request on CurrentDatabase: the printer check, the template (the
// firm's szablony_drukow must name an invoice-list template), the gather and
// the layout under the one error box. Null after a message; the caller prints
// it.
std::unique_ptr<VBReport> RaportTowarHistoria(const QString& ids, const QDate& od, const QDate& doDnia);
