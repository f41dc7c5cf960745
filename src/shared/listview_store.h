#pragma once
// The memory behind a list's rows and their texts, shared by the list's
// files (rows and cells, row writing, sorting, the view): the row slots in
// blocks that double in size, the index of the rows by their keys, and the
// chunks the cells' texts are written into. Only the list's own files
// include it.
#include <sys/mman.h>
#include <QHashFunctions>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "shared/listview.h"

namespace listview_store {

// The large blocks of the lists' rows and texts are whole huge pages where
// the system hands them out on request: a fill of many rows then takes one
// page fault for two megabytes instead of one for every four kilobytes (a
// fault costs far more than writing the page).
inline constexpr size_t kHugePage = size_t(2) << 20;

// A block of whole huge pages, aligned to one, of at least `bytes`.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* block, size_t bytes);

// The room of the row list of a large list gone, for the next large list
// (the GUI thread's): a picker opened again grows its list into memory
// written before instead of fresh pages.
template <typename Rows>
Rows& SpareRows() {
  static Rows spare;
  return spare;
}

}  // namespace listview_store

using listview_store::AllocateLarge;
using listview_store::FreeLarge;
using listview_store::kHugePage;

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
