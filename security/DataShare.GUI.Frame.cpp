/*
 * Shows the register of disclosures as a grid with filters, a search bar and a navigator, for all
 * students or for a single one. AfterConstruction creates the controls, and DoCreate then defines
 * columns, sort schemes and events and loads the first rows; SetSingleStudentMode narrows a frame
 * that is already set up. Changed filters only darken the grid until ApplyFilter joins them with
 * the base filter and reads again. Adding and editing fill a TDataShareRecord, pass it to
 * TfrmDataShareAE and refresh the grid afterwards. The window class at the end just hosts the
 * frame.
 */
#include "security/DataShare.GUI.Frame.h"

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "security/DataShare.GUI.AE.h"
#include "security/DataShare.GUI.List.h"
#include "security/DataShare.Record.h"
#include "security/User.GUI.Selection.h"

namespace {

// These would repeat the same student in each row, so SetSingleStudentMode hides them. The names
// must match the grid's columns.
const char* const kStudentColumns[] = {"ALBUM", "NAME", "FORENAME", "DEGNO", "PESEL"};

// Keys and names are joined in the same order and belong together by position: codes 1 and 2 named
// A and B become "1|2" and "A|B".
void InitFromDictionary(TLigFilter* AFilter, const QString& ADictionary) {
  QStringList ids, names;
  for (const auto& [cd, name] : ConfigDictionaryEntries(ADictionary)) {
    ids << QString::number(cd);
    names << name;
  }
  AFilter->InitItems(ids.join(u'|'), names.join(u'|'), names.join(u'|'), QString());
}

// The column goes on holding the code, which EditEntry reads as a number; the grid gets the names
// that belong to the codes. Here the entries are separated by line breaks, not by bars as in the
// filter.
void SetDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ADictionary) {
  QStringList keys, names;
  for (const auto& [cd, name] : ConfigDictionaryEntries(ADictionary)) {
    keys << QString::number(cd);
    names << name;
  }
  AGrid->SetColumnDataTypeKeysAndValues(AColumn, keys.join(u'\n'), names.join(u'\n'));
}

}  // namespace

TframeDataShare::TframeDataShare(TComponent* AOwner) : TLigFrame(AOwner) {}

TframeDataShare::~TframeDataShare() {
  // Unhooks the navigator while the grid still exists, so that it is not left pointing at a
  // destroyed grid. The check covers a frame whose controls were not created.
  if (navDataShare) navDataShare->SetLigGrid(nullptr);
}

