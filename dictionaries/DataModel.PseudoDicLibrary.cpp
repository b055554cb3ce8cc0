/*
 * Loads each typed dictionary on first request, keeps it in a member pointer and hands its lists
 * to the printout store. Every accessor passes its field, the name to read and a publishing
 * function to Held, which does the work in one order: load, judge the read, publish, hold.
 * Publishing functions differ only in which lists they take from the dictionary and under which
 * variable names. Refresh empties the fields, so the next accessor call loads and publishes again.
 * Instance also installs the town lookup that TConvert calls back into this library.
 */
#include "dictionaries/DataModel.PseudoDicLibrary.h"

#include "dictionaries/DataModel.Publication.h"
#include "foundation/tools/Tools.Convert.h"

namespace {

// The dictionary of AName, loaded into AField when empty. A table that is
// truly empty stays held as the placeholder until Refresh; a failed read is
// not held, so the next read tries again.
template <typename D, typename P>
std::shared_ptr<D> Held(std::shared_ptr<D>& AField, const QString& AName, P&& APublish) {
  // A held dictionary comes back at once and is not published again, so publication happens once
  // per load.
  if (AField) return AField;
  std::shared_ptr<D> d = D::GetCastedDictionary(AName);
  const auto gateway = TDictionaryGatewayFactory::GetGateway();
  // The failure flag is read right after the load and before APublish, so nothing the publishing
  // function does can change the answer. Only a placeholder together with a failed read counts as
  // failure; without a gateway the result is never held.
  const bool failed = !gateway || (d->IsPlaceholder() && gateway->LastReadFailed());
  APublish(*d);
  // The field is filled only after publishing. A publishing function must therefore not ask the
  // library for the same dictionary: it would find the field still empty and start loading again.
  if (!failed) AField = d;
  return d;
}

// Takes the zero entry and all entries, just as the IDs and Shortcuts calls beside it do. The
// selections must stay the same, because PublishDictionary refuses lists of different lengths.
template <typename D>
QString All(const D& ADic, const typename D::TDelegate& AField) {
  return ADic.Fields(AField, WithZero, AllEntries, false);
}

// N: names, codes, shortcuts; N + "_EN": the English names with the same
// codes and shortcuts.
template <typename D>
void PublishPair(const QString& AName, const D& ADic, const typename D::TDelegate& ANames) {
  // Codes and shortcuts are built once and shared by both variables, so the Polish and the English
  // names stand beside the same rows.
  const QString codes = ADic.IDs(WithZero, AllEntries);
  const QString shortcuts = ADic.Shortcuts(WithZero, AllEntries, false);
  PublishDictionaryLines(AName, All(ADic, ANames), codes, shortcuts);
  PublishDictionaryLines(AName + QStringLiteral("_EN"), ADic.NamesEN(WithZero, AllEntries), codes, shortcuts);
}

template <typename D>
void PublishStandard(const QString& AName, const D& ADic) {
  PublishPair(AName, ADic, &D::Name);
}

// The returned function owns a QString copy of the name. D cannot be deduced from the argument, so
// callers have to spell it out.
template <typename D>
auto Standard(const char* AName) {
  return [name = QString::fromLatin1(AName)](const D& ADic) { PublishStandard(name, ADic); };
}

// Publishes 25 variables: five levels in four languages, three lists of XML codes and two WWW
// lists. Unlike the other dictionaries here, these lists carry no zero entry.
void PublishMajors(const TMajorsDictionary& ADic) {
  static const std::pair<TMajorsLevel, const char*> kLevels[] = {
      {TMajorsLevel::Unv, "UNV"}, {TMajorsLevel::Fac, "FAC"}, {TMajorsLevel::Mjr, "MJR"},
      {TMajorsLevel::Spc, "SPC"}, {TMajorsLevel::Spz, "SPZ"}};
  const auto list = [&ADic](TMajorsLevel ALevel, TMajorsField AField) {
    return ADic.Projection(ALevel, AField, WithoutZero, AllEntries, 0);
  };
  // The code slot takes the IDs of the same level in every case; only the names and shortcuts vary
  // between variables.
  const auto publish = [&list](const QString& AName, TMajorsLevel ALevel, TMajorsField ANames,
                               TMajorsField AShortcuts) {
    PublishDictionaryLines(AName, list(ALevel, ANames), list(ALevel, TMajorsField::IDs), list(ALevel, AShortcuts));
  };
  static const std::pair<const char*, TMajorsField> kLanguages[] = {{"PDIC_", TMajorsField::Names},
                                                                     {"PDIC_ENG_", TMajorsField::EnglishNames},
                                                                     {"PDIC_GER_", TMajorsField::GermanNames},
                                                                     {"PDIC_FRA_", TMajorsField::FrenchNames}};
  // Prefix and suffix form the name, such as "PDIC_GER_" + "FAC" = "PDIC_GER_FAC". Only the
  // "PDIC_" lists carry real shortcuts; the three other languages repeat the names in the shortcut
  // slot.
  for (const auto& [prefix, field] : kLanguages)
    for (const auto& [level, suffix] : kLevels)
      publish(QLatin1String(prefix) + QLatin1String(suffix), level,
              field, field == TMajorsField::Names ? TMajorsField::Shortcuts : field);
  // Levels are picked by position: 1, 2 and 3 are FAC, MJR and SPC. Reordering kLevels would
  // change which variables are published here and in the WWW loop below.
  for (const auto& [level, suffix] : {kLevels[1], kLevels[2], kLevels[3]})
    publish(QStringLiteral("PDIC_XMLCODE_") + QLatin1String(suffix), level, TMajorsField::CodesForXMLExport,
            TMajorsField::CodesForXMLExport);
  for (const auto& [level, suffix] : {kLevels[1], kLevels[2]})
    publish(QStringLiteral("PDIC_WWW_") + QLatin1String(suffix), level, TMajorsField::WWWs, TMajorsField::WWWs);
}

// Publishes the marks twice per language, which makes eight variables: "PDIC_MARK_ENG" is looked
// up by ID, "PDIC_MARK_ENG_BY_SHT" by shortcut.
void PublishMarks(const TMarkDictionary& ADic) {
  using M = TMarkDictionary;
  const struct {
    const char* Language;
    M::TDelegate Name;
    M::TDelegate Short;
  } languages[] = {
      {"", &M::Name, &M::Shortcut},
      {"_ENG", &M::EnglishName, &M::EnglishShortcut},
      {"_FRA", &M::FrenchName, &M::FrenchShortcut},
      {"_GER", &M::GermanName, &M::GermanShortcut},
  };
  const QString ids = ADic.IDs(WithZero, AllEntries);
  const QString polishShorts = All(ADic, &M::Shortcut);
  for (const auto& l : languages)
    PublishDictionaryLines(QStringLiteral("PDIC_MARK") + QLatin1String(l.Language), All(ADic, l.Name), ids,
                           All(ADic, l.Short));
  // The code slot holds the Polish shortcuts in every language, so one key finds the mark's name
  // in all four.
  for (const auto& l : languages)
    PublishDictionaryLines(QStringLiteral("PDIC_MARK") + QLatin1String(l.Language) + QStringLiteral("_BY_SHT"),
                           All(ADic, l.Name), polishShorts, All(ADic, l.Short));
}

// Held needs a function to call even for a dictionary that is only loaded and kept.
void PublishNothing(const TDidUnitsDictionary&) {}

}  // namespace

