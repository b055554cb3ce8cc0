// The semester procedures of one student record: "18" the hours and credit
// points of the course entries from the course forms, "19" the sums of the
// semester headers, "20" the frame's courses of a semester, "21" the
// programme shortfalls, "22" the entries against the frame, "23" the
// registration for a semester, "24" its completion and "25" its means; and
// "30", the registration list of the students of a condition. They run on
// the session's statement connection, inside the client's open transaction
// when there is one, else in one of their own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "apserver/ProcText.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

// The literals and conditions the procedures share, by the dialect.
struct TSemSql {
  explicit TSemSql(bool APostgres) : Yes(APostgres ? "true" : "'T'"), No(APostgres ? "false" : "'N'") {}
  std::string Yes, No;
  // A live row of a table with a DEL flag.
  std::string Live(const std::string& AAlias) const {
    return "COALESCE(" + AAlias + ".DEL, " + No + ") = " + No;
  }
  // The entry (alias AEntry) is passed: its last live mark (highest mark
  // number) is a passing one.
  std::string Passed(const std::string& AEntry = "C") const {
    return "EXISTS (SELECT 1 FROM D_CRSMRK M JOIN DIC_MARK K ON K.CD = M.MARK WHERE M.CRS_ID = " + AEntry + ".ID AND " +
           Live("M") + " AND K.IS_PASS = " + Yes + " AND M.MARK_NO = (SELECT MAX(M2.MARK_NO) FROM D_CRSMRK M2 WHERE " +
           "M2.CRS_ID = " + AEntry + ".ID AND " + Live("M2") + "))";
  }
};

// The key of a study record over a table alias ("" for none).
std::string Who(const std::string& AAlias, long long AUnv, long long AAlbum, long long ADegno) {
  const std::string a = AAlias.empty() ? std::string() : AAlias + ".";
  return a + "UNV = " + Num(AUnv) + " AND " + a + "ALBUM = " + Num(AAlbum) + " AND " + a + "DEGNO = " + Num(ADegno);
}

// The entries C of the header H's student.
std::string OfHeader() { return "C.UNV = H.UNV AND C.ALBUM = H.ALBUM AND C.DEGNO = H.DEGNO"; }

double Real(const TValue& v) {
  try {
    return v ? std::stod(*v) : 0.0;
  } catch (...) {
    return 0.0;
  }
}

// "(1,2,3)": the numbers of a list option; an empty text none; anything
// else (a blank item, a word, "()") is no list.
std::optional<std::vector<long long>> NumberList(const std::string& AText) {
  const std::string t = Trim(AText);
  std::vector<long long> out;
  if (t.empty()) return out;
  if (t.size() < 2 || t.front() != '(' || t.back() != ')') return std::nullopt;
  const std::string inner = t.substr(1, t.size() - 2);
  for (std::size_t start = 0;;) {
    const std::size_t at = inner.find(',', start);
    const auto v = Int(inner.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (!v) return std::nullopt;
    out.push_back(*v);
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

std::string InSql(const std::vector<long long>& ANumbers) {
  std::string out;
  for (long long n : ANumbers) out += (out.empty() ? "(" : ", ") + Num(n);
  return out + ")";
}

std::string Fixed2(double AValue) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", AValue);
  return buf;
}

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" as a time (seconds dropped), or none.
std::optional<std::time_t> ParseMinute(const std::string& AText) {
  const std::string t = Trim(AText);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  char tail = 0;
  if (t.size() == 16) {
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d%c", &y, &mo, &d, &h, &mi, &tail) != 5) return std::nullopt;
  } else if (t.size() == 19) {
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &se, &tail) != 6) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 59) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  return timegm(&tm);
}

// The parts of a generator text between its "^".
std::vector<std::string> Carets(const std::string& AText) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = AText.find('^', from);
    out.push_back(Trim(AText.substr(from, at == std::string::npos ? std::string::npos : at - from)));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

// The registration generator's parameters: the registration windows (from,
// to), the groups (share in per cent, time grain in minutes) and the
// laboratories (code, workstations), as the client's generator dialog codes
// them. False when a part is missing or cannot be read.
struct TRegGenerator {
  std::vector<std::pair<std::time_t, std::time_t>> Windows;
  std::vector<std::pair<long long, long long>> Groups;
  std::vector<std::pair<long long, long long>> Labs;
};
std::optional<TRegGenerator> ParseRegGenerator(const std::string& AValue) {
  const auto parts = KeyParts(AValue);
  if (parts.size() != 3) return std::nullopt;
  TRegGenerator g;
  const auto times = Carets(parts[0]);
  if (times.size() % 2 != 0) return std::nullopt;
  for (std::size_t i = 0; i + 1 < times.size(); i += 2) {
    const auto from = ParseMinute(times[i]), to = ParseMinute(times[i + 1]);
    if (!from || !to || *to <= *from) return std::nullopt;
    g.Windows.emplace_back(*from, *to);
  }
  std::sort(g.Windows.begin(), g.Windows.end());
  auto pairs = [](const std::string& AText, std::vector<std::pair<long long, long long>>& AOut) {
    const auto items = Carets(AText);
    if (items.size() % 2 != 0) return false;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
      const auto a = Int(items[i]), b = Int(items[i + 1]);
      // Grains and workstations as the dialog allows them (at most five
      // digits): the seating adds grains to times.
      if (!a || !b || *a < 0 || *b < 1 || *b > 99999) return false;
      AOut.emplace_back(*a, *b);
    }
    return true;
  };
  if (!pairs(parts[1], g.Groups) || !pairs(parts[2], g.Labs)) return std::nullopt;
  long long shares = 0;
  for (const auto& [share, grain] : g.Groups) {
    if (share > 100) return std::nullopt;
    shares += share;
  }
  if (g.Windows.empty() || g.Groups.empty() || g.Labs.empty() || shares < 1) return std::nullopt;
  return g;
}

