/*
 * Implements the window that adds or edits one student, from building its controls to saving.
 * OpenStudentEditWindow sets the mode, then ReadFromTable loads the student and semester records,
 * and DoShow paints them. Binding tables link columns to controls: PaintFromRecord shows the
 * values and takes a snapshot, and FillRecord writes back what differs from it. An edit-mode save
 * validates, fills the record, changes the key, runs the critical-data procedure and then updates
 * the row, in that order. The study data come from the student or from a semester header, as
 * FVectorMode says. FPainting keeps painting from counting as a user's change.
 */
#include "students/editwindow/taEwdStudentsAE.h"

#include <QDate>
#include <QScopeGuard>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/edits/LigSpeedButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "foundation/link/DbAP_Const.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Forms.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taDBAccess.h"
#include "security/taUser.h"
#include "security/taUserFuncRights.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "shell/tools/taTools_Keys.h"
#include "shell/tools/taTools_Mail.h"
#include "shell/tools/taTools_Photo.h"
#include "shell/tools/taTools_Print.h"
#include "students/editwindow/taEwdStudentDataChg.h"
#include "students/exchange/taSELS.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/frames/taEwdFramePersonal.h"
#include "students/frames/taEwdFramePrevStudy.h"
#include "students/frames/taEwdFramePrevUnvs.h"
#include "students/editwindow/taEwdStudentDiplomas.h"
#include "students/editwindow/taEwdStudentFrames.h"
#include "students/exchange/Polon.ReportEntries.h"
#include "students/frames/taEwdFrameSSchool.h"
#include "students/frames/taEwdFrameWKU.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "students/numbering/Tools.Common.h"
#include "students/operations/taEwdStudentTabs.h"

// Static, so the next window opened shows the page and focuses the control that the previous one
// was left on. BeforeDestruction stores the page, aCloseUpdate the control, and DoShow reads both.
int TfrmStudentAE::LastPageIndex = 0;
QString TfrmStudentAE::LastFocusedControl;

namespace {

const char* const ObligFields = "UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM";
const char* const SemRecFields =
    "ID,UNV,FAC,MJR,SPC,SPZ,BRANCH,SSYS,STYP,PROFILE,ITS,IPS,SEMNO,SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,"
    "STUDY_FREE,EXTENDED_SESSION,KZS";
const char* const SchoolFields =
    "ID,NAME,ADDRESS,PLACE,ZIP,POST_BOX,SS_TYPE,PROFILE,PHONE,TELEX,FAX,EKD,PROVINCE,POWIAT,COMMUNE";
// The columns the critical-data procedure writes: the UPDATE after it
// leaves them out. The study vector itself stays in the UPDATE with the
// values the procedure has just written: the data rights let an UPDATE of
// a student through only with the whole vector to check it against.
const char* const CriticalFields =
    "PROFILE,SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,ITS,IPS,KZS,STUDY_FREE,EXTENDED_SESSION,MJR_FEE,STATUS,FRM_CD,"
    "ECTS_EXTRA,YEARNO";

// Doubles apostrophes for use inside a quoted SQL literal: O'Neil becomes O''Neil. The surrounding
// quotes are the caller's.
QString Lit(const QString& AValue) { return QString(AValue).replace(u'\'', QStringLiteral("''")); }
// Builds the three-part condition that identifies a student, for example UNV='1' and ALBUM='12345'
// and DEGNO='2'. The three-argument arg replaces all places in one pass, so a percent sign
// followed by a digit inside a value is not taken for a placeholder.
QString KeyCondition(const QString& AUnv, const QString& AAlbum, const QString& ADegno) {
  return QStringLiteral("UNV='%1' and ALBUM='%2' and DEGNO='%3'").arg(Lit(AUnv), Lit(AAlbum), Lit(ADegno));
}
// Blanks around the number are accepted, so " 12 " gives 12. Empty text, "NULL" or "1.5" gives the
// default.
int IntDef(const QString& AText, int ADefault) {
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  return ok ? v : ADefault;
}
// No chosen item gives an empty key, so callers need no test of their own before using the result.
QString ChosenKey(TLigComboBox* ACombo) { return ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey(); }
QString NumberShown(const QString& AValue) { return IsEmptyOrNULL(AValue.trimmed()) ? QString() : DBFloatStr(AValue, 0); }
// Text that SQLFloatStr rejects with an exception is written as "0", so a bad number does not stop
// the filling of the record.
QString NumberWritten(const QString& AText) {
  try {
    return SQLFloatStr(AText);
  } catch (...) {
    return QStringLiteral("0");
  }
}
QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// How a column is shown in its control and written back.
enum TBindKind {
  bkText,      // text as it is
  bkTrimmed,   // text, written trimmed
  bkCheck,     // the dialect's one-character flag
  bkDate,      // a date picker
  bkStamp,     // a date and time; "NULL" when none
  bkKey,       // the chosen key of a combo
  bkKeyChosen, // the chosen key, written only when an item is chosen
  bkKeyInt,    // the key as an integer
  bkNumber,    // "." as separator, "0" for empty
};
// Ties one column to one control. Kind decides which class Control is cast to, without a check at
// run time, so a new row needs a kind that fits its control.
struct TBinding {
  const char* Column;
  TControl* Control;
  TBindKind Kind;
};

// Shows one column in its control. A column that the record does not hold is skipped and its
// control keeps what it showed, so a mistyped column name in a table goes unnoticed here.
void PaintBinding(const TBinding& B, const TDbRecord& ARec) {
  if (!ARec.FieldByName(QString::fromLatin1(B.Column))) return;
  const QString v = ARec.GetValue(QString::fromLatin1(B.Column));
  switch (B.Kind) {
    case bkText:
    case bkTrimmed:
      // The text kinds serve both memos and single-line fields, so the memo is tried first and
      // everything else is treated as an edit.
      if (auto* m = dynamic_cast<TLigMemo*>(B.Control))
        m->SetText(v);
      else
        static_cast<TLigEdit*>(B.Control)->SetText(B.Kind == bkTrimmed ? v.trimmed() : v);
      break;
    case bkCheck: static_cast<TLigCheckBox*>(B.Control)->SetChecked(Char2Bool(v)); break;
    case bkDate: static_cast<TLigDatePicker*>(B.Control)->SetIBDate(IsNULL(v) ? QString() : v.trimmed()); break;
    case bkStamp: static_cast<TLigEdit*>(B.Control)->SetText(IsNULL(v) ? QString() : v.trimmed()); break;
    case bkKey:
    case bkKeyChosen: static_cast<TLigComboBox*>(B.Control)->SelectItemByKey(v.trimmed()); break;
    // The value is normalised to a number before the lookup: "03" selects key 3, and an empty or
    // null value selects key 0.
    case bkKeyInt: static_cast<TLigComboBox*>(B.Control)->SelectItemByKey(IntDef(v, 0)); break;
    case bkNumber: static_cast<TLigEdit*>(B.Control)->SetText(NumberShown(v)); break;
  }
}

// The reverse of PaintBinding, with the same cases and the same silent skip of a column that the
// record lacks. It writes to the record in memory; the database is reached later in the save.
void FillBinding(const TBinding& B, TDbRecord& ARec) {
  const QString name = QString::fromLatin1(B.Column);
  if (!ARec.FieldByName(name)) return;
  switch (B.Kind) {
    case bkText:
    case bkTrimmed: {
      QString t;
      if (auto* m = dynamic_cast<TLigMemo*>(B.Control))
        t = m->Text();
      else
        t = static_cast<TLigEdit*>(B.Control)->Text();
      ARec.SetValue(name, B.Kind == bkTrimmed ? t.trimmed() : t);
      break;
    }
    case bkCheck: ARec.SetValue(name, static_cast<TLigCheckBox*>(B.Control)->IBBool()); break;
    case bkDate: ARec.SetValue(name, static_cast<TLigDatePicker*>(B.Control)->IBDate()); break;
    case bkStamp: {
      const QString t = static_cast<TLigEdit*>(B.Control)->Text().trimmed();
      ARec.SetValue(name, t.isEmpty() ? QStringLiteral("NULL") : t);
      break;
    }
    case bkKey: ARec.SetValue(name, ChosenKey(static_cast<TLigComboBox*>(B.Control))); break;
    // With nothing chosen the record keeps its value. This differs from bkKey, which would
    // overwrite it with an empty key.
    case bkKeyChosen:
      if (static_cast<TLigComboBox*>(B.Control)->ItemIndex() >= 0)
        ARec.SetValue(name, static_cast<TLigComboBox*>(B.Control)->SelectedKey());
      break;
    // An unselected combo or a key that is not a number is written as 0, the same value that
    // painting uses for an empty column.
    case bkKeyInt: ARec.SetValue(name, QString::number(IntDef(ChosenKey(static_cast<TLigComboBox*>(B.Control)), 0))); break;
    case bkNumber: ARec.SetValue(name, NumberWritten(static_cast<TLigEdit*>(B.Control)->Text())); break;
  }
}

}  // namespace

// The window's column table: every column it shows and writes itself,
// besides the study data, the key, the password and the few with rules of
// their own.
static std::vector<TBinding> Bindings(TfrmStudentAE* W) {
  // The table is built anew at each call from the window's current control pointers, so it can be
  // used only after the tabs are built. Painting, change detection and filling all run over it, so
  // one row here is enough for a plain column. The column must also be among the fields of the
  // student record, and its name must be unique in both tables, because FPainted uses it as the
  // key.
  return {
      {"ALBUM", W->eAlbum, bkText},
      {"DEGNO", W->eDegno, bkText},
      {"NAME", W->eSurname, bkTrimmed},
      {"FORENAME", W->ocbForename, bkTrimmed},
      {"FORENAME2", W->ocbForename2, bkTrimmed},
      {"NAME_PREFIX", W->cbNamePrefix, bkText},
      {"MJR_NUMBER", W->cbMjrNumber, bkKeyInt},
      {"STATUS", W->ocbStatus, bkKeyChosen},
      {"AUDITING_STUDENT", W->cbAuditing, bkCheck},
      {"MJR_FEE", W->cbFee, bkCheck},
      {"ECTS_EXTRA", W->cbExtraECTS, bkKeyInt},
      {"ECTS_EXTRA_USED", W->eExtraECTSUsed, bkNumber},
      {"OBIEGOWKA", W->cbObiegowka, bkCheck},
      {"GRADUATE_SURVEY", W->cbGraduateSurvey, bkCheck},
      {"CAN_PROC_PERSONAL_DATA", W->cbCanProcesPersolanData, bkCheck},
      {"BHP_TRAINING", W->cbBHPTraining, bkCheck},
      {"UNV_REGTS", W->odtfUnvRegTS, bkStamp},
      {"FAC_REGTS", W->odtfFacRegTS, bkStamp},
      {"UNV_REGLAB", W->ocbUnvRegLab, bkKey},
      {"FAC_REGLAB", W->ocbFacRegLab, bkKey},
      {"UNV_REGPOS", W->eUnvRegPos, bkNumber},
      {"FAC_REGPOS", W->eFacRegPos, bkNumber},
      {"BLOCK", W->chbBlock, bkCheck},
      {"CHANGE_PASS", W->chbChangePass, bkCheck},
      {"PROMOTOR", W->ePromoterStr, bkText},
      {"MEAN_DID", W->eMeanDid, bkNumber},
      {"MEAN_STIP", W->eMeanStip, bkNumber},
      {"MEAN6", W->eMean6, bkNumber},
      {"MEAN7", W->eMean7, bkNumber},
      {"MEAN8", W->eMean8, bkNumber},
      {"ENR_LANG_1", W->ocbLang1, bkKey},
      {"ENR_LANG_1_LEV", W->ocbLang1Lev, bkKey},
      {"ENR_LANG_2", W->ocbLang2, bkKey},
      {"ENR_LANG_2_LEV", W->ocbLang2Lev, bkKey},
      {"START_DATE", W->dtpStartDate, bkDate},
      {"FINISH_DATE", W->dtpFinishDate, bkDate},
      {"START_DATE_STUDY", W->dpDtartStudyDate, bkDate},
      {"ALB_SIG_DIF", W->ocbAlbumSignIn, bkCheck},
      {"ALB_SIGNIN", W->dtpAlbumSignIn, bkDate},
      {"DORM", W->cbDS, bkCheck},
      {"DORM_CD", W->ocbDSNr, bkKeyChosen},
      {"DORM_ROOM", W->eDormRoom, bkText},
      {"PRIM_SOURCE_EX_ID", W->cbPrimSourceEx, bkKey},
      {"EXAMINATION_VALID_TO", W->dpBadaniaDo, bkDate},
      {"LIBRARY_NO", W->eLibraryNo, bkText},
      {"FINNO", W->eFinancialNo, bkText},
      {"TD_CONTRACT", W->chbContractSupplied, bkCheck},
      {"TD_CONTRACT_DATE", W->dpContractSupDate, bkDate},
      {"TD_CONTRACT_NO", W->eCntrNumber, bkText},
      {"CONTRACT_DATE", W->dpSignDate, bkDate},
      {"DISABILITY", W->cbDisability, bkCheck},
      {"DISABILITY_CONST", W->cbPermDisability, bkCheck},
      {"DISABILITY_DEC_NO", W->DisabilityDecNo, bkText},
      {"DISABILITY_DEC_DATE", W->DisabilityDecDate, bkDate},
      {"DISABILITY_FROM", W->DisabilityFrom, bkDate},
      {"DISABILITY_TO", W->DisabilityTo, bkDate},
      {"DISABILITY_DEGREE", W->cbDegreeOfDisability, bkKey},
      {"ENR_ACCEPT_COND", W->ocbEnrAcceptCond, bkKey},
      {"QUALIF", W->ocbQualif, bkKey},
      {"SELS_ALLOWED", W->cbSelsAllowed, bkCheck},
      {"ELS_APPLICATION", W->chbELSApplication, bkCheck},
      {"ELS_APPDATE", W->dpELSAppDate, bkDate},
      {"ELS_ISSUED", W->chbELSIssued, bkCheck},
      {"ELS_ISSDATE", W->dpELSIssDate, bkDate},
      {"POLON_NOTE", W->mPolonNote, bkText},
  };
}
// The study data: in the study-data record (the header in vmSemHeader).
static std::vector<TBinding> StudyBindings(TfrmStudentAE* W) {
  // These columns exist in both the student and the semester record, so the same rows serve either
  // one. Each of them is also listed in CriticalFields: the procedure writes them, and the UPDATE
  // that follows leaves them out.
  return {
      {"ITS", W->chbITS, bkCheck},
      {"IPS", W->chbIPS, bkCheck},
      {"KZS", W->chbKZS, bkCheck},
      {"SEMBEG_STATUS", W->ocbSemBegStatus, bkKey},
      {"SEM_STATUS", W->ocbSemStatus, bkKey},
      {"SEMEND_STATUS", W->ocbSemEndStatus, bkKey},
      {"STUDY_FREE", W->cbStudyFree, bkCheck},
      {"EXTENDED_SESSION", W->cbExtendedSession, bkCheck},
  };
}

// ---------------------------------------------------------------- building

namespace {

// The window's inputs mark it changed.
TFormBuilder BuilderOf(TfrmStudentAE* W) { return {W, [W] { W->AnyChange(); }, 130}; }

}  // namespace

TfrmStudentAE::TfrmStudentAE(TComponent* AOwner) : TLigForm(AOwner) {}
// Defined here, where the headers of the owned parts are included: destroying the unique_ptr
// members needs their complete types.
TfrmStudentAE::~TfrmStudentAE() = default;

// Without the student tabs there is nothing to run, and the answer is true. A false answer stops
// the save after the record is filled but before the key or the data are written.
bool TfrmStudentAE::RunTriggers() { return FStudentTabs ? FStudentTabs->RunTriggers() : true; }

