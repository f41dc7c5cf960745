// The start page "Kolvane" installed by its subsystem into the main window:
// the first section at the load, its toolbar key, its status, its blocks
// (escaped, counted, charted) and their refills, its links and quick menu.
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <functional>

#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "registers/terminarz_page.h"
#include "scheduler/terminarz_newplan.h"
#include "settings/opcje.h"
#include "settings/start_section.h"
#include "settings/startpage.h"
#include "shared/changes.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/testsupport.h"
#include "support/userinput.h"

using panelfixture::PanelTest;

namespace {

class StartSectionTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallStartPage();
    // The scheduler's page, whose plan editor the quick menu and the plan
    // links open.
    InstallTerminarz();
    Record("ShowOpcje", PageHooks.ShowOpcje);
    Record("MobileCommand", PageHooks.MobileCommand);
  }
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }
  static StartPage& Start(Panel& p) {
    StartPage* page = StartPage::Of(p);
    EXPECT_NE(page, nullptr);
    return *page;
  }
  static void Show(Panel& p, int section) {
    p.MenuList->Item(section)->SetSelected(true);
    p.ShowSection(section);
  }
  static QStringList VisibleButtons(Panel& p) {
    QStringList keys;
    TBNItems* items = p.Toolbar_main->ListItems();
    for (int i = 1; i <= items->Count(); ++i)
      if (items->Item(i)->Visible()) keys << items->Item(i)->Key();
    return keys;
  }
};

}  // namespace

TEST_F(StartSectionTest, TheFirstSectionAtTheLoadAndWhenShownAgain) {
  Panel& p = Open();
  StartPage& s = Start(p);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  ASSERT_GE(p.MenuList->Count(), 1);
  EXPECT_EQ(p.MenuList->Item(1)->Caption(), "Kolvane");
  EXPECT_EQ(p.MenuList->Item(1)->Key(), "start");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(p.MenuList->SelectedIndex(), 1);
    EXPECT_TRUE(p.PageShown(Page::Start));
    EXPECT_EQ(p.windowTitle(), "Kolvane - Kolvane");
    EXPECT_EQ(VisibleButtons(p), QStringList{"options"});
    EXPECT_FALSE(p.LinksList->isHidden());
    EXPECT_TRUE(p.KatMain->isHidden());
    EXPECT_EQ(p.StatusText(1), "Witaj w Kolvane");
    EXPECT_EQ(p.StatusText(2), "");
    // No section's menu in the menu bar.
    for (size_t place = 0; place < p.dane.size(); ++place) {
      SectionPage* page = p.SectionPageOf(Page(int(place)));
      QMenu* menu = page ? page->Menu(p) : nullptr;
      if (menu) {
        EXPECT_FALSE(menu->menuAction()->isVisible()) << menu->title().toStdString();
      }
    }
    // The browser fills the start page's stacked page.
    EXPECT_EQ(s.MainInfo->parentWidget(), p.dane[size_t(Page::Start)]);
    EXPECT_EQ(s.MainInfo->objectName(), "MainInfo");
    EXPECT_EQ(s.MainInfo->size(), p.dane[size_t(Page::Start)]->size());
    EXPECT_TRUE(s.MainInfo->toPlainText().contains("Firma Testowa Sp. z o.o."));
    // Another section and back.
    Show(p, 2);
    ASSERT_FALSE(p.PageShown(Page::Start));
    Show(p, 1);
  }
}

TEST_F(StartSectionTest, ItsKeyOpensTheSettingsOverTheWindow) {
  Panel& p = Open();
  ModalCapture capture;
  capture.Answer(QStringLiteral("Opcje"), [&](QDialog& dialog) {
    EXPECT_EQ(dialog.parentWidget(), &p);
    dialog.reject();
  });
  p.RunToolbarCommand(QStringLiteral("options"));
  EXPECT_EQ(capture.Shown(), QStringList{"Opcje"});
}

