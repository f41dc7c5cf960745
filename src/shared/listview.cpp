#include "shared/listview.h"

#include <sys/mman.h>
#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QHashFunctions>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QWidget>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/db.h"
#include "platform/textsort.h"
#include "platform/vb.h"
#include "shared/imagelist.h"
#include "shared/lvcoldata.h"
#include "shared/state.h"
#include "shared/text.h"

// ---------------------------------------------------------------- CellColor

namespace {

// The colours cells were given, in the order first given (number 1 on); a
// program uses a handful. Cells of lists on any thread share it.
struct CellColors {
  std::mutex lock;
  std::vector<QRgba64> colors;
};

CellColors& TheCellColors() {
  static CellColors table;
  return table;
}

quint64 ChannelDistance(QRgba64 a, QRgba64 b) {
  const auto d = [](int x, int y) { return quint64(qint64(x - y) * qint64(x - y)); };
  return d(a.red(), b.red()) + d(a.green(), b.green()) + d(a.blue(), b.blue()) + d(a.alpha(), b.alpha());
}

}  // namespace

quint16 CellColor::Number(QRgba64 rgba) {
  CellColors& table = TheCellColors();
  const std::lock_guard<std::mutex> guard(table.lock);
  std::vector<QRgba64>& colors = table.colors;
  const auto found = std::find(colors.begin(), colors.end(), rgba);
  if (found != colors.end()) return quint16(found - colors.begin() + 1);
  if (colors.size() < 0xFFFF) {
    colors.push_back(rgba);
    return quint16(colors.size());
  }
  size_t nearest = 0;
  for (size_t i = 1; i < colors.size(); ++i)
    if (ChannelDistance(colors[i], rgba) < ChannelDistance(colors[nearest], rgba)) nearest = i;
  return quint16(nearest + 1);
}

QColor CellColor::Color() const {
  CellColors& table = TheCellColors();
  const std::lock_guard<std::mutex> guard(table.lock);
  return QColor::fromRgba64(table.colors[size_t(number_ - 1)]);
}

// ---------------------------------------------------------------- ListItem

ListSubItem& ListItem::SubItems(int n) {
  if (n < 1) return *this;
  if (n > sub_.size()) sub_.resize(n);
  return sub_[n - 1];
}

QString ListItem::SubItemText(int n) const {
  if (n < 1 || n > sub_.size()) return QString();
  return sub_[n - 1].Text;
}

bool ListItem::Selected() const {
  if (!owner_ || !owner_->selectionModel()) return false;
  owner_->RenumberPending();
  return owner_->selectionModel()->isRowSelected(row_, QModelIndex());
}

void ListItem::SetSelected(bool selected) {
  if (!owner_ || !owner_->selectionModel()) return;
  owner_->RenumberPending();
  QModelIndex idx = owner_->model_->index(row_, 0);
  auto flags =
      QItemSelectionModel::Rows | (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
  owner_->selectionModel()->select(idx, flags);
  if (selected) owner_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
}

// ---------------------------------------------------------------- model

ListViewModel::ListViewModel(ListView* view) : QAbstractItemModel(view), view_(view) {}

QModelIndex ListViewModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || column < 0 || row >= int(view_->rows_.size())) return {};
  return createIndex(row, column);
}

QModelIndex ListViewModel::parent(const QModelIndex&) const { return {}; }

int ListViewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(view_->rows_.size());
}

int ListViewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(1, int(view_->headers_.size()));
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractItemModel::flags(index);
  // A flat list: the view's layout of its rows asks no row for children.
  if (index.isValid()) flags |= Qt::ItemNeverHasChildren;
  if (index.isValid() && index.column() == 0 && view_->checkboxes_) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

