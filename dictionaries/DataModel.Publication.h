#pragma once
// Publication of loaded code lists to the printout variable store: every
// dictionary library goes through PublishDictionary, so the names, codes and
// shortcuts always reach the store in the same slots.
//
//   PublishDictionary("PDIC_BANKS", Names, Codes, Shortcuts);

#include <QString>
#include <QStringList>

class TVariableCUBE;

// The store dictionaries publish to: the program's shared store unless a
// caller set another one; none (nothing is published) after
// SetDictionaryStore(nullptr).
TVariableCUBE* DictionaryStore();
void SetDictionaryStore(TVariableCUBE* AStore);

// Sets the store for the lifetime of the object and puts the previous one back.
class TDictionaryStoreScope {
public:
  explicit TDictionaryStoreScope(TVariableCUBE* AStore);
  ~TDictionaryStoreScope();
  TDictionaryStoreScope(const TDictionaryStoreScope&) = delete;
  TDictionaryStoreScope& operator=(const TDictionaryStoreScope&) = delete;

private:
  TVariableCUBE* FPrevious;
};

// The items of a CR LF line list: a line end after the last item opens no
// further item; an empty text is no item.
QStringList DictionaryLines(const QString& ALines);

// Publishes one dictionary variable of the items (names, codes and shortcuts
// of the same row belong together). Every "|" and line break inside an item
// becomes a blank. Lists of unequal length are refused with a line in the
// error log; without a store nothing happens. True when published.
bool PublishDictionary(const QString& AName, const QStringList& ANames, const QStringList& ACodes,
                       const QStringList& AShortcuts, const QString& AGroup = QString());
// The same for CR LF line lists.
bool PublishDictionaryLines(const QString& AName, const QString& ANames, const QString& ACodes,
                            const QString& AShortcuts, const QString& AGroup = QString());
