#include "shell/tools/taSelectRows.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"

bool TOOL_SelectRows(const QString& AStatementID, const QString& AFields, const QString& ATables,
                     const QString& AWhere, const QString& AOrder, TRows& ARows, bool ABypassRights) {
  ARows.clear();
  QString reply = ABypassRights ? SendSELECT_ShortNoRights(AStatementID, 0, AFields, ATables, AWhere, AOrder)
                                : SendSELECT_Short(AStatementID, 0, AFields, ATables, AWhere, AOrder);
  if (!IsResultOK(reply, true)) return false;
  while (!reply.isEmpty()) {
    QString row;
    CutFirstRow(reply, row);
    if (row.isEmpty() || row == QStringLiteral("NONEXT")) continue;
    QStringList fields;
    while (!row.isEmpty()) {
      QString field;
      CutFirstFieldOnly(row, field);
      fields << (IsNULL(field) ? QString() : field);
    }
    ARows << fields;
  }
  return true;
}
