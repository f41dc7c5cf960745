// Sorting: the whole list by a column (texts in Polish order, amounts by
// their values through a radix sort over the rows' places), a row written
// into a sorted list taking its place, and the routines a window sorts its
// lists with.
#include "shared/listview.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/db.h"
#include "platform/storedvalue.h"
#include "platform/textsort.h"
#include "platform/vb.h"
#include "shared/listview_store.h"
#include "shared/lvcoldata.h"
#include "shared/text.h"

void ListView::SetSorted(bool sorted, QString (*sortForm)(const QString&)) {
  sorted_ = sorted;
  sortForm_ = sortForm;
  if (sorted) SortNow(sortForm);
}

void ListView::PlaceSorted(ListItem* row) {
  if (!sorted_ || !row || row->owner_ != this || rows_.size() < 2) return;
  RenumberPending();
  const int column0 = sortKey_;
  const bool descending = sortOrder_ == 1;
  const auto sortText = [this, column0](const ListItem& r) {
    const QString& cell = column0 <= 0                  ? r.Text
                          : column0 <= r.SubItemCount() ? r.SubItemText(column0)
                                                        : QString();
    return sortForm_ ? sortForm_(cell) : cell;
  };
  const QString text = sortText(*row);
  const qint64 id = KeyToId(row->Key);
  // Whether `other` stands before the row: by the sort column's text in the
  // sort's direction, then by id upwards in either direction.
  const auto before = [&](const ListItem& other) {
    const int c = db::CompareText(sortText(other), text);
    if (c != 0) return descending ? c > 0 : c < 0;
    return KeyToId(other.Key) < id;
  };
  // The others keep their order: a binary search over them, the row left out.
  const size_t from = size_t(row->row_);
  const auto other = [this, from](size_t k) -> const ListItem& { return *rows_[k < from ? k : k + 1]; };
  size_t lo = 0, hi = rows_.size() - 1;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (before(other(mid)))
      lo = mid + 1;
    else
      hi = mid;
  }
  const size_t to = lo;
  if (to == from) return;
  // Keys still waiting for the index are put in first: they are no longer
  // the list's last rows once rows move.
  IndexKeys();
  layoutDue_ = true;
  model_->beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(to > from ? to + 1 : to));
  if (to > from)
    std::rotate(rows_.begin() + qsizetype(from), rows_.begin() + qsizetype(from) + 1,
                rows_.begin() + qsizetype(to) + 1);
  else
    std::rotate(rows_.begin() + qsizetype(to), rows_.begin() + qsizetype(from),
                rows_.begin() + qsizetype(from) + 1);
  for (size_t i = std::min(from, to); i <= std::max(from, to); ++i) rows_[i]->row_ = int(i);
  model_->endMoveRows();
}

namespace {

// The row's place in the list, 0-based.
uint32_t PlaceOf(const ListItem& row) { return uint32_t(row.Index() - 1); }

}  // namespace

// A sort's reads of the rows' cells, beside the rows' own accessors: a cell
// read as it stands (a missing one reads as empty, none is added), and
// where in a row its cells' count and place are kept.
struct ListItemCells {
  static const QString& Cell(const ListItem& row, int column0) {
    static const QString none;
    if (column0 <= 0) return row.Text;
    return column0 <= row.sub_.size() ? row.sub_[column0 - 1].Text : none;
  }
  static std::ptrdiff_t HeaderOffset(const ListItem& row) {
    return reinterpret_cast<const char*>(&row.sub_) - reinterpret_cast<const char*>(&row);
  }
};

