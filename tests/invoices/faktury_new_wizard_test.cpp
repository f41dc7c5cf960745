// The new-invoice wizard on a new company file: its captions by kind, the
// totals label, the line lists, the step checks, the numbering and the
// finish with its printout, warehouse document and new contractor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "../controls/mouse.h"
#include "../database/newcompany.h"
#include "controls/bluecommand.h"
#include "documents/magazyn_docs_data.h"
#include "documents/magazyn_open.h"
#include "invoices/faktury_new_data.h"
#include "invoices/faktury_new_open.h"
#include "invoices/faktury_new_wizard.h"
#include "invoices/faktury_newfromid.h"
#include "invoices/faktury_rodzaj.h"
#include "invoices/faktury_termin.h"
#include "invoices/sumator.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/katalog.h"
#include "registers/kondata.h"
#include "registers/kontrahent_dane.h"
#include "scheduler/graphicalcalendar.h"
#include "shared/modal.h"
#include "shared/numbering.h"
#include "shared/startup.h"
#include "shared/state.h"
#include "shown_windows.h"
#include "support/mouseat.h"
#include "support/notices.h"
#include "support/numberboxes.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/today.h"
#include "support/userinput.h"

namespace {

// Types the text into a box as the keyboard does, a key at a time.
void TypeInto(QWidget* box, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(box, &release);
  }
}

class FakturyNewWizard : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create(QStringLiteral("Firma Testowa"));
    ASSERT_TRUE(CurrentDatabase);
    AmountFormat = QStringLiteral("0.00");
    testsupport::Notices().Clear();
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        QStringLiteral("INSERT INTO firma_konta (bank, numer, bic) VALUES ('Bank', '000', '')"));
    prints_.clear();
    docs_.clear();
    katalog_ = QStringLiteral("-1");
    shown::RecordPrintsAndDocuments(modal_, prints_, docs_);
    // The folder for a new contractor: the folder katalog_ names, or the
    // dialog cancelled for "-1".
    modal_.Answer(
        "Move",
        [this](QDialog& dialog) {
          auto& window = static_cast<Move&>(dialog);
          if (katalog_ == QStringLiteral("-1")) {
            testsupport::ClickButton(window, "Anuluj");
            return;
          }
          // "0" stands for the first folder under the register's top node:
          // the top node itself takes no contractors, its OK stays off.
          for (QTreeWidgetItemIterator it(window.kat); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("ID=") + katalog_ ||
                (katalog_ == QStringLiteral("0") && (*it)->parent() && !(*it)->parent()->parent() &&
                 (*it)->parent()->indexOfChild(*it) == 0)) {
              window.kat->setCurrentItem(*it);
              break;
            }
          testsupport::ClickButton(window, "OK");
        },
        true);
    // The line dialog and the contractor dialog are closed unchanged unless
    // a test answers them.
    modal_.Answer(
        "Faktury_pole", [](QDialog&) {}, true);
    modal_.Answer(
        "Faktury_kontrahent", [](QDialog&) {}, true);
  }
  void TearDown() override {
    reporttest::ResetPrinterState();
    CloseRecordset();
    CurrentDatabase.reset();
  }
  qint64 Towar(const QString& nazwa, double stan) {
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        QStringLiteral("INSERT INTO towar (nazwa, rodzaj, stan, vat, brutto) VALUES (?, 1, ?, '23', 1)"),
        {nazwa, stan});
    return CurrentDatabase->LastInsertId();
  }
  qint64 Count(const QString& table, const QString& where = QString()) {
    return newcompany::Count(*CurrentDatabase, table, where);
  }
  std::unique_ptr<Faktury_new_wizard> Sale(bool proforma = false, int rodzaj = 0) {
    FakturaNewPrefill p;
    p.Rodzaj = rodzaj;
    p.IsItProforma = proforma;
    vb::MsgBoxCapture boxes;  // a restart question is answered No
    boxes.Answer(vb::vbNo);
    return PrepareFakturyNewWizard(p, nullptr);
  }
  static void Line(Faktury_new_wizard& w, const QStringList& cells, const QString& id, const QString& cena) {
    w.AddListaRow(cells);
    w.SetListaNew(id);
    w.SetFakturaNew(cena);
  }
  // The worked example's wizard, on step 4.
  std::unique_ptr<Faktury_new_wizard> Example(qint64 ksiazka, qint64 kabel) {
    auto w = Sale();
    w->KontrahentInfo().Nazwa = Utf8("Jan Kowalski");
    w->KontrahentRefresh();
    Line(*w, {Utf8("Usługa serwisowa"), "", "godz.", "", "2", "100,00", "23", "123,00", "10"}, "", "123");
    Line(*w, {Utf8("Książka"), "", "szt.", "", "1", "50,00", "8", "54,00", "0"}, QString::number(ksiazka),
         "54");
    Line(*w, {Utf8("Kabel zasilający"), "", "szt.", "", "3", "10,00", "23", "12,30", "0"},
         QString::number(kabel), "12,3");
    w->MakeSum();
    w->CalculateValues();
    w->Kalendarz->setValue(QDate(2024, 3, 5));
    w->Numer_Faktury = 7;
    w->poleNumer->clear();
    w->GenerujNumer();
    w->poleData[1]->setDate(platform::Today().addDays(14));
    vb::MsgBoxCapture boxes;
    for (int i = 0; i < 3; ++i) w->ButtonNext_Click();
    EXPECT_EQ(w->Krok(), 4) << boxes.LastPrompt().toStdString();
    w->poleWaluta->setText(QStringLiteral("100,00"));
    w->poleData[2]->setDate(QDate(2024, 3, 5));
    return w;
  }

  ModalCapture modal_;
  QList<shown::Printout> prints_;
  QList<MagazynNewDocRequest> docs_;
  QString katalog_;
};

TEST_F(FakturyNewWizard, CaptionsByKind) {
  struct Case {
    bool proforma;
    int rodzaj;
    const char *title, *label2, *opis2, *opis4;
    bool print, onlyMonth;
  } cases[] = {
      {false, 0, "Kreator faktur VAT - SPRZEDAŻ", "Sprzedaż", "Data sprzedaży:", "Wystawia:", true, true},
      {true, 0, "Kreator faktur VAT - PROFORMA", "Proforma", "Data sprzedaży:", "Wystawia:", true, true},
      {false, 1, "Kreator faktur VAT - ZAKUP", "Zakup", "Data otrzymania:", "Odbiera:", false, false},
  };
  for (const Case& c : cases) {
    auto w = Sale(c.proforma, c.rodzaj);
    SCOPED_TRACE(c.title);
    EXPECT_EQ(w->windowTitle(), Utf8(c.title));
    EXPECT_EQ(w->Label2->text(), Utf8(c.label2));
    EXPECT_EQ(w->Opis[2]->text(), Utf8(c.opis2));
    EXPECT_EQ(w->Opis[4]->text(), Utf8(c.opis4));
    EXPECT_EQ(w->Check1->isChecked(), c.print);
    EXPECT_EQ(w->Check4->isEnabled(), c.print);
    EXPECT_EQ(!w->OnlyMonth[0]->isHidden(), c.onlyMonth);
    // A purchase gets no number; a sale and a pro-forma start at 1.
    EXPECT_EQ(w->poleNumer->text(),
              c.rodzaj == 1
                  ? QString()
                  : numbering::GenerujNumer(QStringLiteral("[nr]/[mm]/[rr]##"), 1, platform::Today()));
    EXPECT_EQ(w->KontaList->currentIndex(), 1);
    EXPECT_EQ(w->KontaList->itemText(0), Utf8("(Proszę wybrać konto)"));
  }
}

TEST_F(FakturyNewWizard, TotalsLabelInZlotyAndInACurrency) {
  auto w = Sale();
  EXPECT_EQ(w->Label3->text(), Utf8("Wartość netto: [0,00] zł; VAT: [0,00] zł; brutto: [0,00] zł"));
  EXPECT_EQ(w->Label3->font().pointSize(), 8);

  w->SetWalutaDok({QStringLiteral("EUR (euro)"), QStringLiteral("EUR"), w->WalutaDok().tabela, 4});
  Line(*w, {"Kabel", "", "szt.", "", "2", "10,00", "23", "12,30", "0"}, "", "12,3");
  w->MakeSum();
  w->CalculateValues();
  // 2 x 12,30 = 24,60 gross, 20,00 net; times 4 in złoty.
  EXPECT_EQ(w->Label3->text(), Utf8("Wartość netto: [20,00] EUR; VAT: [4,60] EUR; brutto: [24,60] EUR\r\n"
                                    "Wartość netto: [80,00] zł; VAT: [18,40] zł; brutto: [98,40] zł"));
  EXPECT_EQ(w->Label3->font().pointSize(), 7);
}

