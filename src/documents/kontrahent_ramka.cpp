/*
 * Builds the contractor box of a document editor and refreshes its text from the contractor
 * carrier. The widgets hang on the parent through Qt's ownership, so the returned struct holds
 * plain pointers that the other two functions use only while that parent lives.
 */
#include "documents/kontrahent_ramka.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QString>

#include "registers/kondata.h"

KontrahentRamka NowaRamkaKontrahenta(QWidget* parent, const QRect& ramka, const QRect& blok,
                                     const QPoint& przycisk) {
  KontrahentRamka r;
  r.tlo = new QFrame(parent);
  r.tlo->setObjectName(QStringLiteral("poleAdres_bg"));
  r.tlo->setFrameShape(QFrame::Box);
  r.tlo->setAutoFillBackground(true);
  QPalette window = r.tlo->palette();
  // The box takes the parent's input-field colour; it shows only because auto-fill is switched on
  // for the frame.
  window.setColor(QPalette::Window, parent->palette().color(QPalette::Base));
  r.tlo->setPalette(window);
  r.tlo->setGeometry(ramka);
  r.etykieta = new QLabel(r.tlo);
  r.etykieta->setObjectName(QStringLiteral("poleKontrahent"));
  r.etykieta->setTextFormat(Qt::PlainText);
  r.etykieta->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  r.etykieta->setAttribute(Qt::WA_TranslucentBackground);
  r.etykieta->setGeometry(blok);
  r.edytuj = new QPushButton(QStringLiteral("Edytuj"), r.tlo);
  r.edytuj->setObjectName(QStringLiteral("ButtonEditAdres"));
  r.edytuj->setGeometry(QRect(przycisk, QSize(74, 24)));
  r.edytuj->setAutoDefault(false);
  return r;
}

void PokazKontrahenta(clsKonData& kontrahent, const KontrahentRamka& ramka) {
  kontrahent.MakeCaption();
  ramka.etykieta->setText(kontrahent.Caption);
}

void EdytujKontrahenta(clsKonData& kontrahent, const KontrahentRamka& ramka) {
  // Changed and Caption are read straight after Show, so Show must return only when the dialog is
  // closed, with Caption already rebuilt.
  kontrahent.Show();
  if (kontrahent.Changed) ramka.etykieta->setText(kontrahent.Caption);
}
