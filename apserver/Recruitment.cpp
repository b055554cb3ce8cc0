// The recruitment's numbered procedures: "16" the next free financial or candidate
// number of a study vector, reserved for the session in G_LOCKNO, and "41"
// a server-side signal (event code and parameters) recorded in G_SIGNALS.
#include <set>

#include "apserver/Clock.h"
#include "apserver/ProcText.h"
#include "apserver/Server.h"
#include "apserver/Wire.h"

namespace apserver {

namespace {

std::string Refusal(const std::string& AText) { return Err("B009:" + AText); }

// Numbers compare by their length first, so that "100" follows "99".
bool NumberBelow(const std::string& A, const std::string& B) {
  return A.size() != B.size() ? A.size() < B.size() : A < B;
}

// The successor of a number text: its digits, in order, are the number; the
// text before the last as many characters is the prefix; the number plus one
// keeps the digits' width. A text without digits gets "1" appended.
std::string NextNumber(const std::string& AText) {
  const std::string t = Trim(AText);
  if (t.empty()) return t;
  std::string digits;
  for (char c : t)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  if (digits.empty()) return t + "1";
  const std::string prefix = t.substr(0, t.size() - digits.size());
  std::string n = digits;
  int i = int(n.size()) - 1;
  for (; i >= 0; --i) {
    if (n[i] == '9') {
      n[i] = '0';
      continue;
    }
    ++n[i];
    break;
  }
  if (i < 0) n.insert(n.begin(), '1');
  return prefix + n;
}

// The one extra condition a proposal takes: the current rows only (any
// spacing and letter case). Anything else is refused, never run.
bool CurrentRowsCondition(const std::string& AText) {
  std::string t;
  for (char c : AText)
    if (!std::isspace(static_cast<unsigned char>(c))) t += char(std::toupper(static_cast<unsigned char>(c)));
  return t == "ANDREC_KIND<100";
}

}  // namespace

// "16": column, table, mode, university, faculty, study system, study type,
// branch, major, an extra condition. The successor of the highest number of
// the column among the rows of the study vector (levels given as 0 or left
// empty take no part), skipping every number that a row or a reservation
// holds; reserved in G_LOCKNO before it is given. A financial number is
// unique overall (students, teachers and firms); a candidate number (ENR_CAND_NO) within its study vector,
// and its reservation carries the vector (no recruitment: the request names
// none). The only extra condition taken is " and REC_KIND<100 ".
TSession::TBody TSession::SuggestNumber(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const std::string column = Upper(Trim(Field(f, 0))), table = Upper(Trim(Field(f, 1)));
  if ((column != "FINNO" && column != "ENR_CAND_NO") || table != "E_STUDENTS")
    return {Refusal("Numer proponowany jest tylko dla kolumn FINNO i ENR_CAND_NO tabeli E_STUDENTS")};
  const std::string extra = Trim(Field(f, 9));
  if (!extra.empty() && !CurrentRowsCondition(extra))
    return {Refusal("Dodatkowy warunek propozycji numeru nie jest obsługiwany")};
  const bool candidate = column == "ENR_CAND_NO";
  static const char* const kLevels[] = {"UNV", "FAC", "SSYS", "STYP", "BRANCH", "MJR"};
  std::string where = column + " IS NOT NULL";
  if (!extra.empty()) where += " AND REC_KIND < 100";
  std::vector<TParam> params;
  long long vector[6] = {0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string v = Trim(Field(f, 3 + i));
    if (v.empty() || v == "0") continue;
    const auto n = Int(v);
    if (!n) return {Refusal("Niepoprawna wartość wektora studiów: " + v)};
    vector[i] = *n;
    where += std::string(" AND ") + kLevels[i] + " = ?";
    params.push_back(TParam::Text(std::to_string(*n)));
  }
  TDbSession& db = Db();
  std::string highest;
  std::set<std::string> held;
  for (const TRow& row : db.Execute(Placeholders(FState.Dialect(), "SELECT " + column + " FROM " + table + " WHERE " + where), params).Rows) {
    const std::string v = Trim(Text(row[0]));
    if (!v.empty() && (highest.empty() || NumberBelow(highest, v))) highest = v;
    if (candidate) held.insert(v);
  }
  if (candidate) {
    // The reservations of the same vector, whatever their recruitment.
    std::string lockWhere = "ENR_CAND_NO IS NOT NULL AND ENR_CAND_NO <> '0'";
    std::vector<TParam> lockParams;
    for (std::size_t i = 0; i < 6; ++i) {
      lockWhere += std::string(" AND ") + kLevels[i] + " = ?";
      lockParams.push_back(TParam::Text(std::to_string(vector[i])));
    }
    for (const TRow& row : db.Execute(Placeholders(FState.Dialect(), "SELECT ENR_CAND_NO FROM G_LOCKNO WHERE " + lockWhere), lockParams).Rows)
      held.insert(Trim(Text(row[0])));
  } else {
    // A finance number is one payer's among the students, the teachers and
    // the firms.
    for (const char* payers : {"E_STUDENTS", "E_TEACHERS", "C_FIRMS"})
      for (const TRow& row : db.Execute(std::string("SELECT FINNO FROM ") + payers + " WHERE FINNO IS NOT NULL").Rows)
        held.insert(Trim(Text(row[0])));
    for (const TRow& row : db.Execute("SELECT FINNO FROM G_LOCKNO WHERE FINNO IS NOT NULL").Rows)
      held.insert(Trim(Text(row[0])));
  }
  std::string number = highest.empty() ? "1" : NextNumber(highest);
  for (int attempt = 0; attempt < 1000; ++attempt, number = NextNumber(number)) {
    if (held.count(number)) continue;
    try {
      if (candidate) {
        std::vector<TParam> p;
        for (long long v : {vector[0], vector[1], vector[5], vector[2], vector[3], vector[4]}) p.push_back(TParam::Text(std::to_string(v)));
        p.push_back(TParam::Text(number));
        p.push_back(TParam::Text(Now()));
        db.Execute(Placeholders(FState.Dialect(),
                                "INSERT INTO G_LOCKNO (ALBUM, UNV, FAC, MJR, SSYS, STYP, BRANCH, ENR_RECR, ENR_CAND_NO, "
                                "FINNO, CREATE_TIME) VALUES (0, ?, ?, ?, ?, ?, ?, 0, ?, '0', ?)"),
                   p);
      } else {
        db.Execute(Placeholders(FState.Dialect(),
                                "INSERT INTO G_LOCKNO (ALBUM, UNV, FAC, MJR, SSYS, STYP, BRANCH, ENR_RECR, ENR_CAND_NO, "
                                "FINNO, CREATE_TIME) VALUES (0, 0, 0, 0, 0, 0, 0, 0, '0', ?, ?)"),
                   {TParam::Text(number), TParam::Text(Now())});
      }
    } catch (const EDbError&) {
      if (db.InTransaction()) throw;
      continue;  // reserved a moment ago by another session
    }
    return {"OK{#}" + number + "{#}"};
  }
  return {Refusal("Nie znaleziono wolnego numeru")};
}

// "41": the event code, the number of parameters, then the parameters.
TSession::TBody TSession::EmitSignal(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto code = Int(Trim(Field(f, 0)));
  const auto count = Int(Trim(Field(f, 1)));
  if (!code || !count || *count < 0 || f.size() < 2 + std::size_t(*count))
    return {Refusal("Niepoprawne parametry sygnału")};
  std::string params;
  for (long long i = 0; i < *count; ++i) {
    const std::string p = Trim(f[2 + std::size_t(i)]);
    if (!Int(p)) return {Refusal("Parametr sygnału nie jest liczbą: " + p)};
    params += (i ? "{#}" : "") + p;
  }
  Db().Execute(Placeholders(FState.Dialect(),
                            "INSERT INTO G_SIGNALS (SIGNAL_CD, PARAMS, USER_CODE, CREATE_TIME) VALUES (?, ?, ?, ?)"),
               {TParam::Text(std::to_string(*code)), TParam::Text(params), TParam::Text(std::to_string(FUserCode)),
                TParam::Text(Now())});
  return {"OK{#}"};
}

}  // namespace apserver
