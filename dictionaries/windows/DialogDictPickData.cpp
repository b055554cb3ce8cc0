/*
 * Reads codes and texts from the dictionaries for the pick dialogs, with the same WithoutZero and
 * AllEntries arguments throughout.
 */
#include "dictionaries/windows/DialogDictPickData.h"

#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"

TDictTexts DictionaryTexts(const TCustomDictionary& ADictionary) {
  return {ADictionary.IDs(WithoutZero, AllEntries), ADictionary.Names(WithoutZero, AllEntries, false),
          ADictionary.Shortcuts(WithoutZero, AllEntries, false)};
}

TDictTexts LibraryDictionaryTexts(const QString& ADicName) {
  return DictionaryTexts(*TDicLibrary::Instance().GetDictionary(ADicName));
}

TDictPairs LibraryDictionaryChoices(const QString& ADicName) {
  // The local pointer keeps the dictionary alive while its choices are read.
  const std::shared_ptr<TCustomDictionary> dic = TDicLibrary::Instance().GetDictionary(ADicName);
  return dic->Choices(WithoutZero, AllEntries, QString());
}
