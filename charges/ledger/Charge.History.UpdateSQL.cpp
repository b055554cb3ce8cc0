/*
 * Sends the pending update of one charge row together with a copy of the version it replaces, in
 * one transaction. Run does the work and answers with a number, which Update turns into a truth
 * value and UpdateE into exceptions.
 */
#include "charges/ledger/Charge.History.UpdateSQL.h"

#include "charges/ledger/Charge.History.h"
#include "foundation/utils/Core.Exceptions.h"
#include "platform/sql/DB.h"
#include "shell/tools/taTools_Charges.h"

namespace {

const QString KChargesTable = QStringLiteral("C_DETAILS");
constexpr int KNotRead = -3;

}  // namespace

int TChargeHistoryUpdateSQL::Run(int AChargeID) {
  // Emptied on every way out, as after a statement sent.
  struct TEmpty {
    TUpdateInsertSQL& B;
    ~TEmpty() { B.Init(); }
  } empty{*this};
  TChargeTransaction tr;
  if (!tr.Begin()) return -1;
  // The copy has to be taken before the UPDATE, because afterwards the old values are gone. Its
  // own code keeps a failed read apart from the -1 and -2 that UpdateCount can give.
  if (!TChargeHistory::GetInstance().SaveByID(AChargeID)) return KNotRead;
  const int n = UpdateCount(KChargesTable, QStringLiteral("ID=%1").arg(AChargeID), tfWithFooter);
  if (n < 0) return n;
  return tr.Commit() ? n : -1;
}

bool TChargeHistoryUpdateSQL::Update(int AChargeID) {
  if (SetList().isEmpty()) return true;
  return Run(AChargeID) >= 0;
}

int TChargeHistoryUpdateSQL::UpdateE(int AChargeID, const QString& AErrorMsg) {
  if (SetList().isEmpty()) return 0;
  const int n = Run(AChargeID);
  if (n == -2) throw EPermissionError(PermissionErrorText(KChargesTable));
  if (n < 0) throw EDatabaseError(AErrorMsg.isEmpty() ? QStringLiteral("TUpdateInsertSQL.UpdateE") : AErrorMsg);
  return n;
}

TChargeHistoryUpdateSQL& ChargeUpdateSQL() {
  static TChargeHistoryUpdateSQL builder;
  return builder;
}
