#pragma once
// The database users that the clients' statements run as. The server's own
// work (logins, workstation checks, queues, generators) runs as the owner;
// a client's statements never do.
//
// What each table is to a client is said once, in the table of classes in
// Grants.cpp (a table not named there is ordinary data): ordinary,
// governed by the data rights, administrative, kept to the user's own rows,
// a queue of the server, added to only; and the secret columns that no user
// reads.
//
// PostgreSQL: every logged-in user has a login role of his own
// ("<database>_u<code>"), a member of the role of his class: the
// administrators' ("_admin") or everybody else's ("_client"). The grants
// and row policies are the class roles'; the session's own role tells the
// row policies whose session it is, and no session can take another's:
//  - administrators: every table but the queues;
//  - everybody else: reads every table but the queues, without the secret
//    columns, the rights-governed ones within the data rights of his own
//    G_DB_ACCESS rows; writes the ordinary and rights-governed tables, within
//    those data rights; of G_USERS only his own row,
//    in the columns a user sets for himself (his password key among them,
//    never read back); of G_SETTINGS only his own rows (and reads the
//    common ones besides);
//  - the tables a user only adds to (a record of changes he writes as he
//    changes the records, never to be altered after) he neither reads,
//    changes nor deletes, nor the views over them; what he may see of them
//    the server reads for him by its own connection;
//  - nobody creates tables, temporary ones included, or ends or watches
//    another's database session.
// Firebird: every user's statements run under his own name ("TARVO_U<code>")
// with the role of his class ("TARVO_R_ADMIN", "TARVO_R_CLIENT"), which
// holds the same table grants; the tables kept to their owners have
// triggers that refuse a user's session any row but his own, and the
// rights-governed tables triggers that refuse a write outside the data
// rights; the tables a user only adds to are granted to his role for
// adding alone. Firebird has no column grants for reading and no row policies:
// there the gate keeps the secret columns out of what is read, and the
// users reach G_SETTINGS and the rights-governed tables only through views
// of the rows they may read, which their sessions name in place of the
// tables.
//
// The data rights of a record are decided on the server as the client's
// data-rights cube decides them (the most specific row of the template that
// holds it), over the vector fields the DB-tables dictionary gives the
// table, the semester access and the charge types included: for writes by
// the rights walk, run for each record written; for reads on PostgreSQL by
// a condition of the user's own, the same walk put into one expression over
// the record's fields from his template's rows when his statements'
// connection opens (so a change of his template holds from his next login
// on, as it does in the client's own cube), and on Firebird by the walk.
// The rights-governed tables are those of the students (E_STUDENTS and
// what carries their study vectors: semester headers, course entries,
// course of studies, groups), charges and candidates; a table that reaches
// a student or a course only by its key (applications, marks, theses,
// practices, ...) is governed by that record besides its own rights: a
// user reads its rows whose record he reads and writes those whose record
// he may edit.
// What a user's reads cannot show him (a key held by a record outside
// them, why one record is refused) the server answers by exact keys
// (Rights.cpp).

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apserver/Database.h"
#include "apserver/Guard.h"

namespace apserver {

struct TDbUsers {
  TDbConfig Admin, Client;
};

// Makes the users (PostgreSQL: the class roles of this database) and gives
// them their grants.
TDbUsers PrepareDbUsers(const TDbConfig& AOwner);
// Gives the grants again, for tables made since (AOwner: a session of the owner).
void GrantTables(TDbSession& AOwner, const TDbUsers& AUsers);
// PostgreSQL: drops the roles of the database (after the database is gone).
void DropDbUsers(const TDbConfig& AOwner);
// PostgreSQL: what the names of a database's roles begin with (its own, so
// that databases of one cluster do not share them): its name, or for a name
// longer than 50 characters (a role name has 63 at most) its first 41 and a
// hash of the whole name, so that two databases whose names begin alike
// differ.
std::string RolePrefix(const TDbConfig& AOwner);

// The database user of one logged-in user's statements. PostgreSQL: his own
// role, made when first asked for (its password new for each run of the
// server, kept in APasswords), a member of his class's role only.
TDbConfig UserDbConfig(TDbSession& AOwner, const TDbConfig& AOwnerConfig, const TDbUsers& AUsers, long long ACode,
                       bool AAdmin, std::map<long long, std::string>& APasswords);

// ---- Classes of the tables ----
// Correspondence: copies of messages between two parties, which a user
// reads when he is one of them; Message and MessageStatus: the internal
// messages and their parties' status rows (see the table of classes).
enum class TTableClass {
  Ordinary, RightsGoverned, Administrative, OwnRows, Queue, AddOnly, Correspondence, Message, MessageStatus
};
// The class of a table (upper-case name).
TTableClass ClassOfTable(const std::string& AUpperName);
// Whether a column (both upper case) is one no user but an administrator reads.
bool IsSecretColumn(const std::string& AUpperTable, const std::string& AUpperColumn);
// The gate's look at the secret columns, for a user who is no
// administrator: a statement that names one, or that reads all columns
// ("*", but for COUNT(*)) while it names a table that has one, is refused
// (Firebird cannot refuse it itself; on PostgreSQL the database would).
std::optional<std::string> CheckSecretColumns(TDialect ADialect, std::string_view ASql);
// The same of a statement's tokens (TokenizeSql).
std::optional<std::string> CheckSecretColumns(const std::vector<TSqlToken>& ATokens);
// Firebird: whether the users' sessions reach a table only through its
// view of their own and the common rows, and the view's name.
bool ReachedThroughView(TDialect ADialect, std::string_view AUpperTable);
std::string OwnRowsView(std::string_view AUpperTable);
// ---- end of the classes of the tables ----
// ---- The server's probe of the data rights of one record ----
// The columns of a rights-governed table's primary key (upper case); empty
// for any other table.
std::vector<std::string> GovernedKey(std::string_view AUpperTable);
// The fields of the data-rights walk (UNV, FAC, ..., SEM, CHRG_TYPE) the
// table carries.
std::vector<std::string> RightsVectorColumns(TDbSession& ADb, const std::string& AUpperTable);
// A query answering one row, whether a record with these values of the
// walk's fields (AValues: the fields the table carries, nullopt a null)
// lies within the data rights of the session's user for the operation (1
// read, 2 edit, 3 add, 4 delete): 1 or 0, the field that failed and the
// template's value for it. It runs on the user's own statement connection,
// which tells the walk whose rights they are.
std::string RightsProbeSql(const TDbConfig& AOwner, const std::string& AUpperTable, int AOp,
                           const std::map<std::string, std::optional<long long>>& AValues);
// ---- end of the probe ----


}  // namespace apserver
