// The tree view on an offscreen form: what rows show after expanding and
// collapsing, where the hit test puts a point, selection and its event,
// the first visible node, and real mouse clicks.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/UiTest.h"

namespace {

// The tests share one small tree: Root holds A and B, A holds A1, and Other is a second top-level
// node after Root. The tree is made with Form as owner and parent, and TearDown deletes just the
// form.
class TreeViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form = Make<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 300);
    Tree = Make<TTreeView>(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(0, 0, 300, 300);
    Root = Tree->Items()->AddChild(nullptr, "Uczelnia");
    A = Tree->Items()->AddChild(Root, "Wydział A");
    A1 = Tree->Items()->AddChild(A, "Kierunek A1");
    B = Tree->Items()->AddChild(Root, "Wydział B");
    Other = Tree->Items()->AddChild(nullptr, "Druga uczelnia");
    // Each node passed to the event is kept in order, so a test can check how many changes were
    // raised as well as which node they named. The handler is set after the nodes are added.
    Tree->OnChange = [this](TObject*, TTreeNode* ANode) { Changes.push_back(ANode); };
  }
  void TearDown() override { delete Form; }
  // The vertical middle of a row, counted from the first visible one. With an item height of 20,
  // row 1 gives 20 + 10 = 30. After scrolling, row 0 is the top item and not Root.
  int RowY(int ARow) const { return ARow * Tree->ItemHeight() + Tree->ItemHeight() / 2; }

  TForm* Form = nullptr;
  TTreeView* Tree = nullptr;
  TTreeNode *Root = nullptr, *A = nullptr, *A1 = nullptr, *B = nullptr, *Other = nullptr;
  std::vector<TTreeNode*> Changes;
};

TEST_F(TreeViewTest, RowsFollowExpandingAndCollapsing) {
  EXPECT_EQ(Tree->Items()->Count(), 5);
  EXPECT_EQ(Tree->Items()->Item(2), A1) << "depth first";
  EXPECT_EQ(A1->AbsoluteIndex(), 2);
  EXPECT_EQ(A1->Level(), 2);
  EXPECT_EQ(B->Index(), 1);
  // The cases build on one another: "a faculty collapsed" needs the full expansion before it, so
  // the order must stay.
  const struct {
    const char* Name;
    std::function<void()> Act;
    std::vector<TTreeNode*> Rows;
  } cases[] = {
      {"collapsed", [] {}, {Root, Other}},
      {"root expanded", [&] { Root->Expand(); }, {Root, A, B, Other}},
      {"all expanded", [&] { Tree->FullExpand(); }, {Root, A, A1, B, Other}},
      {"a faculty collapsed", [&] { A->Collapse(); }, {Root, A, B, Other}},
      {"all collapsed", [&] { Tree->FullCollapse(); }, {Root, Other}},
  };
  for (const auto& c : cases) {
    c.Act();
    std::vector<TTreeNode*> rows;
    // GetNodeAt returns null below the last row, which ends the loop. Rows therefore holds what a
    // user would see from top to bottom.
    for (int r = 0; TTreeNode* n = Tree->GetNodeAt(50, RowY(r)); ++r) rows.push_back(n);
    EXPECT_EQ(rows, c.Rows) << c.Name;
  }
}

TEST_F(TreeViewTest, HitTestTellsIconLabelButtonAndIndent) {
  Tree->FullExpand();
  // With the whole tree expanded, A stands on row 1. The tested x values are mostly taken from its
  // icon, so they follow the layout instead of fixing it.
  const TRect icon = Tree->IconRect(A);
  const int y = RowY(1);
  const struct {
    int X;
    THitTest Expected;
  } cases[] = {{icon.Left + 2, htOnIcon}, {icon.Right - 1, htOnIcon}, {icon.Right + 6, htOnLabel},
               {icon.Left - 10, htOnButton}, {2, htOnIndent}, {290, htOnRight}};
  for (const auto& c : cases) {
    EXPECT_EQ(Tree->GetHitTestInfoAt(c.X, y), c.Expected) << c.X;
    // IsPointOnNodeImage has to agree with the hit test: true on the icon and false on the label,
    // button, indent and the space to the right.
    EXPECT_EQ(IsPointOnNodeImage(Tree, c.X, y), c.Expected == htOnIcon) << c.X;
  }
  EXPECT_EQ(Tree->GetHitTestInfoAt(icon.Left - 10, RowY(2)), htOnIndent) << "a leaf has no button";
  EXPECT_EQ(Tree->GetHitTestInfoAt(icon.Left, 290), htNowhere);
  // A null tree is answered with false instead of being dereferenced.
  EXPECT_FALSE(IsPointOnNodeImage(nullptr, 0, 0));
}

