// The procedures over courses, units and teachers: "14" a student's courses
// with their marks, "15" the units of a semester in keyset pages (or their
// counts), "51" a teacher's history row valid at a date. They run on the
// session's own statement connection; a condition or order the client pastes
// in goes into the statement, which then passes the same gate as "02".
#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "apserver/Guard.h"
#include "apserver/ProcText.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

// A pasted condition joined to a WHERE: as it is when it begins with AND
// or OR, else after AND in parentheses.
std::string Condition(const std::string& AText) {
  const std::string t = Trim(AText);
  if (t.empty()) return {};
  std::string head;
  for (char c : t.substr(0, 4)) head += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (head.rfind("AND ", 0) == 0 || head.rfind("OR ", 0) == 0 || head.rfind("AND(", 0) == 0) return " " + t;
  return " AND (" + t + ")";
}

// The first character of a UTF-8 text.
std::string FirstChar(const std::string& s) {
  if (s.empty()) return {};
  std::size_t n = 1;
  while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  return s.substr(0, n);
}

using TValueView = TDbSession::TValueView;

std::string_view View(TValueView v) { return v ? *v : std::string_view(); }

bool IsTrueView(TValueView v) { return v && (*v == "T" || *v == "t"); }

// Number(v) appended.
void AppendNumber(std::string& AOut, TValueView v) {
  if (!v) {
    AOut += '0';
    return;
  }
  std::string_view s = *v;
  if (s.find('.') != std::string_view::npos && s.find_first_of("eE") == std::string_view::npos) {
    while (!s.empty() && s.back() == '0') s.remove_suffix(1);
    if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  }
  if (s.empty()) AOut += '0';
  else AOut.append(s);
}

