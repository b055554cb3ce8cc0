/*
 * Builds the common frame of the didactic lists (filter, search, details, grid and navigator) and
 * the base behaviour of the pick dialogs that embed it. AfterConstruction creates the controls
 * from the derived frame's Shape; the derived class then sets up the grid and calls FinishCreate,
 * which connects the events and reads the first rows. Later filter changes only mark the filter as
 * modified, until ApplyFilter passes the derived PrepareFilter to the grid. FbCreating holds back
 * that marking while controls are still missing. For a dialog, PreparePick must run before
 * ShowPick, as it sets the frame and the buttons the other methods use.
 */
#include "didactics/offer/taDidListFrame.h"

#include "didactics/units/taDidText.h"

#include <functional>
#include <memory>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "security/taDBAccess.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_Grid.h"

// ---------------------------------------------------------------- the owner filter

void FillDidUnitOwnerFilter(TLigFilter* AFilter) {
  // The three lists are matched by position, so each unit adds exactly one entry to each. Entries
  // with an ID of zero or below are skipped, and without the dictionary the filter gets empty
  // lists.
  TStringList ids, names, shorts;
  if (const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary())
    for (const TDidUnitsEntry* e : *dic) {
      if (e->ID <= 0) continue;
      const TStudyVector& v = e->DidUnitVector;
      // The depth follows from the lowest part that is set, and each level indents the name by
      // four spaces: a university by 0, a faculty by 4, an institute by 8.
      const int level = v.FInstitute != 0 ? 2 : v.FFaculty != 0 ? 1 : 0;
      ids.Add(QString::number(e->ID));
      names.Add(QString(level * 4, u' ') + e->Name.trimmed());
      shorts.Add(e->Short.trimmed());
    }
  AFilter->InitItems(ids, names, shorts, nullptr);
}

// Nothing checked means no restriction, given as an empty string that JoinFilter leaves out.
QString DidUnitOwnerCondition(const TLigFilter* AFilter) {
  if (AFilter->NoneChecked()) return QString();
  const auto dic = TPseudoDicLibrary::Instance().DidUnitsDictionary();
  const std::unique_ptr<TStringList> keys = AFilter->SelectedItemsKeys();
  QString w;
  // The loop condition also covers missing keys or a missing dictionary: the loop is then skipped
  // and the condition stays empty.
  for (int i = 0; keys && dic && i < keys->Count(); ++i) {
    const TDidUnitsEntry* e = dic->GetByID((*keys)[i].trimmed().toInt());
    if (!e || e->ID < 0) continue;
    const TStudyVector& v = e->DidUnitVector;
    // Only the parts that are set are compared, so a higher unit covers everything below it.
    // University 1 with faculty 2 and no institute gives "(DUNV=1 and DFAC=2)", which matches the
    // rows of all institutes of that faculty.
    w += QStringLiteral(" or (DUNV=%1").arg(v.FUniversity);
    if (v.FFaculty != 0) w += QStringLiteral(" and DFAC=%1").arg(v.FFaculty);
    if (v.FInstitute != 0) w += QStringLiteral(" and DINS=%1").arg(v.FInstitute);
    w += u')';
  }
  // Every group was added with " or " in front, so the four characters before the first one are
  // cut off.
  if (w.startsWith(QStringLiteral(" or "))) w.remove(0, 4);
  return w;
}

// ---------------------------------------------------------------- the frame

