/*
 * Holds one student's courses in a current list that filters flag, rewriters renumber, sorters
 * reorder and text builders turn into lines. The list starts as the separate courses;
 * MergeCoursesForms builds the merged courses from it and switches to them, so what runs before
 * the merge sees single class forms and what runs after sees whole offers. Filtering sets a flag
 * and keeps the course in the list. Sorts are stable, so a later one refines the order left by an
 * earlier one. Practice courses and the mark maps are kept beside the list and outlive both steps.
 */
#include "middletier/DataModel.D.StudentCourses.h"

#include <QHash>

#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"

#include <QSet>
#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A value on one line: every line break inside it becomes a blank.
QString OneLine(QString AValue) {
  // The pair goes first, so that "a\r\nb" gives "a b" with one blank; replacing the single
  // characters first would leave two.
  AValue.replace(kCrLf, QStringLiteral(" "));
  AValue.replace(u'\r', u' ');
  AValue.replace(u'\n', u' ');
  return AValue;
}

QString N(int AValue) { return QString::number(AValue); }

// Compares instead of subtracting, so that numbers far apart cannot overflow.
int Cmp(int A, int B) { return A < B ? -1 : (A > B ? 1 : 0); }

// Texts by the locale's rules, letter case ignored.
int Locale(const QString& A, const QString& B) {
  // The result is cut to -1, 0 or 1, the form the other comparers give too.
  const int c = QString::localeAwareCompare(A.toLower(), B.toLower());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Texts by character code with the case of the ASCII letters ignored.
int Plain(const QString& A, const QString& B) {
  // Only a to z are folded; other letters rank by their UTF-16 code, whatever the locale. When the
  // common part is equal the shorter text goes first: "ab" and "AB" are equal, and "AB" comes
  // before "abc".
  const qsizetype n = std::min(A.size(), B.size());
  auto up = [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; };
  for (qsizetype i = 0; i < n; ++i) {
    const ushort a = up(A[i]).unicode(), b = up(B[i]).unicode();
    if (a != b) return a < b ? -1 : 1;
  }
  return Cmp(int(A.size()), int(B.size()));
}

// at() throws std::out_of_range for a course without a Polish title, so sorting by title needs one
// on every course.
QString Title(const TBaseStudentCourse& C) { return C.Name.at(TLanguage::Polish); }

// The first key that differs decides.
template <typename... F>
int Keys(F... AKeys) {
  // The fold runs the keys from left to right and stops calling them once r is not 0, so the
  // costly text comparisons run only when the numbers before them are equal.
  int r = 0;
  ((r == 0 ? (r = AKeys(), 0) : 0), ...);
  return r;
}

}  // namespace

// FCourses points into this same object, which is why the class cannot be copied.
TStudentCourses::TStudentCourses() : FCourses(&FSeparateCourses) {}

int TStudentCourses::UndeletedCount() const {
  int n = 0;
  for (TBaseStudentCourse* c : *FCourses) n += c->Deleted ? 0 : 1;
  return n;
}

// AValue is called only for courses not flagged deleted. With none left the text is empty, without
// even a line end.
QString TStudentCourses::Lines(const std::function<QString(TBaseStudentCourse&)>& AValue) const {
  QString out;
  for (TBaseStudentCourse* c : *FCourses)
    if (!c->Deleted) out += OneLine(AValue(*c)) + kCrLf;
  return out;
}

