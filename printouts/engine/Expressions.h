#pragma once
// Values and conditions of the template language: a value expression (the
// calculator over one text), a comparison of two values (or the truth of
// one) giving "1" or "0", and a condition that chains comparisons with AND
// and OR strictly from left to right, with no short cut.

#include "printouts/engine/ONPCalculator.h"

#include <QString>
#include <memory>
#include <vector>

class TMainScript;

// The common base of instructions and expressions.
class TScriptObject {
public:
  virtual ~TScriptObject() = default;
};

enum TCompareOperator { coNone, coGreater, coLower, coGreaterEq, coLowerEq, coEqual, coNotEqual };
enum TBoolOperator { boNone, boOr, boAnd };

class TExpresion : public TScriptObject {
public:
  explicit TExpresion(TMainScript* AMainScript) : MainScript(AMainScript) {}
  virtual QString CalcResult() { return QString(); }
  virtual QString DebugScript() const { return QStringLiteral("Expr."); }
  TMainScript* MainScript;
};

class TExpresionMath : public TExpresion {
public:
  using TExpresion::TExpresion;
  // Keeps the text and reads it into the calculator; a faulty expression
  // shows itself when it is calculated.
  bool Parse(const QString& AText);
  // The value; an error box and an empty value when the calculation raises.
  QString CalcResult() override;
  // The source text, trimmed, line breaks made blanks.
  QString DebugScript() const override;

  std::unique_ptr<TONPCalculator> FCalculator;
  QString SL;
};

class TExpresionBool : public TExpresion {
public:
  TExpresionBool(TMainScript* AMainScript, TBoolOperator ABoolOperator)
      : TExpresion(AMainScript), BoolOperator(ABoolOperator) {}
  bool Parse(const QString& AText);
  // "1" or "0"; empty after an error box.
  QString CalcResult() override;
  QString DebugScript() const override;

  std::unique_ptr<TExpresionMath> MathExpr1;
  std::unique_ptr<TExpresionMath> MathExpr2;
  TCompareOperator Operator = coNone;
  // How this comparison joins the next one of its chain.
  TBoolOperator BoolOperator;
};

class TExpresionLogical {
public:
  explicit TExpresionLogical(TMainScript* AMainScript) : MainScript(AMainScript) {}
  bool Parse(const QString& AText);
  // "1" or "0"; after an error box, what was combined so far.
  QString CalcResult();
  QString DebugScript() const;
  const std::vector<std::unique_ptr<TExpresionBool>>& Items() const { return FItems; }

  TMainScript* MainScript;

private:
  bool AddPart(const QString& AText, TBoolOperator AOperator);
  std::vector<std::unique_ptr<TExpresionBool>> FItems;
};
