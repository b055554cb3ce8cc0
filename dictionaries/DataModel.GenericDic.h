#pragma once
// Configurable dictionaries: code lists that an administrator defines as
// data. Every one has the six standard columns (cd, idx, nme, nme_en, sht,
// arc) and any number of extra typed columns; an extra column may hold the
// code of an entry of another configurable dictionary, which the managers
// turn into a reference to that entry (JoinEntry).
//
//   auto dic = TDicManager::GetInstance().GetByName("DIC_PROFILE");
//   dic->GetByCD(1)->Name();
//   dic->GetFieldsZero("nme", true);   // one line per entry, CR LF after each

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/SysUtils.h"

enum TDicFieldType { dftString, dftBoolean, dftInteger, dftFloat, dftDateTime, dftDate, dftDictionary };

class DicTypeConverter {
public:
  // Letter case ignored; an unknown or empty text is dftString.
  static TDicFieldType StringToDicType(const QString& AText);
  static QString DicTypeToString(TDicFieldType AType);
};

// Column names are lower-cased in their ASCII letters only.
QString DicColumnName(const QString& AName);

class TDicColumn {
public:
  explicit TDicColumn(const QString& AName);
  const QString& Name() const { return FName; }
  bool IsComplex() const { return ColType == dftDictionary; }

  int ID = 0;
  int IDX = 0;
  QString ColLabel;
  QString ColLabelSht;
  bool Required = false;
  TDicFieldType ColType = dftString;
  QVariant Default;
  int MaxLength = 0;
  QString DicName;

private:
  QString FName;
};

using TDicColumnPtr = std::shared_ptr<TDicColumn>;
using TDicDefaults = std::map<QString, TDicColumnPtr>;

// The six standard columns every configurable dictionary has (shared, never changed).
const TDicDefaults& DicDefaultColumns();
bool IsDefaultDicColumn(const QString& AName);

class TDicDescriptor {
public:
  TDicDescriptor();
  // The columns ordered by IDX, taken once at the first call.
  const std::vector<TDicColumnPtr>& Columns();
  QString Caption() const { return FCaption.isEmpty() ? Name : FCaption; }
  void SetCaption(const QString& AValue) { FCaption = AValue; }

  int ID = -1;
  QString Name;
  QString Description;
  QString Rights;
  bool Archival = false;
  QString Params;
  QString DisplayField;
  bool IsVirtual = false;
  TDicDefaults Defaults;
  QString ExtraEditor;
  TDateTime CacheTime;

private:
  QString FCaption;
  std::vector<TDicColumnPtr> FColumns;
  bool FColumnsTaken = false;
};

class TGenericDic;

// One entry: values by lower-cased column name. A resolved dictionary column
// holds a reference to an entry of another dictionary and keeps that
// dictionary alive.
class TDicEntry {
public:
  QString Name() const { return GetString(QStringLiteral("nme")); }
  QString NameEn() const { return GetString(QStringLiteral("nme_en")); }
  QString Short() const { return GetString(QStringLiteral("sht")); }
  // 0 when the value is no number (a NULL order, say).
  int CD() const;
  int IDX() const;
  bool Archival() const { return GetBool(QStringLiteral("arc")); }

  // A missing column raises EListError; a value of another kind EConvertError.
  int GetInt(const QString& AName) const;
  QString GetString(const QString& AName) const;
  float GetSingle(const QString& AName) const;
  // A day count, or a date "yyyy-MM-dd" with an optional time "hh:mm:ss".
  TDateTime GetDate(const QString& AName) const;
  // True when the text starts with "T" or "t".
  bool GetBool(const QString& AName) const;
  // The entry a resolved column refers to; "Obiekt nie istnieje" otherwise.
  const TDicEntry* GetEntry(const QString& AName) const;
  bool Has(const QString& AName) const;

  void AddField(const QString& AName, const QVariant& AValue);
  void JoinEntry(const QString& AName, std::shared_ptr<const TGenericDic> ADic, const TDicEntry* AEntry);

private:
  struct TJoined {
    std::shared_ptr<const TGenericDic> Dic;
    const TDicEntry* Entry = nullptr;
  };
  const QVariant& Value(const QString& AName) const;

  std::map<QString, QVariant> FValues;
  std::map<QString, TJoined> FJoined;
};

using TDicChoices = std::vector<std::pair<int, QString>>;

class TGenericDic {
public:
  // Raises "Argument Error" without a descriptor.
  explicit TGenericDic(std::unique_ptr<TDicDescriptor> ADescriptor);
  TGenericDic(const TGenericDic&) = delete;
  TGenericDic& operator=(const TGenericDic&) = delete;

  TDicDescriptor& Descriptor() const { return *FDescriptor; }
  // Stores the entry under its code (replacing one of the same code); the
  // sorted snapshot and the empty entry are taken again at their next use.
  void AddEntry(std::unique_ptr<TDicEntry> AEntry);
  const TDicEntry* GetByCD(int ACD) const;
  // The held entry of that code for changing in place; none when absent.
  TDicEntry* EditByCD(int ACD);
  // Exact, letter case included.
  const TDicEntry* GetByShort(const QString& AShort) const;
  // The name upper-cased in its ASCII letters contains the pattern so
  // upper-cased (at its start with ABeginOnly).
  const TDicEntry* GetByNamePart(const QString& APattern, bool ABeginOnly) const;
  const TDicEntry* GetEmptyEntry() const;
  // The entries ordered by IDX.
  const std::vector<const TDicEntry*>& Entries() const;
  // (code, display text) of every entry; the display column is "nme" when
  // the descriptor names none.
  TDicChoices GetChoices() const;
  // One line per entry but code 0 (archival ones only with AArc), each
  // ending with CR LF; the empty entry's line when none is left.
  QString GetFields(const QString& AName, bool AArc) const;
  // The same led by the line of the code-0 entry (or the empty entry).
  QString GetFieldsZero(const QString& AName, bool AArc) const;
  bool HasExtraEditor() const { return !FDescriptor->ExtraEditor.trimmed().isEmpty(); }
  bool IsComplex() const;
  int Count() const { return int(FEntries.size()); }

private:
  QString Lines(const QString& AName, bool AArc) const;

  mutable std::unique_ptr<TDicEntry> FEmptyEntry;
  std::unique_ptr<TDicDescriptor> FDescriptor;
  std::map<int, std::unique_ptr<TDicEntry>> FEntries;
  mutable std::vector<const TDicEntry*> FEntriesSorted;
  mutable bool FSorted = false;
};

using TGenericDicPtr = std::shared_ptr<TGenericDic>;

// The clock of the configurable dictionaries (when a descriptor was read,
// how old a cached one is): the system clock unless a test sets another;
// an empty function puts the system clock back.
void SetDicClock(std::function<TDateTime()> AClock);
TDateTime DicNow();
