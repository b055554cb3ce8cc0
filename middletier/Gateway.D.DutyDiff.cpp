/*
 * Reads and stores the modifications of teachers' duty and the closing flags of a semester.
 * Queries for modifications go through ReadDiffs(); single rows are read as records, lists in
 * place through TTableCells, and both become objects in DiffFromRow(). An absence points to its
 * substitution's row by the SUBSTITUTION column, where -1 means none, and a DIFF_REASON of -1
 * marks the substitution row itself. The writers build their statements in the one SharedUIS()
 * object, so each statement has to begin with Init().
 */
#include "middletier/Gateway.D.DutyDiff.h"

#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.D.UnitDay.h"
#include "middletier/MiddleTier.Dates.h"
#include "middletier/MiddleTier.ReplyText.h"
#include "platform/core/SysUtils.h"

#include <QHash>
#include <optional>

namespace {

const QString kDiffTable = QStringLiteral("D_DUTY_DIFF");
const QString kDiffFields = QStringLiteral(
    "DD.ID, DD.SUBSTITUTION, DD.CODE, DD.DIFF_REASON, DD.DIFF_FROM, DD.DIFF_TO, DD.HR, DD.SEM, DD.UTS_CD, DD.DELETED, "
    "T.NAME, T.FORENAME, T.ENG, T.DEGREE");
// The left join keeps a modification whose teacher has no row in E_TEACHERS; the object then has
// the code with empty names.
const QString kDiffJoin = QStringLiteral("D_DUTY_DIFF DD LEFT JOIN E_TEACHERS T ON (DD.CODE=T.CODE)");

// A list's rows are read in pages of this many (each page is a request).
constexpr int kListPageRows = 5000;

std::unique_ptr<TDbTable> ReadDiffs(const QString& ATable, const QString& AFields, const QString& AWhere, int ALimit,
                                    TTableMode AMode = tmFullTable) {
  auto table = std::make_unique<TDbTable>(ATable, AFields, QStringLiteral("DD.ID"), AWhere, QStringLiteral("DD.ID"));
  if (AMode != tmFullTable) {
    table->SetTableMode(AMode);
    table->SetRowBuffer(kListPageRows);
  }
  // A failed read leaves the table without rows, so the callers need to test only Count().
  if (!table->ReadFromTable_Limit(ALimit, QString(), QString(), drmNormal, false)) table->ClearRows();
  return table;
}

// The cells a modification is read of.
enum TDiffCell { dcID, dcCode, dcName, dcForename, dcDegree, dcEngagement, dcReason, dcSemester, dcFrom, dcTo, dcHours,
                 dcUnit, dcDeleted, dcForm, dcOfferCode, dcOfferName, dcCount };
// Indexed by TDiffCell: a cell added to the enum needs its name at the same position here, spelled
// as in the field lists of the queries.
const char* const kDiffCellNames[dcCount] = {"ID",  "CODE", "T.NAME", "T.FORENAME", "T.DEGREE", "T.ENG",
                                             "DIFF_REASON", "SEM", "DIFF_FROM", "DIFF_TO", "HR", "UTS_CD",
                                             "DELETED", "FRM_CD", "U.OFR_CD", "O.NAME"};

// A row's cells: of a record, or of a row of a tmSimple table read in place
// (a list reads thousands of rows, each of which would otherwise become a
// record of named fields; its columns are found once, its plain numbers
// read without a text). A null cell reads empty.
class TRecordCells {
public:
  explicit TRecordCells(const TDbRecord& ARow) : FRow(ARow) {}
  QString Value(TDiffCell ACell) const { return FRow.GetValue(QLatin1String(kDiffCellNames[ACell])); }
  bool Has(TDiffCell ACell) const { return FRow.FieldByName(QLatin1String(kDiffCellNames[ACell])) != nullptr; }
  // Never a match, so TextOf() falls through to Value(): a row read singly has no row before it to
  // share texts with.
  bool Same(TDiffCell, const QString&, bool) const { return false; }
  int Int(TDiffCell ACell) const { return StrAsIntDef(Trim(Value(ACell)), 0); }
  double Float(TDiffCell ACell) const { return StrAsFloatDef(Value(ACell).trimmed(), 0); }

private:
  const TDbRecord& FRow;
};

class TTableCells {
public:
  explicit TTableCells(const TDbTable& ATable) : FCells(ATable) {
    // A column that the query did not select gets a negative number, which Has() and Same() test
    // for.
    for (int c = 0; c < dcCount; ++c) FColumns[c] = FCells.Column(QLatin1String(kDiffCellNames[c]));
  }
  // Moves all the readers below to row ARow; call it before the first cell of each row is read.
  void SetRow(int ARow) { FCells.SetRow(ARow); }
  QString Value(TDiffCell ACell) const { return FCells.Value(FColumns[ACell]); }
  bool Has(TDiffCell ACell) const { return FColumns[ACell] >= 0; }
  // Whether the cell reads as AText (trimmed, with ATrimmed), a text not
  // empty: compared where the cell stands, without making a text of it.
  bool Same(TDiffCell ACell, const QString& AText, bool ATrimmed) const {
    if (FColumns[ACell] < 0 || AText.isEmpty()) return false;
    const QStringView cell = FCells.View(FColumns[ACell]);
    // The view shows the cell as it stands, where a null can be the word NULL. Value() reads such
    // a cell as empty, so it must not match an earlier text.
    if (cell.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return false;
    return (ATrimmed ? cell.trimmed() : cell) == QStringView(AText);
  }
  int Int(TDiffCell ACell) const { return FCells.Int(FColumns[ACell]); }
  double Float(TDiffCell ACell) const { return FCells.Float(FColumns[ACell]); }

private:
  TSimpleCells FCells;
  int FColumns[dcCount];
};

// The text of a cell; where it reads as AEarlier (a text of the row before:
// a teacher's modifications come one after another), that text shared.
template <typename TCells>
QString TextOf(const TCells& ARow, TDiffCell ACell, const QString* AEarlier, bool ATrimmed = false) {
  // Copying a QString shares its characters, so a run of rows of one teacher holds the code and
  // names in memory once.
  if (AEarlier && ARow.Same(ACell, *AEarlier, ATrimmed)) return *AEarlier;
  return ATrimmed ? ARow.Value(ACell).trimmed() : ARow.Value(ACell);
}

// The modification of a row; AHours, when given, takes its hours as read
// (before they are made single precision); ABefore, the row before's, whose
// texts the same cells share.
template <typename TCells>
std::unique_ptr<TDutyDiff> DiffFromRow(const TCells& ARow, double* AHours = nullptr,
                                       const TDutyDiff* ABefore = nullptr) {
  auto d = std::make_unique<TDutyDiff>();
  d->ID = ARow.Int(dcID);
  // Null for the first row and also after a row without a teacher; the teacher's texts are then
  // read afresh.
  const TTeacher* like = ABefore ? ABefore->Teacher.get() : nullptr;
  // Gives the address of the chosen text in the row before, or null when there is none, which is
  // the form TextOf() expects.
  const auto earlier = [ABefore](const QString TDutyDiff::*AText) { return ABefore ? &(ABefore->*AText) : nullptr; };
  const QString code = TextOf(ARow, dcCode, like ? &like->Code : nullptr, true);
  // A row without a code gets no teacher object, so users of the list have to test for one, as the
  // summing in GetDutyDiffListAndHours() does.
  if (!code.isEmpty()) {
    auto t = std::make_shared<TTeacher>();
    t->Code = code;
    t->Name = TextOf(ARow, dcName, like ? &like->Name : nullptr);
    t->Forename = TextOf(ARow, dcForename, like ? &like->Forename : nullptr);
    t->Degree = ARow.Int(dcDegree);
    t->Engagement = ARow.Int(dcEngagement);
    d->Teacher = t;
  }
  d->DiffReason = ARow.Int(dcReason);
  d->Semester = ARow.Int(dcSemester);
  d->DiffFrom = StrictDateTime(ARow.Value(dcFrom));
  d->DiffTo = StrictDateTime(ARow.Value(dcTo));
  const double hours = ARow.Float(dcHours);
  if (AHours) *AHours = hours;
  d->Hours = float(hours);
  d->UnitCode = TextOf(ARow, dcUnit, earlier(&TDutyDiff::UnitCode));
  d->Deleted = Char2Bool(ARow.Value(dcDeleted));
  // Starts as an empty modification, so that readers find an object here; GetDutyDiff() replaces
  // it when the row links to a substitution.
  d->Substitution = std::make_unique<TDutyDiff>();
  // Only the list query joins units and offers. For a single row the form column is absent and the
  // three offer fields keep their defaults.
  if (ARow.Has(dcForm)) {
    d->OfferForm = ARow.Int(dcForm);
    d->OfferCode = TextOf(ARow, dcOfferCode, earlier(&TDutyDiff::OfferCode));
    d->OfferName = TextOf(ARow, dcOfferName, earlier(&TDutyDiff::OfferName));
  }
  return d;
}

// Being no template, this overload is preferred for a TDbRecord and wraps it in the cell reader
// that the template needs.
std::unique_ptr<TDutyDiff> DiffFromRow(const TDbRecord& ARow) { return DiffFromRow(TRecordCells(ARow)); }

// The teachers' sums of modification hours: substitutions add, absences
// take, each step in single precision, into AHours at the end.
class THoursSums {
public:
  explicit THoursSums(QMap<QString, float>& AHours) : FHours(AHours) {}
  ~THoursSums() {
    // The sums reach the caller's map only here, so the object has to be destroyed before that map
    // is read.
    for (auto it = FSums.cbegin(); it != FSums.cend(); ++it) FHours[it.key()] = it.value();
  }
  THoursSums(const THoursSums&) = delete;
  THoursSums& operator=(const THoursSums&) = delete;
  void Add(const QString& ACode, int AReason, double AHours) {
    auto it = FSums.find(ACode);
    // A teacher's first row goes on from the sum the caller's map already holds, or from 0.
    if (it == FSums.end()) it = FSums.insert(ACode, FHours.value(ACode, 0));
    const double sum = it.value();
    // A negative reason is a substitution. From 0, a substitution of 2 hours and then an absence
    // of 1.5 give 2 and then 0.5. The sum is rounded to float after every row, so the order of the
    // rows can affect the last digits.
    it.value() = float(AReason < 0 ? sum + AHours : sum - AHours);
  }

private:
  QMap<QString, float>& FHours;
  QHash<QString, float> FSums;
};

template <typename TCells>
void AddHours(THoursSums& ASums, const TCells& ARow) {
  // Rows without a teacher code are summed under the empty key, as they are in
  // GetDutyDiffListAndHours().
  ASums.Add(ARow.Value(dcCode).trimmed(), ARow.Int(dcReason), ARow.Float(dcHours));
}

// Rows not flagged deleted of the semesters and teachers (all when a list
// is empty).
QString ListCondition(const QList<int>& ASemesters, const QStringList& ATeacherCodes) {
  // Semesters 3 and 4 add "and DD.SEM in (3,4)". Codes are texts and pass through QuotedStr()
  // first; an empty list adds nothing, since "in ()" would not be valid SQL.
  QStringList sems, codes;
  for (int s : ASemesters) sems << QString::number(s);
  for (const QString& c : ATeacherCodes) codes << QuotedStr(c);
  QString where = QStringLiteral("DD.DELETED = '%1'").arg(DBCharFalse());
  if (!sems.isEmpty()) where = AddWhereCondition(where, QStringLiteral("and DD.SEM in (%1)").arg(sems.join(',')));
  if (!codes.isEmpty()) where = AddWhereCondition(where, QStringLiteral("and DD.CODE in (%1)").arg(codes.join(',')));
  return where;
}

// Runs AWrites in a transaction of its own: false, with nothing sent, when
// the server does not open one; false after a rollback when a write raises.
template <typename F>
bool InTransaction(F AWrites) {
  if (!SQL::BeginTransaction()) return false;
  try {
    AWrites();
  } catch (const std::exception&) {
    SQL::RollBack();
    return false;
  }
  // A commit that fails is rolled back and reported just like a write that raised.
  if (SQL::Commit()) return true;
  SQL::RollBack();
  return false;
}

// Inserts one row with the meeting's times of AMeeting; the new key.
int InsertRow(const TDutyDiff& AMeeting, const QString& ACode, int AReason, float AHours) {
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  uis.Put(QStringLiteral("CODE"), ACode);
  uis.Put(QStringLiteral("DIFF_REASON"), AReason);
  // The times are stored as the same literals that GetDutyDiff() compares with, so the row can be
  // found again by equality.
  uis.Put(QStringLiteral("DIFF_FROM"), ExactTimeLiteral(AMeeting.DiffFrom), true);
  uis.Put(QStringLiteral("DIFF_TO"), ExactTimeLiteral(AMeeting.DiffTo), true);
  uis.Put(QStringLiteral("HR"), double(AHours));
  uis.Put(QStringLiteral("SEM"), AMeeting.Semester);
  uis.Put(QStringLiteral("UTS_CD"), AMeeting.UnitCode);
  uis.Put(QStringLiteral("DELETED"), AMeeting.Deleted);
  // No link yet: StoreSubstitution() sets the column on the absence once the substitution has a
  // key.
  uis.Put(QStringLiteral("SUBSTITUTION"), -1);
  return uis.InsertGetIDE(kDiffTable, tfWithFooter);
}

void SetColumn(int AID, const QString& AColumn, int AValue) {
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  uis.Put(AColumn, AValue);
  uis.UpdateE(kDiffTable, QStringLiteral("ID=%1").arg(AID));
}

void FlagDeleted(int AID) {
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  uis.Put(QStringLiteral("DELETED"), true);
  uis.UpdateE(kDiffTable, QStringLiteral("ID=%1").arg(AID));
}

// The substitution row of the absence and its link; inside the caller's
// transaction.
void StoreSubstitution(TDutyDiff& AAbsence) {
  // The insert comes first because the link needs the new key. Times, semester, unit and deleted
  // flag are taken from the absence; only the teacher and the hours come from the substitution.
  // The absence must already have its stored ID, and the substitution a teacher.
  TDutyDiff& sub = *AAbsence.Substitution;
  sub.ID = InsertRow(AAbsence, sub.Teacher->Code, -1, sub.Hours);
  SetColumn(AAbsence.ID, QStringLiteral("SUBSTITUTION"), sub.ID);
}

}  // namespace

std::unique_ptr<TDutyDiff> TDutyDiffGateway::GetDutyDiff(const TUnitDay& AUnitDay) {
  // Finds the absence of this teacher at exactly this meeting. A substitution row has the same
  // semester, unit and times under the substitute's code, so without the test on DIFF_REASON a
  // lookup for the substitute would take it for an absence. AUnitDay needs a teacher.
  const QString where =
      QStringLiteral("DD.SEM = %1 and DD.UTS_CD = %2 and DD.CODE = %3 and DD.DIFF_FROM = %4 and DD.DIFF_TO = %5 "
                     "and DD.DIFF_REASON <> -1 and DD.DELETED = '%6'")
          .arg(QString::number(AUnitDay.Semester), QuotedStr(AUnitDay.UnitCode), QuotedStr(AUnitDay.Teacher->Code),
               ExactTimeLiteral(AUnitDay.FullTimeFrom()), ExactTimeLiteral(AUnitDay.FullTimeTo()), DBCharFalse());
  auto table = ReadDiffs(kDiffJoin, kDiffFields, where, 1);
  // No match gives an empty modification, not null.
  if (table->Count() == 0) return std::make_unique<TDutyDiff>();
  std::unique_ptr<TDutyDiff> diff = DiffFromRow(*table->GetRecordByNumber(0));
  const int substitution = table->GetRecordByNumber(0)->GetAsInteger(QStringLiteral("SUBSTITUTION"));
  if (substitution != -1) {
    auto sub = ReadDiffs(kDiffJoin, kDiffFields, QStringLiteral("DD.ID = %1").arg(substitution), 1);
    // If the linked row is not found, the empty substitution made by DiffFromRow() stays.
    if (sub->Count() > 0) diff->Substitution = DiffFromRow(*sub->GetRecordByNumber(0));
  }
  return diff;
}

TDutyDiffList TDutyDiffGateway::GetDutyDiffList(const QList<int>& ASemesters, const QStringList& ATeacherCodes) {
  return GetDutyDiffListAndHours(ASemesters, ATeacherCodes, nullptr);
}

TDutyDiffList TDutyDiffGateway::GetDutyDiffListAndHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                                                        QMap<QString, float>* AHours) {
  // Units are matched by code and semester together. The left joins keep modifications whose unit
  // or offer is not found.
  auto table = ReadDiffs(
      kDiffJoin + QStringLiteral(" LEFT JOIN D_UNITS U on (DD.UTS_CD = U.CODE and DD.SEM = U.SEM) "
                                 "LEFT JOIN D_OFFER O on (U.OFR_CD = O.CODE) "),
      kDiffFields + QStringLiteral(", U.OFR_CD,  U.FRM_CD, O.NAME"), ListCondition(ASemesters, ATeacherCodes), -1,
      tmSimple);
  TDutyDiffList list;
  TTableCells cells(*table);
  std::optional<THoursSums> sums;
  // The sums are written into the caller's map when this object is destroyed, so the map is
  // complete only after the method has returned.
  if (AHours) sums.emplace(*AHours);
  for (int r = 0; r < table->Count(); ++r) {
    cells.SetRow(r);
    double hours = 0;
    list.push_back(DiffFromRow(cells, &hours, list.empty() ? nullptr : list.back().get()));
    // A modification joined to two units (or offers) of one code comes on
    // two rows in a row (the rows go by ID): its hours count once.
    const TDutyDiff& d = *list.back();
    // The current row is already the last in the list, so the one before it is at size() - 2. With
    // IDs 7, 7, 8 the hours of the first 7 and of the 8 are added.
    if (sums && (list.size() < 2 || list[list.size() - 2]->ID != d.ID))
      sums->Add(IsNullTeacher(d.Teacher.get()) ? QString() : d.Teacher->Code, d.DiffReason, hours);
  }
  return list;
}

