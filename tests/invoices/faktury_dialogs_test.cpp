// "Termin zapłaty" and "Konto": the days, the keys, the window the due date
// is written into, and the account written into the invoice editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "../database/newcompany.h"
#include "controls/bluecommand.h"
#include "faktury_fixture.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_konto.h"
#include "invoices/faktury_termin.h"
#include "platform/msgbox.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/numberboxes.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

// A window with a due date, as the wizard and the serial-invoice window are.
class TestTermin : public TerminTarget {
 public:
  QDate TerminOd() const override { return od; }
  QDate TerminZaplaty() const override { return termin; }
  void SetTerminZaplaty(const QDate& date) override { termin = date; }

  QDate od{2024, 3, 1}, termin{2024, 3, 1};
};

TEST(FakturyTermin, DaysKeysAndTheWindowItWritesInto) {
  TestTermin serial;
  vb::MsgBoxCapture boxes;
  {
    Faktury_termin d(serial);
    EXPECT_EQ(d.windowTitle(), Utf8("Termin zapłaty"));
    EXPECT_EQ(d.poletxt[0]->text(), "0");
    EXPECT_EQ(d.poletxt[1]->text(), "2024-03-01");
    EXPECT_TRUE(d.poletxt[1]->isReadOnly());
    d.KeyDown();
    EXPECT_EQ(d.poletxt[0]->text(), "0");
    d.KeyUp();
    EXPECT_EQ(d.poletxt[0]->text(), "1");
    d.poletxt[0]->setText("14");
    d.ButtonSave_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  // Counted from the window's own base date (the serial window's issue date).
  EXPECT_EQ(serial.termin, QDate(2024, 3, 15));
  {
    Faktury_termin d(serial);
    EXPECT_EQ(d.poletxt[0]->text(), "14");
    d.poletxt[0]->setText("-3");
    d.ButtonSave_Click();
  }
  EXPECT_EQ(serial.termin, QDate(2024, 2, 27));
  EXPECT_TRUE(boxes.Calls().isEmpty());

  // Refused numbers keep the dialog open and write nothing.
  for (const char* bad : {"abc", "40000", "-40000", ""}) {
    Faktury_termin d(serial);
    d.show();
    d.poletxt[0]->setText(QString::fromLatin1(bad));
    d.ButtonSave_Click();
    EXPECT_EQ(boxes.LastPrompt(), Utf8("Błędna liczba!")) << bad;
    EXPECT_EQ(boxes.Calls().last().buttons, vb::vbExclamation);
    EXPECT_TRUE(d.isVisible()) << bad;
    EXPECT_EQ(serial.termin, QDate(2024, 2, 27));
    boxes.Clear();
  }
}

// The days typed into the shown window, as a user types them: a whole
// number of days (rounded as the process rounds: 1,5 is 2, 2,5 is 2), also
// below 0, sets the due date that many days from the base date; a text that
// is no number, letters after the digits or a number of days no date is
// that far gets "Błędna liczba!", the focus back in the box and the due
// date unchanged.
TEST(FakturyTermin, TypedDaysSetTheDueDateOrAreRefused) {
  auto opener = std::make_shared<TestTermin>();
  numberboxes::Window window;
  window.open = [opener] {
    opener->termin = QDate(2024, 3, 15);
    auto w = std::make_unique<Faktury_termin>(*opener);
    w->show();
    QApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<Faktury_termin&>(w).ButtonSave); };
  window.snapshot = [opener](QWidget&) { return opener->termin.toString(Qt::ISODate); };
  window.open_after = [](QWidget& w) { return w.isVisible() && static_cast<QDialog&>(w).result() == 0; };
  window.stored = [opener](QWidget& w, NumberBox&) -> std::optional<double> {
    if (static_cast<QDialog&>(w).result() != QDialog::Accepted) return std::nullopt;
    return double(opener->od.daysTo(opener->termin));
  };
  window.rows = [](NumberBox&) {
    std::vector<numberboxes::Row> rows;
    for (const char* off : {"1e308", "-1e308", "1e20", "3000000000", "922337203685478", "40000", "-40000",
                            "abc", "12abc", "1,2,3"})
      rows.push_back({QString::fromLatin1(off), numberboxes::Outcome::Refused});
    rows.push_back({QStringLiteral("-0"), numberboxes::Outcome::Zero, 0});
    rows.push_back({QStringLiteral("1e-320"), numberboxes::Outcome::Zero, 0});
    rows.push_back({QStringLiteral("-5"), numberboxes::Outcome::Stored, -5});
    rows.push_back({QStringLiteral("1,5"), numberboxes::Outcome::Stored, 2});
    rows.push_back({QStringLiteral("2,5"), numberboxes::Outcome::Stored, 2});
    for (int days : {0, 14, 30})
      rows.push_back({QString::number(days), numberboxes::Outcome::Stored, double(days)});
    return rows;
  };
  vb::MsgBoxCapture boxes;
  EXPECT_EQ(numberboxes::RunTable(window), 1);
  for (const vb::MsgBoxCall& call : boxes.Calls()) EXPECT_EQ(call.prompt, Utf8("Błędna liczba!"));
}

