/*
 * Loads the rows of D_DIDUNITS into records with three level codes and answers from them with CR
 * LF line lists, level lookups and shortcut paths. The lists share one loop, UnitLines, which
 * takes a picking function and a value function; lists made with the same picker and parent walk
 * the same rows in the same order, so codes, names and shortcuts correspond. The Except0 methods
 * give the bare lists, and their counterparts without that prefix put an empty choice in front.
 * Load rebuilds the records before it publishes the level lists, since these are read from the
 * records.
 */
#include "dictionaries/DataModel.DidUnits.h"

#include "dictionaries/DataModel.Publication.h"
#include "foundation/sql/DbSQL_Private.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kNull = QStringLiteral("NULL");

using TUnit = TPDic_DidUnits_Record;
using TPick = bool (*)(const TUnit&, int);
using TValue = QString (*)(const TUnit&, const QString&);

// Text that is no whole number counts as 0: " 12 " gives 12, while "" and "4x" give 0. For the
// level codes 0 means "level not set", so an empty DFAC makes the row a university.
int IntOr0(const QString& AText) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : 0;
}

// The pickers share the TPick signature, so University and BelowUniversity take a parent they
// ignore. In the other two a parent of 0 switches the parent test off. With ADUnv 2, FacultyOf
// takes the levels (2,5,0), but neither (2,5,7), an institute, nor (3,6,0), a faculty of another
// university.
bool University(const TUnit& U, int) { return U.IsUniversity(); }
bool FacultyOf(const TUnit& U, int ADUnv) { return U.IsFaculty() && (ADUnv == 0 || U.DUnv == ADUnv); }
bool InstituteOf(const TUnit& U, int ADFac) { return U.IsInstitute() && (ADFac == 0 || U.DFac == ADFac); }
bool BelowUniversity(const TUnit& U, int) { return U.DFac != 0 || U.DIns != 0; }

QString DUnvOf(const TUnit& U, const QString&) { return QString::number(U.DUnv); }
QString DFacOf(const TUnit& U, const QString&) { return QString::number(U.DFac); }
QString DInsOf(const TUnit& U, const QString&) { return QString::number(U.DIns); }
QString CodeOf(const TUnit& U, const QString&) { return QString::number(U.Code); }
QString NameOf(const TUnit& U, const QString&) { return U.Name; }
QString ShortOf(const TUnit& U, const QString&) { return U.Short.trimmed(); }
// Names indent one step less than shortcuts: a faculty name stays flush and an institute name gets
// one ATab, where IndentedShort gives them one and two.
QString IndentedName(const TUnit& U, const QString& ATab) { return U.IsInstitute() ? ATab + U.Name : U.Name; }
QString IndentedShort(const TUnit& U, const QString& ATab) {
  // A faculty-level row below the university gets one tab, an institute two.
  return (U.IsInstitute() ? ATab + ATab : ATab) + U.Short;
}

}  // namespace

void TPDic_DidUnits_Record::Assign(const TTADicRecord& ASource) {
  TTADicRecord::Assign(ASource);
  // A source of another record class still passes on what the base Assign copies; the level fields
  // here then keep their former values.
  if (const auto* u = dynamic_cast<const TPDic_DidUnits_Record*>(&ASource)) {
    DUnv = u->DUnv;
    DFac = u->DFac;
    DIns = u->DIns;
    LCode = u->LCode;
    NFrom = u->NFrom;
    NTo = u->NTo;
  }
}

TPDic_DidUnits::TPDic_DidUnits(const QString& AName) : TPseudoDictionary(AName) {}

std::unique_ptr<TTADicRecord> TPDic_DidUnits::NewRecord() const { return std::make_unique<TPDic_DidUnits_Record>(); }

// The cuts must follow the column order of the SELECT in Load. The chain stops at the first cut
// that fails, so a short row is reported and answered with nullptr, and the half-filled record is
// freed. A number that cannot be read does not reject the row; IntOr0 turns it into 0.
std::unique_ptr<TTADicRecord> TPDic_DidUnits::DecodeRecord(QString& ARow) {
  auto record = std::make_unique<TPDic_DidUnits_Record>();
  QString dunv, dfac, dins, lcode, nfrom, nto;
  if (!DecodeStandard(ARow, *record) || !CutRecordField(ARow, dunv) || !CutRecordField(ARow, dfac) ||
      !CutRecordField(ARow, dins) || !CutRecordField(ARow, lcode) || !CutRecordField(ARow, nfrom) ||
      !CutRecordField(ARow, nto)) {
    ReportUndecodableRow();
    return nullptr;
  }
  record->DUnv = IntOr0(dunv);
  record->DFac = IntOr0(dfac);
  record->DIns = IntOr0(dins);
  record->LCode = lcode;
  record->NFrom = IntOr0(nfrom);
  record->NTo = IntOr0(nto);
  return record;
}

