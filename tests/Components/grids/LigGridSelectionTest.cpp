// The grid's selection by key values and the SQL fragments it builds: field
// bindings, the WHERE texts of selected rows under filters, and the VALUES
// and SET lists of the current row.

#include <QStringList>
#include <vector>

#include "platform/core/Classes.h"
#include "tests/Components/grids/LigGridFixture.h"

namespace {

// Pins down the exact SQL text and message boxes the grid gives for a small cached grid of three
// rows. SetUp loads the cells and binds each grid column to a table field; the tests then choose
// key columns, toggle rows and compare the strings built from them. Grid row 1 holds ID 1, row 2
// ID 2 and row 3 ID 3, so row numbers and IDs can be read as the same thing. The bindings need
// existing grid columns, so the columns are filled in first.
class LigGridSelectionTest : public LigGridTest {
protected:
  void SetUp() override {
    LigGridTest::SetUp();
    Fill("ID,NAME,AMOUNT,CODE", {{"ID", {"1", "2", "3"}},
                                 {"NAME", {"O'Neil", "x", "y"}},
                                 {"AMOUNT", {"12,50", "-12,50", "7"}},
                                 {"CODE", {"12,14", "-1,5", "z"}}});
    // AMOUNT and CODE both hold texts like numbers with a comma. Only AMOUNT is declared numeric,
    // which lets the tests tell a converted number from an untouched text.
    Grid->SetColumnDataType("AMOUNT", cdtFloat);
    Grid->SetCachedRowsCurrent(3);
    Grid->DefineSQL_Fields("T.ID,T.NAME,T.AMOUNT,T.CODE", "ID,NAME,AMOUNT,CODE");
  }
  QStringList BoxTexts() const {
    QStringList out;
    for (const auto& c : Boxes.Calls()) out << c.Text;
    return out;
  }
};

TEST_F(LigGridSelectionTest, FieldBindings) {
  // The lists are untidy on purpose: a leading comma, stray spaces, an alias, and a comma inside
  // COALESCE that must not split the field.
  Grid->DefineSQL_Fields(",A.X, COALESCE(A.Y, 0),A.Z AS W", ", X, Y ,Z");
  EXPECT_EQ(Grid->SQL_FieldCount(), 0) << "no such grid columns yet";
  Grid->SetGridColumns("X,Y,Z", QString(), QString());
  Grid->DefineSQL_Fields(",A.X, COALESCE(A.Y, 0),A.Z AS W", ", X, Y ,Z");
  ASSERT_EQ(Grid->SQL_FieldCount(), 3);
  // The column name is matched without regard to case, and the field keeps the space it was given
  // with.
  EXPECT_EQ(Grid->GetSQL_FieldByColName("y"), " COALESCE(A.Y, 0)");
  // The alias is cut off here but kept in SQL_Fields, as a WHERE text needs the bare field.
  EXPECT_EQ(Grid->GetSQL_FieldByColName("Z"), "A.Z");
  EXPECT_EQ(Grid->GetSQL_GridColumn(2), "Z");
  EXPECT_EQ(Grid->GetSQL_Field(5), "");
  EXPECT_EQ(Grid->SQL_Fields(), "A.X, COALESCE(A.Y, 0), A.Z AS W");
  // Dropping one entry keeps the others whole.
  EXPECT_EQ(Grid->GetSQL_FieldsExcept("a.z"), "A.X, COALESCE(A.Y, 0)");
  EXPECT_EQ(Grid->GetSQL_FieldsExcept("COALESCE(A.Y, 0)"), "A.X, A.Z AS W");
  Grid->DefineKeyColumns("Z,X");
  // Key fields follow the order of the key columns, not that of the grid.
  EXPECT_EQ(Grid->SQL_KeyFields(), "A.Z,A.X");
  const size_t before = Boxes.Calls().size();
  EXPECT_EQ(Grid->GetSQL_FieldByColName("Q"), "");
  Grid->DefineSQL_Fields("A,B", "X");
  Grid->DefineSQL_Fields("", "");
  // Leaves out the boxes raised by the first binding attempt, so that only the last three calls
  // are compared.
  const QStringList boxes = BoxTexts().mid(int(before));
  EXPECT_EQ(boxes, QStringList({"(GetSQL_FieldByColName) Błędna nazwa kolumny.",
                                "(DefineSQL_Fields [gList]) Ilość pól musi być równa ilości kolumn. KOLEJNOŚĆ jest "
                                "również B.WAZNA !!!",
                                "(DefineSQL_Fields [gList]) ASQL_Fields lub ASQL_GridColumns jest pustym ciągiem!"}));
  // This index counts from the first box of the whole test, so a new box raised earlier would
  // shift it.
  EXPECT_TRUE(BoxTexts()[2].startsWith("<big>Podano nieistniejącą kolumnę (<rb>X</rb>).</big>||||(DefineSQL_Fields [gList])"));
}

// SQL_ForSelectedRows gives the key condition alone, SQL_SelectionWhere adds the filter in
// brackets. One key column gives an "in" list, two give a condition per row. Leaving out a row
// with two keys turns "=" and "and" into "<>" and "or": a row stays if either key differs.
TEST_F(LigGridSelectionTest, WhereTextsOfSelections) {
  const QString orFilter = "T.NAME='y' OR T.ID>0";
  struct Case {
    QString Keys;
    bool AllRows;
    std::vector<int> Rows;  // toggled grid rows
    QString Filter;
    // Zero cached rows stand for an empty grid, where there is no current row to fall back on.
    int Cached;
    QString ForSelected, Where;
  } cases[] = {
      {"ID", false, {1, 3}, "", 3, "    (T.ID in ('1','3'))", "    (T.ID in ('1','3'))"},
      {"ID", false, {1}, orFilter, 3, "    (T.ID in ('1'))", "    (T.ID in ('1')) and (" + orFilter + ")"},
      {"ID", true, {2}, "", 3, "(T.ID not in ('2'))", "(T.ID not in ('2'))"},
      {"ID", true, {2}, orFilter, 3, "(T.ID not in ('2'))", "(T.ID not in ('2')) and (" + orFilter + ")"},
      {"ID", true, {}, "", 3, "", "(1=1)"},
      {"ID", true, {}, orFilter, 3, "", "(" + orFilter + ")"},
      {"ID,NAME", false, {1, 2}, "", 3, "(((T.ID='1') and (T.NAME='O''Neil')) OR ((T.ID='2') and (T.NAME='x')))",
       "(((T.ID='1') and (T.NAME='O''Neil')) OR ((T.ID='2') and (T.NAME='x')))"},
      {"ID,NAME", true, {1}, orFilter, 3, "(((T.ID<>'1') or (T.NAME<>'O''Neil')))",
       "(((T.ID<>'1') or (T.NAME<>'O''Neil'))) and (" + orFilter + ")"},
      // Nothing selected: the current row, or nothing at all in an empty grid.
      {"ID", false, {}, orFilter, 3, "", "T.ID='1'"},
      {"ID,NAME", false, {}, "", 3, "", "T.ID='1' and T.NAME='O''Neil'"},
      {"ID,NAME", false, {}, "", 0, "", "T.ID='-999999' and T.NAME='-999999'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.Keys + " " + c.Where).toStdString());
    Grid->DeselectAllRows();
    Grid->SetCachedRowsCurrent(c.Cached);
    Grid->DefineKeyColumns(c.Keys);
    Grid->SetSQL_Filter(c.Filter);
    // Has to follow SetSQL_Filter, which resets the count to -1, and the rows are toggled after
    // SelectAllRows so that they become exclusions.
    Grid->LastRecordCount = 3;
    if (c.AllRows) Grid->SelectAllRows();
    for (int r : c.Rows) Grid->AddSelectedRows(r, r);
    EXPECT_EQ(Grid->SQL_ForSelectedRows(), c.ForSelected);
    EXPECT_EQ(Grid->SQL_SelectionWhere(), c.Where);
  }
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_F(LigGridSelectionTest, SelectionModel) {
  Grid->DefineKeyColumns("ID,NAME");
  // Counts events, not rows: the three AddSelectedRows calls below toggle two rows each but raise
  // one event each.
  int changes = 0;
  Grid->OnSelectedRowsChanged = [&](TObject*) { ++changes; };
  EXPECT_FALSE(Grid->IsAnyRowSelected());
  Grid->AddSelectedRows(1, 2);
  EXPECT_EQ(Grid->SelectedRows->Count(), 2);
  // A selected row is kept as its key values joined with character 24, in key column order.
  EXPECT_EQ((*Grid->SelectedRows)[0], QString("1") + QChar(24) + "O'Neil");
  EXPECT_TRUE(Grid->RowIsSelected(2));
  EXPECT_FALSE(Grid->RowIsSelected(3));
  // Toggling twice leaves the selection as it was.
  Grid->AddSelectedRows(2, 3);
  Grid->AddSelectedRows(2, 3);
  EXPECT_EQ(Grid->SelectedRows->Count(), 2);
  EXPECT_EQ(Grid->GetSelectedRecordsCount(false), 2);
  EXPECT_EQ(changes, 3);
  // All rows: the list holds the exclusions; an unknown count is no answer.
  Grid->SelectAllRows();
  Grid->AddSelectedRows(3, 3);
  EXPECT_FALSE(Grid->RowIsSelected(3));
  EXPECT_TRUE(Grid->RowIsSelected(1));
  Grid->LastRecordCount = -1;
  EXPECT_EQ(Grid->GetSelectedRecordsCount(false), -1);
  // With all rows ticked but the count unknown the plain question says no, while the corrected one
  // says yes.
  EXPECT_FALSE(Grid->IsAnyRowSelected());
  EXPECT_TRUE(Grid->IsAnyRowSelectedCorrected());
  Grid->OnDataCountRecords = [](TObject*, int& n) { n = 1; };
  // True asks the handler for the count: 1 record less 1 excluded row leaves 0.
  EXPECT_EQ(Grid->GetSelectedRecordsCount(true), 0);
  EXPECT_FALSE(Grid->IsAnyRowSelected());
  // A new filter clears the selection and forgets the count.
  Grid->SetSQL_Filter("X=1");
  EXPECT_FALSE(Grid->AllRowsSelected);
  EXPECT_EQ(Grid->LastRecordCount, -1);
  Grid->AddSelectedRows(1, 1);
  // Turning selecting off drops the present selection, and the later attempts to select change
  // nothing.
  Grid->SetSelectingAllowed(false);
  EXPECT_EQ(Grid->SelectedRows->Count(), 0);
  Grid->AddSelectedRows(1, 1);
  Grid->SelectAllRows();
  EXPECT_EQ(Grid->SelectedRows->Count(), 0);
  EXPECT_FALSE(Grid->AllRowsSelected);
  // Without key columns nothing is selected.
  Grid->DefineKeyColumns("");
  EXPECT_FALSE(Grid->RowIsSelected(1));
  EXPECT_EQ(Grid->ValuesFromColumns(ctKeyColumns, ",", 1), "");
}

TEST_F(LigGridSelectionTest, ValuesOfTheCurrentRow) {
  Grid->DefineKeyColumns("ID,NAME");
  EXPECT_EQ(Grid->ValuesFromColumns(ctKeyColumns, "|", 2), "2|x");
  // A row past the end gives the values of the last row, and row 0 below gives those of row 1.
  EXPECT_EQ(Grid->ValuesFromColumns(ctKeyColumns, "|", 9), "3|y");
  EXPECT_EQ(Grid->ValuesFromColumns(ctAllColumns, ";", 0), "1;O'Neil;12,50;12,14");
  struct Case {
    int Row;
    QString Values, Set;
  } cases[] = {
      // Numbers of a numeric column go out with a point; texts as they are.
      {1, "'1','O''Neil','12.50','12,14'", "T.ID='1',T.NAME='O''Neil',T.AMOUNT='12.50',T.CODE='12,14'"},
      {2, "'2','x','-12.50','-1,5'", "T.ID='2',T.NAME='x',T.AMOUNT='-12.50',T.CODE='-1,5'"},
  };
  for (const Case& c : cases) {
    Grid->SetCurrentRowOnGrid(c.Row);
    EXPECT_EQ(Grid->GetSQL_GridValues(), c.Values);
    EXPECT_EQ(Grid->GetSQL_UpdateFromGridExcept(QString()), c.Set);
  }
  // The loop left row 2 current, so the checks from here on work on that row.
  EXPECT_EQ(Grid->GetSQL_GridValuesExcept("ID"), "'x','-12.50','-1,5'");
  EXPECT_EQ(Grid->GetSQL_UpdateFromGridExcept("ID"), "T.NAME='x',T.AMOUNT='-12.50',T.CODE='-1,5'");
  // A saved key goes into the current row.
  Grid->ChangeEditedKeyCols({"ID", " NAME "}, {"20", "w"});
  EXPECT_EQ(Grid->GetCurrentRowCell("ID"), "20");
  EXPECT_EQ(Grid->EditedRecordID(), "20,w");
  Grid->ChangeEditedKeyCols({"ID"}, {});
  // The pairs are handled in order: ID is already 30 when the blank name at index 1 raises its
  // box.
  Grid->ChangeEditedKeyCols({"ID", " "}, {"30", "v"});
  EXPECT_EQ(Grid->GetCurrentRowCell("ID"), "30");
  EXPECT_EQ(BoxTexts(), QStringList({"(ChangeEditedKeyCols) Różne ilości elementów w tablicach",
                                     "(ChangeEditedKeyCols) Nazwa kolumny (ColNames dla i = 1) pusta"}));
}

TEST_F(LigGridSelectionTest, DistinctForJoins) {
  struct Case {
    TSQLDistinct Mode;
    QString Table;
    bool Expected;
  } cases[] = {{sdAlways, "T", true},
               {sdNever, "T JOIN U ON 1=1", false},
               {sdOnlyForJoins, "T", false},
               {sdOnlyForJoins, "T  left   join U ON 1=1", true}};
  // The mode alone decides for sdAlways and sdNever. For sdOnlyForJoins the table text is searched
  // for a join, in lower case and with extra spaces too.
  for (const Case& c : cases) {
    Grid->SQL_Distinct = c.Mode;
    Grid->SQL_Table = c.Table;
    EXPECT_EQ(Grid->SQL_IsDistinct(), c.Expected) << c.Table.toStdString();
  }
}

}  // namespace
