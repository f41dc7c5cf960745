// Printing: the preparation, the names, the progress window, the print run
// and a printout of several pages on a 1200-dpi PDF printer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include "platform/msgbox.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace {

const QString kPolish = QStringLiteral("Zażółć gęślą jaźń ŁÓDŹ");

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::ResetPrinterState();
    reporttest::UsePdfPrinter(1200, 0);
    // The progress window renders the pages and closes itself.
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  }
  void TearDown() override { reporttest::ResetPrinterState(); }

  ModalCapture modal;

  // A report of a title section, a table of rows and a closing section,
  // with "Strona #/%" in the footer.
  // Made as every printout is, its build kept.
  static std::unique_ptr<VBReport> SampleReport(const QString& title, int rows) {
    return KeptBuild([=] { return SampleLayout(title, rows); });
  }
  static std::unique_ptr<VBReport> SampleLayout(const QString& title, int rows) {
    auto report = std::make_unique<VBReport>();
    report->Title = title;
    report->DefaultFont = StdFont::Make("Tahoma", 8);
    report->SetMarginLeft(38);
    report->SetMarginRight(38);
    report->SetMarginTop(40);
    report->SetMarginBottom(40);

    const int h = report->Header()->AddLabel();
    VBReportSectionLabel* head = report->Header()->Labels(h);
    head->Caption = title;
    head->Width = 400;
    head->Font = StdFont::Make("Times New Roman", 14, true);
    const int line = report->Header()->AddLine();
    report->Header()->Lines(line)->Top = 28;
    report->Header()->Lines(line)->Width = report->PageWidth() - 76;

    const int f = report->Footer()->AddLabel();
    VBReportSectionLabel* foot = report->Footer()->Labels(f);
    foot->Caption = "Strona #/%";
    foot->Left = -2;
    foot->Width = 200;
    foot->Alignment = 1;

    const int s = report->AddSection("top");
    VBReportSection* top = report->Sections(s);
    top->AddTextBox();
    top->TextBoxs(0)->Text = kPolish;
    top->TextBoxs(0)->Width = 500;
    top->TextBoxs(0)->Top = 10;
    top->Height = 50;

    const int t = report->AddTable("pozycje");
    VBReportTable* table = report->Tables(t);
    table->SetColsCount(4);
    const char* titles[4] = {"Lp.", "Nazwa towaru lub usługi", "Ilość", "Wartość brutto"};
    const float widths[4] = {40, 420, 100, 157};
    for (int c = 0; c < 4; ++c) {
      table->Cols(c)->Title = QString::fromUtf8(titles[c]);
      table->Cols(c)->Width = widths[c];
      table->Cols(c)->TitleFont.Bold = true;
      table->Cols(c)->TextAlignment = c >= 2 ? 1 : 0;
    }
    table->BorderTitleTop = table->BorderTitleBottom = true;
    table->BorderTitleVerticalInside = table->BorderTitleVerticalOutside = true;
    table->BorderRowsBottom = table->BorderRowsTop = true;
    table->BorderRowsVerticalInside = table->BorderRowsVerticalOutside = true;
    for (int r = 0; r < rows; ++r) {
      const int row = table->AddRow();
      table->SetCellText(row, 0, r + 1);
      table->SetCellText(row, 1, QString("Usługa %1 – naprawa żurawia").arg(r + 1));
      table->SetCellText(row, 2, "1,000");
      table->SetCellText(row, 3, QString("%1,00 zł").arg(100 + r));
    }
    const int e = report->AddSection("bottom");
    report->Sections(e)->AddLabel();
    report->Sections(e)->Labels(0)->Caption = "Do zapłaty: 12 345,00 zł";
    report->Sections(e)->Labels(0)->Width = 300;
    report->Sections(e)->Labels(0)->Top = 10;
    return report;
  }
};

TEST_F(Printing, PreparationEmptiesInvoiceFootersAndHidesEmptyColumns) {
  struct Case {
    QString title;
    bool footerKept;
  };
  for (const Case& c :
       std::vector<Case>{{"FAKTURA VAT 1/2024", false}, {"KOREKTA 1", false}, {"faktura", true}}) {
    SCOPED_TRACE(c.title.toStdString());
    auto report = SampleReport(c.title, 1);
    report->Tables(0)->Cols(2)->Width = 0;
    report->Tables(0)->Cols(3)->Width = 0.5f;
    PrepareReport(*report);
    EXPECT_EQ(report->Footer()->Labels(0)->Caption.isEmpty(), !c.footerKept);
    EXPECT_FALSE(report->Tables(0)->Cols(2)->Visible);
    EXPECT_TRUE(report->Tables(0)->Cols(3)->Visible);
    EXPECT_EQ(report->PageCount(), 1);
    EXPECT_FALSE(report->Tables(0)->Stosuenk.isEmpty());
  }
}

