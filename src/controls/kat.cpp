/*
 * Shows a tree of keyed nodes under a drawn title band with three text links for adding, renaming
 * and deleting. Adding and deleting are only announced by signals, and the owner changes the tree
 * through KatNodes. A rename passes from KatTree::edit, which asks Kats_BeforeLabelEdit, to the
 * delegate and on to Kats_AfterLabelEdit, which sets the label, emits AfterEdit, sorts and emits
 * NodeClick. Nodes are found by key or by a 1-based index in the order they were added, whatever
 * order the tree displays.
 */
#include "controls/kat.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>
#include <algorithm>

#include "platform/db.h"
#include "shared/flatlook.h"
#include "shared/text.h"

namespace {

constexpr int kKeyRole = Qt::UserRole;
// The running number given by Add; it orders the roots and defines the node index.
constexpr int kOrderRole = Qt::UserRole + 1;

// A node that sorts by its text in the Polish order of the lists and the
// database. The roots are fixed places ("Usługi" above "Magazyn") and keep
// the order they were added in.
class KatNode : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    if (!parent() && !other.parent())
      return data(0, kOrderRole).toLongLong() < other.data(0, kOrderRole).toLongLong();
    return db::CompareText(text(0), other.text(0)) < 0;
  }
};

// Twips to whole pixels; pass false for vertical distances. At 96 dpi 120 twips become 8 pixels.
int Px(double twips, bool across = true) {
  return RoundPx(twips / (across ? ScreenTwipsX() : ScreenTwipsY()));
}

}  // namespace

// ---- Nodes ---------------------------------------------------------------------

QString KatNodes::Key(const QTreeWidgetItem* node) {
  return node ? node->data(0, kKeyRole).toString() : QString();
}

// Walks up to the root, putting each text in front: node "B" under root "A" gives "A\B".
QString KatNodes::FullPath(const QTreeWidgetItem* node) {
  QStringList texts;
  for (const QTreeWidgetItem* n = node; n; n = n->parent()) texts.prepend(n->text(0));
  return texts.join(QLatin1Char('\\'));
}

// Sorting by the running number makes indexes independent of the display order. The list is built
// anew on each call, and removing a node moves the later indexes down by one.
QList<QTreeWidgetItem*> KatNodes::Ordered() const {
  QList<QTreeWidgetItem*> all;
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) all.append(*it);
  std::sort(all.begin(), all.end(), [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    return a->data(0, kOrderRole).toLongLong() < b->data(0, kOrderRole).toLongLong();
  });
  return all;
}

int KatNodes::Count() const {
  int n = 0;
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) ++n;
  return n;
}

// Index 1 is the first node; 0 or a number past the end gives null.
QTreeWidgetItem* KatNodes::Item(int index) const { return Ordered().value(index - 1); }

QTreeWidgetItem* KatNodes::Item(const QString& key) const {
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if (Key(*it) == key) return *it;
  return nullptr;
}

int KatNodes::Index(const QTreeWidgetItem* node) const {
  // A node that is not in the tree gives -1 + 1 = 0, which is no valid index.
  return int(Ordered().indexOf(const_cast<QTreeWidgetItem*>(node))) + 1;
}

QTreeWidgetItem* KatNodes::Add(const QString& key, const QString& text, const QString& image) {
  return Add(QString(), tvwLast, key, text, image);
}