// The order matters. The pages come first because the parts place controls on them; FStudentTabs
// comes before the diplomas and frames, which need its pcStudyCourse; FFrames must exist before
// CreateFrames uses it. ReloadConfig comes near the end because it fills lists only once
// frameStudentVector exists.
void TfrmStudentAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  BeginLoading();
  SetCaption(QStringLiteral("Edycja danych studenta"));
  SetBounds(0, 0, 1010, 700);
  Position = poScreenCenter;
  BuildTopAndButtons();
  BuildBasicTab();
  BuildDidTab();
  BuildEducationTab();
  BuildRestTab();
  BuildOtherTabs();
  FStudentTabs = std::make_unique<TEwdStudentTabs>(this);
  FDiplomas = std::make_unique<TEwdStudentDiplomas>(this, FStudentTabs->pcStudyCourse);
  FFrames = std::make_unique<TEwdStudentFrames>(this, FStudentTabs->pcStudyCourse);
  EndLoading();

  // Creation: the state, the frames in their order, their change events.
  FEditAccessRight = true;
  // "-1" stands for no semester; ReadSemesterHeader reads a header only for a number above zero.
  FSemCD = QStringLiteral("-1");
  ForcePageIndex = -1;
  ForceSemCD.clear();
  LigGrid = LigGridSem = nullptr;
  // ReadFromTable refuses to run in this state, so the opener has to choose adding or editing
  // first.
  WinType = wtNone;
  FGridNeedsRefresh = FAddingNewDegNo = false;
  CreateFrames();
  opfFrmCD->SetCaptionAll(QString());
  // Every page laid out once.
  pcZakladki->SetActivePageIndex(1);
  pcZakladki->SetActivePageIndex(0);
  pcEducation->SetActivePageIndex(1);
  pcEducation->SetActivePageIndex(0);
  eEnrCandNo->SetVisible(SchoolIsVariant5());
  FFrames->CreateVAcc();
  ReloadConfig();
  // Building the controls and filling the lists can fire change events, so the marks are cleared
  // after all of that.
  FModified = FCommonModified = FKeyModified = FKeyPresent = false;
}

void TfrmStudentAE::BuildTopAndButtons() {
  const TFormBuilder b = BuilderOf(this);
  pTop = PlaceControl<TLigPanel>(this, this, "pTop", 0, 0, 1010, 28);
  pTop->SetAlign(alTop);
  labStudent = b.Label(pTop, "labStudent", "Student :", 8, 5, 700);
  pSmallNavig = PlaceControl<TLigPanel>(this, pTop, "pSmallNavig", 920, 2, 84, 24);
  btnPrev = b.Button(pSmallNavig, "btnPrev", "<", 2, 0, 38, [this] { btnPrevClick(); }, "Poprzedni kandydat na liście");
  btnNext = b.Button(pSmallNavig, "btnNext", ">", 44, 0, 38, [this] { btnNextClick(); }, "Następny kandydat na liście");

  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, 660, 1010, 40);
  pButtons->SetAlign(alBottom);
  ActionList = Make<TActionList>(this);
  ActionList->SetName(QStringLiteral("ActionList"));
  // Makes a named action in the window's list from two plain functions. They are copied into the
  // event handlers, so they outlive this method.
  const auto action = [this](const char* AName, const char* ACaption, std::function<void()> AExecute,
                             std::function<void()> AUpdate) {
    auto* a = Make<TAction>(this);
    a->SetName(QString::fromLatin1(AName));
    a->SetActionList(ActionList);
    a->SetCaption(QString::fromUtf8(ACaption));
    a->OnExecute = [AExecute](TObject*) { AExecute(); };
    a->OnUpdate = [AUpdate](TObject*) { AUpdate(); };
    return a;
  };
  aSave = action("aSave", "&Zapisz", [this] { aSaveExecute(); }, [this] { aSaveUpdate(); });
  aClose = action("aClose", "Z&amknij", [this] { aCloseExecute(); }, [this] { aCloseUpdate(); });
  // Esc closes the window as "Zamknij" does (the changes asked about first).
  aClose->ShortCut = TextToShortCut(QStringLiteral("Esc"));
  aContractPrint = action("aContractPrint", "Drukuj...", [this] { btnCntrPrintClick(); },
                          [this] { aContractPrintUpdate(); });
  btnSave = PlaceControl<TLigBitBtn>(this, pButtons, "btnSave", 780, 8, 100, 25);
  // The button takes its caption and enabled state from the action, so aSaveUpdate is the one
  // place that decides whether saving is possible. btnSynchronizeClick asks the same action.
  btnSave->SetAction(aSave);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 890, 8, 100, 25);
  btnClose->SetAction(aClose);

  pcZakladki = PlaceControl<TLigAdvPages>(this, this, "pcZakladki", 0, 28, 1010, 632);
  pcZakladki->SetAlign(alClient);
  tsPodstawowe = b.Page(pcZakladki, "tsPodstawowe", "Podstawowe");
  tsDid = b.Page(pcZakladki, "tsDid", "Dydaktyka");
  tsPersonalia = b.Page(pcZakladki, "tsPersonalia", "Personalia");
  tsSzkola = b.Page(pcZakladki, "tsSzkola", "Edukacja");
  tsWKU = b.Page(pcZakladki, "tsWKU", "WKU");
  tsReszta = b.Page(pcZakladki, "tsReszta", "Pozostałe");
  tsStudyCourse = b.Page(pcZakladki, "tsStudyCourse", "Tok studiów");
  tsGroups = b.Page(pcZakladki, "tsGroups", "Grupy");
  tsSuplement = b.Page(pcZakladki, "tsSuplement", "Suplement");
  tsELS = b.Page(pcZakladki, "tsELS", "ELS");
  tsOthers = b.Page(pcZakladki, "tsOthers", "Inne");
  tsPermissions = b.Page(pcZakladki, "tsPermissions", "Uprawnienia");
  tsDataShare = b.Page(pcZakladki, "tsDataShare", "Udostępnienia");
  tsPolon = b.Page(pcZakladki, "tsPolon", "POL-on");
  tsErrors = b.Page(pcZakladki, "tsErrors", "Błędy");
}

void TfrmStudentAE::BuildBasicTab() {
  const TFormBuilder b = BuilderOf(this);
  TLigAdvPage* p = tsPodstawowe;
  sbKeyEdit = PlaceControl<TLigSpeedButton>(this, p, "sbKeyEdit", 8, 8, 24, 23);
  sbKeyEdit->SetCaption(QStringLiteral("K"));
  sbKeyEdit->SetGroupIndex(1);
  // The button is alone in its group, and this lets a click release it. Pressed means that the key
  // fields are locked, released that they can be edited.
  sbKeyEdit->SetAllowAllUp(true);
  sbKeyEdit->SetDown(true);
  sbKeyEdit->SetHint(QStringLiteral("Odblokuj edycję pól kluczowych"));
  sbKeyEdit->SetShowHint(true);
  sbKeyEdit->OnClick = [this](TObject*) { sbKeyEditClick(true); };
  eAlbum = b.Edit(p, "eAlbum", "Album :", 40, 8, 210, 9, 70);
  eAlbum->SetDataType(edtCardinal);
  // This handler takes the place of the general change handler, so it has to mark the change
  // itself. KeyChange does so and also records that the key is affected.
  eAlbum->OnChange = [this](TObject*) { KeyChange(); };
  eAlbum->OnExit = [this](TObject*) { KeyFieldExit(); };
  eAlbum->OnEnter = [this](TObject*) { eAlbumEnter(); };
  eDegno = b.Edit(p, "eDegno", "Fakutet :", 260, 8, 110, 1, 70);
  eDegno->SetDataType(edtCardinal);
  eDegno->OnChange = [this](TObject*) { KeyChange(); };
  eDegno->OnExit = [this](TObject*) { KeyFieldExit(); };
  b.Label(p, "labIdentCaption", "Ident.:", 380, 10, 40)->SetVisible(false);
  labIDENT = b.Label(p, "labIDENT", "", 420, 10, 150);
  labIDENT->SetVisible(false);
  cbArchival = b.Check(p, "cbArchival", "Archiwalny", 600, 10, 120);
  eSurname = b.Edit(p, "eSurname", "Nazwisko :", 8, 36, 362, 30, 102);
  eSurname->SetCharCase(ecUpperCase);
  eSurname->OnChange = [this](TObject*) { NameChange(); };
  ocbForename = b.Combo(p, "ocbForename", "Imię 1 :", 8, 62, 362, 102, csDropDown);
  ocbForename->SetCharCase(ecUpperCase);
  ocbForename->SetMaxLength(15);
  ocbForename->OnChange = [this](TObject*) { NameChange(); };
  ocbForename->OnExit = [this](TObject*) { ocbForenameExit(); };
  ocbForename2 = b.Combo(p, "ocbForename2", "Imię 2 :", 8, 88, 362, 102, csDropDown);
  ocbForename2->SetCharCase(ecUpperCase);
  ocbForename2->SetMaxLength(15);
  cbNamePrefix = b.Combo(p, "cbNamePrefix", "Prefiks :", 8, 114, 362, 102);
  cbMjrNumber = b.Combo(p, "cbMjrNumber", "Nr kier. :", 380, 36, 200, 90);
  cbMjrNumber->OnChange = [this](TObject*) { cbMjrNumberChange(); };
  ocbStatus = b.Combo(p, "ocbStatus", "Status :", 380, 62, 200, 90);
  cbExtraECTS = b.Combo(p, "cbExtraECTS", "Dodatkowe pkt. ECTS :", 380, 88, 210, 150);
  eExtraECTSUsed = b.Edit(p, "eExtraECTSUsed", "Wykorzyst. pkt. ECTS :", 380, 114, 210, 5, 150);
  eExtraECTSUsed->SetDataType(edtFloatPositive);
  cbAuditing = b.Check(p, "cbAuditing", "Wolny słuchacz", 600, 36, 180);
  cbFee = b.Check(p, "cbFee", "Kierunek płatny", 600, 58, 180);
  cbFee->OnClick = [this](TObject*) { cbFeeClick(); };
  cbObiegowka = b.Check(p, "cbObiegowka", "Rozliczona obiegówka", 600, 80, 200);
  cbGraduateSurvey = b.Check(p, "cbGraduateSurvey", "Ankieta abslwenta", 600, 102, 200);
  cbCanProcesPersolanData = b.Check(p, "cbCanProcesPersolanData", "Zgoda na przetw. danych osob.", 790, 36, 210);
  cbBHPTraining = b.Check(p, "cbBHPTraining", "Szkolenie BHP", 790, 58, 200);

  // The study data: the vector frame and the controls that follow its record.
  pVectorTop = PlaceControl<TLigPanel>(this, p, "pVectorTop", 8, 142, 990, 36);
  labVectorFrom = b.Label(pVectorTop, "labVectorFrom", "", 4, 8, 380);
  btnSwitchView = b.Button(pVectorTop, "btnSwitchView", "Przełącz widok", 400, 6, 130, [this] { btnSwitchViewClick(); },
                           "Przełącz pomiędzy danymi studenta a danymi z nagłówków semestrów");
  chbSynchronize = b.Check(pVectorTop, "chbSynchronize", "Synchronizuj z:", 560, 9, 130);
  chbSynchronize->SetHint(QStringLiteral("Synchronizacja danych po lewej stronie z wybranym nagłówkiej semestru"));
  chbSynchronize->OnClick = [this](TObject*) { chbSynchronizeClick(); };
  labSyncInfo = b.Label(pVectorTop, "labSyncInfo", "danymi studenta", 690, 9, 150);
  // The study data use AnyCommonChange instead of AnyChange: besides marking the window changed,
  // it sets the flag from which FillCriticalParams chooses the level of the change.
  const auto common = [this](TLigCheckBox* ABox) { ABox->OnClick = [this](TObject*) { AnyCommonChange(); }; };
  const auto commonCombo = [this](TLigComboBox* ACombo) {
    ACombo->OnChange = [this](TObject*) { AnyCommonChange(); };
  };
  ocbSemBegStatus = b.Combo(p, "ocbSemBegStatus", "Status pocz. sem. :", 8, 340, 360, 130);
  ocbSemStatus = b.Combo(p, "ocbSemStatus", "Status semestru :", 8, 366, 360, 130);
  ocbSemEndStatus = b.Combo(p, "ocbSemEndStatus", "Status zakoń. sem. :", 8, 392, 360, 130);
  for (TLigComboBox* c : {ocbSemBegStatus, ocbSemStatus, ocbSemEndStatus}) commonCombo(c);
  chbITS = b.Check(p, "chbITS", "ITS", 380, 340, 60);
  chbITS->SetHint(QStringLiteral("Indywidualny tok studiów"));
  chbIPS = b.Check(p, "chbIPS", "IPS", 440, 340, 60);
  chbIPS->SetHint(QStringLiteral("Indywidualny program studiów"));
  chbKZS = b.Check(p, "chbKZS", "KZS", 500, 340, 60);
  chbKZS->SetHint(QStringLiteral("Karta zobowiązań studenta"));
  cbStudyFree = b.Check(p, "cbStudyFree", "Zwolniony z opłat", 380, 366, 180);
  cbExtendedSession = b.Check(p, "cbExtendedSession", "Sesja przedłużona", 380, 392, 180);
  for (TLigCheckBox* c : {chbITS, chbIPS, chbKZS, cbStudyFree, cbExtendedSession}) common(c);

  // The semester headers.
  sgSemesters = PlaceControl<TLigStringGrid>(this, p, "sgSemesters", 820, 211, 170, 276);
  sgSemesters->SetColCount(1);
  sgSemesters->SetRowCount(1);
  sgSemesters->SetFixedCols(0);
  sgSemesters->SetFixedRows(0);
  sgSemesters->SetColWidths(0, 150);
  sgSemesters->OnClick = [this](TObject*) { sgSemestersClick(); };
  // The highlight follows FSelRow and not the grid's own row, because the grid has a current row
  // even when no semester is chosen. An empty list has one blank row, which the size test leaves
  // unmarked. The current semester is bold whether selected or not.
  sgSemesters->OnDrawCell = [this](TObject*, int, int ARow, const TRect& R, TGridDrawState) {
    TCanvas& c = sgSemesters->Canvas();
    const bool selected = ARow == FSelRow && ARow < FslSEMCDs.size();
    c.Brush().SetColor(selected ? TColor(0x800000) : sgSemesters->Color());
    c.FillRect(R);
    c.Font().Assign(sgSemesters->Font());
    if (selected) c.Font().SetColor(clHighlightText);
    if (ARow < FslSEMCDs.size() && IsCurSem(FslSEMCDs[ARow])) c.Font().SetStyle(fsBold);
    c.TextOut(R.Left + 2, R.Top + 1, sgSemesters->Cells(0, ARow));
  };
  btnSemHdrAdd = b.Button(p, "btnSemHdrAdd", "+", 820, 490, 40, [this] { btnSemHdrAddClick(); },
                          "Dodaj nowy nagłówek semestru");
  btnSemHdrEdit = b.Button(p, "btnSemHdrEdit", "E", 862, 490, 40, [this] { btnSemHdrEditClick(); },
                           "Edytuj nagłówek semestru");
  btnSemHdrDelete = b.Button(p, "btnSemHdrDelete", "-", 904, 490, 40, [this] { btnSemHdrDeleteClick(); },
                             "Usuń bieżący nagłówek semestru");
  btnSynchronize = b.Button(p, "btnSynchronize", "S", 946, 490, 40, [this] { btnSynchronizeClick(); },
                            "Synchronizacja danych");
}

