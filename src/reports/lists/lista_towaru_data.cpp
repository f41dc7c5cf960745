#include "reports/lists/lista_towaru_data.h"

#include <QDateTime>
#include <QStringList>

#include "platform/clock.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "reports/printkit.h"
#include "reports/reportframe.h"
#include "reports/vbreport.h"
#include "shared/firmadane.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

// A number column's field, as the layer read it through its declaration.
double Liczba(const QVariant& value) { return stored::FromLayer(value).Summed(); }

// The firm's currency: its number in the firm's row (0 the zloty).
int Waluta(db::Database& db) {
  const FirmaDane firma = CzytajFirme(db);
  return firma.jest ? int(stored::Whole(
                              stored::FromInteger(firma.Pole(QStringLiteral("waluta")), stored::Kind::None))
                              .value_or(0))
                    : 0;
}

// The rows query: the items of the kind (the parameter) in the chosen
// order, each with its folder first.
QString Zapytanie(const TowarOpcje& o) {
  return QStringLiteral(
             "SELECT kat, nazwa, indeks, sww, jm, vat, brutto, marza, stan FROM towar WHERE rodzaj = ?") +
         listy::OrderBy(SortowanieTowaru(), o.sortuj, o.malejaco);
}

// The fields of a row of that query.
enum PoleTowaru { kNazwa = 1, kVat = 5, kBrutto, kMarza, kStan };

QList<listy::Katalog> Katalogi(db::Database& db, const TowarOpcje& o) {
  return listy::ZbierzKatalogi(db, QStringLiteral("kategorie_towar"), o.kat, o.podkatalogi,
                               listy::Kolejnosc::Nazwa);
}

// A price or value with the currency marks.
QString Znak(const ZnakWaluty& z, const QString& kwota) { return z.przed + kwota + z.po; }

// The first columns every goods list shares: name, index, PKWiU, unit; in a
// row made whole for the list's `kolumny` columns at once.
QStringList Opis(const db::RecordsetPtr& rs, int kolumny) {
  QStringList out;
  out.reserve(kolumny);
  for (int i = 0; i < 4; ++i) out.append(NzStr(rs->Field(kNazwa + i)));
  return out;
}

}  // namespace

const QList<listy::Sortowanie>& SortowanieTowaru() {
  static const QList<listy::Sortowanie> lista = {
      {QStringLiteral("Nazwy towaru/usługi"), QStringLiteral("nazwa")},
      {QStringLiteral("Kolejności dodania"), QStringLiteral("id")},
      {QStringLiteral("Ceny brutto"), QStringLiteral("brutto")},
      {QStringLiteral("Stawki VAT"), QStringLiteral("vat")}};
  return lista;
}

CenyTowaru LiczCeny(const QVariant& brutto, const QVariant& vat, const QVariant& marza) {
  CenyTowaru c;
  c.zakupBrutto = Liczba(brutto);
  c.zakupNetto = vat::NettoZBrutto(c.zakupBrutto, vat::ProcentCalkowity(NzStr(vat)));
  // The sale prices start from the purchase prices cut to 14 and 15
  // decimals, as the printed lists always computed them.
  const double netto = vb::Round(c.zakupNetto, 14);
  const double gross = vb::Round(c.zakupBrutto, 15);
  const double m = Liczba(marza);
  c.sprzedazNetto = netto + netto * m / 100;
  c.sprzedazBrutto = gross + gross * m / 100;
  return c;
}

ZnakWaluty ZnakiWaluty(bool pokaz, int waluta) {
  if (!pokaz) return {};
  if (waluta == 2) return {CurrencySymbol(2), QString()};
  return {QString(), QLatin1Char(' ') + CurrencySymbol(waluta)};
}

TowarPrintData LoadTowarPrintData(db::Database& db, const TowarOpcje& o) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  TowarPrintData data;
  data.firma = CzytajFirme(db);
  data.rodzaj = o.rodzaj == 0 ? 0 : 1;
  data.zakup = o.zakup;
  const ZnakWaluty z = ZnakiWaluty(o.waluta, Waluta(db));
  const QList<listy::Katalog> katalogi = Katalogi(db, o);
  QList<listy::ListaKatalog> listy;
  for (const listy::Katalog& k : katalogi) listy.append({k.poziom, listy::Naglowek(k), {}, {}});
  listy::CzytajWiersze(db, Zapytanie(o), {data.rodzaj}, katalogi, [&](int i, const db::RecordsetPtr& rs) {
    const CenyTowaru c = LiczCeny(rs->Field(kBrutto), rs->Field(kVat), rs->Field(kMarza));
    QString netto = Znak(z, FormatShown(c.sprzedazNetto, o.formatKwot));
    QString brutto = Znak(z, FormatShown(c.sprzedazBrutto, o.formatKwot));
    if (o.zakup) {
      netto += Crlf() + Znak(z, FormatShown(c.zakupNetto, o.formatKwot));
      brutto += Crlf() + Znak(z, FormatShown(c.zakupBrutto, o.formatKwot));
    }
    listy[i].wiersze.append(Opis(rs, 7) << netto << NzStr(rs->Field(kVat)) << brutto);
  });
  for (listy::ListaKatalog& lista : listy)
    if (!lista.wiersze.isEmpty()) data.katalogi.append(std::move(lista));
  return data;
}

