#pragma once
// The student register: a row per student, a column per course form of a
// semester (courses closed by an exam in columns of their own when asked),
// then a column per loaded course block; each cell the student's marks.

#include <QMap>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "middletier/DataModel.D.StudentCourses.h"

struct TCoursesParams;

struct TCourseForPrintout {
  QString OfferCode, Name, Teacher, FormCode, CreditPoints, Semester;
  // Semester "_" offer "_" form; empty for the empty column.
  QString Key() const;
  // Name " (" the form's short name ")".
  QString Caption() const;
};

class TPrintoutColumnsGroup {
public:
  TPrintoutColumnsGroup();
  int Count() const { return int(FColumns.size()); }
  void Add(const TBaseStudentCourse& AStudentCourse);
  void AddEmpty() { FColumns.push_back(FEmptyColumn); }
  void AddNameOnly(const QString& AColumnName);
  bool ContainsKey(const QString& AKey) const;
  const TCourseForPrintout& Column(int AIndex) const { return FColumns.at(size_t(AIndex)); }
  void SetColumn(int AIndex, const TCourseForPrintout& AColumn) { FColumns.at(size_t(AIndex)) = AColumn; }

  TCourseForPrintout FEmptyColumn;
  std::vector<TCourseForPrintout> FColumns;
};

using TCourseBlockNames = std::map<TCourseBlock, QString>;

class TStudentRegister {
public:
  TStudentRegister() = default;
  TStudentRegister(const TStudentRegister&) = delete;
  TStudentRegister& operator=(const TStudentRegister&) = delete;

  bool FSeparateExams = false;
  TPrintoutColumnsGroup FNormalColumns, FExamColumns, FBlockColumns;
  TCoursesBlocks FCoursesBlocks;

  TPrintoutColumnsGroup& NormalColumns() { return FNormalColumns; }
  TPrintoutColumnsGroup& ExamColumns() { return FExamColumns; }
  TPrintoutColumnsGroup& BlockColumns() { return FBlockColumns; }
  int ColumnsCount() const { return FNormalColumns.Count() + FExamColumns.Count() + FBlockColumns.Count(); }
  int StudentsCount() const { return int(FStudentsCoursesList.size()); }

  void GetStudentCourses(const TCoursesParams& AParams);
  // Takes a course set read elsewhere (the fixtures, the benchmark).
  void AddStudentCourses(std::unique_ptr<TStudentCourses> ACourses);
  void GetCoursesBlocks(const QString& ALangBlock, const QString& AFacultyBlock, const QString& AWFBlock,
                        const QString& ADiplomaBlock);
  // A loaded block without a caption raises.
  void PreparePrintoutColumns(const TCourseBlockNames& ACourseBlockName);
  void SetStudentCoursesMarks();
  void FillMissingMarks(int AStudent);
  std::vector<QStringList> BuildStudentsMarksOutputForPrinting() const;

  QString ColumnsNames() const;
  QString ColumnsOffersCodes() const;
  QString ColumnsTeachers() const;
  QString ColumnsFormsCodes() const;
  QString ColumnsCreditPoints() const;
  QStringList StudentsGainedCoursesPoints() const;
  // The blocks in their column order (language, diploma, faculty, physical
  // education), those with at least one offer.
  std::vector<TCourseBlock> LoadedBlocks() const;

private:
  QString ColumnText(QString (*AField)(const TCourseForPrintout&)) const;
  std::vector<std::unique_ptr<TStudentCourses>> FStudentsCoursesList;
  // The marks of each set by column key, the gaps filled.
  std::vector<QMap<QString, QString>> FMarks, FExamMarks;
};
