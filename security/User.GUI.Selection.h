#pragma once
// The chosen rows of a list grid as a table: the grid's selected rows under
// its filter, or the current row when none is selected. The user windows
// (account options, messages, printing, the pickers) act on these rows.

#include <QString>
#include <memory>

#include "foundation/table/DbTable.h"

class TLigGrid;

// The chosen rows of AGrid read from its table with the key fields and the
// further fields (each field once), in the grid's order, with the wait text.
// Null, after the message, when the read failed.
std::unique_ptr<TDbTable> ChosenRowsTable(TLigGrid* AGrid, const QString& AKeyFields, const QString& AFurtherFields,
                                          const QString& AWaitText, const QString& AOrder = QString());
