#pragma once
// The main window's fixture with every module installed as the program
// installs them, and the debtors' overdue test made at the debtors'
// fixture's moment; for tests that run as a table of `Param`.
#include <gtest/gtest.h>

#include <QDateTime>

#include "app/modules.h"
#include "database/login.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panel_fixture.h"
#include "registers/dluznicy_fixture.h"
#include "registers/dluznicy_page.h"

namespace modulesfixture {

template <typename Param>
class PanelWithModules : public panelfixture::PanelTest, public ::testing::WithParamInterface<Param> {
 public:
  void SetUp() override {
    PanelTest::SetUp();
    PageHooks = PanelPageHooks{};
    InstallModules();
    DluznicyPage::FixedNow = dluznicyfixture::Now();
  }
  void TearDown() override {
    DluznicyPage::FixedNow = QDateTime();
    OpenMainWindow = nullptr;
    ShowLoginAfterPanel = nullptr;
    PanelTest::TearDown();
  }
};

}  // namespace modulesfixture
