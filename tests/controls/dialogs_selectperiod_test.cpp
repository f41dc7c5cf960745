// The period filter: its caption, the year spin, what OK writes back, the
// presets of a reopened filter and the contractors tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "../shared/dialogs_testing.h"
#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "controls/selectperiod.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "support/numberboxes.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

// One filter as it is stored, with the caption it must give: year and month are plain digits,
// dates are year-month-day, and contractors are ids joined by semicolons. An empty string means
// that part is not set.
struct CaptionCase {
  int optionVal;
  const char* year;
  const char* month;
  const char* from;
  const char* to;
  const char* kontrahenci;
  const char* expected;
};

TEST(SelectPeriodCaption, BuildsTheTextOfEveryKindOfFilter) {
  // In general mode the month name and year come first, then always a contractor part: "3" and
  // "2024" give "marzec 2024, wszyscy kontrahenci". The blank after the month stays when there is
  // no year, and so does the one after a start date with no end date. Callers that compare
  // captions have to expect both.
  const CaptionCase cases[] = {
      {0, "", "", "", "", "", "wszystkie, wszyscy kontrahenci"},
      {0, "2024", "3", "", "", "", "marzec 2024, wszyscy kontrahenci"},
      {0, "2024", "", "", "", "", "2024, wszyscy kontrahenci"},
      {0, "", "12", "", "", "", "grudzień , wszyscy kontrahenci"},
      {0, "2023", "1", "", "", "12;15", "styczeń 2023, wybrani kontrahenci"},
      // Dates of a general filter play no part in its caption.
      {0, "", "", "2024-01-01", "2024-01-31", "7", "wszystkie, wybrani kontrahenci"},
      {1, "", "", "", "", "", "wszystkie"},
      {1, "", "", "2024-03-05", "", "", "od 5 marca 2024 "},
      {1, "", "", "", "2024-12-31", "", "do 31 grudnia 2024"},
      {1, "", "", "2024-01-01", "2024-01-31", "", "od 1 stycznia 2024 do 31 stycznia 2024"},
      // No contractor part in detailed mode, and a year left over is ignored.
      {1, "2024", "3", "2024-02-01", "", "12;15", "od 1 lutego 2024 "},
      // Any mode other than 0 counts as detailed.
      {-1, "", "", "", "", "", "wszystkie"},
  };
  for (const CaptionCase& c : cases) {
    clsSelectPeriod period;
    period.OptionVal = c.optionVal;
    period.FirstYear = c.year;
    period.FirstMonth = c.month;
    period.DateFrom = c.from;
    period.DateTo = c.to;
    period.Kontrahenci = c.kontrahenci;
    period.Dluznicy = true;  // MakeCaption never names the debtors
    period.MakeCaption();
    EXPECT_EQ(period.Caption, QString::fromUtf8(c.expected))
        << c.optionVal << " " << c.year << " " << c.month << " " << c.from << " " << c.to;
    // Building a caption does not count as a change; Changed stays false until OK is pressed.
    EXPECT_FALSE(period.Changed);
  }
}

// The typed number is rounded to a whole year, moved by one and then clamped to 1980 to 2099.
// "2010,6" becomes 2011 and goes up to 2012; "2150" going down gives 2149, clamped to 2099. A text
// that is no number lands on 1980 in either direction.
TEST(SelectPeriodYear, StepsAndClampsFromTheTypedText) {
  struct Case {
    const char* text;
    bool up;
    int expected;
  } const cases[] = {
      {"2000", false, 1999},  {"2000", true, 2001},  {"1981", false, 1980}, {"1980", false, 1980},
      {"1980", true, 1981},   {"1979", true, 1980},  {"1500", false, 1980}, {"2098", true, 2099},
      {"2099", true, 2099},   {"2099", false, 2098}, {"2150", false, 2099}, {"2150", true, 2099},
      {"abc", false, 1980},   {"abc", true, 1980},   {"", true, 1980},      {"-5", true, 1980},
      {"2010,6", true, 2012}, {"1e9", false, 2099},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StepYear(typed::Parse(QString::fromUtf8(c.text)), c.up), c.expected)
        << c.text << (c.up ? " up" : " down");
}

