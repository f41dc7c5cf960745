#pragma once
// The cash page of the main window (section "kasa", Page::Kasa): the tree of
// desks ("KA=" and the desk's id) with their reports ("RA=" and the report's
// id) in KatMain, the link panel KasaButtons, and, on a report, the title bar
// Kasa_Title over the entry list KasaList. The page object owns its
// controls, its menus, its period and its logic; InstallKasa installs it in
// the main window. What an editor stored reaches it as a change notice.
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "documents/kasa_data.h"
#include "mainwindow/sectionpage.h"

struct ChangeNotice;
class BlueCommand;
class ListItem;
class ListView;
class lvColData;
class PageTitleBar;
class Panel;
class QDialog;
class QFrame;
class QLabel;
class QMenu;
class QTreeWidgetItem;
class clsSelectPeriod;

class KasaPage : public QObject, public SectionPage {
  Q_OBJECT
 public:
  KasaPage();
  ~KasaPage() override;

  // The page object of a main window, or null when the page is not installed.
  static KasaPage* Of(const Panel& panel);
  // The page object of the loaded main window, or null.
  static KasaPage* Current();

  // The main window the page was built on (null before Build).
  Panel* P = nullptr;

  // ---- The page in the main window ----
  SectionInfo Section() const override;
  unsigned Kinds() const override;
  // Its controls on its stacked page, its section menu "Kasa" with the
  // popup "Nowy dokument" first, and the tree's popups of a desk and of a
  // report.
  void Build(Panel& panel, QWidget* page) override;
  // The list's flat header and column set, the borders of the title bar
  // and the link panel, the pictures, and the period: the current year,
  // every contractor.
  void Load(Panel& panel, const QDate& today) override;
  void Unload(Panel& panel) override;
  void Show(Panel& panel, bool stale) override;
  void Changed(Panel& panel, const ChangeNotice& notice) override;
  // The cash tree's node click writes the status of the node it loads.
  void WriteStatus(Panel&) override {}
  void WriteSidePane(Panel&) override {}
  void Resize(Panel& panel, float width, float height) override;
  QMenu* Menu(const Panel&) const override { return KasaMnu; }
  void NodeClick(Panel& panel, QTreeWidgetItem* node, int index) override;
  // The tree holds the cash desks ("KA...") and their reports.
  bool AddNode(Panel& panel, const QString& key) override;
  bool DeleteNode(Panel& panel, const QString& key) override;
  void BeforeNodeEdit(Panel& panel, const QString& key) override;
  bool TreePopup(Panel& panel) override;
  bool RunToolbarKey(Panel& panel, const QString& key) override;
  bool EnableCommands(Panel& panel, const QString& key) override;

  // ---- Controls ----
  PageTitleBar* Kasa_Title = nullptr;
  QLabel* KasaCurrentDate = nullptr;
  ListView* KasaList = nullptr;
  QFrame* KasaButtons = nullptr;
  BlueCommand* KasaSelectDate = nullptr;
  QFrame* Line4 = nullptr;
  QLabel* KasaRaport_Info = nullptr;
  std::array<QLabel*, 3> pic{};  // the link panel's icons: 0 and 2
  std::array<QLabel*, 2> KasaNicNew{};
  QFrame* Line3 = nullptr;
  QLabel* KasaInfo = nullptr;
  // The section menu, its popup of new documents, and the tree's popups.
  QMenu* KasaMnu = nullptr;
  QMenu* KasaMnuNewBg = nullptr;
  QMenu* KasaRootMnu = nullptr;
  QMenu* KasaRaportMnu = nullptr;

  // ---- State ----
  // The period of the entry list, from the load to the unload.
  std::unique_ptr<clsSelectPeriod> KasaPeriod;
  // The tree's node whose list or links the page shows.
  int KasaNodeIndex = 0;

