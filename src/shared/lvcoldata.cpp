/*
 * Keeps the column layout of bound lists in the database tables and turns records into list rows.
 * ApplyListColumns reads a list's settings, fills a binder with its visible columns, lays them out
 * on the control and hands the binder to the global collection, which owns it from then on. Rows
 * are then filled from a query giving each visible formula an alias by binder position; the fill
 * finds the aliases in the recordset and writes cell by cell. Several mutable caches, tied to a
 * recordset's serial or to a number's bits, keep long fills cheap. Destroying a binder writes
 * widths and sort state back.
 */
#include "shared/lvcoldata.h"

#include <QHeaderView>
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/db_columnkinds.h"
#include "platform/msgbox.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/listview.h"
#include "shared/state.h"
#include "shared/text.h"

// Owns the registered binders until they are removed; its destructor also goes through Clear, so
// binders still registered then may try to save.
ListColumnSetsCollection ListColumnSets;

// ---------------------------------------------------------------- item

const QString& lvColData_item::Reading(const QString& table) const {
  // DBQuery is a public field and the table may differ from call to call, so the text is made
  // again when either has changed. A null reading_ means not made yet; a null result is therefore
  // replaced by a non-null one, or each call would translate the formula again.
  if (reading_.isNull() || readingOf_ != DBQuery || readingTable_ != table) {
    readingOf_ = DBQuery;
    readingTable_ = table;
    reading_ = db::ReadingDeclaredNumbers(DBQuery, table);
    if (reading_.isNull()) reading_ = QStringLiteral("");
  }
  return reading_;
}

// The signal goes out even when the width is the same as before. Add calls this before the item
// joins the binder, so nothing is connected yet.
void lvColData_item::SetWidth(float width) {
  width_ = width;
  emit ChangedWidth(Key);
}

void lvColData_item::SetVisible(bool visible) {
  visible_ = visible;
  emit ChangedVisible(Key);
}

// ---------------------------------------------------------------- binder

lvColData::~lvColData() {
  // LV is a guarded pointer: if the list was destroyed first it is null here and there are no
  // widths to read, so nothing is saved. Only db::Error is caught.
  if (AutoUpdateWidth && LV && CurrentDatabase) {
    try {
      SaveSize();
    } catch (const db::Error&) {
      // A destructor cannot report; the widths are simply not kept.
    }
  }
  LV = nullptr;
}

void lvColData::Add(const QString& key, const QString& caption, const QString& query, float width,
                    bool visible, const QString& sortType, qint32 alignment) {
  // The check comes before anything is built, so a duplicate key leaves the binder as it was.
  if (Find(key))
    throw db::Error(db::errObjectExists, QStringLiteral("Klucz \"%1\" już istnieje w kolekcji.").arg(key));
  auto item = std::make_unique<lvColData_item>();
  item->Key = key;
  item->Caption = caption;
  item->DBQuery = query;
  item->SetWidth(width);
  item->SetVisible(visible);
  item->SortType = sortType;
  item->Alignment = alignment;
  columns_.push_back(std::move(item));
  // The alias number is the binder position and hidden columns use one up too: with the second of
  // three columns hidden, the third is still pole2. Both vectors must grow together, since they
  // are read with the same index.
  aliases_.push_back(QStringLiteral("pole") + QString::number(columns_.size() - 1));
}

// Keys compare case-sensitively. The pointer stays good while more columns are added, because the
// vector holds owning pointers and not the items themselves.
lvColData_item* lvColData::Find(const QString& key) {
  for (auto& c : columns_)
    if (c->Key == key) return c.get();
  return nullptr;
}

lvColData_item& lvColData::Item(const QString& key) {
  lvColData_item* c = Find(key);
  if (!c) throw db::Error(db::errItemNotFound, QStringLiteral("Element nie został znaleziony w kolekcji."));
  return *c;
}

void lvColData::Apply() {
  if (!LV) return;
  LV->ClearColumns();
  bool first = true;
  for (auto& c : columns_) {
    if (!c->Visible()) continue;
    double width = c->Width();
    // Only the list gets 1000 in place of an out-of-range width; the item keeps its own value
    // until ReadColumnWidths reads the list's.
    if (width > 50000 || width < 10) {
      vb::MsgBox(vb::CStrSingle(c->Width()), vb::vbOKOnly);
      width = 1000;
    }
    // The first visible column is laid out with alignment 0 whatever its stored alignment is.
    LV->AddColumn(c->Key, c->Caption, width, first ? 0 : c->Alignment);
    first = false;
  }
  LV->SetSmallIcons(BigRow ? SharedListIcons().big : SharedListIcons().small);
  LV->SetBigRow(BigRow);
  LV->SetGridLines(Grids);
  // The stored key is zero-based and may point past the columns now shown, so it is checked
  // against the count, which is right only after the loop above.
  if (SortKey >= 0 && SortKey < LV->ColumnCount()) LV->SetSortKey(SortKey);
  LV->SetSortOrder(SortOrder);
  LV->Tag = Name;
}

