/*
 * Builds the faculty-change window in code, runs it modally and turns its answers into a
 * TChangeMajorParams. GetParams drives the whole path: the form is made, its controls and lists
 * are filled in AfterConstruction, CheckOK tests the answers, and FillParams reads them back from
 * the controls. FKey, fixed at construction, names the student for the database queries and is the
 * base of both the old and the new key. Combo answers travel as item keys, not captions, so the
 * keys set here must be those the receiver of the parameters expects.
 */
#include "students/dialogs/Student.GUI.ChangeMajor.h"

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigPickFilter.h"
#include "dictionaries/DataModel.DicManager.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Fillers.h"
#include "students/frames/taEwdFrameGeneral.h"
#include "students/numbering/Tools.Common.h"

namespace {

// A missing or non-numeric key gives ADefault, so the caller decides what "nothing chosen" means.
int KeyOf(const TLigComboBox* ACombo, int ADefault = 0) { return StrToIntDef(ACombo->SelectedKey().trimmed(), ADefault); }

// "> bez zmian <" (no key) and the two answers with their keys.
void FillUnchangedYesNo(TLigComboBox* ACombo, const QString& AYes, const QString& ANo) {
  // FillParams passes this empty key on as it is, which is how an untouched combo says that the
  // value stays.
  ACombo->AddItem(QStringLiteral("> bez zmian <"), QString());
  ACombo->AddItem(QStringLiteral("TAK"), AYes);
  ACombo->AddItem(QStringLiteral("NIE"), ANo);
  ACombo->SetItemIndex(0);
}

}  // namespace

// The keys are the numbers of TMoveCourseMode: CheckOK compares them with mcmNewFrameOnly and
// FillParams casts them. A caption can be changed alone, a key only together with the enum.
void FillMoveCourseModes(TLigComboBox* ACombo) {
  ACombo->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
  ACombo->AddItem(QStringLiteral("Tylko wg nowej ramówki"), QStringLiteral("1"));
  ACombo->AddItem(QStringLiteral("Wybrane"), QStringLiteral("2"));
  ACombo->AddItem(QStringLiteral("Żadne"), QStringLiteral("3"));
  ACombo->SetItemIndex(0);
}

TfrmChangeMajor::TfrmChangeMajor(TComponent* AOwner, const TStudentKey& AKey)
    : TfrmStudentParamsDialog(AOwner), FKey(AKey) {}

