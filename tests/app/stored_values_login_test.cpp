// A firm whose file an older version wrote with values no amount holds (an
// infinite rate, a gross total of 1e308, payments, prices, stock and cash
// amounts out of every bound): the login goes through without an error box,
// the start page shows with its chart of the firm's sound invoices, and every
// section of the main window opens over those rows. With such values in
// every table that keeps an amount, no section, editor or main printout
// shows one as "Inf", "NaN" or its digits.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidgetItem>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/modules.h"
#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "database/login_fixture.h"
#include "database/login_window.h"
#include "documents/kasa_doc.h"
#include "documents/kasa_druk.h"
#include "documents/magazyn_docs.h"
#include "documents/magazyn_docs_data.h"
#include "documents/magazyn_druk.h"
#include "documents/magazyn_raport.h"
#include "documents/zamowienia_page.h"
#include "documents/zamowienie.h"
#include "documents/zestawienie.h"
#include "documents/zlecenia_docs.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_raporty_data.h"
#include "invoices/print/fakturaprint.h"
#include "invoices/rejestr_vat_data.h"
#include "mainwindow/pagehooks.h"
#include "mainwindow/panel.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/storedvalue.h"
#include "registers/dluznicy_wezwanie.h"
#include "registers/dluznicy_wezwanie_data.h"
#include "registers/poczta_item.h"
#include "registers/towar_uslugi.h"
#include "reports/lists/lista_towaru_data.h"
#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "settings/start_section.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/printout_texts.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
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
// Every cell of the window's shown lists, through their models (a header
// shows its view's model), each after what `label` gives for its place.
QStringList ListCells(QWidget& window,
                      const std::function<QString(const QAbstractItemView&, int, int)>& label = {}) {
  QStringList cells;
  for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
    if (!view->isVisible() || !view->model() || qobject_cast<QHeaderView*>(view)) continue;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c)
        cells << (label ? label(*view, r, c) : QString()) + m->index(r, c).data().toString();
  }
  return cells;
}

QStringList ShownCells(Panel& p) {
  QStringList cells;
  for (QLabel* label : p.findChildren<QLabel*>())
    if (label->isVisible()) cells << label->text();
  for (int panel = 1; panel <= 3; ++panel) cells << p.StatusText(panel);
  return cells << ListCells(p);
}

