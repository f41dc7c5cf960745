#pragma once
// The report-style list every register page and picker uses: a QTreeView over
// a model of our own, with the shape of the list control the windows are
// written against (ListItems keyed "ID=<id>", sub-items, Tag, column headers
// with keys and widths in twips, SortKey/SortOrder/Sorted). Rows are kept as
// stable objects, so a pointer to a row stays valid while the list is sorted.
// Filling a large list goes through BeginFill/EndFill (one model reset).
#include <QAbstractItemModel>
#include <QColor>
#include <QIcon>
#include <QItemSelectionModel>
#include <QString>
#include <QTreeView>
#include <QVarLengthArray>
#include <QVariant>
#include <memory>
#include <vector>

class ImageList;
class ListView;
class QHeaderView;
class QWidget;

// A cell's own text colour: a colour, or none for the list's colour. Kept
// in two bytes, since a list of 100,000 rows holds one per cell: the number
// of the colour in a table of the colours cells were given (a program uses
// a handful). It reads and assigns like the QVariant the windows used
// before (a QColor, or an empty QVariant for none).
class CellColor {
 public:
  CellColor() = default;
  CellColor(const QColor& color) : number_(color.isValid() ? Number(color.rgba64()) : 0) {}  // NOLINT
  CellColor(const QVariant& value)  // NOLINT: an empty QVariant is "none"
      : CellColor(value.isValid() ? value.value<QColor>() : QColor()) {}
  bool isValid() const { return number_ != 0; }
  template <typename T>
  T value() const {
    return isValid() ? T(Color()) : T();
  }
  operator QVariant() const { return isValid() ? QVariant(Color()) : QVariant(); }  // NOLINT

 private:
  // The table keeps sixteen bits a channel, as QColor does: the palette's
  // shades (the dark one) are finer than eight bits, and a cell gives back
  // the colour it was given. 0 is none. A table full (65,535 colours) gives
  // a new colour the number of the nearest one in it.
  static quint16 Number(QRgba64 rgba);
  QColor Color() const;
  quint16 number_ = 0;
};

// One cell: a row's own text (column 1) or a sub-item.
struct ListSubItem {
  QString Text;
  CellColor ForeColor;
  bool Bold = false;
};

class ListItem : public ListSubItem {
  friend class ListView;
  friend class ListViewModel;
  friend struct ListItemCells;

 public:
  // The row's own fields first, next to its text: adding a row writes one
  // stretch of memory (a fill of 100,000 rows writes each row once). The
  // tick and the place fill the room the text's cell leaves at its end.
  // The tick of a list with check boxes.
  bool Checked = false;

 private:
  int row_ = 0;
  ListView* owner_ = nullptr;

 public:
  // Set by ListView::Add, which finds the row by it; read it, do not change it.
  QString Key;
  // Key of the row's small icon in the list's small-icon image list; "" for
  // none.
  QString SmallIcon;
  // The row's own value, for the page that fills the list.
  QVariant Tag;
  // Sub-item n (1-based); grows the row as needed.
  ListSubItem& SubItems(int n);
  QString SubItemText(int n) const;
  // Sets the text of sub-item n (0: the row's own text) from UTF-8, as
  // QString::fromUtf8 reads it; the text is kept with the list's other texts
  // (a fill of many rows makes no allocation per cell).
  void SetTextUtf8(int n, const char* utf8, qsizetype size);
  // The same for a text made elsewhere: a copy is kept with the list's
  // texts (a fill of many rows keeps no allocation per cell).
  void SetTextCopy(int n, const QString& text);
  int SubItemCount() const { return int(sub_.size()); }
  // 1-based position in the list.
  int Index() const;
  bool Selected() const;
  void SetSelected(bool selected);

 private:
  // Most lists have a handful of columns: their cells live in the row
  // itself, one allocation per row.
  QVarLengthArray<ListSubItem, 7> sub_;
};

// The width in pixels a column caption needs in the header, with room for
// the sort arrow: no column of a list or grid is made narrower.
int HeaderCaptionWidth(const QHeaderView& header, const QString& caption);

struct ColumnHeader {
  QString Key;
  QString Text;
  int Alignment = 0;  // 0 left, 1 right, 2 centred
  QVariant Tag;
};

class ListViewModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit ListViewModel(ListView* view);
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  friend class ListView;
  ListView* view_;
};

class ListView : public QTreeView {
  Q_OBJECT
 public:
  explicit ListView(QWidget* parent = nullptr);
  ~ListView() override;

