/*
 * Shows the logged printouts in a grid and lets the user filter, search and delete them.
 * AfterConstruction builds the controls and fills the filter lists, and DoShow loads the first
 * rows. A change in the filter panel only marks the filter as modified and darkens the grid; the
 * rows change when ApplyFilter turns the panel into an SQL condition and refreshes. FCreating
 * holds back the change handlers until the whole window exists, because they use controls that are
 * created later than the filters.
 */
#include "printouts/windows/taPrintoutLog.h"

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/utils/DbConvert.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"

namespace {

// The faculty's own row of D_MAJORS gives its name; it is the row of the
// student's university too (faculty numbers repeat across universities).
const char* const kLogTable =
    "G_PRINTOUT_LOG L LEFT JOIN E_STUDENTS S ON L.STUD_ID = S.ID  LEFT JOIN G_TEMPLATES TEMPL ON TEMPL.ID = "
    "L.TEMPLATE_ID  LEFT JOIN G_USERS U ON L.PUSER = U.CODE  LEFT JOIN D_MAJORS D ON S.FAC = D.FAC  AND (D.UNV = "
    "S.UNV) AND (D.MJR=0) AND (D.SPC=0) AND (D.SPZ=0) ";

// The ids chosen in a filter, each a whole number; empty when it restricts nothing.
QString ChosenIDs(const TLigFilter* AFilter) {
  // A filter with nothing ticked gives an empty text as well, so the callers add no condition for
  // it. That agrees with the captions, which read the same for "all" and "none".
  if (AFilter->All()) return QString();
  QStringList ids;
  // The ids end up inside an SQL IN list, so each is rebuilt from a number: " 12, 7" becomes
  // "12,7", and a part that is not a number becomes 0.
  for (const QString& id : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
    ids << QString::number(id.trimmed().toLongLong());
  return ids.join(u',');
}

// A table's two columns as the filter's ids, names and short names (the id).
void FillFromTable(TLigFilter* AFilter, const QString& AStatement, const QString& AFields, const QString& ATable,
                   const QString& AOrder, const QString& AWait) {
  // AFields must name the id column first and the name column second, as the rows are read by
  // position.
  TRows rows;
  WaitStart(AWait);
  const bool read = TOOL_SelectRows(AStatement, AFields, ATable, QString(), AOrder, rows);
  WaitEnd();
  QStringList ids, names;
  // After a failed read the lists stay empty and the filter is still initialised, just without
  // items.
  if (read)
    for (const QStringList& row : rows) {
      ids << row.value(0).trimmed();
      names << row.value(1).trimmed();
    }
  // The lists are passed as parallel texts with one entry per line, so the ids, names and short
  // names must keep the same order and length.
  TOOL_InitFilterItems(AFilter, ids.join(QStringLiteral("\r\n")), names.join(QStringLiteral("\r\n")),
                       ids.join(QStringLiteral("\r\n")), QString(), false, false);
}

QString Day(TDateTime AValue) { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue); }

}  // namespace

