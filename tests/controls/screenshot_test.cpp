// A window built from every drawn control, saved as a picture for a person
// to look at (the build's artifacts folder).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "controls/bluecommand.h"
#include "controls/flexex.h"
#include "controls/kat.h"
#include "controls/menulist2.h"
#include "controls/shad.h"
#include "controls/toolbarn.h"
#include "mouse.h"
#include "shared/flatlook.h"
#include "support/testsupport.h"

namespace {

// Small icons in the program's style: drawn shapes with soft gradients.
QPixmap Icon(const QString& kind, int size) {
  // A new QImage starts with undefined pixels, so it is filled before drawing; the alpha channel
  // keeps the area outside the shapes see-through.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The shapes below are laid out on a 16 by 16 grid and scaled to the size asked for, pen widths
  // included. At size 20 the factor is 1.25: coordinate 8 lands on pixel 10 and the 0.9 outline
  // becomes 1.125 pixels wide.
  const double s = size / 16.0;
  p.scale(s, s);
  // The gradient spans the whole grid from 0 to 16, not the shape it fills. A shape low in the
  // icon takes mostly the bottom colour: the printer's tray, which starts at 8.5, begins just past
  // the half-way mix.
  auto grad = [](QColor top, QColor bottom) {
    QLinearGradient g(0, 0, 0, 16);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return QBrush(g);
  };
  const QPen outline(QColor(60, 80, 100), 0.9);
  p.setPen(outline);
  // Four kinds share the page and its text lines; "doc" ends there, and the others draw their mark
  // over it.
  if (kind == "doc" || kind == "new" || kind == "edit" || kind == "print") {
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(10, 1.5);
    page.lineTo(12.5, 4);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setBrush(grad(Qt::white, QColor(220, 230, 240)));
    p.drawPath(page);
    p.setPen(QPen(QColor(120, 150, 180), 0.8));
    for (double y : {5.5, 7.5, 9.5, 11.5}) p.drawLine(QPointF(5, y), QPointF(11, y));
    // Centre 12 and radius 3.5 reach 15.5, so the badge stays inside the grid. The pen is switched
    // off because the one for the text lines would still edge it.
    if (kind == "new") {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(60, 170, 60));
      p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
      p.setPen(QPen(Qt::white, 1.3));
      p.drawLine(QPointF(12, 10), QPointF(12, 14));
      p.drawLine(QPointF(10, 12), QPointF(14, 12));
    } else if (kind == "edit") {
      p.setPen(QPen(QColor(200, 120, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8, 13), QPointF(14, 7));
    } else if (kind == "print") {
      // The text lines left their thin pen in force, so the outline is set again. The filled tray
      // then covers the lines at 9.5 and 11.5.
      p.setPen(outline);
      p.setBrush(grad(QColor(190, 200, 210), QColor(120, 130, 145)));
      p.drawRoundedRect(QRectF(1.5, 8.5, 13, 5), 1, 1);
    }
  } else if (kind == "del") {
    p.setPen(QPen(QColor(200, 50, 40), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
  } else if (kind == "search") {
    p.setBrush(grad(QColor(230, 245, 255), QColor(170, 205, 235)));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    // The handle starts at the rim of the lens: 4.5 along the diagonal from 6.5 reaches about 9.7,
    // just short of 10.
    p.setPen(QPen(QColor(90, 70, 50), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
  } else if (kind == "people") {
    p.setBrush(grad(QColor(255, 220, 180), QColor(230, 170, 120)));
    p.drawEllipse(QPointF(8, 5), 3, 3);
    p.setBrush(grad(QColor(110, 160, 210), QColor(50, 100, 160)));
    p.drawRoundedRect(QRectF(2.5, 9, 11, 6), 3, 3);
  } else if (kind == "goods") {
    p.setBrush(grad(QColor(235, 200, 140), QColor(190, 140, 80)));
    p.drawRect(QRectF(2.5, 5.5, 11, 9));
    p.drawLine(QPointF(2.5, 8.5), QPointF(13.5, 8.5));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 8.5));
  } else if (kind == "cash") {
    p.setBrush(grad(QColor(255, 235, 120), QColor(215, 165, 30)));
    p.drawEllipse(QPointF(6, 10), 4.5, 4.5);
    // Drawn second and filled, this coin hides the part of the first that it overlaps.
    p.drawEllipse(QPointF(10, 6), 4.5, 4.5);
  } else if (kind == "mail") {
    p.setBrush(grad(Qt::white, QColor(215, 225, 235)));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
    p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
  } else if (kind == "calendar") {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 3.5, 11, 11));
    p.setBrush(QColor(200, 60, 50));
    p.drawRect(QRectF(2.5, 3.5, 11, 3));
    p.setPen(QPen(QColor(120, 130, 140), 0.8));
    for (double x : {5.0, 8.0, 11.0})
      for (double y : {9.0, 12.0}) p.drawPoint(QPointF(x, y));
  } else if (kind == "debt") {
    p.setBrush(grad(QColor(255, 150, 130), QColor(200, 60, 50)));
    p.drawEllipse(QPointF(8, 8), 6, 6);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 4.5), QPointF(8, 9));
    // A point takes the width and cap of the pen, so the round cap turns it into the round dot of
    // the exclamation mark.
    p.drawPoint(QPointF(8, 11.5));
  } else if (kind == "orders") {
    p.setBrush(grad(QColor(200, 230, 200), QColor(110, 170, 110)));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12), 1.5, 1.5);
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 8), QPointF(7, 10.5));
    p.drawLine(QPointF(7, 10.5), QPointF(11, 5.5));
  } else if (kind == "home") {
    p.setBrush(grad(QColor(250, 250, 250), QColor(210, 220, 230)));
    QPainterPath house;
    // The eaves reach out to 1.5 and 14.5, past the walls at 3.5 and 12.5. Closing the path draws
    // the left slope back up to the ridge.
    house.moveTo(8, 2);
    house.lineTo(14.5, 8);
    house.lineTo(12.5, 8);
    house.lineTo(12.5, 14.5);
    house.lineTo(3.5, 14.5);
    house.lineTo(3.5, 8);
    house.lineTo(1.5, 8);
    house.closeSubpath();
    p.drawPath(house);
    p.setBrush(QColor(200, 90, 40));
    p.drawRect(QRectF(6.5, 10, 3, 4.5));
  } else {  // folder
    // A kind not named above ends here, so an unknown or misspelt name gives a folder and no
    // error.
    p.setBrush(grad(QColor(255, 225, 140), QColor(230, 180, 70)));
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9.5), 1, 1);
    p.drawLine(QPointF(1.5, 6.5), QPointF(6, 6.5));
  }
  p.end();
  return QPixmap::fromImage(image);
}

}  // namespace

