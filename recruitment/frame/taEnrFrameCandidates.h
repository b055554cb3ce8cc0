#pragma once
// The candidate list frame: the candidates (E_STUDENTS of kind 3 and 103,
// joined with their scholarship applications) in the layout of the
// recruitment type, with the main, printout and additional filter panels,
// the search bar, the details and the navigator. The charges list embeds
// it for the candidate payers; it edits no candidate itself.

#include <QString>

#include "Components/controls/LigForm.h"
#include "recruitment/window/taEnrLayouts.h"

class TAction;
class TActionList;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigNav;
class TLigPanel;
class TLigRangeFilter;

class TFrameEnrCandidates : public TLigFrame {
public:
  explicit TFrameEnrCandidates(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameEnrCandidates"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // Builds the grid, its columns, schemes and filters; reads no row.
  void DoCreate();
  void ReloadConfig() override;
  QString PrepareFilter();
  void acApplyEnrFilterExecute(TObject* Sender = nullptr);
  void LigNavButtonClick(TObject* Sender, int ANavBtn);
  void acToggleFiltersExecute();
  void acToggleFiltersRecrExecute();
  void acToogleAdditionalFiltersExecute();
  void acToggleDetailsExecute();
  void acCloseSearchExecute();
  void ShowDetails();
  void PrintList();
  void SearchEnter(TLigEdit* AEdit);
  // The frame's own keys; its host asks it from its IsShortCut.
  bool IsShortCut(Word AKey, TShiftState AShift);
  void ofRecruitmentModifiedChanged();

  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);
  const TEnrLayout& Layout() const { return FLayout; }
  QString BaseSQL_Filter = QStringLiteral("(REC_KIND in (3,103))");
  bool FFilterModified = false;
  // The host (the charges list) leaves the additional panel out of the
  // modified state.
  bool AdditionalRaisesModified = true;

  TLigGrid* gCandidates = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pNavigator = nullptr, *pAddFilters = nullptr, *pButtons = nullptr, *pSearching = nullptr,
            *pFilters = nullptr, *pFiltersForPrinting = nullptr, *pEnrAdditionalFilters = nullptr,
            *pFilterExtras = nullptr, *pDetails = nullptr;
  TLigBitBtn *btnFiltersRecr = nullptr, *btnToogleAddFilters = nullptr, *btnClose = nullptr,
             *btnCloseSearch = nullptr, *btnApplyFilter = nullptr, *btnApplyPrintFilter = nullptr,
             *btnApplyEnrAdditionalFilters = nullptr;
  TLigEdit *eNumber = nullptr, *eName = nullptr, *eAlbum = nullptr, *eGivenNum = nullptr, *eTitle = nullptr;
  TLigCheckBox* chbPrevName = nullptr;
  // The main panel.
  TLigFilter *ofYearNo = nullptr, *ofSSYS = nullptr, *ofSTYP = nullptr, *ofRecruitment = nullptr,
             *ofSemester = nullptr, *ofUnv = nullptr, *ofBranch = nullptr, *ofMajors = nullptr;
  TLigRangeFilter* orfDates = nullptr;
  TLigComboBox *ocbAcceptStatus = nullptr, *cbArchival = nullptr, *ocbAuditing = nullptr, *cbMarked = nullptr;
  // The printout panel.
  TLigFilter *ofLanguage = nullptr, *ofLangLevel = nullptr, *ofLanguage2 = nullptr, *ofLangLevel2 = nullptr,
             *ofVQZ_SportClassGroup = nullptr, *ofMajorsPref1 = nullptr, *ofSSYSPref1 = nullptr,
             *ofMajorsPref2 = nullptr, *ofSSYSPref2 = nullptr, *ofMajorsPref3 = nullptr, *ofSSYSPref3 = nullptr,
             *ofProvince = nullptr, *ofPowiat = nullptr;
  TLigComboBox *ocbGCSE = nullptr, *ocbFee = nullptr, *ocbContract = nullptr, *ocbResignStatus = nullptr,
               *ocbVQZ_Obligation = nullptr, *ocbVQZ_ExtendedGCSE = nullptr, *ocbGCSE_oryg = nullptr,
               *ocbGcseType = nullptr, *ocbUnvDegree = nullptr, *ocbApplication = nullptr, *ocbQuestionnaire = nullptr,
               *ocbVQZ_AcceptedByDoc = nullptr, *ocbVQZ_Appeal = nullptr, *ocbTown = nullptr,
               *ocbVQZ_ExamPract = nullptr, *ocbInterview = nullptr, *ocbExamination = nullptr, *ocbSex = nullptr,
               *ocbVQZ_Excused = nullptr, *ocbVQZ_MarksCerif = nullptr, *ocbFitnessExam = nullptr,
               *ocbAcceptedThroughPreference = nullptr, *ocbWypis = nullptr, *ocbPictures = nullptr, *ocbKW = nullptr,
               *ocbVQZ_SportClass = nullptr, *ocbCombinedGCSE = nullptr, *ocbDoubleDocs = nullptr,
               *cmbExtras = nullptr, *cmbExtrasFilter = nullptr;
  // The additional panel.
  TLigRangeFilter *orfEnrStipMean = nullptr, *orfEnrIncomeRange = nullptr;
  TLigComboBox *ocbEnrIncome = nullptr, *ocbEnrDorm = nullptr, *cbEnrAppStip = nullptr, *cbStipSem = nullptr;
  // "Dane szczegółowe"
  TLigGroupBox* gbDetails = nullptr;
  TLigLabel *lCandidate = nullptr, *lPrevName = nullptr, *l_email = nullptr, *lPhone = nullptr, *lAddress = nullptr,
            *lFinNo = nullptr, *labCity = nullptr;
  TActionList* ActionListFrame = nullptr;
  TAction *acCloseSearch = nullptr, *acToggleDetails = nullptr, *acToggleFiltersRecr = nullptr,
          *acApplyEnrFilter = nullptr, *acApplyFilterRecr = nullptr, *acToggleFilters = nullptr,
          *acToogleAdditionalFilters = nullptr, *acApplyAdditionalFilters = nullptr;

private:
  void BuildPanels();
  void BuildFilters();
  void FillFilterItems();
  void ArrangeForType();

  TEnrLayout FLayout;
  bool FCreating = false;
  bool FDestroying = false;
  bool FFilling = false;
};
