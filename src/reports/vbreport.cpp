#include "reports/vbreport.h"

#include <QElapsedTimer>
#include <QPrinter>
#include <QStringView>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/vb.h"
#include "reports/devicecaps.h"
#include "reports/printer.h"
#include "reports/reporterror.h"
#include "reports/template.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

// Set while a report is built again for the printer chosen: the new build
// leaves the shared printer's orientation as the print dialog left it.
bool rebuilding = false;

// A key that reads as a number is an index. The pagination names its
// pieces by their plain numbers ("12") for every row it measures and draws:
// those are read at once.
bool KeyIndex(const QString& key, qint64* index) {
  if (!key.isEmpty() && key.size() <= 9) {
    qint64 value = 0;
    bool digits = true;
    for (const QChar c : key) {
      if (c < u'0' || c > u'9') {
        digits = false;
        break;
      }
      value = value * 10 + (c.unicode() - u'0');
    }
    if (digits) {
      *index = value;
      return true;
    }
  }
  const std::optional<double> number = ParseTemplateNumber(key);
  if (!number) return false;
  *index = vb::CLng(*number);
  return true;
}

template <class T>
T* ByIndex(const std::vector<std::unique_ptr<T>>& list, qint64 index) {
  if (index < 0) ReportError::Subscript();
  if (index >= qint64(list.size())) return nullptr;
  return list[size_t(index)].get();
}

template <class T>
T* ByKey(const std::vector<std::unique_ptr<T>>& list, const QString& key) {
  qint64 index = 0;
  if (KeyIndex(key, &index)) return ByIndex(list, index);
  for (const auto& item : list)
    if (item->Name == key) return item.get();
  return nullptr;
}

// The name a new element's number follows: the last one made from the same
// name ("tabela[3]" for "tabela"), or none. Only that one decides, so the
// search stops there instead of listing every name of a report that may
// hold tens of thousands of sections.
template <class T>
QStringList LastNamedLike(const std::vector<std::unique_ptr<T>>& list, const QString& name) {
  const QString prefix = (name.isEmpty() ? QStringLiteral("noname") : name) + QLatin1Char('[');
  for (auto item = list.crbegin(); item != list.crend(); ++item)
    if ((*item)->Name.startsWith(prefix)) return {(*item)->Name};
  return {};
}

}  // namespace

VBReport::VBReport() {
  SetPageWidth();
  DefaultCopies = 1;
  GlobalLineWidth = 0.25f;
  header_ = std::make_unique<VBReportHeader>();
  header_->Creator = this;
  footer_ = std::make_unique<VBReportFooter>();
  footer_->Creator = this;
  orientationPending_ = !rebuilding;
}

VBReport::~VBReport() {
  header_.reset();
  footer_.reset();
  fontStyles_.clear();
  tables_.clear();
  sections_.clear();
}

VBReportTable* VBReport::Tables(int index) const { return ByIndex(tables_, index); }
VBReportTable* VBReport::Tables(const QString& key) const { return ByKey(tables_, key); }
VBReportSection* VBReport::Sections(int index) const { return ByIndex(sections_, index); }
VBReportSection* VBReport::Sections(const QString& key) const { return ByKey(sections_, key); }

QString VBReport::NewName(const QString& name, const QStringList& existing) const {
  const QString base = name.isEmpty() ? QStringLiteral("noname") : name;
  const QString prefix = base + QLatin1Char('[');
  qint64 number = 0;
  // The text between the "[" and the last character; the last element that
  // matches decides, whatever the numbers before it, so the search runs
  // from the end (a report of many sections stays linear).
  for (auto other = existing.crbegin(); other != existing.crend(); ++other) {
    if (!other->startsWith(prefix)) continue;
    const QStringView digits = QStringView(*other).mid(prefix.size(), other->size() - prefix.size() - 1);
    // The names this report made itself hold plain digits: read at once (a
    // history adds two sections and a table for every invoice).
    bool plain = !digits.isEmpty() && digits.size() <= 15;
    qint64 value = 0;
    for (QChar c : digits) {
      if (c < u'0' || c > u'9') plain = false;
      value = value * 10 + (c.unicode() - u'0');
      if (!plain) break;
    }
    number = (plain ? value : FormatNum(digits.toString(), QStringLiteral("0")).toLongLong()) + 1;
    break;
  }
  return prefix + QString::number(number) + QLatin1Char(']');
}

int VBReport::AddTable(const QString& name) {
  const QString fullName = NewName(name, LastNamedLike(tables_, name));
  const int n = int(tables_.size());
  tables_.push_back(std::make_unique<VBReportTable>());
  tables_.back()->Creator = this;
  tables_.back()->Name = fullName;
  bodyOrder_.append(QStringLiteral("Table,%1").arg(n));
  return n;
}

int VBReport::AddSection(const QString& name) {
  const QString fullName = NewName(name, LastNamedLike(sections_, name));
  const int n = int(sections_.size());
  sections_.push_back(std::make_unique<VBReportSection>());
  sections_.back()->Creator = this;
  sections_.back()->Name = fullName;
  bodyOrder_.append(QStringLiteral("Section,%1").arg(n));
  return n;
}

