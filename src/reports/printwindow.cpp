/*
 * Turns layouts given in twips into pixel geometry for Qt windows and buttons. The sizes all pass
 * through the same two conversions, which divide by the screen's twips per pixel.
 */
#include "reports/printwindow.h"

#include <QDialog>

#include "controls/bluecommand.h"
#include "platform/vb.h"
#include "shared/dialogs_common.h"
#include "shared/state.h"

// A half goes to the even pixel: at 15 twips per pixel, 37.5 gives 2 and 52.5 gives 4.
int TwipsToPixelsX(double twips) { return int(vb::RoundHalfEven(twips / ScreenTwipsPerPixelX)); }
int TwipsToPixelsY(double twips) { return int(vb::RoundHalfEven(twips / ScreenTwipsPerPixelY)); }

// Position and size are rounded apart, so neighbouring rectangles can miss by a pixel.
QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

void SetUpFixedWindow(QDialog* window, int widthTwips, int heightTwips) {
  window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8.25);
  window->setFont(font);
  window->setFixedSize(TwipsToPixelsX(widthTwips), TwipsToPixelsY(heightTwips));
  // Not placed here: the modal seam opens it centred on its owner.
}

BlueCommand* MakeButton(QWidget* parent, const QString& caption, const QRect& place) {
  auto* button = new BlueCommand(caption, parent);
  // The place is in pixels already; twips go through TwipsRect first.
  button->setGeometry(place);
  return button;
}

QWidget* ActivePrintOwner() { return dialogs::DialogParent(); }