void TfrmStudentAE::BuildDidTab() {
  const TFormBuilder b = BuilderOf(this);
  TLigAdvPage* p = tsDid;
  b.Label(p, "labUnvReg", "Ogólnouczelniane", 8, 8, 200);
  odtfUnvRegTS = b.Edit(p, "odtfUnvRegTS", "Czas:", 8, 30, 300, 19, 120);
  ocbUnvRegLab = b.Combo(p, "ocbUnvRegLab", "Laboratorium :", 8, 56, 300, 120);
  eUnvRegPos = b.Edit(p, "eUnvRegPos", "Pozycja zapisowa :", 8, 82, 300, 6, 120);
  eUnvRegPos->SetDataType(edtCardinal);
  b.Label(p, "labFacReg", "Wydziałowe", 330, 8, 200);
  odtfFacRegTS = b.Edit(p, "odtfFacRegTS", "Czas:", 330, 30, 300, 19, 120);
  ocbFacRegLab = b.Combo(p, "ocbFacRegLab", "Laboratorium :", 330, 56, 300, 120);
  eFacRegPos = b.Edit(p, "eFacRegPos", "Pozycja zapisowa :", 330, 82, 300, 6, 120);
  eFacRegPos->SetDataType(edtCardinal);
  ePass = b.Edit(p, "ePass", "Hasło :", 8, 120, 300, 30, 120);
  ePass->SetPasswordChar(u'*');
  // PaintFromRecord empties this field, and the guard keeps that from counting as typing. Without
  // it the next save would replace the stored password with an empty one.
  ePass->OnChange = [this](TObject*) {
    if (FPainting) return;
    FPassTyped = true;
    AnyChange();
  };
  chbBlock = b.Check(p, "chbBlock", "Blokada konta", 330, 122, 160);
  chbBlock->OnClick = [this](TObject*) { ChangeBlock(); };
  chbChangePass = b.Check(p, "chbChangePass", "Wymuś zmianę hasła", 500, 122, 180);
  b.Label(p, "labFrm", "Ramówka programowa", 8, 156, 200);
  opfFrmCD = PlaceControl<TLigPickFilter>(this, p, "opfFrmCD", 8, 178, 300, 21);
  opfFrmCD->SetCaption(QStringLiteral("Kod:"));
  opfFrmCD->SetCtX(120);
  opfFrmCD->SetHint(QStringLiteral("Minus w tym polu kasuje ramówkę"));
  opfFrmCD->SetShowHint(true);
  opfFrmCD->OnChange = [this](TObject*) { AnyChange(); };
  // Both reference parameters receive the field's state after the pick. When the pick was
  // cancelled, that is the text and the keys it had before.
  opfFrmCD->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
    opfFrmCDHandlePickList();
    AText = opfFrmCD->Text();
    AKeys = opfFrmCD->KeyValues();
  };
  opfFrmCD->OnClickClearBtn = [this](TObject*) { opfFrmCDClickClearBtn(); };
  ePromoterStr = b.Edit(p, "ePromoterStr", "Promotor :", 8, 210, 622, 50, 120);
  eMeanDid = b.Edit(p, "eMeanDid", "Średnia dydakt. :", 8, 246, 300, 5, 120);
  eMeanStip = b.Edit(p, "eMeanStip", "Średnia stypend. :", 8, 272, 300, 5, 120);
  eMean6 = b.Edit(p, "eMean6", "Średnia 6 :", 330, 246, 300, 5, 120);
  eMean7 = b.Edit(p, "eMean7", "Średnia 7 :", 330, 272, 300, 5, 120);
  eMean8 = b.Edit(p, "eMean8", "Średnia 8 :", 330, 298, 300, 5, 120);
  for (TLigEdit* e : {eMeanDid, eMeanStip, eMean6, eMean7, eMean8}) e->SetDataType(edtFloatPositive);
}

void TfrmStudentAE::BuildEducationTab() {
  const TFormBuilder b = BuilderOf(this);
  pcEducation = PlaceControl<TLigAdvPages>(this, tsSzkola, "pcEducation", 0, 0, 1000, 600);
  pcEducation->SetAlign(alClient);
  tsSSchool = b.Page(pcEducation, "tsSSchool", "Szkoła średnia");
  tsCurrentStudy = b.Page(pcEducation, "tsCurrentStudy", "Obecne studia");
  tsPrevStudy = b.Page(pcEducation, "tsPrevStudy", "Poprzednie studia: I stopień");
  tsPrevStudy2 = b.Page(pcEducation, "tsPrevStudy2", "Poprzednie studia: II stopień");
  tsOtherEdu = b.Page(pcEducation, "tsOtherEdu", "Pozostałe");
  b.Label(tsOtherEdu, "labLanguages", "Języki", 8, 350, 200);
  ocbLang1 = b.Combo(tsOtherEdu, "ocbLang1", "Język 1 :", 8, 372, 300, 80);
  ocbLang1Lev = b.Combo(tsOtherEdu, "ocbLang1Lev", "Poziom :", 320, 372, 240, 60);
  ocbLang2 = b.Combo(tsOtherEdu, "ocbLang2", "Język 2 :", 8, 398, 300, 80);
  ocbLang2Lev = b.Combo(tsOtherEdu, "ocbLang2Lev", "Poziom :", 320, 398, 240, 60);
}

void TfrmStudentAE::BuildRestTab() {
  const TFormBuilder b = BuilderOf(this);
  TLigAdvPage* p = tsReszta;
  dtpStartDate = b.Date(p, "dtpStartDate", "Data immatrykulacji :", 8, 8, 300);
  dtpFinishDate = b.Date(p, "dtpFinishDate", "Data zakończenia :", 8, 34, 300);
  dpDtartStudyDate = b.Date(p, "dpDtartStudyDate", "Data rejestracji :", 8, 60, 300);
  ocbAlbumSignIn = b.Check(p, "ocbAlbumSignIn", "Inna data wpisu do albumu", 8, 88, 220);
  ocbAlbumSignIn->OnClick = [this](TObject*) { ocbAlbumSignInClick(); };
  dtpAlbumSignIn = b.Date(p, "dtpAlbumSignIn", "Wpis do albumu :", 8, 110, 300);
  b.Label(p, "labDS", "DS:", 8, 142, 30);
  cbDS = b.Check(p, "cbDS", "", 40, 142, 20);
  cbDS->OnClick = [this](TObject*) { cbDSClick(); };
  ocbDSNr = PlaceControl<TLigComboBox>(this, p, "ocbDSNr", 66, 140, 242, 21);
  ocbDSNr->SetStyle(csDropDownList);
  ocbDSNr->OnChange = [this](TObject*) { AnyChange(); };
  eDormRoom = b.Edit(p, "eDormRoom", "Pokój w DS :", 8, 166, 300, 10);
  eDormRoom->SetCharCase(ecUpperCase);
  cbPrimSourceEx = b.Combo(p, "cbPrimSourceEx", "Gł. źr. dochodu :", 8, 192, 300);
  dpBadaniaDo = b.Date(p, "dpBadaniaDo", "Bad. lek. ważne do :", 8, 218, 300);
  eLibraryNo = b.Edit(p, "eLibraryNo", "Nr biblioteczny :", 8, 244, 300, 50);
  eEnrCandNo = b.Edit(p, "eEnrCandNo", "Nr. kand. :", 8, 270, 300, 17);
  eEnrCandNo->SetDataType(edtCardinal);
  eEnrCandNo->SetHint(QStringLiteral("Numer kandydata"));
  eFinancialNo = b.Edit(p, "eFinancialNo", "Nr finansowy :", 8, 296, 300, 20);
  eFinancialNo->SetDataType(edtASCII);
  eFinancialNo->SetCharCase(ecUpperCase);
  eIncome = b.Edit(p, "eIncome", "Dochód :", 8, 322, 300, 15);
  eIncome->SetDataType(edtMoneyPositive);
  b.Label(p, "labNotes", "Uwagi :", 8, 350, 100);
  eNotes = b.Memo(p, "eNotes", 8, 370, 300, 120);
  eNotes->OnChange = [this](TObject*) { eNotesChange(); };

  b.Label(p, "labContract", "Umowa", 330, 8, 200);
  chbContractSupplied = b.Check(p, "chbContractSupplied", "Dostarczono do uczelni dnia :", 330, 30, 210);
  chbContractSupplied->OnClick = [this](TObject*) { chbContractSuppliedClick(); };
  dpContractSupDate = b.Date(p, "dpContractSupDate", "", 545, 28, 120, 0);
  eCntrNumber = b.Edit(p, "eCntrNumber", "Numer :", 330, 54, 240, 30, 80);
  btnCntrNoGen = b.Button(p, "btnCntrNoGen", "Generuj", 575, 53, 90, [this] { btnCntrNoGenClick(); });
  btnCntrPrint = PlaceControl<TLigBitBtn>(this, p, "btnCntrPrint", 670, 53, 90, 23);
  btnCntrPrint->SetAction(aContractPrint);
  dpSignDate = b.Date(p, "dpSignDate", "Data podpisania umowy :", 330, 80, 335, 150);

  b.Label(p, "labDisability", "Niepełnosprawność", 330, 116, 200);
  cbDisability = b.Check(p, "cbDisability", "Oświadczenie o niepełnosprawności", 330, 138, 260);
  cbDisability->OnClick = [this](TObject*) { cbDisabilityClick(); };
  cbPermDisability = b.Check(p, "cbPermDisability", "Trwała niepełnosprawność:", 330, 160, 260);
  cbPermDisability->OnClick = [this](TObject*) { cbPermDisabilityClick(); };
  DisabilityDecNo = b.Edit(p, "DisabilityDecNo", "Numer decyzji :", 330, 184, 335, 30);
  DisabilityDecDate = b.Date(p, "DisabilityDecDate", "Data decyzji :", 330, 210, 335);
  DisabilityFrom = b.Date(p, "DisabilityFrom", "Niepełnospr. od :", 330, 236, 335);
  DisabilityTo = b.Date(p, "DisabilityTo", "do :", 330, 262, 335);
  cbDegreeOfDisability = b.Combo(p, "cbDegreeOfDisability", "Stopień :", 330, 288, 335);

  labDefence = b.Label(p, "labDefence", "Obrona", 330, 322, 200);
  dpDefenceDate = b.Date(p, "dpDefenceDate", "Data obrony :", 330, 344, 335);
  cbDefencePostponed = b.Check(p, "cbDefencePostponed", "Obrona przesunięta :", 330, 370, 200);
}

void TfrmStudentAE::BuildOtherTabs() {
  const TFormBuilder b = BuilderOf(this);
  const char* const langs[4] = {"W jęz. polskim:", "W jęz. angielskim:", "W jęz. niemieckim:", "W jęz. francuskim:"};
  // Builds a caption, a combo and four memos, one for each language, and stores the memos in the
  // caller's array of four. Memo i starts at 8 + i * 246 and is 240 wide, so memo 2 starts at 500
  // and a gap of 6 remains between neighbours. A block at top 8 has its memos from 78 to 228,
  // which leaves room for the second block at 240.
  const auto dictionaryBox = [&](const char* ACaption, const char* AName, int ATop, TLigMemo** AMemos,
                                 const char* AMemoPrefix) {
    b.Label(tsSuplement, (QByteArray(AName) + "Caption").constData(), ACaption, 8, ATop, 400);
    auto* c = b.Combo(tsSuplement, AName, "", 8, ATop + 22, 980, 0);
    for (int i = 0; i < 4; ++i) {
      b.Label(tsSuplement, (QByteArray(AMemoPrefix) + "Label" + QByteArray::number(i)).constData(), langs[i],
              8 + i * 246, ATop + 50, 240);
      AMemos[i] = PlaceControl<TLigMemo>(this, tsSuplement,
                                         (QByteArray(AMemoPrefix) + QByteArray::number(i)).constData(), 8 + i * 246,
                                         ATop + 70, 240, 150);
      // The memos show dictionary texts that ShowDictionaryTexts fills in; what the record stores
      // is the combo's key.
      AMemos[i]->SetReadOnly(true);
    }
    return c;
  };
  ocbEnrAcceptCond =
      dictionaryBox("Warunki przyjęcia na uczelnię", "ocbEnrAcceptCond", 8, mAcceptCond, "mAcceptCond");
  ocbEnrAcceptCond->OnChange = [this](TObject*) { ocbEnrAcceptCondChange(); };
  ocbQualif = dictionaryBox("Kwalifikacje/uprawnienia zawodowe", "ocbQualif", 240, mQualif, "mQualif");
  ocbQualif->OnChange = [this](TObject*) { ocbQualifChange(); };

  cbSelsAllowed = b.Check(tsELS, "cbSelsAllowed", "Uprawniony do ELS", 8, 8, 200);
  cbSelsAllowed->OnClick = [this](TObject*) { cbSelsAllowedClick(); };
  chbELSApplication = b.Check(tsELS, "chbELSApplication", "Złożony wniosek o ELS", 8, 32, 200);
  chbELSApplication->OnClick = [this](TObject*) { chbELSApplicationClick(); };
  dpELSAppDate = b.Date(tsELS, "dpELSAppDate", "Data :", 220, 30, 200, 50);
  chbELSIssued = b.Check(tsELS, "chbELSIssued", "Wydano ELS", 8, 56, 200);
  chbELSIssued->OnClick = [this](TObject*) { chbELSIssuedClick(); };
  dpELSIssDate = b.Date(tsELS, "dpELSIssDate", "Data :", 220, 54, 200, 50);

  b.Label(tsOthers, "labNotesCopy", "Uwagi:", 8, 8, 100);
  mNotesCopy = b.Memo(tsOthers, "mNotesCopy", 8, 28, 980, 400);
  mNotesCopy->OnChange = [this](TObject*) { mNotesCopyChange(); };

  b.Label(tsPolon, "labPolonNote", "Notatka POL-on:", 8, 8, 200);
  mPolonNote = b.Memo(tsPolon, "mPolonNote", 8, 28, 980, 200);
  mPolonNote->SetMaxLength(250);
}

void TfrmStudentAE::CreateFrames() {
  // Names a frame, puts it on its page and positions it. The generic parameter lets the frame come
  // back as its own type, so it can be assigned directly to the member.
  const auto place = [this](auto* AFrame, const char* AName, TWinControl* AParent, int ALeft, int ATop) {
    AFrame->SetName(QString::fromLatin1(AName));
    AFrame->SetParent(AParent);
    AFrame->SetLeft(ALeft);
    AFrame->SetTop(ATop);
    return AFrame;
  };
  frameStudentVector = place(Make<TframeStudentGeneral>(this), "frameStudentVector", tsPodstawowe, 24, 180);
  frameStudentVector->DoCreate(false, false);
  frameStudentWKU = place(Make<TframeStudentWKU>(this), "frameStudentWKU", tsWKU, 8, 8);
  frameStudentWKU->DoCreate();
  framePrevStudy = place(Make<TframePrevStudy>(this), "framePrevStudy", tsPrevStudy, 8, 8);
  framePrevStudy->DoCreate();
  framePrevStudySecondDegree =
      place(Make<TframePrevStudySecondDegree>(this), "framePrevStudySecondDegree", tsPrevStudy2, 8, 8);
  framePrevStudySecondDegree->DoCreate();
  frameCurrentStudy = place(Make<TframeCurrentStudy>(this), "frameCurrentStudy", tsCurrentStudy, 8, 8);
  frameStudentSSchool = place(Make<TframeStudentSSchool>(this), "frameStudentSSchool", tsSSchool, 8, 8);
  frameStudentSSchool->DoCreate();
  frameStudentPersonal = place(Make<TframeStudentPersonal>(this), "frameStudentPersonal", tsPersonalia, 8, 8);
  frameStudentPersonal->DoCreate();
  FFrames->CreatePersonalAcc();
  FFrames->CreateExamCard();
  FramePrevUnvs = place(Make<TFramePrevUnvs>(this), "FramePrevUnvs", tsOtherEdu, 8, 8);
  FramePrevUnvs->DoCreate();
  FrameSELS = place(Make<TFrameSELS>(this), "FrameSELS", tsELS, 8, 84);
  FrameSELS->SetBounds(8, 84, 980, 480);
  FrameSELS->DoCreate();
  FrameSELS->SetEmbeddedMode(true);
  FFrames->CreateRegisters();

  // The vector frame holds study data, so its changes also set the common-change flag. The frames
  // in the loop below hold data of the student alone and mark only the window as changed.
  frameStudentVector->OnModified = [this](TObject*) { AnyCommonChange(); };
  for (TStudentDataFrame* f : std::initializer_list<TStudentDataFrame*>{
           frameStudentWKU, framePrevStudy, framePrevStudySecondDegree, frameCurrentStudy, frameStudentSSchool,
           frameStudentPersonal})
    f->OnModified = [this](TObject*) { AnyChange(); };
}

