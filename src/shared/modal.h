#pragma once
// The one way the program shows a modal window or asks for a file name.
// In the program these run the dialog; in tests a ModalCapture answers them
// by the window's object name or class, so a test runs the branch a user
// runs without a modal event loop.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

// Shows the dialog modally (centred on its owner unless it was placed) and
// returns its result (QDialog::Accepted or QDialog::Rejected, or the code
// passed to done()). A dialog with Qt::WA_DeleteOnClose is deleted before
// this returns, as exec() does.
int ShowModal(QDialog& dialog);

// The file-name questions. Each returns the chosen path, or "" when the user
// cancels. `filter` is a Qt name filter list ("Pliki XML (*.xml);;Wszystkie
// pliki (*)"), `start` the folder or the proposed path.
QString AskOpenFileName(QWidget* owner, const QString& title, const QString& start, const QString& filter);
// `confirmOverwrite` false for a caller that never overwrites and says so
// itself; `chosenFilter`, when given, receives the name filter the user left
// selected (the first one in tests).
QString AskSaveFileName(QWidget* owner, const QString& title, const QString& start, const QString& filter,
                        bool confirmOverwrite = true, QString* chosenFilter = nullptr);
QString AskFolder(QWidget* owner, const QString& title, const QString& start);

// One file-name question as a capture records it.
struct FileQuestion {
  enum Kind { Open, Save, Folder } kind = Open;
  QString title;
  QString start;
  QString filter;
};

// While alive, ShowModal shows nothing modal: a dialog whose object name or
// class name has an answer (in this capture, else in the captures alive
// around it) is shown (not modally), handed to the answer,
// which may fill its fields and press its buttons, and closed with Escape's
// result when the answer leaves it open. Answers are used in the order they
// were given, each once, unless given with `always`. A dialog with no answer
// is recorded as unanswered and rejected, and the test's modal guard fails
// the test (see testsupport). File questions take the queued file answers in
// order ("" for a cancel), the inner capture's first; a question with none
// queued is unanswered too.
class ModalCapture {
 public:
  using Answerer = std::function<void(QDialog&)>;
  ModalCapture();
  ~ModalCapture();
  ModalCapture(const ModalCapture&) = delete;
  ModalCapture& operator=(const ModalCapture&) = delete;

  // `window` is the dialog's object name or its class name ("Kasa_Doc"; the
  // C++ class, with its namespace, also where it has no Q_OBJECT).
  void Answer(const QString& window, Answerer answer, bool always = false);
  void AnswerFile(const QString& path) { files_.append(path); }

  // Every dialog shown, by class name, in order; and the file questions.
  const QStringList& Shown() const { return shown_; }
  const QList<FileQuestion>& FileQuestions() const { return questions_; }
  // Dialogs and file questions nobody answered (by class name or title).
  const QStringList& Unanswered() const { return unanswered_; }

 private:
  friend int ShowModal(QDialog&);
  static QString AskFile(const FileQuestion& question, QWidget* owner, bool confirmOverwrite,
                         QString* chosenFilter);
  friend QString AskOpenFileName(QWidget*, const QString&, const QString&, const QString&);
  friend QString AskSaveFileName(QWidget*, const QString&, const QString&, const QString&, bool, QString*);
  friend QString AskFolder(QWidget*, const QString&, const QString&);
  qsizetype Find(const QString& cls, const QString& objectName) const;
  struct Entry {
    QString window;
    Answerer answer;
    bool always = false;
  };
  QList<Entry> answers_;
  QStringList files_;
  QStringList shown_;
  QList<FileQuestion> questions_;
  QStringList unanswered_;
  ModalCapture* previous_ = nullptr;
};

// For the test programs: with a handler set, a dialog or file question that
// reaches ShowModal or Ask… with no capture alive (or that a live capture
// cannot answer) goes to the handler (which should fail the test) instead of
// waiting on a modal window; it is then rejected or answered "". Returns the
// handler it replaces, so a test of the seam can put it back.
std::function<void(const QString& what)> SetUnansweredModalHandler(
    std::function<void(const QString& what)> handler);

// ---- Popup menus --------------------------------------------------------------
class QAction;
class QMenu;
class QPoint;

// Opens `menu` at the screen point `at` and returns at once; its entries run
// through their triggered signals.
void ShowPopupMenu(QMenu& menu, const QPoint& at);
// Opens `menu` at `at` and waits: the entry chosen, or null when the menu was
// closed without one.
QAction* ExecPopupMenu(QMenu& menu, const QPoint& at);

// While alive, the two open no menu: each menu is recorded and handed to the
// first answer left (used once unless given with `always`), which returns the
// entry to choose, or null to close the menu with nothing chosen. The chosen
// entry is what the user's click gives: ShowPopupMenu triggers it,
// ExecPopupMenu returns it. A menu with no answer left is closed with nothing
// chosen. The innermost capture alive answers.
class PopupCapture {
 public:
  using Answerer = std::function<QAction*(QMenu&)>;
  PopupCapture();
  ~PopupCapture();
  PopupCapture(const PopupCapture&) = delete;
  PopupCapture& operator=(const PopupCapture&) = delete;

  void Answer(Answerer answer, bool always = false);
  // Every menu shown, in order; the last one (null for none); forgets them.
  const QList<QMenu*>& Shown() const { return shown_; }
  QMenu* Last() const { return shown_.isEmpty() ? nullptr : shown_.last(); }
  void Clear() { shown_.clear(); }

 private:
  friend void ShowPopupMenu(QMenu&, const QPoint&);
  friend QAction* ExecPopupMenu(QMenu&, const QPoint&);
  QAction* Take(QMenu& menu);
  struct Entry {
    Answerer answer;
    bool always = false;
  };
  QList<Entry> answers_;
  QList<QMenu*> shown_;
  PopupCapture* previous_ = nullptr;
};
