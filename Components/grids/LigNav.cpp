/*
 * Builds and runs a button bar that drives one list grid. One static table, indexed by the button
 * enum, supplies glyph, name, hint and caption, while unsigned bit masks decide which buttons show
 * and which may be enabled. The grid reports its changes, and UpdateButtonsEnabled works out each
 * button's state again from the grid, the masks and the bar's own Enabled. A click travels from
 * the button through NavButtonClick to ButtonClick, which joins the window's event with the
 * default grid action. Either of those may destroy the bar or the grid, so alive tokens are tested
 * before members are used again. Layout and painting share the same width arithmetic, so the
 * information panel lands right after the last visible button.
 */
#include "Components/grids/LigNav.h"

#include "Components/colour/LibColors.h"
#include "Components/edits/LibGlyphs.h"

namespace {

// The token is a weak pointer taken before foreign code runs; once it has expired, the object it
// came from must not be touched.
bool Gone(const std::weak_ptr<bool>& AToken) { return AToken.expired(); }

// Glyph and Name are read as Latin-1, so they must stay plain ASCII; Hint and Caption are read as
// UTF-8 because they hold Polish letters.
struct TNavButtonText {
  const char* Glyph;
  const char* Name;
  const char* Hint;
  const char* Caption;
};

// Rows are found by the enum's value, so their order must match TLigNavBtn exactly. A new button
// needs its row at the same place here, and NavButtonCount and AllNavButtons must grow with it.
const TNavButtonText ButtonTexts[NavButtonCount] = {
    {"NAV_FIRST", "onbFirst", "Pierwszy rekord (Klawisz: HOME)", "Początek"},
    {"NAV_JUMP_UP", "onbJumpUp", "Skocz o jedną stronę w górę (Klawisz: PAGE UP)", "Wstecz"},
    {"NAV_PRIOR", "onbPrior", "Poprzedni rekord (Klawisz: GÓRA)", "Wstecz"},
    {"NAV_NEXT", "onbNext", "Następny rekord (Klawisz: DÓŁ)", "Dalej"},
    {"NAV_JUMP_DOWN", "onbJumpDown", "Skocz o jedną stronę w dół (Klawisz: PAGE DOWN)", "Dalej"},
    {"NAV_LAST", "onbLast", "Ostatni rekord (Klawisz: END)", "Koniec"},
    {"NAV_INSERT", "onbInsert", "Wstaw nowy rekord (Klawisz: INSERT)", "Dodaj"},
    {"NAV_DELETE", "onbDelete", "Usuń bieżący rekord (Klawisz: DELETE)", "Kasuj"},
    {"NAV_EDIT", "onbEdit", "Edycja bieżącego rekordu (Klawisz: ENTER)", "Edytuj"},
    {"NAV_POST", "onbPost", "Zachowaj zmiany bieżącego rekordu (Klawisz: Alt + W)", "Zapisz"},
    {"NAV_ABORT", "onbAbort", "Anuluj zmiany bieżącego rekordu", "Anuluj"},
    {"NAV_REFRESH", "onbRefresh", "Odswież listę", "Odśwież"},
    {"NAV_PRINT", "onbPrint", "Drukuj zawartość listy", "Drukuj"},
    {"NAV_SEARCH", "onbSearch", "Pokaż/ukryj panel wyszukiwania (Klawisz: CTRL+1 lub CTRL+2)", "Szukaj"},
    {"NAV_FILTERS", "onbFilters", "Pokaż/ukryj panel z filtrami dla listy (Klawisz: CTRL+3)", "Filtry"},
    {"NAV_DETAILS", "onbDetails", "Pokaż/ukryj panel z danymi szczegółowymi (Klawisz: CTRL+4)", "Szczegóły"},
    {"NAV_TOOL", "onbTool", "Pokaż/ukryj panel z operacjami (Klawisz: CTRL+5)", "Funkcje"},
    {"NAV_COUNT", "onbCount", "Policz wszystkie rekordy", "Policz"},
};

// ---------------------------------------------------------------- glyphs

constexpr TColor NavBack = 0xFF00FF;  // transparent (the bottom-left pixel)

// Draws on a 16 by 16 bitmap prefilled with the transparent colour. Each drawing method returns
// the pen itself, so a glyph is one chain of calls closed by Done; later shapes cover earlier
// ones.
class TGlyphPen {
public:
  TGlyphPen() : FBitmap(16, 16) {
    TCanvas& c = FBitmap.Canvas();
    c.Brush().SetColor(NavBack);
    c.FillRect(Rect(0, 0, 16, 16));
  }
  TGlyphPen& Shape(std::vector<TPoint> APoints, TColor AColor) {
    TCanvas& c = FBitmap.Canvas();
    // Pen and brush share one colour, so the outline belongs to the filled shape and the corner
    // points themselves are painted.
    c.Pen().SetColor(AColor);
    c.Brush().SetColor(AColor);
    c.Polygon(APoints);
    return *this;
  }
  TGlyphPen& Bar(int L, int T, int R, int B, TColor AColor) {
    // R and B are exclusive, hence the minus one: Bar(4, 3, 12, 5) has its corners at (4, 3) and
    // (11, 4), which makes 8 by 2 pixels.
    return Shape({{L, T}, {R - 1, T}, {R - 1, B - 1}, {L, B - 1}}, AColor);
  }
  // A triangle pointing up or down, its tip at (X, Y).
  TGlyphPen& Vertical(int X, int Y, bool AUp, TColor AColor) {
    // Y grows downwards, so a triangle pointing up has its base below the tip: Vertical(8, 6,
    // true) runs from the tip (8, 6) to the base corners (12, 10) and (4, 10).
    const int d = AUp ? 4 : -4;
    return Shape({{X, Y}, {X + 4, Y + d}, {X - 4, Y + d}}, AColor);
  }
  TBitmap Done() { return FBitmap; }

private:
  TBitmap FBitmap;
};

// TColor keeps blue in the high byte and red in the low one, so Red ends in C8 and Blue starts
// with 9C.
constexpr TColor Blue = 0x9C4A10, Green = 0x1E8C1E, Red = 0x2020C8, Dark = 0x404040, Gold = 0x1090D0;

TBitmap DrawNavGlyph(TLigNavBtn AButton) {
  TGlyphPen g;
  switch (AButton) {
    case onbFirst: return g.Bar(4, 3, 12, 5, Blue).Vertical(8, 6, true, Blue).Done();
    case onbJumpUp: return g.Vertical(8, 3, true, Blue).Vertical(8, 8, true, Blue).Done();
    case onbPrior: return g.Vertical(8, 5, true, Blue).Done();
    case onbNext: return g.Vertical(8, 10, false, Blue).Done();
    case onbJumpDown: return g.Vertical(8, 7, false, Blue).Vertical(8, 12, false, Blue).Done();
    case onbLast: return g.Vertical(8, 9, false, Blue).Bar(4, 11, 12, 13, Blue).Done();
    case onbInsert: return g.Bar(7, 3, 9, 13, Green).Bar(3, 7, 13, 9, Green).Done();
    case onbDelete: return g.Bar(3, 7, 13, 9, Red).Done();
    case onbEdit: return g.Shape({{3, 13}, {4, 10}, {11, 3}, {13, 5}, {6, 12}}, Gold).Done();
    case onbPost: return g.Shape({{2, 8}, {4, 6}, {7, 9}, {12, 3}, {14, 5}, {7, 12}}, Green).Done();
    case onbAbort:
      return g.Shape({{3, 5}, {5, 3}, {13, 11}, {11, 13}}, Red).Shape({{11, 3}, {13, 5}, {5, 13}, {3, 11}}, Red).Done();
    case onbRefresh: return g.Shape({{3, 8}, {8, 3}, {13, 8}, {11, 8}, {8, 5}, {5, 8}}, Green).Vertical(8, 13, false, Green).Done();
    case onbPrint: return g.Bar(4, 2, 12, 6, 0xFFFFFF).Bar(2, 6, 14, 11, Dark).Bar(4, 11, 12, 14, 0xFFFFFF).Done();
    case onbSearch: return g.Shape({{3, 3}, {9, 3}, {9, 9}, {3, 9}}, Blue).Shape({{9, 9}, {10, 8}, {14, 12}, {13, 13}}, Dark).Done();
    case onbFilters: return g.Shape({{2, 3}, {14, 3}, {9, 8}, {9, 13}, {7, 13}, {7, 8}}, Blue).Done();
    case onbDetails: return g.Bar(3, 3, 13, 5, Dark).Bar(3, 7, 13, 9, Dark).Bar(3, 11, 10, 13, Dark).Done();
    case onbTool: return g.Shape({{3, 12}, {9, 6}, {8, 3}, {11, 3}, {13, 5}, {13, 8}, {10, 7}, {4, 13}}, Dark).Done();
    case onbCount: return g.Bar(3, 3, 5, 13, Blue).Bar(7, 6, 9, 13, Blue).Bar(11, 9, 13, 13, Blue).Done();
  }
  // Reached for a value outside the enum; the caller then gets an empty bitmap.
  return TBitmap();
}

// The icon theme's image ASize pixels square; the bar's own drawing where
// the theme has none.
TBitmap SizedNavGlyph(const QString& AName, int ASize) {
  for (int i = 0; i < NavButtonCount; ++i)
    if (AName == QLatin1String(ButtonTexts[i].Glyph)) {
      TBitmap icon = NamedGlyph(AName, ASize);
      // The fallback drawing is 16 pixels square whatever ASize asks for; the requested size
      // reaches the icon theme alone.
      return icon.Empty() ? DrawNavGlyph(TLigNavBtn(i)) : icon;
    }
  return TBitmap();
}

}  // namespace

