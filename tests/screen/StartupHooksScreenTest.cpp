// The program as it starts: after its own start-up and login, every hook a
// folder declares for a later one holds its target, except those the list
// says may stay empty (and why); a seam the start-up does not wire would
// leave a button that does nothing.
#include <gtest/gtest.h>

#include <QStringList>
#include <cstring>

#include "shell/program/ProgramHooks.h"
#include "tests/screen/ScreenProgram.h"

using namespace Desktop;

class StartupHooksScreenTest : public ScreenTest {};

TEST_F(StartupHooksScreenTest, EveryHookOfTheListIsInstalledByTheProgramsStartUp) {
  SCREEN_ONE_DATABASE_ONLY();
  const QStringList empty = Gui([] {
    QStringList out;
    for (const TProgramHook& h : ProgramHookList())
      if (!h.MayStayEmpty && !h.Installed()) out << QStringLiteral("%1 (%2)").arg(h.Name, h.Folder);
    return out;
  });
  EXPECT_TRUE(empty.isEmpty()) << "left empty by the start-up: " << empty.join(", ").toStdString();
  // Every hook is named once, and a reason is given where one may stay empty.
  QStringList names;
  for (const TProgramHook& h : ProgramHookList()) {
    EXPECT_FALSE(names.contains(QString::fromLatin1(h.Name))) << h.Name;
    names << QString::fromLatin1(h.Name);
    if (h.MayStayEmpty) EXPECT_GT(std::strlen(h.MayStayEmpty), 10u) << h.Name;
  }
}
