/*
 * Finds, loads and keeps the program's dictionaries. A named request goes to the held ones first,
 * then to the table dictionaries listed by the gateway, and last to the value dictionaries cut out
 * of DIC_VALUE; what is found goes through Add, which also publishes it. The typed dictionaries
 * live in static slots, filled by their getters on first use and emptied by Refresh, Release or
 * shutdown. DictionariesStartUp has to run before the first read, since the reads need the
 * gateway.
 */
#include "dictionaries/DataModel.DicLibrary.h"

#include "dictionaries/DataModel.ActionsDef.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.Publication.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/taExceptions.h"

namespace {

std::unique_ptr<TDicLibrary>& LibrarySlot() {
  static std::unique_ptr<TDicLibrary> library;
  return library;
}

const QString kDicDictionary = QStringLiteral("DIC_DICTIONARY");

// Rows "IDX{#}CD{#}SHT{#}NME{#}ARC{#}{|}" ending with "NONEXT{#}".
std::shared_ptr<TCustomDictionary> FromRows(const QString& AName, const QString& ARows) {
  auto dic = std::make_shared<TCustomDictionary>(AName);
  for (const QString& row : ARows.split(QStringLiteral("{|}"))) {
    const QStringList f = row.split(QStringLiteral("{#}"));
    // Also drops the closing "NONEXT{#}", which splits into two parts, while a full row gives six
    // with the empty one after its last separator.
    if (f.size() < 5) continue;
    auto e = std::make_unique<TBaseDictionaryEntry>();
    const auto number = [](const QString& AText) {
      bool ok = false;
      const int v = AText.trimmed().toInt(&ok);
      return ok ? v : 0;
    };
    e->IDX = number(f[0]);
    e->ID = number(f[1]);
    e->Short = f[2].trimmed();
    e->Name = f[3];
    e->NameEN.clear();
    e->Archival = f[4] == DBCharTrue();
    dic->Add(std::move(e));
  }
  return dic;
}

}  // namespace

TDicLibrary::TDicLibrary() = default;

TDicLibrary& TDicLibrary::Instance() {
  if (!LibrarySlot()) LibrarySlot() = std::make_unique<TDicLibrary>();
  return *LibrarySlot();
}

bool TDicLibrary::ReadDefinedDics() {
  // The list is read successfully once per library; Clear leaves it in place.
  if (FDefinedDics) return true;
  const auto gateway = TDictionaryGatewayFactory::GetGateway();
  if (!gateway) return false;
  auto list = gateway->LoadAllowedDicsList();
  // A failed read is not kept: the next request reads again.
  if (gateway->LastReadFailed()) return false;
  FDefinedDics = std::move(list);
  return true;
}

std::shared_ptr<TCustomDictionary> TDicLibrary::GetDictionary(const QString& AName) {
  // The result may be ignored: after a failed read the held dictionaries are still served.
  ReadDefinedDics();
  const auto held = FDictionaries.find(AName);
  if (held != FDictionaries.end()) return held->second;
  if (FDefinedDics && FDefinedDics->IndexOf(AName) >= 0) {
    auto d = CastDictionary<TCustomDictionary>(TCustomDictionary::GetDictionary(AName));
    // A placeholder is returned but not kept, so the next request tries the table again.
    if (d && !d->IsPlaceholder()) Add(d);
    return d ? d : TCustomDictionary::Placeholder();
  }
  return ValueDictionary(AName);
}

std::shared_ptr<TCustomDictionary> TDicLibrary::ValueDictionary(const QString& AName) {
  // Without DIC_DICTIONARY among the tables there is no value dictionary
  // (asking for it here would ask for itself again).
  const bool listsValues = Holds(kDicDictionary) || (FDefinedDics && FDefinedDics->IndexOf(kDicDictionary) >= 0);
  if (AName.compare(kDicDictionary, Qt::CaseInsensitive) == 0 || !listsValues) return TCustomDictionary::Placeholder();
  const auto dictionaries = GetDictionary(kDicDictionary);
  const TBaseDictionaryEntry* entry = dictionaries->GetByShort(AName);
  // A negative ID marks a name that DIC_DICTIONARY does not list. Otherwise the ID is the code by
  // which the rows of DIC_VALUE are picked.
  if (entry->ID < 0 || dictionaries->IsPlaceholder()) return TCustomDictionary::Placeholder();
  TTDic_DicValue* values = TTDictionary::GetTDicDicValue();
  if (!values->IsLoaded()) return TCustomDictionary::Placeholder();
  auto d = FromRows(AName, values->GetDicByCD(entry->ID));
  Add(d);
  return d;
}

void TDicLibrary::Add(const std::shared_ptr<TCustomDictionary>& ADictionary) {
  // A held name is neither replaced nor published again, so new content needs Remove or Clear
  // first.
  if (!ADictionary || ADictionary->IsPlaceholder() || Holds(ADictionary->DicName)) return;
  FDictionaries.emplace(ADictionary->DicName, ADictionary);
  const TCustomDictionary& d = *ADictionary;
  // All the lists are taken with zero and with all entries, so that names, codes and shortcuts
  // cover the same entries. The "_EN" lines reuse the same codes and shortcuts.
  const QString codes = d.IDs(WithZero, AllEntries);
  const QString shortcuts = d.Shortcuts(WithZero, AllEntries, false);
  PublishDictionaryLines(d.DicName, d.Names(WithZero, AllEntries, false), codes, shortcuts);
  PublishDictionaryLines(d.DicName + QStringLiteral("_EN"), d.NamesEN(WithZero, AllEntries), codes, shortcuts);
}

