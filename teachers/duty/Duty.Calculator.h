#pragma once
// The teaching-duty calculator: for a set of teachers and semesters, each
// teacher's load (the hours assigned in class units, weighted, plus the
// recorded absences and substitutions), the overtime above the required duty,
// and the row lists of the teaching-duty printout. It only reads.
//
// The teacher codes go to the server in groups of at most CodesPerRequest
// (the databases refuse longer IN lists; on Firebird, where a long list
// costs every row it tests, in groups of 100); the groups' answers are
// merged.

#include "middletier/Gateway.D.DutyDiff.h"
#include "middletier/Gateway.D.UnitDay.h"
#include "middletier/Gateway.E.Teacher.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// The printout lists: one list of lines per key, every list one line per
// report row, the keys in the printout's order.
class TDutyReport {
public:
  TDutyReport();
  // The keys in their order.
  static const QStringList& Keys();
  // The list of a key; raises EListError for a key the report does not have.
  const QStringList& Lines(const QString& AKey) const;
  QStringList& Lines(const QString& AKey);
  // As Lines(QString), of a Latin-1 key, without making a text of it.
  QStringList& Lines(QLatin1StringView AKey);
  QStringList& Lines(const char* AKey) { return Lines(QLatin1StringView(AKey)); }
  // The list of the key at AIndex of Keys().
  QStringList& At(int AIndex) { return FLists[std::size_t(AIndex)].second; }
  int RowCount() const;
  // Room for ARows rows in every list.
  void Reserve(int ARows);
  // Row i as "KEY=value" pairs joined by "|" (for logs and tests).
  QString RowText(int ARow) const;

private:
  template <typename TKey>
  QStringList& Find(const TKey& AKey);
  std::vector<std::pair<QString, QStringList>> FLists;
  mutable std::size_t FNext = 0;  // the list after the last one asked for
};

using TTeacherList = std::vector<std::unique_ptr<TTeacher>>;

class TDutyCalculator {
public:
  static constexpr int CodesPerRequest = 1400;

  // One teacher per teacher with planned hours in the semesters, with load
  // and overtime; no defined order.
  TTeacherList CalculateDuty(const QList<int>& ASemesters, const QStringList& ATeacherCodes);
  // The load of one teacher in one semester; 0 when the teacher has no
  // planned hours there.
  float CalculateDutySingle(int ASemester, const QString& ATeacherCode);
  // The load above the required duty of ASemesters half-years; 0 for a
  // teacher whose employment factor is not above 0.
  float CalculateOverbase(const TTeacher& ATeacher, float ACalcDuty, int ASemesters);
  // Null when the plan has no row.
  std::unique_ptr<TDutyReport> GetDutyReport(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                                             bool AAbsence, bool ASubstitution, bool ACalculate);
  // A row per (unit, asked teacher of the unit), sorted by teacher, semester,
  // course, unit and form.
  TUnitDayList GetPlan(const QList<int>& ASemesters, const QStringList& ATeacherCodes, bool ACalculateDuty);
  TTeacherDutyMap GetPlanHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes);
  // Ordered by ID.
  TDutyDiffList GetDutyDiff(const QList<int>& ASemesters, const QStringList& ATeacherCodes);
  QMap<QString, float> GetDutyDiffHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes);

private:
  // GetPlan with the modification hours to calculate by (none: the stored load).
  TUnitDayList PlanOf(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                      const QMap<QString, float>* ADiffHours);
  // GetDutyDiff, and when AHours is given, GetDutyDiffHours into it, of one read.
  TDutyDiffList GetDutyDiffAndHours(const QList<int>& ASemesters, const QStringList& ATeacherCodes,
                                    QMap<QString, float>* AHours);
  // The diffs of one teacher still to be written, in list order.
  using TTeacherDiffs = std::vector<const TDutyDiff*>;
  void AddAbsenceForTeacher(TDutyReport& AReport, TTeacherDiffs& ADiffs);
  void AddSubstitutionForTeacher(TDutyReport& AReport, TTeacherDiffs& ADiffs);
  // Writes and drops the diffs whose reason passes ATest.
  template <typename F>
  void AddDiffRows(TDutyReport& AReport, TTeacherDiffs& ADiffs, F ATest);
};

// The duty report as the printouts take it (shell/tools/taTools_DutyReport.h):
// installed and removed with the teachers library.
void InstallDutyReportHook();
void RemoveDutyReportHook();
