/*
 * Keeps one verifier for the whole process and answers whether a typed password matches it. The
 * verifier is made when a password is remembered, or at the first comparison from the clear text
 * left by the login. It is tied to the login name, so another user gets a new one.
 */
#include "security/taPasswordVerifier.h"

#include "security/taUser.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {

struct TVerifier {
  QByteArray Salt, Digest;
  QString Owner;  // the login the verifier was made for
  void Wipe() {
    if (!Salt.isEmpty()) OPENSSL_cleanse(Salt.data(), size_t(Salt.size()));
    if (!Digest.isEmpty()) OPENSSL_cleanse(Digest.data(), size_t(Digest.size()));
    Salt.clear();
    Digest.clear();
    Owner.clear();
  }
};

TVerifier& Current() {
  static TVerifier verifier;
  return verifier;
}

QByteArray Digest(const QByteArray& ASalt, const QString& AClear) {
  QByteArray clear = AClear.toUtf8();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(ASalt);
  hash.addData(clear);
  OPENSSL_cleanse(clear.data(), size_t(clear.size()));
  return hash.result();
}

void MakeVerifier(const QString& AClear) {
  TVerifier& v = Current();
  v.Wipe();
  v.Salt.resize(16);
  // The old verifier is already wiped here, so after a failure Digest stays empty and the next
  // comparison tries again.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(v.Salt.data()), 16) != 1)
    throw std::runtime_error("the secure random source failed");
  v.Digest = Digest(v.Salt, AClear);
  v.Owner = CurrentUser().Login.toUpper();
}

}  // namespace

void WipeText(QString& AText) {
  if (AText.isEmpty()) return;
  // Gives the text a buffer of its own first; otherwise the overwrite could destroy strings that
  // share it.
  AText.detach();
  OPENSSL_cleanse(AText.data(), size_t(AText.size()) * sizeof(QChar));
  AText.clear();
}

void RememberUserPassword(const QString& AClear) {
  MakeVerifier(AClear);
  TUser& user = CurrentUser();
  // AClear must not be TUser::Password itself, which is emptied before the assignment.
  WipeText(user.Password);
  user.Password = AClear;
}

bool MatchesUserPassword(const QString& ATyped) {
  TVerifier& v = Current();
  // Logins are compared in upper case, so "jan" and "JAN" share a verifier. With no clear text to
  // build from, nothing matches.
  if (v.Digest.isEmpty() || v.Owner != CurrentUser().Login.toUpper()) {
    if (CurrentUser().Password.isEmpty()) return false;
    MakeVerifier(CurrentUser().Password);
  }
  const QByteArray typed = Digest(v.Salt, ATyped);
  return typed.size() == v.Digest.size() &&
         CRYPTO_memcmp(typed.constData(), v.Digest.constData(), size_t(typed.size())) == 0;
}

void WipeUserPassword() {
  Current().Wipe();
  WipeText(CurrentUser().Password);
}
