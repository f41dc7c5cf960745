#pragma once
// "Dane osoby do kontaktu": adds or edits one contact person of a
// contractor, writes the row itself on "Zapisz" and brings the contractor
// editor's person list up to date.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>

#include "shared/recordmark.h"

class BlueCommand;
class ListView;
class QLineEdit;

class Kontrahenci_kontakt : public QDialog {
  Q_OBJECT
 public:
  explicit Kontrahenci_kontakt(QWidget* parent = nullptr);

  QString InPoleId;   // the person's id; "" for a new person
  QString InPoleKat;  // the contractor's id
  // Taken before the person shown was read; the save refuses a person
  // another instance wrote since.
  recordmark::WindowMark InOdczyt;
  // The editor's person list: a new person is appended (not selected), an
  // edited one changes the selected row.
  QPointer<ListView> Kontakt_Lista;

  // "Nazwisko:", "Stanowisko:", "Telefon:", "E-mail:"
  std::array<QLineEdit*, 4> poletxt{};
  BlueCommand* ButtonSave = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void ButtonSave_Click();
  void ButtonClose_Click();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
