// The scheduler's windows driven as a user drives them from the page in the
// shown main window: the editor (its switches, checks, date rounding, the
// contractor picker and what a save tells the views), the page commands and
// the chooser, the tidy-up list, the reminder windows and the overdue check.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "controls/bluecommand.h"
#include "controls/mouse.h"
#include "database/companydb.h"
#include "platform/msgbox.h"
#include "registers/kontrahenci_mini.h"
#include "scheduler/graphicalcalendar.h"
#include "scheduler/terminarz_dialogs.h"
#include "scheduler/terminarz_newplan.h"
#include "scheduler/terminarz_porzadkuj.h"
#include "scheduler/terminarzlist2.h"
#include "scheduler/terminarzpreview.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/mouseat.h"
#include "support/userinput.h"
#include "terminarz_page_fixture.h"

using terminarzfixture::At;
using terminarzfixture::PlanRow;

namespace {

class TerminarzWindows : public SchedulerPageTest {
 protected:
  void SetUp() override {
    SchedulerPageTest::SetUp();
    InneOpcjeText = QStringLiteral("porzadkuj_headers 1185;780;4545\r\nporzadkuj_sort 0;0");
  }
  void TearDown() override {
    QList<QPointer<QWidget>> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<Terminarz_PlanShow*>(w)) shown.append(w);
    for (const QPointer<QWidget>& w : shown) delete w.data();
    InneOpcjeText.clear();
    SchedulerPageTest::TearDown();
  }

  void SelectRow(int row) {
    QTableWidget* grid = list->Grid();
    grid->scrollToItem(grid->item(row, 3));
    mouse::Click(grid->viewport(), grid->visualItemRect(grid->item(row, 3)).center());
  }

  static QList<Terminarz_PlanShow*> Reminders() {
    QList<Terminarz_PlanShow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* r = qobject_cast<Terminarz_PlanShow*>(w); r && r->isVisible()) out << r;
    return out;
  }

  QTimer& Timer() { return page->Terminarz_plany; }
};

// ---------------------------------------------------------------- editor

TEST_F(TerminarzWindows, ANewPlanAtTheSelectedSlotShowsAtOnce) {
  Db().Execute(
      QStringLiteral("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (40000, 'Duzi', 0)"));
  Db().Execute(
      QStringLiteral("INSERT INTO kontrahenci (id, kat, nazwisko) VALUES (42, 40000, 'Firma Kowalski')"));
  calendar->setValue(QDate(2026, 5, 5));
  Open();
  SelectRow(3 * 14 + 1);  // 14:30
  ModalCapture capture;
  // "Wybierz" opens the contractor picker; its OK on the contractor's row.
  capture.Answer("Kontrahenci_mini", [](QDialog& d) {
    auto& picker = static_cast<Kontrahenci_mini&>(d);
    picker.Kontrahenci_GoTo(42);
    userinput::Click(picker.ButtonOK);
  });
  QDateTime opened;
  QString icon;
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    auto& editor = static_cast<Terminarz_NewPlan&>(d);
    opened = editor.poleData->dateTime();
    icon = editor.poleRysunek->currentText();
    userinput::Click(editor.poletxt[0]);
    userinput::Type(QStringLiteral("Spotkanie z klientem"));
    userinput::Click(editor.ButtonSelect);
    userinput::Click(editor.ButtonSave);
  });
  page->NewPlan();
  EXPECT_EQ(opened, QDateTime(QDate(2026, 5, 5), QTime(14, 30)));
  EXPECT_EQ(icon, QStringLiteral("(Brak)"));
  const QList<qint64> ids = terminarz::KeyIds(list->SlotKeys(14, 1));
  ASSERT_EQ(ids.size(), 1);
  EXPECT_TRUE(calendar->IsMarked(QDate(2026, 5, 5)));
  EXPECT_TRUE(PlansNoticed());
  const terminarz::PlanFields saved = *terminarz::LoadPlanFields(Db(), ids.first());
  EXPECT_EQ(saved.kontrahent, QStringLiteral("Firma Kowalski"));
  EXPECT_EQ(saved.kontrahentId, QStringLiteral("42"));
  EXPECT_EQ(saved.ikona, 1);
}

