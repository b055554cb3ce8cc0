// Python's headers come before Qt's, whose "slots" macro breaks them.
#include <pybind11/embed.h>

#include "recruitment/scoring/taRegCandidatesMover.h"

#include <QCoreApplication>
#include <QSet>

#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/python/Python.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/tools/taPythonStore.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStudentFields.h"

namespace py = pybind11;

int TRegPythonScripts::ScriptTimeLimitMs = TPython::DefaultTimeLimitMs;

namespace {

int PositiveInt(const QString& AText) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok && v > 0 ? v : 0;
}
int IntOr(const QString& AText, int ADefault) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}
QString Quoted(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

bool Absent(const QString& AValue) { return AValue.trimmed().compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0; }

// A number of a script's result: "," read as ".". False when it is none.
bool ResultNumber(const QString& AText, double& AValue) {
  bool ok = false;
  AValue = QString(AText.trimmed()).replace(u',', u'.').toDouble(&ok);
  return ok;
}

// "[a, 'b', c]" as its items, each trimmed and without enclosing "'".
QStringList ResultList(QString AText) {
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
  static const QSet<QString> names{QStringLiteral("ID"),  QStringLiteral("REC_KIND"), QStringLiteral("STATUS"),
                                   QStringLiteral("UNV"), QStringLiteral("ALBUM"),    QStringLiteral("DEGNO")};
  return names;
}

QString GcseShortName(int AID) {
  if (AID < 0) return QString();
  if (!QUICK_Select(QStringLiteral("SHT"), QStringLiteral("ENR_GCSE_TYPE"), QStringLiteral("CD=%1").arg(AID)) ||
      QUICK_RowCount <= 0)
    return QString();
  return QUICK_AsString(1).trimmed();
}

TPythonTable MakeTable(const QStringList& AColumns, const TRows& ARows) {
  TPythonTable t;
  t.Columns = AColumns;
  t.Rows = ARows;
  return t;
}

}  // namespace

