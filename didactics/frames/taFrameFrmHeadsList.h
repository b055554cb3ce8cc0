#pragma once
// The study-plan frame heads (D_FRMHEAD): the list frame with its owner and
// archive filters, the code search the frame pick list relies on, the
// navigator's insert, edit and delete (through "08", with the definitions
// and semester control), the printout of the frames' definitions and the
// operations menu with the copy of a frame; and the list window of the
// main menu.

#include <QString>

#include "didactics/offer/taDidListFrame.h"

class TLigComboBox;
class TMenuItem;
class TPopupMenu;

// The window kind of the frame heads' list.
constexpr int DidFrmHeadsListFormKind = 296;

// The frame owner condition over the didactic units chosen in the filter:
// " or (<alias>DUNV=u and <alias>DFAC=f and <alias>DINS=i)" (the faculty and
// the institute when not 0), the first " or " dropped; empty when none.
QString FrameOwnerCondition(const TLigFilter* AFilter, const QString& AAlias);

class TFrameFrmHeadsList : public TDidListFrame {
public:
  explicit TFrameFrmHeadsList(TComponent* AOwner) : TDidListFrame(AOwner) {}
  QString ClassName() const override { return QStringLiteral("TFrameFrmHeadsList"); }

  void DoCreate();
  void DoDestroy() {}
  void ReloadConfig() override;
  QString PrepareFilter() const override;
  void ShowDetails() override {}
  // The definitions of the chosen heads as VARGRP_FRMHEADSLIST, "4"/"13".
  void Print() override;
  void OpenEditor(bool AInsert) override;
  // Enter in the code field: the grid searched by code, the search panel
  // hidden; other keys do nothing.
  void oeCodeKeyUp(Word& AKey);
  // "Kopiowanie ramówki": the current frame under a new code and name.
  void mniCopyFrameClick();

  TLigComboBox* ocbArc = nullptr;
  TLigPanel *pAddictionalBts = nullptr, *pButtons = nullptr;
  TLigBitBtn* btnOperation = nullptr;
  TPopupMenu* pmOperations = nullptr;
  TMenuItem* mniCopyFrame = nullptr;
  TLigGrid*& ogDidFrmHeads = Grid;
  TLigEdit*& oeCode = eCode;
  TLigNav*& LigNav = Nav;
  TLigPanel*& pNavigator = pBottom;
  TLigPanel*& pSearching = pSearch;

protected:
  const TDidListShape& Shape() const override;
  void AddFilters() override;
  void AddBottomButtons() override;
  void AddDetails() override {}
  void DeleteCurrent() override;
};

// "Dydaktyka: lista ramówek programowych".
class TfrmDidFrmHeadsList : public TLigForm {
public:
  TfrmDidFrmHeadsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidFrmHeadsList"); }
  void AfterConstruction() override;
  TFrameFrmHeadsList* FrameFrmHeadsList = nullptr;
  bool FAsReportFilter = false;
};
