#pragma once
// The concrete typed dictionaries: each fixes how its list is loaded through
// the dictionary gateway (operation, condition, order) and adds the lookups
// and lists its users need.
//
//   auto sem = TSemesterDictionary::GetCastedDictionary("DIC_SEM");
//   sem->GetEntryByDate(Date())->Name;

#include <QStringList>

#include <map>
#include <unordered_map>

#include "dictionaries/Gateway.Dictionary.h"

// The gateway's typed load of D with D's fixed condition and order; the
// placeholder (with an error shown) when no gateway is set up.
std::shared_ptr<IDictionaryGateway> DictionaryGatewayOrError(const char* AWho);

// How a dictionary class loads itself: the gateway operation, the condition
// and the order.
template <typename P>
struct TLoadParameters {
  P Load;
  const char* Where;
  const char* Order;
};
// Spelled out for compilers without deduction for aggregates.
template <typename P>
TLoadParameters(P, const char*, const char*) -> TLoadParameters<P>;

template <typename D, typename T>
class TTypedDictionary : public TBaseDictionary<T> {
public:
  using TBaseDictionary<T>::TBaseDictionary;

  // The shared placeholder "NULL" of this class.
  static std::shared_ptr<D> Placeholder() { return TBaseDictionary<T>::template SharedPlaceholder<D>(); }
  // Loads the dictionary of that name through the gateway.
  static std::shared_ptr<TBaseDictionary<T>> GetDictionary(const QString& AName) { return Load(AName); }
  static std::shared_ptr<D> GetCastedDictionary(const QString& AName) { return CastDictionary<D>(D::GetDictionary(AName)); }

protected:
  static std::shared_ptr<D> Load(const QString& AName) {
    auto gateway = DictionaryGatewayOrError("GetDictionary");
    if (!gateway) return Placeholder();
    return ((*gateway).*D::kLoad.Load)(AName, QLatin1String(D::kLoad.Where), QLatin1String(D::kLoad.Order), QString());
  }
};

class TCustomDictionary : public TTypedDictionary<TCustomDictionary, TBaseDictionaryEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetDictionary, "CD > -1", "ARC ASC, IDX ASC"};
};

class TChargeTypeDictionary : public TTypedDictionary<TChargeTypeDictionary, TChargeTypeEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetChargeTypeDictionary, "", "IDX ASC"};

  // CR LF lists of the entries of payer kind AWho: income (payments), not
  // income (scholarships), or all.
  QString PaymentNamesByWho(int AWho) const;
  QString PaymentIDsByWho(int AWho) const;
  QString PaymentShortcutsByWho(int AWho) const;
  QString ScholarshipNamesByWho(int AWho) const;
  QString ScholarshipIDsByWho(int AWho) const;
  QString ScholarshipShortcutsByWho(int AWho) const;
  QString NamesByWho(int AWho) const;
  QString IDsByWho(int AWho) const;
  QString ShortcutsByWho(int AWho) const;
  // Adds the codes of the charge types that belong to AChargeTypeID.
  void GetExtraCharges(int AChargeTypeID, QStringList* AExtraCharges, bool AClearList) const;

private:
  enum TIncome { AnyIncome, IncomeOnly, NoIncome };
  QString ByWho(int AWho, TIncome AIncome, const TDelegate& ADelegate) const;
};

class TChargePluginDictionary : public TTypedDictionary<TChargePluginDictionary, TChargePluginEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetChargePluginDictionary, "", "FUNCTNO ASC"};

  // True exactly when the charge type (of the library's charge types) names
  // a plugin of this dictionary; a type without one, or no such type, is false.
  bool ChargeWithPlugin(int AChargeType) const;
};

class TVATDictionary : public TTypedDictionary<TVATDictionary, TVATEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetVATDictionary, "", "IDX ASC"};
};

class TStudySystemDictionary : public TTypedDictionary<TStudySystemDictionary, TStudySystemEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetStudySystemDictionary, "", "IDX ASC"};
};

