// The line object and its dialog, driven offscreen: preview, price sync,
// field checks, refusals of the save, the stock notice, auto-completion and
// the goods picker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <list>
#include <memory>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "database/companydb.h"
#include "invoices/sumator.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "platform/msgbox.h"
#include "platform/owned_writes.h"
#include "platform/vb.h"
#include "registers/towar_mini.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/mouseat.h"
#include "support/numberboxes.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

// ---- The preview, without a window --------------------------------------------

TEST(LinePreviewTest, ValueAndDiscountTexts) {
  // Each row gives the rate, discount and quantity as box text, the unit gross price, and the two
  // texts the preview must show. In the second row 123 at 23 % is 100 net a piece, two pieces make
  // 200, and 10 % off leaves 180; VAT on that is 41,40 and the gross 221,40. The discount text
  // holds what was taken off: 20 net and 20 × 1,23 = 24,60 gross.
  struct Case {
    const char* vat;
    const char* upust;
    const char* ilosc;
    double brutto;
    // False means that the line has no usable discount box; the discount text must then be empty,
    // not a pair of zeros.
    bool upustEnabled;
    const char* wartosc;
    const char* rabat;
  } cases[] = {
      {"23", "0", "1", 123, true, "netto: 100,00\nVAT: 23,00\nbrutto: 123,00",
       "rabatu netto: 0,00\nrabatu brutto: 0,00"},
      {"23", "10", "2", 123, true, "netto: 180,00\nVAT: 41,40\nbrutto: 221,40",
       "rabatu netto: 20,00\nrabatu brutto: 24,60"},
      // A negative discount counts by its size.
      {"23", "-10", "2", 123, true, "netto: 180,00\nVAT: 41,40\nbrutto: 221,40",
       "rabatu netto: 20,00\nrabatu brutto: 24,60"},
      // A label counts 0 %: the net is the gross.
      {"zw", "0", "1", 50, true, "netto: 50,00\nVAT: 0,00\nbrutto: 50,00",
       "rabatu netto: 0,00\nrabatu brutto: 0,00"},
      // Without the discount box there is no discount text.
      {"8", "0", "3", 10.8, false, "netto: 30,00\nVAT: 2,40\nbrutto: 32,40", ""},
      // The gross is the rounded VAT plus the unrounded net.
      {"23", "0", "1", 1.0, true, "netto: 0,81\nVAT: 0,19\nbrutto: 1,00",
       "rabatu netto: 0,00\nrabatu brutto: 0,00"},
      {"23", "0", "-1", 1.0, false, "netto: -0,81\nVAT: -0,19\nbrutto: -1,00", ""},
      {"23", "0", "abc", 123, false, "netto: 0,00\nVAT: 0,00\nbrutto: 0,00", ""},
      {"23", "x", "1,5", 123, true, "netto: 150,00\nVAT: 34,50\nbrutto: 184,50",
       "rabatu netto: 0,00\nrabatu brutto: 0,00"},
      // A quantity or a price no amount holds shows the mark, never "Inf".
      {"23", "0", "1e308", 12.3, true, "netto: poza zakresem\nVAT: poza zakresem\nbrutto: poza zakresem",
       "rabatu netto: 0,00\nrabatu brutto: 0,00"},
      {"23", "10", "1e308", 12.3, true, "netto: poza zakresem\nVAT: poza zakresem\nbrutto: poza zakresem",
       "rabatu netto: poza zakresem\nrabatu brutto: poza zakresem"},
      {"23", "0", "2", 1e308, false, "netto: poza zakresem\nVAT: poza zakresem\nbrutto: poza zakresem", ""},
  };
  // The boxes hand over the number their text spells, none for no number.
  const auto spelled = [](const char* text) -> std::optional<double> {
    // Turns a text that is no number into nullopt, so that ObliczPodglad can tell it from a typed
    // zero. A quantity of "abc" makes the amounts 0,00, and a discount of "x" counts as none: 1,5
    // pieces at 100 net stay 150,00.
    double value = 0;
    if (!towarpole::ReadNumber(QString::fromUtf8(text), &value)) return std::nullopt;
    return value;
  };
  for (const Case& c : cases) {
    const towarpole::Podglad p = towarpole::ObliczPodglad(QString::fromUtf8(c.vat), spelled(c.upust),
                                                          spelled(c.ilosc), c.brutto, c.upustEnabled);
    // Both texts are compared whole, line breaks included, so a change of wording, order or
    // decimals in the preview fails here as well as a wrong sum.
    EXPECT_EQ(p.Wartosc, QString::fromUtf8(c.wartosc)) << c.vat << " " << c.ilosc;
    EXPECT_EQ(p.Rabat, QString::fromUtf8(c.rabat)) << c.vat << " " << c.ilosc;
  }
}

