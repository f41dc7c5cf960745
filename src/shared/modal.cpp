#include "shared/modal.h"

#include <cxxabi.h>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

#include "shared/dialogs_common.h"

namespace {
ModalCapture* g_capture = nullptr;
std::function<void(const QString&)> g_unanswered;

// The dialog's own class, also for a form class without Q_OBJECT (whose
// meta-object names only its Qt base).
QString ClassName(const QDialog& dialog) {
  const char* mangled = typeid(dialog).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
  QString name = QString::fromLatin1(status == 0 && plain ? plain.get() : dialog.metaObject()->className());
  // Answers name the class alone, wherever it is declared.
  const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
  if (scope >= 0) name = name.mid(scope + 2);
  return name;
}

QString DialogName(const QDialog& dialog) {
  const QString cls = ClassName(dialog);
  return dialog.objectName().isEmpty() ? cls : dialog.objectName() + " (" + cls + ")";
}

// A dialog opens centred on its owner (or on the active window when it has
// none), as the windows it replaces did. A dialog its code sized keeps its
// size (most forms are laid out at fixed places and have no size hint), and
// one its code placed keeps its place. Either way it opens wholly on the
// screen that shows its owner: a dialog centred on an owner near the
// screen's edge, or placed past it, is moved back inside (and sized down to
// the screen when it is larger), again once the window system has framed it.
void CentreOnOwner(QDialog& dialog) {
  QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : QApplication::activeWindow();
  if (owner == &dialog) owner = nullptr;
  dialog.ensurePolished();
  // The size it shows at, as showing it would set it; a dialog that placed
  // itself while its layout was still unsized is kept on the screen by that
  // size too.
  if (!dialog.testAttribute(Qt::WA_Resized)) dialog.adjustSize();
  if (!dialog.testAttribute(Qt::WA_Moved)) {
    QRect area = owner ? owner->frameGeometry() : QRect();
    if (!area.isValid()) {
      if (QScreen* screen = QApplication::primaryScreen()) area = screen->availableGeometry();
    }
    if (!area.isValid()) return;
    QRect frame = dialog.frameGeometry();
    frame.moveCenter(area.center());
    dialog.move(frame.topLeft());
  }
  dialogs::KeepWhollyOnScreen(&dialog, owner);
}
}  // namespace

ModalCapture::ModalCapture() : previous_(g_capture) { g_capture = this; }
ModalCapture::~ModalCapture() { g_capture = previous_; }

qsizetype ModalCapture::Find(const QString& cls, const QString& objectName) const {
  for (qsizetype i = 0; i < answers_.size(); ++i)
    if (answers_[i].window == cls || (!objectName.isEmpty() && answers_[i].window == objectName)) return i;
  return -1;
}

void ModalCapture::Answer(const QString& window, Answerer answer, bool always) {
  answers_.append({window, std::move(answer), always});
}

std::function<void(const QString&)> SetUnansweredModalHandler(std::function<void(const QString&)> handler) {
  std::swap(g_unanswered, handler);
  return handler;
}

namespace {
// Closes the dialog with Escape's result when the answer left it open, and,
// as exec() does, deletes a dialog meant to go when it closes only once its
// result is read.
int Finish(QDialog& dialog, bool deleteOnClose) {
  QPointer<QDialog> alive(&dialog);
  if (dialog.isVisible()) dialog.reject();
  if (!alive) return QDialog::Rejected;
  const int result = dialog.result();
  if (deleteOnClose) delete &dialog;
  return result;
}
}  // namespace

