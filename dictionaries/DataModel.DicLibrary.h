#pragma once
// The named code lists of the program: the dictionaries stored as tables
// (G_DICTIONARIES rows that are not VIRTUAL), the value dictionaries of the
// shared table DIC_VALUE and the two account-template lists, each read once,
// kept by the name asked for and published to the printout variables. The
// holders of the table dictionaries (TTDictionary) and pseudo-dictionaries
// (TPDictionary) create and load each one on first use.
//
//   TDicLibrary::Instance().GetDictionary("DIC_DOW")->GetByID(1)->Name;
//   TDictManager::LoadAccDics();   // at login; raises EReadDicFailure

#include <QString>

#include <map>
#include <memory>

#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.DidUnits.h"
#include "dictionaries/DataModel.MjrDef.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "platform/core/Classes.h"

class TTAEwdActionsDef;  // dictionaries/DataModel.ActionsDef.h

class TDicLibrary {
public:
  TDicLibrary();
  TDicLibrary(const TDicLibrary&) = delete;
  TDicLibrary& operator=(const TDicLibrary&) = delete;

  // The program's library (made on first use until DictionariesShutDown).
  static TDicLibrary& Instance();

  // The table or value dictionary of that name, loaded when needed; the
  // shared empty dictionary (neither kept nor published) otherwise.
  std::shared_ptr<TCustomDictionary> GetDictionary(const QString& AName);
  // Keeps and publishes the dictionary under its DicName; the shared empty
  // dictionary and a name already held are not taken.
  void Add(const std::shared_ptr<TCustomDictionary>& ADictionary);
  // Drops the dictionaries of that name in any letter case.
  void Remove(const QString& AName);
  // Drops every dictionary held.
  void Clear() { FDictionaries.clear(); }
  bool Holds(const QString& AName) const { return FDictionaries.count(AName) > 0; }
  // Reads the list of table dictionaries unless it is read; false when the read failed.
  bool ReadDefinedDics();
  // Empty before the first read.
  const TStringList* DefinedDics() const { return FDefinedDics.get(); }

private:
  std::shared_ptr<TCustomDictionary> ValueDictionary(const QString& AName);

  std::unique_ptr<TStringList> FDefinedDics;
  std::map<QString, std::shared_ptr<TCustomDictionary>> FDictionaries;
};

class TDictManager {
public:
  // "DIC_ACCTEMPL_V" (kind 0) and "DIC_ACCTEMPL_H" (kind 1); any failed read
  // raises EReadDicFailure("DIC_ACCTEMPL"); an empty table is no failure.
  static void LoadAccDics();
  // Every table dictionary, then the study-type and town-size lists.
  static void LoadDics();
  // Once the list of table dictionaries is read: drops every named
  // dictionary, the typed and the table dictionaries, then reads the
  // account templates again.
  static void Refresh();
};

// The table dictionaries: X(getter, class, slot).
#define TARVO_TABLE_DICTIONARIES(X)           \
  X(GetTDicDicValue, TTDic_DicValue)          \
  X(GetTDicBanks, TTDic_Banks)                \
  X(GetTDicMajorsDef, TTDic_MjrDef)           \
  X(GetTDicRegMajors, TTDic_RegMajors)        \
  X(GetTDicAcceptCond, TTDic_AcceptCond)      \
  X(GetTDicQualif, TTDic_Qualif)              \
  X(GetTDicLabs, TTDic_Labs)                  \
  X(GetTDicTchEng, TTDic_TchEng)              \
  X(GetTDicTchActDef, TTDic_TchActDef)        \
  X(GetTDicOverbase, TTDic_Overbase)          \
  X(GetTDicMark, TTDic_Mark)                  \
  X(GetTDicSchoolMark, TTDic_SchoolMark)      \
  X(GetTDicForenames, TTDic_Forenames)

class TTDictionary {
public:
#define TARVO_TABLE_GETTER(Getter, D) static D* Getter();
  TARVO_TABLE_DICTIONARIES(TARVO_TABLE_GETTER)
#undef TARVO_TABLE_GETTER
  // Frees every table dictionary (in the order of the list above).
  static void Refresh();
  // Frees the banks: the next GetTDicBanks reads them again.
  static void FreeTDicBanks();
};

class TPDictionary {
public:
  static TTAEwdActionsDef* GetPDicActionsDef();
  static TPDic_DidUnits* GetPDicDidUnits();
  static void Release();
};

// The start of the dictionaries: the gateway is set up; the end: the table
// dictionaries, pseudo-dictionaries, the named and the typed libraries are
// dropped, then the gateway.
void DictionariesStartUp();
void DictionariesShutDown();
