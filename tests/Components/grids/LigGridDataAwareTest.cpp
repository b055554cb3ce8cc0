// The grid's data-aware mode over data sets of demo students read through
// the stand-in server into a table: the data set's fields as columns, the
// buffered records as rows, moves of the grid and of the data set, column
// changes after a reload, and sources and sets freed under the grid.

#include <QStringList>
#include <vector>

#include "Components/grids/LigGrid.h"
#include "foundation/table/DbTable.h"
#include "foundation/table/DbTableRecords.h"
#include "platform/data/DataSet.h"
#include "tests/Components/grids/BindingsServerEnv.h"
#include "tests/Components/grids/GridsFixture.h"

#include <gtest/gtest.h>

namespace {

class LigGridDataAwareTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    Env.Start();
    if (HasFatalFailure()) return;
    Form = Make<TLigForm>(nullptr);
    Form->SetName("frmDataAware");
    Form->SetBounds(0, 0, 500, 400);
    Grid = PlaceControl<TLigGrid>(Form, "gStudents", 0, 0, 480, 360);
  }
  void TearDown() override {
    if (Form) Form->Free();
    Env.Stop();
  }

  // The first ACount demo students by ID as fields ID and NAZWA (the
  // surname), read into a table and handed to a data set of the form.
  TDataSet* Students(int ACount, bool AOpen, const QString& AFields = "ID,NAME AS NAZWA") {
    TDbTable table("E_STUDENTS", QString("FIRST %1 %2").arg(ACount).arg(AFields), "ID", "UNV = 1", "ID");
    EXPECT_TRUE(table.ReadFromTable());
    EXPECT_EQ(table.Count(), ACount);
    auto* set = Make<TDataSet>(Form);
    set->SetRecords(RecordSetFromTable(table));
    if (AOpen) set->Open();
    return set;
  }
  TDataSource* SourceOf(TDataSet* ASet) {
    auto* source = Make<TDataSource>(Form);
    source->SetDataSet(ASet);
    return source;
  }
  // The same students as the other session reads them: "ID NAZWA" each.
  QStringList Expected(int ACount) {
    QStringList out;
    const auto rows = Env.DirectRows("SELECT ID, NAME FROM E_STUDENTS WHERE UNV = 1 ORDER BY ID");
    for (int i = 0; i < ACount && i < int(rows.size()); ++i) out << rows[size_t(i)].value(0) + " " + rows[size_t(i)].value(1);
    return out;
  }
  QStringList Rows() {
    QStringList out;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
      out << Grid->GetCell("ID", r) + " " + Grid->GetCell("NAZWA", r);
    return out;
  }
  QStringList Names(const TStringList* AList) const { return AList->ToQStringList(); }
  void SetCols(const QStringList& ANames, bool AEx = false) {
    TStringList list;
    for (const QString& n : ANames) list.Add(n);
    if (AEx)
      Grid->SetColNamesEx(list);
    else
      Grid->SetColNames(list);
  }
  // A data-aware grid with columns NAZWA, ID showing the set.
  TDataSource* Bind(TDataSet* ASet) {
    SetCols({"NAZWA"});
    Grid->SetDataAware(true);
    TDataSource* source = SourceOf(ASet);
    Grid->SetDataSource(source);
    return source;
  }

  TBindingsServerEnv Env;
  TLigForm* Form = nullptr;
  TLigGrid* Grid = nullptr;
  UiTest::MessageCapture Boxes;
};

TEST_P(LigGridDataAwareTest, SourceTakesEffectOnlyOnADataAwareGrid) {
  TDataSource* source = SourceOf(Students(4, true));
  SetCols({"NAZWA"});
  Grid->SetDataSource(source);
  EXPECT_EQ(Grid->DataSource(), nullptr);
  EXPECT_EQ(Names(Grid->ColNames()), QStringList({"NAZWA"}));
  EXPECT_EQ(Grid->RowCount(), 1);

  ASSERT_TRUE(Grid->SortSchemeRequired);
  Grid->SetDataAware(true);
  EXPECT_FALSE(Grid->SortSchemeRequired);
  Grid->SetDataSource(source);
  EXPECT_EQ(Grid->DataSource(), source);
  EXPECT_EQ(Names(Grid->ColNames()), QStringList({"NAZWA", "ID"}));
  EXPECT_EQ(Grid->DataLink()->DataSet(), source->DataSet());
  EXPECT_TRUE(Grid->DataLink()->VisualControl);
}

