/*
 * Shows a student's study data next to the data of one of his semester headers, lets either side
 * be edited or copied over the other, and adds or deletes headers. Data are read into FStudRec and
 * FSemRec and painted from there; a change goes out from the controls or from a record through
 * TSyncValues and MakeParams to SendChange, with level 1 for the student and 2 for the header, and
 * the changed data are then read again. FLastRow names the header on show, and FPainting keeps
 * painting from counting as an edit. The caller sets StartSemCD, then calls ReadFromTable, then
 * ShowModal.
 */
#include "didactics/students/taStudSynchr.h"

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigStringGrid.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/students/taDidStdSemAE.h"
#include "didactics/units/taDidText.h"
#include "foundation/link/DbAP.h"
#include "middletier/MiddleTier.Functions.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "security/taDBAccess.h"
#include "security/taUser.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Finance.h"
#include "students/frames/taEwdFrameGeneral.h"

namespace {

// Used for both records, although they read different tables: given when they are constructed and
// set again by ResetRecord before each read.
const QString kOblig = QStringLiteral("UNV,FAC,MJR,SPC,SPZ,BRANCH,STYP,SSYS,SEMNO,DUNV,DFAC,DINS,SEM");
// PaintStudent, MakeParams, ParamsFromRecord and AddHeader look these columns up by name in
// FStudRec, so a new lookup there needs its column here too.
const QString kStudentFields = QStringLiteral(
    "ALBUM,DEGNO,NAME,FORENAME,UNV,FAC,MJR,SPC,SPZ,BRANCH,SSYS,STYP,PROFILE,ITS,IPS,SEMNO,SEMBEG_STATUS,SEM_STATUS,"
    "SEMEND_STATUS,STUDY_FREE,EXTENDED_SESSION,KZS");
// Has SEM but neither ALBUM nor DEGNO: the student's key is taken from FStudRec even when header
// values are sent. The names shared with kStudentFields let ParamsFromRecord read either record.
const QString kHeaderFields = QStringLiteral(
    "SEM,UNV,FAC,MJR,SPC,SPZ,BRANCH,SSYS,STYP,PROFILE,ITS,IPS,SEMNO,SEMBEG_STATUS,SEM_STATUS,SEMEND_STATUS,STUDY_FREE,"
    "EXTENDED_SESSION,KZS");
// The student's values a first header starts from, in the order the header
// editor takes them.
const char* const kNewHeaderFields[] = {"ALBUM", "DEGNO", "UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS",
                                        "PROFILE", "SEMNO", "ITS", "IPS", "KZS", "SEMBEG_STATUS", "SEM_STATUS",
                                        "SEMEND_STATUS", "STUDY_FREE", "EXTENDED_SESSION"};
const QString kDiscardTail = QStringLiteral("||||<b>Chcesz kontynuować <RB>anulując zmiany</RB>?</b>");
const QString kSaved = QStringLiteral("Zapisano zmiany w bazie danych.");
constexpr TColor kSelectedRow = TColor(0x800000);

// Emptied for a fresh read; the fields the concurrent-change check compares
// stay obligatory.
void ResetRecord(TDbRecord& ARecord) {
  ARecord.ResetAll();
  ARecord.SetSQLObligFields(kOblig);
}

// A combo with nothing selected gives an empty string. FillSemesterRecord stores it as such, while
// ParamsFromControls turns it into 0, because toInt of an empty string is 0.
QString KeyOf(const TLigComboBox* ACombo) { return ACombo->ItemIndex() < 0 ? QString() : ACombo->SelectedKey(); }

// The test for an empty code keeps a blank CurSem from matching it. Only CurSem is trimmed, so the
// codes passed in must carry no spaces.
bool IsCurrentSemester(const QString& ASem) {
  return TASettings() && !ASem.isEmpty() && TASettings()->CurSem.trimmed() == ASem;
}

// The study data one change sends, whichever side they come from.
struct TSyncValues {
  // In all the numeric fields 0 also stands for "nothing selected" or "no number in the column",
  // since both functions that fill them convert with toInt.
  int SemBeg = 0, Sem = 0, SemEnd = 0, SemNo = 0;
  int Fac = 0, Mjr = 0, Spc = 0, Spz = 0, Branch = 0, STyp = 0, SSys = 0, Profile = 0;
  bool ITS = false, StudyFree = false, Extended = false;
};

// AStudent supplies only the key and the university; the rest comes from AValues, which may hold
// the other side's data. ALevel says which side is written: the callers pass 1 for the student's
// record and 2 for the header of ASem.
TStudentDataChgParams MakeParams(const TDbRecord& AStudent, const TSyncValues& AValues, int ALevel, int ASem) {
  const auto i = [&AStudent](const char* AName) { return AStudent.GetValue(QString::fromLatin1(AName)).trimmed().toInt(); };
  TStudentDataChgParams p;
  p.VertTemplateCD = CurrentUser().VerTempl_CD.trimmed().toInt();
  p.StudentKey = TStudentKey::Create(i("UNV"), i("ALBUM"), i("DEGNO"));
  p.StudentDidacticData.SembegStatus = AValues.SemBeg;
  p.StudentDidacticData.SemStatus = AValues.Sem;
  p.StudentDidacticData.SemendStatus = AValues.SemEnd;
  p.StudentDidacticData.Semno = AValues.SemNo;
  // The university is the student's: it changes only with his key.
  p.StudentVector.FUniversity = i("UNV");
  p.StudentVector.FFaculty = AValues.Fac;
  p.StudentVector.FMajor = AValues.Mjr;
  p.StudentVector.FSpeciality = AValues.Spc;
  p.StudentVector.FSpecialization = AValues.Spz;
  p.StudentVector.FBranch = AValues.Branch;
  p.StudentVector.FStudyType = AValues.STyp;
  p.StudentVector.FStudySystem = AValues.SSys;
  p.StudentVector.FProfile = AValues.Profile;
  p.ITS.SetBool(AValues.ITS);
  p.StudyFree.SetBool(AValues.StudyFree);
  p.ExtendedSession.SetBool(AValues.Extended);
  // Both flags stay off in each request from this dialog; a new header is made through AddHeader
  // instead.
  p.IncSemester = false;
  p.GenerateSemesterHead = false;
  p.ModifiedLevel = ALevel;
  p.Semester = ASem;
  return p;
}

}  // namespace