// A student's registration term and laboratory.
struct TRegSeat {
  std::time_t When;
  long long Lab;
};
// Seats ACount students in their order: the groups take their shares of
// them (the last the rest); a group's students sit in sittings, each
// filling the laboratories in turn up to their workstations, one grain
// after the last; a sitting that would start at or after the end of its
// window starts at the next window's beginning. ASittings: how many
// sittings. None when the windows run out.
std::optional<std::vector<TRegSeat>> SeatStudents(const TRegGenerator& AGen, std::size_t ACount,
                                                  long long& ASittings) {
  long long shares = 0;
  for (const auto& [share, grain] : AGen.Groups) shares += share;
  std::vector<TRegSeat> out;
  out.reserve(ACount);
  ASittings = 0;
  std::size_t window = 0;
  std::time_t when = AGen.Windows[0].first;
  long long cumulative = 0, lastGrain = 0;
  for (std::size_t g = 0; g < AGen.Groups.size() && out.size() < ACount; ++g) {
    cumulative += AGen.Groups[g].first;
    const std::size_t upTo = g + 1 == AGen.Groups.size()
                                 ? ACount
                                 : static_cast<std::size_t>((static_cast<long long>(ACount) * cumulative + shares / 2) / shares);
    while (out.size() < upTo) {
      when += static_cast<std::time_t>(lastGrain * 60);
      lastGrain = AGen.Groups[g].second;
      while (window < AGen.Windows.size() && when >= AGen.Windows[window].second)
        if (++window < AGen.Windows.size()) when = std::max(when, AGen.Windows[window].first);
      if (window >= AGen.Windows.size()) return std::nullopt;
      ++ASittings;
      for (const auto& [lab, seats] : AGen.Labs)
        for (long long k = 0; k < seats && out.size() < upTo; ++k) out.push_back({when, lab});
    }
  }
  return out;
}

std::string TimestampLiteral(std::time_t AWhen) {
  std::tm tm{};
  gmtime_r(&AWhen, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:00", &tm);
  return "'" + std::string(buf) + "'";
}

}  // namespace

// "18": the user's data-access template; UNV; ALBUM; DEGNO; semester ("0":
// all). Each live entry of the student whose course form is known takes
// that form's hours and credit points; an entry with its own points
// (CP_EXCEPT) is left as it is. "OK" and the number of entries recounted.
TSession::TBody TSession::RecountEntries(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto templ = Int(Field(f, 0)), unv = Int(Field(f, 1)), album = Int(Field(f, 2)), degno = Int(Field(f, 3)),
             sem = Int(Field(f, 4));
  if (!templ || !unv || !album || !degno || !sem) return {Err("B009:Błędne parametry polecenia 18")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const TSemSql q(FState.Dialect() == TDialect::PostgreSQL);
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (Count(db, "E_STUDENTS", Who("", *unv, *album, *degno)) == 0) return {Err("B022:Brak studenta o podanych danych")};
    const std::string form = "FROM D_OFRFRM F WHERE F.OFR_CD = D_COURSES.OFR_CD AND F.CODE = D_COURSES.FRM_CD";
    const std::string where = Who("", *unv, *album, *degno) + " AND COALESCE(DEL, " + q.No + ") = " + q.No +
                              " AND COALESCE(CP_EXCEPT, " + q.No + ") = " + q.No +
                              (*sem ? " AND SEM = " + Num(*sem) : std::string()) + " AND EXISTS (SELECT 1 " + form + ")";
    const long long n = Count(db, "D_COURSES", where);
    db.Execute("UPDATE D_COURSES SET HR = (SELECT F.HR " + form + "), CP = (SELECT F.CP " + form +
               "), CHANGE_USER = " + Num(FUserCode) + ", CHANGE_TIME = CURRENT_TIMESTAMP WHERE " + where);
    return {"OK{#}" + Num(n) + "{#}"};
  });
}

// "19": the user's data-access template; UNV; ALBUM; DEGNO. Each semester
// header of the student: HR_REG / CP_REG the sums over the semester's live
// entries, HR / CP over its passed ones, HR_ALL / CP_ALL over the passed
// entries up to and including the semester. "OK" and the number of headers.
TSession::TBody TSession::RecountHeaders(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto templ = Int(Field(f, 0)), unv = Int(Field(f, 1)), album = Int(Field(f, 2)), degno = Int(Field(f, 3));
  if (!templ || !unv || !album || !degno) return {Err("B009:Błędne parametry polecenia 19")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const TSemSql q(FState.Dialect() == TDialect::PostgreSQL);
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (Count(db, "E_STUDENTS", Who("", *unv, *album, *degno)) == 0) return {Err("B022:Brak studenta o podanych danych")};
    const auto sum = [&](const char* AColumn, const std::string& ACondition) {
      return "(SELECT COALESCE(SUM(C." + std::string(AColumn) + "), 0) FROM D_COURSES C WHERE " + OfHeader() + " AND " +
             q.Live("C") + " AND " + ACondition + ")";
    };
    const std::string in = "C.SEM = H.SEM", upTo = "C.SEM <= H.SEM", passed = q.Passed();
    const std::string who = Who("H", *unv, *album, *degno);
    const long long n = Count(db, "D_STDSEM H", who);
    db.Execute("UPDATE D_STDSEM H SET HR_REG = " + sum("HR", in) + ", CP_REG = " + sum("CP", in) +
               ", HR = " + sum("HR", in + " AND " + passed) + ", CP = " + sum("CP", in + " AND " + passed) +
               ", HR_ALL = " + sum("HR", upTo + " AND " + passed) + ", CP_ALL = " + sum("CP", upTo + " AND " + passed) +
               ", CHANGE_USER = " + Num(FUserCode) + ", CHANGE_TIME = CURRENT_TIMESTAMP WHERE " + who);
    return {"OK{#}" + Num(n) + "{#}"};
  });
}