void lvColData::GetSize() {
  CurrentRecordset = CurrentDatabase->OpenRecordset("sizes");
  CurrentRecordset->SetIndex("name");
  CurrentRecordset->Seek("=", {Name});
  if (CurrentRecordset->NoMatch()) {
    CloseRecordset();
    return;
  }
  // The text is copied out before the shared CurrentRecordset is closed.
  const QStringList parts = NzStr(CurrentRecordset->Field("value")).split(';');
  CloseRecordset();
  // The widths are stored by position only, so a list of another length is ignored whole. With
  // three columns "900;1200;700" is used, while "900;1200" and "900;1200;700;" (four parts, the
  // last one empty) are not.
  if (parts.size() != Count()) return;
  for (int k = 1; k <= Count(); ++k) {
    // A stored width beyond any number keeps the column's own.
    try {
      Column(k).SetWidth(float(vb::Val(parts[k - 1])));
    } catch (const std::overflow_error&) {
    }
  }
}

void lvColData::ReadColumnWidths() {
  if (!LV) return;
  for (auto& c : columns_) {
    if (!c->Visible()) continue;
    const int k = LV->ColumnPosition(c->Key);
    // Position 0 means the list has no column of that key; the item then keeps the width it had.
    if (k == 0) continue;
    c->SetWidth(float(LV->ColumnWidth(k)));
  }
}

void lvColData::SaveSize() {
  ReadColumnWidths();
  // Widths and sort state are written in one transaction, so that they are stored together.
  db::Transaction tx(*CurrentDatabase);
  for (auto& c : columns_) {
    // Fractions are dropped: a width of 1234.7 is stored as 1234.
    CurrentDatabase->Execute("UPDATE opcje_kolumny SET width = ? WHERE idcat = ? AND nazwa = ?",
                             {qint64(std::floor(c->Width())), Cat, c->Key});
  }
  if (LV) {
    CurrentDatabase->Execute("UPDATE opcje_kolumny_dzialy SET sortorder = ?, sortkey = ? WHERE id = ?",
                             {LV->SortOrder(), LV->SortKey(), Cat});
    // The binder takes over the user's sort as well, so a later Apply restores it and not the one
    // first loaded.
    SortKey = qint16(LV->SortKey());
    SortOrder = qint16(LV->SortOrder());
  }
  tx.Commit();
}

// For table T with columns 0 and 2 visible the text is SELECT T.*, (f0) AS pole0, (f2) AS pole2
// FROM T WHERE 1=1 AND condition tail. The condition stands before the tail, so parameter values
// must be given in that order.
QString lvColData::QueryText(const QString& condition, const QString& tail) const {
  QStringList cols;
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i]->Visible())
      cols << QStringLiteral("(%1) AS %2").arg(columns_[i]->Reading(Table), aliases_[i]);
  QString sql =
      QStringLiteral("SELECT %1.*, %2 FROM %1 WHERE 1=1").arg(Table, cols.join(QStringLiteral(", ")));
  if (!condition.isEmpty()) sql += QStringLiteral(" AND ") + condition;
  sql += QLatin1Char(' ') + tail;
  return sql;
}

db::RecordsetPtr lvColData::DBMakeQuery(const QString& condition, const QString& tail,
                                        const QVariantList& params) const {
  // Stored formulas come from the firm's file: the read-only guard applies.
  return CurrentDatabase->OpenStoredQuery(QueryText(condition, tail), params);
}

