#pragma once
// The report of a batch run over persons (e-mail address generation ...):
// a UTF-8 CSV file with the header "ID;ERROR" and a line for each record
// that failed. Import reads it whole, checks it, restricts the grid to the
// reported records and gives the errors per ID.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "platform/core/SysUtils.h"

class TLigGrid;

// The errors of the records, by ID.
using TReportErrorMap = std::map<int, QStringList>;

class EReportImport : public Exception {
public:
  using Exception::Exception;
  QString ClassName() const override { return QStringLiteral("EReportImport"); }
};

class TReportImporter {
public:
  // The grid lists the reported records of ATable (AKeyField among them);
  // raises EReportImport, the grid unchanged, on a file it cannot read or
  // a line that is no ID and error (naming the line).
  static std::unique_ptr<TReportErrorMap> Import(TLigGrid* AGrid, const QString& AKeyField, const QString& ATable,
                                                 const QString& AFileName);
  // The file's text checked and read; raises as Import does.
  static std::unique_ptr<TReportErrorMap> Parse(const QByteArray& AText);
};