// Builds the controls first, then the two records, then lets the frames load their configuration
// from those records. UpdateSave comes last because it needs btnSave.
void TfrmStudSynchr::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmStudSynchr"));
  SetCaption(QStringLiteral("Synchronizacja danych studenta i nagłówka semestru"));
  BorderStyle = bsDialog;
  Position = poOwnerFormCenter;
  Font().SetName(QStringLiteral("Tahoma"));
  Font().SetHeight(-11);
  SetBounds(0, 0, 740, 640);
  lStudentIdent = PlaceControl<TLigLabel>(this, this, "lStudentIdent", 10, 8, 720, 18);
  lStudentIdent->SetCaption(QStringLiteral("Student :"));

  // This helper and the two after it build one control for either side. AHeaderSide decides
  // whether an edit marks the header (SemHeaderChange) or the student (Change), so a wrong value
  // here would enable saving for the wrong data.
  const auto status = [this](TWinControl* AParent, const char* AName, const char* ACaption, int ATop, const char* ADic,
                             bool AHeaderSide) {
    auto* c = DidCaptioned<TLigComboBox>(this, AParent, AName, ACaption, 176, ATop, 170, 22, 120);
    TOOL_FillComboFromDictionary(c, QString::fromLatin1(ADic), true, false, false, QString(), QString(), -1);
    // Attached after the combo is filled, so loading the dictionary cannot mark the side as
    // changed or reach UpdateSave while btnSave is not yet built.
    c->OnChange = [this, AHeaderSide](TObject*) { AHeaderSide ? SemHeaderChange() : Change(); };
    return c;
  };
  const auto flag = [this](TWinControl* AParent, const char* AName, const char* ACaption, int ATop, bool AHeaderSide) {
    auto* c = DidCaptioned<TLigCheckBox>(this, AParent, AName, ACaption, 500, ATop, 200, 20);
    c->OnClick = [this, AHeaderSide](TObject*) { AHeaderSide ? SemHeaderChange() : Change(); };
    return c;
  };
  const auto frame = [this](TWinControl* AParent, const char* AName, bool AHeaderSide) {
    auto* f = Make<TframeStudentGeneral>(this);
    f->SetName(QString::fromLatin1(AName));
    f->SetParent(AParent);
    f->SetBounds(136, 16, 560, 150);
    f->DoCreate(false, false);
    f->OnModified = [this, AHeaderSide](TObject*) { AHeaderSide ? SemHeaderChange() : Change(); };
    return f;
  };

  // The header side.
  gbSemHeader = PlaceControl<TLigGroupBox>(this, this, "gbSemHeader", 6, 30, 726, 252);
  gbSemHeader->SetCaption(QStringLiteral("Dane nagłówka semestru"));
  PlaceControl<TLigLabel>(this, gbSemHeader, "lSemesters", 8, 18, 120, 16)->SetCaption(QStringLiteral("Semestr:"));
  sgSemesters = PlaceControl<TLigStringGrid>(this, gbSemHeader, "sgSemesters", 8, 36, 120, 172);
  sgSemesters->SetColCount(1);
  sgSemesters->SetRowCount(1);
  sgSemesters->SetFixedCols(0);
  sgSemesters->SetFixedRows(0);
  sgSemesters->SetDefaultRowHeight(15);
  sgSemesters->SetColWidths(0, 114);
  sgSemesters->OnClick = [this](TObject*) { SemesterRowClicked(sgSemesters->Row()); };
  // The grid keeps one row even when the student has no header, so the row is compared with the
  // list's size and not with the grid's row count: the hand appears only over a real semester.
  sgSemesters->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) {
    FsgSemesterX = X;
    FsgSemesterY = Y;
    int col = -1, row = -1;
    sgSemesters->MouseToCell(X, Y, col, row);
    sgSemesters->SetCursor(row >= 0 && row < FslSEMCDs.size() ? crHandPoint : crDefault);
  };
  // The highlight follows FLastRow, the header on show, and not the grid's own row. While the
  // discard question is open after a click, the old semester therefore stays marked. With FLastRow
  // at -1 no row is marked.
  sgSemesters->OnDrawCell = [this](TObject*, int, int ARow, const TRect& R, TGridDrawState) {
    TCanvas& c = sgSemesters->Canvas();
    const bool selected = ARow == FLastRow && ARow < FslSEMCDs.size();
    c.Brush().SetColor(selected ? kSelectedRow : sgSemesters->Color());
    c.FillRect(R);
    // Assigned afresh for each cell, before the white colour and the bold style are applied, so
    // that neither carries over from the cell drawn before.
    c.Font().Assign(sgSemesters->Font());
    if (selected) c.Font().SetColor(clWhite);
    if (ARow < FslSEMCDs.size() && IsCurrentSemester(FslSEMCDs[ARow])) c.Font().SetStyle(fsBold);
    c.TextOut(R.Left + 2, R.Top + 1, sgSemesters->Cells(0, ARow));
  };
  frameStdSemVector = frame(gbSemHeader, "frameStdSemVector", true);
  ocbSEM_SemBegStatus = status(gbSemHeader, "ocbSEM_SemBegStatus", "Status pocz. sem. :", 172, "DIC_SEMBEGSTATUS", true);
  ocbSEM_SemStatus = status(gbSemHeader, "ocbSEM_SemStatus", "Status semestru :", 196, "DIC_SEMSTATUS", true);
  ocbSEM_SemEndStatus = status(gbSemHeader, "ocbSEM_SemEndStatus", "Status zakoń. sem. :", 220, "DIC_SEMENDSTATUS", true);
  chbSEM_ITS = flag(gbSemHeader, "chbSEM_ITS", "ITS", 174, true);
  cbSEMStudyFree = flag(gbSemHeader, "cbSEMStudyFree", "Zwolniony z opłat", 198, true);
  cbSEMSessionExtended = flag(gbSemHeader, "cbSEMSessionExtended", "Sesja przedłużona", 222, true);
  // Takes the place of the list and the frame when there is no header to show. It ends at 16 + 190
  // = 206, above the button panel that starts at 212, so a first header can still be added.
  pStdSemNA = PlaceControl<TLigPanel>(this, gbSemHeader, "pStdSemNA", 4, 16, 718, 190);
  pStdSemNA->SetCaption(QStringLiteral("Brak nagłówka sem"));
  pStdSemNA->SetVisible(false);
  pSemHeadNav = PlaceControl<TLigPanel>(this, gbSemHeader, "pSemHeadNav", 8, 212, 120, 34);
  pSemHeadNav->SetVisible(false);
  const auto navButton = [this](const char* AName, const char* ACaption, const char* AHint, int ALeft) {
    auto* b = PlaceControl<TLigBitBtn>(this, pSemHeadNav, AName, ALeft, 2, 36, 30);
    b->SetCaption(QString::fromUtf8(ACaption));
    b->SetHint(QString::fromUtf8(AHint));
    return b;
  };
  btnSemHdrAdd = navButton("btnSemHdrAdd", "+", "Dodaj nowy nagłówek semestru", 2);
  btnSemHdrAdd->OnClick = [this](TObject*) { AddHeader(); };
  btnSemHdrEdit = navButton("btnSemHdrEdit", "E", "Edytuj nagłówek semestru", 42);
  btnSemHdrDelete = navButton("btnSemHdrDelete", "-", "Usuń bieżący nagłówek semestru", 82);
  btnSemHdrDelete->OnClick = [this](TObject*) { DeleteHeader(); };

  // The copy buttons between the sides.
  btnSyncToStdSem = PlaceControl<TLigBitBtn>(this, this, "btnSyncToStdSem", 300, 286, 60, 30);
  btnSyncToStdSem->SetCaption(QStringLiteral("▲"));
  btnSyncToStdSem->SetHint(QStringLiteral("Dane studenta do nagłówka semestru"));
  btnSyncToStdSem->OnClick = [this](TObject*) { CopyStudentToHeader(); };
  btnSyncToStudent = PlaceControl<TLigBitBtn>(this, this, "btnSyncToStudent", 380, 286, 60, 30);
  btnSyncToStudent->SetCaption(QStringLiteral("▼"));
  btnSyncToStudent->SetHint(QStringLiteral("Dane nagłówka semestru do studenta"));
  btnSyncToStudent->OnClick = [this](TObject*) { CopyHeaderToStudent(); };

  // The student side.
  gbStudent = PlaceControl<TLigGroupBox>(this, this, "gbStudent", 6, 320, 726, 252);
  gbStudent->SetCaption(QStringLiteral("Dane studenta"));
  frameStudentVector = frame(gbStudent, "frameStudentVector", false);
  ocbSemBegStatus = status(gbStudent, "ocbSemBegStatus", "Status pocz. sem. :", 172, "DIC_SEMBEGSTATUS", false);
  ocbSemStatus = status(gbStudent, "ocbSemStatus", "Status semestru :", 196, "DIC_SEMSTATUS", false);
  ocbSemEndStatus = status(gbStudent, "ocbSemEndStatus", "Status zakoń. sem. :", 220, "DIC_SEMENDSTATUS", false);
  chbITS = flag(gbStudent, "chbITS", "ITS", 174, false);
  cbStudyFree = flag(gbStudent, "cbStudyFree", "Zwolniony z opłat", 198, false);
  cbSessionExtended = flag(gbStudent, "cbSessionExtended", "Sesja przedłużona", 222, false);

  auto* bottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 595, 740, 45);
  bottom->SetAlign(alBottom);
  btnSave = PlaceControl<TLigBitBtn>(bottom, bottom, "btnSave", 520, 6, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->SetHint(QStringLiteral("Ctrl+Enter"));
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = PlaceControl<TLigBitBtn>(bottom, bottom, "btnClose", 626, 6, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->Cancel = true;
  btnClose->ModalResult = mrCancel;
  // The shortcut calls Save directly and not through the button, which is why Save tests the
  // button's state itself.
  AddDidSaveShortcut(this, btnSave, [this] { Save(); });

  FStudRec = std::make_unique<TDbRecord>(QStringLiteral("E_STUDENTS"), kStudentFields, wtNone, true, kOblig);
  FSemRec = std::make_unique<TDbRecord>(QStringLiteral("D_STDSEM"), kHeaderFields, wtNone, true, kOblig);
  // The frames get plain pointers while the form keeps ownership, so the records must not be
  // replaced while the frames use them. The pointers are set before ReloadConfig, which works from
  // them.
  frameStudentVector->DBRecForReloadCfg = FStudRec.get();
  frameStdSemVector->DBRecForReloadCfg = FSemRec.get();
  frameStudentVector->ReloadConfig();
  frameStdSemVector->ReloadConfig();
  // MakeParams sends the university from the student's record, so a choice made in these combos
  // would never be saved.
  frameStudentVector->ocbUnv->SetEnabled(false);
  frameStdSemVector->ocbUnv->SetEnabled(false);
  UpdateSave();
}

// Marks the student side as edited. Events raised while PaintStudent or PaintSemesterHeader fills
// the controls are ignored, otherwise a freshly read student would look changed.
void TfrmStudSynchr::Change() {
  if (FPainting) return;
  FModified = true;
  UpdateSave();
}

// The same for the header side. The two flags are kept apart so that the discard question can name
// what was changed and each copy can save only its own source first.
void TfrmStudSynchr::SemHeaderChange() {
  if (FPainting) return;
  FSemHeaderModified = true;
  UpdateSave();
}

// Needs an edit on some side and at least one side that may be written. It does not match the edit
// to the right; Save checks the right of each side before sending it.
void TfrmStudSynchr::UpdateSave() {
  btnSave->SetEnabled((FModified || FSemHeaderModified) && (FEditAccessRight || FSemHeaderMode == shmOK));
}

// Goes by FLastRow and not by the grid's row, which may already have moved to a clicked semester.
// Returns false and leaves ASem untouched when there is no header; the save, copy and delete
// methods then stop, so student data are not sent without a semester either.
bool TfrmStudSynchr::SelectedSemester(QString& ASem) const {
  if (FLastRow < 0 || FLastRow >= FslSEMCDs.size()) return false;
  ASem = FslSEMCDs[FLastRow];
  return true;
}

// AKey is the condition that selects the student. The order matters: the record gives
// FStudentKey3, the edit right must be known before PaintStudent enables controls by it, and
// FillSemesterList needs both FStudentKey3 and StartSemCD.
void TfrmStudSynchr::ReadFromTable(const QString& AKey) {
  ShowWaitWindow(QStringLiteral("Odczyt danych semestru..."));
  // The guard closes the wait window on whichever path the method ends, also when an exception
  // leaves it.
  auto hide = qScopeGuard([] { HideWaitWindow(); });
  ResetRecord(*FStudRec);
  FStudRec->ReadFromTable(AKey, QString());
  // RereadStudent later takes this key back from the record to repeat the read.
  FStudRec->SetKey(AKey);
  FEditAccessRight =
      DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("E_STUDENTS"), AKey, false);
  const auto v = [this](const char* AName) { return DidQuoted(FStudRec->GetValue(QString::fromLatin1(AName)).trimmed()); };
  // Built from the values just read and not from AKey, so it has the same form whatever condition
  // the caller used. ReadSemHeader adds the semester to it to get a single header's key.
  FStudentKey3 = QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3").arg(v("UNV"), v("ALBUM"), v("DEGNO"));
  PaintStudent();
  FillSemesterList(StartSemCD);
  FModified = false;
  UpdateSave();
}

