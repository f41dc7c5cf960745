#include <QHash>
#include <QList>
#include <QSet>
#include <QStringBuilder>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <deque>
#include <limits>
#include <utility>

#include "invoices/faktury_raporty_data.h"
#include "invoices/faktury_raporty_values.h"
#include "invoices/sumator.h"
#include "platform/crlf.h"
#include "platform/db.h"
#include "platform/db_onestate.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "reports/reportframe.h"
#include "shared/state.h"
#include "shared/text.h"
#include "shared/words.h"

namespace fakturyraporty {

namespace {

struct Linia {
  qint64 towar = 0;  // 0: the line names no good
  QString nazwa, indeks, jm, ilosc;
  double iloscLiczba = 0;
  QString vat;
  double brutto = 0, upust = 0;
};

struct Faktura {
  qint64 id = 0;
  QString naglowek;
  double kurs = 1;
  QList<Linia> linie;
};

QString Naglowek(const QVariantList& f, Teksty& teksty) {
  // numer, nazwisko, nip, data_wystawienia, termin_zaplaty, is_termin,
  // waluta, waluta_kurs, waluta_symbol, waluta_tabela
  const bool termin = Liczba(f[5]) != 0;
  // Built in one piece (%): a year's history has tens of thousands.
  const double kurs = Kurs(f[7]);
  const bool waluta = kurs != 0 && kurs != 1;
  return QStringLiteral("• Numer: ") % NzStr(f[0]) % QStringLiteral(", data wystawienia: ") %
         teksty.Dzien(Data(f[3])) % QStringLiteral(", termin zapłaty: ") %
         (termin ? teksty.Dzien(Data(f[4])) : QStringLiteral("-")) % Crlf() % FirstLine(NzStr(f[1])) %
         QStringLiteral(", NIP: ") % NzStr(f[2]) % Crlf() %
         (waluta ? QString(QStringLiteral("Waluta dokumentu: ") % NzStr(f[6]) % QStringLiteral(", kurs: ") %
                           vb::CStr(kurs) % QStringLiteral(" zł/1 ") % NzStr(f[8]) % QStringLiteral("; ") %
                           NzStr(f[9]) % Crlf())
                 : QString());
}

// One good of the summary, in the order first met.
struct Towar {
  QString nazwa;
  double ilosc = 0, netto = 0, brutto = 0;  // the values in złoty
};

}  // namespace

FakturyHistoriaPrintData LoadFakturyHistoriaPrintData(db::Database& db, int rodzaj, const QDate& od,
                                                      const QDate& doDnia, const QString& kontrahenci,
                                                      const QString& towary, bool tylkoWybrane) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  FakturyHistoriaPrintData data;
  data.rodzaj = rodzaj == 0 ? 0 : 1;
  data.od = od;
  data.doDnia = doDnia;
  data.firma = CzytajFirme(db);
  data.podsumowanie = tylkoWybrane;

  // Purchases go by the date of receipt; a date counts for its whole day.
  // Templates are stored invoices too, but no sale or purchase.
  const QString dataFaktury =
      data.rodzaj == 0 ? QStringLiteral("data_wystawienia") : QStringLiteral("data_sprzedazy");
  QString where = QStringLiteral(
                      "rodzaj = ? AND COALESCE(proforma, 0) = 0 AND COALESCE(szablon, 0) = 0 AND %1 >= ? AND "
                      "%1 < ?")
                      .arg(dataFaktury);
  QVariantList params = {data.rodzaj, QDateTime(od, QTime(0, 0)), QDateTime(doDnia.addDays(1), QTime(0, 0))};
  if (!kontrahenci.trimmed().isEmpty()) {
    QStringList marks;
    for (qint64 id : Identyfikatory(kontrahenci)) {
      marks << QStringLiteral("?");
      params << id;
    }
    where += marks.isEmpty() ? QStringLiteral(" AND 0")
                             : QStringLiteral(" AND id_kontrahent IN (") + marks.join(QLatin1Char(',')) +
                                   QLatin1Char(')');
  }
  const bool filtrTowarow = !towary.trimmed().isEmpty();
  QSet<qint64> wybrane;
  for (qint64 id : Identyfikatory(towary)) wybrane.insert(id);

