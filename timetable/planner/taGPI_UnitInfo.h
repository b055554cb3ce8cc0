#pragma once
// The planner's info popup "Wybrane zajęcia + SCHOWEK": a tool window on top
// of the planner with the details of the unit of the last selected term and
// the unit clipboard with its keys.

#include <QString>

#include "platform/ui/Forms.h"

class TLabel;
class TLigLabel;
class TButton;
class TPanel;
class TGPIUnit;
class TGPIGrid;

class TfrmGPI_UnitInfo : public TForm {
public:
  explicit TfrmGPI_UnitInfo(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmGPI_UnitInfo"); }

  // The planner engine, for its icons (the window's own role).
  TGPIGrid* GPIMainForm = nullptr;
  TLabel *labCode = nullptr, *labOwner = nullptr, *labClosing = nullptr, *labOfferCD = nullptr,
         *labOfferTitle = nullptr, *labNSTUD = nullptr, *labNASS = nullptr, *labHR = nullptr,
         *labQueueDN = nullptr, *labREM = nullptr;
  // Database texts (TOOL_ShowTextInControl).
  TLigLabel *labMjrSetDest = nullptr, *labMjrSetRest = nullptr, *labGrpSetDest = nullptr, *labGrpSetRest = nullptr;
  TLabel* labUtsTch[6] = {};
  TLabel* labUtsDay[6] = {};
  TPanel* pnlClipboard = nullptr;
  TLabel* labCopiedUnitCode = nullptr;
  TButton *btnCopy = nullptr, *btnPasteNew = nullptr, *btnPasteTerm = nullptr;

  TGPIUnit* GPIUnit() const { return FGPIUnit; }
  void SetGPIUnit(TGPIUnit* AValue);
  void FormCreate();
  void FormShow();
  void FormPaint(TCanvas& ACanvas);

  void AfterConstruction() override;

protected:
  void Paint() override;

private:
  TGPIUnit* FGPIUnit = nullptr;
};
