// "66": the charges of a period as they stood then, from a JSON query
// description (fields, computed fields, distinct, order, filters, tables,
// parameters). The description is never pasted into SQL: every table and
// column it names is looked up in the fixed list below (which also gives
// the server's own SQL name, its join and the kind of its values), the
// computed fields are known by name and are the server's own expressions,
// and every value (a filter's, a parameter's) is bound as a parameter after
// it has been read as the kind of its column. The text of the client's joins
// and definitions is not read: the server's own joins stand for them.
//
// The charges come from V_CHARGES_HISTORY, each in its last version begun
// inside the period. The users read neither that view nor the history, so
// the main statement runs on the server's own connection; its rows are then
// held against the user's data rights: a row stays only when the user's own
// connection reads its charge in C_DETAILS and its student in E_STUDENTS.
// The other reads run on the user's connection, through the gate of "02".
#include <algorithm>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "apserver/Guard.h"
#include "apserver/ProcText.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

using TJson = nlohmann::json;

// The kinds of column values: whole numbers, numbers, dates, moments,
// flags and texts.
enum class TKind { Int, Num, Date, Time, Bool, Text };

// One column a description may name. Kind governs how a filter's value for it is read before
// binding; it plays no part in how a selected value is returned.
struct TColumn {
  const char* Name;  // as the description names it
  TKind Kind;
  // When null, the upper-cased Name is the SQL name; c_details needs one for "id", which is
  // C_DETAILS_ID in the view.
  const char* Sql = nullptr;  // the server's name when it differs
};

// One table a description may list, with the server's own join for it. An alias missing from this
// list cannot reach the SQL, whatever the description says.
struct TQueryTable {
  const char* Alias;  // as the description names it (its table's name unless given)
  const char* Name;   // the description's table name; nullptr for the history subquery
  // Null and empty differ: null marks the main table, which must come first, while the empty text
  // of c_history makes it a joined table that adds no join of its own.
  const char* Join;   // the server's join, or nullptr for the main table
  // Must agree with the "kind" the description gives: "left join" when true, "join" when false.
  bool Left;
  // Empty for c_history, so a field, filter or order that names one of its columns is refused as
  // an unknown column.
  std::vector<TColumn> Columns;
};

using K = TKind;

const std::vector<TColumn> kStudyVector = {{"unv", K::Int}, {"fac", K::Int}, {"mjr", K::Int},
                                            {"spc", K::Int}, {"spz", K::Int}};

// Built once and never changed, since the request code keeps and compares pointers to its
// elements. The three marks in the join of e_study_course are bound in ChargesForPeriod, so a mark
// added to or dropped from a join here needs the same change there.
const std::vector<TQueryTable>& QueryTables() {
  static const std::vector<TQueryTable> kTables = {
      {"c_details", "v_charges_history", nullptr, false,
       {{"id", K::Int, "C_DETAILS_ID"}, {"who", K::Int}, {"who_id", K::Int}, {"deleted", K::Bool}, {"advp", K::Bool},
        {"chrg_type", K::Int}, {"unv", K::Int}, {"fac", K::Int}, {"mjr", K::Int}, {"spc", K::Int}, {"spz", K::Int},
        {"branch", K::Int}, {"styp", K::Int}, {"ssys", K::Int}, {"semno", K::Int}, {"interest_from_chrg", K::Int},
        {"date_to", K::Date}, {"date_interest", K::Date}, {"date_payment", K::Date}, {"amount", K::Num},
        {"amount_unpaid", K::Num}, {"amount_deducted", K::Num}, {"amount_total", K::Num}, {"amount_payed", K::Num},
        {"deduction_reason", K::Int}, {"state", K::Int}, {"payed", K::Bool}, {"descr", K::Text},
        {"period_from", K::Date}, {"period_to", K::Date}, {"bankrep_id", K::Int}, {"bankrep_pos_id", K::Int},
        {"bankrep_descr", K::Text}, {"acc_cur_id", K::Int}, {"acc_fut_id", K::Int}, {"invoice_id", K::Int},
        {"surcharge", K::Num}, {"fk_dataset", K::Int}, {"fk_exported", K::Bool}, {"create_time", K::Time},
        {"change_time", K::Time}, {"sem", K::Int}, {"semnumber", K::Int}, {"pay_meth", K::Int}}},
      {"c_history", nullptr, "", false, {}},
      {"e_students", "e_students", "C_DETAILS.WHO_ID = E_STUDENTS.ID AND C_DETAILS.WHO = 1", true,
       {{"id", K::Int}, {"unv", K::Int}, {"album", K::Int}, {"degno", K::Int}, {"yearno", K::Int}, {"semno", K::Int},
        {"fac", K::Int}, {"mjr", K::Int}, {"spc", K::Int}, {"spz", K::Int}, {"ssys", K::Int}, {"styp", K::Int},
        {"branch", K::Int}, {"status", K::Int}, {"rec_kind", K::Int}, {"dorm_cd", K::Int},
        {"disability_degree", K::Int}, {"name", K::Text}, {"forename", K::Text}, {"sex", K::Text},
        {"pa_place", K::Text}, {"pa_zip", K::Text}, {"pa_street", K::Text}, {"pesel", K::Text},
        {"father_fname", K::Text}, {"id_card_no", K::Text}, {"id_card_issued", K::Text}, {"birth_date", K::Date},
        {"finish_date", K::Date}, {"balance", K::Num}, {"income", K::Num}, {"mean_stip", K::Num},
        {"stip_points", K::Num}, {"dorm", K::Bool}, {"auditing_student", K::Bool}}},
      {"d_majors", "d_majors",
       "E_STUDENTS.UNV = D_MAJORS.UNV AND E_STUDENTS.FAC = D_MAJORS.FAC AND E_STUDENTS.MJR = D_MAJORS.MJR AND "
       "E_STUDENTS.SPC = D_MAJORS.SPC AND E_STUDENTS.SPZ = D_MAJORS.SPZ",
       true, [] {
         // A copy of the shared study columns with the table's own id added; kStudyVector itself
         // stays as it is.
         std::vector<TColumn> c = kStudyVector;
         c.push_back({"id", K::Int});
         return c;
       }()},
      {"d_stdgrp", "d_stdgrp",
       "E_STUDENTS.ALBUM = D_STDGRP.ALBUM AND E_STUDENTS.DEGNO = D_STDGRP.DEGNO AND E_STUDENTS.UNV = D_STDGRP.UNV",
       true, {{"sem", K::Int}, {"grp_cd", K::Text}, {"album", K::Int}, {"degno", K::Int}, {"unv", K::Int}}},
      {"c_usersacc", "c_usersacc", "C_USERSACC.WHO = 1 AND C_USERSACC.WHO_ID = E_STUDENTS.ID", true,
       {{"number", K::Text}, {"bank_id", K::Int}}},
      {"e_study_course", "e_study_course",
       "E_STUDENTS.ALBUM = E_STUDY_COURSE.ALBUM AND E_STUDENTS.DEGNO = E_STUDY_COURSE.DEGNO AND "
       "E_STUDY_COURSE.ACTION_CD = ? AND E_STUDY_COURSE.START_DATE BETWEEN ? AND ?",
       true, {{"notes_txt", K::Text}, {"reason_txt", K::Text}, {"action_cd", K::Int}, {"start_date", K::Date}}},
      {"c_virtual_acc", "c_virtual_acc", "C_VIRTUAL_ACC.OWNER = E_STUDENTS.ID", true,
       {{"acctype", K::Text}, {"fac", K::Text}, {"studcode", K::Text}, {"ck", K::Text}, {"bankno", K::Text},
        {"schoolno", K::Text}, {"owner", K::Int}, {"account_active", K::Bool}}},
      {"c_payments", "c_payments", "C_DETAILS.C_DETAILS_ID = C_PAYMENTS.C_CHRG_ID", true,
       {{"amount", K::Num}, {"c_chrg_id", K::Int}, {"c_repdet_id", K::Int}}},
      {"c_bankrep_det", "c_bankrep_det", "C_PAYMENTS.C_REPDET_ID = C_BANKREP_DET.ID", true,
       {{"posdate", K::Date}, {"amount", K::Num}, {"who", K::Int}, {"who_id", K::Int}, {"done", K::Bool},
        {"descr", K::Text}, {"bankrep_id", K::Int}}},
      {"c_bankrep_main", "c_bankrep_main", "C_BANKREP_MAIN.ID = C_BANKREP_DET.BANKREP_ID", true,
       {{"repdate", K::Date}, {"number", K::Text}, {"total", K::Num}, {"advp", K::Bool}, {"npos", K::Int},
        {"finacc_id", K::Int}}},
  };
  return kTables;
}