TEST_F(Printing, NamesOfThePrintoutAndTheJob) {
  auto a = SampleReport("Lista kontrahentów", 1);
  auto b = SampleReport("Druga", 1);
  auto c = SampleReport("Trzecia", 1);
  EXPECT_EQ(PrintoutName({}), "Dokumentów: 0");
  EXPECT_EQ(PrintoutName({a.get()}), "Lista kontrahentów");
  EXPECT_EQ(PrintoutName({a.get(), b.get(), c.get()}), "Dokumentów: 3");
  EXPECT_EQ(PrintJobName({a.get()}), AppTitle() + " - Lista kontrahentów");
  EXPECT_EQ(PrintJobName({a.get(), b.get(), c.get()}), AppTitle() + " - dokumenty");
}

TEST_F(Printing, ProgressCountsThePagesOfAllReports) {
  auto first = SampleReport("Pierwszy", 150);
  auto second = SampleReport("Drugi", 300);
  first->CheckReport();
  second->CheckReport();
  const int total = first->PageCount() + second->PageCount();
  ASSERT_GE(first->PageCount(), 2);
  ASSERT_GE(second->PageCount(), 3);

  ReportPages pages;
  ReportPreview_Loading loading;
  loading.SetReportsList({first.get(), second.get()});
  loading.hImage = &pages;
  EXPECT_EQ(loading.Status->title(), QString("Trwa ładowanie strony 1 z %1").arg(total));
  loading.SetStatus();
  EXPECT_EQ(loading.Status->title(), QString("Trwa ładowanie strony 1 z %1.").arg(total));
  QStringList statuses;
  RenderReports({first.get(), second.get()}, pages, [&] {
    loading.SetStatus();
    statuses << loading.Status->title();
  });
  EXPECT_EQ(pages.size(), total);
  EXPECT_EQ(statuses.first(), QString("Trwa ładowanie strony 1 z %1.").arg(total));
  EXPECT_TRUE(statuses.contains(QString("Trwa ładowanie strony %1 z %1.").arg(total)));
  EXPECT_EQ(statuses.last(), "Zakończono ładowanie stron.");
  EXPECT_DOUBLE_EQ(loading.LoadingBar->Fraction(), 1.0);
}

// The printout of several pages on the 1200-dpi PDF printer: real text with
// its Polish letters, each page's texts on their page, at the places the
// report gave them.
TEST_F(Printing, SeveralPagesToPdfAt1200Dpi) {
  const QString pdf = testsupport::ArtifactsDir() + "/report_pages.pdf";
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  auto report = SampleReport("Rejestr sprzedaży VAT", 250);
  PrepareReport(*report);
  const int pageCount = report->PageCount();
  ASSERT_GE(pageCount, 3);
  ReportPages pages;
  RenderReports({report.get()}, pages);
  ASSERT_EQ(pages.size(), pageCount);
  ASSERT_TRUE(PrintPages(*PrinterDC, pages, PrintJobName({report.get()})));
  ASSERT_TRUE(QFile::exists(pdf));

  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  for (int p = 1; p <= pageCount; ++p) {
    SCOPED_TRACE(p);
    QProcess run;
    run.start(pdftotext, {"-f", QString::number(p), "-l", QString::number(p), "-bbox", pdf, "-"});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString page = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_TRUE(page.contains(QString(">Strona</word>"))) << page.left(500).toStdString();
    EXPECT_TRUE(page.contains(QString(">%1/%2</word>").arg(p).arg(pageCount)));
    EXPECT_EQ(page.contains(">Zażółć</word>"), p == 1);
    EXPECT_EQ(page.contains(">jaźń</word>"), p == 1);
    EXPECT_EQ(page.contains(">Lp.</word>"), p == 1);
    EXPECT_TRUE(page.contains(">naprawa</word>"));
    EXPECT_EQ(page.contains(">zapłaty:</word>"), p == pageCount);
    // Positions in points: the header title at the left margin (38 px).
    const QRegularExpression title(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>Rejestr</word>)re");
    const auto match = title.match(page);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_NEAR(match.captured(1).toDouble(), 38 * 0.75, 1.5);
    EXPECT_NEAR(match.captured(2).toDouble(), 40 * 0.75, 4);
    // Fonts keep their sizes: the 14-point title and the 8-point cells.
    const QRegularExpression box(
        R"re(yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">(Rejestr|naprawa)</word>)re");
    for (auto it = box.globalMatch(page); it.hasNext();) {
      const auto word = it.next();
      const double height = word.captured(2).toDouble() - word.captured(1).toDouble();
      if (word.captured(3) == "Rejestr") {
        EXPECT_NEAR(height, 14 * 1.15, 2);
      } else {
        EXPECT_NEAR(height, 8 * 1.15, 1.5);
      }
    }
  }

  // Every page as an image, for a person to look at.
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  if (pdftoppm.isEmpty()) return;
  QDir artifacts(testsupport::ArtifactsDir());
  for (const QString& old : artifacts.entryList({"report_page-*.png"})) artifacts.remove(old);
  QProcess render;
  render.start(pdftoppm, {"-png", "-r", "60", pdf, artifacts.filePath("report_page")});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QStringList images = artifacts.entryList({"report_page-*.png"});
  EXPECT_EQ(images.size(), pageCount);
  for (const QString& name : images) {
    const QImage image(artifacts.filePath(name));
    // A4 at 60 dpi, portrait.
    EXPECT_NEAR(image.width(), 496, 2) << name.toStdString();
    EXPECT_NEAR(image.height(), 702, 2) << name.toStdString();
  }
}