TBitmap NavGlyph(const QString& AName) { return SizedNavGlyph(AName, 16); }

// These four index the table without a range check, so AButton must be one of the eighteen enum
// values.
QString NavGlyphName(TLigNavBtn AButton) { return QLatin1String(ButtonTexts[AButton].Glyph); }
QString NavHint(TLigNavBtn AButton) { return QString::fromUtf8(ButtonTexts[AButton].Hint); }
QString NavCaption(TLigNavBtn AButton) { return QString::fromUtf8(ButtonTexts[AButton].Caption); }
QString NavButtonName(TLigNavBtn AButton) { return QLatin1String(ButtonTexts[AButton].Name); }

// ---------------------------------------------------------------- creation

TLigNav::TLigNav(TComponent* AOwner) : TCustomLigPanel(AOwner) {}

void TLigNav::AfterConstruction() {
  TCustomLigPanel::AfterConstruction();
  // While this is set, PrepareLayout and UpdateButtonsEnabled return at once. Without it a setter
  // below that leads to either of them would dereference entries of FNavBtn that are still null.
  FbCreating = true;
  SetSkinPaintMode(vadIndependent);
  SetColor(0xFFFFFF);
  SetFrameColor(clGray);
  SetFrameStyle(fsLine);
  BevelOuter = bvNone;
  BevelInner = bvLowered;
  TFont f = Font();
  f.SetName(QStringLiteral("Trebuchet MS"));
  f.SetSize(10);
  SetFont(f);
  FCaptionFont = LigDefaultControlFont();
  FCaptionFont.SetStyle(fsBold);
  SetTabStop(false);
  for (int i = 0; i < NavButtonCount; ++i) {
    auto* b = Make<TNavButton>(this);
    b->SetParent(this);
    // Counted by the button: the glyph and its grey disabled copy.
    b->SetGlyph(NavGlyph(NavGlyphName(TLigNavBtn(i))));
    b->SetHint(NavHint(TLigNavBtn(i)));
    b->SetShowHint(true);
    b->SetCaption(QString());
    b->SetBounds(0, 0, FBtnWidth, FBtnHeight);
    // The handler goes through the virtual NavButtonClick, so a derived bar can take over the
    // clicks by overriding it.
    b->OnClick = [this](TObject* s) { NavButtonClick(s); };
    b->OnMouseDown = [this](TObject* s, TMouseButton, TShiftState, int, int) { NavButtonMouseDown(s); };
    FNavBtn[size_t(i)] = b;
  }
  ApplyButtonColors();
  // The flag must drop before the next two calls, which would otherwise do nothing and leave the
  // buttons unplaced and their enabled state unset.
  FbCreating = false;
  PrepareLayout();
  UpdateButtonsEnabled();
}

