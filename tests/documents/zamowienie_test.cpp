// The customer-order editor and the documents made from an order, on the
// loaded main window (offscreen), driven as a user drives them: lines
// through the line dialog and its goods picker, the contractor through its
// dialog and picker, the tabs, the list row, duplicates, a failing save,
// reopened and gone orders; the messages to the customers; the WZ in the
// warehouse editor; and the invoice wizard made from an order or a
// statement, finished with its warehouse document.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <tuple>

#include "controls/bluecommand.h"
#include "controls/flexex.h"
#include "controls/menulist2.h"
#include "documents/magazyn_newdoc.h"
#include "documents/zamowienia_data.h"
#include "documents/zamowienia_install.h"
#include "documents/zamowienia_page.h"
#include "documents/zamowienie.h"
#include "documents/zestawienie.h"
#include "invoices/faktury_new_wizard.h"
#include "invoices/faktury_page.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "platform/clock.h"
#include "registers/kontrahenci_mini.h"
#include "registers/kontrahenci_page.h"
#include "registers/kontrahent_dane.h"
#include "registers/korespondencja.h"
#include "registers/mobile_install.h"
#include "registers/towar_mini.h"
#include "reports/report_fixture.h"
#include "settings/start_section.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "shared/text.h"
#include "support/mouseat.h"
#include "support/notices.h"
#include "support/storedrows.h"
#include "support/userinput.h"

// Records the addresses the desktop is asked to open.
class OrderMailRecorder : public QObject {
  Q_OBJECT
 public:
  // Registers this object for the mailto scheme, so QDesktopServices::openUrl hands such an
  // address to the slot instead of starting a mail program. The slot is found by its name, "Open",
  // through the meta-object: renaming it or dropping Q_OBJECT would break the link without a
  // compile error.
  OrderMailRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "Open"); }
  // The registration belongs to the whole process and keeps a pointer to this object, so it has to
  // go before the recorder does, or a later mailto would reach a destroyed object.
  ~OrderMailRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
  QStringList urls;
 public slots:
  // The fully encoded form keeps percent escapes as they would be passed on, so a test compares
  // the address itself and not a prettified version of it.
  void Open(const QUrl& url) { urls << url.toString(QUrl::FullyEncoded); }
};

