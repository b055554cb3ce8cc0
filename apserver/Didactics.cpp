// The procedures of the didactics: "07" a key changed with every column that
// holds it, "08" a row deleted with its dependants (both over the table of
// keys, Keys.cpp), "09" the activity of courses from a semester's classes,
// "26" the room and teacher conflicts of a class, "43" the course entries
// without marks or against their closing form. They run on the session's
// statement connection, inside the client's open transaction when there is
// one (so "26" sees its uncommitted rows), else in one of their own.
#include <algorithm>
#include <set>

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

long long Count(TDbSession& ADb, const std::string& ATable, const std::string& AWhere) {
  const TResult r = ADb.Execute("SELECT COUNT(*) FROM " + std::string(ATable) + " WHERE " + AWhere);
  return r.Rows.empty() ? 0 : Int(Text(r.Rows[0][0])).value_or(0);
}

// The work in the open transaction, else in one of its own.
template <typename F>
auto InTransaction(TDbSession& ADb, F AWork) -> decltype(AWork()) {
  if (ADb.InTransaction()) return AWork();
  ADb.Begin();
  try {
    auto result = AWork();
    ADb.Commit();
    return result;
  } catch (...) {
    ADb.Rollback();
    throw;
  }
}

// "hh:mm" of a meeting.
bool IsTime(const std::string& s) {
  return s.size() == 5 && s[2] == ':' && std::isdigit(static_cast<unsigned char>(s[0])) &&
         std::isdigit(static_cast<unsigned char>(s[1])) && std::isdigit(static_cast<unsigned char>(s[3])) &&
         std::isdigit(static_cast<unsigned char>(s[4]));
}

bool IsDate(const std::string& s) {
  return s.size() == 10 && s[4] == '-' && s[7] == '-' &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-'; });
}

// Whether meeting B overlaps meeting A in time and day: the times overlap
// (meetings that only touch do not), and either both are weekly on the same
// weekday with parities that meet (1 every week meets any, 2 meets 2, 3
// meets 3), or both are dated on the same day, or a dated one falls on the
// weekday of a weekly one in a week of its parity by the semester's
// calendar.
std::string MeetingsOverlap() {
  const std::string meets = " AND (%P = 1 OR C.PARITY = %P))";
  auto dated = [&](const char* ADated, const char* AWeekly) {
    std::string p = meets;
    for (std::size_t at; (at = p.find("%P")) != std::string::npos;) p.replace(at, 2, std::string(AWeekly) + ".PARITY");
    return std::string("(") + ADated + ".UDATE IS NOT NULL AND " + AWeekly +
           ".UDATE IS NULL AND EXISTS (SELECT 1 FROM D_CALENDAR C WHERE C.SEM = B.SEM AND C.UDATE = " + ADated +
           ".UDATE AND C.DOW = " + AWeekly + ".DOW" + p + ")";
  };
  return "A.TMFROM < B.TMTO AND B.TMFROM < A.TMTO AND ("
         "(A.UDATE IS NULL AND B.UDATE IS NULL AND A.DOW = B.DOW AND (A.PARITY = 1 OR B.PARITY = 1 OR "
         "A.PARITY = B.PARITY)) OR (A.UDATE IS NOT NULL AND B.UDATE IS NOT NULL AND A.UDATE = B.UDATE) OR " +
         dated("A", "B") + " OR " + dated("B", "A") + ")";
}

}  // namespace

// "07": table; old key (parts joined by "{$}"); new key. The key and every
// column that holds it change in one transaction; a key another row has
// already is refused. "OK" and the number of rows of the table changed.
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
    // The user's connection sees his open transaction's rows, the server's
    // own the committed ones his read rights keep from him: a key either
    // sees is taken.
    const std::string taken = KeyWhere("", table->Key, newKey);
    if (Count(db, table->Table, taken) > 0 || (&Db() != &db && Count(Db(), table->Table, taken) > 0))
      return {Err("B009:Klucz " + Field(f, 2) + " tabeli " + table->Table + " jest już zajęty")};
    for (const TKeyHolder& h : table->Holders) {
      std::string set;
      for (std::size_t i = 0; i < h.Columns.size(); ++i)
        set += (set.empty() ? "" : ", ") + std::string(h.Columns[i]) + " = " + Quote(newKey[i]);
      db.Execute("UPDATE " + std::string(h.Table) + " SET " + set + " WHERE " + KeyWhere("", h.Columns, oldKey));
    }
    std::string set;
    for (std::size_t i = 0; i < table->Key.size(); ++i)
      set += (set.empty() ? "" : ", ") + std::string(table->Key[i]) + " = " + Quote(newKey[i]);
    const TResult r =
        db.Execute("UPDATE " + std::string(table->Table) + " SET " + set + " WHERE " + KeyWhere("", table->Key, oldKey));
    return {TBodyBuilder().Field(std::to_string(r.Affected)).Take()};
  });
}

