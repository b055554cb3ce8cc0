// The server's answers about the data rights that a client cannot find by
// reading, since it reads only what its rights let it: "68" whether one
// record, named by its key, lies within the user's rights and which field
// refuses it; "69" whether a key that must be unique (an album, an IDKEY,
// a PESEL, a finance number) is held by any record, the ones outside the
// user's rights included. Neither gives a value of a record: a probe by an
// arbitrary condition would let a user read what his rights withhold one
// answer at a time, so both take exact keys, as whole numbers (or texts of
// digits only).
#include <algorithm>
#include <cctype>
#include <map>

#include "apserver/Grants.h"
#include "apserver/ProcText.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

// The items of a "{$}"-joined field, each trimmed.
std::vector<std::string> Items(const std::string& AText) {
  std::vector<std::string> items = KeyParts(AText);
  for (std::string& i : items) i = Trim(i);
  return items;
}

long long CountOf(TDbSession& ADb, const std::string& ASql, const std::vector<TParam>& AParams) {
  const TResult r = ADb.Execute(Placeholders(ADb.Dialect(), ASql), AParams);
  return r.Rows.empty() || r.Rows[0].empty() ? 0 : Int(Text(r.Rows[0][0])).value_or(0);
}

}  // namespace

// "68": table; key columns ("{$}"-joined); key values (the same); operation
// (1 read, 2 edit, 3 add, 4 delete). "OK", then 1 within the rights, 0
// refused, 2 no such record, 3 no table the server governs by the rights
// or not its whole key; for a refusal the field that refuses and the
// template's value for it. The record's vector is read by the server's own
// connection; the walk runs on the user's, whose rights it decides.
TSession::TBody TSession::RightsProbe(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const std::string table = Upper(Trim(Field(f, 0)));
  const std::vector<std::string> key = GovernedKey(table);
  std::vector<std::string> columns = Items(Field(f, 1));
  for (std::string& c : columns) c = Upper(c);
  const std::vector<std::string> values = Items(Field(f, 2));
  const auto op = Int(Field(f, 3));
  if (!op || *op < 1 || *op > 4) return {Err("B009:Błędna operacja: " + Field(f, 3))};
  // Exactly the key's columns, each once, each with a whole number.
  std::vector<std::string> sortedColumns = columns, sortedKey = key;
  std::sort(sortedColumns.begin(), sortedColumns.end());
  std::sort(sortedKey.begin(), sortedKey.end());
  if (key.empty() || sortedColumns != sortedKey || values.size() != columns.size())
    return {TBodyBuilder().Field("3").Take()};
  std::string where;
  std::vector<TParam> params;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto v = Int(values[i]);
    if (!v) return {Err("B009:Wartość klucza " + columns[i] + " nie jest liczbą całkowitą")};
    where += (where.empty() ? "" : " AND ") + columns[i] + " = ?";
    params.push_back(TParam::Text(std::to_string(*v)));
  }
  TDbSession& own = Db();
  const std::vector<std::string> vector = RightsVectorColumns(own, table);
  std::string fields = "1";
  for (const std::string& c : vector) fields += ", " + c;
  const TResult record = own.Execute(Placeholders(own.Dialect(), "SELECT " + fields + " FROM " + table + " WHERE " + where),
                                     params, 2);
  if (record.Rows.size() != 1) return {TBodyBuilder().Field("2").Take()};
  if (FAdmin) return {TBodyBuilder().Field("1").Take()};
  std::map<std::string, std::optional<long long>> walk;
  for (std::size_t i = 0; i < vector.size(); ++i) {
    const TValue& v = record.Rows[0].at(i + 1);
    walk[vector[i]] = v ? Int(*v) : std::nullopt;
  }
  const TResult why = StatementDb().Execute(RightsProbeSql(FState.Options().Db, table, static_cast<int>(*op), walk));
  if (why.Rows.size() != 1 || why.Rows[0].size() < 3) return {Err("B009:Nie sprawdzono uprawnień do rekordu")};
  const TRow& w = why.Rows[0];
  if (Text(w[0]) == "1") return {TBodyBuilder().Field("1").Take()};
  return {TBodyBuilder().Field("0").Field(Trim(Text(w[1]))).Field(Trim(Text(w[2]))).Take()};
}

std::optional<std::string> TSession::CheckRecordRights(
    const std::string& ATable, const std::string& AWhere, const std::map<std::string, std::optional<long long>>& AChanged) {
  if (FAdmin || GovernedKey(ATable).empty()) return std::nullopt;
  TDbSession& db = StatementDb();
  const std::vector<std::string> vector = RightsVectorColumns(Db(), ATable);
  std::string fields = "1";
  for (const std::string& c : vector) fields += ", " + c;
  const TResult rows = db.Execute("SELECT " + fields + " FROM " + ATable + " WHERE " + AWhere);
  auto refused = [&](const std::map<std::string, std::optional<long long>>& AWalk) -> std::optional<std::string> {
    const TResult why = db.Execute(RightsProbeSql(FState.Options().Db, ATable, 2, AWalk));
    if (why.Rows.size() != 1 || why.Rows[0].size() < 3) return Err("B009:Nie sprawdzono uprawnień do rekordu");
    if (Text(why.Rows[0][0]) == "1") return std::nullopt;
    const std::string field = Trim(Text(why.Rows[0][1]));
    return Err("B009:Brak uprawnień do edycji rekordu tabeli " + ATable + (field.empty() ? "" : " (pole " + field + ")"));
  };
  for (const TRow& row : rows.Rows) {
    std::map<std::string, std::optional<long long>> walk;
    for (std::size_t i = 0; i < vector.size(); ++i) {
      const TValue& v = row.at(i + 1);
      walk[vector[i]] = v ? Int(*v) : std::nullopt;
    }
    if (auto refusal = refused(walk)) return refusal;
    bool changed = false;
    for (const auto& [field, value] : AChanged)
      if (auto at = walk.find(field); at != walk.end() && at->second != value) {
        at->second = value;
        changed = true;
      }
    if (changed)
      if (auto refusal = refused(walk)) return refusal;
  }
  return std::nullopt;
}