TEST_F(FakturyNewWizard, DiscountAndDeletingKeepTheListsParallel) {
  auto w = Sale();
  Line(*w, {"A", "", "", "", "1", "81,30", "23", "100,00", "-5"}, "11", "100");
  w->MakeSum();
  EXPECT_DOUBLE_EQ(w->Sumator().RazemBrutto(), 95.0);  // -5 counts as a 5 % discount

  Line(*w, {"B", "", "", "", "1", "1,00", "23", "1,23", "0"}, "", "1,23");
  Line(*w, {"C", "", "", "", "1", "2,00", "23", "2,46", "0"}, "33", "2,4567");
  w->Lista->setCurrentCell(1, 0);
  w->ButtonDel_Click();
  ASSERT_EQ(w->Lista->rowCount(), 2);
  EXPECT_EQ(w->Lista->item(1, 0)->text(), QStringLiteral("C"));
  EXPECT_EQ(w->FakturaValues(), (QStringList{"100", "2,4567"}));
  EXPECT_EQ(w->ListaValues(), (QStringList{"11", "33"}));
  w->ButtonDel_Click();
  w->ButtonDel_Click();  // the last line: both lists empty
  EXPECT_EQ(w->Lista->rowCount(), 0);
  EXPECT_TRUE(w->FakturaValues().isEmpty());
  EXPECT_TRUE(w->ListaValues().isEmpty());
}

TEST_F(FakturyNewWizard, LineDialogFillsTheRowAndProposesItsUnitNext) {
  Faktury_new_wizard::hidePolaJm.clear();
  Faktury_new_wizard::hidePolaVat.clear();
  auto w = Sale();
  QList<clsTowarPole> seen;
  ModalCapture lines;
  lines.Answer("Faktury_pole", [&](QDialog& dialog) {
    clsTowarPole& line = *static_cast<Faktury_pole&>(dialog).MyClass;
    seen << line;
    line.Changed = true;
    line.Nazwa = QStringLiteral("Kabel");
    line.Jm = QStringLiteral("m");
    line.Vat = QStringLiteral("8");
    line.Ilosc = 2.5;
    line.Brutto = 10.8;
    line.Netto = 10;
    line.Upust = 0;
    line.Id = QStringLiteral("44");
  });
  w->ButtonAdd_Click();
  ASSERT_EQ(w->Lista->rowCount(), 1);
  EXPECT_TRUE(seen[0].Jm.isEmpty());  // nothing saved yet in this run
  EXPECT_EQ(seen[0].Ilosc, 1.0);      // an empty quantity cell is edited as 1
  EXPECT_EQ(w->Lista->item(0, 4)->text(), QStringLiteral("2,5"));
  EXPECT_EQ(w->Lista->item(0, 5)->text(), QStringLiteral("10,00"));
  EXPECT_EQ(w->Lista->item(0, 7)->text(), QStringLiteral("10,80"));
  EXPECT_EQ(w->FakturaValues(), QStringList{QStringLiteral("10,8")});
  EXPECT_EQ(w->ListaValues(), QStringList{QStringLiteral("44")});
  EXPECT_EQ(w->Label3->text(), Utf8("Wartość netto: [25,00] zł; VAT: [2,00] zł; brutto: [27,00] zł"));

  // A later wizard of the run proposes the unit and rate on "Dodaj" only.
  auto next = Sale();
  lines.Answer(
      "Faktury_pole", [&](QDialog& dialog) { seen << *static_cast<Faktury_pole&>(dialog).MyClass; }, true);
  next->ButtonAdd_Click();
  EXPECT_EQ(seen.last().Jm, QStringLiteral("m"));
  EXPECT_EQ(seen.last().Vat, QStringLiteral("8"));
  EXPECT_EQ(next->Lista->rowCount(), 0);  // a cancelled new line leaves no row
  next->Lista->setRowCount(1);
  next->Lista->setItem(0, 2, new QTableWidgetItem(QStringLiteral("szt.")));
  next->Lista->setCurrentCell(0, 0);
  next->ButtonEdit_Click();
  EXPECT_EQ(seen.last().Jm, QStringLiteral("szt."));
}

TEST_F(FakturyNewWizard, ShownWithoutAContractorItAsksForOneAndClosesOnYes) {
  auto w = Sale();
  int asked = 0;
  ModalCapture contractor;
  contractor.Answer("Faktury_kontrahent", [&](QDialog& dialog) {
    ++asked;
    clsKonData& k = *static_cast<Faktury_kontrahent&>(dialog).MyClass;
    k.Nazwa = QStringLiteral("Jan");
    k.Changed = true;
  });
  w->show();
  // The timer opens the contractor dialog once the window runs.
  for (QDeadlineTimer limit(5000); asked == 0 && !limit.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(w->poleKontrahent->text().startsWith(QStringLiteral("Jan\r\n")));

  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbNo);
  w->ButtonClose_Click();
  EXPECT_EQ(boxes.LastPrompt(), Utf8("Czy na pewno chcesz zamknąć kreatora?"));
  EXPECT_TRUE(w->isVisible());
  boxes.Answer(vb::vbYes);
  w->ButtonClose_Click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Count(QStringLiteral("faktury")), 0);
}

TEST_F(FakturyNewWizard, StepChecksStopWithTheirMessages) {
  auto w = Sale();
  vb::MsgBoxCapture boxes;
  w->ButtonNext_Click();
  EXPECT_EQ(boxes.LastPrompt(), Utf8("Proszę wybrać kontrahenta!"));
  EXPECT_EQ(w->Krok(), 1);

  w->KontrahentInfo().Nazwa = QStringLiteral("Jan");
  w->KontaList->setCurrentIndex(0);
  w->ButtonNext_Click();
  EXPECT_EQ(boxes.LastPrompt(), Utf8("Proszę wybrać konto bankowe!"));
  w->KontaList->setCurrentIndex(1);
  w->ButtonNext_Click();
  EXPECT_EQ(w->Krok(), 2);
  EXPECT_TRUE(w->Check8->isChecked());  // typed by hand

  w->ButtonNext_Click();
  EXPECT_EQ(boxes.LastPrompt(), Utf8("Proszę dodać przynajmniej jedną pozycję!"));
  const QStringList full{"A", "", "", "", "1", "1,00", "23", "1,23", "0"};
  QStringList third = full;
  third[7].clear();
  Line(*w, full, "", "1,23");
  Line(*w, full, "", "1,23");
  Line(*w, third, "", "1,23");
  w->Lista->setCurrentCell(0, 0);
  w->ButtonNext_Click();
  EXPECT_EQ(boxes.LastPrompt(), Utf8("Proszę wypełnić podstawowe pola!"));
  EXPECT_EQ(w->Krok(), 2);
  w->Lista->item(2, 7)->setText(QStringLiteral("1,23"));
  w->MakeSum();
  w->ButtonNext_Click();
  EXPECT_EQ(w->Krok(), 3);
  EXPECT_EQ(w->poleWaluta->text(), QStringLiteral("3,69"));  // the gross total on leaving step 2

  w->poleNumer->clear();
  w->ButtonNext_Click();
  EXPECT_EQ(boxes.LastPrompt(), Utf8("Proszę podać numer faktury!"));
  EXPECT_EQ(w->Krok(), 3);
  // Lines without goods: the warehouse-wizard box in place of the stock box.
  EXPECT_TRUE(w->Check3->isHidden());
  EXPECT_FALSE(w->Check6->isHidden());

  // A due date of today leaves the scheduler box off.
  w->poleNumer->setText(QStringLiteral("1/X"));
  w->poleData[1]->setDate(platform::Today());
  w->ButtonNext_Click();
  EXPECT_EQ(w->Krok(), 4);
  EXPECT_EQ(w->ButtonNext->Caption(), Utf8("Zakończ"));
  EXPECT_FALSE(w->Check7->isChecked());
  EXPECT_FALSE(w->Check7->isEnabled());

  w->ButtonPrev_Click();
  EXPECT_EQ(w->Krok(), 3);
  EXPECT_EQ(w->ButtonNext->Caption(), Utf8("Dalej"));
}

