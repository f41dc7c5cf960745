// A correction as the invoice window's "Korekta" tab shows it, as it is
// saved and as it is printed: one set of figures. A 60-line invoice is
// corrected in the shown window (a line taken out, quantities lowered,
// prices changed), in each summation mode, in złoty and in euro; the tab's
// differences and totals, read off its widgets, are then those of the
// printout of the saved correction and of the stored lines summed as the
// invoice reports sum them, and each difference is the difference of the
// two totals, to the grosz.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "../controls/mouse.h"
#include "invoice_fixture.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_edit_calc.h"
#include "invoices/faktury_raporty_values.h"
#include "invoices/print/korektaprint.h"
#include "invoices/sumator.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "shared/modal.h"

using namespace invoicetest;

namespace {

// The amounts of a text in the order written ("Wartość netto: [1,00] zł;
// ..." or "12,50 €\r\n54,02 zł").
QStringList Amounts(const QString& text) {
  QStringList out;
  static const QRegularExpression amount(QStringLiteral("-?\\d+,\\d\\d"));
  for (auto it = amount.globalMatch(text); it.hasNext();) out << it.next().captured();
  return out;
}

// The net, VAT and gross of a totals section: in the document's currency,
// then (where it prints two lines, currency over złoty) in złoty.
QStringList Amounts(const VBReportSection& s) {
  QStringList waluta, zl;
  for (int i = 0; i < 3; ++i) {
    const QStringList box = Amounts(s.TextBoxs(i)->Text);
    waluta << box.value(0);
    if (box.size() > 1) zl << box.value(1);
  }
  return waluta + zl;
}

QString F(double value) { return vb::Format(value, QStringLiteral("0.00")); }

double Number(const QString& text) { return vb::CDbl(text); }

// A line of the correction made in the window: its row, the quantity and
// the gross price the user gives it in the line dialog.
struct Zmiana {
  int row;
  double ilosc;
  double brutto;  // < 0: the price stays
};

// Sixty lines at every rate the firm uses, some with a discount, some at a
// gross price with four decimals (a net price of whole grosze at 23 %), so
// that line by line and rate by rate rounding part.
QList<Line> SixtyLines() {
  QList<Line> lines{{QStringLiteral("Pozycja 1"), 1, QStringLiteral("10"), QStringLiteral("23"), 0}};
  const char* rates[] = {"23", "23", "8", "23", "5", "0", "23", "zw", "8", "23"};
  const double quantities[] = {1, 2, 3, 0.5, 4, 1.25, 6, 1, 2, 10};
  for (int i = 1; i < 60; ++i) {
    double brutto = 1.0 + ((i * 37) % 997) / 7.0;
    if (i % 4 == 1) brutto = vb::R2(brutto) * 1.23;
    const double upust = i % 7 == 3 ? 5 : (i % 11 == 4 ? 12.5 : 0);
    const QString vat = QString::fromLatin1(rates[i % 10]);
    lines.append({QStringLiteral("Pozycja %1").arg(i + 1), quantities[i % 10],
                  vb::CStr(i % 4 == 1 ? brutto : vb::R2(brutto)), i % 4 == 1 ? QStringLiteral("23") : vat,
                  upust});
  }
  return lines;
}

class KorektaZgodnosc : public InvoicePrintTest {
 protected:
  void TearDown() override {
    Faktury_edit::Instance().Form_Unload();
    InvoicePrintTest::TearDown();
  }

  // What the tab shows: the three differences and the totals (the
  // document's currency, then złoty when it is another).
  struct Tab {
    QStringList roznica, razem;
  };

