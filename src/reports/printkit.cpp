/*
 * Runs the build of a printout behind one error box and gives the build its margins, template text
 * and table formatting. The readers and the table functions throw on a fault instead of showing
 * it, so they belong inside a step passed to RunBuildStep or BuildPrintout, which catch it. The
 * UstawTabeleSzablonu overloads meet in ApplyTableRules, which reads the template first and then
 * writes to the table.
 */
#include "reports/printkit.h"

#include <stdexcept>

#include "controls/dcstyles.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/reporterror.h"
#include "reports/vbreport.h"
#include "reports/vbreporttable.h"
#include "shared/settings.h"
#include "shared/state.h"
#include "shared/words.h"

std::unique_ptr<VBReport> BuildPrintout(const std::function<std::unique_ptr<VBReport>()>& build,
                                        const QString& ending) {
  std::unique_ptr<VBReport> report;
  // The result of the step needs no check: when build throws, the assignment never happens and
  // report is still null. A build that itself returns null gives null with no box.
  RunBuildStep([&] { report = build(); }, ending);
  return report;
}

bool RunBuildStep(const std::function<void()>& step, const QString& ending) {
  QString cause;
  try {
    step();
    return true;
  } catch (const ReportError& e) {
    cause = e.Description();
  } catch (const db::Error& e) {
    // A file held by another program is no fault of the printout.
    if (e.Number() == db::errLocked) {
      // A locked database gets its own message and leaves here, so the common box below and the
      // ending are not used; the caller still sees a failure.
      ShowDatabaseError(e);
      return false;
    }
    cause = e.Description();
  } catch (const std::exception& e) {
    cause = QString::fromUtf8(e.what());
  }
  vb::MsgBox(QStringLiteral("Nastąpił nieoczekiwany błąd: ") + cause + ending, vb::vbCritical);
  return false;
}

float PrintMargin(const QString& key) {
  const QString whole =
      FormatNum(ReadIni(QStringLiteral("general"), key, QStringLiteral("Kolvane.ini")), QStringLiteral("0"));
  // Text that SettingNumber cannot read gives a margin of 0, not an error.
  return float(SettingNumber(whole).value_or(0));
}

PrintMargins ReadPrintMargins(bool withBottom) {
  PrintMargins m{PrintMargin(QStringLiteral("Drukarka_Margines_Lewy")),
                 PrintMargin(QStringLiteral("Drukarka_Margines_Prawy")),
                 PrintMargin(QStringLiteral("Drukarka_Margines_Gorny")), 0};
  if (withBottom) m.bottom = PrintMargin(QStringLiteral("Drukarka_Margines_Dolny"));
  return m;
}

QString ReadPrintTemplate(const QString& path) {
  bool read = false;
  const QString text = ReadTemplateFile(path, &read);
  // The flag decides, not the text: an empty text with the flag set is returned as it is.
  if (!read) throw ReportError(53, QStringLiteral("Nie można odczytać pliku szablonu ") + path);
  return text;
}

void ApplyFontFields(StdFont& font, const TemplateStyle& style) {
  font.Name = style.FontName;
  font.Size = style.Size;
  font.Charset = style.Charset;
  font.Bold = style.Bold;
  font.Italic = style.Italic;
  font.Underline = style.Underline;
}

void StyleRecord::Read(const QString& key, const QString& templateText) {
  ReadStyleRecord(key, templateText, style_);
}

// The positions must match ReadTemplateBorders: 0 to 3 are the title's flags, 4 to 7 the rows'.
// Field 3 of obramowanie_wartosci, for example, arrives as b[6].
void SetTableBorders(VBReportTable& table, const TableBorders& b) {
  table.BorderTitleTop = b[0];
  table.BorderTitleBottom = b[1];
  table.BorderTitleVerticalOutside = b[2];
  table.BorderTitleVerticalInside = b[3];
  table.BorderRowsTop = b[4];
  table.BorderRowsBottom = b[5];
  table.BorderRowsVerticalOutside = b[6];
  table.BorderRowsVerticalInside = b[7];
}

void SetTableFonts(VBReportTable& table, const TemplateStyle& title, const TemplateStyle& cells) {
  for (int i = 0; i < table.GetColsCount(); ++i) {
    ApplyFontFields(table.Cols(i)->TitleFont, title);
    ApplyFontFields(table.Cols(i)->TextFont, cells);
  }
}

// A page 800 wide with margins of 40 and 60 gives 700. Margins wider than the page give a negative
// result, which ColumnWidths turns into columns of width 0.
float UsableWidth(const VBReport& report) {
  return report.PageWidth() - (report.MarginRight() + report.MarginLeft());
}

namespace {

void ApplyTableRules(VBReportTable& table, const QString& t, float available,
                     const TemplateStyle* fontsBefore) {
  const int cols = table.GetColsCount();
  // This can throw, so it comes before the first change: a faulty template leaves the table as it
  // was. The list of widths has exactly cols entries, which the loop below relies on.
  const TemplateTableRules rules = ReadTemplateTableRules(t, cols, available, fontsBefore);
  SetTableBorders(table, rules.borders);
  for (int i = 0; i < cols; ++i) table.Cols(i)->Width = rules.widths[i];
  SetTableFonts(table, rules.title, rules.cells);
}

}  // namespace

void UstawTabeleSzablonu(VBReportTable& table, const QString& t, float available) {
  ApplyTableRules(table, t, available, nullptr);
}

void UstawTabeleSzablonu(VBReportTable& table, const QString& t, float available,
                         const TemplateStyle& fontsBefore) {
  ApplyTableRules(table, t, available, &fontsBefore);
}

void UstawTabeleSzablonu(VBReport& report, VBReportTable& table, const QString& t) {
  // The columns must be on the table and the margins on the report before this call, as both are
  // read now.
  UstawTabeleSzablonu(table, t, UsableWidth(report));
}
