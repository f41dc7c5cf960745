#pragma once
// The four faces of the push button, 23 pixels high and of any width: a
// rounded blue-grey frame with a shaded body. Each paints the left edge
// (columns 0 to 2), the body (columns 3 to width - 3) and the right edge
// (columns width - 3 to width - 1) at the surface's top-left corner; the
// corners it leaves unpainted keep the surface's background.
#include "controls/dcstyles.h"

namespace BlueCommand_Draw {

void DrawFaceNormal(HDC hdc, float width);
void DrawFacePressed(HDC hdc, float width);
void DrawFaceHover(HDC hdc, float width);
void DrawFaceDefault(HDC hdc, float width);

}  // namespace BlueCommand_Draw
