#pragma once
// The post section of the main window ("Poczta") as the window drives it:
// its fixed tree of four nodes ("Etykiety" with "Kontrahenci" and "Towar",
// and "Potwierdzenia nadania"), its two sub-pages (the labels list and the
// dispatch books list) of which the chosen node shows one, the dispatch
// books' popup menu, its toolbar keys and their rules, its status and its
// answer to a notice of the post tables. InstallPoczta() (registers/poczta.h)
// installs it; the labels and dispatch books commands it runs are there.
//
// The label-sheet settings (Panel::EtykietyFont, EtykietyWhere, ...) stay
// the window's: the settings window "Etykiety - ustawienia" reads and
// writes them from the window it is given, whether this page is installed
// or not.
#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "mainwindow/sectionpage.h"

class ListView;
class Panel;
class QMenu;
class QObject;
class QTreeWidgetItem;
class QWidget;

class PostPage final : public SectionPage {
 public:
  PostPage();
  ~PostPage() override;
  PostPage(const PostPage&) = delete;
  PostPage& operator=(const PostPage&) = delete;

  // The post page of the window, or null when it is not installed.
  static PostPage* Of(const Panel& panel);

  SectionInfo Section() const override;
  unsigned Kinds() const override;
  // The two sub-pages with their lists, and the dispatch books' popup.
  void Build(Panel& p, QWidget* page) override;
  // The lists' flat headers, the books' column set, the labels' one
  // column, and the tree's first node to open on.
  void Load(Panel& p, const QDate& today) override;
  void Show(Panel& p, bool stale) override;
  void Changed(Panel& p, const ChangeNotice& notice) override;
  void WriteStatus(Panel& p) override;
  void WriteSidePane(Panel& p) override;
  void Resize(Panel& p, float width, float height) override;
  void Resized(Panel& p, QObject* watched) override;
  void NodeClick(Panel& p, QTreeWidgetItem* node, int index) override;
  bool FixedTree() const override { return true; }
  bool RunToolbarKey(Panel& p, const QString& key) override;
  bool RunSharedKey(Panel& p, const QString& key) override;
  bool EnableCommands(Panel& p, const QString& key) override;

  // The four-node tree built in the window's side tree, and the click on
  // the node chosen last (PocztaNodeIndex).
  void Poczta_BuildTree(Panel& p);
  // The chosen node's sub-page shown with its toolbar keys: a labels node
  // empties the list when it is the other kind than shown last; the books
  // node reads the books once, while its list is empty.
  void LoadPost(Panel& p, QTreeWidgetItem* node);

  // ---- Controls ----
  // 0 the labels, 1 the dispatch books; children of the stacked page.
  std::array<QWidget*, 2> dane_poczta{};
  ListView* EtykietyListItems = nullptr;
  ListView* ListyList = nullptr;
  // The dispatch books' popup (a right click on their list).
  QMenu* PocztaPotwMnu = nullptr;

  // ---- State ----
  // The tree's node loaded last, opened again at the next show.
  int PocztaNodeIndex = 1;
  // The labels node whose kind the labels list holds.
  QString EtykietyNodeKey;

 private:
  // Whether the dispatch books' sub-page is the one shown.
  bool Books() const;
};
