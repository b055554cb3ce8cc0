/*
 * Evaluates infix expressions whose operands are texts. Parse has a local tokenizer split and join
 * the expression, then orders the pieces into reverse-Polish items with a stack of waiting
 * operators. Calculate runs those items over a stack of texts: a value item translates its node
 * and keeps the result until Reset, and an operation item turns two texts into one. Parse must
 * come first, and Reset is needed between two calculations that should see changed variables.
 * InstallExpressionCalculator hands this work to the variable store as its evaluator.
 */
#include "printouts/engine/ONPCalculator.h"

#include "foundation/text/LibStrings.h"
#include "platform/core/SysUtils.h"
#include "printouts/engine/VariableCUBE.h"

#include <cmath>
#include <limits>

// ------------------------------------------------------------- tokenizer

bool TExpressionTokenizer::IsOperatorChar(QChar C) {
  switch (C.unicode()) {
    case u'#': case u'%': case u'*': case u'+': case u'-': case u'/':
      return true;
    default:
      return false;
  }
}

void TExpressionTokenizer::Clear() {
  FTokens.clear();
  FDescriptor = TExpressionDescriptor();
  FValue.clear();
  FCurrentPosition = 1;
  FLastPosition = 1;
}

void TExpressionTokenizer::Add(TTokenKind AKind, const QString& AValue) {
  switch (AKind) {
    case tkQuotedString: FDescriptor.QuotedStrings = true; break;
    case tkUnquotedString: FDescriptor.UnquotedStrings = true; break;
    case tkWhitespace: FDescriptor.Whitespaces = true; break;
    case tkNumber: FDescriptor.Numbers = true; break;
    case tkOperator: FDescriptor.Operators = true; break;
  }
  FTokens.push_back({AValue, AKind});
  FLastPosition = FCurrentPosition;
}

void TExpressionTokenizer::EndToken() {
  if (FValue.isEmpty()) return;
  double number = 0;
  Add(TryReadNumber(FValue, number) ? tkNumber : tkUnquotedString, FValue);
  FValue.clear();
}

// The order of the tests decides which state wins: escape, then quotes, then parentheses or
// brackets. The returned reference is to the tokenizer's own list and changes with the next
// Tokenize or Clear.
const std::vector<TExpressionToken>& TExpressionTokenizer::Tokenize(const QString& AExpression) {
  Clear();
  FExpression = Trim(AExpression);
  bool escape = false, quoted = false;
  int parens = 0, brackets = 0;
  for (; FCurrentPosition <= FExpression.size(); ++FCurrentPosition) {
    const QChar c = FExpression.at(FCurrentPosition - 1);
    if (escape) {
      FValue += c;
      escape = false;
    } else if (c == u'\\') {
      // The backslash is dropped and the next character is taken as plain text, so 5\+3 is one
      // value, 5+3, and an escaped quote does not close a string.
      escape = true;
    } else if (quoted) {
      FValue += c;
      if (c == u'"') {
        quoted = false;
        Add(tkQuotedString, FValue);
        FValue.clear();
      }
    } else if (parens > 0 || brackets > 0) {
      // Blanks, quotes and operators in here belong to the value, so $F(A + B) reaches the node
      // parser as one operand.
      FValue += c;
      if (c == u'(') ++parens;
      else if (c == u')') --parens;
      else if (c == u'[') ++brackets;
      else if (c == u']') --brackets;
      // A closing sign of the other kind, as in [a), would leave a count below zero and make a
      // later opening one go unnoticed.
      parens = std::max(parens, 0);
      brackets = std::max(brackets, 0);
    } else if (c == u' ') {
      EndToken();
      Add(tkWhitespace, QStringLiteral(" "));
    } else if (c == u'"') {
      EndToken();
      FValue = c;
      quoted = true;
    } else if (IsOperatorChar(c)) {
      EndToken();
      Add(tkOperator, QString(c));
    } else {
      FValue += c;
      if (c == u'(') {
        ++parens;
        FDescriptor.Parenthesis = true;
      } else if (c == u'[') {
        ++brackets;
      }
    }
  }
  if (quoted) {
    // A quote left open: the rest is one plain value.
    Add(tkUnquotedString, FValue);
    FValue.clear();
  }
  EndToken();
  Join();
  return FTokens;
}