TEST_P(LigGridDataAwareTest, EachSourceReleasesTheOldColumnsAndAddsItsOwn) {
  SetCols({"ALBUM"}, true);
  Bind(Students(4, true));
  EXPECT_EQ(Names(Grid->ColNames()), QStringList({"NAZWA", "ID"}));

  // Another set: ID and NAZWA go, its fields come, ALBUM stays extra.
  Grid->SetDataSource(SourceOf(Students(3, true, "ID,ALBUM,FORENAME AS IMIE")));
  EXPECT_EQ(Names(Grid->ColNames()), QStringList({"ID", "IMIE"}));
  EXPECT_EQ(Names(Grid->ColNamesEx()), QStringList({"ALBUM"}));
  EXPECT_EQ(Grid->RowCount(), 4);

  // No source: the fields leave both lists.
  Grid->SetDataSource(nullptr);
  EXPECT_EQ(Names(Grid->ColNames()), QStringList());
  EXPECT_EQ(Names(Grid->ColNamesEx()), QStringList());
  EXPECT_EQ(Grid->RowCount(), 1);
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_P(LigGridDataAwareTest, AClosedSetIsOpenedForItsFieldsAndClosedAgain) {
  TDataSet* set = Students(4, false);
  TDataSource* source = Bind(set);
  EXPECT_FALSE(set->Active());
  EXPECT_EQ(Names(Grid->ColNames()), QStringList({"NAZWA", "ID"}));
  EXPECT_EQ(Grid->RowCount(), 1);
  // Released the same way.
  Grid->SetDataSource(nullptr);
  EXPECT_FALSE(set->Active());
  EXPECT_EQ(Names(Grid->ColNames()), QStringList());
  // Opened later, it shows its records.
  SetCols({"NAZWA"});
  Grid->SetDataSource(source);
  set->Open();
  EXPECT_EQ(Rows(), Expected(4));
  set->Close();
  EXPECT_EQ(Grid->RowCount(), 1);
}

TEST_P(LigGridDataAwareTest, FourRecordsFillTheRowsBelowTheTitle) {
  TDataSet* set = Students(4, true);
  Bind(set);
  EXPECT_EQ(Grid->RowCount(), 5);
  EXPECT_EQ(Grid->CachedRowsCurrent(), 4);
  EXPECT_EQ(Rows(), Expected(4));
  EXPECT_EQ(Grid->CurrentRow(), 1);
  EXPECT_EQ(set->RecNo(), 1);
  EXPECT_TRUE(Grid->CacheBOF());
  EXPECT_FALSE(Grid->CacheEOF());

  // A scroll of 0 at the end selects the last record's row.
  set->Last();
  Grid->SetCurrentRowOnGrid(1);
  Grid->DataLink()->DataSetScrolled(0);
  EXPECT_EQ(Grid->CurrentRow(), 4);
  EXPECT_TRUE(Grid->CacheEOF());
  EXPECT_FALSE(Grid->CacheBOF());

  // The data set's own moves inside the rows move the current row.
  set->Prior();
  EXPECT_EQ(Grid->CurrentRow(), 3);
  Grid->Prior();
  EXPECT_EQ(set->RecNo(), 2);
  EXPECT_EQ(Grid->CurrentRow(), 2);
  Grid->Last();
  EXPECT_EQ(Grid->CurrentRow(), 4);
  EXPECT_TRUE(Grid->CacheEOF());
  Grid->First();
  EXPECT_EQ(set->RecNo(), 1);
  EXPECT_EQ(Grid->CurrentRow(), 1);

  // Closing empties the grid, opening fills it again.
  set->Close();
  EXPECT_EQ(Grid->RowCount(), 1);
  set->Open();
  EXPECT_EQ(Rows(), Expected(4));
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_P(LigGridDataAwareTest, TenRecordsShowSixAndMovingDownAppendsTheRest) {
  TDataSet* set = Students(10, true);
  Bind(set);
  const QStringList all = Expected(10);
  EXPECT_EQ(Grid->DataLink()->BufferCount(), 6);
  EXPECT_EQ(Grid->RowCount(), 7);
  EXPECT_EQ(Rows(), all.mid(0, 6));

  // Keys' moves: within the rows, then past them.
  Grid->MoveCursorDown(5);
  EXPECT_EQ(Grid->CurrentRow(), 6);
  EXPECT_FALSE(Grid->CacheEOF());
  Grid->MoveCursorDown(1);
  EXPECT_EQ(Grid->RowCount(), 8);
  EXPECT_EQ(Rows(), all.mid(0, 7));
  EXPECT_EQ(Grid->CurrentRow(), 7);
  EXPECT_EQ(set->RecNo(), 7);
  Grid->MoveCursorDown(50);
  EXPECT_EQ(Rows(), all);
  EXPECT_EQ(Grid->CurrentRow(), 10);
  EXPECT_EQ(set->FieldByName("ID")->DisplayText(), all[9].section(' ', 0, 0));
  EXPECT_TRUE(Grid->CacheEOF());
  Grid->MoveCursorUp(3);
  EXPECT_EQ(Grid->CurrentRow(), 7);
  EXPECT_EQ(set->RecNo(), 7);
  Grid->MoveCursorUp(50);
  EXPECT_EQ(Grid->CurrentRow(), 1);
  EXPECT_TRUE(Grid->CacheBOF());

  // A refresh reloads: six rows again.
  Grid->Refresh();
  EXPECT_EQ(Grid->RowCount(), 7);
  EXPECT_EQ(Rows(), all.mid(0, 6));

  // The grid's Next past the rows, and the data set jumping to its end.
  Grid->MoveCursorDown(5);
  Grid->Next();
  EXPECT_EQ(Rows(), all.mid(0, 7));
  EXPECT_EQ(Grid->CurrentRow(), 7);
  EXPECT_EQ(set->RecNo(), 7);
  set->Last();
  EXPECT_EQ(Rows(), all);
  EXPECT_EQ(Grid->CurrentRow(), 10);
  Grid->Next();
  EXPECT_EQ(Grid->CurrentRow(), 10);
  EXPECT_TRUE(Grid->CacheEOF());
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_P(LigGridDataAwareTest, ColumnsChangedAfterAReloadTakeTheLaterRecords) {
  TDataSet* set = Students(10, true);
  Bind(set);
  const QStringList all = Expected(10);
  // With ID alone the second column's value list goes; the records copied
  // later land in the lists there are then.
  SetCols({"ID"});
  Grid->MoveCursorDown(6);
  EXPECT_EQ(Grid->GetCell("ID", 7), all[6].section(' ', 0, 0));
  SetCols({"NAZWA", "ID"});
  Grid->MoveCursorDown(1);
  EXPECT_EQ(Grid->RowCount(), 9);
  EXPECT_EQ(Grid->GetCell("ID", 8) + " " + Grid->GetCell("NAZWA", 8), all[7]);
  Grid->Refresh();
  EXPECT_EQ(Rows(), all.mid(0, 6));
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_P(LigGridDataAwareTest, ARemovedSourceOrSetIsForgotten) {
  TDataSet* set = Students(4, true);
  TDataSource* source = Bind(set);
  source->Free();
  EXPECT_EQ(Grid->DataSource(), nullptr);
  EXPECT_EQ(Grid->RowCount(), 1);
  // The set moves on unseen; another source still binds.
  set->Last();
  SetCols({"NAZWA"});
  Grid->SetDataSource(SourceOf(set));
  EXPECT_EQ(Rows(), Expected(4));
  // The set itself goes: no rows, the source stays.
  set->Free();
  EXPECT_EQ(Grid->RowCount(), 1);
  EXPECT_NE(Grid->DataSource(), nullptr);
  Grid->Next();
  Grid->Refresh();
  EXPECT_EQ(Grid->RowCount(), 1);
  // The grid goes before its source and set.
  TDataSet* later = Students(4, true);
  TDataSource* kept = SourceOf(later);
  Grid->SetDataSource(kept);
  EXPECT_EQ(Grid->RowCount(), 5);
  Grid->Free();
  Grid = nullptr;
  later->Next();
  kept->Free();
  EXPECT_TRUE(Boxes.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Dialects, LigGridDataAwareTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& AInfo) {
                           return std::string(AInfo.param ? "PostgreSQL" : "Firebird");
                         });

}  // namespace