// Opens the goods' warehouse side of a section that shows the goods' tree;
// false when the section shows none.
bool ShowWarehouseSide(Panel& p) {
  if (!p.KatMain->isVisible()) return false;
  for (int node = 1; node <= p.KatMain->Nodes().Count(); ++node) {
    QTreeWidgetItem* item = p.KatMain->Nodes().Item(node);
    if (item->text(0) != QStringLiteral("Magazyn")) continue;
    p.KatMain->SetSelectedItem(item);
    p.KatMain_NodeClick(item);
    QCoreApplication::processEvents();
    return true;
  }
  return false;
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
    if (ShowWarehouseSide(*p)) cells << ShownCells(*p);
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

// ---- The sweep ------------------------------------------------------------------

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The rows beside the poisoned firm's that hold numbers no column holds in
// every table that keeps an amount, a price, a quantity or a rate (invoice
// lines and payments, goods, cash entries, customer orders, statements, WZ
// lines, dispatch items). The engine stores a NaN as no value, so a number
// column holds infinities, 1e20 and 1e308, and a column that keeps its
// number as text also "Inf", "NaN" and "1e308" as written.
struct SweptIds {
  qint64 faktura = 0;      // lines and payments out of every bound
  qint64 zamowienie = 0;   // a customer order
  qint64 zestawienie = 0;  // a service statement
  qint64 wz = 0;           // a WZ
  qint64 lista = 0;        // a list of the dispatch book
};

SweptIds PlantEverywhere(db::Database& d) {
  SweptIds ids;
  const QDateTime today(platform::Today(), QTime(0, 0));
  const auto run = [&d](const QString& sql, const QVariantList& params = {}) {
    testsupport::ExecuteAsStored(d, sql, params);
    return d.Scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
  };
  const qint64 kontrahent = d.Scalar(QStringLiteral("SELECT MAX(id) FROM kontrahenci")).toLongLong();
  ids.faktura = run(
      QStringLiteral("INSERT INTO faktury (numer, data_wystawienia, data_sprzedazy, termin_zaplaty, rodzaj, "
                     "nazwisko, waluta_kurs, netto, brutto, wplaty, zaplacono_ile, is_zaplacono, proforma, "
                     "szablon, is_termin, id_kontrahent) VALUES ('FV 20/2', ?, ?, ?, 0, 'Kontrahent', 1, ?, "
                     "?, ?, ?, 0, 0, 0, -1, ?)"),
      {today, today, today.addDays(-30), 1e20, kNaN, -kInf, 1e20, kontrahent});
  const struct {
    QVariant ilosc;
    QString brutto;
  } lines[] = {{1e20, QStringLiteral("12,30")}, {1.0, QStringLiteral("Inf")},
               {2.0, QStringLiteral("NaN")},    {-kInf, QStringLiteral("10")},
               {1.0, QStringLiteral("1e308")},  {kNaN, QStringLiteral("1e20")}};
  for (const auto& line : lines)
    run(QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, jm, ilosc, brutto, vat, upust, korekta_ilosc, "
                       "korekta_brutto) VALUES (?, 'Pozycja', 'szt.', ?, ?, '23', ?, ?, ?)"),
        {ids.faktura, line.ilosc, line.brutto, 1e20, kInf, 1e308});
  for (const double kwota : {kInf, 1e20, 1e308, -1e308})
    run(QStringLiteral(
            "INSERT INTO faktury_wplaty (id_faktura, data, tytul, kwota) VALUES (?, ?, 'Wpłata', ?)"),
        {ids.faktura, today, kwota});
  run(QStringLiteral("INSERT INTO towar (kat, nazwa, indeks, jm, brutto, vat, rodzaj, stan, marza, "
                     "brutto_export, mobile_brutto, mobile_brutto_promocja) VALUES (0, 'Wielki', 'N3', "
                     "'szt.', 1e20, '23', 1, -1e20, 1e20, ?, ?, 1e308)"),
      {kNaN, kInf});
  run(QStringLiteral(
          "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, data, k_nazwa, razem, saldo, "
          "item_0, item_0_val, item_1, item_1_val, waluta_kurs) VALUES ((SELECT MAX(id) FROM "
          "kasa_raport), 1, '4', 4, ?, 'Kontrahent', 1e20, 1e308, 'Wypłata', 1e20, 'Druga', ?, 1e20)"),
      {today, -kInf});
  // The printed invoice reads the kind of its dates, which the program's
  // own invoices always hold.
  run(QStringLiteral(
      "UPDATE faktury SET data_sprzedazy_mini = 0, termin_zaplaty_mini = 0, sposob = 'gotówka'"));
  run(QStringLiteral("UPDATE faktury_pola SET indeks = COALESCE(indeks, ''), sww = COALESCE(sww, '')"));
  ids.zamowienie = run(QStringLiteral("INSERT INTO zamowienia (data, data_zaplaty, data_realizacji, numer, "
                                      "id_kontrahent, nazwa) VALUES (?, ?, ?, 'ZAM 1', ?, 'Kontrahent')"),
                       {today, today, today, QString::number(kontrahent)});
  ids.zestawienie =
      run(QStringLiteral("INSERT INTO zestawienia (id_zlecenie, id_kontrahent, data, numer, nazwa, "
                         "godziny, godziny_is, godziny_cena, przedmiot) VALUES (0, ?, ?, 'ZS 1', "
                         "'Kontrahent', 1e308, -1, 'Inf', 'Naprawa')"),
          {QString::number(kontrahent), today});
  for (const auto& line : lines) {
    run(QStringLiteral("INSERT INTO zamowienia_pola (id_parent, nazwa, jm, ilosc, vat, brutto) VALUES (?, "
                       "'Pozycja', 'szt.', ?, '23', ?)"),
        {ids.zamowienie, line.ilosc, line.brutto});
    run(QStringLiteral(
            "INSERT INTO zestawienia_pola (id_zestawienie, nazwa, jm, ilosc, vat, brutto) VALUES (?, "
            "'Pozycja', 'szt.', ?, '23', ?)"),
        {ids.zestawienie, line.ilosc, line.brutto});
  }
  ids.wz = d.Scalar(QStringLiteral("SELECT MAX(id) FROM magazyn_dokumenty")).toLongLong();
  for (const double ilosc : {1e20, -kInf})
    run(QStringLiteral(
            "INSERT INTO magazyn_dokumenty_pola (id_doc, nazwa, jm, ilosc, brutto, vat) VALUES (?, "
            "'Pozycja', 'szt.', ?, 1e20, '23')"),
        {ids.wz, ilosc});
  ids.lista = run(QStringLiteral("INSERT INTO listy (numer, wyslano, ilosc) VALUES ('1/2', ?, 3)"), {today});
  for (const auto& fee : {std::pair{kInf, 1e20}, std::pair{1e20, -kInf}, std::pair{1e30, 922337203685478.0}})
    run(QStringLiteral("INSERT INTO listy_item (idcat, \"index\", kind, kind_text, numer, oplata, pobranie, "
                       "k_nazwa) VALUES (?, 1, 0, 'Polecony', 'R1', ?, ?, 'Kontrahent')"),
        {ids.lista, fee.first, fee.second});
  return ids;
}

