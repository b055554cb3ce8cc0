/*
 * Reads settings from G_SETTINGS into a dictionary keyed by name and writes one setting back. A
 * read merges the rows of owner 0 with those of one user. A write first counts the owner's rows of
 * that name to choose between insert and update.
 */
#include "middletier/Gateway.G.Settings.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/core/SysUtils.h"

TSettingsDictionary TSettingsGateway::GetSettings(int AUserID) {
  TSettingsDictionary out;
  auto table = SELECTToTable(QStringLiteral("ID00260002"), QStringLiteral("G_SETTINGS"),
                             QStringLiteral("USER_CD|SETT_NAME, SETT_VALUE"),
                             QStringLiteral("USER_CD='%1' or USER_CD = '0'").arg(AUserID), QStringLiteral("USER_CD ASC"),
                             tmFullTable, 2);
  if (!table) return out;
  for (TDbRecord* r : *table) {
    TSetting s{r->GetAsInteger(QStringLiteral("USER_CD")), r->GetValue(QStringLiteral("SETT_NAME")).trimmed(),
               r->GetValue(QStringLiteral("SETT_VALUE")).trimmed()};
    // A later row replaces an earlier one of the same name, so the ascending USER_CD order of the
    // query decides which value survives.
    out.insert(s.Name, s);
  }
  return out;
}

bool TSettingsGateway::SaveSettings(const TSetting& ASetting) {
  const QString where = QStringLiteral("SETT_NAME=%1 and USER_CD='%2'").arg(QuotedStr(ASetting.Name)).arg(ASetting.UserID);
  const int count = SQL::Count(QStringLiteral("*"), QStringLiteral("G_SETTINGS"), where);
  if (count < 0) return false;  // reported by the count; no blind insert
  TUpdateInsertSQL& b = SharedUIS();
  b.Init();
  b.Put(QStringLiteral("SETT_VALUE"), ASetting.Value);
  // Owner and name are put only for an insert; an update finds its row by them and changes the
  // value alone.
  if (count == 0) {
    b.Put(QStringLiteral("USER_CD"), ASetting.UserID);
    b.Put(QStringLiteral("SETT_NAME"), ASetting.Name);
    return b.Insert(QStringLiteral("G_SETTINGS"), tfNoFooter);
  }
  return b.Update(QStringLiteral("G_SETTINGS"), where, tfNoFooter);
}
