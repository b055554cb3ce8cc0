#pragma once
// What the units list sends and shows, without its windows: the WHERE text
// and the side conditions of a units query built from the filter's values,
// the row text of a page of units, and the selected units' keys.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "foundation/utils/StudyVector.h"

class TTeacher;
class TUnit;
class TUnitList;

// The values of the filter panel, as the frame reads them off its controls.
// Comma lists are empty for "all".
struct TUnitsFilterInput {
  bool NoTeacher = false;  // "Bez prowadz." on "Tak"
  QString Teachers;        // teacher codes
  QString Rooms;           // "building/room" pairs joined by ","
  QString Date;            // "yyyy-mm-dd" or empty
  QStringList Days;        // DIC_DOW keys
  QString Groups;
  std::vector<TStudyVector> Majors;  // the ticked majors' study vectors
  QStringList Branches, StudyTypes, StudySystems;
  QList<int> SemesterNumbers;
  QString Blocks;
  QString KindCondition;  // the enrolment kind's key condition, empty for all
  QString Lock;           // "", "TAK" or "NIE"
  QString TrueChar = QStringLiteral("T"), FalseChar = QStringLiteral("N");
  QStringList Forms;
  QString Courses;
  bool Restrictions = false;  // "Dotyczy:" on "Restrykcji dla zajęć"
  QString GroupSets, MajorSets;
  QString Owners;  // the owner filter's condition
  bool MainUnits = false;  // "Zaj. bazowe :" on "Tak"
  QString CourseName;
  bool NameStart = false;  // "Początek nazwy"
  QString BaseFilter;
};

struct TUnitsFilter {
  QString Where;
  QString UtsTch, UtsDay, Groups, MjrSetDef, OfrBlk, Strategy;
  // The course-name warnings, in the order they are shown.
  QStringList Warnings;
};

// At most this many courses of a name fragment go into the filter.
constexpr int UnitsCourseNameLimit = 300;

// The condition on D_OFFER of the courses whose name holds (or, with
// AStart, begins with) the fragment; its quotes doubled.
QString UnitsCourseNameCondition(const QString& AFragment, bool AStart);
// The filter of the units list. ANameCodes are the codes of the courses
// matching the course name (the caller reads at most one over the limit).
TUnitsFilter PrepareUnitsFilter(const TUnitsFilterInput& AInput, const QStringList& ANameCodes);

// Main teacher first, then those marked as teaching, then by code ignoring
// case; true when A goes before B.
bool CompareUnitTeachers(const TTeacher* A, const TTeacher* B);
// "degree F. Surname" a teacher, in that order, joined by ", "; the degree's
// full name with AFullDegrees, else its short name.
QString UnitTeachersText(const TUnit& AUnit, bool AFullDegrees);
// Each meeting as "day period hh:mm-hh:mm building/room" (a dated meeting
// starts with its date and two blanks), joined by ", ".
QString UnitDaysText(const TUnit& AUnit);
// The meetings' non-empty remarks joined by CR LF, then "{$}".
QString UnitRemarksText(const TUnit& AUnit);
// The grid's row text of a page of units, then "NONEXT{#}" when AEnd, else
// "NEXT{#}".
QString GetDataInGridFormat(const TUnitList& AUnits, bool AEnd, bool AFullDegrees);

// One selected unit.
struct TUnitCodeData {
  int ID = 0;
  QString UnitCode;  // stored form
  int Semester = 0;
};

class TUnitCodeDataList {
public:
  void Add(const QString& ACode, int ASemester, int AID);
  int GetCount() const { return int(FItems.size()); }
  const TUnitCodeData& GetItem(int AIndex) const { return FItems.at(size_t(AIndex)); }
  // The codes, each between AQuote, joined by ",".
  QString GetCodes(const QString& AQuote) const;
  QString GetSemesters() const;
  QString GetIDs() const;
  // An entry with the same code and semester (the ID is not compared).
  bool Contains(const TUnitCodeData& AUnit) const;
  static bool SameUnit(const TUnitCodeData& A, const TUnitCodeData& B);

private:
  std::vector<TUnitCodeData> FItems;
};
