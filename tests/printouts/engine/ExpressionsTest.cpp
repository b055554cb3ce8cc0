/*
 * Checks the logical and mathematical expressions of the print script. A TExpresionLogical or
 * TExpresionMath is made on a TMainScript, Parse must succeed before the result is asked for, and
 * CalcResult then gives the value as text, "1" or "0" for a condition. Refused input and
 * evaluation errors show up as messages, which the fixture records. The database driver matters
 * too, because truth values take the text of the current dialect, so tests set it through
 * DriverScope or clear it on purpose.
 */
#include "printouts/engine/Expressions.h"

#include "printouts/engine/MainScript.h"
#include "foundation/sql/Core.DB.h"
#include "tests/printouts/engine/EngineTestSupport.h"

namespace {

// One dialect as the current driver for the life of the object.
class DriverScope {
public:
  // The driver is global. Any driver left from before is cleared first, then 1 selects PostgreSQL
  // and 0 Firebird.
  explicit DriverScope(bool APostgres) {
    TDatabase::ClearDriver();
    TDatabase::SetDriver(CreateDriverForIniValue(APostgres ? 1 : 0));
  }
  // No earlier driver is restored, so these scopes must not be nested: the inner one would leave
  // the outer without a driver.
  ~DriverScope() { TDatabase::ClearDriver(); }
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;
};

class Conditions : public WithMessages {
protected:
  TMainScript Script;

