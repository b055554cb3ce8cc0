// Painting the grid, read back from the recorded canvas: texts fitted into
// their cells and cut with "...", the money column's decimal separators,
// sort arrows, the labels; the current cell's moves; and one image of a
// small grid compared pixel by pixel with a stored one.

#include <QFile>
#include <QImage>
#include <vector>

#include "Components/colour/LibColors.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/core/Classes.h"
#include "platform/ui/UiTest.h"
#include "tests/Components/grids/LigGridFixture.h"
#include "tests/support/TestEnv.h"

namespace {

class LigGridPaintTest : public LigGridTest {
protected:
  void SetUp() override {
    LigGridTest::SetUp();
    SortArrowPriorities = 1;
  }
  void TearDown() override {
    SortArrowPriorities = 1;
    LigGridTest::TearDown();
  }
  // Everything the grid painted in one full paint.
  std::vector<TCanvasOp> Paint() {
    UiTest::PaintRecorder recorder;
    UiTest::Grab(Form);
    std::vector<TCanvasOp> out;
    for (const TCanvasOp& op : recorder.Ops)
      if (op.Control == Grid->Name()) out.push_back(op);
    return out;
  }
  static std::vector<TCanvasOp> Texts(const std::vector<TCanvasOp>& AOps, int ALeft, int ARight) {
    std::vector<TCanvasOp> out;
    for (const TCanvasOp& op : AOps)
      if ((op.Kind == TCanvasOp::TextRect || op.Kind == TCanvasOp::TextOut) && !op.Points.empty() &&
          op.Points[0].X >= ALeft && op.Points[0].X < ARight)
        out.push_back(op);
    return out;
  }
  int Measure(const QString& AText) const {
    TCanvas measure;
    measure.SetFont(Grid->Font());
    return measure.TextWidth(AText);
  }
  // Three rows of names, towns and amounts under their titles, the columns
  // this wide.
  void FillPeople(int ANameWidth, int ACityWidth, int AAmountWidth) {
    Fill("NAME,CITY,AMOUNT", {{"NAME", {"Kowalska", "Nowak-Wiśniewski", "Żak"}},
                              {"CITY", {"Łódź", "Gdańsk", "Kraków"}},
                              {"AMOUNT", {"12,50", "1234,00", "7"}}});
    Grid->SetCachedRowsCurrent(3);
    Grid->SetColTitle("NAME", "Nazwisko");
    Grid->SetColTitle("CITY", "Miasto");
    Grid->SetColTitle("AMOUNT", "Kwota");
    Grid->SetColWidth("NAME", ANameWidth);
    Grid->SetColWidth("CITY", ACityWidth);
    Grid->SetColWidth("AMOUNT", AAmountWidth);
  }
  // The texts painted in data row 1 of the column at grid position APos.
  QStringList RowTexts(const std::vector<TCanvasOp>& AOps, int APos) {
    const TRect cell = Grid->CellRect(APos, 1);
    QStringList out;
    for (const TCanvasOp& op : AOps)
      if (op.Kind == TCanvasOp::TextRect && op.R.Top >= cell.Top && op.R.Bottom <= cell.Bottom &&
          op.Points[0].X >= cell.Left && op.Points[0].X < cell.Right)
        out << op.Text;
    return out;
  }
  void OneColumn(const QString& AText, int AWidth) {
    Fill("A", {{"A", {AText}}});
    Grid->SetCachedRowsCurrent(1);
    Grid->Desc(0)->MinWidth = 0;
    Grid->SetColWidth("A", AWidth);
  }
};

TEST_F(LigGridPaintTest, TextsFittedIntoTheirCells) {
  Show();
  const QString text = "Zażółć gęślą jaźń";
  const int tw = Measure(text);
  const int dots = Measure("...");
  // The longest prefix within the cell less 12 pixels.
  const auto cut = [&](int AWidth) {
    int n = 0;
    while (n < text.size() && Measure(text.left(n + 1)) <= AWidth - 12) ++n;
    return text.left(n) + "...";
  };
  struct Case {
    const char* What;
    int Width;
    QStringList Shown;
  } cases[] = {
      {"fitting exactly", tw + 5, {text}},
      {"one pixel over", tw + 4, {cut(tw + 4)}},
      {"half the width", tw / 2, {cut(tw / 2)}},
      {"a 9-pixel cell", 9, {}},
      {"dots not fitting", std::max(10, dots + 2), dots + 2 >= 10 ? QStringList() : QStringList{"..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    OneColumn(text + "   ", c.Width);
    EXPECT_EQ(RowTexts(Paint(), 1), c.Shown);
  }
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_F(LigGridPaintTest, JustifiedTexts) {
  Show();
  Fill("L,R,C,M", {{"L", {"ab"}}, {"R", {"ab"}}, {"C", {"ab"}}, {"M", {"1234,56", "7"}}});
  Grid->SetCachedRowsCurrent(2);
  Grid->SetColumnJustification("R", cjRight, 0);
  Grid->SetColumnJustification("C", cjCenter, 0);
  Grid->SetColumnJustification("M", cjCurrency, 21);
  const auto ops = Paint();
  const int w = Measure("ab");
  struct Case {
    int Pos;
    int X;  // where the text starts
  } cases[] = {
      {1, Grid->CellRect(1, 1).Left + 3},
      {2, Grid->CellRect(2, 1).Right - 3 - w},
      {3, Grid->CellRect(3, 1).Left + (Grid->CellRect(3, 1).Right - Grid->CellRect(3, 1).Left - w) / 2},
      // The separator ends 24 pixels left of the right edge.
      {4, Grid->CellRect(4, 1).Right - 24 - Measure("1234,")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pos);
    const auto texts = Texts(ops, Grid->CellRect(c.Pos, 1).Left, Grid->CellRect(c.Pos, 1).Right);
    bool found = false;
    for (const TCanvasOp& op : texts)
      if (op.R.Top >= Grid->CellRect(c.Pos, 1).Top && op.R.Bottom <= Grid->CellRect(c.Pos, 1).Bottom) {
        EXPECT_EQ(op.Points[0].X, c.X) << op.Text.toStdString();
        found = true;
      }
    EXPECT_TRUE(found);
  }
  // A number without a separator ends where the separator would.
  const TRect m2 = Grid->CellRect(4, 2);
  for (const TCanvasOp& op : Texts(ops, m2.Left, m2.Right))
    if (op.R.Top >= m2.Top && op.R.Bottom <= m2.Bottom) EXPECT_EQ(op.Points[0].X, m2.Right - 24 - Measure("7"));
}

TEST_F(LigGridPaintTest, SortArrowsAndTitles) {
  Show();
  Fill("A,B,C", {{"A", {"1"}}, {"B", {"2"}}, {"C", {"3"}}});
  Grid->SetCachedRowsCurrent(1);
  Grid->Desc(0)->SortType = 2;  // descending, first
  Grid->Desc(1)->SortType = 3;  // ascending, second
  const auto polygons = [&](int APos) {
    const TRect r = Grid->CellRect(APos, 0);
    std::vector<size_t> out;
    for (const TCanvasOp& op : Paint())
      if (op.Kind == TCanvasOp::Polygon && op.Points[0].X >= r.Right - 15 && op.Points[0].X < r.Right)
        out.push_back(op.Points.size());
    return out;
  };
  EXPECT_EQ(polygons(1), std::vector<size_t>{7}) << "pointing up";
  EXPECT_TRUE(polygons(2).empty());
  SortArrowPriorities = 2;
  EXPECT_EQ(polygons(2), std::vector<size_t>{3}) << "pointing down";
  bool number = false;
  for (const TCanvasOp& op : Paint())
    if (op.Kind == TCanvasOp::TextOut && op.Text == "2" && op.FontName == "Arial") number = true;
  EXPECT_TRUE(number);
  // Titles go out in the light colour over their shadows.
  int shadowed = 0;
  for (const TCanvasOp& op : Paint())
    if (op.Kind == TCanvasOp::TextRect && op.Text == Grid->Desc(2)->Title) {
      ++shadowed;
      if (shadowed == 5) EXPECT_EQ(op.FontColor, MakeColor(255, 255, 240));
    }
  EXPECT_EQ(shadowed, 5);
}

TEST_F(LigGridPaintTest, Labels) {
  struct Size {
    int W, H, Points;
  } sizes[] = {{451, 300, 20}, {450, 300, 17}, {351, 300, 17}, {350, 300, 14}, {251, 300, 14}, {250, 300, 11},
               {176, 300, 11}, {175, 300, 9},  {451, 99, 16},  {451, 149, 17}, {451, 199, 18}, {451, 200, 20},
               {175, 99, 9}};
  for (const Size& s : sizes) EXPECT_EQ(TLigGrid::LabelFontSize(s.W, s.H), s.Points) << s.W << "x" << s.H;

  Show();
  Fill("A", {{"A", {}}});
  Grid->SetSimpleMode(false);
  Grid->SetCachedRowsCurrent(0);
  const auto label = [&]() -> TCanvasOp {
    for (const TCanvasOp& op : Paint())
      if (op.Kind == TCanvasOp::TextOut && op.FontName == "Trebuchet MS") return op;
    return {};
  };
  Grid->ShowWaitLabel(true);
  TFont f;
  f.SetSize(TLigGrid::LabelFontSize(Grid->Width(), Grid->Height()));
  EXPECT_EQ(label().Text, "Proszę czekać, odczyt danych...");
  EXPECT_EQ(label().FontHeight, f.Height());
  EXPECT_EQ(label().FontColor, TColor(0x808080));
  Grid->ShowWaitLabel(false);
  EXPECT_EQ(label().Text, "Brak danych");
  Grid->SetCachedRowsCurrent(1);
  EXPECT_EQ(label().Text, "");
  Grid->SetCachedRowsCurrent(0);
  Grid->ShowLabels = false;
  EXPECT_EQ(label().Text, "");
}

TEST_F(LigGridPaintTest, SelectCell) {
  Show();
  Fill("A,B,C,D", {{"A", {"1", "2", "3"}}, {"B", {"x", "y", "z"}}, {"C", {"p", "q", "r"}}, {"D", {"7", "8", "9"}}});
  Grid->SetCachedRowsCurrent(3);
  int clicks = 0, rowChanges = 0;
  Grid->OnClick = [&](TObject*) { ++clicks; };
  Grid->OnCurrentRowChange = [&](TObject*) { ++rowChanges; };
  Grid->HideColumn(Grid->DescIndexByColName("B"));
  struct Case {
    const char* What;
    int Col, Row;
    int WantCol, WantRow;
  } cases[] = {
      {"a hidden column: a tie goes right", 2, 2, 3, 2},
      {"beyond the cache", 1, 99, 1, 3},
      {"left of the data columns", 0, 1, 1, 3},
      {"above the data rows", 4, 0, 1, 3},
      {"the last column", 4, 1, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Grid->SelectCell(c.Col, c.Row);
    EXPECT_EQ(Grid->CurrentCol(), c.WantCol);
    EXPECT_EQ(Grid->CurrentRow(), c.WantRow);
  }
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(rowChanges, 3);
  // With B and C hidden, position 2 lies nearer to A than to D.
  Grid->HideColumn(Grid->DescIndexByColName("C"));
  Grid->SelectCell(2, 1);
  EXPECT_EQ(Grid->CurrentCol(), 1);
  EXPECT_TRUE(Boxes.Calls().empty());
}

// The title, row-mark and current-row gradients are kept as bitmaps and
// drawn whole; while a paint is recorded they are drawn line by line. Both
// must give the same pixels, for odd and even heights and any widths.
TEST_F(LigGridPaintTest, KeptGradientsGiveThePixelsOfTheDrawnOnes) {
  struct TCase {
    int RowHeight, Width;
  } cases[] = {{17, 31}, {18, 60}, {38, 34}, {5, 9}, {3, 2}};
  Fill("NAME,CITY", {{"NAME", {"Kowalska", "Nowak-Wiśniewski", "Żak"}}, {"CITY", {"Łódź", "Gdańsk", "Kraków"}}});
  Grid->SetCachedRowsCurrent(3);
  Show();
  for (const TCase& tc : cases) {
    Grid->SetDefaultRowHeight(tc.RowHeight);
    Grid->SetColWidth("NAME", tc.Width);
    Grid->SetColWidth("CITY", tc.Width + 7);
    Grid->SelectCell(1, 2);
    const QImage kept = UiTest::Grab(Grid);
    QImage drawn;
    {
      UiTest::PaintRecorder recorder;
      drawn = UiTest::Grab(Grid);
    }
    ASSERT_EQ(kept.size(), drawn.size());
    bool same = true;
    for (int y = 0; same && y < kept.height(); ++y)
      for (int x = 0; same && x < kept.width(); ++x)
        if (kept.pixel(x, y) != drawn.pixel(x, y)) {
          ADD_FAILURE() << "rows of " << tc.RowHeight << ", width " << tc.Width << ": first difference at " << x
                        << "," << y;
          same = false;
        }
  }
}

// The title cells are drawn once and kept as images; while a paint is
// recorded they are drawn afresh. Both give the same pixels: with sort
// arrows, a title cut by the visible width and one under the fixed column
// scrolled aside, and after each thing a title is drawn from changes
// (images are shared by all grids: one drawn before may come back).
TEST_F(LigGridPaintTest, KeptTitlesGiveThePixelsOfTheDrawnOnes) {
  FillPeople(150, 160, 170);
  Show();
  auto same = [&](const char* AWhat) {
    SCOPED_TRACE(AWhat);
    const QImage kept = UiTest::Grab(Grid);
    // Twice: the second paint draws from the images the first one kept.
    const QImage again = UiTest::Grab(Grid);
    QImage drawn;
    {
      UiTest::PaintRecorder recorder;
      drawn = UiTest::Grab(Grid);
    }
    ASSERT_EQ(kept.size(), drawn.size());
    for (const QImage* image : {&kept, &again})
      for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
          ASSERT_EQ(image->pixel(x, y), drawn.pixel(x, y)) << "first difference at " << x << "," << y;
  };
  same("three titles, the last cut by the visible width");
  Grid->Desc(0)->SortType = 1;
  Grid->Desc(1)->SortType = 2;
  Grid->Invalidate();
  same("an arrow up and an arrow down");
  Grid->Desc(2)->SortType = 3;
  Grid->Invalidate();
  same("a second sort column, its arrow not shown");
  SortArrowPriorities = 2;
  Grid->Invalidate();
  same("a second sort column's arrow with its digit");
  SortArrowPriorities = 1;
  Grid->SetColTitle("CITY", "Miejscowość zamieszkania stała");
  same("a title changed and cut with dots");
  Grid->SetColWidth("NAME", 90);
  same("a width changed");
  Grid->SetColTitle("CITY", "Miasto");
  same("a title changed back, its image drawn before");
  TFont font = Grid->FixedFont();
  font.SetSize(font.Size() + 3);
  font.SetStyle(font.Style() ^ fsBold);
  Grid->SetFixedFont(font);
  same("the titles' font changed");
  Grid->SetFixedColor(MakeColor(90, 120, 160));
  same("the titles' colour changed");
  Grid->SetFixedCols(2);
  Grid->SetPosHor(60);
  same("scrolled aside under a fixed column");
}

// The data rows' backgrounds are filled a row at a time and the grid lines
// they cover left out; a recorded paint fills every cell on its own and
// draws every line. Both give the same pixels, with whatever interrupts a
// row's run of one colour or is drawn beyond its cell.
TEST_F(LigGridPaintTest, RowFillsGiveThePixelsOfTheCellsOwnFills) {
  Fill("NAME,CITY,OK,AMOUNT,NOTE",
       {{"NAME", {"Kowalska", "Nowak-Wiśniewski", "Żak", "Kot", "Lis"}},
        {"CITY", {"Łódź", "Gdańsk", "Kraków", "Opole", "Ełk"}},
        {"OK", {"T", "N", "T", "N", "T"}},
        {"AMOUNT", {"12,50", "1234,00", "7", "0,10", "3"}},
        {"NOTE", {"jeden", "dwa", "trzy", "cztery", "pięć"}}});
  Grid->SetCachedRowsCurrent(5);
  Grid->SetColumnJustification("AMOUNT", cjCurrency, 21);
  Grid->SetColumnDataTypeBool("OK", bdGlyphs, etClickChangeBool, "T", "N");
  for (TColor colour : {TColor(0x00C000), TColor(0x0000C0)}) {
    TBitmap glyph(16, 16);
    glyph.Canvas().Brush().SetColor(clWhite);
    glyph.Canvas().FillRect(Rect(0, 0, 16, 16));
    glyph.Canvas().Brush().SetColor(colour);
    // Low in its square: what spills below is not drawn over by the glyph
    // of the row below.
    glyph.Canvas().FillRect(Rect(2, 9, 14, 15));
    if (colour == 0x00C000)
      Grid->SetGlyphYes(glyph);
    else
      Grid->SetGlyphNo(glyph);
  }
  Show();
  Grid->SelectCell(2, 3);
  const auto same = [&](const char* AWhat) {
    SCOPED_TRACE(AWhat);
    Grid->Invalidate();
    const QImage filled = UiTest::Grab(Grid);
    QImage drawn;
    {
      UiTest::PaintRecorder recorder;
      drawn = UiTest::Grab(Grid);
    }
    ASSERT_EQ(filled.size(), drawn.size());
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        ASSERT_EQ(filled.pixel(x, y), drawn.pixel(x, y)) << "first difference at " << x << "," << y;
  };
  same("five rows and empty ones below, the current row's gradient");
  Grid->FocusGrid();
  same("focused");
  Grid->HideColumn(Grid->DescIndexByColName("CITY"));
  same("a hidden column");
  Grid->GetColDesc("NAME")->MinWidth = 0;
  Grid->SetColWidth("NAME", 1);
  ASSERT_EQ(Grid->ColWidthAt(1), 1);
  same("a column too narrow to draw");
  Grid->SetColWidth("NAME", 90);
  ASSERT_GT(Grid->GlyphYes().Width(), 8);
  Grid->GetColDesc("OK")->MinWidth = 0;
  Grid->SetColWidth("OK", 8);
  same("yes/no glyphs wider than their column");
  Grid->SetColWidth("OK", 40);
  ASSERT_GT(Grid->GlyphYes().Height(), 9);
  Grid->SetDefaultRowHeight(9);
  ASSERT_EQ(Grid->RowHeightAt(2), 9);
  same("yes/no glyphs taller than their rows");
  Grid->SetDefaultRowHeight(18);
  Grid->SetFixedCols(2);
  Grid->SetPosHor(30);
  same("scrolled aside under a fixed column, a cell half under it");
  Grid->SetPosHor(0);
  Grid->SetFixedCols(1);
  Grid->SetColWidth("NOTE", 900);
  same("the last column wider than the grid");
  Grid->SetEnabled(false);
  same("disabled");
}

// A flag column of a grid as it is made draws the grid's own tick for
// either dialect's true character (and for its yes text) and the cross for
// the rest: the pictures are loaded with the grid, no window sets them.
TEST_F(LigGridPaintTest, FlagColumnsDrawTheGridsTickAndCross) {
  Form->SetBounds(0, 0, 260, 200);
  Grid->SetBounds(4, 4, 250, 190);
  Grid->SortSchemesEnabled = false;
  const QStringList stored = {"T", "t", "N", "f", "Tak", ""};
  Fill("NAME,OK", {{"NAME", {"a", "b", "c", "d", "e", "f"}}, {"OK", stored}});
  Grid->SetCachedRowsCurrent(int(stored.size()));
  Grid->SetColumnDataTypeBool("OK", bdGlyphs, etClickChangeBool, "Tak", "Nie");
  Grid->SetColWidth("OK", 40);
  Show();
  const QImage got = UiTest::Grab(Grid).convertToFormat(QImage::Format_RGB32);
  // Counts the pixels of the tick's green and of the cross's grey in a cell.
  const auto count = [&](int ARow, QRgb AColour) {
    const TRect cell = Grid->CellRect(2, ARow + 1);
    int n = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y)
      for (int x = cell.Left; x < cell.Right; ++x)
        if (got.pixel(x, y) == AColour) ++n;
    return n;
  };
  const QRgb green = qRgb(0x10, 0x80, 0x10), grey = qRgb(0x90, 0x90, 0x90);
  const bool yes[] = {true, true, false, false, true, false};
  for (int r = 0; r < int(stored.size()); ++r) {
    SCOPED_TRACE(stored[r].toStdString());
    EXPECT_EQ(count(r, green) > 10, yes[r]);
    EXPECT_EQ(count(r, grey) > 4, !yes[r]);
  }
}

TEST_F(LigGridPaintTest, SmallGridImage) {
  Form->SetBounds(0, 0, 260, 110);
  Grid->SetBounds(4, 4, 250, 100);
  Grid->SortSchemesEnabled = false;
  FillPeople(80, 70, 70);
  Grid->SetColumnJustification("AMOUNT", cjCurrency, 21);
  Grid->Desc(0)->SortType = 1;
  Show();
  Grid->SelectCell(2, 2);
  const QImage got = UiTest::Grab(Form).convertToFormat(QImage::Format_RGB32);
  const QString golden = TestEnv::TestDataPath("Components/grids/golden/grid3x3.png");
  if (qEnvironmentVariableIntValue("TARVO_REWRITE_GOLDEN") == 1) {
    ASSERT_TRUE(got.save(golden, "PNG"));
    return;
  }
  const QImage want = QImage(golden).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(want.isNull()) << "no golden image (run with TARVO_REWRITE_GOLDEN=1 to write it)";
  ASSERT_EQ(got.size(), want.size());
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x)
      ASSERT_EQ(got.pixel(x, y), want.pixel(x, y)) << "first difference at " << x << "," << y;
}

}  // namespace
