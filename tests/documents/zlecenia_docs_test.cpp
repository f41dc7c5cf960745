// The service-order printout: its report texts, the frame's element rule,
// the template, terms and id failures, the margins, the user's copy of the
// terms, and the printout read back from a 1200-dpi PDF.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QStandardPaths>

#include "controls/bluecommand.h"
#include "database/newcompany.h"
#include "documents/zlecenia_docs.h"
#include "documents/zlecenie.h"
#include "documents/zlecenie_data.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "reports/print_service.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "support/storedrows.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

// Each test gets a program folder, a company database with one order and a PDF printer of its own.
// The tests change all three: they delete files, rewrite the row and reset the printer, so nothing
// may be shared between them.
class ZleceniaDocs : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program folder of the test's own, so that files can go missing.
    const QString shipped = platform::ProgramFolder();
    // The shipped folder's path is taken before the switch below, since afterwards ProgramFolder()
    // gives the test's copy. The subfolders come first because QFile::copy creates no directories,
    // and it also refuses to overwrite an existing file.
    program = testsupport::TempDir() + "/program";
    QDir().mkpath(program + "/szablony/zlecenia");
    QDir().mkpath(program + "/system");
    // These are the two files a printout needs here, the template and the terms. A failed copy
    // ends SetUp, and gtest then skips the test body, so no test runs on half a folder.
    for (const char* file : {"szablony/zlecenia/zlecenie.zvs", "system/zlecenia_warunki.txt"})
      ASSERT_TRUE(QFile::copy(shipped + "/" + file, program + "/" + file)) << file;
    platform::SetProgramFolder(program);
    CurrentDatabase = newcompany::Create("Firma Testowa");
    reporttest::UsePdfPrinter(1200);
    db::Database& db = *CurrentDatabase;
    db.Execute(
        "UPDATE opcje_dane_firmy SET nazwa_firmy = 'Firma Testowa', kod = '30-001', miejscowosc = 'Kraków', "
        "ul = 'Długa 1', miejscowosc_wystawianie = 'Kraków', nip = '999-999-99-99'");
    // The table ends up with exactly these three accounts in this order. The tests rely on the
    // first, "12 3456", being printed and the second, "98 7654", being absent.
    testsupport::ExecuteAsStored(db, "DELETE FROM firma_konta");
    for (const char* konto : {"12 3456", "98 7654", "55 5555"})
      testsupport::ExecuteAsStored(db, "INSERT INTO firma_konta (bank, numer) VALUES ('Bank', ?)",
                                   {QString::fromLatin1(konto)});
    // The "inne" text carries a real CR LF inside the value, so the additional information is
    // stored as two lines. The contractor's NIP differs from the company's, which lets a test tell
    // which of the two was printed.
    db.Execute(
        "INSERT INTO zlecenia (numer, data, nazwa, kod, miejscowosc, ulica, nip, rodzaj, przedmiot, inne, "
        "czynnosci, wykonano) VALUES ('12/2010', ?, 'Odbiorca', '00-950', 'Warszawa', 'Kwiatowa 1', "
        "'123-456-32-18', 'Naprawa', 'Pralka automatyczna', 'Klient dzwoni\r\nprzed przyjazdem', "
        "'Wymiana łożysk bębna', 0)",
        {QDateTime(QDate(2010, 3, 5), QTime(0, 0))});
    // Must directly follow the order's INSERT: another insert in between would make this the id of
    // a different row.
    id = db.LastInsertId();
  }
  // Undoes the process-wide state that SetUp changed. An empty program folder means the shipped
  // one again, which the next SetUp needs as the source of its copies.
  void TearDown() override {
    reporttest::ResetPrinterState();
    platform::SetProgramFolder(QString());
    CurrentDatabase.reset();
  }
  QString Template() { return ReadTemplateFile(program + "/szablony/zlecenia/zlecenie.zvs"); }
  // The terms are not part of the order's row, so they are read separately and added here. Both
  // are read afresh on each call, and a test that updates the row or a file sees the change in its
  // next report.
  ZleceniePrintData Data() {
    ZleceniePrintData d = LoadZleceniePrintData(*CurrentDatabase, id);
    d.warunki = ReadZleceniaWarunki();
    return d;
  }
  // The report through the page's path: the print window answered by closing.
  std::unique_ptr<VBReport> Print(ModalCapture& capture) {
    // The answer must be in place before DrukujZlecenie opens its window. Rejecting the dialog
    // prints nothing, yet the built report is still returned, and that is what the callers
    // examine.
    capture.Answer("Drukuj", [](QDialog& dialog) { dialog.reject(); });
    return DrukujZlecenie(QString::number(id));
  }

  QString program;
  // Stays -1 until SetUp has inserted the order.
  qint64 id = -1;
  // As a member it is in place before SetUp runs and lasts for the whole test, so message boxes
  // are recorded instead of waiting for a user. Its list grows until Clear() is called.
  vb::MsgBoxCapture boxes;
};

