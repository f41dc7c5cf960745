#pragma once
// The net under every event handler. A handler that reaches the database can
// fail on a firm's file (a refused stored formula, a damaged row, a full
// disk); the failure must end that one action with the Polish
// unexpected-error box, never the program. Signals, timers and hooks run
// their handlers through RunGuarded (or Guarded, for a connect), and the
// application's event dispatch carries the same net (KolvaneApplication).
#include <QApplication>
#include <functional>
#include <type_traits>
#include <utility>

// Runs the handler; a db::Error or another std::exception it throws is shown
// with ShowUnexpectedError (a file held by another program with its plain
// box, ShowDatabaseError) and goes no further. True when the handler ran to
// its end.
bool RunGuarded(const std::function<void()>& handler);

namespace guarddetail {
// The handler called with the arguments, or with none when it takes none.
// A template of its own, so that the call not taken depends on its types
// and is never compiled (clang compiles a discarded call that does not).
template <typename Handler, typename... Args>
void CallHandler(Handler& handler, Args&&... args) {
  if constexpr (std::is_invocable_v<Handler&, Args...>)
    handler(std::forward<Args>(args)...);
  else
    handler();
}
}  // namespace guarddetail

// The handler wrapped for a connect: run under the net with the signal's
// arguments, or with none when it takes none.
template <typename Handler>
auto Guarded(Handler handler) {
  return [handler = std::move(handler)](auto&&... args) {
    RunGuarded([&] { guarddetail::CallHandler(handler, std::forward<decltype(args)>(args)...); });
  };
}

// A member function of a window as a guarded handler for a connect.
template <typename Object, typename... Args>
auto Guarded(Object* object, void (Object::*member)(Args...)) {
  return [object, member](Args... args) { RunGuarded([&] { (object->*member)(args...); }); };
}

// The program's application object: every event the program dispatches runs
// under the net, so an error thrown by a handler nobody guarded still ends
// in the message box and the event loop goes on.
class KolvaneApplication : public QApplication {
 public:
  KolvaneApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