void TfrmChangeMajor::AfterConstruction() {
  TfrmStudentParamsDialog::AfterConstruction();
  SetName(QStringLiteral("frmChangeMajor"));
  SetCaption(QStringLiteral("Zmiana kierunku"));
  SetBounds(0, 0, 760, 560);
  auto* header = PlaceControl<TLigPanel>(this, pMain, "pHeader", 0, 0, 760, 28);
  header->SetAlign(alTop);
  header->SetCaption(QStringLiteral("Proszę wybrać opcje"));

  gbNewVector = PlaceControl<TLigGroupBox>(this, pMain, "gbNewVector", 6, 32, 360, 440);
  gbNewVector->SetCaption(QStringLiteral("Nowy wektor studiów"));
  frameGeneral = Make<TframeStudentGeneral>(this);
  frameGeneral->SetName(QStringLiteral("frameGeneral"));
  frameGeneral->SetParent(gbNewVector);
  frameGeneral->SetBounds(6, 18, 348, 416);
  frameGeneral->DoCreate(false, false);

  gbNewFaculty = PlaceControl<TLigGroupBox>(this, pMain, "gbNewFaculty", 372, 32, 380, 380);
  gbNewFaculty->SetCaption(QStringLiteral("Nowy fakultet"));
  int top = 20;
  // Places a control in the next row of the faculty box: 22 high, then 5 free, so rows start at
  // 20, 47, 74 and so on. Since top has already moved on when it returns, a button belonging to
  // the same row is put at top - 27.
  const auto place = [this, &top](auto* AControl, const char* ACaption, int AWidth = 250) {
    AControl->SetParent(gbNewFaculty);
    AControl->SetBounds(10, top, AWidth, 22);
    AControl->SetCaption(QString::fromUtf8(ACaption));
    AControl->SetCtX(130);
    top += 27;
    return AControl;
  };
  // The field is taken by reference, so the member itself is set.
  const auto combo = [this, &place](TLigComboBox*& AField, const char* AName, const char* ACaption) {
    AField = Make<TLigComboBox>(this);
    AField->SetName(QString::fromLatin1(AName));
    place(AField, ACaption, 360);
    AField->SetRequired(true);
  };
  eDegno = Make<TLigEdit>(this);
  eDegno->SetName(QStringLiteral("eDegno"));
  place(eDegno, "Nr fakultetu :", 200);
  eDegno->SetDataType(edtCardinal);
  eDegno->SetMaxLength(2);
  eDegno->SetRequired(true);
  // After eDegno top is 47, so the button lands at 20, beside the edit that ends at 10 + 200 =
  // 210.
  btnDegno = PlaceControl<TLigBitBtn>(this, gbNewFaculty, "btnDegno", 214, top - 27, 26, 22);
  btnDegno->SetCaption(QStringLiteral("..."));
  btnDegno->OnClick = [this](TObject*) { ProposeDegno(); };
  combo(ocbMajorNumber, "ocbMajorNumber", "Nr kierunku :");
  // Narrowed from 360 to make room for the button: the combo ends at 340, the button runs from 344
  // to 370, the right edge of the other combos.
  ocbMajorNumber->SetWidth(330);
  btnMajorNumber = PlaceControl<TLigBitBtn>(this, gbNewFaculty, "btnMajorNumber", 344, top - 27, 26, 22);
  btnMajorNumber->SetCaption(QStringLiteral("..."));
  btnMajorNumber->OnClick = [this](TObject*) { ProposeMajorNumber(); };
  opfFrame = Make<TLigPickFilter>(this);
  opfFrame->SetName(QStringLiteral("opfFrame"));
  place(opfFrame, "Ramówka:", 360);
  // With no hook installed or nothing chosen, the text and key stay as they were. Otherwise the
  // code serves as both, which lets CheckOK and FillParams read the frame from Text().
  opfFrame->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
    QString code;
    if (!PickStudyPlanFrameHook || !PickStudyPlanFrameHook(this, code)) return;
    AText = code.trimmed();
    AKeys = code.trimmed();
  };
  combo(ocbMoveCourses, "ocbMoveCourses", "Przepisz kursy :");
  combo(ocbSemester, "ocbSemester", "Semestr :");
  combo(ocbSemno, "ocbSemno", "Nr semestru :");
  combo(ocbStatus, "ocbStatus", "Status :");
  combo(ocbSemBegStatus, "ocbSemBegStatus", "Status pocz. sem. :");
  combo(ocbStudyFree, "ocbStudyFree", "Zwl. z opłat :");
  combo(ocbMajorFee, "ocbMajorFee", "Kier. płatny :");
  combo(ocbITS, "ocbITS", "ITS :");
  combo(ocbIPS, "ocbIPS", "IPS :");
  // The thirteenth and last row starts at 20 + 12 * 27 = 344 and ends at 366; the box is 380 high,
  // so one more row needs a taller box.
  dpStartDate = Make<TLigDatePicker>(this);
  dpStartDate->SetName(QStringLiteral("dpStartDate"));
  place(dpStartDate, "Data rejestracji :", 250);
  dpStartDate->SetRequired(true);

  gbClose = PlaceControl<TLigGroupBox>(this, pMain, "gbClose", 372, 416, 380, 56);
  gbClose->SetCaption(QStringLiteral("Zamknij stary fakultet"));
  chbClose = PlaceControl<TLigCheckBox>(this, gbClose, "chbClose", 10, 24, 20, 18);
  dpFinishDate = Make<TLigDatePicker>(this);
  dpFinishDate->SetName(QStringLiteral("dpFinishDate"));
  dpFinishDate->SetParent(gbClose);
  dpFinishDate->SetBounds(36, 22, 250, 22);
  dpFinishDate->SetCaption(QStringLiteral("Data zakończ. :"));
  dpFinishDate->SetCtX(110);
  chbClose->OnClick = [this](TObject*) { dpFinishDate->SetEnabled(chbClose->Checked()); };

  // The lists and their first answers.
  frameGeneral->ReloadConfig();
  frameGeneral->DoShowAdd(QString(), QString(), QString(), QString(), QString());
  // The semester is asked by this form's own combos, which FillParams reads instead.
  frameGeneral->eYear->SetVisible(false);
  frameGeneral->eSemester->SetVisible(false);
  // The two texts are matched line by line: -1 belongs to "> bez zmian <" and 0 to
  // ">nieokreślone<". Keep their order and number of lines equal.
  const QString unchanged = QStringLiteral("-1\r\n0\r\n"), unchangedNames = QStringLiteral("> bez zmian <\r\n>nieokreślone<\r\n");
  TOOL_FillComboFromDictionary(ocbStatus, QStringLiteral("DIC_STDSTATUS"), false, true, false, unchanged, unchangedNames, 0);
  TOOL_FillComboFromDictionary(ocbSemBegStatus, QStringLiteral("DIC_SEMBEGSTATUS"), false, true, false, unchanged,
                               unchangedNames, 0);
  TOOL_FillComboFromDictionaryAndSelect(ocbSemester, QStringLiteral("DIC_SEM"), false, true, false, QString(), QString(),
                                        TASettings() ? TASettings()->CurSem.trimmed() : QString());
  // When the current semester is unknown or not in the list, the first entry is taken; an empty
  // list stays without a choice.
  if (ocbSemester->ItemIndex() < 0 && ocbSemester->Items().Count() > 0) ocbSemester->SetItemIndex(0);
  TOOL_FillComboFromGenericDic(ocbSemno, TDicManager::GetInstance().GetByName(QStringLiteral("DIC_SEMNO")), false, true,
                               false, QString(), QString(), 0);
  // These two combos use the characters of Bool2Char, the next two the letters T and N. FillParams
  // hands the keys on untranslated, so the pairs are not interchangeable.
  FillUnchangedYesNo(ocbStudyFree, Bool2Char(true), Bool2Char(false));
  FillUnchangedYesNo(ocbMajorFee, Bool2Char(true), Bool2Char(false));
  FillUnchangedYesNo(ocbITS, QStringLiteral("T"), QStringLiteral("N"));
  FillUnchangedYesNo(ocbIPS, QStringLiteral("T"), QStringLiteral("N"));
  TOOL_FillComboFromDictionary(ocbMajorNumber, QStringLiteral("DIC_MJR_NUMBER"), false, false, false, QString(), QString(),
                               1);
  FillMoveCourseModes(ocbMoveCourses);
  dpStartDate->SetDate(Date());
  dpFinishDate->SetDate(Date());
  chbClose->SetChecked(true);
  // Set directly, so the starting state does not depend on whether SetChecked calls OnClick.
  dpFinishDate->SetEnabled(true);
  ProposeDegno();
}

