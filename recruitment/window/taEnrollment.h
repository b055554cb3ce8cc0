#pragma once
// The recruitment window (window kind 11, "Rekrutacja"): the candidate rows
// of E_STUDENTS in the layout of the configured recruitment type, with the
// filter pages, the search bar, the details panel, the navigator, the
// deletion of a candidate with its points, survey, events and photo, and
// the menus of the recruitment's group operations (those whose operation
// is not built yet stay disabled).

#include <QString>
#include <QStringList>
#include <functional>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "recruitment/window/taEnrLayouts.h"
#include "shell/tools/taMessageHandling.h"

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
class TMenuItem;
class TPageControl;
class TPopupMenu;
class TTabSheet;

constexpr int EnrollmentFormKind = 11;

// The candidate form (add: no condition; edit: "ID='n'") bound to the grid,
// shown modally with the defaults the filters give a new candidate; null
// until the candidate form is built (Insert and Edit stay disabled).
struct TEnrCandidateDefaults {
  QString EnrSem, EnrMjr, EnrBranch, EnrSSys, EnrSTyp, EnrProfile;
};
inline std::function<void(TComponent* AOwner, TAEWinType AType, TLigGrid* AGrid, const QString& ACandIdent,
                          const QString& AWhoID, const QString& ACondition, const TEnrCandidateDefaults& ADefaults)>
    EnrCandidateEditHook;

class TfrmEnrollment;
// The admission's operations (threshold, albums, the move to the student
// records, the quick edits) set on a new window; null until installed.
inline std::function<void(TfrmEnrollment* AWindow)> EnrAdmissionHook;
// The group operations (copying candidates and the others of the module's
// menu) set on a new window; null until installed.
inline std::function<void(TfrmEnrollment* AWindow)> EnrOperationsHook;
// The data exchange (its own library) wires "Eksport / import" here.
inline std::function<void(TfrmEnrollment* AWindow)> EnrExchangeHook;

