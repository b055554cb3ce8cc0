// Record editing against the stand-in server on Firebird and PostgreSQL:
// deletes of a selection under a filter with a top-level OR, and of all
// rows, remove exactly those rows; and the students' list of a window,
// read through the universal reader, browsed by keys and wheel, edited in
// place, given a row through its button bar and losing one, each change
// read back from the database. The window is grabbed to a PNG in the
// working directory.

#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <set>

#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/grids/BindingsServerEnv.h"
#include "tests/Components/grids/GridsFixture.h"

#include <gtest/gtest.h>

namespace {

// Turns the bool parameter into the suffix of each test's name, so a failure tells which database
// it came from. GoogleTest takes only letters, digits and underscores here.
std::string EditDialect(const ::testing::TestParamInfo<bool>& AInfo) { return AInfo.param ? "PostgreSQL" : "Firebird"; }

// Each test places its own grid on Form, drives it as a user would, and checks the outcome with
// plain queries through Env, so a mistake in the grid's own reading cannot hide a wrong write.
class LigGridEditServerTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Env.Start();
    // A fatal assertion inside Start only leaves Start itself. Without this check SetUp would go
    // on; with it Form stays null, which TearDown allows for.
    if (HasFatalFailure()) return;
    Form = Make<TLigForm>(nullptr);
    Form->SetName("frmEditList");
    Form->SetBounds(0, 0, 640, 420);
  }
  void TearDown() override {
    // The form goes first, while the server environment behind its grid is still up. The two hooks
    // are globals that outlive the fixture, so they are cleared for the next test.
    if (Form) Form->Free();
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    Env.Stop();
  }
  // Takes the first column as numbers. A set makes the comparison independent of the order in
  // which the server returns the rows.
  std::set<int> Ids(const QString& ASelect) {
    std::set<int> out;
    for (const QStringList& row : Env.DirectRows(ASelect)) out.insert(row.value(0).toInt());
    return out;
  }
  // Pumps events until the first rows arrive or five seconds pass. It gives no sign of a timeout,
  // so the caller has to assert the row count afterwards.
  void WaitForRows(TLigGrid* AGrid) {
    QElapsedTimer t;
    t.start();
    while (AGrid->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  }
  QString Texts() const {
    QStringList out;
    for (const TMessageCall& c : Boxes.Calls()) out << c.Text;
    return out.join(" | ");
  }
  TBindingsServerEnv Env;
  TLigForm* Form = nullptr;
  UiTest::MessageCapture Boxes;
};

