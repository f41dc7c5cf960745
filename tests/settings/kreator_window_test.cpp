// The first-settings wizard as a new firm's user walks it: the steps and
// their checks, the block-text editor, the closing question, a failed save
// kept on step 5, and the login's hand-over with the typed firm name.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>

#include "controls/bluecommand.h"
#include "database/login.h"
#include "mainwindow/panel_fixture.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "settings/kreator.h"
#include "settings/opcje.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/cuttexts.h"
#include "support/mouseat.h"
#include "support/userinput.h"

namespace {

// Walks the first-settings wizard with simulated clicks and keys on a firm file created in SetUp,
// then reads the tables to see what was stored. Open shows the wizard through ShowKreator and
// hands the modal dialog to the test's lambda, so checks of the window run inside the lambda and
// checks of the saved rows after Open returns. Fixture, wizard and queries share the global
// CurrentDatabase, which is why the login comes first. Next moves the steps, and Dump gives a text
// of the tables for comparing before and after.
class KreatorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    path = panelfixture::CreateFirm(QStringLiteral("Test"));
    panelfixture::Login(path);
    AppOptions = std::make_unique<clsOptions>();
  }
  void TearDown() override {
    AppOptions.reset();
    CloseDatabase();
    // The hooks are globals and outlive the test object, so one installed by a test would
    // otherwise still be set for the next.
    OpenFirstSettings = nullptr;
    OpenSettingsDialog = nullptr;
  }
  bool Open(const std::function<void(Opcje_kreator&)>& act, const QString& name = QStringLiteral("Test")) {
    ModalCapture capture;
    // Starts false, so a wizard that never came up counts as not saved.
    bool saved = false;
    // The answer is chosen by the dialog's name, and the static_cast below is unchecked, so this
    // name must belong to the class cast to.
    capture.Answer(QStringLiteral("Opcje_kreator"), [&](QDialog& dialog) {
      auto& w = static_cast<Opcje_kreator&>(dialog);
      act(w);
      saved = w.result() == QDialog::Accepted && !w.isVisible();
    });
    ShowKreator(name);
    EXPECT_TRUE(capture.Unanswered().isEmpty());
    return saved;
  }
  // Flattens five tables to one line per row, so that "nothing was written" is a single string
  // comparison. A null and an empty text both come out as an empty cell, so a change from one to
  // the other goes unnoticed.
  QString Dump() {
    QStringList rows;
    for (const char* table : {"opcje_dane_firmy", "options", "osoby_wyst", "firma_konta", "magazyn_opcje"}) {
      db::RecordsetPtr rs =
          CurrentDatabase->OpenRecordset(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
      for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i) cells << rs->Field(i).toString();
        rows << cells.join(QLatin1Char('|'));
      }
    }
    return rows.join(QLatin1Char('\n'));
  }
  QVariant Value(const QString& sql) { return CurrentDatabase->Scalar(sql); }
  // Presses the real button, so the step's own checks run; a refused step leaves CurrentStep where
  // it was.
  static void Next(Opcje_kreator& w) { userinput::Click(w.ButtonNext); }
  QString path;
};

