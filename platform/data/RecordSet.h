#pragma once
// The rows a data set shows: field names and, per record, one text per
// field (a null QString for a null value). Plain data, so that the layers
// below the UI can fill it without linking the data-set classes.

#include <QString>
#include <QStringList>
#include <vector>

struct TRecordSet {
  QStringList FieldNames;
  std::vector<QStringList> Records;
};
