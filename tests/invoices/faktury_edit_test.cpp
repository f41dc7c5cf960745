// The invoice editor window: load by kind, the payment copies, line editing
// and the correction tab, on a new company file with the invoice fixture.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include "../controls/mouse.h"
#include "../database/newcompany.h"
#include "controls/bluecommand.h"
#include "faktury_fixture.h"
#include "invoices/faktury_edit.h"
#include "invoices/towarpole.h"
#include "invoices/towarpole_edit.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "registers/kondata.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/mouseat.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

class FakturyEditWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentDatabase = newcompany::Create();
    ASSERT_TRUE(CurrentDatabase);
    firm_ = fakturyfixture::Build(*CurrentDatabase);
    AmountFormat = QStringLiteral("0.00");
  }
  void TearDown() override {
    Faktury_edit::Instance().Form_Unload();
    CloseRecordset();
    CurrentDatabase.reset();
  }
  Faktury_edit& Open(qint64 id) {
    Faktury_edit& e = Faktury_edit::Instance();
    e.poleId = QString::number(id);
    EXPECT_TRUE(e.GetInfo());
    return e;
  }
  qint64 Payments(const QString& where) {
    return CurrentDatabase->Scalar(QStringLiteral("SELECT COUNT(*) FROM faktury_wplaty WHERE ") + where)
        .toLongLong();
  }
  static QString Cell(QTableWidget* g, int r, int c) {
    return g->item(r, c) ? g->item(r, c)->text() : QString();
  }
  fakturyfixture::Firm firm_;
};

TEST_F(FakturyEditWindow, SaleInvoiceLoadsAndCancelLeavesTheStoredPayments) {
  Faktury_edit& e = Open(firm_.sprzedaz);
  // The loaded invoice has its window, "Faktury_edit", among the program's windows.
  ASSERT_NE(e.Form, nullptr);
  EXPECT_EQ(e.Form->objectName(), "Faktury_edit");
  EXPECT_TRUE(QApplication::topLevelWidgets().contains(e.Form));
  EXPECT_EQ(e.Form->windowTitle(), Utf8("Faktura VAT sprzedaży"));
  EXPECT_EQ(e.poleNumer->text(), Utf8("FV 1/2024"));
  ASSERT_EQ(e.Lista->rowCount(), 2);
  EXPECT_EQ(e.Lista->columnCount(), 9);
  EXPECT_EQ(e.Lista->horizontalHeaderItem(8)->text(), Utf8("Upust"));
  EXPECT_EQ(e.Lista->columnWidth(8), 33);  // 500 twips
  ASSERT_EQ(e.Korekta_Lista->columnCount(), 8);
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(e.Korekta_Lista->horizontalHeaderItem(c)->text(), e.Lista->horizontalHeaderItem(c)->text());
    EXPECT_EQ(e.Korekta_Lista->columnWidth(c), e.Lista->columnWidth(c));
  }
  EXPECT_EQ(e.Korekta_Lista->rowCount(), 0);
  EXPECT_EQ(Cell(e.Lista, 0, 5), Utf8("10,00"));
  EXPECT_EQ(Cell(e.Lista, 0, 8), Utf8("0"));
  EXPECT_EQ(e.FakturaCeny(), (QStringList{"12,3", "100"}));
  EXPECT_EQ(e.ListaTowary(), (QStringList{QString::number(firm_.towar), ""}));
  // 2 x 12,30 at 23 (20,00 + 4,60) and 100 at 8 (92,59 + 7,41).
  EXPECT_EQ(e.Label2->text(), Utf8("Wartość netto: [112,59] zł; VAT: [12,01] zł; brutto: [124,60] zł"));
  EXPECT_EQ(e.Label2->font().pointSize(), 8);
  EXPECT_EQ(e.ButtonWaluta->Caption(), Utf8("Waluta: PLN"));
  EXPECT_EQ(e.poleWplaty->text(), Utf8("150,00"));
  EXPECT_EQ(e.poleKonto->text(), Utf8(" Bank"));
  QStringList osoby;
  for (int i = 0; i < e.Osoby->count(); ++i) osoby << e.Osoby->itemText(i);
  EXPECT_EQ(osoby, (QStringList{Utf8("(nie podano)"), "Cyran", Utf8("Ćwik"), Utf8("Dąb")}));
  EXPECT_EQ(e.Osoby->currentText(), Utf8("Cyran"));
  EXPECT_FALSE(e.SSTab1->isTabVisible(1));
  EXPECT_EQ(e.poleKontrahent->text(),
            Utf8("Alfa Sp. z o.o.\r\nDługa 1\r\n00-001 Warszawa\r\nNIP: 123-456-78-90"));

  // Two stored payments and two copies under one fresh negative id.
  EXPECT_LT(e.WplatyID, 0);
  EXPECT_EQ(Payments(QStringLiteral("id_faktura = %1").arg(firm_.sprzedaz)), 2);
  EXPECT_EQ(Payments(QStringLiteral("id_faktura = %1").arg(e.WplatyID)), 2);
  e.ButtonClose_Click();
  e.Form_Unload();
  EXPECT_FALSE(e.IsLoaded());
  EXPECT_EQ(Payments(QStringLiteral("1")), 2);
}

