#pragma once
// The in-memory document of one printout: margins, orientation, title,
// default font, a body of sections and tables in the order they were added,
// and a page header and footer drawn on every page. Everything is laid out
// in screen pixels; the page size and the least margins come from the
// printer context (PrinterDC) the report is created against.
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPicture>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "controls/dcstyles.h"
#include "reports/vbreportsection.h"
#include "reports/vbreporttable.h"

class QWidget;

// The pages of one or more reports in page order: one picture per page,
// recorded in screen pixels with the sheet's top-left corner at 0,0.
using ReportPages = QList<QPicture>;

class VBReport {
 public:
  // Measures the page on PrinterDC; builders check PrinterReady() first.
  VBReport();
  ~VBReport();
  VBReport(const VBReport&) = delete;
  VBReport& operator=(const VBReport&) = delete;

  // Copied into every label, text box and table column when it is made.
  StdFont DefaultFont;
  QString Title;
  int DefaultCopies = 1;
  float GlobalLineWidth = 0.25f;  // width of border lines in screen pixels

  // Look-up by a zero-based index, or by a text: a numeric text is an
  // index, any other is compared with the full names, case-sensitively.
  // Null when nothing is found; a negative index raises the subscript error.
  VBReportTable* Tables(int index) const;
  VBReportTable* Tables(const QString& key) const;
  VBReportSection* Sections(int index) const;
  VBReportSection* Sections(const QString& key) const;

  VBReportHeader* Header() const { return header_.get(); }
  VBReportFooter* Footer() const { return footer_.get(); }

  float PageHeight() const { return pageHeight_; }
  float PageWidth() const { return pageWidth_; }

  // Appends a table or section named name + "[n]" ("noname" for an empty
  // name); returns its index.
  int AddTable(const QString& name);
  int AddSection(const QString& name);
  int TablesCount() const { return int(tables_.size()); }
  int SectionsCount() const { return int(sections_.size()); }
  // "Section,0", "Table,0", "Section,1": the body in the order it was added.
  const QStringList& BodyOrder() const { return bodyOrder_; }

  // Measures PageWidth and PageHeight again from PrinterDC: the whole
  // sheet, unprintable edges included.
  void SetPageWidth();
  // Opens the print dialog; true (and the page measured again) when the
  // printer was changed.
  bool ChangePrinterConfiguration(QWidget* owner);

  int Orientation() const { return orientation_; }
  // 1 portrait, 2 landscape. The report's first set also turns the shared
  // printer (the kept device mode and PrinterDC); every set measures anew.
  void SetOrientation(int value);

  // Ends the page after the last section added so far.
  void MakeNewPage();

  // Margins in screen pixels, never inside the printer's unprintable edge.
  float MarginTop() const { return marginTop_; }
  float MarginRight() const { return marginRight_; }
  float MarginLeft() const { return marginLeft_; }
  float MarginBottom() const { return marginBottom_; }
  void SetMarginTop(float value);
  void SetMarginRight(float value);
  void SetMarginLeft(float value);
  void SetMarginBottom(float value);

  bool OnlyA4() const { return onlyA4_; }
  void SetOnlyA4(bool value) { onlyA4_ = value; }

  // Records every table's column widths as shares of the printable width.
  void CountStosunki();
  // Sizes the columns of every table that has shares to the printable width
  // of the page in use (widths truncated to whole pixels).
  void SizeColumnsFromShares();
  // Widens each table column holding a whole number (a line's "Lp.", a
  // quantity) that its text width cannot hold to the widest such number,
  // taking the width from the table's widest other column, so that the
  // table keeps its width and no number is cut: a template's column sized
  // for three digits holds line 1002 whole. A column wide enough stays as
  // it is, so running it again changes nothing. CheckReport and
  // SizeColumnsFromShares run it; the pages are drawn with what it leaves.
  void FitNumberColumns();
  // Places an element from columns first to last of body table `table`: a
  // label's or text box's Left and Width, or a table's Left (no width). Its
  // left edge stands dx right of column first's left edge, its width is
  // that of the columns with the lines between them, plus dw.
  void PlaceFromColumns(float& left, float* width, int table, int first, int last, float dx, float dw);
  // Makes an element as wide as the printable width and `dw` more.
  void TakePrintableWidth(float& width, float dw = 0);

