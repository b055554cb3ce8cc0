#include "apserver/Grants.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "apserver/Guard.h"
#include "apserver/Keys.h"
#include "apserver/ProcText.h"
#include "apserver/Security.h"

namespace apserver {

namespace {

// ---- The table of classes ----
// One line a table: its class, the columns only an administrator reads,
// and for the tables kept to a user's own rows the column that names the
// owner. A table not named here is ordinary data: every user reads and
// writes it. A new table of a subsystem that is administrative, limited by
// the data rights (it carries the columns of the study vector), kept to
// its owner or holds a secret column gets its line here. A record of
// changes that the users write, as they change the records, but read only
// through the server (AddOnly), gets one too, and so do the views over it.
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
  // Firebird: whether the users reach the rows only through a view
  // ("TARVO_V_<table>"; Firebird limits no reads by row, and a searched
  // write wants reading): OwnRows, of their own and the common rows;
  // RightsGoverned, of the rows their data rights let them read. The
  // sessions' statements name the view in place of the table
  // (RouteOwnRows), and the users' role reads nothing of the table itself.
  bool ThroughView = false;
  // RightsGoverned: the columns of the primary key, by which the server's
  // probe of the data rights names one record.
  std::vector<const char*> Key{};
  // Correspondence: each row is one copy of a message between a sender and
  // a recipient, each named by a kind column and a code column (a user is
  // the party of kind UserKind with his code); the copy flag is true on the
  // recipient's copy, false on the sender's. A user reads the rows he is a
  // party to, adds rows he sends, sets OwnColumns (the read mark) on the
  // rows sent to him, and deletes his own copies only.
  struct TParty {
    const char* Kind = nullptr;
    const char* Code = nullptr;
  };
  TParty Sender{}, Recipient{};
  const char* CopyFlag = nullptr;
  int UserKind = 0;
  // RightsGoverned, for a table that reaches its students (or their
  // courses) only by a key: the record that governs each row, a row of
  // another rights-governed table named by its column (Column = the
  // governing table's TableColumn). A row is read when its governing record
  // is, and written when the governing record may be edited, besides the
  // table's own data rights; a row whose key is null, or (Kind) whose kind
  // column holds another value, has no governing record.
  struct TGovernor {
    const char* Column = nullptr;
    const char* Table = nullptr;
    const char* TableColumn = nullptr;
    const char* KindColumn = nullptr;
    const char* KindValue = nullptr;
    // Whether a row is written when its governing record is read (not only
    // when it may be edited): for what the user's own rights on the table
    // decide the writes of.
    bool WritesWhenRead = false;
    // Further columns the governing records share with the row (each of
    // the same name in both tables): a row is governed by those records,
    // read when any of them is.
    std::vector<const char*> Matching{};
  };
  TGovernor Governor{};
  // OwnRows: the database alone holds a user to his own rows (the gate
  // lets his writes of the table through, as of an ordinary one).
  bool HeldByDatabase = false;
  // OwnRows: the owner's column names a party of this kind only (a kind
  // column and its value for the system's users).
  struct TOwnerKind {
    const char* Column = nullptr;
    const char* Value = nullptr;
  };
  TOwnerKind OwnerKind{};
  // RightsGoverned: rows the server writes for a user (by its own
  // connection) from their governing records; users only read them, within
  // the data rights of the governing record alone.
  bool ServerWrites = false;
  // MessageStatus: the column naming the row's message (a row of the
  // table of the Message class).
  const char* MessageOf = nullptr;
};

const std::vector<TTableEntry>& Tables() {
  static const std::vector<TTableEntry> kTables = {
      {"G_USERS", TTableClass::OwnRows, {"PASSKEY"}, "CODE", nullptr, true,
       {"SETUP", "LOCK_SCREEN_MINS", "PASSKEY", "PASS_LAST_MODIF", "FORCE_PASS_CHANGE", "CHANGE_USER", "CHANGE_TIME",
        // the recruitment configuration
        "EXPORT_DBF_DUPL", "IMPORT_DBF_DUPL", "IMPORT_DBF", "EXPORT_DBF", "EXPORT_CSV", "INTERVIEW_HOUR", "BUTTON_HOURS"}},
      {"G_SETTINGS", TTableClass::OwnRows, {}, "USER_CD", "0", false, {}, true, true},
      {"G_CONFIG", TTableClass::Administrative, {"MAILPASS"}},
      {"G_DB_ACCESS", TTableClass::Administrative},
      {"G_DB_TABLES", TTableClass::Administrative},
      {"G_IFACE_ACC_RIGHTS", TTableClass::Administrative},
      {"G_IFACE_ACC_DESCR", TTableClass::Administrative},
      {"DIC_ACCTEMPL", TTableClass::Administrative},
      {"AUTH_USER_PERMS", TTableClass::Administrative},
      {"G_USERS_ASSIGNED_FUNCTION", TTableClass::Administrative},
      {.Name = "E_STUDENTS", .Class = TTableClass::RightsGoverned, .Secret = {"PASSKEY"}, .ThroughView = true, .Key = {"ID"}},
      {.Name = "C_DETAILS", .Class = TTableClass::RightsGoverned, .ThroughView = true, .Key = {"ID"}},
      {.Name = "REG_CANDIDATE", .Class = TTableClass::RightsGoverned, .Secret = {"PASSKEY"}, .ThroughView = true, .Key = {"ID"}},
      // The students' semesters, courses, course of studies and groups, by
      // their own study vectors.
      {.Name = "D_STDSEM", .Class = TTableClass::RightsGoverned, .ThroughView = true, .Key = {"ID"}},
      {.Name = "D_COURSES", .Class = TTableClass::RightsGoverned, .ThroughView = true, .Key = {"ID"}},
      {.Name = "E_STUDY_COURSE", .Class = TTableClass::RightsGoverned, .ThroughView = true, .Key = {"ID"}},
      {.Name = "D_STDGRP", .Class = TTableClass::RightsGoverned, .ThroughView = true, .Key = {"ID"}},
      // What reaches a student or a course only by its key: governed by
      // that record (its table comes before them here: the views over them
      // read its view).
      {.Name = "C_APPLICATION", .Class = TTableClass::RightsGoverned, .ThroughView = true,
       .Governor = {"WHO_ID", "E_STUDENTS", "ID", "WHO", "1"}},
      {.Name = "D_CRSMRK", .Class = TTableClass::RightsGoverned, .ThroughView = true,
       .Governor = {"CRS_ID", "D_COURSES", "ID"}},
      {.Name = "E_DISSERTATION", .Class = TTableClass::RightsGoverned, .ThroughView = true,
       .Governor = {"STUD_ID", "E_STUDENTS", "ID"}},
      {.Name = "E_PRACTICES", .Class = TTableClass::RightsGoverned, .ThroughView = true,
       .Governor = {"STUD_ID", "E_STUDENTS", "ID"}},
      {.Name = "E_STUDENT_INFO", .Class = TTableClass::RightsGoverned, .ThroughView = true,
       .Governor = {"STUD_ID", "E_STUDENTS", "ID"}},
      {.Name = "C_INCOMES", .Class = TTableClass::RightsGoverned, .ThroughView = true,
       .Governor = {"STUD_ID", "E_STUDENTS", "ID"}},
      {.Name = "C_STIP_POINTS", .Class = TTableClass::RightsGoverned, .ThroughView = true,
       .Governor = {"STUD_ID", "E_STUDENTS", "ID"}},
      {.Name = "E_ADDITIONAL_SSCHOOLS", .Class = TTableClass::RightsGoverned, .ThroughView = true,
       .Governor = {"STUDENT_ID", "E_STUDENTS", "ID"}},
      // A person's charge totals of a type follow his charges of that type
      // (a total is read with them), and the ID-card rows the server
      // prepares ("35") their students.
      {.Name = "C_MAIN", .Class = TTableClass::RightsGoverned, .ThroughView = true, .Key = {"WHO", "WHO_ID", "CHRG_TYPE"},
       .Governor = {.Column = "WHO_ID", .Table = "C_DETAILS", .TableColumn = "WHO_ID", .WritesWhenRead = true,
                    .Matching = {"WHO", "CHRG_TYPE"}}},
      {.Name = "SELS_EXPORT", .Class = TTableClass::RightsGoverned, .ThroughView = true,
       .Governor = {"STUDENT_ID", "E_STUDENTS", "ID"}, .ServerWrites = true},
      // The money of a statement's position put on a charge: read with the
      // charge, written by those who may edit it (a realisation or a
      // disposition of a user who only reads charges writes nothing).
      {.Name = "C_PAYMENTS", .Class = TTableClass::RightsGoverned, .ThroughView = true,
       .Governor = {"C_CHRG_ID", "C_DETAILS", "ID"}},
      {"E_TEACHERS", TTableClass::Ordinary, {"PASSKEY"}},
      // The SMS gateway's credential: the server sends, the client never reads it.
      {"SMS_CONFIG", TTableClass::Ordinary, {"PRODUCT_KEY"}},
      // The replaced versions of the charges: a user reads one through "67",
      // within his data rights on C_DETAILS.
      // The second message table: a user's own correspondence only.
      {.Name = "E_MESSAGES", .Class = TTableClass::Correspondence, .OwnColumns = {"DATE_READ", "IP_READ"},
       .ThroughView = true, .Sender = {"SENDER_TYPE", "SND_UCODE"}, .Recipient = {"RECIPIENT_TYPE", "RCP_UCODE"},
       .CopyFlag = "INBOX", .UserKind = 4},
      // The internal messages: a message is read by its sender and by the
      // parties its status rows name, and written once, by its sender under
      // his own code; its status rows (a recipient's, the sender's own) are
      // added by the message's sender, read by the message's parties, and
      // changed (the state of the message for him) by their own party only.
      // Nothing of them is deleted by a user.
      {.Name = "G_MESSAGES", .Class = TTableClass::Message, .ThroughView = true, .Sender = {"SENDER_TYPE", "SENDER_ID"},
       .UserKind = 4},
      {.Name = "G_MESSAGE_STATUS", .Class = TTableClass::MessageStatus, .OwnColumns = {"STATUS", "CHANGE_TIME", "CHANGE_IP"},
       .ThroughView = true, .Recipient = {"USER_TYPE", "USER_ID"}, .UserKind = 4,
       .MessageOf = "MESSAGE_ID"},
      // A user's signatures are his own; those for everybody (USER_CD 0)
      // are read by all and written by administrators.
      {.Name = "G_MESSAGES_SIGNATURE", .Class = TTableClass::OwnRows, .Owner = "USER_CD", .Common = "0",
       .AddsOwnRows = true, .ThroughView = true, .HeldByDatabase = true},
      // The announcements: read by all, written by their sender under his
      // own code.
      {.Name = "G_MESSAGES_GLOBAL", .Class = TTableClass::OwnRows, .Owner = "SENDER_ID", .AllRowsRead = true,
       .AddsOwnRows = true, .HeldByDatabase = true, .OwnerKind = {"SENDER_TYPE", "4"}},
      // The one-time portal login tickets: each user's own.
      {.Name = "AUTH_CAS_TICKET_SERVICE", .Class = TTableClass::OwnRows, .Owner = "WHO_ID", .AddsOwnRows = true,
       .ThroughView = true, .HeldByDatabase = true, .OwnerKind = {"WHO", "4"}},
      {"C_DETAILS_HISTORY", TTableClass::AddOnly},
      {"V_CHARGES_HISTORY", TTableClass::AddOnly},
  };
  return kTables;
}
// ---- end of the table of classes ----

// The gate asks for every name a statement holds, a few hundred a list's
// page: the lines by name, made once (the first line of a name, as a walk
// through the table finds it).
const TTableEntry* EntryOf(std::string_view AUpperName) {
  static const std::unordered_map<std::string_view, const TTableEntry*> kByName = [] {
    std::unordered_map<std::string_view, const TTableEntry*> byName;
    for (const TTableEntry& e : Tables()) byName.emplace(e.Name, &e);
    return byName;
  }();
  const auto found = kByName.find(AUpperName);
  return found == kByName.end() ? nullptr : found->second;
}

// The rows of a correspondence table a user reaches, as conditions over a
// record (ARecord: "NEW.", "OLD." or empty); AIsUser tells whether a code
// column names the session's user.
struct TCorrespondenceRows {
  std::string Read, Add, Change, Delete;
};

TCorrespondenceRows CorrespondenceRows(const TTableEntry& AEntry, bool APg, const std::string& ARecord,
                                       const std::function<std::string(const std::string&)>& AIsUser) {
  auto party = [&](const TTableEntry::TParty& AParty) {
    return "(" + ARecord + AParty.Kind + " = " + std::to_string(AEntry.UserKind) + " AND " +
           AIsUser(ARecord + AParty.Code) + ")";
  };
  const std::string flag = ARecord + AEntry.CopyFlag;
  const std::string theirs = APg ? flag + " IS TRUE" : flag + " = 'T'";
  const std::string mine = APg ? flag + " IS NOT TRUE" : flag + " IS DISTINCT FROM 'T'";
  const std::string sender = party(AEntry.Sender), recipient = party(AEntry.Recipient);
  return {"(" + sender + " OR " + recipient + ")", sender, recipient,
          "((" + theirs + " AND " + recipient + ") OR (" + mine + " AND " + sender + "))"};
}

// The rows of a table kept to its owners that are the user's own, as a
// condition over a record (ARecord: "NEW.", "OLD." or empty); AIsUser
// tells whether the owner's column names the session's user.
std::string OwnRowCondition(const TTableEntry& AEntry, bool APg, const std::string& ARecord,
                            const std::function<std::string(const std::string&)>& AIsUser) {
  auto name = [&](const char* AName) { return APg ? Lower(AName) : std::string(AName); };
  const std::string own = AIsUser(ARecord + name(AEntry.Owner));
  if (!AEntry.OwnerKind.Column) return own;
  return "(" + ARecord + name(AEntry.OwnerKind.Column) + " = " + AEntry.OwnerKind.Value + " AND " + own + ")";
}

// The internal messages (TTableClass::Message) and their status rows
// (MessageStatus): the two tables' lines, when the table of classes has
// them.
struct TMessageTables {
  const TTableEntry* Messages = nullptr;
  const TTableEntry* Statuses = nullptr;
};
TMessageTables MessageTables() {
  TMessageTables t;
  for (const TTableEntry& e : Tables()) {
    if (e.Class == TTableClass::Message) t.Messages = &e;
    if (e.Class == TTableClass::MessageStatus) t.Statuses = &e;
  }
  return t;
}

// A message sent by the session's user, or a status row that is his own,
// as a condition over a record (ARecord: a prefix as above).
std::string SentByUser(const TTableEntry& AMessages, bool APg, const std::string& ARecord,
                       const std::function<std::string(const std::string&)>& AIsUser) {
  auto name = [&](const char* AName) { return APg ? Lower(AName) : std::string(AName); };
  return "(" + ARecord + name(AMessages.Sender.Kind) + " = " + std::to_string(AMessages.UserKind) + " AND " +
         AIsUser(ARecord + name(AMessages.Sender.Code)) + ")";
}
std::string OwnStatus(const TTableEntry& AStatuses, bool APg, const std::string& ARecord,
                      const std::function<std::string(const std::string&)>& AIsUser) {
  auto name = [&](const char* AName) { return APg ? Lower(AName) : std::string(AName); };
  return "(" + ARecord + name(AStatuses.Recipient.Kind) + " = " + std::to_string(AStatuses.UserKind) + " AND " +
         AIsUser(ARecord + name(AStatuses.Recipient.Code)) + ")";
}
// Whether the user is a party of the message whose key is AMessageKey (its
// sender, or named by one of its status rows).
std::string MessageParty(const TMessageTables& AT, bool APg, const std::string& AMessageKey,
                         const std::function<std::string(const std::string&)>& AIsUser) {
  auto name = [&](const char* AName) { return APg ? Lower(AName) : std::string(AName); };
  return "(EXISTS (SELECT 1 FROM " + name(AT.Messages->Name) + " m WHERE m." + name("ID") + " = " + AMessageKey +
         " AND " + SentByUser(*AT.Messages, APg, "m.", AIsUser) + ") OR EXISTS (SELECT 1 FROM " +
         name(AT.Statuses->Name) + " s WHERE s." + name(AT.Statuses->MessageOf) + " = " + AMessageKey + " AND " +
         OwnStatus(*AT.Statuses, APg, "s.", AIsUser) + "))";
}

std::string Quoted(const std::string& AName) {
  std::string q = "\"";
  for (char c : AName) {
    q += c;
    if (c == '"') q += '"';
  }
  return q + "\"";
}

std::vector<std::string> Column(TDbSession& ADb, const std::string& ASql, const std::vector<TParam>& AParams = {}) {
  std::vector<std::string> items;
  for (const TRow& r : ADb.Execute(Placeholders(ADb.Dialect(), ASql), AParams).Rows)
    if (!r.empty() && r[0]) items.push_back(*r[0]);
  return items;
}

}  // namespace

