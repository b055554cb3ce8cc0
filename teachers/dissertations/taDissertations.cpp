/*
 * Runs the window that lists dissertations: its filter controls are turned into an SQL condition,
 * the grid asks for pages of rows with it, and the row the user stands on is shown in detail
 * below. The pages come from the dissertation gateway as objects, which are written out as text
 * rows for the grid and kept in a cache by ID. Details, editing and adding work on that cache, so
 * a change made in the database has to drop or mark the entries it touches. The window is built in
 * a fixed order: controls, grid, filter contents, first filter. While this runs, FCreating keeps
 * the change handlers quiet.
 */
#include "teachers/dissertations/taDissertations.h"

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/students/taDidStdSemAE.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/Core.DB.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/utils/DbConvert.h"
#include "middletier/DataModel.E.Teacher.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "platform/core/DateTime.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Fillers.h"
#include "shell/tools/taTools_Grid.h"
#include "shell/tools/taTools_Print.h"
#include "shell/tools/taTools_PrintStudents.h"
#include "students/numbering/Tools.Common.h"
#include "teachers/dissertations/taDissertationVariables.h"
#include "teachers/register/taPickListTeacher.h"

namespace {

// The grid's columns in the order of the reply rows.
const char* const kDissertationColumns =
    "ALBUM,DEGNO,NAME,FORENAME,FORENAME2,PESEL,ID_CARD_NO,THESIS_TITLE,MERG_MJR,BRANCH,SSYS,STYP,PROFILE,SEMNO,YEARNO,"
    "DIPLOMA_NO,EXAM_DATE_CACHE,START_DATE,BIRTH_DATE,BIRTH_PLACE,ID,STUDENT_ID,DISSERTATION_TYPE,ORDINAL_NO,"
    "FOREIGN_THESIS_TITLE,DEGREE_ID,NOTES,DUPLICATE_ISSUED,REVISION,SEX,UNV,FAC,MJR,SPC,SPZ,FINNO,SEM,DEL";
// Their SQL: the start conditions of the pages compare these.
const char* const kDissertationFields =
    "S.ALBUM,S.DEGNO,S.NAME,S.FORENAME,S.FORENAME2,S.PESEL,S.ID_CARD_NO,DTH.TITLE,S.MJR,S.BRANCH,S.SSYS,S.STYP,"
    "S.PROFILE,S.SEMNO,S.YEARNO,D.DIPLOMA_NO,D.EXAM_DATE_CACHE,S.START_DATE,S.BIRTH_DATE,S.BIRTH_PLACE,D.ID,S.ID,"
    "D.DISSERTATION_TYPE,D.ORDINAL_NO,DTH.FOREIGN_TITLE,D.DEGREE_ID,D.NOTES,D.DUPLICATE_ISSUED,D.REVISION,S.SEX,S.UNV,"
    "S.FAC,S.MJR,S.SPC,S.SPZ,S.FINNO,D.SEM,D.DEL";
// The left joins keep a dissertation in the list when it has no thesis or no matching student. The
// aliases D, S and DTH are relied on by the field list, the sort schemes and the conditions of
// BuildDissertationFilter, so they must be changed together.
const QString kDissertationTable = QStringLiteral(
    "E_DISSERTATION D LEFT JOIN E_STUDENTS S ON (D.STUD_ID=S.ID) LEFT JOIN E_DISSERTATION_THESIS DTH ON "
    "(DTH.ID=D.THESIS_ID)");

// Day numbers below 1 mean no date, so 0 gives an empty cell instead of a day in 1899.
QString DissertationDateText(TDateTime ADate) {
  if (ADate.Value() < 1) return QString();
  const QString text = FormatDateTime(QStringLiteral("yyyy-mm-dd"), ADate);
  return text == QLatin1String("1899-12-29") ? QString() : text;
}

// Any standard exception while reading the dictionary ends in an empty text, so a missing majors
// dictionary costs the name in one column and not the whole page of rows.
QString DissertationMajorText(const TStudyVector& AVector) {
  try {
    if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary())
      return majors->GetFullMajorShort(AVector, QStringLiteral(":"));
  } catch (const std::exception&) {
  }
  return QString();
}

// A dictionary that cannot be read is passed over, so one failed filter does not stop LoadFilters
// from filling the rest.
void FillDissertationFilter(TLigFilter* AFilter, const char* ADictionary) {
  try {
    TOOL_FillFilterFromDictionary(AFilter, QString::fromLatin1(ADictionary), QString(), false, false);
  } catch (const std::exception&) {
  }
}

// The chosen codes of a list filter as " and F in (...)", numbers only.
void DissertationListCondition(const TLigFilter* AFilter, const char* AField, QString& AWhere) {
  // A filter that does not restrict leaves AWhere untouched, so it lets through rows whose field
  // is null as well.
  if (!AFilter->Restricts()) return;
  QStringList ids;
  // A part that is no number becomes 0 and is not dropped: "3, 7,x" ends as "in (3,7,0)".
  for (const QString& id : AFilter->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts))
    ids << QString::number(StrToIntDef(id.trimmed(), 0));
  // With no codes left the condition is skipped, since "in ()" is not valid SQL.
  if (!ids.isEmpty())
    AWhere = AddWhereCondition(AWhere, QStringLiteral(" and %1 in (%2)").arg(QLatin1String(AField), ids.join(u',')));
}

// The refused statements of an operation reported once, by the operation.
struct TQuietStatements {
  // The initializer reads the current setting before the constructor body switches it off. The
  // destructor puts that value back, also when an exception leaves the scope, and nested use
  // restores the outer state.
  bool Old = AP::ReportErrors;
  TQuietStatements() { AP::ReportErrors = false; }
  ~TQuietStatements() { AP::ReportErrors = Old; }
};

// Must run before a fresh round of AddDetailsRow, which appends below the rows already present.
void ClearDetailsGrid(TLigStringGrid* AGrid) {
  AGrid->ClearCells();
  AGrid->SetRowCount(0);
}

// The grid grows by one row and the new last index is filled: with 3 rows present, the text goes
// to row 3 and the count becomes 4.
void AddDetailsRow(TLigStringGrid* AGrid, const QString& AName, const QString& AValue) {
  const int row = AGrid->RowCount();
  AGrid->SetRowCount(row + 1);
  AGrid->SetCells(0, row, AName);
  AGrid->SetCells(1, row, AValue);
}

}  // namespace

// One map for the whole program, created at the first call. List windows share it, and the add and
// edit window gets its address, so clearing it destroys objects that nothing else holds and leaves
// raw pointers to them dangling.
TDissertationCache& DissertationCache() {
  static TDissertationCache cache;
  return cache;
}

// Writes one dissertation as the text row the grid parses. The fields are matched to
// kDissertationColumns by position alone, 38 on both sides, so a column added, removed or moved
// there needs the same change here. D.Thesis is dereferenced for both titles and must be set even
// when no topic has been chosen.
QString DissertationGridRow(const TDissertation& D) {
  const TStudentBasicData& s = D.StudentData;
  const TStudyVector& v = s.StudentVector;
  const QStringList fields = {QString::number(s.Album),
                              QString::number(s.Degno),
                              DissertationNameCase(s.Name),
                              DissertationNameCase(s.Forename),
                              DissertationNameCase(s.Forename2),
                              s.Pesel.trimmed(),
                              s.IDCardNumber.trimmed(),
                              D.Thesis->Title,
                              DissertationMajorText(v),
                              QString::number(v.FBranch),
                              QString::number(v.FStudySystem),
                              QString::number(v.FStudyType),
                              QString::number(v.FProfile),
                              QString::number(s.Semno),
                              QString::number(s.Yearno),
                              D.DiplomaNumber,
                              DissertationDateText(D.CachedField.ExamDate),
                              DissertationDateText(s.StudyStartDate),
                              DissertationDateText(s.BirthDate),
                              s.BirthPlace,
                              QString::number(D.ID),
                              QString::number(s.ID),
                              QString::number(D.DissertationType),
                              D.OrdinalNumber,
                              D.Thesis->ForeignTitle,
                              QString::number(D.Degree),
                              D.Notes,
                              D.DuplicateIssued,
                              QString::number(D.Revision),
                              SexToChar(s.Sex),
                              QString::number(v.FUniversity),
                              QString::number(v.FFaculty),
                              QString::number(v.FMajor),
                              QString::number(v.FSpeciality),
                              QString::number(v.FSpecialization),
                              s.Finno,
                              QString::number(D.Semester),
                              D.Deleted() ? DBCharTrue() : DBCharFalse()};
  QString row;
  // A value containing a separator gets a space inside it, "{#}" becoming "{ #}", or it would end
  // its field early and shift the columns behind it. The replacement works on a copy because the
  // list is const.
  for (const QString& f : fields)
    row += QString(f).replace(QStringLiteral("{#}"), QStringLiteral("{ #}")).replace(QStringLiteral("{|}"),
                                                                                    QStringLiteral("{ |}")) +
           QStringLiteral("{#}");
  // Each field, the last one too, is closed by {#}, and {|} then closes the row.
  return row + QStringLiteral("{|}");
}