QTreeWidgetItem* KatNodes::Add(const QString& relative, int relationship, const QString& key,
                               const QString& text, const QString& image, const QString& selectedImage) {
  // Both refusals come before the node is created, so a null result leaves the tree unchanged. An
  // empty key is exempt from the uniqueness check, so several nodes may have none.
  if (!key.isEmpty() && Item(key)) return nullptr;
  QTreeWidgetItem* rel = relative.isEmpty() ? nullptr : Item(relative);
  if (!relative.isEmpty() && !rel) return nullptr;

  auto* node = new KatNode();
  // Shared by all trees and never reset, so a node added after Clear still sorts behind older
  // ones.
  static qint64 sequence = 0;
  node->setData(0, kKeyRole, key);
  node->setData(0, kOrderRole, ++sequence);
  node->setText(0, text);
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  // images_ leads to the control's own image list pointer, so the list set at the time of the call
  // is the one used.
  const ImageList* images = images_ ? *images_ : nullptr;
  if (images && !image.isEmpty()) {
    QIcon icon(images->Picture(image));
    if (!selectedImage.isEmpty()) icon.addPixmap(images->Picture(selectedImage), QIcon::Selected);
    node->setIcon(0, icon);
  }

  if (!rel) {
    if (relationship == tvwFirst)
      tree_->insertTopLevelItem(0, node);
    else
      tree_->addTopLevelItem(node);
    return node;
  }
  if (relationship == tvwChild) {
    rel->addChild(node);
    return node;
  }
  QTreeWidgetItem* parent = rel->parent();
  const int at = parent ? parent->indexOfChild(rel) : tree_->indexOfTopLevelItem(rel);
  const int count = parent ? parent->childCount() : tree_->topLevelItemCount();
  // Place among the siblings of rel. With rel at 2 of 5, next gives 3, previous 2, first 0, and
  // anything else goes to the end, 5.
  int place = count;
  if (relationship == tvwFirst) place = 0;
  if (relationship == tvwNext) place = at + 1;
  if (relationship == tvwPrevious) place = at;
  if (parent)
    parent->insertChild(place, node);
  else
    tree_->insertTopLevelItem(place, node);
  return node;
}

void KatNodes::Clear() { tree_->clear(); }

// Deleting an item takes it out of the tree along with its children; for an unknown index the null
// delete does nothing.
void KatNodes::Remove(int index) { delete Item(index); }

void KatNodes::Remove(const QString& key) { delete Item(key); }

// ---- Renaming ------------------------------------------------------------------

class KatDelegate : public QStyledItemDelegate {
 public:
  KatDelegate(Kat* owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}
  void setModelData(QWidget* editor, QAbstractItemModel* /*model*/, const QModelIndex& index) const override {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* node = owner_->Kats->itemFromIndex(index);
    // The model is deliberately not written here: Kats_AfterLabelEdit sets the text itself, so a
    // refused name leaves the old label in place.
    if (edit && node) owner_->Kats_AfterLabelEdit(node, edit->text());
  }

 private:
  Kat* owner_;
};

KatTree::KatTree(Kat* owner) : QTreeWidget(owner), owner_(owner) {}

bool KatTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (trigger != NoEditTriggers || index.isValid()) {
    // Clicks, the edit key and editItem all come through this method, so returning false here
    // stops the editor whichever way it was asked for.
    if (!owner_->Kats_BeforeLabelEdit(itemFromIndex(index))) return false;
  }
  return QTreeWidget::edit(index, trigger, event);
}

bool Kat::Kats_BeforeLabelEdit(const QTreeWidgetItem* node) const {
  // The renaming always concerns the selected node; fixed nodes keep their label.
  const QTreeWidgetItem* selected = SelectedItem() ? SelectedItem() : node;
  // A key of exactly three characters marks a fixed node; without any node the answer is also no.
  return selected && KatNodes::Key(selected).size() != 3;
}

bool Kat::Kats_AfterLabelEdit(QTreeWidgetItem* node, const QString& newText) {
  // An empty name is dropped: the label stays and no signal goes out.
  if (newText.isEmpty()) return false;
  QTreeWidgetItem* selected = SelectedItem() ? SelectedItem() : node;
  const bool changed = newText != node->text(0);
  if (changed) {
    // The node carries its new name before the owner hears of it, so what
    // the owner shows (the folder's path) is the renamed one.
    node->setText(0, newText);
    emit AfterEdit(QString::number(KeyToId(KatNodes::Key(selected))), newText);
  }
  // Sorting comes after the text is set, so the node moves to the place of its new name. This and
  // NodeClick happen even when the name is unchanged, and NodeClick carries null if nothing is
  // selected.
  Kats->setSortingEnabled(true);
  Kats->sortByColumn(0, Qt::AscendingOrder);
  emit NodeClick(SelectedItem());
  return changed;
}

// ---- Control -------------------------------------------------------------------

