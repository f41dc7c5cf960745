// The cash document window as a user meets it, shown through the modal seam
// from the cash page and from the invoice payments' "KP": the fields, the
// amounts, "Zapisz" and "Anuluj" are where a click lands, Enter saves, and
// the page's list shows the balances the file holds, also after a delete.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "database/newcompany.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc.h"
#include "documents/kasa_install.h"
#include "documents/kasa_page.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_fixture.h"
#include "invoices/faktury_wplaty.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "platform/vb.h"
#include "registers/kontrahent_dane.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "support/userinput.h"

namespace {

constexpr int kCashSection = 8;
constexpr int kKontrahenciSection = 5;

// The contractor dialog behind "Edytuj": the user types the name and saves.
void TypeCashContractor(Faktury_kontrahent& dialog, const QString& name) {
  userinput::Click(dialog.poletxt0);
  userinput::Type(name);
  userinput::Click(dialog.ButtonSave);
}

class KasaWindow : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallKasa();
  }

  // A desk with its current report opened at `opening`, shown on the page.
  Panel& OpenReport(double opening) {
    panelfixture::OnFile(
        path,
        "INSERT INTO kasa (nazwa, date_start, selected, kasjer_nazwisko) VALUES ('Główna', ?, "
        "-1, 'Nowak')",
        {QDateTime(QDate(2010, 1, 1), QTime(0, 0))});
    panelfixture::OnFile(
        path,
        "INSERT INTO kasa_raport (id_kasa, nazwa, numer, date_start, stan_start, stan_end, "
        "selected, closed, date_end) VALUES (1, 'R1', '1', ?, ?, ?, -1, 0, ?)",
        {kasa::DayNumber(QDate(2010, 3, 1)), opening, opening, QDateTime(QDate(2010, 3, 1), QTime(0, 0))});
    report = 1;
    Panel& p = Open();
    p.MenuList->Item(kCashSection)->SetSelected(true);
    p.ShowSection(kCashSection);
    QCoreApplication::processEvents();
    EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "RA=1");
    return p;
  }

  QString ListSaldo(int row) { return GetItemText(panel->KasaList, panel->KasaList->Item(row), "saldo"); }
  QStringList ListSalda() {
    QStringList texts;
    for (int i = 1; i <= panel->KasaList->Count(); ++i) texts << ListSaldo(i);
    return texts;
  }
  // The stored balances in list order.
  QStringList StoredSalda() {
    QStringList texts;
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
        "SELECT saldo FROM kasa_item WHERE id_raport = ? ORDER BY pozycja_nr, id", {report});
    for (; !rs->Eof(); rs->MoveNext()) texts << vb::Format(rs->Field(0).toDouble(), "0.00");
    return texts;
  }

  qint64 report = -1;
};

