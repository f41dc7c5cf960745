#include "reports/vbreportsection.h"

#include "reports/reporterror.h"
#include "reports/vbreport.h"

namespace {

template <class T>
T* At(const std::vector<std::unique_ptr<T>>& list, int index, bool forgiving) {
  if (index < 0 || index >= int(list.size())) {
    if (forgiving) return nullptr;
    ReportError::Subscript();
  }
  return list[size_t(index)].get();
}

}  // namespace

VBReportContainer::~VBReportContainer() = default;

StdFont VBReportContainer::CreatorFont() const { return Creator ? Creator->DefaultFont : StdFont(); }

int VBReportContainer::AddLabel() {
  const int n = int(labels_.size());
  labels_.push_back(std::make_unique<VBReportSectionLabel>());
  ObjectNames.append(QStringLiteral("LBL:%1").arg(n));
  labels_.back()->Font = CreatorFont();
  labels_.back()->ForeColor = 0;
  return n;
}

int VBReportContainer::AddImage() {
  const int n = int(images_.size());
  images_.push_back(std::make_unique<VBReportSectionImage>());
  ObjectNames.append(QStringLiteral("IMG:%1").arg(n));
  if (body_) images_.back()->Picture = QImage();
  return n;
}

int VBReportContainer::AddLine() {
  const int n = int(lines_.size());
  lines_.push_back(std::make_unique<VBReportSectionLine>());
  ObjectNames.append(QStringLiteral("LIN:%1").arg(n));
  lines_.back()->Color = 0;
  return n;
}

int VBReportContainer::AddTextBox() {
  const int n = int(textBoxes_.size());
  textBoxes_.push_back(std::make_unique<VBReportSectionTextBox>());
  ObjectNames.append(QStringLiteral("TXT:%1").arg(n));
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
