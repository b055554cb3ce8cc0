// The VQZ page of recruitment type 2 (which of its facts apply to the
// candidate's faculty, major and kind of studies, the facts stored as survey
// answers with the points recounted, the class type's check boxes) and the
// "all" and "none" buttons of the documents pages and the document group of
// the recruitment type.
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/monit/LigAdvPages.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/table/DbRecord.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "recruitment/candidate/taEnrSurvey.h"
#include "students/frames/taEwdFrameGeneral.h"

// Decides which controls of the VQZ page apply to a candidate, and ticks or clears document check
// boxes in bulk. The faculty, major, study type and study system are recognised by fragments of
// the upper-cased text shown in the frameStudentGeneral combo boxes, so a renamed dictionary entry
// can change the page's behaviour. VQZ_EnableComponents turns those answers into enabled, visible
// and checked states. The change handlers do nothing while a record is being painted, or while
// code rather than the user is setting controls, where they check the matching flags. Edits end in
// AnyInputChanged, and survey answers are saved before points are recounted.
bool TfrmEnrCandidateAE::IsPhysiotherapyFaculty() const {
  return UpperCasePL(frameStudentGeneral->ocbFac->Text()).contains(QStringLiteral("FIZJO"));
}
// The faculty takes precedence: a major containing "TURYST" does not count as tourism when the
// faculty text contains "FIZJO". Tourism and sport do not exclude each other, so a major naming
// both makes both tests true.
bool TfrmEnrCandidateAE::IsTourismMajor() const {
  return !IsPhysiotherapyFaculty() && UpperCasePL(frameStudentGeneral->ocbMjr->Text()).contains(QStringLiteral("TURYST"));
}
bool TfrmEnrCandidateAE::IsSportMajor() const {
  return !IsPhysiotherapyFaculty() && UpperCasePL(frameStudentGeneral->ocbMjr->Text()).contains(QStringLiteral("SPORT"));
}

// Order matters: enabled and visible states are set first, because the closing loops read them
// back to decide which boxes to clear. For supplementary studies regular is false, so all eight
// boxes in the first closing loop end up disabled and unchecked.
void TfrmEnrCandidateAE::VQZ_EnableComponents() {
  const bool supplementary = UpperCasePL(frameStudentGeneral->ocbSTyp->Text()).contains(QStringLiteral("UZUP"));
  const bool extramural = UpperCasePL(frameStudentGeneral->ocbSSys->Text()).contains(QStringLiteral("ZAOCZ"));
  const bool regular = !supplementary, physio = IsPhysiotherapyFaculty(), sport = IsSportMajor();
  btnGCSE_Points->SetEnabled(regular);
  eVQZ_Points1->SetCaption(QStringLiteral("Test sprawnościowy"));
  eVQZ_Points1->SetEnabled(false);
  if (physio) {
    eVQZ_Points2->SetVisible(true);
    eVQZ_Points2->SetEnabled(false);
    eVQZ_Points2->SetCaption(QStringLiteral("Test z kompetencji"));
  } else {
    eVQZ_Points2->SetVisible(false);
    // The hidden second score is reset to 0, so a value from a previously chosen physiotherapy
    // faculty does not linger.
    eVQZ_Points2->SetText(QStringLiteral("0"));
    chbOlimpWF->SetVisible(!sport);
  }
  chbVQZ_StudFizjo->SetEnabled(regular && extramural);
  // For a sport major these three are disabled even in regular studies, and the loop further down
  // then unticks them.
  for (TLigCheckBox* c : {chbInternatGCSE, chbVeryGoodGCSE, chbTwoLanguageSS}) c->SetEnabled(regular && !sport);
  for (TLigCheckBox* c : {chbSportClass1, chbVQZ_DeclAZS, chbSportClass2, chbSportKlasyf3Year, chbChampionClass})
    c->SetEnabled(regular);
  chbExcusedTotally->SetEnabled(chbAcceptedByDoctor->Checked());
  pVQZ_Klasy->SetVisible(!IsTourismMajor());
  if (!pVQZ_Klasy->Visible())
    for (TLigCheckBox* c : {chbSportClass1, chbVQZ_DeclAZS, chbChampionClass}) c->SetChecked(false);
  for (TControl* c : std::initializer_list<TControl*>{chbSportClass2, labSportClass2, chbSportKlasyf3Year})
    c->SetVisible(sport);
  for (TLigCheckBox* c : {chbInternatGCSE, chbVeryGoodGCSE, chbTwoLanguageSS, chbSportClass1, chbVQZ_DeclAZS,
                          chbChampionClass, chbSportClass2, chbSportKlasyf3Year})
    if (!c->Enabled()) c->SetChecked(false);
  for (TLigCheckBox* c : {chbSportClass2, chbSportKlasyf3Year})
    if (!c->Visible()) c->SetChecked(false);
}

