#pragma once
// Small reads of the units list's operations: the rows of an SQL read as
// lists of field texts, and a flag as either dialect gives it back.

#include <QString>
#include <QStringList>
#include <vector>

#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"

// The rows of the read, each the fields in the order of the list (a field
// "A.NAME" read as NAME); AOk false when the read failed.
inline std::vector<QStringList> UnitOpsRows(const QString& ATable, const QString& AFields, const QString& AKey,
                                            const QString& AWhere, const QString& AOrder, bool& AOk,
                                            const QString& ACaption = QString(),
                                            TDistinctReadMode AMode = drmNormal) {
  std::vector<QStringList> out;
  TDbTable t(ATable, AFields, AKey, AWhere, AOrder);
  AOk = t.ReadFromTable(ACaption, AMode);
  if (!AOk) return out;
  const QStringList names = AFields.split(u',');
  for (int i = 0; i < t.Count(); ++i) {
    const TDbRecord* r = t.GetRecordByNumber(i);
    QStringList row;
    for (const QString& n : names) row << (r ? r->GetValue(n.trimmed().section(u'.', -1)) : QString());
    out.push_back(row);
  }
  return out;
}

// "T", "t", "true" or "1".
inline bool UnitOpsIsTrue(const QString& AValue) {
  const QString v = AValue.trimmed();
  return v.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
         v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}
