// IN conditions over key lists, the search from a search edit, and the
// explicit selection list of a grid holding all its rows.

#include "Components/controls/LigForm.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/ui/UiTest.h"
#include "Components/controls/FormBaseAE.h"
#include "shell/tools/taTools_Grid.h"

#include <gtest/gtest.h>

namespace {

// Checks the SQL text of IN conditions, and the search and selection helpers on a grid filled in
// memory without a server. Long key lists are checked by shape: the condition is split back into
// group sizes and joiners instead of being compared as text. The GUI tests share a fixture with a
// search edit on a panel and a four-row grid, and message boxes are captured and answered with OK.
// The form is built anew for each test because the helpers change the sort scheme, the selection
// and the panel's visibility.
QStringList Numbers(int ACount) {
  QStringList v;
  for (int i = 1; i <= ACount; ++i) v << QString::number(i);
  return v;
}

// The sizes of the groups of an IN condition, and their joiners.
struct TShape {
  // The number of values in each parenthesised group, in the order of the text.
  QList<int> Groups;
  int Joiners = 0;
};
TShape ShapeOf(const QString& ACondition, const QString& AOperator, const QString& AJoiner) {
  TShape s;
  // The piece before the first operator is only the column name, so it is dropped. Each later
  // piece starts with a bracket: "(1,2) OR S.ID" gives "1,2", hence 2. This holds only for values
  // without commas or brackets, such as the numbers used here.
  for (const QString& part : ACondition.split(AOperator).mid(1)) {
    const QString inner = part.mid(1, part.indexOf(u')') - 1);
    // Splitting an empty text still gives one element, so an empty group would count as 1; the
    // test looks for "()" separately for that reason.
    s.Groups << int(inner.split(u',').size());
  }
  s.Joiners = int(ACondition.count(AJoiner));
  return s;
}

TEST(MakeInCondition, GroupsOf1401Then1400WithNoEmptyTail) {
  // The counts sit on both sides of each group limit: 1401 still fits one group, 1402 spills one
  // value into a second, and 2802 is 1401 + 1400 + 1.
  const struct {
    int Count;
    QList<int> Groups;
  } cases[] = {{1, {1}}, {1400, {1400}}, {1401, {1401}}, {1402, {1401, 1}}, {2801, {1401, 1400}},
               {2802, {1401, 1400, 1}}, {4201, {1401, 1400, 1400}}};
  for (bool negated : {false, true}) {
    const QString op = negated ? " NOT IN " : " IN ";
    // Negated groups need AND, because a value has to be absent from all of them; with OR, being
    // absent from one group would be enough.
    const QString joiner = negated ? " AND " : " OR ";
    for (const auto& c : cases) {
      SCOPED_TRACE(QString("%1 values, negated %2").arg(c.Count).arg(negated).toStdString());
      QString result;
      TOOL_MakeInCondition("S.ID", Numbers(c.Count), QString(), result, negated);
      const TShape shape = ShapeOf(result, op, joiner);
      EXPECT_EQ(shape.Groups, c.Groups);
      EXPECT_EQ(shape.Joiners, c.Groups.size() - 1);
      EXPECT_TRUE(result.startsWith("(S.ID" + op + "(1"));
      // The last number must be followed by the bracket of its group and the outer one, so nothing
      // is lost at the tail.
      EXPECT_TRUE(result.endsWith(QString::number(c.Count) + "))"));
      EXPECT_FALSE(result.contains("()"));
      EXPECT_FALSE(result.contains(",)"));
    }
  }
}

TEST(MakeInCondition, SmallShapesQuotesAndVariants) {
  QString r;
  // The calls run while the array is being filled and all write to r, so the cases compare the
  // returned texts and r is checked on its own afterwards.
  const struct {
    const char* What;
    QString Got, Expected;
  } cases[] = {
      {"empty", TOOL_MakeInCondition("ID", {}, "'", r), ""},
      {"quoted, quote doubled", TOOL_MakeInCondition("NAME", {"O'Neil", "x"}, "'", r), "(NAME IN ('O''Neil','x'))"},
      {"unquoted keeps the quote", TOOL_MakeInCondition("NAME", {"O'Neil"}, "", r), "(NAME IN (O'Neil))"},
      {"negated", TOOL_MakeInCondition("ID", {"1", "2"}, "", r, true), "(ID NOT IN (1,2))"},
      {"comma text untrimmed", TOOL_MakeInConditionFromCommaText("ID", "1, 2", "'", r), "(ID IN ('1',' 2'))"},
      {"empty comma text", TOOL_MakeInConditionFromCommaText("ID", "", "'", r), ""},
      {"integers", TOOL_MakeInConditionFromIntList("ID", {5, -7}, "", r), "(ID IN (5,-7))"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Got, c.Expected) << c.What;
  // The var result holds the same text.
  TOOL_MakeInCondition("ID", {"3"}, "", r);
  EXPECT_EQ(r, "(ID IN (3))");
}

class GridToolsGuiTest : public ::testing::Test {
protected:
  void SetUp() override {
    Capture.Responder = [](const TMessageCall&) { return int(mrOk); };
    Form = Make<TLigForm>(nullptr);
    Form->SetBounds(0, 0, 600, 400);
    Panel = Make<TLigPanel>(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 600, 40);
    Edit = Make<TLigEdit>(Panel);
    Edit->SetParent(Panel);
    Edit->SetBounds(4, 4, 200, 24);
    Grid = Make<TLigGrid>(Form);
    Grid->SetParent(Form);
    Grid->SetName("gList");
    Grid->SetBounds(0, 50, 500, 300);
    Grid->SetGridColumns("ID,NAME", QString(), QString());
    // The explicit selection list is made only in this mode; the selection test switches it off
    // later to get the refusal message.
    Grid->SetSimpleMode(true);
    Grid->DefineSQL_Fields("T.ID,T.NAME", "ID,NAME");
    Grid->DefineKeyColumns("ID");
    TStringList cols, fields;
    cols.Add("ID");
    fields.Add("T.ID");
    // This becomes scheme 0 and the one by NAME scheme 1; the tests use these indexes.
    Grid->SortSchemeList()->AddScheme("po ID", cols, fields, true);
    cols.Clear();
    fields.Clear();
    cols.Add("NAME");
    fields.Add("T.NAME");
    Grid->SortSchemeList()->AddScheme("po nazwie", cols, fields, true);
    const QStringList names = {"Adamska", "Borek", "Cichy", "Dudek"};
    Grid->SetRowCount(Grid->FixedRows() + names.size());
    // The rows are written by hand, so the count of cached rows has to be set to match them.
    Grid->SetCachedRowsCurrent(int(names.size()));
    for (int i = 0; i < names.size(); ++i) {
      // The IDs run from 10 to 13, so Borek is 11 and Dudek 13.
      Grid->SetCell("ID", Grid->FixedRows() + i, QString::number(10 + i));
      Grid->SetCell("NAME", Grid->FixedRows() + i, names[i]);
    }
    Form->Show();
  }
  void TearDown() override { Form->Free(); }
  UiTest::MessageCapture Capture;
  TLigForm* Form = nullptr;
  TLigPanel* Panel = nullptr;
  TLigEdit* Edit = nullptr;
  TLigGrid* Grid = nullptr;
};

TEST_F(GridToolsGuiTest, SearchActsOnlyOnEnterWithAText) {
  const int scheme = Grid->CurrentSortSchemeIndex();
  for (int key : {0, 9, 10, 27, 32, 40, 65, 113}) {
    // The text is set again for each key, so one key that cleared it could not disturb the check
    // of the next.
    Edit->SetText("Cichy");
    TOOL_GridSearchOnEnter(key, 1, Edit, Grid, false, true);
    EXPECT_EQ(Edit->Text(), "Cichy") << key;
    EXPECT_TRUE(Panel->Visible()) << key;
    EXPECT_EQ(Grid->CurrentSortSchemeIndex(), scheme) << key;
  }
  // Enter on an empty edit must also change nothing; the panel stays open and the scheme is kept.
  Edit->SetText("");
  TOOL_GridSearchOnEnter(13, 1, Edit, Grid, false, true);
  EXPECT_TRUE(Panel->Visible());
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), scheme);

