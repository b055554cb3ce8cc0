// Python's headers come before Qt's, whose "slots" macro breaks them.
#include <pybind11/embed.h>

#include "recruitment/scoring/taRegCandidatesMover.h"
#include "recruitment/window/taEnrGroupShared.h"

#include <QCoreApplication>
#include <QSet>

#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/utils/taMessageStatus.h"
#include "middletier/DataModel.G.Settings.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/python/Python.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taPythonStore.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Photo.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStudentFields.h"
#include "students/numbering/Tools.Common.h"

namespace py = pybind11;

// The time limit of a script run, in milliseconds. CreateRunner passes it to the new runner, so a
// change counts for runners created afterwards.
int TRegPythonScripts::ScriptTimeLimitMs = TPython::DefaultTimeLimitMs;

namespace {

// Reads an ID that is to go into a statement. The whole text must be an integer above 0; otherwise
// the answer is 0, which callers take as no ID. "17" and " 17 " give 17, while "-3", "17a" and an
// empty text give 0.
int PositiveInt(const QString& AText) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok && v > 0 ? v : 0;
}
// Unlike PositiveInt this lets zero and negative numbers through: "-1" stays -1. ADefault stands
// for empty or unreadable text.
int IntOr(const QString& AText, int ADefault) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}
// Makes a text literal for a statement by doubling the quotes inside: it's becomes 'it''s'.
// Without the doubling the first quote in the data would end the literal.
QString Quoted(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

// Takes the word NONE in any letter case, blanks around it ignored, as no value. An empty text is
// not absent, so WriteResults tests for that separately where it matters.
bool Absent(const QString& AValue) { return AValue.trimmed().compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0; }

// A number of a script's result: "," read as ".". False when it is none.
bool ResultNumber(const QString& AText, double& AValue) {
  bool ok = false;
  AValue = QString(AText.trimmed()).replace(u',', u'.').toDouble(&ok);
  return ok;
}

// "[a, 'b', c]" as its items, each trimmed and without enclosing "'".
QStringList ResultList(QString AText) {
  // Both brackets are optional. "[3, '7', 12]" gives 3, 7 and 12, and "[]" gives an empty list. An
  // empty item between two commas stays in the list, because WriteResults pairs usedMarks with
  // pointsCalc by position and a dropped item would shift those after it.
  AText = AText.trimmed();
  if (AText.startsWith(u'[')) AText.remove(0, 1);
  if (AText.endsWith(u']')) AText.chop(1);
  QStringList out;
  if (AText.trimmed().isEmpty()) return out;
  for (QString item : AText.split(u',')) {
    item = item.trimmed();
    if (item.size() >= 2 && item.startsWith(u'\'') && item.endsWith(u'\'')) item = item.mid(1, item.size() - 2);
    out << item.trimmed();
  }
  return out;
}

// Takes off one pair of equal quotes, single or double. A quote at one end only stays, and the
// size check keeps a lone quote from being taken for a pair.
QString Unenclosed(QString AText) {
  AText = AText.trimmed();
  if (AText.size() >= 2 && ((AText.startsWith(u'\'') && AText.endsWith(u'\'')) ||
                            (AText.startsWith(u'"') && AText.endsWith(u'"'))))
    AText = AText.mid(1, AText.size() - 2);
  return AText;
}

// The student-table columns a scoring script may not set: the key, the kind
// and status of the row and the student key.
const QSet<QString>& ForbiddenDetailColumns() {
  // The names must be in upper case: DetailColumnAllowed upper-cases the script's name before it
  // looks here.
  static const QSet<QString> names{QStringLiteral("ID"),  QStringLiteral("REC_KIND"), QStringLiteral("STATUS"),
                                   QStringLiteral("UNV"), QStringLiteral("ALBUM"),    QStringLiteral("DEGNO")};
  return names;
}

// RunMajorScript hands this to LoadPersonalData as a callback. A negative code, a failed query and
// a missing row give an empty name. It makes a QUICK_ query, so a caller must have read its own
// QUICK_ result before running a script.
QString GcseShortName(int AID) {
  if (AID < 0) return QString();
  if (!QUICK_Select(QStringLiteral("SHT"), QStringLiteral("ENR_GCSE_TYPE"), QStringLiteral("CD=%1").arg(AID)) ||
      QUICK_RowCount <= 0)
    return QString();
  return QUICK_AsString(1).trimmed();
}

// Columns and values belong together by position, so the rows must come from a query with the same
// column order.
TPythonTable MakeTable(const QStringList& AColumns, const TRows& ARows) {
  TPythonTable t;
  t.Columns = AColumns;
  t.Rows = ARows;
  return t;
}

}  // namespace

