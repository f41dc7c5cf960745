#include "invoices/faktury_sumy.h"

#include <QByteArray>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "database/tables_columns.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/sumator.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "platform/vbnumbertext.h"
#include "shared/words.h"

namespace {

QString Opis(const std::exception& e) {
  if (const auto* d = dynamic_cast<const db::Error*>(&e)) return d->Description();
  return QString::fromUtf8(e.what());
}

void ShowError(const QString& routine, const std::exception& e) {
  vb::MsgBox(routine + QStringLiteral(" Error! \r\n") + Opis(e), vb::vbCritical);
}

// The engine keeps no Not-a-Number (it binds one as Null, which reads as
// no total): a total that holds a line no number is goes into the row as
// the mark's text, which a read of a stored amount (stored::FromDouble)
// takes for a number out of bound again, and every formatter shows so.
db::RecordsetPtr SumyRow(db::Database& db, const double (&v)[6]) {
  QVariantList values;
  for (double value : v) values << (std::isnan(value) ? QVariant(stored::OutOfBoundMark()) : QVariant(value));
  return db.OpenRecordset(
      QStringLiteral(
          "SELECT ? AS wartosc_netto, ? AS wartosc_vat, ? AS wartosc_brutto, ? AS waluta_wartosc_netto, "
          "? AS waluta_wartosc_vat, ? AS waluta_wartosc_brutto"),
      values);
}

// The invoice's rate as its totals take it: to four decimals.
double StoredRate(const QVariant& kurs) {
  return fakturyedit::Liczba(FormatNum(kurs, QStringLiteral("0.0000")));
}

// Adds one stored line, read from the columns ilosc, vat, brutto and upust
// from `first` on, with the discount taken at two decimals.
void AddStoredLine(const db::Recordset& line, int first, cSumator& sumator) {
  const double upust = fakturyedit::Liczba(FormatNum(line.Field(first + 3), QStringLiteral("0.00")));
  sumator.AddToSums(fakturyedit::Liczba(line.Field(first)), line.Field(first + 1).toString(),
                    fakturyedit::Liczba(line.Field(first + 2)), upust);
}

// Numbers by the stored texts they were converted from. A firm's lines
// repeat a few thousand prices hundreds of thousands of times: an open
// table of the short texts, kept in its slots, finds one faster than a hash
// of byte arrays; a longer text goes to such a hash.
class PoTekscie {
 public:
  // The number of the text, converted by `convert` the first time.
  template <class Convert>
  double Value(const char* utf8, int size, Convert convert) {
    if (size_t(size) > sizeof(Slot::bytes)) {
      const QByteArray bytes = QByteArray::fromRawData(utf8, size);
      auto it = dlugie_.constFind(bytes);
      if (it == dlugie_.constEnd()) it = dlugie_.insert(QByteArray(utf8, size), convert());
      return *it;
    }
    // FNV-1a.
    quint64 hash = 14695981039346656037ull;
    for (int i = 0; i < size; ++i) hash = (hash ^ uchar(utf8[i])) * 1099511628211ull;
    if (slots_.empty()) slots_.resize(1024);
    for (size_t at = size_t(hash) & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[at];
      if (!slot.used) break;
      if (slot.hash == hash && slot.size == size && std::memcmp(slot.bytes, utf8, size_t(size)) == 0)
        return slot.value;
    }
    const double value = convert();
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Put(Slot{hash, value, quint8(size), true, {}}, utf8);
    ++used_;
    return value;
  }

 private:
  struct Slot {
    quint64 hash = 0;
    double value = 0;
    quint8 size = 0;
    bool used = false;
    char bytes[22] = {};
  };

  void Put(Slot slot, const char* utf8) {
    std::memcpy(slot.bytes, utf8, slot.size);
    size_t at = size_t(slot.hash) & (slots_.size() - 1);
    while (slots_[at].used) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = slot;
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.used) Put(slot, slot.bytes);
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
  QHash<QByteArray, double> dlugie_;
};

// Numbers converted from stored doubles, each distinct stored value once,
// by its bits (-0 and NaN keep their own conversions). The last one is kept
// aside: values one after another mostly repeat.
class PoBitach {
 public:
  template <class Convert>
  double Value(double stored, Convert convert) {
    const quint64 bits = std::bit_cast<quint64>(stored);
    if (ostatni_ && ostatni_->first == bits) return ostatni_->second;
    auto it = wartosci_.constFind(bits);
    if (it == wartosci_.constEnd()) it = wartosci_.insert(bits, convert());
    ostatni_.emplace(bits, *it);
    return *it;
  }

