// The preview window: loading, zoom, scroll bars, the page's place in the
// view and the page buttons; a long printout laid out behind its first page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <functional>

#include "controls/bluecommand.h"
#include "platform/msgbox.h"
#include "reports/invoicereports/dluznicy.h"
#include "reports/invoicereports/lista_faktur.h"
#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/printing.h"
#include "reports/report_fixture.h"
#include "reports/reportpreview.h"
#include "reports/template.h"
#include "shared/modal.h"
#include "shared/startup.h"
#include "support/testsupport.h"
#include "support/userinput.h"

namespace {

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    reporttest::UsePdfPrinter(1200, 0);
    // The progress window renders the pages and closes itself.
    modal.Answer("ReportPreview_Loading", testsupport::WaitUntilClosed, true);
  }
  void TearDown() override { reporttest::ResetPrinterState(); }

  ModalCapture modal;

  // Made as every printout is, its build kept.
  static std::unique_ptr<VBReport> ReportOfPages(int pages) {
    return KeptBuild([pages] { return PagesLayout(pages); });
  }
  static std::unique_ptr<VBReport> PagesLayout(int pages) {
    auto report = std::make_unique<VBReport>();
    report->SetMarginLeft(38);
    report->SetMarginTop(40);
    for (int p = 0; p < pages; ++p) {
      const int s = report->AddSection("strona");
      report->Sections(s)->AddLabel();
      report->Sections(s)->Labels(0)->Caption = QString("Treść strony %1").arg(p + 1);
      report->Sections(s)->Labels(0)->Width = 300;
      if (p + 1 < pages) report->MakeNewPage();
    }
    report->CheckReport();
    return report;
  }

  // The preview of the report, loaded and shown; a size other than empty
  // shows it restored at that size instead of maximised.
  static std::unique_ptr<ReportPreview> Show(VBReport& report, QSize size = QSize()) {
    auto preview = std::make_unique<ReportPreview>();
    preview->SetReportsList({&report});
    EXPECT_TRUE(preview->Load());
    if (size.isValid()) {
      preview->setWindowState(Qt::WindowNoState);
      preview->resize(size);
    }
    preview->show();
    return preview;
  }
};

TEST_F(Preview, AnEmptyListIsRefused) {
  vb::MsgBoxCapture capture;
  ReportPreview preview;
  EXPECT_FALSE(preview.Load());
  EXPECT_EQ(capture.LastPrompt(), "Nieprawidłowe źródło danych!");
}

TEST_F(Preview, OnePageAt75PercentInALargeWindowIsCentred) {
  auto report = ReportOfPages(1);
  auto shown = Show(*report, QSize(1200, 1000));
  ReportPreview& preview = *shown;
  EXPECT_EQ(preview.poleZoom->count(), 5);
  EXPECT_EQ(preview.poleZoom->currentText(), "75%");
  EXPECT_EQ(preview.lblStatus->text(), "1 / 1");
  EXPECT_FALSE(preview.ScrollX->isEnabled());
  EXPECT_FALSE(preview.ScrollY->isEnabled());
  const QSizeF page = preview.ZoomedPageSize();
  EXPECT_NEAR(page.width(), report->PageWidth() * 0.75, 0.01);
  const QSize view = preview.Prev->contentsRect().size();
  const QPointF offset = preview.PageOffset();
  EXPECT_NEAR(-offset.x(), std::trunc(view.width() / 2.0 - page.width() / 2), 0.01);
  EXPECT_NEAR(-offset.y(), std::trunc(view.height() / 2.0 - page.height() / 2), 0.01);

  const QImage shot = preview.grab().toImage();
  shot.save(testsupport::ArtifactsDir() + "/report_preview.png");
  const QPoint prev = preview.Prev->mapTo(&preview, QPoint(0, 0));
  // The shadow shows 2 pixels right of and below the page.
  const QPoint corner =
      prev + QPoint(int(-offset.x() + page.width()) + 1, int(-offset.y() + page.height()) + 1);
  EXPECT_EQ(QColor(shot.pixel(corner)), QColor(40, 55, 58));
  EXPECT_EQ(QColor(shot.pixel(corner - QPoint(10, 10))), QColor(Qt::white));
}