// Gives for each binder position the field index of its alias, -1 for a hidden column, or -2 for a
// shown one the recordset lacks. The reference is to the cache itself, so a call with another
// recordset changes what it shows.
const std::vector<int>& lvColData::AliasColumns(const db::Recordset& rs) const {
  // The same recordset has the same columns: only the columns shown since
  // may differ.
  if (aliasesOf_ == rs.Serial() && aliasColumns_.size() == columns_.size()) {
    bool shownAsBefore = true;
    for (size_t i = 0; i < columns_.size() && shownAsBefore; ++i)
      shownAsBefore = columns_[i]->Visible() == (aliasColumns_[i] != -1);
    if (shownAsBefore) return aliasColumns_;
  }
  const int fields = rs.FieldCount();
  aliasesOf_ = rs.Serial();
  aliasColumns_.assign(columns_.size(), -1);
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (!columns_[i]->Visible()) continue;
    // A recordset without the alias is read by name below, which reports it.
    aliasColumns_[i] = -2;
    // The search runs from the end because QueryText puts the aliases after the table's own
    // fields; should a name occur twice, the later field is taken.
    for (int k = fields - 1; k >= 0; --k) {
      if (rs.FieldName(k).compare(aliases_[i], Qt::CaseInsensitive) == 0) {
        aliasColumns_[i] = k;
        break;
      }
    }
  }
  return aliasColumns_;
}

bool lvColData::RecordId(db::Recordset& rs, qint64* id) const {
  // The field is looked up once per recordset; a negative index, kept as well, stands for a
  // recordset without an id field.
  if (idOf_ != rs.Serial()) {
    idOf_ = rs.Serial();
    idColumn_ = rs.FieldIndex(QStringLiteral("id"));
  }
  return idColumn_ >= 0 && rs.FieldInt64(idColumn_, id);
}

ListItem* lvColData::AddRow(ListView* list, db::RecordsetPtr& rs) const {
  if (!list || !rs) return nullptr;
  // A whole-number id makes its key without a text between; any other id
  // (and a recordset without one, which Field reports) as it reads.
  qint64 id = 0;
  ListItem* row = RecordId(*rs, &id)
                      ? list->AddId(id)
                      : list->Add(QStringLiteral("ID=") + NzStr(rs->Field(QStringLiteral("id"))));
  if (row) DBUpdate(rs, row);
  return row;
}

QList<ListItem*> lvColData::WriteRows(ListView* list, const QList<qint64>& ids, const QString& condition,
                                      const QVariantList& params, const QString& icon) const {
  QList<ListItem*> added;
  if (!list) return added;
  const QString byId = (Table.isEmpty() ? QString() : Table + QLatin1Char('.')) + QStringLiteral("id = ?");
  // Without the brackets a condition such as "a OR b" would tie the id test to b alone and let in
  // other records that meet a.
  const QString where =
      condition.isEmpty() ? byId : QStringLiteral("(") + condition + QStringLiteral(") AND ") + byId;
  for (const qint64 id : ids) {
    QVariantList values = params;
    // The id goes last because its marker closes the WHERE text, after those of the condition.
    values.append(id);
    db::RecordsetPtr rs = DBMakeQuery(where, QString(), values);
    ListItem* row = list->FindKey(QStringLiteral("ID=") + QString::number(id));
    if (rs->Eof()) {
      if (row) list->Remove(row->Index());
    } else if (row) {
      DBUpdate(rs, row);
      // DBUpdate refreshes only the binder's own LV, and `list` may be another control. Placing
      // comes after filling, since the sorted place depends on the new cells.
      list->RefreshRow(row);
      list->PlaceSorted(row);
    } else if ((row = AddRow(list, rs))) {
      // Only an added row gets the icon; a row already in the list keeps its own.
      if (!icon.isEmpty()) row->SmallIcon = icon;
      list->RefreshRow(row);
      list->PlaceSorted(row);
      added.append(row);
    }
    rs->Close();
  }
  if (!added.isEmpty()) {
    ListItem* last = added.constLast();
    list->ClearSelection();
    last->SetSelected(true);
    // Index counts rows from 1, the model from 0.
    list->scrollTo(list->model()->index(last->Index() - 1, 0));
  }
  return added;
}