TEST(LinePreviewTest, NumbersAndFormats) {
  // The literal with the no-break space is split in two because a hex escape takes in each hex
  // digit that follows: written in one piece, "\xA0" would swallow the "234" after it. The rows
  // cover a decimal comma, both kinds of space between thousands, an empty text, letters and a
  // minus sign.
  struct Case {
    const char* text;
    bool ok;
    double value;
  } numbers[] = {{"12,5", true, 12.5},
                 {"1\xC2\xA0"
                  "234,50",
                  true, 1234.5},
                 {"1 234", true, 1234},
                 {"", false, 0},
                 {"abc", false, 0},
                 {"-3", true, -3}};
  for (const auto& c : numbers) {
    // Starts at -1, a value no row expects, so that the rows with ok = false also prove that
    // ReadNumber writes 0 when it refuses a text, and does not leave the variable alone.
    double value = -1;
    EXPECT_EQ(towarpole::ReadNumber(QString::fromUtf8(c.text), &value), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  // A rate is text: digits give the percentage, while a label such as "zw" and an empty text both
  // give 0, which makes net and gross equal.
  EXPECT_EQ(towarpole::StawkaProcent(QStringLiteral("23")), 23);
  EXPECT_EQ(towarpole::StawkaProcent(QStringLiteral("zw")), 0);
  EXPECT_EQ(towarpole::StawkaProcent(QString()), 0);
  EXPECT_EQ(towarpole::PriceDisplayFormat(QStringLiteral("0.00")), QStringLiteral("#,##0.00"));
  // The two conversions are each other's inverse at one rate: 123 / 1,23 = 100, and 100 × 1,08 =
  // 108.
  EXPECT_DOUBLE_EQ(towarpole::NettoZBrutto(123, 23), 100);
  EXPECT_DOUBLE_EQ(towarpole::BruttoZNetto(100, 8), 108);
}

// ---- The dialog on a company database ------------------------------------------

// Sends one typed character as the keyboard does.
void Type(QWidget* widget, const QString& text) {
  // The events carry key code 0 and only the text, which is enough for a line edit to insert the
  // character. A key that acts by its code, such as Backspace, can't be sent this way. sendEvent
  // delivers at once and straight to the widget, so neither focus nor a shown window is needed,
  // and the handlers have run when the loop goes on.
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(widget, &release);
  }
}

// Selecting everything first lets the first character replace the old content. With an empty text
// nothing is sent, so the box keeps what it held, merely selected; use clear() to empty a box.
void Retype(QLineEdit* box, const QString& text) {
  box->selectAll();
  Type(box, text);
}

// Gives each test its own copy of a company database with a small, known stock. Creating the
// database is done once for the suite; SetUp copies that file, opens it as the global
// CurrentDatabase, fills in rates, units and goods, and then builds AppOptions. The dialogs read
// these globals, so a line's PrepareDialog may run only after SetUp has finished.
class LineDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    templatePath_ = testsupport::TempDir(QStringLiteral("linedialog")) + QStringLiteral("/wzor.zvd");
    QString cause;
    // Catches the message boxes raised while the database is created, so that none waits for an
    // answer in an unattended run.
    vb::MsgBoxCapture quiet;
    ASSERT_TRUE(CreateCompanyDatabase(templatePath_, &cause)) << cause.toStdString();
  }

  void SetUp() override {
    // QFile::copy never overwrites: a firma.zvd already standing at this path would make the copy
    // fail and end the setup here.
    const QString path = testsupport::TempDir() + QStringLiteral("/firma.zvd");
    ASSERT_TRUE(QFile::copy(templatePath_, path));
    CurrentDatabase = db::Database::Open(path);
    db::Database& d = *CurrentDatabase;
    // The rates and units a new database comes with are replaced, so the combo boxes hold exactly
    // what the tests look up. The "zw" entry is there as a rate that is no number.
    d.Execute(QStringLiteral("DELETE FROM opcje_vat"));
    for (const char* rate : {"23", "8", "5", "0", "zw"})
      d.Execute(QStringLiteral("INSERT INTO opcje_vat (nazwa) VALUES (?)"), {QString::fromUtf8(rate)});
    d.Execute(QStringLiteral("DELETE FROM opcje_jm"));
    for (const char* unit : {"szt.", "kg", "godz.", "m"})
      d.Execute(QStringLiteral("INSERT INTO opcje_jm (nazwa) VALUES (?)"), {QString::fromUtf8(unit)});
    // Any stored value is deleted before the insert, so that one row for the option remains and
    // auto-completion starts switched on in each test.
    d.Execute(QStringLiteral("DELETE FROM options WHERE nazwa = 'Auto_uzupelnianie'"));
    d.Execute(QStringLiteral("INSERT INTO options (nazwa, wartosc) VALUES ('Auto_uzupelnianie', '1')"));
    // The first argument tells a service (0) from goods (1). The figures are chosen to come out
    // round: Młotek costs 123 gross at 23 %, which is 100 net, has a 10 % margin, an export price
    // of 150 and a stock of 5; młynek costs 54 at 8 %, which is 50 net. Expected values throughout
    // the tests rest on these rows.
    montaz_ = AddTowar(0, "Montaż", "US-1", "godz.", "", "23", 100, 0, 0, 0);
    mlotek_ = AddTowar(1, "Młotek", "MLT-1", "szt.", "25.73", "23", 123, 10, 150, 5);
    mlynek_ = AddTowar(1, "młynek", "MLY-2", "szt.", "28.29", "8", 54, 0, 60, 0);
    d.Execute(QStringLiteral("INSERT INTO towar_rabaty (id_towar, id_kontrahent, procent) VALUES (?, 7, 15)"),
              {mlotek_});
    // Built after the option rows above are in place. A test that changes the options table by SQL
    // has to build this object anew, as the summation test does.
    AppOptions = std::make_unique<clsOptions>();
    AmountFormat = QStringLiteral("0.00");
  }

  // The options and the recordset are let go first and the connection last, so nothing that may
  // still refer to the database outlives it.
  void TearDown() override {
    AppOptions.reset();
    CloseRecordset();
    CurrentDatabase.reset();
  }

  // Returns the new row's id, which the tests use as the goods id of a line. The trailing
  // underscore in export_ is needed because export is a C++ keyword.
  qint64 AddTowar(int rodzaj, const char* nazwa, const char* indeks, const char* jm, const char* sww,
                  const char* vat, double brutto, double marza, double export_, double stan) {
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        QStringLiteral(
            "INSERT INTO towar (rodzaj, nazwa, indeks, jm, sww, vat, brutto, marza, brutto_export, stan) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {rodzaj, QString::fromUtf8(nazwa), QString::fromUtf8(indeks), QString::fromUtf8(jm),
         QString::fromUtf8(sww), QString::fromUtf8(vat), brutto, marza, export_, stan});
    // Has to follow the insert directly and on the same connection; another insert in between
    // would change the id returned.
    return CurrentDatabase->LastInsertId();
  }

  // A line as the invoice editor presets it.
  static clsTowarPole EditorLine() {
    // Only the gross price is given. The dialog works out the net price for its box, 123 / 1,23 =
    // 100, but Netto in the line itself stays 0 until a save writes it; the test of the close
    // button relies on that. Id, Indeks and Jm are left as the class sets them.
    clsTowarPole line;
    line.Choice = true;
    line.Nazwa = QStringLiteral("Usługa");
    line.Vat = QStringLiteral("23");
    line.Brutto = 123;
    line.Ilosc = 1;
    return line;
  }

  static QString Id(qint64 id) { return QString::number(id); }

  // Static, since the template is made once before the first test and read by each SetUp; the ids
  // below belong to one test's copy of the database.
  static inline QString templatePath_;
  qint64 montaz_ = 0, mlotek_ = 0, mlynek_ = 0;
};

TEST_F(LineDialogTest, ShowFillsTheBoxesAndSyncsThePrices) {
  clsTowarPole line = EditorLine();
  line.Upust = 10;
  line.Ilosc = 2;
  // The dialog writes its result into the line it came from, so the line must live at least as
  // long. Declaring it first does that, because locals are destroyed in reverse order.
  auto dlg = line.PrepareDialog();
  EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Dane towaru lub usługi"));
  // Text() gives the plain number and text() what the box displays, here with two decimals.
  // Comparing values through text() would make the checks depend on the display format.
  EXPECT_EQ(dlg->poleWaluta[0]->Text(), QStringLiteral("100"));
  EXPECT_EQ(dlg->poleWaluta[0]->text(), QStringLiteral("100,00"));  // shown with the display format
  EXPECT_EQ(dlg->poleWaluta[1]->Text(), QStringLiteral("123"));
  // Two pieces at 100 net are 200; less 10 % that is 180, with 41,40 of VAT. The preview is
  // already filled although the dialog has not been shown.
  EXPECT_EQ(dlg->Label2->text(), QStringLiteral("netto: 180,00\nVAT: 41,40\nbrutto: 221,40"));
  EXPECT_EQ(dlg->Label1->text(), QStringLiteral("rabatu netto: 20,00\nrabatu brutto: 24,60"));

  // A new rate keeps the net price.
  dlg->poleVat->setCurrentText(QStringLiteral("8"));
  EXPECT_EQ(dlg->poleWaluta[0]->Text(), QStringLiteral("100"));
  EXPECT_EQ(dlg->poleWaluta[1]->Text(), QStringLiteral("108"));
  // The label counts as 0 %, so the gross falls to the net price of 100 that was kept through both
  // changes of rate.
  dlg->poleVat->setCurrentIndex(dlg->poleVat->findText(QStringLiteral("zw")));
  EXPECT_EQ(dlg->poleWaluta[1]->Text(), QStringLiteral("100"));

  // Typing a price recomputes the other one.
  dlg->poleVat->setCurrentText(QStringLiteral("23"));
  // The box typed into leads and the other follows: 246 / 1,23 = 200 here, and in the next step 50
  // × 1,23 = 61,5.
  Retype(dlg->poleWaluta[1], QStringLiteral("246"));
  EXPECT_EQ(dlg->poleWaluta[0]->Text(), QStringLiteral("200"));
  Retype(dlg->poleWaluta[0], QStringLiteral("50"));
  EXPECT_EQ(dlg->poleWaluta[1]->Text(), QStringLiteral("61,5"));
  // A net price a line holds whose gross no line holds (900 000 000 000 000
  // × 1,23): the gross box shows the mark, never its digits.
  Retype(dlg->poleWaluta[0], QStringLiteral("900000000000000"));
  EXPECT_EQ(dlg->poleWaluta[1]->Text(), QStringLiteral("poza zakresem"));
  // A usable price typed after the mark brings the gross back, which shows that the mark is not a
  // state the dialog gets stuck in.
  Retype(dlg->poleWaluta[0], QStringLiteral("50"));
  EXPECT_EQ(dlg->poleWaluta[1]->Text(), QStringLiteral("61,5"));

  // Typing a quantity or discount only refreshes the preview.
  Retype(dlg->poletxt[2], QStringLiteral("1"));
  Retype(dlg->poletxt[4], QStringLiteral("0"));
  // With one piece and no discount the figures are the unit price's own: 50 net, 23 % of it is
  // 11,50, together 61,50. The price box must still read 50, since the quantity and the discount
  // act on the preview only.
  EXPECT_EQ(dlg->Label2->text(), QStringLiteral("netto: 50,00\nVAT: 11,50\nbrutto: 61,50"));
  EXPECT_EQ(dlg->poleWaluta[0]->Text(), QStringLiteral("50"));

  // Shown only to take a picture for the artifacts directory; events are processed first so that
  // the window is laid out and painted. Nothing compares the picture.
  dlg->show();
  QCoreApplication::processEvents();
  dlg->grab().save(testsupport::ArtifactsDir() + QStringLiteral("/faktury_pole.png"));
  dlg->hide();
}