// A KP entered with the mouse and a KW with the keyboard, each through the
// shown window opened by the page's "Nowy dokument".
TEST_F(KasaWindow, UserEntersAKpWithTheMouseAndAKwWithTheKeyboard) {
  Panel& p = OpenReport(100);
  const QString year = QString::number(QDate::currentDate().year());
  {
    ModalCapture capture;
    userinput::AnswerDialog<Faktury_kontrahent> contractor(
        capture, [](Faktury_kontrahent& d) { TypeCashContractor(d, QStringLiteral("Beta")); });
    bool seen = false;
    capture.Answer("Kasa_Doc", [&](QDialog& dialog) {
      auto& doc = static_cast<Kasa_Doc&>(dialog);
      seen = true;
      EXPECT_EQ(doc.poleTxt[0]->text(), "KP/1/" + year);
      // The new document's total before any amount: with the decimal comma.
      EXPECT_EQ(doc.lblRazem->text(), "0,00");
      userinput::Click(doc.ButtonEditAdres);
      EXPECT_TRUE(doc.poleKontrahent->text().startsWith("Beta")) << doc.poleKontrahent->text().toStdString();
      userinput::Click(doc.TabItem[0]);
      userinput::Type(QStringLiteral("Sprzedaż"));
      userinput::Click(doc.TabCur[0]);
      userinput::Retype(QStringLiteral("50"));
      userinput::Click(doc.TabCur[1]);
      userinput::Retype(QStringLiteral("2,5"));
      EXPECT_EQ(doc.lblRazem->text(), "52,50");
      userinput::Click(doc.ButtonPobierz);
      EXPECT_EQ(doc.result(), QDialog::Accepted);
    });
    RunPageCommand(p, "KasaMnuNewKP");
    EXPECT_TRUE(seen);
    EXPECT_EQ(contractor.Count(), 1);
    EXPECT_TRUE(capture.Unanswered().isEmpty()) << capture.Unanswered().join(", ").toStdString();
  }
  {
    ModalCapture capture;
    userinput::AnswerDialog<Faktury_kontrahent> contractor(
        capture, [](Faktury_kontrahent& d) { TypeCashContractor(d, QStringLiteral("Gamma")); });
    capture.Answer("Kasa_Doc", [&](QDialog& dialog) {
      auto& doc = static_cast<Kasa_Doc&>(dialog);
      EXPECT_EQ(doc.poleTxt[0]->text(), "KW/1/" + year);
      userinput::Click(doc.ButtonEditAdres);
      // From the title on with the keyboard alone: the title, Tab to its
      // amount, the amount, Enter.
      userinput::Click(doc.TabItem[0]);
      userinput::Type(QStringLiteral("Zakup"));
      userinput::Tab();
      EXPECT_EQ(QApplication::focusWidget(), doc.TabCur[0]);
      userinput::Retype(QStringLiteral("30"));
      userinput::Enter();
      EXPECT_EQ(doc.result(), QDialog::Accepted);
    });
    RunPageCommand(p, "KasaMnuNewKW");
  }
  // Enter in the number box keeps the number's pattern.
  {
    ModalCapture capture;
    userinput::AnswerDialog<Faktury_kontrahent> contractor(
        capture, [](Faktury_kontrahent& d) { TypeCashContractor(d, QStringLiteral("Delta")); });
    capture.Answer("Kasa_Doc", [&](QDialog& dialog) {
      auto& doc = static_cast<Kasa_Doc&>(dialog);
      userinput::Click(doc.ButtonEditAdres);
      userinput::Click(doc.TabCur[0]);
      userinput::Retype(QStringLiteral("7"));
      userinput::Click(doc.poleTxt[0]);
      userinput::Retype(QStringLiteral("12"));
      userinput::Enter();
      EXPECT_EQ(doc.result(), QDialog::Accepted);
    });
    RunPageCommand(p, "KasaMnuNewKP");
  }
  // "Anuluj" at its place closes the window and stores nothing.
  {
    ModalCapture capture;
    capture.Answer("Kasa_Doc", [&](QDialog& dialog) {
      auto& doc = static_cast<Kasa_Doc&>(dialog);
      userinput::Click(doc.TabCur[0]);
      userinput::Retype(QStringLiteral("999"));
      userinput::Click(doc.ButtonClose);
      EXPECT_FALSE(doc.isVisible());
    });
    RunPageCommand(p, "KasaMnuNewKW");
  }
  ASSERT_EQ(p.KasaList->Count(), 3);
  EXPECT_EQ(ListSalda(), (QStringList{"152,50", "122,50", "129,50"}));
  EXPECT_EQ(ListSalda(), StoredSalda());
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT group_concat(numer, ';') FROM kasa_item").toString(),
            QStringList({"KP/1/" + year, "KW/1/" + year, "KP/12/" + year}).join(';'));
  EXPECT_EQ(
      CurrentDatabase->Scalar("SELECT group_concat(k_nazwa || ':' || item_0, ';') FROM kasa_item").toString(),
      QString::fromUtf8("Beta:Sprzedaż;Gamma:Zakup;Delta:"));
  EXPECT_TRUE(KatNodes::Key(p.KatMain->SelectedItem()) == "RA=1");
  EXPECT_TRUE(p.KatMain->SelectedItem()->text(0).endsWith("(129,50)"))
      << p.KatMain->SelectedItem()->text(0).toStdString();
  // The status bar speaks of the cash page.
  EXPECT_EQ(p.StatusText(1), "Dokumenty kasowe: 3");
  EXPECT_EQ(p.StatusText(2), QString::fromUtf8("Kasa: Główna / ") + p.KatMain->SelectedItem()->text(0));
}

