#include "invoices/rejestr_vat_data.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringBuilder>
#include <QVariant>
#include <algorithm>
#include <deque>
#include <limits>
#include <utility>

#include "invoices/faktury_raporty_values.h"
#include "invoices/sumator.h"
#include "platform/clock.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/vbreport.h"
#include "shared/firmadane.h"
#include "shared/kontrahentblok.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace rejestrvat {

namespace {

using fakturyraporty::Kwota;
using fakturyraporty::Liczba;
using fakturyraporty::Teksty;

struct RejestrFaktura {
  qint64 id = 0;
  QString numer, korektaNumer;
  KontrahentBlok kontrahent;
  QDate wystawienia, sprzedazy, korektaData, korektaOtrzymania;
  double kurs = 1;
  bool korekta = false;
  QList<fakturyraporty::LiniaSum> linie;
};

struct Wpis {
  Klucz klucz;
  const RejestrFaktura* faktura = nullptr;
};

bool WMiesiacu(const QDate& d, int miesiac, int rok) {
  return d.isValid() && d.year() == rok && d.month() == miesiac;
}

// One rate of the summary: its sums, each rounded to the cent after every
// addition (the value the printed "0.00" text would read back as).
struct Suma {
  QString stawka;
  double netto = 0, vat = 0, brutto = 0;
};

// The entry's values in złoty as the totals add them.
struct Wartosci {
  double netto = 0, vat = 0, brutto = 0, zw = 0;
};

// The entry's values: the invoiced lines, or for a correction each line as
// invoiced taken away and as corrected added without discount.
RejestrVatWpis Policz(cSumator& s, const RejestrFaktura& f, bool korekta, QList<Suma>& podsumowanie,
                      Wartosci& wartosci, Teksty& teksty) {
  s.Clear();
  s.SetWaluta(f.kurs);
  fakturyraporty::SumujLinie(s, f.linie, korekta);

  RejestrVatWpis w;
  w.korekta = korekta;
  w.dataObowiazku = teksty.Dzien(korekta ? f.korektaData : f.wystawienia);
  w.dataOtrzymania = teksty.Dzien(korekta ? f.korektaOtrzymania : f.sprzedazy);
  w.kontrahent = BlokDoWydruku(f.kontrahent);
  // Each text built in one piece (%): a month may hold tens of thousands.
  w.numer = korekta ? QString(QStringLiteral("Nr korekty: ") % f.korektaNumer % Crlf() %
                              QStringLiteral("Nr faktury korygowanej: ") % f.numer)
                    : f.numer;
  // An entry with a line no amount holds, or of a rate no number is (its
  // values in złoty unknown), shows the mark for each value, and its
  // Not-a-Number carries the mark into every total it enters.
  const bool poza = fakturyraporty::PozaZakresem(f.linie, korekta) || !stored::InAmountBound(f.kurs);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto wartosc = [&](double v) { return poza ? nan : v; };
  wartosci = {wartosc(s.RazemWalutaNetto()), wartosc(s.RazemWalutaVat()), wartosc(s.RazemWalutaBrutto()), 0};
  w.brutto = teksty.Kwota(wartosci.brutto);
  w.vat = teksty.Kwota(wartosci.vat);
  w.netto = teksty.Kwota(wartosci.netto);
  // Rates compare upper-cased, so only the row StawkiFind finds is exempt.
  const int zw = s.StawkiFind(QStringLiteral("zw."));
  if (zw >= 0) {
    wartosci.zw = wartosc(s.StawkiWartosc(zw, cSumator::RowPlnNetto));
    w.zw = teksty.Kwota(wartosci.zw);
  }

  w.stawki.reserve(s.StawkiCount());
  for (int i = 0; i < s.StawkiCount(); ++i) {
    if (i == zw) continue;
    const QString stawka = s.StawkiItem(i, cSumator::RowStawka);
    const double netto = wartosc(s.StawkiWartosc(i, cSumator::RowPlnNetto));
    const double vat = wartosc(s.StawkiWartosc(i, cSumator::RowPlnVat));
    const double brutto = wartosc(s.StawkiWartosc(i, cSumator::RowPlnBrutto));
    w.stawki.append({teksty.Kwota(netto), stawka, teksty.Kwota(vat), teksty.Kwota(brutto)});

    // A rate enters the summary where it is first met; its text compares
    // exactly, case and blanks included.
    auto item = std::find_if(podsumowanie.begin(), podsumowanie.end(),
                             [&](const Suma& p) { return p.stawka == stawka; });
    if (item == podsumowanie.end()) {
      podsumowanie.append({stawka});
      item = podsumowanie.end() - 1;
    }
    item->netto = vb::R2(item->netto + netto);
    item->vat = vb::R2(item->vat + vat);
    item->brutto = vb::R2(item->brutto + brutto);
  }
  return w;
}

}  // namespace

