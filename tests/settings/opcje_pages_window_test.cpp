// The settings pages "Stałe wartości", "Pracownicy / logo", "Ustawienia
// wizualne" and "Kolumny" as a user drives them in the shown dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <functional>

#include "controls/bluecommand.h"
#include "database/login.h"
#include "mainwindow/panel_fixture.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/templateeditor/szablonedit.h"
#include "settings/logopreview.h"
#include "settings/opcje.h"
#include "shared/listview.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/mouseat.h"
#include "support/userinput.h"

namespace {

// Fixture that drives the real settings dialog with clicks and keys on a company made and logged
// into for each test. Open() shows the dialog and runs the test's actions inside it; afterwards
// the tests read the tables with SQL. The dialog works on the globals CurrentDatabase and
// AppOptions, so both must stand before Open().
class OpcjePages : public ::testing::Test {
 protected:
  void SetUp() override {
    path = panelfixture::CreateFirm(QStringLiteral("Firma Testowa"));
    panelfixture::Login(path);
    // Stored in the database, because the dialog loads its own copy of the settings and the tests
    // have no other way to give it a place of issue.
    CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET miejscowosc_wystawianie = 'Gdańsk'");
    AppOptions = std::make_unique<clsOptions>();
  }
  void TearDown() override {
    AppOptions.reset();
    CloseDatabase();
    // The user's template folder is shared by the tests and not part of the company, so files
    // written there would show up in the lists of the next test.
    QDir(platform::SettingsFolder() + QStringLiteral("szablony")).removeRecursively();
  }
  // ShowOpcjeDialog blocks until the dialog closes, so act is handed over beforehand and runs
  // while the dialog is shown. The optional more registers answers for further dialogs that act
  // will open. Returns whether act itself got the dialog accepted and closed; a refused save gives
  // false.
  bool Open(const std::function<void(Opcje&)>& act, const std::function<void(ModalCapture&)>& more = {}) {
    ModalCapture capture;
    if (more) more(capture);
    bool saved = false;
    capture.Answer(QStringLiteral("Opcje"), [&](QDialog& dialog) {
      auto& window = static_cast<Opcje&>(dialog);
      act(window);
      // Read at the end of act, while the window still exists. The visibility is checked too, so
      // an accepted result on a window that stayed open does not count as saved.
      saved = window.result() == QDialog::Accepted && !window.isVisible();
    });
    ShowOpcjeDialog(nullptr);
    // A dialog that came up without an answer registered for it fails the test, with its name in
    // the message.
    EXPECT_TRUE(capture.Unanswered().isEmpty()) << capture.Unanswered().join(", ").toStdString();
    return saved;
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) {
    return CurrentDatabase->Scalar(sql, params);
  }
  QStringList Column(const QString& sql) {
    QStringList out;
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext()) out << NzStr(rs->Field(0));
    return out;
  }
  // Rows come in the order the database returns them, joined by line breaks, so equal texts mean
  // the same rows in the same order.
  QString Dump(const QString& table) {
    QStringList rows;
    db::RecordsetPtr rs = CurrentDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ") + table);
    for (; !rs->Eof(); rs->MoveNext()) {
      QStringList cells;
      for (int i = 0; i < rs->FieldCount(); ++i) cells << rs->Field(i).toString();
      rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
  }
  // Picks a page by its caption in the tree on the left. The caption must occur exactly once. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  static void ClickNode(Opcje& w, const QString& caption) {
    const QList<QTreeWidgetItem*> found =
        w.treeKat->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    userinput::ClickAt(&w, w.treeKat->viewport()->mapTo(&w, w.treeKat->visualItemRect(found[0]).center()));
  }
  // The rectangle of an item is in viewport coordinates while ClickAt wants those of the window,
  // hence mapTo. The item has to be visible, or the rectangle is empty.
  static void ClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    QWidget* w = tree->window();
    userinput::ClickAt(w, tree->viewport()->mapTo(w, tree->visualItemRect(item).center()));
  }
  // A right click on the entry, and the context menu event the window
  // system sends after it to the widget under the pointer.
  static void RightClickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
    QWidget* w = tree->window();
    const QPoint place = tree->viewport()->mapTo(w, tree->visualItemRect(item).center());
    QWidget* hit = userinput::ClickAt(w, place, Qt::RightButton);
    ASSERT_TRUE(hit);
    // The event carries the position twice, relative to the widget that was hit and on the screen;
    // both come from the same place in the window.
    const QPoint local = hit->mapFrom(w, place);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, local, hit->mapToGlobal(local));
    QApplication::sendEvent(hit, &menu);
    QApplication::processEvents();
  }
  static void ClickRow(QListWidget* list, int row) {
    QWidget* w = list->window();
    userinput::ClickAt(w, list->viewport()->mapTo(w, list->visualItemRect(list->item(row)).center()));
  }
  // Groups by number: 0 units of measure, 1 VAT rates, 2 payment methods.
  static QTreeWidgetItem* Group(Opcje& w, int g) { return w.StaleKat->topLevelItem(g); }
  // Only the size of the picture matters to the tests, so it is one plain colour. The path is
  // returned even if writing failed; the EXPECT reports that.
  static QString WriteImage(const QString& name, int width, int height) {
    const QString file = testsupport::TempDir() + QLatin1Char('/') + name;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(file));
    return file;
  }
  // Creates the missing folders first, since QFile does not. An existing file is replaced, and the
  // file is closed on return, so the dialog reads the full content.
  static void Write(const QString& file, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  QString path;
};

