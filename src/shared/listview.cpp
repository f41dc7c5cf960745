// The list's view: its model over the rows, the layout that waits for a
// shown list's next paint, its columns and their widths (kept per window in
// the firm's file), grid lines and the selection. The rows and cells, their
// writing and their sorting stand in the files beside it (listview_*.cpp).
#include "shared/listview.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QWidget>
#include <algorithm>

#include <cmath>

#include "platform/db.h"
#include "shared/imagelist.h"
#include "shared/listview_store.h"
#include "shared/lvcoldata.h"
#include "shared/state.h"
#include "shared/text.h"

using listview_store::SpareRows;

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

QList<int> ListView::SelectedPositions() const {
  QList<int> positions;
  if (!selectionModel()) return positions;
  for (const QModelIndex& index : selectionModel()->selectedRows()) positions.append(index.row() + 1);
  std::sort(positions.begin(), positions.end());
  return positions;
}

void ListView::ClearSelection() {
  if (!selectionModel()) return;
  selectionModel()->clearSelection();
  selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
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
