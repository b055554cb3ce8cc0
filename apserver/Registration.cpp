// The registration of students into classes and courses: "17" one
// registration with its checks, "28" the removal of one course entry, "11"
// the students of a main class into or out of its automatically enrolled
// linked classes. They run on the session's statement connection, inside
// the client's open transaction when there is one, else in one of their own.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "apserver/ProcText.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

// A value of a row as an SQL literal: NULL for none.
std::string Lit(const TValue& v) { return v ? Quote(*v) : std::string("NULL"); }

// The checks of a registration, by their codes: the error text is "Z000:",
// "{$}", the code with its colon and the value the client shows with it.
std::string Refusal(const std::string& ACode, const std::string& AValue) {
  return Err("Z000:{$}" + ACode + ":" + AValue);
}

}  // namespace

// "17": mode ("1" a class, "2" a course of the offer); the user's
// data-access template; UNV; ALBUM; DEGNO; semester; class code (stored
// form) or course code; extra (mode 2: a form, ":" and a teacher code);
// the codes of the checks to skip ("Z001:" ... joined by "{$}"). "OK" when
// the entries were written, else B022 (no student), B023 (no class or
// course), B030 (no header of the current semester) or Z000 and the failed
// check: Z001 registered already, Z002 passed in an earlier semester, Z003
// an unpaid entry, Z006 not of the class's destination sets, Z007 of its
// restriction sets, Z008 no places left, Z009 no header of the (not
// current) semester. Mode 2 writes one entry per form of the course, or the
// extra's form with its teacher.
TSession::TBody TSession::Register(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto mode = Int(Field(f, 0)), templ = Int(Field(f, 1)), unv = Int(Field(f, 2)), album = Int(Field(f, 3)),
             degno = Int(Field(f, 4)), sem = Int(Field(f, 5));
  const std::string code = Field(f, 6);
  if (!mode || (*mode != 1 && *mode != 2) || !templ || !unv || !album || !degno || !sem || Trim(code).empty())
    return {Err("B009:Błędne parametry polecenia 17")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  std::set<std::string> skipped;
  for (const std::string& c : KeyParts(Field(f, 8))) {
    const std::string t = Trim(c);
    if (!t.empty()) skipped.insert(t.substr(0, t.find(':')));
  }
  auto checked = [&](const char* ACode) { return !skipped.count(ACode); };
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  const std::string yes = pg ? "true" : "'T'", no = pg ? "false" : "'N'";
  const std::string who = "UNV = " + Num(*unv) + " AND ALBUM = " + Num(*album) + " AND DEGNO = " + Num(*degno);
  const std::string live = "COALESCE(DEL, " + no + ") = " + no;

  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    const TResult student = db.Execute("SELECT SEX, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO FROM E_STUDENTS WHERE " + who);
    if (student.Rows.empty()) return {Err("B022:Brak studenta o podanych danych")};
    const TRow& s = student.Rows[0];

    // The class or the course.
    std::string course, unitCode = "NULL", closing = "NULL";
    TValue destMajors, restMajors, destGroups, restGroups;
    long long places = 0;
    if (*mode == 1) {
      const TResult u = db.Execute("SELECT OFR_CD, FRM_CD, CLOSING, NMAX, MJRSET_DEST, MJRSET_REST, GRPSET_DEST, "
                                   "GRPSET_REST FROM D_UNITS WHERE SEM = " + Num(*sem) + " AND CODE = " + Quote(code));
      if (u.Rows.empty()) return {Err("B023:Brak zajęć o podanym kodzie")};
      course = Trim(Text(u.Rows[0][0]));
      closing = Lit(u.Rows[0][2]);
      places = Int(Text(u.Rows[0][3])).value_or(0);
      destMajors = u.Rows[0][4];
      restMajors = u.Rows[0][5];
      destGroups = u.Rows[0][6];
      restGroups = u.Rows[0][7];
      unitCode = Quote(code);
    } else {
      course = Trim(code);
      if (Count(db, "D_OFFER", "CODE = " + Quote(course)) == 0) return {Err("B023:Brak kursu o podanym kodzie")};
    }

    // The semester header: its vector goes into the entries.
    TRow vector(s.begin() + 1, s.end());
    const TResult header = db.Execute("SELECT FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO FROM D_STDSEM WHERE " + who +
                                      " AND SEM = " + Num(*sem));
    if (!header.Rows.empty()) {
      vector = header.Rows[0];
    } else {
      const TResult cfg = db.Execute("SELECT CURSEM FROM G_CONFIG");
      const long long current = cfg.Rows.empty() ? 0 : Int(Text(cfg.Rows[0][0])).value_or(0);
      if (current == *sem) return {Err("B030:Brak nagłówka semestru")};
      if (checked("Z009")) return {Refusal("Z009", Num(*sem))};
    }

    const std::string entries = "D_COURSES WHERE " + who + " AND " + live;
    if (checked("Z001") && Count(db, "D_COURSES", who + " AND " + live + " AND SEM = " + Num(*sem) + " AND OFR_CD = " + Quote(course)) > 0)
      return {Refusal("Z001", course)};
    if (checked("Z002") &&
        Count(db, "D_COURSES C",
              "C.UNV = " + Num(*unv) + " AND C.ALBUM = " + Num(*album) + " AND C.DEGNO = " + Num(*degno) +
                  " AND COALESCE(C.DEL, " + no + ") = " + no + " AND C.SEM < " + Num(*sem) + " AND C.OFR_CD = " +
                  Quote(course) + " AND COALESCE(C.FAILED, " + no + ") = " + no +
                  " AND EXISTS (SELECT 1 FROM D_CRSMRK M WHERE M.CRS_ID = C.ID AND COALESCE(M.DEL, " + no + ") = " +
                  no + ")") > 0)
      return {Refusal("Z002", course)};
    if (checked("Z003")) {
      const TResult unpaid = db.Execute("SELECT OFR_CD FROM " + entries + " AND UNPAID = " + yes + " ORDER BY SEM, ID");
      if (!unpaid.Rows.empty()) return {Refusal("Z003", Trim(Text(unpaid.Rows[0][0])))};
    }
    if (*mode == 1) {
      // The header's major against a major set; the semester's groups
      // against a group set.
      const auto inMajors = [&](const std::string& ASet) {
        const std::string m[] = {"FAC", "MJR", "SPC", "SPZ"};
        std::string w = "MJRSET_CD = " + Quote(ASet) + " AND (D.UNV IS NULL OR D.UNV = " + Num(*unv) + ")";
        for (std::size_t i = 0; i < 4; ++i)
          w += " AND (D." + m[i] + " IS NULL OR D." + m[i] + " = " + (vector[i] ? Quote(*vector[i]) : "-1") + ")";
        return Count(db, "D_MJRSETDEF D", w) > 0;
      };
      const auto inGroups = [&](const std::string& ASet) {
        return Count(db, "D_STDGRP G",
                     "G.UNV = " + Num(*unv) + " AND G.ALBUM = " + Num(*album) + " AND G.DEGNO = " +
                         Num(*degno) + " AND (G.SEM = " + Num(*sem) + " OR G.SEM = -1) AND G.GRP_CD IN (SELECT GRP_CD "
                         "FROM D_GRPSETDEF WHERE GRPSET_CD = " + Quote(ASet) + ")") > 0;
      };
      const std::string dm = Trim(Text(destMajors)), dg = Trim(Text(destGroups)), rm = Trim(Text(restMajors)),
                        rg = Trim(Text(restGroups));
      if (checked("Z006") && ((!dm.empty() && !inMajors(dm)) || (!dg.empty() && !inGroups(dg))))
        return {Refusal("Z006", Trim(code))};
      if (checked("Z007") && ((!rm.empty() && inMajors(rm)) || (!rg.empty() && inGroups(rg))))
        return {Refusal("Z007", Trim(code))};
      if (checked("Z008") && places > 0 &&
          Count(db, "D_COURSES", "SEM = " + Num(*sem) + " AND UTS_CD = " + Quote(code) + " AND " + live) >= places)
        return {Refusal("Z008", "")};
    }

    // The entries: the class's form and main teacher, or each form of the
    // course (the extra's one with its teacher).
    struct TEntry {
      std::string Form, Teacher;
    };
    std::vector<TEntry> forms;
    if (*mode == 1) {
      const TResult u = db.Execute("SELECT FRM_CD FROM D_UNITS WHERE SEM = " + Num(*sem) + " AND CODE = " + Quote(code));
      const TResult t = db.Execute("SELECT TCH_CD FROM D_UTSTCH WHERE SEM = " + Num(*sem) + " AND UTS_CD = " +
                                   Quote(code) + " AND MAIN = " + yes + " ORDER BY ID");
      forms.push_back({Text(u.Rows[0][0]), t.Rows.empty() ? std::string() : Trim(Text(t.Rows[0][0]))});
    } else {
      const std::string extra = Field(f, 7);
      const std::size_t colon = extra.find(':');
      const std::string form = Trim(extra.substr(0, colon));
      if (!form.empty()) {
        if (!Int(form)) return {Err("B009:Błędna forma zajęć polecenia 17")};
        forms.push_back({form, colon == std::string::npos ? std::string() : Trim(extra.substr(colon + 1))});
      } else {
        const TResult all = db.Execute("SELECT CODE FROM D_OFRFRM WHERE OFR_CD = " + Quote(course) + " ORDER BY CODE");
        for (const TRow& r : all.Rows) forms.push_back({Text(r[0]), std::string()});
        if (forms.empty()) forms.push_back({std::string(), std::string()});
      }
    }
    for (const TEntry& e : forms) {
      std::string hr = "NULL", cp = "NULL", formClosing = closing, degree = "NULL";
      if (!e.Form.empty()) {
        const TResult fr = db.Execute("SELECT HR, CP, CLOSING FROM D_OFRFRM WHERE OFR_CD = " + Quote(course) +
                                      " AND CODE = " + e.Form);
        if (!fr.Rows.empty()) {
          hr = Lit(fr.Rows[0][0]);
          cp = Lit(fr.Rows[0][1]);
          if (*mode == 2) formClosing = Lit(fr.Rows[0][2]);
        }
      }
      if (!e.Teacher.empty()) {
        const TResult t = db.Execute("SELECT DEGREE FROM E_TEACHERS WHERE CODE = " + Quote(e.Teacher));
        if (!t.Rows.empty()) degree = Lit(t.Rows[0][0]);
      }
      std::string values = unitCode + ", " + Num(*sem) + ", " + no + ", " + Quote(course) + ", " +
                           (e.Form.empty() ? "NULL" : e.Form) + ", " + formClosing + ", " +
                           (e.Teacher.empty() ? "NULL" : Quote(e.Teacher)) + ", " + degree + ", " + hr + ", " + cp +
                           ", " + Num(*unv) + ", " + Num(*album) + ", " + Num(*degno);
      for (const TValue& v : vector) values += ", " + Lit(v);
      values += ", " + Num(*mode) + ", '0', " + AddressNumber(FPeerAddress) + ", " + Num(FUserCode) + ", CURRENT_TIMESTAMP";
      db.Execute("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, CLOSING, TCH_CD, TDEG, HR, CP, UNV, ALBUM, "
                 "DEGNO, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO, REGKIND, REM, IP, CREATE_USER, CREATE_TIME) "
                 "VALUES (" + values + ")");
    }
    if (*mode == 1) {
      const bool woman = Upper(Trim(Text(s[0]))) == "K";
      db.Execute("UPDATE D_UNITS SET NSTUD = COALESCE(NSTUD, 0) + 1" +
                 std::string(woman ? ", NASS = COALESCE(NASS, 0) + 1" : "") + " WHERE SEM = " + Num(*sem) +
                 " AND CODE = " + Quote(code));
    }
    return {"OK{#}"};
  });
}

