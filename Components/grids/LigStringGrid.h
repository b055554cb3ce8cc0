/*
 * Holds the grid's state in vectors that must agree with the counts: FColWidths and FCells have
 * FColCount entries, while FRowHeights and each column of FCells have FRowCount. ResizeCells
 * changes them together, so the counts should not be set elsewhere. Callers work through the
 * setters, which clamp values and refresh layout or painting, and through handlers that may veto
 * focus and selection or take over drawing. Subclasses can override DrawCell, FocusCell,
 * CanSelectCell and IsSelected, which the input and painting code calls.
 */
#pragma once
// TLigStringGrid: the owner-drawn grid of text cells for small, fully loaded
// tables. Every cell lives in memory; leading fixed rows and columns do not
// scroll; one cell has the focus and, with MultiSelect, a set of cells is
// selected. It scrolls horizontally by pixels and vertically by rows, the
// vertical slider following the focused row.

#include <QString>
#include <functional>
#include <vector>

#include "Components/controls/LibGeneral.h"
#include "Components/filters/LigScrollBox.h"

class TStrings;
class TStringList;
class TTableCSV;

// Bits that are combined with or: a cell that is both selected and focused has the state 3. Fixed
// cells are drawn with gdFixed alone.
enum TGridDrawStateItem : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
using TGridDrawState = unsigned;
// Says what counts as selected while MultiSelect is on and no cell is in the list: the focused
// cell or nothing.
enum TEmptySelectionBhv { esbFocusedAsSelected, esbNoneSelected };

using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;
using TFocusCellEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;
using TCanFocusCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& Allow)>;

class TLigStringGrid : public TCustomLigScrollBox {
public:
  explicit TLigStringGrid(TComponent* AOwner);
  ~TLigStringGrid() override;
  QString ClassName() const override { return QStringLiteral("TLigStringGrid"); }

