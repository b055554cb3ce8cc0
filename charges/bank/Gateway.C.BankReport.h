#pragma once
// Bank statements: a statement (C_BANKREP_MAIN) and its positions
// (C_BANKREP_DET), each position one transfer of one payer; the header's
// totals, the text that links a realised charge to its position, and the
// statement gateway of advance-payment statements: a position approved, its
// money disposed to the payer's liability of the same amount, a chargeback
// linked to the positions whose money it returns, dispositions cancelled.
//
// Payer kinds of a position: 1 student, 2 teacher, 3 firm, 4 a candidate's
// registration preference (its money goes to the recruitment fee, never to
// charges), 5 known only from the transfer.

#include "middletier/DataModel.Generic.User.h"
#include "platform/core/DateTime.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Charges.h"

#include <QString>
#include <memory>

// Recomputes TOTAL (positions and unclaimed payments), NPOS and ORPHPOS of
// the statement; false, after the message, when a read or the write failed.
bool RecalcBankReportTotals(const QString& AID);
// The header of an imported (advance-payment) statement, with zero totals,
// unlocked and in no posting report: its new ID; raises EDatabaseError when
// it is not written. ADate: YYYY-MM-DD; AAccount: the financial account's
// ID (empty: none).
int InsertImportedStatementHeader(const QString& ANumber, const QString& ADate, const QString& AAccount);

// The text stored in BANKREP_DESCR of a charge a position paid: bank short
// name, statement number, position number, statement date (yyyy-mm-dd) and
// the amount text, joined by "/" (a blank before the amount), every ","
// turned into ".", no leading "/", at most 70 characters.
QString BankReportDescription(const QString& ABankShort, const QString& ANumber, const QString& APosNo,
                              TDateTime ADate, const QString& AAmountText);
// The amount with the configured decimals and the currency: "150,00 zł".
QString ChargeAmountCurrencyText(TChargeAmount AAmount);

// One position as the gateway reads it.
struct TBankReportPosition {
  int ID = -1;
  int Position = -1;
  TChargeAmount Amount;
  TDateTime Date = TDateTime(-1);
  TUserKey Owner{-1, 0};
  int ChargeType = -1;

  void Clear() { *this = TBankReportPosition(); }
  bool IsEmpty() const { return ID == -1 && Position == -1; }
  bool IsChargeback() const { return Amount < TChargeAmount(); }
  bool IsCandidatePayment() const { return Owner.Who == 4; }
  bool HasChargeType() const { return ChargeType > 0; }
};

// The statement gateway. Every write joins the caller's transaction; a
// failure raises (EDatabaseError with the step's text), a chargeback that
// finds nothing to return raises EWarningException before writing anything.
class IBankReport {
public:
  virtual ~IBankReport() = default;
  // The empty record for a position that does not exist.
  virtual TBankReportPosition GetBankReportPosition(int AID) = 0;
  virtual void Cash(const TBankReportPosition& APosition) = 0;
  virtual void HandlePayment(const TBankReportPosition& APosition) = 0;
  virtual void HandleChargeback(const TBankReportPosition& APosition) = 0;
  // The amount disposed to a liability: 0 when none matched.
  virtual TChargeAmount Dispose(const TBankReportPosition& APosition) = 0;
  virtual void RevertDisposal(int APositionID) = 0;
  virtual void SetAutodispose(bool AValue) = 0;
};

class TBankReportCash : public IBankReport {
public:
  TBankReportPosition GetBankReportPosition(int AID) override;
  void Cash(const TBankReportPosition& APosition) override;
  void HandlePayment(const TBankReportPosition& APosition) override;
  // The newest approved unreturned position of the payer of exactly the
  // returned amount gets it back (its dispositions cancelled first).
  void HandleChargeback(const TBankReportPosition& APosition) override;
  TChargeAmount Dispose(const TBankReportPosition& APosition) override;
  void RevertDisposal(int APositionID) override;
  void SetAutodispose(bool AValue) override { FAutodispose = AValue; }

protected:
  // The pair of C_CHARGEBACK rows of a returned amount, and the return
  // written into the returned position.
  void LinkChargeback(int AChargebackID, int AReturnedID, TChargeAmount AAmount, TChargeAmount AUsed);
  void MarkDone(int APositionID);
  bool FAutodispose = false;
};

// The customer variant: with the setting NEW_CHARGEBACK_MODE a chargeback
// is spread over the newest positions of every student record of the
// payer's PESEL until the amount is returned.
class TBankReportCashVQZ : public TBankReportCash {
public:
  void HandleChargeback(const TBankReportPosition& APosition) override;
  void HandleChargebackSingle(const TBankReportPosition& APosition) { TBankReportCash::HandleChargeback(APosition); }
  void HandleChargebackSpread(const TBankReportPosition& APosition);
};

class TBankReportFactory {
public:
  // Makes the one gateway (the customer variant for its school); a second
  // call changes nothing.
  static void SetUp();
  static std::shared_ptr<IBankReport> GetGateway();
  // Drops the gateway (the program's end; tests choose the variant anew).
  static void TearDown();
  // The shell's position driver over the gateway.
  static std::shared_ptr<IBankReportPositions> Positions();
};

// Installs the factory's set-up at login and the gateway as the shell's
// statement gateway; the uninstall takes both back.
void InstallBankReportGateway();
void UninstallBankReportGateway();
