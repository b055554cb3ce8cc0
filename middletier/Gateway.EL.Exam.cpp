/*
 * Reads the e-learning tests from the database and turns joined rows into model objects or
 * printout tables. Each public method builds an SQL condition, reads a table and passes its rows
 * to TermFromRow or CardFromRow, or groups them itself where one object spans several rows. The
 * field lists and the row converters belong together, since the converters look columns up by the
 * names selected here. The printout methods hand over the raw table instead, and
 * AddExamPrintoutVariables then turns its columns into variables. Nothing is kept between calls.
 */
#include "middletier/Gateway.EL.Exam.h"

#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Classes.h"
#include "printouts/engine/VariableCUBE.h"

namespace {

const QString kStatementID = QStringLiteral("ID00260002");
const QString kTermJoin = QStringLiteral("EL_EXAM_TERMS ET LEFT JOIN EL_EXAM_DEF ED ON (ET.EXAM_DEF_ID=ED.ID)");
// ET.ID is absent because the callers pass it separately as the key column. TermFromRow reads
// these columns by their prefixed names, so a renamed or dropped column must be changed there too.
const QString kTermFields = QStringLiteral(
    "ED.NAME,ED.EXAM_MARK_ID,ET.EXAM_DEF_ID,ET.UNV,ET.SEM,ET.FAC,ET.MJR,ET.SSYS,ET.STYP,ET.SEMNO,ET.START_TIME,"
    "ET.END_TIME,ET.ARC,ET.LIMIT_ACCESS");
const QString kCardJoin = QStringLiteral(
    "EL_EXAM_CARD EC LEFT JOIN EL_EXAM_DEF ED ON (EC.EXAM_DEF_ID=ED.ID) LEFT JOIN E_STUDENTS E ON (EC.WHO_ID=E.ID)");
// A card with a start but no end time is left out. The card list, its count and the card printout
// all take this condition through CardCondition.
const QString kFinishedCards = QStringLiteral("EC.START_TIME is not NULL AND EC.END_TIME is not NULL");

// Scores, pass points, weights and mark ranges all pass through this one cast, so values that are
// set against each other carry the same rounding.
float AsSingle(const TDbRecord& ARow, const QString& AName) { return float(ARow.GetAsFloat(AName)); }
QString Trimmed(const TDbRecord& ARow, const QString& AName) { return ARow.GetValue(AName).trimmed(); }

// The leading "and" is there for AddWhereCondition, which appends the text to the caller's filter.
QString NotDeletedTerms() { return QStringLiteral(" and ET.DEL = '%1'").arg(DBCharFalse()); }

// AWhere with "and " + ACondition, unchanged for an empty condition.
QString AndCondition(const QString& AWhere, const QString& ACondition) {
  // A filter of blanks alone counts as empty too; otherwise the text would end in a dangling
  // "and".
  if (ACondition.trimmed().isEmpty()) return AWhere;
  return AddWhereCondition(AWhere, QStringLiteral("and ") + ACondition);
}

// Writes through term->ExamDef without creating it, so it relies on TExamTerm making its own
// definition. CardFromRow, by contrast, creates the definition itself.
std::unique_ptr<TExamTerm> TermFromRow(const TDbRecord& ARow) {
  auto term = std::make_unique<TExamTerm>();
  term->ID = ARow.GetAsInteger(QStringLiteral("ET.ID"));
  term->ExamDef->ID = ARow.GetAsInteger(QStringLiteral("ET.EXAM_DEF_ID"));
  // GetExamTermsByVector reads the terms table without the join to the definitions, so its rows
  // lack the ED columns. Such terms carry the test's ID, while name and mark scale keep their
  // defaults.
  if (ARow.FieldByName(QStringLiteral("ED.NAME"))) {
    term->ExamDef->Name = Trimmed(ARow, QStringLiteral("ED.NAME"));
    term->ExamDef->ExamMarkDic = ARow.GetAsInteger(QStringLiteral("ED.EXAM_MARK_ID"));
  }
  TStudyVector& v = term->StudyVector;
  v.SetUniversity(ARow.GetAsInteger(QStringLiteral("ET.UNV")));
  v.SetFaculty(ARow.GetAsInteger(QStringLiteral("ET.FAC")));
  v.SetMajor(ARow.GetAsInteger(QStringLiteral("ET.MJR")));
  v.FStudyType = ARow.GetAsInteger(QStringLiteral("ET.STYP"));
  v.FStudySystem = ARow.GetAsInteger(QStringLiteral("ET.SSYS"));
  term->Semno = ARow.GetAsInteger(QStringLiteral("ET.SEMNO"));
  term->Semester = ARow.GetAsInteger(QStringLiteral("ET.SEM"));
  term->StartTime = ARow.GetAsDateTime(QStringLiteral("ET.START_TIME"));
  term->EndTime = ARow.GetAsDateTime(QStringLiteral("ET.END_TIME"));
  term->LimitAccess = ARow.GetAsBoolean(QStringLiteral("ET.LIMIT_ACCESS"));
  term->Archive = ARow.GetAsBoolean(QStringLiteral("ET.ARC"));
  return term;
}

// Builds the attempt together with its test and student from one joined row, so the list needs no
// further query per card. Every column read here must be in kCardFields, apart from EC.ID, which
// comes as the key.
std::unique_ptr<TExamCard> CardFromRow(const TDbRecord& ARow) {
  auto card = std::make_unique<TExamCard>();
  card->ID = ARow.GetAsInteger(QStringLiteral("EC.ID"));
  card->Semester = ARow.GetAsInteger(QStringLiteral("EC.SEM"));
  card->StartTime = ARow.GetAsDateTime(QStringLiteral("EC.START_TIME"));
  card->EndTime = ARow.GetAsDateTime(QStringLiteral("EC.END_TIME"));
  card->Score = AsSingle(ARow, QStringLiteral("EC.SCORE"));
  card->PassExam = ARow.GetAsBoolean(QStringLiteral("EC.PASS_EXAM"));
  // The definition must exist before the reference below is bound to it; the card owns it from
  // here on.
  card->ExamDef = std::make_unique<TExamDefinition>();
  TExamDefinition& d = *card->ExamDef;
  d.ID = ARow.GetAsInteger(QStringLiteral("ED.ID"));
  d.Name = Trimmed(ARow, QStringLiteral("ED.NAME"));
  d.ExamMarkDic = ARow.GetAsInteger(QStringLiteral("ED.EXAM_MARK_ID"));
  d.RepeatLimit = ARow.GetAsInteger(QStringLiteral("ED.REPEAT_LIMIT"));
  d.PassPoint = AsSingle(ARow, QStringLiteral("ED.PASS_POINT"));
  d.TimeLimitInMinutes = ARow.GetAsInteger(QStringLiteral("TIME_LIMIT_MIN"));
  TStudentBasicData& s = card->StudentData;
  s.ID = ARow.GetAsInteger(QStringLiteral("E.ID"));
  s.Name = ARow.GetValue(QStringLiteral("E.NAME"));
  s.Forename = ARow.GetValue(QStringLiteral("E.FORENAME"));
  s.Forename2 = ARow.GetValue(QStringLiteral("E.FORENAME2"));
  s.Album = ARow.GetAsInteger(QStringLiteral("E.ALBUM"));
  s.Degno = ARow.GetAsInteger(QStringLiteral("E.DEGNO"));
  s.Email = ARow.GetValue(QStringLiteral("E.EMAIL"));
  s.Pesel = Trimmed(ARow, QStringLiteral("E.PESEL"));
  s.Semno = ARow.GetAsInteger(QStringLiteral("E.SEMNO"));
  TStudyVector& v = s.StudentVector;
  v.SetUniversity(ARow.GetAsInteger(QStringLiteral("E.UNV")));
  v.SetFaculty(ARow.GetAsInteger(QStringLiteral("E.FAC")));
  v.SetMajor(ARow.GetAsInteger(QStringLiteral("E.MJR")));
  v.SetSpeciality(ARow.GetAsInteger(QStringLiteral("E.SPC")));
  v.SetSpecialization(ARow.GetAsInteger(QStringLiteral("E.SPZ")));
  v.FStudySystem = ARow.GetAsInteger(QStringLiteral("E.SSYS"));
  v.FStudyType = ARow.GetAsInteger(QStringLiteral("E.STYP"));
  return card;
}

// TIME_LIMIT_MIN has no table prefix, and CardFromRow looks it up under that same bare name.
// Adding a prefix on one side alone would part the two.
const QString kCardFields = QStringLiteral(
    "E.FORENAME,E.FORENAME2,E.NAME,E.ALBUM,E.DEGNO,E.PESEL,E.EMAIL,E.UNV,E.FAC,E.MJR,E.SPC,E.SPZ,E.SSYS,E.STYP,"
    "E.SEMNO,ED.REPEAT_LIMIT,ED.PASS_POINT,ED.EXAM_MARK_ID,TIME_LIMIT_MIN,EC.SEM,EC.START_TIME,EC.END_TIME,EC.SCORE,"
    "EC.PASS_EXAM,E.ID,ED.ID,ED.NAME");

// GetExamCards, CountExamCards and the card printout share this condition, which keeps the count
// in line with the rows listed and printed.
QString CardCondition(const TRequestParams& AParams) { return AndCondition(kFinishedCards, AParams.Filter); }

// A whole table (pages of AParams.RowsLimit rows) without a separate count.
std::unique_ptr<TDbTable> ReadAll(const QString& ATable, const QString& AKey, const QString& AFields,
                                  const QString& AWhere, const TRequestParams& AParams) {
  auto table = std::make_unique<TDbTable>(ATable, AFields, AKey, AWhere, AParams.Order());
  // RowsLimit sets only the size of the portions read here and does not cut the result. Zero or
  // less leaves the table's own buffer size.
  if (AParams.RowsLimit > 0) table->SetRowBuffer(AParams.RowsLimit);
  table->SetSQLCountWhenRead(false);
  table->ReadFromTable();
  return table;
}

}  // namespace

