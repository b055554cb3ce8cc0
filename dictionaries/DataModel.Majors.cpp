// The majors tree's lookups and projections.

#include "dictionaries/DataModel.Dictionaries.h"

#include <tuple>

namespace {

QString FieldText(const TMajorsEntry& AEntry, TMajorsField AField, bool ARowIDs) {
  switch (AField) {
    case TMajorsField::IDs: return QString::number(ARowIDs ? AEntry.ID : AEntry.ProperID());
    case TMajorsField::Names: return AEntry.MajorName.at(TLanguage::Polish);
    case TMajorsField::EnglishNames: return AEntry.MajorName.at(TLanguage::English);
    case TMajorsField::GermanNames: return AEntry.MajorName.at(TLanguage::German);
    case TMajorsField::FrenchNames: return AEntry.MajorName.at(TLanguage::French);
    case TMajorsField::Shortcuts: return AEntry.Short;
    case TMajorsField::SimpleShortcuts: return AEntry.SimpleShort;
    case TMajorsField::WWWs: return AEntry.WWW;
    case TMajorsField::CodesForXMLExport: return AEntry.CodeForXMLExport;
    case TMajorsField::Archivals: return DictionaryText::Flag(AEntry.Archival);
  }
  return QString();
}

auto Parts(const TStudyVector& V) {
  return std::tie(V.FProperID, V.FUniversity, V.FFaculty, V.FMajor, V.FSpeciality, V.FSpecialization, V.FBranch,
                  V.FStudyType, V.FStudySystem, V.FProfile, V.FInstitute, V.FLevel);
}

}  // namespace

bool TMajorsDictionary::TVectorLess::operator()(const TStudyVector& A, const TStudyVector& B) const {
  return Parts(A) < Parts(B);
}

void TMajorsDictionary::ClearMaps() {
  FEntriesByStudyVector.reset();
  FEntriesByDelegate.clear();
  TTypedDictionary::ClearMaps();
}

TMajorsEntry* TMajorsDictionary::GetByStudyVector(const TStudyVector& AVector) const {
  if (!FEntriesByStudyVector) {
    FEntriesByStudyVector = std::make_unique<std::map<TStudyVector, TMajorsEntry*, TVectorLess>>();
    for (TMajorsEntry* e : *this) (*FEntriesByStudyVector)[e->StudyVector] = e;
  }
  TStudyVector key = AVector;
  key.FBranch = -1;
  key.FStudyType = -1;
  key.FStudySystem = -1;
  key.FProfile = -1;
  key.SetInstitute(-1);
  const auto it = FEntriesByStudyVector->find(key);
  return it == FEntriesByStudyVector->end() ? NullEntry() : it->second;
}

TMajorsEntry* TMajorsDictionary::FirstWhere(const std::function<bool(const TMajorsEntry&)>& ATest) const {
  for (TMajorsEntry* e : *this)
    if (ATest(*e)) return e;
  return NullEntry();
}

TMajorsEntry* TMajorsDictionary::GetUniversityOfLevel(int ALevel) const {
  return FirstWhere([ALevel](const TMajorsEntry& e) { return e.UniversityProperLevel(ALevel); });
}
TMajorsEntry* TMajorsDictionary::GetFacultyOfLevel(int ALevel) const {
  return FirstWhere([ALevel](const TMajorsEntry& e) { return e.FacultyProperLevel(ALevel); });
}
TMajorsEntry* TMajorsDictionary::GetMajorOfLevel(int ALevel) const {
  return FirstWhere([ALevel](const TMajorsEntry& e) { return e.MajorProperLevel(ALevel); });
}
TMajorsEntry* TMajorsDictionary::GetSpecialityOfLevel(int ALevel) const {
  return FirstWhere([ALevel](const TMajorsEntry& e) { return e.SpecialityProperLevel(ALevel); });
}
TMajorsEntry* TMajorsDictionary::GetSpecializationOfLevel(int ALevel) const {
  return FirstWhere([ALevel](const TMajorsEntry& e) { return e.SpecializationProperLevel(ALevel); });
}

std::vector<TMajorsEntry*> TMajorsDictionary::Select(TMajorsLevel ALevelKind, int ALevel) const {
  std::vector<TMajorsEntry*> out;
  for (TMajorsEntry* e : *this) {
    bool in = false;
    switch (ALevelKind) {
      case TMajorsLevel::Unv: in = e->UniversityLevel(); break;
      case TMajorsLevel::Fac: in = e->FacultyLevel(ALevel); break;
      case TMajorsLevel::Mjr: in = e->MajorLevel(ALevel); break;
      case TMajorsLevel::Spc: in = e->SpecialityLevel(ALevel); break;
      case TMajorsLevel::Spz: in = e->SpecializationLevel(ALevel); break;
      case TMajorsLevel::UnvFac: in = e->UniversityFacultyLevel(); break;
      case TMajorsLevel::BelowUnv: in = !e->UniversityLevel(); break;
    }
    if (in) out.push_back(e);
  }
  return out;
}

