/*
 * Checks the helpers that work on program-wide state: text of database values, the error box, the
 * main colour, the window lookup and the closing of the current recordset and database. The
 * closing tests run through the globals CurrentRecordset, PrinterDC and CurrentDatabase, so what
 * one step leaves in them decides what the next step meets.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <QWidget>

#include "dbfixture.h"
#include "platform/msgbox.h"

namespace {

TEST(SharedState, NzStrGivesTheTextOfAnyValue) {
  EXPECT_EQ(NzStr(QVariant()), "");
  // A null that carries the QString type reads like the untyped one above.
  EXPECT_EQ(NzStr(QVariant(QMetaType(QMetaType::QString))), "");
  EXPECT_EQ(NzStr(QString("")), "");
  EXPECT_EQ(NzStr(12), "12");
  EXPECT_EQ(NzStr(qint64(5000000000)), "5000000000");
  EXPECT_EQ(NzStr(12.5), "12,5");
  EXPECT_EQ(NzStr(true), "True");
  EXPECT_EQ(NzStr(QStringLiteral("żółw")), QStringLiteral("żółw"));
}

TEST(SharedState, UnexpectedErrorTitleColourAndWindows) {
  vb::MsgBoxCapture capture;
  ShowUnexpectedError("dysk pełny");
  ASSERT_EQ(capture.Calls().size(), 1);
  EXPECT_EQ(capture.LastPrompt(), "Wystąpił nieoczekiwany błąd!\r\nOpis: dysk pełny");
  EXPECT_EQ(capture.Calls()[0].buttons, vb::vbCritical);
  EXPECT_EQ(AppTitle(), "Kolvane");

  SetMainColor(8611911);
  EXPECT_EQ(GetMainColor(), 8611911);

  QWidget panel;
  panel.setObjectName("Panel");
  EXPECT_TRUE(IsFormLoaded("Panel"));
  // The object name is matched with case.
  EXPECT_FALSE(IsFormLoaded("panel"));
  EXPECT_FALSE(IsFormLoaded("Logowanie"));
}

TEST_F(CurrentDatabaseTest, CloseRecordsetClosesTheOneItIsGiven) {
  CreateOptionsTable();
  db::RecordsetPtr own = CurrentDatabase->OpenRecordset("options");
  CurrentRecordset = CurrentDatabase->OpenRecordset("SELECT * FROM options");
  // Only the recordset passed in is closed and nulled; the global one on the same table must stay
  // open.
  CloseRecordset(own);
  EXPECT_EQ(own, nullptr);
  ASSERT_NE(CurrentRecordset, nullptr);
  EXPECT_TRUE(CurrentRecordset->IsOpen());

  CurrentRecordset->Close();
  CloseRecordset();  // already closed: no complaint
  EXPECT_EQ(CurrentRecordset, nullptr);
  CloseRecordset();  // none at all
  // Already null from the first call.
  CloseRecordset(own);
}

TEST_F(CurrentDatabaseTest, CloseDatabaseEndsTheLoginsHold) {
  CreateOptionsTable();
  CurrentRecordset = CurrentDatabase->OpenRecordset("options");
  PrinterDC = std::make_unique<QPrinter>();
  CloseDatabase();
  EXPECT_EQ(CurrentRecordset, nullptr);
  EXPECT_EQ(PrinterDC, nullptr);
  EXPECT_EQ(CurrentDatabase, nullptr);
  CloseDatabase();  // nothing left to close
}

}  // namespace
