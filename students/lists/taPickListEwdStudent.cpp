/*
 * Shows the register's list frame as a modal picker and leaves the answer in the form's fields.
 * Showing the window resets the answer, btnChooseClick fills it from the grid and closes, and Pick
 * hands the live form to its callback before freeing it. Freeing saves the current album and
 * selected keys in two static strings, and the next window takes them up after its first read of
 * rows. The installed hooks are thin callers of Pick.
 */
#include "students/lists/taPickListEwdStudent.h"

#include <QScopeGuard>

#include "Components/controls/LigPanel.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "middletier/DataModel.Generic.User.h"
#include "platform/core/SysUtils.h"
#include "security/DataShare.GUI.Frame.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_PrintStudents.h"
#include "students/lists/taFrameEwdStudentsList.h"

QString& LastPickedAlbum() {
  static QString album;
  return album;
}

QString& LastPickedKeys() {
  static QString keys;
  return keys;
}

TfrmPickListEwdStudent::TfrmPickListEwdStudent(TComponent* AOwner) : TLigForm(AOwner) {}

// The form's own keys go first and the frame is asked about the rest. The null test covers a key
// that comes before AfterConstruction has made the frame.
bool TfrmPickListEwdStudent::IsShortCut(Word AKey, TShiftState AShift) {
  return TLigForm::IsShortCut(AKey, AShift) || (FrameEwdStudentsList && FrameEwdStudentsList->IsShortCut(AKey, AShift));
}

void TfrmPickListEwdStudent::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListEwdStudent"));
  SetCaption(QStringLiteral("Lista wyboru studenta (Ewidencja)"));
  Position = poScreenCenter;
  SetBounds(0, 0, 1000, 640);
  ClearChoice();
  FrameEwdStudentsList = Make<TFrameEwdStudentsList>(this);
  FrameEwdStudentsList->SetName(QStringLiteral("FrameEwdStudentsList"));
  FrameEwdStudentsList->SetParent(this);
  FrameEwdStudentsList->SetAlign(alClient);
  FrameEwdStudentsList->DoCreate(dtEwd, 0, false);
  TLigNav* nav = FrameEwdStudentsList->LigNav;
  const TLigButtonSet hidden = NavBit(onbJumpUp) | NavBit(onbJumpDown) | NavBit(onbInsert) | NavBit(onbDelete) |
                               NavBit(onbEdit) | NavBit(onbPrint) | NavBit(onbTool);
  // The bits are taken away from the set the frame chose, so a button the frame already hides
  // stays hidden.
  nav->SetVisibleButtons(nav->VisibleButtons() & ~hidden);
  FrameEwdStudentsList->SetPanelDetails(true);
  FrameEwdStudentsList->pSearching->SetVisible(true);
  FrameEwdStudentsList->pAddictionalBts->SetVisible(false);
  FrameEwdStudentsList->btnClose->SetVisible(false);
  FrameEwdStudentsList->pButtons->SetVisible(false);
  pPickButtons = PlaceControl<TLigPanel>(this, FrameEwdStudentsList->pNavigator, "pPickButtons", 760, 2, 236, 36);
  pPickButtons->SetAlign(alRight);
  btnChoose = PlaceControl<TLigBitBtn>(this, pPickButtons, "btnChoose", 4, 2, 110, 31);
  btnChoose->SetCaption(QStringLiteral("&Wybierz"));
  btnChoose->OnClick = [this](TObject*) { btnChooseClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, pPickButtons, "btnCancel", 120, 2, 110, 31);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
  TLigGrid* g = FrameEwdStudentsList->gStudents;
  // A double click picks the row in single choice. With several rows allowed it does nothing here,
  // so it can't close the window while a selection is being made.
  g->OnDblClick = [this](TObject*) {
    if (!FMultiChoice) btnChooseClick();
  };
  g->OnSelectedRowsChanged = [this](TObject*) { btnChoose->SetEnabled(true); };
  g->OnAfterFirstRequest = [this](TObject*) { AfterFirstRequest(); };
  ReloadConfig();
  FrameEwdStudentsList->ReloadConfig();
}

// "1=-1" is true for no row, so a caller that uses SelectionWhere without looking at Choosen gets
// an empty result and not the whole register.
void TfrmPickListEwdStudent::ClearChoice() {
  Choosen = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode = QStringLiteral("-1");
}

void TfrmPickListEwdStudent::BeforeDestruction() {
  // The grid is read before the base class takes the window down. The place is saved after a
  // cancel too, because Choosen is not asked; with no current row the album is emptied and the
  // next window starts without a search.
  TLigGrid* g = FrameEwdStudentsList ? FrameEwdStudentsList->gStudents : nullptr;
  if (g) {
    LastPickedAlbum() = g->CachedRowsCurrent() > 0 ? g->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed() : QString();
    QStringList keys;
    for (int i = 0; i < g->SelectedRows->Count(); ++i) keys << (*g->SelectedRows)[i].trimmed();
    LastPickedKeys() = keys.join(u',');
  }
  TLigForm::BeforeDestruction();
}

int TfrmPickListEwdStudent::ShowModal(bool AMultiChoice) {
  ClearChoice();
  // The mode is set before the window shows, since DoShow reads it for the caption and for the
  // grid's selecting.
  FMultiChoice = AMultiChoice;
  return TLigForm::ShowModal();
}

