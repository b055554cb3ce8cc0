/*
 * Reads teachers, keeps their dated history rows in D_TCHSEM and sums their teaching duty. A
 * history row's degree and engagement are copied into the courses and dissertations of the
 * semesters it governs. Adding or updating a row therefore ends in SyncHistory, which looks up the
 * neighbouring rows and hands a semester condition to WriteGoverned; a deletion works out its own
 * condition and source row. The writes share one statement object, SharedUIS, and a QUICK_ value
 * is fetched after its select, so each must be finished with before the next one starts.
 */
#include "middletier/Gateway.E.Teacher.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/MiddleTier.Dates.h"
#include "middletier/MiddleTier.ReplyText.h"
#include "platform/core/SysUtils.h"

namespace {

// ReadTeacher fetches these columns by name, so a field added there must be added here too.
const QString kTeacherFields = QStringLiteral("ID,CODE,DEGREE,NAME,FORENAME,EMAIL,PHONE_PRIV,ENG,STATUS,REC_KIND,DUNV,DFAC,DINS");
const QString kHistoryFields = QStringLiteral(
    "ID,CODE,SEM,DEGREE,NAME,ENG,STATUS,DUNV,DFAC,DINS,DUTY_CX,DUTY_COR,DUTY_LOW,OP_DATE,"
    "CREATE_TIME AS CREATED_AT,CHANGE_TIME AS CHANGED_AT,CREATE_USER AS CREATED_BY,CHANGE_USER AS CHANGED_BY");
// The first row in this order is the teacher's current one. GetCurrentHistoryID and
// GetCurrentHistory must both use it, or the Current flag and the current record could disagree.
const QString kNewestFirst = QStringLiteral("OP_DATE DESC, CREATE_TIME DESC, ID");
// Not the exact reverse of the order above: rows equal in both date and creation time come by
// ascending ID in both.
const QString kOldestFirst = QStringLiteral("OP_DATE ASC, CREATE_TIME ASC, ID");
const QString kHistoryTable = QStringLiteral("D_TCHSEM");

QString CodeIs(const QString& AColumn, const QString& ACode) { return AColumn + " = " + QuotedStr(ACode); }

// The text in which the OP_DATE conditions below get their date; it carries no time of day.
QString DateText(TDateTime ADate) { return DateToStr(ADate); }

// Builds a record from a row read with kHistoryFields. ACurrentID is the ID of the teacher's
// newest row, found beforehand, because a row cannot tell by itself whether a newer one exists.
std::unique_ptr<TTeacherHistory> HistoryFromRow(const TDbRecord& ARow, int ACurrentID) {
  auto h = std::make_unique<TTeacherHistory>();
  h->ID = ARow.GetAsInteger(QStringLiteral("ID"));
  h->Code = ARow.GetValue(QStringLiteral("CODE")).trimmed();
  h->Name = ARow.GetValue(QStringLiteral("NAME"));
  h->Degree = ARow.GetAsInteger(QStringLiteral("DEGREE"));
  h->Engagement = ARow.GetAsInteger(QStringLiteral("ENG"));
  h->Status = ARow.GetAsInteger(QStringLiteral("STATUS"));
  h->Sem = ARow.GetAsInteger(QStringLiteral("SEM"));
  h->Duty.Lowering = ARow.GetAsInteger(QStringLiteral("DUTY_LOW"));
  h->Duty.Correction = ARow.GetAsInteger(QStringLiteral("DUTY_COR"));
  // An empty or unreadable factor counts as 0.
  h->Duty.CX = StrAsFloatDef(ARow.GetValue(QStringLiteral("DUTY_CX")).trimmed(), 0);
  h->DidUnitVector.SetUniversity(ARow.GetAsInteger(QStringLiteral("DUNV")));
  h->DidUnitVector.SetFaculty(ARow.GetAsInteger(QStringLiteral("DFAC")));
  h->DidUnitVector.SetInstitute(ARow.GetAsInteger(QStringLiteral("DINS")));
  // The audit columns under names of their own: a record answers its audit
  // fields with the values a write would put.
  h->Footer.CreateUser = ARow.GetAsInteger(QStringLiteral("CREATED_BY"));
  h->Footer.ChangeUser = ARow.GetAsInteger(QStringLiteral("CHANGED_BY"));
  // The time of day is dropped, so that the record's date agrees with the date-only conditions
  // built from it later.
  h->OperationDate = DateOf(StrictDateTime(ARow.GetValue(QStringLiteral("OP_DATE"))));
  h->Footer.CreateTime = StrictDateTime(ARow.GetValue(QStringLiteral("CREATED_AT")));
  h->Footer.ChangeTime = StrictDateTime(ARow.GetValue(QStringLiteral("CHANGED_AT")));
  h->Current = h->ID == ACurrentID;
  return h;
}

// Rows of the history table, at most ALimit (all for 0); none when the read
// fails.
std::unique_ptr<TDbTable> ReadRows(const QString& AFields, const QString& AWhere, int ALimit, const QString& AOrder) {
  auto table = std::make_unique<TDbTable>(kHistoryTable, AFields, QStringLiteral("ID"), AWhere, AOrder);
  // Clearing the rows lets the callers loop over the table without asking whether the read
  // succeeded.
  if (!table->ReadFromTable_Limit(ALimit, QString(), QString(), drmNormal, false)) table->ClearRows();
  return table;
}

// Called before the record is touched, so a null record raises before any SQL is sent.
void RequireRecord(const TTeacherHistory* AHistory) {
  if (!AHistory) throw EInvalidPointer(QString());
}

// SEM >= from and sem < to; from on when there is no upper end.
QString SemRange(int AFrom, int ATo) {
  // SemRange(5, 8) gives "SEM >= 5 and sem < 8", which leaves semester 8 to the row that starts
  // it; SemRange(5, -1) gives "SEM >= 5".
  return ATo < 0 ? QStringLiteral("SEM >= %1").arg(AFrom) : QStringLiteral("SEM >= %1 and sem < %2").arg(AFrom).arg(ATo);
}

}  // namespace

