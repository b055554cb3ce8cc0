#pragma once
// One C_DETAILS row as the server gives it for a moment of the charge's
// history (command "67"): its 53 fields in the order of the server's row.

#include "middletier/MiddleTier.Functions.h"
#include "platform/core/DateTime.h"
#include "shell/tools/taTools_Charges.h"

#include <QString>

class TChargeDetails : public IChargeDetails {
public:
  // Takes the 53 fields off the front of AResponse ("{#}"-separated).
  // Integers: 0 for a text that is no integer; flags: the dialect's true
  // character; amounts: "." or "," as separator, 0 for a text that is no
  // amount; DATE_TO .. PERIOD_TO: 0 for a text that is no date. CREATE_TIME
  // and CHANGE_TIME: 0 when empty or null, EConvertError for any other text
  // that is no date and time. Missing fields read as empty.
  explicit TChargeDetails(const QString& AResponse);

  int ID = 0;
  bool deleted = false;
  bool advp = false;
  bool fkExported = false;
  int fkDataset = 0;
  TChargeAmount fkCorrection;
  bool fkCorrectionExported = false;
  int fkCorrectionDats = 0;
  int who = 0;
  int whoID = 0;
  int chargeType = 0;
  int unv = 0, fac = 0, mjr = 0, spc = 0, spz = 0, branch = 0, styp = 0, ssys = 0, semno = 0;
  int interestChargeID = 0;
  int interestFromCharge = 0;
  TDateTime dateTo;
  TDateTime dateInterest;
  TDateTime datePayment;
  TChargeAmount amount;
  TChargeAmount amountUnpaid;
  TChargeAmount amountDeducted;
  TChargeAmount amountTotal;
  TChargeAmount amountPayed;
  int deductionReason = 0;
  int state = 0;
  bool payed = false;
  QString description;
  TDateTime periodFrom;
  TDateTime periodTo;
  int bankreportID = 0;
  int bankreportPositionID = 0;
  QString bankreportDescription;
  QString pluginData;
  int accountCurrentID = 0;
  int accountFutureID = 0;
  int invoiceID = 0;
  int createUser = 0;
  TDateTime createTime;
  int changeUser = 0;
  TDateTime changeTime;
  int payMethod = 0;
  int exPaymentFromCharge = 0;
  TChargeAmount surcharge;
  int semester = 0;
  int semesterNumber = 0;
  int correctedID = 0;
};

// The factory of TFunctions::ChargeDetailsFactory.
std::unique_ptr<IChargeDetails> MakeChargeDetails(const QString& AReply);
