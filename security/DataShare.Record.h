#pragma once
// One entry of the register of personal-data disclosures
// (G_DATA_SHARE_REQUEST) and its writes: saving an entry, and flagging
// entries deleted (entries are never removed).

#include <QString>

#include "middletier/DataModel.E.Student.h"
#include "platform/core/DateTime.h"

struct TDataShareRecord {
  int ID = 0;  // 0 or less: a new entry
  TStudentBasicData Student;
  int DataRecipientCD = 0;
  int ShareDecisionCD = 0;
  TDateTime ShareDate = TDateTime(0);
  QString ShareInfo;
  bool Deleted = false;
};

// A disclosure date may not lie after today.
bool DataShareDateAllowed(TDateTime ADate);

// Inserts a new entry with the creation audit columns, or updates an
// existing one by ID with the change audit columns. On failure the error
// text (without the window's caption) goes to AError and false comes back.
bool SaveDataShare(const TDataShareRecord& ARecord, QString& AError);

// Flags as deleted the entries of "G_DATA_SHARE_REQUEST G" that ACondition
// selects, with the change audit columns and through the data-rights
// filter. An empty condition selects nothing: no statement is sent.
// The rows flagged, -1 on an error.
int FlagDataShareDeleted(const QString& ACondition);
