/*
 * Shows and edits the bank accounts of students, teachers, firms and candidates. A host record
 * reaches the embedded frame through PaintDBRec, which fixes the payer and looks up the account.
 * The window instead takes the payer from the current row of the visible grid, and EditAccount
 * runs the modal editor for that payer. The editor must be given its payer and WinType before it
 * is shown, because DoShow reads both to load the data and choose the layout. Registration at the
 * end makes the window, the editor and the group creation dialog reachable from elsewhere in the
 * program.
 */
#include "charges/bank/taPersonalAccounts.h"

#include <memory>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "charges/bank/taFrameBankAccount.h"
#include "charges/bank/taFrameVAcc.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/ledger/taFirms.h"
#include "foundation/table/DbRecord.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/tools/taTools_Bank.h"
#include "shell/tools/taTools_Finance.h"
#include "students/lists/taFrameEwdStudentsList.h"

namespace {

QString Cell(TLigGrid* AGrid, const char* AColumn) {
  return AGrid->GetCurrentRowCell(QString::fromLatin1(AColumn)).trimmed();
}

// The account id decides, not the number: an empty or non-numeric id converts to 0 and so counts
// as no account.
bool HasAccount(const QString& AWho, const QString& AWhoID) {
  QString number, bank, id;
  TOOL_GetBankAccount(AWho, AWhoID, number, bank, id);
  return id.toInt() > 0;
}

// The personal account editor for the payer, modally; true when saved.
bool EditAccount(TComponent* AOwner, const QString& AWho, const QString& AWhoID, const QString& ALabel,
                 bool AWithoutVirtual) {
  // The unique_ptr deletes the editor on return, so the modal result must be taken while it is
  // still alive.
  std::unique_ptr<TfrmUserAccAE> editor(Make<TfrmUserAccAE>(AOwner));
  editor->SetWho(AWho);
  editor->SetWhoID(AWhoID);
  // Must be set before ShowModal, since the editor's DoShow loads the stored account only for
  // wtEdit and picks the window caption from the same value.
  editor->WinType = HasAccount(AWho, AWhoID) ? wtEdit : wtAdd;
  editor->lObject->SetCaption(ALabel);
  if (AWithoutVirtual) editor->HideVirtualAccount();
  return editor->ShowModal() == mrOk;
}

}  // namespace

// ------------------------------------------------------------------ frame

TfrmPersonalAcc::TfrmPersonalAcc(TComponent* AOwner) : TLigFrame(AOwner) {}

void TfrmPersonalAcc::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 500, 30);
  oePersonalAcc = PlaceControl<TLigEdit>(this, this, "oePersonalAcc", 4, 4, 400, 22);
  oePersonalAcc->SetCaption(QStringLiteral("Numer rach. :"));
  oePersonalAcc->SetCtX(110);
  oePersonalAcc->SetEnabled(false);
  btnPersonalAccModify = PlaceControl<TLigBitBtn>(this, this, "btnPersonalAccModify", 410, 2, 80, 26);
  btnPersonalAccModify->SetCaption(QStringLiteral("Dodaj"));
  btnPersonalAccModify->OnClick = [this](TObject*) { btnPersonalAccModifyClick(); };
}

// A null record gives payer id 0, which disables the button and makes ShowAccount display an empty
// number. AWho 1 takes the album number as the identifying field, 6 the candidate's number; other
// kinds leave that field unset here.
void TfrmPersonalAcc::PaintDBRec(const TDbRecord* ARecord, int AWho) {
  User = TGenericUser(AWho, ARecord ? ARecord->GetAsInteger(QStringLiteral("ID")) : 0);
  if (ARecord) {
    User.Descriptor.Name = ARecord->GetValue(QStringLiteral("NAME")).trimmed();
    User.Descriptor.Forename = ARecord->GetValue(QStringLiteral("FORENAME")).trimmed();
    if (AWho == 1) {
      User.Descriptor.IDFiled = ARecord->GetValue(QStringLiteral("ALBUM")).trimmed();
    } else if (AWho == 6) {
      const QString cand = ARecord->GetValue(QStringLiteral("ENR_CAND_NO")).trimmed();
      // The folder number stands in only when the candidate number is blank after trimming.
      User.Descriptor.IDFiled = cand.isEmpty() ? ARecord->GetValue(QStringLiteral("ENR_FOLDER_NO")).trimmed() : cand;
    }
  }
  btnPersonalAccModify->SetEnabled(User.UserKey.WhoID > 0);
  ShowAccount();
}

