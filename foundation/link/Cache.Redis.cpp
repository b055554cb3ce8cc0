/*
 * Turns each cache operation into one SQLCache command on the key built by StoredKey. The replies
 * to SET and DEL are not passed on to the caller.
 */
#include "foundation/link/Cache.Redis.h"

#include "foundation/link/DbAP_Functions.h"

namespace {

// Only A..Z become small: other letters keep their case, as in the ANSI store.
QString AsciiLower(const QString& AText) {
  QString out = AText;
  for (QChar& c : out)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return out;
}

}  // namespace

QString TRedisCache::StoredKey(const QString& AKey) const {
  // Namespace "Users" with key "ID7" gives "zezure:dic_users:id7".
  return AsciiLower(QStringLiteral("zezure:dic_%1:%2").arg(FNamespace, AKey));
}

QString TRedisCache::GetValue(const QString& AKey) {
  QString reply;
  return SQLCache(QStringLiteral("GET"), StoredKey(AKey), QString(), 0, reply);
}

void TRedisCache::SetValue(const QString& AKey, const QString& AValue, int AExpireTime) {
  QString reply;
  SQLCache(QStringLiteral("SET"), StoredKey(AKey), AValue, AExpireTime, reply);
}

void TRedisCache::DelKey(const QString& AKey) {
  QString reply;
  SQLCache(QStringLiteral("DEL"), StoredKey(AKey), QString(), 0, reply);
}

// The star passes through StoredKey too, so the pattern keeps the namespace's prefix.
void TRedisCache::Invalidate() { DelKey(QStringLiteral("*")); }