 private:
  QHash<quint64, double> wartosci_;
  std::optional<std::pair<quint64, double>> ostatni_;
};

// vb::CDblOfPlainUtf8 of the short price texts read last, each kept by its
// bytes in a slot of its own: a firm's lines repeat a few thousand prices,
// and finding one costs a fraction of reading it again. Where nearly none
// is found (a firm whose prices are all distinct) the next ones are read
// without looking for a while, then looked for again.
class OstatnieCeny {
 public:
  // False, as CDblOfPlainUtf8, for a text not in the plain form.
  bool Value(const char* utf8, int size, double* value) {
    if (size <= 0 || size > 16) return vb::CDblOfPlainUtf8(utf8, size, value);
    if (pomin_ > 0) {
      --pomin_;
      return vb::CDblOfPlainUtf8(utf8, size, value);
    }
    quint64 a = 0, b = 0;
    std::memcpy(&a, utf8, size_t(std::min(size, 8)));
    if (size > 8) std::memcpy(&b, utf8 + 8, size_t(size - 8));
    const quint64 hash = ((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full)) + quint64(size);
    Slot& slot = sloty_[size_t(hash >> 52) % kSloty];
    if (++proby_ == kProba) {
      if (trafione_ * 8 < kProba) pomin_ = 16 * kProba;
      proby_ = trafione_ = 0;
    }
    if (slot.size == size && slot.a == a && slot.b == b) {
      ++trafione_;
      *value = slot.value;
      return true;
    }
    if (!vb::CDblOfPlainUtf8(utf8, size, value)) return false;
    slot = Slot{a, b, *value, size};
    return true;
  }

 private:
  struct Slot {
    quint64 a = 0, b = 0;
    double value = 0;
    int size = 0;  // 0: empty
  };
  static constexpr size_t kSloty = 4096;
  static constexpr size_t kProba = 4096;
  std::vector<Slot> sloty_ = std::vector<Slot>(kSloty);
  size_t proby_ = 0, trafione_ = 0, pomin_ = 0;
};

// The conversions of AddStoredLine for a read of many lines, each distinct
// stored value converted once: a firm's lines repeat their rates, prices
// and discounts thousands of times. The texts are looked up by their stored
// bytes and the numbers read as the doubles they are, so a line repeating
// them makes no text or QVariant of its own.
class StoredLineReader {
 public:
  void Add(const db::Recordset& line, int first, cSumator& sumator) {
    const char* utf8 = nullptr;
    int size = 0;
    double cena = 0;
    if (line.FieldPlainNumber(first + 2, &cena)) {
      // A declared price in the plain form: the layer read its number
      // already in checking the text.
    } else if (line.FieldUtf8(first + 2, &utf8, &size)) {
      // A plain price ("123,45") reads faster than a table finds it, and
      // a firm of prices that vary by the grosz would fill the table
      // without end; the last ones read are kept by their bytes, and the
      // rest are kept by their texts.
      if (!ostatnieCeny_.Value(utf8, size, &cena))
        cena = ceny_.Value(utf8, size, [&] { return fakturyedit::Liczba(line.Field(first + 2)); });
    } else {
      cena = fakturyedit::Liczba(line.Field(first + 2));
    }
    double stored = 0;
    double rabat = 0;
    if (line.FieldDouble(first + 3, &stored)) {
      rabat = rabaty_.Value(
          stored, [&] { return fakturyedit::Liczba(FormatNum(QVariant(stored), QStringLiteral("0.00"))); });
    } else {
      rabat = fakturyedit::Liczba(FormatNum(line.Field(first + 3), QStringLiteral("0.00")));
    }
    // A stored quantity is a double, which reads as itself.
    double ilosc = 0;
    if (!line.FieldDouble(first, &ilosc)) ilosc = fakturyedit::Liczba(line.Field(first));
    sumator.AddToSums(ilosc, Stawka(line, first + 1), cena, rabat);
  }