namespace {

// Reads one setting by name straight from the options table, so a test sees what the editor wrote
// there and not a value held in memory.
QString OrderOption(const char* name) {
  return NzStr(
      CurrentDatabase->Scalar("SELECT wartosc FROM options WHERE nazwa = ?", {QString::fromLatin1(name)}));
}

// Fixture that plays the user in nested modal dialogs. SetUp registers standing answers for the
// line dialog, the goods picker and the contractor dialogs; these take their input from the queues
// answers, picks and postcodes. A test fills the queues, registers its own answer for the editor
// under test, and then runs the command that opens it.
class ZamowienieTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallZamowienia();
    // A static member outlives the dialog and the test that set it, so it is emptied here to keep
    // one test's orders from influencing the next test.
    Zamowienie::hidePolaJm.clear();
    // The tests expect amounts with two decimals, such as "12,30" and "54,00", so the format is
    // fixed here and not left to an earlier setting.
    AmountFormat = "0.00";
    // Standing answer for the line dialog: the closing true keeps it registered for repeated
    // showings, which tests adding several lines depend on. With a quantity queued it picks the
    // goods, types the quantity and saves; with none it cancels.
    capture.Answer(
        "Faktury_pole",
        [this](QDialog& dialog) {
          auto& d = static_cast<Faktury_pole&>(dialog);
          // The line is copied before anything is clicked, so shown holds what the editor proposed
          // and not what the user typed afterwards.
          shown.append(*d.MyClass);
          // An empty queue counts as "cancel": a test that wants an abandoned line just clicks the
          // add button without calling Pick first.
          const QString ilosc = answers.isEmpty() ? QString() : answers.takeFirst();
          if (ilosc.isEmpty()) {
            userinput::Click(d.ButtonClose);
            return;
          }
          // This click opens the goods picker inside the line dialog and returns once the picker
          // has closed, so the quantity is typed with the goods already chosen.
          userinput::Click(d.ButtonSelect);
          userinput::Click(d.poletxt[2]);
          userinput::Retype(ilosc);
          userinput::Click(d.ButtonSave);
        },
        true);
    capture.Answer(
        "TowarUslugi_mini",
        [this](QDialog& dialog) {
          auto& picker = static_cast<TowarUslugi_mini&>(dialog);
          if (picks.isEmpty()) {
            userinput::Click(picker.ButtonClose);
            return;
          }
          // The picker's list is bypassed: the queued id and name are written into its result
          // object and the dialog is accepted, as if that row had been chosen.
          const auto [id, nazwa] = picks.takeFirst();
          picker.MyClass->Id = QString::number(id);
          picker.MyClass->Nazwa = nazwa;
          picker.accept();
        },
        true);
    // The contractor dialog picks Firma A from the register, or types the
    // postcode it is given.
    capture.Answer(
        "Faktury_kontrahent",
        [this](QDialog& dialog) {
          auto& d = static_cast<Faktury_kontrahent&>(dialog);
          // A queued postcode replaces the register: it is typed into the first masked box and the
          // other fields are left as they are. With the queue empty the register picker opens and
          // is answered with firma.
          if (!postcodes.isEmpty()) {
            userinput::Click(d.poleMask[0]);
            userinput::Retype(postcodes.takeFirst());
          } else {
            userinput::Click(d.ButtonSelect);
          }
          userinput::Click(d.ButtonSave);
        },
        true);
    capture.Answer(
        "Kontrahenci_mini",
        [this](QDialog& dialog) {
          auto& picker = static_cast<Kontrahenci_mini&>(dialog);
          // firma is read when the picker opens, not when this answer is registered, so OpenOrders
          // may insert the contractor after SetUp has run.
          picker.MyClass->Id = QString::number(firma);
          picker.accept();
        },
        true);
  }
  void TearDown() override {
    reporttest::ResetPrinterState();
    PanelTest::TearDown();
    // Tests may install further section pages, as the one with the start page does; forgetting
    // them here keeps the next test's window to the pages it installs itself.
    ResetInstalledSectionPages();
  }

  // The main window on the orders section listing the kind, on a firm with
  // the two goods and the contractor.
  Panel& OpenOrders(int kind) {
    // Builds the window first, then the data, and lists the chosen kind last. Index 0 lists work
    // orders (zlecenia), 1 their statements, 2 customer orders. The ids screw, glue and firma are
    // set here, so StoredOrder and Pick with those goods need this call first.
    Panel& p = Open();
    // The start of the listed period is emptied before the page is shown, so the list does not
    // hang on a year or month left over there; StoredOrder dates its rows March 2024, whatever
    // today is.
    Orders().Zamowienia_Okres.FirstYear.clear();
    Orders().Zamowienia_Okres.FirstMonth.clear();
    panelfixture::ShowPageOf(p, Page::Zamowienia);
    // The prices give round net amounts: 12,30 at 23% is 10 net and 54 at 8% is 50 net. The
    // stocks, 10 and 5, are the starting points of the later stock checks.
    screw = AddGoods("Śruba M6", "S-6", "szt.", "23", 12.3, 10);
    glue = AddGoods("Klej", "K-1", "kg", "8", 54, 5);
    CurrentDatabase->Execute(
        "INSERT INTO kontrahenci (kat, nazwisko, ulica, kod, miejscowosc, nip) VALUES (1, 'Firma A', "
        "'Kwiatowa 1', '00-950', 'Warszawa', '123-456-32-18')");
    firma = CurrentDatabase->LastInsertId();
    // Choosing the kind also loads the list. Tests that insert rows with SQL click the same button
    // again afterwards, because the list does not notice such rows by itself.
    userinput::Click(Orders().ZamowieniaRodzaj[size_t(kind)]);
    QCoreApplication::processEvents();
    return p;
  }
  static qint64 AddGoods(const QString& nazwa, const QString& indeks, const QString& jm, const QString& vat,
                         double brutto, double stan) {
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        "INSERT INTO towar (nazwa, indeks, jm, vat, brutto, marza, stan, kat, rodzaj) "
        "VALUES (?, ?, ?, ?, ?, 0, ?, 1, 1)",
        {nazwa, indeks, jm, vat, brutto, stan});
    // Must directly follow the insert: the connection remembers just the last inserted id, and
    // another insert in between would replace it.
    return CurrentDatabase->LastInsertId();
  }
  // Queues one line for the next click on add or edit. The quantity goes to the line dialog and
  // the goods to its picker, so both queues advance together. The quantity must not be empty: the
  // line dialog would then cancel without opening the picker, and the unused goods would be handed
  // to the following line.
  void Pick(qint64 id, const QString& nazwa, const QString& ilosc) {
    answers.append(ilosc);
    picks.append({id, nazwa});
  }
  void ClickRow(Zamowienie& z, int row) {
    // Grid rows are counted from 1 here, model rows from 0. visualRect answers in viewport
    // coordinates, so the point is mapped to the dialog before the click.
    const QRect cell = z.Lista->visualRect(z.Lista->model()->index(row - 1, 0));
    userinput::ClickAt(&z, z.Lista->viewport()->mapTo(&z, cell.center()));
  }
  void TypeInto(QWidget* box, const QString& text) {
    // The click puts the focus in the box; the keystrokes that follow go to whatever has the
    // focus, so the box has to be visible and enabled.
    userinput::Click(box);
    userinput::Retype(text);
  }
  // An order filled by FillOrder, stored through its editor from the page.
  void NewOrder(Panel& p) {
    // The answer is registered before the command, because the editor is modal: RunToolbarCommand
    // returns after the order has been typed and the window closed, and the caller can then read
    // the database at once.
    capture.Answer("Zamowienie", [this](QDialog& dialog) {
      auto& z = static_cast<Zamowienie&>(dialog);
      FillOrder(z);
      userinput::Click(z.ButtonOK);
    });
    p.RunToolbarCommand("new");
  }
  // The order of the walk-through, typed into the shown editor.
  void FillOrder(Zamowienie& z) {
    // Leaves an order for Firma A with 3 screws and 1 kg of glue, 90,90 gross in all. Boxes 1 and
    // 2 are the phone and the e-mail, 5 the remarks, and 6 to 9 the name, street, postcode and
    // town of the delivery address.
    userinput::Click(z.ButtonEditAdres);
    TypeInto(z.poleTxt[1], "22 111");
    TypeInto(z.poleTxt[2], "a@x.pl");
    Pick(screw, "Śruba M6", "3");
    userinput::Click(z.ButtonAdd);
    Pick(glue, "Klej", "1");
    userinput::Click(z.ButtonAdd);
    // The remarks and the delivery address are on the second tab, and a click can reach them just
    // while that tab is shown. The first tab is brought back at the end, so callers find the lines
    // in front.
    z.SSTab1->setCurrentIndex(1);
    userinput::Click(z.poleTxtMemo[5]);
    userinput::Type("Dostawa rano");
    userinput::Click(z.poleTxtMemo[6]);
    userinput::Type("Magazyn Firmy A");
    TypeInto(z.poleTxt[7], "Polna 2");
    TypeInto(z.poleTxt[8], "01-234");
    TypeInto(z.poleTxt[9], "Warszawa");
    z.SSTab1->setCurrentIndex(0);
  }
  QStringList RowTexts(Zamowienie& z, int row) {
    QStringList texts;
    // The seven columns are name, index, unit, quantity, net price, VAT rate and gross price.
    for (int col = 0; col < 7; ++col) texts << z.Cell(row, col);
    return texts;
  }
  static qint64 Rows(const char* table) {
    // A table name cannot be a bound parameter, so it is joined into the statement; callers pass
    // literals.
    return CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))
        .toLongLong();
  }
  // Text snapshot of what an order's editor or a document made from it could change: orders and
  // their lines, the order counters, the stock, and how many warehouse documents and invoices
  // there are. The fixed sort orders make equal data give equal text, so two snapshots can be
  // compared as strings.
  static QString Dump() {
    QString text;
    for (const char* sql :
         {"SELECT * FROM zamowienia ORDER BY id", "SELECT * FROM zamowienia_pola ORDER BY rowid",
          "SELECT * FROM options WHERE nazwa LIKE 'zamowienia%' ORDER BY nazwa",
          "SELECT id, stan FROM towar ORDER BY id", "SELECT COUNT(*) FROM magazyn_dokumenty",
          "SELECT COUNT(*) FROM faktury"}) {
      db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(QString::fromLatin1(sql));
      for (; !rs->Eof(); rs->MoveNext()) {
        for (int i = 0; i < rs->FieldCount(); ++i) text += rs->Field(i).toString() + '|';
        text += '\n';
      }
    }
    return text;
  }
  // An order stored as the editor stores it, with Firma A and both goods.
  qint64 StoredOrder(const QString& numer) {
    // The contractor's name and address are copied into the order row beside his id, so the order
    // can be read without the register. The order date is 5 March 2024, delivery the 15th and
    // payment the 19th: three different days, so a mixed-up date would show.
    CurrentDatabase->Execute(
        "INSERT INTO zamowienia (numer, data, data_zaplaty, data_realizacji, id_kontrahent, nazwa, ulica, "
        "kod, "
        "miejscowosc, nip, email) VALUES (?, ?, ?, ?, ?, 'Firma A', 'Kwiatowa 1', '00-950', 'Warszawa', "
        "'123-456-32-18', 'a@x.pl')",
        {numer, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 19), QTime(0, 0)),
         QDateTime(QDate(2024, 3, 15), QTime(0, 0)), QString::number(firma)});
    // Kept before the lines are inserted, since each of those inserts moves LastInsertId on to a
    // line.
    const qint64 id = CurrentDatabase->LastInsertId();
    // The quantity is stored as a number, while VAT and gross are text with a decimal comma
    // ("12,3"), the same form that the first test reads back from a saved order.
    for (const auto& [towar, nazwa, indeks, jm, ilosc, vat, brutto] :
         {std::tuple{screw, "Śruba M6", "S-6", "szt.", 3.0, "23", "12,3"},
          std::tuple{glue, "Klej", "K-1", "kg", 1.0, "8", "54"}})
      CurrentDatabase->Execute(
          "INSERT INTO zamowienia_pola (id_parent, id_towar, nazwa, indeks, jm, ilosc, vat, brutto) VALUES "
          "(?, ?, "
          "?, ?, ?, ?, ?, ?)",
          {id, QString::number(towar), QString::fromUtf8(nazwa), QString::fromUtf8(indeks),
           QString::fromUtf8(jm), ilosc, QString::fromUtf8(vat), QString::fromUtf8(brutto)});
    return id;
  }
  // Finds the orders page through the open window, so it can be used after Open has run and not in
  // SetUp.
  ZamowieniaPage& Orders() { return *ZamowieniaPage::Of(*panel); }
  ListView* List() { return Orders().ZleceniaList; }
  // Adds the row to the selection without clearing it first. With current the row is also made the
  // view's current one, and Qt may then drop other selected rows; pass false to build up a
  // selection of several. A missing row fails the test, but the ASSERT leaves just this helper and
  // the caller goes on.
  void SelectRowWithKey(qint64 id, bool current = true) {
    ListItem* row = List()->FindKey(QStringLiteral("ID=%1").arg(id));
    ASSERT_NE(row, nullptr);
    row->SetSelected(true);
    if (current) List()->setCurrentIndex(List()->model()->index(row->Index() - 1, 0));
  }
  // Works through the list's real geometry: the row's rectangle is mapped to the main window and
  // double-clicked there, so the row must be loaded and in view.
  void DoubleClickRow(Panel& p, qint64 id) {
    ListItem* row = List()->FindKey(QStringLiteral("ID=%1").arg(id));
    ASSERT_NE(row, nullptr);
    const QModelIndex index = List()->model()->index(row->Index() - 1, 0);
    testsupport::DoubleClickAt(p, List()->viewport()->mapTo(&p, List()->visualRect(index).center()));
  }
  double Stock(qint64 id) {
    return CurrentDatabase->Scalar("SELECT stan FROM towar WHERE id = ?", {id}).toDouble();
  }

  ModalCapture capture;
  // Input waiting for the line dialog and the contractor dialog, used from the front.
  QStringList answers, postcodes;
  // Goods waiting for the picker, as id and name, in step with answers.
  QList<std::pair<qint64, QString>> picks;
  // The line as the dialog received it, one entry for each opening, cancelled ones included.
  QList<clsTowarPole> shown;
  // -1 until OpenOrders has stored the rows.
  qint64 screw = -1, glue = -1, firma = -1;
};

