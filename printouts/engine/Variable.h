#pragma once
// One named value of the printout variable store: a single text, a list of
// texts walked by a cursor, or a dictionary (names, codes and shortcuts row by
// row). The store fills it; it reads nothing itself.

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

enum class TVarType { vtString, vtStringList, vtDictionary };
using enum TVarType;

enum class TVariableCompareType { vstString, vstInteger, vstDateTime };
using enum TVariableCompareType;

// The value transformations (codes 0 to 10).
enum class TDBListOperation {
  dbloCutZeroTimeStr,
  dbloCutTime,
  dbloCutTimeSafe,
  dbloCutMilisecSafe,
  dbloDotsToDecimSep,
  dbloReplaceNullStr,
  dbloSubTagsToCRLF,
  dbloTimeToMinuts,
  dbloFloatAdd,
  dbloFloatMult,
  dbloReplaceDblCRLF
};
using enum TDBListOperation;

TARVO_DECLARE_EXCEPTION(EVariableException, Exception);
// A name the store does not hold; the message is the name.
TARVO_DECLARE_EXCEPTION(EUndefinedVariable, EVariableException);
// A transformation that cannot convert a value.
TARVO_DECLARE_EXCEPTION(EWrongOperation, EVariableException);

class TVariable {
public:
  TVariable();
  TVariable(const TVariable&) = delete;
  TVariable& operator=(const TVariable&) = delete;

  const QString& Name() const { return FName; }
  void SetName(const QString& AName) { FName = AName; }
  TVarType Kind() const { return FKind; }
  void SetKind(TVarType AKind) { FKind = AKind; }
  const QString& Operator() const { return FOperator; }
  void SetOperator(const QString& AOperator) { FOperator = AOperator; }
  int Cursor() const { return FCursor; }
  void SetCursor(int ACursor) { FCursor = ACursor; }
  const QString& sValue() const { return FText; }
  void SetsValue(const QString& AText) { FText = AText; }
  const QString& GroupName() const { return FGroupName; }
  void SetGroupName(const QString& AGroup) { FGroupName = AGroup; }

  // True when the cursor stands on no row of SL.
  bool EOL() const;
  // Moves the cursor one row on; true while it still stands on a row.
  bool Iterate();
  // The row at the cursor; empty past either end.
  QString TextAtCursor() const;
  void Reset() { FCursor = 0; }

  // The read operation of that code on this variable; "?" for an unknown code.
  QString GetOperationResult(int ACode, const QString& AKey) const;
  QString SL_Calculation(int ACode) const { return GetOperationResult(ACode, QString()); }

  // Unless some code is "0": an empty name and shortcut with the code "0" at row 0.
  void AddEmptyDictionaryRow();
  // Pads SL, then SL_SHT, with empty rows to the length of SL_CD.
  void FillDictionaryLists();
  // Rewrites every value in place; a failing value stops with its exception.
  void Alter(TDBListOperation AOperation, const QString& AArgument);
  // Every occurrence of AOld ignoring case (a value equal to AOld becomes ANew);
  // an empty AOld changes nothing.
  void Replace(const QString& AOld, const QString& ANew);
  QString Serialize() const;
  // Rows ALeft and ARight of SL compared: <0, 0 or >0.
  int CompareValues(TVariableCompareType AType, int ALeft, int ARight) const;
  // The rows named by AOrder first, in its order, then the rows past its length.
  void SetOrder(const QList<int>& AOrder);

  // The number of texts the variable holds (1 for a single text).
  int TextCount() const;
  // The rows of a list (or dictionary) variable; the lines of a text one
  // (a template's $CODE := "T001" is a text).
  QStringList Lines() const;

  const std::unique_ptr<TStringList> SL;
  const std::unique_ptr<TStringList> SL_CD;
  const std::unique_ptr<TStringList> SL_SHT;

  // A list's lines made only when the list is first read: AMake gives its
  // ACount rows whole. Until then SL holds none; the store makes them
  // (MakePendingLines) before it hands the variable out, and counts them
  // without making them.
  void SetPendingLines(std::function<QStringList()> AMake, int ACount);
  bool HasPendingLines() const { return bool(FPending); }
  // The pending lines into SL; nothing when none are pending. A failing
  // AMake leaves them pending.
  void MakePendingLines() const;
  void DropPendingLines() { FPending = nullptr; }
  // AChange rewrites the pending lines once they are made.
  void ChangePendingLines(std::function<void(QStringList& ALines)> AChange);

private:
  mutable std::function<QStringList()> FPending;
  int FPendingCount = 0;
  QString FName;
  TVarType FKind = vtString;
  QString FOperator = QStringLiteral("=");
  int FCursor = 0;
  QString FText;
  QString FGroupName;
};