// ------------------------------------------------------------------ teachers

TTeacherPtr TTeacherGateway::ReadTeacher(const QString& AWhere) {
  // The lookups by ID, code and name all end here. A failed read and an empty one both give
  // NullTeacherPtr, and of several matching rows the first one returned is taken.
  auto table = SELECTToTable(QStringLiteral("ID00260002"), QStringLiteral("E_TEACHERS"), kTeacherFields, AWhere,
                             QString(), tmFullTable);
  if (!table || table->Count() == 0) return NullTeacherPtr();
  const TDbRecord& r = *table->GetRecordByNumber(0);
  auto t = std::make_shared<TTeacher>();
  t->ID = r.GetAsInteger(QStringLiteral("ID"));
  t->Code = r.GetValue(QStringLiteral("CODE")).trimmed();
  t->Degree = r.GetAsInteger(QStringLiteral("DEGREE"));
  t->Name = r.GetValue(QStringLiteral("NAME"));
  t->Forename = r.GetValue(QStringLiteral("FORENAME"));
  t->Email = r.GetValue(QStringLiteral("EMAIL"));
  t->Phone = r.GetValue(QStringLiteral("PHONE_PRIV"));
  t->Engagement = r.GetAsInteger(QStringLiteral("ENG"));
  t->Status = r.GetAsInteger(QStringLiteral("STATUS"));
  t->RecKind = r.GetAsInteger(QStringLiteral("REC_KIND"));
  t->DidUnitVector.SetUniversity(r.GetAsInteger(QStringLiteral("DUNV")));
  t->DidUnitVector.SetFaculty(r.GetAsInteger(QStringLiteral("DFAC")));
  t->DidUnitVector.SetInstitute(r.GetAsInteger(QStringLiteral("DINS")));
  return t;
}

TTeacherPtr TTeacherGateway::GetTeacherByID(int AID) { return ReadTeacher(QStringLiteral("ID='%1'").arg(AID)); }

TTeacherPtr TTeacherGateway::GetTeacherByCode(const QString& ACode) { return ReadTeacher(CodeIs("CODE", ACode)); }