TEST_F(ZleceniaDocs, ReportTextsAndSections) {
  std::unique_ptr<VBReport> r = BuildZlecenieReport(Data(), Template(), {});
  EXPECT_EQ(r->Title, "ZLECENIE NR 12/2010");
  EXPECT_EQ(r->DefaultFont.Name, "Tahoma");
  EXPECT_EQ(r->DefaultFont.Size, 10);
  EXPECT_EQ(r->DefaultFont.Charset, 238);
  // No page number or other label stands in the footer; OnPaper checks the same on the printed
  // text by looking for "Strona".
  EXPECT_EQ(r->Footer()->GetLabelsCount(), 0);
  ASSERT_EQ(r->SectionsCount(), 5);
  const VBReportSection* firma = r->Sections(0);
  // The order's date, 5 March 2010, is written day first with leading zeros and "r." added:
  // 05.03.2010r.
  EXPECT_EQ(firma->TextBoxs(0)->Text, "Kraków 05.03.2010r.");
  EXPECT_EQ(firma->Labels(0)->Caption, "Miejsce i data wystawienia");
  // Of the three stored accounts only the first appears, and the company's own NIP is left out.
  // Each line, the last one included, ends in CR LF.
  EXPECT_EQ(firma->TextBoxs(1)->Text, "Firma Testowa\r\n30-001 Kraków, Długa 1\r\nKonto: 12 3456\r\n");
  EXPECT_TRUE(firma->TextBoxs(1)->WrapText);
  const VBReportSection* second = r->Sections(1);
  EXPECT_EQ(second->TextBoxs(0)->Text, "ZLECENIE NR 12/2010");
  EXPECT_EQ(second->TextBoxs(1)->Text, "Odbiorca\r\n00-950 Warszawa, Kwiatowa 1\r\nNIP: 123-456-32-18\r\n");
  // The height comes from the template: with a template that has no entry for it, the next test
  // gets 0 for the same section.
  EXPECT_EQ(second->Height, 200);
  QStringList captions;
  for (int i = 0; i < second->GetLabelsCount(); ++i) captions << second->Labels(i)->Caption;
  EXPECT_EQ(captions,
            (QStringList{"Kontrahent:", "Rodzaj czynności:", "Przedmiot/tytuł:", "Dodatkowe informacje:"}));
  EXPECT_EQ(second->TextBoxs(2)->Text, "Naprawa");
  EXPECT_EQ(second->TextBoxs(3)->Text, "Pralka automatyczna");
  EXPECT_EQ(r->Sections(2)->Labels(0)->Caption, "Zakres zleconych czynności:");
  EXPECT_EQ(r->Sections(2)->TextBoxs(0)->Text, "Wymiana łożysk bębna");
  EXPECT_TRUE(r->Sections(3)->TextBoxs(0)->Text.startsWith("Warunki wykonania zlecenia"));
  const VBReportSection* podpisy = r->Sections(4);
  // The line to sign on is text, a row of 113 dots, so its printed length depends on the label's
  // font.
  EXPECT_EQ(podpisy->Labels(0)->Caption, QString(113, '.'));
  EXPECT_EQ(podpisy->Labels(1)->Caption, "Wystawił");
  EXPECT_EQ(podpisy->Labels(3)->Caption, "Zatwierdził");
  EXPECT_EQ(podpisy->Labels(2)->Left, -2);
  EXPECT_EQ(podpisy->Labels(1)->Font.Name, "Tahoma");
}