QString TMajorsDictionary::List(const std::vector<TMajorsEntry*>& AEntries, TMajorsField AField,
                                TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter, int ABaseLevel,
                                const QString& ATabMark, bool ARowIDs) {
  QString out;
  if (AZeroFilter == WithZero) out = (AField == TMajorsField::IDs ? QStringLiteral("0") : QString()) + QStringLiteral("\r\n");
  for (const TMajorsEntry* e : AEntries) {
    if (e->ID == 0) continue;
    if (AArchivalFilter == Actual && e->Archival) continue;
    const int depth = e->StudyVector.FLevel - ABaseLevel;
    if (depth > 0 && !ATabMark.isEmpty()) out += ATabMark.repeated(depth);
    out += FieldText(*e, AField, ARowIDs) + QStringLiteral("\r\n");
  }
  return out;
}

QString TMajorsDictionary::Projection(TMajorsLevel ALevelKind, TMajorsField AField, TZeroEntryFilter AZeroFilter,
                                      TArchivalEntryFilter AArchivalFilter, int ALevel,
                                      const QString& ATabMark) const {
  FEntriesByDelegate = Select(ALevelKind, ALevel);
  const bool below = ALevelKind == TMajorsLevel::BelowUnv;
  const bool rowIDs = below || ALevelKind == TMajorsLevel::UnvFac;
  return List(FEntriesByDelegate, AField, AZeroFilter, AArchivalFilter, below ? 1 : 0, below ? ATabMark : QString(),
              rowIDs);
}

QString TMajorsDictionary::Names(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter,
                                 const QString& ATabMark) const {
  return List({begin(), end()}, TMajorsField::Names, AZeroFilter, AArchivalFilter, 0, ATabMark, false);
}

QString TMajorsDictionary::Shortcuts(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter,
                                     const QString& ATabMark) const {
  return List({begin(), end()}, TMajorsField::Shortcuts, AZeroFilter, AArchivalFilter, 0, ATabMark, false);
}

QString TMajorsDictionary::UnvFacNames(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter,
                                       int) const {
  // Copies, so that the dictionary's own names stay as they are.
  std::vector<std::unique_ptr<TMajorsEntry>> copies;
  std::vector<TMajorsEntry*> listed;
  for (TMajorsEntry* e : Select(TMajorsLevel::UnvFac, 0)) {
    auto copy = std::make_unique<TMajorsEntry>(*e);
    if (copy->StudyVector.FFaculty != 0)
      copy->MajorName[TLanguage::Polish] = QStringLiteral("  ") + copy->MajorName.at(TLanguage::Polish);
    listed.push_back(copy.get());
    copies.push_back(std::move(copy));
  }
  return List(listed, TMajorsField::Names, AZeroFilter, AArchivalFilter, 0, QString(), false);
}

int TMajorsDictionary::GetUniversityByPosition(int APosition) const {
  FEntriesByDelegate = Select(TMajorsLevel::Unv, 0);
  if (APosition < 0 || APosition >= int(FEntriesByDelegate.size())) DictionaryText::RaiseOutOfRange();
  return FEntriesByDelegate[size_t(APosition)]->StudyVector.FUniversity;
}

QString TMajorsDictionary::FullPath(const TStudyVector& AVector, const QString& ASeparator, bool AShort) const {
  const auto text = [AShort](const TMajorsEntry* e) { return AShort ? e->SimpleShort : e->Name; };
  QString out;
  if (AVector.FLevel >= 1) out = text(GetFacultyOfLevel(AVector.FFaculty));
  if (AVector.FLevel >= 2) out += ASeparator + text(GetMajorOfLevel(AVector.FMajor));
  if (AVector.FLevel >= 3) out += ASeparator + text(GetSpecialityOfLevel(AVector.FSpeciality));
  if (AVector.FLevel >= 4) out += ASeparator + text(GetSpecializationOfLevel(AVector.FSpecialization));
  return out;
}

QString TMajorsDictionary::GetFullMajorName(const TStudyVector& AVector, const QString& ASeparator) const {
  return FullPath(AVector, ASeparator, false);
}

QString TMajorsDictionary::GetFullMajorShort(const TStudyVector& AVector, const QString& ASeparator) const {
  return FullPath(AVector, ASeparator, true);
}

std::vector<int> TMajorsDictionary::GetMajorsRangeBelow(int AMajorID) const {
  const TMajorsEntry* top = GetByID(AMajorID);
  const TStudyVector& b = top->StudyVector;
  // A specialization has nothing below it: a filter on it selects itself.
  if (top != NullEntry() && top->StudyVector.FLevel == 4) return {top->ID};
  std::vector<int> out;
  for (const TMajorsEntry* e : *this) {
    const TStudyVector& v = e->StudyVector;
    const bool in =
        v.FUniversity == b.FUniversity &&
        (b.FFaculty == 0 ||
         (v.FFaculty == b.FFaculty &&
          (b.FMajor == 0 || (v.FMajor == b.FMajor && (b.FSpeciality == 0 || (v.FSpeciality == b.FSpeciality &&
                                                                                b.FSpecialization == 0))))));
    if (in) out.push_back(e->ID);
  }
  return out;
}
