#pragma once
// "Wybór kontrahenta": the contractor picker. The caller creates a
// clsKontrahenciMini, sets MultiSelect, calls Show and reads Id and Nazwa
// (";"-joined when several were chosen; Id "" when the picker was closed
// without OK). On the way the user may add, edit, delete and search
// contractors. The window keeps its size and state in the options table.
#include <QDialog>
#include <QString>
#include <QVariant>

#include "shared/changes.h"

class BlueCommand;
class ListView;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ToolBarN;

class clsKontrahenciMini {
 public:
  bool MultiSelect = false;
  QString Id;
  QString Nazwa;
  // Opens the picker modally; only OK writes Id and Nazwa.
  void Show();
};

class Kontrahenci_mini : public QDialog {
  Q_OBJECT
 public:
  // The kinds of change after which the window reads what it shows again
  // (the contractors and their folders).
  static constexpr unsigned kFollows = Change::Contractors;
  explicit Kontrahenci_mini(clsKontrahenciMini* request, QWidget* parent = nullptr);
  ~Kontrahenci_mini() override;

  clsKontrahenciMini* MyClass = nullptr;

  // Rebuilds the folder tree and loads the root's contractors.
  void Kontrahenci_GetKat();
  void SetButtonsEnabled();
  // Selects the contractor's folder and its row alone; a failure is shown.
  void Kontrahenci_GoTo(qint64 id);
  void Kontrahenci_kat_NodeClick(QTreeWidgetItem* node);

  void ButtonOK_Click();
  void ButtonClose_Click();
  void Toolbar_main_ButtonClick(const QString& key);

  ToolBarN* Toolbar_main = nullptr;
  QTabWidget* SSTab1 = nullptr;
  QTreeWidget* Kontrahenci_kat = nullptr;
  ListView* Kontrahenci_Lista = nullptr;
  BlueCommand* ButtonOK = nullptr;
  BlueCommand* ButtonClose = nullptr;

  // The key of a tree node ("ALL" or "ID=" and the folder's id).
  static QString NodeKey(const QTreeWidgetItem* node);
  QTreeWidgetItem* FindNode(const QString& key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void Form_Load();
  void Form_Unload();
  void Kontrahenci_GetKat_Sub(QTreeWidgetItem* parent, qint64 parentId);

  int loadedNode_ = -1;
  QString loadedKey_;  // the key of the folder loaded
  static void FolderCondition(const QString& key, QString* condition, QVariantList* params);
  void ContractorsChanged(const ChangeNotice& notice);
  bool binderAdded_ = false;
  bool unloaded_ = false;
  bool startMaximized_ = false;
};
