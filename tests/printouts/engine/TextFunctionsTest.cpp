/*
 * Checks the functions that a template calls as a dollar sign, a name and arguments in brackets.
 * The registry finds a function by its name, the function splits its argument text and computes a
 * string, and the applicator finds the calls in a finished text and puts the results in their
 * place. The big table hands over arguments that are already split, so splitting and replacing
 * have tests of their own. The default mean mode is state shared by the whole process, which the
 * test that changes it has to set back.
 */
#include "printouts/engine/TextFunctions.h"

#include "tests/printouts/engine/EngineTestSupport.h"

namespace {

// An unknown name gives a marker text instead of a call through null, so a misspelt name in a
// table row shows up as a plain mismatch.
QString Call(const QString& AName, const QStringList& AParams) {
  TTextFunction* f = TTextFunctionRegistry::Instance().Find(AName);
  if (!f) return QStringLiteral("<no function>");
  return f->Call(AParams);
}

QString Applied(const QString& AText) {
  // The error text starts non-empty, so the check for an empty one proves that a successful Apply
  // clears it.
  QString text = AText, error = QStringLiteral("old");
  EXPECT_TRUE(TTextFunctionApplicator::Instance().Apply(text, error));
  EXPECT_TRUE(error.isEmpty());
  return text;
}

class TextFunctions : public BothSeparators {};

}  // namespace

TEST(TextFunctionRegistry, HoldsTheThirtyThreeFunctionsUnderUpperCaseNames) {
  const QStringList names = TTextFunctionRegistry::Instance().Names();
  EXPECT_EQ(names.size(), 33);
  EXPECT_TRUE(names.contains("TOKENSTRRIGHT"));
  EXPECT_TRUE(names.contains("GROUPCODE"));
  // Names are found whatever their case, and both spellings give the very same object. An unknown
  // name gives null, on which Call above relies.
  EXPECT_EQ(TTextFunctionRegistry::Instance().Find("asFloat"), TTextFunctionRegistry::Instance().Find("ASFLOAT"));
  EXPECT_EQ(TTextFunctionRegistry::Instance().Find("NOSUCH"), nullptr);
}