// Reads the account afresh on each call, so it also serves as the refresh after an edit. Without a
// valid payer the lookup is skipped, the three strings stay empty, and the button offers adding.
void TfrmPersonalAcc::ShowAccount() {
  QString number, bank, id;
  if (User.UserKey.WhoID > 0)
    TOOL_GetBankAccount(QString::number(User.UserKey.Who), QString::number(User.UserKey.WhoID), number, bank, id);
  AccountExists = id.toInt() > 0;
  // Slashes are dropped from a copy for display only: "12/34/56" is shown as "123456".
  oePersonalAcc->SetText(QString(number).remove(u'/'));
  btnPersonalAccModify->SetCaption(AccountExists ? QStringLiteral("Zmień") : QStringLiteral("Dodaj"));
}

// Notifies the host on every call, also when the value is unchanged or false, so the handler has
// to read FModified itself.
void TfrmPersonalAcc::SetModified(bool AValue) {
  FModified = AValue;
  if (OnModified) OnModified(this);
}

void TfrmPersonalAcc::btnPersonalAccModifyClick() {
  if (User.UserKey.WhoID <= 0) return;
  // User must have been filled by PaintDBRec. The account is read again afterwards whatever the
  // outcome, which also corrects AccountExists and the button's caption.
  TOOL_EditPersonBankAccount(User, false);
  ShowAccount();
}

// ------------------------------------------------------------------ editor

TfrmUserAccAE::TfrmUserAccAE(TComponent* AOwner) : TLigForm(AOwner, fsNormal) {}

// Builds both account groups at full height; DoShow later removes the virtual one where it does
// not apply. SetWho, SetWhoID and UpdateSave use the controls made here, so none of them may run
// earlier.
void TfrmUserAccAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmUserAccAE"));
  Position = poMainFormCenter;
  BorderStyle = bsDialog;
  SetClientWidth(560);
  SetClientHeight(360);
  lObject0 = PlaceControl<TLigLabel>(this, this, "lObject0", 10, 10, 90, 16);
  lObject0->SetCaption(QStringLiteral("Podmiot :"));
  lObject = PlaceControl<TLigLabel>(this, this, "lObject", 100, 10, 450, 16);
  gbBank = PlaceControl<TLigGroupBox>(this, this, "gbBank", 6, 32, 548, 196);
  gbBank->SetCaption(QStringLiteral("Konto bankowe"));
  frameBankAccount = Make<TframeBankAccount>(this);
  frameBankAccount->SetName(QStringLiteral("frameBankAccount"));
  frameBankAccount->SetParent(gbBank);
  frameBankAccount->SetBounds(8, 18, 530, 172);
  gbVirtual = PlaceControl<TLigGroupBox>(this, this, "gbVirtual", 6, 232, 548, 84);
  gbVirtual->SetCaption(QStringLiteral("Konto wirtualne"));
  frameVAcc = Make<TFrameVAcc>(this);
  frameVAcc->SetName(QStringLiteral("frameVAcc"));
  frameVAcc->SetParent(gbVirtual);
  frameVAcc->SetBounds(8, 16, 530, 64);
  frameBankAccount->DoCreate();
  frameVAcc->DoCreate();
  // UpdateSave dereferences btnSave, which is created just below, so neither frame may report a
  // change before that button exists.
  frameBankAccount->OnModified = [this](TObject*) { UpdateSave(); };
  frameVAcc->OnModified = [this](TObject*) { UpdateSave(); };
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 340, 322, 100, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->OnClick = [this](TObject*) { Save(); };
  btnClose = PlaceControl<TLigBitBtn>(this, this, "btnClose", 450, 322, 100, 31);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  auto* actions = Make<TActionList>(this);
  MakeAction(this, actions, "acSave", "Ctrl+Enter", "", [this] {
    // The shortcut does not pass through the button, so its enabled state is checked here to hold
    // Ctrl+Enter to the same conditions as a click.
    if (btnSave->Enabled()) Save();
  });
}

// The frames are wound down while the form and its controls still exist, hence before the
// inherited call. The null checks cover a form destroyed before its frames were made.
void TfrmUserAccAE::BeforeDestruction() {
  if (frameVAcc) frameVAcc->DoDestroy();
  if (frameBankAccount) frameBankAccount->DoDestroy();
  TLigForm::BeforeDestruction();
}

