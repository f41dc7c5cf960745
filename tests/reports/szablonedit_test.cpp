// The template editor window on the offscreen platform, with the program
// folder and the user's settings folder in temporary folders and a small
// company file: loading, the file list, "Otwórz", a new template from the
// current one, the property panel, the table dialog, saving and its faults.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>

#include "controls/bluecommand.h"
#include "controls/numberbox.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/editor_input.h"
#include "reports/template.h"
#include "reports/templateeditor/printdocelement.h"
#include "reports/templateeditor/szablonedit.h"
#include "reports/templateeditor/szablonedit_nazwa.h"
#include "reports/templateeditor/szablonedit_table.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/mouseat.h"
#include "support/numberboxes.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

// A file that can't be opened reads as empty, the same as a file without content, so callers
// comparing two files need one side known to be filled.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Lets the window's start-up timer tick (a first showing can take longer
// than its interval).
void Wait(int ms = 50) {
  // At least five passes run even when the time is already up: if the first pass takes 200 ms of a
  // 50 ms wait, four more still follow, so a timer that came due meanwhile gets its tick.
  QDeadlineTimer deadline(ms);
  for (int passes = 0; passes < 5 || !deadline.hasExpired(); ++passes)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Each test gets its own program folder with one template, a company database with one default and
// a fixed page size. These are process-wide settings, so TearDown has to take them back. The
// members are public because the edit functions in EveryEditAsksBeforeClosing reach them through
// an EditorTest reference.
class EditorTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Read before SetProgramFolder below, while ProgramFolder() still names the folder with the
    // shipped template.
    original_ = ReadBytes(platform::ProgramFolder() + "/szablony/faktury/Domyslny.zvs");
    // ReadBytes gives empty bytes on failure. Without this check a missing template would still
    // compare equal to an unreadable saved file later on.
    ASSERT_FALSE(original_.isEmpty());
    program_ = testsupport::TempDir("program");
    QDir().mkpath(program_ + "/szablony/faktury");
    QFile out(ProgramTemplate());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(original_);
    // Closed here so that the bytes are on disk before an editor reads them; the QFile itself
    // lives until SetUp ends.
    out.close();
    platform::SetProgramFolder(program_);
    // The settings folder is shared between tests, so templates left by a run that stopped early
    // must not reach this one.
    QDir(UserFolder()).removeRecursively();

    CurrentDatabase = db::Database::Create(testsupport::TempDir() + "/firma.zvd");
    CurrentDatabase->Execute("CREATE TABLE szablony_drukow (faktury TEXT)");
    // The name stored here is the template the editor opens at start; tests change this row to
    // start with another name or a bad one.
    CurrentDatabase->Execute("INSERT INTO szablony_drukow (faktury) VALUES ('Domyslny.zvs')");
    CurrentDatabase->Execute(
        "CREATE TABLE opcje_dane_firmy (nazwa_firmy TEXT, ul TEXT, miejscowosc TEXT, kod TEXT, tel TEXT, fax "
        "TEXT, "
        "kom TEXT, nip TEXT, regon TEXT, email TEXT, www TEXT, nr_konta TEXT, bank TEXT, dod_sprzedawca "
        "TEXT)");
    // The seller text expected in DefaultOpensWithItsPageAndHint comes from this row. Fax, mobile,
    // e-mail and www are empty on purpose and must leave no line there.
    CurrentDatabase->Execute(
        "INSERT INTO opcje_dane_firmy VALUES ('Firma', 'Floriańska 1', 'Kraków', '30-001', '12 345', '', '', "
        "'676-000-00-00', '123', '', '', '000', 'Bank', '1;0;0;1;0;1')");
    // A fixed page 794 pixels wide with no margins. The positions in the property tests follow
    // from it: a text 330 wide against the right edge starts at 794 - 330 = 464.
    TemplateSampleGeometry = [](const QString&) {
      return std::optional<templateeditor::PageGeometry>(templateeditor::PageGeometry{794, 0, 0, 0});
    };
  }
  void TearDown() override {
    // The window goes first, while the database and the geometry function it was working with are
    // still there.
    editor_.reset();
    TemplateSampleGeometry = nullptr;
    CurrentDatabase.reset();
    // Nothing under the program folder changed.
    EXPECT_EQ(ReadBytes(ProgramTemplate()), original_);
    // The exact list also catches a new file written beside the template, which comparing its
    // bytes would not show.
    EXPECT_EQ(QDir(program_ + "/szablony/faktury").entryList(QDir::Files), QStringList{"Domyslny.zvs"});
    QDir(UserFolder()).removeRecursively();
    // Dropped last. The next SetUp reads the shipped template through ProgramFolder() before it
    // sets a folder of its own.
    platform::SetProgramFolder(QString());
  }

  QString ProgramTemplate() const { return program_ + "/szablony/faktury/Domyslny.zvs"; }
  // No slash is added before "szablony", so the path relies on SettingsFolder() ending in one.
  static QString UserFolder() { return platform::SettingsFolder() + "szablony"; }
  // Saved and new templates are expected here, under the same file name as in the program folder,
  // and a copy here is preferred to the program's.
  static QString UserTemplate(const QString& name) { return UserFolder() + "/faktury/" + name; }

  // Loading happens in the start-up timer, so the window is usable only after the wait. A second
  // call destroys the previous window, and with it any reference an earlier call returned.
  SzablonEdit& Open() {
    editor_ = std::make_unique<SzablonEdit>();
    editor_->show();
    editor_->activateWindow();
    Wait();
    return *editor_;
  }

  // The text element of the upper section with the key.
  int TextIndex(int section, const QString& key) {
    // The index is the position in Texts(), the same one ElementWidget and GetProperty take for
    // the kind "lbl". With a repeated key the first element wins.
    const auto& texts = editor_->nElem[section]->Texts();
    for (int i = 0; i < texts.size(); ++i)
      if (texts[i].key == key) return i;
    // This failure does not stop the test: the caller goes on with -1 as the index.
    ADD_FAILURE() << key.toStdString();
    return -1;
  }

  // A press (and a move by dx, dy, and the release) on an element, as the
  // mouse delivers it.
  void Press(int section, const QString& kind, int index, int dx = 0, int dy = 0,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // With dx and dy left at 0 this is a plain click, which selects the element for the property
    // panel and already marks the template as changed.
    editorinput::DragBy(*editor_, editor_->nElem[section]->ElementWidget(kind, index), dx, dy, modifiers);
  }

  void TypeInto(QLineEdit* box, const QString& text) {
    // The click gives the box the focus, so that the typed keys and the closing Enter go to it.
    // Enter is what makes the panel take or refuse the value.
    userinput::Click(box);
    userinput::Retype(text);
    userinput::Enter();
  }

  void Choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    // A fatal assertion leaves only this helper, so the calling test continues with the old
    // choice. Qt also sends no index change when the entry is already the current one.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);  // as the list's choice does
  }

  // The shipped template's bytes, the reference both for the untouched program folder and for
  // saves that must change nothing.
  QByteArray original_;
  QString program_;
  std::unique_ptr<SzablonEdit> editor_;
};