TfrmDissertations::TfrmDissertations(TComponent* AOwner, TFormStyle AStyle) : TLigForm(AOwner, AStyle) {}

TfrmDissertations::~TfrmDissertations() = default;

// Builds the window in dependency order. SetUpGrid connects the grid with the navigator made by
// BuildControls, and BuildDissertationFilter reads selections that LoadFilters has just made, such
// as the first university.
void TfrmDissertations::AfterConstruction() {
  TLigForm::AfterConstruction();
  // Stays set until the window is complete, because filling the filters fires their change
  // handlers, which would otherwise mark the filter as modified.
  FCreating = true;
  SetName(QStringLiteral("frmDissertations"));
  SetCaption(QStringLiteral("Lista dyplomowań"));
  SetBounds(0, 0, 1000, 640);
  KeyPreview = true;
  BuildControls();
  SetUpGrid();
  LoadFilters();
  // The condition is in place before the first page is read, so the list opens already limited to
  // the preselected university.
  gDissertation->SetSQL_Filter(BuildDissertationFilter());
  SetFilterModified(false);
  FillStatisticsMenu(pmStatistics, btnStats, QStringLiteral("THESIS_NEW "));
  // The handlers are attached after FillStatisticsMenu has created the items. StatisticsItemClick
  // later tells them apart by their Tag.
  for (int i = 0; i < pmStatistics->Items()->Count(); ++i)
    pmStatistics->Items()->Items(i)->OnClick = [this](TObject* S) { StatisticsItemClick(S); };
  // Closing the window frees it, so pointers to it are invalid afterwards.
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
  OnResize = [this](TObject*) { Resize(); };
  // The qualified call goes to the base class and skips this window's override, which would load
  // the filters a second time.
  TLigForm::ReloadConfig();
  FCreating = false;
}

// The window's own shortcuts are asked first, and the base form sees just the keys they did not
// take.
bool TfrmDissertations::IsShortCut(Word AKey, TShiftState AShift) {
  return ActionList->IsShortCut(ShortCut(AKey, AShift)) || TLigForm::IsShortCut(AKey, AShift);
}

