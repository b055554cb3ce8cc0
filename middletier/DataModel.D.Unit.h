#pragma once
// A class unit of the didactic plan (one form of an offer taught in one
// semester under a unit code) with its teachers, the hours assigned to
// each and its meeting patterns; the owning list of units that the
// unit-list procedure gives, with its key index, its per-field getters and
// the printout variables built from them.

#include "foundation/utils/StudyVector.h"
#include "middletier/DataModel.E.Teacher.h"
#include "platform/core/DateTime.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TDbRecord;
class TVariableCUBE;

struct TUnitAssignation {
  double Hours = 0;
  double Overbase = 0;  // stored rounded to an integer (CX of D_UTSTCH)
};

struct TPlace {
  bool Empty = true;
  QString ObjectCode, Code;
  int DUnv = 0, DFac = 0, DIns = 0, Kind = 0;
  QString Rem;
  bool Arc = false, Didactic = false;
  // From a room row (OBJ_CD, CODE, DUNV, DFAC, DINS, KIND, REM, ARC, DIDACTIC).
  void LoadFromRecord(const TDbRecord& ARecord);
};

// One meeting pattern: weekly by weekday and period, or one dated meeting
// (Parity 5).
struct TUnitDaySimple {
  QString Udate;
  int DayOfWeek = 0;
  int Parity = 0;
  QTime TimeFrom = QTime(0, 0), TimeTo = QTime(0, 0);
  QString PlaceID, ObjectID, Remarks;
  TPlace Place;
  QString GetDisplayText() const;
  QString GetPlaceText() const;
  QString Serialize(const QString& ASeparator) const;
};

struct TUnitsStatistics {
  int UnitsCount = -1, StudentCount = -1, FemaleCount = -1, AvailableUnits = -1;
  // Entries per place as a percentage with two decimals, "??" without places.
  QString GetTakenPlacesPercent() const;
};

class TUnit {
public:
  TUnit();
  TUnit(const TUnit&) = delete;
  TUnit& operator=(const TUnit&) = delete;

  int ID = -1;
  bool AutoEnroll = false;
  int Semester = -1;
  QString Code;
  bool VirtualUnit = false;
  TStudyVector DidUnitVector;
  QString OfferCode;
  int FormCode = -1;
  QString Name, NameShortcut;
  double Hours = -1.0;
  double CreditPoints = 0;
  int Closing = -1, Kind = -1;
  bool Lock = false;
  int Sex = -1, StudentsCount = -1, StudentsMin = -1, StudentsMax = -1, FemaleCount = -1, FemaleMax = -1;
  QString DestinationMajors, RestrictionMajors, DestinationGroups, RestrictionGroups;
  TDateTime MarksFrom, MarksTo, MarksEnd;
  bool UseDepartmentLine = false;
  // The teachers in the order they were added, which every teacher text and
  // the saved rows follow. The unit owns them.
  std::vector<std::pair<QString, std::unique_ptr<TTeacher>>> Teachers;
  QMap<QString, TUnitAssignation> Assignation;
  QList<TUnitDaySimple> UnitDays;

  // Adds a teacher under its code unless one is there already (then the
  // first one stays and this one is dropped); true when added.
  bool AddTeacher(std::unique_ptr<TTeacher> ATeacher);
  const TTeacher* Teacher(const QString& ACode) const;

  QString SemCodeKey() const { return QString::number(Semester) + u'_' + Code.trimmed(); }
  QString CodeFormatted() const { return FormatCode(Code); }
  // The first three characters, "-", the characters 4 to 9, each part trimmed.
  static QString FormatCode(const QString& ACode);

  QString GetUnitDaysList() const;
  QString GetUnitPlacesList() const;
  QString GetUnitRemarks() const;
  // One line a shown teacher (main teachers on top, then the teaching ones).
  QString GetTeachersList(const QString& AFormat, const QString& AShowTeacherEngagementIds) const;
  QString GetAssignedHoursList() const;
  QString GetTeachersMainFlag() const;
  // Saves the unit as a new one through the units gateway.
  bool Insert() const;
  QString Serialize(const QString& ASeparator) const;

  // A row of the unit-list procedure (31 fields); null when it is no row.
  static std::unique_ptr<TUnit> FromReplyRow(QStringView ARow);

private:
  std::vector<const TTeacher*> ShownTeachers() const;
};

// The unit that stands for none; never freed by its holders.
const TUnit& NullUnit();