// Shows the window before each test, without a filter. Tests set up period first and then call
// Prepare, which ties the two together; without that call the dialog keeps its initial state.
class SelectMonthWindow : public ::testing::Test {
 protected:
  void SetUp() override { dialog.show(); }
  void TearDown() override {
    // The hook is global, and a test may install a function that refers to its own local
    // variables. It has to be cleared before the next test could call it.
    KontrahenciMiniHook = nullptr;
    dialog.hide();
  }
  // Presets the window from a filter, as Show does before it opens it.
  void Prepare() { period.Prepare(dialog); }
  void PressKey(QWidget* widget, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers the key at once, so the box can be checked on the next line without
    // running the event loop.
    QApplication::sendEvent(widget, &event);
  }

  // Declared before the dialog and therefore destroyed after it, as the prepared dialog points to
  // this object.
  clsSelectPeriod period;
  SelectMonth dialog;
};

// Every field OK writes, compared at once.
struct Filter {
  int optionVal;
  const char* year;
  const char* month;
  const char* from;
  const char* to;
  const char* kontrahenci;
  bool dluznicy;
  const char* caption;
};

// For use only after an accepted OK, since it demands Changed. The checks go on after a mismatch,
// so one run reports every wrong field.
void ExpectFilter(const clsSelectPeriod& period, const Filter& expected) {
  EXPECT_TRUE(period.Changed);
  EXPECT_EQ(period.OptionVal, expected.optionVal);
  EXPECT_EQ(period.FirstYear, expected.year);
  EXPECT_EQ(period.FirstMonth, expected.month);
  EXPECT_EQ(period.DateFrom, expected.from);
  EXPECT_EQ(period.DateTo, expected.to);
  EXPECT_EQ(period.Kontrahenci, expected.kontrahenci);
  EXPECT_EQ(period.Dluznicy, expected.dluznicy);
  EXPECT_EQ(period.Caption, QString::fromUtf8(expected.caption));
}

TEST_F(SelectMonthWindow, LoadsWithCurrentYearAndGeneralModeFieldsOff) {
  // Taken from the program's own clock, the date the window is expected to start from.
  const QDate today = platform::Today();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wybierz przedział czasu"));
  EXPECT_EQ(dialog.poleMonth->count(), 12);
  // Rows count from 0, so March, month 3, is row 2.
  EXPECT_EQ(dialog.poleMonth->item(2)->text(), QStringLiteral("marzec"));
  EXPECT_EQ(dialog.poleRok->text(), QString::number(today.year()));
  EXPECT_EQ(dialog.poleData[0]->date(), today);
  EXPECT_TRUE(dialog.OptionRodzaj[0]->isChecked());
  EXPECT_FALSE(dialog.poleRok->isEnabled());
  EXPECT_FALSE(dialog.poleMonth->isEnabled());
  EXPECT_FALSE(dialog.SecondOption[0]->isEnabled());
  EXPECT_FALSE(dialog.poleData[1]->isEnabled());

  // A field is enabled only when its mode is chosen and its own box is checked. Switching modes
  // disables the other side but keeps its checks, so switching back brings the earlier choice to
  // life again.
  dialog.FirstOption[0]->click();
  EXPECT_TRUE(dialog.poleRok->isEnabled());
  dialog.OptionRodzaj[1]->click();
  EXPECT_FALSE(dialog.poleRok->isEnabled());
  EXPECT_FALSE(dialog.FirstOption[0]->isEnabled());
  EXPECT_TRUE(dialog.SecondOption[1]->isEnabled());
  EXPECT_FALSE(dialog.poleData[1]->isEnabled());  // its own box is unchecked
  dialog.SecondOption[1]->click();
  EXPECT_TRUE(dialog.poleData[1]->isEnabled());
  dialog.OptionRodzaj[0]->click();
  EXPECT_TRUE(dialog.poleRok->isEnabled());  // "Rok:" stayed checked
  EXPECT_FALSE(dialog.poleData[1]->isEnabled());
}

