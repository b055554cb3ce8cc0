#pragma once
// The filter protocol and the list filter.
//
// Filter controls sit next to a list's grid; the window asks each of them
// for its piece of the WHERE body (BuildFilter), joins the pieces with
// " and ", and the form base keeps each control's state under its own entry
// of the user's layout string. Every condition writes integers bare and any
// other key or value as an SQL literal with its apostrophes doubled; a key
// that already is a well-formed literal passes unchanged.
//
// TLigFilter is an edit-like control whose drop-down holds a check list of
// dictionary entries; it yields "F in (...)" or, negated, "F not in (...)".

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Components/edits/LigEdit.h"
#include "Components/controls/LigForm.h"
#include "Components/filters/LigListBox.h"
#include "foundation/text/LibStringList.h"

// ---------------------------------------------------------------- protocol

// An integer literal: an optional minus and digits only.
bool IsSqlInteger(const QString& AValue);
// A literal in apostrophes whose inner apostrophes are all doubled.
bool IsSqlLiteral(const QString& AValue);
// An integer bare, a well-formed literal as it stands, anything else quoted.
QString SqlKeyValue(const QString& AValue);
// A well-formed literal as it stands, anything else quoted (integers too).
QString SqlQuotedKey(const QString& AValue);
// Splits a comma list of integers and well-formed literals (blanks around
// the items allowed); false, with AItems emptied, for anything else.
bool ParseSqlValueList(const QString& AList, QStringList& AItems);
// A comma list whose every item goes through SqlKeyValue. Items are cut at
// the commas outside literals.
QString SqlValueList(const QString& AList);
// Drops a leading " AND " (any case), then a leading " OR ".
void StripFilterJoin(QString& AFilter);
// The protocol's steps 2 to 4: strip, append " and " + ACondition, strip.
void AppendFilterCondition(QString& AFilter, const QString& ACondition);

// The drop-down window of a control: borderless, owned by the control,
// stay-on-top when the control's window is (or when AStayOnTop), closed
// when it loses activation unless AKeepOpen says otherwise, freed on
// closing after AClosed ran. Null when the control sits on no window.
template <class TWindow>
TWindow* MakeDropDownWindow(TLigControl* AControl, std::function<void()> AClosed, bool AStayOnTop = false,
                            std::function<bool()> AKeepOpen = nullptr) {
  TCustomForm* parentForm = GetParentForm(AControl);
  if (!parentForm) return nullptr;
  TWindow* w = Make<TWindow>(AControl);
  w->BorderStyle = bsNone;
  if (AStayOnTop || parentForm->FormStyle() == fsStayOnTop) w->SetFormStyle(fsStayOnTop);
  w->OnDeactivate = [w, AKeepOpen](TObject*) {
    if (!AKeepOpen || !AKeepOpen()) w->Close();
  };
  w->OnClose = [AClosed](TObject*, TCloseAction& AAction) {
    AAction = caFree;
    if (AClosed) AClosed();
  };
  return w;
}
// The look of the filters that show their choice as text: no caption
// space, no caret, no tab stop, room for the drop-down button.
inline void SetUpFilterEdit(TLigEdit& AEdit) {
  AEdit.UseCarret = false;
  AEdit.AutoSelect = false;
  AEdit.SetMarginRight(21);
  AEdit.CaptionSpace = false;
  AEdit.SetTabStop(false);
}

// Cuts a window from its control before the control goes.
inline void ReleaseDropDownWindow(TCustomForm* AWindow) {
  if (!AWindow) return;
  AWindow->OnClose = nullptr;
  AWindow->OnDeactivate = nullptr;
}

// One entry of a list filter.
struct TFilterItem {
  QString ID;
  QString Name;
  QString Short;
  bool ARC = false;
  bool Chosen = false;
};

class TFilterItemList : public std::vector<TFilterItem> {
public:
  // The first entry whose ID equals AID exactly; -1 when none.
  int IndexOfID(const QString& AID) const;
};

// ---------------------------------------------------------------- list filter

class TLigCheckBox;
class TLigPanel;

class TLigFilter : public TLigEdit, public ILayoutParticipant {
public:
  explicit TLigFilter(TComponent* AOwner);
  ~TLigFilter() override;
  QString ClassName() const override { return QStringLiteral("TLigFilter"); }

  // Lists with "|" between the entries; a blank archival list counts as none.
  void InitItems(const QString& AIDs, const QString& ANames, const QString& AShortcuts, const QString& AArchivals);
  void InitItems(const TStrings& AIDs, const TStrings& ANames, const TStrings& AShortcuts,
                 const TStrings* AArchivals);
  void SetItems(const TStrings* AItems);
  void SetItemsShort(const TStrings* AItems);
  const TStringListEx& Items() const { return *FItems; }
  const TStringListEx& ItemsShort() const { return *FItemsShort; }
  void SetItemsIDs(const QString& AValues, const QString& ASeparator);
  void ChangeItemName(int AIndex, const QString& ANewName, const QString& ANewShort);
  void ChangeItemShort(int AIndex, const QString& ANewShort);

