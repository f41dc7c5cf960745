// The cash document window as a user meets it, shown through the modal seam
// from the cash page and from the invoice payments' "KP": the fields, the
// amounts, "Zapisz" and "Anuluj" are where a click lands, Enter saves, and
// the page's list shows the balances the file holds, also after a delete.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <optional>

#include "controls/bluecommand.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "database/newcompany.h"
#include "documents/kasa_data.h"
#include "documents/kasa_doc.h"
#include "documents/kasa_edit.h"
#include "documents/kasa_install.h"
#include "documents/kasa_page.h"
#include "documents/kasa_raport.h"
#include "invoices/faktury_edit.h"
#include "invoices/faktury_fixture.h"
#include "invoices/faktury_wplaty.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelrules.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kontrahent_dane.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/text.h"
#include "support/userinput.h"

namespace {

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
  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }
  KasaPage& Cash() { return *KasaPage::Of(*panel); }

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
    EXPECT_TRUE(panelfixture::ShowPageOf(p, Page::Kasa));
    EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), "RA=1");
    return p;
  }

  QString ListSaldo(int row) { return GetItemText(Cash().KasaList, Cash().KasaList->Item(row), "saldo"); }
  QStringList ListSalda() {
    QStringList texts;
    for (int i = 1; i <= Cash().KasaList->Count(); ++i) texts << ListSaldo(i);
    return texts;
  }
  // The stored balances of a report (the shown one by default) in list order.
  QStringList StoredSalda(qint64 of = -1) {
    QStringList texts;
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
        "SELECT saldo FROM kasa_item WHERE id_raport = ? ORDER BY pozycja_nr, id", {of < 0 ? report : of});
    for (; !rs->Eof(); rs->MoveNext()) texts << vb::Format(rs->Field(0).toDouble(), "0.00");
    return texts;
  }

  qint64 report = -1;
};

