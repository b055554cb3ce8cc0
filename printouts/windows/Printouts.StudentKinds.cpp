// The per-student direct kinds of the didactics printout window.

#include "printouts/windows/Printouts.StudentKinds.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <vector>

#include "Components/monit/LibProgressBar.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/table/DbTable.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.D.StudentCourse.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.ListKinds.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"

namespace {

const QString kEwdStudents = QStringLiteral("VARGRP_EWD_STUDENTS");

QString SqlText(const QString& AText) { return u'\'' + QString(AText).replace(u'\'', QStringLiteral("''")) + u'\''; }

// A column of the current row; a database null reads as empty.
QString Cell(const TDbTable& ATable, const QString& AName) {
  if (ATable.FieldIndexOf(AName) < 0) return QString();
  const QString v = ATable.GetAsString(AName);
  return v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : v.trimmed();
}

// A cell by row and column index (-1: a column the read has not, empty),
// in place and as a text of its own.
QStringView CellViewAt(const TDbTable& ATable, int ARow, int ACol) {
  if (ACol < 0) return QStringView();
  const QStringView v = ATable.GetCellView_SL(ARow, ACol);
  return IsNullText(v) ? QStringView() : v.trimmed();
}
QString CellAt(const TDbTable& ATable, int ARow, int ACol) { return CellViewAt(ATable, ARow, ACol).toString(); }

// The listed students read keyed by S.ID with the given columns; null after
// a failed read or, with the information shown, when the list is empty.
std::unique_ptr<TDbTable> ReadListedStudents(const QString& AColumns, const QString& ACaption, int ARowBuffer) {
  const QString table = PrintStoreText("PRN_STUDENTS_TABLE");
  if (table.isEmpty()) {
    MsgInfo(QStringLiteral("Brak danych do wydruku."));
    return nullptr;
  }
  const QString kept = DbTableLoaderCaption();
  DbTableLoaderCaption() = ACaption;
  auto students = SELECTToTable(QString(), table, QStringLiteral("S.ID|") + AColumns, PrintStoreText("PRN_STUDENTS_WHERE"),
                                OrderWithStudentKey(PrintStoreText("PRN_STUDENTS_ORDER")), tmSimple, 0, QString(), QString(), false,
                                drmNormal, ARowBuffer);
  DbTableLoaderCaption() = kept;
  if (!students) return nullptr;
  if (students->Count() == 0) {
    MsgInfo(QStringLiteral("Brak danych do wydruku."));
    return nullptr;
  }
  return students;
}

}  // namespace

QString PrintStoreText(const char* AName) {
  const TVariable* v = VariableCUBE().FindVariable(QString::fromLatin1(AName));
  return v ? v->sValue().trimmed() : QString();
}

QString OrderWithStudentKey(const QString& AOrder) {
  for (const QString& item : AOrder.split(u','))
    if (item.trimmed().section(u' ', 0, 0).compare(QStringLiteral("S.ID"), Qt::CaseInsensitive) == 0) return AOrder;
  return AOrder.trimmed().isEmpty() ? QStringLiteral("S.ID") : AOrder + QStringLiteral(",S.ID");
}

