/*
 * Supplies what small register windows have in common: a list frame, an editor, a pick list and a
 * delete, while derived classes give the fields, the table access and the texts. The list frame is
 * built by BuildList and then wired by ConnectGrid; its navigator opens the editor from MakeEditor
 * and hands it the grid, which the editor's Written brings up to date. The pick list takes over a
 * finished list frame, narrows its buttons and leaves its result in Choosen, SimpleCode and
 * SelectionWhere. DeleteRegisterRow settles the students' references together with the row.
 */
#include "students/lists/taEwdRegister.h"

#include <QScopeGuard>

#include "Components/controls/FormBaseAE.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "security/taDBAccess.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// Blanks around the text and the case of the word do not matter: "  " and " null " both count as
// empty. The two functions below return any other text as it came, untrimmed.
bool EmptyOrNull(const QString& AText) {
  const QString t = AText.trimmed();
  return t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString BlankWhenEmpty(const QString& AText) { return EmptyOrNull(AText) ? QStringLiteral(" ") : AText; }

QString ZeroWhenEmpty(const QString& AValue) { return EmptyOrNull(AValue) ? QStringLiteral("0") : AValue; }

// AWhat follows the noun directly, so it must bring its own leading blank. The wording has to warn
// that No removes the references, because DeleteRegisterRow then sets them to 0.
QString ReferencesQuestion(int ACount, const QString& AWhat) {
  return QStringLiteral("W bazie ") + PluralPL(ACount, QStringLiteral("znajduje"), QStringLiteral("znajdują"),
                                               QStringLiteral("znajduje")) +
         QStringLiteral(" się ") + QString::number(ACount) +
         PluralPL(ACount, QStringLiteral(" odwołanie"), QStringLiteral(" odwołania"), QStringLiteral(" odwołań")) +
         AWhat +
         QStringLiteral(".||<B>Czy zamienić te odwołania innym?</B>||Kliknięcie przycisku <I>Nie</I> spowoduje "
                        "usunięcie wszystkich odwołań.");
}

void SetRegisterDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ADicName) {
  const auto dic = TDicLibrary::Instance().GetDictionary(ADicName);
  if (!dic) return;
  // Keys and names are paired by line, so both are read with the same options; a filter changed in
  // one alone would shift the names against the keys.
  const QString keys = DictionaryText::Lines(dic->IDs(WithZero, AllEntries)).join(u'\n');
  const QString names = DictionaryText::Lines(dic->Names(WithZero, AllEntries, false)).join(u'\n');
  AGrid->SetColumnDataTypeDictionary(AColumn, keys, names, names, dcdShowPickListItems);
}

bool DeleteRegisterRow(const TRegisterDelete& ADelete, int AID, TLigGrid* AGrid) {
  // Zero is also the value written into references that are cleared, so this row is refused before
  // any rights check or question.
  if (AID == 0) {
    MsgWarning(ADelete.ZeroWarning);
    return false;
  }
  const QString row = QStringLiteral("ID=%1").arg(AID);
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, ADelete.Table, row, true)) return false;
  if (!MsgQuestion(ADelete.Question)) return false;
  // The students naming the row are counted and asked about first, so that
  // a cancelled choice leaves the row and its references.
  const QString named = QStringLiteral("%1 = %2").arg(ADelete.StudentColumn).arg(AID);
  // A register no student names (no column) has no references to ask about.
  const int count =
      ADelete.StudentColumn.isEmpty() ? 0 : SQL::Count(QStringLiteral("ID"), QStringLiteral("E_STUDENTS"), named);
  // A negative count is taken as a failed one. Going on would skip the references as if there were
  // none and still delete the row.
  if (count < 0) return false;
  // Stays 0 when the user answers No, and the update below then clears the references.
  int replacement = 0;
  if (count > 0 && MsgQuestion(ReferencesQuestion(count, ADelete.ReferencesWhat))) {
    MsgInfo(ADelete.PickInfo);
    QString code;
    // An unset Pick is tested first, since calling an empty std::function throws. Both cases leave
    // before the transaction, with nothing changed.
    if (!ADelete.Pick || !ADelete.Pick(code)) return false;
    bool ok = false;
    replacement = code.trimmed().toInt(&ok);
    // The deleted row cannot stand in for itself.
    if (!ok || replacement <= 0 || replacement == AID) return false;
  }
  if (!SQL::BeginTransaction()) return false;
  bool ok = SQL::Delete(ADelete.Table, row);
  // With ID 7, replacement 12 and the column MS_WKU_ID this sets "MS_WKU_ID = 12" where "MS_WKU_ID
  // = 7". The count test also keeps out a register with no student column, whose condition would
  // have no left side.
  if (ok && count > 0)
    ok = UPDATE(QStringLiteral("E_STUDENTS"), QStringLiteral("%1 = %2").arg(ADelete.StudentColumn).arg(replacement),
                named, false);
  if (ok) ok = SQL::Commit();
  // Reached after a failed delete, update or commit alike, so the row and its references change
  // together or not at all. The grid is refreshed in either case.
  if (!ok) SQL::RollBack();
  if (AGrid) AGrid->Refresh();
  return ok;
}