// A printout of one report, as a row of the printouts' table gives it.
std::vector<std::unique_ptr<VBReport>> One(std::unique_ptr<VBReport> report) {
  std::vector<std::unique_ptr<VBReport>> out;
  out.push_back(std::move(report));
  return out;
}

// A number no column holds shown by its digits or its word rather than by
// the mark: "Inf", "NaN" (in any case), an exponent, or a run of more than
// 20 digits (grouped or not).
const QString kRawNumber =
    QStringLiteral("\\b-?(inf|nan|infinity)\\b|[0-9][Ee][+-]?[0-9]|[0-9](?:[ \u00a0\u202f]?[0-9]){20}");

// Every text the window shows, each after the name of what shows it and a
// tab: what it paints (labels, buttons, drawn lists, the status bar), the
// whole text of its edit boxes, and every cell of its lists through their
// models (a painted cell may be cut short).
QString NameOf(const QObject& o) {
  return QString::fromLatin1(o.metaObject()->className()) + QLatin1Char(' ') + o.objectName();
}

QStringList WindowTexts(QWidget& window) {
  QStringList texts{QStringLiteral("tytuł\t") + window.windowTitle()};
  reporttest::RecordingDevice device;
  window.render(&device);
  for (const reporttest::DrawnText& drawn : device.engine.texts)
    texts << QStringLiteral("rysunek\t") + drawn.text;
  for (QLineEdit* edit : window.findChildren<QLineEdit*>())
    if (edit->isVisible()) texts << NameOf(*edit) + QLatin1Char('\t') + edit->text();
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
    if (button->isVisible()) texts << NameOf(*button) + QLatin1Char('\t') + button->text();
  for (QLabel* label : window.findChildren<QLabel*>())
    if (label->isVisible()) texts << NameOf(*label) + QLatin1Char('\t') + label->text();
  for (QTextEdit* edit : window.findChildren<QTextEdit*>())
    if (edit->isVisible()) texts << NameOf(*edit) + QLatin1Char('\t') + edit->toPlainText();
  return texts << ListCells(window, [](const QAbstractItemView& view, int r, int c) {
           return NameOf(view) + QStringLiteral(" %1,%2\t").arg(r).arg(c);
         });
}

