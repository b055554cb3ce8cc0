/*
 * Builds and runs one student tab per kind of E_STUDENT_INFO record, where a read-only grid sits
 * above a detail panel that does the editing. A table of kinds drives everything: the constructor,
 * the row reader and the writer take columns, optional controls, limits and messages from it
 * instead of having code per tab. Navigator buttons go through RouteListNavButton to Start, Post,
 * Abort or Delete, and row changes go to CurrentRowChange, which copies the row into the panel.
 * The edit mode is the shared state: while it is not wtNone, row changes leave the panel alone.
 * The grid stays empty until PaintFromRecord sets the student's filter.
 */
#include "students/operations/taEwdStudentInfo.h"

#include <QScopeGuard>

#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigCheckBox.h"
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
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "students/editwindow/taEwdStudentsAE.h"

namespace {

const char* const InfoDeleteQuestion =
    "[b]UWAGA: [/b] Na pewno chcesz usunąć zaznaczone rekordy?||Operacja jest [red][b]nieodwracalna[/b][/red]!";
// The literals hold Polish letters as UTF-8 bytes, so they must be decoded as UTF-8;
// QString::fromLatin1 is kept for plain ASCII names.
QString InfoText(const char* A) { return QString::fromUtf8(A); }

}  // namespace

// In each entry the two comma lists are the database fields and the grid columns, matched by
// position: for kind 2, DESCR1 is shown as NAME. ID must come first and the memo columns directly
// after it, because CurrentRowChange finds memo i at column i + 1. The memo count also decides how
// many captions and length limits are read, so unused slots stay null and 0. The vector is static,
// so references to its entries stay valid.
const std::vector<TInfoListKind>& InfoListKinds() {
  static const std::vector<TInfoListKind> kinds = {
      {1, "Nagrody", "Nagrody i osiągnięcia studenta", "ogPrizes", "ID,DESCR1,DESCR2,DESCR3,DESCR4,DATE1,SUPLEMENT",
       "ID,DESCR1,DESCR2,DESCR3,DESCR4,DATE1,SUPLEMENT", "Chronologicznie", true, nullptr, 4,
       {"polskim", "angielskim", "niemieckim", "francuskim"}, {2000, 2000, 2000, 2000},
       "Zapis nagrody nie powiódł się", "Skasowanie wybranej nagrody nie powiodło się!"},
      {2, "Koła naukowe", "Udział w kołach naukowych", "ogCircles", "ID,DESCR1,DESCR2,DESCR3,DESCR4,SUPLEMENT",
       "ID,NAME,ENG_NAME,GER_NAME,FRA_NAME,SUPLEMENT", "Wg wieku rekordu", false, nullptr, 4,
       {"polskim", "angielskim", "niemieckim", "francuskim"}, {500, 500, 500, 500},
       "Zapis koła naukowego nie powiódł się", "Skasowanie wybranego koła nie powiodło się!"},
      {4, "Zdarzenia", "Zdarzenia różne", "ogEwdEvents", "ID,DESCR1,DESCR2,DATE1,SUBKIND,SUPLEMENT",
       "ID,DESCR1,DESCR2,DATE1,SUBKIND,SUPLEMENT", "Chronologicznie", true, "DIC_EWDEVENT", 2,
       {"Opis podstawowy", "Opis rozszerzony", nullptr, nullptr}, {500, 400, 0, 0},
       "Zapis zdarzenia nie powiódł się", "Skasowanie wybranego zdarzenia nie powiodło się!"},
      {5, "Badania", "Badania lekarskie", "ogMedicalExams", "ID,DESCR1,DESCR2,DATE1,SUBKIND,SUPLEMENT",
       "ID,DESCR1,DESCR2,DATE1,SUBKIND,SUPLEMENT", "Chronologicznie", true, "DIC_STUDMEDEXAMS", 2,
       {"Opis podstawowy", "Opis rozszerzony", nullptr, nullptr}, {500, 2000, 0, 0},
       "Zapis badania nie powiódł się", "Skasowanie wybranego badania nie powiodło się!"},
  };
  return kinds;
}