namespace {

// The cell's text without a copy of it (a sort reads every row's).
inline const QString& CellOf(const ListItem& row, int column0) { return ListItemCells::Cell(row, column0); }

// The cells a sort reads lie where the fill wrote them long before, out of
// the cache: a row, its count of cells and its cell's text, each behind a
// pointer. The row's lines are asked for some rows ahead of their reading
// (the count's and the cell's), the text once those are in, so that the
// reads overlap instead of waiting one after another. Only fetched, never
// read: any address does.
class CellFetch {
 public:
  CellFetch(const std::vector<ListItem*>& rows, int column0) : rows_(rows), column0_(column0) {
    if (rows.empty()) return;
    // Where the cell lies in a row whose cells are kept in the row itself
    // (every row of a list of a few columns).
    const auto* row = reinterpret_cast<const char*>(rows.front());
    const auto* cell = reinterpret_cast<const char*>(&CellOf(*rows.front(), column0));
    if (cell >= row && cell < row + sizeof(ListItem)) cellOffset_ = cell - row;
    headerOffset_ = ListItemCells::HeaderOffset(*rows.front());
  }
  void Ahead(size_t i) const {
    if (i + 2 * kAhead < rows_.size()) {
      const auto* row = reinterpret_cast<const char*>(rows_[i + 2 * kAhead]);
      // The count and the cells' address, which may straddle two lines.
      __builtin_prefetch(row + headerOffset_);
      __builtin_prefetch(row + headerOffset_ + kHeaderBytes - 1);
      if (cellOffset_ >= 0) __builtin_prefetch(row + cellOffset_);
    }
    if (i + kAhead < rows_.size()) __builtin_prefetch(CellOf(*rows_[i + kAhead], column0_).constData());
  }

