// The move of a class to another semester: "06" hands the students of a
// class, with their course entries and marks, to a class of the target
// semester (created as a copy of the source when it is not there); "52"
// gathers a semester's manual course entries into virtual classes. Both run
// on the session's statement connection, inside the client's open
// transaction when there is one, else in one of its own.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apserver/ProcText.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

std::string Number(long long v) { return std::to_string(v); }

std::string Literal(const TValue& v) { return v ? Quote(*v) : std::string("NULL"); }

// A flag field: the true or the false character of either dialect.
std::optional<bool> FlagField(const std::string& AText) {
  if (AText == "T" || AText == "t") return true;
  if (AText == "N" || AText == "n" || AText == "F" || AText == "f") return false;
  return std::nullopt;
}

// The stored codes of the virtual classes: "WIR" and the number right-aligned
// in three places ("WIR-1" as shown).
std::string VirtualCode(int ANumber) {
  std::string n = std::to_string(ANumber);
  return "WIR" + std::string(3 - n.size(), ' ') + n;
}

// The columns a copied class takes over from its source.
const char* const kUnitColumns =
    "OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING, KIND, LOCK, SEX, NMIN, NMAX, MAXASS, MJRSET_DEST, MJRSET_REST, "
    "GRPSET_DEST, GRPSET_REST, UNV_LINE, MARKS_FROM, MARKS_TO, MARKS_END, IS_VIRTUAL, AUTO_ENROLL, HR, ECTS";

}  // namespace