// Step 3 of the shown wizard writes the paid amount as every other amount
// of the wizard is written: with its two decimals, on arriving from step 2
// and when "Zapłacono:" is ticked again.
TEST_F(FakturyNewWizard, ThePaidAmountHasItsTwoDecimals) {
  struct Case {
    const char *ilosc, *cena, *cell, *paid;
  } cases[] = {
      {"3", "12,3", "12,30", "36,90"}, {"4", "123", "123,00", "492,00"}, {"1", "123", "123,00", "123,00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paid);
    auto w = Sale();
    w->KontrahentInfo().Nazwa = QStringLiteral("Jan");
    w->KontrahentRefresh();
    Line(*w, {"A", "", "szt.", "", c.ilosc, "", "23", c.cena, "0"}, "", c.cena);
    w->Lista->item(0, 7)->setText(QString::fromLatin1(c.cell));
    w->Lista->item(0, 5)->setText(QStringLiteral("-"));
    w->MakeSum();
    w->CalculateValues();
    w->show();
    vb::MsgBoxCapture boxes;
    for (int step = 1; step < 3; ++step) testsupport::ClickButton(*w, QStringLiteral("Dalej"));
    ASSERT_EQ(w->Krok(), 3) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(w->poleWaluta->text(), QString::fromLatin1(c.paid));
    EXPECT_EQ(w->IsZaplacono->text(), Utf8("Zapłacono: (100%)"));
    ASSERT_TRUE(testsupport::ClickAt(*w, testsupport::MiddleIn(*w, *w->IsZaplacono)));
    EXPECT_EQ(w->poleWaluta->text(), QStringLiteral("0"));
    ASSERT_TRUE(testsupport::ClickAt(*w, testsupport::MiddleIn(*w, *w->IsZaplacono)));
    EXPECT_EQ(w->poleWaluta->text(), QString::fromLatin1(c.paid));
    w->hide();
  }
}

TEST_F(FakturyNewWizard, ProformaPassesWithoutAContractor) {
  auto w = Sale(true);
  Line(*w, {"A", "", "", "", "1", "1,00", "23", "1,23", "0"}, "5", "1,23");
  w->MakeSum();
  vb::MsgBoxCapture boxes;
  for (int i = 0; i < 3; ++i) w->ButtonNext_Click();
  EXPECT_EQ(w->Krok(), 4) << boxes.LastPrompt().toStdString();
  for (QCheckBox* c : {w->Check2, w->Check3, w->Check6, w->Check7}) {
    EXPECT_FALSE(c->isChecked()) << c->text().toStdString();
    EXPECT_FALSE(c->isEnabled()) << c->text().toStdString();
  }
}

TEST_F(FakturyNewWizard, PaidBoxAndPaymentMethod) {
  auto w = Sale();
  Line(*w, {"A", "", "", "", "2", "81,30", "23", "100,00", "0"}, "", "100");
  w->MakeSum();
  struct Case {
    const char *paid, *caption;
    bool date;
  } cases[] = {
      {"50", "Zapłacono: (25%)", true}, {"0", "Zapłacono: (0%)", false}, {"200", "Zapłacono: (100%)", true}};
  for (const Case& c : cases) {
    w->poleWaluta->setText(QString::fromUtf8(c.paid));
    EXPECT_EQ(w->IsZaplacono->text(), Utf8(c.caption));
    EXPECT_EQ(w->poleData[2]->isEnabled(), c.date);
  }
  w->IsZaplacono->setChecked(false);
  EXPECT_EQ(w->poleWaluta->text(), QStringLiteral("0"));
  w->IsZaplacono->setChecked(true);
  EXPECT_EQ(w->poleWaluta->text(), QStringLiteral("200,00"));

  auto empty = Sale();
  empty->poleWaluta->setText(QStringLiteral("50"));
  EXPECT_EQ(empty->IsZaplacono->text(), Utf8("Zapłacono:"));

  for (const char* gotowka : {"GOTÓWKA", "gotówka", "Gotówka"}) {
    w->Sposob->setEditText(QStringLiteral("przelew"));
    EXPECT_TRUE(w->IsTermin->isChecked());
    w->Sposob->setEditText(Utf8(gotowka));
    EXPECT_FALSE(w->IsTermin->isChecked()) << gotowka;
    EXPECT_FALSE(w->poleData[1]->isEnabled());
  }
}

// Warehouse documents hand the wizard their contractor, notes and merged
// lines; the wizard neither moves stock again nor prints a warehouse document.
TEST_F(FakturyNewWizard, FromWarehouseDocuments) {
  magazyn::FakturaWizardData data;
  data.Rodzaj = 0;
  data.dzis = QDate(2024, 5, 6);
  data.kontrahent.Id = QStringLiteral("-1");
  data.kontrahent.Nazwa = QStringLiteral("Odbiorca");
  data.kontrahent.Miejscowosc = QStringLiteral("Gdańsk");
  data.uwagi = QStringLiteral("Z WZ");
  magazyn::FakturaLinia a;
  a.towarId = QStringLiteral("7");
  a.nazwa = QStringLiteral("A");
  a.ilosc = 3;
  a.vat = a.r = QStringLiteral("23");
  a.brutto = 12.345;
  a.netto = a.brutto - a.brutto * 23 / 123;
  magazyn::FakturaLinia b;
  b.nazwa = QStringLiteral("B");
  b.ilosc = 1;
  b.vat = QStringLiteral("zw.");
  b.r = QStringLiteral("0");
  b.brutto = b.netto = 10;
  data.linie = {a, b};
  const FakturaNewPrefill p = PrefillZDokumentow(data, AmountFormat);
  auto w = PrepareFakturyNewWizard(p, nullptr);
  EXPECT_EQ(w->Rodzaj, 0);
  EXPECT_FALSE(w->poleNumer->text().isEmpty());
  EXPECT_FALSE(w->Check2->isChecked());
  EXPECT_FALSE(w->Check3->isChecked());
  EXPECT_EQ(w->poleData[0]->date(), QDate(2024, 5, 6));
  EXPECT_EQ(w->KontrahentInfo().Nazwa, QStringLiteral("Odbiorca"));
  EXPECT_EQ(w->poleUwagi[0]->toPlainText(), QStringLiteral("Z WZ"));
  ASSERT_EQ(w->Lista->rowCount(), 2);
  EXPECT_EQ(w->Lista->item(0, 7)->text(), QStringLiteral("12,35"));
  EXPECT_EQ(w->FakturaValues(), (QStringList{"12,345", "10"}));
  EXPECT_EQ(w->ListaValues(), (QStringList{"7", ""}));

  // A PZ gives a purchase invoice, which gets no number here.
  data.Rodzaj = 1;
  auto z = PrepareFakturyNewWizard(PrefillZDokumentow(data, AmountFormat), nullptr);
  EXPECT_EQ(z->Rodzaj, 1);
  EXPECT_TRUE(z->poleNumer->text().isEmpty());
}

// The due date's double click opens the payment-term dialog counting from the
// sale date, and "Ustaw" moves the wizard's due date.
TEST_F(FakturyNewWizard, DueDateDoubleClickCountsFromTheSaleDate) {
  auto w = Sale();
  // The dates stand on the third step.
  vb::MsgBoxCapture boxes;
  w->KontrahentInfo().Nazwa = QStringLiteral("Jan");
  w->KontaList->setCurrentIndex(1);
  w->ButtonNext_Click();
  Line(*w, {"A", "", "", "", "1", "1,00", "23", "1,23", "0"}, "", "1,23");
  w->MakeSum();
  w->ButtonNext_Click();
  ASSERT_EQ(w->Krok(), 3) << boxes.LastPrompt().toStdString();
  w->poleData[0]->setDate(QDate(2024, 3, 2));
  w->IsTermin->setChecked(true);
  w->poleData[1]->setDate(QDate(2024, 3, 15));
  w->show();
  QCoreApplication::processEvents();
  QStringList seen;
  ModalCapture term;
  term.Answer("Faktury_termin", [&](QDialog& dialog) {
    auto& d = static_cast<Faktury_termin&>(dialog);
    seen << d.poletxt[0]->text() << d.poletxt[1]->text();
    d.poletxt[0]->setText(QStringLiteral("30"));
    testsupport::ClickButton(d, "Ustaw");
  });
  // Where a user double-clicks a date: on the box's own text field.
  ASSERT_TRUE(testsupport::DoubleClickAt(*w, testsupport::MiddleIn(*w, *w->poleData[0])));
  EXPECT_TRUE(seen.isEmpty());
  ASSERT_TRUE(testsupport::DoubleClickAt(*w, testsupport::MiddleIn(*w, *w->poleData[1])));
  EXPECT_EQ(seen, (QStringList{"13", "2024-03-02"}));
  EXPECT_EQ(w->poleData[1]->date(), QDate(2024, 4, 1));
}

TEST_F(FakturyNewWizard, NumbersFollowThePatternAndTheCalendar) {
  // Without a restart period every date takes the wizard's counter.
  CurrentDatabase->Execute(QStringLiteral("UPDATE faktury_opcje SET zerowanie = 0"));
  auto w = Sale();
  struct Case {
    const char* forma;
    int counter;
    const char* expected;
  } cases[] = {
      {"[nr]/[mm]/[rr]##", 7, "07/03/24"},
      {"[nr]/[mm]/[rr]##", 123, "123/03/24"},
      {"[nr]/[dd]/[rrrr]", 7, "7/5/2024"},
      {"FV###/[nr]", 7, "FV/007"},
      {"[nr]/[mmmm]/[rrrr]", 7, "7/marzec/2024"},
      {"[DD]/[Nr]", 7, "[DD]/[Nr]"},
      {"", 7, ""},
      {"[nr]###", 7, "007"},
  };
  w->Kalendarz->setValue(QDate(2024, 3, 5));
  for (const Case& c : cases) {
    w->Forma_Numeru = QString::fromUtf8(c.forma);
    w->Numer_Faktury = c.counter;
    w->poleNumer->clear();
    w->GenerujNumer();
    EXPECT_EQ(w->poleNumer->text(), Utf8(c.expected)) << c.forma;
  }
  // "007" read back keeps counter 7.
  w->GenerujNumer();
  EXPECT_EQ(w->Numer_Faktury, 7);
  EXPECT_EQ(w->poleNumer->text(), QStringLiteral("007"));

  // A typed counter takes over when the box is left; the calendar rebuilds.
  w->Forma_Numeru = QStringLiteral("[nr]/[mm]/[rr]##");
  w->poleNumer_GotFocus();
  EXPECT_EQ(w->poleNumer->text(), QStringLiteral("7"));
  w->poleNumer->setText(QStringLiteral("17"));
  w->poleNumer_LostFocus();
  EXPECT_EQ(w->poleNumer->text(), QStringLiteral("17/03/24"));
  w->Kalendarz->setValue(QDate(2024, 4, 1));
  EXPECT_EQ(w->poleNumer->text(), QStringLiteral("17/04/24"));

  // A text that is no counter ("-5", a number beyond a Long, a fraction)
  // stays as typed when the box is left, the counter unchanged: no invoice
  // is ever numbered -05 or 01 by it. A rebuild (the calendar) takes the
  // counter again.
  vb::MsgBoxCapture boxes;
  for (const char* typed : {"-5", "-0", "0", "3000000000", "99999999999", "1e308", "abc", "1,5", "1,2,3"}) {
    SCOPED_TRACE(typed);
    w->poleNumer_GotFocus();
    w->poleNumer->setText(QString::fromLatin1(typed));
    w->poleNumer_LostFocus();
    EXPECT_EQ(w->poleNumer->text(), QString::fromLatin1(typed));
    EXPECT_EQ(w->Numer_Faktury, 17);
    w->GenerujNumer();
    EXPECT_EQ(w->poleNumer->text(), QStringLiteral("17/04/24"));
  }
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
}

TEST_F(FakturyNewWizard, OffersAndPrintsTheUsersOwnTemplates) {
  testsupport::UserCopy changed("szablony/faktury/Domyslny.zvs", "faktura_nazwa FAKTURA VAT",
                                "faktura_nazwa FAKTURA WLASNA");
  testsupport::UserCopy added("szablony/faktury/Domyslny.zvs", "faktura_nazwa FAKTURA VAT",
                              "faktura_nazwa RACHUNEK", "szablony/faktury/Rachunek.zvs");
  auto w = Example(Towar(Utf8("Książka"), 5), Towar(Utf8("Kabel zasilający"), 10));
  QStringList names;
  for (int i = 0; i < w->Combo1->count(); ++i) names << w->Combo1->itemText(i);
  EXPECT_EQ(names, QStringList({"Domyslny.zvs", "Rachunek.zvs"}));
  EXPECT_EQ(w->Combo1->currentText(), "Domyslny.zvs");  // the firm's choice stays chosen
  // The invoice is printed from the user's copy.
  katalog_ = QStringLiteral("0");
  vb::MsgBoxCapture boxes;
  w->ButtonNext_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  ASSERT_EQ(prints_.size(), 1);
}

TEST_F(FakturyNewWizard, ZakonczStoresPrintsAndHandsOver) {
  const qint64 ksiazka = Towar(Utf8("Książka"), 5);
  const qint64 kabel = Towar(Utf8("Kabel zasilający"), 10);
  auto w = Example(ksiazka, kabel);
  EXPECT_TRUE(w->Check7->isChecked());
  EXPECT_TRUE(w->Check8->isChecked());
  w->Combo2->setEditText(QStringLiteral("2"));
  w->Combo1->addItem(QStringLiteral("Domyslny.zvs"));
  w->Combo1->setCurrentText(QStringLiteral("Domyslny.zvs"));
  katalog_ = QStringLiteral("0");
  vb::MsgBoxCapture boxes;
  w->ButtonNext_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(w->result(), QDialog::Accepted);

  EXPECT_EQ(NzStr(CurrentDatabase->Scalar(QStringLiteral("SELECT numer FROM faktury"))),
            QStringLiteral("07/03/24"));
  EXPECT_DOUBLE_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT brutto FROM faktury")).toDouble(), 312.3);
  EXPECT_TRUE(testsupport::Notices().Has(Change::Goods));
  EXPECT_EQ(Count(QStringLiteral("terminarz"), Utf8("temat = 'Sprzedaż nr: 07/03/24 - termin zapłaty'")), 1);

  // The stored invoice is printed, its original and copies as one report.
  ASSERT_EQ(prints_.size(), 1);
  ASSERT_EQ(prints_[0].titles.size(), 1);
  for (const QString& title : prints_[0].titles)
    EXPECT_TRUE(title.endsWith(QStringLiteral("07/03/24"))) << title.toStdString();

  ASSERT_EQ(docs_.size(), 1);
  const MagazynNewDocRequest& d = docs_[0];
  EXPECT_EQ(d.Rodzaj, 0);
  EXPECT_TRUE(d.nDontChangeQuantity);
  EXPECT_FALSE(d.poleChangeEnabled);
  EXPECT_EQ(d.NumerFaktury, QStringLiteral("07/03/24"));
  ASSERT_EQ(d.Lista.size(), 2);  // only the goods lines
  EXPECT_EQ(d.Lista[0].Ilosc, QStringLiteral("1,000"));
  EXPECT_EQ(d.Lista[1].Ilosc, QStringLiteral("3,000"));
  EXPECT_EQ(d.Lista[1].TowarId, QString::number(kabel));

  const qint64 k = CurrentDatabase->Scalar(QStringLiteral("SELECT id_kontrahent FROM faktury")).toLongLong();
  EXPECT_NE(k, 0);
  EXPECT_EQ(
      NzStr(CurrentDatabase->Scalar(QStringLiteral("SELECT nazwisko FROM kontrahenci WHERE id = ?"), {k})),
      QStringLiteral("Jan Kowalski"));
}

// A user types a free-text line whose first letter matches a good: the
// dialog proposes that good, the user types on, and the invoice stored moves
// no stock and names no goods. Taking the proposal as it stands links the
// good and moves its stock.
TEST_F(FakturyNewWizard, ATypedFreeTextLineMovesNoStock) {
  struct Case {
    const char* typed;
    bool linked;
  } cases[] = {{"Pianino", false}, {"P", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CurrentDatabase->Execute(QStringLiteral("DELETE FROM faktury"));
    CurrentDatabase->Execute(QStringLiteral("DELETE FROM faktury_pola"));
    CurrentDatabase->Execute(QStringLiteral("DELETE FROM towar"));
    const qint64 pralka = Towar(Utf8("Pralka"), 5);
    auto w = Sale();
    w->KontrahentInfo().Nazwa = Utf8("Jan Kowalski");
    w->KontrahentRefresh();
    w->show();
    QApplication::processEvents();

    ModalCapture modal;
    modal.Answer(QStringLiteral("Faktury_pole"), [&](QDialog& d) {
      auto& dlg = static_cast<Faktury_pole&>(d);
      dlg.tbMenuAuto->setChecked(true);  // completion on, as the user leaves it
      dlg.poletxt[0]->setFocus();
      TypeInto(dlg.poletxt[0], Utf8(c.typed));
      EXPECT_EQ(dlg.poletxt[0]->text(), c.linked ? Utf8("Pralka") : Utf8(c.typed));
      dlg.poleWaluta[1]->setFocus();
      dlg.poleWaluta[1]->selectAll();
      TypeInto(dlg.poleWaluta[1], QStringLiteral("100"));
      dlg.poleVat->setFocus();
      dlg.poleVat->lineEdit()->selectAll();
      TypeInto(dlg.poleVat->lineEdit(), QStringLiteral("23"));
      mouse::Click(dlg.ButtonSave, dlg.ButtonSave->rect().center());
    });
    mouse::Click(w->ButtonAdd, w->ButtonAdd->rect().center());
    ASSERT_EQ(modal.Shown(), QStringList{QStringLiteral("Faktury_pole")});
    ASSERT_EQ(w->Lista->rowCount(), 1);
    EXPECT_EQ(w->ListaValues(), QStringList{c.linked ? QString::number(pralka) : QString()});

    w->Kalendarz->setValue(platform::Today());
    w->poleData[1]->setDate(platform::Today().addDays(14));
    vb::MsgBoxCapture boxes;
    for (int i = 0; i < 3; ++i) w->ButtonNext_Click();
    ASSERT_EQ(w->Krok(), 4) << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(w->Check3->isChecked());  // the stock is moved
    w->Check1->setChecked(false);
    w->Check2->setChecked(false);
    w->Check8->setChecked(false);
    katalog_ = QStringLiteral("0");
    w->ButtonNext_Click();
    ASSERT_EQ(w->result(), QDialog::Accepted) << boxes.LastPrompt().toStdString();

    EXPECT_EQ(NzStr(CurrentDatabase->Scalar(QStringLiteral("SELECT id_towar FROM faktury_pola"))),
              c.linked ? QString::number(pralka) : QString());
    EXPECT_EQ(NzStr(CurrentDatabase->Scalar(QStringLiteral("SELECT nazwa FROM faktury_pola"))),
              c.linked ? Utf8("Pralka") : Utf8(c.typed));
    EXPECT_DOUBLE_EQ(
        CurrentDatabase->Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {pralka}).toDouble(),
        c.linked ? 4.0 : 5.0);
  }
}

TEST_F(FakturyNewWizard, NothingPrintedOrFiledWhenUnticked) {
  auto w = Example(Towar(Utf8("A"), 1), Towar(Utf8("B"), 1));
  w->Check4->setChecked(false);
  w->Check5->setChecked(false);
  w->Check2->setChecked(false);
  w->Check8->setChecked(true);
  katalog_ = QStringLiteral("-1");  // the folder dialog cancelled
  const qint64 before = Count(QStringLiteral("kontrahenci"));
  w->ButtonNext_Click();
  EXPECT_TRUE(prints_.isEmpty());
  EXPECT_TRUE(docs_.isEmpty());
  EXPECT_EQ(Count(QStringLiteral("kontrahenci")), before);
  EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT id_kontrahent FROM faktury")).toLongLong(), 0);
}

TEST_F(FakturyNewWizard, FailedSaveKeepsStepFourAndTheNextOneStoresOnce) {
  const qint64 kabel = Towar(Utf8("Kabel zasilający"), 10);
  auto w = Example(Towar(Utf8("Książka"), 5), kabel);
  w->Lista->item(2, 0)->setText(QString(256, QLatin1Char('x')));
  w->Check8->setChecked(false);
  {
    vb::MsgBoxCapture boxes;
    w->ButtonNext_Click();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(Utf8("Wystąpił nieoczekiwany błąd nr ")))
        << boxes.LastPrompt().toStdString();
    EXPECT_TRUE(boxes.Calls()[0].buttons & vb::vbCritical);
  }
  EXPECT_EQ(w->Krok(), 4);
  EXPECT_NE(w->result(), QDialog::Accepted);
  EXPECT_EQ(Count(QStringLiteral("faktury")), 0);
  EXPECT_EQ(Count(QStringLiteral("faktury_wplaty")), 0);
  EXPECT_EQ(
      CurrentDatabase->Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {kabel}).toDouble(),
      10.0);
  EXPECT_TRUE(prints_.isEmpty());

  w->Lista->item(2, 0)->setText(Utf8("Kabel zasilający"));
  vb::MsgBoxCapture boxes;
  w->ButtonNext_Click();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(Count(QStringLiteral("faktury")), 1);
  EXPECT_EQ(Count(QStringLiteral("faktury_pola")), 3);
  EXPECT_EQ(
      CurrentDatabase->Scalar(QStringLiteral("SELECT stan FROM towar WHERE id = ?"), {kabel}).toDouble(),
      7.0);
}