 private:
  // The rate text as Field gives it, the same shared text for the same
  // stored bytes. A firm has a few rates, compared byte for byte; more
  // (hand-typed ones) start the list again.
  const QString& Stawka(const db::Recordset& line, int column) {
    const char* utf8 = nullptr;
    int size = 0;
    if (!line.FieldUtf8(column, &utf8, &size)) {
      inna_ = line.Field(column).toString();
      return inna_;
    }
    for (const Znana& z : std::as_const(stawki_))
      if (z.bytes.size() == size && std::memcmp(z.bytes.constData(), utf8, size_t(size)) == 0) return z.text;
    if (stawki_.size() >= 32) stawki_.clear();
    stawki_.append(Znana{QByteArray(utf8, size), line.Field(column).toString()});
    return stawki_.last().text;
  }

  struct Znana {
    QByteArray bytes;
    QString text;
  };
  PoTekscie ceny_;
  OstatnieCeny ostatnieCeny_;
  QList<Znana> stawki_;
  QString inna_;
  PoBitach rabaty_;  // the discounts at two decimals
};

// StoredRate for a read of many invoices, each distinct stored rate
// converted once.
class StoredRateReader {
 public:
  double Rate(const QVariant& kurs) {
    if (kurs.typeId() != QMetaType::Double) return StoredRate(kurs);
    return kursy_.Value(companydb::Read(kurs, companydb::faktury::waluta_kurs).Summed(),
                        [&] { return StoredRate(kurs); });
  }
  // Rate of a stored rate that the field gives as this double (within its
  // bound, so that it reads as itself).
  double Rate(double kurs) {
    return kursy_.Value(kurs, [&] { return StoredRate(QVariant(kurs)); });
  }

 private:
  PoBitach kursy_;
};

SumyFaktury Rounded(const cSumator& sumator) {
  return {vb::R2Inline(sumator.RazemNetto()),     vb::R2Inline(sumator.RazemVat()),
          vb::R2Inline(sumator.RazemBrutto()),    vb::R2Inline(sumator.RazemWalutaNetto()),
          vb::R2Inline(sumator.RazemWalutaVat()), vb::R2Inline(sumator.RazemWalutaBrutto())};
}

}  // namespace

db::RecordsetPtr MakeSumQuery(db::Database& db, qint64 id) {
  try {
    // brutto is text with a decimal comma, which SQLite's own arithmetic would
    // misread, so the lines are summed here.
    auto lines = db.OpenRecordset(
        QStringLiteral("SELECT ilosc, brutto, vat, upust FROM faktury_pola WHERE kat = ? ORDER BY rowid"),
        {id});
    bool any = false;
    double netto = 0, brutto = 0;
    for (; !lines->Eof(); lines->MoveNext()) {
      any = true;
      const double g = fakturyedit::Liczba(lines->Field("brutto"));
      const double r = vat::Procent(lines->Field("vat").toString());
      const double ilosc = fakturyedit::Liczba(lines->Field("ilosc"));
      // A line without a discount counts as undiscounted rather than dropping
      // out of the sum.
      const double upust = fakturyedit::Liczba(lines->Field("upust"));
      const double n = vat::NettoZBrutto(g, r) * (100 - upust) / 100 * ilosc;
      const double v = vat::VatZBrutto(g * (100 - upust) / 100, r) * ilosc;
      netto += vb::R2(n);
      brutto += vb::R2(vb::R2(n) + vb::R2(v));
    }
    const QVariant null;
    return db.OpenRecordset(QStringLiteral("SELECT ? AS wnetto, ? AS wbrutto"),
                            {any ? QVariant(netto) : null, any ? QVariant(brutto) : null});
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("MakeSumQuery"), e);
    return nullptr;
  }
}