TEST_F(Preview, ZoomOnASmallWindowScrollsFromCornerToCorner) {
  auto report = ReportOfPages(3);
  auto shown = Show(*report, QSize(700, 500));
  ReportPreview& preview = *shown;
  preview.poleZoom->setCurrentIndex(4);  // 150%
  ASSERT_TRUE(preview.ScrollX->isEnabled());
  ASSERT_TRUE(preview.ScrollY->isEnabled());
  EXPECT_EQ(preview.PageOffset(), QPointF(0, 0));
  const QSize view = preview.Prev->contentsRect().size();
  const QSizeF page = preview.ZoomedPageSize();
  preview.ScrollX->setValue(preview.ScrollX->maximum());
  preview.ScrollY->setValue(preview.ScrollY->maximum());
  EXPECT_NEAR(preview.PageOffset().x(), page.width() - view.width(), 0.01);
  EXPECT_NEAR(preview.PageOffset().y(), page.height() - view.height(), 0.01);

  // A page button and a zoom change take the view back to the corner.
  preview.NavigateRight_Click();
  EXPECT_EQ(preview.ScrollX->value(), 0);
  EXPECT_EQ(preview.ScrollY->value(), 0);
  EXPECT_EQ(preview.lblStatus->text(), "2 / 3");
  preview.ScrollY->setValue(3);
  preview.poleZoom->setCurrentIndex(3);
  EXPECT_EQ(preview.ScrollY->value(), 0);
}

TEST_F(Preview, PageButtonsStopAtTheEnds) {
  auto report = ReportOfPages(3);
  auto shown = Show(*report);
  ReportPreview& preview = *shown;
  ASSERT_EQ(preview.PagesCount(), 3);
  struct Step {
    void (ReportPreview::*button)();
    QString status;
  };
  const std::vector<Step> steps = {
      {&ReportPreview::NavigateLeft_Click, "1 / 3"},     {&ReportPreview::NavigateLeftMax_Click, "1 / 3"},
      {&ReportPreview::NavigateRightMax_Click, "3 / 3"}, {&ReportPreview::NavigateRight_Click, "3 / 3"},
      {&ReportPreview::NavigateLeft_Click, "2 / 3"},     {&ReportPreview::NavigateLeftMax_Click, "1 / 3"},
      {&ReportPreview::NavigateRight_Click, "2 / 3"}};
  for (const Step& step : steps) {
    (preview.*step.button)();
    EXPECT_EQ(preview.lblStatus->text(), step.status);
  }
  EXPECT_EQ(preview.CurrentPageNr(), 2);
}

TEST_F(Preview, ALongPageCounterReadsWholeBetweenArrowsThatStayClickable) {
  auto report = ReportOfPages(3);
  auto shown = Show(*report);
  ReportPreview& preview = *shown;
  const QList<BlueCommand*> arrows = {preview.NavigateLeftMax, preview.NavigateLeft, preview.NavigateRight,
                                      preview.NavigateRightMax};
  QList<QRect> made;
  for (BlueCommand* arrow : arrows) made << arrow->geometry();
  const QRect madeCounter = preview.lblStatus->geometry();
  const QRect madeZoom = preview.poleZoom->geometry();
  for (const QString counter : {"1 / 3", "2750 / 2750", "9999 / 9999", "123456 / 123456"}) {
    SCOPED_TRACE(counter.toStdString());
    preview.ShowCounter(counter);
    EXPECT_EQ(preview.lblStatus->text(), counter);
    // The text, centred in the counter, lies wholly inside it and between
    // the arrows.
    const QRect label = preview.lblStatus->geometry();
    const int text = preview.lblStatus->fontMetrics().horizontalAdvance(counter);
    const int textLeft = label.center().x() - text / 2;
    EXPECT_GE(label.width(), text);
    EXPECT_GT(textLeft, preview.NavigateLeft->geometry().right());
    EXPECT_LT(textLeft + text, preview.NavigateRight->geometry().left());
    EXPECT_EQ(preview.childAt(label.center()), preview.lblStatus);
    // Every point of each arrow, also where the counter overlaps it, is the
    // arrow's: it is painted whole and takes the click there. The arrows
    // keep their size and order, and the zoom list stays clear of them.
    for (qsizetype i = 0; i < arrows.size(); ++i) {
      BlueCommand* arrow = arrows[i];
      const QRect area = arrow->geometry();
      EXPECT_EQ(area.size(), made[i].size());
      EXPECT_EQ(area.top(), made[i].top());
      if (i > 0) {
        EXPECT_GT(area.left(), arrows[i - 1]->geometry().right());
      }
      int covered = 0;
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
          QWidget* hit = preview.childAt(x, y);
          if (hit != arrow && !arrow->isAncestorOf(hit)) ++covered;
        }
      EXPECT_EQ(covered, 0) << arrow->Caption().toStdString();
    }
    EXPECT_GT(preview.poleZoom->geometry().left(), preview.NavigateRightMax->geometry().right());
    EXPECT_EQ(preview.poleZoom->size(), madeZoom.size());
  }
  // A short counter leaves everything where the window was made.
  preview.ShowCounter("1 / 3");
  EXPECT_EQ(preview.lblStatus->geometry(), madeCounter);
  for (qsizetype i = 0; i < arrows.size(); ++i) EXPECT_EQ(arrows[i]->geometry(), made[i]);
  EXPECT_EQ(preview.poleZoom->geometry(), madeZoom);

  // Moved aside by a long counter, the arrows take the clicks where they
  // are shown.
  preview.ShowCounter("9999 / 9999");
  testsupport::ClickAt(preview.NavigateRightMax);
  EXPECT_EQ(preview.CurrentPageNr(), 3);
  EXPECT_EQ(preview.lblStatus->text(), "3 / 3");
  preview.ShowCounter("9999 / 9999");
  testsupport::ClickAt(preview.NavigateLeft);
  EXPECT_EQ(preview.CurrentPageNr(), 2);
  EXPECT_EQ(preview.lblStatus->geometry(), madeCounter);
}

}  // namespace