void TfrmPickListEwdStudent::DoShow() {
  TLigForm::DoShow();
  SetCaption(FMultiChoice ? QStringLiteral("Lista wyboru studentów (Ewidencja)")
                          : QStringLiteral("Lista wyboru studenta (Ewidencja)"));
  FrameEwdStudentsList->gStudents->SetSelectingAllowed(FMultiChoice);
  btnChoose->SetEnabled(true);
  FrameEwdStudentsList->DoShow();
}

void TfrmPickListEwdStudent::AfterFirstRequest() {
  if (!FFirstRequest) return;
  // The flag falls before the search below, since a new read of rows started by that search could
  // call this method again.
  FFirstRequest = false;
  TFrameEwdStudentsList* f = FrameEwdStudentsList;
  TLigGrid* g = f->gStudents;
  const QString album = LastPickedAlbum().trimmed();
  if (!album.isEmpty()) {
    f->eAlbum->SetText(album);
    // Character 13 is Enter: the edit's own key handler runs the album search as if the user had
    // typed the number.
    QChar enter(13);
    if (f->eAlbum->OnKeyPress) f->eAlbum->OnKeyPress(f->eAlbum, enter);
  }
  // Saved keys "12,57" add two rows to the selection; a key that is already there is passed over.
  if (FMultiChoice)
    for (const QString& key : LastPickedKeys().split(u',', Qt::SkipEmptyParts))
      if (g->SelectedRows->IndexOf(key) < 0) g->SelectedRows->Add(key);
  g->DoSelectedRowsChanged();
}

void TfrmPickListEwdStudent::btnChooseClick() {
  TLigGrid* g = FrameEwdStudentsList->gStudents;
  // With no current row the window stays open and the answer stays empty.
  if (g->CachedRowsCurrent() <= 0) return;
  // An ID that is no number gives "-1", the same as no choice. In multiple choice SimpleCode keeps
  // "-1" and the caller has to use SelectionWhere.
  if (!FMultiChoice) SimpleCode = QString::number(StrToIntDef(g->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), -1));
  SelectionWhere = g->SQL_SelectionWhere();
  Choosen = true;
  SetModalResult(mrOk);
}

void TfrmPickListEwdStudent::btnCancelClick() {
  ClearChoice();
  SetModalResult(mrCancel);
}

// ---------------------------------------------------------------- hooks

namespace {

// The pick list shown; the work runs on it after a choice.
template <class F>
bool Pick(TComponent* AOwner, bool AMulti, F AChosen) {
  auto* pick = Make<TfrmPickListEwdStudent>(AOwner);
  // The guard frees the form on each way out, after AChosen has run, so the callback may still
  // read the frame and its grid. Choosen decides, not the modal result.
  auto free = qScopeGuard([pick] { pick->Free(); });
  pick->ShowModal(AMulti);
  if (!pick->Choosen) return false;
  return AChosen(*pick);
}

}  // namespace

bool PickStudentsAsUsers(TComponent* AOwner, std::vector<std::unique_ptr<TGenericUser>>& AUsers) {
  return Pick(AOwner, true, [&](TfrmPickListEwdStudent& APick) {
    // SelectionWhere is written for the grid's own table text, so the same SQL_Table is read here.
    // AUsers is emptied after a successful read, which leaves the caller's list as it was when the
    // read fails.
    TRows rows;
    if (!TOOL_SelectRows(QStringLiteral("ID01930001"), QStringLiteral("S.ID,S.NAME,S.FORENAME,S.EMAIL,S.ALBUM"),
                         APick.FrameEwdStudentsList->gStudents->SQL_Table, APick.SelectionWhere,
                         QStringLiteral("S.NAME,S.FORENAME,S.ID"), rows))
      return false;
    AUsers.clear();
    for (const QStringList& r : rows) {
      // The cells follow the order of the field list above: 0 is the ID, 4 the album. An ID that
      // is no number becomes 0.
      auto u = std::make_unique<TGenericUser>(1, StrToIntDef(r.value(0).trimmed(), 0));
      u->Descriptor.Name = r.value(1).trimmed();
      u->Descriptor.Forename = r.value(2).trimmed();
      u->Descriptor.Email = r.value(3).trimmed();
      u->Descriptor.IDFiled = r.value(4).trimmed();
      AUsers.push_back(std::move(u));
    }
    return !AUsers.empty();
  });
}

void InstallStudentPickHooks() {
  SetPickEwdStudentHook([](TComponent* AOwner, QString& ACode, QString& AIdent, TStudentBasicData* AData) {
    return Pick(AOwner, false, [&](TfrmPickListEwdStudent& APick) {
      ACode = APick.SimpleCode;
      APick.FrameEwdStudentsList->GetSelectedStudentIdentStr(AIdent);
      if (AData) APick.FrameEwdStudentsList->GetStudentBasicData(*AData);
      return true;
    });
  });
  PickDataShareStudentHook = [](TComponent* AOwner, TStudentBasicData& AStudent) {
    return Pick(AOwner, false, [&](TfrmPickListEwdStudent& APick) {
      APick.FrameEwdStudentsList->GetStudentBasicData(AStudent);
      // A negative ID counts as no choice, even after the window was accepted.
      return AStudent.ID >= 0;
    });
  };
  InstallChooseStudentsHook();
}

void RemoveStudentPickHooks() {
  SetPickEwdStudentHook(nullptr);
  PickDataShareStudentHook = nullptr;
  RemoveChooseStudentsHook();
}