bool ListViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !view_->checkboxes_ || !index.isValid() || index.column() != 0 ||
      size_t(index.row()) >= view_->rows_.size())
    return false;
  view_->rows_[size_t(index.row())]->Checked = value.toInt() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= view_->rows_.size()) return {};
  const ListItem& item = *view_->rows_[size_t(index.row())];
  const int c = index.column();
  const ListSubItem* cell = &item;
  if (c > 0) {
    if (c > item.sub_.size()) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    cell = &item.sub_[c - 1];
  }
  switch (role) {
    case Qt::DisplayRole:
      return cell->Text;
    case Qt::FontRole:
      if (cell->Bold) {
        QFont f = view_->font();
        f.setBold(true);
        return f;
      }
      return {};
    case Qt::ForegroundRole:
      return cell->ForeColor;
    case Qt::DecorationRole:
      if (c == 0 && view_->smallIcons_ && !item.SmallIcon.isEmpty()) {
        const QPixmap picture = view_->smallIcons_->Picture(item.SmallIcon);
        if (!picture.isNull()) return picture;
      }
      return {};
    case Qt::CheckStateRole:
      if (c == 0 && view_->checkboxes_) return item.Checked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::SizeHintRole:
      // Taller rows: the height of a bigger icon with its margins.
      if (view_->bigRow_) return QSize(-1, std::max(24, view_->fontMetrics().height() + 10));
      return {};
    case Qt::TextAlignmentRole: {
      if (size_t(c) >= view_->headers_.size()) return {};
      int a = view_->headers_[size_t(c)].Alignment;
      return int((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
      return {};
  }
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= view_->headers_.size()) return {};
  if (role == Qt::DisplayRole) return view_->headers_[size_t(section)].Text;
  return {};
}

// ---------------------------------------------------------------- large blocks

namespace {

// The large blocks of the lists' rows and texts are whole huge pages where
// the system hands them out on request: a fill of many rows then takes one
// page fault for two megabytes instead of one for every four kilobytes (a
// fault costs far more than writing the page).
constexpr size_t kHugePage = size_t(2) << 20;

size_t LargeSize(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

void* AllocateLarge(size_t bytes) {
  const size_t size = LargeSize(bytes);
  // Map one huge page more and keep the aligned part.
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const uintptr_t end = start + size + kHugePage;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* block, size_t bytes) { munmap(block, LargeSize(bytes)); }

}  // namespace

// ---------------------------------------------------------------- row blocks

// Slots for rows in blocks that double in size (a list of three rows takes
// a small block, one of a hundred thousand a few large ones). Freed slots are
// reused; when the last row goes, the blocks are kept for the next fill (a
// list refilled from the same folder touches no new memory). The largest
// blocks of a list that goes away are kept for the next list, up to 64
// megabytes (a picker of 100,000 rows opened again takes them instead of
// fresh pages: a fresh page costs far more than its keeping). Past the
// first 32 megabytes the system may take a kept block's pages back when it
// runs short of memory; until it does, the block is used again as it is.
struct ListView::RowBlocks {
  static constexpr size_t kFirst = 8;
  // The largest blocks fill a huge page.
  static constexpr size_t kLargest = kHugePage / sizeof(ListItem);
  static constexpr size_t kKeptBlocks = 32;
  static constexpr size_t kKeptResident = 16;
  std::vector<std::pair<ListItem*, size_t>> blocks;  // start, slots
  // Slots given back while other rows live, with their numbers (a slot's
  // number counts the slots of the blocks before its own).
  std::vector<std::pair<ListItem*, size_t>> freed;
  std::vector<unsigned char> dead;  // by slot number; empty while none was given back
  size_t current = 0;               // the block being handed out
  size_t usedInCurrent = 0;
  size_t live = 0;

  // Largest blocks left by lists that went away (the GUI thread's).
  static std::vector<ListItem*>& Kept() {
    static std::vector<ListItem*> kept;
    return kept;
  }

  RowBlocks() = default;
  RowBlocks(const RowBlocks&) = delete;
  RowBlocks& operator=(const RowBlocks&) = delete;
  ~RowBlocks() {
    std::vector<ListItem*>& kept = Kept();
    for (const auto& [start, size] : blocks) {
      if (size == kLargest && kept.size() < kKeptBlocks) {
#ifdef MADV_FREE
        if (kept.size() >= kKeptResident) madvise(start, kHugePage, MADV_FREE);
#endif
        kept.push_back(start);
      } else if (size == kLargest)
        FreeLarge(start, kHugePage);
      else
        std::allocator<ListItem>().deallocate(start, size);
    }
  }

  static ListItem* NewBlock(size_t size) {
    std::vector<ListItem*>& kept = Kept();
    if (size == kLargest && !kept.empty()) {
      ListItem* block = kept.back();
      kept.pop_back();
      return block;
    }
    if (size == kLargest) return static_cast<ListItem*>(AllocateLarge(kHugePage));
    return std::allocator<ListItem>().allocate(size);
  }

  void* Take() {
    ListItem* slot = nullptr;
    if (!freed.empty()) {
      slot = freed.back().first;
      dead[freed.back().second] = 0;
      freed.pop_back();
    } else {
      if (!blocks.empty() && usedInCurrent == blocks[current].second) {
        ++current;
        usedInCurrent = 0;
      }
      if (current == blocks.size()) {
        size_t size = blocks.empty() ? kFirst : std::min(blocks.back().second * 2, kLargest);
        // A list past its first few hundred rows goes on in large blocks
        // (a kept one when there is one): fresh small ones cost a page
        // fault every few rows.
        if (size >= 512) size = kLargest;
        blocks.emplace_back(NewBlock(size), size);
        if (!dead.empty()) dead.resize(dead.size() + size, 0);
      }
      slot = blocks[current].first + usedInCurrent++;
      // The next row's memory is fetched while this one is filled (a large
      // list's rows are written where the cache has long lost them).
      if (usedInCurrent < blocks[current].second) {
        const char* next = reinterpret_cast<const char*>(slot + 1);
        for (size_t at = 0; at < sizeof(ListItem); at += 64) __builtin_prefetch(next + at, 1);
      }
    }
    ++live;
    return slot;
  }

  // Calls f with every live row, in the order of the slots: the rows, and
  // the texts written in the order the rows were filled, are then read one
  // after another. A pass over every row of a sorted list in the list's
  // order reads them at random and mostly waits for memory.
  template <typename F>
  void ForEachLive(F&& f) const {
    if (live == 0) return;
    size_t first = 0;
    for (size_t b = 0; b < blocks.size() && b <= current; ++b) {
      ListItem* start = blocks[b].first;
      const size_t n = b < current ? blocks[b].second : usedInCurrent;
      if (dead.empty()) {
        for (size_t k = 0; k < n; ++k) f(start + k);
      } else {
        for (size_t k = 0; k < n; ++k)
          if (!dead[first + k]) f(start + k);
      }
      first += blocks[b].second;
    }
  }

  // Ends every row of the list, in the order of the slots. Every slot is
  // free afterwards.
  void DestroyAll(std::vector<RowPtr>& rows) {
    for (RowPtr& r : rows) (void)r.release();
    rows.clear();
    ForEachLive([](ListItem* row) { row->~ListItem(); });
    Reset();
  }

  // Every slot is free: hand them out again from the first block.
  void Reset() {
    freed.clear();
    dead.clear();
    current = 0;
    usedInCurrent = 0;
    live = 0;
  }

  void Give(ListItem* slot) {
    if (--live == 0) {
      Reset();
      return;
    }
    if (dead.empty()) {
      size_t total = 0;
      for (const auto& block : blocks) total += block.second;
      dead.assign(total, 0);
    }
    // Every row lives in a block of its list.
    size_t number = 0;
    for (const auto& [start, size] : blocks) {
      if (!std::less<>()(slot, start) && std::less<>()(slot, start + size)) {
        number += size_t(slot - start);
        break;
      }
      number += size;
    }
    dead[number] = 1;
    freed.emplace_back(slot, number);
  }
};

// ---------------------------------------------------------------- key index

// The rows by their keys: open addressing over pointers to the rows, which
// hold the keys themselves. A fill of many rows makes no allocation per key
// (a hash table of its own nodes made one each, and gave each back one by
// one on a clear); a clear keeps the slots for the next fill of as many rows.
struct ListView::KeyIndex {
  struct Slot {
    size_t hash = 0;
    ListItem* row = nullptr;  // null: empty
  };
  std::vector<Slot> table;  // a power of two, at most half full
  size_t count = 0;

  static size_t HashOf(QStringView key) { return qHash(key, 0); }
  size_t Mask() const { return table.size() - 1; }

  ListItem* Find(QStringView key) const {
    if (table.empty() || key.isEmpty()) return nullptr;
    const size_t h = HashOf(key);
    for (size_t i = h & Mask();; i = (i + 1) & Mask()) {
      const Slot& s = table[i];
      if (!s.row) return nullptr;
      if (s.hash == h && s.row->Key == key) return s.row;
    }
  }

  // The empty slot where a row of this key goes; null when a row has the
  // key already. The slot stays valid until the next insertion.
  Slot* Place(QStringView key) {
    if ((count + 1) * 2 > table.size()) Grow();
    const size_t h = HashOf(key);
    for (size_t i = h & Mask();; i = (i + 1) & Mask()) {
      Slot& s = table[i];
      if (!s.row) {
        s.hash = h;
        return &s;
      }
      if (s.hash == h && s.row->Key == key) return nullptr;
    }
  }

  void Fill(Slot* slot, ListItem* row) {
    slot->row = row;
    ++count;
  }

  void Grow() {
    std::vector<Slot> old = std::move(table);
    table.assign(std::max<size_t>(16, old.size() * 2), Slot{});
    for (const Slot& s : old) {
      if (!s.row) continue;
      size_t i = s.hash & Mask();
      while (table[i].row) i = (i + 1) & Mask();
      table[i] = s;
    }
  }

  void Remove(const ListItem* row) {
    if (table.empty() || row->Key.isEmpty()) return;
    size_t i = HashOf(row->Key) & Mask();
    for (;; i = (i + 1) & Mask()) {
      if (!table[i].row) return;
      if (table[i].row == row) break;
    }
    // Close the gap: a later row of the run moves back into it unless its
    // own place lies after the gap.
    for (size_t j = (i + 1) & Mask(); table[j].row; j = (j + 1) & Mask()) {
      const size_t home = table[j].hash & Mask();
      if (((j - home) & Mask()) >= ((j - i) & Mask())) {
        table[i] = table[j];
        i = j;
      }
    }
    table[i] = Slot{};
    --count;
  }

  void Clear() {
    if (count == 0) return;
    std::fill(table.begin(), table.end(), Slot{});
    count = 0;
  }

  // Empty, with room for n keys at once.
  void ClearFor(size_t n) {
    size_t size = 16;
    while (size < 2 * n) size *= 2;
    if (table.size() < size)
      table.assign(size, Slot{});
    else
      Clear();
  }
};

// ---------------------------------------------------------------- cell texts

// Texts that the rows take from the database, written one after another
// into large chunks of the list's own instead of one allocation each (a
// fill of 100,000 rows of seven columns made 700,000, and a clear gave each
// back). Each text is the shared data of a QString, laid out as QString
// lays out its own, of which the chunk holds one reference more: QString
// therefore never frees it and never changes it in place (any change copies
// the text first, as for every text shared by two strings). When the rows
// go, a chunk whose texts nobody else holds is used again; one with a text
// copied out of the list (a page that kept a name) stays until that copy
// goes.
struct ListView::TextChunks {
  static constexpr size_t kChunk = kHugePage;
  // Longer texts go to the heap as usual: a chunk holds many texts.
  static constexpr qsizetype kLongest = 4096;
  // Chunks kept for the next list when a list goes, up to 32 megabytes (a
  // picker opened again takes them instead of fresh pages).
  static constexpr size_t kKept = 16;
  struct Chunk {
    char* start = nullptr;
    size_t used = 0;
  };
  std::vector<Chunk> chunks;  // chunks[current] is being written
  size_t current = 0;

  static std::vector<char*>& Kept() {
    static std::vector<char*> kept;
    return kept;
  }
  // Chunks of lists gone or cleared that hold a text still in use elsewhere.
  static std::vector<Chunk>& Pinned() {
    static std::vector<Chunk> pinned;
    return pinned;
  }

  TextChunks() = default;
  TextChunks(const TextChunks&) = delete;
  TextChunks& operator=(const TextChunks&) = delete;
  ~TextChunks() {
    Release();
    std::vector<char*>& kept = Kept();
    for (const Chunk& c : chunks) {
      if (kept.size() < kKept)
        kept.push_back(c.start);
      else
        FreeLarge(c.start, kChunk);
    }
  }

  static size_t EntrySize(qsizetype capacity) {
    const size_t bytes = sizeof(QArrayData) + size_t(capacity) * sizeof(char16_t);
    return (bytes + alignof(QArrayData) - 1) & ~(alignof(QArrayData) - 1);
  }

  QString Make(const char* utf8, qsizetype size) {
    if (size == 0 || size > kLongest) return QString::fromUtf8(utf8, size);
    // A UTF-8 text has no more UTF-16 units than bytes.
    char16_t* text = Reserve(size + 1);
    const qsizetype length = Decode(utf8, size, text);
    return Finish(text, length);
  }

  QString Copy(const QString& from) {
    if (from.isEmpty() || from.size() > kLongest) return from;
    char16_t* text = Reserve(from.size() + 1);
    std::memcpy(text, from.utf16(), size_t(from.size()) * sizeof(char16_t));
    return Finish(text, from.size());
  }

  // Room for a text of up to capacity units (its end mark included) in the
  // current chunk; Finish writes its header.
  char16_t* Reserve(qsizetype capacity) {
    if (chunks.empty() || chunks[current].used + EntrySize(capacity) > kChunk) Next();
    Chunk& c = chunks[current];
    return reinterpret_cast<char16_t*>(c.start + c.used + sizeof(QArrayData));
  }

  QString Finish(char16_t* text, qsizetype length) {
    Chunk& c = chunks[current];
    auto* header = reinterpret_cast<QArrayData*>(c.start + c.used);
    text[length] = 0;
    new (header) QArrayData{};
    header->ref_.storeRelaxed(2);  // the chunk's reference and the string's
    header->alloc = length + 1;
    c.used += EntrySize(length + 1);
    return QString(QString::DataPointer(static_cast<QTypedArrayData<char16_t>*>(header), text, length));
  }

  // The text as QString::fromUtf8 gives it: ASCII widened at once, the
  // rest through Qt's own decoder (invalid bytes as replacement characters,
  // a byte-order mark dropped at the start of the text only).
  static qsizetype Decode(const char* utf8, qsizetype size, char16_t* out) {
    const auto* u = reinterpret_cast<const unsigned char*>(utf8);
    qsizetype i = 0;
    while (i < size && u[i] < 0x80) {
      out[i] = u[i];
      ++i;
    }
    if (i == size) return size;
    QStringDecoder decoder(QStringDecoder::Utf8, i == 0 ? QStringDecoder::Flag::Stateless
                                                        : QStringDecoder::Flag::Stateless |
                                                              QStringDecoder::Flag::ConvertInitialBom);
    QChar* start = reinterpret_cast<QChar*>(out);
    QChar* end = decoder.appendToBuffer(start + i, QByteArrayView(utf8 + i, size - i));
    return end - start;
  }

  void Next() {
    if (!chunks.empty() && current + 1 < chunks.size()) {
      ++current;
      return;
    }
    std::vector<char*>& kept = Kept();
    char* start = nullptr;
    if (!kept.empty()) {
      start = kept.back();
      kept.pop_back();
    } else {
      start = static_cast<char*>(AllocateLarge(kChunk));
    }
    chunks.push_back(Chunk{start, 0});
    current = chunks.size() - 1;
  }

  // Whether a text of the chunk is held by a string outside the list.
  static bool InUse(const Chunk& c) {
    for (size_t at = 0; at < c.used;) {
      const auto* header = reinterpret_cast<const QArrayData*>(c.start + at);
      if (header->ref_.loadAcquire() != 1) return true;
      at += EntrySize(header->alloc);
    }
    return false;
  }

  // Called when no row of the list holds a text any more: the chunks are
  // written again from the first, but for those with a text in use.
  void Release() {
    std::vector<Chunk> free;
    for (Chunk& c : chunks) {
      if (InUse(c))
        Pinned().push_back(c);
      else
        free.push_back(Chunk{c.start, 0});
    }
    chunks = std::move(free);
    current = 0;
    // Pinned chunks whose texts have all gone since are free again.
    std::vector<Chunk>& pinned = Pinned();
    for (size_t k = 0; k < pinned.size();) {
      if (InUse(pinned[k])) {
        ++k;
        continue;
      }
      FreeLarge(pinned[k].start, kChunk);
      pinned[k] = pinned.back();
      pinned.pop_back();
    }
  }
};

void ListItem::SetTextUtf8(int n, const char* utf8, qsizetype size) {
  ListSubItem& cell = SubItems(n);
  cell.Text = owner_ ? owner_->texts_->Make(utf8, size) : QString::fromUtf8(utf8, size);
}

void ListItem::SetTextCopy(int n, const QString& text) {
  ListSubItem& cell = SubItems(n);
  cell.Text = owner_ ? owner_->texts_->Copy(text) : text;
}

static_assert(sizeof(void*) != 8 || sizeof(ListSubItem) == 32,
              "a cell is its text, its colour and its marks");
static_assert(sizeof(void*) != 8 || sizeof(ListItem) == 368,
              "the row's tick and place stand in the room its own cell leaves");

void ListView::RowDeleter::operator()(ListItem* row) const {
  RowBlocks* blocks = row->owner_->blocks_.get();
  row->~ListItem();
  blocks->Give(row);
}

// ---------------------------------------------------------------- view

ListView::ListView(QWidget* parent)
    : QTreeView(parent),
      model_(new ListViewModel(this)),
      blocks_(std::make_unique<RowBlocks>()),
      byKey_(std::make_unique<KeyIndex>()),
      texts_(std::make_unique<TextChunks>()) {
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setStretchLastSection(false);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  connect(header(), &QHeaderView::sectionClicked, this,
          [this](int logical) { emit ColumnClick(logical + 1); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& idx) {
    if (idx.isValid()) emit ItemDblClick(Item(idx.row() + 1));
  });
  // After any of these the view lays out every row again before it next
  // paints or measures one.
  const auto due = [this] { layoutDue_ = true; };
  connect(model_, &QAbstractItemModel::rowsInserted, this, due);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, due);
  connect(model_, &QAbstractItemModel::modelReset, this, due);
  connect(model_, &QAbstractItemModel::layoutChanged, this, due);
}

bool ListView::LayoutWaits() const {
  // A hidden list, and one read aloud (whose reader is told of the rows at
  // once), do as the view does.
  return layoutDue_ && isVisible() && !QAccessible::isActive();
}

void ListView::doItemsLayout() {
  layoutDue_ = false;
  QTreeView::doItemsLayout();
  if (scrollDue_.isValid()) {
    const QModelIndex index = scrollDue_;
    scrollDue_ = QPersistentModelIndex();
    QTreeView::scrollTo(index, scrollHint_);
  }
}

void ListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || !LayoutWaits()) {
    QTreeView::scrollTo(index, hint);
    return;
  }
  // The scroll waits for the layout, which the view makes before it paints
  // or measures a row; it is asked for here in case nothing else asked.
  scrollDue_ = index;
  scrollHint_ = hint;
  scheduleDelayedItemsLayout();
}

