#pragma once
// "Poczta - lista elementów": one dispatch book, its number, remarks, date
// sent and its items. The items are edited on a working copy filed under a
// negative key while the window is open; "Zapisz" makes the copy the book's
// items, any other closing throws it away.
#include <QDialog>

#include "shared/recordmark.h"

class BlueCommand;
class ListView;
class Panel;
class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;

class Listy : public QDialog {
  Q_OBJECT
 public:
  // `panel`: the main window whose book list a save updates (may be null).
  explicit Listy(Panel* panel, QWidget* parent = nullptr);
  ~Listy() override;

  // A new book: no items, "Wysłano:" unticked on today's date.
  void PrepareNew();
  // The stored book `id` on a working copy of its items.
  void GetInfo(qint64 id);

  qint64 BookId() const { return id_; }
  qint64 WorkingKey() const { return klucz_; }

  void tbButtons_ButtonClick(const QString& key);
  void tbUpDown_ButtonClick(const QString& key);
  void ButtonSave_Click();
  void ButtonClose_Click();

  QTabWidget* SSTab1 = nullptr;
  QLineEdit* poletxt0 = nullptr;       // "Numer:"
  QPlainTextEdit* poletxt1 = nullptr;  // "Uwagi:"
  QLineEdit* poletxt2 = nullptr;       // "Ilość pozycji:"
  QLabel* lblRazem = nullptr;
  QCheckBox* poleDataCheck = nullptr;  // the picker's tick box
  QDateEdit* poleData = nullptr;       // "Wysłano:"
  ListView* List = nullptr;
  QToolBar* tbButtons = nullptr;
  QToolBar* tbUpDown = nullptr;
  QMenu* mnuDuplikuj = nullptr;
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  // The list filled again from the working copy; the row of `selectKey`
  // (or the first) selected.
  void FillList(const QString& selectKey = QString());
  void SetRazem();
  void AddRow(qint64 id, bool select);
  void Duplikuj(const QString& key);

  Panel* panel_;
  qint64 id_ = -1;
  qint64 klucz_ = 0;
  recordmark::WindowMark odczyt_;  // of the stored book shown
  bool binderAdded_ = false;
  bool unloaded_ = false;
};
