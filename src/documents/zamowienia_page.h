#pragma once
// The orders page of the main window (section "zamowienia"): one register
// at a time in ZleceniaList (service orders, statements of service orders
// or customer orders, chosen with the options ZamowieniaRodzaj), for the
// period and contractors of the period dialog, with its popup menu and the
// commands New, Edit, Delete and Print by kind. The page object owns the
// page: its controls, its popup, its period filter, the kind it keeps in the
// firm's options and its side grid's entries. The service-order branch is
// built here; the statement and customer-order editors and printouts
// register themselves in `Openers`.
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "controls/selectperiod.h"
#include "documents/zamowienia_data.h"
#include "mainwindow/sectionpage.h"

struct ChangeNotice;
class BlueCommand;
class ListItem;
class ListView;
class PageTitleBar;
class Panel;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QRadioButton;

class ZamowieniaPage : public QObject, public SectionPage {
  Q_OBJECT
 public:
  ZamowieniaPage();
  ~ZamowieniaPage() override;
  // The page object of the main window, or null when the page is not
  // installed.
  static ZamowieniaPage* Of(const Panel& panel);

  // The main window the page was built on (null before Build).
  Panel* P = nullptr;

  // ---- Controls ----
  PageTitleBar* ZamowieniaDate = nullptr;
  std::array<QRadioButton*, 3> ZamowieniaRodzaj{};
  QLabel* ZamowieniaDateCap = nullptr;
  BlueCommand* ZamowieniaDateChange = nullptr;
  QFrame* Line2 = nullptr;
  ListView* ZleceniaList = nullptr;
  // The list's popup; the page shows the entries of the kind listed.
  QMenu* ZleceniaMnu = nullptr;
  // The period filter; the page keeps its own while the main window is open.
  Okres Zamowienia_Okres;

  // What the commands of one kind open: a new document, a stored one (by
  // the id text of its row key), its printout, and its deletion with what
  // follows it (the service-order editor deletes its statement through
  // it). Unset: nothing happens. Set by InstallZamowienia, for every page
  // object.
  struct KindOpeners {
    std::function<void(ZamowieniaPage&)> nowy;
    std::function<void(ZamowieniaPage&, const QString&)> edytuj;
    std::function<void(ZamowieniaPage&, const QString&)> drukuj;
    std::function<void(ZamowieniaPage&, const QString&)> usun;
  };
  static inline std::array<KindOpeners, 3> Openers;

  // The kind of the option that is on.
  zamowienia::Kind Rodzaj() const;

  // ---- The section ----
  SectionInfo Section() const override;
  unsigned Kinds() const override;
  void Build(Panel& panel, QWidget* page) override;
  // The column sets of the three kinds bound, the flat header and border,
  // the period of this month, the kind stored in the options restored and
  // the period's caption.
  void Load(Panel& panel, const QDate& today) override;
  // zamowienia_visible in the options; the widths and sort of the list in
  // the settings text.
  void KeepChoices(Panel& panel) override;
  void Show(Panel& panel, bool stale) override;
  void Changed(Panel& panel, const ChangeNotice& notice) override;
  void WriteStatus(Panel& panel) override;
  void WriteSidePane(Panel& panel) override;
  void Resize(Panel& panel, float width, float height) override;
  bool RunToolbarKey(Panel& panel, const QString& key) override;
  bool RunSharedKey(Panel& panel, const QString& key) override;
  bool EnableCommands(Panel& panel, const QString& key) override;

  // ---- Public operations ----
  // The kind switch: the widths of the set left are stored, the kind's
  // loader runs and its option turns bold.
  void Zamowienia_SetRodzaj(int index);
  void ZleceniaGet();
  void ZestawieniaGet();
  void ZamowieniaGet();
  // Rebuilds the list with the kind's records for the filter; a failure
  // shows its description and leaves the list empty.
  void Load(zamowienia::Kind kind);
  void Zlecenia_SetStatus();
  // A change notice of orders while the page is shown: when only documents
  // of the listed kind (with their lines) were written, their rows are
  // written again through the kind's column set, a new one added, selected
  // and scrolled into view, a deleted one removed; anything else loads the
  // list again.
  void Changed(const ChangeNotice& notice);

  // ---- Commands ----
  void ZleceniaMnuNew_Click();
  void ZleceniaMnuEdit_Click();
  void ZleceniaMnuDel_Click();
  void ZleceniaMnuPrint_Click();

  // ---- Events ----
  void ZamowieniaDateChange_Click();
  void ZleceniaList_ColumnClick(int position);
  void ZleceniaList_DblClick();
  // 1 left, 2 right, 4 middle.
  void ZleceniaList_MouseUp(int button);
  void ZamowieniaDate_Resize();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls(QWidget* page);
  void BuildMenu();
  void SetUpControls();
  // The kind the options show, as the page shows and keeps it: the last
  // when none is on.
  int ShownKind() const;
  // The stored kind of the options (0 when missing or unreadable).
  void RestoreOrdersKind();
  // An entry of the popup by its name: a command, a submenu or a separator.
  QAction* Entry(const char* name) const;
  void PopupMenu(QMenu* menu);
  // The id text of the current row's key; "" without a current row.
  QString CurrentId() const;
};
