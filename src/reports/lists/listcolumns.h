#pragma once
// The stored form and kind of each number column the list printouts read.
// The printouts stand below the firm's table declarations
// (database/tables_columns.h) and cannot include them, so each column they
// read is named here with the form and kind of its declaration; the
// declarations' test holds every entry to its column, so that the two
// cannot part. A printout reads such a value as
// stored::Read(field, listcolumns::kTowarBrutto).
#include "platform/storedvalue.h"

namespace listcolumns {

inline constexpr stored::Column kTowarBrutto{stored::Form::Double, stored::Kind::Price};
inline constexpr stored::Column kTowarMarza{stored::Form::Double, stored::Kind::Rate};
inline constexpr stored::Column kTowarStan{stored::Form::Double, stored::Kind::Quantity};
inline constexpr stored::Column kMagazynPoleIlosc{stored::Form::Double, stored::Kind::Quantity};
inline constexpr stored::Column kListyItemWaga{stored::Form::Integer, stored::Kind::Quantity};

}  // namespace listcolumns
