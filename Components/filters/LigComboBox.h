#pragma once
// TLigComboBox: the owner-drawn combo box: texts shown to the user, each
// with a key the program stores and sends to SQL. In filter mode it adds
// "field=key" to a list's WHERE body and keeps the chosen index in the
// user's layout. The drop-down is a TLigListBox in a borderless window made
// for each opening.

#include <QString>
#include <memory>

#include "Components/edits/LigEdit.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigListBox.h"

enum TLigComboBoxStyle { csDropDownList, csDropDown, csSimple, csOwnerDrawFixed, csOwnerDrawVariable };
enum TComboKeyType { cktString, cktInteger, cktBoolean };

class TLigComboBox : public TLigEdit, public ILayoutParticipant {
public:
  explicit TLigComboBox(TComponent* AOwner);
  ~TLigComboBox() override;
  QString ClassName() const override { return QStringLiteral("TLigComboBox"); }

  static const QString ErrorText;  // "!! Błąd !!"
  static constexpr TColor ErrorColor = RGB(255, 176, 176);

  const TStringList& Items() const { return *FItems; }
  void SetItems(const TStrings& AItems);
  const TStringList& KeyItems() const { return *FKeyItems; }
  void SetKeyItems(const TStrings& AKeys);

  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int AValue);
  // As ItemIndex, then OnClick and (on a change) OnChange.
  void SetItemIndexCh(int AValue);
  QString SelectedKey() const;
  void SetSelectedKey(const QString& AValue) { SelectItemByKey(AValue); }
  QString Key() const { return SelectedKey(); }
  QString ValueDB() const { return SelectedKey(); }
  void SelectItemByKey(const QString& AKeyValue);
  void SelectItemByKey(int AKeyValue) { SelectItemByKey(QString::number(AKeyValue)); }
  int iKey() const;
  void SetiKey(int AValue) { SelectItemByKey(QString::number(AValue)); }
  bool bKey() const;
  void SetbKey(bool AValue);
  bool Empty() const { return FItemIndex < 0; }
  bool InErrorState() const { return FErrorState; }
  QString GetItemByKey(const QString& AKey) const;
  QString GetKey(int AIndex) const;

  void AddItem(const QString& AItemStr, const QString& AKeyItem);
  void AddItem(const QString& AItemStr, bool AKeyItem);
  void InsertItem(int AIndex, const QString& AItemStr, const QString& AKeyItem);
  void InsertItem(int AIndex, const QString& AItemStr, bool AKeyItem);
  void DeleteItem(int AIndex);
  bool DeleteKey(const QString& AKey);
  void ChangeItem(int AIndex, const QString& AItemStr, const QString& AKeyItemStr);
  void Clear();
  void SetSortedItemsAndKeys(const TStrings& AItems, const TStrings& AKeyItems);
  void SetSortedItemsAndKeys(const QString& AItemsCRLF, const QString& AKeyItemsCRLF);

  // The text: StoreText without the change event; ChangeText with it.
  void StoreText(const QString& S) override;
  void ChangeText(const QString& S) override;

  TLigComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TLigComboBoxStyle AValue) { FStyle = AValue; }
  // Only the drop-down-list style takes a number: the text shows it in the
  // DataType's format and the selection stays; the other styles ignore it.
  void SetValue(double AValue);
  bool IsFilter() const { return FIsFilter; }
  void SetIsFilter(bool AValue);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int AValue) { FDropDownCount = std::max(1, AValue); }
  bool NotNull = false;
  QString NotNullValue = QStringLiteral("0");
  bool SaveFilter = true;
  bool SaveDefaultChoice = false;
  int ItemHeight = 18;
  TComboKeyType KeyType = cktString;
  TNotifyEvent OnSelect, OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TItemFontAndColor OnItemFontAndColor;

  // The filter protocol.
  void BuildFilter(const QString& AFieldName, QString& AFilter) const;
  bool IsSelected() const;
  void Reset();
  void SaveLayout(QString& ALayout) override;
  void LoadLayout(const QString& ALayout) override;
  void SetModified(bool AValue) override;
  void UpdateModified() override;
  QString PreviousText() const { return FPreviousText; }

  bool Validate(bool AFocus) override;

  // The drop-down list.
  void DropDown();
  void CloseUp(bool AFocusSelf);
  bool DroppedDown() const { return bDroppedDown; }
  TLigListBox* ListBox() const { return FListBox; }
  TForm* ComboForm() const { return FComboForm; }

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  QString GetTextToPaint() const override;
  // The rest of the item the typed text begins with, proposed after it.
  QString HintText() const { return FHintText; }

protected:
  void DoCreate() override;
  void DoDestroy() override;
  void DoPaint() override;
  void DoEnter() override;
  void DoExit() override;
  void PadKeys();
  void EnterErrorState();
  void LeaveErrorState();
  bool KeysDistinct() const;
  void ListBoxClick();

  std::unique_ptr<TStringList> FItems, FKeyItems;
  int FItemIndex = -1;
  bool FItemIndexChanging = false;
  QString FPreviousText;
  bool FIsFilter = false;
  int FDropDownCount = 12;
  TLigComboBoxStyle FStyle = csDropDownList;
  TLigListBox* FListBox = nullptr;
  TForm* FComboForm = nullptr;
  int FStartingItemIndex = -1;
  QString FSearchString;
  std::uint32_t FSearchTime = 0;
  TColor FPrevColor = clWindow;
  bool FErrorState = false;
  QString FHintText;
  bool bDroppedDown = false;
  std::uint32_t FCloseTC = 0;
  bool FClosing = false;
};