TEST_F(FakturyEditWindow, MissingRowShowsGetInfoAndOpensNothing) {
  vb::MsgBoxCapture boxes;
  Faktury_edit& e = Faktury_edit::Instance();
  e.poleId = QStringLiteral("4000000000");  // beyond 16 bits and 32 bits
  EXPECT_FALSE(e.GetInfo());
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(Utf8("GetInfo: "))) << boxes.LastPrompt().toStdString();
  EXPECT_FALSE(e.IsLoaded());
  EXPECT_EQ(Payments(QStringLiteral("id_faktura < 0")), 0);
  EXPECT_FALSE(OpenFakturyEdit(4000000000LL));
}

TEST_F(FakturyEditWindow, KindsShapeTheWindow) {
  {
    Faktury_edit& e = Open(firm_.zakup);
    EXPECT_EQ(e.Form->windowTitle(), Utf8("Faktura VAT zakupu"));
    EXPECT_TRUE(e.OnlyMonth[0]->isHidden());
    EXPECT_EQ(e.Label1[6]->text(), Utf8("Data otrzymania faktury:"));
    EXPECT_EQ(e.Label1[10]->text(), Utf8("Odbiera:"));
    e.Form_Unload();
  }
  {
    Faktury_edit& e = Open(firm_.proforma);
    EXPECT_EQ(e.Form->windowTitle(), Utf8("Faktura VAT proforma"));
    e.Form_Unload();
  }
  {
    const qint64 before = Faktury_edit::Instance().WplatyID;
    Faktury_edit& e = Open(firm_.szablon);
    EXPECT_EQ(e.Label1[2]->text(), Utf8("Nazwa szablonu:"));
    EXPECT_FALSE(e.poleNumer->font().bold());
    EXPECT_EQ(e.Label1[0]->text(), Utf8("Rodzaj:"));
    EXPECT_FALSE(e.poleRodzaj->isHidden());
    for (QDateEdit* d : e.poleData) {
      EXPECT_EQ(d->date(), platform::Today());
      EXPECT_FALSE(d->isEnabled());
    }
    EXPECT_FALSE(e.BlueCommand1->isEnabled());
    EXPECT_EQ(e.WplatyID, before);
    // "abc" in the paid box of a template becomes "0".
    e.poleWplaty->setText("abc");
    e.poleWplaty_LostFocus();
    EXPECT_EQ(e.poleWplaty->text(), Utf8("0"));
    e.Form_Unload();
  }
  // A stored invoice's paid box falls back to the loaded amount.
  Faktury_edit& e = Open(firm_.sprzedaz);
  e.poleWplaty->setText("200");
  e.poleWplaty_LostFocus();
  EXPECT_EQ(e.poleWplaty->text(), Utf8("150"));
}