// The frame courses C of the student's frame (E_STUDENTS.FRM_CD) whose
// study vector holds the student's (0: every value), as a condition on
// D_FRAMES R; empty when the student has no frame.
std::string TSession::FrameOfStudent(TDbSession& ADb, long long AUnv, long long AAlbum, long long ADegno) {
  const TResult s = ADb.Execute("SELECT FRM_CD, FAC, MJR FROM E_STUDENTS WHERE " + Who("", AUnv, AAlbum, ADegno));
  if (s.Rows.empty() || Trim(Text(s.Rows[0][0])).empty()) return {};
  const auto level = [&](const char* AColumn, const TValue& AValue) {
    return " AND (COALESCE(R." + std::string(AColumn) + ", 0) = 0 OR R." + AColumn + " = " +
           (AValue ? Num(Int(*AValue).value_or(-1)) : std::string("-1")) + ")";
  };
  return "R.FRM_CD = " + Quote(Trim(Text(s.Rows[0][0]))) + " AND (COALESCE(R.UNV, 0) = 0 OR R.UNV = " + Num(AUnv) + ")" +
         level("FAC", s.Rows[0][1]) + level("MJR", s.Rows[0][2]) + " AND COALESCE(TRIM(R.OFR_CD), '') <> ''";
}

// "20": semester; UNV; ALBUM; DEGNO. The codes of the frame's courses whose
// standard semester (SEMNO_LO) is the student's semester number in the
// header of that semester, by code. "OK" and the codes.
TSession::TBody TSession::FrameCourses(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto sem = Int(Field(f, 0)), unv = Int(Field(f, 1)), album = Int(Field(f, 2)), degno = Int(Field(f, 3));
  if (!sem || *sem <= 0 || !unv || !album || !degno) return {Err("B009:Błędne parametry polecenia 20")};
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (Count(db, "E_STUDENTS", Who("", *unv, *album, *degno)) == 0) return {Err("B022:Brak studenta o podanych danych")};
    const TResult h = db.Execute("SELECT SEMNO FROM D_STDSEM WHERE " + Who("", *unv, *album, *degno) + " AND SEM = " + Num(*sem));
    if (h.Rows.empty()) return {Err("B030:Brak nagłówka semestru " + Num(*sem))};
    const std::string frame = FrameOfStudent(db, *unv, *album, *degno);
    std::string reply = "OK{#}";
    if (frame.empty()) return {reply};
    const TResult r = db.Execute("SELECT DISTINCT R.OFR_CD FROM D_FRAMES R WHERE " + frame + " AND R.SEMNO_LO = " +
                                 Num(Int(Text(h.Rows[0][0])).value_or(0)) + " ORDER BY R.OFR_CD");
    for (const TRow& row : r.Rows) reply += Trim(Text(row[0])) + "{#}";
    return {reply};
  });
}

// "22": semester; UNV; ALBUM; DEGNO. The student's live entries of the
// semester whose course is not in his frame, and his frame's courses due by
// the header's semester number (standard semester SEMNO_LO) without a live
// entry up to the semester; each item "code:title", joined by "{$}". "OK"
// and the two lists (the entries above the programme, the missing ones).
TSession::TBody TSession::FrameCheck(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto sem = Int(Field(f, 0)), unv = Int(Field(f, 1)), album = Int(Field(f, 2)), degno = Int(Field(f, 3));
  if (!sem || *sem <= 0 || !unv || !album || !degno) return {Err("B009:Błędne parametry polecenia 22")};
  const TSemSql q(FState.Dialect() == TDialect::PostgreSQL);
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (Count(db, "E_STUDENTS", Who("", *unv, *album, *degno)) == 0) return {Err("B022: Brak studenta o podanych danych")};
    const TResult h = db.Execute("SELECT SEMNO FROM D_STDSEM WHERE " + Who("", *unv, *album, *degno) + " AND SEM = " + Num(*sem));
    if (h.Rows.empty()) return {Err("B030: Brak nagłówka semestru " + Num(*sem))};
    const std::string frame = FrameOfStudent(db, *unv, *album, *degno);
    if (frame.empty()) return {Err("B031: Student nie ma ramówki programowej")};
    const std::string entries = Who("C", *unv, *album, *degno) + " AND " + q.Live("C");
    const auto items = [&](const std::string& ASql) {
      std::string out;
      for (const TRow& r : db.Execute(ASql).Rows) out += (out.empty() ? "" : "{$}") + Trim(Text(r[0])) + ":" + Trim(Text(r[1]));
      return out;
    };
    const std::string above = items(
        "SELECT DISTINCT C.OFR_CD, O.NAME FROM D_COURSES C LEFT JOIN D_OFFER O ON O.CODE = C.OFR_CD WHERE " + entries +
        " AND C.SEM = " + Num(*sem) + " AND NOT EXISTS (SELECT 1 FROM D_FRAMES R WHERE " + frame +
        " AND R.OFR_CD = C.OFR_CD) ORDER BY C.OFR_CD");
    const std::string missing = items(
        "SELECT DISTINCT R.OFR_CD, O.NAME FROM D_FRAMES R LEFT JOIN D_OFFER O ON O.CODE = R.OFR_CD WHERE " + frame +
        " AND R.SEMNO_LO <= " + Num(Int(Text(h.Rows[0][0])).value_or(0)) + " AND NOT EXISTS (SELECT 1 FROM D_COURSES C WHERE " +
        entries + " AND C.SEM <= " + Num(*sem) + " AND C.OFR_CD = R.OFR_CD) ORDER BY R.OFR_CD");
    return {"OK{#}" + above + "{#}" + missing + "{#}"};
  });
}

