#pragma once
// The goods and services list and the stock list gathered: the folders from
// the start folder (with their subfolders on request), each with its items
// of the kind in the chosen order, the prices formatted, and for the stock
// list the values of each good, the folder's sums and the whole run's. Reads
// only.
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/db.h"
#include "reports/lists/lista_towaru.h"

class VBReport;

struct TowarOpcje {
  int rodzaj = 1;  // 0 services, 1 goods (the stock list: goods always)
  qint64 kat = 0;  // the start folder; 0 the root
  bool podkatalogi = true;
  bool waluta = false;  // the firm's currency mark on every price and value
  bool zakup = false;   // the purchase prices under the sale prices
  int sortuj = 0;       // an index of SortowanieTowaru(); -1 none
  bool malejaco = false;
  QString formatKwot = QStringLiteral("0.00");  // the firm's AmountFormat
};

// The sort choices of the goods and services lists, in the dialog's order.
const QList<listy::Sortowanie>& SortowanieTowaru();

// The prices of one item: the stored gross is the purchase price; the VAT
// rate read as a whole number gives the net; the markup in per cent (none
// when Null) raises both to the sale prices.
struct CenyTowaru {
  double zakupNetto = 0, zakupBrutto = 0;
  double sprzedazNetto = 0, sprzedazBrutto = 0;
};
CenyTowaru LiczCeny(const QVariant& brutto, const QVariant& vat, const QVariant& marza);

// The currency marks of the firm's currency index: "$" before an amount,
// a blank and "zł", "€" or nothing after it; none when not shown.
struct ZnakWaluty {
  QString przed, po;
};
ZnakWaluty ZnakiWaluty(bool pokaz, int waluta);

// Throws listy::KatalogError for a failure in a folder.
TowarPrintData LoadTowarPrintData(db::Database& db, const TowarOpcje& opcje);
MagazynPrintData LoadMagazynPrintData(db::Database& db, const TowarOpcje& opcje);

// The whole list on CurrentDatabase, as RaportKontrahenci (the template of
// szablony_drukow.towar); the firm's AmountFormat for the prices. Null when
// it stopped.
std::unique_ptr<VBReport> RaportTowar(const TowarOpcje& opcje);
std::unique_ptr<VBReport> RaportMagazyn(const TowarOpcje& opcje);
