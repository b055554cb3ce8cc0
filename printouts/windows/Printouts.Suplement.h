#pragma once
// The rows of the diploma supplement and of the pass record: one printed
// row per course of a student, the students in printing order. The builder
// returns name -> lines lists (every list one line per printed row) and the
// per-student semester and study-plan lists; the printout window publishes
// them.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "middletier/DataModel.D.StudentCourse.h"

class TStudent;
class TSuplementParams;

using TVariableLists = std::map<QString, QStringList>;

// The join step of the printouts: AText + ASeparator + AItem, then one
// leading and one trailing separator dropped.
QString JoinPrintItem(const QString& AText, const QString& AItem, const QString& ASeparator);

class TSuplement {
public:
  explicit TSuplement(const TSuplementParams& AParams);
  ~TSuplement();
  TSuplement(const TSuplement&) = delete;
  TSuplement& operator=(const TSuplement&) = delete;

  std::vector<std::unique_ptr<TStudent>>& Students() { return FStudents; }
  TCoursesBlocks& CoursesBlocks() { return FCoursesBlocks; }

  void NormalizeStudentsFacultyCourses();
  std::unique_ptr<TVariableLists> BuildVariableCube(bool ASuplement);
  // Students whose key ("%d%d%d" of university, album, degree number)
  // another student of the run shares get no lists: the key would mix
  // their figures. KeyClashes names each such pair.
  std::unique_ptr<TVariableLists> BuildVariableCubeDictionaries(bool ASuplement);
  const QStringList& KeyClashes() const { return FKeyClashes; }

  // The eight title tokens removed from electives' Polish titles, in order.
  static const QStringList& FacultyTokens();
  // The student key of the per-semester lists.
  static QString StudentKey(const TStudent& AStudent);
  // (last - first semester number + 1) / 2 of the study programme of the
  // vector, one decimal; read once per vector.
  static std::function<QString(const TStudent& AStudent)> StudyDurationYears;

private:
  const TSuplementParams& FSuplementParams;
  std::vector<std::unique_ptr<TStudent>> FStudents;
  TCoursesBlocks FCoursesBlocks;
  QStringList FKeyClashes;
};
