#pragma once
// Printer contexts for the report tests: a PDF printer stands in for a real
// one, with a chosen resolution and unprintable edge.
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "reports/lists/potwierdzenie_nadania.h"
#include "reports/printer.h"
#include "reports/printing.h"
#include "reports/reportpreview.h"
#include "reports/vbreport.h"
#include "shared/modal.h"
#include "shared/state.h"
#include "support/testsupport.h"

namespace reporttest {

// Answers every print dialog shown while it lives, through the modal
// capture: `answer` sets the dialog's printer up as a user would and returns
// true for OK. The dialog's own widgets are left out of it (done(), not
// accept()), so the printer is what the answer made it.
class PrintDialogAnswer {
 public:
  explicit PrintDialogAnswer(std::function<bool(QPrinter&)> answer) {
    capture_.Answer(
        QStringLiteral("PrintDialog"),
        [answer = std::move(answer)](QDialog& dialog) {
          QPrinter& printer = *static_cast<QPrintDialog&>(dialog).printer();
          dialog.done(answer(printer) ? QDialog::Accepted : QDialog::Rejected);
        },
        true);
  }

 private:
  ModalCapture capture_;
};

// The dialog's answer of a user who picks a queue of the print service and
// prints: the file output off, as the dialog leaves it for a printer.
inline std::function<bool(QPrinter&)> ChoosesQueue(const QString& queue) {
  return [queue](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setOutputFileName(QString());
    printer.setPrinterName(queue);
    return true;
  };
}

// Makes PrinterDC a PDF printer of A4 paper at the resolution, whose
// unprintable edge is edgePixels printer pixels on every side.
inline QPrinter* UsePdfPrinter(int dpi = 1200, double edgePixels = 0,
                               QPageLayout::Orientation orientation = QPageLayout::Portrait) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(testsupport::TempDir() + "/out.pdf");
  printer->setResolution(dpi);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setPageOrientation(orientation);
  const double pt = edgePixels * 72.0 / dpi;
  printer->setPageMargins(QMarginsF(pt, pt, pt, pt), QPageLayout::Point);
  PrinterDC = std::move(printer);
  return PrinterDC.get();
}

// Prepares `report` and prints its pages to `pdf` through PrinterDC (a PDF
// printer), the file made anew; whether the pages were printed.
[[nodiscard]] inline bool PrintToPdf(VBReport& report, const QString& pdf) {
  QFile::remove(pdf);
  PrinterDC->setOutputFileName(pdf);
  PrepareReport(report);
  ReportPages pages;
  RenderReports({&report}, pages);
  return PrintPages(*PrinterDC, pages, PrintJobName({&report}));
}

// The preview of `report` loaded to find its pages one a tick, whatever
// the machine's speed (restored at `size` when one is given, else
// maximised); whether it loaded.
inline bool LoadFindingOneATick(ReportPreview& preview, VBReport& report, QSize size = QSize()) {
  preview.FirstFindMs = preview.FindSliceMs = 0;
  preview.SetReportsList({&report});
  if (!preview.Load()) return false;
  if (size.isValid()) {
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(size);
  }
  return true;
}

// The preview of `report` loaded and shown, its pages found a slice a
// tick and `ticks` ticks of them gone by; whether it is still finding them
// (a long printout is).
inline bool ShowWhileFinding(ReportPreview& preview, VBReport& report, int ticks = 5) {
  if (!LoadFindingOneATick(preview, report)) return false;
  preview.show();
  for (int i = 0; i < ticks; ++i) QCoreApplication::processEvents();
  return preview.LayingOut();
}

// A dispatch book of `items` letters of one form, each 3,90; `suma` their
// total as the book prints it.
inline PotwierdzenieNadaniaPrintData DispatchBook(int items, const QString& suma) {
  PotwierdzenieNadaniaPrintData data;
  for (int i = 1; i <= items; ++i)
    data.wiersze << QStringList{
        QString::number(i),
        QString("Jan Kowalski %1\r\n90-001 Łódź\r\nPiotrkowska %2").arg(i).arg(i % 200),
        QString(),
        "20",
        QString("RR%1PL").arg(i, 9, 10, QChar('0')),
        "polecony",
        "3,90",
        QString(),
        QString()};
  data.suma = suma;
  return data;
}

