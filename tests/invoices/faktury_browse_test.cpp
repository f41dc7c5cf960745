// "Przeglądarka faktur" as a user drives it: the month's sale invoices with
// the seeded columns, the kind, the year box with its buttons and arrow
// keys, OK and "Anuluj" for the warehouse editor, the demand target's
// refusals and what it is given, an empty month, and the column widths kept
// from one opening to the next.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>
#include <optional>
#include <vector>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "controls/selectperiod.h"
#include "documents/magazyn_data.h"
#include "documents/magazyn_newdoc.h"
#include "invoices/faktury_browse.h"
#include "invoices/faktury_browse_data.h"
#include "invoices/faktury_raporty.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "rejestr_vat_fixture.h"
#include "shared/listview.h"
#include "support/mouseat.h"
#include "support/numberboxes.h"
#include "support/userinput.h"

namespace {

using fakturybrowse::Odmowa;

// Each row sets the kind, the sum paid and the payment date against an invoice of 100 due on 19
// March 2024. Kind 0 looks at the sum alone; kind 1 also compares the payment date with the due
// date, which is why 40 paid on the 19th is refused and 40 paid on the 21st is taken.
TEST(FakturyBrowseOcena, WhatADemandAndANoteRefuse) {
  const QDate due(2024, 3, 19);
  struct Case {
    int rodzaj;
    double wplaty;
    QDate paidOn;
    Odmowa expected;
  } cases[] = {
      {0, 100, due.addDays(5), Odmowa::Zaplacona},  // a demand takes no paid invoice
      {0, 40, due, Odmowa::Brak},                   // a part paid one it takes
      {1, 100, due, Odmowa::ZaplaconaWTerminie},    // paid on the due date
      {1, 100, due.addDays(-3), Odmowa::ZaplaconaWTerminie},
      {1, 100, due.addDays(1), Odmowa::Brak},  // paid late: interest is due
      {1, 40, due, Odmowa::Niezaplacona},      // part paid in time
      {1, 40, due.addDays(2), Odmowa::Brak},
      {1, 100, QDate(), Odmowa::Brak},                // no payment date: no day test
      {1, 100.004, due, Odmowa::ZaplaconaWTerminie},  // equal to the grosz
  };
  for (const Case& c : cases) {
    fakturybrowse::FakturaWezwania f;
    // With the gross fixed at 100, a payment of 100.004 differs by less than half a grosz and has
    // to count as paid in full.
    f.brutto = 100;
    f.wplaty = c.wplaty;
    f.termin = QDateTime(due, QTime(0, 0));
    f.zaplacono = c.paidOn;
    EXPECT_EQ(fakturybrowse::Ocena(c.rodzaj, f), c.expected) << c.rodzaj << " " << c.wplaty;
  }
  EXPECT_EQ(fakturybrowse::OdmowaTekst(Odmowa::Zaplacona),
            "Do wezwania do zapłaty nie można dodawać dokumentów już zapłaconych!");
}

// The demand window's members as a small test window holds them.
struct Demand : FakturyBrowseTarget {
  int rodzaj = 0;
  QString nKontrahent, inID, poletxt0;
  QVariant termin, zaplacono;
  QString waluta1, waluta2;
  int odsetki = 0;
  int Rodzaj() const override { return rodzaj; }
  void SetNKontrahent(const QString& id) override { nKontrahent = id; }
  void SetInID(const QString& id) override { inID = id; }
  void SetPoletxt0(const QString& text) override { poletxt0 = text; }
  // Index 0 is the due date and every other index lands in zaplacono; the amounts below split at
  // index 1 instead.
  void SetPoleData(int index, const QVariant& value) override { (index == 0 ? termin : zaplacono) = value; }
  void SetPoleWaluta(int index, const QString& text) override { (index == 1 ? waluta1 : waluta2) = text; }
  // Counts the calls, so a test can tell a refusal (still 0) from an invoice handed over exactly
  // once (1).
  void GetOdsetki() override { ++odsetki; }
};

// Seeds every invoice on the first of the current month, the month the window opens on, so the
// tests find them without touching the month or year box.
class FakturyBrowseTest : public rejestrtest::RejestrVatTest {
 protected:
  void SetUp() override {
    RejestrVatTest::SetUp();
    const QDate first(today.year(), today.month(), 1);
    // Paid in full, 123,00 of 123; the next one has only 23,00 of 123 paid. The refusals and the
    // paid column both depend on this pair.
    paid = Faktura(0, "01/T", first, first, 100, 123, "123,00", {L("Kabel", "1", "100,00", "23", "123,00")});
    part = Faktura(0, "02/T", first, first, 100, 123, "23,00", {L("Kabel", "1", "100,00", "23", "123,00")},
                   QStringLiteral("Anna Nowak"));
    // Both sale invoices fall due on the 15th (the first plus 14 days) and belong to contractor 7,
    // the id the demand target is later expected to receive.
    Db().Execute(
        "UPDATE faktury SET id_kontrahent = 7, is_termin = -1, termin_zaplaty = ? WHERE id IN (?, ?)",
        {QDateTime(first.addDays(14), QTime(0, 0)), paid, part});
    // This one and 04/SZ lie in the same month as the sale invoices but must stay out of the list,
    // so they would show up as extra numbers if the filter let them through.
    const qint64 pro =
        Faktura(0, "03/PRO", first, first, 10, 12.3, "0", {L("Kabel", "1", "10,00", "23", "12,30")},
                QStringLiteral("Jan Kowalski"), 1, true);
    const qint64 tpl =
        Faktura(0, "04/SZ", first, first, 10, 12.3, "0", {L("Kabel", "1", "10,00", "23", "12,30")});
    // The template mark is set afterwards by SQL; apart from it the row is seeded like an ordinary
    // sale invoice.
    Db().Execute("UPDATE faktury SET szablon = -1 WHERE id = ?", {tpl});
    // The leading 1 puts this invoice under the second kind button, so it appears only after that
    // button is clicked.
    Faktura(1, "FZ/T", first, first, 10, 12.3, "0", {L("Kabel", "1", "10,00", "23", "12,30")});
    Q_UNUSED(pro);
  }
  void TearDown() override { RejestrVatTest::TearDown(); }
  static QStringList Numbers(const Faktury_browse& w) {
    QStringList out;
    // The column is looked up by key. Positions count from 1: column 1 is the item's own text and
    // column n is SubItems(n - 1).
    const int col = w.Faktury_Lista->ColumnPosition("numer");
    for (int i = 1; i <= w.Faktury_Lista->Count(); ++i)
      out << (col == 1 ? w.Faktury_Lista->Item(i)->Text : w.Faktury_Lista->Item(i)->SubItems(col - 1).Text);
    return out;
  }
  // Selects the row with the number, as a click on it.
  static void ClickRow(Faktury_browse& w, const QString& numer) {
    const QStringList numbers = Numbers(w);
    const int row = int(numbers.indexOf(numer));
    // A missing number gives -1 and stops here, before it is used as a row. The assertion leaves
    // only this helper; the calling test goes on.
    ASSERT_GE(row, 0) << numer.toStdString();
    ListView* list = w.Faktury_Lista;
    // The rectangle is in viewport coordinates, so its centre has to be mapped to the window
    // before the click.
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    ASSERT_TRUE(testsupport::ClickAt(w, list->viewport()->mapTo(&w, rect.center())));
  }
  static void Spin(Faktury_browse& w, bool up) {
    YearSpin* spin = w.ButtonChangeYear;
    // Aims at the middle of the upper or lower half: with a height of 20, y is 5 for up and 15 for
    // down.
    const QPoint at(spin->width() / 2, up ? spin->height() / 4 : spin->height() * 3 / 4);
    ASSERT_TRUE(testsupport::ClickAt(w, spin->mapTo(&w, at)));
  }