TTeacherPtr TTeacherGateway::GetTeacherByNameForename(const QString& AName, const QString& AForename) {
  // Both sides are upper-cased, so letter case does not matter. The two values go in by one arg
  // call, which keeps a "%2" inside a name from being taken for a placeholder.
  return ReadTeacher(QStringLiteral("UPPER(NAME) = %1 AND UPPER(FORENAME) = %2")
                         .arg(QuotedStr(UpperCasePL(AName)), QuotedStr(UpperCasePL(AForename))));
}

// ------------------------------------------------------------------- history

int TTeacherGateway::GetCurrentHistoryID(const QString& ACode) {
  // -1 stands for no history, and also for a select that did not succeed.
  if (!QUICK_Select(QStringLiteral("ID"), kHistoryTable, CodeIs("CODE", ACode), kNewestFirst)) return -1;
  return QUICK_AsInteger(1, -1);
}

// AWhere and the teacher's code are joined into one condition. With an empty code no teacher
// condition is added, so AWhere must pick out the rows alone, as DeleteSemHistoryDate does by ID.
// An ALimit of 0 reads all rows.
TTeacherHistoryList TTeacherGateway::ReadHistory(const QString& ACode, const QString& AWhere, int ALimit,
                                                 const QString& AOrder) {
  const int currentID = GetCurrentHistoryID(ACode);
  QString where = AWhere;
  if (!ACode.isEmpty()) where = AddWhereCondition(where, "AND " + CodeIs("CODE", ACode));
  TTeacherHistoryList list;
  const auto rows = ReadRows(kHistoryFields, where, ALimit, AOrder);
  for (TDbRecord* r : *rows) list.push_back(HistoryFromRow(*r, currentID));
  return list;
}

// The order decides which row is meant, since only the first is read. Null when nothing matches or
// the read fails.
std::unique_ptr<TTeacherHistory> TTeacherGateway::ReadOneHistory(const QString& ACode, const QString& AWhere,
                                                                 const QString& AOrder) {
  TTeacherHistoryList list = ReadHistory(ACode, AWhere, 1, AOrder);
  if (list.empty()) return nullptr;
  return std::make_unique<TTeacherHistory>(*list.front());
}

// The row that has the last word in a semester is the one with the latest date in it. That date is
// found first, then the row is read by it; if several share the date, the earliest created is
// taken.
std::unique_ptr<TTeacherHistory> TTeacherGateway::GoverningRow(const QString& ACode, int ASem) {
  if (!QUICK_Select(QStringLiteral("MAX(OP_DATE)"), kHistoryTable,
                    QStringLiteral("SEM = %1 AND ").arg(ASem) + CodeIs("CODE", ACode)))
    return nullptr;
  const TDateTime last = StrictDateTime(QUICK_AsString(1));
  // MAX over no rows still returns one row, holding null, so a successful select does not prove
  // that the semester has a history.
  if (last.IsNull()) return nullptr;
  return ReadOneHistory(ACode, QStringLiteral("OP_DATE = '%1'").arg(DateText(last)), kOldestFirst);
}

std::unique_ptr<TTeacherHistory> TTeacherGateway::GetCurrentHistory(const QString& ACode) {
  return ReadOneHistory(ACode, QString(), kNewestFirst);
}

TTeacherHistoryList TTeacherGateway::GetSemHistoryDates(int ASemester, const QString& ACode) {
  // A negative semester means all semesters.
  const QString where = ASemester >= 0 ? QStringLiteral("SEM = %1 and").arg(ASemester) : QString();
  return ReadHistory(ACode, where, 0, kNewestFirst);
}

// The distinct semesters in the order of their newest rows: rows of semesters 8, 5, 5, 3 give 8,
// 5, 3.
QList<int> TTeacherGateway::GetSemHistory(const QString& ACode) {
  QList<int> sems;
  const auto rows = ReadRows(QStringLiteral("ID,SEM"), CodeIs("CODE", ACode), 0, kNewestFirst);
  for (TDbRecord* r : *rows) {
    const int sem = r->GetAsInteger(QStringLiteral("SEM"));
    if (!sems.contains(sem)) sems << sem;
  }
  return sems;
}