class TStudyTypeDictionary : public TTypedDictionary<TStudyTypeDictionary, TStudyTypeEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetStudyTypeDictionary, "", "IDX ASC"};
  static QString Degree(const TStudyTypeEntry& AEntry) { return QString::number(AEntry.Degree); }
  static QString Postgraduate(const TStudyTypeEntry& AEntry) { return DictionaryText::Flag(AEntry.Postgraduate); }
  QString Degrees(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter) const {
    return Fields(&Degree, AZeroFilter, AArchivalFilter, false);
  }
};

class TDissTypeDictionary : public TTypedDictionary<TDissTypeDictionary, TDissTypeEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetDissTypeDictionary, "CD > -1", "IDX ASC"};
  static QString Degree(const TDissTypeEntry& AEntry) { return QString::number(AEntry.Degree); }
  QString Degrees(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter) const {
    return Fields(&Degree, AZeroFilter, AArchivalFilter, false);
  }
};

class TFinancialAccountDictionary : public TTypedDictionary<TFinancialAccountDictionary, TFinancialAccountEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetFinancialAccountDictionary, "", "NAME ASC"};
};

class TDBAccessTableDictionary : public TTypedDictionary<TDBAccessTableDictionary, TDBAccessTableEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetDBAccessTableDictionary, "", "CD ASC"};
  // The entry of a table name (exact; a later entry wins), else the null entry.
  TDBAccessTableEntry* GetByTableName(const QString& ATableName) const;

protected:
  void ClearMaps() override;

private:
  mutable std::unique_ptr<std::unordered_map<QString, TDBAccessTableEntry*>> FEntriesByName;
};

// The levels and fields of the majors tree's projections.
enum class TMajorsLevel { Unv, Fac, Mjr, Spc, Spz, UnvFac, BelowUnv };
enum class TMajorsField {
  IDs, Names, EnglishNames, GermanNames, FrenchNames, Shortcuts, SimpleShortcuts, WWWs, CodesForXMLExport, Archivals
};

// The organisational tree (universities, faculties, majors, specialities,
// specializations) as one flat list in tree order.
class TMajorsDictionary : public TTypedDictionary<TMajorsDictionary, TMajorsEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetMajorsDictionary, "", "UNV,FAC,MJR,SPC,SPZ ASC"};

  // The entry of the vector's five organisational parts (branch, study
  // type, study system, profile and institute do not matter).
  TMajorsEntry* GetByStudyVector(const TStudyVector& AVector) const;
  // The first entry of that level with that proper code.
  TMajorsEntry* GetUniversityOfLevel(int ALevel) const;
  TMajorsEntry* GetFacultyOfLevel(int ALevel) const;
  TMajorsEntry* GetMajorOfLevel(int ALevel) const;
  TMajorsEntry* GetSpecialityOfLevel(int ALevel) const;
  TMajorsEntry* GetSpecializationOfLevel(int ALevel) const;

  // One level as a CR LF list: the entries whose level test holds for
  // ALevel (the parent's code; 0 or less: every parent), kept as the last
  // selection. BelowUnv indents by ATabMark from the faculties down.
  QString Projection(TMajorsLevel ALevelKind, TMajorsField AField, TZeroEntryFilter AZeroFilter,
                     TArchivalEntryFilter AArchivalFilter, int ALevel, const QString& ATabMark = QString()) const;
  // The whole tree, each level indented by one more ATabMark.
  using TTypedDictionary::Names;
  using TTypedDictionary::Shortcuts;
  QString Names(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter, const QString& ATabMark) const;
  QString Shortcuts(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter, const QString& ATabMark) const;
  QString Names(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter, const char* ATabMark) const {
    return Names(AZeroFilter, AArchivalFilter, QString::fromUtf8(ATabMark));
  }
  QString Shortcuts(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter, const char* ATabMark) const {
    return Shortcuts(AZeroFilter, AArchivalFilter, QString::fromUtf8(ATabMark));
  }
  // Universities and faculties, the faculties' names after two blanks.
  QString UnvFacNames(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter, int ALevel = 0) const;

#define TARVO_MAJORS_PROJECTION(Name, Level, Field)                                                   \
  QString Name(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter, int ALevel = 0) const { \
    return Projection(TMajorsLevel::Level, TMajorsField::Field, AZeroFilter, AArchivalFilter, ALevel);      \
  }
