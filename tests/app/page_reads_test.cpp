// What a page or an open window follows covers what it reads. The data
// layer names every stored table a statement reads (db::ReadTables); each
// page of the main window, with every module installed, is loaded, writes
// its status and side pane and answers notices of its kinds while the
// tables are recorded, and each window that listens answers notices of each
// kind it follows. Each kind is told twice: as "many" (its records not
// named) and as a save of one fixture record sends it (that record named),
// since a page may read on either path alone. A table read whose kinds the
// page does not follow is a write the page would never hear of: its list
// would stay old until something else reloads it. Every page the registry
// holds is checked, so a new page gets the check by being installed; a
// made-up tenth page that reads the contractors without following them
// shows the check finds it, on either path, and so does one that reads it
// only while the window is made, starts or is resized. The windows that
// listen are found in the program's syntax tree, by class, from their
// calls of ChangeNotifier::Listen however reached (the tree rule
// `listeners`, scripts/tree_rules.py): a new one fails until the windows'
// table below opens it.
#include <QCoreApplication>
#include <QHash>
#include <QSize>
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

// The table whose rows are the records of `kind` (null for a kind whose
// records are no one table's rows: its notices never name them).
const ChangeTable* RowsTableOf(unsigned kind) {
  for (const ChangeTable& table : ChangeTables())
    if (table.rowsOf == kind) return &table;
  return nullptr;
}

// A notice naming one record, as the layer sends it after a save of that
// record's own row: the kinds of its table, its id, and its row written.
ChangeNotice NoticeOf(unsigned kind, qint64 id) {
  ChangeNotice notice;
  const ChangeTable* table = RowsTableOf(kind);
  notice.kinds = table ? table->kinds : kind;
  notice.ids.insert(kind, {id});
  notice.rowsOnly = kind;
  if (table) notice.rows.insert(QString::fromLatin1(table->table), {id});
  return notice;
}

// A notice of every kind of `kinds`, their records not named ("many").
ChangeNotice ManyOf(unsigned kinds) {
  ChangeNotice notice;
  notice.kinds = kinds;
  return notice;
}

// The kinds of `kinds`, one by one.
QList<unsigned> EachKind(unsigned kinds) {
  QList<unsigned> each;
  for (unsigned bit = 1; bit != 0 && bit <= kinds; bit <<= 1)
    if (kinds & bit) each << bit;
  return each;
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
  qint64 list = 0;  // a dispatch list of the post book
};

// The fixture's record of a kind whose notices name records (0: none).
qint64 RecordOf(unsigned kind, const Records& r) {
  switch (kind) {
    case Change::Invoices:
      return r.invoice;
    case Change::Contractors:
      return r.firma.alfa;
    case Change::Goods:
      return r.towar;
    case Change::Plans:
      return r.plan;
    case Change::Events:
      return r.event;
    case Change::Warehouse:
      return r.document;
    case Change::Post:
      return r.list;
    default:
      return 0;
  }
}

// The notices of every kind of `kinds`: each as "many", and each whose
// records are named as the save of its fixture record sends it. A kind
// whose records are named but that has no fixture record is a fault of the
// fixture, named in `faults`.
QList<ChangeNotice> NoticesOf(unsigned kinds, const Records& r, QStringList* faults,
                              const std::function<qint64(unsigned, const Records&)>& recordOf = RecordOf) {
  QList<ChangeNotice> notices;
  for (unsigned kind : EachKind(kinds)) {
    notices << ManyOf(kind);
    if (!RowsTableOf(kind)) continue;
    const qint64 id = recordOf(kind, r);
    if (id > 0)
      notices << NoticeOf(kind, id);
    else if (faults)
      *faults << QStringLiteral("no fixture record of kind %1").arg(kind);
  }
  return notices;
}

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
  kontrahenci::EventSave save(recordmark::Mark(recordmark::New{}));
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
  r.list =
      InsertRow(QStringLiteral("INSERT INTO listy (numer, uwagi, wyslano, ilosc) VALUES ('P/1', '', ?, 1)"),
                {QDateTime(kThisDay, QTime(0, 0))});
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
  // every kind it follows and to each kind's notices alone (many, and one
  // fixture record named), with its status and side pane written again.
  static void UseShownPage(Panel& p, Page page, const Records& r, QStringList* faults) {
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
    QList<ChangeNotice> notices{ManyOf(shown->Kinds())};
    notices += NoticesOf(shown->Kinds(), r, faults);
    for (const ChangeNotice& notice : notices) {
      shown->Changed(p, notice);
      shown->WriteStatus(p);
      shown->WriteSidePane(p);
      QCoreApplication::processEvents();
    }
  }
};

