// Numbers typed into the invoice's windows, as a user types them: the
// currency dialog's rate, the line dialog's quantity and prices, the
// payment, and the editor's save over totals that no amount can hold.
// Each bad value is refused with its message and nothing is stored; an
// ordinary 12,50 still is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../database/newcompany.h"
#include "controls/bluecommand.h"
#include "faktury_fixture.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_edit_save.h"
#include "invoices/faktury_waluta.h"
#include "invoices/faktury_wplaty.h"
#include "invoices/kursy_data.h"
#include "invoices/towarpole_edit.h"
#include "kursy_fixture.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

// Every row of the tables the invoice's windows write, as text.
QString InvoiceRows(db::Database& d) {
  return fakturyfixture::Rows(d, {"faktury", "faktury_pola", "faktury_wplaty"});
}

// The values a user may type that no amount holds, and one that is below
// a double's full precision.
const char* const kBeyond[] = {"1e308", "-1e308", "1e20", "99999999999999999", "922337203685478"};

class TypedInvoiceNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    ASSERT_TRUE(CurrentDatabase);
    firm_ = fakturyfixture::Build(*CurrentDatabase);
    AmountFormat = QStringLiteral("0.00");
    kursyfixture::Reset();
    kursyfixture::WriteFile(kursyfixture::Bytes());
    LoadKursy();
  }
  void TearDown() override {
    Faktury_edit::Instance().Form_Unload();
    kursyfixture::Reset();
    CloseRecordset();
    CurrentDatabase.reset();
  }
  db::Database& D() { return *CurrentDatabase; }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return D().Scalar(sql, params); }
  // The editor on the sale invoice, shown as the user sees it.
  Faktury_edit& Show() {
    Faktury_edit& e = Faktury_edit::Instance();
    e.poleId = QString::number(firm_.sprzedaz);
    EXPECT_TRUE(e.GetInfo());
    e.Form->show();
    QApplication::processEvents();
    return e;
  }
  fakturyfixture::Firm firm_;
};

// In the shown box: a click into it and the text typed over what it holds.
void TypeInto(QLineEdit* box, const QString& text) {
  userinput::Click(box);
  userinput::Retype(text);
}

// The currency dialog: EUR chosen, the rate typed, "Ustaw" clicked. A
// refused rate leaves the dialog open with its message; it is then
// cancelled.
TEST_F(TypedInvoiceNumbers, TheCurrencyDialogRefusesRatesNoTotalCanBeWorkedOutWith) {
  const QString before = InvoiceRows(D());
  const double brutto = 124.6;  // 2 × 12,30 + 1 × 100, the sum of the lines
  const char* const rates[] = {"1e308", "-5", "1e20", "0", "1e-320", "0,00004", "922337203685478"};
  for (const char* rate : rates) {
    SCOPED_TRACE(rate);
    Faktury_edit& e = Show();
    vb::MsgBoxCapture boxes;
    bool stayedOpen = false;
    ModalCapture modal;
    modal.Answer("Faktury_waluta", [&](QDialog& shown) {
      auto& dialog = static_cast<Faktury_waluta&>(shown);
      dialog.poleCombo->setCurrentIndex(2);  // EUR
      TypeInto(dialog.poletxt[0], QString::fromUtf8(rate));
      userinput::Click(dialog.ButtonOk);
      stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
      EXPECT_TRUE(dialog.poletxt[0]->hasFocus());
      userinput::Click(dialog.ButtonClose);
    });
    userinput::Click(e.ButtonWaluta);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(Utf8("Pole „Kurs” nie jest liczbą od 0,0001 do 922")))
        << boxes.LastPrompt().toStdString();
    EXPECT_EQ(e.ButtonWaluta->Caption(), Utf8("Waluta: PLN"));
    boxes.Clear();
    userinput::Click(e.ButtonSave);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Value("SELECT waluta_kurs FROM faktury WHERE id = ?", {firm_.sprzedaz}).toDouble(), 1.0);
    e.Form_Unload();
  }
  // Saved as it was: the stored rows are those read.
  EXPECT_EQ(InvoiceRows(D()).count(QStringLiteral("faktury:")), before.count(QStringLiteral("faktury:")));
  EXPECT_EQ(Value("SELECT brutto FROM faktury WHERE id = ?", {firm_.sprzedaz}).toDouble(), brutto);

  // An ordinary rate is stored, and the totals in złoty follow it.
  Faktury_edit& e = Show();
  ModalCapture modal;
  modal.Answer("Faktury_waluta", [&](QDialog& shown) {
    auto& dialog = static_cast<Faktury_waluta&>(shown);
    dialog.poleCombo->setCurrentIndex(2);
    TypeInto(dialog.poletxt[0], QStringLiteral("12,50"));
    userinput::Click(dialog.ButtonOk);
  });
  vb::MsgBoxCapture boxes;
  userinput::Click(e.ButtonWaluta);
  EXPECT_EQ(e.ButtonWaluta->Caption(), Utf8("Waluta: EUR"));
  userinput::Click(e.ButtonSave);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Value("SELECT waluta_kurs FROM faktury WHERE id = ?", {firm_.sprzedaz}).toDouble(), 12.5);
  EXPECT_EQ(Value("SELECT waluta_symbol FROM faktury WHERE id = ?", {firm_.sprzedaz}).toString(), "EUR");
}

