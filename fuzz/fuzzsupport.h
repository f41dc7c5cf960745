#pragma once
// What every fuzz target shares: the program's locale, a folder of this
// process for the files a target writes, and the input as text.
#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// The locale the program pins at start, and an application object for the
// parts of Qt that want one.
inline void Init() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

// A folder of this process, removed at exit.
inline QString Folder() {
  static QTemporaryDir dir;
  return dir.path();
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString Utf8(const uint8_t* data, size_t size) { return QString::fromUtf8(Bytes(data, size)); }

// The input cut in two at its first NUL byte (the second part empty when
// there is none): a text and, say, a pattern to read it with.
inline std::pair<QByteArray, QByteArray> Split(const uint8_t* data, size_t size) {
  const QByteArray all = Bytes(data, size);
  const qsizetype at = all.indexOf('\0');
  if (at < 0) return {all, QByteArray()};
  return {all.left(at), all.mid(at + 1)};
}

}  // namespace fuzzsupport
