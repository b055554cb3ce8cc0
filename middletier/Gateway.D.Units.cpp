/*
 * Stores a new unit as one D_UNITS row, one D_UTSTCH row per teacher and one D_UTSDAY row per
 * meeting, inside a single transaction. CreateUnit opens the transaction and InsertRows sends the
 * rows through the shared statement builder, which is emptied before each of them. A refused row,
 * an exception or a failed commit ends in one place, where the rows are rolled back and the caller
 * gets false.
 */
#include "middletier/Gateway.D.Units.h"

#include "foundation/sql/DbSQL.h"
#include "foundation/utils/Core.Exceptions.h"
#include "middletier/DataModel.D.Unit.h"
#include "platform/core/RtlMath.h"

namespace {

// The unit's rows, each one INSERT; false at the first one refused.
bool InsertRows(const TUnit& U) {
  TUpdateInsertSQL& uis = SharedUIS();
  uis.Init();
  uis.Put("SEM", U.Semester);
  uis.Put("CODE", U.Code);
  uis.Put("DUNV", U.DidUnitVector.FUniversity);
  uis.Put("DFAC", U.DidUnitVector.FFaculty);
  uis.Put("DINS", U.DidUnitVector.FInstitute);
  uis.Put("OFR_CD", U.OfferCode);
  uis.Put("FRM_CD", U.FormCode);
  uis.Put("CLOSING", U.Closing);
  uis.Put("KIND", U.Kind);
  uis.Put("LOCK", U.Lock);
  uis.Put("SEX", U.Sex);
  uis.Put("NSTUD", 0);
  uis.Put("NMIN", U.StudentsMin);
  uis.Put("NMAX", U.StudentsMax);
  uis.Put("NASS", 0);
  uis.Put("MAXASS", U.FemaleMax);
  uis.Put("MJRSET_DEST", U.DestinationMajors);
  uis.Put("MJRSET_REST", U.RestrictionMajors);
  uis.Put("GRPSET_DEST", U.DestinationGroups);
  uis.Put("GRPSET_REST", U.RestrictionGroups);
  uis.Put("UNV_LINE", U.UseDepartmentLine);
  if (!uis.Insert("D_UNITS", tfWithFooter)) return false;

  for (const auto& [code, teacher] : U.Teachers) {
    // Checked before value(), which would hand back a default assignation for a missing teacher
    // and hide the gap. The exception ends in CreateUnit's catch, so the caller sees just false.
    if (!U.Assignation.contains(code))
      throw EValidationError(QStringLiteral("(TUnitsGateway.CreateUnit) Brak godzin prowadzącego %1").arg(code));
    const TUnitAssignation a = U.Assignation.value(code);
    uis.Init();
    uis.Put("SEM", U.Semester);
    uis.Put("UTS_CD", U.Code);
    uis.Put("TCH_CD", teacher->Code);
    uis.Put("MAIN", teacher->Main);
    uis.Put("TEACHES", teacher->Teaches);
    uis.Put("HR", a.Hours);
    uis.Put("CX", int(Round(a.Overbase)));
    if (!uis.Insert("D_UTSTCH", tfWithFooter)) return false;
  }
  for (const TUnitDaySimple& d : U.UnitDays) {
    uis.Init();
    uis.Put("SEM", U.Semester);
    uis.Put("UTS_CD", U.Code);
    uis.Put("IDX", 1);
    uis.Put("OBJ_CD", d.ObjectID);
    uis.Put("PLC_CD", d.PlaceID);
    uis.Put("PARITY", d.Parity);
    uis.Put("DOW", d.DayOfWeek);
    uis.Put("TMFROM", d.TimeFrom.toString(QStringLiteral("hh:mm")));
    uis.Put("TMTO", d.TimeTo.toString(QStringLiteral("hh:mm")));
    if (!d.Udate.isEmpty()) uis.Put("UDATE", d.Udate);
    uis.Put("REM", d.Remarks);
    if (!uis.Insert("D_UTSDAY", tfWithFooter)) return false;
  }
  return true;
}

}  // namespace

bool TUnitsGateway::CreateUnit(const TUnit& AUnit) {
  // No transaction was opened here, so there is nothing to roll back.
  if (!SQL::BeginTransaction()) return false;
  try {
    if (InsertRows(AUnit) && SQL::Commit()) return true;
  } catch (...) {
    // a row that could not be built or sent: nothing of the unit stays
  }
  SQL::RollBack();
  // Drops the columns of a row that failed halfway, so none linger in the shared builder.
  SharedUIS().Init();
  return false;
}
