#pragma once
// The charge routines every charges window and charge plugin shares: adding
// a charge row and learning its ID, settling a new charge against the
// payer's overpayments, deleting charges with the interest and extra charges
// raised on them, the per-payer summary row of each charge type (C_MAIN: its
// sums and its automatic payment state), balances and the charge windows.
//
// A payer is WHO (1 student, 4 registration candidate) and WHO_ID. Amounts
// are TChargeAmount: exact, in 1/10000, read from the reply text.
//
// Writes join the transaction the caller holds; without one each routine
// opens its own, and the payer's state is refreshed inside it, before the
// commit, so a charge is either stored with its state or not at all.

#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <compare>
#include <functional>
#include <memory>
#include <optional>

class TCustomForm;
class TDbRecord;
class TDbTable;
class TLigComboBox;
class TLigGrid;
class TLigStringGrid;
class TTreeView;

// ----------------------------------------------------------------- amounts

// An amount of money in 1/10000 of the unit.
class TChargeAmount {
public:
  constexpr TChargeAmount() = default;
  static constexpr TChargeAmount FromUnits(qint64 AUnits) {
    TChargeAmount a;
    a.FUnits = AUnits;
    return a;
  }
  // A decimal text as the server sends it ("12.5", "-0.1000", "7"; "," is
  // taken for "." as well). A blank text and the null literal read as 0;
  // anything else, or more than four decimals, gives nothing.
  static std::optional<TChargeAmount> Parse(const QString& AText);
  // Parse, raising EConvertError (naming AWhat) on a text that is no amount.
  static TChargeAmount ParseE(const QString& AText, const QString& AWhat);

  // A percent rate held as a floating number (a dictionary's tax rate), to
  // four decimals, as an amount of percent.
  static TChargeAmount FromRate(double APercent);

  constexpr qint64 Units() const { return FUnits; }
  // ARate percent of the amount, to the grosz, the half grosz away from
  // zero: a tax whose parts sum to what is paid out and transferred.
  TChargeAmount PercentOf(TChargeAmount ARate) const;
  // "12.5000": four decimals and ".", as every amount is written.
  QString SQL4() const;
  // "12.50": two decimals, the half cent away from zero; the sums of C_MAIN.
  QString SQL2() const;

  constexpr TChargeAmount operator+(TChargeAmount A) const { return FromUnits(FUnits + A.FUnits); }
  constexpr TChargeAmount operator-(TChargeAmount A) const { return FromUnits(FUnits - A.FUnits); }
  constexpr TChargeAmount& operator+=(TChargeAmount A) { FUnits += A.FUnits; return *this; }
  constexpr TChargeAmount& operator-=(TChargeAmount A) { FUnits -= A.FUnits; return *this; }
  constexpr TChargeAmount Abs() const { return FromUnits(FUnits < 0 ? -FUnits : FUnits); }
  constexpr bool IsZero() const { return FUnits == 0; }
  constexpr auto operator<=>(const TChargeAmount&) const = default;

private:
  qint64 FUnits = 0;
};

// The transaction of the fees routines: the caller's when one is open
// (committing it is then the caller's, it only must not have failed; a
// failure marks it failed, so the caller can only roll it back), else its
// own, rolled back unless committed.
class TChargeTransaction {
public:
  TChargeTransaction() = default;
  TChargeTransaction(const TChargeTransaction&) = delete;
  TChargeTransaction& operator=(const TChargeTransaction&) = delete;
  ~TChargeTransaction() { RollBack(); }

  bool Begin();
  bool Commit();
  void RollBack();
  bool Own() const { return FOwn; }

private:
  bool FOwn = false;
  bool FOpen = false;
};

// ------------------------------------------------- the charges ledger's part

// Installed by the charges ledger at start; until then no history is kept
// and the windows do not open.
//   ChargeHistorySaveByRecordHook: before a charge record with a key and
//     changed fields is written, stores the previous C_DETAILS row.
//   ChargeHistorySaveByIDHook: stores the C_DETAILS row of the charge ID as
//     it is before an update of it; false when it could not.
//   ChargesListDateRangeHook: when the window is the charges list, its date
//     range filter (true); false for any other window.
//   EditChargeEntityHook: the payer's data window, modal; true on OK.
//   EditChargeHook: the charge window in edit mode for the charge ID, modal;
//     true when it saved.
inline std::function<bool(TDbRecord& ARecord)> ChargeHistorySaveByRecordHook;
inline std::function<bool(int AChargeID)> ChargeHistorySaveByIDHook;
inline std::function<bool(TCustomForm* AForm, TDateTime& AFrom, TDateTime& ATo)> ChargesListDateRangeHook;
inline std::function<bool(const QString& AWho, const QString& AWhoID, TLigGrid* AGrid)> EditChargeEntityHook;
inline std::function<bool(const QString& AChargeID, bool AAdvPayments, TLigGrid* AGrid, const QString& AObjectName,
                          const QString& ASelectTable)>
    EditChargeHook;

