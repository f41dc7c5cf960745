// The debtors computed from the invoices: who is listed and in what order,
// the side pane, the debtor window's grid, and its two writes with their
// all-or-nothing transactions.
#include <gtest/gtest.h>

#include "dluznicy_fixture.h"
#include "invoices/faktury_new_data.h"
#include "kontr_fixture.h"
#include "registers/dluznicy_data.h"
#include "support/storedrows.h"

namespace {

using dluznicyfixture::AddFaktura;
using dluznicyfixture::Now;

// Checks the debtor functions against a real database filled with one fixed firm. SetUp stores
// that firm anew for each test, and the ids it hands back let a test address its contractors and
// invoices. Every date-dependent read gets Now() or a day counted from it, so the results don't
// hang on the machine's clock. The tests for writes first provoke a refusal with a trigger, check
// that nothing changed, drop the trigger and repeat the same call.
class DluznicyData : public KontrDbTest {
 protected:
  // The base set-up has to come first, because Fill already writes through Db().
  void SetUp() override {
    KontrDbTest::SetUp();
    firma = dluznicyfixture::Fill(Db());
  }
  // Holds just the ids the tests ask for; the invoices that must not count are stored by Fill
  // without their ids being kept.
  dluznicyfixture::Firma firma;
};

TEST_F(DluznicyData, TheOverdueInvoicesOfExistingContractorsMakeTheList) {
  const QList<dluznicy::Dluznik> list = dluznicy::LoadDluznicy(Db(), 0, Now());
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].id, firma.alfa);
  EXPECT_EQ(list[0].nazwisko, "Alfa Sp. z o.o.");
  EXPECT_EQ(list[0].miejscowosc, "Warszawa");
  EXPECT_EQ(list[0].ilosc, 2);
  // Each invoice is turned into złoty before the sum: 1000 + (100 - 30) x 4 = 1280. Adding the
  // bare amounts would give 1070.
  EXPECT_DOUBLE_EQ(list[0].kwota, 1280);
  EXPECT_DOUBLE_EQ(list[0].zaplacono, 350);
  // FV/3 due today and FV/7 paid in part despite its paid mark.
  EXPECT_EQ(list[1].nazwisko, "Beta...");
  EXPECT_EQ(list[1].miejscowosc, "Kraków");
  EXPECT_EQ(list[1].ilosc, 2);
  // FV/3 brings 500 and FV/7 the unpaid 200 - 100, so the remainder decides and not the paid mark.
  EXPECT_DOUBLE_EQ(list[1].kwota, 600);
  EXPECT_DOUBLE_EQ(list[1].zaplacono, 100);

  // The purchase kind: only Gamma's purchase invoice.
  const QList<dluznicy::Dluznik> ours = dluznicy::LoadDluznicy(Db(), 1, Now());
  ASSERT_EQ(ours.size(), 1);
  EXPECT_EQ(ours[0].nazwisko, "Gamma");
  EXPECT_DOUBLE_EQ(ours[0].kwota, 50);

  // A day earlier FV/3 is not yet due.
  const QList<dluznicy::Dluznik> earlier = dluznicy::LoadDluznicy(Db(), 0, Now().addDays(-1));
  ASSERT_EQ(earlier.size(), 2);
  EXPECT_EQ(earlier[1].ilosc, 1);
  EXPECT_DOUBLE_EQ(earlier[1].kwota, 100);
}

