// The search dialog: the phrase rules and the search over every column.
#include "controls/bluecommand.h"
#include "controls/szukaj.h"
#include "lists_testing.h"
#include "platform/msgbox.h"
#include "shared/listview.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Seeds four kontrahenci rows into an empty table, so ids run 1 to 4 in insertion order and the
// expected id lists can name them. Row 4 has a NULL city, which the search must pass over without
// failing.
class SzukajTest : public NewFirmTest {
 protected:
  void SetUp() override {
    NewFirmTest::SetUp();
    const struct {
      const char* name;
      const char* city;
    } rows[] = {{"Żółw Sp. z o.o.", "Łódź"}, {"Kowalski", "Gdańsk"}, {"ŁÓDŹ", "Kraków"}, {"Nowak", nullptr}};
    for (const auto& r : rows)
      CurrentDatabase->Execute(
          "INSERT INTO kontrahenci (nazwisko, miejscowosc) VALUES (?, ?)",
          {QString::fromUtf8(r.name), r.city ? QVariant(QString::fromUtf8(r.city)) : QVariant()});
  }
  static QList<qint64> Ids(const QVector<SzukajHit>& hits) {
    QList<qint64> out;
    for (const auto& h : hits) out << h.id;
    return out;
  }
};

TEST_F(SzukajTest, FindsInAnyColumnWithoutRegardToCase) {
  const struct {
    const char* phrase;
    bool anyPart;
    QList<qint64> ids;
  } cases[] = {
      {"łódź", true, {1, 3}},   // city of 1 and name of 3; each listed once
      {"łódź", false, {1, 3}},  // whole-column match
      {"ód", true, {1, 3}},    {"ód", false, {}}, {"AŃS", true, {2}}, {"4", false, {4}},  // the id itself
      {"xyz", true, {}},
  };
  // Ids are compared as a list, so order counts as well as content. "ód" hits rows 1 and 3 as part
  // of a column but no row as a whole column, which is the difference anyPart makes.
  for (const auto& c : cases)
    EXPECT_EQ(Ids(SzukajFind("kontrahenci", "nazwisko", QString::fromUtf8(c.phrase), c.anyPart)), c.ids)
        << c.phrase;
  EXPECT_EQ(SzukajFind("kontrahenci", "nazwisko", "kow", true).value(0).shown, "Kowalski");
  EXPECT_THROW(SzukajFind("nie_ma", "x", "ab", true), db::Error);
}

TEST_F(SzukajTest, DialogRefusesShortPhrasesAndReturnsTheChosenId) {
  clsSzukaj request;
  Szukaj dlg;
  dlg.TableName = "kontrahenci";
  dlg.ResultShow = "nazwisko";
  // Form_Load counts the rows of TableName for lbl_ilosc, so the table has to be named first.
  dlg.Form_Load();
  dlg.MyClass = &request;
  EXPECT_EQ(dlg.lbl_ilosc->text(), "4");
  vb::MsgBoxCapture capture;
  // The three phrases may raise only one message between them, and the list is still empty after
  // the last.
  for (const QString& phrase : {QString("a"), QString(), QString(256, 'a')}) {
    dlg.poleFraza->setText(phrase);
    dlg.ButtonOK_Click();
  }
  ASSERT_EQ(capture.Calls().size(), 1);
  EXPECT_EQ(capture.LastPrompt(), "Proszę wpisać przynajmniej 2 znaki.");
  EXPECT_EQ(dlg.Lista->Count(), 0);

  dlg.poleFraza->setText("zz");
  dlg.ButtonOK_Click();
  EXPECT_EQ(dlg.llb_wynik->text(), "elementów 0");
  // With no hit there is nothing to choose, so the request keeps its empty Id.
  dlg.ButtonSelect_Click();
  EXPECT_EQ(request.Id, "");

  dlg.poleFraza->setText(QString::fromUtf8("żółw"));
  dlg.ButtonOK_Click();
  EXPECT_EQ(dlg.llb_wynik->text(), "elementów 1");
  ASSERT_EQ(dlg.Lista->Count(), 1);
  // Positions start at 1: with a count of 1, Item(1) is the only row.
  EXPECT_EQ(dlg.Lista->Item(1)->SubItemText(1), QString::fromUtf8("Żółw Sp. z o.o."));
  dlg.ButtonSelect_Click();
  EXPECT_EQ(request.Id, "1");
}

}  // namespace