TEST_F(TerminarzWindows, AnEmptySixDayCellStartsAtMidnight) {
  Open();
  list->SetVersion(1);
  QTableWidget* grid = list->Grid();
  const int block = list->EntryRowsPerDay() + 1;
  mouse::Click(grid->viewport(), grid->visualItemRect(grid->item(block + 1, 1)).center());
  ModalCapture capture;
  QDateTime opened;
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    opened = static_cast<Terminarz_NewPlan&>(d).poleData->dateTime();
    d.reject();
  });
  page->NewPlan();
  EXPECT_EQ(opened, QDateTime(list->SelectedDate(), QTime(0, 0)));
  EXPECT_EQ(Db().OpenRecordset("SELECT COUNT(*) FROM terminarz")->Field(0).toInt(), 0);  // "Anuluj"
}

TEST_F(TerminarzWindows, TheEditorsSwitchesAndChecks) {
  Open();
  ModalCapture capture;
  vb::MsgBoxCapture boxes;
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    auto& e = static_cast<Terminarz_NewPlan&>(d);
    EXPECT_FALSE(e.CyklSelect->isEnabled());
    EXPECT_FALSE(e.poleOkresList->isEnabled());
    EXPECT_FALSE(e.CyklDataEndOn->isChecked());
    EXPECT_EQ(e.poleRysunek->count(), 11);
    EXPECT_EQ(e.poleRysunek->itemText(1), QStringLiteral("Telefon"));

    // An empty subject.
    userinput::Click(e.ButtonSave);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Temat nie został wpisany!"));
    EXPECT_EQ(QApplication::focusWidget(), e.poletxt[0]);
    userinput::Type(QStringLiteral("   "));

    // A bad lead time with the reminder off: its tab and its switch.
    e.poleOkresList->setEditText(QStringLiteral("15,5"));
    userinput::Click(e.ButtonSave);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Błędny czas przypomnienia!"));
    EXPECT_EQ(e.SSTab1->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), e.poleInformuj);
    userinput::Click(e.poleInformuj);
    EXPECT_TRUE(e.poleOkresList->isEnabled());
    e.poleOkresList->setEditText(QStringLiteral("61"));
    userinput::Click(e.ButtonSave);
    EXPECT_EQ(boxes.LastPrompt(),
              QStringLiteral("Czas przypomnienia musi być w przedziale od 1 do 60 minut!"));
    e.poleOkresList->setEditText(QStringLiteral("60"));

    // The recurrence: its controls on, the done box off, the kind's pane.
    e.SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    userinput::Click(e.CyklStatus);
    EXPECT_TRUE(e.CyklSelect->isEnabled());
    EXPECT_TRUE(e.CyklDayText->isEnabled());
    EXPECT_FALSE(e.Check1->isEnabled());
    e.CyklSelect->setCurrentIndex(1);
    EXPECT_EQ(e.CyklPanes->currentWidget(), e.CyklOptions[1]);
    userinput::Click(e.CyklWeekText);
    userinput::Retype(QStringLiteral("x"));  // digits only
    EXPECT_EQ(e.CyklWeekText->text(), QStringLiteral("1"));
    userinput::Key(Qt::Key_A, QString(), Qt::ControlModifier);
    userinput::Key(Qt::Key_Backspace);
    EXPECT_EQ(e.CyklWeekText->text(), QString());
    userinput::Click(e.ButtonSave);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Błędnie wypełnione pola cyklu!"));
    EXPECT_EQ(QApplication::focusWidget(), e.CyklWeekText);
    userinput::Type(QStringLiteral("2"));
    userinput::Click(e.ButtonSave);
  });
  page->NewPlan();
  db::RecordsetPtr rs =
      Db().OpenRecordset("SELECT temat, cykl, cykl_rodzaj, cykl_okres, informuj, okres FROM terminarz");
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Field(0).toString(), QStringLiteral("   "));
  EXPECT_EQ(rs->Field(3).toInt(), 2);
  EXPECT_EQ(rs->Field(5).toInt(), 60);
}