// ---------------------------------------------------------- configuration

void TfrmStudentAE::ReloadConfig() {
  // A call that comes before CreateFrames finds no frames or combos to fill, so only the base
  // class's part runs.
  if (!frameStudentVector) {
    TLigForm::ReloadConfig();
    return;
  }
  // The vector frame fills its lists for a particular record, so it must be given the current one
  // before the base class's reload at the end of this method.
  frameStudentVector->DBRecForReloadCfg = FStudRec.get();
  const auto typed = [](TLigComboBox* ACombo, const char* AName) {
    TOOL_FillComboFromDictionary(ACombo, QString::fromLatin1(AName), false, false, false, QString(), QString(), -1);
  };
  // A configurable dictionary; one kept in its own table when the
  // configurable ones have no entries of that name.
  // The manager asks the server again for a name it does not know, so the
  // window remembers which names it found in their own tables.
  const auto generic = [this, &typed](TLigComboBox* ACombo, const char* AName) {
    const QString name = QString::fromLatin1(AName);
    if (!FTypedDics.contains(name)) {
      TOOL_FillComboFromGenericDic(ACombo, TDicManager::GetInstance().GetByName(name), false, false, false, QString(),
                                   QString(), -1);
      // More than one entry counts as a filled dictionary. Otherwise the name is remembered and
      // its own table is read: once the first language level combo has found DIC_LANGLEVEL that
      // way, the second goes straight to the table, and so do later reloads.
      if (ACombo->KeyItems().Count() > 1) return;
      FTypedDics.insert(name);
    }
    typed(ACombo, AName);
  };
  typed(ocbStatus, "DIC_STDSTATUS");
  typed(ocbSemBegStatus, "DIC_SEMBEGSTATUS");
  typed(ocbSemStatus, "DIC_SEMSTATUS");
  typed(ocbSemEndStatus, "DIC_SEMENDSTATUS");
  generic(ocbDSNr, "DIC_DORMITORY");
  generic(cbPrimSourceEx, "DIC_PRIMSOURCEEX");
  generic(cbDegreeOfDisability, "DIC_DISABILITY_DEGREE");
  generic(cbMjrNumber, "DIC_MJR_NUMBER");
  typed(ocbLang1, "DIC_LANGUAGE");
  typed(ocbLang2, "DIC_LANGUAGE");
  generic(ocbLang1Lev, "DIC_LANGLEVEL");
  generic(ocbLang2Lev, "DIC_LANGLEVEL");
  if (auto* names = TTDictionary::GetTDicForenames()) {
    // Every first name of the dictionary, whatever its sex.
    const QString list = names->AllNames();
    for (TLigComboBox* c : {ocbForename, ocbForename2}) {
      // The forename combos accept free text, so a name missing from the dictionary has to be
      // saved here and put back after the list is replaced.
      const QString text = c->Text();
      TOOL_FillCombo(c, list, list, -1);
      c->SetText(text);
    }
  }
  TOOL_FillCombo(cbNamePrefix, QStringLiteral("0\r\n1\r\n2"), QStringLiteral("\r\nVON\r\nTHE"), -1);
  TOOL_FillCombo(cbExtraECTS, QStringLiteral("0\r\n30\r\n90"), QStringLiteral("0\r\n30\r\n90"), -1);
  // Turns a dictionary table into a combo's list. Keys and items are joined separately and matched
  // by position, so each row must add one to both. AEmptyFirst puts a blank item with key "0" in
  // front, and AJoinParts makes "A{@}B" read "A; B". A missing dictionary gives an empty list, or
  // just the blank item.
  const auto tableDic = [](TLigComboBox* ACombo, TTableDictionary* ADic, const char* AKey, const char* AName,
                           bool AEmptyFirst, bool AJoinParts) {
    QStringList keys, items;
    if (AEmptyFirst) {
      keys << QStringLiteral("0");
      items << QString();
    }
    if (ADic) {
      for (ADic->First(); !ADic->Eof(); ADic->NextRow()) {
        keys << ADic->GetAsString(QString::fromLatin1(AKey)).trimmed();
        QString name = ADic->GetAsString(QString::fromLatin1(AName)).trimmed();
        if (AJoinParts) name.replace(QStringLiteral("{@}"), QStringLiteral("; "));
        items << name;
      }
    }
    TOOL_FillCombo(ACombo, keys.join(QStringLiteral("\r\n")), items.join(QStringLiteral("\r\n")), -1);
  };
  tableDic(ocbEnrAcceptCond, TTDictionary::GetTDicAcceptCond(), "CD", "NME", false, true);
  tableDic(ocbQualif, TTDictionary::GetTDicQualif(), "CD", "NME", false, true);
  tableDic(ocbUnvRegLab, TTDictionary::GetTDicLabs(), "CODE", "NAME", true, false);
  tableDic(ocbFacRegLab, TTDictionary::GetTDicLabs(), "CODE", "NAME", true, false);
  if (FStudentTabs) FStudentTabs->ReloadConfig();
  if (FDiplomas) FDiplomas->ReloadConfig();
  TLigForm::ReloadConfig();
  // From now on ReadFromTable keeps the lists and resets only the choices, which makes stepping
  // from student to student cheaper.
  FListsFilled = true;
}

// Clears the choices while the lists stay filled. A choice left from the previous student could
// otherwise be taken for the new one's, since a combo's selected key is what gets written to the
// record.
void TfrmStudentAE::ResetListChoices() {
  for (TLigComboBox* c : {ocbStatus, ocbSemBegStatus, ocbSemStatus, ocbSemEndStatus, ocbDSNr, cbPrimSourceEx,
                          cbDegreeOfDisability, cbMjrNumber, ocbLang1, ocbLang2, ocbLang1Lev, ocbLang2Lev, cbNamePrefix,
                          cbExtraECTS, ocbEnrAcceptCond, ocbQualif, ocbUnvRegLab, ocbFacRegLab})
    c->SetItemIndex(-1);
  if (FStudentTabs) FStudentTabs->ResetListChoices();
}

// ----------------------------------------------------------------- reading

void TfrmStudentAE::MakeRecords() {
  // Creates both records empty: the whole student, and the header of one semester with the study
  // columns that the two have in common. StudyRec picks between them. The old records are
  // destroyed by the assignment, so pointers to them that frames hold must be renewed by the next
  // paint or reload.
  FStudRec = std::make_unique<TDbRecord>(QStringLiteral("E_STUDENTS"), StudentAllFields, wtNone, true,
                                         QString::fromLatin1(ObligFields));
  FSemRec = std::make_unique<TDbRecord>(QStringLiteral("D_STDSEM"), QString::fromLatin1(SemRecFields), wtNone, true,
                                        QString::fromLatin1(ObligFields));
}

// Loads the records and everything that depends on the student, but paints nothing itself; callers
// follow it with PaintFromRecord or let DoShow do so. AKey is an SQL condition and is used in edit
// mode only. In add mode the records stay empty, and the stored ID and key are cleared.
void TfrmStudentAE::ReadFromTable(const QString& AKey) {
  if (WinType == wtNone) {
    MsgError(QStringLiteral("Zanim wywołasz ReadFromTable musisz określić WinType !!!"));
    return;
  }
  ShowWaitWindow(QStringLiteral("Odczyt danych studenta..."));
  // Runs on every way out, including the early return below: the wait window closes, and the marks
  // set while lists and frames were loaded are dropped.
  auto done = qScopeGuard([this] {
    HideWaitWindow();
    FModified = FCommonModified = FKeyModified = FAddingNewDegNo = false;
  });
  FRecSchool.reset();
  FEditAccessRight = true;
  MakeRecords();
  if (WinType == wtEdit) {
    FStudRec->ReadFromTable(AKey, QString());
    FStudRec->SetKey(AKey);
    FEditAccessRight = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("E_STUDENTS"), AKey, false);
    FEwdID = FStudRec->GetValue(QStringLiteral("ID")).trimmed();
    // The record may have been found by its ID, but from here on its key is the university, album
    // and faculty number. ReadSemesterHeader adds a semester to the same condition to find a
    // header.
    FStudentKey3 = KeyCondition(FStudRec->GetValue(QStringLiteral("UNV")).trimmed(),
                                FStudRec->GetValue(QStringLiteral("ALBUM")).trimmed(),
                                FStudRec->GetValue(QStringLiteral("DEGNO")).trimmed());
    FStudRec->SetKey(FStudentKey3);
    const int regon = IntDef(FStudRec->GetValue(QStringLiteral("SS_REGON")), -1);
    // Only a positive school number is looked up. If the school cannot be read the record is
    // dropped, so the school frame receives null and not an empty record.
    if (regon > 0) {
      FRecSchool = std::make_unique<TDbRecord>(QStringLiteral("E_SSCHOOLS"), QString::fromLatin1(SchoolFields), wtNone,
                                               false, QString());
      if (!FRecSchool->ReadFromTable(QStringLiteral("ID='%1'").arg(regon), QString())) FRecSchool.reset();
    }
  } else {
    FEwdID.clear();
    FStudentKey3.clear();
  }
  FramePrevUnvs->SetStudentID(FStudRec->GetValue(QStringLiteral("ID")).trimmed());
  // Needs FStudentKey3 from above. An empty ForceSemCD makes it prefer the current semester.
  LoadSemesterList(ForceSemCD);
  FrameSELS->StudentAlbum = IntDef(FStudRec->GetValue(QStringLiteral("ALBUM")), -1);
  FrameSELS->ChangeSQLFilter(QStringLiteral("STUDENT_NUMBER='%1'").arg(FrameSELS->StudentAlbum));
  FFrames->AfterRead();
  if (!FListsFilled) {
    ReloadConfig();
    return;
  }
  // The lists stay as filled: the main window has every window fill them
  // anew when the configuration is read again. What follows the record is
  // done for each one: the choices put back, the majors' levels along its
  // path, the dissertation kinds of its study type.
  ResetListChoices();
  // The vector frame still points at the record destroyed in MakeRecords, so it gets the new one
  // before it reloads.
  frameStudentVector->DBRecForReloadCfg = FStudRec.get();
  frameStudentVector->ReloadConfig();
  if (FDiplomas) FDiplomas->ReloadConfig();
}

// Paints first and then sets the defaults of a new student over the painted values. The change
// marks are cleared after both, so a window just opened has nothing to save. The page and focus
// come last, when UpdateControlsState has settled which pages and controls can be used.
void TfrmStudentAE::DoShow() {
  TLigForm::DoShow();
  PaintFromRecord();
  FDiplomas->ShowImportErrors(FErrorMap);
  TOOL_ClearOldAlbumLocks();
  if (WinType == wtAdd) {
    SetCaption(QStringLiteral("Dodawanie studenta"));
    // A new student needs a key, so the key fields are unlocked here without the question that a
    // user's click brings up.
    sbKeyEditClick(false);
    eDegno->SetText(QStringLiteral("1"));
    cbMjrNumber->SelectItemByKey(1);
    cbFee->SetChecked(false);
    cbStudyFree->SetChecked(true);
    frameStudentPersonal->DoShowAdd();
    frameStudentVector->DoShowAdd(QString(), QString(), QString(), QString(), QString());
    FramePrevUnvs->SetStudentID(QString());
    // Adding starts on the first page at the album number, whatever page and control were
    // remembered from the last window.
    ForcePageIndex = 0;
    LastFocusedControl = QStringLiteral("eAlbum");
  } else {
    SetCaption(QStringLiteral("Edycja danych studenta"));
    FramePrevUnvs->SetStudentID(FEwdID);
    FFrames->AfterShow();
  }
  FModified = false;
  SetCommonModified(false);
  FKeyModified = false;
  UpdateControlsState();
  if (ForcePageIndex >= 0) LastPageIndex = ForcePageIndex;
  ShowPageAndFocus(pcZakladki, LastPageIndex, LastFocusedControl);
  if (WinType == wtAdd) {
    pcZakladki->SetActivePageIndex(0);
    if (eAlbum->CanFocus()) SetActiveControl(eAlbum);
  }
}

// ---------------------------------------------------------------- painting

TDbRecord* TfrmStudentAE::StudyRec() const {
  // In header mode painting, filling and the critical-data parameters all work on the semester's
  // record, otherwise on the student's. Code that touches study data should go through this
  // choice.
  return FVectorMode == vmSemHeader ? FSemRec.get() : FStudRec.get();
}

void TfrmStudentAE::PaintStudyData() {
  TDbRecord* rec = StudyRec();
  if (!rec) return;
  for (const TBinding& b : StudyBindings(this)) PaintBinding(b, *rec);
  frameStudentVector->PaintDBRec(rec);
}

// Writes the changed study columns to the record that StudyRec selects. The vector frame is asked
// to fill the record in any case and does not go through the snapshot test.
void TfrmStudentAE::FillStudyData() {
  TDbRecord* rec = StudyRec();
  for (const TBinding& b : StudyBindings(this))
    if (Changed(b.Control, QString::fromLatin1(b.Column))) FillBinding(b, *rec);
  frameStudentVector->FillDBRec(rec);
}

// Brings the whole window in line with the records and ends with every change mark cleared. A
// caller that wants the window to count as changed must set the mark afterwards, as KeyFieldExit
// does.
void TfrmStudentAE::PaintFromRecord() {
  if (!FStudRec) return;
  FPainting = true;
  auto done = qScopeGuard([this] { FPainting = false; });
  TDbRecord& r = *FStudRec;
  // Kinds above 99 are archival: 1 leaves the box empty and 101 ticks it. FillRecord writes the
  // same two values back.
  cbArchival->SetChecked(IntDef(r.GetValue(QStringLiteral("REC_KIND")), 1) > 99);
  for (const TBinding& b : Bindings(this)) PaintBinding(b, r);
  labIDENT->SetCaption(r.GetValue(QStringLiteral("IDKEY")).trimmed());
  // The stored portal password is never shown: the field starts empty and
  // only a newly typed one is written.
  ePass->SetText(QString());
  FPassTyped = false;
  opfFrmCD->SetText(r.GetValue(QStringLiteral("FRM_CD")).trimmed());
  const QString notes = r.GetValue(QStringLiteral("REM"));
  eNotes->SetText(notes);
  mNotesCopy->SetText(notes);
  eEnrCandNo->SetText(r.GetValue(QStringLiteral("ENR_CAND_NO")).trimmed());
  eIncome->SetText(IsEmptyOrNULL(r.GetValue(QStringLiteral("INCOME")).trimmed())
                       ? QString()
                       : DBAmountAsStr(r.GetValue(QStringLiteral("INCOME")), 0));
  PaintStudyData();
  // What the record shows: in edit mode a column is written back only when
  // its control changed, so that a null shown as an empty control or the
  // zero entry is not taken for a change.
  FPainted.clear();
  for (const auto& list : {Bindings(this), StudyBindings(this)})
    for (const TBinding& b : list) FPainted.insert(QString::fromLatin1(b.Column), ControlState(b.Control));
  // These controls have rules of their own and are stored under the control's name, which Changed
  // uses when no column is given. dtpStartDate is here in addition to its START_DATE entry, since
  // the year of immatriculation is also derived from it.
  for (TControl* c : std::initializer_list<TControl*>{opfFrmCD, eNotes, eEnrCandNo, eIncome, dtpStartDate})
    FPainted.insert(c->Name(), ControlState(c));
  frameStudentPersonal->FDBRec = FStudRec.get();
  frameStudentPersonal->ParentWinType = WinType;
  frameStudentPersonal->EditedID = FEwdID;
  frameStudentPersonal->PaintDBRec(QString());
  framePrevStudy->PaintDBRec(FStudRec.get());
  framePrevStudySecondDegree->PaintDBRec(FStudRec.get());
  frameCurrentStudy->PaintDBRec(FStudRec.get());
  frameStudentSSchool->PaintDBRec(FStudRec.get(), FRecSchool.get());
  frameStudentWKU->PaintDBRec(FStudRec.get(), nullptr, false);
  FFrames->PaintFromRecord();
  // The dependent controls settle their enabling; a ticked ID-card mark
  // without a date shows today's date.
  FPainting = false;
  const bool modified = FModified;
  cbDSClick();
  cbDisabilityClick();
  ocbAlbumSignInClick();
  chbContractSuppliedClick();
  // This must come before the two ID-card marks, because it sets whether their boxes are enabled
  // and DateByMark looks at that.
  cbSelsAllowedClick();
  chbELSApplicationClick();
  chbELSIssuedClick();
  ocbEnrAcceptCondChange();
  ocbQualifChange();
  FModified = modified;
  FPainting = true;
  // The key counts as present only for a student read from the database with a non-empty IDKEY,
  // not for one being added.
  FKeyPresent = WinType == wtEdit && !r.GetValue(QStringLiteral("IDKEY")).trimmed().isEmpty();
  eIdKeyChange();
  NameChange();
  opfFrmCD->SetModified(false);
  // The defence date and the promoter are the second school variant's.
  const bool v2 = SchoolIsVariant2();
  labDefence->SetVisible(v2);
  dpDefenceDate->SetVisible(v2);
  cbDefencePostponed->SetVisible(v2);
  if (v2) {
    const QString d = r.GetValue(QStringLiteral("DEFENCE_DATE")).trimmed();
    dpDefenceDate->SetIBDate(IsEmptyOrNULL(d) ? QString() : d);
    cbDefencePostponed->SetChecked(Char2Bool(r.GetValue(QStringLiteral("DEFENCE_POSTPONED"))));
  }
  // The promoter field is shown when the second variant applies and the study type is 2; for other
  // records it stays hidden.
  ePromoterStr->SetVisible(v2 && IntDef(r.GetValue(QStringLiteral("STYP")), 0) == 2);
  if (FStudentTabs) FStudentTabs->PaintFromRecord();
  if (FDiplomas) FDiplomas->PaintFromRecord();
  UpdateControlsState();
  FModified = false;
  // Through the property: a box ticked for the study data as they were
  // before is cleared with them.
  SetCommonModified(false);
  FKeyModified = false;
  bBlockChanged = false;
}