TEST_F(OpcjePages, FixedListsAreEditedInPlace) {
  CurrentDatabase->Execute("DELETE FROM opcje_jm");
  CurrentDatabase->Execute("INSERT INTO opcje_jm (nazwa) VALUES ('szt.')");
  const QString sposob = Dump("opcje_sposob");
  const bool saved = Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Stałe wartości"));
    QStringList groups;
    for (int g = 0; g < 3; ++g) groups << Group(w, g)->text(0);
    EXPECT_EQ(groups, (QStringList{"Jednostki miary", "Stawki VAT", "Sposób zapłaty"}));
    // Edit and delete do nothing on a group node.
    ClickItem(w.StaleKat, Group(w, 0));
    userinput::Click(w.StaleDel);
    EXPECT_EQ(Group(w, 0)->childCount(), 1);
    // A new unit, typed in place.
    userinput::Click(w.StaleAdd);
    // "Dodaj" has opened the editor on the new entry, so the typed text goes there and Enter takes
    // it over.
    userinput::Retype(QStringLiteral("kpl"));
    userinput::Enter();
    // A second one whose label is cleared keeps "Nowa pozycja".
    userinput::Click(w.StaleAdd);
    // Select all and delete leave the editor empty. An empty label is not taken over, so the entry
    // keeps the name it was created with.
    userinput::Key(Qt::Key_A, QString(), Qt::ControlModifier);
    userinput::Key(Qt::Key_Delete);
    userinput::Enter();
    ASSERT_EQ(Group(w, 0)->childCount(), 3);
    EXPECT_EQ(Group(w, 0)->child(1)->text(0), QStringLiteral("kpl"));
    EXPECT_EQ(Group(w, 0)->child(2)->text(0), QStringLiteral("Nowa pozycja"));
    // A third added and removed again writes nothing.
    userinput::Click(w.StaleAdd);
    userinput::Enter();
    // Deletes the entry just added, which is still the current one. It has no stored row, so the
    // save has nothing to insert or delete for it.
    userinput::Click(w.StaleDel);
    EXPECT_EQ(Group(w, 0)->childCount(), 3);
    // The stored "zw." removed.
    QTreeWidgetItem* zw = nullptr;
    for (int i = 0; i < Group(w, 1)->childCount(); ++i)
      if (Group(w, 1)->child(i)->text(0) == QLatin1String("zw.")) zw = Group(w, 1)->child(i);
    // Stops here if the new company has no "zw." rate, since the click below needs an item.
    ASSERT_NE(zw, nullptr);
    ClickItem(w.StaleKat, zw);
    userinput::Click(w.StaleDel);
    userinput::Click(w.ButtonSave);
  });
  EXPECT_TRUE(saved);
  // The new units follow the stored one in the order they were added.
  EXPECT_EQ(Column("SELECT nazwa FROM opcje_jm ORDER BY rowid"),
            (QStringList{"szt.", "kpl", "Nowa pozycja"}));
  // "zw." was removed in the window, yet one row is there after the save: the save puts the rate
  // back when no entry of that name is left.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM opcje_vat WHERE nazwa = 'zw.'").toLongLong(), 1);
  EXPECT_EQ(Dump("opcje_sposob"), sposob);
}