// "21": semester; UNV; ALBUM; DEGNO. The programme shortfalls of the
// student up to the semester (the header's semester number N), each list
// of items "code: title" joined by "{$}", "||" a line break inside one:
// the frame's courses due by N (standard semester SEMNO_LO) entered
// without every form of the course (the missing forms named); the courses
// entered but passed by none of their entries, a repetition (REPOFR_CD)
// passing them too; the frame's courses whose last semester (SEMNO_LAST)
// is N or earlier without any entry, and the limits of D_SEMCTRL for N
// that the passed points and hours miss. "OK" and the three lists.
TSession::TBody TSession::ProgrammeShortfalls(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto sem = Int(Field(f, 0)), unv = Int(Field(f, 1)), album = Int(Field(f, 2)), degno = Int(Field(f, 3));
  if (!sem || *sem <= 0 || !unv || !album || !degno) return {Err("B009:Błędne parametry polecenia 21")};
  const TSemSql q(FState.Dialect() == TDialect::PostgreSQL);
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    const std::string who = Who("", *unv, *album, *degno);
    const TResult s = db.Execute("SELECT FRM_CD FROM E_STUDENTS WHERE " + who);
    if (s.Rows.empty()) return {Err("B022: Brak studenta o podanych danych")};
    const TResult h = db.Execute("SELECT SEMNO FROM D_STDSEM WHERE " + who + " AND SEM = " + Num(*sem));
    if (h.Rows.empty()) return {Err("B030: Brak nagłówka semestru " + Num(*sem))};
    const std::string frame = FrameOfStudent(db, *unv, *album, *degno);
    if (frame.empty()) return {Err("B027: Student nie ma ramówki programowej")};
    const std::string semno = Num(Int(Text(h.Rows[0][0])).value_or(0));
    const auto entriesOf = [&](const std::string& AAlias, const std::string& ACourse) {
      return Who(AAlias, *unv, *album, *degno) + " AND " + q.Live(AAlias) + " AND " + AAlias + ".SEM <= " + Num(*sem) +
             " AND " + AAlias + ".OFR_CD = " + ACourse;
    };
    const auto join = [](std::string& AList, const std::string& AItem) { AList += (AList.empty() ? "" : "{$}") + AItem; };

    std::string forms, lastCode;
    for (const TRow& r : db.Execute("SELECT DISTINCT R.OFR_CD, O.NAME, F.CODE, K.NME FROM D_FRAMES R JOIN D_OFRFRM F ON "
                                    "F.OFR_CD = R.OFR_CD LEFT JOIN D_OFFER O ON O.CODE = R.OFR_CD LEFT JOIN DIC_CRSFRM K "
                                    "ON K.CD = F.CODE WHERE " + frame + " AND R.SEMNO_LO <= " + semno +
                                    " AND EXISTS (SELECT 1 FROM D_COURSES C WHERE " + entriesOf("C", "R.OFR_CD") +
                                    ") AND NOT EXISTS (SELECT 1 FROM D_COURSES C WHERE " + entriesOf("C", "R.OFR_CD") +
                                    " AND C.FRM_CD = F.CODE) ORDER BY R.OFR_CD, F.CODE")
                             .Rows) {
      const std::string code = Trim(Text(r[0])), form = Trim(Text(r[3])).empty() ? Trim(Text(r[2])) : Trim(Text(r[3]));
      if (code == lastCode) {
        forms += ", " + form;
        continue;
      }
      join(forms, code + ": " + Trim(Text(r[1])) + "||brak form: " + form);
      lastCode = code;
    }

    std::string credit;
    for (const TRow& r : db.Execute("SELECT DISTINCT C.OFR_CD, O.NAME FROM D_COURSES C LEFT JOIN D_OFFER O ON O.CODE = "
                                    "C.OFR_CD WHERE " + Who("C", *unv, *album, *degno) + " AND " + q.Live("C") +
                                    " AND C.SEM <= " + Num(*sem) + " AND NOT EXISTS (SELECT 1 FROM D_COURSES P WHERE " +
                                    Who("P", *unv, *album, *degno) + " AND " + q.Live("P") + " AND P.SEM <= " +
                                    Num(*sem) + " AND (P.OFR_CD = C.OFR_CD OR TRIM(P.REPOFR_CD) = TRIM(C.OFR_CD)) AND " +
                                    q.Passed("P") + ") ORDER BY C.OFR_CD")
                             .Rows)
      join(credit, Trim(Text(r[0])) + ": " + Trim(Text(r[1])));

    std::string demands;
    for (const TRow& r : db.Execute("SELECT R.OFR_CD, O.NAME, MIN(R.SEMNO_LAST) FROM D_FRAMES R LEFT JOIN D_OFFER O ON "
                                    "O.CODE = R.OFR_CD WHERE " + frame + " AND R.SEMNO_LAST <= " + semno +
                                    " AND NOT EXISTS (SELECT 1 FROM D_COURSES C WHERE " + entriesOf("C", "R.OFR_CD") +
                                    ") GROUP BY R.OFR_CD, O.NAME ORDER BY R.OFR_CD")
                             .Rows)
      join(demands, Trim(Text(r[0])) + ": " + Trim(Text(r[1])) + "||termin: semestr " + Trim(Text(r[2])));
    const TResult limits = db.Execute("SELECT CP_SEM, CP_ALL, HR_SEM, HR_ALL FROM D_SEMCTRL WHERE FRM_CD = " +
                                      Quote(Trim(Text(s.Rows[0][0]))) + " AND UNV = " + Num(*unv) + " AND SEMNO = " + semno);
    if (!limits.Rows.empty()) {
      const char* names[] = {"Punkty kredytowe w semestrze", "Punkty kredytowe łącznie", "Godziny w semestrze",
                             "Godziny łącznie"};
      for (int i = 0; i < 4; ++i) {
        const double need = Real(limits.Rows[0][i]);
        if (need <= 0) continue;
        const TResult got = db.Execute("SELECT COALESCE(SUM(C." + std::string(i < 2 ? "CP" : "HR") +
                                       "), 0) FROM D_COURSES C WHERE " + Who("C", *unv, *album, *degno) + " AND " +
                                       q.Live("C") + " AND C.SEM " + (i % 2 ? "<= " : "= ") + Num(*sem) + " AND " +
                                       q.Passed());
        const double have = got.Rows.empty() ? 0.0 : Real(got.Rows[0][0]);
        if (have + 1e-9 < need) join(demands, std::string(names[i]) + ": " + Fixed2(have) + " z wymaganych " + Fixed2(need));
      }
    }
    return {"OK{#}" + forms + "{#}" + credit + "{#}" + demands + "{#}"};
  });
}