TEST_F(ZleceniaDocs, ElementRuleAndSparseTemplate) {
  // A missing or malformed entry keeps the default font and takes nothing
  // from the entry before it.
  const QString t = "numer Courier;238;14;1;0;0;-1;24;640;2\r\nkontrahent zle;wpisy\r\n";
  // Only "numer" has a well-formed entry here. "kontrahent" has one that cannot be parsed, and the
  // remaining elements have none, so both ways of falling back are covered by one report.
  std::unique_ptr<VBReport> r = BuildZlecenieReport(Data(), t, {});
  const VBReportSection* second = r->Sections(1);
  EXPECT_EQ(second->TextBoxs(0)->Font.Name, "Courier");
  // The seventh value of the entry, -1, arrives as Left unchanged; negative positions are kept and
  // not raised to 0.
  EXPECT_EQ(second->TextBoxs(0)->Left, -1);
  // Starts at 1 because box 0 is the order's number, the one element with a valid entry. A parser
  // that kept its values from line to line would show Courier, 14 or -1 in the boxes after it.
  for (int i = 1; i < second->GetTextBoxsCount(); ++i) {
    EXPECT_EQ(second->TextBoxs(i)->Font.Name, "Tahoma") << i;
    EXPECT_EQ(second->TextBoxs(i)->Font.Size, 10) << i;
    EXPECT_EQ(second->TextBoxs(i)->Left, 0) << i;
  }
  EXPECT_EQ(second->Height, 0);
  EXPECT_EQ(second->Lines(0)->Width, 0);
  // Section heights are stricter than elements: a height that is no number throws, where a
  // malformed element entry just falls back to the defaults.
  EXPECT_THROW(BuildZlecenieReport(Data(), t + "{sekcja_dane1} wysoko\r\n", {}), std::runtime_error);
}

TEST_F(ZleceniaDocs, MarginsFromTheSettings) {
  // The value is written with a decimal comma and is rounded, not cut off: "12,6" gives 13. Text
  // that is no number gives a margin of 0 and no error.
  WriteIni("general", "Drukarka_Margines_Lewy", "12,6", "Kolvane.ini");
  WriteIni("general", "Drukarka_Margines_Prawy", "abc", "Kolvane.ini");
  const PrintMargins m = ReadPrintMargins();
  EXPECT_EQ(m.left, 13);
  EXPECT_EQ(m.right, 0);
}

TEST_F(ZleceniaDocs, FailuresShowOneBoxAndNoPrintWindow) {
  ModalCapture capture;
  // The template missing: only the settings message, before any read.
  QFile::remove(program + "/szablony/zlecenia/zlecenie.zvs");
  {
    // With the database moved away, CurrentDatabase is null while the print is attempted. The call
    // still has to end with the settings message, which shows that the template is checked before
    // the order is read.
    std::unique_ptr<db::Database> keep = std::move(CurrentDatabase);
    EXPECT_FALSE(DrukujZlecenie(QString::number(id)));
    CurrentDatabase = std::move(keep);
  }
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_EQ(boxes.LastPrompt(), "Ustawienia szablonów są błędnie skonfigurowane!");
  // Going back to the shipped folder for a moment makes the original template reachable, so the
  // deleted copy can be replaced. The next two failures need a valid template to get past the
  // first check.
  platform::SetProgramFolder(QString());
  ASSERT_TRUE(QFile::copy(platform::ProgramFolder() + "/szablony/zlecenia/zlecenie.zvs",
                          program + "/szablony/zlecenia/zlecenie.zvs"));
  platform::SetProgramFolder(program);

  // An unknown id, and the terms file missing.
  boxes.Clear();
  EXPECT_FALSE(DrukujZlecenie(QString::number(id + 100)));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().startsWith("Nastąpił nieoczekiwany błąd: "))
      << boxes.LastPrompt().toStdString();
  EXPECT_TRUE(boxes.LastPrompt().endsWith("!"));
  QFile::remove(program + "/system/zlecenia_warunki.txt");
  // Cleared before each failure, so that a size of 1 means one box for this case and not a running
  // total.
  boxes.Clear();
  EXPECT_FALSE(DrukujZlecenie(QString::number(id)));
  ASSERT_EQ(boxes.Calls().size(), 1);
  EXPECT_TRUE(boxes.LastPrompt().contains("zlecenia_warunki.txt")) << boxes.LastPrompt().toStdString();
  // The capture has been active since the test's start, so this covers all three failures: none of
  // them got as far as the print window.
  EXPECT_TRUE(capture.Shown().isEmpty());
}

