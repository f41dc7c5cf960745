// The rows and their cells: a cell's colour by its number in the lists'
// table of colours, a row's cells, tick and selection, the huge-page blocks
// behind rows and texts, and a cell's text written into the list's chunks.
#include <sys/mman.h>
#include <QColor>
#include <QItemSelectionModel>

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "shared/listview.h"
#include "shared/listview_store.h"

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

// Returns the colour's index in the table plus one, so 0 is never given out: the first colour gets
// 1, and asking for it again gives 1 again. Entries are never removed or reordered, so numbers
// given earlier stay valid.
quint16 CellColor::Number(QRgba64 rgba) {
  CellColors& table = TheCellColors();
  const std::lock_guard<std::mutex> guard(table.lock);
  std::vector<QRgba64>& colors = table.colors;
  const auto found = std::find(colors.begin(), colors.end(), rgba);
  if (found != colors.end()) return quint16(found - colors.begin() + 1);
  // 65535 is the largest number a quint16 holds; one more would wrap to 0. A full table answers
  // with its nearest colour, the earlier one on a tie.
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
  // Reading needs the lock too, since a push_back in Number on another thread may move the array.
  // number_ must be at least 1.
  const std::lock_guard<std::mutex> guard(table.lock);
  return QColor::fromRgba64(table.colors[size_t(number_ - 1)]);
}

// ---------------------------------------------------------------- ListItem

ListSubItem& ListItem::SubItems(int n) {
  // Below 1 the row itself is the cell; from 1 on, cell n is sub_[n - 1], and missing cells up to
  // it are created.
  if (n < 1) return *this;
  if (n > sub_.size()) sub_.resize(n);
  return sub_[n - 1];
}

QString ListItem::SubItemText(int n) const {
  // Reading adds no cells, and n = 0 gives an empty text here, not the row's own.
  if (n < 1 || n > sub_.size()) return QString();
  return sub_[n - 1].Text;
}

bool ListItem::Selected() const {
  if (!owner_ || !owner_->selectionModel()) return false;
  return owner_->selectionModel()->isRowSelected(row_, QModelIndex());
}

void ListItem::SetSelected(bool selected) {
  if (!owner_ || !owner_->selectionModel()) return;
  QModelIndex idx = owner_->model_->index(row_, 0);
  // Rows widens the one index to the whole row; with no Clear flag, other rows keep their
  // selection.
  auto flags =
      QItemSelectionModel::Rows | (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
  owner_->selectionModel()->select(idx, flags);
  if (selected) owner_->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
}

// ---------------------------------------------------------------- large blocks

namespace listview_store {

namespace {

size_t LargeSize(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* AllocateLarge(size_t bytes) {
  const size_t size = LargeSize(bytes);
  // Map one huge page more and keep the aligned part.
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  // mmap aligns only to ordinary pages. With size 2 MB and start at 5 MB, the mapping ends at 9
  // MB, aligned is 6 MB, and the pieces from 5 to 6 and from 8 to 9 are given back.
  const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const uintptr_t end = start + size + kHugePage;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

// Rounds as AllocateLarge did, so bytes must be the size asked for there.
void FreeLarge(void* block, size_t bytes) { munmap(block, LargeSize(bytes)); }

}  // namespace listview_store

void ListItem::SetTextUtf8(int n, const char* utf8, qsizetype size) {
  ListSubItem& cell = SubItems(n);
  // A row with no list has no chunks to write into, so its text is an ordinary QString.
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
  // Read before the destructor runs, as owner_ ends with the row. Give comes last because it
  // offers the slot for reuse.
  RowBlocks* blocks = row->owner_->blocks_.get();
  row->~ListItem();
  blocks->Give(row);
}
