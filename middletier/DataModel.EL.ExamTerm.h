#pragma once
// A test made available to the students of a study vector, semester of
// study and semester in a time window (EL_EXAM_TERMS).

#include "foundation/utils/StudyVector.h"
#include "middletier/DataModel.EL.ExamDefinition.h"
#include "platform/core/DateTime.h"

#include <memory>

class TExamTerm {
public:
  int ID = 0;
  std::unique_ptr<TExamDefinition> ExamDef = std::make_unique<TExamDefinition>();
  TStudyVector StudyVector;
  int Semno = 0;
  int Semester = 0;
  TDateTime StartTime;
  TDateTime EndTime;
  bool LimitAccess = false;
  bool Archive = false;
};
