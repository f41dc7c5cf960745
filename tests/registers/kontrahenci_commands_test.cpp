// The contractors page's row commands through the main window: delete,
// duplicate, move, the address to the clipboard, the go-to and the status.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include "../shared/dialogs_testing.h"
#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/selectperiod.h"
#include "kontr_page_fixture.h"
#include "mainwindow/pagehooks.h"
#include "registers/katalog.h"
#include "registers/kontrahenci_data.h"
#include "registers/kontrahenci_install.h"
#include "registers/kontrahenci_zestawienie.h"
#include "shared/listview.h"
#include "shared/state.h"
#include "shared/text.h"
#include "support/notices.h"

namespace {

using dialogs_testing::DriveModal;

// Runs the page's commands on a list of three contractors in folder 40000, with a fourth in 40001
// that stays out of the list. Mark sets the current row and the selection and runs the enabling
// rule, so it comes before the first command of each test that acts on rows. Answers to message
// boxes are queued ahead of the command that asks. Results are read from the list and from the
// table, because a command has to keep the two in step.
class KontrCommandsTest : public KontrPanelTest {
 protected:
  // The rows are inserted after Open, when CurrentDatabase is the firm shown, and before Node,
  // which loads the folder's list. The ids lie above 32767, so a key cut to 16 bits would be
  // noticed.
  Panel& OpenWithThree() {
    InstallKontrahenci();
    Panel& p = Open();
    auto& db = *CurrentDatabase;
    db.Execute(
        QStringLiteral("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (40000, 'Duzi', 0), "
                       "(40001, 'Mali', 0)"));
    db.Execute(
        QStringLiteral("INSERT INTO kontrahenci (id, kat, nazwisko) VALUES (33000, 40000, 'Alfa'), "
                       "(33001, 40000, 'Beta'), (33002, 40000, 'Gamma'), (33003, 40001, 'Delta')"));
    panelfixture::ShowPageOf(p, Page::Kontrahenci);
    Node(p, QStringLiteral("ID=40000"));
    return p;
  }
  static qint64 Count(const char* sql) {
    return CurrentDatabase->Scalar(QString::fromUtf8(sql)).toLongLong();
  }
};

TEST_F(KontrCommandsTest, DeleteAsksAndRemovesEverySelectedRow) {
  Panel& p = OpenWithThree();
  // The table holds four rows; Delta lies in the other folder and is not listed.
  ASSERT_EQ(p.Kontrahenci_Lista->Count(), 3);
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Kontrahenci: 3"));
  EXPECT_EQ(p.StatusText(2), QStringLiteral("Wszystkie / Duzi"));

  // A current row but none selected: the question, and nothing goes.
  Mark(p, 1, {});
  boxes.Answer(vb::vbYes);
  p.RunToolbarCommand(QStringLiteral("del"));
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy chcesz usunąć wybrane pozycje z listy?"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM kontrahenci"), 4);

  Mark(p, 1, {});
  boxes.Answer(vb::vbNo);
  p.RunToolbarCommand(QStringLiteral("del"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM kontrahenci"), 4);
  // The current row 2 lies outside the selection, so the delete must go by the selected rows and
  // not by the current one.
  Mark(p, 2, {1, 3});
  p.RunToolbarCommand(QStringLiteral("del"));  // Enter answers "Nie"
  EXPECT_EQ(Count("SELECT COUNT(*) FROM kontrahenci"), 4);

  Mark(p, 2, {1, 3});
  // Drops earlier notices, so the one found below was sent by this delete.
  testsupport::Notices().Clear();
  boxes.Answer(vb::vbYes);
  p.RunToolbarCommand(QStringLiteral("del"));
  // Alfa and Gamma go; Beta stays in the list and Delta in the other folder.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM kontrahenci"), 2);
  ASSERT_EQ(p.Kontrahenci_Lista->Count(), 1);
  EXPECT_EQ(p.Kontrahenci_Lista->Item(1)->Key, QStringLiteral("ID=33001"));
  // The start page follows the notice; the status counts the list as it is.
  EXPECT_TRUE(testsupport::Notices().Has(Change::Contractors));
  EXPECT_EQ(p.StatusText(1), QStringLiteral("Kontrahenci: 1"));
}

TEST_F(KontrCommandsTest, DeleteRefusedByTheDatabaseKeepsTheRows) {
  Panel& p = OpenWithThree();
  CurrentDatabase->Execute(
      QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON kontrahenci WHEN OLD.id = 33002 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // Rows 1 and 3 are Alfa and Gamma, and the trigger refuses just Gamma. All four rows must
  // remain, so the delete of Alfa may not stand on its own.
  Mark(p, 1, {1, 3});
  boxes.Answer(vb::vbYes);
  p.RunToolbarCommand(QStringLiteral("del"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM kontrahenci"), 4);
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 3);
  EXPECT_EQ(boxes.Calls().size(), 2);  // the question and the error box
}

TEST_F(KontrCommandsTest, DuplicateAppendsAnUnselectedRowOnlyWhenStored) {
  Panel& p = OpenWithThree();
  Mark(p, 1, {1});
  RunPageCommand(p, QStringLiteral("KontrahenciMnuPowiel"));
  // The copy is added at the end and not beside its source, although both are named Alfa.
  ASSERT_EQ(p.Kontrahenci_Lista->Count(), 4);
  ListItem* added = p.Kontrahenci_Lista->Item(4);
  EXPECT_EQ(added->Text, QStringLiteral("Alfa"));
  EXPECT_FALSE(added->Selected());
  // The copy has a key of its own and lies in the folder of its source.
  EXPECT_EQ(kontrahenci::KontrahentKat(*CurrentDatabase, KeyToId(added->Key)), 40000);

  CurrentDatabase->Execute(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON kontrahenci "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // Forgets earlier boxes, so the count below covers the refused insert alone. Row 1 is still the
  // selected one, because the copy was added unselected.
  boxes.Clear();
  RunPageCommand(p, QStringLiteral("KontrahenciMnuPowiel"));
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 4);
  EXPECT_EQ(boxes.Calls().size(), 1);
}

TEST_F(KontrCommandsTest, MoveCancelledKeepsRowsChosenRemovesThem) {
  Panel& p = OpenWithThree();
  Mark(p, 1, {1, 2});
  EXPECT_TRUE(DriveModal<Move>([](Move* w) { w->Command1_Click(); },
                               [&] { p.RunToolbarCommand(QStringLiteral("move")); }));
  EXPECT_EQ(p.Kontrahenci_Lista->Count(), 3);

  EXPECT_TRUE(DriveModal<Move>(
      [](Move* w) {
        // The ids are joined in list order, and the folder shown is passed as the one that may not
        // be chosen.
        EXPECT_EQ(w->MyClass->ItemId, QStringLiteral("33000;33001"));
        EXPECT_EQ(w->MyClass->Restricted, 40000);
        for (QTreeWidgetItemIterator it(w->kat); *it; ++it)
          if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("ID=40001"))
            w->kat->setCurrentItem(*it);
        w->Command2_Click();
      },
      [&] { p.RunToolbarCommand(QStringLiteral("move")); }));
  // Alfa and Beta leave the list because they now lie in 40001, which is not the folder shown;
  // Gamma remains.
  ASSERT_EQ(p.Kontrahenci_Lista->Count(), 1);
  EXPECT_EQ(kontrahenci::KontrahentKat(*CurrentDatabase, 33001), 40001);
}

TEST_F(KontrCommandsTest, CopyPutsTheAddressBlockOnTheClipboard) {
  Panel& p = OpenWithThree();
  // Written straight to the table after the list was loaded, so the row on screen still says Alfa
  // and the copied text must come from the database.
  CurrentDatabase->Execute(
      QStringLiteral("UPDATE kontrahenci SET nazwisko = 'Firma', ulica = 'Kwiatowa 1 & 2', "
                     "kod = '00-950', miejscowosc = 'Warszawa', tel = '22 111', kom = '600' "
                     "WHERE id = 33000"));
  Mark(p, 1, {1});
  RunPageCommand(p, QStringLiteral("KontrahenciMnuCopyDane"));
  // Empty fields keep their lines: "fax: " stands without a number, and the "&" is copied as it
  // is.
  EXPECT_EQ(
      QGuiApplication::clipboard()->text(),
      QStringLiteral("Firma\r\nKwiatowa 1 & 2\r\n00-950 Warszawa\r\n\r\n\r\ntelefon: 22 111\r\nkomórka: "
                     "600\r\nfax: \r\n"));
}

TEST_F(KontrCommandsTest, GoToLoadsTheFolderAndSelectsTheRowAlone) {
  Panel& p = OpenWithThree();
  Mark(p, 1, {1, 2});
  // 33003 is not in the folder shown, so the go-to has to change the folder before it can find the
  // row.
  PageHooks.Kontrahenci_GoTo(p, 33003);
  EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), QStringLiteral("ID=40001"));
  ASSERT_EQ(p.Kontrahenci_Lista->Count(), 1);
  EXPECT_EQ(p.Kontrahenci_Lista->SelectedCount(), 1);
  EXPECT_TRUE(p.Kontrahenci_Lista->Item(1)->Selected());

  boxes.Clear();
  // No contractor has this id; the user gets one warning.
  PageHooks.Kontrahenci_GoTo(p, 99999);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls().value(0).buttons, vb::vbExclamation);
}

