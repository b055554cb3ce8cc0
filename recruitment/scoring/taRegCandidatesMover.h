#pragma once
// The scoring of recruitment candidates by the stored scoring script of
// their registration major (REG_MAJORS.SCRIPT_ID), run over the embedded
// Python runner: the candidate's record, exam results and survey answers go
// in, and the total, the per-result points and further candidate columns
// come back and are written for the candidate row.
//
// A script that raises, runs past the runner's time limit or hands back
// results that do not read fails that candidate alone: nothing of it is
// written. The writes of one candidate go in one transaction.

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

class TPython;

class TRegPythonScripts {
public:
  TRegPythonScripts();
  ~TRegPythonScripts();
  TRegPythonScripts(const TRegPythonScripts&) = delete;
  TRegPythonScripts& operator=(const TRegPythonScripts&) = delete;

  // Recounts the candidates of the E_STUDENTS IDs (texts; any that is no
  // positive integer is left out). False when a candidate's study vector has
  // no registration major; true otherwise.
  bool EnrCountPoints(const QStringList& ACandIDs);

  // The "points" result of the last successful run, "." as the separator.
  QString LastPoints;
  // The runner's limit on each script call, for the runs that follow.
  static int ScriptTimeLimitMs;

  // Question ID -> the variable names of the majors that ask it.
  QMap<int, QStringList> FVarNamesQuestionMap;

  // Exposed for the tests: the columns a script's point_details may set.
  static bool DetailColumnAllowed(const QString& AName);

private:
  // Runs the script of the loaded candidate; true on success, the errors
  // text in AErrors otherwise. AScriptMissing tells a missing script.
  bool RunMajorScript(const QMap<QString, QString>& ARecord, const QString& ACandID, QString& AErrors,
                      bool& AScriptMissing);
  // Writes the last run's results for candidate AK in one transaction.
  bool WriteResults(const QString& AK, const QString& AGcseType, QString& AErrors);

  std::unique_ptr<TPython> FPython;
  QString mjrVarName;
  int mjrScriptID = -1;
};

// A recount of the candidates (the recruitment window's "Oblicz punkty"):
// the last script's points, empty when a candidate had no registration major.
QString CountCandidatesPoints(const QStringList& ACandIDs);
// The same for one candidate ID; empty, and nothing run, for an ID that is
// no positive integer.
QString CountCandidatePoints(const QString& ACandID);