TEST_F(TerminarzWindows, TheDateRoundsDownToTheHalfHourAndEnterInTheTextIsANewLine) {
  const qint64 id = Add(PlanRow{At(2024, 3, 5, 10, 44), "Stary"});
  Open();
  ModalCapture capture;
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    auto& e = static_cast<Terminarz_NewPlan&>(d);
    EXPECT_EQ(e.poleData->time(), QTime(10, 44));  // untouched: as stored
    userinput::Click(e.poleData);
    userinput::Click(e.poletxt[0]);
    EXPECT_EQ(e.poleData->time(), QTime(10, 30));
    e.poleData->setTime(QTime(10, 29));
    userinput::Click(e.poleData);
    userinput::Click(e.Tresc);
    EXPECT_EQ(e.poleData->time(), QTime(10, 0));
    userinput::Type(QStringLiteral("a"));
    userinput::Enter();
    userinput::Type(QStringLiteral("b"));
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.Tresc->toPlainText(), QStringLiteral("a\nb"));
    userinput::Click(e.ButtonSave);
  });
  EXPECT_TRUE(page->OpenPlan(id, false));
  EXPECT_EQ(terminarz::LoadPlanFields(Db(), id)->data, At(2024, 3, 5, 10, 0));
  EXPECT_EQ(terminarz::LoadPlanFields(Db(), id)->tresc, QStringLiteral("a\nb"));
}

TEST_F(TerminarzWindows, AStoredPlanSavedMovesToItsSlotAndRaisesPlanChangedOnce) {
  const qint64 id = Add(PlanRow{At(2024, 3, 5, 10, 0), "Narada"});
  Open();
  ASSERT_TRUE(terminarz::KeyListHas(list->SlotKeys(10, 0), id));
  int raised = 0;
  ModalCapture capture;
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    auto& e = static_cast<Terminarz_NewPlan&>(d);
    EXPECT_EQ(e.MemId, id);
    QObject::connect(&e, &Terminarz_NewPlan::PlanChanged, [&] { ++raised; });
    EXPECT_FALSE(Timer().isActive());  // no reminders while the editor is open
    e.poleData->setTime(QTime(16, 0));
    userinput::Click(e.ButtonSave);
  });
  Timer().start();
  page->OpenPlan(id, false);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(Timer().isActive());
  EXPECT_FALSE(terminarz::KeyListHas(list->SlotKeys(10, 0), id));
  EXPECT_TRUE(terminarz::KeyListHas(list->SlotKeys(16, 0), id));
  EXPECT_EQ(terminarz::KeyIds(list->SlotKeys(16, 0)).size(), 1);  // not added a second time
  EXPECT_FALSE(page->OpenPlan(999, false));

  // Read-only: no "Zapisz".
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    EXPECT_FALSE(static_cast<Terminarz_NewPlan&>(d).ButtonSave->isVisible());
    d.reject();
  });
  page->OpenPlan(id, true);
}

// ---------------------------------------------------------------- commands

TEST_F(TerminarzWindows, EditOpensOnePlanOrTheChooser) {
  PlanRow twelve(At(2024, 3, 5, 9, 0), "Dwunasty");
  twelve.id = 12;
  Add(twelve);
  PlanRow fiftySeven(At(2024, 3, 5, 9, 15), "Pięćdziesiąty siódmy");
  fiftySeven.id = 57;
  fiftySeven.ikona = 2;
  Add(fiftySeven);
  Open();
  SelectRow(3 * 9);
  ASSERT_EQ(list->SelectedItem().Key, QStringLiteral("12;57;"));
  ModalCapture capture;
  QStringList rows;
  QString caption, instruction;
  capture.Answer("TerminarzSelectPlan", [&](QDialog& d) {
    auto& c = static_cast<TerminarzSelectPlan&>(d);
    for (int i = 0; i < c.TerminarzList->topLevelItemCount(); ++i)
      rows << c.TerminarzList->topLevelItem(i)->text(0);
    caption = c.windowTitle();
    instruction = c.opis->text();
    EXPECT_FALSE(c.TerminarzList->topLevelItem(1)->icon(0).isNull());
    // A press beside the rows, then OK: nothing.
    QTreeWidget* view = c.TerminarzList;
    view->setCurrentItem(view->topLevelItem(0));
    testsupport::ClickAt(c, view->viewport()->mapTo(&c, QPoint(10, view->viewport()->height() - 5)));
    userinput::Click(c.ButtonOk);
    EXPECT_TRUE(c.isVisible());
    // A double click on a row opens it.
    testsupport::DoubleClickAt(c, testsupport::RowMiddleIn(c, *view, view->model()->index(1, 0)));
  });
  qint64 opened = 0;
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    opened = static_cast<Terminarz_NewPlan&>(d).MemId;
    d.reject();
  });
  page->Edit();
  EXPECT_EQ(rows, (QStringList{"Dwunasty", "Pięćdziesiąty siódmy"}));
  EXPECT_EQ(caption, QStringLiteral("5 marca 2024, godz. 09:15"));
  EXPECT_EQ(instruction, QStringLiteral("Wybierz plan, który chcesz włączyć"));
  EXPECT_EQ(opened, 57);
  EXPECT_EQ(SelectPlanCaption(QDateTime(QDate(2026, 5, 5), QTime(14, 30))),
            QStringLiteral("5 maja 2026, godz. 14:30"));
}

