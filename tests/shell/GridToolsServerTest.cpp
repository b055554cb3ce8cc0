// The selection reads of a grid against the stand-in server on both
// databases: the selection table, the key list and the record count.

#include "Components/controls/LigForm.h"
#include "Components/controls/FormBaseAE.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/UiTest.h"

#include <QElapsedTimer>
#include "shell/tools/taTools_Grid.h"
#include "tests/shell/StudentGrid.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Checks the selection helpers of a grid against live E_STUDENTS rows, with the whole suite run
// once per Bool parameter. SetUp builds a grid of students 5, 6 and 7 and reads each ALBUM from
// the database, so results are compared with the server's own data. The tests select rows by
// index, call a helper and check both its result and the captured message boxes. The last test
// replaces this grid with a paged one and installs global hooks, which it has to put back itself.
class GridToolsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this test the
    // grid would be filled with no session behind it.
    if (HasFatalFailure()) return;
    Grid = MakeStudentGrid(Form, {"ID", "ALBUM"});
    const QStringList ids = {"5", "6", "7"};
    Grid->SetRowCount(Grid->FixedRows() + ids.size());
    Grid->SetCachedRowsCurrent(int(ids.size()));
    for (int i = 0; i < ids.size(); ++i) {
      Grid->SetCell("ID", Grid->FixedRows() + i, ids[i]);
      Grid->SetCell("ALBUM", Grid->FixedRows() + i, DirectValue("SELECT ALBUM FROM E_STUDENTS WHERE ID=" + ids[i]));
    }
  }
  void TearDown() override {
    // Form is still null when SetUp returned early.
    if (Form) Form->Free();
    LoggedInTest::TearDown();
  }
  // AIndex counts data rows from 0, so Select(0) and Select(2) mark students 5 and 7 and leave 6
  // out.
  void Select(int AIndex) { Grid->AddSelectedRows(Grid->FixedRows() + AIndex, Grid->FixedRows() + AIndex); }
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
};

TEST_P(GridToolsServerTest, SelectionTableReadsEachFieldOnce) {
  Select(0);
  Select(2);
  // S.ID is passed in several arguments, yet the table must list it as one field.
  auto t = SelectionTable(Grid, ", S.ID", "S.ID,S.ALBUM", "x", "S.ID", drmNormal, QString());
  ASSERT_NE(t, nullptr) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(t->FieldNames(), "S.ID,S.ALBUM");
  ASSERT_EQ(t->Count(), 2);
  EXPECT_EQ(t->GetField(1, "S.ALBUM"), DirectValue("SELECT ALBUM FROM E_STUDENTS WHERE ID=7"));
}

TEST_P(GridToolsServerTest, KeysListOfTheSelectionOrTheCurrentRow) {
  QString result;
  // Nothing is selected yet, so the key comes from the current row, the one with ID 5.
  EXPECT_EQ(SQL_KeysList(Grid, ", ", ", ", result, "x", false), "5");
  EXPECT_EQ(SQL_KeysList(Grid, ", ", ", ", result, "x", true), "'5'");
  Select(0);
  Select(2);
  EXPECT_EQ(SQL_KeysList(Grid, ", ", ", ", result, "x", false), "5, 7");
  EXPECT_EQ(result, "5, 7");
  // The first separator joins the keys and the true flag quotes each one.
  EXPECT_EQ(SQL_KeysList(Grid, "|", ", ", result, "x", true), "'5'|'7'");
  QStringList values;
  TOOL_GetGridSelectedValues(values, Grid, "S.ALBUM", QChar(24), drmNormal, true);
  ASSERT_EQ(values.size(), 2);
  // With the last argument true, each value starts with its key and the separator character; with
  // false, only the field is returned.
  EXPECT_EQ(values[1], "7" + QString(QChar(24)) + DirectValue("SELECT ALBUM FROM E_STUDENTS WHERE ID=7"));
  TOOL_GetGridSelectedValues(values, Grid, "S.ALBUM", QChar(24), drmNormal, false);
  EXPECT_EQ(values[0], DirectValue("SELECT ALBUM FROM E_STUDENTS WHERE ID=5"));
  EXPECT_EQ(TOOL_MakeInConditionFromGridSelection(Grid, "S.ID", result), "S.ID in (5,7)");
  EXPECT_EQ(Msgs->Boxes(), QStringList());

  // This comes last because the grid has no key column afterwards; the box check just above shows
  // that the earlier calls gave no warning.
  Grid->DefineKeyColumns("");
  EXPECT_EQ(SQL_KeysList(Grid, ", ", ", ", result, "x", false), "");
  EXPECT_EQ(Msgs->Boxes(), QStringList({"warning: (SQL_KeysList [gStudents]) Nie zdefiniowano kolumny kluczowej!"}));
}

TEST_P(GridToolsServerTest, CountRecordsRenamesTheCountedField) {
  Grid->SQL_Table = "E_STUDENTS S2";
  Grid->SQL_Filter = "S.ID<10 AND s.ID>2";
  // The filter uses the alias S in both letter cases while the table is called S2, so the query
  // works only if both are renamed. IDs 3 to 9 match, which makes 7.
  EXPECT_EQ(TOOL_GridCountRecords(Grid, "S.ID=S2.ID"), 7);
  Grid->SQL_Table = "E_STUDENTS S";
  Grid->SQL_Filter = "S.ALBUM IN ('100000','100001')";
  EXPECT_EQ(TOOL_GridCountRecords(Grid, "S.ID"), 2);
  Grid->SQL_Filter = "S.NO_SUCH_COLUMN=1";
  // A failed query gives -1, which keeps it apart from a count of 0.
  EXPECT_EQ(TOOL_GridCountRecords(Grid, "S.ID"), -1);
}

TEST_P(GridToolsServerTest, RefreshAfterInsertByIDMakesTheRowCurrentInAPagedGrid) {
  // The new form and grid take over both members, so TearDown frees the new form.
  Form->Free();
  InstallUniversalGridHooks();
  InstallRefreshAfterInsert();
  Form = Make<TLigForm>(nullptr);
  Form->SetBounds(0, 0, 500, 400);
  Grid = Make<TLigGrid>(Form);
  Grid->SetParent(Form);
  Grid->SetBounds(0, 0, 480, 360);
  Grid->SetGridColumns("ID,ALBUM,NAME", QString(), QString());
  Grid->DefineSQL_Fields("ID, ALBUM, NAME", "ID,ALBUM,NAME");
  Grid->SQL_Table = "E_STUDENTS";
  Grid->DefineKeyColumns("ID");
  Grid->SortSchemeList()->AddPKScheme("ID", "ID");
  Grid->QuietChangeSortScheme(0);
  UiTest::ShowAndWait(Form);
  QElapsedTimer t;
  // The rows arrive while events are processed, so the loop pumps them for up to 5 seconds and the
  // assertion after it reports a timeout.
  t.start();
  while (Grid->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  ASSERT_GT(Grid->CachedRowsCurrent(), 0);
  const QString far = DirectValue("SELECT MAX(ID) - 3 FROM E_STUDENTS");
  TOOL_RefreshAfterInsertByID(far, Grid, nullptr);
  EXPECT_EQ(Grid->GetCell("ID", Grid->CurrentRow()), far);
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // These hooks are program-wide and would otherwise stay in force for later tests.
  TOOL_RefreshAfterInsertByID = DefaultRefreshAfterInsertByID;
  GlobalReadCachedRows = nullptr;
  GlobalFillCachedRows = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Db, GridToolsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
