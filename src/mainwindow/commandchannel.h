#pragma once
// The command channel: another process of the same user asks the running
// program, over its instance socket, to start a new invoice ("fv") or a new
// warehouse document ("wz") from a stored one. A command is the prefix, one
// separator character and the record's id in decimal digits; anything else
// is ignored.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

struct ChannelCommand {
  enum Kind { None, Invoice, Warehouse };
  Kind kind = None;
  qint64 id = 0;
};

ChannelCommand ParseChannelCommand(const QString& text);

// Splits the bytes one connection sends into its lines (UTF-8, without the
// line break, trimmed). A line longer than kLineLimit bytes is dropped
// whole, up to and including its line break, so that no tail of it is read
// as a command of its own; a part line is kept for the next bytes.
class ChannelLineReader {
 public:
  static constexpr qsizetype kLineLimit = 255;
  QStringList Feed(QByteArrayView bytes);

 private:
  QByteArray pending_;
  bool dropping_ = false;  // inside a line already too long
};

// True when the process at the other end of the local socket runs as this
// user (the socket's peer credentials).
bool PeerIsThisUser(qintptr socketDescriptor);

// Copies the open company database to target as a consistent file: never
// onto the open file itself, written to a temporary file and renamed over
// the target. False with a Polish reason on failure.
bool ExportDatabaseFile(const QString& target, QString* error);