// Fills the student side from FStudRec and clears FModified, so edits not yet saved disappear from
// the screen. Callers that want to keep them test FModified first, as DeleteHeader and AddHeader
// do.
void TfrmStudSynchr::PaintStudent() {
  FPainting = true;
  // FPainting is a plain flag and not a counter: one paint must not run inside another, or the end
  // of the inner one would let the rest of the outer one count as edits.
  auto done = qScopeGuard([this] { FPainting = false; });
  const TDbRecord& r = *FStudRec;
  const auto text = [&r](const char* AName) { return r.GetValue(QString::fromLatin1(AName)).trimmed(); };
  lStudentIdent->SetCaption(QStringLiteral("Student : ") +
                            FormatStudentIdent(text("NAME"), text("FORENAME"), text("ALBUM").toInt(),
                                               text("DEGNO").toInt(), text("FAC").toInt(), text("BRANCH").toInt(),
                                               text("UNV").toInt()));
  frameStudentVector->PaintDBRec(FStudRec.get());
  ocbSemBegStatus->SelectItemByKey(text("SEMBEG_STATUS"));
  ocbSemStatus->SelectItemByKey(text("SEM_STATUS"));
  ocbSemEndStatus->SelectItemByKey(text("SEMEND_STATUS"));
  chbITS->SetChecked(r.GetAsBoolean(QStringLiteral("ITS")));
  cbStudyFree->SetChecked(r.GetAsBoolean(QStringLiteral("STUDY_FREE")));
  cbSessionExtended->SetChecked(r.GetAsBoolean(QStringLiteral("EXTENDED_SESSION")));
  EnableLigControls(gbStudent, FEditAccessRight);
  frameStudentVector->EnableControls(false, FEditAccessRight);
  FModified = false;
}

