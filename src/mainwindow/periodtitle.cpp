/*
 * Builds and resizes the parts that a period page has in common, with places given in twips. The
 * bar comes first, since the options, button, caption and line become its children; the list is a
 * child of the page. AddArrow needs a button that already has its name, and FitArrow later finds
 * the arrow by that name. Dress and Fit then work on the finished bar and list.
 */
#include "mainwindow/periodtitle.h"

#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QRadioButton>
#include <utility>

#include "controls/bluecommand.h"
#include "controls/downtriangle.h"
#include "mainwindow/panel.h"
#include "mainwindow/panelwidgets.h"
#include "mainwindow/sectionpage.h"
#include "shared/flatlook.h"
#include "shared/guard.h"
#include "shared/listview.h"

namespace periodtitle {

PageTitleBar* MakeBar(Panel& p, QWidget* page, const QString& name) {
  auto* bar = new PageTitleBar(page);
  bar->setObjectName(name);
  p.PlaceTwips(bar, 0, 0, 9000, 975);
  return bar;
}

std::array<QRadioButton*, 3> MakeKindOptions(Panel& p, PageTitleBar* bar, const KindOptions& options,
                                             QObject* context, std::function<void(int)> chosen) {
  std::array<QRadioButton*, 3> made{};
  int nextFree = 0;  // pixels: the right edge of the option before, and a gap
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton(QString::fromUtf8(options.captions[size_t(i)]), bar);
    option->setObjectName(options.namePrefix + QString::number(i));
    p.PlaceTwips(option, options.lefts[size_t(i)], 540, options.widths[size_t(i)], 300);
    // PlaceTwips has set the planned geometry, and this step only moves an option right or widens
    // it. right() is the last pixel inside, hence the + 1 before the gap of 8: an option at 10
    // with width 100 sets nextFree to 118.
    if (options.fitCaptions) {
      option->setGeometry(qMax(option->x(), nextFree), option->y(),
                          qMax(option->width(), option->sizeHint().width()), option->height());
      nextFree = option->geometry().right() + 1 + 8;
    }
    // clicked, unlike toggled, is not sent by setChecked, so selecting an option in code does not
    // run chosen.
    QObject::connect(option, &QRadioButton::clicked, context, Guarded([chosen, i] { chosen(i); }));
    made[size_t(i)] = option;
  }
  return made;
}

PeriodWidgets MakePeriodControls(Panel& p, PageTitleBar* bar, const PeriodControls& controls) {
  PeriodWidgets made;
  made.button = new BlueCommand(QString(), bar);
  made.button->setObjectName(controls.button);
  p.PlaceTwips(made.button, 150, 60, 300, 345);
  if (controls.titleCaption) {
    made.caption = NewTitleLabel(bar, controls.caption);
  } else {
    made.caption = new QLabel(bar);
    made.caption->setObjectName(controls.caption);
  }
  p.PlaceTwips(made.caption, controls.captionLeft, controls.captionTop, controls.captionWidth,
               controls.captionHeight);
  // Without a name no line is made and made.line stays null, so a caller must test it.
  if (!controls.line.isEmpty()) {
    made.line = new QFrame(bar);
    made.line->setObjectName(controls.line);
    p.PlaceTwips(made.line, 0, 480, controls.lineWidth, 15);
    made.line->setStyleSheet(QStringLiteral("background: #96B4BE;"));
  }
  return made;
}

ListView* MakeList(Panel& p, QWidget* page, const QString& name) {
  auto* list = new ListView(page);
  list->setObjectName(name);
  p.PlaceTwips(list, 0, 1080, 9000, 4000);
  return list;
}

void AddArrow(BlueCommand* button) {
  auto* arrow = new DownTriangle(button);
  arrow->setObjectName(button->objectName() + QStringLiteral("Arrow"));
  // The arrow is the button's child, so it takes rect(), which starts at 0, 0, and not the
  // button's place on the bar.
  arrow->setGeometry(button->rect());
}

void FitArrow(BlueCommand* button) {
  // A button without an arrow is left as it is.
  if (auto* arrow = button->findChild<QWidget*>(button->objectName() + QStringLiteral("Arrow"))) {
    arrow->setGeometry(button->rect());
    arrow->raise();
  }
}

void Dress(Panel& p, PageTitleBar* bar, ListView* list) {
  pageframe::DressList(p, list);
  SetFlatBorder(bar);
}

void Fit(Panel& p, PageTitleBar* bar, ListView* list, float width, float height) {
  using namespace pageframe;
  // The list keeps its top and takes the rest: a top of 1080 in a page of 6000 leaves 4920.
  KeepPlace(p, list, width, height - TopOf(list));
  KeepPlace(p, bar, width, HeightOf(bar));
}

}  // namespace periodtitle