  // --- Column headers (positions 1-based) ---
  int ColumnCount() const { return int(headers_.size()); }
  ColumnHeader& Column(int position) { return headers_[size_t(position - 1)]; }
  // Appends a header; the width is in twips.
  void AddColumn(const QString& key, const QString& caption, double widthTwips, int alignment = 0);
  void ClearColumns();
  // Position of the header with that key; 0 when none has it.
  int ColumnPosition(const QString& key) const;
  double ColumnWidth(int position) const;  // twips
  void SetColumnWidth(int position, double widthTwips);
  // The width in pixels the caption of the column at `position` needs.
  int CaptionWidth(int position) const;

  // --- Rows (positions 1-based) ---
  int Count() const { return int(rows_.size()); }
  ListItem* Item(int position) const;
  ListItem* FindKey(const QString& key) const;
  // Appends a row; a key already present is refused (nullptr).
  ListItem* Add(const QString& key, const QString& text = QString());
  // The same for the key "ID=<id>". A fill that adds its records by rising
  // ids (a query ordered by id) looks no key up.
  ListItem* AddId(qint64 id, const QString& text = QString());
  void Remove(int position);
  void Clear();
  // Rows added between these two calls reach the view in one reset. Prefer
  // ListFill, which ends the fill however its scope is left.
  void BeginFill();
  void EndFill();
  bool Filling() const { return filling_ > 0; }
  // Tells the view that texts of existing rows changed.
  void RefreshRows();
  // The same for one row of this list (nothing for a row of another list).
  void RefreshRow(const ListItem* row);

  // --- Selection ---
  ListItem* SelectedItem() const;
  int SelectedCount() const;
  // The places (1..Count) of the selected rows, in ascending order: asked
  // of the selection once, not row by row.
  QList<int> SelectedPositions() const;
  void ClearSelection();

  // --- Sorting: key is the 0-based column, order 0 ascending, 1 descending ---
  int SortKey() const { return sortKey_; }
  void SetSortKey(int key) { sortKey_ = key; }
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int order) { sortOrder_ = order; }
  bool Sorted() const { return sorted_; }
  // Switching sorting on sorts the rows by the text of the sort column, or
  // by what sortForm makes of that text (the cells keep their texts).
  void SetSorted(bool sorted, QString (*sortForm)(const QString&) = nullptr);
  // In a sorted list, moves the row to the place the last sort would have
  // given it among the others (which keep their order): a row written after
  // the sort stands where a fresh load sorted the same way puts it. Rows of
  // equal texts stand by their ids ("ID=<id>"), as a load by id leaves them.
  void PlaceSorted(ListItem* row);

  QString Tag;
  int MousePointer = 0;
  // Lines between the cells.
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool on);
  // Taller rows (the binder's "bigger row spacing").
  bool BigRow() const { return bigRow_; }
  void SetBigRow(bool on);
  // The image list the rows' SmallIcon keys name; null shows no icons. The
  // owner of the image list keeps it alive while the list shows it.
  const ImageList* SmallIcons() const { return smallIcons_; }
  void SetSmallIcons(const ImageList* icons);
  // A tick box before each row's text, which a click toggles (ListItem::Checked).
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool on);

  // A scroll asked for while the rows wait to be laid out again (see
  // layoutDue_) is made when they are, before the list is next painted or
  // measured.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  void doItemsLayout() override;

 signals:
  // A header was clicked; the position is 1-based.
  void ColumnClick(int position);
  void ItemDblClick(ListItem* item);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  // While the rows wait to be laid out, a change of the selection or of the
  // current row paints the shown rows again instead of laying out every
  // row of the list at once to find the changed ones.
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  friend class ListItem;
  friend class ListViewModel;
  void SortNow(QString (*sortForm)(const QString&));
  void Renumber(int from);
  ListItem* Append(const QString& key, const QString& text);
  // Puts the keys of rows added by AddId into the index.
  void IndexKeys() const;
  // A shown list whose rows wait to be laid out, where that layout may
  // wait for the next paint.
  bool LayoutWaits() const;
  QString CellText(const ListItem& item, int column0) const;

  // Rows live in blocks of the list's own: a fill of many rows makes a few
  // large allocations instead of one per row, and a clear gives them back.
  struct RowBlocks;
  struct KeyIndex;
  struct TextChunks;
  // A row goes back to the blocks of its own list (a pointer a row: a list
  // of many rows keeps one word per row).
  struct RowDeleter {
    void operator()(ListItem* row) const;
  };
  using RowPtr = std::unique_ptr<ListItem, RowDeleter>;

  ListViewModel* model_;
  std::unique_ptr<RowBlocks> blocks_;  // before rows_: outlives them
  std::vector<RowPtr> rows_;
  std::unique_ptr<KeyIndex> byKey_;
  // Rows added by AddId without a look-up are not in byKey_ until a look-up
  // needs them: those from position pendingFrom_ (0-based) on, which a
  // look-up puts in one by one (a row added to a long list costs one key,
  // not the whole list's), or every row when pendingFrom_ is 0. While every
  // row came from AddId, lastId_ is the largest id.
  mutable bool keysPending_ = false;
  mutable size_t pendingFrom_ = 0;
  bool onlyIds_ = true;
  qint64 lastId_ = 0;
  std::unique_ptr<TextChunks> texts_;  // the rows' texts set from UTF-8
  std::vector<ColumnHeader> headers_;
  // Each column's width in twips as last set, and the header's pixel size
  // right after (the header may hold a minimum above what was asked).
  struct Width {
    double twips = 0;
    int px = 0;
  };
  std::vector<Width> widths_;
  int sortKey_ = 0;
  int sortOrder_ = 0;
  bool sorted_ = false;
  QString (*sortForm_)(const QString&) = nullptr;  // of the last sort
  int filling_ = 0;
  int fillStart_ = 0;
  bool gridLines_ = false;
  bool bigRow_ = false;
  bool checkboxes_ = false;
  const ImageList* smallIcons_ = nullptr;
  // The rows changed since the view last laid them out. The view lays out
  // every row of the list again at once (all 100,000 of a large one), when
  // it next paints or when something measures a row; a row written,
  // selected and scrolled to does not bring that layout forward.
  bool layoutDue_ = false;
  QPersistentModelIndex scrollDue_;
  ScrollHint scrollHint_ = EnsureVisible;
  // The rows from this place on hold their places of before a removal:
  // they are numbered again when a row's place is next asked for, so that
  // rows removed one after another (a delete of many, a row added and
  // removed again) number the rows after them once, not once each.
  mutable size_t renumberFrom_ = size_t(-1);
  void RenumberPending() const {
    if (renumberFrom_ != size_t(-1)) RenumberNow();
  }
  void RenumberNow() const;
};

