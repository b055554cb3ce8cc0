/*
 * Reads stored scripts from G_SCRIPTS for the script runner. Both public reads only build a
 * condition; ReadRow then takes the first matching row by ID and fetches its body in a second
 * query by that ID.
 */
#include "shell/tools/taPythonStore.h"

#include "foundation/sql/DbSQL.h"

namespace {

// The row under AWhere (ordered by ID, the first one) and its body.
bool ReadRow(const QString& AWhere, TStoredScript& ARow) {
  // The first row's fields are numbered from 1.
  if (!QUICK_Select(QStringLiteral("ID, NAME, SUBTYPE_CD, VERSION"), QStringLiteral("G_SCRIPTS"), AWhere,
                    QStringLiteral("ID")))
    return false;
  bool ok = false;
  const int id = QUICK_AsString(1).trimmed().toInt(&ok);
  if (!ok) return false;
  TStoredScript row;
  row.ID = id;
  row.Name = QUICK_AsString(2).trimmed();
  row.SubType = QUICK_AsString(3).trimmed();
  row.Version = QUICK_AsString(4).trimmed();
  // The body is copied from the returned pointer, and ARow is assigned only after both queries
  // succeed, so a failed read leaves the caller's row unchanged.
  const QByteArray* body =
      SQL::SelectBinaryBLOB(QStringLiteral("G_SCRIPTS"), QStringLiteral("BODY_SIZE"), QStringLiteral("BODY_BLOB"),
                            QString::number(id), QStringLiteral("ID"));
  if (!body) return false;
  row.Body = *body;
  ARow = std::move(row);
  return true;
}

}  // namespace

bool TLinkScriptStore::ReadScript(int AID, TStoredScript& ARow) {
  return ReadRow(QStringLiteral("ID=%1").arg(AID), ARow);
}

bool TLinkScriptStore::ReadBaseScript(int ASubType, TStoredScript& ARow) {
  // Subtype 2 gives SUBTYPE_CD='2'; among several base scripts the lowest ID wins.
  return ReadRow(QStringLiteral("TYPE_CD='0' AND SUBTYPE_CD='%1'").arg(ASubType), ARow);
}

std::shared_ptr<IScriptStore> MakeLinkScriptStore() { return std::make_shared<TLinkScriptStore>(); }