// Decides whether a column named by a script may go into the update of the candidate row. The name
// becomes part of the statement, so it has to match a column of StudentAllFields; letter case and
// outer blanks do not matter. While StudentAllFields is empty no name is allowed.
bool TRegPythonScripts::DetailColumnAllowed(const QString& AName) {
  const QString name = AName.trimmed().toUpper();
  if (name.isEmpty() || ForbiddenDetailColumns().contains(name)) return false;
  // Only a column of the student table as loaded at login.
  for (const QString& c : StudentAllFields.split(u','))
    if (c.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Maps a question to the variable names of the majors that ask it; a question of two majors gets
// two names. RunMajorScript passes the map on with the survey, and WriteMovedRows uses it to leave
// out other majors' questions. The names are trimmed because they are compared exactly with
// mjrVarName, which is trimmed too.
TRegPythonScripts::TRegPythonScripts() {
  TRows rows;
  TOOL_SelectRows(QStringLiteral("ID13173001"), QStringLiteral("MQ.QUESTION_ID, M.VAR_NAME"),
                  QStringLiteral("REG_MAJORS_QUESTIONS MQ LEFT JOIN REG_MAJORS M ON (MQ.MJR_ID=M.ID)"), QStringLiteral("1=1"),
                  QStringLiteral("MQ.ID"), rows);
  for (const QStringList& r : rows)
    if (r.size() >= 2) FVarNamesQuestionMap[IntOr(r[0], 0)].append(r[1].trimmed());
}

// Defaulted here, where TPython is a complete type, as destroying the pointer to it requires.
TRegPythonScripts::~TRegPythonScripts() = default;

// Builds the Python runner for one batch. EnrCountPoints and MoveCandidates call it before their
// loop and release the runner after it. A failed lookup leaves its list empty and the batch goes
// on; a runner that cannot be constructed ends the batch.
bool TRegPythonScripts::CreateRunner() {
  // The exams and majors the scripts look names up in.
  QList<TPythonExam> exams;
  QList<TPythonMajor> majors;
  TRows lookup;
  if (TOOL_SelectRows(QStringLiteral("ID13173006"), QStringLiteral("VAR_NAME, EXAM_NAME, EXAM_TYPE_NAME"),
                      QStringLiteral("V_EXAMS"), QStringLiteral("1=1"), QStringLiteral("ID"), lookup))
    for (const QStringList& r : lookup)
      if (r.size() >= 3) exams.append({r[0], r[1], r[2]});
  lookup.clear();
  if (TOOL_SelectRows(QStringLiteral("ID13173007"), QStringLiteral("VAR_NAME, NME"), QStringLiteral("REG_MAJORS"),
                      QStringLiteral("1=1"), QStringLiteral("ID"), lookup))
    for (const QStringList& r : lookup)
      if (r.size() >= 2) majors.append({r[0], r[1]});
  try {
    FPython = std::make_unique<TPython>(exams, majors, ProgramFolder);
  } catch (...) {
    return false;  // the runner has shown why
  }
  // The limit and the store have to be set before the first script, because RunMajorScript fetches
  // and runs scripts without setting either.
  FPython->SetTimeLimitMs(ScriptTimeLimitMs);
  FPython->SetStore(MakeLinkScriptStore());
  return true;
}

namespace {

// The select list of the exam results and also, with "_" for ".", the column names given to the
// script. The pt positions below count from 0 in this order: P.POINTS is the seventh column, so
// ptPoints is 6. When a column is inserted or moved, the enum must follow.
const QStringList& PointFields() {
  static const QStringList f{"E.ID",           "E.VAR_NAME", "E.EXAM_NAME",   "E.EXAM_TYPE_NAME", "E.CD_EXAM_NAME",
                             "E.CD_EXAM_TYPE", "P.POINTS",   "P.POINTS_KREM", "P.IS_ANNEXED",     "P.OBLIGATORY"};
  return f;
}
// The sv positions are tied to this order in the same way: Q.MJR_QUESTION is the eleventh column,
// so svMjrQuestion is 10. LoadSurvey uses the list for ENR_SURVEY and REG_SURVEY, so a column
// under the alias S must exist in both.
const QStringList& SurveyFields() {
  static const QStringList f{"S.ID",         "S.QUESTION_ID", "S.ANSWER",  "S.ANSWER_STR",    "S.ANSWER_INT",
                             "S.ANSWER_TS",  "S.ANSWER_FLOAT", "S.ANSWER_BOOL", "Q.VAR_NAME", "Q.DIC",
                             "Q.MJR_QUESTION", "S.PREF_ID",   "S.ENR_SEM"};
  return f;
}
// Positions in the rows of PointFields and SurveyFields.
enum { ptExamName = 4, ptExamType = 5, ptPoints = 6, ptKrem = 7, ptAnnexed = 8, ptObligatory = 9 };
// Columns without a position here, such as Q.VAR_NAME and Q.DIC, go to the script but are not
// copied into ENR_SURVEY.
enum {
  svQuestion = 1, svAnswer = 2, svStr = 3, svInt = 4, svTs = 5, svFloat = 6, svBool = 7, svMjrQuestion = 10,
  svPref = 11, svSem = 12
};

// The exam results of AWhere's candidate (ATable ENR_POINTS or REG_POINTS)
// the script is given: the known ones of the candidate's exam type.
bool LoadPoints(const QString& ATable, const QString& AWhere, int AGcseType, TRows& ARows) {
  // AWhere must not be empty, as further conditions are joined to it with AND. The conditions on P
  // drop the exams for which the left join found no result, and a negative POINTS counts as
  // unknown while 0 is a result. The rows are emptied first because FPoints is reused from
  // candidate to candidate.
  ARows.clear();
  return TOOL_SelectRows(QStringLiteral("ID13173002"), PointFields().join(u','),
                         QStringLiteral("V_EXAMS E LEFT JOIN %1 P ON (E.CD_EXAM_NAME = P.CD_EXAM_NAME AND "
                                        "E.CD_EXAM_TYPE = P.CD_EXAM_TYPE)")
                             .arg(ATable),
                         AWhere + QStringLiteral(" AND P.POINTS >= 0 AND E.CD_GCSE_TYPE = %1").arg(AGcseType),
                         QStringLiteral("E.ID"), ARows);
}

bool LoadSurvey(const QString& ATable, const QString& AWhere, TRows& ARows) {
  // AWhere names its columns with the alias S. The left join keeps an answer whose question is not
  // in ENR_QUESTION; its Q columns are then empty.
  ARows.clear();
  return TOOL_SelectRows(QStringLiteral("ID13173003"), SurveyFields().join(u','),
                         ATable + QStringLiteral(" S LEFT JOIN ENR_QUESTION Q on S.QUESTION_ID = Q.ID"), AWhere,
                         QStringLiteral("S.ID"), ARows);
}

}  // namespace

// Runs the script of mjrScriptID and leaves its results in FPython, where WriteResults reads them.
// Before the call CreateRunner must have succeeded and the caller must have set mjrScriptID and
// mjrVarName for this candidate. ARecord is keyed by bare column names such as FAC, without a
// table alias.
bool TRegPythonScripts::RunMajorScript(const QMap<QString, QString>& ARecord, const TRows& APoints,
                                       const TRows& ASurvey, QString& AErrors, bool& AScriptMissing) {
  // Tells a missing script, which is reported here, from a script that failed. Callers show a
  // message of their own only for the second.
  AScriptMissing = false;
  const TScript script = FPython->GetScript(mjrScriptID);
  if (script.ID < 0) {
    MsgWarning(QStringLiteral("W konfiguracji rekrutacji nie przypisano żadnego skryptu dla kierunku: [b]%1[/b].")
                   .arg(mjrVarName) +
               QStringLiteral("||") +
               QStringLiteral("ID skryptu: %1  (FAC: %2, MJR: %3, SPC: %4).")
                   .arg(mjrScriptID)
                   .arg(ARecord.value(QStringLiteral("FAC")).trimmed(), ARecord.value(QStringLiteral("MJR")).trimmed(),
                        ARecord.value(QStringLiteral("SPC")).trimmed()));
    AScriptMissing = true;
    return false;
  }
  // E.ID becomes E_ID and P.POINTS becomes P_POINTS for the exam table, whereas the survey table
  // below goes over with its dots. Renaming a select column therefore also changes the name handed
  // to the runner.
  QStringList pointColumns;
  for (QString c : PointFields()) pointColumns << c.replace(u'.', u'_');
  QList<TPythonField> fields;
  for (auto it = ARecord.begin(); it != ARecord.end(); ++it) fields.append({it.key(), it.value()});
  const QString yes = Bool2Char(true);
  py::dict input;
  input["PREF_NAME"] = py::str(mjrVarName.toStdString());
  input["PERSONALNE"] = FPython->LoadPersonalData(fields, GcseShortName);
  input["OCENY"] = FPython->LoadPoints(MakeTable(pointColumns, APoints), yes);
  input["ANKIETA"] = FPython->LoadSurvey(MakeTable(SurveyFields(), ASurvey), FVarNamesQuestionMap, yes);
  const bool ok = FPython->RunScript(script, input);
  // Read after a good run as well as a bad one; on failure the callers show this text as the
  // reason.
  AErrors = FPython->Result(QStringLiteral("errors"));
  return ok;
}

// Stores what the last RunMajorScript left in FPython: the total and further columns in
// E_STUDENTS, POINTS_CALC and USED in the candidate's ENR_POINTS rows. With AInTransaction the
// caller owns the transaction, so nothing is begun, committed or rolled back here and the caller
// must undo the writes on false. AErrors is filled on false; a doubtful single value becomes a
// note and does not stop the save.
bool TRegPythonScripts::WriteResults(const QString& AK, const QString& AGcseType, QString& AErrors,
                                     bool AInTransaction) {
  QStringList notes;
  // The total must read as a number; the candidate is left as it was otherwise.
  QString pointsText = FPython->Result(QStringLiteral("points"));
  // A missing total counts as 0, while a text that is not a number is refused below.
  if (Absent(pointsText) || pointsText.trimmed().isEmpty()) pointsText = QStringLiteral("0");
  double points = 0;
  if (!ResultNumber(pointsText, points)) {
    AErrors = QStringLiteral("Skrypt zwrócił liczbę punktów, która nie jest liczbą: %1||").arg(pointsText.trimmed());
    return false;
  }
  const QString usedMarks = FPython->Result(QStringLiteral("usedMarks"));
  const QString pointsCalc = FPython->Result(QStringLiteral("pointsCalc"));
  const QString details = FPython->Result(QStringLiteral("point_details")).trimmed();

  // The further columns: only columns of the student table, never its key.
  TUpdateInsertSQL row;
  row.Put(QStringLiteral("ENR_SCORE_TOTAL"), points);
  row.Put(QStringLiteral("POINTS_MANUAL"), 1);
  if (!details.isEmpty() && !Absent(details) && details != QLatin1String("[]")) {
    QString body = details;
    if (body.startsWith(u'{')) body.remove(0, 1);
    if (body.endsWith(u'}')) body.chop(1);
    // With its braces gone the dictionary's text is cut at ", " and each piece at ":". "{'COL_A':
    // 12, 'COL_B': 7}" gives the pieces 'COL_A': 12 and 'COL_B': 7, and the first of them the
    // column COL_A with the value 12. A piece without a colon is skipped.
    for (const QString& line : body.split(QStringLiteral(", "))) {
      const QStringList parts = line.split(u':');
      if (parts.size() < 2) continue;
      const QString name = Unenclosed(parts[0]);
      // A refused column is noted and left out; the others are still saved.
      if (!DetailColumnAllowed(name)) {
        notes << QStringLiteral("Pominięto kolumnę \"%1\" z point_details.").arg(name);
        continue;
      }
      row.Put(name.toUpper(), Unenclosed(parts[1]));
    }
  }

  // Begun only after the total and the further columns have been parsed, so a refused total needs
  // no rollback here.
  if (!AInTransaction && !SQL::BeginTransaction()) {
    AErrors = QStringLiteral("Nie udało się rozpocząć transakcji.||");
    return false;
  }
  bool ok = true;
  // Without usedMarks the exam rows stay untouched. An empty list is different: no exam is found
  // in it, so the loop sets USED to false and POINTS_CALC to 0 on the candidate's rows.
  if (!Absent(usedMarks)) {
    const QStringList used = ResultList(usedMarks);
    const QStringList calc = ResultList(pointsCalc);
    if (calc.size() != used.size())
      notes << QStringLiteral("Liczba wartości pointsCalc (%1) różni się od liczby usedMarks (%2); brakujące liczone jako 0.")
                   .arg(calc.size())
                   .arg(used.size());
    TRows rows;
    // The script names exams by their ID in V_EXAMS. The exam type stands in the join and not in
    // the condition, so a stored result without an exam of that type still comes, with an empty
    // E.ID, and is marked unused below.
    ok = TOOL_SelectRows(QStringLiteral("ID13173004"), QStringLiteral("P.ID, E.ID, P.CD_EXAM_TYPE, P.CD_EXAM_NAME"),
                         QStringLiteral("ENR_POINTS P LEFT JOIN V_EXAMS E ON (P.CD_EXAM_NAME = E.CD_EXAM_NAME AND "
                                        "P.CD_EXAM_TYPE = E.CD_EXAM_TYPE  AND E.CD_GCSE_TYPE=%1)")
                             .arg(IntOr(AGcseType, 0)),
                         QStringLiteral("P.ENR_CAND_ID = %1").arg(PositiveInt(AK)), QStringLiteral("P.ID"), rows);
    for (const QStringList& r : rows) {
      if (!ok) break;
      if (r.size() < 4) continue;
      // The exam's position in usedMarks is also the position of its points in pointsCalc. With
      // usedMarks "[4, 9]" and pointsCalc "[30, 12.5]" exam 9 has i = 1 and gets 12.5; exam 5 has
      // i = -1, so it gets 0 and is unused. The IDs are compared as text, and of duplicates the
      // first counts.
      const qsizetype i = r[1].trimmed().isEmpty() ? -1 : used.indexOf(r[1].trimmed());
      double value = 0;
      // A position past the end of pointsCalc keeps the 0 set above; the note on the differing
      // counts has announced it.
      if (i >= 0 && i < calc.size() && !ResultNumber(calc[i], value)) {
        notes << QStringLiteral("Wartość pointsCalc \"%1\" nie jest liczbą; zapisano 0.").arg(calc[i]);
        value = 0;
      }
      TUpdateInsertSQL p;
      p.Put(QStringLiteral("POINTS_CALC"), i >= 0 ? value : 0.0);
      p.Put(QStringLiteral("USED"), i >= 0);
      // Addresses the row by candidate, exam type and exam name, as WriteMovedRows does. After a
      // failure the check at the top of the loop ends it.
      ok = p.Update(QStringLiteral("ENR_POINTS"),
                    QStringLiteral("ENR_CAND_ID = %1 AND CD_EXAM_TYPE = %2 AND CD_EXAM_NAME = %3")
                        .arg(Quoted(AK.trimmed()), Quoted(r[2].trimmed()), Quoted(r[3].trimmed())),
                    tfWithFooter);
      if (!ok) MsgError(QStringLiteral("Błąd podczas uaktualniania punktów!"));
    }
  }
  // Skipped when an exam row failed, so that the total and the marks are saved together or not at
  // all.
  if (ok) ok = row.Update(QStringLiteral("E_STUDENTS"), QStringLiteral("ID = %1").arg(Quoted(AK.trimmed())), tfWithFooter);
  if (ok && !AInTransaction) ok = SQL::Commit();
  // A failed commit ends here too. Only a transaction begun in this method is rolled back.
  if (!ok) {
    if (!AInTransaction) SQL::RollBack();
    AErrors = QStringLiteral("Zapis wyników skryptu nie powiódł się; punkty kandydata nie zostały zmienione.||");
    return false;
  }
  // Set once the writes have gone through; CountCandidatesPoints hands it to its caller.
  LastPoints = FloatAsStrDot(points);
  if (!notes.isEmpty())
    MsgWarning(QStringLiteral("<b>Kandydat o ID: %1</b>||").arg(AK.trimmed()) + notes.join(QStringLiteral("||")));
  return true;
}

// Counts the points of candidates already in E_STUDENTS: finds the major and its script by the
// study codes, loads results and survey, runs the script and saves. A list without a positive
// integer is a success. False means that the candidates could not be read, the runner not created
// or a major not found. A missing or failing script and a failed save are shown for that candidate
// and do not change the answer.
bool TRegPythonScripts::EnrCountPoints(const QStringList& ACandIDs) {
  QStringList ids;
  for (const QString& s : ACandIDs)
    if (const int id = PositiveInt(s)) ids << QString::number(id);
  if (ids.isEmpty()) return true;
  // The fallback holds what the loop itself needs: the key, the study codes for REG_MAJORS and the
  // exam type. The script then gets no more of the candidate than these columns.
  QString fields = StudentAllFields;
  if (fields.trimmed().isEmpty()) fields = QStringLiteral("ID,FAC,MJR,SPC,SPZ,STYP,SSYS,GCSE_TYPE");
  QStringList columns;
  for (const QString& c : fields.split(u','))
    if (!c.trimmed().isEmpty()) columns << c.trimmed().toUpper();
  // The loop takes the key from the record for its queries and for the save, so it has to be among
  // the columns.
  if (!columns.contains(QStringLiteral("ID"))) columns.prepend(QStringLiteral("ID"));
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13173005"), columns.join(u','), QStringLiteral("E_STUDENTS"),
                       QStringLiteral(" ID in (") + ids.join(u',') + u')', QStringLiteral("ID"), rows)) {
    MsgError(QStringLiteral("Błąd podczas pobierania danych kandydatów na potrzeby obliczenia ilości punktów."));
    return false;
  }
  if (!CreateRunner()) return false;

  bool result = true;
  for (const QStringList& r : rows) {
    QMap<QString, QString> record;
    // Values find their columns by position, as the select list was joined from this same list.
    for (int c = 0; c < columns.size() && c < r.size(); ++c) record.insert(columns[c], r[c]);
    const QString k = record.value(QStringLiteral("ID")).trimmed();
    // Gives a study code as the text of a number for the condition; a missing or unreadable code
    // becomes 0.
    const auto v = [&record](const char* AName) { return QString::number(IntOr(record.value(QString::fromLatin1(AName)), 0)); };
    if (!QUICK_Select(QStringLiteral("SCRIPT_ID, VAR_NAME"), QStringLiteral("REG_MAJORS"),
                      QStringLiteral("FAC='%1' and MJR='%2' and SPC='%3' and STYP='%4' and SSYS='%5' and SPZ='%6'")
                          .arg(v("FAC"), v("MJR"), v("SPC"), v("STYP"), v("SSYS"), v("SPZ"))) ||
        QUICK_RowCount <= 0) {
      MsgWarning(QStringLiteral("Nie wczytano skryptu ponieważ w tabeli REG_MAJORS brak kombinacji ") + u'\n' +
                 QStringLiteral("FAC: %1,MJR: %2,SPC: %3,SSYS: %4,STYP: %5 na której znajduje się kandydat o ID = %6")
                     .arg(v("FAC"), v("MJR"), v("SPC"), v("SSYS"), v("STYP"), k));
      result = false;
      continue;
    }
    // Both values are read at once, because GcseShortName can make another QUICK_ query while the
    // script's data is prepared.
    mjrScriptID = QUICK_AsInteger(1, -1);
    mjrVarName = QUICK_AsString(2).trimmed();
    QString errors;
    bool missing = false;
    const int id = PositiveInt(k);
    bool ok = true;
    // ENR_CAND_ID and STUD_ID both hold the candidate's ID from E_STUDENTS. The survey is read
    // only after the exam results have loaded, so errors keeps the reason of the first failure for
    // the message below.
    if (!LoadPoints(QStringLiteral("ENR_POINTS"), QStringLiteral("P.ENR_CAND_ID = %1").arg(id),
                    IntOr(record.value(QStringLiteral("GCSE_TYPE")), 0), FPoints)) {
      errors = QStringLiteral("Nie wczytano wyników egzaminów kandydata.");
      ok = false;
    } else if (!LoadSurvey(QStringLiteral("ENR_SURVEY"), QStringLiteral("S.STUD_ID = %1").arg(id), FSurvey)) {
      errors = QStringLiteral("Nie wczytano odpowiedzi ankiety kandydata.");
      ok = false;
    }
    if (ok) ok = RunMajorScript(record, FPoints, FSurvey, errors, missing);
    // RunMajorScript has already warned about this one, so the next candidate follows without a
    // second message.
    if (missing) continue;
    if (ok) ok = WriteResults(k, record.value(QStringLiteral("GCSE_TYPE")), errors);
    if (!ok)
      MsgError(QStringLiteral("<big><b>Nie powiodło się obliczenie ilości punktów.</b>||Kandydat o ID: ") + k +
               QStringLiteral(" nie przeszedł weryfikacji.</big>||||") + QStringLiteral("<b>Przyczyna: </b>") + errors);
  }
  FPython.reset();
  return result;
}