TEST_F(DluznicyData, EqualDebtsFollowTheRestOfTheKeyAndLargeDebtsTheirValue) {
  // The firm's contractors stay in the table, but without an invoice they can't enter the list, so
  // the four debtors added below are the whole result.
  Db().Execute(QStringLiteral("DELETE FROM faktury"));
  // Two debts of 280,00: the payments as text decide, "50,00" above "120,00".
  const qint64 a =
      dluznicyfixture::AddKontrahent(Db(), QStringLiteral("Sto dwadzieścia"), QString(), QStringLiteral("A"));
  const qint64 b =
      dluznicyfixture::AddKontrahent(Db(), QStringLiteral("Pięćdziesiąt"), QString(), QStringLiteral("B"));
  AddFaktura(Db(), {QStringLiteral("A/1"), a, "2024-01-01", "2024-01-10", {{1, "400,00", "23"}}, 120});
  AddFaktura(Db(), {QStringLiteral("B/1"), b, "2024-01-01", "2024-01-10", {{1, "330,00", "23"}}, 50});
  // 1 200 000 000,00 stands above 300 000 000,00 (a text key of nine
  // digits would put it below).
  const qint64 duzy =
      dluznicyfixture::AddKontrahent(Db(), QStringLiteral("Duży"), QString(), QStringLiteral("C"));
  const qint64 sredni =
      dluznicyfixture::AddKontrahent(Db(), QStringLiteral("Średni"), QString(), QStringLiteral("D"));
  // The smaller debt goes in first, so the order of insertion can't produce the expected result by
  // accident.
  AddFaktura(Db(),
             {QStringLiteral("C/1"), sredni, "2024-01-01", "2024-01-10", {{1, "300000000,00", "23"}}, 0});
  AddFaktura(Db(),
             {QStringLiteral("D/1"), duzy, "2024-01-01", "2024-01-10", {{1, "1200000000,00", "23"}}, 0});

  const QList<dluznicy::Dluznik> list = dluznicy::LoadDluznicy(Db(), 0, Now());
  ASSERT_EQ(list.size(), 4);
  EXPECT_EQ(list[0].id, duzy);
  EXPECT_EQ(list[1].id, sredni);
  // 400 - 120 and 330 - 50 both leave 280. Comparing the payments as numbers, largest first, would
  // put a on top, as would the order of insertion; as text "5" stands above "1", so b leads.
  EXPECT_EQ(list[2].id, b);
  EXPECT_EQ(list[3].id, a);
}

// Cut to 16 bits, 70000 would become 4464 and 90000 would become 24464, so a narrowed id would
// miss its row in the list, the grid or the deletion.
TEST_F(DluznicyData, IdsAboveThe16BitRangeAreListedLikeAnyOther) {
  Db().Execute(QStringLiteral("DELETE FROM faktury"));
  Db().Execute(
      QStringLiteral("INSERT INTO kontrahenci (id, kat, nazwisko, miejscowosc, symbol) "
                     "VALUES (70000, 0, 'Daleki; Oddział', 'Ło;dź', 'DAL')"));
  const qint64 id =
      AddFaktura(Db(), {QStringLiteral("X/1"), 70000, "2024-01-01", "2024-01-10", {{2, "50,00", "23"}}, 0});
  // AddFaktura takes the id the database gives, so the invoice is renumbered afterwards. Its lines
  // point to it through kat and must move along, or they would lose their invoice.
  Db().Execute(QStringLiteral("UPDATE faktury SET id = 90000 WHERE id = ?"), {id});
  Db().Execute(QStringLiteral("UPDATE faktury_pola SET kat = 90000 WHERE kat = ?"), {id});
  const QList<dluznicy::Dluznik> list = dluznicy::LoadDluznicy(Db(), 0, Now());
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].id, 70000);
  // A semicolon in the stored name or town comes back as a full stop.
  EXPECT_EQ(list[0].nazwisko, "Daleki. Oddział");
  EXPECT_EQ(list[0].miejscowosc, "Ło.dź");
  EXPECT_DOUBLE_EQ(list[0].kwota, 100);
  const dluznicy::Faktury grid = dluznicy::LoadFaktury(Db(), 0, 70000, Now());
  ASSERT_EQ(grid.rows.size(), 1);
  EXPECT_EQ(grid.rows[0].id, 90000);
  dluznicy::UsunFakture(Db(), 90000);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = 90000")), 0);
}