inline int ListItem::Index() const {
  if (owner_) owner_->RenumberPending();
  return row_ + 1;
}

// A fill of the list as a scope: the fill begins here and ends however the
// scope is left, so an error half-way (a refused stored formula, a failing
// row) leaves a list that shows what was read and takes the next fill.
class ListFill {
 public:
  explicit ListFill(ListView* list) : list_(list) {
    if (list_) list_->BeginFill();
  }
  ~ListFill() {
    if (list_) list_->EndFill();
  }
  ListFill(const ListFill&) = delete;
  ListFill& operator=(const ListFill&) = delete;

 private:
  ListView* list_;
};

// The image lists of the main window that the binders give their lists:
// the small icons, and the taller ones for a binder that asks for bigger
// rows. The main window sets them while it lives; null without it.
struct ListIconLists {
  const ImageList* small = nullptr;
  const ImageList* big = nullptr;
};
ListIconLists& SharedListIcons();

// --- Routines on a list ---

// The cell's text by its column key; "" when the key or cell does not exist.
QString GetItemText(ListView* list, ListItem* row, const QString& key);
void SetItemText(ListView* list, ListItem* row, const QString& key, const QString& text);
// The row itself for column 1, else its sub-item; nullptr when missing.
ListSubItem* GetSubItem(ListView* list, ListItem* row, const QString& key);
// Sorts by the column at that 1-based position; toggle flips the order and
// moves the key to it. A "Currency" column of the list's binder sorts by
// value with its texts restored afterwards.
void SortListView(ListView* list, int columnPosition, bool toggle);
void ResortListView(ListView* list);
// Each digit d becomes 9 - d, each "-" a blank.
QString ComplementDigits(const QString& text);
// The sortable text of a cell of a "Currency" column.
QString CurrencySortForm(const QString& text);
void ListViewClearSelection(ListView* list);
qint32 ListViewSelectedCount(ListView* list);
// Column widths of every list of the window, kept in table sizes under
// "<window>.<list>" (object names).
void SaveListViewWidths(QWidget* window);
void LoadListViewWidths(QWidget* window);