// Compares a control with the snapshot taken at painting. While adding, everything counts as
// changed, so every bound column is filled. In edit mode a control missing from the snapshot also
// counts as changed, so forgetting to store one leads to an extra write and not to a lost edit.
bool TfrmStudentAE::Changed(TControl* AControl, const QString& AName) const {
  if (WinType != wtEdit) return true;
  const auto it = FPainted.find(AName.isEmpty() ? AControl->Name() : AName);
  return it == FPainted.end() || *it != ControlState(AControl);
}

// Moves the controls' contents into the record and returns false only when there is no record. It
// must follow ValidateStudent, which compares the controls with the values that the record held
// before.
bool TfrmStudentAE::FillRecord() {
  if (!FStudRec) return false;
  TDbRecord& r = *FStudRec;
  r.SetValue(QStringLiteral("REC_KIND"), cbArchival->Checked() ? QStringLiteral("101") : QStringLiteral("1"));
  for (const TBinding& b : Bindings(this))
    if (Changed(b.Control, QString::fromLatin1(b.Column))) FillBinding(b, r);
  r.SetValue(QStringLiteral("IDKEY"), labIDENT->Caption());
  if (Changed(eSurname, QStringLiteral("NAME"))) r.SetValue(QStringLiteral("NAME"), eSurname->Text().trimmed());
  if (FPassTyped) r.SetValue(QStringLiteral("PASS"), EncodeBase36Pairs(ePass->Text()));
  // The error counter is reset when the user has changed the block and left the account unblocked.
  // A box that was clear all along leaves the counter alone.
  if (bBlockChanged && !chbBlock->Checked()) r.SetValue(QStringLiteral("N_ERR"), QStringLiteral("0"));
  // The code is stored with a fixed width of 12 characters: "ABC" gets nine blanks after it, and a
  // longer text is cut to 12. An emptied field is therefore written as 12 blanks.
  if (Changed(opfFrmCD))
    r.SetValue(QStringLiteral("FRM_CD"), opfFrmCD->Text().trimmed().leftJustified(12, u' ', true));
  if (Changed(eNotes)) r.SetValue(QStringLiteral("REM"), eNotes->Text().trimmed());
  // The field is visible in one school variant only; in the others the candidate number in the
  // record is left as it was.
  if (eEnrCandNo->Visible() && Changed(eEnrCandNo)) r.SetValue(QStringLiteral("ENR_CAND_NO"), eEnrCandNo->Text());
  if (Changed(eIncome)) r.SetValue(QStringLiteral("INCOME"), NumberWritten(eIncome->Text()));
  // The immatriculation year follows the start date: 2023-10-01 gives 2023. An empty date, whose
  // value is 0, leaves the year as it was.
  const TDateTime start = dtpStartDate->Date();
  if (start.Value() != 0 && Changed(dtpStartDate))
    r.SetValue(QStringLiteral("IMMATR_YEAR"), QString::number(start.ToQDate().year()));
  FillStudyData();
  frameStudentPersonal->FillDBRec();
  framePrevStudy->FillDBRec(FStudRec.get());
  framePrevStudySecondDegree->FillDBRec(FStudRec.get());
  frameStudentSSchool->FillDBRec(FStudRec.get());
  frameStudentWKU->FillDBRec(FStudRec.get());
  frameCurrentStudy->FillDBRec(FStudRec.get());
  // A new student starts in the current semester, not in none.
  if (WinType == wtAdd && StrToIntDef(r.GetValue(QStringLiteral("SEM")).trimmed(), 0) == 0 && TASettings() &&
      StrToIntDef(TASettings()->CurSem.trimmed(), 0) > 0)
    r.SetValue(QStringLiteral("SEM"), TASettings()->CurSem.trimmed());
  // The defaults come last, so that they work on the record as the controls, the frames and the
  // rules above have filled it.
  TOOL_FillEwdRecordDefaults(FStudRec.get());
  return true;
}

// ------------------------------------------------------------------ saving

void TfrmStudentAE::ShowTab(TLigAdvPage* APage) {
  // A hidden page is not activated; the warning that led here has already been shown.
  if (APage && APage->TabVisible()) pcZakladki->SetActivePage(APage);
}

// Checks the controls against the record and, for most failures, opens the page where the problem
// lies. Several checks run only for a value that differs from the record, so this has to come
// before FillRecord, which would make the two sides equal.
bool TfrmStudentAE::ValidateStudent() {
  TDbRecord& r = *FStudRec;
  const QString frame = opfFrmCD->Text().trimmed();
  // An empty code and "-" pass without a lookup; the minus is the sign that the field's hint gives
  // for removing the programme frame.
  if (!frame.isEmpty() && frame != QLatin1String("-") && !TOOL_DidFrmHeadExists(frame)) {
    MsgWarning(QStringLiteral("Kod ramówki programowej <bb>%1</bb> jest niepoprawny!").arg(frame));
    ShowTab(tsDid);
    return false;
  }
  if (labIDENT->Caption().trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("Pole <bb>Ident.</bb> nie może być puste!"));
    ShowTab(tsPodstawowe);
    return false;
  }
  const auto differs = [](const QString& A, const QString& B) {
    return A.trimmed().compare(B.trimmed(), Qt::CaseInsensitive) != 0;
  };
  // The number is checked only if it was edited. A record with an old, invalid number can thus
  // still be saved after other changes.
  if (differs(frameStudentPersonal->ePESEL->Text(), r.GetValue(QStringLiteral("PESEL"))) &&
      !frameStudentPersonal->CheckPESEL()) {
    ShowTab(tsPersonalia);
    return false;
  }
  if ((differs(frameStudentPersonal->eEMail->Text(), r.GetValue(QStringLiteral("EMAIL"))) &&
       !TOOL_CheckEmailAddress(frameStudentPersonal->eEMail->Text().trimmed())) ||
      (differs(frameStudentPersonal->eEMail2->Text(), r.GetValue(QStringLiteral("EMAIL1"))) &&
       !TOOL_CheckEmailAddress(frameStudentPersonal->eEMail2->Text().trimmed()))) {
    ShowTab(tsPersonalia);
    return false;
  }
  const QString album = eAlbum->Text().trimmed(), degno = eDegno->Text().trimmed();
  const QString unv = ChosenKey(frameStudentVector->ocbUnv).trimmed();
  // The lookup runs only when a part of the key differs from the record; with the key unchanged it
  // would find the student itself.
  if ((album != r.GetValue(QStringLiteral("ALBUM")).trimmed() || unv != r.GetValue(QStringLiteral("UNV")).trimmed() ||
       degno != r.GetValue(QStringLiteral("DEGNO")).trimmed()) &&
      TOOL_KeyExists(unv, album, degno)) {
    MsgWarning(QStringLiteral("<B>UWAGA:</B> W bazie już istnieje student o takim samym: numerze albumu i fakultetu "
                              "oraz uczelni!||Musisz zmienić wartość jednego z tych pól."));
    ShowTab(tsPodstawowe);
    if (eAlbum->CanFocus()) SetActiveControl(eAlbum);
    return false;
  }
  if (!frameStudentVector->CheckUNV__SSYS_Combination()) {
    ShowTab(tsPodstawowe);
    return false;
  }
  const QString finno = eFinancialNo->Text().trimmed();
  // The financial number is optional, and an empty one needs no check. For a student without an ID
  // yet, "0" is passed as the ID.
  if (finno.isEmpty()) return true;
  return TOOL_CheckFinNoUnique(QStringLiteral("1"), FEwdID.isEmpty() ? QStringLiteral("0") : FEwdID, finno, album, unv);
}

// Saves and tells whether it succeeded; a failure leaves the window open. In edit mode the window
// also stays open after success, with the record read again, while a successful add closes it with
// mrOk.
bool TfrmStudentAE::aSaveExecute() {
  if (!FStudRec) return false;
  FStudRec->SetSQLWriteType(WinType);
  if (!ValidateAllControls(this) || !ValidateStudent()) return false;
  if (WinType == wtEdit) {
    if (!FStudRec->ValidateData(QStringLiteral("ID"))) return false;
    if (!FillRecord()) return false;
    // The key change has to come before the critical data: WriteCriticalData refuses a record
    // whose university is still marked as modified. The short circuit stops at the first step that
    // fails.
    if (!RunTriggers() || !ChangeStudentKey() || !WriteCriticalData()) return false;
    if (!FStudRec->InsertUpdateRecord(QStringLiteral("ID"))) return false;
    FGridNeedsRefresh = true;
    // Written only after the student's own update has succeeded, so a failed save does not touch
    // the virtual account.
    FFrames->AfterSave();
    if (FVectorMode == vmSemHeader) ReadSemesterHeader(FVectorSem);
    // The record is read again so that the window shows what the database now holds. The key is
    // copied first and set again after the reset and read; it already contains a new number if the
    // key was changed.
    const QString key = FStudRec->Key();
    FStudRec->ResetAll();
    FStudRec->ReadFromTable(key, QString());
    FStudRec->SetKey(key);
    PaintFromRecord();
    FModified = false;
    SetCommonModified(false);
    FKeyModified = false;
    return true;
  }
  if (!FillRecord() || !CheckNewKeyFree()) return false;
  // A new row has to carry every column, not just those whose values differ from the empty record.
  FStudRec->MarkAllFields();
  const int id = FStudRec->InsertUpdateRecord_GetID(false, QStringLiteral("ID"), true);
  if (id < 0) return false;
  // The new ID is kept so that the grid can be refreshed and the new row found by it.
  FEwdID = QString::number(id);
  TOOL_CopyPhotoToAlbumRecords(IntDef(FStudRec->GetValue(QStringLiteral("UNV")), 0),
                               FStudRec->GetValue(QStringLiteral("ALBUM")).trimmed());
  FGridNeedsRefresh = true;
  FModified = false;
  FCommonModified = false;
  FAddingNewDegNo = false;
  if (LigGrid) TOOL_RefreshAfterInsertByID(FEwdID, LigGrid, FStudRec.get());
  SetModalResult(mrOk);
  return true;
}

// Changes in the virtual account also enable saving, although they do not set FModified. Without
// the right to edit the action stays disabled in any case.
void TfrmStudentAE::aSaveUpdate() {
  aSave->SetEnabled((FModified || (FFrames && FFrames->VAccModified())) && FEditAccessRight);
}

void TfrmStudentAE::aCloseExecute() { SetModalResult(mrCancel); }

// Uses the regular update of the close action to note which control has the focus. Names
// containing "btn" or "bb" are passed over, so moving to a button in order to close does not
// replace the field that was last worked in.
void TfrmStudentAE::aCloseUpdate() {
  TControl* c = ActiveControl();
  if (!c) return;
  const QString name = c->Name();
  if (!name.isEmpty() && !name.contains(QLatin1String("bb")) && !name.contains(QLatin1String("btn")))
    LastFocusedControl = name;
}

// True means that the record may be left. With ACheckKey a changed key is refused outright until
// it is saved. Otherwise unsaved changes lead to a question, and agreeing to it means giving them
// up.
bool TfrmStudentAE::CanLeaveRecord(bool ACheckKey) {
  if (ACheckKey && FKeyModified) {
    MsgWarning(QStringLiteral("<b>UWAGA:</b> Po zmianie klucza głównego (Uczelnia, Album, Fakultet) należy najpierw "
                              "zapisać zmiany."));
    return false;
  }
  if (FModified || (FFrames && FFrames->VAccModified()))
    return MsgQuestion(QStringLiteral(
        "<b>UWAGA:</b> Dane studenta były zmieniane.||||<b>Chcesz kontynuować <RB>anulując zmiany</RB>?</b>"));
  return true;
}

// The base class is asked first, so the question about changes appears only if the base allows
// closing.
bool TfrmStudentAE::CloseQuery() { return TLigForm::CloseQuery() && CanLeaveRecord(false); }

// ---------------------------------------------------------- previous, next

void TfrmStudentAE::MoveToRecord(const QString& AID) {
  // The old records are dropped and the new student is read by ID while the window stays open. The
  // grid's selection moves along, so that the next step starts from the right row. The import
  // messages are refreshed, and their tab comes to the front when this student has some.
  FEwdID = AID.trimmed();
  FStudRec.reset();
  FSemRec.reset();
  ReadFromTable(QStringLiteral("ID='%1'").arg(Lit(FEwdID)));
  LigGrid->SelectRowWithKeyValues(FEwdID);
  PaintFromRecord();
  SetVectorMode(FVectorMode);
  FDiplomas->ShowImportErrors(FErrorMap);
  if (tsErrors->TabVisible()) pcZakladki->SetActivePage(tsErrors);
}

void TfrmStudentAE::btnPrevClick() {
  if (!LigGrid || !LigGrid->CurrentSortScheme() || !CanLeaveRecord(false)) return;
  // Rows are counted from 1: from row 3 the step goes to row 2. On row 1 a warning appears if the
  // list has earlier rows outside the cache, and at the real start nothing happens.
  const int pos = LigGrid->CurrentRow();
  if (pos > 1)
    MoveToRecord(LigGrid->GetCell(QStringLiteral("ID"), pos - 1));
  // Rows before the cache: the row's number says so, or, when the grid has
  // lost count after reading on, the cache not holding the list's start.
  else if (LigGrid->RecordNumber() > 1 || (LigGrid->RecordNumber() < 0 && !LigGrid->CacheBOF()))
    MsgWarning(QStringLiteral("Dalej już nie można przewinąć (początek zbioru rekordów przechowywanych w "
                              "pamięci).||Można wyjść z okna wcisnąć PgUp i ponownie wejść do edycji"));
}

