#pragma once
// The goods page of the main window ("Usługi i magazyn"): the services and
// stock folder trees in the side pane, the list of the chosen folder beside
// it with the column set of its side, its menu, its toolbar keys and their
// rules, its status and its answer to a notice of goods. InstallTowar()
// installs it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "mainwindow/sectionpage.h"

class ListView;
class QMenu;

class GoodsPage final : public SectionPage {
 public:
  // The page of the window, or null when it is not installed.
  static GoodsPage* Of(const Panel& panel);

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
  QMenu* Menu(const Panel&) const override { return TowarMnu; }
  void NodeClick(Panel& panel, QTreeWidgetItem* node, int index) override;
  bool Folders(const Panel& panel, FolderSide* side) const override;
  bool RunToolbarKey(Panel& panel, const QString& key) override;
  bool RunSharedKey(Panel& panel, const QString& key) override;
  bool EnableCommands(Panel& panel, const QString& key) override;

  // The two roots ("Usługi", "Magazyn") and their folders built again in the
  // side pane; with drawList, or when the page is stale, the folder shown
  // before (or its nearest parent still there) is loaded again, else the
  // node loaded last is only selected.
  void Towar_GetKat(Panel& panel, bool drawList);
  // The list of a folder's node loaded in the column set of its side,
  // keeping the user's place when the folder shown is read again.
  void LoadGoods(Panel& panel, QTreeWidgetItem* node);
  // The rows of these goods in the loaded folder's list written as stored:
  // a new one added as the selected row, the page's commands enabled.
  void Towar_WriteRows(Panel& panel, const QList<qint64>& ids);

  ListView* Towar_Lista = nullptr;
  QMenu* TowarMnu = nullptr;
  int TowarNodeIndex = 0;
  // The keys of the folder loaded last and of its parents, its own first.
  QStringList TowarNodePath;

 private:
  // The condition of the loaded folder's list, as its load reads it.
  void GoodsCondition(const Panel& panel, QString* condition, QVariantList* params) const;
};