TEST_F(SelectMonthWindow, YearBoxStepsFromTypedYearByKeysAndSpin) {
  dialog.FirstOption[0]->click();
  dialog.poleRok->setText(QStringLiteral("2150"));
  PressKey(dialog.poleRok, Qt::Key_Down);
  EXPECT_EQ(dialog.poleRok->text(), QStringLiteral("2099"));
  // The spin holds the year as a distance from 1980: 2099 - 1980 = 119.
  EXPECT_EQ(dialog.ButtonChangeYear->value(), 119);

  dialog.poleRok->setText(QStringLiteral("rok"));
  // The step starts from the text in the box, not from the spin's last value. The spin still
  // stands at 119, the top year, yet the unreadable text sends both to 1980.
  dialog.ButtonChangeYear->stepBy(1);
  EXPECT_EQ(dialog.poleRok->text(), QStringLiteral("1980"));
  EXPECT_EQ(dialog.ButtonChangeYear->value(), 0);
  // At the bottom of its range the spin still reports a step down.
  dialog.ButtonChangeYear->stepBy(-1);
  EXPECT_EQ(dialog.poleRok->text(), QStringLiteral("1980"));
  // Two steps up from 1980 also show that the refused step down left no hidden offset in the spin.
  PressKey(dialog.poleRok, Qt::Key_Up);
  PressKey(dialog.poleRok, Qt::Key_Up);
  EXPECT_EQ(dialog.poleRok->text(), QStringLiteral("1982"));
  EXPECT_EQ(dialog.ButtonChangeYear->value(), 2);
}

TEST_F(SelectMonthWindow, OkInGeneralModeWritesYearMonthAndClearsDates) {
  // Starts as a detailed filter with both dates set, so the empty dates checked at the end prove
  // that OK in general mode clears them.
  period.OptionVal = 1;
  period.DateFrom = "2024-01-01";
  period.DateTo = "2024-01-31";
  Prepare();
  dialog.OptionRodzaj[0]->click();
  dialog.FirstOption[0]->click();
  dialog.poleRok->setText("2024");
  dialog.FirstOption[1]->click();
  // Row 2 is stored as month "3", counted from 1.
  dialog.poleMonth->setCurrentRow(2);
  dialog.ButtonSave->AccessKeyPress();

  EXPECT_FALSE(dialog.isVisible());
  ExpectFilter(period, {0, "2024", "3", "", "", "", false, "marzec 2024, wszyscy kontrahenci"});
}

TEST_F(SelectMonthWindow, OkOnAnEmptyGeneralFilterMatchesMakeCaption) {
  Prepare();
  dialog.ButtonSave->AccessKeyPress();
  ExpectFilter(period, {0, "", "", "", "", "", false, "wszystkie, wszyscy kontrahenci"});
  // OK and MakeCaption both produce captions; for the same empty filter they must agree, or a
  // caption would change without the filter changing.
  clsSelectPeriod same;
  same.MakeCaption();
  EXPECT_EQ(same.Caption, period.Caption);
}

TEST_F(SelectMonthWindow, OkInDetailedModeKeepsContractorsButNotInCaption) {
  // Left over from general mode: OK in detailed mode must empty both.
  period.FirstYear = "2023";
  period.FirstMonth = "5";
  Prepare();
  // The list keeps each contractor under a key of the form "ID=12", and OK stores the bare numbers
  // joined by semicolons.
  dialog.AddKontrahent("ID=12", "Alfa");
  dialog.AddKontrahent("ID=15", "Beta");
  dialog.OptionRodzaj[1]->click();
  dialog.SecondOption[0]->click();
  dialog.poleData[0]->setDate(QDate(2024, 3, 5));
  dialog.Check1->setChecked(true);
  dialog.ButtonSave->AccessKeyPress();

  // The blank before the comma is the one that follows a start date without an end date. The
  // contractors are stored, but a detailed caption does not mention them.
  ExpectFilter(period, {1, "", "", "2024-03-05", "", "12;15", true, "od 5 marca 2024 , tylko dłużnicy"});
}

TEST_F(SelectMonthWindow, DebtorsSuffixAndChosenContractorsInGeneralMode) {
  Prepare();
  dialog.AddKontrahent("ID=3", "Gamma");
  dialog.Check1->setChecked(true);
  dialog.ButtonSave->AccessKeyPress();
  // The debtors' ending is added when OK is pressed; MakeCaption on its own leaves it out.
  ExpectFilter(period, {0, "", "", "", "", "3", true, "wszystkie, wybrani kontrahenci, tylko dłużnicy"});
}

