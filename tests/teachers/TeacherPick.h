#pragma once
// The teacher pick list answered in a modal responder: the row of ACode
// made current (once the grid has its rows) and chosen.

#include "Components/grids/LigGrid.h"
#include "teachers/register/taPickListTeacher.h"
#include "tests/security/SearchBarCheck.h"

inline void ChooseInTeacherPick(TfrmPickListTeacher* APick, const QString& ACode) {
  TLigGrid* g = APick->Grid();
  SettleGrid(g);
  for (int row = g->FixedRows(); row < g->FixedRows() + g->CachedRowsCurrent(); ++row)
    if (g->GetCell("CODE", row).trimmed() == ACode) g->GoToDataRow(row);
  APick->btnChooseClick();
}