void TPDic_DidUnits::Load(const QString& AWhere) {
  // The six columns from DUNV on match the cuts in DecodeRecord, and those before them are left to
  // DecodeStandard, so both places must change together. Sorting by DUNV, DFAC, DINS puts a
  // faculty, whose DINS is 0, ahead of its institutes with higher codes; the indented lists need
  // this order to read as a tree.
  QString reply = SendSELECT_Short(QStringLiteral("ID00070001"), 0,
                                   QStringLiteral("ID as Idx,ID,SHT,NME,ARC,DUNV,DFAC,DINS,LCODE,NFROM,NTO"),
                                   QStringLiteral("D_DIDUNITS"), AWhere, QStringLiteral("DUNV,DFAC,DINS,ID"));
  // On a failed reply the method leaves before Build and publishes nothing.
  if (!IsResultOK(reply)) return;
  Build(reply);
  // Without a store the records are loaded all the same; just the publishing is skipped.
  if (!DictionaryStore()) return;
  PublishDictionaryLines(QStringLiteral("PDIC_DUNV"), DUnvNames(), DUnvCDs(), DUnvShortcuts());
  PublishDictionaryLines(QStringLiteral("PDIC_DFAC"), DFacNames(0), DFacCDs(0), DFacShortcuts(0));
  PublishDictionaryLines(QStringLiteral("PDIC_DINS"), DInsNames(0), DInsCDs(0), DInsShortcuts(0));
}

// The static_cast relies on FRecords holding this record class, which is what NewRecord and
// DecodeRecord create. The list keeps ownership, and an index out of range gives nullptr, which
// the loops here test for.
TPDic_DidUnits_Record* TPDic_DidUnits::Unit(int AIndex) const {
  return static_cast<TPDic_DidUnits_Record*>(AIndex >= 0 && AIndex < Count() ? FRecords[size_t(AIndex)].get()
                                                                             : nullptr);
}

namespace {

// One line per picked unit, CR LF between the lines and, with ALastEnd,
// after the last one too.
QString UnitLines(const TPDic_DidUnits& ADic, TPick APick, int AParent, TValue AValue, const QString& ATab,
                  bool ALastEnd) {
  QStringList lines;
  for (int i = 0; i < ADic.Count(); ++i) {
    const TUnit* u = ADic.Unit(i);
    if (u && APick(*u, AParent)) lines << AValue(*u, ATab);
  }
  QString out = lines.join(kCRLF);
  // Picked codes 3 and 5 give "3", CR LF, "5", plus a closing CR LF with ALastEnd. When nothing is
  // picked the result stays empty either way, so no stray blank line appears.
  if (ALastEnd && !lines.isEmpty()) out += kCRLF;
  return out;
}

// The list with its empty choice first: the line of AFirst, a line end, and
// the list (which then ends with a line end when it had one).
QString WithFirst(const QString& AFirst, const QString& AList) { return AFirst + kCRLF + AList; }

}  // namespace

// University lists come without a closing line end, the faculty and institute lists below with
// one; code that appends to them has to allow for both.
QString TPDic_DidUnits::Except0DUnvCDs() const { return UnitLines(*this, University, 0, DUnvOf, {}, false); }
QString TPDic_DidUnits::Except0DUnvNames() const { return UnitLines(*this, University, 0, NameOf, {}, false); }
QString TPDic_DidUnits::Except0DUnvShortcuts() const { return UnitLines(*this, University, 0, ShortOf, {}, false); }
QString TPDic_DidUnits::Except0DFacCDs(int ADUnv) const { return UnitLines(*this, FacultyOf, ADUnv, DFacOf, {}, true); }
QString TPDic_DidUnits::Except0DFacNames(int ADUnv) const {
  return UnitLines(*this, FacultyOf, ADUnv, NameOf, {}, true);
}
QString TPDic_DidUnits::Except0DFacShortcuts(int ADUnv) const {
  return UnitLines(*this, FacultyOf, ADUnv, ShortOf, {}, true);
}
QString TPDic_DidUnits::Except0DInsCDs(int ADFac) const {
  return UnitLines(*this, InstituteOf, ADFac, DInsOf, {}, true);
}
QString TPDic_DidUnits::Except0DInsNames(int ADFac) const {
  return UnitLines(*this, InstituteOf, ADFac, NameOf, {}, true);
}
QString TPDic_DidUnits::Except0DInsShortcuts(int ADFac) const {
  return UnitLines(*this, InstituteOf, ADFac, ShortOf, {}, true);
}
QString TPDic_DidUnits::Except0CDs(const QString& ATab) const {
  // CodeOf ignores ATab, so codes stay plain numbers, and this list has no closing line end,
  // unlike the names and shortcuts that go with it.
  return UnitLines(*this, BelowUniversity, 0, CodeOf, ATab, false);
}
QString TPDic_DidUnits::Except0Names(const QString& ATab) const {
  return UnitLines(*this, BelowUniversity, 0, IndentedName, ATab, true);
}
QString TPDic_DidUnits::Except0Shortcuts(const QString& ATab) const {
  return UnitLines(*this, BelowUniversity, 0, IndentedShort, ATab, true);
}

