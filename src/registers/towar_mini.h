#pragma once
// The goods picker "Wybór towaru/usługi". A caller fills a clsTowarMini
// (sale or export prices, goods only, services only or both, one row or
// several), calls Show and reads Id and Nazwa afterwards: "" when nothing
// was chosen. The window shows a folder tree and a list per kind, with the
// prices the request asks for; records can be added, edited, deleted and
// searched from it.
#include <QDialog>
#include <QString>
#include <QVariant>
#include <array>

#include "shared/changes.h"

class BlueCommand;
class ImageList;
class ListItem;
class ListView;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ToolBarN;

class clsTowarMini {
 public:
  QString Id;
  QString Nazwa;
  bool Export = false;
  bool Sprzedaz = false;
  bool MultiSelect = false;
  int Rodzaj = 0;  // 0 both tabs, 1 goods only, 2 services only

  // Opens the picker modally; only OK writes Id and Nazwa.
  void Show(QWidget* parent = nullptr);
};

class TowarUslugi_mini : public QDialog {
  Q_OBJECT

 public:
  // The kinds of change after which the window reads what it shows again
  // (the goods and their folders).
  static constexpr unsigned kFollows = Change::Goods;
  explicit TowarUslugi_mini(QWidget* parent = nullptr);
  ~TowarUslugi_mini() override;

  clsTowarMini* MyClass = nullptr;

  // Opening: the price formulas, the column sets, the size kept from the
  // last closing, the trees and lists for the request's kind.
  void Form_Load();
  void Towar_GetKat();
  void SetButtonsEnabled();
  void Towar_kat_NodeClick(int tree, QTreeWidgetItem* node);
  void Towar_GoTo(qint64 id);
  void Toolbar_main_ButtonClick(const QString& key);
  void ButtonOK_Click();
  void ButtonClose_Click();
  void SSTab1_Click(int previous);

  // The current tab's list and its current (focused) row, if any.
  int CurrentTab() const;
  ListItem* CurrentRow(int tab) const;

  ToolBarN* Toolbar_main = nullptr;
  QTabWidget* SSTab1 = nullptr;
  std::array<QTreeWidget*, 2> Towar_kat{};
  std::array<ListView*, 2> Towar_Lista{};
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;
  std::array<QTreeWidgetItem*, 2> ShownNode{};
  static void FolderCondition(int tree, const QTreeWidgetItem* node, QString* condition,
                              QVariantList* params);
  void GoodsChanged(const ChangeNotice& notice);

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Towar_GetKat_Sub(qint64 parent, int tree);
  void Form_Unload();
  QTreeWidgetItem* AddNode(int tree, const QString& parentKey, const QString& key, const QString& text);

  ImageList* buttons_ = nullptr;
  ImageList* nodes_ = nullptr;
  std::array<bool, 2> setsAdded_{};
  bool unloaded_ = false;
  int lastTab_ = 0;
};
