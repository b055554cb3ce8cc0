#pragma once
// The program's one store of printout variables: windows, dictionaries and
// the report canvas put values in; templates read them back through "$"
// references (a name, optionally with a bracket part: "[SUM]", "[COUNT]",
// "NME^code" ...), walk lists while a loop runs and sort lists together.
//
// Names are case-insensitive: the store upper-cases every name it is given
// (Polish letters included) before it uses it as a key.

#include "platform/core/Classes.h"
#include "platform/core/DateTime.h"
#include "printouts/engine/StringHash.h"
#include "printouts/engine/Variable.h"
#include "printouts/engine/VariableOperations.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct TVariableOperationDescriptor {
  QString variableName;
  int operationCode = 0;
  QString argument;
};

struct TVariableSortDescriptor {
  TVariable* variable = nullptr;
  TVariableCompareType compareType = vstString;
};

class TVariableCUBE {
public:
  TVariableCUBE();
  ~TVariableCUBE();
  TVariableCUBE(const TVariableCUBE&) = delete;
  TVariableCUBE& operator=(const TVariableCUBE&) = delete;

  // The shared store, created on first use and kept to the end.
  static TVariableCUBE& Instance();

  // ------------------------------------------------------------- adding
  void AddVariableString(const QString& AName, const QString& AText, const QString& AGroup = QString());
  // A copy of AList; with ADropFirst its row 0 (a header) is dropped.
  void AddVariableDBList(const QString& AName, const TStrings& AList, const QString& AGroup, bool ADropFirst);
  // The lines taken whole, as the copy above makes them of a list of them
  // (ANullsEmptied: no line is the null text, none need be looked at).
  void AddVariableDBLines(const QString& AName, QStringList ALines, const QString& AGroup,
                          bool ANullsEmptied = false);
  // The same list, its lines made by AMake only when the variable is first
  // found, serialised or altered (a template reads a few of a table's many
  // columns): AMake keeps what it reads until then. ACount: its rows.
  void AddVariableDBLinesLater(const QString& AName, std::function<QStringList()> AMake, int ACount,
                               const QString& AGroup, bool ANullsEmptied = false);
  // The rows of AText cut at line breaks; an empty text gives one empty row.
  void AddVariableDBList(const QString& AName, const QString& AText, const QString& AGroup = QString());
  // Three "|"-separated texts of the same length; the empty row of code "0"
  // is put in front unless some item has the code "0".
  void AddVariableDictionary(const QString& AName, const QString& ANames, const QString& AShortcuts,
                             const QString& ACodes, const QString& AGroup = QString());
  // A dictionary of the items with the codes "0", "1", ...
  void AddVariableArray(const QString& AName, const TStrings& AList, const QString& AGroup = QString());
  // Sets the element of key AKey of an array variable (created when missing).
  void AddArrayVar(const QString& AName, const QString& AValue, const QString& AKey,
                   const QString& AGroup = QString());

  // ----------------------------------------------------- reading, changing
  TVariable* FindVariable(const QString& AName) const;
  // The value of one reference (the text after the "$"); the reference as
  // written ("$" + AReference) when it cannot be read.
  QString Translate(const QString& AReference);
  // Every "$" reference, then every "@" operator reference, replaced.
  void TranslateAll(QString& AText);
  void TranslateAll(TStrings& ALines);

  // The calculator that evaluates expressions (installed by the template
  // language); without one, EvaluateExpr raises.
  using TExprEvaluator = std::function<QString(TVariableCUBE& AStore, const QString& AExpression)>;
  static void SetExprEvaluator(TExprEvaluator AEvaluator);
  void EvaluateExpr(const QString& AExpression, int ARecurrence, QString& AResult);

  void AlterVariable(const QString& AName, TDBListOperation AOperation, const QString& AArgument);
  void AlterVariablesInGroup(const QString& AGroup, TDBListOperation AOperation, const QString& AArgument);
  void ReplaceStrForVariable(const QString& AName, const QString& AOld, const QString& ANew);
  void ResetAllDBLists();
  // One loop step over the named lists; true when it succeeded on every one.
  bool IterateDBListsFromSL(const TStrings& ANames, TIterateAction AAction, QString& AMessage);
  // Three comma lists: every list to reorder, the sort keys, their types
  // ("STR", "INT"). Rows equal on every key keep their order.
  void MultiSort(const QString& AAllNames, const QString& ASortNames, const QString& ASortTypes);
  QString SerializeToString(const QString& AGroup) const;