// A KP made from a payment of an invoice: the window shows the payment's
// title and amount and the invoice's buyer; "Zapisz" at its place stores it.
TEST_F(KasaWindow, KpFromAnInvoicePaymentIsSavedThroughTheShownWindow) {
  OpenReport(0);
  const fakturyfixture::Firm firm = fakturyfixture::Build(*CurrentDatabase);
  Faktury_edit& editor = Faktury_edit::Instance();
  editor.poleId = QString::number(firm.sprzedaz);
  ASSERT_TRUE(editor.GetInfo());
  {
    Faktury_wplaty payments(editor);
    payments.Form_Load();
    payments.GetList(editor.WplatyID);
    payments.show();
    QCoreApplication::processEvents();
    ASSERT_GE(payments.List->Count(), 1);
    payments.List->Item(1)->SetSelected(true);
    ModalCapture capture;
    bool seen = false;
    capture.Answer("Kasa_Doc", [&](QDialog& dialog) {
      auto& doc = static_cast<Kasa_Doc&>(dialog);
      seen = true;
      EXPECT_EQ(doc.Kind(), kasa::KP);
      EXPECT_TRUE(doc.poleKontrahent->text().startsWith(QString::fromUtf8("Alfa Sp. z o.o.")));
      EXPECT_EQ(doc.lblRazem->text(), "100,00");
      userinput::Click(doc.ButtonPobierz);
      EXPECT_EQ(doc.result(), QDialog::Accepted);
    });
    payments.Toolbar_main_ButtonClick(QStringLiteral("kp"));
    EXPECT_TRUE(seen);
  }
  editor.Form_Unload();
  EXPECT_EQ(
      CurrentDatabase->Scalar("SELECT kind || ':' || razem || ':' || saldo || ':' || k_nazwa FROM kasa_item")
          .toString(),
      QString::fromUtf8("0:100.0:100.0:Alfa Sp. z o.o."));
  // The cash page lists it at once.
  ASSERT_EQ(panel->KasaList->Count(), 1);
  EXPECT_EQ(ListSaldo(1), "100,00");
}

// Deleting the first entry of a report of three: the two below show their
// new balances at once, the ones the file holds.
TEST_F(KasaWindow, BalancesBelowADeletedEntryAreTheStoredOnes) {
  Panel& p = OpenReport(100);
  for (const auto& [command, amount] :
       {std::pair{"KasaMnuNewKP", "50"}, std::pair{"KasaMnuNewKW", "30"}, std::pair{"KasaMnuNewKP", "7"}}) {
    ModalCapture capture;
    capture.Answer("Kasa_Doc", [amount = QString::fromLatin1(amount)](QDialog& dialog) {
      auto& doc = static_cast<Kasa_Doc&>(dialog);
      doc.KontrahentInfo().Nazwa = QStringLiteral("Firma");
      userinput::Click(doc.TabCur[0]);
      userinput::Retype(amount);
      userinput::Click(doc.ButtonPobierz);
    });
    RunPageCommand(p, command);
  }
  ASSERT_EQ(ListSalda(), (QStringList{"150,00", "120,00", "127,00"}));
  ListView* list = p.KasaList;
  for (int i = 1; i <= list->Count(); ++i) list->Item(i)->SetSelected(i == 1);
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaMnuDel");
  EXPECT_EQ(boxes.LastPrompt(), "Czy chcesz usunąć wybrane pozycje z listy?");
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(ListSalda(), (QStringList{"70,00", "77,00"}));
  EXPECT_EQ(ListSalda(), StoredSalda());
  EXPECT_TRUE(p.KatMain->SelectedItem()->text(0).endsWith("(77,00)"));
  EXPECT_EQ(p.StatusText(1), "Dokumenty kasowe: 2");
}

// Coming from another section, the cash page puts its own texts in the
// status bar.
TEST_F(KasaWindow, StatusBarShowsTheCashPage) {
  Panel& p = OpenReport(100);
  p.MenuList->Item(kKontrahenciSection)->SetSelected(true);
  p.ShowSection(kKontrahenciSection);
  p.SetStatusText(Page::Kontrahenci, 1, QStringLiteral("Kontrahenci: 0"));
  p.MenuList->Item(kCashSection)->SetSelected(true);
  p.ShowSection(kCashSection);
  QCoreApplication::processEvents();
  EXPECT_EQ(p.StatusText(1), "Dokumenty kasowe: 0");
  p.KatMain->SetSelectedItem(p.KatMain->Nodes().Item(QStringLiteral("KA=1")));
  p.KatMain_NodeClick(p.KatMain->SelectedItem());
  EXPECT_EQ(p.StatusText(1), "Kasy: 1");
  EXPECT_EQ(p.StatusText(2), QString::fromUtf8("Kasa: Główna"));
}

}  // namespace