TEST_F(Printing, APrintRunAsksForThePrinterEachTime) {
  const QString pdf = testsupport::TempDir() + "/run.pdf";
  bool accept = false;
  int dialogs = 0;
  reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
    ++dialogs;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return accept;
  });
  auto report = SampleReport("Lista towarów", 70);
  PrepareReport(*report);
  RunPrintJob({report.get()}, nullptr);  // cancelled: nothing rendered or printed
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(QFile::exists(pdf));
  accept = true;
  RunPrintJob({report.get()}, nullptr);
  EXPECT_EQ(dialogs, 2);
  ASSERT_TRUE(QFile::exists(pdf));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QRegularExpression page(R"(/Type\s*/Page(?!s))");
  EXPECT_EQ(QString::fromLatin1(bytes).count(page), report->PageCount());
}

TEST_F(Printing, NothingIsPrintedWhenThePagesAreNotAllMade) {
  const QString pdf = testsupport::TempDir() + "/niepelny.pdf";
  reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });

  // "Anuluj" in the progress window before it renders.
  auto report = SampleReport("Lista towarów", 70);
  PrepareReport(*report);
  {
    ModalCapture cancel;
    cancel.Answer("ReportPreview_Loading",
                  [](QDialog& loading) { testsupport::ClickButton(loading, "Anuluj"); });
    RunPrintJob({report.get()}, nullptr);
  }
  EXPECT_FALSE(QFile::exists(pdf));

  // A cell naming a font style the report never registered: the print run
  // reports it and prints nothing, rather than letting the error out of the
  // button's handler.
  report->Tables(0)->Rows(3)->SetFontStyle(1, "brak");
  vb::MsgBoxCapture capture;
  RunPrintJob({report.get()}, nullptr);
  EXPECT_FALSE(QFile::exists(pdf));
  ASSERT_EQ(capture.Calls().size(), 1);
  EXPECT_TRUE(capture.LastPrompt().startsWith("Wystąpił nieoczekiwany błąd!"))
      << capture.LastPrompt().toStdString();
}