#define TARVO_MAJORS_LEVEL(L)                            \
  TARVO_MAJORS_PROJECTION(L##IDs, L, IDs)                \
  TARVO_MAJORS_PROJECTION(L##Names, L, Names)            \
  TARVO_MAJORS_PROJECTION(L##Shortcuts, L, Shortcuts)    \
  TARVO_MAJORS_PROJECTION(L##SimpleShortcuts, L, SimpleShortcuts) \
  TARVO_MAJORS_PROJECTION(L##EnglishNames, L, EnglishNames) \
  TARVO_MAJORS_PROJECTION(L##GermanNames, L, GermanNames) \
  TARVO_MAJORS_PROJECTION(L##FrenchNames, L, FrenchNames)
  TARVO_MAJORS_LEVEL(Unv)
  TARVO_MAJORS_LEVEL(Fac)
  TARVO_MAJORS_LEVEL(Mjr)
  TARVO_MAJORS_LEVEL(Spc)
  TARVO_MAJORS_LEVEL(Spz)
  TARVO_MAJORS_PROJECTION(FacWWWs, Fac, WWWs)
  TARVO_MAJORS_PROJECTION(MjrWWWs, Mjr, WWWs)
  TARVO_MAJORS_PROJECTION(FacCodesForXMLExport, Fac, CodesForXMLExport)
  TARVO_MAJORS_PROJECTION(MjrCodesForXMLExport, Mjr, CodesForXMLExport)
  TARVO_MAJORS_PROJECTION(SpcCodesForXMLExport, Spc, CodesForXMLExport)
  TARVO_MAJORS_PROJECTION(UnvFacIDs, UnvFac, IDs)
  TARVO_MAJORS_PROJECTION(UnvFacShortcuts, UnvFac, Shortcuts)
#undef TARVO_MAJORS_LEVEL
#undef TARVO_MAJORS_PROJECTION

#define TARVO_MAJORS_BELOW(Name, Field)                                                                    \
  QString Name(TZeroEntryFilter AZeroFilter, TArchivalEntryFilter AArchivalFilter, const QString& ATabMark, \
               int ALevel = 0) const {                                                                      \
    return Projection(TMajorsLevel::BelowUnv, TMajorsField::Field, AZeroFilter, AArchivalFilter, ALevel, ATabMark); \
  }
  TARVO_MAJORS_BELOW(BelowUnvIDs, IDs)
  TARVO_MAJORS_BELOW(BelowUnvNames, Names)
  TARVO_MAJORS_BELOW(BelowUnvShortcuts, Shortcuts)
  TARVO_MAJORS_BELOW(BelowUnvArchivals, Archivals)
#undef TARVO_MAJORS_BELOW

  // The university code of the university at that position; raises beyond them.
  int GetUniversityByPosition(int APosition) const;
  // Faculty, major, speciality, specialization of the vector's level joined
  // by ASeparator (names / simple shortcuts); the university is never part.
  QString GetFullMajorName(const TStudyVector& AVector, const QString& ASeparator) const;
  QString GetFullMajorShort(const TStudyVector& AVector, const QString& ASeparator) const;
  // The codes of the entries in that entry's subtree (itself included).
  std::vector<int> GetMajorsRangeBelow(int AMajorID) const;
  // The entries the last projection selected.
  const std::vector<TMajorsEntry*>& LastSelection() const { return FEntriesByDelegate; }

protected:
  void NormalizeEntry(TMajorsEntry& AEntry) override;
  void ClearMaps() override;

private:
  struct TVectorLess {
    bool operator()(const TStudyVector& A, const TStudyVector& B) const;
  };
  TMajorsEntry* FirstWhere(const std::function<bool(const TMajorsEntry&)>& ATest) const;
  std::vector<TMajorsEntry*> Select(TMajorsLevel ALevelKind, int ALevel) const;
  static QString List(const std::vector<TMajorsEntry*>& AEntries, TMajorsField AField, TZeroEntryFilter AZeroFilter,
                      TArchivalEntryFilter AArchivalFilter, int ABaseLevel, const QString& ATabMark, bool ARowIDs);
  QString FullPath(const TStudyVector& AVector, const QString& ASeparator, bool AShort) const;

  mutable std::unique_ptr<std::map<TStudyVector, TMajorsEntry*, TVectorLess>> FEntriesByStudyVector;
  mutable std::vector<TMajorsEntry*> FEntriesByDelegate;
};

class TDidUnitsDictionary : public TTypedDictionary<TDidUnitsDictionary, TDidUnitsEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetDidUnitsDictionary, "", "DUNV,DFAC,DINS,ID"};

protected:
  void NormalizeEntry(TDidUnitsEntry& AEntry) override;
};

class TPracticeKindDictionary : public TTypedDictionary<TPracticeKindDictionary, TPracticeKindEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetPracticeKindDictionary, "", "NME,CD"};
  static QString Lookup(const TPracticeKindEntry& AEntry) { return AEntry.Lookup; }
  static QString EnglishName(const TPracticeKindEntry& AEntry) { return AEntry.PracticeName.at(TLanguage::English); }
  static QString GermanName(const TPracticeKindEntry& AEntry) { return AEntry.PracticeName.at(TLanguage::German); }
  static QString FrenchName(const TPracticeKindEntry& AEntry) { return AEntry.PracticeName.at(TLanguage::French); }
  static QString EnglishShortcut(const TPracticeKindEntry& AEntry) { return AEntry.PracticeShort.at(TLanguage::English); }
  static QString GermanShortcut(const TPracticeKindEntry& AEntry) { return AEntry.PracticeShort.at(TLanguage::German); }
  static QString FrenchShortcut(const TPracticeKindEntry& AEntry) { return AEntry.PracticeShort.at(TLanguage::French); }

protected:
  void NormalizeEntry(TPracticeKindEntry& AEntry) override;
};

class TApplicationTypeDictionary : public TTypedDictionary<TApplicationTypeDictionary, TApplicationTypeEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetApplicationTypeDictionary, "", "IDX ASC"};
};

