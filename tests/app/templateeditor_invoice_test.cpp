// The template editor's change reaches the printed invoice: the default
// template of a temporary program folder is edited in the shown editor
// (heading, remarks, the end of the upper section, the title and the item
// table's "Lp." column), saved to the user's copy, and the worked invoice
// printed through the print choice's template before and after is compared
// on a 1200-dpi PDF.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>

#include "app/templateeditor_install.h"
#include "controls/bluecommand.h"
#include "invoices/invoice_fixture.h"
#include "invoices/print/fakturaprint.h"
#include "reports/editor_input.h"
#include "reports/printing.h"
#include "reports/templateeditor/printdocelement.h"
#include "reports/templateeditor/szablonedit.h"
#include "reports/templateeditor/szablonedit_table.h"
#include "shared/modal.h"
#include "shared/settings.h"
#include "support/userinput.h"

using namespace invoicetest;

namespace {

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies the program's print templates into `to` (the program folder a test
// points at, so that nothing of the real one can change).
void CopyTemplates(const QString& from, const QString& to) {
  QDirIterator it(from + "/szablony", QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + path.mid(from.size());
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(path, target);
  }
}

class TemplateEditorInvoiceTest : public InvoicePrintTest {
 protected:
  void TearDown() override {
    QDir(platform::SettingsFolder() + "szablony").removeRecursively();
    InvoicePrintTest::TearDown();
  }