// "28": the user's data-access template; the entry's ID; the student's sex;
// the force flag (a completed semester's entry goes too); the marks check
// flag (an entry with marks stays). The entry is marked deleted and its
// class counts one student (and one woman) fewer.
TSession::TBody TSession::Unregister(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto templ = Int(Field(f, 0)), id = Int(Field(f, 1));
  if (!templ || !id) return {Err("B009:Błędne parametry polecenia 28")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const bool woman = Upper(Trim(Field(f, 2))) == "K", force = Flag(Trim(Field(f, 3))),
             checkMarks = Flag(Trim(Field(f, 4)));
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  const std::string yes = pg ? "true" : "'T'", no = pg ? "false" : "'N'";
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    const TResult e = db.Execute("SELECT C.SEM, C.UTS_CD, C.UNV, C.ALBUM, C.DEGNO, C.OFR_CD FROM D_COURSES C WHERE C.ID = " +
                                 Num(*id) + " AND COALESCE(C.DEL, " + no + ") = " + no);
    if (e.Rows.empty()) return {Err("B009:Brak wpisu o podanym identyfikatorze")};
    const TRow& r = e.Rows[0];
    const std::string course = Trim(Text(r[5]));
    if (checkMarks && Count(db, "D_CRSMRK", "CRS_ID = " + Num(*id) + " AND COALESCE(DEL, " + no + ") = " + no) > 0)
      return {Err("B009:Wpis na kurs " + course + " ma oceny")};
    if (!force && Count(db, "D_STDSEM", "UNV = " + Lit(r[2]) + " AND ALBUM = " + Lit(r[3]) + " AND DEGNO = " +
                                            Lit(r[4]) + " AND SEM = " + Lit(r[0]) + " AND ENDDATE IS NOT NULL") > 0)
      return {Err("B009:Semestr wpisu na kurs " + course + " jest zakończony")};
    db.Execute("UPDATE D_COURSES SET DEL = " + yes + ", CHANGE_USER = " + Num(FUserCode) +
               ", CHANGE_TIME = CURRENT_TIMESTAMP WHERE ID = " + Num(*id));
    if (r[1] && !Trim(*r[1]).empty())
      db.Execute("UPDATE D_UNITS SET NSTUD = CASE WHEN COALESCE(NSTUD, 0) > 0 THEN NSTUD - 1 ELSE 0 END" +
                 std::string(woman ? ", NASS = CASE WHEN COALESCE(NASS, 0) > 0 THEN NASS - 1 ELSE 0 END" : "") +
                 " WHERE SEM = " + Lit(r[0]) + " AND CODE = " + Lit(r[1]));
    return {"OK{#}"};
  });
}