bool TRegPythonScripts::DetailColumnAllowed(const QString& AName) {
  const QString name = AName.trimmed().toUpper();
  if (name.isEmpty() || ForbiddenDetailColumns().contains(name)) return false;
  // Only a column of the student table as loaded at login.
  for (const QString& c : StudentAllFields.split(u','))
    if (c.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

TRegPythonScripts::TRegPythonScripts() {
  TRows rows;
  TOOL_SelectRows(QStringLiteral("ID13173001"), QStringLiteral("MQ.QUESTION_ID, M.VAR_NAME"),
                  QStringLiteral("REG_MAJORS_QUESTIONS MQ LEFT JOIN REG_MAJORS M ON (MQ.MJR_ID=M.ID)"), QStringLiteral("1=1"),
                  QStringLiteral("MQ.ID"), rows);
  for (const QStringList& r : rows)
    if (r.size() >= 2) FVarNamesQuestionMap[IntOr(r[0], 0)].append(r[1].trimmed());
}

TRegPythonScripts::~TRegPythonScripts() = default;

bool TRegPythonScripts::RunMajorScript(const QMap<QString, QString>& ARecord, const QString& ACandID, QString& AErrors,
                                       bool& AScriptMissing) {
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
  const int id = PositiveInt(ACandID);
  const int gcse = IntOr(ARecord.value(QStringLiteral("GCSE_TYPE")), 0);
  TRows points, survey;
  const QStringList pointFields{"E.ID",           "E.VAR_NAME", "E.EXAM_NAME",   "E.EXAM_TYPE_NAME", "E.CD_EXAM_NAME",
                                "E.CD_EXAM_TYPE", "P.POINTS",   "P.POINTS_KREM", "P.IS_ANNEXED",     "P.OBLIGATORY"};
  if (!TOOL_SelectRows(QStringLiteral("ID13173002"), pointFields.join(u','),
                       QStringLiteral("V_EXAMS E LEFT JOIN ENR_POINTS P ON (E.CD_EXAM_NAME = P.CD_EXAM_NAME AND "
                                      "E.CD_EXAM_TYPE = P.CD_EXAM_TYPE)"),
                       QStringLiteral("P.ENR_CAND_ID = %1 AND P.POINTS >= 0 AND E.CD_GCSE_TYPE = %2").arg(id).arg(gcse),
                       QStringLiteral("E.ID"), points)) {
    AErrors = QStringLiteral("Nie wczytano wyników egzaminów kandydata.");
    return false;
  }
  const QStringList surveyFields{"S.ID",         "S.QUESTION_ID", "S.ANSWER",  "S.ANSWER_STR",    "S.ANSWER_INT",
                                 "S.ANSWER_TS",  "S.ANSWER_FLOAT", "S.ANSWER_BOOL", "Q.VAR_NAME", "Q.DIC",
                                 "Q.MJR_QUESTION", "S.PREF_ID",   "S.ENR_SEM"};
  if (!TOOL_SelectRows(QStringLiteral("ID13173003"), surveyFields.join(u','),
                       QStringLiteral("ENR_SURVEY S LEFT JOIN ENR_QUESTION Q on S.QUESTION_ID = Q.ID"),
                       QStringLiteral("S.STUD_ID = %1").arg(id), QStringLiteral("S.ID"), survey)) {
    AErrors = QStringLiteral("Nie wczytano odpowiedzi ankiety kandydata.");
    return false;
  }
  QStringList pointColumns;
  for (QString c : pointFields) pointColumns << c.replace(u'.', u'_');
  QList<TPythonField> fields;
  for (auto it = ARecord.begin(); it != ARecord.end(); ++it) fields.append({it.key(), it.value()});
  const QString yes = Bool2Char(true);
  py::dict input;
  input["PREF_NAME"] = py::str(mjrVarName.toStdString());
  input["PERSONALNE"] = FPython->LoadPersonalData(fields, GcseShortName);
  input["OCENY"] = FPython->LoadPoints(MakeTable(pointColumns, points), yes);
  input["ANKIETA"] = FPython->LoadSurvey(MakeTable(surveyFields, survey), FVarNamesQuestionMap, yes);
  const bool ok = FPython->RunScript(script, input);
  AErrors = FPython->Result(QStringLiteral("errors"));
  return ok;
}

bool TRegPythonScripts::WriteResults(const QString& AK, const QString& AGcseType, QString& AErrors) {
  QStringList notes;
  // The total must read as a number; the candidate is left as it was otherwise.
  QString pointsText = FPython->Result(QStringLiteral("points"));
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
    for (const QString& line : body.split(QStringLiteral(", "))) {
      const QStringList parts = line.split(u':');
      if (parts.size() < 2) continue;
      const QString name = Unenclosed(parts[0]);
      if (!DetailColumnAllowed(name)) {
        notes << QStringLiteral("Pominięto kolumnę \"%1\" z point_details.").arg(name);
        continue;
      }
      row.Put(name.toUpper(), Unenclosed(parts[1]));
    }
  }

  if (!SQL::BeginTransaction()) {
    AErrors = QStringLiteral("Nie udało się rozpocząć transakcji.||");
    return false;
  }
  bool ok = true;
  if (!Absent(usedMarks)) {
    const QStringList used = ResultList(usedMarks);
    const QStringList calc = ResultList(pointsCalc);
    if (calc.size() != used.size())
      notes << QStringLiteral("Liczba wartości pointsCalc (%1) różni się od liczby usedMarks (%2); brakujące liczone jako 0.")
                   .arg(calc.size())
                   .arg(used.size());
    TRows rows;
    ok = TOOL_SelectRows(QStringLiteral("ID13173004"), QStringLiteral("P.ID, E.ID, P.CD_EXAM_TYPE, P.CD_EXAM_NAME"),
                         QStringLiteral("ENR_POINTS P LEFT JOIN V_EXAMS E ON (P.CD_EXAM_NAME = E.CD_EXAM_NAME AND "
                                        "P.CD_EXAM_TYPE = E.CD_EXAM_TYPE  AND E.CD_GCSE_TYPE=%1)")
                             .arg(IntOr(AGcseType, 0)),
                         QStringLiteral("P.ENR_CAND_ID = %1").arg(PositiveInt(AK)), QStringLiteral("P.ID"), rows);
    for (const QStringList& r : rows) {
      if (!ok) break;
      if (r.size() < 4) continue;
      const qsizetype i = r[1].trimmed().isEmpty() ? -1 : used.indexOf(r[1].trimmed());
      double value = 0;
      if (i >= 0 && i < calc.size() && !ResultNumber(calc[i], value)) {
        notes << QStringLiteral("Wartość pointsCalc \"%1\" nie jest liczbą; zapisano 0.").arg(calc[i]);
        value = 0;
      }
      TUpdateInsertSQL p;
      p.Put(QStringLiteral("POINTS_CALC"), i >= 0 ? value : 0.0);
      p.Put(QStringLiteral("USED"), i >= 0);
      ok = p.Update(QStringLiteral("ENR_POINTS"),
                    QStringLiteral("ENR_CAND_ID = %1 AND CD_EXAM_TYPE = %2 AND CD_EXAM_NAME = %3")
                        .arg(Quoted(AK.trimmed()), Quoted(r[2].trimmed()), Quoted(r[3].trimmed())),
                    tfWithFooter);
      if (!ok) MsgError(QStringLiteral("Błąd podczas uaktualniania punktów!"));
    }
  }
  if (ok) ok = row.Update(QStringLiteral("E_STUDENTS"), QStringLiteral("ID = %1").arg(Quoted(AK.trimmed())), tfWithFooter);
  if (ok) ok = SQL::Commit();
  if (!ok) {
    SQL::RollBack();
    AErrors = QStringLiteral("Zapis wyników skryptu nie powiódł się; punkty kandydata nie zostały zmienione.||");
    return false;
  }
  LastPoints = FloatAsStrDot(points);
  if (!notes.isEmpty())
    MsgWarning(QStringLiteral("<b>Kandydat o ID: %1</b>||").arg(AK.trimmed()) + notes.join(QStringLiteral("||")));
  return true;
}

bool TRegPythonScripts::EnrCountPoints(const QStringList& ACandIDs) {
  QStringList ids;
  for (const QString& s : ACandIDs)
    if (const int id = PositiveInt(s)) ids << QString::number(id);
  if (ids.isEmpty()) return true;
  QString fields = StudentAllFields;
  if (fields.trimmed().isEmpty()) fields = QStringLiteral("ID,FAC,MJR,SPC,SPZ,STYP,SSYS,GCSE_TYPE");
  QStringList columns;
  for (const QString& c : fields.split(u','))
    if (!c.trimmed().isEmpty()) columns << c.trimmed().toUpper();
  if (!columns.contains(QStringLiteral("ID"))) columns.prepend(QStringLiteral("ID"));
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID13173005"), columns.join(u','), QStringLiteral("E_STUDENTS"),
                       QStringLiteral(" ID in (") + ids.join(u',') + u')', QStringLiteral("ID"), rows)) {
    MsgError(QStringLiteral("Błąd podczas pobierania danych kandydatów na potrzeby obliczenia ilości punktów."));
    return false;
  }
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
  FPython->SetTimeLimitMs(ScriptTimeLimitMs);
  FPython->SetStore(MakeLinkScriptStore());

  bool result = true;
  for (const QStringList& r : rows) {
    QMap<QString, QString> record;
    for (int c = 0; c < columns.size() && c < r.size(); ++c) record.insert(columns[c], r[c]);
    const QString k = record.value(QStringLiteral("ID")).trimmed();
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
    mjrScriptID = QUICK_AsInteger(1, -1);
    mjrVarName = QUICK_AsString(2).trimmed();
    QString errors;
    bool missing = false;
    bool ok = RunMajorScript(record, k, errors, missing);
    if (missing) continue;
    if (ok) ok = WriteResults(k, record.value(QStringLiteral("GCSE_TYPE")), errors);
    if (!ok)
      MsgError(QStringLiteral("<big><b>Nie powiodło się obliczenie ilości punktów.</b>||Kandydat o ID: ") + k +
               QStringLiteral(" nie przeszedł weryfikacji.</big>||||") + QStringLiteral("<b>Przyczyna: </b>") + errors);
  }
  FPython.reset();
  return result;
}

QString CountCandidatesPoints(const QStringList& ACandIDs) {
  TRegPythonScripts mover;
  return mover.EnrCountPoints(ACandIDs) ? mover.LastPoints : QString();
}

QString CountCandidatePoints(const QString& ACandID) {
  const int id = PositiveInt(ACandID);
  if (id <= 0) return QString();
  return CountCandidatesPoints({QString::number(id)});
}
