// The students' list over a million demo students through the universal
// reader, on Firebird and PostgreSQL: from First down to the end and from
// Last up to the start, in page-sized steps, every cache equals the engine's
// own ORDER BY around the current row and every row is seen. The scheme is
// the indexed one (surname, forename, ID); some surnames are NULL.
// Long: labelled "slow". TARVO_WALK_STUDENTS sets another size.

#include <QElapsedTimer>
#include <QStringList>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/grids/BindingsServerEnv.h"
#include "tests/Components/grids/GridsFixture.h"
#include "tests/Components/grids/MillionStudentsEnv.h"

#include <gtest/gtest.h>

namespace {

long long Size() {
  const char* s = std::getenv("TARVO_WALK_STUDENTS");
  return s && *s ? std::atoll(s) : 1000000;
}

class LigGridMillionWalkTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Env.Start();
    if (HasFatalFailure()) return;
    ASSERT_EQ(ScaleDemoStudents(GetParam(), Size()), Size());
    InstallUniversalGridHooks();
    Form = Make<TLigForm>(nullptr);
    Form->SetName("frmWalk");
    Form->SetBounds(0, 0, 500, 400);
    Grid = PlaceControl<TLigGrid>(Form, "gStudents", 0, 0, 480, 360);
    Grid->SetGridColumns("ID,NAME,FORENAME", QString(), QString());
    Grid->DefineSQL_Fields("ID, NAME, FORENAME", "ID,NAME,FORENAME");
    Grid->SQL_Table = "E_STUDENTS";
    Grid->DefineKeyColumns("ID");
    Grid->SortSchemeList()->AddScheme("Nazwisko", {"NAME", "FORENAME", "ID"}, {"NAME", "FORENAME", "ID"},
                                      {" ", " ", "0"}, {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc},
                                      true);
    Grid->QuietChangeSortScheme(0);
    UiTest::ShowAndWait(Form);
    QElapsedTimer t;
    t.start();
    while (Grid->CachedRowsCurrent() == 0 && t.elapsed() < 20000) UiTest::ProcessEvents();
    ASSERT_EQ(Grid->CachedRowsCurrent(), 150);
  }
  void TearDown() override {
    if (Form) Form->Free();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    Env.Stop();
  }
  int CurrentId() { return Grid->GetCell("ID", Grid->CurrentRow()).toInt(); }
  // Every cache on the way is the slice of AOrder around the current row.
  void Walk(const std::vector<int>& AOrder, const std::vector<int>& AAt, const std::function<void()>& AStep) {
    std::vector<bool> seen(AOrder.size(), false);
    long long seenCount = 0;
    for (size_t step = 0; step < AOrder.size(); ++step) {
      const int id = CurrentId();
      ASSERT_TRUE(id > 0 && size_t(id) < AAt.size() && AAt[size_t(id)] >= 0) << "step " << step;
      const int first = AAt[size_t(id)] - Grid->CurrentRow() + 1;
      for (int r = 1; r <= Grid->CachedRowsCurrent(); ++r) {
        const size_t k = size_t(first + r - 1);
        ASSERT_LT(k, AOrder.size()) << "step " << step << " row " << r;
        ASSERT_EQ(Grid->GetCell("ID", r).toInt(), AOrder[k]) << "step " << step << " row " << r;
        if (!seen[k]) ++seenCount;
        seen[k] = true;
      }
      AStep();
      if (CurrentId() == id) break;
    }
    EXPECT_EQ(seenCount, (long long)AOrder.size());
  }

  TBindingsServerEnv Env;
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
};

TEST_P(LigGridMillionWalkTest, FirstForwardAndLastBackEqualTheEnginesOrder) {
  std::vector<int> order;
  order.reserve(size_t(Size()));
  int maxId = 0;
  for (const QStringList& row : Env.DirectRows("SELECT ID FROM E_STUDENTS ORDER BY " + Grid->SQL_Order())) {
    order.push_back(row.value(0).toInt());
    maxId = std::max(maxId, order.back());
  }
  ASSERT_EQ((long long)order.size(), Size());
  ASSERT_GT(Env.DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE NAME IS NULL").toInt(), 0);
  std::vector<int> at(size_t(maxId) + 1, -1);
  for (size_t i = 0; i < order.size(); ++i) at[size_t(order[i])] = int(i);

  Grid->First();
  Walk(order, at, [this] { Grid->MoveCursorDown(150); });
  EXPECT_EQ(CurrentId(), order.back());
  EXPECT_TRUE(Grid->CacheEOF());

  Grid->Last();
  Walk(order, at, [this] { Grid->MoveCursorUp(150); });
  EXPECT_EQ(CurrentId(), order.front());
  EXPECT_TRUE(Grid->CacheBOF());
}

INSTANTIATE_TEST_SUITE_P(Dialects, LigGridMillionWalkTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& AInfo) {
                           return std::string(AInfo.param ? "PostgreSQL" : "Firebird");
                         });

}  // namespace