TfrmPrintoutLog::TfrmPrintoutLog(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

// The order matters here: the filter handlers are wired before btnApplyFilter and gLog exist, and
// stay idle only because FCreating is true until the last line.
void TfrmPrintoutLog::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPrintoutLog"));
  SetCaption(QStringLiteral("Rejestr wydruków"));
  SetBounds(0, 0, 800, 520);
  // Closing frees the window instead of hiding it, so no pointer to it may be kept after that.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };

  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 800, 60);
  pFilters->SetAlign(alTop);
  // Creates one check-list filter and stores it in the member passed by reference. All three
  // events lead to FilterChanged, which works out the state anew each time, so several events for
  // one change do no harm.
  const auto filter = [this](TLigFilter*& AFilter, const char* AName, const char* ACaption, const char* AAll, int ALeft,
                             int ATop) {
    AFilter = PlaceControl<TLigFilter>(this, pFilters, AName, ALeft, ATop, 250, 22);
    AFilter->SetCaption(QString::fromUtf8(ACaption));
    AFilter->SetCaptionAll(QString::fromUtf8(AAll));
    AFilter->SetCaptionNone(QString::fromUtf8(AAll));
    AFilter->OnChange = [this](TObject*) { FilterChanged(); };
    AFilter->OnCloseUp = [this](TObject*) { FilterChanged(); };
    AFilter->OnModifiedChanged = [this](TObject*) { FilterChanged(); };
  };
  filter(cbPrint, "cbPrint", "Wydruk:", "Wszystkie", 90, 4);
  filter(cbFac, "cbFac", "Wydział:", "Wszystkie", 90, 32);
  filter(cbUser, "cbUser", "Użytkownik:", "Wszyscy", 440, 4);
  orfPrintDate = PlaceControl<TLigRangeFilter>(this, pFilters, "orfPrintDate", 440, 32, 250, 22);
  orfPrintDate->SetCaption(QStringLiteral("Czas wydruku:"));
  orfPrintDate->SetFilterRangeType(frDate);
  orfPrintDate->SetCaptionAll(QStringLiteral("Dowolny"));
  // The full range means no time condition; PrepareFilter tests the same property.
  orfPrintDate->SetFullRange(true);
  orfPrintDate->OnChange = [this](TObject*) { FilterChanged(); };
  orfPrintDate->OnCloseUp = [this](TObject*) { FilterChanged(); };
  orfPrintDate->OnModifiedChanged = [this](TObject*) { FilterChanged(); };
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 700, 16, 90, 26);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  btnApplyFilter->SetHint(QStringLiteral("Zastosuj aktualny filtr"));
  btnApplyFilter->SetAnchors(akTop | akRight);
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilter(); };
  btnApplyFilter->SetEnabled(false);

  pSearching = PlaceControl<TLigPanel>(this, this, "pSearching", 0, 60, 800, 30);
  pSearching->SetAlign(alTop);
  pSearching->SetVisible(false);
  eName = PlaceControl<TLigEdit>(this, pSearching, "eName", 90, 4, 200, 22);
  eName->SetCaption(QStringLiteral("Nazwisko :"));
  eName->SetHint(QStringLiteral("Klawisze CTRL+2 - wyszukiwanie po nazwisku"));
  eName->SetShowHint(true);
  // Enter has to reach OnKeyPress, where it starts the search, instead of moving the focus on.
  eName->EnterAsTab = false;
  // Escape hides the panel; every other key goes to the grid search helper, which gets the edit
  // and the grid to work on.
  eName->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(27)) pSearching->SetVisible(false);
    else TOOL_GridSearchOnEnter(AKey.unicode(), 0, eName, gLog, true, false);
  };
  eAlbum = PlaceControl<TLigEdit>(this, pSearching, "eAlbum", 380, 4, 120, 22);
  eAlbum->SetCaption(QStringLiteral("Album :"));
  eAlbum->EnterAsTab = false;
  // Unlike the surname box, this one reacts to just two keys: Escape hides the panel and Enter
  // starts SearchAlbum.
  eAlbum->OnKeyPress = [this](TObject*, QChar& AKey) {
    if (AKey == QChar(27)) pSearching->SetVisible(false);
    else if (AKey == QChar(13)) SearchAlbum();
  };
  btnCloseSearch = PlaceControl<TLigBitBtn>(this, pSearching, "btnCloseSearch", 770, 3, 24, 24);
  btnCloseSearch->SetCaption(QStringLiteral("X"));
  btnCloseSearch->SetHint(QStringLiteral("Zamknij panel wyszukiwania"));
  btnCloseSearch->SetAnchors(akTop | akRight);
  btnCloseSearch->OnClick = [this](TObject*) { pSearching->SetVisible(false); };

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 480, 800, 40);
  pBottom->SetAlign(alBottom);
  navLog = PlaceControl<TLigNav>(this, pBottom, "navLog", 4, 4, 11 * 29, 32);
  navLog->SetVisibleButtons(NavBit(onbFirst) | NavBit(onbJumpUp) | NavBit(onbPrior) | NavBit(onbNext) |
                            NavBit(onbJumpDown) | NavBit(onbLast) | NavBit(onbDelete) | NavBit(onbRefresh) |
                            NavBit(onbSearch) | NavBit(onbFilters));
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 690, 4, 100, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { Close(); };

  gLog = PlaceControl<TLigGrid>(this, this, "gLog", 0, 90, 800, 390);
  gLog->SetAlign(alClient);
  gLog->SetCachedRows(110);
  TLigGrid* g = gLog;
  // The column names and the titles are parallel lists of eight. ID is given apart from them and
  // has no title, but DeleteCurrent reads it from the current row.
  g->SetGridColumns(QStringLiteral("S_NAME,S_FORENAME,S_ALBUM,D_NME,TEMPL_NAME,DESCRIPTION,DATETIME,PUSER"),
                    QStringLiteral("ID"),
                    QStringLiteral("Nazwisko,Imię,Album,Wydział,Wydruk,Opis,Data i czas,Użytkownik"));
  // The SQL expressions and the aliases pair up by position, nine of each. PUSER shows U.LOGIN,
  // the user's login, not the code stored in the log row.
  g->DefineSQL_Fields(
      QStringLiteral("S.NAME, S.FORENAME, S.ALBUM, D.NME, TEMPL.NAME, L.DESCRIPTION, L.DATETIME, U.LOGIN, L.ID"),
      QStringLiteral("S_NAME,S_FORENAME,S_ALBUM,D_NME,TEMPL_NAME,DESCRIPTION,DATETIME,PUSER,ID"));
  // The joins are LEFT JOINs, so a log row whose student, template or user no longer exists is
  // still listed, with those cells empty.
  g->SQL_Table = QString::fromLatin1(kLogTable);
  g->SetSQL_Filter(QString());
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetColumnDataTypeDateTime(QStringLiteral("DATETIME"), QStringLiteral("yyyy-mm-dd hh:nn"));
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // Each scheme ends with the log row's ID, which gives rows with equal names, albums or templates
  // a fixed order. The column names, SQL names, default values, types and directions are parallel
  // lists and must have the same length.
  schemes->AddScheme(QStringLiteral("Wg nazwiska i imienia"), {"S_NAME", "S_FORENAME", "ID"},
                     {"S.NAME", "S.FORENAME", "L.ID"}, {" ", " ", "0"}, {dtString, dtString, dtInteger},
                     {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg albumu"), {"S_ALBUM", "ID"}, {"S.ALBUM", "L.ID"}, {"0", "0"},
                     {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg nazwy wydruku"), {"TEMPL_NAME", "ID"}, {"TEMPL.NAME", "L.ID"}, {" ", "0"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  // Sorting starts with the surname scheme, the first one added.
  g->QuietChangeSortScheme(0);
  g->SetLigNavigator(navLog);
  // The grid and the navigator have to know each other, so the link is set on both sides.
  navLog->SetLigGrid(g);
  navLog->OnButtonClick = [this](TObject*, TLigNavBtn AButton) { LigNavButtonClick(AButton); };
  // The records are counted by L.ID, the log's own key, because the joined tables have ID columns
  // too.
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(gLog, QStringLiteral("L.ID")); };

  ActionList = Make<TActionList>(this);
  MakeAction(this, ActionList, "acClose", "Ctrl+F4", "", [this] { Close(); });
  MakeAction(this, ActionList, "acSearchName", "Ctrl+2", "", [this] {
    pSearching->SetVisible(true);
    if (eName->CanFocus()) eName->SetFocus();
  });
  // The shortcut follows the same rule as the button, which is enabled only while FFilterModified
  // is true.
  MakeAction(this, ActionList, "acApplyFilter", "Ctrl+G", "Zastosuj aktualny filtr", [this] {
    if (FFilterModified) ApplyFilter();
  });

  // Filling the lists may fire the change events, so FCreating is released only afterwards.
  FillFilters();
  FCreating = false;
}

// Loads the faculties from the dictionary and the templates and users from their tables, then
// clears the modified flags so that the window starts with an unmodified filter. Without the
// majors dictionary the faculty list is left unfilled.
void TfrmPrintoutLog::FillFilters() {
  if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary())
    TOOL_InitFilterItems(cbFac, majors->FacIDs(WithoutZero, AllEntries), majors->FacNames(WithoutZero, AllEntries),
                         majors->FacShortcuts(WithoutZero, AllEntries), QString(), false, false);
  FillFromTable(cbPrint, QStringLiteral("ID00060001"), QStringLiteral("ID,NAME"), QStringLiteral("G_TEMPLATES"),
                QStringLiteral("NAME,ID"), QStringLiteral("Odczyt szablonów..."));
  FillFromTable(cbUser, QStringLiteral("ID00060002"), QStringLiteral("CODE,LOGIN"), QStringLiteral("G_USERS"),
                QStringLiteral("LOGIN,CODE"), QStringLiteral("Odczyt użytkowników..."));
  ClearModifiedFlags(pFilters);
  FFilterModified = false;
}

