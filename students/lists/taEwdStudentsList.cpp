/*
 * Hosts the student list frame in a window of its own and adds a button for comparing two students
 * and three group operations to it. The window creates the frame, runs its DoCreate and then
 * extends the frame's button bar and operations menu, so that order matters. Shortcuts,
 * configuration reloads and showing are passed on to the frame. The comparison reads the selected
 * rows into a table and hands it to OpenMergeStudentsHook.
 */
#include "students/lists/taEwdStudentsList.h"

#include "Components/controls/LigPanel.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "platform/core/Messages.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_Grid.h"
#include "students/editwindow/taEwdAddPractices.h"
#include "students/editwindow/taEwdMonitContracts.h"
#include "students/editwindow/taEwdPrizesAdd.h"
#include "students/lists/taFrameEwdStudentsList.h"

TfrmEwdStudentsList::TfrmEwdStudentsList(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// The form's own shortcuts win; the frame is asked only if the form did not take the key and the
// frame exists.
bool TfrmEwdStudentsList::IsShortCut(Word AKey, TShiftState AShift) {
  return TLigForm::IsShortCut(AKey, AShift) || (FrameEwdStudentsList && FrameEwdStudentsList->IsShortCut(AKey, AShift));
}

void TfrmEwdStudentsList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEwdStudentsList"));
  SetCaption(QStringLiteral("Lista studentów"));
  SetBounds(0, 0, 1000, 640);
  FrameEwdStudentsList = Make<TFrameEwdStudentsList>(this);
  FrameEwdStudentsList->SetName(QStringLiteral("FrameEwdStudentsList"));
  FrameEwdStudentsList->SetParent(this);
  FrameEwdStudentsList->SetAlign(alClient);
  FrameEwdStudentsList->DoCreate(dtEwd, 0, false);
  FrameEwdStudentsList->btnClose->OnClick = [this](TObject*) { Close(); };
  btnCompare = PlaceControl<TLigBitBtn>(this, FrameEwdStudentsList->pButtons, "btnCompare", 0, 2, 0, 31);
  btnCompare->SetCaption(QStringLiteral("Porównawcza edycja 2 osób"));
  btnCompare->SetHint(btnCompare->Caption());
  // Beside the close button, at the bar's right.
  FrameEwdStudentsList->pButtons->SetWidth(FrameEwdStudentsList->pButtons->Width() + 170);
  // The bar grew by 170: the button covers 4 to 170, and the close button starts at 174, leaving a
  // gap of 4.
  btnCompare->SetBounds(4, 2, 166, 31);
  FrameEwdStudentsList->btnClose->SetLeft(174);
  btnCompare->OnClick = [this](TObject*) { btnCompareClick(); };
  // The group operations of the register's dialogs over the grid's selected
  // students, beside the frame's own.
  const auto operation = [this](const QString& ACaption, std::function<void(TLigGrid*)> ARun) {
    auto* mi = Make<TMenuItem>(FrameEwdStudentsList->pmEwdOperations);
    mi->SetCaption(ACaption);
    // The grid is looked up at the click, so the operation works on the selection of that moment.
    mi->OnClick = [this, ARun](TObject*) { ARun(FrameEwdStudentsList->gStudents); };
    FrameEwdStudentsList->pmEwdOperations->Items()->Add(mi);
  };
  operation(QStringLiteral("Grupowe dodawanie praktyk"), [](TLigGrid* AGrid) { AddPracticeToSelectedStudents(AGrid); });
  operation(QStringLiteral("Grupowe dodawanie nagród"), [](TLigGrid* AGrid) { AddPrizeToSelectedStudents(AGrid); });
  operation(QStringLiteral("Grupowe numerowanie umów"), [](TLigGrid* AGrid) { ShowMonitContracts(AGrid); });
  // Closing destroys the window instead of hiding it.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  ReloadConfig();
}

void TfrmEwdStudentsList::ReloadConfig() {
  // The check covers a reload that arrives before AfterConstruction has made the frame.
  if (FrameEwdStudentsList) FrameEwdStudentsList->ReloadConfig();
  TLigForm::ReloadConfig();
}

void TfrmEwdStudentsList::DoShow() {
  TLigForm::DoShow();
  if (FrameEwdStudentsList) FrameEwdStudentsList->DoShow();
}

void TfrmEwdStudentsList::btnCompareClick() {
  TLigGrid* g = FrameEwdStudentsList->gStudents;
  if (g->GetSelectedRecordsCount(true) != 2) {
    MsgWarning(QStringLiteral("Proszę najpierw zaznaczyć dokładnie 2 osoby do edycji porównawczej."));
    return;
  }
  std::unique_ptr<TDbTable> rows = SelectionTable(g, QStringLiteral("S.ID"), QStringLiteral("S.ID,S.ALBUM,S.UNV,S.DEGNO,S.GCSE_TYPE"),
                                                  QStringLiteral("Odczyt danych..."), g->SQL_Order(), drmNormal, QString());
  // The selection was counted in the grid, but the rows come from a separate read, so the number
  // is checked again; a missing table or another count ends quietly.
  if (!rows || rows->Count() != 2) return;
  // The main window is preferred as owner because this window is freed on closing. The table dies
  // when this method returns, so the hook has to take what it needs during the call.
  if (OpenMergeStudentsHook) OpenMergeStudentsHook(MainWindow() ? static_cast<TComponent*>(MainWindow()) : this, *rows);
}

// Besides the factory, a test by dynamic_cast is given that tells whether a form is of this kind.
void RegisterEwdStudentsListWindow() {
  RegisterFormKind(
      EwdStudentsListFormKind,
      [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmEwdStudentsList>(AOwner, fsMDIChild); },
      [](const TCustomForm* AForm) { return dynamic_cast<const TfrmEwdStudentsList*>(AForm) != nullptr; });
}
