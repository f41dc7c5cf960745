/*
 * Encrypts a password with libsodium's secretbox and opens it again, both directions sharing one
 * key file. Protecting reads that key, or makes one when no file exists, and puts a fresh nonce
 * before the ciphertext so that opening can split the two by fixed sizes. Both public functions
 * initialise libsodium before they touch the key. Protecting throws on failure, while opening
 * answers with an empty text.
 */
#include "internet/mobile_pass.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "platform/paths.h"

namespace mobile {

namespace {

const QLatin1String kPrefix("enc1:");
constexpr int kKeyBytes = crypto_secretbox_KEYBYTES;

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

QByteArray ReadKey() {
  QFile file(MobileKeyPath());
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  // Asking for one byte more than a key exposes a file that is too long: 33 bytes are refused just
  // as 31 are. A missing, unreadable or wrongly sized file comes back empty, so the caller must
  // tell these cases apart.
  const QByteArray key = file.read(kKeyBytes + 1);
  return key.size() == kKeyBytes ? key : QByteArray();
}

// Writes a new key beside its place with owner-only permissions set when the
// file is created (before any byte of the key), then renames it into place.
QByteArray CreateKey() {
  QByteArray key(kKeyBytes, '\0');
  randombytes_buf(key.data(), size_t(key.size()));
  const QString path = MobileKeyPath();
  const QByteArray temp = QFile::encodeName(path + QStringLiteral(".tmp"));
  ::unlink(temp.constData());
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) throw std::runtime_error("Nie można utworzyć klucza do zabezpieczenia hasła.");
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  ok = ok && ::write(fd, key.constData(), size_t(key.size())) == key.size();
  // The key must reach the disk before the rename, or a crash could leave the final name without
  // its content. fsync and close stand before ok, so they run even after a failed write.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0;
  if (!ok) {
    ::unlink(temp.constData());
    sodium_memzero(key.data(), size_t(key.size()));
    throw std::runtime_error("Nie można zapisać klucza do zabezpieczenia hasła.");
  }
  return key;
}

}  // namespace

QString MobileKeyPath() { return platform::SettingsFolder() + QStringLiteral("mobile.key"); }

QString ProtectMobilePass(const QString& password) {
  if (password.isEmpty()) return QString();
  if (!SodiumReady()) throw std::runtime_error("Brak biblioteki do zabezpieczenia hasła.");
  QByteArray key = ReadKey();
  if (key.isEmpty()) {
    // A file that exists but yields no key is not replaced: passwords sealed with the former key
    // could then no longer be opened.
    if (QFileInfo::exists(MobileKeyPath()))
      throw std::runtime_error("Klucz do zabezpieczenia hasła jest uszkodzony.");
    key = CreateKey();
  }
  const QByteArray clear = password.toUtf8();
  // Nonce (24 bytes), authentication tag (16) and text share one buffer: an 8-byte password gives
  // 48 bytes, or 64 base64 characters.
  QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(clear.constData()),
                        static_cast<unsigned long long>(clear.size()), nonce,
                        reinterpret_cast<const unsigned char*>(key.constData()));
  sodium_memzero(key.data(), size_t(key.size()));
  return kPrefix + QString::fromLatin1(sealed.toBase64());
}

QString UnprotectMobilePass(const QString& stored) {
  if (!stored.startsWith(kPrefix)) return stored;
  if (!SodiumReady()) return QString();
  const QByteArray sealed = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
  // Anything shorter than nonce and tag would make the size of clear below negative.
  if (sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return QString();
  QByteArray key = ReadKey();
  if (key.isEmpty()) return QString();
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
  const qsizetype cipherSize = sealed.size() - qsizetype(crypto_secretbox_NONCEBYTES);
  QByteArray clear(cipherSize - qsizetype(crypto_secretbox_MACBYTES), '\0');
  const bool opened = crypto_secretbox_open_easy(
                          reinterpret_cast<unsigned char*>(clear.data()), nonce + crypto_secretbox_NONCEBYTES,
                          static_cast<unsigned long long>(cipherSize), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData())) == 0;
  sodium_memzero(key.data(), size_t(key.size()));
  return opened ? QString::fromUtf8(clear) : QString();
}

}  // namespace mobile