TLigNav::~TLigNav() {
  // Whichever of grid and bar goes first, the other forgets it.
  if (TLigGrid* grid = FLigGrid) {
    // Cleared before the grid is told, so that a call back into GridStateChanged or GridGone no
    // longer matches and is ignored.
    FLigGrid = nullptr;
    RemoveFreeNotification(grid);
    // Another bar may have been attached to the grid meanwhile; its link must stay.
    if (grid->LigNavigator() == this) grid->SetLigNavigator(nullptr);
  }
}

// During loading the button size setters store their value and PrepareLayout returns early. The
// stored masks, colours and sizes are therefore pushed to the buttons here.
void TLigNav::Loaded() {
  TCustomLigPanel::Loaded();
  for (TNavButton* b : FNavBtn) b->SetGlyph(TBitmap(b->Glyph()));
  SetVisibleButtons(FVisibleButtons);
  ApplyButtonColors();
  ApplyButtonSizes();
}

void TLigNav::Notification(TComponent* AComponent, TOperation AOperation) {
  TCustomLigPanel::Notification(AComponent, AOperation);
  if (AOperation == opRemove && AComponent == FLigGrid) FLigGrid = nullptr;
}

// ---------------------------------------------------------------- the grid

void TLigNav::SetLigGrid(TLigGrid* AValue) {
  if (FLigGrid && FLigGrid != AValue) {
    RemoveFreeNotification(FLigGrid);
    if (FLigGrid->LigNavigator() == this) FLigGrid->SetLigNavigator(nullptr);
  }
  // The new pointer is stored before the grid learns of the bar, because GridStateChanged ignores
  // a grid other than FLigGrid.
  FLigGrid = AValue;
  if (FLigGrid) {
    // Asks to be notified when the grid is destroyed; Notification then drops the pointer.
    FreeNotification(FLigGrid);
    FLigGrid->SetLigNavigator(this);
  }
  UpdateButtonsEnabled();
}

