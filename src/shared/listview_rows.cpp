// Row writing: rows added by key or by id (one look-up of the key, the
// index filled when a look-up needs it), appended, removed and cleared, the
// fills that hold the view's reset, and the routines that read and write a
// row's cell by its column's key.
#include "shared/listview.h"

#include <charconv>

#include "shared/listview_store.h"

using listview_store::SpareRows;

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
  emit model_->dataChanged(model_->index(row->row_, 0), model_->index(row->row_, model_->columnCount() - 1));
}

void ListView::Renumber(int from) {
  for (size_t i = size_t(from); i < rows_.size(); ++i) rows_[i]->row_ = int(i);
}

QString ListView::CellText(const ListItem& item, int column0) const {
  if (column0 <= 0) return item.Text;
  return item.SubItemText(column0);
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
