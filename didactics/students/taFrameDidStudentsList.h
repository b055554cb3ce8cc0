#pragma once
// The didactic student list: one row per student record (E_STUDENTS),
// either alone (all semesters) or seen through the student's semester
// header of one chosen semester (D_STDSEM, left joined, so a student
// without a header shows empty study fields). A filter panel on pages whose
// changes darken the grid until applied, a search panel, the navigator and
// the per-mode column layouts. The list window and the didactic pick list
// embed it.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "shell/tools/taMessageHandling.h"
#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "platform/core/DateTime.h"

class TAction;
class TErrorMap;
struct TStudentOnCourseFilterParams;
class TActionList;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigEdit;
class TLigFilter;
class TLigGrid;
class TLigGroupBox;
class TLigNav;
class TLigPanel;
class TMenuItem;
class TPopupMenu;
class TLigPickFilter;
class TLigRangeFilter;

// The base filter of the list: major records are never listed.
inline const QString DidStudentsBaseFilter = QStringLiteral("(REC_KIND not in (3,103))");

// AValue moved back by AYears whole years (same month, day and time; the
// 29th of February of a year without one becomes the 28th).
TDateTime DateYearsBack(TDateTime AValue, int AYears);
// The range's end moved back so that it spans at most three years (days
// divided by 365.25, rounded up); true when it was moved.
bool LimitRangeToThreeYears(TDateTime AFrom, TDateTime& ATo);

