// A firm whose file an older version wrote with values no amount holds (an
// infinite rate, a gross total of 1e308, payments, prices, stock and cash
// amounts out of every bound): the login goes through without an error box,
// the start page shows with its chart of the firm's sound invoices, and every
// section of the main window opens over those rows.
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTreeWidgetItem>
#include <limits>

#include "app/modules.h"
#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "database/login_fixture.h"
#include "database/login_window.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "settings/start_section.h"
#include "support/storedrows.h"
#include "support/userinput.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class StoredValuesLoginTest : public loginfixture::LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    PageHooks = PanelPageHooks{};
    Panel::FreeStartFlag = false;
    InstallModules();
    keptKursy_ = PageHooks.LoadKursy;
    PageHooks.LoadKursy = nullptr;
  }
  void TearDown() override {
    PageHooks.LoadKursy = keptKursy_;
    if (Panel* panel = Panel::Instance()) panel->close();
    if (LoginWindow()) LoginWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenMainWindow = nullptr;
    ShowLoginAfterPanel = nullptr;
    LoginTest::TearDown();
  }

  // A firm with this year's sale invoices: one sound one of 1 230 zł in
  // January and, in February, the values an older version let through.
  QString PoisonedFirm() {
    const QString path = FirmInFiles(QStringLiteral("a.zvd"), QStringLiteral("Alfa"));
    auto database = db::Database::Open(path, DatabasePassword());
    const QDateTime today(platform::Today(), QTime(0, 0));
    // Last year's, long overdue: the debtors' page lists them, the chart of
    // this year does not count them.
    const QDateTime lastYear(QDate(platform::Today().year() - 1, 3, 1), QTime(0, 0));
    const struct {
      QString numer;
      QDateTime data;
      double brutto;
      double kurs;
      double wplaty;
    } invoices[] = {
        {QStringLiteral("FV 1/1"), today, 1230, 1, 0},
        {QStringLiteral("FV 2/2"), today, kInf, 1, 0},
        {QStringLiteral("FV 3/2"), today, 1000, kInf, 0},
        {QStringLiteral("FV 4/2"), today, 1e308, 4.5, 0},
        {QStringLiteral("FV 5/2"), today, 1e308, 1e308, 0},
        {QStringLiteral("FV 6/2"), today, -kInf, 1, 0},
        {QStringLiteral("FV 7/2"), today, 123, 1, 1e308},
        {QStringLiteral("FV 8/2"), today, 123, 1e308, kInf},
        {QStringLiteral("FV 9/3"), lastYear, kInf, 1, 0},
        {QStringLiteral("FV 10/3"), lastYear, 1e308, 1, 12.5},
        {QStringLiteral("FV 11/3"), lastYear, 500, 1, kInf},
        {QStringLiteral("FV 12/3"), lastYear, 500, 1, 100},
    };
    testsupport::ExecuteAsStored(
        *database, QStringLiteral("INSERT INTO kontrahenci (nazwisko, kat) VALUES ('Kontrahent', 0)"));
    const qint64 kontrahent =
        database->Scalar(QStringLiteral("SELECT MAX(id) FROM kontrahenci")).toLongLong();
    for (const auto& inv : invoices) {
      testsupport::ExecuteAsStored(
          *database,
          QStringLiteral(
              "INSERT INTO faktury (numer, data_wystawienia, data_sprzedazy, termin_zaplaty, rodzaj, "
              "nazwisko, waluta, waluta_kurs, waluta_symbol, netto, brutto, wplaty, zaplacono_ile, "
              "is_zaplacono, proforma, szablon, is_termin, id_kontrahent) VALUES (?, ?, ?, ?, 0, "
              "'Kontrahent', 'euro', "
              "?, 'EUR', ?, ?, ?, ?, 0, 0, 0, -1, ?)"),
          {inv.numer, inv.data, inv.data, inv.data.addDays(14), inv.kurs, inv.brutto, inv.brutto, inv.wplaty,
           inv.wplaty, kontrahent});
      const qint64 id = database->Scalar(QStringLiteral("SELECT MAX(id) FROM faktury")).toLongLong();
      testsupport::ExecuteAsStored(
          *database,
          QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, jm, ilosc, brutto, vat) "
                         "VALUES (?, 'Usługa', 'szt.', ?, ?, '23')"),
          {id, inv.brutto == 1230 ? 1.0 : 1e308, QStringLiteral("1000")});
    }
    testsupport::ExecuteAsStored(
        *database,
        QStringLiteral("INSERT INTO towar (kat, nazwa, indeks, jm, brutto, vat, rodzaj, "
                       "stan, marza, brutto_export) VALUES "
                       "(0, 'Nieskończony', 'N1', 'szt.', ?, '23', 0, ?, ?, ?), "
                       "(0, 'Ogromny', 'N2', 'szt.', 1e308, '23', 1, 1e308, 1e308, 1e308)"),
        {kInf, kInf, -kInf, kInf});
    testsupport::ExecuteAsStored(
        *database,
        QStringLiteral("INSERT INTO magazyn_dokumenty (rodzaj, data, numer, nazwa, waluta_kurs) "
                       "VALUES (0, ?, 'WZ 1', 'Kontrahent', ?)"),
        {today, kInf});
    testsupport::ExecuteAsStored(
        *database,
        QStringLiteral("INSERT INTO magazyn_dokumenty_pola (id_doc, nazwa, jm, ilosc, brutto, vat) VALUES "
                       "((SELECT MAX(id) FROM magazyn_dokumenty), 'Ogromny', 'szt.', 1e308, ?, '23')"),
        {kInf});
    // A cash desk whose report and entries hold such amounts.
    testsupport::ExecuteAsStored(*database,
                                 QStringLiteral("INSERT INTO kasa (nazwa, date_start, selected, last_numer) "
                                                "VALUES ('Kasa główna', ?, -1, 2)"),
                                 {QDateTime(QDate(platform::Today().year(), 1, 1), QTime(0, 0))});
    testsupport::ExecuteAsStored(
        *database,
        QStringLiteral(
            "INSERT INTO kasa_raport (id_kasa, nazwa, numer, date_start, date_end, closed, stan_start, "
            "stan_end, selected, last_pozycja, numer_kp, numer_kw) VALUES ((SELECT MAX(id) FROM kasa), "
            "'Raport', '1', 0, ?, 0, ?, 1e308, -1, 3, 2, 1)"),
        {today, kInf});
    const struct {
      int kind;
      double razem, saldo;
    } entries[] = {{0, kInf, kInf}, {0, 1e308, 1e308}, {1, 12.5, -kInf}};
    int position = 0;
    for (const auto& e : entries)
      testsupport::ExecuteAsStored(
          *database,
          QStringLiteral(
              "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, data, k_nazwa, razem, saldo, "
              "item_0, item_0_val, waluta_kurs) VALUES ((SELECT MAX(id) FROM kasa_raport), ?, ?, ?, ?, "
              "'Kontrahent', ?, ?, 'Wpłata', ?, ?)"),
          {e.kind, QString::number(++position), position, today, e.razem, e.saldo, e.razem, kInf});
    database->Close();
    return path;
  }

  Panel* LogIn() {
    ShowLoginWindow();
    Login* login = LoginWindow();
    if (!login) return nullptr;
    login->poleList->setCurrentIndex(0);
    userinput::Click(login->ButtonOk);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return Panel::Instance();
  }

  std::function<void()> keptKursy_;
};

