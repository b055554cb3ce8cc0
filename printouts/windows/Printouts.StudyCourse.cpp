// The course of studies: contexts from diploma procedures and operations.

#include "printouts/windows/Printouts.StudyCourse.h"

#include <algorithm>

#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.E.Dissertation.h"
#include "middletier/DataModel.E.Teacher.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.RegistryKinds.h"
#include "printouts/windows/Printouts.StudentKinds.h"
#include "printouts/windows/taReportsMonitDid.h"

namespace {

// The value of the named column (upper case) at the row; a database null
// and a missing column read as empty.
QString Cell(const TDbTable& ATable, int ARow, const TRecordColumns& AColumns, const QString& AName) {
  // IndexOf matches exactly against upper-case names, so a lower-case AName would come back as -1
  // and read as empty.
  const int c = AColumns.IndexOf(AName);
  if (c < 0) return QString();
  const QString v = ATable.GetCellView_SL(ARow, c).toString().trimmed();
  // The comparison runs on trimmed text and ignores case, so " NULL " reads as empty too. Callers
  // therefore have one test for no value: isEmpty().
  return v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : v;
}

// The pair must go first: "a\r\nb" becomes "a{@}b". With the single line feed replaced first, a
// carriage return would stay in front of the mark.
QString Breaks(QString AText) {
  AText.replace(QStringLiteral("\r\n"), QStringLiteral("{@}")).replace(u'\n', QStringLiteral("{@}"));
  return AText;
}

// Text that gives no date falls back to zero, the value DateText prints as empty and Add ranks
// below any dated context.
TDateTime DateOf(const QString& AText) { return DBStrToDateDef(AText, TDateTime(0)); }

// A dictionary name by code, read once per code.
QString NameIn(const QString& ATable, int ACode) {
  // Entries live as long as the process, and the table name is part of the key because one code
  // can occur in both dictionaries. The empty name of a failed select is stored as well, so it is
  // not asked for again.
  static std::map<QString, QString> cache;
  const QString key = ATable + u'|' + QString::number(ACode);
  const auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  QString name;
  if (QUICK_Select(QStringLiteral("NME"), ATable, QStringLiteral("CD = ") + QString::number(ACode)))
    name = QUICK_AsString(1).trimmed();
  cache[key] = name;
  return name;
}

// Zero stands for no date here, and negative values are treated the same way.
QString DateText(TDateTime AValue) { return double(AValue) <= 0 ? QString() : DateToStr(AValue); }

}  // namespace

// Maps a diploma procedure onto the fields LoadFromRecord fills from a registry row, so sorting
// and printing need not know the source. Operation holds a dissertation type here but an action
// code there. Promoter is more than printed text: IsDissertation tests it, and through that Key
// and OperationName depend on it.
void TStudyCourseContext::LoadFromDissertation(const TDissertation& D) {
  StudentData = D.StudentData;
  Operation = D.DissertationType;
  ExamDate = D.ExamDate();
  ThesisDeliveryDate = D.ThesisDeliveryDate();
  // A procedure supplies no reason and no dictionary code for its notes. ReasonID and NotesID get
  // -1, which the cube prints as "-1", while the Reason text is left empty.
  ReasonID = -1;
  Reason.clear();
  DimlpmaNo = D.DiplomaNumber;
  NotesID = -1;
  // The notes before the first "DANE", or all of them when there is none.
  const QString notes = Breaks(D.Notes);
  // The search is case-sensitive and runs after Breaks, so a line break before the word stays as a
  // mark: "abc\nDANE x" gives "abc{@}". Notes that begin with the word come out empty.
  const qsizetype data = notes.indexOf(QLatin1String("DANE"));
  Notes = data < 0 ? notes : notes.left(data);
  ThesisMark = D.ThesisMark()->ValueForPrint();
  ThesisTitle = D.Thesis ? D.Thesis->Title : QString();
  DegreeID = D.Degree;
  ExamMark = D.ExamMark()->ValueForPrint();
  const TTeacherPtr promoter = D.Promoter();
  Promoter = promoter ? promoter->GetTeacherFormatted(QString(), nullptr, false) : QString();
  EndMark = D.EndMark()->ValueForPrint();
  DiplomaMark = D.DiplomaMark()->ValueForPrint();
}