  // Read invoices stay where they are as more come (nothing copied as the
  // store grows): a year holds tens of thousands.
  std::deque<Faktura> faktury;
  QHash<qint64, qsizetype> at;
  Teksty teksty;
  {
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral(
            "SELECT id, numer, nazwisko, nip, data_wystawienia, termin_zaplaty, is_termin, waluta, "
            "waluta_kurs, waluta_symbol, waluta_tabela FROM faktury WHERE ") +
            where + QStringLiteral(" ORDER BY ") + dataFaktury + QStringLiteral(", id"),
        params);
    for (; !rs->Eof(); rs->MoveNext()) {
      Faktura f;
      f.id = rs->ValueInt64(0);
      QVariantList fields;
      fields.reserve(10);
      for (int i = 1; i <= 10; ++i) fields << rs->Field(i);
      f.naglowek = Naglowek(fields, teksty);
      f.kurs = Kurs(fields[7]);
      at.insert(f.id, qsizetype(faktury.size()));
      faktury.push_back(std::move(f));
    }
  }
  {
    // By invoice, each invoice's lines in stored order: the lines' index
    // gives that order as it finds them, where the order of the whole
    // table's rows made the engine sort every line of the year.
    db::RecordsetPtr rs = db.OpenRecordset(
        QStringLiteral("SELECT kat, id_towar, nazwa, indeks, jm, ilosc, vat, brutto, upust FROM faktury_pola "
                       "WHERE kat IN (SELECT id FROM faktury WHERE ") +
            where + QStringLiteral(") ORDER BY kat, rowid"),
        params);
    Pola pola(teksty);
    for (; !rs->Eof(); rs->MoveNext()) {
      const auto f = at.constFind(rs->ValueInt64(0));
      if (f == at.constEnd()) continue;
      Linia l;
      l.towar = pola.Towar(*rs, 1);
      l.nazwa = pola.Tekst(*rs, 2);
      l.indeks = pola.Tekst(*rs, 3);
      l.jm = pola.Tekst(*rs, 4);
      pola.Ilosc(*rs, 5, &l.ilosc, &l.iloscLiczba);
      l.vat = pola.Tekst(*rs, 6);
      l.brutto = pola.Liczba(*rs, 7);
      l.upust = pola.Upust(*rs, 8);
      faktury[size_t(*f)].linie.append(std::move(l));
    }
  }

  QList<Towar> towarySumy;
  QHash<qint64, qsizetype> towarAt;
  double netto = 0, vat = 0, brutto = 0;
  auto wybrana = [&](const Linia& l) { return !filtrTowarow || (l.towar != 0 && wybrane.contains(l.towar)); };
  // One engine for every invoice, emptied before each: a new one reads the
  // summation mode from the options again.
  cSumator s;
  data.faktury.reserve(qsizetype(faktury.size()));
  for (Faktura& f : faktury) {
    // Each invoice's read lines are let go once its printed lines are made,
    // so that those take the memory the read ones held.
    const QList<Linia> linie = std::exchange(f.linie, {});
    // An invoice without a line (of a chosen good) is left out whole.
    if (std::none_of(linie.begin(), linie.end(), wybrana)) continue;

    s.Clear();
    s.SetWaluta(f.kurs);
    HistoriaFaktura h;
    h.naglowek = std::move(f.naglowek);
    h.linie.reserve(linie.size());
    // A line an older version stored out of every bound shows the mark for
    // its values; its Not-a-Number carries the mark into every total that
    // would include it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    bool fakturaPoza = false;
    // A rate no number is (stored so by an older version) leaves every
    // value in złoty unknown: those show the mark, never 0,00.
    const bool kursPoza = !stored::InAmountBound(f.kurs);
    for (const Linia& linia : linie) {
      if (tylkoWybrane && !wybrana(linia)) continue;
      const Linia* l = &linia;
      const cSumator::LineValues pola = s.AddValues(l->iloscLiczba, l->vat, l->brutto, l->upust);
      const bool cenaPoza = !stored::InAmountBound(l->brutto);
      const bool poza = cenaPoza || !stored::InAmountBound(l->iloscLiczba) ||
                        !stored::InAmountBound(l->iloscLiczba * l->brutto);
      fakturaPoza = fakturaPoza || poza;
      const double cena = cenaPoza ? nan : pola.netto;
      const double wNetto = poza ? nan : pola.wartNetto;
      const double wBrutto = poza ? nan : pola.wartBrutto;
      h.linie.append({l->nazwa, l->indeks, l->jm, l->ilosc, teksty.Kwota(cena), teksty.Kwota(wNetto),
                      teksty.Kwota(wBrutto)});
      if (tylkoWybrane && l->towar != 0) {
        auto it = towarAt.constFind(l->towar);
        if (it == towarAt.constEnd()) {
          it = towarAt.insert(l->towar, towarySumy.size());
          towarySumy.append({l->nazwa});
        }
        // In złoty at the invoice's rate, as its totals row counts the
        // line: the summary adds lines of every currency.
        Towar& t = towarySumy[*it];
        t.ilosc += l->iloscLiczba;
        t.netto += poza || kursPoza ? nan : vb::R2(pola.plnNetto);
        t.brutto += poza || kursPoza ? nan : vb::R2(pola.plnBrutto);
      }
    }
    s.SumujWartosci();
    const auto razem = [&](double v) { return fakturaPoza || kursPoza ? nan : v; };
    h.razemNetto = teksty.Kwota(razem(s.RazemWalutaNetto()));
    h.razemBrutto = teksty.Kwota(razem(s.RazemWalutaBrutto()));
    data.faktury.append(std::move(h));
    netto += razem(s.RazemWalutaNetto());
    vat += razem(s.RazemWalutaVat());
    brutto += razem(s.RazemWalutaBrutto());
  }
  for (const Towar& t : towarySumy)
    data.towary.append({t.nazwa, StrShown(t.ilosc), Kwota(t.netto), Kwota(t.brutto)});
  const QString zl = QStringLiteral(" zł");
  data.razemNetto = Kwota(netto) + zl;
  data.razemVat = Kwota(vat) + zl;
  data.razemBrutto = Kwota(brutto) + zl;
  return data;
}

}  // namespace fakturyraporty
