/*
 * Runs a modal dialog that shows, hides, anchors, reorders, resizes and sorts the columns of a
 * TLigGrid. AfterConstruction builds the controls and ties their events to the methods; ShowModal
 * binds the grid and fills the table from its descriptors. Visibility, anchors, order and widths
 * go to the grid at once, while sort choices wait in the table cells and in FEditedSort. OKClick
 * applies the chosen scheme and accepts the dialog if the sort positions are valid; FormClose then
 * writes the sort types that differ into the descriptors.
 */
#include "Components/grids/LigGridSetup.h"

#include <algorithm>
#include <array>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridGlyphs.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigStringGrid.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Classes.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"

namespace {
// Column numbers of sgColumns. They also index lbMsg, so the hints must be kept in this order.
constexpr int colShown = 0, colAnchor = 1, colSort = 2, colTitle = 3;
// Columns anchored at most by the window.
constexpr int MaxAnchored = 4;
// Sort positions counted by the validity rule.
constexpr int MaxSortPositions = 6;
// Marks are kept as cell text: DrawColumnsCell turns them into pictures and ToggleAnchor compares
// against them. An empty cell means no.
const QString Yes = QStringLiteral("T");
const QString ExtraMark = QStringLiteral("X");

// A sort value packs position and direction: odd is ascending, even descending. Values 1 and 2 are
// position 1, 3 and 4 position 2, 11 and 12 position 6; 0 means unsorted and gives 0.
int SortPosition(int AValue) { return (AValue + 1) / 2; }

void DrawCheck(TCanvas& C, int X, int Y) {
  C.Pen().SetColor(0x008000);
  // The second pass draws the same mark one pixel lower, which thickens it.
  for (int d = 0; d < 2; ++d) {
    C.MoveTo(X + 2, Y + 6 + d);
    C.LineTo(X + 5, Y + 9 + d);
    C.LineTo(X + 11, Y + 3 + d);
  }
}

void DrawGlyph(TCanvas& C, int X, int Y, const char* AName) {
  TBitmap b = GridGlyph(QLatin1String(AName));
  b.Transparent = true;
  C.Draw(X, Y, b);
}

void DrawCross(TCanvas& C, int X, int Y) {
  C.Pen().SetColor(0x0000C0);
  C.MoveTo(X + 3, Y + 3);
  C.LineTo(X + 10, Y + 10);
  C.MoveTo(X + 9, Y + 3);
  C.LineTo(X + 2, Y + 10);
}
}  // namespace

TfrmLigGridSetup::TfrmLigGridSetup(TComponent* AOwner) : TLigForm(AOwner) {}

QString TfrmLigGridSetup::SortTypeName(int AValue) {
  switch (AValue) {
    case 0: return QStringLiteral("Bez sortowania");
    case 1: return QStringLiteral("Sortuj rosnąco");
    case 2: return QStringLiteral("Sortuj malejąco");
    default: break;
  }
  // Positions after the first are numbered from 1: values 3 and 4 give 1, value 12 gives 5. From
  // 13 on, k exceeds 5 and the name is empty.
  const int k = (AValue - 1) / 2;
  if (AValue < 0 || k > 5) return QString();
  return (AValue % 2 == 1 ? QStringLiteral("Pomocnicze %1 rosnąco") : QStringLiteral("Pomocnicze %1 malająco")).arg(k);
}

// The positions in use must run from 1 without a gap: values 1, 0, 4 use positions 1 and 2 and
// pass, a lone 3 uses only position 2 and fails. No sorting at all is valid. Two rows on one
// position are not noticed here; PickListChosen prevents them.
bool TfrmLigGridSetup::SortTypesValid(const std::vector<int>& AValues) {
  // Indexed by the position itself, so slot 0 stays unused.
  std::array<bool, MaxSortPositions + 1> used{};
  int highest = 0;
  for (int v : AValues) {
    const int p = SortPosition(v);
    if (p < 1 || p > MaxSortPositions) continue;
    used[size_t(p)] = true;
    highest = std::max(highest, p);
  }
  for (int p = 1; p <= highest; ++p)
    if (!used[size_t(p)]) return false;
  return true;
}

// ---------------------------------------------------------------- building

