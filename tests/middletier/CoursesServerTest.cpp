// A student's courses read through "14" from the stand-in and shaped by the
// course set: the aligned line texts, the markers, the orders, the merged
// texts and the pass rule, on both databases.
#include "tests/support/LoggedInFixture.h"

#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/MiddleTier.Functions.h"
#include "tests/platform/sql/QStringPrint.h"
#include "tests/support/TestEnv.h"

#include <QFile>

namespace {

// Ends each line of the set's texts, the last one included, which Lines relies on.
const QString kCrLf = QStringLiteral("\r\n");

// SetUp adds its own marks to the demo data and then drops what the course classes hold in shared
// state. A test reads a set with Read, or builds one from Course, and compares its texts through
// Lines. The static TCourseDetailParams decide how marks, points and hours are written, so a test
// sets them just before asking for a text, and both SetUp and TearDown clear them to keep one
// test's format out of the next.
class CoursesTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    // An exam closes with an exam mark (mark number 10, of type 2) as well.
    DirectOk("INSERT INTO DIC_MARK_CONF (COURSE_CLOSE, MARK_NO, MARK) VALUES (2, 10, 1)");
    // A mark whose short name holds the separator's own character, given
    // last (without a date) to the classes of student 900001.
    DirectOk(QStringLiteral("INSERT INTO DIC_MARK (CD, IDX, NME, SHT, VAL, IS_PASS) VALUES (207, 207, 'dobry minus', "
                            "'4-', 3.75, %1)").arg(Postgres() ? "true" : "'T'"));
    // Finds the course by album and code, as its ID is not known here. The row has no date, which
    // is why the date texts below end in "brak".
    DirectOk("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK, KIND) SELECT ID, 1, 207, 1 FROM D_COURSES "
             "WHERE ALBUM = '900001' AND UTS_CD = 'MAT0102'");
    // These are shared by all courses and outlive a test. They are dropped after the inserts,
    // because a configuration or dictionary read earlier would not know the rows just added.
    TBaseStudentCourse::ResetSharedMarksConfig();
    TBaseStudentCourse::ResetCodeTexts();
    TPseudoDicLibrary::Instance().Refresh();
    TCourseDetailParams::Clear();
  }
  void TearDown() override {
    DirectOk("DELETE FROM DIC_MARK_CONF WHERE COURSE_CLOSE = 2 AND MARK_NO = 10");
    // The course marks go before the dictionary row, so that none is left pointing at a mark that
    // is gone.
    DirectOk("DELETE FROM D_CRSMRK WHERE MARK = 207");
    DirectOk("DELETE FROM DIC_MARK WHERE CD = 207");
    // The separator settings the tests clear are the demo's again (the
    // global one and the administrators' own), as other tests read them.
    DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'MULTIPLE_MARKS_SEPARATOR'");
    DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'MULTIPLE_MARKS_SEPARATOR', ',')");
    DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) SELECT CODE, 'MULTIPLE_MARKS_SEPARATOR', ';' "
             "FROM G_USERS WHERE USRTYPE = 1");
    // Comes after the rows are put back. Refreshed any earlier, the dictionary could carry mark
    // 207 into the next test.
    TPseudoDicLibrary::Instance().Refresh();
    TBaseStudentCourse::ResetSharedMarksConfig();
    TCourseDetailParams::Clear();
    LoggedInTest::TearDown();
  }

  // Reads one student's courses through the same call the program uses. The caller owns the set
  // and may sort or rewrite it without touching the database.
  static std::unique_ptr<TStudentCourses> Read(int AAlbum, int ATitleFormat = 1) {
    TCoursesParams p;
    p.Unv = 1;
    p.Album = AAlbum;
    p.Degno = 1;
    p.TitleFormat = ATitleFormat;
    return TFunctions::GetStudyCourses(p);
  }

  // Splitting "a\r\nb\r\n" gives "a", "b" and an empty piece after the last line end, and that
  // piece is removed. An empty text gives an empty list. Blank lines in the middle stay, so the
  // size is still one per course. A text without its last line end would lose a real line here,
  // hence the check first.
  static QStringList Lines(const QString& AText) {
    EXPECT_TRUE(AText.isEmpty() || AText.endsWith(kCrLf)) << AText.toStdString();
    QStringList l = AText.split(kCrLf);
    l.removeLast();
    return l;
  }

  // Offer code and semester are fixed, so two courses from here differ in form, points, hours and
  // marks and can be merged. Each date text is the mark text with a "d" in front, so an expected
  // "d3.5" shows which mark a date belongs to.
  static std::unique_ptr<TStudentCourse> Course(int AForm, double ACP, double AHours, const QString& AMarks,
                                                const QString& AExamMarks) {
    auto c = std::make_unique<TStudentCourse>();
    // Indexing without assigning is enough to give each language an empty title.
    for (TLanguage l : {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French}) c->Name[l];
    c->OfferCode = "MAT01";
    c->Semester = 20231;
    c->FormCode = AForm;
    c->CreditPoints = ACP;
    c->Hours = AHours;
    c->Marks = AMarks;
    c->MarksDates = AMarks.isEmpty() ? QString() : "d" + AMarks;
    c->ExamMarks = AExamMarks;
    c->ExamMarksDates = AExamMarks.isEmpty() ? QString() : "d" + AExamMarks;
    return c;
  }
};

