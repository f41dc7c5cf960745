// What a page or an open window follows covers what it reads. The data
// layer names every stored table a statement reads (db::ReadTables); each
// page of the main window, with every module installed, is loaded, writes
// its status and side pane and answers a notice of its kinds while the
// tables are recorded, and each window that listens answers a notice of each
// kind it follows. A table read whose kinds the page does not follow is a
// write the page would never hear of: its list would stay old until
// something else reloads it. Every page the registry holds is checked, so a
// new page gets the check by being installed; a made-up tenth page that
// reads the contractors without following them shows the check finds it. A
// new window that listens is added to the windows' table below.
#include <QCoreApplication>
#include <QTimer>
#include <QTreeWidgetItem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/modules.h"
#include "app/modules_fixture.h"
#include "controls/dluznicylist.h"
#include "controls/kat.h"
#include "documents/kasa_data.h"
#include "documents/magazyn_docs.h"
#include "invoices/faktury_fixture.h"
#include "invoices/faktury_szablony.h"
#include "mainwindow/panel.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/sectionpage.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "registers/dluznicy.h"
#include "registers/dluznicy_fixture.h"
#include "registers/dluznicy_page.h"
#include "registers/kontrahenci_data.h"
#include "registers/kontrahenci_eventslist.h"
#include "registers/kontrahenci_mini.h"
#include "registers/terminarz_page.h"
#include "registers/towar_mini.h"
#include "scheduler/terminarz_dialogs.h"
#include "scheduler/terminarz_plan_data.h"
#include "scheduler/terminarz_porzadkuj.h"
#include "shared/changes.h"
#include "shared/recordmark.h"
#include "shared/state.h"

using panelfixture::ShowPageOf;

namespace {

// The tables of `tables` whose writes a follower of `kinds` would not hear
// of: a table of other kinds, or of no kind known.
QStringList Unheard(const QStringList& tables, unsigned kinds) {
  QStringList unheard;
  for (const QString& table : tables) {
    const ChangeTable* entry = FindChangeTable(table);
    if (!entry)
      unheard << table + QStringLiteral(" (no kind)");
    else if (entry->kinds != 0 && (entry->kinds & kinds) == 0)
      unheard << table;
  }
  return unheard;
}

// A notice of one kind naming one record, as a save of it sends.
ChangeNotice NoticeOf(unsigned kind, qint64 id) {
  ChangeNotice notice;
  notice.kinds = kind;
  notice.ids.insert(kind, {id});
  notice.rowsOnly = kind;
  return notice;
}

// A notice of every kind of `kinds`, their records not named ("many").
ChangeNotice ManyOf(unsigned kinds) {
  ChangeNotice notice;
  notice.kinds = kinds;
  return notice;
}

qint64 InsertRow(const QString& sql, const QVariantList& params = {}) {
  CurrentDatabase->Execute(sql, params);
  return CurrentDatabase->LastInsertId();
}

const QDate kThisDay = platform::Today();

// The records every page and window shows one of.
struct Records {
  dluznicyfixture::Firma firma;
  qint64 invoice = 0;  // of this month
  qint64 szablon = 0;  // an invoice template
  qint64 towar = 0;    // in the warehouse's folder "Ogólny"
  qint64 plan = 0;     // today at 10:00
  qint64 event = 0;    // Alfa's
  qint64 document = 0;
  qint64 desk = 0;
};

Records Fill() {
  Records r;
  db::Database& db = *CurrentDatabase;
  r.firma = dluznicyfixture::Fill(db);
  r.invoice = fakturyfixture::Invoice(db, QStringLiteral("FV 1/2026"), 0, false, false, r.firma.alfa);
  db.Execute(QStringLiteral("UPDATE faktury SET data_wystawienia = ? WHERE id = ?"),
             {QDateTime(kThisDay, QTime(0, 0)), r.invoice});
  r.szablon = fakturyfixture::Invoice(db, QString(), 0, false, true, r.firma.alfa);
  db.Execute(QStringLiteral("UPDATE faktury SET szablon_nazwa = 'Abonament' WHERE id = ?"), {r.szablon});
  const qint64 ogolny =
      db.Scalar(QStringLiteral("SELECT MIN(id) FROM kategorie_towar WHERE rodzaj = 1")).toLongLong();
  r.towar = InsertRow(QStringLiteral("INSERT INTO towar (nazwa, indeks, jm, vat, rodzaj, kat) "
                                     "VALUES ('Śruba', 'S1', 'szt.', '23', 1, ?)"),
                      {ogolny});
  r.plan = InsertRow(QStringLiteral("INSERT INTO terminarz (data, temat, tresc, przedawnienie, ikona, cykl) "
                                    "VALUES (?, 'Spotkanie', 'Z Alfą', 24, 3, 0)"),
                     {QDateTime(kThisDay, QTime(10, 0))});
  kontrahenci::EventSave save(recordmark::New{});
  save.event.parent = QString::number(r.firma.alfa);
  save.event.rodzaj = kontrahenci::EventKinds().value(0);
  save.event.data = QDateTime(kThisDay, QTime(9, 0));
  save.event.tresc = QStringLiteral("Telefon");
  kontrahenci::SaveEvent(db, save);
  r.event = db.Scalar(QStringLiteral("SELECT MAX(id) FROM kontrahenci_events")).toLongLong();
  r.document = InsertRow(QStringLiteral("INSERT INTO magazyn_dokumenty (rodzaj, numer, id_kontrahent, nazwa, "
                                        "data) VALUES (1, 'PZ 1/2026', ?, 'Alfa Sp. z o.o.', ?)"),
                         {r.firma.alfa, QDateTime(kThisDay, QTime(0, 0))});
  kasa::KasaInput desk;
  desk.nazwa = QStringLiteral("Kasa główna");
  desk.date_start = QDateTime(kThisDay.addDays(-30), QTime(0, 0));
  r.desk = kasa::ZapiszKase(db, -1, desk, kThisDay);
  kasa::UstawBiezacaKase(db, r.desk);
  return r;
}

class PageReads : public modulesfixture::PanelWithModules<Page> {
 public:
  static void ClickNode(Panel& p, const QString& key) {
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    ASSERT_TRUE(node) << key.toStdString();
    p.KatMain->SetSelectedItem(node);
    p.KatMain_NodeClick(node);
    QCoreApplication::processEvents();
  }

