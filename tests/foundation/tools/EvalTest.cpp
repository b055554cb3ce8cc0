/*
 * Pins an expression evaluator that turns infix text into postfix order and then computes it,
 * rounding between steps. SetExpression does both and throws on bad input, while EvalResult only
 * returns the stored result, so the helpers below call them in that order. Functions, constants
 * and operators sit in tables that each evaluator lets the caller extend. Further tests cover
 * conversion back to infix, the fields left after a failure, and the number format.
 */
#include "foundation/tools/Tools.Eval.h"
#include <limits>

#include <gtest/gtest.h>

#include "tests/foundation/tools/QtPrinters.h"

namespace {

// The result column holds a computed value in one test and an error message in another.
struct EvalCase {
  const char* expression;
  const char* result;
};

QString ResultOf(TEval& AEval, const QString& AExpression) {
  AEval.SetExpression(AExpression);
  return AEval.EvalResult();
}

// The marker differs from the expected messages, so an expression that wrongly succeeds fails the
// comparison.
QString ErrorOf(TEval& AEval, const QString& AExpression) {
  try {
    AEval.SetExpression(AExpression);
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

}  // namespace

TEST(Eval, EvaluatesInfixExpressions) {
  // A value is rounded to 15 significant digits and loses trailing zeros before the next step uses
  // it. arccot(0) is pi/2 = 1.57079632679490 and becomes 1.5707963267949; doubled, that gives
  // 3.1415926535898, one digit shorter than pi itself.
  const EvalCase cases[] = {
      {"2^3^2", "512"},           // right-associative power
      {"2-3-4", "-5"},            // left-associative minus
      {"-2^2", "4"},              // the leading minus sticks to the number
      {"2*-3", "-6"},
      {"-(2+3)", "-5"},
      {"1/3*3", "0.999999999999999"},  // every step goes through 15 digits
      {"2(3)", "2 3"},            // two values left over
      {"2pi", "2 3.14159265358979"},
      {"1e3+1", "1001"},          // longest match: 1e3 is one number
      {"SIN(0)", "0"},
      {"sin(0)+Cos(0)", "1"},
      {" 2 + 3 * 4 ", "14"},
      {"(2+3)*4", "20"},
      {"2^-1", "0.5"},
      {"0^0", "1"},
      {"2^0.5", "1.4142135623731"},
      {"0^0.5", "0"},
      {"sqrt(16)-abs(-3)", "1"},
      {"-sin(0)+1", "1"},
      {"2--3", "5"},
      {"-pi", "-3.14159265358979"},
      {"arccot(0)*2", "3.1415926535898"},
      {"log(1000)", "3"},
      {"log2(8)+ln(e)", "4"},
      {"10^20", "1E20"},
      {"2.5/10000000", "2.5E-7"},
      {"1/100000", "0.00001"},
      {"1/1000000", "1E-6"},
      {"123456789012345", "123456789012345"},
      {"1234567890123456+0", "1.23456789012346E15"},
      {"0.1+0.2", "0.3"},
  };
  // Small and large results change to exponent form: 1/100000 still prints as 0.00001 but
  // 1/1000000 as 1E-6, and a 16-digit whole number is rounded and gets E15.
  TEval eval;
  for (const auto& c : cases)
    EXPECT_EQ(ResultOf(eval, QString::fromUtf8(c.expression)), QString::fromUtf8(c.result)) << c.expression;
}

TEST(Eval, ReportsErrors) {
  // The message names the symbol where the work stopped. 10^5000 is already too large for the
  // float type, so "^" is blamed and the multiplication is not reached. 0^-1 counts as a division
  // by zero, but ln(0) as a result that is not finite.
  const EvalCase cases[] = {
      {"2+x", "Nieznany symbol: \"x\"."},
      {"2+xy+3", "Nieznany symbol: \"xy\"."},
      {"$$", "Nieznany symbol: \"$$\"."},
      {"(2+3", "Źle umieszczone nawiasy."},
      {"2+3)", "Źle umieszczone nawiasy."},
      {"2+", "Brak argumentu dla \"+\"."},
      {"*2", "Brak argumentu dla \"*\"."},
      {"sin()", "Brak argumentu dla \"sin\"."},
      {"2*-", "Brak argumentu po znaku \"-\"."},
      {"--3", "Nieznany symbol: \"--3\"."},
      {"1/0", "Dzielenie przez zero."},
      {"0^-1", "Dzielenie przez zero."},
      {"sqrt(-1)", "Wynik operacji \"sqrt\" nie jest skończoną liczbą."},
      {"ln(0)", "Wynik operacji \"ln\" nie jest skończoną liczbą."},
      {"(-8)^0.5", "Wynik operacji \"^\" nie jest skończoną liczbą."},
      {"10^5000*10^5000", "Wynik operacji \"^\" nie jest skończoną liczbą."},
      {"1e99999", "Liczba poza zakresem: \"1e99999\"."},
      {"cot(0)", "Wynik operacji \"cot\" nie jest skończoną liczbą."},
  };
  // One evaluator serves all rows, so an error must leave it able to take the next expression.
  TEval eval;
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf(eval, QString::fromUtf8(c.expression)), QString::fromUtf8(c.result)) << c.expression;
}

TEST(Eval, PostfixFormsAndConversions) {
  TEval eval;
  // A minus before a bracket has no number to stick to, so it becomes a multiplication by -1.
  EXPECT_EQ(eval.InfixToPostfix(QStringLiteral("-(2+3)")), QStringLiteral("-1 2 3 + *"));
  // Both powers wait until the end, so 3^2 is computed first and the result is 2^9 = 512.
  EXPECT_EQ(eval.InfixToPostfix(QStringLiteral("2^3^2")), QStringLiteral("2 3 2 ^ ^"));
  EXPECT_EQ(eval.InfixToPostfix(QStringLiteral("sin(1)*2")), QStringLiteral("1 sin 2 *"));

  eval.SetPostfixExpression(QStringLiteral("2 3 4 * +"));
  EXPECT_EQ(eval.EvalResult(), QStringLiteral("14"));
  // The infix text is rebuilt from the postfix form. Inner operations get brackets even where
  // precedence makes them needless; the outermost one does not.
  EXPECT_EQ(eval.Expression(), QStringLiteral("2+(3*4)"));

  EXPECT_EQ(eval.PostfixToInfix(QStringLiteral("2 3 + 4 5 + *")), QStringLiteral("(2+3)*(4+5)"));
  EXPECT_EQ(eval.PostfixToInfix(QStringLiteral("1 sin -pi +")), QStringLiteral("sin(1)+-pi"));
  // Two expressions left over keep their own brackets.
  EXPECT_EQ(eval.PostfixToInfix(QStringLiteral("2 3 + 4 5 +")), QStringLiteral("(2+3) (4+5)"));
  EXPECT_THROW(eval.PostfixToInfix(QStringLiteral("2 q +")), Exception);
  EXPECT_THROW(eval.PostfixEval(QStringLiteral("2 +3 +")), Exception);  // "+3" is no number here
}

TEST(Eval, FieldsAfterWritesAndFailures) {
  TEval eval;
  eval.SetExpression(QStringLiteral("1+1"));
  ASSERT_EQ(eval.EvalResult(), QStringLiteral("2"));

  eval.SetExpression(QStringLiteral("   "));  // a blank text keeps the last result
  EXPECT_TRUE(eval.PostfixExpression().isEmpty());
  EXPECT_EQ(eval.EvalResult(), QStringLiteral("2"));

  // An unknown symbol stops the conversion, so no postfix text remains, but the new expression and
  // the old result do.
  EXPECT_THROW(eval.SetExpression(QStringLiteral("2+x")), Exception);
  EXPECT_EQ(eval.Expression(), QStringLiteral("2+x"));
  EXPECT_TRUE(eval.PostfixExpression().isEmpty());
  EXPECT_EQ(eval.EvalResult(), QStringLiteral("2"));

  // Here the conversion succeeds and only the computation fails, so the postfix text is kept,
  // again with the old result.
  EXPECT_THROW(eval.SetExpression(QStringLiteral("1/0")), Exception);
  EXPECT_EQ(eval.PostfixExpression(), QStringLiteral("1 0 /"));
  EXPECT_EQ(eval.EvalResult(), QStringLiteral("2"));
}

TEST(Eval, WithoutDefaultSetKnowsMinusAndTimes) {
  // Minus and times exist even without the default set. Negating a bracket relies on times: -(2-3)
  // is computed as -1 * (2-3) = 1.
  TEval eval(false);
  EXPECT_EQ(ResultOf(eval, QStringLiteral("3*2-1")), QStringLiteral("5"));
  EXPECT_EQ(ResultOf(eval, QStringLiteral("-(2-3)")), QStringLiteral("1"));
  EXPECT_EQ(ErrorOf(eval, QStringLiteral("3+1")), QStringLiteral("Nieznany symbol: \"+\"."));
}

TEST(Eval, SymbolTables) {
  TEval eval;
  eval.Functions().Add(QStringLiteral("sin"), [](Eval::TFloat) { return Eval::TFloat(7); });
  EXPECT_EQ(ResultOf(eval, QStringLiteral("sin(0)")), QStringLiteral("0"));  // the first one stays
  // The third argument lets the new entry replace the old one, and SIN finds sin because case is
  // ignored by default.
  eval.Functions().Add(QStringLiteral("SIN"), [](Eval::TFloat) { return Eval::TFloat(7); }, true);
  EXPECT_EQ(ResultOf(eval, QStringLiteral("sin(0)")), QStringLiteral("7"));

  eval.Constants().Add(QStringLiteral("k2"), 10);
  EXPECT_EQ(ResultOf(eval, QStringLiteral("k2*-k2")), QStringLiteral("-100"));
  eval.Operators().Add(QStringLiteral("%%"), [](Eval::TFloat a, Eval::TFloat b) { return a - b; }, 1, false);
  // The new operator is applied before "*": (9-2)*3 = 21. If it bound more weakly, the result
  // would be 9-6 = 3.
  EXPECT_EQ(ResultOf(eval, QStringLiteral("9%%2*3")), QStringLiteral("21"));

  struct BadName {
    int table;  // 0 function, 1 constant, 2 operator
    const char* name;
    const char* message;
  };
  const BadName bad[] = {
      {0, "2x", "Nazwa nie może zaczynać się od cyfry."},
      {1, "a_b", "Niedozwolona nazwa: \"a_b\"."},
      {1, "", "Nazwa nie może być pusta."},
      {0, "żółw", "Niedozwolona nazwa: \"żółw\"."},
      {2, "+1", "Operator nie może zawierać cyfr."},
  };
  for (const auto& b : bad) {
    // Fresh for each row, so a name that is wrongly accepted leaves it empty and fails the
    // comparison.
    QString message;
    try {
      const QString name = QString::fromUtf8(b.name);
      if (b.table == 0) eval.Functions().Add(name, [](Eval::TFloat x) { return x; });
      if (b.table == 1) eval.Constants().Add(name, 1);
      if (b.table == 2) eval.Operators().Add(name, [](Eval::TFloat a, Eval::TFloat) { return a; }, 0, false);
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, QString::fromUtf8(b.message)) << b.name;
  }

  Eval::TConstants list;
  list.Add(QStringLiteral("a"), 1);
  list.Add(QStringLiteral("b"), 2);
  // IsMember2 also accepts a name with a leading minus, so -B matches b.
  EXPECT_TRUE(list.IsMember2(QStringLiteral("-B")));
  // With two entries the valid indexes are 0 and 1. Deleting entry 0 then moves b down to its
  // place.
  EXPECT_THROW(list.Delete(2), Exception);
  list.Delete(0);
  EXPECT_EQ(list.Items(0).Name, QStringLiteral("b"));
  list.SetCaseSensitive(true);
  EXPECT_FALSE(list.IsMember(QStringLiteral("B")));
  list.Clear();
  EXPECT_THROW(list.Delete(0), Exception);
}

TEST(Eval, NumberTextsReadBack) {
  // The numbers themselves are not compared, since 1/3 loses digits in its text. What must hold is
  // that reading a text and writing it again gives the same text.
  const Eval::TFloat values[] = {1.0L / 3, -2.5L, 1e20L, 2.5e-7L, 123456.789L, -1e-300L, 1e300L, 0.1L};
  for (Eval::TFloat v : values) {
    const QString text = TEval::FloatText(v);
    Eval::TFloat back = 0;
    ASSERT_TRUE(TEval::TextFloat(text, back)) << text.toStdString();
    EXPECT_EQ(TEval::FloatText(back), text);
  }
  Eval::TFloat v = 0;
  // An exponent without digits, a lone point and a decimal comma are refused, while a missing
  // leading zero is accepted.
  EXPECT_FALSE(TEval::TextFloat(QStringLiteral("1e"), v));
  EXPECT_FALSE(TEval::TextFloat(QStringLiteral("."), v));
  EXPECT_FALSE(TEval::TextFloat(QStringLiteral("1,5"), v));
  EXPECT_TRUE(TEval::TextFloat(QStringLiteral(".5"), v));
  EXPECT_THROW(TEval::FloatText(std::numeric_limits<Eval::TFloat>::infinity()), Exception);
  EXPECT_THROW(TEval::FloatText(std::numeric_limits<Eval::TFloat>::quiet_NaN()), Exception);

  Eval::TStringStack stack;
  EXPECT_THROW(stack.Pop(), Exception);
  stack.Push(QStringLiteral("a"));
  stack.Push(QStringLiteral("  "));
  // A text of spaces counts as empty and is removed, which brings "a" back to the top.
  stack.DeleteEmpty();
  EXPECT_EQ(stack.Peek(), QStringLiteral("a"));
}