// Kinds other than 1, 2 and 3, such as candidates (6), keep the general caption set at
// construction. The kind is handed on to the bank frame at once, because that frame needs it to
// read and save.
void TfrmUserAccAE::SetWho(const QString& AWho) {
  FWho = AWho.trimmed();
  if (FWho == QLatin1String("1")) lObject0->SetCaption(QStringLiteral("Student:"));
  else if (FWho == QLatin1String("3")) lObject0->SetCaption(QStringLiteral("Firma:"));
  else if (FWho == QLatin1String("2")) lObject0->SetCaption(QStringLiteral("Pracownik:"));
  lObject0->SetLeft(10);
  frameBankAccount->Who = FWho;
}

// Only the bank frame receives the id here; the virtual account frame gets it in DoShow, once it
// is known that it will be used.
void TfrmUserAccAE::SetWhoID(const QString& AWhoID) {
  FWhoID = AWhoID.trimmed();
  frameBankAccount->WhoID = FWhoID;
}

// Only sets a flag that DoShow evaluates, so it has to be called before the editor is shown.
void TfrmUserAccAE::HideVirtualAccount() { FVirtualHidden = true; }

void TfrmUserAccAE::DoShow() {
  TLigForm::DoShow();
  // The stored account is read before the frame's own DoShow, and only when there is one to edit.
  if (WinType == wtEdit) frameBankAccount->ReadFromTable();
  frameBankAccount->DoShow(WinType);
  // Virtual accounts are offered to students (1) and candidates (6) alone, and not even to them
  // after HideVirtualAccount.
  const bool virtualAccount = !FVirtualHidden && (FWho == QLatin1String("1") || FWho == QLatin1String("6"));
  if (!virtualAccount) {
    gbVirtual->SetVisible(false);
    SetClientHeight(240);
    btnSave->SetTop(204);
    btnClose->SetTop(204);
  } else {
    frameVAcc->WhoID = FWhoID;
    frameVAcc->ReadFromTable();
  }
  SetCaption(WinType == wtAdd ? QStringLiteral("Dodanie nowego konta bankowego")
                              : QStringLiteral("Konto bankowe - Edycja danych"));
  // Runs last so that the button reflects the state after both frames have loaded their data.
  UpdateSave();
}

// A bank account must be both changed and filled in to be saved, while a changed virtual account
// is enough by itself. With the virtual group hidden, only the bank part counts.
void TfrmUserAccAE::UpdateSave() {
  btnSave->SetEnabled((frameBankAccount->Modified() && frameBankAccount->GetFilled()) ||
                      (gbVirtual->Visible() && frameVAcc->Modified()));
}

bool TfrmUserAccAE::Save() {
  if (gbVirtual->Visible() && frameVAcc->Modified()) frameVAcc->DoUpdate();
  // When the bank account cannot be saved the dialog stays open, because the modal result that
  // closes it is set only after success.
  if (!frameBankAccount->SaveToTable()) return false;
  SetModalResult(mrOk);
  return true;
}

// ------------------------------------------------------------------ window

