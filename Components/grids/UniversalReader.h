#pragma once
// The universal row reader and filler of the data grids: the reader sends
// the grid's SELECT through the SQL layer and keeps the reply rows, the
// filler splits them into the grid's column value lists.

#include <QString>

#include "foundation/sql/QueryOptions.h"

class TLigGrid;

void UNIVERSAL_ReadCachedRows(TLigGrid* AGrid, int& ReturnedRowCount, bool& EndOfList, int ARowsLimit,
                              TQueryOptions AQueryOption, const QString& AFields, const QString& ATable,
                              const QString& AFilter, const QString& AStartCondition, const QString& AOrder,
                              const QString& AGroupBy, const QString& AHaving);
void UNIVERSAL_FillCachedRows(TLigGrid* AGrid, TQueryOptions AQueryOptions);

// Stores both into the grid unit's process-wide hooks; the program calls it
// once at start.
void InstallUniversalGridHooks();
