#pragma once
// Helpers of the data layer: the alias of a table in a FROM list, removing
// an alias prefix from a condition, the database name of a connection path.

#include <QString>
#include <functional>

// The alias that follows the table ATable (whole name; a trailing "." of
// ATable is ignored) in the FROM list ATables, with a "." appended when
// AWithDot; empty when the table is not in the list or has no alias there.
// "AS" before the alias is skipped; a join keyword is no alias.
QString AliasInTableList(const QString& ATables, const QString& ATable, bool AWithDot);
class TUpdateInsertSQL;
// The virtual-account mode of the settings (VACC_MODE), installed by the
// settings layer; "xr" until then.
std::function<QString()>& VAccModeSource();
// Sets ACC_ROLE of a virtual-account row before it is written: 99 in mode
// "xr" for ACCTYPE "00", the FAC value in mode "vx" for FAC "01" or "02";
// otherwise the statement keeps what it holds.
void SetAccRoleByVAccMode(TUpdateInsertSQL& AStatement);

// Every AAlias + "." + AField in AText (ignoring case, whole names) replaced
// by AField.
QString RemoveAliasPrefix(const QString& AText, const QString& AField, const QString& AAlias);
// The last piece of the path: split at "/" for a PostgreSQL address, at "\"
// otherwise.
QString DbNameFromURL(const QString& AURL);
