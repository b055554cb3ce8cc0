/*
 * Reads, saves, completes, deletes and prepares for printing the dissertations of students,
 * together with their teachers, marks, dates and theses. Reads turn a filter into rows of the
 * dissertation, student and thesis join, and LoadDetails then adds the three detail lists. Saves
 * run in one transaction: a new object is inserted whole, a loaded one writes the sections marked
 * as modified, guarded by a revision number. The statements are built in one shared builder, so a
 * helper that uses it destroys whatever its caller had put there, and Init has to precede each new
 * set of columns.
 */
#include "middletier/Gateway.E.Dissertation.h"

#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/SysUtils.h"

#include <QRegularExpression>
#include <cmath>
#include <set>

namespace {

// The left joins keep a dissertation whose student or thesis row is missing; its S or DTH columns
// then come back empty. Filters handed to the read methods rely on the aliases D, S and DTH.
const QString kDissertationJoin = QStringLiteral(
    "E_DISSERTATION D LEFT JOIN E_STUDENTS S ON (D.STUD_ID=S.ID) LEFT JOIN E_DISSERTATION_THESIS DTH ON "
    "(DTH.ID=D.THESIS_ID) ");
// GetDissertations looks its values up by these names, so a column it reads has to be listed here.
const QString kDissertationFields = QStringLiteral(
    "D.ID,D.DISSERTATION_TYPE,D.STUD_ID,D.STUD_NAME,D.ORDINAL_NO,D.DIPLOMA_NO,D.SEM,D.THESIS_ID,D.DEGREE_ID,D.NOTES,"
    "D.DUPLICATE_ISSUED,D.REVISION,S.ID,S.ALBUM,S.NAME,S.FORENAME,S.FORENAME2,S.PESEL,S.ID_CARD_NO,S.SEX,S.UNV,S.FAC,"
    "S.MJR,S.SPC,S.SPZ,S.SSYS,S.STYP,S.PROFILE,S.BRANCH,S.DEGNO,S.SEMNO,S.BIRTH_DATE,S.START_DATE,S.START_DATE_STUDY,"
    "S.BIRTH_PLACE,S.FINNO,S.STATUS,D.EXAM_DATE_CACHE,DTH.TITLE,DTH.FOREIGN_TITLE,DTH.ID,D.DEL");
// GetDataForPrinting reads the student, type, semester, key, notes and finish date back from this
// list, so those columns must stay even when a printout does not show them.
const QString kPrintFields = QStringLiteral(
    "D.ID|D.DISSERTATION_TYPE,D.STUD_ID,D.STUD_NAME,D.ORDINAL_NO,D.DIPLOMA_NO,D.SEM,D.THESIS_ID,D.DEGREE_ID,D.NOTES,"
    "D.DUPLICATE_ISSUED,D.REVISION,S.ID,S.ALBUM,S.NAME,S.FORENAME,S.FORENAME2,S.PESEL,S.SEX,S.UNV,S.FAC,S.MJR,S.SPC,"
    "S.SPZ,S.SSYS,S.STYP,S.PROFILE,S.BRANCH,S.DEGNO,S.SEMNO,S.YEARNO,S.BIRTH_DATE,S.FINNO,S.FINISH_DATE,S.START_DATE,"
    "S.START_DATE_STUDY,S.BIRTH_PLACE,S.PA_ZIP,S.PA_STREET,S.PA_PLACE,S.PA_PROVINCE,S.FATHER_FNAME,S.MOTHER_FNAME,"
    "S.PREV_NAME,S.IMMATR_YEAR,S.ID_CARD_NO,S.ID_CARD_ISSUED,S.ENR_RECR,S.ID_CARD_TYPE,S.ID_CARD_COUNTRY,S.ENR_SEM,"
    "S.MEAN_DID,S.MEAN6,S.MEAN7,S.MEAN8,S.STATUS,DTH.TITLE,DTH.FOREIGN_TITLE,DTH.ID,S.TOWN_SIZE,S.EMAIL,S.EMAIL1,D.DEL");
// The %1 is filled in once, at start-up; InTransaction appends the cause after the two bars.
const QString kSaveError = QStringLiteral("Błąd podczas zapisu [b]%1[/b] do bazy danych.||").arg("dyplomowania");

QString B(bool AValue) { return AValue ? DBCharTrue() : DBCharFalse(); }
// Fits only statements that give E_DISSERTATION the alias D.
QString NotDeleted() { return QStringLiteral("D.DEL='%1'").arg(DBCharFalse()); }

// The date read from a row; -1 when there is none.
TDateTime DateOrUnset(const TDbRecord& ARow, const QString& AName) {
  const TDateTime d = ARow.GetAsDate(AName);
  // A value of 0 stands for an empty column and becomes -1, which HasDate rejects just the same.
  return d.Value() == 0 ? TDateTime(-1.0) : d;
}

// Both forms of a missing date, the 0 of a raw column and the -1 of DateOrUnset, count as none.
bool HasDate(TDateTime ADate) { return ADate.Value() > 0; }

// The whole number a numbering text spells when above 0, else 0.
int NumberOf(const QString& AText) {
  // For example " 7 " gives 7, while "-3" and an empty text give 0.
  const int n = StrAsIntDef(AText.trimmed(), 0);
  return n > 0 ? n : 0;
}

void PutExamDateCache(TUpdateInsertSQL& AUIS, TDateTime AExamDate) {
  // A missing date is stored as NULL, so that neither 0 nor -1 lands in the column as if it were a
  // real day.
  if (HasDate(AExamDate)) AUIS.PutDate(QStringLiteral("EXAM_DATE_CACHE"), AExamDate);
  else AUIS.PutNull(QStringLiteral("EXAM_DATE_CACHE"));
}

// Every column of the dissertation's own row.
void PutDissertation(TUpdateInsertSQL& AUIS, const TDissertation& A) {
  // REVISION is not put here; InsertDissertation adds it, and updates advance it by an expression
  // of their own.
  AUIS.Put(QStringLiteral("DISSERTATION_TYPE"), A.DissertationType);
  AUIS.Put(QStringLiteral("DIPLOMA_NO"), A.DiplomaNumber);
  AUIS.Put(QStringLiteral("ORDINAL_NO"), A.OrdinalNumber);
  // The two integer columns are derived from the number texts above and have to be written
  // whenever those are, as PutChangedDissertation also does.
  AUIS.Put(QStringLiteral("ORDINAL_NO_INT"), NumberOf(A.OrdinalNumber));
  AUIS.Put(QStringLiteral("DIPLOMA_NO_INT"), NumberOf(A.DiplomaNumber));
  AUIS.Put(QStringLiteral("SEM"), A.Semester);
  AUIS.Put(QStringLiteral("DEGREE_ID"), A.Degree);
  AUIS.Put(QStringLiteral("NOTES"), A.Notes);
  AUIS.Put(QStringLiteral("DUPLICATE_ISSUED"), A.DuplicateIssued);
  AUIS.Put(QStringLiteral("STUD_ID"), A.StudentData.ID);
  AUIS.Put(QStringLiteral("STUD_NAME"), A.StudentData.Name);
  // Thesis must point to an object even when no thesis is assigned; GetDissertations supplies one
  // with the ID -1 for that case.
  AUIS.Put(QStringLiteral("THESIS_ID"), A.Thesis->ID);
  // The examination date is repeated in the dissertation's own row, which lets a list show it
  // without reading E_DISSERTATION_DATE.
  PutExamDateCache(AUIS, A.ExamDate());
}

// The columns whose value differs from the loaded copy.
void PutChangedDissertation(TUpdateInsertSQL& AUIS, const TDissertation& A) {
  const TDissertation* o = A.OriginalData();
  // Without the loaded copy there is nothing to compare with. Throwing makes InTransaction roll
  // back instead of saving a row with unnoticed changes.
  if (!o) throw Exception(QStringLiteral("Brak zbioru sprzed modyfikacji"));
  if (A.DissertationType != o->DissertationType) AUIS.Put(QStringLiteral("DISSERTATION_TYPE"), A.DissertationType);
  // The text and its integer form change together; writing just one would leave the two columns in
  // disagreement.
  if (A.DiplomaNumber != o->DiplomaNumber) {
    AUIS.Put(QStringLiteral("DIPLOMA_NO"), A.DiplomaNumber);
    AUIS.Put(QStringLiteral("DIPLOMA_NO_INT"), NumberOf(A.DiplomaNumber));
  }
  if (A.OrdinalNumber != o->OrdinalNumber) {
    AUIS.Put(QStringLiteral("ORDINAL_NO"), A.OrdinalNumber);
    AUIS.Put(QStringLiteral("ORDINAL_NO_INT"), NumberOf(A.OrdinalNumber));
  }
  if (A.Semester != o->Semester) AUIS.Put(QStringLiteral("SEM"), A.Semester);
  if (A.Degree != o->Degree) AUIS.Put(QStringLiteral("DEGREE_ID"), A.Degree);
  if (A.Notes != o->Notes) AUIS.Put(QStringLiteral("NOTES"), A.Notes);
  if (A.DuplicateIssued != o->DuplicateIssued) AUIS.Put(QStringLiteral("DUPLICATE_ISSUED"), A.DuplicateIssued);
  if (A.StudentData.ID != o->StudentData.ID) AUIS.Put(QStringLiteral("STUD_ID"), A.StudentData.ID);
  if (A.StudentData.Name != o->StudentData.Name) AUIS.Put(QStringLiteral("STUD_NAME"), A.StudentData.Name);
  // Compared by key alone: an edited title of the same thesis is not a change of this row and is
  // stored by SaveDissertationThesis.
  if (A.Thesis->ID != o->Thesis->ID) AUIS.Put(QStringLiteral("THESIS_ID"), A.Thesis->ID);
  // A change between 0 and -1 counts as a difference here, but PutExamDateCache writes NULL for
  // both.
  if (A.ExamDate().Value() != o->ExamDate().Value()) PutExamDateCache(AUIS, A.ExamDate());
}

void InsertTeacher(int ADissertationID, const TDissertationTeacher& T) {
  TUpdateInsertSQL& uis = SharedUIS();
  // Empties the shared builder, so a caller must have sent its own statement before calling this.
  uis.Init();
  uis.Put(QStringLiteral("DISSERTATION_ID"), ADissertationID);
  uis.Put(QStringLiteral("TEACHER_TYPE"), int(T.TeacherType));
  uis.Put(QStringLiteral("TEACHER_ID"), T.Teacher->ID);
  // Degree, engagement and name are stored as they stand now. GetDissertationTeachers reads them
  // back from this row, so later changes in E_TEACHERS do not alter an old dissertation.
  uis.Put(QStringLiteral("DEGREE_ID"), T.Teacher->Degree);
  uis.Put(QStringLiteral("ENGAGEMENT_ID"), T.Teacher->Engagement);
  uis.Put(QStringLiteral("NAME"), T.Teacher->Name);
  uis.InsertE(QStringLiteral("E_DISSERTATION_TCH"));
}

void InsertMark(int ADissertationID, const TDissertationMark& M) {
  TUpdateInsertSQL& uis = SharedUIS();
  // No key is returned, because SaveMarks finds a mark again by its dissertation and type. That
  // works as long as a dissertation has one mark of a type.
  uis.Init();
  uis.Put(QStringLiteral("DISSERTATION_ID"), ADissertationID);
  uis.Put(QStringLiteral("MARK_TYPE"), int(M.MarkType));
  uis.Put(QStringLiteral("MARK_ID"), double(M.Mark));
  uis.Put(QStringLiteral("DATA_TYPE"), int(M.DataType));
  uis.InsertE(QStringLiteral("E_DISSERTATION_MARK"));
}

int InsertDate(int ADissertationID, const TDissertationDate& D, TTableFooter AFooter) {
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  uis.Put(QStringLiteral("DISSERTATION_ID"), ADissertationID);
  uis.Put(QStringLiteral("DATE_TYPE"), int(D.DateType));
  uis.PutDate(QStringLiteral("DATE_VALUE"), D.DateValue);
  // The new key goes back to the caller, which keeps it in the date object; SaveDates later
  // updates and deletes dates by that key.
  return uis.InsertGetIDE(QStringLiteral("E_DISSERTATION_DATE"), AFooter);
}

// A "table.field" of plain identifiers, or nothing.
bool IsPlainFieldRef(const QString& AText) {
  // Accepts "E_STUDENTS.MEAN6", for instance, but not "MEAN6", "A.B.C" or a text with spaces,
  // quotes or brackets.
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(AText).hasMatch();
}

// Switches the data-rights filter off for the scope.
struct TBypassRights {
  // The member is initialized before the constructor body runs, so it holds the setting from
  // before the switch. Nested scopes therefore restore the outer value, also when an exception
  // leaves the scope.
  bool Old = BypassDataRights();
  TBypassRights() { SetBypassDataRights(true); }
  ~TBypassRights() { SetBypassDataRights(Old); }
};
// Switches the AP error reports off for the scope and then puts back the earlier setting, in the
// same way as TBypassRights.
struct TQuietErrors {
  bool Old = AP::ReportErrors;
  TQuietErrors() { AP::ReportErrors = false; }
  ~TQuietErrors() { AP::ReportErrors = Old; }
};

// Runs AWork in one transaction; on failure rolls back and raises APrefix
// followed by the cause.
template <typename F>
void InTransaction(const QString& APrefix, F AWork) {
  // AWork has to signal failure by throwing an Exception, as any value it returns is ignored. A
  // transaction that could not be started also passes through the catch below and gets the same
  // prefix.
  try {
    if (!SQL::BeginTransaction()) throw Exception(QStringLiteral("(TDissertationGateway) Nie można rozpocząć transakcji"));
    AWork();
    if (!SQL::Commit()) throw Exception(QStringLiteral("(TDissertationGateway) Błąd zatwierdzania transakcji"));
  } catch (const Exception& e) {
    // Rolled back before the new exception is built, so the caller gets control with the
    // transaction already closed.
    SQL::RollBack();
    // The cause is raised again as a plain Exception; a more specific type is lost and callers can
    // tell failures apart by the text alone.
    throw Exception(APrefix + e.Message());
  }
}

// A missing date gives an empty text, which a printout shows as a blank instead of a meaningless
// year.
QString Year(TDateTime ADate) { return HasDate(ADate) ? QString::number(YearOf(ADate)) : QString(); }

}  // namespace

