/*
 * Keeps the list of diploma thesis topics: one frame with filters, a grid over a joined query and
 * a details box that doubles as the row editor, hosted both by a list window and by a modal pick
 * list. The filter controls become a WHERE text that the grid runs, and the grid's current row
 * flows back into the details box and a thesis object. The grid's insert, update and delete events
 * call the frame's methods, which write the topics table. A host creates the frame, calls
 * DoCreate, then ReloadConfig, and DoDestroy before its own destruction. A separate small dialog
 * edits a copy of a teacher's data and writes it back to the caller's object on saving.
 */
#include "teachers/dissertations/taThesis.h"

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "didactics/students/taPickListDidStudent.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "middletier/DataModel.E.Teacher.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "printouts/engine/VariableCUBE.h"
#include "security/taUser.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "teachers/dissertations/taDissertationAE.h"
#include "teachers/register/taPickListTeacher.h"

namespace {

// Grid columns in display order. TEACHER_FORMATTED has no counterpart in the two field lists
// below, because DoCreate has it put together from DEGREE, FORENAME and NAME.
const char* const kThesisColumns =
    "TITLE,SEM,TEACHER_FORMATTED,CODE,STUD_FORENAME,STUD_NAME,STUD_ALBUM,ID,STUDENT_ID,TEACHER_ID,FOREIGN_TITLE,"
    "FORENAME,NAME,DEGREE,TITLE_SORT,FOREIGN_TITLE_SORT,CREATE_TIME";
// SQL expressions fetched for each row, paired by position with kThesisFieldColumns: the third,
// T.CODE, fills CODE, and Lower(DT.TITLE) fills TITLE_SORT. An entry added to or moved in one list
// needs the same change in the other, or values land under the wrong column.
const char* const kThesisFields =
    "DT.TITLE,DT.SEM,T.CODE,S.FORENAME,S.NAME,S.ALBUM,DT.ID,DT.STUDENT_ID,DT.TEACHER_ID,DT.FOREIGN_TITLE,T.FORENAME,"
    "T.NAME,T.DEGREE,Lower(DT.TITLE),Lower(DT.FOREIGN_TITLE),DT.CREATE_TIME";
// The lowercased *_SORT columns exist for ordering and searching regardless of letter case; the
// user sees TITLE and FOREIGN_TITLE as typed.
const char* const kThesisFieldColumns =
    "TITLE,SEM,CODE,STUD_FORENAME,STUD_NAME,STUD_ALBUM,ID,STUDENT_ID,TEACHER_ID,FOREIGN_TITLE,FORENAME,NAME,DEGREE,"
    "TITLE_SORT,FOREIGN_TITLE_SORT,CREATE_TIME";
// Left joins keep a topic in the list when it has no student (STUDENT_ID -1) or no matching
// teacher; inner joins would hide such topics. The aliases DT, T and S are used by the fields, the
// sort schemes, the filters and the printing, so they cannot be renamed here alone.
const QString kThesisTable = QStringLiteral(
    "E_DISSERTATION_THESIS DT LEFT JOIN E_TEACHERS T ON (DT.TEACHER_ID=T.ID) LEFT JOIN E_STUDENTS S ON "
    "(S.ID=DT.STUDENT_ID)");

// The IDs of a key text, numbers only, joined by ",".
QString NumberList(const QString& AKeys) {
  // A part that is not a number becomes 0 instead of being dropped, so "12, x,7" gives "12,0,7";
  // an empty text gives an empty result. Since the output holds integers and commas only, it can
  // be put into an IN list without quoting.
  QStringList ids;
  for (const QString& k : AKeys.split(u',', Qt::SkipEmptyParts)) ids << QString::number(StrToIntDef(k.trimmed(), 0));
  return ids.join(u',');
}

// A combo's key among its own fixed ones; empty for any other.
QString FixedKey(const TLigComboBox* ACombo, const QStringList& AKeys) {
  // The combo's key is an SQL fragment with its operator, so it is compared with a closed list
  // before it is pasted into a statement. An empty result makes the caller leave the condition
  // out.
  const QString key = ACombo->SelectedKey().trimmed();
  return AKeys.contains(key) ? key : QString();
}

// Fills one unit filter from the shared units dictionary, with ALevel 0 for universities, 1 for
// faculties and 2 for institutes. When the dictionary is absent or reading it throws, the filter
// is left as it was and the window still opens.
void FillUnitsFilter(TLigFilter* AFilter, int ALevel) {
  try {
    const auto units = TPseudoDicLibrary::Instance().DidUnitsDictionary();
    if (!units) return;
    QStringList ids, names;
    for (const TDidUnitsEntry* e : *units) {
      const TStudyVector& v = e->DidUnitVector;
      // The level is that of the deepest non-zero part, and the code is taken from the same part.
      // With university 1, faculty 3 and institute 0 the entry is level 1 with code 3, so it goes
      // to the faculty filter only. An entry of another level, or with code 0, is passed over.
      const int level = v.FInstitute != 0 ? 2 : v.FFaculty != 0 ? 1 : 0;
      const int code = level == 2 ? v.FInstitute : level == 1 ? v.FFaculty : v.FUniversity;
      if (level != ALevel || code == 0) continue;
      ids << QString::number(code);
      names << e->Short.trimmed();
    }
    // Codes and names were appended in step, so the two joined texts match line by line.
    const QString crlf = QStringLiteral("\r\n");
    TOOL_InitFilterItems(AFilter, ids.join(crlf), names.join(crlf), names.join(crlf), QString(), false, false);
  } catch (const std::exception&) {
  }
}

}  // namespace

// ------------------------------------------------------------------ frame

TframeThesis::TframeThesis(TComponent* AOwner) : TLigFrame(AOwner) {}

