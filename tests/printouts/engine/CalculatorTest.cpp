/*
 * Evaluates script expressions through the calculator and compares the text it returns. Parse
 * turns an expression into items in postfix order, Calculate works them out into a string, and
 * Reset lets the same parsed items be calculated again with fresh variable values. Variables come
 * from a TVariableCUBE that the calculator is given. The Calculator tests run once with a decimal
 * comma and once with a dot, while the tokenizer has a test of its own without that parameter.
 */
#include "printouts/engine/ONPCalculator.h"

#include "printouts/engine/VariableCUBE.h"
#include "tests/printouts/engine/EngineTestSupport.h"

namespace {

class Calculator : public BothSeparators {
protected:
  TVariableCUBE Store;

  // MIN is the lowest 64-bit integer. It is stored as a variable because in an expression the
  // minus would be an operator on 9223372036854775808, which does not fit 64 bits.
  void SetUp() override {
    Store.AddVariableString("A", "10");
    Store.AddVariableString("TXT", "abc");
    Store.AddVariableString("Q", "\"cytat\"");
    Store.AddVariableString("MIN", "-9223372036854775808");
  }

  // A new calculator for each expression, so no row of a table can see values left by another.
  QString Calc(const QString& AExpression) {
    TONPCalculator calculator(&Store);
    calculator.Parse(AExpression);
    QString result;
    calculator.Calculate(result);
    return result;
  }
};

// WithSep is applied to the expected text alone: "3~5" follows the separator of the run, while
// "3.5" keeps its dot in both. Where no number can be made the operands come back as text, as in
// 7/0, but a modulo by zero gives an empty string. $MIN # -1 would be 9223372036854775808, one
// above the largest integer, so it stays text as well.
TEST_P(Calculator, Table) {
  // "~" stands for the system decimal separator.
  const struct {
    QString Expression;
    QString Result;
  } rows[] = {
      {"2 + 3 * 4", "14"},
      {"10 - 2 - 3", "5"},
      {"7 # 2", "3"},
      {"-7 # 2", "-3"},
      {"7 % 4", "3"},
      {"-7 % 4", "-3"},
      {"1 + 6 % 4", "3"},
      {"2*3+4", "10"},
      {"7 / 2", "3~5"},
      {"8 / 2", "4"},
      {"7.0 / 2", "3.5"},
      {"1,5 + 1", "2.5"},
      {"0.1 * 3", "0.3"},
      {"- 5 + 3", "-2"},
      {"5 * - 3", "-15"},
      {"5 - - 3", "8"},
      {"\"abc\" + \"def\"", "abcdef"},
      {"abc - 2", "abc-2"},
      {"abc * 2", "abc * 2"},
      {"abc / 2", "abc/2"},
      {"7 # 0", "7#0"},
      {"7 / 0", "7/0"},
      {"7 % 0", ""},
      {"ala ma kota", "ala ma kota"},
      {"\"ala  ma\"", "ala  ma"},
      {"ala ma + kota", "ala makota"},
      {"$A + 1", "11"},
      {"$A * $A - 1", "99"},
      {"$TXT + $A", "abc10"},
      {"$Q + 1", "cytat1"},
      {"$COPY(abc+def,1,5) + 1", "abc+d1"},
      {"[1 - 2]", "[1 - 2]"},
      {"5 \\- 3", "5 - 3"},
      {"+", "+"},
      {"* 5", "5"},
      {"", ""},
      // 64-bit integers; overflow falls to decimals.
      {"4294967296 * 2", "8589934592"},
      {"9223372036854775807 + 1", "9.22337203685478E18"},
      {"-9223372036854775807 - 2", "-9.22337203685478E18"},
      {"$MIN # -1", "-9223372036854775808#-1"},
      {"$MIN % -1", "0"},
      {"$MIN - 1", "-9.22337203685478E18"},
      {"5 +", "Błędne wyrażenie matematyczne [ + 5]"},
      {"- 5 *", "Błędne wyrażenie matematyczne [ * 0 - 5]"},
  };
  for (const auto& r : rows) EXPECT_EQ(Calc(r.Expression), WithSep(r.Result)) << r.Expression;
}

TEST_P(Calculator, ResetReadsOperandsAgain) {
  TONPCalculator calculator(&Store);
  calculator.Parse("$A * 2");
  QString result;
  calculator.Calculate(result);
  EXPECT_EQ(result, "20");
  Store.FindVariable("A")->SetsValue("21");
  // Without Reset the calculator could keep the values it has read; with it A is read again, and
  // 21 * 2 gives 42.
  calculator.Reset();
  calculator.Calculate(result);
  EXPECT_EQ(result, "42");
}

TEST_P(Calculator, FailedModuloNeverRepeatsAnEarlierValue) {
  Store.AddVariableString("D", "4");
  TONPCalculator calculator(&Store);
  calculator.Parse("7 % $D");
  QString result;
  calculator.Calculate(result);
  EXPECT_EQ(result, "3");
  // The string passed in still holds "3", so the failed modulo has to overwrite it. The second
  // round checks the same after a calculation that had already failed.
  for (int round = 0; round < 2; ++round) {
    Store.FindVariable("D")->SetsValue("0");
    calculator.Reset();
    calculator.Calculate(result);
    EXPECT_EQ(result, "") << round;
  }
}

TEST_P(Calculator, LongChainsAndItemOrder) {
  QString expression = "1";
  // 1 plus 100000 ones. An evaluation that recursed once per operator could run out of stack here.
  for (int i = 0; i < 100000; ++i) expression += " + 1";
  EXPECT_EQ(Calc(expression), "100001");

  TONPCalculator calculator(&Store);
  calculator.Parse("- $A + 2 * 3");
  // A leading minus is stored as 0 - A. The product 2 * 3 is complete before the plus, which comes
  // last.
  EXPECT_EQ(calculator.Representation(),
            "<ONP_VALUE : <STRING NODE : 0>><ONP_VALUE : <VARIABLE NODE : A>><[-]>"
            "<ONP_VALUE : <STRING NODE : 2>><ONP_VALUE : <STRING NODE : 3>><[*]><[+]>");
}

TEST_P(Calculator, EvaluateExprUsesTheCalculatorOnItsStore) {
  InstallExpressionCalculator();
  QString result;
  Store.EvaluateExpr("$A / 4", 0, result);
  EXPECT_EQ(result, WithSep("2~5"));
  // The evaluator is static and would otherwise stay installed for the tests that follow.
  TVariableCUBE::SetExprEvaluator(nullptr);
}

TARVO_BOTH_SEPARATORS(Calculator);

// Words between operators are joined into one token, while quotes, square brackets and the
// parentheses of a $ function keep the operators inside them from splitting the text.
TEST(ExpressionTokenizer, TokensAfterJoining) {
  const struct {
    QString Expression;
    QStringList Tokens;
  } rows[] = {
      {"a b + c", {"a b", "+", "c"}},
      {"  1   *  2 ", {"1", "*", "2"}},
      {"5 * - - 3", {"5", "*", "-", "3"}},
      {"$F(a + b, c) - [x - y]", {"$F(a + b, c)", "-", "[x - y]"}},
      {"\"a + b\" + c", {"\"a + b\"", "+", "c"}},
      {"x y z", {"x y z"}},
  };
  for (const auto& r : rows) {
    TExpressionTokenizer tokenizer;
    QStringList got;
    for (const TExpressionToken& t : tokenizer.Tokenize(r.Expression)) got << t.FValue;
    EXPECT_EQ(got, r.Tokens) << r.Expression;
  }
}

}  // namespace
