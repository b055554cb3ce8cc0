/*
 * Makes random passwords, salted password keys and service tickets, and judges new passwords
 * against a policy. RandomPassword supplies both the salt of a key and the random tail of a
 * ticket. The policy and the logged-in user come from two replaceable sources, which the program
 * has to set before CheckPasswordPolicy can apply its own policy or CreateServiceTicket can issue
 * anything. PasswordPolicyVerdict only decides; CheckPasswordPolicy shows the result to the user.
 */
#include "foundation/tools/Tools.Security.h"

#include "foundation/link/DbAP.h"
#include "foundation/utils/DbConvert.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/Logger.Factory.h"
#include "foundation/utils/MessageDigests.h"
#include "platform/core/CodePages.h"
#include "platform/core/RtlMath.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Messages.h"

#include <openssl/rand.h>

#include <array>

// 57 characters, without the easily confused 0, 1, I, O and l. It also lacks "$" and "-", which
// separate the parts of keys and tickets.
const QString PasswordAlphabet = QStringLiteral("23456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz");

namespace {

template <class Digest>
QString HexOf(const QString& S) {
  Digest d;
  // The digest covers the ANSI bytes of the text, not its UTF-16 units, so the result depends on
  // the ANSI code page.
  d.Transform(ToAnsi(S));
  d.Complete();
  return d.HashValue();
}

}  // namespace

QString SHA1Hex(const QString& S) { return HexOf<TSHA1>(S); }

QString MD5Hex(const QString& S) { return HexOf<TMD5>(S); }

QString RandomPassword(int N) {
  QString result;
  if (N <= 0) return result;
  result.reserve(N);
  const int size = static_cast<int>(PasswordAlphabet.size());
  // Bytes at or above the largest multiple of the alphabet size are dropped,
  // so that every character is equally likely.
  const int limit = 256 - 256 % size;
  // One fill of 64 bytes yields about 57 usable characters on average; the outer loop refills the
  // pool until N are reached.
  std::array<unsigned char, 64> pool{};
  while (result.size() < N) {
    if (RAND_bytes(pool.data(), static_cast<int>(pool.size())) != 1)
      throw Exception(QStringLiteral("The secure random source failed"));
    for (unsigned char b : pool) {
      // With 57 characters the limit is 256 - 28 = 228. Byte 227 still maps to the last character,
      // index 56; bytes from 228 on would favour the first 28 characters.
      if (b >= limit) continue;
      result += PasswordAlphabet.at(b % size);
      if (result.size() == N) break;
    }
  }
  // Clears the random bytes the password was made from. OPENSSL_cleanse is used because a plain
  // memset before the end of a function may be optimised away.
  OPENSSL_cleanse(pool.data(), pool.size());
  return result;
}

QString SaltedPasswordHash(const QString& ASalt, const QString& APassword) {
  // The inner MD5 enters the outer hash as hexadecimal text, with the salt on both sides each
  // time. Any change to this order or to the letter case of the digests would stop existing keys
  // from matching.
  return SHA1Hex(ASalt + MD5Hex(ASalt + APassword + ASalt) + ASalt);
}

QString MakePasswordKey(const QString& APassword) {
  // The key is made over the ANSI bytes of the password: a character the code
  // page lacks would turn into "?" and the key would accept other passwords.
  for (QChar c : APassword)
    if (CodePageByte(AnsiCodePage, c.unicode()) < 0)
      throw EConvertError(QStringLiteral("Hasło zawiera niedozwolony znak: %1")
                              .arg(c.isSurrogate() ? QStringLiteral("?") : QString(c)));
  // The salt contains no "$", so the first "$" of the key ends it. The salt must be stored in the
  // key because checking a password needs the same one.
  const QString salt = RandomPassword(8);
  return salt + QLatin1Char('$') + SaltedPasswordHash(salt, APassword);
}

const std::map<TPasswordError, QString>& PasswordErrorMessages() {
  static const std::map<TPasswordError, QString> messages{
      {TPasswordError::peNone, QString()},
      {TPasswordError::peSimilar, QStringLiteral("Nowe hasło musi różnić się od poprzedniego")},
      {TPasswordError::peWrongDigit, QStringLiteral("Hasło zawiera niedozwolone znaki")},
      {TPasswordError::peTooShort, QStringLiteral("Hasło zbyt krótkie")},
      {TPasswordError::peNoInfo, QStringLiteral("Błąd wysyłania powiadomienia o haśle")},
      {TPasswordError::peSaveError, QStringLiteral("Błąd zapisu hasła do bazy")},
  };
  return messages;
}

// at() throws std::out_of_range for a code without an entry, so a new TPasswordError needs its
// text in the map.
QString PasswordErrorMessage(TPasswordError AError) { return PasswordErrorMessages().at(AError); }