void TfrmLigGridSetup::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmLigGridSetup"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Arial"));
  Font().SetHeight(-12);
  SetCaption(QStringLiteral("Ustawienia kolumn"));
  SetClientWidth(560);
  SetClientHeight(380);

  auto button = [this](TWinControl* AParent, const char* AName, const QString& ACaption, int L, int T, int W) {
    auto* b = Make<TLigBitBtn>(this);
    b->SetName(QLatin1String(AName));
    b->SetParent(AParent);
    b->SetBounds(L, T, W, 26);
    b->SetCaption(ACaption);
    return b;
  };
  auto label = [this](TWinControl* AParent, const char* AName, const QString& ACaption, int L, int T) {
    auto* l = Make<TLigLabel>(this);
    l->SetName(QLatin1String(AName));
    l->SetParent(AParent);
    l->SetCaption(ACaption);
    l->SetBounds(L, T, l->Width(), l->Height());
    return l;
  };

  pcPages = Make<TPageControl>(this);
  pcPages->SetName(QStringLiteral("pcPages"));
  pcPages->SetParent(this);
  pcPages->SetBounds(4, 4, 552, 334);
  tsColumns = Make<TTabSheet>(this);
  tsColumns->SetName(QStringLiteral("tsColumns"));
  tsColumns->SetCaption(QStringLiteral("Ustawienia"));
  tsColumns->SetPageControl(pcPages);
  tsSortSchemes = Make<TTabSheet>(this);
  tsSortSchemes->SetName(QStringLiteral("tsSortSchemes"));
  tsSortSchemes->SetCaption(QStringLiteral("Schematy sortowania"));
  tsSortSchemes->SetPageControl(pcPages);
  // The scheme text is worked out each time its page opens, because the sort cells may have
  // changed on the other page.
  pcPages->OnChange = [this](TObject*) {
    if (pcPages->ActivePage() == tsSortSchemes) SchemePageShown();
  };

  sgColumns = Make<TLigStringGrid>(this);
  sgColumns->SetName(QStringLiteral("sgColumns"));
  sgColumns->SetParent(tsColumns);
  sgColumns->SetBounds(6, 6, 400, 263);
  sgColumns->SetColCount(4);
  sgColumns->SetFixedCols(0);
  sgColumns->SetFixedRows(1);
  sgColumns->SetRowCount(2);
  // A changed copy of the font is set back on the table, and the same copy later goes to
  // cbPickList, so the list matches the cells it covers.
  TFont small = sgColumns->Font();
  small.SetSize(8);
  sgColumns->SetFont(small);
  sgColumns->SetShowHint(true);
  // Moving the focus to a cell is handled as a click on it, so it can toggle a mark or open the
  // sort list.
  sgColumns->OnFocusCell = [this](TObject*, int ACol, int ARow) { CellClicked(ACol, ARow); };
  sgColumns->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& R, TGridDrawState S) {
    DrawColumnsCell(ACol, ARow, R, S);
  };
  sgColumns->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { ColumnsMouseMove(X, Y); };
  // An open sort list is a separate control lying over its cell, so it has to be moved along when
  // the table scrolls.
  sgColumns->OnPosVerChanged = [this](TObject*, int) {
    if (cbPickList->Visible() && FPickListRow > 0) {
      const TRect r = sgColumns->CellRect(colSort, FPickListRow);
      cbPickList->SetBounds(sgColumns->Left() + r.Left, sgColumns->Top() + r.Top, r.Right - r.Left, cbPickList->Height());
    }
  };
  // Focus passing to the list itself must not hide it, or the user could never choose from it.
  sgColumns->OnExit = [this](TObject*) {
    if (FocusTarget() != cbPickList) cbPickList->SetVisible(false);
  };

  bMoveUp = button(tsColumns, "bMoveUp", QStringLiteral("Przenieś w górę"), 414, 6, 126);
  bMoveDown = button(tsColumns, "bMoveDown", QStringLiteral("  Przenieś w dół"), 414, 36, 126);
  bShow = button(tsColumns, "bShow", QStringLiteral("Pokaż"), 414, 76, 126);
  bHide = button(tsColumns, "bHide", QStringLiteral("Ukryj"), 414, 106, 126);
  bMoveUp->OnClick = [this](TObject*) { MoveSelected(-1); };
  bMoveDown->OnClick = [this](TObject*) { MoveSelected(1); };
  // Both buttons run the same toggle; UpdateButtons enables only the one that fits the column's
  // present state.
  bShow->OnClick = [this](TObject*) { ToggleVisible(sgColumns->Row()); };
  bHide->OnClick = [this](TObject*) { ToggleVisible(sgColumns->Row()); };
  cbAnchored = Make<TLigCheckBox>(this);
  cbAnchored->SetName(QStringLiteral("cbAnchored"));
  cbAnchored->SetParent(tsColumns);
  cbAnchored->SetBounds(414, 146, 126, 20);
  cbAnchored->SetCaption(QStringLiteral("Blokada kolumny"));
  // UpdateButtons also sets this box from code. The flag keeps such a change from being taken for
  // the user's click and toggling the anchor.
  cbAnchored->OnClick = [this](TObject*) {
    if (!FDontChangeAnchor) ToggleAnchor(sgColumns->Row(), false);
  };
  lColWidthStr = label(tsColumns, "lColWidthStr", QStringLiteral("Szerokość zaznaczonej kolumny:"), 414, 192);
  lColWidthStr->SetAutoSize(false);
  lColWidthStr->SetWordWrap(true);
  lColWidthStr->SetBounds(414, 192, 126, 32);
  eColWidth = Make<TLigEdit>(this);
  eColWidth->SetName(QStringLiteral("eColWidth"));
  eColWidth->SetParent(tsColumns);
  eColWidth->SetEnableCaption(false);
  eColWidth->SetBounds(414, 227, 60, 21);
  eColWidth->SetCtWidth(60);
  eColWidth->SetCtX(0);
  eColWidth->EnterAsTab = false;
  eColWidth->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key != VK_RETURN) return;
    // The key is used up here, so Enter in the width field does nothing beyond applying the width.
    Key = 0;
    ApplyWidth();
  };
  // While the width field has the focus, OK is not the default button; otherwise Enter would press
  // it instead of applying the width.
  eColWidth->OnEnter = [this](TObject*) { bOK->SetDefault(false); };
  eColWidth->OnExit = [this](TObject*) { bOK->SetDefault(true); };
  lSchematStr = label(tsColumns, "lSchematStr", QStringLiteral("Schemat sortowania:"), 6, 276);
  cbSortSchemes = Make<TLigComboBox>(this);
  cbSortSchemes->SetName(QStringLiteral("cbSortSchemes"));
  cbSortSchemes->SetParent(tsColumns);
  cbSortSchemes->SetBounds(130, 273, 276, 21);
  cbSortSchemes->OnChange = [this](TObject*) { SchemeChosen(); };
  cbPickList = Make<TLigComboBox>(this);
  cbPickList->SetName(QStringLiteral("cbPickList"));
  cbPickList->SetParent(tsColumns);
  cbPickList->SetVisible(false);
  cbPickList->SetFont(small);
  cbPickList->OnChange = [this](TObject*) { PickListChosen(); };
  cbPickList->OnExit = [this](TObject*) { cbPickList->SetVisible(false); };
  // One hint for each table column, picked by column number in ColumnsMouseMove; the title column
  // has an empty one.
  lbMsg << QStringLiteral("Czy kolumna będzie pokazywana na liście")
        << QStringLiteral("Czy pozycja kolumny ma być stała podczas przewijania poziomego listy")
        << QStringLiteral("Rodzaj sortowania dla kolumny") << QString();
  // The index in the list equals the sort value, from 0 for unsorted to 12 for the sixth position
  // descending.
  for (int v = 0; v <= 12; ++v) lbSortTypes << SortTypeName(v);

  lCurrentScheme = label(tsSortSchemes, "lCurrentScheme", QStringLiteral("Bieżący schemat sortowania:"), 6, 8);
  eCurrentScheme = Make<TLigEdit>(this);
  eCurrentScheme->SetName(QStringLiteral("eCurrentScheme"));
  eCurrentScheme->SetParent(tsSortSchemes);
  eCurrentScheme->SetBounds(6, 26, 400, 21);
  lSchemeList = label(tsSortSchemes, "lSchemeList", QStringLiteral("Lista schematów sortowania:"), 6, 56);
  sgSortSchemes = Make<TLigStringGrid>(this);
  sgSortSchemes->SetName(QStringLiteral("sgSortSchemes"));
  sgSortSchemes->SetParent(tsSortSchemes);
  sgSortSchemes->SetBounds(6, 74, 400, 220);
  sgSortSchemes->SetColCount(1);
  sgSortSchemes->SetFixedCols(0);
  sgSortSchemes->SetFixedRows(0);
  sgSortSchemes->SetRowCount(1);
  sgSortSchemes->SetColWidths(0, 380);
  // Row 0 is the base entry, which RemoveScheme refuses to delete.
  sgSortSchemes->SetCells(0, 0, QStringLiteral("Brak sortowania"));
  bAddCurrentScheme = button(tsSortSchemes, "bAddCurrentScheme", QStringLiteral("Dodaj bieżący"), 414, 24, 126);
  bRemoveScheme = button(tsSortSchemes, "bRemoveScheme", QStringLiteral("Usuń z listy"), 414, 74, 126);
  bAddCurrentScheme->OnClick = [this](TObject*) { AddCurrentScheme(); };
  bRemoveScheme->OnClick = [this](TObject*) { RemoveScheme(); };

  bOK = button(this, "bOK", QStringLiteral("OK"), 470, 346, 86);
  bOK->SetDefault(true);
  // The same button answers Escape, so that key goes through OKClick as well.
  bOK->Cancel = true;
  // The button must not close the dialog by itself; OKClick sets the modal result once the sort
  // positions prove valid.
  bOK->ModalResult = mrNone;
  bOK->OnClick = [this](TObject*) { OKClick(); };
}

