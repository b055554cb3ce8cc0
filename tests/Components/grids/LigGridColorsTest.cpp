// The grid's colour decisions on three real rows: bands, anchors, the
// current row, tints, custom colours, data rules and the state
// adjustments; the row maps (bands, spacer rows, custom colours) and the
// user's colour setup.
#include <gtest/gtest.h>

#include "Components/colour/LibColorConv.h"
#include "Components/colour/LibColors.h"
#include "foundation/sql/Core.DB.h"
#include "tests/Components/grids/LigGridFixture.h"

namespace {

// Row, anchor and selection colours come in pairs, the first for band 0 and the second for band 1.
// All eight values differ, so an expected colour names the setting that won. A TColor keeps red in
// its low byte: Rule, 0x0000C0, is a red of 192 and RuleAnch, 0x00C000, a green of 192.
constexpr TColor Row1 = 0x101010, Row2 = 0x202020, Anch1 = 0x303030, Anch2 = 0x404040, Sel1 = 0x505050,
                 Sel2 = 0x606060, Rule = 0x0000C0, RuleAnch = 0x00C000;

// Two custom colours from two columns.
class TTwoColumnColors : public TCustomRowColor {
public:
  // Each column named here gets its own GetCustomColor call with the row's value, so one row can
  // collect two colours.
  QStringList GetCustomColorColumns() override { return {QStringLiteral("A"), QStringLiteral("B")}; }
  TColor GetCustomColor(const QString& AColName, const QString& AValue) override {
    if (AColName == QLatin1String("A") && AValue == QLatin1String("x")) return 0x808080;
    if (AColName == QLatin1String("B") && AValue == QLatin1String("y")) return 0x00FF00;
    // clNone means that the column has no say. In row 2 only A matches and the result is A's
    // 0x808080 unchanged.
    return clNone;
  }
};

// Puts the grid into one known state before each test: three rows, distinct colours and a current
// cell. The tests change one thing from there and read the colour back through DataCellColor.
class GridColorsTest : public LigGridTest {
protected:
  void SetUp() override {
    LigGridTest::SetUp();
    // The rows differ on purpose. Row 1 matches both custom colours, row 2 only the one from A,
    // row 3 neither. V spells its decimals with a comma and with a point, and T is "hit" in rows 1
    // and 2 only.
    Fill(QStringLiteral("A,B,V,T"), {{QStringLiteral("A"), {QStringLiteral("x"), QStringLiteral("x"), QString()}},
                                     {QStringLiteral("B"), {QStringLiteral("y"), QString(), QString()}},
                                     {QStringLiteral("V"), {QStringLiteral("0,1"), QStringLiteral("0.1"), QStringLiteral("2,0")}},
                                     {QStringLiteral("T"), {QStringLiteral("hit"), QStringLiteral("hit"), QStringLiteral("miss")}}});
    Grid->SetSkinPaintMode(vadIndependent);
    Grid->SetColorRow1(Row1);
    Grid->SetColorRow2(Row2);
    Grid->SetColorRowAnch1(Anch1);
    Grid->SetColorRowAnch2(Anch2);
    Grid->SetColorSelectRow1(Sel1);
    Grid->SetColorSelectRow2(Sel2);
    // Row 2 is the current row, so rows 1 and 3 show plain band colours and row 2 the selection.
    // With column T current as well, the cell T/2 is the one a data rule must leave alone.
    Grid->SetCurrentRowOnGrid(2);
    // Has to follow Fill, because the position is looked up among the columns that Fill creates.
    Grid->SetCurrentCol(Pos("T"));
  }
  int Pos(const char* AName) { return Grid->OrderOnGridByColName(QLatin1String(AName)); }
  TColor At(const char* AName, int ARow) { return Grid->DataCellColor(Pos(AName), ARow); }
};

// Each case sets up one situation, or two that compete, and names the colour that must win. Read
// together they give the order: a tint beats a whole-row rule, a rule beats the band, the anchor
// colour and the selection outside the current cell, and a custom colour beats the selection.
TEST_F(GridColorsTest, CellColourPrecedence) {
  struct TCase {
    const char* What;
    // Null leaves the grid as the fixture made it.
    std::function<void(TLigGrid*)> Setup;
    // Null stands for the indicator column, position 0.
    const char* Col;
    int Row;
    TColor Want;
  } cases[] = {
      {"odd row: band 1", nullptr, "A", 1, Row2},
      {"even row: band 0, current row", nullptr, "A", 2, Sel1},
      {"odd row 3", nullptr, "A", 3, Row2},
      {"fixed row", nullptr, "A", 0, 0x63BEA8},
      {"indicator column", nullptr, nullptr, 1, 0x63BEA8},
      {"anchored column", [](TLigGrid* g) { g->AnchorColumn(QStringLiteral("B")); }, "B", 1, Anch2},
      {"anchored column on the current row", [](TLigGrid* g) { g->AnchorColumn(QStringLiteral("B")); }, "B", 2, Sel1},
      {"tint", [](TLigGrid* g) { g->SetForceGray(QStringLiteral("A"), cgmMoreRed); }, "A", 1, 0x20203E},
      {"tint gray1", [](TLigGrid* g) { g->SetForceGray(QStringLiteral("A"), cgmGray1); }, "A", 1, RGB(24, 24, 8)},
      {"tint below zero stays at zero", [](TLigGrid* g) { g->SetForceGray(QStringLiteral("A"), cgmGray2); }, "A", 1,
       RGB(0, 24, 16)},
      {"custom colours ANDed",
       [](TLigGrid* g) {
         // The grid takes ownership of the colour object. Row 1 has x in A and y in B, so the two
         // colours are combined bit by bit: 0x808080 AND 0x00FF00 gives 0x008000.
         g->SetCustomRowColor(std::make_unique<TTwoColumnColors>());
         // Custom colours are kept in a row map, which this call fills from the data. The data
         // rules in the later cases are set without it.
         g->UpdateAll4Rows();
       },
       "V", 1, 0x008000},
      {"one custom colour",
       [](TLigGrid* g) {
         // Row 2 is also the current row, where column A without custom colours shows Sel1. The
         // expected 0x808080 shows that the custom colour goes over the selection.
         g->SetCustomRowColor(std::make_unique<TTwoColumnColors>());
         g->UpdateAll4Rows();
       },
       "V", 2, 0x808080},
      {"data rule, whole row",
       [](TLigGrid* g) { g->SetDataAwareColoring(QStringLiteral("T"), cmWholeRow, coEqual, QStringLiteral("hit"),
                                                 cvtString, Rule, RuleAnch); },
       "A", 1, Rule},
      {"data rule, not the current cell",
       [](TLigGrid* g) { g->SetDataAwareColoring(QStringLiteral("T"), cmWholeRow, coEqual, QStringLiteral("hit"),
                                                 cvtString, Rule, RuleAnch); },
       "T", 2, Sel1},
      {"data rule, the rest of the current row",
       [](TLigGrid* g) { g->SetDataAwareColoring(QStringLiteral("T"), cmWholeRow, coEqual, QStringLiteral("hit"),
                                                 cvtString, Rule, RuleAnch); },
       "A", 2, Rule},
      {"data rule, not a tinted column",
       [](TLigGrid* g) {
         // The tint adds 30 to the red of Row2, 0x20 + 30 = 0x3E, giving 0x20203E. The whole-row
         // rule matches row 1 too, yet the tinted column keeps its tint.
         g->SetForceGray(QStringLiteral("A"), cgmMoreRed);
         g->SetDataAwareColoring(QStringLiteral("T"), cmWholeRow, coEqual, QStringLiteral("hit"), cvtString, Rule,
                                 RuleAnch);
       },
       "A", 1, 0x20203E},
      {"data rule, anchored colour",
       [](TLigGrid* g) {
         // The same rule paints its second colour in an anchored column, so anchoring stays
         // visible on a matching row.
         g->AnchorColumn(QStringLiteral("B"));
         g->SetDataAwareColoring(QStringLiteral("T"), cmWholeRow, coEqual, QStringLiteral("hit"), cvtString, Rule,
                                 RuleAnch);
       },
       "B", 1, RuleAnch},
      {"data rule, derived anchored colour",
       [](TLigGrid* g) {
         g->AnchorColumn(QStringLiteral("B"));
         // With -2 in place of an anchor colour the grid derives one from Rule. The expected value
         // subtracts RGB(15, 15, 15) as one packed number, not channel by channel.
         g->SetDataAwareColoring(QStringLiteral("T"), cmWholeRow, coEqual, QStringLiteral("hit"), cvtString, Rule, -2);
       },
       "B", 1, Rule - RGB(15, 15, 15)},
      {"data rule, single cells only in their column",
       [](TLigGrid* g) { g->SetDataAwareColoring(QStringLiteral("T"), cmSingleCells, coEqual, QStringLiteral("hit"),
                                                 cvtString, Rule, RuleAnch); },
       "A", 1, Row2},
      {"data rule, single cell",
       [](TLigGrid* g) { g->SetDataAwareColoring(QStringLiteral("T"), cmSingleCells, coEqual, QStringLiteral("hit"),
                                                 cvtString, Rule, RuleAnch); },
       "T", 1, Rule},
      {"numeric rule = 0.1 matches 0,1",
       [](TLigGrid* g) { g->SetDataAwareColoring(QStringLiteral("V"), cmWholeRow, coEqual, QStringLiteral("0.1"),
                                                 cvtNumeric, Rule, RuleAnch); },
       "A", 1, Rule},
      {"numeric rule = 0,1 matches 0.1",
       [](TLigGrid* g) { g->SetDataAwareColoring(QStringLiteral("V"), cmWholeRow, coEqual, QStringLiteral("0,1"),
                                                 cvtNumeric, Rule, RuleAnch); },
       "A", 2, Rule},
      {"numeric rule > 2 does not match 2,0",
       [](TLigGrid* g) { g->SetDataAwareColoring(QStringLiteral("V"), cmWholeRow, coGreater, QStringLiteral("2"),
                                                 cvtNumeric, Rule, RuleAnch); },
       "A", 3, Row2},
      {"numeric rule >= 2 matches 2,0",
       [](TLigGrid* g) { g->SetDataAwareColoring(QStringLiteral("V"), cmWholeRow, coGreaterEqu, QStringLiteral("2"),
                                                 cvtNumeric, Rule, RuleAnch); },
       "A", 3, Rule},
      {"rules switched off",
       [](TLigGrid* g) {
         g->SetDataAwareColoring(QStringLiteral("T"), cmWholeRow, coEqual, QStringLiteral("hit"), cvtString, Rule,
                                 RuleAnch);
         // The rule would still match row 1, so the plain band colour shows that switching off
         // takes effect without a row update.
         g->DisableDataAwareColoring();
       },
       "A", 1, Row2},
      {"two columns compared",
       [](TLigGrid* g) { g->SetDataAwareColoring(QStringLiteral("A"), cmWholeRow, coNotEqual, QStringLiteral("B"),
                                                 cvt2ColsString, Rule, RuleAnch); },
       "T", 1, Rule},
      {"disabled grid",
       [](TLigGrid* g) { g->SetEnabled(false); }, "A", 1, AdjustColorHLS(Row2, 0, 35, -75)},
      {"editing without place-editing",
       [](TLigGrid* g) { g->SetGridState(gsEditing); }, "A", 1, AdjustColor(Row2, -60)},
      {"editing in place",
       [](TLigGrid* g) {
         // Only this flag differs from the case before. The same gsEditing state darkens the grid
         // by 60 without it and leaves Row2 unchanged with it.
         g->SetInplaceEditing(true);
         g->SetGridState(gsEditing);
       },
       "A", 1, Row2},
      {"darkened grid", [](TLigGrid* g) { g->SetDarkenGrid(true); }, "A", 1, AdjustColor(Row2, -60)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // A fresh grid for each case keeps anchors, tints and rules from leaking into the next one.
    SetUp();
    if (c.Setup) c.Setup(Grid);
    const int pos = c.Col ? Pos(c.Col) : 0;
    EXPECT_EQ(Grid->DataCellColor(pos, c.Row), c.Want);
    TearDown();
  }
  // The framework calls TearDown once more after the body, and the loop has just torn its last
  // grid down. This gives that call a live one.
  SetUp();
}

// A compared value is checked against its type when the rule is set. One that is no number or no
// date is reported in a message box and leaves the rule list empty.
TEST_F(GridColorsTest, InvalidComparedValuesAddNoRule) {
  Grid->SetDataAwareColoring(QStringLiteral("V"), cmWholeRow, coEqual, QStringLiteral("abc"), cvtNumeric, Rule, Rule);
  Grid->SetDataAwareColoring(QStringLiteral("V"), cmWholeRow, coEqual, QStringLiteral("not a date"), cvtDate, Rule,
                             Rule);
  EXPECT_TRUE(Grid->DACDescriptors().empty());
  EXPECT_TRUE(HasBox(QStringLiteral("Podano nieprawidłową liczbę jako AComparedValue!")));
  EXPECT_TRUE(HasBox(QStringLiteral("Podano nieprawidłową datę jako AComparedValue!")));
}

TEST_F(GridColorsTest, BandsFollowValueChanges) {
  Fill(QStringLiteral("G"), {{QStringLiteral("G"), {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"),
                                                    QStringLiteral("B"), QStringLiteral("A")}}});
  // The column must be named before UpdateAll4Rows, which computes the bands from its values.
  Grid->SetRowColoringCol(QStringLiteral("G"));
  Grid->UpdateAll4Rows();
  std::vector<int> bands;
  for (int r = 1; r <= 5; ++r) bands.push_back(Grid->RowColorAt(r));
  // The band starts at 1 and flips whenever the value differs from the row above: A A B B A gives
  // 1 1 0 0 1. It follows changes and not the values themselves.
  EXPECT_EQ(bands, (std::vector<int>{1, 1, 0, 0, 1}));
  // The fixed row has no band, and -1 says so.
  EXPECT_EQ(Grid->RowColorAt(0), -1);
  // No current row, so that the selection colour cannot cover a band in the checks below.
  Grid->SetCurrentRowOnGrid(-1);
  // Row 3 tells the map from plain alternation: as an odd row it would be Row2, but its band is 0
  // and gives Row1.
  EXPECT_EQ(Grid->DataCellColor(1, 3), Row1);
  EXPECT_EQ(Grid->DataCellColor(1, 4), Row1);
  EXPECT_EQ(Grid->DataCellColor(1, 5), Row2);
  // A column that is not a grid column leaves the map alone.
  Grid->SetRowColoringCol(QStringLiteral("NOPE"));
  Grid->UpdateAll4Rows();
  // Still the band computed from G.
  EXPECT_EQ(Grid->RowColorAt(3), 0);
  EXPECT_TRUE(HasBox(QStringLiteral("(TLigGrid.UpdateRowColoring [gList]) Kolumna nie znaleziona \"NOPE\"")));
}

// A spacer row goes in wherever the group value changes. X, X, Y becomes spacer, X, X, spacer, Y.
// The comparison starts from an empty value, so a first group without a value gets no spacer above
// it.
TEST_F(GridColorsTest, SpacerRowsSeparateGroups) {
  struct TCase {
    QStringList Values;
    std::vector<bool> Spacers;  // grid rows after the fixed row
    // A spacer row carries the number of the data row below it, hence 1, 1, 2, 3, 3 for three
    // records.
    std::vector<int> DataRows;
  } cases[] = {
      {{QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("Y")}, {true, false, false, true, false}, {1, 1, 2, 3, 3}},
      {{QString(), QStringLiteral("Z")}, {false, true, false}, {1, 2, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Values.join(QLatin1Char(',')).toStdString());
    // Both cases share one grid, so the spacers of the first are switched off before the second
    // one's data goes in.
    Grid->SetSpacerRowsEnabled(false);
    Fill(QStringLiteral("G"), {{QStringLiteral("G"), c.Values}});
    Grid->SetSpacerRowHeight(12);
    Grid->SetSpacerRowsEnabled(true);
    Grid->SetSpacerRowsGenCol(QStringLiteral("G"));
    Grid->UpdateAll4Rows();
    // The extra one is the fixed row. A wrong count must stop here, since the loop below reads
    // every expected row.
    ASSERT_EQ(Grid->RowCount(), int(c.Spacers.size()) + 1);
    // Spacer rows are not counted as cached: three records give 3 although five rows stand below
    // the title.
    EXPECT_EQ(Grid->CachedRowsCurrent(), c.Values.size());
    for (size_t i = 0; i < c.Spacers.size(); ++i) {
      const int row = int(i) + 1;
      EXPECT_EQ(Grid->IsSpacerRow(row), c.Spacers[i]) << row;
      EXPECT_EQ(Grid->DataRowNoAt(row), c.DataRows[i]) << row;
      EXPECT_EQ(Grid->RowHeightAt(row), c.Spacers[i] ? 12 : Grid->DefaultRowHeight()) << row;
    }
    EXPECT_FALSE(Grid->IsSpacerRow(0));
    EXPECT_FALSE(Grid->IsSpacerRow(100));
  }
}

TEST_F(GridColorsTest, RowMapsWithoutAPageSizeAreBoundsChecked) {
  // The marking compares with the dialect's TRUE.
  TDatabase::SetDriver(CreateDriverForIniValue(1));
  // Clears the driver however the test ends, so that the dialect set above does not reach other
  // tests.
  struct TDriverReset {
    ~TDriverReset() { TDatabase::ClearDriver(); }
  } reset;
  // Without a page size the maps cannot take their length from it and have to cover the actual row
  // count.
  Grid->SetCachedRows(0);
  // MARKED mixes "t", "T" and an empty value, so the marks depend on which spelling the dialect's
  // TRUE has.
  Fill(QStringLiteral("A,MARKED"), {{QStringLiteral("A"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                           QStringLiteral("d")}},
                                    {QStringLiteral("MARKED"), {QStringLiteral("t"), QString(), QStringLiteral("T"),
                                                                QStringLiteral("t")}}});
  Grid->SetCustomRowColor(std::make_unique<TMarkedRowColor>());
  Grid->SetRowColoringCol(QStringLiteral("A"));
  Grid->UpdateAll4Rows();
  EXPECT_GE(Grid->RowMapSize(), Grid->RowCount());
  // Grey where MARKED holds the dialect's TRUE.
  for (int r = 1; r <= 4; ++r)
    EXPECT_EQ(Grid->MarkedRowAt(r), Grid->GetCell(QStringLiteral("MARKED"), r) == DBCharTrue() ? TColor(0x808080) : clNoMark)
        << r;
  // Indexes before and past the maps must give the neutral answers, no band and no mark, and not
  // read outside them.
  for (int r : {-5, -1, 1000}) {
    EXPECT_EQ(Grid->RowColorAt(r), -1);
    EXPECT_EQ(Grid->MarkedRowAt(r), clNoMark);
    EXPECT_NO_FATAL_FAILURE(Grid->DataCellColor(1, r));
  }
  // Rows beyond every map: the grid grows past them and paints them plainly.
  Grid->SetRowCount(40);
  EXPECT_GE(Grid->RowMapSize(), 40);
  Grid->SetCurrentRowOnGrid(-1);
  // A row added by growing the grid starts with band 0 and no mark.
  EXPECT_EQ(Grid->RowColorAt(39), 0);
  EXPECT_EQ(Grid->MarkedRowAt(39), clNoMark);
  Grid->SetRowColoringCol(QString());
  // Without a banding column the colour goes by odd and even again: row 39 is odd and gets Row2,
  // while its band 0 in the map would have given Row1.
  EXPECT_EQ(Grid->DataCellColor(1, 39), Row2);
}

// A row is disabled when the named column holds the given value, compared without regard to case
// even for Polish letters: the cell has "ż", the setting "Ż".
TEST_F(GridColorsTest, DisabledRowPredicates) {
  Fill(QStringLiteral("A,DIS"), {{QStringLiteral("A"), {QStringLiteral("a"), QStringLiteral("b")}},
                                 {QStringLiteral("DIS"), {QStringLiteral("ż"), QStringLiteral("n")}}});
  // Nothing is disabled until the feature is switched on.
  EXPECT_FALSE(Grid->IsDisabledRow(1));
  Grid->SetDisabledRowsEnabled(true);
  Grid->SetDisabledRowsColName(QStringLiteral("DIS"));
  Grid->SetDisabledRowsColValue(QStringLiteral("Ż"));
  Grid->SetCurrentRowOnGrid(1);
  struct TCase {
    int Row;
    // Row -1 is expected to answer like row 1, which was made current above.
    bool Disabled, Editable, Erasable;
  } cases[] = {{1, true, false, false}, {2, false, true, true}, {-1, true, false, false}};
  for (const TCase& c : cases) {
    EXPECT_EQ(Grid->IsDisabledRow(c.Row), c.Disabled) << c.Row;
    EXPECT_EQ(Grid->IsEditableRow(c.Row), c.Editable) << c.Row;
    EXPECT_EQ(Grid->IsErasableRow(c.Row), c.Erasable) << c.Row;
  }
  // These two flags lift the ban for disabled rows, so row 1 can be edited and erased.
  Grid->DisabledRowEditable = Grid->DisabledRowErasable = true;
  EXPECT_TRUE(Grid->IsEditableRow(1));
  EXPECT_TRUE(Grid->IsErasableRow(1));
  Grid->SetDisabledRowsColName(QStringLiteral("NOPE"));
  EXPECT_TRUE(HasBox(QStringLiteral("(TLigGrid.SetDisabledRowsColName [gList]) Wrong column name (NOPE)!")));
}

TEST_F(GridColorsTest, ColourSetupAndSchemes) {
  auto colours = [this] {
    return std::vector<TColor>{Grid->ColorRowAnch1(), Grid->ColorRowAnch2(), Grid->ColorBase(),
                               Grid->ColorButtons(),  Grid->ColorSelectRow1(), Grid->ColorSelectRow2(),
                               Grid->ColorBtnFrame(), Grid->FixedLineColor(), Grid->ColorRow1(),
                               Grid->ColorRow2(),     Grid->ColorThumb(),    Grid->ColorSlider(),
                               Grid->FixedColor(),    Grid->ColorThumbFrame()};
  };
  // Taken with the fixture's own colours in place, so a fall back to defaults would show as a
  // difference too.
  const auto before = colours();
  // Layout entries end with a backslash and the colours stand under General. Without any colours
  // there the call must change nothing, even though a scheme number is passed.
  struct TCase {
    const char* What;
    const char* Layout;
    int Scheme;
    bool Changes;
  } cases[] = {
      {"no General entry", "X.Y:abc\\", 3, false},
      {"an empty General entry", "General:\\X.Y:abc", 3, false},
      {"an empty General entry at the end", "X.Y:abc\\General:", 1, false},
  };
  for (const TCase& c : cases) {
    Grid->LoadColorSetup(QString::fromUtf8(c.Layout), c.Scheme);
    EXPECT_EQ(colours(), before) << c.What;
  }
  // The user's own colours, the missing ones from scheme 0.
  Grid->LoadColorSetup(QStringLiteral("A.B:1\\General:$000001;2;abc\\"), -1);
  // The values are taken in order: $000001 is hexadecimal 1, then 2, then "abc", which is no
  // number and is expected as 0 in ColorBase. From the fourth on they come from the scheme.
  EXPECT_EQ(Grid->ColorRowAnch1(), 1);
  EXPECT_EQ(Grid->ColorRowAnch2(), 2);
  EXPECT_EQ(Grid->ColorBase(), 0);
  EXPECT_EQ(Grid->ColorButtons(), 0x63BEA8);
  EXPECT_EQ(Grid->FixedColor(), 0x63BEA8);
  // A built-in scheme replaces all twelve; the thumb frame is the thumb halved.
  Grid->LoadColorSetup(QStringLiteral("General:1;2\\"), 3);
  // The layout offers 1 and 2 again, but with a scheme number of 3 the scheme's colours win.
  EXPECT_EQ(Grid->ColorRowAnch1(), 0x8ED299);
  EXPECT_EQ(Grid->ColorSelectRow1(), 0x80FFFF);
  EXPECT_EQ(Grid->ColorSelectRow2(), 0x80FFFF);
  EXPECT_EQ(Grid->FixedLineColor(), 0);
  EXPECT_EQ(Grid->FixedColor(), 0xACD385);
  // Each channel is halved by itself and rounded down: 0x31, 0x8E and 0x73 become 0x18, 0x47 and
  // 0x39.
  EXPECT_EQ(Grid->ColorThumbFrame(), RGB(0x31 / 2, 0x8E / 2, 0x73 / 2));
  // This setter takes its list separated by commas, where the General entry uses semicolons. Two
  // values reach only the two anchor colours.
  Grid->SetColorSetup(QStringLiteral("10,20"));
  EXPECT_EQ(Grid->ColorRowAnch1(), 10);
  EXPECT_EQ(Grid->ColorRow1(), 0xEDF8F5);
}

}  // namespace