void TfrmEnrCandidateAE::ocbPrefChangeVQZ() {
  if (FPaintDBRec || FInternalChange) return;
  PutVQZSurveyAnswers();
  // Points are recounted only after the survey has been saved successfully. With no survey or a
  // failed save the recount is skipped, yet the form is still marked as changed.
  if (FEnrSurvey && FEnrSurvey->Save()) ReCountPoints(false);
  AnyInputChanged();
}

bool TfrmEnrCandidateAE::ocbVQZ_ClassTypeValidate() {
  // "klasa sportowa I" asks for its class type.
  const int k = ocbVQZ_ClassType->ItemIndex() < 0 ? 0 : StrToIntDef(ocbVQZ_ClassType->SelectedKey().trimmed(), 0);
  if (!chbSportClass1->Checked() || k != 0) return true;
  MsgWarning(QStringLiteral("Nie zaznaczono, że kandydat ma klasę sportową i pomimo tego wybrano typ klasy sportowej."));
  return false;
}

void TfrmEnrCandidateAE::ocbVQZ_ClassTypeChange() {
  // No selection and a key that is not a number both give 0, which clears all four boxes below.
  // Key 2, for example, ticks chbSportClass and chbSportClass1 and clears the other two.
  const int k = ocbVQZ_ClassType->ItemIndex() < 0 ? 0 : StrToIntDef(ocbVQZ_ClassType->SelectedKey().trimmed(), 0);
  {
    // The boxes follow the class type; their clicks store nothing here.
    FInternalChange = true;
    chbSportClass->SetChecked(k != 0);
    chbChampionClass->SetChecked(k == 3);
    chbSportClass1->SetChecked(k == 2);
    chbSportClass2->SetChecked(k == 1);
    FInternalChange = false;
  }
  AnyInputChanged();
}

void TfrmEnrCandidateAE::labPointsGCSEChange(TLigEdit* AField) {
  if (FbCreating || FPaintDBRec) return;
  // A disabled field triggers no recount, while a null AField passes this test and does.
  if (AField && !AField->Enabled()) return;
  ReCountPoints(false);
  AnyInputChanged();
}

void TfrmEnrCandidateAE::chbAcceptedByDoctorClick() {
  VQZ_EnableComponents();
  AnyInputChanged();
}

// ------------------------------------------------------------ documents

namespace {
// Reaches direct children only; check boxes inside a nested panel or group box keep their state.
// AExcept may be null, and then no box is spared.
void CheckChildren(TWinControl* AParent, bool AChecked, const TLigCheckBox* AExcept) {
  for (int i = 0; i < AParent->ControlCount(); ++i)
    if (auto* c = dynamic_cast<TLigCheckBox*>(AParent->Controls(i)); c && c != AExcept) c->SetChecked(AChecked);
}
}  // namespace

void TfrmEnrCandidateAE::btnSelectAllClick() {
  // chbDoubleDocs is left as it was here, whereas btnSelectNoneClick clears it along with the
  // rest.
  CheckChildren(tsPapers, true, chbDoubleDocs);
  btnSelectAll->SetVisible(false);
  btnSelectNone->SetVisible(true);
}

void TfrmEnrCandidateAE::btnSelectNoneClick() {
  CheckChildren(tsPapers, false, nullptr);
  btnSelectNone->SetVisible(false);
  btnSelectAll->SetVisible(true);
}

// Any group other than gbTDDocs and gbTDUPDocs is paired with the KVD buttons. Only the button for
// the opposite action stays visible afterwards. Pass AMarkChanged as false to set the boxes
// without marking the form as changed.
void TfrmEnrCandidateAE::SetGroupChecked(TLigGroupBox* AGroup, bool AChecked, bool AMarkChanged) {
  CheckChildren(AGroup, AChecked, nullptr);
  TLigBitBtn* all = AGroup == gbTDDocs ? btnTDAll : AGroup == gbTDUPDocs ? btnTDUPAll : btnKVDAll;
  TLigBitBtn* none = AGroup == gbTDDocs ? btnTDNone : AGroup == gbTDUPDocs ? btnTDUPNone : btnKVDNone;
  all->SetVisible(!AChecked);
  none->SetVisible(AChecked);
  if (AMarkChanged) AnyInputChanged();
}

void TfrmEnrCandidateAE::showStandardTsDocDocuments() {
  const bool up = RecrType() == 5;
  gbTDDocs->SetVisible(!up);
  gbTDUPDocs->SetVisible(up);
  // For other recruitment types the diploma box keeps its current visibility, and its group is
  // hidden anyway.
  if (!up) return;
  // "Dyplom" for the second-cycle studies of the record's study type.
  int degree = 0;
  if (FEnrRecord)
    if (const auto types = TPseudoDicLibrary::Instance().StudyTypeDictionary())
      degree = types->GetByID(FEnrRecord->GetValue(QStringLiteral("STYP")).trimmed().toInt())->Degree;
  cbTDDiplomaTranscript->SetVisible(degree == 2);
}