void TframeDataShare::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1000, 520);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 34);
  pFilters->SetAlign(alTop);
  lfRecipient = PlaceControl<TLigFilter>(this, pFilters, "lfRecipient", 4, 6, 200, 22);
  lfRecipient->SetCaption(QStringLiteral("Odbiorca:"));
  lfDecision = PlaceControl<TLigFilter>(this, pFilters, "lfDecision", 210, 6, 200, 22);
  lfDecision->SetCaption(QStringLiteral("Decyzja:"));
  rfShareDate = PlaceControl<TLigRangeFilter>(this, pFilters, "rfShareDate", 416, 6, 200, 22);
  rfShareDate->SetFilterRangeType(frDate);
  rfShareDate->SetCaption(QStringLiteral("Data:"));
  cbDeleted = PlaceControl<TLigComboBox>(this, pFilters, "cbDeleted", 622, 6, 170, 22);
  cbDeleted->SetCaption(QStringLiteral("Skasowane:"));
  // The list type is spelled out because the three pointers have different classes and share only
  // the TLigEdit base. The state is worked out over the whole panel at each change, not simply set
  // to true.
  for (TLigEdit* e : std::initializer_list<TLigEdit*>{lfRecipient, lfDecision, rfShareDate})
    e->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pFilters)); };
  cbDeleted->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pFilters)); };
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 798, 4, 80, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  btnClearAll = PlaceControl<TLigBitBtn>(this, pFilters, "btnClearAll", 882, 4, 114, 26);
  btnClearAll->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearAll->OnClick = [this](TObject*) { ClearFilter(); };
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 480, 1000, 40);
  pBottom->SetAlign(alBottom);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 880, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->OnClick = [this](TObject*) {
    // Closes whichever form holds the frame; without one the click does nothing.
    if (TCustomForm* f = GetParentForm(this)) f->Close();
  };
  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 34, 1000, 30);
  pSearching->SetAlign(alTop);
  // Scheme is the position of a sort scheme in the order DoCreate adds them: 0 album, 1 surname, 2
  // PESEL. Adding or moving a scheme there means changing these numbers too, or Enter would search
  // by the wrong column.
  const struct {
    const char* Name;
    const char* Caption;
    int Left, Width, MaxLength, Scheme;
    TLigEdit** Edit;
  } edits[] = {{"eAlbum", "Album :", 4, 160, 15, 0, &eAlbum},
               {"eName", "Nazwisko :", 170, 260, 30, 1, &eName},
               {"ePesel", "PESEL :", 436, 200, 11, 2, &ePesel}};
  for (const auto& e : edits) {
    TLigEdit* edit = PlaceControl<TLigEdit>(this, pSearching, e.Name, e.Left, 4, e.Width, 22);
    edit->SetCaption(QString::fromUtf8(e.Caption));
    edit->SetMaxLength(e.MaxLength);
    edit->EnterAsTab = false;  // Enter searches
    // The edit and its scheme are captured by value, since the loop variables are gone when a key
    // is pressed. The grid is reached through this because it is created further down.
    edit->OnKeyPress = [this, edit, scheme = e.Scheme](TObject*, QChar& AKey) {
      if (AKey == QChar(13)) SearchGridOnEnter(gDataShare, scheme, edit);
    };
    *e.Edit = edit;
  }
  btnCloseSearch = PlaceControl<TLigBitBtn>(this, pSearching, "btnCloseSearch", 642, 2, 26, 26);
  btnCloseSearch->SetCaption(QStringLiteral("X"));
  btnCloseSearch->OnClick = [this](TObject*) { HideSearch(); };
  pSearching->SetVisible(false);
  // The shortcuts live in a list of the owning window, where its key
  // handling finds them.
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  // The cast gives null when the owner is not a form; the frame then owns the list itself.
  ActionList = Make<TActionList>(form ? static_cast<TComponent*>(form) : this);
  // This table copies the edit pointers, so it has to follow the loop that creates the edits;
  // earlier it would store null.
  const struct {
    const char* Name;
    const char* ShortCut;
    TLigEdit* Edit;
    TAction** Action;
  } actions[] = {{"acSearchAlbum", "Ctrl+1", eAlbum, &acSearchAlbum},
                 {"acSearchName", "Ctrl+2", eName, &acSearchName},
                 {"acSearchPesel", "Ctrl+3", ePesel, &acSearchPesel}};
  for (const auto& a : actions) {
    auto* action = Make<TAction>(ActionList);
    action->SetName(QString::fromLatin1(a.Name));
    action->ShortCut = TextToShortCut(QString::fromLatin1(a.ShortCut));
    action->SetActionList(ActionList);
    action->OnExecute = [this, edit = a.Edit](TObject*) { ShowSearch(edit); };
    *a.Action = action;
  }
  gDataShare = PlaceControl<TLigGrid>(this, this, "gDataShare", 0, 64, 1000, 416);
  gDataShare->SetAlign(alClient);
  navDataShare = PlaceControl<TLigNav>(this, pBottom, "navDataShare", 4, 4, 520, 32);
}