TEST_F(KontrCommandsTest, SummaryOfAContractorWithoutInvoicesShowsZeros) {
  Panel& p = OpenWithThree();
  Mark(p, 2, {2});
  // AmountFormat is shared by the whole program, so it is put back at the end for the tests that
  // follow.
  const QString saved = AmountFormat;
  for (const QString& format : {QStringLiteral("0.00"), QStringLiteral("0.000")}) {
    AmountFormat = format;
    EXPECT_TRUE(DriveModal<Kontrahenci_zestawienie>(
        [&](Kontrahenci_zestawienie* w) {
          EXPECT_EQ(w->windowTitle(), QStringLiteral("Zestawienie na kontrahenta"));
          EXPECT_EQ(w->poleId, 33001);
          EXPECT_EQ(w->poleNazwa->text(), QStringLiteral("Beta"));
          EXPECT_FALSE(w->poleDataCheck->isChecked());
          // The format is written with a point and the amounts show a comma: "0.00", four
          // characters long, gives "0,00", and the longer one "0,000".
          const QString zero = format.size() == 4 ? QStringLiteral("0,00") : QStringLiteral("0,000");
          // The value labels lie in two groups of three, a count and then two amounts, so the
          // second group is read at 3, 4 and 5.
          for (int frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(w->value[size_t(frame * 3)]->text(), QStringLiteral("0"));
            EXPECT_EQ(w->value[size_t(frame * 3 + 1)]->text(), zero);
            EXPECT_EQ(w->value[size_t(frame * 3 + 2)]->text(), zero);
          }
          // Ends the modal dialog; until then the command that opened it does not return.
          w->accept();
        },
        [&] { RunPageCommand(p, QStringLiteral("KontrahenciMnuZestawienie")); }));
  }
  AmountFormat = saved;
}

}  // namespace