TEST_P(CoursesTest, ReplyBecomesAlignedCourseSet) {
  // With no row left for the administrator or for everyone, marks are joined with a blank, and the
  // expected "4 5 4-" depends on that.
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'MULTIPLE_MARKS_SEPARATOR'");
  auto set = Read(900001, 6);
  ASSERT_EQ(set->Count(), 3) << Msgs->Boxes().join('\n').toStdString();
  // A const view of the same set: texts read through it after the sort further down show the new
  // order.
  const TStudentCourses& s = *set;
  const QList<QString> texts = {
      s.GetCourseNamesForAllCourses(TLanguage::Polish), s.GetCourseCreditPointsForAllCourses(TLanguage::Polish),
      s.GetCourseHoursForAllCourses(TLanguage::Polish), s.GetCourseMarksForAllCourses(TLanguage::Polish),
      s.GetCourseMarksDatesForAllCourses(TLanguage::Polish), s.GetCourseExamMarksForAllCourses(TLanguage::Polish),
      s.GetCourseExamMarksDatesForAllCourses(TLanguage::Polish), s.IsCoursePassed(), s.CoursesSemesters(),
      s.CoursesOfferCode(), s.CoursesUnitsCode(), s.CoursesFormCode(), s.CoursesTeacherWithDegree(),
      s.CoursesTeacherWithFullDegree(), s.CoursesTeacherWithFullDegreeAndEng(), s.CoursesSemno(), s.CoursesYearno(),
      s.CoursesRemarks(), s.CoursesClosing(), s.CoursesSemBegStatus(), s.CoursesSemStatus(), s.CoursesSemEndStatus(),
      s.CoursesOverframe(), s.CoursesSemnoLo(), s.CoursesSemnoHi(), s.CourseMeanNo()};
  ASSERT_EQ(texts.size(), 26);
  // The texts are read side by side, line by line. One that skipped an empty value would shift its
  // later lines against the others.
  for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(Lines(texts[i]).size(), 3) << "text " << i << ": " << texts[i].toStdString();

  EXPECT_EQ(Lines(s.CoursesRemarks()), (QStringList{"", "Odrobione zajęcia", "Uwaga: druga linia"}));
  // The stored remark has a line break in it. The course keeps the break, while the text above
  // shows a blank in its place, as a raw break would make a fourth line.
  EXPECT_EQ(set->Courses().Item(2)->Remarks, "Uwaga:\r\ndruga linia");
  EXPECT_EQ(Lines(s.GetCourseMarksForAllCourses(TLanguage::Polish)), (QStringList{"", "4 5 4-", "zal"}));
  // A mark without a date still takes a place, so dates and marks pair up by position: three
  // marks, three entries.
  EXPECT_EQ(Lines(s.GetCourseMarksDatesForAllCourses(TLanguage::Polish)), (QStringList{"", "2024-01-20 brak brak", "brak"}));
  EXPECT_EQ(Lines(s.GetCourseExamMarksForAllCourses(TLanguage::Polish)), (QStringList{"4.5", "", ""}));
  // The single mark comes with a decimal comma, whereas the line text above has a point.
  EXPECT_EQ(set->Courses().Item(0)->LastExamMark(), "4,5");
  EXPECT_EQ(set->Courses().Item(1)->MarksDatesList, (QStringList{"2024-01-20", "brak", "brak"}));
  EXPECT_EQ(Lines(s.CoursesTeacherWithDegree()), (QStringList{"dr Kowalski J.", "dr hab. Nowak A.", "mgr inż. Wiśniewski P."}));
  EXPECT_EQ(Lines(s.CourseMeanNo()), (QStringList{"1,4", "1", "1,4"}));
  EXPECT_EQ(Lines(s.CoursesOverframe()), (QStringList{Bool2Char(false), Bool2Char(true), Bool2Char(false)}));
  EXPECT_EQ(Lines(s.IsCoursePassed()), (QStringList{Bool2Char(true), Bool2Char(true), Bool2Char(true)}));

  // Title format 6: Polish and German titles, the other two empty.
  const TBaseStudentCourse& first = *set->Courses().Item(0);
  EXPECT_EQ(first.Name.at(TLanguage::Polish), "Analiza matematyczna");
  EXPECT_EQ(first.Name.at(TLanguage::German), "Analysis");
  EXPECT_EQ(first.Name.at(TLanguage::English), "");
  EXPECT_EQ(first.Name.at(TLanguage::French), "");

  EXPECT_EQ(Lines(s.CoursesSemesterChange()), (QStringList{"0", "1", "-1"}));
  EXPECT_EQ(Lines(s.LastCourseMarker()), (QStringList{"N", "N", "T"}));

  TempDir dir;
  // Both files are opened without text mode, so the comparison is byte by byte and covers line
  // ends and encoding as well. One golden file serves both databases, which therefore have to give
  // the same output.
  set->SaveCoursesToFile(dir.File("courses.txt"), ";");
  QFile saved(dir.File("courses.txt")), golden(TARVO_GOLDEN_DIR "/courses-900001.txt");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), golden.readAll());

  set->SortCourses(csSemnoLo);
  // A course with SemnoLo 0 goes behind the numbered ones instead of in front.
  EXPECT_EQ(Lines(s.CoursesSemnoLo()), (QStringList{"1", "2", "0"}));
  EXPECT_EQ(set->SortType(), csSemnoLo);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(CoursesTest, MarksJoinWithTheSeparatorSetting) {
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'MULTIPLE_MARKS_SEPARATOR'");
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'MULTIPLE_MARKS_SEPARATOR', '/')");
  auto set = Read(900001);
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'MULTIPLE_MARKS_SEPARATOR'");
  ASSERT_EQ(set->Count(), 3);
  // The minus in "4-" is part of the mark's short name and stays, while the one in "3-4" below
  // stands between two marks and is replaced.
  EXPECT_EQ(set->Courses().Item(1)->Marks, "4/5/4-");
  // The row is deleted by now, so the slash cannot come from a new look at the table.
  EXPECT_EQ(TFunctions::CorrectMarks("3-4"), "3/4");
}

