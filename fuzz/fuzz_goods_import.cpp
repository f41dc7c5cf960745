// The goods import file: whatever the bytes, the line reader gives lines of
// bounded length (or refuses the file with its message), and each line
// splits and maps onto the goods fields.
#include <QBuffer>

#include "fuzzsupport.h"
#include "registers/import_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = fuzzsupport::Bytes(data, size);
  // The first byte picks the separator, as the wizard's choice does.
  static const char* const kSeparators[] = {";", ",", "\t", " ", "|", "ab"};
  const QString separator = QString::fromLatin1(kSeparators[size ? data[0] % 6 : 0]);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  importdata::LineReader reader(buffer, QStringLiteral("plik.csv"));
  QStringList columns;
  for (const auto& field : importdata::ImportFields(1, size % 2 == 0, size % 3 == 0)) columns << field.column;
  try {
    QString line;
    while (reader.Next(&line)) {
      if (line.size() > importdata::LineReader::kMaxLineBytes) __builtin_trap();
      const QStringList parts = importdata::SplitLine(line, separator);
      const QList<int> map = importdata::DefaultColumnMap(columns, int(parts.size()));
      for (int column : map)
        if (column < 0 || column > parts.size()) __builtin_trap();
    }
  } catch (const importdata::FileError&) {
  }
  return 0;
}
