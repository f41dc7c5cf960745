#pragma once
// The monthly VAT register, gathered: the sale (or purchase) invoices whose
// tax point falls in the month and the corrections dated in it, neither
// pro-formas nor templates, in register order, each summed in złoty by the
// firm's summation mode with one row per taxed VAT rate; the month's totals,
// the exempt total and the summary per rate. Reads only.
#include <QDate>
#include <QString>
#include <memory>
#include <tuple>

#include "platform/db.h"
#include "reports/invoicereports/rejestr_vat.h"

class VBReport;

namespace rejestrvat {

// What orders the entries: the entry date, invoices before corrections, the
// number's leading numeric value (0 when it does not begin with a digit),
// the second date, the id. Compared as values; the text form (Klucz) is the
// register's written key, which sorts the same while numbers have at most
// five digits and ids at most six.
struct Klucz {
  QDate data;
  bool korekta = false;
  quint64 numer = 0;
  QDate data2;
  qint64 id = 0;
  bool operator<(const Klucz& o) const {
    return std::tie(data, korekta, numer, data2, id) < std::tie(o.data, o.korekta, o.numer, o.data2, o.id);
  }
};
// The leading numeric value of a document number: "15/03/24" gives 15.
quint64 NumerWartosc(const QString& numer);
// "2010-03-05;000015;2010-03-04;000123;0": the dates as "yyyy-MM-dd" (""
// for none), the kind digit before the number padded to five digits, the id
// padded to six, the kind digit again.
QString KluczTekst(const Klucz& klucz);

// The register of the month: rodzaj 0 sales, 1 purchase; with bezwplat
// exactly "1" (the option faktury_rejestr_bezwplat) only invoices whose
// payments equal their gross enter. The summation mode is the firm's
// (AppOptions). Throws db::Error.
RejestrVatPrintData LoadRejestrVatPrintData(db::Database& db, int rodzaj, int miesiac, int rok,
                                            const QString& bezwplat);

}  // namespace rejestrvat

// The whole register on CurrentDatabase: the printer check, the template of
// szablony_drukow.rejestr_vat ("Ustawienia szablonów są błędnie
// skonfigurowane!"), the gather and the layout ("Nastąpił nieoczekiwany
// błąd: ...!" on a failure). Null when it stopped; the caller prints it.
std::unique_ptr<VBReport> RaportRejestrVat(int rodzaj, int miesiac, int rok);
