// The procedure over the charges ledger: "67" one charge's version valid at
// a moment, from its current row and the versions its changes replaced
// (C_DETAILS and C_DETAILS_HISTORY, one column set in V_CHARGES_HISTORY).
// The charge is looked up on the session's statement connection, within the
// user's data rights on C_DETAILS; its versions are then read by the
// server's own connection, since the users read neither the history nor
// the view (they only add to the history).
#include <cctype>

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

}  // namespace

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
  if (auto refusal = CheckStatement(FState.Dialect(), charge, GuardUser())) return {Err("B009:" + *refusal)};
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