// ---------------------------------------------------------------- edit dialog

void TfrmRegisterAE::AfterConstruction() {
  TLigForm::AfterConstruction();
  BorderStyle = bsDialog;
  Position = poScreenCenter;
}

void TfrmRegisterAE::BuildEditor(int AWidth, int AHeight, int ACaptionWidth) {
  // Must run before AddEdit, AddCombo and SetModified: they use the caption width, pMain and
  // acSave set here. For a width of 400 the buttons start at 160 and 278, which leaves a gap of 8
  // between them and 12 at the right edge.
  FCaptionWidth = ACaptionWidth;
  SetBounds(0, 0, AWidth, AHeight);
  pMain = PlaceControl<TLigPanel>(this, this, "pMain", 0, 0, AWidth, AHeight - 50);
  pMain->SetAlign(alClient);
  pButtons = PlaceControl<TLigPanel>(this, this, "pButtons", 0, AHeight - 50, AWidth, 50);
  pButtons->SetAlign(alBottom);
  ActionList = Make<TActionList>(this);
  acSave = Make<TAction>(ActionList);
  acSave->SetName(QStringLiteral("acSave"));
  acSave->SetCaption(QStringLiteral("&Zapisz"));
  acSave->ShortCut = TextToShortCut(QStringLiteral("Ctrl+Enter"));
  acSave->SetActionList(ActionList);
  acSave->OnExecute = [this](TObject*) { acSaveExecute(true); };
  acSave->SetEnabled(false);
  acClose = Make<TAction>(ActionList);
  acClose->SetName(QStringLiteral("acClose"));
  acClose->SetCaption(QStringLiteral("Z&amknij"));
  acClose->ShortCut = TextToShortCut(QStringLiteral("Esc"));
  acClose->SetActionList(ActionList);
  acClose->OnExecute = [this](TObject*) { Close(); };
  btnSave = PlaceControl<TLigBitBtn>(this, pButtons, "btnSave", AWidth - 240, 10, 110, 31);
  btnSave->SetAction(acSave);
  btnSave->SetAnchors(akTop | akRight);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", AWidth - 122, 10, 110, 31);
  btnClose->SetAction(acClose);
  btnClose->SetAnchors(akTop | akRight);
}

TLigEdit* TfrmRegisterAE::AddEdit(const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth,
                                  int AMaxLength) {
  auto* e = PlaceControl<TLigEdit>(this, pMain, AName, ALeft, ATop, AWidth, 22);
  e->SetCaption(QString::fromUtf8(ACaption));
  e->SetCtX(FCaptionWidth);
  e->SetMaxLength(AMaxLength);
  e->OnChange = [this](TObject*) {
    // A derived editor has to hold FFilling true while it loads values into its controls, or the
    // loading itself would enable saving.
    if (!FFilling) SetModified(true);
  };
  return e;
}

TLigComboBox* TfrmRegisterAE::AddCombo(const char* AName, const char* ACaption, int ALeft, int ATop, int AWidth) {
  auto* c = PlaceControl<TLigComboBox>(this, pMain, AName, ALeft, ATop, AWidth, 22);
  c->SetCaption(QString::fromUtf8(ACaption));
  c->SetCtX(FCaptionWidth);
  c->OnChange = [this](TObject*) {
    if (!FFilling) SetModified(true);
  };
  return c;
}

void TfrmRegisterAE::SetModified(bool AValue) {
  FModified = AValue;
  acSave->SetEnabled(AValue);
}

// In an edit started from the list, ReadFromTable has already run by now, so FormShow finds the
// controls loaded.
void TfrmRegisterAE::DoShow() {
  TLigForm::DoShow();
  FormShow();
}