namespace {

TEST_F(Preview, OptionsRendersThePagesAgainForTheNewPrinter) {
  auto report = ReportOfPages(2);
  auto shown = Show(*report);
  ReportPreview& preview = *shown;
  preview.NavigateRight_Click();
  const float portraitWidth = preview.ZoomedPageSize().width();
  bool accept = false;
  reporttest::PrintDialogAnswer dialog([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(testsupport::TempDir() + "/opcje.pdf");
    printer.setPageOrientation(QPageLayout::Landscape);
    return accept;
  });
  preview.ButtonProperties_Click();  // cancelled: the pages stay
  EXPECT_FLOAT_EQ(preview.ZoomedPageSize().width(), portraitWidth);
  accept = true;
  preview.ButtonProperties_Click();
  EXPECT_GT(preview.ZoomedPageSize().width(), preview.ZoomedPageSize().height());
  EXPECT_EQ(preview.PagesCount(), 2);
  EXPECT_EQ(preview.lblStatus->text(), "2 / 2");
  EXPECT_EQ(preview.PageAt(0).boundingRect().width(), qRound(report->PageWidth()));
}

// Every thin rule of a table stays in the preview at 75 % (the zoom it opens
// at), as at 100 % and on paper: a rule of one pixel drawn at three quarters
// of a pixel left out every fourth or so of the dispatch book's row rules.
TEST_F(Preview, ThinRulesOfATableStayAtEveryZoom) {
  PotwierdzenieNadaniaPrintData data;
  for (int i = 1; i <= 30; ++i)
    data.wiersze << QStringList{
        QString::number(i), QStringLiteral("Adresat %1").arg(i), "20", "", "", "", "", "3,90", ""};
  data.suma = QStringLiteral("117,00");
  bool read = false;
  const QString templateText =
      ReadTemplateFile(AppPath() + QStringLiteral("/szablony/lista_faktur/Domyslny.zvs"), &read);
  ASSERT_TRUE(read);
  std::unique_ptr<VBReport> report = BuildPotwierdzenieNadaniaReport(data, templateText, {38, 40, 38, 40});
  ASSERT_TRUE(report);
  auto shown = Show(*report, QSize(1400, 1200));
  ReportPreview& preview = *shown;
  // The pixel rows of the page that a horizontal rule crosses at least half
  // the page's width, counted as separate rules.
  const auto rules = [&preview] {
    QApplication::processEvents();
    const QImage shot = preview.Prev->grab().toImage();
    const QSizeF page = preview.ZoomedPageSize();
    const QPointF at = -preview.PageOffset();
    int count = 0;
    bool inRule = false;
    for (int y = int(at.y()); y < int(at.y() + page.height()) && y < shot.height(); ++y) {
      int dark = 0;
      for (int x = int(at.x()); x < int(at.x() + page.width()) && x < shot.width(); ++x)
        if (qGray(shot.pixel(x, y)) < 200) ++dark;
      const bool rule = dark > page.width() / 2;
      if (rule && !inRule) ++count;
      inRule = rule;
    }
    return count;
  };
  preview.poleZoom->setCurrentIndex(preview.poleZoom->findText(QStringLiteral("100%")));
  const int full = rules();
  ASSERT_GE(full, 31);  // a rule under the header and under every row
  preview.poleZoom->setCurrentIndex(preview.poleZoom->findText(QStringLiteral("75%")));
  EXPECT_EQ(rules(), full);
}

}  // namespace

