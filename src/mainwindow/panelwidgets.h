#pragma once
// Small widgets of the main window's pages: the title bars with their
// gradient, the month calendar of the scheduler page with the block
// geometry the page layout reads, and the pictures of the toolbar, the
// section list and the side tree.
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QStringList>

class ImageList;
class ListView;
class Panel;
class QLabel;

// A page's title bar: a soft vertical gradient with a thin line at its
// bottom, redrawn at every size.
class PageTitleBar : public QFrame {
  Q_OBJECT
 public:
  explicit PageTitleBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The period caption of a page's title bar.
QLabel* NewTitleLabel(QWidget* parent, const QString& name);

// A plain white frame that a page or the side pane fills with its controls.
QFrame* NewWhiteFrame(QWidget* parent, const QString& name);

// Hands a list's double click, Enter and Insert to the toolbar dispatch:
// "edit" (or "new" for a double click without a current row) and "new".
// Made on the list, it goes with it.
class ListCommandKeys : public QObject {
 public:
  ListCommandKeys(ListView* list, Panel* panel);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ListView* list_;
  Panel* panel_;
};

// The pictures the main window hands to its controls.
void FillToolbarImages(ImageList& images);  // imgListButtons
void FillTreeImages(ImageList& images);     // ImageList1
// ilBigger: the pictures of ImageList1 with room above and below.
void FillBiggerImages(const ImageList& small, ImageList& bigger);
void FillSchedulerImages(ImageList& images);  // ilTerminarz
QList<QPixmap> SectionPictures();             // ImageList4, 1-based by index + 1
