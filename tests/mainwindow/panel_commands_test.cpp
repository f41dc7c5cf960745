// Toolbar dispatch, command enabling, the start page, the command channel,
// the database copy and the currency-rate reminder.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTreeWidget>

#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/tbnitems.h"
#include "controls/toolbarn.h"
#include "mainwindow/commandchannel.h"
#include "mainwindow/startpage.h"
#include "panel_fixture.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/settings.h"

using panelfixture::PanelTest;

namespace {

class PanelCommandTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    for (const char* name : {"FakturyMnuEdit",     "FakturyMnuDel",     "FakturyMnuDrukuj",
                             "TerminarzMnuEdit",   "TerminarzMnuDel",   "KontrahenciMnuNew",
                             "KontrahenciMnuEdit", "KontrahenciMnuDel", "KontrahenciMnuPrzenies",
                             "TowarMnuNew",        "TowarMnuEdit",      "TowarMnuDel",
                             "TowarMnuPrzenies",   "KasaItem_Edit",     "KasaMnuDel",
                             "DluznicyMnuEdit",    "ZleceniaMnuNew",    "ZleceniaMnuEdit",
                             "ZleceniaMnuDel",     "PocztaPotwMnuNew",  "PocztaPotwMnuEdit",
                             "PocztaPotwMnuDel",   "Etykiety_Add",      "Etykiety_SetStatus",
                             "Faktury_szablony",   "MagazynDocs",       "Kontrahenci_eventslist",
                             "TerminarzPorzadkuj", "EtykietyOpcje",     "Kasa_Raporty"}) {
      const QString text = QString::fromLatin1(name);
      PageHooks.Commands[text] = [this, text](Panel&) { calls << text; };
    }
    Record("Faktury_New", PageHooks.Faktury_New);
    Record("Terminarz_New", PageHooks.Terminarz_New);
    Record("ShowOpcje", PageHooks.ShowOpcje);
    Record("MobileCommand", PageHooks.MobileCommand);
    Record("Faktury_NewFromId", PageHooks.Faktury_NewFromId);
    Record("Magazyn_NewFromId", PageHooks.Magazyn_NewFromId);
  }
  void Show(Panel& p, int section) {
    p.MenuList->Item(section)->SetSelected(true);
    p.ShowSection(section);
  }
  void Node(Panel& p, const QString& key) {
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    p.KatMain->SetSelectedItem(node);
    p.KatMain_NodeClick(node);
  }
};

}  // namespace