TEST_P(CoursesTest, PastedConditionsPassTheStatementGate) {
  TCoursesParams p;
  p.Unv = 1;
  p.Album = 900001;
  p.Degno = 1;
  // The condition is pasted into the statement as text. The blanks at its ends must not keep it
  // from narrowing three courses to one.
  p.SemWhere = "  SEM = 20232 ";
  auto one = TFunctions::GetStudyCourses(p);
  ASSERT_EQ(one->Count(), 1);
  EXPECT_EQ(one->Courses().Item(0)->OfferCode, "FIZ01");
  EXPECT_TRUE(Msgs->Boxes().isEmpty());

  // A condition that reaches for the mail queue, or carries a second
  // statement, is refused as a whole: an empty set and the refusal shown.
  for (const char* hostile : {"SEM NOT IN (SELECT ID FROM AP_MAIL_QUEUE)", "1 = 1); DELETE FROM D_COURSES WHERE (1 = 1"}) {
    // Emptied for each condition, so that the last box is the refusal of this one and not of the
    // one before.
    Msgs->Clear();
    p.SemWhere = hostile;
    auto none = TFunctions::GetStudyCourses(p);
    EXPECT_EQ(none->Count(), 0) << hostile;
    ASSERT_FALSE(Msgs->Boxes().isEmpty()) << hostile;
    EXPECT_TRUE(Msgs->Boxes().last().contains("B009")) << Msgs->Boxes().last().toStdString();
  }
  // Asks the table directly: an empty set alone would not show whether the second statement had
  // deleted the rows.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_COURSES WHERE ALBUM = '900001'"), "3");
}

