#pragma once
// The three families of stateless operations on printout variables: read
// operations (the value of a reference: plain, aggregate, lookup by code),
// value transformations (rewrite every value in place) and loop steps (test
// for the end, advance, rewind). Each factory hands out one shared instance
// per code.

#include "printouts/engine/Variable.h"

#include <QString>

// Number texts of the engine.
// Tolerant reading: "," read as "." when the system separator is ".", else "."
// read as the system separator; false for a text that is then no number.
bool TryReadTolerant(const QString& S, double& AValue);
// Defaulting reading: "." or "," read as the system separator; 0 for no number.
double ReadDefaulting(const QString& S);
// At most 15 significant digits, no trailing zeros, the system separator.
QString NumberOutput(double AValue);

// ------------------------------------------------------------ read operations

class TVariableOperation {
public:
  virtual ~TVariableOperation() = default;
  virtual void Execute(const TVariable& AVariable, const QString& AKey, QString& AResult) const = 0;
};

#define TARVO_READ_OPERATION(Name)                                                           \
  class Name : public TVariableOperation {                                                   \
  public:                                                                                    \
    void Execute(const TVariable& AVariable, const QString& AKey, QString& AResult) const override; \
  }

TARVO_READ_OPERATION(TValueOperation);      // 0
TARVO_READ_OPERATION(TSumOperation);        // 1
TARVO_READ_OPERATION(TAvgOperation);        // 2
TARVO_READ_OPERATION(TMinOperation);        // 3
TARVO_READ_OPERATION(TMaxOperation);        // 4
TARVO_READ_OPERATION(TCountOperation);      // 5
TARVO_READ_OPERATION(TPosOperation);        // 6
TARVO_READ_OPERATION(TNmeOperation);        // 7
TARVO_READ_OPERATION(TShtOperation);        // 8
TARVO_READ_OPERATION(TMaxIndexOperation);   // 9
#undef TARVO_READ_OPERATION

class TVariableOperationFactory {
public:
  // The shared instance of the code, null for another code.
  static const TVariableOperation* GetOperation(int ACode);
};

// ----------------------------------------------------- value transformations

class TAlterVariableOperation {
public:
  virtual ~TAlterVariableOperation() = default;
  virtual void Execute(const QString& ASource, const QString& AArgument, QString& AResult) const = 0;
};

#define TARVO_ALTER_OPERATION(Name)                                                          \
  class Name : public TAlterVariableOperation {                                              \
  public:                                                                                    \
    void Execute(const QString& ASource, const QString& AArgument, QString& AResult) const override; \
  }

TARVO_ALTER_OPERATION(TCutZeroTimeVariableOperation);
TARVO_ALTER_OPERATION(TCutTimeVariableOperation);
TARVO_ALTER_OPERATION(TCutTimeSafeVariableOperation);
TARVO_ALTER_OPERATION(TCutMilisecondsSafeVariableOperation);
TARVO_ALTER_OPERATION(TDotsToDecimalSeparatorVariableOperation);
TARVO_ALTER_OPERATION(TReplaceNullStringVariableOperation);
TARVO_ALTER_OPERATION(TSubTagsToCRLFVariableOperation);
TARVO_ALTER_OPERATION(TTimeToMinutesVariableOperation);
TARVO_ALTER_OPERATION(TFloatAddVariableOperation);
TARVO_ALTER_OPERATION(TFloatMultiplyVariableOperation);
TARVO_ALTER_OPERATION(TReplaceDoubleCRLFVariableOperation);
#undef TARVO_ALTER_OPERATION

class TAlterVariableOperationFactory {
public:
  static const TAlterVariableOperation* GetOperation(TDBListOperation AOperation);
};

// ---------------------------------------------------------------- loop steps

enum class TIterateAction { iaCheckEOL, iaAdvanceCursor, iaResetCursor };
using enum TIterateAction;

struct TIterationActionResult {
  bool success = true;
  QString message;
};

class TIterationAction {
public:
  virtual ~TIterationAction() = default;
  const TIterationActionResult& Result() const { return FResult; }
  void Reset() { FResult = TIterationActionResult(); }
  virtual void Execute(TVariable& AVariable) = 0;

protected:
  TIterationActionResult FResult;
};

class TCheckEOLAction : public TIterationAction {
public:
  void Execute(TVariable& AVariable) override;
};
class TAdvanceCursorAction : public TIterationAction {
public:
  void Execute(TVariable& AVariable) override;
};
class TResetCursorAction : public TIterationAction {
public:
  void Execute(TVariable& AVariable) override;
};

class TIterationActionFactory {
public:
  static TIterationAction* getAction(TIterateAction AAction);
};

// The store's global texts.
inline const QString SubFieldSeparator = QStringLiteral("{$}");
inline const QString LineBreakCode = QStringLiteral("{@}");
inline const QString NullValueText = QStringLiteral("null");