TEwdInfoList::TEwdInfoList(TfrmStudentAE* AWindow, TLigAdvPages* APages, const TInfoListKind& AKind)
    : W(AWindow), FKind(AKind) {
  Page = Make<TLigAdvPage>(W);
  // Control names derive from the grid's name: "ogPrizes" gives the page "tsPrizes" and the base
  // "Prizes", hence "pPrizesInfo", "NavPrizes" and "dpPrizesDate". Renaming a grid in the table
  // renames all of these.
  Page->SetName(QString::fromLatin1(AKind.Grid).replace(QStringLiteral("og"), QStringLiteral("ts")));
  Page->SetAdvPages(APages);
  Page->SetCaption(InfoText(AKind.Page));
  const QByteArray base = QByteArray(AKind.Grid).mid(2);
  Panel = PlaceControl<TLigPanel>(W, Page, ("p" + base + "Info").constData(), 0, 330, 1000, 270);
  Panel->SetAlign(alBottom);
  Panel->SetCaption(QString());
  Nav = PlaceListNav(W, Page, ("Nav" + base).constData());
  Nav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { NavButtonClick(AButton); };
  // Runs along the panel's top row and moves on only past controls that exist. Kind 4 has the date
  // at 8, the combo at 238 and the check box at 548; kind 2 has only the check box, at 8.
  int left = 8;
  if (AKind.HasDate) {
    Date = PlaceControl<TLigDatePicker>(W, Panel, ("dp" + base + "Date").constData(), left, 8, 220, 21);
    Date->SetCaption(AKind.Kind == 1 ? QStringLiteral("Data otrzymania :") : QStringLiteral("Data :"));
    Date->SetIBDate(QString());
    left += 230;
  }
  // Without a dictionary name SubKind stays null, as Date does without a date, so later code tests
  // both before use.
  if (AKind.DicName) {
    SubKind = PlaceControl<TLigComboBox>(W, Panel, ("ocb" + base + "Kind").constData(), left, 8, 300, 21);
    SubKind->SetCaption(QStringLiteral("Rodzaj :"));
    left += 310;
  }
  Suplement = PlaceControl<TLigCheckBox>(W, Panel, ("cb" + base + "Suplement").constData(), left, 10, 130, 18);
  Suplement->SetCaption(QStringLiteral("Do suplementu:"));
  Languages = PlaceControl<TPageControl>(W, Panel, ("lp" + base).constData(), 8, 36, 980, 226);
  // One sheet and memo per text. Memo slots beyond the kind's count stay unset, which is why
  // ResetPanel tests each pointer.
  for (int i = 0; i < AKind.Memos; ++i) {
    auto* t = Make<TTabSheet>(W);
    t->SetName(QStringLiteral("lp%1%2").arg(QString::fromLatin1(base)).arg(i));
    t->SetPageControl(Languages);
    t->SetCaption(InfoText(AKind.MemoPages[i]));
    Memo[i] = PlaceControl<TLigMemo>(W, t, ("m" + base + QByteArray::number(i + 1)).constData(), 0, 0, 970, 196);
    Memo[i]->SetAlign(alClient);
    Memo[i]->SetMaxLength(AKind.MemoMax[i]);
  }
  Languages->SetActivePage(Languages->Pages(0));

  Grid = PlaceControl<TLigGrid>(W, Page, AKind.Grid, 0, 30, 1000, 300);
  Grid->SetAlign(alClient);
  TLigGrid* g = Grid;
  g->SetGridColumns(QString::fromLatin1(AKind.Columns), QString(), QString::fromLatin1(AKind.Columns));
  g->DefineSQL_Fields(QString::fromLatin1(AKind.Fields), QString::fromLatin1(AKind.Columns));
  g->SQL_Table = QStringLiteral("E_STUDENT_INFO");
  // Matches no row as long as ids are positive, so nothing is listed before PaintFromRecord
  // supplies a student.
  g->SQL_Filter = QStringLiteral("ID < 0");
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColumnDataTypeBool(QStringLiteral("SUPLEMENT"), bdGlyphs, etClickChangeBool, QString(), QString());
  g->SetColWidth(QStringLiteral("SUPLEMENT"), 40);
  g->SetColWidth(AKind.Kind == 2 ? QStringLiteral("NAME") : QStringLiteral("DESCR1"),
                 AKind.Kind == 2 ? 300 : AKind.Kind == 1 ? 230 : 140);
  if (AKind.HasDate) g->SetColumnDataTypeDateTime(QStringLiteral("DATE1"), QStringLiteral("yyyy-mm-dd"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  if (AKind.Kind == 2)
    schemes->AddScheme(InfoText(AKind.Sort), {"ID"}, {"ID"}, {"0"}, {dtInteger}, {sdAsc}, true);
  else
    schemes->AddScheme(InfoText(AKind.Sort), {"DATE1", "ID"}, {"DATE1", "ID"}, {"0", "0"}, {dtString, dtInteger},
                       {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  g->SetLigNavigator(Nav);
  Nav->SetLigGrid(g);
  g->SetInplaceEditing(false);
  g->OnCurrentRowChange = [this](TObject*) { CurrentRowChange(); };
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("ID")); };
  EnablePanel(false);
}

// Only kinds with a dictionary have anything to load. The combo and the grid's SUBKIND column are
// filled from the same dictionary, so both must be refreshed together.
void TEwdInfoList::ReloadConfig() {
  if (!SubKind) return;
  auto dic = TDicManager::GetInstance().GetByName(QString::fromLatin1(FKind.DicName));
  if (!dic) return;
  TOOL_FillCombo(SubKind, dic->GetFieldsZero(QStringLiteral("cd"), false), dic->GetFieldsZero(QStringLiteral("nme"), false),
                 0);
  Grid->SetColumnDataTypeDictionary(QStringLiteral("SUBKIND"), dic->GetFieldsZero(QStringLiteral("cd"), true),
                                    dic->GetFieldsZero(QStringLiteral("sht"), true),
                                    dic->GetFieldsZero(QStringLiteral("nme"), true), dcdShowPickListItems);
}

void TEwdInfoList::ResetListChoices() {
  if (SubKind) SubKind->SetItemIndex(0);
}

// Called when the window shows a student. Only an existing student, in wtEdit with an id, has rows
// to list; otherwise the filter selects none. The mode is reset before the refresh because
// CurrentRowChange returns early during editing and would leave the previous student's values in
// the panel.
void TEwdInfoList::PaintFromRecord() {
  Grid->SQL_Filter = W->WinType == wtEdit && !W->EwdID().isEmpty()
                         ? QStringLiteral("KIND=%1 and STUD_ID=%2").arg(FKind.Kind).arg(QuotedStr(W->EwdID()))
                         : QStringLiteral("ID < 0");
  FEditMode = wtNone;
  EnablePanel(false);
  Grid->SetGridState(gsBrowsing);
  Grid->Refresh();
  CurrentRowChange();
}

void TEwdInfoList::EnablePanel(bool AValue) {
  Panel->SetEnabled(AValue);
  Languages->SetEnabled(AValue);
}

void TEwdInfoList::ResetPanel() {
  if (Date) Date->SetIBDate(QString());
  if (SubKind) SubKind->SetItemIndex(0);
  // New entries start out marked for the supplement, and the box also shows checked when the list
  // is empty.
  Suplement->SetChecked(true);
  for (TLigMemo* m : Memo)
    if (m) m->SetText(QString());
}

void TEwdInfoList::CurrentRowChange() {
  // Protects what the user is typing: a row event raised during an insert or edit must not
  // overwrite the panel.
  if (FEditMode != wtNone) return;
  if (Grid->CachedRowsCurrent() == 0) {
    ResetPanel();
    return;
  }
  const QStringList columns = QString::fromLatin1(FKind.Columns).split(u',');
  for (int i = 0; i < FKind.Memos; ++i) {
    const QString v = Grid->GetCurrentRowCell(columns[i + 1]);
    // Line breaks arrive in the cell as "{@}", so "A{@}B" becomes two lines in the memo. The copy
    // is needed because replace changes the string in place.
    Memo[i]->SetText(IsNULL(v) ? QString() : QString(v).replace(QStringLiteral("{@}"), QStringLiteral("\r\n")));
  }
  if (Date) {
    const QString d = Grid->GetCurrentRowCell(QStringLiteral("DATE1")).trimmed();
    // Keeps only the date part: "2024-03-05 00:00:00" becomes "2024-03-05".
    Date->SetIBDate(IsEmptyOrNULL(d) ? QString() : d.left(10));
  }
  if (SubKind) SubKind->SelectItemByKey(Grid->GetCurrentRowCell(QStringLiteral("SUBKIND")).trimmed());
  Suplement->SetChecked(Char2Bool(Grid->GetCurrentRowCell(QStringLiteral("SUPLEMENT")).trimmed()));
}

TLigNav* PlaceListNav(TComponent* AOwner, TWinControl* AParent, const char* AName) {
  // On a strip above the list, whose titles it would cover otherwise.
  auto* strip = PlaceControl<TLigPanel>(AOwner, AParent, (QByteArray(AName) + "Strip").constData(), 0, 0, 400, 30);
  strip->SetAlign(alTop);
  strip->SetCaption(QString());
  auto* nav = PlaceControl<TLigNav>(AOwner, strip, AName, 0, 0, 400, 30);
  // The built-in actions for changing records are off, so these buttons only report to
  // OnButtonClick and the owning list does the work itself.
  nav->DefaultActionInsert = nav->DefaultActionDelete = nav->DefaultActionEdit = nav->DefaultActionPost =
      nav->DefaultActionAbort = false;
  nav->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbPrior) | NavBit(onbNext) | NavBit(onbLast) | NavBit(onbInsert) |
                         NavBit(onbDelete) | NavBit(onbEdit) | NavBit(onbPost) | NavBit(onbAbort) | NavBit(onbRefresh));
  return nav;
}