TEST_F(DluznicyData, TheSidePaneShowsTheBlockTotalsAndInvoicesNewestFirst) {
  const dluznicy::Szczegoly s = dluznicy::LoadSzczegoly(Db(), 0, firma.alfa, Now());
  ASSERT_TRUE(s.blok);
  EXPECT_EQ(*s.blok, "Alfa Sp. z o.o. \r\nPolna 1, Warszawa");
  // The totals are in złoty, while the entries below keep each invoice's own currency: FV/2 adds
  // 280 here but reads 70,00 EUR there.
  EXPECT_DOUBLE_EQ(s.zadluzenie, 1280);
  EXPECT_DOUBLE_EQ(s.wplaty, 350);
  EXPECT_EQ(s.faktury, QStringList({QStringLiteral("FV/2, termin: 10.03.2024\r\nzadłużenie: 70,00 EUR"),
                                    QStringLiteral("FV/1, termin: 01.03.2024\r\nzadłużenie: 1000,00")}));
  const dluznicy::Szczegoly beta = dluznicy::LoadSzczegoly(Db(), 0, firma.beta, Now());
  // The stored name has a line break after "Beta"; what follows it is replaced by three dots,
  // which keeps the name on one line of the block.
  EXPECT_EQ(beta.blok.value_or(QString()), "Beta... \r\nDługa 2, Kraków");
  // An unknown contractor gives an empty block instead of an exception.
  EXPECT_FALSE(dluznicy::LoadSzczegoly(Db(), 0, 999999, Now()).blok);
}

// An overdue invoice an older version stored with payments of 1e308: the
// side pane and the debtor window's totals are read, and their texts show
// the mark, never the digits.
TEST_F(DluznicyData, TheSidePaneShowsAnAmountOutOfEveryBoundAsTheMark) {
  const qint64 id = AddFaktura(
      Db(), {QStringLiteral("FV/9"), firma.alfa, "2024-02-20", "2024-03-02", {{1, "50,00", "23"}}, 0});
  // The sign matters: 50 - (-1e308) is an enormous debt, so the invoice stays on the list, whereas
  // a positive 1e308 would leave nothing owed.
  testsupport::ExecuteAsStored(Db(), "UPDATE faktury SET wplaty = -1e308 WHERE id = ?", {id});
  const dluznicy::Szczegoly s = dluznicy::LoadSzczegoly(Db(), 0, firma.alfa, Now());
  ASSERT_TRUE(s.blok);
  EXPECT_TRUE(s.faktury.contains(QStringLiteral("FV/9, termin: 02.03.2024\r\nzadłużenie: poza zakresem")))
      << s.faktury.join(" | ").toStdString();
  const dluznicy::Faktury f = dluznicy::LoadFaktury(Db(), 0, firma.alfa, Now());
  EXPECT_EQ(f.ZadluzenieText(), QStringLiteral("poza zakresem"));
  EXPECT_EQ(f.WplatyText(), QStringLiteral("poza zakresem"));
}

TEST_F(DluznicyData, TheWindowGridAndItsContractorBlock) {
  const dluznicy::Faktury alfa = dluznicy::LoadFaktury(Db(), 0, firma.alfa, Now());
  ASSERT_EQ(alfa.rows.size(), 2);
  EXPECT_EQ(alfa.rows[0].id, firma.fv2);
  // Days run from the due date to Now(): 10 March to 15 March is 5. The last two cells are the
  // remaining debt and the payment in the invoice's currency, and złoty amounts carry no symbol.
  const std::array<QString, 6> fv2 = {"FV/2", "2024-02-10", "2024-03-10", "dni: 5", "70,00 EUR", "30,00 EUR"};
  const std::array<QString, 6> fv1 = {"FV/1", "2024-02-01", "2024-03-01", "dni: 14", "1000,00", "230,00"};
  EXPECT_EQ(alfa.rows[0].cells, fv2);
  EXPECT_EQ(alfa.rows[1].cells, fv1);
  EXPECT_EQ(alfa.ZadluzenieText(), "1280,00");
  EXPECT_EQ(alfa.WplatyText(), "350,00");
  const dluznicy::Faktury beta = dluznicy::LoadFaktury(Db(), 0, firma.beta, Now());
  ASSERT_EQ(beta.rows.size(), 2);
  EXPECT_EQ(beta.rows[0].cells[0], "FV/3");
  // An invoice due today is already listed, with zero days.
  EXPECT_EQ(beta.rows[0].cells[3], "dni: 0");

  const auto alfaBlok = dluznicy::LoadKontrahent(Db(), firma.alfa);
  ASSERT_TRUE(alfaBlok);
  EXPECT_EQ((*alfaBlok)[0], "Alfa Sp. z o.o.");
  EXPECT_EQ((*alfaBlok)[2], "00-001 Warszawa");
  EXPECT_EQ((*alfaBlok)[3], "");  // no tax number, no "NIP: "
  EXPECT_EQ((*dluznicy::LoadKontrahent(Db(), firma.beta))[3], "NIP: 123-456-78-90");
  EXPECT_FALSE(dluznicy::LoadKontrahent(Db(), 999999));
}