// Rows arrive sorted by scale, so a change of EXAM_MARK_ID closes one scale and opens the next:
// rows with scale IDs 3, 3, 5 give scale 3 with two marks and scale 5 with one. The query starts
// from the mark values, so a scale without any value yields no row and no entry.
TExamMarkDictList TExamGateway::GetExamMarkDicts() {
  TExamMarkDictList list;
  auto table = SELECTToTable(
      kStatementID, QStringLiteral("EL_EXAM_MARK_VALUE EV LEFT JOIN EL_EXAM_MARK EM ON (EV.EXAM_MARK_ID=EM.ID)"),
      QStringLiteral("EV.ID|EV.MIN_VAL,EV.MAX_VAL,EV.IDX,EV.EXAM_MARK_ID,EV.NAME,EM.NAME"), QString(),
      QStringLiteral("EV.EXAM_MARK_ID, EV.IDX, EV.ID"), tmFullTable, 2);
  if (!table) return list;
  std::unique_ptr<TExamMarkDict> open;
  int openID = -1;
  for (TDbRecord* r : *table) {
    const int scaleID = r->GetAsInteger(QStringLiteral("EV.EXAM_MARK_ID"));
    // The test for a null open makes the first row start a scale whatever its ID, even one equal
    // to the starting -1.
    if (scaleID != openID || !open) {
      if (open) list.push_back(std::move(open));
      open = std::make_unique<TExamMarkDict>();
      open->ID = scaleID;
      open->Name = Trimmed(*r, QStringLiteral("EM.NAME"));
      openID = scaleID;
    }
    TExamMarkRecord mark;
    mark.ID = r->GetAsInteger(QStringLiteral("EV.ID"));
    mark.IDX = r->GetAsInteger(QStringLiteral("EV.IDX"));
    mark.Name = Trimmed(*r, QStringLiteral("EV.NAME"));
    mark.ScoreRange.MinValue = AsSingle(*r, QStringLiteral("EV.MIN_VAL"));
    mark.ScoreRange.MaxValue = AsSingle(*r, QStringLiteral("EV.MAX_VAL"));
    open->AddRecord(mark);
  }
  // The loop stores a scale only when the next one begins, so the last one is still held here.
  // With no rows there is nothing to store.
  if (open) list.push_back(std::move(open));
  return list;
}