// ---------------------------------------------------------------- opening

int TfrmLigGridSetup::ShowModal(TLigGrid* ALigGrid) {
  LigGrid = ALigGrid;
  if (!LigGrid) return mrCancel;
  sgColumns->SetColWidths(colShown, 38);
  sgColumns->SetColWidths(colAnchor, 42);
  sgColumns->SetColWidths(colSort, 160);
  // The title column takes what the other three leave: a table 400 wide gives it 129. It never
  // gets less than 20.
  sgColumns->SetColWidths(colTitle, std::max(20, sgColumns->Width() - 271));
  sgColumns->SetCells(colShown, 0, QStringLiteral("Wid."));
  sgColumns->SetCells(colAnchor, 0, QStringLiteral("Blokuj"));
  sgColumns->SetCells(colSort, 0, QStringLiteral("Sortowanie"));
  sgColumns->SetCells(colTitle, 0, QStringLiteral("Tytuł kolumny"));
  // Both vectors are indexed by descriptor, not by table row, so a sort choice stays with its
  // column when rows are reordered.
  FSortTypes.assign(size_t(LigGrid->DescCount()), 0);
  for (int i = 0; i < LigGrid->DescCount(); ++i) FSortTypes[size_t(i)] = LigGrid->Desc(i)->SortType;
  FEditedSort = FSortTypes;
  UpdateGrid();
  if (sgColumns->RowCount() > 1) sgColumns->SetRow(1);
  UpdateButtons(1);
  cbSortSchemes->Clear();
  if (TSortSchemeList* schemes = LigGrid->SortSchemeList())
    for (int i = 0; i < schemes->Count(); ++i)
      if (TSortScheme* s = schemes->Items(i)) cbSortSchemes->AddItem(s->NameWithDesc(), IntAsStr(i));
  // The place in this combo box is used as the scheme index here, in SchemeChosen and in OKClick,
  // so the items must keep the order of the scheme list.
  cbSortSchemes->SetItemIndex(LigGrid->CurrentSortSchemeIndex());
  const bool schemes = LigGrid->SortSchemesEnabled;
  lSchematStr->SetVisible(schemes);
  cbSortSchemes->SetVisible(schemes);
  // Without schemes the combo box and its label are hidden, so the table grows by 20 pixels and
  // the width controls move down by 39.
  sgColumns->SetHeight(schemes ? 263 : 283);
  lColWidthStr->SetTop(schemes ? 192 : 231);
  eColWidth->SetTop(schemes ? 227 : 266);
  tsSortSchemes->SetTabVisible(LigGrid->SortSchemesCreating());
  pcPages->SetActivePage(tsColumns);
  return TLigForm::ShowModal();
}

