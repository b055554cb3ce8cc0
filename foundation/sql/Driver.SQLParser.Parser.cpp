/*
 * Makes a new splitter of the asked dialect for each call, so nothing carries over between
 * statements.
 */
#include "foundation/sql/Driver.SQLParser.Parser.h"

#include "foundation/sql/Driver.SQLParser.Firebird.h"
#include "foundation/sql/Driver.SQLParser.PostgreSQL.h"

TQueryParams TSQLSelectParser::ParseFirebirdSQL(const QString& ASql) { return TSQLParserFirebird().ParseSelect(ASql); }

TQueryParams TSQLSelectParser::ParsePostgresSQL(const QString& ASql) { return TSQLParserPostgreSQL().ParseSelect(ASql); }
