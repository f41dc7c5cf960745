#pragma once
// The goods page of the main window ("Usługi i magazyn"): the services and
// stock folder trees in the side pane, the list of the chosen folder beside
// it with the column set of its side, its menu, its toolbar keys and their
// rules, its status and its answer to a notice of goods. InstallTowar()
// installs it.
#include <QList>
#include <QString>
#include <QStringList>

#include "registers/folder_section.h"

class ListView;
class QMenu;

class GoodsPage final : public FolderPage {
 public:
  GoodsPage();
  // The page of the window, or null when it is not installed.
  static GoodsPage* Of(const Panel& panel);

  void KeepChoices(Panel& panel) override;
  bool RunSharedKey(Panel& panel, const QString& key) override;

  // The two roots ("Usługi", "Magazyn") and their folders built again in the
  // side pane; with drawList, or when the page is stale, the folder shown
  // before (or its nearest parent still there) is loaded again, else the
  // node loaded last is only selected.
  void Towar_GetKat(Panel& panel, bool drawList) { GetKat(panel, drawList); }
  // The list of a folder's node loaded in the column set of its side,
  // keeping the user's place when the folder shown is read again.
  void LoadGoods(Panel& panel, QTreeWidgetItem* node) { LoadFolder(panel, node); }
  // The rows of these goods in the loaded folder's list written as stored:
  // a new one added as the selected row, the page's commands enabled.
  void Towar_WriteRows(Panel& panel, const QList<qint64>& ids) { WriteRows(panel, ids); }

  ListView*& Towar_Lista = list_;
  QMenu*& TowarMnu = menu_;
  int& TowarNodeIndex = nodeIndex_;
  // The keys of the folder loaded last and of its parents, its own first.
  QStringList& TowarNodePath = nodePath_;

 private:
  void BuildMenu(Panel& panel, QMenu* menu) override;
  lvColData* ListBinder(Panel& panel) override;
  int FolderKind(const QTreeWidgetItem* node) const override;
  QString CountCaption(const Panel& panel) const override;
  void BeforeNodeClick(Panel& panel) override;
  void EnableMore(Panel& panel) override;
};
