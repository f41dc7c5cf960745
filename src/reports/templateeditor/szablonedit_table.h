#pragma once
// SzablonEditTable, "Edycja szablonu - tabela": the invoice template's item
// table as two one-row grids (captions and a sample row) whose columns the
// user switches on and off and whose borders he drags, the fonts of the
// header and of the values, and the eight border switches with a drawn
// preview. It has no OK: every change lives in it until the editor opens
// another template or closes; "Zamknij" only hides it.
#include <QDialog>
#include <QFont>
#include <QString>
#include <array>

#include "reports/templateeditor/templatepage.h"
#include "reports/templateeditor/templatetable.h"

class BlueCommand;
class QCheckBox;
class QFrame;
class QScrollBar;
class QTableWidget;

class SzablonEditTable : public QDialog {
 public:
  explicit SzablonEditTable(QWidget* parent = nullptr);

  // Reads the starting state from the template text; false, after the
  // message "Wystąpił błąd przy generowaniu raportu!", when it cannot.
  bool LoadFrom(const QString& templateText);
  // What the writer stores of it.
  templateeditor::TableSettings Settings() const;

  void Check1_Click(int column);
  void Check2_Click(int border);
  void ChooseGridFont(bool header);
  // Which preview lines show.
  std::array<bool, 19> LineVisible{};

  templateeditor::TableColumns Columns;
  bool GridReady = false;
  int HeaderCharset = 238;
  int ValueCharset = 238;

  std::array<QCheckBox*, 12> Check1{};
  std::array<QCheckBox*, 8> Check2{};
  QFrame* TabBg = nullptr;
  QTableWidget* Lista = nullptr;
  QTableWidget* ListaDown = nullptr;
  QScrollBar* TabScroll = nullptr;
  QWidget* Picture1 = nullptr;
  BlueCommand* BlueCommand1 = nullptr;  // "Zamknij"
  BlueCommand* BlueCommand2 = nullptr;  // "Czcionka nagłówka"
  BlueCommand* BlueCommand3 = nullptr;  // "Czcionka wartości"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowWidths();
  void Scroll();
  void UpdatePreview(int border);

  bool ColumnDragging = false;
  double DragStartX = 0;
  templateeditor::ColumnDrag drag_;
};