  // ------------------------------------------------------------- removing
  // The variable stored under exactly that name (not upper-cased).
  void RemoveVariable(const QString& AName);
  // Every variable of the group that no other group lists, then the group.
  void RemoveVariablesInGroup(const QString& AGroup);

  // ------------------------------------------------------- housekeeping
  void InitializeDateTimeVariables();
  void InitializeAdditionalVariables();
  // The moment the report canvas last began a document: the time of NOW.
  void SetDocumentStart(TDateTime AStart) { FDocumentStart = AStart; }
  TDateTime DocumentStart() const { return FDocumentStart; }

  void StartRecording() { FRecording = true; }
  void StopRecording() { FRecording = false; }
  bool Recording() const { return FRecording; }
  void RecordVariable(const QString& AName);
  // Removes every variable created while recording and empties the caches.
  void FreeRecordedVariables();
  const QStringList& RecordedNames() const { return FRecordedNames; }
  // One line to the "error" logger with the store's counts.
  void LogState() const;
  QString StateLine() const;

  // Groups listing the name, and the sizes of the caches.
  int GroupsListing(const QString& AName) const;
  bool HasGroup(const QString& AGroup) const { return FGroupedVariables.count(AGroup) != 0; }
  int VariableCount() const { return int(FVariables.size()); }
  int OperationsCacheCount() const { return int(FVariableOperationsCache.size()); }
  int NamesCacheCount() const { return int(FVariableNamesCache.size()); }

  // Bounds of one TranslateAll: substitutions and the length of its text.
  static constexpr int MaxSubstitutions = 10000;
  static constexpr qsizetype MaxTranslatedLength = 1000000;
  // Each cache is emptied when it would grow past this.
  static constexpr size_t MaxCacheEntries = 100000;

private:
  TTextMap<std::unique_ptr<TVariable>> FVariables;
  TTextMap<std::unique_ptr<QStringList>> FGroupedVariables;
  TTextMap<TVariableOperationDescriptor> FVariableOperationsCache;
  TTextMap<QString> FVariableNamesCache;
  QStringList FRecordedNames;
  bool FRecording = false;
  TDateTime FDocumentStart;
  // The date variables' texts and what they were formatted for.
  QStringList FDateTexts;
  TDateTime FDateTextsDay, FDateTextsStart;
  struct TDateFormats {
    QString ShortDate, LongDate;
    QChar DateSeparator;
    QString LongTime;
    QChar TimeSeparator;
    QString AM, PM, Month, Day;
  };
  TDateFormats FDateTextsFormats;
  // Removals of variables or groups so far, and the date variables as found
  // after the last one.
  quint64 FRemovals = 0, FDateVariablesRemovals = 0;
  std::vector<TVariable*> FDateVariables;

  // References being expanded (upper-cased, trimmed): a reference to one of
  // them stays as written.
  QStringList FExpanding;
  int FTranslateDepth = 0;
  int FTranslateAllDepth = 0;
  int FSubstitutions = 0;
  // Set when a Translate met a reference being expanded.
  bool FCycleHit = false;

  // The variable of the name, created (and recorded) when missing, listed in
  // the group.
  TVariable& Prepare(const QString& AName, const QString& AGroup);
  void ListInGroup(const QString& AName, const QString& AGroup);
  void SetDictionary(const QString& AName, const QStringList& ANames, const QStringList& AShortcuts,
                     const QStringList& ACodes, const QString& AGroup);
  TVariableOperationDescriptor ParseReference(const QString& AReference);
  QString TranslateUnguarded(const QString& AReference);
  QString ScanName(const QString& AText, qsizetype AFrom);
  void TranslateDollars(QString& AText);
  void TranslateOperators(QString& AText);
};

// The shared store.
inline TVariableCUBE& VariableCUBE() { return TVariableCUBE::Instance(); }