TEST_F(EditorTest, DefaultOpensWithItsPageAndHint) {
  vb::MsgBoxCapture boxes;
  SzablonEdit& e = Open();
  EXPECT_TRUE(boxes.Calls().isEmpty());
  EXPECT_EQ(e.windowTitle(), "Edycja szablonu - Domyslny.zvs");
  EXPECT_EQ(e.Combo3->currentText(), "Domyslny.zvs");
  EXPECT_EQ(e.statusPanel->text(),
            "Porada: Aby przesuwać obiekty z większą dokładnością naciśnij klawisz SHIFT");
  // One widget per template section; the tests use index 0 for the upper one and 1 for the lower.
  ASSERT_EQ(e.nElem.size(), 2);
  EXPECT_EQ(e.nElem[0]->RealHeight(), 335);
  EXPECT_EQ(e.nElem[1]->RealHeight(), 190);
  // The lower section begins exactly where the upper widget ends, so the two neither overlap nor
  // leave a gap.
  EXPECT_EQ(e.nElem[1]->y(), e.nElem[0]->height());
  EXPECT_EQ(e.Text2[0]->text(), "FAKTURA VAT");
  const auto& texts = e.nElem[0]->Texts();
  // Empty company fields leave no line, and the blank after the phone number belongs to the
  // expected text. The NIP is filled in the row but not shown here.
  EXPECT_EQ(texts[TextIndex(0, "dane")].caption,
            "Firma\r\n30-001 Kraków, Floriańska 1\r\nKonto: Bank 000\r\nREGON: 123\r\nTel.: 12 345 ");
  EXPECT_TRUE(e.ScrollY->isEnabled());
  // Nothing has been pressed yet, so the panel is hidden and its title carries no element key.
  EXPECT_FALSE(e.PropBg->isVisible());
  EXPECT_EQ(e.FrameProps->title(), "Właściwości");
  // Only direct children are checked, because their geometry is in the window's own coordinates;
  // deeper widgets would need mapping first.
  for (QWidget* child : e.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible()) {
      EXPECT_TRUE(e.rect().contains(child->geometry())) << child->metaObject()->className();
    }
  }
}

