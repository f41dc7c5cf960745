#pragma once
// FlexEx: a grid under a drawn blue caption band with a white bold title.
// The host fills the grid itself (FlexObject); the wrapper lays the grid out
// under the band and passes the grid's mouse-up and click on as MouseUp and
// RowClick. PictureEnum(0) is a small picture hosts put into grid cells.
#include <QPixmap>
#include <QString>
#include <QTableWidget>

#include "controls/drawncontrol.h"

class FlexEx : public DrawnControl {
  Q_OBJECT
 public:
  explicit FlexEx(QWidget* parent = nullptr);

  QTableWidget* FlexObject() const { return Flex; }
  QString Caption() const { return caption_; }
  // Stores the title and paints the band again at once.
  void SetCaption(const QString& caption);
  // The stored picture; only index 0 exists.
  QPixmap PictureEnum(int index) const;

  QTableWidget* Flex;

 signals:
  void MouseUp(int Button, int Shift, float X, float Y);
  void RowClick(int Row);

 protected:
  void FirstShow() override { Layout(); }
  void Resized() override {
    if (IsShown()) Layout();
  }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Layout();
  void PaintCaption();

  QPixmap iPic0_;
  QString caption_;
  float captionHeight_ = 20;
  int widthPx_ = 0;
};
