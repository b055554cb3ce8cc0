#pragma once
// One dated meeting of a class unit: unit, teacher, date and times, room and
// the teacher's duty difference on that meeting, if any.

#include "middletier/DataModel.D.DutyDiff.h"

#include <QString>

class TUnitDay {
public:
  TUnitDay();
  // As TUnitDay() at the moment ANow (a list of thousands takes the clock
  // once).
  explicit TUnitDay(TDateTime ANow);
  // A copy with its own teacher and duty difference copies (the shared null
  // ones stay shared); DidVector is not copied.
  TUnitDay(const TUnitDay& AUnitDay);
  TUnitDay& operator=(const TUnitDay&) = delete;

  int ID = -1;  // the D_UTSDAY pattern row
  int Semester = -1;
  QString UnitCode, OfferName, OfferCode;
  int CourseForm = -1;
  TDateTime TimeFrom, TimeTo;
  int Parity = -1;  // DIC_UTSPERIOD; 5: a single dated meeting
  int DayOfWeek = -1;  // DIC_DOW
  TDateTime Date;
  QString Remarks;
  TTeacherPtr Teacher = NullTeacherPtr();
  float PlanHours = 0;
  QString ObjectCode, PlaceCode;  // building and room
  TStudyVector DidVector;

  const TDutyDiffPtr& DutyDiff() const { return FDutyDiff; }
  void SetDutyDiff(TDutyDiffPtr AValue) { FDutyDiff = AValue ? std::move(AValue) : NullDutyDiffPtr(); }

  // The room alone when the building code begins with it (letter case
  // ignored), else "building / room".
  QString Place() const;
  // Teaching hours of 45 minutes between the times (seconds ignored).
  float CalculateHours() const;
  TDateTime FullTimeFrom() const;
  TDateTime FullTimeTo() const;
  QString Key() const;
  QString ShortKey() const;
  bool Equals(const TUnitDay& AUnitDay) const;
  // Takes the meeting's stored difference, or prepares a new one for it.
  void LoadDutyDiff();

  static QString BuildKey(const QString& AUnitCode, const QString& ATeacherCode, int ASemester, TDateTime ADate,
                          TDateTime ATimeFrom);
  static QString BuildShortKey(const QString& AUnitCode, const QString& ATeacherCode, int ASemester);

private:
  TDutyDiffPtr FDutyDiff = NullDutyDiffPtr();
};