// Reads the list of headers again and shows one of them: AWanted, or the current semester when
// AWanted is blank, or the first row when the list lacks it. It ends in ReadSemHeader, so unsaved
// header edits are lost.
void TfrmStudSynchr::FillSemesterList(const QString& AWanted) {
  TOOL_ReadHeaderSemesters(QStringLiteral("ID01420001"), FStudentKey3, FslSEMCDs, FslSEMNames);
  sgSemesters->SetRowCount(std::max<int>(1, FslSEMCDs.size()));
  // Clears the one row that remains when the list is empty; otherwise the loop below overwrites
  // it.
  sgSemesters->SetCells(0, 0, QString());
  for (int i = 0; i < FslSEMNames.size(); ++i) sgSemesters->SetCells(0, i, FslSEMNames[i]);
  // Reset before the early return, so that a student without headers has no selected semester and
  // SelectedSemester fails.
  FSemCD = QStringLiteral("-1");
  FLastRow = -1;
  if (FslSEMCDs.isEmpty()) {
    ReadSemHeader(QString());
    return;
  }
  const QString wanted = AWanted.trimmed().isEmpty() ? (TASettings() ? TASettings()->CurSem.trimmed() : QString())
                                                     : AWanted.trimmed();
  // A semester without a header shows the newest, whose row is the grid's
  // first.
  const int row = std::max<int>(0, FslSEMCDs.indexOf(wanted));
  // If SetRow raises OnClick, the flag makes SemesterRowClicked return at once, so no discard
  // question appears for a move made by the code. The header is read directly below.
  FsgSemesterBusy = true;
  sgSemesters->SetRow(row);
  FsgSemesterBusy = false;
  // Set before the header is painted, because the drawing takes the highlighted row from it. With
  // codes 12, 11, 10 and 11 wanted, the row is 1; with 9 wanted, indexOf gives -1 and max turns it
  // into 0.
  FLastRow = row;
  ReadSemHeader(FslSEMCDs[row]);
}

