// Paging through the universal reader against the stand-in server on
// Firebird and PostgreSQL: walks over 20,000 students in the navigator's
// jumps, from the first row down and from the last row up, each cache
// checked row by row, under a scheme whose first column repeats values and
// holds NULLs and under one with a Boolean column in the middle, equal the
// engine's own ORDER BY; each page
// is one "02" request of 150 rows, read in the reverse order going up.
// Search on the engine: the row at or after the values in both directions
// of the last column, quoted values, values beyond the end, strict searches
// with and without a match, the primary key; a search whose page reaches
// the NULL rows reads two ranges, as the pages do, and a two-range page
// carries only the columns the statement names.

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/UniversalReader.h"
#include "foundation/sql/Core.DB.h"
#include "platform/core/Classes.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/grids/BindingsServerEnv.h"
#include "tests/Components/grids/GridsFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int Students = 20000;

class LigGridPagingServerTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Env.Start();
    if (HasFatalFailure()) return;
    // 20,000 students of university 2: surnames in 97 kinds (every 11th
    // one NULL) and 13 forenames, so that the scheme's columns repeat.
    const QString seed = GetParam() ? QStringLiteral("SELECT 1") : QStringLiteral("SELECT 1 FROM RDB$DATABASE");
    const QString insert = QStringLiteral(
        "INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEMNO) "
        "WITH RECURSIVE N(I) AS (%1 UNION ALL SELECT I + 1 FROM N WHERE I < 200), "
        "M(J) AS (%1 UNION ALL SELECT J + 1 FROM M WHERE J < 100) "
        "SELECT 2, 800000 + (J - 1) * 200 + I, 1, "
        "CASE WHEN MOD((J - 1) * 200 + I, 11) = 0 THEN NULL "
        "ELSE 'Nazwisko ''' || CAST(MOD((J - 1) * 200 + I, 97) AS VARCHAR(4)) END, "
        "'Imie ' || CAST(MOD((J - 1) * 200 + I, 13) AS VARCHAR(4)), "
        "CASE WHEN MOD((J - 1) * 200 + I, 7) = 0 THEN NULL ELSE MOD((J - 1) * 200 + I, 5) END FROM N, M")
                               .arg(seed);
    Env.Direct("DELETE FROM E_STUDENTS WHERE UNV = 2");
    const QString reply = Env.Direct(insert);
    // The scheme's order by an index, both ways (Firebird reads an index one way).
    Env.Direct("CREATE INDEX IX_PAGING_NAME ON E_STUDENTS (NAME, FORENAME, ID)");
    if (!GetParam()) Env.Direct("CREATE DESCENDING INDEX IX_PAGING_NAME_D ON E_STUDENTS (NAME, FORENAME, ID)");
    ASSERT_TRUE(reply.startsWith("OK")) << reply.toStdString();
    ASSERT_EQ(Env.DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 2"), QString::number(Students));
    InstallUniversalGridHooks();
    Form = Make<TLigForm>(nullptr);
    Form->SetName("frmPaging");
    Form->SetBounds(0, 0, 500, 400);
    Grid = PlaceControl<TLigGrid>(Form, "gStudents", 0, 0, 480, 360);
    Grid->SetGridColumns("ID,NAME,FORENAME,SEMNO", QString(), QString());
    Grid->DefineSQL_Fields("ID, NAME, FORENAME, SEMNO", "ID,NAME,FORENAME,SEMNO");
    Grid->SQL_Table = "E_STUDENTS";
    Grid->SQL_Filter = "UNV = 2";
    Grid->DefineKeyColumns("ID");
    auto* schemes = Grid->SortSchemeList();
    schemes->AddScheme("Nazwisko", {"NAME", "FORENAME", "ID"}, {"NAME", "FORENAME", "ID"}, {" ", " ", "0"},
                       {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
    schemes->AddScheme("Semestr", {"SEMNO", "ID"}, {"SEMNO", "ID"}, {"0", "0"}, {dtInteger, dtInteger},
                       {sdAsc, sdDesc}, true);
    schemes->AddScheme("Imię", {"FORENAME", "ID"}, {"FORENAME", "ID"}, {" ", "0"}, {dtString, dtInteger},
                       {sdAsc, sdAsc}, true);
    schemes->AddPKScheme("ID", "ID");
    Grid->QuietChangeSortScheme(0);
    Grid->FUNCT_ReadCachedRows = [this](TLigGrid* g, int& n, bool& eol, int lim, TQueryOptions o, const QString& s) {
      ++Reads;
      if (o.testFlag(qoBackward)) ++BackwardReads;
      UNIVERSAL_ReadCachedRows(g, n, eol, lim, o, g->SQL_Fields(), g->SQL_Table, g->SQL_Filter, s, g->SQL_Order(),
                               g->SQL_GroupBy, g->SQL_Having);
    };
    UiTest::ShowAndWait(Form);
    QElapsedTimer t;
    t.start();
    while (Grid->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
    ASSERT_EQ(Grid->CachedRowsCurrent(), 150);
  }
  void TearDown() override {
    if (Form) Form->Free();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    Env.Stop();
  }
  std::vector<int> Ordered(const QString& AOrder) {
    std::vector<int> ids;
    for (const QStringList& row : Env.DirectRows("SELECT ID FROM E_STUDENTS WHERE UNV = 2 ORDER BY " + AOrder))
      ids.push_back(row.value(0).toInt());
    return ids;
  }
  int CurrentId() { return Grid->GetCell("ID", Grid->CurrentRow()).toInt(); }
  // Steps through the list with AStep until it stops moving; after every
  // step the cached rows are the slice of AOrder around the current row.
  // Every row of AOrder is seen in the cache on the way.
  void Walk(const std::vector<int>& AOrder, const std::function<void()>& AStep) {
    std::map<int, int> at;
    for (size_t i = 0; i < AOrder.size(); ++i) at[AOrder[i]] = int(i);
    std::vector<bool> seen(AOrder.size(), false);
    for (int step = 0; step < 2 * Students; ++step) {
      const int id = CurrentId();
      ASSERT_TRUE(at.count(id)) << "step " << step;
      const int first = at[id] - Grid->CurrentRow() + 1;
      for (int r = 1; r <= Grid->CachedRowsCurrent(); ++r) {
        const size_t k = size_t(first + r - 1);
        ASSERT_LT(k, AOrder.size()) << "step " << step << " row " << r;
        ASSERT_EQ(Grid->GetCell("ID", r).toInt(), AOrder[k]) << "step " << step << " row " << r;
        seen[k] = true;
      }
      if (Grid->RecordNumber() != -1) {
        ASSERT_EQ(Grid->RecordNumber(), at[id] + 1) << "step " << step;
      }
      AStep();
      if (CurrentId() == id) break;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), long(AOrder.size()));
  }
  // The paged reads in the log: all of the grid's statement, 150 rows each,
  // the backward ones in the reverse order. Pages that reach across the
  // NULL surnames read the two sides as two ranges where ATwoSided (not on
  // Firebird from the NULL rows, which come first there).
  void CheckLog(int AReads, int ABackward, bool ATwoSided) {
    int grid = 0, backward = 0, sides = 0;
    for (const auto& s : Env.Statements()) {
      const QString body = s.Body.toUpper();
      if (!body.contains("E_STUDENTS") || !body.contains("ORDER BY")) continue;
      ++grid;
      EXPECT_EQ(s.RowLimit, "150");
      if (body.contains("NAME DESC")) ++backward;
      if (body.contains("UNION ALL")) ++sides;
    }
    EXPECT_EQ(grid, AReads);
    EXPECT_EQ(backward, ABackward);
    EXPECT_EQ(sides > 0, ATwoSided) << sides << " reads by two ranges";
  }

  // Whether a read since the log was cleared was sent as two ranges.
  bool ReadByTwoRanges() {
    for (const auto& s : Env.Statements())
      if (s.Body.toUpper().contains("UNION ALL")) return true;
    return false;
  }

  TBindingsServerEnv Env;
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
  int Reads = 0, BackwardReads = 0;
};

TEST_P(LigGridPagingServerTest, WalksDownAndUpEqualTheEnginesOrder) {
  const std::vector<int> want = Ordered(Grid->SQL_Order());
  ASSERT_EQ(int(want.size()), Students);
  Env.ClearLog();
  Reads = BackwardReads = 0;
  Grid->First();
  Walk(want, [this] { Grid->MoveCursorDown(50); });
  EXPECT_EQ(CurrentId(), want.back());
  EXPECT_TRUE(Grid->CacheEOF());
  // Every page read moves the window by half a page.
  EXPECT_LE(Reads, Students / 50 + 3);
  CheckLog(Reads, BackwardReads, GetParam());

  Env.ClearLog();
  Reads = BackwardReads = 0;
  Grid->Last();
  Walk(want, [this] { Grid->MoveCursorUp(50); });
  EXPECT_EQ(CurrentId(), want.front());
  EXPECT_TRUE(Grid->CacheBOF());
  EXPECT_GT(BackwardReads, Students / 150);
  CheckLog(Reads, BackwardReads, true);
}

// A Boolean column in the middle of the scheme: after the last row of one
// flag under a forename come the rows of the other flag (and those without
// one), which the walks reach in both directions as the engine orders them.
TEST_P(LigGridPagingServerTest, WalksOverABooleanColumnInTheMiddleEqualTheEnginesOrder) {
  const QString t = GetParam() ? QStringLiteral("TRUE") : QStringLiteral("'T'");
  ASSERT_TRUE(Env.Direct("UPDATE E_STUDENTS SET ITS = " + t + " WHERE UNV = 2 AND MOD(ID, 3) = 0").startsWith("OK"));
  ASSERT_TRUE(Env.Direct("UPDATE E_STUDENTS SET ITS = NULL WHERE UNV = 2 AND MOD(ID, 17) = 0").startsWith("OK"));
  // The scheme's order by an index, both ways, as the surnames' is.
  Env.Direct("CREATE INDEX IX_PAGING_FORENAME ON E_STUDENTS (FORENAME, ITS, ID)");
  if (!GetParam()) Env.Direct("CREATE DESCENDING INDEX IX_PAGING_FORENAME_D ON E_STUDENTS (FORENAME, ITS, ID)");
  Grid->SetGridColumns("ID,NAME,FORENAME,SEMNO,ITS", QString(), QString());
  Grid->DefineSQL_Fields("ID, NAME, FORENAME, SEMNO, ITS", "ID,NAME,FORENAME,SEMNO,ITS");
  const int at = Grid->SortSchemeList()->AddScheme("Imię i ITS", {"FORENAME", "ITS", "ID"}, {"FORENAME", "ITS", "ID"},
                                                   {" ", " ", "0"}, {dtString, dtBoolean, dtInteger},
                                                   {sdAsc, sdAsc, sdAsc}, true);
  ASSERT_GE(at, 0);
  Grid->SetCurrentSortSchemeIndex(at);
  ASSERT_EQ(Grid->SQL_Order(), "FORENAME,ITS,ID");
  const std::vector<int> want = Ordered(Grid->SQL_Order());
  ASSERT_EQ(int(want.size()), Students);
  Grid->First();
  Walk(want, [this] { Grid->MoveCursorDown(50); });
  EXPECT_EQ(CurrentId(), want.back());
  EXPECT_TRUE(Grid->CacheEOF());
  Grid->Last();
  Walk(want, [this] { Grid->MoveCursorUp(50); });
  EXPECT_EQ(CurrentId(), want.front());
  EXPECT_TRUE(Grid->CacheBOF());
}

TEST_P(LigGridPagingServerTest, SearchesFindTheRowAtOrAfterTheValues) {
  struct TCase {
    const char* Name;
    int Scheme;
    QStringList Values;
    // The engine's answer: the first ID of the scheme's order at or after the values.
    QString Where;
    // The page after the row reaches the NULL surnames (PostgreSQL, NULLs
    // last): read as two ranges.
    bool ReachesNulls = false;
  };
  const std::vector<TCase> cases = {
      {"equal in every column", 0, {"Nazwisko '5", "Imie 3", "5"}, ""},
      {"a quote in the value", 0, {"Nazwisko '50"}, "NAME >= 'Nazwisko ''50'"},
      {"an OR and a greater-than in the value", 0, {"Nazwisko '6 OR >'x"}, "NAME >= 'Nazwisko ''6 OR >''x'"},
      {"missing values", 0, {"Nazwisko '7"}, "NAME >= 'Nazwisko ''7'"},
      {"a descending last column, equal row", 1, {"1", "701"}, ""},
      {"the last surname's last forename, the NULL rows next",
       0,
       {"Nazwisko '96", "Imie 9"},
       "(NAME > 'Nazwisko ''96' OR (NAME = 'Nazwisko ''96' AND FORENAME >= 'Imie 9'))",
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->QuietChangeSortScheme(c.Scheme);
    TSortScheme* scheme = Grid->SortSchemeList()->Items(c.Scheme);
    const std::vector<int> order = Ordered(scheme->SortSQL());
    Env.ClearLog();
    int expected = -1;
    if (QString(c.Where).isEmpty()) {
      // The row equal in all columns: its ID is the last value given.
      expected = c.Values.last().toInt();
      if (c.Scheme == 0) {
        const auto rows = Env.DirectRows("SELECT ID FROM E_STUDENTS WHERE UNV = 2 AND NAME = 'Nazwisko ''5' AND "
                                         "FORENAME = 'Imie 3' ORDER BY ID");
        ASSERT_FALSE(rows.empty());
        expected = rows[0].value(0).toInt();
        QStringList v = c.Values;
        v[2] = QString::number(expected);
        Grid->Search(scheme, v);
      } else {
        const auto rows = Env.DirectRows("SELECT ID, SEMNO FROM E_STUDENTS WHERE UNV = 2 AND SEMNO IS NOT NULL ORDER BY ID");
        ASSERT_GT(rows.size(), 100u);
        expected = rows[100].value(0).toInt();
        Grid->Search(scheme, {rows[100].value(1), rows[100].value(0)});
      }
    } else {
      const auto rows = Env.DirectRows("SELECT ID FROM E_STUDENTS WHERE UNV = 2 AND " + QString(c.Where) +
                                       " ORDER BY " + scheme->SortSQL());
      ASSERT_FALSE(rows.empty());
      expected = rows[0].value(0).toInt();
      Grid->Search(scheme, c.Values);
    }
    EXPECT_EQ(CurrentId(), expected);
    // The cache around the row is the engine's order.
    const int at = int(std::find(order.begin(), order.end(), expected) - order.begin());
    ASSERT_LT(at, int(order.size()));
    const int row = Grid->CurrentRow();
    for (int r = 1; r <= Grid->CachedRowsCurrent(); ++r) {
      const int k = at - row + r;
      ASSERT_TRUE(k >= 0 && k < int(order.size()));
      ASSERT_EQ(Grid->GetCell("ID", r).toInt(), order[size_t(k)]) << "row " << r;
    }
    if (c.ReachesNulls && GetParam()) {
      EXPECT_TRUE(ReadByTwoRanges());
    }
  }
}

TEST_P(LigGridPagingServerTest, ASearchBeyondTheEndShowsTheLastRow) {
  Env.ClearLog();
  Grid->Search(Grid->SortSchemeList()->Items(0), {"zzz"});
  const std::vector<int> want = Ordered(Grid->SQL_Order());
  // NULL surnames come last on PostgreSQL and first on Firebird.
  const auto rows = Env.DirectRows("SELECT ID FROM E_STUDENTS WHERE UNV = 2 AND NAME >= 'zzz'");
  if (GetParam()) {
    // The NULL rows follow 'zzz': the first of them is found.
    const auto nulls = Env.DirectRows("SELECT ID FROM E_STUDENTS WHERE UNV = 2 AND NAME IS NULL ORDER BY FORENAME, ID");
    ASSERT_FALSE(nulls.empty());
    EXPECT_EQ(CurrentId(), nulls[0].value(0).toInt());
    // No row at or after the values but the NULL ones: the second range alone.
    EXPECT_TRUE(ReadByTwoRanges());
  } else {
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(CurrentId(), want.back());
    EXPECT_TRUE(Grid->CacheEOF());
  }
}

TEST_P(LigGridPagingServerTest, StrictSearchesAndThePrimaryKey) {
  Grid->MoveCursorDown(300);
  const int before = CurrentId();
  const QString firstBefore = Grid->GetCell("ID", 1);
  const bool bof = Grid->CacheBOF(), eof = Grid->CacheEOF();
  // No forename "Nikt": nothing moves.
  Grid->Search(Grid->SortSchemeList()->Items(2), {"Nikt"});
  EXPECT_EQ(CurrentId(), before);
  EXPECT_EQ(Grid->GetCell("ID", 1), firstBefore);
  EXPECT_EQ(Grid->CacheBOF(), bof);
  EXPECT_EQ(Grid->CacheEOF(), eof);
  EXPECT_FALSE(Grid->TempColumnsMode());
  // Forename "imie 4" (upper-cased) in the current order: its first row.
  // (The letter case is looked at here, whatever the names' collation.)
  const auto rows = Env.DirectRows("SELECT FORENAME FROM E_STUDENTS WHERE UNV = 2");
  ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& ARow) {
    return ARow.value(0) != ARow.value(0).toUpper();
  })) << "the forenames are stored in mixed case";
  Env.Direct("UPDATE E_STUDENTS SET FORENAME = UPPER(FORENAME) WHERE UNV = 2");
  const auto upper = Env.DirectRows("SELECT ID FROM E_STUDENTS WHERE UNV = 2 AND FORENAME = 'IMIE 4' ORDER BY " +
                                    Grid->SQL_Order());
  ASSERT_FALSE(upper.empty());
  Grid->Search(Grid->SortSchemeList()->Items(2), {"imie 4"});
  EXPECT_EQ(CurrentId(), upper[0].value(0).toInt());
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 0);
  EXPECT_FALSE(Grid->TempColumnsMode());
  // The primary key.
  Grid->SelectRowByPK(upper.back().value(0).toInt());
  EXPECT_EQ(CurrentId(), upper.back().value(0).toInt());
  EXPECT_TRUE(Grid->SortSchemeList()->Items(Grid->CurrentSortSchemeIndex())->SortByPK());
  // Locate among the cached rows.
  const int r = Grid->Locate("ID", "  " + Grid->GetCell("ID", 3) + " ", true);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(Grid->Locate("FORENAME", "no such", false), -1);
}