QMap<QString, float> TDutyDiffGateway::GetDutyDiffHours(const QList<int>& ASemesters,
                                                        const QStringList& ATeacherCodes) {
  // Selects just what the sums need and leaves out the units and offers, whose joins are what can
  // repeat a modification in the list query.
  auto table = ReadDiffs(kDiffJoin, QStringLiteral("DD.ID, DD.CODE, DD.DIFF_REASON, DD.HR"),
                         ListCondition(ASemesters, ATeacherCodes), -1, tmSimple);
  QMap<QString, float> hours;
  {
    // The inner block destroys sums, and so fills hours, before hours is returned.
    THoursSums sums(hours);
    TTableCells cells(*table);
    for (int r = 0; r < table->Count(); ++r) {
      cells.SetRow(r);
      AddHours(sums, cells);
    }
  }
  return hours;
}

bool TDutyDiffGateway::AddDutyDiff(TDutyDiff* ADutyDiff) {
  if (!ADutyDiff) return false;
  // Kept because the new key is put into the object before it is known whether the commit
  // succeeds.
  const int savedID = ADutyDiff->ID;
  const bool done = InTransaction([&] {
    ADutyDiff->ID = InsertRow(*ADutyDiff, ADutyDiff->Teacher->Code, ADutyDiff->DiffReason, ADutyDiff->Hours);
    // Runs after the line above, whose key it uses to write the link into the absence's row.
    if (ADutyDiff->Substitution) StoreSubstitution(*ADutyDiff);
  });
  if (!done) {
    // Nothing was stored: the keys handed out in the rolled-back transaction are void.
    ADutyDiff->ID = savedID;
    if (ADutyDiff->Substitution) ADutyDiff->Substitution->ID = -1;
  }
  return done;
}

