#pragma once
// List-column binders: the column set of one bound list, read from tables
// opcje_kolumny_dzialy and opcje_kolumny. A binder lays the columns out on
// its list, builds the SELECT that gives one ready-made text per column
// (aliases pole0, pole1, ...), fills rows from it and writes the widths and
// sort state the user left back to the tables.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db.h"
#include "shared/listview.h"

class lvColData_item : public QObject {
  Q_OBJECT
 public:
  QString Key;
  QString Caption;
  QString DBQuery;
  QString SortType;
  qint32 Alignment = 0;

  // DBQuery as the list's statement holds it: with the declared number
  // columns of `table` it names read through their declarations
  // (db::ReadingDeclaredNumbers), made once for each formula.
  const QString& Reading(const QString& table) const;

  float Width() const { return width_; }
  void SetWidth(float width);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

 signals:
  void ChangedWidth(const QString& key);
  void ChangedVisible(const QString& key);

 private:
  float width_ = 1000;
  bool visible_ = true;
  mutable QString readingOf_, readingTable_, reading_;
};

class lvColData {
 public:
  lvColData() = default;
  ~lvColData();
  lvColData(const lvColData&) = delete;
  lvColData& operator=(const lvColData&) = delete;

  // Guarded: a list destroyed before its binder leaves it null, so a late
  // SaveSize or Apply finds no list instead of a dangling one.
  QPointer<ListView> LV;
  QString Name;
  qint64 Cat = 0;
  QString Table;
  qint16 SortKey = 0;
  qint16 SortOrder = 0;
  bool AutoUpdateWidth = false;
  bool BigRow = false;
  bool Grids = false;

  // Appends a column; a key already present throws db::Error (3012).
  void Add(const QString& key, const QString& caption, const QString& query, float width = 1000,
           bool visible = true, const QString& sortType = QString(), qint32 alignment = 0);
  // The column with that key; an unknown key throws db::Error (3265).
  lvColData_item& Item(const QString& key);
  lvColData_item* Find(const QString& key);
  int Count() const { return int(columns_.size()); }
  lvColData_item& Column(int position) { return *columns_[size_t(position - 1)]; }

  void Apply();
  void GetSize();
  void SaveSize();
  // The SELECT text for a condition and a tail (their "?" markers are bound
  // from the parameter values by DBMakeQuery).
  QString QueryText(const QString& condition = QString(), const QString& tail = QString()) const;
  db::RecordsetPtr DBMakeQuery(const QString& condition = QString(), const QString& tail = QString(),
                               const QVariantList& params = {}) const;
  // Fills the row from the current record; with no recordset, first fetches
  // the row's record by its key and leaves that recordset in rs.
  void DBUpdate(db::RecordsetPtr& rs, ListItem* row) const;
  // Adds the current record to the list as a row keyed "ID=<id>" by its
  // "id" field and fills it as DBUpdate does; null (and no row) when the
  // list has a row of that key.
  ListItem* AddRow(ListView* list, db::RecordsetPtr& rs) const;
  // The rows of the records `ids` in `list`, a list filled from this binder
  // with `condition` and `params`, written again as stored: a record the
  // condition finds has its row rewritten, or added at the end with the
  // small icon `icon` when the list has none (the last one added becomes
  // the selected, current row, scrolled to); a row whose record it does not
  // find (deleted, moved to another folder) is removed. In a sorted list a
  // row written or added takes its sorted place (ListView::PlaceSorted).
  // Returns the rows added. This is how a page writes the rows a change
  // notice names.
  QList<ListItem*> WriteRows(ListView* list, const QList<qint64>& ids, const QString& condition = QString(),
                             const QVariantList& params = {}, const QString& icon = QString()) const;
  // The cells of the columns `keys` in the rows of `list` (filled from this
  // binder) whose records `condition` finds, written again as stored from
  // one query of those columns alone, and the view told once: the cells a
  // write moved in bulk (the balances after a deleted entry). A record
  // without a row in the list adds none. Returns the rows written.
  int RewriteRows(ListView* list, const QStringList& keys, const QString& condition,
                  const QVariantList& params = {}) const;

 private:
  void ReadColumnWidths();
  // DBUpdate's filling of the row from the current record, without telling
  // the view.
  void FillRow(db::Recordset& rs, ListItem* row) const;
  // The current record's id as AddRow reads it; false without a whole-number id.
  bool RecordId(db::Recordset& rs, qint64* id) const;
  // The cell of binder position `column` from the record's field `field`.
  void SetCell(db::Recordset& rs, int field, ListItem* row, size_t column) const;
  // The positions of the aliases in the recordset of the last fill, so that
  // a fill of many rows looks each alias up once, not once per cell.
  const std::vector<int>& AliasColumns(const db::Recordset& rs) const;
  std::vector<std::unique_ptr<lvColData_item>> columns_;
  std::vector<QString> aliases_;   // "pole0", "pole1", ... by binder position
  mutable quint64 aliasesOf_ = 0;  // the recordset's serial
  mutable quint64 idOf_ = 0;       // the same for idColumn_
  mutable int idColumn_ = -1;
  mutable std::vector<int> aliasColumns_;  // by binder position; -1 hidden
  // The text of a stored number as a cell shows it (NzStr), each distinct
  // number's made once: a list's prices and stocks repeat row after row.
  const QString& NumberText(double value) const;
  mutable QHash<quint64, QString> numberTexts_;
};

// The binders of the lists that exist, keyed by list name, in the order they
// were registered. Owns them: removing one destroys it (saving its widths
// when it was applied with the save flag).
class ListColumnSetsCollection {
 public:
  ~ListColumnSetsCollection() { Clear(); }
  // A name already registered throws db::Error (457).
  void Add(std::unique_ptr<lvColData> binder, const QString& name);
  lvColData* Find(const QString& name) const;
  // Unknown name throws db::Error (3265).
  lvColData& operator()(const QString& name) const;
  int Count() const { return int(sets_.size()); }
  void Remove(const QString& name);
  void RemoveLast();
  // Destroys every binder, the latest first.
  void Clear();

 private:
  std::vector<std::pair<QString, std::unique_ptr<lvColData>>> sets_;
};

extern ListColumnSetsCollection ListColumnSets;

// Builds the binder of a list (by name, or by the id of its row) and
// registers it; with apply true lays it out now and saves its widths when it
// is destroyed. Unknown lists and lists without visible columns add nothing.
void ApplyListColumns(const QString& list, ListView* control, bool apply);
