// Binders over the seeded column sets of a new firm.
#include <QHeaderView>
#include <cstdio>
#include <cstdlib>

#include "lists_testing.h"
#include "platform/msgbox.h"
#include "shared/listview.h"

namespace {

using BinderTest = NewFirmTest;

QStringList Keys(ListView& list) {
  QStringList out;
  for (int k = 1; k <= list.ColumnCount(); ++k) out << list.Column(k).Key;
  return out;
}

TEST_F(BinderTest, InvoiceListBindsItsVisibleColumnsAndFillsRows) {
  for (int i = 1; i <= 3; ++i)
    CurrentDatabase->Execute(
        "INSERT INTO faktury (numer, nazwisko, brutto, wplaty, data_wystawienia) VALUES (?, ?, ?, ?, ?)",
        {QString("FV %1/2026").arg(i), QString("Źródło Łąka %1").arg(i), 100.0 * i, i == 2 ? 200.0 : 0.0,
         "2026-03-0" + QString::number(i) + " 00:00:00"});
  ListView list;
  ApplyListColumns("Faktury", &list, true);
  ASSERT_NE(ListColumnSets.Find("Faktury"), nullptr);
  EXPECT_EQ(Keys(list), QStringList({"numer", "data", "kontrahent", "termin", "zaplacono", "brutto"}));
  EXPECT_EQ(list.Tag, "Faktury");
  EXPECT_EQ(list.SortKey(), 0);
  EXPECT_EQ(list.SortOrder(), 1);
  EXPECT_EQ(list.Column(1).Alignment, 0);  // first column always left
  EXPECT_EQ(list.Column(6).Alignment, 1);

  lvColData& b = ListColumnSets("Faktury");
  list.BeginFill();
  db::RecordsetPtr rs = b.DBMakeQuery("", "ORDER BY id");
  for (; !rs->Eof(); rs->MoveNext()) b.DBUpdate(rs, list.Add("ID=" + rs->Field("id").toString()));
  list.EndFill();
  rs.reset();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(GetItemText(&list, list.FindKey("ID=2"), "kontrahent"), "Źródło Łąka 2");
  EXPECT_EQ(GetItemText(&list, list.FindKey("ID=2"), "zaplacono"), "100%");
  EXPECT_EQ(GetItemText(&list, list.FindKey("ID=3"), "brutto"), "300,00");

  // Refreshing one row with no recordset fetches it by its key.
  CurrentDatabase->Execute("UPDATE faktury SET numer='FV X' WHERE id=2");
  db::RecordsetPtr none;
  b.DBUpdate(none, list.FindKey("ID=2"));
  EXPECT_NE(none, nullptr);
  EXPECT_EQ(list.FindKey("ID=2")->Text, "FV X");
  // A condition and a tail, with their values as parameters.
  db::RecordsetPtr some = b.DBMakeQuery("nazwisko LIKE ?", "AND id > ? ORDER BY id DESC", {"%łąka%", 1});
  EXPECT_EQ(some->RecordCount(), 2);
  EXPECT_EQ(some->Field("id").toLongLong(), 3);
}

TEST_F(BinderTest, UnknownOrEmptyListsAddNothing) {
  ListView list;
  CurrentDatabase->Execute("UPDATE opcje_kolumny SET visible=0 WHERE idcat=2");
  for (const char* name : {"Nie ma takiej", "999", "Kasa"}) ApplyListColumns(name, &list, true);
  EXPECT_EQ(ListColumnSets.Count(), 0);
  ApplyListColumns("6", &list, true);  // by id
  ASSERT_NE(ListColumnSets.Find("6"), nullptr);
  EXPECT_EQ(ListColumnSets("6").Table, "kontrahenci");
  EXPECT_TRUE(ListColumnSets("6").Grids);
  EXPECT_THROW(ListColumnSets.Add(std::make_unique<lvColData>(), "6"), db::Error);
}

TEST_F(BinderTest, WidthsAndSortStateSurviveClosingAndReopeningTheFirm) {
  const QString path = CurrentDatabase->Path();
  {
    ListView list;
    ApplyListColumns("Faktury", &list, true);
    list.SetColumnWidth(2, 2000.7);       // kept rounded down
    list.header()->resizeSection(3, 50);  // the user drags "Termin zapłaty"
    SortListView(&list, 3, true);         // another header: key moves, order flips
    ListColumnSets.Clear();               // the main window closes: the binder saves as it dies
  }
  CurrentDatabase.reset();
  CurrentDatabase = db::Database::Open(path);
  const char* widthSql = "SELECT width FROM opcje_kolumny WHERE idcat=1 AND nazwa=?";
  EXPECT_EQ(CurrentDatabase->Scalar(widthSql, {"data"}).toInt(), 2000);
  EXPECT_EQ(CurrentDatabase->Scalar(widthSql, {"termin"}).toInt(), 750);
  EXPECT_EQ(CurrentDatabase->Scalar(widthSql, {"numer"}).toInt(), 1124);  // untouched
  EXPECT_EQ(CurrentDatabase->Scalar(widthSql, {"lp"}).toInt(), 675);      // hidden: not bound, not written

  ListView list;
  ApplyListColumns("Faktury", &list, true);
  EXPECT_EQ(list.ColumnWidth(2), 2000);
  EXPECT_EQ(list.ColumnWidth(4), 750);
  EXPECT_EQ(list.SortKey(), 2);
  EXPECT_EQ(list.SortOrder(), 0);
}

TEST_F(BinderTest, OutOfRangeWidthsAndSortKeyLimits) {
  ListView list;
  lvColData b;
  b.LV = &list;
  b.Table = "faktury";
  const float widths[] = {0, 10, 50000, 50001};
  for (int i = 0; i < 4; ++i) b.Add(QString("k%1").arg(i), "c", "numer", widths[i]);
  list.SetSortKey(0);
  b.SortKey = 4;
  vb::MsgBoxCapture capture;
  b.Apply();
  ASSERT_EQ(capture.Calls().size(), 2);
  EXPECT_EQ(capture.Calls()[0].prompt, "0");
  EXPECT_EQ(capture.Calls()[1].prompt, "50001");
  EXPECT_EQ(list.ColumnWidth(1), 1000);
  EXPECT_EQ(list.ColumnWidth(2), 10);
  EXPECT_EQ(list.ColumnWidth(3), 50000);
  EXPECT_EQ(list.SortKey(), 0);  // key past the columns: left alone
  b.SortKey = 3;
  b.Apply();
  EXPECT_EQ(list.SortKey(), 3);
  EXPECT_THROW(b.Add("k1", "c", "x"), db::Error);
  EXPECT_THROW(b.Item("brak"), db::Error);
}

TEST_F(BinderTest, HiddenColumnKeepsItsAliasNumberUnused) {
  lvColData b;
  b.Table = "faktury";
  b.Add("a", "A", "numer");
  b.Add("b", "B", "nazwisko");
  b.Add("c", "C", "brutto", 1000, false);
  b.Add("d", "D", "'%1 i %2'");  // a formula's own % signs stay as written
  const QString sql = b.QueryText("id = ?", "ORDER BY id");
  EXPECT_TRUE(sql.contains("AS pole0") && sql.contains("AS pole1") && sql.contains("AS pole3"));
  EXPECT_FALSE(sql.contains("pole2"));
  EXPECT_LT(sql.indexOf("id = ?"), sql.indexOf("ORDER BY id"));
  CurrentDatabase->Execute("INSERT INTO faktury (numer) VALUES ('FV 1')");
  db::RecordsetPtr rs = b.DBMakeQuery("id = ?", "ORDER BY id", {1});
  ListView list;
  ListItem* row = list.Add("ID=1");
  b.DBUpdate(rs, row);
  EXPECT_EQ(row->Text, "FV 1");
  EXPECT_EQ(row->SubItemText(2), "");  // the hidden column's cell stays empty
  EXPECT_EQ(row->SubItemText(3), "%1 i %2");
  // A stored formula that would write is refused by the read-only guard.
  lvColData bad;
  bad.Table = "faktury";
  bad.Add("x", "X", "numer) AS pole0 FROM faktury; DELETE FROM faktury; SELECT (1");
  EXPECT_THROW(bad.DBMakeQuery(), db::Error);
}

TEST_F(BinderTest, GetSizeTakesWidthsOnlyWhenTheCountMatches) {
  lvColData b;
  b.Name = "Lista próbna";
  for (int i = 0; i < 4; ++i) b.Add(QString("k%1").arg(i), "c", "numer", 500);
  CurrentDatabase->Execute("INSERT INTO sizes (name, value) VALUES (?, ?)", {b.Name, "675;959;1018"});
  b.GetSize();
  EXPECT_EQ(b.Column(1).Width(), 500);
  CurrentDatabase->Execute("UPDATE sizes SET value='675;959;1018;20' WHERE name=?", {b.Name});
  b.GetSize();
  EXPECT_EQ(b.Column(1).Width(), 675);
  EXPECT_EQ(b.Column(4).Width(), 20);
}

}  // namespace

