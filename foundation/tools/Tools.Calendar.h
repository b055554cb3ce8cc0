#pragma once
// Tools.Calendar: the academic calendar of the loaded semesters (table
// D_CALENDAR: for every teaching day its day of the week and week parity), and
// the dates on which a periodic class meets. One calendar for the program,
// replaced by every Load.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/DateTime.h"

struct TCalendarRecord {
  int Parity = 0;  // 2 or 3 in the stored calendar
  int Dow = 0;     // the day of the week as stored
  TDateTime UtsDate;
};

class TCalendar {
public:
  // Reads a table through the SQL layer: one list of texts per row, in the
  // order of AFields; nothing when the read fails. Installed at start.
  using TTableReader = std::function<std::optional<std::vector<QStringList>>(
      const QString& ATable, const QString& AFields, const QString& AWhere, const QString& AOrder)>;
  static TTableReader ReadTable;
  // The start and end of a semester from the semester dictionary; nothing for
  // an unknown code. Installed at start.
  static std::function<std::optional<std::pair<TDateTime, TDateTime>>(int ASem)> SemesterSpan;

  // Replaces the calendar by the one of the given semesters. An empty list or
  // a failed read leaves an empty calendar (and gives false).
  static bool Load(int ASem);
  static bool Load(QList<int>& ASemList);

  // The loaded records dated From..To (both included), in the loaded order
  // (newest first); a bound of 0 or below stands for the loaded range's end.
  static std::vector<TCalendarRecord> SelectDays(TDateTime AFrom, TDateTime ATo);
  // The dates of weekday ADow with parity AParity within From..To; parity 1
  // (every week) gives the days of parity 2 followed by those of parity 3.
  static QList<TDateTime> GetDays(int ADow, int AParity, TDateTime AFrom, TDateTime ATo);

  static const std::vector<TCalendarRecord>& Records() { return FRecords; }
  static const QList<int>& Semesters() { return FSemesters; }
  static TDateTime RangeStart() { return FRangeStart; }
  static TDateTime RangeEnd() { return FRangeEnd; }

private:
  static void Reset();

  static std::vector<TCalendarRecord> FRecords;
  static QList<int> FSemesters;
  static TDateTime FRangeStart;
  static TDateTime FRangeEnd;
};