std::string Number(const TValue& v) {
  if (!v) return "0";
  std::string s = *v;
  // Firebird writes doubles with all their digits: cut the zeros of the fraction.
  if (s.find('.') != std::string::npos && s.find_first_of("eE") == std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s.empty() ? "0" : s;
}


// A list of quoted literals as the client writes it ("'A','B'", with or
// without brackets), rewritten as "('A','B')"; nothing for any other text.
std::optional<std::string> QuotedList(const std::string& AText) {
  std::string t = Trim(AText);
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = Trim(t.substr(1, t.size() - 2));
  std::string out;
  std::size_t i = 0;
  while (true) {
    while (i < t.size() && t[i] == ' ') ++i;
    if (i >= t.size() || t[i] != '\'') return std::nullopt;
    std::string item;
    for (++i;; ++i) {
      if (i >= t.size()) return std::nullopt;
      if (t[i] != '\'') {
        item += t[i];
      } else if (i + 1 < t.size() && t[i + 1] == '\'') {
        item += '\'';
        ++i;
      } else {
        break;
      }
    }
    ++i;
    out += (out.empty() ? "" : ",") + Quote(item);
    while (i < t.size() && t[i] == ' ') ++i;
    if (i == t.size()) return "(" + out + ")";
    if (t[i] != ',') return std::nullopt;
    ++i;
  }
}

// The side filters of "15" as conditions on D_UNITS (fields 3 and 6 to 11
// of the request): the fetch strategy (digits 0 to 6, a hint that changes
// no result), the destination ("1" or empty: the destination sets, "2" the
// restriction sets), the teachers ("NULL": units without one, else a quoted
// list of codes), a condition on the meetings' columns, a quoted list of
// offer blocks, a quoted list of groups of the unit's group set and a
// condition on the columns of the unit's major set. Lists are rebuilt from
// their items; conditions are pasted in and pass the statement gate with
// the whole statement. Nothing when a field is malformed. On Firebird the
// teachers' condition is a join (AJoin, after D_UNITS) instead.
std::optional<std::string> UnitFilters(const std::vector<std::string>& F, bool APostgres, std::string& AJoin) {
  for (char c : Trim(Field(F, 3)))
    if (c < '0' || c > '6') return std::nullopt;
  const std::string destination = Trim(Field(F, 6));
  if (!destination.empty() && destination != "1" && destination != "2") return std::nullopt;
  const std::string kind = destination == "2" ? "REST" : "DEST";
  std::string w;
  const std::string teacher = Trim(Field(F, 7));
  const std::string ofUnit = ".SEM = D_UNITS.SEM AND ";
  if (teacher == "NULL" || teacher == "null") {
    w += " AND NOT EXISTS (SELECT 1 FROM D_UTSTCH UT WHERE UT" + ofUnit + "UT.UTS_CD = D_UNITS.CODE)";
  } else if (!teacher.empty()) {
    const auto list = QuotedList(teacher);
    if (!list) return std::nullopt;
    // Firebird tests an IN list item by item: checked for each unit of the
    // semester against every assignment of it, a faculty's list of codes
    // took most of the request. There the units with one of the teachers
    // come from the assignments once, each (semester, unit) a single row,
    // so the join keeps the units the EXISTS kept, each once.
    if (APostgres)
      w += " AND EXISTS (SELECT 1 FROM D_UTSTCH UT WHERE UT" + ofUnit + "UT.UTS_CD = D_UNITS.CODE AND UT.TCH_CD IN " +
           *list + ")";
    else
      AJoin = " JOIN (SELECT DISTINCT UT.SEM AS TU_SEM, UT.UTS_CD AS TU_CD FROM D_UTSTCH UT WHERE UT.TCH_CD IN " + *list +
              ") TU ON TU.TU_SEM = D_UNITS.SEM AND TU.TU_CD = D_UNITS.CODE";
  }
  const std::string day = Trim(Field(F, 8));
  if (!day.empty())
    w += " AND EXISTS (SELECT 1 FROM D_UTSDAY UD WHERE UD" + ofUnit + "UD.UTS_CD = D_UNITS.CODE AND (" + day + "))";
  const std::string block = Trim(Field(F, 9));
  if (!block.empty()) {
    const auto list = QuotedList(block);
    if (!list) return std::nullopt;
    w += " AND D_UNITS.OFR_CD IN (SELECT OB.OFR_CD FROM D_OFRBLK OB WHERE OB.BLK_CD IN " + *list + ")";
  }
  const std::string groups = Trim(Field(F, 10));
  if (!groups.empty()) {
    const auto list = QuotedList(groups);
    if (!list) return std::nullopt;
    w += " AND EXISTS (SELECT 1 FROM D_GRPSETDEF GD WHERE GD.GRPSET_CD = D_UNITS.GRPSET_" + kind +
         " AND GD.GRP_CD IN " + *list + ")";
  }
  const std::string majors = Trim(Field(F, 11));
  if (!majors.empty())
    w += " AND EXISTS (SELECT 1 FROM D_MJRSETDEF MD WHERE MD.MJRSET_CD = D_UNITS.MJRSET_" + kind + " AND (" + majors +
         "))";
  return w;
}

// "AColumn IN (...)" over AItems (texts as they go into the statement), in
// lists of at most 1000 (Firebird takes no more than 1500) joined by OR.
std::string InLists(const std::string& AColumn, const std::vector<std::string>& AItems) {
  constexpr std::size_t kListMax = 1000;
  std::string w;
  for (std::size_t i = 0; i < AItems.size(); i += kListMax) {
    std::string list;
    for (std::size_t j = i; j < std::min(AItems.size(), i + kListMax); ++j) list += (list.empty() ? "" : ",") + AItems[j];
    w += std::string(w.empty() ? "" : " OR ") + AColumn + " IN (" + list + ")";
  }
  return w.empty() ? "1 = 0" : "(" + w + ")";
}

// On PostgreSQL, AColumn among the integer keys AKeys (digits alone) as one
// array constant: parsed and planned as one value, where IN lists of a
// thousand literals each are parsed literal by literal and joined by OR.
std::string AnyKey(const std::string& AColumn, const std::vector<std::string>& AKeys) {
  if (AKeys.empty()) return "1 = 0";
  std::string w = AColumn + " = ANY ('{";
  for (std::size_t i = 0; i < AKeys.size(); ++i) w.append(i ? "," : "").append(AKeys[i]);
  return w + "}'::bigint[])";
}

// The rows of a table with SEM and UTS_CD (alias AAlias) that belong to the
// units of the IDs AUnitIds (their semester and code), each row once: the
// text after "FROM <table> <alias>" up to its own joins (AJoin) and its
// condition (AWhere, with its WHERE). On Firebird a join to the units'
// distinct keys, so that both sides are found by their indexes (a list of
// unit codes is tested item by item there, for every row of the semester).
// On PostgreSQL a semi-join: planned over the join of the keys, whose row
// count it underestimates many times over, the teachers' names were looked
// up row by row by their index instead of being hashed once.
struct TUnitKeys {
  std::string Join, Where;
};
TUnitKeys UnitKeys(const std::string& AAlias, const std::vector<std::string>& AUnitIds, bool APostgres) {
  if (APostgres)
    return {"", " WHERE EXISTS (SELECT 1 FROM D_UNITS UK WHERE UK.SEM = " + AAlias + ".SEM AND UK.CODE = " + AAlias +
                    ".UTS_CD AND " + AnyKey("UK.ID", AUnitIds) + ")"};
  return {" JOIN (SELECT DISTINCT UK.SEM AS UK_SEM, UK.CODE AS UK_CD FROM D_UNITS UK WHERE " + InLists("UK.ID", AUnitIds) +
              ") UK ON UK.UK_SEM = " + AAlias + ".SEM AND UK.UK_CD = " + AAlias + ".UTS_CD",
          ""};
}

}  // namespace