// The rows are worked through by ID, so for several candidates the text is the total of the last
// one saved in that order, not of the last in ACandIDs. It is empty when EnrCountPoints answers
// false.
QString CountCandidatesPoints(const QStringList& ACandIDs) {
  TRegPythonScripts mover;
  return mover.EnrCountPoints(ACandIDs) ? mover.LastPoints : QString();
}

// The ID is checked here because EnrCountPoints would take a list without a usable ID as a
// success.
QString CountCandidatePoints(const QString& ACandID) {
  const int id = PositiveInt(ACandID);
  if (id <= 0) return QString();
  return CountCandidatesPoints({QString::number(id)});
}

// ------------------------------------------------------------------- moving

namespace {

// The registration's columns that go into the candidate row under the same
// name, on the first preference of a candidate.
const char* const kSameNameColumns[] = {
    "DISABILITY", "DISABILITY_CONST", "DISABILITY_DEC_NO", "DISABILITY_DEC_DATE", "DISABILITY_FROM", "DISABILITY_TO",
    "PHOTO_STATUS", "PHOTO_STATUS_USER_ID", "PHOTO_STATUS_TIME", "EFFECTS_CONFIRMED", "BIRTH_DATE", "BIRTH_PLACE",
    "SEX", "MOTHER_FNAME", "FATHER_FNAME", "PREV_NAME", "PA_STREET", "PA_PLACE", "PA_ZIP", "PA_POSTOFFICE",
    "PA_PROVINCE", "PA_POWIAT", "PA_COMMUNE", "PA_COUNTRY", "PA_PHONE_NO", "PA_COMMUTING", "TOWN_SIZE", "EMAIL",
    "EMAIL1", "MOBILE_PHONE_NO", "CITIZENSHIPS", "NATIONALITY", "DISTANCE", "TA_STREET", "TA_PLACE", "TA_ZIP",
    "TA_POSTOFFICE", "TA_PROVINCE", "TA_POWIAT", "TA_COMMUNE", "TA_COUNTRY", "TA_PHONE_NO", "USE_PA",
    "ID_CARD_TYPE", "ID_CARD_NO", "ID_CARD_ISSUED", "PESEL", "MS_RELATION", "MS_CATEGORY", "MS_RANK",
    "MS_SPECIAL_NO", "MS_WKU_ID", "MS_WKU_STA_ID", "MS_NO", "MS_DATE", "SS_TYPE", "SS_PLACE", "SS_ENDYEAR",
    "SS_NAME", "SS_PROVINCE", "SS_SWIAD_NR", "SS_MEAN", "SS_COUNTRY", "GCSE_TYPE", "GCSE_DATE", "GCSE_NO", "GCSE_RELEASE",
    "PREV_STUDY", "PREV_STUDY_ENDYEAR", "PREV_STUDY_SEMS", "PREV_STUDY_DIPLOMA_DATE", "PREV_STUDY_DIPLOMA_NR",
    "PREV_STUDY_DIPLOMA_PLACE", "PREV_STUDY_DIPLOMA_RELEASE", "PREV_STUDY_MARK", "PREV_STUDY_MEAN",
    "PREV_STUDY_UNV_NAME", "PREV_STUDY_MJR_NAME", "PREV_STUDY_SPC_NAME", "PREV_STUDY_PROVINCE", "PREV_STUDY_PLACE",
    "PREV_STUDY_STREET", "PREV_STUDY_ZIP", "PREV_STUDY2", "PREV_STUDY2_UNV_NAME", "PREV_STUDY2_MJR_NAME",
    "PREV_STUDY2_ENDYEAR", "PREV_STUDY2_PLACE", "CURRENT_STUDY", "CURRENT_STUDY_UNV_NAME", "CURRENT_STUDY_MJR_NAME",
    "CURRENT_STUDY_ECTS", "CURRENT_STUDY_SEMS", "PREV_STUDY_DEGREE", "PRIM_SOURCE_EX_ID"};
// The registration major's columns of the candidate's study vector.
const char* const kMajorColumns[] = {"UNV", "BRANCH", "FAC", "MJR", "SPC", "SPZ", "SSYS", "STYP", "PROFILE"};
// Includes the parts of the account that step 6.2 hands to InsertPreferenceAccount.
const char* const kPreferenceColumns[] = {"ID",      "FORM_RECEIVED", "TO_PAY",   "PAID",     "CAND_REGNO",
                                          "ENR_FOLDER_NO", "ENR_SEM",  "ENR_RECR", "SCRIPT_ID", "ENR_DATE",
                                          "SEQ",     "MJR_ID",        "CK",       "BANKNO",   "SCHOOLNO", "ACCNO"};
// Must contain the columns of kMajorColumns: MovePreference looks them up by name in the row read,
// and a name that was not selected gives an empty text without any error.
const char* const kMajorQueryColumns[] = {"UNV", "BRANCH", "FAC",  "MJR",     "SPC",       "SPZ",
                                          "SSYS", "NME",   "STYP", "PROFILE", "VAR_NAME", "SCRIPT_ID"};
// Mostly columns that need more than a copy under the same name: ALLOW_PARTTIME goes into
// TD_CONTRACT, LANG_1 into ENR_LANG_1, PREV_STUDY_MULTI is counted up into MJR_NUMBER, and
// PHOTO_ID leads to a copy of the photo after the commit.
const char* const kCandidateExtraColumns[] = {"NAME",      "FORENAME",     "FORENAME2",        "ALLOW_PARTTIME",
                                              "LANG_1",    "LANG_1_LEV",   "PREV_STUDY_ECTS",  "PREV_STUDY_MULTI",
                                              "PHOTO_ID",  "PERSONAL_ACCOUNT"};

// The moving query's fields, each as "ALIAS.COLUMN".
QStringList MovingFields() {
  // The texts serve as the select list and again as the keys of the row map, so MovePreference
  // asks for them with the alias. That keeps equal names apart: PREF.SCRIPT_ID and MAJOR.SCRIPT_ID
  // are both read.
  QStringList f;
  for (const char* c : kPreferenceColumns) f << QStringLiteral("PREF.") + QLatin1String(c);
  for (const char* c : kMajorQueryColumns) f << QStringLiteral("MAJOR.") + QLatin1String(c);
  for (const char* c : kSameNameColumns) f << QStringLiteral("CAND.") + QLatin1String(c);
  for (const char* c : kCandidateExtraColumns) f << QStringLiteral("CAND.") + QLatin1String(c);
  f << QStringLiteral("GCSE.SHT");
  return f;
}

// Sets a column of the candidate record; a column the student table lacks is
// left out.
void Set(TDbRecord& ARecord, const char* AColumn, const QString& AValue) {
  if (TTADBField* f = ARecord.FieldByName(QLatin1String(AColumn))) f->SetValue(AValue);
}

// Gives a number with a decimal point, "3,5" as 3.5, and an empty text for what is no number, so
// that the caller can tell it from a real 0.
QString NumberOrNull(const QString& AText) {
  bool ok = false;
  const double v = QString(AText.trimmed()).replace(u',', u'.').toDouble(&ok);
  return ok ? FloatAsStrDot(v) : QString();
}


}  // namespace