TEST_F(FakturyNewWizard, DuplicateNumberAsksBeforeReplacing) {
  auto first = Example(0, 0);
  first->Check8->setChecked(false);
  first->ButtonNext_Click();
  const qint64 oldId = CurrentDatabase->Scalar(QStringLiteral("SELECT id FROM faktury")).toLongLong();

  auto w = Example(0, 0);
  w->Check8->setChecked(false);
  {
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbNo);
    w->ButtonNext_Click();
    EXPECT_EQ(boxes.LastPrompt(),
              Utf8("Faktura o podanym numerze już istnieje w bazie. Czy chcesz ją zastąpić?"));
  }
  EXPECT_EQ(w->Krok(), 4);
  EXPECT_EQ(Count(QStringLiteral("faktury")), 1);
  {
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbYes);
    w->ButtonNext_Click();
  }
  EXPECT_EQ(Count(QStringLiteral("faktury")), 1);
  EXPECT_NE(CurrentDatabase->Scalar(QStringLiteral("SELECT id FROM faktury")).toLongLong(), oldId);
  EXPECT_EQ(Count(QStringLiteral("faktury_pola")), 3);
}

TEST_F(FakturyNewWizard, KindDialogPrefillAndCancel) {
  CurrentDatabase->Execute(QStringLiteral(
      "INSERT INTO towar (nazwa, brutto, vat, marza, rodzaj) VALUES ('Lampa', 100, '23', 25, 1)"));
  const qint64 lampa = CurrentDatabase->LastInsertId();
  const FakturaNewPrefill sale = Faktury_rodzaj::Prefill(0, {lampa});
  ASSERT_EQ(sale.Lista.size(), 1);
  EXPECT_EQ(sale.Lista[0].cells[5], QStringLiteral("101,63"));
  EXPECT_EQ(sale.Lista[0].cells[7], QStringLiteral("125,00"));
  const FakturaNewPrefill pro = Faktury_rodzaj::Prefill(2, {lampa});
  EXPECT_TRUE(pro.IsItProforma);
  EXPECT_EQ(pro.Rodzaj, 0);
  EXPECT_EQ(pro.Lista[0].cells[5], QStringLiteral("81,30"));
  EXPECT_EQ(Faktury_rodzaj::Prefill(1, {lampa}).Rodzaj, 1);

  int shown = 0;
  ModalCapture wizard;
  wizard.Answer(
      "Faktury_new_wizard",
      [&](QDialog& dialog) {
        ++shown;
        EXPECT_EQ(static_cast<Faktury_new_wizard&>(dialog).Lista->rowCount(),
                  0);  // the goods page is not showing
        dialog.done(QDialog::Rejected);
      },
      true);
  {
    Faktury_rodzaj dialog;
    dialog.ButtonClose_Click();
  }
  EXPECT_EQ(shown, 0);
  {
    Faktury_rodzaj dialog;
    EXPECT_TRUE(dialog.Option1[0]->isChecked());
    vb::MsgBoxCapture boxes;
    dialog.ButtonOK_Click();
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Count(QStringLiteral("faktury")), 0);
}