// "Dane towaru lub usługi": a quantity or a price no line value can hold is
// refused in its box; the line is not added, and the save stores the
// invoice with the totals of the lines it holds.
TEST_F(TypedInvoiceNumbers, TheLineDialogRefusesNumbersBeyondTheBound) {
  struct Case {
    int box;  // 0 the net price, 2 the quantity
    const char* text;
    const char* message;  // the start of it
  };
  std::vector<Case> cases;
  for (const char* beyond : kBeyond) {
    cases.push_back({2, beyond, "Błędna ilość!"});
    cases.push_back({0, beyond, "Pole „Cena netto” nie jest liczbą od -922"});
  }
  // Within the bound one by one, but not their product.
  cases.push_back({2, "922337203685477", "Wartość pozycji przekracza największą kwotę"});
  const double brutto = 124.6;  // 2 × 12,30 + 1 × 100, the sum of the lines
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.box == 2 ? " quantity" : " price"));
    Faktury_edit& e = Show();
    const int rows = e.Lista->rowCount();
    const QString totals = e.Label2->text();
    vb::MsgBoxCapture boxes;
    bool refusedInTheBox = false;
    ModalCapture modal;
    modal.Answer("Faktury_pole", [&](QDialog& shown) {
      auto& dialog = static_cast<Faktury_pole&>(shown);
      TypeInto(dialog.poletxt[0], QStringLiteral("Klej"));
      dialog.poleVat->setCurrentText(QStringLiteral("23"));
      TypeInto(dialog.poleWaluta[0], c.box == 0 ? QString::fromUtf8(c.text) : QStringLiteral("10"));
      TypeInto(dialog.poletxt[2], c.box == 2 ? QString::fromUtf8(c.text) : QStringLiteral("2"));
      boxes.Clear();
      userinput::Click(dialog.ButtonSave);
      refusedInTheBox = dialog.isVisible() && dialog.result() != QDialog::Accepted;
      ASSERT_EQ(boxes.Calls().size(), 1);
      EXPECT_TRUE(boxes.LastPrompt().startsWith(Utf8(c.message))) << boxes.LastPrompt().toStdString();
      userinput::Click(dialog.ButtonClose);
    });
    userinput::Click(e.ButtonAdd);
    EXPECT_TRUE(refusedInTheBox);
    EXPECT_EQ(e.Label2->text(), totals);
    boxes.Clear();
    userinput::Click(e.ButtonSave);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    // A cancelled Add leaves an empty row; the stored total is the sum of
    // the lines stored.
    EXPECT_GE(e.Lista->rowCount(), rows);
    EXPECT_EQ(Value("SELECT brutto FROM faktury WHERE id = ?", {firm_.sprzedaz}).toDouble(), brutto);
    e.Form_Unload();
    D().Execute("DELETE FROM faktury_pola WHERE kat = ? AND (nazwa IS NULL OR nazwa = '')", {firm_.sprzedaz});
  }
}

// Two lines that each hold an amount, whose sum does not: the save says so
// and stores nothing; the stored total stays the sum of the stored lines.
TEST_F(TypedInvoiceNumbers, TheSaveRefusesTotalsNoAmountHolds) {
  Faktury_edit& e = Show();
  const QString before = InvoiceRows(D());
  vb::MsgBoxCapture boxes;
  ModalCapture modal;
  modal.Answer(
      "Faktury_pole",
      [&](QDialog& shown) {
        auto& dialog = static_cast<Faktury_pole&>(shown);
        TypeInto(dialog.poletxt[0], QStringLiteral("Dźwig"));
        dialog.poleVat->setCurrentText(QStringLiteral("23"));
        TypeInto(dialog.poleWaluta[0], QStringLiteral("1"));
        TypeInto(dialog.poletxt[2], QStringLiteral("600000000000000"));
        userinput::Click(dialog.ButtonSave);
      },
      true);
  userinput::Click(e.ButtonAdd);
  userinput::Click(e.ButtonAdd);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  userinput::Click(e.ButtonSave);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), Utf8("Suma wartości pozycji przekracza największą kwotę, jaką program "
                                     "przechowuje (922\u00A0337\u00A0203\u00A0685\u00A0477)."));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  EXPECT_TRUE(e.IsLoaded());
  EXPECT_EQ(InvoiceRows(D()), before);
}

