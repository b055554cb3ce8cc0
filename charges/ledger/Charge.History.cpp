#include "charges/ledger/Charge.History.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "foundation/table/DbRecord.h"
#include "foundation/text/LibStrings.h"
#include "shell/tools/taTools_Charges.h"

#include <QStringList>

#include <cstring>
#include <iterator>
#include <vector>

namespace {

enum class TKind { Int, Flag, Amount, Date, Text };

struct TColumn {
  const char* Name;
  TKind Kind;
};

// The history row's columns before its audit columns, then those after
// them, each under the name of the C_DETAILS column it is copied from.
const TColumn KHead[] = {
    {"WHO", TKind::Int},
    {"WHO_ID", TKind::Int},
    {"DELETED", TKind::Flag},
    {"CHRG_TYPE", TKind::Int},
    {"UNV", TKind::Int},
    {"FAC", TKind::Int},
    {"MJR", TKind::Int},
    {"SPC", TKind::Int},
    {"SPZ", TKind::Int},
    {"BRANCH", TKind::Int},
    {"STYP", TKind::Int},
    {"SSYS", TKind::Int},
    {"SEMNO", TKind::Int},
    {"INTEREST_CHRG_ID", TKind::Int},
    {"INTEREST_FROM_CHRG", TKind::Int},
    {"DATE_TO", TKind::Date},
    {"DATE_INTEREST", TKind::Date},
    {"DATE_PAYMENT", TKind::Date},
    {"AMOUNT", TKind::Amount},
    {"AMOUNT_UNPAID", TKind::Amount},
    {"AMOUNT_DEDUCTED", TKind::Amount},
    {"AMOUNT_TOTAL", TKind::Amount},
    {"AMOUNT_PAYED", TKind::Amount},
    {"DEDUCTION_REASON", TKind::Int},
    {"STATE", TKind::Int},
    {"PAYED", TKind::Flag},
    {"DESCR", TKind::Text},
    {"PERIOD_FROM", TKind::Date},
    {"PERIOD_TO", TKind::Date},
    {"BANKREP_ID", TKind::Int},
    {"BANKREP_POS_ID", TKind::Int},
    {"BANKREP_DESCR", TKind::Text},
    {"PLUGIN_DATA", TKind::Text},
    {"ACC_CUR_ID", TKind::Int},
    {"ACC_FUT_ID", TKind::Int},
    {"INVOICE_ID", TKind::Int},
};
const TColumn KTail[] = {
    {"PAY_METH", TKind::Int},      {"EX_PAYM_FROM_CHRG", TKind::Int}, {"SURCHARGE", TKind::Amount},
    {"SEM", TKind::Int},           {"SEMNUMBER", TKind::Int},         {"CORRECTED_ID", TKind::Int},
    {"ADVP", TKind::Flag},         {"FK_EXPORTED", TKind::Flag},      {"FK_DATASET", TKind::Int},
    {"FK_CORRECTION", TKind::Amount}, {"FK_CORR_EXP", TKind::Flag},   {"FK_CORR_DATS", TKind::Int},
};

// The columns in the order they are read: the charge's columns, then the
// audit columns under names of their own.
const char* const KRead[] = {
    "ID", "WHO", "WHO_ID", "CHRG_TYPE", "UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "SEMNO",
    "DATE_TO", "DATE_INTEREST", "DATE_PAYMENT", "SURCHARGE", "AMOUNT", "INTEREST_CHRG_ID", "INTEREST_FROM_CHRG",
    "AMOUNT_UNPAID", "AMOUNT_DEDUCTED", "AMOUNT_TOTAL", "DEDUCTION_REASON", "PAYED", "STATE", "DESCR",
    "PERIOD_FROM", "PERIOD_TO", "BANKREP_ID", "BANKREP_POS_ID", "BANKREP_DESCR", "PAY_METH", "PLUGIN_DATA",
    "ACC_CUR_ID", "ACC_FUT_ID", "INVOICE_ID", "EX_PAYM_FROM_CHRG", "ADVP", "AMOUNT_PAYED", "SEM", "SEMNUMBER",
    "CORRECTED_ID", "CHANGE_TIME_VAL", "CHANGE_USER_VAL", "CREATE_TIME_VAL", "CREATE_USER_VAL", "DELETED",
    "FK_EXPORTED", "FK_DATASET", "FK_CORRECTION", "FK_CORR_EXP", "FK_CORR_DATS"};

const QString KDetailsTable = QStringLiteral("C_DETAILS");
const QString KHistoryTable = QStringLiteral("C_DETAILS_HISTORY");

const QString& RecordFields() {
  static const QString fields = [] {
    QStringList names;
    for (const char* n : KRead) names << QLatin1String(n);
    return names.join(u',');
  }();
  return fields;
}

// The place of a column in KRead (-1: not read).
int ReadIndex(const char* AName) {
  for (int i = 0; i < int(std::size(KRead)); ++i)
    if (std::strcmp(KRead[i], AName) == 0) return i;
  return -1;
}

bool IsEmptyValue(const QString& AValue) { return AValue.trimmed().isEmpty() || IsNULL(AValue.trimmed()); }

// One column of the history row: its name, its kind and the place in the
// read row of the value it takes (for the author and time of the version,
// the place of the change's value, taken when the row was ever changed).
struct THistoryColumn {
  QString Name;
  TKind Kind;
  int Read;
  int ReadIfChanged = -1;
};

// The history row's columns in the order the insert names them.
const std::vector<THistoryColumn>& HistoryRowColumns() {
  static const std::vector<THistoryColumn> columns = [] {
    std::vector<THistoryColumn> list;
    const auto add = [&](const char* AName, TKind AKind, const char* ARead, const char* AReadIfChanged = nullptr) {
      list.push_back({QLatin1String(AName), AKind, ReadIndex(ARead), AReadIfChanged ? ReadIndex(AReadIfChanged) : -1});
    };
    add("C_DETAILS_ID", TKind::Int, "ID");
    for (const TColumn& c : KHead) add(c.Name, c.Kind, c.Name);
    // The author and time of the version read: its change, or its creation
    // when it was never changed.
    add("CHANGE_USER", TKind::Int, "CREATE_USER_VAL", "CHANGE_USER_VAL");
    add("CHANGE_TIME", TKind::Date, "CREATE_TIME_VAL", "CHANGE_TIME_VAL");
    add("CREATE_USER", TKind::Int, "CREATE_USER_VAL");
    add("CREATE_TIME", TKind::Date, "CREATE_TIME_VAL");
    for (const TColumn& c : KTail) add(c.Name, c.Kind, c.Name);
    return list;
  }();
  return columns;
}

// One value of the version read, put with the kind of its column. An empty
// date stays empty in the history (a null), not the zero date.
void PutValue(TUpdateInsertSQL& ABuilder, const THistoryColumn& AColumn, const QString& AValue) {
  const QString& name = AColumn.Name;
  switch (AColumn.Kind) {
    case TKind::Int:
      ABuilder.Put(name, StrAsIntDef(AValue.trimmed(), 0));
      break;
    case TKind::Flag:
      ABuilder.Put(name, Char2Bool(AValue.trimmed()));
      break;
    case TKind::Amount:
      ABuilder.Put(name, TChargeAmount::ParseE(AValue, name).SQL4(), true);
      break;
    case TKind::Date:
      if (IsEmptyValue(AValue)) ABuilder.PutNull(name);
      else ABuilder.Put(name, AValue.trimmed());
      break;
    case TKind::Text:
      if (IsNULL(AValue)) ABuilder.PutNull(name);
      else ABuilder.Put(name, AValue);
      break;
  }
}

}  // namespace