// Only builds and places the controls; the query, the columns and the grid's events are set in
// DoCreate, and the filters' contents in ReloadConfig. The handlers capture this and read the
// members when they run, which lets the earlier ones refer to gThesis and acApplyFilter, created
// near the end.
void TframeThesis::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1000, 640);
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1000, 112);
  pFilters->SetAlign(alTop);
  pcFilters = PlaceControl<TLigAdvPages>(this, pFilters, "pcFilters", 0, 0, 860, 112);
  pcFilters->SetAlign(alClient);
  tsBasic = Make<TLigAdvPage>(this);
  tsBasic->SetName(QStringLiteral("tsThesisBasic"));
  tsBasic->SetAdvPages(pcFilters);
  tsBasic->SetCaption(QStringLiteral("Podstawowe"));
  pBasic = PlaceControl<TLigPanel>(this, tsBasic, "pBasic", 0, 0, 860, 86);
  pBasic->SetAlign(alClient);
  pcFilters->SetActivePageIndex(0);

  // Both events recompute the flag from the whole panel instead of just setting it, so undoing the
  // only change also turns the modified state off again.
  const auto changed = [this](TLigEdit* AControl) {
    AControl->OnChange = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
    AControl->OnModifiedChanged = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
  };
  // Filter controls take places four to a row in the order of creation. Slot 5 falls in column 1
  // of row 1, so its left edge is 4 + 212 = 216 and its top 4 + 26 = 30. TOOL_ArrangeFilterPanel
  // arranges the panel again on loading and resizing.
  int slot = 0;
  const auto at = [&slot](TLigEdit* AControl) {
    AControl->SetBounds(4 + (slot % 4) * 212, 4 + (slot / 4) * 26, 206, 22);
    AControl->SetCtX(80);
    ++slot;
  };
  const auto list = [&](TLigFilter*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigFilter>(this, pBasic, AName, 0, 0, 206, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->OnCloseUp = [this](TObject*) { SetFilterModified(AnyControlModified(pBasic)); };
    changed(AField);
    at(AField);
  };
  const auto pick = [&](TLigPickFilter*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigPickFilter>(this, pBasic, AName, 0, 0, 206, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->SetIsFilter(true);
    TLigPickFilter* field = AField;
    // Emptying the text by hand would leave the old keys behind it still filtering; the reset on
    // leaving the field keeps text and keys in agreement.
    AField->OnExit = [field](TObject*) {
      if (field->Text().trimmed().isEmpty()) field->Reset();
    };
    changed(AField);
    at(AField);
  };
  const auto combo = [&](TLigComboBox*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigComboBox>(this, pBasic, AName, 0, 0, 206, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    changed(AField);
    at(AField);
  };
  list(lfSem, "lfSem", "Semestr:");
  pick(pfTeacher, "pfTeacher", "Promotor:");
  pfTeacher->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) { PickTeachers(true, AText, AKeys); };
  pick(pfStudent, "pfStudent", "Dyplomant:");
  pfStudent->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
    // The picker is freed by the guard on each way out, cancelling included. After a cancel AText
    // and AKeys are not touched, so the field's earlier choice stays.
    auto* p = Make<TfrmPickListDidStudent>(this);
    auto free = qScopeGuard([p] { p->Free(); });
    p->ShowModal(true);
    if (!p->Choosen) return;
    p->GetNames(AText);
    p->GetIDs(AKeys);
  };
  combo(cbCreator, "cbCreator", "Utworzył:");
  list(lfUnv, "lfUnv", "Uczelnia:");
  list(lfFac, "lfFac", "Wydział:");
  list(lfIns, "lfIns", "Instytut:");
  combo(cbAssigned, "cbAssigned", "Przypisane:");

  auto* pFilterButtons = PlaceControl<TLigPanel>(this, pFilters, "pFilterButtons", 860, 0, 140, 112);
  pFilterButtons->SetAlign(alRight);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnApplyFilter", 6, 16, 128, 28);
  btnClearFilters = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnClearFilters", 6, 50, 128, 28);
  btnClearFilters->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearFilters->OnClick = [this](TObject*) { ClearFilters(); };

  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 112, 1000, 30);
  pSearch->SetAlign(alTop);
  // AScheme is the position of the matching sort scheme in DoCreate, counted from 0: 1 is the
  // student's surname, 2 the album number, 3 the title. Reordering the AddScheme calls means
  // changing these numbers too.
  const auto search = [&](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, int AScheme) {
    AEdit = PlaceControl<TLigEdit>(this, pSearch, AName, ALeft, 4, 220, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->EnterAsTab = false;
    TLigEdit* edit = AEdit;
    AEdit->OnKeyPress = [this, edit, AScheme](TObject*, QChar& AKey) {
      // Searching starts on Enter (character 13) only; other keys just edit the text.
      if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, AScheme, edit, gThesis, true, false);
    };
  };
  search(eSearchStudent, "eSearchStudent", "Dyplomant :", 4, 1);
  search(eSearchAlbum, "eSearchAlbum", "Album :", 232, 2);
  search(eSearchTitle, "eSearchTitle", "Tytuł :", 460, 3);
  pSearch->SetVisible(false);

  // Both bottom-aligned panels, this one and gbDetails, are created before the grid, which takes
  // the remaining client area.
  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 600, 1000, 40);
  pBottom->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pBottom, "LigNav", 4, 4, 560, 32);
  pButtons = PlaceControl<TLigPanel>(this, pBottom, "pButtons", 870, 0, 130, 40);
  pButtons->SetAlign(alRight);
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 10, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));

  gbDetails = PlaceControl<TLigGroupBox>(this, this, "gbDetails", 0, 500, 1000, 100);
  gbDetails->SetAlign(alBottom);
  gbDetails->SetCaption(QStringLiteral("Szczegóły"));
  cbSem = PlaceControl<TLigComboBox>(this, gbDetails, "cbSem", 8, 18, 300, 22);
  cbSem->SetCaption(QStringLiteral("Semestr :"));
  cbSem->SetCtX(110);
  pfDetailsTeacher = PlaceControl<TLigPickFilter>(this, gbDetails, "pfDetailsTeacher", 320, 18, 420, 22);
  pfDetailsTeacher->SetCaption(QStringLiteral("Promotor:"));
  pfDetailsTeacher->SetCtX(80);
  // Here the field holds the one supervisor of a topic and is not a filter, so it has no caption
  // for "all", and its handler opens the teacher list for a single choice.
  pfDetailsTeacher->SetCaptionAll(QString());
  pfDetailsTeacher->AutoClear = false;
  pfDetailsTeacher->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) {
    PickTeachers(false, AText, AKeys);
  };
  eTitle = PlaceControl<TLigEdit>(this, gbDetails, "eTitle", 8, 44, 980, 22);
  eTitle->SetCaption(QStringLiteral("Tytuł :"));
  // Room for the longer caption below, both boxes starting in line.
  eTitle->SetCtX(130);
  eTitle->SetMaxLength(500);
  // A title may hold an apostrophe (O'Brien): the statements quote it.
  eTitle->SetAcceptQuote(true);
  eForeignTitle = PlaceControl<TLigEdit>(this, gbDetails, "eForeignTitle", 8, 70, 980, 22);
  eForeignTitle->SetCaption(QStringLiteral("Tytuł w j. obc. :"));
  eForeignTitle->SetCtX(130);
  eForeignTitle->SetMaxLength(500);
  eForeignTitle->SetAcceptQuote(true);

  gThesis = PlaceControl<TLigGrid>(this, this, "gThesis", 0, 142, 1000, 358);
  gThesis->SetAlign(alClient);

  ActionList = Make<TActionList>(this);
  // SetFilterModified uses this action and the grid without a null check, so both must exist
  // before a filter control reports a change.
  acApplyFilter = MakeAction(this, ActionList, "acApplyFilter", "", "Zastosowanie aktualnego filtra",
                             [this] { ApplyFilter(); });
  acApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->SetAction(acApplyFilter);
  acSearchAlbum = MakeAction(this, ActionList, "acSearchAlbum", "Ctrl+1", "", [this] { ToggleSearch(eSearchAlbum); });
  acSearchStudent =
      MakeAction(this, ActionList, "acSearchStudent", "Ctrl+2", "", [this] { ToggleSearch(eSearchStudent); });
  OnResize = [this](TObject*) { FrameResize(); };
}

