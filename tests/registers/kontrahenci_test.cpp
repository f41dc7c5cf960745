// The contractor editor, its person and event tabs and their dialogs, driven
// offscreen on a new company file.
#include <gtest/gtest.h>
#include <QScopeGuard>

#include <QCoreApplication>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>

#include "../shared/dialogs_testing.h"
#include "controls/bluecommand.h"
#include "controls/dcstyles.h"
#include "database/companydb.h"
#include "kontr_fixture.h"
#include "mainwindow/pagehooks.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "registers/kontrahenci.h"
#include "registers/kontrahenci_data.h"
#include "registers/kontrahenci_events.h"
#include "registers/kontrahenci_kontakt.h"
#include "shared/changes.h"
#include "shared/listview.h"
#include "shared/lvcoldata.h"
#include "shared/recordmark.h"
#include "support/mouseat.h"
#include "support/storedrows.h"
#include "support/userinput.h"

// Records the addresses the desktop is asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  // Qt finds the slot by its name "Open" at run time, so the name here and the slot have to match.
  // A URL whose scheme is not in this list is not recorded.
  UrlRecorder() {
    for (const char* scheme : {"mailto", "http", "https", "file"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  // URL handlers are registered for the whole process, so they are taken off again with the same
  // four schemes. A scheme added to one list has to be added to the other.
  ~UrlRecorder() override {
    for (const char* scheme : {"mailto", "http", "https", "file"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QList<QUrl> urls;
 public slots:
  // Addresses are kept in the order they were opened, so a test can use the size and the index to
  // tell which double click led to which address.
  void Open(const QUrl& url) { urls << url; }
};

namespace {

using dialogs_testing::DriveModal;
using kontrahenci::ReadKontrahent;

class KontrEditorTest : public KontrDbTest {
 protected:
  // ListColumnSets is not a member and outlives the test, so it is cleared here for the next one.
  // The list that was given its columns goes first, the base fixture last.
  void TearDown() override {
    list.reset();
    ListColumnSets.Clear();
    KontrDbTest::TearDown();
  }
  // The contractors page's list with its column set.
  ListView& PageList() {
    // The fixture owns the list. The returned reference is good until TearDown or until a second
    // call, which replaces the list.
    list = std::make_unique<ListView>();
    ApplyListColumns(QStringLiteral("Kontrahenci"), list.get(), true);
    return *list;
  }
  std::unique_ptr<ListView> list;
};

TEST_F(KontrEditorTest, NameIsRequiredButBlanksAreAName) {
  // The category 3 given to PrepareNew is not shown in a box used here; it is checked at the end
  // in the stored kat column.
  Kontrahenci editor;
  editor.PrepareNew(3);
  editor.SetPoleText(1, QStringLiteral("Ulica"));
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(editor.SaveKontrahent());
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Proszę podać nazwisko/nazwę!"));
  // value(0) gives a default entry when no box was shown, so the test then fails on the comparison
  // instead of reading past the end.
  EXPECT_EQ(boxes.Calls().value(0).buttons, vb::vbExclamation);
  // A refused save has to leave the table empty and the typed street in its box, so the user can
  // go on from there.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 0);
  EXPECT_EQ(editor.PoleText(1), QStringLiteral("Ulica"));

  // Only an empty name is refused. Three blanks pass the check and are stored as three blanks, not
  // trimmed.
  editor.SetPoleText(0, QStringLiteral("   "));
  EXPECT_TRUE(editor.SaveKontrahent());
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT nazwisko FROM kontrahenci")).toString(),
            QStringLiteral("   "));
  EXPECT_EQ(Db().Scalar(QStringLiteral("SELECT kat FROM kontrahenci")).toLongLong(), 3);
}

// The editor stores; the list it was opened from writes the row the save's
// notice names, through the one row writer its page uses.
TEST_F(KontrEditorTest, NewContractorBecomesTheSelectedRowOfTheList) {
  ListView& page = PageList();
  AddKontrahent(QStringLiteral("Istniejący"));
  // The key takes for granted that the first contractor of a new file gets id 1. The row is
  // selected beforehand so that the checks below can show the selection moving to the new row.
  page.Add(QStringLiteral("ID=1"), QStringLiteral("Istniejący"))->SetSelected(true);
  // This handler plays the page's part: it takes the contractor ids from the notice and has the
  // column set write those rows. The filter value 40000 is the category given to PrepareNew below,
  // so the new contractor passes it.
  const QMetaObject::Connection owner =
      QObject::connect(&ChangeNotifier::Instance(), &ChangeNotifier::Changed, [&page](const ChangeNotice& n) {
        if (const lvColData* binder = ListColumnSets.Find(page.Tag))
          binder->WriteRows(&page, n.Ids(Change::Contractors), QStringLiteral("kontrahenci.kat = ?"),
                            {40000});
      });
  // The connection has no receiver object that would end it, and the handler refers to a list that
  // TearDown destroys. The guard also works when an ASSERT leaves the test early, and as it is
  // declared before the editor it runs after the editor is gone.
  const auto disconnect = qScopeGuard([owner] { QObject::disconnect(owner); });
  Kontrahenci editor;
  editor.wLista = &page;
  editor.PrepareNew(40000);
  editor.SetPoleText(0, QStringLiteral("Nowa Firma"));
  editor.SetPoleText(2, QStringLiteral("Gdańsk"));
  ASSERT_TRUE(editor.SaveKontrahent());
  // The save puts the new id into the editor. It is the same id that builds the row's key, and it
  // makes the next save an update.
  const qint64 id = editor.PoleId();
  ListItem* row = page.FindKey(QStringLiteral("ID=%1").arg(id));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Text, QStringLiteral("Nowa Firma"));
  EXPECT_EQ(page.SelectedCount(), 1);
  EXPECT_TRUE(row->Selected());
  EXPECT_EQ(ReadKontrahent(Db(), id)->kat, 40000);

  // A second save updates the same row, in the table and in the list.
  editor.SetPoleText(0, QStringLiteral("Nowa Firma 2"));
  ASSERT_TRUE(editor.SaveKontrahent());
  // The id stays the same and both counts stay at 2, the existing contractor and the new one. The
  // pointer from the first save is read again, so the row must be rewritten in place and not
  // replaced.
  EXPECT_EQ(editor.PoleId(), id);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 2);
  EXPECT_EQ(page.Count(), 2);
  EXPECT_EQ(row->Text, QStringLiteral("Nowa Firma 2"));
}

TEST_F(KontrEditorTest, EditKeepsUntouchedColumnsAndAMissingRowIsNotRecreated) {
  const qint64 id = AddKontrahent(QStringLiteral("Bank"), 33000);
  // Box 14 shows bic and box 13 notatki. The note holds a CR LF pair to show that a line break
  // comes through loading and saving unchanged.
  Db().Execute(QStringLiteral("UPDATE kontrahenci SET bic = 'BREXPLPW', notatki = ? WHERE id = ?"),
               {QStringLiteral("a\r\nb"), id});
  {
    // Nothing is typed between loading and saving, so whatever differs afterwards would have been
    // changed by the editor itself.
    Kontrahenci editor;
    editor.GetInfo(id);
    EXPECT_EQ(editor.PoleText(14), QStringLiteral("BREXPLPW"));
    EXPECT_EQ(editor.PoleText(13), QStringLiteral("a\r\nb"));
    EXPECT_FALSE(editor.SSTab1->isTabVisible(3) == false);
    ASSERT_TRUE(editor.SaveKontrahent());
  }
  EXPECT_EQ(ReadKontrahent(Db(), id)->pole[14], QStringLiteral("BREXPLPW"));
  EXPECT_EQ(ReadKontrahent(Db(), id)->pole[13], QStringLiteral("a\r\nb"));

  Kontrahenci missing;
  // One contractor exists, so id 99 finds no row and all the boxes stay empty. The box number is
  // printed with a failure.
  missing.GetInfo(99);
  for (int n = 0; n < kontrahenci::kPoleCount; ++n) EXPECT_TRUE(missing.PoleText(n).isEmpty()) << n;
  missing.SetPoleText(0, QStringLiteral("Ktoś"));
  vb::MsgBoxCapture boxes;
  // The name is filled in, so the refusal comes from the missing row and not from the name check.
  // The editor still stands for id 99 and must not turn the save into an insert; the count stays
  // at 1.
  EXPECT_FALSE(missing.SaveKontrahent());
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Ten kontrahent nie istnieje już w bazie danych."));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 1);
}

TEST_F(KontrEditorTest, BoxesTakeAtMostTheirColumnsLength) {
  Kontrahenci editor;
  editor.PrepareNew(1);
  // The text is cut when it is put into the box, not when it is saved: 300 characters become 255
  // in box 0, and 80 become 50 in box 3. The notes in box 13 take all 1000.
  editor.SetPoleText(0, QString(300, QLatin1Char('n')));
  editor.SetPoleText(3, QString(80, QLatin1Char('1')));
  EXPECT_EQ(editor.PoleText(0).size(), 255);
  EXPECT_EQ(editor.PoleText(3).size(), 50);
  editor.SetPoleText(13, QString(1000, QLatin1Char('x')));
  EXPECT_EQ(editor.PoleText(13).size(), 1000);
  EXPECT_TRUE(editor.SaveKontrahent());
}

TEST_F(KontrEditorTest, KopiujZDanychKontrahenta) {
  Kontrahenci editor;
  editor.PrepareNew(1);
  editor.SetPoleText(0, QStringLiteral("Firma\r\nOddział"));
  editor.SetPoleText(2, QStringLiteral("Kraków"));
  editor.SetPoleText(19, QStringLiteral("30-001"));
  // Box 16 starts with old text while the street it is copied from is empty. The copy must carry
  // the empty value over too, or the old street would stay beside the new town.
  editor.SetPoleText(16, QStringLiteral("Stara ulica"));
  // The copy goes from box 0 to 15, from 2 to 17 and from 19 to 18. The line break inside the name
  // is kept.
  editor.KorespondencjaCopy_Click();
  EXPECT_EQ(editor.PoleText(15), QStringLiteral("Firma\r\nOddział"));
  EXPECT_EQ(editor.PoleText(16), QString());
  EXPECT_EQ(editor.PoleText(17), QStringLiteral("Kraków"));
  EXPECT_EQ(editor.PoleText(18), QStringLiteral("30-001"));
}

TEST_F(KontrEditorTest, DoubleClickOpensOneMailAddressAndNoProgram) {
  UrlRecorder recorder;
  vb::MsgBoxCapture boxes;
  Kontrahenci editor;
  editor.PrepareNew(1);
  editor.poleTxt_DblClick(11);  // empty: nothing
  // The text looks like an address followed by a mail query. The whole of it has to become the
  // address, with the question mark encoded, so that no bcc field reaches the mail program.
  editor.SetPoleText(11, QStringLiteral("a@b.pl?bcc=x@y.pl"));
  editor.poleTxt_DblClick(11);
  ASSERT_EQ(recorder.urls.size(), 1);
  EXPECT_EQ(recorder.urls[0].scheme(), QStringLiteral("mailto"));
  EXPECT_FALSE(recorder.urls[0].hasQuery());
  // Decoded, the path gives back exactly what was typed, question mark included, which shows that
  // nothing was cut off either.
  EXPECT_EQ(recorder.urls[0].path(QUrl::FullyDecoded), QStringLiteral("a@b.pl?bcc=x@y.pl"));

  // Each of the two texts brings a message box and opens nothing. The recorder also handles the
  // file scheme, so an attempt to open either as a file URL would raise the count above 1.
  for (const char* text : {"file:///bin/sh", "/usr/bin/xterm"}) {
    editor.SetPoleText(12, QString::fromLatin1(text));
    editor.poleTxt_DblClick(12);
  }
  EXPECT_EQ(recorder.urls.size(), 1);
  EXPECT_EQ(boxes.Calls().size(), 2);
  editor.SetPoleText(12, QStringLiteral("http://www.firma.pl"));
  editor.poleTxt_DblClick(12);
  ASSERT_EQ(recorder.urls.size(), 2);
  EXPECT_EQ(recorder.urls[1].host(), QStringLiteral("www.firma.pl"));
}

// ---- Persons ----

TEST_F(KontrEditorTest, AddPersonToANewContractorSavesItFirst) {
  Kontrahenci editor;
  editor.PrepareNew(5);
  vb::MsgBoxCapture boxes;
  // Yes leads to a save of the contractor, which fails on the empty name with its own warning.
  // That makes two boxes and no person dialog.
  boxes.Answer(vb::vbYes);
  // An empty name: the question, the warning, and no person dialog.
  EXPECT_FALSE(
      DriveModal<Kontrahenci_kontakt>([](Kontrahenci_kontakt* d) { d->reject(); },
                                      [&] { editor.tbKontakty_ButtonClick(QStringLiteral("add")); }));
  QCoreApplication::processEvents();  // the unused driver finds no dialog
  ASSERT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.Calls()[0].prompt,
            QStringLiteral(
                "Aby dodać osoby do kontaktu należy najpierw zapisać istniejącego kontrahenta. Czy chcesz "
                "to zrobić?"));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbYesNo);
  EXPECT_EQ(boxes.Calls()[1].prompt, QStringLiteral("Proszę podać nazwisko/nazwę!"));

  // The recorded boxes are dropped, so the count of two further down covers this second run alone:
  // the question and then the missing person name.
  boxes.Clear();
  boxes.Answer(vb::vbYes);
  editor.SetPoleText(0, QStringLiteral("Z osobą"));
  const bool seen = DriveModal<Kontrahenci_kontakt>(
      [](Kontrahenci_kontakt* d) {
        // A save without a name leaves the dialog open. Its result is still Rejected, the value a
        // dialog has until it is accepted, and the same dialog then takes the name and is saved.
        d->ButtonSave_Click();  // no name
        EXPECT_EQ(d->result(), QDialog::Rejected);
        d->poletxt[0]->setText(QStringLiteral("Jan Nowak"));
        d->poletxt[1]->setText(QStringLiteral("Prezes"));
        d->ButtonSave_Click();
      },
      [&] { editor.tbKontakty_ButtonClick(QStringLiteral("add")); });
  ASSERT_TRUE(seen);
  EXPECT_EQ(boxes.Calls().size(), 2);
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Brak nazwiska!"));
  // The id is there although the test did not call SaveKontrahent: answering Yes stored the
  // contractor first, and the person needs that id for its id_kontrahent.
  const qint64 id = editor.PoleId();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_kontakt WHERE id_kontrahent = ?"), {id}),
            1);
  // List items count from 1, so Item(1) is the first row. Its Text is the first column and
  // SubItemText(1) the second.
  ASSERT_EQ(editor.Kontakt_Lista->Count(), 1);
  EXPECT_EQ(editor.Kontakt_Lista->Item(1)->Text, QStringLiteral("Jan Nowak"));
  EXPECT_EQ(editor.Kontakt_Lista->Item(1)->SubItemText(1), QStringLiteral("Prezes"));

  // A later "Zapisz" updates the stored contractor.
  ASSERT_TRUE(editor.SaveKontrahent());
  // The contractor was already stored by the question's Yes, so this save has to update it. An
  // insert would make the count 2.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci")), 1);
}