// at() throws for a course that has no title in the asked language.
QString TStudentCourses::GetCourseNamesForAllCourses(TLanguage L) const {
  return Lines([L](TBaseStudentCourse& c) { return c.Name.at(L); });
}
// The getter is virtual, as are those for hours, marks and dates: after MergeCoursesForms the same
// call reaches the merged course's version, which works from the per-form maps.
QString TStudentCourses::GetCourseCreditPointsForAllCourses(TLanguage L) const {
  return Lines([L](TBaseStudentCourse& c) { return c.GetCreditPoints(L); });
}
QString TStudentCourses::GetCourseHoursForAllCourses(TLanguage L) const {
  return Lines([L](TBaseStudentCourse& c) { return c.GetHours(L); });
}
QString TStudentCourses::GetCourseMarksForAllCourses(TLanguage L) const {
  return Lines([L](TBaseStudentCourse& c) { return c.GetMarks(L); });
}
QString TStudentCourses::GetCourseMarksDatesForAllCourses(TLanguage L) const {
  return Lines([L](TBaseStudentCourse& c) { return c.GetMarksDates(L); });
}
QString TStudentCourses::GetCourseExamMarksForAllCourses(TLanguage L) const {
  return Lines([L](TBaseStudentCourse& c) { return c.GetExamMarks(L); });
}
QString TStudentCourses::GetCourseExamMarksDatesForAllCourses(TLanguage L) const {
  return Lines([L](TBaseStudentCourse& c) { return c.GetExamMarksDates(L); });
}
QString TStudentCourses::GetIsCoursePassedFlag() const {
  return Lines([](TBaseStudentCourse& c) { return Bool2Char(c.Passed()); });
}
QString TStudentCourses::GetCourseSemestersForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return N(c.Semester); });
}
QString TStudentCourses::GetCourseOfferCodeForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return c.OfferCode; });
}
QString TStudentCourses::GetCourseUnitsCodeForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return c.UnitCode; });
}
QString TStudentCourses::GetCourseFormCodeForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return N(c.FormCode); });
}
QString TStudentCourses::GetCourseTeacherWithDegreeForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return c.TeacherNameWithDeegree(); });
}
QString TStudentCourses::GetCourseTeacherWithFullDegreeForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return c.TeacherNameWithFullDeegree(); });
}
QString TStudentCourses::GetCourseTeacherWithFullDegreeAndEngForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return c.TeacherNameWithFullDeegreeAndEng(); });
}
QString TStudentCourses::GetCourseSemnoForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return N(c.Semno); });
}
QString TStudentCourses::GetCourseYearnoForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return N(c.YearNo()); });
}
QString TStudentCourses::GetCourseRemarkForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return c.Remarks; });
}
QString TStudentCourses::GetCourseClosingForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return N(c.Closing); });
}
QString TStudentCourses::GetCourseSemBegStatusForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return N(c.SemBegStatus); });
}
QString TStudentCourses::GetCourseSemStatusForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return N(c.SemStatus); });
}
QString TStudentCourses::GetCourseSemEndStatusForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return N(c.SemEndStatus); });
}
QString TStudentCourses::GetCourseOverframeForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return Bool2Char(c.Overframe); });
}
QString TStudentCourses::GetCourseCoursesSemnoLoForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return N(c.SemnoLo); });
}
QString TStudentCourses::GetCourseCoursesSemnoHiForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return N(c.SemnoHi); });
}
QString TStudentCourses::GetCourseMeanNoForAllCourses() const {
  return Lines([](TBaseStudentCourse& c) { return c.GetSerializedMeanNo(); });
}

// Compares each course only with the undeleted one before it, so the result depends on the sort
// order: semesters 1, 1, 2, 1 give 0, 1, -1, -1.
QString TStudentCourses::CoursesSemesterChange() const {
  QStringList lines;
  const TBaseStudentCourse* previous = nullptr;
  for (TBaseStudentCourse* c : *FCourses) {
    if (c->Deleted) continue;
    lines << (previous && previous->Semester == c->Semester ? QStringLiteral("1") : QStringLiteral("-1"));
    previous = c;
  }
  // The first course has no previous one and was given "-1" in the loop; it is overwritten here.
  if (!lines.isEmpty()) lines[0] = QStringLiteral("0");
  QString out;
  for (const QString& l : lines) out += l + kCrLf;
  return out;
}

// Counts the undeleted courses first, since the last line can only be told with the total known:
// three courses give N, N, T, and an empty set an empty text.
QString TStudentCourses::LastCourseMarker() const {
  const int n = UndeletedCount();
  QString out;
  for (int i = 0; i < n; ++i) out += (i == n - 1 ? QStringLiteral("T") : QStringLiteral("N")) + kCrLf;
  return out;
}

