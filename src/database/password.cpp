#include "database/password.h"

#include <sodium.h>

#include <QByteArray>
#include <QStringList>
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

// True when a stored hash asks for no more work than the program's own
// hashes ("$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$..."): a file from
// elsewhere could otherwise hold a hash that takes minutes and gigabytes to
// verify, and freeze the login.
bool CostWithinOurs(const QString& stored) {
  const QStringList parts = stored.split(QLatin1Char('$'));
  // "", "argon2id", "v=19", "m=..,t=..,p=..", salt, hash
  if (parts.size() != 6) return false;
  const QStringList costs = parts.at(3).split(QLatin1Char(','));
  if (costs.size() != 3) return false;
  qulonglong values[3] = {0, 0, 0};
  const char* const keys[3] = {"m=", "t=", "p="};
  for (int i = 0; i < 3; ++i) {
    if (!costs.at(i).startsWith(QLatin1String(keys[i]))) return false;
    bool ok = false;
    values[i] = costs.at(i).mid(2).toULongLong(&ok);
    if (!ok) return false;
  }
  const qulonglong ourMemoryKiB = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
  return values[0] <= ourMemoryKiB && values[1] <= crypto_pwhash_OPSLIMIT_INTERACTIVE && values[2] == 1;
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
    if (!CostWithinOurs(stored)) return false;
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
  }
  const auto a = Digest(stored.toUtf8());
  const auto b = Digest(text);
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
