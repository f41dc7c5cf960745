#pragma once
// The invoice reports gathered from the firm's file: the invoice list of a
// period, the invoice history with its lines and goods summary, and the
// overdue invoices of the debtors page. Each gather reads only and gives
// the plain data its layout (reports/invoicereports/) prints; each Raport…
// routine adds the printer check, the template and the error box of the
// toolkit and runs on CurrentDatabase.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

#include "platform/db.h"
#include "reports/invoicereports/dluznicy.h"
#include "reports/invoicereports/faktury_historia.h"
#include "reports/invoicereports/lista_faktur.h"

class VBReport;

namespace fakturyraporty {

// The ids of a ";"-joined list ("12;40"), in order; parts that are no whole
// number are left out.
QList<qint64> Identyfikatory(const QString& ids);

// What orders the rows of the invoice list: the primary date, the secondary
// date, the id, the invoice before its correction. Compared as values.
struct ListaKlucz {
  QDate data, data2;
  qint64 id = 0;
  bool korekta = false;
  bool operator<(const ListaKlucz& o) const;
};

// The invoice list: rodzaj 0 sales by issue date, 1 purchases by date of
// receipt; every invoice of the period and every correction dated in it,
// neither pro-formas nor templates; kontrahenci as for Identyfikatory, ""
// for all. The summation mode is the firm's (AppOptions). Throws db::Error.
ListaFakturPrintData LoadListaFakturPrintData(db::Database& db, int rodzaj, const QDate& od,
                                              const QDate& doDnia, const QString& kontrahenci);

// The invoice history: the invoices of the period (by issue date for sales,
// by date of receipt for purchases), neither pro-formas nor templates, of
// the chosen contractors, that have a line (of a chosen good, when goods are
// chosen). With tylkoWybrane each prints only the chosen goods' lines (all
// when no goods are chosen) and the summary per good is made; without it,
// every line and no summary. Throws db::Error.
FakturyHistoriaPrintData LoadFakturyHistoriaPrintData(db::Database& db, int rodzaj, const QDate& od,
                                                      const QDate& doDnia, const QString& kontrahenci,
                                                      const QString& towary, bool tylkoWybrane);

// The overdue invoices at `now`: of rodzaj 0 (sales) or 1 (purchases), with a
// due date not before the issue date and not after now, not fully paid in
// their own currency, of a contractor that still exists (only kontrahentId
// when it is not 0); the days counted to now's date. Throws db::Error.
DluznicyPrintData LoadDluznicyPrintData(db::Database& db, int rodzaj, qint64 kontrahentId,
                                        const QDateTime& now);

}  // namespace fakturyraporty

// The reports on CurrentDatabase with their messages: null when the printer
// question, the template message or the error box stopped them. The caller
// prints the result.
std::unique_ptr<VBReport> RaportListaFaktur(int rodzaj, const QDate& od, const QDate& doDnia,
                                            const QString& kontrahenci);
std::unique_ptr<VBReport> RaportFakturyHistoria(int rodzaj, const QDate& od, const QDate& doDnia,
                                                const QString& kontrahenci, const QString& towary,
                                                bool tylkoWybrane);
// rodzaj: the kind of the debtors page, 0 "Zadłużeni klienci", 1 our debts;
// kontrahentId 0 for every contractor.
std::unique_ptr<VBReport> RaportDluznicy(int rodzaj, qint64 kontrahentId);
