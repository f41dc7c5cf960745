#pragma once
// Small event watchers for windows that react to focus and mouse events of
// the standard widgets (Qt gives no signal for them). Each watcher lives as a
// child of the widget it watches.
#include <functional>

class QEvent;
class QObject;
class QWidget;

// Runs handler for every event of target first; true from it stops the event.
void OnEvent(QObject* target, std::function<bool(QEvent*)> handler);
// Runs in when the widget gains the focus and out when it loses it.
void OnFocus(QWidget* widget, std::function<void()> in, std::function<void()> out = {});
// Whether a focus-out event left the box for another place in its window:
// false for the focus going with the window's activation (a message box
// shown over it, another window), which is no leaving of the box, so that
// a box's refusal on leaving never follows the save's own refusal.
bool LeftInTheWindow(const QEvent* event);
// Runs action on a double click on the widget or on any of its children (a
// date picker's double click reaches its text field).
void OnDoubleClick(QWidget* widget, const std::function<void()>& action);