// "29": the user's data-access template; the entry's ID; mark number; mark;
// mark date; CP; CP_EXCEPT; COST; REM; REPOFR_CD; TCH_CD; TDEG. "-1" in a
// field keeps what is stored. A mark sets or replaces the entry's live mark
// of that number (its kind from the number's mark type), "0" flags that
// mark deleted; a blank REM, course or teacher clears it. D_COURSES.MARKS
// follows whether a live mark is left. "OK" when written.
TSession::TBody TSession::SetCourseMark(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  if (f.size() < 12) return {Err("B009:Błędna liczba pól polecenia 29")};
  auto field = [&](std::size_t AIndex) { return Trim(f[AIndex]); };
  auto keep = [&](std::size_t AIndex) { return field(AIndex) == "-1"; };
  const auto templ = Int(field(0)), id = Int(field(1));
  if (!templ || !id) return {Err("B009:Błędne parametry polecenia 29")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  const std::string yes = pg ? "true" : "'T'", no = pg ? "false" : "'N'";
  auto number = [&](std::size_t AIndex, bool AInteger) -> std::optional<std::string> {
    std::string v = field(AIndex);
    std::replace(v.begin(), v.end(), ',', '.');
    if (v.empty()) return std::string("0");
    char* end = nullptr;
    if (AInteger) {
      if (!Int(v)) return std::nullopt;
      return v;
    }
    std::strtod(v.c_str(), &end);
    if (!end || *end != '\0') return std::nullopt;
    return v;
  };
  const bool markGiven = !keep(2) && !keep(3);
  std::optional<long long> markNo, mark;
  std::string date = "NULL";
  if (markGiven) {
    markNo = Int(field(2));
    mark = Int(field(3));
    if (!markNo || !mark) return {Err("B009:Błędny numer lub ocena polecenia 29")};
    // "-1" keeps the date as it is (no date for a new mark).
    const std::string d = field(4) == "-1" ? std::string() : field(4).substr(0, 10);
    if (!d.empty()) {
      const bool shape = d.size() == 10 && d[4] == '-' && d[7] == '-' &&
                         std::all_of(d.begin(), d.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
      if (!shape) return {Err("B009:Błędna data oceny polecenia 29: " + d)};
      date = "CAST(" + Quote(d) + " AS DATE)";
    }
  }
  std::vector<std::string> sets;
  if (!keep(5)) {
    const auto cp = number(5, false);
    if (!cp) return {Err("B009:Błędna liczba punktów polecenia 29")};
    sets.push_back("CP = " + *cp);
  }
  if (!keep(6)) sets.push_back("CP_EXCEPT = " + std::string(Flag(field(6)) ? yes : no));
  if (!keep(7)) sets.push_back("COST = " + std::string(field(7).empty() ? "NULL" : (Flag(field(7)) ? yes : no)));
  if (!keep(8)) sets.push_back("REM = " + Quote(field(8).empty() ? std::string("0") : field(8)));
  if (!keep(9)) sets.push_back("REPOFR_CD = " + (field(9).empty() ? std::string("NULL") : Quote(field(9))));
  if (!keep(10)) sets.push_back("TCH_CD = " + (field(10).empty() ? std::string("NULL") : Quote(field(10))));
  if (!keep(11)) {
    const auto degree = number(11, true);
    if (!degree) return {Err("B009:Błędny stopień nauczyciela polecenia 29")};
    sets.push_back("TDEG = " + *degree);
  }
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (Count(db, "D_COURSES", "ID = " + Num(*id)) == 0) return {Err("B009:Brak wpisu o podanym identyfikatorze")};
    const std::string live = "CRS_ID = " + Num(*id) + " AND COALESCE(DEL, " + no + ") = " + no;
    if (markGiven) {
      const std::string ofNumber = live + " AND MARK_NO = " + Num(*markNo);
      const std::string audit = ", CHANGE_USER = " + Num(FUserCode) + ", CHANGE_TIME = CURRENT_TIMESTAMP";
      if (*mark == 0) {
        db.Execute("UPDATE D_CRSMRK SET DEL = " + yes + audit + " WHERE " + ofNumber);
      } else if (Count(db, "D_CRSMRK", ofNumber) > 0) {
        db.Execute("UPDATE D_CRSMRK SET MARK = " + Num(*mark) + ", PDATE = " + date + audit + " WHERE " + ofNumber);
      } else {
        const TResult t = db.Execute("SELECT MARK_TYPE FROM DIC_MRKNO WHERE CD = " + Num(*markNo));
        if (t.Rows.empty()) return {Err("B009:Nieznany numer oceny " + Num(*markNo))};
        const std::string kind = t.Rows[0][0] ? *t.Rows[0][0] : std::string("1");
        db.Execute("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND, DEL, PDATE, MARK_INPUT, CREATE_USER, "
                   "CREATE_TIME) VALUES (" + Num(*id) + ", " + Num(*markNo) + ", " + Num(*mark) + ", " + kind +
                   ", " + no + ", " + date + ", 0, " + Num(FUserCode) + ", CURRENT_TIMESTAMP)");
      }
      sets.push_back("MARKS = " + std::string(Count(db, "D_CRSMRK", live) > 0 ? yes : no));
    }
    if (!sets.empty()) {
      std::string list;
      for (const std::string& s : sets) list += (list.empty() ? "" : ", ") + s;
      db.Execute("UPDATE D_COURSES SET " + list + ", CHANGE_USER = " + Num(FUserCode) +
                 ", CHANGE_TIME = CURRENT_TIMESTAMP WHERE ID = " + Num(*id));
    }
    return {"OK{#}"};
  });
}

