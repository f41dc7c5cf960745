// The rate table and window as the main window reaches them: the start-up
// load and reminder and Edycja > Kursy walut, with the hooks that
// InstallKursy sets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTableWidget>
#include <QTimer>

#include "invoices/kursy.h"
#include "invoices/kursy_data.h"
#include "kursy_fixture.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "shared/modal.h"
#include "shared/settings.h"

namespace {

// The rate files lie in the settings folder and the loaded table is global, so both outlive a
// test; they are reset before and after each one.
class KursyMainWindowTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    kursyfixture::Reset();
    InstallKursy();
  }
  void TearDown() override {
    kursyfixture::Reset();
    PanelTest::TearDown();
  }
  // Closes the modal rates window as soon as it is up, noting its rows.
  void CloseKursyWhenShown() {
    // The rows are counted inside the handler, before the window closes. One row of the grid isn't
    // a rate, hence the subtraction: two rates give 3 - 1 = 2.
    modal.Answer("Kursy", [this](QDialog& dialog) {
      auto& window = static_cast<Kursy&>(dialog);
      shownRows = window.Lista->rowCount() - 1;
      window.ButtonClose_Click();
    });
  }
  ModalCapture modal;
  // -1 means that the window never opened, which 0, an empty table, must not be mistaken for.
  int shownRows = -1;
};

TEST_F(KursyMainWindowTest, StartWithoutAFileWarnsAndTheMenuAsksToDownload) {
  Panel& p = Open();
  // Called directly, so the start-up work runs at once instead of after a wait.
  p.RunAfterWhile_Timer();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(
      boxes.Calls()[0].prompt.startsWith(QStringLiteral("Brak informacji o walutach na komputerze.")));
  EXPECT_TRUE(boxes.Calls()[0].prompt.endsWith(QStringLiteral("poprzez menu:\r\nEdycja > Kursy walut")));

  boxes.Clear();
  // Declining the download still opens the window, only without rates.
  boxes.Answer(vb::vbNo);
  CloseKursyWhenShown();
  p.findChild<QAction*>(QStringLiteral("MnuKursy"))->trigger();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.Calls()[0].prompt.endsWith(QStringLiteral("Czy chcesz to zrobić teraz?")));
  EXPECT_EQ(shownRows, 0);
}

TEST_F(KursyMainWindowTest, StaleRatesOfferTheWindowWhichShowsTheTable) {
  kursyfixture::WriteFile(kursyfixture::Bytes());
  // An earlier Wednesday.
  QDate wednesday = platform::Today().addDays(-7);
  while (wednesday.dayOfWeek() != Qt::Wednesday) wednesday = wednesday.addDays(-1);
  // Stored year first but shown day first: 2024-03-13 would read 13.03.2024 in the message.
  WriteIni(QStringLiteral("waluty"), QStringLiteral("last"), wednesday.toString(QStringLiteral("yyyy-MM-dd")),
           QStringLiteral("update.ini"));
  Panel& p = Open();
  // The option has to be set before the timer's work runs, as the reminder is part of it.
  CurrentDatabase->Execute(QStringLiteral("UPDATE opcje_dane_firmy SET kursy_auto = -1"));
  boxes.Answer(vb::vbOK);
  CloseKursyWhenShown();
  p.RunAfterWhile_Timer();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith(QStringLiteral("Ostatnio pobrane kursy walut są z dnia ") +
                                                 wednesday.toString(QStringLiteral("dd.MM.yyyy"))));
  EXPECT_EQ(GetKursyList(), kursyfixture::kLista);
  EXPECT_EQ(shownRows, 2);
}

}  // namespace