 private:
  static constexpr size_t kAhead = 8;
  // A row's count of cells and their address: three words.
  static constexpr std::ptrdiff_t kHeaderBytes = 3 * sizeof(void*);
  const std::vector<ListItem*>& rows_;
  int column0_;
  std::ptrdiff_t cellOffset_ = -1;
  std::ptrdiff_t headerOffset_ = 0;
};

// The keys of a sort, kept from one sort to the next (the GUI thread's):
// a list of many rows sorted again writes memory it wrote before instead of
// fresh pages for every buffer.
struct TextKeyed {
  size_t from;  // the key's weights in the scratch buffer
  uint32_t length;
  uint32_t at;  // the row's place before the sort
  ListItem* row;
};
// An amount's key, the row's place before the sort and the row's number in
// the sort's list of rows in one number, in that order from the top:
// sorted as plain numbers, rows of equal amounts keep their order.
using AmountKeyed = unsigned __int128;
// The order is given as the rows in their new order and, for each row's
// old place, its new one.
struct NewOrder {
  std::vector<ListItem*> rows;
  std::vector<int> placeOf;
};

// The sort keys' bytes: room taken without writing it (only the bytes
// written cost fresh pages), kept for the next sort.
struct SortBytes {
  std::unique_ptr<unsigned char[]> data;
  size_t capacity = 0;
  // Room for `size` bytes, keeping the first `used` ones.
  void Reserve(size_t size, size_t used) {
    if (size <= capacity) return;
    const size_t grown = std::max(size, capacity * 2);
    std::unique_ptr<unsigned char[]> more(new unsigned char[grown]);
    if (used > 0) std::memcpy(more.get(), data.get(), used);
    data = std::move(more);
    capacity = grown;
  }
};

struct SortScratch {
  std::vector<ListItem*> rows;
  std::vector<uint32_t> weights;
  SortBytes bytes;
  std::vector<TextKeyed> texts;
  std::vector<AmountKeyed> amounts;
  std::vector<AmountKeyed> spareAmounts;
  std::vector<uint32_t> counts;
  std::vector<bool> placed;
  NewOrder order;
};

SortScratch& Scratch() {
  static SortScratch scratch;
  return scratch;
}

// The rows in the order of their keys (compare gives <0, 0 or >0); rows of
// equal keys keep their order, in either direction.
template <typename Keyed, typename Compare>
void OrderBy(std::vector<Keyed>& keyed, bool descending, Compare compare, NewOrder& order) {
  const auto before = [&compare, descending](const Keyed& a, const Keyed& b) {
    const int c = descending ? compare(b, a) : compare(a, b);
    return c != 0 ? c < 0 : a.at < b.at;
  };
  // A list is most often filled in the order it is sorted by (a query
  // ordered by id, sorted by its id column): one pass finds that out.
  if (!std::is_sorted(keyed.begin(), keyed.end(), before)) std::sort(keyed.begin(), keyed.end(), before);
  order.rows.clear();
  order.rows.reserve(keyed.size());
  order.placeOf.assign(keyed.size(), 0);
  for (const Keyed& k : keyed) {
    order.placeOf[k.at] = int(order.rows.size());
    order.rows.push_back(k.row);
  }
}

// The rows (each with its place, in any order) in the order of the texts
// of their column (or of what sortForm makes of them).
void TextOrder(const std::vector<ListItem*>& rows, int column0, bool descending,
               QString (*sortForm)(const QString&), NewOrder& order) {
  // Each row's collation weights are worked out once, into one buffer, so
  // the comparisons touch no strings.
  SortScratch& scratch = Scratch();
  std::vector<TextKeyed>& keyed = scratch.texts;
  keyed.clear();
  keyed.reserve(rows.size());
  // Texts of the alphabets the weight table covers weigh less than 2^16:
  // written as big-endian pairs of bytes, two weight runs compare as their
  // bytes do, and a byte comparison runs over a long common beginning
  // (goods named alike) many characters at a time.
  SortBytes& bytes = scratch.bytes;
  bytes.Reserve(rows.size() * 128, 0);
  size_t at = 0;
  bool small = true;
  const CellFetch fetch(rows, column0);
  for (size_t i = 0; i < rows.size(); ++i) {
    fetch.Ahead(i);
    ListItem* r = rows[i];
    const QString& cell = CellOf(*r, column0);
    const QString formed = sortForm ? sortForm(cell) : QString();
    const QString& text = sortForm ? formed : cell;
    bytes.Reserve(at + 2 * size_t(text.size()), at);
    const qsizetype written = db::WriteSortBytes(text, bytes.data.get() + at);
    small = written >= 0;
    if (!small) break;
    keyed.push_back(TextKeyed{at, uint32_t(written / 2), PlaceOf(*r), r});
    at += size_t(written);
  }
  if (small) {
    const unsigned char* b = bytes.data.get();
    const auto compare = [b](const TextKeyed& x, const TextKeyed& y) {
      const size_t n = std::min(x.length, y.length);
      const int c = n == 0 ? 0 : std::memcmp(b + x.from, b + y.from, 2 * n);
      return c != 0 ? c : x.length < y.length ? -1 : x.length > y.length ? 1 : 0;
    };
    OrderBy(keyed, descending, compare, order);
    return;
  }
  // A heavier weight: the weights as they are.
  std::vector<uint32_t>& weights = scratch.weights;
  weights.clear();
  weights.reserve(rows.size() * 16);
  keyed.clear();
  for (ListItem* r : rows) {
    const size_t from = weights.size();
    const QString& text = CellOf(*r, column0);
    db::AppendSortWeights(sortForm ? sortForm(text) : text, weights);
    keyed.push_back(TextKeyed{from, uint32_t(weights.size() - from), PlaceOf(*r), r});
  }
  const uint32_t* w = weights.data();
  const auto compare = [w](const TextKeyed& x, const TextKeyed& y) {
    const size_t n = std::min(x.length, y.length);
    for (size_t k = 0; k < n; ++k)
      if (w[x.from + k] != w[y.from + k]) return w[x.from + k] < w[y.from + k] ? -1 : 1;
    return x.length < y.length ? -1 : x.length > y.length ? 1 : 0;
  };
  OrderBy(keyed, descending, compare, order);
}

// An amount written plainly ("-1234,5": a minus, digits, a decimal comma
// and at most three decimals, fifteen digits in all) read straight from its
// characters. Such a text is the value's own shortest form, so it needs no
// rounding to three decimals: the value is its own amount key.
bool PlainAmount(const QString& text, double* value) {
  // The digits as one whole number below 10^15, exact in a double: that
  // number over 10^decimals, divided as the processor rounds, is the
  // double nearest the written value, the one a decimal reading gives.
  qint64 units = 0;
  bool negative = false;
  int digits = 0;
  int decimals = -1;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
      if (++digits > 15) return false;
      if (decimals >= 0 && ++decimals > 3) return false;
      units = units * 10 + (u - u'0');
    } else if (u == u'-' && !negative && digits == 0) {
      negative = true;
    } else if (u == u',' && decimals < 0 && digits > 0) {
      decimals = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || decimals == 0) return false;
  static constexpr double kScale[] = {1, 10, 100, 1000};
  const double magnitude = double(units) / kScale[decimals < 0 ? 0 : decimals];
  *value = negative ? -magnitude : magnitude;
  return true;
}

// What CurrencySortForm's text orders by: the empty form of a text that is
// no number first, then the negatives ("&" and the complemented digits),
// then zero and the positives, each by the value rounded to the form's
// three decimals (equal forms, equal keys). That order holds while the
// values have no more than the form's twenty whole digits.
struct AmountKey {
  int group = 0;  // 0 no number, 1 negative, 2 zero or positive
  double value = 0;
};

