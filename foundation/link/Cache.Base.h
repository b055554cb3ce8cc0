#pragma once
// A small cache interface over a key-value store, one namespace per object.

#include <QString>

class TCache {
public:
  explicit TCache(const QString& ANamespace) : FNamespace(ANamespace) {}
  virtual ~TCache() = default;
  virtual QString GetValue(const QString& AKey) = 0;
  virtual void SetValue(const QString& AKey, const QString& AValue, int AExpireTime) = 0;
  virtual void DelKey(const QString& AKey) = 0;
  // Drops every key of the namespace.
  virtual void Invalidate() = 0;

  const QString& Namespace() const { return FNamespace; }

protected:
  QString FNamespace;
};