// Sets FSemHeaderMode, on which painting, saving, copying and deleting depend, then paints. A code
// that is not a positive number, such as the empty one from FillSemesterList, means there are no
// headers. The header's edit flag is cleared, so SemesterRowClicked asks the user before calling.
void TfrmStudSynchr::ReadSemHeader(const QString& ASem) {
  if (ASem.trimmed().toInt() > 0) {
    FSemCD = ASem.trimmed();
    const QString key = FStudentKey3 + QStringLiteral(" and SEM=%1").arg(DidQuoted(FSemCD));
    ResetRecord(*FSemRec);
    // The semester came from the list of headers, so a read that brings no SEM value is treated as
    // a missing right to view it and not as a missing header.
    const bool found =
        FSemRec->ReadFromTable(key, QString()) && !FSemRec->GetValue(QStringLiteral("SEM")).trimmed().isEmpty();
    FSemRec->SetKey(key);
    if (!found)
      FSemHeaderMode = shmNoViewAccess;
    else
      FSemHeaderMode = DBAccessCUBE().OperationGranted(TRecordOperationType::rotEdit, QStringLiteral("D_STDSEM"), key, false)
                           ? shmOK
                           : shmReadOnly;
  } else {
    FSemHeaderMode = shmNoHeaders;
    FSemCD = QStringLiteral("-1");
    // PaintSemesterHeader raises the flag only later, so the clearing needs its own; without it
    // the emptied controls could report edits.
    FPainting = true;
    ClearControls(gbSemHeader);
    FPainting = false;
  }
  PaintSemesterHeader();
  FSemHeaderModified = false;
  UpdateSave();
}

