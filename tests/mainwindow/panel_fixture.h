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
#include "mainwindow/sectionpage.h"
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

// A plain first section, standing in for the start page that its subsystem
// installs (settings): the window brings no page of its own, and a test of
// another page still finds the first section shown at the load, as in the
// program. A test of the start page installs the real one, which takes
// this one's place.
class FirstSection final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"start", QStringLiteral("Kolvane"), Page::Start, 4, QString(), SidePane::Links};
  }
  unsigned Kinds() const override { return 0; }
  void Show(Panel&, bool) override {}
  void Changed(Panel&, const ChangeNotice&) override {}
  void WriteStatus(Panel& p) override {
    p.SetStatusText(Page::Start, 1, QString());
    p.SetStatusText(Page::Start, 2, QString());
  }
  void WriteSidePane(Panel&) override {}
};

// The place in this window's section list of the section at place `n`
// (1-based) of the program's list (start, faktury, zamowienia, terminarz,
// kontr, dluznicy, towar, kasa, poczta): this window lists only the pages
// installed. 0 when that section is not there.
inline int SectionIndex(Panel& p, int n) {
  static const char* const keys[] = {"start",    "faktury", "zamowienia", "terminarz", "kontr",
                                     "dluznicy", "towar",   "kasa",       "poczta"};
  if (n < 1 || n > 9) return 0;
  for (int i = 1; i <= p.MenuList->Count(); ++i)
    if (p.MenuList->Item(i)->Key() == QLatin1String(keys[n - 1])) return i;
  return 0;
}

// Shows the section at place `n` of the program's list, as a click on it.
inline void ShowSectionAt(Panel& p, int n) {
  const int index = SectionIndex(p, n);
  ASSERT_GT(index, 0) << "section " << n << " is not installed";
  p.MenuList->Item(index)->SetSelected(true);
  p.ShowSection(index);
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSectionPage([] { return std::make_unique<FirstSection>(); });
    SetSectionOrder({QStringLiteral("start")});
    PageHooks = PanelPageHooks{};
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