// ------------------------------------------------------------ configuration

TDissertationConfigPtr TDissertationGateway::GetDissertationConfig(int ADissertationType) {
  // Reads one row per configured field, sorted by IDX, so the teacher, date and mark lists keep
  // the configured order.
  auto table = SELECTToTable(
      QStringLiteral("ID00340001"),
      QStringLiteral("E_DISSERTATION_CONF DC LEFT JOIN DIC_DISSERTATION_TYPE DT on (DC.DISSERTATION_TYPE=DT.CD)"),
      QStringLiteral("DC.DISSERTATION_TYPE|DC.FIELD_TYPE, DC.FIELD_CD, DC.FIELD_COUNT_MIN, DC.FIELD_COUNT_MAX, "
                     "DC.MOD_VALUE, DC.DATA_TYPE, DC.AUTO_CALCULATE, DC.READONLY, DC.VALIDATE, DT.DEGREE, "
                     "DC.STUDENT_VAL_SYNC"),
      QStringLiteral("DC.DISSERTATION_TYPE='%1'").arg(ADissertationType), QStringLiteral("DC.IDX,DC.DISSERTATION_TYPE"),
      tmFullTable);
  // A failed read and a type without configuration look the same to the caller: both give the
  // empty configuration, not null.
  if (!table || table->Count() == 0) return EmptyDissertationConfig();
  auto config = std::make_shared<TDissertationConfig>();
  config->ID = ADissertationType;
  for (TDbRecord* r : *table) {
    TDissertationField f;
    f.FieldType = TDissFieldType(r->GetAsInteger(QStringLiteral("FIELD_TYPE")));
    f.FieldCD = r->GetAsInteger(QStringLiteral("FIELD_CD"));
    f.FieldCountMin = r->GetAsInteger(QStringLiteral("FIELD_COUNT_MIN"));
    f.FieldCountMax = r->GetAsInteger(QStringLiteral("FIELD_COUNT_MAX"));
    f.ModValue = r->GetAsInteger(QStringLiteral("MOD_VALUE"));
    f.DataType = quint8(r->GetAsInteger(QStringLiteral("DATA_TYPE")));
    f.AutoCalculate = r->GetValue(QStringLiteral("AUTO_CALCULATE"));
    f.Readonly = r->GetAsBoolean(QStringLiteral("READONLY"));
    f.Validate = r->GetAsBoolean(QStringLiteral("VALIDATE"));
    // Kept here as a yes or no. GetDissertationMarks reads the text itself again and uses it as a
    // table and field name.
    f.StudentValSync = !r->GetValue(QStringLiteral("STUDENT_VAL_SYNC")).trimmed().isEmpty();
    // The field type decides where a row goes: 1 is a value looked up by FIELD_CD, 2, 3 and 4 are
    // lists that may hold several fields, and other types allow one field each.
    switch (f.FieldType) {
      case 1:
        // A second row for the same FIELD_CD is refused, because insert would silently replace the
        // first value.
        if (config->ModValues.contains(f.FieldCD)) throw Exception(QStringLiteral("Duplicates not allowed"));
        config->ModValues.insert(f.FieldCD, f.ModValue);
        break;
      case 2: config->Teachers << f; break;
      case 3: config->Dates << f; break;
      case 4: config->Marks << f; break;
      default:
        if (config->Other.contains(f.FieldType)) throw Exception(QStringLiteral("Duplicates not allowed"));
        config->Other.insert(f.FieldType, f);
    }
    // The degree belongs to the dissertation type and not to the field; it arrives with each
    // joined row and the last one read stays.
    config->Degree = r->GetAsInteger(QStringLiteral("DEGREE"));
  }
  return config;
}

