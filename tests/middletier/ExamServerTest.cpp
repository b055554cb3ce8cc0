// The e-learning test reads against the stand-in server on both databases,
// over the demo tests, terms, cards and mark scales of major 4 of faculty 3: what each
// read maps, the finished-attempts rule, the check of required tests and the
// printout variables of the card list.
#include "tests/support/LoggedInFixture.h"

#include "middletier/Gateway.EL.Exam.Factory.h"
#include "printouts/engine/VariableCUBE.h"

#include <algorithm>

namespace {

// Reads seeded exam data through the exam gateway and compares it with values written here or
// fetched by direct SQL. The fixture logs in, then registers and fetches the gateway, and the
// tests work through that one pointer. Row IDs are looked up by name or album number, but row
// counts, list order and marks are written out, so a change to the seed rows has to be carried
// into these numbers. One test adds a term and deletes it again, because others count the same
// table.
const QString kBhp = QStringLiteral("Szkolenie BHP ");
const QString kInf = QStringLiteral("Podstawy informatyki");
const QString kEmpty = QStringLiteral("Ankieta bez pytań");

class ExamTest : public LoggedInTest {
protected:
  // The base set-up runs first, as it provides the login. Without a gateway the assertion ends
  // SetUp, and GoogleTest then skips the test body that would dereference the pointer.
  void SetUp() override {
    LoggedInTest::SetUp();
    TExamGatewayFactory::SetUp("TExamGateway");
    Exams = TExamGatewayFactory::GetGateway();
    ASSERT_TRUE(Exams);
  }

  // The name goes into the SQL text as it is and must equal the stored one, blanks included; kBhp
  // has its trailing blank for this reason, though the mapped name comes back trimmed.
  int TestID(const QString& AName) {
    return DirectValue(QStringLiteral("SELECT ID FROM EL_EXAM_DEF WHERE NAME = '%1'").arg(AName)).toInt();
  }
  int StudentID(const QString& AAlbum) {
    return DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = '%1'").arg(AAlbum)).toInt();
  }
  int ScaleID(const QString& AName) {
    return DirectValue(QStringLiteral("SELECT ID FROM EL_EXAM_MARK WHERE NAME = '%1'").arg(AName)).toInt();
  }
  static TStudyVector Vector34() {
    TStudyVector v;
    v.SetUniversity(1);
    v.SetFaculty(3);
    v.SetMajor(4);
    v.FStudySystem = 2;
    v.FStudyType = 1;
    return v;
  }
  // AOrder should name the column that a later StartCondition compares, since a page is continued
  // by value. ARows limits one page, not the whole of a printout.
  static TRequestParams Params(const QString& AFilter, const QString& AOrder, int ARows) {
    TRequestParams p;
    p.Filter = AFilter;
    p.SetOrder(AOrder);
    p.RowsLimit = ARows;
    p.TraversDown = true;
    return p;
  }

  std::shared_ptr<IExamGateway> Exams;
};

}  // namespace

TEST_P(ExamTest, MarkScalesInScaleOrderAndTheRegistry) {
  const TExamMarkDictList scales = Exams->GetExamMarkDicts();
  ASSERT_EQ(scales.size(), 2u);
  const TExamMarkDict& basic = *scales[0];
  EXPECT_EQ(basic.ID, ScaleID("Skala podstawowa"));
  EXPECT_EQ(basic.Name, "Skala podstawowa");
  ASSERT_EQ(basic.Records().size(), 3u);
  QStringList names;
  for (const TExamMarkRecord& r : basic.Records()) names << r.Name;
  EXPECT_EQ(names.join(','), "2,3,5") << "by IDX, not by insertion";
  EXPECT_FLOAT_EQ(basic.Records()[1].ScoreRange.MinValue, 50.5f);
  EXPECT_FLOAT_EQ(basic.Records()[1].ScoreRange.MaxValue, 70);
  EXPECT_EQ(scales[1]->Name, "Skala zachodząca") << "trimmed";

  TExamMark& registry = TExamMark::GetInstance();
  // The lookup needs the blanks at both ends, as the direct SQL compares with the untrimmed name.
  const int overlap = ScaleID(" Skala zachodząca ");
  EXPECT_EQ(registry.GetMarkFromScore(basic.ID, 50), "2");
  // Mark 2 still holds at 50 and the next range starts at 50.5, so 50.25 lies in the gap and
  // yields empty text, not the nearest mark.
  EXPECT_EQ(registry.GetMarkFromScore(basic.ID, 50.25f), "");
  EXPECT_EQ(registry.GetMarkFromScore(overlap, 55), "A") << "the smaller IDX of two overlapping ranges";
  EXPECT_EQ(registry.GetMarkFromScore(9999, 55), "") << "unknown scale";
  ASSERT_TRUE(registry.GetExamMarkDictByID(overlap));
  EXPECT_EQ(registry.GetExamMarkDictByID(overlap)->GetMarkChoices().size(), 2);
  EXPECT_EQ(registry.GetDictChoices().size(), 2);
}

