#pragma once
// Code lists into combo boxes and multi-choice filters: from a dictionary of
// the library (by name), from a configurable dictionary, from two columns of
// a read table or from given CR LF line lists, with or without an extra
// first entry, then an entry selected; and the question that lets the user
// choose one value of a dictionary.
//
// A combo holds the items shown and their keys; the texts put before the
// lists (AKeysBefore, AItemsBefore) end with a line break. A first entry
// (AFirstEntry) is the key "0" with that caption.

#include <QString>
#include <memory>

class TDbTable;
class TGenericDic;
class TLigComboBox;
class TLigFilter;

void TOOL_FillComboFromDictionary(TLigComboBox* ACombo, const QString& ADicName, bool AArchival, bool AWithoutZero,
                                  bool AShortAsKeys, const QString& AKeysBefore, const QString& AItemsBefore,
                                  int AItemIndex);
void TOOL_FillComboFromDictionaryAndSelect(TLigComboBox* ACombo, const QString& ADicName, bool AArchival,
                                           bool AWithoutZero, bool AShortAsKeys, const QString& AKeysBefore,
                                           const QString& AItemsBefore, const QString& AKey);
void TOOL_FillComboFromGenericDic(TLigComboBox* ACombo, const std::shared_ptr<TGenericDic>& ADic, bool AArchival,
                                  bool AWithoutZero, bool AShortAsKeys, const QString& AKeysBefore,
                                  const QString& AItemsBefore, int AItemIndex);
// The key selected when given, else the first entry when there is one, else
// nothing.
void TOOL_FillComboFromDictionaryByKey(TLigComboBox* ACombo, const QString& ADicName, bool AShortAsItems,
                                       const QString& AFirstEntry, const QString& AKey);
void TOOL_FillComboFromGenericDicByKey(TLigComboBox* ACombo, const std::shared_ptr<TGenericDic>& ADic,
                                       bool AShortAsItems, const QString& AFirstEntry, const QString& AKey);
// Columns by field number (from 1); rows whose key is 0 left out when asked.
void TOOL_FillComboFromTable(TLigComboBox* ACombo, TDbTable* ATable, int AKeyField, int AItemField,
                             bool ASkipZeroKeys, const QString& AKeysBefore, const QString& AItemsBefore,
                             int AItemIndex);
void TOOL_FillCombo(TLigComboBox* ACombo, const QString& AKeys, const QString& AItems, int AItemIndex);
void TOOL_FillComboAndSelectKey(TLigComboBox* ACombo, const QString& AKeys, const QString& AItems,
                                const QString& AKey);

// The filter gets codes, names and short names and is reset to no choice.
void TOOL_FillFilterFromDictionary(TLigFilter* AFilter, const QString& ADicName, const QString& AFirstEntry,
                                   bool ANamesAsShort, bool AShortAsCodes);
void TOOL_FillFilterFromGenericDic(TLigFilter* AFilter, const std::shared_ptr<TGenericDic>& ADic,
                                   const QString& AFirstEntry, bool ANamesAsShort, bool AShortAsCodes);
void TOOL_InitFilterItems(TLigFilter* AFilter, const QString& ACodes, const QString& ANames, const QString& AShorts,
                          const QString& AFirstEntry, bool ANamesAsShort, bool AShortAsCodes);

// The message box with a combo of the dictionary (no zero entry), buttons
// "OK" and "Anuluj": true with the chosen key on OK.
bool GetValueDictionary(QString& AKey, const QString& AQuestion, const QString& ADicName);