// The window kind of the charges list.
constexpr int ChargesListWindowKind = 31;

// ------------------------------------------------------------- unit texts

// The CD of the charge type marked as interest and contractual penalties
// ("-1" until the login reads it), and the semester chosen for a plugin run.
QString& InterestChargeTypeCD();
QString& ChargePluginSemester();

// ------------------------------------------------- charge types into controls

// The charge types of payer kind AWho (a number as text) in dictionary
// order: one root node per type (its name) with AIDs parallel, both emptied
// first. The cost list keeps the types that are no income, and, with a
// non-empty ALimit, only those whose ID is in it.
void TOOL_FillChargeTypesTree(TTreeView* AView, QStringList& AIDs, const QString& AWho);
void TOOL_FillCostChargeTypesTree(TTreeView* AView, const QStringList* ALimit, QStringList& AIDs,
                                  const QString& AWho);
void TOOL_FillIncomeChargeTypesTree(TTreeView* AView, QStringList& AIDs, const QString& AWho);
// Names as items, IDs as keys.
void TOOL_FillChargeTypesCombo(TLigComboBox* ABox, const QString& AWho);

// ------------------------------------------------------------ rows, states

// Saves a charge record (insert or update) and gives its ID: "-2" when the
// server answered nothing, "-1" when the write failed.
void TOOL_SaveChargeGetID(TDbRecord& ARecord, const QString& AWho, const QString& AWhoID, const QString& AChrgType,
                          QString& AID);
// One INSERT or UPDATE of a charge with the refresh of the payer's state:
// 0 done, 1 the server answered nothing, 2 failed.
int TOOL_ExecChargeSQL(const QString& ASQL, const QString& AWho, const QString& AWhoID, const QString& AChrgType);
// Saves a new or edited charge; a new one is first settled against the
// payer's overpayments of its type, oldest first. AID is the row that holds
// the charge ("-3": a zero charge, not written). One transaction: on any
// failure the ledger stays as it was.
bool TOOL_AddChargeRecHandleSurCharges(QString& AID, TDbRecord& ARecord);
// Marks the charges of AWhere deleted with the interest charges raised on
// them and refreshes the payers' states; false when anything failed.
bool TOOL_DeleteCharges(const QString& AWhere);
// Marks the charges of AWhere deleted with their extra payments (and theirs,
// each row once) and unlinks the interest rows among them.
bool TOOL_DeleteChargesWithExtras(const QString& AWhere);
// The interest charge type's CD, "-1" (after a warning) unless exactly one
// type is marked.
void TOOL_GetInterestChargeType(QString& ACD);

// Recomputes the sums and the state of C_MAIN for the payer and type over
// the date range; a negative date is taken from TOOL_GetChargeAutoFilterDates.
bool TOOL_RefreshChargeAutoState(const QString& AWho, const QString& AWhoID, const QString& AChrgType,
                                 TDateTime ADateTo = TDateTime(-1), TDateTime ADateFrom = TDateTime(-1));
// The open charges list's range (false), the range stored in C_MAIN (true),
// or the current month (false).
bool TOOL_GetChargeAutoFilterDates(const QString& AWho, const QString& AWhoID, const QString& AChrgType,
                                   TDateTime& ADateTo, TDateTime& ADateFrom);
// DEFAULT_DAY of C_MAIN, "1" without one; unchanged when the read fails.
void TOOL_GetChargeDefaultDay(const QString& AWho, const QString& AWhoID, const QString& AChrgType, QString& ADay);
bool TOOL_SaveChargeMain(const QString& AWho, const QString& AWhoID, const QString& AChrgType, TDateTime ADateTo,
                         TDateTime ADateFrom, const QString& ADay, TChargeAmount AUnpaidSum, TChargeAmount APaidSum);
// The automatic state ("-1" .. "4") of the payer's charges of the type in
// the range, the rows taken in the order of their IDs.
void TOOL_CountChargeAutoState(const QString& AWho, const QString& AWhoID, const QString& AChrgType, QString& AState,
                               TDateTime ADateTo, TDateTime ADateFrom);
