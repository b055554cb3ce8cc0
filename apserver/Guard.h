#pragma once
// The server's gate in front of the statements a client sends ("02") and the
// tables and columns it names ("33", "34", "63"). It has a tokenizer of its
// own (literals, comments, quoted names and dollar quotes are skipped as
// units), so that a ";" or a keyword inside them means nothing. The
// tokenizer splits a statement where the database would split it ("--" ends
// at CR or LF, PostgreSQL nests block comments and Firebird does not, escape,
// Unicode, bit and dollar strings on PostgreSQL, q'' strings on Firebird);
// what it cannot read the same way (an unclosed literal, a control byte, a
// number running into a name, two literals side by side) it does not pass.
//
// What the gate holds:
//  - one statement, beginning SELECT, INSERT, UPDATE or DELETE, that makes
//    no table (no SELECT ... INTO) and changes no setting of the session
//    (no set_config, no write to pg_settings);
//  - the mail and SMS queues (AP_MAIL_*, AP_SMS_*) are never named;
//  - for sessions that are not administrators: the administrative tables are
//    not written, except the own G_USERS row in the few columns a user sets
//    for himself (LOCK_SCREEN_MINS above 0 while the automatic lock is on)
//    and the own rows of G_SETTINGS; PASSKEY is named only as a
//    target of SET; no "*" and no whole-row value (a table or its alias
//    used as a value) over a table that keeps a secret; no NATURAL join.
// The database users the statements run as hold the same line in the
// database itself (see Grants.h); the gate stands in front of them.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apserver/Database.h"

namespace apserver {

struct TSqlToken {
  enum class TKind { Word, Quoted, String, Number, Symbol };
  TKind Kind = TKind::Symbol;
  std::string Text;  // words upper-cased; quoted names and strings unquoted
  int Depth = 0;     // parenthesis depth at the token
  std::size_t Begin = 0, End = 0;  // the bytes of the statement the token was read from
  bool Name() const { return Kind == TKind::Word || Kind == TKind::Quoted; }
  bool Is(std::string_view AWord) const { return Kind == TKind::Word && Text == AWord; }
  bool Sym(std::string_view ASymbol) const { return Kind == TKind::Symbol && Text == ASymbol; }
};

// The tokens of ASql; nullopt with AError set when a literal, comment, quoted
// name or dollar quote is not closed, the parentheses do not match, or the
// text holds what the tokenizer does not read the way the database does.
// Strings and quoted names carry their value (escapes decoded).
std::optional<std::vector<TSqlToken>> TokenizeSql(TDialect ADialect, std::string_view ASql, std::string* AError);

struct TGuardUser {
  long long Code = 0;
  bool Admin = false;
  // Whether the administrator's automatic lock (G_CONFIG.AUTO_LOCK_APP) is
  // on; asked only when a user sets his own LOCK_SCREEN_MINS to no minutes.
  std::function<bool()> AutoLockOn;
};

// What the gate knows of the tables it reads from the one table of classes
// in Grants.cpp (see Grants.h).
// The administrative tables and those kept to their owners (only
// administrators write them freely).
bool IsAdminTable(std::string_view AUpperName);
// The mail and SMS queues: never through the client's commands.
bool IsQueueTable(std::string_view AUpperName);
// Tables that keep a password key.
bool HasPasskey(std::string_view AUpperName);
// Tables with a column an ordinary user never reads (a password key, the
// mail password), and the Firebird views over them.
bool HasSecret(std::string_view AUpperName);
// The G_USERS columns a user may set on his own row.
bool IsOwnUserColumn(std::string_view AUpperName);

// A refusal text, or nullopt when the statement may run. ATokens, when
// given, gets the statement's tokens once it is let through (for the
// gate's further looks at the same text).
std::optional<std::string> CheckStatement(TDialect ADialect, std::string_view ASql, const TGuardUser& AUser,
                                          std::vector<TSqlToken>* ATokens = nullptr);

// The statement as a user's session runs it: on Firebird the tables whose
// rows a user reaches only through a view (Grants.h) are named by their view
// wherever the statement reads, changes or deletes rows of them.
// AOwnViews: a user's own views of tables (by upper-case name), named in
// place of the shared view.
std::string RouteOwnRows(TDialect ADialect, const std::string& ASql, bool AAdmin,
                         const std::map<std::string, std::string>& AOwnViews = {});

// "33", "34", "63": a table and a column named by the client. AWrite: the
// column is written.
std::optional<std::string> CheckTableColumn(const std::string& ATable, const std::string& AColumn, bool AWrite,
                                            const TGuardUser& AUser);

}  // namespace apserver