TEST_F(TerminarzWindows, TheChooserDeletesOneAndReloadsThePlanner) {
  PlanRow twelve(At(2024, 3, 5, 9, 0), "Dwunasty");
  twelve.id = 12;
  Add(twelve);
  PlanRow fiftySeven(At(2024, 3, 5, 9, 15), "Pięćdziesiąty siódmy");
  fiftySeven.id = 57;
  Add(fiftySeven);
  Open();
  SelectRow(3 * 9);
  ModalCapture capture;
  vb::MsgBoxCapture boxes;
  boxes.Answer(vb::vbYes);
  capture.Answer("TerminarzSelectPlan", [&](QDialog& d) {
    auto& c = static_cast<TerminarzSelectPlan&>(d);
    EXPECT_EQ(c.ButtonOk->Caption(), QStringLiteral("Usuń"));
    QTreeWidget* view = c.TerminarzList;
    testsupport::ClickAt(c, testsupport::RowMiddleIn(c, *view, view->model()->index(0, 0)));
    userinput::Click(c.ButtonOk);
    EXPECT_TRUE(c.isVisible());
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(view->topLevelItem(0)->text(0), QStringLiteral("Pięćdziesiąty siódmy"));
    userinput::Click(c.ButtonClose);
  });
  page->Delete();
  EXPECT_EQ(boxes.Calls().value(0).prompt, QStringLiteral("Czy na pewno chcesz usunąć ten plan?"));
  EXPECT_EQ(list->SlotKeys(9, 0), QStringLiteral("57;"));
  EXPECT_TRUE(PlansNoticed());
}

TEST_F(TerminarzWindows, DeletingUnmarksAnEmptyDayOnly) {
  const qint64 only = Add(PlanRow{At(2024, 3, 5, 9, 0)});
  const qint64 other = Add(PlanRow{At(2024, 3, 6, 9, 0)});
  Add(PlanRow{At(2024, 3, 6, 11, 0)});
  Open();
  ASSERT_TRUE(calendar->IsMarked(QDate(2024, 3, 5)));
  vb::MsgBoxCapture boxes;
  SelectRow(3 * 9);
  boxes.Answer(vb::vbNo);
  const int told = PlansNotices();
  page->Delete();
  EXPECT_TRUE(terminarz::ReadPlan(Db(), only).has_value());
  EXPECT_EQ(PlansNotices(), told);  // after No nothing was written, nothing is told
  boxes.Answer(vb::vbYes);
  page->Delete();
  EXPECT_FALSE(terminarz::ReadPlan(Db(), only).has_value());
  // One notice of the delete, naming the planner as drawn by the page.
  ASSERT_EQ(PlansNotices(), told + 1);
  EXPECT_TRUE(notices.notices.last().Applied(list));
  EXPECT_FALSE(calendar->IsMarked(QDate(2024, 3, 5)));
  EXPECT_TRUE(list->SlotKeys(9, 0).isEmpty());

  calendar->setValue(QDate(2024, 3, 6));
  SelectRow(3 * 9);
  boxes.Answer(vb::vbYes);
  page->Delete();
  EXPECT_FALSE(terminarz::ReadPlan(Db(), other).has_value());
  EXPECT_TRUE(calendar->IsMarked(QDate(2024, 3, 6)));

  // A recurring plan: the marks of every shown month again.
  PlanRow daily(At(2024, 3, 1, 8, 0));
  daily.cykl = true;
  daily.rodzaj = 0;
  daily.okres = 0;
  Add(daily);
  page->Refresh(calendar->value());
  calendar->RaisePositionChange();
  ASSERT_TRUE(calendar->IsMarked(QDate(2024, 3, 20)));
  SelectRow(3 * 8);
  boxes.Answer(vb::vbYes);
  page->Delete();
  EXPECT_FALSE(calendar->IsMarked(QDate(2024, 3, 20)));
}

