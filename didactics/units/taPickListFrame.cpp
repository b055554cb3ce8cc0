#include "didactics/units/taPickListFrame.h"

#include "Components/edits/LigLabel.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "foundation/sql/DbSQL.h"
#include "shell/tools/taTools_Grid.h"

// ---------------------------------------------------------------- the frame

void TFrameFrmHeadsList::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 760, 480);
  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 0, 760, 38);
  pNavigator->SetAlign(alTop);
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 3, 220, 32);
  lCode = PlaceControl<TLigLabel>(this, pNavigator, "lCode", 236, 11, 86, 16);
  lCode->SetCaption(QStringLiteral("Kod ramówki :"));
  oeCode = PlaceControl<TLigEdit>(this, pNavigator, "oeCode", 324, 8, 120, 22);
  oeCode->SetCharCase(ecUpperCase);
  oeCode->SetMaxLength(20);
  oeCode->OnKeyUp = [this](TObject*, Word& AKey, TShiftState) { oeCodeKeyUp(AKey); };
  pButtons = PlaceControl<TLigPanel>(this, pNavigator, "pButtons", 640, 2, 116, 34);
  pButtons->SetAlign(alRight);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 4, 2, 108, 30);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  ogDidFrmHeads = PlaceControl<TLigGrid>(this, this, "ogDidFrmHeads", 0, 38, 760, 442);
  ogDidFrmHeads->SetAlign(alClient);
  LigNav->SetLigGrid(ogDidFrmHeads);
}

void TFrameFrmHeadsList::BeforeDestruction() {
  // The grid goes before the navigator's bar: they forget each other first.
  if (LigNav) LigNav->SetLigGrid(nullptr);
  if (ogDidFrmHeads) ogDidFrmHeads->SetLigNavigator(nullptr);
  TLigFrame::BeforeDestruction();
}

void TFrameFrmHeadsList::DoCreate() {
  TLigGrid* g = ogDidFrmHeads;
  g->SetGridColumns(QStringLiteral("CODE,NAME"), QStringLiteral("ID"), QStringLiteral("Kod,Nazwa"));
  g->DefineSQL_Fields(QStringLiteral("CODE,NAME,ID"), QStringLiteral("CODE,NAME,ID"));
  g->SQL_Table = QStringLiteral("D_FRMHEAD");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColWidth(QStringLiteral("CODE"), 120);
  g->SetColWidth(QStringLiteral("NAME"), 400);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Kod"), {"CODE", "ID"}, {"CODE", "ID"}, {" ", "0"}, {dtString, dtInteger},
                     {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("ID"), QStringLiteral("D_FRMHEAD"), ogDidFrmHeads->SQL_Filter);
  };
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbCount}) shown |= NavBit(b);
  LigNav->SetVisibleButtons(shown);
  g->Refresh();
}

void TFrameFrmHeadsList::oeCodeKeyUp(Word& AKey) {
  if (AKey != 13) return;
  TOOL_GridSearchOnEnter(13, 0, oeCode, ogDidFrmHeads, false, false);
}

// ---------------------------------------------------------------- the pick list

void TfrmPickListFrame::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListFrame"));
  SetCaption(QStringLiteral("Lista wyboru ramówki programowej"));
  BorderStyle = bsSizeable;
  Position = poOwnerFormCenter;
  SetBounds(0, 0, 760, 480);
  FrameFrmHeadsList = Make<TFrameFrmHeadsList>(this);
  TFrameFrmHeadsList* f = FrameFrmHeadsList;
  f->SetName(QStringLiteral("FrameFrmHeadsList"));
  f->SetParent(this);
  f->SetAlign(alClient);
  f->DoCreate();
  f->btnClose->SetVisible(false);
  btnCancel = PlaceControl<TLigBitBtn>(this, f->pButtons, "btnCancel", 4, 2, 108, 30);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
  f->pButtons->SetWidth(232);
  btnChoose = PlaceControl<TLigBitBtn>(this, f->pButtons, "btnChoose", 4, 2, 108, 30);
  btnCancel->SetLeft(120);
  btnChoose->SetCaption(QStringLiteral("&Wybierz"));
  btnChoose->OnClick = [this](TObject*) { btnChooseClick(); };
  TLigGrid* g = f->ogDidFrmHeads;
  g->OnDblClick = [this](TObject*) {
    if (!FMultiChoice) btnChooseClick();
  };
  g->OnAfterFirstRequest = [this](TObject*) { AfterFirstRequest(); };
  ReloadConfig();
}

void TfrmPickListFrame::BeforeDestruction() {
  TLigGrid* g = FrameFrmHeadsList ? FrameFrmHeadsList->ogDidFrmHeads : nullptr;
  if (g && g->CachedRowsCurrent() > 0) {
    LastKeys = g->KeyValuesOfRow(g->CurrentRow());
    LastCode = g->GetCurrentRowCell(QStringLiteral("CODE")).trimmed();
  }
  if (FrameFrmHeadsList) FrameFrmHeadsList->DoDestroy();
  TLigForm::BeforeDestruction();
}

void TfrmPickListFrame::ClearChoice() {
  Choosen = false;
  SimpleCode = QStringLiteral("NULL");
  SelectionWhere = QStringLiteral("1=-1");
}

int TfrmPickListFrame::ShowModal(bool AMultiChoice) {
  ClearChoice();
  FMultiChoice = AMultiChoice;
  SetCaption(AMultiChoice ? QStringLiteral("Lista wyboru ramówek programowych")
                          : QStringLiteral("Lista wyboru ramówki programowej"));
  FrameFrmHeadsList->ogDidFrmHeads->SetSelectingAllowed(AMultiChoice);
  btnChoose->SetEnabled(true);
  return TLigForm::ShowModal();
}

// The code of the row shown last goes into the code field and is searched
// as on Enter, then the row of its key becomes current.
void TfrmPickListFrame::AfterFirstRequest() {
  if (FPositioned || LastKeys.isEmpty()) return;
  FPositioned = true;
  TFrameFrmHeadsList* f = FrameFrmHeadsList;
  f->oeCode->SetText(LastCode);
  Word enter = 13;
  f->oeCodeKeyUp(enter);
  f->ogDidFrmHeads->SelectRowWithKeyValues(LastKeys);
}

void TfrmPickListFrame::btnChooseClick() {
  TLigGrid* g = FrameFrmHeadsList->ogDidFrmHeads;
  if (g->CachedRowsCurrent() <= 0) return;
  if (!FMultiChoice) SimpleCode = g->GetCurrentRowCell(QStringLiteral("CODE"));
  SelectionWhere = g->SQL_SelectionWhere();
  Choosen = true;
  SetModalResult(mrOk);
}

void TfrmPickListFrame::btnCancelClick() {
  ClearChoice();
  SetModalResult(mrCancel);
}