// ------------------------------------------------------------------ details

TDissertationTeacherList TDissertationGateway::GetDissertationTeachers(int ADissertationID, int ADissertationType) {
  TDissertationTeacherList list;
  // The configuration is joined just for its IDX in the sort. Being a left join, it keeps a
  // teacher whose role is no longer configured.
  auto table = SELECTToTable(
      QStringLiteral("ID00340002"),
      QStringLiteral("E_DISSERTATION_TCH DT LEFT JOIN E_TEACHERS TCH ON (DT.TEACHER_ID=TCH.ID) LEFT JOIN "
                     "E_DISSERTATION_CONF DC ON (DC.DISSERTATION_TYPE=%1 and DC.FIELD_TYPE=2 and "
                     "DC.FIELD_CD=DT.TEACHER_TYPE)")
          .arg(ADissertationType),
      QStringLiteral("DT.TEACHER_TYPE,DT.DISSERTATION_ID|TCH.ID,DT.DEGREE_ID,DT.NAME,DT.ENGAGEMENT_ID,TCH.CODE,TCH.FORENAME"),
      QStringLiteral("DT.DISSERTATION_ID='%1'").arg(ADissertationID),
      // Teachers of one role in the order they were stored.
      QStringLiteral("DC.IDX, DT.TEACHER_TYPE, DT.DISSERTATION_ID, DT.ID"), tmFullTable);
  // A failed read gives the same empty list as a dissertation without teachers.
  if (!table) return list;
  for (TDbRecord* r : *table) {
    const QString code = r->GetValue(QStringLiteral("TCH.CODE")).trimmed();
    // The code comes from E_TEACHERS, so this skips a row whose teacher is missing there as well
    // as a teacher without a code.
    if (code.trimmed().isEmpty()) continue;
    auto t = std::make_shared<TTeacher>();
    t->ID = r->GetAsInteger(QStringLiteral("TCH.ID"));
    t->Code = code;
    // Degree, engagement and name are those stored by InsertTeacher, while ID, code and forename
    // come from the teacher's current row.
    t->Degree = r->GetAsInteger(QStringLiteral("DT.DEGREE_ID"));
    t->Engagement = r->GetAsInteger(QStringLiteral("DT.ENGAGEMENT_ID"));
    t->Name = r->GetValue(QStringLiteral("DT.NAME"));
    t->Forename = r->GetValue(QStringLiteral("TCH.FORENAME"));
    auto dt = std::make_unique<TDissertationTeacher>();
    dt->TeacherType = quint8(r->GetAsInteger(QStringLiteral("DT.TEACHER_TYPE")));
    dt->Teacher = t;
    list.push_back(std::move(dt));
  }
  return list;
}

TDissertationMarkList TDissertationGateway::GetDissertationMarks(int ADissertationID, int ADissertationType,
                                                                 int AStudID) {
  TDissertationMarkList list;
  // The configuration join supplies the sort order and, in STUDENT_VAL_SYNC, the place a mark is
  // to be taken from instead of its own row.
  auto table = SELECTToTable(
      QStringLiteral("ID00340003"),
      QStringLiteral("E_DISSERTATION_MARK DM LEFT JOIN E_DISSERTATION_CONF DC ON (DC.DISSERTATION_TYPE=%1 and "
                     "DC.FIELD_TYPE=4 and DC.FIELD_CD=DM.MARK_TYPE)")
          .arg(ADissertationType),
      QStringLiteral("DM.DISSERTATION_ID,DM.MARK_TYPE,DM.MARK_ID|DM.DATA_TYPE,DC.STUDENT_VAL_SYNC"),
      QStringLiteral("DM.DISSERTATION_ID='%1'").arg(ADissertationID),
      QStringLiteral("DC.IDX, DM.MARK_TYPE, DM.MARK_ID, DM.DISSERTATION_ID"), tmFullTable);
  if (!table) return list;
  for (TDbRecord* r : *table) {
    auto m = std::make_unique<TDissertationMark>();
    m->MarkType = quint8(r->GetAsInteger(QStringLiteral("DM.MARK_TYPE")));
    m->DataType = quint8(r->GetAsInteger(QStringLiteral("DM.DATA_TYPE")));
    const QString sync = r->GetValue(QStringLiteral("DC.STUDENT_VAL_SYNC")).trimmed();
    // Only a reference of plain identifiers goes into a statement; any other
    // text leaves the stored value.
    if (IsPlainFieldRef(sync)) {
      // With "E_STUDENTS.MEAN6" the table becomes E_STUDENTS and the field MEAN6. The named table
      // must have an ID column holding the student's key. The new name hides the outer table
      // inside this block.
      const QString table = sync.section(u'.', 0, 0), field = sync.section(u'.', 1, 1);
      // A synchronized mark follows the student's data at the time of reading, not the stored
      // MARK_ID. A missing row or a value that is not a number gives 0.
      m->Mark = QUICK_Select(field, table, QStringLiteral("ID=%1").arg(AStudID))
                    ? float(StrAsFloatDef(QUICK_AsString(1).trimmed(), 0))
                    : 0.0f;
    } else {
      // Without a usable reference the mark is the one saved with the dissertation.
      m->Mark = float(r->GetAsFloat(QStringLiteral("DM.MARK_ID")));
    }
    list.push_back(std::move(m));
  }
  return list;
}

