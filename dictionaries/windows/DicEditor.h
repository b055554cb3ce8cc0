#pragma once
// The editor of a configurable dictionary: TfrmDicEditor lists the entries
// (one grid column per dictionary column) and adds, edits and deletes them;
// TfrmDicForm is the record form whose fields are made from the columns.
// Both read the dictionary through the administrative manager, and every
// change clears the server's cached copies and the program's own.
//
//   EditConfigurableDictionary("DIC_PROFTITLE");
//   TDicManager::GetInstance().Invalidate("DIC_PROFTITLE");

#include <QString>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.GenericDic.h"

class TLigBitBtn;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigPanel;

// The window of a dictionary's details (its descriptor's ExtraEditor): it
// shows the details of one entry, or deletes them when the entry goes.
class TDicExtraEditorForm : public TLigForm {
public:
  explicit TDicExtraEditorForm(TComponent* AOwner) : TLigForm(AOwner) {}
  virtual void ShowEntryDetails(TGenericDic& ADictionary, int ACD) = 0;
  virtual void DeleteEntryDetails(int ACD) = 0;
};
// The extra editors by name (letter case ignored); none is registered by the
// program itself. The factory makes a window without an owner.
using TDicExtraEditorFactory = std::function<TDicExtraEditorForm*()>;
void RegisterDicExtraEditor(const QString& AName, TDicExtraEditorFactory AFactory);
void UnregisterDicExtraEditor(const QString& AName);

class TfrmDicEditor : public TLigForm {
public:
  TfrmDicEditor(TComponent* AOwner, const QString& AName);
  QString ClassName() const override { return QStringLiteral("TfrmDicEditor"); }
  void AfterConstruction() override;
  // Parts grid and navigator before the children go, whichever goes first.
  void BeforeDestruction() override;

  // Reads the dictionary anew and fills the labels and the grid.
  void LoadDictionary();
  // Makes the entry of code ACD current; false when no row has it. Before
  // the grid's first paint (which puts the cursor on the first row) it is
  // made current right after it.
  bool SelectEntry(int ACD);
  void AddEntry();
  void EditEntry();
  void DeleteEntry();
  void ShowDetails();
  // May the current row be edited or deleted.
  bool CurrentRowChangeable();
  const TGenericDicPtr& Dictionary() const { return FDictionary; }

  TLigPanel* pTop = nullptr;
  TLigGroupBox* LigGroupBox1 = nullptr;
  TLigLabel* labDicName = nullptr;
  TLigLabel* labDicDescription = nullptr;
  TLigPanel* pMain = nullptr;
  TLigGrid* ogMain = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel* pButtons = nullptr;
  TLigBitBtn* btnOK = nullptr;

protected:
  void DoShow() override;

private:
  void ResizeColumns();
  void RowChange();
  // The reload after a change; the entry of code ACD is current afterwards,
  // else the row the cursor was on.
  void AfterChange(int ACD);
  void NavButtonClick(TLigNavBtn ABtn);
  TGenericDicPtr FDictionary;
  QString FName;
  int FFirstPaintCD = -1;
};

class TfrmDicForm : public TLigForm {
public:
  TfrmDicForm(TComponent* AOwner, TDicDescriptor* ADescriptor);
  QString ClassName() const override { return QStringLiteral("TfrmDicForm"); }
  void AfterConstruction() override;

  int AddEntry();
  int EditEntry(const TDicEntry* AEntry);
  // The code the database gave the entry AddEntry stored; 0 before.
  int InsertedCD() const { return FInsertedCD; }
  // The field made for a column (named after it).
  TControl* Field(const QString& AColumn) const;

  TLigPanel* pTop = nullptr;
  TLigLabel* labTitle = nullptr;
  TLigPanel* pMain = nullptr;
  TLigGroupBox* gbForm = nullptr;
  TLigPanel* pBottom = nullptr;
  TLigBitBtn* btnOK = nullptr;
  TLigBitBtn* btnCancel = nullptr;

private:
  void BuildFields();
  TControl* MakeField(const TDicColumn& AColumn);
  void PlaceField(TControl* AControl, const TDicColumn& AColumn);
  void AlignCaptions();
  void btnOKClick();
  std::unique_ptr<TDicEntry> EntryFromFields() const;
  void InsertEntry(const TDicEntry& AEntry);
  void UpdateEntry(const TDicEntry& AEntry);

  TDicDescriptor* FDicDescriptor = nullptr;
  int FFieldTop = 0;
  int FFieldLeft = 20;
  const TDicEntry* FEditedEntry = nullptr;
  int FMaxCaptionWidth = 0;
  int FOrder = 0;
  int FInsertedCD = 0;
};

// The editor of the dictionary AName, modally, opened on the entry of code
// ACurrentCD (the caller's current value; its first row when no entry has it).
void EditConfigurableDictionary(const QString& AName, int ACurrentCD = -1);