// The fixed lists' menu pops up through the popup seam where the user
// right-clicks an entry; its entries run as the buttons beside the list do,
// and a menu closed with nothing chosen changes nothing.
TEST_F(OpcjePages, FixedListsMenuRunsTheEntryChosen) {
  CurrentDatabase->Execute("DELETE FROM opcje_jm");
  CurrentDatabase->Execute("INSERT INTO opcje_jm (nazwa) VALUES ('szt.')");
  // "kg" is stored second but listed first, so in the window child 0 is "kg" and child 1 is
  // "szt.".
  CurrentDatabase->Execute("INSERT INTO opcje_jm (nazwa) VALUES ('kg')");
  const bool saved = Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Stałe wartości"));
    PopupCapture popups;
    QStringList entries;
    // The function given to Answer stands in for the user: it gets the menu and returns the action
    // to run. This one also notes the captions, without the separators.
    popups.Answer([&](QMenu& menu) {
      for (QAction* action : menu.actions())
        if (!action->isSeparator()) entries << action->text();
      return userinput::MenuEntry(menu, QStringLiteral("Nowa pozycja"));
    });
    RightClickItem(w.StaleKat, Group(w, 0));
    EXPECT_EQ(popups.Last(), w.MnuStale);
    EXPECT_EQ(entries, (QStringList{"Nowa pozycja", QStringLiteral("Edytuj pozycję"),
                                    QStringLiteral("Usuń pozycję")}));
    userinput::Retype(QStringLiteral("kpl"));
    userinput::Enter();

    popups.Answer([](QMenu& menu) { return userinput::MenuEntry(menu, QStringLiteral("Edytuj pozycję")); });
    // Child 0 is "kg", which becomes "sztuka". The group now reads "sztuka", "szt.", "kpl", with
    // no new sorting while the dialog is open.
    RightClickItem(w.StaleKat, Group(w, 0)->child(0));
    userinput::Retype(QStringLiteral("sztuka"));
    userinput::Enter();

    popups.Answer([](QMenu& menu) { return userinput::MenuEntry(menu, QStringLiteral("Usuń pozycję")); });
    // Child 1 is the stored "szt.", so "sztuka" and "kpl" remain.
    RightClickItem(w.StaleKat, Group(w, 0)->child(1));

    // No answer is registered for this fourth menu, so it closes with nothing chosen and the units
    // below must be unchanged.
    RightClickItem(w.StaleKat, Group(w, 0)->child(0));
    EXPECT_EQ(popups.Shown().size(), 4);
    QStringList units;
    for (int i = 0; i < Group(w, 0)->childCount(); ++i) units << Group(w, 0)->child(i)->text(0);
    EXPECT_EQ(units, (QStringList{"sztuka", "kpl"}));
    userinput::Click(w.ButtonSave);
  });
  EXPECT_TRUE(saved);
  // The row of "kg" was relabelled in place and comes before the inserted "kpl".
  EXPECT_EQ(Column("SELECT nazwa FROM opcje_jm ORDER BY rowid"), (QStringList{"sztuka", "kpl"}));
}

