#pragma once
// Password keys as G_USERS.PASSKEY keeps them: an 8-character salt, "$" and
// SHA-1 hex of (salt + MD5 hex of (salt + password + salt) + salt). The
// password bytes are the Windows-1250 form in which they arrive.

#include <string>
#include <string_view>

namespace apserver {

inline constexpr std::string_view kPasswordAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

// ALength characters of the password alphabet from a secure random source.
std::string RandomPassword(std::size_t ALength);
std::string SaltedPasswordHash(std::string_view ASalt, std::string_view APassword);
std::string MakePasswordKey(std::string_view APassword);
// Compares in constant time; false for a key not of the 49-character form.
bool CheckPasswordKey(std::string_view AKey, std::string_view APassword);
// 63-bit positive random number (session ids).
unsigned long long RandomId();

// How long a login attempt waits after AFailures failed logins in a row for
// its login name: nothing for the first three, then 1 s, doubling up to 30 s.
long long LoginWaitMs(int AFailures);

}  // namespace apserver
