// The label-sheet settings: the block-size computation and the checks as
// rules, and the window over the main window as a user drives it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>
#include <memory>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/numberbox.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "mainwindow/sectionpage.h"
#include "platform/msgbox.h"
#include "registers/poczta.h"
#include "settings/etykiety_opcje.h"
#include "settings/etykiety_opcje_data.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/typednumber.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

namespace {

TEST(EtykietyRules, BlockSizeOnAnA4Sheet) {
  // The count "n" matters only where "fixed" is set, and margins read left|right|top|bottom. An A4
  // sheet is 210 x 297 mm. Width 38 gives 5 columns and 20 mm over, 10 a side; height 21,2 gives
  // 14 rows and 0,2 mm over, 0,1 a side. Width 106 leaves a single column, which is refused. With
  // 25 x 40 and 64 labels, 8 columns need 8 rows, 320 mm high.
  struct Case {
    const char* w;
    const char* h;
    bool fixed;
    const char* n;
    const char* message;
    int cols, rows;
    const char* margins;
  } cases[] = {
      {"38", "21,2", false, "", "", 5, 14, "10|10|0,1|0,1"},
      {"70", "29,7", false, "", "", 3, 10, "0|0|0|0"},
      {"106", "20", false, "", "Podane rozmiary są za duże!", 0, 0, ""},
      {"52,5", "29,7", true, "4", "Podane ograniczenie pól są za małe!", 0, 0, ""},
      {"52,5", "29,7", true, "10",
       "Podane ograniczenie pól musi być w tym przypadku wielokrotnością liczby 4.", 0, 0, ""},
      {"52,5", "29,7", true, "40", "", 4, 10, "0|0|0|0"},
      {"25", "40", true, "64", "Podane rozmiary są za duże!", 0, 0, ""},
      // A count no sheet holds, however many columns divide it.
      {"52,5", "29,7", true, "1e20", "Podane rozmiary są za duże!", 0, 0, ""},
      {"52,5", "29,7", true, "4e9", "Podane rozmiary są za duże!", 0, 0, ""},
      {"abc", "20", false, "", "Podane wartości muszą być liczbami!", 0, 0, ""},
      {"20", "20", true, "x", "Podane wartości muszą być liczbami!", 0, 0, ""},
      {"0", "20", false, "", "Podane wartości muszą być większe od zera!", 0, 0, ""},
  };
  for (const Case& c : cases) {
    // The numbers go through the same parser as typed text, so the table can hold decimal commas,
    // powers such as "1e20" and words that are no number.
    const etykiety::Block b =
        etykiety::ComputeBlock(typed::Parse(QString::fromUtf8(c.w)), typed::Parse(QString::fromUtf8(c.h)),
                               c.fixed, typed::Parse(QString::fromUtf8(c.n)));
    EXPECT_EQ(b.message, QString::fromUtf8(c.message)) << c.w << " x " << c.h;
    // A refused block is checked by its message alone. The zeros and empty margins in those rows
    // of the table are fillers.
    if (!b.message.isEmpty()) continue;
    EXPECT_EQ(b.cols, c.cols) << c.w;
    EXPECT_EQ(b.rows, c.rows) << c.w;
    EXPECT_EQ(QStringList(b.margins.begin(), b.margins.end()).join(QLatin1Char('|')),
              QString::fromUtf8(c.margins));
  }
}

TEST(EtykietyRules, UstawRefusesWhatThePrintingCannotUse) {
  // The checks below start from settings that pass and spoil one value at a time. A margin without
  // a value stands for a box that holds no number.
  const std::array<std::optional<double>, 4> zero = {0.0, 0.0, 0.0, 0.0};
  EXPECT_EQ(etykiety::CheckSettings(13.0, 5.0, zero, true), QString());
  EXPECT_EQ(etykiety::CheckSettings(13.0, 5.0, {0.0, std::nullopt, 0.0, 0.0}, true),
            QStringLiteral("Podane wartości muszą być liczbami!"));
  EXPECT_EQ(etykiety::CheckSettings(0.0, 5.0, zero, true),
            QStringLiteral("Podane wartości muszą być większe od zera!"));
  EXPECT_EQ(etykiety::CheckSettings(13.0, 5.0, {0.0, 0.0, -1.0, 0.0}, true),
            QStringLiteral("Marginesy nie mogą być ujemne!"));
  // The last argument tells whether any place on the sheet is marked. Numbers that pass are still
  // refused without one.
  EXPECT_EQ(etykiety::CheckSettings(13.0, 5.0, zero, false),
            QStringLiteral("Nie zaznaczono na arkuszu żadnego miejsca na etykietę!"));
  // Places are counted from 1 and each marked one is written between its own two commas.
  EXPECT_EQ(etykiety::PositionText({true, false, true}), QStringLiteral(",1,,3,"));
  EXPECT_TRUE(etykiety::PositionChosen(",1,,13,", 13));
  // The commas keep numbers apart: place 3 is sought as ",3,", so the 13 in the text does not
  // count as it.
  EXPECT_FALSE(etykiety::PositionChosen(",1,,13,", 3));
}

// Opens the label settings over a main window that shows the post page. A test picks a tree node,
// which decides whose label text is edited, then drives the window inside Show and, once that
// returns, reads what was stored in the main window's fields and the options table.
class EtykietyWindow : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The labels nodes are the post page's.
    InstallPoczta();
    Open();
    ASSERT_TRUE(panelfixture::ShowPageOf(*panel, Page::Poczta));
    // The options are a global object made anew for each test and released first in TearDown.
    AppOptions = std::make_unique<clsOptions>();
  }
  void TearDown() override {
    AppOptions.reset();
    PanelTest::TearDown();
    // The installed pages are shared by the whole process, so they are taken back after the base
    // fixture has finished its own teardown.
    ResetInstalledSectionPages();
  }
  void Node(const QString& key) {
    QTreeWidgetItem* node = panel->KatMain->Nodes().Item(key);
    // Selecting a node from code is not a click, so the click's handler is called by hand
    // afterwards.
    panel->KatMain->SetSelectedItem(node);
    panel->KatMain_NodeClick(node);
  }
  void Show(const std::function<void(EtykietyOpcje&)>& act) {
    ModalCapture capture;
    // The answer runs while the window is open and must end with the window closed, as the call
    // that opens it is modal. The cast relies on the name given here matching the window's class.
    capture.Answer(QStringLiteral("EtykietyOpcje"), [&](QDialog& d) { act(static_cast<EtykietyOpcje&>(d)); });
    ShowEtykietyOpcje(*panel);
    // Fails if some other modal window came up that the test had no answer for.
    EXPECT_TRUE(capture.Unanswered().isEmpty());
  }
  static void ClickCell(EtykietyOpcje& w, int row, int col) {
    // The cell's rectangle is in the coordinates of the table's viewport, while the click is sent
    // to the window, hence the mapping.
    const QRect cell = w.EtykietyPola->visualRect(w.EtykietyPola->model()->index(row, col));
    userinput::ClickAt(&w, w.EtykietyPola->viewport()->mapTo(&w, cell.center()));
  }
};

