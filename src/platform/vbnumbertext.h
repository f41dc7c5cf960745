#pragma once
// Numbers as VB's texts of them read back. Kept apart from vb.h so that the
// few callers that sum such values need not rebuild everything that prints.

namespace vb {

// The number CDbl reads back from CStr(value): the value rounded to the 15
// significant digits a Double prints with; 0 for NaN and the infinities,
// whose texts are no numbers. For totals kept as texts and summed again,
// without building the texts.
double CDblOfCStr(double value);

}  // namespace vb
