// The procedures of the didactics: "07" a key changed with every column that
// holds it, "08" a row deleted with its dependants (both over the table of
// keys, Keys.cpp), "09" the activity of courses from a semester's classes,
// "26" the room and teacher conflicts of a class, "43" the course entries
// without marks or against their closing form. They run on the session's
// statement connection, inside the client's open transaction when there is
// one (so "26" sees its uncommitted rows), else in one of their own.
#include <algorithm>
#include <optional>
#include <map>
#include <set>
#include <stdexcept>

#include "apserver/Guard.h"
#include "apserver/Keys.h"
#include "apserver/ProcText.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

// "C1 = 'v1' AND C2 = 'v2'" over the columns with the key's parts.
std::string KeyWhere(const std::string& AAlias, const std::vector<const char*>& AColumns,
                     const std::vector<std::string>& AValues) {
  std::string w;
  for (std::size_t i = 0; i < AColumns.size(); ++i)
    w += (w.empty() ? "" : " AND ") + AAlias + AColumns[i] + " = " + Quote(AValues[i]);
  return w;
}

// A meeting's time of day, "H:MM" or "HH:MM", as stored: "HH:MM"; nothing
// for a text that is no time of day.
std::optional<std::string> MeetingTime(const std::string& s) {
  const std::size_t colon = s.find(':');
  if (colon < 1 || colon > 2 || s.size() != colon + 3) return std::nullopt;
  if (!std::all_of(s.begin(), s.end(), [](char c) { return c == ':' || std::isdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  const int h = std::stoi(s.substr(0, colon)), m = std::stoi(s.substr(colon + 1));
  if (h > 23 || m > 59) return std::nullopt;
  return (h < 10 ? "0" : "") + std::to_string(h) + ":" + (m < 10 ? "0" : "") + std::to_string(m);
}

bool IsDate(const std::string& s) {
  return s.size() == 10 && s[4] == '-' && s[7] == '-' &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-'; });
}

// Whether meeting B falls on a day of meeting A: both weekly on the same
// weekday with parities that meet (1 every week meets any, 2 meets 2, 3
// meets 3), or both dated on the same day, or a dated one falls on the
// weekday of a weekly one in a week of its parity by the semester's
// calendar.
std::string MeetingsShareDay() {
  const std::string meets = " AND (%P = 1 OR C.PARITY = %P))";
  auto dated = [&](const char* ADated, const char* AWeekly) {
    std::string p = meets;
    for (std::size_t at; (at = p.find("%P")) != std::string::npos;) p.replace(at, 2, std::string(AWeekly) + ".PARITY");
    return std::string("(") + ADated + ".UDATE IS NOT NULL AND " + AWeekly +
           ".UDATE IS NULL AND EXISTS (SELECT 1 FROM D_CALENDAR C WHERE C.SEM = B.SEM AND C.UDATE = " + ADated +
           ".UDATE AND C.DOW = " + AWeekly + ".DOW" + p + ")";
  };
  return "((A.UDATE IS NULL AND B.UDATE IS NULL AND A.DOW = B.DOW AND (A.PARITY = 1 OR B.PARITY = 1 OR "
         "A.PARITY = B.PARITY)) OR (A.UDATE IS NOT NULL AND B.UDATE IS NOT NULL AND A.UDATE = B.UDATE) OR " +
         dated("A", "B") + " OR " + dated("B", "A") + ")";
}

// Minutes since midnight of a time column, "HH:MM" as stored and "H:MM" as
// rows written before that form held it; NULL (so no clash) for a text
// without ":" after its hours.
std::string Minutes(const std::string& AColumn) {
  const std::string t = "TRIM(" + AColumn + ")", colon = "POSITION(':' IN " + t + ")";
  return "(CASE WHEN " + colon + " BETWEEN 2 AND 3 THEN CAST(SUBSTRING(" + t + " FROM 1 FOR " + colon +
         " - 1) AS INTEGER) * 60 + CAST(SUBSTRING(" + t + " FROM " + colon + " + 1 FOR 2) AS INTEGER) END)";
}

// Whether meeting B overlaps meeting A in time and day (meetings that only
// touch do not); the times compared as minutes, never as texts.
std::string MeetingsOverlap() {
  return Minutes("A.TMFROM") + " < " + Minutes("B.TMTO") + " AND " + Minutes("B.TMFROM") + " < " + Minutes("A.TMTO") +
         " AND " + MeetingsShareDay();
}

// The transit time from the building of meeting X to that of meeting Y: 0
// in one building or without a row of D_DISTANCE.
std::string Transit(const char* X, const char* Y) {
  return std::string("COALESCE((SELECT MAX(DT.MOVE_TIME) FROM D_DISTANCE DT WHERE DT.O_FROM = ") + X +
         ".OBJ_CD AND DT.O_TO = " + Y + ".OBJ_CD AND " + X + ".OBJ_CD <> " + Y + ".OBJ_CD), 0)";
}

// Whether one teacher cannot be at both meetings: they share a day and
// either overlap or leave less time between them than it takes to go from
// one building to the other.
std::string MeetingsCollideForTeacher() {
  return Minutes("B.TMFROM") + " < " + Minutes("A.TMTO") + " + " + Transit("A", "B") + " AND " +
         Minutes("A.TMFROM") + " < " + Minutes("B.TMTO") + " + " + Transit("B", "A") + " AND " + MeetingsShareDay();
}

// The condition on a holder's rows for the deleted row's values: its
// columns equal to the key (or to the row's Of columns), and its own
// condition. Empty when a value it holds is null (nothing holds it).
std::string HolderWhere(const TKeyHolder& AHolder, const std::vector<const char*>& AKey,
                        const std::vector<std::string>& AKeyValues, const std::vector<const char*>& ARowColumns,
                        const TRow& ARow) {
  std::vector<std::string> values;
  if (AHolder.Of.empty()) {
    values = AKeyValues;
  } else {
    for (const char* of : AHolder.Of) {
      const auto at = std::find_if(ARowColumns.begin(), ARowColumns.end(),
                                   [of](const char* c) { return std::string(c) == of; });
      if (at == ARowColumns.end()) return {};
      const TValue& v = ARow[static_cast<std::size_t>(at - ARowColumns.begin())];
      if (!v) return {};
      values.push_back(*v);
    }
  }
  (void)AKey;
  std::string w = KeyWhere("", AHolder.Columns, values);
  if (AHolder.Where) w = "(" + w + ") AND (" + AHolder.Where + ")";
  return w;
}

// The rows of a holder's dependants under the holder's rows of AWhere: the
// refusal of the first that must not go (check), or their deletion, deepest
// first.
std::optional<std::string> VisitDependants(TDbSession& ADb, const TKeyHolder& AHolder, const std::string& AWhere,
                                           bool ACheck) {
  for (const TKeyHolder& d : AHolder.Dependants) {
    if (d.Columns.size() != 1 || d.Of.size() != 1) continue;
    std::string where = std::string(d.Columns[0]) + " IN (SELECT " + d.Of[0] + " FROM " + AHolder.Table +
                        " WHERE " + AWhere + ")";
    if (d.Where) where = "(" + where + ") AND (" + d.Where + ")";
    if (auto refusal = VisitDependants(ADb, d, where, ACheck)) return refusal;
    if (ACheck && d.OnDelete == TOnDelete::Refuse && Count(ADb, d.Table, where) > 0)
      return std::string(d.Refusal ? d.Refusal : "Rekord ma powiązane rekordy w tabeli " + std::string(d.Table));
    if (!ACheck && d.OnDelete == TOnDelete::Cascade) ADb.Execute("DELETE FROM " + std::string(d.Table) + " WHERE " + where);
  }
  return std::nullopt;
}

}  // namespace

// The key's parts as messages show them: trimmed, joined by "/".
std::string KeyText(const std::vector<std::string>& AParts) {
  std::string t;
  for (const std::string& p : AParts) t += (t.empty() ? "" : "/") + Trim(p);
  return t;
}

// "07": table; old key (parts joined by "{$}"); new key. The key and every
// column that holds it change in one transaction; a key another row has
// already, an old key no row (or more than one) has, or a row the user may
// not edit by his data rights (before or after the change) is refused and
// nothing changes. "OK" and the number of rows of the table changed.
TSession::TBody TSession::ChangeKey(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const TKeyTable* table = KeyTableOf(Upper(Trim(Field(f, 0))));
  if (!table) return {Err("B009:Zmiana klucza tabeli " + Field(f, 0) + " nie jest obsługiwana")};
  const auto oldKey = KeyParts(Field(f, 1)), newKey = KeyParts(Field(f, 2));
  if (oldKey.size() != table->Key.size() || newKey.size() != table->Key.size())
    return {Err("B009:Błędny klucz tabeli " + std::string(table->Table))};
  if (std::any_of(newKey.begin(), newKey.end(), [](const std::string& s) { return Trim(s).empty(); }))
    return {Err("B009:Pusty nowy klucz tabeli " + std::string(table->Table))};
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    const std::string oldWhere = KeyWhere("", table->Key, oldKey);
    const long long held = Count(db, table->Table, oldWhere);
    if (held == 0)
      return {Err("B009:W tabeli " + std::string(table->Table) + " nie ma rekordu o kluczu " + KeyText(oldKey))};
    if (held > 1)
      return {Err("B009:Klucz " + KeyText(oldKey) + " tabeli " + table->Table + " nie wskazuje jednego rekordu")};
    // The user's connection sees his open transaction's rows, the server's
    // own the committed ones his read rights keep from him: a key either
    // sees is taken.
    const std::string taken = KeyWhere("", table->Key, newKey);
    if (Count(db, table->Table, taken) > 0 || (&Db() != &db && Count(Db(), table->Table, taken) > 0))
      return {Err("B009:Klucz " + KeyText(newKey) + " tabeli " + table->Table + " jest już zajęty")};
    std::map<std::string, std::optional<long long>> moved;
    for (std::size_t i = 0; i < table->Key.size(); ++i) moved[table->Key[i]] = Int(newKey[i]);
    if (auto refusal = CheckRecordRights(table->Table, oldWhere, moved)) return {*refusal};
    // The row first: a row the database keeps from the user changes
    // nothing before the refusal.
    std::string set;
    for (std::size_t i = 0; i < table->Key.size(); ++i)
      set += (set.empty() ? "" : ", ") + std::string(table->Key[i]) + " = " + Quote(newKey[i]);
    if (table->JoinedKey) {
      std::string joined;
      for (const std::string& p : newKey) joined += (joined.empty() ? "" : "-") + Trim(p);
      set += ", " + std::string(table->JoinedKey) + " = " + Quote(joined.substr(0, table->JoinedKeyLength));
    }
    const TResult r = db.Execute("UPDATE " + std::string(table->Table) + " SET " + set + " WHERE " + oldWhere);
    if (r.Affected != held)
      throw std::runtime_error("Brak uprawnień do zmiany klucza " + KeyText(oldKey) + " tabeli " + table->Table);
    for (const TKeyHolder& h : table->Holders) {
      // Holders of the row's other columns keep them.
      if (!h.Of.empty() || h.Columns.size() != table->Key.size()) continue;
      std::string holderSet;
      for (std::size_t i = 0; i < h.Columns.size(); ++i)
        holderSet += (holderSet.empty() ? "" : ", ") + std::string(h.Columns[i]) + " = " + Quote(newKey[i]);
      db.Execute("UPDATE " + std::string(h.Table) + " SET " + holderSet + " WHERE " + KeyWhere("", h.Columns, oldKey));
    }
    return {TBodyBuilder().Field(std::to_string(r.Affected)).Take()};
  });
}

