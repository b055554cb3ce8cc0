/*
 * Keeps SMS gateway configurations in a cache by ID and holds the character rules that decide what
 * a text costs. GetConfig reads a row once and afterwards renews only its balance, through
 * RefreshLimits. The character methods share the tables at the top and depend on Slugify: when it
 * is on, national letters are replaced; when it is off, they make a message extended.
 */
#include "messaging/SMS.Config.h"

#include <map>

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Timers.h"

namespace Messaging {

const QString SMSExtensionChars = QStringLiteral("|^{}[]~\\\n");
const QString SMSBasicChars =
    QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@$_!#%&'()*+,-./:;<=>?\"^{}[]~\\|"
                   "£¥èéùìòÇØøÅåÆæßÉ¤ÄÖÑÜ§¿äöñüà");
const QString SMSNationalChars = QStringLiteral(
    "ÅÆÀĄÁÂÃÄÞČĆÇÈÉĘÊËÌÍÎÏŁÑŃÒÓÔÖØÕŔŠŚÙÚÛÜÝŸŹŻŽàąáâãäåæþčćçęèéêëìíîïłńñðòóôõöøŕšśùúûüýÿźżž");
const QString SMSDoubleLetterChars = QStringLiteral("Đßđ");

namespace {

constexpr std::uint32_t kLimitsMaxAgeMs = 3 * 60 * 1000;

std::map<int, std::unique_ptr<TSMSConfig>>& Cache() {
  static std::map<int, std::unique_ptr<TSMSConfig>> cache;
  return cache;
}

bool TwoUnitChar(QChar AChar) { return SMSExtensionChars.contains(AChar) || SMSDoubleLetterChars.contains(AChar); }

}  // namespace

TSMSConfig* TSMSConfig::GetConfig(int AID) {
  auto& cache = Cache();
  auto it = cache.find(AID);
  // An ID without an active row is cached too, with the default values and FID -1, so the row is
  // not looked up again before ClearCache. Other edits to a cached row also stay unseen until
  // then.
  if (it == cache.end()) {
    auto config = std::make_unique<TSMSConfig>();
    // The gateway's credential (PRODUCT_KEY) is the server's: never read.
    if (QUICK_Select(QStringLiteral("ID, NAME, API_ID, PRO_NAME, ECO, SLUGIFY"), QStringLiteral("SMS_CONFIG"),
                     QStringLiteral("CFG_ACTIVE = %1 AND ID = %2").arg(QuotedStr(Bool2Char(true))).arg(AID)) &&
        QUICK_RowCount > 0) {
      config->FID = QUICK_AsIntegerByName(QStringLiteral("ID"), -1);
      config->Name = QUICK_AsStringByName(QStringLiteral("NAME"));
      config->API = QUICK_AsIntegerByName(QStringLiteral("API_ID"), -1);
      config->ProName = QUICK_AsStringByName(QStringLiteral("PRO_NAME"));
      config->Eco = QUICK_AsBooleanByName(QStringLiteral("ECO"));
      config->Slugify = QUICK_AsBooleanByName(QStringLiteral("SLUGIFY"));
      config->RefreshLimits(true);
    }
    it = cache.emplace(AID, std::move(config)).first;
  }
  it->second->RefreshLimits(false);
  return it->second.get();
}

QList<QPair<int, QString>> TSMSConfig::GetConfigChoices() {
  QList<QPair<int, QString>> choices;
  auto rows = QuickSELECTToTable(QStringLiteral("SMS_CONFIG"), QStringLiteral("ID|NAME"),
                                 QStringLiteral("CFG_ACTIVE = %1").arg(QuotedStr(Bool2Char(true))), 1000, 0,
                                 QStringLiteral("ID"));
  if (!rows) return choices;
  for (rows->First(); !rows->Eof(); rows->NextRow())
    choices.append({rows->GetFieldCurRec(1).trimmed().toInt(), rows->GetFieldCurRecNoNull(2)});
  return choices;
}

void TSMSConfig::ClearCache() { Cache().clear(); }

void TSMSConfig::RefreshLimits(bool AForce) {
  const std::uint32_t now = GetTickCount();
  // The unsigned subtraction stays right when the tick counter wraps round: a last tick 1000
  // before the wrap and a current one of 1000 give an age of 2000 ms. FSynced covers the time
  // before the first read, when the stored tick means nothing.
  if (!AForce && FSynced && now - FLastSyncTick < kLimitsMaxAgeMs) return;
  FLimit = TFunctions::CheckSMSLimit(FID);
  FLastSync = Now();
  FLastSyncTick = now;
  FSynced = true;
}

// The first deciding character settles the result. With Slugify off, "ą{" gives 1, since ą is
// extended; with Slugify on, ą is passed over and { gives 2.
int TSMSConfig::CalculateChars(const QString& AMsg) const {
  for (QChar c : AMsg) {
    if (IsExtendedChar(c)) return 1;
    if (TwoUnitChar(c)) return 2;
  }
  return 1;
}

// One character costs by itself: Đ and đ are two units whether or not they
// also make the message an extended one.
int TSMSConfig::CalculateChars(QChar AChar) const { return TwoUnitChar(AChar) ? 2 : 1; }

// A national letter in the basic table does not count: ä is in both tables and is not extended,
// while ą is only in the national one and is.
bool TSMSConfig::IsExtendedChar(QChar AChar) const {
  return !Slugify && !SMSBasicChars.contains(AChar) &&
         (SMSNationalChars.contains(AChar) || SMSDoubleLetterChars.contains(AChar));
}

QString TSMSConfig::ReplaceChar(QChar AChar) const {
  if (Slugify && (SMSNationalChars.contains(AChar) || SMSDoubleLetterChars.contains(AChar)))
    return ToASCIIText(QString(AChar));
  return QString(AChar);
}

}  // namespace Messaging
