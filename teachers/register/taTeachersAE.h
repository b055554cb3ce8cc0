#pragma once
// The teacher edit window: adds a teacher to the register or edits one (the
// E_TEACHERS record with its personal, organisational, contact and norm
// data, the portal password state and the consultation limit). The
// organisational and norm data keep a dated history (D_TCHSEM): a change is
// stored with the "Edycja na dzień :" date in the save's transaction, and a
// change dated before the newest history row stays in the history only.

#include <QString>
#include <memory>
#include <vector>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "shell/tools/taTools_Vector.h"

class TUpdateInsertSQL;

class TAction;
class TActionList;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigPanel;
class TTeacherHistory;
class TFrameSemCalendar;
class TFrameTchActions;
class TLigGroupBox;
class TLigNav;
class TImage;
class TLigListBox;
class TErrorMap;
class TframeNimbaPerms;
class TUnitDayManager;

class TfrmTeachersAE : public TLigForm {
public:
  TfrmTeachersAE(TComponent* AOwner, TAEWinType AWinType);
  explicit TfrmTeachersAE(TComponent* AOwner) : TfrmTeachersAE(AOwner, wtAdd) {}
  ~TfrmTeachersAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmTeachersAE"); }
  void AfterConstruction() override;
  bool CloseQuery() override;
  // The combos refilled from the dictionaries (the record's choices and the
  // user's kept, the semester combos on the settings' current semester) and
  // the supervised teachers' degrees and units shown by name.
  void ReloadConfig() override;

  // Reads the teacher of code AKey (edit mode) and shows it.
  void ReadFromTable(const QString& AKey);
  void ShowRecord();
  void FillRecordFromControls();
  // True when the teacher was saved.
  bool SaveTeacher();
  bool CheckIdKey();
  void ApplyModeAndRights();
  void ShowPasswordState();
  // False when the user keeps the stored code (the save stops).
  bool ConfirmKeyChange();
  // "07" when the code changed; a refused change keeps the old code.
  void ChangeCodeOnServer();
  void UndoCodeChange();
  void ClearModified();
  // "Pensum :" from the engagement and the norm fields.
  void ShowPensum();
  void UnlockKeyClick();
  void CodeExit();
  void ChangePasswordClick();
  // Previous or next row of the list the window was opened from.
  void NavRecord(bool AForward);
  // The calendar page for the semester of its combo: the teacher's class
  // meetings marked on the semester's days.
  void RefreshCalendar();
  const QString& CurrentSem() const { return FCurrentSem; }

  // ---- the errors per teacher handed over by the list (not owned)
  void SetErrorMap(const TErrorMap* AErrorMap);
  // The first entry of the record's ID; empty without one.
  QString GetErrorMessage() const;
  // The panel under the header: the message cut to 200 characters, the
  // whole of it as the hint; hidden without a message.
  void ShowErrorMessage();
  TLigPanel* pError = nullptr;

  // Kept for the rest of the program's run: the page shown at show time
  // (-1: none forced) and the input control that last had the focus.
  static int ShowPageIndex;
  static QString LastFocusedControl;
  // The close action's update: the focused control's name, unless it is a
  // button's.
  void RememberFocusedControl();

  // ---- the photo (E_PHOTO)
  // Stores the JPEG file as the teacher's photo (an existing photo row is
  // replaced); a refused file or link leaves no new row behind.
  void LoadPhoto(const QString& AFileName);
  void LoadPhotoClick();
  // After the question: PHOTO_ID 0, then the photo row goes.
  void ClearPhotoClick();
  void ShowPhotoClick();
  // The picture, its buttons and "Brak zdjęcia" / "Jest zdjęcie".
  void ShowPhotoState();

  // ---- supervised teachers (D_SUPTCH)
  // Adds each code as supervised by this teacher: the data right to edit
  // that teacher is needed; a refused insert is warned about and the next
  // code tried. Then the grid is read again.
  void AddSupervisedTeachers(const QStringList& ACodes);
  // The navigator's insert: the teacher pick list, several chosen.
  void PickSupervisedTeachers();

