#pragma once
// Copying the filled first copy of an invoice or correction layout into the
// other copies: captions, texts, pictures and table rows, element by element
// with the same index. Fonts and places stay the layout's own.
#include "reports/vbreport.h"

namespace invoiceprint {

// Every label caption of the target from the label of the same index.
void CopyCaptions(const VBReportSection& from, VBReportSection& to);
// Every text box text of the target from the text box of the same index.
void CopyTexts(const VBReportSection& from, VBReportSection& to);
// Every image of the target: the same picture and its geometry.
void CopyImages(const VBReportSection& from, VBReportSection& to);
// Appends every row of the source to the target, cell by cell for the
// target's columns.
void CopyRows(const VBReportTable& from, VBReportTable& to);

}  // namespace invoiceprint
