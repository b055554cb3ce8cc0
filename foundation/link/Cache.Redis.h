#pragma once
// The cache kept by the server side (command "39"). Keys are stored as
// "zezure:dic_<namespace>:<key>" with the ASCII letters made small, so a
// namespace in capitals and one in small letters address the same keys.

#include "foundation/link/Cache.Base.h"

class TRedisCache : public TCache {
public:
  using TCache::TCache;
  // The value, empty when the reply is no "OK".
  QString GetValue(const QString& AKey) override;
  void SetValue(const QString& AKey, const QString& AValue, int AExpireTime) override;
  void DelKey(const QString& AKey) override;
  void Invalidate() override;

  // The stored form of a key of this namespace.
  QString StoredKey(const QString& AKey) const;
};