// A student's applications: filtered on, never joined (a student with an
// application of the filter's kind).
const TQueryTable kApplications{"c_application", "c_application", nullptr, false,
                           {{"chrg_type", K::Int}, {"app_date", K::Date}, {"sem", K::Int}, {"positive", K::Bool},
                            {"cycle", K::Int}}};

// The match is exact and case-sensitive. c_application is not in the list, so it cannot appear
// under "tables"; filters reach it through the column lookup in ChargesForPeriod.
const TQueryTable* TableOf(const std::string& AAlias) {
  for (const TQueryTable& t : QueryTables())
    if (AAlias == t.Alias) return &t;
  return nullptr;
}

const TColumn* ColumnOf(const TQueryTable& ATable, const std::string& AName) {
  for (const TColumn& c : ATable.Columns)
    if (AName == c.Name) return &c;
  return nullptr;
}

// Qualifies by the alias and not by the table's name, because the main view stands in FROM under
// the alias C_DETAILS. So "id" of c_details gives C_DETAILS.C_DETAILS_ID and "amount" gives
// C_DETAILS.AMOUNT.
std::string SqlName(const TQueryTable& ATable, const TColumn& AColumn) {
  return Upper(ATable.Alias) + "." + (AColumn.Sql ? std::string(AColumn.Sql) : Upper(AColumn.Name));
}

// The parameters of the description, each of its kind.
const std::map<std::string, TKind>& ParamKinds() {
  static const std::map<std::string, TKind> kKinds = {
      {"show_empty_students", K::Bool}, {"deleted_charge_check", K::Bool}, {"date_from", K::Date},
      {"date_to", K::Date},           {"charge_status", K::Int},          {"interests_plugin_id", K::Int},
      {"ewd_event_type", K::Int}};
  return kKinds;
}

// Carries a refusal out of the nested helpers and lambdas to the end of ChargesForPeriod, where it
// becomes the "B009:" reply. The helpers that throw it must therefore be called inside that try
// block.
struct TRefused {
  std::string Why;
};

// Never returns, so the code after a failed check may use the pointer or optional it has just
// tested.
[[noreturn]] void Refuse66(const std::string& AWhy) { throw TRefused{AWhy}; }

// The pattern comes first so that the conversions below get digits only; ok() then turns down days
// the calendar lacks. "2024-02-29" passes, "2023-02-29" does not.
bool IsQueryDate(const std::string& AText) {
  static const std::regex kDate(R"(\d{4}-\d{2}-\d{2})");
  if (!std::regex_match(AText, kDate)) return false;
  const std::chrono::year_month_day d{std::chrono::year(std::stoi(AText.substr(0, 4))),
                                      std::chrono::month(static_cast<unsigned>(std::stoi(AText.substr(5, 2)))),
                                      std::chrono::day(static_cast<unsigned>(std::stoi(AText.substr(8, 2))))};
  return d.ok();
}

// Needs a date that IsQueryDate accepts. The step goes through a day count, so month and year ends
// come out right: "2024-02-28" gives "2024-02-29" and "2024-12-31" gives "2025-01-01".
std::string NextDay(const std::string& ADate) {
  const std::chrono::year_month_day d{std::chrono::year(std::stoi(ADate.substr(0, 4))),
                                      std::chrono::month(static_cast<unsigned>(std::stoi(ADate.substr(5, 2)))),
                                      std::chrono::day(static_cast<unsigned>(std::stoi(ADate.substr(8, 2))))};
  const std::chrono::year_month_day n{std::chrono::sys_days(d) + std::chrono::days(1)};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(n.year()), static_cast<unsigned>(n.month()),
                static_cast<unsigned>(n.day()));
  return text;
}

