#pragma once
// Waiting for a list's rows in the tests. A grid reads its rows only after its
// first paint, from a timer that the paint starts: a grid on a page just made
// active has none until the window system has painted it and that timer has
// fired, which in an optimised build or under load takes longer than one
// UiTest::ProcessEvents().
#include <QElapsedTimer>

#include "Components/grids/LigGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/UiTest.h"

// Whether the grid has a read to come: one running, or its first, which its
// first paint starts (the grid on the screen and not painted yet) or whose
// timer has not fired yet.
inline bool GridReadPending(const TLigGrid* AGrid) {
  if (AGrid->RequestingRows()) return true;
  if (!AGrid->FirstRequestPending() || !AGrid->Visible()) return false;
  const TTimer* first = AGrid->FirstReadTimer();
  if (first && first->Enabled()) return true;
  return AGrid->BeforeFirstPaint() && AGrid->Showing();
}

// Until the grid has its rows (at most five seconds).
inline void SettleGrid(TLigGrid* AGrid) {
  QElapsedTimer t;
  t.start();
  do UiTest::ProcessEvents();
  while (GridReadPending(AGrid) && t.elapsed() < 5000);
}