// "23": the user's data-access template; semester; control of the current
// entries; overwrite of an existing begin status; UNV; ALBUM; DEGNO; change
// of the status on the student list. The header of the semester is made
// when missing (the student's study vector, the semester number one above
// his newest earlier header's, else his own); its begin status becomes 1
// (registered) with today's registration date unless it has one and the
// overwrite is off. With the control, a student without a live entry in the
// semester is refused. With the change, the student record takes the
// semester, its number and the begin status.
TSession::TBody TSession::SemesterEntry(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto templ = Int(Field(f, 0)), sem = Int(Field(f, 1)), unv = Int(Field(f, 4)), album = Int(Field(f, 5)),
             degno = Int(Field(f, 6));
  if (!templ || !sem || *sem <= 0 || !unv || !album || !degno) return {Err("B009:Błędne parametry polecenia 23")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const bool control = Flag(Trim(Field(f, 2))), overwrite = Flag(Trim(Field(f, 3))), change = Flag(Trim(Field(f, 7)));
  const TSemSql q(FState.Dialect() == TDialect::PostgreSQL);
  const std::string who = Who("", *unv, *album, *degno), header = who + " AND SEM = " + Num(*sem);
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    const TResult s = db.Execute("SELECT SEMNO FROM E_STUDENTS WHERE " + who);
    if (s.Rows.empty()) return {Err("B022:Brak studenta o podanych danych")};
    if (control && Count(db, "D_COURSES C", Who("C", *unv, *album, *degno) + " AND C.SEM = " + Num(*sem) + " AND " +
                                                q.Live("C")) == 0)
      return {Err("B009:Student nie ma bieżących wpisów na kursy w semestrze " + Num(*sem))};
    if (Count(db, "D_STDSEM", header) == 0) {
      const TResult prev = db.Execute("SELECT SEMNO FROM D_STDSEM WHERE " + who + " AND SEM < " + Num(*sem) +
                                      " ORDER BY SEM DESC");
      long long semno = Int(Text(s.Rows[0][0])).value_or(1);
      if (!prev.Rows.empty()) semno = Int(Text(prev.Rows[0][0])).value_or(0) + 1;
      db.Execute("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, SEMNO, "
                 "CREATE_USER, CREATE_TIME) SELECT UNV, ALBUM, DEGNO, " + Num(*sem) +
                 ", FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, PROFILE, " + Num(semno) + ", " + Num(FUserCode) +
                 ", CURRENT_TIMESTAMP FROM E_STUDENTS WHERE " + who);
    }
    db.Execute("UPDATE D_STDSEM SET SEMBEG_STATUS = 1, REGDATE = CURRENT_DATE, CHANGE_USER = " + Num(FUserCode) +
               ", CHANGE_TIME = CURRENT_TIMESTAMP WHERE " + header +
               (overwrite ? std::string() : " AND SEMBEG_STATUS IS NULL"));
    if (change)
      db.Execute("UPDATE E_STUDENTS SET SEM = " + Num(*sem) +
                 ", SEMNO = (SELECT H.SEMNO FROM D_STDSEM H WHERE " + Who("H", *unv, *album, *degno) + " AND H.SEM = " +
                 Num(*sem) + "), SEMBEG_STATUS = (SELECT H.SEMBEG_STATUS FROM D_STDSEM H WHERE " +
                 Who("H", *unv, *album, *degno) + " AND H.SEM = " + Num(*sem) + "), CHANGE_USER = " + Num(FUserCode) +
                 ", CHANGE_TIME = CURRENT_TIMESTAMP WHERE " + who);
    return {"OK{#}"};
  });
}