TEST_P(CoursesTest, RepeatedAndFailedCourses) {
  auto set = Read(900002);
  ASSERT_EQ(set->Count(), 4);  // the flagged entry is not sent
  // The exam failed in 20231, passed when repeated in 20241; the failed
  // course; the practice course closes with a graded pass.
  QList<bool> passed;
  for (TBaseStudentCourse* c : set->Courses()) passed << c->Passed();
  // In the order of the set: the failed exam, the failed course, the repeated exam and the
  // practice course.
  EXPECT_EQ(passed, (QList<bool>{false, false, true, true}));
  EXPECT_DOUBLE_EQ(set->GainedCoursesPoints(0), 11);
  EXPECT_DOUBLE_EQ(set->CoursesPointsDebt(0), 9);

  set->ChangeRepeatedCoursesSemestersToFirst();
  // The repeat takes the semester and number of the first attempt, the opposite direction to
  // ChangeRepeatedCoursesSemesters, which takes the latest.
  EXPECT_EQ(set->Courses().Item(2)->Semester, 20231);
  EXPECT_EQ(set->Courses().Item(2)->Semno, 1);

  TCourseDetailParams::CoursesStatus = 1;
  // Read anew because the first set has been rewritten: its repeated exam no longer says 20241.
  auto again = Read(900002);
  again->InvalidateUnwantedCourses(20241);
  EXPECT_EQ(again->UndeletedCount(), 1);  // the repeated exam stays
  EXPECT_EQ(again->CoursesOfferCode(), "MAT01\r\n");
}

TEST_P(CoursesTest, PassedTable) {
  // The rules the table covers: the failed flag beats any mark; closing 2 looks at the exam marks
  // and closing 1 at the others; the last mark decides, so {4, 1} fails and {1, 4} passes. Without
  // marks, closings 0 and 9 pass, and closing 1 passes when EmptyMeansPositive is set.
  struct TCase {
    const char* What;
    bool Failed;
    int Closing;
    QList<int> Marks, ExamMarks;
    bool EmptyMeansPositive, Passed;
  } cases[] = {
      {"failed flag wins", true, 1, {4}, {}, false, false},
      {"no mark, closing 0", false, 0, {}, {}, false, true},
      {"no mark, closing 9", false, 9, {}, {}, false, true},
      {"no mark, closing 1", false, 1, {}, {}, false, false},
      {"no mark, empty means positive", false, 1, {}, {}, true, true},
      {"last mark fails", false, 1, {4, 1}, {}, false, false},
      {"last mark passes", false, 1, {1, 4}, {}, false, true},
      {"an exam looks at the exam marks", false, 2, {4}, {1}, false, false},
      {"an exam passed", false, 2, {1}, {5}, false, true},
  };
  for (const TCase& c : cases) {
    TStudentCourse course;
    course.Failed = c.Failed;
    course.Closing = c.Closing;
    course.MarksID = c.Marks;
    course.ExamMarksID = c.ExamMarks;
    // Static, so it is set for each case; otherwise the one true value would carry over to the
    // cases after it.
    TCourseDetailParams::EmptyMeansPositive = c.EmptyMeansPositive;
    EXPECT_EQ(course.Passed(), c.Passed) << c.What;
    EXPECT_EQ(course.IsExam(), c.Closing == 2) << c.What;
  }
}