// A page that reaches across the NULL surnames is read as two ranges; where
// the statement names plain columns the ranges carry only those (a sort of
// whole rows of a wide table costs more than the reads), else every column.
// Either way the page is the engine's order.
TEST_P(LigGridPagingServerTest, TwoRangePagesCarryTheNamedColumns) {
  struct TCase {
    const char* Name;
    QString Fields;
    bool Narrow;
  };
  const std::vector<TCase> cases = {
      {"plain columns", "ID, NAME, FORENAME, SEMNO", true},
      {"qualified and renamed", "E_STUDENTS.ID, NAME AS SURNAME, FORENAME GIVEN, SEMNO", true},
      {"an expression", "ID, NAME || '!' AS MARKED, FORENAME", false},
      {"a constant", "ID, NULL AS NOTHING, CURRENT_DATE AS TODAY", false},
      {"every column", "E_STUDENTS.*", false},
  };
  const QString order = Grid->SQL_Order();
  const std::vector<int> ids = Ordered(order);
  const int nulls = Env.DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 2 AND NAME IS NULL").toInt();
  ASSERT_GT(nulls, 200);
  // PostgreSQL: NULLs last, the page after a row just before them; Firebird:
  // NULLs first, the page before a row just after them.
  const bool pg = GetParam();
  const int pos = pg ? Students - nulls - 50 : nulls + 50;
  std::vector<int> want;
  if (pg) want.assign(ids.begin() + pos + 1, ids.begin() + pos + 151);
  else want.assign(ids.rbegin() + (Students - pos), ids.rbegin() + (Students - pos) + 150);
  const auto row = Env.DirectRows(QStringLiteral("SELECT NAME, FORENAME, ID FROM E_STUDENTS WHERE ID = %1").arg(ids[size_t(pos)]));
  ASSERT_EQ(row.size(), 1u);
  auto quoted = [](QString v) { return v.replace(u'\'', QStringLiteral("''")); };
  const std::vector<TStartValue> values = {{quoted(row[0].value(0)), false}, {quoted(row[0].value(1)), false},
                                           {row[0].value(2), false}};
  const QString start = Grid->SortSchemeList()->Items(0)->StartCondition(pg ? sdScrollDown : sdScrollUp, values,
                                                                        TDatabase::Dialect());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Env.ClearLog();
    int n = 0;
    bool eol = false;
    try {
      UNIVERSAL_ReadCachedRows(Grid, n, eol, 150, pg ? TQueryOptions(qoForward) : TQueryOptions(qoBackward),
                               c.Fields, "E_STUDENTS", "UNV = 2", start, order, QString(), QString());
    } catch (const std::exception&) {
      const auto log = Env.Statements();
      ADD_FAILURE() << "the read failed: " << (log.empty() ? std::string() : log.back().Body.toStdString());
      continue;
    }
    std::vector<int> got;
    const QString& body = Grid->FReadData_RESULT;
    for (qsizetype at = 0;;) {
      const qsizetype f = body.indexOf(QLatin1String("{#}"), at), r = body.indexOf(QLatin1String("{|}"), at);
      if (f < 0 || r < 0) break;
      got.push_back(body.mid(at, f - at).toInt());
      at = r + 3;
    }
    EXPECT_EQ(got, want);
    const auto log = Env.Statements();
    ASSERT_FALSE(log.empty());
    const QString sent = log.back().Body.toUpper();
    EXPECT_TRUE(sent.contains("UNION ALL")) << sent.toStdString();
    const bool everyColumn = sent.contains("* FROM E_STUDENTS WHERE");
    EXPECT_EQ(everyColumn, !c.Narrow) << sent.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, LigGridPagingServerTest, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "PostgreSQL" : "Firebird"; });

}  // namespace