bool AmountKeyOf(const QString& text, AmountKey* key) {
  double x = 0;
  const bool plain = PlainAmount(text, &x);
  if (!plain) {
    const stored::Number shown = stored::FromText(text, stored::Kind::None);
    x = shown.Summed();
    if (!shown.IsNumber()) {
      *key = AmountKey{};
      return true;
    }
  }
  const bool negative = !(x >= 0);
  const double magnitude = plain ? std::fabs(x) : vb::Round(negative ? -x : x, 3);
  *key = AmountKey{negative ? 1 : 2, negative ? -magnitude : magnitude};
  return magnitude < 1e20;
}

// Orders the keys by their top 64 bits, equal ones kept in their order:
// six passes of eleven bits, a pass whose digit every key shares left out.
void SortByRank(std::vector<AmountKeyed>& keyed, std::vector<AmountKeyed>& spare,
                std::vector<uint32_t>& counts) {
  constexpr int kBits = 11, kPasses = 6;
  constexpr size_t kBuckets = size_t(1) << kBits;
  const auto digit = [](AmountKeyed k, int pass) {
    return size_t(quint64(k >> 64) >> (pass * kBits)) & (kBuckets - 1);
  };
  counts.assign(kPasses * kBuckets, 0);
  for (const AmountKeyed k : keyed)
    for (int pass = 0; pass < kPasses; ++pass) ++counts[size_t(pass) * kBuckets + digit(k, pass)];
  spare.resize(keyed.size());
  for (int pass = 0; pass < kPasses; ++pass) {
    uint32_t* at = counts.data() + size_t(pass) * kBuckets;
    if (at[digit(keyed.front(), pass)] == keyed.size()) continue;
    uint32_t sum = 0;
    for (size_t b = 0; b < kBuckets; ++b) sum += std::exchange(at[b], sum);
    for (const AmountKeyed k : keyed) spare[at[digit(k, pass)]++] = k;
    keyed.swap(spare);
  }
}

// The rows in the order of the amounts their column shows; false when an
// amount is too wide for that order.
bool AmountOrder(const std::vector<ListItem*>& rows, int column0, bool descending, NewOrder& order) {
  SortScratch& scratch = Scratch();
  std::vector<AmountKeyed>& keyed = scratch.amounts;
  // Each row's key stands at the row's place: ordered by the amounts alone,
  // equal amounts keep their places' order.
  keyed.assign(rows.size(), 0);
  std::vector<bool>& placed = scratch.placed;
  placed.assign(rows.size(), false);
  const CellFetch fetch(rows, column0);
  for (size_t i = 0; i < rows.size(); ++i) {
    fetch.Ahead(i);
    ListItem* r = rows[i];
    AmountKey key;
    // An amount of more than twenty whole digits overflows the form's
    // width: its text orders otherwise, so the forms themselves decide.
    if (!AmountKeyOf(CellOf(*r, column0), &key)) return false;
    // A finite double's bits, the sign's bit flipped for a positive value
    // and all of them for a negative one, order as the values do, and
    // never as 0: no number comes first, then the negatives (their zero,
    // a negative amount rounded away, above every other), then zero
    // (of either sign) and the positives.
    const quint64 bits = std::bit_cast<quint64>(key.group == 2 ? key.value + 0.0 : key.value);
    quint64 rank = key.group == 0 ? 0 : key.group == 1 ? ~bits : bits | (quint64(1) << 63);
    if (descending) rank = ~rank;
    // Places outside the rows, or one place twice, would lose a row: the
    // sort by the texts takes such a list.
    const uint32_t place = PlaceOf(*r);
    if (place >= keyed.size() || placed[place]) return false;
    placed[place] = true;
    keyed[place] = AmountKeyed(rank) << 64 | AmountKeyed(place) << 32 | i;
  }
  // A list is most often filled in the order it is sorted by: one pass
  // finds that out.
  if (!std::is_sorted(keyed.begin(), keyed.end())) SortByRank(keyed, scratch.spareAmounts, scratch.counts);
  order.rows.clear();
  order.rows.reserve(keyed.size());
  order.placeOf.assign(keyed.size(), 0);
  for (const AmountKeyed k : keyed) {
    order.placeOf[uint32_t(k >> 32)] = int(order.rows.size());
    order.rows.push_back(rows[uint32_t(k)]);
  }
  return true;
}

}  // namespace

