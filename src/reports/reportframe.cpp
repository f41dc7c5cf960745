/*
 * Finds and reads a report's template, makes the report and adds the header and footer that its
 * pages share. A builder gets the template text first, since the header and footer functions take
 * their elements' styles from it by key. When they are given a style record, that record is state
 * carried from one element to the next, so the order in which elements are styled can change the
 * result.
 */
#include "reports/reportframe.h"

#include <QFileInfo>

#include "controls/dcstyles.h"
#include "platform/crlf.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"
#include "reports/printer.h"
#include "reports/template.h"
#include "reports/vbreport.h"
#include "reports/vbreportsection.h"
#include "shared/state.h"

namespace {

// The element from the style record (a missing entry keeps the record) or
// from its own read (a missing entry gives zeros).
template <class Element>
void StyleElement(Element& element, const QString& key, const QString& t, FrameStyling styling) {
  // Without a record each element stands alone, and nothing carries over from the one before.
  if (!styling.record) {
    ApplyTemplateStyle(element, key, t);
    return;
  }
  // The record is read in place and then applied whole. An entry missing for this key therefore
  // gives the element the style of the one styled before it with the same record.
  ReadStyleRecord(key, t, *styling.record);
  ApplyStyle(element, *styling.record);
}

}  // namespace

bool ReportPrinterCheck() { return PrinterReady(); }

// Two dots anywhere refuse the name, so "a..b.txt" fails as "../b.txt" does.
bool IsBareFileName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QStringLiteral(".."));
}

std::optional<QString> ReportTemplatePath(db::Database& db, const ReportTemplateChoice& choice) {
  // The column name is the builder's own constant, never outside text.
  db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT ") + choice.column +
                                         QStringLiteral(" FROM szablony_drukow ORDER BY rowid LIMIT 1"));
  // Only the first row by rowid counts; later rows are never looked at.
  if (rs->Eof()) return std::nullopt;
  const QString named = NzStr(rs->Field(0));
  rs.reset();
  // The fixed file replaces the name from the table: with "a.txt" in the column and "b.txt" fixed,
  // "b.txt" is opened. The bare name test below then applies to "b.txt" alone, while the column
  // needs only to be non-empty.
  const QString file = choice.fixedFile.isEmpty() ? named : choice.fixedFile;
  if (named.isEmpty() || !IsBareFileName(file)) return std::nullopt;
  const QString path =
      platform::ProgramFile(QStringLiteral("szablony/") + choice.folder + QLatin1Char('/') + file);
  // A folder of that name does not count as a template.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return std::nullopt;
  return path;
}

namespace {

// The template at the path, or nullopt after the message.
std::optional<QString> ReadChosenTemplate(const std::optional<QString>& path) {
  // Stays false both when there is no path and when the read fails, so the two cases end in the
  // same message. The flag decides and not the text, so an empty text that was read successfully
  // is still returned.
  bool read = false;
  QString text;
  if (path) text = ReadTemplateFile(*path, &read);
  if (!read) {
    vb::MsgBox(QStringLiteral("Ustawienia szablonów są błędnie skonfigurowane!"), vb::vbCritical);
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::optional<QString> LoadReportTemplate(db::Database& db, const ReportTemplateChoice& choice) {
  return ReadChosenTemplate(ReportTemplatePath(db, choice));
}

std::optional<QString> LoadFixedReportTemplate(const QString& folder, const QString& file) {
  const QString path = platform::ProgramFile(QStringLiteral("szablony/") + folder + QLatin1Char('/') + file);
  // Passing no path on shows the message from the one place that words it.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return ReadChosenTemplate(std::nullopt);
  return ReadChosenTemplate(path);
}

QString ReportFirmaText(const FirmaDane& f) {
  // The empty text leaves the header's text box in place, only without content.
  if (!f.jest) return QString();
  return BlokDoWydruku(f.Blok(), NipWBloku::Zawsze, true);
}

// In this format "nn" is the minutes, as "mm" is the month: at five past nine the stamp has
// "09:05" before "dnia".
QString ReportStamp(const QDateTime& now, const QString& prefix) {
  return prefix + vb::FormatDate(now, QStringLiteral("hh:nn")) + QStringLiteral(" dnia ") +
         vb::FormatDate(now, QStringLiteral("dd.mm.yyyy"));
}

// The caller owns the report, which has no header or footer elements from here yet. The title set
// here belongs to the report itself; the one printed in the header comes from FrameHeader.
std::unique_ptr<VBReport> NewFrameReport(const QString& title, int orientation, const PrintMargins& margins,
                                         double fontSize) {
  auto report = std::make_unique<VBReport>();
  // The orientation first: it turns the shared printer, and each margin is
  // raised to the edge of the page as it will be printed.
  report->SetOrientation(orientation);
  report->SetMarginLeft(margins.left);
  report->SetMarginRight(margins.right);
  report->SetMarginTop(margins.top);
  report->SetMarginBottom(margins.bottom);
  report->DefaultCopies = 1;
  report->Title = title;
  report->DefaultFont = StdFont::Make(QStringLiteral("Tahoma"), fontSize, false, 238);
  return report;
}

void AddFramePageFooter(VBReport& report, const QString& t, FrameStyling styling) {
  VBReportFooter* footer = report.Footer();
  // AddLabel gives the index by which Labels finds the new element; the header below adds its
  // elements the same way.
  VBReportSectionLabel* strona = footer->Labels(footer->AddLabel());
  StyleElement(*strona, QStringLiteral("numer_strony"), t, styling);
  strona->Caption = QStringLiteral("Strona #/%");
}

// Styles are read in the order "dane", "tytul", "data". With a shared record, a missing "data"
// entry takes the style left by "tytul", or by "dane" when the title label is off.
void AddFramePageHeader(VBReport& report, const QString& t, const FirmaDane& firma, const FrameHeader& h,
                        const QDateTime& now, FrameStyling styling) {
  VBReportHeader* header = report.Header();
  VBReportSectionTextBox* dane = header->TextBoxs(header->AddTextBox());
  StyleElement(*dane, QStringLiteral("dane"), t, styling);
  dane->WrapText = true;
  dane->Text = ReportFirmaText(firma);
  if (h.titleLabel) {
    VBReportSectionLabel* tytul = header->Labels(header->AddLabel());
    StyleElement(*tytul, QStringLiteral("tytul"), t, styling);
    tytul->Caption = h.title;
  }
  if (h.stamp) {
    VBReportSectionTextBox* kiedy = header->TextBoxs(header->AddTextBox());
    StyleElement(*kiedy, QStringLiteral("data"), t, styling);
    kiedy->Text = ReportStamp(now, h.stampPrefix);
  }
  if (h.rule) {
    VBReportSectionLine* line = header->Lines(header->AddLine());
    // Not a position: -1 has the line centred.
    line->Left = -1;
    line->Top = 42;
    // Laid out for another printer, the rule takes that printer's width.
    report.TakePrintableWidth(line->Width);
    line->Height = 0;
  }
}
