#pragma once
// The course blocks (D_BLOCKS): the list frame with its owner filter, search
// panel and details pane; the list window of the main menu; and the block
// pick list that embeds the same frame.

#include <QString>
#include <QStringList>
#include <functional>

#include "didactics/offer/taDidListFrame.h"

class TLigBitBtn;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigNav;

// The window kind of the block list.
constexpr int DidBlocksListFormKind = 291;

class TFrameBlocksList : public TDidListFrame {
public:
  explicit TFrameBlocksList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameBlocksList"); }

  // Grid, filter and navigator, then the first read.
  void DoCreate();
  // The owner filter and the host's condition; empty for all blocks.
  QString PrepareFilter() const override;
  // "08" after the rights check and the question.
  void DeleteCurrentBlock();
  // The selected rows as VARGRP_FRMBLKLST, templates of kind "4"/"5".
  void Print() override;
  void ShowDetails() override;
  // Opens the block editor when one is installed (the editor's unit does).
  void OpenEditor(bool AInsert) override;

  TLigEdit*& eName = eSearchName;
  TLigLabel* lDetailsName = nullptr;
  TLigGrid*& gDidBlocks = Grid;
  TLigNav*& navBlocks = Nav;

protected:
  const TDidListShape& Shape() const override;
  void AddDetails() override;
  void DeleteCurrent() override { DeleteCurrentBlock(); }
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
class TfrmPickListBlock : public TDidPickList {
public:
  explicit TfrmPickListBlock(TComponent* AOwner) : TDidPickList(AOwner) {}
  ~TfrmPickListBlock() override;
  QString ClassName() const override { return QStringLiteral("TfrmPickListBlock"); }
  void AfterConstruction() override;
  int ShowModal(bool AMultiChoice);
  void Choose() override;
  void ChooseNull();
  void CancelChoice() override;

  TFrameBlocksList* FrameBlocksList = nullptr;
  TLigBitBtn* btnNull = nullptr;
  bool NullSelected = false;
  bool FSelectNullAllowed = false;
  QString SelectionWhere = QStringLiteral("1=-1");
  QString SimpleCode;
  // The key the pick list last showed, while the program runs.
  static QString LastKey;
};

// Opens the block editor for the list's grid (AInsert: a new block, else
// the current one); installed by the editor's unit.
inline std::function<void(TFrameBlocksList* AFrame, bool AInsert)> BlockEditorHook;

// The block pick list for a multiple choice: the chosen codes, trimmed, in
// code order (empty when cancelled); with ANullAllowed its "none" button,
// whose choice sets ANull and gives no codes.
QStringList PickBlockCodes(bool ANullAllowed, bool& ANull);
