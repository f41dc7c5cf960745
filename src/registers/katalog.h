#pragma once
// The move-to-folder dialog of the registers: the request object
// `KatalogShow` and its window `Move` ("Wybór katalogu"). With `DoChanges`
// OK moves every record of `ItemId` into the chosen folder in one
// transaction; `Katalog` stays "-1" unless OK was pressed.
#include <QDialog>
#include <QString>

class BlueCommand;
class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;

class KatalogShow {
 public:
  int Rodzaj = 0;  // 0 contractors, 1 goods, 2 services, 3 contacts
  QString Caption = QStringLiteral("Przenieś do...");
  QString ItemId;                          // record ids joined by ";"
  qint64 Restricted = 0;                   // the folder the records are in; 0 refuses only the root
  bool DoChanges = true;                   // OK moves the records of ItemId
  QString Katalog = QStringLiteral("-1");  // the chosen folder; "-1" when cancelled

  void Show();
};

class Move : public QDialog {
  Q_OBJECT
 public:
  explicit Move(KatalogShow* request, QWidget* parent = nullptr);

  KatalogShow* MyClass = nullptr;

  // Rebuilds the tree fully expanded and selects the root (OK disabled).
  void GetKat();
  void kat_NodeClick(QTreeWidgetItem* node);
  void kat_DblClick();
  void Command2_Click();  // OK
  void Command1_Click();  // Anuluj

  QGroupBox* Frame1 = nullptr;
  QTreeWidget* kat = nullptr;
  BlueCommand* Command2 = nullptr;
  BlueCommand* Command1 = nullptr;
};