// Turns FSemHeaderMode into what is visible and enabled. A header that is read-only or editable
// shows the list, the fields and the copy buttons; in the other two modes the panel with the
// message replaces them.
void TfrmStudSynchr::PaintSemesterHeader() {
  FPainting = true;
  auto done = qScopeGuard([this] { FPainting = false; });
  const bool shown = FSemHeaderMode == shmReadOnly || FSemHeaderMode == shmOK;
  sgSemesters->SetVisible(shown);
  btnSyncToStdSem->SetVisible(shown);
  btnSyncToStudent->SetVisible(shown);
  for (TControl* c : std::initializer_list<TControl*>{frameStdSemVector, ocbSEM_SemBegStatus, ocbSEM_SemStatus,
                                                      ocbSEM_SemEndStatus, chbSEM_ITS, cbSEMStudyFree,
                                                      cbSEMSessionExtended})
    c->SetVisible(shown);
  // Once shown, the header buttons stay.
  if (FSemHeaderMode != shmNoViewAccess) FNavShown = true;
  pSemHeadNav->SetVisible(FNavShown);
  pStdSemNA->SetVisible(!shown);
  if (FSemHeaderMode == shmNoHeaders) pStdSemNA->SetCaption(QStringLiteral("Brak nagłówków semestrów"));
  if (FSemHeaderMode == shmNoViewAccess)
    pStdSemNA->SetCaption(QStringLiteral("Brak uprawnień do oglądania nagłówka semestru"));
  // Adding is offered only to a student with no header at all, and deleting only for a header that
  // may be edited.
  btnSemHdrAdd->SetEnabled(FSemHeaderMode == shmNoHeaders);
  btnSemHdrDelete->SetEnabled(FSemHeaderMode == shmOK);
  btnSemHdrEdit->SetEnabled(false);
  if (shown) {
    const TDbRecord& r = *FSemRec;
    const auto text = [&r](const char* AName) { return r.GetValue(QString::fromLatin1(AName)).trimmed(); };
    frameStdSemVector->PaintDBRec(FSemRec.get());
    ocbSEM_SemBegStatus->SelectItemByKey(text("SEMBEG_STATUS"));
    ocbSEM_SemStatus->SelectItemByKey(text("SEM_STATUS"));
    ocbSEM_SemEndStatus->SelectItemByKey(text("SEMEND_STATUS"));
    chbSEM_ITS->SetChecked(r.GetAsBoolean(QStringLiteral("ITS")));
    cbSEMStudyFree->SetChecked(r.GetAsBoolean(QStringLiteral("STUDY_FREE")));
    cbSEMSessionExtended->SetChecked(r.GetAsBoolean(QStringLiteral("EXTENDED_SESSION")));
    // Works on the group box that also holds the list and the header buttons, so their states are
    // set again after it. Moving those lines above this call could leave the list disabled on a
    // read-only header.
    EnableLigControls(gbSemHeader, FSemHeaderMode == shmOK);
    // The list and the header buttons stay usable on a read-only header.
    sgSemesters->SetEnabled(true);
    btnSemHdrDelete->SetEnabled(FSemHeaderMode == shmOK);
    btnSemHdrAdd->SetEnabled(false);
    btnSemHdrEdit->SetEnabled(false);
    frameStdSemVector->EnableControls(false, FSemHeaderMode == shmOK);
    // Copying needs the right to write the target only: a read-only header can still be the source
    // for the student's record.
    btnSyncToStdSem->SetEnabled(FSemHeaderMode == shmOK);
    // The header's data go into the student's record only where it may be
    // edited.
    btnSyncToStudent->SetEnabled(FEditAccessRight);
  }
  // Redraws the list so that the highlight moves to the new FLastRow.
  sgSemesters->Invalidate();
  FSemHeaderModified = false;
}

// Returns true without a question when neither side was edited. After consent the student side is
// painted from its record again, while the header side is left as it is, since the caller reads
// another header into it next.
bool TfrmStudSynchr::ConfirmDiscardChanges() {
  QString what;
  if (FModified && FSemHeaderModified)
    what = QStringLiteral("Dane studenta i dane nagłówka semestru były zmieniane.");
  else if (FModified)
    what = QStringLiteral("Dane studenta były zmieniane.");
  else if (FSemHeaderModified)
    what = QStringLiteral("Dane nagłówka semestru były zmieniane.");
  else
    return true;
  if (!MsgQuestion(QStringLiteral("<b>UWAGA:</b> ") + what + kDiscardTail)) return false;
  // The dropped edits of the student side go from the screen too.
  if (FModified) PaintStudent();
  FModified = FSemHeaderModified = false;
  UpdateSave();
  return true;
}

// A click on the semester already shown does nothing, so it cannot cost the user his edits.
void TfrmStudSynchr::SemesterRowClicked(int ARow) {
  if (FsgSemesterBusy) return;
  if (ARow < 0 || ARow >= FslSEMCDs.size() || ARow == FLastRow) return;
  if (ConfirmDiscardChanges()) {
    // Moved only after the user has agreed, and before the read, whose painting highlights this
    // row.
    FLastRow = ARow;
    ReadSemHeader(FslSEMCDs[ARow]);
    return;
  }
  // The user refused, but the grid has already moved its row, so it is put back. With row 0 on
  // show, row 2 clicked and the question declined, the grid returns to row 0 and the edits stay.
  FsgSemesterBusy = true;
  if (FLastRow >= 0) sgSemesters->SetRow(FLastRow);
  FsgSemesterBusy = false;
  sgSemesters->Invalidate();
}

// Takes the values as they were last read or filled in, not as they stand on the screen. ASource
// may be either record, while the key still comes from FStudRec: FSemRec with level 1 writes the
// header's values to the student, FStudRec with level 2 does the reverse.
TStudentDataChgParams TfrmStudSynchr::ParamsFromRecord(const TDbRecord& ASource, int ALevel, int ASem) const {
  const auto i = [&ASource](const char* AName) { return ASource.GetValue(QString::fromLatin1(AName)).trimmed().toInt(); };
  TSyncValues v;
  v.SemBeg = i("SEMBEG_STATUS");
  v.Sem = i("SEM_STATUS");
  v.SemEnd = i("SEMEND_STATUS");
  v.SemNo = i("SEMNO");
  v.Fac = i("FAC");
  v.Mjr = i("MJR");
  v.Spc = i("SPC");
  v.Spz = i("SPZ");
  v.Branch = i("BRANCH");
  v.STyp = i("STYP");
  v.SSys = i("SSYS");
  v.Profile = i("PROFILE");
  v.ITS = ASource.GetAsBoolean(QStringLiteral("ITS"));
  v.StudyFree = ASource.GetAsBoolean(QStringLiteral("STUDY_FREE"));
  v.Extended = ASource.GetAsBoolean(QStringLiteral("EXTENDED_SESSION"));
  return MakeParams(*FStudRec, v, ALevel, ASem);
}