void TExpressionTokenizer::Join() {
  std::vector<TExpressionToken> joined;
  joined.reserve(FTokens.size());
  // With no operator there is nothing to calculate: all pieces, blanks included, become one value
  // again.
  if (!FDescriptor.Operators) {
    QString all;
    for (const TExpressionToken& t : FTokens) all += t.FValue;
    FTokens.clear();
    if (!all.isEmpty()) FTokens.push_back({all, tkUnquotedString});
    return;
  }
  bool negationKept = false;  // the last operator is a "-" kept after another
  for (size_t i = 0; i < FTokens.size(); ++i) {
    const TExpressionToken& t = FTokens[i];
    const bool afterOperator = !joined.empty() && joined.back().FKind == tkOperator;
    if (t.FKind == tkWhitespace) {
      // Only the last blank of a run has a value after it, so several blanks between words shrink
      // to one; blanks before an operator or at the end go.
      const bool beforeBreak = i + 1 >= FTokens.size() || !FTokens[i + 1].IsValue();
      if (afterOperator || beforeBreak || joined.empty()) continue;
      joined.back().FValue += t.FValue;
      FDescriptor.WhitespaceJoins = true;
    } else if (t.FKind == tkOperator) {
      if (afterOperator) {
        // After an operator one minus may stay as a sign, as in 2 * -3; other operators there are
        // dropped, so 2 * + 3 is read as 2 * 3.
        if (t.FValue != QStringLiteral("-") || negationKept) continue;
        negationKept = true;
      } else {
        negationKept = false;
      }
      joined.push_back(t);
    } else if (!joined.empty() && joined.back().IsValue()) {
      joined.back().FValue += t.FValue;
      joined.back().FKind = tkUnquotedString;
    } else {
      joined.push_back(t);
    }
  }
  FTokens = std::move(joined);
}

// ----------------------------------------------------------------- items

const QString& TONPValue::Value() {
  if (!FTranslated) {
    // Trimming comes before the quotes are removed, so blanks inside the quotes survive.
    QString v = Trim(FNode->Translate());
    v.remove(QStringLiteral("\r\n"));
    FValue = RemoveEnclosingQuotes(v);
    FTranslated = true;
  }
  return FValue;
}

QString TONPValue::Representation() const {
  return QStringLiteral("<ONP_VALUE : ") + (FNode ? FNode->Representation() : FValue) + u'>';
}

QString TONPBinaryOperation::Representation() const { return QStringLiteral("<[") + FOperator + QStringLiteral("]>"); }

// Also the result of a division by zero: 7 / 0 gives the text 7/0.
QString TONPBinaryOperation::TextResult(const QString& ALeft, const QString& ARight) const {
  return ALeft + FOperator + ARight;
}

// Tries whole numbers, then decimals, then text: 2 + 3 gives 5, 1.5 + 1 gives 2.5 and abc + 5
// gives abc5. An overflowing integer sum falls through to decimals, and an infinite decimal result
// to text.
QString TONPBinaryOperation::Compute(const QString& ALeft, const QString& ARight) {
  FLeft = ALeft;
  FRight = ARight;
  qint64 li = 0, ri = 0;
  if (TryStrToInt64(ALeft, li) && TryStrToInt64(ARight, ri) && IntegerResult(li, ri, FValue)) return FValue;
  double ld = 0, rd = 0, d = 0;
  if (TryReadNumber(ALeft, ld) && TryReadNumber(ARight, rd) && DecimalResult(ld, rd, d) && std::isfinite(d)) {
    FValue = FloatToStr(d);
    double check = 0;
    // Brings the result to a dot as separator whichever one FloatToStr wrote.
    if (TryReadNumber(FValue, check)) FValue.replace(u',', u'.');
    return FValue;
  }
  FValue = TextResult(ALeft, ARight);
  return FValue;
}

namespace {

// The result of a checked operation; false when it overflowed.
bool IntegerText(bool AOverflow, qint64 AValue, QString& AResult) {
  if (AOverflow) return false;
  AResult = QString::number(AValue);
  return true;
}

}  // namespace