// "08": table; key (parts joined by "{$}"). The rows of the key go with the
// rows that hold it (and theirs), in one transaction; a row that must not
// go with it, or a key the table keeps, refuses the delete and nothing is
// deleted. "OK" and the number of rows of the table deleted.
TSession::TBody TSession::DeleteCascade(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const TKeyTable* table = KeyTableOf(Upper(Trim(Field(f, 0))));
  if (!table) return {Err("B009:Usuwanie z tabeli " + Field(f, 0) + " nie jest obsługiwane")};
  const auto key = KeyParts(Field(f, 1));
  if (key.size() != table->Key.size()) return {Err("B009:Błędny klucz tabeli " + std::string(table->Table))};
  const std::string keyWhere = KeyWhere("", table->Key, key);
  // The deleted rows' columns that holders hold.
  std::vector<const char*> columns;
  for (const TKeyHolder& h : table->Holders)
    for (const char* of : h.Of)
      if (std::none_of(columns.begin(), columns.end(), [of](const char* c) { return std::string(c) == of; }))
        columns.push_back(of);
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    if (table->Keep && Count(db, table->Table, "(" + keyWhere + ") AND (" + table->Keep + ")") > 0)
      return {Err(std::string("B009:") + (table->KeepRefusal ? table->KeepRefusal : "Rekordu nie można usunąć"))};
    std::vector<TRow> rows;
    if (columns.empty()) {
      rows.emplace_back();
    } else {
      std::string list;
      for (const char* c : columns) list += (list.empty() ? "" : ", ") + std::string(c);
      rows = db.Execute("SELECT " + list + " FROM " + table->Table + " WHERE " + keyWhere).Rows;
    }
    // Every refusal before anything goes.
    for (const TRow& row : rows)
      for (const TKeyHolder& h : table->Holders) {
        const std::string where = HolderWhere(h, table->Key, key, columns, row);
        if (where.empty()) continue;
        if (auto refusal = VisitDependants(db, h, where, true)) return {Err("B009:" + *refusal)};
        if (h.OnDelete == TOnDelete::Refuse && Count(db, h.Table, where) > 0)
          return {Err("B009:" + (h.Refusal ? std::string(h.Refusal)
                                            : "Rekord " + Field(f, 1) + " tabeli " + table->Table +
                                                  " ma powiązane rekordy w tabeli " + h.Table))};
        // Rows to go with it that the user's rights do not reach would
        // stay behind, holding a key no row has: the delete is refused.
        if (!FAdmin && h.OnDelete == TOnDelete::Cascade && !h.Named && !ForgottenByServer(h) &&
            ClassOfTable(h.Table) == TTableClass::RightsGoverned && Count(db, h.Table, where) != Count(Db(), h.Table, where))
          return {Err("B009:Rekord " + Field(f, 1) + " tabeli " + table->Table + " ma w tabeli " + h.Table +
                      " powiązane rekordy, do których nie masz uprawnień - nie można go usunąć.")};
      }
    for (const TRow& row : rows)
      for (const TKeyHolder& h : table->Holders) {
        const std::string where = HolderWhere(h, table->Key, key, columns, row);
        if (where.empty() || h.OnDelete != TOnDelete::Cascade || h.Named || ForgottenByServer(h)) continue;
        VisitDependants(db, h, where, false);
        db.Execute("DELETE FROM " + std::string(h.Table) + " WHERE " + where);
      }
    const TResult r = db.Execute("DELETE FROM " + std::string(table->Table) + " WHERE " + keyWhere);
    // The rows of administrative tables the user may not write go by the
    // server's procedure, now that his own right has deleted the row.
    if (r.Affected > 0)
      for (const TRow& row : rows)
        if (const auto call = ForgetCall(db.Dialect(), *table, columns, row)) db.Execute(*call);
    // What the rows named goes when no other row names it.
    for (const TRow& row : rows)
      for (const TKeyHolder& h : table->Holders) {
        if (!h.Named || h.OnDelete != TOnDelete::Cascade || h.Of.size() != h.Columns.size()) continue;
        const std::string where = HolderWhere(h, table->Key, key, columns, row);
        if (where.empty()) continue;
        std::string unnamed;
        for (std::size_t i = 0; i < h.Of.size(); ++i)
          unnamed += (unnamed.empty() ? "" : " AND ") + std::string("O.") + h.Of[i] + " = " + h.Table + "." + h.Columns[i];
        db.Execute("DELETE FROM " + std::string(h.Table) + " WHERE " + where + " AND NOT EXISTS (SELECT 1 FROM " +
                   table->Table + " O WHERE " + unnamed + ")");
      }
    return {TBodyBuilder().Field(std::to_string(r.Affected)).Take()};
  });
}

