// The grid's entry in the user's layout string: the characters written for
// columns and schemes, a round trip over random arrangements, entries that
// make no arrangement, named layouts, the settings-list section, and a real
// window saving on close and restoring at its next show.

#include <QRegularExpression>
#include <algorithm>
#include <random>
#include <vector>

#include "Components/controls/LigMarkup.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/core/Classes.h"
#include "tests/Components/grids/LigGridFixture.h"

namespace {

// Puts a grid of four columns and two data rows through saving and loading its arrangement: seven
// characters per column, plus two for the sort scheme when schemes are enabled. Entry saves into
// an empty string and takes the grid's own entry out of it, and Load wraps an entry and hands it
// back, so tests can compare or damage the bare characters. ExpectValidArrangement then checks
// that positions, setup orders, anchors and pixel widths still agree. Messages pile up in Boxes
// during a test, and UserLayout, which the window itself saves to, is emptied around every test.
class LigGridLayoutTest : public LigGridTest {
protected:
  void SetUp() override {
    LigGridTest::SetUp();
    UserLayout.clear();
    Fill("A,B,C,D", {{"A", {"1", "2"}}, {"B", {"x", "y"}}, {"C", {"p", "q"}}, {"D", {"7", "8"}}});
    // Without schemes an entry is the columns alone, 4 * 7 = 28 characters; SortPart turns them
    // back on.
    Grid->SortSchemesEnabled = false;
  }
  void TearDown() override {
    UserLayout.clear();
    LigGridTest::TearDown();
  }
  QString Entry() {
    QString layout;
    Grid->SaveLayout(layout);
    return ReadLayoutEntry(Grid, LayoutOwnerText(Grid), layout);
  }
  void Load(const QString& AEntry) {
    QString layout;
    WriteLayoutEntry(Grid, LayoutOwnerText(Grid), AEntry, layout);
    Grid->LoadLayout(layout);
  }
  // Positions a permutation of the grid columns, setup orders of 0 .. n - 1,
  // FixedCols counting the anchored columns, widths in range and the pixel
  // widths of the positions agreeing with the descriptors.
  void ExpectValidArrangement() {
    const int n = Grid->AColCount();
    std::vector<int> orders, setups;
    int anchored = 0;
    for (int i = 0; i < n; ++i) {
      const TColumnDesc* d = Grid->Desc(i);
      orders.push_back(d->OrderOnGrid);
      setups.push_back(d->SetupOrder);
      if (d->FixedPos > 0) ++anchored;
      EXPECT_LE(d->Width, 1900);
      // A hidden column keeps its width in the descriptor while its position measures 0 pixels.
      // ColWidthAt goes by grid position, Desc by column index.
      EXPECT_EQ(Grid->ColWidthAt(d->OrderOnGrid), d->Visible() ? d->Width : 0) << "column " << i;
    }
    // Sorting turns the permutation check into a comparison with the index: with the indicator
    // shown, four columns must give positions 1, 2, 3, 4 and setup orders 0, 1, 2, 3, whichever
    // column holds which.
    std::sort(orders.begin(), orders.end());
    std::sort(setups.begin(), setups.end());
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(orders[size_t(i)], i + Grid->mInd());
      EXPECT_EQ(setups[size_t(i)], i);
    }
    EXPECT_EQ(Grid->FixedCols(), Grid->mInd() + anchored);
    // Some columns must stay free to scroll: with n = 4 and mInd() = 1 at most 4 - 1 - 1 = 2 may
    // be anchored.
    EXPECT_LE(anchored, n - 1 - Grid->mInd());
  }
  QStringList BoxTexts() const {
    QStringList out;
    for (const auto& c : Boxes.Calls()) out << c.Text;
    return out;
  }
};