bool TONPAddition::IntegerResult(qint64 L, qint64 R, QString& AResult) const {
  qint64 r = 0;
  const bool overflow = __builtin_add_overflow(L, R, &r);
  return IntegerText(overflow, r, AResult);
}
bool TONPAddition::DecimalResult(double L, double R, double& AResult) const {
  AResult = L + R;
  return true;
}
QString TONPAddition::TextResult(const QString& ALeft, const QString& ARight) const {
  return RemoveEnclosingQuotes(RemoveEnclosingQuotes(ALeft) + RemoveEnclosingQuotes(ARight));
}

bool TONPSubtraction::IntegerResult(qint64 L, qint64 R, QString& AResult) const {
  qint64 r = 0;
  const bool overflow = __builtin_sub_overflow(L, R, &r);
  return IntegerText(overflow, r, AResult);
}
bool TONPSubtraction::DecimalResult(double L, double R, double& AResult) const {
  AResult = L - R;
  return true;
}

bool TONPMultiplication::IntegerResult(qint64 L, qint64 R, QString& AResult) const {
  qint64 r = 0;
  const bool overflow = __builtin_mul_overflow(L, R, &r);
  return IntegerText(overflow, r, AResult);
}
bool TONPMultiplication::DecimalResult(double L, double R, double& AResult) const {
  AResult = L * R;
  return true;
}
QString TONPMultiplication::TextResult(const QString& ALeft, const QString& ARight) const {
  return ALeft + QStringLiteral(" * ") + ARight;
}

// The quotient is computed as a double, so 7 / 2 is not cut to 3. A zero divisor fails here and in
// DecimalResult, which leaves the text form.
bool TONPDivision::IntegerResult(qint64 L, qint64 R, QString& AResult) const {
  if (R == 0) return false;
  AResult = FloatToStr(double(L) / double(R));
  return true;
}
bool TONPDivision::DecimalResult(double L, double R, double& AResult) const {
  if (R == 0) return false;
  AResult = L / R;
  return true;
}

bool TONPIntegerDivision::IntegerResult(qint64 L, qint64 R, QString& AResult) const {
  // The smallest 64-bit value divided by -1 does not fit in qint64 and would be undefined
  // behaviour. The division cuts toward zero, so -7 # 2 gives -3.
  if (R == 0 || (L == std::numeric_limits<qint64>::min() && R == -1)) return false;
  AResult = QString::number(L / R);
  return true;
}

bool TONPModulo::IntegerResult(qint64 L, qint64 R, QString& AResult) const {
  if (R == 0) return false;
  // A remainder by -1 is 0 for any number; giving it directly avoids the undefined case of the
  // smallest value. The sign follows the left operand: -7 % 3 gives -1.
  AResult = QString::number(R == -1 ? 0 : L % R);
  return true;
}

// ------------------------------------------------------------ calculator

TONPCalculator::TONPCalculator(TVariableCUBE* AStore) : FNodeParser(AStore) {}

// The modulo sign falls to the default and binds loosest, even below plus and minus: 7 + 5 % 4 is
// read as (7 + 5) % 4, which is 0.
int TONPCalculator::OperatorLevel(QChar AOperator) {
  switch (AOperator.unicode()) {
    case u'*': case u'/': case u'#': return 2;
    case u'+': case u'-': return 3;
    default: return 4;
  }
}

std::unique_ptr<TONPBinaryOperation> TONPCalculator::MakeOperation(QChar AOperator) {
  switch (AOperator.unicode()) {
    case u'+': return std::make_unique<TONPAddition>();
    case u'-': return std::make_unique<TONPSubtraction>();
    case u'*': return std::make_unique<TONPMultiplication>();
    case u'/': return std::make_unique<TONPDivision>();
    case u'#': return std::make_unique<TONPIntegerDivision>();
    default: return std::make_unique<TONPModulo>();
  }
}