// "~" stands for the system decimal separator, in arguments and results.
TEST_P(TextFunctions, Table) {
  // ROUND takes a half to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Of the
  // mean modes, STD makes 2.35 of 2.349 and CUT drops the further digits, so 2.3496 gives 2.34;
  // DOWN gives 2.34 for 2.349 but 2.35 for 2.3496.
  const struct {
    // DAYSPAN counts a day that has begun, so 25 hours give 2, and the order of the dates does not
    // matter. YEARSPAN goes to the nearest year: 547 days lie just under a year and a half, 548
    // just over it.
    QString Name;
    // Positions and token numbers count from 1: COPY of "abcdef" from 2 for 3 gives "bcd", and a
    // start before the text is taken as its beginning. TOKENSTR counts from the left, TOKENSTRR
    // and TOKENSTRRIGHT from the right, and a number past the last token gives an empty text.
    QStringList Params;
    // TOKENID returns its third argument when the label is missing or nothing but a blank follows
    // it, and it does not take the end of "AB:" for the label "B:". In GROUPCODE, item 0 gives the
    // whole group "d|e", item 1 gives "e", and a missing group or item gives an empty text.
    QString Expected;
  } rows[] = {
      {"ROUND", {"2~5"}, "2"},
      {"ROUND", {"3~5"}, "4"},
      {"ROUND", {"-2.5"}, "-2"},
      {"ROUND", {"abc"}, "0"},
      {"ROUND", {"1e300"}, "1e300"},  // no integer holds it: the argument unchanged
      {"FLOOR", {"-1.5"}, "-2"},
      {"CEIL", {"1.2"}, "2"},
      {"ASFLOAT", {"2.345"}, "2.35"},
      {"ASFLOAT", {"2.5", "0"}, "2"},
      {"ASFLOAT", {"abc"}, "0.00"},
      {"ASFLOAT", {"1~5", "1"}, "1.5"},
      {"ASFLOAT", {"-2.345", "2"}, "-2.35"},
      {"ASFLOAT", {"2.7", "-3"}, "2"},       // decimals clamped to 0
      {"ASFLOAT", {"2.5", "x"}, "2.5"},      // decimals no number: the argument unchanged
      {"ASFLOAT", {"1", "99999999"}, "1.000000000000000000"},  // clamped to 18
      {"ASMEAN", {"2.349", "2", "STD"}, "2.35"},
      {"ASMEAN", {"2.349", "2", "DOWN"}, "2.34"},
      {"ASMEAN", {"2.349", "2", "CUT"}, "2.34"},
      {"ASMEAN", {"2.3496", "2", "DOWN"}, "2.35"},
      {"ASMEAN", {"2.3496", "2", "CUT"}, "2.34"},
      {"ASMEAN", {"2.349", "0", "DOWN"}, "2."},
      {"ASMEAN", {"2.349", "2", "down"}, "2.35"},  // modes compare exactly: the default (STD)
      {"ASMEAN", {"2.349"}, "2.35"},
      {"ASROMAN", {"1994"}, "MCMXCIV"},
      {"ASROMAN", {"4000"}, "MMMM"},
      {"ASROMAN", {"0"}, ""},
      {"ASROMAN", {"-3"}, ""},
      {"ASROMAN", {"2000000"}, "2000000"},
      {"FRAC", {"-2.25"}, "-0.25"},
      {"FRAC", {"3"}, "0"},
      {"LOWER", {"ŁÓDŹ Ab"}, "łódź ab"},
      {"UPPER", {"a,b"}, "A,B"},
      {"UPPER", {"zażółć"}, "ZAŻÓŁĆ"},
      {"ASLATIN", {"Zażółć gęślą"}, "Zazolc gesla"},
      {"REPLACE", {"ab", "x", "aBab"}, "xx"},
      {"REPLACE", {"abc", "x", "abc"}, "x"},
      {"REPLACE", {"", "x", "abc"}, "abc"},
      {"REPLACE", {"q", "_", "a b c", "SPACE"}, "a_b_c"},
      {"REPLACE", {"ab", "\" \"", "xaby"}, "xy"},       // the quoted blank trimmed away
      {"REPLACE_SPC", {"ab", "\" \"", "xaby"}, "x y"},  // kept
      {"TRIM", {" \t a b \r\n"}, "a b"},
      {"INWORDS", {"123~45"}, "sto dwadzieścia trzy zł 45/100 gr"},
      {"INWORDS", {"abc"}, "abc"},
      {"WORDNUMBER", {"-12~9"}, "minus dwanaście"},
      {"WORDNUMBER", {"0"}, "zero"},
      {"WORDNUMBER", {"x1"}, "x1"},
      {"ASNUMBER", {"1234567.891"}, "1 234 567,89"},
      {"ASNUMBER", {"1234567.891", "2", ","}, "1,234,567.89"},
      {"ASNUMBER", {"1234.5", "0", "."}, "1.235"},
      {"COPY", {"abcdef", "2", "3"}, "bcd"},
      {"COPY", {"abcdef", "10", "3"}, ""},
      {"COPY", {"abcdef", "-4", "2"}, "ab"},
      {"TOKENID", {"A: x y B: z", "A:", "D"}, "x y"},
      {"TOKENID", {"A: x y B: z", "B:", "D"}, " z"},
      {"TOKENID", {"A: x y B: z", "C:", "D"}, "D"},
      {"TOKENID", {"AB: 1 B: 2", "B:", "D"}, " 2"},
      {"TOKENID", {"A: ", "A:", "D"}, "D"},
      {"TOKENSTR", {"a;b;c", ";", "2"}, "b"},
      {"TOKENSTR", {"a;b;c", ";", "0"}, ""},
      {"TOKENSTR", {"a;b;c", ";", "7"}, ""},
      {"TOKENSTR", {"a;b", "", "1"}, "a;b"},
      {"TOKENSTR", {"a;b", "", "2"}, ""},
      {"TOKENSTRRIGHT", {"a;b;c", ";", "1"}, "c"},
      {"TOKENSTRR", {"a;b;c", ";", "2"}, "b"},
      {"TOKENSTRR", {"a;b", "", "1"}, "a;b"},
      {"TOKENCOUNT", {"a,b,\",\"", ","}, "2"},
      {"TOKENCOUNT", {"abc", ""}, "0"},
      {"POS", {"abcabc", "ca"}, "3"},
      {"POS", {"abc", "B"}, "0"},
      {"POS", {"abc", ""}, "0"},
      {"LENGTH", {"\"ab c\""}, "4"},
      {"CUTFROM", {"abc-def", "-"}, "abc"},
      {"CUTFROM", {"abc", "x"}, "abc"},
      {"CUTLAST", {"abcdef", "2"}, "abcd"},
      {"CUTLAST", {"abc", "9"}, ""},
      {"CUTLAST", {"abc", "x"}, "abc"},
      {"CUTFIRST", {"abcdef", "2"}, "cdef"},
      {"CUTFIRST", {"abc", "9"}, ""},
      {"DAYSPAN", {"2024-01-01 00:00", "2024-01-02 01:00"}, "2"},
      {"DAYSPAN", {"2024-01-05", "2024-01-01"}, "4"},
      {"MONTHSPAN", {"2024-01-01", "2024-03-01"}, "2"},
      {"YEARSPAN", {"2024-01-01", "2025-07-01"}, "1"},  // 547 days
      {"YEARSPAN", {"2024-01-01", "2025-07-02"}, "2"},  // 548 days
      {"ASDATE", {"2024-03-05 10:11"}, "2024-03-05"},
      {"ASDATE", {"xyz"}, ""},
      {"GROUPCODE", {"#1:a|b|c|#2:d|e|#", "2", "1"}, "e"},
      {"GROUPCODE", {"#1:a|b|c|#2:d|e|#", "2", "0"}, "d|e"},
      {"GROUPCODE", {"#1:a|b|c|#2:d|e|#", "1", "2"}, "c"},
      {"GROUPCODE", {"#1:a|b|c|#2:d|e|#", "2", "5"}, ""},
      {"GROUPCODE", {"#1:a|b|c|#2:d|e|#", "3", "0"}, ""},
      {"GROUPCODE", {"1:\"x#y\"|z", "1", "1"}, "z"},  // "#" in quotes does not cut
  };
  for (const auto& r : rows) {
    QStringList params;
    for (const QString& p : r.Params) params << WithSep(p);
    EXPECT_EQ(Call(r.Name, params), WithSep(r.Expected)) << r.Name.toStdString() << " " << params.join('|').toStdString();
  }
}
// A parameterised test has no cases until its suite is instantiated; this line supplies them, one
// run of the table for each separator.
TARVO_BOTH_SEPARATORS(TextFunctions);

