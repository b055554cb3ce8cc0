#pragma once
// The old list of diploma and final-exam procedures (window kind 4): the
// registry operations of the five diploma and exam codes with their
// students, read only, with filters, search, the details of a procedure by
// its operation definition, stored statistics and the print. Before its
// first read the window writes one blank into the procedures' empty
// teacher, topic and notes columns, under the user's data rights.

#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigPickFilter;
class TLigRangeFilter;
class TPopupMenu;

constexpr int ThesisListFormKind = 4;

// The operation codes of the list: diplomas (1, 25, 26) and exams (23, 24).
extern const int ThesisActionCodes[5];
// The caption of an operation code in the details panel; "?" for others.
QString ThesisActionCaption(int ACode);
// The integer part of the diploma number for sorting: the digits before the
// first "/" (or the whole text) as an integer, NULL for anything else.
QString ThesisDiplomaSortExpression();

// The teacher pick list (several teachers): the chosen teachers' codes;
// false when cancelled. Installed by the teachers' windows; none: no pick.
using TPickTeachersHook = std::function<bool(TComponent* AOwner, QStringList& ACodes)>;
extern TPickTeachersHook PickTeachersHook;

class TfrmThesisList : public TLigForm {
public:
  explicit TfrmThesisList(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmThesisList"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void ReloadConfig() override;

  // The grid's condition from the filters and the base filter.
  QString PrepareFilter();
  void ApplyFilter();
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);
  bool PanelFilters() const { return FPanelFilters; }
  void SetPanelFilters(bool AValue);
  bool PanelDetails() const { return FPanelDetails; }
  void SetPanelDetails(bool AValue);
  bool PanelSearching() const { return FPanelSearching; }
  void SetPanelSearching(bool AValue);
  // The blanks in the procedures' empty columns; false when one update failed.
  bool FillBlanks();
  void RowChange();
  void Print();
  void StatisticsItemClick(TObject* Sender);
  void LigNavButtonClick(int AButton);

  TLigPanel *pFilters = nullptr, *pSearch = nullptr, *pBottom = nullptr;
  TLigGroupBox* gbDetails = nullptr;
  TLigComboBox* ocbUnv = nullptr;
  TLigFilter *ofMajors = nullptr, *ofBranch = nullptr, *ofSystem = nullptr, *ofDegree = nullptr,
             *ofSemester = nullptr;
  TLigPickFilter *opfPromoter = nullptr, *opfReviewer = nullptr, *opfKeeper = nullptr;
  TLigRangeFilter* orfDates = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnStats = nullptr, *btnClose = nullptr, *btnDiplomaNo = nullptr;
  TLigEdit *eAlbum = nullptr, *eStudent = nullptr, *eTopic = nullptr, *ePromoter = nullptr, *eReviewer = nullptr,
           *eDiploma = nullptr;
  TLigLabel* lAction = nullptr;
  TLigLabel* lDetailCaptions[17] = {};
  TLigLabel* lDetailValues[17] = {};
  TLigGrid* gThesis = nullptr;
  TLigNav* LigNav = nullptr;
  TPopupMenu* pmStatistics = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acSearch1 = nullptr, *acSearch2 = nullptr, *acToggleFilters = nullptr, *acToggleDetails = nullptr,
          *acApplyFilter = nullptr, *acCloseSearch = nullptr, *acCloseWindow = nullptr;

private:
  void BuildControls();
  void SetUpGrid();
  void LoadFilters();
  void ShowSearch(TLigEdit* AEdit);
  void FilterChanged();
  QString TeacherTexts(TLigPickFilter* AFilter) const;
  QString FSqlFields;
  QString FBaseFilter;
  bool FFilterModified = false;
  bool FPanelFilters = true, FPanelSearching = true, FPanelDetails = true;
  bool FCreating = false, FDestroying = false, FBlanksDone = false;
};

void RegisterThesisListWindow();