db::RecordsetPtr DBGetSumRs(db::Database& db, qint64 id) {
  try {
    cSumator sumator;
    // A line no number is keeps its totals no number, shown as the mark.
    sumator.SetKeepsUnusable(true);
    auto faktura = db.OpenRecordset(QStringLiteral("SELECT waluta_kurs FROM faktury WHERE id = ?"), {id});
    if (faktura->Eof()) throw db::Error(db::errNoCurrentRecord, QStringLiteral("Brak bieżącego rekordu."));
    sumator.SetWaluta(StoredRate(faktura->Field("waluta_kurs")));
    faktura->Close();

    AddStoredLines(db, id, sumator);
    sumator.SumujWartosci();
    const SumyFaktury s = Rounded(sumator);
    const double v[6] = {s.netto, s.vat, s.brutto, s.walutaNetto, s.walutaVat, s.walutaBrutto};
    return SumyRow(db, v);
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("DBGetSumRs"), e);
    const double zero[6] = {0, 0, 0, 0, 0, 0};
    return SumyRow(db, zero);
  }
}

namespace {

// The lines of the invoices from `first` on, by invoice and then in stored
// order.
db::RecordsetPtr LinieOd(db::Database& db, qint64 first) {
  return db.OpenRecordset(
      QStringLiteral("SELECT kat, ilosc, vat, brutto, upust FROM faktury_pola WHERE kat >= "
                     "? ORDER BY kat, rowid"),
      {first});
}

// The totals of invoices asked for in ascending id, their lines read in one
// walk of the index: lines of invoices not asked for are passed over where
// they are few, and where many lie before the next invoice asked for (its
// invoices scattered over the firm, as one contractor's are) the walk
// starts again at it. One engine for all, cleared for each invoice: the same
// totals as a new one per invoice, without reading the firm's options each
// time. Database errors reach the caller.
class SumyZLinii {
 public:
  // A line no number is keeps its invoice's totals no number, as
  // DBGetSumRs gives them.
  explicit SumyZLinii(db::Database& db) : db_(db) { sumator_.SetKeepsUnusable(true); }

  SumyFaktury Sumy(qint64 id, double kurs) {
    if (!lines_ || id < id_) {
      Od(id);
    } else {
      int skipped = 0;
      for (; !lines_->Eof(); Next()) {
        qint64 kat = 0;
        const bool whole = Kat(&kat);
        if (whole && kat >= id) break;
        // Far behind, or many lines passed over already: the walk starts
        // again at the invoice.
        if ((whole && id - kat > 8) || ++skipped > 32) {
          Od(id);
          break;
        }
      }
    }
    id_ = id;
    sumator_.Clear();
    sumator_.SetWaluta(kurs);
    for (; !lines_->Eof(); Next()) {
      // A line of no invoice (its kat no whole number) is passed over.
      qint64 kat = 0;
      if (!Kat(&kat) || kat < id) continue;
      if (kat > id) break;
      reader_.Add(*lines_, 1, sumator_);
    }
    sumator_.SumujRazemWartosci();
    return Rounded(sumator_);
  }

 private:
  void Od(qint64 id) {
    lines_ = LinieOd(db_, id);
    katRead_ = false;
  }
  void Next() {
    lines_->MoveNext();
    katRead_ = false;
  }
  // The current line's kat, read once however often the walk asks: the
  // line that ends one invoice starts the next.
  bool Kat(qint64* kat) {
    if (!katRead_) {
      katWhole_ = lines_->FieldInt64(0, &kat_);
      katRead_ = true;
    }
    *kat = kat_;
    return katWhole_;
  }

  db::Database& db_;
  db::RecordsetPtr lines_;
  bool katRead_ = false, katWhole_ = false;
  qint64 kat_ = 0;
  qint64 id_ = 0;
  cSumator sumator_;
  StoredLineReader reader_;
};

}  // namespace

struct SumyPoKolei::Impl {
  explicit Impl(db::Database& d) : db(d) {}
  db::Database& db;
  std::optional<SumyZLinii> linie;
  StoredRateReader kursy;
  bool failed = false;
  qint64 lastId = 0;
  SumyFaktury last;