QString ReplaceStudentTable(const QString& ATable, const QString& AReplacement) {
  static const QRegularExpression first(QStringLiteral("\\bE_STUDENTS\\s+S\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  QString out = ATable;
  const QRegularExpressionMatch m = first.match(out);
  if (m.hasMatch()) out.replace(m.capturedStart(), m.capturedLength(), AReplacement);
  return out;
}

void StorePrintList(const QString& AName, const QStringList& ALines, const QString& AGroup) {
  TStringList list;
  for (const QString& l : ALines) list.Add(l);
  VariableCUBE().AddVariableDBList(AName, list, AGroup, false);
}

namespace {

const QString kPracticeFields = QStringLiteral(
    "PRACT.ID, PRACT.STUD_ID, PRACT.KIND, PRACT.DATE_FROM, PRACT.DATE_TO, PRACT.MARK, PRACT.COMMENTS, PFIRM.NAME1, "
    "PFIRM.NAME2, PFIRM.ADDRES, PFIRM.BOSS_NAME, PFIRM.PHONES, PRACT.CONTRACT_NO, PRACT.CARER_NAME, PRACT.SEMNO, "
    "PRACT.ZALICZONO, PRACT.ZREALIZOWANO");
// The same joined to their students, whose ID (S.ID) the practice's
// student column would only repeat.
const QString kJoinedPracticeFields = QStringLiteral(
    "PRACT.ID, PRACT.KIND, PRACT.DATE_FROM, PRACT.DATE_TO, PRACT.MARK, PRACT.COMMENTS, PFIRM.NAME1, PFIRM.NAME2, "
    "PFIRM.ADDRES, PFIRM.BOSS_NAME, PFIRM.PHONES, PRACT.CONTRACT_NO, PRACT.CARER_NAME, PRACT.SEMNO, PRACT.ZALICZONO, "
    "PRACT.ZREALIZOWANO");
const QString kPracticesTable = QStringLiteral("E_PRACTICES PRACT LEFT JOIN C_FIRMS PFIRM ON (PFIRM.ID=PRACT.FIRM_ID)");

// Whether the practice of row ARow is to be printed before that of row ABest,
// both of one student, whatever order the rows came in: the latest start
// wins, a dated practice over one without a start, and of two that start
// alike the first added (the lower ID). Both engines send a date as
// yyyy-mm-dd, so the texts compare as the dates do.
bool LaterPractice(const TDbTable& ATable, int AFromCol, int AIdCol, int ABest, int ARow) {
  const QStringView best = CellViewAt(ATable, ABest, AFromCol), row = CellViewAt(ATable, ARow, AFromCol);
  if (best != row) return best.isEmpty() || (!row.isEmpty() && row.compare(best) > 0);
  return CellViewAt(ATable, ARow, AIdCol).toLongLong() < CellViewAt(ATable, ABest, AIdCol).toLongLong();
}

// The listed students with their practices in one read, when the list's
// table begins with the students (ARest: what follows them): each student's
// practices joined to its rows (none: one row of empty practice columns), in
// the list's order, a student's practices in no order of their own: the
// latest is picked among them, so the engine sorts only the students (and
// may read them straight from an index). ALines gets for each listed row the
// row of its latest practice (-1: none). A join of the list's own that
// repeats a student gives its rows for each practice: the student keeps its
// count of lines. One request in place of the students' count and pages and
// then their practices.
std::unique_ptr<TDbTable> ReadStudentsWithPractices(const QString& ARest, std::vector<int>& ALines) {
  const QString kept = DbTableLoaderCaption();
  DbTableLoaderCaption() = QStringLiteral("Wczytywanie danych studentów...");
  const QString table = QStringLiteral("E_STUDENTS S LEFT JOIN E_PRACTICES PRACT ON (PRACT.STUD_ID=S.ID) LEFT JOIN "
                                       "C_FIRMS PFIRM ON (PFIRM.ID=PRACT.FIRM_ID)") +
                        ARest;
  const QString order = OrderWithStudentKey(PrintStoreText("PRN_STUDENTS_ORDER"));
  // The wait window with the caption; the rows come in pages of 1,000
  // (every page is a request of its own).
  auto rows = SELECTToTable(QString(), table, QStringLiteral("S.ID|") + kJoinedPracticeFields,
                            PrintStoreText("PRN_STUDENTS_WHERE"), order, tmSimple, 1, QString(), QString(), false,
                            drmNormal, 1000);
  DbTableLoaderCaption() = kept;
  if (!rows) return nullptr;
  const int studentCol = rows->FieldIndexOf(QStringLiteral("S.ID"));
  const int practiceCol = rows->FieldIndexOf(QStringLiteral("PRACT.ID"));
  const int fromCol = rows->FieldIndexOf(QStringLiteral("PRACT.DATE_FROM"));
  const int n = rows->Count();
  // The cells are compared in place (views of the read's rows); a row of
  // the student of the row before it is known by its raw ID.
  const auto cell = [&](int ARow, int ACol) { return CellViewAt(*rows, ARow, ACol); };
  const auto raw = [&](int ARow, int ACol) { return studentCol < 0 ? QStringView() : rows->GetCellView_SL(ARow, ACol); };
  // A student's distinct practices (few: a list kept, not a set).
  std::vector<QStringView> practices;
  for (int first = 0; first < n;) {
    const QStringView student = cell(first, studentCol), studentRaw = raw(first, studentCol);
    int best = -1;
    practices.clear();
    int last = first;
    for (; last < n && (SameCellText(raw(last, studentCol), studentRaw) || cell(last, studentCol) == student); ++last) {
      const QStringView practice = cell(last, practiceCol);
      if (practice.isEmpty()) continue;
      if (std::find(practices.begin(), practices.end(), practice) == practices.end()) practices.push_back(practice);
      if (best < 0 || LaterPractice(*rows, fromCol, practiceCol, best, last)) best = last;
    }
    const int repeats = std::max(1, (last - first) / std::max(1, int(practices.size())));
    ALines.insert(ALines.end(), size_t(repeats), best);
    first = last;
  }
  return rows;
}

// The students read alone, then their practices by their keys (a list's
// table that does not begin with the students); ALines as above.
std::unique_ptr<TDbTable> ReadPracticesOfStudents(const QString& AListed, std::vector<int>& ALines) {
  auto students = ReadListedStudents(QString(), QStringLiteral("Wczytywanie danych studentów..."), 75);
  if (!students) return nullptr;
  QStringList ids;
  const int idCol = students->FieldIndexOf(QStringLiteral("ID"));
  for (int r = 0; r < students->Count(); ++r) ids << CellAt(*students, r, idCol);
  // Joined to the list's own table under its own condition (the engine reads
  // them as it read the students; an IN list of thousands of keys costs it
  // several times more), by their keys when the table has no student alias
  // to join to.
  QString table =
      ReplaceStudentTable(AListed, kPracticesTable + QStringLiteral(" JOIN E_STUDENTS S ON (S.ID=PRACT.STUD_ID)"));
  QString where = PrintStoreText("PRN_STUDENTS_WHERE");
  if (table == AListed) {
    table = kPracticesTable;
    TOOL_MakeInCondition(QStringLiteral("PRACT.STUD_ID"), ids, QString(), where);
  }
  auto practices = SELECTToTable(QString(), table, kPracticeFields, where,
                                 QStringLiteral("PRACT.STUD_ID, PRACT.DATE_FROM DESC, PRACT.ID"), tmSimple, 2);
  if (!practices) return nullptr;
  // Student ID -> row of the latest practice.
  QHash<QString, int> latest;
  const int studCol = practices->FieldIndexOf(QStringLiteral("PRACT.STUD_ID"));
  const int fromCol = practices->FieldIndexOf(QStringLiteral("PRACT.DATE_FROM"));
  const int practiceCol = practices->FieldIndexOf(QStringLiteral("PRACT.ID"));
  for (int r = 0; r < practices->Count(); ++r) {
    const QString id = CellAt(*practices, r, studCol);
    const auto it = latest.find(id);
    if (it == latest.end()) latest.insert(id, r);
    else if (LaterPractice(*practices, fromCol, practiceCol, *it, r)) *it = r;
  }
  for (const QString& id : ids) ALines.push_back(latest.value(id, -1));
  return practices;
}

}  // namespace

bool PrepareOstatniaPraktyka(TfrmMonitDid&) {
  // The students with their practices, the latest for each listed student.
  const QString listed = PrintStoreText("PRN_STUDENTS_TABLE");
  static const QRegularExpression studentsFirst(QStringLiteral("^E_STUDENTS\\s+S(?=\\s|$)"),
                                                QRegularExpression::CaseInsensitiveOption);
  std::vector<int> lines;
  std::unique_ptr<TDbTable> practices;
  if (const QRegularExpressionMatch m = studentsFirst.match(listed); m.hasMatch()) {
    practices = ReadStudentsWithPractices(listed.mid(m.capturedLength()), lines);
    if (!practices) return false;
    if (lines.empty()) {
      MsgInfo(QStringLiteral("Brak danych do wydruku."));
      return false;
    }
  } else {
    practices = ReadPracticesOfStudents(listed, lines);
    if (!practices) return false;
  }
  struct TOut {
    const char* Name;
    const char* Column;
    bool Date;
  };
  static const TOut outs[] = {
      {"P_KIND", "PRACT.KIND", false},          {"P_DATE_FROM", "PRACT.DATE_FROM", true},
      {"P_DATE_TO", "PRACT.DATE_TO", true},     {"P_MARK", "PRACT.MARK", false},
      {"P_ZALICZONO", "PRACT.ZALICZONO", false}, {"P_ZREALIZOWANO", "PRACT.ZREALIZOWANO", false},
      {"P_CONTRACTNO", "PRACT.CONTRACT_NO", false}, {"P_CARER", "PRACT.CARER_NAME", false},
      {"P_SEMNO", "PRACT.SEMNO", false},        {"P_COMMENTS", "PRACT.COMMENTS", false},
      {"F_NAME1", "PFIRM.NAME1", false},        {"F_NAME2", "PFIRM.NAME2", false},
      {"F_ADDRESS", "PFIRM.ADDRES", false},     {"F_BOSS_NAME", "PFIRM.BOSS_NAME", false},
      {"F_PHONES", "PFIRM.PHONES", false}};
  // One pass a list, each taken by the store whole. The dates are
  // DBDateStr's (yyyy-mm-dd or empty) and the store empties the null text,
  // so the passes cutting a time off the dates and emptying the firm's null
  // texts would change nothing: they are not made.
  TVariableCUBE& store = VariableCUBE();
  for (const TOut& o : outs) {
    // The columns are looked up by name once: a lookup walks every column.
    const int col = practices->FieldIndexOf(QString::fromLatin1(o.Column));
    // The values are written in place, a line without a practice empty.
    QStringList values(qsizetype(lines.size()));
    QString* out = values.data();
    // A cell equal to the one of the line above shares its text; each
    // distinct date text converted once. No value is the null text.
    // A cell read as the one of the line above (its raw text) takes that
    // line's value without being trimmed or compared again.
    QHash<QString, QString> dates;
    QString cell, value;
    QStringView above;
    bool aboveRead = false;
    for (const int row : lines) {
      if (row < 0) {
        ++out;
        continue;
      }
      const QStringView raw = col < 0 ? QStringView() : practices->GetCellView_SL(row, col);
      if (!aboveRead || !SameCellText(raw, above)) {
        above = raw;
        aboveRead = true;
        if (const QStringView read = IsNullText(raw) ? QStringView() : raw.trimmed(); read != QStringView(cell)) {
          cell = read.toString();
          value = cell;
          if (o.Date) {
            auto known = dates.find(cell);
            if (known == dates.end()) known = dates.insert(cell, DBDateStr(cell));
            value = *known;
          }
        }
      }
      *out++ = value;
    }
    store.AddVariableDBLines(QString::fromLatin1(o.Name), std::move(values), QString(), true);
  }
  return true;
}

bool PreparePraktykiWOkresie(TfrmMonitDid&) {
  QString values, shown;
  if (!TfrmReportMonits::GetPluginParamValues(QStringLiteral("Parametry wydruku"),
                                               QStringLiteral("Data początkowa;Data końcowa"),
                                               QStringLiteral("DATE_FROM;DATE_TO"), QStringLiteral(" ; "),
                                               QStringLiteral(" ; "), QStringLiteral(" ; "), QStringLiteral(" ; "),
                                               QString(), values, shown))
    return false;
  QStringList answer = values.split(u'\n');
  // A blank date editor answers with its null text or the zero date.
  for (QString& a : answer) {
    a = a.trimmed();
    if (a.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 || a.left(4).toInt() < 1900) a.clear();
  }
  const QString from = answer.value(0), to = answer.value(1);
  QString where = PrintStoreText("PRN_STUDENTS_WHERE");
  if (!from.isEmpty()) where += QStringLiteral(" AND P.DATE_FROM >= ") + SqlText(from);
  if (!to.isEmpty()) where += QStringLiteral(" AND P.DATE_FROM <= ") + SqlText(to);
  if (where.startsWith(QLatin1String(" AND "))) where = where.mid(5);
  const QString students =
      ReplaceStudentTable(PrintStoreText("PRN_STUDENTS_TABLE"), QStringLiteral("E_STUDENTS S ON S.ID = P.STUD_ID"));
  const QString table = QStringLiteral("E_PRACTICES P LEFT JOIN ") + students + QStringLiteral(" LEFT JOIN ") +
                        QStringLiteral("C_FIRMS") + QStringLiteral(" F ON F.ID = P.FIRM_ID");
  QString order = PrintStoreText("PRN_STUDENTS_ORDER");
  order = order.isEmpty() ? QStringLiteral("P.DATE_FROM, P.ID") : order + QStringLiteral(", P.DATE_FROM, P.ID");
  if (!SELECTToSlot(QStringLiteral("ID00260021"), 1, table,
                    QStringLiteral("P.ID|P.KIND, P.DATE_FROM, P.DATE_TO, P.MARK, P.COMMENTS, P.CONTRACT_NO, "
                                   "P.CARER_NAME, P.SEMNO as PSEMNO, F.NAME1, F.NAME2, F.ADDRES, F.BOSS_NAME, "
                                   "F.PHONES, S.NAME, S.FORENAME, S.ALBUM, S.YEARNO, S.SEMNO, S.MJR"),
                    where, order)) {
    MsgError(QStringLiteral("Błąd odczytu danych o praktykach!"));
    return false;
  }
  TDbTable* read = DbTableSlot(1);
  if (!read || read->Count() == 0) return false;
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kEwdStudents);
  AddDBListsFromDBTable(read, QString(), kEwdStudents, QString(), QString());
  store.AlterVariable(QStringLiteral("DATE_FROM"), dbloCutTimeSafe, QString());
  store.AlterVariable(QStringLiteral("DATE_TO"), dbloCutTimeSafe, QString());
  for (const char* n : {"NAME1", "NAME2", "ADDRES", "BOSS_NAME", "PHONES"})
    store.AlterVariable(QString::fromLatin1(n), dbloReplaceNullStr, QString());
  if (TDebug::Instance().Debug)
    TDebug::Instance().SaveToFile(store.SerializeToString(kEwdStudents).split(u'\n'), QStringLiteral("pratices.csv"));
  return true;
}

bool PrepareDlugPunktowy(TfrmMonitDid&) {
  if (!SELECTToSlot(QStringLiteral("ID00260022"), 3, PrintStoreText("PRN_STUDENTS_TABLE"),
                    QStringLiteral("S.ID|S.UNV, S.DEGNO, S.ALBUM, S.NAME, S.FORENAME, S.FORENAME2, S.SSYS, S.STYP, "
                                   "S.SEMNO, S.YEARNO"),
                    PrintStoreText("PRN_STUDENTS_WHERE"), OrderWithStudentKey(PrintStoreText("PRN_STUDENTS_ORDER")))) {
    MsgError(QStringLiteral("Błąd podczas odczytu listy studentów!"));
    return false;
  }
  TDbTable* read = DbTableSlot(3);
  QStringList debts;
  if (read) {
    ProgressStart(QStringLiteral("Pobieranie kursów studentów..."), false, read->Count());
    auto progress = qScopeGuard([] { ProgressFinish(); });
    read->First();
    for (int r = 0; r < read->Count(); ++r, read->NextRow()) {
      TCoursesParams p;
      p.SetDefaults();
      p.Unv = Cell(*read, QStringLiteral("UNV")).toInt();
      p.Album = Cell(*read, QStringLiteral("ALBUM")).toInt();
      p.Degno = Cell(*read, QStringLiteral("DEGNO")).toInt();
      p.DeletedCourses = false;
      p.SkipFailedSemesters = false;
      p.TitleFormat = 0;
      p.SemWhere.clear();
      p.LongTeacherName = true;
      float debt = 0;
      if (const auto courses = TFunctions::GetStudyCourses(p))
        for (int i = 0; i < courses->Count(); ++i)
          if (const TBaseStudentCourse* c = courses->Courses().Item(i); c && c->Failed)
            debt += static_cast<float>(c->Hours);
      debts << SQLFloat(4, debt);
      ProgressStep();
    }
  }
  TVariableCUBE& store = VariableCUBE();
  store.RemoveVariablesInGroup(kEwdStudents);
  if (read) AddDBListsFromDBTable(read, QString(), kEwdStudents, QString(), QString());
  StorePrintList(QStringLiteral("DLUG"), debts, kEwdStudents);
  return true;
}

bool PrepareRejestrDokumentow(TfrmMonitDid& W) {
  // The card statuses enter an IN list: integers or quoted codes only.
  const QString statuses = W.ParamText(QStringLiteral("ELS_STATUS"));
  static const QRegularExpression list(
      QStringLiteral("^\\s*(\\d+|'[^']*')(\\s*,\\s*(\\d+|'[^']*'))*\\s*$"));
  if (!list.match(statuses).hasMatch()) {
    MsgError(QStringLiteral("(PrepareRejestrDokumentow) Parametr ELS_STATUS musi być listą liczb lub kodów w "
                            "apostrofach rozdzielonych przecinkami: [b]%1[/b]")
                 .arg(statuses.toHtmlEscaped()));
    return false;
  }
  auto ids = SELECTToTable(QString(), PrintStoreText("PRN_STUDENTS_TABLE"), QStringLiteral("S.ID|"),
                           PrintStoreText("PRN_STUDENTS_WHERE"), QStringLiteral("S.ID"), tmSimple, 2);
  if (!ids) return false;
  QStringList quoted;
  ids->First();
  for (int r = 0; r < ids->Count(); ++r, ids->NextRow()) quoted << SqlText(Cell(*ids, QStringLiteral("ID")));
  QString in;
  if (quoted.isEmpty()) in = QStringLiteral("1=0");
  else TOOL_MakeInConditionFromCommaText(QStringLiteral("S.ID"), quoted.join(u','), QString(), in);
  WaitStart(QStringLiteral("Przygotowywanie danych studentów"));
  auto wait = qScopeGuard([] { WaitEnd(); });
  const QString table = QStringLiteral("E_STUDENTS S left join SELS_LEG LEG on S.ALBUM=") +
                        TDatabase::Driver().CastInt(QStringLiteral("LEG.STUDENT_NUMBER")) +
                        QStringLiteral(" AND LEG.STATUS in (") + statuses + u')';
  auto read = SELECTToTable(
      QString(), table,
      QStringLiteral("S.ID,S.ALBUM, S.NAME, S.FORENAME, S.FORENAME2, S.DEGNO, S.START_DATE, S.ALB_SIG_DIF, "
                     "S.ELS_APPDATE, S.ELS_APPLICATION, S.ELS_ISSDATE,  S.ELS_ISSUED, S.ALB_SIGNIN, LEG.ISSUE_DATE, "
                     "LEG.DUE_DATE, LEG.STATUS,LEG.STATUS_DATE, LEG.STATUS_ADDITIONAL_DATA"),
      in, QStringLiteral("S.ALBUM, S.DEGNO"), tmSimple, 2);
  if (!read) return false;
  const QString group = QStringLiteral("VARGRP_DOCUREG");
  VariableCUBE().RemoveVariablesInGroup(group);
  AddDBListsFromDBTable(read.get(), QString(), group, QStringLiteral("---"), QString());
  return true;
}

bool PrepareListaBrakow(TfrmMonitDid&) {
  QString sem;
  TOOL_ChooseSemester(QStringLiteral("Wybierz semestr, dla którego chcesz wydrukować listę braków programowych:"),
                      QString(), QString(), false, QString(), sem);
  sem = sem.trimmed();
  if (sem.isEmpty()) return true;
  auto students = ReadListedStudents(QStringLiteral("S.ALBUM,S.DEGNO,S.UNV,S.NAME,S.FORENAME"),
                                     QStringLiteral("Przygotowanie danych studentów..."), 250);
  if (!students) return false;
  QStringList types, names, who, ids;
  ProgressStart(QStringLiteral("Przygotowanie danych studentów..."), false, students->Count());
  auto progress = qScopeGuard([] { ProgressFinish(); });
  students->First();
  for (int r = 0; r < students->Count(); ++r, students->NextRow()) {
    const QString id = Cell(*students, QStringLiteral("ID")), album = Cell(*students, QStringLiteral("ALBUM"));
    QString reply;
    SQLGenerateMissing(sem, Cell(*students, QStringLiteral("UNV")), album, Cell(*students, QStringLiteral("DEGNO")),
                       reply);
    ProgressStep();
    if (reply.contains(QLatin1String("B027"))) continue;
    QStringList fields = reply.split(QStringLiteral("{#}"));
    // The server link has shown the refusal.
    if (fields.value(0).trimmed() != u"OK") return false;
    const QString parts[3] = {fields.value(1), fields.value(2), fields.mid(3).join(u'\n')};
    const QString student = Cell(*students, QStringLiteral("NAME")) + u' ' + Cell(*students, QStringLiteral("FORENAME")) +
                            QStringLiteral(" (") + album + u')';
    for (int t = 0; t < 3; ++t) {
      QString part = parts[t];
      part.replace(QStringLiteral("{$}"), QStringLiteral("\n")).replace(QStringLiteral("||"), QStringLiteral("\n"));
      for (const QString& line : part.trimmed().split(u'\n')) {
        const QString name = line.trimmed();
        if (name.isEmpty()) continue;
        ids << id;
        who << student;
        types << QString::number(t);
        names << name;
      }
    }
  }
  progress.dismiss();
  ProgressFinish();
  if (ids.isEmpty()) {
    MsgInfo(QStringLiteral("Brak danych do wydruku."));
    return false;
  }
  const QString group = QStringLiteral("DID_MISSING_CRS");
  VariableCUBE().RemoveVariablesInGroup(group);
  VariableCUBE().AddVariableString(QStringLiteral("MISS_SEM"), sem, group);
  StorePrintList(QStringLiteral("MISS_TYPE"), types, group);
  StorePrintList(QStringLiteral("MISS_NAME"), names, group);
  StorePrintList(QStringLiteral("MISS_STUDENT"), who, group);
  StorePrintList(QStringLiteral("MISS_STUD_ID"), ids, group);
  return true;
}

void InstallStudentPrintoutKinds() {
  const auto direct = [](TMonitDidType AType, bool (*ABuild)(TfrmMonitDid&)) {
    TMonitDidKind kind;
    kind.Build = ABuild;
    RegisterMonitDidKind(AType, kind);
  };
  direct(mdtOstatniaPraktyka, PrepareOstatniaPraktyka);
  direct(mdtPraktykiWOkresie, PreparePraktykiWOkresie);
  direct(mdtDlugPunktowy, PrepareDlugPunktowy);
  direct(mdtRejestrDokumentow, PrepareRejestrDokumentow);
  direct(mdtListaBrakow, PrepareListaBrakow);
}
