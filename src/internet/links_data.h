#pragma once
// The news channels of table links (id, nazwa, adres): the panel's listing
// and the channel manager's writes. The table's stored order is ascending
// id; "Na koniec" relies on a new id being higher than every id in use.
#include <QList>
#include <QString>

#include "platform/db.h"

namespace news {

struct Channel {
  qint64 id = 0;
  QString nazwa;
  QString adres;
};

// The panel lists at most this many channels.
inline constexpr int kMaxMenuChannels = 10;
// The columns' length; the manager's editor takes no more.
inline constexpr int kMaxChannelText = 255;

struct ChannelListing {
  QList<Channel> channels;
  // False when a row could not be read (a name or an address with no value
  // at all, or no table): the listing ends there.
  bool complete = true;
};

// The channels in stored order, at most `limit` (0: all). Never throws: a
// failure ends the listing with complete = false.
ChannelListing ListChannels(db::Database& database, int limit);

// A new channel "Nowy" with the address "brak"; its id.
qint64 AddChannel(db::Database& database);
// Sets the name or the address of the channel (at most 255 characters); a
// channel that no longer exists is left alone.
void SetChannelName(db::Database& database, qint64 id, const QString& nazwa);
void SetChannelAddress(db::Database& database, qint64 id, const QString& adres);
void DeleteChannel(db::Database& database, qint64 id);
// Stores the channel again under a new, higher id with the same name and
// address, in one transaction: a failure leaves the channel as it was. A
// channel that no longer exists is only added. Returns the new id.
qint64 MoveChannelToEnd(db::Database& database, qint64 id, const QString& nazwa, const QString& adres);

}  // namespace news