TEST_F(DluznicyData, MarkingPaidWritesEveryInvoiceOrNone) {
  // A refusal at the second invoice leaves the first unmarked too.
  Db().Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF wplaty ON faktury WHEN OLD.id = %1 "
                              "BEGIN SELECT RAISE(ABORT, 'odmowa'); END")
                   .arg(firma.fv1));
  // The order of the ids matters: the trigger refuses only fv1, so fv2 has had its turn before the
  // failure. ABORT backs out just its own statement, so an earlier update disappears only if the
  // whole transaction is rolled back.
  EXPECT_THROW(dluznicy::OznaczOplacone(Db(), {firma.fv2, firma.fv1}), db::Error);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE is_zaplacono <> 0")), 1);  // FV/7 only
  Db().Execute(QStringLiteral("DROP TRIGGER refuse"));

  dluznicy::OznaczOplacone(Db(), {firma.fv2, firma.fv1});
  // Marking paid raises the payment to the full gross in the invoice's own currency: 230 becomes
  // 1230 here, and FV/2 goes from 30 to 100 EUR, not to 400.
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT wplaty FROM faktury WHERE id = ?"), {firma.fv1}).toDouble(),
            1230);
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT wplaty FROM faktury WHERE id = ?"), {firma.fv2}).toDouble(),
            100);
  // The mark is stored as -1, the same value AddFaktura writes for true.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE is_zaplacono = -1 AND id IN (?, ?)"),
                  {firma.fv1, firma.fv2}),
            2);
  EXPECT_TRUE(dluznicy::LoadFaktury(Db(), 0, firma.alfa, Now()).rows.isEmpty());
}

TEST_F(DluznicyData, DeletingRemovesTheInvoiceAndItsLinesOrNeither) {
  Db().Execute(QStringLiteral("INSERT INTO faktury_wplaty (id_faktura, kwota) VALUES (?, 30)"), {firma.fv2});
  // The due-date plan the wizard added for the invoice goes with it.
  const QString numer =
      Db().Scalar(QStringLiteral("SELECT numer FROM faktury WHERE id = ?"), {firma.fv2}).toString();
  // Subject and text are built with the fakturynew helpers, so this row follows their wording if
  // it changes.
  const QString plan = fakturynew::PlanZaplatyTemat(true, numer);
  Db().Execute(
      QStringLiteral("INSERT INTO terminarz (temat, tresc, kontrahent, przedawnienie, ikona) "
                     "SELECT ?, ?, nazwisko, 24, 5 FROM faktury WHERE id = ?"),
      {plan, fakturynew::PlanZaplatyTrescPoczatek(true, numer) + QStringLiteral("100,00"), firma.fv2});
  // The refusal hits the invoice row itself, so its lines and its plan must still be there
  // afterwards, whichever of them was deleted first.
  Db().Execute(
      QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON faktury "
                     "BEGIN SELECT RAISE(ABORT, 'odmowa'); END"));
  EXPECT_THROW(dluznicy::UsunFakture(Db(), firma.fv2), db::Error);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?"), {firma.fv2}), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM terminarz WHERE temat = ?"), {plan}), 1);
  Db().Execute(QStringLiteral("DROP TRIGGER refuse"));

  dluznicy::UsunFakture(Db(), firma.fv2);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury WHERE id = ?"), {firma.fv2}), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?"), {firma.fv2}), 0);
  // The separate payment entry outlives its invoice; the deletion leaves faktury_wplaty alone.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury_wplaty WHERE id_faktura = ?"), {firma.fv2}),
            1);
  // The line of FV/1 shows that the deletion is confined to the given invoice.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM faktury_pola WHERE kat = ?"), {firma.fv1}), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM terminarz WHERE temat = ?"), {plan}), 0);
}

}  // namespace