// Asks how to treat existing results, reads the preferences in one query and hands them one by one
// to MovePreference, which gives each its own transaction. One that fails does not stop the rest.
// False is kept for the question left without a choice; the other problems are shown and end with
// true, so MovedCount tells what was moved.
bool TRegPythonScripts::MoveCandidates(const QStringList& APreferenceIDs) {
  MovedCount = 0;
  // 1.
  CandRegNo.clear();
  int choice = -1;
  if (!GetValueChoice(choice, QStringLiteral("[b]Czy usunąć obecne wyniki matur, egzaminów i wyniki ze świadectw?[/b]||||"),
                      QStringLiteral("Wszystkie wyniki zostaną dodane na nowo"),
                      QStringLiteral("Zostaną dodane tylko nowe wyniki i nadpisane już istniejące")))
    return false;
  // With 0 step 6.4 deletes the stored exam results of a row moved before. Otherwise they stay,
  // and step 6.7 overwrites those that come again.
  bDelMarks = choice;
  // 2. The IDs go into the statement: positive integers only.
  QStringList ids;
  for (const QString& s : APreferenceIDs)
    if (const int id = PositiveInt(s)) ids << Quoted(QString::number(id));
  const QStringList fields = MovingFields();
  TRows rows;
  bool read = false;
  if (ids.isEmpty()) {
    MsgError(QStringLiteral("Nie wybrano żadnego kandydata do przeniesienia!"));
  } else {
    // Deleted preferences are left out, and unverified ones too unless REG_VALIDATE_VERIFIED is
    // switched off. The query can therefore return fewer rows than there are IDs without any
    // error.
    QString where = QStringLiteral("PREF.ID in (") + ids.join(u',') + QStringLiteral(") and PREF.DELETED='") +
                    Bool2Char(false) + u'\'';
    const bool verified = TSettings::BoolDef(QStringLiteral("REG_VALIDATE_VERIFIED"), true);
    if (verified) where += QStringLiteral(" and PREF.VERIFIED='") + Bool2Char(true) + u'\'';
    // The order by CAND_REGNO matters: MovePreference recognises a new candidate by comparing with
    // the row before, so the preferences of one candidate must follow each other.
    read = TOOL_SelectRows(QStringLiteral("ID13173010"), fields.join(u','),
                           QStringLiteral("REG_PREFERENCE PREF     left join REG_CANDIDATE CAND  ON (PREF.CAND_REGNO = "
                                          "CAND.REGNO) left join REG_MAJORS MAJOR ON (PREF.MJR_ID     = MAJOR.ID) left "
                                          "join ENR_GCSE_TYPE GCSE  ON (CAND.GCSE_TYPE  = GCSE.CD)"),
                           where, QStringLiteral("PREF.CAND_REGNO, PREF.ID"), rows);
  }
  if (!read) {
    MsgError(QStringLiteral("Błąd podczas pobierania listy kandydatów zarejestrowanych."));
    return true;
  }
  if (rows.isEmpty()) {
    MsgWarning(QStringLiteral("<big>Nie udało się wczytać żadnej preferencji do przeniesienia.</big>||||Upewnij się, że "
                              "kandydaci do przeniesienia są oznaczeni flagą <bb>\"Zweryfikowany\"</bb> oraz że "
                              "kandydaci nie są oznaczeni jako <rb>Skasowani</rb>"));
    return true;
  }
  // 3.
  if (!CreateRunner()) return true;
  ProgressStart(QStringLiteral("Przenoszenie kandydatów do rekrutacji..."), false, rows.size());
  QString all = StudentAllFields;
  if (all.trimmed().isEmpty()) all = QStringLiteral("ID");
  // One record serves the whole loop, so that a candidate's personal data, filled on the first
  // preference, is still there for the next. With preferences 5 and 8 of one candidate, both new
  // to recruitment, 5 fills the record and 8 replaces the major and preference columns.
  TDbRecord record(QStringLiteral("E_STUDENTS"), all, wtAdd, true,
                   QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM"));
  // 4.
  for (const QStringList& r : rows) {
    QMap<QString, QString> row;
    for (int i = 0; i < fields.size() && i < r.size(); ++i) row.insert(fields[i], r[i]);
    // Counts preferences: a candidate moved with two of them adds 2.
    if (MovePreference(row, record)) ++MovedCount;
    ProgressStep();
  }
  // 5.
  ProgressFinish();
  FPython.reset();
  if (MovedCount < 1) MsgInfo(QStringLiteral("Nie przeniesiono <rb>żadnego</rb> kandydata."));
  else MsgInfo(QStringLiteral("Przeniesiono pomyślnie <bb>%1</bb> kandydatów.").arg(MovedCount));
  return true;
}

// Moves one preference: looks for the row moved before, fills the record, loads results and
// survey, runs the script, writes in one transaction and copies the photo. It depends on the turn
// before through CandRegNo, ARecord and FPoints, so the rows must come grouped by candidate. False
// means that this preference was not moved.
bool TRegPythonScripts::MovePreference(const QMap<QString, QString>& ARow, TDbRecord& ARecord) {
  const auto v = [&ARow](const char* AName) { return ARow.value(QLatin1String(AName)); };
  // 4.1.
  PrefID = v("PREF.ID").trimmed();
  const QString regNo = v("PREF.CAND_REGNO").trimmed();
  mjrVarName = v("MAJOR.VAR_NAME").trimmed();
  mjrScriptID = IntOr(v("MAJOR.SCRIPT_ID"), -1);
  UserPersonalAcc = v("CAND.PERSONAL_ACCOUNT").trimmed();
  const int type = TASettings() ? TASettings()->iRecrType() : -1;
  const bool variant7 = SchoolIsVariant7();
  // The folder number identifies the moved row in step 4.2. For preference 41 of candidate 1007 it
  // is 41 with type 2 or variant 7, giving the candidate a folder for each preference, and 1007
  // otherwise. The candidate number is then 1007 in the first case, and in the second the
  // preference's ENR_FOLDER_NO, or 1007 with variant 4.
  const QString folderNo = type == 2 || variant7 ? PrefID : regNo;
  const QString candNo = type == 2 || SchoolIsVariant4() || variant7 ? regNo : v("PREF.ENR_FOLDER_NO").trimmed();
  // 4.2. The row moved before.
  QString where = QStringLiteral("REC_KIND='3' and ENR_FOLDER_NO=%1").arg(Quoted(folderNo));
  // Together with the folder number and the semester these codes make up the identity of a moved
  // row. If the major's codes change between two moves, the row is not found and a new one is
  // inserted.
  for (const char* c : {"FAC", "MJR", "SPC", "STYP", "SSYS", "PROFILE"})
    where += QStringLiteral(" and %1=%2").arg(QLatin1String(c), Quoted(v(QByteArray("MAJOR.") + c).trimmed()));
  where += QStringLiteral(" and ENR_SEM=%1").arg(Quoted(v("PREF.ENR_SEM").trimmed()));
  TRows found;
  if (!TOOL_SelectRows(QStringLiteral("ID13173011"), QStringLiteral("ID"), QStringLiteral("E_STUDENTS"), where,
                       QStringLiteral("ID"), found))
    return false;
  // Decides between update and insert, here and in WriteMovedRows. Of several matching rows the
  // one with the lowest ID is taken.
  OnlyUPDATE = !found.isEmpty();
  OnlyUPDATE_ID = OnlyUPDATE ? found.first().value(0).trimmed() : QString();
  if (OnlyUPDATE) {
    // Loads the stored row first, so that columns not set below go back with the values they had.
    if (!ARecord.ReadFromTable(QStringLiteral("ID = ") + QString::number(PositiveInt(OnlyUPDATE_ID)), QString()))
      return false;
    ARecord.SetSQLWriteType(wtEdit);
  } else {
    // The record may come from an update in the turn before, so its write type and key are set
    // back for an insert.
    ARecord.SetSQLWriteType(wtAdd);
    ARecord.SetKey(QString());
  }
  // 4.3.
  const bool newCandidate = regNo != CandRegNo;
  if (newCandidate) {
    if (!OnlyUPDATE) {
      // Clears the data of the candidate before. An update skips this, as it would wipe the row
      // just read.
      ARecord.ResetAll();
      ARecord.SetSQLWriteType(wtAdd);
    }
    CandRegNo = regNo;
  } else if (!OnlyUPDATE) {
    // A row of its own: the key and the photo of the candidate's row before
    // are not this one's.
    Set(ARecord, "ID", QString());
    Set(ARecord, "PHOTO_ID", QStringLiteral("0"));
  }
  const QString yes = Bool2Char(true), no = Bool2Char(false);
  // Done for each preference, since major, semester and sequence can differ between the
  // preferences of one candidate.
  for (const char* c : kMajorColumns) Set(ARecord, c, v(QByteArray("MAJOR.") + c));
  for (const char* c : {"ENR_RECR", "ENR_SEM", "ENR_DATE", "SEQ"}) Set(ARecord, c, v(QByteArray("PREF.") + c));
  Set(ARecord, "ENR_ACCEPTED", no);
  Set(ARecord, "IS_ENR_ACCEPTED", no);
  Set(ARecord, "ENR_FOLDER_NO", folderNo);
  Set(ARecord, "ENR_CAND_NO", candNo);
  Set(ARecord, "ENR_MJR", v("PREF.MJR_ID"));
  // These values stay in the shared record, so further new rows of the same candidate get them
  // without being filled again.
  if (newCandidate) {
    Set(ARecord, "REC_KIND", QStringLiteral("3"));
    Set(ARecord, "STATUS", TASettings() ? TASettings()->RecrStatusCD : QString());
    for (const char* c : {"NAME", "FORENAME", "FORENAME2"}) Set(ARecord, c, v(QByteArray("CAND.") + c).trimmed());
    for (const char* c : kSameNameColumns) Set(ARecord, c, v(QByteArray("CAND.") + c));
    Set(ARecord, "ALBUM", QStringLiteral("0"));
    for (const char* c : {"DEGNO", "SEMNO", "YEARNO"}) Set(ARecord, c, QStringLiteral("1"));
    Set(ARecord, "PREV_STUDY_ECTS", v("CAND.PREV_STUDY_ECTS"));
    if (variant7) Set(ARecord, "ECTS_EXTRA_USED", v("CAND.PREV_STUDY_ECTS"));
    Set(ARecord, "TD_CONTRACT", v("CAND.ALLOW_PARTTIME"));
    Set(ARecord, "ENR_LANG_1", v("CAND.LANG_1"));
    Set(ARecord, "ENR_LANG_1_LEV", v("CAND.LANG_1_LEV"));
    // The whole text must be PL, in either letter case; a list such as "PL,DE" gives false.
    Set(ARecord, "PA_CITIZEN_PL",
        v("CAND.CITIZENSHIPS").trimmed().compare(QLatin1String("PL"), Qt::CaseInsensitive) == 0 ? yes : no);
    Set(ARecord, "NATIONALITY_PL",
        v("CAND.NATIONALITY").trimmed().compare(QLatin1String("polska"), Qt::CaseInsensitive) == 0 ? yes : no);
    // The number of other studies plus this one: an empty or 0 PREV_STUDY_MULTI gives 1, and 2
    // gives 3.
    Set(ARecord, "MJR_NUMBER", QString::number(IntOr(v("CAND.PREV_STUDY_MULTI"), 0) + 1));
    Set(ARecord, "STUDY_FREE", yes);
    Set(ARecord, "MJR_FEE", no);
  }
  TOOL_FillEwdRecordDefaults(&ARecord);
  if (type == 2) {
    // The three places are set to 0 first, so that a candidate with fewer preferences keeps
    // nothing from the record's earlier content.
    for (int n = 1; n <= 3; ++n)
      for (const char* c : {"FAC", "MJR", "SPC", "BRANCH", "SSYS", "STYP"})
        Set(ARecord, QByteArray("JXQ_PREF_") + c + '_' + QByteArray::number(n), QStringLiteral("0"));
    TRows prefs;
    // A preference without a sequence, or with one of 0 or less, sorts as 1. It ties with a real
    // 1, and the lower ID then comes first.
    if (TOOL_SelectRows(QStringLiteral("ID13173012"), QStringLiteral("P.ID, M.FAC, M.MJR, M.SPC, M.BRANCH, M.SSYS, M.STYP"),
                        QStringLiteral("REG_PREFERENCE P left join REG_MAJORS M on (P.MJR_ID = M.ID)"),
                        QStringLiteral("P.CAND_REGNO=%1 and P.DELETED='%2' and P.VERIFIED='%3'").arg(Quoted(regNo), no, yes),
                        QStringLiteral("case when P.SEQ <= 0 or P.SEQ is null then 1 else P.SEQ END, P.ID"), prefs)) {
      const char* const cols[] = {"FAC", "MJR", "SPC", "BRANCH", "SSYS", "STYP"};
      // Column 0 of a row is P.ID, hence c + 1. For n = 2 and c = 0 the FAC of the second
      // preference goes into JXQ_PREF_FAC_2. Preferences beyond the third are not stored here.
      for (int n = 1; n <= 3 && n <= prefs.size(); ++n)
        for (int c = 0; c < 6; ++c)
          Set(ARecord, QByteArray("JXQ_PREF_") + cols[c] + '_' + QByteArray::number(n),
              QString::number(IntOr(prefs[n - 1].value(c + 1), 0)));
    }
  }
  // The candidate's exam results, read once per candidate.
  const int gcse = IntOr(ARecord.GetValue(QStringLiteral("GCSE_TYPE")), 0);
  // The exam type was taken from the record, so the candidate's data had to be filled before.
  // FPoints then stays for the candidate's further preferences. The survey below is read again
  // each time, because it includes the answers given for this one preference.
  if (newCandidate &&
      !LoadPoints(QStringLiteral("REG_POINTS"), QStringLiteral("P.CAND_REGNO = %1").arg(Quoted(regNo)), gcse, FPoints))
    return false;
  // 4.4.
  if (!LoadSurvey(QStringLiteral("REG_SURVEY"),
                  QStringLiteral("S.CAND_REGNO = %1 and (S.PREF_ID = 0 or S.PREF_ID is null or S.PREF_ID = %2)")
                      .arg(Quoted(regNo))
                      .arg(PositiveInt(PrefID)),
                  FSurvey))
    return false;
  // 4.5.
  QMap<QString, QString> fieldsForScript;
  // The script gets the record as it has been prepared for writing, under the student table's
  // column names, and so works on the same values that will be stored.
  for (int i = 0; i < ARecord.Count(); ++i)
    if (const TTADBField* f = ARecord.FieldByNumber(i)) fieldsForScript.insert(f->FieldName.trimmed(), f->Value());
  QString errors;
  bool missing = false;
  // Runs before the transaction is begun: a candidate who fails leaves nothing to undo, and a slow
  // script does not keep a transaction open.
  if (!RunMajorScript(fieldsForScript, FPoints, FSurvey, errors, missing)) {
    if (!missing)
      MsgInfo(QStringLiteral("<big>Kandydat o numerze: <bb>") + regNo +
              QStringLiteral("</bb> nie przeszedł weryfikacji.</big>||||") + QStringLiteral("<b>Przyczyna: </b>") + errors);
    return false;
  }
  // 6.
  if (!SQL::BeginTransaction()) return false;
  // WriteMovedRows returns at its first failure with earlier writes done, so the rollback here is
  // what keeps half a candidate out of the database.
  if (!WriteMovedRows(ARow, ARecord)) {
    SQL::RollBack();
    return false;
  }
  if (!SQL::Commit()) {
    SQL::RollBack();
    return false;
  }
  // 7. The photo; its outcome is not the move's.
  const int photo = IntOr(v("CAND.PHOTO_ID"), 0);
  // Needs the WhoID set by WriteMovedRows and runs after the commit, so a failed copy cannot undo
  // the move. An updated row gets the photo only when it has none yet.
  if (photo > 0 && (!OnlyUPDATE || IntOr(ARecord.GetValue(QStringLiteral("PHOTO_ID")), 0) == 0))
    TOOL_CopyPhotoToRecord(photo, WhoID);
  return true;
}

// Writes the candidate row, and under its ID the account, payments, exam results, survey answers
// and script results. It neither begins nor ends the transaction: MovePreference does both and
// rolls back on false. The candidate row comes first because the later steps need WhoID.
bool TRegPythonScripts::WriteMovedRows(const QMap<QString, QString>& ARow, TDbRecord& ARecord) {
  const auto v = [&ARow](const char* AName) { return ARow.value(QLatin1String(AName)); };
  const QString yes = Bool2Char(true), no = Bool2Char(false);
  // 6.1.
  ARecord.MarkFilledFields();
  if (OnlyUPDATE) {
    if (!ARecord.InsertUpdateRecord(QString(), true)) {
      MsgError(QStringLiteral("Błąd przy dodawaniu / uaktualnianiu kandydata do bazy Tarvo!"));
      return false;
    }
    WhoID = IntOr(OnlyUPDATE_ID, -1);
  } else {
    WhoID = ARecord.InsertUpdateRecord_GetID(false, QStringLiteral("ID"), false);
    // A negative ID is the sign of a failed insert.
    if (WhoID < 0) {
      MsgError(QStringLiteral("Błąd przy dodawaniu / uaktualnianiu kandydata do bazy Tarvo!"));
      return false;
    }
  }
  const QString who = QString::number(WhoID);
  // Puts the new key into the record before it goes to TOOL_UpdateEnrAccepted. MovePreference
  // clears it again before the next insert.
  if (TTADBField* id = ARecord.FieldByName(QStringLiteral("ID"))) id->SetEachValue(who);
  // 6.2.
  if (!OnlyUPDATE && TSettings::BoolDef(QStringLiteral("REG_COPY_ACC"), false)) {
    if (!InsertPreferenceAccount(v("PREF.CK"), v("PREF.BANKNO"), v("PREF.SCHOOLNO"), v("PREF.ACCNO"), WhoID, tfNoFooter)) {
      MsgError(QStringLiteral("Błąd przy przenoszeniu konta kandydata!"));
      return false;
    }
  }
  // 6.3.
  if (!OnlyUPDATE && TSettings::BoolDef(QStringLiteral("REG_COPY_PAYMENTS"), false)) {
    // Hands the payments booked on the preference over to the new candidate row. A negative count
    // is an error; 0 rows just means that there was nothing to hand over.
    TUpdateInsertSQL s;
    s.Put(QStringLiteral("WHO"), 1);
    s.Put(QStringLiteral("WHO_ID"), WhoID);
    if (s.UpdateCount(QStringLiteral("C_BANKREP_DET"), QStringLiteral("PREF_ID=%1").arg(PositiveInt(PrefID)),
                      tfWithFooter) < 0) {
      MsgError(QStringLiteral("Błąd przy przenoszeniu opłat rekrutacyjnych kandydata!"));
      return false;
    }
  }
  // 6.4.
  if (OnlyUPDATE && bDelMarks == 0 &&
      !SQL::Delete(QStringLiteral("ENR_POINTS"), QStringLiteral("ENR_CAND_ID=%1").arg(WhoID), true))
    return false;
  // 6.5.
  if (!UPDATE_1Bool(QStringLiteral("REG_PREFERENCE"), QStringLiteral("MOVED_TO_ENR"), true,
                    QStringLiteral("ID=%1").arg(PositiveInt(PrefID))))
    return false;
  // 6.6.
  if (!TOOL_UpdateEnrAccepted(&ARecord)) return false;
  // 6.7.
  for (const QStringList& p : FPoints) {
    TUpdateInsertSQL s;
    // The same three columns identify a result when it is counted and when it is updated, so a
    // second move changes it in place and adds no duplicate.
    const QString exam = QStringLiteral("ENR_CAND_ID=%1 and CD_EXAM_TYPE=%2 and CD_EXAM_NAME=%3")
                             .arg(WhoID)
                             .arg(IntOr(p.value(ptExamType), 0))
                             .arg(IntOr(p.value(ptExamName), 0));
    s.Put(QStringLiteral("ENR_CAND_ID"), WhoID);
    s.Put(QStringLiteral("CD_EXAM_TYPE"), IntOr(p.value(ptExamType), 0));
    s.Put(QStringLiteral("CD_EXAM_NAME"), IntOr(p.value(ptExamName), 0));
    double points = 0, krem = 0;
    // A value that is no number is stored as 0 and does not stop the move.
    if (!ResultNumber(p.value(ptPoints), points)) points = 0;
    if (!ResultNumber(p.value(ptKrem), krem)) krem = 0;
    s.Put(QStringLiteral("POINTS"), points);
    s.Put(QStringLiteral("POINTS_KREM"), krem);
    s.Put(QStringLiteral("IS_ANNEXED"), Char2Bool(p.value(ptAnnexed)));
    s.Put(QStringLiteral("OBLIGATORY"), Char2Bool(p.value(ptObligatory)));
    // A freshly inserted candidate has no results yet, so the count is skipped. After the deletion
    // in step 6.4 it gives 0, and the results are inserted anew.
    const int existing = OnlyUPDATE ? SQL::Count(QStringLiteral("ID"), QStringLiteral("ENR_POINTS"), exam) : 0;
    if (existing < 0) return false;
    const bool ok = existing > 0 ? s.Update(QStringLiteral("ENR_POINTS"), exam, tfWithFooter)
                                 : s.Insert(QStringLiteral("ENR_POINTS"), tfWithFooter);
    if (!ok) {
      MsgError(QStringLiteral("Błąd podczas zapisu punktów kandydata!"));
      return false;
    }
  }
  // 6.8.
  for (const QStringList& a : FSurvey) {
    const int question = IntOr(a.value(svQuestion), 0);
    const int pref = IntOr(a.value(svPref), 0);
    // An answer not tied to a preference is skipped when its question belongs to certain majors
    // and this one is not among them. If question 12 is asked by the majors A and B, a move to C
    // leaves it out. An answer given for this very preference is copied without the check.
    if (pref == 0 && Char2Bool(a.value(svMjrQuestion)) &&
        !FVarNamesQuestionMap.value(question).contains(mjrVarName))
      continue;
    TUpdateInsertSQL s;
    s.Put(QStringLiteral("STUD_ID"), WhoID);
    s.Put(QStringLiteral("QUESTION_ID"), question);
    // A portal answer that is no number has no dictionary code.
    const QString code = NumberOrNull(a.value(svAnswer));
    if (code.isEmpty()) s.PutNull(QStringLiteral("ANSWER"));
    else s.Put(QStringLiteral("ANSWER"), IntOr(code, 0));
    s.Put(QStringLiteral("ANSWER_STR"), a.value(svStr));
    s.Put(QStringLiteral("PREF_ID"), pref);
    if (a.value(svSem).trimmed().isEmpty()) s.PutNull(QStringLiteral("ENR_SEM"));
    else s.Put(QStringLiteral("ENR_SEM"), IntOr(a.value(svSem), 0));
    // The typed columns are put into the statement only when they have a value. IntOr would turn
    // an empty text into 0, which could not be told from an answer of 0.
    if (!a.value(svInt).trimmed().isEmpty()) s.Put(QStringLiteral("ANSWER_INT"), IntOr(a.value(svInt), 0));
    if (!a.value(svTs).trimmed().isEmpty()) s.Put(QStringLiteral("ANSWER_TS"), a.value(svTs).trimmed());
    if (!NumberOrNull(a.value(svFloat)).isEmpty())
      s.Put(QStringLiteral("ANSWER_FLOAT"), NumberOrNull(a.value(svFloat)).toDouble());
    if (!a.value(svBool).trimmed().isEmpty()) s.Put(QStringLiteral("ANSWER_BOOL"), IntOr(a.value(svBool), 0));
    // An update finds the earlier answer by candidate and question.
    const QString answer = QStringLiteral("STUD_ID=%1 and QUESTION_ID=%2").arg(WhoID).arg(question);
    const int existing = OnlyUPDATE ? SQL::Count(QStringLiteral("ID"), QStringLiteral("ENR_SURVEY"), answer) : 0;
    if (existing < 0) return false;
    const bool ok = existing > 0 ? s.Update(QStringLiteral("ENR_SURVEY"), answer, tfWithFooter)
                                 : s.Insert(QStringLiteral("ENR_SURVEY"), tfWithFooter);
    if (!ok) return false;
  }
  // 6.9. The personal account.
  if (!UserPersonalAcc.isEmpty()) {
    // Characters 3 to 10 of the account number are the bank's number. A number of 26 digits is
    // later stored as its first 2 digits, these 8 and the last 16, with slashes between them.
    const QString bankNo = UserPersonalAcc.mid(2, 8);
    TRows banks;
    if (!TOOL_SelectRows(QStringLiteral("ID13173013"), QStringLiteral("CD"), QStringLiteral("DIC_BANKS"),
                         QStringLiteral("NUMBER=%1").arg(Quoted(bankNo)), QStringLiteral("CD"), banks))
      return false;
    // An unknown bank gives a warning and leaves the account out; the move itself goes on. Only a
    // failed query ends it.
    if (banks.isEmpty()) {
      ErrorIgn(QStringLiteral("#!ACCMOVEWARN"),
               QStringLiteral("Błędne konto kandydata (nieznany bank).|| Pomijam przenoszenie konta."));
    } else {
      TUpdateInsertSQL s;
      s.Put(QStringLiteral("NUMBER"), UserPersonalAcc.mid(0, 2) + u'/' + UserPersonalAcc.mid(2, 8) + u'/' +
                                          UserPersonalAcc.mid(10, 16));
      s.Put(QStringLiteral("BANK_ID"), IntOr(banks.first().value(0), 0));
      s.Put(QStringLiteral("WHO"), 6);
      s.Put(QStringLiteral("WHO_ID"), WhoID);
      s.Put(QStringLiteral("USEOWNERDATA"), false);
      // Must name the same owner as the WHO and WHO_ID put above, or a second move would add
      // another account where it should update the first.
      const QString owner = QStringLiteral("WHO_ID=%1 and WHO='%2'").arg(WhoID).arg(6);
      const int existing = SQL::Count(QStringLiteral("ID"), QStringLiteral("C_USERSACC"), owner);
      if (existing < 0) return false;
      if (!(existing > 0 ? s.Update(QStringLiteral("C_USERSACC"), owner, tfWithFooter)
                         : s.Insert(QStringLiteral("C_USERSACC"), tfWithFooter)))
        return false;
    }
  }
  // 6.10.
  QString errors;
  // Has to come after step 6.7, as it sets POINTS_CALC and USED on the ENR_POINTS rows written
  // there. FPython still holds the results of the script run in step 4.5. Passing true leaves the
  // commit or rollback to MovePreference.
  if (!WriteResults(who, ARecord.GetValue(QStringLiteral("GCSE_TYPE")), errors, true)) {
    MsgError(QStringLiteral("<big>Kandydat o numerze: <bb>") + CandRegNo.toHtmlEscaped() +
             QStringLiteral("</bb> nie został przeniesiony.</big>||||") + errors);
    return false;
  }
  return true;
}
