#pragma once
// Tools.Eval: an arithmetic expression evaluator over symbol tables of
// operators, functions and constants. Infix text is turned into postfix text
// and evaluated; every intermediate value travels as number text with at most
// 15 significant digits and "." as the decimal separator (the evaluator keeps
// its own number format and never touches the program's format settings).
//
// The classes live in namespace Eval: its function table TFunctions is not the
// server-procedure facade of the same name.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/SysUtils.h"

namespace Eval {

// Extended precision where the compiler has it (80-bit on x86).
using TFloat = long double;

using TMathFunction1 = std::function<TFloat(TFloat)>;
using TMathFunction2 = std::function<TFloat(TFloat, TFloat)>;

struct TSymbol {
  QString Name;  // at most 255 characters; longer names are cut
  // operator
  bool AssociativeRight = false;
  std::uint8_t Priority = 0;
  TMathFunction2 Operation2;
  // function
  TMathFunction1 Operation1;
  // constant
  TFloat Value = 0;
};

class TSymbolList {
public:
  virtual ~TSymbolList() = default;

  // Appends Item; with SafeAdd the first symbol of the same name goes first.
  void AddItem(const TSymbol& AItem, bool ASafeAdd);
  void Delete(int AIndex);
  TSymbol Items(int AIndex) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool AValue) { FCaseSensitive = AValue; }

  // Index of the first symbol named AName (and a copy of it in ASymbol), or -1.
  virtual int Lookup(const QString& AName, TSymbol* ASymbol = nullptr) const;
  int GetIndex(const QString& AName) const { return Lookup(AName); }
  bool IsMember(const QString& AName) const { return Lookup(AName) != -1; }
  // IsMember of the name without one leading "-".
  bool IsMember2(const QString& AName) const;
  // The symbol; AName must be a member (IsMember2 names are accepted too).
  TSymbol Find(const QString& AName) const;

protected:
  std::vector<TSymbol> FItems;
  bool FCaseSensitive = false;

private:
  bool SameName(const QString& A, const QString& B) const;
};

class TOperators : public TSymbolList {
public:
  void Add(const QString& AName, TMathFunction2 AOperation, std::uint8_t APriority,
           bool AAssociativeRight, bool ASafeAdd = false);
};

class TFunctions : public TSymbolList {
public:
  void Add(const QString& AName, TMathFunction1 AOperation, bool ASafeAdd = false);
};

class TConstants : public TSymbolList {
public:
  void Add(const QString& AName, TFloat AValue, bool ASafeAdd = false);
};

class TStringStack {
public:
  void Push(const QString& AText) { FItems.append(AText); }
  QString Peek() const;
  QString Pop();
  bool IsEmpty() const { return FItems.isEmpty(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  void DeleteEmpty();
  const QStringList& Items() const { return FItems; }

private:
  QStringList FItems;
};

class TEval {
public:
  explicit TEval(bool ADefaultSet = true);
  TEval(const TEval&) = delete;
  TEval& operator=(const TEval&) = delete;

  // Replaces the three tables by the default operators, functions and constants.
  void Default();

  QString InfixToPostfix(const QString& AValue) const;
  QString PostfixEval(const QString& AValue) const;
  QString PostfixToInfix(const QString& AValue) const;

  TOperators& Operators() { return FOperators; }
  TFunctions& Functions() { return FFunctions; }
  TConstants& Constants() { return FConstants; }

  const QString& Expression() const { return FExpression; }
  void SetExpression(const QString& AValue);
  const QString& PostfixExpression() const { return FPostfixExpression; }
  void SetPostfixExpression(const QString& AValue);
  const QString& EvalResult() const { return FResult; }

  // The number text of the evaluator: at most 15 significant digits, fixed
  // form where it fits, else the exponent form ("1E20", "2.5E-7").
  static QString FloatText(TFloat AValue);
  // Reads a whole number text (an optional sign, digits with an optional
  // ".", an optional exponent); false when it is none or out of range.
  static bool TextFloat(const QString& AText, TFloat& AValue);

private:
  bool IsUnsignedNumber(const QString& AText) const;
  bool IsNumber(const QString& AText) const;

  TOperators FOperators;
  TFunctions FFunctions;
  TConstants FConstants;
  QString FExpression;
  QString FPostfixExpression;
  QString FResult;
};

}  // namespace Eval

using Eval::TEval;