TEST_F(EtykietyWindow, FirstOpeningAndUstaw) {
  Node(QStringLiteral("etykiety_kontrahenci"));
  Show([&](EtykietyOpcje& w) {
    EXPECT_EQ(w.EtykietyList->currentText(), QStringLiteral("65 (38x21,2 mm)"));
    EXPECT_EQ(w.EtykietyTxt[0]->text(), QStringLiteral("13"));
    EXPECT_EQ(w.EtykietyTxt[1]->text(), QStringLiteral("5"));
    EXPECT_EQ(w.EtykietyPola->rowCount() * w.EtykietyPola->columnCount(), 65);
    EXPECT_EQ(w.Text1->toPlainText(), QStringLiteral("[Nazwa]\n[Kod_pocztowy] [Miejscowosc]\n[Ulica]"));
    userinput::Click(w.ButtonOK);
  });
  // A first opening has all places marked, so the text runs from ",1,,2," to ",65,".
  QString all;
  for (int i = 1; i <= 65; ++i) all += QStringLiteral(",%1,").arg(i);
  EXPECT_EQ(panel->EtykietyWhere, all);
  EXPECT_EQ(panel->EtykietyRows, 13);
  EXPECT_EQ(panel->EtykietyCols, 5);
  EXPECT_EQ(panel->EtykietyMarginTop, 0.0f);

  // Cell 7 unmarked, "56" chosen, a changed text stored as the option.
  Show([&](EtykietyOpcje& w) {
    w.EtykietyList->setCurrentIndex(1);
    // Qt raises this signal only for a user's choice, not for setCurrentIndex, so it is raised
    // here to make the window fill in the format's numbers.
    w.EtykietyList->activated(1);
    EXPECT_EQ(w.EtykietyTxt[0]->text(), QStringLiteral("14"));
    EXPECT_EQ(w.EtykietyTxt[1]->text(), QStringLiteral("4"));
    EXPECT_EQ(w.EtykietyTxt[4]->text(), QStringLiteral("0,1"));
    EXPECT_EQ(w.EtykietyTxt[5]->text(), QStringLiteral("0,1"));
    // Rows and columns count from 0 and places from 1: 1 x 4 + 2 + 1 = 7.
    ClickCell(w, 1, 2);  // cell 7 with four columns
    EXPECT_FALSE(w.Marked(1, 2));
    w.Text1->setPlainText(QStringLiteral("[Nazwa]"));
    userinput::Click(w.ButtonOK);
  });
  // The commas are part of what is sought, so 17 or 27 in the text cannot be taken for 7.
  EXPECT_FALSE(panel->EtykietyWhere.contains(QStringLiteral(",7,")));
  EXPECT_TRUE(panel->EtykietyWhere.contains(QStringLiteral(",8,")));
  EXPECT_EQ(panel->EtykietyFormat, 1);
  EXPECT_FLOAT_EQ(panel->EtykietyMarginTop, 0.1f);
  // The text is stored as an option named after the chosen node's key.
  EXPECT_EQ(
      NzStr(CurrentDatabase->Scalar("SELECT wartosc FROM options WHERE nazwa = 'etykiety_kontrahenci'")),
      QStringLiteral("[Nazwa]"));
  // The window is built anew from what the main window kept, so place 7 must still be unmarked.
  Show([&](EtykietyOpcje& w) {
    EXPECT_FALSE(w.Marked(1, 2));
    EXPECT_TRUE(w.Marked(1, 1));
    // "Zamknij" after changes writes nothing.
    ClickCell(w, 0, 0);
    // Places 1 and 11 are switched here, and together with the margin typed below they must be
    // lost on closing.
    ClickCell(w, 2, 2);
    QTabBar* tabs = w.SSTab1->tabBar();
    // The margin boxes are on the third tab, which must be in front before one of them can be
    // clicked.
    userinput::ClickAt(&w, tabs->mapTo(&w, tabs->tabRect(2).center()));
    userinput::Click(w.EtykietyTxt[2]);
    userinput::Type(QStringLiteral("5"));
    EXPECT_EQ(w.EtykietyList->currentText(), QStringLiteral("(niestandardowy)"));
    userinput::Click(w.ButtonClose);
  });
  // The format is still the one saved before and the left margin is still 0, not the 5 typed.
  EXPECT_EQ(panel->EtykietyFormat, 1);
  EXPECT_FLOAT_EQ(panel->EtykietyMarginLeft, 0.0f);
}