TEST_F(KreatorWindow, WalkingTheStepsKeepsEveryEntry) {
  vb::MsgBoxCapture boxes;
  // Counted beforehand, so the check at the end measures only the row the save adds.
  const qint64 persons = Value("SELECT COUNT(*) FROM osoby_wyst").toLongLong();
  const bool saved = Open([&](Opcje_kreator& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kreator ustawień głównych"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Krok 1 / 5"));
    EXPECT_EQ(w.poleTxt0->toPlainText(), QStringLiteral("Test"));
    EXPECT_FALSE(w.ButtonPrev->isVisible());
    Next(w);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Krok 2 / 5"));
    // An emptied account number stops the step with the focus there.
    userinput::Click(w.poleTxt[7]);
    userinput::Key(Qt::Key_A, QString(), Qt::ControlModifier);
    userinput::Key(Qt::Key_Delete);
    Next(w);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Proszę wypełnić pola!"));
    // CurrentStep counts from 0 and the label from 1: "Krok 2 / 5" is step 1 here.
    EXPECT_EQ(w.CurrentStep, 1);
    EXPECT_EQ(QApplication::focusWidget(), w.poleTxt[7]);
    // Typed without a click: the text reaches the account box only because the refusal put the
    // focus there.
    userinput::Type(QStringLiteral("12 3456"));
    Next(w);
    EXPECT_EQ(w.CurrentStep, 2);
    EXPECT_TRUE(w.FakturyNumerList->hasFocus());
    // An empty pattern blocks step 3; a typed one is taken.
    userinput::Key(Qt::Key_A, QString(), Qt::ControlModifier);
    userinput::Key(Qt::Key_Delete);
    Next(w);
    EXPECT_EQ(w.CurrentStep, 2);
    w.FakturyNumerList->setFocus();
    userinput::Type(QStringLiteral("ZL/[nr]/[rrrr]"));
    // The example fills in 1 for [nr] and the four-digit year for [rrrr], so in 2026 it reads
    // ZL/1/2026. The year comes from the clock, so the test holds in any year.
    EXPECT_EQ(w.FakturyNumerPrzyklad->text(), QStringLiteral("ZL/1/%1").arg(platform::Today().year()));
    Next(w);
    // Step 4: a click into "[Konto - numer]" selects it whole.
    const QString stamp = w.cboFakAddText->toPlainText();
    // Four characters in is just after "[Kon", well inside the brackets.
    const int inside = int(stamp.indexOf(QStringLiteral("[Konto - numer]"))) + 4;
    QTextCursor cursor = w.cboFakAddText->textCursor();
    cursor.setPosition(inside);
    // The caret is set by code only to learn its place on screen; the click below is what must
    // select the field.
    w.cboFakAddText->setTextCursor(cursor);
    const QRect caret = w.cboFakAddText->cursorRect();
    // cursorRect is in the viewport's coordinates, while the click takes a point of the window.
    userinput::ClickAt(&w, w.cboFakAddText->viewport()->mapTo(&w, caret.center()));
    QApplication::processEvents();
    EXPECT_EQ(w.cboFakAddText->textCursor().selectedText(), QStringLiteral("[Konto - numer]"));
    Next(w);
    EXPECT_EQ(w.ButtonNext->Caption(), QStringLiteral("Zakończ"));
    // Back to step 1 and forward again.
    for (int i = 0; i < 4; ++i) userinput::Click(w.ButtonPrev);
    EXPECT_EQ(w.CurrentStep, 0);
    EXPECT_EQ(w.ButtonNext->Caption(), QStringLiteral("Dalej"));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(w.ButtonNext->Caption(), QStringLiteral("Dalej"));
      Next(w);
    }
    EXPECT_EQ(w.poleTxt[7]->text(), QStringLiteral("12 3456"));
    EXPECT_EQ(w.FakturyNumerList->currentText(), QStringLiteral("ZL/[nr]/[rrrr]"));
    // The refusals above left their messages in the capture; cleared, the count of 1 below covers
    // the closing save alone.
    boxes.Clear();
    Next(w);
  });
  EXPECT_TRUE(saved);
  EXPECT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(),
            QStringLiteral("Kreator zakończył pracę pomyślnie! Proszę pamiętać, iż pola które Państwo "
                           "wypełnili to tylko część danych, które można modyfikować.\r\nCała reszta "
                           "dostępna będzie w menu:\r\n\r\n\tEdycja > Edycja danych głównych\r\n\r\n"
                           "Życzymy przyjemnej pracy!"));
  EXPECT_EQ(Value("SELECT numer FROM firma_konta").toString(), QStringLiteral("12 3456"));
  EXPECT_EQ(Value("SELECT faktury_numer_wzor FROM opcje_dane_firmy").toString(),
            QStringLiteral("ZL/[nr]/[rrrr]"));
  // The one pattern typed on step 3 is stored twice, for the invoices and for the warehouse.
  EXPECT_EQ(Value("SELECT forma_numeru FROM magazyn_opcje").toString(), QStringLiteral("ZL/[nr]/[rrrr]"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM osoby_wyst").toLongLong(), persons + 1);
}

// Every step shows its captions and explanation whole (the habits' switch
// on step 3 ran past the window's edge).
// Step 4 edits the three block texts as the settings do, over the wizard's
// own list of field names; each text is stored under its own option.
TEST_F(KreatorWindow, TheBlockTextsGoToTheirOwnOptions) {
  vb::MsgBoxCapture boxes;
  const QString block = QStringLiteral("[Nazwa]\r\n[Kod] [Miejscowość], [Ulica]\r\n[NIP/Id-Nr]: [NIP]");
  // The stamp's text is never edited below, so it must be stored exactly as the wizard starts with
  // it.
  const QString stamp = kreator::KreatorStart().fakAddTexts[0];
  const bool saved = Open([&](Opcje_kreator& w) {
    for (int i = 0; i < 3; ++i) Next(w);
    // Within the lambda a failed ASSERT leaves only the lambda; the checks after Open still run.
    ASSERT_EQ(w.CurrentStep, 3);
    EXPECT_EQ(w.cboFakAdd->currentText(), QStringLiteral("Pieczątka u góry strony"));
    EXPECT_EQ(w.cboFakAddList->count(), 14);
    EXPECT_TRUE(w.cboFakAddList->findItems(QStringLiteral("Symbol"), Qt::MatchExactly).isEmpty());
    EXPECT_EQ(w.cboFakAddList->currentItem()->text(), QStringLiteral("Nazwa"));
    // The click focuses the box but also opens its list, where an arrow would only move the
    // highlight. Escape closes the list, so the arrow then changes the choice by one.
    auto kindDown = [&](Qt::Key key) {
      userinput::Click(w.cboFakAdd);
      userinput::Key(Qt::Key_Escape);
      userinput::Key(key);
    };
    // The firm's block: a double click on "WWW" puts it at the end.
    kindDown(Qt::Key_Down);
    EXPECT_EQ(w.cboFakAdd->currentText(), QStringLiteral("Dane Twojej firmy"));
    userinput::Click(w.cboFakAddText);
    // The field name goes in at the caret, so the caret is moved to the end first.
    userinput::Key(Qt::Key_End, QString(), Qt::ControlModifier);
    const QListWidgetItem* www = w.cboFakAddList->findItems(QStringLiteral("WWW"), Qt::MatchExactly)[0];
    testsupport::DoubleClickAt(
        w, testsupport::RowMiddleIn(w, *w.cboFakAddList, w.cboFakAddList->indexFromItem(www)));
    EXPECT_TRUE(w.cboFakAddText->toPlainText().endsWith(QStringLiteral("[NIP][WWW]")));
    // The contractor's block: typed; then back to the firm's, kept.
    kindDown(Qt::Key_Down);
    EXPECT_EQ(w.cboFakAdd->currentText(), QStringLiteral("Dane kontrahenta"));
    // The editor gives its lines back with \n, while the options keep \r\n; the stored texts are
    // compared with \r\n after the save.
    EXPECT_EQ(w.cboFakAddText->toPlainText(),
              QString(block).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    userinput::Click(w.cboFakAddText);
    userinput::Key(Qt::Key_End, QString(), Qt::ControlModifier);
    userinput::Type(QStringLiteral("!"));
    kindDown(Qt::Key_Up);
    EXPECT_TRUE(w.cboFakAddText->toPlainText().endsWith(QStringLiteral("[NIP][WWW]")));
    Next(w);
    Next(w);
  });
  EXPECT_TRUE(saved);
  EXPECT_EQ(Value("SELECT wartosc FROM options WHERE nazwa = 'faktury_add_pieczatka'").toString(), stamp);
  EXPECT_EQ(Value("SELECT wartosc FROM options WHERE nazwa = 'faktury_add_firma'").toString(),
            block + QStringLiteral("[WWW]"));
  EXPECT_EQ(Value("SELECT wartosc FROM options WHERE nazwa = 'faktury_add_kontrahent'").toString(),
            block + QStringLiteral("!"));
}

TEST_F(KreatorWindow, EveryStepShowsItsTextsWhole) {
  Open([&](Opcje_kreator& w) {
    QStringList faults;
    for (int step = 0; step < 5; ++step) {
      testsupport::CollectCutTexts(&w, faults);
      // A label without height-for-width answers -1, which would pass the next check without
      // proving anything.
      EXPECT_GE(w.Label2->heightForWidth(w.Label2->width()), 0);
      EXPECT_LE(w.Label2->heightForWidth(w.Label2->width()), w.Label2->height()) << step;
      // On the last step the button would save and close the wizard.
      if (step < 4) Next(w);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    w.close();
  });
}

TEST_F(KreatorWindow, ZamknijAsksAndTheCloseBoxDoesNot) {
  vb::MsgBoxCapture boxes;
  const QString before = Dump();
  Open([&](Opcje_kreator& w) {
    Next(w);
    // Queued before the click, because the question is asked and answered while the click is still
    // being handled.
    boxes.Answer(vb::vbNo);
    userinput::Click(w.ButtonClose);
    EXPECT_EQ(boxes.LastPrompt(), QStringLiteral("Czy na pewno chcesz zamknąć to okno?"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.CurrentStep, 1);
    boxes.Answer(vb::vbYes);
    userinput::Click(w.ButtonClose);
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(Dump(), before);
  boxes.Clear();
  Open([&](Opcje_kreator& w) { w.close(); });
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(Dump(), before);
}

TEST_F(KreatorWindow, AFailedSaveKeepsStepFiveAndARetryStoresOnce) {
  vb::MsgBoxCapture boxes;
  // RAISE(ABORT) undoes only the failing insert. Rows the save wrote earlier vanish only if the
  // whole save is rolled back, which the comparison of the dumps checks.
  CurrentDatabase->Execute(
      "CREATE TRIGGER fail_konta BEFORE INSERT ON firma_konta BEGIN SELECT RAISE(ABORT, 'nie'); END");
  const QString before = Dump();
  const qint64 persons = Value("SELECT COUNT(*) FROM osoby_wyst").toLongLong();
  const bool saved = Open([&](Opcje_kreator& w) {
    for (int i = 0; i < 4; ++i) Next(w);
    // Four presses reach step 5; this fifth one is the save that fails.
    Next(w);
    EXPECT_EQ(boxes.Calls().last().buttons, vb::vbCritical);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.CurrentStep, 4);
    EXPECT_EQ(Dump(), before);
    CurrentDatabase->Execute("DROP TRIGGER fail_konta");
    Next(w);
  });
  EXPECT_TRUE(saved);
  // One more person, not two: the failed try must leave no row behind for the retry to double.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM osoby_wyst").toLongLong(), persons + 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM firma_konta").toLongLong(), 1);
}

TEST_F(KreatorWindow, TheLoginHandsOverWithTheTypedName) {
  InstallSettings();
  // The firm's file was created as "Test", so "Nowa Firma" in the box can only have come from the
  // hand-over.
  SetLoginHandOver(true, QStringLiteral("Nowa Firma"));
  ModalCapture capture;
  QString shown;
  capture.Answer(QStringLiteral("Opcje_kreator"), [&](QDialog& dialog) {
    shown = static_cast<Opcje_kreator&>(dialog).poleTxt0->toPlainText();
    dialog.close();
  });
  // Stops the test here when no hook was installed, before the empty hook is called.
  ASSERT_TRUE(OpenFirstSettings);
  OpenFirstSettings();
  EXPECT_EQ(shown, QStringLiteral("Nowa Firma"));
}

}  // namespace
