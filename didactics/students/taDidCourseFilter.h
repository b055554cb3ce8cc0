#pragma once
// The student list's "Zajęcia:" filter: the chosen classes with the list's
// semester, university, majors, study systems and diplomas as a condition on
// the course entries (alias D of D_COURSES), and the students it selects.

#include <QList>
#include <QString>
#include <QStringList>

struct TStudentOnCourseFilterParams {
  int semFromFilter = 0;  // the list's semester, or the current one for "Wszystkie"
  int unvFromFilter = 0;
  QString cursesFromFilter;  // the class codes, each a quoted literal, joined by ","
  bool enrolledOn = true;    // "Zapisani": students entered (else those not entered)
  // The chosen entries of the majors dictionary, study systems and diplomas;
  // empty for "all".
  QStringList majorsFromFilter, sSysesFromFilter, sTypesFromFilter;

  // Appends the course condition to AWhere.
  void GetFilterQuerry(QString& AWhere) const;
};

// The pick filter's keys as quoted literals joined by ","; the quotes a key
// came with go, those inside it are doubled.
QString QuotedUnitCodes(const QString& AKeys);
// The IDs of the students with a course entry (not deleted) under the condition.
QList<int> StudentIDsOnCourses(const TStudentOnCourseFilterParams& AParams);
