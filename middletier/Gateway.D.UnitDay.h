#pragma once
// The unit days: the filter over the meeting patterns of D_UTSDAY, the
// gateway that reads the patterns (in packages), and the manager that
// expands them over the academic calendar into dated meetings, one per key.

#include "middletier/DataModel.D.UnitDay.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

class TDbTable;

using TUnitDayList = std::vector<std::unique_ptr<TUnitDay>>;

class TUnitDayFilter {
public:
  TUnitDayFilter() { Clear(); }

  QList<int> semesters;
  QStringList unitCodes, teacherCodes, offerCodes;
  QList<int> diffReasons, didUniversity, didFaculty, didInstitute;
  int unitDayLimit = 0;  // 0: no limit
  TDateTime dateFrom = TDateTime(-1.0), dateTo = TDateTime(-1.0);
  // 0 all meetings, 1 with a difference, 2 with one without a substitution,
  // 3 with one that has a substitution.
  int diffMode = 0;

  bool IsOwnerSelected() const { return !didFaculty.isEmpty() || !didInstitute.isEmpty(); }
  // Empties the lists and the dates and the limit; diffMode stays.
  void Clear();
  // The semesters become those whose dates overlap dateFrom..dateTo.
  void ChooseSemFromdates();
  // The condition over the read's join; sorts semesters ascending.
  QString GetFilterQuery();
};

class IUnitDayGateway {
public:
  virtual ~IUnitDayGateway() = default;
  virtual void SetPackageSize(int ASize) = 0;
  virtual TUnitDayList GetUnitDays(TUnitDayFilter& AFilter) = 0;
  virtual std::unique_ptr<TDbTable> LoadRowsPackage(const QString& AQuery, const QString& AOrder) = 0;
};

class TUnitDayGateway : public IUnitDayGateway {
public:
  static constexpr const char* ClassName = "TUnitDayGateway";
  // Rows per read; 0 or less reads everything at once.
  int PackageSize = -1;
  void SetPackageSize(int ASize) override { PackageSize = ASize; }
  TUnitDayList GetUnitDays(TUnitDayFilter& AFilter) override;
  std::unique_ptr<TDbTable> LoadRowsPackage(const QString& AQuery, const QString& AOrder) override;
};

class TUnitDayManager {
public:
  explicit TUnitDayManager(int APackageSize = -1);

  // The message of the last read, empty when none.
  QString Error;

  int PackageSize() const { return FPackageSize; }
  // Checks the filter's width, populates and sorts by date, start time, unit
  // and teacher. The list stays the manager's.
  const std::vector<TUnitDay*>& GetDaysForRange(TUnitDayFilter& AFilter);
  void PopulateUnitDays(TUnitDayFilter& AFilter);
  void AddUnitDaysForRange(const TUnitDay& APattern, const TUnitDayFilter& AFilter);
  void AddDefinedDateUnitDays(const TUnitDay& APattern, const TUnitDayFilter& AFilter);
  void AddPeriodicalUnitDays(const TUnitDay& APattern, const TUnitDayFilter& AFilter);
  // Stores a copy unless a day of the same key is held.
  void Add(const TUnitDay& AValue);
  void Clear();
  void SortByDate();
  int FindDayFirst(TDateTime ADate);
  TUnitDayList FindDayAll(TDateTime ADate);
  const std::vector<TUnitDay*>& UnitDaysList();
  // Raises EListError for an index outside the list.
  TUnitDay* GetItem(int AIndex);
  int GetCount() { return int(UnitDaysList().size()); }

private:
  // Drops or keeps the candidate by its difference and the filter.
  void Offer(TUnitDay& ACandidate, const TUnitDayFilter& AFilter);

  int FPackageSize;
  std::vector<std::unique_ptr<TUnitDay>> FHeld;  // in the order first added
  std::unordered_map<QString, TUnitDay*> FUnitDaysUnique;  // Key -> held day
  std::vector<TUnitDay*> FUnitDays;  // the list, built from FHeld on first use
  std::vector<TUnitDay*> FEmpty;
};

// The academic calendar's readers: D_CALENDAR through the SQL layer and the
// semester spans from the semester dictionary. Installed on first use of a
// manager when nothing is installed.
void InstallCalendarSources();
