#pragma once
// The options a printout template gives the diploma supplement and the
// pass record (its MONIT_DID tag's parameters) and the options of the mark
// statistics.

#include <QString>

#include "middletier/DataModel.E.StudentItems.h"

class TSuplementParams {
public:
  QString PrevUnvFormat, PrevUnvLangFormat, PrizeFormat, AcademicCircleFormat, StudentEventFormat, PracticeFormat,
      PassedFormat;
  // Block codes whose courses are electives, comma separated.
  QString OptionalBlocks;
  QString FacultyPrefix = QStringLiteral("Fakultet-");
  QString FacultySuffix;
  bool RemoveDuplicateSem = false;
  bool UseExtendedData = false;
  bool MergeCourse = false;
  bool ExtendedPractice = false;
  bool ChangeRepeatedSemesters = false;
  bool FirstCourseTerm = false;
  bool AskForSems = false;
  bool MergeOnlyLastMark = true;
  bool ExtendedData = false;

  // The formats as the student's items take them.
  TSuplementFormats Formats() const {
    return {PrevUnvFormat, PrevUnvLangFormat, PrizeFormat, AcademicCircleFormat, StudentEventFormat, PracticeFormat,
            PassedFormat};
  }
};

class TMarksStatParams {
public:
  QString ExamsID, PassMarksID;
  int DissMarkType = -1, DissMarkno = -1;
  bool DissMarkConvert = false;
  // Both mark kind lists are given.
  bool IsComplete() const { return !ExamsID.trimmed().isEmpty() && !PassMarksID.trimmed().isEmpty(); }
};