bool TDutyDiffGateway::AddSubstitution(TDutyDiff* ADutyDiff) {
  if (!ADutyDiff || !ADutyDiff->Substitution) return false;
  // For an absence that is already stored: its ID selects the row that receives the link.
  const bool done = InTransaction([&] { StoreSubstitution(*ADutyDiff); });
  if (!done) ADutyDiff->Substitution->ID = -1;
  return done;
}

bool TDutyDiffGateway::UpdateDutyDiff(TDutyDiff* ADutyDiff) {
  if (!ADutyDiff) return false;
  return InTransaction([&] {
    TUpdateInsertSQL& uis = SharedUIS();
    uis.Init();
    // Just these three columns change; times, semester, unit, deleted flag and link stay as
    // stored.
    uis.Put(QStringLiteral("CODE"), ADutyDiff->Teacher->Code);
    uis.Put(QStringLiteral("HR"), double(ADutyDiff->Hours));
    uis.Put(QStringLiteral("DIFF_REASON"), ADutyDiff->DiffReason);
    uis.UpdateE(kDiffTable, QStringLiteral("ID=%1").arg(ADutyDiff->ID), tfWithFooter);
  });
}

bool TDutyDiffGateway::DeleteSubstitution(TDutyDiff* ADutyDiff) {
  if (!ADutyDiff || !ADutyDiff->HasSubstitution()) return false;
  // Flags the substitution's row instead of removing it and resets the link to -1, both in one
  // transaction. False means that nothing was begun; a failure after that is rolled back and
  // raised to the caller.
  if (!SQL::BeginTransaction()) return false;
  try {
    FlagDeleted(ADutyDiff->Substitution->ID);
    SetColumn(ADutyDiff->ID, QStringLiteral("SUBSTITUTION"), -1);
    // Thrown so that a failed commit takes the same way through the rollback as a failed write.
    if (!SQL::Commit()) throw Exception(QStringLiteral("commit"));
  } catch (const std::exception&) {
    SQL::RollBack();
    throw Exception(QStringLiteral("TDutyDiffGateway.DeleteSubstitution"));
  }
  return true;
}

