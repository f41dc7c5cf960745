/*
 * Checks the file helpers on real files: which names count as existing, how folders are listed,
 * how dialog answers become paths, and which texts may be opened by the desktop, with a few size
 * and font conversions at the end. Many tests are tables of input and expected result run in a
 * loop, so a new case is usually a new row. Captures answer dialogs and message boxes in place of
 * a user, and a recorder stands in for the desktop. In the opening tests a file must be created
 * and then reported through NoteWrittenFile before it can be accepted.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QUrl>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "shared/files.h"
#include "shared/modal.h"
#include "support/testsupport.h"

namespace {

// Creates a one-byte file or overwrites an old one; the folder must exist already. A failed ASSERT
// leaves only this helper, so the calling test is marked as failed but goes on running.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write("x");
}

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::TempDir();
    // The names differ in letter case, in a second extension and in a leading dot, which hides a
    // file. The folder c.zvd below looks like a database file by name only.
    for (const char* name : {"a.zvd", "B.ZVD", "a.zvd.bak", "faktura.zvs", ".ukryty.zvd"})
      Touch(dir_ + "/" + name);
    QDir(dir_).mkdir("c.zvd");
  }
  QString dir_;
};

TEST_F(FolderTest, FileExistsCountsPlainVisibleFiles) {
  // The last part of a path may hold * and ?, matched regardless of letter case: "*.ZVS" finds
  // faktura.zvs. Folders and hidden files do not count, so "c.*", which fits only the folder
  // c.zvd, gives 0.
  const struct {
    QString path;
    int result;
  } cases[] = {
      {dir_ + "/a.zvd", 1},
      {dir_ + "/brak.zvd", 0},
      {dir_ + "/c.zvd", 0},
      {dir_, 0},
      {dir_ + "/", 0},
      {dir_ + "/.ukryty.zvd", 0},
      {dir_ + "/*.zvs", 1},
      {dir_ + "/*.ZVS", 1},
      {dir_ + "/faktura.zv?", 1},
      {dir_ + "/*.xml", 0},
      {dir_ + "/c.*", 0},
      {QString(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.result) << c.path.toStdString();
}

TEST_F(FolderTest, ListFilesAndFillFileList) {
  // The extension must be the last one, in either letter case: a.zvd.bak is left out, as are the
  // hidden file and the folder c.zvd. The next call shows that the closing slash may be missing.
  EXPECT_EQ(ListFiles(dir_ + "/", "zvd"), QStringList({dir_ + "/a.zvd", dir_ + "/B.ZVD"}));
  EXPECT_EQ(ListFiles(dir_, "ZVD"), QStringList({dir_ + "/a.zvd", dir_ + "/B.ZVD"}));
  // An empty extension lists each visible plain file. The order ignores letter case: by character
  // code B.ZVD would come before a.zvd.
  EXPECT_EQ(ListFiles(dir_ + "/", ""),
            QStringList({dir_ + "/a.zvd", dir_ + "/a.zvd.bak", dir_ + "/B.ZVD", dir_ + "/faktura.zvs"}));
  EXPECT_TRUE(ListFiles(dir_ + "/", "xml").isEmpty());
  EXPECT_TRUE(ListFiles(dir_ + "/brak/", "").isEmpty());

  QComboBox combo;
  // An entry from before the fill must go: the count below is 2, not 3.
  combo.addItem("stary wpis");
  FillFileList(&combo, dir_ + "/*.zvd");
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "a.zvd");
  EXPECT_EQ(combo.itemText(1), "B.ZVD");

  QListWidget list;
  FillFileList(&list, dir_ + "/*.zvs");
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0)->text(), "faktura.zvs");
  // The list still holds faktura.zvs here, so a count of 0 proves that a missing folder clears it.
  FillFileList(&list, dir_ + "/brak/*.zvs");
  EXPECT_EQ(list.count(), 0);
}

TEST(FileDialogs, ResultsOfTheChoice) {
  // Filters come with parts separated by null characters or by bars, and both forms are tested.
  // The nulls are added as QChar because a C string literal would end at the first one.
  const QString xml = QStringLiteral("XML (*.xml)") + QChar(0) + "*.xml" + QChar(0);
  const QString two = "Tekst (*.txt)|*.txt|XML (*.xml)|*.xml|";
  // Positions count from 1, and one outside the filter (0, or 3 of 2) leaves the path alone. The
  // extension check minds letter case, so raport.XML still gets ".xml".
  const struct {
    QString path;
    QString filter;
    int position;
    QString result;
  } cases[] = {
      {"/dane/raport", xml, 1, "/dane/raport.xml"},
      {"/dane/raport.xml", xml, 1, "/dane/raport.xml"},
      {"/dane/raport.XML", xml, 1, "/dane/raport.XML.xml"},
      {"/dane/raport", two, 2, "/dane/raport.xml"},
      {"/dane/raport", two, 1, "/dane/raport.txt"},
      {"/dane/raport", two, 3, "/dane/raport"},
      {"/dane/raport", two, 0, "/dane/raport"},
      {"/dane/kopia", DatabaseFileFilter(), 1, "/dane/kopia.zvd"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AppendFilterExtension(c.path, c.filter, c.position), c.result) << c.path.toStdString();

  EXPECT_EQ(ExportDatabasePath("/dane/kopia"), "/dane/kopia.zvd");
  EXPECT_EQ(ExportDatabasePath("/dane/kopia.zvd"), "/dane/kopia.zvd");
  EXPECT_EQ(ExportDatabasePath("/dane/kopia.ZVD"), "/dane/kopia.ZVD.zvd");
  // An empty path, as a cancelled dialog gives, stays empty instead of becoming ".zvd".
  EXPECT_EQ(ExportDatabasePath(""), "");
  // The result is the full path, ">" and the bare file name in one string.
  EXPECT_EQ(OpenDialogResult("/dane/firma.zvd"), "/dane/firma.zvd>firma.zvd");
  EXPECT_EQ(OpenDialogResult(""), "");
}

// The program's file dialogs ask through the modal seam: the question a user
// sees, and what is made of the answer.
TEST(FileDialogs, AskThroughTheSeamAndCompleteTheAnswer) {
  ModalCapture modal;
  // Answers are used up in the order of the three calls below. The spaces around this one are
  // trimmed before the filter's extension is added.
  modal.AnswerFile(" /dane/eksport ");
  modal.AnswerFile("");
  modal.AnswerFile("/dane/firma.zvd");
  EXPECT_EQ(SaveFileDialog(nullptr, "XML (*.xml)|*.xml|Wszystkie (*.*)|*.*|", "Zapisz", "/dane", "plik.xml"),
            "/dane/eksport.xml");
  EXPECT_EQ(SelectExportDatabase(nullptr), "");
  EXPECT_EQ(OpenDatabaseDialog(nullptr), "/dane/firma.zvd>firma.zvd");
  ASSERT_EQ(modal.FileQuestions().size(), 3);
  const FileQuestion& save = modal.FileQuestions()[0];
  EXPECT_EQ(save.kind, FileQuestion::Save);
  EXPECT_EQ(save.title, "Zapisz");
  EXPECT_EQ(save.start, "/dane/plik.xml");
  // Each pair of label and pattern is cut to its label, which already shows the pattern, and the
  // labels are joined with ";;" as Qt expects.
  EXPECT_EQ(save.filter, "XML (*.xml);;Wszystkie (*.*)");
  EXPECT_EQ(modal.FileQuestions()[1].title, "Eksportuj bazę danych");
  EXPECT_EQ(modal.FileQuestions()[2].kind, FileQuestion::Open);
  EXPECT_EQ(modal.FileQuestions()[2].title, "Otwórz...");
  EXPECT_EQ(modal.FileQuestions()[2].filter, "Kolvane DataBase File (*.zvd)");
}

TEST(ShellOpen, OpensWebAndMailAddressesAndTheFilesTheProgramJustWroteOnly) {
  const QString own = platform::DocumentsFolder() + "Korespondencja/tmpmail.eml";
  Touch(own);
  // Lying in the program's folder is not enough: this call is what makes the file acceptable, as
  // the unreported waluty.zvf below shows.
  NoteWrittenFile(own);
  const QString ownSettings = platform::SettingsFolder() + "wydruk.pdf";
  Touch(ownSettings);
  NoteWrittenFile(ownSettings);
  // Written by someone else beside the program's own files: not opened.
  const QString settingsFile = platform::SettingsFolder() + "waluty.zvf";
  Touch(settingsFile);
  // Noted, but outside the program's folders.
  const QString outside = testsupport::TempDir() + "/obcy.pdf";
  Touch(outside);
  NoteWrittenFile(outside);
  const QString link = platform::SettingsFolder() + "link.txt";
  // QFile::link fails when the name is taken, so a link left by an earlier run is removed first.
  QFile::remove(link);
  QFile::link("/etc/hostname", link);

  const struct {
    QString target;
    QString url;  // "" when refused
  } cases[] = {
      {"http://example.com/a b", "http://example.com/a%20b"},
      {QStringLiteral("https://sklep.pl/szukaj?q=żółw"), "https://sklep.pl/szukaj?q=%C5%BC%C3%B3%C5%82w"},
      {"mailto:jan@firma.pl", "mailto:jan@firma.pl"},
      {"mailto:jan@firma.pl?subject=Faktura%201&attach=/etc/passwd&Body=a%26b&cc=ala@x.pl&bcc=ola@x.pl#z",
       "mailto:jan@firma.pl?subject=Faktura%201&Body=a%26b&cc=ala@x.pl&bcc=ola@x.pl"},
      {"mailto:jan@firma.pl?attachment=/home/jan/.ssh/id_rsa", "mailto:jan@firma.pl"},
      {"www.firma.pl", "http://www.firma.pl"},
      {own, QUrl::fromLocalFile(own).toString(QUrl::FullyEncoded)},
      {ownSettings, QUrl::fromLocalFile(ownSettings).toString(QUrl::FullyEncoded)},
      {"file://" + own, QUrl::fromLocalFile(own).toString(QUrl::FullyEncoded)},
      {settingsFile, ""},
      {outside, ""},
      // The e-mail templates' folder is the one folder opened; no other.
      {platform::DocumentsFolder() + "Korespondencja",
       QUrl::fromLocalFile(platform::DocumentsFolder() + "Korespondencja/").toString(QUrl::FullyEncoded)},
      {"file://" + platform::DocumentsFolder() + "Korespondencja/",
       QUrl::fromLocalFile(platform::DocumentsFolder() + "Korespondencja/").toString(QUrl::FullyEncoded)},
      {platform::DocumentsFolder() + "Korespondencja/../Korespondencja",
       QUrl::fromLocalFile(platform::DocumentsFolder() + "Korespondencja/").toString(QUrl::FullyEncoded)},
      {platform::DocumentsFolder(), ""},
      {platform::DocumentsFolder() + "data", ""},
      {platform::SettingsFolder(), ""},
      {"/tmp", ""},
      {"file:///etc/passwd", ""},
      {"/etc/passwd", ""},
      {link, ""},
      {platform::SettingsFolder() + "../../../../../etc/passwd", ""},
      {platform::SettingsFolder() + "brak.txt", ""},
      {"tmpmail.eml", ""},
      {"ftp://example.com/plik", ""},
      {"javascript:alert(1)", ""},
      {"http://", ""},
      {"mailto:", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    const std::optional<QUrl> url = ShellOpenUrl(c.target);
    // A refused target has no URL and reads as "". Full encoding gives one spelling to compare,
    // such as %20 for a space.
    EXPECT_EQ(url ? url->toString(QUrl::FullyEncoded) : QString(), c.url) << c.target.toStdString();
  }
}

// Collects URLs in place of the desktop. setUrlHandler finds the slot by its name as text, so the
// class needs Q_OBJECT and "Open" must match the string passed below; the moc include at the end
// of the file belongs to it.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened.append(url); }
};

TEST(ShellOpen, HandsAcceptedTextsToTheDesktopAndRefusesTheRest) {
  UrlRecorder recorder;
  for (const char* scheme : {"http", "https", "mailto", "file"})
    QDesktopServices::setUrlHandler(scheme, &recorder, "Open");
  vb::MsgBoxCapture capture;

  // Empty text is refused silently, while the refused path below brings one warning.
  EXPECT_FALSE(ShellOpen(nullptr, ""));
  EXPECT_TRUE(capture.Calls().isEmpty());
  EXPECT_TRUE(ShellOpen(nullptr, "https://example.com/pomoc/"));
  EXPECT_FALSE(ShellOpen(nullptr, "/etc/passwd"));
  ASSERT_EQ(capture.Calls().size(), 1);
  EXPECT_EQ(capture.Calls()[0].buttons, vb::vbExclamation);
  ASSERT_EQ(recorder.opened.size(), 1);
  EXPECT_EQ(recorder.opened[0], QUrl("https://example.com/pomoc/"));

  // Handlers hold for the whole process; they are taken off so that the next test meets the plain
  // desktop service.
  for (const char* scheme : {"http", "https", "mailto", "file"}) QDesktopServices::unsetUrlHandler(scheme);
}

TEST(ShellOpen, SaysSoWhenNothingCouldOpenTheAddress) {
  // The offscreen platform has no desktop to open an address with.
  vb::MsgBoxCapture capture;
  const QString own = platform::DocumentsFolder() + "raport.pdf";
  Touch(own);
  // Reported as written, so the file passes the check and the failure comes from the opening
  // itself.
  NoteWrittenFile(own);
  EXPECT_FALSE(ShellOpen(nullptr, own));
  ASSERT_EQ(capture.Calls().size(), 1);
  EXPECT_EQ(capture.LastPrompt(), "Nie znaleziono programu, który mógłby otworzyć: " + own);
}

TEST(Sizes, HimetricWindowSizeAndChosenFont) {
  int height = -1;
  int width = -1;
  // There are 2540 HIMETRIC units to an inch and 96 pixels come out, so 1270 gives 1270 * 96 /
  // 2540 = 48. Height comes before width in both pairs.
  EXPECT_TRUE(HimetricToPixels(2540, 2540, height, width));
  EXPECT_EQ(height, 96);
  EXPECT_EQ(width, 96);
  EXPECT_TRUE(HimetricToPixels(1270, 0, height, width));
  EXPECT_EQ(height, 48);
  EXPECT_EQ(width, 0);
  // Both sizes zero returns false, yet the outputs are still written: height goes from 48 to 0.
  EXPECT_FALSE(HimetricToPixels(0, 0, height, width));
  EXPECT_EQ(height, 0);
  EXPECT_EQ(width, 0);

  QWidget window;
  window.resize(200, 100);
  // The letter picks the side in either case; an unknown letter or a null window gives 0.
  EXPECT_EQ(GetWindowSize(&window, "w"), 200);
  EXPECT_EQ(GetWindowSize(&window, "H"), 100);
  EXPECT_EQ(GetWindowSize(&window, "x"), 0);
  EXPECT_EQ(GetWindowSize(nullptr, "W"), 0);

  QFont chosen("DejaVu Sans");
  chosen.setPointSizeF(10.5);
  chosen.setWeight(QFont::Bold);
  chosen.setItalic(true);
  chosen.setStrikeOut(true);
  // Family, size, bold and italic are kept, strikeout is dropped.
  const QFont kept = ChosenFont(chosen);
  EXPECT_EQ(kept.family(), chosen.family());
  EXPECT_DOUBLE_EQ(kept.pointSizeF(), 10.5);
  EXPECT_TRUE(kept.bold());
  EXPECT_TRUE(kept.italic());
  EXPECT_FALSE(kept.underline());
  EXPECT_FALSE(kept.strikeOut());
  chosen.setWeight(QFont::DemiBold);
  // QFont::bold() is true for weights above Medium, so a DemiBold copied as it is would read as
  // bold here.
  EXPECT_FALSE(ChosenFont(chosen).bold());
}

}  // namespace

#include "files_test.moc"