  // The worked invoice printed through the template the print choice finds
  // for "Domyslny.zvs"; the words of its first page with their boxes.
  QString PrintExample(qint64 id, const QString& pdf) {
    const auto printDialog = PrintToPdf(pdf);
    for (const char* key : {"Drukarka_Margines_Lewy", "Drukarka_Margines_Prawy", "Drukarka_Margines_Gorny",
                            "Drukarka_Margines_Dolny"})
      WriteIni("general", key, "0", "Kolvane.ini");
    PrintThroughTheWindow([&] {
      FakturaPrint(QString::number(id), 1, 0, 0, true,
                   platform::ProgramFile("szablony/faktury/Domyslny.zvs"));
    });
    return PdfText(pdf, 1, true);
  }
};

// The top (in points) of the first word of the text in a -bbox page; -1
// when it is not there.
double TopOf(const QString& boxes, const QString& word) {
  const QRegularExpression re(R"re(yMin="([0-9.]+)"[^>]*>)re" + QRegularExpression::escape(word) + "</word>");
  const QRegularExpressionMatch m = re.match(boxes);
  return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

TEST_F(TemplateEditorInvoiceTest, TheEditedTemplatePrintsItsChanges) {
  ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
      << "pdftotext (poppler-utils) is needed";
  const QString program = testsupport::TempDir("program");
  CopyTemplates(platform::ProgramFolder(), program);
  platform::SetProgramFolder(program);
  const QString programFile = program + "/szablony/faktury/Domyslny.zvs";
  const QByteArray shipped = ReadBytes(programFile);
  for (const char* key : {"Drukarka_Margines_Lewy", "Drukarka_Margines_Prawy", "Drukarka_Margines_Gorny",
                          "Drukarka_Margines_Dolny"})
    WriteIni("general", key, "0", "Kolvane.ini");
  const qint64 id = AddExample();
  const QString before = PrintExample(id, testsupport::TempDir() + "/przed.pdf");

  InstallTemplateEditor();
  {
    vb::MsgBoxCapture boxes;
    SzablonEdit editor;
    editor.show();
    editor.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(editor.nElem.size(), 2);
    PrintDocElement& upper = *editor.nElem[0];
    PrintDocElement& lower = *editor.nElem[1];
    auto index = [](const PrintDocElement& s, const char* key) {
      for (int i = 0; i < s.Texts().size(); ++i)
        if (s.Texts()[i].key == key) return i;
      return -1;
    };
    editorinput::DragBy(editor, upper.ElementWidget("lbl", index(upper, "numer")), 0, 0);
    userinput::Click(editor.Text1[1]);
    userinput::Retype("60");
    userinput::Enter();
    editor.ScrollY->setValue(editor.ScrollY->maximum());  // the lower section into view
    QApplication::processEvents();
    editorinput::DragBy(editor, lower.ElementWidget("lbl", index(lower, "uwagi")), 7, 3, Qt::ShiftModifier);
    editorinput::DragBy(editor, upper.Handle(), 0, 40);
    userinput::Click(editor.Text2[0]);
    userinput::Retype("RACHUNEK VAT");
    userinput::Enter();
    {
      ModalCapture modal;
      modal.Answer("SzablonEditTable", [](QDialog& d) {
        auto& table = static_cast<SzablonEditTable&>(d);
        userinput::Click(table.Check1[0]);
        userinput::Click(table.BlueCommand1);
      });
      userinput::Click(editor.BlueCommand2);
    }
    userinput::Click(editor.BlueCommand4);
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
    EXPECT_FALSE(editor.TemplateChanged);
  }

  // The user's copy differs from the program's file, unchanged, in exactly
  // the five lines.
  EXPECT_EQ(ReadBytes(programFile), shipped);
  const QString userCopy = platform::SettingsFolder() + "szablony/faktury/Domyslny.zvs";
  const QStringList was = ReadTemplateFile(programFile).split("\r\n");
  const QStringList now = ReadTemplateFile(userCopy).split("\r\n");
  ASSERT_EQ(now.size(), was.size());
  QStringList changed;
  for (qsizetype i = 0; i < now.size(); ++i)
    if (now[i] != was[i]) changed << now[i];
  EXPECT_EQ(changed,
            QStringList(
                {"faktura_nazwa RACHUNEK VAT", "{sekcja_1} 375", "numer Tahoma;238;14;1;0;0;-1;60;520;2",
                 "stosunek_pol 0:290:0:30:0:50:65:0:75:35:65:75", "uwagi Tahoma;238;8;0;0;0;227;133;450;0"}));

  const QString after = PrintExample(id, testsupport::TempDir() + "/po.pdf");
  const double oldTitle = TopOf(before, "FAKTURA");
  const double newTitle = TopOf(after, "RACHUNEK");
  ASSERT_GT(oldTitle, 0);
  ASSERT_GT(newTitle, 0);
  EXPECT_NEAR(oldTitle - newTitle, 67.5, 0.5);  // 90 pixels higher
  const double oldTable = TopOf(before, "Nazwa");
  const double newTable = TopOf(after, "Nazwa");
  ASSERT_GT(oldTable, 0);
  EXPECT_NEAR(newTable - oldTable, 30, 0.5);  // 40 pixels lower
  EXPECT_GT(TopOf(before, "Lp."), 0);
  EXPECT_LT(TopOf(after, "Lp."), 0);
}

// Started with "szablony", the editor is the program's only window, and
// closing it closes the company file and the printer context.
TEST_F(TemplateEditorInvoiceTest, StandingInForTheMainWindow) {
  InstallTemplateEditor();
  vb::MsgBoxCapture boxes;
  ShowStandaloneTemplateEditor();
  QApplication::processEvents();
  QList<QWidget*> shown;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) shown << window;
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0]->objectName(), "SzablonEdit");
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  QPointer<QWidget> editor = shown[0];
  editor->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor.isNull());
  EXPECT_FALSE(CurrentDatabase);
  EXPECT_FALSE(PrinterDC);
}

}  // namespace

namespace {

// With no printer chosen (the printer question answered "Nie") the editor
// opens all the same and lays the template on a page of its own; no
// printer is chosen by it, and nothing asks for one.
TEST_F(TemplateEditorInvoiceTest, TheEditorOpensWithNoPrinterChosen) {
  const QString program = testsupport::TempDir("program");
  CopyTemplates(platform::ProgramFolder(), program);
  platform::SetProgramFolder(program);
  PrinterDC.reset();
  InstallTemplateEditor();
  vb::MsgBoxCapture boxes;
  SzablonEdit editor;
  editor.show();
  QApplication::processEvents();
  EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  EXPECT_FALSE(editor.CloseRequested);
  EXPECT_EQ(editor.nElem.size(), 2);
  EXPECT_NEAR(editor.Geometry.pageWidth, 793.7, 1);  // an A4 page
  EXPECT_FALSE(PrinterDC);
}

}  // namespace