// "08": table; key (parts joined by "{$}"). The row goes with the rows that
// hold its key, in one transaction; rows that must not go with it refuse
// the delete. "OK" and the number of rows of the table deleted.
TSession::TBody TSession::DeleteCascade(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const TKeyTable* table = KeyTableOf(Upper(Trim(Field(f, 0))));
  if (!table) return {Err("B009:Usuwanie z tabeli " + Field(f, 0) + " nie jest obsługiwane")};
  const auto key = KeyParts(Field(f, 1));
  if (key.size() != table->Key.size()) return {Err("B009:Błędny klucz tabeli " + std::string(table->Table))};
  TDbSession& db = StatementDb();
  return InTransaction(db, [&]() -> TBody {
    for (const TKeyHolder& h : table->Holders)
      if (h.OnDelete == TOnDelete::Refuse && Count(db, h.Table, KeyWhere("", h.Columns, key)) > 0)
        return {Err("B009:Rekord " + Field(f, 1) + " tabeli " + table->Table + " ma powiązane rekordy w tabeli " +
                    h.Table)};
    for (const TKeyHolder& h : table->Holders)
      if (h.OnDelete == TOnDelete::Cascade)
        db.Execute("DELETE FROM " + std::string(h.Table) + " WHERE " + KeyWhere("", h.Columns, key));
    const TResult r = db.Execute("DELETE FROM " + std::string(table->Table) + " WHERE " + KeyWhere("", table->Key, key));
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
  const bool proposed = Trim(unit).empty();
  if (!proposed) {
    own = "(SELECT * FROM D_UTSDAY WHERE SEM = " + s + " AND UTS_CD = " + Quote(unit) + ")";
    ownTeachers = "SELECT TA.TCH_CD FROM D_UTSTCH TA WHERE TA.SEM = " + s + " AND TA.UTS_CD = " + Quote(unit);
  } else {
    const auto term = KeyParts(Field(f, 4));
    if (term.size() != 7) return {Err("B009:Błędny termin polecenia 26")};
    const auto parity = Int(term[2]), dow = Int(term[3]);
    const std::string from = Trim(term[4]), to = Trim(term[5]), date = Trim(term[6]);
    if (!parity || !dow || !IsTime(from) || !IsTime(to) || (!date.empty() && !IsDate(date)))
      return {Err("B009:Błędny termin polecenia 26")};
    const std::string text = "VARCHAR(20)";
    own = "(SELECT CAST(" + Quote(Trim(term[0])) + " AS " + text + ") AS OBJ_CD, CAST(" + Quote(Trim(term[1])) +
          " AS " + text + ") AS PLC_CD, " + std::to_string(*parity) + " AS PARITY, " + std::to_string(*dow) +
          " AS DOW, CAST(" + Quote(from) + " AS VARCHAR(5)) AS TMFROM, CAST(" + Quote(to) +
          " AS VARCHAR(5)) AS TMTO, " + (date.empty() ? std::string("CAST(NULL AS DATE)") : "CAST('" + date + "' AS DATE)") +
          " AS UDATE" + (pg ? "" : " FROM RDB$DATABASE") + ")";
    ownTeachers = "SELECT CAST(" + Quote(Trim(Field(f, 5))) + " AS VARCHAR(20))" + (pg ? "" : " FROM RDB$DATABASE");
  }
  const std::string base = "SELECT DISTINCT B.UTS_CD FROM " + own + " A, D_UTSDAY B WHERE B.SEM = " + s +
                           (proposed ? std::string() : " AND B.UTS_CD <> " + Quote(unit)) + " AND " + MeetingsOverlap();
  TDbSession& db = StatementDb();
  auto list = [&](const std::string& ACondition) {
    const TResult r = db.Execute(base + " AND " + ACondition + " ORDER BY 1");
    std::string codes;
    for (const TRow& row : r.Rows) codes += (codes.empty() ? "" : ",") + Text(row[0]);
    return codes;
  };
  std::string roomList, teacherList;
  if (rooms)
    roomList = list("TRIM(COALESCE(A.PLC_CD, '')) <> '' AND A.PLC_CD = B.PLC_CD AND COALESCE(A.OBJ_CD, '') = "
                    "COALESCE(B.OBJ_CD, '')");
  if (teachers)
    teacherList = list("EXISTS (SELECT 1 FROM D_UTSTCH TB WHERE TB.SEM = B.SEM AND TB.UTS_CD = B.UTS_CD AND "
                       "TB.TCH_CD IN (" + ownTeachers + "))");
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
  if (auto refusal = CheckStatement(FState.Dialect(), sql, GuardUser())) return {Err("B009:" + *refusal)};
  TDbSession& db = StatementDb();
  const TResult r = InTransaction(db, [&] { return db.Execute(sql); });
  return {TBodyBuilder().Field(std::to_string(r.Affected)).Take()};
}

// A batch request names the logged-in user's own data-access template.
std::optional<std::string> TSession::CheckOwnTemplate(long long ATemplate) {
  const TResult r = Db().Execute("SELECT VER_TEMPL_CD FROM G_USERS WHERE CODE = " + std::to_string(FUserCode));
  const auto own = r.Rows.empty() ? std::nullopt : Int(Text(r.Rows[0][0]));
  if (!own || *own != ATemplate) return Err("B009:Szablon uprawnień nie jest szablonem zalogowanego użytkownika");
  return std::nullopt;
}

}  // namespace apserver