std::string RolePrefix(const TDbConfig& AOwner) {
  const std::string name = Lower(AOwner.PgDatabase);
  if (name.size() <= 50) return name;
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", hash);
  return name.substr(0, 41) + "_" + hex;
}

namespace {

// A text LIKE matches as it is.
std::string LikeLiteral(const std::string& AText) {
  std::string out;
  for (char c : AText) {
    if (c == '\\' || c == '_' || c == '%') out += '\\';
    out += c;
  }
  return out;
}
std::string RoleName(const TDbConfig& AOwner, const char* AKind) { return RolePrefix(AOwner) + "_" + AKind; }

std::string Joined(const std::vector<std::string>& AItems) {
  std::string out;
  for (const std::string& i : AItems) out += (out.empty() ? "" : ", ") + i;
  return out;
}

// ---- The rights walk (both databases) ----
// Whether a record of a rights-governed table lies within the data rights
// of the session's user for an operation (1 read, 2 edit, 3 add, 4 delete),
// decided as the client's data-rights cube decides it for a record: the
// rows of the user's template for the table are walked in the cube's order
// (the most specific first: UNV, FAC, MJR, SPC, SPZ, DUNV, DFAC, DINS
// descending, then ID), and each value a row names is tested against the
// record's, for the fields the DB-tables dictionary says the table carries:
//  - a row without rights (KIND mod 6 = 0) that holds the record (every
//    code it names matches) while some value it names matches refuses it;
//  - the first row with rights that holds the record decides: the record
//    is within the rights when the row allows the operation and every
//    named value matches;
//  - no row deciding: refused when some row with rights was met, or when
//    the table has no row at all and a tree level; otherwise within.
// A table the dictionary does not know, and edits and deletes of a table
// without vector fields, are not limited. A vector field the dictionary
// names and the table lacks (AMissing) refuses. The semester access
// compares the record's SEM with the current and closing semesters of
// G_CONFIG.
const char* const kRecordFields[] = {"UNV", "FAC", "MJR", "SPC", "SPZ", "DUNV", "DFAC", "DINS", "BRANCH",
                                     "STYP", "SSYS", "SEMNO", "SEM", "CHRG_TYPE"};

struct TWalkSyntax {
  bool Pg;
  std::string If(const std::string& ACond, const std::string& AThen, const std::string& AElse = "") const {
    if (Pg) return "IF " + ACond + " THEN " + AThen + (AElse.empty() ? "" : " ELSE " + AElse) + " END IF; ";
    return "IF (" + ACond + ") THEN BEGIN " + AThen + " END " + (AElse.empty() ? "" : "ELSE BEGIN " + AElse + " END ");
  }
  std::string Set(const std::string& AVar, const std::string& AExpr) const {
    return AVar + (Pg ? " := " : " = ") + AExpr + "; ";
  }
  // A parameter or variable as SQL statements inside the body name it.
  std::string In(const std::string& AVar) const { return Pg ? AVar : ":" + AVar; }
  std::string Text(const std::string& AExpr) const {
    return Pg ? "(" + AExpr + ")::text" : "CAST(" + AExpr + " AS VARCHAR(12))";
  }
  std::string Flag(const std::string& AColumn) const {
    return Pg ? "CASE WHEN t." + AColumn + " THEN 1 ELSE 0 END" : "IIF(t." + AColumn + " = 'T', 1, 0)";
  }
};

std::string RightsWalkBody(const TWalkSyntax& S) {
  auto P = [&](const std::string& f) { return S.Pg ? "p_" + Lower(f) : "P_" + f; };
  auto V = [&](const std::string& v) { return S.Pg ? "v_" + Lower(v) : "V_" + v; };
  auto R = [&](const std::string& f) { return S.Pg ? "r_" + Lower(f) : "R_" + f; };
  auto missing = [&](const std::string& f) {
    return "POSITION('," + f + ",' IN " + P("MISSING") + ") > 0";
  };
  const std::string inv = V("INV"), okf = V("OKF"), inside = V("INSIDE");
  std::string body;
  // The table's entry of the DB-tables dictionary: its tree levels and flags.
  const std::vector<std::string> flags = {"BRANCH", "STYP", "SSYS", "SEMNO", "SEMACC", "CHRG_TYPE"};
  std::string entry = "SELECT " + std::string(S.Pg ? "" : "FIRST 1 ") + "1, COALESCE(t.TREE_EWD, 0), COALESCE(t.TREE_DID, 0)";
  std::string into = S.In(V("KNOWN")) + ", " + S.In(V("EWD")) + ", " + S.In(V("DID"));
  for (const std::string& f : flags) {
    entry += ", " + S.Flag(f);
    into += ", " + S.In(V("T_" + f));
  }
  entry += " FROM G_DB_TABLES t WHERE UPPER(TRIM(t.TABNAME)) = " + S.In(P("TABLE")) + " ORDER BY t.CD" +
           (S.Pg ? " LIMIT 1" : "") + " INTO " + into + "; ";
  body += entry;
  std::string vector = V("EWD") + " > 0 OR " + V("DID") + " > 0";
  for (const std::string& f : flags) vector += " OR " + V("T_" + f) + " = 1";
  body += S.If("COALESCE(" + V("KNOWN") + ", 0) = 0", S.Set(V("RESULT"), "1"),
               S.If("(" + P("OP") + " = 2 OR " + P("OP") + " = 4) AND NOT (" + vector + ")", S.Set(V("RESULT"), "1"),
                    ""));
  // (The rest runs only while no answer is known: V_RESULT starts at -1.)
  std::string walk;
  walk += "SELECT " + std::string(S.Pg ? "" : "FIRST 1 ") + "COALESCE(CURSEM, 0), COALESCE(LASTSEM, 0) FROM G_CONFIG" +
          (S.Pg ? " ORDER BY ID LIMIT 1" : " ORDER BY ID") + " INTO " + S.In(V("CUR")) + ", " + S.In(V("LST")) + "; " +
          S.Set(V("CUR"), "COALESCE(" + V("CUR") + ", 0)") + S.Set(V("LST"), "COALESCE(" + V("LST") + ", 0)");
  const std::vector<std::string> rowFields = {"KIND", "DUNV", "DFAC", "DINS", "UNV", "FAC", "MJR", "SPC", "SPZ",
                                              "BRANCH", "STYP", "SSYS", "SEMNO_LO", "SEMNO_HI", "CHRG_TYPES", "SEMACC"};
  std::string columns, targets;
  for (const std::string& f : rowFields) {
    columns += (columns.empty() ? "a." : ", a.") + f;
    targets += (targets.empty() ? "" : ", ") + S.In(R(f));
  }
  const std::string rows = "SELECT " + columns +
                           " FROM G_DB_ACCESS a JOIN G_DB_TABLES t ON t.CD = a.TAB_CD JOIN G_USERS u ON "
                           "u.VER_TEMPL_CD = a.VERACCTMPL_CD WHERE u.CODE = " + S.In(V("CODE")) +
                           " AND UPPER(TRIM(t.TABNAME)) = " + S.In(P("TABLE")) +
                           " ORDER BY a.UNV DESC, a.FAC DESC, a.MJR DESC, a.SPC DESC, a.SPZ DESC, a.DUNV DESC, "
                           "a.DFAC DESC, a.DINS DESC, a.ID";
  // One row of the walk.
  std::string row;
  row += S.Set(V("ANY_ROW"), "1");
  row += S.Set(V("K"), "MOD(COALESCE(" + R("KIND") + ", 0), 6)");
  row += S.Set(inv, "CASE WHEN " + V("K") + " = 0 THEN 1 ELSE 0 END");
  row += S.Set(V("ALLOWED"), "CASE WHEN (" + P("OP") + " = 1 AND " + V("K") + " BETWEEN 1 AND 4) OR (" + P("OP") +
                                 " = 2 AND " + V("K") + " BETWEEN 2 AND 4) OR (" + P("OP") + " = 3 AND " + V("K") +
                                 " IN (3, 4)) OR (" + P("OP") + " = 4 AND " + V("K") + " = 4) THEN 1 ELSE 0 END");
  row += S.Set(okf, "1") + S.Set(inside, "1");
  // A field of the row: tested while the row is inverted or nothing failed
  // yet, when the table carries it and the row's value counts (0 or more, or -2).
  // A failed field is remembered with the row's value for it, as the
  // client's walk remembers the last one for its message.
  auto failed = [&](const std::string& ARight, const std::string& AGood) {
    return S.Set(okf, "0") + S.Set(V("FAIL"), "'" + ARight + "'") + S.Set(V("GOOD"), AGood);
  };
  auto field = [&](const std::string& ARight, const std::string& ACarried, const std::string& ARecord,
                   const std::string& AOk, bool AMarksInside) {
    const std::string r = "COALESCE(" + R(ARight) + ", 0)", p = "COALESCE(" + P(ARecord) + ", 0)";
    std::string test;
    if (AMarksInside) test += S.If(r + " > 0 AND " + r + " <> " + p, S.Set(inside, "0"));
    test += S.If("NOT (" + AOk + ")", failed(ARight, S.Text(r)));
    return S.If("(" + inv + " = 1 OR " + okf + " = 1) AND (" + ACarried + ") AND (" + r + " >= 0 OR " + r + " = -2)",
                S.If(missing(ARecord), failed(ARight, "''"), test));
  };
  auto plain = [&](const std::string& f) {
    const std::string r = "COALESCE(" + R(f) + ", 0)", p = "COALESCE(" + P(f) + ", 0)";
    return r + " = 0 OR (" + inv + " = 0 AND " + r + " = " + p + ") OR (" + inv + " = 1 AND " + r + " <> " + p +
           ") OR (" + r + " = -2 AND " + p + " < 0)";
  };
  const std::vector<std::pair<std::string, std::string>> codes = {
      {"DUNV", V("DID") + " >= 1"}, {"DFAC", V("DID") + " >= 2"}, {"DINS", V("DID") + " >= 3"},
      {"UNV", V("EWD") + " >= 1"},  {"FAC", V("EWD") + " >= 2"},  {"MJR", V("EWD") + " >= 3"},
      {"SPC", V("EWD") + " >= 4"},  {"SPZ", V("EWD") + " >= 5"},  {"BRANCH", V("T_BRANCH") + " = 1"},
      {"STYP", V("T_STYP") + " = 1"}, {"SSYS", V("T_SSYS") + " = 1"}};
  for (const auto& [f, carried] : codes) row += field(f, carried, f, plain(f), true);
  {
    const std::string r = "COALESCE(" + R("SEMNO_LO") + ", 0)", p = "COALESCE(" + P("SEMNO") + ", 0)";
    row += field("SEMNO_LO", V("T_SEMNO") + " = 1", "SEMNO",
                 r + " = 0 OR " + p + " >= " + r + " OR (" + r + " = -2 AND " + p + " < 0)", false);
  }
  {
    const std::string r = "COALESCE(" + R("SEMNO_HI") + ", 0)", p = "COALESCE(" + P("SEMNO") + ", 0)";
    row += field("SEMNO_HI", V("T_SEMNO") + " = 1", "SEMNO",
                 r + " = 0 OR " + r + " >= " + p + " OR (" + r + " = -2 AND " + p + " < 0)", false);
  }
  {
    // The charge types: a text; its number is 0 unless it is an integer.
    const std::string ct = V("CT"), w = V("W");
    row += S.Set(ct, "TRIM(COALESCE(" + R("CHRG_TYPES") + ", ''))");
    // An integer: an optional sign and one to nine digits.
    const std::string unsigned_ = "CASE WHEN SUBSTRING(" + ct + " FROM 1 FOR 1) IN ('-', '+') THEN SUBSTRING(" + ct +
                                  " FROM 2) ELSE " + ct + " END";
    std::string digitsGone = unsigned_;
    for (char d = '0'; d <= '9'; ++d) digitsGone = "REPLACE(" + digitsGone + ", '" + std::string(1, d) + "', '')";
    row += S.Set(V("CTN"), "CASE WHEN CHAR_LENGTH(" + unsigned_ + ") BETWEEN 1 AND 9 AND " + digitsGone +
                               " = '' THEN CAST(" + ct + " AS INTEGER) ELSE 0 END");
    row += S.Set(w, "COALESCE(" + S.Text(P("CHRG_TYPE")) + ", 'null')");
    const std::string ok = ct + " = '' OR POSITION('.' || " + w + " || '.' IN '.' || " + ct + " || '.') > 0 OR " + w +
                           " = '0'";
    std::string test = S.If("NOT (" + ok + ")", failed("CHRG_TYPES", ct));
    row += S.If("(" + inv + " = 1 OR " + okf + " = 1) AND " + V("T_CHRG_TYPE") + " = 1 AND " + ct + " <> '-' AND (" +
                    V("CTN") + " >= 0 OR " + V("CTN") + " = -2)",
                S.If(missing("CHRG_TYPE"), failed("CHRG_TYPES", "''"), test));
  }
  {
    const std::string r = "COALESCE(" + R("SEMACC") + ", 0)", p = "COALESCE(" + P("SEM") + ", 0)";
    const std::string c = V("CUR"), l = V("LST");
    const std::string ok = "(" + r + " = 0 AND " + p + " = " + c + ") OR (" + r + " = 1 AND " + p + " = " + l +
                           ") OR (" + r + " = 2 AND (" + p + " = " + c + " OR " + p + " = " + l + ")) OR (" + r +
                           " = 3 AND " + p + " >= " + c + ") OR (" + r + " = 4 AND (" + p + " > " + c + " OR " + p +
                           " = " + l + ")) OR (" + r + " = 5 AND (" + p + " >= " + c + " OR " + p + " = " + l +
                           ")) OR " + r + " = 6 OR (" + r + " = -2 AND " + p + " < 0) OR " + P("OP") + " = 1";
    row += field("SEMACC", V("T_SEMACC") + " = 1", "SEM", ok, false);
  }
  // What the row decides.
  row += S.If(inv + " = 1",
              S.If(okf + " = 0 AND " + inside + " = 1", S.Set(V("RESULT"), "0")),
              S.Set(V("PLAIN_SEEN"), "1") +
                  S.If(inside + " = 1", S.Set(V("RESULT"), "CASE WHEN " + V("ALLOWED") + " = 1 AND " + okf +
                                                               " = 1 THEN 1 ELSE 0 END")));
  if (S.Pg) {
    walk += "FOR " + targets + " IN " + rows + " LOOP " + row + "EXIT WHEN " + V("RESULT") + " >= 0; END LOOP; ";
  } else {
    walk += "FOR " + rows + " INTO " + targets + " DO BEGIN " + row + "IF (" + V("RESULT") + " >= 0) THEN LEAVE; END ";
  }
  walk += S.If(V("RESULT") + " < 0",
               S.Set(V("RESULT"), "CASE WHEN " + V("PLAIN_SEEN") + " = 1 OR (" + V("ANY_ROW") + " = 0 AND (" +
                                      V("EWD") + " > 0 OR " + V("DID") + " > 0)) THEN 0 ELSE 1 END"));
  body += S.If(V("RESULT") + " < 0", walk);
  return body;
}

// The declarations of the walk's variables and row values.
std::string RightsWalkDeclarations(const TWalkSyntax& S) {
  std::string d;
  auto declare = [&](const std::string& AName, const std::string& AType, const std::string& AInit = "") {
    if (S.Pg) d += Lower(AName) + " " + AType + (AInit.empty() ? "" : " := " + AInit) + "; ";
    else d += "DECLARE " + AName + " " + AType + (AInit.empty() ? "" : " = " + AInit) + "; ";
  };
  for (const char* v : {"V_CODE", "V_EWD", "V_DID", "V_CUR", "V_LST", "V_K", "V_INV", "V_ALLOWED", "V_OKF", "V_INSIDE",
                        "V_CTN"})
    declare(v, "INTEGER");
  declare("V_KNOWN", "INTEGER", "0");
  declare("V_RESULT", "INTEGER", "-1");
  declare("V_ANY_ROW", "INTEGER", "0");
  declare("V_PLAIN_SEEN", "INTEGER", "0");
  for (const char* f : {"BRANCH", "STYP", "SSYS", "SEMNO", "SEMACC", "CHRG_TYPE"}) declare(std::string("V_T_") + f, "INTEGER", "0");
  declare("V_CT", "VARCHAR(200)");
  declare("V_FAIL", "VARCHAR(20)", "''");
  declare("V_GOOD", "VARCHAR(200)", "''");
  declare("V_W", "VARCHAR(12)");
  for (const char* f : {"KIND", "DUNV", "DFAC", "DINS", "UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS",
                        "SEMNO_LO", "SEMNO_HI", "SEMACC"})
    declare(std::string("R_") + f, "INTEGER");
  declare("R_CHRG_TYPES", "VARCHAR(200)");
  return d;
}

std::string RightsParameters(bool APg) {
  std::string params = APg ? "p_table text, p_op integer, p_missing text" : "P_TABLE VARCHAR(63), P_OP INTEGER, P_MISSING VARCHAR(200)";
  for (const char* c : kRecordFields) params += APg ? ", p_" + Lower(c) + " integer" : std::string(", P_") + c + " INTEGER";
  return params;
}

// The walk's arguments for one table: its name, the operation, the vector
// fields it lacks, and its record's values (AValue: the SQL of a field's
// value, nullopt for a field the table lacks).
std::string RightsArguments(const std::string& AUpperTable, const std::string& AOp,
                            const std::function<std::optional<std::string>(const std::string&)>& AValue, bool APg) {
  std::string missing = ",", values;
  for (const char* c : kRecordFields) {
    const std::optional<std::string> v = AValue(c);
    if (!v) missing += std::string(c) + ",";
    values += ", " + v.value_or(APg ? "NULL::integer" : "NULL");
  }
  return Quote(AUpperTable) + ", " + AOp + ", " + Quote(missing) + values;
}

// The same for the columns of a record (ARecord: "OLD."/"NEW." or an empty
// prefix; absent columns NULL).
std::string RightsArguments(const std::string& AUpperTable, const std::string& AOp,
                            const std::vector<std::string>& AColumns, const std::string& ARecord, bool APg) {
  return RightsArguments(
      AUpperTable, AOp,
      [&](const std::string& c) -> std::optional<std::string> {
        if (std::find(AColumns.begin(), AColumns.end(), c) == AColumns.end()) return std::nullopt;
        return ARecord + (APg ? Lower(c) : c);
      },
      APg);
}

// PostgreSQL: the user code of the session: its login role is "<prefix>_u<code>".
std::string SessionCodeFunction(const std::string& APrefix) {
  const std::string head = Quote(APrefix + "_u");
  const std::string n = std::to_string(APrefix.size() + 2);
  return "CREATE OR REPLACE FUNCTION " + Quoted(APrefix + "_session_code") +
         "() RETURNS integer LANGUAGE sql STABLE AS $tarvo$ SELECT CASE WHEN left(session_user, " + n +
         ") = " + head + " AND substr(session_user, " + n + " + 1) ~ '^[0-9]{1,9}$' THEN substr(session_user, " + n +
         " + 1)::integer END $tarvo$";
}

std::string RightsFunction(const std::string& APrefix) {
  const TWalkSyntax s{true};
  return "CREATE OR REPLACE FUNCTION " + Quoted(APrefix + "_rights") + "(" + RightsParameters(true) +
         ") RETURNS boolean LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $tarvo$ DECLARE " +
         RightsWalkDeclarations(s) + "BEGIN v_code := " + Quoted(APrefix + "_session_code") + "(); " +
         RightsWalkBody(s) + "RETURN v_result = 1; END $tarvo$";
}

// The same walk answering why: 1 within the rights or 0, the field that
// failed last and the template's value for it (for the server's probe of
// one record, which tells the client no more of the record than that).
std::string RightsWhyFunction(const std::string& APrefix) {
  const TWalkSyntax s{true};
  return "CREATE OR REPLACE FUNCTION " + Quoted(APrefix + "_rights_why") + "(" + RightsParameters(true) +
         ", OUT o_ok integer, OUT o_field text, OUT o_good text) LANGUAGE plpgsql STABLE SET search_path = public, "
         "pg_temp AS $tarvo$ DECLARE " +
         RightsWalkDeclarations(s) + "BEGIN v_code := " + Quoted(APrefix + "_session_code") + "(); " +
         RightsWalkBody(s) + "o_ok := CASE WHEN v_result = 1 THEN 1 ELSE 0 END; o_field := v_fail; o_good := v_good; "
         "END $tarvo$";
}

// Firebird: the same walk as a procedure answering OK 1 within the rights,
// and why as the function above does.
std::string FirebirdRightsProcedure() {
  const TWalkSyntax s{false};
  return "CREATE OR ALTER PROCEDURE TARVO_RIGHTS (" + RightsParameters(false) +
         ") RETURNS (OK SMALLINT, WHY_FIELD VARCHAR(20), WHY_GOOD VARCHAR(200)) AS " + RightsWalkDeclarations(s) +
         "BEGIN V_CODE = CAST(SUBSTRING(CURRENT_USER FROM 8) AS INTEGER); " + RightsWalkBody(s) +
         "OK = IIF(V_RESULT = 1, 1, 0); WHY_FIELD = V_FAIL; WHY_GOOD = V_GOOD; SUSPEND; END";
}
// ---- end of the rights walk ----

// The rows of a table governed by another record's (TTableEntry::Governor)
// that a user reaches, as a condition over a record (ARecord: "NEW.",
// "OLD." or the table's name and a dot): the governing record read from
// AGoverning (a view or table the user's reads are limited on), and for a
// write (AEditColumns: the governing table's columns, upper case) within
// his rights to edit it. Empty for a table without a governor.
std::string GovernedRows(const TTableEntry& AEntry, bool APg, const std::string& ARecord, const std::string& AGoverning,
                         const std::optional<std::vector<std::string>>& AEditColumns, const std::string& APrefix) {
  const TTableEntry::TGovernor& g = AEntry.Governor;
  if (!g.Column) return {};
  auto name = [&](const char* AName) { return APg ? Lower(AName) : std::string(AName); };
  std::string free = ARecord + name(g.Column) + " IS NULL";
  if (g.KindColumn) free += " OR " + ARecord + name(g.KindColumn) + " IS DISTINCT FROM " + g.KindValue;
  std::string held = "SELECT 1 FROM " + AGoverning + " g WHERE g." + name(g.TableColumn) + " = " + ARecord + name(g.Column);
  for (const char* m : g.Matching) held += " AND g." + name(m) + " = " + ARecord + name(m);
  if (AEditColumns) {
    const std::string args = RightsArguments(g.Table, "2", *AEditColumns, "g.", APg);
    held += APg ? " AND " + Quoted(APrefix + "_rights") + "(" + args + ")"
                : " AND (SELECT OK FROM TARVO_RIGHTS(" + args + ")) = 1";
  }
  return "(" + free + " OR EXISTS (" + held + "))";
}

// ---- A user's reads of the rights-governed tables (PostgreSQL) ----
// The walk above decides one record by querying the template's rows; a
// read would run it for every row it looks at. For reads the rows of the
// user's template are put into one condition over the record's fields
// instead, when his statements' connection is opened: the same walk with
// the template's values known, a CASE of the rows in the walk's order, each
// deciding when it holds the record. On PostgreSQL it is the body of a SQL
// function of the user's own (a plain expression, which the planner
// inlines), asked by a read policy of his own role; a new login writes the
// function again. On Firebird it is the WHERE of the user's own views (see
// FirebirdReadViews below).
namespace readrights {

const std::string kTrue = "TRUE", kFalse = "FALSE";

std::string And(const std::vector<std::string>& AItems) {
  std::vector<std::string> kept;
  for (const std::string& i : AItems) {
    if (i == kFalse) return kFalse;
    if (i != kTrue) kept.push_back(i);
  }
  if (kept.empty()) return kTrue;
  if (kept.size() == 1) return kept[0];
  std::string out;
  for (const std::string& i : kept) out += (out.empty() ? "(" : " AND ") + i;
  return out + ")";
}

std::string Or(const std::vector<std::string>& AItems) {
  std::vector<std::string> kept;
  for (const std::string& i : AItems) {
    if (i == kTrue) return kTrue;
    if (i != kFalse) kept.push_back(i);
  }
  if (kept.empty()) return kFalse;
  if (kept.size() == 1) return kept[0];
  std::string out;
  for (const std::string& i : kept) out += (out.empty() ? "(" : " OR ") + i;
  return out + ")";
}

std::string Not(const std::string& A) {
  if (A == kTrue) return kFalse;
  if (A == kFalse) return kTrue;
  return "NOT " + A;
}

// How a condition names the record's fields: on PostgreSQL the parameters
// of the user's function, on Firebird the columns of the table his view
// reads (Value: a field's integer value; Text: the same as a text, as the
// walk casts it).
struct TRecordSql {
  std::function<std::string(const std::string&)> Value, Text;
};

TRecordSql PgParameters() {
  auto value = [](const std::string& AField) { return "p_" + Lower(AField); };
  return {value, [value](const std::string& AField) { return value(AField) + "::text"; }};
}

// A record's field as the walk compares it (a null as 0).
std::string ValueOrZero(const TRecordSql& ASql, const std::string& AField) {
  return "COALESCE(" + ASql.Value(AField) + ", 0)";
}

// One field's test of a template row: whether it passes, and whether it
// shows the record outside the row (a code the row names that the record
// does not carry).
struct TTest {
  std::string Ok, Outside;
};

// The charge types' number: 0 unless the text is an integer (an optional
// sign and one to nine digits).
long long ChargeTypesNumber(const std::string& ACt) {
  const std::string digits = !ACt.empty() && (ACt[0] == '-' || ACt[0] == '+') ? ACt.substr(1) : ACt;
  if (digits.empty() || digits.size() > 9) return 0;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  return std::stoll(ACt);
}

struct TEntry {
  bool Known = false;
  long long Ewd = 0, Did = 0;
  std::map<std::string, bool> Flags;  // BRANCH, STYP, SSYS, SEMNO, SEMACC, CHRG_TYPE
};

struct TRowValues {
  std::map<std::string, long long> Codes;  // the row's numbers, a null as 0
  std::string ChargeTypes;
};

// The tests of one row, in the walk's order.
std::vector<TTest> RowTests(const TEntry& AEntry, const TRowValues& ARow, bool AInverted,
                            const std::vector<std::string>& ACarried, const TRecordSql& ASql) {
  auto carries = [&](const std::string& f) { return std::find(ACarried.begin(), ACarried.end(), f) != ACarried.end(); };
  auto value = [&](const std::string& f) {
    const auto v = ARow.Codes.find(f);
    return v == ARow.Codes.end() ? 0LL : v->second;
  };
  auto counts = [](long long r) { return r >= 0 || r == -2; };
  std::vector<TTest> tests;
  const std::vector<std::pair<std::string, bool>> codes = {
      {"DUNV", AEntry.Did >= 1}, {"DFAC", AEntry.Did >= 2}, {"DINS", AEntry.Did >= 3},
      {"UNV", AEntry.Ewd >= 1},  {"FAC", AEntry.Ewd >= 2},  {"MJR", AEntry.Ewd >= 3},
      {"SPC", AEntry.Ewd >= 4},  {"SPZ", AEntry.Ewd >= 5},  {"BRANCH", AEntry.Flags.at("BRANCH")},
      {"STYP", AEntry.Flags.at("STYP")}, {"SSYS", AEntry.Flags.at("SSYS")}};
  for (const auto& [f, levelled] : codes) {
    const long long r = value(f);
    if (!levelled || !counts(r)) continue;
    if (!carries(f)) {
      tests.push_back({kFalse, kFalse});
      continue;
    }
    const std::string p = ValueOrZero(ASql, f), n = std::to_string(r);
    TTest t{kTrue, r > 0 ? p + " <> " + n : kFalse};
    if (r > 0) t.Ok = AInverted ? p + " <> " + n : p + " = " + n;
    else if (r == -2) t.Ok = AInverted ? kTrue : p + " < 0";
    tests.push_back(t);
  }
  if (AEntry.Flags.at("SEMNO"))
    for (const bool low : {true, false}) {
      const long long r = value(low ? "SEMNO_LO" : "SEMNO_HI");
      if (!counts(r)) continue;
      if (!carries("SEMNO")) {
        tests.push_back({kFalse, kFalse});
        continue;
      }
      const std::string p = ValueOrZero(ASql, "SEMNO"), n = std::to_string(r);
      if (r > 0) tests.push_back({p + (low ? " >= " : " <= ") + n, kFalse});
      else if (r == -2 && !low) tests.push_back({p + " < 0", kFalse});
    }
  if (AEntry.Flags.at("CHRG_TYPE")) {
    // Blanks trimmed as the database's TRIM does.
    std::string ct = ARow.ChargeTypes;
    ct.erase(0, std::min(ct.find_first_not_of(' '), ct.size()));
    ct.erase(ct.find_last_not_of(' ') + 1);
    const long long n = ChargeTypesNumber(ct);
    if (ct != "-" && counts(n)) {
      if (!carries("CHRG_TYPE")) {
        tests.push_back({kFalse, kFalse});
      } else if (!ct.empty()) {
        // The record's type is one of the dot-separated items, or 0.
        std::string items = "'0'";
        std::size_t from = 0;
        for (std::size_t dot; (dot = ct.find('.', from)) != std::string::npos; from = dot + 1)
          items += ", " + Quote(ct.substr(from, dot - from));
        items += ", " + Quote(ct.substr(from));
        tests.push_back({"COALESCE(" + ASql.Text("CHRG_TYPE") + ", 'null') IN (" + items + ")", kFalse});
      }
    }
  }
  // The semester access limits no read, but a table without SEM fails it.
  if (AEntry.Flags.at("SEMACC") && counts(value("SEMACC")) && !carries("SEM")) tests.push_back({kFalse, kFalse});
  return tests;
}

// The condition for a read of the table by a user with these template rows
// (in the walk's order).
std::string Condition(const TEntry& AEntry, const std::vector<std::pair<long long, TRowValues>>& ARows,
                      const std::vector<std::string>& ACarried, const TRecordSql& ASql) {
  if (!AEntry.Known) return kTrue;
  std::string cases;
  bool plainSeen = false;
  std::optional<std::string> last;  // a row that holds every record ends the walk
  for (const auto& [kind, row] : ARows) {
    const long long k = kind % 6;
    const bool inverted = k == 0, allowed = k >= 1 && k <= 4;
    const std::vector<TTest> tests = RowTests(AEntry, row, inverted, ACarried, ASql);
    std::vector<std::string> oks, outside;
    for (const TTest& t : tests) {
      // A row with rights tests its fields only while none failed.
      outside.push_back(inverted ? t.Outside : And({t.Outside, And(oks)}));
      oks.push_back(t.Ok);
    }
    const std::string ok = And(oks), inside = Not(Or(outside));
    std::string decides, result;
    if (inverted) {
      decides = And({Not(ok), inside});
      result = kFalse;
    } else {
      plainSeen = true;
      decides = inside;
      result = allowed ? ok : kFalse;
    }
    if (decides == kFalse) continue;
    if (decides == kTrue) {
      last = result;
      break;
    }
    cases += " WHEN " + decides + " THEN " + result;
  }
  const std::string otherwise =
      last ? *last : (plainSeen || (ARows.empty() && (AEntry.Ewd > 0 || AEntry.Did > 0))) ? kFalse : kTrue;
  return cases.empty() ? otherwise : "CASE" + cases + " ELSE " + otherwise + " END";
}

// A table's entry of the DB-tables dictionary and the rows of the user's
// template for it, in the walk's order.
struct TTemplate {
  TEntry Entry;
  std::vector<std::pair<long long, TRowValues>> Rows;
};

// The same for several tables at once, by their upper-case names (a table
// the dictionary does not know has an unknown entry and no rows).
std::map<std::string, TTemplate> ReadTemplates(TDbSession& AOwner, const std::vector<std::string>& AUpperTables,
                                               long long ACode) {
  const bool pg = AOwner.Dialect() == TDialect::PostgreSQL;
  const TWalkSyntax s{pg};
  std::map<std::string, TTemplate> read;
  std::string names;
  for (const std::string& t : AUpperTables) {
    read[t];
    names += (names.empty() ? "" : ", ") + Quote(t);
  }
  if (names.empty()) return read;
  std::string flags;
  const std::vector<std::string> flagNames = {"BRANCH", "STYP", "SSYS", "SEMNO", "SEMACC", "CHRG_TYPE"};
  for (const std::string& f : flagNames) flags += ", " + s.Flag(f);
  // A table's entry is its first by CD.
  const TResult e = AOwner.Execute("SELECT UPPER(TRIM(t.TABNAME)), COALESCE(t.TREE_EWD, 0), COALESCE(t.TREE_DID, 0)" +
                                   flags + " FROM G_DB_TABLES t WHERE UPPER(TRIM(t.TABNAME)) IN (" + names +
                                   ") ORDER BY t.CD");
  auto number = [](const TValue& v) { return v ? Int(Trim(*v)).value_or(0) : 0LL; };
  for (const TRow& r : e.Rows) {
    TTemplate& t = read[r.at(0).value_or("")];
    if (t.Entry.Known) continue;
    t.Entry.Known = true;
    t.Entry.Ewd = number(r.at(1));
    t.Entry.Did = number(r.at(2));
    for (std::size_t i = 0; i < flagNames.size(); ++i) t.Entry.Flags[flagNames[i]] = number(r.at(i + 3)) == 1;
  }
  const std::vector<std::string> numbers = {"KIND", "DUNV", "DFAC", "DINS", "UNV",      "FAC",      "MJR", "SPC",
                                            "SPZ",  "BRANCH", "STYP", "SSYS", "SEMNO_LO", "SEMNO_HI", "SEMACC"};
  std::string columns;
  for (const std::string& f : numbers) columns += ", a." + f;
  const TResult rows = AOwner.Execute(
      Placeholders(AOwner.Dialect(),
                   "SELECT UPPER(TRIM(t.TABNAME))" + columns +
                       ", a.CHRG_TYPES FROM G_DB_ACCESS a JOIN G_DB_TABLES t ON t.CD = a.TAB_CD JOIN G_USERS u ON "
                       "u.VER_TEMPL_CD = a.VERACCTMPL_CD WHERE u.CODE = ? AND UPPER(TRIM(t.TABNAME)) IN (" + names +
                       ") ORDER BY a.UNV DESC, a.FAC DESC, a.MJR DESC, a.SPC DESC, a.SPZ DESC, a.DUNV DESC, a.DFAC DESC, "
                       "a.DINS DESC, a.ID"),
      {TParam::Text(std::to_string(ACode))});
  for (const TRow& r : rows.Rows) {
    TRowValues v;
    for (std::size_t i = 1; i < numbers.size(); ++i) v.Codes[numbers[i]] = number(r.at(i + 1));
    v.ChargeTypes = r.at(numbers.size() + 1).value_or("");
    read[r.at(0).value_or("")].Rows.emplace_back(number(r.at(1)), std::move(v));
  }
  return read;
}

}  // namespace readrights

// The function and policy of one user's reads of one table.
void WriteReadRights(TDbSession& AOwner, const std::string& AUpperTable, long long ACode, const std::string& ARole) {
  using namespace readrights;
  const std::vector<std::string> carried = RightsVectorColumns(AOwner, AUpperTable);
  const TTemplate read = ReadTemplates(AOwner, {AUpperTable}, ACode).at(AUpperTable);
  std::string params, args;
  for (const std::string& c : carried) {
    params += (params.empty() ? "p_" : ", p_") + Lower(c) + " integer";
    args += (args.empty() ? "" : ", ") + Lower(c);
  }
  const std::string table = Lower(AUpperTable), code = std::to_string(ACode);
  const std::string function = Quoted("tarvo_read_" + table + "_u" + code);
  AOwner.Execute("CREATE OR REPLACE FUNCTION " + function + "(" + params +
                 ") RETURNS boolean LANGUAGE sql STABLE AS $tarvo$ SELECT " +
                     (EntryOf(AUpperTable) && EntryOf(AUpperTable)->ServerWrites ? kTrue
                                                                                 : Condition(read.Entry, read.Rows, carried, PgParameters())) +
                 " $tarvo$");
  AOwner.Execute("REVOKE ALL ON FUNCTION " + function + "(" + params + ") FROM PUBLIC");
  AOwner.Execute("GRANT EXECUTE ON FUNCTION " + function + "(" + params + ") TO " + Quoted(ARole));
  std::string governed;
  if (const TTableEntry* g = EntryOf(AUpperTable); g && g->Governor.Column)
    governed = " AND " + GovernedRows(*g, true, table + ".", Quoted(Lower(g->Governor.Table)), std::nullopt, "");
  const std::string policy = "tarvo_read_u" + code;
  if (AOwner.Execute("SELECT 1 FROM pg_policies WHERE schemaname = 'public' AND tablename = $1 AND policyname = $2",
                     {TParam::Text(table), TParam::Text(policy)})
          .Rows.empty()) {
    // The policy is made once; it takes the table's lock, which an open
    // transaction of another session may hold a while.
    AOwner.Execute("SET lock_timeout = '10s'");
    try {
      AOwner.Execute("CREATE POLICY " + policy + " ON " + Quoted(table) + " FOR SELECT TO " + Quoted(ARole) +
                     " USING (" + function + "(" + args + ")" + governed + ")");
    } catch (...) {
      AOwner.Execute("RESET lock_timeout");
      throw;
    }
    AOwner.Execute("RESET lock_timeout");
  }
}
// ---- end of the user's reads ----

// ---- A user's reads of the rights-governed tables (Firebird) ----
// As on PostgreSQL, the template's rows become one condition over the
// record's columns when the user's statements' connection opens: the WHERE
// of a view of his own for each table (a governed table's also asks his
// view of the governing table), which his statements name in place of the
// table (RouteOwnRows). The shared views ask the walk for every row.
// A view is never altered (Firebird refuses to alter a view that a prepared
// statement of another attachment holds): its name carries a hash of its
// text, so a changed template or table gets a new view at the user's next
// connection, which all his sessions read through from then on, as all his
// sessions read by the function a new PostgreSQL login writes. An
// unchanged one finds its view made. Only the user himself is granted his
// views. Views a template no longer asks for stay until the server next
// prepares the database users (at its start: PrepareDbUsers), which drops
// those no statement holds.
const char* const kUserViewHead = "TARVO_P";

bool IsUserView(std::string_view AName) {
  const std::size_t n = std::char_traits<char>::length(kUserViewHead);
  return AName.substr(0, n) == kUserViewHead && AName.size() > n &&
         std::isdigit(static_cast<unsigned char>(AName[n]));
}

// "TARVO_P<code>_<hash>": at most 7 + 9 + 1 + 13 = 30 characters (Firebird
// 3's names have 31).
std::string UserViewName(long long ACode, const std::string& AText, int ASalt) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : AText + (ASalt ? "#" + std::to_string(ASalt) : std::string()))
    hash = (hash ^ c) * 1099511628211ull;
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[hash % 36]);
    hash /= 36;
  } while (hash);
  return kUserViewHead + std::to_string(ACode) + "_" + digits;
}

