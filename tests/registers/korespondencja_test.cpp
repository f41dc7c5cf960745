// The e-mail merge: the template list, the merge of one and of several
// records, the header block kept to its lines, the message file as bytes,
// the window as a user drives it, and the contractors page's "Z szablonu".
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "controls/menulist2.h"
#include "invoices/faktury_page.h"
#include "kontr_page_fixture.h"
#include "mainwindow/pagehooks.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "registers/dluznicy_wezwanie.h"
#include "registers/kontrahenci_install.h"
#include "registers/kontrahenci_page.h"
#include "registers/korespondencja.h"
#include "registers/korespondencja_data.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/testsupport.h"
#include "support/userinput.h"

// Records the files and folders the desktop is asked to open.
class OpenRecorder : public QObject {
  Q_OBJECT
 public:
  // Only the file scheme is taken over, which covers both the message file and the template
  // folder.
  OpenRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  ~OpenRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QStringList paths;
 public slots:
  void Open(const QUrl& url) { paths << url.toLocalFile(); }
};

namespace {

// The name stands once in the header and once in the body, as the two parts treat line breaks
// differently. The last line has it with a capital letter and has to stay as it is, since
// placeholders are matched by case.
const char* const kOferta =
    "To: [do]\r\nSubject: Oferta dla [nazwisko]\r\n\r\nSzanowni Państwo,\r\nprzesyłamy ofertę dla "
    "[nazwisko], "
    "[ulica], [kod] [miejscowosc].\r\n[Nazwisko]\r\n";

class Korespondencje : public KontrPanelTest {
 protected:
  // Templates and the message file lie outside the company file, so whatever an earlier run left
  // there is removed first. The folder's path is used as a prefix for file names and has to end
  // with a slash.
  void SetUp() override {
    KontrPanelTest::SetUp();
    InstallKontrahenci();
    Open();
    folder = korespondencja::FolderSzablonow();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QFile::remove(korespondencja::PlikWiadomosci());
    auto& db = *CurrentDatabase;
    db.Execute(
        "INSERT INTO kontrahenci (nazwisko, ulica, kod, miejscowosc, email) VALUES "
        "('Łódzka Spółdzielnia', 'Piotrkowska 1', '90-001', 'Łódź', 'biuro@lodz.pl')");
    // The id has to be read straight after its own insert, as the next one replaces it. B has no
    // address and no street, for the tests of Null columns.
    lodz = db.LastInsertId();
    db.Execute("INSERT INTO kontrahenci (nazwisko, email) VALUES ('A', 'a@x.pl')");
    a = db.LastInsertId();
    db.Execute("INSERT INTO kontrahenci (nazwisko, email, ulica) VALUES ('B', NULL, NULL)");
    b = db.LastInsertId();
    db.Execute("INSERT INTO kontrahenci (nazwisko, email) VALUES ('C', 'c@x.pl')");
    c = db.LastInsertId();
  }
  void TearDown() override {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    KontrPanelTest::TearDown();
  }
  // Writes the template as Windows-1250 bytes. The file is not opened in text mode, so the CR LF
  // pairs reach it unchanged.
  void Template(const QString& name, const QString& text) {
    QFile file(folder + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(platform::EncodeCp1250(text));
  }
  // A missing file and an empty one both give an empty array, so a test that needs the difference
  // asks QFile::exists.
  static QByteArray Message() {
    QFile file(korespondencja::PlikWiadomosci());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QString Merge(const QList<qint64>& ids, const QString& text) {
    return korespondencja::Scal(*CurrentDatabase, "kontrahenci", ids, text);
  }

  QString folder;
  qint64 lodz = 0, a = 0, b = 0, c = 0;
};

TEST_F(Korespondencje, TemplateListTakesEveryEmlEnding) {
  EXPECT_TRUE(korespondencja::ListaSzablonow(folder).isEmpty());
  EXPECT_TRUE(korespondencja::ListaSzablonow(folder + "brak/").isEmpty());
  Template("OFERTA.EML", "x");
  // The ending is matched without a dot and without regard to case, so this name counts as a
  // template. The folder called stare.eml does not, because only files are listed.
  Template("ofertaeml", "x");
  Template("list.txt", "x");
  QDir().mkpath(folder + "stare.eml");
  EXPECT_EQ(korespondencja::ListaSzablonow(folder), (QStringList{"OFERTA.EML", "ofertaeml"}));
}

TEST_F(Korespondencje, MergeOfOneAndOfSeveralRecords) {
  const QString oferta = QString::fromUtf8(kOferta);
  EXPECT_EQ(Merge({lodz}, oferta),
            QString::fromUtf8("To: biuro@lodz.pl\r\nSubject: Oferta dla Łódzka Spółdzielnia\r\n\r\nSzanowni "
                              "Państwo,\r\nprzesyłamy ofertę dla Łódzka Spółdzielnia, Piotrkowska 1, 90-001 "
                              "Łódź.\r\n[Nazwisko]\r\n"));
  // Several records: their addresses in id order, no column placeholder.
  const QString three = Merge({a, b, c}, oferta);
  EXPECT_TRUE(three.startsWith("To: a@x.pl;c@x.pl\r\nSubject: Oferta dla [nazwisko]\r\n"));
  EXPECT_TRUE(three.contains("[ulica], [kod] [miejscowosc]"));
  EXPECT_TRUE(Merge({}, oferta).startsWith("To: \r\nSubject: Oferta dla [nazwisko]"));
  // A Null column empties its placeholder.
  EXPECT_EQ(Merge({b}, "[do]|[ulica]|[email]|[nazwisko]"), "|||B");
  // An unknown table merges nothing.
  EXPECT_EQ(korespondencja::Scal(*CurrentDatabase, "opcje_dane_firmy", {1}, "[do]"), "[do]");
}

// A stored value cannot add a header line; the body keeps it as stored.
TEST_F(Korespondencje, HeaderValuesStayOnTheirLine) {
  CurrentDatabase->Execute("UPDATE kontrahenci SET nazwisko = ?, email = ? WHERE id = ?",
                           {QString::fromUtf8("Firma\r\nOddział Łódź"), "x@y.pl\nBcc: szpieg@z.pl", lodz});
  // In the header each line break turns into one blank, a CR LF pair included, so the stored
  // address stays within the To line. The body gets the name with its break.
  const QString merged = Merge({lodz}, QString::fromUtf8(kOferta));
  EXPECT_TRUE(merged.startsWith(QString::fromUtf8(
      "To: x@y.pl Bcc: szpieg@z.pl\r\nSubject: Oferta dla Firma Oddział Łódź\r\n\r\nSzanowni Państwo,\r\n"
      "przesyłamy ofertę dla Firma\r\nOddział Łódź, ")))
      << merged.toStdString();
  struct Case {
    const char* text;
    const char* value;
    const char* merged;
  };
  // The first empty line ends the header, with CR LF or with LF alone. In the third case the text
  // starts with that line, so all of it is body and the break stays; in the fourth there is none,
  // so all of it is header and "a\nb" becomes "a b" both times.
  for (const Case& k : {Case{"H: [x]\r\n\r\n[x]", "a\rb\nc\r\nd", "H: a b c d\r\n\r\na\rb\nc\r\nd"},
                        Case{"H: [x]\n\n[x]", "a\nb", "H: a b\n\na\nb"},
                        Case{"\r\n[x]", "a\r\nb", "\r\na\r\nb"}, Case{"[x] [x]", "a\nb", "a b a b"}}) {
    QString message = QString::fromUtf8(k.text);
    korespondencja::Wstaw(message, "[x]", QString::fromUtf8(k.value));
    EXPECT_EQ(message, QString::fromUtf8(k.merged)) << k.text;
  }
}

TEST_F(Korespondencje, WindowMergesAndOpensTheMessage) {
  OpenRecorder opened;
  Template("Oferta.eml", QString::fromUtf8(kOferta));
  Template("Krotki.eml", "To: [do]\r\n\r\nX\r\n");
  Korespondencja window;
  window.GetInfo("kontrahenci", {lodz});
  window.show();
  EXPECT_EQ(window.windowTitle(), "Korespondencja");
  EXPECT_EQ(window.Combo1->count(), 2);
  EXPECT_EQ(window.Text1->text(), QDir::toNativeSeparators(folder));
  EXPECT_TRUE(window.Text1->isReadOnly());
  userinput::Click(window.Text1);
  QApplication::processEvents();
  EXPECT_EQ(window.Text1->selectedText(), window.Text1->text());

  window.Combo1->setCurrentIndex(window.Combo1->findText("Oferta.eml"));
  testsupport::ClickButton(window, "Stwórz");
  // The file is compared as bytes, so both the code page and the CR LF line ends are checked.
  EXPECT_EQ(Message(),
            platform::EncodeCp1250(QString::fromUtf8(
                "To: biuro@lodz.pl\r\nSubject: Oferta dla Łódzka Spółdzielnia\r\n\r\nSzanowni Państwo,\r\n"
                "przesyłamy ofertę dla Łódzka Spółdzielnia, Piotrkowska 1, 90-001 Łódź.\r\n[Nazwisko]\r\n")));
  ASSERT_EQ(opened.paths.size(), 1);
  EXPECT_EQ(opened.paths[0], QFileInfo(korespondencja::PlikWiadomosci()).canonicalFilePath());
  EXPECT_TRUE(korespondencja::PlikWiadomosci().startsWith(platform::DocumentsFolder()));
  EXPECT_TRUE(korespondencja::PlikWiadomosci().endsWith("/tmpmail.eml"));

  // A second, shorter merge leaves no trace of the first.
  window.Combo1->setCurrentIndex(window.Combo1->findText("Krotki.eml"));
  testsupport::ClickButton(window, "Stwórz");
  // The shorter message has to be the whole file. Leftover bytes of the longer one would show
  // after the X line.
  EXPECT_EQ(Message(), QByteArray("To: biuro@lodz.pl\r\n\r\nX\r\n"));

  // "Przejdź do katalogu" opens the template folder.
  testsupport::ClickButton(window, "Przejdź do katalogu");
  // The first two entries are the messages of the two merges, so the folder is the third.
  ASSERT_EQ(opened.paths.size(), 3);
  EXPECT_EQ(QDir(opened.paths[2]).canonicalPath(), QDir(folder).canonicalPath());
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();

  // A message file that cannot be written is reported and not opened.
  QFile::remove(korespondencja::PlikWiadomosci());
  // A folder with a subfolder takes the message file's place, so the file cannot be opened for
  // writing. The number of opened paths stays at 3.
  QDir().mkpath(korespondencja::PlikWiadomosci() + "/zajety");
  testsupport::ClickButton(window, "Stwórz");
  EXPECT_EQ(boxes.LastPrompt(), "Nie można zapisać pliku wiadomości: " + korespondencja::PlikWiadomosci());
  EXPECT_EQ(opened.paths.size(), 3);
  // The folder has to go again, because the QFile::remove in SetUp deletes files only and would
  // leave it in the way of the next test.
  QDir(korespondencja::PlikWiadomosci()).removeRecursively();
}

TEST_F(Korespondencje, EmptyFolderLeavesNothingToMerge) {
  OpenRecorder opened;
  Korespondencja window;
  window.GetInfo("kontrahenci", {lodz});
  window.show();
  EXPECT_EQ(window.Combo1->count(), 0);
  // With no template to choose, the button writes no message and opens nothing. SetUp removed the
  // old file, so its absence here is this click's doing.
  testsupport::ClickButton(window, "Stwórz");
  EXPECT_FALSE(QFile::exists(korespondencja::PlikWiadomosci()));
  EXPECT_TRUE(opened.paths.isEmpty());
  testsupport::ClickButton(window, "Anuluj");
  EXPECT_FALSE(window.isVisible());
}

// "Wyślij wiadomość" / "Z szablonu" on the contractors page, and the orders'
// opening call.
TEST_F(Korespondencje, ContractorsPageAndOrdersOpenTheWindow) {
  Panel& p = *panel;
  CurrentDatabase->Execute("INSERT INTO kategorie_kontrahenci (id, nazwa, id_kat) VALUES (40000, 'Duzi', 0)");
  // All contractors go into the new category, so that the rows for A and C can be found in the
  // list under ID=40000.
  CurrentDatabase->Execute("UPDATE kontrahenci SET kat = 40000");
  panelfixture::ShowPageOf(p, Page::Kontrahenci);
  Node(p, "ID=40000");
  ListView* list = p.Kontrahenci_Lista;
  ListItem* rowA = list->FindKey("ID=" + QString::number(a));
  ListItem* rowC = list->FindKey("ID=" + QString::number(c));
  ASSERT_TRUE(rowA && rowC);
  Mark(p, rowC->Index(), {rowA->Index(), rowC->Index()});
  QStringList seen;
  ModalCapture capture;
  // The dialog is answered by this function, which notes the table and the ids the window was
  // given while the window still exists.
  capture.Answer(
      "Korespondencja",
      [&](QDialog& d) {
        auto& w = dynamic_cast<Korespondencja&>(d);
        QStringList ids;
        for (qint64 id : w.Ids()) ids << QString::number(id);
        seen << w.TableName() + " " + ids.join(',');
      },
      true);
  RunPageCommand(p, "KontrahenciMnuSendSzablon");
  // The ids are expected in the order of the list's rows, so the expected text is built from the
  // rows' places and does not rely on how the list is sorted.
  const bool aFirst = rowA->Index() < rowC->Index();
  EXPECT_EQ(seen, QStringList{"kontrahenci " +
                              (aFirst ? QString("%1,%2").arg(a).arg(c) : QString("%1,%2").arg(c).arg(a))});
  ShowKorespondencja("zamowienia", {7, 3});
  // The ids come through in the order given, 7 before 3, and are not sorted.
  EXPECT_EQ(seen.last(), "zamowienia 7,3");
}

}  // namespace

#include "korespondencja_test.moc"