// What the sweep found: each text that shows a raw number, under the
// window or printout it stands in.
struct Sweep {
  QStringList found;
  QStringList seen;    // the windows and printouts scanned
  QStringList marked;  // ... and those that showed the mark
  void Texts(const QString& where, const QStringList& texts) {
    seen << where;
    for (const QString& shown : texts) {
      if (shown.contains(stored::OutOfBoundMark())) marked << where;
      const qsizetype tab = shown.indexOf(QLatin1Char('\t'));
      const QString text = shown.mid(tab + 1);
      static const QRegularExpression raw(kRawNumber, QRegularExpression::CaseInsensitiveOption);
      for (QRegularExpressionMatchIterator it = raw.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found << where + QStringLiteral(" (") + shown.left(std::max<qsizetype>(tab, 0)) +
                     QStringLiteral("): „") + m.captured() + QStringLiteral("” in „") +
                     text.mid(std::max<qsizetype>(0, m.capturedStart() - 40), 100) + QStringLiteral("”");
      }
    }
  }
  void Window(const QString& where, QWidget& window) {
    QCoreApplication::processEvents();
    Texts(where, WindowTexts(window));
  }
  // The printout printed to a PDF and read back.
  void Printout(const QString& where, VBReport* report) {
    if (!report) {
      found << where + QStringLiteral(": no printout");
      return;
    }
    const QString pdf = testsupport::ArtifactsDir() + QStringLiteral("/sweep.pdf");
    QFile::remove(pdf);
    PrinterDC->setOutputFileName(pdf);
    PrepareReport(*report);
    ReportPages pages;
    RenderReports({report}, pages);
    if (!PrintPages(*PrinterDC, pages, PrintJobName({report}))) {
      found << where + QStringLiteral(": not printed");
      return;
    }
    Texts(where, {QStringLiteral("PDF\t") + testsupport::PdfRawText(pdf)});
  }
};