// "Cena netto" typed 1e308 (or 7e20) key by key and left with Tab, then a
// quantity of 2 and the rate 23: the gross and the panel show nothing, never
// the figures of "1e3" (or "7e2"), the last part typed that a line holds;
// the net's own box names it at "Zapisz", once.
TEST_F(LineDialogTest, ANetPriceNoLineHoldsShowsNoFiguresOfWhatWasTypedBefore) {
  for (const char* typed : {"1e308", "7e20"}) {
    SCOPED_TRACE(typed);
    clsTowarPole line = EditorLine();
    auto dlg = line.PrepareDialog();
    // This test needs a shown and active window, because it depends on real focus changes: leaving
    // the net price box must run its own handling.
    dlg->show();
    dlg->activateWindow();
    QCoreApplication::processEvents();
    dlg->poleWaluta[0]->setFocus();
    // The text goes in one key at a time, so the box passes through "1e3", a valid price of 1000,
    // before the rest makes it too large. The gross and the preview worked out on the way must be
    // emptied again.
    Retype(dlg->poleWaluta[0], QString::fromLatin1(typed));
    EXPECT_EQ(dlg->poleWaluta[1]->Text(), QString());
    EXPECT_EQ(dlg->Label2->text(), QString());
    vb::MsgBoxCapture boxes;
    // Moves the focus away from the net price box. Leaving it with an unusable number raises no
    // message; the refusal is kept for the save.
    dlg->poletxt[2]->setFocus();
    Retype(dlg->poletxt[2], QStringLiteral("2"));
    // The line starts with the rate 23, and setting a combo box to the text it already shows
    // signals no change. Going to 8 and back makes the recalculation run twice while the net price
    // is unusable.
    dlg->poleVat->setCurrentText(QStringLiteral("8"));
    dlg->poleVat->setCurrentText(QStringLiteral("23"));
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->poleWaluta[1]->Text(), QString());
    EXPECT_EQ(dlg->Label2->text(), QString());
    EXPECT_EQ(dlg->Label1->text(), QString());
    EXPECT_TRUE(boxes.Calls().isEmpty());
    // Only now may a message appear, and exactly one, naming the net price although the gross box
    // is empty too.
    userinput::Click(dlg->ButtonSave);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Pole „Cena netto”")))
        << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(dlg->isVisible());
    // The message box takes the window's activation: no second refusal.
    QWidget messageBox;
    // The captured message opens no window of its own, so a plain widget takes the activation in
    // its place. The focus loss this causes must not report the same box again.
    messageBox.show();
    messageBox.activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Calls().size(), 1);
    dlg->hide();
  }
}

