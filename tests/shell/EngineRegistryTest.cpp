// What the printout engine's registries hold once the program has started:
// the command kinds without a command object, the parameter counts of the
// text functions and the way each trim digit treats a parameter.

#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/TextFunctions.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineRegistry, ControlKindsHaveNoCommandObject) {
  const TReportCommandRegistry& r = TReportCommandRegistry::GetInstance();
  for (int kind : {2, 3, 4, 90}) EXPECT_EQ(r.GetCommand(TInstructionKind(kind)), nullptr) << kind;
  for (int kind : {0, 1, 5, 38, 89, 100, 101}) EXPECT_NE(r.GetCommand(TInstructionKind(kind)), nullptr) << kind;
}

TEST(EngineRegistry, ParameterCountsOfTextFunctions) {
  const struct {
    const char* Name;
    int Min, Max;
  } cases[] = {{"COPY", 3, 3}, {"ASFLOAT", 1, 2}, {"ASMEAN", 1, 3}, {"REPLACE", 3, 4}, {"REPLACE_SPC", 3, 4},
               {"TOKENCOUNT", 2, 2}, {"ROUND", 1, 1}, {"GROUPCODE", 3, 3}};
  for (const auto& c : cases) {
    const TTextFunction* f = TTextFunctionRegistry::Instance().Find(c.Name);
    ASSERT_NE(f, nullptr) << c.Name;
    EXPECT_EQ(f->RequiredParamsCount(), c.Min) << c.Name;
    EXPECT_EQ(f->MaxParamsCount(), c.Max) << c.Name;
  }
  EXPECT_EQ(TTextFunctionRegistry::Instance().Find("replace"), TTextFunctionRegistry::Instance().Find("REPLACE"));
}

// Each parameter after the function's trimming.
QStringList Trimmed(const char* AName, QStringList AParams) {
  TTextFunction* f = TTextFunctionRegistry::Instance().Find(AName);
  if (!f) return {"<no function>"};
  f->TrimParams(AParams);
  return AParams;
}

TEST(EngineRegistry, TrimDigitsOfTheParameters) {
  const QString quotedBlanks = "  \" x \"  ";
  const struct {
    const char* Name;
    QStringList Params, Expected;
  } cases[] = {
      // REPLACE "0333" against REPLACE_SPC "0113": the second parameter keeps
      // its blanks inside the quotes only under "1".
      {"REPLACE", {quotedBlanks, quotedBlanks, quotedBlanks}, {"x", "x", "x"}},
      {"REPLACE_SPC", {quotedBlanks, quotedBlanks, quotedBlanks}, {"x", " x ", " x "}},
      // "3" trims, takes the quotes off and trims again.
      {"TRIM", {quotedBlanks}, {"x"}},
      // No digits: taken as written.
      {"ASFLOAT", {quotedBlanks, " 2 "}, {quotedBlanks, " 2 "}},
      // "100": the digits past the first leave quotes on.
      {"COPY", {quotedBlanks, " \"2\" ", " 3"}, {" x ", "2", "3"}},
      // "21": both trimmed, quotes off.
      {"TOKENCOUNT", {" \"a\" ", " b "}, {"a", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Trimmed(c.Name, c.Params), c.Expected) << c.Name;
}

}  // namespace