// "69": kind; its values. "OK", then 1 when a record holds the key, else 0,
// counted over every record by the server's own connection (an empty
// optional value is not given):
//  - "ALBUM": university; album; faculty number (optional: any); own ID
//    (optional): a student record with them, the record itself left out;
//  - "IDKEY": the text key (three runs of digits joined by "-"); own ID
//    (optional): a student record with it, the record itself left out;
//  - "CANDALBUM": university; album: a candidate's record with them;
//  - "PESEL": 11 digits: a candidate's record with the PESEL;
//  - "PESELALBUM": 11 digits; university; own ID (optional): a record of
//    the university with the PESEL and an album, the record itself left
//    out (the person holds an album there);
//  - "FINNO": finance number; university; album: a student record with the
//    number, the student's own records (the same university and a non-zero
//    album) left out when both are given;
//  - "SEMHEADER": university; album; faculty number; semester: a semester
//    header of the student for the semester.
TSession::TBody TSession::KeyTaken(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const std::string kind = Upper(Trim(Field(f, 0)));
  std::string sql = "SELECT COUNT(*) FROM E_STUDENTS WHERE 1 = 1";
  std::vector<TParam> params;
  std::optional<std::string> bad;
  // The value of field AIndex for the count's term ATerm (none: the value
  // only): a whole number, or (AOptional) nothing, which adds no term.
  auto number = [&](std::size_t AIndex, const char* AName, const std::string& ATerm, bool AOptional = false) {
    const std::string text = Trim(Field(f, AIndex));
    if (bad || (AOptional && text.empty())) return;
    const auto v = Int(text);
    if (!v) {
      bad = std::string("B009:Wartość ") + AName + " nie jest liczbą całkowitą";
      return;
    }
    if (!ATerm.empty()) sql += " AND " + ATerm;
    params.push_back(TParam::Text(std::to_string(*v)));
  };
  // A text of digits for the term ATerm: AParts runs of digits joined by
  // "-", ASize characters at most (AExact: exactly).
  auto digits = [&](std::size_t AIndex, const char* AName, std::size_t AParts, std::size_t ASize, bool AExact,
                    const std::string& ATerm) {
    const std::string text = Trim(Field(f, AIndex));
    std::size_t parts = 1, run = 0;
    bool ok = !text.empty() && (AExact ? text.size() == ASize : text.size() <= ASize);
    for (char c : text) {
      if (c == '-') {
        ok = ok && run > 0;
        ++parts;
        run = 0;
      } else {
        ok = ok && std::isdigit(static_cast<unsigned char>(c));
        ++run;
      }
    }
    if (!ok || run == 0 || parts != AParts) {
      bad = std::string("B009:Błędna wartość ") + AName;
      return;
    }
    sql += " AND " + ATerm;
    params.push_back(TParam::Text(text));
  };
  if (kind == "ALBUM") {
    number(1, "UNV", "UNV = ?");
    number(2, "ALBUM", "ALBUM = ?");
    number(3, "DEGNO", "DEGNO = ?", true);
    number(4, "ID", "ID <> ?", true);
  } else if (kind == "IDKEY") {
    digits(1, "IDKEY", 3, 20, false, "IDKEY = ?");
    number(2, "ID", "ID <> ?", true);
  } else if (kind == "CANDALBUM") {
    number(1, "UNV", "UNV = ?");
    number(2, "ALBUM", "ALBUM = ?");
    sql += " AND REC_KIND IN (3, 103)";
  } else if (kind == "PESEL") {
    digits(1, "PESEL", 1, 11, true, "PESEL = ?");
    sql += " AND REC_KIND = 3";
  } else if (kind == "PESELALBUM") {
    digits(1, "PESEL", 1, 11, true, "PESEL = ?");
    number(2, "UNV", "UNV = ?");
    number(3, "ID", "ID <> ?", true);
    sql += " AND ALBUM <> 0";
  } else if (kind == "SEMHEADER") {
    sql = "SELECT COUNT(*) FROM D_STDSEM WHERE 1 = 1";
    number(1, "UNV", "UNV = ?");
    number(2, "ALBUM", "ALBUM = ?");
    number(3, "DEGNO", "DEGNO = ?");
    number(4, "SEM", "SEM = ?");
  } else if (kind == "FINNO") {
    number(1, "FINNO", "FINNO = ?");
    if (!Trim(Field(f, 2)).empty() && !Trim(Field(f, 3)).empty()) {
      number(2, "UNV", "");
      number(3, "ALBUM", "");
      sql += " AND (UNV <> ? OR ALBUM <> ? OR ALBUM = 0)";
    }
  } else {
    return {Err("B009:Nieznany rodzaj klucza: " + Field(f, 0))};
  }
  if (bad) return {Err(*bad)};
  return {TBodyBuilder().Field(CountOf(Db(), sql, params) > 0 ? "1" : "0").Take()};
}

}  // namespace apserver