std::optional<std::string> TSession::GatedRead(const std::string& ASql, TResult& AResult) {
  if (auto refusal = GateSql(ASql)) return Err("B009:" + *refusal);
  AResult = StatementDb().Execute(ASql);
  return std::nullopt;
}

// "14": Unv; Album; Degno; deleted courses too; failed (repeated) semesters too; long
// teacher names; title format; semester, block and owner conditions; the
// offer's teacher where the course has none; frame (0 all, 1 in the frame, 2
// outside it); frames' data; semester statuses.
TSession::TBody TSession::StudyCourses(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto unv = Int(Field(f, 0)), album = Int(Field(f, 1)), degno = Int(Field(f, 2));
  const auto titleFormat = Int(Field(f, 6)), frame = Int(Field(f, 11));
  if (!unv || !album || !degno || !titleFormat || !frame) return {Err("B009:Błędne parametry polecenia 14")};
  const bool deleted = Flag(Field(f, 3)), longNames = Flag(Field(f, 5)), defTeacher = Flag(Field(f, 10));
  const bool statuses = Flag(Field(f, 13));
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  const std::string no = pg ? "false" : "'N'", yes = pg ? "true" : "'T'";

  std::string where = "UNV = " + std::to_string(*unv) + " AND ALBUM = " + Quote(std::to_string(*album)) +
                      " AND DEGNO = " + std::to_string(*degno);
  if (!deleted) where += " AND COALESCE(DEL, " + no + ") = " + no;
  // A failed semester is one the student repeated: a later semester of the
  // study record has the same semester number. Its courses come only when
  // asked for.
  if (!Flag(Field(f, 4)))
    where += " AND NOT EXISTS (SELECT 1 FROM D_COURSES L WHERE L.UNV = D_COURSES.UNV AND L.ALBUM = D_COURSES.ALBUM "
             "AND L.DEGNO = D_COURSES.DEGNO AND L.SEMNO = D_COURSES.SEMNO AND L.SEM > D_COURSES.SEM AND "
             "COALESCE(L.DEL, " + no + ") = " + no + ")";
  if (*frame == 1) where += " AND COALESCE(INFRAME, " + no + ") = " + yes;
  if (*frame == 2) where += " AND COALESCE(INFRAME, " + no + ") = " + no;
  where += Condition(Field(f, 7));
  // The block condition names the blocks of D_OFRBLK, the owner condition
  // the didactic unit of the offer (DUNV, DFAC, DINS of D_OFFER).
  if (!Trim(Field(f, 8)).empty())
    where += " AND OFR_CD IN (SELECT B.OFR_CD FROM D_OFRBLK B WHERE " + Trim(Field(f, 8)) + ")";
  if (!Trim(Field(f, 9)).empty())
    where += " AND OFR_CD IN (SELECT W.CODE FROM D_OFFER W WHERE " + Trim(Field(f, 9)) + ")";
  const std::string teacher = defTeacher ? "COALESCE(C.TCH_CD, O.DEF_TEACHER_CODE)" : "C.TCH_CD";
  const std::string sql =
      "SELECT C.ID, C.DEL, C.SEM, C.REPOFR_CD, C.UTS_CD, C.OFR_CD, C.FRM_CD, O.NAME, O.ENG_NAME, O.GER_NAME, "
      "O.FRA_NAME, C.HR, C.CP, COALESCE(C.TDEG, T.DEGREE), COALESCE(C.TENG, T.ENG), T.NAME, T.FORENAME, C.UNV, "
      "C.FAC, C.MJR, C.SPC, C.SPZ, C.BRANCH, C.STYP, C.SSYS, C.SEMNO, C.REGKIND, C.REM, C.FAILED, C.UNPAID, "
      "C.CLOSING, C.OVERFRAME, C.INFRAME, C.SEMNO_LO, C.SEMNO_HI, C.MEAN_NO, C.SEMBEG_STATUS, C.SEM_STATUS, "
      "C.SEMEND_STATUS FROM (SELECT * FROM D_COURSES WHERE " +
      where +
      ") C LEFT JOIN D_OFFER O ON O.CODE = C.OFR_CD LEFT JOIN E_TEACHERS T ON T.CODE = " + teacher +
      " ORDER BY C.SEM, C.ID";
  TResult courses;
  if (auto refusal = GatedRead(sql, courses)) return {*refusal};

  // The marks of those courses: class marks and exam marks (mark numbers of
  // type 2 or 4), each "mark:date".
  std::map<std::string, std::pair<std::string, std::string>> marks;
  if (!courses.Rows.empty()) {
    std::string ids;
    for (const TRow& r : courses.Rows) ids += (ids.empty() ? "" : ",") + Text(r[0]);
    TResult m;
    const std::string msql =
        "SELECT M.CRS_ID, M.MARK, M.PDATE, COALESCE(N.MARK_TYPE, 0) FROM D_CRSMRK M LEFT JOIN DIC_MRKNO N ON "
        "N.CD = M.MARK_NO WHERE M.CRS_ID IN (" + ids + ") AND COALESCE(M.DEL, " + no + ") = " + no +
        " ORDER BY M.CRS_ID, M.ID";
    if (auto refusal = GatedRead(msql, m)) return {*refusal};
    for (const TRow& r : m.Rows) {
      const std::string type = Text(r[3]);
      std::string& list = type == "2" || type == "4" ? marks[Text(r[0])].second : marks[Text(r[0])].first;
      list += (list.empty() ? "" : " ") + Text(r[1]) + ":" + Text(r[2]).substr(0, 10);
    }
  }

  const long long tf = *titleFormat;
  TBodyBuilder b;
  for (const TRow& r : courses.Rows) {
    auto v = [&](std::size_t i) { return Text(r[i]); };
    auto n = [&](std::size_t i) { return r[i] ? *r[i] : std::string("0"); };
    auto flag = [&](std::size_t i) { return IsTrue(r[i]) ? std::string(pg ? "t" : "T") : std::string(pg ? "f" : "N"); };
    // Course codes are stored blank-padded: the reply gives them as typed.
    b.Field(v(0)).Field(flag(1)).Field(n(2)).Field(RightTrim(v(3))).Field(v(4)).Field(RightTrim(v(5))).Field(n(6));
    if (tf >= 0 && tf <= 9) b.Field(tf == 2 || tf == 3 ? v(8) : v(7));
    std::string name = v(15);
    if (!v(16).empty()) name += " " + (longNames ? v(16) : FirstChar(v(16)) + ".");
    b.Field(Number(r[11])).Field(Number(r[12])).Field(n(13)).Field(n(14)).Field(name);
    for (std::size_t i = 17; i <= 24; ++i) b.Field(n(i));
    b.Field(n(25)).Field(n(26)).Field(v(27));
    const auto& mk = marks[v(0)];
    b.Field(mk.first).Field(mk.second);
    b.Field(flag(28)).Field(flag(29)).Field(n(30)).Field(flag(31)).Field(flag(32)).Field(n(33)).Field(n(34));
    b.Field(v(35));
    if (tf >= 4 && tf <= 9) b.Field(tf <= 5 ? v(8) : (tf <= 7 ? v(9) : v(10)));
    if (statuses)
      b.Field(n(36)).Field(n(37)).Field(n(38));
    else
      b.Field("0").Field("0").Field("0");
    b.EndRow();
  }
  return {b.Take()};
}


