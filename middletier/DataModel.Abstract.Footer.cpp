/*
 * Turns the audit columns into display text, where each user lookup runs its own query on G_USERS
 * and falls back to dashes without a row.
 */
#include "middletier/DataModel.Abstract.Footer.h"

#include "foundation/sql/DbSQL.h"

QString TFooter::UserRep(int ACode) {
  if (!QUICK_Select(QStringLiteral("FORENAME, NAME"), QStringLiteral("G_USERS"),
                    QStringLiteral("CODE=%1").arg(ACode)))
    return QStringLiteral("---");
  return QStringLiteral("%1 %2").arg(QUICK_AsString(1), QUICK_AsString(2));
}

QString TFooter::TimeRep(TDateTime AValue) {
  return AValue.Value() > 0 ? DateTimeToStr(AValue) : QStringLiteral("---");
}