// Shared dispatch for list navigators. Insert works on an empty list, while edit needs a row.
// Delete is passed on without that test, so ADelete must handle an empty list itself. Browsing and
// refresh buttons fall to the default and do nothing here.
void RouteListNavButton(int AButton, bool AHasRows, const std::function<void(TAEWinType)>& AStart,
                        const std::function<void()>& APost, const std::function<void()>& AAbort,
                        const std::function<void()>& ADelete) {
  switch (AButton) {
    case onbInsert: AStart(wtAdd); break;
    case onbEdit:
      if (AHasRows) AStart(wtEdit);
      break;
    case onbPost: APost(); break;
    case onbAbort: AAbort(); break;
    case onbDelete: ADelete(); break;
    default: break;
  }
}

void TEwdInfoList::NavButtonClick(int AButton) {
  RouteListNavButton(
      AButton, Grid->CachedRowsCurrent() > 0, [this](TAEWinType AMode) { Start(AMode); }, [this] { Post(); },
      [this] { Abort(); }, [this] { Delete(); });
}

void TEwdInfoList::Start(TAEWinType AMode) {
  // Set before the grid changes state, so that a row event raised by the change finds editing
  // under way and leaves the panel alone. For an edit the panel already holds the current row;
  // only an insert clears it.
  FEditMode = AMode;
  EnablePanel(true);
  if (AMode == wtAdd) ResetPanel();
  // The navigator offers post and abort while the grid edits.
  Grid->SetGridState(AMode == wtAdd ? gsInserting : gsEditing);
  Languages->SetActivePage(Languages->Pages(0));
  // Comes after EnablePanel, since a disabled memo cannot take the focus.
  if (Memo[0]->CanFocus()) Memo[0]->SetFocus();
}

