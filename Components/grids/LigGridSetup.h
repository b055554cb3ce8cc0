#pragma once
// TfrmLigGridSetup: the modal "Ustawienia kolumn" window of a data grid.
// The user shows, hides, moves, sizes and anchors the grid's columns (each
// change reaches the grid at once), sets the columns' sort types (they
// reach the grid when the window closes) and picks the sort scheme (made
// current with OK).

#include <QString>
#include <QStringList>
#include <vector>

#include "Components/controls/LigForm.h"

class TLigGrid;
class TLigStringGrid;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigLabel;
class TPageControl;
class TTabSheet;

class TfrmLigGridSetup : public TLigForm {
public:
  explicit TfrmLigGridSetup(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmLigGridSetup"); }
  void AfterConstruction() override;

  // Prepares the window for the grid and shows it; the modal result.
  int ShowModal(TLigGrid* ALigGrid);

  // The names of the sort types: 0 "Bez sortowania", 1 and 2 the main
  // ascending and descending, then the auxiliary ones up to 12.
  static QString SortTypeName(int AValue);
  // The sort positions ((value + 1) div 2, counted as far as 6) of the
  // values cover 1 to the highest one without a gap.
  static bool SortTypesValid(const std::vector<int>& AValues);

  TPageControl* pcPages = nullptr;
  TTabSheet* tsColumns = nullptr;
  TTabSheet* tsSortSchemes = nullptr;
  TLigStringGrid* sgColumns = nullptr;
  TLigBitBtn* bMoveUp = nullptr;
  TLigBitBtn* bMoveDown = nullptr;
  TLigBitBtn* bShow = nullptr;
  TLigBitBtn* bHide = nullptr;
  TLigCheckBox* cbAnchored = nullptr;
  TLigLabel* lColWidthStr = nullptr;
  TLigEdit* eColWidth = nullptr;
  TLigLabel* lSchematStr = nullptr;
  TLigComboBox* cbSortSchemes = nullptr;
  TLigComboBox* cbPickList = nullptr;
  TLigLabel* lCurrentScheme = nullptr;
  TLigLabel* lSchemeList = nullptr;
  TLigEdit* eCurrentScheme = nullptr;
  TLigStringGrid* sgSortSchemes = nullptr;
  TLigBitBtn* bAddCurrentScheme = nullptr;
  TLigBitBtn* bRemoveScheme = nullptr;
  TLigBitBtn* bOK = nullptr;
  QStringList lbMsg;
  QStringList lbSortTypes;

  // The form's handlers, also for tests that drive the window.
  void UpdateGrid();
  void UpdateButtons(int ARow);
  void CellClicked(int ACol, int ARow);
  void ToggleVisible(int ARow);
  void ToggleAnchor(int ARow, bool AFromGrid);
  void MoveSelected(int ADelta);
  void ApplyWidth();
  void OpenPickList(int ARow);
  void PickListChosen();
  void SchemeChosen();
  void OKClick();
  void FormClose(TCloseAction& AAction);
  void SchemePageShown();
  void AddCurrentScheme();
  void RemoveScheme();
  // The sort types of the rows, in the shown order.
  std::vector<int> RowSortTypes() const;
  int AnchoredCols() const { return iAnchoredCols; }
  int PickListRow() const { return FPickListRow; }

protected:
  void DoClose(TCloseAction& AAction) override;

private:
  // The descriptor index shown in a row; -1 for a title or extra-column row.
  int DescOfRow(int ARow) const;
  int GridRowCount() const { return FGridRows; }
  void SetSortCell(int ARow, int AValue);
  void DrawColumnsCell(int ACol, int ARow, const TRect& ARect, unsigned AState);
  void ColumnsMouseMove(int X, int Y);

  TLigGrid* LigGrid = nullptr;
  int FPickListCol = -1, FPickListRow = -1;
  // Each descriptor's sort type when the window was filled first.
  std::vector<int> FSortTypes;
  // Each descriptor's sort type as the user set it in the window.
  std::vector<int> FEditedSort;
  bool FDontChangeAnchor = false;
  int iAnchoredCols = 0;
  int FGridRows = 0;
  bool FInCellClick = false;
};
