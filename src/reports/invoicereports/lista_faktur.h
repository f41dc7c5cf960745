#pragma once
// The printed invoice list of a period, sales or purchase: one row per
// invoice and per correction of the period with net, VAT, gross and the
// payments, and the period's totals in złoty. The data come gathered and
// formatted; the layout comes from the template of
// szablony/lista_faktur/<szablony_drukow.lista_faktur>.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

#include "reports/printkit.h"
#include "reports/reportframe.h"

class VBReport;

struct ListaFakturWiersz {
  QString numer;       // a correction: both numbers on two lines
  QString kontrahent;  // name, CR LF, "NIP: " nip
  QString data;        // the issue date (a correction's date), "dd.mm.yyyy"
  QString data2;       // the due date or "-" (sales), the date of receipt (purchases)
  QString netto, vat, brutto;  // "0.00", with " " and the currency symbol when foreign
  QString wplaty;              // "100%", the amount, "-", or "" for a correction
};

struct ListaFakturPrintData {
  int rodzaj = 0;  // 0 sales, 1 purchase
  QDate od, doDnia;
  PrintMargins margins;
  FirmaDane firma;
  QList<ListaFakturWiersz> wiersze;  // in list order
  QString razemNetto, razemVat, razemBrutto;  // each with " zł"
};

// "Lista wystawionych faktur VAT sprzedaży" or "... zakupu".
QString ListaFakturTytul(int rodzaj);

// Lays the list out; `now` is the time of creation. Needs PrinterDC. Throws
// std::runtime_error, naming the entry, when stosunek_pol has fewer than
// nine numbers or sums to 0, or a border entry is missing.
std::unique_ptr<VBReport> BuildListaFakturReport(const ListaFakturPrintData& data, const QString& templateText,
                                                 const QDateTime& now);
