#pragma once
// The printed overdue invoices: per contractor, largest debt first, a
// heading with the contractor's block, a table of the unpaid invoices past
// their due date (newest first) with the days since it and the debt and
// payments in złoty, and the contractor's two totals under the last two
// columns. The data come gathered and formatted; the layout comes from the
// fixed template szablony/dluznicy/Domyslny.zvs.
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

#include "reports/printkit.h"
#include "reports/reportframe.h"

class VBReport;

struct DluznicyFaktura {
  QString numer, wystawienia, termin;  // dates "dd.mm.yyyy"
  QString dni;                         // whole days since the due date
  QString dlug, wplaty;                // in złoty, "0.00"
};

struct Dluznik {
  QString blok;  // name, postcode town, street, NIP and phones, ";" printed as "."
  QString dlug, wplaty;  // the totals, "0.00"
  QList<DluznicyFaktura> faktury;
};

struct DluznicyPrintData {
  int rodzaj = 0;  // 0 our debtors (sales), 1 our debts (purchases)
  PrintMargins margins;
  FirmaDane firma;
  QList<Dluznik> dluznicy;  // largest debt first
};

// "Saldo opłat" or "Kontrahenci ubiegający się o koszty".
QString DluznicyTytul(int rodzaj);

// Lays the report out; `now` is the time of creation. Needs PrinterDC.
// Throws std::runtime_error, naming the entry, when stosunek_pol has fewer
// than six numbers or sums to 0, or a border entry is missing.
std::unique_ptr<VBReport> BuildDluznicyReport(const DluznicyPrintData& data, const QString& templateText,
                                              const QDateTime& now);
