#pragma once
// "Dokumenty - magazyn": the register of warehouse documents, filtered by
// kind, dates, a text and a list of goods, with the commands new, edit,
// delete (with or without moving the stock back), print, the warehouse
// report and the invoice from the selected WZ or PZ documents.
//
// Each opening builds the window afresh: the opener may fill the goods
// filter (AddTowar), then Form_Load reads the widths and sort from the
// settings text and fills the list; Form_Unload writes them back.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "documents/magazyn_docs_data.h"
#include "shared/changes.h"

class ImageList;
class ListView;
class ListItem;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolBar;
class ToolBarN;
class Panel;

class MagazynDocs : public QDialog {
 public:
  // The kinds of change after which the window reads what it shows again
  // (the documents).
  static constexpr unsigned kFollows = Change::Warehouse;
  // The toolbar's pictures come from the main window's imgListButtons when
  // given.
  explicit MagazynDocs(const ImageList* imgListButtons = nullptr, QWidget* parent = nullptr);
  ~MagazynDocs() override;

  // ---- Public operations ----
  void GetKat();
  void SetButtonsEnabled();
  QString Magazyn_Towar() const { return magazynTowar_; }
  void SetMagazyn_Towar(const QString& value) { magazynTowar_ = value; }
  // Adds a goods row to Towar_Lista ("ID=" and the id); false when listed.
  bool AddTowar(qint64 id, const QString& nazwa);

  // ---- Loading and unloading ----
  void Form_Load();
  void Form_Unload();
  // Today as the loading takes it (tests pin it).
  std::function<QDate()> Today;

  // ---- Events and commands ----
  void Toolbar_main_ButtonClick(const QString& key);
  void Lista_ColumnClick(int position);  // 1-based
  void Lista_MouseUp(Qt::MouseButton button);
  void Lista_KeyPress(int key, Qt::KeyboardModifiers modifiers);
  void Docs_Click();
  void poleData_Change();
  void Text1_LostFocus();
  void SSTab1_Click(int previousTab);
  void tbKontakty_ButtonClick(const QString& key);
  void mnuDocsItem_Click(int rodzaj);
  void mnuOpcjeEdit_Click();
  void mnuOpcjeDel_Click();
  void mnuOpcjePrint_Click();
  void mnuOpcjeWystaw_Click();
  void Raport_Click();

  // Documents saved or deleted while the register is open: the rows of
  // the edited ones are written again, anything else refills the list.
  void DocumentsChanged(const ChangeNotice& notice);

  // The conditions of the last fill (the report reuses them with the goods
  // filter current when it is pressed).
  const magazyn::Filtr& LastQuery() const { return lastQuery_; }
  // The ids of the selected rows in list order.
  QList<qint64> SelectedIds() const;

  // ---- Controls ----
  ToolBarN* Toolbar_main = nullptr;
  QTabWidget* SSTab1 = nullptr;
  QComboBox* Docs = nullptr;
  std::array<QLabel*, 4> lbl{};
  std::array<QDateEdit*, 2> poleData{};
  QLineEdit* Text1 = nullptr;
  ListView* Lista = nullptr;
  ListView* Towar_Lista = nullptr;
  QToolBar* tbKontakty = nullptr;
  QStatusBar* status = nullptr;
  QLabel* statusPanel = nullptr;
  QMenu* mnuOpcje = nullptr;
  QMenu* mnuOpcjeNew = nullptr;
  std::array<QAction*, 6> mnuDocsItem{};
  QAction* mnuOpcjeEdit = nullptr;
  QAction* mnuOpcjeWystaw = nullptr;
  QAction* mnuOpcjePrint = nullptr;
  QAction* mnuOpcjeDel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildWindow();
  void AddRow(const magazyn::Wiersz& row);
  void WriteRow(ListItem* item, const magazyn::Wiersz& row);
  void UpdateTowarFilter();

  QString magazynTowar_;
  magazyn::Filtr lastQuery_;
  bool loading_ = true;
  bool unloaded_ = false;
  int lastTab_ = 0;
};

// The register modal on CurrentDatabase, with an optional goods item as its
// goods filter (the goods page's "Dokumenty związane z towarem").
void ShowMagazynDocs(Panel* panel, std::optional<qint64> towarId = std::nullopt,
                     const QString& towarText = QString());
// Registers the main window's "MagazynDocs" and "TowarMnuDocs".
void InstallMagazynDocs();
