#pragma once
// Stock moves: the one module that writes the stock count of a goods row
// (towar.stan). The invoice save and delete, the correction save, the
// warehouse documents, the goods editor, the goods import and a goods row's
// copy all write stock through it, so that a count read as Null counts from
// 0 everywhere and the next writer finds the rule here.
// scripts/check_owners.cmake fails a file outside this one that writes the
// column.
//
// Each function runs inside the caller's transaction and opens none; the
// caller sends Change::Goods after its commit.
#include <QVariant>

namespace db {
class Database;
}

namespace stock {

// The name its writes are made under (db::OwnerScope; see shared/owners.h).
inline constexpr char kOwner[] = "stock";

// Adds `change` (negative takes away) to the count of the goods row `towarId`
// (the id as the caller holds it: a number, or the text of a document
// line); a count never entered (Null) counts from 0. Returns the rows
// changed: 0 when no goods row has that id.
int Move(db::Database& db, const QVariant& towarId, double change);

// Sets the count of the goods row `towarId` to `count`, as typed in the goods
// editor. Returns the rows changed.
int Set(db::Database& db, const QVariant& towarId, double count);

// Gives the goods row `toId` the count of the row `fromId` as it is stored
// (an empty count stays empty), as a copy of a goods row does. Returns the
// rows changed.
int Copy(db::Database& db, qint64 fromId, qint64 toId);

}  // namespace stock
