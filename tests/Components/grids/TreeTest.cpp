// The tree grid on a real offscreen window: rows built from the lists,
// collapsing and expanding with the focus moved, header clicks, the row
// heights text and the report of a missing code.
#include <gtest/gtest.h>

#include <QStringList>

#include "Components/edits/LibHints.h"
#include "Components/grids/LigTree.h"
#include "tests/Components/grids/GridsFixture.h"

namespace {

void Fill(TStringList& AList, const QStringList& AValues) {
  AList.Clear();
  for (const QString& v : AValues) AList.Add(v);
}

class TreeTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    Tree = PlaceControl<TLigTree>(Form, QStringLiteral("trTemplates"), 10, 10, 360, 300);
  }
  // Items 1..n with codes Cn, in the given groups.
  void Build(const QStringList& AGroups) {
    TStringList names, codes, groups, keys;
    for (int i = 0; i < AGroups.size(); ++i) {
      names.Add(QStringLiteral("item%1").arg(i + 1));
      codes.Add(QStringLiteral("C%1").arg(i + 1));
      keys.Add(QString::number(100 + i));
    }
    Fill(groups, AGroups);
    Tree->SetItems(TStringList());
    Tree->SetItemsKeys(keys);
    Tree->SetItemsCodes(codes);
    Tree->SetItemsGroup(groups);
    Tree->SetItems(names);
  }
  QString Kinds() const {
    QString s;
    for (int r = 0; r < Tree->RowCount(); ++r) s += Tree->Cells(3, r);
    return s;
  }
  TLigTree* Tree = nullptr;
};

TEST_F(TreeTest, RowsFollowTheGroupsInItemOrder) {
  struct TCase {
    QStringList Groups;
    QString Kinds;
    QStringList Headers;  // column 2 of the header rows, in order
  } cases[] = {
      {{"A", "A", "B", "A"}, "HNNHNHN", {"A", "B", "A"}},
      {{"A", "a", " ", ""}, "HNNHNN", {"A", "Pozostałe"}},  // letter case ignored; blanks go under one header
      {{}, "", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Groups.join(',').toStdString());
    Build(c.Groups);
    EXPECT_EQ(Kinds(), c.Kinds);
    QStringList headers;
    for (int r = 0; r < Tree->RowCount(); ++r)
      if (Tree->IsHeader(r)) {
        headers << Tree->Cells(2, r);
        EXPECT_EQ(Tree->Cells(1, r), Tree->Cells(2, r));
        EXPECT_EQ(Tree->RowHeights(r), Tree->HeaderHeight());
      } else {
        EXPECT_EQ(Tree->RowHeights(r), Tree->DefaultRowHeight());
      }
    EXPECT_EQ(headers, c.Headers);
  }
  Build({"A", "A", "B", "A"});
  EXPECT_EQ(Tree->RowsCount(), 7);
  // Item rows carry name, code and key; hidden columns have no width.
  EXPECT_EQ(Tree->Cells(2, 4), QStringLiteral("item3"));
  EXPECT_EQ(Tree->Cells(1, 4), QStringLiteral("C3"));
  EXPECT_EQ(Tree->Cells(4, 6), QStringLiteral("103"));
  EXPECT_EQ(Tree->ColWidths(3), 0);
  EXPECT_EQ(Tree->ColWidths(4), 0);
}

TEST_F(TreeTest, CollapseAndExpandMoveTheFocusToAVisibleItem) {
  Build({"A", "A", "B", "B", "C"});  // rows: H N N H N N H N
  Show();
  ASSERT_EQ(Kinds(), QStringLiteral("HNNHNNHN"));
  EXPECT_EQ(Tree->Row(), 1);
  Tree->SetRow(5);
  Tree->CollapseRows(3);
  EXPECT_EQ(Tree->RowHeights(4), 0);
  EXPECT_EQ(Tree->RowHeights(5), 0);
  EXPECT_EQ(Tree->RowHeights(7), Tree->DefaultRowHeight());
  EXPECT_EQ(Tree->Row(), 2);  // the nearest visible item above
  // Collapsing again changes nothing but still moves the focus.
  Tree->SetRow(4);
  Tree->CollapseRows(3);
  EXPECT_EQ(Tree->Row(), 2);
  Tree->CollapseRows(1);  // an item row: nothing
  EXPECT_EQ(Tree->RowHeights(2), Tree->DefaultRowHeight());
  Tree->ExpandRows(3);
  EXPECT_EQ(Tree->RowHeights(4), Tree->DefaultRowHeight());
  EXPECT_EQ(Tree->RowHeights(5), Tree->DefaultRowHeight());
  // Everything collapsed: no visible item above, so the search goes down to the end.
  Tree->CollapseAll();
  for (int r = 0; r < Tree->RowCount(); ++r)
    EXPECT_EQ(Tree->RowHeights(r) > 0, Tree->IsHeader(r)) << "row " << r;
  Tree->ExpandAll();
  for (int r = 0; r < Tree->RowCount(); ++r) EXPECT_GT(Tree->RowHeights(r), 0) << "row " << r;
}

