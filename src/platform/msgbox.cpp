/*
 * Answers each message request by one of three routes, tried in order: the innermost live capture,
 * the handler for uncaptured boxes, then a real modal QMessageBox. The style number is read as
 * fields: the low three bits pick the button set, the 0x70 bits the icon, and 256 and 512 the
 * default button. The button table appears once for default answers and once for the shown box, so
 * a change to one belongs in both.
 */
#include "platform/msgbox.h"
#include "platform/askdestructive.h"
#include "platform/msgbox_hooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpacerItem>

namespace vb {

namespace {
MsgBoxCapture* g_capture = nullptr;
std::function<int(const MsgBoxCall&)> g_uncaptured;
}  // namespace

int DefaultMsgBoxAnswer(int buttons) {
  static const QList<QList<int>> kButtons = {
      {vbOK},        {vbOK, vbCancel},   {vbAbort, vbRetry, vbIgnore}, {vbYes, vbNo, vbCancel},
      {vbYes, vbNo}, {vbRetry, vbCancel}};
  int set = buttons & 7;
  // Sets 6 and 7 have no row in the table and count as a lone OK.
  if (set >= kButtons.size()) set = 0;
  int which = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
  const QList<int>& list = kButtons[set];
  // With vbYesNo | vbDefaultButton2 (260), set is 4 and which is 1, giving vbNo. The clamp keeps a
  // third-button flag on a two-button set inside the list.
  return list[qMin(which, int(list.size()) - 1)];
}

void SetUncapturedMsgBoxHandler(std::function<int(const MsgBoxCall&)> handler) {
  g_uncaptured = std::move(handler);
}

// Captures nest as a stack through previous_, so they must be destroyed in reverse order of
// creation.
MsgBoxCapture::MsgBoxCapture() : previous_(g_capture) { g_capture = this; }
MsgBoxCapture::~MsgBoxCapture() { g_capture = previous_; }

int MsgBox(const QString& prompt, int buttons, const QString& title) {
  const QString caption = title.isEmpty() ? QStringLiteral("Kolvane") : title;
  if (g_capture) {
    // The call is recorded with the caption already defaulted, before an answer is taken from the
    // front of the queue.
    g_capture->calls_.append({prompt, buttons, caption});
    if (!g_capture->answers_.isEmpty()) return g_capture->answers_.takeFirst();
    return DefaultMsgBoxAnswer(buttons);
  }
  if (g_uncaptured) return g_uncaptured({prompt, buttons, caption});
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption);
  box.setText(prompt);
  // Compared as a whole field, because vbExclamation (48) is the bits of vbCritical and vbQuestion
  // together.
  switch (buttons & 0x70) {
    case vbCritical:
      box.setIcon(QMessageBox::Critical);
      break;
    case vbQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case vbExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case vbInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  struct Btn {
    int result;
    QMessageBox::StandardButton std;
    const char* text;
  };
  static const Btn kAll[] = {{vbOK, QMessageBox::Ok, "OK"},
                             {vbCancel, QMessageBox::Cancel, "Anuluj"},
                             {vbAbort, QMessageBox::Abort, "Przerwij"},
                             {vbRetry, QMessageBox::Retry, "Ponów"},
                             {vbIgnore, QMessageBox::Ignore, "Ignoruj"},
                             {vbYes, QMessageBox::Yes, "Tak"},
                             {vbNo, QMessageBox::No, "Nie"}};
  static const QList<QList<int>> kButtons = {
      {vbOK},        {vbOK, vbCancel},   {vbAbort, vbRetry, vbIgnore}, {vbYes, vbNo, vbCancel},
      {vbYes, vbNo}, {vbRetry, vbCancel}};
  int set = buttons & 7;
  if (set >= kButtons.size()) set = 0;
  QHash<QAbstractButton*, int> results;
  // Keeps the table's order for the default-button index, since Qt may arrange the buttons
  // differently on screen.
  QList<QAbstractButton*> order;
  for (int r : kButtons[set]) {
    for (const Btn& b : kAll) {
      if (b.result != r) continue;
      QAbstractButton* button = box.addButton(b.std);
      button->setText(QString::fromUtf8(b.text));
      results.insert(button, r);
      order.append(button);
    }
  }
  // A short message makes a narrow box, whose title bar (the window
  // manager's buttons at its side) then cuts the title: the box is kept as
  // wide as the title with room for those buttons.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    // A title 200 pixels wide asks for 200 * 3 / 2 + 160 = 460.
    const int room = box.fontMetrics().horizontalAdvance(caption) * 3 / 2 + 160;
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
  }
  int which = (buttons & vbDefaultButton3) ? 2 : (buttons & vbDefaultButton2) ? 1 : 0;
  if (which < order.size()) box.setDefaultButton(qobject_cast<QPushButton*>(order[which]));
  box.exec();
  // The fallback applies when the clicked button is none of those added, so even a Yes/No box can
  // return vbCancel.
  return results.value(box.clickedButton(), set == 0 ? vbOK : vbCancel);
}

bool AskDestructive(const QString& prompt, const QString& title, int style) {
  // The caller's default flags are cleared because vbDefaultButton3 is tested first and would win
  // over the "Nie" default set below.
  int buttons = style & ~(vbDefaultButton2 | vbDefaultButton3);
  // Only questions that "Tak" answers: "Nie" is the second button of both.
  if ((buttons & 7) != vbYesNoCancel) buttons = (buttons & ~7) | vbYesNo;
  // Style 48 becomes 48 | 4 | 256 = 308. Anything but vbYes, a cancel included, counts as refusal.
  return MsgBox(prompt, buttons | vbDefaultButton2, title) == vbYes;
}

}  // namespace vb