TEST_P(LigGridEditServerTest, DeleteRemovesExactlyTheSelectedRowsInsideTheFilter) {
  constexpr int Rows = 30;
  static const QStringList names = {"O'Neil", "x", "y", "x"};
  auto nameOf = [](int id) { return names[id % names.size()]; };
  // N is 0 for ids 1, 5, 9 and so on, and for multiples of 5; other ids get id % 5. Id 6 gets 1,
  // id 10 gets 0.
  auto nOf = [](int id) { return id % 4 == 1 ? 0 : id % 5; };
  Env.CreateTable("T_EDDEL", "ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(10) NOT NULL, N INTEGER");
  auto* grid = PlaceControl<TLigGrid>(Form, "gDel", 0, 0, 400, 300);
  grid->SetGridColumns("ID,NAME,N", QString(), QString());
  grid->SetSimpleMode(true);
  grid->SQL_Table = "T_EDDEL";
  grid->DefineSQL_Fields("ID,NAME,N", "ID,NAME,N");
  grid->ConfirmDelete = false;
  // The assertion returns from this lambda only; the test goes on and then compares the table's
  // contents as well.
  grid->OnSQLDelete = [](TObject*, const QString& AWhere) { ASSERT_TRUE(SQL::Delete("T_EDDEL", AWhere)) << AWhere.toStdString(); };
  UiTest::ShowAndWait(Form);
  // The OR stands at the top level, so a WHERE that joined it to the keys without brackets would
  // also delete every 'y' row outside the selection.
  const QString orFilter = "N=0 OR NAME='y'";
  auto inFilter = [&](int id) { return nOf(id) == 0 || nameOf(id) == "y"; };
  // Toggled lists the selected rows when AllRows is false, and the rows taken out of the full
  // selection when it is true. With neither, Delete has only the current row to work on.
  struct Case {
    const char* What;
    QString Keys;
    bool AllRows;
    std::vector<int> Toggled;
    QString Filter;
  } cases[] = {
      {"listed, one key", "ID", false, {1, 2, 3, 4, 5, 8, 12, 27}, orFilter},
      {"listed, two keys", "ID,NAME", false, {1, 2, 3, 4, 5, 8, 12, 27}, orFilter},
      {"all less some, under the filter", "ID", true, {3, 5, 7}, orFilter},
      {"all rows, no filter", "ID", true, {}, ""},
      {"no selection: the current row", "ID", false, {}, orFilter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Env.Direct("DELETE FROM T_EDDEL");
    // The rows are put in by hand and mirror the table, with data row number equal to ID, so the
    // cases can name rows by id.
    grid->SetRowCount(grid->FixedRows() + Rows);
    for (int id = 1; id <= Rows; ++id) {
      // A copy, because replace() below doubles the apostrophe in place for the SQL text, while
      // the grid cell must get the plain name.
      QString name = nameOf(id);
      ASSERT_TRUE(Env.Direct(QStringLiteral("INSERT INTO T_EDDEL (ID, NAME, N) VALUES (%1, '%2', %3)")
                                 .arg(id)
                                 .arg(name.replace("'", "''"))
                                 .arg(nOf(id)))
                      .startsWith("OK"));
      grid->SetCell("ID", id, QString::number(id));
      grid->SetCell("NAME", id, nameOf(id));
      grid->SetCell("N", id, QString::number(nOf(id)));
    }
    grid->DeselectAllRows();
    grid->DefineKeyColumns(c.Keys);
    grid->SetSQL_Filter(c.Filter);
    // This test installs no reader, so the record count is supplied by hand.
    grid->LastRecordCount = Rows;
    if (c.AllRows) grid->SelectAllRows();
    for (int id : c.Toggled) grid->AddSelectedRows(id, id);
    // Row 6 is named 'y' and so lies inside the filter. In the listed cases it is not selected and
    // must survive although it is current.
    grid->GoToDataRow(6);
    std::set<int> kept;
    for (int id = 1; id <= Rows; ++id) {
      const bool toggled = std::find(c.Toggled.begin(), c.Toggled.end(), id) != c.Toggled.end();
      // With a selection, a row goes if it is toggled in a listed case or not toggled in an
      // all-rows case. Under "all less some", 1 goes, 5 stays because it was taken out, and 4
      // stays because it fails the filter.
      bool goes = c.Toggled.empty() && !c.AllRows ? id == 6 : toggled != c.AllRows;
      if (!c.Filter.isEmpty() && !(c.Toggled.empty() && !c.AllRows)) goes = goes && inFilter(id);
      if (!goes) kept.insert(id);
    }
    // If every row were expected to stay, a Delete that did nothing would pass.
    ASSERT_LT(kept.size(), size_t(Rows));
    grid->Delete();
    EXPECT_EQ(Ids("SELECT ID FROM T_EDDEL"), kept);
  }
  EXPECT_EQ(Texts(), "");
}

// The demo: a window's list of students of university 3.
TEST_P(LigGridEditServerTest, StudentsBrowsedEditedInsertedAndDeleted) {
  // Rows may be left from a run that stopped at an assertion before the delete at the end. Only
  // university 3 is touched.
  Env.Direct("DELETE FROM E_STUDENTS WHERE UNV = 3");
  for (int i = 1; i <= 40; ++i)
    ASSERT_TRUE(Env.Direct(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEMNO) VALUES "
                                          "(3, '700%1', 1, 'Nazwisko %1', 'Imię %2', %3)")
                               .arg(i, 3, 10, QLatin1Char('0'))
                               .arg(i % 7)
                               .arg(i % 5 + 1))
                    .startsWith("OK"));
  // The hooks have to be in place before the window is shown, since the grid gets its rows through
  // them.
  InstallUniversalGridHooks();
  auto* grid = PlaceControl<TLigGrid>(Form, "gStudents", 0, 0, 620, 340);
  grid->SetGridColumns("ID,ALBUM,NAME,FORENAME,SEMNO", QString(), QString());
  grid->SetColTitle("ALBUM", "Album");
  grid->SetColTitle("NAME", "Nazwisko");
  grid->SetColTitle("FORENAME", "Imię");
  grid->SetColTitle("SEMNO", "Semestr");
  grid->DefineSQL_Fields("S.ID, S.ALBUM, S.NAME, S.FORENAME, S.SEMNO", "ID,ALBUM,NAME,FORENAME,SEMNO");
  grid->SQL_Table = "E_STUDENTS S";
  grid->SQL_Filter = "S.UNV = 3";
  grid->DefineKeyColumns("ID");
  grid->SetColumnDataType("SEMNO", cdtInteger);
  grid->SetColQuickEdit("FORENAME", true);
  // A cache smaller than the 40 students makes browsing to the end read further rows.
  grid->SetCachedRows(16);
  // ID after ALBUM makes the order unique even if two albums were equal. The albums are
  // zero-padded, so their text order is also their number order.
  grid->SortSchemeList()->AddScheme("Album", {"ALBUM", "ID"}, {"S.ALBUM", "S.ID"}, {"0", "0"},
                                    {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  grid->QuietChangeSortScheme(0);
  auto* nav = PlaceControl<TLigNav>(Form, "navStudents", 0, 345, 620, 32);
  nav->SetLigGrid(grid);
  nav->DefaultActionInsert = nav->DefaultActionPost = nav->DefaultActionDelete = nav->DefaultActionAbort = true;

  // The window writes: a cell after its change, a new record on Post, deletes.
  QStringList writes;
  // The true argument cuts the alias, giving ID instead of S.ID, because the UPDATE names the
  // table without S.
  grid->OnAfterCellChange = [&](TObject*, const QString& AText, const QString& AColName, int ARow) {
    TUpdateInsertSQL u;
    u.Put(AColName, AText);
    EXPECT_TRUE(u.Update("E_STUDENTS", grid->SQLWhereForRow(ARow, ctKeyColumns, true)));
    writes << "update " + AColName;
  };
  grid->OnDataValidation = [&](TObject*, bool& AOk) { AOk = !grid->GetCurrentRowCell("ALBUM").isEmpty(); };
  // The new key goes back through AKeys, which lets Post find the saved record after reading the
  // list again and make it current.
  grid->OnSQLInsert = [&](TObject*, QString& AKeys) {
    TUpdateInsertSQL u;
    u.Put("UNV", 3);
    u.Put("ALBUM", grid->GetCurrentRowCell("ALBUM"));
    u.Put("NAME", grid->GetCurrentRowCell("NAME"));
    u.Put("FORENAME", grid->GetCurrentRowCell("FORENAME"));
    u.Put("SEMNO", grid->GetCurrentRowCell("SEMNO"), true);
    const int id = u.InsertGetIDE("E_STUDENTS");
    AKeys = QString::number(id);
    writes << "insert";
  };
  // The table keeps its alias here, as the grid's filter S.UNV = 3 refers to it.
  grid->OnSQLDelete = [&](TObject*, const QString& AWhere) {
    EXPECT_TRUE(SQL::Delete("E_STUDENTS S", AWhere));
    writes << "delete";
  };
  Boxes.Responder = [](const TMessageCall&) { return int(mrYes); };
  UiTest::ShowAndWait(Form);
  WaitForRows(grid);
  ASSERT_EQ(grid->CachedRowsCurrent(), 16);
  auto key = [&](int AQtKey) { UiTest::KeyClick(Form, AQtKey); };
  auto album = [&] { return grid->GetCurrentRowCell("ALBUM"); };

  // Browsing: keys, a page, the wheel, the end and back.
  grid->FocusGrid();
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  EXPECT_EQ(album(), "700003");
  key(Qt::Key_PageDown);
  // The page size depends on the window's layout, so the expected album is worked out from it:
  // with 10 visible rows, 700003 leads to 700013, and one wheel notch on to 700014.
  const int page = grid->VisibleRowCount();
  EXPECT_EQ(album(), QStringLiteral("700%1").arg(3 + page, 3, 10, QLatin1Char('0')));
  UiTest::Wheel(grid, TPoint{100, 100}, -120);
  EXPECT_EQ(album(), QStringLiteral("700%1").arg(4 + page, 3, 10, QLatin1Char('0')));
  key(Qt::Key_End);
  EXPECT_EQ(album(), "700040");
  key(Qt::Key_Home);
  EXPECT_EQ(album(), "700001");
  key(Qt::Key_Down);

  // In place: the forename of D002.
  grid->SelectCell(grid->OrderOnGridByColName("FORENAME"), grid->CurrentRow());
  key(Qt::Key_F2);
  ASSERT_TRUE(grid->EditorVisible());
  // The key code is that of the capital letter, as Qt names its keys, while the text carries the
  // character really typed.
  for (QChar c : QStringLiteral("Zofia")) UiTest::KeyClick(Form, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
  key(Qt::Key_Return);
  EXPECT_EQ(Env.DirectValue("SELECT FORENAME FROM E_STUDENTS WHERE UNV = 3 AND ALBUM = '700002'"), "Zofia");

  // A new record through the bar: the window fills it, Post saves it (from
  // a column without an editor, which Post would commit over the window's values).
  grid->SelectCell(grid->OrderOnGridByColName("ALBUM"), grid->CurrentRow());
  nav->ButtonClick(nav, onbInsert);
  EXPECT_FALSE(grid->EditorVisible());
  ASSERT_EQ(grid->GridState(), gsInserting);
  EXPECT_FALSE(nav->Button(onbNext)->Enabled());
  // Values set this way bypass the editors, so no update is written for them; the list of writes
  // at the end confirms it.
  grid->SetCurrentRowCell("ALBUM", "700000");
  grid->SetCurrentRowCell("NAME", "O'Neil");
  grid->SetCurrentRowCell("FORENAME", "Anna");
  grid->SetCurrentRowCell("SEMNO", "2");
  nav->ButtonClick(nav, onbPost);
  EXPECT_EQ(grid->GridState(), gsBrowsing);
  // Album 700000 sorts before the others, so the new record is now the first row and Down leads to
  // 700001.
  EXPECT_EQ(album(), "700000");
  EXPECT_EQ(Env.DirectValue("SELECT NAME FROM E_STUDENTS WHERE UNV = 3 AND ALBUM = '700000'"), "O'Neil");
  const QString newId = grid->GetCurrentRowCell("ID");
  EXPECT_EQ(Env.DirectValue("SELECT ID FROM E_STUDENTS WHERE UNV = 3 AND ALBUM = '700000'"), newId);

  // One deleted by the Delete key.
  key(Qt::Key_Down);
  EXPECT_EQ(album(), "700001");
  key(Qt::Key_Delete);
  EXPECT_EQ(Env.DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 3 AND ALBUM = '700001'"), "0");
  // 40 students, one added and one deleted.
  EXPECT_EQ(Env.DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 3"), "40");
  EXPECT_EQ(grid->GetCell("ALBUM", 2), "700002");
  EXPECT_EQ(writes, QStringList({"update FORENAME", "insert", "delete"}));
  // The delete's question is the only box.
  EXPECT_EQ(Texts(), GridDeleteConfirmText);

  // The database's name is part of the file name, so the second run does not overwrite the first
  // one's picture.
  const QString png = QDir::current().absoluteFilePath(
      QStringLiteral("LigGridEditDemo_%1.png").arg(GetParam() ? "PostgreSQL" : "Firebird"));
  UiTest::GrabToPng(Form, png);
  EXPECT_TRUE(QFile::exists(png));
  Env.Direct("DELETE FROM E_STUDENTS WHERE UNV = 3");
}

INSTANTIATE_TEST_SUITE_P(Dialects, LigGridEditServerTest, ::testing::Values(false, true), EditDialect);

}  // namespace
