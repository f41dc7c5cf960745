#pragma once
// SzablonEdit, "Edycja szablonu": the invoice print template as an editable
// page of two sections with sample values, the property panel of the
// pressed element, the two headings, the file list with "Otwórz", "Nowy na
// podstawie tego" and "Zapisz zmiany", and the item-table dialog.
//
// A template opens from the program's folder or the user's changed copy
// (platform::ProgramFile) and is saved to the user's copy
// (platform::UserFile); the program's templates are never written.
#include <QDialog>
#include <QFont>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "reports/templateeditor/templatepage.h"

class BlueCommand;
class PrintDocElement;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QStatusBar;
class QTimer;
class QWidget;
class SzablonEditTable;

// The page geometry of the sample invoice report built from a template
// (margins and page width in screen pixels), or nothing when no report can
// be built (no printer context, or the layout failed after its own
// message). Set by the program's wiring: the invoice layout lives above the
// report engine.
extern std::function<std::optional<templateeditor::PageGeometry>(const QString& templatePath)>
    TemplateSampleGeometry;

class SzablonEdit : public QDialog {
 public:
  // `standalone`: the editor stands in for the main window (command line
  // "szablony"); closing it closes the company database.
  explicit SzablonEdit(bool standalone = false, QWidget* parent = nullptr);
  ~SzablonEdit() override;

  // The file name as shown in the caption, and the path it was read from.
  QString TemplateFileName;
  QString nFile;
  QString TemplateText;
  bool TemplateChanged = false;
  bool EditorReady = false;
  bool CloseRequested = false;
  templateeditor::PageGeometry Geometry;
  QFont ElementFont;
  int ElementCharset = 238;
  QString SelectedElement;

  // Handlers under the names of the window's buttons.
  void BlueCommand5_Click();  // "Otwórz"
  void BlueCommand4_Click();  // "Zapisz zmiany"
  void BlueCommand3_Click();  // "Nowy na podstawie tego"
  void BlueCommand2_Click();  // "Dostosowanie tabeli"
  void BlueCommand1_Click();  // "..." font
  // After a copy: refills the list, chooses the file and opens it.
  void FileIsAdded(const QString& fileName);
  // Writes the page into the user's copy of the open template; false (after
  // the message) when it could not be written.
  bool SaveTemplate();

  // The parts of the window (names of the original form).
  QComboBox* Combo1 = nullptr;  // alignment
  QComboBox* Combo2 = nullptr;  // position mode
  QComboBox* Combo3 = nullptr;  // files
  std::array<QLineEdit*, 5> Text1{};
  std::array<QLineEdit*, 2> Text2{};
  std::array<QLabel*, 8> Label1{};
  BlueCommand* BlueCommand1 = nullptr;
  BlueCommand* BlueCommand2 = nullptr;
  BlueCommand* BlueCommand3 = nullptr;
  BlueCommand* BlueCommand4 = nullptr;
  BlueCommand* BlueCommand5 = nullptr;
  QGroupBox* FramePlik = nullptr;
  QGroupBox* FrameProps = nullptr;
  QGroupBox* FrameInne = nullptr;
  QWidget* PropBg = nullptr;
  QFrame* Picture2 = nullptr;
  QWidget* Picture1 = nullptr;
  QList<PrintDocElement*> nElem;
  QScrollBar* ScrollX = nullptr;
  QScrollBar* ScrollY = nullptr;
  QStatusBar* status = nullptr;
  QLabel* statusPanel = nullptr;
  QTimer* Timer1 = nullptr;
  SzablonEditTable* Table = nullptr;  // loaded while it keeps its settings

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Load();
  bool LoadTemplate();
  void BuildPage();
  void FillFileList(const QString& select);
  void UnloadTable();
  void Layout();
  void UpdateScrollBars();
  void ScrollChanged();
  void ElementAction(int section, const QString& entry);
  void SectionHeightChanged(int section);
  void ApplyText(int box);
  void ApplyPosition();
  void ApplyAlignment();
  bool AskToSave();
  PrintDocElement* SelectedSurface(QString* kind, int* index) const;
  QString Relative() const;
  void ShowFont();

  bool standalone_ = false;
  bool applying_ = false;
};

// The editor shown modally over `owner` (the settings dialog's "Edytuj");
// returns when it closes.
void ShowTemplateEditor(QWidget* owner);
// The editor as the program's only window (command line "szablony"):
// shown modeless; closing it closes the company database, and the program
// ends with its last window.
void ShowStandaloneTemplateEditor();
