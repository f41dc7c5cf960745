// The settings dialog as a user drives it: the page tree and header, the
// checks and messages of "Zapisz", the company and password pages, the
// pattern examples, the block-text editor, the summation question, the
// accounts editor, and a failed save that keeps the dialog and every edit.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>
#include <QUrl>
#include <functional>

#include "controls/bluecommand.h"
#include "database/companydb.h"
#include "database/login.h"
#include "mainwindow/panel.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "settings/opcje.h"
#include "settings/opcje_data.h"
#include "settings/start_section.h"
#include "shared/lockwaitbox.h"
#include "shared/modal.h"
#include "shared/recordmark.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/cuttexts.h"
#include "support/mouseat.h"
#include "support/storedrows.h"
#include "support/userinput.h"

// Records the addresses handed to the desktop.
class OpcjeUrlRecorder : public QObject {
  Q_OBJECT
 public:
  // Handlers are registered for the whole process, so an address the dialog opens lands in Open
  // instead of starting a mail program or browser. Qt finds the slot by its name in the string, so
  // renaming Open without changing "Open" would break this without a compile error.
  OpcjeUrlRecorder() {
    for (const char* scheme : {"mailto", "http", "https", "file"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
  }
  // Taken back before the object dies; otherwise QDesktopServices would keep pointing at a
  // destroyed handler for the tests that run later in the same process.
  ~OpcjeUrlRecorder() override {
    for (const char* scheme : {"mailto", "http", "https", "file"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QStringList opened;
 public slots:
  // Kept fully encoded, so an expected text can tell "%3F" from a plain "?". A decoded form could
  // hide that difference.
  void Open(const QUrl& url) { opened << url.toString(QUrl::FullyEncoded); }
};

namespace {

// Gives a test a firm of its own, logged in, with the global AppOptions and AmountFormat set
// afresh. Tests drive the dialog through Open and then check the database with Value and Option,
// or the raw file with FileBytes.
class OpcjeWindow : public ::testing::Test {
 protected:
  // The place of issue is filled in because "Zapisz" refuses an empty one; without it the tests
  // that save would stop at that message. AppOptions is built last, once the database is open and
  // prepared.
  void SetUp() override {
    path = panelfixture::CreateFirm(QStringLiteral("Firma Testowa"));
    panelfixture::Login(path);
    CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET miejscowosc_wystawianie = 'Gdańsk'");
    AppOptions = std::make_unique<clsOptions>();
    AmountFormat = QStringLiteral("0.00");
  }
  // The probe goes first: the failed-save test sets one that refers to a local variable of that
  // test, which no longer exists here. AmountFormat is reset because a save with Dokladnosc ticked
  // leaves it at "0.000".
  void TearDown() override {
    opcje::SaveOpcjeStepProbe = nullptr;
    AppOptions.reset();
    CloseDatabase();
    AmountFormat = QStringLiteral("0.00");
  }
  // Opens the dialog as the menu does and runs `act` on the shown window;
  // returns whether it was accepted (saved).
  bool Open(const std::function<void(Opcje&)>& act) {
    // The answer is registered before ShowOpcjeDialog, because that call does not return until the
    // dialog has closed; `act` therefore runs from inside it. A failed ASSERT in `act` leaves only
    // the lambda, and the rest of Open still runs.
    ModalCapture capture;
    bool saved = false;
    capture.Answer(QStringLiteral("Opcje"), [&](QDialog& dialog) {
      auto& window = static_cast<Opcje&>(dialog);
      act(window);
      // Read while the window still exists. Both conditions are needed: a refused save leaves the
      // window visible, and "Anuluj" hides it without accepting, so both give false.
      saved = window.result() == QDialog::Accepted && !window.isVisible();
    });
    ShowOpcjeDialog(nullptr);
    EXPECT_TRUE(capture.Unanswered().isEmpty());
    return saved;
  }
  // The whole file as bytes. Comparing two readings shows that nothing was stored in any table,
  // without naming the tables a save might touch.
  QByteArray FileBytes() {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) {
    return CurrentDatabase->Scalar(sql, params);
  }
  // Reads the stored row and not the AppOptions cache, so a test can compare the two after a save.
  QString Option(const QString& name) {
    return NzStr(Value(QStringLiteral("SELECT wartosc FROM options WHERE nazwa = ?"), {name}));
  }

  // Clicks where the caption is drawn, so the tree's own mouse handling picks the page. The
  // caption must occur once in the tree. A failed ASSERT returns from this helper only, and the
  // calling test goes on.
  static void ClickNode(Opcje& w, const QString& caption) {
    const QList<QTreeWidgetItem*> found =
        w.treeKat->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    // visualItemRect is in viewport coordinates while the click is given in window coordinates,
    // hence the mapping.
    const QPoint place = w.treeKat->viewport()->mapTo(&w, w.treeKat->visualItemRect(found[0]).center());
    userinput::ClickAt(&w, place);
  }
  // Clicks into a box and types over its text.
  static void TypeInto(QWidget* box, const QString& text) {
    // The click gives the box the focus that the typing then goes to, so its page has to be
    // showing first; call ClickNode before this for a box on another page.
    userinput::Click(box);
    userinput::Retype(text);
  }
  static void Save(Opcje& w) { userinput::Click(w.ButtonSave); }

  QString path;
};

// In tree order, which is not the order of the page numbers. The first test compares the tree with
// this list and pairs it by position with its `pages` array.
const QStringList kCaptions = {
    "Twoja firma",       "Konta / waluta",      "Faktury VAT",    "Zlecenia / zestawienia", "Magazyn",
    "Pracownicy / logo", "Ustawienia wizualne", "Stałe wartości", "Zabezpieczenia",         "Kolumny"};

TEST_F(OpcjeWindow, TheTreeShowsEachPageUnderItsCaption) {
  Open([&](Opcje& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ustawienia"));
    EXPECT_EQ(w.lblNameVal->text(), QStringLiteral("Twoja firma"));
    EXPECT_EQ(w.lblNameValShadow->text(), QStringLiteral("Twoja firma"));
    QStringList captions;
    // The iterator walks the tree depth first, nested items included, so the comparison below also
    // catches an extra, missing or moved node.
    for (QTreeWidgetItemIterator it(w.treeKat); *it; ++it) {
      captions << (*it)->text(0);
      EXPECT_EQ((*it)->font(0).bold(), (*it)->text(0) == QLatin1String("Kolumny"));
    }
    EXPECT_EQ(captions, kCaptions);
    // Page number for the caption at the same position in kCaptions: "Konta / waluta" is entry 1
    // and opens page 7, "Magazyn" is entry 4 and opens page 6. Adding a page means extending both
    // lists in step.
    const int pages[] = {0, 7, 1, 8, 6, 3, 5, 2, 4, 9};
    for (int i = 0; i < 10; ++i) {
      ClickNode(w, kCaptions[i]);
      EXPECT_EQ(w.CurrentPage, pages[i]) << kCaptions[i].toStdString();
      for (int page = 0; page < 10; ++page) EXPECT_EQ(w.Dane[size_t(page)]->isVisible(), page == pages[i]);
      EXPECT_EQ(w.lblNameVal->text(), kCaptions[i]);
    }
    // An unknown caption falls back to the company page, which is still a valid index into Dane.
    EXPECT_EQ(Opcje::PageIndex(QStringLiteral("nieznany")), 0);

    ClickNode(w, QStringLiteral("Twoja firma"));
    // The button on the company page jumps to the accounts page; the tree's current item has to
    // follow, or the selection and the page shown would disagree.
    userinput::Click(w.ButtonKontoZmien);
    EXPECT_EQ(w.CurrentPage, 7);
    EXPECT_EQ(w.treeKat->currentItem()->text(0), QStringLiteral("Konta / waluta"));
    // Leaves the dialog on a page other than the first, so that the second opening really shows
    // the return to page 0.
    ClickNode(w, QStringLiteral("Magazyn"));
  });
  // A new opening starts on the company page again.
  Open([&](Opcje& w) {
    EXPECT_EQ(w.CurrentPage, 0);
    EXPECT_TRUE(w.Dane[0]->isVisible());
    EXPECT_EQ(w.lblNameVal->text(), QStringLiteral("Twoja firma"));
  });
}

// Every page as the tree shows it: no caption cut off by its own label or
// box (the invoice page's "otwieraj automatycznie:" ran under its list), and
// a drop-down list shows its chosen entry in the highlight, not as an empty
// white box.
TEST_F(OpcjeWindow, EveryPageShowsItsCaptionsWholeAndListsTheirChosenEntry) {
  Open([&](Opcje& w) {
    // Collected over the pages and tabs and checked once at the end, so a single run lists the cut
    // captions together instead of stopping at the first.
    QStringList faults;
    for (const QString& caption : kCaptions) {
      ClickNode(w, caption);
      testsupport::CollectCutTexts(&w, faults);
      // True only while the page that holds the tabs is showing. Its tabs are clicked in turn
      // because the texts of a tab that is not current are hidden and would escape the check.
      if (w.SSTab2->isVisible()) {
        for (int tab = 0; tab < w.SSTab2->count(); ++tab) {
          userinput::ClickAt(&w, w.SSTab2->tabBar()->mapTo(&w, w.SSTab2->tabBar()->tabRect(tab).center()));
          EXPECT_EQ(w.SSTab2->currentIndex(), tab);
          testsupport::CollectCutTexts(&w, faults);
        }
        userinput::ClickAt(&w, w.SSTab2->tabBar()->mapTo(&w, w.SSTab2->tabBar()->tabRect(0).center()));
      }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();

    ClickNode(w, QStringLiteral("Faktury VAT"));
    QComboBox* list = w.fSposobSumowania;
    // With index -1 there would be no chosen row to look for in the opened list, so the test stops
    // here.
    ASSERT_GE(list->currentIndex(), 0);
    userinput::Click(list);
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible());
    const QRect row = view->visualRect(view->currentIndex());
    ASSERT_FALSE(row.isEmpty());
    // The row is filled with the highlight, not left the list's white with
    // a frame around it.
    const QImage shown = view->viewport()->grab(row).toImage();
    const QColor base = view->palette().color(QPalette::Base);
    int filled = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        // A pixel counts as filled when its three channel differences from the list's background
        // add up to more than 90. Against white, (220, 230, 240) gives 35 + 25 + 15 = 75 and does
        // not count, while (0, 120, 215) gives 255 + 135 + 40 = 430 and does.
        const QColor c = shown.pixelColor(x, y);
        if (qAbs(c.red() - base.red()) + qAbs(c.green() - base.green()) + qAbs(c.blue() - base.blue()) > 90)
          ++filled;
      }
    // Sixty percent leaves room for the letters drawn on the highlight. In a row of 200 by 20
    // pixels more than 2400 must be filled; a one-pixel frame alone would give 436.
    EXPECT_GT(filled, shown.width() * shown.height() * 6 / 10) << "the chosen entry is an empty box";
    list->hidePopup();
  });
}

TEST_F(OpcjeWindow, SaveChecksTheEntriesInOrderAndWritesNothingUntilTheyPass) {
  CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET miejscowosc_wystawianie = ''");
  // Taken after the update above, so a later difference can only come from the dialog.
  const QByteArray before = FileBytes();
  Open([&](Opcje& w) {
    vb::MsgBoxCapture boxes;
    userinput::Click(w.poleTxt0);
    userinput::Key(Qt::Key_A, QString(), Qt::ControlModifier);
    userinput::Key(Qt::Key_Delete);
    // The save is pressed from another page on purpose: the refusal leaves the user on page 1 and
    // does not jump to the company page where the name is missing.
    ClickNode(w, QStringLiteral("Faktury VAT"));
    Save(w);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Nie została podana nazwa firmy!"));
    EXPECT_EQ(boxes.Calls().last().buttons, vb::vbExclamation);
    EXPECT_EQ(w.CurrentPage, 1);

    ClickNode(w, QStringLiteral("Twoja firma"));
    userinput::Click(w.poleTxt0);
    // Three spaces pass the name check, as the next message is already about the place of issue.
    // The name is thus tested for being empty without trimming.
    userinput::Type(QStringLiteral("   "));
    Save(w);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Proszę podać miejscowość wystawiania!"));
    TypeInto(w.poleTxt[12], QStringLiteral("Gdańsk"));

    ClickNode(w, QStringLiteral("Zabezpieczenia"));
    EXPECT_FALSE(w.Password01->isEnabled());
    userinput::Click(w.PasswordOnOff);
    EXPECT_TRUE(w.Password01->isEnabled());
    EXPECT_TRUE(w.Password01->text().isEmpty());
    Save(w);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Hasło musi składać się z co najmniej jednego znaku!"));
    TypeInto(w.Password01, QStringLiteral("Abc"));
    // The two entries differ only in the case of the first letter, so the message shows that the
    // comparison is case-sensitive.
    TypeInto(w.Password02, QStringLiteral("abc"));
    Save(w);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Podane hasła nie są takie same!"));
    // Four presses, four messages: name, place, empty password, unequal passwords. The first check
    // that fails ends the save, so there is one message per press even when several entries are
    // wrong.
    EXPECT_EQ(boxes.Calls().size(), 4);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.CurrentPage, 4);
    EXPECT_EQ(FileBytes(), before);

    // "Anuluj" after edits on several pages asks nothing and writes nothing.
    ClickNode(w, QStringLiteral("Magazyn"));
    TypeInto(w.MagazynNr[0], QStringLiteral("55"));
    ClickNode(w, QStringLiteral("Konta / waluta"));
    userinput::Click(w.Dokladnosc);
    userinput::Click(w.ButtonClose);
    EXPECT_EQ(boxes.Calls().size(), 4);
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(FileBytes(), before);
  // Dokladnosc was clicked before "Anuluj"; the format in memory follows that box only after a
  // successful save.
  EXPECT_EQ(AmountFormat, QStringLiteral("0.00"));
}

TEST_F(OpcjeWindow, CompanyDataAndThePasswordAreStoredAsTyped) {
  CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET kod = '00-950'");
  const bool saved = Open([&](Opcje& w) {
    EXPECT_EQ(w.poleKod0->text(), QStringLiteral("00-950"));
    userinput::Click(w.poleTxt0);
    // The click leaves the caret wherever it hit the text; Ctrl+End moves it behind the name, so
    // the new line is added and does not split it.
    userinput::Key(Qt::Key_End, QString(), Qt::ControlModifier);
    userinput::Enter();  // a new line, not the save
    userinput::Type(QStringLiteral("Oddział"));
    EXPECT_TRUE(w.isVisible());
    ClickNode(w, QStringLiteral("Zabezpieczenia"));
    userinput::Click(w.PasswordOnOff);
    TypeInto(w.Password01, QStringLiteral("Tajne1"));
    TypeInto(w.Password02, QStringLiteral("Tajne1"));
    EXPECT_EQ(w.Password01->echoMode(), QLineEdit::Password);
    userinput::Enter();  // Enter in a one-line field presses "Zapisz"
  });
  EXPECT_TRUE(saved);
  // The editor separates lines with "\n" alone; the save stores them as "\r\n".
  EXPECT_EQ(Value("SELECT nazwa_firmy FROM opcje_dane_firmy").toString(),
            QStringLiteral("Firma Testowa\r\nOddział"));
  EXPECT_EQ(Value("SELECT kod FROM opcje_dane_firmy").toString(), QStringLiteral("00-950"));
  const QString hash = Value("SELECT pass FROM opcje_dane_firmy").toString();
  EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
  // A fresh hash cannot be compared with an expected text because its salt differs each time, so
  // the password is verified against it. The second check differs only in case and has to fail.
  EXPECT_TRUE(CheckAccessPassword(hash, QStringLiteral("Tajne1")));
  EXPECT_FALSE(CheckAccessPassword(hash, QStringLiteral("tajne1")));

  // Reopened: a placeholder, never the stored value; saved untouched, the
  // same stored text.
  CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET kod = '00950'");
  Open([&](Opcje& w) {
    // A code stored without its hyphen does not fit the box and appears empty; at most the hyphen
    // is left, which is removed before the check. The save then stores the empty text shown here.
    EXPECT_TRUE(w.poleKod0->text().remove(QLatin1Char('-')).isEmpty());
    EXPECT_TRUE(w.PasswordOnOff->isChecked());
    EXPECT_FALSE(w.Password01->text().isEmpty());
    EXPECT_NE(w.Password01->text(), hash);
    Save(w);
  });
  // Equality with the old hash proves that the placeholder was not taken for a new password. Even
  // hashing the same password again would give another text.
  EXPECT_EQ(Value("SELECT pass FROM opcje_dane_firmy").toString(), hash);
  EXPECT_EQ(Value("SELECT kod FROM opcje_dane_firmy").toString(), QString());

  // Cleared: the flag goes, the hash stays; ticked again, empty entries.
  Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Zabezpieczenia"));
    userinput::Click(w.PasswordOnOff);
    Save(w);
  });
  EXPECT_FALSE(Value("SELECT pass_exist FROM opcje_dane_firmy").toBool());
  EXPECT_EQ(Value("SELECT pass FROM opcje_dane_firmy").toString(), hash);
  Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Zabezpieczenia"));
    userinput::Click(w.PasswordOnOff);
    // The old hash is still in the database at this point, but ticking the box again asks for a
    // new password instead of showing the placeholder.
    EXPECT_TRUE(w.Password01->text().isEmpty());
    EXPECT_TRUE(w.Password02->text().isEmpty());
  });
}

TEST_F(OpcjeWindow, DoubleClickOpensMailAndWebAddressesSafely) {
  OpcjeUrlRecorder urls;
  Open([&](Opcje& w) {
    vb::MsgBoxCapture boxes;
    testsupport::DoubleClickAt(w, testsupport::MiddleIn(w, *w.poleTxt[10]));  // empty: nothing
    // The "?" and "=" have to come out as "%3F" and "%3D". Left as they are, the mail program
    // would read the rest as a header and add a second recipient.
    TypeInto(w.poleTxt[10], QStringLiteral("a@b.pl?bcc=x@y.pl"));
    testsupport::DoubleClickAt(w, testsupport::MiddleIn(w, *w.poleTxt[10]));
    // The recorder also handles "file", so if this address were opened it would appear in `opened`
    // and fail the comparison below.
    TypeInto(w.poleTxt[11], QStringLiteral("file:///bin/sh"));
    testsupport::DoubleClickAt(w, testsupport::MiddleIn(w, *w.poleTxt[11]));
    EXPECT_EQ(boxes.Calls().size(), 1);  // the refusal
  });
  EXPECT_EQ(urls.opened, QStringList{QStringLiteral("mailto:a@b.pl%3Fbcc%3Dx@y.pl")});
}

TEST_F(OpcjeWindow, PatternExamplesFollowTheirBoxes) {
  const QDate today = platform::Today();
  Open([&](Opcje& w) {
    EXPECT_EQ(w.FakturyNumerList->currentText(), QStringLiteral("[nr]/[mm]/[rr]##"));
    // Index -1 together with a text means the pattern stands in the edit field but is none of the
    // list's seven entries; choosing an entry by index would not find it.
    EXPECT_EQ(w.FakturyNumerList->currentIndex(), -1);
    EXPECT_EQ(w.ZleceniaForma->currentText(), QStringLiteral("[nr]/[mm]/[rr]##"));
    EXPECT_EQ(w.ZleceniaForma->currentIndex(), -1);
    EXPECT_EQ(w.Magazyn_FormaNumeru->currentText(), QStringLiteral("[nr]/[mm]/[rrrr]###"));
    EXPECT_EQ(w.Magazyn_FormaNumeru->currentIndex(), -1);
    EXPECT_EQ(w.FakturyNumerList->count(), 7);
    // The three "#" at the end of "[nr]/[mm]/[rrrr]###" set the width of the number, so 1 appears
    // as 001. With "##" the number 12 below already has its two digits and stays 12.
    EXPECT_EQ(w.Magazyn_FormaNumeru_Prev->text(),
              QStringLiteral("001/") + today.toString(QStringLiteral("MM")) + QLatin1Char('/') +
                  today.toString(QStringLiteral("yyyy")));
    EXPECT_TRUE(w.FakturyNumerPrzyklad->isReadOnly());

    ClickNode(w, QStringLiteral("Faktury VAT"));
    TypeInto(w.FakturyNumerNow, QStringLiteral("12"));
    EXPECT_EQ(w.FakturyNumerPrzyklad->text(), opcje::NumberPatternExample("[nr]/[mm]/[rr]##", "12"));
    EXPECT_TRUE(w.FakturyNumerPrzyklad->text().startsWith(QStringLiteral("12/")));
    TypeInto(w.FakturyNumerList, QStringLiteral("[nr]/[rrrr]"));
    EXPECT_EQ(w.FakturyNumerPrzyklad->text(), QStringLiteral("12/") + today.toString(QStringLiteral("yyyy")));

    ClickNode(w, QStringLiteral("Zlecenia / zestawienia"));
    const QString shown = w.ZleceniaFormaEx->text();
    // Unlike on the invoice page, typing a number here does not refresh the example. It is picked
    // up when the pattern is next edited: 345 with "Z/[nr]" then gives "Z/345".
    TypeInto(w.ZleceniaNumer[0], QStringLiteral("345"));
    EXPECT_EQ(w.ZleceniaFormaEx->text(), shown);
    TypeInto(w.ZleceniaForma, QStringLiteral("Z/[nr]"));
    EXPECT_EQ(w.ZleceniaFormaEx->text(), QStringLiteral("Z/345"));

    // A switch off greys its period and caption and keeps the period.
    EXPECT_FALSE(w.ZleceniaZerowanieList->isEnabled());
    EXPECT_EQ(w.ZleceniaZerowanieList->currentText(), QStringLiteral("Co miesiąc"));
    userinput::Click(w.ZleceniaZerowanie);
    EXPECT_TRUE(w.ZleceniaZerowanieList->isEnabled());
    EXPECT_TRUE(w.opis50->isEnabled());
    // The click focuses the list but also opens it. Escape closes it again, and Down then moves
    // the closed box by one entry, here from "Co miesiąc" to "Co rok".
    userinput::Click(w.ZleceniaZerowanieList);
    userinput::Key(Qt::Key_Escape);
    userinput::Key(Qt::Key_Down);
    EXPECT_EQ(w.ZleceniaZerowanieList->currentText(), QStringLiteral("Co rok"));
    userinput::Click(w.ZleceniaZerowanie);
    EXPECT_FALSE(w.ZleceniaZerowanieList->isEnabled());
    EXPECT_FALSE(w.opis50->isEnabled());
    EXPECT_EQ(w.ZleceniaZerowanieList->currentText(), QStringLiteral("Co rok"));
    // Switched on once more so that the save stores both the switch and the period as "1", which
    // the reopening below reads back.
    userinput::Click(w.ZleceniaZerowanie);
    EXPECT_EQ(w.ZleceniaZerowanieList->currentText(), QStringLiteral("Co rok"));
    Save(w);
  });
  EXPECT_EQ(Value("SELECT faktury_numer_wzor FROM opcje_dane_firmy").toString(),
            QStringLiteral("[nr]/[rrrr]"));
  // The values of these pages go to three places: the invoice pattern to opcje_dane_firmy, the
  // next invoice number to faktury_opcje, and the order settings to named rows of options.
  EXPECT_EQ(Value("SELECT numer FROM faktury_opcje").toInt(), 12);
  EXPECT_EQ(Option("zlecenia_format"), QStringLiteral("Z/[nr]"));
  EXPECT_EQ(Option("zlecenia_zerowanie"), QStringLiteral("1"));
  EXPECT_EQ(Option("zlecenia_zerowanie_okres"), QStringLiteral("1"));
  // Stored "1" and "1": "Co rok", enabled.
  Open([&](Opcje& w) {
    EXPECT_TRUE(w.ZleceniaZerowanieList->isEnabled());
    EXPECT_EQ(w.ZleceniaZerowanieList->currentText(), QStringLiteral("Co rok"));
  });
}

TEST_F(OpcjeWindow, BlockTextsKeepTheirEditsAndTakeFieldNames) {
  // Without this row the dialog has no start tab to show. fWyborTab then stands at -1, and saving
  // writes that back as "-1".
  CurrentDatabase->Execute("DELETE FROM options WHERE nazwa = 'faktury_opentab'");
  Open([&](Opcje& w) {
    ClickNode(w, QStringLiteral("Faktury VAT"));
    w.SSTab2->setCurrentIndex(1);
    // Lets the newly shown tab finish its layout before positions in it are worked out for the
    // clicks below.
    QApplication::processEvents();
    EXPECT_EQ(w.cboFakAdd->currentText(), QStringLiteral("Pieczątka u góry strony"));
    EXPECT_EQ(w.cboFakAddText->toPlainText(),
              QStringLiteral("[Nazwa]\n[Kod] [Miejscowość], [Ulica]\nREGON: [REGON]\nKonto: [Konto - numer]\n"
                             "Tel: [Telefon]"));
    EXPECT_EQ(w.cboFakAddList->count(), 15);
    EXPECT_TRUE(w.Check1->isChecked());

    // A click inside [Ulica] selects the whole name.
    const QString text = w.cboFakAddText->toPlainText();
    QTextCursor at = w.cboFakAddText->textCursor();
    // Three characters past the bracket is between "l" and "i", well inside the name. `at` is a
    // copy, so the editor's own caret stays put and is moved only by the click.
    at.setPosition(int(text.indexOf(QStringLiteral("[Ulica]")) + 3));
    const QRect caret = w.cboFakAddText->cursorRect(at);
    testsupport::ClickAt(w, w.cboFakAddText->viewport()->mapTo(&w, caret.center()));
    QApplication::processEvents();
    EXPECT_EQ(w.cboFakAddText->textCursor().selectedText(), QStringLiteral("[Ulica]"));

    // A double click on "Konto - numer" puts it at the caret.
    userinput::Click(w.cboFakAddText);
    userinput::Key(Qt::Key_Home, QString(), Qt::ControlModifier);
    // The list shows the name without brackets; the double click adds them, giving "[Konto -
    // numer]" in the text.
    const QListWidgetItem* konto =
        w.cboFakAddList->findItems(QStringLiteral("Konto - numer"), Qt::MatchExactly)[0];
    testsupport::DoubleClickAt(
        w, testsupport::RowMiddleIn(w, *w.cboFakAddList, w.cboFakAddList->indexFromItem(konto)));
    EXPECT_TRUE(w.cboFakAddText->toPlainText().startsWith(QStringLiteral("[Konto - numer][Nazwa]")));

    // Another kind and back keeps the edit.
    userinput::Click(w.cboFakAdd);
    userinput::Key(Qt::Key_Escape);
    // Two steps lead from the stamp to the contractor's text, passing one entry on the way. The
    // two Up keys further down go back by the same route.
    userinput::Key(Qt::Key_Down);
    userinput::Key(Qt::Key_Down);
    EXPECT_EQ(w.cboFakAdd->currentText(), QStringLiteral("Dane kontrahenta"));
    EXPECT_EQ(w.cboFakAddText->toPlainText(),
              QStringLiteral("[Nazwa]\n[Kod] [Miejscowość], [Ulica]\n[NIP/Id-Nr]: [NIP]"));
    userinput::Click(w.cboFakAddText);
    userinput::Key(Qt::Key_End, QString(), Qt::ControlModifier);
    userinput::Type(QStringLiteral("!"));
    userinput::Click(w.cboFakAdd);
    userinput::Key(Qt::Key_Escape);
    userinput::Key(Qt::Key_Up);
    userinput::Key(Qt::Key_Up);
    EXPECT_TRUE(w.cboFakAddText->toPlainText().startsWith(QStringLiteral("[Konto - numer][Nazwa]")));
    EXPECT_EQ(w.fWyborTab->currentIndex(), -1);
    Save(w);
  });
  EXPECT_TRUE(Option("faktury_add_pieczatka").startsWith(QStringLiteral("[Konto - numer][Nazwa]\r\n")));
  EXPECT_TRUE(Option("faktury_add_kontrahent").endsWith(QStringLiteral("[NIP]!")));
  // This text was not edited, yet the save stores it too, with its default content and "\r\n" line
  // ends.
  EXPECT_EQ(Option("faktury_add_firma"),
            QStringLiteral("[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]\r\n[NIP/Id-Nr]: [NIP]"));
  // The cache must match the row just stored, since readers of AppOptions do not go back to the
  // table.
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("faktury_add_kontrahent")),
            Option("faktury_add_kontrahent"));
  EXPECT_EQ(Option("faktury_opentab"), QStringLiteral("-1"));
}

