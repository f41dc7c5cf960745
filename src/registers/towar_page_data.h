#pragma once
// What the goods page does to the company database: delete, duplicate and
// the folder of a record for the go-to. Every function throws db::Error;
// every action that writes is one transaction.
#include <QList>
#include <optional>

#include "platform/db.h"

namespace towar {

// Deletes the goods and services of the ids in one transaction; their
// discounts and the warehouse lines that name them stay.
void DeleteTowary(db::Database& db, const QList<qint64>& ids);

// A copy of every column of the record (in the table's column order) but
// `id`, stock and online-shop columns included, stored as a new row; its
// discounts are not copied. The new id; nothing when there is no such row.
std::optional<qint64> DuplicateTowar(db::Database& db, qint64 id);

// The folder (`kat`) of the record; nothing when there is no such row.
std::optional<qint64> TowarKat(db::Database& db, qint64 id);

}  // namespace towar
