#pragma once
// The grid's temporary-columns mode for one scope: on at construction, off
// at every way out (unless the grid is gone by then).

#include <memory>

#include "Components/grids/LigGrid.h"

class TTempColumnsScope {
public:
  explicit TTempColumnsScope(TLigGrid* AGrid) : FGrid(AGrid), FAlive(AGrid->AliveToken()) {
    AGrid->BeginTempColumns();
  }
  ~TTempColumnsScope() { End(); }
  TTempColumnsScope(const TTempColumnsScope&) = delete;
  TTempColumnsScope& operator=(const TTempColumnsScope&) = delete;
  void End() {
    if (FGrid && !FAlive.expired()) FGrid->EndTempColumns();
    FGrid = nullptr;
  }

private:
  TLigGrid* FGrid;
  std::weak_ptr<bool> FAlive;
};