using TUnitDelegate = std::function<QString(const TUnit&)>;

class TUnitList {
public:
  TUnitList() = default;
  TUnitList(const TUnitList&) = delete;
  TUnitList& operator=(const TUnitList&) = delete;

  bool EndOfList = false;

  // Takes the unit; one whose key is in the list already is freed.
  void Add(std::unique_ptr<TUnit> AUnit);
  const TUnit& GetByKey(const QString& AKey) const;
  const TUnit& Last() const { return FUnits.empty() ? NullUnit() : *FUnits.back(); }
  int Count() const { return int(FUnits.size()); }
  bool IsEmpty() const { return FUnits.empty(); }
  const TUnit& Item(int AIndex) const { return *FUnits.at(size_t(AIndex)); }
  const QString& TeacherFormat() const { return FTeacherFormat; }
  void SetTeacherFormat(const QString& AFormat) { FTeacherFormat = AFormat; }

  // The delegate's text of every unit between AQuoteChar (an inner quote
  // character doubled), joined by ASeparator.
  QString Fields(const TUnitDelegate& ADelegate, const QString& ASeparator, const QString& AQuoteChar) const;
  // The 30 variables of the unit printouts: one item a unit in each.
  std::map<QString, QStringList> BuildVariableCube() const;
  // Publishes BuildVariableCube as list variables of group "VARGRP_PLAN_OG".
  void PublishVariables(TVariableCUBE& AStore) const;
  QString Serialize() const;

  // The getters, each usable as a TUnitDelegate.
  static QString Code(const TUnit& U) { return U.Code; }
  static QString Closing(const TUnit& U) { return QString::number(U.Closing); }
  static QString OfferCode(const TUnit& U) { return U.OfferCode; }
  static QString UnitDay(const TUnit& U) { return U.GetUnitDaysList(); }
  static QString Remark(const TUnit& U) { return U.GetUnitRemarks(); }
  static QString Semester(const TUnit& U) { return QString::number(U.Semester); }
  static QString FormCode(const TUnit& U) { return QString::number(U.FormCode); }
  static QString NameShortcut(const TUnit& U) { return U.NameShortcut; }
  static QString Name(const TUnit& U) { return U.Name; }
  static QString Hours(const TUnit& U);
  static QString Kind(const TUnit& U) { return QString::number(U.Kind); }
  static QString Lock(const TUnit& U);
  static QString Sex(const TUnit& U) { return QString::number(U.Sex); }
  static QString StudentsCount(const TUnit& U) { return QString::number(U.StudentsCount); }
  static QString StudentsMin(const TUnit& U) { return QString::number(U.StudentsMin); }
  static QString StudentsMax(const TUnit& U) { return QString::number(U.StudentsMax); }
  static QString FemaleCount(const TUnit& U) { return QString::number(U.FemaleCount); }
  static QString FemaleMax(const TUnit& U) { return QString::number(U.FemaleMax); }
  static QString DestinationMajors(const TUnit& U) { return U.DestinationMajors; }
  static QString RestrictionMajors(const TUnit& U) { return U.RestrictionMajors; }
  static QString DestinationGroups(const TUnit& U) { return U.DestinationGroups; }
  static QString RestrictionGroups(const TUnit& U) { return U.RestrictionGroups; }
  static QString UseDepartmentLine(const TUnit& U);
  static QString University(const TUnit& U) { return QString::number(U.DidUnitVector.FUniversity); }
  static QString Faculty(const TUnit& U) { return QString::number(U.DidUnitVector.FFaculty); }
  static QString Institute(const TUnit& U) { return QString::number(U.DidUnitVector.FInstitute); }
  static QString TeacherFormatted(const TUnit& U, const QString& AFormat) { return U.GetTeachersList(AFormat, QString()); }
  static QString CodeFormatted(const TUnit& U) { return U.CodeFormatted(); }
  static QString TeacherHoursAssigned(const TUnit& U) { return U.GetAssignedHoursList(); }
  static QString TeacherMainFlag(const TUnit& U) { return U.GetTeachersMainFlag(); }

private:
  QStringList Collect(const TUnitDelegate& ADelegate, const QString& AQuoteChar) const;
  const std::map<QString, const TUnit*>& Index() const;

  std::vector<std::unique_ptr<TUnit>> FUnits;
  mutable std::unique_ptr<std::map<QString, const TUnit*>> FUnitsByKey;
  QString FTeacherFormat;
};
