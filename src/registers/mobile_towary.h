#pragma once
// Mobile "Kolvane Mobile - towar w Internecie": the shop's own category
// tree and the goods and services published in it. The user builds the
// tree, publishes goods into a category and services without one, takes
// them out again, opens a good's shop settings and sends the whole offer to
// the shop service. Every change is written at once, one transaction each.
#include <QDialog>
#include <QHash>
#include <QString>

class BlueCommand;
class ImageList;
class Kat;
class ListItem;
class ListView;
class QAction;
class QMenu;
class QTabWidget;
class QTreeWidgetItem;
class ToolBarN;

class Mobile : public QDialog {
  Q_OBJECT
 public:
  explicit Mobile(QWidget* parent = nullptr);
  ~Mobile() override;

  // The list's binder name.
  static const QString kLista;

  void GetKat();
  void GetItems_Colors(ListItem* item);
  void SetButtonsEnabled();

  void Kats_NodeClick(QTreeWidgetItem* node);
  void Kats_AfterEdit(const QString& id, const QString& name);
  void Kats_MouseUp(int button, int shift, float x, float y);
  void CatNew_Click();
  void CatEdit_Click();
  void CatEmpty_Click();
  void CatDel_Click();
  void DodajTowarDoInternetu();
  void UsunTowarZInternetu();
  void List_DblClick();
  void Toolbar_main_ButtonClick(const QString& key);
  void WyslijTowarNaSerwer();

  ToolBarN* Toolbar_main = nullptr;
  QTabWidget* SSTab1 = nullptr;
  Kat* Kats = nullptr;
  ListView* List = nullptr;
  BlueCommand* ButtonGet = nullptr;
  BlueCommand* ButtonClose = nullptr;
  QMenu* Cats = nullptr;  // "Katalogi"
  QAction* CatNew = nullptr;
  QAction* CatEdit = nullptr;
  QAction* CatEmpty = nullptr;
  QAction* CatDel = nullptr;
  QTreeWidgetItem* ShownNode = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Form_Load();
  // The node's list: its scope from its key and where it lies.
  void PokazTowarKatalogu(QTreeWidgetItem* node);
  // Whether the node is "Magazyn" or lies below it.
  bool UnderMagazyn(const QTreeWidgetItem* node) const;
  ListItem* AddRow(qint64 id);

  ImageList* buttons_ = nullptr;
  ImageList* nodes_ = nullptr;
  QString rowIcon_;
  bool binderAdded_ = false;
  // The stored names of the categories, to put a name back when its
  // renaming could not be stored.
  QHash<qint64, QString> names_;
};