// One query brings the test, its questions and their choices, with the test's columns repeated on
// every row. A test with two questions of three choices each comes as six rows: the definition is
// taken from the first, and the loop folds the rest into two questions. The sort by question and
// then choice index keeps a question's rows together and sets the order in which both are added.
std::unique_ptr<TExam> TExamGateway::GetExamByID(int AExamID) {
  auto table = SELECTToTable(
      kStatementID,
      QStringLiteral("EL_EXAM_DEF ED LEFT JOIN EL_EXAM_QUESTION EQ ON (ED.ID=EQ.EXAM_DEF_ID) "
                     "LEFT JOIN EL_EXAM_QUESTION_CHOICE EC ON (EQ.ID=EC.QUESTION_ID)"),
      QStringLiteral("ED.ID|ED.NAME,ED.NOTES,ED.SHOW_RESULT,ED.SHOW_RANDOM,ED.REPEAT_LIMIT,ED.PASS_POINT,"
                     "ED.EXAM_MARK_ID,ED.TIME_LIMIT_MIN,EQ.ID,EQ.IDX,EQ.CONTENT,EQ.WEIGHT,EC.ID,EC.IDX,EC.CONTENT,"
                     "EC.WEIGHT,EC.VALID"),
      QStringLiteral("ED.ID=%1").arg(AExamID), QStringLiteral("ED.ID,EQ.IDX,EC.IDX"), tmFullTable, 2);
  // A failed read and an unknown ID both end in null, so the caller cannot tell them apart. The
  // check also guards the access to record 0 below.
  if (!table || table->Count() == 0) return nullptr;
  const TDbRecord& first = *table->GetRecordByNumber(0);
  auto def = std::make_unique<TExamDefinition>();
  def->ID = first.GetAsInteger(QStringLiteral("ED.ID"));
  def->Name = Trimmed(first, QStringLiteral("ED.NAME"));
  def->ShowResult = first.GetAsBoolean(QStringLiteral("ED.SHOW_RESULT"));
  def->ShowRandom = first.GetAsBoolean(QStringLiteral("ED.SHOW_RANDOM"));
  def->RepeatLimit = first.GetAsInteger(QStringLiteral("ED.REPEAT_LIMIT"));
  def->PassPoint = AsSingle(first, QStringLiteral("ED.PASS_POINT"));
  def->ExamMarkDic = first.GetAsInteger(QStringLiteral("ED.EXAM_MARK_ID"));
  def->TimeLimitInMinutes = first.GetAsInteger(QStringLiteral("ED.TIME_LIMIT_MIN"));
  auto exam = std::make_unique<TExam>(std::move(def));

  // A test without questions, or a question without choices, comes as one
  // row whose question or choice columns are all NULL: no question or
  // choice is made of those.
  std::unique_ptr<TExamQuestion> open;
  int openID = -1;
  for (TDbRecord* r : *table) {
    if (IsNULLOrEmpty(r->GetValue(QStringLiteral("EQ.ID")))) continue;
    const int questionID = r->GetAsInteger(QStringLiteral("EQ.ID"));
    if (questionID != openID || !open) {
      if (open) exam->AddQuestion(std::move(open));
      open = std::make_unique<TExamQuestion>();
      open->ID = questionID;
      open->IDX = r->GetAsInteger(QStringLiteral("EQ.IDX"));
      open->Content = r->GetValue(QStringLiteral("EQ.CONTENT"));
      open->Weight = AsSingle(*r, QStringLiteral("EQ.WEIGHT"));
      openID = questionID;
    }
    // The question was opened above before this test, so one without choices is still added to the
    // exam, with an empty choice list.
    if (IsNULLOrEmpty(r->GetValue(QStringLiteral("EC.ID")))) continue;
    TExamQuestionChoice choice;
    choice.ID = r->GetAsInteger(QStringLiteral("EC.ID"));
    choice.IDX = r->GetAsInteger(QStringLiteral("EC.IDX"));
    choice.Content = r->GetValue(QStringLiteral("EC.CONTENT"));
    choice.Weight = AsSingle(*r, QStringLiteral("EC.WEIGHT"));
    choice.Valid = r->GetAsBoolean(QStringLiteral("EC.VALID"));
    open->AddChoice(choice);
  }
  if (open) exam->AddQuestion(std::move(open));
  return exam;
}