// Sets up the grid's query, columns, sorting and events. The hosts call it after giving the frame
// its parent and before ReloadConfig, which already hands a filter to the grid.
void TframeThesis::DoCreate() {
  TLigGrid* g = gThesis;
  g->SetGridColumns(QString::fromLatin1(kThesisColumns), QString(), QString());
  g->SQL_Table = kThesisTable;
  g->DefineSQL_Fields(QString::fromLatin1(kThesisFields), QString::fromLatin1(kThesisFieldColumns));
  g->SQL_Distinct = sdNever;
  g->SQL_BaseFilter.clear();
  g->SetCachedRows(200);
  // The ID alone identifies a row. InsertTopic returns its key in this form, and the pick list
  // finds remembered rows by it.
  g->DefineKeyColumns(QStringLiteral("ID"));
  // The supervisor's column is merged from three fetched columns, so those must stay in the query
  // although they are hidden below.
  g->SetColumnDataTypeMerged(QStringLiteral("TEACHER_FORMATTED"), QStringLiteral("DEGREE,FORENAME,NAME"),
                             QStringLiteral("| | |"), cmmNormal);
  const char* const titles[][2] = {{"TITLE", "Tytuł"},        {"SEM", "Semestr"},       {"TEACHER_FORMATTED", "Promotor"},
                                   {"CODE", "Kod"},           {"STUD_FORENAME", "Imię"}, {"STUD_NAME", "Nazwisko"},
                                   {"STUD_ALBUM", "Album"}};
  for (const auto& t : titles) g->SetColTitle(QLatin1String(t[0]), QString::fromUtf8(t[1]));
  // Hidden columns still serve the code: CurrentRowChange and UpdateTopic read their cells, and
  // the sort schemes order by them. Blocking their visibility keeps the user from switching them
  // on.
  for (const char* c : {"ID", "STUDENT_ID", "TEACHER_ID", "FOREIGN_TITLE", "FORENAME", "NAME", "DEGREE", "TITLE_SORT",
                        "FOREIGN_TITLE_SORT", "CREATE_TIME"}) {
    g->SetColVisible(QLatin1String(c), false);
    g->SetColBlockedVis(QLatin1String(c), true);
  }
  // Shows dictionary shortcuts in place of the stored numbers. Keys and values are parallel lists
  // split by line feeds, hence the removal of carriage returns. The extra first pair maps key 0 to
  // an empty text, so an unset semester or degree shows as blank. A dictionary that fails is
  // skipped without stopping the other one.
  for (const auto& [column, dic] : {std::pair{"SEM", "DIC_SEM"}, std::pair{"DEGREE", "DIC_DEGREE"}}) {
    try {
      if (const auto d = TDicLibrary::Instance().GetDictionary(QString::fromLatin1(dic)))
        g->SetColumnDataTypeKeysAndValues(QLatin1String(column),
                                          QStringLiteral("0\n") + QString(d->IDs(WithoutZero, AllEntries)).remove(u'\r'),
                                          QStringLiteral("\n") +
                                              QString(d->Shortcuts(WithoutZero, AllEntries, false)).remove(u'\r'));
    } catch (const std::exception&) {
    }
  }
  // In each scheme the lists run in parallel: grid column, SQL expression, a value for that
  // column, data type and direction. Each scheme ends with the ID, which gives rows with equal
  // surnames or titles one fixed order; without it their order between two reads would be
  // undefined.
  auto* s = g->SortSchemeList();
  s->Clear();
  s->AddScheme(QStringLiteral("Semestr, Tytuł"), {"SEM", "TITLE_SORT", "ID"}, {"DT.SEM", "Lower(DT.TITLE)", "DT.ID"},
               {"0", " ", "0"}, {dtInteger, dtString, dtInteger}, {sdDesc, sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Nazwisko dyplomanta"), {"STUD_NAME", "ID"}, {"S.NAME", "DT.ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Nr albumu"), {"STUD_ALBUM", "ID"}, {"S.ALBUM", "DT.ID"}, {"0", "0"},
               {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Tytuł"), {"TITLE_SORT", "ID"}, {"Lower(DT.TITLE)", "DT.ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Tytuł w j. obc."), {"FOREIGN_TITLE_SORT", "ID"}, {"Lower(DT.FOREIGN_TITLE)", "DT.ID"},
               {" ", "0"}, {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Data utworzenia rekordu"), {"CREATE_TIME", "ID"}, {"DT.CREATE_TIME", "DT.ID"},
               {"1900-01-01", "0"}, {dtString, dtInteger}, {sdDesc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Nazwisko i kod prowadzącego"), {"NAME", "CODE", "ID"}, {"T.NAME", "T.CODE", "DT.ID"},
               {" ", " ", "0"}, {dtString, dtString, dtInteger}, {sdAsc, sdAsc, sdAsc}, true);
  // The default is the first scheme, newest semester first and titles alphabetical within it. The
  // search fields address the schemes by these same positions.
  g->QuietChangeSortScheme(0);
  AddRecordInfoPopup(g);
  // The grid asks nothing of its own; DeleteTopics puts a question when diploma records refer to
  // the topics.
  g->ConfirmDelete = false;
  g->OnCurrentRowChange = [this](TObject*) { CurrentRowChange(); };
  g->OnGridStateChange = [this](TObject*, TGridState) { GridStateChange(); };
  g->OnDataValidation = [this](TObject*, bool& APostAllowed) { APostAllowed = ValidateAllControls(gbDetails); };
  // These three handlers replace the grid's own statements, since the rows come from a join while
  // only E_DISSERTATION_THESIS is written. The insert must hand back the new row's key, and an
  // empty one tells that nothing was added.
  g->OnSQLInsert = [this](TObject*, QString& AKeyValues) { AKeyValues = InsertTopic(); };
  g->OnSQLUpdate = [this](TObject*, const QString& AWhere) { UpdateTopic(AWhere); };
  g->OnSQLDelete = [this](TObject*, const QString&) { DeleteTopics(); };
  g->OnSortColumns = [g](TObject*, TSortScheme*) { g->Refresh(); };
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("DT.ID")); };
  TLigButtonSet buttons = 0;
  // Shows each navigator button except onbTool; the pick list later takes more away from this set.
  for (int b = 0; b < NavButtonCount; ++b)
    if (TLigNavBtn(b) != onbTool) buttons |= NavBit(TLigNavBtn(b));
  LigNav->SetVisibleButtons(buttons);
  // The record buttons (and Enter, a double click and Insert, which press
  // them) run the grid's own insert, edit, post, abort and delete; the
  // details box is the editor.
  LigNav->DefaultActionInsert = LigNav->DefaultActionEdit = LigNav->DefaultActionPost = LigNav->DefaultActionAbort =
      LigNav->DefaultActionDelete = true;
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  // Adds to the buttons what the grid cannot do alone: printing, and showing or hiding panels. For
  // insert and edit it only moves the focus to the title, because the default actions above
  // already start the grid's own operation.
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbPrint) PrintThesisTopics();
    if (AButton == onbSearch) ToggleSearch(eSearchStudent);
    if (AButton == onbFilters) pFilters->SetVisible(!pFilters->Visible());
    if (AButton == onbDetails) gbDetails->SetVisible(!gbDetails->Visible());
    if ((AButton == onbInsert || AButton == onbEdit) && eTitle->CanFocus()) eTitle->SetFocus();
  };
  // The details box starts read-only; from here on GridStateChange opens it for inserting and
  // editing and closes it again.
  EnableLigControls(gbDetails, false);
}

