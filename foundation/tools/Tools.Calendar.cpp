/*
 * Keeps one calendar in static members, filled by Load through the installed ReadTable and
 * SemesterSpan hooks and then queried by SelectDays and GetDays. Load clears the old state first
 * and stores the new records only after the last row has been read, so a failed load leaves no
 * records behind. Both queries fall back on the range that Load took from the semester spans.
 */
#include "foundation/tools/Tools.Calendar.h"

#include <QMap>
#include <algorithm>

TCalendar::TTableReader TCalendar::ReadTable;
std::function<std::optional<std::pair<TDateTime, TDateTime>>(int)> TCalendar::SemesterSpan;
std::vector<TCalendarRecord> TCalendar::FRecords;
QList<int> TCalendar::FSemesters;
TDateTime TCalendar::FRangeStart;
TDateTime TCalendar::FRangeEnd;

void TCalendar::Reset() {
  FRecords.clear();
  FSemesters.clear();
  FRangeStart = TDateTime();
  FRangeEnd = TDateTime();
}

bool TCalendar::Load(int ASem) {
  QList<int> list{ASem};
  return Load(list);
}

bool TCalendar::Load(QList<int>& ASemList) {
  Reset();
  // Sorts the caller's own list, so that first() and last() are the lowest and highest codes,
  // whose spans open and close the range.
  std::sort(ASemList.begin(), ASemList.end());
  if (ASemList.isEmpty() || !ReadTable) return false;

  if (SemesterSpan) {
    if (const auto first = SemesterSpan(ASemList.first())) FRangeStart = first->first;
    if (const auto last = SemesterSpan(ASemList.last())) FRangeEnd = last->second;
  }
  QStringList codes;
  for (int sem : ASemList) codes.append(QString::number(sem));
  const auto rows = ReadTable(QStringLiteral("D_CALENDAR"), QStringLiteral("ID,SEM,PARITY,DOW,UDATE"),
                              QStringLiteral("SEM in (") + codes.join(QLatin1Char(',')) + QLatin1Char(')'),
                              QStringLiteral("UDATE DESC"));
  if (!rows) {
    Reset();
    return false;
  }
  std::vector<TCalendarRecord> records;
  records.reserve(rows->size());
  for (const QStringList& row : *rows) {
    TCalendarRecord r;
    TDateTime date;
    // The semester's parity row (weekday 0, no date) names no teaching day.
    if (row.size() >= 5 && row.at(3).trimmed() == QLatin1String("0")) continue;
    if (row.size() < 5 || !TryStrToInt(row.at(2).trimmed(), r.Parity) || !TryStrToInt(row.at(3).trimmed(), r.Dow) ||
        !TryStrToDateTime(row.at(4), date)) {
      Reset();  // a reply we cannot read is no calendar
      return false;
    }
    // Without its time of day, a record still matches an upper bound given as midnight of the same
    // day.
    r.UtsDate = DateOf(date);
    records.push_back(r);
  }
  FRecords = std::move(records);
  FSemesters = ASemList;
  return true;
}

std::vector<TCalendarRecord> TCalendar::SelectDays(TDateTime AFrom, TDateTime ATo) {
  const double from = AFrom.Value() <= 0 ? FRangeStart.Value() : AFrom.Value();
  // A semester the dictionary does not know leaves its end open.
  double to = ATo.Value() > 0 ? ATo.Value() : FRangeEnd.Value();
  if (to <= 0) to = MaxDateTimeDays;
  std::vector<TCalendarRecord> days;
  for (const TCalendarRecord& r : FRecords)
    if (r.UtsDate.Value() >= from && r.UtsDate.Value() <= to) days.push_back(r);
  return days;
}

QList<TDateTime> TCalendar::GetDays(int ADow, int AParity, TDateTime AFrom, TDateTime ATo) {
  // parity -> day of week -> dates, in the loaded order
  QMap<int, QMap<int, QList<TDateTime>>> days;
  for (const TCalendarRecord& r : SelectDays(AFrom, ATo)) days[r.Parity][r.Dow].append(r.UtsDate);
  // value() gives an empty list for an absent parity or weekday. The joined list for parity 1 is
  // ordered within each half, not as a whole.
  if (AParity != 1) return days.value(AParity).value(ADow);
  return days.value(2).value(ADow) + days.value(3).value(ADow);
}