  // How the report is built, kept with it: a printout is laid out for
  // another printer (the one chosen in the print dialog) only by being
  // built again for it, from the same data, so it comes out as a build for
  // that printer would. The function builds a new report for the printer
  // in use; it must not read anything that may have changed since.
  using Build = std::function<std::unique_ptr<VBReport>()>;
  // Keeps the build and the printer in use as the one built for.
  void KeepBuild(Build build);
  bool HasBuild() const { return bool(build_); }
  // The printer in use lays a page out otherwise than the one the report
  // was built for: another paper, orientation or edges.
  bool BuiltForOtherPrinter() const;
  // Builds the report again for the printer in use, into this object: a
  // pointer to the report stays valid, while its header, footer, sections
  // and tables are new ones (those of before are gone). The new build's
  // orientation does not turn the shared printer, which stays as the dialog
  // left it. The caller prepares the report again.
  void RebuildForPrinter();
  // The same in two steps: BuildForPrinter builds the report again for the
  // printer in use into a report of its own, this one untouched (null when
  // it keeps no build); SwapBuild puts that one's contents into this
  // report and this one's into it, so that a second SwapBuild with the same
  // report gives back what was here.
  std::unique_ptr<VBReport> BuildForPrinter() const;
  void SwapBuild(VBReport& fresh);
  // Removes every body section and table (the header, footer and font
  // styles stay), for a builder that places its body again.
  void ClearBody();
  // The printout is made for A4 only and the page in use is not A4
  // portrait (in whole screen pixels 1122 high).
  bool OffA4() const;
  // Pagination. CheckReport counts the pages without drawing (PageCount,
  // which the footers print for "%") and gives false when a mark of the
  // header, the footer, a section or a table reaches more than a millimetre
  // outside the printable area of the paper (the sheet less the printer's
  // unprintable edges); the pass runs to its end either way. PreviewReport draws every page into
  // a new picture appended to pages, calling setStatus whenever it starts a
  // page and once at the end. Callers run SetPageWidth and CheckReport first.
  bool CheckReport();
  void PreviewReport(ReportPages& pages, const std::function<void()>& setStatus = {});
  // 0 until a pass counted the pages: a "%" drawn meanwhile reads "…".
  int PageCount() const { return pageCount_; }
  // The page-at-a-time pass walked this report's last page, the count-th:
  // the count is that of the pages as they are drawn (PageMaker sets it).
  void SetWalkedPageCount(int count) { pageCount_ = count; }

  // Where a page's body begins in the walk: the body entry, for a table the
  // row (-1: the section, or the table's title), and whether the piece
  // stands at the body top as it does after a break before it (no fit
  // check), rather than being placed there anew.
  struct PageStart {
    int entry = 0;
    int row = -1;
    bool placed = false;
    bool operator==(const PageStart&) const = default;
  };
  // One page of the drawing pass, on its own: the pass set up, the columns
  // sized from their shares, the page that begins at `start` walked as page
  // number `page` (from 1 within this report) and drawn into `picture`
  // when one is given, exactly as PreviewReport draws it. Gives where the
  // next page begins, or nothing after the last page. Callers run
  // SetPageWidth and CheckReport first, as for PreviewReport, and size the
  // columns from their shares (SizeColumnsFromShares, which PreviewReport
  // does itself) once before the first page; the starts stay valid while
  // the report is laid out the same way.
  std::optional<PageStart> MakePage(const PageStart& start, int page, QPicture* picture);
  // The same page drawn straight onto `painter` (begun on a printer or any
  // device) with the sheet's corner at the painter's origin, instead of
  // into a picture: measured and laid out on a picture of the page's size,
  // exactly as MakePage records it, and scaled from its screen pixels to
  // the device's, so that it comes out as the recorded page played there
  // (QPainter::drawPicture), without the record and its replay. The
  // painter's state is as it was afterwards.
  std::optional<PageStart> DrawPage(const PageStart& start, int page, QPainter& painter);

