/*
 * Fills a further copy of a layout from one already filled, pairing elements by index, so both
 * must have been built in the same order.
 */
#include "invoices/print/printcopy.h"

#include "invoices/print/invoiceprint_data.h"

namespace invoiceprint {

void CopyCaptions(const VBReportSection& from, VBReportSection& to) {
  // The target's count rules: further labels in the source are ignored, a missing one raises the
  // error.
  for (int i = 0; i < to.GetLabelsCount(); ++i) {
    const VBReportSectionLabel* source = from.Labels(i);
    if (!source) ThrowObjectNotSet();
    to.Labels(i)->Caption = source->Caption;
  }
}

void CopyTexts(const VBReportSection& from, VBReportSection& to) {
  for (int i = 0; i < to.GetTextBoxsCount(); ++i) {
    const VBReportSectionTextBox* source = from.TextBoxs(i);
    if (!source) ThrowObjectNotSet();
    to.TextBoxs(i)->Text = source->Text;
  }
}

void CopyImages(const VBReportSection& from, VBReportSection& to) {
  for (int i = 0; i < to.GetImagesCount(); ++i) {
    const VBReportSectionImage* source = from.Images(i);
    VBReportSectionImage* target = to.Images(i);
    target->Picture = source->Picture;
    target->Height = source->Height;
    target->Left = source->Left;
    target->Top = source->Top;
    target->Width = source->Width;
  }
}

void CopyRows(const VBReportTable& from, VBReportTable& to) {
  for (int r = 0; r < from.GetRowsCount(); ++r) {
    // The index comes from AddRow, not from r, so the rows land after those already there; a
    // second call would append them again.
    const int row = to.AddRow();
    for (int c = 0; c < to.GetColsCount(); ++c) to.SetCellText(row, c, from.CellText(r, c));
  }
}

}  // namespace invoiceprint