  void ChooseKeys(const QString& AKey);
  void ChooseOne(const QString& AKey);
  void SelectKey(const QString& AKey);
  void DeselectKey(const QString& AKey);
  void SelectItemsByKeys(const TStrings& AItems);
  void SetBoldItems(const QString& AIDs);
  const QString& BoldFlags() const { return FstrBold; }

  bool All() const { return AllChecked() || NoneChecked(); }
  bool AllChecked() const;
  bool NoneChecked() const;
  int ChoosenCount() const;
  QString FirstChoosenID() const;
  bool IsItemChecked(int AIndex) const;
  void SetItemChecked(int AIndex, bool AValue);
  int GetItemIntID(int AIndex) const;
  bool GetChoosenKey(const QString& AKey) const;
  QString IDsForSelectedItems() const;
  QString KeysForSelectedItems() const;
  QString ShortForSelectedItems() const;
  QString ChoosenItems() const;
  std::unique_ptr<TStringList> SelectedItemsKeys() const;

  bool NegationEnabled() const { return FHandleNegation; }
  void SetNegationEnabled(bool AValue);
  // The user's "Nie zawiera" choice.
  bool FilterNegative() const { return FHandleNegation && FLastShowNot; }
  // True when the choice drops rows: anything but all or nothing checked,
  // and, negated, anything checked (every entry negated shows no row).
  bool Restricts() const;
  void SetFilterNegative(bool AValue);
  bool HandleArchival() const { return FHandleArchival; }
  bool ShowArchival() const { return FLastShowARC; }
  void SetShowArchival(bool AValue);
  bool CaptionNegative() const { return FCaptionNegative; }

  int ShortcutLimit() const { return FShortcutLimit; }
  void SetShortcutLimit(int AValue);
  QString CaptionAll() const { return FCaptionAll; }
  void SetCaptionAll(const QString& AValue);
  QString CaptionNone() const { return FCaptionNone; }
  void SetCaptionNone(const QString& AValue);
  QString ItemSeparator() const { return FItemSeparator; }
  void SetItemSeparator(const QString& AValue);
  int DropDownCount = 12;
  bool SaveFilter = true;
  int MinChoices = 0, MaxChoices = 0;

  // The filter protocol.
  void BuildFilter(const QString& AFieldName, QString& AFilter) const;
  bool IsSelected() const;
  void Reset();
  void ResetAll(bool ASilent);
  void SaveLayout(QString& ALayout) override;
  void LoadLayout(const QString& ALayout) override;
  void SetModified(bool AValue) override;
  void UpdateModified() override;
  TNotifyEvent OnCloseUp;

  QString GetLayoutNew() const;
  QString GetLayoutOld() const;
  void LoadLayoutNew(const QString& S);
  void LoadLayoutOld(const QString& S);
  static bool IsNewLayout(const QString& S);

  // The shown entries and the check list behind the drop-down.
  const TFilterItemList& ShownItems() const { return FIListVis; }
  TLigListBox* ListBox() const { return FListBox; }
  TFilterItemList FIList;

  // The drop-down: a borderless window owned by the filter.
  void RollDown();
  void RollUp(bool AFocusSelf);
  bool IsExpanded() const { return Visible() && bDroppedDown; }
  TForm* DropDownForm() const { return FDropDownForm; }
  // The boxes "Nie zawiera" and "Pokaż archiwalne" of the open drop-down.
  TLigCheckBox* NotCheckBox() const { return FNotCheckBox; }
  TLigCheckBox* ArchivalCheckBox() const { return FCheckBox; }

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override { (void)Key; }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoEnter() override;
  void DoExit() override;
  // The caption without caret or selection: red while negated; the focused
  // text area drawn as a selection.
  void PaintText() override;
  void PaintSelection() override {}
  void DoPaint() override;
  virtual void PrepareListBox();
  void FillListBox();
  void RebuildText();
  void DropDownClose();

  QString FstrCheckedPrev;
  bool FNotCheckedPrev = false;
  QString FstrBold;
  TForm* FDropDownForm = nullptr;
  TLigListBox* FListBox = nullptr;
  TLigPanel* FPanel = nullptr;
  TLigCheckBox* FCheckBox = nullptr;
  TLigCheckBox* FNotCheckBox = nullptr;
  std::unique_ptr<TStringListEx> FItems, FItemsShort;
  TFilterItemList FIListVis;
  int FShortcutLimit = 4;
  QString FCaptionAll = QStringLiteral("Wszystkie");
  QString FCaptionNone = QStringLiteral("Wszystkie");
  QString FItemSeparator = QStringLiteral(" + ");
  bool FHandleArchival = false;
  bool FHandleNegation = false;
  bool bDroppedDown = false;
  bool FFocusingListBox = false;  // focus moving into the check list
  std::uint32_t FCloseTC = 0;
  bool FLastShowARC = true;
  bool FLastShowNot = false;
  bool FCaptionNegative = false;
};