// Follows one order through its life: a refused empty save, a full save checked in the tables and
// the list, a reopening checked box by box, and a second order saved while another kind is listed.
TEST_F(ZamowienieTest, ANewOrderIsTypedSavedAndReadBack) {
  Panel& p = OpenOrders(2);
  const QDate today = platform::Today();
  // The expectations in the answer run just if the editor opens. The flag, asserted after the
  // command, turns an editor that did not open into a failure.
  bool seen = false;
  capture.Answer("Zamowienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zamowienie&>(dialog);
    seen = true;
    EXPECT_EQ(z.windowTitle(), "Zamówienie");
    EXPECT_EQ(z.SSTab1->tabText(0), "Ogólne");
    EXPECT_EQ(z.SSTab1->tabText(1), "Inne");
    // With no order stored the numbering starts at 01, followed by month and year: in March 2024
    // this would be "01/03/24".
    EXPECT_EQ(z.Tekst(0), "01/" + today.toString("MM/yy"));
    for (QDateEdit* d : z.poleData) EXPECT_EQ(d->date(), today);
    EXPECT_FALSE(z.ButtonWaluta->isVisible());
    EXPECT_EQ(z.Waluta.symbol, "PLN");
    EXPECT_EQ(z.Waluta.kurs, 1);
    EXPECT_EQ(z.Lista->horizontalHeaderItem(3)->text(), "Ilość");
    // Integer division: 2200 / 15 gives 146 pixels.
    EXPECT_EQ(z.Lista->columnWidth(0), 2200 / 15);
    EXPECT_EQ(z.poleTxt[8]->maxLength(), 6);
    // No line: refused, nothing written.
    boxes.Clear();
    // The first save is tried before anything is typed, so the missing line is what stops it; the
    // window stays open and the same editor is then filled.
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(boxes.LastPrompt(), "Brak towaru!");
    EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_EQ(Rows("zamowienia"), 0);
    FillOrder(z);
    EXPECT_EQ(z.poleKontrahent->text(), "Firma A\r\nKwiatowa 1\r\n00-950 Warszawa\r\nNIP: 123-456-32-18");
    // Right after the dialog: the quantity and the net as plain text.
    EXPECT_EQ(RowTexts(z, 1), (QStringList{"Śruba M6", "S-6", "szt.", "3", "10", "23", "12,30"}));
    // Two lists run parallel to the grid rows: the price as entered ("12,3", where the cell shows
    // "12,30") and the goods id. They carry what the cells do not show exactly, so they have to
    // stay in step with the rows.
    EXPECT_EQ(z.ListaCena(), (QStringList{"12,3", "54"}));
    EXPECT_EQ(z.ListaTowar(), (QStringList{QString::number(screw), QString::number(glue)}));
    // Enter in the remarks is a new line, not the save.
    z.SSTab1->setCurrentIndex(1);
    userinput::Click(z.poleTxtMemo[5]);
    userinput::Enter();
    EXPECT_TRUE(z.isVisible());
    EXPECT_EQ(z.Tekst(5), "Dostawa rano\n");
    z.SSTab1->setCurrentIndex(0);
    boxes.Clear();
    userinput::Click(z.ButtonOK);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  // Returns after the editor has closed, so the checks below read finished data.
  p.RunToolbarCommand("new");
  ASSERT_TRUE(seen);
  ASSERT_EQ(Rows("zamowienia"), 1);
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset("SELECT * FROM zamowienia");
  const qint64 id = rs->Field("id").toLongLong();
  EXPECT_EQ(NzStr(rs->Field("numer")), "01/" + today.toString("MM/yy"));
  EXPECT_EQ(NzStr(rs->Field("id_kontrahent")), QString::number(firma));
  EXPECT_EQ(NzStr(rs->Field("tel")), "22 111");
  EXPECT_EQ(NzStr(rs->Field("email")), "a@x.pl");
  EXPECT_EQ(NzStr(rs->Field("wys_nazwa")), "Magazyn Firmy A");
  EXPECT_EQ(NzStr(rs->Field("wys_kod")), "01-234");
  EXPECT_EQ(rs->Field("data_realizacji").toDate(), today);
  rs->Close();
  // Saving moves the counter to the number used and notes the day.
  EXPECT_EQ(OrderOption("zamowienia_numer"), "1");
  EXPECT_EQ(OrderOption("zamowienia_last"), today.toString("yyyy-MM-dd"));
  // rowid order is the order of insertion, so this also checks that the lines are stored in grid
  // order.
  rs = CurrentDatabase->OpenRecordset(
      "SELECT id_towar, ilosc, vat, brutto FROM zamowienia_pola ORDER BY rowid");
  QStringList lines;
  for (; !rs->Eof(); rs->MoveNext())
    lines << NzStr(rs->Field(0)) + "|" + NzStr(rs->Field(1)) + "|" + NzStr(rs->Field(2)) + "|" +
                 NzStr(rs->Field(3));
  // The price is stored as entered, "12,3", and not as the formatted "12,30" of the grid.
  EXPECT_EQ(lines, (QStringList{QString::number(screw) + "|3|23|12,3", QString::number(glue) + "|1|8|54"}));
  // The row is the last of the list, selected.
  ASSERT_EQ(List()->Count(), 1);
  EXPECT_EQ(List()->Item(1)->Key, QString("ID=%1").arg(id));
  EXPECT_TRUE(List()->Item(1)->Selected());

  // Reopened by a double click: every box as saved, the net recomputed; a
  // line at "zw." shows its net equal to its gross.
  CurrentDatabase->Execute("UPDATE zamowienia_pola SET vat = 'zw.' WHERE id_towar = ?",
                           {QString::number(glue)});
  bool reopened = false;
  capture.Answer("Zamowienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zamowienie&>(dialog);
    reopened = true;
    EXPECT_EQ(z.poleId, QString::number(id));
    EXPECT_EQ(
        (QStringList{z.Tekst(1), z.Tekst(2), z.Tekst(5), z.Tekst(6), z.Tekst(7), z.Tekst(8), z.Tekst(9)}),
        (QStringList{"22 111", "a@x.pl", "Dostawa rano\n", "Magazyn Firmy A", "Polna 2", "01-234",
                     "Warszawa"}));
    // The net is not stored but worked out again from the gross: 12,30 / 1,23 = 10,00. It now has
    // two decimals, where the freshly added line showed "10".
    EXPECT_EQ(RowTexts(z, 1), (QStringList{"Śruba M6", "S-6", "szt.", "3", "10,00", "23", "12,30"}));
    EXPECT_EQ(RowTexts(z, 2), (QStringList{"Klej", "K-1", "kg", "1", "54,00", "zw.", "54,00"}));
    // Its own number: no question.
    boxes.Clear();
    userinput::Click(z.ButtonOK);
    EXPECT_TRUE(boxes.Calls().isEmpty());
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  DoubleClickRow(p, id);
  ASSERT_TRUE(reopened);
  // Saving a reopened order updates its row: there is still one order, and the counter has not
  // moved.
  EXPECT_EQ(Rows("zamowienia"), 1);
  EXPECT_EQ(OrderOption("zamowienia_numer"), "1");

  // Saved while statements are listed: that list is left alone.
  userinput::Click(Orders().ZamowieniaRodzaj[1]);
  capture.Answer("Zamowienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zamowienie&>(dialog);
    Pick(screw, "Śruba M6", "1");
    userinput::Click(z.ButtonAdd);
    userinput::Click(z.ButtonOK);
  });
  // Opens the editor by a direct call, not by the toolbar command used so far, because the page
  // now lists statements.
  NoweZamowienie(Orders());
  EXPECT_EQ(Rows("zamowienia"), 2);
  EXPECT_EQ(List()->Tag, "Zestawienia do zleceń");
  // The table holds two orders, yet the list stays empty, since there are no statements and the
  // new order must not be put among them.
  EXPECT_EQ(List()->Count(), 0);
}

// Checks that the grid and its two parallel lists, goods ids and prices, stay in step through
// adding, deleting and editing, and that the next new order starts empty apart from the proposed
// unit.
TEST_F(ZamowienieTest, LinesDeletedAndTheUnitProposedLater) {
  Panel& p = OpenOrders(2);
  capture.Answer("Zamowienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zamowienie&>(dialog);
    Pick(screw, "Śruba M6", "1");
    userinput::Click(z.ButtonAdd);
    Pick(glue, "Klej", "2");
    userinput::Click(z.ButtonAdd);
    Pick(screw, "Śruba M6", "1,5");
    userinput::Click(z.ButtonAdd);
    // Deletes the middle of three lines. Screws stand on both sides with quantities 1 and 1,5, so
    // the 1,5 found in row 2 afterwards proves that the third line moved up whole.
    ClickRow(z, 2);
    userinput::Click(z.ButtonDel);
    EXPECT_EQ(z.LineCount(), 2);
    EXPECT_EQ(z.ListaTowar(), (QStringList{QString::number(screw), QString::number(screw)}));
    EXPECT_EQ(z.ListaCena(), (QStringList{"12,3", "12,3"}));
    EXPECT_EQ(z.Cell(2, 3), "1,5");
    // Editing keeps the row's place and its entries.
    ClickRow(z, 2);
    Pick(glue, "Klej", "4");
    // Edits the second line from screws to glue: its id and price are replaced in place, while the
    // first row's entries stay.
    userinput::Click(z.ButtonEdit);
    EXPECT_EQ(z.ListaTowar(), (QStringList{QString::number(screw), QString::number(glue)}));
    EXPECT_EQ(z.ListaCena(), (QStringList{"12,3", "54"}));
    // "Usuń" with one line left cuts the grid back and empties both lists.
    ClickRow(z, 1);
    userinput::Click(z.ButtonDel);
    ClickRow(z, 1);
    userinput::Click(z.ButtonDel);
    EXPECT_EQ(z.LineCount(), 0);
    EXPECT_TRUE(z.ListaTowar().isEmpty());
    EXPECT_TRUE(z.ListaCena().isEmpty());
    // A cancelled new line stays as an empty row.
    userinput::Click(z.ButtonAdd);
    EXPECT_EQ(z.ListaCena(), QStringList{"0"});
    userinput::Click(z.ButtonClose);
  });
  p.RunToolbarCommand("new");
  EXPECT_EQ(Rows("zamowienia"), 0);
  // The next order of the run proposes the unit of the last confirmed line.
  capture.Answer("Zamowienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zamowienie&>(dialog);
    EXPECT_EQ(z.LineCount(), 0);
    // Drops the openings recorded by the first order, so that the entry read below is the one of
    // this editor.
    shown.clear();
    userinput::Click(z.ButtonAdd);
    ASSERT_EQ(shown.size(), 1);
    // The last line confirmed in the previous order was the edit to glue, sold by the kg. Neither
    // the cancelled line after it nor the discarding of that whole order resets the proposal.
    EXPECT_EQ(shown[0].Jm, "kg");
    EXPECT_EQ(shown[0].Ilosc, 1);
    EXPECT_TRUE(shown[0].OnlyMagazyn);
    EXPECT_TRUE(shown[0].Choice);
    userinput::Click(z.ButtonClose);
  });
  p.RunToolbarCommand("new");
}