// Firm in mode 2; invoice A of two lines 1 × 1,00 at 23 % stored 1,62 / 1,99
// and fully paid, B the same paid 1,00, C without lines.
class OpcjeSumowanie : public OpcjeWindow {
 protected:
  // The base set-up comes first, as the invoices need the open database. The three cover a full
  // payment, a part payment and an invoice with nothing to sum.
  void SetUp() override {
    OpcjeWindow::SetUp();
    a = Faktura(1.99, 2);
    b = Faktura(1.00, 2);
    c = Faktura(0, 0);
  }
  // The header is stored as 1.62 / 1.99 whatever the number of lines, so even the invoice without
  // lines begins with totals that re-summing has to change.
  qint64 Faktura(double wplaty, int linie) {
    CurrentDatabase->Execute(
        "INSERT INTO faktury (numer, rodzaj, netto, brutto, wplaty, is_zaplacono) "
        "VALUES ('FV', 0, 1.62, 1.99, ?, 0)",
        {wplaty});
    // Read before the lines are inserted, because those inserts would replace the last id. The
    // lines refer to their invoice through kat.
    const qint64 id = CurrentDatabase->LastInsertId();
    for (int i = 0; i < linie; ++i)
      CurrentDatabase->Execute(
          "INSERT INTO faktury_pola (kat, nazwa, ilosc, brutto, vat, upust) "
          "VALUES (?, 'x', 1, '1,00', '23', 0)",
          {id});
    return id;
  }
  // Chooses "wg. cen brutto", edits another page and saves with the answer.
  bool SaveWithAnswer(int answer, vb::MsgBoxCapture& boxes) {
    return Open([&](Opcje& w) {
      ClickNode(w, QStringLiteral("Faktury VAT"));
      userinput::Click(w.fSposobSumowania);
      userinput::Key(Qt::Key_Escape);
      userinput::Key(Qt::Key_Up);
      EXPECT_EQ(w.fSposobSumowania->currentText(), QStringLiteral("wg. cen brutto"));
      ClickNode(w, QStringLiteral("Magazyn"));
      TypeInto(w.MagazynNr[1], QStringLiteral("9"));
      // Set before the click, because the question appears and is answered while the save is still
      // running.
      boxes.Answer(answer);
      Save(w);
      if (answer == vb::vbCancel) {
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.MagazynNr[1]->text(), QStringLiteral("9"));
      }
    });
  }
  // A column name cannot be bound as a parameter, so it is put into the SQL text; pass only fixed
  // names from the test. The id stays a bound value.
  double Col(const char* column, qint64 id) {
    return Value(QStringLiteral("SELECT %1 FROM faktury WHERE id = ?").arg(QLatin1String(column)), {id})
        .toDouble();
  }
  qint64 a = 0, b = 0, c = 0;
};