// The user's views, made where they are not yet: the view of each
// rights-governed table, by its upper-case name. They are made on a
// connection of their own (AOwnerConfig), opened only when one is to be
// made: a definition commits at once, and the session's own connection may
// be inside a transaction.
std::map<std::string, std::string> FirebirdReadViews(TDbSession& AOwner, const TDbConfig& AOwnerConfig, long long ACode) {
  using namespace readrights;
  const std::string user = "TARVO_U" + std::to_string(ACode);
  std::map<std::string, std::string> views;
  std::unique_ptr<TDbSession> maker;
  auto ddl = [&]() -> TDbSession& {
    if (!maker) maker = OpenSession(AOwnerConfig);
    return *maker;
  };
  std::vector<std::string> tables;
  std::string names;
  for (const TTableEntry& e : Tables())
    if (e.ThroughView && e.Class == TTableClass::RightsGoverned) {
      tables.push_back(e.Name);
      names += (names.empty() ? "" : ", ") + Quote(e.Name);
    }
  // The tables' columns, and whether each is an integer as it stands (the
  // walk takes its fields as integers), in their order.
  std::map<std::string, std::map<std::string, bool>> integers;
  std::map<std::string, std::string> columnLists;
  for (const TRow& r : AOwner
                           .Execute("SELECT TRIM(f.RDB$RELATION_NAME), TRIM(f.RDB$FIELD_NAME), IIF(d.RDB$FIELD_TYPE IN "
                                    "(7, 8) AND COALESCE(d.RDB$FIELD_SCALE, 0) = 0, 1, 0) FROM RDB$RELATION_FIELDS f "
                                    "JOIN RDB$FIELDS d ON d.RDB$FIELD_NAME = f.RDB$FIELD_SOURCE WHERE "
                                    "f.RDB$RELATION_NAME IN (" + names + ") ORDER BY f.RDB$RELATION_NAME, "
                                    "f.RDB$FIELD_POSITION")
                           .Rows) {
    const std::string table = r.at(0).value_or(""), name = r.at(1).value_or("");
    integers[table][name] = r.at(2).value_or("") == "1";
    columnLists[table] += ',';
    columnLists[table] += name;
  }
  const std::map<std::string, TTemplate> templates = ReadTemplates(AOwner, tables, ACode);
  for (const TTableEntry& e : Tables()) {
    if (!e.ThroughView || e.Class != TTableClass::RightsGoverned) continue;
    const std::string table = e.Name;
    const std::map<std::string, bool>& integer = integers[table];
    const std::string& columns = columnLists[table];
    if (integer.empty()) continue;  // a table of a part not built
    std::string governed;
    if (e.Governor.Column) {
      const auto g = views.find(e.Governor.Table);
      if (g == views.end()) continue;  // read through the shared view
      governed = " AND " + GovernedRows(e, false, table + ".", g->second, std::nullopt, "");
    }
    std::vector<std::string> carried;
    for (const char* f : kRecordFields)
      if (integer.count(f)) carried.push_back(f);
    auto value = [&](const std::string& AField) {
      const std::string column = table + "." + AField;
      return integer.at(AField) ? column : "CAST(" + column + " AS INTEGER)";
    };
    const TRecordSql record{value, [&](const std::string& AField) { return "CAST(" + value(AField) + " AS VARCHAR(12))"; }};
    const TTemplate& t = templates.at(table);
    const std::string select =
        "SELECT * FROM " + table + " WHERE " + (e.ServerWrites ? kTrue : Condition(t.Entry, t.Rows, carried, record)) +
        governed;
    // A view of the name with other text or columns (a hash's collision,
    // or a table changed since) is left alone for another name.
    auto made = [&](TDbSession& ADb, const std::string& AName) -> std::optional<bool> {
      const TResult r = ADb.Execute(
          "SELECT IIF(r.RDB$VIEW_SOURCE = " + Quote(select) +
              ", 1, 0), (SELECT COUNT(*) FROM RDB$RELATION_FIELDS f WHERE f.RDB$RELATION_NAME = r.RDB$RELATION_NAME) "
              "FROM RDB$RELATIONS r WHERE r.RDB$RELATION_NAME = ?",
          {TParam::Text(AName)});
      if (r.Rows.empty()) return std::nullopt;
      return r.Rows[0].at(0).value_or("") == "1" && Trim(r.Rows[0].at(1).value_or("")) == std::to_string(integer.size());
    };
    for (int salt = 0;; ++salt) {
      if (salt == 8) throw EDbError(EDbError::TKind::Other, "the data rights' view of " + table + " cannot be named");
      const std::string name = UserViewName(ACode, select + columns, salt);
      std::optional<bool> fits = made(AOwner, name);
      if (!fits) {
        try {
          ddl().ExecuteDdl("CREATE VIEW " + name + " AS " + select);
          fits = true;
        } catch (const EDbError&) {
          // Made meanwhile by another connection of the database's?
          fits = made(ddl(), name);
          if (!fits) throw;
        }
        if (*fits) {
          // A user adds to the table itself; UPDATE OR INSERT names the view.
          ddl().ExecuteDdl("GRANT SELECT, INSERT, UPDATE, DELETE ON " + name + " TO USER " + user);
          if (e.Governor.Column) ddl().ExecuteDdl("GRANT SELECT ON " + views.at(e.Governor.Table) + " TO VIEW " + name);
        }
      }
      if (*fits) {
        views[table] = name;
        break;
      }
    }
  }
  return views;
}