  // What the shown page reads as the user uses it: the node or card its
  // side pane and status speak of chosen, then its answer to a notice of
  // every kind it follows, with its status and side pane written again.
  static void UseShownPage(Panel& p, Page page) {
    switch (page) {
      case Page::Towar:
        ClickNode(p, QStringLiteral("MAG"));
        break;
      case Page::Kasa:
        if (QTreeWidgetItem* report = p.KatMain->Nodes().Item(2)) {
          p.KatMain->SetSelectedItem(report);
          p.KatMain_NodeClick(report);
        }
        break;
      case Page::Poczta:
        ClickNode(p, QStringLiteral("potw"));
        break;
      case Page::Dluznicy:
        DluznicyPage::Of(p)->DluznicyList->GoToItem(1);
        break;
      default:
        break;
    }
    SectionPage* shown = p.SectionPageOf(page);
    ASSERT_TRUE(shown);
    shown->WriteStatus(p);
    shown->WriteSidePane(p);
    shown->Changed(p, ManyOf(shown->Kinds()));
    shown->WriteStatus(p);
    shown->WriteSidePane(p);
    QCoreApplication::processEvents();
  }
};

// Every page the registry holds, each shown and used in turn on one window
// over one firm: the pages whose reads they do not follow, with the tables
// each would not hear of. The pages are those installed when the window is
// made, whatever installed them: none is listed here.
QStringList PagesReadingWhatTheyDoNotFollow(Panel& p) {
  QStringList faults;
  for (const SectionInfo& section : Sections()) {
    const QString key = section.key;
    SectionPage* page = p.SectionPageOf(section.page);
    if (!page) {
      faults << key + QStringLiteral(": installed but not made");
      continue;
    }
    QStringList tables;
    {
      db::ReadTables reads;
      bool shown = false;
      for (int i = 1; i <= p.MenuList->Count() && !shown; ++i) {
        if (p.MenuList->Item(i)->Key() != key) continue;
        p.MenuList->Item(i)->SetSelected(true);
        p.ShowSection(i);
        QCoreApplication::processEvents();
        shown = p.PageShown(section.page);
      }
      if (!shown) {
        faults << key + QStringLiteral(": not shown");
        continue;
      }
      PageReads::UseShownPage(p, section.page);
      tables = reads.Tables();
    }
    if (tables.isEmpty()) faults << key + QStringLiteral(": read nothing");
    const QStringList unheard = Unheard(tables, page->Kinds());
    if (!unheard.isEmpty()) faults << key + QStringLiteral(": ") + unheard.join(u' ');
  }
  return faults;
}

// The reminders' checks read the plans on their own clock, for no page.
void StopReminders(Panel& p) {
  for (QTimer* timer :
       {&p.RunSth, &TerminarzPage::Of(p)->CheckZalegla, &TerminarzPage::Of(p)->Terminarz_plany})
    timer->stop();
}

TEST_F(PageReads, WhatEveryInstalledPageReadsIsWhatItFollows) {
  Panel& p = Open();
  StopReminders(p);
  Fill();
  // The program's nine pages at the least.
  EXPECT_GE(Sections().size(), 9);
  EXPECT_EQ(PagesReadingWhatTheyDoNotFollow(p), QStringList());
}

// A tenth page, installed as every page is and listed nowhere, that shows
// the number of contractors in its status and follows only the goods: a
// renamed or deleted contractor would never reach it.
const Page kTenth = Page(10);

class CountsContractorsFollowsGoods final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"notatki", QStringLiteral("Notatki"), kTenth, 4, "", SidePane::Links};
  }
  unsigned Kinds() const override { return Change::Goods; }
  void Show(Panel&, bool) override {}
  void Changed(Panel&, const ChangeNotice&) override {}
  void WriteStatus(Panel& p) override {
    p.SetStatusText(
        kTenth, 1,
        QStringLiteral("Kontrahenci: ") +
            CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")).toString());
  }
  void WriteSidePane(Panel&) override {}
};