TEST_F(EditorTest, BadDefaultsGiveOneMessageAndTheWindowCloses) {
  // A name without a file, a path that leads out of the invoice folder and an empty name must all
  // end the same way.
  for (const char* name : {"Brak.zvs", "../magazyn/Domyslny.zvs", ""}) {
    SCOPED_TRACE(name);
    CurrentDatabase->Execute("UPDATE szablony_drukow SET faktury = ?", {QString(name)});
    vb::MsgBoxCapture boxes;
    SzablonEdit& e = Open();
    // Exactly one message: the failed start must not go on to further errors from a template that
    // was never loaded.
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt, "Ustawienia szablonów są błędnie skonfigurowane!");
    // The window closes during the wait in Open(), but editor_ still owns the object, so its
    // members can be read here.
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.Combo3->count(), 0);
  }
}

TEST_F(EditorTest, FileListCaseAndUserTemplates) {
  QDir().mkpath(UserFolder() + "/faktury");
  QFile::copy(ProgramTemplate(), UserTemplate("Moj.zvs"));
  // The stored name now differs from the file on disk only in the case of its first letter.
  CurrentDatabase->Execute("UPDATE szablony_drukow SET faktury = 'domyslny.zvs'");
  vb::MsgBoxCapture boxes;
  SzablonEdit& e = Open();
  EXPECT_TRUE(boxes.Calls().isEmpty());
  // The title shows the name as stored, and the file is still found. The list looks for the exact
  // text, so no entry is chosen there.
  EXPECT_EQ(e.windowTitle(), "Edycja szablonu - domyslny.zvs");
  EXPECT_EQ(e.Combo3->currentIndex(), -1);
  EXPECT_GE(e.Combo3->findText("Moj.zvs"), 0);
  EXPECT_GE(e.Combo3->findText("Domyslny.zvs"), 0);
  // The user's folder and the program's are merged into one list, with one entry from each.
  EXPECT_EQ(e.Combo3->count(), 2);
  // "Otwórz" with no entry chosen does nothing.
  userinput::Click(e.BlueCommand5);
  EXPECT_EQ(e.windowTitle(), "Edycja szablonu - domyslny.zvs");
  EXPECT_TRUE(boxes.Calls().isEmpty());

  // Cancel in the question keeps the old template and the new choice.
  Press(0, "lbl", TextIndex(0, "numer"));
  // The press alone, without a move, counts as a change and brings up the question below.
  EXPECT_TRUE(e.TemplateChanged);
  Choose(e.Combo3, "Moj.zvs");
  // The answer is set before the click, because the message box is answered while the click is
  // still being handled.
  boxes.Answer(vb::vbCancel);
  userinput::Click(e.BlueCommand5);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt, "Dokonano zmian w szablonie. Czy chcesz zapisać zmiany?");
  EXPECT_EQ(e.windowTitle(), "Edycja szablonu - domyslny.zvs");
  // Choosing an entry opens nothing by itself. After Cancel the list may therefore name another
  // file than the title does.
  EXPECT_EQ(e.Combo3->currentText(), "Moj.zvs");
  EXPECT_TRUE(e.TemplateChanged);
  // No: the other one opens and the changes are dropped.
  boxes.Answer(vb::vbNo);
  userinput::Click(e.BlueCommand5);
  EXPECT_EQ(e.windowTitle(), "Edycja szablonu - Moj.zvs");
  EXPECT_FALSE(e.TemplateChanged);
}

