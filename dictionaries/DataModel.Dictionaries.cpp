/*
 * Implements the lookups, lists and text clean-up that the typed dictionaries add to their base.
 * Most methods walk the loaded entries in load order, while the semester operations sort copies of
 * the pointers and the table-name lookup keeps an index built on first use. Returned entry
 * pointers still belong to the dictionary, and a search without a match answers the class's
 * NullEntry, which callers compare with or read from. Two methods reach outside their own list:
 * the numeric marks are loaded through the gateway, and the plugin check asks the library's charge
 * types.
 */
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"

#include <algorithm>

#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"

// Shows the error itself, naming the calling method, and still returns the null gateway. Callers
// must test the result but need no message of their own.
std::shared_ptr<IDictionaryGateway> DictionaryGatewayOrError(const char* AWho) {
  auto gateway = TDictionaryGatewayFactory::GetGateway();
  if (!gateway)
    MsgError(QStringLiteral("(TBaseDictionary.%1) Brama słowników nie została utworzona !").arg(QLatin1String(AWho)));
  return gateway;
}

// ---------------------------------------------------------------- charge types

QString TChargeTypeDictionary::ByWho(int AWho, TIncome AIncome, const TDelegate& ADelegate) const {
  // Every line ends with CR LF, the last one too: two matches give "a\r\nb\r\n", and no match
  // gives an empty text.
  QString r;
  for (const TChargeTypeEntry* e : *this) {
    if (e->Who != AWho) continue;
    // IncomeOnly drops entries without Income, NoIncome drops those with it, and AnyIncome lets
    // both through.
    if ((AIncome == IncomeOnly && !e->Income) || (AIncome == NoIncome && e->Income)) continue;
    r += ADelegate(*e) + QStringLiteral("\r\n");
  }
  return r;
}

// The names, IDs and shortcuts of one group use the same filter and order, so line n of each list
// belongs to the same charge type.
QString TChargeTypeDictionary::PaymentNamesByWho(int AWho) const { return ByWho(AWho, IncomeOnly, &Name); }
QString TChargeTypeDictionary::PaymentIDsByWho(int AWho) const { return ByWho(AWho, IncomeOnly, &ID); }
QString TChargeTypeDictionary::PaymentShortcutsByWho(int AWho) const { return ByWho(AWho, IncomeOnly, &Shortcut); }
QString TChargeTypeDictionary::ScholarshipNamesByWho(int AWho) const { return ByWho(AWho, NoIncome, &Name); }
QString TChargeTypeDictionary::ScholarshipIDsByWho(int AWho) const { return ByWho(AWho, NoIncome, &ID); }
QString TChargeTypeDictionary::ScholarshipShortcutsByWho(int AWho) const { return ByWho(AWho, NoIncome, &Shortcut); }
QString TChargeTypeDictionary::NamesByWho(int AWho) const { return ByWho(AWho, AnyIncome, &Name); }
QString TChargeTypeDictionary::IDsByWho(int AWho) const { return ByWho(AWho, AnyIncome, &ID); }
QString TChargeTypeDictionary::ShortcutsByWho(int AWho) const { return ByWho(AWho, AnyIncome, &Shortcut); }

void TChargeTypeDictionary::GetExtraCharges(int AChargeTypeID, QStringList* AExtraCharges, bool AClearList) const {
  if (!AExtraCharges) return;
  // Clearing comes before the test for 0, so a caller asking for no charge type still gets an
  // emptied list.
  if (AClearList) AExtraCharges->clear();
  // Code 0 would otherwise match every entry whose MasterChargeType is 0.
  if (AChargeTypeID == 0) return;
  // An entry that names itself as its master is not listed as its own extra charge.
  for (const TChargeTypeEntry* e : *this)
    if (e->MasterChargeType == AChargeTypeID && e->ID != AChargeTypeID) AExtraCharges->append(QString::number(e->ID));
}

// ----------------------------------------------------------- data-rights tables

TDBAccessTableEntry* TDBAccessTableDictionary::GetByTableName(const QString& ATableName) const {
  // Builds the index on the first lookup and keeps it until ClearMaps. It holds plain pointers to
  // the entries, so it must not outlive them.
  if (!FEntriesByName) {
    FEntriesByName = std::make_unique<std::unordered_map<QString, TDBAccessTableEntry*>>();
    for (TDBAccessTableEntry* e : *this) (*FEntriesByName)[e->Name] = e;
  }
  // Uses find because operator[] would add an empty item for each unknown name.
  const auto it = FEntriesByName->find(ATableName);
  return it == FEntriesByName->end() ? NullEntry() : it->second;
}

void TDBAccessTableDictionary::ClearMaps() {
  // The next lookup builds the index again. The base call has to stay, since it clears the maps
  // the base class keeps.
  FEntriesByName.reset();
  TTypedDictionary::ClearMaps();
}

// -------------------------------------------------------- normalisation

namespace {
void NormalizeLanguages(TLanguageMap& AMap) {
  // Bound by reference, so the texts are changed inside the map itself.
  for (auto& [language, text] : AMap) text = DictionaryText::ReplaceLineBreaks(text);
}
}  // namespace