// ---------------------------------------------------------------- tidy-up list

TEST_F(TerminarzWindows, TheTidyUpListDeletesAndKeepsItsColumns) {
  PlanRow daily(At(2024, 3, 1, 8, 0), "Codziennie");
  daily.cykl = true;
  daily.rodzaj = 0;
  daily.okres = 0;
  daily.ikona = 2;
  const qint64 recurring = Add(daily);
  PlanRow none(At(2024, 3, 6, 9, 0), "Bez rysunku");
  none.ikona = 1;
  Add(none);
  Open();
  ASSERT_TRUE(terminarz::KeyListHas(list->SlotKeys(8, 0), recurring));
  ModalCapture capture;
  vb::MsgBoxCapture boxes;
  capture.Answer("TerminarzPorzadkuj", [&](QDialog& d) {
    auto& t = static_cast<TerminarzPorzadkuj&>(d);
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Porządkowanie terminów"));
    ASSERT_EQ(t.TerminarzList->Count(), 2);
    EXPECT_EQ(t.TerminarzList->Item(1)->Text, QStringLiteral("Cykliczny"));
    EXPECT_EQ(t.TerminarzList->Item(1)->SubItemText(2), QStringLiteral("Codziennie°"));
    EXPECT_EQ(t.TerminarzList->Item(1)->SmallIcon, QStringLiteral("Telefon"));
    EXPECT_EQ(t.TerminarzList->Item(2)->SmallIcon, QString());
    t.TerminarzList->ClearSelection();
    userinput::Click(t.ButtonDel);
    EXPECT_TRUE(boxes.Calls().isEmpty());  // nothing selected: no question
    testsupport::ClickAt(
        t, testsupport::RowMiddleIn(t, *t.TerminarzList, t.TerminarzList->model()->index(0, 0)));
    boxes.Answer(vb::vbYes);
    userinput::Click(t.ButtonDel);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy chcesz usunąć wybrane terminy z listy?"));
    EXPECT_EQ(t.TerminarzList->Count(), 1);
    t.TerminarzList->SetColumnWidth(3, 3000);
    t.TerminarzList_ColumnClick(3);
    t.TerminarzList_ColumnClick(3);
    userinput::Click(t.ButtonClose);
  });
  page->Porzadkuj(QString());
  EXPECT_EQ(boxes.Calls().size(), 1);           // no done question in this mode
  EXPECT_TRUE(list->SlotKeys(8, 0).isEmpty());  // gone from the planner
  EXPECT_FALSE(calendar->IsMarked(QDate(2024, 3, 20)));
  EXPECT_TRUE(PlansNoticed());
  EXPECT_EQ(GetInneOpcja("porzadkuj_headers", 3), QStringLiteral("3000"));
  EXPECT_EQ(GetInneOpcja("porzadkuj_sort", 1), QStringLiteral("2"));
  EXPECT_EQ(GetInneOpcja("porzadkuj_sort", 2), QStringLiteral("1"));

  // Another mode opens with them.
  capture.Answer("TerminarzPorzadkuj", [&](QDialog& d) {
    auto& t = static_cast<TerminarzPorzadkuj&>(d);
    EXPECT_NEAR(t.TerminarzList->ColumnWidth(3), 3000, 15);
    EXPECT_EQ(t.TerminarzList->SortKey(), 2);
    EXPECT_EQ(t.TerminarzList->SortOrder(), 1);
    d.reject();
  });
  page->Porzadkuj(QStringLiteral("KNT=5"));
}