TEST_F(EditorTest, NewTemplateFromTheFileOnDisk) {
  vb::MsgBoxCapture boxes;
  SzablonEdit& e = Open();
  // The text moves 30 pixels down on the page only. The new template must not contain this move,
  // since it is copied from the file.
  Press(0, "lbl", TextIndex(0, "numer"), 0, 30);  // an unsaved change
  ModalCapture modal;
  QStringList refused;
  int shown = 0;
  modal.Answer(
      "SzablonEditNazwa",
      [&](QDialog& d) {
        auto& dialog = static_cast<SzablonEditNazwa&>(d);
        ++shown;
        EXPECT_EQ(dialog.poleTxt->text(), "NowaNazwa");
        // The order matters for the checks after the dialog: six names that cannot be file names
        // come first, then one that differs from the existing template only in case.
        for (const char* name : {"", "..", "a/b", "x:y", "CON", "../x", "domyslny"}) {
          // The count is taken anew for each name, so that every refusal is shown to add exactly
          // one message and to leave the dialog open.
          const qsizetype before = boxes.Calls().size();
          dialog.poleTxt->setFocus();
          dialog.poleTxt->setText(QString(name));
          userinput::Click(dialog.ButtonSave);
          EXPECT_TRUE(dialog.isVisible()) << name;
          EXPECT_EQ(boxes.Calls().size(), before + 1) << name;
          refused << boxes.Calls().last().prompt;
        }
        dialog.poleTxt->setText("Sklep");
        boxes.Answer(vb::vbNo);  // the question about the open template's changes
        // Three things follow from this one click: the name is accepted, the question about the
        // moved text is answered with No, and the new template is opened.
        userinput::Click(dialog.ButtonSave);
      },
      true);
  // The click returns only once the dialog is done, so the results collected in the function can
  // be checked right after it.
  userinput::Click(e.BlueCommand3);
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(refused.size(), 7);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(refused[i], "Podana nazwa szablonu jest nieprawidłowa!") << i;
  EXPECT_EQ(refused[6], "Szablon o podanej nazwie już istnieje!");
  // The question comes after all refusals, which makes it the last message.
  EXPECT_EQ(boxes.Calls().last().prompt, "Dokonano zmian w szablonie. Czy chcesz zapisać zmiany?");
  // Equal to the shipped bytes, so the 30-pixel move did not get into the copy.
  EXPECT_EQ(ReadBytes(UserTemplate("Sklep.zvs")), original_);
  EXPECT_EQ(e.windowTitle(), "Edycja szablonu - Sklep.zvs");
  EXPECT_EQ(e.Combo3->currentText(), "Sklep.zvs");
  EXPECT_FALSE(e.TemplateChanged);
  EXPECT_FALSE(QFile::exists(UserTemplate("Domyslny.zvs")));  // "Nie": nothing saved
}