MagazynPrintData LoadMagazynPrintData(db::Database& db, const TowarOpcje& o) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  MagazynPrintData data;
  data.firma = CzytajFirme(db);
  data.zakup = o.zakup;
  const ZnakWaluty z = ZnakiWaluty(o.waluta, Waluta(db));
  const QString dwa = QStringLiteral("0.00");
  const QList<listy::Katalog> katalogi = Katalogi(db, o);
  QList<listy::ListaKatalog> listy;
  for (const listy::Katalog& k : katalogi) listy.append({k.poziom, listy::Naglowek(k), {}, {}});
  // Every sum adds the values as printed, so that a folder's total is the
  // sum of its rows and the run's the sum of the folders'. A value no
  // amount holds marks every sum it would be in.
  struct Sumy {
    double netto = 0, brutto = 0, zakupNetto = 0, zakupBrutto = 0;
    bool poza = false;
  };
  QList<Sumy> sumy(katalogi.size());
  listy::CzytajWiersze(db, Zapytanie(o), {1}, katalogi, [&](int i, const db::RecordsetPtr& rs) {
    const CenyTowaru c = LiczCeny(rs->Field(kBrutto), rs->Field(kVat), rs->Field(kMarza));
    const QVariant stan = rs->Field(kStan);
    const double q = vb::Round(Liczba(stan), 10);
    const double wNetto = vb::R2(q * c.sprzedazNetto), wBrutto = vb::R2(q * c.sprzedazBrutto);
    const double wZakupNetto = vb::R2(q * c.zakupNetto), wZakupBrutto = vb::R2(q * c.zakupBrutto);
    auto cena = [&](double sprzedaz, double zakup, const QString& format) {
      QString text = Znak(z, FormatShown(sprzedaz, format));
      if (o.zakup) text += Crlf() + Znak(z, FormatShown(zakup, format));
      return text;
    };
    const QString stanText = stored::InAmountBound(q) ? NzStr(stan) : stored::OutOfBoundMark();
    listy[i].wiersze.append(Opis(rs, 10)
                            << cena(c.sprzedazNetto, c.zakupNetto, o.formatKwot) << NzStr(rs->Field(kVat))
                            << cena(c.sprzedazBrutto, c.zakupBrutto, o.formatKwot) << stanText
                            << cena(wNetto, wZakupNetto, dwa) << cena(wBrutto, wZakupBrutto, dwa));
    Sumy& s = sumy[i];
    for (const double w : {wNetto, wBrutto, wZakupNetto, wZakupBrutto})
      if (!stored::InAmountBound(w)) s.poza = true;
    s.netto += wNetto;
    s.brutto += wBrutto;
    if (o.zakup) {
      s.zakupNetto += wZakupNetto;
      s.zakupBrutto += wZakupBrutto;
    }
  });
  Sumy run;
  for (int i = 0; i < listy.size(); ++i) {
    const Sumy& s = sumy[i];
    run.netto += s.netto;
    run.brutto += s.brutto;
    run.zakupNetto += s.zakupNetto;
    run.zakupBrutto += s.zakupBrutto;
    run.poza = run.poza || s.poza;
    if (listy[i].wiersze.isEmpty()) continue;
    auto suma = [&](double sprzedaz, double zakup) {
      QString text = s.poza ? stored::OutOfBoundMark() : vb::Format(sprzedaz, dwa);
      if (o.zakup) text += Crlf() + (s.poza ? stored::OutOfBoundMark() : vb::Format(zakup, dwa));
      return text;
    };
    listy[i].razem = {QStringLiteral("Razem:"), suma(s.netto, s.zakupNetto), suma(s.brutto, s.zakupBrutto)};
    data.katalogi.append(std::move(listy[i]));
  }
  const QString grupy = QStringLiteral("#,##0.00");
  const auto razem = [&](double value) {
    return run.poza ? stored::OutOfBoundMark() : vb::Format(value, grupy);
  };
  data.sprzedazNetto = razem(run.netto);
  data.sprzedazBrutto = razem(run.brutto);
  data.zakupNetto = razem(run.zakupNetto);
  data.zakupBrutto = razem(run.zakupBrutto);
  return data;
}

namespace {

template <class Load, class Build>
std::unique_ptr<VBReport> Raport(const TowarOpcje& opcje, Load load, Build build) {
  if (!ReportPrinterCheck()) return nullptr;
  return listy::BuildListPrintout([&]() -> std::unique_ptr<VBReport> {
    db::Database& db = listy::OpenDatabase();
    const std::optional<QString> text =
        LoadReportTemplate(db, {QStringLiteral("towar"), QStringLiteral("towar"), QString()});
    if (!text) return nullptr;
    TowarOpcje o = opcje;
    if (!AmountFormat.isEmpty()) o.formatKwot = AmountFormat;
    return build(load(db, o), *text, platform::Now());
  });
}

}  // namespace

std::unique_ptr<VBReport> RaportTowar(const TowarOpcje& opcje) {
  return Raport(opcje, LoadTowarPrintData, BuildTowarReport);
}

std::unique_ptr<VBReport> RaportMagazyn(const TowarOpcje& opcje) {
  return Raport(opcje, LoadMagazynPrintData, BuildMagazynReport);
}