TPseudoDicLibrary::~TPseudoDicLibrary() { Refresh(); }

TPseudoDicLibrary& TPseudoDicLibrary::Instance() {
  static TPseudoDicLibrary library;
  // The town filters of the lists ("Miasto"/"Wieś", keys "'T'"/"'N'") read
  // the town-size codes of the chosen kind from the town-size dictionary.
  static const bool townsInstalled = [] {
    // Assigned once, on the first Instance call; the hook is not set by this library before that.
    // The inner Instance call runs only when the hook is used, after both statics are ready.
    // Calling Instance from the initialiser itself would re-enter an unfinished static.
    TConvert::TownSizeTowns = [](const QString& AKey) {
      const auto towns = Instance().TownsizeDictionary();
      // Quotes, blanks and letter case are dropped before the comparison: "'t'" becomes "T" and
      // selects towns, while any other key, such as "'N'", selects the rest.
      const bool town = QString(AKey).remove(u'\'').trimmed().toUpper() == QLatin1String("T");
      return towns ? towns->GetTownList(town) : QString();
    };
    return true;
  }();
  (void)townsInstalled;
  return library;
}

std::vector<TChoice> TPseudoDicLibrary::GetLogicalChoices(bool AWithoutAll) {
  std::vector<TChoice> out;
  if (!AWithoutAll) out.emplace_back(0, QStringLiteral("Wszystkie"));
  out.emplace_back(1, QStringLiteral("Tak"));
  out.emplace_back(2, QStringLiteral("Nie"));
  return out;
}

// The list macro from the header expands to one reset per field, so a dictionary added to that
// list is dropped here too. Variables already published stay in the store until a later load
// publishes them again.
void TPseudoDicLibrary::Refresh() {
#define TARVO_LIBRARY_RESET(D, Property) F##Property.reset();
  TARVO_LIBRARY_DICTIONARIES(TARVO_LIBRARY_RESET)
#undef TARVO_LIBRARY_RESET
}

