#pragma once
// Device capabilities of a paint device with the meaning the report engine
// measures pages by: the whole sheet, the printable area inside it and the
// resolution. A QPrinter reports its page layout (the sheet and the
// unprintable edge); any other device counts as a sheet without an edge.
#include <QtGlobal>

class QPaintDevice;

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