TEST_P(ExamTest, TestWithQuestionsAndChoicesWithoutPhantomRows) {
  std::unique_ptr<TExam> bhp = Exams->GetExamByID(TestID(kBhp));
  ASSERT_TRUE(bhp);
  const TExamDefinition& d = bhp->Definition();
  EXPECT_EQ(d.Name, "Szkolenie BHP");
  EXPECT_TRUE(d.ShowResult);
  EXPECT_FALSE(d.ShowRandom);
  EXPECT_EQ(d.RepeatLimit, 3);
  EXPECT_FLOAT_EQ(d.PassPoint, 50.5f);
  EXPECT_EQ(d.ExamMarkDic, ScaleID("Skala podstawowa"));
  EXPECT_EQ(d.TimeLimitInMinutes, 20);
  ASSERT_EQ(bhp->Questions().size(), 2u);
  const TExamQuestion& q1 = *bhp->Questions()[0];
  EXPECT_EQ(q1.Content, "Numer alarmowy to");
  EXPECT_FLOAT_EQ(q1.Weight, 1.5f);
  ASSERT_EQ(q1.Choices().size(), 3u);
  QStringList choices;
  // Text, validity and order are folded into one string: a valid 997 gives 997+, an invalid 123
  // gives 123-.
  for (const TExamQuestionChoice& c : q1.Choices()) choices << c.Content + (c.Valid ? "+" : "-");
  EXPECT_EQ(choices.join(','), "997+,112+,123-");
  EXPECT_FLOAT_EQ(q1.Choices()[0].Weight, 0.5f);
  const TExamQuestion& q2 = *bhp->Questions()[1];
  EXPECT_EQ(q2.Content, "Opisz drogę ewakuacyjną");
  EXPECT_GT(q2.ID, 0);
  EXPECT_TRUE(q2.Choices().empty()) << "a question without choices gets no choice of ID 0";

  std::unique_ptr<TExam> empty = Exams->GetExamByID(TestID(kEmpty));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Definition().Name, kEmpty);
  EXPECT_TRUE(empty->Questions().empty()) << "a test without questions shows none";

  // An unknown ID gives a null pointer, not a test with empty fields.
  EXPECT_FALSE(Exams->GetExamByID(999999));
}

TEST_P(ExamTest, TermsOfAVectorAndPagesOfTerms) {
  // The semester of study comes before the semester here, while GetMissingExamsCard takes them the
  // other way round; both are integers, so the compiler would not notice a swap.
  const TExamTermList terms = Exams->GetExamTermsByVector(Vector34(), 6, 20251);
  // Of semester of study 6 exactly, open to 1/3/4 in 20251: informatics
  // twice and the open-access survey; not BHP (semester of study 0), the
  // deleted term, 20242 nor faculty 2.
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms[0]->ExamDef->ID, TestID(kInf));
  EXPECT_EQ(terms[0]->ExamDef->Name, "") << "this read does not fetch the name";
  EXPECT_EQ(terms[0]->StudyVector.FUniversity, 1);
  EXPECT_EQ(terms[0]->StudyVector.FFaculty, 3);
  EXPECT_EQ(terms[0]->StudyVector.FMajor, 4);
  EXPECT_EQ(terms[0]->StudyVector.FStudyType, 1);
  EXPECT_EQ(terms[0]->Semno, 6);
  EXPECT_EQ(terms[0]->Semester, 20251);
  EXPECT_TRUE(terms[0]->LimitAccess);
  EXPECT_EQ(terms[0]->StartTime, EncodeDateTime(2025, 11, 1, 8, 0, 0, 0));
  EXPECT_EQ(terms[0]->EndTime, EncodeDateTime(2025, 11, 30, 20, 0, 0, 0));
  EXPECT_EQ(terms[1]->EndTime.Value(), 0) << "no end time";
  EXPECT_EQ(terms[2]->ExamDef->ID, TestID(kEmpty));
  EXPECT_FALSE(terms[2]->LimitAccess);
  // A semester of study of 0 is matched as a value, not as a wildcard: it finds the BHP term
  // alone. That term has university 0 and is still returned for a vector of university 1.
  const TExamTermList any = Exams->GetExamTermsByVector(Vector34(), 0, 20251);
  ASSERT_EQ(any.size(), 1u);
  EXPECT_EQ(any[0]->ExamDef->ID, TestID(kBhp));
  EXPECT_EQ(any[0]->StudyVector.FUniversity, 0);
  EXPECT_TRUE(Exams->GetExamTermsByVector(Vector34(), 5, 20251).empty());

  TRequestParams p = Params("ET.FAC = 3", "ET.ID", 3);
  TExamTermList page = Exams->GetExamTermsByQuery(p);
  ASSERT_EQ(page.size(), 3u);
  EXPECT_EQ(page[0]->ExamDef->Name, "Szkolenie BHP");
  EXPECT_EQ(page[0]->ExamDef->ExamMarkDic, ScaleID("Skala podstawowa"));
  // The next page starts behind the last ID seen, which works because the rows are ordered by
  // ET.ID: three rows, then two, make five. Under another order this condition could skip or
  // repeat rows.
  p.StartCondition = QStringLiteral("ET.ID > %1").arg(page.back()->ID);
  page = Exams->GetExamTermsByQuery(p);
  // Faculty 3 has five terms not deleted (20242 included) and one deleted.
  ASSERT_EQ(page.size(), 2u);
  for (const auto& t : page) EXPECT_NE(t->ID, 0);
  EXPECT_EQ(page.back()->Semester, 20242);
  EXPECT_TRUE(page.back()->Archive);

  const auto all = Exams->GetExamTermsByQuery(Params("", "ET.ID", 100));
  EXPECT_EQ(all.size(), 6u) << "an empty filter: every term not deleted";
}