QString TStudentCourses::PracticeCourses() const {
  QString out;
  for (const TPracticeCourse& p : FPracticeCourses)
    out = AppendDelimited(out, p.Name + QStringLiteral(": ") + FloatAsStr(p.Mark, -1), QStringLiteral("{@}"));
  return out;
}

// Leaves out semester ALastSem and, unlike the line texts, counts courses flagged deleted too.
// With 5 points passed in semester 1, 3 failed in semester 2 and ALastSem 3, this gives 5 and
// CoursesPointsDebt gives 3.
double TStudentCourses::GainedCoursesPoints(int ALastSem) const {
  double sum = 0;
  for (TBaseStudentCourse* c : *FCourses)
    if (c->Semester != ALastSem && c->Passed()) sum += c->CreditPoints;
  return sum;
}

double TStudentCourses::CoursesPointsDebt(int ALastSem) const {
  double sum = 0;
  for (TBaseStudentCourse* c : *FCourses)
    if (c->Semester != ALastSem && !c->Passed()) sum += c->CreditPoints;
  return sum;
}

// The failed courses are only flagged: Count stays the same while UndeletedCount drops.
void TStudentCourses::SkipFailedCourses() {
  for (TBaseStudentCourse* c : *FCourses)
    if (!c->Passed()) c->Delete();
}

void TStudentCourses::InvalidateUnwantedCourses(int ASemester) {
  // A negative semester means no filter; nothing is flagged.
  if (ASemester < 0) return;
  // Offers failed in any semester but the chosen one, gathered over the whole list before the
  // second loop asks about them. A course counts here even if it is already flagged deleted.
  QSet<QString> failedElsewhere;
  for (TBaseStudentCourse* c : *FCourses)
    if (!c->Passed() && c->Semester != ASemester) failedElsewhere.insert(c->OfferCode);
  for (TBaseStudentCourse* c : *FCourses) {
    if (c->Semester != ASemester) {
      c->Delete();
      continue;
    }
    // CoursesStatus 1 keeps only repeated offers, 2 only those not repeated, and other values keep
    // both. With ASemester 3, offer X failed in semester 1, and X and Y taken in 3, status 1
    // leaves X and status 2 leaves Y.
    const bool repeated = failedElsewhere.contains(c->OfferCode);
    if (TCourseDetailParams::CoursesStatus == 1 && !repeated) c->Delete();
    if (TCourseDetailParams::CoursesStatus == 2 && repeated) c->Delete();
  }
}

void TStudentCourses::InvalidateNotSelectedCourses(const QStringList* ASemester) {
  // Null leaves the courses alone, but an empty list flags them all. Semesters are matched as
  // decimal text, so "03" does not select semester 3.
  if (!ASemester) return;
  for (TBaseStudentCourse* c : *FCourses)
    if (!ASemester->contains(N(c->Semester))) c->Delete();
}

// When one semester number occurs in several semesters, all its courses move to the highest of
// them: Semno 2 in semesters 20 and 22 becomes 22 for both. Numbers found in a single semester are
// not put in the map and stay as they are.
void TStudentCourses::ChangeRepeatedCoursesSemesters() {
  QMap<int, QSet<int>> semestersBySemno;
  for (TBaseStudentCourse* c : *FCourses) semestersBySemno[c->Semno].insert(c->Semester);
  QMap<int, int> latest;
  for (auto it = semestersBySemno.cbegin(); it != semestersBySemno.cend(); ++it)
    if (it.value().size() > 1) latest[it.key()] = *std::max_element(it.value().cbegin(), it.value().cend());
  for (TBaseStudentCourse* c : *FCourses)
    if (latest.contains(c->Semno)) c->Semester = latest[c->Semno];
}