TDissertationDateList TDissertationGateway::GetDissertationDates(int ADissertationID, int ADissertationType) {
  TDissertationDateList list;
  // As with teachers and marks, the left join to the configuration serves the order and drops no
  // date.
  auto table = SELECTToTable(
      QStringLiteral("ID00340004"),
      QStringLiteral("E_DISSERTATION_DATE DD LEFT JOIN E_DISSERTATION_CONF DC ON (DC.DISSERTATION_TYPE=%1 and "
                     "DC.FIELD_TYPE=3 and DC.FIELD_CD=DD.DATE_TYPE)")
          .arg(ADissertationType),
      QStringLiteral("DD.DISSERTATION_ID,DD.ID|DD.DATE_TYPE,DD.DATE_VALUE"),
      QStringLiteral("DD.DISSERTATION_ID='%1'").arg(ADissertationID), QStringLiteral("DC.IDX, DD.ID, DD.DISSERTATION_ID"),
      tmFullTable);
  if (!table) return list;
  for (TDbRecord* r : *table) {
    auto d = std::make_unique<TDissertationDate>();
    // SaveDates needs this key to update or delete the row.
    d->ID = r->GetAsInteger(QStringLiteral("DD.ID"));
    d->DateType = quint8(r->GetAsInteger(QStringLiteral("DD.DATE_TYPE")));
    // An empty date column becomes -1 and the entry stays in the list, so its type is still known.
    d->DateValue = DateOrUnset(*r, QStringLiteral("DD.DATE_VALUE"));
    list.push_back(std::move(d));
  }
  return list;
}

// --------------------------------------------------------------------- reads

TDissertationList TDissertationGateway::GetDissertations(const TRequestParams& AParams) {
  // Fills the dissertation, its student and its thesis from the joined row, but not the teachers,
  // marks and dates; LoadDetails adds those. The data-rights filter is left as the caller set it.
  TDissertationList list;
  QString where = AParams.Filter;
  if (!AParams.StartCondition.trimmed().isEmpty()) where = AddWhereCondition(where, "and" + AParams.StartCondition);
  TDbTable table(kDissertationJoin, kDissertationFields, QStringLiteral("D.ID"), where, AParams.Order());
  // A limit of 0 or below sets no buffer here.
  if (AParams.RowsLimit > 0) table.SetRowBuffer(AParams.RowsLimit);
  // A failed read returns an empty list and raises nothing, so callers cannot tell it from a
  // filter without matches.
  if (!table.ReadFromTable_Limit(AParams.RowsLimit, QString(), QString(), drmNormal, false)) return list;
  for (TDbRecord* r : table) {
    auto d = std::make_unique<TDissertation>();
    d->ID = r->GetAsInteger(QStringLiteral("D.ID"));
    d->DissertationType = r->GetAsInteger(QStringLiteral("D.DISSERTATION_TYPE"));
    d->OrdinalNumber = r->GetValue(QStringLiteral("D.ORDINAL_NO"));
    d->DiplomaNumber = r->GetValue(QStringLiteral("D.DIPLOMA_NO"));
    d->Semester = r->GetAsInteger(QStringLiteral("D.SEM"));
    d->Degree = r->GetAsInteger(QStringLiteral("D.DEGREE_ID"));
    d->Notes = r->GetValue(QStringLiteral("D.NOTES"));
    d->DuplicateIssued = r->GetValue(QStringLiteral("D.DUPLICATE_ISSUED"));
    d->Revision = r->GetAsInteger(QStringLiteral("D.REVISION"));
    d->SetDeleted(r->GetAsBoolean(QStringLiteral("D.DEL")));
    TStudentBasicData& s = d->StudentData;
    s.ID = r->GetAsInteger(QStringLiteral("S.ID"));
    s.Album = r->GetAsInteger(QStringLiteral("S.ALBUM"));
    // The name is the one stored with the dissertation, which may differ from the student's
    // present name in S.NAME.
    s.Name = r->GetValue(QStringLiteral("D.STUD_NAME"));
    s.Forename = r->GetValue(QStringLiteral("S.FORENAME"));
    s.Forename2 = r->GetValue(QStringLiteral("S.FORENAME2"));
    s.Pesel = r->GetValue(QStringLiteral("S.PESEL"));
    s.IDCardNumber = r->GetValue(QStringLiteral("S.ID_CARD_NO"));
    s.Sex = SexFromChar(r->GetValue(QStringLiteral("S.SEX")));
    ReadStudentVector(*r, QStringLiteral("S."), s.StudentVector);
    s.StudentVector.FProfile = r->GetAsInteger(QStringLiteral("S.PROFILE"));
    s.Degno = r->GetAsInteger(QStringLiteral("S.DEGNO"));
    s.Semno = r->GetAsInteger(QStringLiteral("S.SEMNO"));
    // Two semesters make a year, rounded up by integer division: semester 1 gives (1+1)/2 = 1,
    // semester 2 gives 3/2 = 1 and semester 7 gives 8/2 = 4.
    s.Yearno = (s.Semno + 1) / 2;
    s.BirthDate = DateOrUnset(*r, QStringLiteral("S.BIRTH_DATE"));
    s.StudyStartDate = DateOrUnset(*r, QStringLiteral("S.START_DATE"));
    s.RegistrationDate = DateOrUnset(*r, QStringLiteral("S.START_DATE_STUDY"));
    s.Finno = r->GetValue(QStringLiteral("S.FINNO"));
    s.Status = r->GetAsInteger(QStringLiteral("S.STATUS"));
    s.BirthPlace = r->GetValue(QStringLiteral("S.BIRTH_PLACE"));
    // A thesis object is created even when the join found none, since the save methods dereference
    // Thesis without a check.
    auto thesis = std::make_shared<TDissertationThesis>();
    const QString thesisID = r->GetValue(QStringLiteral("DTH.ID")).trimmed();
    // An absent thesis has an empty key and gets -1, the same mark for "not stored" that
    // SaveDissertationThesis tests for.
    thesis->ID = thesisID.isEmpty() ? -1 : StrAsIntDef(thesisID, -1);
    thesis->Title = r->GetValue(QStringLiteral("DTH.TITLE"));
    thesis->ForeignTitle = r->GetValue(QStringLiteral("DTH.FOREIGN_TITLE"));
    d->Thesis = thesis;
    // Comes from the dissertation's own row, because the date list is still empty at this point.
    // Without an examination the value is 0 and not -1; HasDate rejects both.
    d->CachedField.ExamDate = r->GetAsDate(QStringLiteral("D.EXAM_DATE_CACHE"));
    list.push_back(std::move(d));
  }
  return list;
}

void TDissertationGateway::LoadDetails(TDissertation& D) {
  // Entries are appended, so the lists have to be empty beforehand or they end up doubled. The
  // key, the type and, for synchronized marks, the student's key must be set; nothing else of the
  // object is needed, which GetDataForPrinting relies on.
  for (auto& t : GetDissertationTeachers(D.ID, D.DissertationType)) D.Teachers.push_back(std::move(t));
  for (auto& m : GetDissertationMarks(D.ID, D.DissertationType, D.StudentData.ID)) D.Marks.push_back(std::move(m));
  for (auto& d : GetDissertationDates(D.ID, D.DissertationType)) D.Dates.push_back(std::move(d));
}

TDissertationList TDissertationGateway::GetDissertationList(const QString& AFilter) {
  TRequestParams params;
  params.Filter = AFilter;
  // Covers the detail reads below too, since the filter is restored only when the method returns.
  TBypassRights bypass;
  TDissertationList list = GetDissertations(params);
  // Runs three more reads for each dissertation, plus one per synchronized mark, so a broad filter
  // is costly here.
  for (auto& d : list) LoadDetails(*d);
  return list;
}

TDissertationPtr TDissertationGateway::GetDissertationFirst(const QString& AFilter) {
  TDissertationList list = GetDissertationList(AFilter);
  // A missing dissertation is answered with the shared empty object and not with null.
  if (list.empty()) return EmptyDissertation();
  // With several matches the last of the list is taken, in the order that default TRequestParams
  // give. It is copied because the list owns its entries and is destroyed on return.
  return std::make_shared<TDissertation>(*list.back());
}

