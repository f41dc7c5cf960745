#pragma once
// The shop account's password at rest. The options table keeps it protected
// with a key of the user's own, so that a company file carried elsewhere
// does not give the password away:
//   "enc1:" + base64(nonce || secretbox(password in UTF-8))
// The key is 32 random bytes in the settings folder's mobile.key, created on
// first use readable by the owner only. The program carries no key of its
// own.
#include <QString>

namespace mobile {

// The settings folder's key file.
QString MobileKeyPath();

// The protected text of a password; "" for "" (nothing to protect). Throws
// std::runtime_error when the key cannot be made or read.
QString ProtectMobilePass(const QString& password);

// The password back in clear. A text without "enc1:" is a value an older
// file stored in clear and is returned as it is; a protected text that
// cannot be opened (another user's key, no key, a damaged text) gives "".
QString UnprotectMobilePass(const QString& stored);

}  // namespace mobile