TEST_F(SelectMonthWindow, RefusedOkKeepsDialogOpenAndObjectUnchanged) {
  struct Case {
    const char* year;  // typed with "Rok:" checked; nullptr leaves it off
    bool monthNoneHighlighted;
    const char* message;
  } const cases[] = {
      {nullptr, true, "Proszę wybrać miesiąc!"},
      {"abc", false, "Proszę podać rok od 1980 do 2099!"},
      {"2150", false, "Proszę podać rok od 1980 do 2099!"},
  };
  for (const Case& c : cases) {
    // Each case gets its own window and filter, so a refusal in one cannot affect the next.
    SelectMonth window;
    clsSelectPeriod filter;
    // Prepare puts this year in the box and checks "Rok:". A case with a year overwrites the text;
    // the month case keeps the valid 2020, so only the month can be refused.
    filter.FirstYear = "2020";
    filter.Caption = "poprzedni";
    filter.Prepare(window);
    window.show();
    if (c.year) window.poleRok->setText(c.year);
    if (c.monthNoneHighlighted) {
      window.FirstOption[1]->click();
      // Cleared after the click, to reach the state with the month box checked but no month
      // highlighted.
      window.poleMonth->clearSelection();
    }
    vb::MsgBoxCapture capture;
    window.ButtonSave->AccessKeyPress();
    ASSERT_EQ(capture.Calls().size(), 1) << c.message;
    EXPECT_EQ(capture.LastPrompt(), QString::fromUtf8(c.message));
    EXPECT_EQ(capture.Calls()[0].buttons & 0x70, int(vb::vbExclamation));
    EXPECT_TRUE(window.isVisible());
    // A refused OK must write nothing, not even the parts that were valid. The old year and
    // caption are distinct values, so a partial write would show.
    EXPECT_FALSE(filter.Changed);
    EXPECT_EQ(filter.FirstYear, "2020");
    EXPECT_EQ(filter.Caption, "poprzedni");
  }
}

TEST_F(SelectMonthWindow, ReopenedFiltersShowTheirSettings) {
  period.OptionVal = 1;
  period.DateTo = "2024-06-30";
  period.Dluznicy = true;
  Prepare();
  EXPECT_TRUE(dialog.OptionRodzaj[1]->isChecked());
  EXPECT_TRUE(dialog.Check1->isChecked());
  // Only the end date is stored, so only its box is checked; the start date stays disabled.
  EXPECT_FALSE(dialog.SecondOption[0]->isChecked());
  EXPECT_FALSE(dialog.poleData[0]->isEnabled());
  EXPECT_TRUE(dialog.SecondOption[1]->isChecked());
  EXPECT_TRUE(dialog.poleData[1]->isEnabled());
  EXPECT_EQ(dialog.poleData[1]->date(), QDate(2024, 6, 30));
  EXPECT_FALSE(dialog.poleRok->isEnabled());

  SelectMonth general;
  clsSelectPeriod filter;
  filter.FirstYear = "2019";
  filter.FirstMonth = "11";
  filter.Prepare(general);
  EXPECT_TRUE(general.OptionRodzaj[0]->isChecked());
  EXPECT_TRUE(general.poleRok->isEnabled());
  EXPECT_EQ(general.poleRok->text(), "2019");
  EXPECT_TRUE(general.poleMonth->isEnabled());
  // Month "11" is row 10, the reverse of what OK does when it stores the row.
  EXPECT_EQ(general.poleMonth->currentRow(), 10);
  EXPECT_FALSE(general.Check1->isChecked());
  EXPECT_EQ(general.MyClass, &filter);
}

TEST_F(SelectMonthWindow, ContractorsTabAddsOnceAndRemovesSelection) {
  int calls = 0;
  // Stands in for the contractor picker. It returns ids and names as two lists in the same order,
  // so the second id, 15, belongs to Beta.
  KontrahenciMiniHook = [&](bool multiSelect) {
    ++calls;
    EXPECT_TRUE(multiSelect);
    return KontrahenciMiniResult{"12;15", "Alfa;Beta"};
  };
  dialog.tbKontakty_ButtonClick("add");
  // The picker opens again and returns the same two contractors, but those already listed are
  // skipped, so the count stays at 2.
  dialog.tbKontakty_ButtonClick("add");
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(dialog.Kontrahenci_Lista->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.Kontrahenci_Lista->topLevelItem(1)->text(0), "Beta");

  // With nothing selected "del" must remove nothing, not the first or the current row.
  dialog.Kontrahenci_Lista->clearSelection();
  dialog.tbKontakty_ButtonClick("del");
  EXPECT_EQ(dialog.Kontrahenci_Lista->topLevelItemCount(), 2);
  dialog.Kontrahenci_Lista->topLevelItem(0)->setSelected(true);
  dialog.tbKontakty_ButtonClick("del");
  ASSERT_EQ(dialog.Kontrahenci_Lista->topLevelItemCount(), 1);
  // The key is stored in the item's user data and the name is its visible text; checking the key
  // shows that the right contractor remained.
  EXPECT_EQ(dialog.Kontrahenci_Lista->topLevelItem(0)->data(0, Qt::UserRole).toString(), "ID=15");

  // A picker closed without OK adds nothing.
  KontrahenciMiniHook = [](bool) { return KontrahenciMiniResult{}; };
  dialog.tbKontakty_ButtonClick("add");
  EXPECT_EQ(dialog.Kontrahenci_Lista->topLevelItemCount(), 1);
}

