/*
 * Turns a plain function into a Qt event filter, so that a window can react to focus changes and
 * double clicks of a widget without deriving from it. OnFocus and OnDoubleClick go through OnEvent
 * and answer false, so the widget still gets its event.
 */
#include "shared/eventhook.h"

#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QWidget>

namespace {

class EventHook : public QObject {
 public:
  EventHook(QObject* parent, std::function<bool(QEvent*)> handler)
      : QObject(parent), handler_(std::move(handler)) {}
  bool eventFilter(QObject*, QEvent* event) override { return handler_(event); }

 private:
  std::function<bool(QEvent*)> handler_;
};

}  // namespace

bool LeftInTheWindow(const QEvent* event) {
  if (event->type() != QEvent::FocusOut) return false;
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void OnEvent(QObject* target, std::function<bool(QEvent*)> handler) {
  // The target is the filter's parent as well, so the filter is deleted with it.
  target->installEventFilter(new EventHook(target, std::move(handler)));
}

void OnFocus(QWidget* widget, std::function<void()> in, std::function<void()> out) {
  OnEvent(widget, [in = std::move(in), out = std::move(out)](QEvent* event) {
    if (event->type() == QEvent::FocusIn && in) in();
    if (event->type() == QEvent::FocusOut && out) out();
    return false;
  });
}

void OnDoubleClick(QWidget* widget, const std::function<void()>& action) {
  const auto watch = [action](QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && action) action();
    return false;
  };
  OnEvent(widget, watch);
  // Only the children that exist at this call are watched; one added later needs a call of its
  // own.
  for (QWidget* child : widget->findChildren<QWidget*>()) OnEvent(child, watch);
}