// The views a user's statements name now, by user: a new connection of his
// puts its views here for all his sessions (the database file, the code).
struct TUserViews {
  std::mutex Lock;
  std::map<std::pair<std::string, long long>, std::shared_ptr<const std::map<std::string, std::string>>> Current;
};
TUserViews& UserViews() {
  static TUserViews v;
  return v;
}
// Drops the users' views no statement holds (a view another reads goes
// after it; Firebird refuses to drop one in use).
void SweepUserViews(TDbSession& AOwner, const std::string& AFile) {
  {
    std::lock_guard g(UserViews().Lock);
    std::erase_if(UserViews().Current, [&](const auto& AEntry) { return AEntry.first.first == AFile; });
  }
  std::vector<std::string> left;
  for (const std::string& v : Column(AOwner, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                             "RDB$RELATION_NAME STARTING WITH 'TARVO_P' AND RDB$VIEW_BLR IS NOT NULL"))
    if (IsUserView(v)) left.push_back(v);
  for (bool dropped = true; dropped && !left.empty();) {
    dropped = false;
    for (auto v = left.begin(); v != left.end();) {
      try {
        AOwner.ExecuteDdl("DROP VIEW " + *v);
        v = left.erase(v);
        dropped = true;
      } catch (const EDbError&) {
        ++v;
      }
    }
  }
}