TEST_F(SelectMonthWindow, ListsStoredContractorsAndDropsDeletedOnes) {
  const QString path = testsupport::TempDir() + "/firma.zvd";
  // Puts a real database behind the global that Prepare reads the names from.
  CurrentDatabase = db::Database::Create(path);
  db::TableDef table;
  table.name = "kontrahenci";
  db::FieldDef id;
  id.name = "id";
  id.type = db::dbLong;
  id.attributes = db::dbAutoIncrField;
  db::FieldDef name;
  name.name = "nazwisko";
  table.fields = {id, name};
  table.indexes = {{"PrimaryKey", {"id"}, true, true}};
  CurrentDatabase->CreateTable(table);
  // The id column numbers itself, so Alfa, Beta and Gamma become 1, 2 and 3.
  for (const char* name : {"Alfa", "Beta", "Gamma"})
    CurrentDatabase->Execute("INSERT INTO kontrahenci (nazwisko) VALUES (?)", {QString(name)});

  // No contractor has id 99, so it is dropped from the list and, after OK, from the filter. The
  // others keep the filter's order, not the table's: 3 (Gamma) before 1 (Alfa).
  period.Kontrahenci = "3;99;1";
  Prepare();
  dialog.ButtonSave->AccessKeyPress();
  // The global is released here so that later tests do not find this database open.
  CurrentDatabase.reset();

  // The lookup must not leave its recordset in the shared global.
  EXPECT_FALSE(CurrentRecordset);
  EXPECT_EQ(period.Kontrahenci, "3;1");
  EXPECT_EQ(period.Caption, "wszystkie, wybrani kontrahenci");
  ASSERT_EQ(dialog.Kontrahenci_Lista->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.Kontrahenci_Lista->topLevelItem(0)->text(0), "Gamma");
}