TChargeHistory& TChargeHistory::GetInstance() {
  static TChargeHistory history;
  return history;
}

QString TChargeHistory::HistoryColumns() {
  static const QString columns = [] {
    QString list = RecordFields();
    for (const char* audit : {"CHANGE_TIME", "CHANGE_USER", "CREATE_TIME", "CREATE_USER"})
      list.replace(QLatin1String(audit) + QLatin1String("_VAL"),
                   QLatin1String(audit) + QLatin1String(" as ") + QLatin1String(audit) + QLatin1String("_VAL"));
    return list;
  }();
  return columns;
}

bool TChargeHistory::SaveByID(int AChargeID) {
  if (AChargeID == 0) return true;
  return SaveWhere(QStringLiteral("ID=%1").arg(AChargeID));
}

bool TChargeHistory::SaveByRecord(const TDbRecord& ACharge) {
  if (ACharge.SQLWriteType() == wtAdd || ACharge.Key().trimmed().isEmpty()) return true;
  if (ACharge.SQLNeedUpdateFields().isEmpty()) return true;
  return SaveWhere(ACharge.Key());
}

bool TChargeHistory::SaveWhere(const QString& AWhere) {
  int rows = 0;
  QString reply = SendSELECT(QStringLiteral("ID00140701"), rows, 1, qoForward, HistoryColumns(), KDetailsTable, AWhere);
  if (reply.isEmpty() || !IsResultOK(reply)) return false;
  QString row;
  CutFirstRow(reply, row);
  if (row.isEmpty() || row == QLatin1String("{|}")) return true;
  // The row's values in the order read, as a record of them would give
  // them (a null literal as empty).
  std::vector<QString> values(std::size(KRead));
  for (QString& v : values) {
    if (row.isEmpty()) break;
    CutFirstFieldOnly(row, v);
    if (TDbRecord::IsNullLiteral(v)) v.clear();
  }
  WriteHistoryRow([&](int ARead) { return values[size_t(ARead)]; });
  return true;
}

void TChargeHistory::WriteHistoryRow(const TDbRecord& ARecord) {
  WriteHistoryRow([&](int ARead) { return ARecord.GetValue(QLatin1String(KRead[ARead])); });
}

void TChargeHistory::WriteHistoryRow(const std::function<QString(int)>& AValue) {
  const auto value = [&](int ARead) { return ARead < 0 ? QString() : AValue(ARead); };
  const bool changed = StrAsIntDef(value(ReadIndex("CHANGE_USER_VAL")).trimmed(), 0) != 0;
  // A builder of its own: a caller may be filling the shared ones.
  TUpdateInsertSQL b;
  for (const THistoryColumn& c : HistoryRowColumns())
    PutValue(b, c, value(changed && c.ReadIfChanged >= 0 ? c.ReadIfChanged : c.Read));
  b.InsertE(KHistoryTable, tfNoFooter);
}