void TfrmRegisterAE::Written(const QString& AID, TDbRecord* ARecord, bool AFromButton) {
  if (LigGrid) {
    // An edited row is already in the grid and needs a refresh only; a new one has to be found by
    // its ID. Without a grid, as when the editor is opened on its own, just the ID is kept.
    if (WindowType == wtEdit)
      LigGrid->Refresh();
    else
      TOOL_RefreshAfterInsertByID(AID, LigGrid, ARecord);
  }
  FEditedID = AID;
  if (AFromButton) SetModalResult(mrOk);
}

// ---------------------------------------------------------------- list frame

TLigGrid* TFrameRegisterList::BuildList(const char* AGridName, int AWidth, int AHeight, int ADetailsHeight) {
  // The heights must add up: for 600 with details of 100 the search panel takes 0 to 30, the grid
  // 30 to 460, the details 460 to 560 and the bottom panel the last 40. The grid is aligned to the
  // client area and takes what the others leave.
  SetBounds(0, 0, AWidth, AHeight);
  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 0, AWidth, 30);
  pSearching->SetAlign(alTop);
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, AHeight - 40, AWidth, 40);
  pBottom->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pBottom, "LigNav", 4, 4, 520, 32);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", AWidth - 120, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) {
    // The frame does not own its window, so it looks up the form it sits on at the time of the
    // click.
    if (TCustomForm* f = GetParentForm(this)) f->Close();
  };
  gbDetails = PlaceControl<TLigGroupBox>(this, this, "gbDetails", 0, AHeight - 40 - ADetailsHeight, AWidth,
                                         ADetailsHeight);
  gbDetails->SetAlign(alBottom);
  gbDetails->SetCaption(QStringLiteral("Dane szczegółowe"));
  FGrid = PlaceControl<TLigGrid>(this, this, AGridName, 0, 30, AWidth, AHeight - 70 - ADetailsHeight);
  FGrid->SetAlign(alClient);
  return FGrid;
}

TLigEdit* TFrameRegisterList::AddSearchEdit(const char* AName, const char* ACaption, int ALeft, int AWidth) {
  auto* e = PlaceControl<TLigEdit>(this, pSearching, AName, ALeft, 4, AWidth, 22);
  e->SetCaption(QString::fromUtf8(ACaption));
  e->SetCharCase(ecUpperCase);
  e->EnterAsTab = false;
  return e;
}

void TFrameRegisterList::ConnectGrid() {
  // Needs the controls made by BuildList. The derived frame's RowChange can be called from here
  // on, so what it uses must exist by then.
  TLigGrid* g = FGrid;
  g->DefineKeyColumns(QStringLiteral("ID"));
  AddRecordInfoPopup(g);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  g->SetInplaceEditing(false);
  g->OnCurrentRowChange = [this](TObject*) { RowChange(); };
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("ID")); };
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(AButton); };
  SetPanelSearching(true);
  SetPanelDetails(true);
}

void TFrameRegisterList::SetPanelSearching(bool AValue) {
  FPanelSearching = AValue;
  // Switching off hides the panel and takes the search button away. Switching on gives back the
  // button alone; the panel keeps its present visibility.
  if (!AValue) pSearching->SetVisible(false);
  TLigButtonSet visible = LigNav->VisibleButtons();
  LigNav->SetVisibleButtons(AValue ? visible | NavBit(onbSearch) : visible & ~NavBit(onbSearch));
}

void TFrameRegisterList::SetPanelDetails(bool AValue) {
  FPanelDetails = AValue;
  gbDetails->SetVisible(AValue);
}

void TFrameRegisterList::LigNavButtonClick(int AButton) {
  switch (AButton) {
    case onbInsert:
    case onbEdit: {
      TfrmRegisterAE* editor = MakeEditor();
      // The guard frees the editor on every way out of the block. WindowType and LigGrid are set
      // before ShowModal because Written relies on them.
      auto free = qScopeGuard([editor] { editor->Free(); });
      editor->WindowType = AButton == onbInsert ? wtAdd : wtEdit;
      editor->LigGrid = FGrid;
      if (AButton == onbEdit) editor->ReadFromTable(FGrid->GetCurrentRowCell(QStringLiteral("ID")));
      editor->ShowModal();
      break;
    }
    case onbDelete: DeleteCurrent(); break;
    case onbSearch:
      if (!FPanelSearching) break;
      pSearching->SetVisible(!pSearching->Visible());
      if (pSearching->Visible() && SearchEdit()->CanFocus()) SearchEdit()->SetFocus();
      break;
    case onbDetails: SetPanelDetails(!FPanelDetails); break;
    default: break;
  }
}

// ---------------------------------------------------------------- pick list

