/*
 * Copies a table into a record set, fetching each cell by field name so that a record's values
 * stand in the order of FieldNames.
 */
#include "foundation/table/DbTableRecords.h"

TRecordSet RecordSetFromTable(const TDbTable& ATable) {
  TRecordSet out;
  for (int i = 0; i < ATable.FieldCount(); ++i) out.FieldNames << ATable.GetFieldName(i);
  const int rows = ATable.Count();
  out.Records.reserve(size_t(rows));
  for (int r = 0; r < rows; ++r) {
    QStringList values;
    for (const QString& name : out.FieldNames) values << ATable.GetField(r, name);
    out.Records.push_back(std::move(values));
  }
  return out;
}
