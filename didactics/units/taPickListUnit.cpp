/*
 * Builds a modal pick window around the embedded units list and hands the choice over as
 * SimpleCode, SelectionWhere or the units themselves. ShowModal resets the outcome before Choose
 * or CancelChoice settles it. The units are extracted from the embedded list on request, so the
 * window must still exist when they are asked for.
 */
#include "didactics/units/taPickListUnit.h"

#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"

QString TfrmPickListUnit::LastKey;

TfrmPickListUnit::~TfrmPickListUnit() = default;

void TfrmPickListUnit::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListUnit"));
  SetBounds(0, 0, 1000, 680);
  pHeader = PlaceControl<TLigPanel>(this, this, "pHeader", 0, 0, 1000, 26);
  pHeader->SetAlign(alTop);
  lHeader = PlaceControl<TLigLabel>(this, pHeader, "lHeader", 8, 5, 900, 16);
  lHeader->SetCaption(QStringLiteral("Wybierz zajęcia na które zapisać studentów z zajęć wybranych na głównej liście"));
  FrameUnitsList = EmbedDidListFrame<TFrameUnitsList>(this, "FrameUnitsList");
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh, onbSearch, onbFilters, onbCount})
    shown |= NavBit(b);
  PreparePick(FrameUnitsList, shown, QString(), 0);
  // The extra buttons follow each other under the navigator.
  int left = 4;
  // Each button starts 4 pixels after the one before: if the first is 100 wide, it stands at 4 and
  // the second at 108.
  for (TLigBitBtn* b : {FrameUnitsList->btnOperations, FrameUnitsList->btnQuickMarks, FrameUnitsList->btnMail}) {
    b->SetLeft(left);
    left += b->Width() + 4;
  }
  // The first rows read: the unit chosen last becomes current when it is among them.
  TLigGrid* g = FrameUnitsList->gUnits;
  g->OnAfterFirstRequest = [this, g](TObject*) {
    if (LastKey.isEmpty()) return;
    FrameUnitsList->eCode->SetText(LastKey);
    // A negative row means the unit is not among the rows read, and the current row then stays as
    // it is.
    const int row = g->FindRowWithKeyValues(LastKey);
    if (row >= 0) g->SelectCell(1, row);
  };
  FrameUnitsList->ReloadConfig();
}

int TfrmPickListUnit::ShowModal(bool AMultiChoice) {
  Choosen = false;
  SimpleCode = QStringLiteral("NULL");
  SelectionWhere = QStringLiteral("1=-1");
  // Codes kept from an earlier showing would otherwise be returned for the new choice.
  FSelectedCodes.reset();
  if (!FilterExclude.trimmed().isEmpty()) {
    FrameUnitsList->SetBaseFilter(FilterExclude);
    FrameUnitsList->ApplyFilter();
  }
  return ShowPick(AMultiChoice, QStringLiteral("Lista wyboru zajęć"), QStringLiteral("Lista wyboru zajęć"));
}

void TfrmPickListUnit::Choose() {
  TLigGrid* g = FrameUnitsList->gUnits;
  const int row = g->CurrentRow();
  if (row >= 0) LastKey = g->GetCell(QStringLiteral("ID"), row).trimmed();
  TakeChoice(QStringLiteral("CODE"), SimpleCode, SelectionWhere, nullptr);
}

void TfrmPickListUnit::CancelChoice() { DropChoice(SimpleCode, SelectionWhere, QStringLiteral("NULL")); }

// The first call after ShowModal builds the list, even an empty one when nothing is chosen, and
// later calls return the same object. The reference is valid only until the next ShowModal.
const QStringList& TfrmPickListUnit::GetSelectedCodes() {
  if (!FSelectedCodes) {
    FSelectedCodes = std::make_unique<QStringList>();
    if (Choosen) {
      const auto units = GetSelectedUnitData();
      for (int i = 0; i < units->GetCount(); ++i) *FSelectedCodes << units->GetItem(i).UnitCode;
    }
  }
  return *FSelectedCodes;
}

std::unique_ptr<TUnitCodeDataList> TfrmPickListUnit::GetSelectedUnitData() {
  // Without a choice the caller gets an empty list, not a null pointer.
  if (!Choosen) return std::make_unique<TUnitCodeDataList>();
  return FrameUnitsList->ExtractSelectedUnitCodesData();
}