// Refills the filter lists and puts the filter back to its starting state. Each dictionary is
// guarded on its own, so one that fails does not keep the others from loading. The modified flags
// are cleared at the end because filling the controls may itself count as a change.
void TframeThesis::ReloadConfig() {
  try {
    TOOL_FillFilterFromDictionary(lfSem, QStringLiteral("DIC_SEM"), QString(), false, false);
  } catch (const std::exception&) {
  }
  FillUnitsFilter(lfUnv, 0);
  FillUnitsFilter(lfFac, 1);
  FillUnitsFilter(lfIns, 2);
  const QString semester = TASettings() ? TASettings()->CurSem.trimmed() : QString();
  try {
    TOOL_FillComboFromDictionaryAndSelect(cbSem, QStringLiteral("DIC_SEM"), false, true, false, QString(), QString(),
                                          semester);
  } catch (const std::exception&) {
  }
  while (cbCreator->Items().Count() > 0) cbCreator->DeleteItem(0);
  cbCreator->AddItem(QStringLiteral("Wszyscy"), QString());
  // The key carries its operator, for example "=17" for user code 17. BuildThesisFilter rebuilds
  // the same text to recognise it, so a change of format here without one there would silently
  // drop the condition.
  cbCreator->AddItem(QStringLiteral("Zalogowany użytkownik"), QStringLiteral("=") + QString::number(CurrentUser().UserCode()));
  cbCreator->SetItemIndex(0);
  while (cbAssigned->Items().Count() > 0) cbAssigned->DeleteItem(0);
  cbAssigned->AddItem(QStringLiteral("Wszystkie"), QString());
  // A topic without a student has STUDENT_ID -1, so "Tak" means any other value. Both keys are
  // repeated word for word in BuildThesisFilter.
  cbAssigned->AddItem(QStringLiteral("Tak"), QStringLiteral("<> -1"));
  cbAssigned->AddItem(QStringLiteral("Nie"), QStringLiteral("= -1"));
  cbAssigned->SetItemIndex(0);
  TOOL_ArrangeFilterPanel(pBasic, false);
  gThesis->SetSQL_Filter(BuildThesisFilter());
  ClearModifiedFlags(pBasic);
  SetFilterModified(false);
  TLigFrame::ReloadConfig();
}

// Drops the frame's hold on the last shown thesis; the hosts call it from BeforeDestruction.
void TframeThesis::DoDestroy() { FDissertationThesis = EmptyDissertationThesis(); }

void TframeThesis::FrameResize() {
  TOOL_ArrangeFilterPanel(pBasic, false);
  // Shares out the width left after a margin of 10. With a grid 1010 wide, x is 1000 and the title
  // gets 400, the supervisor 150, and code, semester and album 80 each. The columns of the
  // student's names are not set here. Before the grid has a usable width nothing is changed.
  const int x = gThesis->Width() - 10;
  if (x <= 0) return;
  gThesis->SetColWidth(QStringLiteral("TITLE"), int(std::lround(x * 0.40)));
  gThesis->SetColWidth(QStringLiteral("TEACHER_FORMATTED"), int(std::lround(x * 0.15)));
  for (const char* c : {"CODE", "SEM", "STUD_ALBUM"}) gThesis->SetColWidth(QLatin1String(c), int(std::lround(x * 0.08)));
}

// Keeps three things in step: the flag, the apply action and the darkened grid, which shows that
// the rows no longer match the filter controls.
void TframeThesis::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  gThesis->SetDarkenGrid(AValue);
}

// Turns the filter controls into one WHERE text without running it. With "Nie" in cbAssigned and
// teachers 4 and 9 picked, it adds DT.STUDENT_ID = -1 and DT.TEACHER_ID in (4,9). Controls left at
// "all" add nothing. If a step throws, the user gets a message and the conditions gathered up to
// then are returned.
QString TframeThesis::BuildThesisFilter() {
  QString where;
  try {
    lfSem->BuildFilter(QStringLiteral("DT.SEM"), where);
    // Only the combos' own keys reach the statement.
    if (const QString k = FixedKey(cbAssigned, {QStringLiteral("<> -1"), QStringLiteral("= -1")}); !k.isEmpty())
      where = AddWhereCondition(where, QStringLiteral(" and DT.STUDENT_ID ") + k);
    if (const QString k = FixedKey(cbCreator, {QStringLiteral("=") + QString::number(CurrentUser().UserCode())});
        !k.isEmpty())
      where = AddWhereCondition(where, QStringLiteral(" and DT.CREATE_USER") + k);
    // The second test keeps an empty key list from producing "in ()", which is not valid SQL.
    if (!pfTeacher->IsAllSelected() && !NumberList(pfTeacher->KeyValues()).isEmpty())
      where = AddWhereCondition(where, QStringLiteral(" and DT.TEACHER_ID in (%1)").arg(NumberList(pfTeacher->KeyValues())));
    if (!pfStudent->IsAllSelected() && !NumberList(pfStudent->KeyValues()).isEmpty())
      where = AddWhereCondition(where, QStringLiteral(" and DT.STUDENT_ID in (%1)").arg(NumberList(pfStudent->KeyValues())));
    // These three compare the units of the supervisor, through the joined teacher row, and not
    // those of the student.
    lfUnv->BuildFilter(QStringLiteral("T.DUNV"), where);
    lfFac->BuildFilter(QStringLiteral("T.DFAC"), where);
    lfIns->BuildFilter(QStringLiteral("T.DINS"), where);
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
  }
  // Added outside the try block so that a restriction set by the host, such as free topics only in
  // PickThesis, holds even when a user's filter could not be prepared.
  if (!gThesis->SQL_BaseFilter.trimmed().isEmpty())
    where = AddWhereCondition(where, QStringLiteral(" and ") + gThesis->SQL_BaseFilter);
  return where;
}

// The flags are cleared only after the new filter was handed over and the rows reloaded; the grid
// then loses its darkening and takes the focus.
void TframeThesis::ApplyFilter() {
  gThesis->SetSQL_Filter(BuildThesisFilter());
  gThesis->Refresh();
  ClearModifiedFlags(pBasic);
  SetFilterModified(false);
  if (gThesis->CanFocus()) gThesis->SetFocus();
}

