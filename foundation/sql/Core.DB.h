#pragma once
// The one dialect driver of the process, chosen at start before any statement is built.

#include "foundation/sql/Core.IDB.h"
#include "platform/sql/SqlTokenizer.h"

class TDatabase {
public:
  // Never instantiated: raises "Creation not allowed!".
  TDatabase();

  // The current driver; empty before SetDriver.
  static IDatabasePtr GetInstance();
  // Raises "Driver is already set!" when a driver is set.
  static void SetDriver(IDatabasePtr ADriver);
  static void ClearDriver();

  // The current driver, raising a clear error when none is set.
  static IDatabase& Driver();
  // The tokenizer dialect of the current driver.
  static TSqlDialect Dialect();
};

// The driver for the ini value DRIVER of section HOST: 1 PostgreSQL, anything else Firebird.
IDatabasePtr CreateDriverForIniValue(int ADriver);

QString DBCharTrue();
QString DBCharFalse();