bool TOOL_UpdateChargeAutoState(const QString& AWho, const QString& AWhoID, const QString& AChrgType,
                                TDateTime ADateTo, TDateTime ADateFrom);
// Refreshes every C_MAIN row of the payer not refreshed today for the range.
void TOOL_RefreshPersonAutoStates(int AWho, int AWhoID, TDateTime ADateTo, TDateTime ADateFrom);
// The charge types of the payer's C_MAIN rows (each AUTODATE, AUTOFILTER_D1,
// AUTOFILTER_D2, CHRG_TYPE) not refreshed today for the range; a row whose
// type is not a number ends the walk.
QStringList TOOL_StaleChargeAutoStates(const QList<QStringList>& ARows, TDateTime ADateTo, TDateTime ADateFrom);

// ---------------------------------------------------------------- windows

void TOOL_EditChargeEntity(const QString& AWho, const QString& AWhoID, TLigGrid* AGridToRefresh, TLigGrid* AGrid);
bool TOOL_EditCharge(const QString& AChargeID, bool AAdvPayments, TLigGrid* AGrid, const QString& AObjectName);

// ------------------------------------------------------ amounts, lookups

struct TCalcBalanceParams {
  int who = 0;
  QString whoIDList;  // comma list of payer ids
  QString filter;     // an optional further condition
};
// The payers' unpaid charges; 0 when there is none or the read failed.
TChargeAmount TOOL_CalcBalance(const TCalcBalanceParams& AParams);
// The payers' statement money not yet used.
TChargeAmount TOOL_CalcToDispose(const TCalcBalanceParams& AParams);

// One row per student (WHO_ID) of the charge types (a comma list of IDs):
// UNPAID, the open amount of the charges, and TO_DISPOSE, the statement
// money not yet used; null (after the message) when the read failed.
std::unique_ptr<TDbTable> TOOL_UnpaidByStudent(const QString& AChargeTypes);
std::unique_ptr<TDbTable> TOOL_ToDisposeByStudent(const QString& AChargeTypes);
// The students' balance over the charge types, the statement money not yet
// used less the open amount of the charges (what the two reads above give),
// as one grouped SELECT of the WHO_ID of the students whose balance is above
// 0 (ASign 1), below (-1) or not 0 (0), to stand in a condition; empty
// (after the message) for a bad list of types.
QString TOOL_BalanceByStudentSQL(const QString& AChargeTypes, int ASign);
// The same balance of one student (AStudentID a column or a number), as an
// expression of two summing subqueries over his own rows (0 without any),
// to be compared in a condition; empty (after the message) for a bad list
// of types.
QString TOOL_BalanceOfStudentSQL(const QString& AChargeTypes, const QString& AStudentID);

// Appends the extra payments and interest charges raised on the charge
// (ID, type, total) to the three lists, emptied first when asked.
void TOOL_GetExtraCharges(const QString& AChargeID, QStringList& AIDs, QStringList& ATypes, bool AClear,
                          QStringList& AAmounts);
// Lays the grid out as two columns without fixed cells (the grid's width
// less 95 pixels, and 70), one row per charge type: its name and the
// parallel amount with two decimals. No types: one row of height 0.
void TOOL_ShowChargeAmountsGrid(TLigStringGrid* AGrid, const QStringList& ATypes, const QStringList& AAmounts);
// AMOUNT := AAmount and AMOUNT_TOTAL := AAmount - AMOUNT_DEDUCTED +
// AMOUNT_UNPAID, then the payer's state, in one transaction.
bool TOOL_SetChargeAmount(const QString& AChargeID, TChargeAmount AAmount);
// Copies the payer and study vector of the charge (WHO .. SEMNUMBER) into
// the record; false, with AErrorText shown when given, without that charge.
bool TOOL_CopyChargePayerVector(TDbRecord& ARecord, const QString& AChargeID, const QString& AErrorText);
// "(UNV,FAC,...,SEMNO[,extra fields]) VALUES ('1', ...[,'extra'])" of the
// student's study vector; empty when the student is not found.
void TOOL_GetStudentVectorValues(const QString& AUnv, const QString& AAlbum, const QString& ADegno, QString& AText,
                                 const QString& AExtraValue = QString(), const QString& AExtraFields = QString());
// PAY_PLACE of the student; -1 without one.
int TOOL_GetStudentPayPlace(const QString& AStudentID);
void TOOL_CommutingCondition(bool AFlag, QString& AText);