void TLigNav::GridStateChanged(TLigGrid* AGrid) {
  if (AGrid == FLigGrid) UpdateButtonsEnabled();
}

// The grid starts this call, so the bar drops its own side without calling SetLigNavigator back.
// With no grid left, the update disables every button.
void TLigNav::GridGone(TLigGrid* AGrid) {
  if (AGrid != FLigGrid) return;
  RemoveFreeNotification(FLigGrid);
  FLigGrid = nullptr;
  UpdateButtonsEnabled();
}

// ---------------------------------------------------------------- button sets

void TLigNav::SetEnabledButtons(TLigButtonSet AValue) {
  // Blocked bits are removed as the set is stored, so a caller cannot enable a blocked button.
  // With the read-only mask 0x107C0 blocked, asking for all buttons stores 0x2F83F.
  FEnabledButtons = AValue & AllNavButtons & ~FBlockedButtons;
  UpdateButtonsEnabled();
}

void TLigNav::SetBlockedButtons(TLigButtonSet AValue) {
  FBlockedButtons = AValue & AllNavButtons;
  for (int i = 0; i < NavButtonCount; ++i) FNavBtn[size_t(i)]->SetBlocked((FBlockedButtons & (1u << i)) != 0);
  // Starts again from the full set less the blocked buttons, which discards an earlier
  // SetEnabledButtons choice. A narrower set has to be given after blocking, not before.
  SetEnabledButtons(AllNavButtons);
}

void TLigNav::SetVisibleButtons(TLigButtonSet AValue) {
  FVisibleButtons = 0;
  for (int i = 0; i < NavButtonCount; ++i) {
    // The stored mask is rebuilt from what is really shown, so bits of buttons with blocked
    // visibility, or beyond the eighteenth, do not survive in FVisibleButtons.
    const bool shown = (AValue & (1u << i)) && !(FBlockVisButtons & (1u << i));
    FNavBtn[size_t(i)]->SetVisible(shown);
    if (shown) FVisibleButtons |= 1u << i;
  }
  PrepareLayout();
}

void TLigNav::SetBlockVisButtons(TLigButtonSet AValue) {
  FBlockVisButtons = AValue & AllNavButtons;
  for (int i = 0; i < NavButtonCount; ++i) FNavBtn[size_t(i)]->SetBlockVis((FBlockVisButtons & (1u << i)) != 0);
  SetVisibleButtons(FVisibleButtons | FBlockVisButtons);
}

void TLigNav::SetBlocked(bool AValue) {
  FBlocked = AValue;
  SetBlockedButtons(AValue ? AllNavButtons : 0);
  // Passes the wish last given to SetEnabled, so that FEnabled follows the new blocked state: a
  // bar wanted enabled goes to false when blocked and back to true when released.
  SetEnabled(FEnabledWanted);
}

void TLigNav::SetEnabled(bool AValue) {
  // Should the inherited setter lead back here, the nested call is dropped; otherwise it could
  // overwrite FEnabledWanted halfway through.
  if (FSettingEnabled) return;
  FSettingEnabled = true;
  FEnabledWanted = AValue;
  TCustomLigPanel::SetEnabled(AValue);
  // Written after the inherited call so that blocking has the last word over the requested value.
  FEnabled = AValue && !FBlocked;
  UpdateButtonsEnabled();
  FSettingEnabled = false;
}

