#include "dictionaries/DataModel.MjrDef.h"

#include <algorithm>

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/table/DbRecord.h"

namespace {

QString AsLines(const QStringList& AItems) {
  QString out;
  for (const QString& item : AItems) out += item + QStringLiteral("\r\n");
  return out;
}

int IntOr0(const QString& AText) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : 0;
}

}  // namespace

TTDic_MjrDef::TTDic_MjrDef()
    : TTableDictionary(QStringLiteral("D_MJRDEF"),
                       QStringLiteral("ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,PROFILE,POLON_ID,SEMNO_LO,SEMNO_HI,"
                                      "ALBUM_LOW,ALBUM_HI,ARC,ACCOUNT"),
                       QStringLiteral("ID"), QString(), QString()) {}

QStringList TTDic_MjrDef::Codes(TList AList, const TStudyVector& AVector) const {
  struct TElement {
    const char* Column;
    int Value;
  };
  const TElement all[] = {{"UNV", AVector.FUniversity},   {"FAC", AVector.FFaculty},
                          {"MJR", AVector.FMajor},        {"SPC", AVector.FSpeciality},
                          {"SPZ", AVector.FSpecialization}, {"BRANCH", AVector.FBranch},
                          {"SSYS", AVector.FStudySystem}, {"STYP", AVector.FStudyType}};
  const char* listed = AList == TList::Branch ? "BRANCH"
                       : AList == TList::STyp ? "STYP"
                       : AList == TList::SSys ? "SSYS"
                                              : "PROFILE";
  QStringList out;
  for (int row = 0; row < Count(); ++row) {
    const TDbRecord* r = GetRecordByNumber(row);
    bool match = true;
    for (const TElement& e : all) {
      if (e.Value <= 0 || qstrcmp(e.Column, listed) == 0) continue;
      if (r->GetAsInteger(QLatin1String(e.Column)) != e.Value) {
        match = false;
        break;
      }
    }
    if (!match) continue;
    const QString code = r->GetAsString(QLatin1String(listed));
    const bool held = std::any_of(out.begin(), out.end(),
                                  [&code](const QString& c) { return c.compare(code, Qt::CaseInsensitive) == 0; });
    if (!held) out.insert(std::lower_bound(out.begin(), out.end(), code), code);
  }
  return out;
}

QString TTDic_MjrDef::Names(TList AList, const TStudyVector& AVector) const {
  QStringList names;
  const QStringList codes = Codes(AList, AVector);
  if (AList == TList::Profile) {
    const TGenericDicPtr profiles = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_PROFILE"));
    for (const QString& code : codes) names << profiles->GetByCD(IntOr0(code))->Name();
    return AsLines(names);
  }
  const QString dic = AList == TList::Branch ? QStringLiteral("DIC_BRANCH")
                      : AList == TList::STyp ? QStringLiteral("DIC_STYP")
                                             : QStringLiteral("DIC_SSYS");
  const auto d = TDicLibrary::Instance().GetDictionary(dic);
  for (const QString& code : codes) names << d->GetByID(IntOr0(code))->Name;
  return AsLines(names);
}

QString TTDic_MjrDef::Except0BranchCDs(const TStudyVector& V) const { return AsLines(Codes(TList::Branch, V)); }
QString TTDic_MjrDef::Except0STypCDs(const TStudyVector& V) const { return AsLines(Codes(TList::STyp, V)); }
QString TTDic_MjrDef::Except0SSysCDs(const TStudyVector& V) const { return AsLines(Codes(TList::SSys, V)); }
QString TTDic_MjrDef::Except0ProfileCDs(const TStudyVector& V) const { return AsLines(Codes(TList::Profile, V)); }
QString TTDic_MjrDef::BranchCDs(const TStudyVector& V) const { return QStringLiteral("0\r\n") + Except0BranchCDs(V); }
QString TTDic_MjrDef::STypCDs(const TStudyVector& V) const { return QStringLiteral("0\r\n") + Except0STypCDs(V); }
QString TTDic_MjrDef::SSysCDs(const TStudyVector& V) const { return QStringLiteral("0\r\n") + Except0SSysCDs(V); }
QString TTDic_MjrDef::ProfileCDs(const TStudyVector& V) const { return QStringLiteral("0\r\n") + Except0ProfileCDs(V); }
QString TTDic_MjrDef::Except0BranchNames(const TStudyVector& V) const { return Names(TList::Branch, V); }
QString TTDic_MjrDef::Except0STypNames(const TStudyVector& V) const { return Names(TList::STyp, V); }
QString TTDic_MjrDef::Except0SSysNames(const TStudyVector& V) const { return Names(TList::SSys, V); }
QString TTDic_MjrDef::Except0ProfileNames(const TStudyVector& V) const { return Names(TList::Profile, V); }
QString TTDic_MjrDef::BranchNames(const TStudyVector& V) const { return QStringLiteral("\r\n") + Except0BranchNames(V); }
QString TTDic_MjrDef::STypNames(const TStudyVector& V) const { return QStringLiteral("\r\n") + Except0STypNames(V); }
QString TTDic_MjrDef::SSysNames(const TStudyVector& V) const { return QStringLiteral("\r\n") + Except0SSysNames(V); }
QString TTDic_MjrDef::ProfileNames(const TStudyVector& V) const {
  return QStringLiteral("\r\n") + Except0ProfileNames(V);
}