// The "quick" link pops up the quick menu; its entries start a new invoice,
// a new plan and the shop's options.
TEST_F(StartSectionTest, TheQuickLinkPopsUpTheQuickMenu) {
  Panel& p = Open();
  StartPage& s = Start(p);
  PopupCapture popups;
  // The user's click on the "Szybki start" picture.
  QWidget* view = s.MainInfo->viewport();
  QPoint link(-1, -1);
  for (int y = 0; y < view->height() && link.x() < 0; y += 4)
    for (int x = 0; x < view->width() && link.x() < 0; x += 4)
      if (s.MainInfo->anchorAt(QPoint(x, y)) == QLatin1String("quick")) link = QPoint(x + 2, y + 2);
  ASSERT_GE(link.x(), 0) << "no quick link on the page";
  EXPECT_EQ(userinput::ClickAt(&p, view->mapTo(&p, link)), view);
  ASSERT_EQ(popups.Last(), s.QuickMnu);
  EXPECT_EQ(s.QuickMnu->objectName(), "QuickMnu");
  EXPECT_EQ(p.findChild<QMenu*>(QStringLiteral("QuickMnu")), s.QuickMnu);
  const QList<QAction*> entries = s.QuickMnu->actions();
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries[0]->text(), "Nowa faktura");
  EXPECT_EQ(entries[1]->text(), "Nowy plan terminarza");
  EXPECT_TRUE(entries[2]->isSeparator());
  EXPECT_EQ(entries[3]->text(), "Opcje Kolvane Mobile");
  EXPECT_EQ(entries[3]->objectName(), "QuickMnuMobile");
  calls.clear();
  ModalCapture modal;
  modal.Answer(QStringLiteral("Terminarz_NewPlan"), [](QDialog& d) { d.reject(); });
  modal.Answer(QStringLiteral("Faktury_rodzaj"), [](QDialog& d) { d.reject(); });
  for (QAction* entry : entries) entry->trigger();
  EXPECT_EQ(calls, (QStringList{"MobileCommand 0"}));
  // "Nowa faktura" opens the new invoice's wizard, "Nowy plan terminarza"
  // the scheduler's editor of a new plan.
  EXPECT_EQ(modal.Shown(), (QStringList{"Faktury_rodzaj", "Terminarz_NewPlan"}));
}

// Shown, the page follows a write at once; hidden, it refills its blocks at
// its next show.
TEST_F(StartSectionTest, ShownItFollowsAWriteHiddenItRefillsAtItsNextShow) {
  panelfixture::OnFile(path, "DELETE FROM faktury");
  Panel& p = Open();
  StartPage& s = Start(p);
  const QString count = QStringLiteral("bilans_faktury_month_sprzedaz_0");
  ASSERT_EQ(s.MainInfoElements.value(count), "0");
  auto add = [] {
    CurrentDatabase->Execute(
        "INSERT INTO faktury (data_wystawienia, rodzaj, proforma, szablon) VALUES (?, 0, 0, 0)",
        {QDateTime(platform::Today(), QTime(0, 0))});
  };
  add();
  EXPECT_EQ(s.MainInfoElements.value(count), "1");
  Show(p, 2);
  add();
  EXPECT_EQ(s.MainInfoElements.value(count), "1");
  EXPECT_TRUE(p.Stale(Page::Start));
  Show(p, 1);
  EXPECT_EQ(s.MainInfoElements.value(count), "2");
  EXPECT_FALSE(p.Stale(Page::Start));
}