TEST_F(KontrEditorTest, PersonListAppendsEditsAndDeletes) {
  const qint64 k = AddKontrahent(QStringLiteral("K"));
  AddOsoba(k, QStringLiteral("Zenon"));
  Kontrahenci editor;
  editor.GetInfo(k);
  ASSERT_EQ(editor.Kontakt_Lista->Count(), 1);
  // Loading selects the first person. The edit and delete steps below rely on this, as both work
  // on the selected row.
  EXPECT_TRUE(editor.Kontakt_Lista->Item(1)->Selected());
  DriveModal<Kontrahenci_kontakt>(
      [](Kontrahenci_kontakt* d) {
        d->poletxt[0]->setText(QStringLiteral("Adam"));
        d->ButtonSave_Click();
      },
      [&] { editor.tbKontakty_ButtonClick(QStringLiteral("add")); });
  // Appended at the end whatever its name, not selected.
  ASSERT_EQ(editor.Kontakt_Lista->Count(), 2);
  EXPECT_EQ(editor.Kontakt_Lista->Item(2)->Text, QStringLiteral("Adam"));
  EXPECT_FALSE(editor.Kontakt_Lista->Item(2)->Selected());

  // "Edytuj" fills the dialog and changes only the selected row.
  DriveModal<Kontrahenci_kontakt>(
      [](Kontrahenci_kontakt* d) {
        // The dialog shows Zenon and not the Adam just added, because adding a person left the
        // selection on the first row.
        EXPECT_EQ(d->poletxt[0]->text(), QStringLiteral("Zenon"));
        d->poletxt[0]->setText(QStringLiteral("Zenon Z."));
        d->poletxt[2]->setText(QStringLiteral("600 100 200"));
        d->ButtonSave_Click();
      },
      [&] { editor.tbKontakty_ButtonClick(QStringLiteral("edit")); });
  EXPECT_EQ(editor.Kontakt_Lista->Item(1)->Text, QStringLiteral("Zenon Z."));
  EXPECT_EQ(editor.Kontakt_Lista->Item(2)->Text, QStringLiteral("Adam"));

  vb::MsgBoxCapture boxes;
  // No leaves both rows in the list. The same click answered with Yes removes the selected one
  // from the list and from the table, so one is left in each.
  boxes.Answer(vb::vbNo);
  editor.tbKontakty_ButtonClick(QStringLiteral("del"));
  EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy na pewno chcesz usunąć tą osobę do kontaktu z listy?"));
  EXPECT_EQ(editor.Kontakt_Lista->Count(), 2);
  boxes.Answer(vb::vbYes);
  editor.tbKontakty_ButtonClick(QStringLiteral("del"));
  EXPECT_EQ(editor.Kontakt_Lista->Count(), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_kontakt")), 1);
  // Without a selected row nothing is asked.
  ListViewClearSelection(editor.Kontakt_Lista);
  boxes.Clear();
  editor.tbKontakty_ButtonClick(QStringLiteral("del"));
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

// ---- Events ----

TEST_F(KontrEditorTest, EventBlocks) {
  Kontrahenci editor;
  editor.PrepareNew(1);
  // A contractor that is not stored yet has no events tab. The grid can still be filled through
  // EventsEdit, which lets the drawing be tested without any stored event.
  EXPECT_FALSE(editor.SSTab1->isTabVisible(3));
  QTableWidget* grid = editor.EventsGrid;
  // A row of -1 asks for a new block, and the call writes the block's first row back into the
  // variable. A block is three rows: the heading, the text and a thin dividing line.
  int i = -1;
  editor.EventsEdit(i, QDateTime(QDate(2024, 3, 5), QTime(10, 59)), QStringLiteral("krótki"), 4, 77,
                    QStringLiteral("Spotkanie"));
  EXPECT_EQ(i, 0);
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("05.03.2024, 10:59: Spotkanie"));
  EXPECT_TRUE(grid->item(0, 1)->font().bold());
  // The event's id is kept as user data in the heading cell, where it can be read back from the
  // block.
  EXPECT_EQ(grid->item(0, 1)->data(Qt::UserRole).toLongLong(), 77);
  EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("krótki"));
  EXPECT_EQ(grid->item(2, 0)->background().color(), QColor(173, 202, 223));
  EXPECT_EQ(grid->rowHeight(2), 2);
  EXPECT_FALSE(grid->item(0, 0)->icon().isNull());

  // The text row: the measured lines plus 120 twips (8 pixels).
  auto lines = [&](const QString& text) {
    QImage surface(1, 1, QImage::Format_ARGB32);
    QPainter painter(&surface);
    DeviceContext dc(&painter);
    dc.SelectFont(grid->font());
    return TextEdit::MeasureTextHeight(&dc, text, true, float(grid->columnWidth(1)));
  };
  const float line = lines(QStringLiteral("x"));
  EXPECT_EQ(grid->rowHeight(1), vb::CInt(line) + 8);
  // Words are added until the text measures three lines, so the height comes from wrapping at the
  // column's width and not from line breaks in the text.
  QString three = QStringLiteral("jeden");
  while (lines(three + QLatin1Char(' ')) < 3 * line) three += QStringLiteral(" dalej");
  // The loop stops at the first height that is not below three lines. This makes sure it is
  // exactly three, since the row height expected below is counted from 3 * line.
  ASSERT_EQ(lines(three + QLatin1Char(' ')), 3 * line);
  int j = -1;
  editor.EventsEdit(j, QDateTime(QDate(2024, 3, 6), QTime(8, 0)), three, 0, 78, QStringLiteral("Telefon"));
  // The first block takes rows 0 to 2, so the second starts at row 3 and its text is in row 4.
  EXPECT_EQ(j, 3);
  EXPECT_EQ(grid->rowHeight(4), vb::CInt(3 * line) + 8);
  EXPECT_TRUE(grid->item(3, 0)->icon().isNull());

  // Redrawn in place; the picture goes when set to none.
  int k = 0;
  editor.EventsEdit(k, QDateTime(QDate(2024, 3, 5), QTime(11, 0)), QStringLiteral("nowy"), 0, 0,
                    QStringLiteral("Uwaga"));
  EXPECT_EQ(grid->rowCount(), 6);
  EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("05.03.2024, 11:00: Uwaga"));
  EXPECT_EQ(grid->item(0, 1)->data(Qt::UserRole).toLongLong(), 77);
  EXPECT_TRUE(grid->item(0, 0)->icon().isNull());
}