void ListView::SortNow(QString (*sortForm)(const QString&)) {
  if (rows_.size() < 2) return;
  RenumberPending();
  const int c = sortKey_;
  const bool descending = sortOrder_ == 1;
  // The keys are read in the order of the rows' slots (each row keeps its
  // place for the ties).
  std::vector<ListItem*>& rows = Scratch().rows;
  rows.clear();
  rows.reserve(rows_.size());
  blocks_->ForEachLive([&rows](ListItem* row) { rows.push_back(row); });
  NewOrder& order = Scratch().order;
  // Amounts sort by their values, in the order their sortable texts have,
  // without making those texts; an amount too wide for that order sorts
  // by its sortable text.
  if (sortForm != &CurrencySortForm || !AmountOrder(rows, c, descending, order))
    TextOrder(rows, c, descending, sortForm, order);
  // Remember the selection by row object, since the rows move.
  std::vector<ListItem*> selected;
  ListItem* current = nullptr;
  if (selectionModel()) {
    for (const QModelIndex& i : selectionModel()->selectedRows()) selected.push_back(Item(i.row() + 1));
    QModelIndex cur = selectionModel()->currentIndex();
    if (cur.isValid()) current = Item(cur.row() + 1);
  }
  emit model_->layoutAboutToBeChanged();
  // Rows waiting for the index are no longer the last ones.
  pendingFrom_ = 0;
  for (auto& r : rows_) (void)r.release();
  for (size_t i = 0; i < order.rows.size(); ++i) rows_[i].reset(order.rows[i]);
  blocks_->ForEachLive([&order](ListItem* row) { row->row_ = order.placeOf[size_t(row->row_)]; });
  emit model_->layoutChanged();
  if (selectionModel()) {
    QSignalBlocker block(selectionModel());
    selectionModel()->clearSelection();
    for (ListItem* s : selected) s->SetSelected(true);
    if (current)
      selectionModel()->setCurrentIndex(model_->index(current->row_, 0), QItemSelectionModel::NoUpdate);
  }
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(c, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

QString ComplementDigits(const QString& text) {
  QString out = text;
  for (QChar& ch : out) {
    if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
      ch = QChar(char16_t(u'9' - (ch.unicode() - u'0')));
    else if (ch == QLatin1Char('-'))
      ch = QLatin1Char(' ');
  }
  return out;
}

QString CurrencySortForm(const QString& text) {
  static const QString pattern = QStringLiteral("00000000000000000000.000");
  const stored::Number shown = stored::FromText(text, stored::Kind::None);
  if (!shown.IsNumber()) return QString();
  const double x = shown.Summed();
  if (x >= 0) return vb::Format(x, pattern);
  return QStringLiteral("&") + ComplementDigits(vb::Format(-x, pattern));
}

namespace {

QString SortTypeOf(ListView* list, const QString& key) {
  lvColData* binder = ListColumnSets.Find(list->Tag);
  if (!binder) return QString();
  const lvColData_item* col = binder->Find(key);
  return col ? col->SortType : QString();
}

}  // namespace

void SortListView(ListView* list, int columnPosition, bool toggle) {
  if (!list || columnPosition < 1 || columnPosition > list->ColumnCount()) return;
  const int oldPointer = list->MousePointer;
  list->MousePointer = 11;  // hourglass
  QApplication::setOverrideCursor(Qt::WaitCursor);
  list->setUpdatesEnabled(false);
  const int c = columnPosition - 1;
  const bool currency = SortTypeOf(list, list->Column(columnPosition).Key) == QLatin1String("Currency");
  if (toggle) {
    list->SetSortOrder(list->SortOrder() == 0 ? 1 : 0);
    list->SetSortKey(c);
  }
  // A "Currency" column sorts by the value its text shows; the texts stay.
  // (A column other than the sort key's only names the sort: no form.)
  list->SetSorted(true, currency && list->SortKey() == c ? &CurrencySortForm : nullptr);
  list->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
  list->MousePointer = oldPointer;
}

void ResortListView(ListView* list) {
  // A sort key past the last column (or a list without columns) has no
  // column to sort by: nothing happens.
  if (!list) return;
  SortListView(list, list->SortKey() + 1, false);
}