QRegion ListView::visualRegionForSelection(const QItemSelection& selection) const {
  // The whole viewport is painted after the layout anyway.
  if (!selection.isEmpty() && LayoutWaits()) return QRegion(viewport()->rect());
  return QTreeView::visualRegionForSelection(selection);
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The view would lay out every row now to find the old and the new
  // current rows to paint again. A list whose cells cannot be edited has
  // no editor to close or open on that move: the rows are painted again,
  // and the new current row scrolled to, after the layout.
  if (!LayoutWaits() || editTriggers() != NoEditTriggers) {
    QTreeView::currentChanged(current, previous);
    return;
  }
  if (current.isValid() && hasAutoScroll()) scrollTo(current);
  viewport()->update();
  setAttribute(Qt::WA_InputMethodEnabled, current.isValid() && (current.flags() & Qt::ItemIsEditable));
}

namespace {

// The room of the row list of a large list gone, for the next large list
// (the GUI thread's): a picker opened again grows its list into memory
// written before instead of fresh pages.
template <typename Rows>
Rows& SpareRows() {
  static Rows spare;
  return spare;
}

}  // namespace

ListView::~ListView() {
  // The rows go at once, as in Clear; the view asks its model nothing more.
  blocks_->DestroyAll(rows_);
  std::vector<RowPtr>& spare = SpareRows<std::vector<RowPtr>>();
  if (rows_.capacity() >= 4096 && rows_.capacity() > spare.capacity()) spare.swap(rows_);
}