TRecordColumns::TRecordColumns(const TDbTable& ATable) {
  for (int c = 0; c < ATable.FieldCount(); ++c) {
    // What follows the last dot is kept, so "ev.action_cd" is indexed as "ACTION_CD"; a name
    // without a dot is taken whole.
    const QString name = ATable.GetFieldName(c).section(u'.', -1).toUpper();
    // QHash::insert would overwrite an earlier entry, so this test is what makes the first of two
    // equal names win.
    if (!FIndex.contains(name)) FIndex.insert(name, c);
  }
}

// Several registry columns carry diploma data under other names: STUDY_PLACE goes to ThesisTitle,
// UNV_TXT to DegreeID and the TRANSF_ columns to the marks and Promoter. A column dropped from the
// select in PrepareStudyCourse raises no error here; its field just takes the default.
void TStudyCourseContext::LoadFromRecord(const TDbTable& T, int R, const TRecordColumns& AColumns) {
  TStudentBasicData& b = StudentData;
  const auto text = [&](const char* AName) { return Cell(T, R, AColumns, QString::fromLatin1(AName)); };
  const auto number = [&](const char* AName, int ADefault) {
    bool ok = false;
    // toInt rejects empty text and text such as "3.0", and both then give ADefault; "12" gives 12.
    const int v = text(AName).toInt(&ok);
    return ok ? v : ADefault;
  };
  b.ID = number("ID", -1);
  b.Name = text("NAME");
  b.Forename = text("FORENAME");
  b.Forename2 = text("FORENAME2");
  b.Album = number("ALBUM", 0);
  b.Status = number("STATUS", 0);
  b.Email = text("EMAIL");
  b.Pesel = text("PESEL");
  b.Degno = number("DEGNO", 0);
  b.Semno = number("SEMNO", 0);
  b.Yearno = number("YEARNO", 0);
  // An absent birth date becomes -1, not the zero that DateOf gives for the operation's dates.
  b.BirthDate = DBStrToDateDef(text("BIRTH_DATE"), TDateTime(-1.0));
  b.Finno = text("FINNO");
  TStudyVector& v = b.StudentVector;
  v.Clear();
  v.SetUniversity(number("UNV", 0));
  v.SetFaculty(number("FAC", 0));
  v.SetMajor(number("MJR", 0));
  v.SetSpeciality(number("SPC", 0));
  v.SetSpecialization(number("SPZ", 0));
  v.FBranch = number("BRANCH", 0);
  v.FStudyType = number("STYP", 0);
  v.FStudySystem = number("SSYS", 0);
  Operation = number("ACTION_CD", -1);
  ExamDate = DateOf(text("START_DATE"));
  ThesisDeliveryDate = DateOf(text("END_DATE"));
  ReasonID = number("REASON_DIC", -1);
  Reason = Breaks(text("REASON_TXT"));
  // The row has no diploma number, so the field is emptied in case the object was loaded before.
  DimlpmaNo.clear();
  NotesID = number("NOTES_DIC", -1);
  Notes = Breaks(text("NOTES_TXT"));
  ThesisMark = text("DEGREE_MARK");
  ThesisTitle = text("STUDY_PLACE");
  DegreeID = number("UNV_TXT", -1);
  ExamMark = text("TRANSF_BRANCH");
  Promoter = text("TRANSF_SSYS");
  EndMark = text("TRANSF_MJR");
  DiplomaMark = text("TRANSF_SPC");
}

QString TStudyCourseContext::Key() const {
  // For student 1042 with operation 3 and no promoter this gives "1042_3_0". The last digit keeps
  // a dissertation type apart from an action code of the same number.
  return QStringLiteral("%1_%2_%3").arg(StudentData.ID).arg(Operation).arg(IsDissertation() ? 1 : 0);
}

QString TStudyCourseContext::OperationName() const {
  // Operation is a code from one of two dictionaries, so the table has to be chosen by the same
  // test that Key uses.
  return NameIn(IsDissertation() ? QStringLiteral("DIC_DISSERTATION_TYPE") : QStringLiteral("E_ACTIONS_DEF"), Operation);
}

