#pragma once
// The candidate edit form "Rekrutacja": one candidate row of E_STUDENTS
// (REC_KIND 3 or 103) in the pages and panels of the configured recruitment
// type, added or edited modally from the recruitment window.
//
// The row is held in one TDbRecord and moved between the record and the
// controls by PaintCandidateRecord and FillCandidateRecord (with the
// student register's data frames and the three preference frames); the
// save writes it with one INSERT or UPDATE. Candidate and financial numbers
// are kept apart between workstations by reservations in G_LOCKNO: a
// proposed or typed candidate number is reserved for the study vector and
// recruitment before it is saved, the reservation is released on cancel
// and after the number is stored, and only this form's own row is ever
// deleted.

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "Components/controls/LigForm.h"
#include "foundation/table/DbRecord.h"
#include "middletier/DataModel.E.Student.h"
#include "students/editwindow/taEwdStudentFrames.h"
#include "students/numbering/Tools.Common.h"

class TAction;
class TActionList;
class TEnrSurvey;
class TFramePrevUnvs;
class TLigAdvPage;
class TLigAdvPages;
class TLigBitBtn;
class TLigCheckBox;
class TLigComboBox;
class TLigDatePicker;
class TLigNav;
class TLigDateTimeFilter;
class TLigEdit;
class TLigGrid;
class TLigGroupBox;
class TLigLabel;
class TLigMemo;
class TLigPanel;
class TframeCurrentStudy;
class TframePrevStudy;
class TframePrevStudySecondDegree;
class TframeStudentGeneral;
class TframeStudentPersonal;
class TframeStudentPreference;
class TframeStudentSSchool;
class TframeStudentWKU;

class TfrmEnrCandidateAE : public TLigForm {
public:
  explicit TfrmEnrCandidateAE(TComponent* AOwner);
  QString ClassName() const override { return QStringLiteral("TfrmEnrCandidateAE"); }
  void AfterConstruction() override;
  void BeforeDestruction() override;
  void ReloadConfig() override;
  bool CloseQuery() override;

  // ------------------------------------------------------------ the opener's
  TAEWinType WinType = wtNone;
  TLigGrid* LigGrid = nullptr;  // not owned
  QString WhoID = QStringLiteral("0");
  QString EnrSem, EnrMjr, EnrSSys, EnrSTyp, EnrProfile, EnrBranch;
  const QString& CandIdent() const { return FCandIdent; }
  void SetCandIdent(const QString& AValue);
  bool Modified() const { return FModified; }
  void SetModified(bool AValue);

  // ----------------------------------------------------------- the record
  void ReadFromTable(const QString& AKey);
  void PaintCandidateRecord();
  void FillCandidateRecord();
  void PutVQZSurveyAnswers();
  void UpdateExams();
  bool CheckBeforeSave();
  bool ReserveCandNo();
  // The save; true when the row was written.
  bool aSaveExecute();
  void aSaveUpdate();
  void aCloseExecute();
  void aCloseUpdate();
  void SetAddDefaults();
  void EnableControls();
  void AnyInputChanged();

  // ------------------------------------------------------------- numbers
  bool eCandNoValidate(QString& AError);
  void btnNewCandNoClick();
  // The form's own candidate-number reservation deleted and forgotten.
  void ReleaseCandNo();
  void ReleaseFinNo();
  void FindFreeAlbum();
  bool eAlbumValidate(QString& AError);
  void RestoreAlbum();
  bool eFinancialNoValidate(QString& AError);
  void btnSuggestFinNoClick();
  void chbAcceptedClick();
  void chbInteviewClick();
  void chbResignClick();
  void chbContractSuppliedClick();
  void eNameChange();
  void VectorChanged();
  void frameStudentGeneralocbFacChange();
  // The VQZ page's faculty: its panel, and the study vector's faculty when
  // the user chose it there.
  void ocbVQZ_FACChange();
  // Branch, study type and study system take their first item when none is chosen.
  void SelectFirstLowerLevels();
  void ocbRecruitmentChange();
  void ocbEnrAcceptCondChange();
  void PrefChange(int AIndex);
  void CopyPrefToMain(int AIndex);
  void btnPrevClick();
  void btnNextClick();

