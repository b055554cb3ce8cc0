// The procedure over the charges ledger: "67" one charge's version valid at
// a moment, from its current row and the versions its changes replaced
// (C_DETAILS and C_DETAILS_HISTORY, one column set in V_CHARGES_HISTORY).
// The charge is looked up on the session's statement connection, within the
// user's data rights on C_DETAILS; its versions are then read by the
// server's own connection, since the users read neither the history nor
// the view (they only add to the history).
#include <algorithm>
#include <cctype>

#include "apserver/Clock.h"
#include "apserver/Guard.h"
#include "apserver/ProcText.h"
#include "apserver/Server.h"

namespace apserver {

namespace {

// "yyyy-mm-dd", optionally followed by " hh:mm", ":ss" and a fraction: the
// only texts that go into the statement as the moment.
bool IsMoment(const std::string& AText) {
  auto digits = [&](std::size_t AFrom, std::size_t ACount) {
    if (AFrom + ACount > AText.size()) return false;
    for (std::size_t i = AFrom; i < AFrom + ACount; ++i)
      if (!std::isdigit(static_cast<unsigned char>(AText[i]))) return false;
    return true;
  };
  if (!digits(0, 4) || AText.size() < 10 || AText[4] != '-' || !digits(5, 2) || AText[7] != '-' || !digits(8, 2))
    return false;
  if (AText.size() == 10) return true;
  if (AText[10] != ' ' || !digits(11, 2) || AText.size() < 16 || AText[13] != ':' || !digits(14, 2)) return false;
  std::size_t at = 16;
  if (at < AText.size()) {
    if (AText[at] != ':' || !digits(at + 1, 2)) return false;
    at += 3;
  }
  if (at < AText.size()) {
    if (AText[at] != '.' || at + 1 == AText.size() || !digits(at + 1, AText.size() - at - 1)) return false;
  }
  return true;
}

// The 53 fields of a charge's version, in the order of the client's row.
const char* const KFields =
    "C_DETAILS_ID, DELETED, ADVP, FK_EXPORTED, FK_DATASET, FK_CORRECTION, FK_CORR_EXP, FK_CORR_DATS, WHO, WHO_ID, "
    "CHRG_TYPE, UNV, FAC, MJR, SPC, SPZ, BRANCH, STYP, SSYS, SEMNO, INTEREST_CHRG_ID, INTEREST_FROM_CHRG, DATE_TO, "
    "DATE_INTEREST, DATE_PAYMENT, AMOUNT, AMOUNT_UNPAID, AMOUNT_DEDUCTED, AMOUNT_TOTAL, AMOUNT_PAYED, "
    "DEDUCTION_REASON, STATE, PAYED, DESCR, PERIOD_FROM, PERIOD_TO, BANKREP_ID, BANKREP_POS_ID, BANKREP_DESCR, "
    "PLUGIN_DATA, ACC_CUR_ID, ACC_FUT_ID, INVOICE_ID, CREATE_USER, CREATE_TIME, CHANGE_USER, CHANGE_TIME, "
    "PAY_METH, EX_PAYM_FROM_CHRG, SURCHARGE, SEM, SEMNUMBER, CORRECTED_ID";

bool Digits(const std::string& AText) {
  return !AText.empty() &&
         std::all_of(AText.begin(), AText.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The two check digits of a Polish account number (bank number and account
// number, 24 digits): those that leave 1 when the digits, "2521" (PL) and
// the check digits are divided by 97.
std::string CheckDigits(const std::string& ABban) {
  int rest = 0;
  for (const char c : ABban + "252100") rest = (rest * 10 + (c - '0')) % 97;
  const int ck = 98 - rest;
  return std::string(1, char('0' + ck / 10)) + char('0' + ck % 10);
}

}  // namespace

// "31": bank number; school number; code; owner; number kind; account type.
// The account number is the school number followed by the faculty part,
// the account type and the student code, 16 digits in all: in kind "vq"
// the code is the rest of the number whole (its first two digits the
// faculty part, the next two the type), in any other kind the code is the
// two-digit type, the faculty part the kind when it is two digits ("00"
// otherwise) and the student code the owner's id written to fill the
// number. The C_VIRTUAL_ACC row is inserted in the client's transaction;
// the reply gives its id, the check digits, the faculty part and the
// student code.
TSession::TBody TSession::AddVirtualAccount(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const std::string bank = Trim(Field(f, 0)), school = Trim(Field(f, 1)), code = Trim(Field(f, 2)),
                    owner = Trim(Field(f, 3)), kind = Trim(Field(f, 4));
  if (bank.size() != 8 || !Digits(bank)) return {Err("B031:Niepoprawny numer rozliczeniowy banku: " + bank)};
  if (!Digits(school) || school.size() > 10) return {Err("B031:Niepoprawny numer szkoły: " + school)};
  const auto ownerId = Int(owner);
  if (!ownerId || *ownerId <= 0) return {Err("B031:Niepoprawny właściciel konta: " + owner)};
  std::string fac, type, stud;
  if (kind == "vq") {
    if (!Digits(code) || school.size() + code.size() != 16)
      return {Err("B031:Kod rachunku " + code + " nie daje z numerem szkoły 16 cyfr")};
    fac = code.substr(0, 2);
    type = code.substr(2, 2);
    stud = code.substr(4);
  } else {
    if (code.size() != 2 || !Digits(code)) return {Err("B031:Niepoprawny typ konta: " + code)};
    fac = kind.size() == 2 && Digits(kind) ? kind : "00";
    type = code;
    const std::string id = std::to_string(*ownerId);
    const std::size_t width = 16 - school.size() - 4;
    if (id.size() > width) return {Err("B031:Identyfikator właściciela nie mieści się w numerze konta")};
    stud = std::string(width - id.size(), '0') + id;
  }
  const std::string ck = CheckDigits(bank + school + fac + type + stud);
  const std::string sql = Placeholders(FState.Dialect(),
                                       "INSERT INTO C_VIRTUAL_ACC (OWNER, FAC, ACCTYPE, STUDCODE, CK, BANKNO, SCHOOLNO, "
                                       "CREATE_TIME) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING ID");
  if (auto refusal = GateSql(sql)) return {Err("B031:" + *refusal)};
  TDbSession& db = StatementDb();
  const TResult r = InTransaction(db, [&] {
    return db.Execute(sql, {TParam::Text(std::to_string(*ownerId)), TParam::Text(fac), TParam::Text(type),
                            TParam::Text(stud), TParam::Text(ck), TParam::Text(bank), TParam::Text(school),
                            TParam::Text(Now())});
  });
  const std::string rowId = r.Rows.empty() ? std::string() : Text(r.Rows[0][0]);
  return {"OK{#}" + rowId + "{#}" + ck + "{#}" + fac + "{#}" + stud + "{#}"};
}

// "67": charge id; moment. The charge's last version at or before the
// moment (at one time the current row, then the later history row); an
// error reply when it had none then or lies outside the user's rights.
TSession::TBody TSession::ChargeHistory(const std::string& ABody) {
  const auto f = SplitFields(ABody);
  const auto id = Int(Field(f, 0));
  const std::string moment = Trim(Field(f, 1));
  if (!id || !IsMoment(moment)) return {Err("B009:Błędne parametry polecenia 67")};
  const std::string none = "B009:Brak stanu opłaty " + std::to_string(*id) + " na dzień " + moment;
  const std::string charge = "SELECT ID FROM C_DETAILS WHERE ID = " + std::to_string(*id);
  if (auto refusal = GateSql(charge)) return {Err("B009:" + *refusal)};
  if (StatementDb().Execute(charge, {}, 1).Rows.empty()) return {Err(none)};
  const std::string sql = std::string("SELECT ") + KFields + " FROM V_CHARGES_HISTORY H WHERE H.C_DETAILS_ID = " +
                          std::to_string(*id) + " AND H.VERSION_TIME <= CAST('" + moment +
                          "' AS TIMESTAMP) ORDER BY H.VERSION_TIME DESC, H.IS_CURRENT DESC, H.HISTORY_ID DESC";
  TResult r = Db().Execute(sql, {}, 1);
  if (r.Rows.empty()) return {Err(none)};
  TBodyBuilder b;
  for (const TValue& v : r.Rows[0]) {
    if (v) b.Field(*v);
    else b.Field("null");
  }
  b.EndRow();
  return {b.Take()};
}

}  // namespace apserver
