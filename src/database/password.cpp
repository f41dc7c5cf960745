#include "database/password.h"

#include <sodium.h>

#include <QByteArray>
#include <array>
#include <stdexcept>

#include "database/login.h"

namespace {

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Clear values are compared through fixed-size digests, so the comparison
// takes the same time whatever the lengths and the first differing byte.
std::array<unsigned char, 32> Digest(const QByteArray& text) {
  std::array<unsigned char, 32> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(text.constData()),
                     static_cast<unsigned long long>(text.size()), nullptr, 0);
  return digest;
}

}  // namespace

QString HashAccessPassword(const QString& password) {
  if (!SodiumReady()) throw std::runtime_error("libsodium");
  const QByteArray text = password.toUtf8();
  char stored[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(stored, text.constData(), static_cast<unsigned long long>(text.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("Brak pamięci do zabezpieczenia hasła.");
  return QString::fromLatin1(stored);
}

bool IsAccessPasswordHash(const QString& stored) {
  return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool AccessPasswordNeedsRehash(const QString& stored) {
  return !stored.isEmpty() && !IsAccessPasswordHash(stored);
}

bool CheckAccessPassword(const QString& stored, const QString& typed) {
  if (stored.isEmpty()) return typed.isEmpty();
  if (!SodiumReady()) return false;
  const QByteArray text = typed.toUtf8();
  if (IsAccessPasswordHash(stored)) {
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
  }
  const auto a = Digest(stored.toUtf8());
  const auto b = Digest(text);
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
