#pragma once
// The contractors page of the main window ("Kontrahenci"): the folder tree
// of the contractors in the side pane, the list of the chosen folder beside
// it, its menu, its toolbar keys and their rules, its status and its answer
// to a notice of contractors. InstallKontrahenci() installs it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "mainwindow/sectionpage.h"

class ListView;
class QMenu;

class ContractorsPage final : public SectionPage {
 public:
  // The page of the window, or null when it is not installed.
  static ContractorsPage* Of(const Panel& panel);

  SectionInfo Section() const override;
  unsigned Kinds() const override;
  void Build(Panel& panel, QWidget* page) override;
  void Load(Panel& panel, const QDate& today) override;
  void KeepChoices(Panel& panel) override;
  void Show(Panel& panel, bool stale) override;
  void Changed(Panel& panel, const ChangeNotice& notice) override;
  void WriteStatus(Panel& panel) override;
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& panel, float width, float height) override;
  QMenu* Menu(const Panel&) const override { return KontrahenciMnu; }
  void NodeClick(Panel& panel, QTreeWidgetItem* node, int index) override;
  bool Folders(const Panel& panel, FolderSide* side) const override;
  bool RunToolbarKey(Panel& panel, const QString& key) override;
  bool RunSharedKey(Panel& panel, const QString& key) override;
  bool EnableCommands(Panel& panel, const QString& key) override;

  // The folder tree built again in the side pane; with drawList the folder
  // shown before (or its nearest parent still there) is loaded again, else
  // the node loaded last is only selected.
  void Kontrahenci_GetKat(Panel& panel, bool drawList);
  // The list of a folder's node loaded, keeping the user's place when the
  // folder shown is read again.
  void LoadContractors(Panel& panel, QTreeWidgetItem* node);
  // The rows of these contractors in the loaded folder's list written as
  // stored (lvColData::WriteRows): a new one added as the selected row, with
  // the page's commands enabled as after a click.
  void Kontrahenci_WriteRows(Panel& panel, const QList<qint64>& ids);

  ListView* Kontrahenci_Lista = nullptr;
  QMenu* KontrahenciMnu = nullptr;
  int KontrahenciNodeIndex = 0;
  // The keys of the folder loaded last and of its parents, the folder's own
  // first: a tree built again selects it by its key, or its nearest parent
  // when it is gone.
  QStringList KontrahenciNodePath;

 private:
  // The condition of the loaded folder's list, as its load reads it.
  void ContractorsCondition(const Panel& panel, QString* condition, QVariantList* params) const;
};