// "24": the user's data-access template; semester; overwrite of an
// existing end status; UNV; ALBUM; DEGNO; change of the status on the
// student list; basis ("1" the entered courses, "2" the frame and the
// semester control's limits). Basis 1 passes a semester with entries all of
// them passed; basis 2 one in which every frame course due by the header's
// semester number (SEMNO_LAST) has a passed entry up to the semester and
// the passed points and hours reach the limits of D_SEMCTRL for that
// number (0 or none: no limit). The end status becomes 1 (passed, with
// today's end date) or 2 (not passed) unless it has one and the overwrite
// is off; with the change the student record takes it.
TSession::TBody TSession::SemesterPass(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto templ = Int(Field(f, 0)), sem = Int(Field(f, 1)), unv = Int(Field(f, 3)), album = Int(Field(f, 4)),
             degno = Int(Field(f, 5)), basis = Int(Field(f, 7));
  if (!templ || !sem || *sem <= 0 || !unv || !album || !degno || !basis || (*basis != 1 && *basis != 2))
    return {Err("B009:Błędne parametry polecenia 24")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const bool overwrite = Flag(Trim(Field(f, 2))), change = Flag(Trim(Field(f, 6)));
  const TSemSql q(FState.Dialect() == TDialect::PostgreSQL);
  const std::string who = Who("", *unv, *album, *degno), header = who + " AND SEM = " + Num(*sem);
  const std::string entries = Who("C", *unv, *album, *degno) + " AND " + q.Live("C");
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (Count(db, "E_STUDENTS", who) == 0) return {Err("B022:Brak studenta o podanych danych")};
    const TResult h = db.Execute("SELECT SEMNO FROM D_STDSEM WHERE " + header);
    if (h.Rows.empty()) return {Err("B030:Brak nagłówka semestru " + Num(*sem))};
    const long long semno = Int(Text(h.Rows[0][0])).value_or(0);
    const std::string inSem = entries + " AND C.SEM = " + Num(*sem);
    bool passed = Count(db, "D_COURSES C", inSem) > 0 && Count(db, "D_COURSES C", inSem + " AND NOT " + q.Passed()) == 0;
    if (*basis == 2) {
      passed = true;
      if (const std::string frame = FrameOfStudent(db, *unv, *album, *degno); !frame.empty())
        passed = Count(db, "D_FRAMES R", frame + " AND R.SEMNO_LAST <= " + Num(semno) +
                                             " AND NOT EXISTS (SELECT 1 FROM D_COURSES C WHERE " + entries +
                                             " AND C.SEM <= " + Num(*sem) + " AND C.OFR_CD = R.OFR_CD AND " +
                                             q.Passed() + ")") == 0;
      const TResult frameCode = db.Execute("SELECT FRM_CD FROM E_STUDENTS WHERE " + who);
      const TResult limits = db.Execute(
          "SELECT CP_SEM, CP_ALL, HR_SEM, HR_ALL FROM D_SEMCTRL WHERE FRM_CD = " +
          Quote(frameCode.Rows.empty() ? std::string() : Trim(Text(frameCode.Rows[0][0]))) + " AND UNV = " + Num(*unv) +
          " AND SEMNO = " + Num(semno));
      if (passed && !limits.Rows.empty()) {
        const auto got = [&](const char* AColumn, bool AUpTo) {
          const TResult r = db.Execute("SELECT COALESCE(SUM(C." + std::string(AColumn) + "), 0) FROM D_COURSES C WHERE " +
                                       entries + " AND C.SEM " + (AUpTo ? "<= " : "= ") + Num(*sem) + " AND " + q.Passed());
          return r.Rows.empty() ? 0.0 : Real(r.Rows[0][0]);
        };
        const TRow& l = limits.Rows[0];
        const double need[] = {Real(l[0]), Real(l[1]), Real(l[2]), Real(l[3])};
        const double have[] = {got("CP", false), got("CP", true), got("HR", false), got("HR", true)};
        for (int i = 0; i < 4; ++i)
          if (need[i] > 0 && have[i] + 1e-9 < need[i]) passed = false;
      }
    }
    db.Execute("UPDATE D_STDSEM SET SEMEND_STATUS = " + std::string(passed ? "1" : "2") +
               ", ENDDATE = " + (passed ? "CURRENT_DATE" : "NULL") + ", CHANGE_USER = " + Num(FUserCode) +
               ", CHANGE_TIME = CURRENT_TIMESTAMP WHERE " + header +
               (overwrite ? std::string() : " AND SEMEND_STATUS IS NULL"));
    if (change)
      db.Execute("UPDATE E_STUDENTS SET SEMEND_STATUS = (SELECT H.SEMEND_STATUS FROM D_STDSEM H WHERE " +
                 Who("H", *unv, *album, *degno) + " AND H.SEM = " + Num(*sem) + "), CHANGE_USER = " + Num(FUserCode) +
                 ", CHANGE_TIME = CURRENT_TIMESTAMP WHERE " + who);
    return {"OK{#}"};
  });
}

