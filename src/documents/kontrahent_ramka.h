#pragma once
// The contractor frame of a document editor: a framed box in the base
// colour with the contractor's address block and "Edytuj", which opens
// "Dane kontrahenta" on the editor's carrier.
#include <QPoint>
#include <QRect>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class clsKonData;

struct KontrahentRamka {
  QFrame* tlo = nullptr;          // poleAdres_bg
  QLabel* etykieta = nullptr;     // poleKontrahent
  QPushButton* edytuj = nullptr;  // ButtonEditAdres
};

// The frame at `ramka` on `parent`, the address block at `blok` and the
// button (74 × 24) at `przycisk`, both inside the frame. The button is no
// default button: Enter belongs to the editor's "Zapisz".
KontrahentRamka NowaRamkaKontrahenta(QWidget* parent, const QRect& ramka, const QRect& blok,
                                     const QPoint& przycisk);

// The carrier's address block rebuilt and shown in the frame.
void PokazKontrahenta(clsKonData& kontrahent, const KontrahentRamka& ramka);
// "Edytuj": the contractor dialog on the carrier; after a save the frame
// shows the new block, after a cancel nothing changes.
void EdytujKontrahenta(clsKonData& kontrahent, const KontrahentRamka& ramka);
