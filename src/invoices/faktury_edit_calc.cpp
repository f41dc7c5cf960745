#include "invoices/faktury_edit_calc.h"

#include <cmath>

#include "invoices/sumator.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "shared/words.h"

namespace fakturyedit {

// The editor's lines compute with the rate taken to a whole number, as the
// window always has; the totals engine takes it unrounded.
int StawkaCala(const QString& vat) { return vat::ProcentCalkowity(vat); }

double NettoZBrutto(double brutto, const QString& vat) { return vat::NettoZBrutto(brutto, StawkaCala(vat)); }

QString Ogolny(double value) { return vb::CStr(value); }

double Liczba(const QVariant& value) {
  bool ok = false;
  const double number = vb::IsNumeric(value) ? vb::CDbl(value, &ok) : 0.0;
  return ok ? number : 0.0;
}

namespace {

QString UpustCell(const QVariant& upust) { return Ogolny(Liczba(FormatNum(upust, QStringLiteral("0.00")))); }

QString Amount(double value) { return vb::Format(value, QStringLiteral("0.00")); }

QString OneLine(const Kwoty& k, const QString& unit) {
  return QStringLiteral("Wartość netto: [%1] %4; VAT: [%2] %4; brutto: [%3] %4")
      .arg(Amount(k.netto), Amount(k.vat), Amount(k.brutto), unit);
}

struct LineValues {
  int r;
  double q;
  double n;
};

LineValues Values(const Row& row, const QStringList& ceny, int i) {
  LineValues v;
  v.r = StawkaCala(row.value(ColVat));
  v.q = Liczba(FormatNum(row.value(ColIlosc), QStringLiteral("0.000")));
  const double g = Liczba(ceny.value(i));
  v.n = vat::NettoZBrutto(g, v.r);
  return v;
}

}  // namespace

Row StoredLineCells(const QString& nazwa, const QString& indeks, const QString& jm, const QString& pkwiu,
                    const QVariant& ilosc, double brutto, const QString& vat, const QVariant& upust,
                    const QString& amountFormat) {
  Row row{nazwa,
          indeks,
          jm,
          pkwiu,
          vb::CStr(ilosc),
          FormatNum(NettoZBrutto(brutto, vat), amountFormat),
          vat,
          FormatNum(brutto, amountFormat)};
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

void PrzeliczListe(cSumator& sumator, const QVector<Row>& rows, const QStringList& ceny) {
  sumator.Clear();
  for (int i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const double ilosc = Liczba(FormatNum(row.value(ColIlosc), QStringLiteral("0.000")));
    const QString upustCell = row.value(ColUpust);
    const double upust = vb::IsNumeric(upustCell)
                             ? Liczba(vb::Format(std::fabs(Liczba(upustCell)), QStringLiteral("0.00")))
                             : 0.0;
    double brutto = Liczba(ceny.value(i));
    sumator.Add(ilosc, row.value(ColVat), brutto, upust);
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
  Roznica out;
  for (int i = 0; i < lista.size(); ++i) {
    const LineValues v = Values(lista[i], fakturaCeny, i);
    const QString upustCell = lista[i].value(ColUpust);
    const double d = vb::IsNumeric(upustCell) ? vb::R2(std::fabs(Liczba(upustCell))) : 0.0;
    const double n = v.n - (d / 100.0) * v.n;
    out.przed.netto += vb::R2(n * v.q);
    out.przed.vat += vb::R2(vat::VatZNetto(n * v.q, v.r));
    // The corrected line of the same position; a missing one counts 0.
    if (i < korektaLista.size()) {
      const LineValues k = Values(korektaLista[i], korektaCeny, i);
      out.po.netto += k.n * k.q;
      out.po.vat += vb::R2(vat::VatZNetto(k.n * k.q, k.r));
    }
  }
  out.przed.brutto = out.przed.netto + out.przed.vat;
  out.po.brutto = out.po.netto + out.po.vat;
  out.caption = QStringLiteral("Różnica w kwotach (%1):")
                    .arg(walutaWartosc != 1.0 ? walutaSymbol : QStringLiteral("zł"));
  out.cells = {Amount(out.po.netto - out.przed.netto), Amount(out.po.vat - out.przed.vat),
               Amount(out.po.brutto - out.przed.brutto)};
  return out;
}

KorektaSumy Korekta_CalculateValues(const QVector<Row>& korektaLista, const QStringList& korektaCeny,
                                    double walutaWartosc, const QString& walutaSymbol) {
  KorektaSumy out;
  const double w = walutaWartosc;
  for (int i = 0; i < korektaLista.size(); ++i) {
    const LineValues k = Values(korektaLista[i], korektaCeny, i);
    out.waluta.netto += vb::R2(k.n * k.q);
    out.waluta.vat += vb::R2(vat::VatZNetto(k.n * k.q, k.r));
    if (w != 1.0) {
      out.zl.netto += vb::R2(k.n * w * k.q);
      out.zl.vat += vb::R2(vat::VatZNetto(k.n * w * k.q, k.r));
    }
  }
  out.waluta.brutto = out.waluta.netto + out.waluta.vat;
  out.zl.brutto = out.zl.netto + out.zl.vat;
  out.label = FormatTotals(out.waluta, out.zl, w, walutaSymbol);
  return out;
}

qint64 DniMiedzy(const QDate& od, const QDate& doDnia) { return od.daysTo(doDnia); }

QDate MinPickerDate() { return QDate(1601, 1, 1); }
QDate MaxPickerDate() { return QDate(9999, 12, 31); }

bool ParseDni(const QString& text, const QDate& od, int& dni) {
  if (!vb::IsNumeric(text)) return false;
  const double value = vb::CDbl(text);
  if (!(value > -32768.5 && value < 32767.5)) return false;  // CInt would overflow
  const int days = vb::CInt(value);
  if (days < -32768 || days > 32767) return false;
  const QDate due = od.addDays(days);
  if (!due.isValid() || due < MinPickerDate() || due > MaxPickerDate()) return false;
  dni = days;
  return true;
}

int DniZTekstu(const QString& text) {
  const double value = Liczba(text);
  if (!(value > -32768.5 && value < 32767.5)) return 0;
  return vb::CInt(value);
}

}  // namespace fakturyedit