TEST_F(OpcjePages, PersonsAddDeleteAndAPressBesideTheItems) {
  CurrentDatabase->Execute("DELETE FROM osoby_wyst");
  // Stored and listed in this order, so row 0 is Nowak.
  CurrentDatabase->Execute("INSERT INTO osoby_wyst (nazwisko) VALUES ('Nowak'), ('Kowalski')");
  vb::MsgBoxCapture boxes;
  Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Pracownicy / logo"));
    ASSERT_EQ(w.Osoby_Lista->count(), 2);
    ClickRow(w.Osoby_Lista, 0);
    // The answer is set before the click, because the question is asked and answered inside it.
    boxes.Answer(vb::vbNo);
    userinput::Click(w.OsobyDel);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy na pewno chcesz usunąć tą osobę z listy?"));
    EXPECT_EQ(w.Osoby_Lista->count(), 2);
    // A press below the items clears the selection: "Usuń" asks nothing.
    const QRect view = w.Osoby_Lista->viewport()->rect();
    // Four pixels above the lower edge of the list, well below the two entries, so the press hits
    // no item.
    userinput::ClickAt(&w,
                       w.Osoby_Lista->viewport()->mapTo(&w, QPoint(view.center().x(), view.bottom() - 4)));
    EXPECT_TRUE(w.Osoby_Lista->selectedItems().isEmpty());
    userinput::Click(w.OsobyDel);
    userinput::Click(w.OsobyEdit);
    // Still the one question from before: without a selection neither delete nor edit shows a
    // message.
    EXPECT_EQ(boxes.Calls().size(), 1);
    // Yes deletes the stored person; a new one is typed in place.
    ClickRow(w.Osoby_Lista, 0);
    boxes.Answer(vb::vbYes);
    userinput::Click(w.OsobyDel);
    userinput::Click(w.OsobyAdd);
    userinput::Retype(QStringLiteral("Wiśniewska"));
    userinput::Enter();
    userinput::Click(w.ButtonSave);
  });
  EXPECT_EQ(Column("SELECT nazwisko FROM osoby_wyst ORDER BY rowid"),
            (QStringList{"Kowalski", "Wiśniewska"}));
}

TEST_F(OpcjePages, TheLogoPreviewAndSwitch) {
  // One picture larger than the preview and one smaller, to check the centring in both cases.
  const QString big = WriteImage(QStringLiteral("duzy.png"), 600, 400);
  const QString small = WriteImage(QStringLiteral("maly.png"), 20, 20);
  vb::MsgBoxCapture boxes;
  Open(
      [&](Opcje& w) {
        ClickNode(w, QStringLiteral("Pracownicy / logo"));
        EXPECT_FALSE(w.LogoIs->isChecked());
        EXPECT_FALSE(w.LogoSelect->isEnabled());
        // On with an empty path stops the save.
        userinput::Click(w.LogoIs);
        userinput::Click(w.ButtonSave);
        EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Ścieżka do logo firmy niepoprawna!"));
        // The refused save has left the dialog open, so the test goes on in the same window. The
        // first file chosen is the big one.
        userinput::Click(w.LogoSelect);
        EXPECT_EQ(w.LogoTxt->text(), big);
        const QPoint offset = w.LogoPrev->PictureOffset();
        // The picture is centred at its own size: half the preview minus half of 600 by 400. In a
        // preview 200 wide x is 100 - 300 = -200, so the picture is cut on both sides.
        EXPECT_EQ(offset, QPoint(w.LogoPrev->width() / 2 - 300, w.LogoPrev->height() / 2 - 200));
        EXPECT_LT(offset.x(), 0);
        userinput::Click(w.LogoSelect);
        EXPECT_EQ(w.LogoPrev->Picture().size(), QSize(20, 20));
        // Half of 20 is 10, so in a preview 200 wide the small picture starts at x = 90.
        EXPECT_EQ(w.LogoPrev->PictureOffset(),
                  QPoint(w.LogoPrev->width() / 2 - 10, w.LogoPrev->height() / 2 - 10));
        userinput::Click(w.ButtonSave);
      },
      [&](ModalCapture& capture) {
        // The answers are used up in this order: the first click on the button gets the big
        // picture, the second the small one.
        capture.AnswerFile(big);
        capture.AnswerFile(small);
      });
  EXPECT_EQ(Value("SELECT logo FROM opcje_dane_firmy").toString(), small);

  // A stored file that has gone: the error once, the path kept by a save.
  QFile::remove(small);
  // Drops the earlier calls, so that the count in the next dialog starts at zero.
  boxes.Clear();
  Open([&](Opcje& w) {
    // The message has already come when act starts, so it belongs to opening the dialog and not to
    // a click.
    EXPECT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd: \r\n")));
    EXPECT_TRUE(w.LogoIs->isChecked());
    EXPECT_EQ(w.LogoTxt->text(), small);
    // The save refuses an empty path, not one whose file is missing, so it goes through and keeps
    // the path.
    userinput::Click(w.ButtonSave);
  });
  EXPECT_EQ(Value("SELECT logo FROM opcje_dane_firmy").toString(), small);

  // Switched off: "" stored, and shown off and empty next time.
  Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Pracownicy / logo"));
    userinput::Click(w.LogoIs);
    // Switched off, the preview no longer has the base colour of an input field as its background.
    EXPECT_NE(w.LogoPrev->Background(), w.palette().color(QPalette::Base));
    userinput::Click(w.ButtonSave);
  });
  EXPECT_EQ(Value("SELECT logo FROM opcje_dane_firmy").toString(), QString());
  Open([&](Opcje& w) {
    EXPECT_FALSE(w.LogoIs->isChecked());
    EXPECT_TRUE(w.LogoTxt->text().isEmpty());
  });
}