TEST_F(FakturyEditWindow, LineEditingResumsAtOnce) {
  Faktury_edit& e = Open(firm_.sprzedaz);
  // Delete both lines: the header row, empty collections, 0,00 totals.
  e.Lista->setCurrentCell(0, 0);
  e.ButtonDel_Click();
  e.Lista->setCurrentCell(0, 0);
  e.ButtonDel_Click();
  EXPECT_EQ(e.Lista->rowCount(), 0);
  EXPECT_TRUE(e.FakturaCeny().isEmpty());
  EXPECT_EQ(e.Label2->text(), Utf8("Wartość netto: [0,00] zł; VAT: [0,00] zł; brutto: [0,00] zł"));

  QString seenJm, seenVat;
  ModalCapture modal1;
  modal1.Answer(
      "Faktury_pole",
      [&](QDialog& dialog) {
        clsTowarPole& line = *static_cast<Faktury_pole&>(dialog).MyClass;
        seenJm = line.Jm;
        seenVat = line.Vat;
        line.Nazwa = "Klej";
        line.Jm = "szt.";
        line.Vat = "23";
        line.Ilosc = 2;
        line.Brutto = 12.3;
        line.Netto = 10;
        line.Changed = true;
      },
      true);
  e.hidePolaJm = "kg";
  e.hidePolaVat = "8";
  e.ButtonAdd_Click();
  EXPECT_EQ(seenJm, Utf8("kg"));
  EXPECT_EQ(seenVat, Utf8("8"));
  EXPECT_EQ(e.Label2->text(), Utf8("Wartość netto: [20,00] zł; VAT: [4,60] zł; brutto: [24,60] zł"));
  EXPECT_DOUBLE_EQ(e.Brutto(), 24.6);

  // A cancelled Add leaves a row with only "0" in "Upust"; totals unchanged.
  ModalCapture modal2;
  modal2.Answer(
      "Faktury_pole",
      [&](QDialog& dialog) {
        clsTowarPole& line = *static_cast<Faktury_pole&>(dialog).MyClass;
        seenJm = line.Jm;
      },
      true);
  e.ButtonAdd_Click();
  EXPECT_EQ(seenJm, Utf8("szt."));
  ASSERT_EQ(e.Lista->rowCount(), 2);
  EXPECT_EQ(Cell(e.Lista, 1, 0), QString());
  EXPECT_EQ(Cell(e.Lista, 1, 8), Utf8("0"));
  EXPECT_EQ(e.Label2->text(), Utf8("Wartość netto: [20,00] zł; VAT: [4,60] zł; brutto: [24,60] zł"));

  // A foreign currency at 4 (as the currency dialog writes it).
  e.ApplyCurrency("EUR euro", "Tabela", 4);
  {
    // The dialog is left with "Anuluj" and writes nothing; the rate changed
    // meanwhile, so the editor sums its lines again.
    vb::MsgBoxCapture boxes;
    ModalCapture currency;
    currency.Answer("Faktury_waluta", [](QDialog& dialog) { testsupport::ClickButton(dialog, "Anuluj"); });
    e.ButtonWaluta_Click();
  }
  EXPECT_EQ(e.Label2->text(), Utf8("Wartość netto: [20,00] EUR; VAT: [4,60] EUR; brutto: [24,60] EUR\r\n"
                                   "Wartość netto: [80,00] zł; VAT: [18,40] zł; brutto: [98,40] zł"));
  EXPECT_EQ(e.Label2->font().pointSize(), 7);
  EXPECT_EQ(e.ButtonWaluta->Caption(), Utf8("Waluta: EUR"));
}

