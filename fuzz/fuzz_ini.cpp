// INI files as the program reads and rewrites them: sections, keys and
// values of any file a user or another program left in the settings folder.
#include <QFile>

#include "fuzzsupport.h"
#include "platform/ini.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzzsupport::Folder() + "/fuzz.ini";
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qsizetype(size));
  }
  const QStringList sections = platform::ProfileSections(path);
  for (const QString& section : sections) {
    const QStringList keys = platform::ProfileKeys(path, section);
    for (const QString& key : keys) platform::ReadProfileString(path, section, key, "brak");
  }
  platform::ReadProfileString(path, "general", "pomoc");
  // Rewriting a key keeps the file readable and the value as written. A
  // write goes through to the disk, so only some inputs take that way.
  if (size % 8 == 0 && platform::WriteProfileString(path, "Fuzz", "klucz", "wartość")) {
    if (platform::ReadProfileString(path, "fuzz", "KLUCZ") != QStringLiteral("wartość")) __builtin_trap();
  }
  if (size % 8 == 0 && !sections.isEmpty()) platform::DeleteProfileKey(path, sections.first());
  return 0;
}