// Creates the controls, menus and actions and ties them to the methods below. Captions and lists
// that depend on dictionaries are left to LoadFilters, so this part can run before any dictionary
// is read.
void TfrmDissertations::BuildControls() {
  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 0, 1100, 138);
  pFilters->SetAlign(alTop);
  pcFilters = PlaceControl<TLigAdvPages>(this, pFilters, "pcFilters", 0, 0, 960, 138);
  pcFilters->SetAlign(alClient);
  // Makes a tab page with a panel filling it. The two references receive the new objects, so
  // pBasic and pExtended are valid for the controls placed on them further down.
  const auto page = [this](TLigAdvPage*& APage, TLigPanel*& APanel, const char* AName, const char* APanelName,
                           const char* ACaption) {
    APage = Make<TLigAdvPage>(this);
    APage->SetName(QString::fromLatin1(AName));
    APage->SetAdvPages(pcFilters);
    APage->SetCaption(QString::fromUtf8(ACaption));
    APanel = PlaceControl<TLigPanel>(this, APage, APanelName, 0, 0, 960, 112);
    APanel->SetAlign(alClient);
  };
  page(tsBasic, pBasic, "tsBasic", "pBasic", "Podstawowe");
  page(tsExtended, pExtended, "tsExtended", "pExtended", "Rozszerzone");
  pcFilters->SetActivePageIndex(0);

  // Both the text and the modified flag report to FilterChanged. It recomputes the state from the
  // controls' flags, so being called twice for one change does no harm.
  const auto changed = [this](TLigEdit* AControl) {
    AControl->OnChange = [this](TObject*) { FilterChanged(); };
    AControl->OnModifiedChanged = [this](TObject*) { FilterChanged(); };
  };
  int slot = 0;
  // Places controls in rows of four, each cell 236 wide and 26 high. Slot 5 lands at left 4 + 1 *
  // 236 = 240 and top 4 + 1 * 26 = 30. The order of the calls below is therefore the order on the
  // page.
  const auto at = [&slot](TLigEdit* AControl) {
    AControl->SetBounds(4 + (slot % 4) * 236, 4 + (slot / 4) * 26, 230, 22);
    AControl->SetCtX(86);
    ++slot;
  };
  const auto list = [&](TLigFilter*& AField, TLigPanel* AParent, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigFilter>(this, AParent, AName, 0, 0, 230, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->OnCloseUp = [this](TObject*) { FilterChanged(); };
    changed(AField);
    at(AField);
  };
  // Date ranges go on the basic page in every case, unlike the list filters, which take their
  // parent as an argument.
  const auto range = [&](TLigRangeFilter*& AField, const char* AName, const char* ACaption) {
    AField = PlaceControl<TLigRangeFilter>(this, pBasic, AName, 0, 0, 230, 22);
    AField->SetCaption(QString::fromUtf8(ACaption));
    AField->SetFilterRangeType(frDate);
    AField->SetCaptionAll(QStringLiteral("Wszystkie"));
    AField->OnCloseUp = [this](TObject*) { FilterChanged(); };
    changed(AField);
    at(AField);
  };
  list(lfSem, pBasic, "lfSem", "Semestr:");
  cbUnv = PlaceControl<TLigComboBox>(this, pBasic, "cbUnv", 0, 0, 230, 22);
  cbUnv->SetCaption(QStringLiteral("Uczelnia:"));
  changed(cbUnv);
  at(cbUnv);
  list(lfMajors, pBasic, "lfMajors", "Kierunek:");
  list(lfSsys, pBasic, "lfSsys", "System st.:");
  list(lfStyp, pBasic, "lfStyp", "Typ stud.:");
  list(lfSemno, pBasic, "lfSemno", "Nr. sem.:");
  pfTeacher = PlaceControl<TLigPickFilter>(this, pBasic, "pfTeacher", 0, 0, 230, 22);
  pfTeacher->SetCaption(QStringLiteral("Nauczyciel:"));
  pfTeacher->SetCaptionAll(QStringLiteral("WSZYSCY"));
  pfTeacher->SetIsFilter(true);
  pfTeacher->OnHandlePickList = [this](TObject*, QString& AText, QString& AKeys) { PickTeachers(AText, AKeys); };
  // Leaving the field with its text wiped resets the filter, so keys of an earlier choice do not
  // go on restricting the list behind an empty box.
  pfTeacher->OnExit = [this](TObject*) {
    if (pfTeacher->Text().trimmed().isEmpty()) pfTeacher->Reset();
  };
  changed(pfTeacher);
  at(pfTeacher);
  list(lfTeacherType, pBasic, "lfTeacherType", "Typ:");
  list(lfType, pBasic, "lfType", "Operacja:");
  list(lfDegree, pBasic, "lfDegree", "Uzysk. tytuł:");
  list(lfProfile, pBasic, "lfProfile", "Profil:");
  cbDeleted = PlaceControl<TLigComboBox>(this, pBasic, "cbDeleted", 0, 0, 230, 22);
  cbDeleted->SetCaption(QStringLiteral("Skasowane:"));
  // The empty key is what lets BuildDissertationFilter skip this entry, as it accepts nothing but
  // T and N.
  cbDeleted->AddItem(QStringLiteral("Wszystkie"), QString());
  cbDeleted->AddItem(QStringLiteral("Tak"), QStringLiteral("T"));
  cbDeleted->AddItem(QStringLiteral("Nie"), QStringLiteral("N"));
  cbDeleted->SetItemIndex(0);
  changed(cbDeleted);
  at(cbDeleted);
  range(rfStartDate, "rfStartDate", "Data immatr.:");
  range(rfBirthDate, "rfBirthDate", "Data urodz.:");
  range(rfDate, "rfDate", "Data:");
  list(lfDateType, pBasic, "lfDateType", "Typ:");
  // Counting starts again because the next control is the first one on the other page.
  slot = 0;
  list(lfStatus, pExtended, "lfStatus", "Status:");

  pFilterButtons = PlaceControl<TLigPanel>(this, pFilters, "pFilterButtons", 960, 0, 140, 138);
  pFilterButtons->SetAlign(alRight);
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnApplyFilter", 6, 26, 128, 28);
  btnClearFilters = PlaceControl<TLigBitBtn>(this, pFilterButtons, "btnClearFilters", 6, 60, 128, 28);
  btnClearFilters->SetCaption(QStringLiteral("Czyszczenie filtrów"));
  btnClearFilters->OnClick = [this](TObject*) { ClearFilters(); };

  pSearch = PlaceControl<TLigPanel>(this, this, "pSearch", 0, 138, 1100, 30);
  pSearch->SetAlign(alTop);
  // AScheme is an index into the sort schemes, in the order SetUpGrid adds them.
  const auto search = [&](TLigEdit*& AEdit, const char* AName, const char* ACaption, int ALeft, int AScheme) {
    AEdit = PlaceControl<TLigEdit>(this, pSearch, AName, ALeft, 4, 200, 22);
    AEdit->SetCaption(QString::fromUtf8(ACaption));
    AEdit->EnterAsTab = false;
    TLigEdit* edit = AEdit;
    // Enter starts the search, which is why EnterAsTab is switched off above. The lambda copies
    // the pointer and the scheme, as the parameters are gone by the time a key is pressed.
    AEdit->OnKeyPress = [this, edit, AScheme](TObject*, QChar& AKey) {
      if (AKey == QChar(13)) TOOL_GridSearchOnEnter(13, AScheme, edit, gDissertation, false, false);
    };
  };
  // The last numbers must follow the schemes of SetUpGrid: 0 sorts by album, 1 by surname, 2 by
  // diploma number and 3 by thesis title. Inserting a scheme before these makes the edits search
  // the wrong column.
  search(eAlbum, "eAlbum", "Album :", 4, 0);
  search(eName, "eName", "Nazwisko :", 210, 1);
  search(eTitle, "eTitle", "Temat :", 416, 3);
  search(eDiplomaNo, "eDiplomaNo", "Nr dyplomu :", 622, 2);
  eName->SetCharCase(ecUpperCase);
  pSearch->SetVisible(false);

  pBottom = PlaceControl<TLigPanel>(this, this, "pBottom", 0, 660, 1100, 40);
  pBottom->SetAlign(alBottom);
  LigNav = PlaceControl<TLigNav>(this, pBottom, "LigNav", 4, 4, 520, 32);
  btnStats = PlaceControl<TLigBitBtn>(this, pBottom, "btnStats", 540, 4, 150, 31);
  btnStats->SetCaption(QStringLiteral("Funkcje statystyczne"));
  btnStats->OnClick = [this](TObject*) {
    // The popup wants screen coordinates, and the point at the button's height is its lower left
    // corner, so the menu opens right below it.
    const TPoint p = btnStats->ClientToScreen(TPoint{0, btnStats->Height()});
    pmStatistics->Popup(p.X, p.Y);
  };
  pmStatistics = Make<TPopupMenu>(this);
  btnOperations = PlaceControl<TLigBitBtn>(this, pBottom, "btnOperations", 696, 4, 110, 31);
  btnOperations->SetCaption(QStringLiteral("Operacje"));
  pmOperations = Make<TPopupMenu>(this);
  const auto operation = [this](const char* ACaption, bool AVisible, std::function<void()> AClick) {
    auto* item = Make<TMenuItem>(pmOperations);
    item->SetCaption(QString::fromUtf8(ACaption));
    item->SetVisible(AVisible);
    // An empty function gets no handler, because calling an empty std::function throws
    // std::bad_function_call.
    if (AClick) item->OnClick = [AClick = std::move(AClick)](TObject*) { AClick(); };
    pmOperations->Items()->Add(item);
  };
  operation("Grupowe przypisanie prowadzącego", true, [this] { mniGroupPromoterAddClick(); });
  operation("Grupowe dyplomowanie", false, nullptr);
  operation("Nadawanie numeru dyplomu", false, nullptr);
  operation("Uzupełnij szczegóły dyplomowania", false, nullptr);
  btnOperations->OnClick = [this](TObject*) {
    const TPoint p = btnOperations->ClientToScreen(TPoint{0, btnOperations->Height()});
    pmOperations->Popup(p.X, p.Y);
  };
  // Stays empty here; LoadFilters fills it with the operation types and empties it again on each
  // reload.
  pmInsert = Make<TPopupMenu>(this);
  btnClose = PlaceControl<TLigBitBtn>(this, pBottom, "btnClose", 980, 4, 110, 31);
  btnClose->SetCaption(QStringLiteral("Zamknij"));
  btnClose->SetAnchors(akTop | akRight);
  btnClose->OnClick = [this](TObject*) { Close(); };

  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 480, 1100, 180);
  pDetails->SetAlign(alBottom);
  // Makes a titled group with a grid of two columns, name and value, without fixed cells or rows.
  // The sizes are provisional, since Resize sets them from the panel's width and keeps just the
  // first column's width.
  const auto box = [this](TLigGroupBox*& ABox, TLigStringGrid*& AGrid, const char* AName, const char* AGridName,
                          const char* ACaption, int AFirstWidth) {
    ABox = PlaceControl<TLigGroupBox>(this, pDetails, AName, 6, 4, 260, 170);
    ABox->SetCaption(QString::fromUtf8(ACaption));
    AGrid = PlaceControl<TLigStringGrid>(this, ABox, AGridName, 4, 18, 250, 146);
    AGrid->SetColCount(2);
    AGrid->SetFixedCols(0);
    AGrid->SetFixedRows(0);
    AGrid->SetRowCount(0);
    AGrid->SetColWidths(0, AFirstWidth);
  };
  box(gbGeneral, sgGeneral, "gbGeneral", "sgGeneral", "Dyplomowanie", 130);
  box(gbTeachers, sgTeachers, "gbTeachers", "sgTeachers", "Nauczyciele", 130);
  box(gbMarks, sgMarks, "gbMarks", "sgMarks", "Oceny", 160);
  box(gbDates, sgDates, "gbDates", "sgDates", "Daty", 150);
  mNotes = PlaceControl<TLigMemo>(this, pDetails, "mNotes", 6, 4, 200, 40);
  mNotes->SetReadOnly(true);
  mNotes->SetCaption(QStringLiteral("Uwagi:"));
  mNotes->SetVisible(false);

  gDissertation = PlaceControl<TLigGrid>(this, this, "gDissertation", 0, 168, 1100, 312);
  gDissertation->SetAlign(alClient);

  ActionList = Make<TActionList>(this);
  acApplyFilter = MakeAction(this, ActionList, "acApplyFilter", "Ctrl+6", "Zastosowanie aktualnego filtra",
                             [this] { ApplyFilter(); });
  acApplyFilter->SetCaption(QStringLiteral("Zastosuj"));
  // The button was given no caption and no click handler of its own. It works through the action,
  // so SetFilterModified has to switch the action alone.
  btnApplyFilter->SetAction(acApplyFilter);
  acSearch1 = MakeAction(this, ActionList, "acSearch1", "Ctrl+1", "", [this] { ShowSearch(eAlbum); });
  acSearch2 = MakeAction(this, ActionList, "acSearch2", "Ctrl+2", "", [this] { ShowSearch(eName); });
  // Enabled just while the search panel is open: ShowSearch switches it on, and the action
  // switches itself off after hiding the panel.
  acCloseSearch = MakeAction(this, ActionList, "acCloseSearch", "Esc", "Zamknij panel wyszukiwania (Skrót: ESC)", [this] {
    pSearch->SetVisible(false);
    acCloseSearch->SetEnabled(false);
  });
  acCloseSearch->SetEnabled(false);
}

