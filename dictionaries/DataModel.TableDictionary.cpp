/*
 * Keeps code lists as whole result tables and answers lookups from the rows in memory. Each
 * constructor fixes the table, columns, key and sort order of one SELECT, and Load runs it. The
 * lookups work on the rows the last Load left, so it has to run before them; three list getters of
 * the registration majors load again themselves, while the vector lookups there do not. Loading
 * the banks also publishes their columns when a dictionary store exists.
 */
#include "dictionaries/DataModel.TableDictionary.h"

#include "dictionaries/DataModel.Publication.h"
#include "foundation/link/DbAP.h"
#include "foundation/table/DbRecord.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");

int IntOf(const TDbRecord& ARecord, const char* AColumn) { return ARecord.GetAsInteger(QLatin1String(AColumn)); }

}  // namespace

TTableDictionary::TTableDictionary(const QString& ATable, const QString& AFields, const QString& AKeyFields,
                                   const QString& ASQLCase, const QString& ASort, bool AFooterExists,
                                   const QString& AGroupBy, const QString& AHaving)
    : TDbTable(ATable, AFields, AKeyFields, ASQLCase, ASort, AFooterExists, AGroupBy, AHaving) {}

// Rows are dropped before the read and again after a failed one, so a reload that fails leaves an
// empty table with IsLoaded false, not the earlier rows.
void TTableDictionary::Load() {
  ClearRows();
  FIsLoaded = ReadFromTable(QString(), drmNormal);
  if (!FIsLoaded) ClearRows();
}

QString TTableDictionary::Column(const QString& AName) const { return ColLikeDic(AName, saAll, kCRLF); }

// ------------------------------------------------------ registration majors

// Positions depend on the row order: read it by the key.
TTDic_RegMajors::TTDic_RegMajors()
    : TTableDictionary(QStringLiteral("REG_MAJORS"),
                       QStringLiteral("ID, UNV, BRANCH, FAC, MJR, SPC, SPZ, SSYS, STYP, NME, VAR_NAME"),
                       QStringLiteral("ID"), QString(), QStringLiteral("ID")) {}

// Gives the positions GetVectorByNumber takes, not a column: three rows give "0", "1" and "2",
// each followed by CR LF, the last one too. A position kept from before the reload may point to
// another row afterwards.
QString TTDic_RegMajors::IDX() {
  Load();
  QString out;
  for (int i = 0; i < Count(); ++i) out += QString::number(i) + kCRLF;
  return out;
}

QString TTDic_RegMajors::Names() {
  Load();
  return Column(QStringLiteral("NME"));
}

QString TTDic_RegMajors::CDs() {
  Load();
  return Column(QStringLiteral("ID"));
}

// SetAny runs first, so a null record returns a vector of -1 elements, and the setters then
// replace just the elements that have a column.
TStudyVector TTDic_RegMajors::VectorOf(const TDbRecord* ARecord) const {
  TStudyVector v;
  v.SetAny();
  if (!ARecord) return v;
  v.SetUniversity(IntOf(*ARecord, "UNV"));
  v.FBranch = IntOf(*ARecord, "BRANCH");
  v.SetFaculty(IntOf(*ARecord, "FAC"));
  v.SetMajor(IntOf(*ARecord, "MJR"));
  v.SetSpeciality(IntOf(*ARecord, "SPC"));
  v.SetSpecialization(IntOf(*ARecord, "SPZ"));
  v.FStudySystem = IntOf(*ARecord, "SSYS");
  v.FStudyType = IntOf(*ARecord, "STYP");
  return v;
}

TStudyVector TTDic_RegMajors::GetVectorByNumber(int ANumber) const {
  return VectorOf(ANumber >= 0 && ANumber < Count() ? GetRecordByNumber(ANumber) : nullptr);
}

TStudyVector TTDic_RegMajors::GetVectorByID(int AMajorID) const {
  return VectorOf(Count() == 0 ? nullptr : Locate(QStringLiteral("ID"), QString::number(AMajorID)));
}

