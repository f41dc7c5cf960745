#include "shared/state.h"

#include <QApplication>
#include <QPrinter>
#include <QWidget>

#include "platform/msgbox.h"
#include "platform/vb.h"
#include "shared/lvcoldata.h"
#include "shared/settings.h"

std::unique_ptr<db::Database> CurrentDatabase;
db::RecordsetPtr CurrentRecordset;
QString CurrentDatabasePath;
std::unique_ptr<clsOptions> AppOptions;
QString InneOpcjeText;
QString AmountFormat = QStringLiteral("0.00");
QString ColorSchemeText;
// Start-up measures the screen; until then (tests, tools) the value of a
// 96-dpi screen keeps conversions sane.
double ScreenTwipsPerPixelX = 15.0;
double ScreenTwipsPerPixelY = 15.0;
std::unique_ptr<QPrinter> PrinterDC;

namespace {
qint32 g_mainColor = 0;
}

void CloseRecordset(db::RecordsetPtr& rs) {
  if (!rs) return;
  try {
    rs->Close();
  } catch (...) {
    // Already closed or never opened: the variable is reset all the same.
  }
  rs.reset();
}

void CloseRecordset() { CloseRecordset(CurrentRecordset); }

void CloseDatabase() {
  // The lists' binders keep their widths in the firm's file as they go: they
  // go now, while the file is open, and none is left for the process's own
  // end, where the file (and the list) may be gone before them.
  ListColumnSets.Clear();
  CloseRecordset(CurrentRecordset);
  PrinterDC.reset();
  if (CurrentDatabase) {
    CurrentDatabase->Close();
    CurrentDatabase.reset();
  }
}

QString NzStr(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  try {
    return vb::CStr(value);
  } catch (...) {
    return QString();
  }
}

void ShowUnexpectedError(const QString& description) {
  vb::MsgBox(QStringLiteral("Wystąpił nieoczekiwany błąd!\r\nOpis: ") + description, vb::vbCritical);
}

void ShowDatabaseError(const std::exception& error) {
  const auto* dbError = dynamic_cast<const db::Error*>(&error);
  if (!dbError)
    ShowUnexpectedError(QString::fromUtf8(error.what()));
  else if (dbError->Number() == db::errLocked)
    vb::MsgBox(dbError->Description(), vb::vbExclamation);
  else
    ShowUnexpectedError(dbError->Description());
}

QString AppTitle() { return QStringLiteral("Kolvane"); }

qint32 GetMainColor() { return g_mainColor; }

void SetMainColor(qint32 color) { g_mainColor = color; }

bool IsFormLoaded(const QString& name) {
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (const QWidget* window : windows) {
    if (window->objectName() == name) return true;
  }
  return false;
}
