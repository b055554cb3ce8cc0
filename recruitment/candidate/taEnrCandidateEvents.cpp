// The candidate's events on the second documents page: rows of
// E_STUDENT_INFO with KIND 4 in a read-only grid, the kind, date and
// description in a panel below it that the navigator's insert and edit
// enable; post writes the row at once (no date is a database null), abort
// leaves, delete asks and needs the right to delete the candidate.
#include <QScopeGuard>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicManager.h"
#include "dictionaries/DataModel.GenericDic.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/text/LibStrings.h"
#include "platform/core/Messages.h"
#include "platform/ui/Forms.h"
#include "recruitment/candidate/taEnrCandidateAE.h"
#include "security/taDBAccess.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "students/operations/taEwdStudentInfo.h"

namespace {
// Goes into KIND of new rows. The grid's filters spell the same 4 out, so a change here must be
// made there as well, or added events would not show in the list.
const char* const EventKind = "4";
}  // namespace

// Puts up the group with its grid, panel and navigator and joins them by handlers. No candidate's
// events are read here; ReadEwdEvents does that once there is an id.
void TfrmEnrCandidateAE::BuildEvents() {
  // The panel writes the event itself: its inputs leave the candidate unchanged.
  const TFormBuilder b{this, [] {}, 110};
  gbEwdEvents = b.Group(tsDocs, "gbEwdEvents", "Zdarzenia", 604, 40, 290, 356);
  pEditEvent = PlaceControl<TLigPanel>(this, gbEwdEvents, "pEditEvent", 0, 230, 290, 124);
  // The panel holds the bottom edge and the grid, aligned to the client area, takes what is left
  // of the group above it.
  pEditEvent->SetAlign(alBottom);
  pEditEvent->SetCaption(QString());
  ocbEwdEventKind = b.Combo(pEditEvent, "ocbEwdEventKind", "Rodzaj :", 4, 4, 270, 60);
  dpEwdEventDate = b.Date(pEditEvent, "dpEwdEventDate", "Data :", 4, 30, 200, 60);
  b.Label(pEditEvent, "lEwdEvent", "Opis :", 4, 56, 60);
  mEwdEvent = b.Memo(pEditEvent, "mEwdEvent", 64, 56, 210, 62);
  mEwdEvent->SetMaxLength(2000);
  dpEwdEventDate->SetIBDate(QString());
  NavEwdEvents = PlaceListNav(this, gbEwdEvents, "NavEwdEvents");
  NavEwdEvents->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { NavEwdEventsButtonClick(int(AButton)); };

  ogEwdEvents = PlaceControl<TLigGrid>(this, gbEwdEvents, "ogEwdEvents", 0, 30, 290, 200);
  ogEwdEvents->SetAlign(alClient);
  TLigGrid* g = ogEwdEvents;
  // ID travels beside the three titled columns because posting and deleting read it from the
  // current row to find the record.
  g->SetGridColumns(QStringLiteral("SUBKIND,DATE1,DESCR1"), QStringLiteral("ID,DESCR2"),
                    QStringLiteral("Rodzaj,Data,Opis"));
  g->DefineSQL_Fields(QStringLiteral("ID,DESCR1,DESCR2,DATE1,SUBKIND"), QStringLiteral("ID,DESCR1,DESCR2,DATE1,SUBKIND"));
  g->SQL_Table = QStringLiteral("E_STUDENT_INFO");
  // Student -1 stands for no candidate until ReadEwdEvents sets the filter with a real id.
  g->SQL_Filter = QStringLiteral("KIND='4' and STUD_ID='-1'");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColWidth(QStringLiteral("DESCR1"), 200);
  g->SetColumnDataTypeDateTime(QStringLiteral("DATE1"), QStringLiteral("yyyy-mm-dd"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // ID is the second key in both schemes, so events with the same date or the same description
  // keep a fixed order between refreshes.
  schemes->AddScheme(QStringLiteral("Chronologicznie"), {"DATE1", "ID"}, {"DATE1", "ID"}, {"0", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Alfabetycznie"), {"DESCR1", "ID"}, {"DESCR1", "ID"}, {"0", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  // The link is made in both directions: the grid knows its navigator and the navigator its grid.
  g->SetLigNavigator(NavEwdEvents);
  NavEwdEvents->SetLigGrid(g);
  // Cells are not edited in place; changes go through the panel and PostEwdEvent.
  g->SetInplaceEditing(false);
  g->OnCurrentRowChange = [this](TObject*) { ogEwdEventsCurrentRowChange(); };
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("ID")); };
  EnableEwdEventPanel(false);
}

// Fills the panel's combo and the grid's SUBKIND column from one dictionary, so that a code stored
// by the panel is shown by name in the list. Without the dictionary both stay as they were.
void TfrmEnrCandidateAE::ReloadEwdEventKinds() {
  auto dic = TDicManager::GetInstance().GetByName(QStringLiteral("DIC_EWDEVENT"));
  if (!dic) return;
  TOOL_FillCombo(ocbEwdEventKind, dic->GetFieldsZero(QStringLiteral("cd"), true),
                 dic->GetFieldsZero(QStringLiteral("nme"), true), 0);
  ogEwdEvents->SetColumnDataTypeDictionary(QStringLiteral("SUBKIND"), dic->GetFieldsZero(QStringLiteral("cd"), true),
                                           dic->GetFieldsZero(QStringLiteral("sht"), true),
                                           dic->GetFieldsZero(QStringLiteral("nme"), true), dcdShowPickListItems);
}

// Points the grid at the current candidate and drops any edit in progress. An empty or unusable
// WhoID turns into -1.
void TfrmEnrCandidateAE::ReadEwdEvents() {
  const int id = WhoID.trimmed().toInt();
  ogEwdEvents->SQL_Filter = QStringLiteral("KIND='4' AND STUD_ID='%1'").arg(id > 0 ? id : -1);
  // Must precede the call of ogEwdEventsCurrentRowChange below, which does nothing while an edit
  // is open and would leave the panel showing old data.
  FEwdEventMode = wtNone;
  EnableEwdEventPanel(false);
  ogEwdEvents->SetGridState(gsBrowsing);
  ogEwdEvents->Refresh();
  ogEwdEventsCurrentRowChange();
}

void TfrmEnrCandidateAE::EnableEwdEventPanel(bool AValue) {
  for (TControl* c : std::initializer_list<TControl*>{ocbEwdEventKind, dpEwdEventDate, mEwdEvent}) c->SetEnabled(AValue);
}

void TfrmEnrCandidateAE::ResetEwdEventPanel() {
  // The kind goes back to the first entry of the dictionary, not to an empty choice; with no
  // entries it is left alone.
  if (ocbEwdEventKind->Items().Count() > 0) ocbEwdEventKind->SetItemIndex(0);
  dpEwdEventDate->SetIBDate(QString());
  mEwdEvent->SetText(QString());
}

// Copies the grid's current row into the panel, or clears the panel when the list is empty.
void TfrmEnrCandidateAE::ogEwdEventsCurrentRowChange() {
  // While an event is being added or edited the panel holds the user's input, which a change of
  // row must not overwrite.
  if (FEwdEventMode != wtNone) return;
  if (ogEwdEvents->CachedRowsCurrent() == 0) {
    ResetEwdEventPanel();
    return;
  }
  const QString text = ogEwdEvents->GetCurrentRowCell(QStringLiteral("DESCR1"));
  mEwdEvent->SetText(IsNULL(text) ? QString() : text);
  const QString d = ogEwdEvents->GetCurrentRowCell(QStringLiteral("DATE1")).trimmed();
  // The picker takes the date alone: "2024-03-15 00:00:00" is cut to "2024-03-15", and a null
  // clears it.
  dpEwdEventDate->SetIBDate(IsEmptyOrNULL(d) ? QString() : d.left(10));
  ocbEwdEventKind->SelectItemByKey(ogEwdEvents->GetCurrentRowCell(QStringLiteral("SUBKIND")).trimmed());
}

// Hands the navigator's button to the shared router, which gets the four actions of this list and
// is told whether there are any rows to work on.
void TfrmEnrCandidateAE::NavEwdEventsButtonClick(int AButton) {
  RouteListNavButton(
      AButton, ogEwdEvents->CachedRowsCurrent() > 0, [this](TAEWinType AMode) { StartEwdEvent(AMode); },
      [this] { PostEwdEvent(); }, [this] { AbortEwdEvent(); }, [this] { DeleteEwdEvent(); });
}

void TfrmEnrCandidateAE::StartEwdEvent(TAEWinType AMode) {
  // Events are stored with the candidate's id, so a candidate without one cannot have any started.
  if (WhoID.trimmed().toInt() <= 0) return;
  FEwdEventMode = AMode;
  EnableEwdEventPanel(true);
  // Only an added event starts from an empty panel; an edited one keeps the values that the row
  // change has already loaded.
  if (AMode == wtAdd) ResetEwdEventPanel();
  ogEwdEvents->SetGridState(AMode == wtAdd ? gsInserting : gsEditing);
  if (mEwdEvent->CanFocus()) mEwdEvent->SetFocus();
}

// Returns the panel and grid to browsing. Besides cancelling, it is the common ending of
// PostEwdEvent and DeleteEwdEvent, whose changes become visible through its refresh. The mode is
// cleared first so that the last call may load the current row.
void TfrmEnrCandidateAE::AbortEwdEvent() {
  FEwdEventMode = wtNone;
  EnableEwdEventPanel(false);
  ogEwdEvents->SetGridState(gsBrowsing);
  ogEwdEvents->Refresh();
  ogEwdEventsCurrentRowChange();
}

// Writes the panel as a new row or over the current one, depending on the mode set by
// StartEwdEvent. False means that nothing was open, an input did not pass validation, there is no
// candidate id, or the write failed.
bool TfrmEnrCandidateAE::PostEwdEvent() {
  if (FEwdEventMode == wtNone) return false;
  if (!ValidateAllControls(pEditEvent)) return false;
  const int id = WhoID.trimmed().toInt();
  if (id <= 0) return false;
  TUpdateInsertSQL sql;
  // Owner and kind are written once, at the insert; an update leaves them as they are in the row.
  if (FEwdEventMode == wtAdd) {
    sql.Put(QStringLiteral("STUD_ID"), id);
    sql.Put(QStringLiteral("KIND"), QString::fromLatin1(EventKind), true);
  }
  sql.Put(QStringLiteral("DESCR1"), mEwdEvent->Text().trimmed());
  const QString date = dpEwdEventDate->IBDate().trimmed();
  if (IsEmptyOrNULL(date)) sql.PutNull(QStringLiteral("DATE1"));
  else sql.PutDate_Str(QStringLiteral("DATE1"), date);
  // No chosen kind is stored as 0.
  sql.Put(QStringLiteral("SUBKIND"), ocbEwdEventKind->ItemIndex() < 0 ? 0 : ocbEwdEventKind->SelectedKey().trimmed().toInt());
  // Read before AbortEwdEvent refreshes the grid, since the current row identifies the record
  // being edited. It matters to the update alone; an insert succeeds when it returns an id above
  // zero.
  const int row = ogEwdEvents->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
  const bool ok = FEwdEventMode == wtAdd
                      ? sql.InsertGetID(QStringLiteral("E_STUDENT_INFO"), tfWithFooter) > 0
                      : row > 0 && sql.Update(QStringLiteral("E_STUDENT_INFO"), QStringLiteral("ID='%1'").arg(row), tfWithFooter);
  if (!ok) MsgWarning(QStringLiteral("Zapis zdarzenia nie powiódł się"));
  // Runs after a failed write as well, so the panel then goes back to what the list holds.
  AbortEwdEvent();
  return ok;
}

// Checks run from cheap to final: a row and an id must exist, then the right is tested, and only
// then is the user asked, so nobody confirms a deletion they may not make.
void TfrmEnrCandidateAE::DeleteEwdEvent() {
  const int row = ogEwdEvents->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
  const int id = WhoID.trimmed().toInt();
  if (ogEwdEvents->CachedRowsCurrent() == 0 || row <= 0 || id <= 0) return;
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("E_STUDENTS"),
                                       QStringLiteral("ID='%1'").arg(id), true))
    return;
  if (!MsgQuestion(QStringLiteral("[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest "
                                  "[red][b]nieodwracalna[/b][/red]!")))
    return;
  Screen->SetCursor(crHourGlass);
  // From here on the edit state, the list and the cursor are put back however the method ends,
  // whether the deletion worked or not.
  auto restore = qScopeGuard([this] {
    AbortEwdEvent();
    Screen->SetCursor(crDefault);
  });
  // Both the row and its owner must match, which limits the deletion to an event of this
  // candidate.
  if (!SQL::Delete(QStringLiteral("E_STUDENT_INFO"), QStringLiteral("ID=%1 AND STUD_ID=%2").arg(row).arg(id), true))
    MsgWarning(QStringLiteral("Skasowanie wybranej nagrody nie powiodło się!"));
}