void TStudentCourses::ChangeRepeatedCoursesSemestersToFirst() {
  QMap<QString, TBaseStudentCourse*> firstFailed;
  for (TBaseStudentCourse* c : *FCourses) {
    if (c->Passed()) continue;
    // operator[] adds a null entry for a new key, which the next line fills. Of failures in the
    // same semester the first in the list stays, as the comparison is strict.
    TBaseStudentCourse*& first = firstFailed[c->OfferFormKey()];
    if (!first || c->Semester < first->Semester) first = c;
  }
  // Only passed courses are rewritten, so the failed ones the map points at keep their values
  // throughout. An offer form failed in semesters 1 and 3 and passed in 5 has its pass moved to 1,
  // with that failure's Semno.
  for (TBaseStudentCourse* c : *FCourses) {
    if (!c->Passed()) continue;
    const auto it = firstFailed.constFind(c->OfferFormKey());
    if (it == firstFailed.cend()) continue;
    c->Semno = it.value()->Semno;
    c->Semester = it.value()->Semester;
  }
}

void TStudentCourses::SeparatePracticeFromCourses() {
  for (TBaseStudentCourse* c : *FCourses) {
    if (!c->Practice()) continue;
    // Title and mark are copied, so the entry does not depend on the course being flagged or
    // merged later. Each call appends to the list; a second call would enter the same practices
    // again.
    FPracticeCourses << TPracticeCourse{c->Name.at(TLanguage::Polish), StrAsFloatDef(c->LastMark(), 0)};
    if (TCourseDetailParams::ProfPractSkip) c->Delete();
  }
}

void TStudentCourses::MergeCoursesForms(bool AOnlyLastMark) {
  // The first merged course of each offer key (letter case ignored), as
  // FindByOfferKey finds it, kept beside the list: every course looks its
  // key up.
  QHash<QString, TMergedStudentCourse*> first;
  for (int i = 0; i < FMergedCourses.Count(); ++i) first.insert(FMergedCourses.Item(i)->OfferKey().toLower(), FMergedCourses.Item(i));
  for (TBaseStudentCourse* c : *FCourses) {
    if (c->Deleted) continue;
    const QString key = c->OfferKey().toLower();
    // A new key gives a null pointer, filled below. The reference stays valid because nothing else
    // is inserted into the hash before the next course.
    TMergedStudentCourse*& found = first[key];
    if (!found) {
      // The copy brings the shared data such as titles and keys but leaves the per-form maps and
      // the mean numbers empty; they are filled below for this first form as for later ones.
      FMergedCourses.Add(std::make_unique<TMergedStudentCourse>(*c));
      found = FMergedCourses.Item(FMergedCourses.Count() - 1);
    }
    TMergedStudentCourse* target = found;
    // Two forms with the same closing may not share a merged course in this mode. The extra course
    // is not entered in the hash, so later forms are still tested against the first one: closings
    // 1, 2, 1, 3 give one course with 1, 2 and 3 and another with 1.
    if (TCourseDetailParams::CollisionTest == 1) {
      bool collides = false;
      for (const auto& [form, closing] : target->FormClosing) collides = collides || closing == c->Closing;
      if (collides) {
        FMergedCourses.Add(std::make_unique<TMergedStudentCourse>(*c));
        target = FMergedCourses.Item(FMergedCourses.Count() - 1);
      }
    }
    // The maps hold one entry per form code, so a second course of the same form landing in this
    // target replaces the texts, points and hours of the former. Mean numbers are appended
    // instead, and duplicates stay.
    const int form = c->FormCode;
    target->FormClosing[form] = c->Closing;
    target->FormMarks[form] = AOnlyLastMark ? c->LastMark() : c->Marks;
    target->FormMarksDates[form] = AOnlyLastMark ? c->LastMarkDate() : c->MarksDates;
    target->FormExamMarks[form] = AOnlyLastMark ? c->LastExamMark() : c->ExamMarks;
    target->FormExamMarksDates[form] = AOnlyLastMark ? c->LastExamMarkDate() : c->ExamMarksDates;
    target->FormCreditPoints[form] = c->CreditPoints;
    target->FormHours[form] = c->Hours;
    target->MeanNumbers += c->MeanNumbers;
  }
  // From here on every method works on the merged courses, and Add takes only that kind. The
  // separate ones stay owned by FSeparateCourses but are no longer reached through Courses().
  // Courses flagged deleted before the merge have no part in it.
  FCourses = &FMergedCourses;
}