class TfrmEnrollment : public TLigForm, public IMessageHandling {
public:
  explicit TfrmEnrollment(TComponent* AOwner, TFormStyle AStyle = fsNormal);
  QString ClassName() const override { return QStringLiteral("TfrmEnrollment"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  bool IsShortCut(Word AKey, TShiftState AShift) override;
  void ReloadConfig() override;

  const TEnrLayout& Layout() const { return FLayout; }
  // The grid's condition of the filter controls; the base condition alone
  // when building it fails.
  QString PrepareFilter();
  QString BaseSQL_Filter() const { return FBaseFilter; }
  void acApplyFilterExecute();
  void btnClearAllClick();
  // "Przelicz sumy punktów": the chosen candidates (or the current one)
  // scored again by their majors' scripts.
  void mniCountPointsTotalClick();
  void FilterChanged();
  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);
  void ApplyRecrTypeLayout();

  QString GetCandidateIdentStr();
  void ShowDetails();
  void LigNavButtonClick(TObject* Sender, int ANavBtn);
  // The delete of the current candidate: asked, then in one transaction
  // with its points, survey, events and its photo unless another row has it.
  void DeleteCurrentCandidate();
  void PrintCandidateList();
  // The mail manager's operations: an address written into its column of
  // the candidate's row (a plain column name only), the messages printed as
  // the candidate list, nothing to prepare.
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override;
  void MessagesGenerator() override { PrintCandidateList(); }
  void MessagePreparation(TObject*) override {}
  void acSearchExecute(int AEdit);  // 1 number, 2 surname, 3 album
  void acCloseSearchExecute();
  // Enter in a search edit: the scheme of the edit, positioned at the text.
  void SearchEnter(TLigEdit* AEdit);
  void StatisticsItemClick(TObject* Sender);
  void PopupBelow(TPopupMenu* AMenu, TLigBitBtn* AButton);

  TLigGrid* gCandidates = nullptr;
  TLigNav* LigNav = nullptr;
  TLigPanel *pFilters = nullptr, *pSearching = nullptr, *pDetails = nullptr, *pNavigator = nullptr,
            *pButtons = nullptr;
  TPageControl* apFilters = nullptr;
  TTabSheet *apBasic = nullptr, *apExtended = nullptr, *apPaid = nullptr, *apSpecialized_Other = nullptr,
            *apSpecialized_VQZ = nullptr;
  TLigBitBtn *btnApplyFilter = nullptr, *btnClearAll = nullptr, *btnCloseSearch = nullptr, *btnEnrOptions = nullptr,
             *btnStats = nullptr, *btnQuickEditPoints = nullptr, *btnQuickEditAccepted = nullptr,
             *btnQuickEditAlbum = nullptr, *btnQuickEditResign = nullptr, *btnQuickEditREM = nullptr,
             *btnEmails = nullptr, *btnInternalMessages = nullptr, *btnSMS = nullptr, *btnReportMonitClose = nullptr;
  // "Podstawowe"
  TLigFilter *ofRecruitment = nullptr, *ofUnv = nullptr, *ofMajors = nullptr, *ofSTYP = nullptr, *ofSSYS = nullptr,
             *ofBranch = nullptr, *ofSemester = nullptr, *ofYearNo = nullptr, *ofProfile = nullptr;
  TLigRangeFilter* orfDates = nullptr;
  TLigComboBox *cbMarked = nullptr, *ocbAcceptStatus = nullptr, *cbArchival = nullptr, *ocbAuditing = nullptr;
  // "Rozszerzone"
  TLigComboBox *ocbSex = nullptr, *ocbPhoto = nullptr, *ocbTown = nullptr, *cbDisability = nullptr,
               *ocbPointsCalc = nullptr, *ocbFee = nullptr, *ocbContract = nullptr, *ocbResignStatus = nullptr,
               *ocbGCSE = nullptr, *ocbExamination = nullptr, *ocbWypis = nullptr, *ocbKW = nullptr,
               *ocbAcceptedThroughPreference = nullptr, *ocbDoubleDocs = nullptr;
  TLigFilter *ofProvince = nullptr, *ofPowiat = nullptr, *fiGcseType = nullptr, *lfSeq = nullptr,
             *ofMajorsPref1 = nullptr, *ofMajorsPref2 = nullptr, *ofMajorsPref3 = nullptr, *ofSSYSPref1 = nullptr,
             *ofSSYSPref2 = nullptr, *ofSSYSPref3 = nullptr;
  // "Dodatkowe"
  TLigFilter* lfPhotoStatus = nullptr;
  TLigRangeFilter* rfPhotoStatusChange = nullptr;
  // The specialised pages.
  TLigComboBox *ocbGCSE_oryg = nullptr, *ocbCombinedGCSE = nullptr, *ocbPictures = nullptr, *ocbUnvDegree = nullptr,
               *ocbApplication = nullptr, *ocbQuestionnaire = nullptr, *ocbInterview = nullptr,
               *ocbFitnessExam = nullptr, *cmbExtras = nullptr, *cmbExtrasFilter = nullptr;
  TLigFilter *ofLanguage = nullptr, *ofLanguage2 = nullptr, *ofLangLevel = nullptr, *ofLangLevel2 = nullptr;
  TLigComboBox *ocbVQZ_Obligation = nullptr, *ocbVQZ_ExtendedGCSE = nullptr, *ocbVQZ_AcceptedByDoc = nullptr,
               *ocbVQZ_Appeal = nullptr, *ocbVQZ_ExamPract = nullptr, *ocbVQZ_Excused = nullptr,
               *ocbVQZ_MarksCerif = nullptr, *ocbVQZ_SportClass = nullptr, *ocbVQZ_EffectsConfirmed = nullptr;
  TLigFilter *ofVQZ_SportClassGroup = nullptr, *ofVQZ_Lang = nullptr;
  // The search bar.
  TLigEdit *eNumber = nullptr, *eName = nullptr, *eAlbum = nullptr, *eGivenNum = nullptr;
  TLigCheckBox* chbPrevName = nullptr;
  // "Dane szczegółowe"
  TLigGroupBox* gbDetails = nullptr;
  TLigLabel *labFinNoCaption = nullptr, *lCandidate = nullptr, *lFinNo = nullptr, *lEmail = nullptr, *lPhone = nullptr,
            *lPrevName = nullptr, *lAddress = nullptr, *lTown = nullptr;
  TPopupMenu *pmEnrOptions = nullptr, *pmStats = nullptr, *popMobileChoose = nullptr;
  TMenuItem *mniGroupOperations = nullptr, *mniGroupCEMAdd = nullptr, *mniCEMImport = nullptr,
            *mniPhotoStatus = nullptr;
  TActionList* ActionList = nullptr;
  TAction *acApplyFilter = nullptr, *acApplyFilterRecr = nullptr, *acToggleFilters = nullptr,
          *acToggleFiltersRecr = nullptr, *acToggleDetails = nullptr, *acSearch1 = nullptr, *acSearch2 = nullptr,
          *acSearch3 = nullptr, *acCloseSearch = nullptr;

protected:
  void DoShow() override;

private:
  void BuildFilters();
  void BuildSearch();
  void BuildDetails();
  void BuildNavigator();
  void FillFilterItems();
  void RefreshPreferenceNumbers();
  void FormResize();
  void AppendFilterPages(std::function<void(TWinControl*)> AOnEach);

  TEnrLayout FLayout;
  QString FBaseFilter = QStringLiteral("(REC_KIND in (3,103))");
  QString FSeqSemesters = QStringLiteral("NONE");
  TTabSheet* FSpecializedPage = nullptr;
  bool FbCreating = false;
  bool FDestroying = false;
  bool FFilling = false;
  bool FFilterModified = false;
};

void RegisterEnrollmentWindow();
