#pragma once
// The charges and bank-statement incomes of given students in a period,
// optionally corrected to their state at the period's end, with each
// student's and the overall totals.

#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "charges/reports/Printouts.ChargesListForPeriod.h"
#include "platform/core/DateTime.h"
#include "shell/tools/taTools_Charges.h"

struct TChargesListParams {
  QString WhoIDs;  // student IDs joined by ","
  TDateTime DateFrom, DateTo;
  QList<int> ChargeTypes;
  bool HistoryEnabled = false;
  QString GetChargeTypesAsCSV() const;
};

struct TBankReport {
  int PosID = 0;
  QString Number;
};

struct TChargeStudent {
  QString ID, Album, Forename, Name, Faculty;
};

// Exact amounts: sums of many charges keep their grosze.
struct TChargeAmounts {
  TChargeAmount Total, Paid, PaidBefore, ToPay, Income;
};

struct TChargeDate {
  TDateTime Payment, PayTo;
};

struct TStudentChargeRecord {
  int ID = 0;
  int CType = 0;
  bool Paid = false;
  TBankReport Bankrep;
  TChargeStudent Student;
  TChargeAmounts Amount;
  TChargeDate Date;
  bool IsPayment = false;
  bool FutureCharge = false;
};

struct TChargesSummary {
  TChargeAmount TotalIncome, TotalPaid, TotalPaidForFuture, TotalPaidForOther, TotalAmount, TotalToPay, TotalUnpaid,
      TotalSurcharge, TotalBalance;
};

class TChargesListPrintout {
public:
  std::unique_ptr<TChargesContext> GetContext(const TChargesListParams& AParams);
  // The records of each student by ID, incomes first.
  std::map<qint64, std::vector<TStudentChargeRecord>> StudentChargesMap;

private:
  TChargesSummary StudentSummary(const std::vector<TStudentChargeRecord>& ARecords) const;
  bool Counts(const TStudentChargeRecord& ARecord) const;
  const TChargesListParams* FParams = nullptr;
};