// Setup that must follow AfterConstruction and precede SetSingleStudentMode. The order inside
// matters as well: columns before their titles and visibility, schemes before one is selected, and
// the filters filled before the first query.
void TframeDataShare::DoCreate() {
  // One list serves both the grid columns and the SQL fields, which keeps the two in step.
  const QString columns = QString(DataShareListColNames).remove(u' ');
  gDataShare->SetGridColumns(columns, QString(), QString());
  gDataShare->DefineSQL_Fields(DataShareListFields, columns);
  gDataShare->SQL_Table = DataShareListTable;
  gDataShare->SQL_BaseFilter.clear();
  gDataShare->DefineKeyColumns(QStringLiteral("ID"));
  const QPair<const char*, const char*> titles[] = {
      {"ALBUM", "Album"},         {"DEGNO", "Fakultet"},        {"NAME", "Nazwisko"},
      {"FORENAME", "Imię"},       {"PESEL", "PESEL"},           {"DATA_RECIPIENT", "Odbiorca"},
      {"SHARE_DECISION", "Decyzja"}, {"SHARE_DATE", "Data"},    {"SHARE_INFO", "Zakres danych / uwagi"}};
  for (const auto& [col, title] : titles) gDataShare->SetColTitle(QString::fromLatin1(col), QString::fromUtf8(title));
  // Hidden but still needed in each row: EditEntry reads all four, ShowRecordInfo reads ID, and
  // DELETED marks the disabled rows.
  for (const char* hidden : {"ID", "UNV", "STUDENT_ID", "DELETED"}) {
    gDataShare->SetColVisible(QString::fromLatin1(hidden), false);
    gDataShare->SetColBlockedVis(QString::fromLatin1(hidden), true);
  }
  gDataShare->SetColumnDataTypeDateTime(QStringLiteral("SHARE_DATE"), QStringLiteral("yyyy-mm-dd"));
  // Flagged entries: shown, but neither edited nor deleted.
  gDataShare->SetDisabledRowsColName(QStringLiteral("DELETED"));
  gDataShare->SetDisabledRowsEnabled(true);
  gDataShare->DisabledRowEditable = false;
  gDataShare->DisabledRowErasable = false;

  auto* schemes = gDataShare->SortSchemeList();
  // The lists of a scheme belong together by position, so a new column needs an entry in each.
  // Every scheme ends in G.ID, which gives entries of the same student a fixed order.
  schemes->AddScheme(QStringLiteral("Nr albumu"), {"ALBUM", "DEGNO", "UNV", "ID"}, {"S.ALBUM", "S.DEGNO", "S.UNV", "G.ID"},
                     {"0", "0", "0", "0"}, {dtInteger, dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc},
                     true);
  schemes->AddScheme(QStringLiteral("Nazwisko, imię, album"), {"NAME", "FORENAME", "ALBUM", "UNV", "ID"},
                     {"S.NAME", "S.FORENAME", "S.ALBUM", "S.UNV", "G.ID"}, {" ", " ", "0", "0", "0"},
                     {dtString, dtString, dtInteger, dtInteger, dtInteger}, {sdAsc, sdAsc, sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("PESEL"), {"PESEL", "ID"}, {"S.PESEL", "G.ID"}, {" ", "0"}, {dtString, dtInteger},
                     {sdAsc, sdAsc}, true);
  // Index 0 is the album scheme added first. It is chosen before ApplyFilter reads the first rows.
  gDataShare->QuietChangeSortScheme(0);
  gDataShare->AddPopupOption(QStringLiteral("-"), nullptr);
  gDataShare->AddPopupOption(QStringLiteral("INFO o rekordzie"),
                             [this](TLigGrid*, const QString&, const QString&) { ShowRecordInfo(); });
  gDataShare->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = CountGridRows(gDataShare, QStringLiteral("G.ID"));
  };
  // A delete sets a flag on the rows of the condition instead of removing them, so they can still
  // be listed under "Skasowane". A negative result means failure and leaves the grid as it is; 0
  // or more reads it again.
  gDataShare->OnSQLDelete = [this](TObject*, const QString& AWhere) {
    if (FlagDataShareDeleted(AWhere) >= 0) gDataShare->Refresh();
  };

  TLigButtonSet shown = 0;
  // Each button is one bit of the set, which lets SetSingleStudentMode take out Search alone
  // later.
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh, onbPrint,
                       onbSearch, onbCount})
    shown |= NavBit(b);
  navDataShare->SetVisibleButtons(shown);
  navDataShare->SetLigGrid(gDataShare);
  UpdateInsertButton();
  navDataShare->DefaultActionDelete = true;
  // Handles just the buttons that need the frame. The others, such as First, Refresh and Delete,
  // reach the default branch and get no extra action here.
  navDataShare->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    switch (AButton) {
      case onbInsert: AddEntry(); break;
      case onbEdit: EditEntry(); break;
      case onbPrint: DoPrint(); break;
      case onbCount: gDataShare->CountRecords(true); break;
      case onbSearch:
        // The same button opens and closes the search bar; opening starts in the album edit.
        if (pSearching->Visible()) HideSearch();
        else ShowSearch(eAlbum);
        break;
      default: break;
    }
  };
  // Fills the filters and leaves them unmodified, so that the query of ApplyFilter starts from
  // their initial state.
  ReloadConfig();
  ApplyFilter();
}

void TframeDataShare::ReloadConfig() {
  // Each dictionary is used twice, as choices of a filter and as names for the codes in the grid,
  // so both have to be renewed together.
  InitFromDictionary(lfRecipient, QStringLiteral("DIC_DATA_RECIPIENT"));
  InitFromDictionary(lfDecision, QStringLiteral("DIC_SHARE_DECISION"));
  SetDictionaryColumn(gDataShare, QStringLiteral("DATA_RECIPIENT"), QStringLiteral("DIC_DATA_RECIPIENT"));
  SetDictionaryColumn(gDataShare, QStringLiteral("SHARE_DECISION"), QStringLiteral("DIC_SHARE_DECISION"));
  // The method runs more than once, and without the clearing the three items would pile up. The
  // first item has an empty key, which ApplyFilter takes as no condition.
  cbDeleted->Clear();
  cbDeleted->AddItem(QStringLiteral("Wszystkie"), QString());
  cbDeleted->AddItem(QStringLiteral("Tak"), QStringLiteral("1"));
  cbDeleted->AddItem(QStringLiteral("Nie"), QStringLiteral("0"));
  cbDeleted->SetItemIndex(0);
  // Filling the controls is not a change by the user, so the flags are cleared after it.
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
  TLigFrame::ReloadConfig();
}