// Only fills the shared statement; the caller must run it before anything else calls Init on it,
// as WriteGoverned does.
void TTeacherGateway::PutHistory(const TTeacherHistory& AHistory) {
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  uis.Put(QStringLiteral("CODE"), AHistory.Code);
  uis.Put(QStringLiteral("DEGREE"), AHistory.Degree);
  uis.Put(QStringLiteral("NAME"), AHistory.Name);
  uis.Put(QStringLiteral("ENG"), AHistory.Engagement);
  uis.Put(QStringLiteral("STATUS"), AHistory.Status);
  uis.Put(QStringLiteral("DUNV"), AHistory.DidUnitVector.FUniversity);
  uis.Put(QStringLiteral("DINS"), AHistory.DidUnitVector.FInstitute);
  uis.Put(QStringLiteral("DFAC"), AHistory.DidUnitVector.FFaculty);
  uis.Put(QStringLiteral("DUTY_CX"), AHistory.Duty.CX);
  uis.Put(QStringLiteral("DUTY_COR"), AHistory.Duty.Correction);
  uis.Put(QStringLiteral("DUTY_LOW"), AHistory.Duty.Lowering);
  uis.PutDate(QStringLiteral("OP_DATE"), AHistory.OperationDate);
  // The semester is worked out from the operation date, and the record's own Sem field is not
  // consulted, so the stored semester and date cannot drift apart.
  uis.Put(QStringLiteral("SEM"), AHistory.SemFromDate());
}

// Keeps one row per teacher and date: if the date is already taken, its row is overwritten and the
// record gets that row's ID; otherwise a row is inserted and the record gets the new ID. An ID of
// -1 is reported as failure.
bool TTeacherGateway::AddHistoryRecord(TTeacherHistory* AHistory) {
  RequireRecord(AHistory);
  const QString sameDate =
      QStringLiteral("OP_DATE = '%1' AND ").arg(DateText(AHistory->OperationDate)) + CodeIs("CODE", AHistory->Code);
  const bool exists = QUICK_Select(QStringLiteral("ID"), kHistoryTable, sameDate, kNewestFirst);
  // Fetched at once, before the later statements and the neighbour lookups of SyncHistory run.
  const int existingID = exists ? QUICK_AsInteger(1, -1) : -1;
  PutHistory(*AHistory);
  if (exists) {
    AHistory->ID = existingID;
    SharedUIS().UpdateE(kHistoryTable, sameDate, tfWithFooter);
  } else {
    AHistory->ID = SharedUIS().InsertGetIDE(kHistoryTable, tfWithFooter);
  }
  SyncHistory(*AHistory, soInsert);
  return AHistory->ID != -1;
}

// The record must carry the ID of a stored row. False is returned only when the update answers -1.
bool TTeacherGateway::UpdateHistoryRecord(TTeacherHistory* AHistory) {
  RequireRecord(AHistory);
  PutHistory(*AHistory);
  const int n = SharedUIS().UpdateE(kHistoryTable, QStringLiteral("ID=%1").arg(AHistory->ID), tfWithFooter);
  SyncHistory(*AHistory, soEdit);
  return n != -1;
}

// Removes one row and gives the semesters it governed the values of another. With rows in
// semesters 3, 5 and 8, deleting 5 writes the row of 3 to "SEM >= 5 and sem < 8". Deleting 3
// writes the row of 5 to "SEM >= 3 and sem < 5". Deleting 8 writes the row of 5 to "SEM >= 8". If
// no other row is left, nothing is written.
void TTeacherGateway::DeleteSemHistoryDate(int AID) {
  // Read before the delete, because the row's code and date are needed afterwards to find its
  // neighbours.
  const std::unique_ptr<TTeacherHistory> deleted =
      ReadOneHistory(QString(), QStringLiteral("ID = %1").arg(AID), kNewestFirst);
  if (!deleted) return;
  SQL::DeleteE(kHistoryTable, QStringLiteral("ID = %1").arg(AID));
  const QString date = DateText(deleted->OperationDate);
  const std::unique_ptr<TTeacherHistory> next =
      ReadOneHistory(deleted->Code, QStringLiteral("OP_DATE > '%1'").arg(date), kOldestFirst);
  const int deletedSem = deleted->SemFromDate();
  const int nextSem = next ? next->SemFromDate() : -1;
  // A later row of the same semester governs it still.
  if (next && nextSem == deletedSem) return;
  // The deleted row's semesters take the values of the row before it, or,
  // with none before it, of the row that governs the next row's semester.
  std::unique_ptr<TTeacherHistory> source =
      ReadOneHistory(deleted->Code, QStringLiteral("OP_DATE < '%1'").arg(date), kNewestFirst);
  if (!source && next) {
    source = GoverningRow(deleted->Code, nextSem);
    if (!source) source = std::make_unique<TTeacherHistory>(*next);
  }
  if (source) WriteGoverned(*source, SemRange(deletedSem, nextSem));
}