void TfrmStudentAE::btnNextClick() {
  if (!LigGrid || !LigGrid->CurrentSortScheme() || !CanLeaveRecord(false)) return;
  const QString warning = QStringLiteral(
      "Dalej już nie można przewinąć (koniec zbioru rekordów przechowywanych w pamięci).||Można wyjść z okna wcisnąć "
      "PgDown i ponownie wejść do edycji");
  const int pos = LigGrid->CurrentRow();
  // The last cached row ends the stepping: with 50 rows cached, row 49 still moves on and row 50
  // gives the warning.
  if (LigGrid->CachedRowsCurrent() <= 0 || pos >= LigGrid->CachedRowsCurrent()) {
    MsgWarning(warning);
    return;
  }
  MoveToRecord(LigGrid->GetCell(QStringLiteral("ID"), pos + 1));
}

// The frames are told to finish while the records still exist, since some of them hold pointers to
// these. The list is read again only if something was saved, and only after that are the records
// released.
void TfrmStudentAE::BeforeDestruction() {
  if (pcZakladki) LastPageIndex = pcZakladki->ActivePageIndex();
  TOOL_ClearOldAlbumLocks();
  if (framePrevStudy) framePrevStudy->DoDestroy();
  if (framePrevStudySecondDegree) framePrevStudySecondDegree->DoDestroy();
  if (FrameSELS) FrameSELS->DoDestroy();
  if (FFrames) FFrames->DoDestroy();
  if (FGridNeedsRefresh && LigGrid) LigGrid->Refresh();
  FStudRec.reset();
  FSemRec.reset();
  FRecSchool.reset();
  TLigForm::BeforeDestruction();
}

// ----------------------------------------------------------- control rules

bool TfrmStudentAE::AlbumRight() const {
  // Without a rights list the album may be edited. Otherwise one entry for this form's class and
  // eAlbum with any limit other than ltFull is enough to lock it; names are compared without
  // regard to case.
  if (!UserFuncRights) return true;
  for (int i = 0; i < UserFuncRights->Count(); ++i) {
    const TUserFuncRight* r = UserFuncRights->Items(i);
    if (r && r->FORM.compare(ClassName(), Qt::CaseInsensitive) == 0 &&
        r->COMPONENT.compare(QLatin1String("eAlbum"), Qt::CaseInsensitive) == 0 && r->LIMIT_TYPE != ltFull)
      return false;
  }
  return true;
}

void TfrmStudentAE::UpdateControlsState() {
  // A is the right to edit this student, K the right together with the released key lock. Every
  // key field depends on K, most others on A, so without the right the lock button cannot open
  // anything.
  const bool A = FEditAccessRight;
  const bool K = A && !sbKeyEdit->Down();
  const bool edit = WinType == wtEdit;
  labVectorFrom->SetVisible(edit);
  btnSwitchView->SetVisible(edit);
  pSmallNavig->SetVisible(edit);
  tsStudyCourse->SetTabVisible(edit);
  tsGroups->SetTabVisible(edit);
  // A student not yet saved has no permissions nor disclosures to add to.
  tsPermissions->SetTabVisible(edit);
  tsDataShare->SetTabVisible(edit);
  tsPersonalia->SetTabVisible(true);
  tsSzkola->SetTabVisible(true);
  tsReszta->SetTabVisible(true);
  ocbForename2->SetVisible(true);
  // The military page is shown for men, and for women when the settings ask for it. Without
  // settings it follows the chosen sex alone.
  tsWKU->SetTabVisible(frameStudentPersonal->rbtnMale->Checked() ||
                       (TASettings() && Char2Bool(TASettings()->WomanWKU)));
  eAlbum->SetEnabled(K && AlbumRight() && !FAlbumBlocked);
  eDegno->SetEnabled(K);
  frameStudentVector->ocbUnv->SetEnabled(K);
  eEnrCandNo->SetEnabled(K);
  cbMjrNumber->SetEnabled(K);
  sbKeyEdit->SetVisible(A);
  if (!A) sbKeyEdit->SetDown(true);
  // Once a key field has been changed the lock cannot be pressed again; saving or repainting
  // clears the mark and makes the button usable.
  sbKeyEdit->SetEnabled(!FKeyModified);
  for (TControl* c : std::initializer_list<TControl*>{
           ocbForename, ocbForename2, ocbStatus, eSurname, eMeanDid, eMeanStip, eMean6, eMean7, eMean8, dtpStartDate,
           dtpFinishDate, cbDS, eNotes, eFinancialNo, eIncome})
    c->SetEnabled(A);
  ocbDSNr->SetEnabled(A && cbDS->Checked());
  eDormRoom->SetEnabled(A && cbDS->Checked());
  frameStudentPersonal->SetEnabled(A);
  framePrevStudy->EnableControls(A);
  frameCurrentStudy->EnableControls(A);
  frameStudentSSchool->EnableControls(A);
  frameStudentWKU->EnableControls(A);
  for (TLigAdvPage* p : {tsPersonalia, tsWKU, tsReszta, tsPodstawowe, tsDid}) p->SetEnabled(A);
  // Every list of every page, the frames' and embedded registers' included,
  // from here: their navigators and the panels that write at once.
  std::vector<TControl*> writers;
  if (FStudentTabs)
    writers = {FStudentTabs->pOperBottom, FStudentTabs->pRozpatrz, FStudentTabs->gbAddToGroups};
  FEditRightLock.Apply(this, !A, writers);
  // Applied again because the visibility and position of the semester controls depend on the mode,
  // which this method may have just been called for.
  SetVectorMode(FVectorMode);
}

void TfrmStudentAE::AnyChange() {
  if (FPainting) return;
  FModified = true;
}

// Without the dormitory mark the number goes back to the first entry and the room is emptied, so
// details of an earlier place do not stay behind.
void TfrmStudentAE::cbDSClick() {
  const bool on = cbDS->Enabled() && cbDS->Checked();
  ocbDSNr->SetEnabled(on);
  eDormRoom->SetEnabled(on);
  if (!on) {
    if (ocbDSNr->Items().Count() > 0) ocbDSNr->SetItemIndex(0);
    eDormRoom->SetText(QString());
  }
  AnyChange();
}

void TfrmStudentAE::cbDisabilityClick() {
  const bool on = cbDisability->Checked();
  for (TControl* c : std::initializer_list<TControl*>{cbPermDisability, DisabilityDecNo, DisabilityDecDate,
                                                      cbDegreeOfDisability})
    c->SetEnabled(on);
  // Called after the boxes are enabled or disabled, because the dates depend on whether the
  // permanent mark is enabled. It also marks the change for both handlers.
  cbPermDisabilityClick();
}

void TfrmStudentAE::cbPermDisabilityClick() {
  // The period applies to a temporary disability only: with the permanent mark ticked, or with no
  // disability declared, both dates are disabled.
  const bool on = cbPermDisability->Enabled() && !cbPermDisability->Checked();
  DisabilityFrom->SetEnabled(on);
  DisabilityTo->SetEnabled(on);
  AnyChange();
}

// The box has already switched when this runs, so a refusal has to switch it back. After agreement
// an unpaid major gets the exemption ticked and locked, while a paid one makes the exemption
// editable.
void TfrmStudentAE::cbFeeClick() {
  if (FPainting) return;
  const bool paid = cbFee->Checked();
  if (!MsgQuestion(QStringLiteral("UWAGA! Zmiana oznaczy podczas zapisu wszystkie kursy studenta na tym fakultecie "
                                  "jako %1. Czy kontynuować?")
                       .arg(paid ? QStringLiteral("PŁATNE") : QStringLiteral("NIEPŁATNE")))) {
    // The painting flag is raised so that putting the box back does not ask the same question
    // again.
    FPainting = true;
    cbFee->SetChecked(!paid);
    FPainting = false;
    return;
  }
  cbStudyFree->SetEnabled(paid);
  if (!paid) cbStudyFree->SetChecked(true);
  // The exemption goes straight into the record that currently supplies the study data, without
  // waiting for FillRecord.
  if (TDbRecord* rec = StudyRec()) rec->SetValue(QStringLiteral("STUDY_FREE"), cbStudyFree->IBBool());
  FModified = true;
}

void TfrmStudentAE::cbMjrNumberChange() {
  // The number is limited to 3: choosing 4 or more selects 3 instead, while 1 to 3 stay as chosen.
  if (IntDef(ChosenKey(cbMjrNumber), 0) > 3) cbMjrNumber->SelectItemByKey(3);
  AnyChange();
}

// The main mark governs the rest: without it the application, the issue and the card list are
// disabled. Each date also needs its own mark, so a ticked application with issue unticked enables
// only the application date.
void TfrmStudentAE::cbSelsAllowedClick() {
  const bool on = cbSelsAllowed->Enabled() && cbSelsAllowed->Checked();
  chbELSApplication->SetEnabled(on);
  chbELSIssued->SetEnabled(on);
  FrameSELS->SetEnabled(on);
  dpELSAppDate->SetEnabled(on && chbELSApplication->Checked());
  dpELSIssDate->SetEnabled(on && chbELSIssued->Checked());
  AnyChange();
}

namespace {
// Enables the date along with its mark and offers today when the field is empty. A date already
// there is kept, and unticking the mark disables the field without clearing it.
void DateByMark(TLigCheckBox* AMark, TLigDatePicker* ADate) {
  const bool on = AMark->Enabled() && AMark->Checked();
  ADate->SetEnabled(on);
  if (on && ADate->Text().trimmed().isEmpty()) ADate->SetIBDate(Today());
}
}  // namespace

void TfrmStudentAE::chbELSApplicationClick() {
  DateByMark(chbELSApplication, dpELSAppDate);
  AnyChange();
}

void TfrmStudentAE::chbELSIssuedClick() {
  DateByMark(chbELSIssued, dpELSIssDate);
  AnyChange();
}

void TfrmStudentAE::ocbAlbumSignInClick() {
  dtpAlbumSignIn->SetEnabled(ocbAlbumSignIn->Checked());
  AnyChange();
}

void TfrmStudentAE::chbContractSuppliedClick() {
  dpContractSupDate->SetEnabled(chbContractSupplied->Checked());
  AnyChange();
}

void TfrmStudentAE::btnCntrNoGenClick() {
  QString number;
  TOOL_MakeContractNo(IntDef(ChosenKey(frameStudentVector->ocbSSys), 0),
                      IntDef(ChosenKey(frameStudentVector->ocbMjr), 0), frameStudentPersonal->ePESEL->Text(), number);
  eCntrNumber->SetText(number);
}

// Printing takes its data from the list behind the window and not from the controls, so it waits
// until the changes are saved.
void TfrmStudentAE::aContractPrintUpdate() { aContractPrint->SetEnabled(!FModified); }

void TfrmStudentAE::btnCntrPrintClick() {
  if (FModified) return;
  const QString group = QStringLiteral("VARGRP_CONTR");
  // The variables are removed on every way out, including the error below, so that data of this
  // student do not stay for a later printout.
  auto remove = qScopeGuard([&group] { TVariableCUBE::Instance().RemoveVariablesInGroup(group); });
  if (!LigGrid || !TOOL_AddGridDataToVariables(LigGrid, QString(), QString(), QString(), group)) {
    MsgError(QStringLiteral("Błąd przygotowania listy do wydruku!"));
    return;
  }
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("5"), QStringLiteral("!147"), 0);
}

void TfrmStudentAE::ChangeBlock() {
  // Records that the user touched the block, which FillRecord needs to tell unblocking apart from
  // an account that was not blocked.
  bBlockChanged = true;
  AnyChange();
}

void TfrmStudentAE::eNotesChange() {
  // The two memos show the same notes and update each other. The comparison ends the loop: after
  // the copy is set, its own handler finds equal texts and sets nothing back. FillRecord reads
  // eNotes, so the copy's text reaches the record through this mirroring.
  if (mNotesCopy->Text() != eNotes->Text()) mNotesCopy->SetText(eNotes->Text());
  AnyChange();
}

void TfrmStudentAE::mNotesCopyChange() {
  if (eNotes->Text() != mNotesCopy->Text()) eNotes->SetText(mNotesCopy->Text());
  AnyChange();
}

// Shows the chosen entry's text in four languages. ADicKind 0 means the admission conditions, any
// other value the qualifications. The dictionary is walked from its first row to the matching CD.
// An empty key, "NULL", "0" or a code that is not found clears all four memos, so texts of an
// earlier choice do not remain.
void TfrmStudentAE::ShowDictionaryTexts(TLigComboBox* ACombo, TLigMemo* const* AMemos, int ADicKind) {
  const QString key = ChosenKey(ACombo).trimmed();
  TTableDictionary* dic = ADicKind == 0 ? static_cast<TTableDictionary*>(TTDictionary::GetTDicAcceptCond())
                                        : static_cast<TTableDictionary*>(TTDictionary::GetTDicQualif());
  const char* const columns[4] = {"NME", "NME_ENG", "NME_GER", "NME_FRA"};
  bool found = false;
  if (dic && !key.isEmpty() && key.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0 && key != QLatin1String("0"))
    for (dic->First(); !dic->Eof(); dic->NextRow())
      if (dic->GetAsString(QStringLiteral("CD")).trimmed() == key) {
        for (int i = 0; i < 4; ++i) AMemos[i]->SetText(dic->GetAsString(QString::fromLatin1(columns[i])));
        found = true;
        break;
      }
  if (!found)
    for (int i = 0; i < 4; ++i) AMemos[i]->SetText(QString());
}

void TfrmStudentAE::ocbEnrAcceptCondChange() {
  ShowDictionaryTexts(ocbEnrAcceptCond, mAcceptCond, 0);
  AnyChange();
}

void TfrmStudentAE::ocbQualifChange() {
  ShowDictionaryTexts(ocbQualif, mQualif, 1);
  AnyChange();
}

void TfrmStudentAE::opfFrmCDHandlePickList() {
  QString code;
  // The field changes only when a picker is installed and reports a choice; after a cancelled pick
  // it keeps its text.
  if (ProgrammeFramePickHook && ProgrammeFramePickHook(this, code)) opfFrmCD->SetText(code.trimmed());
}

void TfrmStudentAE::opfFrmCDClickClearBtn() {
  opfFrmCD->SetText(QString());
  opfFrmCD->SetKeyValues(QString());
  AnyChange();
}

// -------------------------------------------------------------- key fields

void TfrmStudentAE::sbKeyEditClick(bool AFromUser) {
  // A call from the code unlocks at once. On a click the button has already changed its state, so
  // a raised button means the user wants to unlock; refusing the question presses it again.
  // Locking needs no question.
  if (!AFromUser) {
    sbKeyEdit->SetDown(false);
  } else if (!sbKeyEdit->Down()) {
    // The click released the lock: only after the question.
    if (!MsgQuestion(QStringLiteral("Czy na pewno chcesz odblokować edycję pól kluczowych?||<red><bb>Uwaga:</bb></red> "
                                    "Zmiana wartości tych pól może potrwać kilka minut.")))
      sbKeyEdit->SetDown(true);
  }
  UpdateControlsState();
}

// Any edit of the album or faculty number refreshes the identifier and the caption and then sets
// all three change marks. FKeyModified makes KeyFieldExit look for a conflict when the field is
// left.
void TfrmStudentAE::KeyChange() {
  if (FPainting) return;
  eIdKeyChange();
  NameChange();
  FModified = true;
  SetCommonModified(true);
  FKeyModified = true;
}

void TfrmStudentAE::eIdKeyChange() {
  QString key;
  // The identifier is computed from the controls and not from the record, so it follows the
  // typing; ValidateStudent later requires the caption to be filled.
  TOOL_MakeIdKey(ChosenKey(frameStudentVector->ocbUnv), eAlbum->Text().trimmed(), eDegno->Text().trimmed(), key);
  labIDENT->SetCaption(key);
}

void TfrmStudentAE::eAlbumEnter() {
  // The check for charges belongs to one school variant and needs a saved student; one being added
  // has no ID to look up.
  if (SchoolIsVariant2() && !FEwdID.isEmpty()) BlockAlbumIfStudentHasCharges(IntDef(FEwdID, 0));
}

