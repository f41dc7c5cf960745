#pragma once
// "Szablony faktur VAT": the invoice templates. New, edit in the invoice
// editor, rename in place, delete; "Wybierz" starts a new invoice in the
// wizard from the chosen template, or, with contractors handed over, the
// serial run of one invoice per contractor.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "shared/changes.h"

class BlueCommand;
class Faktury_serial;
class ImageList;
class ListItem;
class ListView;
class QLineEdit;
class QTabWidget;
class ToolBarN;
class cFlatHeader;
class Panel;

class Faktury_szablony : public QDialog {
 public:
  // The kinds of change after which the window reads what it shows again
  // (the templates are invoices).
  static constexpr unsigned kFollows = Change::Invoices;
  // The toolbar takes the main window's button pictures and the list its
  // small icons, when given.
  explicit Faktury_szablony(const ImageList* imgListButtons = nullptr, const ImageList* imageList1 = nullptr,
                            QWidget* parent = nullptr);
  ~Faktury_szablony() override;

  // Contractor ids (text); with at least one, "Wybierz" works in serial mode.
  QStringList Serial_Kontrahenci;

  void Form_Load();
  void Form_Unload();
  void FillList();
  void SetButtonsEnabled();

  // ---- Events ----
  void Toolbar_main_ButtonClick(const QString& key);
  void NewSzablon();
  void EditSzablon();
  void DeleteSzablony();
  // The name typed in place for the current row; false when refused (empty).
  bool List_AfterLabelEdit(const QString& nazwa);
  void List_StartLabelEdit();
  void ButtonOK_Click();
  void ButtonClose_Click();

  // ---- Controls ----
  ToolBarN* Toolbar_main = nullptr;
  QTabWidget* SSTab1 = nullptr;
  ListView* List = nullptr;
  BlueCommand* ButtonOK = nullptr;     // "Wybierz"
  BlueCommand* ButtonClose = nullptr;  // "Zamknij"
  QLineEdit* LabelEdit = nullptr;      // the in-place name box

 protected:
  void done(int result) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ListItem* CurrentRow() const;
  // The row of a stored template read again.
  void RefreshRow(qint64 id);
  void EndLabelEdit(bool accept);
  void SelectOnly(ListItem* row);
  const ImageList* imageList1_ = nullptr;
  std::unique_ptr<cFlatHeader> header_;
  bool unloaded_ = false;
};

// PageHooks.Commands["Faktury_szablony"] (plain mode) and the contractors'
// "Seryjna faktura..." (serial mode with the chosen ids).
void ShowFakturySzablony(Panel* panel, const QStringList& kontrahenci);
// Registers the templates window's commands and hooks.
void InstallFakturySzablony();