// A value of the description read as AKind and made the text the database
// takes for it; refused when it is not of that kind.
std::string ValueText(const TJson& AValue, TKind AKind, TDialect ADialect, const std::string& AWhat) {
  const bool fb = ADialect == TDialect::Firebird;
  switch (AKind) {
    // Takes a JSON boolean, an integer (zero is false, anything else true) or one of the listed
    // letters and words in either case.
    case K::Bool: {
      std::optional<bool> b;
      if (AValue.is_boolean()) b = AValue.get<bool>();
      else if (AValue.is_number_integer()) b = AValue.get<long long>() != 0;
      else if (AValue.is_string()) {
        const std::string s = Upper(Trim(AValue.get<std::string>()));
        if (s == "T" || s == "Y" || s == "1" || s == "TRUE") b = true;
        else if (s == "F" || s == "N" || s == "0" || s == "FALSE") b = false;
      }
      if (!b) Refuse66("Niepoprawna wartość logiczna dla " + AWhat);
      // The flag is written as the dialect keeps it, so on Firebird the texts "F", "0" and "false"
      // all become "N". Both spellings can be read again by this same case, which a filter that
      // names a parameter relies on.
      return *b ? (fb ? "T" : "true") : (fb ? "N" : "false");
    }
    case K::Int: {
      if (AValue.is_number_integer()) return std::to_string(AValue.get<long long>());
      // A number given as text is parsed and written out anew, so the bound text comes from the
      // number and not from the description.
      if (AValue.is_string())
        if (const auto v = Int(AValue.get<std::string>())) return std::to_string(*v);
      Refuse66("Niepoprawna liczba całkowita dla " + AWhat);
    }
    case K::Num: {
      if (AValue.is_number_integer()) return std::to_string(AValue.get<long long>());
      if (AValue.is_number_float()) {
        char text[64];
        // Fixed notation with six decimals, so no exponent reaches the database: 12.5 is bound as
        // "12.500000".
        std::snprintf(text, sizeof text, "%.6f", AValue.get<double>());
        return text;
      }
      if (AValue.is_string()) {
        // An optional minus, one to fourteen digits and at most six decimals after a point. A
        // decimal comma, a plus sign or an exponent is refused.
        static const std::regex kNumber(R"(-?\d{1,14}(\.\d{1,6})?)");
        const std::string s = Trim(AValue.get<std::string>());
        if (std::regex_match(s, kNumber)) return s;
      }
      Refuse66("Niepoprawna liczba dla " + AWhat);
    }
    case K::Date:
    case K::Time: {
      if (AValue.is_string()) {
        const std::string s = Trim(AValue.get<std::string>());
        // The first ten characters must be a real calendar date for both kinds; only what follows
        // them may differ.
        if (s.size() >= 10 && IsQueryDate(s.substr(0, 10))) {
          static const std::regex kTime(R"( \d{2}:\d{2}(:\d{2})?)");
          if (s.size() == 10) return s;
          // A date column takes only the day of a moment: "2024-05-01 12:30" is bound as
          // "2024-05-01". A moment column keeps the text whole, and a bare date has already been
          // returned unchanged for either kind.
          if (std::regex_match(s.substr(10), kTime)) return AKind == K::Date ? s.substr(0, 10) : s;
        }
      }
      Refuse66("Niepoprawna data dla " + AWhat);
    }
    case K::Text: {
      if (!AValue.is_string()) {
        // A code may be written without quotes: the number 7 is bound as the text "7".
        if (AValue.is_number_integer()) return std::to_string(AValue.get<long long>());
        Refuse66("Niepoprawny tekst dla " + AWhat);
      }
      std::string s = AValue.get<std::string>();
      // A literal as the description may write it: "'00'" is the text 00.
      if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') s = s.substr(1, s.size() - 2);
      return s;
    }
  }
  Refuse66("Niepoprawna wartość dla " + AWhat);
}

// A list of one-pair objects as the description writes its filters and
// parameters.
std::vector<std::pair<std::string, TJson>> Pairs(const TJson& AList, const char* AWhat) {
  // Keeps the order and any repeated names: two filters with one key both apply, while of two
  // parameters with one name the later wins. A missing list arrives as null and gives no pairs.
  std::vector<std::pair<std::string, TJson>> out;
  if (AList.is_null()) return out;
  if (!AList.is_array()) Refuse66(std::string("\"") + AWhat + "\" nie jest listą");
  for (const TJson& item : AList) {
    // One pair per object keeps the order of the list unambiguous, as in [{"c_details.sem__eq":
    // 1}, {"c_details.fac__in": [2, 3]}].
    if (!item.is_object() || item.size() != 1) Refuse66(std::string("Niepoprawna pozycja listy \"") + AWhat + "\"");
    out.emplace_back(item.begin().key(), item.begin().value());
  }
  return out;
}

// A statement still carrying "?" marks, with its values in the order in which the marks stand in
// the text.
struct TStatement {
  std::string Sql;
  std::vector<TParam> Params;
};

// The computed fields the server knows.
enum class TVirtual {
  // ToPay, VAccount, AmountPaid and RepDate become expressions of the main statement; the others
  // take no column there and are left to the row loop at the end of ChargesForPeriod.
  ToPay, Interests, BankrepNo, BankrepDate, BankrepNpos, BankrepTotal, BankrepBankName, BankrepBankShort,
  BankrepFinacc, ToDispose, VAccount, AmountPaid, RepDate, InterestsForToday
};

// The names as they stand after "*."; a description can ask for a computed value only by one of
// these.
const std::map<std::string, TVirtual>& VirtualNames() {
  static const std::map<std::string, TVirtual> kNames = {
      {"to_pay", TVirtual::ToPay},
      {"interests", TVirtual::Interests},
      {"bankrep_no", TVirtual::BankrepNo},
      {"bankrep_date", TVirtual::BankrepDate},
      {"bankrep_npos", TVirtual::BankrepNpos},
      {"bankrep_total", TVirtual::BankrepTotal},
      {"bankrep_bank_nme", TVirtual::BankrepBankName},
      {"bankrep_bank_sht", TVirtual::BankrepBankShort},
      {"bankrep_finacc", TVirtual::BankrepFinacc},
      {"to_dispose", TVirtual::ToDispose},
      {"vaccount", TVirtual::VAccount},
      {"amount_paid", TVirtual::AmountPaid},
      {"repdate", TVirtual::RepDate},
      {"interests_for_today", TVirtual::InterestsForToday}};
  return kNames;
}

// What a selected field is: a column, a computed value of the main
// statement, or one worked out after it, row by row.
struct TOutField {
  std::string Sql;  // the expression of the main statement (empty for one worked out after)
  // Set exactly when Sql is empty. The row loop depends on this to know whether the field uses up
  // a column of the result.
  std::optional<TVirtual> After;
  // Replaces a null result, whether it came from the statement or was worked out after it.
  std::optional<std::string> Default;
};

// "c_details.~id__in" and the like: the table, the name, negation, operator.
struct TFilterKey {
  std::string Table, Name, Op;
  bool Negated = false;
};

// Takes the key apart from its end. "c_details.~id__in" gives the operator "in", the table
// "c_details", the name "id" and negation; "c_details.amount" has no operator and means equality.
TFilterKey FilterKey(const std::string& AKey) {
  TFilterKey k;
  std::string rest = AKey;
  // Only a double underscore starts an operator, so the single ones in "c_details.date_to__lte"
  // stay part of the column's name.
  if (const std::size_t at = rest.rfind("__"); at != std::string::npos) {
    k.Op = rest.substr(at + 2);
    rest = rest.substr(0, at);
    static const std::set<std::string> kOps = {"lt", "lte", "eq", "gt", "gte", "in", "range"};
    if (!kOps.count(k.Op)) Refuse66("Nieznany operator filtru: " + AKey);
  } else {
    k.Op = "eq";
  }
  const std::size_t dot = rest.find('.');
  if (dot == std::string::npos) Refuse66("Filtr bez tabeli: " + AKey);
  k.Table = rest.substr(0, dot);
  k.Name = rest.substr(dot + 1);
  if (!k.Name.empty() && k.Name[0] == '~') {
    k.Negated = true;
    k.Name = k.Name.substr(1);
  }
  return k;
}