TEST_F(LineDialogTest, FlagsOfTheLineObject) {
  {
    SCOPED_TRACE("only Choice: an empty line");
    // A line with nothing else set must open with zeros in the number boxes and not with empty
    // ones, while Choice alone unlocks the picker and the discount.
    clsTowarPole line;
    line.Choice = true;
    auto dlg = line.PrepareDialog();
    EXPECT_EQ(dlg->poletxt[0]->text(), QString());
    EXPECT_EQ(dlg->poletxt[2]->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg->poleWaluta[1]->Text(), QStringLiteral("0"));
    EXPECT_EQ(dlg->poletxt[4]->text(), QStringLiteral("0"));
    EXPECT_TRUE(dlg->ButtonSelect->Enabled());
    EXPECT_TRUE(dlg->poletxt[4]->isEnabled());
  }
  {
    SCOPED_TRACE("Choice forgotten: no picker, no discount");
    clsTowarPole line = EditorLine();
    // Without Choice the preset discount of 5 is dropped, not just locked: the box shows 0 and the
    // preview keeps the full 100 net, with no discount text.
    line.Choice = false;
    line.Upust = 5;
    auto dlg = line.PrepareDialog();
    EXPECT_FALSE(dlg->ButtonSelect->Enabled());
    EXPECT_FALSE(dlg->poletxt[4]->isEnabled());
    EXPECT_FALSE(dlg->opis[8]->isEnabled());
    EXPECT_EQ(dlg->poletxt[4]->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg->Label1->text(), QString());
    EXPECT_EQ(dlg->Label2->text(), QStringLiteral("netto: 100,00\nVAT: 23,00\nbrutto: 123,00"));
  }
  {
    SCOPED_TRACE("OnlyMagazyn: goods only, no PKWiU, no discount");
    clsTowarPole line = EditorLine();
    // The goods-only flag wins over Choice for the discount box, which is locked and zeroed
    // although EditorLine sets Choice.
    line.OnlyMagazyn = true;
    line.Upust = 5;
    auto dlg = line.PrepareDialog();
    EXPECT_FALSE(dlg->poletxt[1]->isEnabled());
    EXPECT_FALSE(dlg->opis[0]->isEnabled());
    EXPECT_FALSE(dlg->poletxt[4]->isEnabled());
    EXPECT_EQ(dlg->poletxt[4]->text(), QStringLiteral("0"));
    // Services are listed with an empty id, so a filled id in each entry means that no service got
    // in. The count of 2 below keeps the loop from passing on an empty list.
    for (const towarpole::TowarEntry& e : dlg->TowarList())
      EXPECT_FALSE(e.id.isEmpty()) << e.nazwa.toStdString();
    EXPECT_EQ(dlg->TowarList().size(), 2);

    vb::MsgBoxCapture box;
    // The line has a name, a rate and a price, but no goods id, and with OnlyMagazyn that alone
    // stops the save. The handler is called directly, so no shown window is needed.
    dlg->ButtonSave_Click();
    ASSERT_EQ(box.Calls().size(), 1);
    EXPECT_EQ(box.LastPrompt(), QStringLiteral("Nie został wybrany towar z magazynu!"));
    EXPECT_EQ(box.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_FALSE(line.Changed);
  }
}

TEST_F(LineDialogTest, GoodsListServicesFirstThenByName) {
  QStringList names, ids;
  // The second argument leaves out the services when true. Here it is false, so Montaż comes
  // first, with an empty id in place of its row id; the goods keep theirs.
  for (const towarpole::TowarEntry& e : towarpole::LoadTowarList(*CurrentDatabase, false)) {
    names << e.nazwa;
    ids << e.id;
  }
  EXPECT_EQ(names, (QStringList{"Montaż", "Młotek", "młynek"}));
  EXPECT_EQ(ids, (QStringList{"", Id(mlotek_), Id(mlynek_)}));
  // With the services left out the first entry is the hammer. It carries the price with margin and
  // the export price side by side, as text with a decimal comma, and the completion test below
  // expects one or the other according to the line's flags.
  const towarpole::TowarEntry mlotek = towarpole::LoadTowarList(*CurrentDatabase, true).first();
  EXPECT_EQ(mlotek.zMarza, QStringLiteral("135,3"));  // 123 + 10 %
  EXPECT_EQ(mlotek.bruttoExport, QStringLiteral("150"));
  EXPECT_EQ(mlotek.sww, QStringLiteral("25.73"));
}

TEST_F(LineDialogTest, LeavingANumberBoxChecksIt) {
  // The box number selects the array as well: values below 10 index poletxt, 10 and 11 stand for
  // poleWaluta[0] and poleWaluta[1]. The two kinds need separate handling because each has its own
  // LostFocus handler.
  struct Case {
    int box;  // 2 quantity, 4 discount, 10 + n price box n
    const char* typed;
    const char* after;
    bool warned;
  } cases[] = {
      // A discount outside 0-100 stays as typed: "Zapisz" refuses it.
      {4, "150", "150", false},
      {4, "-5", "-5", false},
      {4, "12,5", "12,5", false},
      {4, "abc", "0", true},
      {2, "abc", "0", true},
      {2, "-3", "-3", false},
      {10, "x1", "0", true},
      {11, "1,5", "1,5", false},
      // A dot is no decimal point here: "12.50" is refused, never read as 1250.
      {11, "12.50", "0", true},
      {10, "12.50", "0", true},
      {2, "1.5", "0", true},
      {11, "1 234,5", "1 234,5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    clsTowarPole line = EditorLine();
    auto dlg = line.PrepareDialog();
    vb::MsgBoxCapture box;
    QString after;
    if (c.box >= 10) {
      // The text is set and the handler called by hand, which checks the rule without a window or
      // focus. A text that is no number is replaced by "0" with a warning, while a readable number
      // stays as typed, even a negative one.
      dlg->poleWaluta[c.box - 10]->SetText(QString::fromUtf8(c.typed));
      dlg->poleWaluta_LostFocus(c.box - 10);
      after = dlg->poleWaluta[c.box - 10]->Text();
    } else {
      dlg->poletxt[c.box]->setText(QString::fromUtf8(c.typed));
      dlg->poletxt_LostFocus(c.box);
      after = dlg->poletxt[c.box]->text();
    }
    EXPECT_EQ(after, QString::fromUtf8(c.after));
    if (c.warned) {
      ASSERT_EQ(box.Calls().size(), 1);
      // The same wording serves for each of these boxes and does not name the field, unlike the
      // message for the discount at the save.
      EXPECT_EQ(box.LastPrompt(), QStringLiteral("Użyto niewłaściwych znaków w polu liczbowym!"));
      EXPECT_EQ(box.Calls()[0].buttons, vb::vbExclamation);
    } else {
      EXPECT_TRUE(box.Calls().isEmpty());
    }
  }
}

// A summation mode out of range in the firm's options neither keeps the line
// dialog from opening nor the totals from being summed: the mode is 0.
TEST_F(LineDialogTest, SummationModeOutOfRangeTakesTheDefault) {
  // Any stored row goes first, so that the out-of-range value is the only one for this option.
  CurrentDatabase->Execute(QStringLiteral("DELETE FROM options WHERE nazwa = 'faktury_wedlug'"));
  CurrentDatabase->Execute(
      QStringLiteral("INSERT INTO options (nazwa, wartosc) VALUES ('faktury_wedlug', '99999')"));
  // The object made in SetUp came before this change, so a new one is built to be sure that the
  // dialog and the totals work with the new value.
  AppOptions = std::make_unique<clsOptions>();
  clsTowarPole line = EditorLine();
  vb::MsgBoxCapture box;
  auto dlg = line.PrepareDialog();
  ASSERT_TRUE(dlg);
  cSumator totals;
  // Checks the fallback by its effect: the mode is the column sums, and 123 at 23 % adds up to 100
  // net with no message shown.
  EXPECT_EQ(totals.Rodzaj(), cSumator::ColumnSums);
  double brutto = 123;
  totals.Add(1, line.Vat, brutto, 0);
  totals.Sumuj();
  EXPECT_DOUBLE_EQ(totals.RazemNetto(), 100);
  EXPECT_TRUE(box.Calls().isEmpty()) << box.LastPrompt().toStdString();
}

TEST_F(LineDialogTest, SaveRefusesIncompleteLines) {
  // Each row spoils one field of a line that is otherwise ready to save, so the message can only
  // come from that field. The wording differs by what is wrong: missing data, missing amounts or a
  // bad quantity.
  struct Case {
    const char* what;
    std::function<void(Faktury_pole&)> spoil;
    const char* message;
  } cases[] = {
      {"no name", [](Faktury_pole& d) { d.poletxt[0]->clear(); }, "Brak wszystkich danych!"},
      {"no rate", [](Faktury_pole& d) { d.poleVat->setCurrentText(QString()); }, "Brak wszystkich danych!"},
      {"zero price",
       [](Faktury_pole& d) {
         // The price is above zero as typed but comes to 0,00 at two decimals, and the save has to
         // treat it as no price. Oblicz is called by hand after the text is set, before the save
         // is tried.
         d.poleWaluta[1]->SetText(QStringLiteral("0,004"));
         d.Oblicz(1, false);
       },
       "Brak kwot!"},
      {"price no number", [](Faktury_pole& d) { d.poleWaluta[0]->SetText(QStringLiteral("abc")); },
       "Brak kwot!"},
      {"quantity no number", [](Faktury_pole& d) { d.poletxt[2]->setText(QStringLiteral("dwa")); },
       "Błędna ilość!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clsTowarPole line = EditorLine();
    // A copy taken before the dialog exists, to prove that a refused save leaves the line's own
    // fields alone.
    const clsTowarPole before = line;
    auto dlg = line.PrepareDialog();
    c.spoil(*dlg);
    vb::MsgBoxCapture box;
    dlg->ButtonSave_Click();
    ASSERT_EQ(box.Calls().size(), 1);
    EXPECT_EQ(box.LastPrompt(), QString::fromUtf8(c.message));
    EXPECT_EQ(box.Calls()[0].buttons, vb::vbExclamation);
    EXPECT_FALSE(line.Changed);
    EXPECT_EQ(line.Nazwa, before.Nazwa);
    EXPECT_EQ(line.Brutto, before.Brutto);
    // 0 is both QDialog::Rejected and the value a dialog starts with, so this shows that the
    // dialog was not accepted; it does not by itself tell a cancelled dialog from an open one.
    EXPECT_EQ(dlg->result(), 0);
  }
}

TEST_F(LineDialogTest, SaveWritesTheLineBack) {
  clsTowarPole line = EditorLine();
  // An id that matches no row in the goods table, so that finding it unchanged after the save
  // proves it was carried over and not looked up again.
  line.Id = QStringLiteral("stare");
  auto dlg = line.PrepareDialog();
  dlg->poletxt[0]->setText(QStringLiteral("Wiertarka"));
  dlg->poletxt[3]->setText(QStringLiteral("WR-9"));
  dlg->poletxt[1]->setText(QStringLiteral("28.24"));
  dlg->poleMiara->setCurrentText(QStringLiteral("kg"));
  dlg->poletxt[2]->setText(QStringLiteral("0"));  // a quantity of 0 is accepted
  dlg->poletxt[4]->setText(QStringLiteral("12,345"));
  // Changing the rate keeps the net of 100 and moves the gross from 123 to 108; both are expected
  // in the line below.
  dlg->poleVat->setCurrentText(QStringLiteral("8"));
  vb::MsgBoxCapture box;
  dlg->ButtonSave_Click();
  EXPECT_TRUE(box.Calls().isEmpty()) << box.LastPrompt().toStdString();
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_TRUE(line.Changed);
  EXPECT_EQ(line.Nazwa, QStringLiteral("Wiertarka"));
  EXPECT_EQ(line.Indeks, QStringLiteral("WR-9"));
  EXPECT_EQ(line.PKWiU, QStringLiteral("28.24"));
  EXPECT_EQ(line.Jm, QStringLiteral("kg"));
  EXPECT_EQ(line.Vat, QStringLiteral("8"));
  EXPECT_DOUBLE_EQ(line.Ilosc, 0);
  EXPECT_DOUBLE_EQ(line.Netto, 100);
  EXPECT_DOUBLE_EQ(line.Brutto, 108);
  // The discount is rounded to two decimals on its way into the line: 12,345 becomes 12,35.
  EXPECT_DOUBLE_EQ(line.Upust, 12.35);
  EXPECT_EQ(line.Id, QStringLiteral("stare"));  // typing keeps the goods picked before
}

TEST_F(LineDialogTest, CloseLeavesTheLineAsPreset) {
  clsTowarPole line = EditorLine();
  auto dlg = line.PrepareDialog();
  dlg->poletxt[0]->setText(QStringLiteral("Inna"));
  dlg->ButtonClose_Click();
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_FALSE(line.Changed);
  EXPECT_EQ(line.Nazwa, QStringLiteral("Usługa"));
  // The dialog had worked out a net of 100 for its own box. Still finding 0 here shows that
  // closing writes back nothing, calculated values included.
  EXPECT_DOUBLE_EQ(line.Netto, 0);
}

TEST_F(LineDialogTest, StockNoticeOnSaleLines) {
  // The hammer has 5 in stock. The notice needs CheckSum, Rodzaj 0 and a quantity above the stock,
  // so 6 raises it while exactly 5 does not; the last two rows each take away one of the other
  // conditions.
  struct Case {
    const char* ilosc;
    bool checkSum;
    int rodzaj;
    bool notice;
  } cases[] = {{"6", true, 0, true}, {"5", true, 0, false}, {"6", false, 0, false}, {"6", true, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ilosc);
    clsTowarPole line = EditorLine();
    line.Id = Id(mlotek_);
    line.CheckSum = c.checkSum;
    line.Rodzaj = c.rodzaj;
    auto dlg = line.PrepareDialog();
    dlg->poletxt[2]->setText(QString::fromUtf8(c.ilosc));
    vb::MsgBoxCapture box;
    dlg->ButtonSave_Click();
    if (c.notice) {
      ASSERT_EQ(box.Calls().size(), 1);
      EXPECT_EQ(box.LastPrompt(), QStringLiteral("Stan magazynowy: 5\nWybrana ilość: 6"));
      // An information box, not the exclamation used for refusals: the line is saved all the same.
      EXPECT_EQ(box.Calls()[0].buttons, vb::vbInformation);
    } else {
      EXPECT_TRUE(box.Calls().isEmpty());
    }
    EXPECT_TRUE(line.Changed);  // the notice does not stop the save
  }
}

TEST_F(LineDialogTest, DatabaseFailureOnSaveKeepsTheDialogOpen) {
  clsTowarPole line = EditorLine();
  line.Id = Id(mlotek_);
  line.CheckSum = true;
  // The dialog is prepared while the table still exists, so that the failure comes at the save,
  // when the stock is looked up, and not at opening.
  auto dlg = line.PrepareDialog();
  {
    // The goods' table goes from under the dialog (renamed as only another
    // program would: the program's own code may not).
    db::OwnerScope elsewhere(db::kEveryOwner);
    // With CheckSum set the save has to read the stock from this table, and the query now fails.
    CurrentDatabase->Execute(QStringLiteral("ALTER TABLE towar RENAME TO towar_stary"));
  }
  vb::MsgBoxCapture box;
  dlg->ButtonSave_Click();
  ASSERT_EQ(box.Calls().size(), 1);
  EXPECT_TRUE(box.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!\n")));
  EXPECT_EQ(box.Calls()[0].buttons, vb::vbCritical);
  // The failed stock lookup must leave the line unmarked. A Changed of true would tell the caller
  // to take over a line whose save did not finish.
  EXPECT_FALSE(line.Changed);
  EXPECT_EQ(dlg->result(), 0);
}

TEST_F(LineDialogTest, AutoCompletionFromTheGoodsList) {
  // Each row types a few letters and lists what the found goods must fill in. A sale takes the
  // price with margin, 123 + 10 % = 135,3, or 110 net; a purchase takes the plain 54, or 50 net;
  // an export takes 150, and 150 / 1,23 gives the long net price. Contractor 7 has a 15 % discount
  // on the hammer, so only the row naming that contractor expects one.
  struct Case {
    const char* what;
    int box;  // 0 name, 3 index
    const char* typed;
    bool exportPrices;
    int rodzaj;
    const char* kontrahent;
    const char *name, *index, *gross, *net, *upust;
  } cases[] = {
      {"name, sale price with margin", 0, "mł", false, 0, "", "Młotek", "MLT-1", "135,3", "110", "0"},
      {"name, contractor discount", 0, "MŁ", false, 0, "7", "Młotek", "MLT-1", "135,3", "110", "15"},
      {"name, purchase price", 0, "mły", false, 1, "", "młynek", "MLY-2", "54", "50", "0"},
      {"index, export price", 3, "mlt", true, 0, "", "Młotek", "MLT-1", "150", "121,951219512195", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The line starts empty, so each value found afterwards comes from the completion and not from
    // a preset.
    clsTowarPole line;
    line.Choice = true;
    line.Export = c.exportPrices;
    line.Rodzaj = c.rodzaj;
    line.KontrahentId = QString::fromUtf8(c.kontrahent);
    auto dlg = line.PrepareDialog();
    ASSERT_TRUE(dlg->tbMenuAuto->isChecked());
    QLineEdit* box = dlg->poletxt[c.box];
    Type(box, QString::fromUtf8(c.typed));
    const QString whole = QString::fromUtf8(c.box == 0 ? c.name : c.index);
    EXPECT_EQ(box->text(), whole);
    // The part added to what was typed stays selected: for "mł" that is "otek". The next key
    // therefore replaces the proposal, which lets the user type on as if it were not there. Upper
    // and lower case follow the goods' name, so "MŁ" also ends as "Młotek".
    EXPECT_EQ(box->selectedText(), whole.mid(QString::fromUtf8(c.typed).size()));
    EXPECT_EQ(dlg->poletxt[0]->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(dlg->poletxt[3]->text(), QString::fromUtf8(c.index));
    EXPECT_EQ(dlg->poleWaluta[1]->Text(), QString::fromUtf8(c.gross));
    EXPECT_EQ(dlg->poleWaluta[0]->Text(), QString::fromUtf8(c.net));
    EXPECT_EQ(dlg->poletxt[4]->text(), QString::fromUtf8(c.upust));
    EXPECT_EQ(dlg->poleMiara->currentText(), QStringLiteral("szt."));
    // The id is set in the line as soon as the proposal appears, before any save.
    EXPECT_EQ(line.Id, Id(c.rodzaj == 1 ? mlynek_ : mlotek_));
  }
  {
    SCOPED_TRACE("a service completes with an empty id");
    clsTowarPole line;
    line.Choice = true;
    // An id left from earlier goods has to be emptied when a service is completed; otherwise the
    // line would bear a service's name and still point at goods.
    line.Id = QStringLiteral("9");
    auto dlg = line.PrepareDialog();
    Type(dlg->poletxt[0], QStringLiteral("mo"));
    EXPECT_EQ(dlg->poletxt[0]->text(), QStringLiteral("Montaż"));
    EXPECT_EQ(dlg->poleVat->currentText(), QStringLiteral("23"));
    EXPECT_EQ(dlg->poletxt[1]->text(), QString());
    EXPECT_EQ(line.Id, QString());
  }
}

// A completion proposes the goods; a name typed past it is a free line
// again: no goods id, no index, and the boxes the completion filled go back
// to what they held. The goods picked before the completion stay picked.
TEST_F(LineDialogTest, TypingPastACompletionLeavesAFreeLine) {
  // Needs the real key code, since the edit box recognises Backspace by it; that is why the Type
  // helper is not used here.
  const auto backspace = [](QWidget* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    QCoreApplication::sendEvent(box, &press);
  };
  // In the first row "mł" is completed to "Młotek" with "otek" selected, and "a" replaces the
  // selection: the name becomes "Mła", with the capital letter the proposal had put in. In the
  // last row "mlt-" proposes "MLT-1", and "9" replaces the "1".
  struct Case {
    const char* what;
    const char* before;  // the line's goods before the dialog opened
    int box;             // 0 name, 3 index
    const char* typed;
    bool thenBackspace;
    const char* name;
    const char* index;
  } cases[] = {
      {"a letter past the proposal", "", 0, "mła", false, "Mła", ""},
      {"Backspace over the proposed rest", "", 0, "mł", true, "Mł", ""},
      {"the goods picked before stay", "41", 0, "mła", false, "Mła", "IDX-41"},
      {"past an index proposal", "", 3, "mlt-9", false, "Usługa", "MLT-9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clsTowarPole line = EditorLine();
    line.Id = QString::fromUtf8(c.before);
    // A line that already had goods gets an index to go with them, so the test can see both the id
    // and the index come back after the proposal is dropped.
    line.Indeks = line.Id.isEmpty() ? QString() : QStringLiteral("IDX-41");
    // The contractor has a 15 % discount on the hammer, so the proposal changes the discount box
    // too. Without it, the check for "0" below would not show that the value was given back.
    line.KontrahentId = QStringLiteral("7");
    auto dlg = line.PrepareDialog();
    QLineEdit* box = dlg->poletxt[c.box];
    box->setFocus();
    box->selectAll();
    Type(box, QString::fromUtf8(c.typed));
    if (c.thenBackspace) {
      EXPECT_EQ(line.Id, Id(mlotek_));  // proposed while the whole name stands
      backspace(box);
    }
    EXPECT_EQ(dlg->poletxt[0]->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(dlg->poletxt[3]->text(), QString::fromUtf8(c.index));
    EXPECT_EQ(line.Id, QString::fromUtf8(c.before));
    // What the completion filled in is given back (the preset line's values).
    EXPECT_EQ(dlg->poleWaluta[1]->Text(), QStringLiteral("123"));
    EXPECT_EQ(dlg->poleVat->currentText(), QStringLiteral("23"));
    EXPECT_EQ(dlg->poletxt[4]->text(), QStringLiteral("0"));  // no contractor discount
    // EditorLine sets no unit, so the "szt." brought in by the proposal has to disappear again.
    EXPECT_EQ(dlg->poleMiara->currentText(), QString());

    vb::MsgBoxCapture boxes;
    // The save confirms that the line itself, and not only the boxes, is free of the proposed
    // goods: it keeps the id from before and the name as typed.
    dlg->ButtonSave_Click();
    ASSERT_TRUE(line.Changed) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(line.Id, QString::fromUtf8(c.before));
    EXPECT_EQ(line.Nazwa, QString::fromUtf8(c.name));
  }
  {
    SCOPED_TRACE("the proposal taken as it stands links the goods");
    clsTowarPole line = EditorLine();
    auto dlg = line.PrepareDialog();
    dlg->poletxt[0]->selectAll();
    Type(dlg->poletxt[0], QStringLiteral("mł"));
    vb::MsgBoxCapture boxes;
    // Saving with the rest of the name still selected accepts the proposal; no key is needed to
    // confirm it.
    dlg->ButtonSave_Click();
    ASSERT_TRUE(line.Changed);
    EXPECT_EQ(line.Nazwa, QStringLiteral("Młotek"));
    EXPECT_EQ(line.Id, Id(mlotek_));
    EXPECT_EQ(line.Indeks, QStringLiteral("MLT-1"));
  }
}

TEST_F(LineDialogTest, NoCompletionWhereItDoesNotApply) {
  // Each row takes away one condition for completing: the toggle, the right box (two rows) or a
  // matching name.
  struct Case {
    const char* what;
    int box;
    bool toggle;
    const char* typed;
  } cases[] = {
      {"toggle released", 0, false, "mł"},
      {"PKWiU box", 1, true, "mł"},
      {"quantity box", 2, true, "1"},
      {"no match", 0, true, "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clsTowarPole line;
    line.Choice = true;
    auto dlg = line.PrepareDialog();
    dlg->tbMenuAuto->setChecked(c.toggle);
    // The number boxes of an empty line hold "0", and a typed "1" would be added to it. Clearing
    // the box lets the text be compared with exactly what was typed.
    dlg->poletxt[c.box]->clear();
    Type(dlg->poletxt[c.box], QString::fromUtf8(c.typed));
    EXPECT_EQ(dlg->poletxt[c.box]->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(line.Id, QString());
    // The price is checked along with the id, since a completion would have changed both.
    EXPECT_EQ(dlg->poleWaluta[1]->Text(), QStringLiteral("0"));
  }
}

TEST_F(LineDialogTest, TheToggleIsStoredAsTheOption) {
  {
    clsTowarPole line;
    auto dlg = line.PrepareDialog();
    // trigger() acts like a click on the button, flipping the checked state and signalling it. The
    // option starts as "1", so this first click switches it off, and the new value must be stored
    // at once, without a save of the line.
    dlg->tbMenuAuto->trigger();  // release
    EXPECT_EQ(AppOptions->GetOption(QStringLiteral("Auto_uzupelnianie")), QStringLiteral("0"));
  }
  clsTowarPole line;
  // A second dialog, made after the first one is gone, has to take its state from the stored
  // option.
  auto dlg = line.PrepareDialog();
  EXPECT_FALSE(dlg->tbMenuAuto->isChecked());
  dlg->tbMenuAuto->trigger();
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("Auto_uzupelnianie")), QStringLiteral("1"));
}

// What the line dialog's picker button asks of the goods picker.
struct PickerRequest {
  bool Sprzedaz = false;
  bool Export = false;
  int Rodzaj = 0;
};

// Answers the goods picker as a user does: on the tab of the good, a click
// on its row and on "OK"; or "Anuluj" when `id` is empty. Records what the
// picker was asked.
ModalCapture::Answerer PickInPicker(const QString& id, int tab,
                                    std::optional<PickerRequest>* asked = nullptr) {
  // The id and the tab are copied into the function, but asked is kept as a pointer, so the
  // variable behind it must live until the picker has been answered.
  return [id, tab, asked](QDialog& d) {
    // Casting the reference throws std::bad_cast if another kind of dialog turns up, so a wrong
    // dialog is not clicked by mistake.
    auto& picker = dynamic_cast<TowarUslugi_mini&>(d);
    if (asked)
      *asked = PickerRequest{picker.MyClass->Sprzedaz, picker.MyClass->Export, picker.MyClass->Rodzaj};
    if (id.isEmpty()) {
      testsupport::ClickMiddleOf(*picker.ButtonClose);
      return;
    }
    // The tab is clicked only when another one is in front. The click point is the middle of the
    // tab's rectangle, mapped from the tab bar to the picker, because ClickAt is given the
    // picker's coordinates.
    if (picker.SSTab1->currentIndex() != tab) {
      QTabBar* tabs = picker.SSTab1->tabBar();
      testsupport::ClickAt(picker, tabs->mapTo(&picker, tabs->tabRect(tab).center()));
    }
    ListView* list = picker.Towar_Lista[size_t(tab)];
    // Rows are found by their key, "ID=" followed by the database id, which does not depend on how
    // the list is sorted.
    ListItem* row = list->FindKey(QStringLiteral("ID=") + id);
    ASSERT_NE(row, nullptr) << id.toStdString();
    // Index() counts from 1 and the model's rows from 0, hence the - 1; without it the click would
    // land one row too low.
    testsupport::ClickAt(picker,
                         testsupport::RowMiddleIn(picker, *list, list->model()->index(row->Index() - 1, 0)));
    testsupport::ClickMiddleOf(*picker.ButtonOK);
  };
}

TEST_F(LineDialogTest, GoodsPicker) {
  // The expected price follows the flags for one and the same hammer: 135,3 with margin for a
  // sale, 123 plain for a purchase and 150 for an export. Sprzedaz is to be true exactly in the
  // rows where Rodzaj is 0.
  struct Case {
    const char* what;
    bool exportPrices, onlyMagazyn;
    int rodzaj;
    int picked;  // 0 cancel, 1 hammer, 2 service
    PickerRequest expected;
    const char* name;
    const char* gross;
  } cases[] = {
      {"sale", false, false, 0, 1, {true, false, 0}, "Młotek", "135,3"},
      {"purchase, stock only", false, true, 1, 1, {false, false, 1}, "Młotek", "123"},
      {"export", true, false, 0, 1, {true, true, 0}, "Młotek", "150"},
      {"service", false, false, 0, 2, {true, false, 0}, "Montaż", "100"},
      {"cancelled", false, false, 0, 0, {true, false, 0}, "Usługa", "123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clsTowarPole line = EditorLine();
    line.Id = QStringLiteral("41");
    line.Export = c.exportPrices;
    line.OnlyMagazyn = c.onlyMagazyn;
    line.Rodzaj = c.rodzaj;
    line.KontrahentId = QStringLiteral("7");
    std::optional<PickerRequest> asked;
    // The service is looked up in the picker by its real row id, although the line ends up with an
    // empty id for it. An empty answer makes the picker be cancelled.
    const QString answer = c.picked == 1 ? Id(mlotek_) : c.picked == 2 ? Id(montaz_) : QString();
    auto dlg = line.PrepareDialog();
    dlg->show();
    QCoreApplication::processEvents();
    // The answer must be registered before the button is clicked, because the click opens the
    // picker modally and does not return until it is closed.
    ModalCapture modal;
    modal.Answer(QStringLiteral("TowarUslugi_mini"), PickInPicker(answer, c.picked == 2 ? 1 : 0, &asked));
    ASSERT_TRUE(testsupport::ClickMiddleOf(*dlg->ButtonSelect));
    // Shows that the picker really opened; without a value the reads through asked below would be
    // undefined.
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->Sprzedaz, c.expected.Sprzedaz);
    EXPECT_EQ(asked->Export, c.expected.Export);
    EXPECT_EQ(asked->Rodzaj, c.expected.Rodzaj);
    EXPECT_EQ(dlg->poletxt[0]->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(dlg->poleWaluta[1]->Text(), QString::fromUtf8(c.gross));
    // Three outcomes: goods put in their own id, a service empties it, and a cancelled picker
    // leaves the "41" from before.
    const QString expectedId = c.picked == 1 ? Id(mlotek_) : c.picked == 2 ? QString() : QStringLiteral("41");
    EXPECT_EQ(line.Id, expectedId);
    // The contractor's discount, but never into a locked discount box.
    EXPECT_EQ(dlg->poletxt[4]->text(),
              c.picked == 1 && !c.onlyMagazyn ? QStringLiteral("15") : QStringLiteral("0"));
    // The index and the PKWiU are filled in from the hammer's row, also in the row where
    // OnlyMagazyn is set.
    if (c.picked == 1) {
      EXPECT_EQ(dlg->poletxt[3]->text(), QStringLiteral("MLT-1"));
      EXPECT_EQ(dlg->poletxt[1]->text(), QStringLiteral("25.73"));
    }
  }
}

// A handler of the line dialog whose database work fails (here the goods
// picker reading a table the file does not have) ends in the Polish box; the
// click goes no further and the dialog keeps its line.
TEST_F(LineDialogTest, AFailingHandlerEndsInTheBox) {
  clsTowarPole line = EditorLine();
  auto dlg = line.PrepareDialog();
  dlg->show();
  QCoreApplication::processEvents();
  vb::MsgBoxCapture box;
  ModalCapture modal;
  // Kept in a variable of its own because the answer below captures it by reference; it has to
  // last until the click on the picker button has returned.
  const ModalCapture::Answerer pick = PickInPicker(Id(mlotek_), 0);
  modal.Answer(QStringLiteral("TowarUslugi_mini"), [&pick](QDialog& d) {
    pick(d);
    // The good goes from the file while the picker closes.
    db::OwnerScope elsewhere(db::kEveryOwner);  // as another program would
    CurrentDatabase->Execute(QStringLiteral("ALTER TABLE towar RENAME TO towar_brak"));
  });
  testsupport::ClickMiddleOf(*dlg->ButtonSelect);
  ASSERT_EQ(box.Calls().size(), 1);
  EXPECT_TRUE(box.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: ")))
      << box.LastPrompt().toStdString();
  // The cause given by the database, with the table's name in it, has to reach the user in the
  // message.
  EXPECT_TRUE(box.LastPrompt().contains(QStringLiteral("towar"))) << box.LastPrompt().toStdString();
  EXPECT_EQ(box.Calls()[0].buttons, vb::vbCritical);
  EXPECT_EQ(dlg->poletxt[0]->text(), QStringLiteral("Usługa"));
  EXPECT_EQ(dlg->result(), 0);
  // The same dialog goes on working: the save still writes the line back.
  emit dlg->ButtonSave->Click();
  // The table is still renamed at this point, so the save got through without it; the failed
  // handler has left nothing behind that blocks the dialog.
  EXPECT_TRUE(line.Changed);
}

}  // namespace

namespace {

// The line typed by keyboard alone: Tab walks the fields as they read
// (name, index, unit, PKWiU; quantity, net price, VAT, gross price; the
// discount), then the buttons, and Shift+Tab walks back; what is typed lands
// in the field it was typed for.
TEST_F(LineDialogTest, TabFollowsTheFieldsAsTheyRead) {
  clsTowarPole line = EditorLine();
  auto dlg = line.PrepareDialog();
  Faktury_pole& d = *dlg;
  ModalCapture capture;
  vb::MsgBoxCapture boxes;
  // The checks run as the answer to the modal dialog, while it is shown and has the focus; Tab
  // can't be followed on a window that was never opened.
  capture.Answer("Faktury_pole", [&](QDialog&) {
    // An editable combo box hands the focus to a line edit inside it, so a field counts as reached
    // when the focus is on it or on one of its children.
    const auto holds = [](QWidget* w) {
      QWidget* focus = QApplication::focusWidget();
      return focus && (focus == w || w->isAncestorOf(focus));
    };
    const std::vector<std::pair<QWidget*, const char*>> order = {
        {d.poletxt[0], "Nazwa"}, {d.poletxt[3], "Indeks"},         {d.poleMiara, "Jednostka miary"},
        {d.poletxt[1], "PKWiU"}, {d.poletxt[2], "Ilość"},          {d.poleWaluta[0], "Cena netto"},
        {d.poleVat, "VAT"},      {d.poleWaluta[1], "Cena brutto"}, {d.poletxt[4], "Upust"},
        {d.ButtonSelect, "..."}, {d.ButtonSave, "Zapisz"},         {d.ButtonClose, "Zamknij"}};
    userinput::Click(d.poletxt[0]);
    // No Tab follows the last entry: the focus stays on the closing button, from where the way
    // back begins.
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_TRUE(holds(order[i].first)) << "Tab " << i << " should reach " << order[i].second;
      if (i + 1 < order.size()) userinput::Tab();
    }
    // Each step checks the field before i, so the loop ends at 1 with the focus back on the name;
    // counting down to 0 would make i - 1 wrap round, as the index is unsigned.
    for (size_t i = order.size() - 1; i > 0; --i) {
      userinput::Key(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
      EXPECT_TRUE(holds(order[i - 1].first)) << "Shift+Tab should reach " << order[i - 1].second;
    }
    // "UK-01", Tab, "usł.": the index and the unit where they belong.
    userinput::Tab();
    userinput::Retype("UK-01");
    userinput::Tab();
    // Ctrl+A selects what the unit box holds, so that the typed unit replaces it.
    userinput::Key(Qt::Key_A, QString(), Qt::ControlModifier);
    userinput::Type(QStringLiteral("usł."));
    userinput::Tab();
    EXPECT_TRUE(holds(d.poletxt[1]));
    EXPECT_EQ(d.poletxt[3]->text(), "UK-01");
    EXPECT_EQ(d.poleMiara->currentText(), QStringLiteral("usł."));
    // The box after the unit must still be empty, which shows that no character ran over into the
    // next field.
    EXPECT_EQ(d.poletxt[1]->text(), "");
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    // ShowModal returns only when the dialog closes, so the answer has to end with this click.
    userinput::Click(d.ButtonClose);
  });
  ShowModal(d);
}

}  // namespace

// Every number box of the dialog (quantity, net and gross price, discount)
// given the table of typed numbers (support/numberboxes.h) in the shown
// dialog: a number no line holds is refused with its message, the line stays
// as it was and the dialog open; 12,50 is the line's. The discount is a
// percentage: 150 or -5 is refused naming it, never turned to 100 or 0
// without a word.
TEST_F(LineDialogTest, EveryNumberBoxRefusesWhatNoLineHolds) {
  // A list, because adding a line does not move the ones already in it: each open dialog keeps
  // referring to its own line through MyClass, and a growing vector would leave it pointing at
  // freed memory. It is declared before the windows, so it also outlives them.
  std::list<clsTowarPole> lines;
  numberboxes::Window window;
  // Each call gives a shown dialog on a new line, so no refused or saved value carries over to the
  // next try.
  window.open = [&] {
    lines.push_back(EditorLine());
    std::unique_ptr<Faktury_pole> dlg = lines.back().PrepareDialog();
    dlg->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(dlg));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<Faktury_pole&>(w).ButtonSave); };
  // Puts the line's numbers and its Changed flag into one text; comparing two of them tells
  // whether a refused save touched the line.
  window.snapshot = [](QWidget& w) {
    const clsTowarPole& l = *static_cast<Faktury_pole&>(w).MyClass;
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(l.Changed)
        .arg(l.Ilosc)
        .arg(l.Netto)
        .arg(l.Brutto)
        .arg(l.Upust);
  };
  // Visibility and the result are both asked for, since a dialog that was accepted has a result
  // other than 0.
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  // Finds the line's value by the name of the box. No value comes back as long as the line is
  // unchanged, so a refused save can't be mistaken for a stored number; a box with an unlisted
  // name gives none either.
  window.stored = [](QWidget& w, NumberBox& box) -> std::optional<double> {
    const QString field = box.FieldName();
    const clsTowarPole& l = *static_cast<Faktury_pole&>(w).MyClass;
    if (!l.Changed) return std::nullopt;
    if (field == QStringLiteral("Ilość")) return l.Ilosc;
    if (field == QStringLiteral("Cena netto")) return l.Netto;
    if (field == QStringLiteral("Cena brutto")) return l.Brutto;
    if (field == QStringLiteral("Upust (%)")) return l.Upust;
    return std::nullopt;
  };
  // The number of boxes the table was run on: quantity, net price, gross price and discount. A
  // number box added to the dialog needs its field in the function above and a new count here.
  EXPECT_EQ(numberboxes::RunTable(window), 4);

  // The discount outside 0-100: refused naming it, kept as typed.
  for (const char* upust : {"150", "-5"}) {
    SCOPED_TRACE(upust);
    auto w = window.open();
    auto& d = static_cast<Faktury_pole&>(*w);
    userinput::Click(d.poletxt[4]);
    userinput::Retype(QString::fromLatin1(upust));
    // Clicking another field takes the focus from the discount, which must neither correct the
    // number nor empty the box.
    userinput::Click(d.poletxt[0]);
    EXPECT_EQ(d.poletxt[4]->text(), QString::fromLatin1(upust));
    vb::MsgBoxCapture boxes;
    userinput::Click(d.ButtonSave);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Pole „Upust (%)” nie jest liczbą od 0 do 100."));
    // After the refusal the focus is back in the faulty box, although the name field was the last
    // one clicked.
    EXPECT_TRUE(d.poletxt[4]->hasFocus());
    EXPECT_FALSE(d.MyClass->Changed);
  }
  // The quantity keeps the dialog's own message.
  auto w = window.open();
  auto& d = static_cast<Faktury_pole&>(*w);
  userinput::Click(d.poletxt[2]);
  // A readable number, but too large for a line, so it gets the same message as a text that is no
  // number.
  userinput::Retype(QStringLiteral("1e20"));
  vb::MsgBoxCapture boxes;
  userinput::Click(d.ButtonSave);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Błędna ilość!"));
  // A gross price of 1e308 beside it shows no "Inf".
  userinput::Click(d.poleWaluta[1]);
  userinput::Retype(QStringLiteral("1e308"));
  EXPECT_FALSE(d.poleWaluta[0]->Text().contains(QStringLiteral("Inf")));
}