int TTDic_MjrDef::GetPolonID(const TStudyVector& AVector) const {
  std::vector<const TDbRecord*> rows;
  for (int row = 0; row < Count(); ++row) {
    const TDbRecord* r = GetRecordByNumber(row);
    const auto is = [r](const char* AColumn, int AValue) { return r->GetAsInteger(QLatin1String(AColumn)) == AValue; };
    const int spc = r->GetAsInteger(QStringLiteral("SPC"));
    if (is("UNV", AVector.FUniversity) && is("FAC", AVector.FFaculty) && is("MJR", AVector.FMajor) &&
        (spc <= 0 || spc == AVector.FSpeciality) && is("SSYS", AVector.FStudySystem) &&
        is("STYP", AVector.FStudyType) && is("PROFILE", AVector.FProfile) &&
        r->GetAsInteger(QStringLiteral("POLON_ID")) > 0)
      rows.push_back(r);
  }
  if (rows.empty()) return 0;
  static const char* const kOrder[] = {"UNV", "FAC", "MJR", "SPC", "SPZ", "PROFILE"};
  std::stable_sort(rows.begin(), rows.end(), [](const TDbRecord* a, const TDbRecord* b) {
    for (const char* c : kOrder) {
      const int x = a->GetAsInteger(QLatin1String(c)), y = b->GetAsInteger(QLatin1String(c));
      if (x != y) return x > y;
    }
    return false;
  });
  return rows.front()->GetAsInteger(QStringLiteral("POLON_ID"));
}

TStudyVector TTDic_MjrDef::GetVectorByAccount(const QString& AAccount) const {
  TStudyVector v;
  v.SetAny();
  for (int row = 0; row < Count(); ++row) {
    const TDbRecord* r = GetRecordByNumber(row);
    if (r->GetValue(QStringLiteral("ACCOUNT")).trimmed().compare(AAccount, Qt::CaseInsensitive) != 0) continue;
    const auto i = [r](const char* AColumn) { return r->GetAsInteger(QLatin1String(AColumn)); };
    v.SetUniversity(i("UNV"));
    v.SetFaculty(i("FAC"));
    v.SetMajor(i("MJR"));
    v.SetSpeciality(i("SPC"));
    v.SetSpecialization(i("SPZ"));
    v.FStudyType = i("STYP");
    v.FStudySystem = i("SSYS");
    v.FBranch = i("BRANCH");
    v.FProfile = i("PROFILE");
    return v;
  }
  return v;
}

int TTDic_MjrDef::SemNo(const TStudyVector& AVector, const QString& AColumn) const {
  // A row matches when each of its nine vector columns reads exactly as the
  // vector's number; the last matching row gives the value. The columns are
  // compared one by one, so a row is left at its first differing column.
  static const QString kColumns[] = {QStringLiteral("UNV"),    QStringLiteral("FAC"),  QStringLiteral("MJR"),
                                     QStringLiteral("SPC"),    QStringLiteral("SPZ"),  QStringLiteral("BRANCH"),
                                     QStringLiteral("STYP"),   QStringLiteral("SSYS"), QStringLiteral("PROFILE")};
  const QString wanted[] = {QString::number(AVector.FUniversity),     QString::number(AVector.FFaculty),
                            QString::number(AVector.FMajor),          QString::number(AVector.FSpeciality),
                            QString::number(AVector.FSpecialization), QString::number(AVector.FBranch),
                            QString::number(AVector.FStudyType),      QString::number(AVector.FStudySystem),
                            QString::number(AVector.FProfile)};
  int result = -1;
  try {
    for (int row = 0; row < Count(); ++row) {
      const TDbRecord* r = GetRecordByNumber(row);
      bool same = true;
      for (int k = 0; k < 9 && same; ++k) {
        const TTADBField* f = r->FieldByName(kColumns[k]);
        same = f && f->Value() == wanted[k];
      }
      if (!same) continue;
      bool ok = false;
      const int v = r->GetValue(AColumn).trimmed().toInt(&ok);
      result = ok ? v : -1;
    }
  } catch (const Exception&) {
    return -1;
  }
  return result;
}

int TTDic_MjrDef::GetSemNoLo(const TStudyVector& AVector) const { return SemNo(AVector, QStringLiteral("SEMNO_LO")); }

int TTDic_MjrDef::GetSemNoHi(const TStudyVector& AVector, bool AFindBest) const {
  int result = SemNo(AVector, QStringLiteral("SEMNO_HI"));
  if (AFindBest && result <= 0)
    result = AVector.FStudyType == 2 ? 8 : (AVector.FStudyType == 3 || AVector.FStudyType == 4) ? 4 : 10;
  return result;
}