// Takes the highest number over all of the student's records at this university: 2 gives 3. A
// negative result counts as 0, so the first proposal is 1. The user may overwrite it, which is why
// CheckOK looks the number up again.
void TfrmChangeMajor::ProposeDegno() {
  const int highest =
      SQL::Max(QStringLiteral("DEGNO"), QStringLiteral("E_STUDENTS"),
               QStringLiteral("ALBUM=%1 and UNV=%2").arg(FKey.Album).arg(FKey.University));
  eDegno->SetText(QString::number(std::max(highest, 0) + 1));
}

void TfrmChangeMajor::ProposeMajorNumber() {
  ocbMajorNumber->SelectItemByKey(GetNextMajorNumber(FKey.University, FKey.Album, 1));
}

// The tests run in order and stop at the first failure: the controls' own rules, then the frame,
// and last the database query, which is reached only with a filled-in form.
bool TfrmChangeMajor::CheckOK() {
  if (!ValidateAllControls(pMain)) return false;
  // The frame is not marked as required because only this one course mode depends on it.
  if (KeyOf(ocbMoveCourses) == int(mcmNewFrameOnly) && opfFrame->Text().trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("Wybrany tryb przepisywania kursów wymaga podania ramówki"));
    return false;
  }
  const int degno = StrToIntDef(eDegno->Text().trimmed(), -1);
  if (SQL::Count(QStringLiteral("*"), QStringLiteral("E_STUDENTS"),
                 QStringLiteral("ALBUM=%1 and UNV=%2 and DEGNO=%3").arg(FKey.Album).arg(FKey.University).arg(degno)) != 0) {
    MsgWarning(QStringLiteral("Student posiada już wskazany numer fakultetu"));
    return false;
  }
  return true;
}

// Reads the controls without checking them, so the values are only dependable after CheckOK has
// passed. It leaves isOK alone; GetParams sets that.
void TfrmChangeMajor::FillParams(TChangeMajorParams& AParams) const {
  AParams.OldKey = FKey;
  // The new key starts as a full copy, so only the faculty number differs: with old number 1 and
  // "3" typed, the keys end in 1 and 3.
  AParams.NewKey = FKey;
  AParams.NewKey.Degno = StrToIntDef(eDegno->Text().trimmed(), 0);
  AParams.Vector = frameGeneral->GetStudyVector();
  AParams.Semester = KeyOf(ocbSemester);
  AParams.Semno = KeyOf(ocbSemno);
  // The clamp keeps the cast within the four modes; an empty key reads as 0, "Wszystkie".
  AParams.MoveCourseMode = TMoveCourseMode(std::clamp(KeyOf(ocbMoveCourses), 0, 3));
  // The default here is -1, not 0, because 0 is a real answer (">nieokreślone<") and would
  // overwrite the status, while -1 means no change.
  AParams.SemBegStstus = KeyOf(ocbSemBegStatus, -1);
  AParams.Status = KeyOf(ocbStatus, -1);
  AParams.MajorNumber = KeyOf(ocbMajorNumber);
  AParams.StartDate = StudentDialogDateTime(dpStartDate->Date());
  AParams.StudyFree = ocbStudyFree->SelectedKey();
  AParams.ITS = ocbITS->SelectedKey();
  AParams.IPS = ocbIPS->SelectedKey();
  AParams.MajorFee = ocbMajorFee->SelectedKey();
  AParams.FrameCD = opfFrame->Text().trimmed();
  // An empty date is the only sign in the parameters that the box for closing the old faculty was
  // not ticked.
  AParams.FinishDate = chbClose->Checked() ? StudentDialogDateTime(dpFinishDate->Date()) : QString();
}

// The form has no owner, so it is freed here, after its controls have been read. AParams is filled
// on cancel too, so the caller must test isOK before using anything else in it.
void TfrmChangeMajor::GetParams(const TStudentKey& AKey, TChangeMajorParams& AParams) {
  auto* form = Make<TfrmChangeMajor>(nullptr, AKey);
  const int result = form->ShowModal();
  form->FillParams(AParams);
  AParams.isOK = result == mrOk;
  form->Free();
}