// SEMNO and SEM must match exactly; the 0 that stands for any value applies only to the five
// vector columns. A term with UNV 0 and FAC 5 is found for a vector of university 2 and faculty 5,
// but not for faculty 6. Chained arg calls fill the lowest marker left, so their order must follow
// the marker numbers.
TExamTermList TExamGateway::GetExamTermsByVector(const TStudyVector& AVector, int ASemno, int ASemester) {
  const QString where =
      QStringLiteral("(ET.SEMNO=%1) AND (ET.SEM=%2) AND (ET.UNV=0 OR ET.UNV=%3) AND (ET.FAC=0 OR ET.FAC=%4) AND "
                     "(ET.MJR=0 OR ET.MJR=%5) AND (ET.STYP=0 OR ET.STYP=%6) AND (ET.SSYS=0 OR ET.SSYS=%7) AND "
                     "ET.DEL = '%8'")
          .arg(ASemno)
          .arg(ASemester)
          .arg(AVector.FUniversity)
          .arg(AVector.FFaculty)
          .arg(AVector.FMajor)
          .arg(AVector.FStudyType)
          .arg(AVector.FStudySystem)
          .arg(DBCharFalse());
  TExamTermList list;
  auto table = SELECTToTable(kStatementID, QStringLiteral("EL_EXAM_TERMS ET"),
                             QStringLiteral("ET.ID|ET.EXAM_DEF_ID,ET.UNV,ET.SEM,ET.FAC,ET.MJR,ET.SSYS,ET.STYP,ET.SEMNO,"
                                            "ET.START_TIME,ET.END_TIME,ET.ARC,ET.LIMIT_ACCESS"),
                             where, QStringLiteral("ET.UNV, ET.FAC, ET.MJR, ET.ID"), tmFullTable, 2);
  // A failed read gives an empty list, the same as no matching term.
  if (table)
    for (TDbRecord* r : *table) list.push_back(TermFromRow(*r));
  return list;
}

