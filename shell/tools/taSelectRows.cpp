/*
 * Sends the SELECT with or without the data rights and cuts the text reply into rows of fields.
 */
#include "shell/tools/taSelectRows.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"

bool TOOL_SelectRows(const QString& AStatementID, const QString& AFields, const QString& ATables,
                     const QString& AWhere, const QString& AOrder, TRows& ARows, bool ABypassRights) {
  // Cleared before the query, so a failure leaves no old rows behind.
  ARows.clear();
  QString reply = ABypassRights ? SendSELECT_ShortNoRights(AStatementID, 0, AFields, ATables, AWhere, AOrder)
                                : SendSELECT_Short(AStatementID, 0, AFields, ATables, AWhere, AOrder);
  if (!IsResultOK(reply, true)) return false;
  // Rows end with "{|}", fields with "{#}"; "NONEXT" closes the last row.
  for (const QString& row : reply.split(QStringLiteral("{|}"))) {
    if (row.trimmed().isEmpty() || row.startsWith(QLatin1String("NONEXT"))) continue;
    QStringList fields = row.split(QStringLiteral("{#}"));
    // A closing separator leaves an empty piece: "1{#}A{#}" is two fields. Callers must allow for
    // short rows.
    if (fields.size() > 1 && fields.last().isEmpty()) fields.removeLast();
    for (QString& f : fields)
      if (IsNULL(f)) f.clear();
    ARows << fields;
  }
  return true;
}