  // The text for a failed parse differs from both "0" and "1", so a refused condition cannot pass
  // for a false one.
  QString Evaluate(const QString& ACondition) {
    TExpresionLogical logical(&Script);
    if (!logical.Parse(ACondition)) return QStringLiteral("parse failed");
    return logical.CalcResult();
  }
};

// The values of one condition under each dialect and decimal separator.
TEST_F(Conditions, TruthTable) {
  // Text against a number comes out as if the text counted as 0: abc > -5 holds and abc > 5 does
  // not. Two texts are compared as text. In 1 OR 0 AND 0 the left pair gives 1 and 1 AND 0 gives
  // 0, where AND binding first would give 1. Firebird's text for true sorts before both a and Z,
  // PostgreSQL's after both, hence the rows with two different answers.
  const struct {
    QString Condition;
    const char* Firebird;
    const char* PostgreSQL;
  } rows[] = {
      {"10 > 9", "1", "1"},
      {"9 > 10", "0", "0"},
      {"abc < abd", "1", "1"},
      {"abc > 5", "0", "0"},
      {"abc > -5", "1", "1"},
      {"abc >= -1", "1", "1"},
      {"abc >= 1", "0", "0"},
      {"-1 <= abc", "1", "1"},
      {"5 <= 5", "1", "1"},
      {"5 < 5", "0", "0"},
      {"2 + 3 = 5", "1", "1"},
      {"1.50 == 1.5", "1", "1"},
      {"1.5 = 1~5", "1", "1"},
      {"\"abc\" = \"ABC\"", "0", "0"},
      {"\"abc\" <> \"ABC\"", "0", "0"},
      {"abc != abd", "1", "1"},
      {"5 = 5.0", "1", "1"},
      {"5 = \" 5 \"", "1", "1"},
      {"\"a>b\" = \"a>b\"", "1", "1"},
      {"\"(\" = \"(\"", "1", "1"},
      // Truth of one value.
      {"T", "1", "1"},
      {" y ", "1", "1"},
      {"n", "0", "0"},
      {"F", "0", "0"},
      {"tak", "0", "0"},
      {"1", "1", "1"},
      {"0", "0", "0"},
      {"0.0", "0", "0"},
      {"2~5", "1", "1"},
      // "T" and "Y" become the dialect's own text before a comparison.
      {"Y = T", "1", "1"},
      {"N = f", "1", "1"},
      {"T < a", "1", "0"},
      {"t > Z", "0", "1"},
      // Left to right, no precedence of AND over OR.
      {"1 OR 0 AND 0", "0", "0"},
      {"0 AND 1 OR 1", "1", "1"},
      {"1 or 0", "1", "1"},
      {"1 and 0", "0", "0"},
      {"\"a OR b\" = \"a OR b\"", "1", "1"},
      {"1 AND ", "1", "1"},
  };
  for (const bool postgres : {false, true}) {
    // Driver and separator are set by scopes, so each of the four combinations starts clean and is
    // undone before the next.
    DriverScope driver(postgres);
    for (const QChar separator : {QChar(u','), QChar(u'.')}) {
      SeparatorScope scope(separator);
      for (const auto& r : rows) {
        EXPECT_EQ(Evaluate(WithSep(r.Condition)), postgres ? r.PostgreSQL : r.Firebird)
            << r.Condition << (postgres ? " PostgreSQL " : " Firebird ") << QString(separator);
      }
    }
  }
  EXPECT_TRUE(Recorder->Calls.empty()) << Recorder->Boxes().join("\n");
}

TEST_F(Conditions, RefusedConditions) {
  const struct {
    QString Condition;
    QString Message;
  } rows[] = {
      {"", "Puste wyrażenie logiczne!"},
      {"   ", "Puste wyrażenie logiczne!"},
      {"(1) = 1", "Wyrażenie logiczne nie może zawierać nawiasów poza cudzysłowami."},
      {"a = 1 AND (b)", "Wyrażenie logiczne nie może zawierać nawiasów poza cudzysłowami."},
      {"\"a = 1", "Wyrażenie logiczne zawiera cudzysłów otwierający bez zamykającego."},
      {" AND 1", "Polecenie przypisania wartości do zmiennej nie zawiera prawidłowego wyrażenia matematycznego!"},
  };
  for (const auto& r : rows) {
    Recorder->Calls.clear();
    TExpresionLogical logical(&Script);
    EXPECT_FALSE(logical.Parse(r.Condition)) << r.Condition;
    // One message per refusal: parsing stops at the first problem instead of reporting several.
    ASSERT_EQ(Recorder->Calls.size(), 1u) << r.Condition;
    EXPECT_TRUE(Recorder->Calls[0].Text.contains("<bold>" + r.Message + "</bold>")) << Recorder->Calls[0].Text;
  }
}

// DebugScript writes the parsed condition back in one form: != becomes <>, == becomes =, the
// joining words are in capitals and operators get a blank on each side. An operator inside quotes
// is left as it was.
TEST_F(Conditions, DebugTexts) {
  const struct {
    QString Condition;
    QString Debug;
  } rows[] = {
      {"a>b AND c", "a > b AND c"},
      {"x != y or z == 1", "x <> y OR z = 1"},
      {"x>=1 OR x<=2 AND x<3", "x >= 1 OR x <= 2 AND x < 3"},
      {"\"a<b\"", "\"a<b\""},
  };
  for (const auto& r : rows) {
    TExpresionLogical logical(&Script);
    ASSERT_TRUE(logical.Parse(r.Condition));
    EXPECT_EQ(logical.DebugScript(), r.Debug);
  }
}

TEST_F(Conditions, EvaluationErrorsAreShownAndCountAsFalse) {
  DriverScope driver(false);
  // $COPY is given two arguments here, which makes its evaluation fail; the comparison then counts
  // as 0.
  EXPECT_EQ(Evaluate("1 = $COPY(a,b)"), "0");
  ASSERT_EQ(Recorder->Of("error").size(), 1);
  EXPECT_TRUE(Recorder->Of("error")[0].startsWith("Błąd obliczania wartości wyrażenia matematycznego ( $COPY(a,b)): "))
      << Recorder->Of("error")[0];
  // Every comparison of the chain is evaluated: both errors are shown.
  Recorder->Calls.clear();
  EXPECT_EQ(Evaluate("1 OR 1 = $COPY(a,b) OR 2 = $COPY(d,e)"), "1");
  EXPECT_EQ(Recorder->Of("error").size(), 2);
}

TEST_F(Conditions, TruthWithoutADialectIsAnError) {
  // Without a driver there is no text to put in place of T, so the condition gives "0" and an
  // error instead of a guess.
  TDatabase::ClearDriver();
  EXPECT_EQ(Evaluate("T"), "0");
  ASSERT_EQ(Recorder->Of("error").size(), 1);
  EXPECT_TRUE(Recorder->Of("error")[0].startsWith("Błąd obliczania wartości wyrażenia logicznego (T): "));
}

TEST_F(Conditions, ValueExpressionQuotesItselfWhileCalculated) {
  TExpresionMath math(&Script);
  ASSERT_TRUE(math.Parse("  1 +\r\n 2 "));
  // The outer blanks are trimmed and the line break becomes one blank, which together with the
  // blank before 2 makes two.
  EXPECT_EQ(math.DebugScript(), "1 +  2");
  EXPECT_EQ(math.CalcResult(), "3");
  // Calculating leaves the expression's own text in the script as the current position.
  EXPECT_EQ(Script.StartingRemainScriptSht(), "1 +  2");
}

}  // namespace
