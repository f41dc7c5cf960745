#pragma once
// The printout toolkit: what every printout reads from its print template
// (.zvs) and from the printer settings, and the one error box of a build.
// The template editor writes exactly the entries these readers read, so a
// printout reads its template through these and never through a reader of
// its own. Every reader raises ReportError, whose description is the Polish
// text the error box shows.
//
// A printout has two steps: Load<Name>PrintData(db::Database&, …) reads what
// it prints into a plain structure, and Build<Name>Report(data, template)
// lays it out; BuildPrintout runs the build and shows a failure.
#include <QList>
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

#include "reports/template.h"
#include "reports/template_rules.h"

class VBReport;
class VBReportTable;
struct StdFont;

// The font fields of a style (name, character set, size, bold, italic,
// underline) on a font; the position fields are not used.
void ApplyFontFields(StdFont& font, const TemplateStyle& style);

// The one style record a build reads entries into: a failed read leaves what
// the last successful read left.
class StyleRecord {
 public:
  void Read(const QString& key, const QString& templateText);
  const TemplateStyle& Style() const { return style_; }
  void ApplyFont(StdFont& font) const { ApplyFontFields(font, style_); }

 private:
  TemplateStyle style_;
};

// ---- Tables -------------------------------------------------------------

// The eight border flags onto a table.
void SetTemplateBorders(VBReportTable& table, const QString& templateText);
// The template's table rules on every column of the table: the border flags,
// the widths sharing out `width` and the title and cell fonts.
void UstawTabeleSzablonu(VBReportTable& table, const QString& templateText, float width);
// The width between the report's left and right margins, which a full-width
// table shares out.
float PrintableWidth(const VBReport& report);

// ---- Printer settings and files -------------------------------------------

// A print margin of Kolvane.ini (section general) in whole screen pixels: the
// text through FormatNum with "0", so "" and "abc" give 0 and "12,6" gives 13.
float PrintMargin(const QString& key);
// The left, right and top margins (Drukarka_Margines_Lewy, _Prawy, _Gorny).
struct PrintMargins {
  float left = 0, right = 0, top = 0;
};
PrintMargins ReadPrintMargins();

// The whole template file (found through platform::ProgramFile by the
// caller); the file error when it cannot be read.
QString ReadPrintTemplate(const QString& path);

// ---- The build ----------------------------------------------------------

// Runs the build of a printout: a db::Error or another std::exception it
// throws shows "Nastąpił nieoczekiwany błąd: " with its description and the
// ending, "!" (the correction's layout has always ended its box with "."),
// with the critical icon, and gives null.
std::unique_ptr<VBReport> BuildPrintout(const std::function<std::unique_ptr<VBReport>()>& build,
                                        const QString& ending = QStringLiteral("!"));