void TDidListFrame::AfterConstruction() {
  TLigFrame::AfterConstruction();
  // Stays set until FinishCreate. SetFilterModified uses the apply button, its action and the
  // grid, and these do not exist yet when the owner filter gets its OnChange.
  FbCreating = true;
  // Shape and AddDetails are overridden by the derived frame. They are called here and not in the
  // constructor, where C++ would not reach the overrides.
  const TDidListShape& s = Shape();
  const int w = s.Width, h = s.Height;
  SetBounds(0, 0, w, h);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, w, 34);
  pFilters->SetAlign(alTop);
  ofOwner = PlaceControl<TLigFilter>(this, pFilters, "ofOwner", 4, 6, s.OwnerWidth, 22);
  ofOwner->SetCaption(QStringLiteral("Właściciel:"));
  // A change reads nothing by itself; the rows stay as they are until the filter is applied.
  ofOwner->OnChange = [this](TObject*) { SetFilterModified(true); };
  AddFilters();
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", s.ApplyLeft, 4, 80, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->SetHint(QString::fromUtf8(s.ApplyHint));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };

  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 34, w, 30);
  pSearch->SetAlign(alTop);
  eCode = PlaceControl<TLigEdit>(this, pSearch, "eCode", 4, 4, 200, 22);
  eCode->SetCaption(QStringLiteral("Kod :"));
  eCode->SetMaxLength(s.CodeLength);
  eCode->SetCharCase(ecUpperCase);
  eSearchName = PlaceControl<TLigEdit>(this, pSearch, s.NameEdit, 210, 4, s.NameWidth, 22);
  eSearchName->SetCaption(QString::fromUtf8(s.NameCaption));
  eSearchName->SetMaxLength(s.NameLength);
  const struct {
    TLigEdit* Edit;
    int Scheme;
    bool Lower;
  } searches[] = {{eCode, s.CodeScheme, false}, {eSearchName, 1, true}};
  // The values are copied into locals and captured by value, because the handlers outlive the
  // searches array.
  for (const auto& f : searches) {
    TLigEdit* edit = f.Edit;
    const int scheme = f.Scheme;
    const bool lower = f.Lower;
    // Enter has to start the search here instead of moving on to the next control.
    edit->EnterAsTab = false;
    edit->OnKeyPress = [this, edit, scheme, lower](TObject*, QChar& AKey) {
      if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, scheme, edit, Grid, lower, false);
    };
  }
  pSearch->SetVisible(false);

  const int bottom = s.BottomHeight;
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, h - bottom, w, bottom);
  pBottom->SetAlign(alBottom);
  Nav = PlaceControl<TLigNav>(this, pBottom, s.NavName, 4, 4, 560, 32);
  AddBottomButtons();
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", s.CloseLeft, 4, 110, 31);
  btnClose->SetCaption(QString::fromUtf8(s.CloseCaption));
  btnClose->SetAnchors(akTop | akRight);
  // The parent form is looked up at the click. SetDidListClosing replaces this handler when the
  // list serves as a report filter.
  btnClose->OnClick = [this](TObject*) {
    if (TCustomForm* f = GetParentForm(this)) f->Close();
  };

  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, h - bottom - s.DetailsHeight, w, s.DetailsHeight);
  pDetails->SetAlign(alBottom);
  auto* caption = PlaceControl<TLigLabel>(this, pDetails, "lDetails", 6, 4, s.DetailsCaptionWidth, 16);
  caption->SetCaption(QStringLiteral("Dane szczegółowe"));
  AddDetails();

  // The 64 is the filter panel (34) plus the search panel (30). With alClient the grid takes over
  // the space of panels that are hidden, such as the search panel at the start.
  Grid = PlaceControl<TLigGrid>(this, this, s.GridName, 0, 64, w, h - 64 - bottom - s.DetailsHeight);
  Grid->SetAlign(alClient);

  // The cast gives null when the owner is missing or is not a form, and the frame then owns the
  // list itself. The actions capture this frame, so it has to exist as long as they can run.
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  ActionList = Make<TActionList>(form ? static_cast<TComponent*>(form) : this);
  const auto action = [this](const char* AName, const char* AShortCut, std::function<void()> ARun) {
    return MakeAction(ActionList, ActionList, AName, AShortCut, "", std::move(ARun));
  };
  acApplyFilter = action("acApplyFilter", s.ApplyKey, [this] { ApplyFilter(); });
  acApplyFilter->SetHint(QString::fromUtf8(s.ApplyActionHint));
  // Ctrl+1 opens and closes the panel, while Ctrl+2 only opens it or moves to the name box.
  action("acSearchCode", "Ctrl+1", [this] {
    if (pSearch->Visible()) HideSearch();
    else ShowSearch(eCode);
  });
  action(s.NameAction, "Ctrl+2", [this] { ShowSearch(eSearchName); });
  action("acCloseSearch", "Esc", [this] { HideSearch(); });
  action("acFilters", "Ctrl+3", [this] { pFilters->SetVisible(!pFilters->Visible()); });
  action("acDetails", "Ctrl+4", [this] {
    // The flag changes before ShowDetails is called, as an override may return at once when the
    // pane is off.
    FPanelDetails = !FPanelDetails;
    pDetails->SetVisible(FPanelDetails);
    ShowDetails();
  });
}

// The derived class calls this once its grid is set up. The owner filter is filled while
// FbCreating is still true, so that is not taken for a user's change. The flag must be cleared
// before ApplyFilter, or its SetFilterModified(false) would be ignored and the apply button would
// stay enabled.
void TDidListFrame::FinishCreate() {
  AddRecordInfoPopup(Grid);
  Grid->OnCurrentRowChange = [this](TObject*) { ShowDetails(); };
  Nav->SetLigGrid(Grid);
  Nav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(int(AButton)); };
  FillDidUnitOwnerFilter(ofOwner);
  FbCreating = false;
  ApplyFilter();
}