// Semester of the nearest row strictly after or before the date, -1 without one. The strict
// comparison keeps the record's own row out, and the sort order puts the nearest row first.
int TTeacherGateway::NeighbourSem(const QString& ACode, TDateTime ADate, bool AAfter) {
  const QString where = QStringLiteral("OP_DATE %1 '%2' AND ").arg(AAfter ? ">" : "<", DateText(ADate)) +
                        CodeIs("CODE", ACode);
  if (!QUICK_Select(QStringLiteral("SEM"), kHistoryTable, where, AAfter ? kOldestFirst : kNewestFirst)) return -1;
  return QUICK_AsInteger(1, -1);
}

// Chooses the semesters to rewrite from the semester S of the row, P of the row before it and N of
// the row after it, -1 meaning none. An empty result means that a later row governs and nothing is
// to be written. For an insert with S=5, P=3, N=8 the result is "SEM >= 5 and sem < 8".
QString TTeacherGateway::SyncCondition(int S, int P, int N, TSyncOperation AOperation) {
  const bool del = AOperation == soDelete;
  const QString only = del ? QStringLiteral("SEM <= %1").arg(S) : QStringLiteral("SEM = %1").arg(S);
  if (P < 0 && N < 0) return only;
  // Both neighbours lie in one semester, so this row does too, and the later neighbour keeps the
  // last word.
  if (N == P) return QString();
  // The newest row of an insert or edit touches its own semester alone, not the ones after it.
  if (N < 0) return only;
  if (P < 0 && N == S) return QString();
  if (P < 0) return del ? only : SemRange(S, N);
  // A row of the previous row's semester followed by a row of another one
  // governs its semester up to that one, as any row between two others.
  if (S == N) return QString();
  return SemRange(S, N);
}

bool TTeacherGateway::SyncHistory(const TTeacherHistory& AHistory, TSyncOperation AOperation) {
  const int S = AHistory.SemFromDate();
  const int P = NeighbourSem(AHistory.Code, AHistory.OperationDate, false);
  const int N = NeighbourSem(AHistory.Code, AHistory.OperationDate, true);
  const QString condition = SyncCondition(S, P, N, AOperation);
  // An empty condition must not reach WriteGoverned: there it would no longer limit the update to
  // certain semesters.
  if (!condition.isEmpty()) WriteGoverned(AHistory, condition);
  return false;
}

// Copies the degree and engagement into two tables, for this teacher's rows in the semesters of
// ASemCondition. The shared statement is initialised again between them, since the column names
// differ.
void TTeacherGateway::WriteGoverned(const TTeacherHistory& AHistory, const QString& ASemCondition) {
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  uis.Put(QStringLiteral("TDEG"), AHistory.Degree);
  uis.Put(QStringLiteral("TENG"), AHistory.Engagement);
  uis.UpdateE(QStringLiteral("D_COURSES"), AddWhereCondition(ASemCondition, "and " + CodeIs("TCH_CD", AHistory.Code)));

  // The condition is written for a plain SEM column. The dissertation's semester stands in
  // E_DISSERTATION, joined below as e, so "SEM = 5" has to become "e.SEM = 5".
  const QString dissertationSems = ReplaceAll(QStringLiteral("SEM"), QStringLiteral("e.SEM"), ASemCondition, true);
  uis.Init();
  uis.Put(QStringLiteral("DEGREE_ID"), AHistory.Degree);
  uis.Put(QStringLiteral("ENGAGEMENT_ID"), AHistory.Engagement);
  uis.UpdateE(QStringLiteral("E_DISSERTATION_TCH"),
              QStringLiteral("ID IN (SELECT dt2.ID FROM E_DISSERTATION_TCH dt2 "
                             "JOIN E_DISSERTATION e ON (dt2.DISSERTATION_ID = e.ID) "
                             "JOIN E_TEACHERS t ON (dt2.TEACHER_ID = t.ID) WHERE (%1) AND ")
                      .arg(dissertationSems) +
                  CodeIs("t.CODE", AHistory.Code) + ")");
}