TEST_P(ExamTest, CardsAreFinishedAttemptsWithStudentAndMark) {
  const TRequestParams p = Params("E.FAC = 3", "EC.ID", 100);
  const TExamCardList cards = Exams->GetExamCards(p);
  // 2 + 3 + 3 finished; the two unfinished attempts of 100059 are left out.
  ASSERT_EQ(cards.size(), 8u);
  // The count has to apply the same rule as the list; with the two unfinished attempts it would be
  // 10.
  EXPECT_EQ(Exams->CountExamCards(p), 8);
  for (const auto& c : cards) EXPECT_NE(c->StudentData.Album, 100059);

  const TExamCard& first = *cards[0];
  EXPECT_EQ(first.StudentData.ID, StudentID("100011"));
  EXPECT_EQ(first.StudentData.Album, 100011);
  EXPECT_EQ(first.StudentData.Name, DirectValue("SELECT NAME FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = '100011'"));
  EXPECT_EQ(first.StudentData.Forename2, "Maria");
  EXPECT_EQ(first.StudentData.Pesel, "95010100100");
  EXPECT_EQ(first.StudentData.StudentVector.FMajor, 4);
  EXPECT_EQ(first.StudentData.StudentVector.FStudySystem, 2);
  ASSERT_TRUE(first.ExamDef);
  EXPECT_EQ(first.ExamDef->Name, "Szkolenie BHP");
  EXPECT_EQ(first.ExamDef->TimeLimitInMinutes, 20);
  EXPECT_EQ(first.Semester, 20251);
  EXPECT_TRUE(first.PassExam);
  EXPECT_EQ(FormatDateTime("hh:nn:ss", first.TimeSpend()), "00:12:30");

  // Score -> mark on each test's own scale.
  QStringList marks;
  // The first card belongs to BHP and uses the basic scale, the second to informatics with the
  // overlapping one, hence 2 and then A. The empty fourth entry is a card for which the lookup
  // gives no mark.
  for (const auto& c : cards) marks << c->Mark();
  EXPECT_EQ(marks.join(','), "2,A,2,,5,5,B,5");

  TRequestParams bad = p;
  bad.Filter = "NO_SUCH_COLUMN = 1";
  // A number of rows cannot be negative, so -1 tells a failed query from an empty result.
  EXPECT_EQ(Exams->CountExamCards(bad), -1);
  EXPECT_FALSE(Msgs->Boxes().isEmpty()) << "the data layer said why";
}