int lvColData::RewriteRows(ListView* list, const QStringList& keys, const QString& condition,
                           const QVariantList& params) const {
  if (!list) return 0;
  // The record's id first, then the shown columns named, in binder order.
  std::vector<size_t> shown;
  QStringList cols{Table + QStringLiteral(".id")};
  for (size_t i = 0; i < columns_.size(); ++i) {
    // Keys that are unknown or belong to hidden columns are passed over; if none is left, no query
    // is run.
    if (!columns_[i]->Visible() || !keys.contains(columns_[i]->Key)) continue;
    shown.push_back(i);
    cols << QStringLiteral("(%1) AS %2").arg(columns_[i]->Reading(Table), aliases_[i]);
  }
  if (shown.empty()) return 0;
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 1=1").arg(cols.join(QStringLiteral(", ")), Table);
  if (!condition.isEmpty()) sql += QStringLiteral(" AND ") + condition;
  // Stored formulas come from the firm's file: the read-only guard applies.
  db::RecordsetPtr rs = CurrentDatabase->OpenStoredQuery(sql, params);
  int written = 0;
  // The records come by rising ids, and a list loaded by id holds their
  // rows in that order: the row after the last one written is looked at
  // first, and the key index only when it is another.
  int next = 1;
  // With rows 3, 5, 9 and records 5, 9: row 1 does not match 5, so the key index finds row 2 and
  // next becomes 3; record 9 then matches row 3 at once. Another record order only costs more
  // index lookups. Rows keep their places here, even when a cell of the sort column changes.
  for (; !rs->Eof(); rs->MoveNext()) {
    qint64 id = 0;
    ListItem* row = nullptr;
    if (rs->FieldInt64(0, &id)) {
      // "ID=" and the longest 64-bit number, 20 characters with its minus sign, make 23, so the
      // buffer holds any id. No terminator is written; the length is passed along instead.
      char key[24] = "ID=";
      const char* end = std::to_chars(key + 3, key + sizeof key, id).ptr;
      const QLatin1String text(key, end - key);
      ListItem* candidate = list->Item(next);
      row = candidate && candidate->Key == text ? candidate : list->FindKey(QString(text));
    } else {
      row = list->FindKey(QStringLiteral("ID=") + NzStr(rs->Field(0)));
    }
    if (!row) continue;
    next = row->Index() + 1;
    // Positions in `shown` rise, so the last is the highest cell needed and the row is sized once
    // for it.
    if (shown.back() > 0) row->SubItems(int(shown.back()));
    // Field 0 is the id, so the k-th shown column is read from field k + 1, not through
    // AliasColumns.
    for (size_t k = 0; k < shown.size(); ++k) SetCell(*rs, int(k) + 1, row, shown[k]);
    ++written;
  }
  rs->Close();
  if (written) list->RefreshRows();
  return written;
}

void lvColData::DBUpdate(db::RecordsetPtr& rs, ListItem* row) const {
  if (!row) return;
  // The recordset opened here stays in the caller's rs, still open. If the record is gone, the row
  // is left as it was.
  if (!rs) rs = DBMakeQuery(QStringLiteral("id = ?"), QString(), {KeyToId(row->Key)});
  if (rs->Eof()) return;
  FillRow(*rs, row);
  if (LV) LV->RefreshRow(row);
}

void lvColData::FillRow(db::Recordset& rs, ListItem* row) const {
  // Size the row's cells once, at its last shown column, before filling.
  for (size_t i = columns_.size(); i-- > 1;) {
    if (columns_[i]->Visible()) {
      row->SubItems(int(i));
      break;
    }
  }
  const std::vector<int>& at = AliasColumns(rs);
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (at[i] == -1) continue;  // hidden
    // A value of -2 falls to the read by name, where the absent field is reported.
    if (at[i] >= 0)
      SetCell(rs, at[i], row, i);
    else
      row->SetTextCopy(int(i), NzStr(rs.Field(aliases_[i])));
  }
}

void lvColData::SetCell(db::Recordset& rs, int field, ListItem* row, size_t column) const {
  // A stored text goes to the row as it is, without a QVariant between.
  const char* utf8 = nullptr;
  int size = 0;
  if (rs.FieldUtf8(field, &utf8, &size)) {
    row->SetTextUtf8(int(column), utf8, size);
    return;
  }
  // A stored double, the very one Field gives, without a QVariant; the
  // cell shares the text made for that number (a list's prices and stocks
  // repeat: no copy per row).
  double number = 0;
  if (rs.FieldDouble(field, &number)) {
    row->SubItems(int(column)).Text = NumberText(number);
    return;
  }
  // What is neither stored text nor a double is read as a QVariant.
  row->SetTextCopy(int(column), NzStr(rs.Field(field)));
}

