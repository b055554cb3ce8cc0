#pragma once
// TLigTree: a one-level tree shown as a string grid. Its rows come from
// parallel lists (names, groups, codes, image indexes, keys): a header row
// opens every run of items of one group, and collapsing a group sets the
// heights of its item rows to 0. Columns: 0 icon, 1 code, 2 name, 3 row kind
// ("H" header, "N" item; hidden), 4 key (hidden).

#include <QString>
#include <memory>

#include "Components/grids/LigStringGrid.h"
#include "platform/core/Classes.h"

class TCustomImageList;
class TPopupMenu2007;

class TLigTree : public TLigStringGrid {
public:
  explicit TLigTree(TComponent* AOwner);
  ~TLigTree() override;
  QString ClassName() const override { return QStringLiteral("TLigTree"); }

  TStringList& Items() { return *FItems; }
  TStringList& ItemsGroup() { return *FItemsGroup; }
  TStringList& ItemsCodes() { return *FItemsCodes; }
  TStringList& ItemsImgIndx() { return *FItemsImgIndx; }
  TStringList& ItemsKeys() { return *FItemsKeys; }
  // Copy the list; all but the keys rebuild the rows.
  void SetItems(const TStrings& AValue);
  void SetItemsGroup(const TStrings& AValue);
  void SetItemsCodes(const TStrings& AValue);
  void SetItemsImgIndx(const TStrings& AValue);
  void SetItemsKeys(const TStrings& AValue);

  TColor ColorHeader() const { return FColorHeader; }
  void SetColorHeader(TColor AValue);
  TColor ColorHeader2() const { return FColorHeader2; }
  void SetColorHeader2(TColor AValue);
  TFont& FontHeader() { return FFontHeader; }
  void SetFontHeader(const TFont& AValue);
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int AValue);
  TCustomImageList* ImageList() const { return FImageList; }
  void SetImageList(TCustomImageList* AValue);
  TPopupMenu2007* Menu() const { return FMenu; }
  int HighLight() const { return FHighLight; }

  // The rows Prepare makes when every item has a group.
  int RowsCount() const;
  QString StrRowHeights() const;
  void SetStrRowHeights(const QString& AValue);
  bool IsHeader(int ARow) const;

  void Prepare();
  void CollapseRows(int ARow);
  void ExpandRows(int ARow);
  void CollapseAll(TObject* Sender = nullptr);
  void ExpandAll(TObject* Sender = nullptr);
  QString GetItemImageIndex(int ARow) const;
  void SetItemImageIndex(int ARow, const QString& AValue);

  TNotifyEvent OnAfterFirstPaint;

  void FocusCell(int ACol, int ARow) override;
  bool CanSelectCell(int ACol, int ARow) override;
  void DrawCell(int ACol, int ARow, TGridDrawState AState, const TRect& ARect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

protected:
  virtual void DrawHeaderCell(int ACol, int ARow, TGridDrawState AState, const TRect& ARect);
  virtual void DrawItemCell(int ACol, int ARow, TGridDrawState AState, const TRect& ARect);
  void DoCreate() override;
  void DoDestroy() override;
  void DoFirstPaint() override;

  // The index of the item shown in row ARow, -1 for a header or no item.
  int ItemOfRow(int ARow) const;
  void FocusVisibleItem();
  void ImgIndxChanged();
  void ReportMissingCode(int AItem);

  bool FBlockPaint = false;
  int FMaxGoodRow = -1;
  int FHighLight = -1;
  int FHeaderHeight = 23;
  TColor FColorHeader2 = 0xC60000;
  TColor FColorHeader = 0xF7B6AC;
  TFont FFontHeader;
  TCustomImageList* FImageList = nullptr;
  std::unique_ptr<TStringList> FItemsGroup, FItemsKeys, FItems, FItemsCodes, FItemsImgIndx;
  bool FChanging = false;
  TPopupMenu2007* FMenu = nullptr;
  // The text of the hint shown for a cell too narrow for it.
  QString FHintText;
  // A missing code entry has been reported for the lists as they stand.
  bool FCodeErrorReported = false;
};