namespace {

// A long printout: shown from its first page while the rest is laid out
// behind it, the counter growing, and in the end the pages and their count
// of the one-shot layout. One page found a tick, so that the walk is
// seen at work whatever the machine's speed.
TEST_F(Preview, ALongPrintoutIsShownFromItsFirstPageAndEndsAsTheOneShotLayout) {
  constexpr int kRows = 3000;
  auto report = reporttest::LongList(kRows);
  // As the print window prepares it: nothing counted before the preview.
  PrepareReportUncounted(*report);
  ASSERT_EQ(report->PageCount(), 0);
  ReportPreview preview;
  ASSERT_TRUE(reporttest::LoadFindingOneATick(preview, *report, QSize(900, 700)));
  preview.show();
  ASSERT_TRUE(preview.LayingOut());
  EXPECT_TRUE(preview.ButtonCancel->isVisible());
  EXPECT_EQ(preview.PagesCount(), 1);
  EXPECT_EQ(preview.lblStatus->text(), "1 / 1");
  // The first page is on the screen, its count still to come.
  const QImage first = preview.Prev->grab().toImage();
  const QPointF offset = preview.PageOffset();
  const QSizeF page = preview.ZoomedPageSize();
  EXPECT_EQ(QColor(first.pixel(int(-offset.x() + page.width() / 2), int(-offset.y() + 20))),
            QColor(Qt::white));
  EXPECT_NE(reporttest::FindText(reporttest::TextsOf(preview.PageAt(0)), "Strona 1/…"), nullptr);

  // The rest found a page a tick, the counter growing with each; the page
  // buttons reach as far as the pages found.
  QStringList counters{preview.lblStatus->text()};
  QElapsedTimer waited;
  waited.start();
  while (preview.LayingOut() && waited.elapsed() < 60000) {
    QCoreApplication::processEvents();
    if (counters.last() != preview.lblStatus->text()) counters << preview.lblStatus->text();
    if (counters.size() == 5 && preview.CurrentPageNr() == 1) {
      testsupport::ClickAt(preview.NavigateRightMax);
      EXPECT_EQ(preview.CurrentPageNr(), preview.PagesCount());
      testsupport::ClickAt(preview.NavigateLeftMax);
      counters << preview.lblStatus->text();
    }
  }
  ASSERT_FALSE(preview.LayingOut());
  EXPECT_FALSE(preview.ButtonCancel->isVisible());
  int last = 0;
  for (const QString& counter : counters) {
    const int found = counter.section(" / ", 1).toInt();
    EXPECT_TRUE(counter.startsWith("1 / ")) << counter.toStdString();
    EXPECT_GE(found, last) << counter.toStdString();
    last = found;
  }

  // Done: the pages of the layout made at once, and their count.
  auto reference = reporttest::LongList(kRows);
  PrepareReport(*reference);
  ReportPages pages;
  RenderReports({reference.get()}, pages);
  ASSERT_GT(pages.size(), 40);
  EXPECT_GE(counters.size(), pages.size());
  ASSERT_EQ(preview.PagesCount(), pages.size());
  EXPECT_EQ(report->PageCount(), reference->PageCount());
  EXPECT_EQ(preview.lblStatus->text(), QString("1 / %1").arg(pages.size()));
  for (int i = 0; i < int(pages.size()); ++i) {
    EXPECT_EQ(reporttest::Marks(preview.PageAt(i)), reporttest::Marks(pages[i])) << "page " << i + 1;
    EXPECT_EQ(preview.PageAt(i).boundingRect(), pages[i].boundingRect());
  }
  EXPECT_NE(
      reporttest::FindText(reporttest::TextsOf(preview.PageAt(0)), QString("Strona 1/%1").arg(pages.size())),
      nullptr);
}

// "Opcje" on a long printout, another printer chosen: the printout is built
// again for it, seconds for a long one, with "Anuluj" shown. "Anuluj" or
// Escape meanwhile stops the build, and the preview is as it was: its pages
// and the page shown, the walk finding the rest, the report and the printer
// of before; no other click reached the window meanwhile. "Opcje" again,
// not stopped, lays the pages out for the new printer.
TEST_F(Preview, AnulujOrEscapeStopsTheBuildForAnotherPrinterAndLeavesThePreviewAsItWas) {
  const struct {
    const char* name;
    std::function<void(ReportPreview&)> stop;
  } cases[] = {
      {"Anuluj", [](ReportPreview& preview) { userinput::Click(preview.ButtonCancel); }},
      {"Escape",
       [](ReportPreview& preview) {
         // Pressed in the preview, the window the user works in (the
         // offscreen platform makes no window active).
         QWidget* target = preview.focusWidget() ? preview.focusWidget() : &preview;
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(target, &press);
         QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(target, &release);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPrinter* before = reporttest::UsePdfPrinter(1200, 0);
    int builds = 0;
    std::function<void()> whileBuilt;
    std::unique_ptr<VBReport> report = KeptBuild([&] {
      ++builds;
      if (whileBuilt) whileBuilt();
      return reporttest::LongListLayout(3000);
    });
    builds = 0;
    PrepareReportUncounted(*report);
    ReportPreview preview;
    ASSERT_TRUE(reporttest::ShowWhileFinding(preview, *report));
    userinput::Click(preview.NavigateRight);
    ASSERT_EQ(preview.CurrentPageNr(), 2);
    const QSizeF page = preview.ZoomedPageSize();
    const float width = report->PageWidth();
    int printed = 0;
    QObject::connect(preview.ButtonPrint, &BlueCommand::Click, [&printed] { ++printed; });
    reporttest::PrintDialogAnswer dialog([](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(testsupport::TempDir() + "/opcje.pdf");
      printer.setPageOrientation(QPageLayout::Landscape);
      return true;
    });
    // While the book is built: "Drukuj" clicked, then the stop.
    bool cancelShown = false;
    whileBuilt = [&] {
      QTimer::singleShot(0, [&] {
        cancelShown = preview.ButtonCancel->isVisible();
        userinput::Click(preview.ButtonPrint);
        c.stop(preview);
      });
    };
    userinput::Click(preview.ButtonProperties);
    whileBuilt = nullptr;
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(PrinterDC.get(), before);
    EXPECT_EQ(PrinterDC->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_FLOAT_EQ(report->PageWidth(), width);
    EXPECT_EQ(preview.ZoomedPageSize(), page);
    EXPECT_EQ(preview.CurrentPageNr(), 2);
    EXPECT_TRUE(preview.lblStatus->text().startsWith(QStringLiteral("2 / ")))
        << preview.lblStatus->text().toStdString();
    // The walk goes on to the last page, as that of a preview never stopped.
    EXPECT_TRUE(preview.LayingOut());
    for (QElapsedTimer waited; preview.LayingOut();) {
      if (!waited.isValid()) waited.start();
      ASSERT_LT(waited.elapsed(), 60000);
      QCoreApplication::processEvents();
    }
    std::unique_ptr<VBReport> fresh = reporttest::LongListLayout(3000);
    PrepareReport(*fresh);
    EXPECT_EQ(preview.PagesCount(), fresh->PageCount());
    EXPECT_EQ(preview.lblStatus->text(), QString("2 / %1").arg(fresh->PageCount()));

    userinput::Click(preview.ButtonProperties);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(PrinterDC.get(), before);
    EXPECT_GT(preview.ZoomedPageSize().width(), preview.ZoomedPageSize().height());
    preview.close();
  }
}

// "Anuluj" while the pages are found stops it at once: the pages found stay
// to be seen, the window stays open; closed while they are found, the
// window finds no page more.
TEST_F(Preview, AnulujStopsTheLayoutAndKeepsThePagesFound) {
  auto report = reporttest::LongList(3000);
  PrepareReportUncounted(*report);
  for (const bool cancel : {true, false}) {
    ReportPreview preview;
    ASSERT_TRUE(reporttest::ShowWhileFinding(preview, *report));
    if (cancel) {
      testsupport::ClickAt(preview.ButtonCancel);
    } else {
      testsupport::ClickAt(preview.ButtonClose);
    }
    EXPECT_FALSE(preview.LayingOut());
    EXPECT_FALSE(preview.ButtonCancel->isVisible());
    const int found = preview.PagesCount();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(preview.PagesCount(), found);
    EXPECT_EQ(preview.isVisible(), cancel);
    if (!cancel) continue;
    EXPECT_GT(found, 1);
    EXPECT_EQ(preview.lblStatus->text(), QString("1 / %1 z …").arg(found));
    testsupport::ClickAt(preview.NavigateRightMax);
    EXPECT_EQ(preview.lblStatus->text(), QString("%1 / %1 z …").arg(found));
  }
  // Never counted whole: the count is still to come.
  EXPECT_EQ(report->PageCount(), 0);
}

}  // namespace