// The numbers of a save that no window typed (an older file's, or a grid
// filled by other means): refused as a whole before anything is written.
TEST_F(TypedInvoiceNumbers, NumbersFaultNamesWhatNoAmountHolds) {
  struct Case {
    const char* what;
    std::function<void(fakturyedit::InvoiceToSave&)> spoil;
    const char* message;  // "" for none
  };
  const Case cases[] = {
      {"as read", [](fakturyedit::InvoiceToSave&) {}, ""},
      {"quantity 1e308", [](fakturyedit::InvoiceToSave& f) { f.lines[0].ilosc = "1E+308"; },
       "Ilość w pozycji 1 przekracza"},
      {"value", [](fakturyedit::InvoiceToSave& f) { f.lines[1].ilosc = "922337203685477"; },
       "Wartość w pozycji 2 przekracza"},
      {"rate 0, an older row's", [](fakturyedit::InvoiceToSave& f) { f.waluta.kurs = 0; }, ""},
      {"rate -5", [](fakturyedit::InvoiceToSave& f) { f.waluta.kurs = -5; }, "Pole „Kurs” nie jest liczbą"},
      {"rate inf", [](fakturyedit::InvoiceToSave& f) { f.waluta.kurs = HUGE_VAL; },
       "Pole „Kurs” nie jest liczbą"},
      {"złoty total", [](fakturyedit::InvoiceToSave& f) { f.waluta.kurs = 1e13; },
       "Wartość w pozycji 2 przekracza"},  // 100 × 1e13; line 1 is 24,6 × 1e13
      {"gross total", [](fakturyedit::InvoiceToSave& f) { f.brutto = HUGE_VAL; },
       "Wartość brutto faktury przekracza"},
      {"payments", [](fakturyedit::InvoiceToSave& f) { f.wplaty = 1e308; }, "Suma wpłat przekracza"},
  };
  Faktury_edit& e = Show();
  const fakturyedit::InvoiceToSave read = e.ToSave();
  ASSERT_EQ(read.lines.size(), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakturyedit::InvoiceToSave f = read;
    c.spoil(f);
    const QString why = fakturyedit::NumbersFault(f);
    EXPECT_EQ(why.isEmpty(), *c.message == 0) << why.toStdString();
    if (why.isEmpty()) continue;
    EXPECT_TRUE(why.startsWith(Utf8(c.message))) << why.toStdString();
    const QString before = InvoiceRows(D());
    try {
      fakturyedit::SaveInvoice(D(), f, 0, false);
      ADD_FAILURE() << "stored";
    } catch (const db::Error& error) {
      EXPECT_EQ(error.Description(), why);
    }
    EXPECT_EQ(InvoiceRows(D()), before);
  }
}

// "Faktury - wpłata": an amount no sum of payments can hold is refused
// with the window's message, and nothing is stored; 12,50 is.
TEST_F(TypedInvoiceNumbers, ThePaymentWindowRefusesAmountsBeyondTheBound) {
  Faktury_edit& e = Show();
  const qint64 payments = Value("SELECT COUNT(*) FROM faktury_wplaty").toLongLong();
  const auto pay = [&](const QString& amount, QString* message) {
    vb::MsgBoxCapture boxes;
    ModalCapture modal;
    modal.Answer("Faktury_wplaty", [&](QDialog& list) {
      ModalCapture item;
      item.Answer("Faktury_wplaty_item", [&](QDialog& shown) {
        auto& dialog = static_cast<Faktury_wplaty_item&>(shown);
        TypeInto(dialog.poleCur, amount);
        userinput::Click(dialog.ButtonSave);
        if (dialog.isVisible()) userinput::Click(dialog.ButtonClose);
      });
      static_cast<Faktury_wplaty&>(list).Toolbar_main_ButtonClick(QStringLiteral("new"));
      list.reject();
    });
    userinput::Click(e.BlueCommand1);
    *message = boxes.LastPrompt();
  };
  for (const char* amount : kBeyond) {
    SCOPED_TRACE(amount);
    QString message;
    pay(QString::fromUtf8(amount), &message);
    EXPECT_EQ(message, Utf8("Niewłaściwa kwota!"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM faktury_wplaty").toLongLong(), payments);
  }
  QString message;
  pay(QStringLiteral("12,50"), &message);
  EXPECT_EQ(message, QString());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM faktury_wplaty WHERE kwota = 12.5").toLongLong(), 1);
}

// The payments' sum is checked where it is stored, whoever stores it.
TEST_F(TypedInvoiceNumbers, ThePaymentsSumStaysAnAmount) {
  fakturywplaty::Wplata w;
  w.id = -1;
  w.data = QDate(2024, 3, 1);
  w.kwota = 900000000000000.0;
  fakturywplaty::Zapisz(D(), firm_.sprzedaz, w);
  const QString before = InvoiceRows(D());
  w.kwota = 100000000000000.0;
  EXPECT_THROW(fakturywplaty::Zapisz(D(), firm_.sprzedaz, w), db::Error);
  EXPECT_EQ(InvoiceRows(D()), before);
}

}  // namespace