// ---- end of the user's reads (Firebird) ----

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
  // The walk finds a table's entry by its name's upper-cased, trimmed text.
  ADb.Execute("CREATE INDEX IF NOT EXISTS tarvo_ix_db_tables_name ON g_db_tables ((upper(trim(tabname))))");
  ADb.Execute(SessionCodeFunction(prefix));
  ADb.Execute(RightsFunction(prefix));
  ADb.Execute(RightsWhyFunction(prefix));
  MakeForgetProcedures(ADb, {admin, client});
  // Whether the session's user is a party of a message, or its sender, asked
  // by the row policies of the message tables, which cannot read each
  // other's rows under their own policies (each asks the other): run as
  // the tables' owner, for the session's own user only.
  const TMessageTables messages = MessageTables();
  const bool messaging =
      messages.Messages && messages.Statuses &&
      !ADb.Execute("SELECT 1 WHERE to_regclass($1) IS NOT NULL AND to_regclass($2) IS NOT NULL",
                   {TParam::Text(Lower(messages.Messages->Name)), TParam::Text(Lower(messages.Statuses->Name))})
           .Rows.empty();
  const std::string sessionUser = Quoted(prefix + "_session_code") + "()";
  auto isSessionUser = [&](const std::string& ACode) { return ACode + " = " + sessionUser; };
  const std::string messageParty = Quoted(prefix + "_message_party"), messageSent = Quoted(prefix + "_message_sent");
  if (messaging) {
    const std::string definer =
        "(p_message integer) RETURNS boolean LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS "
        "$tarvo$ SELECT ";
    ADb.Execute("CREATE OR REPLACE FUNCTION " + messageParty + definer +
                MessageParty(messages, true, "p_message", isSessionUser) + " $tarvo$");
    ADb.Execute("CREATE OR REPLACE FUNCTION " + messageSent + definer + "EXISTS (SELECT 1 FROM " +
                Lower(messages.Messages->Name) + " m WHERE m.id = p_message AND " +
                SentByUser(*messages.Messages, true, "m.", isSessionUser) + ") $tarvo$");
    for (const std::string& f : {messageParty, messageSent}) {
      ADb.Execute("REVOKE ALL ON FUNCTION " + f + "(integer) FROM PUBLIC");
      ADb.Execute("GRANT EXECUTE ON FUNCTION " + f + "(integer) TO " + admin + ", " + client);
    }
  }
  // The account check the server puts before a user's statements (see the
  // schema) is run by the users' own sessions, nobody else's.
  if (!ADb.Execute("SELECT 1 WHERE to_regprocedure('tarvo_account_check(boolean)') IS NOT NULL").Rows.empty())
    ADb.Execute("GRANT EXECUTE ON FUNCTION tarvo_account_check(boolean) TO " + admin + ", " + client);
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
    if (cls == TTableClass::AddOnly) {
      if (kind == "r") ADb.Execute("GRANT INSERT ON " + table + " TO " + client);
      continue;
    }
    if (readable.size() == columns.size())
      ADb.Execute("GRANT SELECT ON " + table + " TO " + client);
    else if (!readable.empty())
      ADb.Execute("GRANT SELECT (" + Joined(readable) + ") ON " + table + " TO " + client);
    const TTableEntry* e = EntryOf(upper);
    if (writable && kind == "r") {
      if ((cls == TTableClass::Message || cls == TTableClass::MessageStatus) && !messaging) {
        // (a part not built: the tables as ordinary ones)
        ADb.Execute("GRANT INSERT, UPDATE, DELETE ON " + table + " TO " + client);
      } else if (cls == TTableClass::Message) {
        ADb.Execute("GRANT INSERT ON " + table + " TO " + client);
      } else if (cls == TTableClass::MessageStatus) {
        std::vector<std::string> own;
        for (const char* c : e->OwnColumns) own.push_back(Lower(c));
        ADb.Execute("GRANT INSERT, UPDATE (" + Joined(own) + ") ON " + table + " TO " + client);
      } else if (cls == TTableClass::RightsGoverned && e->ServerWrites) {
        // read only
      } else if (cls == TTableClass::Ordinary || cls == TTableClass::RightsGoverned ||
          (cls == TTableClass::OwnRows && e->OwnColumns.empty())) {
        ADb.Execute(std::string("GRANT ") + (cls == TTableClass::OwnRows && !e->AddsOwnRows ? "UPDATE" : "INSERT, UPDATE, DELETE") +
                    " ON " + table + " TO " + client);
      } else if (cls == TTableClass::OwnRows || cls == TTableClass::Correspondence) {
        std::vector<std::string> own;
        for (const char* c : e->OwnColumns) own.push_back(Lower(c));
        ADb.Execute("GRANT UPDATE (" + Joined(own) + ") ON " + table + " TO " + client);
        if (cls == TTableClass::Correspondence) ADb.Execute("GRANT INSERT, DELETE ON " + table + " TO " + client);
      }
    }
    const bool message = messaging && (cls == TTableClass::Message || cls == TTableClass::MessageStatus);
    if (kind != "r" || (cls != TTableClass::OwnRows && cls != TTableClass::RightsGoverned &&
                        cls != TTableClass::Correspondence && !message))
      continue;
    // The rows a user reaches: administrators every one.
    ADb.Execute("ALTER TABLE " + table + " ENABLE ROW LEVEL SECURITY");
    Policy(ADb, table, "tarvo_admin", "ALL", admin, "TRUE", "TRUE");
    if (cls == TTableClass::Message) {
      const std::string sent = SentByUser(*e, true, "", isSessionUser);
      Policy(ADb, table, "tarvo_read", "SELECT", client, sent + " OR " + messageParty + "(id)", "");
      Policy(ADb, table, "tarvo_add", "INSERT", client, "", sent);
      for (const char* p : {"tarvo_change", "tarvo_delete"}) ADb.Execute(std::string("DROP POLICY IF EXISTS ") + p + " ON " + table);
    } else if (cls == TTableClass::MessageStatus) {
      const std::string message = Lower(e->MessageOf), own = OwnStatus(*e, true, "", isSessionUser);
      Policy(ADb, table, "tarvo_read", "SELECT", client, messageParty + "(" + message + ")", "");
      Policy(ADb, table, "tarvo_add", "INSERT", client, "", messageSent + "(" + message + ")");
      Policy(ADb, table, "tarvo_change", "UPDATE", client, own, own);
      ADb.Execute("DROP POLICY IF EXISTS tarvo_delete ON " + table);
    } else if (cls == TTableClass::Correspondence) {
      const std::string user = Quoted(prefix + "_session_code") + "()";
      const TCorrespondenceRows rows =
          CorrespondenceRows(*e, true, "", [&](const std::string& ACode) { return ACode + " = " + user; });
      Policy(ADb, table, "tarvo_read", "SELECT", client, rows.Read, "");
      Policy(ADb, table, "tarvo_change", "UPDATE", client, rows.Change, rows.Change);
      Policy(ADb, table, "tarvo_add", "INSERT", client, "", rows.Add);
      Policy(ADb, table, "tarvo_delete", "DELETE", client, rows.Delete, "");
    } else if (cls == TTableClass::OwnRows) {
      const std::string own = OwnRowCondition(*e, true, "", isSessionUser);
      std::string read = e->AllRowsRead ? std::string("TRUE") : own;
      if (e->Common) read = Lower(e->Owner) + " = " + e->Common + " OR " + own;
      Policy(ADb, table, "tarvo_read", "SELECT", client, read, "");
      Policy(ADb, table, "tarvo_change", "UPDATE", client, own, own);
      Policy(ADb, table, "tarvo_add", "INSERT", client, "", own);
      Policy(ADb, table, "tarvo_delete", "DELETE", client, own, "");
    } else {
      // A row reached through a governing record's key: that record may
      // be edited, besides the row's own rights.
      std::string governed;
      if (e->Governor.Column) {
        std::vector<std::string> governing;
        for (const std::string& c : Column(ADb, "SELECT upper(attname) FROM pg_attribute WHERE attrelid = "
                                                "to_regclass(?) AND attnum > 0 AND NOT attisdropped",
                                           {TParam::Text(Lower(e->Governor.Table))}))
          governing.push_back(c);
        governed = " AND " + GovernedRows(*e, true, name + ".", Quoted(Lower(e->Governor.Table)),
                                          e->Governor.WritesWhenRead ? std::nullopt : std::optional(governing), prefix);
      }
      auto rights = [&](int AOp) {
        return Quoted(prefix + "_rights") + "(" + RightsArguments(upper, std::to_string(AOp), columns, "", true) + ")" +
               governed;
      };
      // A user reads by a policy of his own role (WriteReadRights), made
      // when his statements' connection opens; without one he reads no
      // row. The key checks and the probe of a refused edit, which must see
      // past his reads, are the server's own ("68", "69", "07").
      ADb.Execute("DROP POLICY IF EXISTS tarvo_read ON " + table);
      Policy(ADb, table, "tarvo_change", "UPDATE", client, rights(2), rights(2));
      Policy(ADb, table, "tarvo_add", "INSERT", client, "", rights(3));
      Policy(ADb, table, "tarvo_delete", "DELETE", client, rights(4), "");
    }
  }
}