void TStudyCourseContextList::Add(std::unique_ptr<TStudyCourseContext> AContext) {
  // The key is taken before AContext is moved from. Replacing an entry destroys the context it
  // held, so pointers handed out by the sorted getters must be fetched after the last Add.
  const QString key = AContext->Key();
  auto it = FContextList.find(key);
  if (it == FContextList.end()) FContextList.emplace(key, std::move(AContext));
  else if (double(AContext->ExamDate) > double(it->second->ExamDate)) it->second = std::move(AContext);
}

std::vector<const TStudyCourseContext*> TStudyCourseContextList::GetSortedByNameAndOperation() const {
  // The pointers stay owned by the list and are valid no longer than it is. They start in the text
  // order of the keys, and the stable sort keeps that order between contexts equal in surname and
  // date.
  std::vector<const TStudyCourseContext*> out;
  for (const auto& [key, c] : FContextList) out.push_back(c.get());
  std::stable_sort(out.begin(), out.end(), [](const TStudyCourseContext* A, const TStudyCourseContext* B) {
    const int byName = QString::compare(A->StudentData.Name, B->StudentData.Name, Qt::CaseSensitive);
    if (byName != 0) return byName < 0;
    return double(A->ExamDate) > double(B->ExamDate);
  });
  return out;
}

std::vector<const TStudyCourseContext*> TStudyCourseContextList::GetLeaveReasonContext() const {
  std::vector<const TStudyCourseContext*> out;
  int last = -1;
  // The flag lets the first context through even when its ID is -1, the value last starts with and
  // LoadFromRecord gives for an unreadable ID.
  bool first = true;
  for (const TStudyCourseContext* c : GetSortedByNameAndOperation()) {
    if (!first && c->StudentData.ID == last) continue;
    out.push_back(c);
    last = c->StudentData.ID;
    first = false;
  }
  return out;
}

void AddStudyCourseContextToCube(const std::vector<const TStudyCourseContext*>& AList) {
  const QString group = QStringLiteral("VARGRP_EWD_EVENTS");
  // Old lists are removed before new ones are stored, so nothing from an earlier run mixes with
  // this one.
  VariableCUBE().RemoveVariablesInGroup(group);
  using TGet = QString (*)(const TStudyCourseContext&);
  // Each pair ties a list name to a captureless lambda, which converts to the plain function
  // pointer TGet. Adding a printed column takes one more pair here.
  const std::pair<const char*, TGet> columns[] = {
      {"NAME", [](const TStudyCourseContext& C) { return C.StudentData.Name; }},
      {"FORENAME", [](const TStudyCourseContext& C) { return C.StudentData.Forename; }},
      {"ALBUM", [](const TStudyCourseContext& C) { return QString::number(C.StudentData.Album); }},
      {"OPERACJA", [](const TStudyCourseContext& C) { return C.OperationName(); }},
      {"DATA_OPERACJI", [](const TStudyCourseContext& C) { return DateText(C.ExamDate); }},
      {"ZLOZENIE_PRACY", [](const TStudyCourseContext& C) { return DateText(C.ThesisDeliveryDate); }},
      {"POWOD_DIC", [](const TStudyCourseContext& C) { return QString::number(C.ReasonID); }},
      {"POWOD", [](const TStudyCourseContext& C) { return C.Reason; }},
      {"NR_DYPLOMU", [](const TStudyCourseContext& C) { return C.DimlpmaNo; }},
      {"UWAGI_DIC", [](const TStudyCourseContext& C) { return QString::number(C.NotesID); }},
      {"UWAGI", [](const TStudyCourseContext& C) { return C.Notes; }},
      {"OCENA_PRACY", [](const TStudyCourseContext& C) { return C.ThesisMark; }},
      {"TYTUL_PRACY", [](const TStudyCourseContext& C) { return C.ThesisTitle; }},
      {"UZYSK_TYTUL", [](const TStudyCourseContext& C) { return QString::number(C.DegreeID); }},
      {"OCENA_EGZ_DYPL", [](const TStudyCourseContext& C) { return C.ExamMark; }},
      {"PROMOTOR", [](const TStudyCourseContext& C) { return C.Promoter; }},
      {"OCENA_KONC_STUDIOW", [](const TStudyCourseContext& C) { return C.EndMark; }},
      {"OCENA_NA_DYPL", [](const TStudyCourseContext& C) { return C.DiplomaMark; }}};
  for (const auto& [name, get] : columns) {
    QStringList lines;
    for (const TStudyCourseContext* c : AList) {
      const QString v = get(*c);
      // One line is added per context even without a value, so line k of each list describes the
      // same context.
      lines << (v.isEmpty() ? QStringLiteral(" ") : v);
    }
    StorePrintList(QString::fromLatin1(name), lines, group);
  }
}