TEST_F(OpcjeSumowanie, CancelWritesNothingAndKeepsTheDialog) {
  const QByteArray before = FileBytes();
  vb::MsgBoxCapture boxes;
  EXPECT_FALSE(SaveWithAnswer(vb::vbCancel, boxes));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Zmiana systemu sumowania powoduje, że sumy faktur są nieco inne. Czy "
                           "chcesz przekonwertować wszystkie faktury na ten system?\r\nZalecane "
                           "jest zrobienie kopii zapasowej przed tą operacją."));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbQuestion | vb::vbYesNoCancel);
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(OpcjeSumowanie, NoStoresTheModeAndChangesNoInvoice) {
  vb::MsgBoxCapture boxes;
  EXPECT_TRUE(SaveWithAnswer(vb::vbNo, boxes));
  EXPECT_EQ(Option("faktury_wedlug"), QStringLiteral("1"));
  EXPECT_DOUBLE_EQ(Col("brutto", a), 1.99);
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("faktury_wedlug")), QStringLiteral("1"));
}

TEST_F(OpcjeSumowanie, YesResumsEveryInvoice) {
  vb::MsgBoxCapture boxes;
  EXPECT_TRUE(SaveWithAnswer(vb::vbYes, boxes));
  // By gross prices the two lines give 2.00; VAT of 2.00 × 23 / 123 = 0.37 leaves 1.63 net. The
  // stored totals came from rounding net per line: 1.00 / 1.23 = 0.81, twice 1.62, plus 0.37 VAT
  // gives 1.99.
  EXPECT_NEAR(Col("netto", a), 1.63, 1e-9);
  EXPECT_NEAR(Col("brutto", a), 2.00, 1e-9);
  // The payment equalled the old total, so it follows it from 1.99 to 2.00 and the invoice stays
  // fully paid. The part payment of 1.00 on the second invoice is left alone.
  EXPECT_NEAR(Col("wplaty", a), 2.00, 1e-9);
  EXPECT_EQ(Col("is_zaplacono", a), 0);
  EXPECT_NEAR(Col("brutto", b), 2.00, 1e-9);
  EXPECT_NEAR(Col("wplaty", b), 1.00, 1e-9);
  EXPECT_EQ(Col("brutto", c), 0);
  // The number typed on the warehouse page was stored by the same save; box MagazynNr[1] belongs
  // to the row with rodzaj 1.
  EXPECT_EQ(Value("SELECT numer FROM magazyn_dokumenty_numery WHERE rodzaj = 1").toString(),
            QStringLiteral("9"));
  // The cache holds the new mode for the next invoice's totals.
  EXPECT_EQ(AppOptions->GetOption(QStringLiteral("faktury_wedlug")), QStringLiteral("1"));

  // Saving again without a change asks nothing, also with no stored mode.
  boxes.Clear();
  Open([&](Opcje& w) { Save(w); });
  CurrentDatabase->Execute("DELETE FROM options WHERE nazwa = 'faktury_wedlug'");
  // Rebuilt because the old cache would still hold the option just deleted. With no stored mode
  // the list shows "sumowanie kolumn", and saving that does not count as a change.
  AppOptions = std::make_unique<clsOptions>();
  Open([&](Opcje& w) {
    EXPECT_EQ(w.fSposobSumowania->currentText(), QStringLiteral("sumowanie kolumn"));
    Save(w);
  });
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

TEST_F(OpcjeWindow, AccountsEditorAndPrecision) {
  testsupport::ExecuteAsStored(*CurrentDatabase,
                               "INSERT INTO firma_konta (bank, numer, bic) VALUES ('PKO', '11 2222', '')");
  Open([&](Opcje& w) {
    vb::MsgBoxCapture boxes;
    EXPECT_EQ(w.poleTxt[9]->text(), QStringLiteral("Bank"));
    ClickNode(w, QStringLiteral("Konta / waluta"));
    EXPECT_EQ(w.KontaList->topLevelItemCount(), 2);
    EXPECT_FALSE(w.kontaTxt[0]->isVisible());

    // Add, then an empty number is refused; Cancel keeps "Nowe konto".
    userinput::Click(w.KontaAdd);
    EXPECT_TRUE(w.kontaTxt[0]->isVisible());
    EXPECT_FALSE(w.KontaAdd->isVisible());
    EXPECT_EQ(w.kontaTxt[0]->text(), QStringLiteral("Nowe konto"));
    userinput::Click(w.KontaSave);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Nie podano prawidłowych danych konta"));
    userinput::Click(w.KontaCancel);
    EXPECT_EQ(w.KontaList->topLevelItemCount(), 3);
    EXPECT_EQ(w.KontaList->topLevelItem(2)->text(0), QStringLiteral("Nowe konto"));
    // An account added but never completed does not count as a change yet, although its row stays
    // in the list.
    EXPECT_FALSE(w.AccountsChanged);

    // Deleting the first makes the second the main account at once.
    const QPoint first = testsupport::RowMiddleIn(w, *w.KontaList, w.KontaList->model()->index(0, 0));
    testsupport::ClickAt(w, first);
    userinput::Click(w.KontaDel);
    EXPECT_EQ(w.poleTxt[9]->text(), QStringLiteral("PKO"));

    // A double click edits "Nowe konto".
    testsupport::DoubleClickAt(w,
                               testsupport::RowMiddleIn(w, *w.KontaList, w.KontaList->model()->index(1, 0)));
    ASSERT_TRUE(w.kontaTxt[1]->isVisible());
    TypeInto(w.kontaTxt[0], QStringLiteral("mBank"));
    TypeInto(w.kontaTxt[1], QStringLiteral("99"));
    userinput::Enter();  // the editor's save is the default button
    EXPECT_FALSE(w.kontaTxt[1]->isVisible());
    EXPECT_EQ(w.KontaList->topLevelItem(1)->text(1), QStringLiteral("99"));

    userinput::Click(w.Dokladnosc);
    userinput::Click(w.chWalutaCalc);
    EXPECT_EQ(w.chWalutaAuto->text(),
              QStringLiteral("Pobieraj z Internetu kursy walut przy starcie programu"));
    Save(w);
  });
  EXPECT_EQ(Value("SELECT group_concat(bank || '/' || numer, ';') FROM firma_konta").toString(),
            QStringLiteral("PKO/11 2222;mBank/99"));
  // The company row carries a copy of the first account, so deleting "Bank" has to replace the
  // bank and number here as well.
  EXPECT_EQ(Value("SELECT bank || '|' || nr_konta FROM opcje_dane_firmy").toString(),
            QStringLiteral("PKO|11 2222"));
  EXPECT_EQ(AmountFormat, QStringLiteral("0.000"));
  EXPECT_EQ(Option("waluta_calc"), QStringLiteral("1"));
}

// Another instance works on the accounts while the dialog is open: an
// account it added stays beside the user's edit; one both edited is
// refused with the message, the dialog stays open and nothing is stored.
TEST_F(OpcjeWindow, AccountsAnotherInstanceWroteMeanwhileAreKeptOrRefused) {
  // A second connection to the same file plays the other instance; what it writes is committed
  // while the dialog still holds what it loaded at opening.
  auto other = db::Database::Open(path, DatabasePassword());
  const QString konta = QStringLiteral("SELECT group_concat(bank || '/' || numer, ';') FROM firma_konta");
  // Saves only the account editor. The change stays in the dialog's list until "Zapisz" is
  // pressed.
  auto editFirst = [](Opcje& w, const QString& numer) {
    ClickNode(w, QStringLiteral("Konta / waluta"));
    testsupport::DoubleClickAt(w,
                               testsupport::RowMiddleIn(w, *w.KontaList, w.KontaList->model()->index(0, 0)));
    TypeInto(w.kontaTxt[1], numer);
    userinput::Click(w.KontaSave);
  };
  EXPECT_TRUE(Open([&](Opcje& w) {
    testsupport::ExecuteAsStored(*other,
                                 "INSERT INTO firma_konta (bank, numer, bic) VALUES ('Bank B', '11 2222 3333 "
                                 "4444 5555 6666 7777', '')");
    editFirst(w, QStringLiteral("111"));
    Save(w);
  }));
  EXPECT_EQ(Value(konta).toString(), QStringLiteral("Bank/111;Bank B/11 2222 3333 4444 5555 6666 7777"));

  // The phone number serves as the witness for the rest of the form: if the refused save had
  // stored part of the edits, the new number would be in the table.
  const QString tel = Value("SELECT IFNULL(tel, '') FROM opcje_dane_firmy").toString();
  EXPECT_FALSE(Open([&](Opcje& w) {
    vb::MsgBoxCapture boxes;
    TypeInto(w.poleTxt[3], QStringLiteral("22 333"));
    testsupport::ExecuteAsStored(*other, "UPDATE firma_konta SET numer = '222' WHERE bank = 'Bank B'");
    // Taken after the other instance's update, so the later comparison concerns only what this
    // dialog's save wrote.
    const QByteArray written = FileBytes();
    ClickNode(w, QStringLiteral("Konta / waluta"));
    testsupport::DoubleClickAt(w,
                               testsupport::RowMiddleIn(w, *w.KontaList, w.KontaList->model()->index(1, 0)));
    // The dialog loaded the long number for this account, the table now holds 222 and the user
    // wants 333. The stored value no longer matches the one loaded, so the save is refused.
    TypeInto(w.kontaTxt[1], QStringLiteral("333"));
    userinput::Click(w.KontaSave);
    Save(w);
    EXPECT_EQ(boxes.LastPrompt(), recordmark::kDataChanged);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(FileBytes(), written);
    EXPECT_EQ(w.KontaList->topLevelItem(1)->text(1), QStringLiteral("333"));
    userinput::Click(w.ButtonClose);
  }));
  EXPECT_EQ(Value(konta).toString(), QStringLiteral("Bank/111;Bank B/222"));
  EXPECT_EQ(Value("SELECT IFNULL(tel, '') FROM opcje_dane_firmy").toString(), tel);
}

// "Zapisz" with nothing changed writes no row: the file's data version
// stays (another connection sees no commit) and no page is told to read
// again.
TEST_F(OpcjeWindow, ZapiszWithNothingChangedWritesNothing) {
  // Once stored through the dialog, as a user's first save leaves it.
  EXPECT_TRUE(Open([&](Opcje& w) { Save(w); }));
  auto other = db::Database::Open(path, DatabasePassword());
  // data_version changes on a connection only when a different connection commits. It must
  // therefore be read through `other`; on CurrentDatabase the dialog's own commit would not show.
  const qint64 version = other->Scalar("PRAGMA data_version").toLongLong();
  const QByteArray before = FileBytes();
  QStringList told;
  db::WriteListener kept;
  // Setting a listener returns the previous one, which the lambda reaches through the reference to
  // `kept` and calls as well, so existing listeners keep working. It also refers to `told`, so it
  // has to be removed before the test ends.
  kept = db::SetWriteListener([&](db::Database& database, const QVector<db::WrittenTable>& written) {
    for (const db::WrittenTable& t : written) told << t.table;
    if (kept) kept(database, written);
  });
  EXPECT_TRUE(Open([&](Opcje& w) {
    // Visiting the pages shows that merely displaying them does not alter a value and so cause a
    // write.
    for (const QString& caption : kCaptions) ClickNode(w, caption);
    Save(w);
  }));
  db::SetWriteListener(kept);
  EXPECT_TRUE(told.isEmpty()) << told.join(", ").toStdString();
  EXPECT_EQ(other->Scalar("PRAGMA data_version").toLongLong(), version);
  EXPECT_EQ(FileBytes(), before);
}

// The conditions file beside the database is saved as a record is: another
// instance's newer text is kept by a save that did not change it, and
// refuses one that did, with the record windows' message.
TEST_F(OpcjeWindow, TheConditionsFileAnotherInstanceSavedIsKeptOrRefused) {
  auto other = db::Database::Open(path, DatabasePassword());
  // Instance B saves its text while A's dialog is open.
  const auto saveInB = [&](const QString& text) {
    opcje::OpcjeData b = opcje::LoadOpcje(*other);
    b.warunki = text;
    opcje::SaveRequest request;
    // The request carries the mode already stored, so this save is not taken for a change of
    // summation and touches only the conditions text.
    request.sumowanie = opcje::StoredSumowanie(b.fakturyWedlug);
    opcje::SaveOpcje(*other, b, request);
  };
  const auto conditions = [] {
    QFile file(opcje::ZleceniaWarunkiUserPath());
    // The marker tells a missing file from an empty one, which would both read as an empty text
    // otherwise.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("<brak>");
  };
  const QString tel = QStringLiteral("SELECT IFNULL(tel, '') FROM opcje_dane_firmy");
  EXPECT_TRUE(Open([&](Opcje& w) {
    saveInB(QStringLiteral("Warunki B"));
    TypeInto(w.poleTxt[3], QStringLiteral("22 333"));
    Save(w);
  }));
  EXPECT_EQ(conditions(), QStringLiteral("Warunki B"));
  EXPECT_EQ(Value(tel).toString(), QStringLiteral("22 333"));

  EXPECT_FALSE(Open([&](Opcje& w) {
    vb::MsgBoxCapture boxes;
    // Written after the dialog loaded "Warunki B", so A's own text now meets a file that changed
    // underneath it.
    saveInB(QStringLiteral("Warunki B2"));
    TypeInto(w.poleTxt[3], QStringLiteral("44 555"));
    ClickNode(w, QStringLiteral("Zlecenia / zestawienia"));
    userinput::Click(w.ZleceniaWarunki);
    userinput::Retype(QStringLiteral("Warunki A"));
    Save(w);
    EXPECT_EQ(boxes.LastPrompt(), recordmark::kDataChanged);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ZleceniaWarunki->toPlainText(), QStringLiteral("Warunki A"));
    userinput::Click(w.ButtonClose);
  }));
  EXPECT_EQ(conditions(), QStringLiteral("Warunki B2"));
  // Still the number from the first save: the refusal over the file also kept the new phone number
  // out of the database.
  EXPECT_EQ(Value(tel).toString(), QStringLiteral("22 333"));
}