// The tables each page's own steps read from the window's making on (its
// Build, its Load at the start-up, its Resize and Resized: Panel::PageStep),
// by page: a page that reads a table only while the window starts is
// judged by it as one that reads it when shown.
struct PageSteps {
  QHash<int, QStringList> tables;
  PageSteps() {
    Panel::PageStep = [this](Page page, const std::function<void()>& step) {
      db::ReadTables reads;
      step();
      tables[int(page)] += reads.Tables();
    };
  }
  ~PageSteps() { Panel::PageStep = nullptr; }
  PageSteps(const PageSteps&) = delete;
  PageSteps& operator=(const PageSteps&) = delete;
};

// A page's own choices that it keeps at the close (KeepChoices) and reads
// once as the window starts, each (page, table) with why: no record the
// page shows, so a later write elsewhere is nothing it must show.
const struct {
  const char* page;
  const char* table;
  const char* why;
} kKeptChoicesReadAtTheStart[] = {
    {"zamowienia", "options", "the kind of list shown last (zamowienia_visible), kept by the page itself"},
};

bool KeptChoiceReadAtTheStart(const QString& page, const QString& table) {
  for (const auto& kept : kKeptChoicesReadAtTheStart)
    if (page == QLatin1String(kept.page) && table == QLatin1String(kept.table)) return true;
  return false;
}

// Every page the registry holds, each shown, resized and used in turn on
// one window over one firm: the pages whose reads over their life (`steps`,
// and what they read shown) they do not follow, with the tables each would
// not hear of. The pages are those installed when the window is made,
// whatever installed them: none is listed here.
QStringList PagesReadingWhatTheyDoNotFollow(Panel& p, const Records& r, const PageSteps& steps) {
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
      PageReads::UseShownPage(p, section.page, r, &faults);
      const QSize size = p.size();
      p.resize(size - QSize(40, 30));
      QCoreApplication::processEvents();
      p.resize(size);
      QCoreApplication::processEvents();
      tables = reads.Tables();
    }
    for (const QString& table : steps.tables.value(int(section.page)))
      if (!KeptChoiceReadAtTheStart(key, table)) tables << table;
    tables.removeDuplicates();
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
  const PageSteps steps;
  Panel& p = Open();
  StopReminders(p);
  const Records r = Fill();
  // The program's nine pages at the least, and what they read as the
  // window is made and starts.
  EXPECT_GE(Sections().size(), 9);
  EXPECT_GE(steps.tables.size(), 1);
  EXPECT_EQ(PagesReadingWhatTheyDoNotFollow(p, r, steps), QStringList());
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
  const PageSteps steps;
  Panel& p = Open();
  StopReminders(p);
  const Records r = Fill();
  EXPECT_EQ(PagesReadingWhatTheyDoNotFollow(p, r, steps),
            QStringList{QStringLiteral("notatki: kontrahenci")});
}

// The same page, but it reads the contractors only when a notice names the
// goods rows it shows (to write the buyers of those goods again): a notice
// of many goods reads nothing more.
class ReadsContractorsForNamedGoods final : public SectionPage {
 public:
  SectionInfo Section() const override {
    return {"notatki", QStringLiteral("Notatki"), kTenth, 4, "", SidePane::Links};
  }
  unsigned Kinds() const override { return Change::Goods; }
  void Show(Panel&, bool) override {}
  void Changed(Panel&, const ChangeNotice& notice) override {
    CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM towar"));
    if (notice.RowsOnly(Change::Goods) && !notice.Ids(Change::Goods).isEmpty())
      CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci"));
  }
  void WriteStatus(Panel&) override {}
  void WriteSidePane(Panel&) override {}
};