class TFrameDidStudentsList : public TLigFrame, public IMessageHandling {
public:
  explicit TFrameDidStudentsList(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TFrameDidStudentsList"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;

  void DoCreate();
  void DoDestroy();
  void DoShow();
  void ReloadConfig() override;
  // Sets the grid's table text for the panel and returns the WHERE text.
  void PrepareFilter(QString& AWhereText);
  void acApplyFilterExecute();
  void btnClearAllClick();
  void ofModifiedChanged();
  // "Grupy:": the group pick list in multiple choice; the chosen codes
  // joined by ", ".
  void opfGroupHandlePickList(QString& AText, QString& AKeys);
  void SetupStudentGrid();
  void SetupStudentColumnDictionaries();
  void SaveStdLayout();
  void LoadStdLayout();
  void LigNavButtonClick(TObject* Sender, int ANavBtn);
  void DeleteCurrentStudent();
  void gStudentsCurrentRowChange(TObject* Sender);
  void GetSelectedStudentIdentStr(QString& AText);
  // Frame keys (search, panels, apply); the host asks from its IsShortCut.
  bool IsShortCut(Word AKey, TShiftState AShift);
  void acSearch1Execute();
  void acSearch2Execute();
  void acCloseSearchExecute();
  void acToggleFiltersExecute();
  void acToggleDetailsExecute();
  void FrameResize();
  // The functions menu (pmFunctions at btnStudentFunctions) and the handlers
  // of its items that are built.
  void acStudentFunctionsExecute();
  void mniGroupAddPracticeClick();
  void mniGroupAddPrizeClick();
  void mniStudent_MERGEClick();
  TMenuItem* FindFunctionsItem(const QString& AName) const;
  // The statistics menu at btnStats, and the click of its items.
  void acStatsExecute();
  void RunStatisticsItem(TMenuItem* AItem);
  // "Wydruki standardowe": the chosen templates (with AMultiChoice those of
  // the message kind) over the selected students' data; the list's
  // variable groups are removed afterwards, whatever happened.
  void PrintStandardPrintouts(bool AMultiChoice);
  // "Wydruki specjalizowane": a didactic template over the list's table,
  // selection, order and semester.
  void PrintDidacticPrintouts();
  // The mail manager's callbacks: a corrected address into E_STUDENTS,
  // the messages from the standard printouts, a mass mail of the selection.
  bool AddressModification(int AID, const QString& AAddress, const QString& AAddressField) override;
  void MessagesGenerator() override;
  void MessagePreparation(TObject* AInnerClient) override;

  // The semester headers of the current student (pane "Dane szczegółowe")
  // and the course entries window.
  void BuildSemHeaderPane();
  void FilterSemHeadersByStudent();
  void UpdateSemHeaderActions();
  // Runs a search of the list, the pane reading the headers once, of the
  // student it stops on: a search that lands near the end reads the rows
  // twice, the current row changing at each read.
  void SearchReadingHeadersOnce(const std::function<void()>& ASearch);
  void aSemInsertExecute();
  void aSemEditExecute();
  void aSemDeleteExecute();
  void aCoursesExecute();
  // The course entries window of the current student for ASem ("0" all).
  void OpenCourses(const QString& ASem);
  TLigGrid* ogSemHeaders = nullptr;
  TLigPanel* pSemButtons = nullptr;
  TLigBitBtn *btnSemHdrAdd = nullptr, *btnSemHdrEdit = nullptr, *btnSemHdrDelete = nullptr;
  TAction *aSemInsert = nullptr, *aSemEdit = nullptr, *aSemDelete = nullptr, *aCourses = nullptr;

  bool FilterModified() const { return FFilterModified; }
  void SetFilterModified(bool AValue);
  bool PanelSearching() const { return FPanelSearching; }
  void SetPanelSearching(bool AValue);
  bool PanelFilters() const { return FPanelFilters; }
  void SetPanelFilters(bool AValue);
  bool PanelDetails() const { return FPanelDetails; }
  void SetPanelDetails(bool AValue);
  bool AllSems() const { return FAllSems; }
  // The customer page in use, or null.
  TLigAdvPage* Specialized() const { return apSpecialized; }

  bool FSearching = false;
  // Enter released in the album field searches by the album alone (the pick
  // list sets it).
  bool AlbumSearchOnKeyUp = false;

  TLigPanel *pNavigator = nullptr, *pButtons = nullptr, *pMain = nullptr, *pDetails = nullptr, *pSearching = nullptr,
            *pFilters = nullptr, *pFilterButtons = nullptr;
  TLigPanel *pOperations = nullptr, *pPrinting = nullptr, *pAddictionalBts = nullptr, *pComPanel = nullptr;
  TLigBitBtn* btnStudentFunctions = nullptr;
  TLigBitBtn *btnPrintDid = nullptr, *btnPrintEwd = nullptr, *btnStats = nullptr, *btnSelections = nullptr,
             *bCourses = nullptr, *obbQuickMarksEdit = nullptr, *btnEmails = nullptr, *btnInternalMessages = nullptr,
             *btnSMS = nullptr;
  TPopupMenu *pmFunctions = nullptr, *pmPrints = nullptr, *pmStats = nullptr, *pmSelections = nullptr,
             *popMobileChoose = nullptr;
  TMenuItem* mniFunctionEwdActions = nullptr;
  TLigNav* LigNav = nullptr;
  TLigGrid* gStudents = nullptr;
  TLigGroupBox* gbStdSem = nullptr;
  TLigBitBtn *btnClose = nullptr, *btnApplyFilter = nullptr, *btnClearAll = nullptr, *btnClearPolonRaport = nullptr,
             *btnCloseSearch = nullptr;
  TLigEdit *eAlbum = nullptr, *eName = nullptr, *ePESEL = nullptr;
  TLigCheckBox* chbPrevName = nullptr;
  TLigAdvPages* apFilters = nullptr;
  TLigAdvPage *apBasic = nullptr, *apExtended = nullptr, *apPaid = nullptr, *apSpecialized_VQZ = nullptr,
              *apSpecialized_HQ = nullptr, *apSpecialized_TAVIK = nullptr, *apSpecialized_KJ = nullptr;
  // Podstawowe.
  TLigComboBox *ocbSem = nullptr, *ocbUnv = nullptr, *ocbCitizenships = nullptr, *ocbSex = nullptr,
               *cbPESEL = nullptr;
  TLigFilter *ofSemBegStatus = nullptr, *ofSemStatus = nullptr, *ofSemEndStatus = nullptr, *ofFaculty = nullptr,
             *ofMajors = nullptr, *ofBranch = nullptr, *ofSemNO = nullptr, *ofRecKind = nullptr, *ofSystem = nullptr,
             *ofDegree = nullptr, *ofStatus = nullptr, *ofProfile = nullptr;
  TLigRangeFilter* orfFinishDate = nullptr;
  TLigPickFilter *opfGroup = nullptr, *opfFrame = nullptr;
  // Rozszerzone.
  TLigComboBox *ocbAuditing = nullptr, *cbDisability = nullptr, *ocbITS = nullptr, *ocbIPS = nullptr,
               *cmbGcseType = nullptr, *cbPhoto = nullptr, *cbObiegowka = nullptr, *cbELSApplication = nullptr,
               *cbELSIssued = nullptr, *cbScholarship = nullptr, *cbGraduateSurvey = nullptr, *cbBHPTraining = nullptr,
               *cbCanProccessPersonalData = nullptr;
  TLigRangeFilter *rfBadanieDo = nullptr, *rfImmatrDates = nullptr, *rfRegisterDates = nullptr;
  TLigFilter *filtrLang1 = nullptr, *filtrLang2 = nullptr, *filtrLangLev1 = nullptr, *filtrLangLev2 = nullptr,
             *lfPermissions = nullptr;
  TLigPickFilter* opfPromoter = nullptr;
  // Dodatkowe.
  TLigFilter *filtrStudMedicalExams = nullptr, *filtrPhotoStatus = nullptr;
  TLigPickFilter* pfExam = nullptr;
  // "Typ oceny :" (the chosen tests' mark scales) and "Ocena:" (the marks
  // of the scale chosen there).
  TLigComboBox* cbMarkDic = nullptr;
  TLigFilter* cbExamMark = nullptr;
  TLigRangeFilter* rfPhotoStatusChange = nullptr;
  // Specjalizowane.
  TLigComboBox *cbCurrentStudy = nullptr, *cbMultipleMajors = nullptr, *cbMajorFee = nullptr, *cbSSchool = nullptr,
               *elsPayment = nullptr, *ocbVQZExtendedSession = nullptr, *cbKZS = nullptr, *cbSurvey = nullptr,
               *ocbVQZDefencePostponed = nullptr;
  TLigFilter *lfDegnoCount = nullptr, *lfMajorNo = nullptr, *lfTaProvince = nullptr, *lfPaProvince = nullptr;
  TLigRangeFilter *elsPaymentDate = nullptr, *filtrDefenceDate = nullptr;

  TActionList* ActionListFrame = nullptr;
  TAction *acSearch1 = nullptr, *acSearch2 = nullptr, *acCloseSearch = nullptr, *acToggleFilters = nullptr,
          *acToggleDetails = nullptr, *acApplyFilter = nullptr;

  // The messages of a loaded registry validation report, by student ID,
  // from the report's load until the report mode is left.
  std::shared_ptr<TErrorMap> FErrorMap;
  // "Wyjdź z trybu pliku": the list as it was before the report.
  void btnClearPolonRaportClick();
  // The album memory: kept after each read with rows, and the first read
  // starts at the album last current.
  void gStudentsAfterRequestRows();
  void gStudentsBeforeFirstRequest();
  // Enter in the PESEL search: the PESEL sort scheme at the typed text.
  void ePESELKeyUp(Word& AKey);
  void AfterLoadFilters() override;
  // "Zajęcia:" with "Zapisani" (the specialised page): the classes' pick
  // list, and the filter's parameters from the list's controls.
  TLigPickFilter* pfUnits = nullptr;
  TLigCheckBox* pfUnitsCheckbox = nullptr;
  void pfUnitsHandlePickList(QString& AText, QString& AKeys);
  // "Test:": the test-term pick list; its clear button also empties the
  // mark scales and marks.
  void pfExamHandlePickList(QString& AText, QString& AKeys);
  void pfExamClickClearBtn();
  void cbMarkDicModifiedChanged();
  void BuildCourseFilterParams(TStudentOnCourseFilterParams& AParams);

private:
  void BuildFilterPages();
  void BuildFunctionsMenu();
  // The printing, statistics and message bars beside the functions button.
  void BuildButtonBars();
  // The stored statistics of the list's module into pmStats.
  void FillStatsMenu();
  // The buttons that act on the applied filter follow its state.
  void UpdateActionButtons();
  // The registry operations of E_ACTIONS_DEF under "Operacje ewidencyjne".
  void FillEwdActionsMenu();
  void FillFilterItems();
  void AddSortSchemes();
  // Limits the VQZ page's two ranges; with AWarn the warnings of a shortened
  // range are shown.
  void LimitVqzRanges(bool AWarn);
  bool OneSemesterMode() const;
  // The pane's filter for the current row's student.
  QString SemHeaderFilter();

  TLigAdvPage* apSpecialized = nullptr;
  // How many times the pane has read its headers.
  unsigned FSemHeaderReads = 0;
  // While a search runs the row changes leave the headers to its end
  // (FHeadersHeld: one came).
  bool FHoldHeaders = false, FHeadersHeld = false;
  // The pane for the current row: its headers read, or its actions updated
  // when it is hidden.
  void SemHeadersForCurrentRow();
  bool FAllSems = true, FAllSemsEnab = false, FbCreating = false, FDestroying = false, FFilling = false;
  bool FPanelFilters = true, FPanelSearching = true, FPanelDetails = true, FFilterModified = false;
};

// Steps through the rows of a student grid, each as a record of E_STUDENTS
// holding the grid's columns and extra columns; the caller owns the record.
class TStudentGridIterator {
public:
  explicit TStudentGridIterator(TLigGrid* AGrid) : Grid(AGrid) {}
  std::unique_ptr<TDbRecord> GetNextStudent();
  std::unique_ptr<TDbRecord> GetPrevStudent();
  std::unique_ptr<TDbRecord> GetCurrentStudent() { return CurrentRowRecord(); }

private:
  std::unique_ptr<TDbRecord> CurrentRowRecord();
  TLigGrid* Grid;
};

// The test-term pick list in multiple choice, installed by the teachers'
// unit: true with the chosen tests' names, IDs and mark scales. While none
// is, "Test:" opens nothing.
inline std::function<bool(TComponent* AOwner, QStringList& ANames, QList<int>& ATestIDs, QList<int>& AMarkScales)>
    PickExamTestsHook;

// "Szybka edycja ocen" of the list's current student; installed by the
// marks' unit. While none is, the button is disabled.
inline std::function<void(TFrameDidStudentsList* AFrame)> DidStudentsQuickMarksHook;