  // ---- Public operations ----
  // Rebuilds the tree: the current desk first, then by opening date. With
  // DrawList the current report of the current desk (else the current desk,
  // else the first desk) is selected and shown; without it the node at the
  // remembered position is selected and nothing is reloaded.
  void Kasa_GetKat(bool DrawList);
  // The page mode of the selected node: link panel for a desk or an empty
  // tree, title bar and list for a report.
  void Kasa_SetPage();
  // The warning of the link panel: no desk, no current desk, no current
  // report; empty otherwise.
  void Kasa_SetInfo();
  // The status bar of the cash page: the number of listed documents of the
  // selected report (or of desks on a desk node) and the node's path.
  void Kasa_SetStatus();
  // Look of a desk node: current bold with image 8, else image 1 (2 selected).
  void Kasa_SetMode(QTreeWidgetItem* Item, bool isSelected);
  // Look of a report node: image 8 when current, else 6.
  void Kasa_Raport_SetMode(QTreeWidgetItem* Item, bool isSelected);
  QString Kasa_GetKat_LabelKasa(const kasa::KasaRecord& RcSet) const;
  QString Kasa_GetKat_LabelRaport(const kasa::RaportRecord& RcSet) const;
  QString Kasa_GetList_LabelRaport(const kasa::RaportRecord& RcSet) const;
  // Reloads the entries of the selected report node for the page's period.
  void Kasa_GetItems();
  // Re-reads the selected report: its node caption and KasaRaport_Info.
  void KasaRaport_Refresh();
  // A notice of stored cash records (a desk, a report or an entry saved)
  // while the page is shown. Every node takes its stored caption and marks;
  // a desk or report the tree lacks (the one just saved) is added at the end
  // of the tree or of its desk, selected and loaded as a click does.
  // Otherwise the selected report's list writes the entries the notice
  // names, or is read again when it cannot (WriteNamedEntries), unless the
  // notice says its rows were written already (`applied`); the warning, the
  // report's title and the status follow (the status of a selected desk
  // only when it is the node the page shows).
  void Kasa_Changed(const ChangeNotice& notice);

  // ---- Commands ----
  void KasaRootMnuSelect_Click();
  void KasaRaportMnuSelect_Click();
  void Kasa_New();
  void Kasa_Edit();
  void Kasa_Delete();
  void KasaRaport_New();
  void KasaRaport_Edit();
  void KasaRaport_Delete();

  // ---- Events ----
  void KasaSelectDate_Click();
  void KasaNicNew_Click(int Index);
  void KasaList_ColumnClick(int position);
  void KasaList_DblClick();
  void KasaList_KeyDown(int KeyCode);
  void KasaList_MouseUp(int Button);

  // The image (1 "dir", 2 "dir_open", 6 "desc", 8 "person") a cash node
  // shows; 0 for none.
  static int NodeImage(const QTreeWidgetItem* node);
  // Whether the entry of a list row is cancelled.
  static bool RowCancelled(const ListItem* row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpControls();
  // Stretches the separators and the backgrounds to their panels.
  void LayOut();
  void SetNodeImage(QTreeWidgetItem* node, int image, int selectedImage);
  void PopupMenu(QMenu* menu);
  // An in-place rename of a cash node is not kept: the tree is rebuilt from
  // the records with the same node selected.
  void RestoreCaptions();
  QTreeWidgetItem* Selected() const;
  // The node of a stored desk (`deskKey` empty) or report of the desk
  // `deskKey`: an existing node takes `caption`; a missing one is added at
  // the end of the tree or of its desk, and `added` is set. Null when the
  // tree refused it.
  QTreeWidgetItem* PutNode(const QString& deskKey, const QString& key, const QString& caption,
                           bool* added = nullptr);
  // Every stored desk and report put in the tree (PutNode) with its marks,
  // in the tree's order: the current desk first, then by opening date. With
  // `selectCurrent` the current desk is selected and opened, and then its
  // current report. The node added last, or null. The desks and reports
  // are read again with `read`, else taken as last read (the tree built
  // again for a page shown again with no notice of the cash desk since).
  QTreeWidgetItem* PutStoredNodes(bool selectCurrent, bool read = true);
  // The desks and their reports as last read.
  struct StoredDesk {
    kasa::KasaRecord desk;
    QList<kasa::RaportRecord> raporty;
  };
  std::optional<QList<StoredDesk>> stored_;
  // The entries a notice names written into the shown report's list as
  // stored (rewritten, added at the end as the selected row, or removed),
  // when the notice knows every entry written and each keeps its place in
  // the list's order and its cancel mark; false when the list must be read
  // again. A report of thousands of entries is not read whole for each
  // document saved.
  bool WriteNamedEntries(const ChangeNotice& notice, qint64 idRaport);
};

// Fills the list with the entries of the report for the period and its
// contractors, by position: key "ID=" and the id, the small icon "paper", or
// "red" with every cell in the button-shadow grey for a cancelled entry,
// whose row Tag is true. Throws db::Error; the list keeps the rows read.
int KasaFillList(ListView& list, const lvColData& binder, const clsSelectPeriod& period, qint64 idRaport);
