#pragma once
// What the list windows' search bars share in the tests: the grid settled
// after a read, and one search through the bar's shortcut and Enter.
#include <functional>
#include <gtest/gtest.h>

#include "Components/controls/LigForm.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/UiTest.h"
#include "tests/support/GridSettle.h"

// One search: the grid under another sort scheme and the bar closed
// (AHide), Ctrl+AKey opens the bar at AEdit, AValue typed and Enter pressed;
// the grid is then under AScheme with AValue in AColumn of its current row.
struct TSearchBarCase {
  const char* Name;
  int Key;
  TLigEdit* Edit;
  QString Column, Value;
  int Scheme;
};
inline void CheckSearchBar(TLigForm* AWindow, TLigGrid* AGrid, TLigPanel* ABar, const std::function<void()>& AHide,
                           const TSearchBarCase& ACase) {
  SCOPED_TRACE(ACase.Name);
  AGrid->QuietChangeSortScheme(ACase.Scheme == 0 ? 1 : 0);
  AGrid->Refresh();
  SettleGrid(AGrid);
  AHide();
  UiTest::KeyClick(AWindow, ACase.Key, Qt::ControlModifier);
  UiTest::ProcessEvents();
  EXPECT_TRUE(ABar->Visible());
  EXPECT_EQ(AWindow->FocusedControl, ACase.Edit);
  ACase.Edit->SetText(ACase.Value);
  UiTest::KeyClick(AWindow, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  SettleGrid(AGrid);
  EXPECT_EQ(AGrid->CurrentSortSchemeIndex(), ACase.Scheme);
  EXPECT_EQ(AGrid->GetCurrentRowCell(ACase.Column), ACase.Value);
}