TEST_F(TerminarzWindows, TheOverdueListAsksTheDoneQuestionAtClosing) {
  terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 30)));
  QList<qint64> past;
  for (int h : {7, 8, 9}) past << Add(PlanRow{At(2024, 3, 5, h, 0)});
  PlanRow daily(At(2024, 3, 1, 8, 0));
  daily.cykl = true;
  Add(daily);
  Open();
  ModalCapture capture;
  vb::MsgBoxCapture boxes;
  userinput::AnswerDialog<TerminarzPorzadkuj> overdue(capture, [&](TerminarzPorzadkuj& t) {
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Zaległe terminy"));
    EXPECT_EQ(t.TerminarzList->Count(), 3);
    boxes.Answer(vb::vbNo);
    userinput::Click(t.ButtonClose);
  });
  page->CheckOverdue();
  EXPECT_EQ(overdue.Count(), 1);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy chcesz oznaczyć terminy z listy jako 'Wykonane' ?"));
  EXPECT_TRUE(terminarz::HasOverduePlans(Db(), terminarz::Now()));  // No: still undone

  // Every row deleted: the question still comes; Yes marks nothing left.
  boxes.Clear();
  // An inner capture answers before the one above.
  {
    ModalCapture inner;
    inner.Answer("TerminarzPorzadkuj", [&](QDialog& d) {
      auto& t = static_cast<TerminarzPorzadkuj&>(d);
      for (int i = 1; i <= t.TerminarzList->Count(); ++i) t.TerminarzList->Item(i)->SetSelected(true);
      boxes.Answer(vb::vbYes);
      userinput::Click(t.ButtonDel);
      EXPECT_EQ(t.TerminarzList->Count(), 0);
      boxes.Answer(vb::vbYes);
      d.close();
    });
    page->CheckOverdue();
  }
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.Calls().last().prompt,
            QStringLiteral("Czy chcesz oznaczyć terminy z listy jako 'Wykonane' ?"));
  for (qint64 id : past) EXPECT_FALSE(terminarz::ReadPlan(Db(), id).has_value());
  page->CheckOverdue();  // nothing overdue: no window
  EXPECT_EQ(overdue.Count(), 1);
}

// ---------------------------------------------------------------- reminders

TEST_F(TerminarzWindows, RemindersOpenOneWindowPerDuePlanAndWaitForThem) {
  terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  PlanRow one(At(2024, 3, 5, 10, 20), "Telefon");
  one.informuj = true;
  one.lead = 30;
  const qint64 first = Add(one);
  PlanRow meeting(At(2024, 3, 1, 10, 25), "Spotkanie");
  meeting.informuj = true;
  meeting.lead = 30;
  meeting.cykl = true;
  meeting.rodzaj = 0;
  meeting.okres = 0;
  meeting.kontrahent = "Firma";
  Add(meeting);
  Open();
  page->CheckReminders();
  EXPECT_EQ(Timer().interval(), 60000);
  QList<Terminarz_PlanShow*> windows = Reminders();
  ASSERT_EQ(windows.size(), 2);
  EXPECT_EQ(windows[0]->windowTitle() + windows[1]->windowTitle(),
            QStringLiteral("Aktualny plan terminarzaAktualny plan terminarza"));
  QStringList subjects;
  for (Terminarz_PlanShow* w : windows) subjects << w->ShowTermin->Item(1)->Temat;
  subjects.sort();
  EXPECT_EQ(subjects, (QStringList{"Spotkanie°", "Telefon"}));
  EXPECT_EQ(page->ShownReminders.size(), 2);
  EXPECT_EQ(Db().OpenRecordset("SELECT COUNT(*) FROM terminarz_zalegle")->Field(0).toInt(), 2);

  // While one is open nothing else opens.
  PlanRow late(At(2024, 3, 5, 10, 30), "Później");
  late.informuj = true;
  late.lead = 30;
  Add(late);
  terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 1)));
  windows.first()->close();
  page->CheckReminders();
  EXPECT_EQ(Reminders().size(), 1);

  // "Edytuj" opens the plan, then the window closes; a minute later only
  // the plan not reminded yet comes.
  Terminarz_PlanShow* left = Reminders().first();
  ModalCapture capture;
  qint64 opened = 0;
  capture.Answer("Terminarz_NewPlan", [&](QDialog& d) {
    opened = static_cast<Terminarz_NewPlan&>(d).MemId;
    d.reject();
  });
  const qint64 leftId = left->PlanId;
  userinput::Click(left->ButtonEdit);
  EXPECT_EQ(opened, leftId);
  EXPECT_TRUE(Reminders().isEmpty());
  terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 2)));
  page->CheckReminders();
  ASSERT_EQ(Reminders().size(), 1);
  EXPECT_EQ(Reminders().first()->ShowTermin->Item(1)->Temat, QStringLiteral("Później"));
  userinput::Click(Reminders().first()->ButtonOK);
  page->CheckReminders();
  EXPECT_TRUE(Reminders().isEmpty());
  (void)first;
}

