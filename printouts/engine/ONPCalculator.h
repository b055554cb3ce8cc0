#pragma once
// The calculator of template expressions: an infix expression over texts
// ("$SUM + 1", "\"a\" + $B", "7 / 2") is read once into reverse-Polish
// items and evaluated as often as needed. Operands are node trees, so each
// evaluation after a Reset reads the variables anew. Operators try integer
// arithmetic, then decimal arithmetic, then fall back to text: an operand
// never fails; only an operator without its operands does.

#include "printouts/engine/NodeParser.h"

#include <QString>
#include <memory>
#include <vector>

class TVariableCUBE;

enum TTokenKind { tkQuotedString, tkUnquotedString, tkWhitespace, tkNumber, tkOperator };

struct TExpressionToken {
  QString FValue;
  TTokenKind FKind = tkUnquotedString;
  QString Representation() const { return QStringLiteral("<TOKEN '") + FValue + QStringLiteral("'>"); }
  bool IsValue() const { return FKind != tkWhitespace && FKind != tkOperator; }
};

struct TExpressionDescriptor {
  bool QuotedStrings = false;
  bool UnquotedStrings = false;
  bool Whitespaces = false;
  bool Numbers = false;
  bool Parenthesis = false;
  bool Operators = false;
  bool WhitespaceJoins = false;
};

class TExpressionTokenizer {
public:
  // The tokens of the trimmed expression, already joined: blanks around
  // operators dropped, words separated by blanks made one value.
  const std::vector<TExpressionToken>& Tokenize(const QString& AExpression);
  void Clear();
  const std::vector<TExpressionToken>& Tokens() const { return FTokens; }
  const TExpressionDescriptor& Descriptor() const { return FDescriptor; }

  static bool IsOperatorChar(QChar C);

private:
  void EndToken();
  void Add(TTokenKind AKind, const QString& AValue);
  void Join();

  QString FExpression;
  qsizetype FCurrentPosition = 1;
  qsizetype FLastPosition = 1;
  std::vector<TExpressionToken> FTokens;
  QString FValue;
  TExpressionDescriptor FDescriptor;
};

class TONPItem {
public:
  virtual ~TONPItem() = default;
  virtual void Reset() {}
  virtual QString Representation() const = 0;
};

class TONPValue : public TONPItem {
public:
  TONPValue(const QString& AText, TNodePtr ANode) : FValue(AText), FNode(std::move(ANode)), FTranslated(!FNode) {}
  // The operand: translated on the first request after a Reset, trimmed,
  // CR LF removed, one pair of enclosing double quotes removed.
  const QString& Value();
  void Reset() override { FTranslated = !FNode; }
  QString Representation() const override;

private:
  QString FValue;
  TNodePtr FNode;
  bool FTranslated;
};

class TONPBinaryOperation : public TONPItem {
public:
  explicit TONPBinaryOperation(QChar AOperator) : FOperator(AOperator) {}
  QChar Operator() const { return FOperator; }
  // The result for the two operand values.
  QString Compute(const QString& ALeft, const QString& ARight);
  QString Representation() const override;

protected:
  // The integer result; false when the attempt fails (overflow, division by
  // zero).
  virtual bool IntegerResult(qint64 ALeft, qint64 ARight, QString& AResult) const = 0;
  // The decimal result; false when the operation has no decimal form.
  virtual bool DecimalResult(double ALeft, double ARight, double& AResult) const = 0;
  // The text when neither number form applies.
  virtual QString TextResult(const QString& ALeft, const QString& ARight) const;

private:
  QChar FOperator;
  QString FValue;
  QString FLeft;
  QString FRight;
};

class TONPAddition : public TONPBinaryOperation {
public:
  TONPAddition() : TONPBinaryOperation(u'+') {}

protected:
  bool IntegerResult(qint64 L, qint64 R, QString& AResult) const override;
  bool DecimalResult(double L, double R, double& AResult) const override;
  QString TextResult(const QString& ALeft, const QString& ARight) const override;
};

class TONPSubtraction : public TONPBinaryOperation {
public:
  TONPSubtraction() : TONPBinaryOperation(u'-') {}

protected:
  bool IntegerResult(qint64 L, qint64 R, QString& AResult) const override;
  bool DecimalResult(double L, double R, double& AResult) const override;
};

class TONPMultiplication : public TONPBinaryOperation {
public:
  TONPMultiplication() : TONPBinaryOperation(u'*') {}

protected:
  bool IntegerResult(qint64 L, qint64 R, QString& AResult) const override;
  bool DecimalResult(double L, double R, double& AResult) const override;
  QString TextResult(const QString& ALeft, const QString& ARight) const override;
};

class TONPDivision : public TONPBinaryOperation {
public:
  TONPDivision() : TONPBinaryOperation(u'/') {}

protected:
  bool IntegerResult(qint64 L, qint64 R, QString& AResult) const override;
  bool DecimalResult(double L, double R, double& AResult) const override;
};

class TONPIntegerDivision : public TONPBinaryOperation {
public:
  TONPIntegerDivision() : TONPBinaryOperation(u'#') {}

protected:
  bool IntegerResult(qint64 L, qint64 R, QString& AResult) const override;
  bool DecimalResult(double, double, double&) const override { return false; }
};

class TONPModulo : public TONPBinaryOperation {
public:
  TONPModulo() : TONPBinaryOperation(u'%') {}

protected:
  bool IntegerResult(qint64 L, qint64 R, QString& AResult) const override;
  bool DecimalResult(double, double, double&) const override { return false; }
  // Empty: a remainder of texts has no meaning.
  QString TextResult(const QString&, const QString&) const override { return QString(); }
};

class TONPCalculator {
public:
  // Operands read AStore (the shared store by default).
  explicit TONPCalculator(TVariableCUBE* AStore = nullptr);
  TONPCalculator(const TONPCalculator&) = delete;
  TONPCalculator& operator=(const TONPCalculator&) = delete;

  // Reads the expression into items; earlier items are freed.
  void Parse(const QString& AExpression);
  // Evaluates the items; a malformed expression gives
  // "Błędne wyrażenie matematyczne [...]". Never raises for its operands.
  void Calculate(QString& AResult);
  // The next Calculate translates every operand again.
  void Reset();

  // The items in reverse-Polish order, for messages.
  QString Representation() const;

  // Operator precedence: a lower level binds tighter.
  static int OperatorLevel(QChar AOperator);

private:
  static std::unique_ptr<TONPBinaryOperation> MakeOperation(QChar AOperator);

  std::vector<std::unique_ptr<TONPItem>> FItems;
  TNodeParser FNodeParser;
};

// Makes TVariableCUBE::EvaluateExpr use this calculator. Called once by the
// program at start (and by tests).
void InstallExpressionCalculator();
