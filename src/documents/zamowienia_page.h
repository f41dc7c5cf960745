#pragma once
// The orders page of the main window (section "zamowienia"): one register
// at a time in ZleceniaList (service orders, statements of service orders
// or customer orders, chosen with the options ZamowieniaRodzaj), for the
// period and contractors of the period dialog, with its popup menu and the
// commands New, Edit, Delete and Print by kind. The page object owns the
// page's logic; its controls and filter fields are the main window's. The
// service-order branch is built here; the statement and customer-order
// editors and printouts register themselves in `Openers`.
#include <QObject>
#include <QString>
#include <array>
#include <functional>

#include "documents/zamowienia_data.h"

struct ChangeNotice;
class ListItem;
class Panel;
class QMenu;

class ZamowieniaPage : public QObject {
  Q_OBJECT
 public:
  explicit ZamowieniaPage(Panel& panel);
  // The page object of the main window, made on first use.
  static ZamowieniaPage& Of(Panel& panel);

  Panel& P;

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
  void SetUpControls();
  void PopupMenu(QMenu* menu);
  // The id text of the current row's key; "" without a current row.
  QString CurrentId() const;
};
