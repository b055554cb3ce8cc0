/*
 * Wraps the student list frame in a window and passes its life cycle on to it: creation, showing,
 * configuration reload, shortcuts and destruction. AfterConstruction builds the frame first,
 * because the buttons, key handler and close action all attach to it. On each activation the
 * window compares CurrentStudentAlbum with the grid's current row and searches for that album when
 * they differ. The registration at the end supplies a factory and a type test for the window.
 */
#include "didactics/students/taDidStudentsList.h"

#include <QScopeGuard>

#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/monit/LigAdvPages.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"

TfrmDidStudentsList::TfrmDidStudentsList(TComponent* AOwner, bool AAsReportFilter, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle), AsReportFilter(AAsReportFilter) {}

void TfrmDidStudentsList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidStudentsList"));
  SetCaption(QStringLiteral("Lista studentów"));
  SetBounds(0, 0, 1100, 700);
  FrameDidStudentsList = Make<TFrameDidStudentsList>(this);
  FrameDidStudentsList->SetName(QStringLiteral("FrameDidStudentsList"));
  FrameDidStudentsList->SetParent(this);
  FrameDidStudentsList->SetAlign(alClient);
  btnReportMonitClose = PlaceControl<TLigBitBtn>(this, FrameDidStudentsList->pButtons, "btnReportMonitClose", 0, 2, 0, 30);
  btnReportMonitClose->SetCaption(QStringLiteral("Z&amknij"));
  btnReportMonitClose->Cancel = true;
  MainActionList = Make<TActionList>(this);
  acClose = MakeAction(this, MainActionList, "acClose", "Ctrl+F4", "", [this] { Close(); });

  FrameDidStudentsList->DoCreate();
  btnReportMonitClose->SetVisible(false);
  FrameDidStudentsList->btnClose->OnClick = [this](TObject*) { Close(); };
  // Keys typed on the window reach the grid.
  OnKeyPress = [this](TObject* S, QChar& AKey) {
    // The grid's handler is looked up at each key press, so one assigned later still works and an
    // empty one is skipped.
    if (FrameDidStudentsList->gStudents->OnKeyPress) FrameDidStudentsList->gStudents->OnKeyPress(S, AKey);
  };
  // Closing frees the window instead of hiding it, so pointers to it must not be kept afterwards.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  ReloadConfig();
  // An MDI child is shown while it is created, before its caption is set.
  if (Visible()) AddSemesterToCaption();
}

void TfrmDidStudentsList::BeforeDestruction() {
  // The frame is shut down before the base class begins its own teardown.
  if (FrameDidStudentsList) FrameDidStudentsList->DoDestroy();
  TLigForm::BeforeDestruction();
}

bool TfrmDidStudentsList::IsShortCut(Word AKey, TShiftState AShift) {
  // The frame sees a shortcut only when the form itself has not handled it.
  return TLigForm::IsShortCut(AKey, AShift) ||
         (FrameDidStudentsList && FrameDidStudentsList->IsShortCut(AKey, AShift));
}

void TfrmDidStudentsList::ReloadConfig() {
  if (FrameDidStudentsList) FrameDidStudentsList->ReloadConfig();
  TLigForm::ReloadConfig();
}

void TfrmDidStudentsList::DoShow() {
  TLigForm::DoShow();
  if (FrameDidStudentsList) FrameDidStudentsList->DoShow();
  AddSemesterToCaption();
}

void TfrmDidStudentsList::AddSemesterToCaption() {
  // Both AfterConstruction and DoShow can get here; once "semestr" is in the caption, a second
  // call adds nothing.
  if (!Caption().contains(QStringLiteral("semestr")))
    SetCaption(Caption() + QStringLiteral(";  Bieżący semestr: ") +
               TOOL_GetSemesterNameStr(TASettings() ? TASettings()->CurSem : QString()));
}

void TfrmDidStudentsList::Activate() {
  TLigForm::Activate();
  FormActivate();
}

void TfrmDidStudentsList::FormActivate() {
  if (!FrameDidStudentsList) return;
  TLigGrid* g = FrameDidStudentsList->gStudents;
  const QString album = CurrentStudentAlbum.trimmed();
  // Nothing moves without an album, before the grid's first paint, or when the row already
  // matches; trimming makes "123 " equal to "123".
  if (album.isEmpty() || g->BeforeFirstPaint() || g->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed() == album)
    return;
  FrameDidStudentsList->FSearching = true;
  // The guard clears the flag on every way out, including an exception from the search.
  auto done = qScopeGuard([this] { FrameDidStudentsList->FSearching = false; });
  // Must precede the search, which reads the current scheme and passes its keys as album, then
  // university.
  g->QuietChangeSortScheme(0);
  // The album within the university the list is filtered on.
  FrameDidStudentsList->SearchReadingHeadersOnce(
      [&] { g->Search(g->CurrentSortScheme(), {album, FrameDidStudentsList->ocbUnv->SelectedKey().trimmed()}); });
}

void RegisterDidStudentsListWindow() {
  // The factory ignores its int argument and creates an MDI child with AsReportFilter off.
  RegisterFormClass(
      QStringLiteral("TfrmDidStudentsList"),
      [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmDidStudentsList>(AOwner, false, fsMDIChild); },
      [](const TCustomForm* AForm) { return dynamic_cast<const TfrmDidStudentsList*>(AForm) != nullptr; });
}
