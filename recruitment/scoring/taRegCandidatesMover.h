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
class TDbRecord;
using TRows = QList<QStringList>;

class TRegPythonScripts {
public:
  TRegPythonScripts();
  ~TRegPythonScripts();
  TRegPythonScripts(const TRegPythonScripts&) = delete;
  TRegPythonScripts& operator=(const TRegPythonScripts&) = delete;

  // Moves the chosen registration preferences (REG_PREFERENCE IDs as texts;
  // any that is no positive integer is left out) into recruitment candidate
  // rows, or refreshes the rows moved before, and scores each by its major's
  // script. Each preference is written in one transaction: a refused write
  // leaves that preference alone unmoved. False only when the user cancels
  // the question about the present results.
  bool MoveCandidates(const QStringList& APreferenceIDs);
  // The number of preferences the last move wrote.
  int MovedCount = 0;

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
  // Runs the major's script over the candidate's fields, exam results and
  // survey answers; true on success, the errors text in AErrors otherwise.
  // AScriptMissing tells a missing script.
  bool RunMajorScript(const QMap<QString, QString>& ARecord, const TRows& APoints, const TRows& ASurvey,
                      QString& AErrors, bool& AScriptMissing);
  // Writes the last run's results for candidate AK, in a transaction of its
  // own unless AInTransaction (the caller's transaction then holds them).
  bool WriteResults(const QString& AK, const QString& AGcseType, QString& AErrors, bool AInTransaction = false);
  // Creates the runner with the exams and majors the scripts look names up in.
  bool CreateRunner();
  // One preference of the move, written in its own transaction.
  bool MovePreference(const QMap<QString, QString>& ARow, TDbRecord& ARecord);
  bool WriteMovedRows(const QMap<QString, QString>& ARow, TDbRecord& ARecord);

  QString CandRegNo;
  TRows FPoints, FSurvey;
  int bDelMarks = 0;
  bool OnlyUPDATE = false;
  QString OnlyUPDATE_ID;
  int WhoID = -1;
  QString PrefID;
  QString UserPersonalAcc;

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
