// The data grid's model on a real offscreen window: creation defaults,
// destruction with its form, frame or alone (a bound navigator on either
// side), the indicator, key columns, columns under random hide, show,
// anchor and move, the name lists, merged, dictionary and keyed texts, and
// the animated show and hide on the manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "Components/controls/LigPanel.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "tests/Components/grids/LigGridFixture.h"

namespace {

// ---------------------------------------------------------------- creation

TEST_F(LigGridTest, CreationDefaults) {
  // A grid of its own, apart from the fixture's Grid, so the values read below are those the
  // constructor left and nothing the fixture may have set.
  TLigGrid* g = Make<TLigGrid>(Form);
  g->SetSkinPaintMode(vadIndependent);  // the own colours, not the shared skin's
  // Got and Want are widened to qint64 so that counts, flags, enums and colours fit in one table.
  // What is printed on failure, since the loop would otherwise not tell which property differs.
  struct TCase {
    const char* What;
    qint64 Got, Want;
  } cases[] = {
      {"AColCount", g->AColCount(), 3},
      {"ColCount", g->ColCount(), 4},
      {"RowCount", g->RowCount(), 1},
      {"FixedRows", g->FixedRows(), 1},
      {"FixedCols", g->FixedCols(), 1},
      {"DefaultColWidth", g->DefaultColWidth(), 120},
      {"DefaultRowHeight", g->DefaultRowHeight(), 21},
      {"GridLineWidth", g->GridLineWidth(), 0},
      {"Options", g->Options(), goRemoveNullString},
      {"CachedRows", g->CachedRows(), 150},
      {"CachedRowsCurrent", g->CachedRowsCurrent(), 0},
      {"SimpleMode", g->SimpleMode(), false},
      {"AutoClearSelection", g->AutoClearSelection, true},
      {"AnimatedColumns", g->AnimatedColumns, false},
      {"DefaultMinColWidth", g->DefaultMinColWidth, 32},
      {"ConfirmDelete", g->ConfirmDelete, true},
      {"DisabledDuringSorting", g->DisabledDuringSorting, true},
      {"InplaceEditing", g->InplaceEditing(), false},
      {"SetupPopupEnabled", g->SetupPopupEnabled, true},
      {"FreeSorting", g->FreeSorting, false},
      {"Indicator", g->Indicator(), true},
      {"IndicatorWidth", g->IndicatorWidth(), 20},
      {"indicator position width", g->ColWidthAt(0), 120},
      {"IndicatorSelects", g->IndicatorSelects, true},
      {"SelectingAllowed", g->SelectingAllowed, true},
      {"SortSchemesEnabled", g->SortSchemesEnabled, true},
      {"SortSchemeRequired", g->SortSchemeRequired, true},
      {"DarkenGrid", g->DarkenGrid(), false},
      {"DataAware", g->DataAware(), false},
      {"FixedColor", g->FixedColor(), 0x63BEA8},
      {"FixedLineColor", g->FixedLineColor(), 0},
      {"ColorRow1", g->ColorRow1(), 0xEDF8F5},
      {"ColorRow2", g->ColorRow2(), 0xCEF2E8},
      {"ColorRowAnch1", g->ColorRowAnch1(), 0xDFF2ED},
      {"ColorRowAnch2", g->ColorRowAnch2(), 0xABE9D8},
      {"ColorSelectRow1", g->ColorSelectRow1(), 0xF2CD9F},
      {"ColorSelectRow2", g->ColorSelectRow2(), 0xF2CD9F},
      {"AnchorFrameColor", g->AnchorFrameColor(), 0xFF0000},
      {"SortArrowColor", g->SortArrowColor(), 0xFFFFFF},
      {"ColorSlider", g->ColorSlider(), 0xB6EFDE},
      {"ColorButtons", g->ColorButtons(), 0x63BEA8},
      {"ColorThumb", g->ColorThumb(), 0x63BEA8},
      {"ColorThumbFrame", g->ColorThumbFrame(), 0x63BEA8},
      {"ColorBtnFrame", g->ColorBtnFrame(), 0x346B5F},
      {"FixedFont charset", g->FixedFont().Charset(), 238},
      {"FixedFont bold", g->FixedFont().Style() & fsBold, fsBold},
      {"SpacerRowFont bold", g->SpacerRowFont().Style() & fsBold, fsBold},
      {"DisabledRowsFont colour", g->DisabledRowsFont().Color(), 0x808080},
      {"DisabledRowsFont charset", g->DisabledRowsFont().Charset(), 238},
      {"DisabledRowsEnabled", g->DisabledRowsEnabled(), false},
      {"DisabledRowErasable", g->DisabledRowErasable, false},
      {"DisabledRowEditable", g->DisabledRowEditable, false},
      {"SpacerRowsEnabled", g->SpacerRowsEnabled(), false},
      {"SpacerRowColor", g->SpacerRowColor(), RGB(170, 255, 195)},
      {"SpacerRowFrameColor", g->SpacerRowFrameColor(), 0x63BEA8},
      {"SpacerRowHeight", g->SpacerRowHeight(), 21},
      {"SpacerRowAligment", g->SpacerRowAligment(), taCenter},
      {"GlyphYes loaded", g->GlyphYes().Empty(), false},
      {"GlyphNo loaded", g->GlyphNo().Empty(), false},
      {"GlyphSelectRow loaded", g->GlyphSelectRow().Empty(), false},
      {"GlyphSortScheme loaded", g->GlyphSortScheme().Empty(), false},
      {"TabStop", g->TabStop(), true},
      {"BorderStyle", g->BorderStyle(), bsNone},
      {"Width", g->Width(), 300},
      {"Height", g->Height(), 200},
      {"GridState", g->GridState(), gsBrowsing},
      {"LastRecordCount", g->LastRecordCount, -1},
      {"RecordNumber", g->RecordNumber(), -1},
      {"CurrentSortSchemeIndex", g->CurrentSortSchemeIndex(), -1},
      {"ForceCountRecords", g->ForceCountRecords, false},
      {"SQL_Distinct", g->SQL_Distinct, sdOnlyForJoins},
      {"first-read timer on", g->FirstReadTimer()->Enabled(), false},
      {"first-read timer interval", g->FirstReadTimer()->Interval(), 1},
      {"before first paint", g->BeforeFirstPaint(), true},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Got, c.Want) << c.What;
  EXPECT_EQ(g->ColNames()->CommaText(), QStringLiteral("COLUMN_0,COLUMN_1,COLUMN_2"));
  EXPECT_EQ(g->DisabledRowsColValue(), QStringLiteral("T"));
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(g->PopupGlyph(i).Empty()) << "popup glyph " << i;
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(g->FirstError(i));
  ASSERT_NE(g->SortSchemeList(), nullptr);
  EXPECT_EQ(g->SortSchemeList()->LigGrid(), g);
  EXPECT_TRUE(g->CustomRowColor());
  EXPECT_EQ(g->SchemeLabel()->Caption(), QStringLiteral("Wybierz schemat sortowania:"));
  EXPECT_EQ(g->SchemePanel()->BorderWidth, 6);
  EXPECT_FALSE(g->SchemePanel()->Visible());
  // The date picker's font is tied to the combo's, one size smaller, so the check compares the two
  // instead of naming a fixed size.
  EXPECT_EQ(g->CellDatePick()->Font().Size(), g->CellCombo()->Font().Size() - 1);
  // Joins the captions of a menu with "|", so order, count and separators (caption "-") are all
  // checked by one string comparison.
  auto captions = [](TPopupMenu* AMenu) {
    QStringList out;
    for (int i = 0; i < AMenu->Items()->Count(); ++i) out << AMenu->Items()->Items(i)->Caption();
    return out.join(QLatin1Char('|'));
  };
  EXPECT_EQ(captions(g->Popup()), QStringLiteral("Kolumny...|-|Sortuj rosnąco|Sortuj malejąco|-|Pokaż wszystkie "
                                                 "kolumny|Ukryj kolumnę|-|Blokada kolumny"));
  // Index 8 counts separators too: three "-" items and five commands come before "Blokada
  // kolumny", which makes it the last of nine.
  EXPECT_TRUE(g->Popup()->Items()->Items(8)->RadioItem);
  EXPECT_FALSE(g->Popup()->Items()->Items(8)->Checked);
  EXPECT_EQ(captions(g->PopupIndicator()), QStringLiteral("Zaznacz wszystko|Odznacz wszystko"));
  // Creating a grid must not raise a message box, even though it has no data behind it.
  EXPECT_TRUE(Boxes.Calls().empty());
}

// The grid is hidden while its form is shown, so no paint reaches it and the state before the
// first paint can be observed. Making it visible and grabbing the form then forces that paint.
TEST_F(LigGridTest, NothingIsReadBeforeTheFirstPaintAndTheFirstPaintStartsTheRead) {
  Grid->SetVisible(false);
  Show();
  EXPECT_TRUE(Grid->BeforeFirstPaint());
  // Showing the form alone must not arm the timer; the grid has to be painted first.
  EXPECT_FALSE(Grid->FirstReadTimer()->Enabled());
  EXPECT_FALSE(Grid->CreatedAndShowed());
  Grid->SetVisible(true);
  // Grabbing renders the form with its children, which gives the grid its first paint at a known
  // point instead of waiting for the window system.
  UiTest::Grab(Form);
  EXPECT_FALSE(Grid->BeforeFirstPaint());
  EXPECT_TRUE(Grid->CreatedAndShowed());
  // The descriptors took their names from the list at the first paint.
  EXPECT_EQ(Grid->Desc(0)->ColName, QStringLiteral("COLUMN_0"));
  // The editors live on the grid's parent.
  EXPECT_EQ(Grid->CellEdit()->Parent(), Form);
  EXPECT_EQ(Grid->CellDatePick()->Parent(), Form);
}

// ---------------------------------------------------------------- destruction

// A navigator bar's side of the binding, counting what the grid tells it.
class TTestNavigator : public TComponent, public ILigGridNavigator {
public:
  // The counter is shared with the test because it is read after the navigator itself may have
  // been destroyed.
  TTestNavigator(TComponent* AOwner, std::shared_ptr<int> AGone) : TComponent(AOwner), FGone(std::move(AGone)) {}
  void GridStateChanged(TLigGrid*) override {}
  // Only counts and does not touch the grid, which is on its way out when this is called.
  void GridGone(TLigGrid*) override { ++*FGone; }

private:
  // Shared ownership keeps the number alive whichever of the test and the navigator lets go last.
  std::shared_ptr<int> FGone;
};

// Runs five orders of teardown. The navigator must be told exactly once when the grid goes before
// it while the form lives, and not at all when it went first or when the form takes both down
// together.
TEST_F(LigGridTest, GridsGoWithTheirFormFrameOrAloneWhicheverOfGridAndNavigatorGoesFirst) {
  enum TWho { FormFirst, FrameFirst, GridAlone, NavigatorFirst, GridBeforeNavigator };
  struct TCase {
    const char* What;
    TWho Who;
    // For example, 1 for GridAlone, where the navigator outlives the grid, and 0 for
    // NavigatorFirst, where nobody is left to tell.
    int WantGone;  // calls of the navigator's unbinding
  } cases[] = {
      {"form freed with grid and navigator", FormFirst, 0},
      {"frame freed while the form lives", FrameFirst, 1},
      {"grid freed alone", GridAlone, 1},
      {"navigator freed before its form", NavigatorFirst, 0},
      {"grid freed before the navigator", GridBeforeNavigator, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // A new counter for each case, so calls from an earlier teardown cannot add to this one.
    auto gone = std::make_shared<int>(0);
    // Each case builds its own form without an owner, because the case ends by freeing it; the
    // fixture's form stays out of this.
    TLigForm* form = Make<TLigForm>(nullptr);
    form->SetBounds(0, 0, 500, 400);
    TLigFrame* frame = Make<TLigFrame>(form);
    frame->SetParent(form);
    frame->SetBounds(0, 0, 480, 380);
    // Freeing the frame can take the grid along only if the frame owns it, so FrameFirst changes
    // both the owner and the parent. In the other cases the frame is just an empty sibling.
    TComponent* owner = c.Who == FrameFirst ? static_cast<TComponent*>(frame) : form;
    TLigGrid* g = Make<TLigGrid>(owner);
    g->SetParent(c.Who == FrameFirst ? static_cast<TWinControl*>(frame) : form);
    // The form owns the navigator in every case. In FrameFirst it therefore survives the frame and
    // is there to receive the one GridGone call.
    auto* nav = Make<TTestNavigator>(form, gone);
    g->SetLigNavigator(nav);
    UiTest::ShowAndWait(form);
    // The grid is painted before anything is freed, so the teardown covers a grid in use, with its
    // cell editors already placed on its parent.
    UiTest::Grab(form);
    switch (c.Who) {
      // Nothing is freed early here: form->Free() below destroys grid and navigator in one go, and
      // GridGone must stay uncalled.
      case FormFirst: break;
      case FrameFirst: frame->Free(); break;
      case GridAlone: g->Free(); break;
      case NavigatorFirst:
        nav->Free();
        // The grid has to drop its pointer when the navigator dies, otherwise its next
        // notification would go to a destroyed object.
        EXPECT_EQ(g->LigNavigator(), nullptr);
        break;
      case GridBeforeNavigator:
        // The grid reports its end once here. Freeing the navigator afterwards must neither add a
        // call nor reach back to the grid.
        g->Free();
        nav->Free();
        break;
    }
    // Events still queued for the objects just freed are delivered now, while the form lives, so a
    // stale one shows up in the case that caused it.
    UiTest::ProcessEvents();
    form->Free();
    UiTest::ProcessEvents();
    // Read only after the form is gone, so calls made during the form's own destruction are
    // counted as well.
    EXPECT_EQ(*gone, c.WantGone);
  }
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_F(LigGridTest, IndicatorOffAndOnKeepsEveryColumnsPosition) {
  Grid->SetGridColumns(QStringLiteral("A,B,C,D"), QString(), QString());
  // A width unlike the default 120 makes a mix-up of widths between columns visible in the
  // comparison at the end.
  Grid->SetColWidth(QStringLiteral("B"), 70);
  Grid->MoveColumn(1, 3);
  // Anchoring moves D to the first position after the indicator, so FixedCols is 2 here: the
  // indicator and D.
  Grid->AnchorColumn(QStringLiteral("D"));
  const auto before = Columns();
  std::vector<int> widths;
  // Starts at 1 because position 0 belongs to the indicator, whose width is checked separately.
  for (int p = 1; p < Grid->ColCount(); ++p) widths.push_back(Grid->ColWidthAt(p));
  const int fixedCols = Grid->FixedCols();
  Grid->SetIndicator(false);
  // Without the indicator the data columns start at position 0 instead of 1, so each position
  // moves down by one and FixedCols falls from 2 to 1.
  EXPECT_EQ(Grid->mInd(), 0);
  EXPECT_EQ(Grid->FixedCols(), fixedCols - 1);
  // The shift to the left must not push a column to -1, the value that means "not on the grid".
  for (const auto& c : Columns()) EXPECT_GE(c.Order, 0);
  Grid->SetIndicator(true);
  // Switching back must undo the shift exactly: order, anchors and the widths by position all have
  // to match what was recorded before.
  EXPECT_EQ(Columns(), before);
  EXPECT_EQ(Grid->FixedCols(), fixedCols);
  // Once the indicator is set again, position 0 takes the indicator's own width and not the
  // default column width that a new grid reports there.
  EXPECT_EQ(Grid->ColWidthAt(0), Grid->IndicatorWidth());
  std::vector<int> after;
  for (int p = 1; p < Grid->ColCount(); ++p) after.push_back(Grid->ColWidthAt(p));
  EXPECT_EQ(after, widths);
}

// Names are trimmed and empty entries dropped. " ,ID , SEM" splits into a blank, "ID " and " SEM",
// which leaves "ID,SEM"; a text of blanks alone gives an empty list.
TEST_F(LigGridTest, KeyColumnsIgnoreBlanksAndLeadingCommas) {
  struct TCase {
    const char* Keys;
    const char* Want;
  } cases[] = {{" ,ID , SEM", "ID,SEM"}, {"ID,SEM", "ID,SEM"}, {",,ID", "ID"}, {"  ", ""}};
  for (const TCase& c : cases) {
    Grid->DefineKeyColumns(QString::fromUtf8(c.Keys));
    EXPECT_EQ(Grid->KeyColumns->CommaText(), QString::fromUtf8(c.Want)) << c.Keys;
  }
}

// ---------------------------------------------------------------- columns under random operations

void CheckColumnInvariants(LigGridTest* T, TLigGrid* G, const char* AStep) {
  SCOPED_TRACE(AStep);
  // The first position open to data columns: 1 with the indicator, 0 without. The expected
  // positions below are all counted from it.
  const int ind = G->mInd();
  std::vector<int> orders;
  int anchored = 0;
  // Runs over the columns of ColNames only. Descriptors of the extra names come after them and
  // have no position on the grid, so they would break the checks.
  for (int i = 0; i < G->AColCount(); ++i) {
    const TColumnDesc* d = G->Desc(i);
    orders.push_back(d->OrderOnGrid);
    if (d->FixedPos > 0) {
      ++anchored;
      // Anchored columns stand at the left, in their anchor order.
      EXPECT_EQ(d->OrderOnGrid, ind + d->FixedPos - 1) << d->ColName.toStdString();
    }
    if (!d->Visible()) EXPECT_EQ(d->FixedPos, 0) << "a hidden column holds no anchor: " << d->ColName.toStdString();
    // A hidden column keeps its position and only its width on the grid becomes 0. The
    // descriptor's Width is left alone, so showing the column can restore it.
    EXPECT_EQ(G->ColWidthAt(d->OrderOnGrid), d->Visible() ? d->Width : 0) << d->ColName.toStdString();
  }
  // Sorted, the positions must be ind, ind + 1 and so on. With three columns and the indicator
  // that is 1, 2, 3; a duplicate such as 1, 2, 2 or a gap such as 1, 2, 4 fails at the third
  // entry.
  std::sort(orders.begin(), orders.end());
  for (int i = 0; i < int(orders.size()); ++i) EXPECT_EQ(orders[size_t(i)], ind + i);
  // The fixed area is the indicator plus the anchored columns, so two anchors beside an indicator
  // make 3.
  EXPECT_EQ(G->FixedCols(), ind + anchored);
  EXPECT_LT(anchored, G->AColCount()) << "one column always stays scrollable";
  // As anchors are numbered from 1 without gaps, the highest FixedPos equals their count. Freeing
  // one must therefore renumber those after it.
  EXPECT_EQ(G->MaxFixedPos(), anchored);
  (void)T;
}

TEST_F(LigGridTest, ColumnPositionsStayAPermutationUnderRandomOperations) {
  // Both indicator settings are tried because every position is offset by mInd(), and an error in
  // that offset may show with only one of them.
  for (bool indicator : {true, false})
    for (unsigned seed : {1u, 7u, 42u, 1234u}) {
      // The seed and indicator setting appear in the failure message, which is enough to replay
      // the same run.
      SCOPED_TRACE(testing::Message() << "seed " << seed << " indicator " << indicator);
      Grid->SetIndicator(indicator);
      // Sets the columns anew, so a run does not start from the order, anchors or hidden columns
      // the previous one left.
      Grid->SetGridColumns(QStringLiteral("A,B,C,D,E,F"), QStringLiteral("ID"), QString());
      std::mt19937 rnd(seed);
      // Plain modulo on mt19937 gives the same numbers with every standard library, while the
      // library's distributions may differ. The slight bias does not matter here.
      auto any = [&](int n) { return int(rnd() % unsigned(n)); };
      const QStringList names = Grid->ColNames()->ToQStringList();
      for (int step = 0; step < 300; ++step) {
        const QString name = names[any(names.size())];
        // Both positions are drawn on each step, even when the operation ignores them, so every
        // step uses four numbers and the sequence does not depend on the operation chosen.
        const int from = Grid->mInd() + any(Grid->AColCount());
        const int to = Grid->mInd() + any(Grid->AColCount());
        switch (any(6)) {
          case 0: Grid->SetColVisible(name, false); break;
          case 1: Grid->SetColVisible(name, true); break;
          case 2: Grid->AnchorColumn(name); break;
          case 3: Grid->UnAnchorColumn(name); break;
          // Swaps and moves are tried only when both positions lie beyond the fixed area; anchored
          // columns keep their places by anchor order and are not to be reordered this way.
          case 4: if (from >= Grid->FixedCols() && to >= Grid->FixedCols()) Grid->SwapColumns(from, to); break;
          case 5: if (from >= Grid->FixedCols() && to >= Grid->FixedCols()) Grid->MoveGridColumn(from, to); break;
        }
        CheckColumnInvariants(this, Grid, "after a random step");
        // Stops at the first broken step, because later steps would start from a wrong state and
        // bury the cause under further failures.
        if (HasFailure()) return;
      }
      // Anchoring everything leaves one column scrollable.
      Grid->ShowAllColumns();
      // Of the six columns at most five may end up anchored. The request that would take the last
      // scrollable one has to be turned down, which the check after the loop confirms.
      for (const QString& n : names) Grid->AnchorColumn(n);
      CheckColumnInvariants(this, Grid, "everything anchored");
    }
  EXPECT_TRUE(Boxes.Calls().empty());
}

TEST_F(LigGridTest, AnchoringIsRefusedForHiddenAndUnknownColumns) {
  Grid->SetGridColumns(QStringLiteral("A,B,C"), QString(), QString());
  Grid->SetColVisible(QStringLiteral("B"), false);
  Grid->AnchorColumn(QStringLiteral("B"));
  // FixedPos 0 means not anchored, so the request for the hidden column B left no trace in its
  // descriptor.
  EXPECT_EQ(Grid->Desc(1)->FixedPos, 0);
  Grid->AnchorColumn(QStringLiteral("NOPE"));
  EXPECT_TRUE(HasBox(QStringLiteral("(TLigGrid._AnchorColumn [gList]) Zły wirtualny numer kolumny !")));
  Grid->AnchorColumn(QStringLiteral("C"));
  // C stood at position 3 and the anchor brings it to 1, just after the indicator. B's refused
  // request used up no anchor number.
  EXPECT_EQ(Grid->Desc(2)->OrderOnGrid, 1);
  // Hiding an anchored column frees its anchor.
  Grid->SetColVisible(QStringLiteral("C"), false);
  EXPECT_EQ(Grid->Desc(2)->FixedPos, 0);
  // Only the indicator is fixed again, so hiding C also took it out of the fixed count.
  EXPECT_EQ(Grid->FixedCols(), 1);
}

// ---------------------------------------------------------------- name lists

TEST_F(LigGridTest, ANameInBothListsIsRemovedFromTheListJustSet) {
  // ID begins as an extra name, to show that a later SetGridColumns may turn it into a shown
  // column without a clash.
  Grid->SetGridColumns(QString(), QStringLiteral("ID"), QString());
  Grid->SetGridColumns(QStringLiteral("A,ID"), QString(), QString());  // empties both lists first
  EXPECT_EQ(Grid->ColNames()->CommaText(), QStringLiteral("A,ID"));
  TStringList ex;
  ex.SetCommaText(QStringLiteral("ID,X"));
  Grid->SetColNamesEx(ex);
  // ID is already in ColNames, so it is struck from the list being set, and a box names the
  // column. ColNames itself is left as it was.
  EXPECT_EQ(Grid->ColNamesEx()->CommaText(), QStringLiteral("X"));
  EXPECT_TRUE(HasBox(QStringLiteral("(TLigGrid.SetColNamesEx [gList]) Fatal error: Column name (ID)")));
  EXPECT_TRUE(HasBox(QStringLiteral("Deleting column from ColNamesEx !")));
  TStringList names;
  names.SetCommaText(QStringLiteral("A,X,B"));
  Grid->SetColNames(names);
  // The same rule in the other direction: X now sits in the extras, so it is ColNames that loses
  // it.
  EXPECT_EQ(Grid->ColNames()->CommaText(), QStringLiteral("A,B"));
  EXPECT_TRUE(HasBox(QStringLiteral("Deleting column from ColNames !")));
  EXPECT_EQ(Grid->AColCount(), 2);
  // Descriptors cover both lists, the shown names first and the extras after them: A and B at 0
  // and 1, X at 2.
  EXPECT_EQ(Grid->DescCount(), 3);
  EXPECT_EQ(Grid->DescIndexByColName(QStringLiteral("X")), 2);
  // An extra column carries data but has no place on the grid, which is marked by -1.
  EXPECT_EQ(Grid->Desc(2)->OrderOnGrid, -1);
}

TEST_F(LigGridTest, GrowingAColCountAddsDefaultColumns) {
  Grid->SetGridColumns(QStringLiteral("A,B,C"), QString(), QStringLiteral("Aa,Bb,Cc"));
  // The two new columns take the default name, width and title built from their zero-based index,
  // so the fourth is COLUMN_3. The existing three keep what they had.
  Grid->SetAColCount(5);
  EXPECT_EQ(Grid->ColNames()->CommaText(), QStringLiteral("A,B,C,COLUMN_3,COLUMN_4"));
  EXPECT_EQ(Grid->ColWidths()->CommaText(), QStringLiteral("120,120,120,120,120"));
  // Five data columns and the indicator make six, so the descriptor with index 4 stands at
  // position 5.
  EXPECT_EQ(Grid->ColCount(), 6);
  EXPECT_EQ(Grid->Desc(4)->OrderOnGrid, 5);
  EXPECT_EQ(Grid->Desc(4)->Title, QStringLiteral("Kolumna 4"));
  EXPECT_EQ(Grid->Desc(1)->Title, QStringLiteral("Bb"));
  EXPECT_EQ(Grid->ColWidthAt(5), 120);
}

TEST_F(LigGridTest, ColumnShortcutsAndLookups) {
  // An SQL alias becomes the column's name, so "E.NAME AS NAZWISKO" is known as NAZWISKO, while
  // E.ID without an alias keeps its full text. Extra names are trimmed.
  Grid->SetGridColumns(QStringLiteral("E.NAME AS NAZWISKO, \"E.ID\""), QStringLiteral(" KEY "),
                       QStringLiteral("Nazwisko,Id"));
  EXPECT_EQ(Grid->ColNames()->CommaText(), QStringLiteral("NAZWISKO,E.ID"));
  EXPECT_EQ(Grid->ColNamesEx()->CommaText(), QStringLiteral("KEY"));
  EXPECT_EQ(Grid->GetColTitle(QStringLiteral("E.ID")), QStringLiteral("Id"));
  // Positions count the indicator: the column with index 1 is at position 2, and the reverse
  // lookups below must agree with that.
  EXPECT_EQ(Grid->OrderOnGridByColName(QStringLiteral("E.ID")), 2);
  EXPECT_EQ(Grid->ColNameByOrderOnGrid(1), QStringLiteral("NAZWISKO"));
  EXPECT_EQ(Grid->DescIndexByOrderOnGrid(2), 1);
  // KEY is an extra column, so it has a descriptor but no position. The lookup by position name
  // treats it as not found and says so in a box.
  EXPECT_EQ(Grid->OrderOnGridByColName(QStringLiteral("KEY")), -1);
  EXPECT_TRUE(HasBox(QStringLiteral("(TLigGrid.OrderOnGridByColName [gList]) Column not found (ColName = KEY")));
  // The unknown-position warning comes once per grid.
  EXPECT_EQ(Grid->DescIndexByOrderOnGrid(9), -1);
  EXPECT_EQ(Grid->DescIndexByOrderOnGrid(9), -1);
  int warnings = 0;
  // The comparison adds 1 for each box that mentions the method, so the total is the number of
  // warnings shown.
  for (const TMessageCall& c : Boxes.Calls()) warnings += c.Text.contains(QLatin1String("DescIndexByOrderOnGrid"));
  EXPECT_EQ(warnings, 1);
  Grid->AddColumn(QStringLiteral("SEM"), QString(), false);
  // A column added with an empty title falls back to its name.
  EXPECT_EQ(Grid->GetColTitle(QStringLiteral("SEM")), QStringLiteral("SEM"));
  Grid->SetColumnJustification(QStringLiteral("KEY"), cjRight, 3);
  // Justification applies to shown columns, so a name that is only among the extras is refused.
  EXPECT_TRUE(HasBox(QStringLiteral("Column KEY isn't on ColNames list!")));
}

// The name lookup keeps its answers between changes: after each change of
// either list (inside an update too) it answers as the lists' own search.
TEST_F(LigGridTest, TheColumnLookupAnswersAsTheNameListsAfterEveryChange) {
  Grid->SetGridColumns(QStringLiteral("A,B,C"), QStringLiteral("K"), QString());
  // These are the grid's own lists, changed below directly and not through a setter. The lookup
  // has to notice such changes by itself or it would keep giving old positions.
  TStringList* names = Grid->ColNames();
  TStringList* ex = Grid->ColNamesEx();
  // Covers both letter cases, with Polish letters among them, names that appear only later, one
  // that comes and goes, and the empty name. A kept "not found" must be dropped as well once the
  // name arrives.
  const QStringList asked = {"A", "b", "C", "K", "k", "D", "Ą", "ą", "Z", ""};
  const auto check = [&](const char* AStep) {
    for (const QString& n : asked) {
      // The expected answer is worked out by plain search: ColNames first, then the extras shifted
      // by the count of ColNames. At the start K is 3 + 0 = 3.
      int want = names->IndexOf(n);
      if (want < 0 && ex->IndexOf(n) >= 0) want = names->Count() + ex->IndexOf(n);
      // An index with no descriptor behind it counts as not found. This matters inside an update,
      // when the lists may have grown ahead of the descriptors.
      if (want >= Grid->DescCount()) want = -1;
      // Twice: the answer found and the answer kept.
      EXPECT_EQ(Grid->DescIndexByColName(n), want) << AStep << " " << n.toStdString();
      EXPECT_EQ(Grid->DescIndexByColName(n), want) << AStep << " " << n.toStdString();
    }
  };
  check("set");
  names->Put(1, QStringLiteral("D"));
  check("renamed");
  // The list is now C,D,A. The count is unchanged, so a lookup that watched only the number of
  // names would still answer with the old places.
  names->Exchange(0, 2);
  check("exchanged");
  names->Delete(0);
  check("deleted");
  Grid->AddColumn(QStringLiteral("Ą"), QString(), false);
  check("added");
  // With D,A,Ą shown and K,B as extras, asking for "b" must give 3 + 1 = 4, since the search
  // ignores case.
  ex->Add(QStringLiteral("B"));
  check("added to the extras");
  // Inside an update the list holds back its change notice, so the lookup cannot rely on that
  // notice alone to drop its kept answers.
  names->BeginUpdate();
  names->Put(0, QStringLiteral("Z"));
  check("inside an update");
  // The new "b" at the front wins over the B among the extras, so the answer for "b" goes from 4
  // to 0, and the names after it move up by one.
  names->Insert(0, QStringLiteral("b"));
  check("inside an update, inserted");
  names->EndUpdate();
  check("after the update");
  // No string changes here, only the way they are compared: "ą" no longer matches the stored "Ą",
  // so answers kept from before are out of date.
  names->SetCaseSensitive(true);
  check("case-sensitive");
  names->SetCaseSensitive(false);
  ex->Clear();
  check("extras cleared");
}

// Callers that fill columns by name can write to the result without checking it. What they write
// for an unknown name lands in one shared list and is gone at the next such lookup.
TEST_F(LigGridTest, AnUnknownColumnGetsAGridOwnedScratchListEmptiedEachTime) {
  Fill(QStringLiteral("A"), {{QStringLiteral("A"), {QStringLiteral("x")}}});
  TStringList* scratch = Grid->ColByName(QStringLiteral("NOPE"));
  EXPECT_NE(scratch, Grid->ColByName(QStringLiteral("A")));
  scratch->Add(QStringLiteral("written by a filler"));
  TStringList* again = Grid->ColByName(QStringLiteral("OTHER"));
  // The same list serves every unknown name, so a caller must not hold on to its contents across
  // another lookup.
  EXPECT_EQ(again, scratch);
  EXPECT_EQ(again->Count(), 0);
  EXPECT_EQ(Grid->GetCell(QStringLiteral("A"), 1), QStringLiteral("x"));
}

TEST_F(LigGridTest, ColByNameSelWorksOnlyWithAllRowsInTheGrid) {
  Grid->SetGridColumns(QStringLiteral("A"), QString(), QString());
  // Not all rows are known to be in the grid yet, so the result is empty and a box explains why,
  // instead of returning part of a column.
  EXPECT_EQ(Grid->ColByNameSel(QStringLiteral("A")), QString());
  EXPECT_TRUE(HasBox(QStringLiteral("Funkcja ColByNameSel działa tylko wtedy")));
  Fill(QStringLiteral("A,ID"), {{QStringLiteral("A"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
                                {QStringLiteral("ID"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}}});
  // With nothing selected the whole column is returned as the list's text, which ends with a line
  // break.
  EXPECT_EQ(Grid->ColByNameSel(QStringLiteral("A")), QStringLiteral("a\r\nb\r\nc\r\n"));
  // SelectedRows holds key values, not row numbers, so key columns must be defined before a
  // selection can be matched to rows.
  Grid->DefineKeyColumns(QStringLiteral("ID"));
  Grid->SelectedRows->Add(QStringLiteral("1"));
  Grid->SelectedRows->Add(QStringLiteral("3"));
  // Keys 1 and 3 pick the first and third rows. The selected values are joined, so unlike the full
  // text above there is no break at the end.
  EXPECT_EQ(Grid->ColByNameSel(QStringLiteral("A")), QStringLiteral("a\r\nc"));
  // A paging grid whose page holds everything.
  Grid->SetSimpleMode(false);
  Grid->SetCachedRows(0);
  EXPECT_EQ(Grid->ColByNameSel(QStringLiteral("A")), QStringLiteral("a\r\nc"));
}

// ---------------------------------------------------------------- texts by type

TEST_F(LigGridTest, MergedDictionaryAndKeyedTexts) {
  // M and N get no data, since their texts are put together from AMT, CUR and NOTE. The four rows
  // are chosen to meet a zero, a full set, an empty middle part and a text that is no number.
  Fill(QStringLiteral("AMT,CUR,NOTE,M,N,D,K,X"),
       {{QStringLiteral("AMT"), {QStringLiteral("0"), QStringLiteral("12.50"), QStringLiteral("5"), QStringLiteral("abc")}},
        {QStringLiteral("CUR"), {QStringLiteral("PLN"), QStringLiteral("PLN"), QString(), QStringLiteral("EUR")}},
        {QStringLiteral("NOTE"), {QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}},
        {QStringLiteral("D"), {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("9"), QStringLiteral("2")}},
        {QStringLiteral("K"), {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("q"), QString()}},
        {QStringLiteral("X"), {QString(), QString(), QString(), QStringLiteral("raw")}}});
  // Cut at "|", this gives "[", " ", "; " and "]": one piece before the first part, one between
  // each pair and one after the last. Three parts therefore need four pieces, and row 1 of N
  // becomes "[0 PLN; a]".
  const QString seps = QStringLiteral("[| |; |]");
  // The part names are trimmed, as the blank before CUR shows. M and N differ only in mode: money
  // leaves the cell empty for a zero amount, normal prints it.
  Grid->SetColumnDataTypeMerged(QStringLiteral("M"), QStringLiteral("AMT, CUR,NOTE"), seps, cmmMoney);
  Grid->SetColumnDataTypeMerged(QStringLiteral("N"), QStringLiteral("AMT,CUR,NOTE"), seps, cmmNormal);
  // The pick list is one shorter than the keys on purpose, so that key 3 has no text to show. The
  // auxiliary list is complete and can answer for it.
  Grid->SetColumnDataTypeDictionary(QStringLiteral("D"), QStringLiteral("1\r\n2\r\n3"), QStringLiteral("Jeden\r\nDwa"),
                                    QStringLiteral("One\r\nTwo\r\nThree"), dcdShowPickListItems);
  Grid->SetColumnDataTypeKeysAndValues(QStringLiteral("K"), QStringLiteral("a\r\nb\r\nc"), QStringLiteral("Aa\r\nBb"));
  struct TCase {
    const char* Col;
    int Row;
    const char* Want;
  } cases[] = {
      {"M", 1, ""},                                    // a zero amount empties the money cell
      {"N", 1, "[0 PLN; a]"},
      {"M", 2, "[12.50 PLN; x]"},
      {"M", 3, "[5 y]"},                               // an empty middle part adds no separator
      {"M", 4, ""},                                    // not a number counts as zero
      {"D", 1, "Jeden"},
      {"D", 2, "PickList shorter then KeysList!!!"},
      {"D", 3, ""},                                    // not among the keys
      {"K", 1, "Aa"},
      {"K", 2, "PickList too short"},
      {"K", 3, ""},
      {"K", 4, ""},
  };
  // Lists that are too short are reported in the cell's text and not in a box, because a box would
  // come up again each time the cell is painted.
  for (const TCase& c : cases)
    EXPECT_EQ(Grid->GetCellDisplayText(QLatin1String(c.Col), c.Row), QString::fromUtf8(c.Want)) << c.Col << c.Row;
  // The other lists of a dictionary column, and its exception column.
  TColumnDesc* d = Grid->GetColDesc(QStringLiteral("D"));
  // Key 3 is third among the keys, so the third auxiliary text is shown, although the pick list
  // has none for it.
  d->DictColDisplay = dcdShowAuxListItems;
  EXPECT_EQ(Grid->GetCellDisplayText(QStringLiteral("D"), 2), QStringLiteral("Three"));
  d->DictColDisplay = dcdShowKeysListItems;
  EXPECT_EQ(Grid->GetCellDisplayText(QStringLiteral("D"), 2), QStringLiteral("3"));
  d->DictColDisplay = dcdShowPickListItems;
  // In rows where X holds "raw" the dictionary is passed over. Row 4 then shows its stored "2" and
  // not "Dwa", while row 1, with X empty, is still translated. The column name is trimmed first.
  Grid->SetDicColException(QStringLiteral("D"), QStringLiteral(" X "), QStringLiteral("raw"));
  EXPECT_EQ(Grid->GetCellDisplayText(QStringLiteral("D"), 4), QStringLiteral("2"));
  EXPECT_EQ(Grid->GetCellDisplayText(QStringLiteral("D"), 1), QStringLiteral("Jeden"));
  EXPECT_TRUE(Boxes.Calls().empty());
  // Calls that must be refused, each with the text its box has to contain. They come after the
  // check for no boxes, so the valid calls above are shown to be silent.
  struct TBad {
    std::function<void()> Call;
    const char* Box;
  } bad[] = {
      {[&] { Grid->SetDicColException(QStringLiteral("K"), QStringLiteral("X"), QString()); },
       "Column type is not \"cdtDictionary\" (ColName: K)"},
      {[&] { Grid->SetDicColException(QStringLiteral("D"), QStringLiteral("  "), QString()); },
       "ExceptColName = \"\" (empty string)!"},
      {[&] { Grid->SetDicColException(QStringLiteral("D"), QStringLiteral("NOPE"), QString()); },
       "Column NOPE doesn't exist!"},
      {[&] { Grid->SetColumnDataTypeMerged(QStringLiteral("M"), QStringLiteral("AMT,NOPE"), seps, cmmNormal); },
       "(TLigGrid.SetColumnDataTypeMerged [gList]) Podano niepoprawną nazwę kolumny (NOPE) !"},
      {[&] { Grid->SetColumnDataType(QStringLiteral("NOPE"), cdtInteger); },
       "(TLigGrid.SetColumnDataType [gList]) Column not found (ColName: NOPE)"},
      {[&] { Grid->SetColumnDataType(QStringLiteral("X"), cdtBoolean); },
       "Method should be used only for String, Int, Float & Digit type !"},
      {[&] { Grid->AddBitmap(QStringLiteral("X"), QStringLiteral("k"), TBitmap(4, 4)); },
       "Wrong column display (data) type ! You cannot add bitmap."},
      {[&] { Grid->AddTranslatedString(QStringLiteral("X"), QStringLiteral("a"), QStringLiteral("b")); },
       "Column isn't set as TRANSLATED! You cannot add translated string."},
      {[&] { Grid->GetCurrentRowCell(QStringLiteral("NOPE")); }, "(TLigGrid.GetCurrentRowCell [gList]) Brak kolumny NOPE !"},
  };
  for (const TBad& b : bad) {
    b.Call();
    EXPECT_TRUE(HasBox(QString::fromUtf8(b.Box))) << b.Box;
  }
  // A merged column with a bad part list keeps its parts.
  EXPECT_EQ(Grid->GetCellDisplayText(QStringLiteral("M"), 2), QStringLiteral("[12.50 PLN; x]"));
}

// Takes one raw text through the whole path to the shown text: null and zero-time removal, the
// conversion by data type, translation before or after the dictionary, and the data switch.
TEST_F(LigGridTest, DisplayTextOverEveryDataType) {
  struct TCase {
    const char* What;
    // Left empty for the plain string column, which needs no setting up.
    std::function<void(TLigGrid*)> Setup;
    TGridOptions Options;
    // The text as stored in the cell. Numbers may use a decimal comma: "2,96" with one decimal is
    // rounded to "3.0", while "2,99" with rpCut is cut to "2.9".
    const char* Raw;
    const char* Want;
  } cases[] = {
      {"string", nullptr, goRemoveNullString, "abc", "abc"},
      {"string NULL removed", nullptr, goRemoveNullString, "NuLL", ""},
      {"string NULL kept", nullptr, 0, "NULL", "NULL"},
      {"string zero time cut", nullptr, goCutZeroTimeString, "2024-01-05 00:00:00.0", "2024-01-05 "},
      {"string zero time kept", nullptr, 0, "2024-01-05 00:00:00.0", "2024-01-05 00:00:00.0"},
      {"string other time kept", nullptr, goCutZeroTimeString, "2024-01-05 10:00:00.0", "2024-01-05 10:00:00.0"},
      {"integer", [](TLigGrid* g) { g->SetColumnDataType(QStringLiteral("C"), cdtInteger); }, 0, "42", "42"},
      {"integer 12a", [](TLigGrid* g) { g->SetColumnDataType(QStringLiteral("C"), cdtInteger); }, 0, "12a", "0"},
      {"integer null", [](TLigGrid* g) { g->SetColumnDataType(QStringLiteral("C"), cdtInteger); }, 0, "null", "null"},
      {"integer empty", [](TLigGrid* g) { g->SetColumnDataType(QStringLiteral("C"), cdtInteger); }, 0, "", ""},
      {"bool yes", [](TLigGrid* g) { g->SetColumnDataTypeBool(QStringLiteral("C"), bdStrings, etEdit, {}, {}); }, 0,
       "T", "T"},
      {"bool no", [](TLigGrid* g) { g->SetColumnDataTypeBool(QStringLiteral("C"), bdStrings, etEdit, {}, {}); }, 0,
       "N", "N"},
      {"bool 1", [](TLigGrid* g) { g->SetColumnDataTypeBool(QStringLiteral("C"), bdStrings, etEdit, {}, {}); }, 0,
       "1", "1"},
      {"bool own texts yes",
       [](TLigGrid* g) {
         // With own texts only "Tak" counts as true. Everything else falls to the false text, so
         // even "T", true for a default column, shows "Nie".
         g->SetColumnDataTypeBool(QStringLiteral("C"), bdStrings, etPickList, QStringLiteral("Tak"), QStringLiteral("Nie"));
       },
       0, "Tak", "Tak"},
      {"bool own texts other",
       [](TLigGrid* g) {
         g->SetColumnDataTypeBool(QStringLiteral("C"), bdStrings, etPickList, QStringLiteral("Tak"), QStringLiteral("Nie"));
       },
       0, "T", "Nie"},
      {"bool empty", [](TLigGrid* g) { g->SetColumnDataTypeBool(QStringLiteral("C"), bdStrings, etEdit, {}, {}); }, 0,
       "", "N"},
      {"float rounded", [](TLigGrid* g) { g->SetColumnDataType(QStringLiteral("C"), cdtFloat, -1, 1); }, 0, "2,96",
       "3.0"},
      {"float", [](TLigGrid* g) { g->SetColumnDataType(QStringLiteral("C"), cdtFloat, -1, 2); }, 0, "3.14159",
       "3.14"},
      {"float cut", [](TLigGrid* g) { g->SetColumnDataType(QStringLiteral("C"), cdtFloat, -1, 1, rpCut); }, 0,
       "2,99", "2.9"},
      {"date-time",
       [](TLigGrid* g) { g->SetColumnDataTypeDateTime(QStringLiteral("C"), QStringLiteral("dd.mm.yyyy")); }, 0,
       "2024-03-05 10:20:00", "05.03.2024"},
      {"date-time not a date",
       [](TLigGrid* g) { g->SetColumnDataTypeDateTime(QStringLiteral("C"), QStringLiteral("dd.mm.yyyy")); }, 0,
       "1x", "1x"},
      {"bitmaps", [](TLigGrid* g) { g->SetColumnDataTypeBitmaps(QStringLiteral("C"), true, QString()); }, 0, "1",
       "<Bitmap>"},
      {"translated before the dictionary",
       [](TLigGrid* g) {
         g->SetColumnDataTypeDictionary(QStringLiteral("C"), QStringLiteral("1\r\n2"), QStringLiteral("Jeden\r\nDwa"),
                                        QString(), dcdShowPickListItems);
         // The raw text is translated first and the result is looked up as a key: A becomes 2, and
         // 2 gives "Dwa".
         g->SetColTranslateStrings(QStringLiteral("C"), ctsBeforeDict);
         g->AddTranslatedString(QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("2"));
       },
       0, "A", "Dwa"},
      {"translated after the dictionary",
       [](TLigGrid* g) {
         g->SetColumnDataTypeDictionary(QStringLiteral("C"), QStringLiteral("1\r\n2"), QStringLiteral("Jeden\r\nDwa"),
                                        QString(), dcdShowPickListItems);
         // Here the order is reversed: key 2 gives "Dwa" first, and that text is then translated
         // to "Two". A translation entered for the raw key would not be found.
         g->SetColTranslateStrings(QStringLiteral("C"), ctsAfterDict);
         g->AddTranslatedString(QStringLiteral("C"), QStringLiteral("Dwa"), QStringLiteral("Two"));
       },
       0, "2", "Two"},
      {"translation default",
       [](TLigGrid* g) {
         // No translated strings are added, so "zz" has no match and the default value takes its
         // place.
         g->SetColTranslateStrings(QStringLiteral("C"), ctsAfterDict);
         g->DefineDefaultValue(QStringLiteral("C"), QStringLiteral("?"));
       },
       0, "zz", "?"},
      {"switched off", [](TLigGrid* g) { g->SetColumnDataSwitch(QStringLiteral("C"), QStringLiteral("SW")); }, 0,
       "abc", "----"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Filling again for each case gives C a fresh start, so the data type of one case does not
    // carry over. SW holds "N" throughout and matters only to the case that names it as the
    // switch.
    Fill(QStringLiteral("C,SW"), {{QStringLiteral("C"), {QString::fromUtf8(c.Raw)}}, {QStringLiteral("SW"), {QStringLiteral("N")}}});
    if (c.Setup) c.Setup(Grid);
    Grid->SetOptions(c.Options);
    EXPECT_EQ(Grid->GetCellDisplayText(QStringLiteral("C"), 1), QString::fromUtf8(c.Want));
  }
  // The data switch lets the text through when the switching column is true.
  Grid->SetColumnDataSwitch(QStringLiteral("C"), QStringLiteral("SW"));
  // The last case left "abc" in C and "N" in SW, which showed "----". Turning SW true must bring
  // the stored text back, so the switch hides the value and does not erase it.
  Grid->SetCell(QStringLiteral("SW"), 1, QStringLiteral("T"));
  EXPECT_EQ(Grid->GetCellDisplayText(QStringLiteral("C"), 1), QStringLiteral("abc"));
  // The title row shows the title.
  Grid->SetColTitle(QStringLiteral("C"), QStringLiteral("Kolumna C"));
  EXPECT_EQ(Grid->GetCellDisplayText(QStringLiteral("C"), 0), QStringLiteral("Kolumna C"));
  // Cells of row 0 mean the current row.
  Grid->SetCurrentRowOnGrid(1);
  // Row 0 differs between the two calls: GetCellDisplayText reads it as the title row, GetCell as
  // the current row, here row 1.
  EXPECT_EQ(Grid->GetCell(QStringLiteral("C"), 0), QStringLiteral("abc"));
  EXPECT_TRUE(Boxes.Calls().empty());
}

// ---------------------------------------------------------------- animation

TEST_F(LigGridTest, AnimatedHideAndShowTake8StepsOf30Ms) {
  // Time moves only under the clock's control, so the steps fall on exact milliseconds and the
  // test does not depend on the machine's speed.
  UiTest::ManualClock clock;
  Grid->SetGridColumns(QStringLiteral("A,B,C"), QString(), QString());
  Grid->SetColWidth(QStringLiteral("B"), 80);
  Grid->AnimatedColumns = true;
  Show();
  std::vector<std::pair<std::uint64_t, int>> seen;
  // The probe ticks at the animation's own pace and notes the time and width at each step.
  // Position 2 is column B, after the indicator and A.
  TTimer* probe = Make<TTimer>(Form);
  probe->SetInterval(30);
  probe->OnTimer = [&](TObject*) { seen.push_back({clock.Now(), Grid->ColWidthAt(2)}); };
  probe->SetEnabled(true);
  // The call returns only when the animation is over, handling timer events meanwhile. That is why
  // the list of samples can be compared right after it.
  Grid->SetColVisible(QStringLiteral("B"), false);
  std::vector<std::pair<std::uint64_t, int>> want;
  // The width of 80 goes in eight steps of 10: 70 at 30 ms, 60 at 60 ms, and 0 at 240 ms.
  for (int k = 1; k <= 8; ++k) want.push_back({std::uint64_t(30 * k), 80 - 10 * k});
  EXPECT_EQ(seen, want);
  EXPECT_EQ(Grid->ColWidthAt(2), 0);
  seen.clear();
  Grid->SetColVisible(QStringLiteral("B"), true);
  want.clear();
  // The clock already stands at 240 after hiding, so showing runs from 10 at 270 ms to the full 80
  // at 480 ms.
  for (int k = 1; k <= 8; ++k) want.push_back({std::uint64_t(240 + 30 * k), 10 * k});
  EXPECT_EQ(seen, want);
  EXPECT_EQ(Grid->ColWidthAt(2), 80);
  // The handler holds references to locals of this test, so it must not tick once they are out of
  // scope; the form that owns the timer lives longer.
  probe->SetEnabled(false);
}

// Frees the grid from a timer event while its own SetColVisible is still waiting on the stack. The
// call must notice this and return without using any member.
TEST_F(LigGridTest, AGridFreedInTheMiddleOfItsAnimationIsNotTouchedAgain) {
  UiTest::ManualClock clock;
  Grid->SetGridColumns(QStringLiteral("A,B,C"), QString(), QString());
  Grid->AnimatedColumns = true;
  Show();
  int ticks = 0;
  // Owned by the form, since a timer owned by the grid would be destroyed inside its own handler.
  TTimer* killer = Make<TTimer>(Form);
  killer->SetInterval(30);
  killer->OnTimer = [&](TObject*) {
    if (++ticks == 3) {
      Grid->Free();
      // Cleared at once so that no later code follows a dangling pointer, and so that the test can
      // see the handler really ran.
      Grid = nullptr;
      killer->SetEnabled(false);
    }
  };
  killer->SetEnabled(true);
  TLigGrid* g = Grid;
  g->SetColVisible(QStringLiteral("B"), false);
  EXPECT_EQ(Grid, nullptr);
  // The third tick comes at 3 x 30 = 90 ms. A clock still at 90 shows that the call gave up there
  // and did not wait out the full 240 ms.
  EXPECT_EQ(clock.Now(), 90u);
  EXPECT_TRUE(Boxes.Calls().empty());
}

}  // namespace
