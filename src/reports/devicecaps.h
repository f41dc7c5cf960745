#pragma once
// Device capabilities of a paint device with the meaning the report engine
// measures pages by: the whole sheet, the printable area inside it and the
// resolution. A QPrinter reports its page layout (the sheet and the
// unprintable edges, turned with the page in landscape); any other device
// counts as a sheet without an edge.
#include <QtGlobal>

class QPaintDevice;
class QPrinter;
class QPointF;

enum DeviceCap : int {
  HORZSIZE = 4,           // printable width in millimetres
  VERTSIZE = 6,           // printable height in millimetres
  HORZRES = 8,            // printable width in device pixels
  VERTRES = 10,           // printable height in device pixels
  LOGPIXELSX = 88,        // pixels per inch across
  LOGPIXELSY = 90,        // pixels per inch down
  PHYSICALWIDTH = 110,    // sheet width in device pixels
  PHYSICALHEIGHT = 111,   // sheet height in device pixels
  PHYSICALOFFSETX = 112,  // unprintable left edge in device pixels
  PHYSICALOFFSETY = 113,  // unprintable top edge in device pixels
};

// The capability with that index; 0 for no device or an unknown index.
float GetDeviceCapsSingle(const QPaintDevice* dc, int index);

// The unprintable edge of one side in device pixels: 0 left, 1 right,
// 2 top, 3 bottom; 0 for any other side.
float GetPrinterOffset(const QPaintDevice* dc, int side);

// Where a painter on the printer starts, from the sheet's corner, in device
// pixels: the corner of the area inside the margins of Qt's page layout.
// In landscape on a printer of the print service that is not the corner of
// the printable area, whose edges turn with the page (Qt keeps the sheet's
// portrait edges as they are).
QPointF PainterOrigin(const QPrinter& printer);
