/*
 * Turns the code lists of a dictionary into one variable of the printout store. Line texts are
 * split into items, checked for equal length, blanked of separators and joined with "|" before
 * they reach the store. The target is a single replaceable pointer, which TDictionaryStoreScope
 * swaps for a while.
 */
#include "dictionaries/DataModel.Publication.h"

#include "foundation/utils/Logger.Factory.h"
#include "printouts/engine/VariableCUBE.h"

namespace {

// Returning a reference lets the getter and the setter share one pointer, which starts at the
// shared store on first use.
TVariableCUBE*& StoreSlot() {
  static TVariableCUBE* store = &TVariableCUBE::Instance();
  return store;
}

// One item as the store can hold it: "|" separates its items and a line
// break would open a row.
QString Blanked(QString AItem) {
  for (QChar& c : AItem)
    if (c == u'|' || c == u'\r' || c == u'\n') c = u' ';
  return AItem;
}

QString Joined(const QStringList& AItems) {
  QStringList out;
  out.reserve(AItems.size());
  for (const QString& item : AItems) out << Blanked(item);
  return out.join(u'|');
}

}  // namespace

TVariableCUBE* DictionaryStore() { return StoreSlot(); }
void SetDictionaryStore(TVariableCUBE* AStore) { StoreSlot() = AStore; }

// FPrevious is read before the body replaces the store. Nested scopes must end in reverse order to
// restore correctly.
TDictionaryStoreScope::TDictionaryStoreScope(TVariableCUBE* AStore) : FPrevious(DictionaryStore()) {
  SetDictionaryStore(AStore);
}
TDictionaryStoreScope::~TDictionaryStoreScope() { SetDictionaryStore(FPrevious); }

QStringList DictionaryLines(const QString& ALines) {
  if (ALines.isEmpty()) return {};
  QStringList lines = ALines.split(QStringLiteral("\r\n"));
  // Only one end is dropped, so an empty last item survives: "a\r\n\r\n" gives "a" and "".
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool PublishDictionary(const QString& AName, const QStringList& ANames, const QStringList& ACodes,
                       const QStringList& AShortcuts, const QString& AGroup) {
  TVariableCUBE* store = DictionaryStore();
  if (!store) return false;
  if (ANames.size() != ACodes.size() || ANames.size() != AShortcuts.size()) {
    GetLogger(QStringLiteral("error"))
        .Error(QStringLiteral("Słownik %1 nie został opublikowany: listy nazw (%2), kodów (%3) i skrótów (%4) "
                              "mają różne długości")
                   .arg(AName)
                   .arg(ANames.size())
                   .arg(ACodes.size())
                   .arg(AShortcuts.size()),
               QStringLiteral("PublishDictionary"));
    return false;
  }
  // The store takes the shortcuts before the codes, unlike this function's own parameters.
  store->AddVariableDictionary(AName, Joined(ANames), Joined(AShortcuts), Joined(ACodes), AGroup);
  // The store reads "a|" as one item: give back the empty names and
  // shortcuts at the end.
  if (TVariable* v = store->FindVariable(AName)) v->FillDictionaryLists();
  return true;
}

bool PublishDictionaryLines(const QString& AName, const QString& ANames, const QString& ACodes,
                            const QString& AShortcuts, const QString& AGroup) {
  return PublishDictionary(AName, DictionaryLines(ANames), DictionaryLines(ACodes), DictionaryLines(AShortcuts),
                           AGroup);
}