quint64 NumerWartosc(const QString& numer) {
  quint64 value = 0;
  for (const QChar c : numer) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    const quint64 digit = quint64(c.unicode() - u'0');
    if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
      return std::numeric_limits<quint64>::max();
    value = value * 10 + digit;
  }
  return value;
}

QString KluczTekst(const Klucz& k) {
  auto date = [](const QDate& d) {
    return d.isValid() ? vb::FormatDate(d, QStringLiteral("yyyy-mm-dd")) : QString();
  };
  const QString kind = k.korekta ? QStringLiteral("1") : QStringLiteral("0");
  return date(k.data) + QLatin1Char(';') + kind + QStringLiteral("%1").arg(k.numer, 5, 10, QLatin1Char('0')) +
         QLatin1Char(';') + date(k.data2) + QLatin1Char(';') +
         QStringLiteral("%1").arg(k.id, 6, 10, QLatin1Char('0')) + QLatin1Char(';') + kind;
}

RejestrVatPrintData LoadRejestrVatPrintData(db::Database& db, int rodzaj, int miesiac, int rok,
                                            const QString& bezwplat) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  RejestrVatPrintData data;
  data.rodzaj = rodzaj == 0 ? 0 : 1;
  data.miesiac = miesiac;
  data.rok = rok;
  data.firma = CzytajFirme(db);
  const bool sprzedaz = data.rodzaj == 0;

  // The tax point of an invoice is its issue date in the sales register and
  // its date of receipt in the purchase register; a correction's likewise.
  const QString dataFaktury =
      sprzedaz ? QStringLiteral("data_wystawienia") : QStringLiteral("data_sprzedazy");
  const QString dataKorekty =
      sprzedaz ? QStringLiteral("korekta_data") : QStringLiteral("korekta_data_otrzymania");
  QString where = QStringLiteral(
                      "rodzaj = ? AND COALESCE(proforma, 0) = 0 AND COALESCE(szablon, 0) = 0 AND "
                      "((YEAR(%1) = ? AND MONTH(%1) = ?) OR "
                      "(COALESCE(korekta, 0) <> 0 AND YEAR(%2) = ? AND MONTH(%2) = ?))")
                      .arg(dataFaktury, dataKorekty);
  if (bezwplat == QLatin1String("1")) where += QStringLiteral(" AND wplaty = brutto");
  const QVariantList params = {data.rodzaj, rok, miesiac, rok, miesiac};

  // Read invoices stay where they are as more come (nothing copied as the
  // store grows): a year holds tens of thousands.
  std::deque<RejestrFaktura> faktury;
  Teksty teksty;
  {
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT id, numer, nazwisko, kod, miejscowosc, ulica, nip, data_wystawienia, "
                       "data_sprzedazy, korekta_numer, korekta_data, korekta_data_otrzymania, waluta_kurs, "
                       "korekta FROM faktury WHERE ") +
            where + QStringLiteral(" ORDER BY id"),
        params);
    for (; !rs->Eof(); rs->MoveNext()) {
      RejestrFaktura f;
      f.id = rs->Field(0).toLongLong();
      f.numer = NzStr(rs->Field(1));
      f.kontrahent = CzytajKontrahenta(*rs, KontrahentKolumny::Faktury(false));
      f.wystawienia = rs->Field(7).toDate();
      f.sprzedazy = rs->Field(8).toDate();
      f.korektaNumer = NzStr(rs->Field(9));
      f.korektaData = rs->Field(10).toDate();
      f.korektaOtrzymania = rs->Field(11).toDate();
      // A rate that is missing counts as złoty.
      f.kurs = fakturyraporty::Kurs(rs->Field(12));
      f.korekta = Liczba(rs->Field(13)) != 0;
      faktury.push_back(std::move(f));
    }
  }
  {
    QHash<qint64, QList<fakturyraporty::LiniaSum>> linie =
        fakturyraporty::LinieSum(db, where, params, teksty);
    for (RejestrFaktura& f : faktury) f.linie = linie.take(f.id);
  }

  // An invoice gives an entry when its tax point lies in the month, its
  // correction another when the correction's does.
  QList<Wpis> wpisy;
  for (const RejestrFaktura& f : faktury) {
    const QDate& d1 = sprzedaz ? f.wystawienia : f.sprzedazy;
    const QDate& d2 = sprzedaz ? f.sprzedazy : f.wystawienia;
    if (WMiesiacu(d1, miesiac, rok)) wpisy.append({{d1, false, NumerWartosc(f.numer), d2, f.id}, &f});
    const QDate& k1 = sprzedaz ? f.korektaData : f.korektaOtrzymania;
    const QDate& k2 = sprzedaz ? f.korektaOtrzymania : f.korektaData;
    if (f.korekta && WMiesiacu(k1, miesiac, rok))
      wpisy.append({{k1, true, NumerWartosc(f.korektaNumer), k2, f.id}, &f});
  }
  std::sort(wpisy.begin(), wpisy.end(), [](const Wpis& a, const Wpis& b) { return a.klucz < b.klucz; });

  double netto = 0, vat = 0, brutto = 0, zw = 0;
  QList<Suma> podsumowanie;
  data.wpisy.reserve(wpisy.size());
  // One engine for every entry, emptied before each: a new one reads the
  // summation mode from the options again.
  cSumator s;
  for (const Wpis& e : wpisy) {
    Wartosci v;
    data.wpisy.append(Policz(s, *e.faktura, e.klucz.korekta, podsumowanie, v, teksty));
    netto += v.netto;
    vat += v.vat;
    brutto += v.brutto;
    zw = vb::R2(zw + v.zw);
  }
  for (const Suma& p : podsumowanie)
    data.podsumowanie.append({Kwota(p.netto), p.stawka, Kwota(p.vat), Kwota(p.brutto)});
  data.razemNetto = Kwota(netto);
  data.razemVat = Kwota(vat);
  data.razemBrutto = Kwota(brutto);
  data.razemZw = Kwota(zw);
  return data;
}

}  // namespace rejestrvat

std::unique_ptr<VBReport> RaportRejestrVat(int rodzaj, int miesiac, int rok) {
  if (!ReportPrinterCheck()) return nullptr;
  return BuildPrintout([&]() -> std::unique_ptr<VBReport> {
    if (!CurrentDatabase || !CurrentDatabase->IsOpen())
      throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    const std::optional<QString> text = LoadReportTemplate(
        *CurrentDatabase, {QStringLiteral("rejestr_vat"), QStringLiteral("rejestr_vat"), QString()});
    if (!text) return nullptr;
    const QString bezwplat =
        AppOptions ? AppOptions->GetOption(QStringLiteral("faktury_rejestr_bezwplat")) : QString();
    const RejestrVatPrintData data =
        rejestrvat::LoadRejestrVatPrintData(*CurrentDatabase, rodzaj, miesiac, rok, bezwplat);
    return BuildRejestrVatReport(data, *text, platform::Now());
  });
}
