#include "reports/devicecaps.h"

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

Geometry Measure(const QPaintDevice* dc) {
  Geometry g;
  if (const auto* printer = dynamic_cast<const QPrinter*>(dc)) {
    const int res = printer->resolution();
    const QPageLayout layout = printer->pageLayout();
    g.sheet = layout.fullRectPixels(res);
    g.printable = layout.paintRectPixels(res);
    g.dpiX = g.dpiY = res;
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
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
