#pragma once
// The set of one student's courses: it flags, rewrites, merges and sorts the
// courses for printouts and turns them into line texts. Every line text has
// one line per course not flagged deleted, in the set's current order, each
// ended by CR LF, so that line i of every text describes the same course; a
// line break inside a value becomes a blank for that reason.

#include "middletier/DataModel.D.StudentCourse.h"

#include <QMap>

enum TCourseSortType {
  csNone,
  csClosingDesc,
  csChronological,
  csChronoSemReverse,
  csSemno,
  csSemester,
  csOfferCode,
  csUnitCode,
  csSemnoUnitCode,
  csSemnoOfferCode,
  csSemesterUnitCodeReverse,
  csSemesterOfferCodeReverse,
  csSemesterOfferTitleReverse,
  csSemesterTitleClosing,
  csManual,
  csSemnoLoReverse,
  csSemnoLo
};

class TStudentCourses {
public:
  TStudentCourses();
  TStudentCourses(const TStudentCourses&) = delete;
  TStudentCourses& operator=(const TStudentCourses&) = delete;

  const QMap<QString, QString>& Marks() const { return FMarks; }
  const QMap<QString, QString>& ExamMarks() const { return FExamMarks; }
  const std::map<TCourseBlock, QString>& BlockMarks() const { return FBlockMarks; }
  TBaseStudentCourseList& Courses() const { return *FCourses; }
  TCourseSortType SortType() const { return FSortType; }

  void Add(std::unique_ptr<TBaseStudentCourse> AStudentCourse) { FCourses->Add(std::move(AStudentCourse)); }
  int Count() const { return FCourses->Count(); }
  int UndeletedCount() const;

  QString GetCourseNamesForAllCourses(TLanguage ALanguage) const;
  QString GetCourseCreditPointsForAllCourses(TLanguage ALanguage) const;
  QString GetCourseHoursForAllCourses(TLanguage ALanguage) const;
  QString GetCourseMarksForAllCourses(TLanguage ALanguage) const;
  QString GetCourseMarksDatesForAllCourses(TLanguage ALanguage) const;
  QString GetCourseExamMarksForAllCourses(TLanguage ALanguage) const;
  QString GetCourseExamMarksDatesForAllCourses(TLanguage ALanguage) const;
  QString GetIsCoursePassedFlag() const;
  QString GetCourseSemestersForAllCourses() const;
  QString GetCourseOfferCodeForAllCourses() const;
  QString GetCourseUnitsCodeForAllCourses() const;
  QString GetCourseFormCodeForAllCourses() const;
  QString GetCourseTeacherWithDegreeForAllCourses() const;
  QString GetCourseTeacherWithFullDegreeForAllCourses() const;
  QString GetCourseTeacherWithFullDegreeAndEngForAllCourses() const;
  QString GetCourseSemnoForAllCourses() const;
  QString GetCourseYearnoForAllCourses() const;
  QString GetCourseRemarkForAllCourses() const;
  QString GetCourseClosingForAllCourses() const;
  QString GetCourseSemBegStatusForAllCourses() const;
  QString GetCourseSemStatusForAllCourses() const;
  QString GetCourseSemEndStatusForAllCourses() const;
  QString GetCourseOverframeForAllCourses() const;
  QString GetCourseCoursesSemnoLoForAllCourses() const;
  QString GetCourseCoursesSemnoHiForAllCourses() const;
  QString GetCourseMeanNoForAllCourses() const;

  QString IsCoursePassed() const { return GetIsCoursePassedFlag(); }
  QString CoursesSemesters() const { return GetCourseSemestersForAllCourses(); }
  QString CoursesOfferCode() const { return GetCourseOfferCodeForAllCourses(); }
  QString CoursesUnitsCode() const { return GetCourseUnitsCodeForAllCourses(); }
  QString CoursesFormCode() const { return GetCourseFormCodeForAllCourses(); }
  QString CoursesTeacherWithDegree() const { return GetCourseTeacherWithDegreeForAllCourses(); }
  QString CoursesTeacherWithFullDegree() const { return GetCourseTeacherWithFullDegreeForAllCourses(); }
  QString CoursesTeacherWithFullDegreeAndEng() const { return GetCourseTeacherWithFullDegreeAndEngForAllCourses(); }
  QString CoursesSemno() const { return GetCourseSemnoForAllCourses(); }
  QString CoursesYearno() const { return GetCourseYearnoForAllCourses(); }
  QString CoursesRemarks() const { return GetCourseRemarkForAllCourses(); }
  QString CoursesClosing() const { return GetCourseClosingForAllCourses(); }
  QString CoursesSemBegStatus() const { return GetCourseSemBegStatusForAllCourses(); }
  QString CoursesSemStatus() const { return GetCourseSemStatusForAllCourses(); }
  QString CoursesSemEndStatus() const { return GetCourseSemEndStatusForAllCourses(); }
  QString CoursesOverframe() const { return GetCourseOverframeForAllCourses(); }
  QString CoursesSemnoLo() const { return GetCourseCoursesSemnoLoForAllCourses(); }
  QString CoursesSemnoHi() const { return GetCourseCoursesSemnoHiForAllCourses(); }
  QString CourseMeanNo() const { return GetCourseMeanNoForAllCourses(); }

  // "0" for the first course, then "1" for a course of the previous one's
  // semester and "-1" for one that opens a new semester.
  QString CoursesSemesterChange() const;
  // "N" for every course, "T" for the last.
  QString LastCourseMarker() const;
  // Name ": " mark of every practice course set apart, joined by "{@}".
  QString PracticeCourses() const;

  double GainedCoursesPoints(int ALastSem) const;
  double CoursesPointsDebt(int ALastSem) const;

  void SkipFailedCourses();
  void InvalidateUnwantedCourses(int ASemester);
  // Null: no list was given.
  void InvalidateNotSelectedCourses(const QStringList* ASemester);

  void ChangeRepeatedCoursesSemesters();
  void ChangeRepeatedCoursesSemestersToFirst();
  void SeparatePracticeFromCourses();
  void MergeCoursesForms(bool AOnlyLastMark);
  void SortCourses(TCourseSortType ACourseSortType);
  void SetCoursesFirst(int ASemno);

  void AddMarks(TBaseStudentCourse& AStudentCourse, bool AFSeparateExams);
  void AddExamMarks(TBaseStudentCourse& AStudentCourse);
  void AddBlockMarks(int ACourseBlockIndex, TBaseStudentCourse& AStudentCourse);

  // One line a course (deleted ones too): semester, semester number, offer,
  // form name, unit, Polish title and closing name, joined by ASeparator;
  // written in the ANSI code page with CR LF line ends and no byte order
  // mark. A file that cannot be written raises.
  void SaveCoursesToFile(const QString& APath, const QString& ASeparator) const;

private:
  QString Lines(const std::function<QString(TBaseStudentCourse&)>& AValue) const;

  QMap<QString, QString> FMarks;
  QMap<QString, QString> FExamMarks;
  std::map<TCourseBlock, QString> FBlockMarks;
  TStudentCourseList FSeparateCourses;
  TMergedStudentCourseList FMergedCourses;
  TBaseStudentCourseList* FCourses;
  QList<TPracticeCourse> FPracticeCourses;
  TCourseSortType FSortType = csNone;
};