// ---------------------------------------------------------------------- duty

// The sums go in pages of this many teachers: each page is a request that
// sums the assignments again, so a faculty's sums come in one.
constexpr int kDutyPageRows = 5000;

// Sums hours times the OB.CX factor per teacher, keyed by teacher code. An empty list sets no
// limit on its side. Only teachers with matching assignments appear, so a caller must expect codes
// to be absent from the map.
TTeacherDutyMap TTeacherGateway::GetTeacherDuty(const QList<int>& ASemesters, const QStringList& ATeacherCodes) {
  QStringList sems, codes;
  for (int s : ASemesters) sems << QString::number(s);
  for (const QString& c : ATeacherCodes) codes << QuotedStr(c);
  QString where;
  // The semester is compared as "+ 0" so that the database finds the rows
  // by the teachers' codes (their index) and tests only those against the
  // list; found by the semesters, every assignment of them was tested
  // against the whole list (Firebird tests an IN list item by item).
  if (!sems.isEmpty()) where = QStringLiteral("UT.SEM + 0 in (%1)").arg(sems.join(','));
  if (!codes.isEmpty()) where = AddWhereCondition(where, QStringLiteral("and UT.TCH_CD in (%1)").arg(codes.join(',')));
  TTeacherDutyMap result;
  auto table = SELECTToTable(
      QStringLiteral("ID00260002"),
      QStringLiteral("D_UTSTCH UT LEFT JOIN E_TEACHERS T ON (T.CODE=UT.TCH_CD) LEFT JOIN DIC_OVERBASE OB on (OB.CD=UT.CX)"),
      QStringLiteral("T.ID|SUM(UT.HR*OB.CX) AS CALC_DUTY, UT.TCH_CD, T.ENG, T.DUTY_CX, T.DUTY_COR, T.DUTY_LOW, T.DUTY, "
                     "T.OVERDUTY"),
      where, QString(), tmSimple, 0,
      QStringLiteral(" T.ID, T.ENG, T.DUTY_CX, T.DUTY_COR, T.DUTY_LOW, UT.TCH_CD, T.DUTY, T.OVERDUTY"), QString(), false,
      drmNormal, kDutyPageRows);
  if (!table) return result;
  // The rows read in place (a faculty's teachers), as their records read.
  TSimpleCells cells(*table);
  // Column positions are looked up once, before the loop, and reused for each row.
  const int id = cells.Column(QStringLiteral("ID")), code = cells.Column(QStringLiteral("TCH_CD")),
            eng = cells.Column(QStringLiteral("ENG")), cx = cells.Column(QStringLiteral("DUTY_CX")),
            cor = cells.Column(QStringLiteral("DUTY_COR")), low = cells.Column(QStringLiteral("DUTY_LOW")),
            duty = cells.Column(QStringLiteral("DUTY")), overduty = cells.Column(QStringLiteral("OVERDUTY")),
            calc = cells.Column(QStringLiteral("CALC_DUTY"));
  for (int r = 0; r < table->Count(); ++r) {
    cells.SetRow(r);
    auto t = std::make_shared<TTeacher>();
    t->ID = cells.Int(id);
    // Trimmed because it becomes the map key, which callers look up without padding.
    t->Code = cells.Value(code).trimmed();
    t->Engagement = cells.Int(eng);
    t->Duty.CX = cells.Float(cx);
    t->Duty.Correction = cells.Int(cor);
    t->Duty.Lowering = cells.Int(low);
    t->Duty.Duty = cells.Float(duty);
    t->Duty.Overbase = cells.Float(overduty);
    const float hours = float(cells.Float(calc));
    result.insert(t->Code, {t, hours});
  }
  return result;
}
