#pragma once
// The student edit window: one faculty record of E_STUDENTS (key UNV,
// ALBUM, DEGNO; id ID), modal, fifteen tabs. The record's own columns go
// through the window's controls and the student data frames and are written
// only by the save; the lists of the student's dependent rows write their
// own tables at once.
//
// An edit-mode save runs, in this order and each stopping it on failure:
// the triggers, the key change (server command "07") when UNV, ALBUM or
// DEGNO changed, the critical study data through the server's student data
// change procedure ("27"), and then one UPDATE of the remaining columns. An
// add-mode save inserts the row, copies the photo of the album's other
// records and closes the window.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"

class TAction;
class TActionList;
class TErrorMap;
class TEwdStudentDiplomas;
class TEwdStudentFrames;
class TEwdStudentTabs;
class TFramePrevUnvs;
class TFrameSELS;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigEdit;
class TLigGrid;
class TLigLabel;
class TLigMemo;
class TLigPanel;
class TLigPickFilter;
class TLigSpeedButton;
class TLigStringGrid;
class TframeCurrentStudy;
class TframePrevStudy;
class TframePrevStudySecondDegree;
class TframeStudentGeneral;
class TframeStudentPersonal;
class TframeStudentSSchool;
class TframeStudentWKU;
struct TStudentDataChgParams;

enum TVectorMode { vmStudent, vmSemHeader };

// The album-conflict dialog "Podano zajęty numer albumu": 0 edit the
// existing record, 1 add a further faculty record of the album (offered
// only when AAddOffered), 2 close. The small student dialogs install it;
// while none is installed the conflict is closed (2).
inline std::function<int(const QString& AAlbum, bool AAddOffered)> StudentAlbumConflictHook;
// The semester-header editor and the synchronisation window of the
// didactics. Add: the student's values joined by "{#}", the semester
// (empty: the current one), the opener's header grid; true when a header
// was saved. Edit: semester, header ID, grid; 0 nothing saved, 1 the header
// saved, 2 saved and copied to the student. Synchronise: semester, the
// student's key condition. While none is installed the buttons do nothing.
inline std::function<bool(TComponent* AOwner, const QString& AValues, const QString& ASem, TLigGrid* AGrid)>
    AddSemesterHeaderHook;
inline std::function<int(TComponent* AOwner, const QString& ASem, const QString& AID, TLigGrid* AGrid)>
    EditSemesterHeaderHook;
inline std::function<void(TComponent* AOwner, const QString& ASem, const QString& AStudentKey)>
    SynchronizeSemesterHeaderHook;
// The programme-frame pick list "Lista wyboru ramówek programowych": the
// chosen frame's code; false when nothing was chosen.
inline std::function<bool(TComponent* AOwner, QString& ACode)> ProgrammeFramePickHook;

