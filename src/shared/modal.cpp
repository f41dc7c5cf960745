#include "shared/modal.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
ModalCapture* g_capture = nullptr;
std::function<void(const QString&)> g_unanswered;

QString DialogName(const QDialog& dialog) {
  const QString cls = QString::fromLatin1(dialog.metaObject()->className());
  return dialog.objectName().isEmpty() ? cls : dialog.objectName() + " (" + cls + ")";
}

// A dialog opens centred on its owner (or on the active window when it has
// none), as the windows it replaces did.
void CentreOnOwner(QDialog& dialog) {
  QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : QApplication::activeWindow();
  if (owner == &dialog) owner = nullptr;
  dialog.adjustSize();
  QRect area = owner ? owner->frameGeometry() : QRect();
  if (!area.isValid()) {
    if (QScreen* screen = QApplication::primaryScreen()) area = screen->availableGeometry();
  }
  if (!area.isValid()) return;
  QRect frame = dialog.frameGeometry();
  frame.moveCenter(area.center());
  dialog.move(frame.topLeft());
}
}  // namespace

ModalCapture::ModalCapture() : previous_(g_capture) { g_capture = this; }
ModalCapture::~ModalCapture() { g_capture = previous_; }

void ModalCapture::Answer(const QString& window, Answerer answer, bool always) {
  answers_.append({window, std::move(answer), always});
}

void SetUnansweredModalHandler(std::function<void(const QString&)> handler) { g_unanswered = std::move(handler); }

int ShowModal(QDialog& dialog) {
  CentreOnOwner(dialog);
  if (ModalCapture* capture = g_capture) {
    const QString cls = QString::fromLatin1(dialog.metaObject()->className());
    capture->shown_.append(cls);
    for (int i = 0; i < capture->answers_.size(); ++i) {
      ModalCapture::Entry entry = capture->answers_[i];
      if (entry.window != cls && entry.window != dialog.objectName()) continue;
      if (!entry.always) capture->answers_.removeAt(i);
      // Shown as a user sees it, so the answer can click where a user clicks.
      dialog.setResult(QDialog::Rejected);
      dialog.setWindowModality(Qt::NonModal);
      dialog.show();
      QApplication::processEvents();
      QPointer<QDialog> alive(&dialog);
      entry.answer(dialog);
      if (alive && dialog.isVisible()) dialog.reject();
      return dialog.result();
    }
    capture->unanswered_.append(DialogName(dialog));
    if (g_unanswered) g_unanswered("a modal window nobody answers: " + DialogName(dialog));
    dialog.setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  if (g_unanswered) {
    g_unanswered("a modal window outside a ModalCapture: " + DialogName(dialog));
    dialog.setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return dialog.exec();
}

QString ModalCapture::AskFile(const FileQuestion& question, QWidget* owner, bool confirmOverwrite) {
  if (ModalCapture* capture = g_capture) {
    capture->questions_.append(question);
    if (!capture->files_.isEmpty()) return capture->files_.takeFirst();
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
  return dialog.selectedFiles().first();
}

QString AskOpenFileName(QWidget* owner, const QString& title, const QString& start, const QString& filter) {
  return ModalCapture::AskFile({FileQuestion::Open, title, start, filter}, owner, true);
}

QString AskSaveFileName(QWidget* owner, const QString& title, const QString& start, const QString& filter,
                        bool confirmOverwrite) {
  return ModalCapture::AskFile({FileQuestion::Save, title, start, filter}, owner, confirmOverwrite);
}

QString AskFolder(QWidget* owner, const QString& title, const QString& start) {
  return ModalCapture::AskFile({FileQuestion::Folder, title, start, QString()}, owner, true);
}