  // Read once when the fixture is built, so the seeded dates and the expected values share one
  // day.
  const QDate today = platform::Today();
  qint64 paid = 0, part = 0;
  ModalCapture modal;
  vb::MsgBoxCapture boxes;
};

TEST_F(FakturyBrowseTest, ThisMonthsSalesAndTheYearBox) {
  Faktury_browse w(nullptr);
  w.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.windowTitle(), "Przeglądarka faktur");
  EXPECT_TRUE(w.FakturyRodzajCheck[0]->isChecked());
  // The combo index counts from 0, so March is index 2.
  EXPECT_EQ(w.poleMonth->currentIndex(), today.month() - 1);
  EXPECT_EQ(w.poleRok->text(), QString::number(today.year()));
  QStringList headers;
  for (int i = 1; i <= w.Faktury_Lista->ColumnCount(); ++i) headers << w.Faktury_Lista->Column(i).Text;
  EXPECT_EQ(headers,
            QStringList({"Numer", "Wystawiono", "Kontrahent", "Termin zapłaty", "Zapłacono", "Brutto"}));
  EXPECT_EQ(Numbers(w), QStringList({"01/T", "02/T"}));
  EXPECT_EQ(w.Faktury_Lista->Item(1)->SmallIcon, "paper");
  // SubItems(4) is the fifth column, "Zapłacono": a full payment reads as a percentage, a partial
  // one as the amount paid.
  EXPECT_EQ(w.Faktury_Lista->Item(1)->SubItems(4).Text, "100%");
  EXPECT_EQ(w.Faktury_Lista->Item(2)->SubItems(4).Text, "23,00");
  // The first row is selected on opening, so OK can take an invoice without a click on the list.
  EXPECT_TRUE(w.Faktury_Lista->Item(1)->Selected());

