#pragma once
// The keyword splitter for PostgreSQL statements (LIMIT and OFFSET at the end).

#include "foundation/sql/Driver.SQLParser.Core.h"

class TSQLParserPostgreSQL : public TLegacyDriver {
public:
  TSQLParserPostgreSQL() : TLegacyDriver(TSqlDialect::sdPostgreSQL) {}
  TQueryParams ParseSelect(const QString& ARawSQL) override;
};
