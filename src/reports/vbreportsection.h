#pragma once
// The free-placed parts of a report: body sections, the page header and
// the page footer, and the labels, text boxes, lines and images they hold.
// Positions and sizes are screen pixels; a Left of -1 centres an element
// between the page margins and -2 puts its right edge on the right margin.
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "controls/dcstyles.h"

class VBReport;

struct VBReportSectionLabel {
  float Top = 0;
  float Left = 0;
  float Width = 0;
  float Height = 0;
  QString Caption;  // "#" prints as the page number, "%" as the page count
  StdFont Font;
  qint32 ForeColor = 0;
  qint32 Alignment = 0;  // 0 left, 1 right, 2 centred
};

struct VBReportSectionTextBox {
  float Top = 0;
  float Left = 0;
  float Width = 0;
  QString Text;
  StdFont Font;
  bool WrapText = false;
  qint32 ForeColor = 0;
  qint32 Alignment = 0;
  // When the box must be cut at the element under it, its first paragraph
  // (up to its first line break) is shortened, at a whole line and ending
  // in "...", so that the paragraphs after it still print: a block whose
  // first line is a name and whose later lines (an address, a NIP) matter
  // more than the name's end. Its first line is kept whatever follows.
  bool CutFirstParagraph = false;
};

struct VBReportSectionLine {
  float Left = 0;
  float Top = 0;
  float Width = 0;   // the line ends at Left + Width
  float Height = 0;  // and at Top + Height (0 for a horizontal line)
  qint32 Color = 0;
};

struct VBReportSectionImage {
  // Whole pixels.
  int Top = 0;
  int Left = 0;
  int Width = 0;
  int Height = 0;
  // A body section's image starts with an empty picture; one of the page
  // header or footer has none until the builder sets it.
  std::optional<QImage> Picture;
};

// What body sections, the page header and the page footer have in common.
// Body sections forgive an index out of range on labels and text boxes (the
// getter gives null); the page header and footer raise the subscript error
// there, and every container raises it for lines, images and object names.
class VBReportContainer {
 public:
  VBReportContainer(const VBReportContainer&) = delete;
  VBReportContainer& operator=(const VBReportContainer&) = delete;
  virtual ~VBReportContainer();

  VBReport* Creator = nullptr;  // not owned
  // One entry per element added, in the order of the Add calls: "LBL:",
  // "LIN:", "IMG:" or "TXT:" and the element's index in its own list.
  QStringList ObjectNames;

  int AddLabel();
  int AddImage();
  int AddLine();
  int AddTextBox();

  VBReportSectionLabel* Labels(int labelNr);
  VBReportSectionLine* Lines(int lineNr);
  VBReportSectionTextBox* TextBoxs(int textBoxNr);
  VBReportSectionImage* Images(int imageNr);
  const VBReportSectionLabel* Labels(int labelNr) const;
  const VBReportSectionLine* Lines(int lineNr) const;
  const VBReportSectionTextBox* TextBoxs(int textBoxNr) const;
  const VBReportSectionImage* Images(int imageNr) const;

  int GetLabelsCount() const { return int(labels_.size()); }
  int GetLinesCount() const { return int(lines_.size()); }
  int GetTextBoxsCount() const { return int(textBoxes_.size()); }
  int GetObjectsCount() const { return int(ObjectNames.size()); }
  QString ObjectName(int objectNr) const;

 protected:
  explicit VBReportContainer(bool bodySection) : body_(bodySection) {}
  int ImagesCount() const { return int(images_.size()); }

 private:
  StdFont CreatorFont() const;

  bool body_;
  std::vector<std::unique_ptr<VBReportSectionLabel>> labels_;
  std::vector<std::unique_ptr<VBReportSectionLine>> lines_;
  std::vector<std::unique_ptr<VBReportSectionImage>> images_;
  std::vector<std::unique_ptr<VBReportSectionTextBox>> textBoxes_;
};

// A body section: placed below the previous body piece, as tall as its
// content or as Height when that is more.
class VBReportSection : public VBReportContainer {
 public:
  VBReportSection() : VBReportContainer(true) {}
  QString Name;            // "top[0]"
  bool BreakPage = false;  // the page ends after this section
  float Height = 0;        // a minimum; 0 takes the content's height
  int GetImagesCount() const { return ImagesCount(); }
};

// The page header and footer, drawn on every page. Images added to them are
// kept but neither measured nor drawn.
class VBReportHeader : public VBReportContainer {
 public:
  VBReportHeader() : VBReportContainer(false) {}
  int GetImagessCount() const { return ImagesCount(); }
};

class VBReportFooter : public VBReportContainer {
 public:
  VBReportFooter() : VBReportContainer(false) {}
  int GetImagessCount() const { return ImagesCount(); }
};
