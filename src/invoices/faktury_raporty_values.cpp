#include "invoices/faktury_raporty_values.h"

#include <cmath>
#include <limits>
#include <utility>

#include "database/tables_columns.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/state.h"
#include "shared/words.h"

namespace fakturyraporty {

double Liczba(const QVariant& value) { return stored::FromText(value, stored::Kind::None).value; }

double Kurs(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return 1.0;
  const stored::Number kurs = companydb::Read(value, companydb::faktury::waluta_kurs);
  return kurs.number ? kurs.value : 1.0;
}

WalutaKolumny KolumnyWaluty() {
  WalutaKolumny c = WalutaKolumny::Faktury();
  c.kursBrak = 1;
  return c;
}

QDate Data(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return QDate();
  return value.toDateTime().date();
}

QString Dzien(const QDate& d) {
  return d.isValid() ? vb::FormatDate(d, QStringLiteral("dd.mm.yyyy")) : QString();
}

// An amount out of every bound (stored so by an older version) shows the
// mark, never "Inf" or hundreds of digits.
QString Kwota(double value) { return FormatShown(value, QStringLiteral("0.00")); }

QString Teksty::Kwota(double value) {
  // Equal values (0 and -0 among them) write the same text.
  auto it = kwoty_.constFind(value);
  if (it == kwoty_.constEnd()) it = kwoty_.insert(value, fakturyraporty::Kwota(value));
  return *it;
}

QString Teksty::Dzien(const QDate& d) {
  auto it = dni_.constFind(d);
  if (it == dni_.constEnd()) it = dni_.insert(d, fakturyraporty::Dzien(d));
  return *it;
}

QString Teksty::Wspolny(const QString& text) {
  if (text.isEmpty()) return text;
  auto it = teksty_.constFind(text);
  if (it == teksty_.constEnd()) it = teksty_.insert(text);
  return *it;
}

double Upust(const QVariant& value) {
  // Every line is read through here: the rounding without the text.
  if (value.isNull() || !value.isValid()) return 0.0;
  if (!vb::IsNumeric(value)) return 0.0;
  const stored::Number upust = companydb::Read(value, companydb::faktury_pola::upust);
  const double number = upust.value;
  if (!upust.number || !std::isfinite(number) || number == 0) return 0.0;
  return vb::R2(number);
}

void DodajLinie(cSumator& s, const QList<LiniaSum>& linie, bool korekta) {
  for (const LiniaSum& l : linie) {
    if (!korekta) {
      s.AddToSums(l.ilosc, l.vat, l.brutto, l.upust);
    } else {
      s.AddToSums(-l.ilosc, l.vat, l.brutto, l.upust);
      s.AddToSums(l.korektaIlosc, l.korektaVat, l.korektaBrutto, 0);
    }
  }
}

void SumujLinie(cSumator& s, const QList<LiniaSum>& linie, bool korekta) {
  DodajLinie(s, linie, korekta);
  s.SumujWartosci();
  if (!korekta) return;
  cSumator stare, nowe;
  for (cSumator* stan : {&stare, &nowe}) {
    stan->SetRodzaj(s.Rodzaj());
    stan->SetWaluta(s.Waluta());
  }
  for (const LiniaSum& l : linie) {
    stare.AddToSums(l.ilosc, l.vat, l.brutto, l.upust);
    nowe.AddToSums(l.korektaIlosc, l.korektaVat, l.korektaBrutto, 0);
  }
  stare.SumujWartosci();
  nowe.SumujWartosci();
  s.UstawRoznice(stare, nowe);
}

bool PozaZakresem(const QList<LiniaSum>& linie, bool korekta) {
  const auto poza = [](double ilosc, double brutto) {
    return !stored::InAmountBound(ilosc) || !stored::InAmountBound(brutto) ||
           !stored::InAmountBound(ilosc * brutto);
  };
  for (const LiniaSum& l : linie)
    if (poza(l.ilosc, l.brutto) || (korekta && poza(l.korektaIlosc, l.korektaBrutto))) return true;
  return false;
}

namespace {

// A stored price read through its column, and no number for a text naming
// an infinity.
double Cena(const QVariant& value, const companydb::Column& column) {
  if (value.typeId() == QMetaType::QString && stored::NamesNotFinite(value.toString()))
    return std::numeric_limits<double>::quiet_NaN();
  return companydb::Read(value, column).value;
}

}  // namespace

QHash<qint64, QList<LiniaSum>> LinieSum(db::Database& db, const QString& where, const QVariantList& params,
                                        Teksty& teksty) {
  QHash<qint64, QList<LiniaSum>> out;
  // Every line of the selected invoices in one pass, in stored order.
  db::RecordsetPtr rs = db.OpenRecordset(
      QStringLiteral("SELECT kat, ilosc, vat, brutto, upust, korekta_ilosc, korekta_vat, korekta_brutto "
                     "FROM faktury_pola WHERE kat IN (SELECT id FROM faktury WHERE ") +
          where + QStringLiteral(") ORDER BY rowid"),
      params);
  for (; !rs->Eof(); rs->MoveNext()) {
    LiniaSum l;
    l.ilosc = companydb::Read(rs->Field(1), companydb::faktury_pola::ilosc).value;
    l.vat = teksty.Wspolny(NzStr(rs->Field(2)));
    l.brutto = Cena(rs->Field(3), companydb::faktury_pola::brutto);
    l.upust = Upust(rs->Field(4));
    l.korektaIlosc = companydb::Read(rs->Field(5), companydb::faktury_pola::korekta_ilosc).value;
    l.korektaVat = teksty.Wspolny(NzStr(rs->Field(6)));
    l.korektaBrutto = Cena(rs->Field(7), companydb::faktury_pola::korekta_brutto);
    out[rs->Field(0).toLongLong()].append(std::move(l));
  }
  return out;
}

}  // namespace fakturyraporty