// Left open over midnight, the page's "bilans" turns with the clock as the
// status bar's date does: at the midnight of a month's end and of the year's
// end with no write, at a section switch and at "odśwież" after the clock
// was set on; its months, counts and chart are of one day.
TEST_F(StartSectionTest, TheBalanceTurnsWithTheClockWithoutASave) {
  struct ClockAt {
    explicit ClockAt(const QDateTime& moment) { platform::SetNow(moment); }
    ~ClockAt() { platform::SetNow(QDateTime()); }
  };
  ClockAt clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59)));
  panelfixture::OnFile(path, "DELETE FROM faktury");
  // Two sales in December, one in November 2026, and one sale in January
  // 2027 dated ahead (the counts take the day's month, not the latest).
  for (const QDate day : {QDate(2026, 12, 5), QDate(2026, 12, 20), QDate(2026, 11, 3), QDate(2027, 1, 10)})
    panelfixture::OnFile(
        path,
        "INSERT INTO faktury (data_wystawienia, rodzaj, proforma, szablon, brutto, waluta_kurs) "
        "VALUES (?, 0, 0, 0, 100, 1)",
        {QDateTime(day, QTime(10, 0))});
  // The scheduler's list of overdue plans, which its check may open on the
  // scheduler's page: closed.
  ModalCapture modal;
  modal.Answer(
      QStringLiteral("TerminarzPorzadkuj"), [](QDialog& d) { d.reject(); }, true);
  Panel& p = Open(1100, 760);
  StartPage& s = Start(p);
  auto heading = [&] {
    const QString text = s.MainInfo->toPlainText();
    const qsizetype at = text.indexOf(QStringLiteral("cały rok"));
    return at < 0 ? QString() : text.left(at).section(QLatin1Char('\n'), -3).simplified();
  };
  auto sales = [&] {
    QStringList counts;
    for (int i = 0; i < 3; ++i)
      counts << s.MainInfoElements.value(QStringLiteral("bilans_faktury_month_sprzedaz_%1").arg(i));
    return counts;
  };
  EXPECT_TRUE(heading().endsWith("grudzień listopad")) << heading().toStdString();
  EXPECT_EQ(sales(), QStringList({"2", "1", "3"}));
  EXPECT_TRUE(s.MainInfoElements.value("cell12_txt").startsWith("67%"));
  ASSERT_TRUE(s.DayCheck.isActive());
  EXPECT_LE(s.DayCheck.remainingTime(), 60 * 1000 + 500);

  // Over the new year: the timers armed for midnight fire, the status bar's
  // and the page's.
  platform::SetNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 500)));
  p.StatusDate.start(0);
  s.DayCheck.start(0);
  const QDeadlineTimer deadline(5000);
  while (sales().first() != "1" && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(heading().endsWith("styczeń grudzień")) << heading().toStdString();
  EXPECT_EQ(sales(), QStringList({"1", "2", "1"}));
  EXPECT_EQ(p.StatusText(3), "piątek, 1 stycznia 2027");
  EXPECT_TRUE(p.grab().save(testsupport::ArtifactsDir() + QStringLiteral("/start_nowy_rok.png")));
  // The chart beside it is of the new year.
  EXPECT_TRUE(s.MainInfoElements.value("cell01_txt").startsWith("100%"));
  EXPECT_EQ(s.MainInfoElements.value("cell12_txt"), "-");
  ASSERT_TRUE(s.DayCheck.isActive());
  EXPECT_GT(s.DayCheck.remainingTime(), 50 * 60 * 1000);

  // Over the midnight that ends January, the page hidden: it turns at its
  // next show, a section switch.
  Show(p, 2);
  platform::SetNow(QDateTime(QDate(2027, 2, 1), QTime(0, 0, 1)));
  s.DayCheck.start(0);
  QCoreApplication::processEvents();
  Show(p, 1);
  EXPECT_TRUE(heading().endsWith("luty styczeń")) << heading().toStdString();
  EXPECT_EQ(sales(), QStringList({"0", "1", "1"}));

  // The clock set a month on while the page is shown: "odśwież" turns it.
  platform::SetNow(QDateTime(QDate(2027, 3, 1), QTime(9, 0)));
  s.MainInfo_Click(p, "sell_percents_refresh");
  EXPECT_TRUE(heading().endsWith("marzec luty")) << heading().toStdString();
  EXPECT_EQ(sales(), QStringList({"0", "0", "1"}));
}

