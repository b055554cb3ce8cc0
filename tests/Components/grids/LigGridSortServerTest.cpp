// Start conditions against the engines themselves: on a table with repeated
// values and NULLs, each row's scroll-down condition selects exactly the
// rows after it in the scheme's ORDER BY, and its scroll-up condition
// exactly those before it, on Firebird and on PostgreSQL. Where a condition
// reaches across the first column's NULL rows, its two sides split it: the
// near side the rows next to the row up to the NULL border, the far side
// the rest.

#include <QStringList>
#include <vector>

#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/core/Classes.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/grids/BindingsServerEnv.h"
#include "tests/Components/grids/GridsFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int RowCount = 2000;

class LigGridSortServerTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Env.Start();
    if (HasFatalFailure()) return;
    Env.CreateTable("T_SORTP", "ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(10), B INTEGER");
    // 50 x 40 numbers; Firebird's recursion stops at 1024 levels.
    const QString seed = GetParam() ? QStringLiteral("SELECT 1") : QStringLiteral("SELECT 1 FROM RDB$DATABASE");
    const QString insert = QStringLiteral(
        "INSERT INTO T_SORTP (ID, A, B) "
        "WITH RECURSIVE N(I) AS (%1 UNION ALL SELECT I + 1 FROM N WHERE I < 50), "
        "M(J) AS (%1 UNION ALL SELECT J + 1 FROM M WHERE J < 40) "
        "SELECT (J - 1) * 50 + I, "
        "CASE MOD((J - 1) * 50 + I, 7) WHEN 0 THEN NULL WHEN 1 THEN 'a' WHEN 2 THEN 'b' WHEN 3 THEN 'O''x' "
        "WHEN 4 THEN 'a' ELSE 'c' END, "
        "CASE WHEN MOD((J - 1) * 50 + I, 5) = 0 THEN NULL ELSE MOD((J - 1) * 50 + I, 3) END FROM N, M")
                               .arg(seed);
    ASSERT_TRUE(Env.Direct(insert).startsWith("OK")) << Env.Direct(insert).toStdString();
    ASSERT_EQ(Env.DirectValue("SELECT COUNT(*) FROM T_SORTP"), QString::number(RowCount));
    Form = Make<TLigForm>(nullptr);
    Form->SetName("frmSortP");
    Grid = PlaceControl<TLigGrid>(Form, "gSortP", 0, 0, 400, 300);
    Grid->SetGridColumns("ID,A,B", QString(), QString());
    Grid->SetSimpleMode(true);
    Grid->SQL_Table = "T_SORTP";
  }
  void TearDown() override {
    if (Form) Form->Free();
    Env.Stop();
  }
  // Reads the table in the scheme's order into the grid; the IDs in order.
  std::vector<qint64> Load(const TSortScheme& AScheme) {
    const auto rows = Env.DirectRows("SELECT ID, A, B FROM T_SORTP ORDER BY " + AScheme.SortSQL());
    EXPECT_EQ(int(rows.size()), RowCount);
    Grid->SetRowCount(Grid->FixedRows() + int(rows.size()));
    Grid->SetCachedRowsCurrent(int(rows.size()));
    std::vector<qint64> ids;
    for (int r = 0; r < int(rows.size()); ++r) {
      // NULL comes as "null", which the grid's reading turns into an empty cell.
      for (int c = 0; c < 3; ++c) {
        const QString v = rows[r].value(c);
        Grid->SetCell(QStringList{"ID", "A", "B"}[c], Grid->FixedRows() + r, v == "null" ? QString() : v);
      }
      ids.push_back(rows[r].value(0).toLongLong());
    }
    return ids;
  }
  // For each condition: the number of rows it selects and the sum of their IDs.
  std::vector<std::pair<qint64, qint64>> Measure(const QStringList& AConditions) {
    QStringList items;
    for (const QString& c : AConditions)
      items << QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END), SUM(CASE WHEN %1 THEN ID ELSE 0 END)").arg(c);
    const QString select = "SELECT " + items.join(", ") + " FROM T_SORTP";
    const auto rows = Env.DirectRows(select);
    std::vector<std::pair<qint64, qint64>> out;
    if (rows.empty()) {
      ADD_FAILURE() << Env.Direct(select).left(300).toStdString();
      return out;
    }
    for (int i = 0; i + 1 < rows[0].size(); i += 2) out.push_back({rows[0][i].toLongLong(), rows[0][i + 1].toLongLong()});
    return out;
  }
  void CheckScheme(size_t S);
  TBindingsServerEnv Env;
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
  UiTest::MessageCapture Boxes;
};

std::string SortDialect(const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "PostgreSQL" : "Firebird"; }

