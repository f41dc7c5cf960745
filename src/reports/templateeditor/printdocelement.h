#pragma once
// PrintDocElement: the editing surface of one section of the invoice
// template. It holds the section's text, line and image elements placed
// from the template's entries, lets the user drag them (in steps of 10
// pixels, or by single pixels with SHIFT alone; lines always by single
// pixels) and drag the section's end, and gives their properties back for
// the property panel and the writer.
//
// Positions, sizes and margins are the elements' own single-precision
// numbers in surface pixels; the child widgets only show them, so an element
// nobody moved is given back exactly as it was read. Template Lefts are
// relative to the left margin, Tops to the top margin; a Left of -1 centres
// an element on the surface's whole width and -2 puts its right edge on the
// right margin.
#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QLabel;
class QFrame;

class PrintDocElement : public QWidget {
  Q_OBJECT
 public:
  explicit PrintDocElement(QWidget* parent = nullptr);

  struct Element {
    QWidget* widget = nullptr;
    QString key;
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    // Text elements.
    QFont font;
    int charset = 0;
    int alignment = 0;
    QString caption;
  };

  void Clear();
  void Refresh();
  void AddTextVar(const QString& key, const QString& caption);
  void AddLineVar(const QString& key);
  void AddImageVar(const QString& key);
  void SetMarginTop(float value) { marginTop_ = value; }
  void SetMarginLeft(float value) { marginLeft_ = value; }
  void SetMarginRight(float value) { marginRight_ = value; }
  float MarginTop() const { return marginTop_; }
  float MarginLeft() const { return marginLeft_; }
  float MarginRight() const { return marginRight_; }
  void SetSource(const QString& text) { source_ = text; }

  // kind "lbl", "lin" or "img"; names as the panel and the writer ask them.
  // An unknown kind, index or name gives an invalid value.
  QVariant GetProperty(const QString& kind, int index, const QString& name) const;
  // The value as a number, a text holding one, or for "Font" a QFont.
  void SetProperty(const QString& kind, int index, const QString& name, const QVariant& value);
  void SetLabelText(const QString& key, const QString& caption);
  void DeSelect();
  QString AllList() const;
  float RealHeight() const { return height_ - HandleHeight() - marginTop_; }

  // The surface's own size in pixels (its widget shows them rounded).
  float SurfaceWidth() const { return width_; }
  float SurfaceHeight() const { return height_; }
  void SetSurfaceWidth(float width);
  void SetSurfaceHeight(float height);
  float SectionEnd() const { return height_ - HandleHeight(); }
  float HandleHeight() const;

  const QList<Element>& Texts() const { return lbl_; }
  const QList<Element>& Lines() const { return lin_; }
  const QList<Element>& Images() const { return img_; }
  QWidget* ElementWidget(const QString& kind, int index) const;
  QLabel* Handle() const { return Label1; }

 signals:
  void ElementAction(const QString& entry);
  void HeightChanged();
  // Any press on the surface, so that the host clears the marks of the
  // other sections.
  void Pressed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QList<Element>* ListOf(const QString& kind);
  const QList<Element>* ListOf(const QString& kind) const;
  Element* Find(const QString& kind, int index);
  float PlaceLeft(float templateLeft, float width) const;
  void Show(Element& element) const;
  void MeasureText(Element& element) const;
  void PlaceGuides();
  void PlaceShape(const Element& element);
  void ElementPress(const QString& kind, int index, QPoint pos);
  void ElementMove(const QString& kind, int index, QPoint pos, Qt::KeyboardModifiers modifiers);
  QString EntryOf(const QString& kind, int index) const;

  float marginTop_ = 0;
  float marginLeft_ = 0;
  float marginRight_ = 0;
  float width_ = 0;
  float height_ = 0;
  QString source_;
  QList<Element> lbl_;
  QList<Element> lin_;
  QList<Element> img_;
  QStringList EntryList;
  bool ElementDragging = false;
  bool HandleDragging = false;
  float DragAnchorX = 0;
  float DragAnchorY = 0;
  float HandleMinTop = 0;
  float handleTop_ = 0;
  QWidget* Shape1 = nullptr;
  QLabel* Label1 = nullptr;
  QFrame* Line1[3] = {};
};
