#pragma once
// The parameters of the charges of a period as they stood then: the query
// description the application server evaluates against the charges'
// history (command "66"), built from the printout's choices.

#include <QList>
#include <QString>
#include <optional>

#include "foundation/tools/Tools.QueryJSON.h"

enum TChargeStatus { csAll, csPaid, csUnpaid, csArrears, csOverpaid, csDayArrears, csPaidOrPartiallyPaid };
enum TChargeDateFilter { cdfDateTo, cdfInterests, cdfPayment, cdfCreateTime };

class TChargesListForPeriodParams {
public:
  TChargesListForPeriodParams() = default;
  TChargesListForPeriodParams(const TChargesListForPeriodParams&) = delete;
  TChargesListForPeriodParams& operator=(const TChargesListForPeriodParams&) = delete;

  QList<int>& ChargeTypes() { return FChargeTypes; }
  void SetChargeTypes(QList<int> AValue) { FChargeTypes = std::move(AValue); }
  const QString& BillType() const { return FBillType; }
  void SetBillType(const QString& AValue) { FBillType = AValue.toUpper(); }
  bool AddEwdEvents() const { return FGetEwdEvents && EwdEventType > 0; }

  // The paid-in-period case: charges paid (also in part) by statements of the period.
  bool PaidInPeriod() const { return ChargeStatus == csPaidOrPartiallyPaid && ChargeFilter == cdfPayment; }

  // The description's lists, each built on its first request; the filters
  // get this object's own filters each time they are asked for.
  TQueryFieldList& Fields();
  TQueryVirtualFieldList& VirtualFields();
  TQueryFilterList& Filters();
  TQueryOrderList& Order();
  TQueryTableList& Tables();
  TQueryFilterList& Params();
  void SetFilters(TQueryFilterList AValue) { FQuery.Filters = std::move(AValue); }
  void SetOrder(TQueryOrderList AValue) {
    FQuery.Order = std::move(AValue);
    FOrderBuilt = false;
  }

  // The document: "fields", "virtual_fields", "distinct", "order", "filters",
  // "tables", "params" (also written as "json_out.txt" in debug mode).
  TJSON BuildJSON();

  bool FGetEwdEvents = false;
  int EwdEventType = 0;
  bool ShowEmptyStudents = false;
  bool DeletedChargeCheck = true;
  bool UseSQLWhereCharges = false;
  TDateRange DateRange;
  bool GetBankAccounts = false;
  bool GetVirtualAccounts = false;
  TChargeStatus ChargeStatus = csAll;
  TChargeDateFilter ChargeFilter = cdfDateTo;
  QString ExtraOrder;
  bool AdvancedPaymentsIgnore = false;
  bool AdvancedPayments = false;
  bool InterestsForToday = false;
  bool GeStudentToDispose = false;
  int IntegersPlugin = 0;  // not used

  // The plugin that computes interest for today: -1 without one (or
  // unless asked); read once.
  int InterestsPluginID();

private:
  QString HistorySource() const;
  TQuery FQuery;
  TQueryFilterList FParams;
  QList<int> FChargeTypes;
  QString FBillType;
  bool FFieldsBuilt = false, FVirtualBuilt = false, FOrderBuilt = false, FTablesBuilt = false,
       FParamsBuilt = false;
  std::optional<int> FPluginID;
};
