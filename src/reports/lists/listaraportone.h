#pragma once
// "Dane kontrahenta": the extra fields of one contractor's data sheet. The
// user ticks the fields, "Utwórz" makes the sheet and hands it to the print
// window; the window stays open for another sheet until "Anuluj".
#include <QDialog>
#include <QString>

class BlueCommand;
class QGroupBox;
class QLabel;
class QListWidget;

class ListaRaportOne : public QDialog {
 public:
  explicit ListaRaportOne(QWidget* parent = nullptr);

  qint64 poleId = 0;  // the contractor to print; set before showing

  QGroupBox* Frame2 = nullptr;  // "Drukowanie danych kontrahenta"
  QLabel* opis = nullptr;       // "Dodatkowe pola do wydruku:"
  QListWidget* List1 = nullptr;
  BlueCommand* Command2 = nullptr;  // "Utwórz"
  BlueCommand* Command1 = nullptr;  // "Anuluj"

  void Form_Load();
  // The ticks as the builder reads them: "1" or "0" per entry, joined by ";".
  QString Pola() const;
  void Command2_Click();
  void Command1_Click();
};

// The dialog for the contractor, modal over the owner.
void ShowListaRaportOne(QWidget* owner, qint64 id);