TEST(TextFunctions, DefaultMeanModeAppliesWhenNoModeIsGiven) {
  // Mode 2 behaves like CUT and mode 0 like STD. A mode given in the call wins over the default,
  // so STD still yields 2.35 here.
  SetDefaultMeanMode(2);
  EXPECT_EQ(Call("ASMEAN", {"2.3496", "2"}), "2.34");
  EXPECT_EQ(Call("ASMEAN", {"2.3496", "2", "STD"}), "2.35");
  // Set back because the mode outlives this test, and the table's ASMEAN row without a mode
  // expects 2.35.
  SetDefaultMeanMode(0);
  EXPECT_EQ(Call("ASMEAN", {"2.3496", "2"}), "2.35");
}

TEST(TextFunctions, ArgumentTextsSplitByTheCommaFlags) {
  const auto split = [](const QString& AName, const QString& AText) {
    return TTextFunctionRegistry::Instance().Find(AName)->SplitParams(AText);
  };
  // A semicolon, when there is one, takes over as the separator and the comma stays in the number:
  // "1,5;1" is 1,5 and 1. Without it the same comma splits "1,5" into two arguments.
  EXPECT_EQ(split("ASFLOAT", "1,5;1"), QStringList({"1,5", "1"}));
  EXPECT_EQ(split("ASFLOAT", "1,5"), QStringList({"1", "5"}));
  // UPPER and ROUND each keep this comma as part of their one argument, a text in the first case
  // and a decimal number in the second.
  EXPECT_EQ(split("UPPER", "a,b"), QStringList({"a,b"}));
  EXPECT_EQ(split("ROUND", "2,5"), QStringList({"2,5"}));
  // Commas inside quotes or brackets do not split, and the empty piece after the last comma is
  // dropped: three arguments come out, not four.
  EXPECT_EQ(split("REPLACE", "\"a,b\",x,(c,d),"), QStringList({"\"a,b\"", "x", "(c,d)"}));
  EXPECT_EQ(split("COPY", ""), QStringList());

  // Splitting and calling together: the kept comma is read as a decimal sign, so "1,5" with one
  // decimal gives 1.5, and "2,5" is rounded to the even 2.
  EXPECT_EQ(Call("ASFLOAT", split("ASFLOAT", "1,5;1")), "1.5");
  EXPECT_EQ(Call("ROUND", split("ROUND", "2,5")), "2");
  EXPECT_EQ(Call("UPPER", split("UPPER", "a,b")), "A,B");
}