TEST_F(FakturyNewWizard, NewFromAnInvoice) {
  db::Database& d = *CurrentDatabase;
  auto invoice = [&](int rodzaj, bool proforma, double kurs) {
    d.Execute(QStringLiteral(
                  "INSERT INTO faktury (numer, rodzaj, proforma, osoba, osoba2, nazwisko, sposob, uwagi, "
                  "addfield, waluta, waluta_symbol, waluta_kurs, id_kontrahent, is_termin) VALUES "
                  "('X/1', ?, ?, 'Firmowa', 'Kupujacy', 'Alfa', 'przelew', 'U', 'Stopka', 'EUR (euro)', "
                  "'EUR', ?, 12, -1)"),
              {rodzaj, proforma, kurs});
    const qint64 id = d.LastInsertId();
    d.Execute(
        QStringLiteral("INSERT INTO faktury_pola (kat, nazwa, ilosc, vat, brutto, upust, id_towar) VALUES "
                       "(?, 'A', 2, '23', '123', 5, '7'), (?, 'B', 1.5, 'zw.', '10,5', 2.5, NULL)"),
        {id, id});
    return id;
  };
  const qint64 sale = invoice(0, false, 1);
  const QStringList kursy{QStringLiteral("EUR (euro);4,25"), QStringLiteral("USD (dolar);3,9")};
  std::optional<FakturaNewPrefill> p =
      PrefillZFaktury(d, sale, kursy, QStringLiteral("Tabela 1"), AmountFormat);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Lista.size(), 2);
  EXPECT_EQ(p->Lista[0].cells, (QStringList{"A", "", "", "", "2", "100,00", "23", "123,00", "5"}));
  EXPECT_EQ(p->Lista[1].cells, (QStringList{"B", "", "", "", "1,5", "10,50", "zw.", "10,50", "2,5"}));
  EXPECT_EQ(p->Lista[0].towarId, QStringLiteral("7"));
  EXPECT_EQ(p->Lista[1].cena, QStringLiteral("10,5"));
  EXPECT_EQ(*p->Osoby, QStringLiteral("Firmowa"));
  EXPECT_EQ(p->Kontrahent->Osoba, QStringLiteral("Kupujacy"));
  EXPECT_EQ(p->Waluta->kurs, 1.0);  // stored at rate 1: złoty whatever waluta says
  EXPECT_EQ(p->Waluta->symbol, QStringLiteral("PLN"));
  EXPECT_FALSE(PrefillZFaktury(d, 99999, kursy, QString(), AmountFormat));

  // EUR in the loaded table takes its rate. Missing from it, or at a rate
  // there that is no rate (an older download's 0,00000001), the copy stays
  // in EUR at the invoice's own rate and says so, naming the currency;
  // never złoty at 1.
  const qint64 eur = invoice(0, false, 4.5);
  p = PrefillZFaktury(d, eur, kursy, QStringLiteral("Tabela 1"), AmountFormat);
  EXPECT_EQ(p->Waluta->kurs, 4.25);
  EXPECT_EQ(p->Waluta->tabela, QStringLiteral("Tabela 1"));
  EXPECT_EQ(p->Waluta->symbol, QStringLiteral("EUR"));
  EXPECT_TRUE(p->UwagaKursu.isEmpty());
  for (const QStringList& list : {QStringList{QStringLiteral("USD (dolar);3,9")},
                                  QStringList{QStringLiteral("EUR (euro);0,00000001")}, QStringList{}}) {
    SCOPED_TRACE(list.join(u' ').toStdString());
    p = PrefillZFaktury(d, eur, list, QStringLiteral("Tabela 1"), AmountFormat);
    ASSERT_TRUE(p && p->Waluta);
    EXPECT_EQ(p->Waluta->kurs, 4.5);
    EXPECT_EQ(p->Waluta->symbol, QStringLiteral("EUR"));
    EXPECT_FALSE(p->KursOdmowa);
    EXPECT_TRUE(p->UwagaKursu.contains(QStringLiteral("waluty EUR"))) << p->UwagaKursu.toStdString();
    auto w = PrepareFakturyNewWizard(*p, nullptr);
    EXPECT_EQ(w->ButtonWaluta->Caption(), QStringLiteral("Waluta: EUR"));
  }
  // No rate in the table and none stored: the copy is refused, the wizard
  // never opens.
  d.Execute(QStringLiteral("UPDATE faktury SET waluta_kurs = 0 WHERE id = ?"), {eur});
  p = PrefillZFaktury(d, eur, {QStringLiteral("USD (dolar);3,9")}, QStringLiteral("Tabela 1"), AmountFormat);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->KursOdmowa);
  {
    vb::MsgBoxCapture boxes;
    EXPECT_FALSE(OpenFakturyNewWizard(*p, nullptr));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().contains(QStringLiteral("waluty EUR")))
        << boxes.LastPrompt().toStdString();
  }

  // A pro-forma becomes a sale with the next sale number; a purchase gets no
  // number and swaps the persons.
  p = PrefillZFaktury(d, invoice(0, true, 1), kursy, QString(), AmountFormat);
  {
    auto w = PrepareFakturyNewWizard(*p, nullptr);
    EXPECT_FALSE(w->IsItProforma);
    EXPECT_EQ(w->windowTitle(), Utf8("Kreator faktur VAT - SPRZEDAŻ"));
    EXPECT_EQ(w->poleNumer->text(),
              numbering::GenerujNumer(QStringLiteral("[nr]/[mm]/[rr]##"), 1, platform::Today()));
    EXPECT_EQ(w->KontrahentInfo().Id, QStringLiteral("12"));
  }
  p = PrefillZFaktury(d, invoice(1, false, 1), kursy, QString(), AmountFormat);
  {
    auto w = PrepareFakturyNewWizard(*p, nullptr);
    EXPECT_EQ(w->poleNumer->text(), QString());
    EXPECT_EQ(w->Osoby->currentText(), QStringLiteral("Kupujacy"));
    EXPECT_EQ(w->KontrahentInfo().Osoba, QStringLiteral("Firmowa"));
  }
}

