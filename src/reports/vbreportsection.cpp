/*
 * Fills a report section, page header or footer with labels, images, lines and text boxes, and
 * hands them back by index. An Add call puts the element in the list of its kind and its name in
 * ObjectNames, so that a walk over the names gives the order of adding across the kinds. The
 * getters go through one bounds check, where body_ decides between null and the subscript error.
 */
#include "reports/vbreportsection.h"

#include <QLatin1String>
#include <array>

#include "reports/reporterror.h"
#include "reports/vbreport.h"

namespace {

// With forgiving false, Subscript must not return: the indexing below follows it at once. The
// pointer is still owned by the list and outlives later adds, since growing the list moves the
// unique_ptrs and not the elements.
template <class T>
T* At(const std::vector<std::unique_ptr<T>>& list, int index, bool forgiving) {
  if (index < 0 || index >= int(list.size())) {
    if (forgiving) return nullptr;
    ReportError::Subscript();
  }
  return list[size_t(index)].get();
}

// "LBL:0" and the like: the first few of each kind made once and shared,
// since a history adds two sections of one label for every invoice.
enum ElementKind { kLabel, kImage, kLine, kTextBox };
// The kind indexes kPrefixes, so the enum and the prefixes must keep one order. With 8 shared
// names, label 7 gets the stored "LBL:7" and label 8 builds "LBL:8" anew.
QString ElementName(ElementKind kind, int n) {
  static const char* const kPrefixes[4] = {"LBL:", "IMG:", "LIN:", "TXT:"};
  constexpr int kShared = 8;
  static const auto shared = [] {
    std::array<std::array<QString, kShared>, 4> made;
    for (size_t k = 0; k < made.size(); ++k)
      for (int i = 0; i < kShared; ++i) made[k][size_t(i)] = QLatin1String(kPrefixes[k]) + QString::number(i);
    return made;
  }();
  if (n >= 0 && n < kShared) return shared[size_t(kind)][size_t(n)];
  return QLatin1String(kPrefixes[kind]) + QString::number(n);
}

}  // namespace

VBReportContainer::~VBReportContainer() = default;

// Creator has to be set before labels or text boxes are added, or they start with a plain StdFont.
StdFont VBReportContainer::CreatorFont() const { return Creator ? Creator->DefaultFont : StdFont(); }

int VBReportContainer::AddLabel() {
  const int n = int(labels_.size());
  labels_.push_back(std::make_unique<VBReportSectionLabel>());
  ObjectNames.append(ElementName(kLabel, n));
  labels_.back()->Font = CreatorFont();
  labels_.back()->ForeColor = 0;
  return n;
}

int VBReportContainer::AddImage() {
  const int n = int(images_.size());
  images_.push_back(std::make_unique<VBReportSectionImage>());
  ObjectNames.append(ElementName(kImage, n));
  // This makes the optional hold a null image, which differs from the nullopt a header or footer
  // image keeps.
  if (body_) images_.back()->Picture = QImage();
  return n;
}

int VBReportContainer::AddLine() {
  const int n = int(lines_.size());
  lines_.push_back(std::make_unique<VBReportSectionLine>());
  ObjectNames.append(ElementName(kLine, n));
  lines_.back()->Color = 0;
  return n;
}

int VBReportContainer::AddTextBox() {
  const int n = int(textBoxes_.size());
  textBoxes_.push_back(std::make_unique<VBReportSectionTextBox>());
  ObjectNames.append(ElementName(kTextBox, n));
  textBoxes_.back()->Font = CreatorFont();
  textBoxes_.back()->ForeColor = 0;
  return n;
}

VBReportSectionLabel* VBReportContainer::Labels(int labelNr) { return At(labels_, labelNr, body_); }
VBReportSectionLine* VBReportContainer::Lines(int lineNr) { return At(lines_, lineNr, false); }
VBReportSectionTextBox* VBReportContainer::TextBoxs(int textBoxNr) {
  return At(textBoxes_, textBoxNr, body_);
}
VBReportSectionImage* VBReportContainer::Images(int imageNr) { return At(images_, imageNr, false); }
const VBReportSectionLabel* VBReportContainer::Labels(int labelNr) const {
  return At(labels_, labelNr, body_);
}
const VBReportSectionLine* VBReportContainer::Lines(int lineNr) const { return At(lines_, lineNr, false); }
const VBReportSectionTextBox* VBReportContainer::TextBoxs(int textBoxNr) const {
  return At(textBoxes_, textBoxNr, body_);
}
const VBReportSectionImage* VBReportContainer::Images(int imageNr) const {
  return At(images_, imageNr, false);
}

QString VBReportContainer::ObjectName(int objectNr) const {
  if (objectNr < 0 || objectNr >= ObjectNames.size()) ReportError::Subscript();
  return ObjectNames.at(objectNr);
}