class KontrEventsTabTest : public KontrEditorTest {
 protected:
  void SetUp() override {
    KontrEditorTest::SetUp();
    kontrahent = AddKontrahent(QStringLiteral("Firma"));
    PageHooks = PanelPageHooks{};
  }
  // Stores an event without the dialog and returns its id. The day is fixed, so the time alone
  // decides the order of two events. With twin set, a matching plan row is written to terminarz as
  // well.
  qint64 AddEvent(const QString& tresc, QTime time, bool twin) {
    kontrahenci::EventSave s(recordmark::Mark(recordmark::New{}));
    s.event.parent = QString::number(kontrahent);
    s.event.rodzaj = QStringLiteral("Spotkanie");
    s.event.tresc = tresc;
    s.event.data = QDateTime(QDate(2024, 3, 5), time);
    s.twin = twin;
    return kontrahenci::SaveEvent(Db(), s).id;
  }
  qint64 kontrahent = 0;
};

TEST_F(KontrEventsTabTest, DeletingEventsLeavesWholeBlocks) {
  // Only the first event gets a twin plan. The terminarz count at the end shows that the plan goes
  // together with its event.
  AddEvent(QStringLiteral("pierwszy"), QTime(9, 0), true);
  AddEvent(QStringLiteral("drugi"), QTime(12, 0), false);
  Kontrahenci editor;
  editor.GetInfo(kontrahent);
  QTableWidget* grid = editor.EventsGrid;
  ASSERT_EQ(grid->rowCount(), 6);
  EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("drugi"));  // newest first
  // The current cell only has to lie somewhere in the block. Here it is the text row, and for the
  // second delete it is the dividing row 2; both times all three rows go.
  grid->setCurrentCell(1, 1);
  editor.tbEvents_ButtonClick(QStringLiteral("del"));
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("pierwszy"));
  // The dividing row carries an underscore as its text. Finding it in row 2 shows that the
  // remaining block still has its rows in the right order.
  EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("_"));
  grid->setCurrentCell(2, 0);
  editor.tbEvents_ButtonClick(QStringLiteral("del"));
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_events")), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM terminarz")), 0);
  editor.tbEvents_ButtonClick(QStringLiteral("del"));  // nothing left: nothing happens
}