TEST_F(LigGridLayoutTest, ColumnCharacters) {
  // The form's arrangement: positions 1..4, setup orders 0..3, 120 pixels.
  EXPECT_EQ(Entry(), "0100078" "0201078" "0302078" "0403078");
  TColumnDesc* a = Grid->Desc(0);
  a->OrderOnGrid = 3;
  a->FVisible = false;
  a->SetupOrder = 2;
  a->FixedPos = 1;
  a->Width = 120;
  // Position 3 of a hidden column is written as 82, which is 3 + 0x7F. The second pair holds the
  // anchor above the low five bits and the setup order in them: 1 * 32 + 2 = 0x22. The last three
  // digits are the width, 120 = 0x078.
  EXPECT_EQ(Entry().left(7), "8222078");
  // Both values are too large for their bits and are cut to 7 and 31, giving 7 * 32 + 31 = 0xFF.
  // The anchor raises a box, the setup order does not.
  a->SetupOrder = 40;
  a->FixedPos = 9;
  EXPECT_EQ(Entry().left(7), "82FF078");
  EXPECT_EQ(BoxTexts(), QStringList({"(TLigGrid.SaveLayout) Grid nie przystosowany do zapisu więcej niż 7 "
                                     "zakotwiczonych kolumn!"}));
}

