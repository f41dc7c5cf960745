#pragma once
// Kat: the category tree under a drawn caption band that carries the tree's
// title and the links "dodaj", "edytuj" and "usuń". The control does no data
// work: it turns link clicks, node clicks and finished renamings into events
// and the host fills the tree through Nodes().
//
// Node keys are the host's: a three-character prefix and, for a stored
// record, the record's number ("ID=12"); a key of exactly three characters
// marks a fixed node whose label cannot be edited.
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <array>

#include "controls/drawncontrol.h"
#include "shared/imagelist.h"

class Kat;

// TreeView's ways of placing a new node against its relative.
enum TreeRelationship : int { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

// The tree's keyed nodes, in the order they were added (Index from 1).
class KatNodes {
 public:
  KatNodes(QTreeWidget* tree, const ImageList* const* images) : tree_(tree), images_(images) {}

  // A node under (tvwChild) or beside the node with the relative key; with
  // no relative, a root node. Images are keys of the tree's image list. Null
  // when the key is already in the tree or the relative is not.
  QTreeWidgetItem* Add(const QString& relative, int relationship, const QString& key, const QString& text,
                       const QString& image = QString(), const QString& selectedImage = QString());
  QTreeWidgetItem* Add(const QString& key, const QString& text, const QString& image = QString());
  void Clear();
  int Count() const;
  // By place (from 1) or by key; null when there is none.
  QTreeWidgetItem* Item(int index) const;
  QTreeWidgetItem* Item(const QString& key) const;
  // Removes the node and the nodes under it.
  void Remove(int index);
  void Remove(const QString& key);

  static QString Key(const QTreeWidgetItem* node);
  // The texts from the root down, joined by "\".
  static QString FullPath(const QTreeWidgetItem* node);
  int Index(const QTreeWidgetItem* node) const;

 private:
  QList<QTreeWidgetItem*> Ordered() const;

  QTreeWidget* tree_;
  const ImageList* const* images_;
};

// The tree inside the control: it refuses to edit fixed nodes and hands a
// finished renaming to the control.
class KatTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit KatTree(Kat* owner);
  // A label is being edited.
  bool Editing() const { return state() == EditingState; }

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

 private:
  Kat* owner_;
};

class Kat : public DrawnControl {
  Q_OBJECT
 public:
  explicit Kat(QWidget* parent = nullptr);

  void SetButtonsVisible(bool value);
  KatNodes& Nodes() { return nodes_; }
  QString CaptionName() const { return cName->text(); }
  void SetCaptionName(const QString& name) { cName->setText(name); }
  // 0 automatic (a click on the selected node starts the renaming), 1 manual.
  int LabelEdit() const { return labelEdit_; }
  void SetLabelEdit(int mode);
  QTreeWidgetItem* SelectedItem() const;
  void SetSelectedItem(QTreeWidgetItem* node);
  void StopEdit() {}
  void SetImageList(const ImageList* images) { imageList_ = images; }
  // The node at a point given in the coordinates of MouseUp (twips of the
  // tree); null for none.
  QTreeWidgetItem* HitTest(float X, float Y) const;
  void StartLabelEdit();

  // The tree's sorted flag, set after every finished renaming.
  bool Sorted() const { return Kats->isSortingEnabled(); }

  // Constituent controls, as the window designer named them.
  KatTree* Kats;
  QLabel* cName;
  std::array<QLabel*, 3> Button{};  // "dodaj", "edytuj", "usuń"
  std::array<QLabel*, 4> Lbl{};     // separators: only 0 and 3 exist

 signals:
  void NodeClick(QTreeWidgetItem* Node);
  void MouseUp(int Button, int Shift, float X, float Y);
  void AddClick(const QString& ParentKey);
  void DeleteClick(const QString& Key);
  void AfterEdit(const QString& Id, const QString& NewText);
  void BeforeEdit(const QString& Key);

 protected:
  void FirstShow() override { Layout(); }
  void Resized() override {
    if (IsShown()) Layout();
  }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class KatTree;
  friend class KatDelegate;
  void Layout();
  void PaintCaption();
  void PlaceChildren();
  void Button_Click(int index);
  void Button_MouseDown(int index);
  // Whether editing of the node may start (fixed nodes may not).
  bool Kats_BeforeLabelEdit(const QTreeWidgetItem* node) const;
  // A renaming finished with the text; true when the new text is to stay.
  bool Kats_AfterLabelEdit(QTreeWidgetItem* node, const QString& newText);

  KatNodes nodes_;
  const ImageList* imageList_ = nullptr;
  int labelEdit_ = 0;
  float captionHeight_ = 40;
  QPointer<QLabel> pressedLink_;
};