// Ties the grid to its data: the columns and the SQL behind them, the sort schemes, the page
// reader, the counter and the navigator. No rows are read by the code here, as the filter is set
// later by AfterConstruction.
void TfrmDissertations::SetUpGrid() {
  TLigGrid* g = gDissertation;
  g->SetGridColumns(QString::fromLatin1(kDissertationColumns), QString(), QString());
  g->SQL_Table = kDissertationTable;
  // Pairs the two lists by position, so the n-th SQL field stands for the n-th column and both
  // constants must stay equally long.
  g->DefineSQL_Fields(QString::fromLatin1(kDissertationFields), QString::fromLatin1(kDissertationColumns));
  g->SQL_Distinct = sdNever;
  // The same number serves as the page size in gDissertationsReadCachedRows when the grid gives no
  // limit.
  g->SetCachedRows(200);
  g->AutoClearSelection = false;
  g->DefineKeyColumns(QStringLiteral("ID"));
  const char* const titles[][2] = {
      {"ALBUM", "Album"},          {"DEGNO", "Fakul."},
      {"NAME", "Nazwisko"},        {"FORENAME", "Imię"},
      {"FORENAME2", "Drugie Imię"}, {"PESEL", "PESEL"},
      {"ID_CARD_NO", "Nr dok. tożs."}, {"THESIS_TITLE", "Temat pracy"},
      {"MERG_MJR", "Kierunek"},    {"BRANCH", "Filia"},
      {"SSYS", "System st."},      {"STYP", "Typ stud."},
      {"PROFILE", "Profil"},       {"SEMNO", "Nr semestru"},
      {"YEARNO", "Rok"},           {"DIPLOMA_NO", "Nr dyplomu"},
      {"EXAM_DATE_CACHE", "Data egzaminu"}, {"START_DATE", "Data początku stud."},
      {"BIRTH_DATE", "Data urodzenia"}, {"BIRTH_PLACE", "Miejsce urodzenia"}};
  for (const auto& t : titles) g->SetColTitle(QLatin1String(t[0]), QString::fromUtf8(t[1]));
  // These columns are hidden but still carried by the rows: CurrentDissertation reads ID,
  // ShowDetails reads NOTES, SEM and DEGREE_ID, and the delete command reads DEL.
  for (const char* c : {"ID", "STUDENT_ID", "DISSERTATION_TYPE", "ORDINAL_NO", "FOREIGN_THESIS_TITLE", "DEGREE_ID",
                        "NOTES", "DUPLICATE_ISSUED", "REVISION", "SEX", "UNV", "FAC", "MJR", "SPC", "SPZ", "FINNO",
                        "SEM", "DEL"}) {
    g->SetColVisible(QLatin1String(c), false);
    g->SetColBlockedVis(QLatin1String(c), true);
  }
  // The personal data columns start visible for this school variant and hidden for the others.
  const bool variant1 = SchoolIsVariant1();
  for (const char* c : {"FORENAME2", "PESEL", "ID_CARD_NO", "BIRTH_DATE", "START_DATE", "BIRTH_PLACE"})
    g->SetColVisible(QLatin1String(c), variant1);
  const std::pair<const char*, int> widths[] = {{"ALBUM", 65},        {"DEGNO", 45},  {"NAME", 90},    {"FORENAME", 90},
                                                {"MERG_MJR", 200},    {"THESIS_TITLE", 450}, {"BRANCH", 50},
                                                {"SSYS", 65},         {"STYP", 60},   {"PROFILE", 60}, {"SEMNO", 53},
                                                {"YEARNO", 53},       {"DIPLOMA_NO", 100}};
  for (const auto& [c, w] : widths) g->SetColWidth(QLatin1String(c), w);
  // Rows whose DEL holds the true character are drawn as disabled, which is how dissertations
  // marked as deleted stand out when the filter lets them through.
  g->SetDisabledRowsColName(QStringLiteral("DEL"));
  g->SetDisabledRowsColValue(DBCharTrue());
  g->SetDisabledRowsEnabled(true);

  // The order of adding gives the schemes their index, which the search edits and
  // InsertDissertation use as plain numbers. Each scheme ends with the dissertation's ID, so rows
  // with equal leading values, such as two operations of one album, still have a definite order
  // and a page can continue after the right row.
  auto* s = g->SortSchemeList();
  s->Clear();
  s->AddScheme(QStringLiteral("Wg albumu"), {"ALBUM", "ID"}, {"S.ALBUM", "D.ID"}, {"0", "0"}, {dtInteger, dtInteger},
               {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg nazwiska studenta"), {"NAME", "ID"}, {"S.NAME", "D.ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg dyplomu"), {"DIPLOMA_NO", "ID"}, {"D.DIPLOMA_NO", "D.ID"}, {" ", "0"},
               {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  // The SQL side sorts by the lower-case title, so capital letters do not split the order.
  s->AddScheme(QStringLiteral("Wg tematu pracy, albumu stud."), {"THESIS_TITLE", "ALBUM", "ID"},
               {"Lower(DTH.TITLE)", "S.ALBUM", "D.ID"}, {" ", "0", "0"}, {dtString, dtInteger, dtInteger},
               {sdAsc, sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg kierunku, albumu stud."), {"UNV", "FAC", "MJR", "SPC", "SPZ", "ALBUM", "ID"},
               {"S.UNV", "S.FAC", "S.MJR", "S.SPC", "S.SPZ", "S.ALBUM", "D.ID"}, {"0", "0", "0", "0", "0", "0", "0"},
               {dtInteger, dtInteger, dtInteger, dtInteger, dtInteger, dtInteger, dtInteger},
               {sdAsc, sdAsc, sdAsc, sdAsc, sdAsc, sdAsc, sdAsc}, true);
  // The newest examinations come first, while dissertations of the same day run upwards by album
  // and then by ID.
  s->AddScheme(QStringLiteral("Wg daty egzaminu, albumu stud."), {"EXAM_DATE_CACHE", "ALBUM", "ID"},
               {"D.EXAM_DATE_CACHE", "S.ALBUM", "D.ID"}, {"1900-01-01", "0", "0"}, {dtString, dtInteger, dtInteger},
               {sdDesc, sdAsc, sdAsc}, true);
  s->AddScheme(QStringLiteral("Wg kolejności dodania"), {"ID"}, {"D.ID"}, {"0"}, {dtInteger}, {sdDesc}, true);
  // The list starts sorted by album.
  g->QuietChangeSortScheme(0);

  // The grid calls this when it needs more rows. The backward flag is taken out of the options, as
  // the reader needs nothing else from them.
  g->FUNCT_ReadCachedRows = [this](TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, TQueryOptions AOptions,
                                   const QString& AStart) {
    gDissertationsReadCachedRows(AGrid, ACount, AEnded, ALimit, AOptions.testFlag(qoBackward), AStart);
  };
  // Counts with the filter the pages are read with, so the number agrees with the list; without a
  // gateway it is 0.
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    const auto gateway = DissertationGateway();
    TRequestParams params;
    params.Filter = gDissertation->SQL_Filter;
    ACount = gateway ? gateway->Count(params) : 0;
  };
  g->OnCurrentRowChange = [this](TObject*) { ShowDetails(); };
  // A new order reads the list from its start, so the objects of the old pages are dropped before
  // the refresh brings in new ones.
  g->OnSortColumns = [this](TObject*, TSortScheme*) {
    DissertationCache().clear();
    gDissertation->Refresh();
  };
  AddRecordInfoPopup(g);
  g->SetInplaceEditing(false);

  TLigButtonSet buttons = 0;
  // The set is a bit mask, so the visible buttons are joined with "or"; a button missing here is
  // not shown, even if the switch below handles it.
  for (TLigNavBtn b : {onbFirst, onbJumpUp, onbPrior, onbNext, onbJumpDown, onbLast, onbInsert, onbDelete, onbEdit,
                       onbRefresh, onbPrint, onbSearch, onbFilters, onbDetails, onbCount})
    buttons |= NavBit(b);
  LigNav->SetVisibleButtons(buttons);
  // The navigator's own insert, delete and edit are switched off because OnButtonClick below does
  // this work through dialogs and the gateway.
  LigNav->DefaultActionInsert = LigNav->DefaultActionDelete = LigNav->DefaultActionEdit = false;
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  // Buttons without a case, the moving ones and the count among them, need nothing from this
  // window.
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    switch (AButton) {
      case onbInsert: acInsertDissertationExecute(); break;
      case onbDelete: acDeleteDissertationExecute(); break;
      case onbEdit: EditDissertation(); break;
      case onbRefresh: RefreshList(); break;
      case onbPrint: acPrintExecute(); break;
      case onbSearch: ShowSearch(eName); break;
      case onbFilters: pFilters->SetVisible(!pFilters->Visible()); break;
      case onbDetails: pDetails->SetVisible(!pDetails->Visible()); break;
      default: break;
    }
  };
}

// Fills the filters, the column texts and the menu of operation types from the dictionaries. It
// runs at construction and again from ReloadConfig, so the lists that are built up item by item
// are emptied first.
void TfrmDissertations::LoadFilters() {
  const bool creating = FCreating;
  FCreating = true;
  // The earlier value is put back, not false: during construction the flag has to stay set after
  // this method returns. The guard also does this when an exception passes through.
  auto restore = qScopeGuard([this, creating] { FCreating = creating; });
  FillDissertationFilter(lfSem, "DIC_SEM");
  FillDissertationFilter(lfSsys, "DIC_SSYS");
  FillDissertationFilter(lfStyp, "DIC_STYP");
  FillDissertationFilter(lfSemno, "DIC_SEMNO");
  FillDissertationFilter(lfTeacherType, "DIC_DISSERTATION_TCH_TYPE");
  FillDissertationFilter(lfType, "DIC_DISSERTATION_TYPE");
  FillDissertationFilter(lfDegree, "DIC_DEGREE");
  FillDissertationFilter(lfProfile, "DIC_PROFILE");
  FillDissertationFilter(lfDateType, "DIC_DISSERTATION_DATE_TYPE");
  FillDissertationFilter(lfStatus, "DIC_STDSTATUS");
  try {
    while (cbUnv->Items().Count() > 0) cbUnv->DeleteItem(0);
    // Major entries at university level become the combo's items, keyed by the university number
    // that BuildDissertationFilter compares with S.UNV.
    if (const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary()) {
      for (const TMajorsEntry* e : *majors)
        if (e->UniversityLevel() && e->ID != 0) cbUnv->AddItem(e->Name, QString::number(e->StudyVector.FUniversity));
      TOOL_InitFilterItems(lfMajors, majors->BelowUnvIDs(WithoutZero, AllEntries, QString()),
                           majors->BelowUnvShortcuts(WithoutZero, AllEntries, QStringLiteral("  ")),
                           majors->BelowUnvShortcuts(WithoutZero, AllEntries, QStringLiteral("  ")), QString(), false,
                           false);
    }
    // The combo has no entry for "all", so the first university is selected and the list is
    // limited to it. With no entries the index is -1 and no such condition is added.
    cbUnv->SetItemIndex(cbUnv->Items().Count() > 0 ? 0 : -1);
  } catch (const std::exception&) {
  }
  // The rows carry codes in these three columns, and the grid gets lists for showing shortcuts
  // instead. Each dictionary has a try block of its own, so one failure leaves the other columns
  // readable.
  for (const char* c : {"SSYS", "STYP", "PROFILE"}) {
    try {
      const QString dic = QStringLiteral("DIC_%1").arg(QLatin1String(c));
      // Keys and texts are paired line by line. Both get an extra first line, key 0 with an empty
      // text, so a code of 0 shows as blank; adding it to one list alone would shift the rest by
      // one. Carriage returns are removed so that they do not stick to the keys.
      if (const auto d = TDicLibrary::Instance().GetDictionary(dic))
        gDissertation->SetColumnDataTypeKeysAndValues(
            QLatin1String(c), QStringLiteral("0\n") + QString(d->IDs(WithoutZero, AllEntries)).remove(u'\r'),
            QStringLiteral("\n") + QString(d->Shortcuts(WithoutZero, AllEntries, false)).remove(u'\r'));
    } catch (const std::exception&) {
    }
  }
  // The operation types offered for adding, and their popup.
  FInsertTypes.clear();
  while (pmInsert->Items()->Count() > 0) pmInsert->Items()->Items(0)->Free();
  try {
    if (const auto dic = TDicLibrary::Instance().GetDictionary(QStringLiteral("DIC_DISSERTATION_TYPE"))) {
      // Asks for the Actual entries, while the column texts above ask for AllEntries because old
      // rows may carry other codes.
      const QStringList ids = QString(dic->IDs(WithoutZero, Actual)).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
      for (const QString& id : ids) {
        const int code = id.trimmed().toInt();
        // Text that is no number converts to 0 and is skipped here together with zero and negative
        // codes.
        if (code <= 0) continue;
        FInsertTypes << qMakePair(code, dic->GetByID(code)->Name);
      }
    }
  } catch (const std::exception&) {
  }
  for (const auto& [code, name] : FInsertTypes) {
    auto* item = Make<TMenuItem>(pmInsert);
    item->SetCaption(name);
    item->Tag = code;
    // The code is captured under a new name binding because structured bindings cannot be captured
    // directly before C++20.
    item->OnClick = [this, code = code](TObject*) { InsertDissertation(code); };
    pmInsert->Items()->Add(item);
  }
}

// LoadFilters runs in any case and may change the selections, so the condition is rebuilt before
// the base class reloads. During construction that second part is left to AfterConstruction, which
// does both steps itself.
void TfrmDissertations::ReloadConfig() {
  LoadFilters();
  if (!FCreating) {
    gDissertation->SetSQL_Filter(BuildDissertationFilter());
    TLigForm::ReloadConfig();
  }
}

// Shares the details panel among the four groups. With a width of 1000, w is 1000 / 4 - 7 = 243,
// the groups start at 6, 254, 502 and 750, and the last one ends at 993.
void TfrmDissertations::Resize() {
  if (pBasic) TOOL_ArrangeFilterPanel(pBasic, false);
  if (!pDetails) return;
  const int w = pDetails->Width() / 4 - 7;
  int left = 6;
  for (auto [box, grid] : {std::pair{gbGeneral, sgGeneral}, {gbTeachers, sgTeachers}, {gbMarks, sgMarks},
                           {gbDates, sgDates}}) {
    box->SetBounds(left, 4, w, pDetails->Height() - 10);
    grid->SetBounds(4, 18, w - 8, box->Height() - 24);
    // The value column takes what the name column leaves, but at least 20. With w = 243 the grid
    // is 235 wide, so a first column of 130 leaves 235 - 130 - 5 = 100.
    grid->SetColWidths(1, std::max(20, grid->Width() - grid->ColWidths(0) - 5));
    left += w + 5;
  }
}

// The state is computed from both pages each time, so undoing one change does not hide another
// that is still waiting to be applied.
void TfrmDissertations::FilterChanged() {
  if (FCreating) return;
  SetFilterModified(AnyControlModified(pBasic) || AnyControlModified(pExtended));
}

// Keeps the flag, the apply action and the darkened grid in step. The dark grid tells the user
// that the rows do not match the filter controls yet, so the flag should not be set anywhere else.
void TfrmDissertations::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  gDissertation->SetDarkenGrid(AValue);
}

// Collects the condition from the controls, joining the parts with "and". It changes no control
// and reads no rows, so the caller decides when the result reaches the grid.
QString TfrmDissertations::BuildDissertationFilter() {
  QString where;
  DissertationListCondition(lfType, "D.DISSERTATION_TYPE", where);
  DissertationListCondition(lfSsys, "S.SSYS", where);
  DissertationListCondition(lfStyp, "S.STYP", where);
  DissertationListCondition(lfProfile, "S.PROFILE", where);
  DissertationListCondition(lfDegree, "D.DEGREE_ID", where);
  DissertationListCondition(lfSemno, "S.SEMNO", where);
  DissertationListCondition(lfSem, "D.SEM", where);
  DissertationListCondition(lfStatus, "S.STATUS", where);
  // Only the combo's own keys reach the statement.
  if (const QString del = cbDeleted->SelectedKey().trimmed(); del == u"T" || del == u"N")
    where = AddWhereCondition(where, QStringLiteral(" and D.DEL='%1'").arg(del));
  // Each chosen entry is compared at the deepest level it names: without a major by faculty, with
  // speciality and specialization by specialization, with speciality alone by speciality, else by
  // major. Entries the dictionary does not know, or with a negative ID, are left out.
  if (lfMajors->Restricts()) {
    QString majors;
    const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary();
    for (const QString& id : lfMajors->IDsForSelectedItems().split(u',', Qt::SkipEmptyParts)) {
      const TMajorsEntry* e = dic ? dic->GetByID(id.trimmed().toInt()) : nullptr;
      if (!e || e->ID < 0) continue;
      const TStudyVector& v = e->StudyVector;
      if (v.FMajor == 0) majors += QStringLiteral(" or (S.FAC=%1)").arg(v.FFaculty);
      else if (v.FSpeciality != 0 && v.FSpecialization != 0)
        majors += QStringLiteral(" or (S.SPZ=%1)").arg(v.FSpecialization);
      else if (v.FSpeciality != 0) majors += QStringLiteral(" or (S.SPC=%1)").arg(v.FSpeciality);
      else majors += QStringLiteral(" or (S.MJR=%1)").arg(v.FMajor);
    }
    // mid(4) cuts the leading " or ", so " or (S.FAC=3) or (S.MJR=12)" becomes "(S.FAC=3) or
    // (S.MJR=12)". The outer brackets are needed because "and" binds tighter than "or", and
    // without them the second part would get round the other conditions.
    if (!majors.isEmpty()) where = AddWhereCondition(where, QStringLiteral(" and (%1)").arg(majors.mid(4)));
  }
  // Teacher and teacher type go into one subquery, so both must hold for the same DT row. Choosing
  // teacher 5 and type 2 finds dissertations where that teacher has that type, not those where
  // somebody else has it.
  const bool teacherChosen = !pfTeacher->IsAllSelected() && !pfTeacher->KeyValues().trimmed().isEmpty();
  if (teacherChosen || lfTeacherType->Restricts()) {
    QString sub;
    if (teacherChosen) {
      QStringList ids;
      for (const QString& id : pfTeacher->KeyValues().split(u',', Qt::SkipEmptyParts))
        ids << QString::number(StrToIntDef(id.trimmed(), 0));
      sub += QStringLiteral(" and DT.TEACHER_ID IN (%1)").arg(ids.join(u','));
    }
    DissertationListCondition(lfTeacherType, "DT.TEACHER_TYPE", sub);
    // The five characters of " and " are cut because the subquery text below brings its own
    // joining word.
    if (sub.startsWith(QLatin1String(" and "))) sub = sub.mid(5);
    where = AddWhereCondition(
        where, QStringLiteral(" and D.ID IN(SELECT DT.DISSERTATION_ID FROM E_DISSERTATION_TCH DT WHERE 1=1 and %1)")
                   .arg(sub));
  }
  // The date range is read inside this branch, so it takes effect together with a chosen date
  // type. Both conditions speak of the same DD row, which ties the range to the dates of that
  // type.
  if (lfDateType->Restricts()) {
    QString sub;
    DissertationListCondition(lfDateType, "DD.DATE_TYPE", sub);
    rfDate->BuildFilter(QStringLiteral("DD.DATE_VALUE"), sub);
    if (sub.startsWith(QLatin1String(" and "))) sub = sub.mid(5);
    where = AddWhereCondition(
        where, QStringLiteral(" and D.ID IN(SELECT DD.DISSERTATION_ID FROM E_DISSERTATION_DATE DD WHERE 1=1 and %1)")
                   .arg(sub));
  }
  // The range filters append to the text they are given, here the main condition, since birth and
  // start date are columns of the joined student.
  rfBirthDate->BuildFilter(QStringLiteral("S.BIRTH_DATE"), where);
  rfStartDate->BuildFilter(QStringLiteral("S.START_DATE"), where);
  if (!cbUnv->Empty())
    where = AddWhereCondition(where, QStringLiteral(" and S.UNV=%1").arg(StrToIntDef(cbUnv->SelectedKey().trimmed(), 0)));
  // The grid's base filter is joined last, and it restricts the list whatever the controls say.
  if (!gDissertation->SQL_BaseFilter.trimmed().isEmpty())
    where = AddWhereCondition(where, QStringLiteral(" and ") + gDissertation->SQL_BaseFilter);
  return where;
}

// The new condition must be set before the refresh that reads with it. The modified flags are
// cleared afterwards, and the closing call settles the button and the grid whatever the handlers
// fired on the way.
void TfrmDissertations::ApplyFilter() {
  gDissertation->SetSQL_Filter(BuildDissertationFilter());
  gDissertation->Refresh();
  ClearModifiedFlags(pBasic);
  ClearModifiedFlags(pExtended);
  SetFilterModified(false);
}

// Resets the controls but reads nothing: the grid keeps its rows until the user applies the
// filter. The university goes back to the first entry, as at the start, and not to an empty
// choice.
void TfrmDissertations::ClearFilters() {
  ResetFilterControls(pBasic);
  ResetFilterControls(pExtended);
  for (TLigFilter* f : {lfSem, lfMajors, lfSsys, lfStyp, lfSemno, lfTeacherType, lfType, lfDegree, lfProfile,
                        lfDateType, lfStatus})
    f->Reset();
  for (TLigRangeFilter* r : {rfStartDate, rfBirthDate, rfDate}) r->Reset();
  pfTeacher->Reset();
  cbDeleted->SetItemIndex(0);
  if (cbUnv->Items().Count() > 0) cbUnv->SetItemIndex(0);
  FilterChanged();
}

// The panel is shown first, as a control on a hidden panel cannot take the focus.
void TfrmDissertations::ShowSearch(TLigEdit* AEdit) {
  pSearch->SetVisible(true);
  acCloseSearch->SetEnabled(true);
  if (AEdit->CanFocus()) AEdit->SetFocus();
}

// The result can be ignored, because a cancelled pick list leaves both texts as they were.
void TfrmDissertations::PickTeachers(QString& AText, QString& AKeys) {
  PickDissertationTeachers(this, true, AText, AKeys);
}

// Reads one page for the grid: asks the gateway, caches the objects and returns the rows as one
// text in FReadData_RESULT. The grid's filter, order and start condition are passed on unchanged,
// so they have to use the aliases of kDissertationTable.
void TfrmDissertations::gDissertationsReadCachedRows(TLigGrid* AGrid, int& ACount, bool& AEnded, int ALimit, bool ABackward,
                                 const QString& AStart) {
  // These values describe an empty, finished list and are what the grid gets when there is no
  // gateway.
  ACount = 0;
  AEnded = true;
  const auto gateway = DissertationGateway();
  if (!gateway) return;
  TRequestParams params;
  params.Filter = AGrid->SQL_Filter;
  params.SetOrder(AGrid->SQL_Order());
  params.RowsLimit = ALimit > 0 ? ALimit : 200;
  params.StartCondition = AStart;
  params.TraversDown = !ABackward;
  TDissertationList list = gateway->GetDissertations(params);
  QString reply;
  for (auto& d : list) {
    reply += DissertationGridRow(*d);
    // The ID is read before release() leaves d empty.
    const int id = d->ID;
    // Ownership moves from the list to the cache. A row that is read again replaces its earlier
    // object, so raw pointers to the old one must not be kept across a read.
    DissertationCache()[id] = TDissertationPtr(d.release());
  }
  ACount = int(list.size());
  // A page shorter than the limit is the last one. With a limit of 200, 150 rows end the list,
  // while exactly 200 count as unfinished even if nothing follows; the next read then returns 0
  // rows and ends it.
  AEnded = ACount < params.RowsLimit;
  // The marker comes after the last row and tells the grid whether to ask for more.
  reply += AEnded ? QStringLiteral("NONEXT{#}") : QStringLiteral("NEXT{#}");
  if (TDebug::Instance().Debug) TDebug::Instance().SaveToFile({reply}, QStringLiteral("DissertationGridData.txt"));
  AGrid->FReadData_RESULT = reply;
}

// Finds the object behind the grid's row by its hidden ID column. The result is null for an empty
// grid or an ID missing from the cache. The cache keeps ownership, so the pointer is good until
// the entry is erased or replaced.
TDissertation* TfrmDissertations::CurrentDissertation() const {
  if (gDissertation->CachedRowsCurrent() <= 0) return nullptr;
  const int id = gDissertation->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
  const auto it = DissertationCache().find(id);
  return it == DissertationCache().end() ? nullptr : it->second.get();
}

// Gives the selected rows or, with none selected, the current one. The selection is read through a
// query, so it can cover rows that are not loaded in the grid.
QList<int> TfrmDissertations::SelectedDissertationIDs() {
  QList<int> ids;
  TLigGrid* g = gDissertation;
  if (g->IsAnyRowSelected()) {
    std::unique_ptr<TDbTable> rows;
    try {
      rows = SelectionTable(g, QStringLiteral("D.ID"), QString(), QStringLiteral("Przygotowywanie danych."),
                            QStringLiteral("D.ID"), drmNormal, QString());
    } catch (const std::exception& e) {
      MsgError(QString::fromUtf8(e.what()));
    }
    // After a failed query the list stays empty. Falling back to the current row would make the
    // caller act on something the user did not choose.
    if (!rows) return ids;
    for (rows->First(); !rows->Eof(); rows->NextRow()) ids << rows->GetAsInteger(QStringLiteral("ID"));
  } else if (g->CachedRowsCurrent() > 0) {
    ids << g->GetCurrentRowCell(QStringLiteral("ID")).trimmed().toInt();
  }
  return ids;
}

// A single operation type is used at once and the menu appears for two or more; with none there is
// nothing to add.
void TfrmDissertations::acInsertDissertationExecute() {
  if (FInsertTypes.isEmpty()) return;
  if (FInsertTypes.size() == 1) return InsertDissertation(FInsertTypes.front().first);
  const TPoint p = LigNav->ClientToScreen(TPoint{192, LigNav->Height()});
  pmInsert->Popup(p.X, p.Y);
}

// Creates the dissertation first and then opens it for editing, so giving up afterwards means
// taking the new record away again.
void TfrmDissertations::InsertDissertation(int AType) {
  TStudentBasicData student;
  if (!TOOL_PickEwdStudentBasicData(this, student)) return;
  // Without settings the semester is passed as -1.
  const int semester = TASettings() ? TASettings()->CurSem.trimmed().toInt() : -1;
  TDissertationPtr created;
  try {
    created = CreateStudentDissertation(student, semester, AType);
  } catch (const std::exception& e) {
    MsgError(QString::fromUtf8(e.what()));
    return;
  }
  if (!created) return;
  // Cached before the window opens, because the window gets the cache and looks dissertations up
  // by ID there.
  DissertationCache()[created->ID] = created;
  auto* form = Make<TfrmDissertationAE>(MainWindow());
  int result = mrCancel;
  {
    // Frees the window at the end of the block, so its fields must be read inside; an exception
    // from ShowModal frees it too.
    auto free = qScopeGuard([form] { form->Free(); });
    form->FormEditMode = femInsert;
    form->WinType = wtAdd;
    form->GridRef = gDissertation;
    form->DataChache = &DissertationCache();
    form->SetDissertation(*created);
    result = form->ShowModal();
    // A window closed by cancelling may still have stored something. In that case it counts as
    // accepted, which also keeps the record from being removed below.
    if (form->GridNeedRefresh) result = mrOk;
    // The window refreshes nothing itself: the list does it below.
    form->GridNeedRefresh = false;
  }
  if (result == mrOk) {
    // One school variant jumps to the student's album using scheme 0, the album order; the others
    // read the list again from scratch.
    if (SchoolIsVariant5()) SearchGridWithScheme(gDissertation, 0, {QString::number(student.Album)});
    else RefreshList();
    return;
  }
  // The record is removed if it is still marked temporary. Erasing the cache entry first is fine,
  // because created holds the object and its ID stays readable for the gateway call.
  if (created->Temporary) {
    DissertationCache().erase(created->ID);
    try {
      if (const auto gateway = DissertationGateway()) gateway->RemoveDissertation(created->ID);
    } catch (const std::exception& e) {
      MsgError(QString::fromUtf8(e.what()));
    }
    RefreshList();
  }
}

// Opens the current dissertation in the window, which works on copies, so cancelling leaves the
// cached object as it was.
void TfrmDissertations::EditDissertation() {
  TDissertation* current = CurrentDissertation();
  if (!current) return;
  auto* form = Make<TfrmDissertationAE>(MainWindow());
  auto free = qScopeGuard([form] { form->Free(); });
  form->FormEditMode = femEdit;
  form->WinType = wtEdit;
  form->GridRef = gDissertation;
  form->DataChache = &DissertationCache();
  // This is the last use of current. The window holds the cache's address, so the entry may be
  // replaced while it is open and the pointer must not be used afterwards.
  form->SetDissertation(*current);
  if (form->ShowModal() == mrOk) gDissertation->Refresh();
}

void TfrmDissertations::acDeleteDissertationExecute() {
  if (gDissertation->CachedRowsCurrent() <= 0) return;
  // With no selection the command means the current row, and one already marked as deleted needs
  // nothing more. A selection is not checked this way.
  if (!gDissertation->IsAnyRowSelected() && gDissertation->GetCurrentRowCell(QStringLiteral("DEL")).trimmed() ==
                                                DBCharTrue())
    return;
  if (!MsgQuestion(QStringLiteral("Czy na pewno oznaczyć [b]%1[/b] jako skasowane?").arg("zaznaczone dyplomowania")))
    return;
  const auto gateway = DissertationGateway();
  const QList<int> ids = SelectedDissertationIDs();
  // Silences the report of the failing statement itself, so the user sees one message, the one
  // from the catch block below.
  TQuietStatements quiet;
  // The rows are marked one by one without a common transaction here, so a failure in the third
  // leaves the first two marked.
  for (int id : ids) {
    try {
      if (gateway) gateway->DeleteDissertation(id);
    } catch (const std::exception& e) {
      // What was marked stays marked; the user learns where it stopped.
      MsgError(QString::fromUtf8(e.what()));
      break;
    }
    // Reached after a successful call, so a dissertation whose marking failed keeps its cache
    // entry.
    DissertationCache().erase(id);
  }
  // The selection is dropped before the refresh, or the next command would still work on the rows
  // just marked.
  gDissertation->DeselectAllRows();
  gDissertation->Refresh();
}

// Gives one teacher, in one teacher type, to each selected dissertation. The statements go
// straight to the teacher table and not through the gateway, so the cache has to be told about the
// change at the end.
void TfrmDissertations::mniGroupPromoterAddClick() {
  std::unique_ptr<TDbTable> rows;
  try {
    rows = SelectionTable(gDissertation, QStringLiteral("D.ID"), QString(), QStringLiteral("Przygotowywanie danych."),
                          QStringLiteral("D.ID"), drmNormal, QString());
  } catch (const std::exception& e) {
    MsgError(QString::fromUtf8(e.what()));
  }
  // Covers a failed query, already reported above, as well as an empty result, and comes before
  // the user is asked for a teacher.
  if (!rows || rows->Count() == 0) return;
  std::shared_ptr<TDissertationTeacher> chosen;
  bool overwrite = false;
  if (!ChooseGroupTeacher(chosen, overwrite) || !chosen) return;
  // A reference into chosen, which lives to the end of the method, so it stays valid through the
  // loop.
  const TTeacher& t = *chosen->Teacher;
  const int type = chosen->TeacherType;
  TQuietStatements quiet;
  try {
    // The whole group is one transaction. A refused start or commit is thrown as an exception, so
    // it takes the same way through the rollback and the message as a failed statement.
    if (!SQL::BeginTransaction()) throw Exception(QStringLiteral("Nie można rozpocząć transakcji"));
    for (rows->First(); !rows->Eof(); rows->NextRow()) {
      const int id = rows->GetAsInteger(QStringLiteral("ID"));
      const QString where = QStringLiteral("DISSERTATION_ID=%1 AND TEACHER_TYPE=%2").arg(id).arg(type);
      // Looks for a teacher of this type at this dissertation, whoever it is, and so decides
      // between insert and update.
      const bool exists = QUICK_Select(QStringLiteral("ID"), QStringLiteral("E_DISSERTATION_TCH"), where);
      TUpdateInsertSQL& uis = SharedUIS();
      // The statement builder is shared and reused for each row, so it must be emptied first or
      // the fields of the row before would be sent again.
      uis.Init();
      uis.Put(QStringLiteral("TEACHER_ID"), t.ID);
      uis.Put(QStringLiteral("NAME"), t.Name);
      uis.Put(QStringLiteral("DEGREE_ID"), t.Degree);
      uis.Put(QStringLiteral("ENGAGEMENT_ID"), t.Engagement);
      if (exists) {
        // Without overwriting, a dissertation that already has a teacher of this type is left as
        // it is, and the loop goes on to the next one.
        if (overwrite) uis.UpdateE(QStringLiteral("E_DISSERTATION_TCH"), where);
        continue;
      }
      // Just the insert needs these two; for the update they are already fixed by the condition.
      uis.Put(QStringLiteral("DISSERTATION_ID"), id);
      uis.Put(QStringLiteral("TEACHER_TYPE"), type);
      uis.InsertE(QStringLiteral("E_DISSERTATION_TCH"), tfWithFooter);
    }
    if (!SQL::Commit()) throw Exception(QStringLiteral("Błąd zatwierdzania transakcji"));
  } catch (const std::exception& e) {
    SQL::RollBack();
    MsgError(QStringLiteral("Nie udało się przypisać prowadzącego.||") + QString::fromUtf8(e.what()));
    return;
  }
  // Done after the commit, so a rolled back run leaves the cache alone. Clearing Fetched makes
  // ShowDetails read the teachers again the next time the row is shown.
  for (rows->First(); !rows->Eof(); rows->NextRow()) {
    const auto it = DissertationCache().find(rows->GetAsInteger(QStringLiteral("ID")));
    if (it != DissertationCache().end() && it->second) it->second->Fetched = false;
  }
  gDissertation->Refresh();
}

// Puts the data of the selection into the variable store and returns false when there is nothing
// to print from. The caller removes the group afterwards.
bool TfrmDissertations::PublishPrintVariables() {
  const auto gateway = DissertationGateway();
  if (!gateway) return false;
  // The table is read with the grid's current order, so the printout lists the dissertations as
  // the user sees them.
  const std::unique_ptr<TDbTable> table =
      gateway->GetDataForPrinting(gDissertation->SQL_SelectionWhere(), gDissertation->SQL_Order());
  if (!table) return false;
  const QString group = QStringLiteral("VARGRP_THESIS");
  AddDBListsFromDBTable(table.get(), QString(), group, QStringLiteral("---"), QString());
  // Comes after the general lists because it replaces variables of the same name in the group; the
  // other way round the plain columns would win.
  RegisterDissertationVariables(*table, VariableCUBE(), group);
  return true;
}

void TfrmDissertations::acPrintExecute() {
  const QString group = QStringLiteral("VARGRP_THESIS");
  TVariableCUBE& store = VariableCUBE();
  // Set up before anything is published, so the group is removed on the early return, after
  // printing and on an exception alike, and old rows cannot show up in a later printout.
  auto done = qScopeGuard([&store, group] { store.RemoveVariablesInGroup(group); });
  if (!PublishPrintVariables()) return;
  if (TDebug::Instance().Debug)
    TDebug::Instance().SaveToFile(store.SerializeToString(group).split(u'\n'), QStringLiteral("QDTest.csv"));
  TOOL_ChooseTemplAndPrint(this, QStringLiteral("1"), QStringLiteral("2"), 0);
  // Saved a second time after printing, so the two files show what the printing changed in the
  // group.
  if (TDebug::Instance().Debug)
    TDebug::Instance().SaveToFile(store.SerializeToString(group).split(u'\n'), QStringLiteral("thesis.csv"));
}

// Clearing the cache first makes the details come from the database again, since the objects
// marked as fetched are gone.
void TfrmDissertations::RefreshList() {
  DissertationCache().clear();
  gDissertation->Refresh();
}

// Runs at each change of the grid's row. Teachers, marks and dates are not part of the page rows,
// so they are read the first time a dissertation is shown and kept with its cached object.
void TfrmDissertations::ShowDetails() {
  // Emptied before the check for rows, so an empty list leaves no details of the former row
  // behind.
  for (TLigStringGrid* g : {sgGeneral, sgTeachers, sgMarks, sgDates}) ClearDetailsGrid(g);
  mNotes->SetText(QString());
  if (gDissertation->CachedRowsCurrent() <= 0) return;
  TDissertation* d = CurrentDissertation();
  if (d && !d->Fetched) {
    if (const auto gateway = DissertationGateway()) {
      d->Teachers = gateway->GetDissertationTeachers(d->ID, d->DissertationType);
      d->Marks = gateway->GetDissertationMarks(d->ID, d->DissertationType, d->StudentData.ID);
      d->Dates = gateway->GetDissertationDates(d->ID, d->DissertationType);
      // Set after the three reads, so if one of them throws, the dissertation stays unfetched and
      // the next visit tries again.
      d->Fetched = true;
    }
  }
  if (d) {
    for (const auto& t : d->Teachers)
      AddDetailsRow(sgTeachers, DissertationDictionaryName("DIC_DISSERTATION_TCH_TYPE", t->TeacherType),
             t->Teacher->GetTeacherFormatted(QString(), nullptr, false));
    // A dictionary mark shows its shortcut, a typed one its number with two decimals.
    for (const auto& m : d->Marks)
      AddDetailsRow(sgMarks, DissertationDictionaryName("DIC_DISSERTATION_MARK_TYPE", m->MarkType),
             m->IsDictValue() ? m->DictValue()->Short : FloatAsStr(m->Mark, 2));
    for (const auto& dt : d->Dates)
      AddDetailsRow(sgDates, DissertationDictionaryName("DIC_DISSERTATION_DATE_TYPE", dt->DateType), DissertationDateText(dt->DateValue));
  }
  // The general data comes from the grid's cells and not from the object, so it appears even when
  // the cache has no entry for the row.
  TLigGrid* g = gDissertation;
  const auto cell = [g](const char* AColumn) { return g->GetCurrentRowCell(QLatin1String(AColumn)).trimmed(); };
  AddDetailsRow(sgGeneral, QStringLiteral("Operacja"), DissertationDictionaryName("DIC_DISSERTATION_TYPE", cell("DISSERTATION_TYPE").toInt()));
  AddDetailsRow(sgGeneral, QStringLiteral("Semestr"), DissertationDictionaryName("DIC_SEM", cell("SEM").toInt()));
  AddDetailsRow(sgGeneral, QStringLiteral("Numer kolejny"), cell("ORDINAL_NO"));
  AddDetailsRow(sgGeneral, QStringLiteral("Uzyskany tytuł"), DissertationDictionaryName("DIC_DEGREE", cell("DEGREE_ID").toInt()));
  AddDetailsRow(sgGeneral, QStringLiteral("Nr dyplomu"), cell("DIPLOMA_NO"));
  // Both an empty text and "0" mean that no duplicate was issued; other content is shown as
  // issued.
  const QString duplicates = cell("DUPLICATE_ISSUED");
  AddDetailsRow(sgGeneral, QStringLiteral("Duplikaty"),
         !duplicates.isEmpty() && duplicates != u"0" ? QStringLiteral("Wydano duplikat")
                                                     : QStringLiteral("Brak duplikatów"));
  // Read without the trimming of cell(), so the notes keep their own spacing.
  mNotes->SetText(g->GetCurrentRowCell(QStringLiteral("NOTES")));
}

void TfrmDissertations::StatisticsItemClick(TObject* ASender) {
  auto* item = dynamic_cast<TMenuItem*>(ASender);
  if (!item) return;
  // Selected rows narrow the statistics to themselves; without a selection they cover the whole
  // applied filter, not the control values still waiting to be applied.
  const QString where =
      gDissertation->IsAnyRowSelected() ? gDissertation->SQL_SelectionWhere() : gDissertation->SQL_Filter;
  ExecuteStat(QString::number(item->Tag), where, QString(), QStringLiteral("D"));
}

// Gives the shell a way to create this window as an MDI child and a test for recognising one that
// is already open. It has to run before the shell is asked for this kind of window.
void RegisterDissertationsWindow() {
  RegisterFormKind(
      DissertationsFormKind,
      [](TComponent* AOwner, int) -> TLigForm* { return Make<TfrmDissertations>(AOwner, fsMDIChild); },
      [](const TCustomForm* AForm) { return dynamic_cast<const TfrmDissertations*>(AForm) != nullptr; });
}
