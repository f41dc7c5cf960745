#include "documents/faktura_z_zamowienia.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <cmath>

#include "documents/zamowienia_data.h"
#include "documents/zamowienie_data.h"
#include "documents/zestawienie_data.h"
#include "invoices/faktura_liczby.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/vat.h"
#include "platform/crlf.h"
#include "platform/vb.h"
#include "shared/firmadane.h"
#include "shared/kontrahentblok.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "shared/words.h"

namespace fakturazam {

namespace {

[[noreturn]] void Brak() { throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu.")); }

fakturynew::Linia Wiersz(const QStringList& cells, const QString& towarId, double cena) {
  fakturynew::Linia l;
  l.cells = cells;
  l.towarId = towarId;
  l.cena = vb::CStr(cena);
  return l;
}

// A goods line as the invoice shows it: the net unit price from the gross
// and the rate's whole percent, both in the amount format; the quantity as
// stored.
fakturynew::Linia LiniaTowaru(const zestawienia::Linia& l, const QString& format) {
  const double g = zestawienia::Cena(l.brutto);
  return Wiersz({l.nazwa, l.indeks, l.jm, QString(), vb::CStr(l.ilosc),
                 FormatNum(zestawienia::NettoLinii(l.brutto, l.vat), format), l.vat, FormatNum(g, format),
                 QStringLiteral("0")},
                l.idTowar, g);
}

// A line of quantity 1 with its net and gross amounts.
fakturynew::Linia LiniaJedna(const QString& nazwa, double netto, const QString& stawka, double brutto,
                             const QString& format) {
  return Wiersz({nazwa, QString(), QString(), QString(), QStringLiteral("1"), FormatNum(netto, format),
                 stawka, FormatNum(brutto, format), QStringLiteral("0")},
                QString(), brutto);
}

// A formatted amount read back, as the statement sums its lines; a value
// that prints as no number ("Inf") reads back as 0.
double Zaokraglona(double value, const QString& format) {
  return std::isfinite(value) ? AsPrinted(value, format) : 0.0;
}

}  // namespace

QString EtykietaNabywcy(const QString& nazwa, const QString& ulica, const QString& kod,
                        const QString& miejscowosc, const QString& nip) {
  QString pierwsza = nazwa;
  const qsizetype lamanie = nazwa.indexOf(Crlf());
  if (lamanie >= 0) pierwsza = nazwa.left(lamanie) + QStringLiteral("...");
  return pierwsza + Crlf() + ulica + QStringLiteral(", ") + kod + QStringLiteral(" ") + miejscowosc + Crlf() +
         QStringLiteral("NIP: ") + nip;
}

namespace {

[[noreturn]] void Odmowa(Zrodlo zrodlo, const QString& why) {
  throw db::Error(db::errDataConversion, (zrodlo == Zrodlo::Zamowienie ? QStringLiteral("Zamówienie: ")
                                                                       : QStringLiteral("Zestawienie: ")) +
                                             why);
}

// The stored lines and labour an invoice is made from: each a number an
// amount holds (the lines summed by rate would take one that is none for 0).
void SprawdzZrodlo(Zrodlo zrodlo, const QList<zestawienia::Linia>& linie, double robocizna) {
  QVector<fakturaliczby::Pozycja> pozycje;
  for (const zestawienia::Linia& l : linie)
    pozycje.append({vb::CStr(l.ilosc), l.brutto, QStringLiteral("0")});
  if (const QString why = fakturaliczby::BladPozycji(pozycje, 1, QStringLiteral("Suma wartości pozycji"));
      !why.isEmpty())
    Odmowa(zrodlo, why);
  if (!typed::TotalOk(robocizna)) Odmowa(zrodlo, typed::TotalMessage(QStringLiteral("Wartość robocizny")));
}

FakturaNewPrefill Zbuduj(db::Database& db, Zrodlo zrodlo, qint64 id, const QDate& dzis,
                         const QString& amountFormat) {
  // The wizard reads the firm's number pattern itself; without the company
  // row it cannot number the invoice.
  if (!CzytajFirme(db).jest) Brak();
  const bool zamowienie = zrodlo == Zrodlo::Zamowienie;
  FakturaNewPrefill p;
  p.Rodzaj = 0;
  p.IsItProforma = false;
  p.DataSprzedazy = p.TerminZaplaty = p.DataZaplaty = p.DataWystawienia = dzis;
  p.OnlyMonthSprzedaz = p.OnlyMonthTermin = false;
  p.IsTermin = true;
  p.Check2 = true;
  p.Check3 = true;

  KontrahentBlok blok;
  QList<zestawienia::Linia> linie;
  double robocizna = 0;
  QString czynnosci;
  if (zamowienie) {
    const std::optional<zamowienie::Zamowienie> z = zamowienie::Wczytaj(db, id);
    if (!z) Brak();
    blok = z->kontrahent;
    linie = zamowienie::WczytajLinie(db, id);
    p.IdZamowienia = id;
    // Goods a document made from the order issued already are not issued
    // again unless the user ticks the box.
    if (const std::optional<QString> wydano = zamowienia::Wydano(db, id)) {
      p.Check3 = false;
      p.StanInfo = zamowienia::PowodBezZmianyStanu(*wydano);
    }
  } else {
    const std::optional<zestawienia::Zestawienie> z = zestawienia::Wczytaj(db, id);
    if (!z) Brak();
    blok = z->kontrahent;
    // Hours or an hourly price that are no number count 0.
    robocizna = z->godziny * zestawienia::Cena(z->godzinyCena);
    czynnosci = z->czynnosciWykonane;
    const QVariant zlecenie = db.Scalar(QStringLiteral("SELECT numer FROM zlecenia WHERE id = "
                                                       "(SELECT id_zlecenie FROM zestawienia WHERE id = ?)"),
                                        {id});
    if (zlecenie.isValid()) p.Uwagi = QStringLiteral("Zlecenie nr ") + NzStr(zlecenie);
    linie = zestawienia::WczytajLinie(db, id);
  }
  // The buyer as the wizard takes it: the stored six fields (the documents
  // store no symbol and no person).
  const fakturynew::Kontrahent& k = blok;
  p.Kontrahent = k;
  p.KontrahentEtykieta = EtykietaNabywcy(k.Nazwa, k.Ulica, k.Kod, k.Miejscowosc, k.NIP);

  SprawdzZrodlo(zrodlo, linie, robocizna);
  if (zrodlo != Zrodlo::ZestawienieBezTowaru) {
    for (const zestawienia::Linia& l : linie) p.Lista.append(LiniaTowaru(l, amountFormat));
    if (zamowienie) return p;
  }
  // The labour is at the firm's standard rate, not at a fixed one.
  const QString stawka = vat::StawkaPodstawowa(db);
  const double robociznaBrutto = vat::BruttoZNetto(robocizna, vat::Procent(stawka));
  if (zrodlo == Zrodlo::ZestawienieTowar) {
    p.Lista.append(LiniaJedna(QStringLiteral("Robocizna"), robocizna, stawka, robociznaBrutto, amountFormat));
    return p;
  }

  // Without itemised goods: one line per rate of the goods lines, in the
  // order the rates first appear, grouped as the totals engine groups them
  // (the rate text without regard to case); the labour joins the line of the
  // standard rate, which comes last when no goods line has it.
  struct Grupa {
    QString stawka;
    double netto = 0, brutto = 0;
  };
  QList<Grupa> grupy;
  auto grupa = [&grupy](const QString& s) -> Grupa& {
    for (Grupa& g : grupy)
      if (g.stawka.toUpper() == s.toUpper()) return g;
    grupy.append({s, 0, 0});
    return grupy.last();
  };
  for (const zestawienia::Linia& l : linie) {
    if (l.idTowar.isEmpty()) continue;
    Grupa& g = grupa(l.vat);
    g.netto += Zaokraglona(l.ilosc * zestawienia::NettoLinii(l.brutto, l.vat), amountFormat);
    g.brutto += Zaokraglona(l.ilosc * zestawienia::Cena(l.brutto), amountFormat);
  }
  Grupa& podstawowa = grupa(stawka);
  podstawowa.netto += robocizna;
  podstawowa.brutto += robociznaBrutto;
  for (const Grupa& g : grupy)
    p.Lista.append(LiniaJedna(czynnosci, g.netto, g.stawka, g.brutto, amountFormat));
  return p;
}

}  // namespace

FakturaNewPrefill Prefill(db::Database& db, Zrodlo zrodlo, qint64 id, const QDate& dzis,
                          const QString& amountFormat) {
  FakturaNewPrefill p = Zbuduj(db, zrodlo, id, dzis, amountFormat);
  // Stored hours, prices or quantities an older version took as typed
  // (1e308, Inf) give lines no invoice holds; the invoice is refused here,
  // before the wizard offers a line the save would store as 0.
  QVector<fakturaliczby::Pozycja> pozycje;
  for (const fakturynew::Linia& l : p.Lista)
    pozycje.append({l.cells.value(fakturyedit::ColIlosc), l.cena, l.cells.value(fakturyedit::ColUpust)});
  if (const QString why = fakturaliczby::BladPozycji(pozycje, 1, QStringLiteral("Suma wartości pozycji"));
      !why.isEmpty())
    Odmowa(zrodlo, why);
  return p;
}

}  // namespace fakturazam