void TfrmPrintoutLog::DoShow() {
  TLigForm::DoShow();
  // Rows are read on showing only when none are cached, so showing a loaded window again does not
  // query the database.
  if (gLog && gLog->CachedRowsCurrent() <= 0) gLog->Refresh();
}

// Collects one condition per filter that restricts something. Templates 3 and 5 with user 7 give "
// and TEMPL.ID IN (3,5) and U.CODE IN (7)"; with no restriction the text is empty and the result
// still true.
bool TfrmPrintoutLog::PrepareFilter(QString& AFilter) const {
  AFilter.clear();
  try {
    if (const QString ids = ChosenIDs(cbPrint); !ids.isEmpty()) AFilter += QStringLiteral(" and TEMPL.ID IN (%1)").arg(ids);
    if (const QString ids = ChosenIDs(cbFac); !ids.isEmpty()) AFilter += QStringLiteral(" and D.FAC IN (%1)").arg(ids);
    if (const QString ids = ChosenIDs(cbUser); !ids.isEmpty()) AFilter += QStringLiteral(" and U.CODE IN (%1)").arg(ids);
    // Both days are included whole: 1 to 2 March 2024 runs from '2024-03-01 00:00:00' to
    // '2024-03-02 23:59:59'.
    if (!orfPrintDate->FullRange())
      AFilter += QStringLiteral(" and (L.DATETIME >= '%1 00:00:00') and (L.DATETIME <= '%2 23:59:59')")
                     .arg(Day(orfPrintDate->DateFrom()), Day(orfPrintDate->DateTo()));
  } catch (const std::exception&) {
    MsgError(QStringLiteral("(PrepareFilter) Błąd podczas przygotowywania filtru dla zapytania !"));
    return false;
  }
  return true;
}