// "25": the user's data-access template; UNV; ALBUM; DEGNO; then the mean's
// options: use of the frame; the mean by its position in DIC_MEAN (1 to 5
// the semester means MEAN1..5 of the semester's header, 6 MEAN_DID, 7
// MEAN_STIP, 8 MEAN8 of the student); the threshold scale (kept, not
// applied: the stand-in holds no thresholds); the semester; the range
// (flag "{$}" list: true the semester codes, false the semester numbers);
// the semester statuses; the end statuses; rewritten entries (the stand-in
// marks none); repeated entries (REGKIND 2 or a repeated offer); entries
// above the programme; the forms; the kind of marks (1 all, 2 exams, 3 the
// exams, else the passes); which marks (1 all, 2 the first, 3 the last, 4
// the last when passing); the weighting (1 none, 2 by credit points); no
// mean when an entry has no mark; one mark per entry (their mean); the
// components into the log. A mark counts by its DIC_MARK.VAL (below 0: no
// value). Lists are "(n,n,...)" of numbers or empty. "OK" and the log text.
TSession::TBody TSession::CountMeans(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto templ = Int(Field(f, 0)), unv = Int(Field(f, 1)), album = Int(Field(f, 2)), degno = Int(Field(f, 3)),
             position = Int(Field(f, 5)), scale = Int(Field(f, 6)), sem = Int(Field(f, 7)), kind = Int(Field(f, 15)),
             which = Int(Field(f, 16)), weighting = Int(Field(f, 17));
  const auto range = KeyParts(Field(f, 8));
  const auto semesters = NumberList(Field(range, 1)), statuses = NumberList(Field(f, 9)),
             endStatuses = NumberList(Field(f, 10)), forms = NumberList(Field(f, 14));
  if (!templ || !unv || !album || !degno || !position || *position < 1 || !scale || !sem || !kind || *kind < 1 ||
      *kind > 3 || !which || *which < 1 || *which > 4 || !weighting || (*weighting != 1 && *weighting != 2) ||
      range.size() != 2 || !semesters || !statuses || !endStatuses || !forms)
    return {Err("B009:Błędne parametry polecenia 25")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const bool didactic = Flag(Trim(range[0])), useFrame = Flag(Trim(Field(f, 4))), repeated = Flag(Trim(Field(f, 12))),
             overFrame = Flag(Trim(Field(f, 13))), skipNoMark = Flag(Trim(Field(f, 18))),
             oneMark = Flag(Trim(Field(f, 19))), components = Flag(Trim(Field(f, 20)));
  const TSemSql q(FState.Dialect() == TDialect::PostgreSQL);
  const std::string who = Who("", *unv, *album, *degno);
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    const TResult s = db.Execute("SELECT NAME, FORENAME FROM E_STUDENTS WHERE " + who);
    if (s.Rows.empty()) return {Err("B022:Brak studenta o podanych danych")};
    const TResult means = db.Execute(
        "SELECT V.CD, V.NME FROM G_DIC_VALUES V JOIN G_DICTIONARIES D ON D.ID = V.GDICTIONARIES_ID WHERE "
        "D.NAME = 'DIC_MEAN' AND V.CD <> 0 ORDER BY V.IDX, V.CD");
    if (static_cast<std::size_t>(*position) > means.Rows.size()) return {Err("B009:Brak średniej nr " + Num(*position))};
    const long long mean = Int(Text(means.Rows[*position - 1][0])).value_or(0);
    std::string table = "E_STUDENTS", column, target = who, where = " (semestr " + Num(*sem) + ")";
    if (mean >= 1 && mean <= 5) {
      if (*sem <= 0 || Count(db, "D_STDSEM", who + " AND SEM = " + Num(*sem)) == 0)
        return {Err("B030:Brak nagłówka semestru " + Num(*sem))};
      table = "D_STDSEM";
      column = "MEAN" + Num(mean);
      target = who + " AND SEM = " + Num(*sem);
    } else {
      column = mean == 6 ? "MEAN_DID" : mean == 7 ? "MEAN_STIP" : mean == 8 ? "MEAN8" : "";
      where.clear();
    }
    if (column.empty()) return {Err("B009:Średnia nr " + Num(mean) + " nie jest obliczana")};
    if (*scale != 0 && Count(db, "DIC_SCALES", "CD = " + Num(*scale)) == 0)
      return {Err("B009:Brak skali progowania " + Num(*scale))};

    std::string cond = Who("C", *unv, *album, *degno) + " AND " + q.Live("C");
    const std::string header =
        "SELECT 1 FROM D_STDSEM H WHERE H.UNV = C.UNV AND H.ALBUM = C.ALBUM AND H.DEGNO = C.DEGNO AND H.SEM = C.SEM";
    if (!semesters->empty())
      cond += didactic ? " AND C.SEM IN " + InSql(*semesters)
                       : " AND EXISTS (" + header + " AND H.SEMNO IN " + InSql(*semesters) + ")";
    if (!statuses->empty()) cond += " AND EXISTS (" + header + " AND H.SEM_STATUS IN " + InSql(*statuses) + ")";
    if (!endStatuses->empty()) cond += " AND EXISTS (" + header + " AND H.SEMEND_STATUS IN " + InSql(*endStatuses) + ")";
    if (!forms->empty()) cond += " AND C.FRM_CD IN " + InSql(*forms);
    if (!repeated) cond += " AND COALESCE(C.REGKIND, 0) <> 2 AND COALESCE(TRIM(C.REPOFR_CD), '') = ''";
    const std::string aboveProgramme = "COALESCE(C.OVERFRAME, " + q.No + ") = " + q.Yes;
    if (!overFrame) cond += " AND NOT " + aboveProgramme;
    if (useFrame) {
      const std::string frame = FrameOfStudent(db, *unv, *album, *degno);
      if (frame.empty()) return {Err("B031:Student nie ma ramówki programowej")};
      cond += " AND (EXISTS (SELECT 1 FROM D_FRAMES R WHERE " + frame + " AND R.OFR_CD = C.OFR_CD)" +
              (overFrame ? " OR " + aboveProgramme : std::string()) + ")";
    }
    const TResult rows = db.Execute(
        "SELECT C.ID, C.OFR_CD, C.FRM_CD, C.CP, C.SEM, COALESCE(N.MARK_TYPE, 1), K.VAL, K.IS_PASS, K.SHT FROM D_COURSES C "
        "LEFT JOIN D_CRSMRK M ON M.CRS_ID = C.ID AND " + q.Live("M") +
        " LEFT JOIN DIC_MARK K ON K.CD = M.MARK LEFT JOIN DIC_MRKNO N ON N.CD = M.MARK_NO WHERE " + cond +
        " ORDER BY C.SEM, C.OFR_CD, C.ID, M.MARK_NO, M.ID");

    struct TMark {
      bool Exam, Pass;
      double Value;
      std::string Short;
    };
    struct TEntry {
      std::string Id, Label;
      double Weight = 1;
      std::vector<TMark> Marks;
    };
    std::vector<TEntry> entries;
    for (const TRow& r : rows.Rows) {
      if (entries.empty() || entries.back().Id != Text(r[0])) {
        TEntry e;
        e.Id = Text(r[0]);
        e.Label = Trim(Text(r[1])) + " forma " + Trim(Text(r[2])) + " (" + Trim(Text(r[4])) + ")";
        e.Weight = *weighting == 2 ? Real(r[3]) : 1.0;
        entries.push_back(std::move(e));
      }
      if (!r[6] || Real(r[6]) < 0) continue;  // no mark, or one without a value
      entries.back().Marks.push_back({Int(Text(r[5])).value_or(1) != 1, IsTrue(r[7]), Real(r[6]), Trim(Text(r[8]))});
    }
    double sum = 0, weights = 0;
    std::string parts, unmarked;
    for (const TEntry& e : entries) {
      std::vector<TMark> marks;
      const bool anyExam = std::any_of(e.Marks.begin(), e.Marks.end(), [](const TMark& m) { return m.Exam; });
      for (const TMark& m : e.Marks)
        if (*kind == 1 || (*kind == 2 && m.Exam) || (*kind == 3 && m.Exam == anyExam)) marks.push_back(m);
      if (!marks.empty() && *which == 2) marks.erase(marks.begin() + 1, marks.end());
      if (!marks.empty() && *which >= 3) marks.erase(marks.begin(), marks.end() - 1);
      if (!marks.empty() && *which == 4 && !marks.back().Pass) marks.clear();
      if (marks.empty()) {
        unmarked += (unmarked.empty() ? "" : ", ") + e.Label;
        continue;
      }
      std::vector<double> values;
      if (oneMark) {
        double v = 0;
        for (const TMark& m : marks) v += m.Value;
        values.push_back(v / double(marks.size()));
      } else {
        for (const TMark& m : marks) values.push_back(m.Value);
      }
      for (double v : values) {
        sum += v * e.Weight;
        weights += e.Weight;
      }
      if (components) {
        std::string shorts;
        for (const TMark& m : marks) shorts += (shorts.empty() ? "" : " ") + m.Short;
        for (double v : values) parts += "\r\n  " + e.Label + ": " + shorts + " = " + Fixed2(v) + ", waga " + Fixed2(e.Weight);
      }
    }
    const std::string student = Trim(Text(s.Rows[0][0])) + " " + Trim(Text(s.Rows[0][1])) + " (" + Num(*unv) + "/" +
                                Num(*album) + "/" + Num(*degno) + ")";
    const std::string what = Trim(Text(means.Rows[*position - 1][1])) + where;
    if (skipNoMark && !unmarked.empty())
      return {"OK{#}" + student + ": " + what + " nie obliczona, kursy bez oceny: " + unmarked};
    const bool none = weights <= 0;
    const double value = none ? 0.0 : std::round(sum / weights * 100.0) / 100.0;
    db.Execute("UPDATE " + table + " SET " + column + " = " + (none ? std::string("NULL") : Fixed2(value)) +
               ", CHANGE_USER = " + Num(FUserCode) + ", CHANGE_TIME = CURRENT_TIMESTAMP WHERE " + target);
    return {"OK{#}" + student + ": " + what + " = " + (none ? std::string("brak ocen") : Fixed2(value)) + parts};
  });
}