// "11": the user's data-access template; semester; the main class's code;
// the enrol flag. The students of the main class (its live entries) get an
// entry in each linked class of automatic enrolment they have none in, or
// with the flag false lose their entries there; the linked classes count
// their students anew. "OK" and the number of entries changed.
TSession::TBody TSession::SubUnitsEnroll(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto templ = Int(Field(f, 0)), sem = Int(Field(f, 1));
  const std::string code = Field(f, 2);
  if (!templ || !sem || Trim(code).empty()) return {Err("B009:Błędne parametry polecenia 11")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const bool enrol = Flag(Trim(Field(f, 3)));
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  const std::string yes = pg ? "true" : "'T'", no = pg ? "false" : "'N'";
  const std::string live = "COALESCE(DEL, " + no + ") = " + no;
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    const TResult links = db.Execute("SELECT L.SUB_CODE, U.OFR_CD, U.FRM_CD, U.CLOSING FROM D_UTSSUB L JOIN D_UNITS U ON "
                                     "U.SEM = L.SEM AND U.CODE = L.SUB_CODE WHERE L.SEM = " + Num(*sem) +
                                     " AND L.MAIN_CODE = " + Quote(code) + " AND L.AUTO_ENROLL = " + yes);
    const TResult students = db.Execute("SELECT DISTINCT UNV, ALBUM, DEGNO FROM D_COURSES WHERE SEM = " + Num(*sem) +
                                        " AND UTS_CD = " + Quote(code) + " AND " + live);
    long long changed = 0;
    for (const TRow& l : links.Rows) {
      const std::string sub = Text(l[0]);
      for (const TRow& st : students.Rows) {
        const std::string who = "UNV = " + Lit(st[0]) + " AND ALBUM = " + Lit(st[1]) + " AND DEGNO = " + Lit(st[2]);
        const std::string entry = "SEM = " + Num(*sem) + " AND UTS_CD = " + Quote(sub) + " AND " + who + " AND " + live;
        if (!enrol) {
          changed += db.Execute("UPDATE D_COURSES SET DEL = " + yes + ", CHANGE_USER = " + Num(FUserCode) +
                                ", CHANGE_TIME = CURRENT_TIMESTAMP WHERE " + entry)
                         .Affected;
          continue;
        }
        if (Count(db, "D_COURSES", entry) > 0) continue;
        const TResult t = db.Execute("SELECT TCH_CD FROM D_UTSTCH WHERE SEM = " + Num(*sem) + " AND UTS_CD = " + Quote(sub) +
                                     " AND MAIN = " + yes + " ORDER BY ID");
        db.Execute("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, CLOSING, TCH_CD, UNV, ALBUM, DEGNO, FAC, MJR, "
                   "SPC, SPZ, BRANCH, STYP, SSYS, SEMNO, REGKIND, REM, IP, CREATE_USER, CREATE_TIME) SELECT " +
                   Quote(sub) + ", " + Num(*sem) + ", " + no + ", " + Lit(l[1]) + ", " + Lit(l[2]) + ", " + Lit(l[3]) +
                   ", " + (t.Rows.empty() ? std::string("NULL") : Lit(t.Rows[0][0])) +
                   ", C.UNV, C.ALBUM, C.DEGNO, C.FAC, C.MJR, C.SPC, C.SPZ, C.BRANCH, C.STYP, C.SSYS, C.SEMNO, 1, '0', " +
                   AddressNumber(FPeerAddress) + ", " + Num(FUserCode) +
                   ", CURRENT_TIMESTAMP FROM D_COURSES C WHERE C.ID = (SELECT MIN(ID) FROM D_COURSES WHERE SEM = " +
                   Num(*sem) + " AND UTS_CD = " + Quote(code) + " AND " + who + " AND " + live + ")");
        ++changed;
      }
      db.Execute("UPDATE D_UNITS SET NSTUD = (SELECT COUNT(*) FROM D_COURSES C WHERE C.SEM = D_UNITS.SEM AND C.UTS_CD = "
                 "D_UNITS.CODE AND COALESCE(C.DEL, " + no + ") = " + no + ") WHERE SEM = " + Num(*sem) +
                 " AND CODE = " + Quote(sub));
    }
    return {"OK{#}" + Num(changed) + "{#}"};
  });
}

}  // namespace apserver