void TfrmStudentAE::BlockAlbumIfStudentHasCharges(int AStudID) {
  if (FAlbumBlocked) return;
  TRows rows;
  if (!TOOL_SelectRows(QStringLiteral("ID01130007"), QStringLiteral("COUNT(*)"), QStringLiteral("C_DETAILS"),
                       QStringLiteral("WHO=%1 and WHO_ID=%2").arg(1).arg(AStudID), QString(), rows))
    return;
  // A count of 0 leaves the album editable, and a single charge is enough to block it.
  // UpdateControlsState respects the flag, so a later refresh of the controls does not enable the
  // field again.
  if (rows.isEmpty() || IntDef(rows[0].value(0), 0) < 1) return;
  MsgWarning(QStringLiteral("Student posiada zobowiązania - edycja albumu została zablokowana."));
  FAlbumBlocked = true;
  eAlbum->SetEnabled(false);
  eAlbum->SetReadOnly(true);
}

// Looks for an existing student when a changed key field is left, and lets the user choose what to
// do. Nothing happens without an album number, or once a further faculty record is already being
// prepared. A blank faculty number is searched as 1 and a missing university as 0.
void TfrmStudentAE::KeyFieldExit() {
  if (!FKeyModified || (WinType == wtAdd && FAddingNewDegNo)) return;
  QString degno = eDegno->Text().trimmed();
  if (degno.isEmpty()) degno = QStringLiteral("1");
  const QString album = eAlbum->Text().trimmed();
  if (album.isEmpty()) return;
  QString unv = ChosenKey(frameStudentVector->ocbUnv).trimmed();
  if (unv.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 || unv.isEmpty()) unv = QStringLiteral("0");
  const auto noNull = [](QString AText) { return AText.replace(QStringLiteral("NULL"), QStringLiteral("0")); };
  const QString c3 = noNull(KeyCondition(unv, album, degno));
  const QString c2 = noNull(QStringLiteral("UNV='%1' and ALBUM='%2'").arg(Lit(unv), Lit(album)));
  TRows rows;
  // Remembers which condition found a record, as the reads below have to use the same one.
  QString used = c3;
  if (!TOOL_SelectRows(QStringLiteral("ID01130004"), QStringLiteral("S.REC_KIND"), QStringLiteral("E_STUDENTS S"),
                       c3, QString(), rows))
    return;
  // While adding, the search widens to the album alone. For album 12345 with faculty 2, when only
  // faculty 1 is stored, the exact search finds nothing and the wider one finds the existing
  // record.
  if (rows.isEmpty() && WinType == wtAdd) {
    used = c2;
    if (!TOOL_SelectRows(QStringLiteral("ID01130005"), QStringLiteral("S.REC_KIND"), QStringLiteral("E_STUDENTS S"),
                         c2, QString(), rows))
      return;
  }
  if (rows.isEmpty()) return;
  const int kind = IntDef(rows[0].value(0), 1);
  // Both kinds belong to candidates, as the message says. Their album number cannot be shared, so
  // the user is sent back to the field without further choices.
  if (kind == 3 || kind == 103) {
    MsgWarning(QStringLiteral("Już istnieje kandydat z takim albumem i numerem fakultetu.||Proszę podać inny numer "
                              "albumu."));
    eAlbum->SelectAll();
    if (eAlbum->CanFocus()) SetActiveControl(eAlbum);
    return;
  }
  // A further faculty record of the album is offered only while adding:
  // in edit mode it would renumber the edited record and unlink its photo.
  const bool addOffered = WinType == wtAdd;
  // Answer 0 opens the existing record and 1 prepares a further faculty record. Anything else
  // leaves the window as it is, which is also the result when no dialog is installed.
  int answer = StudentAlbumConflictHook ? StudentAlbumConflictHook(album, addOffered) : 2;
  if (answer == 1 && !addOffered) answer = 2;
  if (answer != 0 && answer != 1) return;
  if (answer == 0) {
    // The existing record, read whole as an opened one: its key, headers,
    // tab grids and data rights.
    TDbRecord probe(QStringLiteral("E_STUDENTS"), QStringLiteral("ID"), wtNone, false, QString());
    if (!probe.ReadFromTable(used, QString())) {
      MsgError(QStringLiteral("Błąd odczytu danych studenta!"));
      SetModalResult(mrCancel);
      return;
    }
    // The mode has to change before the read, since ReadFromTable loads a student only in edit
    // mode.
    WinType = wtEdit;
    ReadFromTable(QStringLiteral("ID=%1").arg(IntDef(probe.GetValue(QStringLiteral("ID")), -1)));
    if (!FStudRec || FEwdID.isEmpty()) {
      MsgError(QStringLiteral("Błąd odczytu danych studenta!"));
      SetModalResult(mrCancel);
      return;
    }
    SetCaption(QStringLiteral("Edycja danych studenta"));
    sbKeyEdit->SetDown(true);
    PaintFromRecord();
    FKeyModified = false;
    UpdateControlsState();
    return;
  }
  // The existing record is read into a separate object first, so FStudRec is replaced only after a
  // successful read. It then serves as the pattern for the new one, with the album's personal data
  // already filled in.
  auto rec = std::make_unique<TDbRecord>(QStringLiteral("E_STUDENTS"), StudentAllFields, wtNone, true,
                                         QString::fromLatin1(ObligFields));
  if (!rec->ReadFromTable(used, QString())) {
    MsgError(QStringLiteral("Błąd odczytu danych studenta!"));
    SetModalResult(mrCancel);
    return;
  }
  FStudRec = std::move(rec);
  FEwdID = FStudRec->GetValue(QStringLiteral("ID")).trimmed();
  FEditAccessRight = true;
  frameStudentPersonal->DoShowAdd();
  frameStudentVector->DoShowAdd(QString(), QString(), QString(), QString(), QString());
  SetStudentIdent(QStringLiteral("- - -"));
  // Keeps KeyFieldExit from asking about the same album again when the user leaves a key field of
  // the prepared record.
  FAddingNewDegNo = true;
  int maxDegno = IntDef(degno, 1), maxMjr = IntDef(ChosenKey(cbMjrNumber), 0);
  TRows max;
  if (TOOL_SelectRows(QStringLiteral("ID01130006"), QStringLiteral("MAX(DEGNO), MAX(MJR_NUMBER)"),
                      QStringLiteral("E_STUDENTS"), c2, QString(), max, true) &&
      !max.isEmpty()) {
    // The new record gets the next number after the highest in use: with faculties 1 and 2 and
    // major number 1 stored, it becomes faculty 3 and major 2. If the query gives nothing, the
    // values in the controls are the starting point.
    maxDegno = IntDef(max[0].value(0), maxDegno);
    maxMjr = IntDef(max[0].value(1), maxMjr);
  }
  FStudRec->SetValue(QStringLiteral("PHOTO_ID"), QStringLiteral("0"));
  FStudRec->SetValue(QStringLiteral("DEGNO"), QString::number(maxDegno + 1));
  FStudRec->SetValue(QStringLiteral("MJR_NUMBER"), QString::number(maxMjr + 1));
  PaintFromRecord();
  // Set after the painting, which clears the marks. The prepared record is not stored yet, so it
  // has to count as changed for saving to be possible.
  FModified = true;
  FKeyModified = false;
  UpdateControlsState();
}

// The last check before the insert, made on the filled record. ValidateStudent looks the key up
// only if it differs from the record, and for a prepared faculty record the two are equal, so this
// check covers that case.
bool TfrmStudentAE::CheckNewKeyFree() {
  if (WinType != wtAdd) return true;
  if (TOOL_KeyExists(FStudRec->GetValue(QStringLiteral("UNV")), FStudRec->GetValue(QStringLiteral("ALBUM")),
                     FStudRec->GetValue(QStringLiteral("DEGNO")))) {
    MsgWarning(QStringLiteral("Istnieje już rekord ewidencyjny o takiej samej kombinacji <b>Uczelnia/Album/Nr "
                              "fakultetu</b>!"));
    return false;
  }
  return true;
}

// Changes the key through a server call of its own, before any other data are written. True means
// either that the key stays the same or that the change succeeded. On success the records, the
// stored condition and the identifier all take the new key.
bool TfrmStudentAE::ChangeStudentKey() {
  TDbRecord& r = *FStudRec;
  const QStringList keys = {QStringLiteral("UNV"), QStringLiteral("ALBUM"), QStringLiteral("DEGNO")};
  if (!r.GetModified(keys[0]) && !r.GetModified(keys[1]) && !r.GetModified(keys[2])) return true;
  const QString oldKey = StudentKeyText(r, true), newKey = StudentKeyText(r, false);
  // A field can be marked as modified and still hold its old value; no call is made then.
  if (oldKey == newKey) return true;
  const QStringList after = newKey.split(APTokens::Item);
  QString reply;
  if (SQLChangeCode(QStringLiteral("E_STUDENTS"), oldKey, newKey, reply) <= 0) {
    // The old key is restored in the record and on the screen, and the false result stops the save
    // before any other data are written.
    DropKeyChange();
    return false;
  }
  for (const QString& k : keys) {
    r.UpdateValue(k, QStringLiteral("#@#@"));
    if (FSemRec && FSemRec->FieldByName(k)) {
      // The semester record carries the same key columns, so they are brought in line here, and
      // its condition is rebuilt further down.
      FSemRec->SetValue(k, r.GetValue(k));
      FSemRec->UpdateValue(k, QStringLiteral("#@#@"));
    }
  }
  QString idKey;
  TOOL_MakeIdKey(after[0], after[1], after[2], idKey);
  r.SetValue(QStringLiteral("IDKEY"), idKey);
  r.UpdateValue(QStringLiteral("IDKEY"), QStringLiteral("#@#@"));
  FStudentKey3 = KeyCondition(after[0], after[1], after[2]);
  // The UPDATE that follows finds its row by this condition; the old one would no longer match a
  // row after the change.
  r.SetKey(FStudentKey3);
  if (FSemRec) FSemRec->SetKey(FStudentKey3 + QStringLiteral(" and SEM='%1'").arg(Lit(FSemCD)));
  if (!idKey.isEmpty()) labIDENT->SetCaption(idKey);
  FKeyModified = false;
  return true;
}

void TfrmStudentAE::DropKeyChange() {
  for (const char* k : {"UNV", "ALBUM", "DEGNO"}) {
    TTADBField* f = FStudRec->FieldByName(QString::fromLatin1(k));
    if (!f) continue;
    // Works on the fields directly to put the stored value back and remove the modified mark, so
    // that the next save does not try the key change again.
    f->NewValue = f->StartValue;
    f->SetModified(false);
  }
  PaintFromRecord();
}

// Gives the code of the highlighted semester. When none is chosen it returns false and leaves ASem
// as it was, which callers use to keep an empty default.
bool TfrmStudentAE::SelectedSemester(QString& ASem) const {
  const int row = FSelRow;
  if (row < 0 || row >= FslSEMCDs.size()) return false;
  ASem = FslSEMCDs[row];
  return true;
}

// Collects the input of the critical-data procedure. The level is 3 when changed study data are to
// be synchronised, 2 when a semester header is being edited and 1 otherwise; unchanged study data
// give 1 even with a header shown.
void TfrmStudentAE::FillCriticalParams(TStudentDataChgParams& P) const {
  int level = 1;
  if (FCommonModified) level = chbSynchronize->Checked() ? 3 : (FVectorMode == vmSemHeader ? 2 : 1);
  QString sem;
  if (FVectorMode == vmSemHeader && !SelectedSemester(sem)) sem = FVectorSem;
  // With no row picked the list still has its header, the one read when
  // the list was loaded (the newest unless one was asked for): the
  // synchronisation goes to that one rather than to no semester at all.
  if (FVectorMode != vmSemHeader && !SelectedSemester(sem) && FslSEMCDs.contains(FSemCD)) sem = FSemCD;
  // The study values come from the record that is on display, the rest from the student. A student
  // without any header gets semester 0.
  P = MakeStudentDataChgParams(*FStudRec, *StudyRec(), CurrentUser().VerTempl_CD, level,
                               FslSEMCDs.isEmpty() ? 0 : IntDef(sem, 0));
}

// Writes the study data through the server procedure, ahead of the ordinary update. The two tests
// at the start catch a wrong order of calls: it works in edit mode only, and only after
// ChangeStudentKey has dealt with a changed university.
bool TfrmStudentAE::WriteCriticalData() {
  if (WinType != wtEdit) {
    MsgError(QStringLiteral(
        "(TfrmStudentAE.WriteCriticalData) Funkcja wywołana w trybie innym, niż edycja danych!"));
    return false;
  }
  if (FStudRec->GetModified(QStringLiteral("UNV"))) {
    MsgError(QStringLiteral(
        "(TfrmStudentAE.WriteCriticalData) Zmodyfikowano klucz, a nie została wywołana funkcja modyfikująca!"));
    return false;
  }
  TStudentDataChgParams params;
  FillCriticalParams(params);
  const TFunctionReport report = TFunctions::StudentGroupDataChange(params);
  if (!report.Correct) {
    MsgError(report.ErrorMsg);
    return false;
  }
  for (const QString& f : QString::fromLatin1(CriticalFields).split(u','))
    if (FStudRec->FieldByName(f)) FStudRec->SetNeedUpdate(f, false);
  // The defence data are written by a small record of their own, found by ID. All its fields are
  // marked, so both columns are sent even when they have not changed.
  if (SchoolIsVariant2()) {
    TDbRecord defence(QStringLiteral("E_STUDENTS"), QStringLiteral("DEFENCE_DATE,DEFENCE_POSTPONED"), wtEdit, false,
                      QString());
    defence.SetKey(QStringLiteral("ID=%1").arg(IntDef(FEwdID, 0)));
    defence.SetValue(QStringLiteral("DEFENCE_DATE"), dpDefenceDate->IBDate());
    defence.SetValue(QStringLiteral("DEFENCE_POSTPONED"), cbDefencePostponed->IBBool());
    defence.MarkAllFields();
    defence.InsertUpdateRecord(QString(), false);
  }
  return true;
}

// In edit mode the caption is made from the record, so it goes on naming the stored student while
// the fields are being edited. While adding it follows the typed values. PaintFromRecord calls
// this with painting on, so the closing AnyChange has no effect there.
void TfrmStudentAE::NameChange() {
  if (WinType == wtEdit && FStudRec) {
    const TDbRecord& r = *FStudRec;
    SetStudentIdent(FormatStudentIdent(r.GetValue(QStringLiteral("NAME")).trimmed(),
                                       r.GetValue(QStringLiteral("FORENAME")).trimmed(),
                                       IntDef(r.GetValue(QStringLiteral("ALBUM")), 0),
                                       IntDef(r.GetValue(QStringLiteral("DEGNO")), 0),
                                       IntDef(r.GetValue(QStringLiteral("FAC")), 0),
                                       IntDef(r.GetValue(QStringLiteral("BRANCH")), 0),
                                       IntDef(r.GetValue(QStringLiteral("UNV")), 0)));
  } else {
    SetStudentIdent(FormatStudentIdent(eSurname->Text().trimmed(), ocbForename->Text().trimmed(),
                                       IntDef(eAlbum->Text(), 0), IntDef(eDegno->Text(), 0),
                                       IntDef(ChosenKey(frameStudentVector->ocbFac), 0),
                                       IntDef(ChosenKey(frameStudentVector->ocbBranch), 0),
                                       IntDef(ChosenKey(frameStudentVector->ocbUnv), 0)));
  }
  AnyChange();
}

void TfrmStudentAE::ocbForenameExit() {
  const QString name = ocbForename->Text().trimmed();
  if (name.isEmpty()) return;
  const QString upper = AnsiUpperCase(name);
  if (upper != ocbForename->Text()) ocbForename->SetText(upper);
  // Suggests the sex from the name's ending: ANNA gives female, JAN male, and the two listed names
  // are female without ending in A. The user can still change the choice, but leaving the forename
  // field sets it again.
  const bool male = !upper.endsWith(u'A') && upper != QLatin1String("MIRIAM") && upper != QLatin1String("INGRID");
  frameStudentPersonal->rbtnMale->SetChecked(male);
  frameStudentPersonal->rbtnFemale->SetChecked(!male);
}