// Resets the controls only. The grid keeps its rows until ApplyFilter runs, so the modified state
// is computed anew and not simply switched off.
void TframeThesis::ClearFilters() {
  ResetFilterControls(pBasic);
  for (TLigFilter* f : {lfSem, lfUnv, lfFac, lfIns}) f->Reset();
  pfTeacher->Reset();
  pfStudent->Reset();
  cbCreator->SetItemIndex(0);
  cbAssigned->SetItemIndex(0);
  SetFilterModified(AnyControlModified(pBasic));
}

// AEdit matters only when the panel opens. With the panel already open, the shortcut of either
// field closes it and does not move the focus between fields.
void TframeThesis::ToggleSearch(TLigEdit* AEdit) {
  pSearch->SetVisible(!pSearch->Visible());
  if (pSearch->Visible() && AEdit->CanFocus()) AEdit->SetFocus();
}

// The frame's shortcuts live in its own action list, so a host window has to pass keys on to it,
// as both windows below do.
bool TframeThesis::IsShortCut(Word AKey, TShiftState AShift) { return ActionList->IsShortCut(ShortCut(AKey, AShift)); }

void TframeThesis::PickTeachers(bool AMulti, QString& AText, QString& AKeys) {
  PickDissertationTeachers(this, AMulti, AText, AKeys);
}

// Copies the current row into the details box and into FDissertationThesis. It acts only while
// browsing, since during an insert or edit it would overwrite what the user is typing. An empty
// grid clears the box and leaves the empty thesis in place of the previous row's one.
void TframeThesis::CurrentRowChange() {
  if (gThesis->GridState() != gsBrowsing) return;
  TLigGrid* g = gThesis;
  if (g->CachedRowsCurrent() <= 0) {
    ClearControls(gbDetails);
    FDissertationThesis = EmptyDissertationThesis();
    return;
  }
  const auto cell = [g](const char* AColumn) { return g->GetCurrentRowCell(QLatin1String(AColumn)); };
  auto t = std::make_shared<TDissertationThesis>();
  t->ID = cell("ID").trimmed().toInt();
  t->Semester = cell("SEM").trimmed().toInt();
  t->Title = cell("TITLE").trimmed();
  t->ForeignTitle = cell("FOREIGN_TITLE").trimmed();
  // A missing or unreadable student becomes -1, the same value that marks an unassigned topic in
  // the table.
  t->StudentData.ID = StrToIntDef(cell("STUDENT_ID").trimmed(), -1);
  // The teacher's code comes from the left join, so an empty one is taken to mean that no teacher
  // row matched. The thesis then has no teacher, and the supervisor field is emptied below.
  if (!cell("CODE").trimmed().isEmpty()) {
    auto teacher = std::make_shared<TTeacher>();
    teacher->ID = cell("TEACHER_ID").trimmed().toInt();
    teacher->Code = cell("CODE").trimmed();
    teacher->Name = cell("NAME").trimmed();
    teacher->Forename = cell("FORENAME").trimmed();
    teacher->Degree = cell("DEGREE").trimmed().toInt();
    t->SetTeacher(teacher);
  }
  cbSem->SelectItemByKey(t->Semester);
  eTitle->SetText(t->Title);
  eForeignTitle->SetText(t->ForeignTitle);
  const TTeacherPtr& teacher = t->Teacher();
  pfDetailsTeacher->SetText(IsNullTeacher(teacher) ? QString() : teacher->GetTeacherFormatted(QString(), nullptr, false));
  pfDetailsTeacher->SetKeyValues(IsNullTeacher(teacher) ? QString() : QString::number(teacher->ID));
  FDissertationThesis = std::make_shared<TDissertationThesis>(*t);
}

// Ties the details box to the grid's state. Entering an insert empties the box and sets defaults;
// coming back to browsing reloads the current row, which also discards the typed values after an
// abort.
void TframeThesis::GridStateChange() {
  const TGridState state = gThesis->GridState();
  const bool editing = state == gsInserting || state == gsEditing;
  // Done before the focus is set at the end, as the title must be enabled to take it.
  EnableLigControls(gbDetails, editing);
  if (state == gsInserting) {
    ClearControls(gbDetails);
    // The supervisor of the row shown before is no default: only the
    // filter's choice is.
    pfDetailsTeacher->SetText(QString());
    pfDetailsTeacher->SetKeyValues(QString());
    if (TASettings()) cbSem->SelectItemByKey(TASettings()->CurSem.trimmed());
    // A new topic takes the supervisor chosen in the filter.
    if (!pfTeacher->IsAllSelected()) {
      pfDetailsTeacher->SetText(pfTeacher->Text());
      pfDetailsTeacher->SetKeyValues(pfTeacher->KeyValues());
    }
  } else if (state == gsBrowsing) {
    CurrentRowChange();
  }
  if (editing && eTitle->CanFocus()) eTitle->SetFocus();
}

// Writes the new topic and returns its ID as text for the grid to use as the row's key, or an
// empty text when the database gave no positive ID.
QString TframeThesis::InsertTopic() {
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("TITLE"), eTitle->Text().trimmed());
  uis.Put(QStringLiteral("FOREIGN_TITLE"), eForeignTitle->Text().trimmed());
  // Only the first key is stored, since the field may have taken several from the filter: "12,15"
  // saves teacher 12. An empty field saves 0.
  uis.Put(QStringLiteral("TEACHER_ID"), StrToIntDef(pfDetailsTeacher->KeyValues().section(u',', 0, 0).trimmed(), 0));
  // A new topic starts without a student; -1 is what the "Nie" filter and the picking of free
  // topics look for.
  uis.Put(QStringLiteral("STUDENT_ID"), -1);
  uis.Put(QStringLiteral("SEM"), StrToIntDef(cbSem->SelectedKey().trimmed(), 0));
  const int id = uis.InsertGetID(QStringLiteral("E_DISSERTATION_THESIS"), tfWithFooter);
  return id > 0 ? QString::number(id) : QString();
}

// Saves the edited fields of the current row. STUDENT_ID is left out on purpose of the field list,
// so an edit keeps the topic's student. The row is found by the ID in the grid's current row, not
// by the condition the grid passes in.
void TframeThesis::UpdateTopic(const QString& AWhere) {
  TUpdateInsertSQL uis;
  uis.Put(QStringLiteral("TITLE"), eTitle->Text().trimmed());
  uis.Put(QStringLiteral("FOREIGN_TITLE"), eForeignTitle->Text().trimmed());
  uis.Put(QStringLiteral("TEACHER_ID"), StrToIntDef(pfDetailsTeacher->KeyValues().section(u',', 0, 0).trimmed(), 0));
  uis.Put(QStringLiteral("SEM"), StrToIntDef(cbSem->SelectedKey().trimmed(), 0));
  uis.Update(QStringLiteral("E_DISSERTATION_THESIS"),
             QStringLiteral("ID=%1").arg(gThesis->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt()),
             tfWithFooter);
  (void)AWhere;
}