TEST_F(EditorTest, OpenedAndSavedUnchangedIsTheSameFile) {
  vb::MsgBoxCapture boxes;
  SzablonEdit& e = Open();
  userinput::Click(e.BlueCommand4);
  // The first save creates the user's copy; the program's file stays as it was, as TearDown
  // checks.
  EXPECT_EQ(ReadBytes(UserTemplate("Domyslny.zvs")), original_);
  // The second save overwrites an existing copy, a different case from creating one.
  userinput::Click(e.BlueCommand4);
  EXPECT_EQ(ReadBytes(UserTemplate("Domyslny.zvs")), original_);
  // Reopened from the user's copy and saved again, still the same.
  editor_.reset();
  SzablonEdit& again = Open();
  // Both folders now hold a Domyslny.zvs, and the user's copy is the one opened.
  EXPECT_EQ(again.nFile, UserTemplate("Domyslny.zvs"));
  userinput::Click(again.BlueCommand4);
  EXPECT_EQ(ReadBytes(UserTemplate("Domyslny.zvs")), original_);
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

TEST_F(EditorTest, PropertyPanelAppliesTypedValues) {
  vb::MsgBoxCapture boxes;
  SzablonEdit& e = Open();
  const int dane = TextIndex(0, "dane");
  Press(0, "lbl", dane);
  EXPECT_TRUE(e.PropBg->isVisible());
  EXPECT_EQ(e.FrameProps->title(), "Właściwości - dane");
  // Text1 holds left, top, width, font and height at the indexes 0 to 4.
  EXPECT_EQ(e.Text1[0]->text(), "0");
  EXPECT_EQ(e.Text1[2]->text(), "330");
  EXPECT_EQ(e.Text1[3]->text(), "Tahoma (8)");
  EXPECT_TRUE(e.Combo1->isVisible());
  // A text's height follows its font, as the font dialog below shows, so there is no box to type
  // it in.
  EXPECT_FALSE(e.Text1[4]->isVisible());

  TypeInto(e.Text1[0], "40");
  EXPECT_EQ(e.nElem[0]->Texts()[dane].left, 40);
  TypeInto(e.Text1[0], "0");
  EXPECT_EQ(e.nElem[0]->Texts()[dane].left, 0);
  for (const char* bad : {"-5", "abc"}) {
    const qsizetype before = boxes.Calls().size();
    TypeInto(e.Text1[0], bad);
    ASSERT_EQ(boxes.Calls().size(), before + 1) << bad;
    EXPECT_EQ(boxes.Calls().last().prompt, "Niepoprawna wartość!");
    // The refused text stays in the box to be corrected, while the element keeps its last good
    // value.
    EXPECT_EQ(e.Text1[0]->text(), bad);
    EXPECT_EQ(e.nElem[0]->Texts()[dane].left, 0);
  }
  // Past the right margin: against it, "Po prawej", -2 in the disabled box.
  TypeInto(e.Text1[0], "700");
  // 700 + 330 = 1030 goes past the page width of 794, so the element is set against the right edge
  // instead of being refused.
  EXPECT_EQ(e.Combo2->currentText(), "Po prawej");
  EXPECT_EQ(e.Text1[0]->text(), "-2");
  EXPECT_FALSE(e.Text1[0]->isEnabled());
  // Texts() holds the pixel position, 464 here, while the box shows -2, the template's mark for
  // right-aligned.
  EXPECT_EQ(e.nElem[0]->Texts()[dane].left, 794 - 330);
  // Centred, a new width keeps it centred.
  Choose(e.Combo2, "Po środku");
  TypeInto(e.Text1[2], "200");
  // 397 - 100 = 297 pixels from the left; GetProperty still reports -1, the mark for centred that
  // goes into the template.
  EXPECT_EQ(e.nElem[0]->Texts()[dane].left, 794 / 2 - 100);
  EXPECT_EQ(e.nElem[0]->GetProperty("lbl", dane, "Left"), QVariant(-1));
  // "Manualne" after a centred one: the box's -1 becomes 0, the left margin.
  Choose(e.Combo2, "Manualne");
  EXPECT_EQ(e.Text1[0]->text(), "0");
  EXPECT_EQ(e.nElem[0]->Texts()[dane].left, 0);
  Choose(e.Combo1, "Do środka");
  EXPECT_EQ(e.nElem[0]->Texts()[dane].alignment, 2);

  // A line hides the height, alignment and font rows; the logo shows the height.
  Press(0, "lin", 0);
  EXPECT_FALSE(e.Text1[4]->isVisible());
  EXPECT_FALSE(e.Combo1->isVisible());
  EXPECT_FALSE(e.BlueCommand1->isVisible());
  Press(0, "img", 0);
  EXPECT_TRUE(e.Text1[4]->isVisible());
  EXPECT_FALSE(e.Combo1->isVisible());
  EXPECT_EQ(e.Text1[4]->text(), "60");

  // Fonts: a cancel changes nothing; a larger one keeps the width.
  Press(0, "lbl", dane);
  // A copy, not a reference, so it keeps the old font and size while the element changes.
  const auto before = e.nElem[0]->Texts()[dane];
  {
    // Each capture lives only in its own block, so the first answer, a cancel, is gone before the
    // dialog opens a second time.
    ModalCapture modal;
    modal.Answer("QFontDialog", [](QDialog& d) { d.reject(); });
    userinput::Click(e.BlueCommand1);
  }
  EXPECT_EQ(e.nElem[0]->Texts()[dane].font, before.font);
  {
    ModalCapture modal;
    modal.Answer("QFontDialog", [](QDialog& d) {
      auto& dialog = static_cast<QFontDialog&>(d);
      QFont f("Tahoma");
      f.setPointSize(14);
      dialog.setCurrentFont(f);
      dialog.accept();
    });
    userinput::Click(e.BlueCommand1);
  }
  // Only the height grows with the font; the width is the user's setting and stays.
  EXPECT_EQ(e.nElem[0]->Texts()[dane].width, before.width);
  EXPECT_GT(e.nElem[0]->Texts()[dane].height, before.height);
  // Only the size at the end is compared, because the family name shown can depend on the fonts
  // installed.
  EXPECT_TRUE(e.Text1[3]->text().endsWith(" (14)")) << e.Text1[3]->text().toStdString();

  // "Nagłówek korekty:" changes nothing on the page; "Nagłówek faktury:" the heading.
  QStringList captions;
  for (const auto& t : e.nElem[0]->Texts()) captions << t.caption;
  TypeInto(e.Text2[1], "KOREKTA");
  QStringList after;
  for (const auto& t : e.nElem[0]->Texts()) after << t.caption;
  // The correction heading is not drawn on this page, so every caption must be equal, not just the
  // heading's.
  EXPECT_EQ(after, captions);
  TypeInto(e.Text2[0], "RACHUNEK VAT");
  EXPECT_EQ(e.nElem[0]->Texts()[TextIndex(0, "numer")].caption, "RACHUNEK VAT");
}

// Every number box of the property panel (left, top, width, and an image's
// height) given the table of typed numbers (support/numberboxes.h): a place
// or size no page holds, below 0 or no number is refused with
// "Niepoprawna wartość!", the element as it was; 12,50 is the element's.
TEST_F(EditorTest, EveryPlaceAndSizeBoxRefusesWhatNoPageHolds) {
  // This window serves only to look up the index. It stays valid for the windows opened below,
  // since they all load the same template.
  Open();
  const int dane = TextIndex(0, "dane");
  editor_.reset();
  // Only an image shows the height box, so that box is tested on the logo, index 0, and the others
  // on the "dane" text. The -1 stands for that text's index, which the callers put in.
  auto element = [](NumberBox& box) {
    auto& e = static_cast<SzablonEdit&>(*box.window());
    return std::pair<QString, int>(&box == e.Text1[4] ? QStringLiteral("img") : QStringLiteral("lbl"),
                                   &box == e.Text1[4] ? 0 : -1);
  };
  numberboxes::Window window;
  window.open = [] {
    auto e = std::make_unique<SzablonEdit>();
    e->show();
    e->activateWindow();
    Wait();
    return std::unique_ptr<QWidget>(std::move(e));
  };
  // The box's element pressed on the page, placed by hand.
  window.prepare = [&](QWidget& w, NumberBox& box) {
    auto& e = static_cast<SzablonEdit&>(w);
    const auto [kind, index] = element(box);
    editorinput::DragBy(e, e.nElem[0]->ElementWidget(kind, index < 0 ? dane : index), 0, 0);
    // Any other placement disables the left box, as PropertyPanelAppliesTypedValues shows with "Po
    // prawej", and typing into it would test nothing.
    e.Combo2->setCurrentIndex(0);
  };
  window.save = [](QWidget&) { userinput::Enter(); };
  // All place and size values of both elements in one string, so a refused number that disturbs
  // any neighbouring value is noticed too.
  window.snapshot = [dane](QWidget& w) {
    auto& e = static_cast<SzablonEdit&>(w);
    QStringList shown;
    for (const char* name : {"Left", "Top", "Width"})
      shown << e.nElem[0]->GetProperty("lbl", dane, name).toString();
    for (const char* name : {"Left", "Top", "Width", "Height"})
      shown << e.nElem[0]->GetProperty("img", 0, name).toString();
    return shown.join(QLatin1Char('|'));
  };
  window.stored = [&](QWidget& w, NumberBox& box) -> std::optional<double> {
    auto& e = static_cast<SzablonEdit&>(w);
    const auto [kind, index] = element(box);
    // The positions match Text1. Index 3 is the font box, which holds no number, so its name is
    // empty and the loop skips it.
    const char* names[5] = {"Left", "Top", "Width", "", "Height"};
    for (int i : {0, 1, 2, 4})
      if (&box == e.Text1[size_t(i)])
        return e.nElem[0]->GetProperty(kind, index < 0 ? dane : index, names[i]).toDouble();
    return std::nullopt;
  };
  // Four boxes must have been run: left, top, width and the image's height. A box missed by the
  // helper would otherwise pass unnoticed.
  EXPECT_EQ(numberboxes::RunTable(window), 4);

  // The message is the window's own, with its icon.
  SzablonEdit& e = Open();
  Press(0, "lbl", dane);
  vb::MsgBoxCapture boxes;
  TypeInto(e.Text1[2], "1e20");
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), "Niepoprawna wartość!");
  // The mask 0x70 keeps just the icon bits of the message box style, so the button bits do not
  // affect the comparison.
  EXPECT_EQ(boxes.Calls()[0].buttons & 0x70, vb::vbCritical);
  EXPECT_EQ(e.Text1[2]->text(), "1e20");
  EXPECT_EQ(e.nElem[0]->Texts()[dane].width, 330);
  // A place no box takes is not applied when "Manualne" is chosen again.
  TypeInto(e.Text1[0], "1e308");
  Choose(e.Combo2, "Po środku");
  Choose(e.Combo2, "Manualne");
  // In PropertyPanelAppliesTypedValues the same step back to "Manualne" turned -1 into 0. Here the
  // refused number must not be applied, so the element stays centred.
  EXPECT_EQ(e.nElem[0]->GetProperty("lbl", dane, "Left"), QVariant(-1));
}