  // ---- the teacher's registry events (E_TEACHERS_EWD_EVENTS; the page is
  // kept hidden)
  // The event dialog in edit mode for the grid's current row.
  void EditEvent();

  // ---- consultation requirements (E_TCH_CONSULT_SETUP)
  void PrepareConsultationSetupSQL(TUpdateInsertSQL& ASQL) const;
  // The grid's filter: the filter combo's semester (every one with the zero
  // entry) and this teacher.
  void ApplyConsultationFilter();
  // False (and the message) when the teacher has another row of the box's
  // semester.
  bool ConsultationSemesterFree();
  void ShowConsultationRow();

  // ---- the history (D_TCHSEM)
  void ShowHistoryRecord(const TTeacherHistory& AHistory);
  void HistoryFromControls(TTeacherHistory& AHistory) const;
  void HistoryFromRecord(TTeacherHistory& AHistory) const;
  // Stores the controls' values dated with the day edit when they differ
  // from the record as read.
  void StoreChangedHistory();
  void AddInitialHistory();
  // "Edycja na dzień :" changed: a future day is refused, else that day's
  // history row is shown.
  void EditDayChange();

  // ---- the history browser ("Dane z semestru")
  // The check box ticked or unticked (after the question about changes).
  void HistoryBrowserClick();
  void EnableHistoryFields(bool AValue);
  void EnableRecordFields(bool AValue);
  void EnableHistoryBrowser(bool AValue);
  void SetHistoryEditing(bool AValue);
  void ReloadHistorySemesters();
  // "Sem :" changed: the cache and the list of validity periods.
  void HistorySemesterChange();
  // The record of the list's selected row in the history fields.
  void HistoryRowChange();
  void PostHistoryEdit();
  void EditHistoryClick();
  void DeleteHistoryClick();
  void CancelHistoryClick();
  bool HistoryEdit() const { return FHistoryEdit; }
  const std::vector<std::unique_ptr<TTeacherHistory>>& HistoryCache() const { return FHistoryCache; }

  TAEWinType WinType() const { return FWinType; }
  bool Modified() const { return FModified; }
  bool EditAccessRight() const { return FEditAccessRight; }
  bool HistoryModified() const { return FHistoryModified; }
  const QString& Key() const { return FKey; }
  TDbRecord* Record() const { return FDBRec.get(); }

  TLigGrid* LigGrid = nullptr;