// The owner part is put in parentheses because it may contain "or", which binds weaker than "and":
// "(DUNV=1) or (DUNV=2)" becomes "((DUNV=1) or (DUNV=2)) AND ...". AConditions and FBaseFilter are
// joined as they come, so a caller who has an "or" at their top level must bring the parentheses.
// Empty parts leave no stray "and".
QString TDidListFrame::JoinFilter(const QString& AConditions) const {
  QString w;
  const QString owner = DidUnitOwnerCondition(ofOwner);
  if (!owner.isEmpty()) w = QStringLiteral("(%1)").arg(owner);
  if (!AConditions.isEmpty()) w = w.isEmpty() ? AConditions : w + QStringLiteral(" AND ") + AConditions;
  if (!FBaseFilter.trimmed().isEmpty()) w = w.isEmpty() ? FBaseFilter : w + QStringLiteral(" and ") + FBaseFilter;
  return w;
}

// The condition is set before Refresh so that the read uses it. The modified marks are cleared
// afterwards, which disables the apply controls and ends the darkening of the grid.
void TDidListFrame::ApplyFilter() {
  Grid->SetSQL_Filter(PrepareFilter());
  Grid->Refresh();
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
  if (Grid->CanFocus()) Grid->SetFocus();
}

// The darkened grid shows that its rows do not yet match the filter on the screen.
void TDidListFrame::SetFilterModified(bool AValue) {
  if (FbCreating) return;
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  btnApplyFilter->SetEnabled(AValue);
  Grid->SetDarkenGrid(AValue);
}

// The panel is made visible first, since a control on a hidden panel cannot take the focus.
void TDidListFrame::ShowSearch(TLigEdit* AEdit) {
  if (!FPanelSearching) return;
  pSearch->SetVisible(true);
  if (AEdit->CanFocus()) AEdit->SetFocus();
}

void TDidListFrame::HideSearch() {
  pSearch->SetVisible(false);
  if (Grid->CanFocus()) Grid->SetFocus();
}

// Carries out the buttons that need the frame; others, such as moving between rows, end in the
// default branch and do nothing here.
void TDidListFrame::LigNavButtonClick(int AButton) {
  switch (AButton) {
    case onbInsert:
    case onbEdit: OpenEditor(AButton == onbInsert); break;
    case onbDelete: DeleteCurrent(); break;
    case onbRefresh: Grid->Refresh(); break;
    case onbPrint: Print(); break;
    case onbSearch:
      if (pSearch->Visible()) HideSearch();
      else ShowSearch(eCode);
      break;
    case onbFilters: pFilters->SetVisible(!pFilters->Visible()); break;
    case onbDetails:
      FPanelDetails = !FPanelDetails;
      pDetails->SetVisible(FPanelDetails);
      ShowDetails();
      break;
    case onbCount: Grid->CountRecords(true); break;
    default: break;
  }
}

// Works for tables whose key is CODE and whose grid has that column. The rights are checked before
// the question, so a user without them is not asked to confirm. Only a result above zero counts as
// deleted and refreshes the grid; otherwise the rows stay and AFailure is shown.
void TDidListFrame::DeleteCurrentRow(const QString& ATable, const QString& AQuestion, const QString& AFailure,
                                     bool AFailureIsError) {
  const int row = Grid->CurrentRow();
  if (row < 0) return;
  const QString code = Grid->GetCell(QStringLiteral("CODE"), row);
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, ATable,
                                       QStringLiteral("CODE=%1").arg(DidQuoted(code)), true))
    return;
  if (!MsgQuestion(AQuestion)) return;
  QString reply;
  if (SQLDeleteCascade(ATable, code, reply) > 0)
    Grid->Refresh();
  else if (AFailureIsError)
    MsgError(AFailure);
  else
    MsgWarning(AFailure);
}

// ---------------------------------------------------------------- the windows

void SetDidListClosing(TLigForm* AForm, TDidListFrame* AFrame, bool AAsReportFilter) {
  // Hiding keeps the form and the filter set in it for the report, and caNone refuses other ways
  // of closing. In the normal case caFree destroys the form, so pointers to it are invalid after
  // closing.
  if (AAsReportFilter) {
    // A report's filter closes only through its own button.
    AFrame->btnClose->OnClick = [AForm](TObject*) { AForm->Hide(); };
    AForm->OnClose = [](TObject*, TCloseAction& AAction) { AAction = caNone; };
  } else {
    AForm->OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  }
}

