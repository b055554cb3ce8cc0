/*
 * Hands a SELECT text to the parser of the chosen dialect, with a temporary parser object for each
 * call.
 */
#include "foundation/Driver.SQLParser.Parser.h"

#include "foundation/Driver.SQLParser.Firebird.h"
#include "foundation/Driver.SQLParser.PostgreSQL.h"

TQueryParams TSQLSelectParser::ParseFirebirdSQL(const QString& ASql) { return TSQLParserFirebird().ParseSelect(ASql); }

TQueryParams TSQLSelectParser::ParsePostgresSQL(const QString& ASql) { return TSQLParserPostgreSQL().ParseSelect(ASql); }