// Nothing was written while editing, so leaving the mode and reading the row again is enough to
// drop the changes.
void TEwdInfoList::Abort() {
  FEditMode = wtNone;
  EnablePanel(false);
  Grid->SetGridState(gsBrowsing);
  Grid->Refresh();
  CurrentRowChange();
}

// Returns false in three cases: no edit under way, a control refused its value, or the write
// failed. A refused value keeps the edit open with the input intact; after a write attempt editing
// ends whatever the result.
bool TEwdInfoList::Post() {
  if (FEditMode == wtNone) return false;
  if (!ValidateAllControls(Panel)) return false;
  TUpdateInsertSQL sql;
  // The student and the kind are fixed at insert; an update leaves them as they are.
  if (FEditMode == wtAdd) {
    sql.Put(QStringLiteral("STUD_ID"), W->EwdID());
    sql.Put(QStringLiteral("KIND"), FKind.Kind);
  }
  // Memos are written by position to DESCR1, DESCR2 and so on, whatever the grid column is called:
  // for kind 2 the first memo goes to DESCR1, though the grid shows it as NAME.
  for (int i = 0; i < FKind.Memos; ++i) sql.Put(QStringLiteral("DESCR%1").arg(i + 1), Memo[i]->Text().trimmed());
  if (SubKind) sql.Put(QStringLiteral("SUBKIND"), SubKind->ItemIndex() < 0 ? QStringLiteral("0") : SubKind->SelectedKey());
  sql.Put(QStringLiteral("SUPLEMENT"), Suplement->Checked());
  if (Date && !Date->IBDate().trimmed().isEmpty() && !IsNULL(Date->IBDate())) sql.PutDate_Str(QStringLiteral("DATE1"), Date->IBDate());
  // An insert succeeded if it gave a positive id. An update takes its ID from the grid's current
  // row, so it must run before the refresh below, and the mode must not be reset until this choice
  // is made.
  const bool ok = FEditMode == wtAdd
                      ? sql.InsertGetID(QStringLiteral("E_STUDENT_INFO"), tfWithFooter) > 0
                      : sql.Update(QStringLiteral("E_STUDENT_INFO"),
                                   QStringLiteral("ID=%1").arg(QuotedStr(Grid->GetCurrentRowCell(QStringLiteral("ID")).trimmed())),
                                   tfWithFooter);
  if (!ok) MsgWarning(InfoText(FKind.WriteFailed));
  FEditMode = wtNone;
  EnablePanel(false);
  Grid->SetGridState(gsBrowsing);
  Grid->Refresh();
  CurrentRowChange();
  return ok;
}

void TEwdInfoList::Delete() {
  if (Grid->CachedRowsCurrent() == 0) return;
  // The right is checked against the student's own row in E_STUDENTS, not against the info record:
  // whoever may not delete the student may not delete these entries either.
  if (!DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("E_STUDENTS"),
                                       QStringLiteral("ID=%1").arg(QuotedStr(W->EwdID())), true))
    return;
  if (!MsgQuestion(InfoText(InfoDeleteQuestion))) return;
  Screen->SetCursor(crHourGlass);
  // Runs on every way out from here, after a failed delete too, so the list is read again and the
  // hourglass cursor does not stay on.
  auto restore = qScopeGuard([this] {
    Grid->Refresh();
    CurrentRowChange();
    Screen->SetCursor(crDefault);
  });
  if (!SQL::Delete(QStringLiteral("E_STUDENT_INFO"),
                   QStringLiteral("ID=%1").arg(QuotedStr(Grid->GetCurrentRowCell(QStringLiteral("ID")).trimmed())), true))
    MsgWarning(InfoText(FKind.DeleteFailed));
}