TEST_F(FakturyEditWindow, CorrectionTabFigures) {
  Faktury_edit& e = Open(firm_.korekta);
  EXPECT_TRUE(e.SSTab1->isTabVisible(1));
  EXPECT_TRUE(e.ButtonAdd->isHidden());
  EXPECT_TRUE(e.ButtonWaluta->isHidden());
  EXPECT_FALSE(e.KorektaNoEditInfo->isHidden());
  EXPECT_TRUE(e.Label1[12]->isHidden());  // a sale: no receipt date
  EXPECT_EQ(e.Label1[9]->text(), Utf8("Różnica w kwotach (EUR):"));
  EXPECT_EQ(Cell(e.Korekta_Roznica, 0, 0), Utf8("10,00"));
  EXPECT_EQ(Cell(e.Korekta_Roznica, 0, 1), Utf8("2,30"));
  EXPECT_EQ(Cell(e.Korekta_Roznica, 0, 2), Utf8("12,30"));
  EXPECT_EQ(e.Label3->text(), Utf8("Wartość netto: [20,00] EUR; VAT: [4,60] EUR; brutto: [24,60] EUR\r\n"
                                   "Wartość netto: [90,00] zł; VAT: [20,70] zł; brutto: [110,70] zł"));
  EXPECT_DOUBLE_EQ(e.Brutto(), 24.6);
  EXPECT_EQ(e.Korekta_PoleNumer->text(), Utf8("KOR 1/2024"));
  EXPECT_EQ(e.Korekta_Osoby->currentText(), Utf8("Cyran"));

  // A cancelled edit changes nothing; quantity 3 moves all three.
  e.Korekta_Lista->setCurrentCell(0, 0);
  bool choice = true;
  ModalCapture modal3;
  modal3.Answer(
      "Faktury_pole",
      [&](QDialog& dialog) {
        clsTowarPole& line = *static_cast<Faktury_pole&>(dialog).MyClass;
        choice = line.Choice;
      },
      true);
  e.Korekta_ButtonEdit_Click();
  EXPECT_FALSE(choice);
  EXPECT_EQ(Cell(e.Korekta_Roznica, 0, 0), Utf8("10,00"));
  ModalCapture modal4;
  modal4.Answer(
      "Faktury_pole",
      [](QDialog& dialog) {
        clsTowarPole& line = *static_cast<Faktury_pole&>(dialog).MyClass;
        line.Ilosc = 3;
        line.Netto = 10;
        line.Changed = true;
      },
      true);
  e.Korekta_ButtonEdit_Click();
  EXPECT_EQ(Cell(e.Korekta_Lista, 0, 4), Utf8("3"));
  EXPECT_EQ(Cell(e.Korekta_Roznica, 0, 0), Utf8("20,00"));
  EXPECT_DOUBLE_EQ(e.Brutto(), 36.9);
}

// The "Korekta" tab as it is shown: "Zapłacono" reads whole beside its
// box and no neighbour on its line covers it or the caption over the
// differences, in złoty and in a currency.
TEST_F(FakturyEditWindow, TheCorrectionTabsPaidBoxAndDifferenceCaptionReadWhole) {
  CurrentDatabase->Execute(
      QStringLiteral("UPDATE faktury SET waluta_kurs = 1, waluta_symbol = 'PLN' WHERE id = ?"),
      {firm_.sprzedaz});
  CurrentDatabase->Execute(
      QStringLiteral("UPDATE faktury SET korekta = -1, korekta_numer = 'KOR 2' WHERE id = ?"),
      {firm_.sprzedaz});
  CurrentDatabase->Execute(
      QStringLiteral("UPDATE faktury_pola SET korekta_nazwa = nazwa, korekta_ilosc = ilosc, korekta_brutto = "
                     "brutto, korekta_vat = vat WHERE kat = ?"),
      {firm_.sprzedaz});
  for (const qint64 id : {firm_.korekta, firm_.sprzedaz}) {
    Faktury_edit& e = Faktury_edit::Instance();
    int shown = 0;
    ModalCapture modal;
    modal.Answer("Faktury_edit", [&](QDialog& form) {
      ++shown;
      QTabBar* bar = e.SSTab1->tabBar();
      ASSERT_TRUE(testsupport::ClickAt(form, bar->mapTo(&form, bar->tabRect(1).center())));
      ASSERT_EQ(e.SSTab1->currentIndex(), 1);
      QCheckBox* paid = e.CheckPaid;
      QLabel* caption = e.Label1[9];
      ASSERT_TRUE(paid->isVisible());
      ASSERT_TRUE(caption->isVisible());
      SCOPED_TRACE(caption->text().toStdString());
      // The box with its whole text, and the caption's whole text.
      EXPECT_LE(paid->sizeHint().width(), paid->width());
      EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->contentsRect().width());
      // Neighbours on the line and under it do not overlap.
      const QList<QWidget*> row{e.Sposob2, paid, caption, e.Korekta_Roznica};
      for (int i = 0; i < row.size(); ++i)
        for (int j = i + 1; j < row.size(); ++j)
          EXPECT_FALSE(row[i]->geometry().intersects(row[j]->geometry()))
              << row[i]->metaObject()->className() << " " << i << " and " << j;
      // A click on the end of its text reaches the box and ticks it.
      QStyleOptionButton option;
      option.initFrom(paid);
      option.text = paid->text();
      const QRect contents = paid->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, paid);
      const QPoint text(contents.left() + paid->fontMetrics().horizontalAdvance(paid->text()) - 3,
                        contents.center().y());
      const bool before = paid->isChecked();
      ASSERT_TRUE(testsupport::ClickAt(form, paid->mapTo(&form, text)));
      EXPECT_NE(paid->isChecked(), before);
    });
    vb::MsgBoxCapture boxes;
    EXPECT_TRUE(OpenFakturyEdit(id));
    EXPECT_EQ(shown, 1);
  }
}

