// The WHERE text of a selection under a filter with a top-level OR, run on
// Firebird and on PostgreSQL: it counts exactly the selected rows that lie
// inside the filter, with one and two key columns, listed rows and all rows
// less the unticked ones.

#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

#include "Components/grids/LigGrid.h"
#include "platform/core/Classes.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/grids/BindingsServerEnv.h"
#include "tests/Components/grids/GridsFixture.h"

#include <gtest/gtest.h>

namespace {

// Checks a generated WHERE text by letting the server count rows and comparing that with a count
// worked out in C++. RowOf is the one source of the data: SetUp writes its rows both to the table
// and to the grid, and the test body asks it again for the expected count. ID n has to stay in the
// n-th data row of the grid, since the cases name IDs but toggle rows.
constexpr int RowCount = 30;

struct TRow {
  int Id;
  QString Name;
  int N;
};

// N is 0 when AId % 4 is 1, otherwise AId % 5. ID 5 gives "x" and 0, ID 6 gives "y" and 1, so
// either side of the OR filter can match without the other.
TRow RowOf(int AId) {
  static const QStringList names = {"O'Neil", "x", "y", "x"};
  return {AId, names[AId % names.size()], AId % 4 == 1 ? 0 : AId % 5};
}

class LigGridSelectionServerTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Env.Start();
    // A fatal failure inside Start leaves only Start, so SetUp has to stop by itself.
    if (HasFatalFailure()) return;
    Env.CreateTable("T_SELP", "ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10) NOT NULL, N INTEGER");
    for (int id = 1; id <= RowCount; ++id) {
      const TRow r = RowOf(id);
      // replace works in place, hence the copy: the SQL literal gets O''Neil, the grid the plain
      // O'Neil.
      QString name = r.Name;
      const QString insert = QStringLiteral("INSERT INTO T_SELP (ID, NAME, N) VALUES (%1, '%2', %3)")
                                 .arg(id)
                                 .arg(name.replace("'", "''"))
                                 .arg(r.N);
      ASSERT_TRUE(Env.Direct(insert).startsWith("OK")) << insert.toStdString();
    }
    Form = Make<TLigForm>(nullptr);
    Form->SetName("frmSelP");
    Grid = PlaceControl<TLigGrid>(Form, "gSelP", 0, 0, 400, 300);
    Grid->SetGridColumns("ID,NAME,N", QString(), QString());
    Grid->SetSimpleMode(true);
    Grid->SQL_Table = "T_SELP T";
    Grid->DefineSQL_Fields("T.ID,T.NAME,T.N", "ID,NAME,N");
    Grid->SetRowCount(Grid->FixedRows() + RowCount);
    Grid->SetCachedRowsCurrent(RowCount);
    for (int id = 1; id <= RowCount; ++id) {
      const TRow r = RowOf(id);
      const int row = Grid->FixedRows() + id - 1;
      Grid->SetCell("ID", row, QString::number(r.Id));
      Grid->SetCell("NAME", row, r.Name);
      Grid->SetCell("N", row, QString::number(r.N));
    }
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when Form can still be null.
    if (Form) Form->Free();
    Env.Stop();
  }
  TBindingsServerEnv Env;
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
  UiTest::MessageCapture Boxes;
};

std::string Dialect(const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "PostgreSQL" : "Firebird"; }

TEST_P(LigGridSelectionServerTest, SelectionUnderAnOrFilterCountsTheSelectedRowsInsideIt) {
  // Its right side alone holds rows the selection leaves out.
  const QString orFilter = "T.N=0 OR T.NAME='y'";
  // The same condition as orFilter in C++; the two must change together.
  const auto inFilter = [](const TRow& r) { return r.N == 0 || r.Name == "y"; };
  const auto any = [](const TRow&) { return true; };
  struct Case {
    const char* What;
    QString Keys;
    bool AllRows;
    std::vector<int> Toggled;  // IDs, one grid row each
    QString Filter;
    std::function<bool(const TRow&)> Filtered;
  } cases[] = {
      {"listed, one key", "ID", false, {1, 2, 3, 4, 5, 8, 12, 27}, orFilter, inFilter},
      {"listed, two keys", "ID,NAME", false, {1, 2, 3, 4, 5, 8, 12, 27}, orFilter, inFilter},
      {"all less some, one key", "ID", true, {3, 5, 7}, orFilter, inFilter},
      {"all less some, two keys", "ID,NAME", true, {3, 5, 7}, orFilter, inFilter},
      {"all, filtered", "ID", true, {}, orFilter, inFilter},
      {"all, no filter", "ID", true, {}, "", any},
      {"listed, no filter", "ID,NAME", false, {9, 10}, "", any},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Grid->DeselectAllRows();
    Grid->DefineKeyColumns(c.Keys);
    Grid->SetSQL_Filter(c.Filter);
    // Setting a filter clears the selection and the record count, so both are set up after it.
    Grid->LastRecordCount = RowCount;
    if (c.AllRows) Grid->SelectAllRows();
    for (int id : c.Toggled) Grid->AddSelectedRows(Grid->FixedRows() + id - 1, Grid->FixedRows() + id - 1);
    int expected = 0;
    for (int id = 1; id <= RowCount; ++id) {
      const bool toggled = std::find(c.Toggled.begin(), c.Toggled.end(), id) != c.Toggled.end();
      // A toggled row is selected in a listed case and left out in an all-rows case. The listed
      // cases under the filter expect 3 (IDs 1, 2 and 5); all rows less 3, 5 and 7 expects 17.
      if (toggled != c.AllRows && c.Filtered(RowOf(id))) ++expected;
    }
    ASSERT_GT(expected, 0);
    // AND binds tighter than OR: with no brackets around the filter the first case would count 10
    // rows, not 3.
    const QString where = Grid->SQL_SelectionWhere();
    EXPECT_EQ(Env.DirectValue("SELECT COUNT(*) FROM T_SELP T WHERE " + where), QString::number(expected))
        << where.toStdString();
  }
  EXPECT_TRUE(Boxes.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Dialects, LigGridSelectionServerTest, ::testing::Values(false, true), Dialect);

}  // namespace
