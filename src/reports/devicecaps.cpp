#include "reports/devicecaps.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPrinter>

namespace {

struct Geometry {
  QRect sheet;      // the whole sheet, origin 0,0
  QRect printable;  // the printable area inside it
  int dpiX = 0;
  int dpiY = 0;
  int widthMM = 0;
  int heightMM = 0;
};

// The unprintable edges of the page as it is printed. A printer of the
// print service has the least margins its driver gives for the paper (Qt
// starts a printer without them on margins of its own, and keeps the last
// printer's margins when another is named), given for the sheet in
// portrait: Qt keeps them as they are when the page is turned, so in
// landscape they are turned here with the sheet under the page (a quarter
// turn counterclockwise): the page's left edge is the sheet's bottom one,
// its top the sheet's left, its right the sheet's top and its bottom the
// sheet's right. The PDF output has the margins it was given, for the page
// as it is.
QMarginsF PageEdges(const QPrinter& printer, const QPageLayout& layout, QPageLayout::Unit unit) {
  if (printer.outputFormat() != QPrinter::NativeFormat) return layout.margins(unit);
  const double toUnit = layout.fullRect(unit).width() / layout.fullRect().width();
  const QMarginsF sheet = layout.minimumMargins() * toUnit;
  if (layout.orientation() != QPageLayout::Landscape) return sheet;
  return {sheet.bottom(), sheet.left(), sheet.top(), sheet.right()};
}

Geometry Measure(const QPaintDevice* dc) {
  Geometry g;
  if (const auto* printer = dynamic_cast<const QPrinter*>(dc)) {
    const int res = printer->resolution();
    const QPageLayout layout = printer->pageLayout();
    g.sheet = layout.fullRectPixels(res);
    g.dpiX = g.dpiY = res;
    const QMarginsF edges = PageEdges(*printer, layout, QPageLayout::Point);
    QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    if (edges == layout.margins(QPageLayout::Point)) {
      g.printable = layout.paintRectPixels(res);
    } else {
      const double perPoint = res / 72.0;
      g.printable = g.sheet.adjusted(qRound(edges.left() * perPoint), qRound(edges.top() * perPoint),
                                     -qRound(edges.right() * perPoint), -qRound(edges.bottom() * perPoint));
      mm = layout.fullRect(QPageLayout::Millimeter) - PageEdges(*printer, layout, QPageLayout::Millimeter);
    }
    g.widthMM = qRound(mm.width());
    g.heightMM = qRound(mm.height());
    return g;
  }
  g.sheet = QRect(0, 0, dc->width(), dc->height());
  g.printable = g.sheet;
  g.dpiX = dc->logicalDpiX();
  g.dpiY = dc->logicalDpiY();
  g.widthMM = dc->widthMM();
  g.heightMM = dc->heightMM();
  return g;
}

}  // namespace

float GetDeviceCapsSingle(const QPaintDevice* dc, int index) {
  if (!dc) return 0;
  const Geometry g = Measure(dc);
  switch (index) {
    case HORZSIZE:
      return float(g.widthMM);
    case VERTSIZE:
      return float(g.heightMM);
    case HORZRES:
      return float(g.printable.width());
    case VERTRES:
      return float(g.printable.height());
    case LOGPIXELSX:
      return float(g.dpiX);
    case LOGPIXELSY:
      return float(g.dpiY);
    case PHYSICALWIDTH:
      return float(g.sheet.width());
    case PHYSICALHEIGHT:
      return float(g.sheet.height());
    case PHYSICALOFFSETX:
      return float(g.printable.left() - g.sheet.left());
    case PHYSICALOFFSETY:
      return float(g.printable.top() - g.sheet.top());
    default:
      return 0;
  }
}

float GetPrinterOffset(const QPaintDevice* dc, int side) {
  switch (side) {
    case 0:
      return GetDeviceCapsSingle(dc, PHYSICALOFFSETX);
    case 1:
      return GetDeviceCapsSingle(dc, PHYSICALWIDTH) - GetDeviceCapsSingle(dc, HORZRES) -
             GetDeviceCapsSingle(dc, PHYSICALOFFSETX);
    case 2:
      return GetDeviceCapsSingle(dc, PHYSICALOFFSETY);
    case 3:
      return GetDeviceCapsSingle(dc, PHYSICALHEIGHT) - GetDeviceCapsSingle(dc, VERTRES) -
             GetDeviceCapsSingle(dc, PHYSICALOFFSETY);
    default:
      return 0;
  }
}

QPointF PainterOrigin(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  const int res = printer.resolution();
  return QPointF(layout.paintRectPixels(res).topLeft() - layout.fullRectPixels(res).topLeft());
}