// The first rule broken decides the verdict, so the order of the checks is the order in which a
// user meets the messages. Only a mismatch with the confirmation uses the Error box. A
// default-made verdict means accepted.
TPolicyVerdict PasswordPolicyVerdict(const QString& APassword, const QString& AConfirmation,
                                     const TPasswordPolicy& APolicy) {
  if (APassword.trimmed() != AConfirmation.trimmed())
    return {TPolicyBox::Error, QStringLiteral("Hasło i potwierdzenie nie są zgodne!")};
  if (APassword.size() < APolicy.MinPasswordLength)
    return {TPolicyBox::Warning, QStringLiteral("<b>UWAGA: </b>Hasło musi mieć co najmniej %1 znaków długości")
                                     .arg(APolicy.MinPasswordLength)};
  // The character rules below need both flags; with either one off, agreement and length suffice.
  if (!(APolicy.StrictPasswords && APolicy.PassUseStrong)) return {};

  QStringList invalid;
  // Digits, spaces and punctuation count as other. "Abc1" sets all three flags, while "abc1" is
  // stopped by the missing capital.
  bool small = false, capital = false, other = false;
  // By code point, so that a character outside the 16-bit range is named whole.
  for (char32_t c : APassword.toUcs4()) {
    if (c < 0x20 || c > 0x7F || c == U'"' || c == U'\'')
      invalid << QString::fromUcs4(&c, 1);
    else if (c >= U'a' && c <= U'z')
      small = true;
    else if (c >= U'A' && c <= U'Z')
      capital = true;
    else
      other = true;
  }
  if (!invalid.isEmpty())
    return {TPolicyBox::Warning,
            QStringLiteral("<b>UWAGA: </b>Hasło zawiera nieprawidłowe znaki: <b>%1</b>").arg(invalid.join(", "))};
  if (!small)
    return {TPolicyBox::Warning,
            QStringLiteral("<b>UWAGA: </b>Hasło musi zawierać co najmniej JEDNĄ małą literę \"a\" - \"z\".")};
  if (!capital)
    return {TPolicyBox::Warning,
            QStringLiteral("<b>UWAGA: </b>Hasło musi zawierać co najmniej JEDNĄ wielką literę \"A\" - \"Z\".")};
  if (!other)
    return {
        TPolicyBox::Warning,
        QStringLiteral("<b>UWAGA: </b>Hasło musi zawierać co najmniej JEDEN znak nie będący literą (np. cyfrę).")};
  return {};
}

// Hands out a reference so that the program can assign the function. Being a local static, it is
// constructed on first use, whatever the order in which other statics are initialised.
std::function<TPasswordPolicy()>& PasswordPolicySource() {
  static std::function<TPasswordPolicy()> source;
  return source;
}

bool CheckPasswordPolicy(const QString& APassword, const QString& AConfirmation) {
  const auto& source = PasswordPolicySource();
  // Without an installed source the defaults of TPasswordPolicy apply. The source is asked on each
  // call, so a changed policy takes effect at once.
  const TPasswordPolicy policy = source ? source() : TPasswordPolicy{};
  const TPolicyVerdict verdict = PasswordPolicyVerdict(APassword, AConfirmation, policy);
  if (verdict.Accepted()) return true;
  if (verdict.Box == TPolicyBox::Error)
    MsgError(verdict.Text);
  else
    MsgWarning(verdict.Text);
  return false;
}

// Day 25569.5 gives 0.5 * 86400 = 43200. Rounding absorbs the small error of a time kept as a
// fraction of a day. No time zone is applied.
qint64 TicketSeconds(TDateTime AServerTime) {
  // 25569 is the day count of 1970-01-01.
  return Round((AServerTime.Value() - 25569.0) * SecsPerDay);
}

QString MakeServiceTicket(TDateTime AServerTime) { return MakeServiceTicket(TicketSeconds(AServerTime)); }

void PutServiceTicketRow(TUpdateInsertSQL& AStatement, const TServiceTicketRow& ARow) {
  AStatement.Put(QStringLiteral("SERVICE"), ARow.Service);
  AStatement.Put(QStringLiteral("IS_PRIMARY"), ARow.IsPrimary);
  AStatement.PutDT(QStringLiteral("CREATED"), ARow.Created);
  AStatement.Put(QStringLiteral("WHO"), ARow.Who);
  AStatement.Put(QStringLiteral("WHO_ID"), ARow.WhoID);
  AStatement.Put(QStringLiteral("TICKET"), ARow.Ticket);
}

std::function<std::optional<TTicketOwner>()>& TicketOwnerSource() {
  static std::function<std::optional<TTicketOwner>()> source;
  return source;
}

void CreateServiceTicket(const QString& AService, int AWho, int AWhoID, QString& ATicket, int AIsPrimary) {
  // ATicket stays empty on every early return, so a caller can tell failure from success by it.
  ATicket.clear();
  // With no source installed there is no owner, and the request is refused like one for another
  // user.
  const auto owner = TicketOwnerSource() ? TicketOwnerSource()() : std::nullopt;
  if (!owner || owner->Who != AWho || owner->WhoID != AWhoID) {
    MsgError(QStringLiteral("Bilet usługi można wystawić tylko dla zalogowanego użytkownika."));
    GetLogger(QStringLiteral("error"))
        .Error(QStringLiteral("Odmowa biletu usługi %1 dla %2_%3").arg(AService).arg(AWho).arg(AWhoID),
               QStringLiteral("CreateServiceTicket"));
    return;
  }
  const TDateTime now = AP::Session().GetServerTime();
  if (now.Value() <= 0) return;
  TServiceTicketRow row;
  row.Service = AService;
  row.IsPrimary = AIsPrimary;
  row.Created = now;
  row.Who = AWho;
  row.WhoID = AWhoID;
  // Uses the same server time as the Created column, so the seconds inside the ticket agree with
  // its row.
  row.Ticket = MakeServiceTicket(now);
  TUpdateInsertSQL statement;
  PutServiceTicketRow(statement, row);
  // The ticket is handed out only once Insert reports success, so the caller does not get one that
  // failed to be stored.
  if (statement.Insert(QStringLiteral("AUTH_CAS_TICKET_SERVICE"), tfNoFooter, true)) ATicket = row.Ticket;
}

QString MakeServiceTicket(qint64 AServerSeconds) {
  // The random part has no hyphen, so the last "-" of a ticket always stands before it.
  return QStringLiteral("%1-%2-%3")
      .arg(QLatin1String(TServiceTicket::TICKET_PREFIX))
      .arg(AServerSeconds)
      .arg(RandomPassword(TServiceTicket::TICKET_RAND_LEN));
}
