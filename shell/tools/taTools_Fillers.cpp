/*
 * Loads parallel lists of keys and captions into combos and filters and then sets the selection.
 * Each source is first reduced to CR LF texts, the dictionaries through TLists, and the texts are
 * split into lines only when the control takes them. A key belongs to its caption by line number
 * alone, so whatever is put before one list needs the same number of lines before the other. The
 * selection comes last, because it is an index into the lists just loaded. GetValueDictionary
 * reuses the combo filler inside a modal box.
 */
#include "shell/tools/taTools_Fillers.h"

#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "foundation/table/DbTable.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"

namespace {

constexpr int kDropDownLines = 12;

// The lines of a CR LF text (a last line break ends the last line).
std::unique_ptr<TStringList> LinesOf(const QString& AText) {
  auto lines = std::make_unique<TStringList>();
  lines->SetText(AText);
  return lines;
}

QString WithFirst(const QString& AFirst, const QString& AText) {
  return AFirst.isEmpty() ? AText : AFirst + QStringLiteral("\r\n") + AText;
}

// Leaves the selection to the caller, who must set it after this call. ACombo is used unchecked
// here, so the public functions return on null first.
void Fill(TLigComboBox* ACombo, const QString& AKeys, const QString& AItems) {
  ACombo->SetItems(*LinesOf(AItems));
  ACombo->SetKeyItems(*LinesOf(AKeys));
  ACombo->SetDropDownCount(kDropDownLines);
}

// Compares the whole text without trimming and takes the first of equal keys. A missing key gives
// -1, which callers pass on as "nothing selected".
int IndexOfKey(TLigComboBox* ACombo, const QString& AKey) {
  const TStringList& keys = ACombo->KeyItems();
  for (int i = 0; i < keys.Count(); ++i)
    if (keys[i] == AKey) return i;
  return -1;
}

// The key when given, else the first entry when there is one, else nothing.
void SelectByKey(TLigComboBox* ACombo, const QString& AKey, bool AFirstEntry) {
  int index = AKey.isEmpty() ? -1 : IndexOfKey(ACombo, AKey);
  // Also catches a key that was given but is not in the list: "9" among 0, 5, 7 ends at index 0
  // with a first entry, and at -1 without one.
  if (index < 0 && AFirstEntry) index = 0;
  ACombo->SetItemIndex(index);
}

struct TLists {
  QString IDs, Names, Shorts;
};

// The same two filters go into all three calls; with different ones the IDs, names and short names
// would no longer match line by line.
TLists LibraryLists(const QString& ADicName, bool AArchival, bool AWithoutZero) {
  const auto dic = TDicLibrary::Instance().GetDictionary(ADicName);
  const TZeroEntryFilter zero = AWithoutZero ? WithoutZero : WithZero;
  const TArchivalEntryFilter arc = AArchival ? AllEntries : Actual;
  return {dic->IDs(zero, arc), dic->Names(zero, arc, false), dic->Shortcuts(zero, arc, false)};
}

TLists GenericLists(const std::shared_ptr<TGenericDic>& ADic, bool AArchival, bool AWithoutZero) {
  // A missing dictionary counts as an empty one, so the combo still gets its first entry or the
  // texts put before the lists.
  if (!ADic) return {};
  const auto field = [&](const char* AName) {
    return AWithoutZero ? ADic->GetFields(QString::fromLatin1(AName), AArchival)
                        : ADic->GetFieldsZero(QString::fromLatin1(AName), AArchival);
  };
  return {field("cd"), field("nme"), field("sht")};
}

void FillFromLists(TLigComboBox* ACombo, const TLists& ALists, bool AShortAsKeys, const QString& AKeysBefore,
                   const QString& AItemsBefore) {
  // Plain concatenation: "0\r\n" before "5\r\n7" gives the keys 0, 5, 7, while "0" without its
  // line break would melt into "05".
  Fill(ACombo, AKeysBefore + (AShortAsKeys ? ALists.Shorts : ALists.IDs), AItemsBefore + ALists.Names);
}

void FillByKey(TLigComboBox* ACombo, const TLists& ALists, bool AShortAsItems, const QString& AFirstEntry,
               const QString& AKey) {
  // One test decides for both lists, so the key "0" and its caption are added together or not at
  // all.
  const bool first = !AFirstEntry.isEmpty();
  Fill(ACombo, first ? WithFirst(QStringLiteral("0"), ALists.IDs) : ALists.IDs,
       WithFirst(AFirstEntry, AShortAsItems ? ALists.Shorts : ALists.Names));
  SelectByKey(ACombo, AKey, first);
}

}  // namespace

