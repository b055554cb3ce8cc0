#pragma once
// The logged-in user's password as the lock and the same-as-before check see
// it: a salted SHA-256 verifier with a fresh random salt, compared in constant
// time. The clear text in TUser::Password only serves the re-login after a
// reconnect; it is never logged and is wiped with WipeUserPassword.

#include <QString>

// Makes AClear the current user's password: TUser::Password and the verifier.
void RememberUserPassword(const QString& AClear);
// The typed text is the current user's password. Without a verifier yet (the
// login fills only TUser::Password) one is made from it first.
bool MatchesUserPassword(const QString& ATyped);
// Overwrites and empties the clear text and drops the verifier (exit, logout).
void WipeUserPassword();
// Overwrites the characters of a text in place, then empties it.
void WipeText(QString& AText);