  userinput::Click(w.FakturyRodzajCheck[1]);
  EXPECT_EQ(Numbers(w), QStringList({"FZ/T"}));

  // The year box and its buttons.
  struct Step {
    // Null keeps the year left by the row before, so the second step goes from 2006 to 2007. The
    // rows therefore depend on their order.
    const char* typed;
    bool up;
    const char* shown;
  } steps[] = {{"2005", true, "2006"},  {nullptr, true, "2007"}, {"1970", true, "1980"},
               {"1970", false, "1980"}, {"2150", true, "2099"},  {"1980", false, "1980"},
               {"2010", false, "2009"}};
  // The buttons keep the result within 1980 to 2099: 1970 gives 1980 in either direction, 2150
  // going up gives 2099, and 1980 going down stays.
  for (const Step& s : steps) {
    if (s.typed) {
      userinput::Click(w.poleRok);
      userinput::Retype(QString::fromLatin1(s.typed));
    }
    Spin(w, s.up);
    EXPECT_EQ(w.poleRok->text(), s.shown) << (s.typed ? s.typed : "again");
  }
  // The arrow keys in the box do the same; an empty month lists nothing and
  // OK does nothing.
  userinput::Click(w.poleRok);
  // The last step left 2009, so one key up gives 2010 and two down give 2008.
  userinput::Key(Qt::Key_Up);
  EXPECT_EQ(w.poleRok->text(), "2010");
  userinput::Key(Qt::Key_Down);
  userinput::Key(Qt::Key_Down);
  EXPECT_EQ(w.poleRok->text(), "2008");
  EXPECT_EQ(w.Faktury_Lista->Count(), 0);
  userinput::Click(w.ButtonOK);
  EXPECT_TRUE(w.isVisible());
  EXPECT_FALSE(w.Wybrany);
}