TEST_F(TerminarzWindows, AFailingReminderRunShowsOneBoxAndEnds) {
  Open();
  Db().Execute("DROP TABLE terminarz_zalegle");
  PlanRow due(At(2024, 3, 5, 10, 20));
  due.informuj = true;
  due.lead = 30;
  Add(due);
  vb::MsgBoxCapture boxes;
  page->CheckReminders();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("4: Wystąpił nieoczekiwany błąd!\n")));
  EXPECT_TRUE(Reminders().isEmpty());
}

// An open reminder follows its plan: a write of it in another window shows
// in the reminder, a delete is said in it, and "Edytuj" on a plan another
// instance deleted (no notice reaches this one) says the plan is gone
// instead of closing without a word.
TEST_F(TerminarzWindows, AnOpenReminderFollowsItsPlanAndSaysWhenItIsGone) {
  terminarz::SetNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  PlanRow one(At(2024, 3, 5, 10, 20), "Telefon");
  one.informuj = true;
  one.lead = 30;
  const qint64 id = Add(one);
  Open();
  page->CheckReminders();
  ASSERT_EQ(Reminders().size(), 1);
  QPointer<Terminarz_PlanShow> shown = Reminders().first();
  Db().Execute(QStringLiteral("UPDATE terminarz SET temat = 'Telefon do Alfy', data = ? WHERE id = ?"),
               {At(2024, 3, 5, 10, 40), id});
  QApplication::processEvents();
  ASSERT_EQ(shown->ShowTermin->Count(), 1);
  EXPECT_EQ(shown->ShowTermin->Item(1)->Temat, QStringLiteral("Telefon do Alfy"));
  Db().Execute(QStringLiteral("DELETE FROM terminarz WHERE id = ?"), {id});
  QApplication::processEvents();
  EXPECT_TRUE(shown->PlanGone());
  EXPECT_TRUE(shown->Info->isVisible());
  EXPECT_EQ(
      shown->Info->text(),
      QStringLiteral("Ten plan nie istnieje już w bazie danych (został usunięty w innym oknie programu)."));
  EXPECT_FALSE(shown->ButtonEdit->isEnabled());
  userinput::Click(shown->ButtonOK);
  EXPECT_TRUE(Reminders().isEmpty());

  // Deleted by another instance: this one hears nothing until "Edytuj".
  PlanRow two(At(2024, 3, 5, 10, 25), "Spotkanie");
  two.informuj = true;
  two.lead = 30;
  const qint64 other = Add(two);
  page->CheckReminders();
  ASSERT_EQ(Reminders().size(), 1);
  shown = Reminders().first();
  {
    auto second = db::Database::Open(CurrentDatabasePath, DatabasePassword());
    second->Execute(QStringLiteral("DELETE FROM terminarz WHERE id = ?"), {other});
    second->Close();
  }
  vb::MsgBoxCapture boxes;
  ModalCapture capture;
  userinput::Click(shown->ButtonEdit);
  EXPECT_EQ(capture.Shown(), QStringList());
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(
      boxes.LastPrompt(),
      QStringLiteral("Ten plan nie istnieje już w bazie danych (został usunięty w innym oknie programu)."));
  EXPECT_TRUE(Reminders().isEmpty());
}

}  // namespace