// When the conditions cannot be built, it returns before touching the grid, so the rows, the old
// filter and the modified state stay as they were.
void TfrmPrintoutLog::ApplyFilter() {
  QString filter;
  if (!PrepareFilter(filter)) return;
  // The conditions each begin with " and ": the first one's is dropped.
  filter = filter.trimmed();
  // Four characters are cut, the word and its blank: "and TEMPL.ID IN (3,5) and U.CODE IN (7)"
  // becomes "TEMPL.ID IN (3,5) and U.CODE IN (7)". An empty filter passes through and shows all
  // rows.
  if (filter.startsWith(QStringLiteral("and "))) filter = filter.mid(4);
  gLog->SetSQL_Filter(filter);
  gLog->Refresh();
  // From here the panel and the rows agree again, so the flags, the button and the darkening are
  // reset together, as FilterChanged sets them together.
  ClearModifiedFlags(pFilters);
  FFilterModified = false;
  btnApplyFilter->SetEnabled(false);
  gLog->SetDarkenGrid(false);
  if (gLog->CanFocus()) gLog->SetFocus();
}

// Asks the panel's controls whether any is modified instead of assuming so, which lets the button
// and the grid return to normal if none is.
void TfrmPrintoutLog::FilterChanged() {
  if (FCreating) return;
  FFilterModified = AnyControlModified(pFilters);
  btnApplyFilter->SetEnabled(FFilterModified);
  gLog->SetDarkenGrid(FFilterModified);
}

void TfrmPrintoutLog::SearchAlbum() {
  if (eAlbum->Text().trimmed().isEmpty()) return;
  Screen->SetCursor(crHourGlass);
  pSearching->SetVisible(false);
  // The 13 stands for the Enter key, which the helper expects as its first argument. The second
  // argument, 1 here and 0 for the surname box, agrees with the places of the album and surname
  // schemes in the sort list.
  TOOL_GridSearchOnEnter(13, 1, eAlbum, gLog, true, true);
  // Both boxes are emptied only after the search, since the helper is given eAlbum itself.
  eName->SetText(QString());
  eAlbum->SetText(QString());
  Screen->SetCursor(crDefault);
  if (gLog->CanFocus()) gLog->SetFocus();
}

// Deletes the current row by its ID once the user agrees. The grid is refreshed at the end even if
// the user declines or the ID is refused.
void TfrmPrintoutLog::DeleteCurrent() {
  if (gLog->CachedRowsCurrent() <= 0) return;
  const QString id = gLog->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  bool ok = false;
  // Only a parsed, non-zero number goes into the DELETE condition; an empty or non-numeric cell
  // ends in the warning.
  const qlonglong value = id.toLongLong(&ok);
  if (!ok || value == 0) {
    MsgWarning(QStringLiteral("Nie można skasować rekordu o zerownym ID."));
  } else if (MsgQuestion(QStringLiteral("Skasować rekord z bazy danych ?||(Operacja jest nieodwracalna)"))) {
    SQL::Delete(QStringLiteral("G_PRINTOUT_LOG"), QStringLiteral("ID=%1").arg(value));
  }
  gLog->Refresh();
}

// Handles the buttons that need this window: delete, and showing or hiding the search and filter
// panels. The others fall through without action here.
void TfrmPrintoutLog::LigNavButtonClick(TLigNavBtn AButton) {
  switch (AButton) {
    case onbDelete: DeleteCurrent(); break;
    case onbSearch:
      pSearching->SetVisible(!pSearching->Visible());
      if (pSearching->Visible() && eName->CanFocus()) eName->SetFocus();
      break;
    case onbFilters: pFilters->SetVisible(!pFilters->Visible()); break;
    default: break;
  }
}

void RegisterPrintoutLogWindow() {
  // The factory ignores its int argument and opens the window as an MDI child.
  RegisterFormKind(PrintoutLogFormKind, [](TComponent* AOwner, int) -> TLigForm* {
    return Make<TfrmPrintoutLog>(AOwner, fsMDIChild);
  });
}
