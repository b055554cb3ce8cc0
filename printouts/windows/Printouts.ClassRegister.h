#pragma once
// The class registers of the didactics printout window: for every class of
// a unit list its data and its enrolled students with their marks, one row
// a course entry, and a row of its own for a class without entries. Beside
// them the two helpers the plan of classes shares: the teachers of the units
// as one text and the units' destination group and major sets.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class TDbTable;
class TUnitList;
class TUnitsParams;
class TfrmMonitDid;

// The unit request of the unit list's store variables (SEM, STRATEGY, the
// condition named AWhereVariable, DESTINATION, UTSTCH, UTSDAY, OFRBLK,
// GRPSETDEF, MJRSETDEF), no row limit.
TUnitsParams UnitListParams(const char* AWhereVariable);
// The short name of a dictionary entry; empty for an unknown one.
QString DictionaryShort(const char* ADictionary, int AID);
// A course text of a reply without its leading line breaks and blanks, its
// line breaks written as "{@}".
QString CourseText(const QString& AText);

// The register table of the units in the semester; null (after the message)
// when a read failed or an entry names a unit the list lacks.
std::unique_ptr<TDbTable> PrepareDzienniczekZaj(TfrmMonitDid& AWindow, const TUnitList& AUnits, int ASemester);

// The order indexes of the degrees and of the engagements by their codes,
// read once a print.
struct TTeacherOrder {
  std::map<int, int> Degrees, Engagements;
};
TTeacherOrder ReadTeacherOrder();

// The distinct teachers of the units ordered by the order of their degree
// and engagement (descending with AReversedDegreeEng), then by surname and
// forename, each in AFormat (with " - " and its units' codes when
// AShowGroups), joined by "{@}".
QString GetTeachers(const TUnitList& AUnits, const TTeacherOrder& AOrder, const QString& AFormat, bool AShowGroups,
                    bool AReversedDegreeEng, const QString& AEngagements);

// The lists DEST_GROUP_* and DEST_MAJOR_* of the group and major sets the
// units name as their destination (the row "-2" when there is none).
void StoreDestinationSets(const TUnitList& AUnits);

// The kind: subtype "6" the classes of the teachers of the store's CODE,
// "7" those of the unit list's query.
bool PrintDzienniczekZaj(TfrmMonitDid& AWindow);

void InstallClassRegisterKinds();