TEST_F(TreeTest, HeaderClickTogglesItsGroupAndKeysSkipHeaders) {
  Build({"A", "A", "B", "B"});  // H N N H N N
  Show();
  Tree->SetFocus();
  const TRect h = Tree->CellRect(2, 3);
  const TPoint onHeader{Tree->CtLeft() + (h.Left + h.Right) / 2, Tree->CtTop() + (h.Top + h.Bottom) / 2};
  UiTest::MouseClick(Tree, onHeader);
  EXPECT_EQ(Tree->RowHeights(4), 0);
  EXPECT_FALSE(Tree->IsHeader(Tree->Row()));
  const TRect h2 = Tree->CellRect(2, 3);
  UiTest::MouseClick(Tree, TPoint{Tree->CtLeft() + (h2.Left + h2.Right) / 2, Tree->CtTop() + (h2.Top + h2.Bottom) / 2});
  EXPECT_EQ(Tree->RowHeights(4), Tree->DefaultRowHeight());
  // Moving down onto a header goes one row further; moving up too.
  Tree->FocusCell(1, 2);
  Key(Qt::Key_Down);
  EXPECT_EQ(Tree->Row(), 4);
  Key(Qt::Key_Up);
  EXPECT_EQ(Tree->Row(), 2);
}

TEST_F(TreeTest, RowHeightsTextKeepsWhichGroupsAreOpen) {
  Build({"A", "A", "B"});  // H N N H N
  Tree->CollapseRows(0);
  const QString saved = Tree->StrRowHeights();
  EXPECT_EQ(saved, QStringLiteral("23,0,0,23,18"));
  Tree->ExpandAll();
  Tree->SetStrRowHeights(saved);
  EXPECT_EQ(Tree->StrRowHeights(), saved);
  // Fewer numbers than rows, or words: those rows get the default height.
  Tree->SetStrRowHeights(QStringLiteral("23,0,x"));
  EXPECT_EQ(Tree->StrRowHeights(), QStringLiteral("23,0,18,18,18"));
}

TEST_F(TreeTest, ImageIndexesFollowTheItemRows) {
  Build({"A", "B"});  // H N H N
  TStringList img;
  Fill(img, {"1", "2"});
  Tree->SetItemsImgIndx(img);
  EXPECT_EQ(Tree->Cells(0, 1), QStringLiteral("1"));
  EXPECT_EQ(Tree->Cells(0, 3), QStringLiteral("2"));
  EXPECT_EQ(Tree->GetItemImageIndex(3), QStringLiteral("2"));
  EXPECT_EQ(Tree->GetItemImageIndex(2), QString());  // a header
  Tree->SetItemImageIndex(3, QStringLiteral("5"));
  EXPECT_EQ(Tree->ItemsImgIndx()[1], QStringLiteral("5"));
  EXPECT_EQ(Tree->Cells(0, 3), QStringLiteral("5"));
}

TEST_F(TreeTest, TextWiderThanItsCellShowsAsAHint) {
  TStringList names, codes;
  Fill(names, {"a name far too long for its narrow column", "short"});
  Fill(codes, {"1", "2"});
  Tree->SetItemsCodes(codes);
  Tree->SetItems(names);
  Show();
  Tree->SetColWidths(2, 60);
  auto centre = [&](int ACol, int ARow) {
    const TRect r = Tree->CellRect(ACol, ARow);
    return TPoint{Tree->CtLeft() + (r.Left + r.Right) / 2, Tree->CtTop() + (r.Top + r.Bottom) / 2};
  };
  UiTest::MouseMove(Tree, centre(2, 1));
  TLigHintWindow* hint = CurrentHintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Text(), QStringLiteral("a name far too long for its narrow column"));
  UiTest::MouseMove(Tree, centre(2, 2));
  UiTest::ProcessEvents();
  EXPECT_EQ(CurrentHintWindow(), nullptr);
  EXPECT_EQ(Tree->Cursor(), crDefault);
  UiTest::MouseMove(Tree, centre(1, 0));
  EXPECT_EQ(Tree->Cursor(), crHandPoint);
}

TEST_F(TreeTest, MissingCodeIsReportedOnceOutsidePainting) {
  UiTest::MessageCapture boxes;
  TStringList names, codes;
  Fill(names, {"a", "b", "c"});
  Fill(codes, {"C1"});
  Tree->SetItemsCodes(codes);
  Tree->SetItems(names);
  Show();
  for (int i = 0; i < 3; ++i) {
    Tree->Invalidate();
    UiTest::Grab(Tree);
    UiTest::ProcessEvents();
  }
  Tree->Prepare();
  UiTest::ProcessEvents();
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_TRUE(boxes.Calls()[0].Text.contains(QStringLiteral("b"))) << boxes.Calls()[0].Text.toStdString();
  EXPECT_EQ(Tree->RowCount(), 4);
  EXPECT_EQ(Tree->Cells(1, 2), QString());
}

}  // namespace