TfrmPersonalAccounts::TfrmPersonalAccounts(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// Builds all three lists up front, one client-aligned panel each, and leaves them hidden; SetKind
// then shows one. The kind selector's order matters, since its item index is turned directly into
// the payer kind.
void TfrmPersonalAccounts::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPersonalAccounts"));
  SetCaption(QStringLiteral("Konta bankowe osób i firm"));
  SetBounds(0, 0, 1000, 640);
  pTop = PlaceControl<TLigPanel>(this, this, "pTop", 0, 0, 1000, 32);
  pTop->SetAlign(alTop);
  cbKind = PlaceControl<TLigComboBox>(this, pTop, "cbKind", 4, 5, 260, 22);
  cbKind->SetCaption(QStringLiteral("Konta :"));
  for (const char* kind : {"Studentów", "Pracowników", "Firm"}) cbKind->AddItem(QString::fromUtf8(kind), QString());
  cbKind->OnChange = [this](TObject*) { SetKind(cbKind->ItemIndex()); };
  btnClose = PlaceControl<TLigBitBtn>(this, pTop, "btnClose", 890, 1, 100, 30);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { Close(); };
  const auto panel = [this](TLigPanel*& APanel, const char* AName) {
    APanel = PlaceControl<TLigPanel>(this, this, AName, 0, 32, 1000, 608);
    APanel->SetAlign(alClient);
    APanel->SetVisible(false);
  };
  panel(pStudents, "pStudents");
  panel(pTeachers, "pTeachers");
  panel(pFirms, "pFirms");

  FrameStudents = Make<TFrameEwdStudentsList>(this);
  FrameStudents->SetName(QStringLiteral("FrameStudents"));
  FrameStudents->SetParent(pStudents);
  FrameStudents->SetAlign(alClient);
  FrameStudents->DoCreate(dtBankAccounts, 0, false);
  FrameStudents->btnClose->OnClick = [this](TObject*) { Close(); };

  // The teachers' list frame with their bank accounts, when their folder
  // has installed it; a plain list otherwise.
  if (ChargesTeachersFrameHook) gTeachers = ChargesTeachersFrameHook(this, pTeachers);
  if (auto* nav = gTeachers ? dynamic_cast<TLigNav*>(gTeachers->LigNavigator()) : nullptr) {
    // Adding and deleting rows is masked out while the navigator's other buttons stay: this window
    // edits accounts, not the people themselves.
    nav->SetVisibleButtons(nav->VisibleButtons() & ~(NavBit(onbInsert) | NavBit(onbDelete)));
    // The previous handler is copied before it is replaced, and the lambda keeps that copy.
    // Calling nav->OnButtonClick from inside the lambda would instead call itself without end.
    auto own = nav->OnButtonClick;
    nav->OnButtonClick = [this, own](TObject* ASender, TLigNavBtn AButton) {
      if (AButton == onbEdit) EditCurrent();
      else if (own) own(ASender, AButton);
    };
  } else {
    gTeachers = PlaceControl<TLigGrid>(this, pTeachers, "gTeachers", 0, 0, 1000, 570);
    gTeachers->SetAlign(alClient);
    gTeachers->SetGridColumns(QStringLiteral("CODE,NAME,FORENAME,FINNO"), QStringLiteral("ID"),
                              QStringLiteral("Kod,Nazwisko,Imię,Nr finansowy"));
    gTeachers->DefineSQL_Fields(QStringLiteral("ID,CODE,NAME,FORENAME,FINNO"),
                                QStringLiteral("ID,CODE,NAME,FORENAME,FINNO"));
    gTeachers->SQL_Table = QStringLiteral("E_TEACHERS");
    gTeachers->DefineKeyColumns(QStringLiteral("ID"));
    // Clearing first guarantees that the scheme added next has index 0, which
    // QuietChangeSortScheme relies on.
    gTeachers->SortSchemeList()->Clear();
    // ID closes the sort key so that teachers with the same surname and forename still have a
    // definite order.
    gTeachers->SortSchemeList()->AddScheme(QStringLiteral("Nazwisko, imię"), {"NAME", "FORENAME", "ID"},
                                           {"NAME", "FORENAME", "ID"}, {" ", " ", "0"},
                                           {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
    gTeachers->QuietChangeSortScheme(0);
    auto* teacherNav = PlaceControl<TLigPanel>(this, pTeachers, "pTeachersNav", 0, 570, 1000, 38);
    teacherNav->SetAlign(alBottom);
    auto* plainNav = PlaceControl<TLigNav>(this, teacherNav, "LigNavTeachers", 4, 3, 300, 32);
    plainNav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) |
                                NavBit(onbEdit) | NavBit(onbRefresh));
    // Grid and navigator are linked in both directions, each being told of the other.
    gTeachers->SetLigNavigator(plainNav);
    plainNav->SetLigGrid(gTeachers);
    plainNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
      if (AButton == onbEdit) EditCurrent();
    };
  }

  FrameFirms = Make<TFrameFirmsList>(this);
  FrameFirms->SetName(QStringLiteral("FrameFirms"));
  FrameFirms->SetParent(pFirms);
  FrameFirms->SetAlign(alClient);
  FrameFirms->DoCreate(0);
  FrameFirms->SetPanelDetails(false);
  FrameFirms->SetPanelBankAccount(true);
  FrameFirms->btnClose->OnClick = [this](TObject*) { Close(); };

  const TLigButtonSet hidden = NavBit(onbInsert) | NavBit(onbDelete);
  FrameStudents->LigNav->SetVisibleButtons(FrameStudents->LigNav->VisibleButtons() & ~hidden);
  FrameFirms->LigNav->SetVisibleButtons(FrameFirms->LigNav->VisibleButtons() & ~hidden);
  // Edit is diverted to the account editor instead of the list's own editing; every other button
  // goes on to the frame's handler. The firms' navigator below is treated the same way.
  FrameStudents->LigNav->OnButtonClick = [this](TObject* ASender, TLigNavBtn AButton) {
    if (AButton == onbEdit) EditCurrent();
    else FrameStudents->LigNavButtonClick(ASender, int(AButton));
  };
  FrameFirms->LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbEdit) EditCurrent();
    else FrameFirms->LigNavButtonClick(AButton);
  };
  auto* actions = Make<TActionList>(this);
  MakeAction(this, actions, "acClose", "Ctrl+F4", "", [this] { Close(); });
  MakeAction(this, actions, "acCloseAlt", "Alt+F4", "", [this] { Close(); });
  // caFree makes closing destroy the form, so pointers to this window must not be used after
  // Close.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  cbKind->SetItemIndex(0);
  // Called explicitly so that the first panel appears and its grid loads whether or not setting
  // the index fires OnChange.
  SetKind(0);
}