  // ------------------------------------------------------------- points
  // The total recounted by the major's scoring script and read back with the
  // other score columns; an unforced recount does nothing while blocked.
  void ReCountPoints(bool AForceRecount);
  // An edited result cell stored at once; false refuses the edit.
  bool SavePointsCell(const QString& ANewText, int ARow, const QString& AColName);
  void ogRecrPointsAfterCellChange();
  // "Szybka edycja punktów i ocen": single-click editing of the result, its
  // use and whether it is obligatory while down; going down opens the
  // current row's result.
  void btnQuickEditPointsClick();
  void LigNavButtonClick(int ANavBtn);
  void eScoreIViewChange();
  void eScoreTotalChange();
  void btnCountTotalVQZClick();
  void btnClearFilledClick();
  void btnCountCertMeanClick();
  void SwitchGCSE(bool AGcseType, int AMjr);
  double FTotalPoints = 0;

  // ------------------------------------------------------------ the VQZ page
  void VQZ_EnableComponents();
  void ocbPrefChangeVQZ();
  void ocbVQZ_ClassTypeChange();
  // The class type and discipline check: "klasa sportowa I" with no class type fails.
  bool ocbVQZ_ClassTypeValidate();
  void labPointsGCSEChange(TLigEdit* AField);
  void chbAcceptedByDoctorClick();
  // The study vector's texts: a physiotherapy faculty, a tourism or sport major.
  bool IsPhysiotherapyFaculty() const;
  bool IsTourismMajor() const;
  bool IsSportMajor() const;

  // ------------------------------------------------------------- documents
  // "Wszystkie" and "Żaden" of "Dokumenty": "Podwójne dokumenty" is left
  // out of "Wszystkie"; neither marks the form changed.
  void btnSelectAllClick();
  void btnSelectNoneClick();
  // "Dokumenty": the candidates booked for the interview moment, the return
  // documents printout and the information-source dictionary.
  void btnCountCandidatesClick();
  void btnPrintDocumentsClick();
  void btnNewInfSourceClick();
  // "Umowa": the number built from the study system, major and PESEL, and the
  // contract printout of the list's chosen rows.
  void btnCntrNoGenClick();
  void btnCntrPrintClick();
  void aContractPrintUpdate();
  // The school frame's kind of school-leaving exam: the results follow it.
  void frameStudentSSchoolcmbGcseTypeChange();
  // The count the last interview count showed (-1 when it failed).
  int LastInterviewCount = -1;
  // The check boxes of a document group checked or cleared, its two buttons
  // swapped; AMarkChanged marks the form changed.
  void SetGroupChecked(TLigGroupBox* AGroup, bool AChecked, bool AMarkChanged);
  // The document group of the recruitment type on the second documents
  // page: type 5's, whose "Dyplom" shows for second-cycle studies only, or
  // the standard one.
  void showStandardTsDocDocuments();

  // ---------------------------------------------------------------- events
  // The candidate's events (E_STUDENT_INFO, KIND 4) in a read-only grid
  // whose detail panel the navigator's insert and edit open; post writes at
  // once, abort leaves.
  // The kinds of DIC_EWDEVENT; the events of the candidate read.
  void ReloadEwdEventKinds();
  void ReadEwdEvents();
  void ogEwdEventsCurrentRowChange();
  void NavEwdEventsButtonClick(int AButton);
  void StartEwdEvent(TAEWinType AMode);
  void AbortEwdEvent();
  // False when a check refused the values or the write failed.
  bool PostEwdEvent();
  void DeleteEwdEvent();
  TAEWinType EwdEventMode() const { return FEwdEventMode; }
  TLigBitBtn *btnSelectAll = nullptr, *btnSelectNone = nullptr, *btnTDAll = nullptr, *btnTDNone = nullptr,
             *btnKVDAll = nullptr, *btnKVDNone = nullptr;

  // ----------------------------------------------------------- the survey
  void SurveyPageChange();
  void gSurveyAfterRequestRows(TLigGrid* AGrid);
  void gSurveyCurrentRowChange();
  bool gSurveyDataValidation();
  void gSurveySQLUpdate();

