/*
 * Checks that text hashing and text-keyed maps tell upper from lower case, while the profiling
 * counters ignore it. The counters are shared by the whole process, so their test clears them
 * first and last.
 */
#include "printouts/engine/StringHash.h"

#include "tests/printouts/engine/EngineTestSupport.h"

TEST(StringHash, KnownValues) {
  const struct {
    QString Text;
    qint32 Hash;
  } rows[] = {
      {"", 0},
      {"A", 65},
      {"AB", -935063737},
      {QString(QChar(0x0104)), 0x0104},  // one UTF-16 unit: its code
  };
  for (const auto& r : rows) EXPECT_EQ(SharedHashComparer().GetHashCode(r.Text), r.Hash) << r.Text.toStdString();
}

TEST(StringHash, BaseComparerHashesZeroAndKeysCompareExactly) {
  THashComparer base;
  // Equal hashes are allowed; Equals decides between keys that collide.
  EXPECT_EQ(base.GetHashCode("anything"), 0);
  EXPECT_TRUE(SharedHashComparer().Equals("Abc", "Abc"));
  EXPECT_FALSE(SharedHashComparer().Equals("Abc", "ABC"));
  EXPECT_NE(SharedHashComparer().GetHashCode("abc"), SharedHashComparer().GetHashCode("ABC"));

  TTextMap<int> map;
  map["NAME"] = 1;
  map["name"] = 2;
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at("NAME"), 1);
}

TEST(ProfCounters, DoNothingUntilSwitchedOnAndFindSectionsIgnoringCase) {
  ProfClear();
  EnableProfiling(false);
  ProfStart("Fetch");
  ProfStop("Fetch");
  EXPECT_EQ(ProfFind("Fetch"), -1);

  EnableProfiling(true);
  ProfStart("Fetch");
  ProfStart("fetch");  // still started: stopped first, then started again
  ProfStop("FETCH");
  ProfStop("Fetch");  // no longer started: nothing
  ProfStop("Missing");
  EnableProfiling(false);

  // Two rounds were timed: the second start closed the first, and FETCH closed the second.
  // Stopping the unknown section created nothing.
  ASSERT_EQ(ProfSectionCount(), 1);
  const TProfData& d = ProfSection(ProfFind("fEtCh"));
  EXPECT_EQ(d.Count, 2);
  EXPECT_FALSE(d.bStarted);
  EXPECT_LE(d.MinTime, d.MaxTime);
  EXPECT_GE(d.Time, d.MaxTime);
  EXPECT_GE(ProfTotalTime(), d.Time);
  // Adding a known name gives its existing index.
  EXPECT_EQ(ProfAdd("FETCH"), 0);
  ProfClear();
}