// A picture of the start page of a firm with data, for a person to look at.
TEST_F(StartSectionTest, TheStartPageCanBeLookedAt) {
  panelfixture::OnFile(
      path,
      "UPDATE opcje_dane_firmy SET kod = '00-950', miejscowosc = 'Warszawa', ul = 'Prosta 1', "
      "nip = '526-000-00-00', tel = '22 000 00 00'");
  panelfixture::OnFile(path,
                       "INSERT INTO terminarz (data, temat, cykl, zrobiono, stan) VALUES (?, 'Spotkanie z "
                       "klientem', 0, 0, -1)",
                       {QDateTime(platform::Today(), QTime(23, 0))});
  panelfixture::OnFile(path,
                       "INSERT INTO faktury (data_wystawienia, rodzaj, proforma, szablon, brutto, "
                       "waluta_kurs) VALUES (?, 0, 0, 0, "
                       "1230, 1)",
                       {QDateTime(QDate(platform::Today().year(), 1, 10), QTime(0, 0))});
  // Run after 23:00 the plan is overdue, and the scheduler's list of the
  // day's overdue plans opens after the load: closed.
  ModalCapture modal;
  modal.Answer(
      QStringLiteral("TerminarzPorzadkuj"), [](QDialog& d) { d.reject(); }, true);
  Panel& p = Open(1100, 760);
  StartPage& s = Start(p);
  QCoreApplication::processEvents();
  const QString text = s.MainInfo->toPlainText();
  for (const char* shown : {"Twoja firma", "00-950 Warszawa, Prosta 1", "Spotkanie z klientem", "100%"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
  EXPECT_FALSE(s.MainInfo->isHidden());
  const QString file = testsupport::ArtifactsDir() + QStringLiteral("/start_section.png");
  EXPECT_TRUE(p.grab().save(file)) << file.toStdString();
}

TEST_F(StartSectionTest, StartPageShowsEscapedBlocksAndDispatchesItsLinks) {
  const QString path = this->path;
  panelfixture::OnFile(
      path,
      "UPDATE opcje_dane_firmy SET nazwa_firmy = ?, kod = '00-950', miejscowosc = 'Warszawa', "
      "ul = 'Prosta 1', nip = '123'",
      {QString("Firma <b>\"A&B\"</b>")});
  const QDateTime today = QDateTime(platform::Today(), QTime(9, 30));
  panelfixture::OnFile(path, "DELETE FROM terminarz");
  panelfixture::OnFile(
      path,
      "INSERT INTO terminarz (data, temat, cykl, zrobiono, stan) VALUES (?, 'Później', 0, 0, -1), "
      "(?, 'Wcześniej <i>', 0, -1, -1)",
      {today, today.addSecs(-75 * 60)});
  // The scheduler's list of the day's overdue plans, which its check opens
  // after the load, closed; and the plan a link opens, recorded.
  ModalCapture modal;
  modal.Answer(QStringLiteral("TerminarzPorzadkuj"), [](QDialog& d) { d.reject(); });
  QList<qint64> opened;
  modal.Answer(QStringLiteral("Terminarz_NewPlan"), [&](QDialog& d) {
    opened << static_cast<Terminarz_NewPlan&>(d).MemId;
    d.reject();
  });
  Panel& p = Open();
  StartPage& s = Start(p);
  EXPECT_EQ(s.MainInfoElements["firma_nazwa_firmy"], "Firma &lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;");
  EXPECT_EQ(s.MainInfoElements["firma_adres"], "00-950 Warszawa, Prosta 1");
  const QString plans = s.MainInfoElements["plany_dzis"];
  EXPECT_LT(plans.indexOf("08:15"), plans.indexOf("09:30"));
  EXPECT_TRUE(plans.contains("style=\"Color:#a0a0a0;\">Wcześniej &lt;i&gt;</a>")) << plans.toStdString();
  EXPECT_EQ(s.MainInfoElements["plany_jutro"], "<img width=\"10\" height=\"1\">brak");
  EXPECT_EQ(s.MainInfoElements["bilans_faktury_month_sprzedaz_0"], "0");
  EXPECT_EQ(s.MainInfoElements["cell01_txt"], "-");
  EXPECT_TRUE(s.MainInfo->toPlainText().contains("Firma <b>\"A&B\"</b>"));

  // Links: a plan opens its entry, the firm's data the settings, "quick"
  // its menu, "odśwież" the chart (which clears the invoice flag).
  const qint64 later =
      CurrentDatabase->Scalar("SELECT id FROM terminarz WHERE temat = 'Później'").toLongLong();
  s.MainInfo_Click(p, QStringLiteral("term:%1").arg(later));
  EXPECT_EQ(opened, QList<qint64>{later});
  PopupCapture popups;
  calls.clear();
  s.MainInfo_Click(p, "firm:firma_nip");
  EXPECT_EQ(Count("ShowOpcje"), 1);
  s.MainInfo_Click(p, "quick");
  EXPECT_EQ(popups.Last(), s.QuickMnu);
  // The chart is redrawn in place; the page is not loaded again.
  s.MainInfo_Click(p, "sell_percents_refresh");
  EXPECT_EQ(s.MainInfoHeights.size(), 24);
}

// The sales chart counts an invoice in a currency at its stored rate in
// złoty. December: 1357,37 + 293,97 + 69,74 zł and 30,75 EUR at 4,2187
// (129,725025, 129,73 zł) = 1850,81 zł; with 1000,00 zł in January the
// year is 2850,81 zł and December's share 64,92 %: the label "65%" over
// "1 850", the bar 64 pixels high. A pro-forma, a template and a purchase
// in EUR count nowhere.
TEST_F(StartSectionTest, SalesChartCountsCurrencyInvoicesInZloty) {
  const int year = platform::Today().year();
  const QDateTime december(QDate(year, 12, 3), QTime(0, 0));
  const QDateTime january(QDate(year, 1, 10), QTime(0, 0));
  panelfixture::OnFile(path, "DELETE FROM faktury");
  struct Row {
    QDateTime data;
    int rodzaj, proforma, szablon;
    double brutto;
    QVariant kurs;
  };
  const Row rows[] = {
      {december, 0, 0, 0, 1357.37, 1.0},    {december, 0, 0, 0, 293.97, QVariant()},
      {december, 0, 0, 0, 69.74, 1.0},      {december, 0, 0, 0, 30.75, 4.2187},
      {january, 0, 0, 0, 1000.00, 1.0},     {december, 0, -1, 0, 500.00, 4.2187},
      {december, 0, 0, -1, 700.00, 4.2187}, {december, 1, 0, 0, 900.00, 4.2187},
  };
  for (const Row& r : rows)
    panelfixture::OnFile(
        path,
        "INSERT INTO faktury (data_wystawienia, rodzaj, proforma, szablon, brutto, waluta_kurs) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {r.data, r.rodzaj, r.proforma, r.szablon, r.brutto, r.kurs});
  Panel& p = Open();
  StartPage& s = Start(p);
  // "odśwież" on the start page.
  s.MainInfo_Click(p, "sell_percents_refresh");
  EXPECT_EQ(s.MainInfoElements["cell12_txt"],
            "65%<br><span style=\"Color: #adadad;\">" + vb::Format(1850.0, "#,##") + "</span>");
  EXPECT_EQ(s.MainInfoHeights["cell12"], 64);
  EXPECT_EQ(s.MainInfoElements["cell01_txt"],
            "36%<br><span style=\"Color: #adadad;\">" + vb::Format(1000.0, "#,##") + "</span>");
  EXPECT_TRUE(s.MainInfo->toPlainText().contains("65%"));
}

// The nine counts of the start page: each kind in each period, templates
// never, a period's first instant in it and its end out of it; in January
// last month is December of the year before.
TEST_F(StartSectionTest, StartPageCountsEachKindInEachPeriod) {
  panelfixture::OnFile(path, "DELETE FROM faktury");
  auto at = [](int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
  struct Row {
    QDateTime data;
    int rodzaj, proforma, szablon;
  };
  const Row rows[] = {
      {at(2025, 6, 1), 0, 0, 0}, {at(2025, 6, 30, 23), 0, 0, 0},  {at(2025, 6, 10), 0, 0, -1},
      {at(2025, 7, 1), 0, 0, 0}, {at(2025, 5, 31, 23), 0, 0, 0},  {at(2025, 5, 1), 1, 0, 0},
      {at(2025, 6, 2), 1, 0, 0}, {at(2025, 6, 3), 0, -1, 0},      {at(2025, 2, 3), 0, -1, 0},
      {at(2025, 1, 1), 0, 0, 0}, {at(2024, 12, 31, 23), 0, 0, 0}, {at(2024, 12, 1), 1, 0, 0},
      {at(2026, 1, 1), 0, 0, 0}, {at(2025, 6, 4), 2, 0, 0},
  };
  for (const Row& r : rows)
    panelfixture::OnFile(
        path, "INSERT INTO faktury (data_wystawienia, rodzaj, proforma, szablon) VALUES (?, ?, ?, ?)",
        {r.data, r.rodzaj, r.proforma, r.szablon});
  Open();
  struct Case {
    QDate today;
    const char* element;
    const char* count;
  };
  const Case cases[] = {
      {QDate(2025, 6, 15), "sprzedaz_0", "2"}, {QDate(2025, 6, 15), "sprzedaz_1", "1"},
      {QDate(2025, 6, 15), "sprzedaz_2", "5"}, {QDate(2025, 6, 15), "zakup_0", "1"},
      {QDate(2025, 6, 15), "zakup_1", "1"},    {QDate(2025, 6, 15), "zakup_2", "2"},
      {QDate(2025, 6, 15), "proforma_0", "1"}, {QDate(2025, 6, 15), "proforma_1", "0"},
      {QDate(2025, 6, 15), "proforma_2", "2"}, {QDate(2025, 1, 20), "sprzedaz_0", "1"},
      {QDate(2025, 1, 20), "sprzedaz_1", "1"}, {QDate(2025, 1, 20), "zakup_1", "1"},
      {QDate(2025, 1, 20), "zakup_2", "2"},    {QDate(2025, 1, 20), "sprzedaz_2", "5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InvoiceCountElements(c.today).value(QStringLiteral("bilans_faktury_month_") + c.element),
              QString::fromLatin1(c.count))
        << c.today.toString(Qt::ISODate).toStdString() << " " << c.element;
}

// The counts follow each write told since they were made, reading only
// the invoices it names (the shown page counts on every notice): after
// every kind of write that moves an invoice into, out of or between the
// counted cells (a new one, its date, kind, pro-forma flag or template flag
// changed, one deleted, hundreds written at once, a write rolled back,
// notices held and told in one, a notice naming no table) they equal the
// counts made afresh in SQL.
TEST_F(StartSectionTest, StartPageCountsFollowEveryWriteOfTheInvoices) {
  panelfixture::OnFile(path, "DELETE FROM faktury");
  Panel& p = Open();
  StartPage& s = Start(p);
  db::Database& db = *CurrentDatabase;
  const QDate today = platform::Today();
  const QDate thisMonth(today.year(), today.month(), 1);
  // Day d (from 0) of the month `back` months before this one.
  auto at = [&](int back, int d) { return QDateTime(thisMonth.addMonths(-back).addDays(d), QTime(0, 0)); };
  auto fresh = [&] {
    const QDate periods[3][2] = {{thisMonth, thisMonth.addMonths(1)},
                                 {thisMonth.addMonths(-1), thisMonth},
                                 {QDate(today.year(), 1, 1), QDate(today.year() + 1, 1, 1)}};
    const struct {
      const char* name;
      int rodzaj, proforma;
    } kinds[] = {{"sprzedaz", 0, 0}, {"zakup", 1, 0}, {"proforma", 0, -1}};
    PageElements counts;
    for (const auto& kind : kinds)
      for (int period = 0; period < 3; ++period)
        counts[QStringLiteral("bilans_faktury_month_%1_%2").arg(QString::fromLatin1(kind.name)).arg(period)] =
            QString::number(
                db.Scalar("SELECT COUNT(*) FROM faktury WHERE IFNULL(szablon, 0) = 0 AND rodzaj = ? "
                          "AND IFNULL(proforma, 0) = ? AND data_wystawienia >= ? AND "
                          "data_wystawienia < ?",
                          {kind.rodzaj, kind.proforma, QDateTime(periods[period][0], QTime(0, 0)),
                           QDateTime(periods[period][1], QTime(0, 0))})
                    .toLongLong());
    return counts;
  };
  auto same = [&](const char* step) {
    const PageElements made = fresh();
    const PageElements kept = InvoiceCountElements(today);
    for (auto it = made.begin(); it != made.end(); ++it) {
      EXPECT_EQ(kept.value(it.key()), it.value()) << step << " " << it.key().toStdString();
      // The page shows them.
      EXPECT_EQ(s.MainInfoElements.value(it.key()), it.value()) << step << " " << it.key().toStdString();
    }
  };
  auto add = [&](const QDateTime& data, int rodzaj, int proforma) {
    db.Execute("INSERT INTO faktury (data_wystawienia, rodzaj, proforma, szablon) VALUES (?, ?, ?, 0)",
               {data, rodzaj, proforma});
    return db.LastInsertId();
  };
  same("empty");
  const qint64 a = add(at(0, 2), 0, 0);
  const qint64 b = add(at(1, 19), 1, 0);
  const qint64 c = add(at(0, 9), 0, -1);
  same("added");
  db.Execute("UPDATE faktury SET data_wystawienia = ? WHERE id = ?", {at(1, 0), a});
  same("date moved to last month");
  db.Execute("UPDATE faktury SET data_wystawienia = ? WHERE id = ?", {at(14, 0), a});
  same("date moved out of the periods");
  db.Execute("UPDATE faktury SET rodzaj = 0 WHERE id = ?", {b});
  same("kind changed");
  db.Execute("UPDATE faktury SET proforma = 0 WHERE id = ?", {c});
  same("pro-forma flag changed");
  db.Execute("UPDATE faktury SET szablon = -1 WHERE id = ?", {c});
  same("made a template");
  db.Execute("DELETE FROM faktury WHERE id = ?", {b});
  same("deleted");
  {
    db::Transaction tx(db);
    for (int i = 0; i < 300; ++i) add(at(i % 3, i % 28), i % 2, i % 3 == 0 ? -1 : 0);
    tx.Commit();
  }
  same("hundreds added at once");
  db.Execute("UPDATE faktury SET rodzaj = 1 - rodzaj WHERE id % 2 = 0");
  same("hundreds changed at once");
  {
    db::Transaction tx(db);
    add(at(0, 0), 0, 0);
    db.Execute("DELETE FROM faktury WHERE id = ?", {c});
  }
  same("rolled back");
  {
    ChangeHints held;
    add(at(0, 1), 0, 0);
    db.Execute("UPDATE faktury SET szablon = 0, data_wystawienia = ? WHERE id = ?", {at(0, 3), c});
  }
  same("held and told together");
  panelfixture::OnFile(
      path, "INSERT INTO faktury (data_wystawienia, rodzaj, proforma, szablon) VALUES (?, 0, 0, 0)",
      {at(0, 4)});
  ChangeNotice told;
  told.kinds = Change::Invoices;
  SendChangeNotice(told);
  same("a notice naming no table");
}

namespace {

// What a document shows: its HTML (every format and frame), its text and
// its links in order.
struct Shown {
  QString html, text;
  QStringList anchors;
};
Shown ShownBy(const QTextDocument& document) {
  Shown shown{document.toHtml(), document.toPlainText(), {}};
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isAnchor()) shown.anchors << it.fragment().charFormat().anchorHref();
  return shown;
}

}  // namespace

// A write replaces only the blocks it changed; the page then shows exactly
// what the whole page rendered afresh shows, keeps its scroll, and its links
// still open what they name.
TEST_F(StartSectionTest, AWriteReplacesItsBlocksAsTheWholePageShowsThem) {
  const QDateTime today(platform::Today(), QTime(8, 0));
  panelfixture::OnFile(path, "DELETE FROM terminarz");
  for (int i = 0; i < 30; ++i)
    panelfixture::OnFile(path,
                         "INSERT INTO terminarz (data, temat, cykl, zrobiono, stan) VALUES (?, ?, 0, 0, -1)",
                         {today.addSecs(60 * i), QStringLiteral("Plan %1").arg(i)});
  ModalCapture modal;
  modal.Answer(
      QStringLiteral("TerminarzPorzadkuj"), [](QDialog& d) { d.reject(); }, true);
  QList<qint64> opened;
  modal.Answer(
      QStringLiteral("Terminarz_NewPlan"),
      [&](QDialog& d) {
        opened << static_cast<Terminarz_NewPlan&>(d).MemId;
        d.reject();
      },
      true);
  // The plans of the day already past are listed by the scheduler's check
  // at the load; asked whether to mark them done, the user says no, so that
  // every plan is still to do whatever the time of day.
  vb::MsgBoxCapture tidyUp;
  tidyUp.Answer(vb::vbNo);
  Panel& p = Open(900, 400);
  StartPage& s = Start(p);
  db::Database& db = *CurrentDatabase;
  QScrollBar* bar = s.MainInfo->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 100) << "the page needs to scroll";
  const qint64 first = db.Scalar("SELECT id FROM terminarz WHERE temat = 'Plan 0'").toLongLong();
  struct Case {
    const char* write;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"an invoice saved",
       [&] {
         db.Execute("INSERT INTO faktury (data_wystawienia, rodzaj, proforma, szablon) VALUES (?, 0, 0, 0)",
                    {QDateTime(platform::Today(), QTime(0, 0))});
       }},
      {"a plan renamed",
       [&] { db.Execute("UPDATE terminarz SET temat = 'Spotkanie <b>dziś</b>' WHERE id = ?", {first}); }},
      {"two plans of the day done, greyed where they stand",
       [&] { db.Execute("UPDATE terminarz SET zrobiono = -1 WHERE temat IN ('Plan 3', 'Plan 17')"); }},
      {"a plan added for tomorrow",
       [&] {
         db.Execute("INSERT INTO terminarz (data, temat, cykl, zrobiono, stan) VALUES (?, 'Jutro', 0, 0, -1)",
                    {today.addDays(1)});
       }},
      {"plans deleted", [&] { db.Execute("DELETE FROM terminarz WHERE temat LIKE 'Plan 2%'"); }},
      {"the firm renamed", [&] { db.Execute("UPDATE opcje_dane_firmy SET nazwa_firmy = 'Nowa & Spółka'"); }},
      {"the chart refreshed after a sale",
       [&] {
         db.Execute(
             "INSERT INTO faktury (data_wystawienia, rodzaj, proforma, szablon, brutto, waluta_kurs) "
             "VALUES (?, 0, 0, 0, 500, 1)",
             {QDateTime(platform::Today(), QTime(0, 0))});
         s.MainInfo_Click(p, QStringLiteral("sell_percents_refresh"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.write);
    bar->setValue(bar->maximum() / 2);
    const int scroll = bar->value();
    const QString before = s.MainInfo->toHtml();
    c.run();
    QCoreApplication::processEvents();
    EXPECT_NE(s.MainInfo->toHtml(), before) << "the write shows";
    QTextDocument fresh;
    fresh.setHtml(StartPageHtml(s.MainInfoElements, s.MainInfoHeights));
    const Shown want = ShownBy(fresh);
    const Shown got = ShownBy(*s.MainInfo->document());
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.anchors, want.anchors);
    EXPECT_EQ(got.html, want.html);
    EXPECT_EQ(bar->value(), scroll);
  }
  // A plan's link, clicked where it stands after the replacements, opens
  // its plan.
  const qint64 renamed = first;
  bar->setValue(0);
  QWidget* view = s.MainInfo->viewport();
  QPoint link(-1, -1);
  const QString href = QStringLiteral("term:%1").arg(renamed);
  for (int y = 0; link.x() < 0 && bar->value() <= bar->maximum(); y += 4) {
    if (y >= view->height()) {
      if (bar->value() == bar->maximum()) break;
      bar->setValue(bar->value() + view->height() / 2);
      y = 0;
    }
    for (int x = 0; x < view->width() && link.x() < 0; x += 4)
      if (s.MainInfo->anchorAt(QPoint(x, y)) == href) link = QPoint(x + 1, y + 1);
  }
  ASSERT_GE(link.x(), 0) << "no link of the renamed plan";
  EXPECT_EQ(userinput::ClickAt(&p, view->mapTo(&p, link)), view);
  EXPECT_EQ(opened, QList<qint64>{renamed});
}

TEST(StartPageRules, AddressLineAndChartLabels) {
  EXPECT_EQ(CompanyAddressLine("00-950", "Warszawa", "Prosta 1"), "00-950 Warszawa, Prosta 1");
  EXPECT_EQ(CompanyAddressLine("00-950", "", "Prosta 1"), "Prosta 1");
  EXPECT_EQ(CompanyAddressLine("00-950", "Warszawa", ""), "00-950 Warszawa");
  EXPECT_EQ(ShareLabel({0, 0}), "-");
  EXPECT_TRUE(ShareLabel({12, 100}).startsWith("12%"));
  EXPECT_TRUE(ShareLabel({12.3f, 100}).startsWith("13%"));
  EXPECT_TRUE(ShareLabel({13, 100}).startsWith("14%"));
  EXPECT_TRUE(ShareLabel({50, 1234567.89}).contains(vb::Format(1234567.0, "#,##")));
}