// Call it after DoCreate, which empties the base filter and sets the visible buttons and would
// undo the settings made here. The rows are read again at the end.
void TframeDataShare::SetSingleStudentMode(const TStudentBasicData& AStudent) {
  FFrameMode = fmSingle;
  FSingleStudent = AStudent;
  btnClose->SetVisible(false);
  navDataShare->SetVisibleButtons(navDataShare->VisibleButtons() & ~NavBit(onbSearch));
  for (const char* col : kStudentColumns) {
    gDataShare->SetColVisible(QString::fromLatin1(col), false);
    gDataShare->SetColBlockedVis(QString::fromLatin1(col), true);
  }
  // The student's condition lives in the base filter, not in a control, so clearing the filters
  // cannot bring in other students; ApplyFilter adds it each time.
  gDataShare->SQL_BaseFilter = DataShareStudentCondition(AStudent.ID);
  // Needed again because the mode has changed: with a fixed student, adding works without the pick
  // list.
  UpdateInsertButton();
  ApplyFilter();
}

void TframeDataShare::UpdateInsertButton() {
  // Over all students an entry starts with the student pick list; without
  // one, adding is not offered.
  const bool canAdd = FFrameMode == fmSingle || PickDataShareStudentHook != nullptr;
  const TLigButtonSet enabled = navDataShare->EnabledButtons();
  // Only the Insert bit is set or cleared; the state of the other buttons is kept.
  navDataShare->SetEnabledButtons(canAdd ? enabled | NavBit(onbInsert) : enabled & ~NavBit(onbInsert));
}

// The controls add their parts to one condition in turn, followed by the deleted flag and the base
// filter. With "Nie" chosen the key is "0", so the flag compared is Bool2Char(false); with
// "Wszystkie" the key is empty and that part is left out.
void TframeDataShare::ApplyFilter() {
  QString where;
  lfRecipient->BuildFilter(QStringLiteral("G.DIC_DATA_RECIPIENT_CD"), where);
  lfDecision->BuildFilter(QStringLiteral("G.DIC_SHARE_DECISION_CD"), where);
  rfShareDate->BuildFilter(QStringLiteral("G.SHARE_DATE"), where);
  // The combo's own keys: the dialect's flag, never typed text.
  if (const QString key = cbDeleted->SelectedKey(); !key.isEmpty())
    where = AddWhereCondition(where, QStringLiteral(" and G.DELETED=") + QuotedStr(Bool2Char(key == u'1')));
  if (!gDataShare->SQL_BaseFilter.trimmed().isEmpty())
    where = AddWhereCondition(where, QStringLiteral(" and ") + gDataShare->SQL_BaseFilter);
  gDataShare->SetSQL_Filter(where);
  gDataShare->Refresh();
  // The grid now matches the controls, so the apply button is disabled and the darkening removed.
  ClearModifiedFlags(pFilters);
  SetFilterModified(false);
}

// Resets the controls without a query: the rows on screen stay until ApplyFilter runs.
void TframeDataShare::ClearFilter() {
  ResetFilterControls(pFilters);
  SetFilterModified(AnyControlModified(pFilters));
}

// The flag, the button and the darkened grid must agree, so change the state through this method
// and not by setting the field.
void TframeDataShare::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  btnApplyFilter->SetEnabled(AValue);
  gDataShare->SetDarkenGrid(AValue);
}

// False means that no student was chosen. True says only that the dialog was shown, even if it was
// cancelled.
bool TframeDataShare::AddEntry() {
  TDataShareRecord record;
  if (FFrameMode == fmSingle) {
    record.Student = FSingleStudent;
  } else {
    record.Student.ID = -1;
    // The ID is set back to -1 after a cancelled pick because the hook may already have written to
    // the record.
    if (!PickDataShareStudentHook || !PickDataShareStudentHook(this, record.Student)) record.Student.ID = -1;
    if (record.Student.ID < 0) return false;
  }
  auto* dialog = Make<TfrmDataShareAE>(this, record);
  // Frees the dialog on every way out, including an exception from ShowModal or Refresh.
  auto free = qScopeGuard([dialog] { dialog->Free(); });
  dialog->ShowModal();
  gDataShare->Refresh();
  return true;
}