// The texts the window shows: the rows of the section's lists, its labels
// and its status bar, as the user reads them.
QStringList ShownCells(Panel& p) {
  QStringList cells;
  for (QLabel* label : p.findChildren<QLabel*>())
    if (label->isVisible()) cells << label->text();
  for (int panel = 1; panel <= 3; ++panel) cells << p.StatusText(panel);
  for (QAbstractItemView* view : p.findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || !view->model()) continue;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
  }
  return cells;
}

// A text that shows a number no amount holds as digits or as a word of the
// floating point.
bool ShowsRawNumber(const QString& text) {
  static const QRegularExpression raw(QStringLiteral("\\b(inf|nan)\\b|[0-9]{16}|E\\+[0-9]{2}"),
                                      QRegularExpression::CaseInsensitiveOption);
  return raw.match(text).hasMatch();
}

TEST_F(StoredValuesLoginTest, TheLoginShowsTheStartPageAndEverySectionOpens) {
  WriteBasesIni({PoisonedFirm()});
  vb::MsgBoxCapture boxes;
  Panel* p = LogIn();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(p->isVisible());
  EXPECT_TRUE(p->PageShown(Page::Start));
  StartPage* start = StartPage::Of(*p);
  ASSERT_NE(start, nullptr);
  // This month holds the year's sales the chart can count: 1 230 + 123
  // (the invoice whose payments are out of bound still has a sound gross);
  // the other six are left out and counted under the chart.
  const QString page = start->MainInfo->toPlainText();
  EXPECT_TRUE(page.contains(QStringLiteral("Alfa"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("100%"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\b1[ \u00a0]353\\b")))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("Pominięte faktury o wartości poza zakresem kwot: 6")))
      << page.toStdString();

  QStringList marked;
  for (int section = 1; section <= p->MenuList->Count(); ++section) {
    SCOPED_TRACE(p->MenuList->Item(section)->Caption().toStdString());
    const qsizetype before = boxes.Calls().size();
    p->MenuList->Item(section)->SetSelected(true);
    p->ShowSection(section);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Calls().size(), before) << boxes.LastPrompt().toStdString();
    QStringList cells = ShownCells(*p);
    // The goods' warehouse side lists the stock column as stored.
    if (p->KatMain->isVisible())
      for (int node = 1; node <= p->KatMain->Nodes().Count(); ++node) {
        QTreeWidgetItem* item = p->KatMain->Nodes().Item(node);
        if (item->text(0) != QStringLiteral("Magazyn")) continue;
        p->KatMain->SetSelectedItem(item);
        p->KatMain_NodeClick(item);
        QCoreApplication::processEvents();
        cells << ShownCells(*p);
        break;
      }
    EXPECT_EQ(boxes.Calls().size(), before) << boxes.LastPrompt().toStdString();
    for (const QString& cell : cells) {
      EXPECT_FALSE(ShowsRawNumber(cell)) << cell.toStdString();
      if (cell == QStringLiteral("poza zakresem")) marked << p->MenuList->Item(section)->Caption();
    }
  }
  // The invoices' totals and payments, the goods' prices and stock, the
  // cash desk's amounts.
  marked.removeDuplicates();
  EXPECT_GE(marked.size(), 3) << marked.join(", ").toStdString();
}

}  // namespace