  // Working fields of a pagination pass, set at its start. CurrentPage is
  // the page being drawn, from 1 within this report; 0 after PreviewReport.
  int CurrentPage = 0;
  std::unique_ptr<DCStyles> DrawStyles;
  float CellPaddingX = 0;
  float CellPaddingY = 0;
  float LineWidth = 0;
  float LineEndInset = 0;
  float DCTwipsPerPixelX = 0;
  float DCTwipsPerPixelY = 0;
  float WorkPageWidth = 0;
  float WorkPageHeight = 0;
  float WorkMarginLeft = 0;
  float WorkMarginTop = 0;
  float WorkMarginBottom = 0;
  float WorkMarginRight = 0;

  // Measuring and drawing of the pass (screen pixels of the page).
  struct Extent {
    float width = 0;
    float height = 0;
  };
  Extent MeasureHeader(HDC dc);
  Extent MeasureFooter(HDC dc);
  Extent MeasureSection(HDC dc, const QString& sectionKey);
  void DrawHeader(HDC dc, float x0, float y0);
  void DrawFooter(HDC dc, float x0, float y0);
  void DrawSection(HDC dc, const QString& sectionKey, float x0, float y0);
  Extent MeasureTableTitle(HDC dc, const QString& tableKey);
  // The drawing of a title or a row takes its height from the caller when
  // the caller measured it already (the pagination does), else measures it.
  void DrawTableTitle(HDC dc, const QString& tableKey, float x, float y, float height = -1);
  float MeasureTableRow(HDC dc, const QString& tableKey, int rowNr);
  void DrawTableRow(HDC dc, const QString& tableKey, int rowNr, float x, float y, bool firstRow,
                    float height = -1);

  // Registers a named font for table cells; a name registered already
  // (compared without case) raises the duplicate-key error.
  void NewFontStyle(const QString& styleName, const QString& fontName, int charset, float size, bool bold,
                    bool italic, bool underline, bool strikethrough);
  // The registered font, or null.
  const StdFont* FontStyle(const QString& styleName) const;

  // Where marks reach on the sheet, in screen pixels of the page: the fit
  // check of CheckReport compares them with the printable area.
  struct Reach {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool any = false;
    void Add(const Reach& other);
    void Add(float l, float t, float r, float b);
    bool Inside(const Reach& area) const;
  };
  // The printable area of the paper: the sheet less the printer's edges.
  Reach PrintableArea() const;
  // The marks of a section, the page header or the footer placed at x0, y0;
  // a text reaches as far as its lines, not its box. With `within`, a text
  // whose box lies inside it reaches as far as its box: its lines, which
  // never leave the box, cannot leave `within` either, so whether the whole
  // reach lies inside `within` is the same, and such a text is not measured
  // across (nor down, when its box's height bounds it).
  Reach ContainerReach(HDC dc, const VBReportContainer& container, float x0, float y0, bool band,
                       const Reach* within = nullptr);
  // The left edge of a table of that width drawn from x.
  float TableLeft(const QString& tableKey, float x, float tableWidth) const;