TEST_F(PageReads, FindsAPageThatReadsWhatItDoesNotFollowOnlyForNamedRows) {
  InstallSectionPage([] { return std::make_unique<ReadsContractorsForNamedGoods>(); });
  const PageSteps steps;
  Panel& p = Open();
  StopReminders(p);
  const Records r = Fill();
  EXPECT_EQ(PagesReadingWhatTheyDoNotFollow(p, r, steps),
            QStringList{QStringLiteral("notatki: kontrahenci")});
}

// The same page again, reading the contractors only in one step of its
// life that the shown page's use does not run: while it is made, while the
// window starts (its Load: a count shown from then on), or as it is
// resized. Each is found.
class ReadsContractorsInOneStep final : public SectionPage {
 public:
  enum class Step { Build, Load, Resize };
  explicit ReadsContractorsInOneStep(Step step) : step_(step) {}
  SectionInfo Section() const override {
    return {"notatki", QStringLiteral("Notatki"), kTenth, 4, "", SidePane::Links};
  }
  unsigned Kinds() const override { return Change::Goods; }
  void Build(Panel&, QWidget*) override { Read(Step::Build); }
  void Load(Panel&, const QDate&) override { Read(Step::Load); }
  void Resize(Panel&, float, float) override { Read(Step::Resize); }
  void Show(Panel&, bool) override {}
  void Changed(Panel&, const ChangeNotice&) override {}
  void WriteStatus(Panel&) override {}
  void WriteSidePane(Panel&) override {}

 private:
  void Read(Step step) {
    CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM towar"));
    if (step == step_) CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM kontrahenci"));
  }
  Step step_;
};

class PageReadsInOneStep : public PageReads {
 public:
  QStringList FaultsOf(ReadsContractorsInOneStep::Step step) {
    InstallSectionPage([step] { return std::make_unique<ReadsContractorsInOneStep>(step); });
    const PageSteps steps;
    Panel& p = Open();
    StopReminders(p);
    const Records r = Fill();
    return PagesReadingWhatTheyDoNotFollow(p, r, steps);
  }
};

TEST_F(PageReadsInOneStep, FindsAPageThatReadsWhatItDoesNotFollowOnlyWhileItIsMade) {
  EXPECT_EQ(FaultsOf(ReadsContractorsInOneStep::Step::Build),
            QStringList{QStringLiteral("notatki: kontrahenci")});
}

TEST_F(PageReadsInOneStep, FindsAPageThatReadsWhatItDoesNotFollowOnlyAtTheStartUp) {
  EXPECT_EQ(FaultsOf(ReadsContractorsInOneStep::Step::Load),
            QStringList{QStringLiteral("notatki: kontrahenci")});
}

