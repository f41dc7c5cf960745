#pragma once
// Layout helpers of the print windows: places given in twips, fixed dialog
// windows centred on the screen, and the program's buttons.
#include <QRect>
#include <QString>

class BlueCommand;
class QDialog;
class QWidget;

// A rectangle given in twips, in screen pixels.
QRect TwipsRect(int left, int top, int width, int height);
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
// A fixed dialog of the given inner size in twips: no minimise or maximise
// button, Arial 8.25 pt, centred on the screen.
void SetUpFixedWindow(QDialog* window, int widthTwips, int heightTwips);
BlueCommand* MakeButton(QWidget* parent, const QString& caption, const QRect& place);
// The window a print window belongs to.
QWidget* ActivePrintOwner();