  SumyFaktury Sumy(qint64 id, double rate) {
    if (!linie) linie.emplace(db);
    last = linie->Sumy(id, rate);
    lastId = id;
    return last;
  }
  SumyFaktury Failed(const std::exception& e) {
    ShowError(QStringLiteral("DBGetSumRs"), e);
    failed = true;
    linie.reset();
    return {};
  }
  // The invoice's totals for its stored rate, given as a field or as the
  // double its field gives.
  template <typename Kurs>
  SumyFaktury Of(qint64 id, const Kurs& kurs) {
    if (failed) return {};
    if (linie && id == lastId) return last;
    try {
      return Sumy(id, kursy.Rate(kurs));
    } catch (const std::exception& e) {
      return Failed(e);
    }
  }
};

SumyPoKolei::SumyPoKolei(db::Database& db) : d_(std::make_unique<Impl>(db)) {}

SumyPoKolei::~SumyPoKolei() = default;

SumyFaktury SumyPoKolei::Sumy(qint64 id, const QVariant& kurs) { return d_->Of(id, kurs); }

SumyFaktury SumyPoKolei::Sumy(qint64 id, double kurs) { return d_->Of(id, kurs); }

std::vector<SumyFaktury> DBGetSumy(db::Database& db, const std::vector<FakturaDoSumy>& faktury) {
  std::vector<SumyFaktury> out(faktury.size());
  try {
    // By ascending id, as the lines are read.
    std::vector<size_t> order(faktury.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return faktury[a].id < faktury[b].id; });
    SumyZLinii sumy(db);
    StoredRateReader kursy;
    for (size_t n = 0; n < order.size(); ++n) {
      const size_t i = order[n];
      // The same invoice twice has the same totals.
      out[i] = n > 0 && faktury[order[n - 1]].id == faktury[i].id
                   ? out[order[n - 1]]
                   : sumy.Sumy(faktury[i].id, kursy.Rate(faktury[i].kurs));
    }
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("DBGetSumRs"), e);
    out.assign(faktury.size(), SumyFaktury{});
  }
  return out;
}

QHash<qint64, SumyFaktury> DBGetSumy(db::Database& db, const QString& where, const QVariantList& params) {
  QHash<qint64, SumyFaktury> out;
  try {
    // The invoices selected with their rates, by id.
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT id, waluta_kurs FROM faktury WHERE ") + where + QStringLiteral(" ORDER BY id"),
        params);
    SumyZLinii sumy(db);
    StoredRateReader kursy;
    for (; !rs->Eof(); rs->MoveNext()) {
      qint64 id = 0;
      if (!rs->FieldInt64(0, &id)) id = rs->Field(0).toLongLong();
      out.insert(id, sumy.Sumy(id, kursy.Rate(rs->Field(1))));
    }
  } catch (const std::exception& e) {
    ShowError(QStringLiteral("DBGetSumRs"), e);
    out.clear();
  }
  return out;
}

void AddStoredLines(db::Database& db, qint64 id, cSumator& sumator) {
  auto lines = db.OpenRecordset(
      QStringLiteral("SELECT ilosc, vat, brutto, upust FROM faktury_pola WHERE kat = ? ORDER BY rowid"),
      {id});
  for (; !lines->Eof(); lines->MoveNext()) AddStoredLine(*lines, 0, sumator);
}

db::RecordsetPtr FindFakturaByNumer(db::Database& db, const QString& numer, int rodzaj, bool proforma,
                                    const QString& nazwisko) {
  // The text columns compare without regard to case, so "fv/1" finds "FV/1".
  if (rodzaj == 1) {
    return db.OpenRecordset(
        QStringLiteral(
            "SELECT * FROM faktury WHERE numer = ? AND rodzaj = 1 AND nazwisko = ? ORDER BY rowid"),
        {numer, nazwisko});
  }
  return db.OpenRecordset(
      QStringLiteral("SELECT * FROM faktury WHERE numer = ? AND rodzaj = ? AND proforma = ? ORDER BY rowid"),
      {numer, rodzaj, proforma ? -1 : 0});
}

qint64 AddWplata(db::Database& db, qint64 idFaktura, const QString& tytul, double kwota, const QDate& data,
                 bool gotowka, const QString& uwagi) {
  db.Execute(
      QStringLiteral("INSERT INTO faktury_wplaty (id_faktura, data, tytul, uwagi, gotowka, przelew, kwota) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
      {idFaktura, data, tytul, uwagi, gotowka ? -1 : 0, gotowka ? 0 : -1, kwota});
  return db.LastInsertId();
}