TDissertationPtr TDissertationGateway::GetDissertation(int AStudentID, int ASemester, int ADissertationType,
                                                       bool ADeleted) {
  QString filter = QStringLiteral("D.STUD_ID=%1 and D.SEM=%2 and D.DISSERTATION_TYPE=%3")
                       .arg(AStudentID)
                       .arg(ASemester)
                       .arg(ADissertationType);
  // ADeleted widens the search to deleted dissertations; it does not limit it to them.
  if (!ADeleted) filter += " and " + NotDeleted();
  return GetDissertationFirst(filter);
}

TDissertationPtr TDissertationGateway::GetDissertationByID(int ADissertationID) {
  // There is no condition on DEL, so a dissertation marked as deleted is found by its key as well.
  return GetDissertationFirst(QStringLiteral("D.ID=%1").arg(ADissertationID));
}

namespace {
// The students PrefetchStudents asked about, and those of them with a
// dissertation that is not deleted.
struct TPrefetchedStudents {
  // Asked is needed beside With: a student missing from With is known to have no dissertation only
  // if the prefetch asked about that student.
  std::set<int> Asked, With;
};
std::unique_ptr<TPrefetchedStudents>& PrefetchedStudents() {
  // One static holder serves all gateway objects; a null pointer inside it means that nothing is
  // prefetched.
  static std::unique_ptr<TPrefetchedStudents> p;
  return p;
}
}  // namespace

TDissertationPtr TDissertationGateway::GetDissertationByStudent(int AStudentID) {
  // The prefetch answers only the certain no. With Asked {1,2} and With {2}, student 1 gets the
  // empty dissertation without a read, while 2 and an unasked 3 go to the database. Saving does
  // not update the sets, so they must be forgotten before a newly added dissertation can be found
  // for student 1.
  if (const TPrefetchedStudents* p = PrefetchedStudents().get();
      p && p->Asked.count(AStudentID) && !p->With.count(AStudentID))
    return EmptyDissertation();
  return GetDissertationFirst(QStringLiteral("D.STUD_ID=%1 and ").arg(AStudentID) + NotDeleted());
}

void TDissertationGateway::PrefetchStudents(const std::vector<int>& AStudentIDs) {
  // Collected aside and put in place at the very end, so a failed read leaves the earlier prefetch
  // as it was.
  auto p = std::make_unique<TPrefetchedStudents>();
  TBypassRights bypass;
  QStringList piece;
  const auto read = [&] {
    // Nothing is left over when the list is empty or its length is a multiple of 500; without this
    // test the statement would contain an empty IN ().
    if (piece.isEmpty()) return true;
    TDbTable table(kDissertationJoin, QStringLiteral("D.STUD_ID"), QStringLiteral("D.STUD_ID"),
                   QStringLiteral("D.STUD_ID IN (%1) and ").arg(piece.join(u',')) + NotDeleted(), QString());
    if (!table.ReadFromTable()) return false;
    for (TDbRecord* r : table) p->With.insert(r->GetAsInteger(QStringLiteral("D.STUD_ID")));
    // Emptied so that the next piece starts afresh; a failed read returns earlier and the whole
    // prefetch is dropped.
    piece.clear();
    return true;
  };
  for (int id : AStudentIDs) {
    piece << QString::number(id);
    // Splits long lists to keep the IN clause short: 1200 students are read as 500, 500 and, after
    // the loop, 200.
    if (piece.size() == 500 && !read()) return;
  }
  if (!read()) return;
  // Recorded after the last piece has succeeded. Otherwise a student whose piece was not read
  // would be taken for one without a dissertation.
  p->Asked.insert(AStudentIDs.begin(), AStudentIDs.end());
  PrefetchedStudents() = std::move(p);
}

// After this, GetDissertationByStudent asks the database again for the students it had answered
// from memory.
void TDissertationGateway::ForgetPrefetchedStudents() { PrefetchedStudents().reset(); }

TDissertationList TDissertationGateway::GetDissertationListByStudent(int AStudentID) {
  return GetDissertationList(QStringLiteral("D.STUD_ID=%1 and ").arg(AStudentID) + NotDeleted());
}

int TDissertationGateway::Count(const TRequestParams& AParams) {
  // Counts regardless of data rights, as GetDissertationList reads. The thesis table is not joined
  // below, so the filter may use the aliases D and S but not DTH.
  TBypassRights bypass;
  return SQL::Count(QStringLiteral("D.ID"), QStringLiteral("E_DISSERTATION D LEFT JOIN E_STUDENTS S ON (D.STUD_ID=S.ID)"),
                    AParams.Filter);
}

// ------------------------------------------------------------------- theses

TDissertationThesisPtr TDissertationGateway::GetDissertationThesis(int AThesisID) {
  if (!QUICK_Select(QStringLiteral("ID, SEM, TITLE, FOREIGN_TITLE, STUDENT_ID"), QStringLiteral("E_DISSERTATION_THESIS"),
                    QStringLiteral("ID=%1").arg(AThesisID)))
    return EmptyDissertationThesis();
  auto t = std::make_shared<TDissertationThesis>();
  // Values are fetched by position, starting at 1, so the order must match the column list of the
  // select above.
  t->ID = QUICK_AsInteger(1);
  t->Semester = QUICK_AsInteger(2);
  t->Title = QUICK_AsString(3, true);
  t->ForeignTitle = QUICK_AsString(4, true);
  // A thesis without a student reads as -1, the value that FreeThesis writes.
  t->StudentData.ID = QUICK_AsInteger(5, -1);
  return t;
}

bool TDissertationGateway::SaveDissertationThesis(TDissertationThesis* AThesis) {
  if (!AThesis || IsEmptyThesis(AThesis)) return false;
  TUpdateInsertSQL& uis = SharedUIS();
  // Shared by the insert and the update, so both write the same columns. It empties the builder
  // first and must therefore run right before the statement is sent.
  auto put = [&] {
    uis.Init();
    uis.Put(QStringLiteral("TITLE"), AThesis->Title);
    uis.Put(QStringLiteral("FOREIGN_TITLE"), AThesis->ForeignTitle);
    uis.Put(QStringLiteral("SEM"), AThesis->Semester);
    uis.Put(QStringLiteral("STUDENT_ID"), AThesis->StudentData.ID);
    uis.Put(QStringLiteral("TEACHER_ID"), AThesis->Teacher()->ID);
  };
  // A negative key marks a thesis that has not been stored yet.
  if (AThesis->ID < 0) {
    // A title is demanded for a new thesis; the update below does not check it.
    if (AThesis->Title.trimmed().isEmpty()) return false;
    put();
    AThesis->ID = uis.InsertGetID(QStringLiteral("E_DISSERTATION_THESIS"), tfWithFooter);
    // A negative key from the insert means failure and also leaves the thesis marked as new, so
    // that a later call tries to insert again.
    return AThesis->ID >= 0;
  }
  put();
  return uis.Update(QStringLiteral("E_DISSERTATION_THESIS"), QStringLiteral("ID=%1").arg(AThesis->ID), tfWithFooter);
}

// ------------------------------------------------------------------- saving

bool TDissertationGateway::SaveDissertation(TDissertation& ADissertation) {
  SharedUIS().Init();
  // The reports stay off for the whole save, because a failure reaches the caller as an exception
  // with the cause in its text.
  TQuietErrors quiet;
  // The sign of the key chooses the path. Failures come out as exceptions, so true is the only
  // value returned.
  if (ADissertation.ID < 0) InsertDissertation(ADissertation);
  else UpdateDissertation(ADissertation);
  return true;
}

void TDissertationGateway::InsertTeachers(const TDissertation& A) {
  // The rows go in by list order. The read sorts teachers of one role by row key, which brings
  // that order back. A.ID has to be set by now.
  for (const auto& t : A.Teachers) InsertTeacher(A.ID, *t);
}

