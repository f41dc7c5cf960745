#pragma once
// The title bar of a period page (invoices, orders, cash) as the three pages
// build it: the bar across the page's top, the kind options on it, the blue
// button that chooses the period with its arrow, the period's caption beside
// it, the separator line, and the page's list under the bar; their dress at
// the load and their fit at a resize. The pages give the names, places and
// what a click runs; the rest is the same on all three.
#include <QString>
#include <array>
#include <functional>

class BlueCommand;
class ListView;
class PageTitleBar;
class Panel;
class QFrame;
class QLabel;
class QObject;
class QRadioButton;
class QWidget;

namespace periodtitle {

// The bar, 975 twips high across the page's top.
PageTitleBar* MakeBar(Panel& panel, QWidget* page, const QString& name);

// Three kind options on the bar, 540 twips down: option i named
// <namePrefix>i at lefts[i] (twips), widths[i] wide. With fitCaptions an
// option is as wide as its caption needs and starts after the one before
// it, so a long caption never runs into the next option. A click runs
// chosen(i) in `context`'s lifetime.
struct KindOptions {
  QString namePrefix{};
  std::array<const char*, 3> captions{};
  std::array<float, 3> lefts{};
  std::array<float, 3> widths{};
  bool fitCaptions = false;
};
std::array<QRadioButton*, 3> MakeKindOptions(Panel& panel, PageTitleBar* bar, const KindOptions& options,
                                             QObject* context, std::function<void(int)> chosen);

// The period's button at the bar's left and its caption beside it: in the
// title font (NewTitleLabel) or a plain label, at its place in twips; the
// separator line 480 twips down, in the bars' blue, when it is named
// (lineWidth wide).
struct PeriodControls {
  QString button{};
  QString caption{};
  bool titleCaption = true;
  float captionLeft = 0;
  float captionTop = 0;
  float captionWidth = 0;
  float captionHeight = 0;
  QString line{};
  float lineWidth = 9000;
};
struct PeriodWidgets {
  BlueCommand* button = nullptr;
  QLabel* caption = nullptr;
  QFrame* line = nullptr;
};
PeriodWidgets MakePeriodControls(Panel& panel, PageTitleBar* bar, const PeriodControls& controls);

// The page's list, under the bar.
ListView* MakeList(Panel& panel, QWidget* page, const QString& name);

// The period button's down arrow (<button>Arrow), and the arrow fitted to
// the button again after a resize.
void AddArrow(BlueCommand* button);
void FitArrow(BlueCommand* button);

// At the load: the list's flat header and the bar's flat border.
void Dress(Panel& panel, PageTitleBar* bar, ListView* list);
// At a resize (twips): the list fills the page under the bar, the bar keeps
// its height across the page's width.
void Fit(Panel& panel, PageTitleBar* bar, ListView* list, float width, float height);

}  // namespace periodtitle
