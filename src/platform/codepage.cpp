// Windows-1250 through Qt's codec (ICU on this platform).
#include "platform/codepage.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <optional>

#include "platform/atomicfile.h"

namespace platform {
namespace {

const char* const kCodec = "windows-1250";

// The encoder marks a character it cannot map with the control byte SUB;
// files for the outside world get the "?" that Windows writes instead. This
// table is the decoder's mapping reversed, so both ways agree.
const QHash<char32_t, char>& ReverseTable() {
  static const QHash<char32_t, char> table = [] {
    QHash<char32_t, char> t;
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    QStringDecoder decoder(kCodec);
    const QString text = decoder.decode(all);
    for (int b = 0; b < text.size() && b < 256; ++b) t.insert(text[b].unicode(), static_cast<char>(b));
    return t;
  }();
  return table;
}

// The decoder's mapping of every byte, read once: the code page is one byte
// per character, so a file line decodes by lookup instead of opening the
// codec for every call. Empty when the codec maps some byte to other than
// one UTF-16 unit; the codec itself is used then.
const std::optional<std::array<char16_t, 256>>& ForwardTable() {
  static const std::optional<std::array<char16_t, 256>> table =
      []() -> std::optional<std::array<char16_t, 256>> {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    QStringDecoder decoder(kCodec);
    const QString text = decoder.decode(all);
    if (text.size() != 256) return std::nullopt;
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[size_t(b)] = text[b].unicode();
    return t;
  }();
  return table;
}

}  // namespace

QString DecodeCp1250(const QByteArray& bytes) {
  if (const auto& table = ForwardTable()) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
      out[i] = QChar((*table)[static_cast<unsigned char>(bytes[i])]);
    return text;
  }
  QStringDecoder decoder(kCodec);
  Q_ASSERT(decoder.isValid());
  return decoder.decode(bytes);
}

QByteArray EncodeCp1250(const QString& text) {
  // A high surrogate at the very end would wait in the encoder for its
  // other half and vanish: such a text takes the character-by-character way.
  if (text.isEmpty() || !text.back().isHighSurrogate()) {
    QStringEncoder encoder(kCodec);
    Q_ASSERT(encoder.isValid());
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError()) return bytes;
  }
  QByteArray bytes;
  bytes.reserve(text.size());
  const QHash<char32_t, char>& table = ReverseTable();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;  // a character beyond the code page's reach
      bytes.append('?');
    } else if (c.isSurrogate()) {
      bytes.append('?');  // half of a pair without the other half
    } else {
      bytes.append(table.value(c.unicode(), '?'));
    }
  }
  return bytes;
}

QString ReadCp1250File(const QString& path, bool* ok) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (ok) *ok = false;
    return QString();
  }
  const QByteArray bytes = file.readAll();
  const bool read = file.error() == QFileDevice::NoError;
  if (ok) *ok = read;
  return read ? DecodeCp1250(bytes) : QString();
}

bool WriteCp1250File(const QString& path, const QString& text, QString* error) {
  return WriteFileAtomic(path, EncodeCp1250(text), error);
}

}  // namespace platform