  // The generated and starting numbers ("-1": none).
  QString FGeneratedCandNo = QStringLiteral("-1"), FGeneratedCandNoUNV = QStringLiteral("-1"),
          FGeneratedCandNoFAC = QStringLiteral("-1"), FGeneratedCandNoMJR = QStringLiteral("-1"),
          FGeneratedCandNoSSYS = QStringLiteral("-1"), FGeneratedCandNoSTYP = QStringLiteral("-1"),
          FGeneratedCandNoBRANCH = QStringLiteral("-1"), FGeneratedCandNoRECR = QStringLiteral("-1");
  // The number this form last proposed, whether or not its reservation held.
  QString FProposedCandNo = QStringLiteral("-1");
  QString FGeneratedFinNo = QStringLiteral("-1"), FGeneratedAlbum = QStringLiteral("-1"),
          FGeneratedAlbumUnv = QStringLiteral("-1");
  QString FStartingCandNo = QStringLiteral("-1"), FStartingFinNo = QStringLiteral("-1"),
          FStartingUNV = QStringLiteral("-1"), FStartingFAC = QStringLiteral("-1"), FStartingMJR = QStringLiteral("-1"),
          FStartingSPC = QStringLiteral("-1"), FStartingSSYS = QStringLiteral("-1"),
          FStartingSTYP = QStringLiteral("-1"), FStartingBRANCH = QStringLiteral("-1"),
          FStartingRECR = QStringLiteral("-1");
  TStudentKey FStartingKey;
  bool AlbumAutoGenerated = false;
  TAlbumGenerateFunction albumGenerateFunction;
  QString FEnrNumString;
  QString FsDefQualif;
  QString FKey;
  int RegMajorID = 0;
  bool FEditAccessRight = true;
  bool FPaintDBRec = false, FbBlockCounting = false, FbCreating = false, FInternalChange = false;
  TDbRecord* EnrRecord() const { return FEnrRecord.get(); }
  TEnrSurvey* EnrSurvey() const { return FEnrSurvey.get(); }
  TDbRecord* RecSchool() const { return FRecSchool.get(); }
  int RecrType() const;
  // The grid whose answer the answer combo edits.
  TLigGrid* ActiveSurveyGrid = nullptr;

  // The remembered page and focused control of the last form.
  static int LastPageIndex;
  static QString LastFocusedControl;

