#pragma once
// The printed invoice history of a period, sales or purchase: every invoice
// with its heading, its lines and their totals in złoty; a summary per good
// when only the chosen goods are printed; the report's totals. The data come
// gathered and formatted; the layout comes from the fixed template
// szablony/faktury_historia/Domyslny.zvs.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

#include "reports/printkit.h"
#include "reports/reportframe.h"

class VBReport;

struct HistoriaLinia {
  QString nazwa, indeks, jm, ilosc;
  QString cena, netto, brutto;  // net unit price after discount, net and gross value: "0.00"
};

struct HistoriaFaktura {
  QString naglowek;  // number, dates, contractor and the currency line, each ending in CR LF
  QList<HistoriaLinia> linie;
  QString razemNetto, razemBrutto;  // in złoty, "0.00"
};

struct HistoriaTowar {
  QString nazwa, ilosc;
  QString netto, brutto;  // the lines' values in złoty, each at its invoice's rate: "0.00"
};

struct FakturyHistoriaPrintData {
  int rodzaj = 0;  // 0 sales, 1 purchase
  QDate od, doDnia;
  PrintMargins margins;
  FirmaDane firma;
  QList<HistoriaFaktura> faktury;
  bool podsumowanie = false;  // the summary per good is printed
  QList<HistoriaTowar> towary;
  QString razemNetto, razemVat, razemBrutto;  // each with " zł"
};

// "Historia faktur sprzedaży" or "Historia faktur zakupu".
QString FakturyHistoriaTytul(int rodzaj);

// Lays the history out; `now` is the time of creation. Needs PrinterDC.
// Throws std::runtime_error, naming the entry, when stosunek_pol has fewer
// than seven numbers or sums to 0, or a border entry is missing.
std::unique_ptr<VBReport> BuildFakturyHistoriaReport(const FakturyHistoriaPrintData& data,
                                                     const QString& templateText, const QDateTime& now);