// --------------------------------------------------------- dictionary values

TTDic_DicValue::TTDic_DicValue()
    : TTableDictionary(QStringLiteral("DIC_VALUE"), QStringLiteral("ID, DIC, IDX, CD, SHT, NME, POINTS, ARC"),
                       QStringLiteral("ID"), QString(), QStringLiteral("ID")) {}

// Scans from the first row and stops at the first match. Both numbers must agree: for ADic 3 and
// AValue 1, a row with DIC 2 and CD 1 is passed over.
QString TTDic_DicValue::ValueOf(int ADic, int AValue, const QString& AColumn) const {
  for (int i = 0; i < Count(); ++i) {
    const TDbRecord* r = GetRecordByNumber(i);
    if (IntOf(*r, "DIC") == ADic && IntOf(*r, "CD") == AValue) return r->GetAsString(AColumn);
  }
  return QString();
}

QString TTDic_DicValue::GetValueByDic(int ADic, int AValue) const {
  return ValueOf(ADic, AValue, QStringLiteral("POINTS"));
}

QString TTDic_DicValue::GetnameByDic(int ADic, int AValue) const { return ValueOf(ADic, AValue, QStringLiteral("NME")); }

// A row with IDX 1, CD 2, SHT A, NME Alfa and ARC N becomes "1{#}2{#}A{#}Alfa{#}N{#}{|}". The
// order of kColumns is the field order of the reply, so a reader that cuts fields by position
// depends on it. With no matching row the result is just the closing mark.
QString TTDic_DicValue::GetDicByCD(int ADic) const {
  static const char* const kColumns[] = {"IDX", "CD", "SHT", "NME", "ARC"};
  QString out;
  for (int i = 0; i < Count(); ++i) {
    const TDbRecord* r = GetRecordByNumber(i);
    if (IntOf(*r, "DIC") != ADic) continue;
    for (const char* c : kColumns) out += r->GetAsString(QLatin1String(c)) + QStringLiteral("{#}");
    out += QStringLiteral("{|}");
  }
  return out + QStringLiteral("NONEXT{#}");
}

// ------------------------------------------------------------ the plain ones

TTDic_AcceptCond::TTDic_AcceptCond()
    : TTableDictionary(QStringLiteral("DIC_ACCEPTCOND"), QStringLiteral("CD,IDX,NME,NME_ENG,NME_GER,NME_FRA,ARC"),
                       QStringLiteral("CD"), QString(), QStringLiteral("IDX,CD")) {}

TTDic_Qualif::TTDic_Qualif()
    : TTableDictionary(QStringLiteral("DIC_QUALIF"), QStringLiteral("CD,IDX,NME,NME_ENG,NME_GER,NME_FRA,ARC"),
                       QStringLiteral("CD"), QString(), QStringLiteral("IDX,CD")) {}

TTDic_Labs::TTDic_Labs()
    : TTableDictionary(QStringLiteral("D_LABS"), QStringLiteral("CODE,DUNV,DFAC,DINS,NAME"), QStringLiteral("CODE"),
                       QString(), QStringLiteral("CODE")) {}

TTDic_TchEng::TTDic_TchEng()
    : TTableDictionary(QStringLiteral("DIC_TCHENG"), QStringLiteral("IDX,CD,SHT,NME,ARC,PNS"), QStringLiteral("CD"),
                       QString(), QStringLiteral("IDX,CD")) {}

TTDic_TchActDef::TTDic_TchActDef()
    : TTableDictionary(QStringLiteral("E_TEACHERS_ACTIONS_DEF"), QStringLiteral("IDX,CD,SHT,NME,ARC"),
                       QStringLiteral("CD"), QString(), QStringLiteral("IDX, CD")) {}

TTDic_Overbase::TTDic_Overbase()
    : TTableDictionary(QStringLiteral("DIC_OVERBASE"), QStringLiteral("IDX,CD,SHT,NME,ARC,CX,SEM_FROM,SEM_TO"),
                       QStringLiteral("CD"), QString(), QStringLiteral("IDX,CD")) {}

