/*
 * Runs a modal window around the embedded list of frame heads and leaves the outcome in Choosen,
 * SimpleCode and SelectionWhere. ShowModal clears these first, so afterwards a caller reads either
 * what btnChooseClick stored or the cleared values. The row current at destruction is kept in
 * static fields, and the next window returns to it after its grid's first request.
 */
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
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbCount}) shown |= NavBit(b);
  f->LigNav->SetVisibleButtons(shown);
  btnCancel = PlaceControl<TLigBitBtn>(this, f->pButtons, "btnCancel", 4, 2, 108, 30);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
  f->pButtons->SetWidth(232);
  btnChoose = PlaceControl<TLigBitBtn>(this, f->pButtons, "btnChoose", 4, 2, 108, 30);
  // Both buttons are placed at 4, so Cancel moves right of Choose: Choose ends at 4 + 108 = 112,
  // Cancel spans 120 to 228 and fits the panel's 232.
  btnCancel->SetLeft(120);
  btnChoose->SetCaption(QStringLiteral("&Wybierz"));
  btnChoose->OnClick = [this](TObject*) { btnChooseClick(); };
  TLigGrid* g = f->ogDidFrmHeads;
  // The mode is tested at the click, because ShowModal sets it after this handler is installed.
  g->OnDblClick = [this](TObject*) {
    if (!FMultiChoice) btnChooseClick();
  };
  g->OnAfterFirstRequest = [this](TObject*) { AfterFirstRequest(); };
  ReloadConfig();
}

void TfrmPickListFrame::BeforeDestruction() {
  // The row has to be read before DoDestroy takes the list down. It is kept after a cancel too,
  // while an empty grid leaves the earlier values.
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
  // No row meets this condition, so a caller that uses it without a choice selects nothing.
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
  // In multiple choice SimpleCode stays "NULL" and SelectionWhere alone carries the chosen rows.
  if (!FMultiChoice) SimpleCode = g->GetCurrentRowCell(QStringLiteral("CODE")).trimmed();
  SelectionWhere = g->SQL_SelectionWhere();
  Choosen = true;
  SetModalResult(mrOk);
}

void TfrmPickListFrame::btnCancelClick() {
  ClearChoice();
  SetModalResult(mrCancel);
}