// "30": the user's data-access template; university-wide registrations
// (true: the UNV_ columns, else the FAC_ ones); action; its value; the
// students' condition (joins, then " WHERE "), which goes through the
// statement gate as the user's own reading of E_STUDENTS S. Actions: "10"
// to "14" number the students' registration positions from 1 (randomly,
// with a seed taken from the request; by name ascending or descending; by
// a semester mean, the value "mean number{$}semester", best first; by the
// recruitment's total score, best first); "1" clears the positions, "2" the
// terms and places, "3" both; "100" gives the students in the order of
// their positions (those without one last) terms and places from the
// generator's value "windows{$}groups{$}laboratories" (SeatStudents; each
// part's items joined by "^": the windows' from and to times, the groups'
// shares and grains, the laboratories' codes and workstations). "OK", the
// students of the condition, the students changed; for "100" also the
// sittings and the mean sitting size.
TSession::TBody TSession::RegistrationList(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto templ = Int(Field(f, 0)), action = Int(Field(f, 2));
  if (!templ || !action) return {Err("B009:Błędne parametry polecenia 30")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  const std::string prefix = Flag(Trim(Field(f, 1))) ? "UNV_" : "FAC_", value = Field(f, 3), condition = Field(f, 4);
  if (Upper(condition).find(" WHERE ") == std::string::npos) return {Err("B009:Błędny warunek polecenia 30")};
  std::string order = "S.NAME, S.FORENAME, S.ID";
  switch (*action) {
    case 10: order = "S.ID"; break;
    case 11: break;
    case 12: order = "S.NAME DESC, S.FORENAME DESC, S.ID DESC"; break;
    case 13: {
      const auto parts = KeyParts(value);
      const auto mean = Int(Field(parts, 0)), sem = Int(Field(parts, 1));
      if (!mean || *mean < 1 || *mean > 5 || !sem) return {Err("B009:Błędna średnia polecenia 30")};
      order = "(SELECT MAX(H.MEAN" + Num(*mean) + ") FROM D_STDSEM H WHERE H.UNV = S.UNV AND H.ALBUM = S.ALBUM AND "
              "H.DEGNO = S.DEGNO AND H.SEM = " + Num(*sem) + ") DESC NULLS LAST, " + order;
      break;
    }
    case 14: order = "S.ENR_SCORE_TOTAL DESC NULLS LAST, " + order; break;
    case 1: case 2: case 3: order = "S.ID"; break;
    case 100:
      order = "CASE WHEN COALESCE(S." + prefix + "REGPOS, 0) > 0 THEN 0 ELSE 1 END, S." + prefix + "REGPOS, " + order;
      break;
    default: return {Err("B009:Nieznana operacja polecenia 30")};
  }
  std::optional<TRegGenerator> generator;
  if (*action == 100) {
    generator = ParseRegGenerator(value);
    if (!generator) return {Err("B009:Błędne parametry generatora polecenia 30")};
  }
  const std::string select = "SELECT S.ID FROM E_STUDENTS S " + condition + " ORDER BY " + order;
  if (auto refusal = GateSql(select)) return {Err("B009:" + *refusal)};
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    const TResult r = db.Execute(select);
    std::vector<std::string> ids;
    for (const TRow& row : r.Rows) ids.push_back(Text(row[0]));
    if (*action == 10) {
      // The same request draws the same order.
      std::uint32_t seed = 2166136261u;
      for (unsigned char c : ABody) seed = (seed ^ c) * 16777619u;
      std::mt19937 draw(seed);
      std::shuffle(ids.begin(), ids.end(), draw);
    }
    long long changed = 0, groups = 0;
    std::vector<TRegSeat> seats;
    if (*action == 100) {
      auto seated = SeatStudents(*generator, ids.size(), groups);
      if (!seated) return {Err("B009:Terminy zapisów nie mieszczą wszystkich studentów")};
      seats = std::move(*seated);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
      std::string set;
      if (*action >= 10 && *action <= 14) set = prefix + "REGPOS = " + Num(static_cast<long long>(i) + 1);
      if (*action == 1) set = prefix + "REGPOS = 0";
      if (*action == 2) set = prefix + "REGTS = NULL, " + prefix + "REGLAB = NULL";
      if (*action == 3) set = prefix + "REGPOS = 0, " + prefix + "REGTS = NULL, " + prefix + "REGLAB = NULL";
      if (*action == 100)
        set = prefix + "REGTS = " + TimestampLiteral(seats[i].When) + ", " + prefix + "REGLAB = " + Num(seats[i].Lab);
      changed += db.Execute("UPDATE E_STUDENTS SET " + set + " WHERE ID = " + ids[i]).Affected;
    }
    std::string reply = "OK{#}" + Num(static_cast<long long>(ids.size())) + "{#}" + Num(changed) + "{#}";
    if (*action == 100) {
      char mean[32];
      std::snprintf(mean, sizeof mean, "%.2f", groups ? double(ids.size()) / double(groups) : 0.0);
      reply += Num(groups) + "{#}" + mean + "{#}";
    }
    return {reply};
  });
}

}  // namespace apserver
