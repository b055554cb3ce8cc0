// The mean calculation's option string field by field: the window's
// defaults, then the choices that change each field; and the two entry
// points while their windows are not installed.
#include <gtest/gtest.h>

#include "marks/taDidCountMeanMonit.h"
#include "tests/platform/sql/QStringPrint.h"

namespace {

// Every case starts from a fresh TMeanOptions, changes it through one function and looks at one of
// the 18 fields, so a new option needs its own row here as well as its place in the default
// string.
TEST(MeanOptionsTest, TheDefaultsAndEachChoiceFieldByField) {
  const TMeanOptions defaults;
  // With nothing changed the empty fields are 1, 7, 8 and 12; field 6 is "T{$}", the caller's true
  // word followed by an empty range.
  EXPECT_EQ(MeanOptionString(defaults, "T", "N"), "{#}N{#}1{#}0{#}0{#}T{$}{#}{#}{#}N{#}N{#}T{#}{#}1{#}1{#}1{#}N{#}N{#}N");
  struct {
    const char* What;
    std::function<void(TMeanOptions&)> Change;
    int Field;  // from 1
    const char* Value;
  } cases[] = {
      {"the components' file, saved", [](TMeanOptions& o) { o.ElementsFile = "sr.txt"; o.SaveElements = true; }, 1, "sr.txt"},
      {"the components' file, not saved", [](TMeanOptions& o) { o.ElementsFile = "sr.txt"; }, 1, ""},
      {"the frame", [](TMeanOptions& o) { o.UseFrame = true; }, 2, "T"},
      {"the mean's position", [](TMeanOptions& o) { o.MeanPosition = 3; }, 3, "3"},
      {"a scale", [](TMeanOptions& o) { o.ScaleID = 2; }, 4, "2"},
      {"a semester", [](TMeanOptions& o) { o.Semester = "20251"; }, 5, "20251"},
      {"didactic semesters", [](TMeanOptions& o) { o.Range = {"20241", "20251"}; }, 6, "t{$}(20241,20251)"},
      {"semesters of study 1 and 3", [](TMeanOptions& o) { o.DidacticSemesters = false; o.Range = {"1", "3"}; }, 6, "f{$}(1,3)"},
      {"semester statuses", [](TMeanOptions& o) { o.SemStatuses = {"1", "2"}; }, 7, "(1,2)"},
      {"semester end statuses", [](TMeanOptions& o) { o.SemEndStatuses = {"4"}; }, 8, "(4)"},
      {"rewritten courses", [](TMeanOptions& o) { o.RewrittenCourses = true; }, 9, "T"},
      {"repeated courses", [](TMeanOptions& o) { o.RepeatedCourses = true; }, 10, "T"},
      {"no over-frame courses", [](TMeanOptions& o) { o.OverFrameCourses = false; }, 11, "N"},
      {"forms chosen", [](TMeanOptions& o) { o.FormSelection = true; o.Forms = {"1", "3"}; }, 12, "(1,3)"},
      {"forms chosen, none checked", [](TMeanOptions& o) { o.FormSelection = true; }, 12, ""},
      {"forms checked, selection off", [](TMeanOptions& o) { o.Forms = {"1"}; }, 12, ""},
      {"exams only", [](TMeanOptions& o) { o.MarkKind = 2; }, 13, "2"},
      {"the last mark", [](TMeanOptions& o) { o.MarkNo = 3; }, 14, "3"},
      {"weighted by credit points", [](TMeanOptions& o) { o.CPWeighted = true; }, 15, "2"},
      {"skipped without a mark", [](TMeanOptions& o) { o.SkipWhenNoMark = true; }, 16, "T"},
      {"one mark per course", [](TMeanOptions& o) { o.OneMarkMean = true; }, 17, "T"},
      {"components saved", [](TMeanOptions& o) { o.SaveElements = true; }, 18, "T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TMeanOptions o;
    c.Change(o);
    // The lower-case words show where the caller's texts end up: field 6 starts with "t" or "f",
    // while the flags in fields 2, 9, 10, 11, 16, 17 and 18 still come out as "T" or "N".
    const QStringList fields = MeanOptionString(o, "t", "f").split("{#}");
    // The count is asserted, not just expected, because the next line indexes the list and a
    // shorter string would be read past its end.
    ASSERT_EQ(fields.size(), 18);
    EXPECT_EQ(fields[c.Field - 1], c.Value);
  }
}

TEST(MeanOptionsTest, WithoutTheirWindowsTheEntryPointsGiveNothing) {
  MeanOptionsWindowHook = nullptr;
  RegTimeAndPlcWindowHook = nullptr;
  EXPECT_EQ(GetMeanOptions(), "NULL");
  // Both start non-empty, so the check below proves that the entry point clears them even when it
  // has no window to ask.
  QString flag = "x", params = "y";
  EXPECT_FALSE(GetRegTimeAndPlcParams(flag, params));
  EXPECT_TRUE(flag.isEmpty() && params.isEmpty());
  // This window fills both values and then reports a cancel, so empty values afterwards mean that
  // the entry point threw the window's texts away.
  RegTimeAndPlcWindowHook = [](QString& AFlag, QString& AParams) {
    AFlag = "T";
    AParams = "half";
    return false;
  };
  EXPECT_FALSE(GetRegTimeAndPlcParams(flag, params));
  EXPECT_TRUE(flag.isEmpty() && params.isEmpty()) << "a cancelled window leaves nothing";
  // The hook is a global and would keep this lambda for whatever test runs next.
  RegTimeAndPlcWindowHook = nullptr;
}

}  // namespace
