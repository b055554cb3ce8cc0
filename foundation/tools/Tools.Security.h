#pragma once
// Password helpers shared by the password windows and the main window:
// hexadecimal digests of texts, random passwords, the salted password key
// stored in G_USERS.PASSKEY, the password policy check and the single-sign-on
// service ticket.
//
// The key is salt + "$" + SHA1Hex(salt + MD5Hex(salt + password + salt) +
// salt). The web portal checks passwords against the same form, so it stays
// as it is, although a fast unsalted-iteration hash is weak against offline
// guessing once the table leaks.

#include "platform/core/DateTime.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

// The 57 characters of generated passwords, salts and tickets (no 0, 1, I, O, l).
extern const QString PasswordAlphabet;

// SHA-1 / MD5 of the text in the workstation's ANSI code page, lower-case hex.
QString SHA1Hex(const QString& S);
QString MD5Hex(const QString& S);

// N characters drawn uniformly from PasswordAlphabet with OpenSSL's secure
// random source; empty for N <= 0. Raises when the random source fails.
QString RandomPassword(int N);

QString SaltedPasswordHash(const QString& ASalt, const QString& APassword);
// A new salt of 8 characters, "$" and the salted hash: 49 characters. A
// password with a character the ANSI code page lacks raises EConvertError.
QString MakePasswordKey(const QString& APassword);

enum class TPasswordError { peNone, peSimilar, peWrongDigit, peTooShort, peNoInfo, peSaveError };
// The message of each password error (empty for peNone).
const std::map<TPasswordError, QString>& PasswordErrorMessages();
QString PasswordErrorMessage(TPasswordError AError);

// ------------------------------------------------------------ password policy

// The installation's password settings (kept by the settings of the shell).
struct TPasswordPolicy {
  int MinPasswordLength = 3;
  bool StrictPasswords = false;
  bool PassUseStrong = false;
};

enum class TPolicyBox { None, Error, Warning };

// Why a password is refused: the box to show and its text; Box None when the
// password may be used.
struct TPolicyVerdict {
  TPolicyBox Box = TPolicyBox::None;
  QString Text;
  bool Accepted() const { return Box == TPolicyBox::None; }
};

// The first rule the password breaks under APolicy.
TPolicyVerdict PasswordPolicyVerdict(const QString& APassword, const QString& AConfirmation,
                                     const TPasswordPolicy& APolicy);

// The installation's policy, installed by the settings of the shell at start;
// until then the defaults of TPasswordPolicy stand.
std::function<TPasswordPolicy()>& PasswordPolicySource();

// The password may be used; a refusal shows its box (the message functions
// of the link) and returns false.
bool CheckPasswordPolicy(const QString& APassword, const QString& AConfirmation);

// ------------------------------------------------------------- service ticket

struct TServiceTicket {
  static constexpr int TICKET_RAND_LEN = 32;
  static constexpr const char* TICKET_PREFIX = "ST";
};

// "ST-<seconds>-<32 random characters>"; AServerSeconds is the server's
// local time counted as seconds since 1970-01-01 as if it were UTC.
QString MakeServiceTicket(qint64 AServerSeconds);
// The same with the seconds of a server time, rounded to the nearest second.
QString MakeServiceTicket(TDateTime AServerTime);
qint64 TicketSeconds(TDateTime AServerTime);

// One row of AUTH_CAS_TICKET_SERVICE.
struct TServiceTicketRow {
  QString Service;
  int IsPrimary = 0;
  TDateTime Created;
  int Who = 0;
  int WhoID = 0;
  QString Ticket;
};
class TUpdateInsertSQL;
// Puts the row's columns into the statement builder.
void PutServiceTicketRow(TUpdateInsertSQL& AStatement, const TServiceTicketRow& ARow);

// The kind and id of the logged-in person (kind 4: a dean's office user and
// the user's code), installed by the user layer at login; empty before.
struct TTicketOwner {
  int Who = 0;
  int WhoID = 0;
};
std::function<std::optional<TTicketOwner>()>& TicketOwnerSource();

// Makes a ticket and inserts it for AService with the server's time (no
// audit columns; an error reply is shown to the user). ATicket receives
// the ticket, or empty when anything failed. A ticket is only written for
// the logged-in person: AWho/AWhoID naming anyone else is refused with an
// error box and nothing is sent.
void CreateServiceTicket(const QString& AService, int AWho, int AWhoID, QString& ATicket, int AIsPrimary);