void TDissertationGateway::InsertDissertation(TDissertation& A) {
  // Wraps the whole transaction to undo one change in memory: the key is assigned inside it, and a
  // rollback leaves that key without a row.
  try {
    InTransaction(kSaveError, [&] {
      TUpdateInsertSQL& uis = SharedUIS();
      uis.Init();
      PutDissertation(uis, A);
      uis.Put(QStringLiteral("REVISION"), 0);
      // The key must exist before the teachers, marks and dates, which are stored with it as their
      // DISSERTATION_ID.
      A.ID = uis.InsertGetIDE(QStringLiteral("E_DISSERTATION"), tfWithFooter);
      // The thesis row gets the student's key, so both sides of the assignment agree; an empty
      // thesis has no row to update.
      if (!IsEmptyThesis(A.Thesis.get())) {
        uis.Init();
        uis.Put(QStringLiteral("STUDENT_ID"), A.StudentData.ID);
        uis.UpdateE(QStringLiteral("E_DISSERTATION_THESIS"), QStringLiteral("ID=%1").arg(A.Thesis->ID), tfWithFooter);
      }
      InsertTeachers(A);
      for (const auto& m : A.Marks) InsertMark(A.ID, *m);
      // The new row keys are kept in the objects, so that a later save can address the dates.
      for (const auto& d : A.Dates) d->ID = InsertDate(A.ID, *d, tfNoFooter);
    });
  } catch (...) {
    // Nothing was stored: the object stays a new one, so a retry inserts.
    A.ID = -1;
    throw;
  }
  // Matches the REVISION 0 written above. The first update then looks for the row with revision 0.
  A.Revision = 0;
}

void TDissertationGateway::UpdateDissertation(TDissertation& A) {
  // The numbers name what changed: 1 the dissertation's own columns, 2 teachers, 3 dates, 4 marks
  // and 6 the thesis assignment. For 2, 3 and 4 they are the field types of the configuration.
  const TDissFieldTypes& sections = A.ModifiedSections();
  InTransaction(kSaveError, [&] {
    TUpdateInsertSQL& uis = SharedUIS();
    if (sections.contains(1)) {
      uis.Init();
      PutChangedDissertation(uis, A);
    } else {
      uis.Init();
    }
    // Every save checks and advances the revision, so a save of any section
    // is refused when another workstation saved the row since it was read.
    uis.Put(QStringLiteral("REVISION"), QStringLiteral("REVISION + 1"), true);
    // The condition carries the revision that was read. If two workstations load revision 4, the
    // first save stores 5; the second still asks for 4, matches no row and gets 0 here.
    const int updated = uis.UpdateE(QStringLiteral("E_DISSERTATION"),
                                    QStringLiteral("ID=%1 and REVISION = %2").arg(A.ID).arg(A.Revision), tfWithFooter);
    // Throwing before the other sections are touched keeps the details of the newer save intact,
    // and the rollback does the rest.
    if (updated == 0)
      throw Exception(QStringLiteral("Bieżący rekord [b]%1[/b] został zmieniony na innym stanowisku!").arg(A.ID));

    if (sections.contains(6)) {
      uis.Init();
      // Releases the theses held by this student in this semester. This has to come before the
      // link below, which would otherwise be wiped out when the chosen thesis already belongs to
      // the student.
      uis.Put(QStringLiteral("STUDENT_ID"), -1);
      uis.UpdateE(QStringLiteral("E_DISSERTATION_THESIS"),
                  QStringLiteral("STUDENT_ID=%1 and SEM=%2").arg(A.StudentData.ID).arg(A.Semester), tfWithFooter);
      // A chosen thesis is first taken off the dissertations, not deleted, of the student recorded
      // on it; the link to the present student follows.
      if (A.Thesis->Choosen()) {
        uis.Init();
        uis.Put(QStringLiteral("THESIS_ID"), -1);
        uis.UpdateE(QStringLiteral("E_DISSERTATION"),
                    QStringLiteral("STUD_ID=%1 and THESIS_ID=%2 and DEL='%3'")
                        .arg(A.Thesis->StudentData.ID)
                        .arg(A.Thesis->ID)
                        .arg(DBCharFalse()),
                    tfWithFooter);
      }
      if (!IsEmptyThesis(A.Thesis.get())) {
        uis.Init();
        // Links the thesis to this student after both releases. An empty thesis skips the step,
        // and the student is left without one.
        uis.Put(QStringLiteral("STUDENT_ID"), A.StudentData.ID);
        uis.UpdateE(QStringLiteral("E_DISSERTATION_THESIS"), QStringLiteral("ID=%1").arg(A.Thesis->ID), tfWithFooter);
      }
    }
    if (sections.contains(2)) {
      // Teachers are not compared one by one: the old rows go and the whole list is written again.
      // New keys in list order also store a mere change of order.
      SQL::DeleteE(QStringLiteral("E_DISSERTATION_TCH"), QStringLiteral("DISSERTATION_ID=%1").arg(A.ID), true);
      InsertTeachers(A);
    }
    // The marks and dates are matched against a working copy of the loaded
    // data, so a failed save leaves OriginalData whole for the retry.
    if (sections.contains(4) || sections.contains(3)) {
      if (!A.OriginalData()) throw Exception(QStringLiteral("Brak zbioru sprzed modyfikacji"));
      // SaveMarks and SaveDates take matched entries out of the set they are given, which is why
      // they get a copy.
      TDissertation original(*A.OriginalData());
      if (sections.contains(4)) SaveMarks(A, original);
      if (sections.contains(3)) SaveDates(A, original);
    }
  });
  // Raised after the commit, to match the stored value. After a failed save it keeps the old
  // number, and a retry still checks against the revision that was read.
  ++A.Revision;
}

void TDissertationGateway::SaveMarks(const TDissertation& A, TDissertation& AOriginal) {
  TUpdateInsertSQL& uis = SharedUIS();
  // Compares the present marks with the loaded ones by type. With types 1 and 2 loaded and 2 and 3
  // present, 3 is inserted, 2 is updated if it differs, and 1 stays in the copy and is deleted at
  // the end.
  for (const auto& m : A.Marks) {
    const TDissertationMark* old = AOriginal.GetMarkByType(m->MarkType);
    // The lookup answers a missing type with the shared empty mark, so the test is on that address
    // and not on null.
    if (old == EmptyDissertationMark()) {
      InsertMark(A.ID, *m);
      continue;
    }
    // An unchanged mark costs no statement.
    if (old->Mark != m->Mark || old->DataType != m->DataType) {
      uis.Init();
      uis.Put(QStringLiteral("MARK_ID"), double(m->Mark));
      uis.Put(QStringLiteral("DATA_TYPE"), int(m->DataType));
      uis.UpdateE(QStringLiteral("E_DISSERTATION_MARK"),
                  QStringLiteral("DISSERTATION_ID=%1 and MARK_TYPE= %2").arg(A.ID).arg(m->MarkType));
    }
    // Comes last for a matched mark, because old points into the copy. A mark left in by mistake
    // would be deleted by the loop below.
    AOriginal.Remove(old);
  }
  // What remains was loaded but is no longer present, so its rows are removed.
  for (const auto& m : AOriginal.Marks)
    SQL::DeleteE(QStringLiteral("E_DISSERTATION_MARK"),
                 QStringLiteral("DISSERTATION_ID=%1 and MARK_TYPE= %2").arg(A.ID).arg(m->MarkType), true);
}