TEST_F(EtykietyWindow, OwnValuesAndTheirChecks) {
  Node(QStringLiteral("etykiety_towar"));
  // Collects the messages instead of showing them, so a refusal doesn't stop the test.
  vb::MsgBoxCapture boxes;
  Show([&](EtykietyOpcje& w) {
    EXPECT_EQ(w.Text1->toPlainText(), QStringLiteral("[Indeks]\n[Nazwa]\n[Cena_brutto_sprzedazy]"));
    // "abc" in the columns box becomes 2 on leaving.
    userinput::Click(w.EtykietyTxt[1]);
    userinput::Retype(QStringLiteral("abc"));
    // A click on another box takes the focus away, and leaving the box is what makes the window
    // read the text.
    userinput::Click(w.EtykietyTxt[0]);
    EXPECT_EQ(w.EtykietyTxt[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(w.EtykietyPola->columnCount(), 2);
    EXPECT_EQ(w.EtykietyList->currentText(), QStringLiteral("(niestandardowy)"));
    // The block size: 38 x 21,2.
    userinput::Click(w.ButtonUstaw);
    EXPECT_TRUE(w.Frame2->isVisible());
    // Typed without a click: the frame must open with the focus in the width box.
    userinput::Type(QStringLiteral("38"));
    userinput::Click(w.EtykietyTxt[7]);
    userinput::Type(QStringLiteral("21,2"));
    userinput::Click(w.ButtonCustomSave);
    EXPECT_TRUE(w.Frame1->isVisible());
    // 297 / 21,2 gives 14 rows and 210 / 38 gives 5 columns. The 20 mm left across make the side
    // margins 10.
    EXPECT_EQ(w.EtykietyTxt[0]->text(), QStringLiteral("14"));
    EXPECT_EQ(w.EtykietyTxt[1]->text(), QStringLiteral("5"));
    EXPECT_EQ(w.EtykietyTxt[2]->text(), QStringLiteral("10"));
    EXPECT_EQ(w.EtykietyTxt[4]->text(), QStringLiteral("0,1"));
    // A negative margin is refused.
    w.EtykietyTxt[3]->setText(QStringLiteral("-2"));
    // A refused save leaves the window open with its values, so the margin can be corrected and
    // saved again in the same window.
    userinput::Click(w.ButtonOK);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Marginesy nie mogą być ujemne!"));
    EXPECT_TRUE(w.isVisible());
    w.EtykietyTxt[3]->setText(QStringLiteral("10"));
    userinput::Click(w.ButtonOK);
  });
  // Own values belong to no format of the list and are stored as -1.
  EXPECT_EQ(panel->EtykietyFormat, -1);
  EXPECT_EQ(panel->EtykietyRows, 14);
  EXPECT_FLOAT_EQ(panel->EtykietyMarginLeft, 10.0f);
  // The window was opened from the goods node, so the contractors' text must stay unwritten. A
  // missing row and an empty value both pass.
  EXPECT_TRUE(
      CurrentDatabase->Scalar("SELECT wartosc FROM options WHERE nazwa = 'etykiety_kontrahenci'").isNull() ||
      NzStr(CurrentDatabase->Scalar("SELECT wartosc FROM options WHERE nazwa = 'etykiety_kontrahenci'"))
          .isEmpty());
  // The next opening shows the own values.
  Show([&](EtykietyOpcje& w) {
    EXPECT_EQ(w.EtykietyList->currentText(), QStringLiteral("(niestandardowy)"));
    EXPECT_EQ(w.EtykietyTxt[2]->text(), QStringLiteral("10"));
    EXPECT_EQ(w.EtykietyTxt[0]->text(), QStringLiteral("14"));
  });
}

TEST_F(EtykietyWindow, TheToolbarKeyOfTheLabelsSectionOpensIt) {
  Node(QStringLiteral("etykiety_kontrahenci"));
  ModalCapture capture;
  int shown = 0;
  capture.Answer(QStringLiteral("EtykietyOpcje"), [&](QDialog& d) {
    ++shown;
    d.close();
  });
  // The command is a general one, and the node chosen above makes it lead to this window.
  panel->RunToolbarCommand(QStringLiteral("options"));
  // Closing at once ends the modal call, and the count shows that the window came up exactly once.
  EXPECT_EQ(shown, 1);
}

// The rows, columns and margins boxes given the table of typed numbers
// (support/numberboxes.h): a count beyond 32 767, below 0, a fraction or no
// number, a margin beyond the sheet, below 0 or no number is refused, the
// main window's settings unchanged; 12 rows or columns and a margin of
// 12,50 mm are the sheet's.
TEST_F(EtykietyWindow, TheCountsAndMarginsRefuseWhatNoSheetHolds) {
  Node(QStringLiteral("etykiety_towar"));
  numberboxes::Window window;
  // The window is shown without a modal loop, so the table can type into it and look at it between
  // steps. It has the main window as parent, but the pointer returned owns it and deletes it
  // first. It is activated because typing needs the focus.
  window.open = [this] {
    auto w = std::make_unique<EtykietyOpcje>(*panel, panel.get());
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<EtykietyOpcje&>(w).ButtonOK); };
  // All eight stored settings in one text, so a refused save that changed even one of them shows
  // as a difference.
  window.snapshot = [this](QWidget&) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(panel->EtykietyFormat)
        .arg(panel->EtykietyRows)
        .arg(panel->EtykietyCols)
        .arg(panel->EtykietyWhere)
        .arg(panel->EtykietyMarginLeft)
        .arg(panel->EtykietyMarginRight)
        .arg(panel->EtykietyMarginTop)
        .arg(panel->EtykietyMarginBottom);
  };
  // A dialog's result stays 0 until it is accepted, so a save that went through is noticed even
  // where the window is still visible.
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  // Finds the setting behind a box by comparing addresses. A box that stores nothing gives no
  // value.
  window.stored = [this](QWidget& w, NumberBox& box) -> std::optional<double> {
    auto& opcje = static_cast<EtykietyOpcje&>(w);
    if (&box == opcje.EtykietyTxt[0]) return panel->EtykietyRows;
    if (&box == opcje.EtykietyTxt[1]) return panel->EtykietyCols;
    // The order must match boxes 2 to 5: left, right, top, bottom. A margin of 12,50 is exact as a
    // float, so nothing is lost on the way to double.
    const float* margins[4] = {&panel->EtykietyMarginLeft, &panel->EtykietyMarginRight,
                               &panel->EtykietyMarginTop, &panel->EtykietyMarginBottom};
    for (size_t i = 0; i < 4; ++i)
      if (&box == opcje.EtykietyTxt[2 + i]) return *margins[i];
    return std::nullopt;
  };
  // The block's width, height and count (the "Ustaw" frame) store nothing
  // of their own: "Zachowaj" works the counts and margins out of them by the
  // rules of etykiety::ComputeBlock, whose table gives them these numbers.
  window.elsewhere = [](QWidget& w, NumberBox& box) {
    auto& opcje = static_cast<EtykietyOpcje&>(w);
    return &box == opcje.EtykietyTxt[6] || &box == opcje.EtykietyTxt[7] || &box == opcje.EtykietyTxt[8];
  };
  // Two counts and four margins. The three boxes of the block size are excused above and not
  // counted.
  EXPECT_EQ(numberboxes::RunTable(window), 6);

  // The message names the box and the bound; the box keeps what was typed.
  auto shown = window.open();
  auto& w = static_cast<EtykietyOpcje&>(*shown);
  userinput::Click(w.EtykietyTxt[1]);
  // One more than the largest count allowed, 32 767.
  userinput::Retype(QStringLiteral("32768"));
  // Created after the table has run, so its refusals are not among the calls counted below.
  vb::MsgBoxCapture boxes;
  userinput::Click(w.ButtonOK);
  ASSERT_EQ(boxes.Calls().size(), 1);
  // The thousands are set apart by a no-break space, which an ordinary space in the expected text
  // would not match.
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Pole „Ilość kolumn” nie jest liczbą całkowitą od 0 do 32") +
                                    QChar(0x00A0) + QStringLiteral("767."));
  EXPECT_EQ(w.EtykietyTxt[1]->text(), QStringLiteral("32768"));
  // Left, it stays as typed and the grid shows no column; no number is 2.
  userinput::Click(w.EtykietyTxt[0]);
  EXPECT_EQ(w.EtykietyTxt[1]->text(), QStringLiteral("32768"));
  // A number out of range is kept for the user to correct, but no grid is built from it. Text that
  // is no number, as below, is replaced.
  EXPECT_EQ(w.EtykietyPola->columnCount(), 0);
  userinput::Click(w.EtykietyTxt[1]);
  userinput::Retype(QStringLiteral("1,2,3"));
  userinput::Click(w.EtykietyTxt[0]);
  EXPECT_EQ(w.EtykietyTxt[1]->text(), QStringLiteral("2"));
  EXPECT_EQ(w.EtykietyPola->columnCount(), 2);
  // A margin wider than the sheet names the box and the sheet's width.
  QTabBar* tabs = w.SSTab1->tabBar();
  userinput::ClickAt(&w, tabs->mapTo(&w, tabs->tabRect(2).center()));
  userinput::Click(w.EtykietyTxt[3]);
  // Half a millimetre more than the sheet's 210, so the bound itself is what is tested.
  userinput::Retype(QStringLiteral("210,5"));
  userinput::Click(w.ButtonOK);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Pole „Prawy” nie jest liczbą od 0 do 210."));
  // The refusal puts the cursor in the box it names, ready for another value.
  EXPECT_TRUE(w.EtykietyTxt[3]->hasFocus());
  shown->close();
}

}  // namespace
