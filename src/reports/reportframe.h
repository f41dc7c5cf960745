#pragma once
// The frame every report builder of the registers and lists takes: the
// printer check, the choice of its template by the firm's szablony_drukow,
// the report with its margins, title and default font, the page footer with
// the page number and the page header with the firm, the title and the
// creation stamp. The table steps and the error box are the toolkit's
// (reports/printkit.h); a builder adds its body between them.
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

#include "platform/db.h"
#include "reports/printkit.h"
#include "shared/firmadane.h"

class VBReport;

// The printer check of every builder: false, after the printer question
// ("Błąd drukarki! ..."), when no printer context is set.
bool ReportPrinterCheck();

// A file name that names a file of the template folder itself: not empty,
// with no "/", "\" or "..".
bool IsBareFileName(const QString& name);

// Where a builder's template is: the column of szablony_drukow that names
// it and the folder under szablony/; or, with fixedFile, that file of the
// folder, while the column must still hold a name.
struct ReportTemplateChoice {
  QString column;
  QString folder;
  QString fixedFile;
};
// The template's path (the user's copy first, through platform::ProgramFile),
// or nullopt when szablony_drukow has no row, the column is empty, the name
// is not a bare file name or no such file exists.
std::optional<QString> ReportTemplatePath(db::Database& db, const ReportTemplateChoice& choice);
// The template's whole text (windows-1250), or nullopt after the message
// "Ustawienia szablonów są błędnie skonfigurowane!" (critical icon).
std::optional<QString> LoadReportTemplate(db::Database& db, const ReportTemplateChoice& choice);
// A printout's fixed template, `file` of szablony/<folder>/ (both the
// builder's own names; the user's copy first, through
// platform::ProgramFile), read whole; nullopt after the same message when
// it is missing or cannot be read.
std::optional<QString> LoadFixedReportTemplate(const QString& folder, const QString& file);

// The firm's block: name, CR LF, postcode town, street, CR LF, "NIP: " nip,
// CR LF; "" without a firm row.
QString ReportFirmaText(const FirmaDane& firma);

// The creation stamp: the prefix ("Raport utworzono o " or "Dokument
// utworzono o ") and the time as "hh:nn dnia dd.mm.yyyy".
QString ReportStamp(const QDateTime& now, const QString& prefix = QStringLiteral("Raport utworzono o "));

// A new report in the orientation (1 portrait, 2 landscape) with the
// margins set in the order left, right, top, bottom (each raised to the
// printer's edge), one copy offered, the title and the default font Tahoma
// of the size, charset 238.
std::unique_ptr<VBReport> NewFrameReport(const QString& title, int orientation, const PrintMargins& margins,
                                         double fontSize);

// How the frame styles its header and footer elements: through the build's
// style record, read by ReadStyleRecord's rule (an entry that is missing or
// malformed leaves the values read last), or each through
// ApplyTemplateStyle (zeros for a missing entry).
struct FrameStyling {
  TemplateStyle* record = nullptr;  // null: ApplyTemplateStyle on each element
};

// The footer label from "numer_strony" with the caption "Strona #/%".
void AddFramePageFooter(VBReport& report, const QString& templateText, FrameStyling styling);

struct FrameHeader {
  QString title;                                                // the label from "tytul"
  bool titleLabel = true;                                       // false: no title label
  bool stamp = true;                                            // false: no creation stamp
  QString stampPrefix = QStringLiteral("Raport utworzono o ");  // the stamp's first words
  bool rule = false;  // a centred line under the header, top 42, the printable width
};
// The page header: the firm's text box from "dane" (word wrap on), the
// title label from "tytul", the stamp's text box from "data" and the rule,
// as the header asks.
void AddFramePageHeader(VBReport& report, const QString& templateText, const FirmaDane& firma,
                        const FrameHeader& header, const QDateTime& now, FrameStyling styling);
