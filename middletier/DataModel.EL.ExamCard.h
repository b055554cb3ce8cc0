#pragma once
// One student's attempt at a test (EL_EXAM_CARD).

#include "middletier/DataModel.E.Student.h"
#include "middletier/DataModel.EL.ExamDefinition.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <memory>

class TExamCard {
public:
  int ID = 0;
  // Null until a reader sets it.
  std::unique_ptr<TExamDefinition> ExamDef;
  TStudentBasicData StudentData;
  int Semester = 0;
  TDateTime StartTime;
  TDateTime EndTime;
  float Score = 0;
  bool PassExam = false;

  // 0 for an attempt never started; the end (today's date when there is
  // none yet) less the start.
  TDateTime TimeSpend() const;
  // The mark of the score on the test's scale; empty without a scale or a
  // matching range.
  QString Mark() const;
};