TEST_F(PageReads, FindsAnInstalledPageThatReadsWhatItDoesNotFollow) {
  InstallSectionPage([] { return std::make_unique<CountsContractorsFollowsGoods>(); });
  Panel& p = Open();
  StopReminders(p);
  Fill();
  EXPECT_EQ(PagesReadingWhatTheyDoNotFollow(p), QStringList{QStringLiteral("notatki: kontrahenci")});
}

// The layer names a table for every run of a statement, also one taken from
// its cache of prepared statements, and the scopes nest.
TEST_F(PageReads, EveryRunOfAStatementNamesItsTables) {
  panelfixture::Login(path);
  const QString sql = QStringLiteral("SELECT COUNT(*) FROM towar WHERE id IN (SELECT kat FROM faktury_pola)");
  CurrentDatabase->Scalar(sql);  // prepared and cached
  db::ReadTables outer;
  {
    db::ReadTables inner;
    CurrentDatabase->Scalar(sql);
    EXPECT_EQ(inner.Tables(), (QStringList{QStringLiteral("faktury_pola"), QStringLiteral("towar")}));
  }
  CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci"));
  EXPECT_EQ(outer.Tables(), (QStringList{QStringLiteral("faktury_pola"), QStringLiteral("kontrahenci"),
                                         QStringLiteral("towar")}));
}

// One open window that listens: what it reads when it hears a notice of
// each kind it follows.
struct Window {
  const char* name;
  unsigned kinds;  // what it follows
  // The window opened on the records; the notices it is then sent.
  std::function<std::shared_ptr<QWidget>(Panel&, const Records&)> open;
  std::function<QList<ChangeNotice>(const Records&)> notices;
};

// The debtor window of Alfa, filled as the debtors page opens it.
std::shared_ptr<QWidget> AlfasDebtorWindow(Panel& p, const Records& r) {
  auto w = std::make_shared<Dluznicy>(p);
  w->Id = QString::number(r.firma.alfa);
  w->GetKontrahent();
  w->GetFaktury();
  return w;
}