// Builds the record from the cells of the current row without another query, so each column read
// here has to stay in the grid's column list. The result is true once the dialog was shown,
// whether or not it was saved.
bool TframeDataShare::EditEntry() {
  // Without a current row there are no cells to read.
  if (gDataShare->CachedRowsCurrent() <= 0) return false;
  TDataShareRecord record;
  record.ID = gDataShare->GetCurrentRowCellAsInt(QStringLiteral("ID"));
  record.Deleted = Char2Bool(gDataShare->GetCurrentRowCell(QStringLiteral("DELETED")));
  // Checked here as well as in the grid's settings, because the navigator's Edit button calls this
  // method directly.
  if (record.Deleted) return false;  // a flagged entry is not edited
  record.Student.ID = gDataShare->GetCurrentRowCellAsInt(QStringLiteral("STUDENT_ID"));
  record.Student.StudentVector.SetUniversity(gDataShare->GetCurrentRowCellAsInt(QStringLiteral("UNV")));
  record.Student.Album = gDataShare->GetCurrentRowCellAsInt(QStringLiteral("ALBUM"));
  record.Student.Degno = gDataShare->GetCurrentRowCellAsInt(QStringLiteral("DEGNO"));
  record.Student.Name = gDataShare->GetCurrentRowCell(QStringLiteral("NAME"));
  record.Student.Forename = gDataShare->GetCurrentRowCell(QStringLiteral("FORENAME"));
  record.Student.Pesel = gDataShare->GetCurrentRowCell(QStringLiteral("PESEL"));
  // Recipient and decision appear as names but their cells hold the codes, hence the reading as
  // numbers.
  record.DataRecipientCD = gDataShare->GetCurrentRowCellAsInt(QStringLiteral("DATA_RECIPIENT"));
  record.ShareDecisionCD = gDataShare->GetCurrentRowCellAsInt(QStringLiteral("SHARE_DECISION"));
  record.ShareDate = gDataShare->GetCurrentRowCellAsDate(QStringLiteral("SHARE_DATE"));
  record.ShareInfo = gDataShare->GetCurrentRowCell(QStringLiteral("SHARE_INFO"));
  auto* dialog = Make<TfrmDataShareAE>(this, record);
  auto free = qScopeGuard([dialog] { dialog->Free(); });
  dialog->ShowModal();
  // The dialog works on its own copy, so changes reach the grid only by reading it again.
  gDataShare->Refresh();
  return true;
}

void TframeDataShare::DoPrint() {
  auto rows = ChosenRowsTable(gDataShare, QStringLiteral("G.ID"), DataShareListFields,
                              QStringLiteral("Przygotowywanie danych..."));
  // No table ends the print without a message; a table with no rows is reported below. First comes
  // before Eof so that the test starts at the beginning.
  if (!rows) return;
  rows->First();
  if (rows->Eof()) {
    MsgError(QStringLiteral("Brak danych do wydruku!"));
    return;
  }
  if (DataSharePrintHook)
    DataSharePrintHook(this, QStringLiteral("VARGRP_DATA_SHARE"), *rows, {QStringLiteral("1"), QStringLiteral("32")});
}

void TframeDataShare::ShowRecordInfo() {
  // Does nothing without a current row or without an installed hook.
  if (gDataShare->CachedRowsCurrent() <= 0 || !RecordInfoHook) return;
  RecordInfoHook(QStringLiteral("G_DATA_SHARE_REQUEST"), gDataShare->GetCurrentRowCellAsInt(QStringLiteral("ID")));
}

void TframeDataShare::ShowSearch(TLigEdit* AEdit) {
  // The panel has to be visible first, since an edit on a hidden panel cannot take the focus.
  pSearching->SetVisible(true);
  if (AEdit->CanFocus()) AEdit->SetFocus();
}

void TframeDataShare::HideSearch() { pSearching->SetVisible(false); }

// ------------------------------------------------------------------ window

TfrmDataShare::TfrmDataShare(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

void TfrmDataShare::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDataShare"));
  SetCaption(QStringLiteral("Rejestr udostępniania danych osobowych"));
  SetBounds(0, 0, 1000, 560);
  // The form is the frame's owner, which is what puts the search shortcuts into this window's
  // action list.
  frameDataShare = Make<TframeDataShare>(this);
  frameDataShare->SetName(QStringLiteral("frameDataShare"));
  frameDataShare->SetParent(this);
  frameDataShare->SetAlign(alClient);
  // Called once the frame has its parent and alignment; it ends with the first loading of the
  // rows.
  frameDataShare->DoCreate();
  // Dictionaries may have changed since the window was built, so each show reads them again.
  OnShow = [this](TObject*) { frameDataShare->ReloadConfig(); };
}