void TLigNav::SetReadOnlyButtons(bool AValue) {
  FReadOnly = AValue;
  // Read-only uses the same mask as SetBlockedButtons and SetBlocked, so the latest of these calls
  // replaces what the others set.
  SetBlockedButtons(AValue ? ReadOnlyNavButtons : 0);
}

void TLigNav::SetRefreshable(bool AValue) {
  if (AValue == FRefreshable) return;
  FRefreshable = AValue;
  UpdateButtonsEnabled();
}

void TLigNav::SetLastRowCount(int AValue) {
  // The count shows in the information panel alone: the buttons beside it
  // are not painted again for it (a refresh sets the count it had).
  if (AValue == FLastRowCount) return;
  FLastRowCount = AValue;
  InvalidateInfoPanel();
}

void TLigNav::SetPanelsWidth(int AValue) {
  FPanelsWidth = AValue;
  if (FPanelsVisible) PrepareLayout();
}

void TLigNav::SetPanelsVisible(bool AValue) {
  FPanelsVisible = AValue;
  PrepareLayout();
}

void TLigNav::SetBtnWidth(int AValue) {
  FBtnWidth = AValue;
  if (!Loading()) ApplyButtonSizes();
}

void TLigNav::SetBtnHeight(int AValue) {
  FBtnHeight = AValue;
  if (!Loading()) ApplyButtonSizes();
}

void TLigNav::ApplyButtonSizes() {
  // The glyphs are drawn at the size the buttons leave them, a caption line
  // below taken off.
  const int size = GlyphSizeFor(FBtnWidth, FBtnHeight - (FCaptions ? 18 : 0));
  for (int i = 0; i < NavButtonCount; ++i) {
    TNavButton* b = FNavBtn[size_t(i)];
    // Changes the size and keeps the position; PrepareLayout below sets the final places, since
    // each button's left edge depends on the width of those before it.
    b->SetBounds(b->Left(), b->Top(), FBtnWidth, FBtnHeight);
    if (b->Glyph().Height() != size) b->SetGlyph(SizedNavGlyph(NavGlyphName(TLigNavBtn(i)), size));
  }
  PrepareLayout();
}

void TLigNav::ApplyButtonColors() {
  // The enum order forms the groups: First to Last take colour A, Insert to Refresh take B, Print
  // to Count take C. Moving a button in the enum can change its colour.
  for (int i = 0; i < NavButtonCount; ++i)
    FNavBtn[size_t(i)]->SetColor(i <= onbLast ? FColorBtnA : i <= onbRefresh ? FColorBtnB : FColorBtnC);
  Invalidate();
}

void TLigNav::SetColorBtnA(TColor AValue) { FColorBtnA = AValue; ApplyButtonColors(); }
void TLigNav::SetColorBtnB(TColor AValue) { FColorBtnB = AValue; ApplyButtonColors(); }
void TLigNav::SetColorBtnC(TColor AValue) { FColorBtnC = AValue; ApplyButtonColors(); }

void TLigNav::SetCaptions(bool AValue) {
  FCaptions = AValue;
  if (AValue) {
    // Captions need room, so small buttons grow: the default 26 by 26 becomes 53 by 44, while 50
    // by 40 stays as it is. Switching captions off does not shrink them again. The fields are set
    // directly so that the sizes are applied once, at the end.
    if (FBtnWidth < 48) FBtnWidth = 53;
    if (FBtnHeight < 35) FBtnHeight = 44;
  }
  for (int i = 0; i < NavButtonCount; ++i) {
    TNavButton* b = FNavBtn[size_t(i)];
    b->SetLayout(AValue ? blGlyphTop : blGlyphLeft);
    b->SetCaption(AValue ? NavCaption(TLigNavBtn(i)) : QString());
    if (AValue) b->SetFont(FCaptionFont);
  }
  ApplyButtonSizes();
}

void TLigNav::SetCaptionsFont(const TFont& AValue) {
  FCaptionFont = AValue;
  for (TNavButton* b : FNavBtn) b->SetFont(FCaptionFont);
  Invalidate();
}

int TLigNav::VisibleBtnCount() const {
  int n = 0;
  for (int i = 0; i < NavButtonCount; ++i)
    if ((FVisibleButtons & (1u << i)) && !(FBlockVisButtons & (1u << i))) ++n;
  return n;
}

