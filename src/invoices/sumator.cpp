#include "invoices/sumator.h"

#include <QHashFunctions>
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/storedvalue.h"
#include "platform/vatmath.h"
#include "platform/vb.h"
#include "platform/vbnumbertext.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace {

// Equal texts; the same shared text, as the lines of a register hand over
// their rates, needs no comparing.
bool Same(const QString& a, const QString& b) { return a.isSharedWith(b) || a == b; }

// The element whose text (`of`) is the same as `text`, of elements whose
// texts all differ: one sharing the very text is looked for first, as a
// register's lines hand over their rates so, and only then one equal to it.
template <class It, class Of>
It FindSame(It first, It last, const QString& text, Of of) {
  for (It it = first; it != last; ++it)
    if (of(*it).isSharedWith(text)) return it;
  for (It it = first; it != last; ++it)
    if (of(*it) == text) return it;
  return last;
}

// The mode as a whole number; a value the option cannot hold (beyond a
// 16-bit whole number, as a hand-edited file may have) takes the default.
int ModeFromOptions() {
  if (!AppOptions) return cSumator::ColumnSums;
  const QString text = AppOptions->GetOption(QStringLiteral("faktury_wedlug")).trimmed();
  const stored::Number mode = stored::FromText(text, stored::Kind::Counter);
  const double value = mode.Summed();
  if (!mode.IsNumber() || !(value > -32768.5 && value < 32767.5)) return cSumator::ColumnSums;
  return vb::CInt(value);
}

}  // namespace

quint64 cSumator::Policzone::Hash(const Wejscie& w) {
  // Each input multiplied by its own odd constant and folded: cheap, and the
  // low bits (the slot) and the high ones (kept in it) both depend on all.
  // The process's hash seed keeps a firm's file from choosing lines that
  // fall on one slot.
  static const quint64 seed = quint64(QHashSeed::globalSeed());
  quint64 h = (w.ilosc ^ seed) * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29)) + w.procent * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ (h >> 31)) + w.brutto * 0x165667B19E3779F9ull;
  h = (h ^ (h >> 27)) + w.upust * 0xD6E8FEB86659FD93ull;
  h = (h ^ (h >> 33)) + w.waluta * 0x9E3779B97F4A7C15ull + quint64(unsigned(w.rodzaj));
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 29);
}