void TStudentCourses::SortCourses(TCourseSortType AType) {
  // Recorded even for the types that return below without moving any course.
  FSortType = AType;
  using C = const TBaseStudentCourse&;
  // A type added to the enum needs its own case: with cmp left empty, the first comparison would
  // throw std::bad_function_call.
  TCourseComparer cmp;
  switch (AType) {
    case csNone:
    case csSemesterTitleClosing: return;
    case csClosingDesc:
      // Descending order comes from swapping a and b in that key alone; titles within one closing
      // still ascend. The other reverse sorts work the same way.
      cmp = [](C a, C b) { return Keys([&] { return Cmp(b.Closing, a.Closing); }, [&] { return Locale(Title(a), Title(b)); }); };
      break;
    case csChronological:
      cmp = [](C a, C b) { return Keys([&] { return Cmp(a.ID, b.ID); }, [&] { return Cmp(a.Closing, b.Closing); }); };
      break;
    case csChronoSemReverse:
      cmp = [](C a, C b) { return Keys([&] { return Cmp(b.Semester, a.Semester); }, [&] { return Cmp(a.ID, b.ID); }); };
      break;
    case csSemno:
      cmp = [](C a, C b) { return Keys([&] { return Cmp(a.Semno, b.Semno); }, [&] { return Locale(Title(a), Title(b)); }); };
      break;
    case csSemester:
      cmp = [](C a, C b) {
        return Keys([&] { return Cmp(a.Semester, b.Semester); }, [&] { return Cmp(a.Semno, b.Semno); },
                    [&] { return Locale(Title(a), Title(b)); });
      };
      break;
    case csOfferCode:
      // The leading code is compared by Plain and the unit code by Locale. The two rank letters
      // outside ASCII differently, so exchanging them would change the order of a printout.
      cmp = [](C a, C b) {
        return Keys([&] { return Plain(a.OfferCode, b.OfferCode); }, [&] { return Cmp(a.FormCode, b.FormCode); },
                    [&] { return Locale(a.UnitCode, b.UnitCode); });
      };
      break;
    case csUnitCode:
      cmp = [](C a, C b) {
        return Keys([&] { return Plain(a.UnitCode, b.UnitCode); }, [&] { return Locale(a.OfferCode, b.OfferCode); },
                    [&] { return Cmp(a.FormCode, b.FormCode); });
      };
      break;
    case csSemnoUnitCode:
      cmp = [](C a, C b) {
        return Keys([&] { return Cmp(a.Semno, b.Semno); }, [&] { return Locale(a.UnitCode, b.UnitCode); },
                    [&] { return Locale(a.OfferCode, b.OfferCode); }, [&] { return Cmp(a.FormCode, b.FormCode); });
      };
      break;
    case csSemnoOfferCode:
      cmp = [](C a, C b) {
        return Keys([&] { return Cmp(a.Semno, b.Semno); }, [&] { return Locale(a.OfferCode, b.OfferCode); },
                    [&] { return Cmp(a.FormCode, b.FormCode); }, [&] { return Locale(a.UnitCode, b.UnitCode); });
      };
      break;
    case csSemesterUnitCodeReverse:
      cmp = [](C a, C b) {
        return Keys([&] { return Cmp(b.Semester, a.Semester); }, [&] { return Plain(a.UnitCode, b.UnitCode); },
                    [&] { return Locale(a.OfferCode, b.OfferCode); }, [&] { return Cmp(a.FormCode, b.FormCode); });
      };
      break;
    case csSemesterOfferCodeReverse:
      cmp = [](C a, C b) {
        return Keys([&] { return Cmp(b.Semester, a.Semester); }, [&] { return Locale(a.OfferCode, b.OfferCode); },
                    [&] { return Cmp(a.FormCode, b.FormCode); }, [&] { return Locale(a.UnitCode, b.UnitCode); });
      };
      break;
    case csSemesterOfferTitleReverse:
      cmp = [](C a, C b) {
        return Keys([&] { return Cmp(b.Semester, a.Semester); }, [&] { return Locale(Title(a), Title(b)); },
                    [&] { return Locale(a.OfferCode, b.OfferCode); }, [&] { return Cmp(a.FormCode, b.FormCode); },
                    [&] { return Locale(a.UnitCode, b.UnitCode); });
      };
      break;
    case csManual:
      cmp = [](C a, C b) { return Keys([&] { return Cmp(a.Index, b.Index); }, [&] { return Cmp(a.FormCode, b.FormCode); }); };
      break;
    case csSemnoLoReverse:
    case csSemnoLo: {
      const bool reverse = AType == csSemnoLoReverse;
      // reverse is captured by value because it goes out of scope with this case block, while cmp
      // is called after the switch.
      cmp = [reverse](C a, C b) {
        return Keys([&] { return reverse ? Cmp(b.SemnoLo, a.SemnoLo) : Cmp(a.SemnoLo, b.SemnoLo); },
                    [&] { return Locale(a.OfferCode, b.OfferCode); }, [&] { return Cmp(a.FormCode, b.FormCode); },
                    [&] { return Locale(a.UnitCode, b.UnitCode); });
      };
      break;
    }
  }
  // Lowest numbers 0, 3, 1, 0, 2 become 0, 0, 1, 2, 3 here and 1, 2, 3, 0, 0 after the second
  // sort, which relies on stability to keep the rest in order. The reverse type needs no second
  // pass, as descending order already puts 0 after the positive numbers.
  FCourses->Sort(cmp);
  if (AType == csSemnoLo)  // the courses without a lowest semester number go last, in their sorted order
    FCourses->Sort([](C a, C b) { return Cmp(a.SemnoLo == 0 ? 1 : 0, b.SemnoLo == 0 ? 1 : 0); });
}

