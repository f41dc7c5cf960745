#include "invoices/faktury_raporty_values.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

#include "database/tables_columns.h"
#include "platform/db_sidereads.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/state.h"
#include "shared/words.h"

namespace fakturyraporty {

double Liczba(const QVariant& value) { return stored::FromText(value, stored::Kind::None).Summed(); }

double Kurs(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return 1.0;
  const stored::Number kurs = companydb::Read(value, companydb::faktury::waluta_kurs);
  return kurs.IsNumber() ? kurs.Summed() : 1.0;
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
  const double number = upust.Summed();
  if (!upust.IsNumber() || !std::isfinite(number) || number == 0) return 0.0;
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

namespace {

// Whether a line of this quantity and price is out of every bound.
bool PozaLinii(double ilosc, double brutto) {
  return !stored::InAmountBound(ilosc) || !stored::InAmountBound(brutto) ||
         !stored::InAmountBound(ilosc * brutto);
}

}  // namespace

bool PozaZakresem(const QList<LiniaSum>& linie, bool korekta) {
  for (const LiniaSum& l : linie)
    if (PozaLinii(l.ilosc, l.brutto) || (korekta && PozaLinii(l.korektaIlosc, l.korektaBrutto))) return true;
  return false;
}

namespace {

// A stored price read through its column, and no number for a text naming
// an infinity.
double Cena(const QVariant& value, const companydb::Column& column) {
  if (value.typeId() == QMetaType::QString && stored::NamesNotFinite(value.toString()))
    return std::numeric_limits<double>::quiet_NaN();
  return companydb::Read(value, column).Summed();
}

}  // namespace

qint64 TowarId(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return 0;
  bool ok = false;
  const qint64 id = value.toLongLong(&ok);
  return ok ? id : 0;
}

// The value kept for the stored bytes of column i, made by make() the first
// time; the column's last bytes are looked at first (a column often holds
// the same text line after line).
template <typename T, typename Make>
const T& Pola::ZBajtow(QHash<QByteArray, T>& kept, Ostatnie<T>& ostatnie, int i, const char* utf8, int size,
                       Make make) {
  Ostatni<T>& last = ostatnie[size_t(i) % kKolumny];
  if (last.value && last.key->size() == size && std::memcmp(last.key->constData(), utf8, size_t(size)) == 0)
    return *last.value;
  auto it = kept.find(QByteArray::fromRawData(utf8, size));
  if (it == kept.end()) {
    it = kept.insert(QByteArray(utf8, size), make());
    for (Ostatni<T>& other : ostatnie) other = Ostatni<T>();  // it may have moved them
  }
  last.key = &it.key();
  last.value = &it.value();
  return *last.value;
}

// The value kept for a stored number (by its bits), made by make() the
// first time.
template <typename T, typename Make>
const T& Pola::ZLiczby(QHash<quint64, T>& kept, double value, Make make) {
  const quint64 bits = std::bit_cast<quint64>(value);
  auto it = kept.find(bits);
  if (it == kept.end()) it = kept.insert(bits, make());
  return *it;
}

QString Pola::Tekst(const db::Recordset& rs, int i) {
  const char* utf8 = nullptr;
  int size = 0;
  if (!rs.FieldUtf8(i, &utf8, &size) || size == 0) {
    // Nothing stored reads as no text (NzStr), kept as it is.
    if (rs.FieldNull(i)) return QString();
    return teksty_.Wspolny(NzStr(rs.Field(i)));
  }
  return ZBajtow(napisy_, ostatnieNapisy_, i, utf8, size,
                 [&] { return teksty_.Wspolny(QString::fromUtf8(utf8, size)); });
}

// A number field as read(field) takes it: a stored double is its own number
// (Liczba and Cena read it as it is; only a text names an infinity), a
// text is kept by its bytes, and a field that holds nothing (no value at
// all) is read once. A column's numbers are mostly stored one way, so the
// way its last one was is asked first, then whether it holds nothing (a
// correction's columns, empty line after line); each typed read gives a
// field only when Field gives exactly that, so the order changes nothing
// read.
template <typename Read>
double Pola::Numer(const db::Recordset& rs, int i, Liczby& liczby, Read read) {
  bool& tekstem = tekstem_[size_t(i) % kKolumny];
  double value = 0;
  const char* utf8 = nullptr;
  int size = 0;
  const auto tekst = [&] {
    const auto make = [&] { return read(QVariant(QString::fromUtf8(utf8, size))); };
    if (size > 0 && size < 8) {
      // The bytes in the low seven bytes of the word, the length in its top
      // byte: no two texts share a word.
      quint64 slowo = quint64(size) << 56;
      std::memcpy(&slowo, utf8, size_t(size));
      auto it = liczby.krotkie.constFind(slowo);
      if (it == liczby.krotkie.constEnd()) it = liczby.krotkie.insert(slowo, make());
      return *it;
    }
    return ZBajtow(liczby.kept, liczby.last, i, utf8, size, make);
  };
  const auto pusta = [&] {
    if (!liczby.pusta) liczby.pusta = read(QVariant());
    return *liczby.pusta;
  };
  if (!tekstem && rs.FieldDouble(i, &value)) return value;
  if (tekstem && rs.FieldUtf8(i, &utf8, &size)) return tekst();
  if (rs.FieldNull(i)) return pusta();
  if (!tekstem && rs.FieldUtf8(i, &utf8, &size)) {
    tekstem = true;
    return tekst();
  }
  if (tekstem && rs.FieldDouble(i, &value)) {
    tekstem = false;
    return value;
  }
  const QVariant field = rs.Field(i);
  if (field.isValid()) return read(field);
  return pusta();
}

// A line's quantities and prices are read through their columns; what a
// reader makes of a stored text does not depend on the column's kind, so
// one kept value serves each line column of its form.
double Pola::Liczba(const db::Recordset& rs, int i) {
  return Numer(rs, i, liczby_,
               [](const QVariant& v) { return companydb::Read(v, companydb::faktury_pola::ilosc).Summed(); });
}

double Pola::Cena(const db::Recordset& rs, int i) {
  return Numer(rs, i, ceny_,
               [](const QVariant& v) { return fakturyraporty::Cena(v, companydb::faktury_pola::brutto); });
}

qint64 Pola::Towar(const db::Recordset& rs, int i) {
  const char* utf8 = nullptr;
  int size = 0;
  if (!rs.FieldUtf8(i, &utf8, &size)) return TowarId(rs.Field(i));
  return ZBajtow(towary_, ostatnieTowary_, i, utf8, size,
                 [&] { return TowarId(QVariant(QString::fromUtf8(utf8, size))); });
}

void Pola::Ilosc(const db::Recordset& rs, int i, QString* text, double* number) {
  double value = 0;
  if (!rs.FieldDouble(i, &value)) {
    const QVariant field = rs.Field(i);
    *text = teksty_.Wspolny(NzStr(field));
    *number = fakturyraporty::Liczba(field);
    if (!stored::InAmountBound(*number)) *text = stored::OutOfBoundMark();
    return;
  }
  // A quantity no amount holds (1e308) prints the mark, not its digits.
  const std::pair<QString, double>& kept = ZLiczby(ilosci_, value, [&] {
    const QVariant field(value);
    return std::pair<QString, double>(
        stored::InAmountBound(value) ? teksty_.Wspolny(NzStr(field)) : stored::OutOfBoundMark(),
        fakturyraporty::Liczba(field));
  });
  *text = kept.first;
  *number = kept.second;
}

double Pola::Upust(const db::Recordset& rs, int i) {
  double value = 0;
  if (!rs.FieldDouble(i, &value)) return fakturyraporty::Upust(rs.Field(i));
  return ZLiczby(upusty_, value, [&] { return fakturyraporty::Upust(QVariant(value)); });
}

namespace {

// Walks the lines of the recordset (kat, then the columns of LiniaSum) by
// runs of one invoice's lines, in the order read: czytelnik.Zacznij(id) at
// each run's first line says whether the run is taken, Linia(rs) then
// takes each of its lines and Koniec() ends it. An invoice's lines may come
// in more than one run where the lines are read in the table's order.
template <typename Czytelnik>
void PoFakturach(db::Recordset& rs, Czytelnik& czytelnik) {
  qint64 kat = 0;
  bool pierwsza = true, bierz = false;
  for (; !rs.Eof(); rs.MoveNext()) {
    const qint64 id = rs.ValueInt64(0);
    if (pierwsza || id != kat) {
      if (bierz) czytelnik.Koniec();
      pierwsza = false;
      kat = id;
      bierz = czytelnik.Zacznij(id);
    }
    if (bierz) czytelnik.Linia(rs);
  }
  if (bierz) czytelnik.Koniec();
}

// The lines of the recordset by invoice, each invoice's in the order read;
// only those of the invoices `wybrana` takes. Room is made at once for
// `faktur` invoices (when known), so that a year's hundred thousand are not
// moved each time the hash grows.
template <typename Wybrana>
QHash<qint64, QList<LiniaSum>> CzytajLinie(db::Recordset& rs, Teksty& teksty, Wybrana wybrana,
                                           qsizetype faktur = 0) {
  struct Czytelnik {
    Wybrana& wybrana;
    Pola pola;
    QHash<qint64, QList<LiniaSum>> out;
    // One invoice's lines gathered here as read, then put in its list of
    // their number: lists grown line by line took most of the time of
    // keeping them.
    QList<LiniaSum> biezace;
    qint64 kat = 0;
    bool Zacznij(qint64 id) {
      kat = id;
      return wybrana(id);
    }
    void Linia(const db::Recordset& rs) {
      LiniaSum& l = biezace.emplace_back();
      l.ilosc = pola.Liczba(rs, 1);
      l.vat = pola.Tekst(rs, 2);
      l.brutto = pola.Cena(rs, 3);
      l.upust = pola.Upust(rs, 4);
      l.korektaIlosc = pola.Liczba(rs, 5);
      l.korektaVat = pola.Tekst(rs, 6);
      l.korektaBrutto = pola.Cena(rs, 7);
    }
    void Koniec() {
      if (biezace.isEmpty()) return;
      QList<LiniaSum>& linie = out[kat];
      linie.reserve(linie.size() + biezace.size());
      for (LiniaSum& l : biezace) linie.append(std::move(l));
      biezace.clear();
    }
  } czytelnik{wybrana, Pola(teksty), {}, {}, 0};
  if (faktur > 0) czytelnik.out.reserve(faktur);
  PoFakturach(rs, czytelnik);
  return std::move(czytelnik.out);
}

const QString kKolumnyLinii = QStringLiteral(
    "SELECT kat, ilosc, vat, brutto, upust, korekta_ilosc, korekta_vat, korekta_brutto FROM faktury_pola");

// The columns of a line as invoiced alone, in the same places.
const QString kKolumnyFaktury = QStringLiteral("SELECT kat, ilosc, vat, brutto, upust FROM faktury_pola");

// A long table of lines is read in parts side by side of this many rows at
// least, in this many at most.
constexpr int kLinieNaCzesc = 20000;
constexpr int kCzesciLinii = 8;

}  // namespace

QHash<qint64, QList<LiniaSum>> LinieSum(db::Database& db, const QString& where, const QVariantList& params,
                                        Teksty& teksty) {
  // Every line of the selected invoices in one pass, by invoice and each
  // invoice's in stored order: the lines' index gives that order as it
  // finds them, where the order of the whole table's rows made the engine
  // sort every line first.
  db::RecordsetPtr rs =
      db.OpenRecordset(kKolumnyLinii + QStringLiteral(" WHERE kat IN (SELECT id FROM faktury WHERE ") +
                           where + QStringLiteral(") ORDER BY kat, rowid"),
                       params);
  return CzytajLinie(*rs, teksty, [](qint64) { return true; });
}

QHash<qint64, QList<LiniaSum>> LinieSum(db::Database& db, const QString& where, const QVariantList& params,
                                        const QList<qint64>& wybrane, Teksty& teksty) {
  // Most of the file's invoices chosen: their lines read in the table's own
  // order, the others' passed over, cost less than finding each chosen
  // invoice's lines through the index, a seek into the table for each line.
  // The table's order is the order the lines were stored in, each
  // invoice's as the index gives them. The ids are the rows' numbers, given
  // out from 1 on: the highest tells how many the file holds (at most), and
  // the chosen are marked in a table by id.
  db::RecordsetPtr wszystkie = db.OpenRecordset(QStringLiteral("SELECT MAX(id) FROM faktury"));
  const qint64 najwyzszy = wszystkie->Eof() ? 0 : wszystkie->ValueInt64(0);
  if (wybrane.isEmpty() || najwyzszy < 1 || qint64(wybrane.size()) * 4 < najwyzszy)
    return LinieSum(db, where, params, teksty);
  std::vector<bool> wybrana(size_t(najwyzszy) + 1, false);
  for (qint64 id : wybrane)
    if (id >= 0 && id <= najwyzszy) wybrana[size_t(id)] = true;
  const auto bierz = [&](qint64 id) { return id >= 0 && id <= najwyzszy && wybrana[size_t(id)]; };
  // A long table is read in parts side by side, each part's lines in stored
  // order; an invoice's lines that two parts share are put together in the
  // parts' order, which is the stored order again.
  std::vector<QHash<qint64, QList<LiniaSum>>> czesci(kCzesciLinii);
  std::vector<Teksty> tekstyCzesci(kCzesciLinii);
  const db::SideRead boczne = db::ReadSideBySide(
      db, QStringLiteral("faktury_pola"), kKolumnyLinii + QStringLiteral(" WHERE rowid BETWEEN ? AND ?"), {},
      kLinieNaCzesc, kCzesciLinii, [&](int i, db::Recordset& rows) {
        czesci[size_t(i)] = CzytajLinie(rows, tekstyCzesci[size_t(i)], bierz);
      });
  if (boczne.whole) {
    QHash<qint64, QList<LiniaSum>> out = std::move(czesci[0]);
    for (int i = 1; i < boczne.parts; ++i) {
      for (auto it = czesci[size_t(i)].begin(); it != czesci[size_t(i)].end(); ++it) {
        QList<LiniaSum>& linie = out[it.key()];
        if (linie.isEmpty()) {
          linie = std::move(it.value());
          continue;
        }
        linie.reserve(linie.size() + it.value().size());
        for (LiniaSum& l : it.value()) linie.append(std::move(l));
      }
    }
    return out;
  }
  db::RecordsetPtr rs = db.OpenRecordset(kKolumnyLinii);
  return CzytajLinie(*rs, teksty, bierz, wybrane.size());
}

namespace {

// The engines that sum one invoice's lines as they come, as SumujLinie
// sums them: the lines as invoiced (which are a correction's old state as
// well), and for a correction every line taken away as invoiced and added
// as corrected, and the corrected state. One set serves invoice after
// invoice, cleared for each: the same sums as new engines, which read the
// summation mode from the options (so they are made on the caller's
// thread).
class SumyBiezace {
 public:
  void Zacznij(double kurs, bool korekta) {
    korekta_ = korekta;
    pozaFaktury_ = pozaKorekty_ = false;
    for (cSumator* s : {&faktura_, &roznica_, &nowe_}) {
      s->Clear();
      s->SetWaluta(kurs);
    }
  }
  // A line as invoiced.
  void Dodaj(double ilosc, const QString& vat, double brutto, double upust) {
    faktura_.AddToSums(ilosc, vat, brutto, upust);
    pozaFaktury_ = pozaFaktury_ || PozaLinii(ilosc, brutto);
  }
  // A correction's line, as invoiced and as corrected.
  void Dodaj(double ilosc, const QString& vat, double brutto, double upust, double korektaIlosc,
             const QString& korektaVat, double korektaBrutto) {
    Dodaj(ilosc, vat, brutto, upust);
    roznica_.AddToSums(-ilosc, vat, brutto, upust);
    roznica_.AddToSums(korektaIlosc, korektaVat, korektaBrutto, 0);
    nowe_.AddToSums(korektaIlosc, korektaVat, korektaBrutto, 0);
    pozaKorekty_ = pozaKorekty_ || PozaLinii(korektaIlosc, korektaBrutto);
  }
  void Zakoncz(const FakturaLinii& f) {
    faktura_.SumujWartosci();
    *f.faktura = {Razem(faktura_), pozaFaktury_};
    if (!korekta_) return;
    roznica_.SumujWartosci();
    nowe_.SumujWartosci();
    roznica_.UstawRoznice(faktura_, nowe_);
    *f.korekta = {Razem(roznica_), pozaFaktury_ || pozaKorekty_};
  }

 private:
  static std::array<double, 6> Razem(const cSumator& s) {
    return {s.RazemNetto(),       s.RazemVat(),       s.RazemBrutto(),
            s.RazemWalutaNetto(), s.RazemWalutaVat(), s.RazemWalutaBrutto()};
  }
  cSumator faktura_, roznica_, nowe_;
  bool korekta_ = false, pozaFaktury_ = false, pozaKorekty_ = false;
};

// The place of an invoice among those summed, by its id; -1 for another.
// Where most of the file's invoices are summed, a table by id (the ids are
// the rows' numbers, from 1 to the highest), else a hash.
class MiejscaFaktur {
 public:
  MiejscaFaktur(const std::deque<FakturaLinii>& faktury, qint64 najwyzszy) {
    if (najwyzszy > 0) {
      tabela_.assign(size_t(najwyzszy) + 1, -1);
      for (size_t i = 0; i < faktury.size(); ++i)
        if (faktury[i].id >= 0 && faktury[i].id <= najwyzszy) tabela_[size_t(faktury[i].id)] = qint32(i);
      return;
    }
    for (size_t i = 0; i < faktury.size(); ++i) hash_.insert(faktury[i].id, qint32(i));
  }
  qint32 operator()(qint64 id) const {
    if (!tabela_.empty()) return id >= 0 && id < qint64(tabela_.size()) ? tabela_[size_t(id)] : -1;
    return hash_.value(id, -1);
  }

 private:
  std::vector<qint32> tabela_;
  QHash<qint64, qint32> hash_;
};

// Sums each run of an invoice's lines (PoFakturach) into its place. The
// first run of an invoice takes it (its state 0 to 1, whichever part reads
// it); a later run (its lines stored apart, or in two parts read side by
// side) marks it 2, to be summed again from its own lines in stored order.
// A correction's columns are read only for a correction; where the lines
// are read without them (bezKorekt), a correction is left to be summed
// from its own lines after, as one of a later run is.
struct SumujCzytelnik {
  const std::deque<FakturaLinii>& faktury;
  std::vector<std::atomic<quint8>>& stany;
  const MiejscaFaktur& miejsca;
  SumyBiezace& sumy;
  Pola pola;
  bool bezKorekt = false;
  size_t nr = 0;
  bool korekta = false;

  bool Zacznij(qint64 id) {
    const qint32 i = miejsca(id);
    if (i < 0) return false;
    if (bezKorekt && faktury[size_t(i)].korekta) {
      stany[size_t(i)].store(2);
      return false;
    }
    quint8 wolna = 0;
    if (!stany[size_t(i)].compare_exchange_strong(wolna, 1)) {
      stany[size_t(i)].store(2);
      return false;
    }
    nr = size_t(i);
    korekta = faktury[nr].korekta != nullptr;
    sumy.Zacznij(faktury[nr].kurs, korekta);
    return true;
  }
  void Linia(const db::Recordset& rs) {
    const double ilosc = pola.Liczba(rs, 1);
    const QString vat = pola.Tekst(rs, 2);
    const double brutto = pola.Cena(rs, 3);
    const double upust = pola.Upust(rs, 4);
    if (!korekta) {
      sumy.Dodaj(ilosc, vat, brutto, upust);
      return;
    }
    sumy.Dodaj(ilosc, vat, brutto, upust, pola.Liczba(rs, 5), pola.Tekst(rs, 6), pola.Cena(rs, 7));
  }
  void Koniec() { sumy.Zakoncz(faktury[nr]); }
};

}  // namespace

void SumyLinii(db::Database& db, const QString& where, const QVariantList& params,
               const std::deque<FakturaLinii>& faktury, Teksty& teksty) {
  if (faktury.empty()) return;
  std::vector<std::atomic<quint8>> stany(faktury.size());
  // The lines read the way LinieSum reads them for how many the invoices
  // are: most of the file's in the table's own order, in parts side by
  // side; fewer through the lines' index, by invoice.
  db::RecordsetPtr wszystkie = db.OpenRecordset(QStringLiteral("SELECT MAX(id) FROM faktury"));
  const qint64 najwyzszy = wszystkie->Eof() ? 0 : wszystkie->ValueInt64(0);
  const bool tabela = najwyzszy >= 1 && qint64(faktury.size()) * 4 >= najwyzszy;
  const MiejscaFaktur miejsca(faktury, tabela ? najwyzszy : 0);
  std::vector<SumyBiezace> silniki(kCzesciLinii);
  const auto czytelnik = [&](SumyBiezace& sumy, Teksty& t, bool bezKorekt = false) {
    return SumujCzytelnik{faktury, stany, miejsca, sumy, Pola(t), bezKorekt};
  };
  if (tabela) {
    // Few corrections: the table is read without the corrected columns
    // (the engine makes every column asked for of every line, and they lie
    // far into the row), and each correction's lines read after by the
    // index.
    size_t korekt = 0;
    for (const FakturaLinii& f : faktury) korekt += f.korekta != nullptr;
    const bool bezKorekt = korekt * 16 <= faktury.size();
    const QString& kolumny = bezKorekt ? kKolumnyFaktury : kKolumnyLinii;
    std::vector<Teksty> tekstyCzesci(kCzesciLinii);
    const db::SideRead boczne = db::ReadSideBySide(
        db, QStringLiteral("faktury_pola"), kolumny + QStringLiteral(" WHERE rowid BETWEEN ? AND ?"), {},
        kLinieNaCzesc, kCzesciLinii, [&](int i, db::Recordset& rows) {
          SumujCzytelnik c = czytelnik(silniki[size_t(i)], tekstyCzesci[size_t(i)], bezKorekt);
          PoFakturach(rows, c);
        });
    if (!boczne.whole) {
      // What the parts summed is left: every invoice is summed again.
      for (std::atomic<quint8>& stan : stany) stan.store(0);
      db::RecordsetPtr rs = db.OpenRecordset(kolumny);
      SumujCzytelnik c = czytelnik(silniki[0], teksty, bezKorekt);
      PoFakturach(*rs, c);
    }
  } else {
    db::RecordsetPtr rs =
        db.OpenRecordset(kKolumnyLinii + QStringLiteral(" WHERE kat IN (SELECT id FROM faktury WHERE ") +
                             where + QStringLiteral(") ORDER BY kat, rowid"),
                         params);
    SumujCzytelnik c = czytelnik(silniki[0], teksty);
    PoFakturach(*rs, c);
  }
  // An invoice whose lines came in more than one run is summed from its own
  // lines in stored order; an invoice without lines has the sums of none.
  SumujCzytelnik c = czytelnik(silniki[0], teksty);
  for (size_t i = 0; i < faktury.size(); ++i) {
    if (stany[i].load() == 1) continue;
    if (stany[i].load() == 2) {
      stany[i].store(0);
      db::RecordsetPtr rs =
          db.OpenRecordset(kKolumnyLinii + QStringLiteral(" WHERE kat = ? ORDER BY rowid"), {faktury[i].id});
      PoFakturach(*rs, c);
      if (stany[i].load() == 1) continue;
    }
    silniki[0].Zacznij(faktury[i].kurs, faktury[i].korekta != nullptr);
    silniki[0].Zakoncz(faktury[i]);
  }
}

}  // namespace fakturyraporty