// Row 1 is setup order 0. The header, the extra rows below FGridRows and a missing grid give -1,
// which callers take as a row that cannot be edited.
int TfrmLigGridSetup::DescOfRow(int ARow) const {
  if (!LigGrid || ARow < 1 || ARow > FGridRows) return -1;
  return LigGrid->DescIndexBySetupOrder(ARow - 1);
}

// Rebuilds the table from the grid and counts the anchors afresh. Sort values come from
// FEditedSort rather than the descriptors, so choices not yet written survive a move of columns.
void TfrmLigGridSetup::UpdateGrid() {
  if (!LigGrid) return;
  iAnchoredCols = 0;
  FGridRows = LigGrid->AColCount();
  QStringList extras;
  // Descriptors of the extra columns follow the ordinary ones, so extra i sits at AColCount() + i.
  // Only extras that take part in the sorting get a row.
  for (int i = 0; i < LigGrid->ColNamesEx()->Count(); ++i) {
    const int d = LigGrid->AColCount() + i;
    if (d < int(FEditedSort.size()) && FEditedSort[size_t(d)] != 0) extras << IntAsStr(d);
  }
  sgColumns->SetRowCount(1 + FGridRows + int(extras.size()));
  for (int r = 1; r <= FGridRows; ++r) {
    const int d = DescOfRow(r);
    const TColumnDesc* desc = LigGrid->Desc(d);
    if (!desc) {
      MsgWarning(QStringLiteral("(TfrmLigGridSetup.UpdateGrid) General error (y=%1) ").arg(r));
      continue;
    }
    sgColumns->SetCells(colTitle, r, desc->Title);
    sgColumns->SetCells(colShown, r, desc->Visible() && !desc->BlockedVis ? Yes : QString());
    const bool anchored = desc->FixedPos > 0;
    if (anchored) ++iAnchoredCols;
    sgColumns->SetCells(colAnchor, r, anchored ? Yes : QString());
    sgColumns->SetCells(colSort, r, IntAsStr(FEditedSort[size_t(d)]));
  }
  for (int k = 0; k < extras.size(); ++k) {
    const int d = extras[k].toInt();
    const int r = 1 + FGridRows + k;
    sgColumns->SetCells(colShown, r, ExtraMark);
    sgColumns->SetCells(colAnchor, r, ExtraMark);
    sgColumns->SetCells(colSort, r, IntAsStr(FEditedSort[size_t(d)]));
    // The name is shown instead of the title because SetSortCell finds the descriptor of an extra
    // row by this text.
    sgColumns->SetCells(colTitle, r, LigGrid->Desc(d)->ColName);
  }
  sgColumns->Invalidate();
}

