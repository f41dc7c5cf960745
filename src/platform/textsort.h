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

}  // namespace db