  // ------------------------------------------------------------- controls
  TLigPanel *pHeader = nullptr, *pButtons = nullptr, *pSmallNavig = nullptr, *pCommonAdmin = nullptr,
            *pAdminPoints = nullptr, *pSurveyShell = nullptr, *pVAccShell = nullptr, *pPersonalAccShell = nullptr,
            *pRecrPointsShell = nullptr, *pVQZ_Fizjoterapia = nullptr, *pVQZ_WychFiz = nullptr, *pOlMore = nullptr,
            *pVQZ_Klasy = nullptr;
  TLigLabel *lCandIdentCaption = nullptr, *lCandIdent = nullptr, *lCalcMethod = nullptr, *dsEnrScoreTotal = nullptr,
            *lGroup = nullptr, *lQuestion = nullptr;
  TLigAdvPages *PageControl = nullptr, *pcEducation = nullptr, *pcPrevStudy = nullptr, *pcSurveyDetails = nullptr;
  TLigAdvPage *tsAdministration = nullptr, *tsPersonal = nullptr, *tsSSchool = nullptr, *tsWKU = nullptr,
              *tsPreferences = nullptr, *tsPapers = nullptr, *tsDocs = nullptr, *tsVQZ = nullptr,
              *tsEnrPoints = nullptr, *tsSurvey = nullptr, *tsSuplement = nullptr;
  TLigAdvPage *tsSSchool1 = nullptr, *tsSSchool2 = nullptr, *tsCurrentStudy = nullptr, *tsPrevStudies = nullptr,
              *tsPrevStudy1 = nullptr, *tsPrevStudy2 = nullptr, *tsPrevUnvs = nullptr, *tsSurveyPref = nullptr,
              *tsSurveyGeneral = nullptr;
  // "Główne"
  TLigComboBox *cbRecKind = nullptr, *ocbRecruitment = nullptr, *ocbSemester = nullptr, *ocbFirstname = nullptr,
               *ocbFirstname2 = nullptr, *ocbEnrAcceptCond = nullptr, *cbPrimSourceEx = nullptr;
  TLigEdit *eCandNo = nullptr, *eName = nullptr, *eAlbum = nullptr, *eDegNo = nullptr, *eFinancialNo = nullptr,
           *eScoreIView = nullptr, *eScoreAdd = nullptr, *eScoreTotal = nullptr, *eCntrNumber = nullptr;
  TLigDatePicker *odpStartDate = nullptr, *odpDate = nullptr, *odpResignDate = nullptr, *dpContractSupDate = nullptr,
                 *dpSignDate = nullptr;
  TLigCheckBox *chbAccepted = nullptr, *chbResign = nullptr, *cbAuditing = nullptr, *chbFitnessExam = nullptr,
               *chbCombinedGCSE = nullptr, *chbContractSupplied = nullptr;
  TLigBitBtn *btnNewCandNo = nullptr, *btnSuggestAlbum = nullptr, *btnSuggestFinNo = nullptr, *btnSave = nullptr,
             *btnClose = nullptr, *btnPrev = nullptr, *btnNext = nullptr, *btnPersonalAccModify = nullptr;
  // "Dokumenty" (types 1, 9, 10)
  TLigCheckBox *chbGCSE = nullptr, *chbUnivDegree = nullptr, *chbQuestionnaire = nullptr, *chbContract = nullptr,
               *chbExamination = nullptr, *chbPhotos = nullptr, *chbPaymentReceipt = nullptr, *chbInteview = nullptr,
               *chbApplication = nullptr, *chbPersonalData = nullptr, *chbKW = nullptr, *chbDoubleDocs = nullptr,
               *chbGCSE_oryg = nullptr;
  TLigMemo* eNotes = nullptr;
  TLigComboBox *ocbInfSource = nullptr, *ocbChrgExemption = nullptr, *ocbLang1 = nullptr, *ocbLang1Lev = nullptr, *ocbLang2 = nullptr,
               *ocbLang2Lev = nullptr;
  TLigDateTimeFilter* odtfInterviewTime = nullptr;
  // "Dokumenty" (types 4 to 8)
  TLigGroupBox *gbTDDocs = nullptr, *gbTDUPDocs = nullptr, *gbKVDDocs = nullptr, *gbOlimpic = nullptr, *gbLang = nullptr,
               *gbEwdEvents = nullptr;
  TLigBitBtn *btnTDUPAll = nullptr, *btnTDUPNone = nullptr;
  TLigGrid* ogEwdEvents = nullptr;
  TLigNav* NavEwdEvents = nullptr;
  TLigPanel* pEditEvent = nullptr;
  TLigComboBox* ocbEwdEventKind = nullptr;
  TLigDatePicker* dpEwdEventDate = nullptr;
  TLigMemo* mEwdEvent = nullptr;
  TLigCheckBox *cbTDCertificate = nullptr, *cbTDGCSE = nullptr, *cbTDQuestionnaire = nullptr, *cbTDForm = nullptr,
               *chbAllowParttime = nullptr, *cbTDExamination = nullptr, *cbTDExam = nullptr, *cbTDPhotos = nullptr,
               *cbTDPhoto = nullptr, *cbTDPayConf = nullptr, *cbTDPaymentReceipt = nullptr,
               *cbTDApplication = nullptr, *cbTDPersonalDT = nullptr, *cbTDPersonalID = nullptr,
               *cbTDEnvelope = nullptr, *cbTDFolder = nullptr, *cbTDStudyDeclaration = nullptr,
               *cbTDDiplomaTranscript = nullptr, *ocbKVDKusrsyDosk = nullptr, *ocbKVDDyplomZaw = nullptr,
               *ocbKVDPrawoWykZaw = nullptr, *ocbKVDZaswZatr = nullptr, *ocbKVDSpecjZaw = nullptr,
               *chbDeclareStudy = nullptr, *ocbOmmitRecrRules = nullptr;
  TLigCheckBox* cbOlimp[14] = {};
  TLigEdit* oeCEMNo = nullptr;
  TLigComboBox *cbLang1All = nullptr, *cbLang1LevAll = nullptr;
  // "Preferencje"
  TframeStudentPreference* Prefs[3] = {};
  TLigComboBox *ocbJXQ_Branch1 = nullptr, *ocbJXQ_Branch2 = nullptr, *ocbJXQ_Branch3 = nullptr;
  TLigGroupBox* gboxBranchesJXq = nullptr;
  TLigGroupBox *gbAccounts = nullptr, *gbVAcc = nullptr;
  // "VQZ"
  TLigCheckBox *chbGCSE_handIn = nullptr, *chbExaminationCard = nullptr, *chbAcceptedByDoctor = nullptr,
               *chbObligation = nullptr, *chbPayed = nullptr, *chbVQZ_StudFizjo = nullptr, *chbExcusedTotally = nullptr,
               *chbWF_doubledocs = nullptr, *chbTwoLanguageSS = nullptr, *chbSportKlasyf3Year = nullptr,
               *chbMarksCertificate = nullptr, *chbAppeal = nullptr, *chbInternatGCSE = nullptr,
               *chbSportClass = nullptr, *chbChampionClass = nullptr, *chbSportClass1 = nullptr,
               *chbSportClass2 = nullptr, *chbOlimpFizjo = nullptr, *chbVeryGoodGCSE = nullptr,
               *chbVQZ_DeclAZS = nullptr, *chbOlimpWF = nullptr;
  TLigDatePicker* odpGCSE_handIn = nullptr;
  TLigComboBox *ocbVQZ_ClassType = nullptr, *cmbVQZ_Discipline = nullptr, *ocbVQZ_Lang = nullptr;
  TLigComboBox *ocbVQZ_FAC = nullptr, *ocbVQZ_MJR = nullptr, *ocbVQZ_SSYS = nullptr, *ocbVQZ_STYP = nullptr;
  TLigEdit *eEmploymentPoints = nullptr, *ePointsTotal = nullptr, *ePrefPoints = nullptr, *eGCSEPoints = nullptr,
           *eVQZ_Points1 = nullptr, *eVQZ_Points2 = nullptr;
  TLigMemo* memWF_doubledocs = nullptr;
  // "Ankieta", "Punkty", "Edukacja"
  TLigGrid *gSurvey = nullptr, *gSurveyPreference = nullptr, *ogRecrPoints = nullptr, *ogSSchools2 = nullptr;
  // The results grid's bar: its insert adds a subject ("Dodanie przedmiotu").
  TLigNav* navRecrPoints = nullptr;
  TLigComboBox* cbAnswer = nullptr;
  TLigBitBtn *btnRecountPoints = nullptr, *btnCountCertMean = nullptr, *btnCountTotalVQZ = nullptr,
             *btnClearFilled = nullptr, *btnQuickEditPoints = nullptr;
  TLigLabel *labFramePointsMsg = nullptr, *labSportClass2 = nullptr;
  TLigBitBtn* btnGCSE_Points = nullptr;
  TLigBitBtn *btnCountCandidates = nullptr, *btnPrintDocuments = nullptr, *btnNewInfSource = nullptr,
             *btnCntrNoGen = nullptr, *btnCntrPrint = nullptr;
  TLigBitBtn* btnAnswerSave = nullptr;
  // "Konto, Umowa, Warunki"
  TLigMemo *mAcceptCondTxt = nullptr, *mEngAcceptCondTxt = nullptr, *mGerAcceptCondTxt = nullptr,
           *mFraAcceptCondTxt = nullptr;
  TActionList* ActionList = nullptr;
  TAction *aSave = nullptr, *aClose = nullptr;

