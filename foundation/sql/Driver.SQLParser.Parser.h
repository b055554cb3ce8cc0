#pragma once
// Entry to the keyword splitters: one splitter of the dialect per call.

#include "foundation/sql/Core.QueryParams.h"

class TSQLSelectParser {
public:
  static TQueryParams ParseFirebirdSQL(const QString& ASql);
  static TQueryParams ParsePostgresSQL(const QString& ASql);
};
