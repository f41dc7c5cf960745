#pragma once
// The contractors page of the main window ("Kontrahenci"): the folder tree
// of the contractors in the side pane, the list of the chosen folder beside
// it, its menu, its toolbar keys and their rules, its status and its answer
// to a notice of contractors. InstallKontrahenci() installs it.
#include <QList>
#include <QString>
#include <QStringList>

#include "registers/folder_section.h"

class ListView;
class QMenu;

class ContractorsPage final : public FolderPage {
 public:
  ContractorsPage();
  // The page of the window, or null when it is not installed.
  static ContractorsPage* Of(const Panel& panel);

  void KeepChoices(Panel& panel) override;
  bool RunSharedKey(Panel& panel, const QString& key) override;

  // The folder tree built again in the side pane; with drawList the folder
  // shown before (or its nearest parent still there) is loaded again, else
  // the node loaded last is only selected.
  void Kontrahenci_GetKat(Panel& panel, bool drawList) { GetKat(panel, drawList); }
  // The list of a folder's node loaded, keeping the user's place when the
  // folder shown is read again.
  void LoadContractors(Panel& panel, QTreeWidgetItem* node) { LoadFolder(panel, node); }
  // The rows of these contractors in the loaded folder's list written as
  // stored (lvColData::WriteRows): a new one added as the selected row, with
  // the page's commands enabled as after a click.
  void Kontrahenci_WriteRows(Panel& panel, const QList<qint64>& ids) { WriteRows(panel, ids); }

  ListView*& Kontrahenci_Lista = list_;
  QMenu*& KontrahenciMnu = menu_;
  int& KontrahenciNodeIndex = nodeIndex_;
  // The keys of the folder loaded last and of its parents, the folder's own
  // first.
  QStringList& KontrahenciNodePath = nodePath_;

 private:
  void BuildMenu(Panel& panel, QMenu* menu) override;
  void WatchList(Panel& panel) override;
  QString CountCaption(const Panel& panel) const override;
  void EnableMore(Panel& panel) override;
};