const Window kWindows[] = {
    {"DluznicyContractor", Dluznicy::kContractorKinds, AlfasDebtorWindow,
     [](const Records& r) { return QList<ChangeNotice>{NoticeOf(Change::Contractors, r.firma.alfa)}; }},
    {"DluznicyInvoices", Dluznicy::kInvoiceKinds, AlfasDebtorWindow,
     [](const Records& r) { return QList<ChangeNotice>{NoticeOf(Change::Invoices, r.firma.fv1)}; }},
    {"FakturySzablony", Faktury_szablony::kFollows,
     [](Panel&, const Records&) { return std::make_shared<Faktury_szablony>(); },
     [](const Records& r) { return QList<ChangeNotice>{NoticeOf(Change::Invoices, r.szablon)}; }},
    {"TerminarzPorzadkuj", TerminarzPorzadkuj::kFollows,
     [](Panel&, const Records&) {
       auto w = std::make_shared<TerminarzPorzadkuj>(PorzadkujHost{});
       w->Form_Load();
       return w;
     },
     [](const Records& r) { return QList<ChangeNotice>{NoticeOf(Change::Plans, r.plan)}; }},
    {"TowarUslugiMini", TowarUslugi_mini::kFollows,
     [](Panel&, const Records& r) {
       static clsTowarMini request;
       request.Rodzaj = 1;
       auto w = std::make_shared<TowarUslugi_mini>();
       w->MyClass = &request;
       w->Form_Load();
       w->Towar_GoTo(r.towar);
       return w;
     },
     [](const Records& r) { return QList<ChangeNotice>{NoticeOf(Change::Goods, r.towar)}; }},
    {"KontrahenciEventslist", Kontrahenci_eventslist::kFollows,
     [](Panel&, const Records&) { return std::make_shared<Kontrahenci_eventslist>(); },
     [](const Records& r) {
       return QList<ChangeNotice>{NoticeOf(Change::Events, r.event),
                                  NoticeOf(Change::Contractors, r.firma.alfa)};
     }},
    {"KontrahenciMini", Kontrahenci_mini::kFollows,
     [](Panel&, const Records&) {
       static clsKontrahenciMini request;
       return std::make_shared<Kontrahenci_mini>(&request);
     },
     [](const Records& r) { return QList<ChangeNotice>{NoticeOf(Change::Contractors, r.firma.alfa)}; }},
    {"TerminarzPlanShow", Terminarz_PlanShow::kFollows,
     [](Panel&, const Records& r) {
       auto w = std::make_shared<Terminarz_PlanShow>(
           [](qint64) { return true; },
           [](Terminarz_PlanShow& shown) {
             return terminarz::ReminderAsStored(*CurrentDatabase, shown.PlanId, platform::Now()).has_value();
           });
       w->PlanId = r.plan;
       return w;
     },
     [](const Records& r) { return QList<ChangeNotice>{NoticeOf(Change::Plans, r.plan)}; }},
    {"MagazynDocs", MagazynDocs::kFollows,
     [](Panel&, const Records&) { return std::make_shared<MagazynDocs>(); },
     [](const Records& r) { return QList<ChangeNotice>{NoticeOf(Change::Warehouse, r.document)}; }},
};

class WindowReads : public modulesfixture::PanelWithModules<Window> {};

TEST_P(WindowReads, WhatTheWindowReadsAgainIsWhatItFollows) {
  const Window& window = GetParam();
  panelfixture::Login(path);
  const Records records = Fill();
  // The main window is not loaded, so only the window answers.
  Panel parent;
  std::shared_ptr<QWidget> w = window.open(parent, records);
  w->show();
  QCoreApplication::processEvents();
  for (const ChangeNotice& notice : window.notices(records)) {
    // Only kinds the window follows are sent: it would not hear another.
    ASSERT_EQ(notice.kinds & ~window.kinds, 0u);
    QStringList tables;
    {
      db::ReadTables reads;
      SendChangeNotice(notice);
      QCoreApplication::processEvents();
      tables = reads.Tables();
    }
    EXPECT_FALSE(tables.isEmpty()) << "kinds " << notice.kinds;
    EXPECT_EQ(Unheard(tables, window.kinds), QStringList())
        << "kinds " << notice.kinds << ", read: " << tables.join(u' ').toStdString();
  }
  w->close();
}

INSTANTIATE_TEST_SUITE_P(EveryListeningWindow, WindowReads, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