TEST_P(CoursesTest, MergedTexts) {
  TStudentCourses set;
  set.Add(Course(2, 3, 15, "3.5", "4"));
  set.Add(Course(1, 2.5, 30, "ZAL", ""));
  // Same offer and semester, two forms: they become one course. Form 2 was added first, yet the
  // texts below begin with form 1, so their order does not follow the order of adding.
  set.MergeCoursesForms(false);
  ASSERT_EQ(set.Count(), 1);
  const TBaseStudentCourse& m = *set.Courses().Item(0);

  // Without AllMarks, format 1 gives the exam mark alone and format 2 gives it a label and moves
  // it to the marks text. Format 3 keeps marks and exam marks apart. With AllMarks each form has
  // its place, three blanks apart, even when empty: form 1 has no exam mark, so the text is "
  // 4".
  struct TCase {
    int Format;
    bool AllMarks;
    const char *Marks, *ExamMarks, *MarksDates, *ExamMarksDates;
  } cases[] = {
      {1, false, "", "4", "", "d4"},
      {1, true, "ZAL   3.5", "   4", "dZAL   d3.5", "   d4"},
      {2, false, "C:4", "", "C:d4", ""},
      {3, false, "C:3.5", "C:4", "C:d3.5", "C:d4"},
      {3, true, "W:ZAL   C:3.5", "W:   C:4", "W:dZAL   C:d3.5", "W:   C:d4"},
  };
  for (const TCase& c : cases) {
    // The formats are read when a text is asked for, not when courses are merged, so one merged
    // course serves all the cases.
    TCourseDetailParams::MarksFormat = c.Format;
    TCourseDetailParams::AllMarks = c.AllMarks;
    const std::string what = "format " + std::to_string(c.Format) + (c.AllMarks ? " all marks" : "");
    EXPECT_EQ(m.GetMarks(TLanguage::Polish), c.Marks) << what;
    EXPECT_EQ(m.GetExamMarks(TLanguage::Polish), c.ExamMarks) << what;
    EXPECT_EQ(m.GetMarksDates(TLanguage::Polish), c.MarksDates) << what;
    EXPECT_EQ(m.GetExamMarksDates(TLanguage::Polish), c.ExamMarksDates) << what;
  }
  TCourseDetailParams::CPFormat = 1;
  // The sum of 2.5 and 3. Format 2 below shows the two parts under their form labels instead.
  EXPECT_EQ(m.GetCreditPoints(TLanguage::Polish), "5.50");
  TCourseDetailParams::CPFormat = 2;
  EXPECT_EQ(m.GetCreditPoints(TLanguage::Polish), "W:2.50   C:3.00");
  TCourseDetailParams::HRFormat = 1;
  EXPECT_EQ(m.GetHours(TLanguage::Polish), "30 15");
  EXPECT_EQ(m.FormLabel(2, TLanguage::German), QStringLiteral("Ü"));
  EXPECT_EQ(m.FormLabel(4, TLanguage::English), "K");

  // With the collision test two forms closing alike stay two courses.
  TCourseDetailParams::CollisionTest = 1;
  TStudentCourses colliding;
  // Both courses have a class mark and no exam mark, while in the pair merged above one form had
  // an exam mark.
  colliding.Add(Course(1, 2.5, 30, "3", ""));
  colliding.Add(Course(2, 3, 15, "4", ""));
  colliding.MergeCoursesForms(false);
  EXPECT_EQ(colliding.Count(), 2);
}

TEST_P(CoursesTest, CourseBlocks) {
  TCoursesBlocks blocks;
  // The last list has a blank after its comma and a code with an apostrophe. Pasted unquoted, the
  // apostrophe would end an SQL literal early, and the check for message boxes at the end would
  // catch the error.
  blocks.GetCoursesBlocks("JEZ", "", "", "DYP, X'Y");
  EXPECT_TRUE(blocks.ContainsKey(cbLanguage));
  EXPECT_FALSE(blocks.ContainsKey(cbPE));
  // The lookup ignores case, and a code found in two blocks gets the lower index: 0, not the 3
  // that PRK01 gets.
  EXPECT_EQ(blocks.GetCoursesBlockIndex("ang01"), 0);  // in the language and the diploma block
  EXPECT_EQ(blocks.GetCoursesBlockIndex("PRK01"), 3);
  // A code that is in no block gives -1.
  EXPECT_EQ(blocks.GetCoursesBlockIndex("MAT01"), -1);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, CoursesTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