void TfrmStudentAE::SetStudentIdent(const QString& AValue) {
  FStudentIdent = AValue;
  labStudent->SetCaption(QStringLiteral("Student : ") + AValue);
}

// -------------------------------------------------------- semester headers

bool TfrmStudentAE::IsCurSem(const QString& ASem) const {
  // False without settings or for an empty code, so an unknown semester is not taken for the
  // current one.
  return TASettings() && !ASem.trimmed().isEmpty() && TASettings()->CurSem.trimmed() == ASem.trimmed();
}

// Selects a row from the code, with -1 for none. The busy mark makes sgSemestersClick ignore a
// click event that moving the row may raise. The repaint is needed because the highlight follows
// FSelRow, which the grid does not know.
void TfrmStudentAE::SelectSemesterRow(int ARow) {
  FsgSemesterBusy = true;
  FSelRow = ARow;
  if (ARow >= 0) sgSemesters->SetRow(ARow);
  FLastRow = ARow;
  FsgSemesterBusy = false;
  sgSemesters->Invalidate();
}

// Fills the list of semester headers and loads one of them. The wanted semester is ASemCD or, when
// that is empty, the current one. If it is missing from the list, the first entry's header is read
// but no row is highlighted.
void TfrmStudentAE::LoadSemesterList(const QString& ASemCD) {
  FslSEMCDs.clear();
  FslSEMNames.clear();
  if (WinType != wtAdd && !FStudentKey3.isEmpty())
    TOOL_ReadHeaderSemesters(QStringLiteral("ID01130020"), FStudentKey3, FslSEMCDs, FslSEMNames);
  sgSemesters->SetRowCount(std::max<int>(1, FslSEMCDs.size()));
  sgSemesters->SetCells(0, 0, QString());
  for (int i = 0; i < FslSEMNames.size(); ++i) {
    sgSemesters->SetCells(0, i, FslSEMNames[i]);
    // Row 0 has zero height after an empty list, so the height is restored for each row when there
    // are headers again.
    sgSemesters->SetRowHeights(i, sgSemesters->DefaultRowHeight());
  }
  // The grid keeps at least one row; for a student without headers that row is made invisible.
  if (FslSEMCDs.isEmpty()) sgSemesters->SetRowHeights(0, 0);
  FSemCD = QStringLiteral("-1");
  FSelRow = -1;
  QString sem;
  if (!FslSEMCDs.isEmpty()) {
    const QString wanted = ASemCD.trimmed().isEmpty() ? (TASettings() ? TASettings()->CurSem.trimmed() : QString())
                                                      : ASemCD.trimmed();
    const int row = FslSEMCDs.indexOf(wanted);
    sem = row >= 0 ? wanted : FslSEMCDs.first();
    if (row >= 0)
      SelectSemesterRow(row);
    else
      SelectSemesterRow(-1);
  }
  ReadSemesterHeader(sem);
  UpdateSemesterButtons();
}

// Loads the header of one semester under the student's key. An empty or non-positive code only
// sets FSemCD and leaves the semester record untouched.
void TfrmStudentAE::ReadSemesterHeader(const QString& ASemCD) {
  FSemCD = ASemCD.trimmed().isEmpty() ? QStringLiteral("-1") : ASemCD.trimmed();
  if (IntDef(FSemCD, 0) <= 0 || !FSemRec) return;
  FSemRec->ResetAll();
  const QString key = FStudentKey3 + QStringLiteral(" and SEM='%1'").arg(Lit(FSemCD));
  FSemRec->ReadFromTable(key, QString());
  FSemRec->SetKey(key);
}

void TfrmStudentAE::UpdateSemesterButtons() {
  FsgSemesterBusy = true;
  // The buttons are adjusted only while the student's own data are shown. Without headers there is
  // nothing to edit, delete, switch to or synchronise with, so they are disabled and the
  // synchronise box is cleared.
  if (FVectorMode == vmStudent) {
    const bool any = !FslSEMCDs.isEmpty();
    if (!any) chbSynchronize->SetChecked(false);
    for (TControl* c : std::initializer_list<TControl*>{btnSwitchView, btnSemHdrEdit, btnSemHdrDelete, btnSynchronize})
      c->SetEnabled(any);
  }
  FLastRow = FSelRow;
  FsgSemesterBusy = false;
}

// Switches the controls between the student's data and a semester header and loads the header, but
// does not repaint the values; btnSwitchViewClick does that afterwards. While adding there is no
// header to show, so the strip is folded to a height of 2.
void TfrmStudentAE::SetVectorMode(TVectorMode AValue) {
  FVectorMode = AValue;
  if (WinType == wtAdd) {
    pVectorTop->SetHeight(2);
    return;
  }
  if (AValue == vmStudent) {
    pVectorTop->SetHeight(36);
    chbSynchronize->SetVisible(false);
    labSyncInfo->SetVisible(false);
    sgSemesters->SetTop(pVectorTop->Top() + 33);
  } else {
    chbSynchronize->SetVisible(true);
    labSyncInfo->SetVisible(true);
    sgSemesters->SetTop(pVectorTop->Top() + 62);
    // The first switch to the headers has no semester yet. The current one is taken if it is in
    // the list, otherwise the first, and an empty list leaves it blank.
    if (IntDef(FVectorSem, 0) <= 0) {
      const QString cur = TASettings() ? TASettings()->CurSem.trimmed() : QString();
      FVectorSem = FslSEMCDs.contains(cur) ? cur : (FslSEMCDs.isEmpty() ? QString() : FslSEMCDs.first());
    }
    pVectorTop->SetHeight(36);
    ReadSemesterHeader(FVectorSem);
  }
  // The height is the same in both modes and only the top moves: with the strip at 142 the grid
  // starts at 175 or at 204. Even the lower position ends at 480, above the buttons at 490.
  sgSemesters->SetHeight(276);
  SetVectorSem(FVectorSem);
  UpdateSemesterButtons();
}

// Sets the heading that tells whose data are shown, and the synchronise box, which is ticked for
// the current semester. The box is left alone while it is disabled, that is, while no study data
// have changed.
void TfrmStudentAE::SetVectorSem(const QString& AValue) {
  FVectorSem = AValue;
  if (WinType == wtAdd) return;
  if (FVectorMode == vmStudent) {
    labVectorFrom->SetCaption(QStringLiteral("BIEŻĄCE DANE STUDENTA"));
    labVectorFrom->Font().SetColor(TColor(0x00009300));
    QString sem;
    if (chbSynchronize->Enabled() && SelectedSemester(sem)) chbSynchronize->SetChecked(IsCurSem(sem));
  } else {
    labVectorFrom->SetCaption(QStringLiteral("DANE Z SEMESTRU ") + TOOL_GetSemesterNameStr(AValue));
    labVectorFrom->Font().SetColor(TColor(0x00B30074));
    if (chbSynchronize->Enabled()) chbSynchronize->SetChecked(IsCurSem(AValue));
  }
  const int row = FslSEMCDs.indexOf(AValue.trimmed());
  if (row >= 0) SelectSemesterRow(row);
}

// The synchronise box can be used only while study data are changed. It is then preset: ticked if
// the semester concerned is the current one, clear for another or for none. Taking the mark back
// also clears the box, so the choice does not carry over to the next change.
void TfrmStudentAE::SetCommonModified(bool AValue) {
  FCommonModified = AValue;
  chbSynchronize->SetEnabled(AValue);
  labSyncInfo->SetEnabled(AValue);
  if (AValue) {
    QString sem;
    if (FVectorMode == vmSemHeader)
      sem = FVectorSem;
    else
      SelectedSemester(sem);
    chbSynchronize->SetChecked(IsCurSem(sem));
  } else {
    chbSynchronize->SetChecked(false);
  }
}

void TfrmStudentAE::AnyCommonChange() {
  if (FPainting) return;
  FModified = true;
  SetCommonModified(true);
}

void TfrmStudentAE::btnSwitchViewClick() {
  // The mode comes first because it loads the semester header, and the painting then shows the
  // record that the new mode selects.
  SetVectorMode(FVectorMode == vmStudent ? vmSemHeader : vmStudent);
  PaintFromRecord();
}

void TfrmStudentAE::chbSynchronizeClick() {
  if (FsgSemesterBusy) return;
  // Ticking the box makes sense only if there is a header to synchronise with; otherwise it is
  // cleared again with a warning.
  if (FVectorMode == vmStudent && chbSynchronize->Checked() && FslSEMCDs.isEmpty()) {
    chbSynchronize->SetChecked(false);
    MsgWarning(QStringLiteral("Brak nagłówków semestru z którymi możnaby synchronizować dane studenta."));
  }
}

// In header mode a click loads and paints the chosen semester. With the student's data shown it
// only moves the selection and presets the synchronise box. A click on the blank row of an empty
// list selects nothing.
void TfrmStudentAE::sgSemestersClick() {
  if (FsgSemesterBusy) return;
  if (sgSemesters->Row() < FslSEMCDs.size()) FSelRow = sgSemesters->Row();
  sgSemesters->Invalidate();
  QString sem;
  if (!SelectedSemester(sem)) return;
  if (FVectorMode == vmSemHeader) {
    FVectorSem = sem;
    ReadSemesterHeader(sem);
    PaintFromRecord();
    SetVectorSem(sem);
  } else if (chbSynchronize->Enabled()) {
    chbSynchronize->SetChecked(IsCurSem(sem));
  }
  UpdateSemesterButtons();
  FLastRow = FSelRow;
}

void TfrmStudentAE::btnSemHdrAddClick() {
  if (!AddSemesterHeaderHook || !FStudRec) return;
  QStringList values;
  // The new header starts from the stored values of the student, not from unsaved edits. The hook
  // receives 18 of them in this fixed order, followed by two false flags, 20 parts joined with
  // "{#}", so the order must not be changed on one side alone.
  for (const char* f : {"ALBUM", "DEGNO", "UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "PROFILE",
                        "SEMNO", "ITS", "IPS", "KZS", "SEMBEG_STATUS", "SEM_STATUS", "SEMEND_STATUS"})
    values << FStudRec->FieldByName(QString::fromLatin1(f))->StartValue.trimmed();
  values << Bool2Char(false) << Bool2Char(false);
  if (!AddSemesterHeaderHook(this, values.join(QStringLiteral("{#}")), QString(), LigGridSem)) return;
  ReloadStudent(true);
  if (LigGridSem) LigGridSem->Refresh();
}

void TfrmStudentAE::btnSemHdrEditClick() {
  QString sem;
  if (!SelectedSemester(sem) || !EditSemesterHeaderHook) return;
  // Refusing the question goes on to the header's window without saving.
  if (FModified && MsgQuestion(QStringLiteral("Zapisać zmiany przed przejściem do edycji?"))) aSaveExecute();
  TRows rows;
  const TDbRecord& r = *FStudRec;
  // The list knows only semester codes, while the editing hook also needs the ID of the header's
  // row, so it is looked up by the student's stored key and the semester.
  if (!TOOL_SelectRows(QStringLiteral("ID01130026"), QStringLiteral("ID"), QStringLiteral("D_STDSEM"),
                       QStringLiteral("UNV='%1' and ALBUM='%2' and DEGNO='%3' and SEM='%4'")
                           .arg(Lit(r.GetValue(QStringLiteral("UNV")).trimmed()),
                                Lit(r.GetValue(QStringLiteral("ALBUM")).trimmed()),
                                Lit(r.GetValue(QStringLiteral("DEGNO")).trimmed()), Lit(sem)),
                       QString(), rows) ||
      rows.isEmpty())
    return;
  const int answer = EditSemesterHeaderHook(this, sem, rows[0].value(0).trimmed(), LigGridSem);
  // Answer 2 reads the student and the list of headers again, answer 1 refreshes only the header
  // on display and the painting, and any other answer changes nothing.
  if (answer == 1 || answer == 2) ReloadStudent(answer == 2);
}

void TfrmStudentAE::btnSemHdrDeleteClick() {
  QString sem;
  if (!SelectedSemester(sem) || !FStudRec) return;
  const int row = FSelRow;
  QString headerSemNo;
  // The header's semester number is known only if the loaded header is the selected one; otherwise
  // an empty text is passed on.
  if (FSemCD == sem && FSemRec) headerSemNo = FSemRec->GetValue(QStringLiteral("SEMNO")).trimmed();
  const TDbRecord& r = *FStudRec;
  if (!TOOL_DeleteSemesterHeader(sem, r.GetValue(QStringLiteral("UNV")).trimmed(),
                                 r.GetValue(QStringLiteral("ALBUM")).trimmed(),
                                 r.GetValue(QStringLiteral("DEGNO")).trimmed(), headerSemNo,
                                 r.GetValue(QStringLiteral("SEMNO")).trimmed()))
    return;
  // Chooses the neighbour to show after the deletion: in a list of three, deleting the second row
  // selects the third, and deleting the third selects the second. It works on the list as it was
  // before the reload.
  if (row + 1 < FslSEMCDs.size())
    FVectorSem = FslSEMCDs[row + 1];
  else if (row > 0)
    FVectorSem = FslSEMCDs[row - 1];
  else
    FVectorSem = sem;
  // The reload below passes this to LoadSemesterList, which then selects the neighbour and not the
  // current semester.
  ForceSemCD = FVectorSem;
  ReloadStudent(true);
  if (LigGridSem) LigGridSem->Refresh();
}

void TfrmStudentAE::btnSynchronizeClick() {
  QString sem;
  if (!SelectedSemester(sem)) return;
  // The action's state is normally refreshed between events, so it is brought up to date here
  // before being used to decide whether a save is needed. A failed save stops the synchronisation.
  aSaveUpdate();
  if (aSave->Enabled() && !aSaveExecute()) return;
  if (SynchronizeSemesterHeaderHook) SynchronizeSemesterHeaderHook(this, sem, FStudentKey3);
  // The synchronisation may have changed the student's row, so it is read again under the same
  // key, and the list is reloaded with the same semester selected.
  const QString key = FStudRec->Key();
  FStudRec->ResetAll();
  FStudRec->ReadFromTable(key, QString());
  FStudRec->SetKey(key);
  PaintFromRecord();
  LoadSemesterList(sem);
}

// With AReread the student is read again by ID together with the headers; otherwise the records in
// memory are painted again. In header mode the shown semester is read once more, since the full
// read may have loaded another one.
void TfrmStudentAE::ReloadStudent(bool AReread) {
  if (AReread) {
    FStudRec.reset();
    FSemRec.reset();
    ReadFromTable(QStringLiteral("ID='%1'").arg(Lit(FEwdID)));
  }
  if (FVectorMode == vmSemHeader) ReadSemesterHeader(FVectorSem);
  PaintFromRecord();
}

// ------------------------------------------------------------------ opening

void OpenStudentEditWindow(TComponent* AOwner, TAEWinType AType, TLigGrid* AGrid, const QString& AIdent,
                           const QString& ACondition, const TErrorMap* AErrorMap) {
  auto* w = Make<TfrmStudentAE>(AOwner);
  // The window is released on every way out, also when reading or showing it throws.
  auto free = qScopeGuard([w] { w->Free(); });
  w->WinType = AType;
  w->LigGrid = AGrid;
  // The mode, the list and the messages have to be set before the read and the showing, which use
  // them. A new student is read with an empty condition, so ACondition matters for editing only.
  w->SetErrorMap(AErrorMap);
  if (AType == wtEdit) w->SetStudentIdent(AIdent);
  w->ReadFromTable(AType == wtEdit ? ACondition : QString());
  w->ShowModal();
}

void InstallStudentEditHook() { StudentEditHook = OpenStudentEditWindow; }

void RemoveStudentEditHook() {
  // The hook is cleared only while it holds a plain function of this signature; a lambda or other
  // object installed in its place stays.
  if (StudentEditHook.target<decltype(&OpenStudentEditWindow)>()) StudentEditHook = nullptr;
}