// Two orders are stored beforehand, one holding this month's 01 and one with an empty number. The
// first run collides with the former and replaces it, the second collides with the latter and
// gives up.
TEST_F(ZamowienieTest, DuplicateNumbers) {
  Panel& p = OpenOrders(2);
  const QDate today = platform::Today();
  const qint64 other = StoredOrder("01/" + today.toString("MM/yy"));
  CurrentDatabase->Execute("INSERT INTO zamowienia (numer) VALUES ('')");
  int runs = 0;
  // One answer serves both runs, and runs tells it which part to play.
  capture.Answer(
      "Zamowienie",
      [&](QDialog& dialog) {
        auto& z = static_cast<Zamowienie&>(dialog);
        ++runs;
        Pick(screw, "Śruba M6", "1");
        userinput::Click(z.ButtonAdd);
        if (runs == 1) {
          // The offer passes over the stored 01; the user types its counter.
          EXPECT_EQ(z.Tekst(0), "02/" + today.toString("MM/yy"));
          userinput::Click(z.poleTxt[0]);
          // Just the counter is typed. The click on the save button takes the focus away, and the
          // box then completes the number to 01 with month and year, which is the stored one.
          userinput::Retype("1");
          boxes.Clear();
          // The reply is queued before the click, because the question is asked and answered
          // inside it.
          boxes.Answer(vb::vbNo);
          userinput::Click(z.ButtonOK);
          ASSERT_EQ(boxes.Calls().size(), 1);
          EXPECT_EQ(boxes.LastPrompt(),
                    "Dokument o podanym numerze już istnieje w bazie. Czy chcesz go zastąpić?");
          // In VB message box flags the bits 0xF0 carry the icon; zero means the question is shown
          // without one.
          EXPECT_EQ(boxes.Calls()[0].buttons & 0xF0, 0);
          EXPECT_TRUE(z.isVisible());
          // Declining leaves both stored orders and the window as they were, so the same save can
          // be tried again with the other reply.
          EXPECT_EQ(Rows("zamowienia"), 2);
          boxes.Answer(vb::vbYes);
          userinput::Click(z.ButtonOK);
          EXPECT_EQ(z.result(), QDialog::Accepted);
        } else {
          // An empty number meets the other order with an empty number. A
          // new order's box rebuilds its number when left, so it is emptied
          // as the shop import leaves one.
          z.SetTekst(0, "");
          boxes.Clear();
          boxes.Answer(vb::vbNo);
          userinput::Click(z.ButtonOK);
          EXPECT_EQ(boxes.Calls().size(), 1);
          userinput::Click(z.ButtonClose);
        }
      },
      true);
  p.RunToolbarCommand("new");
  // Replacing removes the old order under its own id together with its lines, so no line is left
  // without a parent. The count stays at 2: the order with the empty number and the new one.
  EXPECT_FALSE(zamowienie::Wczytaj(*CurrentDatabase, other));
  EXPECT_EQ(
      CurrentDatabase->Scalar("SELECT COUNT(*) FROM zamowienia_pola WHERE id_parent = ?", {other}).toInt(),
      0);
  EXPECT_EQ(Rows("zamowienia"), 2);
  p.RunToolbarCommand("new");
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Rows("zamowienia"), 2);
}