// "26": semester; class code (stored form; empty for a proposed term);
// rooms flag; teachers flag; the proposed term (building, room, parity,
// weekday, from, to, date joined by "{$}"); the proposed teacher. The
// classes of the semester whose meetings overlap the class's (or the
// term) in the same room, and those with a teacher in common.
TSession::TBody TSession::CheckConflicts(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto sem = Int(Field(f, 0));
  if (!sem) return {Err("B009:Błędny semestr polecenia 26")};
  const std::string unit = Field(f, 1);
  const bool rooms = Flag(Trim(Field(f, 2))), teachers = Flag(Trim(Field(f, 3)));
  const std::string s = std::to_string(*sem);
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;

  // The meetings checked: the class's own, or the one proposed.
  std::string own, ownTeachers;
  // What narrows the semester's meetings before their days and hours are
  // compared: for a proposed term its room and its teacher as literals (the
  // engines then go by the indexes), for a class its own teachers.
  std::string roomNarrowing, teacherMatch;
  const bool proposed = Trim(unit).empty();
  if (!proposed) {
    own = "(SELECT * FROM D_UTSDAY WHERE SEM = " + s + " AND UTS_CD = " + Quote(unit) + ")";
    ownTeachers = "SELECT TA.TCH_CD FROM D_UTSTCH TA WHERE TA.SEM = " + s + " AND TA.UTS_CD = " + Quote(unit);
  } else {
    const auto term = KeyParts(Field(f, 4));
    if (term.size() != 7) return {Err("B009:Błędny termin polecenia 26")};
    const auto parity = Int(term[2]), dow = Int(term[3]);
    const auto fromTime = MeetingTime(Trim(term[4])), toTime = MeetingTime(Trim(term[5]));
    const std::string date = Trim(term[6]);
    if (!parity || !dow || !fromTime || !toTime || (!date.empty() && !IsDate(date)))
      return {Err("B009:Błędny termin polecenia 26")};
    const std::string &from = *fromTime, &to = *toTime;
    const std::string text = "VARCHAR(20)";
    // A teacher check names no room: "null".
    auto place = [](const std::string& APart) { return Upper(Trim(APart)) == "NULL" ? std::string() : Trim(APart); };
    own = "(SELECT CAST(" + Quote(place(term[0])) + " AS " + text + ") AS OBJ_CD, CAST(" + Quote(place(term[1])) +
          " AS " + text + ") AS PLC_CD, " + std::to_string(*parity) + " AS PARITY, " + std::to_string(*dow) +
          " AS DOW, CAST(" + Quote(from) + " AS VARCHAR(5)) AS TMFROM, CAST(" + Quote(to) +
          " AS VARCHAR(5)) AS TMTO, " + (date.empty() ? std::string("CAST(NULL AS DATE)") : "CAST('" + date + "' AS DATE)") +
          " AS UDATE" + (pg ? "" : " FROM RDB$DATABASE") + ")";
    ownTeachers = "SELECT CAST(" + Quote(Trim(Field(f, 5))) + " AS VARCHAR(20))" + (pg ? "" : " FROM RDB$DATABASE");
    teacherMatch = "TB.TCH_CD = " + Quote(Trim(Field(f, 5)));
    if (!place(term[1]).empty()) {
      roomNarrowing = " AND B.PLC_CD = " + Quote(place(term[1]));
      if (!place(term[0]).empty()) roomNarrowing += " AND B.OBJ_CD = " + Quote(place(term[0]));
    }
  }
  if (teacherMatch.empty()) teacherMatch = "TB.TCH_CD IN (" + ownTeachers + ")";
  // A class's check lists the codes of the classes in conflict joined by
  // ","; a proposed term's check one line a meeting in conflict: the
  // class's stored code, a blank, the semester, the day (weekday or date),
  // the times, the place and the course. The teachers' check goes from the
  // teachers' classes to their meetings.
  const std::string others = (proposed ? std::string() : " AND B.UTS_CD <> " + Quote(unit)) + " AND ";
  const std::string roomsFrom = " FROM " + own + " A, D_UTSDAY B LEFT JOIN D_UNITS U ON U.SEM = B.SEM AND U.CODE = "
                                "B.UTS_CD WHERE B.SEM = " + s + roomNarrowing + others;
  const std::string teachersFrom = " FROM " + own + " A, D_UTSTCH TB JOIN D_UTSDAY B ON B.SEM = TB.SEM AND "
                                   "B.UTS_CD = TB.UTS_CD LEFT JOIN D_UNITS U ON U.SEM = B.SEM AND U.CODE = B.UTS_CD "
                                   "WHERE TB.SEM = " + s + " AND " + teacherMatch + " AND B.SEM = " + s + others;
  TDbSession& db = StatementDb();
  auto list = [&](const std::string& AFrom, const std::string& AMeets, const std::string& ACondition) {
    std::string out;
    if (!proposed) {
      const TResult r = db.Execute("SELECT DISTINCT B.UTS_CD" + AFrom + AMeets + " AND " + ACondition + " ORDER BY 1");
      for (const TRow& row : r.Rows) out += (out.empty() ? "" : ",") + Text(row[0]);
      return out;
    }
    const TResult r = db.Execute(
        "SELECT DISTINCT B.UTS_CD, B.DOW, B.UDATE, B.TMFROM, B.TMTO, B.OBJ_CD, B.PLC_CD, U.OFR_CD" + AFrom + AMeets +
        " AND " + ACondition + " ORDER BY 1, 3, 2, 4, 5, 6, 7");
    for (const TRow& row : r.Rows) {
      const std::string date = Trim(Text(row[2])).substr(0, 10);
      out += (out.empty() ? "" : "\r\n") + Text(row[0]) + " " + s + " " + (date.empty() ? Trim(Text(row[1])) : date) +
             " " + Trim(Text(row[3])) + "-" + Trim(Text(row[4])) + " " + Trim(Text(row[5])) + "/" +
             Trim(Text(row[6])) + (Trim(Text(row[7])).empty() ? "" : " " + Trim(Text(row[7])));
    }
    return out;
  };
  std::string roomList, teacherList;
  if (rooms)
    roomList = list(roomsFrom, MeetingsOverlap(),
                    "TRIM(COALESCE(A.PLC_CD, '')) <> '' AND A.PLC_CD = B.PLC_CD AND "
                    "COALESCE(A.OBJ_CD, '') = COALESCE(B.OBJ_CD, '')");
  if (teachers) teacherList = list(teachersFrom, MeetingsCollideForTeacher(), "1 = 1");
  return {TBodyBuilder().Field(roomList).Field(teacherList).Take()};
}

