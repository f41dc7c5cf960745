#pragma once
// A new firm logged into and the main window loaded on it, with the page
// hooks recording what the window called.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <memory>

#include "controls/menulist2.h"
#include "database/companydb.h"
#include "database/login.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelrules.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace panelfixture {

// Creates a new firm's file in a fresh temporary folder; returns its path.
inline QString CreateFirm(const QString& name = QStringLiteral("Firma Testowa Sp. z o.o.")) {
  const QString path = testsupport::TempDir() + QStringLiteral("/BazaDanych.zvd");
  QString cause;
  EXPECT_TRUE(CreateCompanyDatabase(path, &cause)) << cause.toStdString();
  auto database = db::Database::Open(path, DatabasePassword());
  WriteCompanySeedRows(*database, name);
  database->Close();
  return path;
}

// Opens the firm into CurrentDatabase as the login does.
inline void Login(const QString& path) {
  QString error;
  ASSERT_TRUE(LoginOpenDatabase(path, &error)) << error.toStdString();
  ASSERT_EQ(CurrentDatabasePath, path);
}

// Runs an SQL statement on the closed file.
inline void OnFile(const QString& path, const QString& sql, const QVariantList& params = {}) {
  auto database = db::Database::Open(path, DatabasePassword());
  database->Execute(sql, params);
  database->Close();
}

// Shows the section whose page is `page`, as a click on the section list;
// true when the page is then the shown one.
inline bool ShowPageOf(Panel& p, Page page) {
  for (int i = 1; i <= p.MenuList->Count(); ++i) {
    if (PageOfSection(p.MenuList->Item(i)->Key()) != page) continue;
    p.MenuList->Item(i)->SetSelected(true);
    p.ShowSection(i);
    QCoreApplication::processEvents();
    return p.PageShown(page);
  }
  return false;
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PageHooks = PanelPageHooks{};
    Record("Zamowienia_SetRodzaj", PageHooks.Zamowienia_SetRodzaj);
    Record("Zlecenia_SetStatus", PageHooks.Zlecenia_SetStatus);
    Record("Mobile_ShowMenu", PageHooks.Mobile_ShowMenu);
    Record("Terminarz_SetStatus", PageHooks.Terminarz_SetStatus);
    Record("Kontrahenci_SetStatus", PageHooks.Kontrahenci_SetStatus);
    Record("Towar_SetStatus", PageHooks.Towar_SetStatus);
    Record("Kasa_GetKat", PageHooks.Kasa_GetKat);
    Record("Dluznicy_SetRodzaj", PageHooks.Dluznicy_SetRodzaj);
    Record("Dluznicy_SetStatus", PageHooks.Dluznicy_SetStatus);
    Record("Dluznicy_ShowDetail", PageHooks.Dluznicy_ShowDetail);
    PageHooks.TerminarzList_Refresh = [this](Panel&, const QDate& date) {
      calls << QStringLiteral("TerminarzList_Refresh ") + date.toString(Qt::ISODate);
    };
    Panel::FreeStartFlag = false;
    path = CreateFirm();
  }

  void TearDown() override {
    panel.reset();
    CloseDatabase();
    PageHooks = PanelPageHooks{};
    ShowLoginAfterPanel = nullptr;
    // A page a test installed is not the next test's.
    ResetInstalledSectionPages();
  }

  // Logs in and loads the main window, shown at a usual size. The currency
  // reminder's start-up timer is noted (reminderArmed) and stopped: left to
  // run, it fires a second after the load, within the test on a busy
  // machine and after it on a quiet one; a test of the reminder runs its
  // tick itself.
  Panel& Open(int width = 1024, int height = 720) {
    Login(path);
    panel = std::make_unique<Panel>();
    panel->Form_Load();
    reminderArmed = panel->RunAfterWhile.isActive();
    panel->RunAfterWhile.stop();
    panel->resize(width, height);
    panel->show();
    QCoreApplication::processEvents();
    return *panel;
  }

  template <typename Hook>
  void Record(const char* name, Hook& hook) {
    const QString text = QString::fromLatin1(name);
    hook = [this, text](Panel&, auto... args) {
      QStringList parts{text};
      ((parts << QString::number(args)), ...);
      calls << parts.join(QLatin1Char(' '));
    };
  }

  int Count(const QString& call) const { return int(calls.count(call)); }

  QString path;
  // Whether the load armed the currency reminder's timer.
  bool reminderArmed = false;
  QStringList calls;
  vb::MsgBoxCapture boxes;
  std::unique_ptr<Panel> panel;
};

}  // namespace panelfixture