// ---------------------------------------------------------------- enabled buttons

void TLigNav::UpdateButtonsEnabled() {
  if (FbCreating) return;
  TLigGrid* g = FLigGrid;
  const bool e = TCustomLigPanel::GetEnabled();
  auto set = [&](TLigNavBtn AButton, bool AOn) {
    // Four conditions must hold together: a bound grid, an enabled bar, the button's own condition
    // and its bit in FEnabledButtons. A button passed true below is thus still disabled without a
    // grid.
    FNavBtn[size_t(AButton)]->SetEnabled(g && e && AOn && (FEnabledButtons & NavBit(AButton)));
  };
  const bool browsing = g && g->GridState() == gsBrowsing;
  const int cached = g ? g->CachedRowsCurrent() : 0;
  const int row = g ? g->CurrentRow() : 0;
  // Rows count from 1, and the cache may hold just part of the list. On row 1 moving back stays
  // possible while the cache does not begin at the start of the list; with CacheBOF true it needs
  // row 2 or later.
  const bool back = browsing && cached > 0 && !(g->CacheBOF() && row < 2);
  // The mirror case: with 50 cached rows and CacheEOF true, row 49 can still move forward and row
  // 50 cannot.
  const bool forward = browsing && cached > 0 && !(g->CacheEOF() && row >= cached);
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior}) set(b, back);
  for (TLigNavBtn b : {onbNext, onbJumpDown, onbLast}) set(b, forward);
  set(onbInsert, g && g->CanInsertRecord());
  set(onbDelete, g && g->CanDeleteRecord());
  set(onbEdit, g && g->CanEditRecord());
  set(onbPost, g && g->CanPostRecord());
  set(onbAbort, g && g->CanAbortRecord());
  set(onbSearch, g && g->CanSearchRecord());
  set(onbRefresh, FRefreshable);
  set(onbPrint, cached > 0);
  for (TLigNavBtn b : {onbCount, onbFilters, onbDetails, onbTool}) set(b, true);
  // A button whose state changed repaints itself; of the rest only the
  // record number in the info panel follows the grid.
  InvalidateInfoPanel();
}

void TLigNav::InvalidateInfoPanel() {
  if (Loading()) return;
  const TRect info = InfoPanelRect();
  if (!info.IsEmpty()) InvalidateRect(info);
}

// ---------------------------------------------------------------- clicks

void TLigNav::NavButtonClick(TObject* Sender) {
  for (int i = 0; i < NavButtonCount; ++i)
    if (FNavBtn[size_t(i)] == Sender) {
      // The click may destroy the bar, so the loop returns straight afterwards and does not read
      // FNavBtn again.
      ButtonClick(this, TLigNavBtn(i));
      return;
    }
}

void TLigNav::NavButtonMouseDown(TObject* Sender) {
  for (int i = 0; i < NavButtonCount; ++i)
    if (FNavBtn[size_t(i)] == Sender) {
      ButtonMouseDown(TLigNavBtn(i));
      return;
    }
}

void TLigNav::FocusGrid() {
  if (FLigGrid) FLigGrid->FocusGrid();
}

void TLigNav::RunDefaultAction(TLigNavBtn ANavBtn) {
  // The actions capture this local copy and not the bar, so they need nothing from the bar while
  // they run. The grid must not be null here; ButtonClick tests it first.
  TLigGrid* g = FLigGrid;
  const char* failure = nullptr;
  std::function<void()> action;
  auto record = [&](bool AOn, void (TLigGrid::*ARun)(), const char* AName) {
    // The name is set even when the matching DefaultAction flag is off; action then stays empty
    // and nothing runs.
    failure = AName;
    if (AOn) action = [g, ARun] { (g->*ARun)(); };
  };
  switch (ANavBtn) {
    case onbFirst: failure = "First"; action = [g] { g->First(); }; break;
    case onbJumpUp: failure = "MoveCursorUp"; action = [g] { g->MoveCursorUp(50); }; break;
    case onbPrior: failure = "Prior"; action = [g] { g->Prior(); }; break;
    case onbNext: failure = "Next"; action = [g] { g->Next(); }; break;
    case onbJumpDown: failure = "MoveCursorDown"; action = [g] { g->MoveCursorDown(50); }; break;
    case onbLast: failure = "Last"; action = [g] { g->Last(); }; break;
    case onbRefresh: failure = "Refresh"; action = [g] { g->Refresh(); }; break;
    case onbInsert: record(DefaultActionInsert, &TLigGrid::Insert, "Insert"); break;
    case onbDelete: record(DefaultActionDelete, &TLigGrid::Delete, "Delete"); break;
    case onbEdit: record(DefaultActionEdit, &TLigGrid::Edit, "Edit"); break;
    case onbPost: record(DefaultActionPost, &TLigGrid::Post, "Post"); break;
    case onbAbort: record(DefaultActionAbort, &TLigGrid::Abort, "Abort"); break;
    // Print, Search, Filters, Details, Tool and Count have no default action and act through
    // OnButtonClick alone.
    default: break;
  }
  if (!action) return;
  // The record operations name the bar in their message, the moves do not.
  const bool recordOperation = ANavBtn >= onbInsert && ANavBtn <= onbAbort;
  try {
    action();
  } catch (...) {
    // The exception ends here, so ButtonClick carries on after a failure. A failed Next gives
    // "Error during invoking LigGrid.Next !", a failed Insert the same form with the
    // "(TLigNav.ButtonClick) " prefix.
    MsgError((recordOperation ? QStringLiteral("(TLigNav.ButtonClick) ") : QString()) +
             QStringLiteral("Error during invoking LigGrid.%1 !").arg(QLatin1String(failure)));
  }
}