void TMajorsDictionary::NormalizeEntry(TMajorsEntry& AEntry) {
  // The base class cleans the common fields first; the lines after it treat only what this entry
  // type adds.
  TTypedDictionary::NormalizeEntry(AEntry);
  NormalizeLanguages(AEntry.MajorName);
  NormalizeLanguages(AEntry.TeachingStandards);
  AEntry.SimpleShort = DictionaryText::ReplaceLineBreaks(AEntry.SimpleShort);
}

void TDidUnitsDictionary::NormalizeEntry(TDidUnitsEntry& AEntry) {
  TTypedDictionary::NormalizeEntry(AEntry);
  AEntry.LCode = Trim(AEntry.LCode);
}

void TPracticeKindDictionary::NormalizeEntry(TPracticeKindEntry& AEntry) {
  TTypedDictionary::NormalizeEntry(AEntry);
  NormalizeLanguages(AEntry.PracticeName);
  NormalizeLanguages(AEntry.PracticeShort);
}

// -------------------------------------------------------------- semesters

QString TSemesterDictionary::SemBegin(const TSemesterEntry& AEntry) { return DateTimeToStr(AEntry.SemBegin); }
QString TSemesterDictionary::SemEnd(const TSemesterEntry& AEntry) { return DateTimeToStr(AEntry.SemEnd); }

// Sorts a copy of the pointers, so the neighbours found by the methods below are neighbours by
// code, whatever the load order. Entries with equal codes keep their load order.
std::vector<TSemesterEntry*> TSemesterDictionary::SortedByCode() const {
  std::vector<TSemesterEntry*> list(begin(), end());
  std::stable_sort(list.begin(), list.end(), [](const TSemesterEntry* a, const TSemesterEntry* b) { return a->ID < b->ID; });
  return list;
}

// Tries the semesters that contain the date first, both ends included; if several do, the first in
// load order wins. Only then does it look for a gap between two semesters.
TSemesterEntry* TSemesterDictionary::GetEntryByDate(TDateTime ADate) const {
  const double d = ADate;
  for (TSemesterEntry* e : *this)
    if (e->SemBegin <= d && e->SemEnd >= d) return e;
  std::vector<TSemesterEntry*> list(begin(), end());
  std::stable_sort(list.begin(), list.end(),
                   [](const TSemesterEntry* a, const TSemesterEntry* b) { return a->SemBegin < b->SemBegin; });
  // With semesters from 1 October to 31 January and from 1 March to 30 June, 15 February lies
  // between the two beginnings and gives the first. A date before the first beginning, or after
  // the end of the last semester, matches no pair. Writing i + 1 < size also copes with an empty
  // list, where size - 1 would wrap around.
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i]->SemBegin <= d && list[i + 1]->SemBegin >= d) return list[i];
  return NullEntry();
}

TSemesterEntry* TSemesterDictionary::GetNextEntryByID(int ASem) const {
  const std::vector<TSemesterEntry*> list = SortedByCode();
  // The highest code has no successor and an unknown code no position; both give the null entry.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->ID == ASem) return i + 1 < list.size() ? list[i + 1] : NullEntry();
  return NullEntry();
}

TSemesterEntry* TSemesterDictionary::GetPrevEntryByID(int ASem) const {
  const std::vector<TSemesterEntry*> list = SortedByCode();
  // The index is unsigned, so it is tested before being decreased; the loop ends after 0 and does
  // not start on an empty list.
  for (size_t i = list.size(); i-- > 0;)
    if (list[i]->ID == ASem) return i > 0 ? list[i - 1] : NullEntry();
  return NullEntry();
}

std::vector<TSemesterEntry*> TSemesterDictionary::GetEntryListByRange(TDateTime ADateFrom, TDateTime ADateTo) const {
  std::vector<TSemesterEntry*> r;
  // A reversed range gives an empty list instead of having its ends swapped.
  if (double(ADateFrom) > double(ADateTo)) return r;
  const int from = GetEntryByDate(ADateFrom)->ID;
  const int to = GetEntryByDate(ADateTo)->ID;
  // A negative code marks an open end. With codes 10, 11 and 12, a start in 11 and an end in no
  // semester give 11 and 12; two open ends give the whole list.
  for (TSemesterEntry* e : SortedByCode())
    if ((from < 0 || e->ID >= from) && (to < 0 || e->ID <= to)) r.push_back(e);
  return r;
}

std::vector<int> TSemesterDictionary::IDListByRange(TDateTime ADateFrom, TDateTime ADateTo) const {
  std::vector<int> r;
  for (const TSemesterEntry* e : GetEntryListByRange(ADateFrom, ADateTo)) r.push_back(e->ID);
  return r;
}

// ------------------------------------------------------------------ marks

std::vector<int> TMarknoDictionary::GetExamIDList() const {
  std::vector<int> r;
  for (const TMarknoEntry* e : *this)
    if (e->ID > 9) r.push_back(e->ID);
  return r;
}

