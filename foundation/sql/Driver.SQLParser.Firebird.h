#pragma once
// The keyword splitter for Firebird statements (FIRST and SKIP after SELECT).

#include "foundation/sql/Driver.SQLParser.Core.h"

class TSQLParserFirebird : public TLegacyDriver {
public:
  TSQLParserFirebird() : TLegacyDriver(TSqlDialect::sdFirebird) {}
  TQueryParams ParseSelect(const QString& ARawSQL) override;
};