  Edit->SetText("Cichy");
  TOOL_GridSearchOnEnter(13, 1, Edit, Grid, false, true);
  // The 1 passed to the search is the index of the scheme by NAME, which is current afterwards.
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 1);
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_FALSE(Panel->Visible());
}

TEST_F(GridToolsGuiTest, AllRowsSelectedBecomeTheExplicitList) {
  Grid->SelectAllRows();
  // While AllRowsSelected is set, the list holds the exceptions, so adding a row here takes it out
  // of the selection.
  Grid->AddSelectedRows(Grid->FixedRows() + 1, Grid->FixedRows() + 1);  // 11 left out
  ASSERT_TRUE(Grid->AllRowsSelected);
  TOOL_MakeGridSelectedRows(Grid);
  EXPECT_FALSE(Grid->AllRowsSelected);
  QStringList keys;
  // The list has changed its meaning: the one exception, 11, out of 10 to 13 has become the three
  // selected keys.
  for (int i = 0; i < Grid->SelectedRows->Count(); ++i) keys << (*Grid->SelectedRows)[i];
  EXPECT_EQ(keys, QStringList({"10", "12", "13"}));

  Grid->SetSimpleMode(false);
  TOOL_MakeGridSelectedRows(Grid);
  // One box in total also shows that the first call, in simple mode, gave none.
  ASSERT_EQ(Capture.Calls().size(), 1u);
  EXPECT_EQ(Capture.Calls()[0].Text, "[big]Funkcja działa tylko dla trybu SimpleMode[/big]||TOOL_MakeGridSelectedRows");
}

TEST_F(GridToolsGuiTest, RefreshAfterInsertNeedsEverySchemeColumn) {
  Grid->QuietChangeSortScheme(1);
  // Scheme 1 needs a value for NAME, but the list of records is empty, so the call ends with a
  // message naming that column.
  ShellRefreshAfterInsertByID("13", Grid, {});
  ASSERT_EQ(Capture.Calls().size(), 1u);
  EXPECT_EQ(Capture.Calls()[0].Text, "(TOOL_RefreshAfterInsert) Żaden z DB-Record'ów nie zawiera pola o nazwie NAME !");
}

}  // namespace
