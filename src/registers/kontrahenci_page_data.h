#pragma once
// What the contractors page, its summary and its events list do to the
// company database. Every function throws db::Error; every action that
// writes is one transaction.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

#include "platform/db.h"

namespace kontrahenci {

// A copy of every column of the contractor (in the table's column order)
// but `id`, stored as a new row; its persons, events and discounts are not
// copied. Returns the new id; nothing when there is no such contractor.
std::optional<qint64> DuplicateKontrahent(db::Database& db, qint64 id);

// The eight lines (each ending with CR LF) of the address block that the
// page copies to the clipboard; nothing when there is no such contractor.
std::optional<QString> ClipboardText(db::Database& db, qint64 id);

// The text written as the name of a bulk discount.
inline constexpr const char* kRabatAutoNazwa = "Rabat dodany automatycznie";

// For every pair of a contractor and a good: deletes its discounts and adds
// one row "Rabat dodany automatycznie" with `procent`, no issuing person and
// the date `today`. One transaction.
void BulkDiscount(db::Database& db, const QList<qint64>& kontrahenci, const QList<qint64>& towary,
                  double procent, const QDate& today);

// ---- The sales and purchase summary ----

struct ZestawienieSuma {
  qint64 count = 0;
  double netto = 0;  // an empty value adds 0
  double brutto = 0;
};
// Index 0: the firm's sale invoices to the contractor; 1: its purchase
// invoices from it. Pro forma invoices and templates never count. With a
// month, only invoices issued in its month and year.
std::array<ZestawienieSuma, 2> Zestawienie(db::Database& db, qint64 kontrahentId,
                                           const std::optional<QDate>& month);

// The contractor's name; "" when there is no such row.
QString KontrahentNazwa(db::Database& db, qint64 id);

// ---- The events of all contractors ----

// The period tabs of the events list with the condition each one puts into
// the query.
struct EventsTab {
  const char* caption;
  const char* condition;
};
extern const std::array<EventsTab, 4> kEventsTabs;

struct EventsListRow {
  qint64 id = 0;
  QDateTime data;
  QString nazwisko;  // the contractor's name
  QString tresc;
  qint64 img = 0;
  QString rodzaj;
};
// The events whose contractor exists, restricted by the tab's condition,
// newest first.
QVector<EventsListRow> LoadEventsList(db::Database& db, const QString& condition);

}  // namespace kontrahenci