// Show opens the dialog modally and returns once it is closed; only OK
// changes the object.
TEST(SelectPeriodShow, OkWritesBackAndCancelLeavesTheObject) {
  // The same year is typed both times and only the closing button differs, so any difference in
  // the object comes from OK.
  for (bool ok : {true, false}) {
    clsSelectPeriod period;
    period.FirstYear = "2021";
    period.Caption = "przed";
    const bool seen = dialogs_testing::DriveModal<SelectMonth>(
        [&](SelectMonth* dialog) {
          dialog->poleRok->setText("2022");
          (ok ? dialog->ButtonSave : dialog->ButtonClose)->AccessKeyPress();
        },
        [&] { period.Show(); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(period.Changed, ok);
    EXPECT_EQ(period.FirstYear, ok ? "2022" : "2021");
    EXPECT_EQ(period.Caption, ok ? "2022, wszyscy kontrahenci" : "przed");
  }
}

// A page's filter goes through ChangePeriod: OK replaces every field of the
// value (the debtors flag too) and gives the caption for the page; closing
// without OK leaves the value exactly as it was.
TEST(SelectPeriodChange, OkReplacesThePagesValueAndCancelKeepsIt) {
  // Turns a value into a list of all its fields, so that one comparison covers them and a failure
  // prints both lists.
  auto fields = [](const Okres& o) {
    return QStringList{
        QString::number(o.OptionVal), o.FirstYear, o.FirstMonth, o.DateFrom, o.DateTo, o.Kontrahenci,
        o.Dluznicy ? "tak" : "nie"};
  };
  // A detailed filter with both dates and the debtors flag; changing it to a general year makes OK
  // touch nearly every field.
  Okres before;
  before.OptionVal = 1;
  before.DateFrom = "2021-02-03";
  before.DateTo = "2021-04-05";
  before.Dluznicy = true;
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Zamknij");
    // A fresh copy each round, because ChangePeriod writes into the value it is given.
    Okres okres = before;
    std::optional<QString> caption;
    const bool seen = dialogs_testing::DriveModal<SelectMonth>(
        [&](SelectMonth* dialog) {
          dialog->OptionRodzaj[0]->click();
          dialog->FirstOption[0]->click();
          dialog->poleRok->setText("2022");
          (ok ? dialog->ButtonSave : dialog->ButtonClose)->AccessKeyPress();
        },
        [&] { caption = ChangePeriod(okres); });
    ASSERT_TRUE(seen);
    if (!ok) {
      // No caption is the sign that the window was closed without OK, so a page can tell this from
      // an accepted filter.
      EXPECT_FALSE(caption.has_value());
      EXPECT_EQ(fields(okres), fields(before));
      continue;
    }
    ASSERT_TRUE(caption.has_value());
    // The debtors flag was never clicked here: it comes from the earlier value, passes through the
    // window and is added to the caption.
    EXPECT_EQ(*caption, QStringLiteral("2022, wszyscy kontrahenci, tylko dłużnicy"));
    EXPECT_EQ(fields(okres), (QStringList{"0", "2022", "", "", "", "", "tak"}));
  }
}

// The year typed into the shown window, as a user types it: a year the
// pages can list (1980 to 2099) is taken as the whole year it is; anything
// else, a number beyond any year or a text with letters after the digits,
// is refused with the window's one message, the focus back in the box and
// the filter unchanged.
TEST(SelectPeriodYear, TheTypedYearIsTakenFrom1980To2099OrRefusedWithTheWindowsMessage) {
  auto period = std::make_shared<clsSelectPeriod>();
  numberboxes::Window window;
  // Every opening starts from the same filter for 15 March 2026, written into the shared object,
  // so the results depend neither on today's date nor on an earlier row.
  window.open = [period] {
    *period = clsSelectPeriod(OkresNaStart(QDate(2026, 3, 15)));
    auto w = std::make_unique<SelectMonth>();
    period->Prepare(*w);
    w->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  window.prepare = [](QWidget& w, NumberBox&) {
    auto& dialog = static_cast<SelectMonth&>(w);
    dialog.OptionRodzaj[0]->click();
    // A click toggles the box, so clicking one already checked would switch the year off and
    // disable the field to be tested.
    if (!dialog.FirstOption[0]->isChecked()) dialog.FirstOption[0]->click();
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<SelectMonth&>(w).ButtonSave); };
  window.snapshot = [period](QWidget&) {
    return QStringLiteral("%1|%2|%3").arg(period->Changed).arg(period->FirstYear, period->Caption);
  };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [period](QWidget&, NumberBox&) -> std::optional<double> {
    // Until OK is accepted the filter may hold its starting year, which must not be taken for a
    // stored one.
    if (!period->Changed) return std::nullopt;
    return typed::Parse(period->FirstYear);
  };
  // The bounds are tested from both sides: 1979 and 2100 are refused, 1980 and 2099 stored. OK
  // does not clamp or round as the step keys do, so "1,5" is refused even though it is a number.
  window.rows = [](NumberBox&) {
    std::vector<numberboxes::Row> rows;
    for (const char* off : {"1e308", "-1e308", "1e20", "3000000000", "922337203685478", "abc", "12abc",
                            "2026abc", "1,2,3", "-5", "-0", "1,5", "1e-320", "1979", "2100"})
      rows.push_back({QString::fromLatin1(off), numberboxes::Outcome::Refused});
    for (int year : {1980, 2026, 2099})
      rows.push_back({QString::number(year), numberboxes::Outcome::Stored, double(year)});
    return rows;
  };
  EXPECT_EQ(numberboxes::RunTable(window), 1);
  // The refusal is the window's own message.
  auto w = window.open();
  auto& dialog = static_cast<SelectMonth&>(*w);
  // This window is opened outside RunTable, so the year field has to be enabled here before the
  // click and the typing.
  window.prepare(dialog, *dialog.poleRok);
  userinput::Click(dialog.poleRok);
  userinput::Retype(QStringLiteral("12abc"));
  vb::MsgBoxCapture boxes;
  userinput::Click(dialog.ButtonSave);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Proszę podać rok od 1980 do 2099!"));
  // The refused text stays as typed, ready to be corrected.
  EXPECT_EQ(dialog.poleRok->text(), QStringLiteral("12abc"));
}

}  // namespace