// The save fails after the user has already deleted a line and changed the address. The database
// must then be as before the save, while the editor keeps the user's changes for another try.
TEST_F(ZamowienieTest, AFailingSaveKeepsEverythingAndTheWindow) {
  Panel& p = OpenOrders(2);
  const qint64 id = StoredOrder("12/2024");
  userinput::Click(Orders().ZamowieniaRodzaj[2]);
  // Taken before the editor opens, so it also covers the line that is deleted in the grid.
  const QString before = Dump();
  // One postcode for each opening of the contractor dialog. The first has a digit too many and
  // makes the save fail; the second is the correction.
  postcodes = {"00-9500", "00-951"};
  capture.Answer("Zamowienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zamowienie&>(dialog);
    ClickRow(z, 1);
    userinput::Click(z.ButtonDel);
    userinput::Click(z.ButtonEditAdres);
    boxes.Clear();
    userinput::Click(z.ButtonOK);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith("Zamowienie.ButtonOk_Click:\r\n"))
        << boxes.LastPrompt().toStdString();
    // The message must be longer than its prefix: the cause of the failure has to follow the name
    // of the place where it happened.
    EXPECT_GT(boxes.LastPrompt().size(), QString("Zamowienie.ButtonOk_Click:\r\n").size());
    EXPECT_EQ(boxes.Calls()[0].buttons & 0xF0, vb::vbCritical);
    EXPECT_TRUE(z.isVisible());
    // Equal snapshots show that no part of the save remained: the deleted line is still stored,
    // and the order row and the counters are unchanged.
    EXPECT_EQ(Dump().toStdString(), before.toStdString());
    // The editor still shows one line, so the user's deletion is not lost with the failed save.
    EXPECT_EQ(z.LineCount(), 1);
    // Mended, the next "Zapisz" stores it.
    userinput::Click(z.ButtonEditAdres);
    userinput::Click(z.ButtonOK);
    EXPECT_EQ(z.result(), QDialog::Accepted);
  });
  SelectRowWithKey(id);
  RunPageCommand(p, "ZleceniaMnuEdit");
  EXPECT_EQ(NzStr(CurrentDatabase->Scalar("SELECT kod FROM zamowienia")), "00-951");
  // The second save carries both changes: the new postcode and the deletion made before the
  // failure.
  EXPECT_EQ(Rows("zamowienia_pola"), 1);
}

TEST_F(ZamowienieTest, GoneOrdersAndNullDates) {
  Panel& p = OpenOrders(2);
  const qint64 id = StoredOrder("12/2024");
  // The two dates are optional in the table, but a date box cannot be blank, so the editor has to
  // show something for them.
  CurrentDatabase->Execute("UPDATE zamowienia SET data_zaplaty = NULL, data_realizacji = NULL");
  userinput::Click(Orders().ZamowieniaRodzaj[2]);
  capture.Answer("Zamowienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zamowienie&>(dialog);
    EXPECT_EQ(z.poleData[0]->date(), QDate(2024, 3, 5));
    EXPECT_EQ(z.poleData[1]->date(), platform::Today());
    EXPECT_EQ(z.poleData[2]->date(), platform::Today());
    userinput::Click(z.ButtonOK);
  });
  DoubleClickRow(p, id);
  // Today was merely displayed: saving without touching the boxes keeps NULL and does not store
  // the day of the save.
  EXPECT_TRUE(CurrentDatabase->Scalar("SELECT data_zaplaty FROM zamowienia").isNull());
  EXPECT_TRUE(CurrentDatabase->Scalar("SELECT data_realizacji FROM zamowienia").isNull());
  EXPECT_EQ(capture.Shown().count("Zamowienie"), 1);
  // Deleted meanwhile by another instance: the double click, the WZ and the
  // invoice open nothing.
  panelfixture::OnFile(path, "DELETE FROM zamowienia");
  DoubleClickRow(p, id);
  SelectRowWithKey(id);
  RunPageCommand(p, "ZleceniaMnuWZ");
  // Cleared after the WZ command, so the single message counted below belongs to the invoice
  // command.
  boxes.Clear();
  RunPageCommand(p, "ZleceniaMnuFakturaZAM");
  EXPECT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(capture.Shown().count("Zamowienie"), 1);
  EXPECT_EQ(capture.Shown().count("Faktury_new_wizard"), 0);
  // No selected row: nothing opens.
  userinput::Click(Orders().ZamowieniaRodzaj[2]);
  ListViewClearSelection(List());
  RunPageCommand(p, "ZleceniaMnuFakturaZAM");
  EXPECT_EQ(capture.Shown().count("Faktury_new_wizard"), 0);
}

// Four orders: two selected with an address, one selected without, and one merely current. The
// messages must follow the selection and not the current row, and must pass over the missing
// address.
TEST_F(ZamowienieTest, MessagesToTheSelectedOrders) {
  Panel& p = OpenOrders(2);
  const qint64 a = StoredOrder("1");
  const qint64 none = StoredOrder("2");
  const qint64 b = StoredOrder("3");
  const qint64 c = StoredOrder("4");
  CurrentDatabase->Execute("UPDATE zamowienia SET email = NULL WHERE id = ?", {none});
  CurrentDatabase->Execute("UPDATE zamowienia SET email = 'b@x.pl' WHERE id = ?", {b});
  CurrentDatabase->Execute("UPDATE zamowienia SET email = 'c@x.pl' WHERE id = ?", {c});
  userinput::Click(Orders().ZamowieniaRodzaj[2]);
  ListViewClearSelection(List());
  for (qint64 id : {a, none, b}) SelectRowWithKey(id, false);
  // The current row, c, is not selected.
  ListItem* current = List()->FindKey(QString("ID=%1").arg(c));
  // NoUpdate moves the current row without touching the selection, which is the state under test;
  // the assertion below makes sure it was reached.
  List()->selectionModel()->setCurrentIndex(List()->model()->index(current->Index() - 1, 0),
                                            QItemSelectionModel::NoUpdate);
  ASSERT_FALSE(current->Selected());
  OrderMailRecorder mail;
  RunPageCommand(p, "ZleceniaMnuSendVisible0");
  RunPageCommand(p, "ZleceniaMnuSendVisible1");
  EXPECT_EQ(mail.urls,
            (QStringList{"mailto:a@x.pl;b@x.pl", "mailto:odbiorcy-ukryci@localhost?bcc=a@x.pl;b@x.pl"}));
  QString table;
  QList<qint64> ids;
  {
    // A capture of its own, limited to this block. The window is read and rejected, so nothing is
    // sent; its table and ids are copied out because they are checked after it has closed.
    ModalCapture merge;
    merge.Answer("Korespondencja", [&](QDialog& d) {
      auto& w = dynamic_cast<Korespondencja&>(d);
      table = w.TableName();
      ids = w.Ids();
      d.reject();
    });
    RunPageCommand(p, "ZleceniaMnuSendSzablon");
  }
  EXPECT_EQ(table, "zamowienia");
  // The order without an e-mail is included here: the merge receives the selected ids as they are,
  // not a list of addresses.
  EXPECT_EQ(ids, (QList<qint64>{a, none, b}));
}

