#pragma once
// A data grid on a real offscreen window, with helpers that define columns
// and fill rows the way a window in simple mode does.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "Components/grids/LigGrid.h"
#include "tests/Components/grids/GridsFixture.h"

class LigGridTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    Grid = PlaceControl<TLigGrid>(Form, QStringLiteral("gList"), 10, 10, 420, 300);
  }
  // Columns by a comma list; every row of AColumns is (name, values of the
  // data rows from row 1 on).
  void Fill(const QString& ANames, const std::vector<std::pair<QString, QStringList>>& AColumns) {
    Grid->SetGridColumns(ANames, QString(), QString());
    Grid->SetSimpleMode(true);
    int rows = 0;
    for (const auto& c : AColumns) rows = std::max(rows, int(c.second.size()));
    Grid->SetRowCount(Grid->FixedRows() + rows);
    for (const auto& c : AColumns)
      for (int r = 0; r < c.second.size(); ++r) Grid->SetCell(c.first, Grid->FixedRows() + r, c.second[r]);
  }
  // The visible state of every grid column: (name, OrderOnGrid, FixedPos, visible).
  struct TColState {
    QString Name;
    int Order, FixedPos;
    bool Visible;
    bool operator==(const TColState&) const = default;
  };
  std::vector<TColState> Columns() const {
    std::vector<TColState> out;
    for (int i = 0; i < Grid->AColCount(); ++i) {
      const TColumnDesc* d = Grid->Desc(i);
      out.push_back({(*Grid->ColNames())[i], d->OrderOnGrid, d->FixedPos, d->Visible()});
    }
    return out;
  }
  bool HasBox(const QString& APart) const {
    for (const TMessageCall& c : Boxes.Calls())
      if (c.Text.contains(APart)) return true;
    return false;
  }
  TLigGrid* Grid = nullptr;
};
