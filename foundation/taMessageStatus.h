#pragma once
// Helpers of the data layer: the alias of a table in a FROM list, removing
// an alias prefix from a condition, the database name of a connection path.

#include <QString>

// The alias that follows the table ATable (whole name; a trailing "." of
// ATable is ignored) in the FROM list ATables, with a "." appended when
// AWithDot; empty when the table is not in the list or has no alias there.
// "AS" before the alias is skipped; a join keyword is no alias.
QString AliasInTableList(const QString& ATables, const QString& ATable, bool AWithDot);
// Every AAlias + "." + AField in AText (ignoring case, whole names) replaced
// by AField.
QString RemoveAliasPrefix(const QString& AText, const QString& AField, const QString& AAlias);
// The last piece of the path: split at "/" for a PostgreSQL address, at "\"
// otherwise.
QString DbNameFromURL(const QString& AURL);