// Each opener gets the date counted from its own base date, and no other
// window with a due date is touched.
TEST(FakturyTermin, OnlyTheOpenerGetsTheDate) {
  TestTermin wizard;
  TestTermin serial;
  serial.od = QDate(2024, 5, 1);
  {
    Faktury_termin d(serial);
    d.poletxt[0]->setText("7");
    d.ButtonSave_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_EQ(serial.termin, QDate(2024, 5, 8));
  EXPECT_EQ(wizard.termin, QDate(2024, 3, 1));
  {
    Faktury_termin d(wizard);
    d.poletxt[0]->setText("7");
    // The base date is read again at "Ustaw".
    wizard.od = QDate(2024, 4, 1);
    d.ButtonSave_Click();
  }
  EXPECT_EQ(wizard.termin, QDate(2024, 4, 8));
  EXPECT_EQ(serial.termin, QDate(2024, 5, 8));
  {
    Faktury_termin d(serial);
    d.poletxt[0]->setText("30");
    d.ButtonClose_Click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  EXPECT_EQ(serial.termin, QDate(2024, 5, 8));
}

class FakturyKontoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    ASSERT_TRUE(CurrentDatabase);
    firm_ = fakturyfixture::Build(*CurrentDatabase);
  }
  void TearDown() override {
    Faktury_edit& e = Faktury_edit::Instance();
    e.Form_Unload();
    CurrentDatabase.reset();
  }
  fakturyfixture::Firm firm_;
};

TEST_F(FakturyKontoTest, AccountsAsStoredAndTheEditorsAccount) {
  testsupport::ExecuteAsStored(*CurrentDatabase,
                               "INSERT INTO firma_konta (bank, numer, bic) VALUES ('Drugi', '99 0000', '')");
  Faktury_edit& e = Faktury_edit::Instance();
  e.poleId = QString::number(firm_.sprzedaz);
  ASSERT_TRUE(e.GetInfo());
  EXPECT_EQ(e.poleKonto->text(), " Bank");
  vb::MsgBoxCapture boxes;
  int shown = 0;
  ModalCapture modal5;
  modal5.Answer(
      "Faktury_konto",
      [&](QDialog& dialog) {
        ++shown;
        auto& d = dynamic_cast<Faktury_konto&>(dialog);
        // Opened on the editor's account, the accounts in table order.
        EXPECT_EQ(d.poleCombo->currentText(), "Bank");
        EXPECT_EQ(d.poleTxt[0]->text(), "12 3456");
        EXPECT_EQ(d.poleTxt[1]->text(), "ABCDEFGH");
        ASSERT_EQ(d.poleCombo->count(), 2);
        d.poleCombo->setCurrentIndex(1);
        d.poleCombo_Click();
        EXPECT_EQ(d.poleTxt[0]->text(), "99 0000");
        EXPECT_EQ(d.poleTxt[1]->text(), "");
        d.poleCombo->setCurrentIndex(0);
        d.poleCombo_Click();
        EXPECT_EQ(d.poleTxt[0]->text(), "12 3456");
        EXPECT_EQ(d.poleTxt[1]->text(), "ABCDEFGH");
        // An empty name or number is refused; a typed name is taken.
        d.poleCombo->setEditText("");
        d.ButtonOk_Click();
        EXPECT_EQ(boxes.LastPrompt(), Utf8("Proszę podać nazwę i numer konta!"));
        d.poleCombo->setEditText("Konto walutowe");
        d.poleTxt[0]->setText("");
        d.ButtonOk_Click();
        EXPECT_EQ(boxes.Calls().size(), 2);
        EXPECT_EQ(boxes.Calls().last().buttons, vb::vbExclamation);
        EXPECT_EQ(e.Konto_Nazwa(), "Bank");
        d.poleTxt[0]->setText("11 2222");
        d.ButtonOk_Click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
      },
      true);
  e.ButtonKonto_Click();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(e.Konto_Nazwa(), Utf8("Konto walutowe"));
  EXPECT_EQ(e.Konto_Numer(), "11 2222");
  EXPECT_EQ(e.Konto_BIC(), "ABCDEFGH");
  EXPECT_EQ(e.poleKonto->text(), Utf8(" Konto walutowe"));
}

TEST_F(FakturyKontoTest, EditorDueDateDoubleClickCountsFromTheSaleDate) {
  Faktury_edit& e = Faktury_edit::Instance();
  e.poleId = QString::number(firm_.sprzedaz);
  ASSERT_TRUE(e.GetInfo());
  e.Form->show();
  QStringList seen;
  ModalCapture modal6;
  modal6.Answer(
      "Faktury_termin",
      [&](QDialog& dialog) {
        auto& d = dynamic_cast<Faktury_termin&>(dialog);
        seen << d.poletxt[0]->text() << d.poletxt[1]->text();
        d.poletxt[0]->setText("30");
        d.ButtonSave_Click();
      },
      true);
  e.poleData_DblClick(0);
  e.poleData_DblClick(1);
  EXPECT_TRUE(seen.isEmpty());
  e.poleData[1]->setDate(QDate(2024, 3, 2));
  e.poleData_DblClick(2);
  // Sale date 2 March, due date 15 March.
  EXPECT_EQ(seen, (QStringList{"13", "2024-03-02"}));
  EXPECT_EQ(e.poleData[2]->date(), QDate(2024, 4, 1));
}

}  // namespace