// One name serves for reading and for publishing: SemesterDictionary reads "DIC_SEM" and fills
// "DIC_SEM" and "DIC_SEM_EN". The property must also stand in the header's list, which declares
// the accessor and its field.
#define TARVO_LIBRARY_STANDARD(D, Property, Name) \
  std::shared_ptr<D> TPseudoDicLibrary::Property() { return Held(F##Property, QStringLiteral(Name), Standard<D>(Name)); }

TARVO_LIBRARY_STANDARD(TChargeTypeDictionary, ChargeTypeDictionary, "PDIC_CHRG_TYPES")
TARVO_LIBRARY_STANDARD(TChargePluginDictionary, ChargePluginDictionary, "PDIC_CHRG_PLUGIN")
TARVO_LIBRARY_STANDARD(TVATDictionary, VATDictionary, "PDIC_VAT")
TARVO_LIBRARY_STANDARD(TStudySystemDictionary, StudySystemDictionary, "PDIC_SSYS")
TARVO_LIBRARY_STANDARD(TFinancialAccountDictionary, FinancialAccountDictionary, "PDIC_FINNANCIALACCOUNTS")
TARVO_LIBRARY_STANDARD(TDBAccessTableDictionary, DBAccessTableDictionary, "PDIC_DB_TABLES")
TARVO_LIBRARY_STANDARD(TPracticeKindDictionary, PracticeKindDictionary, "PDIC_PRACT_KIND")
TARVO_LIBRARY_STANDARD(TApplicationStatusDictionary, ApplicationStatusDictionary, "PDIC_APPLICATION_STATUS")
TARVO_LIBRARY_STANDARD(TApplicationTypeDictionary, ApplicationTypeDictionary, "PDIC_APPLICATION_TYPE")
TARVO_LIBRARY_STANDARD(TSemesterDictionary, SemesterDictionary, "DIC_SEM")
TARVO_LIBRARY_STANDARD(TMarknoDictionary, MarknoDictionary, "DIC_MRKNO")
TARVO_LIBRARY_STANDARD(TSELSDictionary, SELSDictionary, "PDIC_SELS")
TARVO_LIBRARY_STANDARD(TUserFunctionsDictionary, UserFunctionsDictionary, "PDIC_USER_FUNCTIONS")
TARVO_LIBRARY_STANDARD(TPhotoStatusDictionary, PhotoStatusDictionary, "PDIC_PHOTO_STATUS")
TARVO_LIBRARY_STANDARD(TCountryDictionary, CountryDictionary, "PDIC_COUNTRY")
TARVO_LIBRARY_STANDARD(TDissTypeDictionary, DissTypeDictionary, "PDIC_DISSERTATION_TYPE")
TARVO_LIBRARY_STANDARD(TPrintoutSubtypeDictionary, PrintoutSubtypeDictionary, "PDIC_PRINTOUT_SUBTYPE")
TARVO_LIBRARY_STANDARD(TPermissionDictionary, PermissionDictionary, "PDIC_PERMISSION")
TARVO_LIBRARY_STANDARD(TRegConfGroupDictionary, RegConfGroupDictionary, "PDIC_REGCONFGROUP")
#undef TARVO_LIBRARY_STANDARD

std::shared_ptr<TStudyTypeDictionary> TPseudoDicLibrary::StudyTypeDictionary() {
  return Held(FStudyTypeDictionary, QStringLiteral("PDIC_STYP"), [](const TStudyTypeDictionary& D) {
    const QString degrees = D.Degrees(WithZero, AllEntries);
    // The degrees fill both the name and the shortcut slot, keyed by the study type's ID.
    PublishDictionaryLines(QStringLiteral("PDIC_STYP_DEGREE"), degrees, D.IDs(WithZero, AllEntries), degrees);
    PublishStandard(QStringLiteral("PDIC_STYP"), D);
  });
}

std::shared_ptr<TTownsizeDictionary> TPseudoDicLibrary::TownsizeDictionary() {
  return Held(FTownsizeDictionary, QStringLiteral("PDIC_TOWNSIZE"), [](const TTownsizeDictionary& D) {
    PublishStandard(QStringLiteral("PDIC_TOWNSIZE"), D);
    // The same codes and shortcuts with the Town texts as names. Its "_EN" variable gets the same
    // English names as "PDIC_TOWNSIZE_EN".
    PublishPair(QStringLiteral("PDIC_TOWNSIZE_TOWN"), D, &TTownsizeDictionary::Town);
  });
}

// Built from the marks: read under the marks' name, published under its own.
std::shared_ptr<TRealMarkDictionary> TPseudoDicLibrary::RealMarkDictionary() {
  return Held(FRealMarkDictionary, QStringLiteral("DIC_MARK"), Standard<TRealMarkDictionary>("DIC_MARK_REAL"));
}

std::shared_ptr<TMajorsDictionary> TPseudoDicLibrary::MajorsDictionary() {
  return Held(FMajorsDictionary, QStringLiteral("PDIC_MAJORS"), PublishMajors);
}

std::shared_ptr<TMarkDictionary> TPseudoDicLibrary::MarkDictionary() {
  // "DIC_MARK" is only the name to read; the variables start with "PDIC_MARK".
  return Held(FMarkDictionary, QStringLiteral("DIC_MARK"), PublishMarks);
}

std::shared_ptr<TDidUnitsDictionary> TPseudoDicLibrary::DidUnitsDictionary() {
  return Held(FDidUnitsDictionary, QStringLiteral("PDIC_DID_UNITS"), PublishNothing);
}

