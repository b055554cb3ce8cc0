#include "apserver/Grants.h"

#include <cctype>

#include "apserver/Guard.h"
#include "apserver/Security.h"

namespace apserver {

namespace {

std::string Quoted(const std::string& AName) {
  std::string q = "\"";
  for (char c : AName) {
    q += c;
    if (c == '"') q += '"';
  }
  return q + "\"";
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> Column(TDbSession& ADb, const std::string& ASql, const std::vector<TParam>& AParams = {}) {
  std::vector<std::string> items;
  for (const TRow& r : ADb.Execute(Placeholders(ADb.Dialect(), ASql), AParams).Rows)
    if (!r.empty() && r[0]) items.push_back(*r[0]);
  return items;
}

// PostgreSQL role names of a database (its own, so that databases of one
// cluster do not share them).
std::string RoleName(const TDbConfig& AOwner, const char* AKind) {
  return Lower(AOwner.PgDatabase).substr(0, 50) + "_" + AKind;
}

std::string OwnColumnList() {
  return "SETUP, LOCK_SCREEN_MINS, PASSKEY, PASS_LAST_MODIF, FORCE_PASS_CHANGE, CHANGE_USER, CHANGE_TIME";
}

void GrantPostgreSQL(TDbSession& ADb, const TDbUsers& AUsers) {
  const std::string admin = Quoted(AUsers.Admin.User), client = Quoted(AUsers.Client.User);
  for (const std::string& role : {admin, client}) {
    ADb.Execute("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM " + role);
    ADb.Execute("GRANT USAGE ON SCHEMA public TO " + role);
    ADb.Execute("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO " + role);
    // Tables made later by the owner (test fixtures) are open to both.
    ADb.Execute("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + role);
    ADb.Execute("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO " + role);
  }
  const TResult rels = ADb.Execute(
      "SELECT c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p', 'v', 'm')");
  for (const TRow& r : rels.Rows) {
    const std::string name = r[0].value_or(""), kind = r[1].value_or("");
    const std::string upper = Upper(name), table = Quoted(name);
    if (IsQueueTable(upper)) continue;
    const bool writable = kind != "m";
    ADb.Execute("GRANT " + std::string(writable ? "SELECT, INSERT, UPDATE, DELETE" : "SELECT") + " ON " + table +
                " TO " + admin);
    if (HasPasskey(upper)) {
      std::string columns;
      for (const std::string& c : Column(ADb, "SELECT attname FROM pg_attribute WHERE attrelid = ?::regclass AND attnum > 0 "
                                              "AND NOT attisdropped",
                                         {TParam::Text(table)}))
        if (Upper(c) != "PASSKEY") columns += (columns.empty() ? "" : ", ") + Quoted(c);
      ADb.Execute("GRANT SELECT (" + columns + ") ON " + table + " TO " + client);
    } else {
      ADb.Execute("GRANT SELECT ON " + table + " TO " + client);
    }
    if (!writable) continue;
    if (upper == "G_USERS")
      ADb.Execute("GRANT UPDATE (" + Lower(OwnColumnList()) + ") ON " + table + " TO " + client);
    else if (!IsAdminTable(upper) || upper == "G_SETTINGS")
      ADb.Execute("GRANT INSERT, UPDATE, DELETE ON " + table + " TO " + client);
  }
}

void GrantFirebird(TDbSession& ADb, const TDbUsers& AUsers) {
  const std::string admin = "USER " + AUsers.Admin.User, client = "USER " + AUsers.Client.User;
  // Grants only add (REVOKE ALL ON ALL would want the security database,
  // which the embedded engine has not): the same grants are given each time.
  for (const std::string& g :
       Column(ADb, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
    for (const std::string& user : {admin, client}) ADb.ExecuteDdl("GRANT USAGE ON SEQUENCE " + Quoted(g) + " TO " + user);
  const TResult rels = ADb.Execute(
      "SELECT TRIM(RDB$RELATION_NAME), RDB$VIEW_BLR IS NULL FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
  for (const TRow& r : rels.Rows) {
    const std::string name = r[0].value_or("");
    const std::string table = Quoted(name);
    if (IsQueueTable(Upper(name))) continue;
    ADb.ExecuteDdl("GRANT SELECT, INSERT, UPDATE, DELETE ON " + table + " TO " + admin);
    ADb.ExecuteDdl("GRANT SELECT ON " + table + " TO " + client);
    if (Upper(name) == "G_USERS")
      ADb.ExecuteDdl("GRANT UPDATE (" + OwnColumnList() + ") ON " + table + " TO " + client);
    else if (!IsAdminTable(Upper(name)) || Upper(name) == "G_SETTINGS")
      ADb.ExecuteDdl("GRANT INSERT, UPDATE, DELETE ON " + table + " TO " + client);
  }
}

}  // namespace

TDbUsers PrepareDbUsers(const TDbConfig& AOwner) {
  TDbUsers users{AOwner, AOwner};
  auto owner = OpenSession(AOwner);
  if (AOwner.Dialect == TDialect::Firebird) {
    // The embedded engine trusts the name; the grants are what it checks.
    users.Admin.User = "TARVO_ADMIN";
    users.Client.User = "TARVO_CLIENT";
  } else {
    users.Admin.User = RoleName(AOwner, "admin");
    users.Client.User = RoleName(AOwner, "client");
    for (TDbConfig* u : {&users.Admin, &users.Client}) {
      u->Password = RandomPassword(32);
      const bool exists =
          !owner->Execute("SELECT 1 FROM pg_roles WHERE rolname = $1", {TParam::Text(u->User)}).Rows.empty();
      owner->Execute(std::string(exists ? "ALTER" : "CREATE") + " ROLE " + Quoted(u->User) +
                     " LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION NOBYPASSRLS PASSWORD '" +
                     u->Password + "'");
      owner->Execute("GRANT CONNECT ON DATABASE " + Quoted(AOwner.PgDatabase) + " TO " + Quoted(u->User));
    }
  }
  GrantTables(*owner, users);
  return users;
}

void GrantTables(TDbSession& AOwner, const TDbUsers& AUsers) {
  if (AOwner.Dialect() == TDialect::Firebird)
    GrantFirebird(AOwner, AUsers);
  else
    GrantPostgreSQL(AOwner, AUsers);
}

void DropDbUsers(const TDbConfig& AOwner) {
  if (AOwner.Dialect != TDialect::PostgreSQL) return;
  TDbConfig maintenance = AOwner;
  maintenance.PgDatabase = "postgres";
  auto db = OpenSession(maintenance);
  for (const char* kind : {"admin", "client"}) db->Execute("DROP ROLE IF EXISTS " + Quoted(RoleName(AOwner, kind)));
}

}  // namespace apserver