class TApplicationStatusDictionary
    : public TTypedDictionary<TApplicationStatusDictionary, TApplicationStatusEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetApplicationStatusDictionary, "", "IDX ASC"};
};

// The semester code grows with time. The operations below sort copies of the
// list: the dictionary keeps its load order for every other user.
class TSemesterDictionary : public TTypedDictionary<TSemesterDictionary, TSemesterEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetSemesterDictionary, "CD > -1", "IDX ASC"};
  // The date in the short date format, with the time when it is not midnight.
  static QString SemBegin(const TSemesterEntry& AEntry);
  static QString SemEnd(const TSemesterEntry& AEntry);

  // The semester holding ADate, else the one before the gap it falls in,
  // else the null semester.
  TSemesterEntry* GetEntryByDate(TDateTime ADate) const;
  TSemesterEntry* GetNextEntryByID(int ASem) const;
  TSemesterEntry* GetPrevEntryByID(int ASem) const;
  // The semesters from the one of ADateFrom to the one of ADateTo, by code
  // (an open end where a date falls in no semester); the entries stay the
  // dictionary's.
  std::vector<TSemesterEntry*> GetEntryListByRange(TDateTime ADateFrom, TDateTime ADateTo) const;
  std::vector<int> IDListByRange(TDateTime ADateFrom, TDateTime ADateTo) const;

private:
  std::vector<TSemesterEntry*> SortedByCode() const;
};

class TMarknoDictionary : public TTypedDictionary<TMarknoDictionary, TMarknoEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetMarknoDictionary, "", "IDX ASC"};
  static QString MarkType(const TMarknoEntry& AEntry) { return QString::number(AEntry.MarkType); }
  // The codes greater than 9, in list order.
  std::vector<int> GetExamIDList() const;
};