// ------------------------------------------------------------ combos

void TOOL_FillComboFromDictionary(TLigComboBox* ACombo, const QString& ADicName, bool AArchival, bool AWithoutZero,
                                  bool AShortAsKeys, const QString& AKeysBefore, const QString& AItemsBefore,
                                  int AItemIndex) {
  if (!ACombo) return;
  FillFromLists(ACombo, LibraryLists(ADicName, AArchival, AWithoutZero), AShortAsKeys, AKeysBefore, AItemsBefore);
  ACombo->SetItemIndex(AItemIndex);
}

void TOOL_FillComboFromDictionaryAndSelect(TLigComboBox* ACombo, const QString& ADicName, bool AArchival,
                                           bool AWithoutZero, bool AShortAsKeys, const QString& AKeysBefore,
                                           const QString& AItemsBefore, const QString& AKey) {
  if (!ACombo) return;
  FillFromLists(ACombo, LibraryLists(ADicName, AArchival, AWithoutZero), AShortAsKeys, AKeysBefore, AItemsBefore);
  // No fallback here, unlike SelectByKey: an unknown key leaves nothing selected, even if the
  // lists begin with an extra entry.
  ACombo->SetItemIndex(IndexOfKey(ACombo, AKey));
}

void TOOL_FillComboFromGenericDic(TLigComboBox* ACombo, const std::shared_ptr<TGenericDic>& ADic, bool AArchival,
                                  bool AWithoutZero, bool AShortAsKeys, const QString& AKeysBefore,
                                  const QString& AItemsBefore, int AItemIndex) {
  if (!ACombo) return;
  FillFromLists(ACombo, GenericLists(ADic, AArchival, AWithoutZero), AShortAsKeys, AKeysBefore, AItemsBefore);
  ACombo->SetItemIndex(AItemIndex);
}

void TOOL_FillComboFromDictionaryByKey(TLigComboBox* ACombo, const QString& ADicName, bool AShortAsItems,
                                       const QString& AFirstEntry, const QString& AKey) {
  if (!ACombo) return;
  // Current entries without the dictionary's own zero entry, so that the "0" of AFirstEntry does
  // not meet a second one.
  FillByKey(ACombo, LibraryLists(ADicName, false, true), AShortAsItems, AFirstEntry, AKey);
}

void TOOL_FillComboFromGenericDicByKey(TLigComboBox* ACombo, const std::shared_ptr<TGenericDic>& ADic,
                                       bool AShortAsItems, const QString& AFirstEntry, const QString& AKey) {
  if (!ACombo) return;
  // The archival flag is true here but false in the library variant above, so the two do not offer
  // the same range of entries.
  FillByKey(ACombo, GenericLists(ADic, true, true), AShortAsItems, AFirstEntry, AKey);
}

void TOOL_FillComboFromTable(TLigComboBox* ACombo, TDbTable* ATable, int AKeyField, int AItemField,
                             bool ASkipZeroKeys, const QString& AKeysBefore, const QString& AItemsBefore,
                             int AItemIndex) {
  if (!ACombo || !ATable) return;
  QString keys = AKeysBefore, items = AItemsBefore;
  // The loop moves the table's current row and does not put it back; a caller that needs its
  // position must restore it.
  ATable->First();
  for (int r = 0; r < ATable->Count(); ++r) {
    const QString key = ATable->GetFieldCurRec(AKeyField);
    // Trimmed for the test only: " 0" is skipped too, while the keys that stay are stored as read.
    if (!(ASkipZeroKeys && key.trimmed() == QLatin1String("0"))) {
      // Every row ends with its own line break, so an empty caption still takes a line and the
      // later captions stay beside their keys.
      keys += key + QStringLiteral("\r\n");
      items += ATable->GetFieldCurRec(AItemField) + QStringLiteral("\r\n");
    }
    ATable->NextRow();
  }
  Fill(ACombo, keys, items);
  ACombo->SetItemIndex(AItemIndex);
}