// Searches with a point first and then with a comma, because shortcuts may be written either way:
// 4.5 is tried as "4.5" and then as "4,5".
TMarkEntry* TMarkDictionary::GetByFloatShort(float AShort) const {
  QString text = DictionaryText::Single(AShort);
  text.replace(u',', u'.');
  TMarkEntry* e = GetByShort(text);
  if (e != NullEntry()) return e;
  text.replace(u'.', u',');
  return GetByShort(text);
}

std::shared_ptr<TRealMarkDictionary> TRealMarkDictionary::GetCastedDictionary(const QString& AName) {
  // Without a gateway or a usable list, the caller gets this empty dictionary and no null pointer.
  auto result = std::make_shared<TRealMarkDictionary>(QStringLiteral("DIC_MARK_REAL"));
  auto gateway = DictionaryGatewayOrError("GetCastedDictionary");
  if (!gateway) return result;
  std::shared_ptr<TMarkDictionary> loaded = gateway->GetMarkDictionary(AName, QString(), QStringLiteral("IDX ASC"), QString());
  // The loop below empties the list it reads, so the placeholder, which is shared, must be turned
  // away here.
  if (!loaded || loaded->IsPlaceholder()) return result;
  while (loaded->Count() > 0) {
    // Takes ownership of the first entry on each pass, which keeps the order. An entry that is not
    // added is destroyed at the end of the pass.
    std::unique_ptr<TMarkEntry> e = loaded->Delete(0);
    QString s = Trim(e->Short);
    s.replace(u',', u'.');
    // Text that is no number falls back to -1 and fails the test. "4,5" is read as 4.5 and stays;
    // only the copy in s is changed, so the entry keeps its shortcut as written.
    if (StrAsFloatDefDot(s, -1) > -1) result->Add(std::move(e));
  }
  return result;
}

// -------------------------------------------------------------- town sizes

QString TTownsizeDictionary::GetTownList(bool ATown) const {
  // Codes are joined in load order, such as "1,4"; no match gives an empty text.
  QStringList codes;
  for (const TTownSizeEntry* e : *this)
    if (e->Town == ATown) codes << QString::number(e->ID);
  return codes.join(u',');
}

// -------------------------------------------------------- printout subtypes

std::vector<TChoice> TPrintoutSubtypeDictionary::GetChoicesByType(int ATypeCD, TArchivalEntryFilter AArchivalFilter) const {
  std::vector<TChoice> r;
  for (const TPrintoutSubtypeEntry* e : *this) {
    // Archival subtypes are left out only under the Actual filter.
    if (e->TypeCD != ATypeCD || (AArchivalFilter == Actual && e->Archival)) continue;
    r.emplace_back(e->SubtypeCD, e->Name);
  }
  return r;
}

TPrintoutSubtypeEntry* TPrintoutSubtypeDictionary::GetEntryByTypeAndSubtype(int ATypeCD, int ASubtypeCD) const {
  // Both codes have to match; if several entries do, the first in load order is returned.
  for (TPrintoutSubtypeEntry* e : *this)
    if (e->TypeCD == ATypeCD && e->SubtypeCD == ASubtypeCD) return e;
  return NullEntry();
}

// ------------------------------------------------------------- permissions

std::vector<TChoice> TPermissionDictionary::GetChoicesByUserType(const QString& AUserType) const {
  std::vector<TChoice> r;
  for (const TPermissionEntry* e : *this)
    if (EqualNoCase(e->UserType, AUserType)) r.emplace_back(e->ID, e->Name);
  return r;
}

std::vector<TFilterChoice> TPermissionDictionary::GetFilterChoicesByUserType(const QString& AUserType) const {
  std::vector<TFilterChoice> r;
  // The name of the permission fills both the second and the third field of the filter choice.
  for (const TChoice& c : GetChoicesByUserType(AUserType)) r.push_back(TFilterChoice{c.first, c.second, c.second});
  return r;
}

std::vector<TChoice> TPermissionDictionary::GetModuleChoices() const {
  std::vector<TChoice> r;
  for (const TPermissionEntry* e : *this) {
    // The first permission of a module sets both code and spelling: "Adm" (1), "adm" (2) and "Fin"
    // (3) give (1, "Adm") and (3, "Fin").
    const bool seen = std::any_of(r.begin(), r.end(), [&](const TChoice& c) { return EqualNoCase(c.second, e->ModuleName); });
    if (!seen) r.emplace_back(e->ID, e->ModuleName);
  }
  return r;
}

// Works in two steps: finds the charge type in the library's dictionary, then looks up its
// PluginID in this one.
bool TChargePluginDictionary::ChargeWithPlugin(int AChargeType) const {
  const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary();
  const TChargeTypeEntry* type = types->GetByID(AChargeType);
  // An unknown type ends here, so that the PluginID of the null entry is never looked up.
  if (type == TChargeTypeDictionary::NullEntry()) return false;
  return GetByID(type->PluginID) != NullEntry();
}