TEST_F(OpcjeWindow, AFailedSaveKeepsTheDialogWithEveryEdit) {
  const QByteArray before = FileBytes();
  int failures = 1;
  // Throws at the first "firma_konta" step only: failures goes from 1 to 0 there, and the next
  // save finds 0 and passes. The probe refers to this local counter, so TearDown must clear it.
  opcje::SaveOpcjeStepProbe = [&failures](const QString& step) {
    if (step == QLatin1String("firma_konta") && failures-- > 0)
      throw db::Error(db::errCannotOpen, QStringLiteral("Dysk jest pełny."));
  };
  const bool saved = Open([&](Opcje& w) {
    vb::MsgBoxCapture boxes;
    TypeInto(w.poleTxt[1], QStringLiteral("Długa 1"));
    ClickNode(w, QStringLiteral("Konta / waluta"));
    userinput::Click(w.Dokladnosc);
    Save(w);
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_TRUE(boxes.LastPrompt().startsWith(QStringLiteral("Wystąpił nieoczekiwany błąd!")));
    EXPECT_TRUE(boxes.LastPrompt().contains(QStringLiteral("Dysk jest pełny.")));
    EXPECT_TRUE(w.isVisible());
    // The error came in the middle of the save, so unchanged bytes mean that the steps already
    // done were rolled back.
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(AmountFormat, QStringLiteral("0.00"));
    EXPECT_TRUE(w.Dokladnosc->isChecked());
    EXPECT_EQ(w.poleTxt[1]->text(), QStringLiteral("Długa 1"));
    Save(w);  // the second press stores everything
  });
  EXPECT_TRUE(saved);
  EXPECT_EQ(Value("SELECT ul FROM opcje_dane_firmy").toString(), QStringLiteral("Długa 1"));
  EXPECT_EQ(AmountFormat, QStringLiteral("0.000"));
}

