// The course set's reshaping on courses made in memory: semester rewrites,
// the order that puts one semester number first, the flags, the line texts
// of an empty set and of a set with a flagged course.
#include <gtest/gtest.h>

#include "middletier/DataModel.D.StudentCourses.h"
#include "tests/platform/sql/QStringPrint.h"

namespace {

// The one text serves as offer code and as title in all four languages, so a sort by title follows
// the same letters that Offers prints. The caller owns the course until it moves it into a set
// with Add.
std::unique_ptr<TStudentCourse> Course(const QString& AOffer, int ASemester, int ASemno, int ASemnoLo = 0) {
  auto c = std::make_unique<TStudentCourse>();
  for (TLanguage l : {TLanguage::Polish, TLanguage::English, TLanguage::German, TLanguage::French}) c->Name[l] = AOffer;
  c->OfferCode = AOffer;
  c->Semester = ASemester;
  c->Semno = ASemno;
  c->SemnoLo = ASemnoLo;
  return c;
}

// Puts a star after a flagged course, so one string shows both order and flags: "A,B*,C" is three
// courses with the middle one flagged.
QString Offers(const TStudentCourses& ASet) {
  QStringList out;
  for (TBaseStudentCourse* c : ASet.Courses()) out << c->OfferCode + (c->Deleted ? "*" : "");
  return out.join(',');
}

}  // namespace

TEST(CourseSet, EmptySetGivesEmptyTexts) {
  TStudentCourses set;
  EXPECT_EQ(set.CoursesSemesters(), "");
  EXPECT_EQ(set.CoursesSemesterChange(), "");
  EXPECT_EQ(set.LastCourseMarker(), "");
  EXPECT_EQ(set.Count(), 0);
  EXPECT_EQ(set.UndeletedCount(), 0);
  EXPECT_EQ(set.GainedCoursesPoints(0), 0);
  EXPECT_EQ(set.PracticeCourses(), "");
}

TEST(CourseSet, FlaggedCourseHasNoLineAndIsNotCompared) {
  TStudentCourses set;
  set.Add(Course("A", 20131, 1));
  set.Add(Course("B", 20132, 2));
  set.Add(Course("C", 20131, 1));
  set.Courses().Item(1)->Delete();
  EXPECT_EQ(set.CoursesSemesterChange(), "0\r\n1\r\n");
  EXPECT_EQ(set.LastCourseMarker(), "N\r\nT\r\n");
  EXPECT_EQ(set.Count(), 3);
  EXPECT_EQ(set.UndeletedCount(), 2);
  QStringList selected{"20131"};
  // A null list means no selection at all and changes no flag, unlike a list that lacks a course's
  // semester.
  set.InvalidateNotSelectedCourses(nullptr);
  EXPECT_EQ(Offers(set), "A,B*,C");
  set.InvalidateNotSelectedCourses(&selected);
  EXPECT_EQ(Offers(set), "A,B*,C");
  // B's own semester is selected now, yet B keeps its flag: the selection adds flags and takes
  // none away.
  selected = {"20132"};
  set.InvalidateNotSelectedCourses(&selected);
  EXPECT_EQ(Offers(set), "A*,B*,C*");
}

TEST(CourseSet, RepeatedSemesterNumberTakesTheLatestSemester) {
  TStudentCourses set;
  set.Add(Course("A", 20131, 3));
  set.Add(Course("B", 20141, 3));
  set.Add(Course("C", 20121, 2));
  set.ChangeRepeatedCoursesSemesters();
  // A and B share number 3, so A's 20131 becomes B's 20141. C is alone with number 2 and keeps
  // 20121.
  EXPECT_EQ(set.CoursesSemesters(), "20141\r\n20141\r\n20121\r\n");
}

TEST(CourseSet, OneSemesterNumberFirstAndOrders) {
  TStudentCourses set;
  set.Add(Course("A", 20131, 1, 1));
  set.Add(Course("B", 20131, 1, 2));
  set.Add(Course("C", 20131, 1, 1));
  // The courses differ here in SemnoLo alone. A and C have 1 and move ahead of B, in their old
  // order.
  set.SetCoursesFirst(1);
  EXPECT_EQ(Offers(set), "A,C,B");
  set.SortCourses(csSemesterTitleClosing);
  EXPECT_EQ(Offers(set), "A,C,B");
  EXPECT_EQ(set.SortType(), csSemesterTitleClosing);
  set.SortCourses(csSemnoLoReverse);
  EXPECT_EQ(Offers(set), "B,A,C");
  // Equal courses keep their order from one sort to the next.
  set.SortCourses(csSemester);
  EXPECT_EQ(Offers(set), "A,B,C");
}

TEST(CourseSet, WrongCourseKindIsRefused) {
  TMergedStudentCourseList merged;
  EXPECT_THROW(merged.Add(Course("A", 20131, 1)), EInvalidCast);
  // The cast fails before anything is stored.
  EXPECT_EQ(merged.Count(), 0);
  TStudentCourse c;
  c.Semno = 3;
  // Two semesters make a year: number 3 opens year 2.
  EXPECT_EQ(c.YearNo(), 2);
  c.Semno = 0;
  EXPECT_EQ(c.YearNo(), 0);
  c.MeanNumbers = {1, 4};
  EXPECT_EQ(c.GetSerializedMeanNo(), "1,4");
  c.Name[TLanguage::Polish] = "  Kurs: Analiza  ";
  // The prefix matches whatever its case, and the blanks around the title go before the brackets
  // are added.
  c.NormalizeCourseTitle({"kurs:"}, "[", "]", TLanguage::Polish);
  EXPECT_EQ(c.Name[TLanguage::Polish], "[Analiza]");
}
