#pragma once
// The planner window "Tarvo: Układanie planów zajęć": the view and scheme
// choosers, the filter panel turned into the grid engine's reading filters,
// the grid with its day tabs, header and hour axis, the action buttons and
// their keys, and the unit info popup. Every action goes to the engine.

#include <QString>
#include <memory>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TImage;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigFilter;
class TLigLabel;
class TLigPanel;
class TLigPickFilter;
class TLigSpeedButton;
class TPaintBox;
class TPanel;
class TScrollBox;
class TGPIGrid;
class TUDI;
class TfrmGPI_UnitInfo;

// The window kind of the planner.
constexpr int GPIFormKind = 21;

class TfrmGPI : public TLigForm {
public:
  explicit TfrmGPI(TComponent* AOwner, TFormStyle AStyle = fsMDIChild);
  ~TfrmGPI() override;
  QString ClassName() const override { return QStringLiteral("TfrmGPI"); }
  void AfterConstruction() override;

  void FormCreate();
  void ReloadConfig() override;
  void FormShow();
  void cbPlanLayoutChange();
  void cbPlacesChange(bool AByUser = true);
  void cbGroupsChange(bool AByUser = true);
  void cbTeachersChange(bool AByUser = true);
  void cbTimeGridChange();
  void PrepareFiltres();
  void GridSelectionChanged();
  // Applies the filter panel: the days read again from the server.
  void acAppFilterExecute();
  void acAddUnitExecute();
  void acRemvUnitExecute();
  void acRefreshAllExecute();
  void acToggleInfoFormExecute();
  void acResizeUDIModeExecute();
  void EditCopyExecute();
  // The print options, then the plan drawn into the report window's preview;
  // the info popup hidden meanwhile.
  void acPrintExecute();
  // The popup shows the info of the unit chosen last while its button is down.
  bool InfoFormOn() const;
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);

  std::unique_ptr<TGPIGrid> GPIGrid;
  TfrmGPI_UnitInfo* UnitInfo = nullptr;

  TLigPanel *pTop = nullptr, *pFilters = nullptr, *pBottom = nullptr;
  TLigComboBox *cbPlanLayout = nullptr, *cbPlaces = nullptr, *cbTimeGrid = nullptr, *cbGroups = nullptr,
               *cbTeachers = nullptr;
  TLigCheckBox *chbAutonumbers = nullptr, *chbCheckConflicts = nullptr;
  TLigSpeedButton* btnToggleInfo = nullptr;

  TLigComboBox *ocbSem = nullptr, *ofDestination = nullptr, *ofRegKind = nullptr, *ofLock = nullptr;
  TLigFilter *ofOwner = nullptr, *ofCrsFrm = nullptr, *ofDow = nullptr, *ofMajors = nullptr, *ofBranch = nullptr,
             *ofSemNo = nullptr, *ofSystem = nullptr, *ofType = nullptr;
  TLigPickFilter *ofGroup = nullptr, *ofGrpSet = nullptr, *ofMjrSet = nullptr, *ofPlace = nullptr, *ofBlock = nullptr,
                 *ofOffer = nullptr, *ofTeacher = nullptr;
  TLigDatePicker* ofDate = nullptr;
  TLigBitBtn* btnApplyFilter = nullptr;

  TPaintBox *PaintBoxTabs = nullptr, *PaintBox = nullptr;
  TImage *ImageHead = nullptr, *ImageHours = nullptr;
  TPanel *pnlHead = nullptr, *pnlHours = nullptr;
  TScrollBox* ScrollBox = nullptr;

  TActionList* ActionList = nullptr;
  TAction *acAppFilter = nullptr, *acAddUnit = nullptr, *acRemvUnit = nullptr, *acEditUnit = nullptr,
          *acRefreshAll = nullptr, *acToggleInfoForm = nullptr, *acMoveUnitDay = nullptr, *acCopyUnitDay = nullptr,
          *acResizeUDIMode = nullptr, *EditCopy = nullptr, *EditPaste = nullptr, *EditPasteDay = nullptr,
          *acPrint = nullptr, *acFreePlace = nullptr;

  // The two check boxes as the last planner window left them.
  static bool CheckConflictsRemembered, AutoNumbersRemembered;

protected:
  void DoShow() override;
  void DoClose(TCloseAction& AAction) override;
  bool CloseQuery() override;
  void Resize() override;

private:
  void BuildLayout();
  void BuildFilters();
  void BuildActions();
  void SchemeChange(TLigComboBox* ACombo, bool AByUser);
  // The picked codes into a pick filter: ASeparator between them.
  void PickInto(TLigPickFilter* AFilter, int APick);
  bool FShown = false;
  bool FFilterModified = false;
  bool FChangingView = false;
};

// Registers the planner as window kind 21 of the main menu, with the main
// window's activation hook of its info popup.
void RegisterPlannerWindow();
void RemovePlannerWindow();