ListIconLists& SharedListIcons() {
  static ListIconLists lists;
  return lists;
}

void ListView::SetGridLines(bool on) {
  if (gridLines_ == on) return;
  gridLines_ = on;
  viewport()->update();
}

void ListView::SetBigRow(bool on) {
  if (bigRow_ == on) return;
  bigRow_ = on;
  // Rows keep one height: the view measures it again from the first row.
  if (!filling_) {
    model_->beginResetModel();
    model_->endResetModel();
  }
}

void ListView::SetSmallIcons(const ImageList* icons) {
  smallIcons_ = icons;
  viewport()->update();
}

void ListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
  QTreeView::drawRow(painter, option, index);
  if (!gridLines_) return;
  // Grid lines: one under the row and one at the right edge of each cell.
  painter->save();
  painter->setPen(QColor(0xd4, 0xd0, 0xc8));
  const QRect row = option.rect;
  painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
  for (int c = 0; c < header()->count(); ++c) {
    const int x = columnViewportPosition(c) + columnWidth(c) - 1;
    painter->drawLine(x, row.top(), x, row.bottom());
  }
  painter->restore();
}

void ListView::AddColumn(const QString& key, const QString& caption, double widthTwips, int alignment) {
  // Columns are laid out on an empty or small list; one reset keeps the
  // model simple, then every width is applied again.
  model_->beginResetModel();
  headers_.push_back(ColumnHeader{key, caption, alignment, QVariant()});
  widths_.push_back(Width{widthTwips, 0});
  model_->endResetModel();
  for (int k = 1; k <= int(headers_.size()); ++k) SetColumnWidth(k, widths_[size_t(k - 1)].twips);
}