TExamTermList TExamGateway::GetExamTermsByQuery(const TRequestParams& AParams) {
  // Works on a copy so that the caller's filter stays as it was and can be used again for the next
  // page.
  TRequestParams page = AParams;
  page.Filter = AddWhereCondition(AParams.Filter, NotDeletedTerms());
  auto table = ReadGatewayPage(kTermJoin, QStringLiteral("ET.ID"), kTermFields, page);
  TExamTermList list;
  for (TDbRecord* r : *table) list.push_back(TermFromRow(*r));
  return list;
}

TExamCardList TExamGateway::GetExamCards(const TRequestParams& AParams) {
  TRequestParams page = AParams;
  page.Filter = CardCondition(AParams);
  auto table = ReadGatewayPage(kCardJoin, QStringLiteral("EC.ID"), kCardFields, page);
  TExamCardList list;
  for (TDbRecord* r : *table) list.push_back(CardFromRow(*r));
  return list;
}

// Uses the same join and condition as GetExamCards but ignores the paging, so it gives the total
// over all pages.
int TExamGateway::CountExamCards(const TRequestParams& AParams) {
  return SQL::Count(QStringLiteral("EC.ID"), kCardJoin, CardCondition(AParams));
}

// Compares two numbers per student in a single query: the distinct tests on the student's cards
// and the distinct tests of the limited-access terms. With three tests required, a student with
// three cards for two different tests counts 2 < 3 and is listed; with none required, 0 < 0 lists
// nobody. ASemester comes before ASemno here, the reverse of GetExamTermsByVector, and as both are
// int the compiler will not notice a swap.
QList<int> TExamGateway::GetMissingExamsCard(const TStudyVector& AStudyVector, int ASemester, int ASemno) {
  // The distinct tests the student took in the semester against the distinct
  // tests of the semester's required terms open to the vector.
  const QString required =
      QStringLiteral("(SELECT COUNT(DISTINCT ET.EXAM_DEF_ID) FROM EL_EXAM_TERMS ET where (ET.UNV=0 OR ET.UNV=%1) "
                     "AND (ET.FAC=0 OR ET.FAC=%2) AND (ET.MJR=0 OR ET.MJR=%3) AND (ET.STYP=0 OR ET.STYP=%4) AND "
                     "(ET.SSYS=0 OR ET.SSYS=%5) AND (ET.SEMNO=0 OR ET.SEMNO=%6) AND ET.LIMIT_ACCESS = '%7' and "
                     "ET.SEM=%8 and ET.DEL='%9')")
          .arg(AStudyVector.FUniversity)
          .arg(AStudyVector.FFaculty)
          .arg(AStudyVector.FMajor)
          .arg(AStudyVector.FStudyType)
          .arg(AStudyVector.FStudySystem)
          .arg(ASemno)
          .arg(DBCharTrue())
          .arg(ASemester)
          .arg(DBCharFalse());
  const QString having = QStringLiteral("COUNT(DISTINCT EC.EXAM_DEF_ID) < ") + required;
  QString where;
  const struct {
    int Value;
    const char* Condition;
  } elements[] = {{AStudyVector.FUniversity, " AND D.UNV = %1"}, {AStudyVector.FFaculty, " AND D.FAC = %1"},
                  {AStudyVector.FMajor, " AND D.MJR = %1"},      {AStudyVector.FStudySystem, " AND D.SSYS = %1"},
                  {AStudyVector.FStudyType, " AND D.STYP = %1"}, {ASemno, " AND D.SEMNO = %1"}};
  // A zero element puts no condition on the students. With faculty 0 the students of all faculties
  // are compared, while the subquery then counts only terms whose own FAC is 0.
  for (const auto& e : elements)
    if (e.Value != 0) where = AddWhereCondition(where, QString::fromLatin1(e.Condition).arg(e.Value));
  where = AddWhereCondition(where, QStringLiteral(" AND D.SEM = %1").arg(ASemester));
  where = AddWhereCondition(where, QStringLiteral(" AND D.EXAM_EXEMPT = '%1'").arg(DBCharFalse()));
  where = AddWhereCondition(where, QStringLiteral(" AND E.REC_KIND = '1'"));

  // The conditions on D drop students without a matching semester row. The card's semester is
  // tested in the join instead, so a student with no card stays in with a count of 0; in the where
  // text it would remove those who have taken nothing.
  TDbTable table(QStringLiteral("E_STUDENTS E LEFT JOIN D_STDSEM D ON (E.ALBUM=D.ALBUM AND E.UNV=D.UNV AND "
                                "E.DEGNO=D.DEGNO) LEFT JOIN EL_EXAM_CARD EC ON (EC.WHO_ID=E.ID AND EC.SEM=D.SEM)"),
                 QStringLiteral("COUNT(DISTINCT EC.EXAM_DEF_ID)"), QStringLiteral("E.ID"), where, QString(), false,
                 QStringLiteral("E.ID"), having);
  table.SetSQLCountWhenRead(false);
  table.ReadFromTable();
  QList<int> ids;
  for (TDbRecord* r : table) ids << r->GetAsInteger(QStringLiteral("E.ID"));
  return ids;
}