// Deletes the selected topics, or the current one when nothing is selected. It first gathers the
// IDs, asks if diploma records use them, and then unlinks and deletes in one transaction.
void TframeThesis::DeleteTopics() {
  QStringList ids;
  if (gThesis->IsAnyRowSelected()) {
    // The IDs are read through the selection's query and not from the cached rows. If that read
    // fails, the list stays null and the method ends with nothing changed.
    std::unique_ptr<TDbTable> rows;
    try {
      rows = SelectionTable(gThesis, QStringLiteral("DT.ID"), QString(), QStringLiteral("Przygotowywanie danych."),
                            QStringLiteral("DT.ID"), drmNormal, QString());
    } catch (const std::exception& e) {
      MsgError(QString::fromUtf8(e.what()));
    }
    if (!rows) return;
    for (TDbRecord* r : *rows) ids << QString::number(r->GetAsInteger(QStringLiteral("ID")));
  } else if (gThesis->CachedRowsCurrent() > 0) {
    // Nothing selected: the current row, never every row under the filter.
    ids << QString::number(gThesis->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt());
  }
  // Without this an empty list would reach the statements below as "IN ()".
  if (ids.isEmpty()) return;
  const QString in = ids.join(u',');
  // One question covers the whole selection: a single linked topic among ten is enough to ask, and
  // refusing keeps all ten.
  const bool used = QUICK_Select(QStringLiteral("ID"), QStringLiteral("E_DISSERTATION"),
                                 QStringLiteral("THESIS_ID IN (%1)").arg(in));
  if (used && !MsgQuestion(QStringLiteral("Istnieją powiązania w innych strukturach: [b]%1[/b].||Czy kontynuować "
                                          "operację?").arg("prace dyplomowe")))
    return;
  // Errors are to reach the user once, through the message in the catch block. The earlier setting
  // is restored after the block, which both the success and the failure path reach because the
  // exception is not passed on.
  const bool quiet = AP::ReportErrors;
  AP::ReportErrors = false;
  try {
    if (!SQL::BeginTransaction()) throw Exception(QStringLiteral("Nie można rozpocząć transakcji"));
    // Links are set to 0 before the topics go, within the same transaction, so a failure brings
    // back both and no diploma record is left pointing at a deleted topic.
    if (used) {
      TUpdateInsertSQL uis;
      uis.Put(QStringLiteral("THESIS_ID"), 0);
      uis.UpdateE(QStringLiteral("E_DISSERTATION"), QStringLiteral("THESIS_ID IN (%1)").arg(in), tfWithFooter);
    }
    SQL::DeleteE(QStringLiteral("E_DISSERTATION_THESIS"), QStringLiteral("ID IN (%1)").arg(in), true);
    if (!SQL::Commit()) throw Exception(QStringLiteral("Błąd zatwierdzania transakcji"));
  } catch (const std::exception& e) {
    SQL::RollBack();
    // Nothing was deleted; the user learns why.
    MsgError(QStringLiteral("Nie udało się usunąć tematów prac.||") + QString::fromUtf8(e.what()));
  }
  AP::ReportErrors = quiet;
  // The selection may name rows that no longer exist, so it is dropped before the reload; this
  // happens after a failed deletion as well.
  gThesis->DeselectAllRows();
  gThesis->Refresh();
}

// Publishes the selection to the shared variable store and lets the user choose a template to
// print.
void TframeThesis::PrintThesisTopics() {
  const QString group = QStringLiteral("VARGRP_DISSERTATION_THESIS");
  TVariableCUBE& store = VariableCUBE();
  // The store is shared, so the guard removes the group on each way out, a failed read included.
  // Set up before anything is added, it runs only after the printing call has returned.
  auto done = qScopeGuard([&store, group] { store.RemoveVariablesInGroup(group); });
  std::unique_ptr<TDbTable> rows;
  try {
    rows = SelectionTable(gThesis, QStringLiteral("DT.ID"),
                          QStringLiteral("DT.SEM,DT.TITLE,DT.FOREIGN_TITLE,DT.TEACHER_ID,DT.STUDENT_ID,T.FORENAME,T.NAME,"
                                         "T.CODE,T.DEGREE,S.NAME,S.FORENAME,S.ALBUM"),
                          QStringLiteral("Odczyt danych..."), QStringLiteral("DT.ID"), drmNormal, QString());
  } catch (const std::exception& e) {
    MsgError(QString::fromUtf8(e.what()));
  }
  if (!rows) return;
  AddDBListsFromDBTable(rows.get(), QString(), group, QStringLiteral("---"), QString());
  // Besides the rows already read, the template gets the table, condition and order of the
  // selection as text, in the same aliases as kThesisTable.
  store.AddVariableString(QStringLiteral("PRN_STUDENTS_TABLE"), gThesis->SQL_Table, group);
  store.AddVariableString(QStringLiteral("PRN_STUDENTS_WHERE"), gThesis->SQL_SelectionWhere(), group);
  store.AddVariableString(QStringLiteral("PRN_STUDENTS_ORDER"), gThesis->SQL_Order(), group);
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("1"), QStringLiteral("5"), 0);
}

// ------------------------------------------------------------ list window

TfrmDissertationThesisList::TfrmDissertationThesisList(TComponent* AOwner, TFormStyle AStyle)
    : TLigForm(AOwner, AStyle) {}

// The frame gets its parent and alignment first, then DoCreate builds the grid; its controls are
// adjusted next, and ReloadConfig loads the lists last.
void TfrmDissertationThesisList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDissertationThesisList"));
  SetCaption(QStringLiteral("Lista tematów prac"));
  SetBounds(0, 0, 1000, 640);
  KeyPreview = true;
  frameThesis = Make<TframeThesis>(this);
  frameThesis->SetName(QStringLiteral("frameThesis"));
  frameThesis->SetParent(this);
  frameThesis->SetAlign(alClient);
  frameThesis->DoCreate();
  frameThesis->eTitle->SetRequired(true);
  frameThesis->btnClose->OnClick = [this](TObject*) { Close(); };
  // The window frees itself on closing, so no pointer to it may be used after that.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  ReloadConfig();
  frameThesis->ReloadConfig();
}

// The frame lets go of its thesis while it still exists, before the inherited destruction goes on.
void TfrmDissertationThesisList::BeforeDestruction() {
  if (frameThesis) frameThesis->DoDestroy();
  TLigForm::BeforeDestruction();
}

bool TfrmDissertationThesisList::IsShortCut(Word AKey, TShiftState AShift) {
  // The form's own shortcuts go first; the frame is asked only when the form did not use the key.
  return TLigForm::IsShortCut(AKey, AShift) || (frameThesis && frameThesis->IsShortCut(AKey, AShift));
}