void TStudentCourses::SetCoursesFirst(int ASemno) {
  // Splits the courses into two groups and keeps the order inside each, so it belongs after
  // SortCourses: lowest numbers 1, 2, 3, 2 with ASemno 2 give 2, 2, 1, 3. FSortType is not
  // changed.
  FCourses->Sort([ASemno](const TBaseStudentCourse& a, const TBaseStudentCourse& b) {
    return Cmp(a.SemnoLo == ASemno ? 0 : 1, b.SemnoLo == ASemno ? 0 : 1);
  });
}

void TStudentCourses::AddMarks(TBaseStudentCourse& C, bool AFSeparateExams) {
  // A later course with the same key replaces the text. With AFSeparateExams the exam marks are
  // left out here, and AddExamMarks stores them under the same key in its own map.
  FMarks[C.SemesterOfferFormKey()] = AFSeparateExams ? C.Marks : C.MarksWithExamMarks();
}

void TStudentCourses::AddExamMarks(TBaseStudentCourse& C) { FExamMarks[C.SemesterOfferFormKey()] = C.ExamMarks; }

void TStudentCourses::AddBlockMarks(int ABlockIndex, TBaseStudentCourse& C) {
  // The index is cast unchecked, so it must be a value of TCourseBlock, such as 1 for cbFaculty.
  // Unlike the two maps above, a block gathers its marks: "5" and then "4" give "5 4".
  QString& text = FBlockMarks[TCourseBlock(ABlockIndex)];
  text = text.trimmed().isEmpty() ? C.MarksWithExamMarks() : text + u' ' + C.MarksWithExamMarks();
}

void TStudentCourses::SaveCoursesToFile(const QString& APath, const QString& ASeparator) const {
  QStringList lines;
  for (TBaseStudentCourse* c : *FCourses)
    lines << QStringList{N(c->Semester),
                         N(c->Semno),
                         c->OfferCode,
                         TBaseStudentCourse::CodeTexts(QStringLiteral("DIC_CRSFRM"), c->FormCode).Name,
                         c->UnitCode,
                         c->Name.at(TLanguage::Polish),
                         TBaseStudentCourse::CodeTexts(QStringLiteral("DIC_CRSCLOSE"), c->Closing).Name}
                 .join(ASeparator);
  // The last line gets its CR LF too, and an empty set gives an empty text.
  QString text;
  for (const QString& l : lines) text += l + kCrLf;
  SaveTextToFile(text, APath);
}