void TfrmRegisterPickList::BuildPickList(TFrameRegisterList* AFrame) {
  // Expects a frame that is already built and wired, since its navigator, grid and close button
  // are changed here.
  FFrame = AFrame;
  Position = poOwnerFormCenter;
  TLigButtonSet hidden = NavBit(onbJumpUp) | NavBit(onbJumpDown) | NavBit(onbDelete) | NavBit(onbPrint) |
                         NavBit(onbDetails) | NavBit(onbTool);
  // Clears these bits and leaves the others as the frame had them, so a button hidden earlier does
  // not come back.
  AFrame->LigNav->SetVisibleButtons(AFrame->LigNav->VisibleButtons() & ~hidden);
  AFrame->SetPanelDetails(false);
  AFrame->btnClose->SetVisible(false);
  pPickListButtons = PlaceControl<TLigPanel>(this, AFrame->pBottom, "pPickListButtons", 520, 2, 240, 36);
  pPickListButtons->SetAlign(alRight);
  auto* choose = PlaceControl<TLigBitBtn>(this, pPickListButtons, "bbChoose", 4, 2, 110, 31);
  choose->SetCaption(QStringLiteral("&Wybierz"));
  choose->OnClick = [this](TObject*) { ChooseClick(); };
  auto* cancel = PlaceControl<TLigBitBtn>(this, pPickListButtons, "bbCancel", 120, 2, 110, 31);
  cancel->SetCaption(QStringLiteral("&Anuluj"));
  cancel->Cancel = true;
  cancel->OnClick = [this](TObject*) { CancelClick(); };
  AFrame->Grid()->OnDblClick = [this](TObject*) {
    // In multiple choice a double click does not close the window, so a selection in progress is
    // kept.
    if (!FMultiChoice) ChooseClick();
  };
  AFrame->Grid()->OnAfterRequestRows = [this](TObject*) {
    if (!FFirstRequest) return;
    // Lowered before the search, so that rows requested by the search or the change of sorting do
    // not start it again. It is never raised again, so the remembered row is looked for once in
    // the life of the window.
    FFirstRequest = false;
    const QStringList& keys = RememberedKeys();
    if (keys.isEmpty()) return;
    TLigGrid* g = FFrame->Grid();
    // The sorting has to change first, because the remembered ID is searched for in the scheme
    // then current.
    g->QuietChangeSortScheme(FFrame->KeyScheme());
    g->Search(g->CurrentSortScheme(), {keys.first()});
  };
  ReloadConfig();
}

void TfrmRegisterPickList::BeforeDestruction() {
  // The choice is remembered when the window goes.
  if (Choosen && !FChosenKey.isEmpty()) RememberedKeys() = QStringList{FChosenKey};
  TLigForm::BeforeDestruction();
}

int TfrmRegisterPickList::ShowModal(bool AMultiChoice) {
  FMultiChoice = AMultiChoice;
  // The results start as "nothing chosen", with a condition that matches no row, so a window
  // closed by other means than its buttons gives the same as Cancel.
  Choosen = false;
  SelectionWhere = QStringLiteral("1=-1");
  SimpleCode = QStringLiteral("-1");
  SetCaption(PickCaption(AMultiChoice));
  FFrame->Grid()->SetSelectingAllowed(AMultiChoice);
  // The panel is shown before the focus is asked for, as an edit on a hidden panel cannot take it.
  FFrame->pSearching->SetVisible(true);
  if (FFrame->SearchEdit()->CanFocus()) FFrame->SearchEdit()->SetFocus();
  return TLigForm::ShowModal();
}

void TfrmRegisterPickList::ChooseClick() {
  TLigGrid* g = FFrame->Grid();
  // With no rows there is nothing to choose, and the window stays open.
  if (g->CachedRowsCurrent() == 0) return;
  const QString current = QString::number(StrToIntDef((g->GetCurrentRowCell(QStringLiteral("ID"))).trimmed(), 0));
  // In single choice on row 17 the code is "17". In multiple choice it is "-1" and the caller must
  // go by SelectionWhere; the current row is still the one remembered.
  SimpleCode = FMultiChoice ? QStringLiteral("-1") : current;
  SelectionWhere = g->SQL_SelectionWhere();
  Choosen = true;
  FChosenKey = current;
  SetModalResult(mrOk);
}

void TfrmRegisterPickList::CancelClick() {
  // Resets all three results, so values from an earlier choice in the same window cannot reach the
  // caller.
  Choosen = false;
  SimpleCode = QStringLiteral("-1");
  SelectionWhere = QStringLiteral("1=-1");
  SetModalResult(mrCancel);
}