TEST_F(LigGridLayoutTest, ReadingAHiddenAnchoredColumn) {
  // A asks for position 3 and the others for 1, 2 and 4, so no two collide. A's 120 pixels must
  // survive in the descriptor although its position measures 0.
  Load("8222078" "0100050" "0201060" "0403070");
  const TColumnDesc* a = Grid->Desc(0);
  EXPECT_EQ(a->OrderOnGrid, 3);
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(a->SetupOrder, 2);
  EXPECT_EQ(a->FixedPos, 1);
  EXPECT_EQ(a->Width, 120);
  EXPECT_EQ(Grid->ColWidthAt(3), 0);
  EXPECT_EQ(Grid->ColWidthAt(1), 0x50);
  EXPECT_EQ(Grid->Desc(3)->SetupOrder, 3);
  EXPECT_EQ(Grid->FixedCols(), Grid->mInd() + 1);
  EXPECT_EQ(Grid->MaxFixedPos(), 1);
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_F(LigGridLayoutTest, SortPart) {
  Grid->SortSchemesEnabled = true;
  Grid->DefineSQL_Fields("T.A,T.B,T.C,T.D", "A,B,C,D");
  int sorts = 0;
  Grid->OnSortColumns = [&](TObject*, TSortScheme*) { ++sorts; };
  // Eleven schemes reach index 10, the first one whose hex form, 0A, differs from its decimal
  // form.
  for (int i = 0; i < 11; ++i)
    ASSERT_EQ(Grid->SortSchemeList()->AddScheme(QStringLiteral("S%1").arg(i), {"A"}, {"T.A"}, {" "}, {dtString},
                                                 {i % 2 ? sdDesc : sdAsc}, true),
              i);
  Grid->SetCurrentSortSchemeIndex(10);
  EXPECT_TRUE(Entry().endsWith("0A"));
  EXPECT_EQ(Entry().size(), 4 * 7 + 2);
  // A temporary scheme from the titles is written as scheme 0.
  Grid->SortByColumn("B", TLigGrid::tsTitleClick, false);
  ASSERT_TRUE(Grid->CurrentSortScheme()->FreeSorting());
  const QString entry = Entry();
  EXPECT_TRUE(entry.endsWith("00"));
  // Starting from scheme 5 gives the load something to change: the index must return to 0 and fire
  // a single sort.
  Grid->SetCurrentSortSchemeIndex(5);
  sorts = 0;
  Load(entry);
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 0);
  EXPECT_EQ(sorts, 1);
  // Only the last two characters after the columns count; lower case is read.
  Load(entry.left(28) + "xx07");
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 7);
  Load(entry.left(28) + "0a");
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 10);
  // Characters that are no number select scheme 0, without a message.
  Load(entry.left(28) + "zz");
  EXPECT_EQ(Grid->CurrentSortSchemeIndex(), 0);
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_F(LigGridLayoutTest, RoundTripOverRandomArrangements) {
  // A fixed seed yields the same number sequence on every run, so a failing round can be repeated.
  std::mt19937 random(19);
  const QStringList names = {"A", "B", "C", "D"};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    for (int step = 0; step < 6; ++step) {
      const QString name = names[int(random() % 4)];
      switch (random() % 5) {
        case 0: Grid->MoveColumn(Grid->mInd() + int(random() % 4), Grid->mInd() + int(random() % 4)); break;
        case 1: Grid->HideColumn(Grid->DescIndexByColName(name)); break;
        case 2: Grid->ShowColumn(Grid->DescIndexByColName(name)); break;
        case 3: Grid->AnchorColumn(name); break;
        default: Grid->SetColWidth(name, int(random() % 1900) + 1); break;
      }
    }
    const QString entry = Entry();
    const auto before = Columns();
    std::vector<int> widths;
    // Columns() carries no widths, so they are kept separately.
    for (int i = 0; i < 4; ++i) widths.push_back(Grid->Desc(i)->Width);
    // The plain arrangement goes in between; otherwise a load that did nothing would pass the
    // comparison.
    Load("0100078" "0201078" "0302078" "0403078");
    Load(entry);
    EXPECT_EQ(Columns(), before) << entry.toStdString();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Grid->Desc(i)->Width, widths[size_t(i)]);
    // Writing the entry again also covers the setup orders, which neither Columns() nor the widths
    // show.
    EXPECT_EQ(Entry(), entry);
    ExpectValidArrangement();
  }
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_F(LigGridLayoutTest, CorruptEntriesLeaveAValidArrangement) {
  const QString order1 = "Błąd odczytu ustawień siatki (grida). Zła kolejność kolumn. [1]";
  const QString width = "Błąd odczytu ustawień siatki (grida). Zła szerokość kolumny.";
  struct Case {
    // Boxes lists one message per refused value, so two bad first pairs give order1 twice. A
    // column whose position is refused takes the place left over: when 0, 1, 2, 3 are asked for, A
    // ends at 4. A bad width does not cost a column its position: 0x77D is 1917, over the limit,
    // yet A still goes to 4.
    const char* What;
    QString Entry;
    QStringList Boxes;
    std::vector<int> Orders;  // OrderOnGrid of A..D afterwards
  } cases[] = {
      {"pairs that are no number", "zz00078" "0201078" "0302078" "0403078", {order1}, {1, 2, 3, 4}},
      {"a first pair of 0x65..0x7E", "6500078" "7E01078" "0302078" "0403078", {order1, order1}, {1, 2, 3, 4}},
      {"the indicator's position", "0000078" "0101078" "0202078" "0303078", {order1}, {4, 1, 2, 3}},
      {"a position past the end", "0500078" "0101078" "0202078" "0303078", {order1}, {4, 1, 2, 3}},
      {"two columns on one place", "0200078" "0201078" "0102078" "0403078", {}, {1, 2, 3, 4}},
      {"a width over 1900", "040077D" "0301078" "0202078" "0103078", {width}, {4, 3, 2, 1}},
      {"a width that is no number", "04000G0" "0301078" "0202078" "0103078", {width}, {4, 3, 2, 1}},
      {"a short entry", "040007", {}, {1, 2, 3, 4}},
      {"duplicate setup orders", "0205078" "0105078" "0300078" "0400078", {}, {2, 1, 3, 4}},
      {"setup order past the columns", "010F078" "0201078" "0302078" "0403078",
       {"Błąd odczytu ustawień siatki (grida). Zła kolejność kolumn. [2]"}, {1, 2, 3, 4}},
      {"every column anchored", "0120078" "0240078" "0360078" "0480078", {}, {1, 2, 3, 4}},
      {"more columns than the grid", "0400078" "0301078" "0202078" "0103078" "0504078", {}, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Every case starts from the plain arrangement, which is also what the short entry must leave
    // in place.
    Load("0100078" "0201078" "0302078" "0403078");
    // Boxes still holds the messages of earlier cases; those past this count belong to the current
    // one.
    const int before = int(Boxes.Calls().size());
    Load(c.Entry);
    EXPECT_EQ(BoxTexts().mid(before), c.Boxes);
    std::vector<int> orders;
    for (int i = 0; i < 4; ++i) orders.push_back(Grid->Desc(i)->OrderOnGrid);
    EXPECT_EQ(orders, c.Orders);
    ExpectValidArrangement();
  }
  // Loading an anchored column again and again keeps one anchored position.
  const size_t boxes = Boxes.Calls().size();
  for (int i = 0; i < 3; ++i) Load("0120078" "0201078" "0302078" "0403078");
  EXPECT_EQ(Grid->FixedCols(), Grid->mInd() + 1);
  ExpectValidArrangement();
  // Duplicate orders are renumbered in the order they give.
  Load("0205078" "0105078" "0300078" "0400078");
  // Equal orders keep the column sequence: C and D gave 0, A and B gave 5, so C, D, A, B are
  // numbered 0, 1, 2, 3.
  EXPECT_EQ(Grid->Desc(0)->SetupOrder, 2);
  EXPECT_EQ(Grid->Desc(1)->SetupOrder, 3);
  EXPECT_EQ(Grid->Desc(2)->SetupOrder, 0);
  EXPECT_EQ(Boxes.Calls().size(), boxes);
}

TEST_F(LigGridLayoutTest, NamedLayoutsAndTheStoreOption) {
  Grid->SetColWidth("B", 200);
  // The name is matched in upper case without its spaces, hyphen and ł, which makes it MOJUKAD1.
  Grid->StoreLayout(" moj-układ 1 ");
  const QString stored = Entry();
  Grid->SetColWidth("B", 50);
  Grid->RestoreLayout("MOJUKAD1");
  EXPECT_EQ(Grid->GetColWidth("B"), 200);
  EXPECT_EQ(Entry(), stored);
  EXPECT_TRUE(Boxes.Calls().empty());
  Grid->RestoreLayout("inny");
  EXPECT_EQ(BoxTexts(), QStringList({"Nie znaleziono układu wyglądu o nazwie: INNY"}));
  EXPECT_EQ(Grid->GetColWidth("B"), 200);

  // The option keeps the grid out of the layout string both ways.
  Grid->SetOptions(Grid->Options() | goDontStoreLayout);
  QString layout = "General:x\\";
  Grid->SaveLayout(layout);
  EXPECT_EQ(layout, "General:x\\");
  Grid->SetOptions(Grid->Options() & ~unsigned(goDontStoreLayout));
  // This layout is saved with the option off and holds 200 for B. If loading disregarded the
  // option, B would go from 50 back to 200.
  layout.clear();
  Grid->SaveLayout(layout);
  Grid->SetColWidth("B", 50);
  Grid->SetOptions(Grid->Options() | goDontStoreLayout);
  Grid->LoadLayout(layout);
  EXPECT_EQ(Grid->GetColWidth("B"), 50);
}

TEST_F(LigGridLayoutTest, SettingsSection) {
  TStringList dest, settings;
  dest.SetText("[Other.g]\r\nx=1\r\n[Grids.gList]\r\nold=1\r\nold=2\r\n[Last.g]\r\ny=2\r\n");
  // The header travels as the first settings line. The old section goes together with its lines,
  // and the new one lands at the end, behind [Last.g].
  settings.Add("[Grids.gList]");
  settings.Add("new=3");
  Grid->InsertSettingsToList(settings, dest);
  EXPECT_EQ(dest.Text(), "[Other.g]\r\nx=1\r\n[Last.g]\r\ny=2\r\n[Grids.gList]\r\nnew=3\r\n");
  // Without the section the lines are appended.
  TStringList empty;
  Grid->InsertSettingsToList(settings, empty);
  EXPECT_EQ(empty.Text(), "[Grids.gList]\r\nnew=3\r\n");
}

TEST_F(LigGridLayoutTest, WindowSavesOnCloseAndRestoresAtTheNextShow) {
  Show();
  Grid->MoveColumn(1, 3);
  Grid->SetColWidth("D", 333);
  Grid->AnchorColumn("C");
  const auto arranged = Columns();
  Form->Close();
  const QString entry = ReadLayoutEntry(Grid, LayoutOwnerText(Grid), UserLayout);
  EXPECT_EQ(entry.size(), 28);
  // From here on UserLayout is all that carries over; Form and Grid must both be set anew before
  // they are used again.
  Form->Free();

  Form = Make<TLigForm>(nullptr);
  Form->SetName(QStringLiteral("frmGrids"));
  Form->SetBounds(0, 0, 600, 420);
  Grid = PlaceControl<TLigGrid>(Form, QStringLiteral("gList"), 10, 10, 420, 300);
  Grid->SortSchemesEnabled = false;
  // The columns have to exist before Show, because the restore happens during it. One data row is
  // enough, as Columns() looks at columns alone.
  Fill("A,B,C,D", {{"A", {"1"}}, {"B", {"x"}}, {"C", {"p"}}, {"D", {"7"}}});
  Show();
  EXPECT_EQ(Columns(), arranged);
  EXPECT_EQ(Grid->GetColWidth("D"), 333);
  ExpectValidArrangement();
  EXPECT_TRUE(Boxes.Calls().empty());
}

}  // namespace
