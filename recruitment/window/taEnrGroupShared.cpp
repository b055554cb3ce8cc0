#include "recruitment/window/taEnrGroupShared.h"

#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "foundation/utils/taMessageStatus.h"
#include "platform/core/Messages.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools.h"

bool AskCemNumbering(int& AFirst, bool& AOverwrite) {
  if (!GetPluginParamValues) return false;
  QString shown, results;
  if (!GetPluginParamValues(QStringLiteral("Parametry nadawania numerów CEM"),
                            QStringLiteral("Pierwszy numer CEM||Czy nadpisywać istniejące numery?"), QStringLiteral("CARDINAL||BOOL"),
                            QStringLiteral("1||N"), QString(), QString(), QString(), QString(), shown, results))
    return false;
  const QStringList values = results.split(QStringLiteral("||"));
  bool ok = false;
  AFirst = values.value(0).trimmed().toInt(&ok);
  if (!ok) {
    MsgError(QStringLiteral("Nie podano prawidłowego numeru początkowego!"));
    return false;
  }
  const QString overwrite = values.value(1).trimmed();
  AOverwrite = overwrite == Bool2Char(true) || overwrite.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
               overwrite.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || overwrite == QLatin1String("1");
  return true;
}

int GiveCemNumbers(const QString& AStatementID, const QString& ATable, const QString& AKey, bool AQuotedKey,
                   const QString& AWhere, int AFirst, bool AOverwrite) {
  const QString where = AOverwrite ? AWhere : QStringLiteral("(%1) AND ENR_CEMNO IS NULL").arg(AWhere);
  TRows rows;
  if (!TOOL_SelectRows(AStatementID, AKey, ATable, where, QStringLiteral("NAME, FORENAME, ") + AKey, rows)) return -1;
  // All the numbers or none: a numbering stopped midway would leave gaps.
  if (!SQL::BeginTransaction()) return -1;
  int k = 0;
  for (const QStringList& r : rows) {
    const QString key = r.value(0).trimmed();
    QString literal;
    if (AQuotedKey) {
      literal = u'\'' + QString(key).replace(u'\'', QStringLiteral("''")) + u'\'';
    } else {
      bool ok = false;
      const qint64 v = key.toLongLong(&ok);
      if (!ok) continue;
      literal = QString::number(v);
    }
    if (!UPDATE_1Int(ATable, QStringLiteral("ENR_CEMNO"), AFirst + k, AKey + QStringLiteral(" = ") + literal, true)) {
      SQL::RollBack();
      return -1;
    }
    ++k;
  }
  if (!SQL::Commit()) {
    SQL::RollBack();
    return -1;
  }
  return k;
}

void ReportCemNumbers(int ACount, int AFirst) {
  MsgInfo(QStringLiteral("Wykonano operację na %1 rekordach.||Najwyższy przyznany numer CEM: %2").arg(ACount).arg(AFirst + ACount - 1));
}

std::vector<std::pair<int, QString>> PhotoStatusChoices() {
  std::vector<std::pair<int, QString>> statuses;
  if (const auto dic = TPseudoDicLibrary::Instance().PhotoStatusDictionary())
    for (const auto& c : dic->Choices(WithZero, AllEntries, QString())) statuses.emplace_back(c.first, c.second);
  return statuses;
}

bool SetPhotoStatus(const QString& ATable, const QString& AWhere, int AStatus, bool AAnyRow) {
  TUpdateInsertSQL set;
  set.Put(QStringLiteral("PHOTO_STATUS"), AStatus);
  set.Put(QStringLiteral("PHOTO_STATUS_USER_ID"), SQLUserCodeHook ? SQLUserCodeHook().toInt() : 0);
  set.PutDT(QStringLiteral("PHOTO_STATUS_TIME"), Now());
  // Rows without a photo keep their status.
  const QString where = AAnyRow ? AWhere : QStringLiteral("(%1) and PHOTO_ID > 0").arg(AWhere);
  return set.UpdateCount(ATable, where, tfWithFooter) >= 0;
}

bool InsertPreferenceAccount(const QString& ACK, const QString& ABankNo, const QString& ASchoolNo, const QString& AAccNo,
                             qint64 AOwner, TTableFooter AFooter) {
  TUpdateInsertSQL s;
  s.Put(QStringLiteral("CK"), ACK.trimmed());
  s.Put(QStringLiteral("BANKNO"), ABankNo.trimmed());
  s.Put(QStringLiteral("SCHOOLNO"), ASchoolNo.trimmed());
  s.Put(QStringLiteral("FAC"), AAccNo.mid(0, 2));
  s.Put(QStringLiteral("ACCTYPE"), AAccNo.mid(2, 2));
  s.Put(QStringLiteral("STUDCODE"), AAccNo.mid(4, 8));
  s.Put(QStringLiteral("OWNER"), AOwner);
  s.Put(QStringLiteral("ACC_STATUS"), -1);
  SetAccRoleByVAccMode(s);
  return s.Insert(QStringLiteral("C_VIRTUAL_ACC"), AFooter);
}

bool RecipientsWithinLimit(TDbTable& ATable, int ALimit) {
  int rows = 0;
  for (ATable.First(); !ATable.Eof(); ATable.NextRow()) ++rows;
  if (ALimit > 0 && rows > ALimit) {
    MsgWarning(QStringLiteral("Przkroczono maksymalną liczbę użytkowników: [b]%1[/b].").arg(ALimit) +
               QStringLiteral("||Aby wysłać wiadomość do większej grupy utwórz ogłoszenie."));
    return false;
  }
  return true;
}