int ShowModal(QDialog& dialog) {
  CentreOnOwner(dialog);
  if (ModalCapture* capture = g_capture) {
    const QString cls = ClassName(dialog);
    capture->shown_.append(cls);
    // The innermost capture answers first; one that has no answer for the
    // dialog leaves it to the captures around it.
    for (ModalCapture* answering = capture; answering; answering = answering->previous_) {
      const qsizetype i = answering->Find(cls, dialog.objectName());
      if (i < 0) continue;
      ModalCapture::Entry entry = answering->answers_[i];
      if (!entry.always) answering->answers_.removeAt(i);
      // Shown as a user sees it, so the answer can click where a user clicks;
      // the dialog must outlive an answer that closes it.
      const bool deleteOnClose = dialog.testAttribute(Qt::WA_DeleteOnClose);
      dialog.setAttribute(Qt::WA_DeleteOnClose, false);
      dialog.setResult(QDialog::Rejected);
      dialog.setWindowModality(Qt::NonModal);
      dialog.show();
      // Laid out and drawn, but no timer of the dialog has run yet: the
      // answer acts before anything the dialog starts on its own.
      QApplication::sendPostedEvents();
      QPointer<QDialog> alive(&dialog);
      entry.answer(dialog);
      if (!alive) return QDialog::Rejected;
      return Finish(dialog, deleteOnClose);
    }
    capture->unanswered_.append(DialogName(dialog));
    if (g_unanswered) g_unanswered("a modal window nobody answers: " + DialogName(dialog));
    dialog.setResult(QDialog::Rejected);
    return Finish(dialog, dialog.testAttribute(Qt::WA_DeleteOnClose));
  }
  if (g_unanswered) {
    g_unanswered("a modal window outside a ModalCapture: " + DialogName(dialog));
    dialog.setResult(QDialog::Rejected);
    return Finish(dialog, dialog.testAttribute(Qt::WA_DeleteOnClose));
  }
  return dialog.exec();
}

QString ModalCapture::AskFile(const FileQuestion& question, QWidget* owner, bool confirmOverwrite,
                              QString* chosenFilter) {
  if (chosenFilter) *chosenFilter = question.filter.section(QStringLiteral(";;"), 0, 0);
  if (ModalCapture* capture = g_capture) {
    capture->questions_.append(question);
    for (ModalCapture* answering = capture; answering; answering = answering->previous_)
      if (!answering->files_.isEmpty()) return answering->files_.takeFirst();
    capture->unanswered_.append(question.title);
    if (g_unanswered) g_unanswered("a file question nobody answers: " + question.title);
    return QString();
  }
  if (g_unanswered) {
    g_unanswered("a file question outside a ModalCapture: " + question.title);
    return QString();
  }
  QFileDialog dialog(owner, question.title, question.start, question.filter);
  switch (question.kind) {
    case FileQuestion::Open:
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(QFileDialog::ExistingFile);
      break;
    case FileQuestion::Save:
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
      dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
      break;
    case FileQuestion::Folder:
      dialog.setFileMode(QFileDialog::Directory);
      dialog.setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  if (chosenFilter) *chosenFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().first();
}

QString AskOpenFileName(QWidget* owner, const QString& title, const QString& start, const QString& filter) {
  return ModalCapture::AskFile({FileQuestion::Open, title, start, filter}, owner, true, nullptr);
}

QString AskSaveFileName(QWidget* owner, const QString& title, const QString& start, const QString& filter,
                        bool confirmOverwrite, QString* chosenFilter) {
  return ModalCapture::AskFile({FileQuestion::Save, title, start, filter}, owner, confirmOverwrite,
                               chosenFilter);
}

QString AskFolder(QWidget* owner, const QString& title, const QString& start) {
  return ModalCapture::AskFile({FileQuestion::Folder, title, start, QString()}, owner, true, nullptr);
}

// ---- Popup menus --------------------------------------------------------------

namespace {
PopupCapture* g_popupCapture = nullptr;
}  // namespace

PopupCapture::PopupCapture() : previous_(g_popupCapture) { g_popupCapture = this; }

PopupCapture::~PopupCapture() { g_popupCapture = previous_; }

void PopupCapture::Answer(Answerer answer, bool always) { answers_.append({std::move(answer), always}); }

QAction* PopupCapture::Take(QMenu& menu) {
  shown_.append(&menu);
  if (answers_.isEmpty()) return nullptr;
  const Entry entry = answers_.first();
  if (!entry.always) answers_.removeFirst();
  return entry.answer ? entry.answer(menu) : nullptr;
}

void ShowPopupMenu(QMenu& menu, const QPoint& at) {
  if (g_popupCapture) {
    if (QAction* chosen = g_popupCapture->Take(menu)) chosen->trigger();
    return;
  }
  menu.popup(at);
}

QAction* ExecPopupMenu(QMenu& menu, const QPoint& at) {
  if (g_popupCapture) return g_popupCapture->Take(menu);
  return menu.exec(at);
}