TEST_F(EditorTest, EveryEditAsksBeforeClosing) {
  struct Case {
    const char* what;
    std::function<void(EditorTest&, SzablonEdit&)> edit;
  };
  const std::vector<Case> cases = {
      {"a press without a move",
       [](EditorTest& t, SzablonEdit&) { t.Press(0, "lbl", t.TextIndex(0, "numer")); }},
      {"a typed heading", [](EditorTest& t, SzablonEdit& e) { t.TypeInto(e.Text2[0], "RACHUNEK VAT"); }},
      {"a dragged section end",
       [](EditorTest&, SzablonEdit& e) {
         e.ScrollY->setValue(e.ScrollY->maximum());  // the lower section's end into view
         // The scroll has to take effect first, because the drag works from where the handle is on
         // the window.
         QApplication::processEvents();
         editorinput::DragBy(e, e.nElem[1]->Handle(), 0, 20);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vb::MsgBoxCapture boxes;
    SzablonEdit& e = Open();
    c.edit(*this, e);
    boxes.Answer(vb::vbCancel);
    // Cancel must stop the close itself, not just the save; the window is then still there for the
    // second attempt.
    e.close();
    ASSERT_EQ(boxes.Calls().size(), 1);
    EXPECT_EQ(boxes.Calls()[0].prompt, "Dokonano zmian w szablonie. Czy chcesz zapisać zmiany?");
    EXPECT_TRUE(e.isVisible());
    boxes.Answer(vb::vbYes);
    // Closing again asks again, and Yes saves before the window goes.
    e.close();
    EXPECT_FALSE(e.isVisible());
    const QString saved = ReadTemplateFile(UserTemplate("Domyslny.zvs"));
    if (QString(c.what) == "a typed heading") {
      EXPECT_EQ(GetTemplateValue("faktura_nazwa", 1, saved), "RACHUNEK VAT");
    }
    if (QString(c.what) == "a dragged section end") {
      // The template's height of 190 plus the drag of 20 pixels.
      EXPECT_EQ(GetTemplateValue("{sekcja_2}", 1, saved), "210");
    }
    // Otherwise the next case would open the copy just saved, with this case's edit already in it.
    QDir(UserFolder()).removeRecursively();
  }
}

TEST_F(EditorTest, FailedSaveKeepsEverything) {
  vb::MsgBoxCapture boxes;
  SzablonEdit& e = Open();
  TypeInto(e.Text2[0], "RACHUNEK VAT");
  // A plain file where the user's templates folder belongs.
  QDir().mkpath(UserFolder());
  {
    // A folder cannot be made under a name that a file already has, so the save fails without any
    // change to access rights. The block closes the file before the click.
    QFile blocker(UserFolder() + "/faktury");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  userinput::Click(e.BlueCommand4);
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith("Wystąpił błąd przy zapisywaniu raportu!\r\n"));
  // The system's own reason follows the fixed line. Its wording varies, so only its presence is
  // checked.
  EXPECT_GT(boxes.Calls()[0].prompt.size(), QString("Wystąpił błąd przy zapisywaniu raportu!\r\n").size());
  EXPECT_TRUE(e.isVisible());
  // The flag may be cleared only by a save that succeeded; otherwise the window would later close
  // without asking and the edit would be lost.
  EXPECT_TRUE(e.TemplateChanged);
  EXPECT_EQ(e.Text2[0]->text(), "RACHUNEK VAT");
  // The question is still due; a save that fails keeps the window open.
  boxes.Answer(vb::vbYes);
  e.close();
  EXPECT_TRUE(e.isVisible());
  // With the folder back the save writes the edits.
  QFile::remove(UserFolder() + "/faktury");
  // Only the blocking file was removed, so this save also has to create the folder.
  userinput::Click(e.BlueCommand4);
  EXPECT_EQ(GetTemplateValue("faktura_nazwa", 1, ReadTemplateFile(UserTemplate("Domyslny.zvs"))),
            "RACHUNEK VAT");
  EXPECT_FALSE(e.TemplateChanged);
}

TEST_F(EditorTest, TableDialogKeepsItsSettingsUntilAnotherTemplate) {
  vb::MsgBoxCapture boxes;
  SzablonEdit& e = Open();
  ModalCapture modal;
  int shown = 0;
  modal.Answer(
      "SzablonEditTable",
      [&](QDialog& d) {
        auto& t = static_cast<SzablonEditTable&>(d);
        ++shown;
        if (shown == 1) {
          int total = 0;
          for (int i = 0; i < 12; ++i) total += t.Columns.Pixels(i);
          // The twelve columns share a fixed width, which stays 685 when one is hidden: the widths
          // saved below, 290 + 30 + 50 + 65 + 75 + 35 + 65 + 75, add up to it as well.
          EXPECT_EQ(total, 685);
          EXPECT_EQ(t.Check1[0]->text(), "Pole \"Lp.\"");
          EXPECT_EQ(t.Check1[11]->text(), "Pole \"Wartość brutto\"");
          EXPECT_FALSE(t.Check1[2]->isChecked());
          // The click hides the first column and its pixels go to the second, which grows to 290.
          userinput::Click(t.Check1[0]);
          EXPECT_EQ(t.Columns.Pixels(0), 0);
          EXPECT_EQ(t.Columns.Pixels(1), 290);
          EXPECT_EQ(t.Lista->columnWidth(1), 290);
          userinput::Click(t.Check2[5]);  // "Dolna krawędź wartości" off
          userinput::Click(t.Check2[5]);  // and on again
          userinput::Click(t.Check2[4]);  // "Górna krawędź wartości" off
          // Checked after both edges were clicked: the top one is off, and the bottom one,
          // switched off and on, is back as it was.
          EXPECT_FALSE(t.LineVisible[2]);
          EXPECT_TRUE(t.LineVisible[18]);
        } else {
          // The second showing starts from the state the first one left, not from the template
          // file.
          EXPECT_FALSE(t.Check1[0]->isChecked());
          EXPECT_EQ(t.Columns.Pixels(1), 290);
        }
        userinput::Click(t.BlueCommand1);  // "Zamknij"
        EXPECT_FALSE(t.isVisible());
      },
      true);
  userinput::Click(e.BlueCommand2);
  EXPECT_TRUE(e.TemplateChanged);
  userinput::Click(e.BlueCommand2);
  EXPECT_EQ(shown, 2);
  userinput::Click(e.BlueCommand4);
  const QString saved = ReadTemplateFile(UserTemplate("Domyslny.zvs"));
  // Hidden columns are written as 0 and keep their place, so the entry always has twelve numbers
  // here.
  EXPECT_EQ(GetTemplateValue("stosunek_pol", 1, saved), "0:290:0:30:0:50:65:0:75:35:65:75");
  // Field 1 is the upper edge, switched off in the dialog, and field 2 the lower one, still on.
  EXPECT_EQ(
      GetTemplateValue("obramowanie_wartosci", 1, saved) + GetTemplateValue("obramowanie_wartosci", 2, saved),
      "01");
  // Opening a template again drops the dialog's settings.
  Choose(e.Combo3, "Domyslny.zvs");
  // The save above cleared the change flag, so this click reopens the template without a question.
  userinput::Click(e.BlueCommand5);
  // The dialog's settings live in Table; kept longer, they would be applied to a template they
  // were not made for.
  EXPECT_EQ(e.Table, nullptr);
  EXPECT_TRUE(boxes.Calls().isEmpty());
}

TEST_F(EditorTest, BrokenSectionHeightClosesTheEditor) {
  QString text = ReadTemplateFile(ProgramTemplate());
  // The key stays in the file but has no fields, so reading its height gives "False", which is no
  // number.
  SetTemplateValue(text, "{sekcja_1}", 1, "");
  QDir().mkpath(UserFolder() + "/faktury");
  // Written as the user's copy, which is opened in place of the program's file; that one must stay
  // unchanged for TearDown.
  ASSERT_TRUE(WriteTemplateFile(UserTemplate("Domyslny.zvs"), text));
  vb::MsgBoxCapture boxes;
  SzablonEdit& e = Open();
  ASSERT_EQ(boxes.Calls().size(), 1);
  // Only the first line is fixed; the text after it describes the error.
  EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith("Wystąpił błąd przy generowaniu raportu!\r\n"));
  EXPECT_FALSE(e.isVisible());
}

TEST_F(EditorTest, NoSampleReportLeavesAnEmptyPage) {
  // Replaces the function from SetUp and has to come before Open(), since loading asks for the
  // page size.
  TemplateSampleGeometry = [](const QString&) { return std::optional<templateeditor::PageGeometry>(); };
  vb::MsgBoxCapture boxes;
  SzablonEdit& e = Open();
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.Calls()[0].prompt, "Wystąpił problem ze stworzeniem szablonu wydruku!");
  EXPECT_TRUE(e.isVisible());
  // Unlike a bad template, a missing page size leaves the window open, with a single section that
  // holds no elements.
  EXPECT_EQ(e.nElem.size(), 1);
  EXPECT_EQ(e.nElem[0]->AllList(), "");
}

}  // namespace
