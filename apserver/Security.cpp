/*
 * Makes and checks salted password keys, draws random passwords and ids, and sets the delay after
 * failed logins. Random bytes come through one OpenSSL wrapper that throws on failure. Making and
 * checking a key share one hash routine, so changing it invalidates keys already stored.
 */
#include "apserver/Security.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace apserver {

namespace {

std::string Hex(const unsigned char* AData, unsigned ALength) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (unsigned i = 0; i < ALength; ++i) {
    s += digits[AData[i] >> 4];
    s += digits[AData[i] & 15];
  }
  return s;
}

std::string DigestHex(const EVP_MD* AType, std::string_view AData) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  if (!EVP_Digest(AData.data(), AData.size(), md, &len, AType, nullptr)) throw std::runtime_error("digest failed");
  return Hex(md, len);
}

void Random(void* ABuffer, std::size_t ASize) {
  if (RAND_bytes(static_cast<unsigned char*>(ABuffer), static_cast<int>(ASize)) != 1)
    throw std::runtime_error("no secure random bytes");
}

}  // namespace

std::string RandomPassword(std::size_t ALength) {
  std::string s;
  const unsigned n = static_cast<unsigned>(kPasswordAlphabet.size());
  // With 57 characters the limit is 228 (4 * 57); bytes from 228 up are dropped, as they would
  // favour the first 28 characters.
  const unsigned limit = 256 - 256 % n;  // no modulo bias
  while (s.size() < ALength) {
    unsigned char b[64];
    Random(b, sizeof b);
    for (unsigned char c : b)
      if (c < limit && s.size() < ALength) s += kPasswordAlphabet[c % n];
  }
  return s;
}

std::string SaltedPasswordHash(std::string_view ASalt, std::string_view APassword) {
  const std::string salt(ASalt);
  const std::string inner = DigestHex(EVP_md5(), salt + std::string(APassword) + salt);
  return DigestHex(EVP_sha1(), salt + inner + salt);
}

std::string MakePasswordKey(std::string_view APassword) {
  const std::string salt = RandomPassword(8);
  return salt + "$" + SaltedPasswordHash(salt, APassword);
}

bool CheckPasswordKey(std::string_view AKey, std::string_view APassword) {
  // 8 + 1 + 40 characters; this check keeps the 40-byte compare below in bounds.
  if (AKey.size() != 49 || AKey[8] != '$') return false;
  const std::string expected = SaltedPasswordHash(AKey.substr(0, 8), APassword);
  return CRYPTO_memcmp(expected.data(), AKey.data() + 9, 40) == 0;
}

unsigned long long RandomId() {
  unsigned long long v = 0;
  while (v == 0) {
    Random(&v, sizeof v);
    // Masked inside the loop, so a draw with only the top bit set becomes 0 and is repeated.
    v &= 0x7FFFFFFFFFFFFFFFULL;
  }
  return v;
}

long long LoginWaitMs(int AFailures) {
  constexpr int kFree = 3;
  constexpr long long kFirst = 1000, kLongest = 30000;
  if (AFailures < kFree) return 0;
  long long wait = kFirst;
  // Stopping at the cap prevents overflow for large counts: 4 failures give 2000, 8 reach 32000,
  // cut to 30000.
  for (int i = kFree; i < AFailures && wait < kLongest; ++i) wait *= 2;
  return wait < kLongest ? wait : kLongest;
}

}  // namespace apserver
