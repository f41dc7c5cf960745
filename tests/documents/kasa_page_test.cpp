// The cash page on the loaded main window (offscreen): the tree, the page
// modes and info texts, the entry list, the commands and the two editors as
// they keep the page in step.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "controls/dcstyles.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/selectperiod.h"
#include "controls/toolbarn.h"
#include "database/newcompany.h"
#include "documents/kasa_data.h"
#include "documents/kasa_dialog.h"
#include "documents/kasa_doc.h"
#include "documents/kasa_druk.h"
#include "documents/kasa_edit.h"
#include "documents/kasa_install.h"
#include "documents/kasa_page.h"
#include "documents/kasa_raport.h"
#include "mainwindow/panel_fixture.h"
#include "mainwindow/panelwidgets.h"
#include "platform/clock.h"
#include "platform/vb.h"
#include "reports/report_fixture.h"
#include "reports/vbreport.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/text.h"
#include "support/notices.h"
#include "support/storedrows.h"

namespace {

class KasaPageTest : public panelfixture::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    InstallKasa();
    // The page's editors, answered by the test's onDialog.
    for (const char* window : {"Kasa", "Kasa_raport", "Kasa_Doc"})
      modal.Answer(
          window,
          [this](QDialog& dialog) {
            shown << dialog.objectName();
            if (onDialog) onDialog(dialog);
          },
          true);
  }

  // Rows written to the closed file before the login.
  qint64 Desk(const QString& name, bool current, int year) {
    panelfixture::OnFile(path, "INSERT INTO kasa (nazwa, date_start, selected) VALUES (?, ?, ?)",
                         {name, QDateTime(QDate(year, 1, 1), QTime(0, 0)), current});
    return ++desks;
  }
  qint64 Report(qint64 desk, const QString& name, int day, double opening, bool current) {
    panelfixture::OnFile(path,
                         "INSERT INTO kasa_raport (id_kasa, nazwa, numer, date_start, stan_start, stan_end, "
                         "selected, closed, date_end) VALUES (?, ?, '1', ?, ?, ?, ?, 0, ?)",
                         {desk, name, kasa::DayNumber(QDate(2010, 3, day)), opening, opening, current,
                          QDateTime(QDate(2010, 3, 1), QTime(0, 0))});
    return ++reports;
  }
  void Item(qint64 report, int position, double razem, double saldo, bool cancel = false, int year = 0) {
    panelfixture::OnFile(
        path,
        "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, pozycja_raport, data, razem, "
        "item_0_val, saldo, cancel, k_nazwa, k_id) VALUES (?, 0, 'KP/1/2010', ?, 1, ?, ?, ?, ?, "
        "?, 'Firma', 3)",
        {report, position, QDateTime(QDate(year ? year : platform::Today().year(), 3, 2), QTime(9, 0)), razem,
         razem, saldo, cancel});
  }

  void TearDown() override {
    PanelTest::TearDown();
    ResetInstalledSectionPages();
  }

  Panel& OpenCash() {
    Panel& p = Open();
    ShowCash(p);
    return p;
  }
  // The cash section chosen in the section list.
  static void ShowCash(Panel& p) { EXPECT_TRUE(panelfixture::ShowPageOf(p, ::Page::Kasa)); }

  QTreeWidgetItem* Node(const QString& key) { return panel->KatMain->Nodes().Item(key); }
  QTreeWidgetItem* SelectedNode() { return panel->KatMain->SelectedItem(); }
  QString SelectedKey() { return KatNodes::Key(SelectedNode()); }
  bool Bold(const QString& key) { return Node(key)->font(0).bold(); }
  int VisibleKeys() { return panel->Toolbar_main->ListItems()->CountVisibleItems(); }
  bool ButtonOn(const char* key) { return panel->Toolbar_main->ListItems()->Find(key)->Enabled(); }
  KasaPage& Page() { return *KasaPage::Of(*panel); }

  qint64 desks = 0;
  qint64 reports = 0;
  ModalCapture modal;
  QStringList shown;
  std::function<void(QDialog&)> onDialog;
};

