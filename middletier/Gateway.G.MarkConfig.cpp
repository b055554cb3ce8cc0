/*
 * Loads the whole mark-configuration table into one object that the caller owns, afresh on each
 * call.
 */
#include "middletier/Gateway.G.MarkConfig.h"

#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"

std::unique_ptr<TMarksConfig> TMarkConfigGateway::GetMarksConfig() {
  QList<TMarkConfig> rows;
  auto table = SELECTToTable(QStringLiteral("ID00260002"), QStringLiteral("DIC_MARK_CONF"),
                             QStringLiteral("COURSE_CLOSE|MARK_NO, MARK"), QString(), QString(), tmFullTable, 2);
  // After a failed read the rows stay empty and the caller still gets an object, never null.
  if (table)
    for (TDbRecord* r : *table)
      rows << TMarkConfig{r->GetAsInteger(QStringLiteral("COURSE_CLOSE")), r->GetAsInteger(QStringLiteral("MARK_NO")),
                          r->GetAsInteger(QStringLiteral("MARK"))};
  return std::make_unique<TMarksConfig>(std::move(rows));
}
