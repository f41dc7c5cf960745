// The command channel's lines: how bytes from another process become
// commands, whatever pieces they arrive in.
#include <gtest/gtest.h>

#include "mainwindow/commandchannel.h"

namespace {

TEST(ChannelLineReader, SplitsLinesAndDropsAnOverlongOneWhole) {
  const QByteArray longLine = QByteArray(300, 'x') + "fv 12";
  struct Case {
    const char* what;
    QList<QByteArray> pieces;
    QStringList lines;
  } cases[] = {
      {"one command", {"fv 12\n"}, {"fv 12"}},
      {"blanks and CR are trimmed", {" wz 7\r\n"}, {"wz 7"}},
      {"two in one piece", {"fv 1\nwz 2\n"}, {"fv 1", "wz 2"}},
      {"a line in pieces", {"f", "v 3", "4\n"}, {"fv 34"}},
      {"no line break yet", {"fv 5"}, {}},
      // The tail of an overlong line must not run as a command of its own.
      {"overlong line", {longLine + "\nwz 9\n"}, {"wz 9"}},
      {"overlong line in pieces", {longLine.left(200), longLine.mid(200), "\nwz 9\n"}, {"wz 9"}},
      {"exactly the limit", {QByteArray(255, 'a') + "\n"}, {QString(255, 'a')}},
      {"one past the limit", {QByteArray(256, 'a') + "\nfv 1\n"}, {"fv 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChannelLineReader reader;
    QStringList lines;
    for (const QByteArray& piece : c.pieces) lines += reader.Feed(piece);
    EXPECT_EQ(lines, c.lines);
  }
}

}  // namespace