// The first code "0" faces an empty first line in the names and shortcuts. It is also the parent
// value that lifts the filter one level down: passed to DFacCDs it yields the faculties of all
// universities.
QString TPDic_DidUnits::DUnvCDs() const { return WithFirst(QStringLiteral("0"), Except0DUnvCDs()); }
QString TPDic_DidUnits::DUnvNames() const { return WithFirst({}, Except0DUnvNames()); }
QString TPDic_DidUnits::DUnvShortcuts() const { return WithFirst({}, Except0DUnvShortcuts()); }
QString TPDic_DidUnits::DFacCDs(int ADUnv) const { return WithFirst(QStringLiteral("0"), Except0DFacCDs(ADUnv)); }
QString TPDic_DidUnits::DFacNames(int ADUnv) const { return WithFirst({}, Except0DFacNames(ADUnv)); }
QString TPDic_DidUnits::DFacShortcuts(int ADUnv) const { return WithFirst({}, Except0DFacShortcuts(ADUnv)); }
QString TPDic_DidUnits::DInsCDs(int ADFac) const { return WithFirst(QStringLiteral("0"), Except0DInsCDs(ADFac)); }
QString TPDic_DidUnits::DInsNames(int ADFac) const { return WithFirst({}, Except0DInsNames(ADFac)); }
QString TPDic_DidUnits::DInsShortcuts(int ADFac) const { return WithFirst({}, Except0DInsShortcuts(ADFac)); }
QString TPDic_DidUnits::Names(const QString& ATab) const { return WithFirst({}, Except0Names(ATab)); }
QString TPDic_DidUnits::Shortcuts(const QString& ATab) const { return WithFirst({}, Except0Shortcuts(ATab)); }

// ------------------------------------------------------------------ lookups

const TPDic_DidUnits_Record* TPDic_DidUnits::ByLevels(int ADUnv, int ADFac, int ADIns) const {
  // Zeros are part of the key: (2,5,0) finds the faculty itself and not one of its institutes. The
  // first matching record wins.
  for (int i = 0; i < Count(); ++i) {
    const TUnit* u = Unit(i);
    if (u && u->DUnv == ADUnv && u->DFac == ADFac && u->DIns == ADIns) return u;
  }
  return nullptr;
}

const TPDic_DidUnits_Record* TPDic_DidUnits::ByCode(int ACode) const {
  // A null from RecordByCode passes through the cast as null, and a record of another class
  // becomes null too, so callers need one test.
  return dynamic_cast<const TUnit*>(RecordByCode(ACode));
}

QString TPDic_DidUnits::GetNameByLevels(int ADUnv, int ADFac, int ADIns) const {
  const TUnit* u = ByLevels(ADUnv, ADFac, ADIns);
  return u ? u->Name : kNull;
}

QString TPDic_DidUnits::GetShortByLevels(int ADUnv, int ADFac, int ADIns) const {
  const TUnit* u = ByLevels(ADUnv, ADFac, ADIns);
  return u ? u->Short : kNull;
}

int TPDic_DidUnits::GetDUnvByID(int ACode) const {
  const TUnit* u = ByCode(ACode);
  return u ? u->DUnv : 0;
}
int TPDic_DidUnits::GetDFacByID(int ACode) const {
  const TUnit* u = ByCode(ACode);
  return u ? u->DFac : 0;
}
int TPDic_DidUnits::GetDInsByID(int ACode) const {
  const TUnit* u = ByCode(ACode);
  return u ? u->DIns : 0;
}

// The path stops at the first level that is 0, so ADIns has no effect when ADFac is 0. Shortcuts
// "AB", "C D" and "E 1" give "AB:CD:E1"; a level without a matching unit puts "NULL" in its place,
// as in "AB:NULL".
QString TPDic_DidUnits::GetShortcutPath(int ADUnv, int ADFac, int ADIns) const {
  if (Count() == 0 || ADUnv == 0) return kNull;
  QString path = GetShortByLevels(ADUnv, 0, 0);
  if (ADFac != 0) {
    path += u':' + GetShortByLevels(ADUnv, ADFac, 0);
    if (ADIns != 0) path += u':' + GetShortByLevels(ADUnv, ADFac, ADIns);
  }
  path.remove(u' ');
  return path.trimmed();
}

int TPDic_DidUnits::GetDUnvOfDFac(int ADFac) const {
  // The first record with this DFac decides, be it the faculty or one of its institutes, so a
  // faculty code must belong to a single university.
  for (int i = 0; i < Count(); ++i)
    if (const TUnit* u = Unit(i); u && u->DFac == ADFac) return u->DUnv;
  return 0;
}
