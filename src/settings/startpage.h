#pragma once
// The start page's content: the blocks the window fills (company data, the
// plans of today and tomorrow, invoice numbers, the sales chart) read from
// the company database, and the page rendered from them. Every stored value
// goes into the page as escaped text; the page carries no scripts, and its
// links are plain anchors the window dispatches.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

using PageElements = QHash<QString, QString>;  // element id -> inner HTML

// The address line: "kod miejscowosc, ul" with the parts left out as the
// company row lacks them.
QString CompanyAddressLine(const QString& kod, const QString& miejscowosc, const QString& ul);

// "dane": the five company elements from the company row.
PageElements CompanyElements();

// One day's plans for "plany_dzis" / "plany_jutro": the entries with those
// ids in the given order, or "brak".
QString PlansHtml(const QList<qint64>& ids);
// The same as the contents of the rows of the day's table, one each (a plan
// deleted meanwhile has none), and the day's entries made from them.
QStringList PlanRows(const QList<qint64>& ids);
QString PlansHtml(const QStringList& rows);
// The plans block's body: the two days side by side, from each day's rows
// as PlanRows gives them: one table whose first row heads the two columns,
// each entry below in its day's column, a day of none "brak".
QString PlansBlock(const std::array<QStringList, 2>& days);
// The same from each day's entries as PlansHtml gives them.
QString PlansBlock(const QString& today, const QString& tomorrow);

// "faktury": the month captions and the nine invoice counts.
PageElements InvoiceCountElements(const QDate& today);

struct MonthShare {
  float share = 0;    // per cent of the year's gross sales
  double amount = 0;  // the month's gross sales
};
struct SalesChart {
  QList<MonthShare> months;  // twelve
  int leftOut = 0;           // invoices whose value no amount holds, left out
};
// The twelve months of the year's sale invoices (no pro-formas, no
// templates), and how many invoices were left out of them.
SalesChart SalesShares(int year);
// The line under the chart that says how many were left out ("" for none).
QString LeftOutOfChart(int leftOut);
// The label under a bar: "-" or "13%<br>..." with the amount.
QString ShareLabel(const MonthShare& share);

// The page's blocks, in the order they stand: the firm, the plans, the
// sales chart and the invoice counts.
constexpr int kStartBlocks = 4;
constexpr int kPlansBlock = 1;  // the plans of today and tomorrow
// The inner HTML of each block's framed cell, from the elements and the
// bar heights ("cell01" ...); "wykres_pominiete" is the line under the chart.
QStringList StartPageBlocks(const PageElements& elements, const QHash<QString, int>& heights);
// The whole page from its blocks' bodies.
QString StartPageHtml(const QStringList& bodies);
// A page of the one block `block` with `body`, standing as it stands on the
// whole page (the same styles, the same enclosing table), so that its framed
// cell reads into the same formats as the whole page's.
QString StartBlockHtml(int block, const QString& body);
// The whole page from its elements and the bar heights.
QString StartPageHtml(const PageElements& elements, const QHash<QString, int>& heights);
