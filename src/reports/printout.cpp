/*
 * Puts template styles, borders and column widths on a report's elements, reads the margins and
 * the template file, and shows a failed build in one error box. Template values come through the
 * shared readers as plain structures and are then copied to the table. Faults travel as exceptions
 * up to BuildPrintout, so the other functions are meant to be called from within its build.
 */
#include "reports/printout.h"

#include <QStringList>

#include "controls/dcstyles.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "reports/reporterror.h"
#include "reports/vbreport.h"
#include "reports/vbreporttable.h"
#include "shared/settings.h"
#include "shared/words.h"

void ApplyFontFields(StdFont& font, const TemplateStyle& style) {
  font.Name = style.FontName;
  font.Size = style.Size;
  font.Charset = style.Charset;
  font.Bold = style.Bold;
  font.Italic = style.Italic;
  font.Underline = style.Underline;
}

void StyleRecord::Read(const QString& key, const QString& templateText) {
  // The copy starts from the current record, and style_ changes only after a successful read.
  TemplateStyle read = style_;
  if (GetTemplateStyle(key, templateText, read)) style_ = read;
}

namespace {
// The index order is that of ReadTemplateBorders: four title flags, then four row flags.
void ApplyBorders(VBReportTable& table, const std::array<bool, 8>& b) {
  table.BorderTitleTop = b[0];
  table.BorderTitleBottom = b[1];
  table.BorderTitleVerticalOutside = b[2];
  table.BorderTitleVerticalInside = b[3];
  table.BorderRowsTop = b[4];
  table.BorderRowsBottom = b[5];
  table.BorderRowsVerticalOutside = b[6];
  table.BorderRowsVerticalInside = b[7];
}
}  // namespace

void SetTemplateBorders(VBReportTable& table, const QString& templateText) {
  // All eight flags are read before the first is set, so a faulty entry leaves the table's borders
  // untouched.
  ApplyBorders(table, ReadTemplateBorders(templateText));
}

void UstawTabeleSzablonu(VBReportTable& table, const QString& t, float width) {
  const int cols = table.GetColsCount();
  // Called without earlier fonts, so a font entry that fails gives the defaults of TemplateStyle.
  // The widths match cols, which makes the indexing below valid.
  const TemplateTableRules rules = ReadTemplateTableRules(t, cols, width);
  ApplyBorders(table, rules.borders);
  for (int i = 0; i < cols; ++i) {
    table.Cols(i)->Width = rules.widths[i];
    ApplyFontFields(table.Cols(i)->TitleFont, rules.title);
    ApplyFontFields(table.Cols(i)->TextFont, rules.cells);
  }
}

float PrintableWidth(const VBReport& report) {
  return report.PageWidth() - (report.MarginRight() + report.MarginLeft());
}

float PrintMargin(const QString& key) {
  const QString whole =
      FormatNum(ReadIni(QStringLiteral("general"), key, QStringLiteral("Kolvane.ini")), QStringLiteral("0"));
  // CDbl gets the text FormatNum has made, not the raw setting.
  return float(vb::CDbl(whole));
}

PrintMargins ReadPrintMargins() {
  // The values fill the structure by position, so their order must stay that of its fields: left,
  // right, top.
  return {PrintMargin(QStringLiteral("Drukarka_Margines_Lewy")),
          PrintMargin(QStringLiteral("Drukarka_Margines_Prawy")),
          PrintMargin(QStringLiteral("Drukarka_Margines_Gorny"))};
}

QString ReadPrintTemplate(const QString& path) {
  bool read = false;
  const QString text = ReadTemplateFile(path, &read);
  if (!read) throw ReportError(53, QStringLiteral("Nie można odczytać pliku szablonu ") + path);
  return text;
}

std::unique_ptr<VBReport> BuildPrintout(const std::function<std::unique_ptr<VBReport>()>& build,
                                        const QString& ending) {
  QString cause;
  try {
    return build();
  } catch (const ReportError& e) {
    cause = e.Description();
  } catch (const db::Error& e) {
    cause = e.Description();
  } catch (const std::exception& e) {
    cause = QString::fromUtf8(e.what());
  }
  // Reached only after a caught exception; a build that returns null itself shows no box.
  vb::MsgBox(QStringLiteral("Nastąpił nieoczekiwany błąd: ") + cause + ending, vb::vbCritical);
  return nullptr;
}