// Forgets every printer choice of the run.
inline void ResetPrinterState() {
  PrinterDC.reset();
  PrinterDeviceName.clear();
  PrinterDriverName.clear();
  PrinterDevMode = PrinterDeviceMode();
  PrintDlgData = PrintDialogRecord();
}

}  // namespace reporttest

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QTextItem>
#include <vector>

namespace reporttest {

// What a page draws, as a 96-dpi device sees it: each text with the point
// it starts at, and each filled rectangle (the thin lines).
struct DrawnText {
  QString text;
  QPointF pos;
};

class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { pixmaps.push_back(r); }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    texts.push_back({item.text(), painter()->transform().map(p)});
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) rectangles.push_back(painter()->transform().mapRect(rects[i]));
  }
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i) rectangles.push_back(painter()->transform().mapRect(QRectF(rects[i])));
  }
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  Type type() const override { return User; }

  std::vector<DrawnText> texts;
  std::vector<QRectF> rectangles;
  std::vector<QRectF> pixmaps;
};

// A 2000 x 2000 device at 96 dpi whose painter commands go to `Engine`.
template <class Engine>
class EngineDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return 2000;
      case PdmHeight:
        return 2000;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmWidthMM:
        return 529;
      case PdmHeightMM:
        return 529;
      case PdmNumColors:
        return INT_MAX;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }
  mutable Engine engine;
};
using RecordingDevice = EngineDevice<RecordingEngine>;

// The texts a page draws.
inline std::vector<DrawnText> TextsOf(const QPicture& page) {
  RecordingDevice device;
  {
    QPainter painter(&device);
    painter.drawPicture(0, 0, page);
  }
  return device.engine.texts;
}

// Every text a page draws with its point, and every line or rectangle.
inline QStringList Marks(const QPicture& page) {
  RecordingDevice device;
  {
    QPainter painter(&device);
    painter.drawPicture(0, 0, page);
  }
  QStringList drawn;
  for (const DrawnText& t : device.engine.texts)
    drawn << QString("%1 @%2,%3").arg(t.text).arg(t.pos.x()).arg(t.pos.y());
  for (const QRectF& r : device.engine.rectangles)
    drawn << QString("R %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  return drawn;
}

// A list of many pages: one table of short rows with borders, a footer
// with the page number and the count ("Strona #/%").
inline std::unique_ptr<VBReport> LongListLayout(int rows) {
  auto report = std::make_unique<VBReport>();
  report->Title = QStringLiteral("Długa lista");
  report->SetMarginLeft(38);
  report->SetMarginTop(40);
  report->SetMarginBottom(40);
  const int f = report->Footer()->AddLabel();
  report->Footer()->Labels(f)->Caption = QStringLiteral("Strona #/%");
  report->Footer()->Labels(f)->Width = 200;
  VBReportTable* table = report->Tables(report->AddTable(QStringLiteral("pozycje")));
  table->SetColsCount(3);
  for (int c = 0; c < 3; ++c) {
    table->Cols(c)->Title = QStringLiteral("Kolumna %1").arg(c + 1);
    table->Cols(c)->Width = 200;
  }
  table->BorderRowsBottom = table->BorderRowsVerticalInside = table->BorderRowsVerticalOutside = true;
  for (int r = 0; r < rows; ++r) {
    const int row = table->AddRow();
    table->SetCellText(row, 0, r + 1);
    table->SetCellText(row, 1, QStringLiteral("Pozycja %1 – żółć").arg(r + 1));
    table->SetCellText(row, 2, QStringLiteral("%1,00 zł").arg(r));
  }
  return report;
}
// The same made as every printout is, its build kept.
inline std::unique_ptr<VBReport> LongList(int rows) {
  return KeptBuild([rows] { return LongListLayout(rows); });
}

// The first drawn text that equals text; null when none.
inline const DrawnText* FindText(const std::vector<DrawnText>& texts, const QString& text) {
  for (const DrawnText& t : texts)
    if (t.text == text) return &t;
  return nullptr;
}

}  // namespace reporttest