// "15": row limit ("-1": the counts); semester (-1 any); virtual units (0
// leaves them out); fetch strategy; WHERE addition (" AND ..."); ORDER BY
// text; destination; teacher; day; offer block; groups; major set; main
// units; main unit code. Units come one a row, teachers and meetings as
// "{$}" lists of "{!}" items, then "NONEXT" when no row is left.
TSession::TBody TSession::Units(const std::string& ABody, bool ACompress) {
  const auto f = SplitFields(ABody);
  const auto limit = Int(Field(f, 0)), semester = Int(Field(f, 1)), virtualUnits = Int(Field(f, 2));
  if (!limit || !semester) return {Err("B009:Błędne parametry polecenia 15")};
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  const std::string no = pg ? "false" : "'N'";
  std::string where = "1 = 1";
  if (*semester != -1) where += " AND SEM = " + std::to_string(*semester);
  // Virtual units: 0 all, 1 (the default) none, 2 only those; base units
  // (main units of a D_UTSSUB link): 0 all, 1 only those, 2 none.
  const std::string yes = pg ? "true" : "'T'";
  const long long virtualKey = virtualUnits ? *virtualUnits : 1;
  if (virtualKey == 1) where += " AND COALESCE(IS_VIRTUAL, " + no + ") = " + no;
  if (virtualKey == 2) where += " AND COALESCE(IS_VIRTUAL, " + no + ") = " + yes;
  const auto mainUnits = Trim(Field(f, 12)).empty() ? std::optional<long long>(0) : Int(Field(f, 12));
  if (!mainUnits || *mainUnits < 0 || *mainUnits > 2 || virtualKey < 0 || virtualKey > 2)
    return {Err("B009:Błędne parametry polecenia 15")};
  const std::string linked = " EXISTS (SELECT 1 FROM D_UTSSUB US WHERE US.SEM = D_UNITS.SEM AND US.MAIN_CODE = D_UNITS.CODE)";
  if (*mainUnits == 1) where += " AND" + linked;
  if (*mainUnits == 2) where += " AND NOT" + linked;
  std::string join;
  const auto filters = UnitFilters(f, pg, join);
  if (!filters) return {Err("B009:Błędne warunki polecenia 15")};
  where += *filters;

  if (*limit == -1) {
    TResult r;
    const std::string sql =
        "SELECT COUNT(*), COALESCE(SUM(NSTUD), 0), COALESCE(SUM(NASS), 0), COALESCE(SUM(NMAX), 0) FROM D_UNITS" + join +
        " WHERE " + where + Condition(Field(f, 4));
    if (auto refusal = GatedRead(sql, r)) return {*refusal};
    TBodyBuilder b;
    for (std::size_t i = 0; i < 4; ++i) b.Field(r.Rows.empty() ? "0" : Number(r.Rows[0][i]));
    return {b.Take()};
  }

  std::string order = Trim(Field(f, 5));
  if (order.empty()) order = "ORDER BY SEM, CODE, ID";
  // With a main unit named, a unit's automatic enrolment is that of its link
  // to that main unit (none without a link).
  const std::string mainCode = Trim(Field(f, 13));
  const std::string autoEnroll =
      mainCode.empty() ? std::string("AUTO_ENROLL")
                       : "COALESCE((SELECT MAX(CASE WHEN US.AUTO_ENROLL = " + yes + " THEN 1 ELSE 0 END) FROM D_UTSSUB US "
                         "WHERE US.SEM = D_UNITS.SEM AND US.SUB_CODE = D_UNITS.CODE AND US.MAIN_CODE = " +
                             Quote(mainCode) + "), 0)";
  const std::string sql =
      "SELECT ID, SEM, CODE, IS_VIRTUAL, DUNV, DFAC, DINS, OFR_CD, FRM_CD, CLOSING, KIND, LOCK, SEX, NSTUD, NMIN, "
      "NMAX, NASS, MAXASS, MJRSET_DEST, MJRSET_REST, GRPSET_DEST, GRPSET_REST, UNV_LINE, MARKS_FROM, MARKS_TO, "
      "MARKS_END, HR, ECTS, " + autoEnroll + " FROM D_UNITS" + join + " WHERE " + where + " " + Trim(Field(f, 4)) + " " + order;
  const std::size_t rows = *limit > 0 ? static_cast<std::size_t>(*limit) : 0;
  // The page and one row more to tell whether another follows: the database
  // reads and sends only those, not the semester's every unit.
  const std::string page = rows ? sql + (pg ? " LIMIT " : " ROWS ") + std::to_string(rows + 1) : sql;
  if (auto refusal = GateSql(page)) return {Err("B009:" + *refusal)};
  TResult units = StatementDb().Execute(page, {}, rows ? rows + 1 : 0);
  const bool more = rows && units.Rows.size() > rows;
  if (more) units.Rows.resize(rows);

  // Titles, teachers and meetings of the units of this page.
  std::vector<std::string> offers, unitIds;
  std::set<std::string> offersSeen;
  for (const TRow& r : units.Rows) {
    if (offersSeen.insert(Text(r[7])).second) offers.push_back(Quote(Text(r[7])));
    // ID is an integer key: its text is digits alone.
    if (r[0]) unitIds.push_back(*r[0]);
  }
  // The lists by "SEM_CODE" of their unit; each written in place (a
  // faculty's plan is thousands of rows).
  std::map<std::string, std::pair<std::string, std::string>> titles;
  std::unordered_map<std::string, std::string> teachers, meetings;
  constexpr std::string_view kItem = "{!}", kList = "{$}";
  std::string key, number;
  const auto unitKey = [&key](TValueView ASem, TValueView ACode) -> const std::string& {
    key.assign(View(ASem)).append(1, '_').append(View(ACode));
    return key;
  };
  const std::string_view yes1 = pg ? "t" : "T", no1 = pg ? "f" : "N";
  const auto flagOf = [&](TValueView v) { return IsTrueView(v) ? yes1 : no1; };
  if (!units.Rows.empty()) {
    // The rows are read in place: each goes into its list as it is read.
    // The three queries go together: the database runs the later ones while
    // the rows of the earlier are put into their lists.
    const TUnitKeys ofTeachers = UnitKeys("S", unitIds, pg), ofMeetings = UnitKeys("D", unitIds, pg);
    teachers.reserve(units.Rows.size());
    meetings.reserve(units.Rows.size());
    std::vector<TDbSession::TQueryRows> queries;
    queries.push_back({"SELECT CODE, NAME, SNAME FROM D_OFFER WHERE " + InLists("CODE", offers),
                       [&titles](const TValueView* r, std::size_t) {
                         titles[std::string(View(r[0]))] = {std::string(View(r[1])), std::string(View(r[2]))};
                       }});
    queries.push_back(
        {"SELECT S.SEM, S.UTS_CD, T.NAME, T.FORENAME, T.DEGREE, S.TCH_CD, T.ENG, S.MAIN, S.TEACHES, S.HR, S.CX FROM "
         "D_UTSTCH S" + ofTeachers.Join + " LEFT JOIN E_TEACHERS T ON T.CODE = S.TCH_CD" + ofTeachers.Where +
             " ORDER BY S.ID",
         [&](const TValueView* r, std::size_t) {
           std::string& list = teachers[unitKey(r[0], r[1])];
           if (!list.empty()) list += kList;
           list.append(View(r[2])).append(kItem).append(View(r[3])).append(kItem);
           AppendNumber(list, r[4]);
           std::string_view code = View(r[5]);
           while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
           list.append(kItem).append(code).append(kItem);
           AppendNumber(list, r[6]);
           list.append(kItem).append(flagOf(r[7])).append(kItem).append(flagOf(r[8])).append(kItem);
           AppendNumber(list, r[9]);
           list.append(kItem);
           AppendNumber(list, r[10]);
         }});
    queries.push_back({"SELECT D.SEM, D.UTS_CD, D.UDATE, D.DOW, D.PARITY, D.TMFROM, D.TMTO, D.OBJ_CD, D.PLC_CD, D.REM "
                       "FROM D_UTSDAY D" + ofMeetings.Join + ofMeetings.Where + " ORDER BY D.ID",
                       [&](const TValueView* r, std::size_t) {
                         std::string& list = meetings[unitKey(r[0], r[1])];
                         if (!list.empty()) list += kList;
                         list.append(View(r[2]).substr(0, 10)).append(kItem);
                         AppendNumber(list, r[3]);
                         list.append(kItem);
                         AppendNumber(list, r[4]);
                         for (std::size_t i = 5; i <= 9; ++i) list.append(kItem).append(View(r[i]));
                       }});
    StatementDb().ReadRowsOfEach(queries);
  }

  // Compressed as it is made, where the client takes it so.
  TDeflatingBody body(ACompress);
  TBodyBuilder& b = body.Body();
  const auto numberOf = [&number](TValueView v) -> const std::string& {
    number.clear();
    AppendNumber(number, v);
    return number;
  };
  const auto listOf = [](const std::unordered_map<std::string, std::string>& ALists, const std::string& AKey) {
    const auto it = ALists.find(AKey);
    return it == ALists.end() ? std::string_view() : std::string_view(it->second);
  };
  for (const TRow& r : units.Rows) {
    // The integer, timestamp and flag columns and the numbers made of them
    // hold no CR LF: they go as they are.
    b.Plain(View(r[0])).Plain(View(r[1])).Field(View(r[2])).Plain(flagOf(r[3]));
    for (std::size_t i = 4; i <= 6; ++i) b.Plain(numberOf(r[i]));
    b.Field(View(r[7]));
    for (std::size_t i = 8; i <= 10; ++i) b.Plain(numberOf(r[i]));
    b.Plain(flagOf(r[11]));
    for (std::size_t i = 12; i <= 17; ++i) b.Plain(numberOf(r[i]));
    for (std::size_t i = 18; i <= 21; ++i) b.Field(View(r[i]));
    b.Plain(flagOf(r[22]));
    for (std::size_t i = 23; i <= 25; ++i) b.Plain(View(r[i]));
    const auto title = titles.find(Text(r[7]));
    number.clear();
    if (title != titles.end()) number.append(title->second.first).append(kList).append(title->second.second);
    else number = "{$}";
    b.Field(number);
    number.clear();
    AppendNumber(number, r[26]);
    number.append(kItem);
    AppendNumber(number, r[27]);
    b.Plain(number);
    const bool autoEnrolled = mainCode.empty() ? IsTrue(r[28]) : View(r[28]) == "1";
    const std::string& unit = unitKey(r[1], r[2]);
    b.Field(listOf(teachers, unit)).Field(listOf(meetings, unit)).Plain(autoEnrolled ? yes1 : no1);
    b.EndRow();
    body.RowEnded();
  }
  if (!more) b.Field("NONEXT");
  TBody reply;
  reply.Text = body.Finish(reply.Deflated);
  return reply;
}

