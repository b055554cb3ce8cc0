/*
 * Writes the disclosure register through TUpdateInsertSQL: SaveDataShare checks the date and then
 * inserts or updates by ID, while FlagDataShareDeleted is the one place here that sets DELETED.
 */
#include "security/DataShare.Record.h"

#include "foundation/sql/DbSQL.h"

// Compares with the start of tomorrow, so a time of day today still passes: if Date() is 45000,
// 45000.9 is allowed and 45001 is not.
bool DataShareDateAllowed(TDateTime ADate) { return ADate.Value() < Date().Value() + 1; }

bool SaveDataShare(const TDataShareRecord& ARecord, QString& AError) {
  if (!DataShareDateAllowed(ARecord.ShareDate)) {
    AError = QStringLiteral("Nie można wpisać przyszłej daty");
    return false;
  }
  TUpdateInsertSQL b;
  b.Init();
  b.Put(QStringLiteral("STUDENT_ID"), ARecord.Student.ID);
  b.Put(QStringLiteral("DIC_DATA_RECIPIENT_CD"), ARecord.DataRecipientCD);
  b.Put(QStringLiteral("DIC_SHARE_DECISION_CD"), ARecord.ShareDecisionCD);
  b.PutDate(QStringLiteral("SHARE_DATE"), ARecord.ShareDate);
  // Text past 2000 characters is cut without an error.
  b.Put(QStringLiteral("SHARE_INFO"), ARecord.ShareInfo.left(2000));
  try {
    if (ARecord.ID <= 0)
      b.InsertE(QStringLiteral("G_DATA_SHARE_REQUEST"), tfWithFooter, false);
    else
      b.UpdateE(QStringLiteral("G_DATA_SHARE_REQUEST"), QStringLiteral("ID = %1").arg(ARecord.ID), tfWithFooter);
  } catch (const Exception& e) {
    AError = e.Message();
    return false;
  } catch (const std::exception& e) {
    AError = QString::fromUtf8(e.what());
    return false;
  }
  return true;
}

int FlagDataShareDeleted(const QString& ACondition) {
  // A condition of blanks alone counts as empty too. Others must name columns through the alias G.
  if (ACondition.trimmed().isEmpty()) return 0;
  TUpdateInsertSQL b;
  b.Init();
  b.Put(QStringLiteral("DELETED"), true);
  return b.UpdateCount(QStringLiteral("G_DATA_SHARE_REQUEST G"), ACondition, tfWithFooter);
}