const QString& lvColData::NumberText(double value) const {
  // Keyed by bits, a NaN finds its own entry again, which a comparison of doubles would not allow;
  // 0.0 and -0.0 get separate entries. The reference returned must be copied before the next call,
  // which may clear or regrow the table.
  const quint64 bits = std::bit_cast<quint64>(value);
  auto it = numberTexts_.constFind(bits);
  if (it == numberTexts_.constEnd()) {
    if (numberTexts_.size() >= 65536) numberTexts_.clear();  // a list of ever new numbers
    // A raw column over a number no amount holds (a stock of 1e308 or an
    // infinite price, stored so by an older version) shows the mark.
    it = numberTexts_.insert(
        bits, stored::InAmountBound(value) ? NzStr(QVariant(value)) : stored::OutOfBoundMark());
  }
  return *it;
}

// ---------------------------------------------------------------- collection

void ListColumnSetsCollection::Add(std::unique_ptr<lvColData> binder, const QString& name) {
  if (Find(name))
    throw db::Error(457, QStringLiteral("Ten klucz jest już skojarzony z elementem tej kolekcji."));
  sets_.emplace_back(name, std::move(binder));
}

lvColData* ListColumnSetsCollection::Find(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  for (const auto& s : sets_)
    if (s.first == name) return s.second.get();
  return nullptr;
}

lvColData& ListColumnSetsCollection::operator()(const QString& name) const {
  lvColData* b = Find(name);
  if (!b) throw db::Error(db::errItemNotFound, QStringLiteral("Element nie został znaleziony w kolekcji."));
  return *b;
}

void ListColumnSetsCollection::Remove(const QString& name) {
  for (auto it = sets_.begin(); it != sets_.end(); ++it) {
    if (it->first == name) {
      // The binder is taken out of the vector before it dies, so its saving runs when the
      // collection no longer lists it.
      auto keep = std::move(it->second);
      sets_.erase(it);
      return;  // keep goes out of scope here: the binder saves and dies
    }
  }
}

void ListColumnSetsCollection::RemoveLast() {
  if (sets_.empty()) return;
  auto keep = std::move(sets_.back().second);
  sets_.pop_back();
}

void ListColumnSetsCollection::Clear() {
  while (!sets_.empty()) RemoveLast();
}

// ---------------------------------------------------------------- ApplyListColumns

void ApplyListColumns(const QString& list, ListView* control, bool apply) {
  bool numeric = false;
  // A text that reads as a whole number is taken as the row's id, anything else as its name. The
  // binder is registered under the text as passed: one made with "12" is found as "12", not by the
  // list's name.
  const qint64 asId = list.trimmed().toLongLong(&numeric);
  db::RecordsetPtr rs =
      numeric ? CurrentDatabase->OpenRecordset("SELECT * FROM opcje_kolumny_dzialy WHERE id = ?", {asId})
              : CurrentDatabase->OpenRecordset("SELECT * FROM opcje_kolumny_dzialy WHERE nazwa = ?", {list});
  if (rs->Eof()) return;
  const qint64 id = rs->Field("id").toLongLong();
  const QString tabela = NzStr(rs->Field("tabela"));
  const int sortkey = rs->Field("sortkey").toInt();
  const int sortorder = rs->Field("sortorder").toInt();
  const bool bigrow = rs->Field("bigrow").toBool();
  const bool grids = rs->Field("grids").toBool();
  rs.reset();
  if (id == 0) return;

  // Hidden columns are left out already here, so they take no binder position; equal index values
  // are ordered by rowid.
  db::RecordsetPtr cols = CurrentDatabase->OpenRecordset(
      "SELECT * FROM opcje_kolumny WHERE idcat = ? AND visible <> 0 ORDER BY \"index\", rowid", {id});
  if (cols->Eof()) return;
  auto binder = std::make_unique<lvColData>();
  binder->LV = control;
  binder->Cat = id;
  binder->Table = tabela;
  binder->AutoUpdateWidth = apply;
  binder->Name = list;
  binder->SortOrder = qint16(sortorder);
  binder->SortKey = qint16(sortkey);
  binder->BigRow = bigrow;
  binder->Grids = grids;
  for (; !cols->Eof(); cols->MoveNext()) {
    binder->Add(NzStr(cols->Field("nazwa")), NzStr(cols->Field("opis")), NzStr(cols->Field("formula")),
                float(stored::FromDouble(cols->Field("width"), stored::Kind::None).Summed()), true,
                NzStr(cols->Field("typ")), cols->Field("align").toInt());
  }
  cols.reset();
  // The layout needs the columns added above and must come before the binder is moved away. Add
  // throws for a name in use only after the control has been laid out, so remove the old binder
  // before applying a list again.
  if (apply) binder->Apply();
  ListColumnSets.Add(std::move(binder), list);
}