TEST_P(ExamTest, StudentsLackingRequiredTestsCountDistinctTestsOfTheSemester) {
  QList<int> missing = Exams->GetMissingExamsCard(Vector34(), 20251, 6);
  // Sorting makes the order of the read irrelevant. The expected list is in album order, so the
  // comparison also needs the seeded IDs to rise with the album numbers.
  std::sort(missing.begin(), missing.end());
  // 100011 took both tests; 100023 took BHP three times; 100035 took both
  // but informatics only in 20242; 100047 is exempt; 100059 has only BHP.
  const QList<int> expected{StudentID("100023"), StudentID("100035"), StudentID("100059")};
  EXPECT_EQ(missing, expected);

  EXPECT_TRUE(Exams->GetMissingExamsCard(Vector34(), 20242, 5).isEmpty()) << "nothing required there";

  // A second required term of a test already taken changes nothing; a new
  // required test makes 100011 lack it too.
  DirectOk(QStringLiteral("INSERT INTO EL_EXAM_TERMS (EXAM_DEF_ID, UNV, FAC, MJR, SSYS, STYP, SEMNO, SEM, "
                          "LIMIT_ACCESS, DEL, ARC) VALUES (%1, 0, 0, 0, 0, 0, 0, 20251, %2, %3, %3)")
              .arg(TestID(kEmpty))
              .arg(Postgres() ? "TRUE" : "'T'", Postgres() ? "FALSE" : "'N'"));
  // The added term has 0 in all its vector columns and limited access, so it is required of this
  // vector's students too, and 100011 joins the three found before.
  missing = Exams->GetMissingExamsCard(Vector34(), 20251, 6);
  // Removed before the checks, as other tests count these terms. The seeded BHP term also has
  // university 0 but lies in faculty 3, so the FAC condition spares it.
  DirectOk(QStringLiteral("DELETE FROM EL_EXAM_TERMS WHERE UNV = 0 AND FAC = 0 AND SEM = 20251"));
  EXPECT_TRUE(missing.contains(StudentID("100011")));
  EXPECT_EQ(missing.size(), 4);
}

TEST_P(ExamTest, CardPrintoutColumnsBecomeExamVariables) {
  std::unique_ptr<TDbTable> table = Exams->GetExamCardPrintoutContext(Params("E.FAC = 3", "EC.ID", 3));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->Count(), 8) << "every row, in pages of three";
  TVariableCUBE store;
  const int before = store.VariableCount();
  AddExamPrintoutVariables(*table, store);
  const QStringList names{"CARD_ID",   "FORENAME", "FORENAME2",  "NAME",     "ALBUM",    "DEGNO",       "PESEL",
                          "EMAIL",     "MJR",      "SPC",        "SPZ",      "SSYS",     "STYP",        "REPEAT_LIMIT",
                          "PASS_POINT", "EXAM_MARK_ID", "TIME_LIMIT_MIN", "SEM", "START_TIME", "END_TIME", "SCORE",
                          "PASS_EXAM", "STUD_ID",  "EXAM_ID",    "EXAM_NAME", "MARK"};
  for (const QString& n : names) {
    TVariable* v = store.FindVariable(n);
    ASSERT_TRUE(v) << n.toStdString();
    EXPECT_EQ(v->GroupName(), "VARGRP_EXAMS") << n.toStdString();
    // Each variable holds one text per row, so index i means the same card in all of them.
    EXPECT_EQ(v->SL->Count(), 8) << n.toStdString();
  }
  // The loop proves that the 26 names exist, the difference that nothing else was added; the count
  // from before is subtracted in case a new store already holds variables.
  EXPECT_EQ(store.VariableCount() - before, names.size()) << "no other variable";
  QStringList marks;
  for (int i = 0; i < 8; ++i) marks << store.FindVariable("MARK")->SL->Get(i);
  EXPECT_EQ(marks.join(','), "2,A,2,,5,5,B,5");
  EXPECT_EQ(store.FindVariable("STUD_ID")->SL->Get(0), QString::number(StudentID("100011")));
  EXPECT_EQ(store.FindVariable("EXAM_ID")->SL->Get(1), QString::number(TestID(kInf)));
  EXPECT_EQ(store.FindVariable("FORENAME2")->SL->Get(0), "Maria");

  // Pages of two still give all four terms: BHP, informatics twice and the survey.
  std::unique_ptr<TDbTable> terms = Exams->GetExamTermsPrintoutContext(Params("ET.FAC = 3 and ET.SEM = 20251", "ET.ID", 2));
  ASSERT_TRUE(terms);
  EXPECT_EQ(terms->Count(), 4) << "the deleted term is left out";
}

// Bool() runs each test twice, with the parameter false and then true, which selects the database.
INSTANTIATE_TEST_SUITE_P(Db, ExamTest, ::testing::Bool(), LoggedInTest::Name);