void TDicLibrary::Remove(const QString& AName) {
  // Walks the whole map because its keys are case-sensitive and several spellings may match. Only
  // the map changes; published lines are not withdrawn.
  for (auto it = FDictionaries.begin(); it != FDictionaries.end();)
    it = it->first.compare(AName, Qt::CaseInsensitive) == 0 ? FDictionaries.erase(it) : std::next(it);
}

// ------------------------------------------------------------------ manager

void TDictManager::LoadAccDics() {
  // Both lists come from one table, split by KIND. If the second read fails, the first list has
  // already been added.
  for (int kind : {0, 1}) {
    std::shared_ptr<TCustomDictionary> d;
    try {
      const auto gateway = TDictionaryGatewayFactory::GetGateway();
      if (!gateway) throw EReadDicFailure(QStringLiteral("DIC_ACCTEMPL"));
      d = gateway->GetDictionary(QStringLiteral("DIC_ACCTEMPL"), QStringLiteral("KIND=%1").arg(kind),
                                 QStringLiteral("IDX"),
                                 kind == 0 ? QStringLiteral("DIC_ACCTEMPL_V") : QStringLiteral("DIC_ACCTEMPL_H"));
      if (gateway->LastReadFailed()) throw EReadDicFailure(QStringLiteral("DIC_ACCTEMPL"));
    } catch (const EReadDicFailure&) {
      // Passed on unchanged; the handler below turns other exceptions into the same type, so
      // callers need to catch only one.
      throw;
    } catch (const Exception&) {
      throw EReadDicFailure(QStringLiteral("DIC_ACCTEMPL"));
    }
    TDicLibrary::Instance().Add(d);
  }
}

void TDictManager::LoadDics() {
  TDicLibrary& library = TDicLibrary::Instance();
  if (library.ReadDefinedDics()) {
    const TStringList& names = *library.DefinedDics();
    // Called for its effect: each dictionary is loaded, kept and published.
    for (int i = 0; i < names.Count(); ++i) library.GetDictionary(names.Get(i));
  }
  TPseudoDicLibrary::Instance().StudyTypeDictionary();
  TPseudoDicLibrary::Instance().TownsizeDictionary();
}

void TDictManager::Refresh() {
  TDicLibrary& library = TDicLibrary::Instance();
  if (!library.DefinedDics()) return;
  // Has to come before LoadAccDics, since Add would skip the account templates while their names
  // are held. Shared pointers already handed out stay valid, with the old content.
  library.Clear();
  TPseudoDicLibrary::Instance().Refresh();
  TTDictionary::Refresh();
  LoadAccDics();
}

// ------------------------------------------------------- table dictionaries

namespace {

// Defines one slot function per table dictionary, for example GetTDicBanksSlot; the getters and
// the resets below build the same name from the list in the header.
#define TARVO_TABLE_SLOT(Getter, D)          \
  std::unique_ptr<D>& Getter##Slot() {       \
    static std::unique_ptr<D> slot;          \
    return slot;                             \
  }
TARVO_TABLE_DICTIONARIES(TARVO_TABLE_SLOT)
#undef TARVO_TABLE_SLOT

std::unique_ptr<TTAEwdActionsDef>& ActionsDefSlot() {
  static std::unique_ptr<TTAEwdActionsDef> slot;
  return slot;
}

std::unique_ptr<TPDic_DidUnits>& DidUnitsSlot() {
  static std::unique_ptr<TPDic_DidUnits> slot;
  return slot;
}

}  // namespace

// The slot keeps ownership, so callers must not delete the pointer or hold it across a Refresh. It
// is not null even when the load failed; IsLoaded tells, and the next call loads again.
#define TARVO_TABLE_GETTER(Getter, D)                   \
  D* TTDictionary::Getter() {                           \
    auto& slot = Getter##Slot();                        \
    if (!slot) slot = std::make_unique<D>();            \
    if (!slot->IsLoaded()) slot->Load();                \
    return slot.get();                                  \
  }
TARVO_TABLE_DICTIONARIES(TARVO_TABLE_GETTER)
#undef TARVO_TABLE_GETTER

void TTDictionary::FreeTDicBanks() { GetTDicBanksSlot().reset(); }

void TTDictionary::Refresh() {
#define TARVO_TABLE_RESET(Getter, D) Getter##Slot().reset();
  TARVO_TABLE_DICTIONARIES(TARVO_TABLE_RESET)
#undef TARVO_TABLE_RESET
}

// The definitions have a slot outside the table list, so TTDictionary::Refresh leaves them loaded;
// Release frees them.
TTAEwdActionsDef* TPDictionary::GetPDicActionsDef() {
  auto& slot = ActionsDefSlot();
  if (!slot) slot = std::make_unique<TTAEwdActionsDef>();
  if (!slot->IsLoaded()) slot->Load();
  return slot.get();
}

TPDic_DidUnits* TPDictionary::GetPDicDidUnits() {
  auto& slot = DidUnitsSlot();
  if (!slot) slot = std::make_unique<TPDic_DidUnits>(QStringLiteral("PDic_DidUnits"));
  if (!slot->IsLoaded()) slot->Load(QString());
  return slot.get();
}

void TPDictionary::Release() {
  ActionsDefSlot().reset();
  DidUnitsSlot().reset();
}

void DictionariesStartUp() { TDictionaryGatewayFactory::SetUp(QStringLiteral("TDictionaryGateway")); }

void DictionariesShutDown() {
  TTDictionary::Refresh();
  TPDictionary::Release();
  // Resets the slot directly, because Instance would create a library just to drop it. A later
  // Instance call starts with an empty one.
  LibrarySlot().reset();
  TPseudoDicLibrary::Instance().Refresh();
  TDictionaryGatewayFactory::TearDown();
}