// Takes the values on the screen. Nothing is checked here: an unselected combo or a semester
// number that is not numeric becomes 0, so validation has to come before the call.
TStudentDataChgParams TfrmStudSynchr::ParamsFromControls(bool AHeaderSide, int ALevel, int ASem) const {
  const TframeStudentGeneral* f = AHeaderSide ? frameStdSemVector : frameStudentVector;
  const auto key = [](const TLigComboBox* ACombo) { return KeyOf(ACombo).toInt(); };
  TSyncValues v;
  v.SemBeg = key(AHeaderSide ? ocbSEM_SemBegStatus : ocbSemBegStatus);
  v.Sem = key(AHeaderSide ? ocbSEM_SemStatus : ocbSemStatus);
  v.SemEnd = key(AHeaderSide ? ocbSEM_SemEndStatus : ocbSemEndStatus);
  v.SemNo = f->eSemester->Text().trimmed().toInt();
  v.Fac = key(f->ocbFac);
  v.Mjr = key(f->ocbMjr);
  v.Spc = key(f->ocbSpc);
  v.Spz = key(f->ocbSpz);
  v.Branch = key(f->ocbBranch);
  v.STyp = key(f->ocbSTyp);
  v.SSys = key(f->ocbSSys);
  v.Profile = key(f->ocbProfile);
  v.ITS = (AHeaderSide ? chbSEM_ITS : chbITS)->Checked();
  v.StudyFree = (AHeaderSide ? cbSEMStudyFree : cbStudyFree)->Checked();
  v.Extended = (AHeaderSide ? cbSEMSessionExtended : cbSessionExtended)->Checked();
  return MakeParams(*FStudRec, v, ALevel, ASem);
}

// Shows the error itself, so callers only have to stop on false and need no message of their own.
bool TfrmStudSynchr::SendChange(const TStudentDataChgParams& AParams) {
  const TFunctionReport report = TFunctions::StudentGroupDataChange(AParams);
  if (!report.Correct) MsgError(report.ErrorMsg);
  return report.Correct;
}

// The key is copied out before the record is reset and given back after the read, ready for the
// next one. The controls are not touched; showing the new values takes a call of PaintStudent.
void TfrmStudSynchr::RereadStudent() {
  const QString key = FStudRec->Key();
  ResetRecord(*FStudRec);
  FStudRec->ReadFromTable(key, QString());
  FStudRec->SetKey(key);
}

// Does the same for the header. FSemHeaderMode is kept, as the key and therefore the right to it
// are the same.
void TfrmStudSynchr::RereadHeader() {
  const QString key = FSemRec->Key();
  ResetRecord(*FSemRec);
  FSemRec->ReadFromTable(key, QString());
  FSemRec->SetKey(key);
}

// Sends the student side with level 1 under the semester of the header on show. On failure
// FModified stays set and the controls keep the edits, so the user can correct them and try again.
bool TfrmStudSynchr::SaveStudentData() {
  QString sem;
  if (!SelectedSemester(sem) || !FEditAccessRight) return false;
  if (!SendChange(ParamsFromControls(false, 1, sem.toInt()))) return false;
  RereadStudent();
  FModified = false;
  return true;
}

// The header's counterpart, with level 2. It depends on the mode and not on FEditAccessRight,
// because the rights to the student and to the header are separate.
bool TfrmStudSynchr::SaveSemesterHeader() {
  QString sem;
  if (!SelectedSemester(sem) || FSemHeaderMode != shmOK) return false;
  if (!SendChange(ParamsFromControls(true, 2, sem.toInt()))) return false;
  RereadHeader();
  FSemHeaderModified = false;
  return true;
}

// Moves the header controls into FSemRec without sending anything. A header that is missing or not
// editable gives true, so that Save can go on with the student side alone; only a failed
// ValidateData gives false.
bool TfrmStudSynchr::FillSemesterRecord() {
  QString sem;
  if (FSemHeaderMode != shmOK || !SelectedSemester(sem)) return true;
  if (!FSemRec->ValidateData(QStringLiteral("ID"))) return false;
  FSemRec->SetValue(QStringLiteral("SEM"), sem);
  FSemRec->SetValue(QStringLiteral("SEMBEG_STATUS"), KeyOf(ocbSEM_SemBegStatus));
  FSemRec->SetValue(QStringLiteral("SEM_STATUS"), KeyOf(ocbSEM_SemStatus));
  FSemRec->SetValue(QStringLiteral("SEMEND_STATUS"), KeyOf(ocbSEM_SemEndStatus));
  FSemRec->SetAsBoolean(QStringLiteral("ITS"), chbSEM_ITS->Checked());
  FSemRec->SetAsBoolean(QStringLiteral("STUDY_FREE"), cbSEMStudyFree->Checked());
  FSemRec->SetAsBoolean(QStringLiteral("EXTENDED_SESSION"), cbSEMSessionExtended->Checked());
  frameStdSemVector->FillDBRec(FSemRec.get());
  return true;
}

// Runs the checks of both sides before the first send, so an invalid field stops the save while
// nothing has been written. A side is then sent when it may be edited, whether or not it was the
// one changed.
bool TfrmStudSynchr::Save() {
  if (!btnSave->Enabled()) return false;
  if (!frameStdSemVector->CheckUNV__SSYS_Combination()) return false;
  if (!ValidateAllControls(frameStudentVector)) return false;
  if (!FillSemesterRecord()) return false;
  if (FEditAccessRight) {
    // A failed student save ends here, before the header is sent, and leaves the header's edits
    // marked as unsaved.
    if (!SaveStudentData()) return false;
    PaintStudent();
  }
  if (FSemHeaderMode == shmOK && SaveSemesterHeader()) PaintSemesterHeader();
  UpdateSave();
  return true;
}

