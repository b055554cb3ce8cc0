#pragma once
// The statement builder of every change of one stored charge row: its
// update first keeps the version it replaces (TChargeHistory), and both
// run in the caller's server transaction (or in one of their own).
//
//   ChargeUpdateSQL().Put("STATE", 5);
//   ChargeUpdateSQL().UpdateE(id, "Nie udało się zmienić opłaty");
//
// The builder is empty again after every Update or UpdateE, also after one
// that failed; for several charges the fields are put before each call.

#include "foundation/sql/DbSQL.h"

#include <QString>

class TChargeHistoryUpdateSQL : public TUpdateInsertSQL {
public:
  // True, with nothing sent, when nothing was put. Otherwise keeps the
  // stored version, then updates the row "ID=AChargeID" with the columns put
  // and the audit footer (left out when CHANGE_USER was put). True when the
  // statement was carried out (also on no row); false when the version
  // could not be read or the server refused or failed the UPDATE. A failed
  // history insert raises and no UPDATE is sent.
  bool Update(int AChargeID);
  // The same, raising: EPermissionError when the data rights refused the
  // UPDATE, EDatabaseError (AErrorMsg, or "TUpdateInsertSQL.UpdateE") on any
  // other failure. The number of rows updated; 0 when nothing was put.
  int UpdateE(int AChargeID, const QString& AErrorMsg = QString());

private:
  // Rows updated, or -1 (failed) / -2 (refused by the data rights); -3 when
  // the stored version could not be read.
  int Run(int AChargeID);
};

// The one builder every caller shares.
TChargeHistoryUpdateSQL& ChargeUpdateSQL();