// Another program holds the file past the wait's limit: "Zapisz" ends with
// the plain box naming the lock, not the unexpected-error box; the dialog
// stays with what the user typed and nothing is stored.
TEST_F(OpcjeWindow, ASaveUnderAnotherProgramsLockPastTheLimitIsRefusedPlainly) {
  InstallLockWaitBox();
  auto other = db::Database::Open(path, DatabasePassword());
  // A short limit keeps the test quick. The previous one is returned and put back afterwards,
  // since the setting outlives this test.
  const int limit = db::SetLockWait(300);
  vb::MsgBoxCapture boxes;
  bool openAfter = false;
  QString typed;
  const bool saved = Open([&](Opcje& w) {
    userinput::Click(w.poleTxt0);
    userinput::Retype(QStringLiteral("Nowa Nazwa"));
    // The exclusive transaction keeps the dialog's connection from writing. The click returns only
    // once the save has given up, so the COMMIT on the next line cannot release the lock too
    // early.
    other->Execute(QStringLiteral("BEGIN EXCLUSIVE"));
    userinput::Click(w.ButtonSave);
    other->Execute(QStringLiteral("COMMIT"));
    openAfter = w.isVisible();
    typed = w.poleTxt0->toPlainText();
  });
  // Limit and listener are restored before the checks, because a failing ASSERT leaves the test at
  // once and would pass the short limit on to the next one.
  db::SetLockWait(limit);
  db::SetLockWaitListener({});
  EXPECT_FALSE(saved);
  EXPECT_TRUE(openAfter);
  EXPECT_EQ(typed, QStringLiteral("Nowa Nazwa"));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt,
            QStringLiteral("Nie można zapisać zmian: baza danych jest zablokowana przez inny program."));
  EXPECT_EQ(boxes.Calls()[0].buttons, vb::vbExclamation);
  // No busy cursor may remain once the wait has ended in a refusal.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Value("SELECT nazwa_firmy FROM opcje_dane_firmy").toString(), QStringLiteral("Firma Testowa"));
}