TEST_F(KontrEventsTabTest, EventDialogFromTheEditor) {
  Kontrahenci editor;
  editor.GetInfo(kontrahent);
  EXPECT_TRUE(editor.SSTab1->isTabVisible(3));
  // A double click on the empty grid opens a new event.
  bool seen = DriveModal<Kontrahenci_events>(
      [](Kontrahenci_events* d) {
        EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("Spotkanie"));
        EXPECT_EQ(d->poleRysunek->count(), 11);
        EXPECT_EQ(d->poleRysunek->itemText(4), QStringLiteral("Konieczność"));
        EXPECT_EQ(d->Combo1->lineEdit()->maxLength(), 50);
        vb::MsgBoxCapture boxes;
        d->ButtonSave_Click();
        EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Nie wypełniono wymaganych pól!"));
        // Too long for the plan's text: refused with a message, nothing stored.
        d->poletxt0->setPlainText(QString(256, QLatin1Char('x')));
        // Ticking the box asks for a twin plan, and it is the plan's text that 256 characters are
        // too long for. The two boxes are the one for the empty fields and this one.
        d->Check1->setChecked(true);
        d->ButtonSave_Click();
        EXPECT_EQ(boxes.Calls().size(), 2);
        EXPECT_EQ(d->result(), QDialog::Rejected);
        d->poleData->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 59)));
        // The quotes in the kind and in the text show that such values are stored and shown as
        // typed.
        d->Combo1->setEditText(QStringLiteral("Kind 'x'"));
        d->poletxt0->setPlainText(QStringLiteral("Rozmowa o 'rabacie'"));
        d->poleRysunek->setCurrentIndex(4);
        d->ButtonSave_Click();
      },
      [&] { editor.Events_DblClick(); });
  ASSERT_TRUE(seen);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM kontrahenci_events")), 1);
  // The picture at index 4 is stored as ikona 5, one more than its place in the box. The event at
  // 10:59 is planned at 10:30, while its heading in the grid keeps 10:59.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM terminarz WHERE ikona = 5 AND data = ?"),
                  {QDateTime(QDate(2024, 3, 5), QTime(10, 30))}),
            1);
  // The editor notes here that the plan was changed. The refused saves in the next test leave the
  // same flag false.
  EXPECT_TRUE(editor.ChangeTerminarz);
  ASSERT_EQ(editor.EventsGrid->rowCount(), 3);
  EXPECT_EQ(editor.EventsGrid->item(0, 1)->text(), QStringLiteral("05.03.2024, 10:59: Kind 'x'"));

  // Reopened, the box is ticked; unticked and saved, the plan goes.
  editor.EventsGrid->setCurrentCell(1, 1);
  seen = DriveModal<Kontrahenci_events>(
      [](Kontrahenci_events* d) {
        EXPECT_TRUE(d->Check1->isChecked());
        EXPECT_NE(d->TwinId(), 0);
        EXPECT_EQ(d->poleRysunek->currentIndex(), 4);
        d->Check1->setChecked(false);
        d->ButtonSave_Click();
      },
      [&] { editor.tbEvents_ButtonClick(QStringLiteral("edit")); });
  ASSERT_TRUE(seen);
  // Unticking the box deletes the plan row only. The event stays and its block keeps its three
  // rows.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM terminarz")), 0);
  EXPECT_EQ(editor.EventsGrid->rowCount(), 3);
}