  // Cells outside the table read empty; writes there are ignored.
  QString Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const QString& AValue);
  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int AValue);
  int RowHeights(int ARow) const;
  void SetRowHeights(int ARow, int AValue);

  int Col() const { return FCol; }
  void SetCol(int AValue);
  int Row() const { return FRow; }
  void SetRow(int AValue);
  // The column before the last change made by SetCol; a change forced by SetColCount is not
  // recorded.
  int PrevCol() const { return FPrevCol; }
  int PrevRow() const { return FPrevRow; }
  int ColCount() const { return FColCount; }
  void SetColCount(int AValue);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int AValue);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int AValue);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int AValue);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int AValue);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int AValue);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int AValue);
  int TopRow() const { return FTopRow; }
  void SetTopRow(int AValue);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool AValue);
  TLigBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TLigBevelKind AValue);
  // Changes made through this reference do not repaint the grid; SetFixedFont does.
  TFont& FixedFont() { return FFixedFont; }
  void SetFixedFont(const TFont& AValue);
  bool Fixed3D() const { return FFixed3D; }
  void SetFixed3D(bool AValue);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool AValue);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor AValue);
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor AValue);
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor AValue);
  TEmptySelectionBhv EmptySelectionBhv = esbFocusedAsSelected;
  // Holds only cells picked with MultiSelect, in the order they were added. It stays empty when
  // the focused cell merely counts as selected.
  const std::vector<TPoint>& SelectedCells() const { return FSelectedCells; }
  int FixedColsWidth() const { return FFixedColsWidth; }
  int FixedRowsHeight() const { return FFixedRowsHeight; }

  // The whole table as text: ";" between cells, "^" between rows.
  QString CellStr() const;
  void SetCellStr(const QString& AValue);

  // Replaces the default drawing of fixed and scrollable cells alike; the grid then adds only the
  // grid lines.
  TDrawCellEvent OnDrawCell;
  TFocusCellEvent OnFocusCell;
  // Allow arrives as true, and a handler refuses by setting it to false. Without a handler
  // everything is allowed.
  TCanFocusCellEvent OnCanFocusCell, OnCanSelectCell;

  virtual void DrawCell(int ACol, int ARow, TGridDrawState AState, const TRect& ARect);
  virtual void FocusCell(int ACol, int ARow);
  virtual bool CanSelectCell(int ACol, int ARow);
  virtual bool IsSelected(int ACol, int ARow);
  bool IsFocused(int ACol, int ARow) const { return ACol == FCol && ARow == FRow; }
  int SelectedCount() const;
  bool ToggleSelectedCell(int ACol, int ARow);
  bool AddSelectedCell(int ACol, int ARow);
  // Does not repaint; the caller has to call Invalidate to show the change.
  void DeselectAll() { FSelectedCells.clear(); }

  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  TRect CellRect(int ACol, int ARow) const;
  // A new list (the caller's) with the column's cells, row by row.
  TStringList* CreateColSL(int ACol) const;
  void FillCol(int ACol, const TStrings& AList);
  void ClearCells();
  void DrawCellDef(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
  void RemoveRow(int ARow);
  // Removes the scrollable rows; the fixed rows stay.
  void RemoveAllRows();
  void FillFromCSV(const TTableCSV* ATableCSV, const QString& AColumnsCSV, int AFirstRow);
  void FillRowFromCSV(int ARecNo, const TTableCSV* ATableCSV, const QString& AColumnsCSV, int AFirstRow);

  void SetEnabled(bool AValue) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoAfterPaint() override;
  void DoFirstPaint() override;
  void Loaded() override;
  void FontChanged() override;
  void DoPosHorChanged() override;
  void DoPosVerChanged() override;

  void ResizeCells(int ACols, int ARows);
  int ColLeft(int ACol) const;
  // The drawing colour: Color, darkened by 12 while disabled or blocked.
  TColor DrawColor() const { return ColorEn(); }
  // Guards direct access to FCells; -1, used for no focus or no hit, fails it.
  bool CellInTable(int ACol, int ARow) const {
    return ACol >= 0 && ARow >= 0 && ACol < FColCount && ARow < FRowCount;
  }
  int IndexOfSelected(int ACol, int ARow) const;

  TLigBevelKind FBevelKind = bkDefault;
  int FBevelSize = 2;
  // Either one is -1 when the table has no columns or no rows.
  int FCol = 1, FRow = 1;
  bool FFixed3D = true;
  bool FTransparent = false;
  int FColCount = 0, FRowCount = 0;
  int FPrevCol = 1, FPrevRow = 1;
  int FFixedCols = 0;
  int FDefaultRowHeight = 18, FDefaultColWidth = 60;
  // Applies to the lines drawn after OnDrawCell; DrawCellDef draws lines one pixel wide.
  int FGridLineWidth = 1;
  int FFixedRows = 0;
  TColor FFixedColor = clBtnFace;
  TColor FGridLineColor = clBtnShadow;
  TFont FFixedFont;
  // The first row shown below the fixed rows. Row positions are counted from it, not from a pixel
  // offset.
  int FTopRow = 1;
  // Sums of the fixed sizes, kept so that layout need not add them up each time. They must be
  // renewed whenever a fixed size or count changes.
  int FFixedColsWidth = 0, FFixedRowsHeight = 0;
  QString FLoadedCellStr;
  bool FHasLoadedCellStr = false;
  TColor FSelectionColor = clHighlight;
  bool FMultiSelect = false;
  // X is the column and Y the row. Each cell appears at most once, which RemoveRow and
  // ToggleSelectedCell rely on.
  std::vector<TPoint> FSelectedCells;
  std::vector<int> FRowHeights;
  std::vector<int> FColWidths;
  // Indexed by column first and then by row, as in FCells[ACol][ARow].
  std::vector<std::vector<QString>> FCells;
  bool FSkipFocusCheck = false;
  bool FMovingSlider = false;
  bool FInResize = false;
};