// The versions of the charges begun inside the period (its bounds the two
// parameters), each charge's last, joined to the view under AAlias.
std::string LastInPeriod(const std::string& AAlias) {
  // The caller must bind two values at this place: the first day, included, and the day after the
  // last, excluded. For versions of 10 January, 20 January and 5 February, a January period picks
  // that of 20 January; a charge with no version begun in the period gives no row. Versions
  // sharing the latest time all pass, so LatestOfItsTime must go with it.
  return "JOIN (SELECT MAX(CHANGE_TIME) AS CHANGE_TIME, C_DETAILS_ID AS ID FROM V_CHARGES_HISTORY WHERE CHANGE_TIME "
         ">= ? AND CHANGE_TIME < ? GROUP BY C_DETAILS_ID) C_HISTORY ON C_HISTORY.CHANGE_TIME = " + AAlias +
         ".CHANGE_TIME AND C_HISTORY.ID = " + AAlias + ".C_DETAILS_ID";
}

// Of two versions of one time the current row is the later, then the later
// history row.
std::string LatestOfItsTime(const std::string& AAlias) {
  // Keeps a row only when no better version of the same charge and time exists. Of two history
  // rows 4 and 7 with one time and equal IS_CURRENT, row 7 stays. The inner query uses the alias
  // T, so AAlias must be another name.
  return "NOT EXISTS (SELECT 1 FROM V_CHARGES_HISTORY T WHERE T.C_DETAILS_ID = " + AAlias +
         ".C_DETAILS_ID AND T.CHANGE_TIME = " + AAlias + ".CHANGE_TIME AND (T.IS_CURRENT > " + AAlias +
         ".IS_CURRENT OR (T.IS_CURRENT = " + AAlias + ".IS_CURRENT AND T.HISTORY_ID > " + AAlias + ".HISTORY_ID)))";
}

}  // namespace

