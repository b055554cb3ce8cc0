/*
 * Asks for the date on which a student's faculty record is finished and returns it, with the
 * record's key, through the caller's TCloseMajorParams.
 */
#include "students/dialogs/Student.GUI.CloseMajor.h"

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPlace.h"
#include "Components/filters/LigDatePicker.h"

TfrmCloseMajor::TfrmCloseMajor(TComponent* AOwner, const TStudentKey& AKey) : TfrmStudentParamsDialog(AOwner), FKey(AKey) {}

void TfrmCloseMajor::AfterConstruction() {
  TfrmStudentParamsDialog::AfterConstruction();
  SetName(QStringLiteral("frmCloseMajor"));
  SetCaption(QStringLiteral("Zamknięcie kierunku"));
  SetBounds(0, 0, 360, 140);
  gbClose = PlaceControl<TLigGroupBox>(this, pMain, "gbClose", 6, 6, 340, 60);
  gbClose->SetCaption(QStringLiteral("Zamknij fakultet"));
  dpFinishDate = PlaceControl<TLigDatePicker>(this, gbClose, "dpFinishDate", 10, 24, 260, 22);
  dpFinishDate->SetCaption(QStringLiteral("Data zakończ. :"));
  dpFinishDate->SetCtX(110);
  dpFinishDate->SetRequired(true);
  // Today is the starting value, so pressing OK at once returns today's date.
  dpFinishDate->SetDate(Date());
}

void TfrmCloseMajor::FillParams(TCloseMajorParams& AParams) const {
  AParams.OldKey = FKey;
  AParams.FinishDate = StudentDialogDateTime(dpFinishDate->Date());
}

void TfrmCloseMajor::GetParams(const TStudentKey& AKey, TCloseMajorParams& AParams) {
  auto* form = Make<TfrmCloseMajor>(nullptr, AKey);
  const int result = form->ShowModal();
  // The fields are filled after a cancel too; isOK alone tells the caller whether to use them.
  form->FillParams(AParams);
  AParams.isOK = result == mrOk;
  form->Free();
}
