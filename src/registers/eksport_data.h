#pragma once
// The queries of the XML export ("Eksport danych"): invoices of one kind and
// period with their lines, or a whole register. The column names and
// aliases are the attribute names of the file. Every value of a condition
// is a bound parameter.
#include <QDate>
#include <QString>
#include <QVariantList>

#include "controls/selectperiod.h"

namespace eksport {

// What the export is of: the index of "Kategoria:".
enum Kategoria { kFaktury = 0, kKontrahenci = 1, kUslugi = 2, kMagazyn = 3, kKontakty = 4 };
// The kind of invoices: the index of "Faktury:".
enum RodzajFaktur { kSprzedazy = 0, kZakupu = 1, kProforma = 2 };

// The period of the export: the period dialog's value, which starts at the
// current month of `today` with all contractors.
using Okres = ::Okres;
using ::OkresNaStart;
using ::OpeningCaption;

struct Zapytanie {
  QString sql;
  QVariantList params;
  QString lines;  // the line query ("[Condition]" for the key), invoices only
};
// The query of a category; an empty sql for an unknown index.
Zapytanie BuildZapytanie(int kategoria, int rodzajFaktur, const Okres& okres);

// Runs the export into the file: ExportXml with the query (and for invoices
// the lines keyed by hide_id = faktury_pola.kat). Throws on a failure and
// then leaves an existing file as it was.
void Eksportuj(const QString& path, const Zapytanie& zapytanie);

}  // namespace eksport
