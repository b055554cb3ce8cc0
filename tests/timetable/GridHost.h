#pragma once
// A form hosting the planner's grid engine as the planner window lays it
// out: the day tabs on top, the column header, the hour axis on the left and
// the grid's paint box in a scroll box.

#include <memory>

#include "foundation/table/DbTable.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScrollBox.h"
#include "timetable/planner/taGPI_Grid.h"

struct TGridHost {
  TForm* Form = nullptr;
  TPaintBox* Tabs = nullptr;
  TImage* Head = nullptr;
  TImage* Hours = nullptr;
  TScrollBox* Box = nullptr;
  TPaintBox* Grid = nullptr;
  std::unique_ptr<TGPIGrid> Engine;

  explicit TGridHost(bool AReadTables, int AWidth = 1600, int AHeight = 620) {
    Form = Make<TForm>(nullptr);
    Form->SetName(QStringLiteral("frmPlannerHost"));
    Form->SetBounds(0, 0, AWidth, AHeight);
    Tabs = Make<TPaintBox>(Form);
    Tabs->SetName(QStringLiteral("pbTabs"));
    Tabs->SetParent(Form);
    Tabs->SetBounds(0, 0, AWidth, 24);
    // The header and the hour axis move inside their panels with the grid's scrolling.
    auto* head = Make<TPanel>(Form);
    head->SetName(QStringLiteral("pnlHead"));
    head->SetParent(Form);
    head->BevelOuter = bvNone;
    head->SetBounds(40, 26, AWidth - 40, 37);
    Head = Make<TImage>(Form);
    Head->SetName(QStringLiteral("imgHead"));
    Head->SetParent(head);
    Head->SetBounds(0, 14, AWidth - 40, 23);
    auto* hours = Make<TPanel>(Form);
    hours->SetName(QStringLiteral("pnlHours"));
    hours->SetParent(Form);
    hours->BevelOuter = bvNone;
    hours->SetBounds(0, 63, 40, AHeight - 63);
    Hours = Make<TImage>(Form);
    Hours->SetName(QStringLiteral("imgHours"));
    Hours->SetParent(hours);
    Hours->SetBounds(0, 0, 40, AHeight - 63);
    Box = Make<TScrollBox>(Form);
    Box->SetName(QStringLiteral("sbGrid"));
    Box->SetParent(Form);
    Box->SetBounds(40, 63, AWidth - 40, AHeight - 63);
    Grid = Make<TPaintBox>(Form);
    Grid->SetName(QStringLiteral("pbGrid"));
    Grid->SetParent(Box);
    Grid->SetBounds(0, 0, 100, 100);
    Grid->SetColor(clWhite);
    Engine = std::make_unique<TGPIGrid>(Grid, Tabs, Head, Hours, AReadTables);
    Engine->ScrollBox = Box;
  }
  ~TGridHost() {
    Engine.reset();
    Form->Free();
  }
};

// The ID of the demo's time-grid scheme of that name; empty when there is none.
inline QString SchemeIdByName(TGPIGrid& G, const QString& AName) {
  const TDbTable& t = *G.TimeGrid->FDBTabTGSchemes;
  for (int i = 0; i < t.Count(); ++i)
    if (t.GetField(i, QStringLiteral("NAME")).trimmed() == AName) return t.GetField(i, QStringLiteral("ID")).trimmed();
  return QString();
}
