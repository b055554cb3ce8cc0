/*
 * Turns one separator-delimited reply row into a typed charge record. A small cursor keeps its own
 * copy of the text and cuts one field off the front at each read. The constructor's sequence of
 * reads is therefore the sole link between a value and its member: adding, dropping or moving one
 * read shifts whatever follows it. A row that runs out yields empty texts from that point on.
 */
#include "charges/ledger/Charge.Details.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "platform/core/SysUtils.h"

namespace {

// The fields of one reply row, taken off the front one at a time.
class TFields {
public:
  explicit TFields(const QString& ARow) : FRest(ARow) {}
  QString Next() {
    QString field;
    // Without this test the cutter would be called on an exhausted row; the caller gets an empty
    // field instead.
    if (!FRest.isEmpty()) CutFirstFieldOnly(FRest, field);
    return field;
  }
  int Int() {
    bool ok = false;
    const int v = Next().trimmed().toInt(&ok);
    return ok ? v : 0;
  }
  bool Flag() { return Char2Bool(Next().trimmed()); }
  TChargeAmount Amount() { return TChargeAmount::Parse(Next()).value_or(TChargeAmount()); }
  TDateTime Date() { return StrToDateTimeDef(Next().trimmed(), TDateTime(0)); }
  // An audit time: none when empty or null, else it must read.
  TDateTime Time() {
    const QString t = Next().trimmed();
    // A null literal counts as no time here, since StrToDateTime would raise on it.
    if (t.isEmpty() || IsNULL(t)) return TDateTime(0);
    return StrToDateTime(t);
  }

private:
  QString FRest;
};

}  // namespace

TChargeDetails::TChargeDetails(const QString& AResponse) {
  TFields f(AResponse);
  ID = f.Int();
  deleted = f.Flag();
  advp = f.Flag();
  fkExported = f.Flag();
  fkDataset = f.Int();
  fkCorrection = f.Amount();
  fkCorrectionExported = f.Flag();
  fkCorrectionDats = f.Int();
  who = f.Int();
  whoID = f.Int();
  chargeType = f.Int();
  // Nine integers that lie next to each other in the row; the order of this list is the row's
  // order.
  for (int* v : {&unv, &fac, &mjr, &spc, &spz, &branch, &styp, &ssys, &semno}) *v = f.Int();
  interestChargeID = f.Int();
  interestFromCharge = f.Int();
  dateTo = f.Date();
  dateInterest = f.Date();
  datePayment = f.Date();
  amount = f.Amount();
  amountUnpaid = f.Amount();
  amountDeducted = f.Amount();
  amountTotal = f.Amount();
  amountPayed = f.Amount();
  deductionReason = f.Int();
  state = f.Int();
  payed = f.Flag();
  description = f.Next();
  periodFrom = f.Date();
  periodTo = f.Date();
  bankreportID = f.Int();
  bankreportPositionID = f.Int();
  bankreportDescription = f.Next();
  pluginData = f.Next();
  accountCurrentID = f.Int();
  accountFutureID = f.Int();
  invoiceID = f.Int();
  createUser = f.Int();
  createTime = f.Time();
  changeUser = f.Int();
  changeTime = f.Time();
  payMethod = f.Int();
  exPaymentFromCharge = f.Int();
  surcharge = f.Amount();
  semester = f.Int();
  semesterNumber = f.Int();
  correctedID = f.Int();
}

std::unique_ptr<IChargeDetails> MakeChargeDetails(const QString& AReply) {
  return std::make_unique<TChargeDetails>(AReply);
}
