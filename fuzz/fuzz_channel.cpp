// The command channel: bytes another process sends over the instance
// socket, split into lines and read as commands.
#include "fuzzsupport.h"
#include "mainwindow/commandchannel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes arrive in pieces; the first byte says where they are cut.
  if (size == 0) return 0;
  const size_t cut = data[0] % (size);
  const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
  ChannelLineReader whole, pieces;
  const QStringList a = whole.Feed(bytes);
  QStringList b = pieces.Feed(QByteArrayView(bytes).first(qMin<qsizetype>(cut, bytes.size())));
  b += pieces.Feed(QByteArrayView(bytes).sliced(qMin<qsizetype>(cut, bytes.size())));
  if (a != b) __builtin_trap();  // how the bytes arrive does not matter
  for (const QString& line : a) {
    // At most one UTF-16 unit per byte read: the line kept its limit.
    if (line.size() > ChannelLineReader::kLineLimit) __builtin_trap();
    const ChannelCommand command = ParseChannelCommand(line);
    if (command.kind != ChannelCommand::None && command.id <= 0) __builtin_trap();
  }
  return 0;
}
