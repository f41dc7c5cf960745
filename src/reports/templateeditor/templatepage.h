#pragma once
// The invoice template as the template editor shows and writes it, without
// the windows: the page of two sections (which elements, with which sample
// captions, how high), the company sample blocks, the scroll ranges, and the
// writer that puts the edited values back into the template text. The
// entries are read and written through reports/template.h.
#include <QDate>
#include <QFont>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <stdexcept>

#include "platform/db.h"
#include "shared/firmadane.h"

namespace templateeditor {

// A fault of the template or the firm's data that stops the page; what()
// is the Polish description shown after "Wystąpił błąd przy generowaniu
// raportu!".
class PageError : public std::runtime_error {
 public:
  explicit PageError(const QString& description)
      : std::runtime_error(description.toStdString()), description_(description) {}
  QString Description() const { return description_; }

 private:
  QString description_;
};

// The sample of "dane": name, address, account, then the lines the six
// flags of dod_sprzedawca choose (REGON, e-mail, WWW, phone, mobile, fax),
// CR LF between lines. PageError when the flags are fewer than six.
QString CompanyBlock(const FirmaDane& row);
// The sample of "sprzedawca": name, address, "NIP: " and the number (an
// empty last line without one).
QString SellerBlock(const FirmaDane& row);

// The height a section starts with: 1 for an absent entry or "0", else the
// number plus `margin`. PageError for a value that is no number.
float SectionStartHeight(const QString& templateText, const QString& key, float margin);

// A scroll bar over a page larger than its view port: enabled with a
// maximum of the overflow in units of 25 pixels (halves to even), else
// disabled with maximum 0.
struct ScrollRange {
  bool enabled = false;
  int maximum = 0;
};
ScrollRange ScrollRangeFor(double pageSize, double viewSize);

enum class ElementKind { Text, Line, Image };

struct PageElement {
  ElementKind kind = ElementKind::Text;
  QString key;
  QString caption;
};

struct PageSection {
  float height = 1;     // before the section measures its content
  float marginTop = 0;  // the first section only
  QList<PageElement> elements;
};

// The page's geometry in screen pixels, from the sample invoice report.
struct PageGeometry {
  float pageWidth = 0;
  float marginTop = 0;
  float marginLeft = 0;
  float marginRight = 0;
};

struct TemplatePage {
  QString invoiceHeader;     // field 1 of faktura_nazwa
  QString correctionHeader;  // field 1 of korekta_nazwa
  std::array<PageSection, 2> sections;
};

// The page of the invoice template: the upper section (heading block,
// dates, parties) and the lower one (amounts due, words, remarks), each
// element with its key and sample caption, in the order they are created.
// PageError without a company row, with short dod_sprzedawca flags, or for
// a section height that is no number.
TemplatePage BuildTemplatePage(const QString& templateText, const PageGeometry& geometry,
                               const std::optional<FirmaDane>& company, const QDate& today);

// ---- The writer --------------------------------------------------------

// One element as the section surface gives it back: positions relative to
// the margins (Left -1 centred, -2 on the right margin), sizes in pixels.
struct ElementState {
  ElementKind kind = ElementKind::Text;
  QString key;
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;  // images
  QFont font;        // text elements
  int charset = 0;   // text elements
  int alignment = 0;
};

// The item-table dialog's settings: the twelve column widths in whole
// pixels, the two fonts (with their character sets), the eight border flags
// (header top, bottom, outer, inner, then the values' four).
struct TableSettings {
  std::array<int, 12> widths{};
  QFont headerFont;
  int headerCharset = 238;
  QFont valueFont;
  int valueCharset = 238;
  std::array<bool, 8> borders{};
};

struct TemplateEdits {
  QList<ElementState> elements;
  QString invoiceHeader;
  QString correctionHeader;
  std::optional<TableSettings> table;  // only while the dialog is loaded
  float section1Height = 0;            // without the top margin
  float section2Height = 0;
};

// The template text with the edits written into the lines that are there:
// each element's fields, the two headings, the table entries when given, and
// the section heights. Font sizes go to whole points (halves to even), flags
// to 1 and 0. No line is added, removed or moved.
QString WriteTemplateEdits(QString templateText, const TemplateEdits& edits);

// ---- Template files ----------------------------------------------------

// The folder of the invoice templates, relative to the program and the
// settings folder.
QString InvoiceTemplateFolder();
// True for a name that can be a template's own file name in that folder:
// not empty, not dots alone, none of \ / : * ? " < > | or control
// characters, and no device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9) before
// its first dot.
bool IsPlainTemplateName(const QString& name);
// True when either folder holds a template of this file name (letter case
// ignored).
bool TemplateNameTaken(const QString& fileName);

}  // namespace templateeditor
