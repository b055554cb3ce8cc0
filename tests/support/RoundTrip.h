#pragma once
// The round trip of an edit window's save, checked on the whole row (every
// column, read in a session of its own, not through the client):
//
//   TRoundTrip trip(*Server, "E_STUDENTS", "ID = 5");  // the row as it is
//   ... open the record through the program's own opener, save unchanged ...
//   EXPECT_EQ(trip.Changed(), QStringList()) << trip.Differences();
//   trip.Reset();
//   ... change one control, save ...
//   EXPECT_EQ(trip.Changed(), QStringList{"MARKED"}) << trip.Differences();
//
// The audit columns (CREATE_USER, CREATE_TIME, CHANGE_USER, CHANGE_TIME)
// are left out of the comparison: a save may stamp them. A value is
// compared as the database gives it, so a null and an empty text differ.

#include <QString>
#include <QStringList>

#include "tests/support/ServerFixture.h"

struct TWholeRow {
  bool Found = false;
  QStringList Names;  // upper case, in the table's order
  QStringList Values;
  // Null values read as "NULL" (the server's own text of a null).
  QString Value(const QString& AName) const;
};

// The table's column names in their order, upper case.
QStringList TableColumns(TServerFixture& AServer, const QString& ATable);
// Every column of the first row of ATable that AWhere picks.
TWholeRow ReadWholeRow(TServerFixture& AServer, const QString& ATable, const QString& AWhere);
// The columns (audit columns left out) whose values differ between two
// reads of one row; every column when only one of them found the row.
QStringList ChangedColumns(const TWholeRow& ABefore, const TWholeRow& AAfter);
bool IsAuditColumn(const QString& AName);

class TRoundTrip {
public:
  TRoundTrip(TServerFixture& AServer, const QString& ATable, const QString& AWhere);
  // The row read again as the one later reads are compared with.
  void Reset();
  const TWholeRow& Before() const { return FBefore; }
  TWholeRow Now() const;
  // The columns changed since the last Reset (or the construction).
  QStringList Changed() const;
  // "COLUMN: before -> after" for each changed column, for a failure's text.
  QString Differences() const;
  // The UPDATE and INSERT statements of the table in the server's request
  // log since the last log clear.
  QStringList Writes() const;

private:
  TServerFixture& FServer;
  QString FTable;
  QString FWhere;
  TWholeRow FBefore;
};