void TfrmLigGridSetup::UpdateButtons(int ARow) {
  const TColumnDesc* d = LigGrid ? LigGrid->Desc(DescOfRow(ARow)) : nullptr;
  // Raised while the check box is set from code, so that its OnClick leaves the anchor alone;
  // lowered again at the end.
  FDontChangeAnchor = true;
  if (!d) {
    for (TControl* c : std::initializer_list<TControl*>{bMoveUp, bMoveDown, bShow, bHide, cbAnchored, eColWidth})
      c->SetEnabled(false);
    cbAnchored->SetChecked(false);
    eColWidth->SetText(QString());
  } else {
    // The first row cannot go up, nor the last ordinary row down; the extra rows below take no
    // part in moving.
    bMoveUp->SetEnabled(ARow > 1);
    bMoveDown->SetEnabled(ARow < FGridRows);
    bShow->SetEnabled(!d->Visible() && !d->BlockedVis);
    bHide->SetEnabled(d->Visible() && !d->BlockedVis);
    cbAnchored->SetEnabled(true);
    cbAnchored->SetChecked(d->FixedPos > 0);
    eColWidth->SetEnabled(true);
    eColWidth->SetText(IntAsStr(d->Width));
  }
  FDontChangeAnchor = false;
}

// ---------------------------------------------------------------- editing

void TfrmLigGridSetup::CellClicked(int ACol, int ARow) {
  // Handling a click can move the focus and come back here. The flag stops a second toggle, and
  // the destructor of the local struct clears it on each way out, exceptions included.
  if (FInCellClick) return;
  FInCellClick = true;
  struct TReset {
    bool& F;
    ~TReset() { F = false; }
  } reset{FInCellClick};
  cbPickList->SetVisible(false);
  UpdateButtons(ARow);
  // The header and the extra rows stop here, after UpdateButtons has disabled the controls for
  // them.
  if (DescOfRow(ARow) < 0) return;
  if (ACol == colShown) ToggleVisible(ARow);
  else if (ACol == colAnchor) ToggleAnchor(ARow, true);
  else if (ACol == colSort && LigGrid->FreeSorting) OpenPickList(ARow);
}

void TfrmLigGridSetup::ToggleVisible(int ARow) {
  const int d = DescOfRow(ARow);
  TColumnDesc* desc = LigGrid ? LigGrid->Desc(d) : nullptr;
  if (!desc) return;
  if (desc->Visible()) {
    // Read before hiding, since HideColumn may release the anchor and the old state would be lost.
    const bool wasAnchored = desc->FixedPos > 0;
    LigGrid->HideColumn(d);
    if (wasAnchored) {
      sgColumns->SetCells(colAnchor, ARow, QString());
      iAnchoredCols = std::max(0, iAnchoredCols - 1);
    }
  } else if (!desc->BlockedVis) {
    LigGrid->ShowColumn(d);
  }
  // The descriptor is fetched again after the grid has changed, and the cell shows what the grid
  // really did, not what was asked of it.
  desc = LigGrid->Desc(d);
  if (!desc) return;
  sgColumns->SetCells(colShown, ARow, desc->Visible() && !desc->BlockedVis ? Yes : QString());
  UpdateButtons(ARow);
  sgColumns->Invalidate();
}