// Firebird: the name of a table's trigger that holds a user to his rows
// (Firebird's names have 31 characters at most, so a long table's is cut).
std::string OwnTriggerName(const std::string& ATable) { return ("TARVO_OWN_" + ATable).substr(0, 31); }

// Firebird: the session's user is "TARVO_U<code>"; the rows of the tables
// kept to their owners are held to his own by triggers, which refuse any
// other row a user's session (not an administrator's) would write.
std::string OwnRowsTrigger(const TTableEntry& AEntry) {
  const std::string c = AEntry.Owner;
  std::string body =
      "CREATE OR ALTER TRIGGER " + OwnTriggerName(AEntry.Name) + " FOR " + AEntry.Name +
      " ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 32000 AS DECLARE OWN INTEGER; BEGIN "
      "IF (CURRENT_USER STARTING WITH 'TARVO_U' AND CURRENT_ROLE IS DISTINCT FROM 'TARVO_R_ADMIN') THEN BEGIN "
      "OWN = CAST(SUBSTRING(CURRENT_USER FROM 8) AS INTEGER); ";
  auto own = [&](const std::string& ARecord) {
    return "(" + OwnRowCondition(AEntry, false, ARecord, [](const std::string& ACode) { return ACode + " = OWN"; }) +
           ") IS NOT TRUE";
  };
  if (!AEntry.AddsOwnRows) body += "IF (INSERTING OR DELETING) THEN EXCEPTION TARVO_OWN_ROWS; ";
  body += "IF ((INSERTING OR UPDATING) AND " + own("NEW.") + ") THEN EXCEPTION TARVO_OWN_ROWS; ";
  body += "IF ((UPDATING OR DELETING) AND " + own("OLD.") + ") THEN EXCEPTION TARVO_OWN_ROWS; ";
  return body + "END END";
}

