#pragma once
// TLigListBox: the owner-drawn list of text items: single or multiple
// selection, optional check boxes, type-ahead search, keyboard and wheel
// navigation; items with a leading "_" are shown grey without it. The
// vertical position is the current item (or the first visible one), the
// horizontal position scrolls long texts by pixels. Check and selection
// flags ("T"/"N") travel with their items when items are inserted or
// deleted.

#include <QStringList>
#include <functional>
#include <memory>

#include "Components/controls/LibGeneral.h"
#include "Components/filters/LigScrollBox.h"
#include "foundation/text/LibStringList.h"

class TLigListBox;

using TDrawItemEvent = std::function<void(TLigControl* Control, TCanvas& Canvas, int Index, const TRect& Rect)>;
using TItemFontAndColor = std::function<void(int Index, TFont& Font, TColor& ColorBG)>;

// The item texts; every change keeps the list box's flags in step.
class TLigListBoxItems : public TStringListEx {
public:
  explicit TLigListBoxItems(TLigListBox* AOwner);
  int Add(const QString& S) override;
  void Insert(int AIndex, const QString& S) override;
  void Delete(int AIndex) override;
  void Clear() override;
  void Exchange(int AIndex1, int AIndex2) override;
  void Move(int ACurIndex, int ANewIndex) override;

private:
  TLigListBox* FOwner;
};

class TLigListBox : public TCustomLigScrollBox {
public:
  explicit TLigListBox(TComponent* AOwner);
  ~TLigListBox() override;
  QString ClassName() const override { return QStringLiteral("TLigListBox"); }

  TLigListBoxItems& Items() { return *FItems; }
  const TLigListBoxItems& Items() const { return *FItems; }
  virtual void SetItems(const TStrings& AItems);
  int Count() const { return FItems->Count(); }

  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AValue);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int AValue);
  int FirstVisible() const { return FFirstVisible; }
  void SetFirstVisible(int AValue);
  bool CheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool AValue);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool AValue) { FMultiSelect = AValue; }
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool AValue);
  TLigBevelKind BevelKind() const { return FBevelKind; }
  void SetBevelKind(TLigBevelKind AValue);
  int BevelSize() const { return FBevelSize; }
  bool ItemFollowMouse = false;
  bool WheelLaunchesClick = true;

  int ItemAtPos(int X, int Y, bool AExisting) const;
  TRect ItemRect(int AIndex) const;
  TRect CheckBoxRect(int AIndex) const;

  int CheckedCount() const;
  QString GetCheckedStr() const;
  bool IsItemChecked(int AIndex) const;
  void SetItemChecked(int AIndex, bool AValue);
  virtual void CheckAll(const QString& AValue);
  bool IsItemSelected(int AIndex) const;
  void SetItemSelected(int AIndex, bool AValue);
  void SelectAll(const QString& AValue);
  int SelectedCount() const;

  TDrawItemEvent OnDrawItem;
  TItemFontAndColor OnItemFontAndColor;
  TNotifyEvent OnCheckChange;
  TNotifyEvent OnChange;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void Resize() override;

  // The current item is being moved by a key (the click it raises is no
  // choice made with the mouse).
  bool ItemChangeByKey() const { return FItemChangeByKey; }

  // Called by the item list.
  void ItemsInserted(int AIndex);
  void ItemsDeleted(int AIndex);
  void ItemsCleared();
  void ItemsExchanged(int AIndex1, int AIndex2);
  void ItemsMoved(int ACurIndex, int ANewIndex);

protected:
  virtual void DrawItem(int AIndex);
  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoAfterPaint() override;
  void DoFirstPaint() override;
  void Loaded() override;
  void FontChanged() override;
  void DoPosHorChanged() override;
  void DoPosVerChanged() override;
  void ExtendFlags();
  void Relayout();
  void AdjustHeight(int AOldHeight);
  void MoveCurrent(int AIndex);

  std::unique_ptr<TLigListBoxItems> FItems;
  int FItemHeight = 18;
  TLigBevelKind FBevelKind = bkDefault;
  int FFirstVisible = 0;
  int FBevelSize = 2;
  int FItemIndex = -1;
  bool FIntegralHeight = false;
  int FBlockBounds = 0;
  bool FCheckBoxes = false;
  QStringList FChecked;
  QStringList FSelected;
  bool FMultiSelect = false;
  QString FSearchString;
  std::uint32_t FSearchTime = 0;
  bool FNoClick = false;
  bool FItemChangeByKey = false;
  bool FWheelChange = false;
  bool FSettingSlider = false;
};
