#pragma once
// A table's rows as the record set of a data set: its field names (aliases
// where the fields have them) and, row by row, each field's text.

#include "foundation/table/DbTable.h"
#include "platform/data/RecordSet.h"

TRecordSet RecordSetFromTable(const TDbTable& ATable);
