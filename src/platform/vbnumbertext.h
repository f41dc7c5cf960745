#pragma once
// Numbers as VB's texts of them read back. Kept apart from vb.h so that the
// few callers that sum such values need not rebuild everything that prints.

namespace vb {

// The number CDbl reads back from CStr(value): the value rounded to the 15
// significant digits a Double prints with; 0 for NaN and the infinities,
// whose texts are no numbers. For totals kept as texts and summed again,
// without building the texts.
double CDblOfCStr(double value);

// A stored number text of the plain form "[-]digits[,digits]" (at most 15
// digits, no blanks, signs elsewhere, separators or exponent) read without
// a QString: the value CDbl gives for it, bit for bit. False, with *value
// untouched, for any other text; read those through CDbl. For the lines of
// a register, whose prices are such texts by the hundred thousand.
bool CDblOfPlainUtf8(const char* text, int size, double* value);

}  // namespace vb