class TfrmStudentAE : public TLigForm {
public:
  explicit TfrmStudentAE(TComponent* AOwner);
  ~TfrmStudentAE() override;
  QString ClassName() const override { return QStringLiteral("TfrmStudentAE"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void ReloadConfig() override;
  // What ReloadConfig leaves chosen in the lists it fills, put back.
  void ResetListChoices();
  bool CloseQuery() override;

  // ---------------------------------------------------------- the opener's
  TAEWinType WinType = wtNone;
  TLigGrid* LigGrid = nullptr;     // not owned
  TLigGrid* LigGridSem = nullptr;  // not owned
  int ForcePageIndex = -1;
  QString ForceSemCD;
  const QString& StudentIdent() const { return FStudentIdent; }
  void SetStudentIdent(const QString& AValue);
  TVectorMode VectorMode() const { return FVectorMode; }
  void SetVectorMode(TVectorMode AValue);
  const QString& VectorSem() const { return FVectorSem; }
  void SetVectorSem(const QString& AValue);
  const QString& GroupSem() const { return FGroupSem; }
  void SetGroupSem(const QString& AValue) { FGroupSem = AValue; }
  bool CommonModified() const { return FCommonModified; }
  void SetCommonModified(bool AValue);
  // The registry report's errors by student ID (the caller's): a student
  // with errors opens on the tab "Błędy"; without a map it stays hidden.
  void SetErrorMap(const TErrorMap* AErrorMap) { FErrorMap = AErrorMap; }
  const TErrorMap* ErrorMap() const { return FErrorMap; }

  // --------------------------------------------------------------- reading
  void ReadFromTable(const QString& AKey);
  void PaintFromRecord();
  bool FillRecord();
  bool ValidateStudent();
  // The save action; true when everything was written.
  bool aSaveExecute();
  void aSaveUpdate();
  void aCloseExecute();
  void aCloseUpdate();
  bool CanLeaveRecord(bool ACheckKey);
  void btnPrevClick();
  void btnNextClick();
  void UpdateControlsState();
  bool Modified() const { return FModified; }
  bool KeyModified() const { return FKeyModified; }
  bool EditAccessRight() const { return FEditAccessRight; }
  bool AddingNewDegNo() const { return FAddingNewDegNo; }
  const QString& EwdID() const { return FEwdID; }
  const QString& StudentKey3() const { return FStudentKey3; }
  const QString& SemCD() const { return FSemCD; }
  TDbRecord* StudRec() const { return FStudRec.get(); }
  TDbRecord* SemRec() const { return FSemRec.get(); }

  // ------------------------------------------------------------ key fields
  void sbKeyEditClick(bool AFromUser);
  void KeyChange();
  void KeyFieldExit();
  void eAlbumEnter();
  void BlockAlbumIfStudentHasCharges(int AStudID);
  void eIdKeyChange();
  void NameChange();
  void ocbForenameExit();
  bool CheckNewKeyFree();
  bool ChangeStudentKey();
  void DropKeyChange();
  bool WriteCriticalData();
  // The parameters WriteCriticalData sends, as the record stands.
  void FillCriticalParams(TStudentDataChgParams& AParams) const;
  // The operations of a changed status, surname or PESEL; always true.
  bool RunTriggers();
  // The registry operations, groups and information lists of the student.
  TEwdStudentTabs* StudentTabs() const { return FStudentTabs.get(); }
  // The diploma processes and the registry report's errors.
  TEwdStudentDiplomas* Diplomas() const { return FDiplomas.get(); }
  // The embedded frames of the other registers.
  TEwdStudentFrames* Frames() const { return FFrames.get(); }

  // ------------------------------------------------------ semester headers
  void LoadSemesterList(const QString& ASemCD);
  void ReadSemesterHeader(const QString& ASemCD);
  void UpdateSemesterButtons();
  void ReloadStudent(bool AReread);
  void btnSwitchViewClick();
  void chbSynchronizeClick();
  void sgSemestersClick();
  void btnSemHdrAddClick();
  void btnSemHdrEditClick();
  void btnSemHdrDeleteClick();
  void btnSynchronizeClick();
  void AnyChange();
  void AnyCommonChange();
  const QStringList& SemesterCodes() const { return FslSEMCDs; }
  int SelectedSemesterRow() const { return FSelRow; }

  // ---------------------------------------------------- dependent controls
  void cbDSClick();
  void cbDisabilityClick();
  void cbPermDisabilityClick();
  void cbFeeClick();
  void cbMjrNumberChange();
  void cbSelsAllowedClick();
  void chbELSApplicationClick();
  void chbELSIssuedClick();
  void ocbAlbumSignInClick();
  void chbContractSuppliedClick();
  void btnCntrNoGenClick();
  void aContractPrintUpdate();
  void btnCntrPrintClick();
  void ChangeBlock();
  void eNotesChange();
  void mNotesCopyChange();
  void ocbEnrAcceptCondChange();
  void ocbQualifChange();
  void opfFrmCDHandlePickList();
  void opfFrmCDClickClearBtn();

  // The remembered tab and focused control of the last window.
  static int LastPageIndex;
  static QString LastFocusedControl;

  // ---------------------------------------------------------------- controls
  TLigPanel *pTop = nullptr, *pButtons = nullptr, *pSmallNavig = nullptr, *pVectorTop = nullptr;
  TLigLabel *labStudent = nullptr, *labIDENT = nullptr, *labVectorFrom = nullptr, *labSyncInfo = nullptr;
  TLigAdvPages *pcZakladki = nullptr, *pcEducation = nullptr;
  TLigAdvPage *tsPodstawowe = nullptr, *tsDid = nullptr, *tsPersonalia = nullptr, *tsSzkola = nullptr,
              *tsWKU = nullptr, *tsReszta = nullptr, *tsStudyCourse = nullptr, *tsGroups = nullptr,
              *tsSuplement = nullptr, *tsELS = nullptr, *tsOthers = nullptr, *tsPermissions = nullptr,
              *tsDataShare = nullptr, *tsPolon = nullptr, *tsErrors = nullptr;
  TLigAdvPage *tsSSchool = nullptr, *tsCurrentStudy = nullptr, *tsPrevStudy = nullptr, *tsPrevStudy2 = nullptr,
              *tsOtherEdu = nullptr;
  TLigSpeedButton* sbKeyEdit = nullptr;
  TLigEdit *eAlbum = nullptr, *eDegno = nullptr, *eSurname = nullptr, *eExtraECTSUsed = nullptr,
           *eUnvRegPos = nullptr, *eFacRegPos = nullptr, *ePass = nullptr, *ePromoterStr = nullptr,
           *eMeanDid = nullptr, *eMeanStip = nullptr, *eMean6 = nullptr, *eMean7 = nullptr, *eMean8 = nullptr,
           *eDormRoom = nullptr, *eLibraryNo = nullptr, *eEnrCandNo = nullptr, *eFinancialNo = nullptr,
           *eIncome = nullptr, *eCntrNumber = nullptr, *DisabilityDecNo = nullptr;
  TLigComboBox *ocbForename = nullptr, *ocbForename2 = nullptr, *cbNamePrefix = nullptr, *cbMjrNumber = nullptr,
               *ocbStatus = nullptr, *cbExtraECTS = nullptr, *ocbSemBegStatus = nullptr, *ocbSemStatus = nullptr,
               *ocbSemEndStatus = nullptr, *ocbUnvRegLab = nullptr, *ocbFacRegLab = nullptr, *ocbLang1 = nullptr,
               *ocbLang1Lev = nullptr, *ocbLang2 = nullptr, *ocbLang2Lev = nullptr, *ocbDSNr = nullptr,
               *cbPrimSourceEx = nullptr, *cbDegreeOfDisability = nullptr, *ocbEnrAcceptCond = nullptr,
               *ocbQualif = nullptr;
  TLigCheckBox *cbArchival = nullptr, *cbAuditing = nullptr, *cbFee = nullptr, *chbITS = nullptr, *chbIPS = nullptr,
               *chbKZS = nullptr, *cbStudyFree = nullptr, *cbExtendedSession = nullptr, *cbObiegowka = nullptr,
               *cbGraduateSurvey = nullptr, *cbCanProcesPersolanData = nullptr, *cbBHPTraining = nullptr,
               *chbBlock = nullptr, *chbChangePass = nullptr, *ocbAlbumSignIn = nullptr, *cbDS = nullptr,
               *chbContractSupplied = nullptr, *cbDisability = nullptr, *cbPermDisability = nullptr,
               *cbDefencePostponed = nullptr, *cbSelsAllowed = nullptr, *chbELSApplication = nullptr,
               *chbELSIssued = nullptr, *chbSynchronize = nullptr;
  // The registration times: date and time as the database writes them.
  TLigEdit *odtfUnvRegTS = nullptr, *odtfFacRegTS = nullptr;
  TLigDatePicker *dtpStartDate = nullptr, *dtpFinishDate = nullptr,
                 *dpDtartStudyDate = nullptr, *dtpAlbumSignIn = nullptr, *dpBadaniaDo = nullptr,
                 *dpContractSupDate = nullptr, *dpSignDate = nullptr, *DisabilityDecDate = nullptr,
                 *DisabilityFrom = nullptr, *DisabilityTo = nullptr, *dpDefenceDate = nullptr,
                 *dpELSAppDate = nullptr, *dpELSIssDate = nullptr;
  TLigLabel* labDefence = nullptr;
  TLigPickFilter* opfFrmCD = nullptr;
  TLigMemo *eNotes = nullptr, *mNotesCopy = nullptr, *mPolonNote = nullptr;
  TLigMemo* mAcceptCond[4] = {};
  TLigMemo* mQualif[4] = {};
  TLigBitBtn *btnSave = nullptr, *btnClose = nullptr, *btnPrev = nullptr, *btnNext = nullptr,
             *btnCntrNoGen = nullptr, *btnCntrPrint = nullptr, *btnSwitchView = nullptr, *btnSemHdrAdd = nullptr,
             *btnSemHdrEdit = nullptr, *btnSemHdrDelete = nullptr, *btnSynchronize = nullptr;
  TLigStringGrid* sgSemesters = nullptr;
  TActionList* ActionList = nullptr;
  TAction *aSave = nullptr, *aClose = nullptr, *aContractPrint = nullptr;

  TframeStudentGeneral* frameStudentVector = nullptr;
  TframeStudentWKU* frameStudentWKU = nullptr;
  TframePrevStudy* framePrevStudy = nullptr;
  TframePrevStudySecondDegree* framePrevStudySecondDegree = nullptr;
  TframeCurrentStudy* frameCurrentStudy = nullptr;
  TframeStudentSSchool* frameStudentSSchool = nullptr;
  TframeStudentPersonal* frameStudentPersonal = nullptr;
  TFramePrevUnvs* FramePrevUnvs = nullptr;
  TFrameSELS* FrameSELS = nullptr;

protected:
  void DoShow() override;

private:
  void BuildTopAndButtons();
  void BuildBasicTab();
  void BuildDidTab();
  void BuildEducationTab();
  void BuildRestTab();
  void BuildOtherTabs();
  void CreateFrames();
  void MakeRecords();
  // The record of the study data: the header in vmSemHeader, else the student.
  TDbRecord* StudyRec() const;
  void PaintStudyData();
  void FillStudyData();
  void ShowDictionaryTexts(TLigComboBox* ACombo, TLigMemo* const* AMemos, int ADicKind);
  // Moves the window to the record of that ID (previous/next).
  void MoveToRecord(const QString& AID);
  void ShowTab(TLigAdvPage* APage);
  bool SelectedSemester(QString& ASem) const;
  bool IsCurSem(const QString& ASem) const;
  void SelectSemesterRow(int ARow);
  bool AlbumRight() const;
  // Whether the control differs from what painting showed (the name of
  // its column or, without one, its own name); always in add mode.
  bool Changed(TControl* AControl, const QString& AName = QString()) const;

  std::unique_ptr<TDbRecord> FStudRec, FSemRec, FRecSchool;
  QString FEwdID, FStudentKey3, FSemCD = QStringLiteral("-1");
  bool FModified = false, FCommonModified = false, FKeyModified = false, FKeyPresent = false;
  bool bBlockChanged = false, FEditAccessRight = true, FGridNeedsRefresh = false, FAddingNewDegNo = false;
  bool FPassTyped = false, FAlbumBlocked = false, FPainting = false;
  // ReloadConfig has filled the lists (a read of another record keeps them).
  bool FListsFilled = false;
  QString FStudentIdent;
  QHash<QString, QString> FPainted;
  QSet<QString> FTypedDics;
  QStringList FslSEMCDs, FslSEMNames;
  // The header row selected (-1: none); the grid itself always has a focused row.
  int FSelRow = -1;
  int FLastRow = -1;
  bool FsgSemesterBusy = false;
  TVectorMode FVectorMode = vmStudent;
  QString FVectorSem, FGroupSem;
  const TErrorMap* FErrorMap = nullptr;
  // Without the edit right: every navigator and the operations' and
  // groups' writing panels read-only.
  TEditRightLock FEditRightLock;
  std::unique_ptr<TEwdStudentTabs> FStudentTabs;
  std::unique_ptr<TEwdStudentDiplomas> FDiplomas;
  std::unique_ptr<TEwdStudentFrames> FFrames;
};

// The list frame's insert and edit: the window in that mode over the grid
// with the report errors of AErrorMap (may be null), shown modally and freed.
void OpenStudentEditWindow(TComponent* AOwner, TAEWinType AType, TLigGrid* AGrid, const QString& AIdent,
                           const QString& ACondition, const TErrorMap* AErrorMap);
void InstallStudentEditHook();
void RemoveStudentEditHook();