void VBReport::SetPageWidth() {
  // Without a printer context TwipsPerPixelDC shows its own message and
  // gives 0, so the page size becomes 0.
  const QPaintDevice* dc = PrinterDC.get();
  pageWidth_ =
      TwipsPerPixelDC(dc, LOGPIXELSX) * GetDeviceCapsSingle(dc, PHYSICALWIDTH) / float(ScreenTwipsPerPixelX);
  pageHeight_ =
      TwipsPerPixelDC(dc, LOGPIXELSY) * GetDeviceCapsSingle(dc, PHYSICALHEIGHT) / float(ScreenTwipsPerPixelY);
}

bool VBReport::ChangePrinterConfiguration(QWidget* owner) {
  if (!PrinterSetup(owner)) return false;
  SetPageWidth();
  return true;
}

void VBReport::SetOrientation(int value) {
  orientation_ = value;
  if (orientationPending_) {
    orientationPending_ = false;
    PrinterDevMode.orientation = value;
    PrintDlgData.devMode = PrinterDevMode;
    PrintDlgData.hasDevMode = true;
    if (PrinterDC && (value == 1 || value == 2))
      PrinterDC->setPageOrientation(value == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
  }
  SetPageWidth();
}

void VBReport::MakeNewPage() {
  if (sections_.empty()) ReportError::Subscript();
  sections_.back()->BreakPage = true;
}

float VBReport::LeastMargin(int side) const {
  const QPaintDevice* dc = PrinterDC.get();
  if (side < 2)
    return GetPrinterOffset(dc, side) * TwipsPerPixelDC(dc, LOGPIXELSX) / float(ScreenTwipsPerPixelX);
  return GetPrinterOffset(dc, side) * TwipsPerPixelDC(dc, LOGPIXELSY) / float(ScreenTwipsPerPixelY);
}

void VBReport::SetMarginLeft(float value) {
  const float least = LeastMargin(0);
  marginLeft_ = value < least ? least : value;
}

void VBReport::SetMarginRight(float value) {
  const float least = LeastMargin(1);
  marginRight_ = value < least ? least : value;
}

void VBReport::SetMarginTop(float value) {
  const float least = LeastMargin(2);
  marginTop_ = value < least ? least : value;
}

void VBReport::SetMarginBottom(float value) {
  const float least = LeastMargin(3);
  marginBottom_ = value < least ? least : value;
}

void VBReport::CountStosunki() {
  for (const auto& table : tables_) table->CountStosunek(pageWidth_ - marginLeft_ - marginRight_);
}

void VBReport::SizeColumnsFromShares() {
  const double printable = double(pageWidth_) - marginLeft_ - marginRight_;
  for (const auto& table : tables_) table->SizeFromShares(printable);
  FitNumberColumns();
  for (const auto& table : tables_)
    if (!table->Stosuenk.isEmpty()) table->KeepSizedWidths();
}

void VBReport::PlaceFromColumns(float& left, float* width, int table, int first, int last, float dx,
                                float dw) {
  const VBReportTable* anchor = ByIndex(tables_, table);
  if (!anchor) ReportError::Subscript();
  const VBReportTable& columns = *anchor;
  const float lineWidth = GlobalLineWidth;
  left = columns.ColumnLeft(first, lineWidth) + dx;
  if (width)
    *width = columns.ColumnLeft(last, lineWidth) - columns.ColumnLeft(first, lineWidth) +
             columns.Cols(last)->Width + dw;
}

void VBReport::TakePrintableWidth(float& width, float dw) {
  width = pageWidth_ - (marginRight_ + marginLeft_) + dw;
}

std::vector<float> VBReport::PrinterKey() const {
  const QPaintDevice* dc = PrinterDC.get();
  if (!dc) return {};
  // In screen pixels, as the layout sees the page: the same paper at
  // another resolution lays out the same.
  std::vector<float> key;
  key.push_back(TwipsPerPixelDC(dc, LOGPIXELSX) * GetDeviceCapsSingle(dc, PHYSICALWIDTH) /
                float(ScreenTwipsPerPixelX));
  key.push_back(TwipsPerPixelDC(dc, LOGPIXELSY) * GetDeviceCapsSingle(dc, PHYSICALHEIGHT) /
                float(ScreenTwipsPerPixelY));
  for (int side = 0; side < 4; ++side) key.push_back(LeastMargin(side));
  return key;
}

void VBReport::KeepBuild(Build build) {
  build_ = std::move(build);
  builtFor_ = PrinterKey();
}

bool VBReport::BuiltForOtherPrinter() const { return PrinterKey() != builtFor_; }

std::unique_ptr<VBReport> VBReport::BuildForPrinter() const {
  if (!build_) return nullptr;
  const Build build = build_;
  std::unique_ptr<VBReport> fresh;
  {
    const bool outer = rebuilding;
    rebuilding = true;
    try {
      fresh = build();
    } catch (...) {
      rebuilding = outer;
      throw;
    }
    rebuilding = outer;
  }
  if (!fresh) throw std::runtime_error("Nie udało się przygotować wydruku dla wybranej drukarki.");
  // A build that keeps itself keeps the same function; one that does not
  // (a test's own) is kept all the same.
  if (!fresh->build_) fresh->build_ = build;
  fresh->builtFor_ = PrinterKey();
  return fresh;
}

void VBReport::SwapBuild(VBReport& fresh) { SwapContents(fresh); }

void VBReport::RebuildForPrinter() {
  std::unique_ptr<VBReport> fresh = BuildForPrinter();
  if (fresh) SwapBuild(*fresh);
}

namespace {

// The work alive on this thread, the innermost; its last turn.
thread_local ReportWork* work = nullptr;
thread_local QElapsedTimer sinceTurn;
thread_local std::function<void()>* turnOf = nullptr;

}  // namespace

ReportWork::ReportWork(std::function<void()> turn) : turn_(std::move(turn)), outer_(work) {
  work = this;
  turnOf = &turn_;
  // The first step takes its turn at once.
  sinceTurn.invalidate();
}

ReportWork::~ReportWork() {
  work = outer_;
  turnOf = outer_ ? &outer_->turn_ : nullptr;
}

void ReportTurn() {
  if (!turnOf) return;
  // A few hundredths of a second: the window answers at once to the eye.
  constexpr qint64 kTurnMs = 30;
  if (sinceTurn.isValid() && sinceTurn.elapsed() < kTurnMs) return;
  sinceTurn.start();
  if (*turnOf) (*turnOf)();
}

std::unique_ptr<VBReport> KeptBuild(VBReport::Build build) {
  std::unique_ptr<VBReport> report = build();
  if (report) report->KeepBuild(std::move(build));
  return report;
}

void VBReport::SwapContents(VBReport& other) {
  using std::swap;
  swap(DefaultFont, other.DefaultFont);
  swap(Title, other.Title);
  swap(DefaultCopies, other.DefaultCopies);
  swap(GlobalLineWidth, other.GlobalLineWidth);
  swap(CurrentPage, other.CurrentPage);
  swap(DrawStyles, other.DrawStyles);
  swap(CellPaddingX, other.CellPaddingX);
  swap(CellPaddingY, other.CellPaddingY);
  swap(LineWidth, other.LineWidth);
  swap(LineEndInset, other.LineEndInset);
  swap(DCTwipsPerPixelX, other.DCTwipsPerPixelX);
  swap(DCTwipsPerPixelY, other.DCTwipsPerPixelY);
  swap(WorkPageWidth, other.WorkPageWidth);
  swap(WorkPageHeight, other.WorkPageHeight);
  swap(WorkMarginLeft, other.WorkMarginLeft);
  swap(WorkMarginTop, other.WorkMarginTop);
  swap(WorkMarginBottom, other.WorkMarginBottom);
  swap(WorkMarginRight, other.WorkMarginRight);
  swap(marginLeft_, other.marginLeft_);
  swap(marginTop_, other.marginTop_);
  swap(marginRight_, other.marginRight_);
  swap(marginBottom_, other.marginBottom_);
  swap(build_, other.build_);
  swap(builtFor_, other.builtFor_);
  swap(orientation_, other.orientation_);
  swap(pageWidth_, other.pageWidth_);
  swap(pageHeight_, other.pageHeight_);
  swap(tables_, other.tables_);
  swap(sections_, other.sections_);
  swap(bodyOrder_, other.bodyOrder_);
  swap(header_, other.header_);
  swap(footer_, other.footer_);
  swap(fontStyles_, other.fontStyles_);
  swap(onlyA4_, other.onlyA4_);
  swap(orientationPending_, other.orientationPending_);
  swap(pageCount_, other.pageCount_);
  swap(measures_, other.measures_);
  for (VBReport* report : {this, &other}) {
    for (const auto& table : report->tables_) table->Creator = report;
    for (const auto& section : report->sections_) section->Creator = report;
    report->header_->Creator = report;
    report->footer_->Creator = report;
  }
}

void VBReport::ClearBody() {
  tables_.clear();
  sections_.clear();
  bodyOrder_.clear();
}

bool VBReport::OffA4() const { return onlyA4_ && int(pageHeight_) != 1122; }

void VBReport::NewFontStyle(const QString& styleName, const QString& fontName, int charset, float size,
                            bool bold, bool italic, bool underline, bool strikethrough) {
  const QString key = styleName.toLower();
  if (fontStyles_.contains(key)) ReportError::DuplicateKey();
  StdFont font;
  font.Bold = bold;
  font.Weight = bold ? 700 : 400;
  font.Charset = charset;
  font.Italic = italic;
  font.Name = fontName;
  font.Size = size;
  font.Strikethrough = strikethrough;
  font.Underline = underline;
  fontStyles_.insert(key, font);
}

const StdFont* VBReport::FontStyle(const QString& styleName) const {
  auto it = fontStyles_.constFind(styleName.toLower());
  return it == fontStyles_.constEnd() ? nullptr : &it.value();
}