// Overwrites the student's data with those of the header on show. Student edits not yet saved give
// way to the copied values when PaintStudent runs at the end.
bool TfrmStudSynchr::CopyHeaderToStudent() {
  QString sem;
  if (!SelectedSemester(sem) || !FEditAccessRight) return false;
  if (!MsgQuestion(QStringLiteral("Chcesz wpisać studentowi dane z nagłówka semestru?"))) return false;
  // The copy is sent from FSemRec and not from the controls, so pending header edits have to be
  // put into the record first.
  if (FSemHeaderModified) {
    if (!FillSemesterRecord()) return false;
    SaveSemesterHeader();
  }
  bool done = false;
  {
    // The inner block closes the wait window before the repainting and before the message that the
    // data were saved.
    ShowWaitWindow(QStringLiteral("Synchronizacja danych..."));
    auto hide = qScopeGuard([] { HideWaitWindow(); });
    done = SendChange(ParamsFromRecord(*FSemRec, 1, sem.toInt()));
  }
  if (!done) return false;
  RereadStudent();
  PaintStudent();
  UpdateSave();
  MsgInfo(kSaved);
  return true;
}

// The opposite direction: level 2 writes the student's values into the header on show, which must
// be editable.
bool TfrmStudSynchr::CopyStudentToHeader() {
  QString sem;
  if (!SelectedSemester(sem) || FSemHeaderMode != shmOK) return false;
  if (!MsgQuestion(QStringLiteral("Chcesz wpisać dane studenta do nagłówka semestru?"))) return false;
  // Pending student edits are checked and saved first, because the copy is sent from FStudRec,
  // which SaveStudentData reads again. If either step fails, the header is left unchanged.
  if (FModified && (!ValidateAllControls(frameStudentVector) || !SaveStudentData())) return false;
  bool done = false;
  {
    ShowWaitWindow(QStringLiteral("Synchronizacja danych..."));
    auto hide = qScopeGuard([] { HideWaitWindow(); });
    done = SendChange(ParamsFromRecord(*FStudRec, 2, sem.toInt()));
  }
  if (!done) return false;
  PaintStudent();
  // Reads the list and the header again and stays on the same semester, so the copied values
  // appear from the database.
  FillSemesterList(sem);
  MsgInfo(kSaved);
  return true;
}

// Passes on the header's semester number together with the student's own. When the tool returns
// false, the screen and the records are left as they are.
bool TfrmStudSynchr::DeleteHeader() {
  QString sem;
  if (!SelectedSemester(sem) || FSemHeaderMode != shmOK) return false;
  const auto s = [this](const char* AName) { return FStudRec->GetValue(QString::fromLatin1(AName)).trimmed(); };
  if (!TOOL_DeleteSemesterHeader(sem, s("UNV"), s("ALBUM"), s("DEGNO"),
                                 FSemRec->GetValue(QStringLiteral("SEMNO")).trimmed(), s("SEMNO")))
    return false;
  // The neighbour is picked from the old list before FillSemesterList replaces it. With three
  // rows, deleting row 1 moves to the header of row 2, and deleting row 2 moves back to row 1. For
  // a single header the code stays the deleted one, and the empty list then leads to the mode
  // without headers.
  const int row = FLastRow;
  QString next = sem;
  if (row + 1 < FslSEMCDs.size())
    next = FslSEMCDs[row + 1];
  else if (row > 0)
    next = FslSEMCDs[row - 1];
  // The deletion may have given the student the data of an earlier header;
  // edits not yet saved stay on the screen.
  if (!FModified) {
    RereadStudent();
    PaintStudent();
  }
  FillSemesterList(next);
  if (LigGridSem) LigGridSem->Refresh();
  return true;
}

// Hands the student's values to the header editor as one string, joined by "{#}". They are found
// by position, so their order must stay that of kNewHeaderFields. They come from FStudRec, so
// edits still on the screen are not included.
bool TfrmStudSynchr::AddHeader() {
  QStringList values;
  for (const char* f : kNewHeaderFields) values << FStudRec->GetValue(QString::fromLatin1(f)).trimmed();
  QString sem;
  if (!AddSemesterHeader(sem, values.join(QStringLiteral("{#}")), nullptr)) return false;
  // A header of the current semester may have been copied to the student.
  if (!FModified) {
    RereadStudent();
    PaintStudent();
  }
  // An empty code selects the current semester, or the first row when that semester has no header.
  FillSemesterList(QString());
  if (LigGridSem) LigGridSem->Refresh();
  return true;
}

// StartSemCD has to be set before ReadFromTable, which already picks the header to show. The guard
// frees the form on leaving, also after an exception. The result is true however the dialog was
// closed, so it does not tell the caller whether anything was changed.
bool SynchronizeStudentSemester(const QString& ASem, const QString& AStudentKey) {
  auto* form = Make<TfrmStudSynchr>(MainWindow());
  auto done = qScopeGuard([form] { form->Free(); });
  form->StartSemCD = ASem;
  form->StudentKey = AStudentKey;
  form->ReadFromTable(AStudentKey);
  form->ShowModal();
  return true;
}