  TLigPanel *pHeader = nullptr, *pButtons = nullptr;
  TLigLabel *lHeader = nullptr, *lPensum = nullptr, *lPassword = nullptr, *lHistCreated = nullptr,
            *lHistChanged = nullptr;
  TLigAdvPages* pcPages = nullptr;
  TLigAdvPage *tsBasic = nullptr, *tsPersonal = nullptr, *tsCalendar = nullptr, *tsConsult = nullptr,
              *tsPermissions = nullptr, *tsEvents = nullptr, *tsSupervised = nullptr;
  TLigBitBtn *btnMail = nullptr, *btnMailDuty = nullptr;
  TLigGroupBox* gbPhoto = nullptr;
  TLigLabel* lPhoto = nullptr;
  TLigGroupBox* gbHistory = nullptr;
  TLigCheckBox* chbHistory = nullptr;
  TLigComboBox* cbHistSem = nullptr;
  TLigListBox* lbHistory = nullptr;
  TLigBitBtn *btnHistEdit = nullptr, *btnHistDelete = nullptr, *btnHistPost = nullptr, *btnHistCancel = nullptr;
  TImage* imgPhoto = nullptr;
  TLigBitBtn *btnLoadPhoto = nullptr, *btnShowPhoto = nullptr, *btnClearPhoto = nullptr;
  TLigGrid *gSupervised = nullptr, *gConsult = nullptr, *gEvents = nullptr;
  TLigNav *navSupervised = nullptr, *navConsult = nullptr, *navEvents = nullptr;
  TLigComboBox *cbConsFilterSem = nullptr, *cbConsSem = nullptr;
  TLigBitBtn* btnConsFilter = nullptr;
  TLigGroupBox* gbConsEdit = nullptr;
  TLigDatePicker* dtpConsDate = nullptr;
  TLigEdit* edtConsMin = nullptr;
  TframeNimbaPerms* framePerms = nullptr;
  TLigComboBox* edtForename = nullptr;
  TLigEdit *edtCode = nullptr, *edtName = nullptr, *edtPrevName = nullptr,
           *edtPesel = nullptr, *edtIdKey = nullptr, *edtNip = nullptr, *edtFinNo = nullptr, *edtDutyCX = nullptr,
           *edtDutyCor = nullptr, *edtDutyLow = nullptr, *edtOverduty = nullptr, *edtDuty = nullptr;
  TLigEdit *edtZip = nullptr, *edtPlace = nullptr, *edtStreet = nullptr, *edtPhonePriv = nullptr,
           *edtPhoneDuty = nullptr, *edtEmail = nullptr, *edtEmailDuty = nullptr, *edtConsult = nullptr,
           *edtConsLimit = nullptr;
  TLigComboBox *ocbDUnv = nullptr, *ocbDFac = nullptr, *ocbDIns = nullptr, *cbStatus = nullptr,
               *cbDegree = nullptr, *cbEng = nullptr, *cbMrkAccess = nullptr;
  TLigCheckBox *chbArchive = nullptr, *chbService = nullptr;
  TLigDatePicker* dtpEditDay = nullptr;
  TLigComboBox* cbCalendarSem = nullptr;
  TFrameSemCalendar* FrameSemCalendar = nullptr;
  TLigGroupBox *gbTools = nullptr, *gbLegend = nullptr;
  TLigBitBtn* btnLegend = nullptr;
  TFrameTchActions* FrameTchActions = nullptr;
  TLigBitBtn *btnPrev = nullptr, *btnNext = nullptr, *btnUnlock = nullptr, *btnChangePassword = nullptr, *btnToday = nullptr, *btnSave = nullptr,
             *btnClose = nullptr;
  TActionList* ActionList = nullptr;
  TAction *aSave = nullptr, *aClose = nullptr;

protected:
  void DoShow() override;

private:
  void BuildBasicPage();
  void BuildPersonalPage();
  void BuildCalendarPage();
  void BuildConsultationPage();
  void BuildPhotoGroup();
  // A new, empty record (also the one the actions frame hands over).
  void NewRecord();
  void ShowPhoto();
  void BuildSupervisedPage();
  void BuildEventsPage();
  // A grid filling the page over a navigator panel at its bottom.
  TLigGrid* PlaceGridPage(TLigAdvPage* APage, const char* APanel, const char* ANav, const char* AGrid, TLigNav*& ANavOut);
  void FillSemesterCombos();
  void FillCombos();
  void UnitChange();
  void SelectUnits(int AUnv, int AFac, int AIns);
  void Changed(bool AHistory);
  void UpdateSave();

  std::unique_ptr<TDbRecord> FDBRec;
  TAEWinType FWinType = wtAdd;
  QString FKey;
  bool FModified = false, FHistoryModified = false, FPassModified = false, FEditAccessRight = true;
  // Without the edit right every navigator of the window is read-only.
  TEditRightLock FEditRightLock;
  bool FFilling = false;
  TDateTime FLastDate;
  TDidUnitKeys FUnitKeys;
  std::unique_ptr<TLigVectorCombo> FUnv, FFac, FIns;
  std::unique_ptr<TUnitDayManager> FUnitDayManager;
  QString FCurrentSem = QStringLiteral("-");
  const TErrorMap* FErrorMap = nullptr;
  std::vector<std::unique_ptr<TTeacherHistory>> FHistoryCache;
  bool FHistoryEdit = false;
};

// The list's insert and edit: the window in that mode over the list's grid,
// modal; installed into the teacher list's edit seam.
void ShowTeacherEdit(TComponent* AOwner, TAEWinType AType, TLigGrid* AGrid, const QString& ACode);