// The test checks three control heights and that both pictures were saved. The look itself is left
// to the eye: nothing is compared with a stored picture.
TEST(ControlsScreenshot, EveryControlInOneWindow) {
  QWidget window;
  window.setObjectName("Panel");
  window.setWindowTitle("Kolvane - Faktury");
  window.resize(960, 620);
  window.setAutoFillBackground(true);
  // The program's windows write in Tahoma 8.25 points.
  window.setFont(MakeQFont(StdFont::Make("Tahoma", 8.25), window.logicalDpiY()));

  ImageList toolbarIcons;
  const QList<std::pair<QString, QString>> buttons = {
      {"new", "Nowy"},      {"edit", "Edytuj"},   {"del", "Usuń"},        {"print", "Drukuj"},
      {"search", "Szukaj"}, {"options", "Opcje"}, {"events", "Zdarzenia"}};
  // "options" has no drawing of its own and borrows the one for goods; "events" falls through to
  // the folder.
  for (const auto& [key, text] : buttons) toolbarIcons.Add(key, Icon(key == "options" ? "goods" : key, 20));
  auto* bar = new ToolBarN(&window);
  bar->setGeometry(0, 0, 960, 75);
  bar->SetImageList(&toolbarIcons);
  bar->SetTitle("Faktury");
  // An empty image name makes a button use the picture stored under its own key, while "-" gives
  // it none. "events" is also left out of the visible list below, so it does not show.
  for (const auto& [key, text] : buttons) bar->ListItems()->Add(key, text, key == "events" ? "-" : "");
  bar->SetVisible("new;edit;del;print;search;options");

  auto* sections = new MenuList2(&window);
  // The height of 40 is only a start: the list grows with its entries, to 209 pixels for the nine
  // added here, as checked at the end.
  sections->setGeometry(8, 83, 200, 40);
  const QList<std::pair<QString, QString>> entries = {{"Start", "home"},
                                                      {"Faktury", "doc"},
                                                      {"Zamówienia", "orders"},
                                                      {"Terminarz", "calendar"},
                                                      {"Kontrahenci", "people"},
                                                      {"Dłużnicy", "debt"},
                                                      {"Towary i usługi", "goods"},
                                                      {"Kasa", "cash"},
                                                      {"Poczta", "mail"}};
  for (const auto& [caption, icon] : entries) sections->Add(caption, icon, Icon(icon, 16));

  auto* tree = new Kat(&window);
  tree->SetCaptionName("Kategorie");
  ImageList folders;
  folders.Add("folder", Icon("folder", 16));
  tree->SetImageList(&folders);
  KatNodes& nodes = tree->Nodes();
  nodes.Add("KA=", "Wszystkie", "folder");
  for (const auto& [key, text] : QList<std::pair<QString, QString>>{{"KA=1", "Hurtownie"},
                                                                    {"KA=2", "Odbiorcy detaliczni"},
                                                                    {"KA=3", "Dostawcy usług"},
                                                                    {"KA=4", "Urzędy"}})
    nodes.Add("KA=", tvwChild, key, text, "folder");
  // This node hangs one level deeper, under "KA=2", which the loop above has already added.
  nodes.Add("KA=2", tvwChild, "KA=5", "Łódź i okolice", "folder");
  // Opening the root brings its four children into the picture.
  nodes.Item("KA=")->setExpanded(true);

  auto* grid = new FlexEx(&window);
  // The grid starts 10 pixels right of the 200-pixel side column and ends at 218 + 734 = 952, 8
  // pixels short of the window's edge. The shadow strip and the form keep the same left and width.
  grid->setGeometry(218, 83, 734, 240);
  grid->SetCaption("Zamówienia oczekujące na realizację");
  QTableWidget* flex = grid->FlexObject();
  flex->setColumnCount(5);
  flex->setHorizontalHeaderLabels({"", "Numer", "Data", "Kontrahent", "Wartość"});
  const QStringList rows[] = {{"ZAM/1/2024", "2024-03-04", "Przedsiębiorstwo Handlowe „Żuraw”", "1 250,00"},
                              {"ZAM/2/2024", "2024-03-05", "Zakład Usługowy Dłużniewski", "318,40"},
                              {"ZAM/3/2024", "2024-03-07", "Sklep Ogólnospożywczy Łączka", "2 004,99"},
                              {"ZAM/4/2024", "2024-03-11", "Hurtownia Źródło Sp. z o.o.", "77,00"}};
  // The rows must exist before setItem is called, as the table does not take an item for a cell
  // outside its range. Items it takes belong to it and are not deleted here.
  flex->setRowCount(4);
  for (int r = 0; r < 4; ++r) {
    auto* picture = new QTableWidgetItem;
    picture->setIcon(QIcon(grid->PictureEnum(0)));
    flex->setItem(r, 0, picture);
    // Column 0 holds the picture, so text c goes to column c + 1. The last one, the value at c =
    // 3, lands in column 4 and is aligned right.
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(rows[r][c]);
      if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      flex->setItem(r, c + 1, item);
    }
  }
  flex->verticalHeader()->hide();
  flex->verticalHeader()->setDefaultSectionSize(20);
  flex->setColumnWidth(0, 24);
  flex->setColumnWidth(1, 110);
  flex->setColumnWidth(2, 90);
  flex->setColumnWidth(3, 360);
  // The four widths set above add up to 584 pixels; the last column stretches over what is left.
  flex->horizontalHeader()->setStretchLastSection(true);
  cFlatHeader header;
  header.Attach(flex);

  auto* shadow = new Shad(&window);
  shadow->setGeometry(218, 336, 734, 7);

  auto* form = new QWidget(&window);
  form->setGeometry(218, 352, 734, 150);
  const char* labels[] = {"Kontrahent:", "Sposób zapłaty:", "Uwagi:"};
  // Rows are 32 pixels apart, so the labels stand at 10, 42 and 74, the same tops as the three
  // fields below.
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(QString::fromUtf8(labels[i]), form);
    label->setGeometry(8, 10 + i * 32, 120, 22);
  }
  auto* buyer = new QLineEdit("Sklep Ogólnospożywczy Łączka", form);
  buyer->setGeometry(130, 10, 360, 22);
  auto* payment = new QComboBox(form);
  payment->addItems({"przelew", "gotówka", "karta"});
  payment->setGeometry(130, 42, 180, 22);
  auto* chooser = new BlueCommand("...", form);
  chooser->setGeometry(496, 9, 24, 23);
  auto* notes = new QLineEdit("Dostawa w przyszłym tygodniu", form);
  notes->setGeometry(130, 74, 360, 22);
  // Both calls are given the form, not the single fields, so they come after the fields have been
  // created.
  SetFlatBorders(form, "TextBox");
  FlatCombos(form);

  auto* ok = new BlueCommand("OK", &window);
  auto* cancel = new BlueCommand("Anuluj", &window);
  auto* save = new BlueCommand("Zapisz", &window);
  auto* remove = new BlueCommand("Usuń", &window);
  // Four buttons of 81 pixels with gaps of 8 step by 89. The last gap is added back, so the row
  // starts at 604 and the fourth button, at 871, ends at 952, level with the grid.
  int x = 952 - 4 * 89 + 8;
  // This is the order from left to right; it differs from the order of creation, which Qt uses as
  // the default tab order.
  for (BlueCommand* b : {remove, save, ok, cancel}) {
    b->setGeometry(x, 585, 81, 23);
    x += 89;
  }
  // The row shows four states at once: one button disabled, one under the pointer, one drawn as
  // the default and one at rest.
  ok->SetDisplayAsDefault(true);
  remove->SetEnabled(false);

  window.show();
  sections->Item(2)->SetSelected(true);
  // The tree fills the space under the list, so it is placed once the list has its final height.
  // With the list's last row at 291, the tree starts at 300, leaving 8 pixels between them, and is
  // 312 high, ending 8 pixels above the window's bottom.
  tree->setGeometry(8, sections->geometry().bottom() + 9, 200, 620 - sections->geometry().bottom() - 17);
  tree->SetSelectedItem(nodes.Item("KA=2"));
  // The pointer rests on a few controls, to show their hover looks.
  mouse::Move(sections, {60, 1 + 4 * 23 + 11});
  // The events go straight to each widget and the real pointer stays where it is, so several
  // controls can look hovered at the same time. Adding 30 finds the middle of a 60-pixel button.
  mouse::Move(bar, {bar->GetLeftPosition("edit") + 30, 30});
  mouse::Move(save, {40, 11});

  // Nine entries of 23 pixels and 2 more make 209. These checks do not stop the test, so the
  // pictures are saved even when a height is wrong.
  EXPECT_EQ(sections->height(), 9 * 23 + 2);
  EXPECT_EQ(bar->height(), 75);
  EXPECT_EQ(shadow->height(), 7);

  const QString path = testsupport::ArtifactsDir() + "/controls.png";
  ASSERT_TRUE(window.grab().save(path));
  // The top left part is doubled in both directions, 480 to 960 and 330 to 660. No smoothing is
  // asked for, so single pixels stay sharp enough to inspect.
  ASSERT_TRUE(window.grab(QRect(0, 0, 480, 330))
                  .scaled(960, 660)
                  .save(testsupport::ArtifactsDir() + "/controls-zoom.png"));
}
