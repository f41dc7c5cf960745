#pragma once
// The two gradient bands under the title bar of the cash and orders pages:
// the upper band from white to a pale blue, top to bottom, down to the
// separator line 480 twips from the top; the right half of the lower band
// from white to blue, left to right. The rest keeps `background`.
class QColor;
class QPainter;
class QRect;

void DrawTitleBands(QPainter& painter, const QRect& rect, const QColor& background);