// Every row's conditions under the scheme S of six, each a test of its own so
// that the shards spread them.
void LigGridSortServerTest::CheckScheme(size_t S) {
  const std::vector<std::vector<TColumnSortDir>> schemes = {
      {sdAsc, sdDesc, sdAsc},         {sdDesc, sdAsc, sdDesc},  {sdDescNullLast, sdAsc, sdAsc},
      {sdAsc, sdDescNullLast, sdDesc}, {sdAsc, sdAsc, sdAsc},    {sdDesc, sdDesc, sdDesc}};
  const std::vector<QStringList> columns = {{"A", "B", "ID"}, {"B", "A", "ID"}, {"A", "B", "ID"},
                                            {"B", "A", "ID"}, {"A", "B", "ID"}, {"B", "A", "ID"}};
  ASSERT_LT(S, schemes.size());
  {
    const size_t s = S;
    SCOPED_TRACE(columns[s].join(",").toStdString() + " scheme " + std::to_string(s));
    // The callers' default " " for every column: an empty cell is still NULL.
    const int at = Grid->SortSchemeList()->AddScheme(
        QStringLiteral("S%1").arg(s), columns[s], columns[s], {" ", " ", " "}, {dtString, dtInteger, dtInteger},
        schemes[s], true);
    ASSERT_GE(at, 0);
    TSortScheme* scheme = Grid->SortSchemeList()->Items(at);
    const std::vector<qint64> ids = Load(*scheme);
    std::vector<qint64> prefix(ids.size() + 1, 0);
    for (size_t i = 0; i < ids.size(); ++i) prefix[i + 1] = prefix[i] + ids[i];
    const qint64 total = prefix.back();
    int split = 0, searchSplit = 0;
    constexpr int batch = 40;
    for (int first = 0; first < RowCount; first += batch) {
      // After the row, before it, and at or after it (a search).
      QStringList down, up, from;
      for (int p = first; p < std::min(RowCount, first + batch); ++p) {
        down << scheme->GetStartSQLString(sdScrollDown, Grid->FixedRows() + p, {});
        up << scheme->GetStartSQLString(sdScrollUp, Grid->FixedRows() + p, {});
        from << scheme->AtOrAfterRow(Grid->FixedRows() + p);
      }
      const auto after = Measure(down), before = Measure(up), atOrAfter = Measure(from);
      ASSERT_EQ(after.size(), size_t(down.size()));
      ASSERT_EQ(before.size(), size_t(up.size()));
      ASSERT_EQ(atOrAfter.size(), size_t(from.size()));
      for (int k = 0; k < down.size(); ++k) {
        const int p = first + k;
        ASSERT_EQ(after[size_t(k)], std::make_pair(qint64(RowCount - 1 - p), total - prefix[size_t(p) + 1]))
            << "row " << p << ": " << down[k].toStdString();
        ASSERT_EQ(before[size_t(k)], std::make_pair(qint64(p), prefix[size_t(p)]))
            << "row " << p << ": " << up[k].toStdString();
        ASSERT_EQ(atOrAfter[size_t(k)], std::make_pair(qint64(RowCount - p), total - prefix[size_t(p)]))
            << "row " << p << ": " << from[k].toStdString();
      }
      // The sides: the near one a run next to the row (from the row itself
      // for a search), the far one the rest of the condition's rows, none
      // in both.
      for (int k = 0; k < down.size(); ++k) {
        const int p = first + k;
        for (const int d : {0, 1, 2}) {
          const QString& condition = d == 0 ? down[k] : d == 1 ? up[k] : from[k];
          TStartSides sides;
          if (!FindStartSides(condition, sides)) continue;
          ++split;
          if (d == 2) ++searchSplit;
          // On PostgreSQL the near run may be a row comparison and its gaps.
          const QString nearRun = sides.Gaps.isEmpty()
                                      ? sides.Near
                                      : "(" + (QStringList{sides.Near} + sides.Gaps).join(" OR ") + ")";
          const QString far = sides.Far.isEmpty() ? QStringLiteral("(1=0)") : sides.Far;
          const auto m = Measure(QStringList{nearRun, far, "(" + nearRun + ") AND (" + far + ")", sides.Near} +
                                 sides.Gaps);
          ASSERT_EQ(m.size(), size_t(4 + sides.Gaps.size()));
          qint64 apart = 0;
          for (size_t g = 3; g < m.size(); ++g) apart += m[g].first;
          EXPECT_EQ(apart, m[0].first) << "row " << p << " the near side and its gaps overlap";
          const auto& all = d == 0 ? after[size_t(k)] : d == 1 ? before[size_t(k)] : atOrAfter[size_t(k)];
          const qint64 n = m[0].first;
          const int start = d == 0 ? p + 1 : p;  // the first row read going down
          const qint64 nearSum = d == 1 ? prefix[size_t(p)] - prefix[size_t(p - n)]
                                        : prefix[size_t(start + n)] - prefix[size_t(start)];
          EXPECT_EQ(m[0].second, nearSum) << "row " << p << " near side: " << nearRun.toStdString();
          EXPECT_EQ(m[0].first + m[1].first, all.first) << "row " << p << " far side: " << sides.Far.toStdString();
          EXPECT_EQ(m[0].second + m[1].second, all.second) << "row " << p;
          EXPECT_EQ(m[2].first, 0) << "row " << p;
        }
      }
    }
    // Every scheme's first column holds NULLs: some conditions reach across them.
    EXPECT_GT(split, 0);
    EXPECT_GT(searchSplit, 0);
  }
  // The catalogue told the key column from the nullable ones.
  const TSortScheme* s0 = Grid->SortSchemeList()->Items(0);
  EXPECT_TRUE(s0->GetColumnInfo(2)->NotNull);
  EXPECT_FALSE(s0->GetColumnInfo(0)->NotNull);
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_P(LigGridSortServerTest, EveryRowsConditionsSelectExactlyTheRowsAfterAndBeforeItByAThenB) { CheckScheme(0); }
TEST_P(LigGridSortServerTest, EveryRowsConditionsSelectExactlyTheRowsAfterAndBeforeItByBThenA) { CheckScheme(1); }
TEST_P(LigGridSortServerTest, EveryRowsConditionsSelectExactlyTheRowsAfterAndBeforeItByANullsLastThenB) { CheckScheme(2); }
TEST_P(LigGridSortServerTest, EveryRowsConditionsSelectExactlyTheRowsAfterAndBeforeItByBThenANullsLast) { CheckScheme(3); }
TEST_P(LigGridSortServerTest, EveryRowsConditionsSelectExactlyTheRowsAfterAndBeforeItByAThenBOneWay) { CheckScheme(4); }
TEST_P(LigGridSortServerTest, EveryRowsConditionsSelectExactlyTheRowsAfterAndBeforeItByBThenADescending) { CheckScheme(5); }

// A scheme learns a column NOT NULL from the catalogue through an alias and
// joins, from the table the column names, but never from a table an outer
// join may give NULLs, nor from a text it cannot read for sure.
TEST_P(LigGridSortServerTest, NotNullColumnsAreLearnedThroughAliasesAndJoinsThatKeepTheirRows) {
  const struct {
    const char* Table;
    const char* Field;
    bool NotNull;
  } cases[] = {
      {"T_SORTP", "ID", true},
      {"T_SORTP", "A", false},
      {"T_SORTP", "T_SORTP.ID", true},
      {"T_SORTP P", "P.ID", true},
      {"t_sortp as p", "p.ID", true},
      {"T_SORTP P", "X.ID", false},
      {"T_SORTP P, T_SORTP Q", "Q.ID", true},
      {"T_SORTP P, T_SORTP Q", "ID", false},  // which table's is not known
      {"T_SORTP P JOIN T_SORTP Q ON Q.ID = P.ID", "Q.ID", true},
      {"T_SORTP P CROSS JOIN T_SORTP Q", "Q.ID", true},
      {"T_SORTP P LEFT JOIN T_SORTP Q ON Q.ID = P.ID", "Q.ID", false},
      {"T_SORTP P LEFT OUTER JOIN T_SORTP Q ON (Q.ID = P.ID AND Q.B > 0) INNER JOIN T_SORTP R ON R.ID = P.ID",
       "R.ID", true},
      {"T_SORTP P LEFT JOIN T_SORTP Q ON Q.ID = P.ID", "P.ID", true},
      {"T_SORTP P RIGHT JOIN T_SORTP Q ON Q.ID = P.ID", "P.ID", false},
      {"T_SORTP P RIGHT JOIN T_SORTP Q ON Q.ID = P.ID", "Q.ID", true},
      {"T_SORTP P FULL OUTER JOIN T_SORTP Q ON Q.ID = P.ID", "Q.ID", false},
      {"(SELECT * FROM T_SORTP) P", "P.ID", false},
      {"T_SORTP P JOIN T_SORTP Q USING (ID)", "P.ID", false},
      {"T_SORTP P, T_SORTP P", "P.ID", false},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Table) + " / " + c.Field);
    Grid->SQL_Table = c.Table;
    const int at = Grid->SortSchemeList()->AddScheme(QStringLiteral("L%1").arg(k++), {"ID"}, {c.Field}, {" "},
                                                     {dtInteger}, {sdAsc}, true);
    ASSERT_GE(at, 0);
    TSortScheme* scheme = Grid->SortSchemeList()->Items(at);
    scheme->LearnNotNullColumns();
    EXPECT_EQ(scheme->GetColumnInfo(0)->NotNull, c.NotNull);
  }
  EXPECT_TRUE(Boxes.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Dialects, LigGridSortServerTest, ::testing::Values(false, true), SortDialect);

}  // namespace