TEST_F(ZleceniaDocs, TheUsersTermsTakeThePlaceOfTheProgramsAndAnEmptyFilePrintsNothing) {
  const QString programTerms = program + "/system/zlecenia_warunki.txt";
  // The shipped terms are kept as raw bytes, to prove later that saving and printing the user's
  // own copy leaves the program's file untouched.
  const QByteArray before = [&] {
    QFile f(programTerms);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  const QString user = platform::UserFile("system/zlecenia_warunki.txt");
  ASSERT_FALSE(user.isEmpty());
  ASSERT_TRUE(platform::WriteCp1250File(user, "Własne warunki firmy\r\nŻadnych zmian."));
  ModalCapture capture;
  std::unique_ptr<VBReport> r = Print(capture);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  EXPECT_EQ(r->Sections(3)->TextBoxs(0)->Text, "Własne warunki firmy\r\nŻadnych zmian.");
  QFile f(programTerms);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  // An empty user file is still the user's choice. It must give an empty text and must not lead
  // back to the program's terms; only a missing file may do that.
  ASSERT_TRUE(platform::WriteCp1250File(user, QString()));
  r = Print(capture);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Sections(3)->TextBoxs(0)->Text, "");
  EXPECT_EQ(capture.Shown(), (QStringList{"Drukuj", "Drukuj"}));
  // The user's file lies outside the folder that SetUp builds, and TearDown does not remove it.
  // Left behind, it would replace the shipped terms in later tests.
  QFile::remove(user);
}

