#pragma once
// The channel manager "Kanały informacyjne": the news channels of table
// links as a tree, a bold channel node ("ID=" and the id) with its address
// as its one child ("ID=", the id and "."). Every change is written at once
// (links_data.h); the news panel reads the channels again when it closes.
#include <QDialog>

class BlueCommand;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class KanalyRSS : public QDialog {
  Q_OBJECT
 public:
  explicit KanalyRSS(QWidget* parent = nullptr);

  QTabWidget* SSTab1 = nullptr;
  QTreeWidget* treeKat = nullptr;
  BlueCommand* ButtonAdd = nullptr;
  BlueCommand* ButtonEdit = nullptr;
  BlueCommand* ButtonDel = nullptr;
  BlueCommand* ButtonKoniec = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void ButtonAdd_Click();
  void ButtonEdit_Click();
  void ButtonDel_Click();
  void ButtonKoniec_Click();

  // The channel node of the selected node (itself, or the parent of an
  // address node); null when nothing is selected.
  QTreeWidgetItem* SelectedChannel() const;

 private:
  void LoadChannelTree();
  QTreeWidgetItem* AddChannelNode(qint64 id, const QString& nazwa, const QString& adres);
  void AfterEdit(QTreeWidgetItem* node);
};