Kat::Kat(QWidget* parent) : DrawnControl(parent), nodes_(nullptr, &imageList_) {
  SetFlatBorder(this);
  SetSurfaceBackColor(RGBValue(255, 255, 255));

  Kats = new KatTree(this);
  // The member was built with a null tree, since Kats did not exist yet; this must be replaced
  // before any node call.
  nodes_ = KatNodes(Kats, &imageList_);
  Kats->setHeaderHidden(true);
  Kats->setColumnCount(1);
  Kats->setFrameShape(QFrame::NoFrame);
  Kats->setRootIsDecorated(true);
  Kats->setItemDelegate(new KatDelegate(this, Kats));
  Kats->header()->setSectionsClickable(false);
  Kats->viewport()->installEventFilter(this);
  SetLabelEdit(0);
  connect(Kats, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { emit NodeClick(node); });

  const QFont titleFont = MakeQFont(StdFont::Make("Tahoma", 8.25), logicalDpiY());
  const QFont linkFont = MakeQFont(StdFont::Make("Tahoma", 6.75, true), logicalDpiY());
  // The tree reads in the control's own font, like its title.
  Kats->setFont(titleFont);
  cName = new QLabel(QStringLiteral("Name"), this);
  cName->setFont(titleFont);
  cName->setStyleSheet("QLabel { color: #1f2d3a; background: transparent; }");
  const char* captions[] = {"dodaj", "edytuj", "usuń"};
  for (int i = 0; i < 3; ++i) {
    Button[i] = new QLabel(QString::fromUtf8(captions[i]), this);
    Button[i]->setFont(linkFont);
    Button[i]->setCursor(Qt::PointingHandCursor);
    Button[i]->setAttribute(Qt::WA_Hover);
    Button[i]->setStyleSheet(
        "QLabel { color: #3a5f82; background: transparent; } QLabel:hover { color: #d26a00; }");
    Button[i]->installEventFilter(this);
  }
  // Only places 0 and 3 are filled here, so loops over Lbl have to test for null.
  for (int i : {0, 3}) {
    Lbl[i] = new QLabel(QStringLiteral("|"), this);
    Lbl[i]->setFont(linkFont);
    Lbl[i]->setStyleSheet("QLabel { color: #9aa5b1; background: transparent; }");
  }
  PlaceChildren();
  resize(200, 300);
}

void Kat::SetButtonsVisible(bool value) {
  for (QLabel* link : Button)
    if (link) link->setVisible(value);
  for (QLabel* separator : Lbl)
    if (separator) separator->setVisible(value);
}