TEST_F(ZamowienieTest, WzFromAnOrder) {
  Panel& p = OpenOrders(2);
  const qint64 id = StoredOrder("12/2024");
  // A third line typed by hand: no goods id, index or unit, and a price with four decimals. It
  // shows how the warehouse editor takes missing values and rounding.
  CurrentDatabase->Execute(
      "INSERT INTO zamowienia_pola (id_parent, nazwa, ilosc, vat, brutto) VALUES (?, 'Luz', "
      "1.5, '23', '12,3456')",
      {id});
  userinput::Click(Orders().ZamowieniaRodzaj[2]);
  SelectRowWithKey(id);
  const QString before = Dump();
  // The editor is a single shared instance, so the answer works on it directly and needs the
  // dialog argument just for the title.
  MagazynNewDoc& editor = MagazynNewDoc::Instance();
  const QDateTime start = platform::Now();
  bool seen = false;
  capture.Answer("MagazynNewDoc", [&](QDialog& form) {
    seen = true;
    EXPECT_EQ(form.windowTitle(), "Nowy dokument - magazyn");
    EXPECT_EQ(editor.Rodzaj, 0);
    EXPECT_EQ(editor.Tekst(0), "Wydanie na zewnątrz (WZ)");
    // The present moment, not midnight.
    EXPECT_LE(qAbs(editor.poleData->dateTime().secsTo(start)), 120);
    EXPECT_EQ(editor.poleData->date(), platform::Today());
    EXPECT_TRUE(editor.poleChange->isChecked());
    EXPECT_EQ(editor.poleKontrahent->text(),
              "Firma A\r\nKwiatowa 1\r\n00-950 Warszawa\r\nNIP: 123-456-32-18");
    ASSERT_EQ(editor.LineCount(), 3);
    QStringList rows;
    for (int row = 1; row <= 3; ++row) {
      QStringList cells;
      for (int col = 0; col < 6; ++col) cells << editor.Cell(row, col);
      rows << cells.join("|");
    }
    EXPECT_EQ(rows,
              (QStringList{"Śruba M6|S-6|szt.|3|23|12,30", "Klej|K-1|kg|1|8|54,00", "Luz|||1,5|23|12,35"}));
    // The cell shows 12,3456 rounded to "12,35", but the price list keeps all four decimals, so
    // nothing is lost between the order and the document.
    EXPECT_EQ(editor.ListaCena(), (QStringList{"12,3", "54", "12,3456"}));
    // The line without goods gets an empty id and not a missing entry, which keeps the list in
    // step with the three rows.
    EXPECT_EQ(editor.ListaId(), (QStringList{QString::number(screw), QString::number(glue), ""}));
    // "Anuluj" and yes to the question: nothing stored.
    boxes.Answer(vb::vbYes);
    userinput::Click(editor.ButtonClose);
  });
  RunPageCommand(p, "ZleceniaMnuWZ");
  EXPECT_TRUE(seen);
  // The snapshot includes the stock and the number of documents, so neither opening the editor nor
  // cancelling it has written there.
  EXPECT_EQ(Dump(), before);
}

// An invoice made from an order through the wizard: the orders page keeps
// its own side pane (not the invoice's preview), and the start page counts
// the invoice at its next show, without a restart.
TEST_F(ZamowienieTest, AnInvoiceFromAnOrderLeavesTheOrdersPaneAndIsCounted) {
  // The pages are installed before the window is built in OpenOrders; this test needs the invoice
  // and start pages and the side pane's content on top of the orders.
  InstallFakturyPage();
  InstallMobile();
  InstallStartPage();
  Panel& p = OpenOrders(2);
  reporttest::UsePdfPrinter(1200);
  capture.Answer(
      "Drukuj", [](QDialog& dialog) { dialog.reject(); }, true);
  NewOrder(p);
  ASSERT_EQ(Rows("zamowienia"), 1);
  capture.Answer("Faktury_new_wizard", [&](QDialog& dialog) {
    auto& w = static_cast<Faktury_new_wizard&>(dialog);
    // At most three clicks to the last step, number 4. The bound matters: a step that refuses to
    // go on would otherwise loop for good, and the assertion below reports it.
    for (int i = 0; i < 3 && w.Krok() < 4; ++i) userinput::Click(w.ButtonNext);
    ASSERT_EQ(w.Krok(), 4);
    // A click toggles the box, so it is clicked just when ticked; the starting state may then be
    // either.
    if (w.Check1->isChecked()) userinput::Click(w.Check1);
    userinput::Click(w.ButtonNext);
  });
  capture.Answer("MagazynNewDoc", [&](QDialog&) {
    MagazynNewDoc& editor = MagazynNewDoc::Instance();
    if (editor.polePrint->isChecked()) userinput::Click(editor.polePrint);
    userinput::Click(editor.ButtonOK);
  });
  SelectRowWithKey(CurrentDatabase->Scalar("SELECT id FROM zamowienia").toLongLong());
  RunPageCommand(p, "ZleceniaMnuFakturaZAM");
  ASSERT_EQ(Rows("faktury"), 1);
  ASSERT_TRUE(p.PageShown(Page::Zamowienia));
  EXPECT_EQ(p.FlexView->Caption(), "Kolvane Mobile");
  QTableWidget* grid = p.FlexView->FlexObject();
  ASSERT_EQ(grid->rowCount(), 5);
  EXPECT_EQ(grid->item(0, 0)->text(), "Pobierz z Internetu");

  // The menu row is selected before its section is shown, as when the user clicks it; showing the
  // start page is what recounts the invoices.
  p.MenuList->Item(1)->SetSelected(true);
  p.ShowSection(1);
  EXPECT_EQ(StartPage::Of(p)->MainInfoElements.value("bilans_faktury_month_sprzedaz_0"), "1");
  EXPECT_EQ(StartPage::Of(p)->MainInfoElements.value("bilans_faktury_month_sprzedaz_2"), "1");
}

