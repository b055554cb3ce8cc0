/*
 * Reads a group set or a major set with its members in one query and builds the object from the
 * joined rows. Both getters pass their own join and member columns to ReadSet. The set's columns
 * repeat on every row, so the first row fills the set and then each row is tried as one member.
 */
#include "middletier/Gateway.D.GroupSet.h"

#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "platform/core/SysUtils.h"

namespace {

const QString kSetFields = QStringLiteral("s.CODE AS SET_CODE, s.NAME AS SET_NAME, s.DUNV AS SET_UNV, s.DFAC AS SET_FAC, s.DINS AS SET_INS");

// Every row of the set's join; empty when nothing was found or the read failed.
std::unique_ptr<TDbTable> ReadSet(const QString& AJoin, const QString& AFields, const QString& ACode) {
  auto table = std::make_unique<TDbTable>(AJoin, AFields, QStringLiteral("d.ID"),
                                          QStringLiteral("s.CODE = %1").arg(QuotedStr(ACode)), QString());
  if (!table->ReadFromTable_Limit(-1, QString(), QString(), drmNormal, false)) table->ClearRows();
  return table;
}

// APrefix picks the column aliases, so one row can fill two objects: SET reads SET_CODE, GROUP
// reads GROUP_CODE. A new base column needs an alias under both prefixes.
void FillBase(TBaseObject& AObject, const TDbRecord& ARow, const QString& APrefix) {
  AObject.SetCode(ARow.GetValue(APrefix + QStringLiteral("_CODE")).trimmed());
  AObject.SetName(ARow.GetValue(APrefix + QStringLiteral("_NAME")).trimmed());
  AObject.SetUniversity(ARow.GetAsInteger(APrefix + QStringLiteral("_UNV")));
  AObject.SetFaculty(ARow.GetAsInteger(APrefix + QStringLiteral("_FAC")));
  AObject.SetInstitute(ARow.GetAsInteger(APrefix + QStringLiteral("_INS")));
}

}  // namespace

std::unique_ptr<TGroupSet> TGroupSetGateway::GetGroupSet(const QString& AGroupSetCode) {
  auto table = ReadSet(QStringLiteral("D_GRPSET s LEFT JOIN D_GRPSETDEF d ON d.GRPSET_CD = s.CODE "
                                      "LEFT JOIN D_GROUPS g ON d.GRP_CD = g.CODE"),
                       kSetFields + QStringLiteral(",g.CODE AS GROUP_CODE, g.NAME AS GROUP_NAME, g.DUNV AS GROUP_UNV, "
                                                   "g.DFAC AS GROUP_FAC, g.DINS AS GROUP_INS"),
                       AGroupSetCode);
  // The left joins give a set without members one row with empty member columns. An empty set is
  // therefore returned with no groups, and null is left for no row at all.
  if (table->Count() == 0) return nullptr;
  auto set = std::make_unique<TGroupSet>();
  FillBase(*set, *table->GetRecordByNumber(0), QStringLiteral("SET"));
  for (TDbRecord* r : *table) {
    // The code is blank for a set without members and for a member whose group is not in D_GROUPS;
    // neither becomes a group.
    if (r->GetValue(QStringLiteral("GROUP_CODE")).trimmed().isEmpty()) continue;
    auto group = std::make_unique<TGroup>();
    FillBase(*group, *r, QStringLiteral("GROUP"));
    set->Groups().push_back(std::move(group));
  }
  return set;
}

std::unique_ptr<TMajorSet> TGroupSetGateway::GetMajorSet(const QString& AMajorSetCode) {
  auto table = ReadSet(QStringLiteral("D_MJRSET s LEFT JOIN D_MJRSETDEF d ON d.MJRSET_CD = s.CODE "
                                      "LEFT JOIN D_MAJORS m ON (d.UNV = m.UNV AND d.FAC = m.FAC AND d.MJR = m.MJR "
                                      "AND d.SPC = m.SPC AND d.SPZ = m.SPZ)"),
                       kSetFields + QStringLiteral(", m.UNV AS MAJOR_UNV, m.FAC AS MAJOR_FAC, m.MJR AS MAJOR_MJR"),
                       AMajorSetCode);
  if (table->Count() == 0) return nullptr;
  auto set = std::make_unique<TMajorSet>();
  FillBase(*set, *table->GetRecordByNumber(0), QStringLiteral("SET"));
  for (TDbRecord* r : *table) {
    // As with the groups, a row that joined no major adds no member; here the university number 0
    // marks it.
    if (r->GetAsInteger(QStringLiteral("MAJOR_UNV")) == 0) continue;
    auto major = std::make_unique<TMajor>();
    // The join matches five columns but only three are carried over, so members that differ just
    // in SPC or SPZ come out as equal entries.
    major->SetUniversity(r->GetAsInteger(QStringLiteral("MAJOR_UNV")));
    major->SetFaculty(r->GetAsInteger(QStringLiteral("MAJOR_FAC")));
    major->SetMajor(r->GetAsInteger(QStringLiteral("MAJOR_MJR")));
    set->Majors().push_back(std::move(major));
  }
  return set;
}