TEST_F(PanelCommandTest, EveryKeyReachesTheHandlerOfTheVisiblePage) {
  Panel& p = Open();
  PopupCapture popups;
  struct Case {
    int section;
    QString node;  // post page: the node to choose first
    QString key;
    QString call;  // "" when a popup opens instead
    QMenu* Panel::*popup;
  };
  const Case cases[] = {
      {3, "", "new", "Terminarz_New", nullptr},
      {3, "", "edit", "TerminarzMnuEdit", nullptr},
      {3, "", "del", "TerminarzMnuDel", nullptr},
      {3, "", "porzadkuj", "TerminarzPorzadkuj", nullptr},
      {3, "", "view", "", &Panel::mnuWidok},
      {4, "", "new", "KontrahenciMnuNew", nullptr},
      {4, "", "edit", "KontrahenciMnuEdit", nullptr},
      {4, "", "del", "KontrahenciMnuDel", nullptr},
      {4, "", "move", "KontrahenciMnuPrzenies", nullptr},
      {4, "", "events", "Kontrahenci_eventslist", nullptr},
      {6, "", "new", "TowarMnuNew", nullptr},
      {6, "", "edit", "TowarMnuEdit", nullptr},
      {6, "", "del", "TowarMnuDel", nullptr},
      {6, "", "move", "TowarMnuPrzenies", nullptr},
      {6, "", "docs", "MagazynDocs", nullptr},
      {6, "", "tonet", "MobileCommand 2", nullptr},
      {7, "", "new", "", &Panel::KasaMnuNewBg},
      {7, "", "edit", "KasaItem_Edit", nullptr},
      {7, "", "del", "KasaMnuDel", nullptr},
      {7, "", "raporty", "Kasa_Raporty", nullptr},
      {5, "", "new", "", &Panel::DluznicyMnuNew},
      {5, "", "edit", "DluznicyMnuEdit", nullptr},
      {2, "", "new", "ZleceniaMnuNew", nullptr},
      {2, "", "edit", "ZleceniaMnuEdit", nullptr},
      {2, "", "del", "ZleceniaMnuDel", nullptr},
      {2, "", "fromnet", "MobileCommand 1", nullptr},
      {8, "etykiety_towar", "new", "Etykiety_Add", nullptr},
      {8, "etykiety_towar", "options", "EtykietyOpcje", nullptr},
      {8, "potw", "new", "PocztaPotwMnuNew", nullptr},
      {8, "potw", "edit", "PocztaPotwMnuEdit", nullptr},
      {8, "potw", "del", "PocztaPotwMnuDel", nullptr},
      {1, "", "options", "ShowOpcje", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((QString::number(c.section) + " " + c.node + " " + c.key).toStdString());
    Show(p, c.section);
    if (!c.node.isEmpty()) Node(p, c.node);
    calls.clear();
    popups.Clear();
    p.RunToolbarCommand(c.key);
    if (c.popup) {
      EXPECT_EQ(popups.Last(), p.*c.popup);
      EXPECT_TRUE(calls.isEmpty()) << calls.join(",").toStdString();
    } else {
      EXPECT_TRUE(calls.contains(c.call)) << calls.join(",").toStdString();
    }
  }
  // A label node has no edit; an unknown key does nothing.
  Show(p, 8);
  Node(p, "etykiety_towar");
  calls.clear();
  p.RunToolbarCommand("edit");
  p.RunToolbarCommand("nic");
  EXPECT_TRUE(calls.isEmpty()) << calls.join(",").toStdString();
}

TEST_F(PanelCommandTest, LabelDeleteRemovesExactlyTheSelectedRows) {
  Panel& p = Open();
  Show(p, 8);
  Node(p, "etykiety_kontrahenci");
  for (int i = 1; i <= 5; ++i) p.EtykietyListItems->Add(QString("ID=%1").arg(i), QString("Adres %1").arg(i));
  calls.clear();
  p.RunToolbarCommand("del");
  EXPECT_EQ(p.EtykietyListItems->Count(), 5);
  EXPECT_TRUE(calls.isEmpty());
  for (int i : {1, 3, 5}) p.EtykietyListItems->Item(i)->SetSelected(true);
  p.RunToolbarCommand("del");
  ASSERT_EQ(p.EtykietyListItems->Count(), 2);
  EXPECT_EQ(p.EtykietyListItems->Item(1)->Key, "ID=2");
  EXPECT_EQ(p.EtykietyListItems->Item(2)->Key, "ID=4");
  EXPECT_EQ(Count("Etykiety_SetStatus"), 1);
}

TEST_F(PanelCommandTest, ContractorAndGoodsEnablingReadsRowsAndFolder) {
  Panel& p = Open();
  CurrentDatabase->Execute("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('a', 0), ('b', 0)");
  Show(p, 4);
  auto on = [&](const char* name) { return p.MenuEntry(name)->isEnabled(); };
  auto button = [&](const char* key) { return p.Toolbar_main->ListItems()->Find(key)->Enabled(); };
  // The root with one selected row: no move, no serial invoice.
  ASSERT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "ALL");
  p.SetButtonsEnabled(4);
  EXPECT_TRUE(button("edit"));
  EXPECT_FALSE(button("move"));
  EXPECT_FALSE(on("KontrahenciMnuSerial"));
  EXPECT_TRUE(on("kat_print"));
  p.Kontrahenci_Lista->Item(2)->SetSelected(true);
  p.Kontrahenci_Lista->Item(1)->SetSelected(true);
  p.SetButtonsEnabled(4);
  EXPECT_TRUE(on("KontrahenciMnuSerial"));
  // A folder without contractors: nothing to print or empty.
  Node(p, KatNodes::Key(p.KatMain->Nodes().Item(2)));
  p.SetButtonsEnabled(4);
  EXPECT_FALSE(button("print"));
  EXPECT_FALSE(on("kat_empty"));
  EXPECT_FALSE(button("edit"));

  // Goods: the documents entries hide on the services side.
  Show(p, 6);
  Node(p, "ALL");
  EXPECT_FALSE(p.MenuEntry("TowarMnuDocs")->isVisible());
  Node(p, "MAG");
  EXPECT_TRUE(p.MenuEntry("TowarMnuDocs")->isVisible());
  EXPECT_FALSE(p.MenuEntry("TowarMnuDocs")->isEnabled());
}