// "09": the user's data-access template; semester; condition ("WHERE ..."
// over the course list's "D_OFFER O LEFT JOIN D_OFRBLK B", or empty). A
// course of the condition is active when a class of the semester teaches
// it; "OK" and the number of courses whose ACTIVE changed.
TSession::TBody TSession::RefreshActivity(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto templ = Int(Field(f, 0)), sem = Int(Field(f, 1));
  if (!templ || !sem) return {Err("B009:Błędne parametry polecenia 09")};
  if (auto refusal = CheckOwnTemplate(*templ)) return {*refusal};
  std::string condition = Trim(Field(f, 2));
  if (!condition.empty() && Upper(condition.substr(0, 6)) != "WHERE ") return {Err("B009:Błędny warunek polecenia 09")};
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  const std::string yes = pg ? "true" : "'T'", no = pg ? "false" : "'N'";
  const std::string active = "CASE WHEN EXISTS (SELECT 1 FROM D_UNITS U WHERE U.SEM = " + std::to_string(*sem) +
                             " AND U.OFR_CD = D_OFFER.CODE) THEN " + yes + " ELSE " + no + " END";
  const std::string sql = "UPDATE D_OFFER SET ACTIVE = " + active +
                          " WHERE CODE IN (SELECT O.CODE FROM D_OFFER O LEFT JOIN D_OFRBLK B ON O.CODE = B.OFR_CD " +
                          condition + ") AND COALESCE(ACTIVE, " + no + ") <> " + active;
  if (auto refusal = GateSql(sql)) return {Err("B009:" + *refusal)};
  TDbSession& db = StatementDb();
  const TResult r = InTransaction(db, [&] { return db.Execute(sql); });
  return {TBodyBuilder().Field(std::to_string(r.Affected)).Take()};
}