void TfrmPersonalAccounts::DoShow() {
  TLigForm::DoShow();
  // An MDI child is shown while it is being made.
  if (cbKind && cbKind->ItemIndex() < 0) {
    cbKind->SetItemIndex(0);
    SetKind(0);
  }
}

// Only the list on display is offered the key, so a hidden list cannot react to it. Teachers (2)
// have no such step and go straight to the form.
bool TfrmPersonalAccounts::IsShortCut(Word AKey, TShiftState AShift) {
  if (FWho == 1 && FrameStudents->IsShortCut(AKey, AShift)) return true;
  if (FWho == 3 && FrameFirms->IsShortCut(AKey, AShift)) return true;
  return TLigForm::IsShortCut(AKey, AShift);
}

// Index plus one is the payer kind: 0 gives 1 (students), 2 gives 3 (firms). An index outside 0 to
// 2, such as -1 for no selection, changes nothing.
void TfrmPersonalAccounts::SetKind(int AIndex) {
  if (AIndex < 0 || AIndex > 2) return;
  FWho = AIndex + 1;
  pStudents->SetVisible(FWho == 1);
  pTeachers->SetVisible(FWho == 2);
  pFirms->SetVisible(FWho == 3);
  // Refreshed on every switch, so changes made while the list was hidden show up.
  if (TLigGrid* g = CurrentGrid()) g->Refresh();
}

TLigGrid* TfrmPersonalAccounts::CurrentGrid() const {
  switch (FWho) {
    case 1: return FrameStudents->gStudents;
    case 2: return gTeachers;
    case 3: return FrameFirms->ogFirms;
    default: return nullptr;
  }
}

// Does nothing without a current row. The label identifies the payer in the editor: surname,
// forename and album number or code in brackets, or just NAME1 for a firm.
void TfrmPersonalAccounts::EditCurrent() {
  TLigGrid* g = CurrentGrid();
  if (!g || g->CachedRowsCurrent() <= 0) return;
  const QString id = Cell(g, "ID");
  QString label;
  if (FWho == 1)
    label = Cell(g, "NAME") + u' ' + Cell(g, "FORENAME") + QStringLiteral(" (") + Cell(g, "ALBUM") + u')';
  else if (FWho == 2)
    label = Cell(g, "NAME") + u' ' + Cell(g, "FORENAME") + QStringLiteral(" (") + Cell(g, "CODE") + u')';
  else
    label = Cell(g, "NAME1");
  EditAccount(this, QString::number(FWho), id, label, false);
  // Refreshes after a cancelled edit too, as the editor's result is not examined.
  g->Refresh();
}

void RegisterPersonalAccountsWindows() {
  RegisterFormKind(PersonalAccountsFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmPersonalAccounts>(AOwner, fsMDIChild);
  });
  // Opened this way, the editor has no owner, so EditAccount's unique_ptr alone controls its
  // lifetime, and the virtual account group is hidden.
  SetPersonBankAccountEditor([](const TGenericUser& APerson, int, const QString& ALabel) {
    EditAccount(nullptr, QString::number(APerson.UserKey.Who), QString::number(APerson.UserKey.WhoID), ALabel, true);
  });
  GroupVAccCreateHook = [](TComponent* AOwner, const QString& AMode, TLigGrid* AGrid, bool AAllRows) {
    std::unique_ptr<TfrmGroupVAccCreate> dialog(Make<TfrmGroupVAccCreate>(AOwner, AMode));
    dialog->LigGrid = AGrid;
    // Combined with "or" so that a permission the dialog has already set for itself is kept when
    // the caller passes false.
    dialog->AllowAll = dialog->AllowAll || AAllRows;
    dialog->ShowModal();
  };
}

// Empties the person editor and the group creation hook, so neither can be called into this code
// afterwards.
void UnregisterPersonalAccountsWindows() {
  SetPersonBankAccountEditor(nullptr);
  GroupVAccCreateHook = nullptr;
}
