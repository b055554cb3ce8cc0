#include "apserver/Grants.h"

#include <cctype>
#include <vector>

#include "apserver/Guard.h"
#include "apserver/Security.h"

namespace apserver {

namespace {

// ---- The table of classes ----
// One line a table: its class, the columns only an administrator reads,
// and for the tables kept to a user's own rows the column that names the
// owner. A table not named here is ordinary data: every user reads and
// writes it. A new table of a subsystem that is administrative, limited by
// the data rights (it carries the columns of the study vector), kept to
// its owner or holds a secret column gets its line here.
struct TTableEntry {
  const char* Name;
  TTableClass Class;
  std::vector<const char*> Secret{};
  // OwnRows: the owner's column; the rows with the common value (when not
  // empty) are read by everybody; AllRowsRead: every row is read.
  const char* Owner = nullptr;
  const char* Common = nullptr;
  bool AllRowsRead = false;
  // OwnRows: the columns a user sets on his rows (empty: all of them), and
  // whether he adds and deletes rows of his own.
  std::vector<const char*> OwnColumns{};
  bool AddsOwnRows = false;
};

const std::vector<TTableEntry>& Tables() {
  static const std::vector<TTableEntry> kTables = {
      {"G_USERS", TTableClass::OwnRows, {"PASSKEY"}, "CODE", nullptr, true,
       {"SETUP", "LOCK_SCREEN_MINS", "PASSKEY", "PASS_LAST_MODIF", "FORCE_PASS_CHANGE", "CHANGE_USER", "CHANGE_TIME"}},
      {"G_SETTINGS", TTableClass::OwnRows, {}, "USER_CD", "0", false, {}, true},
      {"G_CONFIG", TTableClass::Administrative, {"MAILPASS"}},
      {"G_DB_ACCESS", TTableClass::Administrative},
      {"G_DB_TABLES", TTableClass::Administrative},
      {"G_IFACE_ACC_RIGHTS", TTableClass::Administrative},
      {"G_IFACE_ACC_DESCR", TTableClass::Administrative},
      {"DIC_ACCTEMPL", TTableClass::Administrative},
      {"AUTH_USER_PERMS", TTableClass::Administrative},
      {"G_USERS_ASSIGNED_FUNCTION", TTableClass::Administrative},
      {"E_STUDENTS", TTableClass::RightsGoverned, {"PASSKEY"}},
      {"C_DETAILS", TTableClass::RightsGoverned},
      {"REG_CANDIDATE", TTableClass::RightsGoverned, {"PASSKEY"}},
      {"E_TEACHERS", TTableClass::Ordinary, {"PASSKEY"}},
  };
  return kTables;
}
// ---- end of the table of classes ----

const TTableEntry* EntryOf(const std::string& AUpperName) {
  for (const TTableEntry& e : Tables())
    if (AUpperName == e.Name) return &e;
  return nullptr;
}

// The columns of the study vector the data rights limit, in the order the
// rights function takes them.
const char* const kVector[] = {"UNV", "FAC", "MJR", "SPC", "SPZ", "DUNV", "DFAC", "DINS",
                               "BRANCH", "STYP", "SSYS", "SEMNO", "CHRG_TYPE"};

std::string Quoted(const std::string& AName) {
  std::string q = "\"";
  for (char c : AName) {
    q += c;
    if (c == '"') q += '"';
  }
  return q + "\"";
}

std::string Literal(const std::string& AText) {
  std::string q = "'";
  for (char c : AText) q += c == '\'' ? std::string("''") : std::string(1, c);
  return q + "'";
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
std::string RolePrefix(const TDbConfig& AOwner) { return Lower(AOwner.PgDatabase).substr(0, 50); }
std::string RoleName(const TDbConfig& AOwner, const char* AKind) { return RolePrefix(AOwner) + "_" + AKind; }

std::string Joined(const std::vector<std::string>& AItems) {
  std::string out;
  for (const std::string& i : AItems) out += (out.empty() ? "" : ", ") + i;
  return out;
}

// ---- PostgreSQL: the rights function ----
// Whether a record of a rights-governed table lies within the data rights
// of the session's user for an operation (1 read, 2 edit, 3 add, 4 delete),
// by the conditions the client's data-rights cube builds from each row of
// the user's template:
//  - a row that gives rights (KIND mod 6 from 1) holds the record when every
//    value it names matches: the most specific of its didactic codes, its
//    specialization, and, when it names neither, the most specific of its
//    other codes, then the branch, study type and system, the semester
//    range and the charge types; a row naming nothing holds every record;
//  - a row without rights (KIND 0) keeps out the records that match all the
//    values it names;
// and a record is within the rights when the table has rows in the
// template, no row without rights keeps it out, and some row allowing the
// operation holds it (or the template has only rows without rights for the
// table). A table without rows in the template gives nothing. A value the
// table does not carry is NULL and so matches nothing.
std::string RightsFunction(const std::string& APrefix) {
  // A value "set" in a row: a code above 0, or -2 (the record has none).
  auto set = [](const std::string& c) { return "(r." + c + " > 0 OR r." + c + " = -2)"; };
  auto match = [](const std::string& c, const std::string& op) {
    return "CASE WHEN r." + c + " > 0 THEN p_" + Lower(c) + " " + op + " r." + c + " ELSE p_" + Lower(c) +
           " <= 0 END";
  };
  auto charges = [](bool AInverted) {
    const std::string list = "replace(trim(r.CHRG_TYPES), '.', ',')";
    return "CASE WHEN r.CHRG_TYPES IS NULL OR trim(r.CHRG_TYPES) IN ('', '-1', '-') THEN NULL "
           "WHEN " + list + " ~ '^\\s*-?[0-9]+\\s*(,\\s*-?[0-9]+\\s*)*$' THEN " +
           std::string(AInverted ? "NOT " : "") + "(p_chrg_type = ANY (string_to_array(regexp_replace(" + list +
           ", '\\s', '', 'g'), ',')::integer[])) ELSE p_chrg_type = -99 END";
  };
  // The condition of a row that gives rights; absent parts are TRUE.
  std::string plain = "(CASE WHEN " + set("DINS") + " THEN " + match("DINS", "=") + " WHEN " + set("DFAC") + " THEN " +
                      match("DFAC", "=") + " WHEN " + set("DUNV") + " THEN " + match("DUNV", "=") + " ELSE TRUE END)";
  plain += " AND (CASE WHEN " + set("SPZ") + " THEN " + match("SPZ", "=") + " ELSE TRUE END)";
  plain += " AND (CASE WHEN " + set("DINS") + " OR " + set("DFAC") + " OR " + set("DUNV") + " OR " + set("SPZ") +
           " THEN TRUE";
  for (const char* c : {"SPC", "MJR", "FAC", "UNV"}) plain += " WHEN " + set(c) + " THEN " + match(c, "=");
  plain += " ELSE TRUE END)";
  for (const char* c : {"BRANCH", "STYP", "SSYS"})
    plain += " AND (CASE WHEN " + set(c) + " THEN " + match(c, "=") + " ELSE TRUE END)";
  plain += " AND (CASE WHEN r.SEMNO_LO > 0 THEN p_semno >= r.SEMNO_LO WHEN r.SEMNO_LO = -2 THEN p_semno <= 0 "
           "ELSE TRUE END)";
  plain += " AND (CASE WHEN r.SEMNO_HI BETWEEN 1 AND 9 OR r.SEMNO_HI = 11 THEN p_semno <= r.SEMNO_HI "
           "WHEN r.SEMNO_HI = -2 THEN p_semno <= 0 ELSE TRUE END)";
  plain += " AND COALESCE(" + charges(false) + ", TRUE)";
  // The condition of a row without rights (the record lies outside its
  // node); absent parts are FALSE, and a row naming nothing keeps out nothing.
  std::vector<std::string> parts;
  for (const char* c : {"DINS", "DFAC", "DUNV", "SPZ", "SPC", "MJR", "FAC", "UNV", "BRANCH", "STYP", "SSYS"})
    parts.push_back("(CASE WHEN " + set(c) + " THEN " + match(c, "<>") + " ELSE FALSE END)");
  parts.push_back("(CASE WHEN r.SEMNO_LO > 0 THEN p_semno < r.SEMNO_LO WHEN r.SEMNO_LO = -2 THEN p_semno <= 0 "
                  "ELSE FALSE END)");
  parts.push_back("(CASE WHEN r.SEMNO_HI BETWEEN 1 AND 9 OR r.SEMNO_HI = 11 THEN p_semno > r.SEMNO_HI "
                  "WHEN r.SEMNO_HI = -2 THEN p_semno <= 0 ELSE FALSE END)");
  parts.push_back("COALESCE(" + charges(true) + ", FALSE)");
  std::string outside, named;
  for (const std::string& p : parts) outside += (outside.empty() ? "" : " OR ") + p;
  for (const char* c : {"DINS", "DFAC", "DUNV", "SPZ", "SPC", "MJR", "FAC", "UNV", "BRANCH", "STYP", "SSYS", "SEMNO_LO"})
    named += (named.empty() ? "" : " OR ") + set(c);
  named += " OR r.SEMNO_HI BETWEEN 1 AND 9 OR r.SEMNO_HI = 11 OR r.SEMNO_HI = -2";
  named += " OR NOT (r.CHRG_TYPES IS NULL OR trim(r.CHRG_TYPES) IN ('', '-1', '-'))";

  std::string params = "p_table text, p_op integer";
  for (const char* c : kVector) params += ", p_" + Lower(c) + " integer";
  return "CREATE OR REPLACE FUNCTION " + Quoted(APrefix + "_rights") + "(" + params +
         ") RETURNS boolean LANGUAGE sql STABLE SET search_path = public, pg_temp AS $tarvo$ "
         "WITH r AS (SELECT a.*, MOD(a.KIND, 6) AS K FROM g_db_access a JOIN g_db_tables t ON t.CD = a.TAB_CD "
         "JOIN g_users u ON u.VER_TEMPL_CD = a.VERACCTMPL_CD "
         "WHERE u.CODE = " + Quoted(APrefix + "_session_code") + "() AND upper(trim(t.TABNAME)) = p_table) "
         "SELECT EXISTS (SELECT 1 FROM r) "
         "AND (NOT EXISTS (SELECT 1 FROM r WHERE r.K <> 0) OR EXISTS (SELECT 1 FROM r WHERE "
         "(CASE p_op WHEN 1 THEN r.K BETWEEN 1 AND 4 WHEN 2 THEN r.K BETWEEN 2 AND 4 WHEN 3 THEN r.K IN (3, 4) "
         "WHEN 4 THEN r.K = 4 ELSE FALSE END) AND (" + plain + ") IS TRUE)) "
         "AND NOT EXISTS (SELECT 1 FROM r WHERE r.KIND = 0 AND (" + named + ") AND (" + outside + ") IS NOT TRUE) "
         "$tarvo$";
}

// The user code of the session: its login role is "<prefix>_u<code>".
std::string SessionCodeFunction(const std::string& APrefix) {
  const std::string head = Literal(APrefix + "_u");
  const std::string n = std::to_string(APrefix.size() + 2);
  return "CREATE OR REPLACE FUNCTION " + Quoted(APrefix + "_session_code") +
         "() RETURNS integer LANGUAGE sql STABLE AS $tarvo$ SELECT CASE WHEN left(session_user, " + n +
         ") = " + head + " AND substr(session_user, " + n + " + 1) ~ '^[0-9]{1,9}$' THEN substr(session_user, " + n +
         " + 1)::integer END $tarvo$";
}
// ---- end of the rights function ----

// Makes a row policy anew.
void Policy(TDbSession& ADb, const std::string& ATable, const std::string& AName, const std::string& AFor,
            const std::string& ARole, const std::string& AUsing, const std::string& ACheck) {
  ADb.Execute("DROP POLICY IF EXISTS " + AName + " ON " + ATable);
  std::string sql = "CREATE POLICY " + AName + " ON " + ATable + " FOR " + AFor + " TO " + ARole;
  if (!AUsing.empty()) sql += " USING (" + AUsing + ")";
  if (!ACheck.empty()) sql += " WITH CHECK (" + ACheck + ")";
  ADb.Execute(sql);
}

void GrantPostgreSQL(TDbSession& ADb, const TDbUsers& AUsers) {
  const std::string admin = Quoted(AUsers.Admin.User), client = Quoted(AUsers.Client.User);
  // The class roles are named "<prefix>_admin" and "<prefix>_client".
  const std::string prefix = RolePrefix(AUsers.Admin);
  const std::string database = Quoted(AUsers.Admin.PgDatabase);
  // The policies are made anew each time: no notices of the ones not there yet.
  ADb.Execute("SET client_min_messages = warning");
  // No table of anybody's, temporary ones included; no ending of database
  // sessions (a user's own role may end his own, which the server ends).
  ADb.Execute("REVOKE TEMPORARY, CREATE ON DATABASE " + database + " FROM PUBLIC");
  ADb.Execute("REVOKE CREATE ON SCHEMA public FROM PUBLIC");
  for (const char* f : {"pg_terminate_backend(integer, bigint)", "pg_cancel_backend(integer)",
                        "pg_stat_get_activity(integer)"})
    ADb.Execute(std::string("REVOKE EXECUTE ON FUNCTION ") + f + " FROM PUBLIC");
  ADb.Execute(SessionCodeFunction(prefix));
  ADb.Execute(RightsFunction(prefix));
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
    const TTableClass cls = ClassOfTable(upper);
    if (cls == TTableClass::Queue) continue;
    const bool writable = kind != "m";
    ADb.Execute("GRANT " + std::string(writable ? "SELECT, INSERT, UPDATE, DELETE" : "SELECT") + " ON " + table +
                " TO " + admin);
    std::vector<std::string> columns, readable;
    for (const std::string& c : Column(ADb, "SELECT attname FROM pg_attribute WHERE attrelid = ?::regclass AND attnum > 0 "
                                            "AND NOT attisdropped ORDER BY attnum",
                                       {TParam::Text(table)})) {
      columns.push_back(Upper(c));
      if (!IsSecretColumn(upper, Upper(c))) readable.push_back(Quoted(c));
    }
    if (readable.size() == columns.size())
      ADb.Execute("GRANT SELECT ON " + table + " TO " + client);
    else if (!readable.empty())
      ADb.Execute("GRANT SELECT (" + Joined(readable) + ") ON " + table + " TO " + client);
    const TTableEntry* e = EntryOf(upper);
    if (writable && kind == "r") {
      if (cls == TTableClass::Ordinary || cls == TTableClass::RightsGoverned ||
          (cls == TTableClass::OwnRows && e->OwnColumns.empty())) {
        ADb.Execute(std::string("GRANT ") + (cls == TTableClass::OwnRows && !e->AddsOwnRows ? "UPDATE" : "INSERT, UPDATE, DELETE") +
                    " ON " + table + " TO " + client);
      } else if (cls == TTableClass::OwnRows) {
        std::vector<std::string> own;
        for (const char* c : e->OwnColumns) own.push_back(Lower(c));
        ADb.Execute("GRANT UPDATE (" + Joined(own) + ") ON " + table + " TO " + client);
      }
    }
    if (kind != "r" || (cls != TTableClass::OwnRows && cls != TTableClass::RightsGoverned)) continue;
    // The rows a user reaches: administrators every one.
    ADb.Execute("ALTER TABLE " + table + " ENABLE ROW LEVEL SECURITY");
    Policy(ADb, table, "tarvo_admin", "ALL", admin, "TRUE", "TRUE");
    if (cls == TTableClass::OwnRows) {
      const std::string own = Lower(e->Owner) + " = " + Quoted(prefix + "_session_code") + "()";
      std::string read = e->AllRowsRead ? std::string("TRUE") : own;
      if (e->Common) read = Lower(e->Owner) + " = " + e->Common + " OR " + own;
      Policy(ADb, table, "tarvo_read", "SELECT", client, read, "");
      Policy(ADb, table, "tarvo_change", "UPDATE", client, own, own);
      Policy(ADb, table, "tarvo_add", "INSERT", client, "", own);
      Policy(ADb, table, "tarvo_delete", "DELETE", client, own, "");
    } else {
      std::string args;
      for (const char* c : kVector) {
        bool has = false;
        for (const std::string& col : columns) has = has || col == c;
        args += std::string(", ") + (has ? Lower(c) : "NULL::integer");
      }
      auto rights = [&](int AOp) {
        return Quoted(prefix + "_rights") + "(" + Literal(upper) + ", " + std::to_string(AOp) + args + ")";
      };
      // Reads stay open to the row policies: the client's own filter limits
      // them, and the key checks (an album, a finance number already held)
      // must find a holder outside the user's rights, as must the filter's
      // probe that explains a refused edit. Writes are the server's.
      Policy(ADb, table, "tarvo_read", "SELECT", client, "TRUE", "");
      Policy(ADb, table, "tarvo_change", "UPDATE", client, rights(2), rights(2));
      Policy(ADb, table, "tarvo_add", "INSERT", client, "", rights(3));
      Policy(ADb, table, "tarvo_delete", "DELETE", client, rights(4), "");
    }
  }
}

// Firebird: the session's user is "TARVO_U<code>"; the rows of the tables
// kept to their owners are held to his own by triggers, which refuse any
// other row a user's session (not an administrator's) would write.
std::string OwnRowsTrigger(const TTableEntry& AEntry) {
  const std::string c = AEntry.Owner;
  std::string body =
      "CREATE OR ALTER TRIGGER TARVO_OWN_" + std::string(AEntry.Name) + " FOR " + AEntry.Name +
      " ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 32000 AS DECLARE OWN INTEGER; BEGIN "
      "IF (CURRENT_USER STARTING WITH 'TARVO_U' AND CURRENT_ROLE IS DISTINCT FROM 'TARVO_R_ADMIN') THEN BEGIN "
      "OWN = CAST(SUBSTRING(CURRENT_USER FROM 8) AS INTEGER); ";
  if (!AEntry.AddsOwnRows) body += "IF (INSERTING OR DELETING) THEN EXCEPTION TARVO_OWN_ROWS; ";
  body += "IF ((INSERTING OR UPDATING) AND NEW." + c + " IS DISTINCT FROM OWN) THEN EXCEPTION TARVO_OWN_ROWS; ";
  body += "IF ((UPDATING OR DELETING) AND OLD." + c + " IS DISTINCT FROM OWN) THEN EXCEPTION TARVO_OWN_ROWS; ";
  return body + "END END";
}

// Firebird: the same rights as the PostgreSQL function, for the writes: a
// procedure that answers 1 when the record is within the rights of the
// session's user for the operation, and triggers of the rights-governed
// tables that refuse a user's session (not an administrator's) any other
// write. Reads are not limited there: Firebird has no row policies.
std::string FirebirdRightsProcedure() {
  std::string params = "P_TABLE VARCHAR(63), P_OP INTEGER";
  for (const char* c : kVector) params += std::string(", P_") + c + " INTEGER";
  const std::vector<std::string> fields = {"KIND", "DUNV", "DFAC", "DINS", "UNV", "FAC", "MJR", "SPC", "SPZ",
                                           "BRANCH", "STYP", "SSYS", "SEMNO_LO", "SEMNO_HI", "CHRG_TYPES"};
  std::string declare, columns, into;
  for (const std::string& f : fields) {
    declare += "DECLARE R_" + f + (f == "CHRG_TYPES" ? " VARCHAR(200); " : " INTEGER; ");
    columns += (columns.empty() ? "a." : ", a.") + f;
    into += (into.empty() ? ":R_" : ", :R_") + f;
  }
  auto set = [](const std::string& c) { return "(R_" + c + " > 0 OR R_" + c + " = -2)"; };
  auto match = [](const std::string& c, const std::string& op) {
    return "((R_" + c + " > 0 AND P_" + c + " " + op + " R_" + c + ") OR (R_" + c + " = -2 AND P_" + c + " <= 0))";
  };
  // A plain part that does not hold clears M; an inverted part that holds sets O.
  auto plainPart = [&](const std::string& c) {
    return "IF (" + set(c) + " AND (" + match(c, "=") + ") IS NOT TRUE) THEN M = 0; ";
  };
  std::string body = "CREATE OR ALTER PROCEDURE TARVO_RIGHTS (" + params + ") RETURNS (OK SMALLINT) AS " +
                     "DECLARE C INTEGER; DECLARE K INTEGER; DECLARE M SMALLINT; DECLARE O SMALLINT; "
                     "DECLARE N SMALLINT; DECLARE L VARCHAR(220); DECLARE ANY_ROW SMALLINT = 0; "
                     "DECLARE ANY_PLAIN SMALLINT = 0; DECLARE ALLOWS SMALLINT = 0; DECLARE KEPT SMALLINT = 0; " +
                     declare + "BEGIN OK = 0; C = CAST(SUBSTRING(CURRENT_USER FROM 8) AS INTEGER); FOR SELECT " +
                     columns +
                     " FROM G_DB_ACCESS a JOIN G_DB_TABLES t ON t.CD = a.TAB_CD JOIN G_USERS u ON "
                     "u.VER_TEMPL_CD = a.VERACCTMPL_CD WHERE u.CODE = :C AND UPPER(TRIM(t.TABNAME)) = :P_TABLE INTO " +
                     into + " DO BEGIN ANY_ROW = 1; K = MOD(R_KIND, 6); "
                     // The charge types as a list ",3,5," (NULL: no limit; "": no list of codes).
                     "L = NULL; IF (R_CHRG_TYPES IS NOT NULL AND TRIM(R_CHRG_TYPES) NOT IN ('', '-1', '-')) THEN "
                     "IF (UPPER(TRIM(R_CHRG_TYPES)) = 'NONE') THEN L = ''; ELSE L = ',' || "
                     "REPLACE(REPLACE(TRIM(R_CHRG_TYPES), '.', ','), ' ', '') || ','; "
                     "IF (K <> 0) THEN BEGIN ANY_PLAIN = 1; "
                     "IF ((P_OP = 1 AND K BETWEEN 1 AND 4) OR (P_OP = 2 AND K BETWEEN 2 AND 4) OR "
                     "(P_OP = 3 AND K IN (3, 4)) OR (P_OP = 4 AND K = 4)) THEN BEGIN M = 1; ";
  body += "IF " + set("DINS") + " THEN BEGIN " + plainPart("DINS") + "END ELSE IF " + set("DFAC") + " THEN BEGIN " +
          plainPart("DFAC") + "END ELSE IF " + set("DUNV") + " THEN BEGIN " + plainPart("DUNV") + "END ";
  body += plainPart("SPZ");
  body += "IF (NOT (" + set("DINS") + " OR " + set("DFAC") + " OR " + set("DUNV") + " OR " + set("SPZ") +
          ")) THEN BEGIN IF " + set("SPC") + " THEN BEGIN " + plainPart("SPC") + "END ELSE IF " + set("MJR") +
          " THEN BEGIN " + plainPart("MJR") + "END ELSE IF " + set("FAC") + " THEN BEGIN " + plainPart("FAC") +
          "END ELSE IF " + set("UNV") + " THEN BEGIN " + plainPart("UNV") + "END END ";
  for (const char* c : {"BRANCH", "STYP", "SSYS"}) body += plainPart(c);
  body += "IF (R_SEMNO_LO > 0 AND (P_SEMNO >= R_SEMNO_LO) IS NOT TRUE) THEN M = 0; "
          "IF (R_SEMNO_LO = -2 AND (P_SEMNO <= 0) IS NOT TRUE) THEN M = 0; "
          "IF ((R_SEMNO_HI BETWEEN 1 AND 9 OR R_SEMNO_HI = 11) AND (P_SEMNO <= R_SEMNO_HI) IS NOT TRUE) THEN M = 0; "
          "IF (R_SEMNO_HI = -2 AND (P_SEMNO <= 0) IS NOT TRUE) THEN M = 0; "
          "IF (L = '' AND (P_CHRG_TYPE = -99) IS NOT TRUE) THEN M = 0; "
          "IF (L <> '' AND (L CONTAINING (',' || P_CHRG_TYPE || ',')) IS NOT TRUE) THEN M = 0; "
          "IF (M = 1) THEN ALLOWS = 1; END END ";
  // A row without rights (KIND 0) that names something keeps out the
  // records that match all it names.
  body += "ELSE IF (R_KIND = 0) THEN BEGIN O = 0; N = 0; ";
  for (const char* c : {"DINS", "DFAC", "DUNV", "SPZ", "SPC", "MJR", "FAC", "UNV", "BRANCH", "STYP", "SSYS"}) {
    const std::string cs = c;
    body += "IF " + set(cs) + " THEN BEGIN N = 1; IF ((R_" + cs + " > 0 AND P_" + cs + " <> R_" + cs + ") OR (R_" +
            cs + " = -2 AND P_" + cs + " <= 0)) THEN O = 1; END ";
  }
  body += "IF (R_SEMNO_LO > 0 OR R_SEMNO_LO = -2) THEN BEGIN N = 1; IF ((R_SEMNO_LO > 0 AND P_SEMNO < R_SEMNO_LO) OR "
          "(R_SEMNO_LO = -2 AND P_SEMNO <= 0)) THEN O = 1; END "
          "IF (R_SEMNO_HI BETWEEN 1 AND 9 OR R_SEMNO_HI = 11 OR R_SEMNO_HI = -2) THEN BEGIN N = 1; "
          "IF ((R_SEMNO_HI > 0 AND P_SEMNO > R_SEMNO_HI) OR (R_SEMNO_HI = -2 AND P_SEMNO <= 0)) THEN O = 1; END "
          "IF (L IS NOT NULL) THEN BEGIN N = 1; IF ((L = '' AND P_CHRG_TYPE = -99) OR (L <> '' AND NOT (L CONTAINING "
          "(',' || P_CHRG_TYPE || ',')))) THEN O = 1; END "
          "IF (N = 1 AND O = 0) THEN KEPT = 1; END END ";
  body += "IF (ANY_ROW = 1 AND KEPT = 0 AND (ANY_PLAIN = 0 OR ALLOWS = 1)) THEN OK = 1; SUSPEND; END";
  return body;
}

std::string FirebirdRightsTrigger(const std::string& ATable, const std::vector<std::string>& AColumns) {
  auto args = [&](const char* ARecord, const std::string& AOp) {
    std::string a = "'" + ATable + "', " + AOp;
    for (const char* c : kVector) {
      bool has = false;
      for (const std::string& col : AColumns) has = has || col == c;
      a += std::string(", ") + (has ? std::string(ARecord) + "." + c : std::string("NULL"));
    }
    return a;
  };
  return "CREATE OR ALTER TRIGGER TARVO_RIGHTS_" + ATable + " FOR " + ATable +
         " ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 32000 AS BEGIN "
         "IF (CURRENT_USER STARTING WITH 'TARVO_U' AND CURRENT_ROLE IS DISTINCT FROM 'TARVO_R_ADMIN') THEN BEGIN "
         "IF (UPDATING OR DELETING) THEN IF ((SELECT OK FROM TARVO_RIGHTS(" + args("OLD", "IIF(UPDATING, 2, 4)") +
         ")) IS DISTINCT FROM 1) THEN EXCEPTION TARVO_DATA_RIGHTS; "
         "IF (INSERTING OR UPDATING) THEN IF ((SELECT OK FROM TARVO_RIGHTS(" + args("NEW", "IIF(INSERTING, 3, 2)") +
         ")) IS DISTINCT FROM 1) THEN EXCEPTION TARVO_DATA_RIGHTS; END END";
}

void GrantFirebird(TDbSession& ADb, const TDbUsers& AUsers) {
  const std::string admin = "ROLE " + AUsers.Admin.Role, client = "ROLE " + AUsers.Client.Role;
  for (const std::string& role : {AUsers.Admin.Role, AUsers.Client.Role})
    if (Column(ADb, "SELECT TRIM(RDB$ROLE_NAME) FROM RDB$ROLES WHERE RDB$ROLE_NAME = ?", {TParam::Text(role)}).empty())
      ADb.ExecuteDdl("CREATE ROLE " + role);
  ADb.ExecuteDdl("CREATE OR ALTER EXCEPTION TARVO_OWN_ROWS 'Brak uprawnień do zmiany wierszy innego użytkownika'");
  ADb.ExecuteDdl("CREATE OR ALTER EXCEPTION TARVO_DATA_RIGHTS 'Brak uprawnień do danych tego rekordu'");
  ADb.ExecuteDdl(FirebirdRightsProcedure());
  // The triggers raise them and ask the procedure in the sessions of both.
  for (const std::string& role : {admin, client}) {
    for (const char* e : {"TARVO_OWN_ROWS", "TARVO_DATA_RIGHTS"})
      ADb.ExecuteDdl("GRANT USAGE ON EXCEPTION " + std::string(e) + " TO " + role);
    ADb.ExecuteDdl("GRANT EXECUTE ON PROCEDURE TARVO_RIGHTS TO " + role);
  }
  // Grants only add (REVOKE ALL ON ALL would want the security database,
  // which the embedded engine has not): the same grants are given each time.
  for (const std::string& g :
       Column(ADb, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
    for (const std::string& user : {admin, client}) ADb.ExecuteDdl("GRANT USAGE ON SEQUENCE " + Quoted(g) + " TO " + user);
  const TResult rels = ADb.Execute(
      "SELECT TRIM(RDB$RELATION_NAME), RDB$VIEW_BLR IS NULL FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
  for (const TRow& r : rels.Rows) {
    const std::string name = r[0].value_or("");
    const std::string upper = Upper(name), table = Quoted(name);
    const TTableClass cls = ClassOfTable(upper);
    if (cls == TTableClass::Queue) continue;
    ADb.ExecuteDdl("GRANT SELECT, INSERT, UPDATE, DELETE ON " + table + " TO " + admin);
    ADb.ExecuteDdl("GRANT SELECT ON " + table + " TO " + client);
    const TTableEntry* e = EntryOf(upper);
    if (cls == TTableClass::OwnRows && !e->OwnColumns.empty()) {
      std::string own;
      for (const char* c : e->OwnColumns) own += (own.empty() ? "" : ", ") + std::string(c);
      ADb.ExecuteDdl("GRANT UPDATE (" + own + ") ON " + table + " TO " + client);
    } else if (cls != TTableClass::Administrative) {
      ADb.ExecuteDdl("GRANT INSERT, UPDATE, DELETE ON " + table + " TO " + client);
    }
    if (cls == TTableClass::OwnRows) ADb.ExecuteDdl(OwnRowsTrigger(*e));
    if (cls == TTableClass::RightsGoverned)
      ADb.ExecuteDdl(FirebirdRightsTrigger(upper, Column(ADb, "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                                                             "WHERE RDB$RELATION_NAME = ?",
                                                         {TParam::Text(name)})));
  }
}

}  // namespace

TTableClass ClassOfTable(const std::string& AUpperName) {
  if (IsQueueTable(AUpperName)) return TTableClass::Queue;
  const TTableEntry* e = EntryOf(AUpperName);
  return e ? e->Class : TTableClass::Ordinary;
}

bool IsSecretColumn(const std::string& AUpperTable, const std::string& AUpperColumn) {
  const TTableEntry* e = EntryOf(AUpperTable);
  if (!e) return false;
  for (const char* c : e->Secret)
    if (AUpperColumn == c) return true;
  return false;
}

std::optional<std::string> CheckSecretColumns(TDialect ADialect, std::string_view ASql) {
  const auto tokens = TokenizeSql(ADialect, ASql, nullptr);
  if (!tokens) return std::nullopt;  // the gate refuses what it cannot read
  const std::vector<TSqlToken>& t = *tokens;
  // The password keys have rules of their own in the gate (a user sets his
  // own and never reads one); these are the other secrets.
  auto gates = [](const char* AColumn) { return std::string_view(AColumn) != "PASSKEY"; };
  bool secretTable = false;
  for (const TSqlToken& k : t)
    if (k.Name())
      if (const TTableEntry* e = EntryOf(k.Text))
        for (const char* c : e->Secret) secretTable = secretTable || gates(c);
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!t[i].Name()) continue;
    for (const TTableEntry& e : Tables())
      for (const char* c : e.Secret)
        if (gates(c) && t[i].Text == c) return "Kolumna " + t[i].Text + " nie jest dostępna";
  }
  if (!secretTable) return std::nullopt;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].Sym("*") && !(i > 0 && t[i - 1].Sym("(") && i + 1 < t.size() && t[i + 1].Sym(")")))
      return std::string("Odczyt wszystkich kolumn tabeli z kolumnami tajnymi nie jest dozwolony");
  return std::nullopt;
}

