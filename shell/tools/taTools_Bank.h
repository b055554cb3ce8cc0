#pragma once
// The fees side's helpers for virtual (mass-payment) accounts, the parts of
// the student codes some account modes need, unclaimed statement payments
// and contract numbers.
//
// Account modes (setting VACC_MODE, "xr" by default): "xr", "vq", "vx",
// "oq", "yv", "zuh", "dq".

#include "platform/core/DateTime.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TDbTable;
class TLigGrid;
class TChargeAmount;

// The account mode of the settings.
QString TOOL_VAccMode();
// "**" gives "0", "00" in mode "xr" gives "99"; any other type stays.
void TOOL_VAccAccType(const QString& AAccType, const QString& AMode, QString& ACode);
// False, with a warning, in the mode that cannot add accounts for a group.
bool TOOL_CanGroupAddVAcc(const QString& AMode);
// Issues a virtual account through the server (command "31") and gives its
// number; empty (after the message) when the bank or school number is
// wrong or the server refused. Without ASchoolNo the setting SCHOOLNO is used.
void TOOL_AddVirtualAccount(const QString& AAccType, const QString& AStudentCode, const QString& AMode,
                            QString& ANumber, const QString& ASchoolNo = QString(), const QString& AOwnerID = QString());
// The owner's accounts of the type ("**": all of them).
bool TOOL_DeleteVirtualAccount(const QString& AAccType, const QString& AOwnerID);
bool TOOL_SetVirtualAccountsActive(const QString& AAccType, const QString& AOwnerID, bool AActive);
// The accounts of every owner whose ID is in the table's ID column.
bool TOOL_DeleteVirtualAccounts(TDbTable& AOwners);

// Student-code parts of the modes "dq", "zuh", "oq" and "yv".
void TOOL_VAccStudyTypeCode(int AMJR, int ASPC, int ASPZ, QString& ACode);
void TOOL_VAccMapKind(int& AFAC, int& ASSYS);
void TOOL_VAccStudyFormCode(int AMJR, int AFAC, int ABRANCH, QString& ACode, int ASSYS);
// ADegree is the degree of the study type (ASTYP) in the study-type dictionary.
void TOOL_VAccDegreeDigit(int AFAC, int ADegree, const QString& APESEL, QString& ACode, TDateTime AStartDate);

// Moves the unclaimed payments whose sender code names a virtual account
// (and that meet ACondition, when given) to the account owner's statement
// positions, each in its own transaction; the number moved.
int TOOL_MoveOrphanCharges(const QString& ACondition);

// ------------------------------------------------- candidates' payments

// A registration candidate's payment (a statement position of WHO 4 for the
// preference) being cashed: the preference's PAID becomes what was cashed
// for it before (since the preference was made) plus AAmount; with
// recruitment type 2 the candidate's other preferences of the semester that
// cost at least that much get the same. The position is marked done, then
// the candidate's IS_PAID follows. One transaction (the caller's when one is
// open); false, after the message, when a step failed.
bool TOOL_UpdateCandidatePayments(int APositionID, int APreferenceID, TDateTime ADate, const TChargeAmount& AAmount);
// PAID := AAmount; PAYMENT_DATE := ADate once PAID reaches TO_PAY.
bool TOOL_SetPreferencePaid(int APreferenceID, TDateTime ADate, const TChargeAmount& AAmount);
// Whether a preference of the candidate in the semester, not deleted, is
// paid in full (and costs something).
bool TOOL_CandidateHasPaidPreference(const QString& ARegNo, int ASemester);
// REG_CANDIDATE.IS_PAID := TOOL_CandidateHasPaidPreference.
bool TOOL_RefreshCandidateIsPaid(const QString& ARegNo, int ASemester);

// System digit, major code, the PESEL text and the current year.
void TOOL_MakeContractNo(int ASSYS, int AMJR, const QString& APESEL, QString& ANumber);

// ------------------------------------------------------ bank statements

// What the bank statements' side installs at start; until then statements
// are neither opened nor cashed here.
//   EditBankReportHook: the statement window in edit mode for the key, its
//     grid prepared for advance payments or not, shown modally.
//   BankReportGatewayHook: the statement gateway.
class IBankReportPositions {
public:
  virtual ~IBankReportPositions() = default;
  virtual void SetAutodispose(bool AValue) = 0;
  // False for a position that does not exist.
  virtual bool GetBankReportPosition(int APositionID) = 0;
  // Settles the position; raises on failure (EWarningException: settled,
  // with something to tell the user).
  virtual void Cash(int APositionID) = 0;
};
inline std::function<void(const QString& AKey, bool AAdvancePayments)> EditBankReportHook;
inline std::function<std::shared_ptr<IBankReportPositions>()> BankReportGatewayHook;

// The statement's header: number, financial account's name, total, number
// of positions, date, and the bank's short and full name; false (after the
// message, none when AQuiet) unless every one was found.
bool TOOL_GetReportDetails(int AStatementID, QString& ANumber, QString& AAccountName, QString& ATotal,
                           QString& APositions, QString& ADate, QString& ABankShort, QString& ABankName,
                           bool AQuiet = false);
void TOOL_EditBankReport(const QString& AKey, TLigGrid* AGrid, bool AAdvancePayments);
// Cashes each position in a transaction of its own; a warning is shown and
// the run goes on, an error rolls the position back and ends the run (false).
bool TOOL_ApproveBankReports(const QList<int>& APositionIDs);