// A firm with a monthly restart issues two invoices today and one dated a
// month back, each through the shown wizard as a user does. The back-dated
// invoice takes the first number of its own month and moves neither the
// counter nor the date of the last numbered invoice: the next one is offered
// the current month's next number without the restart question. When a file
// still holds a last date an older version moved back, the question comes,
// and after "Tak" the wizard offers the month's first free number, not one
// an invoice holds.
TEST_F(FakturyNewWizard, ABackDatedInvoiceBringsNoRestartAndNoTakenNumberIsOffered) {
  CurrentDatabase->Execute(QStringLiteral("UPDATE faktury_opcje SET zerowanie = -1, zerowanie_okres = '0'"));
  const QDate today = platform::Today();
  const QDate monthBack = today.addMonths(-1);
  const QString wzor = fakturynew::LoadFirma(*CurrentDatabase).wzor;
  auto nr = [&](int n, const QDate& date) { return numbering::GenerujNumer(wzor, n, date); };

  struct Issued {
    QStringList prompts;
    QString offered;
  };
  auto issue = [&](const QDate& date, const QList<int>& answers) {
    Issued r;
    vb::MsgBoxCapture boxes;
    for (int answer : answers) boxes.Answer(answer);
    ModalCapture shown;
    shown.Answer("Faktury_new_wizard", [&](QDialog& dialog) {
      auto& w = static_cast<Faktury_new_wizard&>(dialog);
      if (date != today) w.Kalendarz->setValue(date);  // the day picked in the calendar
      r.offered = w.poleNumer->text();
      w.KontaList->setCurrentIndex(1);
      for (int step = 1; step <= 4; ++step) userinput::Click(w.ButtonNext);
      EXPECT_EQ(w.result(), QDialog::Accepted) << boxes.LastPrompt().toStdString();
    });
    FakturaNewPrefill p;
    p.Rodzaj = 0;
    fakturynew::Kontrahent buyer;
    buyer.Nazwa = QStringLiteral("Jan Kowalski");
    p.Kontrahent = buyer;
    p.Lista = {{{"Usługa", "", "godz.", "", "1", "100,00", "23", "123,00", "0"}, "", "123"}};
    OpenFakturyNewWizard(p, nullptr);
    for (const vb::MsgBoxCall& call : boxes.Calls()) r.prompts << call.prompt;
    return r;
  };
  auto stored = [&] {
    QStringList numbers;
    auto rs = CurrentDatabase->OpenRecordset(QStringLiteral("SELECT numer FROM faktury ORDER BY id"));
    for (; !rs->Eof(); rs->MoveNext()) numbers << rs->Field(0).toString();
    return numbers;
  };

  struct Case {
    const char* what;
    QDate date;
    QList<int> answers;
    QStringList prompts;
    QString offered;
  } cases[] = {
      {"the month's first", today, {}, {}, nr(1, today)},
      {"the month's second", today, {}, {}, nr(2, today)},
      {"dated a month back", monthBack, {}, {}, nr(1, monthBack)},
      {"the month's numbers go on", today, {}, {}, nr(3, today)},
  };
  for (const Case& c : cases) {
    const Issued got = issue(c.date, c.answers);
    EXPECT_EQ(got.prompts, c.prompts) << c.what;
    EXPECT_EQ(got.offered, c.offered) << c.what;
  }
  EXPECT_EQ(stored(), (QStringList{nr(1, today), nr(2, today), nr(1, monthBack), nr(3, today)}));
  EXPECT_EQ(
      CurrentDatabase->Scalar(QStringLiteral("SELECT substr(ostatnia, 1, 10) FROM faktury_opcje")).toString(),
      today.toString(Qt::ISODate));

  // A last date an older version moved back: the restart is due. "Tak"
  // starts the month again at its first free number (1 to 3 are taken), the
  // next invoice goes on from there.
  CurrentDatabase->Execute(QStringLiteral("UPDATE faktury_opcje SET ostatnia = ?"), {monthBack});
  const Issued restarted = issue(today, {vb::vbYes});
  EXPECT_EQ(restarted.prompts, QStringList{numbering::RestartQuestion()});
  EXPECT_EQ(restarted.offered, nr(4, today));
  const Issued after = issue(today, {});
  EXPECT_TRUE(after.prompts.isEmpty()) << after.prompts.join(u'|').toStdString();
  EXPECT_EQ(after.offered, nr(5, today));
  EXPECT_EQ(stored(), (QStringList{nr(1, today), nr(2, today), nr(1, monthBack), nr(3, today), nr(4, today),
                                   nr(5, today)}));
}