// -------------------------------------------------------------- pick list

QString& TfrmThesisPicklist::LastKeys() {
  // One value for the whole program run, shared by each pick list opened. btnChooseClick writes
  // it, and the next window uses it to find the same topics again.
  static QString keys;
  return keys;
}

TfrmThesisPicklist::TfrmThesisPicklist(TComponent* AOwner) : TLigForm(AOwner) {}

// Hosts the same frame as the list window but swaps the close button for choose and cancel, and
// removes the navigator buttons not wanted while picking. Inserting and editing stay available, so
// a missing topic can be added on the spot.
void TfrmThesisPicklist::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmThesisPicklist"));
  SetCaption(QStringLiteral("Lista wyboru tematu"));
  Position = poScreenCenter;
  SetBounds(0, 0, 1000, 620);
  frameThesis = Make<TframeThesis>(this);
  frameThesis->SetName(QStringLiteral("frameThesis"));
  frameThesis->SetParent(this);
  frameThesis->SetAlign(alClient);
  frameThesis->DoCreate();
  TLigButtonSet hidden = NavBit(onbJumpUp) | NavBit(onbJumpDown) | NavBit(onbDelete) | NavBit(onbPrint) |
                         NavBit(onbTool);
  // Masks the frame's present set instead of giving a new one, so whatever DoCreate left out stays
  // out.
  frameThesis->LigNav->SetVisibleButtons(frameThesis->LigNav->VisibleButtons() & ~hidden);
  frameThesis->gbDetails->SetVisible(true);
  frameThesis->pButtons->SetVisible(false);
  pPickButtons = PlaceControl<TLigPanel>(this, frameThesis->pBottom, "pPickButtons", 760, 2, 236, 36);
  pPickButtons->SetAlign(alRight);
  btnChoose = PlaceControl<TLigBitBtn>(this, pPickButtons, "btnChoose", 4, 2, 110, 31);
  btnChoose->SetCaption(QStringLiteral("Wybierz"));
  btnChoose->OnClick = [this](TObject*) { btnChooseClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, pPickButtons, "btnCancel", 120, 2, 110, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) {
    Choosen = false;
    SetModalResult(mrCancel);
  };
  // The last choice can be restored only when rows have been read, hence this event and not the
  // construction. A key not found, for example because the filter excludes its topic, is skipped.
  frameThesis->gThesis->OnAfterFirstRequest = [this](TObject*) {
    TLigGrid* g = frameThesis->gThesis;
    const QStringList keys = LastKeys().split(u',', Qt::SkipEmptyParts);
    for (const QString& key : keys) {
      const int row = g->FindRowWithKeyValues(key);
      if (row <= 0) continue;
      // With multiple choice the remembered rows are selected again, and rows already selected are
      // left alone; with single choice the cursor moves to the row. Selection works on grid rows,
      // the search on data rows, hence the conversion.
      if (g->SelectingAllowed) {
        if (!g->RowIsSelected(g->GridRowOfDataRow(row))) g->AddSelectedRows(g->GridRowOfDataRow(row), g->GridRowOfDataRow(row));
      } else {
        g->GoToDataRow(row);
      }
    }
  };
  frameThesis->ReloadConfig();
}

void TfrmThesisPicklist::BeforeDestruction() {
  if (frameThesis) frameThesis->DoDestroy();
  TLigForm::BeforeDestruction();
}

bool TfrmThesisPicklist::IsShortCut(Word AKey, TShiftState AShift) {
  return TLigForm::IsShortCut(AKey, AShift) || (frameThesis && frameThesis->IsShortCut(AKey, AShift));
}

// Clearing Choosen first makes closing the window in any other way than the choose button count as
// no choice. The selection mode is set before showing, because the restoring of the last choice
// depends on it.
int TfrmThesisPicklist::ShowModal(bool AMultiChoice) {
  Choosen = false;
  frameThesis->gThesis->SetSelectingAllowed(AMultiChoice);
  return TLigForm::ShowModal();
}

// Remembers the IDs of the selected rows among those cached, or of the current row when none is
// selected: rows 12 and 15 give "12,15". An empty grid stores an empty text and still closes with
// mrOk, so a caller has to check for an empty thesis, as PickThesis does.
void TfrmThesisPicklist::btnChooseClick() {
  Choosen = true;
  TLigGrid* g = frameThesis->gThesis;
  QStringList keys;
  if (g->IsAnyRowSelected()) {
    for (int r = 1; r <= g->CachedRowsCurrent(); ++r)
      if (g->RowIsSelected(g->GridRowOfDataRow(r))) keys << g->KeyValuesOfRow(r).trimmed();
  } else if (g->CachedRowsCurrent() > 0) {
    keys << g->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  }
  LastKeys() = keys.join(u',');
  SetModalResult(mrOk);
}

namespace {

// Runs the pick list for one topic and returns a copy of it, or null when the user cancelled or no
// topic was there. The semester and the supervisor only preset the filter, and the user can change
// them in the window.
TDissertationThesisPtr PickThesis(TComponent* AOwner, int ASemester, const TTeacher* ASupervisor, bool AAllowTaken) {
  auto* pick = Make<TfrmThesisPicklist>(AOwner);
  auto free = qScopeGuard([pick] { pick->Free(); });
  TframeThesis* f = pick->frameThesis;
  f->cbAssigned->SetItemIndex(0);
  f->lfSem->SelectKey(QString::number(ASemester));
  if (ASupervisor) {
    f->pfTeacher->SetKeyValues(QString::number(ASupervisor->ID));
    f->pfTeacher->SetText(ASupervisor->GetTeacherFormatted(QString(), nullptr, false));
  }
  // Only the title search is kept, moved to the left into the freed space.
  f->eSearchAlbum->SetVisible(false);
  f->eSearchStudent->SetVisible(false);
  f->eSearchTitle->SetLeft(40);
  // Free topics are enforced through the base filter, which the user's filter controls cannot
  // lift. The "Przypisane" combo is hidden, since it could only repeat or contradict that
  // condition.
  if (!AAllowTaken) {
    f->gThesis->SQL_BaseFilter = QStringLiteral("DT.STUDENT_ID = -1");
    f->cbAssigned->SetVisible(false);
  }
  // The window built its filter during construction, before the presets above, so it has to be
  // built again before showing.
  f->gThesis->SetSQL_Filter(f->BuildThesisFilter());
  pick->ShowModal(false);
  if (!pick->Choosen || IsEmptyThesis(pick->DissertationThesis().get())) return nullptr;
  // The copy is made before the guard frees the window, so the result does not depend on the
  // frame's lifetime.
  return std::make_shared<TDissertationThesis>(*pick->DissertationThesis());
}

}  // namespace

// Other code reaches the pick list through this hook without including this unit's header; after
// the removal the hook is null.
void InstallThesisPickHook() { PickDissertationThesisHook = PickThesis; }

