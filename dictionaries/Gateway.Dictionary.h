#pragma once
// The dictionary gateway: the one place where typed dictionaries are read
// from the database. Every operation reads its table in full (250 rows a
// request), makes a new dictionary under the caller's name (or the alias)
// and adds one entry per row, the first row of a code winning. A read that
// brings no rows gives the dictionary class's shared placeholder "NULL";
// LastReadFailed() then tells a failed read from an empty table.

#include <QString>

#include <memory>

#include "dictionaries/DataModel.Dictionary.Entries.h"
#include "platform/core/Classes.h"

class TCustomDictionary;
class TChargeTypeDictionary;
class TChargePluginDictionary;
class TVATDictionary;
class TStudySystemDictionary;
class TStudyTypeDictionary;
class TDissTypeDictionary;
class TFinancialAccountDictionary;
class TDBAccessTableDictionary;
class TMajorsDictionary;
class TDidUnitsDictionary;
class TPracticeKindDictionary;
class TApplicationTypeDictionary;
class TApplicationStatusDictionary;
class TSemesterDictionary;
class TMarknoDictionary;
class TMarkDictionary;
class TSELSDictionary;
class TActionsDefDictionary;
class TUserFunctionsDictionary;
class TPhotoStatusDictionary;
class TCountryDictionary;
class TTownsizeDictionary;
class TPrintoutSubtypeDictionary;
class TPermissionDictionary;
class TRegConfGroupDictionary;

// The typed operations: X(operation, dictionary class).
#define TARVO_DICTIONARY_OPERATIONS(X) \
  X(GetDictionary, TCustomDictionary) \
  X(GetDidUnitsDictionary, TDidUnitsDictionary) \
  X(GetChargeTypeDictionary, TChargeTypeDictionary) \
  X(GetChargePluginDictionary, TChargePluginDictionary) \
  X(GetVATDictionary, TVATDictionary) \
  X(GetStudySystemDictionary, TStudySystemDictionary) \
  X(GetStudyTypeDictionary, TStudyTypeDictionary) \
  X(GetFinancialAccountDictionary, TFinancialAccountDictionary) \
  X(GetDBAccessTableDictionary, TDBAccessTableDictionary) \
  X(GetMajorsDictionary, TMajorsDictionary) \
  X(GetPracticeKindDictionary, TPracticeKindDictionary) \
  X(GetApplicationTypeDictionary, TApplicationTypeDictionary) \
  X(GetApplicationStatusDictionary, TApplicationStatusDictionary) \
  X(GetSemesterDictionary, TSemesterDictionary) \
  X(GetMarknoDictionary, TMarknoDictionary) \
  X(GetMarkDictionary, TMarkDictionary) \
  X(GetSELSDictionary, TSELSDictionary) \
  X(GetActionsDefDictionary, TActionsDefDictionary) \
  X(GetUserFunctionsDictionary, TUserFunctionsDictionary) \
  X(GetPhotoStatusDictionary, TPhotoStatusDictionary) \
  X(GetCountryDictionary, TCountryDictionary) \
  X(GetDissTypeDictionary, TDissTypeDictionary) \
  X(GetTownsizeDictionary, TTownsizeDictionary) \
  X(GetPrintoutSubtypeDictionary, TPrintoutSubtypeDictionary) \
  X(GetPermissionDictionary, TPermissionDictionary) \
  X(GetRegConfGroupDictionary, TRegConfGroupDictionary)

// Name: the dictionary's name (for GetDictionary also the table read);
// Where: a condition without WHERE; Order: an ORDER BY list without the
// words; Alias: when not empty, the name the dictionary gets instead.
#define TARVO_DICTIONARY_OPERATION(Op, D) \
  virtual std::shared_ptr<D> Op(const QString& Name, const QString& Where, const QString& Order, const QString& Alias) = 0;

class IDictionaryGateway {
public:
  virtual ~IDictionaryGateway() = default;
  // The names of the dictionaries stored as tables (G_DICTIONARIES rows not
  // VIRTUAL), in the order read; lookups ignore case. Owned by the caller.
  virtual std::unique_ptr<TStringList> LoadAllowedDicsList() = 0;
  TARVO_DICTIONARY_OPERATIONS(TARVO_DICTIONARY_OPERATION)
  // True when the last operation's read failed (an error reply, a statement
  // that could not be sent, a lost link), false after rows or an empty table.
  virtual bool LastReadFailed() const = 0;
};
#undef TARVO_DICTIONARY_OPERATION

// A plain table name (letters, digits, "_" and "$", not starting with a
// digit): the only dictionary names that may become the table of a statement.
bool IsDictionaryTableName(const QString& AName);

class TDictionaryGatewayFactory {
public:
  // Creates the gateway when the slot is empty and AGatewayClass is exactly
  // "TDictionaryGateway"; anything else does nothing.
  static void SetUp(const QString& AGatewayClass);
  // The gateway; empty before SetUp.
  static std::shared_ptr<IDictionaryGateway> GetGateway();
  // Clears the slot (at the end of the program; tests).
  static void TearDown();
};
