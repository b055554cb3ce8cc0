#pragma once
// The student edit window's diploma processes and registry report errors:
// the sub-tab "Dyplomowania" of "Tok studiów" (the student's rows of
// E_DISSERTATION with the chosen one's general data, its teachers, marks and
// dates, and its thesis; the print of the chosen rows; a new process of the
// chosen type) and the tab "Błędy" with the messages that an import of the
// national registry's report gave for the student.
//
// The edit window owns one and calls it from its build, configuration,
// read and showing; the controls belong to the window.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "middletier/DataModel.E.Dissertation.h"
#include "platform/core/SysUtils.h"

class TDbTable;
class TErrorMap;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigComboBox;
class TLigGrid;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigStringGrid;
class TReportEntry;
class TfrmStudentAE;

// The dissertation window "Szczegóły dyplomowania" of the teachers'
// subsystem, in add mode (its modal result) and in edit mode, and the
// student variables it publishes for a dissertation printout. While none is
// installed the add gives mrCancel and the edit and the variables do nothing.
inline std::function<TModalResult(TComponent* AOwner, const TDissertationPtr& ADissertation)> ShowDissertationAddHook;
inline std::function<void(TComponent* AOwner, const TDissertationPtr& ADissertation)> ShowDissertationEditHook;
inline std::function<void(TDbTable* ATable, const QString& AGroup)> AddDissertationPrintVariablesHook;

class TEwdStudentDiplomas {
public:
  TEwdStudentDiplomas(TfrmStudentAE* AWindow, TLigAdvPages* AStudyCourse);
  ~TEwdStudentDiplomas();
  // The combo of dissertation types for the student's degree.
  void ReloadConfig();
  // After a read: the student's processes listed.
  void PaintFromRecord();

  void ogDissertationsCurrentRowChange();
  void RenderGeneral(const TDissertation* ADissertation);
  void RenderDetails(const TDissertation* ADissertation);
  void RenderThesis(const TDissertation* ADissertation);
  void ligNavDissertationsButtonClick(int AButton);
  void ocbDissertationsChange();
  void btnDissertationExecuteClick();
  // The record's data that a new process starts from.
  TStudentBasicData GetBasicData() const;

  // The registry report's messages of the student: the errors tab shown
  // and remembered when the map has some, hidden otherwise.
  void ShowImportErrors(const TErrorMap* AMap);
  void FillErrorsTab(const std::vector<TReportEntry>& AEntries);
  void ClearErrorsGrid();

  // ---------------------------------------------------------------- controls
  TLigAdvPage* tsDissertations = nullptr;
  TLigPanel *pDissTop = nullptr, *pDissBottom = nullptr, *pDissDetails = nullptr, *pErrors = nullptr;
  TLigGrid* ogDissertations = nullptr;
  TLigNav* ligNavDissertations = nullptr;
  TLigStringGrid *sgGeneral = nullptr, *sgDetails = nullptr, *errorGrid = nullptr;
  TLigLabel *lGeneral = nullptr, *lDetails = nullptr, *lThesis = nullptr, *lThesisCaption = nullptr;
  TLigComboBox* ocbDissertations = nullptr;
  TLigBitBtn* btnDissertationExecute = nullptr;
  // The buttons of the errors grid's column "Akcja", one per entry.
  std::vector<TLigBitBtn*> ErrorButtons;

private:
  static void AddRow(TLigStringGrid* AGrid, const QString& AName, const QString& AValue);
  static void EmptyGrid(TLigStringGrid* AGrid);
  void PlaceErrorButtons();

  TfrmStudentAE* W;
  std::vector<TReportEntry> FEntries;
  QString FErrorsCaption;
};