void RemoveThesisPickHook() { PickDissertationThesisHook = nullptr; }

// ------------------------------------------------------ teacher data dialog

TfrmEditDissertationTeacher::TfrmEditDissertationTeacher(TComponent* AOwner) : TLigForm(AOwner) {}

TfrmEditDissertationTeacher::~TfrmEditDissertationTeacher() = default;

// Builds the fields and routes the closing of the window through ConfirmClose, so changes are
// asked about however it is closed.
void TfrmEditDissertationTeacher::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmEditDissertationTeacher"));
  SetCaption(QStringLiteral("Edycja danych prowadzącego"));
  SetBounds(0, 0, 420, 220);
  Position = poMainFormCenter;
  const auto edit = [this](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ATop, int AMax) {
    AEdit = PlaceControl<TLigEdit>(this, this, AName, 10, ATop, 390, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->SetCtX(100);
    AEdit->SetMaxLength(AMax);
  };
  edit(eCode, "eCode", "Kod :", 10, 8);
  edit(eForename, "eForename", "Imię :", 36, 30);
  edit(eName, "eName", "Nazwisko :", 62, 30);
  cbDegree = PlaceControl<TLigComboBox>(this, this, "cbDegree", 10, 88, 390, 22);
  cbDegree->SetCaption(QStringLiteral("Tytuł :"));
  cbDegree->SetCtX(100);
  cbEngagement = PlaceControl<TLigComboBox>(this, this, "cbEngagement", 10, 114, 390, 22);
  cbEngagement->SetCaption(QStringLiteral("Stanowisko :"));
  cbEngagement->SetCtX(100);
  btnSave = PlaceControl<TLigBitBtn>(this, this, "btnSave", 170, 160, 110, 31);
  btnSave->SetCaption(QStringLiteral("&Zapisz"));
  btnSave->OnClick = [this](TObject*) { btnSaveClick(); };
  btnCancel = PlaceControl<TLigBitBtn>(this, this, "btnCancel", 290, 160, 110, 31);
  btnCancel->SetCaption(QStringLiteral("Anuluj"));
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };
  OnCloseQuery = [this](TObject*, bool& ACanClose) { ACanClose = ConfirmClose(); };
}

// Keeps the caller's pointer without owning it, so the object must live until the dialog is done.
// Editing goes to a private copy, and the original changes only in btnSaveClick. FSaved is reset
// so that a dialog used again asks about changes anew.
void TfrmEditDissertationTeacher::SetTeacher(TTeacher* ATeacher) {
  FteacherOriginal = ATeacher;
  FteacherModified = ATeacher ? std::make_unique<TTeacher>(*ATeacher) : nullptr;
  FSaved = false;
  ShowTeacher();
}

// Fills both combos before selecting in them, because a key can be selected only once its item
// exists. Without a teacher the combos are filled and the fields stay as they are.
void TfrmEditDissertationTeacher::ShowTeacher() {
  try {
    TOOL_FillComboFromDictionary(cbDegree, QStringLiteral("DIC_DEGREE"), true, false, false, QString(), QString(), -1);
  } catch (const std::exception&) {
  }
  while (cbEngagement->Items().Count() > 0) cbEngagement->DeleteItem(0);
  if (TTDic_TchEng* eng = TTDictionary::GetTDicTchEng()) {
    // The dictionary is loaded on first need. NME is the text shown and CD the key, which
    // TakeControls later reads back as a number.
    if (!eng->IsLoaded()) eng->Load();
    for (int r = 0; r < eng->Count(); ++r) {
      const TDbRecord* rec = eng->GetRecordByNumber(r);
      cbEngagement->AddItem(rec->GetValue(QStringLiteral("NME")).trimmed(), rec->GetValue(QStringLiteral("CD")).trimmed());
    }
  }
  if (!FteacherModified) return;
  eCode->SetText(FteacherModified->Code);
  eForename->SetText(FteacherModified->Forename);
  eName->SetText(FteacherModified->Name);
  cbDegree->SelectItemByKey(FteacherModified->Degree);
  cbEngagement->SelectItemByKey(FteacherModified->Engagement);
}

// Moves the fields into the copy, trimmed; a combo without a usable key gives 0. It has to run
// before CopyDiffers, which compares the objects and not the controls.
void TfrmEditDissertationTeacher::TakeControls() {
  if (!FteacherModified) return;
  FteacherModified->Code = eCode->Text().trimmed();
  FteacherModified->Forename = eForename->Text().trimmed();
  FteacherModified->Name = eName->Text().trimmed();
  FteacherModified->Degree = StrToIntDef(cbDegree->SelectedKey().trimmed(), 0);
  FteacherModified->Engagement = StrToIntDef(cbEngagement->SelectedKey().trimmed(), 0);
}

// Without a teacher there is nothing to compare, so the answer is no and the dialog closes without
// asking.
bool TfrmEditDissertationTeacher::CopyDiffers() const {
  return FteacherModified && FteacherOriginal && !FteacherModified->Equals(*FteacherOriginal);
}

// Writes only the five edited fields back, so the rest of the caller's object is not touched.
// Nothing goes to the database here. FSaved then lets the closing pass without a question.
void TfrmEditDissertationTeacher::btnSaveClick() {
  TakeControls();
  if (CopyDiffers()) {
    FteacherOriginal->Code = FteacherModified->Code;
    FteacherOriginal->Forename = FteacherModified->Forename;
    FteacherOriginal->Name = FteacherModified->Name;
    FteacherOriginal->Degree = FteacherModified->Degree;
    FteacherOriginal->Engagement = FteacherModified->Engagement;
  }
  FSaved = true;
  SetModalResult(mrOk);
}

void TfrmEditDissertationTeacher::btnCancelClick() {
  TakeControls();
  // When the user declines to drop the changes, the dialog stays open with no modal result set.
  if (!ConfirmClose()) return;
  FSaved = true;  // asked already: the closing asks nothing more
  SetModalResult(mrCancel);
}

// Tells whether the window may close. It agrees at once after a save or a confirmed cancel, then
// takes in the fields and agrees if nothing differs, and only otherwise asks.
bool TfrmEditDissertationTeacher::ConfirmClose() {
  if (FSaved) return true;
  TakeControls();
  if (!CopyDiffers()) return true;
  return MsgQuestion(QStringLiteral("[b]UWAGA:[/b] Dane [b]%1[/b] zostały zmodyfikowane.||Kontynuować anulując "
                                    "zmiany?").arg("prowadzącego"));
}

void RegisterDissertationThesisListWindow() {
  // Registers a factory that opens the list as an MDI child, and a test that recognises an open
  // window of this kind by its class.
  RegisterFormKind(
      DissertationThesisListFormKind,
      [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmDissertationThesisList>(AOwner, fsMDIChild); },
      [](const TCustomForm* AForm) { return dynamic_cast<const TfrmDissertationThesisList*>(AForm) != nullptr; });
}