class TMarkDictionary : public TTypedDictionary<TMarkDictionary, TMarkEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetMarkDictionary, "", "IDX ASC"};
  static QString EnglishName(const TMarkEntry& AEntry) { return AEntry.MarkName.at(TLanguage::English); }
  static QString GermanName(const TMarkEntry& AEntry) { return AEntry.MarkName.at(TLanguage::German); }
  static QString FrenchName(const TMarkEntry& AEntry) { return AEntry.MarkName.at(TLanguage::French); }
  static QString EnglishShortcut(const TMarkEntry& AEntry) { return AEntry.MarkShort.at(TLanguage::English); }
  static QString GermanShortcut(const TMarkEntry& AEntry) { return AEntry.MarkShort.at(TLanguage::German); }
  static QString FrenchShortcut(const TMarkEntry& AEntry) { return AEntry.MarkShort.at(TLanguage::French); }
  // The mark whose shortcut writes AShort, with "." or with ",".
  TMarkEntry* GetByFloatShort(float AShort) const;
};

// The marks whose shortcut is a number (not negative), named "DIC_MARK_REAL".
class TRealMarkDictionary : public TMarkDictionary {
public:
  using TMarkDictionary::TMarkDictionary;
  // A new dictionary built from the mark list of that name.
  static std::shared_ptr<TRealMarkDictionary> GetCastedDictionary(const QString& AName);
};

class TSELSDictionary : public TTypedDictionary<TSELSDictionary, TSELSEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetSELSDictionary, "", "IDX ASC"};
};

class TActionsDefDictionary : public TTypedDictionary<TActionsDefDictionary, TActionsDefEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetActionsDefDictionary, "", "IDX ASC"};
};

class TUserFunctionsDictionary : public TTypedDictionary<TUserFunctionsDictionary, TUserFunctionEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetUserFunctionsDictionary, "ID > -1", "ID ASC"};
};

class TPhotoStatusDictionary : public TTypedDictionary<TPhotoStatusDictionary, TPhotoStatusEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetPhotoStatusDictionary, "ID > -1", "ID ASC"};
};

class TCountryDictionary : public TTypedDictionary<TCountryDictionary, TCountryEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetCountryDictionary, "CD > -1", "IDX ASC"};
  static QString ZipRegExp(const TCountryEntry& AEntry) { return AEntry.ZipRegExp; }
  static QString ZipRegExpPretty(const TCountryEntry& AEntry) { return AEntry.ZipRegExpPretty; }
  static QString ZipLength(const TCountryEntry& AEntry) { return QString::number(AEntry.ZipLength); }
};

class TTownsizeDictionary : public TTypedDictionary<TTownsizeDictionary, TTownSizeEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetTownsizeDictionary, "CD > -1", "IDX ASC"};
  static QString Town(const TTownSizeEntry& AEntry) { return DictionaryText::Flag(AEntry.Town); }
  // The codes of the entries whose Town is ATown, joined by ",".
  QString GetTownList(bool ATown) const;
};

class TPrintoutSubtypeDictionary : public TTypedDictionary<TPrintoutSubtypeDictionary, TPrintoutSubtypeEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetPrintoutSubtypeDictionary, "CD > -1", "IDX ASC"};
  static QString TypeCD(const TPrintoutSubtypeEntry& AEntry) { return QString::number(AEntry.TypeCD); }
  static QString SubtypeCD(const TPrintoutSubtypeEntry& AEntry) { return QString::number(AEntry.SubtypeCD); }
  // (subtype code, name) of the subtypes of a printout type.
  std::vector<TChoice> GetChoicesByType(int ATypeCD, TArchivalEntryFilter AArchivalFilter) const;
  TPrintoutSubtypeEntry* GetEntryByTypeAndSubtype(int ATypeCD, int ASubtypeCD) const;
};

class TPermissionDictionary : public TTypedDictionary<TPermissionDictionary, TPermissionEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetPermissionDictionary, "ID > -1", "IDX ASC"};
  // The permissions of a user type (ASCII letter case ignored).
  std::vector<TChoice> GetChoicesByUserType(const QString& AUserType) const;
  std::vector<TFilterChoice> GetFilterChoicesByUserType(const QString& AUserType) const;
  // One (code of its first permission, module name) per module, letter case ignored.
  std::vector<TChoice> GetModuleChoices() const;
};

class TRegConfGroupDictionary : public TTypedDictionary<TRegConfGroupDictionary, TRegConfGroupEntry> {
public:
  using TTypedDictionary::TTypedDictionary;
  static constexpr TLoadParameters kLoad{&IDictionaryGateway::GetRegConfGroupDictionary, "ID > -1", "IDX ASC"};
};
