#pragma once
// The runner of the stored scoring scripts over the embedded Python 3
// interpreter. One interpreter serves the process from the first runner to
// its exit; each runner registers the modules of the scripts it fetched and
// drops them again when it is freed.
//
// Runs on the GUI thread only.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

namespace pybind11 {
class object;
}

// One stored script with its base script, as fetched for a runner. The
// printout engine has a TScript class of its own and both reach the same
// programs, so this one lives in a namespace of its own: one name for two
// types let the engine's destructor run this one's (a use after free).
namespace PythonScripts {
struct TScript {
  int ID = -1;  // -1: not available
  QString Name;  // the module name: the script's NAME followed by its ID
  QString BaseName;  // the base script's NAME, its module name
  int SubType = 0;
  QByteArray Body, BaseBody;
  QString Version;
};
}  // namespace PythonScripts
using PythonScripts::TScript;

// The rows the runner builds its two lookup dictionaries from: the exams
// (variable name -> name, exam type name) and the majors (variable name ->
// name).
struct TPythonExam {
  QString VarName, Name, ExamType;
};
struct TPythonMajor {
  QString VarName, Name;
};

// One row of the stored scripts (G_SCRIPTS) as GetScript needs it.
struct TStoredScript {
  int ID = -1;
  QString Name, SubType, Version;
  QByteArray Body;
};

// Where GetScript reads the stored scripts; the program hands the runner
// one over its server link.
class IScriptStore {
public:
  virtual ~IScriptStore() = default;
  // The row of AID with its body; false when there is none.
  virtual bool ReadScript(int AID, TStoredScript& ARow) = 0;
  // The first base script (TYPE_CD '0') of the subtype with its body;
  // false when there is none.
  virtual bool ReadBaseScript(int ASubType, TStoredScript& ARow) = 0;
};

// One field of a candidate record, as its name and text.
struct TPythonField {
  QString Name, Value;
};
// A table read for a script's input: the column names and each row's texts.
struct TPythonTable {
  QStringList Columns;
  QList<QStringList> Rows;
};

class TPython {
public:
  // Each call of "setInput" and "execute" may run this long before the
  // script is stopped.
  static constexpr int DefaultTimeLimitMs = 10000;

  // Starts the interpreter when it is not running yet, puts "pylibs.zip" of
  // AProgramFolder on the module search path and imports the loader. A
  // failure is shown in the program's message box and raised as Exception.
  TPython(const QList<TPythonExam>& AExams, const QList<TPythonMajor>& AMajors, const QString& AProgramFolder);
  ~TPython();

  // The stored scripts GetScript reads; null until set.
  void SetStore(std::shared_ptr<IScriptStore> AStore) { FStore = std::move(AStore); }

  // The script AScriptID with its base script, read, registered and cached
  // at the first call; ID -1 when it could not be loaded (missing script or
  // base script, an empty body, a registration failure). Only a registered
  // script is cached, so a failed one is read again by the next call.
  TScript GetScript(int AScriptID);
  TPython(const TPython&) = delete;
  TPython& operator=(const TPython&) = delete;

  // The body as a StringIO object: decoded once as cp1250, bytes the code
  // page leaves undefined kept as lone surrogates, so n bytes give n
  // characters. False when the interpreter raised.
  bool ConvertInput(const QByteArray& ABody, pybind11::object& AOutput);

  // Registers the base module, then the script's module, through the loader.
  // A failure is shown in the message box and gives false.
  bool RegisterScript(const TScript& AScript);

  // Runs the script's "EnrollmentUtils" over AInput (a Python dictionary).
  // True when the script reported no errors. An exception of the script, or
  // the time limit, gives false with its description in "errors".
  bool RunScript(const TScript& AScript, const pybind11::object& AInput);

  // The script's input parts. Texts lose every apostrophe and double quote.
  // AGcseShortName gives the short name of the ENR_GCSE_TYPE entry of an ID
  // (-1 for a value that is not a number); ATrue is the dialect's true flag.
  // PERSONALNE: field name -> its text, trimmed; GCSE_TYPE -> the short name.
  pybind11::object LoadPersonalData(const QList<TPythonField>& AFields,
                                    const std::function<QString(int)>& AGcseShortName);
  // OCENY: the row's second column -> {column name with "." as "_": text};
  // P_OBLIGATORY and P_IS_ANNEXED as booleans.
  pybind11::object LoadPoints(const TPythonTable& APoints, const QString& ATrue);
  // ANKIETA: the row's VAR_NAME -> {column name after its first ".": value},
  // ANSWER and ANSWER_INT as integers, ANSWER_BOOL as a boolean, ANSWER_FLOAT
  // as a float; a row whose MJR_QUESTION is true and whose QUESTION_ID the
  // map holds also gets MJR_CODES, the map's texts as a list.
  pybind11::object LoadSurvey(const TPythonTable& ASurvey, const QMap<int, QStringList>& AVarNamesQuestionMap,
                              const QString& ATrue);

  // The six texts of the last run ("points", "selectedMarksIDs", "errors",
  // "usedMarks", "pointsCalc", "point_details"); "0" before a run.
  QString Result(const QString& AKey) const;
  static const QStringList& ResultKeys();

  void SetTimeLimitMs(int AMs) { FTimeLimitMs = AMs; }
  int TimeLimitMs() const { return FTimeLimitMs; }

  // In the program's debug mode the caller switches this on: each run saves
  // its input dictionary's text form as "script_input.txt" and each
  // LoadPersonalData its dictionary as "script.txt", UTF-8, in the current
  // folder.
  bool DebugDumps = false;

  // The exams and majors dictionaries handed to each scoring object.
  pybind11::object ExamsDict() const;
  pybind11::object MajorsDict() const;

private:
  struct TState;
  std::unique_ptr<TState> F;
  int FTimeLimitMs = DefaultTimeLimitMs;
  // The six texts in the order of ResultKeys.
  std::array<QString, 6> FResults;
  QStringList FRegistered;
  std::shared_ptr<IScriptStore> FStore;
  QMap<int, TScript> FScriptMap;
};