// The walk of an order to its invoice and WZ, with the real wizard, the
// real warehouse editor and the real database.
TEST_F(ZamowienieTest, EndToEndOrderInvoiceAndWz) {
  Panel& p = OpenOrders(2);
  reporttest::UsePdfPrinter(1200);
  // The warehouse document's printout: its print window closed.
  capture.Answer(
      "Drukuj", [](QDialog& dialog) { dialog.reject(); }, true);
  NewOrder(p);
  ASSERT_EQ(Rows("zamowienia"), 1);
  // Line count and phone joined into one text, "2" and "22 111", compared again at the end to show
  // that making the invoice left the order alone.
  const QString orderBefore =
      QString::number(Rows("zamowienia_pola")) + NzStr(CurrentDatabase->Scalar("SELECT tel FROM zamowienia"));
  const QDate today = platform::Today();
  capture.Answer("Faktury_new_wizard", [&](QDialog& dialog) {
    auto& w = static_cast<Faktury_new_wizard&>(dialog);
    EXPECT_EQ(w.poleKontrahent->text(), "Firma A\r\nKwiatowa 1, 00-950 Warszawa\r\nNIP: 123-456-32-18");
    EXPECT_EQ(w.Lista->rowCount(), 2);
    // 3 screws at 10 and 1 glue at 50 give 80 net; VAT is 3 x 2,30 + 4 = 10,90; gross is 36,90 +
    // 54 = 90,90.
    EXPECT_EQ(w.Label3->text(), "Wartość netto: [80,00] zł; VAT: [10,90] zł; brutto: [90,90] zł");
    EXPECT_EQ(w.poleNumer->text(), "01/" + today.toString("MM/yy"));
    for (int i = 0; i < 3 && w.Krok() < 4; ++i) userinput::Click(w.ButtonNext);
    ASSERT_EQ(w.Krok(), 4);
    if (w.Check1->isChecked()) userinput::Click(w.Check1);
    userinput::Click(w.ButtonNext);
  });
  capture.Answer("MagazynNewDoc", [&](QDialog&) {
    MagazynNewDoc& editor = MagazynNewDoc::Instance();
    EXPECT_EQ(editor.Rodzaj, 0);
    // The warehouse document carries the invoice's number. That is 01 like the order's, but from a
    // separate numbering.
    EXPECT_EQ(editor.Tekst(2), "01/" + today.toString("MM/yy"));
    EXPECT_TRUE(editor.poleChange->isChecked());
    // Here the change of stock is ticked and locked, whereas a WZ made straight from the order
    // leaves the choice open, as seen further down.
    EXPECT_FALSE(editor.poleChange->isEnabled());
    // Lines coming from an invoice have three decimals in the quantity; those taken directly from
    // an order show a plain "3".
    EXPECT_EQ(editor.Cell(1, 3), "3,000");
    EXPECT_EQ(editor.Cell(2, 3), "1,000");
    if (editor.polePrint->isChecked()) userinput::Click(editor.polePrint);
    userinput::Click(editor.ButtonOK);
  });
  SelectRowWithKey(CurrentDatabase->Scalar("SELECT id FROM zamowienia").toLongLong());
  // Storing the order may have sent notices of its own, so they are cleared and the goods notice
  // checked later must come from the invoice.
  testsupport::Notices().Clear();
  RunPageCommand(p, "ZleceniaMnuFakturaZAM");
  ASSERT_EQ(Rows("faktury"), 1);
  db::RecordsetPtr rs =
      CurrentDatabase->OpenRecordset("SELECT id, netto, brutto, id_kontrahent FROM faktury");
  EXPECT_DOUBLE_EQ(rs->Field(1).toDouble(), 80);
  EXPECT_DOUBLE_EQ(rs->Field(2).toDouble(), 90.9);
  EXPECT_EQ(rs->Field(3).toLongLong(), firma);
  EXPECT_EQ(
      CurrentDatabase->Scalar("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?", {rs->Field(0)}).toInt(), 2);
  rs->Close();
  EXPECT_TRUE(testsupport::Notices().Has(Change::Goods));
  // 10 - 3 = 7 and 5 - 1 = 4: the goods leave once, although both an invoice and a warehouse
  // document were saved.
  EXPECT_DOUBLE_EQ(Stock(screw), 7);
  EXPECT_DOUBLE_EQ(Stock(glue), 4);
  ASSERT_EQ(Rows("magazyn_dokumenty"), 1);
  EXPECT_EQ(NzStr(CurrentDatabase->Scalar("SELECT faktura FROM magazyn_dokumenty")),
            "01/" + today.toString("MM/yy"));
  EXPECT_EQ(Rows("magazyn_dokumenty_pola"), 2);
  EXPECT_EQ(
      QString::number(Rows("zamowienia_pola")) + NzStr(CurrentDatabase->Scalar("SELECT tel FROM zamowienia")),
      orderBefore);

  // "Wystaw dokument WZ...": the invoice issued the order's goods already
  // (3 screws, 10 -> 7), so its "Dokonaj zmiany stanu" starts unticked and
  // the caption says why; saved with the defaults, the stock moved once.
  const QString faktura = "faktura nr 01/" + today.toString("MM/yy");
  capture.Answer("MagazynNewDoc", [&](QDialog& form) {
    MagazynNewDoc& editor = MagazynNewDoc::Instance();
    EXPECT_FALSE(editor.poleChange->isChecked());
    EXPECT_TRUE(editor.poleChange->isEnabled());
    EXPECT_EQ(form.windowTitle(), "Nowy dokument - magazyn - towar wydano już: " + faktura);
    // The expected text comes from the same function the program uses, so the test checks which
    // document is named and not a second copy of the wording.
    EXPECT_EQ(editor.poleChange->toolTip(), zamowienia::PowodBezZmianyStanu(faktura));
    if (editor.polePrint->isChecked()) userinput::Click(editor.polePrint);
    userinput::Click(editor.ButtonOK);
  });
  RunPageCommand(p, "ZleceniaMnuWZ");
  EXPECT_EQ(Rows("magazyn_dokumenty"), 2);
  EXPECT_DOUBLE_EQ(Stock(screw), 7);
  EXPECT_DOUBLE_EQ(Stock(glue), 4);

  // The user may still tick it: then the WZ moves the stock.
  capture.Answer("MagazynNewDoc", [&](QDialog&) {
    MagazynNewDoc& editor = MagazynNewDoc::Instance();
    userinput::Click(editor.poleChange);
    EXPECT_TRUE(editor.poleChange->isChecked());
    if (editor.polePrint->isChecked()) userinput::Click(editor.polePrint);
    userinput::Click(editor.ButtonOK);
  });
  RunPageCommand(p, "ZleceniaMnuWZ");
  EXPECT_EQ(Rows("magazyn_dokumenty"), 3);
  // Ticked by hand, the goods are issued a second time: 7 - 3 = 4 and 4 - 1 = 3.
  EXPECT_DOUBLE_EQ(Stock(screw), 4);
  EXPECT_DOUBLE_EQ(Stock(glue), 3);
}

