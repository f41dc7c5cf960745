// Errors of a firm's file never end the program: an error thrown from any
// event handler ends in the Polish message box, and the window goes on
// working. (A refused or failing list formula: the pages' own tests.)
#include <QMouseEvent>
#include <QTimer>

#include "controls/kat.h"
#include "controls/menulist2.h"
#include "panel_fixture.h"
#include "shared/guard.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"

using panelfixture::PanelTest;

namespace {

const QString kUnexpected = QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: ");

class PanelGuardTest : public PanelTest {};

TEST_F(PanelGuardTest, AnErrorThrownByAnUnguardedHandlerEndsInTheMessageBox) {
  int after = 0;
  QTimer::singleShot(0, [] { throw db::Error(3021, QStringLiteral("Brak bieżącego rekordu.")); });
  QTimer::singleShot(0, [] { throw std::runtime_error("zła wartość"); });
  QTimer::singleShot(0, [&] { ++after; });
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.Calls()[0].prompt, kUnexpected + QStringLiteral("Brak bieżącego rekordu."));
  EXPECT_EQ(boxes.Calls()[1].prompt, kUnexpected + QStringLiteral("zła wartość"));
  EXPECT_EQ(after, 1);

  // The guard of a single handler says whether it ran to its end.
  EXPECT_TRUE(RunGuarded([] {}));
  EXPECT_FALSE(RunGuarded([] { throw db::Error(3265, QStringLiteral("Nie ma pola.")); }));
  EXPECT_EQ(boxes.LastPrompt(), kUnexpected + QStringLiteral("Nie ma pola."));
}

// A file held by another program is no unexpected error: an action that
// gave up waiting for it says so with the plain exclamation box, through the
// application's net as through a handler's guard.
TEST_F(PanelGuardTest, AFileHeldByAnotherProgramIsSaidPlainly) {
  const QString locked =
      QStringLiteral("Nie można zapisać zmian: baza danych jest zablokowana przez inny program.");
  QTimer::singleShot(0, [&] { throw db::LockedError(locked); });
  QCoreApplication::processEvents();
  EXPECT_FALSE(RunGuarded([&] { throw db::LockedError(locked); }));
  ASSERT_EQ(boxes.Calls().size(), 2);
  for (const vb::MsgBoxCall& call : boxes.Calls()) {
    EXPECT_EQ(call.prompt, locked);
    EXPECT_EQ(call.buttons, vb::vbExclamation);
  }
}

}  // namespace