// "06": mode ("0" move, "1" add the students to the existing target class);
// source semester; source class code (stored form); target semester;
// target class code. "OK", the outcome and a number of students:
//   0 every student moved (the number moved) and the source class deleted;
//   1 only the students with a header of the target semester moved (the
//     number left behind), the source class stays;
//   2 mode "0" and the target class exists: nothing done;
//   3 the target class differs in course, form or closing: nothing done;
//   4 no student of the source class has a header of the target semester:
//     nothing done, no class created.
// A student already entered in the target class stays in the source.
TSession::TBody TSession::MoveUnit(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const std::string mode = Trim(Field(f, 0));
  const auto srcSem = Int(Field(f, 1)), dstSem = Int(Field(f, 3));
  const std::string srcCode = Field(f, 2), dstCode = Field(f, 4);
  if ((mode != "0" && mode != "1") || !srcSem || !dstSem || Trim(srcCode).empty() || Trim(dstCode).empty() ||
      dstCode.size() > 20)
    return {Err("B009:Błędne parametry polecenia 06")};
  if (*srcSem == *dstSem && srcCode == dstCode) return {Err("B009:Zajęcia źródłowe i docelowe są te same")};
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  const std::string no = pg ? "false" : "'N'";
  const std::string live = "COALESCE(C.DEL, " + no + ") = " + no;
  const std::string src = "SEM = " + Number(*srcSem) + " AND CODE = " + Quote(srcCode);
  const std::string dst = "SEM = " + Number(*dstSem) + " AND CODE = " + Quote(dstCode);
  const std::string audit = "CHANGE_USER = " + Number(FUserCode) + ", CHANGE_TIME = CURRENT_TIMESTAMP";
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    const TResult source = db.Execute("SELECT OFR_CD, FRM_CD, CLOSING FROM D_UNITS WHERE " + src);
    if (source.Rows.empty()) return {Err("B009:Brak zajęć źródłowych " + Trim(srcCode))};
    if (auto refusal = CheckRecordRights("D_UNITS", src, {})) return {*refusal};
    const TResult target = db.Execute("SELECT OFR_CD, FRM_CD, CLOSING FROM D_UNITS WHERE " + dst);
    const bool exists = !target.Rows.empty();
    if (exists && mode == "0") return {TBodyBuilder().Field("2").Field("0").Take()};
    if (exists) {
      const TRow& s = source.Rows[0];
      const TRow& t = target.Rows[0];
      if (Trim(Text(s[0])) != Trim(Text(t[0])) || Text(s[1]) != Text(t[1]) || Text(s[2]) != Text(t[2]))
        return {TBodyBuilder().Field("3").Field("0").Take()};
    }
    // The source's live entries of students with a header of the target
    // semester and no live entry in the target class yet.
    const std::string entries = "C.SEM = " + Number(*srcSem) + " AND C.UTS_CD = " + Quote(srcCode) + " AND " + live;
    const std::string movable =
        entries + " AND EXISTS (SELECT 1 FROM D_STDSEM H WHERE H.UNV = C.UNV AND H.ALBUM = C.ALBUM AND H.DEGNO = "
                  "C.DEGNO AND H.SEM = " + Number(*dstSem) + ") AND NOT EXISTS (SELECT 1 FROM D_COURSES T WHERE T.SEM = " +
        Number(*dstSem) + " AND T.UTS_CD = " + Quote(dstCode) +
        " AND T.UNV = C.UNV AND T.ALBUM = C.ALBUM AND T.DEGNO = C.DEGNO AND COALESCE(T.DEL, " + no + ") = " + no + ")";
    const long long all = Count(db, "D_COURSES C", entries);
    const TResult ids = db.Execute("SELECT C.ID FROM D_COURSES C WHERE " + movable + " ORDER BY C.ID");
    const long long moving = static_cast<long long>(ids.Rows.size());
    if (moving == 0) return {TBodyBuilder().Field("4").Field("0").Take()};
    if (!exists) {
      db.Execute("INSERT INTO D_UNITS (SEM, CODE, NSTUD, NASS, " + std::string(kUnitColumns) +
                 ", CREATE_USER, CREATE_TIME) SELECT " + Number(*dstSem) + ", " + Quote(dstCode) + ", 0, 0, " +
                 kUnitColumns + ", " + Number(FUserCode) + ", CURRENT_TIMESTAMP FROM D_UNITS WHERE " + src);
      db.Execute("INSERT INTO D_UTSTCH (SEM, UTS_CD, TCH_CD, HR, CX, MAIN, TEACHES, CREATE_USER, CREATE_TIME) SELECT " +
                 Number(*dstSem) + ", " + Quote(dstCode) + ", TCH_CD, HR, CX, MAIN, TEACHES, " + Number(FUserCode) +
                 ", CURRENT_TIMESTAMP FROM D_UTSTCH WHERE SEM = " + Number(*srcSem) + " AND UTS_CD = " +
                 Quote(srcCode) + " ORDER BY ID");
      db.Execute("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, UDATE, REM, OBJ_CD, PLC_CD, "
                 "CREATE_USER, CREATE_TIME) SELECT " + Number(*dstSem) + ", " + Quote(dstCode) +
                 ", IDX, PARITY, DOW, TMFROM, TMTO, UDATE, REM, OBJ_CD, PLC_CD, " + Number(FUserCode) +
                 ", CURRENT_TIMESTAMP FROM D_UTSDAY WHERE SEM = " + Number(*srcSem) + " AND UTS_CD = " +
                 Quote(srcCode) + " ORDER BY ID");
    }
    // The entries go over with their marks (which hang on the entry's ID).
    for (const TRow& id : ids.Rows)
      db.Execute("UPDATE D_COURSES SET SEM = " + Number(*dstSem) + ", UTS_CD = " + Quote(dstCode) + ", " + audit +
                 " WHERE ID = " + Number(Int(Text(id[0])).value_or(0)));
    const auto recount = [&](long long ASem, const std::string& ACode) {
      db.Execute("UPDATE D_UNITS SET NSTUD = (SELECT COUNT(*) FROM D_COURSES C WHERE C.SEM = " + Number(ASem) +
                 " AND C.UTS_CD = " + Quote(ACode) + " AND " + live + "), " + audit + " WHERE SEM = " + Number(ASem) +
                 " AND CODE = " + Quote(ACode));
    };
    recount(*dstSem, dstCode);
    if (moving < all) {
      recount(*srcSem, srcCode);
      return {TBodyBuilder().Field("1").Field(Number(all - moving)).Take()};
    }
    // Nobody left: the source class goes with its teachers, meetings and
    // links (its deleted entries keep their history under its code).
    const std::string held = "SEM = " + Number(*srcSem) + " AND UTS_CD = " + Quote(srcCode);
    db.Execute("DELETE FROM D_UTSTCH WHERE " + held);
    db.Execute("DELETE FROM D_UTSDAY WHERE " + held);
    db.Execute("DELETE FROM D_UTSSUB WHERE SEM = " + Number(*srcSem) + " AND (MAIN_CODE = " + Quote(srcCode) +
               " OR SUB_CODE = " + Quote(srcCode) + ")");
    db.Execute("DELETE FROM D_UNITS WHERE " + src);
    return {TBodyBuilder().Field("0").Field(Number(moving)).Take()};
  });
}