// Reads the chosen students, then their operations under the same condition, and merges both
// sources in one list before reducing it. A failed read returns false before the cube is touched,
// so the earlier lists stay. With no students the lists are stored empty and the result is true.
bool PrepareStudyCourse(TfrmMonitDid&) {
  const QString table = PrintStoreText("PRN_STUDENTS_TABLE"), where = PrintStoreText("PRN_STUDENTS_WHERE");
  const QString order = OrderWithStudentKey(PrintStoreText("PRN_STUDENTS_ORDER"));
  auto students = SELECTToTable(QString(), table, QStringLiteral("S.ID|"), where, order, tmSimple, 0, QString(),
                                QString(), false, drmNormal, 250);
  if (!students) return false;
  // The order of the fields matters: S.ID leads and the EV fields precede those of S, because
  // TRecordColumns resolves a bare name to its first column.
  auto operations = SELECTToTable(
      QString(), ReplaceStudentTable(table, QStringLiteral("E_STUDY_COURSE EV LEFT JOIN E_STUDENTS S ON (EV.STUDENT_ID = S.ID)")),
      QStringLiteral("S.ID|") +
          PrefixFields(QStringLiteral("EV"), QStringLiteral("ACTION_CD, START_DATE, END_DATE, REASON_DIC, REASON_TXT, "
                                                            "NOTES_DIC, NOTES_TXT, DEGREE_MARK,STUDY_PLACE, UNV_TXT, "
                                                            "TRANSF_BRANCH, TRANSF_SSYS, TRANSF_MJR, TRANSF_SPC")) +
          QStringLiteral(", ") + PrefixFields(QStringLiteral("S"), RegistryStudentColumns()),
      AddWhereCondition(where, QStringLiteral(" and EV.ACTION_CD in (%1, %2, %3)").arg(3).arg(4).arg(2)),
      // A student's operations in the order they were entered: of two on one
      // date the earlier entered is the first read.
      order + QStringLiteral(", EV.ID"));
  if (!operations) return false;
  // The operation rows by student, in read order.
  const TRecordColumns columns(*operations), studentColumns(*students);
  std::map<int, std::vector<int>> rowsOf;
  // Grouping once by student spares a pass over the operations for each student; within a student
  // the read order is kept, which decides ties in Add.
  for (int r = 0; r < operations->Count(); ++r)
    rowsOf[Cell(*operations, r, columns, QStringLiteral("ID")).toInt()].push_back(r);
  TStudyCourseContextList contexts;
  const auto gateway = TDissertationGatewayFactory::GetGateway();
  for (int s = 0; s < students->Count(); ++s) {
    const int id = Cell(*students, s, studentColumns, QStringLiteral("ID")).toInt();
    // Procedures are added before the registry rows, so with an equal key and date the procedure
    // stays. Without a gateway the registry rows are still processed.
    if (gateway)
      for (const auto& d : gateway->GetDissertationListByStudent(id)) {
        if (!d || IsEmptyDissertation(d.get())) continue;
        auto c = std::make_unique<TStudyCourseContext>();
        c->LoadFromDissertation(*d);
        contexts.Add(std::move(c));
      }
    const auto it = rowsOf.find(id);
    if (it == rowsOf.end()) continue;
    for (const int r : it->second) {
      auto c = std::make_unique<TStudyCourseContext>();
      c->LoadFromRecord(*operations, r, columns);
      contexts.Add(std::move(c));
    }
    // Once used, the rows are dropped, so a student that occurs twice in the first read does not
    // have them loaded again.
    rowsOf.erase(it);
  }
  // The getter returns pointers into contexts, which therefore has to live until this call is
  // done.
  AddStudyCourseContextToCube(contexts.GetLeaveReasonContext());
  return true;
}
