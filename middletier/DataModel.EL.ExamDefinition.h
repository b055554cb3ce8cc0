#pragma once
// The settings of one e-learning test (EL_EXAM_DEF).

#include <QString>

class TExamDefinition {
public:
  int ID = 0;
  QString Name;
  bool ShowResult = false;
  bool ShowRandom = false;
  int RepeatLimit = 0;
  float PassPoint = 0;
  // The ID of the test's mark scale (EL_EXAM_MARK).
  int ExamMarkDic = 0;
  int TimeLimitInMinutes = 0;
};