TEST_F(PanelCommandTest, StartPageShowsEscapedBlocksAndDispatchesItsLinks) {
  const QString path = this->path;
  panelfixture::OnFile(
      path,
      "UPDATE opcje_dane_firmy SET nazwa_firmy = ?, kod = '00-950', miejscowosc = 'Warszawa', "
      "ul = 'Prosta 1', nip = '123'",
      {QString("Firma <b>\"A&B\"</b>")});
  const QDateTime today = QDateTime(QDate::currentDate(), QTime(9, 30));
  panelfixture::OnFile(path, "DELETE FROM terminarz");
  panelfixture::OnFile(
      path,
      "INSERT INTO terminarz (data, temat, cykl, zrobiono, stan) VALUES (?, 'Później', 0, 0, -1), "
      "(?, 'Wcześniej <i>', 0, -1, -1)",
      {today, today.addSecs(-75 * 60)});
  Panel& p = Open();
  EXPECT_EQ(p.MainInfoElements["firma_nazwa_firmy"], "Firma &lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;");
  EXPECT_EQ(p.MainInfoElements["firma_adres"], "00-950 Warszawa, Prosta 1");
  const QString plans = p.MainInfoElements["plany_dzis"];
  EXPECT_LT(plans.indexOf("08:15"), plans.indexOf("09:30"));
  EXPECT_TRUE(plans.contains("style=\"Color:#a0a0a0;\">Wcześniej &lt;i&gt;</a>")) << plans.toStdString();
  EXPECT_EQ(p.MainInfoElements["plany_jutro"], "<img width=\"10\" height=\"1\">brak");
  EXPECT_EQ(p.MainInfoElements["bilans_faktury_month_sprzedaz_0"], "0");
  EXPECT_EQ(p.MainInfoElements["cell01_txt"], "-");
  EXPECT_TRUE(p.MainInfo->toPlainText().contains("Firma <b>\"A&B\"</b>"));

  // Links: a plan opens its entry, the firm's data the settings, "quick"
  // its menu, "odśwież" the chart (which clears the invoice flag).
  QList<qint64> opened;
  PageHooks.TerminarzOpenPlan = [&](Panel&, qint64 id, bool) {
    opened << id;
    return true;
  };
  PopupCapture popups;
  p.MainInfo_Click("term:4711");
  EXPECT_EQ(opened, QList<qint64>{4711});
  calls.clear();
  p.MainInfo_Click("firm:firma_nip");
  EXPECT_EQ(Count("ShowOpcje"), 1);
  p.MainInfo_Click("quick");
  EXPECT_EQ(popups.Last(), p.QuickMnu);
  // The chart is redrawn in place; the page is not loaded again.
  p.MainInfo_Click("sell_percents_refresh");
  EXPECT_EQ(p.MainInfoHeights.size(), 24);
}

// The sales chart counts an invoice in a currency at its stored rate in
// złoty. December: 1357,37 + 293,97 + 69,74 zł and 30,75 EUR at 4,2187
// (129,725025, 129,73 zł) = 1850,81 zł; with 1000,00 zł in January the
// year is 2850,81 zł and December's share 64,92 %: the label "65%" over
// "1 850", the bar 64 pixels high. A pro-forma, a template and a purchase
// in EUR count nowhere.
TEST_F(PanelCommandTest, SalesChartCountsCurrencyInvoicesInZloty) {
  const int year = QDate::currentDate().year();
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
  // "odśwież" on the start page.
  p.MainInfo_Click("sell_percents_refresh");
  EXPECT_EQ(p.MainInfoElements["cell12_txt"],
            "65%<br><span style=\"Color: #adadad;\">" + vb::Format(1850.0, "#,##") + "</span>");
  EXPECT_EQ(p.MainInfoHeights["cell12"], 64);
  EXPECT_EQ(p.MainInfoElements["cell01_txt"],
            "36%<br><span style=\"Color: #adadad;\">" + vb::Format(1000.0, "#,##") + "</span>");
  EXPECT_TRUE(p.MainInfo->toPlainText().contains("65%"));
}

