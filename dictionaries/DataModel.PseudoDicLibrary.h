#pragma once
// The program's cache of the typed dictionaries: the first read of a
// property loads that dictionary under its fixed name, keeps it and
// publishes its lists to the printout variables; Refresh drops them all so
// that the next reads load again (holders keep their own shared copies).
//
//   TPseudoDicLibrary::Instance().SemesterDictionary()->GetEntryByDate(Date());

#include "dictionaries/DataModel.Dictionaries.h"

class TPseudoDicLibrary {
public:
  TPseudoDicLibrary() = default;
  ~TPseudoDicLibrary();
  TPseudoDicLibrary(const TPseudoDicLibrary&) = delete;
  TPseudoDicLibrary& operator=(const TPseudoDicLibrary&) = delete;

  static TPseudoDicLibrary& Instance();

#define TARVO_LIBRARY_PROPERTY(D, Property) std::shared_ptr<D> Property();
#define TARVO_LIBRARY_FIELD(D, Property) std::shared_ptr<D> F##Property;
#define TARVO_LIBRARY_DICTIONARIES(X)                            \
  X(TChargeTypeDictionary, ChargeTypeDictionary)                 \
  X(TChargePluginDictionary, ChargePluginDictionary)             \
  X(TVATDictionary, VATDictionary)                               \
  X(TStudySystemDictionary, StudySystemDictionary)               \
  X(TStudyTypeDictionary, StudyTypeDictionary)                   \
  X(TFinancialAccountDictionary, FinancialAccountDictionary)     \
  X(TDBAccessTableDictionary, DBAccessTableDictionary)           \
  X(TMajorsDictionary, MajorsDictionary)                         \
  X(TPracticeKindDictionary, PracticeKindDictionary)             \
  X(TDidUnitsDictionary, DidUnitsDictionary)                     \
  X(TApplicationStatusDictionary, ApplicationStatusDictionary)   \
  X(TApplicationTypeDictionary, ApplicationTypeDictionary)       \
  X(TSemesterDictionary, SemesterDictionary)                     \
  X(TMarknoDictionary, MarknoDictionary)                         \
  X(TMarkDictionary, MarkDictionary)                             \
  X(TSELSDictionary, SELSDictionary)                             \
  X(TRealMarkDictionary, RealMarkDictionary)                     \
  X(TUserFunctionsDictionary, UserFunctionsDictionary)           \
  X(TPhotoStatusDictionary, PhotoStatusDictionary)               \
  X(TCountryDictionary, CountryDictionary)                       \
  X(TDissTypeDictionary, DissTypeDictionary)                     \
  X(TTownsizeDictionary, TownsizeDictionary)                     \
  X(TPrintoutSubtypeDictionary, PrintoutSubtypeDictionary)       \
  X(TPermissionDictionary, PermissionDictionary)                 \
  X(TRegConfGroupDictionary, RegConfGroupDictionary)

  TARVO_LIBRARY_DICTIONARIES(TARVO_LIBRARY_PROPERTY)

  // The choices of a yes/no filter: (0, "Wszystkie") unless AWithoutAll,
  // then (1, "Tak"), (2, "Nie").
  static std::vector<TChoice> GetLogicalChoices(bool AWithoutAll);
  // Drops every held dictionary; the next reads load them again.
  void Refresh();

private:
  TARVO_LIBRARY_DICTIONARIES(TARVO_LIBRARY_FIELD)
};

// The marks whose shortcut is a number, for the mark fields of the
// dissertations.
inline std::shared_ptr<TRealMarkDictionary> GetRealMarkDictionary() {
  return TPseudoDicLibrary::Instance().RealMarkDictionary();
}

#undef TARVO_LIBRARY_PROPERTY
#undef TARVO_LIBRARY_FIELD
