/*
 * Holds one meeting of a unit on a given date, with its teacher and its duty diff, and gives its
 * hours, place text and keys. Copies get a teacher and a duty diff of their own. LoadDutyDiff asks
 * the gateway for the diff of this day and fills a new one from the day's own fields, so those
 * should be set before it is called.
 */
#include "middletier/DataModel.D.UnitDay.h"

#include "middletier/Gateway.D.DutyDiff.Factory.h"

// The clock is read once and handed on, so both times and the date start from the same moment.
TUnitDay::TUnitDay() : TUnitDay(Now()) {}

TUnitDay::TUnitDay(TDateTime ANow) : TimeFrom(ANow), TimeTo(ANow), Date(ANow) {}

// Teacher and diff are cloned, so changing the copy leaves the source alone, while the null
// objects stay shared. A field added to the class must be added here too, or copies will lack its
// value.
TUnitDay::TUnitDay(const TUnitDay& AUnitDay)
    : ID(AUnitDay.ID),
      Semester(AUnitDay.Semester),
      UnitCode(AUnitDay.UnitCode),
      OfferName(AUnitDay.OfferName),
      OfferCode(AUnitDay.OfferCode),
      CourseForm(AUnitDay.CourseForm),
      TimeFrom(AUnitDay.TimeFrom),
      TimeTo(AUnitDay.TimeTo),
      Parity(AUnitDay.Parity),
      DayOfWeek(AUnitDay.DayOfWeek),
      Date(AUnitDay.Date),
      Remarks(AUnitDay.Remarks),
      Teacher(IsNullTeacher(AUnitDay.Teacher) ? NullTeacherPtr() : std::make_shared<TTeacher>(*AUnitDay.Teacher)),
      PlanHours(AUnitDay.PlanHours),
      ObjectCode(AUnitDay.ObjectCode),
      PlaceCode(AUnitDay.PlaceCode),
      FDutyDiff(IsNullDutyDiff(AUnitDay.FDutyDiff) ? NullDutyDiffPtr()
                                                    : std::make_shared<TDutyDiff>(*AUnitDay.FDutyDiff)) {}

QString TUnitDay::Place() const {
  const QString building = ObjectCode.trimmed(), room = PlaceCode.trimmed();
  // A room whose text already begins the building's is shown alone: "Gym" and "gym" give "gym",
  // while "B1" and "204" give "B1 / 204".
  if (building.startsWith(room, Qt::CaseInsensitive)) return room;
  return building + " / " + room;
}

float TUnitDay::CalculateHours() const {
  int h1, m1, s1, ms1, h2, m2, s2, ms2;
  DecodeTime(TimeFrom, h1, m1, s1, ms1);
  DecodeTime(TimeTo, h2, m2, s2, ms2);
  // Counts teaching hours of 45 minutes: 08:15 to 09:45 is 90 minutes, so 2. Seconds are ignored,
  // and both times must fall within one day.
  return float((h2 * 60 + m2) - (h1 * 60 + m1)) / 45.0f;
}

// Takes the day from Date and just the clock time from TimeFrom, whose own day may differ.
TDateTime TUnitDay::FullTimeFrom() const { return ComposeDateTime(DateOf(Date), TimeOf(TimeFrom)); }

TDateTime TUnitDay::FullTimeTo() const { return ComposeDateTime(DateOf(Date), TimeOf(TimeTo)); }

QString TUnitDay::BuildShortKey(const QString& AUnitCode, const QString& ATeacherCode, int ASemester) {
  // One text grown in place (a report makes one for every row).
  const QStringView unit = QStringView(AUnitCode).trimmed(), teacher = QStringView(ATeacherCode).trimmed();
  // The semester's digits written from the end of the buffer.
  constexpr int kDigits = 12;
  // Twelve places hold any 32-bit semester: ten digits and a minus at most.
  char16_t digits[kDigits];
  int n = 0;
  // Negated as unsigned, since the lowest int has no positive counterpart.
  unsigned v = ASemester < 0 ? 0u - unsigned(ASemester) : unsigned(ASemester);
  // Runs at least once, so 0 still writes a digit. For 20 it puts 0 in the last place and 2 before
  // it, and the key reads like "AB1_20_T7".
  do digits[kDigits - 1 - n++] = char16_t(u'0' + v % 10);
  while ((v /= 10) != 0);
  if (ASemester < 0) digits[kDigits - 1 - n++] = u'-';
  QString key;
  key.reserve(unit.size() + teacher.size() + n + 2);
  key.append(unit).append(u'_').append(QStringView(digits + kDigits - n, n)).append(u'_').append(teacher);
  return key;
}

QString TUnitDay::BuildKey(const QString& AUnitCode, const QString& ATeacherCode, int ASemester, TDateTime ADate,
                           TDateTime ATimeFrom) {
  // In the time format nn stands for the minutes, so 08:15 ends the key with "_0815"; meetings
  // that differ in seconds alone share a key.
  return BuildShortKey(AUnitCode, ATeacherCode, ASemester) + '_' + FormatDateTime(QStringLiteral("yyyymmdd"), ADate) +
         '_' + FormatDateTime(QStringLiteral("hhnn"), ATimeFrom);
}

QString TUnitDay::Key() const { return BuildKey(UnitCode, Teacher->Code, Semester, Date, TimeFrom); }

QString TUnitDay::ShortKey() const { return BuildShortKey(UnitCode, Teacher->Code, Semester); }

// Teachers are compared by code alone. Remarks, place and duty diff take no part, so days that
// differ just there count as equal.
bool TUnitDay::Equals(const TUnitDay& AUnitDay) const {
  return ID == AUnitDay.ID && Semester == AUnitDay.Semester && UnitCode == AUnitDay.UnitCode &&
         TimeFrom.Value() == AUnitDay.TimeFrom.Value() && TimeTo.Value() == AUnitDay.TimeTo.Value() &&
         Parity == AUnitDay.Parity && DayOfWeek == AUnitDay.DayOfWeek && OfferName == AUnitDay.OfferName &&
         OfferCode == AUnitDay.OfferCode && CourseForm == AUnitDay.CourseForm &&
         Date.Value() == AUnitDay.Date.Value() && PlanHours == AUnitDay.PlanHours &&
         Teacher->Code == AUnitDay.Teacher->Code;
}

void TUnitDay::LoadDutyDiff() {
  const auto gateway = TDutyDiffGatewayFactory::GetGateway();
  // Without a gateway the diff held so far stays.
  if (!gateway) return;
  std::shared_ptr<TDutyDiff> diff = gateway->GetDutyDiff(*this);
  // A negative ID marks a diff not stored yet, which starts with the planned times and unit; a
  // stored one keeps its own values.
  if (diff->ID < 0) {
    // A copy, so later changes to the diff's teacher do not reach this day's.
    if (!Teacher->Code.isEmpty()) diff->Teacher = std::make_shared<TTeacher>(*Teacher);
    diff->DiffFrom = FullTimeFrom();
    diff->DiffTo = FullTimeTo();
    diff->Semester = Semester;
    diff->UnitCode = UnitCode;
    diff->Deleted = false;
  }
  FDutyDiff = diff;
}
