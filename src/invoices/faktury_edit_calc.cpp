#include "invoices/faktury_edit_calc.h"

#include <algorithm>
#include <cmath>

#include "database/tables_columns.h"
#include "invoices/korekta_sumy.h"
#include "invoices/sumator.h"
#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "shared/words.h"

namespace fakturyedit {

// The editor's lines compute with the rate taken to a whole number, as the
// window always has; the totals engine takes it unrounded.
int StawkaCala(const QString& vat) { return vat::ProcentCalkowity(vat); }

double NettoZBrutto(double brutto, const QString& vat) { return vat::NettoZBrutto(brutto, StawkaCala(vat)); }

QString Ogolny(double value) { return vb::CStr(value); }

double Liczba(const QVariant& value) { return stored::FromText(value, stored::Kind::None).Summed(); }

QString UpustCell(const QVariant& upust) {
  // A discount an older build stored beyond any number shows the mark, which
  // the save refuses as no discount (fakturaliczby::BladPozycji).
  const stored::Number zapisany = companydb::Read(upust, companydb::faktury_pola::upust);
  if (zapisany.IsNumber() && !zapisany.InBound()) return stored::OutOfBoundMark();
  return Ogolny(Liczba(FormatNum(zapisany.Summed(), QStringLiteral("0.00"))));
}

std::optional<double> LiczbaJesliJest(const QVariant& value) {
  const stored::Number number = stored::FromText(value, stored::Kind::None);
  if (!number.IsNumber()) return std::nullopt;
  return number.Summed();
}

namespace {

// A line's gross price as the invoice stores it (faktury_pola.brutto, text).
double CenaZapisana(const QString& stored) {
  return companydb::Read(stored, companydb::faktury_pola::brutto).Summed();
}

QString Amount(double value) { return vb::Format(value, QStringLiteral("0.00")); }

// A total beyond what an amount holds (999 lines of 9e14) shows the mark,
// as every list does, never its 18 digits.
QString Total(double value) { return FormatShown(value, QStringLiteral("0.00")); }

QString OneLine(const Kwoty& k, const QString& unit) {
  return QStringLiteral("Wartość netto: [%1] %4; VAT: [%2] %4; brutto: [%3] %4")
      .arg(Total(k.netto), Total(k.vat), Total(k.brutto), unit);
}

}  // namespace

Row StoredLineCells(const QString& nazwa, const QString& indeks, const QString& jm, const QString& pkwiu,
                    const QVariant& ilosc, double brutto, const QString& vat, const QVariant& upust,
                    const QString& amountFormat) {
  // A stored quantity or price no line holds shows the mark.
  const stored::Number quantity = companydb::Read(ilosc, companydb::faktury_pola::ilosc);
  Row row{nazwa,
          indeks,
          jm,
          pkwiu,
          quantity.IsNumber() && !quantity.InBound() ? stored::OutOfBoundMark() : vb::CStr(ilosc),
          FormatShown(NettoZBrutto(brutto, vat), amountFormat),
          vat,
          FormatShown(brutto, amountFormat)};
  if (upust.isValid()) row << UpustCell(upust);
  return row;
}

Row EditedLineCells(const QString& nazwa, const QString& indeks, const QString& jm, const QString& pkwiu,
                    double ilosc, double netto, const QString& vat, double brutto, const QVariant& upust,
                    const QString& amountFormat) {
  Row row{nazwa,
          indeks,
          jm,
          pkwiu,
          Ogolny(ilosc),
          FormatNum(netto, amountFormat),
          vat,
          FormatNum(brutto, amountFormat)};
  if (upust.isValid()) row << Ogolny(Liczba(upust));
  return row;
}

namespace {

// The quantity of a grid row as the sums take it: rounded to 0.001.
double IloscWiersza(const Row& row) {
  return Liczba(FormatNum(row.value(ColIlosc), QStringLiteral("0.000")));
}

// The discount of a grid row as the sums take it: its size, rounded to the
// cent; 0 when the cell is no number (a corrected line has none).
double UpustWiersza(const Row& row) {
  const QString upustCell = row.value(ColUpust);
  return vb::IsNumeric(upustCell) ? Liczba(vb::Format(std::fabs(Liczba(upustCell)), QStringLiteral("0.00")))
                                  : 0.0;
}

// The correction as the tab holds it: row i of the invoice's grid paired
// with row i of the corrected one; a row one side lacks counts nothing.
QList<korektasumy::Linia> LinieKorekty(const QVector<Row>& lista, const QStringList& fakturaCeny,
                                       const QVector<Row>& korektaLista, const QStringList& korektaCeny) {
  QList<korektasumy::Linia> out;
  const qsizetype n = std::max(lista.size(), korektaLista.size());
  out.reserve(n);
  for (qsizetype i = 0; i < n; ++i) {
    korektasumy::Linia l;
    if (i < lista.size()) {
      l.ilosc = IloscWiersza(lista[i]);
      l.vat = lista[i].value(ColVat);
      l.brutto = CenaZapisana(fakturaCeny.value(i));
      l.upust = UpustWiersza(lista[i]);
    }
    if (i < korektaLista.size()) {
      l.korektaIlosc = IloscWiersza(korektaLista[i]);
      l.korektaVat = korektaLista[i].value(ColVat);
      l.korektaBrutto = CenaZapisana(korektaCeny.value(i));
    }
    if (i >= lista.size()) l.vat = l.korektaVat;
    if (i >= korektaLista.size()) l.korektaVat = l.vat;
    out.append(l);
  }
  return out;
}

Kwoty Waluty(const cSumator& s) { return {s.RazemNetto(), s.RazemVat(), s.RazemBrutto()}; }
Kwoty Zlote(const cSumator& s) { return {s.RazemWalutaNetto(), s.RazemWalutaVat(), s.RazemWalutaBrutto()}; }

}  // namespace

void PrzeliczListe(cSumator& sumator, const QVector<Row>& rows, const QStringList& ceny) {
  sumator.Clear();
  for (int i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    double brutto = CenaZapisana(ceny.value(i));
    sumator.Add(IloscWiersza(row), row.value(ColVat), brutto, UpustWiersza(row));
  }
  sumator.Sumuj();
}

TotalsText FormatTotals(const Kwoty& waluta, const Kwoty& zl, double walutaWartosc, const QString& symbol) {
  const QString zloty = QStringLiteral("zł");
  if (walutaWartosc == 1.0) return {OneLine(waluta, zloty), 8};
  return {OneLine(waluta, symbol) + QStringLiteral("\r\n") + OneLine(zl, zloty), 7};
}

Roznica CalculateDifference(const QVector<Row>& lista, const QStringList& fakturaCeny,
                            const QVector<Row>& korektaLista, const QStringList& korektaCeny,
                            double walutaWartosc, const QString& walutaSymbol) {
  const korektasumy::Sumy sumy =
      korektasumy::Sumuj(LinieKorekty(lista, fakturaCeny, korektaLista, korektaCeny), walutaWartosc, false);
  Roznica out;
  out.przed = Waluty(sumy.stare);
  out.po = Waluty(sumy.nowe);
  out.caption = QStringLiteral("Różnica w kwotach (%1):")
                    .arg(walutaWartosc != 1.0 ? walutaSymbol : QStringLiteral("zł"));
  const Kwoty d = Waluty(sumy.roznica);
  out.cells = {Amount(d.netto), Amount(d.vat), Amount(d.brutto)};
  return out;
}

KorektaSumy Korekta_CalculateValues(const QVector<Row>& korektaLista, const QStringList& korektaCeny,
                                    double walutaWartosc, const QString& walutaSymbol) {
  const korektasumy::Sumy sumy =
      korektasumy::Sumuj(LinieKorekty({}, {}, korektaLista, korektaCeny), walutaWartosc, false);
  KorektaSumy out;
  out.waluta = Waluty(sumy.nowe);
  out.zl = Zlote(sumy.nowe);
  out.label = FormatTotals(out.waluta, out.zl, walutaWartosc, walutaSymbol);
  return out;
}

qint64 DniMiedzy(const QDate& od, const QDate& doDnia) { return od.daysTo(doDnia); }

QDate MinPickerDate() { return QDate(1601, 1, 1); }
QDate MaxPickerDate() { return QDate(9999, 12, 31); }

bool ParseDni(std::optional<double> number, const QDate& od, int& dni) {
  if (!number) return false;
  const double value = *number;
  if (!(value > -32768.5 && value < 32767.5)) return false;  // CInt would overflow
  const int days = vb::CInt(value);
  if (days < -32768 || days > 32767) return false;
  const QDate due = od.addDays(days);
  if (!due.isValid() || due < MinPickerDate() || due > MaxPickerDate()) return false;
  dni = days;
  return true;
}

int DniZTekstu(std::optional<double> number) {
  const double value = number.value_or(0.0);
  if (!(value > -32768.5 && value < 32767.5)) return 0;
  return vb::CInt(value);
}

}  // namespace fakturyedit