void TONPCalculator::Parse(const QString& AExpression) {
  FItems.clear();
  TExpressionTokenizer tokenizer;
  const std::vector<TExpressionToken>& tokens = tokenizer.Tokenize(AExpression);

  bool anyValue = false;
  for (const TExpressionToken& t : tokens) anyValue = anyValue || t.IsValue();
  if (!anyValue) {
    // Only operators: their text is the value.
    QString text;
    for (const TExpressionToken& t : tokens) text += t.FValue;
    if (!text.isEmpty()) FItems.push_back(std::make_unique<TONPValue>(text, nullptr));
    return;
  }

  std::vector<QChar> operators;
  TNodePtr pending;
  QString pendingText;
  bool negate = false;
  bool expectValue = true;
  // A negated operand is written as 0, operand, minus, so its sign is applied before any waiting
  // operator: 2 * -3 becomes 2 0 3 - *, which gives -6.
  auto pushPending = [&] {
    if (!pending) return;
    if (negate) FItems.push_back(std::make_unique<TONPValue>(QStringLiteral("0"), std::make_unique<TStringNode>(QStringLiteral("0"))));
    FItems.push_back(std::make_unique<TONPValue>(pendingText, std::move(pending)));
    if (negate) FItems.push_back(std::make_unique<TONPSubtraction>());
    pending.reset();
    negate = false;
  };
  for (const TExpressionToken& t : tokens) {
    if (t.FKind == tkWhitespace) continue;
    if (t.IsValue()) {
      pendingText = t.FValue;
      pending = FNodeParser.Parse(t.FValue);
      expectValue = false;
      continue;
    }
    const QChar op = t.FValue.at(0);
    if (expectValue) {
      // A sign where an operand belongs; any other operator there is ignored.
      if (op == u'-') negate = !negate;
      continue;
    }
    pushPending();
    const int level = OperatorLevel(op);
    // Equal levels are popped too, which makes operators of one level run from left to right: 10 -
    // 3 - 2 becomes 10 3 - 2 - and gives 5, not 9.
    while (!operators.empty() && OperatorLevel(operators.back()) <= level) {
      FItems.push_back(MakeOperation(operators.back()));
      operators.pop_back();
    }
    operators.push_back(op);
    expectValue = true;
  }
  pushPending();
  while (!operators.empty()) {
    FItems.push_back(MakeOperation(operators.back()));
    operators.pop_back();
  }
}

void TONPCalculator::Reset() {
  for (auto& item : FItems) item->Reset();
}

void TONPCalculator::Calculate(QString& AResult) {
  AResult.clear();
  if (FItems.empty()) return;
  // Items in order: a value is pushed, an operation takes its two operands
  // from the top (the right one first) and pushes its result.
  std::vector<QString> stack;
  bool complete = true;
  try {
    for (auto& item : FItems) {
      // Items are either values or binary operations; the static_cast below relies on that, so a
      // new kind of item needs a branch of its own.
      if (auto* value = dynamic_cast<TONPValue*>(item.get())) {
        stack.push_back(value->Value());
        continue;
      }
      // An operator with too few operands, as in 5 +, ends the calculation and leads to the error
      // text.
      if (stack.size() < 2) {
        complete = false;
        break;
      }
      QString right = std::move(stack.back());
      stack.pop_back();
      QString left = std::move(stack.back());
      stack.back() = static_cast<TONPBinaryOperation*>(item.get())->Compute(left, right);
    }
  } catch (const Exception&) {
    complete = false;
  }
  if (complete) {
    // The stack is not empty here: the first item must have been a value, as an operation there
    // would have found fewer than two operands.
    AResult = RemoveEnclosingQuotes(stack.back());
    return;
  }
  // The expression as read, an operand that is missing left empty.
  Reset();
  stack.clear();
  for (auto& item : FItems) {
    if (auto* value = dynamic_cast<TONPValue*>(item.get())) {
      stack.push_back(value->Value());
      continue;
    }
    QString right, left;
    if (!stack.empty()) {
      right = std::move(stack.back());
      stack.pop_back();
    }
    if (!stack.empty()) {
      left = std::move(stack.back());
      stack.pop_back();
    }
    stack.push_back(left + u' ' + static_cast<TONPBinaryOperation*>(item.get())->Operator() + u' ' + right);
  }
  AResult = QStringLiteral("Błędne wyrażenie matematyczne [") + stack.back() + u']';
}

QString TONPCalculator::Representation() const {
  QString r;
  for (const auto& item : FItems) r += item->Representation();
  return r;
}

void InstallExpressionCalculator() {
  // Each call builds its own calculator, so no operand value is kept between calls and an
  // evaluation started during another does not disturb its items.
  TVariableCUBE::SetExprEvaluator([](TVariableCUBE& AStore, const QString& AExpression) {
    TONPCalculator calculator(&AStore);
    calculator.Parse(AExpression);
    QString result;
    calculator.Calculate(result);
    return result;
  });
}