void Kat::SetLabelEdit(int mode) {
  labelEdit_ = mode;
  // Mode 0 lets a click on the selected node or the edit key start renaming. Other modes leave
  // only StartLabelEdit, because editItem does not depend on the triggers.
  Kats->setEditTriggers(mode == 0 ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
}

QTreeWidgetItem* Kat::SelectedItem() const {
  QTreeWidgetItem* current = Kats->currentItem();
  // The current item can be unselected in Qt; such a node does not count as selected.
  return current && current->isSelected() ? current : nullptr;
}

void Kat::SetSelectedItem(QTreeWidgetItem* node) {
  if (!node) {
    Kats->setCurrentItem(nullptr);
    Kats->clearSelection();
    return;
  }
  Kats->setCurrentItem(node);
  node->setSelected(true);
}

QTreeWidgetItem* Kat::HitTest(float X, float Y) const {
  // Undoes the twips of MouseArgs, so the coordinates of MouseUp can be passed straight in. At 96
  // dpi 300 becomes pixel 20.
  return Kats->itemAt(QPoint(RoundPx(X / ScreenTwipsX()), RoundPx(Y / ScreenTwipsY())));
}

void Kat::StartLabelEdit() {
  if (QTreeWidgetItem* node = SelectedItem()) Kats->editItem(node, 0);
}

void Kat::PlaceChildren() {
  const QPoint o = contentsRect().topLeft();
  cName->setGeometry(o.x() + Px(120), o.y() + Px(75, false), qMax(0, InnerWidth() - Px(120)), Px(255, false));
  // The links at their designed places, moved right where a wider font
  // would make them overlap.
  const std::pair<QLabel*, int> row[] = {
      {Button[0], 120}, {Lbl[3], 600}, {Button[1], 720}, {Lbl[0], 1275}, {Button[2], 1440}};
  int right = 0;
  for (const auto& [label, left] : row) {
    label->adjustSize();
    // At 96 dpi the first separator belongs at 40; if "dodaj" ended at 43, it would start at 46
    // instead, and later links would shift only as far as needed.
    const int x = qMax(Px(left), right == 0 ? 0 : right + 3);
    label->move(o.x() + x, o.y() + Px(360, false));
    right = x + label->width();
  }
}

void Kat::Layout() {
  SetSurfaceBackColor(RGBValue(255, 255, 255));
  // Clearing wipes the whole image, so the caption has to be painted after it.
  ClearSurface(RGBValue(255, 255, 255));
  const QPoint o = contentsRect().topLeft();
  const int top = RoundPx(captionHeight_);
  Kats->setGeometry(o.x(), o.y() + top, InnerWidth(), qMax(0, InnerHeight() - top));
  PlaceChildren();
  PaintCaption();
  RefreshSurface();
}

void Kat::PaintCaption() {
  const float w = float(InnerWidth());
  Pass pass(this);
  HDC dc = pass.dc();
  const int upper = int(captionHeight_ / 2);
  TextEdit::DrawGradient(dc, TextEdit::MakeRGB(255, 255, 255), TextEdit::MakeRGB(250, 250, 250), 0, 0, w - 2,
                         float(upper), 1);
  TextEdit::DrawGradient(dc, TextEdit::MakeRGB(242, 242, 242), TextEdit::MakeRGB(213, 213, 213), 0,
                         float(upper), w - 2, captionHeight_ - upper - 2, 1);
  DCStyles styles;
  styles.SethDC(dc);
  styles.ChangePen(1, RGBValue(255, 255, 255));
  // The lines use the fixed numbers 39 and 40, while the gradients and the tree's top follow
  // captionHeight_; a new height needs both changed.
  TextEdit::DrawLine(dc, 0, 0, 0, 39);
  styles.ChangePen(1, vbButtonShadow);
  TextEdit::DrawLine(dc, 0, 39, w - 1, 39);
  TextEdit::DrawLine(dc, w - 1, 0, w - 1, 40);
  styles.KillPen();
}

void Kat::Button_Click(int index) {
  QTreeWidgetItem* node = SelectedItem();
  switch (index) {
    case 0: {
      QString parentKey;
      // A new node is meant to be a sibling of the selected one: the parent's key is sent, or the
      // node's own key if it is a root. With no selection the key is empty.
      if (node) parentKey = KatNodes::Key(node->parent() ? node->parent() : node);
      emit AddClick(parentKey);
      break;
    }
    case 1:
      if (node) StartLabelEdit();
      break;
    case 2:
      if (node) emit DeleteClick(KatNodes::Key(node));
      break;
  }
}

void Kat::Button_MouseDown(int index) {
  // Sent on the press, so the owner hears of it before the release opens the editor.
  if (index == 1 && SelectedItem()) emit BeforeEdit(KatNodes::Key(SelectedItem()));
}

bool Kat::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == Kats->viewport()) {
    if (type == QEvent::MouseButtonRelease) {
      const VbMouseArgs a = MouseArgs(static_cast<QMouseEvent*>(event));
      emit MouseUp(a.Button, a.Shift, a.X, a.Y);
    }
    // The signal only reports the release; false lets the tree handle it as usual.
    return false;
  }
  const auto it = std::find(Button.begin(), Button.end(), watched);
  if (it == Button.end()) return DrawnControl::eventFilter(watched, event);
  const int index = int(it - Button.begin());
  // The second press of a quick pair arrives as a double click and must count as a press, or its
  // release would not be a click.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    pressedLink_ = *it;
    Button_MouseDown(index);
    return true;
  }
  if (type == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A click needs the left button and a release inside the link that was pressed, so dragging
    // off it cancels.
    const bool click = pressedLink_ == *it && mouse->button() == Qt::LeftButton &&
                       (*it)->rect().contains(mouse->position().toPoint());
    // Cleared before the handler runs, so whatever the signals set off finds no link still
    // pressed.
    pressedLink_ = nullptr;
    if (click) Button_Click(index);
    return true;
  }
  return false;
}