void TLigNav::ButtonClick(TObject* Sender, TLigNavBtn ANavBtn) {
  TNavButton* b = Button(ANavBtn);
  if (!b || !b->Visible()) return;
  const std::weak_ptr<bool> alive = AliveToken();
  // Remembered before anything runs, because a successful Abort can leave its button disabled, yet
  // the window's event must still fire afterwards.
  const bool enabled = b->Enabled();
  bool done = false;
  // The window's event may free the window, bar and grid with it.
  auto fire = [&] {
    if (OnButtonClick && enabled) {
      const TButtonClickEvent event = OnButtonClick;  // the bar may go while it runs
      // Cleared before the event so that a value left from elsewhere is not taken for this click's
      // answer, then copied to done and cleared again.
      ActionDone = false;
      event(Sender, ANavBtn);
      // False means the bar is gone, and ButtonClick must then return without touching a member.
      if (Gone(alive)) return false;
      done = ActionDone;
      ActionDone = false;
      b->SetDown(false);
      b->Invalidate();
    }
    return true;
  };
  // For every button but Abort the window's event comes first and can replace the default action
  // through ActionDone. For Abort the grid acts first and the event follows, so ActionDone has no
  // influence there.
  if (ANavBtn != onbAbort && !fire()) return;
  // Enabled is read afresh here: if the event has led to the button being disabled, the default
  // action is skipped.
  if (FLigGrid && b->Enabled() && !done) {
    const std::weak_ptr<bool> gridAlive = FLigGrid->AliveToken();
    RunDefaultAction(ANavBtn);
    if (Gone(alive)) return;
    // The action destroyed the grid while the bar lived on; the pointer is dropped without a call
    // on the dead object.
    if (Gone(gridAlive)) FLigGrid = nullptr;
  }
  if (ANavBtn == onbAbort && !fire()) return;
  TLigGrid* g = FLigGrid;
  // Focus returns to the grid after a click unless the grid is in another state, shows its editor,
  // or the button was Search or Edit.
  if (g && g->GridState() == gsBrowsing && ANavBtn != onbSearch && ANavBtn != onbEdit && !g->EditorVisible())
    g->FocusGrid();
}

// ---------------------------------------------------------------- layout and painting

int TLigNav::ButtonsAndPanelWidth() const {
  return VisibleBtnCount() * (FBtnWidth + 1) + 3 + (FPanelsVisible ? FPanelsWidth + 5 : 0);
}