void TDissertationGateway::SaveDates(const TDissertation& A, TDissertation& AOriginal) {
  TUpdateInsertSQL& uis = SharedUIS();
  // Works like SaveMarks, except that existing rows are addressed by their key. Several dates of
  // one type are thus matched one after another, as a matched entry leaves the copy.
  for (const auto& d : A.Dates) {
    const TDissertationDate* old = AOriginal.GetDateByType(d->DateType);
    if (old == EmptyDissertationDate()) {
      // The list is reachable through a const dissertation, but the date object itself is not
      // const, so its new key can be stored.
      d->ID = InsertDate(A.ID, *d, tfWithFooter);
      continue;
    }
    if (old->DateValue.Value() != d->DateValue.Value()) {
      uis.Init();
      uis.PutDate(QStringLiteral("DATE_VALUE"), d->DateValue);
      // Uses the key of the loaded entry, which is known to belong to a stored row; the present
      // object may have been created anew.
      uis.UpdateE(QStringLiteral("E_DISSERTATION_DATE"), QStringLiteral("ID= %1").arg(old->ID), tfWithFooter);
    }
    AOriginal.Remove(old);
  }
  // Dates left in the copy have no counterpart any more and are deleted by their own keys.
  for (const auto& d : AOriginal.Dates)
    SQL::DeleteE(QStringLiteral("E_DISSERTATION_DATE"), QStringLiteral("ID= %1").arg(d->ID), true);
}

// --------------------------------------------------------------- completion

bool TDissertationGateway::CompleteDissertation(TDissertation& A, const TDissertationConfig& AConfig) {
  auto date = std::make_unique<TDissertationDate>();
  // Type 5 is the date of the completion itself, the same number that is used for the delete, the
  // later removal and the settings value below.
  date->DateType = 5;
  date->DateValue = TFunctions::GetServerTime();
  // A server time of -1 means it could not be read. Stopping before the transaction keeps an unset
  // date out of the database.
  if (date->DateValue.Value() == -1.0)
    throw Exception(kSaveError + QStringLiteral("(TDissertationGateway.CompleteDissertation) Brak czasu serwera"));
  // Cuts off the time of day, leaving the plain date.
  date->DateValue = DateOf(date->DateValue);
  InTransaction(kSaveError, [&] {
    // Deleting first makes a repeated completion replace the earlier date instead of adding a
    // second one.
    SQL::DeleteE(QStringLiteral("E_DISSERTATION_DATE"),
                 QStringLiteral("DISSERTATION_ID=%1 and DATE_TYPE=%2").arg(A.ID).arg(5), true);
    date->ID = InsertDate(A.ID, *date, tfNoFooter);
    TUpdateInsertSQL& uis = SharedUIS();
    // InsertDate used the same builder, so the student's columns may be collected only from here
    // on.
    uis.Init();
    uis.Put(QStringLiteral("REC_KIND"), AConfig.ModValue(mvCompletionRecKind));
    uis.Put(QStringLiteral("STATUS"), AConfig.ModValue(mvCompletionStatus));
    if (TSettings::BoolDef(QStringLiteral("SET_FINISH_DATE_BY_DISS"), true)) {
      // Kind 3 takes the examination date and kind 5 the completion date; another value leaves
      // FINISH_DATE alone. With neither setting stored the defaults are true and 5, so the day of
      // completion is written.
      const int kind = TSettings::IntDef(QStringLiteral("FINISH_DATE_DIS_TYPE"), 5);
      // Without an examination date the student's finish date stays as it is.
      if (kind == 3 && HasDate(A.ExamDate())) uis.PutDate(QStringLiteral("FINISH_DATE"), A.ExamDate());
      else if (kind == 5) uis.PutDate(QStringLiteral("FINISH_DATE"), date->DateValue);
    }
    uis.UpdateE(QStringLiteral("E_STUDENTS"), QStringLiteral("ID=%1").arg(A.StudentData.ID));
    // Runs inside the transaction, so the student's status and the RECENT marks are committed or
    // rolled back together.
    UpdateRecent(A.StudentData.ID);
  });
  // The stored operation date replaces one the object held.
  A.Remove(A.GetDateByType(5));
  // The object changes after the commit, so a failed completion leaves its dates as they were.
  // Ownership passes to the dissertation, and date is empty afterwards.
  A.AddDate(std::move(date));
  return true;
}

// ------------------------------------------------------ deleting, removing

void TDissertationGateway::UpdateRecent(int AStudentID) {
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  // Clears the mark on all of the student's rows, deleted ones included, before one is chosen;
  // this leaves at most one recent dissertation.
  uis.Put(QStringLiteral("RECENT"), false);
  uis.UpdateE(QStringLiteral("E_DISSERTATION"), QStringLiteral("STUD_ID=%1").arg(AStudentID));
  // Stays 0 when the student has no undeleted dissertation. The last update then looks for the key
  // 0, which relies on no row having it.
  int id = 0;
  // The newest by creation; rows created in one instant in the order of
  // their keys.
  if (QUICK_Select(QStringLiteral("ID"), QStringLiteral("E_DISSERTATION"),
                   QStringLiteral("STUD_ID=%1 AND DEL='%2'").arg(AStudentID).arg(DBCharFalse()),
                   QStringLiteral("CREATE_TIME DESC, ID DESC")))
    id = QUICK_AsInteger(1);
  uis.Init();
  uis.Put(QStringLiteral("RECENT"), true);
  uis.UpdateE(QStringLiteral("E_DISSERTATION"), QStringLiteral("ID=%1").arg(id));
}

namespace {
// Holds what is needed after a dissertation is deleted: the thesis to release, and the student
// whose recent mark may have to move.
struct TDissertationRowRef {
  int ThesisID = -1, StudentID = -1;
  bool Recent = false;
};
bool ReadRowRef(int AID, TDissertationRowRef& ARef) {
  if (!QUICK_Select(QStringLiteral("THESIS_ID, STUD_ID, RECENT"), QStringLiteral("E_DISSERTATION"),
                    QStringLiteral("ID=%1").arg(AID)))
    return false;
  // Empty columns read as -1, which stands for no thesis or no student.
  ARef.ThesisID = QUICK_AsInteger(1, -1);
  ARef.StudentID = QUICK_AsInteger(2, -1);
  ARef.Recent = QUICK_AsBoolean(3);
  return true;
}
void FreeThesis(int AThesisID) {
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  // Marks the thesis as free for another student. For a dissertation without one the key is -1 and
  // no stored thesis matches.
  uis.Put(QStringLiteral("STUDENT_ID"), -1);
  uis.UpdateE(QStringLiteral("E_DISSERTATION_THESIS"), QStringLiteral("ID=%1").arg(AThesisID), tfWithFooter);
}
}  // namespace

void TDissertationGateway::DeleteDissertation(int ADissertationID) {
  TDissertationRowRef ref;
  // An unknown key is passed over without an error.
  if (!ReadRowRef(ADissertationID, ref)) return;
  InTransaction(QString(), [&] {
    TUpdateInsertSQL& uis = SharedUIS();
    uis.Init();
    // The row and its teachers, marks and dates stay in the database, hidden from the reads that
    // use NotDeleted.
    uis.Put(QStringLiteral("DEL"), true);
    uis.UpdateE(QStringLiteral("E_DISSERTATION"), QStringLiteral("ID=%1").arg(ADissertationID), tfWithFooter);
    FreeThesis(ref.ThesisID);
    // The mark moves only if this dissertation carried it. DEL has to be set first, because
    // UpdateRecent picks among the rows not deleted.
    if (ref.Recent) UpdateRecent(ref.StudentID);
  });
}

void TDissertationGateway::RemoveDissertation(int ADissertationID) {
  TDissertationRowRef ref;
  // Read before anything is deleted, because the row that names the thesis and the student is
  // about to go.
  if (!ReadRowRef(ADissertationID, ref)) return;
  InTransaction(QString(), [&] {
    SQL::DeleteE(QStringLiteral("E_DISSERTATION"), QStringLiteral("ID=%1").arg(ADissertationID), true);
    // The detail rows go in the same transaction as the dissertation, so none stay behind without
    // an owner.
    for (const char* table : {"E_DISSERTATION_DATE", "E_DISSERTATION_MARK", "E_DISSERTATION_TCH"})
      SQL::DeleteE(QString::fromLatin1(table), QStringLiteral("DISSERTATION_ID=%1").arg(ADissertationID), true);
  });
  FreeThesis(ref.ThesisID);
  if (ref.Recent) UpdateRecent(ref.StudentID);
}