// The sections build on one another: parameters feed the joins and filters, tables decide which
// columns may be named, and computed fields must be known before the fields that select them.
// After the statement has run, rows outside the user's rights are dropped before further values
// are worked out. The reply is one field holding a JSON array of rows, each an array in the order
// of "fields"; a refusal gives a single "B009:" error instead.
TSession::TBody TSession::ChargesForPeriod(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const TDialect dialect = FState.Dialect();
  TJson doc;
  try {
    // Parsed in its own try so that text which is not JSON gets a different message from JSON of
    // the wrong shape.
    doc = TJson::parse(Field(f, 0));
  } catch (const TJson::exception&) {
    return {Err("B009:Opis zapytania nie jest poprawnym dokumentem JSON")};
  }
  try {
    // Must come before the member lookups below, which throw on anything but an object.
    if (!doc.is_object()) Refuse66("Opis zapytania nie jest obiektem JSON");

    // ---- parameters ----
    std::map<std::string, std::string> params;
    for (const auto& [name, value] : Pairs(doc.value("params", TJson()), "params")) {
      const auto kind = ParamKinds().find(name);
      if (kind == ParamKinds().end()) Refuse66("Nieznany parametr: " + name);
      // Stored already checked and in the dialect's form, so later code can bind or compare the
      // text directly.
      params[name] = ValueText(value, kind->second, dialect, "parametru " + name);
    }
    // The period bounds every version read below, so neither date has a default.
    if (!params.count("date_from") || !params.count("date_to"))
      Refuse66("Brak parametrów date_from i date_to");
    const std::string dateFrom = params["date_from"], dateTo = params["date_to"];
    // CHANGE_TIME is a moment, so the period is closed by "before the next day". With an end of
    // 2024-01-31 a change made that day at 15:00 still counts, as it is earlier than 2024-02-01.
    const std::string afterTo = NextDay(dateTo);
    auto param = [&](const std::string& AName, const std::string& ADefault) {
      const auto at = params.find(AName);
      return at == params.end() ? ADefault : at->second;
    };
    const bool fb = dialect == TDialect::Firebird;
    // These literals go into the SQL text itself, so they are fixed here and never come from the
    // description.
    const std::string falseChar = fb ? "'N'" : "FALSE", trueChar = fb ? "'T'" : "TRUE";
    // A null flag counts as not set. A plain "<> 'T'" or "= FALSE" would lose the rows whose flag
    // is null.
    auto notTrue = [&](const std::string& AColumn) {
      return fb ? AColumn + " IS DISTINCT FROM 'T'" : AColumn + " IS NOT TRUE";
    };

    // ---- tables ----
    std::vector<const TQueryTable*> tables;
    const TJson& tableList = doc.value("tables", TJson::array());
    if (!tableList.is_array()) Refuse66("\"tables\" nie jest listą");
    for (const TJson& t : tableList) {
      if (!t.is_object() || !t.contains("name") || !t["name"].is_string())
        Refuse66("Niepoprawna pozycja listy \"tables\"");
      const std::string name = t["name"].get<std::string>();
      // The alias finds the table and its name is then checked against it, so a known table under
      // an alias of its own choosing is refused.
      const std::string alias = t.contains("alias") && t["alias"].is_string() ? t["alias"].get<std::string>() : name;
      const TQueryTable* table = TableOf(alias);
      // The history subquery is known by its alias; every other table by
      // its name and alias both.
      if (!table || (table->Name && name != table->Name)) Refuse66("Nieznana tabela: " + name);
      const std::string kind = t.value("kind", std::string());
      const bool first = tables.empty();
      // Only c_details has a null Join, so this one comparison asks for it in the first place and
      // forbids it later.
      if (first != (table->Join == nullptr)) Refuse66("Niepoprawne złączenie tabeli: " + name);
      if (!first && kind != (table->Left ? "left join" : "join")) Refuse66("Niepoprawny rodzaj złączenia: " + name);
      // A second entry would put the same alias into FROM twice. Comparing pointers is enough, as
      // each table has one element in the fixed list.
      if (std::find(tables.begin(), tables.end(), table) != tables.end()) Refuse66("Tabela podana dwa razy: " + name);
      tables.push_back(table);
    }
    // Catches a missing or empty list, for which the loop above has nothing to check.
    if (tables.empty() || std::string(tables[0]->Alias) != "c_details")
      Refuse66("Opis zapytania nie zaczyna się od historii opłat");
    auto joined = [&](const std::string& AAlias) {
      return std::any_of(tables.begin(), tables.end(), [&](const TQueryTable* t) { return AAlias == t->Alias; });
    };
    // Resolves a name or refuses the request, so neither returned pointer is null. A table must
    // have been listed in "tables", except c_application, which is accepted for filters; callers
    // that select or sort must turn that one down themselves.
    auto column = [&](const std::string& ATable, const std::string& AName, const std::string& AWhat)
        -> std::pair<const TQueryTable*, const TColumn*> {
      const TQueryTable* table = ATable == kApplications.Alias ? &kApplications : TableOf(ATable);
      if (!table || (table != &kApplications && !joined(ATable))) Refuse66("Nieznana tabela: " + ATable + " (" + AWhat + ")");
      const TColumn* c = ColumnOf(*table, AName);
      if (!c) Refuse66("Nieznana kolumna: " + ATable + "." + AName);
      return {table, c};
    };

    // Marks are matched to values by position, yet the parts of the statement are not built in the
    // order in which they stand in it. Each part therefore collects its own values, and they are
    // joined as SELECT, FROM, WHERE once the text is complete.
    std::vector<TParam> selectParams, fromParams, whereParams;
    std::string from = "V_CHARGES_HISTORY C_DETAILS " + LastInPeriod("C_DETAILS");
    fromParams.push_back(TParam::Text(dateFrom));
    fromParams.push_back(TParam::Text(afterTo));
    for (const TQueryTable* t : tables) {
      // Leaves out the main table, which has no join, and the history subquery, which has no name;
      // both are already in the text that LastInPeriod gave.
      if (!t->Join || !t->Name) continue;
      // Joins follow the order of the description. A condition may name another joined table, as
      // that of C_BANKREP_DET names C_PAYMENTS, so the table it leans on has to be listed earlier.
      from += std::string(t->Left ? " LEFT JOIN " : " JOIN ") + Upper(t->Name) + " " + Upper(t->Alias) + " ON (" +
              t->Join + ")";
      // Three values for the three marks of this join, in their order: the event type, then both
      // days of the period, which BETWEEN includes. They are added as the join is written, so they
      // stay in step with it.
      if (std::string(t->Alias) == "e_study_course") {
        fromParams.push_back(TParam::Text(param("ewd_event_type", "0")));
        fromParams.push_back(TParam::Text(dateFrom));
        fromParams.push_back(TParam::Text(dateTo));
      }
    }
    // Listing c_payments changes the meaning of two computed fields: amount_paid and repdate then
    // look at payments by the date of their bank statement within the period.
    const bool paidInPeriod = joined("c_payments");

    // ---- computed fields ----
    std::map<std::string, std::pair<TVirtual, std::optional<std::string>>> virtuals;
    const TJson& virtualList = doc.value("virtual_fields", TJson::array());
    if (!virtualList.is_array()) Refuse66("\"virtual_fields\" nie jest listą");
    bool disposeByStatementDate = false;
    for (const TJson& v : virtualList) {
      if (!v.is_object() || !v.contains("name") || !v["name"].is_string())
        Refuse66("Niepoprawna pozycja listy \"virtual_fields\"");
      std::string name = v["name"].get<std::string>();
      // "*.to_pay" and "to_pay" name the same computed field.
      if (name.rfind("*.", 0) == 0) name = name.substr(2);
      const auto known = VirtualNames().find(name);
      if (known == VirtualNames().end()) Refuse66("Nieznane pole wyliczane: " + name);
      std::optional<std::string> def;
      // An empty default is none: the value stays null.
      if (v.contains("value") && v["value"].is_string() && !v["value"].get<std::string>().empty())
        def = v["value"].get<std::string>();
      if (known->second == TVirtual::ToDispose) {
        const std::string text = v.value("definition", std::string());
        // The definition is only searched for this phrase, to choose between the statement's date
        // and the position's date in disposableOf. Nothing of its text enters the SQL, and without
        // the exact phrase the position's date is used.
        disposeByStatementDate = text.find("c_bankrep_main.repdate between") != std::string::npos;
      }
      // A name given twice keeps its last entry.
      virtuals[name] = {known->second, def};
    }

    // ---- fields ----
    const TJson& fieldList = doc.value("fields", TJson::array());
    if (!fieldList.is_array() || fieldList.empty()) Refuse66("\"fields\" nie jest niepustą listą");
    std::vector<TOutField> out;
    std::string select;
    // The order of the calls fixes the column positions, and the row loop and keyAt read the
    // result by those positions.
    auto addSelect = [&](const std::string& AExpr) {
      if (!select.empty()) select += ", ";
      select += AExpr;
    };
    for (const TJson& fj : fieldList) {
      if (!fj.is_string()) Refuse66("Niepoprawna pozycja listy \"fields\"");
      const std::string repr = fj.get<std::string>();
      const std::size_t dot = repr.find('.');
      if (dot == std::string::npos) Refuse66("Pole bez tabeli: " + repr);
      // The split is at the first dot; "*" in the place of the table marks a computed field.
      const std::string table = repr.substr(0, dot), name = repr.substr(dot + 1);
      TOutField o;
      if (table == "*") {
        const auto v = virtuals.find(name);
        std::optional<TVirtual> kind;
        if (v != virtuals.end()) {
          kind = v->second.first;
          o.Default = v->second.second;
        } else if (name == "bankrep_npos") {
          // This name and interests_for_today may be selected without an entry in
          // "virtual_fields"; they then have no default.
          kind = TVirtual::BankrepNpos;
        } else if (name == "interests_for_today") {
          kind = TVirtual::InterestsForToday;
        } else {
          Refuse66("Nieznane pole wyliczane: " + name);
        }
        switch (*kind) {
          // A total of 500 with 200 paid, due on 2024-03-15, gives 300 for a period ending
          // 2024-03-31. Due on 2024-04-10 it gives null, because the CASE has no ELSE, and then
          // the field's default if it has one.
          case TVirtual::ToPay:
            // The charge's own version in the period: what is left of it when due by the period's end.
            o.Sql = "CASE WHEN C_DETAILS.DATE_TO <= ? THEN C_DETAILS.AMOUNT_TOTAL - C_DETAILS.AMOUNT_PAYED END";
            selectParams.push_back(TParam::Text(dateTo));
            break;
          case TVirtual::VAccount:
            // The expression reads the joined table's columns, so without the join the database
            // could not run the statement.
            if (!joined("c_virtual_acc")) Refuse66("Pole vaccount bez tabeli c_virtual_acc");
            // The parts stand in account number order: for a row written by "31" these are 2 check
            // digits, 8 of the bank and 16 for the rest, 26 in all. Joining with null gives null,
            // so an account lacking a part, or a payer without one, has no number.
            o.Sql = "C_VIRTUAL_ACC.CK || C_VIRTUAL_ACC.BANKNO || C_VIRTUAL_ACC.SCHOOLNO || C_VIRTUAL_ACC.FAC || "
                    "C_VIRTUAL_ACC.ACCTYPE || C_VIRTUAL_ACC.STUDCODE";
            break;
          case TVirtual::AmountPaid:
            // Payments of 100 on a statement of 10 January and 50 on one of 5 February give 100
            // for January. Payments without a statement date fail the BETWEEN and are not counted.
            // The joined C_PAYMENTS can repeat a charge once per payment, and each of those rows
            // shows the whole sum.
            if (paidInPeriod) {
              o.Sql = "(SELECT SUM(P.AMOUNT) FROM C_PAYMENTS P LEFT JOIN C_BANKREP_DET D ON P.C_REPDET_ID = D.ID "
                      "LEFT JOIN C_BANKREP_MAIN M ON M.ID = D.BANKREP_ID WHERE P.C_CHRG_ID = C_DETAILS.C_DETAILS_ID "
                      "AND M.REPDATE BETWEEN ? AND ?)";
              selectParams.push_back(TParam::Text(dateFrom));
              selectParams.push_back(TParam::Text(dateTo));
            } else {
              o.Sql = "C_DETAILS.AMOUNT_PAYED";
            }
            break;
          case TVirtual::RepDate:
            // The latest statement date among the charge's payments in the period; null when it
            // has none there.
            if (paidInPeriod) {
              o.Sql = "(SELECT MAX(M.REPDATE) FROM C_PAYMENTS P LEFT JOIN C_BANKREP_DET D ON P.C_REPDET_ID = D.ID "
                      "LEFT JOIN C_BANKREP_MAIN M ON M.ID = D.BANKREP_ID WHERE P.C_CHRG_ID = C_DETAILS.C_DETAILS_ID "
                      "AND M.REPDATE BETWEEN ? AND ?)";
              selectParams.push_back(TParam::Text(dateFrom));
              selectParams.push_back(TParam::Text(dateTo));
            } else {
              // The cast gives the column a type, which a bare NULL in a select list lacks.
              o.Sql = "CAST(NULL AS DATE)";
            }
            break;
          default:
            // Sql stays empty, so the field adds no column and the positions of the others are
            // unaffected.
            o.After = *kind;
            break;
        }
        if (!o.Sql.empty()) addSelect(o.Sql);
      } else {
        const auto [t, c] = column(table, name, "pole");
        // C_APPLICATION is never in FROM; its columns exist only inside the EXISTS that a filter
        // builds.
        if (t == &kApplications) Refuse66("Pole tabeli c_application nie może być wybrane: " + repr);
        o.Sql = SqlName(*t, *c);
        addSelect(o.Sql);
      }
      out.push_back(o);
    }
    // The charge's key, its statement, its payer: for the rights and the
    // values worked out after the statement.
    addSelect("C_DETAILS.C_DETAILS_ID");
    // The key and these three must follow the chosen fields directly and in this order, since they
    // are read as keyAt to keyAt + 3. They also count under DISTINCT: two charges that agree in
    // every chosen field remain two rows.
    addSelect("C_DETAILS.BANKREP_ID");
    addSelect("C_DETAILS.WHO");
    addSelect("C_DETAILS.WHO_ID");

    // ---- filters ----
    std::string where;
    // Conditions are joined by AND as they come, so one containing OR must bring its own
    // parentheses.
    auto addWhere = [&](const std::string& ACondition) { where += (where.empty() ? "" : " AND ") + ACondition; };
    // Being unconditional, it also guarantees that the WHERE clause is never empty.
    addWhere(LatestOfItsTime("C_DETAILS"));
    // Matches a value that consists wholly of a reference such as "{{ param.date_from }}"; inside
    // a longer text the braces are ordinary characters.
    static const std::regex kPlaceholder(R"(\{\{\s*param\.([a-z_]+)\s*\}\})");
    for (const auto& [key, value] : Pairs(doc.value("filters", TJson()), "filters")) {
      const TFilterKey k = FilterKey(key);
      // Plain names, not a structured binding: the lambdas below capture them.
      const auto found = column(k.Table, k.Name, "filtr");
      const auto t = found.first;
      const auto c = found.second;
      const std::string what = "filtru " + key;
      // Gathered for this filter alone and added to whereParams once its condition is written, in
      // the order of its marks.
      std::vector<TParam> bound;
      // Reads one value as the filtered column's kind and adds it to bound. Each call must be
      // matched by one mark in the condition.
      auto bind = [&](const TJson& AValue) {
        // A parameter named in braces stands for its value.
        if (AValue.is_string()) {
          std::smatch m;
          const std::string s = AValue.get<std::string>();
          if (std::regex_match(s, m, kPlaceholder)) {
            const auto at = params.find(m[1].str());
            if (at == params.end()) Refuse66("Nieznany parametr w " + what);
            // The stored text is read again as the column's kind, so date_from fits a date or
            // moment column but is refused for a whole-number one.
            bound.push_back(TParam::Text(ValueText(TJson(at->second), c->Kind, dialect, what)));
            return;
          }
        }
        // Lists are taken apart by "in" and "range" before they get here, so an array at this
        // point is a wrong value for its operator.
        if (AValue.is_null() || AValue.is_array() || AValue.is_object()) Refuse66("Niepoprawna wartość " + what);
        bound.push_back(TParam::Text(ValueText(AValue, c->Kind, dialect, what)));
      };
      // Columns of c_application take the alias A, which belongs to the EXISTS wrapped around the
      // condition below.
      const std::string col = t == &kApplications ? "A." + Upper(c->Name) : SqlName(*t, *c);
      std::string cond;
      if (k.Op == "in") {
        if (!value.is_array()) Refuse66("Filtr " + key + " wymaga listy");
        if (value.empty()) {
          // An empty IN list is not valid SQL. This condition holds for no row, and negated it
          // holds for every row, as an empty list should.
          cond = "1 = 0";
        } else {
          if (value.size() > 10000) Refuse66("Za długa lista filtru " + key);
          std::string marks;
          for (const TJson& v : value) {
            bind(v);
            // Three values give "?, ?, ?", one mark for each bind.
            marks += marks.empty() ? "?" : ", ?";
          }
          cond = col + " IN (" + marks + ")";
        }
      } else if (k.Op == "range") {
        if (!value.is_array() || value.size() != 2) Refuse66("Filtr " + key + " wymaga dwóch wartości");
        bind(value[0]);
        bind(value[1]);
        // Both ends are included and the lower must come first: [10, 20] takes 10 and 20, while
        // [20, 10] matches nothing.
        cond = col + " BETWEEN ? AND ?";
      } else {
        static const std::map<std::string, std::string> kOps = {
            {"lt", "<"}, {"lte", "<="}, {"eq", "="}, {"gt", ">"}, {"gte", ">="}};
        bind(value);
        // The lookup cannot fail: FilterKey admits seven operators, and the two missing from this
        // map were handled above.
        cond = col + " " + kOps.at(k.Op) + " ?";
      }
      // Each filter gets an EXISTS of its own, so two filters on c_application may be met by two
      // different applications. Negation is put outside it and so means that the payer has no such
      // application, not that some application differs.
      if (t == &kApplications)
        cond = "EXISTS (SELECT 1 FROM C_APPLICATION A WHERE A.WHO = 1 AND A.WHO_ID = C_DETAILS.WHO_ID AND " + cond + ")";
      // As usual in SQL, a null column satisfies neither a comparison nor its negation, so such a
      // row is dropped in both cases.
      addWhere(k.Negated ? "NOT (" + cond + ")" : "(" + cond + ")");
      whereParams.insert(whereParams.end(), bound.begin(), bound.end());
    }
    // In force unless the parameter is given as false. The default is spelled as ValueText spells
    // true for the dialect, so the comparison holds for a given and a missing parameter alike.
    if (param("deleted_charge_check", fb ? "T" : "true") == (fb ? "T" : "true")) addWhere(notTrue("C_DETAILS.DELETED"));
    // A missing parameter means 0, and numbers without a case add no condition.
    switch (Int(param("charge_status", "0")).value_or(0)) {
      case 1: addWhere("C_DETAILS.PAYED = " + trueChar); break;
      case 2: addWhere(notTrue("C_DETAILS.PAYED")); break;
      // Measured against the database's current day, so the same request can give other rows
      // tomorrow. Status 5 asks the same of the period's last day instead and includes that day.
      case 3: addWhere(notTrue("C_DETAILS.PAYED") + " AND C_DETAILS.DATE_TO < CURRENT_DATE"); break;
      case 4: addWhere("C_DETAILS.AMOUNT_PAYED > C_DETAILS.AMOUNT_TOTAL"); break;
      case 5:
        addWhere(notTrue("C_DETAILS.PAYED") + " AND C_DETAILS.DATE_TO <= ?");
        // Its condition comes after those of the filters, so its value must be added after theirs
        // too.
        whereParams.push_back(TParam::Text(dateTo));
        break;
      case 6: addWhere("COALESCE(C_DETAILS.AMOUNT_PAYED, 0) > 0"); break;
      default: break;
    }

    // ---- order ----
    std::string order;
    const TJson& orderList = doc.value("order", TJson::array());
    if (!orderList.is_array()) Refuse66("\"order\" nie jest listą");
    for (const TJson& oj : orderList) {
      if (!oj.is_string()) Refuse66("Niepoprawna pozycja listy \"order\"");
      std::string repr = oj.get<std::string>();
      bool desc = false;
      // "-c_details.date_to" sorts from the latest date down. Computed fields cannot be sorted by,
      // as "*" is not a known table.
      if (!repr.empty() && repr[0] == '-') {
        desc = true;
        repr = repr.substr(1);
      }
      const std::size_t dot = repr.find('.');
      if (dot == std::string::npos) Refuse66("Porządek bez tabeli: " + repr);
      const auto [t, c] = column(repr.substr(0, dot), repr.substr(dot + 1), "porządek");
      if (t == &kApplications) Refuse66("Porządek po tabeli c_application: " + repr);
      // Sort columns are added behind the four key columns, so they shift neither the fields nor
      // keyAt, and the row loop does not send them.
      const std::string expr = SqlName(*t, *c);
      // With DISTINCT every sorted expression must be selected.
      addSelect(expr);
      order += (order.empty() ? "" : ", ") + expr + (desc ? " DESC" : "");
    }
    const bool distinct = doc.value("distinct", false);
    TStatement main;
    main.Sql = std::string("SELECT ") + (distinct ? "DISTINCT " : "") + select + " FROM " + from + " WHERE " + where +
               (order.empty() ? std::string() : " ORDER BY " + order);
    // The values now follow the marks from left to right: selected expressions, joins, conditions.
    // ORDER BY has no marks.
    main.Params = selectParams;
    main.Params.insert(main.Params.end(), fromParams.begin(), fromParams.end());
    main.Params.insert(main.Params.end(), whereParams.begin(), whereParams.end());
    // The check sees the text with its plain "?" marks; Placeholders rewrites them for the dialect
    // only when the statement is run.
    if (auto refusal = CheckStatement(dialect, main.Sql, TGuardUser{0, true, nullptr}))
      Refuse66(*refusal);
    TResult rows = Db().Execute(Placeholders(dialect, main.Sql), main.Params);

    std::size_t selected = 0;
    // Counts just the fields that have a column. For c_details.amount, *.interests and
    // e_students.name that is two, so the charge's id is column 2, BANKREP_ID 3, WHO 4, WHO_ID 5,
    // and sort columns begin at 6.
    for (const TOutField& o : out)
      if (!o.Sql.empty()) ++selected;
    const std::size_t keyAt = selected;  // then BANKREP_ID, WHO, WHO_ID

    // ---- the user's data rights ----
    auto userRead = [&](const std::string& ASql, const std::vector<TParam>& AParams) {
      // A refusal here ends the whole request, even when rows have already been read.
      if (auto refusal = CheckStatement(dialect, ASql, GuardUser())) Refuse66(*refusal);
      return StatementDb().Execute(Placeholders(dialect, ASql), AParams);
    };
    if (!FAdmin && !rows.Rows.empty()) {
      // Returns those of the given ids that the user's own connection can read in the table. An id
      // it does not return counts as not visible; an empty set runs no statement.
      auto visible = [&](const std::string& ATable, const std::set<long long>& AIds) {
        std::set<long long> seen;
        std::vector<long long> ids(AIds.begin(), AIds.end());
        // Asks in portions so that no statement has more than 500 marks: 1200 ids make three
        // reads, of 500, 500 and 200.
        for (std::size_t from = 0; from < ids.size(); from += 500) {
          std::string marks;
          std::vector<TParam> ps;
          for (std::size_t i = from; i < std::min(ids.size(), from + 500); ++i) {
            marks += marks.empty() ? "?" : ", ?";
            ps.push_back(TParam::Text(std::to_string(ids[i])));
          }
          const TResult r = userRead("SELECT ID FROM " + ATable + " WHERE ID IN (" + marks + ")", ps);
          for (const TRow& row : r.Rows)
            if (const auto id = Int(Text(row.at(0)))) seen.insert(*id);
        }
        return seen;
      };
      std::set<long long> charges, students;
      for (const TRow& row : rows.Rows) {
        if (const auto id = Int(Text(row.at(keyAt)))) charges.insert(*id);
        // Only a payer with WHO equal to 1 is a student. For other payers WHO_ID is not looked up
        // in E_STUDENTS, and the charge's own visibility decides.
        if (Text(row.at(keyAt + 2)) == "1")
          if (const auto id = Int(Text(row.at(keyAt + 3)))) students.insert(*id);
      }
      const std::set<long long> seenCharges = visible("C_DETAILS", charges), seenStudents = visible("E_STUDENTS", students);
      std::vector<TRow> kept;
      for (TRow& row : rows.Rows) {
        const auto id = Int(Text(row.at(keyAt)));
        // A row whose id cannot be read as a number is dropped as well, so doubt counts against
        // showing it.
        if (!id || !seenCharges.count(*id)) continue;
        if (Text(row.at(keyAt + 2)) == "1") {
          const auto who = Int(Text(row.at(keyAt + 3)));
          if (!who || !seenStudents.count(*who)) continue;
        }
        kept.push_back(std::move(row));
      }
      // From here on each row has passed the check, which matters because interestOf below reads
      // through the server's connection without asking about rights again.
      rows.Rows = std::move(kept);
    }

    // ---- the values worked out after the statement, row by row ----
    std::map<long long, TRow> statements;
    // Kept for this request only, so rows sharing a charge or a student cost one read. An empty
    // result is remembered too and is not asked for again.
    std::map<long long, TValue> interests, disposable;
    auto statement = [&](const TValue& AId) -> const TRow* {
      const auto id = Int(Text(AId));
      // A charge without a bank statement has no id here; the caller turns the null pointer into
      // an empty value.
      if (!id) return nullptr;
      auto at = statements.find(*id);
      if (at == statements.end()) {
        const TResult r = userRead(
            "SELECT M.NUMBER, M.REPDATE, M.TOTAL, F.NAME, B.NME, B.SHT, M.NPOS FROM C_BANKREP_MAIN M LEFT JOIN "
            "C_FINACC F ON (M.FINACC_ID = F.ID) LEFT JOIN DIC_BANKS B ON (B.CD = F.BANK_ID) WHERE M.ID = ?",
            {TParam::Text(std::to_string(*id))});
        // A statement the user cannot read is kept as seven empty values, so the positions 0 to 6
        // stay valid. The number must match the columns selected above.
        at = statements.emplace(*id, r.Rows.empty() ? TRow(7) : r.Rows[0]).first;
      }
      // The pointer stays good while other statements are added, since a std::map does not move
      // its elements.
      return &at->second;
    };
    // The sum of the interest charges drawn from this one, as they stood in the period: amounts of
    // 12 and 8 give 20. With none it is null and not zero, so the field's default can apply.
    auto interestOf = [&](long long ACharge) -> TValue {
      auto at = interests.find(ACharge);
      if (at == interests.end()) {
        // The interest charges made from this one, each in its last version of the period.
        const TResult r = Db().Execute(
            Placeholders(dialect, "SELECT SUM(V.AMOUNT_TOTAL) FROM V_CHARGES_HISTORY V " + LastInPeriod("V") +
                                      " WHERE V.INTEREST_FROM_CHRG = ? AND " + notTrue("V.DELETED") + " AND " +
                                      LatestOfItsTime("V")),
            {TParam::Text(dateFrom), TParam::Text(afterTo), TParam::Text(std::to_string(ACharge))});
        at = interests.emplace(ACharge, r.Rows.empty() ? TValue() : r.Rows[0].at(0)).first;
      }
      return at->second;
    };
    // What remains of the student's finished positions on statements marked ADVP. A position of
    // 300 with no chargeback and 120 used adds 180; COALESCE keeps a null part from turning that
    // difference into null.
    auto disposableOf = [&](long long AStudent) -> TValue {
      auto at = disposable.find(AStudent);
      if (at == disposable.end()) {
        // One of two fixed column names goes into the text, never anything from the description.
        const std::string date = disposeByStatementDate ? "M.REPDATE" : "D.POSDATE";
        const TResult r = userRead(
            "SELECT SUM(D.AMOUNT - COALESCE(D.CHARGEBACK, 0) - COALESCE(D.USED, 0)) FROM C_BANKREP_DET D LEFT JOIN "
            "C_BANKREP_MAIN M ON (D.BANKREP_ID = M.ID) WHERE D.WHO = 1 AND D.WHO_ID = ? AND " +
                date + " BETWEEN ? AND ? AND M.ADVP = " + trueChar + " AND D.DONE = " + trueChar + " AND D.AMOUNT > 0",
            {TParam::Text(std::to_string(AStudent)), TParam::Text(dateFrom), TParam::Text(dateTo)});
        at = disposable.emplace(AStudent, r.Rows.empty() ? TValue() : r.Rows[0].at(0)).first;
      }
      return at->second;
    };

    TJson reply = TJson::array();
    for (const TRow& row : rows.Rows) {
      TJson values = TJson::array();
      // Moves only for fields that have a column, in step with the order in which addSelect was
      // called for them.
      std::size_t at = 0;
      for (const TOutField& o : out) {
        TValue v;
        if (!o.Sql.empty()) {
          v = row.at(at++);
        } else {
          const TRow* s = nullptr;
          switch (*o.After) {
            // The positions in this and the next cases follow the select list in statement:
            // number, date, total, financial account, bank name, bank short name, number of
            // positions. A change there must be made here as well.
            case TVirtual::BankrepNo: s = statement(row.at(keyAt + 1)); v = s ? s->at(0) : TValue(); break;
            case TVirtual::BankrepDate: s = statement(row.at(keyAt + 1)); v = s ? s->at(1) : TValue(); break;
            case TVirtual::BankrepTotal: s = statement(row.at(keyAt + 1)); v = s ? s->at(2) : TValue(); break;
            case TVirtual::BankrepFinacc: s = statement(row.at(keyAt + 1)); v = s ? s->at(3) : TValue(); break;
            case TVirtual::BankrepBankName: s = statement(row.at(keyAt + 1)); v = s ? s->at(4) : TValue(); break;
            case TVirtual::BankrepBankShort: s = statement(row.at(keyAt + 1)); v = s ? s->at(5) : TValue(); break;
            case TVirtual::BankrepNpos: s = statement(row.at(keyAt + 1)); v = s ? s->at(6) : TValue(); break;
            case TVirtual::Interests:
              if (const auto id = Int(Text(row.at(keyAt)))) v = interestOf(*id);
              break;
            case TVirtual::ToDispose:
              // Only student payers have this value; for others it stays null or takes the
              // default.
              if (Text(row.at(keyAt + 2)) == "1")
                if (const auto id = Int(Text(row.at(keyAt + 3)))) v = disposableOf(*id);
              break;
            default: break;  // interest for today: the stand-in runs no plugins
          }
        }
        if (!v && o.Default) v = o.Default;
        // A value still missing after the default becomes a JSON null, so every row has as many
        // items as "fields".
        values.push_back(v ? TJson(*v) : TJson());
      }
      reply.push_back(std::move(values));
    }
    // Bytes that are not valid UTF-8 are replaced instead of raising an error, so one damaged text
    // does not cost the whole reply.
    std::string text = reply.dump(-1, ' ', false, TJson::error_handler_t::replace);
    // The reply's separators never stand inside a value.
    for (const auto& [sep, esc] : {std::pair<std::string, std::string>{"{#}", "{\\u0023}"}, {"{|}", "{\\u007c}"},
                                   {"{@}", "{\\u0040}"}, {"{$}", "{\\u0024}"}}) {
      for (std::size_t p = text.find(sep); p != std::string::npos; p = text.find(sep, p + esc.size()))
        text.replace(p, sep.size(), esc);
    }
    return {TBodyBuilder().Field(text).Take()};
  } catch (const TRefused& e) {
    return {Err("B009:" + e.Why)};
  } catch (const TJson::exception&) {
    // A member of the wrong kind (a text for "distinct", a number for a name).
    return {Err("B009:Niepoprawna postać opisu zapytania")};
  }
}

}  // namespace apserver