void TLigNav::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // An aligned bar is given its width from outside. The spare part goes into the right margin,
  // which PrepareLayout adds to its total, so the bar does not shrink to its contents. Eighteen
  // 26-pixel buttons and a 120-pixel panel need 18 * 27 + 3 + 125 = 614, so a width of 800 leaves
  // a margin of 186.
  if (Align() == alTop || Align() == alBottom || Align() == alClient)
    FMargins.SetRight(std::max(0, AWidth - ButtonsAndPanelWidth()));
  TCustomLigPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TLigNav::PrepareLayout() {
  if (FbCreating || Loading()) return;
  const int b = BevelInner != bvNone ? 2 : 1;
  int x = b + FMargins.Left();
  const int y = b + FMargins.Top();
  int shown = 0;
  for (int i = 0; i < NavButtonCount; ++i) {
    TNavButton* btn = FNavBtn[size_t(i)];
    // Both the mask and the button's own Visible must agree; a skipped button leaves no gap.
    if (!(FVisibleButtons & (1u << i)) || !btn->Visible()) continue;
    btn->SetBounds(x, y, FBtnWidth, FBtnHeight);
    x += FBtnWidth + 1;
    ++shown;
  }
  // Each button takes one pixel of gap. With the panel hidden, the -1 removes the gap after the
  // last button: with default sizes and zero margins that is 486 + 4 - 1 = 489, against 612 with
  // the panel.
  const int w = shown * (FBtnWidth + 1) + 2 * b + FMargins.Left() + FMargins.Right() +
                (FPanelsVisible ? FPanelsWidth + 2 : -1);
  const int h = 2 * b + FBtnHeight + FMargins.Top() + FMargins.Bottom();
  // Calls the inherited SetBounds, since the bar's own would work out the right margin again from
  // the width just computed from it.
  if (w != Width() || h != Height()) TCustomLigPanel::SetBounds(Left(), Top(), w, h);
  Invalidate();
}

QString TLigNav::InfoText() const {
  const TLigGrid* g = FLigGrid;
  if (!g) return QStringLiteral("*** GRID = NIL ***");
  // Zero means no rows, while a negative count means the number is not known and shows as "?"
  // below.
  if (FLastRowCount == 0) return QStringLiteral("---");
  QString number;
  if (g->SimpleMode())
    number = QString::number(g->CurrentRow());
  else if (g->RecordNumber() != -1)
    number = QString::number(g->RecordNumber());
  else
    number = g->CachedRowsCurrent() > 0 ? QStringLiteral("?") : QStringLiteral("0");
  // Record 12 of 340 with three selected reads "12 / 340  [3]"; the bracket appears when the grid
  // allows selecting. An unknown record number shows "?" if rows are cached, otherwise "0".
  QString text = number + QStringLiteral(" / ") + (FLastRowCount < 0 ? QStringLiteral("?") : QString::number(FLastRowCount));
  if (g->SelectingAllowed) {
    const int selected = const_cast<TLigGrid*>(g)->GetSelectedRecordsCount(false);
    text += QStringLiteral("  [") + (selected < 0 ? QStringLiteral("?") : QString::number(selected)) + u']';
  }
  return text;
}

TRect TLigNav::InfoPanelRect() const {
  if (!FPanelsVisible) return TRect();
  const int b = BevelInner != bvNone ? 2 : 1;
  // Must follow the same sum as the button positions in PrepareLayout, or the panel would overlap
  // the last button or stand away from it.
  const int left = b + FMargins.Left() + VisibleBtnCount() * (FBtnWidth + 1);
  const int room = Width() - b - FMargins.Right() - left;
  // The panel may be up to 6 pixels wider than FPanelsWidth but stays inside the right margin and
  // bevel; in a bar too narrow for it the rectangle is empty and nothing is painted.
  const int width = std::min(FPanelsWidth + 6, room);
  if (width <= 0) return TRect();
  return Rect(left, b + FMargins.Top(), left + width, b + FMargins.Top() + FBtnHeight);
}

void TLigNav::PaintInfoPanel() {
  const TRect r = InfoPanelRect();
  if (r.IsEmpty()) return;
  TCanvas& c = Canvas();
  DrawGradientFromEdges(c, r, 0xFFFFFF, AdjustColor(clBtnFace, -10), 0);
  const QString text = InfoText();
  c.Font() = Font();
  // A clear brush keeps the text from painting a background over the gradient.
  c.Brush().SetStyle(bsClear);
  const int x = r.Left + (r.Width() - c.TextWidth(text)) / 2;
  const int y = r.Top + (r.Height() - c.TextHeight(text)) / 2;
  // The pale copy is drawn first, one pixel right and down, as a shadow under the real text. That
  // text is blue with a grid bound and red without one.
  c.Font().SetColor(RGB(170, 170, 230));
  c.TextOut(x + 1, y + 1, text);
  c.Font().SetColor(FLigGrid ? RGB(20, 20, 170) : RGB(220, 0, 0));
  c.TextOut(x, y, text);
}

void TLigNav::Paint() {
  // The inherited painting comes first, because it would otherwise cover the information panel.
  TCustomLigPanel::Paint();
  PaintInfoPanel();
}