// Firebird: a message is added by its sender alone and never changed or
// deleted by a user; a status row is added by its message's sender and
// changed by its own party, in the state columns only.
std::string MessageTrigger(const TTableEntry& AEntry, const std::vector<std::string>& AColumns) {
  const TMessageTables t = MessageTables();
  auto isOwn = [](const std::string& ACode) { return ACode + " = OWN"; };
  std::string body = "CREATE OR ALTER TRIGGER " + OwnTriggerName(AEntry.Name) + " FOR " + AEntry.Name +
                     " ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 32000 AS DECLARE OWN INTEGER; BEGIN "
                     "IF (CURRENT_USER STARTING WITH 'TARVO_U' AND CURRENT_ROLE IS DISTINCT FROM 'TARVO_R_ADMIN') "
                     "THEN BEGIN OWN = CAST(SUBSTRING(CURRENT_USER FROM 8) AS INTEGER); ";
  if (AEntry.Class == TTableClass::Message) {
    body += "IF (INSERTING AND (" + SentByUser(AEntry, false, "NEW.", isOwn) +
            ") IS NOT TRUE) THEN EXCEPTION TARVO_OWN_ROWS; IF (UPDATING OR DELETING) THEN EXCEPTION TARVO_OWN_ROWS; ";
  } else {
    std::string fixed;
    for (const std::string& c : AColumns)
      if (std::none_of(AEntry.OwnColumns.begin(), AEntry.OwnColumns.end(), [&](const char* o) { return c == o; }))
        fixed += " OR NEW." + c + " IS DISTINCT FROM OLD." + c;
    // (a variable inside a statement is named with a colon)
    body += "IF (INSERTING AND NOT EXISTS (SELECT 1 FROM " + std::string(t.Messages->Name) + " m WHERE m.ID = NEW." +
            AEntry.MessageOf + " AND " +
            SentByUser(*t.Messages, false, "m.", [](const std::string& ACode) { return ACode + " = :OWN"; }) +
            ")) THEN EXCEPTION TARVO_OWN_ROWS; IF (UPDATING AND ((" + OwnStatus(AEntry, false, "OLD.", isOwn) +
            ") IS NOT TRUE" + fixed + ")) THEN EXCEPTION TARVO_OWN_ROWS; IF (DELETING) THEN EXCEPTION TARVO_OWN_ROWS; ";
  }
  return body + "END END";
}

// Firebird: the rows of a correspondence table a user's session writes (see
// the table of classes); of the rows sent to him only the read mark changes.
std::string CorrespondenceTrigger(const TTableEntry& AEntry, const std::vector<std::string>& AColumns) {
  auto rows = [&](const std::string& ARecord) {
    return CorrespondenceRows(AEntry, false, ARecord, [](const std::string& ACode) { return ACode + " = OWN"; });
  };
  const TCorrespondenceRows added = rows("NEW."), before = rows("OLD."), after = rows("NEW.");
  std::string fixed;
  for (const std::string& c : AColumns)
    if (std::none_of(AEntry.OwnColumns.begin(), AEntry.OwnColumns.end(), [&](const char* o) { return c == o; }))
      fixed += " OR NEW." + c + " IS DISTINCT FROM OLD." + c;
  return "CREATE OR ALTER TRIGGER " + OwnTriggerName(AEntry.Name) + " FOR " + AEntry.Name +
         " ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 32000 AS DECLARE OWN INTEGER; BEGIN "
         "IF (CURRENT_USER STARTING WITH 'TARVO_U' AND CURRENT_ROLE IS DISTINCT FROM 'TARVO_R_ADMIN') THEN BEGIN "
         "OWN = CAST(SUBSTRING(CURRENT_USER FROM 8) AS INTEGER); "
         "IF (INSERTING AND (" + added.Add + ") IS NOT TRUE) THEN EXCEPTION TARVO_OWN_ROWS; "
         "IF (UPDATING AND ((" + before.Change + ") IS NOT TRUE OR (" + after.Change + ") IS NOT TRUE" + fixed +
         ")) THEN EXCEPTION TARVO_OWN_ROWS; "
         "IF (DELETING AND (" + before.Delete + ") IS NOT TRUE) THEN EXCEPTION TARVO_OWN_ROWS; END END";
}

// The name of a table's rights trigger: Firebird's names have 31
// characters at most, so a long table's is cut.
std::string FirebirdRightsTriggerName(const std::string& ATable) { return ("TARVO_RIGHTS_" + ATable).substr(0, 31); }

// AGoverning: the columns of the governing table of a table governed by
// another record's (TTableEntry::Governor), whose rows the trigger holds
// to the records the user may edit.
std::string FirebirdRightsTrigger(const TTableEntry& AEntry, const std::vector<std::string>& AColumns,
                                  const std::vector<std::string>& AGoverning) {
  const std::string table = AEntry.Name;
  auto args = [&](const char* ARecord, const std::string& AOp) {
    return RightsArguments(table, AOp, AColumns, std::string(ARecord) + ".", false);
  };
  auto governed = [&](const char* ARecord) -> std::string {
    if (!AEntry.Governor.Column) return {};
    // (the shared view of the governing table holds its rows to those the
    // user reads)
    if (AEntry.Governor.WritesWhenRead)
      return " OR NOT " + GovernedRows(AEntry, false, std::string(ARecord) + ".", OwnRowsView(AEntry.Governor.Table),
                                       std::nullopt, "");
    return " OR NOT " + GovernedRows(AEntry, false, std::string(ARecord) + ".", AEntry.Governor.Table, AGoverning, "");
  };
  const std::string head = "CREATE OR ALTER TRIGGER " + FirebirdRightsTriggerName(table) + " FOR " + table +
                           " ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 32000 AS BEGIN "
                           "IF (CURRENT_USER STARTING WITH 'TARVO_U' AND CURRENT_ROLE IS DISTINCT FROM 'TARVO_R_ADMIN') "
                           "THEN BEGIN ";
  if (AEntry.ServerWrites) return head + "EXCEPTION TARVO_DATA_RIGHTS; END END";
  return head + "IF (UPDATING OR DELETING) THEN IF ((SELECT OK FROM TARVO_RIGHTS(" + args("OLD", "IIF(UPDATING, 2, 4)") +
         ")) IS DISTINCT FROM 1" + governed("OLD") + ") THEN EXCEPTION TARVO_DATA_RIGHTS; "
         "IF (INSERTING OR UPDATING) THEN IF ((SELECT OK FROM TARVO_RIGHTS(" + args("NEW", "IIF(INSERTING, 3, 2)") +
         ")) IS DISTINCT FROM 1" + governed("NEW") + ") THEN EXCEPTION TARVO_DATA_RIGHTS; END END";
}

