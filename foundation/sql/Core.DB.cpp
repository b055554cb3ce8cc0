/*
 * Holds the dialect driver in one shared slot: CreateDriverForIniValue makes it, SetDriver stores
 * it once, and Driver, Dialect and the character helpers read it. SetDriver must run first, since
 * those readers raise without a driver.
 */
#include "foundation/sql/Core.DB.h"

#include "foundation/sql/Core.DB.Firebird.h"
#include "foundation/sql/Core.DB.PostgreSQL.h"

namespace {
IDatabasePtr& CurrentDriver() {
  // Built on first use, so static objects elsewhere may call in during start-up.
  static IDatabasePtr driver;
  return driver;
}
}  // namespace

TDatabase::TDatabase() { throw Exception(QStringLiteral("Creation not allowed!")); }

IDatabasePtr TDatabase::GetInstance() { return CurrentDriver(); }

void TDatabase::SetDriver(IDatabasePtr ADriver) {
  // Replacing a driver takes ClearDriver first.
  if (CurrentDriver()) throw Exception(QStringLiteral("Driver is already set!"));
  CurrentDriver() = std::move(ADriver);
}

void TDatabase::ClearDriver() { CurrentDriver().reset(); }

IDatabase& TDatabase::Driver() {
  IDatabase* d = CurrentDriver().get();
  if (!d) throw Exception(QStringLiteral("No database driver is set"));
  return *d;
}

TSqlDialect TDatabase::Dialect() {
  return Driver().GetDBServerName() == QLatin1String("postgresql") ? TSqlDialect::sdPostgreSQL
                                                                     : TSqlDialect::sdFirebird;
}

IDatabasePtr CreateDriverForIniValue(int ADriver) {
  if (ADriver == 1) return std::make_shared<TPostgreSQLDriver>();
  return std::make_shared<TFirebirdDriver>();
}

QString DBCharTrue() { return TDatabase::Driver().GetCharTrue(); }
QString DBCharFalse() { return TDatabase::Driver().GetCharFalse(); }