TDbUsers PrepareDbUsers(const TDbConfig& AOwner) {
  TDbUsers users{AOwner, AOwner};
  auto owner = OpenSession(AOwner);
  if (AOwner.Dialect == TDialect::Firebird) {
    // The embedded engine trusts the name; the grants are what it checks.
    // The classes are roles, which each user's own name is granted.
    users.Admin.Role = "TARVO_R_ADMIN";
    users.Client.Role = "TARVO_R_CLIENT";
  } else {
    users.Admin.User = RoleName(AOwner, "admin");
    users.Client.User = RoleName(AOwner, "client");
    for (TDbConfig* u : {&users.Admin, &users.Client}) {
      // A class: no session logs in as it; its members are the users' own roles.
      u->Password.clear();
      const bool exists =
          !owner->Execute("SELECT 1 FROM pg_roles WHERE rolname = $1", {TParam::Text(u->User)}).Rows.empty();
      owner->Execute(std::string(exists ? "ALTER" : "CREATE") + " ROLE " + Quoted(u->User) +
                     " NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION NOBYPASSRLS PASSWORD NULL");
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

TDbConfig UserDbConfig(TDbSession& AOwner, const TDbConfig& AOwnerConfig, const TDbUsers& AUsers, long long ACode,
                       bool AAdmin, std::map<long long, std::string>& APasswords) {
  if (AOwnerConfig.Dialect == TDialect::Firebird) {
    TDbConfig c = AAdmin ? AUsers.Admin : AUsers.Client;
    c.User = "TARVO_U" + std::to_string(ACode);
    const std::string other = AAdmin ? AUsers.Client.Role : AUsers.Admin.Role;
    const std::string member =
        "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND RDB$RELATION_NAME = ? AND RDB$PRIVILEGE = 'M'";
    if (Column(AOwner, member, {TParam::Text(c.User), TParam::Text(other)}).at(0) != "0")
      AOwner.ExecuteDdl("REVOKE " + other + " FROM USER " + c.User);
    if (Column(AOwner, member, {TParam::Text(c.User), TParam::Text(c.Role)}).at(0) == "0")
      AOwner.ExecuteDdl("GRANT " + c.Role + " TO USER " + c.User);
    return c;
  }
  TDbConfig c = AOwnerConfig;
  c.User = RolePrefix(AOwnerConfig) + "_u" + std::to_string(ACode);
  const std::string role = Quoted(c.User);
  auto known = APasswords.find(ACode);
  if (known == APasswords.end()) {
    const std::string password = RandomPassword(32);
    const bool exists = !AOwner.Execute("SELECT 1 FROM pg_roles WHERE rolname = $1", {TParam::Text(c.User)}).Rows.empty();
    AOwner.Execute(std::string(exists ? "ALTER" : "CREATE") + " ROLE " + role +
                   " LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT NOREPLICATION NOBYPASSRLS PASSWORD '" +
                   password + "'");
    AOwner.Execute("GRANT CONNECT ON DATABASE " + Quoted(AOwnerConfig.PgDatabase) + " TO " + role);
    known = APasswords.emplace(ACode, password).first;
  }
  // A member of its class's role only, as the account stands now.
  const std::string in = Quoted(AAdmin ? AUsers.Admin.User : AUsers.Client.User);
  const std::string out = Quoted(AAdmin ? AUsers.Client.User : AUsers.Admin.User);
  const std::string member =
      "SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles u ON u.oid = m.member "
      "WHERE u.rolname = $1 AND g.rolname = $2";
  if (!AOwner.Execute(member, {TParam::Text(c.User), TParam::Text(AAdmin ? AUsers.Client.User : AUsers.Admin.User)})
           .Rows.empty())
    AOwner.Execute("REVOKE " + out + " FROM " + role);
  if (AOwner.Execute(member, {TParam::Text(c.User), TParam::Text(AAdmin ? AUsers.Admin.User : AUsers.Client.User)})
          .Rows.empty())
    AOwner.Execute("GRANT " + in + " TO " + role);
  c.Password = known->second;
  return c;
}

void DropDbUsers(const TDbConfig& AOwner) {
  if (AOwner.Dialect != TDialect::PostgreSQL) return;
  TDbConfig maintenance = AOwner;
  maintenance.PgDatabase = "postgres";
  auto db = OpenSession(maintenance);
  const std::string pattern = RolePrefix(AOwner) + "\\_u%";
  for (const std::string& role :
       Column(*db, "SELECT rolname FROM pg_roles WHERE rolname LIKE ?", {TParam::Text(pattern)}))
    db->Execute("DROP ROLE IF EXISTS " + Quoted(role));
  for (const char* kind : {"admin", "client"}) db->Execute("DROP ROLE IF EXISTS " + Quoted(RoleName(AOwner, kind)));
}

}  // namespace apserver