// Monthly and yearly numbering through the shown wizard on a chosen
// "today": an invoice written late for the period before (in the same year,
// and December's written on 4 January) and one dated forward into the next
// period are offered, as soon as their date is picked, the next free number
// of their own period; they leave the counter and its date alone, so the
// current period's offers go on unbroken, no restart question comes before
// a period has really passed and no save says its number was taken.
TEST_F(FakturyNewWizard, LateAndForwardDatedInvoicesTakeTheirOwnPeriodsNumbers) {
  struct Step {
    const char* what;
    QDate today;
    bool restart;         // the restart question comes; answered "Tak"
    QList<QDate> picked;  // picked in the calendar in turn; the last one is saved
    QStringList offers;   // shown at the opening, then after each pick
    qint64 counter;       // faktury_opcje afterwards
    QDate last;
  };
  struct Case {
    const char* okres;
    const char* wzor;
    QList<std::pair<QString, QDate>> stored;  // invoices stored before
    qint64 counter;
    QDate last;
    QList<Step> steps;
  };
  const QDate dec2(2026, 12, 2), dec10(2026, 12, 10), dec11(2026, 12, 11), jan4(2027, 1, 4);
  const QDate y8(2026, 1, 8), y12(2026, 1, 12), feb20(2026, 2, 20);
  const Case cases[] = {
      {"0",
       "[nr]/[mm]/[rr]##",
       {{"01/11/26", {2026, 11, 2}},
        {"02/11/26", {2026, 11, 5}},
        {"03/11/26", {2026, 11, 10}},
        {"04/11/26", {2026, 11, 20}},
        {"01/12/26", {2026, 12, 1}},
        {"02/12/26", dec2}},
       2,
       dec2,
       {
           {"late: 28 November", dec10, false, {{2026, 11, 28}}, {"03/12/26", "05/11/26"}, 2, dec2},
           {"back and forth, December saved",
            dec10,
            false,
            {{2026, 11, 28}, dec10},
            {"03/12/26", "06/11/26", "03/12/26"},
            3,
            dec10},
           {"forward: 5 January", dec10, false, {{2027, 1, 5}}, {"04/12/26", "01/01/27"}, 3, dec10},
           {"December goes on", dec11, false, {}, {"04/12/26"}, 4, dec11},
           {"January restarts past the forward one", jan4, true, {}, {"02/01/27"}, 2, jan4},
           {"late: 31 December on 4 January",
            jan4,
            false,
            {{2026, 12, 31}},
            {"03/01/27", "05/12/26"},
            2,
            jan4},
           {"January goes on",
            jan4,
            false,
            {{2026, 12, 31}, jan4},
            {"03/01/27", "06/12/26", "03/01/27"},
            3,
            jan4},
       }},
      {"1",
       "[nr]/[rrrr]",
       {{"1/2025", {2025, 3, 1}},
        {"2/2025", {2025, 6, 1}},
        {"3/2025", {2025, 12, 1}},
        {"1/2026", {2026, 1, 5}},
        {"2/2026", y8}},
       2,
       y8,
       {
           {"late: 30 December 2025", y12, false, {{2025, 12, 30}}, {"3/2026", "4/2025"}, 2, y8},
           {"forward, then back to 2026",
            y12,
            false,
            {{2027, 1, 2}, y12},
            {"3/2026", "1/2027", "3/2026"},
            3,
            y12},
           {"forward: 2 January 2027", y12, false, {{2027, 1, 2}}, {"4/2026", "1/2027"}, 3, y12},
           {"a new month is no new year", feb20, false, {}, {"4/2026"}, 4, feb20},
           {"2027 restarts past the forward one", jan4, true, {}, {"2/2027"}, 2, jan4},
           {"late: 30 December 2026 on 4 January",
            jan4,
            false,
            {{2026, 12, 30}},
            {"3/2027", "5/2026"},
            2,
            jan4},
           {"2027 goes on", jan4, false, {}, {"3/2027"}, 3, jan4},
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wzor);
    CurrentDatabase->Execute(QStringLiteral("DELETE FROM faktury"));
    CurrentDatabase->Execute(QStringLiteral("UPDATE opcje_dane_firmy SET faktury_numer_wzor = ?"),
                             {QString::fromLatin1(c.wzor)});
    CurrentDatabase->Execute(
        QStringLiteral(
            "UPDATE faktury_opcje SET zerowanie = -1, zerowanie_okres = ?, numer = ?, ostatnia = ?"),
        {QString::fromLatin1(c.okres), c.counter, c.last});
    for (const auto& [numer, data] : c.stored)
      CurrentDatabase->Execute(
          QStringLiteral("INSERT INTO faktury (numer, rodzaj, proforma, data_wystawienia, "
                         "nazwisko) VALUES (?, 0, 0, ?, 'Jan Kowalski')"),
          {numer, data});
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.what);
      const testsupport::ChosenToday today(step.today);
      vb::MsgBoxCapture boxes;
      if (step.restart) boxes.Answer(vb::vbYes);
      QStringList offers;
      ModalCapture shown;
      shown.Answer("Faktury_new_wizard", [&](QDialog& dialog) {
        auto& w = static_cast<Faktury_new_wizard&>(dialog);
        offers << w.poleNumer->text();
        for (const QDate& date : step.picked) {
          w.Kalendarz->setValue(date);  // the day picked in the calendar
          offers << w.poleNumer->text();
        }
        w.KontaList->setCurrentIndex(1);
        for (int i = 1; i <= 4; ++i) userinput::Click(w.ButtonNext);
        EXPECT_EQ(w.result(), QDialog::Accepted) << boxes.LastPrompt().toStdString();
      });
      FakturaNewPrefill p;
      p.Rodzaj = 0;
      fakturynew::Kontrahent buyer;
      buyer.Nazwa = QStringLiteral("Jan Kowalski");
      p.Kontrahent = buyer;
      p.Lista = {{{"Usługa", "", "godz.", "", "1", "100,00", "23", "123,00", "0"}, "", "123"}};
      OpenFakturyNewWizard(p, nullptr);

      QStringList prompts;
      for (const vb::MsgBoxCall& call : boxes.Calls()) prompts << call.prompt;
      EXPECT_EQ(prompts, step.restart ? QStringList{numbering::RestartQuestion()} : QStringList{});
      EXPECT_EQ(offers, step.offers);
      EXPECT_EQ(CurrentDatabase->Scalar(QStringLiteral("SELECT numer FROM faktury ORDER BY id DESC LIMIT 1"))
                    .toString(),
                step.offers.last());
      auto rs = CurrentDatabase->OpenRecordset(QStringLiteral("SELECT numer, ostatnia FROM faktury_opcje"));
      EXPECT_EQ(rs->Field(0).toLongLong(), step.counter);
      EXPECT_EQ(rs->Field(1).toDateTime().date(), step.last);
    }
  }
}

}  // namespace