// The main window's three ways in, and the start page after a save.
class OpcjeOpeners : public panelfixture::PanelTest {};

TEST_F(OpcjeOpeners, MenuToolbarKeyAndCompanyLinkOpenTheDialog) {
  InstallSettings();
  InstallStartPage();
  Panel& panel = Open();
  CurrentDatabase->Execute("UPDATE opcje_dane_firmy SET miejscowosc_wystawianie = 'Gdańsk'");
  ModalCapture capture;
  int shown = 0;
  // The closing `true` keeps this answer for repeated openings; the counter reaches 3 with a
  // single registration.
  capture.Answer(
      QStringLiteral("Opcje"),
      [&](QDialog& dialog) {
        auto& w = static_cast<Opcje&>(dialog);
        ++shown;
        EXPECT_EQ(w.parentWidget(), &panel);
        // The first two openings, from the menu action and the toolbar, only prove that the dialog
        // comes up. The third, from the company link, changes the name and saves.
        if (shown < 3) return;
        userinput::Click(w.poleTxt0);
        userinput::Retype(QStringLiteral("Nowa Firma Sp. j."));
        userinput::Click(w.ButtonSave);
      },
      true);
  auto* firma = panel.findChild<QAction*>(QStringLiteral("FirmaEdit"));
  ASSERT_NE(firma, nullptr);
  EXPECT_EQ(firma->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  firma->trigger();
  panel.RunToolbarCommand(QStringLiteral("options"));
  StartPage::Of(panel)->MainInfo_Click(panel, QStringLiteral("firm:firma_nip"));
  EXPECT_EQ(shown, 3);
  // The start page was not reopened, so the new name can be there only if the save made it read
  // its data again.
  EXPECT_TRUE(StartPage::Of(panel)->MainInfo->toPlainText().contains(QStringLiteral("Nowa Firma Sp. j.")));
}

}  // namespace

#include "opcje_window_test.moc"
