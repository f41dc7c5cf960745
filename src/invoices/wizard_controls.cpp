/*
 * Creates child widgets that are already placed, so a wizard page can be laid out by a list of
 * calls. Each function hands the new widget to the given parent, which owns it, and returns the
 * pointer for further wiring. Rectangles are in pixels relative to that parent.
 */
#include "invoices/wizard_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace wizardctl {

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& place) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(place);
  return l;
}

QLabel* Caption(QWidget* parent, const QString& text, int x, int y, int width) {
  return MakeLabel(parent, text, QRect(x, y, width, 21));
}

QCheckBox* Check(QWidget* parent, const QString& text, bool on, const QRect& place) {
  auto* c = new QCheckBox(text, parent);
  c->setChecked(on);
  c->setGeometry(place);
  return c;
}

QComboBox* Combo(QWidget* parent, bool editable, const QRect& place) {
  auto* c = new QComboBox(parent);
  c->setEditable(editable);
  // lineEdit() is null for a list that is not editable, so the limit can be set only in this case.
  if (editable) c->lineEdit()->setMaxLength(50);
  c->setGeometry(place);
  return c;
}

QFrame* WhiteArea(QWidget* parent, const QRect& place) {
  auto* f = new QFrame(parent);
  f->setGeometry(place);
  f->setAutoFillBackground(true);
  f->setBackgroundRole(QPalette::Base);
  f->setFrameShape(QFrame::StyledPanel);
  return f;
}

QFrame* Band(QWidget* parent, const QRect& place, const QColor& colour, const QString& title,
             const QRect& titlePlace) {
  auto* band = new QFrame(parent);
  band->setGeometry(place);
  band->setAutoFillBackground(true);
  // The band fills itself with the Window colour, and the title label, as its child, inherits
  // WindowText; both must be set before white text shows on the colour.
  QPalette pal = band->palette();
  pal.setColor(QPalette::Window, colour);
  pal.setColor(QPalette::WindowText, Qt::white);
  band->setPalette(pal);
  QLabel* label = MakeLabel(band, title, titlePlace);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return band;
}

}  // namespace wizardctl
