#pragma once
// Sort keys for the Polish text comparison, for sorts of many rows.
#include <QString>
#include <cstdint>
#include <vector>

namespace db {

// Appends the text's collation weights, one per character: two texts'
// weight runs compared element by element (a run that is a prefix of the
// other first) order them exactly as CompareText does. A sort computes them
// once per row instead of once per comparison.
void AppendSortWeights(const QString& text, std::vector<uint32_t>& out);

// The same weights as pairs of bytes, the higher first, written at out,
// which has room for two bytes per unit of the text; the number of bytes
// written is returned. Two texts' pairs compared byte by byte order them as
// their weights do, while every weight is below 2^16: -1 when the text has
// a heavier one.
qsizetype WriteSortBytes(const QString& text, unsigned char* out);

}  // namespace db
