#pragma once
// The history of the charge rows: before a stored C_DETAILS row changes,
// the version it replaces is copied into C_DETAILS_HISTORY. The copy runs
// in the caller's server transaction, so that the version and its change
// are stored together or not at all.

#include <QString>

#include <functional>

class TDbRecord;

class TChargeHistory {
public:
  // The single writer, made on first use.
  static TChargeHistory& GetInstance();

  // Keeps the stored version of charge AChargeID (nothing for 0). True when
  // it was kept or there is no such row to keep (deleted meanwhile, outside
  // the data rights); false when the server could not read it (the error
  // reply has been reported by the link). A failed history insert raises.
  bool SaveByID(int AChargeID);
  // The same for a charge record about to be written: only one read from
  // the table (its key condition) with fields to write keeps a version.
  bool SaveByRecord(const TDbRecord& ACharge);
  // Inserts one history row from ARecord, read with HistoryColumns();
  // raises EDatabaseError when the insert fails.
  void WriteHistoryRow(const TDbRecord& ARecord);

  // The columns of C_DETAILS read for a history row, the audit columns
  // under the names of the record (CHANGE_TIME as CHANGE_TIME_VAL ...).
  static QString HistoryColumns();

private:
  TChargeHistory() = default;
  // Reads the row AWhere of C_DETAILS and keeps it as above.
  bool SaveWhere(const QString& AWhere);
  // Inserts one history row of the values AValue gives by their places in
  // the columns read (HistoryColumns()).
  void WriteHistoryRow(const std::function<QString(int)>& AValue);
};
