/*
 * Hosts the teacher list frame in a form and passes shortcuts, showing and destruction on to it.
 * The registration at the end lets the window be created and recognised by its kind number.
 */
#include "teachers/register/taEwdTeachersList.h"

#include "Components/edits/LigBitBtn.h"
#include "shell/main/taMain.h"
#include "teachers/register/taFrameTeachersList.h"

TfrmEwdTeachersList::TfrmEwdTeachersList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

bool TfrmEwdTeachersList::IsShortCut(Word AKey, TShiftState AShift) {
  // The frame gets the key only when the form has not handled it.
  return TLigForm::IsShortCut(AKey, AShift) || (FrameTeachersList && FrameTeachersList->IsShortCut(AKey, AShift));
}

void TfrmEwdTeachersList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEwdTeachersList"));
  SetCaption(QStringLiteral("Lista prowadzących"));
  SetBounds(0, 0, 1000, 640);
  KeyPreview = true;
  FrameTeachersList = Make<TFrameTeachersList>(this);
  FrameTeachersList->SetName(QStringLiteral("FrameTeachersList"));
  FrameTeachersList->SetParent(this);
  FrameTeachersList->SetAlign(alClient);
  // DoCreate comes before the other frame calls.
  FrameTeachersList->DoCreate(dtEwd, 0, false);
  FrameTeachersList->SetPanelDetails(true);
  FrameTeachersList->ReloadConfig();
  FrameTeachersList->btnClose->OnClick = [this](TObject*) { Close(); };
  // Closing frees the form instead of hiding it.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  ReloadConfig();
}

void TfrmEwdTeachersList::BeforeDestruction() {
  // Runs before the base method, while the frame still exists.
  if (FrameTeachersList) FrameTeachersList->DoDestroy();
  TLigForm::BeforeDestruction();
}

void TfrmEwdTeachersList::DoShow() {
  TLigForm::DoShow();
  if (FrameTeachersList) FrameTeachersList->DoShow();
}

void RegisterEwdTeachersListWindow() {
  // The first function creates the window as an MDI child, the second tells whether a form is this
  // window; a null form gives false.
  RegisterFormKind(
      EwdTeachersListFormKind,
      [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmEwdTeachersList>(AOwner, fsMDIChild); },
      [](const TCustomForm* AForm) { return dynamic_cast<const TfrmEwdTeachersList*>(AForm) != nullptr; });
}