size_t cSumator::Policzone::KontekstOf(const Wejscie& w, bool numeruj) {
  const Kontekst k{w.procent, w.upust, w.waluta, w.rodzaj};
  if (ostatniKontekst_ != 0 && konteksty_[ostatniKontekst_ - 1] == k) return ostatniKontekst_;
  if (kontekstySloty_.empty()) {
    if (!numeruj) return 0;
    kontekstySloty_.assign(2 * kKontekstow, 0);
  }
  quint64 h = (k.procent ^ (k.upust * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
  h = (h ^ (h >> 31) ^ k.waluta) * 0x165667B19E3779F9ull + quint64(unsigned(k.rodzaj));
  h ^= h >> 29;
  const size_t mask = kontekstySloty_.size() - 1;
  size_t at = size_t(h) & mask;
  for (; kontekstySloty_[at] != 0; at = (at + 1) & mask) {
    if (konteksty_[kontekstySloty_[at] - 1] == k) return ostatniKontekst_ = kontekstySloty_[at];
  }
  if (!numeruj || konteksty_.size() >= kKontekstow) return 0;
  konteksty_.push_back(k);
  kontekstySloty_[at] = quint16(konteksty_.size());
  return ostatniKontekst_ = konteksty_.size();
}

const cSumator::Policzone::Wpis* cSumator::Policzone::Find(const Wejscie& w, quint64 hash, size_t& numer) {
  if (sloty_.empty()) return nullptr;
  if (pominiete_ > 0) {
    --pominiete_;
    return nullptr;
  }
  // Each probe of a large table is a miss of the processor's cache: where
  // the table is full, so learns no more, and fewer than one line in four
  // is found, looking costs more than computing the lines.
  if (++szukane_ == kProba) {
    if (ile_ >= kMax && znalezione_ * 4 < kProba) pominiete_ = kPomin;
    szukane_ = znalezione_ = 0;
  }
  const size_t kontekst = KontekstOf(w, false);
  if (kontekst == 0) return nullptr;
  // The hash's tag and the context compared in the slot, the line's own
  // inputs in its entry.
  const quint64 klucz = (hash & 0xFFFFFFFF00000000ull) | (quint64(kontekst) << 16);
  const size_t mask = sloty_.size() - 1;
  for (size_t at = size_t(hash) & mask;; at = (at + 1) & mask) {
    const quint64 slot = sloty_[at];
    if (slot == 0) return nullptr;
    if ((slot & 0xFFFFFFFFFFFF0000ull) == klucz) {
      const size_t n = size_t(slot & 0xFFFFu) - 1;
      const Wpis& wpis = At(n);
      if (wpis.ilosc == w.ilosc && wpis.brutto == w.brutto) {
        ++znalezione_;
        numer = n;
        return &wpis;
      }
    }
  }
}

void cSumator::Policzone::Insert(const Wejscie& w, quint64 hash, const Line& line, const LineValues& values) {
  if (ile_ >= kMax) return;
  const size_t bity = widziane_.size() * 64;
  if (bity < 65536 && ++zapytania_ * 4 > bity) widziane_.assign(std::max<size_t>(4, bity / 8), 0);
  const size_t bit = size_t(hash >> 40) & (widziane_.size() * 64 - 1);
  quint64& word = widziane_[bit / 64];
  if (!(word & (quint64(1) << (bit % 64)))) {
    word |= quint64(1) << (bit % 64);
    return;
  }
  const size_t kontekst = KontekstOf(w, true);
  if (kontekst == 0) return;
  if (2 * (ile_ + 1) > sloty_.size()) {
    // Twice as many slots, the lines filed again by their hashes.
    std::vector<quint64> stare(std::max<size_t>(1024, 2 * sloty_.size()), 0);
    stare.swap(sloty_);
    const size_t mask = sloty_.size() - 1;
    for (const quint64 slot : stare) {
      if (slot == 0) continue;
      const quint64 h = hashe_[size_t(slot & 0xFFFFu) - 1];
      size_t at = size_t(h) & mask;
      while (sloty_[at] != 0) at = (at + 1) & mask;
      sloty_[at] = slot;
    }
  }
  if (ile_ % kBlok == 0) {
    bloki_.push_back(std::make_unique<Wpis[]>(kBlok));
    wartosci_.push_back(std::make_unique<LineValues[]>(kBlok));
  }
  bloki_.back()[ile_ % kBlok] = Wpis{w.ilosc, w.brutto, line};
  wartosci_.back()[ile_ % kBlok] = values;
  hashe_.push_back(hash);
  ++ile_;
  const size_t mask = sloty_.size() - 1;
  size_t at = size_t(hash) & mask;
  while (sloty_[at] != 0) at = (at + 1) & mask;
  sloty_[at] = (hash & 0xFFFFFFFF00000000ull) | (quint64(kontekst) << 16) | quint64(ile_);
}

cSumator::cSumator() : rodzaj_(ModeFromOptions()) {}

const cSumator::StawkaZnana& cSumator::Znana(const QString& vat) {
  const auto known = FindSame(znane_.cbegin(), znane_.cend(), vat,
                              [](const StawkaZnana& z) -> const QString& { return z.tekst; });
  if (known != znane_.cend()) return *known;
  // A hand-typed rate per line must not make the list long to search.
  if (znane_.size() >= 32) znane_.clear();
  znane_.append(StawkaZnana{vat, vat.toUpper(), vat::Procent(vat)});
  return znane_.last();
}

cSumator::Group cSumator::NewGroup(const QString& key, const QString& vat) {
  auto spare =
      FindSame(spare_.begin(), spare_.end(), key, [](const Group& grp) -> const QString& { return grp.key; });
  if (spare == spare_.end()) return Group{key, vat};
  Group group = std::move(*spare);
  if (spare + 1 != spare_.end()) *spare = std::move(spare_.back());
  spare_.pop_back();
  group.count = 0;
  group.sums = group.lastLine = Line{0, 0, 0, 0, 0, 0};
  return group;
}

void cSumator::Compute(double ilosc, const QString& vat, double brutto, double upust, LineValues* values) {
  // The group of this rate text moves to the end: rows come in the order of
  // each rate's last line. The same text as the last line's needs no search,
  // nor its percent read again.
  if (groups_.empty() || !Same(groups_.back().last, vat)) {
    // A group whose last line had this very text is the group of its key,
    // with its percent read already: lines that take turns among a few
    // rates find theirs without upper-casing the text or reading it again.
    auto same = FindSame(groups_.begin(), groups_.end(), vat,
                         [](const Group& grp) -> const QString& { return grp.last; });
    if (same != groups_.end()) {
      std::rotate(same, same + 1, groups_.end());
    } else {
      const StawkaZnana& stawka = Znana(vat);
      auto it = FindSame(groups_.begin(), groups_.end(), stawka.key,
                         [](const Group& grp) -> const QString& { return grp.key; });
      if (it == groups_.end()) {
        groups_.push_back(NewGroup(stawka.key, vat));
      } else if (it + 1 != groups_.end()) {
        std::rotate(it, it + 1, groups_.end());
      }
      if (!Same(groups_.back().last, vat)) groups_.back().last = vat;
      groups_.back().lastProcent = stawka.procent;
    }
  }
  Group& group = groups_.back();

  const double q = ilosc;
  const double r = group.lastProcent;
  const double g = brutto;
  const double w = waluta_;

  const Wejscie wejscie{std::bit_cast<quint64>(q),     std::bit_cast<quint64>(r), std::bit_cast<quint64>(g),
                        std::bit_cast<quint64>(upust), std::bit_cast<quint64>(w), rodzaj_};
  // A line whose values the caller takes out is looked up among the known
  // lines; one added for its sums alone only while the table is small
  // enough to stay in the processor's cache: a look-up in a larger one (a
  // register of thousands of distinct lines) misses the cache twice, which
  // takes longer than computing the line afresh.
  const bool looksUp = values != nullptr || policzone_.Maly();
  const quint64 hash = looksUp ? Policzone::Hash(wejscie) : 0;
  size_t numer = 0;
  if (looksUp) {
    if (const Policzone::Wpis* known = policzone_.Find(wejscie, hash, numer)) {
      group.Append(known->line);
      if (values) *values = policzone_.Values(numer);
      return;
    }
  }

  // Unit prices, unrounded: the net from the gross, then the discount off both.
  LineValues v;
  double N = vat::NettoZBrutto(g, r);
  const double G = g - g * (upust / 100);
  N = N - N * (upust / 100);
  v.netto = N;
  v.brutto = G;

  switch (rodzaj_) {
    case ByNet:
      v.wartNetto = vb::R2Inline(N * q);
      v.wartVat = vb::R2Inline(vat::VatZNetto(v.wartNetto, r));
      v.wartBrutto = v.wartNetto + v.wartVat;
      v.plnNetto = vb::R2Inline(N * w * q);
      v.plnVat = vb::R2Inline(vat::VatZNetto(v.plnNetto, r));
      v.plnBrutto = v.plnNetto + v.plnVat;
      break;
    case ColumnSums:
      v.wartNetto = vb::R2Inline(N * q);
      v.wartVat = vb::R2Inline(vat::VatZNetto(N * q, r));
      v.wartBrutto = v.wartNetto + v.wartVat;
      v.plnNetto = vb::R2Inline(N * w * q);
      v.plnVat = vb::R2Inline(vat::VatZNetto(N * w * q, r));
      v.plnBrutto = v.plnNetto + v.plnVat;
      break;
    case ByGross:
      v.wartBrutto = vb::R2Inline(G * q);
      v.wartVat = vb::R2Inline(vat::VatZBrutto(v.wartBrutto, r));
      v.wartNetto = v.wartBrutto - v.wartVat;
      v.plnBrutto = vb::R2Inline(G * w * q);
      v.plnVat = vb::R2Inline(vat::VatZBrutto(v.plnBrutto, r));
      v.plnNetto = v.plnBrutto - v.plnVat;
      break;
    default:
      break;
  }

  // The sums read the values back from the texts Add hands out, so they are
  // kept as those texts read (a value no number is as 0, unless the sums
  // keep it: SetKeepsUnusable).
  const bool keeps = keepsUnusable_;
  const auto kept = [keeps](double value) {
    return keeps && !std::isfinite(value) ? value : vb::CDblOfCStrInline(value);
  };
  const Line line{kept(v.wartNetto), kept(v.wartVat), kept(v.wartBrutto),
                  kept(v.plnNetto),  kept(v.plnVat),  kept(v.plnBrutto)};
  group.Append(line);
  if (looksUp) policzone_.Insert(wejscie, hash, line, v);
  if (values) *values = v;
}

void cSumator::Group::Append(const Line& line) {
  // From 0, one line after another, as a sum over the lines would add them.
  sums.wartNetto += line.wartNetto;
  sums.wartVat += line.wartVat;
  sums.wartBrutto += line.wartBrutto;
  sums.plnNetto += line.plnNetto;
  sums.plnVat += line.plnVat;
  sums.plnBrutto += line.plnBrutto;
  lastLine = line;
  ++count;
}

void cSumator::AddToSums(double ilosc, const QString& vat, double brutto, double upust) {
  Compute(ilosc, vat, brutto, upust, nullptr);
}

QStringList cSumator::Add(double ilosc, const QString& vat, double& brutto, double upust) {
  LineValues v;
  Compute(ilosc, vat, brutto, upust, &v);
  brutto = v.brutto;
  QStringList line;
  line.reserve(LineFieldCount);
  line << vb::CStr(ilosc) << vb::CStr(v.netto) << vat << vb::CStr(v.brutto) << vb::CStr(v.wartNetto)
       << vb::CStr(v.wartVat) << vb::CStr(v.wartBrutto) << vb::CStr(v.plnNetto) << vb::CStr(v.plnVat)
       << vb::CStr(v.plnBrutto) << vb::CStr(upust);
  return line;
}

double cSumator::Value(const QString& text) { return stored::FromText(text, stored::Kind::None).Summed(); }

double cSumator::ReadBack(double value) {
  // Kept by the value's bits, in as many slots as the unit prices of a
  // register's repeated lines take.
  constexpr size_t kSlots = 512;
  if (readBack_.empty()) readBack_.resize(kSlots);
  const quint64 bits = std::bit_cast<quint64>(value);
  ReadBackSlot& slot = readBack_[size_t((bits * 0x9E3779B97F4A7C15ull) >> 55) % kSlots];
  if (!slot.used || slot.bits != bits) slot = {bits, vb::CDblOfCStr(value), true};
  return slot.value;
}

cSumator::LineValues cSumator::AddValues(double ilosc, const QString& vat, double brutto, double upust) {
  LineValues v;
  Compute(ilosc, vat, brutto, upust, &v);
  // The six values were filed as their texts read back already.
  const Line& line = groups_.back().lastLine;
  v.netto = ReadBack(v.netto);
  v.brutto = ReadBack(v.brutto);
  v.wartNetto = line.wartNetto;
  v.wartVat = line.wartVat;
  v.wartBrutto = line.wartBrutto;
  v.plnNetto = line.plnNetto;
  v.plnVat = line.plnVat;
  v.plnBrutto = line.plnBrutto;
  return v;
}

const QVector<QStringList>& cSumator::Sumuj() {
  SumujWartosci();
  BudujTeksty();
  return texts_;
}

void cSumator::BudujTeksty() {
  texts_.clear();
  texts_.reserve(rows_.size());
  for (int i = 0; i < rows_.size(); ++i) {
    QStringList row;
    row.reserve(RowColumnCount);
    for (int c = 0; c < RowColumnCount; ++c) row << StawkiItem(i, c);
    texts_.append(row);
  }
}

void cSumator::SumujRazem() {
  razemNetto_ = razemVat_ = razemBrutto_ = 0;
  razemWalutaNetto_ = razemWalutaVat_ = razemWalutaBrutto_ = 0;
  for (const Row& row : std::as_const(rows_)) {
    razemNetto_ += row.values[0];
    razemVat_ += row.values[1];
    razemBrutto_ += row.values[2];
    razemWalutaNetto_ += row.values[3];
    razemWalutaVat_ += row.values[4];
    razemWalutaBrutto_ += row.values[5];
  }
}

void cSumator::UstawRoznice(const cSumator& stare, const cSumator& nowe) {
  auto of = [](const cSumator& s, const QString& key) -> const Row* {
    for (const Row& row : s.rows_)
      if (row.key == key) return &row;
    return nullptr;
  };
  for (Row& row : rows_) {
    const Row* before = of(stare, row.key);
    const Row* after = of(nowe, row.key);
    // Every value of both states is a sum of amounts in grosze: their
    // difference is one too, without the noise of the subtraction.
    for (int c = 0; c < 6; ++c)
      row.values[c] = vb::R2((after ? after->values[c] : 0.0) - (before ? before->values[c] : 0.0));
  }
  SumujRazem();
  BudujTeksty();
}

void cSumator::WartosciGrupy(const Group& group, double (&values)[6]) const {
  double netto = 0, podatek = 0, brutto = 0;
  double plnNetto = 0, plnVat = 0, plnBrutto = 0;
  const Line& sums = group.sums;
  switch (rodzaj_) {
    case ColumnSums:
      netto = sums.wartNetto;
      podatek = sums.wartVat;
      brutto = sums.wartBrutto;
      plnNetto = sums.plnNetto;
      plnVat = sums.plnVat;
      plnBrutto = sums.plnBrutto;
      break;
    case ByNet:
      netto = sums.wartNetto;
      plnNetto = sums.plnNetto;
      break;
    case ByGross:
      brutto = sums.wartBrutto;
      plnBrutto = sums.plnBrutto;
      break;
    default:
      break;
  }

  // The group's tax follows from its summed net or gross, at the rate of
  // its last line, whose percent the group keeps already.
  const double r = group.count == 0 ? 0.0 : group.lastProcent;
  if (rodzaj_ == ByNet) {
    podatek = vb::R2Inline(vat::VatZNetto(netto, r));
    brutto = netto + podatek;
    plnVat = vb::R2Inline(vat::VatZNetto(plnNetto, r));
    plnBrutto = plnNetto + plnVat;
  } else if (rodzaj_ == ByGross) {
    podatek = vb::R2Inline(vat::VatZBrutto(brutto, r));
    netto = brutto - podatek;
    plnVat = vb::R2Inline(vat::VatZBrutto(plnBrutto, r));
    plnNetto = plnBrutto - plnVat;
  }
  values[0] = netto;
  values[1] = podatek;
  values[2] = brutto;
  values[3] = plnNetto;
  values[4] = plnVat;
  values[5] = plnBrutto;
}

void cSumator::SumujWartosci() {
  rows_.resize(groups_.size());
  qsizetype n = 0;
  for (const Group& group : groups_) {
    // The rows of the last sums are written over: their texts are most
    // often the very ones of this group, which then need no copy.
    static const QString kBrak;
    const QString& stawka = group.count == 0 ? kBrak : group.last;
    Row& row = rows_[n++];
    if (!row.stawka.isSharedWith(stawka)) row.stawka = stawka;
    if (!row.key.isSharedWith(group.key)) row.key = group.key;
    WartosciGrupy(group, row.values);
  }
  SumujRazem();
}

void cSumator::SumujRazemWartosci() {
  // As SumujRazem adds the rows up, in their order from 0.
  razemNetto_ = razemVat_ = razemBrutto_ = 0;
  razemWalutaNetto_ = razemWalutaVat_ = razemWalutaBrutto_ = 0;
  for (const Group& group : groups_) {
    double values[6];
    WartosciGrupy(group, values);
    razemNetto_ += values[0];
    razemVat_ += values[1];
    razemBrutto_ += values[2];
    razemWalutaNetto_ += values[3];
    razemWalutaVat_ += values[4];
    razemWalutaBrutto_ += values[5];
  }
}

void cSumator::Clear() {
  // The groups are kept aside with their texts: the next document's lines
  // at the same rates take them back without copying the texts again.
  for (Group& group : groups_)
    if (spare_.size() < 16) spare_.push_back(std::move(group));
  groups_.clear();
}

QString cSumator::StawkiItem(int row, int column) const {
  if (row < 0 || row >= rows_.size() || column < 0 || column >= RowColumnCount) return QString();
  if (column == RowStawka) return rows_[row].stawka;
  if (column == RowEmpty) return QString();
  return vb::CStr(rows_[row].values[column - 1]);
}

double cSumator::StawkiWartosc(int row, int column) const {
  if (row < 0 || row >= rows_.size() || column <= RowStawka || column >= RowEmpty) return 0;
  return vb::CDblOfCStr(rows_[row].values[column - 1]);
}

int cSumator::StawkiFind(const QString& stawka) const {
  const QString wanted = stawka.toUpper();
  for (int i = 0; i < rows_.size(); ++i) {
    if (rows_[i].key == wanted) return i;
  }
  return -1;
}