// The twin plan is the plan window's record too: when another instance
// moved or deleted it after the event dialog read it, the dialog's "Zapisz"
// is refused with the message and the dialog stays open; the plan keeps the
// other instance's work (it is neither written back nor made again) and the
// event keeps its text.
TEST_F(KontrEventsTabTest, ATwinPlanAnotherInstanceMovedOrDeletedIsNotWrittenOver) {
  // The other instance's statement comes with the message it should lead to and with the plans
  // left at the end, written as text and time.
  struct Case {
    const char* name;
    const char* bWrite;
    QString message;
    const char* plans;
  } cases[] = {
      {"moved", "UPDATE terminarz SET tresc = 'B', data = '2024-03-05 11:00:00' WHERE temat = 'Spotkanie'",
       recordmark::kDataChanged, "B 11:00"},
      {"deleted", "DELETE FROM terminarz WHERE temat = 'Spotkanie'", recordmark::kDataGone, ""},
  };
  // A second connection to the same company file plays the other instance, so its write does not
  // pass through the editor or its dialog.
  auto other = db::Database::Open(Db().Path(), DatabasePassword());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases run in one test on one file, so the event and plan of the case before are removed
    // first. Otherwise the joined texts below would hold two entries.
    Db().Execute(QStringLiteral("DELETE FROM kontrahenci_events"));
    Db().Execute(QStringLiteral("DELETE FROM terminarz WHERE temat = 'Spotkanie'"));
    AddEvent(QStringLiteral("Opis"), QTime(10, 0), true);
    Kontrahenci editor;
    editor.GetInfo(kontrahent);
    // Mouse and key events need a window that is shown, with the events tab in front. Events are
    // processed before the block's position is taken, so that the layout is settled.
    editor.show();
    editor.SSTab1->setCurrentIndex(3);
    QCoreApplication::processEvents();
    const QPoint block =
        testsupport::RowMiddleIn(editor, *editor.EventsGrid, editor.EventsGrid->model()->index(1, 1));
    const bool seen = DriveModal<Kontrahenci_events>(
        [&](Kontrahenci_events* d) {
          vb::MsgBoxCapture boxes;
          EXPECT_TRUE(d->Check1->isChecked());
          // The order matters: the dialog has already read the plan when the other instance
          // writes, and the save comes after that.
          testsupport::ExecuteAsStored(*other, QString::fromLatin1(c.bWrite));
          userinput::Click(d->poletxt0);
          userinput::Retype(QStringLiteral("A"));
          userinput::Click(d->ButtonSave);
          EXPECT_EQ(boxes.LastPrompt(), c.message);
          EXPECT_TRUE(d->isVisible());
          EXPECT_EQ(d->poletxt0->toPlainText(), QStringLiteral("A"));
          // The refused save left the dialog open, so it has to be closed here for the modal call
          // to return.
          userinput::Click(d->ButtonClose);
        },
        [&] { testsupport::DoubleClickAt(editor, block); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(
        Db().Scalar(QStringLiteral("SELECT group_concat(tresc, ';') FROM kontrahenci_events")).toString(),
        QStringLiteral("Opis"));
    // substr takes the hour and minute: from '2024-03-05 11:00:00' the five characters from the
    // 12th on are 11:00, giving "B 11:00". With no row left group_concat gives Null, which IFNULL
    // turns into the empty text expected for the deleted plan.
    EXPECT_EQ(
        Db().Scalar(QStringLiteral("SELECT IFNULL(group_concat(tresc || ' ' || substr(data, 12, 5), ';'), "
                                   "'') FROM terminarz WHERE temat = 'Spotkanie'"))
            .toString(),
        QString::fromLatin1(c.plans));
    EXPECT_FALSE(editor.ChangeTerminarz);
  }
}

TEST_F(KontrEventsTabTest, Screenshots) {
  AddEvent(QStringLiteral("Rozmowa o warunkach dostawy i terminie płatności faktury."), QTime(10, 59), true);
  Kontrahenci editor;
  editor.GetInfo(kontrahent);
  editor.show();
  const QString dir = testsupport::ArtifactsDir();
  for (int tab = 0; tab < editor.SSTab1->count(); ++tab) {
    editor.SSTab1->setCurrentIndex(tab);
    QCoreApplication::processEvents();
    // save returns false when the picture cannot be written, so a missing or read-only folder
    // shows up as a failure.
    EXPECT_TRUE(editor.grab().save(dir + QStringLiteral("/kontrahent_tab%1.png").arg(tab)));
  }
  Kontrahenci_events dialog;
  // Count is used here to read a number, the highest event id, which is the event stored above.
  // The dialog takes the id as text.
  dialog.GetInfo(QString::number(Count(QStringLiteral("SELECT MAX(id) FROM kontrahenci_events"))));
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog.Check1->isChecked());
  EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/kontrahent_zdarzenie.png")));
}

}  // namespace

#include "kontrahenci_test.moc"
