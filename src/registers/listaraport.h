#pragma once
// "Raport kontrahentów", "Raport towaru i usług" or "Raport kontaktów": the
// options of the catalogue lists. The user picks a folder of the register's
// tree, whether its subfolders are included, the extra fields or the goods
// options and the sort; "Utwórz" makes the list with the matching builder and
// hands it to the print window. The window stays open for the next list.
#include <QDialog>
#include <QString>
#include <array>

class BlueCommand;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

class ListaRaport : public QDialog {
 public:
  // rodzaj: 0 contractors, 1 goods and services, 2 contacts; startKat: the
  // folder to preselect ("ALL", "MAG" or a folder id as a number).
  ListaRaport(int rodzaj, const QString& startKat, QWidget* parent = nullptr);

  int Rodzaj = 0;
  QString StartKat() const { return startKat_; }

  QGroupBox* Frame2 = nullptr;  // "Katalog do wydruku"
  QTreeWidget* Kat = nullptr;
  QCheckBox* Check1 = nullptr;    // "Uwzględnij podkatalogi:"
  QCheckBox* Check2 = nullptr;    // "Pokazuj walutę"
  QCheckBox* Check3 = nullptr;    // "Pokazuj ceny zakupu"
  QCheckBox* Check4 = nullptr;    // "Uwzględnij stany magazynowe"
  std::array<QLabel*, 4> opis{};  // 0 "Dodatkowe pola do wydruku:", 3 "Sortuj według:"
  QListWidget* List1 = nullptr;
  QGroupBox* Frame1 = nullptr;  // "Sortowanie"
  QComboBox* poleSort = nullptr;
  QCheckBox* poleSortDesc = nullptr;  // "Sortuj od końca:"
  BlueCommand* Command2 = nullptr;    // "Utwórz"
  BlueCommand* Command1 = nullptr;    // "Anuluj"

  void Form_Load();
  // Rebuilds the tree and selects the node of StartKat.
  void GetKat();
  void Kat_NodeClick(QTreeWidgetItem* node);
  void Command2_Click();
  void Command1_Click();

 private:
  // Whether the node lies under the services root "Usługi".
  bool UnderServices(const QTreeWidgetItem* node) const;
  QString startKat_;
};

// The dialog, modal over the owner.
void ShowListaRaport(QWidget* owner, int rodzaj, const QString& startKat);

// Registers the contractors menu's data sheet of the current row, and sets
// the goods history the period dialog prints. The print key of the
// contractors and goods pages opens the dialog itself (ShowListaRaport).
void InstallListReports();