TEST_F(KasaPageTest, WithoutDesksTheLinkPanelWarns) {
  Panel& p = OpenCash();
  EXPECT_EQ(p.KatMain->Nodes().Count(), 0);
  EXPECT_FALSE(Page().KasaButtons->isHidden());
  EXPECT_TRUE(Page().KasaList->isHidden());
  EXPECT_TRUE(Page().Kasa_Title->isHidden());
  EXPECT_EQ(Page().KasaInfo->text(),
            "Uwaga!\r\n\r\nBrak jakiejkolwiek kasy! Aby dodać kasę należy kliknąć na przycisk powyżej.");
  EXPECT_EQ(VisibleKeys(), 0);
  // "Nowy raport kasowy..." on an empty tree asks for a desk.
  RunPageCommand(p, "KasaRootMnuNewRaport");
  EXPECT_EQ(boxes.LastPrompt(), "Proszę wybrać kasę!");
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(KasaPageTest, DesksStandCurrentFirstThenNewestWithoutCurrentReport) {
  Desk("A", false, 2010);
  Desk("B", true, 2009);
  Desk("C", false, 2011);
  Panel& p = OpenCash();
  KatNodes& nodes = p.KatMain->Nodes();
  ASSERT_EQ(nodes.Count(), 3);
  EXPECT_EQ(nodes.Item(1)->text(0), "Kasa: B");
  EXPECT_EQ(nodes.Item(2)->text(0), "Kasa: C");
  EXPECT_EQ(nodes.Item(3)->text(0), "Kasa: A");
  EXPECT_TRUE(Bold("KA=2"));
  EXPECT_FALSE(Bold("KA=1"));
  EXPECT_EQ(KasaPage::NodeImage(Node("KA=2")), 8);
  EXPECT_EQ(KasaPage::NodeImage(Node("KA=1")), 1);
  EXPECT_EQ(SelectedKey(), "KA=2");
  EXPECT_TRUE(Page().KasaInfo->text().startsWith("Uwaga!\r\n\r\nBrak bieżącego raportu! "));
  EXPECT_TRUE(
      Page().KasaInfo->text().endsWith("\r\n\r\nJeżeli bieżąca kasa nie posiada jeszcze raportów, to proszę "
                                       "kliknąć na kasę prawym przyciskiem myszki i wybrać 'Nowy raport "
                                       "kasowy'."));
  EXPECT_EQ(VisibleKeys(), 0);
}

TEST_F(KasaPageTest, WithoutCurrentDeskTheFirstIsSelected) {
  Desk("A", false, 2010);
  Desk("C", false, 2011);
  OpenCash();
  EXPECT_EQ(SelectedKey(), "KA=2");
  EXPECT_FALSE(Bold("KA=2"));
  EXPECT_TRUE(Page().KasaInfo->text().startsWith("Uwaga!\r\n\r\nBrak bieżącej kasy! "));
}

TEST_F(KasaPageTest, CurrentReportIsShownWithItsEntries) {
  const qint64 b = Desk("B", true, 2009);
  const qint64 older = Report(b, "R1", 1, 100, false);
  const qint64 current = Report(b, "R2", 15, 100, true);
  Item(current, 2, 50, 150);
  Item(current, 1, 30, 130, true);
  Item(older, 1, 5, 105);
  Item(current, 3, 7, 157, false, 2001);  // outside the year
  Panel& p = OpenCash();
  EXPECT_EQ(SelectedKey(), QString("RA=%1").arg(current));
  EXPECT_EQ(KasaPage::NodeImage(SelectedNode()), 8);
  EXPECT_FALSE(SelectedNode()->font(0).bold());
  EXPECT_EQ(KasaPage::NodeImage(Node(QString("RA=%1").arg(older))), 6);
  // The later report stands first under the desk.
  EXPECT_EQ(KatNodes::Key(Node("KA=1")->child(0)), QString("RA=%1").arg(current));
  EXPECT_EQ(SelectedNode()->text(0), "R2 od 15.03.2010 (100,00) do (100,00)");
  EXPECT_TRUE(Page().KasaInfo->text().isEmpty());
  EXPECT_TRUE(Page().KasaButtons->isHidden());
  EXPECT_FALSE(Page().KasaList->isHidden());
  EXPECT_FALSE(Page().Kasa_Title->isHidden());
  EXPECT_EQ(Page().KasaRaport_Info->text(), SelectedNode()->text(0));
  for (const char* key : {"new", "edit", "del", "print", "raporty"})
    EXPECT_GT(p.Toolbar_main->ListItems()->GetPosition(key), 0) << key;
  EXPECT_EQ(VisibleKeys(), 5);
  // By position: the cancelled entry first, grey with the "red" icon.
  ASSERT_EQ(Page().KasaList->Count(), 2);
  ListItem* first = Page().KasaList->Item(1);
  EXPECT_EQ(first->SmallIcon, "red");
  EXPECT_TRUE(KasaPage::RowCancelled(first));
  EXPECT_EQ(first->ForeColor.value<QColor>(), ResolveColor(vbButtonShadow));
  EXPECT_EQ(first->SubItems(5).ForeColor.value<QColor>(), ResolveColor(vbButtonShadow));
  EXPECT_EQ(Page().KasaList->Item(2)->SmallIcon, "paper");
  EXPECT_FALSE(Page().KasaList->Item(2)->ForeColor.isValid());
  EXPECT_EQ(GetItemText(Page().KasaList, Page().KasaList->Item(2), "saldo"), "150,00");
  EXPECT_TRUE(first->Selected());
  EXPECT_TRUE(ButtonOn("edit"));

  // A period without entries: an empty list, the caption stays, nothing to edit.
  ModalCapture period1;
  period1.Answer("SelectMonth", [](QDialog& dialog) {
    clsSelectPeriod& period = *static_cast<SelectMonth&>(dialog).MyClass;
    period.FirstYear = "1999";
    period.MakeCaption();
    period.Changed = true;
  });
  Page().KasaSelectDate_Click();
  EXPECT_EQ(Page().KasaList->Count(), 0);
  EXPECT_EQ(Page().KasaCurrentDate->text(), "1999, wszyscy kontrahenci");
  EXPECT_EQ(Page().KasaRaport_Info->text(), SelectedNode()->text(0));
  for (const char* key : {"edit", "del", "print"}) EXPECT_FALSE(ButtonOn(key)) << key;
  EXPECT_TRUE(ButtonOn("new"));
  // Contractors narrow the list.
  ModalCapture period2;
  period2.Answer("SelectMonth", [](QDialog& dialog) {
    clsSelectPeriod& period = *static_cast<SelectMonth&>(dialog).MyClass;
    period.FirstYear = "";
    period.Kontrahenci = "4";
    period.Changed = true;
  });
  Page().KasaSelectDate_Click();
  EXPECT_EQ(Page().KasaList->Count(), 0);
  ModalCapture period3;
  period3.Answer("SelectMonth", [](QDialog& dialog) {
    clsSelectPeriod& period = *static_cast<SelectMonth&>(dialog).MyClass;
    period.Kontrahenci = "3";
    period.Changed = true;
  });
  Page().KasaSelectDate_Click();
  EXPECT_EQ(Page().KasaList->Count(), 3);
}

TEST_F(KasaPageTest, ComingBackKeepsRowsAndSelectsRememberedNode) {
  const qint64 b = Desk("B", true, 2009);
  const qint64 current = Report(b, "R2", 15, 100, true);
  Item(current, 1, 50, 150);
  Panel& p = OpenCash();
  ASSERT_EQ(Page().KasaList->Count(), 1);
  ListItem* row = Page().KasaList->Item(1);
  p.MenuList->Item(1)->SetSelected(true);
  p.ShowSection(1);
  // A row changed meanwhile shows that nothing is reloaded.
  row->Text = "nie przeładowano";
  ShowCash(p);
  EXPECT_EQ(Page().KasaList->Count(), 1);
  EXPECT_EQ(Page().KasaList->Item(1)->Text, "nie przeładowano");
  EXPECT_EQ(SelectedKey(), QString("RA=%1").arg(current));
}

TEST_F(KasaPageTest, SetAsCurrentMovesTheMarks) {
  const qint64 a = Desk("A", true, 2010);
  const qint64 b = Desk("B", false, 2009);
  const qint64 ra = Report(a, "RA", 1, 0, true);
  const qint64 rb = Report(b, "RB", 1, 0, true);
  Panel& p = OpenCash();
  p.KatMain->SetSelectedItem(Node("KA=2"));
  RunPageCommand(p, "KasaRootMnuSelect");
  EXPECT_TRUE(Bold("KA=2"));
  EXPECT_FALSE(Bold("KA=1"));
  EXPECT_EQ(kasa::GetSelectedKasaRaport(*CurrentDatabase), rb);
  EXPECT_TRUE(kasa::ReadRaport(*CurrentDatabase, ra)->selected);
  // The current report made current again stays current.
  p.KatMain->SetSelectedItem(Node(QString("RA=%1").arg(rb)));
  RunPageCommand(p, "KasaRaportMnuSelect");
  EXPECT_EQ(kasa::GetSelectedKasaRaport(*CurrentDatabase), rb);
  EXPECT_EQ(KasaPage::NodeImage(Node(QString("RA=%1").arg(rb))), 8);
  EXPECT_TRUE(Page().KasaInfo->text().isEmpty());
}

TEST_F(KasaPageTest, DeletesAskFirstAndTakeChildren) {
  const qint64 a = Desk("A", true, 2010);
  const qint64 b = Desk("B", false, 2009);
  const qint64 r1 = Report(a, "R1", 1, 0, true);
  const qint64 r2 = Report(a, "R2", 2, 0, false);
  const qint64 r3 = Report(b, "R3", 1, 0, false);
  Item(r1, 1, 1, 1);
  Item(r2, 1, 1, 1);
  Item(r3, 1, 1, 1);
  panelfixture::OnFile(path, "UPDATE kasa SET last_numer = 5 WHERE id = ?", {b});
  Panel& p = OpenCash();
  p.KatMain->SetSelectedItem(Node("KA=1"));
  RunPageCommand(p, "KasaRootMnuDel");  // Enter answers "Nie"
  EXPECT_NE(Node("KA=1"), nullptr);
  boxes.Answer(vb::vbNo);
  RunPageCommand(p, "KasaRootMnuDel");
  EXPECT_EQ(boxes.LastPrompt(),
            "Czy na pewno chcesz usunąć wybraną kasę i wszystkie raporty kasowe do niej należące?");
  EXPECT_EQ(newcompany::Count(*CurrentDatabase, "kasa_item"), 3);
  EXPECT_NE(Node("KA=1"), nullptr);
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaRootMnuDel");
  EXPECT_EQ(Node("KA=1"), nullptr);
  EXPECT_EQ(newcompany::Count(*CurrentDatabase, "kasa_raport"), 1);
  EXPECT_EQ(newcompany::Count(*CurrentDatabase, "kasa_item"), 1);
  EXPECT_EQ(p.LoadedNodeIndex, -1);

  p.KatMain->SetSelectedItem(Node(QString("RA=%1").arg(r3)));
  RunPageCommand(p, "KasaRaportMnuDel");  // Enter answers "Nie"
  EXPECT_NE(Node(QString("RA=%1").arg(r3)), nullptr);
  EXPECT_EQ(newcompany::Count(*CurrentDatabase, "kasa_item"), 1);
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaRaportMnuDel");
  EXPECT_EQ(boxes.LastPrompt(), "Czy na pewno chcesz usunąć wybrany raport kasowy?");
  EXPECT_EQ(Node(QString("RA=%1").arg(r3)), nullptr);
  EXPECT_EQ(newcompany::Count(*CurrentDatabase, "kasa_item"), 0);
  EXPECT_EQ(kasa::NastepnyNumerRaportu(*CurrentDatabase, b), 6);
}

TEST_F(KasaPageTest, NewDeskThroughTheLinkAndTheEditor) {
  Panel& p = OpenCash();
  onDialog = [this](QDialog& dialog) {
    auto& editor = static_cast<Kasa&>(dialog);
    // An empty name is refused.
    editor.ButtonPobierz_Click();
    EXPECT_EQ(boxes.LastPrompt(), "Proszę wypełnić pola!");
    EXPECT_EQ(newcompany::Count(*CurrentDatabase, "kasa"), 0);
    EXPECT_EQ(editor.poleData[0]->dateTime(), QDateTime(platform::Today(), QTime(0, 0)));
    EXPECT_FALSE(editor.poleDataCheck->isChecked());
    editor.poleTxt[0]->setText("Główna");
    editor.Combo1->setCurrentText("Jan Ręczny");
    boxes.Answer(vb::vbNo);
    editor.ButtonPobierz_Click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
  };
  Page().KasaNicNew_Click(0);
  EXPECT_EQ(shown, QStringList{"Kasa"});
  EXPECT_EQ(boxes.LastPrompt(), "Czy chcesz ustawić nową kasę jako bieżącą?");
  ASSERT_NE(Node("KA=1"), nullptr);
  EXPECT_EQ(SelectedKey(), "KA=1");
  EXPECT_FALSE(Bold("KA=1"));
  EXPECT_EQ(Node("KA=1")->text(0), "Kasa: Główna");
  EXPECT_TRUE(Page().KasaInfo->text().startsWith("Uwaga!\r\n\r\nBrak bieżącej kasy! "));
  const auto desk = kasa::ReadKasa(*CurrentDatabase, 1);
  EXPECT_EQ(desk->kasjer_nazwisko, "Jan Ręczny");
  EXPECT_FALSE(desk->closed);
  EXPECT_EQ(desk->date_end.date(), platform::Today());
  EXPECT_FALSE(desk->selected);

  // Edit: the typed cashier comes back; a ticked closing date is stored.
  onDialog = [](QDialog& dialog) {
    auto& editor = static_cast<Kasa&>(dialog);
    EXPECT_EQ(editor.Combo1->currentText(), "Jan Ręczny");
    EXPECT_FALSE(editor.poleDataCheck->isChecked());
    editor.poleTxt[0]->setText("Druga");
    editor.poleDataCheck->setChecked(true);
    editor.poleData[1]->setDateTime(QDateTime(QDate(2012, 5, 6), QTime(14, 30)));
    editor.ButtonPobierz_Click();
  };
  const int asked = int(boxes.Calls().size());
  RunPageCommand(p, "KasaRootMnuEdit");
  EXPECT_EQ(int(boxes.Calls().size()), asked);
  EXPECT_EQ(Node("KA=1")->text(0), "Kasa: Druga");
  const auto edited = kasa::ReadKasa(*CurrentDatabase, 1);
  EXPECT_TRUE(edited->closed);
  EXPECT_EQ(edited->date_end, QDateTime(QDate(2012, 5, 6), QTime(14, 30)));

  // A new desk answered Yes becomes current and bold.
  onDialog = [this](QDialog& dialog) {
    auto& editor = static_cast<Kasa&>(dialog);
    editor.poleTxt[0]->setText("Trzecia");
    boxes.Answer(vb::vbYes);
    editor.ButtonPobierz_Click();
  };
  RunPageCommand(p, "KasaRootMnuNew");
  EXPECT_TRUE(Bold("KA=2"));
  EXPECT_EQ(KasaPage::NodeImage(Node("KA=2")), 8);
  EXPECT_TRUE(Page().KasaInfo->text().startsWith("Uwaga!\r\n\r\nBrak bieżącego raportu! "));
}

TEST_F(KasaPageTest, NewReportThroughTheEditor) {
  Desk("A", true, 2010);
  panelfixture::OnFile(path, "UPDATE kasa SET last_numer = 4");
  Panel& p = OpenCash();
  onDialog = [this](QDialog& dialog) {
    auto& editor = static_cast<Kasa_raport&>(dialog);
    const qsizetype asked = boxes.Calls().size();
    EXPECT_EQ(editor.poleTxt[1]->text(), "5");
    EXPECT_EQ(editor.poleWaluta->text(), "0");
    EXPECT_FALSE(editor.poleDataCheck->isChecked());
    // Each of the three fields is checked.
    editor.ButtonPobierz_Click();
    EXPECT_EQ(boxes.LastPrompt(), "Proszę wypełnić pola!");
    editor.poleTxt[0]->setText("R1");
    editor.poleTxt[1]->setText("siedem");
    editor.ButtonPobierz_Click();
    editor.poleTxt[1]->setText("7");
    editor.poleWaluta->setText("abc");
    editor.ButtonPobierz_Click();
    EXPECT_EQ(boxes.Calls().size(), asked + 3);
    EXPECT_EQ(newcompany::Count(*CurrentDatabase, "kasa_raport"), 0);
    editor.poleWaluta->setText("500");
    editor.poleData[0]->setDateTime(QDateTime(QDate(2010, 3, 1), QTime(17, 45)));
    boxes.Answer(vb::vbYes);
    editor.ButtonPobierz_Click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
  };
  Page().KasaNicNew_Click(1);
  EXPECT_EQ(shown, QStringList{"Kasa_raport"});
  EXPECT_EQ(boxes.LastPrompt(), "Czy chcesz ustawić nowy raport jako bieżący?");
  EXPECT_EQ(SelectedKey(), "RA=1");
  EXPECT_EQ(SelectedNode()->text(0), "R1 od 01.03.2010 (500,00) do (500,00)");
  EXPECT_EQ(KasaPage::NodeImage(SelectedNode()), 8);
  EXPECT_FALSE(Page().KasaList->isHidden());
  EXPECT_EQ(Page().KasaRaport_Info->text(), SelectedNode()->text(0));
  const auto r = kasa::ReadRaport(*CurrentDatabase, 1);
  EXPECT_EQ(r->date_start, 40238);
  EXPECT_TRUE(r->selected);
  EXPECT_EQ(kasa::NastepnyNumerRaportu(*CurrentDatabase, 1), 8);

  // A second new report answered No leaves the current one; it is offered 8.
  onDialog = [this](QDialog& dialog) {
    auto& editor = static_cast<Kasa_raport&>(dialog);
    EXPECT_EQ(editor.poleTxt[1]->text(), "8");
    editor.poleTxt[0]->setText("R8");
    boxes.Answer(vb::vbNo);
    editor.ButtonPobierz_Click();
  };
  RunPageCommand(p, "KasaRaportMnuNew");
  EXPECT_EQ(kasa::GetSelectedKasaRaport(*CurrentDatabase), 1);
  EXPECT_EQ(SelectedKey(), "RA=2");
}

// The editors' save: a refused store leaves the id and the window alone and
// tells nobody; a stored row is told to the cash page, and a new one is
// offered as the current row, whose marking is told too. A failed marking
// is shown without taking the save back.
TEST_F(KasaPageTest, EditorSaveTellsThePageAfterTheStore) {
  const QString ask = QStringLiteral("Czy chcesz ustawić nową kasę jako bieżącą?");
  struct Case {
    const char* name;
    qint64 before;
    bool refused;
    std::optional<int> answer;  // the answer to the question, when it is asked
    bool markingFails;
    bool saved;
    bool marked;
    int notices;
  };
  const Case cases[] = {
      {"new, refused", -1, true, std::nullopt, false, false, false, 0},
      {"new, answered Nie", -1, false, vb::vbNo, false, true, false, 1},
      {"new, answered Tak", -1, false, vb::vbYes, false, true, true, 2},
      {"new, Tak, the marking fails", -1, false, vb::vbYes, true, true, true, 1},
      {"edited", 5, false, std::nullopt, false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    testsupport::NoticeRecorder notices;
    QDialog dialog;
    qint64 id = c.before;
    std::optional<qint64> marked;
    if (c.answer) boxes.Answer(*c.answer);
    const bool saved = SaveKasaEditor(
        dialog, id,
        [&]() -> qint64 {
          if (c.refused) throw db::Error(3200, QStringLiteral("odmowa"));
          // Nothing is told before the store has succeeded.
          EXPECT_TRUE(notices.notices.isEmpty());
          return 9;
        },
        ask,
        [&](qint64 row) {
          marked = row;
          if (c.markingFails) throw db::Error(3200, QStringLiteral("odmowa"));
        });
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(id, c.saved ? 9 : c.before);
    EXPECT_EQ(dialog.result(), c.saved ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(marked, c.marked ? std::optional<qint64>(9) : std::nullopt);
    // The stand-in store writes nothing, so nothing is told: the notice
    // is the data layer's, sent by the commits of a real store.
    EXPECT_TRUE(notices.notices.isEmpty());
    QStringList prompts;
    for (const auto& call : boxes.Calls()) prompts << call.prompt;
    QStringList expected;
    if (c.answer) expected << ask;
    if (c.refused || c.markingFails) {
      ASSERT_FALSE(prompts.isEmpty());
      EXPECT_TRUE(prompts.last().contains("Wystąpił nieoczekiwany błąd"));
      prompts.removeLast();
    }
    EXPECT_EQ(prompts, expected);
  }
}

TEST_F(KasaPageTest, OpeningBalanceChangeAndFailedSave) {
  const qint64 a = Desk("A", true, 2010);
  const qint64 r = Report(a, "R1", 1, 100, true);
  Item(r, 1, 50, 150);
  Item(r, 2, 30, 180);
  panelfixture::OnFile(path, "UPDATE kasa_raport SET stan_end = 180");
  Panel& p = OpenCash();
  ASSERT_EQ(SelectedKey(), "RA=1");
  const QString before = SelectedNode()->text(0);
  // The engine refuses the walk's second update: nothing changes, the window stays.
  CurrentDatabase->Execute(
      "CREATE TEMP TRIGGER walk_refuse BEFORE UPDATE OF saldo ON main.kasa_item "
      "WHEN NEW.id = 2 BEGIN SELECT RAISE(ABORT, 'odmowa'); END");
  onDialog = [this](QDialog& dialog) {
    auto& editor = static_cast<Kasa_raport&>(dialog);
    EXPECT_EQ(editor.poleWaluta->text(), "100");
    editor.poleWaluta->setText("150");
    editor.ButtonPobierz_Click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    // The refusal reaches the user in Polish; the engine's own text stays out.
    EXPECT_TRUE(boxes.LastPrompt().contains(QStringLiteral("Wystąpił nieoczekiwany błąd")));
    EXPECT_EQ(editor.poleWaluta->text(), "150");
    CurrentDatabase->Execute("DROP TRIGGER walk_refuse");
    editor.ButtonPobierz_Click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
  };
  RunPageCommand(p, "KasaRaportMnuEdit");
  EXPECT_EQ(before, "R1 od 01.03.2010 (100,00) do (180,00)");
  EXPECT_EQ(SelectedNode()->text(0), "R1 od 01.03.2010 (150,00) do (230,00)");
  EXPECT_EQ(Page().KasaRaport_Info->text(), SelectedNode()->text(0));
  EXPECT_EQ(GetItemText(Page().KasaList, Page().KasaList->Item(2), "saldo"), "230,00");
  EXPECT_EQ(boxes.LastPrompt().contains("bieżący"), false);
}

TEST_F(KasaPageTest, RenamedNodeTakesItsCaptionBack) {
  const qint64 a = Desk("A", true, 2010);
  Desk("Z", false, 2012);
  Report(a, "R1", 1, 100, true);
  Panel& p = OpenCash();
  QTreeWidgetItem* desk = Node("KA=1");
  p.KatMain->SetSelectedItem(desk);
  desk->setText(0, "Zupełnie inna");
  emit p.KatMain->AfterEdit("1", "Zupełnie inna");
  p.KatMain->Kats->sortItems(0, Qt::AscendingOrder);
  QCoreApplication::processEvents();
  EXPECT_EQ(Node("KA=1")->text(0), "Kasa: A");
  EXPECT_EQ(p.KatMain->Nodes().Item(1), Node("KA=1"));
  EXPECT_EQ(SelectedKey(), "KA=1");
}

// A change notice of cash documents (the cash document editor's save) gets
// the selected report read again.
TEST_F(KasaPageTest, TheMainWindowsRefreshReadsTheSelectedReportAgain) {
  const qint64 b = Desk("B", true, 2009);
  const qint64 current = Report(b, "R2", 15, 100, true);
  OpenCash();
  ASSERT_EQ(SelectedKey(), QString("RA=%1").arg(current));
  EXPECT_EQ(SelectedNode()->text(0), "R2 od 15.03.2010 (100,00) do (100,00)");
  CurrentDatabase->Execute("UPDATE kasa_raport SET stan_end = 180 WHERE id = ?", {current});
  testsupport::TellKinds(Change::Cash);
  EXPECT_EQ(SelectedNode()->text(0), "R2 od 15.03.2010 (100,00) do (180,00)");
  EXPECT_EQ(Page().KasaRaport_Info->text(), SelectedNode()->text(0));
}

// An entry's amounts an older file kept as text, or as no number at all:
// the list's "Razem" (its stored formula sums the items in SQL) and
// "Saldo" show the number the text spells ("12,30", "1 234,56", "23.99")
// and the mark for a value that is none ("abc", "Inf", an infinity), never
// the engine's reading of the text's leading digits nor the text itself;
// an entry whose number in the report is none stands on the list with the
// mark for it, and no error stops the list.
TEST_F(KasaPageTest, StoredTextsShowTheNumberTheySpellOrTheMark) {
  const qint64 b = Desk("B", true, 2009);
  const qint64 current = Report(b, "R2", 15, 100, true);
  Item(current, 1, 50, 150);
  Item(current, 2, 20, 170);
  OpenCash();
  ListView* list = Page().KasaList;
  const QString mark = QStringLiteral("poza zakresem");
  struct Case {
    const char* stored;
    QString razem, saldo;  // with a second item of 1,00
  };
  const Case cases[] = {
      {"'12,30'", "13,30", "12,30"}, {"'1 234,56'", "1235,56", "1234,56"},
      {"'23.99'", "24,99", "23,99"}, {"'abc'", mark, mark},
      {"'Inf'", mark, mark},         {"9e999", mark, mark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    testsupport::ExecuteAsStored(
        *CurrentDatabase,
        QStringLiteral(
            "UPDATE kasa_item SET item_0_val = %1, item_1_val = 1, saldo = %1 WHERE pozycja_nr = 1")
            .arg(QLatin1String(c.stored)));
    Page().Kasa_GetItems();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(GetItemText(list, list->Item(1), "razem"), c.razem);
    EXPECT_EQ(GetItemText(list, list->Item(1), "saldo"), c.saldo);
    EXPECT_EQ(GetItemText(list, list->Item(2), "razem"), "20,00");
  }
  for (const char* stored : {"'abc'", "'Inf'", "9e999"}) {
    SCOPED_TRACE(stored);
    testsupport::ExecuteAsStored(*CurrentDatabase,
                                 QStringLiteral("UPDATE kasa_item SET pozycja_nr = %1 WHERE item_0_val = 20")
                                     .arg(QLatin1String(stored)));
    Page().Kasa_GetItems();
    ASSERT_EQ(list->Count(), 2);
    QStringList numbers;
    for (int i = 1; i <= list->Count(); ++i) numbers << GetItemText(list, list->Item(i), "lp");
    EXPECT_TRUE(numbers.contains(mark + "/ 1")) << numbers.join(u'|').toStdString();
  }
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

TEST_F(KasaPageTest, ListMenuOrderAndKeys) {
  OpenCash();
  QStringList texts;
  for (QAction* action : Page().KasaMnu->actions()) texts << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(texts, (QStringList{"Nowy dokument", "Edytuj...", "Anuluj", "-", "Drukuj", "Usuń"}));
  PopupCapture popups;
  Page().KasaList_KeyDown(45);
  Page().KasaList_MouseUp(2);
  EXPECT_EQ(popups.Shown(), (QList<QMenu*>{Page().KasaMnuNewBg, Page().KasaMnu}));
  QStringList commands;
  PageHooks.Commands["KasaItem_Edit"] = [&](Panel&) { commands << "edit"; };
  Page().KasaList_KeyDown(13);  // an empty list: nothing
  EXPECT_TRUE(commands.isEmpty());
}

}  // namespace

namespace {

TEST_F(KasaPageTest, PageCanBeLookedAt) {
  const qint64 a = Desk("Główna", true, 2010);
  const qint64 r = Report(a, "R1", 1, 500, true);
  Item(r, 1, 100, 600);
  Item(r, 2, 30, 570, true);
  Desk("Zapasowa", false, 2009);
  Panel& p = Open(1100, 760);
  ShowCash(p);
  const QString folder = testsupport::ArtifactsDir();
  EXPECT_TRUE(p.grab().save(folder + "/kasa_page_report.png"));
  p.KatMain->SetSelectedItem(Node("KA=2"));
  p.KatMain_NodeClick(Node("KA=2"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(Page().KasaButtons->isHidden());
  EXPECT_TRUE(p.grab().save(folder + "/kasa_page_links.png"));
}

}  // namespace

// ---- The entry commands on the page ------------------------------------------

namespace {

class KasaEntryCommands : public KasaPageTest {
 protected:
  // A desk with its current report opened at `opening`, shown on the page.
  Panel& OpenReport(double opening) {
    const qint64 a = Desk("A", true, 2010);
    report = Report(a, "R1", 1, opening, true);
    Panel& p = OpenCash();
    EXPECT_EQ(SelectedKey(), QString("RA=%1").arg(report));
    return p;
  }
  // A new document through the "Nowy dokument" command and the editor.
  void New(const char* command, const QString& amount) {
    onDialog = [amount](QDialog& dialog) {
      auto& doc = static_cast<Kasa_Doc&>(dialog);
      doc.Combo1->setCurrentText("Nowak");
      doc.KontrahentInfo().Nazwa = "Firma";
      doc.TabCur[0]->setText(amount);
      doc.ButtonPobierz_Click();
    };
    RunPageCommand(*panel, command);
    onDialog = nullptr;
  }
  void Select(std::initializer_list<int> rows) {
    ListView* list = Page().KasaList;
    for (int i = 1; i <= list->Count(); ++i) list->Item(i)->SetSelected(false);
    for (int row : rows) list->Item(row)->SetSelected(true);
  }
  QString ListSaldo(int row) { return GetItemText(Page().KasaList, Page().KasaList->Item(row), "saldo"); }
  QStringList ListSalda() {
    QStringList texts;
    for (int i = 1; i <= Page().KasaList->Count(); ++i) texts << ListSaldo(i);
    return texts;
  }
  // The stored balances in list order, as the list shows them.
  QStringList StoredSalda() {
    QStringList texts;
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
        "SELECT saldo FROM kasa_item WHERE id_raport = ? ORDER BY pozycja_nr, id", {report});
    for (; !rs->Eof(); rs->MoveNext()) texts << vb::Format(rs->Field(0).toDouble(), "0.00");
    return texts;
  }
  QString Caption() { return SelectedNode()->text(0); }
  // Everything a failed action must leave as it was.
  QString Snapshot() {
    return CurrentDatabase
        ->Scalar(
            "SELECT (SELECT group_concat(id || ':' || saldo || ':' || cancel || ':' || razem, ';') FROM "
            "(SELECT * FROM kasa_item ORDER BY id)) || '|' || stan_end || '|' || numer_kp || '|' || "
            "numer_kw || '|' || last_pozycja FROM kasa_raport WHERE id = ?",
            {report})
        .toString();
  }
  QStringList ListRows() {
    QStringList rows;
    for (int i = 1; i <= Page().KasaList->Count(); ++i) {
      ListItem* row = Page().KasaList->Item(i);
      rows << row->Key + " " + row->SmallIcon + " " + ListSaldo(i);
    }
    return rows;
  }

  qint64 report = -1;
};

TEST_F(KasaEntryCommands, SaveCancelAndDeleteKeepTheListInStep) {
  Panel& p = OpenReport(100);
  New("KasaMnuNewKP", "50");
  New("KasaMnuNewKW", "30");
  New("KasaMnuNewWplata", "5");
  New("KasaMnuNewWyplata", "1");
  ASSERT_EQ(Page().KasaList->Count(), 4);
  EXPECT_EQ(ListSalda(), (QStringList{"150,00", "120,00", "125,00", "124,00"}));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Page().KasaList->Item(i)->SmallIcon, "paper");
  EXPECT_TRUE(Caption().endsWith("(100,00) do (124,00)")) << Caption().toStdString();
  EXPECT_EQ(Page().KasaRaport_Info->text(), Caption());
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT group_concat(kind) FROM kasa_item").toString(), "0,1,2,3");

  // Editing the KW to 40 moves it and every later row by -10.
  Select({2});
  onDialog = [](QDialog& dialog) {
    auto& doc = static_cast<Kasa_Doc&>(dialog);
    EXPECT_EQ(doc.Kind(), kasa::KW);
    doc.TabCur[0]->setText("40");
    doc.ButtonPobierz_Click();
  };
  RunPageCommand(p, "KasaMnuEdit");
  EXPECT_EQ(ListSalda(), (QStringList{"150,00", "110,00", "115,00", "114,00"}));
  EXPECT_TRUE(Caption().endsWith("(114,00)"));

  // Cancelling asks first; "Nie" leaves everything.
  const QString before = Snapshot();
  boxes.Answer(vb::vbNo);
  RunPageCommand(p, "KasaMnuCancel");
  EXPECT_EQ(boxes.LastPrompt(),
            "Anulowany wpis przestanie być uwzględniany w podsumowaniu, lecz będzie widoczny na raporcie.\r\n"
            "Czy chcesz anulować ten pojedynczy wpis?");
  EXPECT_EQ(boxes.Calls().last().buttons, vb::vbQuestion | vb::vbYesNo | vb::vbDefaultButton2);
  EXPECT_EQ(Snapshot(), before);
  // "Tak": the KW of 40 turns grey and raises every later balance by 40.
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaMnuCancel");
  ListItem* kw = Page().KasaList->Item(2);
  EXPECT_EQ(kw->SmallIcon, "red");
  EXPECT_TRUE(KasaPage::RowCancelled(kw));
  EXPECT_EQ(kw->ForeColor.value<QColor>(), ResolveColor(vbButtonShadow));
  EXPECT_EQ(ListSalda(), (QStringList{"150,00", "150,00", "155,00", "154,00"}));
  EXPECT_EQ(ListSalda(), StoredSalda());
  EXPECT_TRUE(Caption().endsWith("(154,00)"));
  // A second cancel, and a print of the cancelled entry, are refused.
  RunPageCommand(p, "KasaMnuCancel");
  EXPECT_EQ(boxes.LastPrompt(), "Wpis został już wcześniej anulowany!");
  RunPageCommand(p, "KasaMnuPrint");
  EXPECT_EQ(boxes.LastPrompt(), "Wpis został anulowany i nie można go wydrukować.");
  EXPECT_EQ(boxes.Calls().last().buttons, vb::vbExclamation);
  // Editing the cancelled entry moves nothing.
  onDialog = [](QDialog& dialog) {
    auto& doc = static_cast<Kasa_Doc&>(dialog);
    doc.TabCur[0]->setText("90");
    doc.ButtonPobierz_Click();
  };
  RunPageCommand(p, "KasaItem_Edit");
  EXPECT_EQ(ListSalda(), (QStringList{"150,00", "150,00", "155,00", "154,00"}));
  EXPECT_EQ(ListSalda(), StoredSalda());

  // Deleting three rows asks once; "Anuluj" keeps them.
  Select({1, 2, 4});
  const qsizetype asked = boxes.Calls().size();
  boxes.Answer(vb::vbCancel);
  RunPageCommand(p, "KasaMnuDel");
  EXPECT_EQ(boxes.Calls().size(), asked + 1);
  EXPECT_EQ(boxes.LastPrompt(), "Czy chcesz usunąć wybrane pozycje z listy?");
  EXPECT_EQ(Page().KasaList->Count(), 4);
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaMnuDel");
  EXPECT_EQ(boxes.Calls().size(), asked + 2);
  ASSERT_EQ(Page().KasaList->Count(), 1);
  EXPECT_EQ(newcompany::Count(*CurrentDatabase, "kasa_item"), 1);
  // The deposit stays; the KP below it is gone, so its stored balance is 105.
  EXPECT_DOUBLE_EQ(CurrentDatabase->Scalar("SELECT saldo FROM kasa_item").toDouble(), 105);
  EXPECT_TRUE(Caption().endsWith("(105,00)")) << Caption().toStdString();
  EXPECT_EQ(CurrentDatabase->Scalar("SELECT last_pozycja FROM kasa_raport").toLongLong(), 3);
  // The row that stays shows its new stored balance at once.
  EXPECT_EQ(ListSaldo(1), "105,00");
  EXPECT_EQ(ListSalda(), StoredSalda());
}

// A report long enough for its shown balances to be moved in parts side
// by side: after a delete of two entries and a cancel, the list shows what
// is stored, row for row.
TEST_F(KasaEntryCommands, ALongReportsShownBalancesFollowTheStoredOnes) {
  constexpr int kRows = 45000;
  Panel& p = OpenReport(100);
  {
    db::Transaction t(*CurrentDatabase);
    CurrentDatabase->Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO kasa_item (id_raport, kind, numer, pozycja_nr, pozycja_raport, data, k_nazwa, razem, "
        "saldo) SELECT ?, i % 2, 'KP/' || i, i, 1, ?, 'Firma', (i % 97) * 0.37 + 1, 0 FROM n",
        {kRows, report, QDateTime(platform::Today(), QTime(10, 0))});
    kasa::PrzeliczSalda(*CurrentDatabase, report, 100);
    kasa::UpdateKasaSaldo(*CurrentDatabase, report);
    t.Commit();
  }
  Page().Kasa_GetItems();
  ASSERT_EQ(Page().KasaList->Count(), kRows);
  ASSERT_EQ(ListSalda(), StoredSalda());
  Select({2, 30000});
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaMnuDel");
  ASSERT_EQ(Page().KasaList->Count(), kRows - 2);
  EXPECT_EQ(ListSalda(), StoredSalda());
  Select({7});
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaMnuCancel");
  EXPECT_EQ(ListSalda(), StoredSalda());
}

// A document saved writes its own rows into the shown list (a report of
// thousands is not read whole for each save); where a row would stand
// elsewhere than a fresh read puts it (a position typed lower, an edit that
// moves it), the list is read again. Each step: the list as the page left it
// equals the list read afresh, and a new entry it lists is the selected row.
TEST_F(KasaEntryCommands, ASavedDocumentsRowsStandAsAFreshReadPutsThem) {
  Panel& p = OpenReport(100);
  auto rows = [&] {
    QStringList texts;
    for (int i = 1; i <= Page().KasaList->Count(); ++i) {
      ListItem* row = Page().KasaList->Item(i);
      QString text = row->Key + " " + row->SmallIcon + " " + row->Tag.toString();
      for (int c = 1; c <= row->SubItemCount(); ++c) text += " | " + row->SubItemText(c);
      texts << text;
    }
    return texts;
  };
  auto expectAsAFreshRead = [&](const char* step) {
    const QStringList written = rows();
    KasaPage::Of(p)->Kasa_GetItems();
    EXPECT_EQ(written, rows()) << step;
  };
  auto save = [&](const char* command, const QString& amount) {
    onDialog = [&](QDialog& dialog) {
      auto& doc = static_cast<Kasa_Doc&>(dialog);
      doc.Combo1->setCurrentText("Nowak");
      doc.KontrahentInfo().Nazwa = "Firma";
      doc.TabCur[0]->setText(amount);
      doc.ButtonPobierz_Click();
      EXPECT_EQ(doc.result(), QDialog::Accepted) << boxes.LastPrompt().toStdString();
    };
    RunPageCommand(p, command);
    onDialog = nullptr;
  };
  auto selectedKeys = [&] {
    QStringList keys;
    for (int i = 1; i <= Page().KasaList->Count(); ++i)
      if (Page().KasaList->Item(i)->Selected()) keys << Page().KasaList->Item(i)->Key;
    return keys;
  };
  auto newestKey = [] {
    return QStringLiteral("ID=%1").arg(CurrentDatabase->Scalar("SELECT MAX(id) FROM kasa_item").toLongLong());
  };

  for (const char* command : {"KasaMnuNewKP", "KasaMnuNewKW", "KasaMnuNewWplata", "KasaMnuNewKP"}) {
    save(command, "10");
    EXPECT_EQ(selectedKeys(), QStringList{newestKey()}) << command;
    expectAsAFreshRead(command);
  }
  ASSERT_EQ(Page().KasaList->Count(), 4);

  // The second entry edited: its row and every later balance.
  Select({2});
  onDialog = [](QDialog& dialog) {
    static_cast<Kasa_Doc&>(dialog).TabCur[0]->setText("25");
    static_cast<Kasa_Doc&>(dialog).ButtonPobierz_Click();
  };
  RunPageCommand(p, "KasaMnuEdit");
  onDialog = nullptr;
  expectAsAFreshRead("an amount edited");

  // The second entry deleted leaves its position free; the last one moved
  // into it stands second, not at the end.
  Select({2});
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaMnuDel");
  ASSERT_EQ(Page().KasaList->Count(), 3);
  expectAsAFreshRead("an entry deleted");
  const QString last = Page().KasaList->Item(3)->Key;
  Select({3});
  onDialog = [](QDialog& dialog) {
    static_cast<Kasa_Doc&>(dialog).poleTxt[1]->setText("2");
    static_cast<Kasa_Doc&>(dialog).ButtonPobierz_Click();
  };
  RunPageCommand(p, "KasaMnuEdit");
  onDialog = nullptr;
  EXPECT_EQ(Page().KasaList->Item(2)->Key, last);
  expectAsAFreshRead("a position moved into a gap");

  // An edit that moves the first entry behind the others.
  Select({1});
  onDialog = [](QDialog& dialog) {
    static_cast<Kasa_Doc&>(dialog).poleTxt[1]->setText("9");
    static_cast<Kasa_Doc&>(dialog).ButtonPobierz_Click();
  };
  RunPageCommand(p, "KasaMnuEdit");
  onDialog = nullptr;
  expectAsAFreshRead("a position moved behind the others");
}

TEST_F(KasaEntryCommands, FailedActionsChangeNothing) {
  Panel& p = OpenReport(100);
  New("KasaMnuNewKP", "50");
  New("KasaMnuNewKW", "30");
  New("KasaMnuNewKP", "7");
  ASSERT_EQ(Page().KasaList->Count(), 3);
  const QString file = Snapshot();
  const QStringList rows = ListRows();
  const QString caption = Caption();
  auto unchanged = [&] {
    EXPECT_EQ(Snapshot(), file);
    EXPECT_EQ(ListRows(), rows);
    EXPECT_EQ(Caption(), caption);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd")))
        << boxes.LastPrompt().toStdString();
  };

  // A cashier longer than the column: the error, the window stays with its input.
  onDialog = [](QDialog& dialog) {
    auto& doc = static_cast<Kasa_Doc&>(dialog);
    doc.KontrahentInfo().Nazwa = "Firma";
    doc.Combo1->setCurrentText(QString(51, QLatin1Char('k')));
    doc.TabCur[0]->setText("12");
    doc.ButtonPobierz_Click();
    EXPECT_NE(doc.result(), QDialog::Accepted);
    EXPECT_EQ(doc.TabCur[0]->text(), "12");
  };
  RunPageCommand(p, "KasaMnuNewKP");
  unchanged();

  // The closing balance is the last write of each action; the engine refuses it.
  CurrentDatabase->Execute(
      "CREATE TEMP TRIGGER refuse_end BEFORE UPDATE OF stan_end ON main.kasa_raport "
      "BEGIN SELECT RAISE(ABORT, 'odmowa'); END");
  boxes.Clear();
  Select({2});
  onDialog = [](QDialog& dialog) {
    auto& doc = static_cast<Kasa_Doc&>(dialog);
    doc.TabCur[0]->setText("70");
    doc.ButtonPobierz_Click();
    EXPECT_NE(doc.result(), QDialog::Accepted);
    EXPECT_EQ(doc.TabCur[0]->text(), "70");
  };
  RunPageCommand(p, "KasaMnuEdit");
  unchanged();

  boxes.Clear();
  Select({1});
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaMnuCancel");
  unchanged();
  EXPECT_FALSE(KasaPage::RowCancelled(Page().KasaList->Item(1)));

  boxes.Clear();
  Select({1, 3});
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaMnuDel");
  unchanged();

  // Without the refusal the same cancel goes through.
  CurrentDatabase->Execute("DROP TRIGGER refuse_end");
  Select({1});
  boxes.Answer(vb::vbYes);
  RunPageCommand(p, "KasaMnuCancel");
  EXPECT_TRUE(KasaPage::RowCancelled(Page().KasaList->Item(1)));
  EXPECT_EQ(ListSalda(), StoredSalda());
}

}  // namespace

namespace {

// Ten thousand documents of every kind, amounts in grosze, saved through the
// editor on the page, then edited, cancelled and deleted through the
// commands and the opening balance changed once. Every stored balance, the
// list and the printout must agree, to the grosz, with a sum kept here in
// whole grosze: an entry's balance is the opening balance plus the signed
// amounts of the entries up to it that are not cancelled.
TEST_F(KasaEntryCommands, TenThousandDocumentsAgreeToTheGrosz) {
  Panel& p = OpenReport(1000);
  // Ten thousand commits: the disk flush is not what this test is about.
  CurrentDatabase->Execute("PRAGMA synchronous = OFF");
  struct Entry {
    qint64 id;
    int kind;
    qint64 grosze;
    bool cancelled = false;
  };
  std::vector<Entry> model;
  qint64 opening = 100000;
  std::mt19937 random(20240307);
  auto text = [](qint64 grosze) { return vb::Format(double(grosze) / 100.0, "0.00"); };
  {
    Kasa_Doc doc(&Page(), panel.get());
    for (int i = 0; i < 10000; ++i) {
      const int kind = int(random() % 4);
      const qint64 grosze = 1 + qint64(random() % 250000);
      doc.setResult(QDialog::Rejected);
      doc.PrepareNew(report, kind, QStringLiteral("Tytuł %1").arg(i), 0);
      doc.Combo1->setCurrentText("Nowak");
      doc.KontrahentInfo().Nazwa = "Firma";
      doc.TabCur[0]->setText(text(grosze));
      doc.ButtonPobierz_Click();
      ASSERT_EQ(doc.result(), QDialog::Accepted) << i << " " << boxes.LastPrompt().toStdString();
      model.push_back({doc.Id(), kind, grosze});
    }
  }
  ASSERT_EQ(Page().KasaList->Count(), 10000);
  auto row = [&](qint64 id) {
    ListItem* item = Page().KasaList->FindKey(QStringLiteral("ID=%1").arg(id));
    EXPECT_NE(item, nullptr) << id;
    return item;
  };
  auto select = [&](const std::vector<qint64>& ids) {
    for (int i = 1; i <= Page().KasaList->Count(); ++i) Page().KasaList->Item(i)->SetSelected(false);
    for (qint64 id : ids) row(id)->SetSelected(true);
  };
  // Edits: twenty entries get new amounts, one of them cancelled first.
  for (int n = 0; n < 20; ++n) {
    Entry& e = model[size_t(random() % model.size())];
    if (n == 10) {
      select({e.id});
      boxes.Answer(vb::vbYes);
      RunPageCommand(p, "KasaMnuCancel");
      e.cancelled = true;
    }
    const qint64 grosze = 1 + qint64(random() % 250000);
    select({e.id});
    onDialog = [&](QDialog& dialog) {
      auto& doc = static_cast<Kasa_Doc&>(dialog);
      EXPECT_EQ(doc.Id(), e.id);
      doc.TabCur[0]->setText(text(grosze));
      doc.ButtonPobierz_Click();
      EXPECT_EQ(doc.result(), QDialog::Accepted);
    };
    RunPageCommand(p, n % 2 ? "KasaMnuEdit" : "KasaItem_Edit");
    e.grosze = grosze;
  }
  onDialog = nullptr;
  // Cancels: thirty entries spread over the report.
  for (int n = 0; n < 30; ++n) {
    Entry& e = model[size_t(random() % model.size())];
    if (e.cancelled) continue;
    select({e.id});
    boxes.Answer(vb::vbYes);
    RunPageCommand(p, "KasaMnuCancel");
    EXPECT_TRUE(KasaPage::RowCancelled(row(e.id)));
    e.cancelled = true;
  }
  // One delete of forty entries, cancelled ones among them.
  {
    std::vector<qint64> ids;
    std::set<size_t> picked;
    while (picked.size() < 40) picked.insert(size_t(random() % model.size()));
    for (size_t i : picked) ids.push_back(model[i].id);
    select(ids);
    boxes.Answer(vb::vbYes);
    RunPageCommand(p, "KasaMnuDel");
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) model.erase(model.begin() + qsizetype(*it));
    // The balances after the deleted entries moved in the list as in the
    // file: the list shows what a fresh read of it shows.
    const QStringList shown = ListSalda();
    Page().Kasa_GetItems();
    EXPECT_EQ(shown, ListSalda());
  }
  ASSERT_EQ(Page().KasaList->Count(), qsizetype(model.size()));
  // The opening balance, once, through the report editor.
  opening = 25075;
  onDialog = [](QDialog& dialog) {
    auto& editor = static_cast<Kasa_raport&>(dialog);
    editor.poleWaluta->setText("250,75");
    editor.ButtonPobierz_Click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
  };
  RunPageCommand(p, "KasaRaportMnuEdit");
  onDialog = nullptr;

  // The independent sums.
  std::vector<qint64> expected;
  qint64 balance = opening, in = 0, out = 0;
  for (const Entry& e : model) {
    if (!e.cancelled) {
      balance += kasa::Znak(e.kind) * e.grosze;
      (kasa::Znak(e.kind) > 0 ? in : out) += e.grosze;
    }
    expected.push_back(balance);
  }
  EXPECT_EQ(balance, opening + in - out);
  db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(
      "SELECT id, saldo, cancel FROM kasa_item WHERE id_raport = ? ORDER BY id", {report});
  int mismatches = 0;
  for (size_t i = 0; i < model.size(); ++i, rs->MoveNext()) {
    ASSERT_FALSE(rs->Eof());
    ASSERT_EQ(rs->Field("id").toLongLong(), model[i].id);
    EXPECT_EQ(rs->Field("cancel").toBool(), model[i].cancelled);
    if (std::llround(rs->Field("saldo").toDouble() * 100) != expected[i] && ++mismatches < 5)
      ADD_FAILURE() << "entry " << model[i].id << " saldo " << rs->Field("saldo").toDouble();
    if (ListSaldo(int(i) + 1) != text(expected[i]) && ++mismatches < 5)
      ADD_FAILURE() << "list row " << i + 1 << " shows " << ListSaldo(int(i) + 1).toStdString();
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_TRUE(rs->Eof());
  rs.reset();
  EXPECT_EQ(
      std::llround(
          CurrentDatabase->Scalar("SELECT stan_end FROM kasa_raport WHERE id = ?", {report}).toDouble() *
          100),
      balance);
  EXPECT_TRUE(Caption().endsWith("(" + text(opening) + ") do (" + text(balance) + ")"))
      << Caption().toStdString();

  // The printout: the report line, every "Saldo" cell and the totals row.
  reporttest::UsePdfPrinter(300);
  CurrentDatabase->Execute("UPDATE szablony_drukow SET magazyn = 'Domyslny.zvs'");
  std::unique_ptr<VBReport> printout = DrukujRaportKasowy(report, QString(), {}, false);
  ASSERT_TRUE(printout) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(printout->Sections(1)->TextBoxs(1)->Text,
            "Raport numer 1 od 01.03.2010 (" + text(opening) + ")  do  (" + text(balance) + ")\r\n");
  VBReportTable* table = printout->Tables(0);
  ASSERT_EQ(table->GetRowsCount(), qsizetype(model.size()) + 1);
  for (size_t i = 0; i < model.size(); ++i)
    if (table->CellText(int(i), 7) != text(expected[i]) && ++mismatches < 5)
      ADD_FAILURE() << "printed row " << i + 1 << ": " << table->CellText(int(i), 7).toStdString();
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(table->CellText(int(model.size()), 5), text(in));
  EXPECT_EQ(table->CellText(int(model.size()), 6), text(out));
  reporttest::ResetPrinterState();
}

}  // namespace