void TfrmLigGridSetup::ToggleAnchor(int ARow, bool AFromGrid) {
  const int d = DescOfRow(ARow);
  const TColumnDesc* desc = LigGrid ? LigGrid->Desc(d) : nullptr;
  if (!desc) return;
  const QString name = (*LigGrid->ColNames())[d];
  if (desc->FixedPos > 0) {
    LigGrid->UnAnchorColumn(name);
  } else if (desc->Visible() && iAnchoredCols < MaxAnchored) {
    // A click in the table must also leave a column that is not anchored: with an indicator and 2
    // anchors, 1 + 2 + 1 must be below ColCount, so 5 columns are needed. The check box skips this
    // test.
    const int indicator = LigGrid->Indicator() ? 1 : 0;
    if (!AFromGrid || indicator + iAnchoredCols + 1 < LigGrid->ColCount()) LigGrid->AnchorColumn(name);
  }
  desc = LigGrid->Desc(d);
  if (!desc) return;
  const bool anchored = desc->FixedPos > 0;
  // The cell still holds the state before the change, so it must be compared before it is
  // overwritten. If the grid refused, both agree and the count stays.
  if (anchored != (sgColumns->Cells(colAnchor, ARow) == Yes)) iAnchoredCols += anchored ? 1 : -1;
  sgColumns->SetCells(colAnchor, ARow, anchored ? Yes : QString());
  UpdateButtons(ARow);
  sgColumns->Invalidate();
}

void TfrmLigGridSetup::MoveSelected(int ADelta) {
  const int row = sgColumns->Row();
  const int target = row + ADelta;
  if (DescOfRow(row) < 0 || target < 1 || target > FGridRows) return;
  // Setup orders start at 0 and table rows at 1. The table is rebuilt after the swap, then the
  // selection follows the moved column to its new row.
  LigGrid->SwapColumnsBySetupOrder(row - 1, target - 1);
  UpdateGrid();
  sgColumns->SetRow(target);
  UpdateButtons(target);
}

void TfrmLigGridSetup::ApplyWidth() {
  const int row = sgColumns->Row();
  const int d = DescOfRow(row);
  TColumnDesc* desc = LigGrid ? LigGrid->Desc(d) : nullptr;
  if (!desc) return;
  bool ok = false;
  int w = eColWidth->Text().trimmed().toInt(&ok);
  // A text that is not a whole number counts as 32; either way the width is not set below the
  // column's minimum.
  if (!ok) w = 32;
  LigGrid->SetColWidth((*LigGrid->ColNames())[d], std::max(w, desc->MinWidth));
  // Shows the width the grid holds after the call, which may differ from the typed one.
  eColWidth->SetText(IntAsStr(LigGrid->Desc(d)->Width));
}

void TfrmLigGridSetup::OpenPickList(int ARow) {
  int highest = 0;
  for (int v : RowSortTypes()) highest = std::max(highest, SortPosition(v));
  cbPickList->Clear();
  // Offers the positions in use and one more, so a gap is hard to make: with nothing sorted the
  // values are 0 to 2, with two positions used 0 to 6. The cap of 5 ends the list at 12.
  for (int v = 0; v < 3 + 2 * std::min(highest, 5); ++v) cbPickList->AddItem(SortTypeName(v), IntAsStr(v));
  FPickListCol = colSort;
  FPickListRow = ARow;
  const int current = sgColumns->Cells(colSort, ARow).toInt();
  // Item index and sort value are the same number, which PickListChosen relies on. A value beyond
  // the offered ones leaves the list without a choice.
  cbPickList->SetItemIndex(current < cbPickList->Items().Count() ? current : -1);
  const TRect r = sgColumns->CellRect(colSort, ARow);
  cbPickList->SetBounds(sgColumns->Left() + r.Left, sgColumns->Top() + r.Top, r.Right - r.Left, 21);
  cbPickList->SetVisible(true);
  cbPickList->BringToFront();
}

void TfrmLigGridSetup::PickListChosen() {
  const int v = cbPickList->ItemIndex();
  if (v < 0 || FPickListRow < 1 || DescOfRow(FPickListRow) < 0) return;
  // A sort position belongs to one row only.
  if (SortPosition(v) > 0)
    for (int r = 1; r < sgColumns->RowCount(); ++r)
      if (r != FPickListRow && SortPosition(sgColumns->Cells(colSort, r).toInt()) == SortPosition(v)) SetSortCell(r, 0);
  // Written after the other rows are cleared: giving row 5 position 1, held by row 2, leaves row 2
  // unsorted.
  SetSortCell(FPickListRow, v);
  sgColumns->Invalidate();
}

