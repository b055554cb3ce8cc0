// The stored scoring scripts read through the program's own link on both
// databases: the demo script with its base script, read once however often
// it is asked for, and missing scripts or base scripts refused.

#include "shell/tools/taPythonStore.h"
#include "tests/support/LoggedInFixture.h"

#include <QTemporaryDir>

// The interpreter is never shut down; its allocations stay to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3.11.so\n"; }

namespace {

class PythonStoreTest : public LoggedInTest {};

TEST_P(PythonStoreTest, TheDemoScriptAndItsBaseComeThroughTheLink) {
  const int id = DirectValue("SELECT ID FROM G_SCRIPTS WHERE NAME = 'punkty_inf'").toInt();
  ASSERT_GT(id, 0);
  TLinkScriptStore store;
  TStoredScript row;
  ClearLog();
  const bool read = store.ReadScript(id, row);
  QStringList sent;
  for (const auto& l : Log()) sent << l.Code + ": " + l.Body.left(300);
  ASSERT_TRUE(read) << Msgs->Boxes().join('\n').toStdString() << "\n" << sent.join('\n').toStdString();
  EXPECT_EQ(row.ID, id);
  EXPECT_EQ(row.Name, "punkty_inf");
  EXPECT_EQ(row.Body.size(), DirectValue(QStringLiteral("SELECT BODY_SIZE FROM G_SCRIPTS WHERE ID = %1").arg(id)).toInt());
  EXPECT_TRUE(row.Body.contains("def ")) << "the script's own text";
  TStoredScript base;
  ASSERT_TRUE(store.ReadBaseScript(row.SubType.toInt(), base));
  EXPECT_EQ(base.Name, "rekrutacja_baza");
  EXPECT_FALSE(base.Body.isEmpty());

  TStoredScript none;
  EXPECT_FALSE(store.ReadScript(987654, none));
  EXPECT_EQ(none.ID, -1) << "nothing is filled in for a missing script";
  EXPECT_FALSE(store.ReadBaseScript(987, none));

  // The runner over the link: two calls, one read of the script.
  QTemporaryDir folder;
  TPython runner({}, {}, folder.path());
  runner.SetStore(MakeLinkScriptStore());
  ClearLog();
  const TScript first = runner.GetScript(id);
  ASSERT_EQ(first.ID, id) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(first.BaseName, "rekrutacja_baza");
  const int reads = int(Log().size());
  EXPECT_GT(reads, 0);
  EXPECT_EQ(runner.GetScript(id).Name, first.Name);
  EXPECT_EQ(int(Log().size()), reads) << "the second call is served from the cache";
}

INSTANTIATE_TEST_SUITE_P(Db, PythonStoreTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
