#include <QHash>
#include <QList>
#include <QStringBuilder>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "invoices/faktury_raporty_data.h"
#include "invoices/faktury_raporty_values.h"
#include "platform/crlf.h"
#include "platform/db_onestate.h"
#include "platform/db_sidereads.h"
#include "platform/inparts.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "platform/vbnumbertext.h"
#include "reports/reportframe.h"
#include "shared/state.h"
#include "shared/words.h"

namespace fakturyraporty {

namespace {

struct ListaFaktura {
  qint64 id = 0;
  QString numer, korektaNumer;
  QString nazwa, nip;  // the contractor's
  double kurs = 1;
  QString symbol;  // the currency's
  QDate wystawienia, sprzedazy, termin, korektaData, korektaOtrzymania;
  bool isTermin = false, korekta = false;
  QVariant wplaty;
  // The sums its row prints, and a correction's row (kept apart: few
  // invoices are corrections).
  SumyWiersza sumy;
  SumyWiersza* sumyKorekty = nullptr;
};

bool WOkresie(const QDate& d, const QDate& od, const QDate& doDnia) {
  return d.isValid() && d >= od && d <= doDnia;
}

// Whether vb::CStr writes the same text for both: two numbers of normal
// magnitude write the same fifteen digits when they read back as the same
// number (a double holds any fifteen digits apart), which is told without
// building the texts (a year's payments near their gross by the
// thousand).
bool SameText(double a, double b) {
  const auto normal = [](double v) {
    return std::fabs(v) >= std::numeric_limits<double>::min() && std::fabs(v) < 1e300;
  };
  if (normal(a) && normal(b)) return vb::CDblOfCStr(a) == vb::CDblOfCStr(b);
  return vb::CStr(a) == vb::CStr(b);
}

// "100%" for payments equal to the gross, the amount for other payments,
// "-" for none; nothing when something is paid on a gross of 0.
QString Wplaty(const QVariant& wplaty, double brutto) {
  const double paid = Liczba(wplaty);
  // Payments an older file stored as no number are unknown, not none.
  if (!std::isfinite(paid)) return stored::OutOfBoundMark();
  if (wplaty.isNull() || !wplaty.isValid() || !(paid > 0)) return QStringLiteral("-");
  if (brutto == 0) return QString();
  // Equal numbers write equal texts, and numbers apart by more than a
  // millionth of themselves differ within their fifteen digits: only the
  // numbers between are told by their texts.
  const bool apart = std::fabs(brutto - paid) > 1e-6 * std::fmax(std::fabs(brutto), std::fabs(paid));
  if (brutto == paid || (!apart && SameText(brutto, paid))) return QStringLiteral("100%");
  return FormatShown(paid, AmountFormat);
}

}  // namespace

QList<qint64> Identyfikatory(const QString& ids) {
  QList<qint64> out;
  for (const QString& part : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 id = part.trimmed().toLongLong(&ok);
    if (ok) out.append(id);
  }
  return out;
}

bool ListaKlucz::operator<(const ListaKlucz& o) const {
  return std::tie(data, data2, id, korekta) < std::tie(o.data, o.data2, o.id, o.korekta);
}

ListaFakturPrintData LoadListaFakturPrintData(db::Database& db, int rodzaj, const QDate& od,
                                              const QDate& doDnia, const QString& kontrahenci) {
  // Its reads see one state of the file (another instance saving meanwhile
  // waits for them).
  const db::OneState oneState(db);
  ListaFakturPrintData data;
  data.rodzaj = rodzaj == 0 ? 0 : 1;
  data.od = od;
  data.doDnia = doDnia;
  data.firma = CzytajFirme(db);
  const bool sprzedaz = data.rodzaj == 0;

  // Purchases go by the date of receipt, of the invoice and of its
  // correction; a date counts for its whole day.
  const QString dataFaktury =
      sprzedaz ? QStringLiteral("data_wystawienia") : QStringLiteral("data_sprzedazy");
  const QString dataKorekty =
      sprzedaz ? QStringLiteral("korekta_data") : QStringLiteral("korekta_data_otrzymania");
  const QDateTime start(od, QTime(0, 0)), end(doDnia.addDays(1), QTime(0, 0));
  QString where = QStringLiteral(
                      "rodzaj = ? AND COALESCE(proforma, 0) = 0 AND COALESCE(szablon, 0) = 0 AND "
                      "((%1 >= ? AND %1 < ?) OR (COALESCE(korekta, 0) <> 0 AND %2 >= ? AND %2 < ?))")
                      .arg(dataFaktury, dataKorekty);
  QVariantList params = {data.rodzaj, start, end, start, end};
  const QList<qint64> ids = Identyfikatory(kontrahenci);
  if (!kontrahenci.trimmed().isEmpty()) {
    QStringList marks;
    for (qint64 id : ids) {
      marks << QStringLiteral("?");
      params << id;
    }
    where += marks.isEmpty() ? QStringLiteral(" AND 0")
                             : QStringLiteral(" AND id_kontrahent IN (") + marks.join(QLatin1Char(',')) +
                                   QLatin1Char(')');
  }

  // Read invoices stay where they are as more come (nothing copied as the
  // store grows): a year holds tens of thousands. They are read in the
  // order the engine finds them: the rows are put in the list's order
  // below, by a key no two rows share.
  std::deque<ListaFaktura> faktury;
  Teksty teksty;
  {
    // A period of sales holding every date the file's invoices and
    // corrections bear (each date's first and last read from its index)
    // reads the table through: the two dates' indexes, with a seek into the
    // table for each invoice, cost more than the rows they pass over.
    bool calyPlik = false;
    if (sprzedaz && kontrahenci.trimmed().isEmpty()) {
      db::RecordsetPtr zakres = db.OpenRecordset(
          QStringLiteral("SELECT COALESCE((SELECT MIN(data_wystawienia) FROM faktury) >= ? AND "
                         "(SELECT MAX(data_wystawienia) FROM faktury) < ?, 1) AND "
                         "COALESCE((SELECT MIN(korekta_data) FROM faktury) >= ? AND "
                         "(SELECT MAX(korekta_data) FROM faktury) < ?, 1)"),
          {start, end, start, end});
      calyPlik = !zakres->Eof() && zakres->ValueInt64(0) != 0;
    }
    const QString kolumny = QStringLiteral(
        "SELECT id, numer, nazwisko, nip, data_wystawienia, data_sprzedazy, termin_zaplaty, "
        "is_termin, korekta, korekta_numer, korekta_data, korekta_data_otrzymania, waluta_kurs, "
        "waluta_symbol, wplaty FROM faktury ");
    // The row prints the contractor's name and NIP and the currency's rate
    // and symbol alone, each read from its column here (names, NIPs and
    // symbols kept once each): a lookup of every column of the contractor's
    // block and the currency by name, row after row, cost more than the
    // rest of the row.
    const auto czytaj = [](db::Recordset& rs, Teksty& teksty, std::deque<ListaFaktura>& out) {
      Pola pola(teksty);
      // The flags and the rate repeat row after row: a stored value's
      // reading is kept for the next row holding the same (each typed read
      // gives a field only when Field gives exactly that value).
      // A yes/no column gives a bool (not a whole number): each of the two
      // read once.
      struct Flaga {
        bool znana = false;
        qint64 wartosc = 0;
        bool wynik = false;
        std::array<std::optional<bool>, 2> taknie;
        bool Czytaj(const db::Recordset& rs, int i) {
          qint64 v = 0;
          if (!rs.FieldInt64(i, &v)) {
            const QVariant field = rs.Field(i);
            if (field.typeId() != QMetaType::Bool) return Liczba(field) != 0;
            std::optional<bool>& kept = taknie[field.toBool() ? 1 : 0];
            if (!kept) kept = Liczba(field) != 0;
            return *kept;
          }
          if (!znana || v != wartosc) {
            wynik = Liczba(QVariant(qlonglong(v))) != 0;
            wartosc = v;
            znana = true;
          }
          return wynik;
        }
      } termin, korekta;
      bool kursZnany = false;
      quint64 kursBity = 0;
      double kurs = 1;
      for (; !rs.Eof(); rs.MoveNext()) {
        ListaFaktura f;
        f.id = rs.ValueInt64(0);
        // The stored text itself where Field gives it, as NzStr hands it on.
        const char* utf8 = nullptr;
        int size = 0;
        f.numer = rs.FieldUtf8(1, &utf8, &size) ? QString::fromUtf8(utf8, size) : NzStr(rs.Field(1));
        f.nazwa = pola.Tekst(rs, 2);
        f.nip = pola.Tekst(rs, 3);
        f.wystawienia = rs.ValueDateTime(4).date();
        f.sprzedazy = rs.ValueDateTime(5).date();
        f.termin = rs.ValueDateTime(6).date();
        f.isTermin = termin.Czytaj(rs, 7);
        f.korekta = korekta.Czytaj(rs, 8);
        // Most invoices have no correction: its number is Null.
        f.korektaNumer = rs.FieldNull(9) ? QString() : NzStr(rs.Field(9));
        f.korektaData = rs.ValueDateTime(10).date();
        f.korektaOtrzymania = rs.ValueDateTime(11).date();
        // A missing rate or one of no number is złoty's, as KolumnyWaluty reads it.
        double liczba = 0;
        if (!rs.FieldDouble(12, &liczba)) {
          f.kurs = Kurs(rs.Field(12));
        } else {
          if (!kursZnany || std::bit_cast<quint64>(liczba) != kursBity) {
            kurs = Kurs(QVariant(liczba));
            kursBity = std::bit_cast<quint64>(liczba);
            kursZnany = true;
          }
          f.kurs = kurs;
        }
        f.symbol = pola.Tekst(rs, 13);
        f.wplaty = rs.FieldDouble(14, &liczba) ? QVariant(liczba) : rs.Field(14);
        out.push_back(std::move(f));
      }
    };
    // The whole file's invoices are read in parts side by side; their
    // order is the list's key's below, whatever order they come in.
    bool przeczytane = false;
    if (calyPlik) {
      constexpr int kFakturNaCzesc = 10000;
      constexpr int kCzesci = 8;
      std::vector<std::deque<ListaFaktura>> czesci(kCzesci);
      std::vector<Teksty> tekstyCzesci(kCzesci);
      const db::SideRead boczne = db::ReadSideBySide(
          db, QStringLiteral("faktury"),
          kolumny + QStringLiteral("NOT INDEXED WHERE (") + where +
              QStringLiteral(") AND rowid BETWEEN ? AND ?"),
          params, kFakturNaCzesc, kCzesci,
          [&](int i, db::Recordset& rs) { czytaj(rs, tekstyCzesci[size_t(i)], czesci[size_t(i)]); });
      if (boczne.whole) {
        for (std::deque<ListaFaktura>& czesc : czesci)
          for (ListaFaktura& f : czesc) faktury.push_back(std::move(f));
        przeczytane = true;
      }
    }
    if (!przeczytane) {
      db::RecordsetPtr rs = db.OpenRecordset(
          kolumny + (calyPlik ? QStringLiteral("NOT INDEXED WHERE ") : QStringLiteral("WHERE ")) + where,
          params);
      czytaj(*rs, teksty, faktury);
    }
  }
  // Each invoice's lines summed as they are read: the row keeps the sums
  // it prints, not the lines (a year's hundred thousand invoices' lists of
  // lines were most of the memory the list filled).
  std::deque<SumyWiersza> sumyKorekt;
  {
    // In blocks, as the invoices are: a year's list handed on in one array
    // would be memory taken anew from the system at every list.
    std::deque<FakturaLinii> doSumy;
    for (ListaFaktura& f : faktury) {
      if (f.korekta) f.sumyKorekty = &sumyKorekt.emplace_back();
      doSumy.push_back({f.id, f.kurs, &f.sumy, f.sumyKorekty});
    }
    SumyLinii(db, where, params, doSumy, teksty);
  }

  struct Wpis {
    ListaKlucz klucz;
    const ListaFaktura* faktura;
    const SumyWiersza* sumy;
  };
  QList<Wpis> wpisy;
  wpisy.reserve(qsizetype(faktury.size() + sumyKorekt.size()));
  for (const ListaFaktura& f : faktury) {
    const QDate& d1 = sprzedaz ? f.wystawienia : f.sprzedazy;
    const QDate& d2 = sprzedaz ? f.sprzedazy : f.wystawienia;
    if (WOkresie(d1, od, doDnia)) wpisy.append({{d1, d2, f.id, false}, &f, &f.sumy});
    const QDate& k1 = sprzedaz ? f.korektaData : f.korektaOtrzymania;
    const QDate& k2 = sprzedaz ? f.korektaOtrzymania : f.korektaData;
    if (f.korekta && WOkresie(k1, od, doDnia)) wpisy.append({{k1, k2, f.id, true}, &f, f.sumyKorekty});
  }
  // A file's invoices are mostly stored in the order of their dates: rows
  // read in the list's order already are left so (no two share a key, so
  // any sort gives the same order).
  const auto przed = [](const Wpis& a, const Wpis& b) { return a.klucz < b.klucz; };
  if (!std::is_sorted(wpisy.cbegin(), wpisy.cend(), przed)) std::sort(wpisy.begin(), wpisy.end(), przed);

  // The rows are made in parts side by side, each part with kept texts of
  // its own. Each row's sums in the firm's currency are kept, and the
  // totals added up after, in the list's order.
  constexpr qsizetype kWierszyNaCzesc = 10000;
  constexpr int kCzesci = 8;
  const qsizetype ile = wpisy.size();
  const int czesci = PartsFor(ile, kWierszyNaCzesc, kCzesci);
  std::vector<Teksty> tekstyCzesci(static_cast<size_t>(czesci - 1));
  data.wiersze.resize(ile);
  std::vector<std::array<double, 3>> wWalucie(static_cast<size_t>(ile));
  // Reached by place alone: the parts write apart, and nothing is copied.
  ListaFakturWiersz* wiersze = data.wiersze.data();
  const Wpis* wpisane = wpisy.constData();
  InParts(ile, kWierszyNaCzesc, kCzesci, [&](int czesc, qsizetype od, qsizetype doWiersza) {
    Teksty& t = czesc == 0 ? teksty : tekstyCzesci[size_t(czesc - 1)];
    // A contractor's text made once for all its rows, found by where its
    // name and NIP are kept (the read keeps each text once, and a text
    // kept is never changed: the same place holds the same text).
    QHash<std::pair<const QChar*, const QChar*>, QString> kontrahenci;
    for (qsizetype k = od; k < doWiersza; ++k) {
      const Wpis& e = wpisane[k];
      const ListaFaktura& f = *e.faktura;
      const bool korekta = e.klucz.korekta;
      const SumyWiersza& s = *e.sumy;

      const QString waluta = f.kurs != 1 ? QLatin1Char(' ') + f.symbol : QString();
      ListaFakturWiersz& w = wiersze[k];
      // Each text built in one piece (%): a year may hold tens of thousands.
      w.numer = korekta ? QString(QStringLiteral("Nr korekty: ") % f.korektaNumer % Crlf() %
                                  QStringLiteral("Nr faktury korygowanej: ") % f.numer)
                        : f.numer;
      QString& kontrahent = kontrahenci[{f.nazwa.constData(), f.nip.constData()}];
      if (kontrahent.isNull() || kontrahent.size() != f.nazwa.size() + f.nip.size() + 7)
        kontrahent = f.nazwa % Crlf() % QStringLiteral("NIP: ") % f.nip;
      w.kontrahent = kontrahent;
      w.data = t.Dzien(korekta ? f.korektaData : f.wystawienia);
      if (sprzedaz)
        w.data2 = !korekta && f.isTermin ? t.Dzien(f.termin) : QStringLiteral("-");
      else
        w.data2 = t.Dzien(korekta ? f.korektaOtrzymania : f.sprzedazy);
      // A row with a line no amount holds shows the mark for its values, and
      // its Not-a-Number carries the mark into the totals.
      const auto wartosc = [&](double v) { return s.poza ? std::numeric_limits<double>::quiet_NaN() : v; };
      const double rNetto = wartosc(s.razem[0]), rVat = wartosc(s.razem[1]), rBrutto = wartosc(s.razem[2]);
      w.netto = waluta.isEmpty() ? t.Kwota(rNetto) : Kwota(rNetto) + waluta;
      w.vat = waluta.isEmpty() ? t.Kwota(rVat) : Kwota(rVat) + waluta;
      w.brutto = waluta.isEmpty() ? t.Kwota(rBrutto) : Kwota(rBrutto) + waluta;
      w.wplaty = korekta ? QString() : Wplaty(f.wplaty, rBrutto);
      wWalucie[size_t(k)] = {wartosc(s.razem[3]), wartosc(s.razem[4]), wartosc(s.razem[5])};
    }
  });
  double netto = 0, vat = 0, brutto = 0;
  for (const std::array<double, 3>& r : wWalucie) {
    netto += r[0];
    vat += r[1];
    brutto += r[2];
  }
  const QString zl = QStringLiteral(" zł");
  data.razemNetto = FormatShown(netto, AmountFormat) + zl;
  data.razemVat = FormatShown(vat, AmountFormat) + zl;
  data.razemBrutto = FormatShown(brutto, AmountFormat) + zl;
  return data;
}

}  // namespace fakturyraporty