// The program's end with a firm open and a list bound (a quit asked before
// the main window took over, at the login after a new firm is made): the
// widths are kept, and nothing of the firm is left for the process's own
// end, where the database and the list may already be gone.
TEST(BinderAtTheEnd, AProgramEndingWithAListBoundKeepsItsWidthsAndEndsCleanly) {
  const QString path = testsupport::TempDir() + "/firma.zvd";
  QString cause;
  ASSERT_TRUE(CreateCompanyDatabase(path, &cause)) << cause.toStdString();
  testsupport::ChildProcess child(QStringLiteral("BinderAtTheEndChild.EndsAsTheProgramEnds"), path);
  ASSERT_TRUE(child.WaitForEnd());
  EXPECT_FALSE(child.Killed()) << child.Output().toStdString();
  auto database = db::Database::Open(path);
  EXPECT_EQ(database->Scalar("SELECT width FROM opcje_kolumny WHERE idcat=1 AND nazwa='data'").toInt(), 2000);
}

TEST(BinderAtTheEndChild, EndsAsTheProgramEnds) {
  if (testsupport::ChildArgument().isEmpty()) GTEST_SKIP() << "run by BinderAtTheEnd";
  CurrentDatabase = db::Database::Open(testsupport::ChildArgument());
  auto* list = new ListView;  // a window still open as the program ends
  ApplyListColumns("Faktury", list, true);
  list->SetColumnWidth(2, 2000);
  CloseDatabase();  // as the program's main does after its event loop
  std::fflush(nullptr);
  std::exit(0);  // the process's own end follows, as after main returns
}