namespace {

// The buyer typed in the wizard's buyer dialog, by keyboard from the name on,
// and filed among the contractors: everything the dialog took goes with him,
// the symbol into his row and the authorised person as his contact person.
TEST_F(FakturyNewWizard, TheFiledBuyerKeepsEverythingTheBuyerDialogTook) {
  auto w = Sale();
  int asked = 0;
  ModalCapture contractor;
  contractor.Answer("Faktury_kontrahent", [&](QDialog& dialog) {
    ++asked;
    auto& d = static_cast<Faktury_kontrahent&>(dialog);
    userinput::Click(d.poletxt0);
    userinput::Type(QStringLiteral("Przedsiębiorstwo Zieleni"));
    // The boxes as they read: symbol, street, postal code and town, NIP,
    // the person.
    for (const QString& typed :
         {QStringLiteral("PZK"), QStringLiteral("Leśna 2"), QStringLiteral("30-002"),
          QStringLiteral("Kraków"), QStringLiteral("123-456-32-18"), QStringLiteral("Anna Nowak")}) {
      userinput::Tab();
      userinput::Type(typed);
    }
    EXPECT_EQ(d.poletxt[4]->text(), QStringLiteral("PZK"));
    EXPECT_EQ(d.Osoby->currentText(), QStringLiteral("Anna Nowak"));
    userinput::Click(d.ButtonSave);
  });
  w->show();
  for (QDeadlineTimer limit(5000); asked == 0 && !limit.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(asked, 1);
  Line(*w, {QStringLiteral("Usługa"), "", "godz.", "", "1", "100,00", "23", "123,00", "0"}, "", "123");
  w->MakeSum();
  w->CalculateValues();
  w->KontaList->setCurrentIndex(1);
  {
    vb::MsgBoxCapture boxes;
    for (int i = 0; i < 3; ++i) w->ButtonNext_Click();
    ASSERT_EQ(w->Krok(), 4) << boxes.LastPrompt().toStdString();
  }
  w->Check4->setChecked(false);
  w->Check5->setChecked(false);
  w->Check2->setChecked(false);
  ASSERT_TRUE(w->Check8->isChecked());
  katalog_ = QStringLiteral("0");
  vb::MsgBoxCapture boxes;
  w->ButtonNext_Click();
  const qint64 k = CurrentDatabase->Scalar(QStringLiteral("SELECT id_kontrahent FROM faktury")).toLongLong();
  ASSERT_GT(k, 0) << boxes.LastPrompt().toStdString();
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
      QStringLiteral("SELECT nazwisko, ulica, miejscowosc, nip, symbol, kod FROM kontrahenci WHERE id = ?"),
      {k});
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(NzStr(rs->Field(0)), QStringLiteral("Przedsiębiorstwo Zieleni"));
  EXPECT_EQ(NzStr(rs->Field(1)), QStringLiteral("Leśna 2"));
  EXPECT_EQ(NzStr(rs->Field(2)), QStringLiteral("Kraków"));
  EXPECT_EQ(NzStr(rs->Field(3)), QStringLiteral("123-456-32-18"));
  EXPECT_EQ(NzStr(rs->Field(4)), QStringLiteral("PZK"));
  EXPECT_EQ(NzStr(rs->Field(5)), QStringLiteral("30-002"));
  rs->Close();
  EXPECT_EQ(NzStr(CurrentDatabase->Scalar(
                QStringLiteral("SELECT nazwisko FROM kontrahenci_kontakt WHERE id_kontrahent = ?"), {k})),
            QStringLiteral("Anna Nowak"));
}

// Step 3's amount paid, given the table of typed numbers
// (support/numberboxes.h): a number no payment holds is refused at "Dalej"
// in step 3, in its box, before step 4 says the invoice was made; 12,50 is
// the invoice's payment.
TEST_F(FakturyNewWizard, TheAmountPaidIsRefusedInStepThree) {
  numberboxes::Window window;
  window.open = [this] {
    std::unique_ptr<Faktury_new_wizard> w = Sale();
    w->KontrahentInfo().Nazwa = QStringLiteral("Jan");
    w->KontrahentRefresh();
    Line(*w, {"A", "", "szt.", "", "1", "100,00", "23", "123,00", "0"}, "", "123");
    w->MakeSum();
    w->CalculateValues();
    w->Kalendarz->setValue(numbering::Today());
    w->poleData[1]->setDate(numbering::Today().addDays(14));
    w->show();
    vb::MsgBoxCapture boxes;
    for (int step = 1; step < 3; ++step) userinput::Click(w->ButtonNext);
    EXPECT_EQ(w->Krok(), 3) << boxes.LastPrompt().toStdString();
    return std::unique_ptr<QWidget>(std::move(w));
  };
  window.save = [](QWidget& shown) {
    auto& w = static_cast<Faktury_new_wizard&>(shown);
    userinput::Click(w.ButtonNext);
    if (w.Krok() != 4) return;
    // Nothing printed, filed or added: the invoice alone.
    for (QCheckBox* c : {w.Check1, w.Check2, w.Check8}) c->setChecked(false);
    userinput::Click(w.ButtonNext);
  };
  window.snapshot = [this](QWidget& shown) {
    return QString::number(static_cast<Faktury_new_wizard&>(shown).Krok()) + QLatin1Char(' ') +
           QString::number(Count(QStringLiteral("faktury")));
  };
  window.open_after = [](QWidget& shown) {
    return shown.isVisible() && static_cast<Faktury_new_wizard&>(shown).Krok() == 3;
  };
  // The count of copies on the last step is no stored number: it is read
  // (ReadPrintCopies) only for the printout after the save.
  window.elsewhere = [](QWidget& shown, NumberBox& box) {
    return &box == static_cast<Faktury_new_wizard&>(shown).Combo2->lineEdit();
  };
  window.stored = [](QWidget&, NumberBox& box) -> std::optional<double> {
    const QString field = box.FieldName();
    if (field != Utf8("Zapłacono")) return std::nullopt;
    return CurrentDatabase->Scalar(QStringLiteral("SELECT wplaty FROM faktury ORDER BY id DESC LIMIT 1"))
        .toDouble();
  };
  EXPECT_EQ(numberboxes::RunTable(window), 1);

  // Never a success line above the refusal: 922337203685478 stays in step 3
  // with the box's message, and no unexpected error for 1e308.
  for (const char* paid : {"922337203685478", "1e308"}) {
    SCOPED_TRACE(paid);
    const numberboxes::Shown shown(window.open().release());
    auto& w = static_cast<Faktury_new_wizard&>(*shown);
    userinput::Click(w.poleWaluta);
    userinput::Retype(QString::fromLatin1(paid));
    vb::MsgBoxCapture boxes;
    userinput::Click(w.ButtonNext);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(Utf8("Pole „Zapłacono” nie jest liczbą od")))
        << boxes.LastPrompt().toStdString();
    EXPECT_EQ(w.Krok(), 3);
    EXPECT_FALSE(w.Opis[6]->isVisible());
  }
}

}  // namespace

namespace {

// The sale invoice's number box of the shown wizard, typed as a user does:
// a text that is no counter ("-5", 3000000000, "1,5", "abc", "-0") stays
// in the box when it is left, "Dalej" refuses it naming the field with the
// focus back in the box, the counter as it was and nothing stored; a
// counter typed then is the invoice's number.
TEST_F(FakturyNewWizard, ANumberThatIsNoCounterIsRefusedInItsBox) {
  for (const char* typed : {"-5", "3000000000", "1e308", "1,5", "abc", "-0"}) {
    SCOPED_TRACE(typed);
    auto w = Sale();
    w->KontrahentInfo().Nazwa = QStringLiteral("Jan");
    w->KontrahentRefresh();
    Line(*w, {"A", "", "szt.", "", "1", "", "23", "1,23", "0"}, "", "1,23");
    w->Lista->item(0, 7)->setText(QStringLiteral("1,23"));
    w->Lista->item(0, 5)->setText(QStringLiteral("-"));
    w->MakeSum();
    w->CalculateValues();
    w->show();
    vb::MsgBoxCapture boxes;
    for (int step = 1; step < 3; ++step) testsupport::ClickButton(*w, QStringLiteral("Dalej"));
    ASSERT_EQ(w->Krok(), 3) << boxes.LastPrompt().toStdString();
    const qint32 counter = w->Numer_Faktury;
    userinput::Click(w->poleNumer);
    EXPECT_EQ(w->poleNumer->text(), QString::number(counter));
    userinput::Retype(QString::fromLatin1(typed));
    userinput::Click(w->poleWaluta);
    EXPECT_EQ(w->poleNumer->text(), QString::fromLatin1(typed));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    testsupport::ClickButton(*w, QStringLiteral("Dalej"));
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), numbering::CounterRefusal(QStringLiteral("Numer faktury")));
    EXPECT_EQ(w->Krok(), 3);
    EXPECT_TRUE(w->poleNumer->hasFocus());
    EXPECT_EQ(w->poleNumer->text(), QString::fromLatin1(typed));
    EXPECT_EQ(w->Numer_Faktury, counter);
    userinput::Retype(QStringLiteral("12"));
    userinput::Click(w->poleWaluta);
    EXPECT_EQ(w->Numer_Faktury, 12);
    EXPECT_TRUE(w->poleNumer->text().startsWith(QStringLiteral("12/"))) << w->poleNumer->text().toStdString();
    testsupport::ClickButton(*w, QStringLiteral("Dalej"));
    EXPECT_EQ(w->Krok(), 4) << boxes.LastPrompt().toStdString();
    EXPECT_EQ(Count(QStringLiteral("faktury")), 0);
    w->hide();
  }
}

// A stored counter no counter is (an older file, a hand edit: "1e308",
// "-5", "9e18", "abc", "") is told once, naming the series, and the series
// goes on from the highest number its invoices hold; the next save stores
// a counter again.
TEST_F(FakturyNewWizard, AnUnusableStoredCounterIsToldAndTheSeriesGoesOnFromItsInvoices) {
  const QDate today = platform::Today();
  const QString wzor = fakturynew::LoadFirma(*CurrentDatabase).wzor;
  for (const int proforma : {-1, 0})
    for (const int n : {3, 8})
      testsupport::ExecuteAsStored(
          *CurrentDatabase,
          QStringLiteral(
              "INSERT INTO faktury (numer, rodzaj, proforma, data_wystawienia) VALUES (?, 0, ?, ?)"),
          {numbering::GenerujNumer(wzor, proforma ? n : n + 1, today), proforma,
           QDateTime(today, QTime(0, 0))});
  for (const char* stored : {"1e308", "-1e308", "-5", "9e18", "abc", "Inf", ""}) {
    SCOPED_TRACE(stored);
    CurrentDatabase->Execute(QStringLiteral("UPDATE options SET wartosc = ? WHERE nazwa = 'proforma_numer'"),
                             {QString::fromLatin1(stored)});
    FakturaNewPrefill p;
    p.IsItProforma = true;
    vb::MsgBoxCapture boxes;
    boxes.Answer(vb::vbOK);  // the unusable counter told
    boxes.Answer(vb::vbNo);  // the restart question
    auto w = PrepareFakturyNewWizard(p, nullptr);
    ASSERT_TRUE(w);
    QStringList told;
    for (const vb::MsgBoxCall& call : boxes.Calls())
      if ((call.buttons & 0x70) != vb::vbQuestion) told << call.prompt;
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("faktur pro forma"))) << told[0].toStdString();
    EXPECT_EQ(w->Numer_Faktury, 9);
  }
  // The sale invoices' counter, an integer column a hand edit filled.
  testsupport::ExecuteAsStored(*CurrentDatabase, QStringLiteral("UPDATE faktury_opcje SET numer = -5"));
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbOK);
  boxes.Answer(vb::vbNo);
  auto w = PrepareFakturyNewWizard(FakturaNewPrefill{}, nullptr);
  ASSERT_TRUE(w);
  ASSERT_FALSE(boxes.Calls().isEmpty());
  EXPECT_TRUE(boxes.Calls()[0].prompt.contains(QStringLiteral("faktur VAT")))
      << boxes.Calls()[0].prompt.toStdString();
  EXPECT_EQ(w->Numer_Faktury, 10);
}

}  // namespace