// Keeps the cell and FEditedSort in step. A value written only to the cell would be lost at the
// next UpdateGrid.
void TfrmLigGridSetup::SetSortCell(int ARow, int AValue) {
  sgColumns->SetCells(colSort, ARow, IntAsStr(AValue));
  int d = DescOfRow(ARow);
  if (d < 0 && ARow > FGridRows) {
    // An extra-column row: its descriptor by its name.
    d = LigGrid->DescIndexByColName(sgColumns->Cells(colTitle, ARow));
  }
  if (d >= 0 && d < int(FEditedSort.size())) FEditedSort[size_t(d)] = AValue;
}

void TfrmLigGridSetup::SchemeChosen() {
  // Each row is cleared first, extras included, so columns outside the chosen scheme do not keep
  // an old position.
  for (int r = 1; r < sgColumns->RowCount(); ++r) SetSortCell(r, 0);
  TSortSchemeList* schemes = LigGrid ? LigGrid->SortSchemeList() : nullptr;
  const TSortScheme* s = schemes ? schemes->Items(cbSortSchemes->ItemIndex()) : nullptr;
  if (!s) return;
  for (int i = 0; i < s->Count(); ++i) {
    const TSortColumnInfo* c = s->GetColumnInfo(i);
    const int d = LigGrid->DescIndexByColName(c->ColName);
    const TColumnDesc* desc = LigGrid->Desc(d);
    // Extra columns are passed over, as they have no row derived from a setup order.
    if (!desc || d >= LigGrid->AColCount()) continue;
    // Scheme column i takes position i + 1: the third one, i = 2, becomes 5 ascending or 6
    // descending. SetupOrder + 1 is the table row, the reverse of DescOfRow.
    if (c->SortDir == sdAsc) SetSortCell(desc->SetupOrder + 1, 2 * i + 1);
    else if (c->SortDir == sdDesc) SetSortCell(desc->SetupOrder + 1, 2 * i + 2);
  }
  sgColumns->Invalidate();
}

// Element r - 1 belongs to table row r, extra rows included; a text that is not a number reads as
// 0.
std::vector<int> TfrmLigGridSetup::RowSortTypes() const {
  std::vector<int> out;
  for (int r = 1; r < sgColumns->RowCount(); ++r) out.push_back(sgColumns->Cells(colSort, r).toInt());
  return out;
}

// ---------------------------------------------------------------- OK and closing

void TfrmLigGridSetup::OKClick() {
  if (!LigGrid) return;
  // Changing the scheme runs the grid's code, during which this form may be destroyed; no member
  // may be touched afterwards until this is checked.
  const TWeakRef<TfrmLigGridSetup> alive(this);
  // With nothing chosen the index is -1, which is raised to the first scheme.
  LigGrid->SetCurrentSortSchemeIndex(std::max(0, cbSortSchemes->ItemIndex()));
  if (!alive) return;
  // With invalid positions no modal result is set, so the dialog stays open for the user to
  // correct them.
  if (SortTypesValid(RowSortTypes())) SetModalResult(mrOk);
  else MsgWarning(QStringLiteral("Nieprawidłowe ustawienia typów sortowania"));
}

void TfrmLigGridSetup::DoClose(TCloseAction& AAction) {
  // Runs before the base class, so the sort types have reached the grid by the time the inherited
  // closing goes on.
  FormClose(AAction);
  TLigForm::DoClose(AAction);
}

void TfrmLigGridSetup::FormClose(TCloseAction&) {
  if (!LigGrid) return;
  // Sort types the user changed, read once in the shown order; a type equal
  // to what the grid holds now (the scheme chosen with OK) is no change.
  bool changed = false;
  // Goes through the ordinary columns only; the values of extra rows are not written back.
  for (int r = 1; r <= FGridRows; ++r) {
    const int d = DescOfRow(r);
    const QString text = sgColumns->Cells(colSort, r);
    bool ok = false;
    const int v = text.toInt(&ok);
    TColumnDesc* desc = LigGrid->Desc(d);
    if (!ok || !desc || d >= int(FSortTypes.size())) {
      MsgWarning(QStringLiteral("(TfrmLigGridSetup.FormClose) General error (idx=%1  strS=%2) ").arg(r).arg(text));
      continue;
    }
    if (v == desc->SortType) continue;
    desc->SortType = v;
    changed = true;
  }
  // Called once after the loop, when all the descriptors hold their new types, so several changes
  // make one temporary scheme.
  if (changed) LigGrid->UseTemporarySortScheme();
}

// ---------------------------------------------------------------- the scheme page

