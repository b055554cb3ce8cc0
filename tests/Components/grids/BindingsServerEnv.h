#pragma once
// The stand-in server for the bindings tests, behind an interface that keeps
// the SQL layer's headers out of the test that also includes the controls.
// Used from a test parameterized by the dialect (true: PostgreSQL).

#include <QString>
#include <QStringList>
#include <vector>
#include <memory>

class TBindingsServerEnv {
public:
  TBindingsServerEnv();
  ~TBindingsServerEnv();
  // Connects, logs in and sets the dialect of the running test's parameter.
  void Start();
  void Stop();
  // Runs SQL in a session of its own; the reply body.
  QString Direct(const QString& ASql);
  // The first value of a select in that session ("<no row>" when none).
  QString DirectValue(const QString& ASelect);
  // Every row of a select in that session.
  std::vector<QStringList> DirectRows(const QString& ASelect);
  void CreateTable(const QString& AName, const QString& AColumns);
  // The "02" requests the server got since the last ClearLog.
  struct TStatement {
    QString StatementId, RowLimit, Body;
  };
  std::vector<TStatement> Statements();
  void ClearLog();

private:
  class TImpl;
  std::unique_ptr<TImpl> F;
};
