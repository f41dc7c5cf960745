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

// The same weights as pairs of bytes, the higher first, appended to out at
// `at` (which grows as needed); the end of the text's pairs is returned.
// Two texts' pairs compared byte by byte order them as their weights do,
// while every weight is below 2^16: false (and out as it was to `at`) when
// the text has a heavier one.
bool WriteSortBytes(const QString& text, std::vector<unsigned char>& out, size_t& at);

}  // namespace db