// The line dialog belongs to the editor that opens it, not to whatever
// window is active: a window that closes while the dialog is up takes
// nothing with it, and the user closes the dialog with its own button.
TEST_F(FakturyEditWindow, TheLineDialogBelongsToTheEditorNotToTheActiveWindow) {
  Faktury_edit& e = Open(firm_.sprzedaz);
  e.Form->show();
  auto* other = new QWidget;
  other->show();
  QApplication::setActiveWindow(other);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), other);

  ModalCapture capture;
  QWidget* owner = nullptr;
  bool survived = false;
  capture.Answer("Faktury_pole", [&](QDialog& dialog) {
    owner = dialog.parentWidget();
    QPointer<QDialog> alive(&dialog);
    delete other;
    other = nullptr;
    survived = !alive.isNull();
    if (!survived) return;
    auto* pole = static_cast<Faktury_pole*>(&dialog);
    mouse::Click(pole->ButtonClose, QRectF(pole->ButtonClose->rect()).center());
  });
  QTableWidgetItem* row = e.Lista->item(0, 0);
  ASSERT_TRUE(row);
  mouse::Click(e.Lista->viewport(), QRectF(e.Lista->visualItemRect(row)).center());
  ASSERT_EQ(e.Lista->currentRow(), 0);
  mouse::Click(e.ButtonEdit, QRectF(e.ButtonEdit->rect()).center());

  EXPECT_EQ(capture.Shown(), QStringList{"Faktury_pole"});
  EXPECT_EQ(owner, e.Form);
  EXPECT_TRUE(survived);
  delete other;
  // Closed without saving: the line is as it was.
  EXPECT_EQ(Cell(e.Lista, 0, 5), Utf8("10,00"));
}

// Tab walks the editor as it reads: from the number down the column of dates,
// payments and account, and only then into the buyer panel beside them.
TEST_F(FakturyEditWindow, TabFromTheNumberGoesDownTheColumnBeforeTheBuyerPanel) {
  Faktury_edit& e = Open(firm_.sprzedaz);
  e.Form->show();
  QApplication::setActiveWindow(e.Form);
  userinput::Click(e.poleNumer);
  ASSERT_EQ(QApplication::focusWidget(), e.poleNumer);
  const auto focusedIn = [](QWidget* field) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == field || field->isAncestorOf(focus));
  };
  userinput::Key(Qt::Key_Tab);
  EXPECT_TRUE(focusedIn(e.poleData[0])) << "after the number: not the date of issue";
  // Walk on until the focus enters the buyer panel: every field of the left
  // column lies on the way, none of the panel before it.
  QList<QWidget*> walked;
  for (int step = 0; step < 30 && !focusedIn(e.SSTab2); ++step) {
    walked << QApplication::focusWidget();
    userinput::Key(Qt::Key_Tab);
  }
  ASSERT_TRUE(focusedIn(e.SSTab2));
  for (QWidget* field : {static_cast<QWidget*>(e.poleData[1]), static_cast<QWidget*>(e.poleSposob),
                         static_cast<QWidget*>(e.poleKonto)}) {
    bool seen = false;
    for (QWidget* w : walked) seen = seen || w == field || field->isAncestorOf(w);
    EXPECT_TRUE(seen) << field->objectName().toStdString() << " is walked after the buyer panel";
  }
}

}  // namespace