// ARC leads the sort order, so rows are grouped by the archival flag before IDX and CD order them
// within a group.
TTDic_Mark::TTDic_Mark()
    : TTableDictionary(QStringLiteral("DIC_MARK"),
                       QStringLiteral("IDX,CD,SHT,NME,GER_SHT,GER_NME,FRA_SHT,FRA_NME,ARC,VAL"), QStringLiteral("CD"),
                       QString(), QStringLiteral("ARC,IDX,CD")) {}

TTDic_SchoolMark::TTDic_SchoolMark()
    : TTableDictionary(QStringLiteral("DIC_SCHOOLMARK"), QStringLiteral("IDX,CD,SHT,NME,ARC,VAL,PTS"),
                       QStringLiteral("CD"), QString(), QStringLiteral("IDX,CD")) {}

// ----------------------------------------------------------------- forenames

TTDic_Forenames::TTDic_Forenames()
    : TTableDictionary(QStringLiteral("DIC_FORENAME"), QStringLiteral("NME,CD, SEX"), QStringLiteral("CD"), QString(),
                       QStringLiteral("NME,CD")) {}

// sUndefined turns into an empty text and so picks the rows whose SEX is empty, not all rows.
QString TTDic_Forenames::GetNames(TSex ASex) const {
  const QString sex = ASex == TSex::sMale ? QStringLiteral("M") : ASex == TSex::sFemale ? QStringLiteral("K") : QString();
  QStringList names;
  for (int i = 0; i < Count(); ++i) {
    const TDbRecord* r = GetRecordByNumber(i);
    if (r->GetValue(QStringLiteral("SEX")) == sex) names << r->GetValue(QStringLiteral("NME"));
  }
  return names.join(kCRLF);
}

// --------------------------------------------------------------------- banks

TTDic_Banks::TTDic_Banks()
    : TTableDictionary(QStringLiteral("DIC_BANKS"), QStringLiteral("IDX,CD,SHT,NME,ARC,NUMBER,CRC"),
                       QStringLiteral("CD"), QString(), QStringLiteral("NME,CD")) {}

// The base Load comes first because the published lines are built from the rows it reads. Without
// a store the table is still loaded and just the publishing is left out.
void TTDic_Banks::Load() {
  TTableDictionary::Load();
  if (!DictionaryStore()) return;
  const QString codes = Column(QStringLiteral("CD"));
  const QString numbers = Column(QStringLiteral("NUMBER"));
  PublishDictionaryLines(QStringLiteral("PDIC_BANKS"), Column(QStringLiteral("NME")), codes,
                         Column(QStringLiteral("SHT")));
  PublishDictionaryLines(QStringLiteral("PDIC_BANKS_NUMBER"), numbers, codes, numbers);
}

// A blank code returns early, so it is not matched against a row whose CD is blank.
QString TTDic_Banks::ByCD(const QString& ACD, const char* AColumn) const {
  const QString cd = ACD.trimmed();
  if (cd.isEmpty()) return QString();
  return ColValueByColValue(QStringLiteral("CD"), cd, QString::fromLatin1(AColumn)).trimmed();
}

bool TTDic_Banks::GetCRCByCD(const QString& ACD) const { return AP::DBToBool(ByCD(ACD, "CRC")); }

// Compares trimmed text on both sides, so padding in the NUMBER column does not hide a row. The
// first match wins, and a blank number returns early so that it cannot pick a bank without one.
QString TTDic_Banks::GetCDByNumber(const QString& ANumber) const {
  const QString number = ANumber.trimmed();
  if (number.isEmpty()) return QString();
  for (int r = 0; r < Count(); ++r)
    if (GetField(r, QStringLiteral("NUMBER")).trimmed() == number) return GetField(r, QStringLiteral("CD")).trimmed();
  return QString();
}