// The aliases keep the card, student and test IDs, and the student's and test's names, apart once
// AddExamPrintoutVariables has cut off the table prefixes.
std::unique_ptr<TDbTable> TExamGateway::GetExamCardPrintoutContext(const TRequestParams& AParams) {
  auto table = ReadAll(kCardJoin, QStringLiteral("EC.ID as CARD_ID"),
                       QStringLiteral("E.FORENAME,E.FORENAME2,E.NAME,E.ALBUM,E.DEGNO,E.PESEL,E.EMAIL,E.MJR,E.SPC,E.SPZ,"
                                      "E.SSYS,E.STYP,ED.REPEAT_LIMIT,ED.PASS_POINT,ED.EXAM_MARK_ID,TIME_LIMIT_MIN,"
                                      "EC.SEM,EC.START_TIME,EC.END_TIME,EC.SCORE,EC.PASS_EXAM,E.ID as STUD_ID, ED.ID "
                                      "as EXAM_ID,ED.NAME as EXAM_NAME"),
                       CardCondition(AParams), AParams);
  // MARK is not in the database, so it is added after the read and worked out row by row from the
  // test's mark scale and the score.
  table->AddCol(QStringLiteral("MARK"), QString());
  TExamMark& marks = TExamMark::GetInstance();
  for (TDbRecord* r : *table)
    r->SetValue(QStringLiteral("MARK"), marks.GetMarkFromScore(r->GetAsInteger(QStringLiteral("EXAM_MARK_ID")),
                                                               AsSingle(*r, QStringLiteral("SCORE"))));
  return table;
}

std::unique_ptr<TDbTable> TExamGateway::GetExamTermsPrintoutContext(const TRequestParams& AParams) {
  return ReadAll(kTermJoin, QStringLiteral("ET.ID"), kTermFields,
                 AddWhereCondition(AParams.Filter, QStringLiteral(" AND ET.DEL = '%1'").arg(DBCharFalse())), AParams);
}

void AddExamPrintoutVariables(const TDbTable& ATable, TVariableCUBE& AStore) {
  for (int c = 0; c < ATable.FieldCount(); ++c) {
    const QString column = ATable.GetFieldName(c);
    QString name = column;
    // The alias is looked for before the dot, because an aliased column usually has both. In
    // "EC.ID as CARD_ID" the match is at 5, and 5 + 4 is where CARD_ID starts; cutting at the dot
    // would leave "ID as CARD_ID". A name with neither, such as MARK, is kept whole.
    const qsizetype as = column.indexOf(QLatin1String(" as "), 0, Qt::CaseInsensitive);
    if (as >= 0)
      name = column.mid(as + 4);
    else if (const qsizetype dot = column.indexOf(u'.'); dot >= 0)
      name = column.mid(dot + 1);
    TStringList values;
    // Values are fetched by the full column name, not the shortened one. An empty table still
    // gives every column its variable, with an empty list.
    for (int r = 0; r < ATable.Count(); ++r) values.Add(ATable.GetField(r, column));
    AStore.AddVariableDBList(name.trimmed(), values, QStringLiteral("VARGRP_EXAMS"), false);
  }
}
