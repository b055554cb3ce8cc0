#pragma once
// The printout variables of the dissertations under the names the
// templates read (most of them those of the registry-operation printouts):
// one list variable per name, one line per row of the gateway's printing
// table.

#include <QString>

class TDbTable;
class TVariableCUBE;

// Each replaces a variable of the same name in the group; a table without
// rows gives every variable one empty row.
void RegisterDissertationVariables(TDbTable& ATable, TVariableCUBE& AStore, const QString& AGroup);
