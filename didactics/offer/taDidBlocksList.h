#pragma once
// The course blocks (D_BLOCKS): the list frame with its owner filter, search
// panel and details pane; the list window of the main menu; and the block
// pick list that embeds the same frame.

#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;

// The window kind of the block list.
constexpr int DidBlocksListFormKind = 291;

// The owner filter of the offer's lists: for each chosen didactic unit
// " or (DUNV=u and DFAC=f and DINS=i)" (faculty and institute when not 0),
// the first " or " dropped; empty when none is chosen.
QString DidUnitOwnerCondition(const TLigFilter* AFilter);
// Fills the owner filter with the didactic units, names indented by four
// blanks a level.
void FillDidUnitOwnerFilter(TLigFilter* AFilter);

class TFrameBlocksList : public TLigFrame {
public:
  explicit TFrameBlocksList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameBlocksList"); }
  void AfterConstruction() override;

  // Grid, filter and navigator, then the first read.
  void DoCreate();
  // A host's own condition, added to the owner filter.
  void SetBaseFilter(const QString& AFilter);
  // The owner filter and the host's condition; empty for all blocks.
  QString PrepareFilter() const;
  void ApplyFilter();
  void LigNavButtonClick(int AButton);
  // "08" after the rights check and the question.
  void DeleteCurrentBlock();
  // The selected rows as VARGRP_FRMBLKLST, templates of kind "4"/"5".
  void Print();
  void ShowDetails();
  void ShowSearch(TLigEdit* AEdit);
  void HideSearch();
  // Opens the block editor when one is installed (the editor's unit does).
  void OpenEditor(bool AInsert);

  TLigPanel *pFilters = nullptr, *pSearch = nullptr, *pDetails = nullptr, *pBottom = nullptr;
  TLigFilter* ofOwner = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClose = nullptr;
  TLigEdit *eCode = nullptr, *eName = nullptr;
  TLigLabel* lDetailsName = nullptr;
  TLigGrid* gDidBlocks = nullptr;
  TLigNav* navBlocks = nullptr;
  TActionList* ActionList = nullptr;
  TAction* acApplyFilter = nullptr;
  bool FPanelFilters = true, FPanelSearching = true, FPanelDetails = true, FFilterModified = false;
  bool FbCreating = false;

private:
  void SetFilterModified(bool AValue);
  QString FBaseFilter;
};

// "Dydaktyka - bloki kursów": the block list as a child of the main window.
class TfrmDidBlocksList : public TLigForm {
public:
  TfrmDidBlocksList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidBlocksList"); }
  void AfterConstruction() override;
  TFrameBlocksList* FrameBlocksList = nullptr;
  bool FAsReportFilter = false;
};

// "Lista wyboru bloku kursów": the block list for a choice; "Wybierz kursy
// bez przypisanego bloku" when the caller allows it.
class TfrmPickListBlock : public TLigForm {
public:
  explicit TfrmPickListBlock(TComponent* AOwner);
  ~TfrmPickListBlock() override;
  QString ClassName() const override { return QStringLiteral("TfrmPickListBlock"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void Choose();
  void ChooseNull();
  void CancelChoice();

  TFrameBlocksList* FrameBlocksList = nullptr;
  TLigBitBtn *btnChoose = nullptr, *btnNull = nullptr, *btnCancel = nullptr;
  bool FMultiChoice = false;
  bool Choosen = false;
  bool NullSelected = false;
  bool FSelectNullAllowed = false;
  QString SelectionWhere = QStringLiteral("1=-1");
  QString SimpleCode;
  // The key the pick list last showed, while the program runs.
  static QString LastKey;

private:
  using TLigForm::ShowModal;
  bool FPositioned = false;
};

// Opens the block editor for the list's grid (AInsert: a new block, else
// the current one); installed by the editor's unit.
inline std::function<void(TFrameBlocksList* AFrame, bool AInsert)> BlockEditorHook;

// The block pick list for a multiple choice: the chosen codes, trimmed, in
// code order (empty when cancelled); with ANullAllowed its "none" button,
// whose choice sets ANull and gives no codes.
QStringList PickBlockCodes(bool ANullAllowed, bool& ANull);