// The nine counts of the start page: each kind in each period, templates
// never, a period's first instant in it and its end out of it; in January
// last month is December of the year before.
TEST_F(PanelCommandTest, StartPageCountsEachKindInEachPeriod) {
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
TEST_F(PanelCommandTest, StartPageCountsFollowEveryWriteOfTheInvoices) {
  panelfixture::OnFile(path, "DELETE FROM faktury");
  Panel& p = Open();
  db::Database& db = *CurrentDatabase;
  const QDate today = QDate::currentDate();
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
      EXPECT_EQ(p.MainInfoElements.value(it.key()), it.value()) << step << " " << it.key().toStdString();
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

TEST(CommandChannelRules, OnlyExactPrefixesOneSeparatorAndANumber) {
  struct Case {
    QString text;
    ChannelCommand::Kind kind;
    qint64 id;
  };
  const Case cases[] = {
      {"fvx15", ChannelCommand::Invoice, 15},  {"fv 15", ChannelCommand::Invoice, 15},
      {"fv15", ChannelCommand::Invoice, 5},    {"wz:9000000000", ChannelCommand::Warehouse, 9000000000LL},
      {"FV 15", ChannelCommand::None, 0},      {"fv 1x", ChannelCommand::None, 0},
      {"fv ", ChannelCommand::None, 0},        {"fv -3", ChannelCommand::None, 0},
      {"KolvaneCmd", ChannelCommand::None, 0}, {"fv 99999999999999999999", ChannelCommand::None, 0},
  };
  for (const Case& c : cases) {
    const ChannelCommand command = ParseChannelCommand(c.text);
    EXPECT_EQ(command.kind, c.kind) << c.text.toStdString();
    EXPECT_EQ(command.id, c.id) << c.text.toStdString();
  }
}

TEST_F(PanelCommandTest, ChannelStartsTheDocumentAndResetsItself) {
  Panel& p = Open();
  calls.clear();
  p.CmdLine_Change("fvx15");
  p.CmdLine_Change("FV 15");
  p.CmdLine_Change("wz 7");
  EXPECT_EQ(calls, (QStringList{"Faktury_NewFromId 15", "Magazyn_NewFromId 7"}));
  EXPECT_EQ(p.CmdLine, "KolvaneCmd");
  p.CmdLineArmed = false;
  p.CmdLine_Change("fv 3");
  EXPECT_EQ(calls.size(), 2);
}

TEST_F(PanelCommandTest, DatabaseCopyIsConsistentAndNeverOverwritesTheOpenFile) {
  Open();
  QString error;
  EXPECT_FALSE(ExportDatabaseFile(CurrentDatabasePath, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QFile::exists(CurrentDatabasePath));
  const QString target = testsupport::TempDir() + "/kopia.zvd";
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("stara zawartość");
  old.close();
  ASSERT_TRUE(ExportDatabaseFile(target, &error)) << error.toStdString();
  auto copy = db::Database::Open(target, DatabasePassword());
  EXPECT_EQ(copy->Scalar("SELECT COUNT(*) FROM opcje_dane_firmy").toInt(), 1);
}

TEST_F(PanelCommandTest, CurrencyReminderAsksOnlyWhenRatesAreLoadedAndStale) {
  int count = 0;
  PageHooks.KursyCount = [&] { return count; };
  int loads = 0;
  PageHooks.LoadKursy = [&] { ++loads; };
  Record("ShowKursy", PageHooks.ShowKursy);
  Panel& p = Open();
  // Three days back is stale on any day of the week: yesterday was a Friday
  // on a Saturday, whose rates are still the latest, so nothing is asked then.
  const QDate stale = QDate::currentDate().addDays(-3);
  WriteIni("waluty", "last", stale.toString(Qt::ISODate), "update.ini");
  // No rates: loaded, nothing asked.
  p.RunAfterWhile_Timer();
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  // Stale rates with kursy_auto set: asked; OK opens the window.
  count = 3;
  boxes.Answer(vb::vbOK);
  p.RunAfterWhile_Timer();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Ostatnio pobrane kursy walut są z dnia " +
                                            stale.toString("dd.MM.yyyy")));
  EXPECT_EQ(Count("ShowKursy"), 1);
  EXPECT_FALSE(p.RunAfterWhile.isActive());
  // Today's table: no question.
  WriteIni("waluty", "last", QDate::currentDate().toString(Qt::ISODate), "update.ini");
  p.RunAfterWhile_Timer();
  EXPECT_EQ(boxes.Calls().size(), 1);
}