  TframeStudentGeneral* frameStudentGeneral = nullptr;
  TframeStudentPersonal* frameStudentPersonal = nullptr;
  TframePrevStudy* framePrevStudy = nullptr;
  TframePrevStudySecondDegree* framePrevStudySecondDegree = nullptr;
  TframeStudentSSchool* frameStudentSSchool = nullptr;
  TframeStudentWKU* frameStudentWKU = nullptr;
  TframeCurrentStudy* frameCurrentStudy = nullptr;
  TFramePrevUnvs* FramePrevUnvs = nullptr;
  // The charges side's personal and virtual account of the candidate (payer
  // kind 6), when its unit has installed them; otherwise the boxes keep
  // their cover panels.
  std::unique_ptr<IStudentPersonalAccFrame> frmPersonalAcc;
  std::unique_ptr<IStudentVAccFrame> FrameVAcc1;

protected:
  void DoShow() override;

private:
  void BuildHeaderAndPages();
  void BuildAdministration();
  void BuildPapers();
  void BuildDocs();
  void BuildPreferences();
  void BuildVQZ();
  void BuildGridsAndSupplement();
  void CreateFrames();
  void CreateAccountFrames();
  void ApplyRecrTypePages();
  void SetUpSurveyGrid(TLigGrid* AGrid, bool APreference);
  void SetUpPointsGrid();
  void PointGridsAtCandidate();
  void MakeRecord();
  // The chosen key of a combo, "0" when none is chosen.
  QString VectorKey(TLigComboBox* ACombo) const;
  // The vector condition of the numbers: UNV to ENR_RECR as the combos stand.
  QString VectorCondition() const;
  bool InsertCandNoReservation(const QString& ANumber);
  void MoveToCandidate(const QString& AID);

  std::unique_ptr<TDbRecord> FEnrRecord;
  std::unique_ptr<TEnrSurvey> FEnrSurvey;
  std::unique_ptr<TDbRecord> FRecSchool;
  // The controls as painted, by column and control name: an edit writes
  // back only what the user changed.
  QHash<QString, QString> FPainted;
  QString FCandIdent;
  bool FModified = false;
  int FCurrentSurveyDic = 0;
  bool FShownOnce = false;
  TAEWinType FEwdEventMode = wtNone;
  void BuildEvents();
  void EnableEwdEventPanel(bool AValue);
  void ResetEwdEventPanel();
};

// Installs the form behind the recruitment window's insert and edit.
// The candidate studies at a physiotherapy faculty: the faculty's name, in
// any letter case, names it ("FIZJO").
bool IsPhysiotherapyFaculty(const QString& AFacultyName);

void InstallEnrCandidateForm();
void RemoveEnrCandidateForm();
