/*
 * Builds the Polish refusal text around the given table name.
 */
#include "foundation/utils/Core.Exceptions.h"

QString PermissionErrorText(const QString& ATable) {
  return QStringLiteral("Brak uprawnień do modyfikacji tabeli %1").arg(ATable);
}