TEST_F(PageReadsInOneStep, FindsAPageThatReadsWhatItDoesNotFollowOnlyWhenResized) {
  EXPECT_EQ(FaultsOf(ReadsContractorsInOneStep::Step::Resize),
            QStringList{QStringLiteral("notatki: kontrahenci")});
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

// One open window that listens: what it reads when it hears the notices
// of each kind it follows (NoticesOf).
struct Window {
  const char* name;
  // The class that listens (calls ChangeNotifier::Listen, or hands itself
  // to a helper that does): the tree rule `listeners` finds every class
  // that listens and fails on one this table or kNotWindows does not name.
  const char* listener;
  unsigned kinds;  // what it follows
  // The window opened on the records.
  std::function<std::shared_ptr<QWidget>(Panel&, const Records&)> open;
  // The record of a kind a notice names, where the window shows another
  // record of it than RecordOf's (null: RecordOf).
  std::function<qint64(unsigned, const Records&)> record = nullptr;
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
    {"DluznicyContractor", "Dluznicy", Dluznicy::kContractorKinds, AlfasDebtorWindow},
    {"DluznicyInvoices", "Dluznicy", Dluznicy::kInvoiceKinds, AlfasDebtorWindow},
    {"FakturySzablony", "Faktury_szablony", Faktury_szablony::kFollows,
     [](Panel&, const Records&) { return std::make_shared<Faktury_szablony>(); },
     [](unsigned kind, const Records& r) {
       return kind == Change::Invoices ? r.szablon : RecordOf(kind, r);
     }},
    {"TerminarzPorzadkuj", "TerminarzPorzadkuj", TerminarzPorzadkuj::kFollows,
     [](Panel&, const Records&) {
       auto w = std::make_shared<TerminarzPorzadkuj>(PorzadkujHost{});
       w->Form_Load();
       return w;
     }},
    {"TowarUslugiMini", "TowarUslugi_mini", TowarUslugi_mini::kFollows,
     [](Panel&, const Records& r) {
       static clsTowarMini request;
       request.Rodzaj = 1;
       auto w = std::make_shared<TowarUslugi_mini>();
       w->MyClass = &request;
       w->Form_Load();
       w->Towar_GoTo(r.towar);
       return w;
     }},
    {"KontrahenciEventslist", "Kontrahenci_eventslist", Kontrahenci_eventslist::kFollows,
     [](Panel&, const Records&) { return std::make_shared<Kontrahenci_eventslist>(); }},
    {"KontrahenciMini", "Kontrahenci_mini", Kontrahenci_mini::kFollows,
     [](Panel&, const Records&) {
       static clsKontrahenciMini request;
       return std::make_shared<Kontrahenci_mini>(&request);
     }},
    {"TerminarzPlanShow", "Terminarz_PlanShow", Terminarz_PlanShow::kFollows,
     [](Panel&, const Records& r) {
       auto w = std::make_shared<Terminarz_PlanShow>(
           [](qint64) { return true; },
           [](Terminarz_PlanShow& shown) {
             return terminarz::ReminderAsStored(*CurrentDatabase, shown.PlanId, platform::Now()).has_value();
           });
       w->PlanId = r.plan;
       return w;
     }},
    {"MagazynDocs", "MagazynDocs", MagazynDocs::kFollows,
     [](Panel&, const Records&) { return std::make_shared<MagazynDocs>(); }},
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
  QStringList faults;
  const QList<ChangeNotice> notices =
      NoticesOf(window.kinds, records, &faults, window.record ? window.record : RecordOf);
  EXPECT_EQ(faults, QStringList());
  for (const ChangeNotice& notice : notices) {
    QStringList tables;
    {
      db::ReadTables reads;
      SendChangeNotice(notice);
      QCoreApplication::processEvents();
      tables = reads.Tables();
    }
    // A notice naming the window's record is answered by reading it; one of
    // "many" may be left to the window's next load.
    if (!notice.ids.isEmpty()) {
      EXPECT_FALSE(tables.isEmpty()) << "kinds " << notice.kinds;
    }
    EXPECT_EQ(Unheard(tables, window.kinds), QStringList())
        << "kinds " << notice.kinds << ", read: " << tables.join(u' ').toStdString();
  }
  w->close();
}

INSTANTIATE_TEST_SUITE_P(EveryListeningWindow, WindowReads, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) {
                           return std::string(info.param.name);
                         });

// The listeners of the program that are no window of their own, by class
// (read by the tree rule `listeners` as kWindows is), and why the checks
// above already drive what they read.
[[maybe_unused]] const struct {
  const char* listener;
  const char* why;
} kNotWindows[] = {
    {"Panel", "the main window hands each notice to its pages, each checked above"},
    {"DluznicyPage",
     "the debtors page keeps what it hears while hidden for its next show, which the page check drives"},
    {"InvoiceCounts", "the start page's invoice counts, read as the start page is written (a page)"},
};

}  // namespace