void ListView::ClearColumns() {
  model_->beginResetModel();
  headers_.clear();
  widths_.clear();
  model_->endResetModel();
}

int ListView::ColumnPosition(const QString& key) const {
  for (size_t i = 0; i < headers_.size(); ++i)
    if (headers_[i].Key == key) return int(i) + 1;
  return 0;
}

double ListView::ColumnWidth(int position) const {
  if (position < 1 || size_t(position) > headers_.size()) return 0;
  const Width& w = widths_[size_t(position - 1)];
  const int px = header()->sectionSize(position - 1);
  // Keep the exact twips as set unless the user dragged the column since.
  if (px == w.px) return w.twips;
  return px * ScreenTwipsPerPixelX;
}

int HeaderCaptionWidth(const QHeaderView& header, const QString& caption) {
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.text = caption;
  option.sortIndicator = QStyleOptionHeader::SortDown;
  return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

int ListView::CaptionWidth(int position) const {
  return HeaderCaptionWidth(*header(), headers_[size_t(position - 1)].Text);
}

void ListView::SetColumnWidth(int position, double widthTwips) {
  if (position < 1 || size_t(position) > headers_.size()) return;
  Width& w = widths_[size_t(position - 1)];
  w.twips = widthTwips;
  int px = int(std::lround(widthTwips / ScreenTwipsPerPixelX));
  // A shown column is never narrower than its caption (with the sort
  // arrow); the width kept for it stays the one set.
  if (px > 0) px = qMax(px, CaptionWidth(position));
  header()->resizeSection(position - 1, px);
  w.px = header()->sectionSize(position - 1);
}

ListItem* ListView::Item(int position) const {
  if (position < 1 || size_t(position) > rows_.size()) return nullptr;
  return rows_[size_t(position - 1)].get();
}

ListItem* ListView::FindKey(const QString& key) const {
  IndexKeys();
  return byKey_->Find(key);
}

void ListView::IndexKeys() const {
  if (!keysPending_) return;
  keysPending_ = false;
  const auto put = [this](ListItem* row) {
    if (row->Key.isEmpty()) return;
    if (KeyIndex::Slot* place = byKey_->Place(row->Key)) byKey_->Fill(place, row);
  };
  // The rows added since the last look-up, after those in the index.
  if (pendingFrom_ > 0) {
    for (size_t i = pendingFrom_; i < rows_.size(); ++i) put(rows_[i].get());
    return;
  }
  byKey_->ClearFor(rows_.size());
  blocks_->ForEachLive(put);
}

ListItem* ListView::Add(const QString& key, const QString& text) {
  // One look-up of the key: its place is taken now and filled below.
  KeyIndex::Slot* place = nullptr;
  if (!key.isEmpty()) {
    IndexKeys();
    place = byKey_->Place(key);
    if (!place) return nullptr;
    onlyIds_ = false;
  }
  ListItem* row = Append(key, text);
  if (place) byKey_->Fill(place, row);
  return row;
}

ListItem* ListView::AddId(qint64 id, const QString& text) {
  char key[24] = "ID=";
  const auto end = std::to_chars(key + 3, key + sizeof key, id).ptr;
  // While every row was added by its id, each above the ones before, no row
  // has this key, and the key goes to the index when a look-up needs it.
  const bool rising = rows_.empty() || (onlyIds_ && id > lastId_);
  KeyIndex::Slot* place = nullptr;
  if (!rising) {
    IndexKeys();
    place = byKey_->Place(QString::fromLatin1(key, end - key));
    if (!place) return nullptr;
  }
  if (rows_.empty()) onlyIds_ = true;
  lastId_ = rows_.empty() ? id : std::max(lastId_, id);
  ListItem* row = Append(texts_->Make(key, end - key), text);
  if (place) {
    byKey_->Fill(place, row);
  } else if (!keysPending_) {
    keysPending_ = true;
    pendingFrom_ = size_t(row->row_);
  }
  return row;
}

ListItem* ListView::Append(const QString& key, const QString& text) {
  RowPtr item(new (blocks_->Take()) ListItem);
  item->Key = key;
  item->Text = text;
  item->owner_ = this;
  item->row_ = int(rows_.size());
  ListItem* raw = item.get();
  if (!filling_) model_->beginInsertRows(QModelIndex(), raw->row_, raw->row_);
  if (rows_.size() == rows_.capacity() && rows_.size() >= 1024) {
    std::vector<RowPtr>& spare = SpareRows<std::vector<RowPtr>>();
    if (spare.capacity() > rows_.capacity()) {
      for (RowPtr& r : rows_) spare.push_back(std::move(r));
      rows_.clear();
      rows_.swap(spare);
    }
  }
  rows_.push_back(std::move(item));
  if (!filling_) model_->endInsertRows();
  return raw;
}

void ListView::Remove(int position) {
  if (position < 1 || size_t(position) > rows_.size()) return;
  // The view lays every row out again after the removal. The selection
  // that leaves the removed row, as the row is about to go, waits for that
  // layout too, instead of the view laying out the rows still there first.
  layoutDue_ = true;
  model_->beginRemoveRows(QModelIndex(), position - 1, position - 1);
  // A row whose key is not indexed yet is not found there.
  byKey_->Remove(rows_[size_t(position - 1)].get());
  rows_.erase(rows_.begin() + (position - 1));
  if (keysPending_ && size_t(position - 1) < pendingFrom_) --pendingFrom_;
  Renumber(position - 1);
  if (rows_.empty()) keysPending_ = false;
  model_->endRemoveRows();
}

void ListView::Clear() {
  // Inside a fill the model is being reset already.
  if (!filling_) model_->beginResetModel();
  // Every row goes: the slots are handed out again from the first block,
  // without taking each back one by one.
  blocks_->DestroyAll(rows_);
  renumberFrom_ = size_t(-1);
  texts_->Release();
  // The next fill is most often of the same folder: the index keeps its
  // room, so a large refill does not grow it step by step.
  byKey_->Clear();
  keysPending_ = false;
  if (!filling_) model_->endResetModel();
}

void ListView::BeginFill() {
  if (filling_++ == 0) model_->beginResetModel();
}

void ListView::EndFill() {
  if (filling_ > 0 && --filling_ == 0) model_->endResetModel();
}

void ListView::RefreshRows() {
  // While a fill runs the model is being reset: the view reads every row
  // when the fill ends.
  if (rows_.empty() || filling_) return;
  emit model_->dataChanged(model_->index(0, 0),
                           model_->index(int(rows_.size()) - 1, model_->columnCount() - 1));
}

void ListView::RefreshRow(const ListItem* row) {
  if (!row || row->owner_ != this || filling_) return;
  RenumberPending();
  emit model_->dataChanged(model_->index(row->row_, 0), model_->index(row->row_, model_->columnCount() - 1));
}

void ListView::Renumber(int from) { renumberFrom_ = std::min(renumberFrom_, size_t(from)); }

void ListView::RenumberNow() const {
  for (size_t i = renumberFrom_; i < rows_.size(); ++i) rows_[i]->row_ = int(i);
  renumberFrom_ = size_t(-1);
}

ListItem* ListView::SelectedItem() const {
  if (!selectionModel()) return nullptr;
  QModelIndex cur = selectionModel()->currentIndex();
  if (cur.isValid() && selectionModel()->isRowSelected(cur.row(), QModelIndex())) return Item(cur.row() + 1);
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? nullptr : Item(rows.first().row() + 1);
}

int ListView::SelectedCount() const {
  return selectionModel() ? int(selectionModel()->selectedRows().size()) : 0;
}

void ListView::ClearSelection() {
  if (!selectionModel()) return;
  selectionModel()->clearSelection();
  selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QString ListView::CellText(const ListItem& item, int column0) const {
  if (column0 <= 0) return item.Text;
  return item.SubItemText(column0);
}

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
    bool ok = false;
    x = vb::CDbl(QVariant(text), &ok);
    if (!ok) {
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

// ---------------------------------------------------------------- routines

QString GetItemText(ListView* list, ListItem* row, const QString& key) {
  ListSubItem* cell = GetSubItem(list, row, key);
  return cell ? cell->Text : QString();
}

void SetItemText(ListView* list, ListItem* row, const QString& key, const QString& text) {
  ListSubItem* cell = GetSubItem(list, row, key);
  if (!cell) return;
  cell->Text = text;
  list->RefreshRows();
}

ListSubItem* GetSubItem(ListView* list, ListItem* row, const QString& key) {
  if (!list || !row) return nullptr;
  const int k = list->ColumnPosition(key);
  if (k == 0) return nullptr;
  if (k == 1) return row;
  // A missing sub-item is a missing cell, not one to create.
  if (k - 1 > row->SubItemCount()) return nullptr;
  return &row->SubItems(k - 1);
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
  if (!vb::IsNumeric(text)) return QString();
  const double x = vb::CDbl(text);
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

void ListViewClearSelection(ListView* list) {
  if (list) list->ClearSelection();
}

qint32 ListViewSelectedCount(ListView* list) { return list ? list->SelectedCount() : 0; }

namespace {

QString SizesName(QWidget* window, ListView* list) { return window->objectName() + "." + list->objectName(); }

}  // namespace

void SaveListViewWidths(QWidget* window) {
  // All lists of the window or none: a failure half-way keeps the old rows
  // (and goes to the caller).
  db::Transaction tx(*CurrentDatabase);
  try {
    CurrentRecordset = CurrentDatabase->OpenRecordset("sizes");
    CurrentRecordset->SetIndex("name");
    for (ListView* list : window->findChildren<ListView*>()) {
      const QString name = SizesName(window, list);
      CurrentRecordset->Seek("=", {name});
      if (CurrentRecordset->NoMatch()) {
        CurrentRecordset->AddNew();
        CurrentRecordset->SetField("name", name);
      } else {
        CurrentRecordset->Edit();
      }
      QStringList parts;
      for (int k = 1; k <= list->ColumnCount(); ++k)
        parts << QString::number(qint64(std::floor(list->ColumnWidth(k))));
      CurrentRecordset->SetField("value", parts.join(';'));
      CurrentRecordset->Update();
    }
  } catch (...) {
    CloseRecordset();
    throw;
  }
  CloseRecordset();
  tx.Commit();
}

void ListView::SetCheckboxes(bool on) {
  checkboxes_ = on;
  RefreshRows();
}

void LoadListViewWidths(QWidget* window) {
  CurrentRecordset = CurrentDatabase->OpenRecordset("sizes");
  CurrentRecordset->SetIndex("name");
  for (ListView* list : window->findChildren<ListView*>()) {
    CurrentRecordset->Seek("=", {SizesName(window, list)});
    if (CurrentRecordset->NoMatch()) continue;
    const QStringList parts = NzStr(CurrentRecordset->Field("value")).split(';');
    if (parts.size() != list->ColumnCount()) continue;
    for (int k = 1; k <= list->ColumnCount(); ++k) {
      bool ok = false;
      const int w = parts[k - 1].trimmed().toInt(&ok);
      // A width outside a 16-bit whole number cannot be a column's: skip it.
      if (ok && w >= 0 && w <= 32767) list->SetColumnWidth(k, w);
    }
  }
  CloseRecordset();
}