 private:
  // The least margin of a side (0 left, 1 right, 2 top, 3 bottom) in screen pixels.
  float LeastMargin(int side) const;
  // Pass set-up on the pass's first drawing context.
  void SetUpPass(HDC dc);
  // One page of the page-at-a-time pass on `dc`, drawn or only walked.
  std::optional<PageStart> WalkPage(HDC dc, const PageStart& start, int page, bool drawing);
  float ScaleX() const;
  float ScaleY() const;
  // x of an element of width w (device pixels) from its Left code.
  float PlaceX(float left, float w) const;
  Extent MeasureBand(HDC dc, const VBReportContainer& band);
  void DrawBand(HDC dc, const VBReportContainer& band, float x0, float y0);
  void DrawLabel(HDC dc, const VBReportSectionLabel& label, float x0, float y0, float height);
  // The height a body section's text (a text box, or a label of Height 0)
  // placed at x, y (section pixels), w wide, may take in its font (the
  // current one): down to the nearest other element of the section whose
  // marks begin below the text's first line that prints and that stands
  // across from it, in whole lines, that first line kept; 0 when nothing
  // stands under it. A text longer than that is cut there, not drawn over
  // its neighbour. `self` is the element itself.
  float RoomUnder(HDC dc, const VBReportSection& section, const void* self, const QString& text,
                  const StdFont& font, float x, float y, float w) const;
  // A body section's wrapped text box as it prints at x, y (section
  // pixels), w wide, in its font (the current one): its text, its first
  // paragraph shortened when it asks for that (CutFirstParagraph), and the
  // height it is drawn in, cut at the element under it (0: as measured);
  // `room` is RoomUnder's.
  struct BoxCut {
    QString text;
    float height = 0;
    float room = 0;
  };
  BoxCut CutBox(HDC dc, const VBReportSection& section, const VBReportSectionTextBox& box, float x, float y,
                float w) const;
  QString WithPageNumbers(const QString& caption) const;
  const StdFont& CellFont(const VBReportTable& table, const VBReportTableRow& row, int col) const;
  VBReportTable& TableOf(const QString& tableKey) const;
  float TableOrigin(const VBReportTable& table, float x, float tableWidth) const;
  QString NewName(const QString& name, const QStringList& existing) const;

  float marginLeft_ = 0;
  float marginTop_ = 0;
  float marginRight_ = 0;
  float marginBottom_ = 0;
  // What a layout takes from the printer: the page's size and its least
  // margins, in screen pixels.
  std::vector<float> PrinterKey() const;
  // Every member exchanged with another report's, the back pointers of the
  // elements made right.
  void SwapContents(VBReport& other);
  Build build_;
  std::vector<float> builtFor_;
  int orientation_ = 0;
  float pageWidth_ = 0;
  float pageHeight_ = 0;
  std::vector<std::unique_ptr<VBReportTable>> tables_;
  std::vector<std::unique_ptr<VBReportSection>> sections_;
  QStringList bodyOrder_;
  std::unique_ptr<VBReportHeader> header_;
  std::unique_ptr<VBReportFooter> footer_;
  QHash<QString, StdFont> fontStyles_;  // keyed by the lower-case name
  bool onlyA4_ = false;
  bool orientationPending_ = true;
  int pageCount_ = 0;
  // What the passes over this report learnt of its fonts and texts: the
  // drawing finds every height the page count measured.
  std::shared_ptr<TextMeasureCache> measures_;
};

// The one way a printout is made: runs the build and keeps it with the
// report it makes (VBReport::KeepBuild), so that the print run can build it
// again for the printer chosen. The build holds what it lays out by value.
// Null when the build gives none.
std::unique_ptr<VBReport> KeptBuild(VBReport::Build build);

// A long piece of report work on the window's thread (a printout built
// again for another printer, its pages counted) that the user may stop:
// while a ReportWork is alive, the engine calls its turn at its first step
// and then every few hundredths of a second (ReportTurn), where the window
// takes its events; a turn ends the work by throwing ReportStopped. Work
// on other threads takes no turns.
struct ReportStopped : std::exception {
  const char* what() const noexcept override { return "Przerwano przygotowanie wydruku."; }
};
class ReportWork {
 public:
  explicit ReportWork(std::function<void()> turn);
  ~ReportWork();
  ReportWork(const ReportWork&) = delete;
  ReportWork& operator=(const ReportWork&) = delete;

 private:
  std::function<void()> turn_;
  ReportWork* outer_;
};
// The engine's step of long work: a turn of the ReportWork alive, when one
// is and its time has come; nothing otherwise (a test of a pointer).
void ReportTurn();
