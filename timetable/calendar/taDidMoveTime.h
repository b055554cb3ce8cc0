#pragma once
// "Czesy przejść pomiędzy budynkami": the minutes it takes to get from one
// building to another (D_DISTANCE, one row per ordered pair), which the
// server's conflict search of the timetable counts. A double click off the
// diagonal asks for a time and stores it in one transaction.

#include <QString>
#include <QStringList>

#include "Components/controls/LigForm.h"

class TLigBitBtn;
class TLigLabel;
class TLigPanel;
class TLigStringGrid;

class TfrmDidMoveTime : public TLigForm {
public:
  TfrmDidMoveTime(TComponent* AOwner, TFormStyle AStyle = fsMDIChild);
  QString ClassName() const override { return QStringLiteral("TfrmDidMoveTime"); }
  void AfterConstruction() override;

  TLigStringGrid* sgTimeGrid = nullptr;
  TLigPanel* pnlInfo = nullptr;
  TLigLabel* labInfo = nullptr;
  TLigLabel* labFoot = nullptr;
  TLigBitBtn* btnClose = nullptr;
  // The building codes in the order of the grid's rows and columns.
  QStringList SLCol;

  // Reads the buildings and the times (on show, or just after a child of
  // the main window is made).
  void FormShow();
  // Edits the cell; false when nothing was stored.
  bool EditCell(int ACol, int ARow);
  void sgTimeGridDblClick();

private:
  bool FLoaded = false;
};

// Window kind of the main menu's entry.
constexpr int DidMoveTimeFormKind = 299;