// "Anuluj" after some pages were made: the pages made so far go nowhere
// (they wait for the last one before anything is sent).
TEST_F(Printing, AnulujWhileThePagesAreMadePrintsNothing) {
  const QString pdf = testsupport::TempDir() + "/przerwany.pdf";
  reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  auto report = SampleReport("Lista towarów", 3000);
  PrepareReport(*report);
  ASSERT_GT(report->PageCount(), 20);
  int madeAtClick = -1;
  {
    ModalCapture cancel;
    cancel.Answer("ReportPreview_Loading", [&](QDialog& window) {
      auto& loading = static_cast<ReportPreview_Loading&>(window);
      QElapsedTimer clock;
      clock.start();
      while (loading.isVisible() && loading.PagesMade() < 5 && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
      madeAtClick = loading.PagesMade();
      testsupport::ClickButton(loading, "Anuluj");
    });
    EXPECT_FALSE(RunPrintJob({report.get()}, nullptr));
  }
  EXPECT_GE(madeAtClick, 5);
  EXPECT_LT(madeAtClick, report->PageCount());
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(Printing, AReportLeavingThePaperAsksWhetherToChangeIt) {
  const QString pdf = testsupport::TempDir() + "/szeroki.pdf";
  int dialogs = 0;
  reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
    ++dialogs;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  // A line of the closing section runs 60 pixels past the sheet.
  auto report = KeptBuild([] {
    auto made = SampleLayout("Lista towarów", 5);
    VBReportSection* bottom = made->Sections(1);
    bottom->Lines(bottom->AddLine())->Width = made->PageWidth() + 60;
    return made;
  });
  PrepareReport(*report);
  const QString question =
      "Dokument wychodzi poza obszar drukowania!\r\nCzy chcesz zmienić wielkość papieru?";
  struct Case {
    QList<int> answers;
    int dialogs;
    bool printed;
  };
  // Yes opens the dialog again (the same paper asks again); No prints as
  // laid out; Cancel ends the run.
  for (const Case& c : std::vector<Case>{{{vb::vbCancel}, 1, false},
                                         {{vb::vbYes, vb::vbCancel}, 2, false},
                                         {{vb::vbYes, vb::vbNo}, 2, true}}) {
    dialogs = 0;
    QFile::remove(pdf);
    vb::MsgBoxCapture boxes;
    for (int answer : c.answers) boxes.Answer(answer);
    EXPECT_EQ(RunPrintJob({report.get()}, nullptr), c.printed);
    ASSERT_EQ(boxes.Calls().size(), c.answers.size());
    for (const vb::MsgBoxCall& call : boxes.Calls()) {
      EXPECT_EQ(call.prompt, question);
      EXPECT_EQ(call.buttons, vb::vbExclamation | vb::vbYesNoCancel);
    }
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_EQ(QFile::exists(pdf), c.printed);
  }
}

// A report whose margins are none and whose name column takes what the
// page leaves: what it is laid out as depends on the printer, and a sum
// under the last two columns placed from them.
std::unique_ptr<VBReport> EdgeToEdge() {
  auto report = std::make_unique<VBReport>();
  report->DefaultFont = StdFont::Make("Tahoma", 8);
  report->Title = "Lista towarów";
  report->SetMarginLeft(0);
  report->SetMarginRight(0);
  VBReportHeader* header = report->Header();
  VBReportSectionLine* rule = header->Lines(header->AddLine());
  report->TakePrintableWidth(rule->Width, -100);
  VBReportTable* table = report->Tables(report->AddTable("pozycje"));
  table->SetColsCount(4);
  const float printable = report->PageWidth() - report->MarginLeft() - report->MarginRight();
  const float widths[4] = {40, printable - 40 - 100 - 157 - 2, 100, 157};
  for (int c = 0; c < 4; ++c) table->Cols(c)->Width = widths[c];
  for (int r = 0; r < 120; ++r) {
    const int row = table->AddRow();
    table->SetCellText(row, 0, r + 1);
    table->SetCellText(row, 1, QString("Usługa %1 – naprawa żurawia").arg(r + 1));
    table->SetCellText(row, 2, "1,000");
    table->SetCellText(row, 3, QString("%1,00 zł").arg(100 + r));
  }
  table->Cols(0)->Visible = false;
  VBReportSection* razem = report->Sections(report->AddSection("razem"));
  VBReportSectionTextBox* sums = razem->TextBoxs(razem->AddTextBox());
  sums->Text = "12 345,00";
  report->PlaceFromColumns(sums->Left, &sums->Width, 0, 2, 3, 2, -4);
  return report;
}

TEST_F(Printing, ElementsArePlacedFromTheColumns) {
  auto report = EdgeToEdge();
  const VBReportSectionTextBox& sums = *report->Sections(0)->TextBoxs(0);
  const VBReportTable& items = *report->Tables(0);
  // The hidden first column counts for nothing.
  const float lw = report->GlobalLineWidth;
  EXPECT_FLOAT_EQ(sums.Left, items.Cols(1)->Width + lw + 2);
  EXPECT_FLOAT_EQ(sums.Width, items.Cols(2)->Width + lw + items.Cols(3)->Width - 4);
  EXPECT_FLOAT_EQ(report->Header()->Lines(0)->Width, report->PageWidth() - 100);
}

TEST_F(Printing, APrinterChosenInTheDialogBuildsTheReportAfreshForIt) {
  // Built on the printer of the settings, without an edge; the dialog
  // chooses one whose edges are 30 points (40 screen pixels): the report
  // is built again for it, in the same object, and is then what a build
  // for that printer makes; the question is not asked, since it fits.
  int builds = 0;
  auto report = KeptBuild([&builds] {
    ++builds;
    return EdgeToEdge();
  });
  PrepareReport(*report);
  EXPECT_FALSE(report->BuiltForOtherPrinter());
  const VBReportHeader* header = report->Header();
  const float widthBefore = report->Tables(0)->Cols(1)->Width;
  const QString pdf = testsupport::TempDir() + "/krawedzie.pdf";
  auto edges = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageMargins(QMarginsF(30, 30, 30, 30), QPageLayout::Point);
    return true;
  };
  {
    reporttest::PrintDialogAnswer dialog(edges);
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(RunPrintJob({report.get()}, nullptr));
    EXPECT_TRUE(boxes.Calls().isEmpty()) << boxes.LastPrompt().toStdString();
  }
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(report->BuiltForOtherPrinter());
  // The report is the same object; its parts are new ones, its own.
  EXPECT_NE(report->Header(), header);
  EXPECT_EQ(report->Header()->Creator, report.get());
  EXPECT_EQ(report->Tables(0)->Creator, report.get());
  EXPECT_EQ(report->Sections(0)->Creator, report.get());
  EXPECT_NEAR(report->MarginLeft(), 40, 0.01);
  EXPECT_NEAR(report->MarginRight(), 40, 0.01);
  EXPECT_LT(report->Tables(0)->Cols(1)->Width, widthBefore - 40);

  // A build for that printer, prepared and laid out as the print run does.
  auto fresh = EdgeToEdge();
  PrepareReport(*fresh);
  fresh->SizeColumnsFromShares();
  fresh->CheckReport();
  EXPECT_EQ(report->PageCount(), fresh->PageCount());
  EXPECT_FLOAT_EQ(report->Header()->Lines(0)->Width, fresh->Header()->Lines(0)->Width);
  for (int c = 0; c < 4; ++c)
    EXPECT_FLOAT_EQ(report->Tables(0)->Cols(c)->Width, fresh->Tables(0)->Cols(c)->Width);
  EXPECT_FLOAT_EQ(report->Sections(0)->TextBoxs(0)->Left, fresh->Sections(0)->TextBoxs(0)->Left);
  EXPECT_FLOAT_EQ(report->Sections(0)->TextBoxs(0)->Width, fresh->Sections(0)->TextBoxs(0)->Width);
  // The page count the footers print is that of the pages made.
  ReportPages pages;
  RenderReports({report.get()}, pages);
  EXPECT_EQ(pages.size(), report->PageCount());

  // The same printer chosen again: nothing is built anew.
  {
    reporttest::PrintDialogAnswer dialog(edges);
    vb::MsgBoxCapture boxes;
    ASSERT_TRUE(RunPrintJob({report.get()}, nullptr));
  }
  EXPECT_EQ(builds, 2);

  // Back on a printer without an edge, the margins come down again to what
  // the builder asked for.
  reporttest::UsePdfPrinter(1200, 0);
  ASSERT_TRUE(report->BuiltForOtherPrinter());
  EXPECT_TRUE(LayOutReports({report.get()}));
  EXPECT_EQ(builds, 3);
  EXPECT_NEAR(report->MarginLeft(), 0, 0.01);
  EXPECT_NEAR(report->Tables(0)->Cols(1)->Width, widthBefore, 1);
}

TEST_F(Printing, AJobThatCannotStartIsReported) {
  PrinterDC->setOutputFileName(testsupport::TempDir() + "/brak/folder/x.pdf");
  auto report = SampleReport("X", 1);
  PrepareReport(*report);
  ReportPages pages;
  RenderReports({report.get()}, pages);
  vb::MsgBoxCapture capture;
  EXPECT_FALSE(PrintPages(*PrinterDC, pages, "X"));
  EXPECT_EQ(capture.LastPrompt(), "Nie udało się rozpocząć drukowania!");
}

}  // namespace

namespace {

TEST_F(Printing, PrintWindowNamesTheListAndNullOpensNothing) {
  PrintReports(nullptr);  // returns at once
  PrintReport(nullptr);
  struct Case {
    int reports;
    QString name;
  };
  for (const Case& c : std::vector<Case>{{0, "Dokumentów: 0"}, {1, "Faktura"}, {3, "Dokumentów: 3"}}) {
    std::vector<std::unique_ptr<VBReport>> owned;
    ReportsList list;
    for (int i = 0; i < c.reports; ++i) {
      owned.push_back(SampleReport("Faktura", 1));
      list.append(owned.back().get());
    }
    QString shown;
    modal.Answer("Drukuj", [&](QDialog& dialog) {
      auto& window = static_cast<Drukuj&>(dialog);
      shown = window.Nazwa->text();
      EXPECT_EQ(window.windowTitle(), "Drukowanie");
      window.grab().save(testsupport::ArtifactsDir() + "/print_window.png");
      testsupport::ClickButton(window, "Zamknij");
    });
    PrintReports(&list);
    EXPECT_EQ(shown, c.name);
  }
}

}  // namespace