// A KP entered with the mouse and a KW with the keyboard, each through the
// shown window opened by the page's "Nowy dokument".
TEST_F(KasaWindow, UserEntersAKpWithTheMouseAndAKwWithTheKeyboard) {
  Panel& p = OpenReport(100);
  const QString year = QString::number(platform::Today().year());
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
  ASSERT_EQ(Cash().KasaList->Count(), 3);
  EXPECT_EQ(ListSalda(), (QStringList{"152,50", "122,50", "129,50"}));
  EXPECT_EQ(ListSalda(), StoredSalda());
  EXPECT_EQ(CurrentDatabase
                ->Scalar("SELECT group_concat(numer, ';') FROM (SELECT numer FROM kasa_item ORDER BY id)")
                .toString(),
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

// Amounts typed into a KP that no balance can hold: refused with the
// window's own message, the window stays open and nothing is stored; a
// receipt that each holds but whose balance would not is refused by the
// save; 12,50 still moves the balance.
TEST_F(KasaWindow, AmountsNoBalanceHoldsAreRefused) {
  Panel& p = OpenReport(100);
  const auto enter = [&](const QString& amount, QStringList* prompts) {
    vb::MsgBoxCapture boxes;
    ModalCapture capture;
    userinput::AnswerDialog<Faktury_kontrahent> contractor(
        capture, [](Faktury_kontrahent& d) { TypeCashContractor(d, QStringLiteral("Beta")); });
    bool open = false;
    capture.Answer("Kasa_Doc", [&](QDialog& dialog) {
      auto& doc = static_cast<Kasa_Doc&>(dialog);
      userinput::Click(doc.ButtonEditAdres);
      userinput::Click(doc.TabCur[0]);
      userinput::Retype(amount);
      userinput::Click(doc.ButtonPobierz);
      open = doc.isVisible() && doc.result() != QDialog::Accepted;
      if (open) userinput::Click(doc.ButtonClose);
    });
    RunPageCommand(p, "KasaMnuNewKP");
    for (const vb::MsgBoxCall& call : boxes.Calls()) *prompts << call.prompt;
    return open;
  };
  const auto stored = [] { return CurrentDatabase->Scalar("SELECT COUNT(*) FROM kasa_item").toLongLong(); };
  const auto balance = [] { return CurrentDatabase->Scalar("SELECT stan_end FROM kasa_raport").toDouble(); };
  for (const char* amount : {"1e308", "-1e308", "1e20", "99999999999999999", "922337203685478"}) {
    SCOPED_TRACE(amount);
    QStringList prompts;
    EXPECT_TRUE(enter(QString::fromUtf8(amount), &prompts));
    EXPECT_EQ(prompts, QStringList{QString::fromUtf8("Proszę wypełnić pola z kwotami!")});
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(balance(), 100);
  }
  QStringList prompts;
  EXPECT_FALSE(enter(QStringLiteral("12,50"), &prompts));
  EXPECT_TRUE(prompts.isEmpty()) << prompts.join(", ").toStdString();
  EXPECT_EQ(balance(), 112.5);
  // 112,50 + 922 337 203 685 470 is beyond the bound of a balance.
  EXPECT_TRUE(enter(QStringLiteral("922337203685470"), &prompts));
  ASSERT_EQ(prompts.size(), 1);
  EXPECT_TRUE(prompts[0].startsWith(QString::fromUtf8("Saldo raportu kasowego przekracza")))
      << prompts[0].toStdString();
  EXPECT_EQ(stored(), 1);
  EXPECT_EQ(balance(), 112.5);
  EXPECT_EQ(ListSalda(), (QStringList{"112,50"}));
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
    Faktury_wplaty payments(editor.WplatyHost());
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
  ASSERT_EQ(Cash().KasaList->Count(), 1);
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
  ListView* list = Cash().KasaList;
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

// Deleting entries of a long report: the rows below them show the stored
// balances, every row as a fresh read shows it, and the later rows are read
// back in one query, not one statement per row.
TEST_F(KasaWindow, DeletingEntriesReadsTheLaterBalancesInOneQuery) {
  for (int i = 1; i <= 40; ++i)
    panelfixture::OnFile(
        path,
        "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, pozycja_raport, data, k_nazwa, "
        "razem, item_0, item_0_val) VALUES (1, ?, ?, ?, 1, ?, 'Firma', ?, 'Wpłata', ?)",
        {i % 2 ? kasa::KP : kasa::KW, QStringLiteral("K/%1").arg(i), i,
         QDateTime(platform::Today(), QTime(10, 0)), double(i), double(i)});
  Panel& p = OpenReport(100);
  kasa::PrzeliczSalda(*CurrentDatabase, report, 100);
  Cash().Kasa_GetItems();
  ListView* list = Cash().KasaList;
  ASSERT_EQ(list->Count(), 40);
  auto rows = [&] {
    QStringList texts;
    for (int i = 1; i <= list->Count(); ++i) {
      QString text = list->Item(i)->Key;
      for (int c = 1; c <= list->Item(i)->SubItemCount(); ++c) text += " | " + list->Item(i)->SubItemText(c);
      texts << text;
    }
    return texts;
  };
  int reads = 0;
  sqlite3_trace_v2(
      CurrentDatabase->Handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* counter, void* statement, void*) {
        if (QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).startsWith("SELECT"))
          ++*static_cast<int*>(counter);
        return 0;
      },
      &reads);
  for (int i = 1; i <= list->Count(); ++i) list->Item(i)->SetSelected(i == 3 || i == 10);
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaMnuDel");
  sqlite3_trace_v2(CurrentDatabase->Handle(), 0, nullptr, nullptr);
  ASSERT_EQ(list->Count(), 38);
  EXPECT_LT(reads, 20);
  EXPECT_EQ(ListSalda(), StoredSalda());
  const QStringList shown = rows();
  Cash().Kasa_GetItems();
  EXPECT_EQ(shown, rows());
}

// Coming from another section, the cash page puts its own texts in the
// status bar.
TEST_F(KasaWindow, StatusBarShowsTheCashPage) {
  Panel& p = OpenReport(100);
  p.MenuList->Item(1)->SetSelected(true);
  p.ShowSection(1);
  p.SetStatusText(Page::Start, 1, QStringLiteral("Kontrahenci: 0"));
  ASSERT_TRUE(panelfixture::ShowPageOf(p, Page::Kasa));
  EXPECT_EQ(p.StatusText(1), "Dokumenty kasowe: 0");
  p.KatMain->SetSelectedItem(p.KatMain->Nodes().Item(QStringLiteral("KA=1")));
  p.KatMain_NodeClick(p.KatMain->SelectedItem());
  EXPECT_EQ(p.StatusText(1), "Kasy: 1");
  EXPECT_EQ(p.StatusText(2), QString::fromUtf8("Kasa: Główna"));
}

// What the desk and report editors stored, as the page shows it after their
// "Zapisz": each editor opened from the tree's menu with a right click,
// filled and saved with the mouse, a new row's question answered Tak or Nie.
// After each save every stored desk and report stands in the tree with its
// caption and mark, the saved one is selected, and the list, the report's
// title and the status bar speak of it.
TEST_F(KasaWindow, TheTreeListAndStatusShowWhatTheEditorsStored) {
  // Two entries, so that a changed opening balance moves their balances.
  for (const auto& [position, amount] : {std::pair{1, 50.0}, std::pair{2, 30.0}})
    panelfixture::OnFile(
        path,
        "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, pozycja_raport, data, "
        "razem, item_0_val, saldo, cancel, k_nazwa, k_id) VALUES (1, 0, 'KP', ?, 1, ?, ?, ?, "
        "0, 0, 'Firma', 3)",
        {position, QDateTime(QDate(platform::Today().year(), 3, 2), QTime(9, 0)), amount, amount});
  Panel& p = OpenReport(100);
  // A click on the node, then a right click on it; once the menu shows (the
  // click has ended), its entry is chosen.
  auto fromMenu = [&p](const QString& key, const QString& entry) {
    PopupCapture popups;
    QTreeWidget* tree = p.KatMain->Kats;
    QTreeWidgetItem* node = p.KatMain->Nodes().Item(key);
    ASSERT_NE(node, nullptr) << key.toStdString();
    tree->scrollToItem(node);
    const QPoint place = tree->viewport()->mapTo(&p, tree->visualItemRect(node).center());
    userinput::ClickAt(&p, place);
    EXPECT_TRUE(popups.Shown().isEmpty());
    userinput::ClickAt(&p, place, Qt::RightButton);
    ASSERT_EQ(popups.Shown().size(), 1) << key.toStdString();
    EXPECT_EQ(KatNodes::Key(p.KatMain->SelectedItem()), key);
    if (QAction* chosen = userinput::MenuEntry(*popups.Last(), entry)) chosen->trigger();
  };
  auto retype = [](QWidget* box, const QString& text) {
    userinput::Click(box);
    userinput::Retype(text);
  };
  const QString askDesk = QStringLiteral("Czy chcesz ustawić nową kasę jako bieżącą?");
  const QString askReport = QStringLiteral("Czy chcesz ustawić nowy raport jako bieżący?");
  struct Case {
    const char* name;
    const char* node;   // the node right-clicked
    const char* entry;  // its menu's entry
    std::function<void(QDialog&)> fill;
    std::optional<int> answer;  // to the question a new row asks
    const char* saved;          // the node selected afterwards
  };
  auto desk = [&](const QString& name) {
    return [&retype, name](QDialog& dialog) { retype(static_cast<Kasa&>(dialog).poleTxt[0], name); };
  };
  auto report = [&](const QString& name, const QString& opening) {
    return [&retype, name, opening](QDialog& dialog) {
      auto& editor = static_cast<Kasa_raport&>(dialog);
      if (!name.isEmpty()) retype(editor.poleTxt[0], name);
      if (!opening.isEmpty()) retype(editor.poleWaluta, opening);
    };
  };
  const Case cases[] = {
      {"new desk, Nie", "KA=1", "Nowa kasa...", desk("Druga"), vb::vbNo, "KA=2"},
      {"new desk, Tak", "KA=2", "Nowa kasa...", desk("Trzecia"), vb::vbYes, "KA=3"},
      {"new report, Nie", "KA=3", "Nowy raport kasowy...", report("R31", {}), vb::vbNo, "RA=2"},
      {"new report, Tak", "RA=2", "Nowy raport kasowy...", report("R32", {}), vb::vbYes, "RA=3"},
      {"edited desk", "KA=1", "Edytuj...", desk("Główna kasa"), std::nullopt, "KA=1"},
      {"edited report", "RA=1", "Edytuj...", report({}, "150"), std::nullopt, "RA=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    if (c.answer) boxes.Answer(*c.answer);
    ModalCapture capture;
    bool saved = false;
    for (const char* window : {"Kasa", "Kasa_raport"})
      capture.Answer(window, [&](QDialog& dialog) {
        c.fill(dialog);
        userinput::Click(dialog.findChild<BlueCommand*>("ButtonPobierz"));
        saved = dialog.result() == QDialog::Accepted;
      });
    fromMenu(QString::fromLatin1(c.node), QString::fromUtf8(c.entry));
    ASSERT_TRUE(saved);
    QStringList prompts;
    for (const auto& call : boxes.Calls()) prompts << call.prompt;
    EXPECT_EQ(prompts, c.answer
                           ? QStringList{QString::fromLatin1(c.saved).startsWith("KA") ? askDesk : askReport}
                           : QStringList{});

    // The tree against the file.
    db::Database& db = *CurrentDatabase;
    int stored = 0;
    int desks = 0;
    for (const kasa::KasaRecord& d : kasa::ReadKasy(db)) {
      QTreeWidgetItem* node = p.KatMain->Nodes().Item(QStringLiteral("KA=%1").arg(d.id));
      ASSERT_NE(node, nullptr) << d.id;
      ++stored;
      ++desks;
      EXPECT_EQ(node->text(0), kasa::LabelKasa(d));
      EXPECT_EQ(node->font(0).bold(), d.selected) << d.id;
      for (const kasa::RaportRecord& r : kasa::ReadRaporty(db, d.id)) {
        QTreeWidgetItem* child = p.KatMain->Nodes().Item(QStringLiteral("RA=%1").arg(r.id));
        ASSERT_NE(child, nullptr) << r.id;
        ++stored;
        EXPECT_EQ(child->parent(), node);
        EXPECT_EQ(child->text(0), kasa::LabelRaport(r));
        EXPECT_EQ(KasaPage::NodeImage(child), r.selected ? 8 : 6) << r.id;
      }
    }
    EXPECT_EQ(p.KatMain->Nodes().Count(), stored);
    // The saved row is the one shown.
    QTreeWidgetItem* selected = p.KatMain->SelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(KatNodes::Key(selected), c.saved);
    const QString path =
        selected->parent() ? selected->parent()->text(0) + " / " + selected->text(0) : selected->text(0);
    EXPECT_EQ(p.StatusText(2), path);
    if (KatNodes::Key(selected).startsWith("RA")) {
      const qint64 id = KeyToId(KatNodes::Key(selected));
      EXPECT_TRUE(Cash().KasaList->isVisible());
      EXPECT_EQ(ListSalda(), StoredSalda(id));
      EXPECT_EQ(p.StatusText(1), QStringLiteral("Dokumenty kasowe: %1").arg(StoredSalda(id).size()));
      EXPECT_EQ(Cash().KasaRaport_Info->text(), selected->text(0));
    } else {
      EXPECT_TRUE(Cash().KasaButtons->isVisible());
      EXPECT_FALSE(Cash().KasaList->isVisible());
      EXPECT_EQ(p.StatusText(1), QStringLiteral("Kasy: %1").arg(desks));
    }
  }
  // The last case moved the balances of the report's entries.
  EXPECT_EQ(StoredSalda(1), (QStringList{"200,00", "230,00"}));
}

}  // namespace