// "43": CSV flag; detail flag; errors-only flag; closing form (0: each
// entry's own); semester; condition kind (1 over the course list's
// "D_OFFER O LEFT JOIN D_OFRBLK B", 2 and 3 over D_COURSES); condition.
// The semester's entries of the condition that have no mark though their
// closing form asks one (only with closing form 0: a changed closing form
// is checked against the marks given), or whose marks contradict the
// closing form: marks where none is given, no exam mark for an exam, an
// exam mark where there is no exam. "OK" and the report, one line an entry
// (detailed) or a course form, empty when nothing was found.
TSession::TBody TSession::CheckClosing(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const bool csv = Flag(Trim(Field(f, 0))), detailed = Flag(Trim(Field(f, 1))), onlyErrors = Flag(Trim(Field(f, 2)));
  const auto closing = Int(Trim(Field(f, 3))), sem = Int(Trim(Field(f, 4))), kind = Int(Trim(Field(f, 5)));
  if (!closing || !sem || !kind || *kind < 1 || *kind > 3) return {Err("B009:Błędne parametry polecenia 43")};
  const std::string condition = Trim(Field(f, 6));
  const bool pg = FState.Dialect() == TDialect::PostgreSQL;
  const std::string no = pg ? "false" : "'N'";
  std::string where = "C.SEM = " + std::to_string(*sem) + " AND COALESCE(C.DEL, " + no + ") = " + no;
  if (!condition.empty())
    where += *kind == 1 ? " AND C.OFR_CD IN (SELECT O.CODE FROM D_OFFER O LEFT JOIN D_OFRBLK B ON O.CODE = B.OFR_CD "
                          "WHERE " + condition + ")"
                        : " AND C.ID IN (SELECT ID FROM D_COURSES WHERE " + condition + ")";
  const std::string marks = "(SELECT COUNT(*) FROM D_CRSMRK M WHERE M.CRS_ID = C.ID AND COALESCE(M.DEL, " + no +
                            ") = " + no;
  const std::string sql = "SELECT C.OFR_CD, C.FRM_CD, C.UNV, C.ALBUM, C.DEGNO, C.UTS_CD, " +
                          (*closing > 0 ? std::to_string(*closing) : std::string("COALESCE(C.CLOSING, 0)")) + ", " +
                          marks + "), " + marks + " AND M.KIND = 2) FROM D_COURSES C WHERE " + where +
                          " ORDER BY C.OFR_CD, C.FRM_CD, C.UNV, C.ALBUM, C.DEGNO";
  if (auto refusal = GateSql(sql)) return {Err("B009:" + *refusal)};
  TDbSession& db = StatementDb();
  const TResult r = InTransaction(db, [&] { return db.Execute(sql); });

  std::vector<std::string> lines;
  std::string group;
  long long entries = 0, unmarked = 0, contradicting = 0;
  auto flush = [&] {
    if (group.empty() || (onlyErrors && unmarked + contradicting == 0)) return;
    lines.push_back(csv ? group + ";" + std::to_string(entries) + ";" + std::to_string(unmarked) + ";" +
                              std::to_string(contradicting)
                        : group + ": wpisów " + std::to_string(entries) + ", bez ocen " + std::to_string(unmarked) +
                              ", niezgodnych z formą zakończenia " + std::to_string(contradicting));
  };
  for (const TRow& row : r.Rows) {
    const std::string course = Trim(Text(row[0])), form = Trim(Text(row[1]));
    const long long cl = Int(Trim(Text(row[6]))).value_or(0), n = Int(Trim(Text(row[7]))).value_or(0),
                    exams = Int(Trim(Text(row[8]))).value_or(0);
    const bool noMark = cl == 0 || cl == 9;
    std::string problem;
    if (n == 0 && *closing == 0 && !noMark) problem = "brak ocen";
    else if (n > 0 && noMark) problem = "oceny przy formie zakończenia bez oceny";
    else if (n > 0 && cl == 2 && exams == 0) problem = "brak oceny z egzaminu";
    else if (exams > 0 && cl != 2 && !noMark) problem = "ocena z egzaminu przy formie zakończenia bez egzaminu";
    const std::string key = csv ? course + ";" + form : "Kurs " + course + ", forma " + form;
    if (!detailed) {
      if (key != group) {
        flush();
        group = key;
        entries = unmarked = contradicting = 0;
      }
      ++entries;
      if (problem == "brak ocen") ++unmarked;
      else if (!problem.empty()) ++contradicting;
      continue;
    }
    if (onlyErrors && problem.empty()) continue;
    const std::string who = Trim(Text(row[2])) + "/" + Trim(Text(row[3])) + "/" + Trim(Text(row[4]));
    lines.push_back(csv ? key + ";" + who + ";" + Trim(Text(row[5])) + ";" + (problem.empty() ? "OK" : problem)
                        : key + ", student " + who + (Trim(Text(row[5])).empty() ? "" : ", zajęcia " + Trim(Text(row[5]))) +
                              ": " + (problem.empty() ? "poprawny" : problem));
  }
  flush();
  std::string report;
  if (!lines.empty() && csv)
    report = detailed ? "KURS;FORMA;STUDENT;ZAJECIA;WYNIK\r\n" : "KURS;FORMA;WPISY;BEZ_OCEN;NIEZGODNE\r\n";
  for (const std::string& l : lines) report += l + "\r\n";
  return {"OK{#}" + report};
}

// A batch request names the logged-in user's own data-access template.
std::optional<std::string> TSession::CheckOwnTemplate(long long ATemplate) {
  const TResult r = Db().Execute("SELECT VER_TEMPL_CD FROM G_USERS WHERE CODE = " + std::to_string(FUserCode));
  const auto own = r.Rows.empty() ? std::nullopt : Int(Text(r.Rows[0][0]));
  if (!own || *own != ATemplate) return Err("B009:Szablon uprawnień nie jest szablonem zalogowanego użytkownika");
  return std::nullopt;
}

}  // namespace apserver