TEST_F(OpcjePages, TemplateListsJoinTheUsersFoldersAndEditRefills) {
  const QString user = platform::SettingsFolder() + QStringLiteral("szablony/");
  Write(user + QStringLiteral("faktury/Sklep.zvs"), "x");
  // The program brings a template of the same name, and the list must show that name once.
  Write(user + QStringLiteral("faktury/Domyslny.zvs"), "y");
  const QString programFolder = platform::ProgramFolder() + QStringLiteral("szablony");
  // Names and modification times of what lies directly in the program's template folder. The same
  // list before and after shows that the dialog and the editor wrote nothing there.
  auto listing = [&] {
    QStringList all;
    for (const QFileInfo& f :
         QDir(programFolder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
      all << f.fileName() + QString::number(f.lastModified().toMSecsSinceEpoch());
    return all;
  };
  const QStringList before = listing();
  CurrentDatabase->Execute("UPDATE szablony_drukow SET kontakty = 'domyslny.zvs'");
  // Replaces the global function that gives the editor its page geometry with fixed values. It
  // outlives the test, so it is set back to null at the end.
  TemplateSampleGeometry = [](const QString&) {
    return std::optional<templateeditor::PageGeometry>(templateeditor::PageGeometry{794, 0, 0, 0});
  };
  Open(
      [&](Opcje& w) {
        ClickNode(w, QStringLiteral("Ustawienia wizualne"));
        QStringList shown;
        for (int i = 0; i < w.Szablony_faktury->count(); ++i) shown << w.Szablony_faktury->itemText(i);
        EXPECT_EQ(shown.count(QStringLiteral("Domyslny.zvs")), 1);
        EXPECT_TRUE(shown.contains(QStringLiteral("Sklep.zvs")));
        EXPECT_EQ(w.Szablony_faktury->currentText(), QStringLiteral("Domyslny.zvs"));
        // A stored name in another letter case selects nothing.
        EXPECT_EQ(w.Szablony[6]->currentIndex(), -1);
        // Chosen but not saved. The refill after the editor closes goes back to the stored
        // "Domyslny.zvs" and drops this choice.
        w.Szablony_faktury->setCurrentIndex(w.Szablony_faktury->findText(QStringLiteral("Sklep.zvs")));
        userinput::Click(w.Szablony_faktury_edit);
        EXPECT_EQ(w.Szablony_faktury->currentText(), QStringLiteral("Domyslny.zvs"));
        // The new file was written while the editor was open. It is listed although the editor was
        // left with reject, so the refill does not depend on how the editor ends.
        EXPECT_GE(w.Szablony_faktury->findText(QStringLiteral("Nowy.zvs")), 0);
        w.Szablony_Kontrahent->setCurrentIndex(0);
        userinput::Click(w.ButtonSave);
      },
      [&](ModalCapture& capture) {
        // Plays the user in the template editor: a new template appears in the user's folder, then
        // the editor is closed.
        capture.Answer(QStringLiteral("SzablonEdit"), [&](QDialog& editor) {
          Write(platform::UserFile(QStringLiteral("szablony/faktury/Nowy.zvs")), "z");
          editor.reject();
        });
      });
  // A box with nothing selected stores an empty text, so the name in the wrong letter case is gone
  // after the save.
  EXPECT_EQ(Value("SELECT kontakty FROM szablony_drukow").toString(), QString());
  EXPECT_EQ(Value("SELECT kontrahenci_one FROM szablony_drukow").toString(), QStringLiteral("Domyslny.zvs"));
  TemplateSampleGeometry = nullptr;
  EXPECT_EQ(listing(), before);
}

TEST_F(OpcjePages, AnotherColourSchemeIsReadAfterTheSave) {
  // A marker no scheme file contains: if it is still there after the save, the colours were not
  // read again.
  ColorSchemeText = QStringLiteral("niezmieniony");
  Open([&](Opcje& w) {
    ASSERT_GE(w.Szablony_Program->currentRow(), 0);
    userinput::Click(w.ButtonSave);
  });
  EXPECT_EQ(ColorSchemeText, QStringLiteral("niezmieniony"));

  const QString file = platform::UserFile(QStringLiteral("szablony/program/Zielony.zvs"));
  // Written before the dialog opens, because the list shows the files it finds then. The save with
  // this scheme chosen loads the text.
  Write(file, "KolorGlowny 71;104;131\r\nMenuPodswietlenie 1;200;3\r\n");
  Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Ustawienia wizualne"));
    const QList<QListWidgetItem*> found =
        w.Szablony_Program->findItems(QStringLiteral("Zielony.zvs"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    ClickRow(w.Szablony_Program, w.Szablony_Program->row(found[0]));
    userinput::Click(w.ButtonSave);
  });
  EXPECT_TRUE(ColorSchemeText.contains(QStringLiteral("MenuPodswietlenie 1;200;3")));
  EXPECT_EQ(Value("SELECT wyglad FROM opcje_dane_firmy").toString(), QStringLiteral("Zielony.zvs"));

  // A chosen scheme whose file went meanwhile is stored; the colours stay.
  const QString gone = platform::UserFile(QStringLiteral("szablony/program/Znika.zvs"));
  Write(gone, "MenuPodswietlenie 9;9;9\r\n");
  // The colours of "Zielony.zvs" from the step before, which must survive the save below.
  const QString colours = ColorSchemeText;
  Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Ustawienia wizualne"));
    const QList<QListWidgetItem*> found =
        w.Szablony_Program->findItems(QStringLiteral("Znika.zvs"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    ClickRow(w.Szablony_Program, w.Szablony_Program->row(found[0]));
    // Removed after the choice and before the save: the file had to exist for the list to show it,
    // and must be missing when the save wants to read it.
    QFile::remove(gone);
    userinput::Click(w.ButtonSave);
  });
  EXPECT_EQ(Value("SELECT wyglad FROM opcje_dane_firmy").toString(), QStringLiteral("Znika.zvs"));
  EXPECT_EQ(ColorSchemeText, colours);
}

TEST_F(OpcjePages, ColumnsTicksMovesAndTheRestartMessage) {
  const QString kolumny = Dump("opcje_kolumny"), dzialy = Dump("opcje_kolumny_dzialy");
  vb::MsgBoxCapture boxes;
  bool bigrow = false;
  // A save with nothing touched on this page shows no message and rewrites neither table.
  Open([&](Opcje& w) { userinput::Click(w.ButtonSave); });
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(Dump("opcje_kolumny"), kolumny);
  EXPECT_EQ(Dump("opcje_kolumny_dzialy"), dzialy);

  Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Kolumny"));
    const int zamowienia = w.colDzial->findText(QStringLiteral("Zamówienia"));
    ASSERT_GE(zamowienia, 0);
    w.colDzial->setCurrentIndex(zamowienia);
    // setCurrentIndex does not emit activated, which Qt sends only when the user chooses, so the
    // signal is sent by hand to show the section.
    w.colDzial->activated(zamowienia);
    // Set back so that the checks below see only what the moves do, not what choosing the section
    // did.
    w.ColumnsChanged = false;
    // Up on the first entry changes nothing.
    ClickRow(w.colList, 0);
    userinput::Click(w.colNowUp);
    EXPECT_FALSE(w.ColumnsChanged);
    int inne2 = -1;
    for (int i = 0; i < w.colList->count(); ++i)
      if (w.colList->item(i)->text() == QLatin1String("Inne #2")) inne2 = i;
    ASSERT_GE(inne2, 0);
    // The neighbour is checked because the indexes expected at the end hold only for a move past
    // "Realizacja".
    ASSERT_EQ(w.colList->item(inne2 + 1)->text(), QStringLiteral("Realizacja"));
    ClickRow(w.colList, inne2);
    w.colList->item(inne2)->setCheckState(Qt::Checked);
    userinput::Click(w.colNowDown);
    // The selection moves with the entry, now one row lower.
    EXPECT_EQ(w.colList->item(inne2 + 1)->text(), QStringLiteral("Inne #2"));
    EXPECT_TRUE(w.ColumnsChanged);
    // Clearing every tick stops at the last one.
    for (int i = 0; i < w.colList->count(); ++i) w.colList->item(i)->setCheckState(Qt::Unchecked);
    // The untick of the last visible column is refused with this message and the tick stays, hence
    // the count of 1 below.
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Przynajmniej jedno pole musi być widoczne!"));
    int ticked = 0;
    for (int i = 0; i < w.colList->count(); ++i) ticked += w.colList->item(i)->checkState() == Qt::Checked;
    EXPECT_EQ(ticked, 1);
    // Ticks the columns again, so "Inne #2" is expected to be stored as visible.
    for (int i = 0; i < w.colList->count(); ++i) w.colList->item(i)->setCheckState(Qt::Checked);
    // The opposite of the current state, so the click makes a real change whatever the new company
    // starts with.
    bigrow = !w.colBigRow->isChecked();
    userinput::Click(w.colBigRow);
    EXPECT_EQ(w.ColPrev->BigRow(), bigrow);
    userinput::Click(w.ButtonSave);
  });
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Zmiany wyglądu kolumn będą widoczne po ponownym uruchomieniu programu."));
  // The message about the restart is the last box shown, after the one about the visible columns.
  EXPECT_EQ(boxes.Calls().last().buttons, vb::vbInformation);
  const qint64 cat = Value("SELECT id FROM opcje_kolumny_dzialy WHERE nazwa = 'Zamówienia'").toLongLong();
  // The move brings both indexes together: 8 + 1 for "Inne #2" and 10 - 1 for "Realizacja".
  EXPECT_EQ(
      Value("SELECT [index] FROM opcje_kolumny WHERE idcat = ? AND opis = 'Inne #2'", {cat}).toLongLong(), 9);
  EXPECT_EQ(
      Value("SELECT [index] FROM opcje_kolumny WHERE idcat = ? AND opis = 'Realizacja'", {cat}).toLongLong(),
      9);
  EXPECT_TRUE(
      Value("SELECT visible FROM opcje_kolumny WHERE idcat = ? AND opis = 'Inne #2'", {cat}).toBool());
  EXPECT_EQ(Value("SELECT bigrow FROM opcje_kolumny_dzialy WHERE id = ?", {cat}).toBool(), bigrow);
  // The dump has one line break fewer than rows, so breaks plus one is the number of rows before:
  // the rewrite neither lost nor doubled a column.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM opcje_kolumny").toLongLong(), kolumny.count(QLatin1Char('\n')) + 1);
}

}  // namespace

namespace {

// "Stałe wartości" lists the VAT rates by their value, the rates without a
// number after them.
TEST_F(OpcjePages, TheVatRatesAreListedByValue) {
  CurrentDatabase->Execute("DELETE FROM opcje_vat");
  // Inserted out of order on purpose. "7,5" has a decimal comma, and "zw." and "np." have no
  // number at all.
  for (const char* rate : {"0", "23", "5", "8", "zw.", "np.", "7,5"})
    CurrentDatabase->Execute("INSERT INTO opcje_vat (nazwa) VALUES (?)", {QString::fromUtf8(rate)});
  Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Stałe wartości"));
    QStringList shown;
    for (int i = 0; i < Group(w, 1)->childCount(); ++i) shown << Group(w, 1)->child(i)->text(0);
    // As text "23" would come before "5"; by value it follows "8", and "7,5" falls between 5 and
    // 8. The two without a number come last, in alphabetical order.
    EXPECT_EQ(shown, (QStringList{"0", "5", "7,5", "8", "23", "np.", "zw."}));
  });
}

}  // namespace