void GrantFirebird(TDbSession& ADb, const TDbUsers& AUsers) {
  const std::string admin = "ROLE " + AUsers.Admin.Role, client = "ROLE " + AUsers.Client.Role;
  for (const std::string& role : {AUsers.Admin.Role, AUsers.Client.Role})
    if (Column(ADb, "SELECT TRIM(RDB$ROLE_NAME) FROM RDB$ROLES WHERE RDB$ROLE_NAME = ?", {TParam::Text(role)}).empty())
      ADb.ExecuteDdl("CREATE ROLE " + role);
  ADb.ExecuteDdl("CREATE OR ALTER EXCEPTION TARVO_OWN_ROWS 'Brak uprawnień do zmiany wierszy innego użytkownika'");
  ADb.ExecuteDdl("CREATE OR ALTER EXCEPTION TARVO_DATA_RIGHTS 'Brak uprawnień do danych tego rekordu'");
  // The walk finds a table's entry and template rows by its name as the
  // dictionary's upper-cased, trimmed text, for every record it decides:
  // an index of that text keeps it from reading the whole dictionary each
  // time.
  if (Column(ADb, "SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'TARVO_IX_DB_TABLES_NAME'").empty())
    ADb.ExecuteDdl("CREATE INDEX TARVO_IX_DB_TABLES_NAME ON G_DB_TABLES COMPUTED BY (UPPER(TRIM(TABNAME)))");
  // The triggers that ask the procedure go first: a procedure whose
  // parameters change cannot be altered while they use it. They are made
  // again below.
  for (const std::string& trigger : Column(ADb, "SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE "
                                                "RDB$TRIGGER_NAME STARTING WITH 'TARVO_RIGHTS_'"))
    ADb.ExecuteDdl("DROP TRIGGER " + trigger);
  // So do the views that ask it for the rows a user reads, when it cannot
  // be altered under them.
  try {
    ADb.ExecuteDdl(FirebirdRightsProcedure());
  } catch (const EDbError&) {
    // The views over a governing record's view go before it.
    std::vector<const TTableEntry*> views;
    for (const TTableEntry& e : Tables()) views.insert(views.begin(), &e);
    for (const TTableEntry* v : views)
      if (const TTableEntry& e = *v; e.ThroughView && e.Class == TTableClass::RightsGoverned &&
          !Column(ADb, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", {TParam::Text(OwnRowsView(e.Name))})
               .empty())
        ADb.ExecuteDdl("DROP VIEW " + OwnRowsView(e.Name));
    ADb.ExecuteDdl(FirebirdRightsProcedure());
  }
  // The triggers raise them and ask the procedure in the sessions of both.
  for (const std::string& role : {admin, client}) {
    for (const char* e : {"TARVO_OWN_ROWS", "TARVO_DATA_RIGHTS"})
      ADb.ExecuteDdl("GRANT USAGE ON EXCEPTION " + std::string(e) + " TO " + role);
    ADb.ExecuteDdl("GRANT EXECUTE ON PROCEDURE TARVO_RIGHTS TO " + role);
  }
  MakeForgetProcedures(ADb, {admin, client});
  // Grants only add (REVOKE ALL ON ALL would want the security database,
  // which the embedded engine has not): the same grants are given each time.
  for (const std::string& g :
       Column(ADb, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
    for (const std::string& user : {admin, client}) ADb.ExecuteDdl("GRANT USAGE ON SEQUENCE " + Quoted(g) + " TO " + user);
  // Takes back from the users' role what an earlier grant gave it (S
  // select, I insert, U update, D delete).
  auto revoke = [&](const std::string& ARelation, std::string_view APrivileges) {
    for (const char privilege : APrivileges)
      if (Column(ADb, "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND RDB$RELATION_NAME = ? AND "
                      "RDB$PRIVILEGE = ?",
                 {TParam::Text(AUsers.Client.Role), TParam::Text(ARelation), TParam::Text(std::string(1, privilege))})
              .at(0) != "0")
        ADb.ExecuteDdl(std::string("REVOKE ") +
                       (privilege == 'S'   ? "SELECT"
                        : privilege == 'I' ? "INSERT"
                        : privilege == 'U' ? "UPDATE"
                                           : "DELETE") +
                       " ON " + Quoted(ARelation) + " FROM " + client);
  };
  // The views of the tables reached through one: of a table kept to its
  // owners the common rows and the session user's own ("TARVO_U<code>"; no
  // cast, which would fail for another user), of a rights-governed table
  // the rows the procedure lets the session's user read. Through them a
  // user reads, changes and deletes; he adds to the table itself, which he
  // may not read.
  auto columnsOf = [&](const std::string& ATable) {
    return Column(ADb, "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?",
                  {TParam::Text(ATable)});
  };
  // (no cast, which would fail for another user)
  auto sessionUser = [](const std::string& ACode) { return "'TARVO_U' || " + ACode + " = CURRENT_USER"; };
  for (const TTableEntry& e : Tables()) {
    if (!e.ThroughView) continue;
    const std::vector<std::string> columns = columnsOf(e.Name);
    if (columns.empty()) continue;  // a table of a part not built
    std::string select = "SELECT * FROM " + std::string(e.Name) + " WHERE ";
    if (e.Class == TTableClass::RightsGoverned) {
      select += e.ServerWrites ? "1 = 1"
                               : "(SELECT OK FROM TARVO_RIGHTS(" + RightsArguments(e.Name, "1", columns, "", false) + ")) = 1";
      if (e.Governor.Column)
        select += " AND " + GovernedRows(e, false, std::string(e.Name) + ".", OwnRowsView(e.Governor.Table), std::nullopt, "");
    } else if (e.Class == TTableClass::Correspondence) {
      select += CorrespondenceRows(e, false, "", sessionUser).Read;
    } else if (e.Class == TTableClass::Message || e.Class == TTableClass::MessageStatus) {
      const TMessageTables t = MessageTables();
      if (columnsOf(t.Messages->Name).empty() || columnsOf(t.Statuses->Name).empty()) continue;
      const std::string key = std::string(e.Name) + "." + (e.Class == TTableClass::Message ? "ID" : e.MessageOf);
      select += MessageParty(t, false, key, sessionUser);
    } else {
      const std::string owner = e.Owner;
      select += (e.Common ? owner + " = " + e.Common + " OR " : std::string()) +
                OwnRowCondition(e, false, "", sessionUser);
    }
    // A view as it should be is left alone: the users' sessions may be
    // using it.
    const std::string view = OwnRowsView(e.Name);
    const std::vector<std::string> source =
        Column(ADb, "SELECT CAST(RDB$VIEW_SOURCE AS VARCHAR(8000)) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?",
               {TParam::Text(view)});
    if (source.empty() || Trim(source[0]) != select || columnsOf(view).size() != columns.size())
      ADb.ExecuteDdl("CREATE OR ALTER VIEW " + view + " AS " + select);
    if (e.Class == TTableClass::RightsGoverned) ADb.ExecuteDdl("GRANT EXECUTE ON PROCEDURE TARVO_RIGHTS TO VIEW " + view);
    if (e.Governor.Column) ADb.ExecuteDdl("GRANT SELECT ON " + OwnRowsView(e.Governor.Table) + " TO VIEW " + view);
    if (e.Class == TTableClass::Message || e.Class == TTableClass::MessageStatus)
      for (const TTableEntry* m : {MessageTables().Messages, MessageTables().Statuses})
        ADb.ExecuteDdl("GRANT SELECT ON " + std::string(m->Name) + " TO VIEW " + view);
    revoke(e.Name, "SUD");
  }
  const TResult rels = ADb.Execute(
      "SELECT TRIM(RDB$RELATION_NAME), IIF(RDB$VIEW_BLR IS NULL, 1, 0) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
  for (const TRow& r : rels.Rows) {
    const std::string name = r[0].value_or("");
    const std::string upper = Upper(name), table = Quoted(name);
    const TTableClass cls = ClassOfTable(upper);
    if (cls == TTableClass::Queue || IsUserView(upper)) continue;
    ADb.ExecuteDdl("GRANT SELECT, INSERT, UPDATE, DELETE ON " + table + " TO " + admin);
    const TTableEntry* e = EntryOf(upper);
    if (cls == TTableClass::AddOnly) {
      const bool isTable = r[1].value_or("") == "1";
      if (isTable) ADb.ExecuteDdl("GRANT INSERT ON " + table + " TO " + client);
      revoke(name, isTable ? "SUD" : "SIUD");
      continue;
    }
    const bool message = cls == TTableClass::Message || cls == TTableClass::MessageStatus;
    if (e && e->ThroughView) {
      if (!e->ServerWrites) ADb.ExecuteDdl("GRANT INSERT ON " + table + " TO " + client);
      else revoke(name, "I");
      const std::vector<std::string> governing =
          e->Governor.Column ? columnsOf(e->Governor.Table) : std::vector<std::string>{};
      ADb.ExecuteDdl(cls == TTableClass::OwnRows          ? OwnRowsTrigger(*e)
                     : cls == TTableClass::Correspondence ? CorrespondenceTrigger(*e, columnsOf(name))
                     : message                            ? MessageTrigger(*e, columnsOf(name))
                                                          : FirebirdRightsTrigger(*e, columnsOf(name), governing));
      // The trigger reads the governing records, which the users' role
      // reads only through their view (or, where the rows are written when
      // the record is read, the view itself).
      if (e->Governor.Column)
        ADb.ExecuteDdl("GRANT SELECT ON " +
                       (e->Governor.WritesWhenRead ? OwnRowsView(e->Governor.Table) : std::string(e->Governor.Table)) +
                       " TO TRIGGER " + FirebirdRightsTriggerName(upper));
      if (cls == TTableClass::MessageStatus)
        ADb.ExecuteDdl("GRANT SELECT ON " + std::string(MessageTables().Messages->Name) + " TO TRIGGER " + OwnTriggerName(name));
      continue;
    }
    ADb.ExecuteDdl("GRANT SELECT ON " + table + " TO " + client);
    if (cls == TTableClass::OwnRows && !e->OwnColumns.empty()) {
      std::string own;
      for (const char* c : e->OwnColumns) own += (own.empty() ? "" : ", ") + std::string(c);
      ADb.ExecuteDdl("GRANT UPDATE (" + own + ") ON " + table + " TO " + client);
    } else if (cls != TTableClass::Administrative) {
      ADb.ExecuteDdl("GRANT INSERT, UPDATE, DELETE ON " + table + " TO " + client);
    }
    if (cls == TTableClass::OwnRows) ADb.ExecuteDdl(OwnRowsTrigger(*e));
  }
}

}  // namespace

bool IsAdminTable(std::string_view AUpperName) {
  const TTableEntry* e = EntryOf(AUpperName);
  return e && (e->Class == TTableClass::Administrative || (e->Class == TTableClass::OwnRows && !e->HeldByDatabase));
}

bool HasPasskey(std::string_view AUpperName) {
  const TTableEntry* e = EntryOf(AUpperName);
  return e && std::any_of(e->Secret.begin(), e->Secret.end(), [](const char* c) { return std::string_view(c) == "PASSKEY"; });
}

bool HasSecret(std::string_view AUpperName) {
  // The Firebird views of a table hold its columns: the shared one by the
  // table's name, a user's own (IsUserView) by a name that does not tell
  // the table, so any of them.
  const std::string_view shared = "TARVO_V_";
  if (IsUserView(AUpperName)) return true;
  const TTableEntry* e =
      EntryOf(AUpperName.substr(0, shared.size()) == shared ? AUpperName.substr(shared.size()) : AUpperName);
  return e && !e->Secret.empty();
}

bool IsOwnUserColumn(std::string_view AUpperName) {
  const TTableEntry* e = EntryOf("G_USERS");
  return e && std::any_of(e->OwnColumns.begin(), e->OwnColumns.end(),
                          [&](const char* c) { return AUpperName == c; });
}

std::vector<std::string> GovernedKey(std::string_view AUpperTable) {
  const TTableEntry* e = EntryOf(AUpperTable);
  if (!e || e->Class != TTableClass::RightsGoverned) return {};
  return {e->Key.begin(), e->Key.end()};
}

std::vector<std::string> RightsVectorColumns(TDbSession& ADb, const std::string& AUpperTable) {
  const std::vector<std::string> columns =
      ADb.Dialect() == TDialect::Firebird
          ? Column(ADb, "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ?",
                   {TParam::Text(AUpperTable)})
          : Column(ADb, "SELECT upper(attname) FROM pg_attribute WHERE attrelid = to_regclass(?) AND attnum > 0 AND "
                        "NOT attisdropped",
                   {TParam::Text(Lower(AUpperTable))});
  std::vector<std::string> carried;
  for (const char* f : kRecordFields)
    if (std::find(columns.begin(), columns.end(), f) != columns.end()) carried.push_back(f);
  return carried;
}

std::string RightsProbeSql(const TDbConfig& AOwner, const std::string& AUpperTable, int AOp,
                           const std::map<std::string, std::optional<long long>>& AValues) {
  const bool pg = AOwner.Dialect == TDialect::PostgreSQL;
  const std::string args = RightsArguments(
      AUpperTable, std::to_string(AOp),
      [&](const std::string& f) -> std::optional<std::string> {
        const auto v = AValues.find(f);
        if (v == AValues.end()) return std::nullopt;
        return v->second ? std::to_string(*v->second) : std::string(pg ? "NULL::integer" : "NULL");
      },
      pg);
  if (pg) return "SELECT o_ok, o_field, o_good FROM " + Quoted(RolePrefix(AOwner) + "_rights_why") + "(" + args + ")";
  return "SELECT OK, WHY_FIELD, WHY_GOOD FROM TARVO_RIGHTS(" + args + ")";
}

std::string OwnRowsView(std::string_view AUpperTable) { return "TARVO_V_" + std::string(AUpperTable); }

bool ReachedThroughView(TDialect ADialect, std::string_view AUpperTable) {
  const TTableEntry* e = EntryOf(AUpperTable);
  return ADialect == TDialect::Firebird && e && e->ThroughView;
}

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
  return CheckSecretColumns(*tokens);
}

std::optional<std::string> CheckSecretColumns(const std::vector<TSqlToken>& t) {
  // The password keys have rules of their own in the gate (a user sets his
  // own and never reads one); these are the other secrets.
  auto gates = [](const char* AColumn) { return std::string_view(AColumn) != "PASSKEY"; };
  static const std::unordered_set<std::string_view> kSecrets = [&] {
    std::unordered_set<std::string_view> secrets;
    for (const TTableEntry& e : Tables())
      for (const char* c : e.Secret)
        if (gates(c)) secrets.insert(c);
    return secrets;
  }();
  bool secretTable = false;
  for (const TSqlToken& k : t)
    if (k.Name())
      if (const TTableEntry* e = EntryOf(k.Text))
        for (const char* c : e->Secret) secretTable = secretTable || gates(c);
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].Name() && kSecrets.count(t[i].Text)) return "Kolumna " + t[i].Text + " nie jest dostępna";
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
    // The users' views of an earlier run are made again as they log in.
    SweepUserViews(*owner, AOwner.FirebirdFile);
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
    if (!AAdmin) {
      const std::pair<std::string, long long> key{AOwnerConfig.FirebirdFile, ACode};
      auto views = std::make_shared<const std::map<std::string, std::string>>(FirebirdReadViews(AOwner, AOwnerConfig, ACode));
      {
        std::lock_guard g(UserViews().Lock);
        UserViews().Current[key] = std::move(views);
      }
      c.Rewrite = [key](const std::string& ASql) {
        std::shared_ptr<const std::map<std::string, std::string>> now;
        {
          std::lock_guard g(UserViews().Lock);
          if (const auto v = UserViews().Current.find(key); v != UserViews().Current.end()) now = v->second;
        }
        // (Swept since: the shared views, until his next connection.)
        return now ? RouteOwnRows(TDialect::Firebird, ASql, false, *now) : RouteOwnRows(TDialect::Firebird, ASql, false);
      };
    }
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
  if (!AAdmin)
    for (const TTableEntry& e : Tables())
      if (e.Class == TTableClass::RightsGoverned &&
          !AOwner.Execute("SELECT 1 FROM pg_class WHERE oid = to_regclass($1)", {TParam::Text(Lower(e.Name))}).Rows.empty())
        WriteReadRights(AOwner, e.Name, ACode, c.User);
  c.Password = known->second;
  return c;
}

void DropDbUsers(const TDbConfig& AOwner) {
  if (AOwner.Dialect != TDialect::PostgreSQL) return;
  TDbConfig maintenance = AOwner;
  maintenance.PgDatabase = "postgres";
  auto db = OpenSession(maintenance);
  const std::string pattern = LikeLiteral(RolePrefix(AOwner)) + "\\_u%";
  for (const std::string& role :
       Column(*db, "SELECT rolname FROM pg_roles WHERE rolname LIKE ?", {TParam::Text(pattern)}))
    db->Execute("DROP ROLE IF EXISTS " + Quoted(role));
  for (const char* kind : {"admin", "client"}) db->Execute("DROP ROLE IF EXISTS " + Quoted(RoleName(AOwner, kind)));
}

}  // namespace apserver
