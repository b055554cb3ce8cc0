/*
 * Works out how long an attempt lasted and which mark its score earns, the latter through the
 * shared registry of mark scales.
 */
#include "middletier/DataModel.EL.ExamCard.h"

#include "middletier/DataModel.EL.ExamMark.h"

TDateTime TExamCard::TimeSpend() const {
  if (StartTime.IsNull()) return TDateTime(0);
  const TDateTime end = EndTime.IsNull() ? Date() : EndTime;
  return TDateTime(end.Value() - StartTime.Value());
}

QString TExamCard::Mark() const {
  if (!ExamDef) return QString();
  return TExamMark::GetInstance().GetMarkFromScore(ExamDef->ExamMarkDic, Score);
}