// The year typed into the shown window picks the month's list: a year from
// 1 to 9999 lists that year's invoices and OK takes the one chosen; any
// other text (no year, letters after the digits, a fraction, a number
// beyond 9999) lists nothing, so OK chooses nothing, with no message. The
// value is the year of the invoice OK took, 0 for none.
TEST_F(FakturyBrowseTest, ATypedYearListsThatYearsInvoicesAndAnyOtherTextNothing) {
  numberboxes::Window window;
  window.open = [] {
    auto w = std::make_unique<Faktury_browse>(nullptr);
    w->show();
    QCoreApplication::processEvents();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  window.save = [](QWidget& w) { userinput::Click(static_cast<Faktury_browse&>(w).ButtonOK); };
  window.snapshot = [](QWidget& w) { return static_cast<Faktury_browse&>(w).Wybrany.value_or(QString()); };
  // Turns the outcome into a number. Choosing nothing counts as 0 only if the list is empty; with
  // rows still listed, or with an invoice other than 01/T taken, there is no value and the row
  // cannot match.
  window.stored = [this](QWidget& w, NumberBox&) -> std::optional<double> {
    const auto& browser = static_cast<Faktury_browse&>(w);
    if (!browser.Wybrany)
      return browser.Faktury_Lista->Count() == 0 ? std::optional<double>(0) : std::nullopt;
    return *browser.Wybrany == QStringLiteral("01/T") ? std::optional<double>(today.year()) : std::nullopt;
  };
  window.rows = [this](NumberBox&) {
    std::vector<numberboxes::Row> rows;
    // 1980 and 9999 are valid years, but nothing is seeded in them, so they end with an empty list
    // just like the unreadable texts.
    for (const char* none : {"1e308", "-1e308", "1e20", "3000000000", "10000", "abc", "12abc", "2026abc",
                             "1,2,3", "-5", "-0", "0", "1,5", "1e-320", "1980", "9999"})
      rows.push_back({QString::fromLatin1(none), numberboxes::Outcome::Zero, 0});
    rows.push_back({QString::number(today.year()), numberboxes::Outcome::Stored, double(today.year())});
    return rows;
  };
  EXPECT_EQ(numberboxes::RunTable(window), 1);
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(FakturyBrowseTest, TheWarehouseEditorGetsTheNumber) {
  MagazynNewDoc& editor = MagazynNewDoc::Instance();
  editor.Load(magazyn::kWZ, QString(), false, [] { return false; });
  editor.Form->show();
  QCoreApplication::processEvents();
  // A known old text shows that "Anuluj" leaves the field alone.
  editor.poletxt[2]->setText("stary");

  // The answer has to be registered before the click that opens the window, because it is what
  // drives and closes it.
  modal.Answer("Faktury_browse", [this](QDialog& d) {
    auto& w = static_cast<Faktury_browse&>(d);
    userinput::Click(w.ButtonClose);
  });
  userinput::Click(editor.ButtonSelect);
  EXPECT_EQ(editor.poletxt[2]->text(), "stary");

  modal.Answer("Faktury_browse", [this](QDialog& d) {
    auto& w = static_cast<Faktury_browse&>(d);
    // Picks the second row, not the preselected first, so the result proves that the click
    // counted.
    ClickRow(w, "02/T");
    userinput::Click(w.ButtonOK);
    EXPECT_FALSE(w.isVisible());
  });
  userinput::Click(editor.ButtonSelect);
  EXPECT_EQ(editor.poletxt[2]->text(), "02/T");

  // The double click takes the row as OK does.
  modal.Answer("Faktury_browse", [this](QDialog& d) {
    auto& w = static_cast<Faktury_browse&>(d);
    ListView* list = w.Faktury_Lista;
    // Hits the first row in its second column, so the double click is tried away from the number
    // itself.
    const QRect rect = list->visualRect(list->model()->index(0, 1));
    ASSERT_TRUE(testsupport::DoubleClickAt(w, list->viewport()->mapTo(&w, rect.center())));
  });
  userinput::Click(editor.ButtonSelect);
  EXPECT_EQ(editor.poletxt[2]->text(), "01/T");

  // A demand target opened over the editor: only the target is written.
  Demand demand;
  // Kind 0 accepts the part paid 02/T, so the window closes without a refusal.
  demand.rodzaj = 0;
  modal.Answer("Faktury_browse", [this](QDialog& d) {
    auto& w = static_cast<Faktury_browse&>(d);
    ClickRow(w, "02/T");
    userinput::Click(w.ButtonOK);
  });
  ShowFakturyBrowse(editor.Form, demand);
  EXPECT_EQ(demand.poletxt0, "02/T");
  EXPECT_EQ(editor.poletxt[2]->text(), "01/T");
  EXPECT_TRUE(modal.Unanswered().isEmpty());
  // The editor comes from Instance() and is not owned by this test, so its state is released
  // explicitly.
  editor.Unload();
}

TEST_F(FakturyBrowseTest, TheDemandTargetsRefusalsAndWhatItIsGiven) {
  const QDate first(today.year(), today.month(), 1);
  const QDate due = first.addDays(14);
  auto choose = [this](const QString& numer, bool closes) {
    // The number and the flag are captured by value because the answer runs later, after this
    // helper has returned.
    modal.Answer("Faktury_browse", [this, numer, closes](QDialog& d) {
      auto& w = static_cast<Faktury_browse&>(d);
      ClickRow(w, numer);
      userinput::Click(w.ButtonOK);
      EXPECT_EQ(w.isVisible(), !closes) << numer.toStdString();
      // A refusal leaves the window open, so it has to be closed here for the opening call to
      // return.
      if (!closes) userinput::Click(w.ButtonClose);
    });
  };

  Demand wezwanie;
  choose("01/T", false);
  ShowFakturyBrowse(nullptr, wezwanie);
  EXPECT_EQ(boxes.LastPrompt(), "Do wezwania do zapłaty nie można dodawać dokumentów już zapłaconych!");
  EXPECT_EQ(wezwanie.odsetki, 0);

  Demand nota;
  nota.rodzaj = 1;
  // With both payment dates on the due date, 01/T is refused as paid in time and 02/T, with 23 of
  // 123 paid, as unpaid.
  Db().Execute("UPDATE faktury SET data_zaplaty = ? WHERE id IN (?, ?)",
               {QDateTime(due, QTime(0, 0)), paid, part});
  choose("01/T", false);
  ShowFakturyBrowse(nullptr, nota);
  EXPECT_EQ(boxes.LastPrompt(), "Do not odsetkowych nie można dodawać dokumentów zapłaconych w terminie!");
  choose("02/T", false);
  ShowFakturyBrowse(nullptr, nota);
  EXPECT_EQ(boxes.LastPrompt(), "Do not odsetkowych nie można dodawać dokumentów niezapłaconych!");
  // The same target went through both refusals, so an empty id shows that neither wrote to it.
  EXPECT_TRUE(nota.inID.isEmpty());

  // Paid after its due date: taken.
  Db().Execute("UPDATE faktury SET data_zaplaty = ? WHERE id = ?",
               {QDateTime(due.addDays(3), QTime(0, 0)), paid});
  // Drops the earlier refusals, so the check below sees only messages from the accepted choice.
  boxes.Clear();
  choose("01/T", true);
  ShowFakturyBrowse(nullptr, nota);
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(nota.nKontrahent, "7");
  EXPECT_EQ(nota.inID, QString::number(paid));
  EXPECT_EQ(nota.poletxt0, "01/T");
  EXPECT_EQ(nota.termin.toDateTime().date(), due);
  EXPECT_EQ(nota.waluta1, "123,00");
  EXPECT_EQ(nota.waluta2, "123,00");
  // The date handed over is compared with today, not with the 18th stored in data_zaplaty above.
  EXPECT_EQ(nota.zaplacono.toDateTime().date(), today);
  // One call over three openings with this target: only the accepted invoice triggers it.
  EXPECT_EQ(nota.odsetki, 1);
  EXPECT_TRUE(modal.Unanswered().isEmpty());
}

TEST_F(FakturyBrowseTest, AColumnWidthIsKept) {
  // Starting from 0 makes the final check fail if the second opening never reads a width.
  int width = 0;
  modal.Answer("Faktury_browse", [&](QDialog& d) {
    auto& w = static_cast<Faktury_browse&>(d);
    w.Faktury_Lista->header()->resizeSection(2, 250);
    // Leaves through "Anuluj", so the width has to be kept even when no invoice is chosen.
    userinput::Click(w.ButtonClose);
  });
  ShowFakturyBrowse(nullptr);
  modal.Answer("Faktury_browse", [&](QDialog& d) {
    auto& w = static_cast<Faktury_browse&>(d);
    width = w.Faktury_Lista->header()->sectionSize(2);
    userinput::Click(w.ButtonClose);
  });
  ShowFakturyBrowse(nullptr);
  EXPECT_NEAR(width, 250, 1);
}

}  // namespace