// Every section of the main window, the editors of the firm's records and
// their main printouts, over a firm whose every amount-bearing table holds
// numbers no column holds: no text shows "Inf", "NaN", an exponent or a run
// of more than 20 digits.
TEST_F(StoredValuesLoginTest, NoWindowOrPrintoutOfTheFirmShowsARawNumber) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  const QString path = PoisonedFirm();
  SweptIds ids;
  {
    auto database = db::Database::Open(path, DatabasePassword());
    ids = PlantEverywhere(*database);
    database->Close();
  }
  WriteBasesIni({path});
  // The program's print templates beside the test's own colour scheme.
  platform::SetProgramFolder(QString());
  const QString shipped = platform::ProgramFolder() + QStringLiteral("/szablony");
  platform::SetProgramFolder(program_);
  for (QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString file = it.next();
    const QString copy = program_ + QStringLiteral("/szablony") + file.mid(shipped.size());
    QDir().mkpath(QFileInfo(copy).absolutePath());
    if (!QFileInfo::exists(copy)) QFile::copy(file, copy);
  }
  vb::MsgBoxCapture boxes;
  Panel* p = LogIn();
  ASSERT_NE(p, nullptr);
  reporttest::UsePdfPrinter(1200, 0);
  db::Database& d = *CurrentDatabase;
  const auto idsOf = [&d](const QString& sql) {
    QList<qint64> out;
    for (auto rs = d.OpenRecordset(sql); !rs->Eof(); rs->MoveNext()) out << rs->Field(0).toLongLong();
    return out;
  };
  Sweep sweep;

  // The sections, and the goods' warehouse side.
  for (int section = 1; section <= p->MenuList->Count(); ++section) {
    p->MenuList->Item(section)->SetSelected(true);
    p->ShowSection(section);
    sweep.Window(QStringLiteral("sekcja ") + p->MenuList->Item(section)->Caption(), *p);
    if (ShowWarehouseSide(*p)) sweep.Window(QStringLiteral("Magazyn"), *p);
  }

  // The editors, each shown as its page shows it; a modal window it opens
  // is scanned as it shows.
  ModalCapture modal;
  for (const char* name : {"Faktury_edit", "Faktury_wplaty", "Zamowienie", "Zestawienie"})
    modal.Answer(
        QString::fromLatin1(name),
        [&sweep, name](QDialog& dialog) {
          sweep.Window(QString::fromLatin1(name), dialog);
          if (QString::fromLatin1(name) == QStringLiteral("Faktury_edit"))
            userinput::Click(Faktury_edit::Instance().BlueCommand1);  // "Wpłaty"
          dialog.reject();
        },
        true);
  modal.Answer(
      QStringLiteral("Drukuj"), [](QDialog& dialog) { dialog.reject(); }, true);
  const auto shown = [&sweep](const QString& where, QWidget& window) {
    window.show();
    sweep.Window(where, window);
    vb::MsgBoxCapture closing;
    window.hide();
  };
  const QList<qint64> invoices = idsOf(QStringLiteral("SELECT id FROM faktury ORDER BY id"));
  for (const qint64 id : invoices) {
    Faktury_edit& e = Faktury_edit::Instance();
    e.poleId = QString::number(id);
    if (e.GetInfo()) e.Show();
    for (const vb::MsgBoxCall& call : boxes.Calls())
      if (call.prompt.startsWith(QStringLiteral("GetInfo")))
        sweep.found << QStringLiteral("Faktury_edit %1 opens not: ").arg(id) + call.prompt;
    boxes.Clear();
    Dluznicy_wezwanie demand(0, QString::number(id), QString());
    demand.GetInfo();
    demand.GetOdsetki();
    shown(QStringLiteral("Dluznicy_wezwanie"), demand);
  }
  for (const qint64 id : idsOf(QStringLiteral("SELECT id FROM towar ORDER BY id"))) {
    TowarUslugi editor(1);
    if (editor.GetInfo(QString::number(id))) shown(QStringLiteral("TowarUslugi"), editor);
  }
  for (const qint64 id : idsOf(QStringLiteral("SELECT id FROM kasa_item ORDER BY id"))) {
    Kasa_Doc doc(nullptr);
    if (doc.GetInfo(id)) shown(QStringLiteral("Kasa_Doc"), doc);
  }
  for (const qint64 id : idsOf(QStringLiteral("SELECT id FROM listy_item ORDER BY id"))) {
    ListyItem item;
    item.GetInfo(id);
    shown(QStringLiteral("ListyItem"), item);
  }
  if (ZamowieniaPage* orders = ZamowieniaPage::Of(*p))
    OpenZamowienie(*orders, QString::number(ids.zamowienie));
  OpenZestawienie(*p, QString::number(ids.zestawienie));
  {
    MagazynDocs docs;
    docs.Form_Load();
    shown(QStringLiteral("MagazynDocs"), docs);
  }

  // The main printouts of those records, read back from the PDF.
  const QDate today = platform::Today();
  const struct {
    const char* name;
    std::function<std::vector<std::unique_ptr<VBReport>>()> print;
  } printouts[] = {
      {"faktura",
       [&] {
         std::vector<std::unique_ptr<VBReport>> out;
         for (const qint64 id : invoices) {
           std::optional<OwnedReports> built =
               BuildFakturaReports(QString::number(id), 1, 0, 0,
                                   platform::ProgramFile(QStringLiteral("szablony/faktury/Domyslny.zvs")));
           if (built)
             for (auto& r : *built) out.push_back(std::move(r));
         }
         return out;
       }},
      {"wezwanie",
       [&] {
         std::vector<std::unique_ptr<VBReport>> out;
         const std::optional<wezwanie::FakturaWezwania> f =
             wezwanie::ReadFakturaWezwania(d, QString::number(ids.faktura));
         wezwanie::WezwaniePola pola;
         pola.inID = QString::number(ids.faktura);
         pola.nKontrahent = QStringLiteral("1");
         pola.numer = f ? f->numer : QString();
         pola.naleznosc = QStringLiteral("1000");
         pola.wplaty = f ? f->wplaty : QString();
         pola.suma = QStringLiteral("1000");
         out.push_back(wezwanie::DrukujWezwanie(d, pola));
         return out;
       }},
      {"WZ", [&] { return One(DrukujDokumentMagazynowy(ids.wz, false)); }},
      {"dokument kasowy",
       [&] {
         std::vector<std::unique_ptr<VBReport>> out;
         for (const qint64 id : idsOf(QStringLiteral("SELECT id FROM kasa_item ORDER BY id")))
           out.push_back(DrukujDokumentKasowy(id, false));
         return out;
       }},
      {"raport kasowy",
       [&] {
         return One(DrukujRaportKasowy(
             d.Scalar(QStringLiteral("SELECT MAX(id) FROM kasa_raport")).toLongLong(), QString(), {}, false));
       }},
      {"zamówienie", [&] { return One(DrukujZamowienie(QString::number(ids.zamowienie))); }},
      {"zestawienie", [&] { return One(DrukujZestawienie(QString::number(ids.zestawienie))); }},
      {"rejestr VAT", [&] { return One(RaportRejestrVat(0, today.month(), today.year())); }},
      {"lista faktur",
       [&] { return One(RaportListaFaktur(0, QDate(today.year() - 1, 1, 1), today.addDays(1), QString())); }},
      {"dłużnicy", [&] { return One(RaportDluznicy(0, 0)); }},
      {"towary", [&] { return One(RaportTowar(TowarOpcje{})); }},
      {"magazyn", [&] { return One(RaportMagazyn(TowarOpcje{})); }},
      {"raport magazynu", [&] { return One(DrukujRaportMagazynu(magazyn::Filtr{}, RaportMagazynuOrder{})); }},
      {"potwierdzenie nadania", [&] { return One(RaportPotwierdzenieNadania(ids.lista)); }},
  };
  for (const auto& printout : printouts) {
    const qsizetype before = sweep.found.size();
    std::vector<std::unique_ptr<VBReport>> reports = printout.print();
    if (reports.empty()) sweep.found << QString::fromUtf8(printout.name) + QStringLiteral(": no printout");
    for (const std::unique_ptr<VBReport>& report : reports)
      sweep.Printout(QString::fromUtf8(printout.name), report.get());
    if (sweep.found.size() > before)
      for (const vb::MsgBoxCall& call : boxes.Calls()) sweep.found << QStringLiteral("  ") + call.prompt;
    boxes.Clear();
  }

  for (const char* window : {"Faktury_edit", "Faktury_wplaty", "Zamowienie", "Zestawienie", "TowarUslugi",
                             "Kasa_Doc", "ListyItem", "Dluznicy_wezwanie", "MagazynDocs"})
    EXPECT_TRUE(sweep.seen.contains(QString::fromLatin1(window))) << window << " was not shown";
  // The planted values reach each of these: each shows the mark somewhere.
  for (const char* where :
       {"Faktury_edit", "Dluznicy_wezwanie", "TowarUslugi", "Kasa_Doc", "ListyItem", "Zamowienie",
        "Zestawienie", "faktura", "WZ", "dokument kasowy", "raport kasowy", "zamówienie", "zestawienie",
        "rejestr VAT", "lista faktur", "towary", "magazyn", "raport magazynu", "potwierdzenie nadania"})
    EXPECT_TRUE(sweep.marked.contains(QString::fromUtf8(where))) << where << " shows no mark";
  EXPECT_TRUE(sweep.found.isEmpty()) << sweep.found.join(QLatin1Char('\n')).toStdString();
  reporttest::ResetPrinterState();
}

}  // namespace
