#pragma once
// "Import danych z pliku": the three-step wizard that brings a delimited
// text file into contractors, goods and services or contacts: the file and
// its separator, the mapping of file columns to the register's fields, and
// the folder that receives the rows. "Zakończ" runs the import.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

class BlueCommand;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class Panel;

class Import : public QDialog {
  Q_OBJECT
 public:
  // rodzaj: 0 contractors, 1 goods and services, 2 contacts.
  explicit Import(int rodzaj, QWidget* parent = nullptr);

  int Rodzaj = 0;

  // ---- Controls ----
  QLabel* Label1 = nullptr;
  std::array<QLabel*, 2> Krok{};
  std::array<QWidget*, 3> Dane{};
  QLabel* Label3 = nullptr;
  std::array<QLineEdit*, 1> poletxt{};
  BlueCommand* ButtonSelect = nullptr;
  QComboBox* Combo2 = nullptr;
  QLabel* LabelCeny = nullptr;
  QComboBox* ComboCeny = nullptr;
  QLabel* LabelTowarRodzaj = nullptr;
  QComboBox* ComboTowarRodzaj = nullptr;
  QLineEdit* Text1 = nullptr;
  BlueCommand* ButtonNextLine = nullptr;
  QListWidget* List2 = nullptr;
  QListWidget* List1 = nullptr;
  QTreeWidget* kat = nullptr;
  BlueCommand* BlueCommand1 = nullptr;
  BlueCommand* ButtonPrev = nullptr;
  BlueCommand* ButtonNext = nullptr;
  BlueCommand* ButtonClose = nullptr;

  // ---- Window state ----
  QStringList FieldCaptions;
  QStringList FieldColumns;
  QVector<int> ColumnMap;
  int PreviewLineIndex = 0;

  // ---- Handlers ----
  void ButtonSelect_Click();
  void ButtonNext_Click();
  void ButtonPrev_Click();
  void ButtonClose_Click();
  void ButtonNextLine_Click();
  void List2_Click();
  void List1_Click();
  void List1_MouseUp(Qt::MouseButton button);
  void kat_NodeClick(QTreeWidgetItem* node);
  void kat_AfterLabelEdit(QTreeWidgetItem* node, const QString& newText);
  void BlueCommand1_Click();
  void FillImportFields();
  void ShowImportPreview();
  void LoadImportFolders(qint64 parentId);
  void RunImport();

  // The key of a tree node ("ID=0", "ID=12", "ne=13").
  static QString NodeKey(const QTreeWidgetItem* node);
  QTreeWidgetItem* FindNode(const QString& key) const;
  // The visible step, 0 to 2.
  int Step() const;
  bool Running() const { return running_; }

  // After a kept import: refreshes the main window's view of the register.
  std::function<void(int rodzaj, bool magazyn)> AfterImport;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void Form_Load();
  QString RootCaption() const;
  bool running_ = false;
  bool renaming_ = false;
};

// The wizard modal over the main window for the register (the main
// window's "Import" menu).
void ShowImport(Panel& panel, int rodzaj);
