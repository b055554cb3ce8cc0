// The program's font set, loaded the way the program loads it (from the copy
// built into it, with no FONTCONFIG_FILE), gives the faces the windows are
// laid out for: its own binary, since the font set is chosen once a process.
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "platform/ui/AppHost.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEnv.h"

namespace {

TEST(ProgramFonts, TheWindowsFacesMapOntoThePinnedOnes) {
  ASSERT_TRUE(qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"));
  const struct {
    const char* Asked;
    const char* Given;
  } cases[] = {
      {"Tahoma", "Tahoma"},
      {"MS Sans Serif", "Tahoma"},  // not Wine's bitmap face of that name
      {"Sans Serif", "Tahoma"},     // Qt's own widgets
      {"Segoe UI", "Tahoma"},
      {"Trebuchet MS", "Liberation Sans"},
      {"Verdana", "DejaVu Sans"},
      {"Arial", "Liberation Sans"},
      {"Arial CE", "Liberation Sans"},  // the planner's printouts
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Courier", "Liberation Mono"},  // not Wine's bitmap Courier
      {"A Face Nobody Has", "Tahoma"},
  };
  for (const auto& c : cases) {
    TFont f;
    f.SetName(QString::fromLatin1(c.Asked));
    f.SetHeight(-13);
    EXPECT_EQ(QFontInfo(f.ToQFont()).family(), QString::fromLatin1(c.Given)) << c.Asked;
  }
  // The default control font measures as in every other test.
  TFont tahoma;
  tahoma.SetName(QStringLiteral("Tahoma"));
  tahoma.SetSize(10);
  tahoma.SetStyle(fsBold);
  EXPECT_EQ(QFontMetrics(tahoma.ToQFont()).horizontalAdvance(QStringLiteral("Zakres podań :")), 88);
}

}  // namespace

int main(int argc, char** argv) {
  TestEnv::Prepare();
  // As the program starts: no font file named, the built-in one loaded.
  unsetenv("FONTCONFIG_FILE");
  if (!UseProgramFonts()) return 2;
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