// "52": semester; skip the entries that repeat a course (a code of the
// repeated course in REPOFR_CD); skip the entries with a live mark. The
// semester's live manual entries (no class code) that are not skipped go
// into a virtual class of their course and form: the one the semester has
// already, else a new one (owned by the first entry's university and
// faculty, its closing, hours and credit points). "OK", the number of new
// classes and of entries given a class.
TSession::TBody TSession::GenerateVirtualUnits(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto sem = Int(Trim(Field(f, 0)));
  const auto skipRepeated = FlagField(Trim(Field(f, 1))), skipMarked = FlagField(Trim(Field(f, 2)));
  if (!sem || !skipRepeated || !skipMarked) return {Err("B009:Błędne parametry polecenia 52")};
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  const std::string yes = pg ? "true" : "'T'", no = pg ? "false" : "'N'";
  const std::string semester = Number(*sem);
  TDbSession& db = StatementDb();
  if (Count(db, "DIC_SEM", "CD = " + semester) == 0) return {Err("B009:Brak semestru " + semester)};
  std::string entries = "C.SEM = " + semester + " AND COALESCE(C.DEL, " + no + ") = " + no +
                        " AND (C.UTS_CD IS NULL OR TRIM(C.UTS_CD) = '') AND C.OFR_CD IS NOT NULL AND C.FRM_CD IS NOT NULL";
  if (*skipRepeated) entries += " AND (C.REPOFR_CD IS NULL OR TRIM(C.REPOFR_CD) = '')";
  if (*skipMarked)
    entries += " AND NOT EXISTS (SELECT 1 FROM D_CRSMRK M WHERE M.CRS_ID = C.ID AND COALESCE(M.DEL, " + no + ") = " + no + ")";
  const std::string audit = "CHANGE_USER = " + Number(FUserCode) + ", CHANGE_TIME = CURRENT_TIMESTAMP";
  return InTransaction(db, [&]() -> TBody {
    const TResult found = db.Execute("SELECT C.ID, C.OFR_CD, C.FRM_CD, C.UNV, C.FAC, C.CLOSING, C.HR, C.CP FROM "
                                     "D_COURSES C WHERE " + entries + " ORDER BY C.OFR_CD, C.FRM_CD, C.ID");
    // The entries by course and form, each group with its first entry.
    std::map<std::pair<std::string, std::string>, std::vector<const TRow*>> groups;
    for (const TRow& r : found.Rows) groups[{Text(r[1]), Text(r[2])}].push_back(&r);
    std::set<std::string> taken;
    for (const TRow& r : db.Execute("SELECT CODE FROM D_UNITS WHERE SEM = " + semester).Rows) taken.insert(Text(r[0]));
    // Each group's class: the semester's virtual class of the course and
    // form, else a free code; nothing is written when the codes run out.
    std::vector<std::pair<std::string, bool>> classes;  // code, new
    int next = 1;
    for (const auto& [key, rows] : groups) {
      const TResult own = db.Execute("SELECT CODE FROM D_UNITS WHERE SEM = " + semester + " AND OFR_CD = " +
                                     Quote(key.first) + " AND FRM_CD = " + Number(Int(key.second).value_or(0)) +
                                     " AND IS_VIRTUAL = " + yes + " ORDER BY ID");
      if (!own.Rows.empty()) {
        classes.emplace_back(Text(own.Rows[0][0]), false);
        continue;
      }
      while (next <= 999 && taken.count(VirtualCode(next))) ++next;
      if (next > 999) return {Err("B009:Brak wolnego kodu zajęć wirtualnych w semestrze " + semester)};
      classes.emplace_back(VirtualCode(next), true);
      taken.insert(VirtualCode(next));
    }
    long long created = 0, given = 0;
    std::size_t at = 0;
    for (const auto& [key, rows] : groups) {
      const auto& [code, fresh] = classes[at++];
      if (fresh) {
        const TRow& first = *rows.front();
        db.Execute("INSERT INTO D_UNITS (SEM, CODE, OFR_CD, FRM_CD, DUNV, DFAC, DINS, CLOSING, IS_VIRTUAL, NSTUD, NASS, "
                   "HR, ECTS, CREATE_USER, CREATE_TIME) VALUES (" + semester + ", " + Quote(code) + ", " +
                   Quote(key.first) + ", " + Number(Int(key.second).value_or(0)) + ", " + Literal(first[3]) + ", " +
                   Literal(first[4]) + ", 0, " + Literal(first[5]) + ", " + yes + ", 0, 0, " + Literal(first[6]) +
                   ", " + Literal(first[7]) + ", " + Number(FUserCode) + ", CURRENT_TIMESTAMP)");
        ++created;
      }
      for (const TRow* r : rows)
        given += db.Execute("UPDATE D_COURSES SET UTS_CD = " + Quote(code) + ", " + audit + " WHERE ID = " +
                            Number(Int(Text((*r)[0])).value_or(0)))
                     .Affected;
      db.Execute("UPDATE D_UNITS SET NSTUD = (SELECT COUNT(*) FROM D_COURSES C WHERE C.SEM = " + semester +
                 " AND C.UTS_CD = " + Quote(code) + " AND COALESCE(C.DEL, " + no + ") = " + no + "), " + audit +
                 " WHERE SEM = " + semester + " AND CODE = " + Quote(code));
    }
    return {TBodyBuilder().Field(Number(created)).Field(Number(given)).Take()};
  });
}

}  // namespace apserver
