/*
 * Opens the portal's login page with a service ticket for the current user's code as the last part
 * of the path; a blank portal setting or an empty ticket shows an error and opens nothing.
 */
#include "shell/tools/taPlagiarism.h"

#include "foundation/tools/Tools.Security.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/core/Messages.h"
#include "platform/sys/Shell.h"
#include "security/taUser.h"

void PlagiarismServiceLogin() {
  const QString portal = TSettings::GetStr(QLatin1String(NimbaUrlSetting)).trimmed();
  if (portal.isEmpty()) {
    MsgError(QStringLiteral("Błędny adres portalu Nimba"));
    return;
  }
  QString ticket;
  CreateServiceTicket(QStringLiteral("tarvo"), 4, CurrentUser().sUserCode.trimmed().toInt(), ticket, 1);
  if (ticket.isEmpty()) {
    MsgError(QStringLiteral("Błąd generowania klucza CAS"));
    return;
  }
  OpenDocument(QStringLiteral("%1/%2/%3/").arg(portal, QLatin1String(NimbaLoginPath), ticket));
}