TEST_F(TreeViewTest, SelectionTopItemAndClicks) {
  UiTest::ShowAndWait(Form);
  Tree->FullExpand();
  Tree->SetSelected(A1);
  // Selecting the node that is already selected must raise no second event, so Changes still holds
  // one entry.
  Tree->SetSelected(A1);
  EXPECT_EQ(Changes, std::vector<TTreeNode*>{A1}) << "one change per new selection";
  // A1 is hidden by this collapse, and the selection moves up to A, the node that hid it.
  A->Collapse();
  EXPECT_EQ(Tree->Selected(), A) << "the selection leaves a collapsed branch";
  Tree->SetTopItem(B);
  EXPECT_EQ(Tree->TopItem(), B);
  EXPECT_EQ(Tree->GetNodeAt(10, RowY(0)), B);
  // The scroll is undone because the last click relies on RowY(1) being A, which holds only while
  // Root is the top item.
  Tree->SetTopItem(Root);
  const TRect icon = Tree->IconRect(Other);
  UiTest::MouseClick(Tree, {icon.Left + 3, icon.Top + 3});
  EXPECT_EQ(Tree->Selected(), Other);
  // The same offset from the icon that the hit test reports as htOnButton. A was collapsed above,
  // so the click opens it.
  UiTest::MouseClick(Tree, {Tree->IconRect(A).Left - 10, RowY(1)});
  EXPECT_TRUE(A->Expanded()) << "the button expands";
  A1->SetImageIndex(9);
  EXPECT_EQ(A1->ImageIndex, 9);
  const QImage grab = UiTest::Grab(Tree);
  EXPECT_FALSE(grab.isNull());
  // Clearing while a node is selected must leave Selected null, not a pointer to a removed node.
  Tree->Items()->Clear();
  EXPECT_EQ(Tree->Selected(), nullptr);
  EXPECT_EQ(Tree->Items()->Count(), 0);
}

}  // namespace

TEST_F(TreeViewTest, MultiSelectionByCtrlAndShiftClicks) {
  Tree->FullExpand();
  UiTest::ShowAndWait(Form);
  // Rows: 0 Root, 1 A, 2 A1, 3 B, 4 Other.
  const auto click = [&](int ARow, Qt::KeyboardModifiers AKeys) {
    UiTest::MouseClick(Tree, {120, RowY(ARow)}, Qt::LeftButton, AKeys);
  };
  // Each click starts from the selection the previous case left. Selection is expected in tree
  // order, not click order, and Current is what Selected must return. Dropping A from Root, A, B
  // leaves Root current; dropping Root then makes B current. The upward Shift click runs from
  // Other to A and so takes in four rows.
  const struct {
    const char* Name;
    bool Multi;
    int Row;
    Qt::KeyboardModifiers Keys;
    std::vector<TTreeNode*> Selection;
    TTreeNode* Current;
  } cases[] = {
      {"a plain click", true, 1, Qt::NoModifier, {A}, A},
      {"Ctrl adds a node", true, 3, Qt::ControlModifier, {A, B}, B},
      {"Ctrl adds another, kept in tree order", true, 0, Qt::ControlModifier, {Root, A, B}, Root},
      {"Ctrl on a selected node drops it", true, 1, Qt::ControlModifier, {Root, B}, Root},
      {"Ctrl on the current node drops it too", true, 0, Qt::ControlModifier, {B}, B},
      {"Shift selects the run to the clicked node", true, 4, Qt::ShiftModifier, {B, Other}, Other},
      {"Shift upwards", true, 1, Qt::ShiftModifier, {A, A1, B, Other}, A},
      {"a plain click leaves one", true, 2, Qt::NoModifier, {A1}, A1},
      {"without MultiSelect Ctrl selects one", false, 3, Qt::ControlModifier, {B}, B},
  };
  for (const auto& c : cases) {
    Tree->MultiSelect = c.Multi;
    // Emptied before the click so that exactly one event is counted for it. When Ctrl drops A,
    // that event names Root although Root was current already.
    Changes.clear();
    click(c.Row, c.Keys);
    EXPECT_EQ(Tree->Selections(), c.Selection) << c.Name;
    EXPECT_EQ(Tree->SelectionCount(), int(c.Selection.size())) << c.Name;
    EXPECT_EQ(Tree->Selected(), c.Current) << c.Name;
    EXPECT_EQ(Changes, std::vector<TTreeNode*>{c.Current}) << c.Name << ": one change event";
    // IsSelected is asked about each node of the tree, so one wrongly left marked is caught too.
    for (TTreeNode* n : {Root, A, A1, B, Other})
      EXPECT_EQ(Tree->IsSelected(n), std::count(c.Selection.begin(), c.Selection.end(), n) == 1) << c.Name;
  }
  Tree->MultiSelect = true;
  click(0, Qt::NoModifier);
  click(4, Qt::ControlModifier);
  Tree->SetSelected(B);
  EXPECT_EQ(Tree->Selections(), std::vector<TTreeNode*>{B}) << "SetSelected leaves one";
  // Adds Root to B, so that two nodes are selected when the tree is cleared.
  click(0, Qt::ControlModifier);
  Tree->Items()->Clear();
  EXPECT_EQ(Tree->SelectionCount(), 0) << "clearing the nodes clears the selection";
  EXPECT_EQ(Tree->Selected(), nullptr);
}