TEST(TextFunctions, WrongArgumentCountAndBadCopyNumbersRaiseTheirMessages) {
  try {
    Call("LENGTH", {"a", "b"});
    // Reached only when the call returns normally; without it a missing exception would pass
    // unnoticed.
    FAIL() << "no exception";
  } catch (const EValidationException& e) {
    // The message gives the allowed range, here exactly one argument, and the count received. Each
    // argument is listed with a comma after it, hence the comma before the closing bracket.
    EXPECT_EQ(e.Message(),
              "Nieprawidłowa liczba argumentów funkcji LENGTH : oczekiwana liczba argumentów: [1,1], otrzymano: 2 (a,b,)");
  }
  try {
    Call("COPY", {"abc", "x", "2"});
    FAIL() << "no exception";
  } catch (const EValidationException& e) {
    EXPECT_EQ(e.Message(),
              "Funkcja $Copy zawiera pozycję początkową lub długość nie będącą liczbą:||Pozycja: \"x\"||Długość: "
              "\"2\"!||||Argumenty: \"abc,x,2,\"");
  }
}

TEST(TextFunctionApplicator, ReplacesCallsInAFinishedText) {
  // The text is gone through once from left to right, and the ends of the result are trimmed. In
  // "$$UPPER(a)" the first dollar sign begins no call and stays, while the second one does, which
  // gives "$A". A call inside another call's argument is upper-cased as plain text and not carried
  // out.
  const struct {
    QString Text;
    QString Expected;
  } rows[] = {
      {"  Strona $UPPER(abc) koniec ", "Strona ABC koniec"},
      {"$upper(x)$LOWER(Y)", "Xy"},
      {"$FOO(x) $UPPER(a)", "$FOO(x) A"},               // no such function: left
      {"$UPPER (a)", "$UPPER (a)"},                      // no "(" right after the name
      {"$UPPER($LOWER(X))", "$LOWER(X)"},                // the inner call is plain text
      {"$LOWER(\"$UPPER(x)\")", "\"$upper(x)\""},        // results are never scanned again
      {"$UPPER(f(a,b)", "F(A,B)"},                        // no ")" closes: the rest is the argument
      {"$UPPER(\"a)b\")", "\"A)B\""},                    // ")" inside quotes
      {"$UPPER(a\\)b)", "A\\)B"},                        // a backslash makes ")" plain
      {"$REPLACE(a,b,banana)", "bbnbnb"},
      {"cena $", "cena $"},
      {"$$UPPER(a)", "$A"},
  };
  for (const auto& r : rows) EXPECT_EQ(Applied(r.Text), r.Expected) << r.Text.toStdString();
}

// Apply lets this exception through to its caller, whereas TryApplyTextFunctions turns a failed
// call into false and a message.
TEST(TextFunctionApplicator, WrongArgumentCountReachesTheCaller) {
  QString text = "$LENGTH(a,b)", error;
  EXPECT_THROW(TTextFunctionApplicator::Instance().Apply(text, error), EValidationException);
}