void TfrmLigGridSetup::SchemePageShown() {
  const std::vector<int> types = RowSortTypes();
  if (!SortTypesValid(types)) {
    eCurrentScheme->SetText(QStringLiteral("Błędny schemat sortowania !"));
    return;
  }
  QStringList titles;
  // Positions form the outer loop, so titles come in sorting order, not row order: A with value 3
  // and B with value 1 give B,A.
  for (int p = 1; p <= MaxSortPositions; ++p)
    for (int r = 1; r < sgColumns->RowCount(); ++r)
      if (SortPosition(types[size_t(r - 1)]) == p) titles << sgColumns->Cells(colTitle, r);
  eCurrentScheme->SetText(titles.isEmpty() ? QStringLiteral("Brak sortowania") : titles.join(QLatin1Char(',')));
}

void TfrmLigGridSetup::AddCurrentScheme() {
  const QString text = eCurrentScheme->Text();
  // Schemes are compared by their text alone, so the same titles with other directions count as
  // already listed.
  for (int r = 0; r < sgSortSchemes->RowCount(); ++r)
    if (sgSortSchemes->Cells(0, r) == text) {
      MsgWarning(QStringLiteral("Bieżący schemat sortowania jest już na liście"));
      return;
    }
  sgSortSchemes->SetRowCount(sgSortSchemes->RowCount() + 1);
  sgSortSchemes->SetCells(0, sgSortSchemes->RowCount() - 1, text);
}

void TfrmLigGridSetup::RemoveScheme() {
  const int row = sgSortSchemes->Row();
  // Covers the base entry in row 0 as well as a negative row.
  if (row <= 0) {
    MsgWarning(QStringLiteral("Nie można usunąć bazowego schemtu sortowania"));
    return;
  }
  if (row < sgSortSchemes->RowCount()) sgSortSchemes->RemoveRow(row);
}

// ---------------------------------------------------------------- drawing and hints

void TfrmLigGridSetup::ColumnsMouseMove(int X, int Y) {
  int col = -1, row = -1;
  // The mouse position is shifted by the control's inner offset before the cell is looked up. The
  // header and places outside the cells keep -1 or row 0 and so clear the hint.
  sgColumns->MouseToCell(X - sgColumns->CtLeft(), Y - sgColumns->CtTop(), col, row);
  sgColumns->SetHint(row >= 1 && col >= 0 && col < lbMsg.size() ? lbMsg[col] : QString());
}

// Paints the header as bold text and the other cells by column, turning the stored marks and sort
// values into pictures.
void TfrmLigGridSetup::DrawColumnsCell(int ACol, int ARow, const TRect& R, unsigned AState) {
  TCanvas& c = sgColumns->Canvas();
  const bool title = ARow == 0;
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(title ? sgColumns->FixedColor() : (AState & gdSelected) ? 0xF2CD9F : clWindow);
  c.FillRect(R);
  c.Font() = sgColumns->Font();
  c.Font().SetColor(clBlack);
  const QString text = sgColumns->Cells(ACol, ARow);
  if (title) {
    c.Font().SetStyle(fsBold);
    c.Brush().SetStyle(bsClear);
    c.TextOut(R.Left + 3, R.Top + 2, text);
    if (AState & gdFocused) c.DrawFocusRect(R);
    return;
  }
  const int x = R.Left + 2, y = R.Top + 2;
  // The background is already filled, so text is drawn without a brush of its own and does not
  // cover it.
  c.Brush().SetStyle(bsClear);
  if (ACol == colShown) {
    if (text == Yes) DrawCheck(c, x + 10, y);
    else if (text == ExtraMark) c.TextOut(x + 12, y, ExtraMark);
    else DrawCross(c, x + 10, y);
  } else if (ACol == colAnchor) {
    if (text == Yes) DrawGlyph(c, x + 12, y, "ANCHOR");
    else if (text == ExtraMark) c.TextOut(x + 14, y, ExtraMark);
  } else if (ACol == colSort) {
    const int v = text.toInt();
    // Odd values are ascending, as in SortPosition; 0 draws no arrow, only the name.
    if (v > 0) DrawGlyph(c, x, y, v % 2 == 1 ? "SORT_ASC" : "SORT_DESC");
    // Positions after the first also get their number beside the arrow, counted as in
    // SortTypeName: 3 shows 1 and 12 shows 5.
    if (v > 2) {
      TFont f = c.Font();
      c.Font().SetName(QStringLiteral("Arial"));
      c.Font().SetSize(8);
      c.Font().SetStyle(fsBold);
      c.TextOut(R.Left + 6, y, IntAsStr((v - 1) / 2));
      // The table's font comes back before the sort name is drawn.
      c.Font() = f;
    }
    c.TextOut(R.Left + 22, y, SortTypeName(v));
  } else {
    c.TextOut(x + 1, y, text);
  }
}