void TDissertationGateway::UpdateNumbers(const TDissertation& A) {
  // Compares the stored integers as text with the number texts: "12" equals a stored 12 and ends
  // here, while "012" does not and is written again with the same result.
  if (QUICK_Select(QStringLiteral("DIPLOMA_NO_INT, ORDINAL_NO_INT"), QStringLiteral("E_DISSERTATION"),
                   QStringLiteral("ID=%1").arg(A.ID)) &&
      QUICK_AsString(1) == A.DiplomaNumber && QUICK_AsString(2) == A.OrdinalNumber)
    return;
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  uis.Put(QStringLiteral("ORDINAL_NO_INT"), StrAsIntDef(A.OrdinalNumber.trimmed(), 0));
  uis.Put(QStringLiteral("DIPLOMA_NO_INT"), StrAsIntDef(A.DiplomaNumber.trimmed(), 0));
  // The revision is neither checked nor advanced, so copies loaded on other workstations can still
  // be saved.
  uis.UpdateE(QStringLiteral("E_DISSERTATION"), QStringLiteral("ID=%1").arg(A.ID));
}

// ----------------------------------------------------------------- printout

std::unique_ptr<TDbTable> TDissertationGateway::GetDataForPrinting(const QString& AWhere, const QString& ASort) {
  auto table = SELECTToTable(QStringLiteral("ID00340005"), kDissertationJoin, kPrintFields, AWhere, ASort, tmFullTable);
  // A null or empty table is returned before the extra columns are added, so a caller must not
  // count on finding them there.
  if (!table || table->Count() == 0) return table;
  for (const char* col :
       {"FINISH_YEAR", "PROMOTER", "REVIEWER", "REVIEWER2", "GUARDIAN", "COMMITTEE_MEMBER1", "COMMITTEE_MEMBER2",
        "COMMITTEE_MEMBER3", "COMMITTEE_CHAIRMAN", "THESIS_DELIVERY_DATE", "EXAM_DATE", "DEFENCE_DATE",
        "DIPLOMA_RECEIVE_DATE", "DIPLOMA_ISSUE_DATE", "END_MARK", "DIPLOMA_MARK", "PROMOTER_MARK", "REVIEWER_MARK",
        "THESIS_MARK", "EXAM_MARK", "DIPLOMA_MEAN", "STUDY_MEAN", "EXAM_PRACT_MARK", "EXAM_THEO_MARK"})
    table->AddCol(QString::fromLatin1(col), QString());

  const QString teacherFormat = QStringLiteral("$DEGREE $FORENAME $NAME");
  // The promoter, guardian and chairman getters must give an object even when the role is not
  // filled, since it is dereferenced here.
  auto formatted = [&](const TTeacherPtr& T) { return T->GetTeacherFormatted(teacherFormat, nullptr, false); };
  auto dateText = [](TDateTime D) { return HasDate(D) ? FormatDateTime(QStringLiteral("yyyy-mm-dd"), D) : QString(); };

  // Holds the combinations of student, type and semester met so far. The underscores keep the
  // parts apart, so 1 and 23 cannot be mistaken for 12 and 3.
  QSet<QString> seen;
  std::vector<TDbRecord*> duplicates;
  for (TDbRecord* r : *table) {
    const int studID = r->GetAsInteger(QStringLiteral("D.STUD_ID"));
    const QString key = QStringLiteral("%1_%2_%3")
                            .arg(studID)
                            .arg(r->GetAsInteger(QStringLiteral("D.DISSERTATION_TYPE")))
                            .arg(r->GetAsInteger(QStringLiteral("D.SEM")));
    if (seen.contains(key)) {
      // The first row in the order of ASort is kept. Later ones are set aside, because deleting
      // them now would change the table while it is being walked.
      duplicates.push_back(r);
      continue;
    }
    seen.insert(key);
    // A bare object with the fields LoadDetails needs; it serves to reach the getters for dates,
    // teachers and marks.
    TDissertation d;
    d.ID = r->GetAsInteger(QStringLiteral("D.ID"));
    d.DissertationType = r->GetAsInteger(QStringLiteral("D.DISSERTATION_TYPE"));
    d.StudentData.ID = studID;
    LoadDetails(d);

    r->SetValue(QStringLiteral("THESIS_DELIVERY_DATE"), dateText(d.ThesisDeliveryDate()));
    r->SetValue(QStringLiteral("EXAM_DATE"), dateText(d.ExamDate()));
    r->SetValue(QStringLiteral("DEFENCE_DATE"), dateText(d.DefenceDate()));
    r->SetValue(QStringLiteral("DIPLOMA_RECEIVE_DATE"), dateText(d.DiplomaReceiveDate()));
    r->SetValue(QStringLiteral("DIPLOMA_ISSUE_DATE"), dateText(d.DiplomaIssueDate()));
    r->SetValue(QStringLiteral("PROMOTER"), formatted(d.Promoter()));
    r->SetValue(QStringLiteral("GUARDIAN"), formatted(d.Guardian()));
    r->SetValue(QStringLiteral("COMMITTEE_CHAIRMAN"), formatted(d.CommitteeChairman()));
    // Only two reviewers and three committee members have columns; further
    // ones are left off the printout.
    int reviewers = 0, members = 0;
    for (const auto& t : d.Teachers) {
      QString column;
      // Teacher type 2 is a reviewer and type 4 a committee member. They fill numbered columns in
      // list order, which follows the stored order.
      if (t->TeacherType == 2) {
        ++reviewers;
        column = reviewers == 1 ? QStringLiteral("REVIEWER") : reviewers == 2 ? QStringLiteral("REVIEWER2") : QString();
      } else if (t->TeacherType == 4) {
        ++members;
        column = members <= 3 ? QStringLiteral("COMMITTEE_MEMBER%1").arg(members) : QString();
      }
      if (!column.isEmpty()) r->SetValue(column, formatted(t->Teacher));
    }
    // The position decides the meaning: mark type 1 goes to the first name, type 5 to
    // PROMOTER_MARK. A new type needs a name here, a column above and a higher loop limit.
    static const char* const kMarkColumns[] = {"THESIS_MARK", "DIPLOMA_MARK",  "END_MARK",   "EXAM_MARK",
                                               "PROMOTER_MARK", "REVIEWER_MARK", "DIPLOMA_MEAN", "STUDY_MEAN",
                                               "EXAM_PRACT_MARK", "EXAM_THEO_MARK"};
    // Types run from 1 and the array from 0, hence the minus one. A type without a mark yields the
    // shared empty mark, so the arrow is valid there too.
    for (int type = 1; type <= 10; ++type)
      r->SetValue(QString::fromLatin1(kMarkColumns[type - 1]), d.GetMarkByType(type)->ValueForPrint());
    // The year of the finish date, else of the examination date; empty when
    // there is neither.
    const TDateTime finish = r->GetAsDate(QStringLiteral("S.FINISH_DATE"));
    r->SetValue(QStringLiteral("FINISH_YEAR"), HasDate(finish) ? Year(finish) : Year(d.ExamDate()));
    // Prints the name stored with the dissertation in place of the student's current one.
    r->SetValue(QStringLiteral("S.NAME"), r->GetValue(QStringLiteral("D.STUD_NAME")));
    QString notes = r->GetValue(QStringLiteral("D.NOTES"));
    const qsizetype cut = notes.indexOf(QLatin1String("DANE SPRZED MIGRACJI"));
    // Drops the marker and all that follows it; notes that begin with the marker become empty.
    if (cut >= 0) notes.truncate(cut);
    // Line breaks are removed without a space in their place, so "a", a break and "b" print as
    // "ab".
    notes.remove(u'\r');
    notes.remove(u'\n');
    r->SetValue(QStringLiteral("D.NOTES"), notes);
  }
  // Done after the walk; these rows were skipped, so their added columns are still blank.
  for (TDbRecord* r : duplicates) table->DeleteRecord(r);
  return table;
}
