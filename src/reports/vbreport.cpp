#include "reports/vbreport.h"

#include <QPrinter>
#include <QStringView>
#include <cmath>
#include <utility>

#include "platform/vb.h"
#include "reports/devicecaps.h"
#include "reports/printer.h"
#include "reports/reporterror.h"
#include "shared/state.h"
#include "shared/words.h"

namespace {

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
  if (!vb::IsNumeric(key)) return false;
  *index = vb::CLng(vb::CDbl(key));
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
  orientationPending_ = true;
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
  askedMargin_[0] = value;
  const float least = LeastMargin(0);
  marginLeft_ = value < least ? least : value;
}

void VBReport::SetMarginRight(float value) {
  askedMargin_[1] = value;
  const float least = LeastMargin(1);
  marginRight_ = value < least ? least : value;
}

void VBReport::SetMarginTop(float value) {
  askedMargin_[2] = value;
  const float least = LeastMargin(2);
  marginTop_ = value < least ? least : value;
}

void VBReport::SetMarginBottom(float value) {
  askedMargin_[3] = value;
  const float least = LeastMargin(3);
  marginBottom_ = value < least ? least : value;
}

void VBReport::CountStosunki() {
  for (const auto& table : tables_) table->CountStosunek(pageWidth_ - marginLeft_ - marginRight_);
}

void VBReport::SizeColumnsFromShares() {
  const double printable = double(pageWidth_) - marginLeft_ - marginRight_;
  for (const auto& table : tables_) {
    if (table->Stosuenk.isEmpty()) continue;
    const QStringList ratios = table->Stosuenk.split(QLatin1Char(':'));
    for (int c = 0; c < ratios.size() && c < table->GetColsCount(); ++c)
      table->Cols(c)->Width = float(std::trunc(ratios[c].toDouble() / 1000.0 * printable));
  }
  FitNumberColumns();
}

void VBReport::PlaceFromColumns(float& left, float* width, int table, int first, int last, float dx, float dw,
                                float across) {
  const VBReportTable* anchor = ByIndex(tables_, table);
  if (!anchor) ReportError::Subscript();
  const VBReportTable& columns = *anchor;
  const float lineWidth = GlobalLineWidth;
  left = columns.ColumnLeft(first, lineWidth) + dx;
  if (width)
    *width = columns.ColumnLeft(last, lineWidth) - columns.ColumnLeft(first, lineWidth) +
             columns.Cols(last)->Width + dw;
  // The same sums split into the columns' widths, which scale with the
  // width they are sized across, and the lines between them, which do not.
  auto widths = [&](int from, int to) {
    float sum = 0;
    int lines = 0;
    for (int j = from; j < to && j < columns.GetColsCount(); ++j) {
      if (!columns.Cols(j)->Visible) continue;
      sum += columns.Cols(j)->Width;
      ++lines;
    }
    return std::pair{sum, float(lines) * lineWidth};
  };
  const auto [before, linesBefore] = widths(0, first);
  const auto [between, linesBetween] = widths(first, last);
  anchors_.push_back({&left, width, table, pageWidth_ - marginLeft_ - marginRight_, across, left,
                      width ? *width : 0, before, linesBefore, dx, between + columns.Cols(last)->Width,
                      linesBetween, dw});
}

void VBReport::FollowColumns() {
  const float printable = pageWidth_ - marginLeft_ - marginRight_;
  for (const ColumnAnchor& a : anchors_) {
    // Only a table whose columns are sized from their shares moves.
    if (tables_[size_t(a.table)]->Stosuenk.isEmpty() || a.across <= 0) continue;
    if (printable == a.builtPrintable) {
      // Back on the width it was built for: exactly where the build put it.
      *a.left = a.builtLeft;
      if (a.width) *a.width = a.builtWidth;
      continue;
    }
    // A build for this width sizes the columns across as much more or less
    // as the printable width grew or shrank.
    const float scale = (a.across + printable - a.builtPrintable) / a.across;
    *a.left = a.widthsBefore * scale + a.linesBefore + a.dx;
    if (a.width) *a.width = a.widthsSpanned * scale + a.linesSpanned + a.dw;
  }
}

void VBReport::TakePrintableWidth(float& width, float dw) {
  width = pageWidth_ - (marginRight_ + marginLeft_) + dw;
  printableWidths_.emplace_back(&width, dw);
}

void VBReport::LayOutForPrinter() {
  SetPageWidth();
  // The builder's own margins, raised to this printer's edges: a margin
  // raised for a printer with wider edges comes back down on another.
  SetMarginLeft(askedMargin_[0]);
  SetMarginRight(askedMargin_[1]);
  SetMarginTop(askedMargin_[2]);
  SetMarginBottom(askedMargin_[3]);
  for (const auto& [width, dw] : printableWidths_) *width = pageWidth_ - (marginRight_ + marginLeft_) + dw;
  if (LayOutBody) LayOutBody(*this);
  FollowColumns();
  SizeColumnsFromShares();
}

void VBReport::ClearBody() {
  anchors_.clear();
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
