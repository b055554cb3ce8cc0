#pragma once
// Makes one dialect the current driver for the life of the object.
#include "foundation/sql/Core.DB.h"
#include "tests/platform/sql/QStringPrint.h"

class DriverScope {
public:
  explicit DriverScope(bool APostgres) {
    TDatabase::ClearDriver();
    TDatabase::SetDriver(CreateDriverForIniValue(APostgres ? 1 : 0));
  }
  ~DriverScope() { TDatabase::ClearDriver(); }
  IDatabase& operator*() const { return TDatabase::Driver(); }
  IDatabase* operator->() const { return &TDatabase::Driver(); }
};