TEST_F(ZleceniaDocs, OnPaper) {
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  ModalCapture capture;
  std::unique_ptr<VBReport> r = Print(capture);
  ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
  const QString pdf = testsupport::ArtifactsDir() + "/zlecenie.pdf";
  // A file from an earlier run is removed first, so the text read below can only come from this
  // print.
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  // The report is prepared before it is rendered to pages, and the same pages then go both to the
  // printer and into the PNG pictures. The pictures are for looking at; no check reads them.
  PrepareReport(*r);
  ReportPages pages;
  RenderReports({r.get()}, pages);
  ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({r.get()})));
  for (qsizetype i = 0; i < pages.size(); ++i) {
    QImage image(794, 1123, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPicture(0, 0, pages[i]);
    painter.end();
    image.save(testsupport::ArtifactsDir() + QString("/zlecenie_%1.png").arg(i + 1));
  }
  QProcess run;
  // "-layout" keeps words that stand side by side on one text line, which the multi-word texts
  // below need in order to be found. The last "-" sends the result to standard output.
  run.start(pdftotext, {"-layout", pdf, "-"});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString text = QString::fromUtf8(run.readAllStandardOutput());
  for (const char* expected :
       {"ZLECENIE NR 12/2010", "Kraków 05.03.2010r.", "Miejsce i data wystawienia", "30-001 Kraków, Długa 1",
        "Konto: 12 3456", "Kontrahent:", "00-950 Warszawa, Kwiatowa 1",
        "Rodzaj czynności:", "Przedmiot/tytuł:", "Dodatkowe informacje:", "Zakres zleconych czynności:",
        "Warunki wykonania zlecenia", "Reklamacje dotyczące wykonanych prac", "Wystawił", "Zatwierdził"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // Exactly one NIP is printed, the contractor's. The checks after it make sure that the second
  // account, a page number and the company's own NIP stay off the sheet.
  EXPECT_EQ(text.count("NIP: 123-456-32-18"), 1) << text.toStdString();
  EXPECT_FALSE(text.contains("98 7654"));
  EXPECT_FALSE(text.contains("Strona"));
  EXPECT_FALSE(text.contains("999-999-99-99"));
}

// A contractor's name of 200 characters wraps within the contractor's box
// and stops above the "Dodatkowe informacje:" under it: no word of the
// sheet lies over another. The name is shortened at a whole line, ending in
// "...", so that the address and the NIP under it still print; a street too
// long for the room still leaves the name its first line.
TEST_F(ZleceniaDocs, ALongContractorNamePrintsOverNoNeighbour) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  // Repeats the phrase until it has at least 200 characters, then cuts there, possibly inside a
  // word. The name's phrase has 47: four rounds give 188, the fifth is cut after 12, so the name
  // ends in "Przedsiębior".
  auto longText = [](const QString& words) {
    QString text;
    while (text.size() < 200) text += words;
    return text.left(200).trimmed();
  };
  const QString name = longText("Przedsiębiorstwo Produkcyjno Handlowo Usługowe ");
  const QString street = longText("Aleja Jana Pawła Drugiego Wielkiego ");
  struct Case {
    const char* what;
    QString name;
    QString street;
    bool shortened;  // the name ends in "..."
    bool whole;      // the address and the NIP print
  };
  const Case cases[] = {{"short", "Odbiorca", "Kwiatowa 1", false, true},
                        {"200 characters", name, "Kwiatowa 1", true, true},
                        {"200 characters, a street of 200", name, street, true, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The one order is rewritten in place, so its id stays valid and Data() picks up the new name
    // and street.
    CurrentDatabase->Execute("UPDATE zlecenia SET nazwa = ?, ulica = ? WHERE id = ?", {c.name, c.street, id});
    std::unique_ptr<VBReport> r = BuildZlecenieReport(Data(), Template(), {});
    ASSERT_TRUE(r) << boxes.LastPrompt().toStdString();
    const QString pdf = testsupport::ArtifactsDir() + "/zlecenie_nazwa_" + QString::number(++n) + ".pdf";
    ASSERT_TRUE(reporttest::PrintToPdf(*r, pdf));
    const QList<reporttest::Sheet> sheets = reporttest::SheetsOf(pdf);
    ASSERT_FALSE(sheets.isEmpty());
    const QList<reporttest::Word>& all = sheets.first().words;
    // No two words of the sheet overlap by more than a hair (a point).
    for (qsizetype i = 0; i < all.size(); ++i)
      for (qsizetype j = i + 1; j < all.size(); ++j) {
        // Both the width and the height of the overlap must exceed 1 to count, so words that
        // merely touch along an edge pass. Starting j at i + 1 compares each pair once.
        const QRectF both = all[i].box.intersected(all[j].box);
        EXPECT_FALSE(both.width() > 1 && both.height() > 1)
            << all[i].text.toStdString() << " over " << all[j].text.toStdString();
      }
    // The block's words in the contractor's column (left of the right-hand
    // captions), by their first occurrence there.
    double captionTop = -1;
    double columnRight = -1;
    for (const reporttest::Word& w : all) {
      if (w.text == "Dodatkowe") captionTop = w.box.top();
      if (w.text == "Rodzaj") columnRight = w.box.left();
    }
    // Without both captions the block below would come out empty, and the loop over its words
    // would pass without checking anything.
    ASSERT_GT(captionTop, 0);
    ASSERT_GT(columnRight, 0);
    QList<reporttest::Word> block;
    for (const reporttest::Word& w : all)
      if (w.box.right() < columnRight && w.box.top() < captionTop && w.text != "Kontrahent:") block << w;
    // Gives -1 for a word that is not in the block, which the comparisons with 0 and with other
    // words' positions then reject.
    auto top = [&](const QString& text) {
      for (const reporttest::Word& w : block)
        if (w.text == text) return w.box.top();
      return -1.0;
    };
    const QString first = c.name.section(' ', 0, 0);
    EXPECT_GT(top(first), 0) << "the name's beginning";
    qsizetype dots = 0;
    for (const reporttest::Word& w : block) {
      // The block was chosen by the words' upper edges. This checks the lower ones, so a line that
      // starts above the caption but reaches into it is caught.
      EXPECT_LT(w.box.bottom(), captionTop + 0.5) << w.text.toStdString();
      if (w.text.endsWith("...")) {
        ++dots;
        // Cut at a word's end: the word before the dots is one of the name's.
        EXPECT_TRUE(c.name.split(' ').contains(w.text.chopped(3))) << w.text.toStdString();
      }
    }
    EXPECT_EQ(dots, c.shortened ? 1 : 0);
    if (c.whole) {
      // The rising order also proves that the words exist, as a missing one has position -1 and
      // could not lie below the name. The equalities then place the town beside the postal code
      // and the number beside "NIP:".
      EXPECT_LT(top(first), top("00-950"));
      EXPECT_EQ(top("00-950"), top("Warszawa,"));
      EXPECT_LT(top("00-950"), top("NIP:"));
      EXPECT_EQ(top("NIP:"), top("123-456-32-18"));
    }
  }
}

}  // namespace

namespace {

// A new service order saved with "Drukuj" ticked and no printer: the
// printer question's "Tak" opens the print settings, and once a printer (the
// PDF output) is chosen there the print the user asked for is made.
TEST_F(ZleceniaDocs, ThePrintGoesOnWithThePrinterChosenAfterThePrinterQuestion) {
  // Takes away the PDF printer that SetUp installed, so that saving the order runs into the
  // printer question.
  reporttest::ResetPrinterState();
  const QString pdf = testsupport::TempDir() + "/zlecenie_wydruk.pdf";
  QFile::remove(pdf);
  ModalCapture capture;
  // Stands in for the print settings dialog: it points the printer at a PDF file and accepts. It
  // must live until the editor has closed, as the dialog is asked for during the save.
  const reporttest::PrintDialogAnswer settings([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  capture.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  bool printed = false;
  capture.Answer("Drukuj", [&](QDialog& dialog) {
    printed = true;
    userinput::Click(static_cast<Drukuj&>(dialog).ButtonPrint);
  });
  Zlecenie editor(QString(), nullptr);
  // The order's data, not the editor window: two types share the name Zlecenie, and this one is in
  // the namespace zlecenia.
  zlecenia::Zlecenie order;
  order.numer = "ZL/7/2010";
  order.kontrahent.Nazwa = "Odbiorca";
  order.data = QDateTime(QDate(2010, 3, 5), QTime(0, 0));
  // Runs once the editor is open. The boxes are cleared and "Tak" is set before the click on OK,
  // since the click itself saves, asks and prints; this also makes Calls()[0] the printer
  // question.
  capture.Answer("Zlecenie", [&](QDialog&) {
    editor.Fill(order);
    editor.polePrint->setChecked(true);
    boxes.Clear();
    boxes.Answer(vb::vbYes);
    userinput::Click(editor.ButtonOK);
  });
  EXPECT_EQ(ShowModal(editor), QDialog::Accepted);
  ASSERT_FALSE(boxes.Calls().isEmpty());
  EXPECT_EQ(boxes.Calls()[0].prompt, "Błąd drukarki! Czy chcesz włączyć ustawienia drukowania?");
  EXPECT_TRUE(printed);
  EXPECT_TRUE(PrinterDC);
  // The file was deleted at the start, so a non-empty one was written by this very print.
  EXPECT_TRUE(QFileInfo(pdf).size() > 0) << pdf.toStdString();
}

}  // namespace
