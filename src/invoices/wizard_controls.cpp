#include "invoices/wizard_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace wizardctl {

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& place) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(place);
  return l;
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

}  // namespace wizardctl
