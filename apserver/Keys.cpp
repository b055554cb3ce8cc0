#include "apserver/Keys.h"

#include <algorithm>
#include <cctype>

#include "apserver/Grants.h"
#include "apserver/ProcText.h"

namespace apserver {

namespace {

// ---- The tables that carry a key ----
const std::vector<TKeyTable>& KeyTables() {
  static const std::vector<TKeyTable> kTables = {
      // The course offer: its forms and block memberships go with a course;
      // classes and students' entries of it keep a course from deletion.
      {"D_OFFER",
       {"CODE"},
       {{"D_OFRFRM", {"OFR_CD"}, TOnDelete::Cascade},
        {"D_OFRBLK", {"OFR_CD"}, TOnDelete::Cascade},
        {"D_UNITS", {"OFR_CD"}, TOnDelete::Refuse},
        {"D_COURSES", {"OFR_CD"}, TOnDelete::Refuse},
        {"D_COURSES", {"REPOFR_CD"}, TOnDelete::Refuse}}},
      {"D_BLOCKS", {"CODE"}, {{"D_OFRBLK", {"BLK_CD"}, TOnDelete::Cascade}}},
      // A class of a semester: its teachers, meetings and links to other
      // classes (as the main one and as the linked one) go with it; the
      // students' entries keep it while anyone is entered. A key change
      // moves all of them.
      {"D_UNITS",
       {"SEM", "CODE"},
       {{"D_UTSTCH", {"SEM", "UTS_CD"}, TOnDelete::Cascade},
        {"D_UTSDAY", {"SEM", "UTS_CD"}, TOnDelete::Cascade},
        {"D_UTSSUB", {"SEM", "MAIN_CODE"}, TOnDelete::Cascade},
        {"D_UTSSUB", {"SEM", "SUB_CODE"}, TOnDelete::Cascade},
        {"D_COURSES", {"SEM", "UTS_CD"}, TOnDelete::Refuse, {}, nullptr,
         "Na zajęcia są zapisani studenci - nie można ich usunąć."}}},
      // Student groups: memberships and set entries go with a group. Group
      // and major sets: their entries go with them; classes meant for or
      // restricted to a set keep it from deletion.
      {"D_GROUPS",
       {"CODE"},
       {{"D_STDGRP", {"GRP_CD"}, TOnDelete::Cascade}, {"D_GRPSETDEF", {"GRP_CD"}, TOnDelete::Cascade}}},
      {"D_GRPSET",
       {"CODE"},
       {{"D_GRPSETDEF", {"GRPSET_CD"}, TOnDelete::Cascade},
        {"D_UNITS", {"GRPSET_DEST"}, TOnDelete::Refuse},
        {"D_UNITS", {"GRPSET_REST"}, TOnDelete::Refuse}}},
      {"D_MJRSET",
       {"CODE"},
       {{"D_MJRSETDEF", {"MJRSET_CD"}, TOnDelete::Cascade},
        {"D_UNITS", {"MJRSET_DEST"}, TOnDelete::Refuse},
        {"D_UNITS", {"MJRSET_REST"}, TOnDelete::Refuse}}},
      // A teaching place of a building: the class meetings held in it keep
      // it from deletion; a key change moves them with it.
      {"D_PLACES",
       {"OBJ_CD", "CODE"},
       {{"D_UTSDAY", {"OBJ_CD", "PLC_CD"}, TOnDelete::Refuse, {}, nullptr,
         "W sali odbywają się zajęcia - nie można jej usunąć."}}},
      // A study-plan frame head: its definitions and semester control go
      // with it, and a key change moves them.
      {"D_FRMHEAD", {"CODE"}, {{"D_FRAMES", {"FRM_CD"}, TOnDelete::Cascade}, {"D_SEMCTRL", {"FRM_CD"}, TOnDelete::Cascade}}},
      // A student's record: its semester headers, groups, course entries
      // (with their marks), registry operations, practices, extra
      // information and its photo go with it; its charges keep it. A key
      // change moves the headers, groups, entries and registry operations
      // and sets the identification key IDKEY.
      {"E_STUDENTS",
       {"UNV", "ALBUM", "DEGNO"},
       {{"C_DETAILS", {"WHO_ID"}, TOnDelete::Refuse, {"ID"}, "WHO = 1",
         "Student ma naliczone opłaty - nie można go usunąć."},
        {"D_STDSEM", {"UNV", "ALBUM", "DEGNO"}, TOnDelete::Cascade},
        {"D_STDGRP", {"UNV", "ALBUM", "DEGNO"}, TOnDelete::Cascade},
        {"D_COURSES", {"UNV", "ALBUM", "DEGNO"}, TOnDelete::Cascade, {}, nullptr, nullptr,
         {{"D_CRSMRK", {"CRS_ID"}, TOnDelete::Cascade, {"ID"}}}},
        {"E_STUDY_COURSE", {"UNV", "ALBUM", "DEGNO"}, TOnDelete::Cascade},
        {"E_STUDY_COURSE", {"STUDENT_ID"}, TOnDelete::Cascade, {"ID"}},
        {"E_PRACTICES", {"STUD_ID"}, TOnDelete::Cascade, {"ID"}},
        {"E_STUDENT_INFO", {"STUD_ID"}, TOnDelete::Cascade, {"ID"}},
        {"E_PHOTO", {"ID"}, TOnDelete::Cascade, {"PHOTO_ID"}, nullptr, nullptr, {}, true}},
       "ALBUM = 0",
       "Nie można usuwać studenta z numerem albumu równym 0.",
       "IDKEY",
       20},
      // A teacher: a key change moves the teacher's class-unit assignments,
      // history rows, class-term modifications, supervisions (both sides)
      // and registry events, and sets the identification key IDKEY. A
      // delete takes those (but the class-term modifications) with the
      // consultations, their requirements and the teacher's portal
      // permissions and functions (administrative: the server's procedure
      // deletes them after the teacher); his theses, class-term
      // modifications and bank accounts keep him.
      {"E_TEACHERS",
       {"CODE"},
       {{"D_UTSTCH", {"TCH_CD"}, TOnDelete::Cascade},
        {"D_TCHSEM", {"CODE"}, TOnDelete::Cascade},
        {"D_DUTY_DIFF", {"CODE"}, TOnDelete::Refuse, {}, nullptr,
         "Prowadzący ma modyfikacje terminów zajęć - nie można go usunąć."},
        {"D_SUPTCH", {"SUP_CODE"}, TOnDelete::Cascade},
        {"D_SUPTCH", {"TCH_CODE"}, TOnDelete::Cascade},
        {"E_TEACHERS_EWD_EVENTS", {"TCH_CD"}, TOnDelete::Cascade},
        {"E_DISSERTATION_TCH", {"TEACHER_ID"}, TOnDelete::Refuse, {"ID"}, nullptr,
         "Prowadzący jest przypisany do dyplomowań - nie można go usunąć."},
        {"C_USERSACC", {"WHO_ID"}, TOnDelete::Refuse, {"ID"}, "WHO = 2",
         "Prowadzący ma konta bankowe - nie można go usunąć."},
        {"E_TCH_CONSULT_SETUP", {"TEACHER_ID"}, TOnDelete::Cascade, {"ID"}},
        {"E_TEACHER_CONSULTATION", {"TEACHER_ID"}, TOnDelete::Cascade, {"ID"}},
        {"AUTH_USER_PERMS", {"WHO_ID"}, TOnDelete::Cascade, {"ID"}, "WHO = 2"},
        {"G_USERS_ASSIGNED_FUNCTION", {"WHO_ID"}, TOnDelete::Cascade, {"ID"}, "WHO = 2"}},
       nullptr,
       nullptr,
       "IDKEY",
       20},
  };
  return kTables;
}
// ---- end of the tables that carry a key ----

}  // namespace

const TKeyTable* KeyTableOf(const std::string& AUpperName) {
  for (const TKeyTable& t : KeyTables())
    if (AUpperName == t.Table) return &t;
  return nullptr;
}

// ---- The administrative rows that go with a deleted row ----
namespace {

std::string Lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The holders the procedure deletes, and the row's columns they hold (its
// parameters, in order).
std::vector<const TKeyHolder*> Forgotten(const TKeyTable& ATable) {
  std::vector<const TKeyHolder*> holders;
  for (const TKeyHolder& h : ATable.Holders)
    if (ForgottenByServer(h)) holders.push_back(&h);
  return holders;
}

std::vector<std::string> ForgetParameters(const TKeyTable& ATable) {
  std::vector<std::string> columns;
  for (const TKeyHolder* h : Forgotten(ATable))
    for (const char* of : h->Of)
      if (std::find(columns.begin(), columns.end(), of) == columns.end()) columns.emplace_back(of);
  return columns;
}

std::string ProcedureName(const TKeyTable& ATable) { return "TARVO_FORGET_" + std::string(ATable.Table); }

// The procedure's body: nothing while a row of the table carries the
// values; else each holder's rows that hold them.
std::string ForgetBody(TDialect ADialect, const TKeyTable& ATable) {
  const bool pg = ADialect == TDialect::PostgreSQL;
  auto param = [&](const std::string& AColumn) { return pg ? "p_" + Lowered(AColumn) : ":P_" + AColumn; };
  std::string still;
  for (const std::string& c : ForgetParameters(ATable)) still += (still.empty() ? "" : " AND ") + c + " = " + param(c);
  std::string deletes;
  for (const TKeyHolder* h : Forgotten(ATable)) {
    std::string where;
    for (std::size_t i = 0; i < h->Columns.size(); ++i)
      where += (where.empty() ? "" : " AND ") + std::string(h->Columns[i]) + " = " + param(h->Of[i]);
    if (h->Where) where = "(" + where + ") AND (" + h->Where + ")";
    deletes += "DELETE FROM " + std::string(h->Table) + " WHERE " + where + "; ";
  }
  const std::string exists = "EXISTS (SELECT 1 FROM " + std::string(ATable.Table) + " WHERE " + still + ")";
  if (pg) return "BEGIN IF NOT " + exists + " THEN " + deletes + "END IF; END";
  return "BEGIN IF (NOT " + exists + ") THEN BEGIN " + deletes + "END END";
}

}  // namespace

bool ForgottenByServer(const TKeyHolder& AHolder) {
  return AHolder.OnDelete == TOnDelete::Cascade && !AHolder.Named && !AHolder.Of.empty() &&
         AHolder.Of.size() == AHolder.Columns.size() && AHolder.Dependants.empty() &&
         ClassOfTable(AHolder.Table) == TTableClass::Administrative;
}

void MakeForgetProcedures(TDbSession& AOwner, const std::vector<std::string>& AGrantees) {
  const bool pg = AOwner.Dialect() == TDialect::PostgreSQL;
  for (const TKeyTable& t : KeyTables()) {
    const std::vector<std::string> params = ForgetParameters(t);
    if (params.empty()) continue;
    std::string list;
    for (const std::string& p : params) list += (list.empty() ? "" : ", ") + (pg ? "p_" + Lowered(p) : "P_" + p) + " INTEGER";
    const std::string name = ProcedureName(t), body = ForgetBody(AOwner.Dialect(), t);
    if (pg) {
      // The owner's rights: the users' own hold none on these tables.
      const std::string function = Lowered(name) + "(" + list + ")";
      AOwner.Execute("CREATE OR REPLACE FUNCTION " + function +
                     " RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $tarvo$ " +
                     body + " $tarvo$");
      AOwner.Execute("REVOKE ALL ON FUNCTION " + function + " FROM PUBLIC");
      for (const std::string& g : AGrantees) AOwner.Execute("GRANT EXECUTE ON FUNCTION " + function + " TO " + g);
      continue;
    }
    // Firebird: the procedure holds the grants its statements need; a
    // procedure as it should be is left alone (sessions may be running it).
    const TResult source = AOwner.Execute(
        "SELECT CAST(RDB$PROCEDURE_SOURCE AS VARCHAR(8000)) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = '" + name + "'");
    if (source.Rows.empty() || !source.Rows[0][0] || Trim(*source.Rows[0][0]) != body)
      AOwner.ExecuteDdl("CREATE OR ALTER PROCEDURE " + name + " (" + list + ") AS " + body);
    AOwner.ExecuteDdl("GRANT SELECT ON " + std::string(t.Table) + " TO PROCEDURE " + name);
    for (const TKeyHolder* h : Forgotten(t))
      AOwner.ExecuteDdl("GRANT SELECT, DELETE ON " + std::string(h->Table) + " TO PROCEDURE " + name);
    for (const std::string& g : AGrantees) AOwner.ExecuteDdl("GRANT EXECUTE ON PROCEDURE " + name + " TO " + g);
  }
}

std::optional<std::string> ForgetCall(TDialect ADialect, const TKeyTable& ATable,
                                      const std::vector<const char*>& ARowColumns, const TRow& ARow) {
  const std::vector<std::string> params = ForgetParameters(ATable);
  if (params.empty()) return std::nullopt;
  std::string args;
  for (const std::string& p : params) {
    const auto at = std::find_if(ARowColumns.begin(), ARowColumns.end(), [&](const char* c) { return p == c; });
    if (at == ARowColumns.end()) return std::nullopt;
    const TValue& v = ARow.at(static_cast<std::size_t>(at - ARowColumns.begin()));
    const std::optional<long long> n = v ? Int(Trim(*v)) : std::nullopt;
    if (!n) return std::nullopt;
    args += (args.empty() ? "" : ", ") + std::to_string(*n);
  }
  const std::string name = ProcedureName(ATable);
  if (ADialect == TDialect::PostgreSQL) return "SELECT " + Lowered(name) + "(" + args + ")";
  return "EXECUTE PROCEDURE " + name + "(" + args + ")";
}
// ---- end of the administrative rows ----

}  // namespace apserver
