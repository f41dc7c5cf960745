#pragma once
// The blue header band of the planner and the preview: two gradients, two
// lines and a bold white caption, 20 pixels high.
#include <QString>

class QPainter;

namespace terminarz {
constexpr int kHeaderBandHeight = 20;
void DrawHeaderBand(QPainter& painter, int width, const QString& caption);
}  // namespace terminarz