  // Opens the invoice in its window, makes the changes in the "Korekta"
  // tab as a user does (the row clicked, "Edytuj", the line dialog
  // confirmed), reads the tab and saves with "Zapisz".
  static Tab CorrectInTheWindow(qint64 id, const QList<Zmiana>& zmiany) {
    Faktury_edit& e = Faktury_edit::Instance();
    Tab tab;
    int next = 0;
    ModalCapture modal;
    modal.Answer(
        "Faktury_pole",
        [&](QDialog& dialog) {
          clsTowarPole& line = *static_cast<Faktury_pole&>(dialog).MyClass;
          const Zmiana& z = zmiany.at(next++);
          line.Ilosc = z.ilosc;
          if (z.brutto >= 0) line.Brutto = z.brutto;
          line.Netto = fakturyedit::NettoZBrutto(line.Brutto, line.Vat);
          line.Changed = true;
        },
        true);
    modal.Answer("Faktury_edit", [&](QDialog& form) {
      QTabBar* bar = e.SSTab1->tabBar();
      mouse::Click(bar, bar->tabRect(1).center());
      EXPECT_EQ(e.SSTab1->currentIndex(), 1);
      for (const Zmiana& z : zmiany) {
        QTableWidgetItem* cell = e.Korekta_Lista->item(z.row, 0);
        e.Korekta_Lista->scrollToItem(cell);
        mouse::Click(e.Korekta_Lista->viewport(), e.Korekta_Lista->visualItemRect(cell).center());
        EXPECT_EQ(e.Korekta_Lista->currentRow(), z.row);
        testsupport::ClickButton(form, QStringLiteral("Edytuj"));
      }
      for (int c = 0; c < 3; ++c) tab.roznica << e.Korekta_Roznica->item(0, c)->text();
      tab.razem = Amounts(e.Label3->text());
      EXPECT_EQ(F(e.Brutto()), tab.razem.value(2));
      testsupport::ClickButton(form, QStringLiteral("Zapisz"));
    });
    vb::MsgBoxCapture boxes;
    EXPECT_TRUE(OpenFakturyEdit(id));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(next, zmiany.size());
    EXPECT_TRUE(modal.Unanswered().isEmpty());
    return tab;
  }
};

TEST_F(KorektaZgodnosc, TheTabTheSavedCorrectionAndThePrintoutAgreeToTheGrosz) {
  const QList<Zmiana> removed{{0, 0, -1}};
  const QList<Zmiana> lowered{{6, 4, -1}, {14, 3, -1}, {23, 0.25, -1}};
  const QList<Zmiana> priced{{2, 3, 17.37}, {11, 2, 3.4567}, {17, 1.25, 0.01}};
  struct Case {
    const char* name;
    QList<Zmiana> zmiany;
  };
  const std::vector<Case> changes{
      {"first line taken out", removed}, {"quantities lowered", lowered}, {"prices changed", priced}};
  int number = 0;
  for (const char* mode : {"0", "1", "2"}) {
    for (const bool foreign : {false, true}) {
      for (const Case& c : changes) {
        SCOPED_TRACE(std::string("mode ") + mode + (foreign ? ", EUR, " : ", PLN, ") + c.name);
        SetOption(QStringLiteral("faktury_wedlug"), QString::fromLatin1(mode));
        SetOption(QStringLiteral("waluta_calc"), foreign ? QStringLiteral("1") : QStringLiteral("0"));
        QVariantMap currency{{"korekta", true},
                             {"korekta_numer", QStringLiteral("K %1/03/24").arg(number + 1)}};
        if (foreign) currency.insert({{"waluta_kurs", 4.3217}, {"waluta", "euro"}, {"waluta_symbol", "EUR"}});
        const qint64 id = AddInvoice(QStringLiteral("%1/03/24").arg(++number), SixtyLines(), currency);

        const Tab tab = CorrectInTheWindow(id, c.zmiany);
        ASSERT_EQ(tab.roznica.size(), 3);
        ASSERT_EQ(tab.razem.size(), foreign ? 6 : 3);
        // The window's edits were saved.
        EXPECT_EQ(CurrentDatabase
                      ->Scalar("SELECT korekta_ilosc FROM faktury_pola WHERE kat = ? ORDER BY rowid LIMIT 1 "
                               "OFFSET ?",
                               {id, c.zmiany.last().row})
                      .toDouble(),
                  c.zmiany.last().ilosc);

        vb::MsgBoxCapture boxes;
        auto report = BuildKorektaPrintout(QString::number(id), 1, true, DefaultTemplate());
        ASSERT_TRUE(report) << boxes.LastPrompt().toStdString();
        const QStringList stare = Amounts(*report->Sections("razem_stare[0]"));
        const QStringList nowe = Amounts(*report->Sections("razem_nowe[0]"));
        const QStringList roznica = Amounts(*report->Sections("roznice_pod[0]"));
        ASSERT_EQ(nowe.size(), tab.razem.size());
        ASSERT_EQ(roznica.size(), foreign ? 6 : 3);

        // The tab shows what is printed: totals, and the differences in the
        // document's currency (the printout's first line).
        EXPECT_EQ(tab.razem, nowe);
        EXPECT_EQ(tab.roznica, roznica.mid(0, 3));
        // Each difference is the difference of the totals, here in złoty too.
        for (int i = 0; i < roznica.size(); ++i)
          EXPECT_EQ(F(Number(nowe[i]) - Number(stare[i])), roznica[i]) << i;
        // The printout's total per rate adds up to its difference.
        const VBReportTable& rates = *report->Tables("tabela_small[0]");
        double brutto = 0;
        for (int r = 0; r < rates.GetRowsCount(); ++r)
          brutto += Number(Amounts(rates.CellText(r, 3)).value(0));
        EXPECT_EQ(F(brutto), roznica[foreign ? 5 : 2]);
        // The amount to return is the gross difference.
        const VBReportSection& bottom = *report->Sections("bottom[0]");
        if (Number(tab.roznica[2]) < 0) {
          EXPECT_EQ(bottom.Labels(0)->Caption, "Do zwrotu:");
          EXPECT_EQ(Amounts(bottom.TextBoxs(0)->Text), QStringList{tab.roznica[2].mid(1)});
        }

        // The stored correction as the invoice reports sum it.
        fakturyraporty::Teksty teksty;
        const auto linie = fakturyraporty::LinieSum(*CurrentDatabase, "id = ?", {id}, teksty);
        cSumator zapisana;
        zapisana.SetWaluta(foreign ? 4.3217 : 1.0);
        fakturyraporty::SumujLinie(zapisana, linie.value(id), true);
        EXPECT_EQ(QStringList({F(zapisana.RazemNetto()), F(zapisana.RazemVat()), F(zapisana.RazemBrutto())}),
                  tab.roznica);
        if (foreign) {
          EXPECT_EQ(QStringList({F(zapisana.RazemWalutaNetto()), F(zapisana.RazemWalutaVat()),
                                 F(zapisana.RazemWalutaBrutto())}),
                    roznica.mid(3));
        }
      }
    }
  }
}

}  // namespace