bool TDutyDiffGateway::DeleteDutyDiff(TDutyDiff* ADutyDiff) {
  if (!ADutyDiff) return false;
  try {
    // Goes first, in its own transaction: when it raises, the absence is not flagged and the
    // method gives false.
    if (ADutyDiff->HasSubstitution()) DeleteSubstitution(ADutyDiff);
    FlagDeleted(ADutyDiff->ID);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// ------------------------------------------------------------------- closing

namespace {

bool ClosingFlag(int ASem, const QString& AColumn) {
  // A semester without a row in D_DUTY_CLOSE counts as not closed.
  if (!QUICK_Select(AColumn, QStringLiteral("D_DUTY_CLOSE"), QStringLiteral("SEM=%1").arg(ASem))) return false;
  return QUICK_AsBoolean(1);
}

}  // namespace

bool TDutyCloseGateway::IsDutyClosed(int ASem) { return ClosingFlag(ASem, QStringLiteral("DUTY_CLOSED")); }

bool TDutyCloseGateway::IsPlanClosed(int ASem) { return ClosingFlag(ASem, QStringLiteral("PLAN_CLOSED")); }

void TDutyCloseGateway::SetFlag(int ASem, const QString& AColumn, bool AValue) {
  const QString table = QStringLiteral("D_DUTY_CLOSE"), where = QStringLiteral("SEM=%1").arg(ASem);
  const bool done = InTransaction([&] {
    TUpdateInsertSQL& uis = SharedUIS();
    // A semester gets its row when a flag is first set. Both flags start as false, so the one not
    // being set has a defined value, and the update below then always has a row to work on.
    if (!QUICK_Select(QStringLiteral("ID"), table, where)) {
      uis.Init();
      uis.Put(QStringLiteral("SEM"), ASem);
      uis.Put(QStringLiteral("PLAN_CLOSED"), false);
      uis.Put(QStringLiteral("DUTY_CLOSED"), false);
      uis.InsertGetIDE(table, tfWithFooter);
    }
    // Needed again, as the builder may still hold the columns of the insert or of an earlier
    // statement.
    uis.Init();
    uis.Put(QStringLiteral("SEM"), ASem);
    uis.Put(AColumn, AValue);
    uis.UpdateE(table, where, tfWithFooter);
  });
  // Logged only after the commit, so that no rolled-back change enters the log.
  if (done) SQL::LogChange(table, AColumn, Bool2Char(AValue), ASem);
}