// The other way round: the WZ made from the order issues its goods, and the
// invoice made from it next starts with "Dokonaj zmiany stanu w magazynie"
// unticked and says why on its last step; finished so, the stock moved
// once. Once the WZ is deleted, the next invoice moves the stock again.
TEST_F(ZamowienieTest, AnOrdersGoodsIssuedByAWzAreNotIssuedAgainByItsInvoice) {
  Panel& p = OpenOrders(2);
  reporttest::UsePdfPrinter(1200);
  capture.Answer(
      "Drukuj", [](QDialog& dialog) { dialog.reject(); }, true);
  const qint64 order = StoredOrder("7/2024");
  userinput::Click(Orders().ZamowieniaRodzaj[2]);
  SelectRowWithKey(order);
  QString wzNumer;
  capture.Answer("MagazynNewDoc", [&](QDialog& form) {
    MagazynNewDoc& editor = MagazynNewDoc::Instance();
    EXPECT_TRUE(editor.poleChange->isChecked());
    EXPECT_EQ(form.windowTitle(), "Nowy dokument - magazyn");
    // Kept for the invoice step, whose explanation has to name this very document.
    wzNumer = editor.Tekst(1);
    if (editor.polePrint->isChecked()) userinput::Click(editor.polePrint);
    userinput::Click(editor.ButtonOK);
  });
  RunPageCommand(p, "ZleceniaMnuWZ");
  EXPECT_DOUBLE_EQ(Stock(screw), 7);
  EXPECT_DOUBLE_EQ(Stock(glue), 4);

  // Makes one invoice from the order and checks the stock box on the last step: ticked without an
  // explanation, or unticked with one. Either way the box stays enabled, so the user can decide
  // otherwise. expectTicked is copied into the answer, which therefore does not depend on the
  // parameter.
  auto invoice = [&](bool expectTicked) {
    capture.Answer("Faktury_new_wizard", [&, expectTicked](QDialog& dialog) {
      auto& w = static_cast<Faktury_new_wizard&>(dialog);
      for (int i = 0; i < 3 && w.Krok() < 4; ++i) userinput::Click(w.ButtonNext);
      ASSERT_EQ(w.Krok(), 4);
      EXPECT_EQ(w.Check3->isChecked(), expectTicked);
      EXPECT_TRUE(w.Check3->isEnabled());
      if (expectTicked) {
        EXPECT_FALSE(w.StanInfo->isVisible());
      } else {
        EXPECT_TRUE(w.StanInfo->isVisible());
        EXPECT_EQ(w.StanInfo->text(), zamowienia::PowodBezZmianyStanu("dokument WZ nr " + wzNumer));
      }
      if (w.Check1->isChecked()) userinput::Click(w.Check1);
      // No warehouse document of the invoice: its box unticked at its
      // square (the box is far wider than its words).
      if (w.Check2->isChecked() && w.Check2->isEnabled())
        userinput::ClickAt(&w, w.Check2->mapTo(&w, QPoint(6, w.Check2->height() / 2)));
      // Passes if the box is either unticked or disabled; what must not remain is a ticked box
      // that the user could still have cleared.
      EXPECT_FALSE(w.Check2->isChecked() && w.Check2->isEnabled());
      userinput::Click(w.ButtonNext);
    });
    SelectRowWithKey(order);
    RunPageCommand(p, "ZleceniaMnuFakturaZAM");
  };
  invoice(false);
  EXPECT_EQ(Rows("faktury"), 1);
  // Unchanged since the WZ, which had already taken 3 and 1.
  EXPECT_DOUBLE_EQ(Stock(screw), 7);
  EXPECT_DOUBLE_EQ(Stock(glue), 4);

  // Deletes the document rows alone: the stock stays at 7 and 4. The next invoice must therefore
  // look for the document itself and not rely on the note left with the order, which still exists.
  CurrentDatabase->Execute("DELETE FROM magazyn_dokumenty");
  invoice(true);
  EXPECT_EQ(Rows("faktury"), 2);
  // With no WZ left the invoice issues the goods itself: 7 - 3 = 4 and 4 - 1 = 3.
  EXPECT_DOUBLE_EQ(Stock(screw), 4);
  EXPECT_DOUBLE_EQ(Stock(glue), 3);

  // Deleting the order takes its note along.
  ASSERT_EQ(CurrentDatabase
                ->Scalar("SELECT COUNT(*) FROM options WHERE nazwa = ?",
                         {"zamowienie_wydanie:" + QString::number(order)})
                .toInt(),
            1);
  // The check above found one note under this order's id, after a WZ and two invoices; deleting
  // the order must remove it, as it would otherwise stay in the options for good.
  zamowienia::UsunDokumenty(*CurrentDatabase, zamowienia::Zamowienia, {order});
  EXPECT_EQ(
      CurrentDatabase->Scalar("SELECT COUNT(*) FROM options WHERE nazwa LIKE 'zamowienie_wydanie:%'").toInt(),
      0);
}

// Goes from a work order through its statement to the invoice and the warehouse document, with
// goods and labour together, to show that labour reaches the invoice but not the warehouse.
TEST_F(ZamowienieTest, EndToEndStatementInvoice) {
  Panel& p = OpenOrders(0);
  reporttest::UsePdfPrinter(1200);
  capture.Answer(
      "Drukuj", [](QDialog& dialog) { dialog.reject(); }, true);
  CurrentDatabase->Execute(
      "INSERT INTO zlecenia (numer, data, id_kontrahent, nazwa, kod, miejscowosc, ulica, nip, wykonano) "
      "VALUES "
      "('12/2024', ?, ?, 'Firma A', '00-950', 'Warszawa', 'Kwiatowa 1', '123-456-32-18', 0)",
      {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QString::number(firma)});
  const qint64 order = CurrentDatabase->LastInsertId();
  userinput::Click(Orders().ZamowieniaRodzaj[0]);
  SelectRowWithKey(order);
  capture.Answer("Zestawienie", [&](QDialog& dialog) {
    auto& z = static_cast<Zestawienie&>(dialog);
    Pick(screw, "Śruba M6", "2");
    userinput::Click(z.ButtonAdd);
    // The labour part: ticked first, then 2,5 and 40 are typed. It comes back as the "Robocizna"
    // line of the invoice.
    userinput::Click(z.Check1);
    TypeInto(z.poletxt[1], "2,5");
    userinput::Click(z.poleWaluta[0]);
    userinput::Retype("40");
    userinput::Click(z.polePrint);
    userinput::Click(z.ButtonOK);
  });
  RunPageCommand(p, "ZleceniaMnuZestawienie");
  // Saving the statement marks the work order as done. The mark is -1, the VB value of True, so
  // the column is read as an integer; a boolean reading would not tell -1 from 1.
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT CAST(wykonano AS INTEGER) FROM zlecenia").toInt(), -1);
  userinput::Click(Orders().ZamowieniaRodzaj[1]);
  ASSERT_EQ(List()->Count(), 1);
  // The statement has its own id, different in meaning from order, so it is taken from the key of
  // the listed row.
  SelectRowWithKey(KeyToId(List()->Item(1)->Key));
  capture.Answer("Faktury_new_wizard", [&](QDialog& dialog) {
    auto& w = static_cast<Faktury_new_wizard&>(dialog);
    EXPECT_EQ(w.poleUwagi[0]->toPlainText(), "Zlecenie nr 12/2024");
    for (int i = 0; i < 3 && w.Krok() < 4; ++i) userinput::Click(w.ButtonNext);
    if (w.Check1->isChecked()) userinput::Click(w.Check1);
    userinput::Click(w.ButtonNext);
  });
  capture.Answer("MagazynNewDoc", [&](QDialog&) {
    MagazynNewDoc& editor = MagazynNewDoc::Instance();
    // The invoice has two lines, but just the goods line goes to the warehouse document.
    EXPECT_EQ(editor.LineCount(), 1);
    if (editor.polePrint->isChecked()) userinput::Click(editor.polePrint);
    userinput::Click(editor.ButtonOK);
  });
  RunPageCommand(p, "ZleceniaMnuFakturaTowar0");
  ASSERT_EQ(Rows("faktury"), 1);
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset("SELECT nazwa, vat FROM faktury_pola ORDER BY rowid");
  QStringList lines;
  for (; !rs->Eof(); rs->MoveNext()) lines << NzStr(rs->Field(0)) + "|" + NzStr(rs->Field(1));
  EXPECT_EQ(lines, (QStringList{"Śruba M6|23", "Robocizna|23"}));
  // 10 - 2 = 8 screws; the glue, not part of the statement, stays at 5.
  EXPECT_DOUBLE_EQ(Stock(screw), 8);
  EXPECT_DOUBLE_EQ(Stock(glue), 5);
}

}  // namespace

#include "zamowienie_test.moc"
