#pragma once
// What the pick dialogs read of the dictionaries, kept apart from the dialog
// code: the dictionaries' headers and the multi-type dialog's both declare a
// TFilterChoice of their own.

#include <QString>
#include <utility>
#include <vector>

class TCustomDictionary;
using TDictPairs = std::vector<std::pair<int, QString>>;

struct TDictTexts {
  QString Codes, Names, Shortcuts;
};

// Without the code-0 entry, archival entries included (their names without
// the archival mark).
TDictTexts DictionaryTexts(const TCustomDictionary& ADictionary);
TDictTexts LibraryDictionaryTexts(const QString& ADicName);
TDictPairs LibraryDictionaryChoices(const QString& ADicName);
