#pragma once
// The login window (see login.h for what it does with the data).
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "database/login.h"
#include "shared/imagelist.h"

class BlueCommand;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class ToolBarN;

// The login window while it is loaded; null otherwise.
class Login;
Login* LoginWindow();

// The login window. Its members keep the names the rest of the program
// knows them by; tests drive it offscreen.
class Login : public QWidget {
  Q_OBJECT
 public:
  explicit Login(QWidget* parent = nullptr);
  ~Login() override;

  // The registered databases, in the order of bases.ini and of poleList.
  QStringList BaseNames;
  QStringList BaseAccessValues;
  QStringList BasePaths;
  // Why an entry could not be opened when the list was loaded; "" for an
  // available one. Unavailable entries stay registered.
  QStringList BaseErrors;
  QString PathToSelect;
  QStringList DataFolderFiles;

  ToolBarN* Toolbar_main = nullptr;
  QTabWidget* SSTab1 = nullptr;
  QComboBox* poleList = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* poleTxt = nullptr;
  QLineEdit* poleTxtNew = nullptr;
  QLineEdit* poleFile = nullptr;
  BlueCommand* ButtonSelect = nullptr;
  QLineEdit* poleImportName = nullptr;
  QComboBox* Combo1 = nullptr;
  BlueCommand* ButtonOk = nullptr;
  BlueCommand* ButtonDel = nullptr;
  BlueCommand* ButtonClose = nullptr;
  ImageList imgListButtons;

  void Form_Load();
  void LoadBaseList();
  // Rewrites bases.ini from BasePaths; false after the error was shown.
  bool SaveBaseList();
  void UpdateLoginButtons();
  void poleList_Click();
  void SSTab1_Click();
  // The focus to the box the user types into first on the shown tab: the
  // password (or, for a firm without one, the list) on "Logowanie", the
  // firm's name on "Nowa baza danych".
  void FocusFirstBox();
  void ButtonOk_Click();
  void ButtonDel_Click();
  void ButtonSelect_Click();
  void ButtonClose_Click();
  void Toolbar_main_ButtonClick(const QString& key);
  // True while LoadBaseList runs: the list and the buttons do nothing then.
  bool IsLoading() const { return loading_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // While the login waits, closing the window ends the wait instead, and
  // the window closes once the login call has returned.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void RunLogin();
  void RunNewDatabase();
  void RunImport();
  void RunAttach();
  void Unload();
  void SetListEnabled(bool enabled);
  // While the login waits for another program's upgrade of the file: the
  // notice shows after a few seconds with "Anuluj", the only control that
  // takes input then, and the window keeps being painted. False once
  // "Anuluj" was clicked.
  bool ShowWaitNotice(qint64 waitedMs, LoginWaitFor what);
  void HideWaitNotice();
  bool AskToLogIn(const QString& text, const QString& path);
  // An entry appended (a new, imported or attached file: no name or
  // password known yet) or removed, in all four lists alike.
  void AppendEntry(const QString& path);
  void RemoveEntry(int k);

  bool loading_ = false;
  QLabel* waitNotice_ = nullptr;
  BlueCommand* waitCancel_ = nullptr;
  bool waitCancelled_ = false;
  // True while the login call runs (events are processed during its wait).
  bool waiting_ = false;
  bool closeAfterWait_ = false;
  std::unique_ptr<QObject> waitInput_;
};