void TOOL_FillCombo(TLigComboBox* ACombo, const QString& AKeys, const QString& AItems, int AItemIndex) {
  if (!ACombo) return;
  Fill(ACombo, AKeys, AItems);
  ACombo->SetItemIndex(AItemIndex);
}

void TOOL_FillComboAndSelectKey(TLigComboBox* ACombo, const QString& AKeys, const QString& AItems,
                                const QString& AKey) {
  if (!ACombo) return;
  Fill(ACombo, AKeys, AItems);
  ACombo->SetItemIndex(IndexOfKey(ACombo, AKey));
}

// ------------------------------------------------------------ filters

void TOOL_InitFilterItems(TLigFilter* AFilter, const QString& ACodes, const QString& ANames, const QString& AShorts,
                          const QString& AFirstEntry, bool ANamesAsShort, bool AShortAsCodes) {
  if (!AFilter) return;
  const bool first = !AFirstEntry.isEmpty();
  const QString codes = first ? WithFirst(QStringLiteral("0"), ACodes) : ACodes;
  const QString names = WithFirst(AFirstEntry, ANames);
  const QString shorts = WithFirst(AFirstEntry, AShorts);
  // With AShortAsCodes the first entry's code is its caption instead of "0", because the short
  // names already carry AFirstEntry. ANamesAsShort changes only the third list, not the codes.
  AFilter->InitItems(*LinesOf(AShortAsCodes ? shorts : codes), *LinesOf(names),
                     *LinesOf(ANamesAsShort ? names : shorts), nullptr);
  AFilter->ResetAll(true);
}

void TOOL_FillFilterFromDictionary(TLigFilter* AFilter, const QString& ADicName, const QString& AFirstEntry,
                                   bool ANamesAsShort, bool AShortAsCodes) {
  const TLists l = LibraryLists(ADicName, false, true);
  TOOL_InitFilterItems(AFilter, l.IDs, l.Names, l.Shorts, AFirstEntry, ANamesAsShort, AShortAsCodes);
}

void TOOL_FillFilterFromGenericDic(TLigFilter* AFilter, const std::shared_ptr<TGenericDic>& ADic,
                                   const QString& AFirstEntry, bool ANamesAsShort, bool AShortAsCodes) {
  const TLists l = GenericLists(ADic, true, true);
  TOOL_InitFilterItems(AFilter, l.IDs, l.Names, l.Shorts, AFirstEntry, ANamesAsShort, AShortAsCodes);
}

// ------------------------------------------------------------ the value question

bool GetValueDictionary(QString& AKey, const QString& AQuestion, const QString& ADicName) {
  try {
    auto* box = Make<TfrmMonit>(Application ? static_cast<TComponent*>(Application) : nullptr);
    // Frees the box on every way out of the try block, exceptions included. The key is copied into
    // AKey before that happens.
    struct TFree {
      TfrmMonit* Box;
      ~TFree() { Box->Free(); }
    } freeBox{box};
    box->ValuePrompt = true;
    auto* combo = Make<TLigComboBox>(box);
    combo->SetName(QStringLiteral("cbDictionary"));
    combo->SetParent(box->pValues);
    combo->SetCaption(ADicName);
    // The combo takes the place of the box's own value field, which is hidden below, but with a
    // fixed width of 300.
    combo->SetBounds(box->eValue->Left(), box->eValue->Top(), 300, box->eValue->Height());
    TOOL_FillComboFromDictionary(combo, ADicName, false, true, false, QString(), QString(), -1);
    box->eValue->Hide();
    combo->Show();
    box->pValues->Show();
    // Any other answer leaves AKey as the caller passed it.
    if (box->ShowModal(AQuestion, motQuestion) != mrYes) return false;
    AKey = combo->SelectedKey();
    return true;
  } catch (...) {
    MsgError(QStringLiteral("(GetValueDictionary) General error !"));
    return false;
  }
}