// ---------------------------------------------------------------- the pick lists

void TDidPickList::PreparePick(TDidListFrame* AFrame, unsigned AVisibleButtons, const QString& ALastKey,
                               int ACodeScheme) {
  FFrame = AFrame;
  BorderStyle = bsSizeable;
  Position = poOwnerFormCenter;
  AFrame->Nav->SetVisibleButtons(AVisibleButtons);
  // With the flag off as well as the panel, an override of ShowDetails can skip its work at each
  // row change.
  AFrame->FPanelDetails = false;
  AFrame->pDetails->SetVisible(false);
  AFrame->btnClose->SetVisible(false);
  TLigPanel* bar = AFrame->pBottom;
  // Both buttons are 94 wide and placed from the right edge, 6 apart. A derived dialog adding its
  // own button has to stay left of width - 200.
  btnCancel = PlaceControl<TLigBitBtn>(this, bar, "btnCancel", bar->Width() - 100, 4, 94, 31);
  btnCancel->SetCaption(QStringLiteral("&Anuluj"));
  btnCancel->SetAnchors(akTop | akRight);
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { CancelChoice(); };
  btnChoose = PlaceControl<TLigBitBtn>(this, bar, "btnChoose", bar->Width() - 200, 4, 94, 31);
  btnChoose->SetCaption(QStringLiteral("&Wybierz"));
  btnChoose->SetAnchors(akTop | akRight);
  btnChoose->OnClick = [this](TObject*) { Choose(); };
  // In a multiple choice a double click does not end the dialog; only the button does.
  AFrame->Grid->OnDblClick = [this](TObject*) {
    if (!FMultiChoice) Choose();
  };
  // Once the first rows are read, the grid goes to the key shown last.
  const QString* last = &ALastKey;
  // The handler holds the address of ALastKey, so that string must outlive the grid's requests; it
  // is read when the rows arrive. FPositioned is set before the search, so that a request caused
  // by the search itself does not start another.
  AFrame->Grid->OnAfterFirstRequest = [this, last, ACodeScheme](TObject*) {
    if (FPositioned || last->isEmpty()) return;
    FPositioned = true;
    ReturnToLastChoice(*last, ACodeScheme);
  };
}

// Uses the code search as if the key had been typed: 13 stands for Enter, as in the OnKeyPress
// handler. It works with the search panel hidden.
void TDidPickList::ReturnToLastChoice(const QString& ALastKey, int ACodeScheme) {
  FFrame->eCode->SetText(ALastKey);
  TOOL_GridSearchOnEnter(13, ACodeScheme, FFrame->eCode, FFrame->Grid, false, false);
}

int TDidPickList::ShowPick(bool AMultiChoice, const QString& ASingle, const QString& AMultiple) {
  // Set before the dialog opens, because the double click and the taking of the choice depend on
  // it.
  FMultiChoice = AMultiChoice;
  SetCaption(AMultiChoice ? AMultiple : ASingle);
  FFrame->Grid->SetSelectingAllowed(AMultiChoice);
  btnChoose->SetEnabled(true);
  return TLigForm::ShowModal();
}

// ASimpleCode is filled for a single choice only and as the cell gives it, while the stored last
// key is trimmed. Without a current row both keep their values, though Choosen still becomes true.
// ALastKey may be null when no key is to be kept.
void TDidPickList::TakeChoice(const QString& AKeyColumn, QString& ASimpleCode, QString& ASelectionWhere, QString* ALastKey) {
  TLigGrid* g = FFrame->Grid;
  const int row = g->CurrentRow();
  if (!FMultiChoice && row >= 0) ASimpleCode = g->GetCell(AKeyColumn, row);
  ASelectionWhere = g->SQL_SelectionWhere();
  if (ALastKey && row >= 0) *ALastKey = g->GetCell(AKeyColumn, row).trimmed();
  Choosen = true;
  SetModalResult(mrOk);
}

// The condition "1=-1" matches no row, so a caller who uses it after a cancel finds nothing.
// AReset is the code the caller wants back in that case.
void TDidPickList::DropChoice(QString& ASimpleCode, QString& ASelectionWhere, const QString& AReset) {
  Choosen = false;
  ASelectionWhere = QStringLiteral("1=-1");
  ASimpleCode = AReset;
  SetModalResult(mrCancel);
}