// "51": teacher code; semester; date "yyyy-mm-dd" (empty: the latest row,
// of the semester or before it when one is given). The history row valid
// at that date; "OK" alone when there is none.
TSession::TBody TSession::TeacherHistory(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const std::string code = Trim(Field(f, 0)), date = Trim(Field(f, 2));
  if (!date.empty()) {
    const bool shape = date.size() == 10 && date[4] == '-' && date[7] == '-' &&
                       std::all_of(date.begin(), date.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-'; });
    if (!shape) return {Err("B009:Błędna data polecenia 51")};
  }
  std::string sql =
      "SELECT ID, CODE, DUNV, DFAC, DINS, DEGREE, NAME, STATUS, ENG, DUTY_CX, DUTY_COR, DUTY_LOW, OP_DATE, SEM, "
      "CREATE_USER, CREATE_TIME, CHANGE_USER, CHANGE_TIME FROM D_TCHSEM WHERE CODE = " + Quote(code);
  if (!date.empty()) sql += " AND OP_DATE <= '" + date + "'";
  // Without a date, the row of the semester (or the last one before it).
  const auto sem = Int(Field(f, 1));
  if (date.empty() && sem && *sem > 0) sql += " AND (SEM IS NULL OR SEM <= " + std::to_string(*sem) + ")";
  sql += " ORDER BY OP_DATE DESC, ID DESC";
  if (auto refusal = GateSql(sql)) return {Err("B009:" + *refusal)};
  TResult r = StatementDb().Execute(sql, {}, 1);
  TBodyBuilder b;
  if (!r.Rows.empty())
    for (const TValue& v : r.Rows[0]) b.Field(v ? *v : std::string());
  return {b.Take()};
}

}  // namespace apserver
