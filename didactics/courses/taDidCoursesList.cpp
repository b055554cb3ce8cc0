/*
 * Shows one student's course entries in a grid with the marks of the current row beneath, and lets
 * the user add, edit, remove and group-enrol entries. A window builds the frame and hands DoCreate
 * a semester and a student record; SetDBStudent then calls ApplyFilters, whose Refresh makes the
 * grid call ReadRows. ReadRows fetches the list from the middle tier, sorts it and writes it as
 * delimited text in the order of kRowFields. FDeleted and FBlock hold the filter as last applied,
 * FCount the size of the last read. Two windows host the frame: one walks through students by an
 * iterator, the other shows a single student.
 */
#include "didactics/courses/taDidCoursesList.h"

#include <QScopeGuard>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "foundation/utils/taExceptions.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigPickFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LibProgressBar.h"
#include "didactics/courses/taDidCoursesAE.h"
#include "didactics/groups/taDidGroupDialogs.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/offer/taDidOfferList.h"
#include "didactics/students/taDidRecOptions.h"
#include "didactics/units/taPickListUnit.h"
#include "dictionaries/windows/WindowParts.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/units/taDidText.h"
#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/MiddleTier.Functions.h"
#include "shell/tools/taTools_Finance.h"
#include "didactics/units/taDidUnitDialogs.h"
#include "middletier/MiddleTier.Functions.Params.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "platform/ui/Menus.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"
#include "students/numbering/Tools.Common.h"

namespace {

// The row fields in the order the row hook delivers them.
const QString kRowFields = QStringLiteral(
    "ID,DEL,PDATE,EGZPDATE,SEM,REPOFR_CD,UTS_CD,OFR_CD,FRM_CD,SNAME,HR,CP,TDEG,FULLNAME,UNV,FAC,MJR,SPC,SPZ,BRANCH,"
    "STYP,SSYS,SEMNO,REGKIND,REM,COURSES,EXAMS,NOT_PASSED,NOT_CHARGED,CLOSING");

// A shown column: its grid name, its heading and its width. The name is either one of kRowFields
// or a merged column that AfterConstruction composes from hidden fields.
struct TCourseColumn {
  const char* Name;
  const char* Title;
  int Width;
};
// The order here is the order in the grid. Names and headings are each joined with commas before
// they go to SetGridColumns, so a comma inside a heading would shift the headings after it.
const TCourseColumn kColumns[] = {
    {"SEM", "Semestr", 50},        {"REPOFR_CD", "Kurs powtórkowy", 70}, {"UTS_CD", "Zajęcia", 50},
    {"OFR_CD", "Kod kursu", 70},   {"FRM_CD", "Forma kursu", 20},        {"SNAME", "Tytuł kursu", 120},
    {"HR", "L. godz.", 25},        {"CP", "P. kred.", 50},               {"MERG_TEACHER", "Nauczyciel", 200},
    {"MERG_MAJOR", "Kierunek", 70}, {"BRANCH", "Filia", 50},             {"STYP", "Typ st.", 50},
    {"SSYS", "System st.", 60},    {"SEMNO", "Sem. zal.", 50},           {"REGKIND", "Rodzaj wpisu", 50},
    {"REM", "Uwagi", 70},          {"COURSES", "Zaliczenia", 50},        {"EXAMS", "Egzaminy", 50},
    {"NOT_PASSED", "Niezaliczony", 20}, {"NOT_CHARGED", "Nieopłacony", 20}, {"CLOSING", "Zakończenie", 50},
};

// Marks and their dates arrive as one text divided by slashes; "a/b" becomes "a   b" so that
// several values stay readable in one cell.
QString Spaced(QString AText) { return AText.replace(u'/', QStringLiteral("   "), Qt::CaseInsensitive); }

QString Number(double AValue) { return QString::number(AValue, 'f', 2).replace(QStringLiteral(".00"), QString()); }

// A dictionary column from the table's codes and names (or short names).
void TableDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ATable, bool AShort, bool AWithZero) {
  // Each row holds the code, the short name and the full name, at indexes 0, 1 and 2. Without
  // AWithZero the entry with code 0 is left out of the dictionary.
  TRows rows;
  TOOL_SelectRows(QStringLiteral("ID01420001"), QStringLiteral("CD, SHT, NME"), ATable,
                  AWithZero ? QString() : QStringLiteral("CD <> 0"), QStringLiteral("CD"), rows);
  // Three parallel lists, one line per code, so they must grow together. AShort changes only the
  // text shown in the cells; the pick list carries the full name either way.
  QStringList keys, shown, picks;
  for (const QStringList& r : rows) {
    keys << r.value(0).trimmed();
    shown << (AShort ? r.value(1) : r.value(2));
    picks << r.value(2);
  }
  AGrid->SetColumnDataTypeDictionary(AColumn, keys.join(u'\n'), shown.join(u'\n'), picks.join(u'\n'),
                                     dcdShowPickListItems);
}

// The name of a dictionary code, or "- - -" when the code is null or no number, has no row, or has
// a blank name. The code goes into the condition as a parsed integer, not as the text received.
// Each call with a numeric code runs its own query.
QString DicName(const QString& ATable, const QString& ACode) {
  bool number = false;
  const int cd = ACode.trimmed().toInt(&number);
  if (!number || IsNULL(ACode)) return QStringLiteral("- - -");
  TRows rows;
  TOOL_SelectRows(QStringLiteral("ID01420002"), QStringLiteral("NME"), ATable, QStringLiteral("CD=%1").arg(cd), QString(),
                  rows);
  return rows.isEmpty() || rows.first().value(0).trimmed().isEmpty() ? QStringLiteral("- - -")
                                                                      : rows.first().value(0).trimmed();
}

}  // namespace

// Makes the file-local helper available to other units under a public name.
void DidDictionaryColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ATable, bool AShort, bool AWithZero) {
  TableDictionaryColumn(AGrid, AColumn, ATable, AShort, AWithZero);
}

// Matches on the scheme names given to AddScheme in AfterConstruction, so renaming a scheme there
// needs the same change here. An unknown name falls back to the chronological order, which is also
// how "Chronologicznie" gets its sort type.
TCourseSortType CourseSortTypeOfScheme(const QString& AScheme) {
  if (AScheme == QLatin1String("Wg kursu")) return csSemesterOfferCodeReverse;
  if (AScheme == QLatin1String("Wg tytułu kursu")) return csSemesterOfferTitleReverse;
  if (AScheme == QLatin1String("Wg zajęć")) return csSemesterUnitCodeReverse;
  return csChronoSemReverse;
}

// ---------------------------------------------------------------- the frame

void TFrameCoursesList::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 1000, 640);
  pNavigator = PlaceControl<TLigPanel>(this, this, "pNavigator", 0, 0, 1000, 38);
  pNavigator->SetAlign(alTop);
  LigNav = PlaceControl<TLigNav>(this, pNavigator, "LigNav", 4, 3, 420, 32);
  lStudent = PlaceControl<TLigLabel>(this, pNavigator, "lStudent", 430, 11, 400, 16);
  pButtons = PlaceControl<TLigPanel>(this, pNavigator, "pButtons", 606, 2, 390, 34);
  pButtons->SetAlign(alRight);
  btnGroup = PlaceControl<TLigBitBtn>(this, pButtons, "btnGroup", 70, 2, 90, 30);
  btnGroup->SetCaption(QStringLiteral("Funkcje"));
  btnGroup->SetHint(QStringLiteral("Funkcje grupowe i inne funkcje pomocnicze"));
  pmGroup = Make<TPopupMenu>(this);
  // Builds one menu entry and adds it to the popup. ARun is captured by value because the click
  // comes long after this call has returned.
  const auto item = [this](const char* AName, const char* ACaption, std::function<void()> ARun) {
    auto* mi = Make<TMenuItem>(pmGroup);
    mi->SetName(QString::fromLatin1(AName));
    mi->SetCaption(QString::fromUtf8(ACaption));
    mi->OnClick = [ARun](TObject*) { ARun(); };
    pmGroup->Items()->Add(mi);
    return mi;
  };
  mniGroupUnits = item("mniGroupUnits", "Grupowy wpis na zajęcia", [this] { GroupEnrolUnits(); });
  mniGroupCourses = item("mniGroupCourses", "Grupowy wpis na kursy", [this] { GroupEnrolCourses(); });
  // Opens the menu at the button's lower left corner; Popup is given screen coordinates, hence the
  // conversion.
  btnGroup->OnClick = [this](TObject*) {
    const TPoint at = btnGroup->ClientToScreen(TPoint{0, btnGroup->Height()});
    pmGroup->Popup(at.X, at.Y);
  };
  btnPrev = PlaceControl<TLigBitBtn>(this, pButtons, "btnPrev", 4, 2, 30, 30);
  btnPrev->SetCaption(QStringLiteral("<"));
  btnPrev->SetHint(QStringLiteral("Poprzedni student na liście"));
  btnNext = PlaceControl<TLigBitBtn>(this, pButtons, "btnNext", 36, 2, 30, 30);
  btnNext->SetCaption(QStringLiteral(">"));
  btnNext->SetHint(QStringLiteral("Następny student na liście"));
  obbQuickMarks = PlaceControl<TLigBitBtn>(this, pButtons, "obbQuickMarks", 164, 2, 110, 30);
  obbQuickMarks->SetCaption(QStringLiteral("Szybka edycja ocen"));
  // The hook is tested once here for the button's state and again at the click, so a hook removed
  // in between does no harm.
  obbQuickMarks->SetEnabled(bool(CoursesQuickMarksHook));
  obbQuickMarks->OnClick = [this](TObject*) {
    if (CoursesQuickMarksHook) CoursesQuickMarksHook(this);
  };
  btnClose = PlaceControl<TLigBitBtn>(this, pButtons, "btnClose", 278, 2, 108, 30);
  btnClose->SetCaption(QStringLiteral("Z&amknij"));

  pFilters = PlaceControl<TLigPanel>(this, this, "pFilters", 0, 38, 1000, 36);
  pFilters->SetAlign(alTop);
  ocbSem = DidCaptioned<TLigComboBox>(this, pFilters, "ocbSem", "Semestr :", 4, 6, 180, 22, 70);
  FillSemesterCombo(ocbSem, false);
  // Key "0" stands for no semester restriction: GridFilter and ReadRows add a SEM condition only
  // for a key above it, and DoCreate falls back to it.
  ocbSem->AddItem(QStringLiteral("Wszystkie"), QStringLiteral("0"));
  ocbDeleted = DidCaptioned<TLigComboBox>(this, pFilters, "ocbDeleted", "Skasowane:", 264, 6, 60, 22, 76);
  // The keys run against intuition: "0" is "Tak" (show the deleted entries) and "1" is "Nie".
  // ApplyFilters compares with "0", so the two must be changed together.
  ocbDeleted->AddItem(QStringLiteral("Tak"), QStringLiteral("0"));
  ocbDeleted->AddItem(QStringLiteral("Nie"), QStringLiteral("1"));
  ocbDeleted->SelectItemByKey(QStringLiteral("1"));
  opfBlock = DidCaptioned<TLigPickFilter>(this, pFilters, "opfBlock", "Blok:", 414, 6, 220, 22, 40);
  // A change only marks the filter as modified; the rows are read again when the user applies it.
  // FbCreating keeps the selections made by DoCreate from counting as the user's changes.
  for (TLigComboBox* c : {ocbSem, ocbDeleted})
    c->OnChange = [this](TObject*) {
      if (!FbCreating) SetFilterModified(true);
    };
  btnApplyFilter = PlaceControl<TLigBitBtn>(this, pFilters, "btnApplyFilter", 690, 4, 200, 28);
  btnApplyFilter->SetCaption(QStringLiteral("Zastosowanie aktualnego filtra"));
  btnApplyFilter->OnClick = [this](TObject*) { ApplyFilters(); };

  pDetails = PlaceControl<TLigPanel>(this, this, "pDetails", 0, 480, 1000, 160);
  pDetails->SetAlign(alBottom);
  lSemester = PlaceControl<TLigLabel>(this, pDetails, "lSemester", 6, 4, 400, 16);
  lTitle = PlaceControl<TLigLabel>(this, pDetails, "lTitle", 6, 22, 600, 16);
  sgMarks = PlaceControl<TLigStringGrid>(this, pDetails, "sgMarks", 6, 42, 600, 110);
  // One heading row and one blank row are the smallest size; ShowDetails keeps to the same minimum
  // when there are no marks.
  sgMarks->SetColCount(4);
  sgMarks->SetRowCount(2);
  sgMarks->SetFixedRows(1);
  const char* heads[] = {"Rodzaj", "Ocena", "Data", "Wpis"};
  for (int c = 0; c < 4; ++c) {
    sgMarks->SetCells(c, 0, QString::fromUtf8(heads[c]));
    sgMarks->SetColWidths(c, 140);
  }

  gCourses = PlaceControl<TLigGrid>(this, this, "gCourses", 0, 74, 1000, 406);
  gCourses->SetAlign(alClient);
  TLigGrid* g = gCourses;
  // Two lists filled in step, joined below into the comma-separated form the grid takes.
  QStringList visible, titles;
  for (const TCourseColumn& c : kColumns) {
    visible << QString::fromLatin1(c.Name);
    titles << QString::fromUtf8(c.Title);
  }
  // The deletion flag marks the disabled rows: a grid column (the grid
  // accepts no other) that the user cannot show.
  visible << QStringLiteral("DEL");
  titles << QStringLiteral("Skasowany");
  // The second argument names the fields that are not shown themselves but are still read, among
  // them the key ID and the parts of the two merged columns.
  g->SetGridColumns(visible.join(u','), QStringLiteral("ID,PDATE,EGZPDATE,TDEG,FULLNAME,UNV,FAC,MJR,SPC,SPZ"),
                    titles.join(u','));
  // ReadRows delivers its values by position in this same list, so a field added to kRowFields
  // needs its value at the same place there.
  g->DefineSQL_Fields(kRowFields, kRowFields);
  g->SQL_Table = QStringLiteral("D_COURSES C");
  g->DefineKeyColumns(QStringLiteral("ID"));
  for (const TCourseColumn& c : kColumns) g->SetColWidth(QString::fromLatin1(c.Name), c.Width);
  // The teacher cell is put together from the degree and the name. TDEG gets its dictionary in
  // DoCreate, which is why it has one although it is no column of its own.
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_TEACHER"), QStringLiteral("TDEG,FULLNAME"), QStringLiteral("| |"),
                             cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_MAJOR"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ"),
                             QStringLiteral("|:|:|:|:|"), cmmNormal);
  // "T" and "N" are the texts ReadRows writes for these two flags; the deletion flag uses
  // Bool2Char instead.
  for (const char* c : {"NOT_PASSED", "NOT_CHARGED"})
    g->SetColumnDataTypeBool(QString::fromLatin1(c), bdGlyphs, etEdit, QStringLiteral("T"), QStringLiteral("N"));
  g->SetColumnDataType(QStringLiteral("HR"), cdtFloat, 5, 1);
  g->SetColumnDataType(QStringLiteral("CP"), cdtFloat, 6, 2);
  g->SetColBlockedVis(QStringLiteral("DEL"), true);
  g->SetDisabledRowsColName(QStringLiteral("DEL"));
  // Must be the same text that ReadRows writes into DEL for a deleted entry, otherwise such rows
  // would not be recognised as disabled.
  g->SetDisabledRowsColValue(Bool2Char(true));
  g->SetDisabledRowsEnabled(true);
  // The scheme's name matters more than its columns: ReadRows passes the name to
  // CourseSortTypeOfScheme and sorts the list itself before handing it over.
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  schemes->AddScheme(QStringLiteral("Chronologicznie"), {"SEM", "ID"}, {"SEM", "ID"}, {"0", "0"}, {dtInteger, dtInteger},
                     {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg kursu"), {"OFR_CD", "FRM_CD", "UTS_CD"}, {"OFR_CD", "FRM_CD", "UTS_CD"},
                     {" ", "0", " "}, {dtString, dtInteger, dtString}, {sdAsc, sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("Wg tytułu kursu"), {"SNAME", "OFR_CD", "FRM_CD", "UTS_CD"},
                     {"SNAME", "OFR_CD", "FRM_CD", "UTS_CD"}, {" ", " ", "0", " "},
                     {dtString, dtString, dtInteger, dtString}, {sdAsc, sdAsc, sdAsc, sdAsc}, true);
  // Lists the same columns as "Chronologicznie"; what sets it apart is its name, which ReadRows
  // turns into sorting by semester and class code.
  schemes->AddScheme(QStringLiteral("Wg zajęć"), {"SEM", "ID"}, {"SEM", "ID"}, {"0", "0"}, {dtInteger, dtInteger},
                     {sdAsc, sdAsc}, true);
  // Selects the first scheme while the row reader is still unassigned, so ReadRows cannot be
  // called here before a student is set.
  g->QuietChangeSortScheme(0);
  // The row position and query options are ignored because ReadRows returns the complete list in
  // one call.
  g->FUNCT_ReadCachedRows = [this](TLigGrid* AGrid, int& AReturned, bool& AEnd, int, TQueryOptions, const QString&) {
    ReadRows(AGrid, AReturned, AEnd);
  };
  // The count comes from the last ReadRows, with no query of its own, and is therefore only as
  // fresh as the rows shown.
  g->OnDataCountRecords = [this](TObject*, int& ACount) { ACount = FCount; };
  g->OnCurrentRowChange = [this](TObject*) { ShowDetails(); };
  // The grid's own question is switched off since RemoveEntries and RemoveRows already ask the
  // user before anything is removed.
  g->ConfirmDelete = false;
  AddRecordInfoPopup(g);
  g->SetLigNavigator(LigNav);
  LigNav->SetLigGrid(g);
  // Visible buttons form a bit set, one bit per button. Only insert, edit and delete get a handler
  // of the frame below.
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbRefresh, onbCount})
    shown |= NavBit(b);
  LigNav->SetVisibleButtons(shown);
  LigNav->OnButtonClick = [this](TObject*, TLigNavBtn AButton) {
    if (AButton == onbInsert) AddEntry();
    if (AButton == onbEdit) EditEntry();
    if (AButton == onbDelete) RemoveEntries();
  };
  g->OnDblClick = [this](TObject*) { EditEntry(); };

  ActionListFrame = Make<TActionList>(this);
  acApplyFilter = MakeAction(this, ActionListFrame, "acApplyFilter", "Ctrl+6", "", [this] { ApplyFilters(); });
  acToggleFilters = MakeAction(this, ActionListFrame, "acToggleFilters", "Ctrl+3", "",
                               [this] { pFilters->SetVisible(!pFilters->Visible()); });
  // ShowDetails does nothing while the panel is hidden, so it is called again after the switch to
  // catch up with the row chosen in the meantime.
  acToggleDetails = MakeAction(this, ActionListFrame, "acToggleDetails", "Ctrl+4", "", [this] {
    pDetails->SetVisible(!pDetails->Visible());
    ShowDetails();
  });
}

// Must run after AfterConstruction, since it fills the controls built there. Takes over the
// student record and ends with the first read of the rows.
void TFrameCoursesList::DoCreate(const QString& ASem, std::unique_ptr<TDbRecord> ADBStudent) {
  FbCreating = true;
  // Runs on every way out, also after an exception: user changes count again from here, and the
  // freshly filled filter is marked as applied.
  auto done = qScopeGuard([this] {
    FbCreating = false;
    SetFilterModified(false);
  });
  // An empty semester is treated as "0", all semesters.
  FSem = ASem.trimmed().isEmpty() ? QStringLiteral("0") : ASem.trimmed();
  ocbSem->SelectItemByKey(FSem);
  // A semester missing from the combo falls back to "Wszystkie". FSem keeps the requested value,
  // which AddSemester may still use for a new entry.
  if (ocbSem->ItemIndex() < 0) ocbSem->SelectItemByKey(QStringLiteral("0"));
  lSemester->SetCaption(FSem == QLatin1String("0") ? QStringLiteral("Semestr :")
                                                   : QStringLiteral("Semestr : ") + TOOL_GetSemesterNameStr(FSem));
  // The dictionaries are set before the student because SetDBStudent already refreshes the grid.
  // For SEM the code 0 is left out; the other columns keep it.
  TableDictionaryColumn(gCourses, QStringLiteral("SEM"), QStringLiteral("DIC_SEM"), false, false);
  TableDictionaryColumn(gCourses, QStringLiteral("FRM_CD"), QStringLiteral("DIC_CRSFRM"), true, true);
  TableDictionaryColumn(gCourses, QStringLiteral("BRANCH"), QStringLiteral("DIC_BRANCH"), true, true);
  TableDictionaryColumn(gCourses, QStringLiteral("STYP"), QStringLiteral("DIC_STYP"), true, true);
  TableDictionaryColumn(gCourses, QStringLiteral("SSYS"), QStringLiteral("DIC_SSYS"), true, true);
  TableDictionaryColumn(gCourses, QStringLiteral("REGKIND"), QStringLiteral("DIC_REGKIND"), true, true);
  TableDictionaryColumn(gCourses, QStringLiteral("REM"), QStringLiteral("DIC_REM"), true, true);
  TableDictionaryColumn(gCourses, QStringLiteral("CLOSING"), QStringLiteral("DIC_CRSCLOSE"), false, true);
  TableDictionaryColumn(gCourses, QStringLiteral("TDEG"), QStringLiteral("DIC_DEGREE"), true, true);
  try {
    SetDBStudent(std::move(ADBStudent));
  } catch (const std::exception&) {
    // A frame that failed to read is still built; its filter stays.
  }
}

void TFrameCoursesList::DoDestroy() { FDBStudent.reset(); }

// Takes ownership of the record and replaces the previous student, then reads the rows for the new
// one. It serves the first opening as well as stepping to another student.
void TFrameCoursesList::SetDBStudent(std::unique_ptr<TDbRecord> ADBStudent) {
  FDBStudent = std::move(ADBStudent);
  // Gives an empty text when there is no record, so a missing student ends in the same message as
  // an incomplete key.
  const auto v = [this](const char* AName) {
    return FDBStudent ? FDBStudent->GetValue(QString::fromLatin1(AName)).trimmed() : QString();
  };
  // A student is identified by UNV, ALBUM and DEGNO together. When one is missing the user is
  // told, but the method goes on: the label is cleared and the grid refreshed, so the former
  // student's entries do not stay on screen.
  if (v("UNV").isEmpty() || v("ALBUM").isEmpty() || v("DEGNO").isEmpty()) {
    MsgError(QStringLiteral("Rekord studenta przekazany z listy studentów zawiera niepoprawny klucz!||Zaleca się "
                            "natychmiastowe zamknięcie okna!"));
    FStudentIdent.clear();
  } else {
    FStudentIdent = FormatStudentIdent(v("NAME"), v("FORENAME"), v("ALBUM").toInt(), v("DEGNO").toInt(),
                                       v("FAC").toInt(), v("BRANCH").toInt(), v("UNV").toInt());
  }
  lStudent->SetCaption(QStringLiteral("Student : ") + FStudentIdent);
  ApplyFilters();
}

// The three key parts in the order the editor's ReadFromTable expects, each closed by "{#}", the
// last one too. Empty without a student.
QString TFrameCoursesList::StudentKey() const {
  if (!FDBStudent) return {};
  QString key;
  for (const char* f : {"UNV", "ALBUM", "DEGNO"})
    key += FDBStudent->GetValue(QString::fromLatin1(f)).trimmed() + QStringLiteral("{#}");
  return key;
}

// The condition given to the grid. For student 1, 100401, 1 and semester 20251 it reads "UNV= 1
// and ALBUM= 100401 and DEGNO = 1 and SEM = 20251". Without a student each key part becomes -1.
// FBlock must be up to date before the call, which ApplyFilters sees to. ReadRows does not use
// this text but builds its own parameters.
QString TFrameCoursesList::GridFilter() const {
  const auto v = [this](const char* AName) {
    return FDBStudent ? FDBStudent->GetValue(QString::fromLatin1(AName)).trimmed().toInt() : -1;
  };
  QString filter = QStringLiteral("UNV= %1 and ALBUM= %2 and DEGNO = %3").arg(v("UNV")).arg(v("ALBUM")).arg(v("DEGNO"));
  if (!FBlock.isEmpty()) filter += QStringLiteral(" and ") + FBlock;
  const int sem = ocbSem->SelectedKey().toInt();
  if (sem > 0) filter += QStringLiteral(" and SEM = %1").arg(sem);
  return filter;
}

// The one place that switches the "filter changed" state, so that the shortcut's action, the
// button and the darkened grid stay in agreement.
void TFrameCoursesList::SetFilterModified(bool AValue) {
  FFilterModified = AValue;
  acApplyFilter->SetEnabled(AValue);
  btnApplyFilter->SetEnabled(AValue);
  gCourses->SetDarkenGrid(AValue);
}

// Turns the filter controls into the applied state and reads the rows again. FDeleted and FBlock
// come first because GridFilter and ReadRows work from them; Refresh comes last because it leads
// to ReadRows.
void TFrameCoursesList::ApplyFilters() {
  FDeleted = Bool2Char(ocbDeleted->SelectedKey() == QLatin1String("0"));
  FBlock.clear();
  // Blank parts are dropped and the rest trimmed and quoted. With all blocks selected the list
  // stays empty, so there is no block condition at all rather than one naming every block.
  QStringList blocks;
  for (const QString& b : opfBlock->Text().split(u',', Qt::SkipEmptyParts))
    if (!b.trimmed().isEmpty() && !opfBlock->IsAllSelected()) blocks << DidQuoted(b.trimmed());
  if (!blocks.isEmpty()) FBlock = QStringLiteral("BLK_CD IN (%1)").arg(blocks.join(u','));
  gCourses->SetSQL_Filter(GridFilter());
  SetFilterModified(false);
  gCourses->Refresh();
}

// The grid's row source. The text in FReadData_RESULT holds each value followed by "{#}", each row
// closed by "{|}", and "NONEXT{#}" at the end to say that no further portion follows.
void TFrameCoursesList::ReadRows(TLigGrid* AGrid, int& AReturned, bool& AEndOfList) {
  // The results are first set to an empty, finished list, so both early returns below leave the
  // grid with valid output and a count of zero.
  AReturned = 0;
  AEndOfList = true;
  AGrid->FReadData_RESULT = QStringLiteral("NONEXT{#}");
  FCount = 0;
  if (!FDBStudent) return;
  TCoursesParams p;
  p.Unv = FDBStudent->GetValue(QStringLiteral("UNV")).trimmed().toInt();
  p.Album = FDBStudent->GetValue(QStringLiteral("ALBUM")).trimmed().toInt();
  p.Degno = FDBStudent->GetValue(QStringLiteral("DEGNO")).trimmed().toInt();
  const QString sem = ocbSem->SelectedKey();
  // A text comparison: "20251" is greater than "0", while "0" and an empty key are not and give no
  // condition. The spaces around the condition are part of the text handed over.
  p.SemWhere = sem > QLatin1String("0") ? QStringLiteral(" SEM=") + sem + u' ' : QString();
  p.BlockWhere = FBlock;
  p.OwnerWhere.clear();
  // Uses the value stored by ApplyFilters, not the combo, so an unapplied choice of "Skasowane"
  // has no effect on a refresh.
  const bool deleted = FDeleted == Bool2Char(true);
  p.DeletedCourses = deleted;
  p.SkipFailedSemesters = false;
  p.TitleFormat = TSettings::IntDef(QStringLiteral("COURSES_LIST_OFR_TITLE"), 0);
  p.LongTeacherName = false;
  p.DefTeacher = false;
  p.SemStatus = false;
  p.CourseFrom = fcIndependent;
  // No order is asked of the middle tier; SortCourses below arranges the list by the grid's
  // current scheme.
  p.CourseSortType = csNone;
  const std::unique_ptr<TStudentCourses> courses = TFunctions::GetStudyCourses(p);
  if (!courses) return;
  // If the grid has no current scheme, the sort type used last stays in force.
  if (TSortScheme* scheme = AGrid->CurrentSortScheme()) FSortScheme = CourseSortTypeOfScheme(scheme->Name());
  courses->SortCourses(FSortScheme);
  QString out;
  const QString yes = Bool2Char(true), no = Bool2Char(false);
  for (int i = 0; i < courses->Courses().Count(); ++i) {
    const TBaseStudentCourse& c = *courses->Courses().Item(i);
    // "Tak" lists only the deleted entries, "Nie" only the others.
    if (c.Deleted != deleted) continue;
    // A course without a Polish title gets an empty cell; the iterator is checked against end()
    // before it is used.
    const auto name = c.Name.find(TLanguage::Polish);
    // The values must stand in exactly the order of kRowFields, since nothing but the position
    // ties them to their columns. A value left out or swapped would move into the neighbouring
    // column without any error.
    const QStringList fields = {
        QString::number(c.ID), c.Deleted ? yes : no, Spaced(c.MarksDates), Spaced(c.ExamMarksDates),
        QString::number(c.Semester), c.RepeatedOfferCode, UnitCodeFromDB(c.UnitCode), c.OfferCode,
        QString::number(c.FormCode), name == c.Name.end() ? QString() : name->second, Number(c.Hours),
        Number(c.CreditPoints), QString::number(c.TeacherDegree), c.TeacherName,
        QString::number(c.StudyVector.FUniversity), QString::number(c.StudyVector.FFaculty),
        QString::number(c.StudyVector.FMajor), QString::number(c.StudyVector.FSpeciality),
        QString::number(c.StudyVector.FSpecialization), QString::number(c.StudyVector.FBranch),
        QString::number(c.StudyVector.FStudyType), QString::number(c.StudyVector.FStudySystem),
        QString::number(c.Semno), QString::number(c.RegKind), c.Remarks, Spaced(c.Marks), Spaced(c.ExamMarks),
        c.Failed ? QStringLiteral("T") : QStringLiteral("N"), c.Unpaid ? QStringLiteral("T") : QStringLiteral("N"),
        QString::number(c.Closing)};
    // A "{#}" inside a value would be taken for the end of the field, so it becomes a space. The
    // loop variable is a copy because replace changes the text in place.
    for (QString f : fields) out += f.replace(QStringLiteral("{#}"), QStringLiteral(" ")) + QStringLiteral("{#}");
    out += QStringLiteral("{|}");
    ++FCount;
  }
  // FCount now holds only the rows actually written, after those skipped for their deletion flag.
  AReturned = FCount;
  AGrid->FReadData_RESULT = out + QStringLiteral("NONEXT{#}");
  AGrid->SetLastRecordCount(FCount);
}

// Fills the lower panel from the grid's current row; runs on each row change. A hidden panel is
// left alone, which spares the queries for the marks.
void TFrameCoursesList::ShowDetails() {
  if (!pDetails->Visible()) return;
  const QString id = gCourses->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  const QString title = gCourses->GetCurrentRowCell(QStringLiteral("SNAME")).trimmed();
  lTitle->SetCaption(QStringLiteral("Tytuł: ") + (title.isEmpty() || IsNULL(title) ? QStringLiteral("- - -") : title));
  const QString sem = gCourses->GetCurrentRowCell(QStringLiteral("SEM")).trimmed();
  lSemester->SetCaption(QStringLiteral("Semestr : ") + (sem.isEmpty() ? QString() : TOOL_GetSemesterNameStr(sem)));
  // Stays empty when there is no current row. Otherwise only marks not flagged as deleted are
  // read, in the order of their ID.
  TRows marks;
  if (!id.isEmpty())
    TOOL_SelectRows(QStringLiteral("ID01420003"), QStringLiteral("MARK_NO, MARK, PDATE, MARK_INPUT"),
                    QStringLiteral("D_CRSMRK"),
                    QStringLiteral("CRS_ID=%1 and DEL=%2").arg(DidQuoted(id), DidQuoted(Bool2Char(false))),
                    QStringLiteral("ID"), marks);
  // One heading row plus one row per mark, but at least two: three marks give four rows, none
  // gives two.
  sgMarks->SetRowCount(std::max<int>(2, int(marks.size()) + 1));
  // With no marks the loop below writes nothing, so the first row is blanked here to remove what
  // the previous entry left in it.
  for (int c = 0; c < 4; ++c) sgMarks->SetCells(c, 1, QString());
  for (qsizetype i = 0; i < marks.size(); ++i) {
    const QStringList& m = marks[i];
    const QString date = m.value(2).trimmed();
    // Grid row 0 is the heading, hence the shift by one. The kind, the mark and the way of input
    // are looked up one by one, up to three queries for each mark.
    sgMarks->SetCells(0, int(i) + 1, DicName(QStringLiteral("DIC_MRKNO"), m.value(0)));
    sgMarks->SetCells(1, int(i) + 1, DicName(QStringLiteral("DIC_MARK"), m.value(1)));
    // Keeps the first ten characters, so "2025-01-31 12:00" would show as "2025-01-31".
    sgMarks->SetCells(2, int(i) + 1, date.isEmpty() || IsNULL(date) ? QStringLiteral("- - -") : date.left(10));
    sgMarks->SetCells(3, int(i) + 1, DicName(QStringLiteral("DIC_MRKINPUT"), m.value(3)));
  }
}

// The semester proposed for a new entry: that of the current row, else the one the frame was
// opened with, else the current one from the settings. With an empty grid opened for "0" the
// settings decide. The semester combo is not consulted, and the result may be empty when no
// settings exist.
QString TFrameCoursesList::AddSemester() {
  const auto positive = [](const QString& AText) { return AText.trimmed().toInt() > 0; };
  QString sem = gCourses->GetCurrentRowCell(QStringLiteral("SEM")).trimmed();
  if (!positive(sem)) sem = FSem;
  if (!positive(sem)) sem = TASettings() ? TASettings()->CurSem.trimmed() : QString();
  return sem;
}

void TFrameCoursesList::AddEntry() {
  const QString sem = AddSemester();
  auto* editor = Make<TfrmDidCoursesAE>(this);
  // Frees the editor on every way out, also when reading or showing it throws.
  auto done = qScopeGuard([editor] { editor->Free(); });
  editor->LigGrid = gCourses;
  editor->canEdit = true;
  if (editor->ReadFromTable(QString(), sem, StudentKey())) editor->ShowModal();
}

void TFrameCoursesList::EditEntry() {
  const QString id = gCourses->GetCurrentRowCell(QStringLiteral("ID")).trimmed();
  // No current row, as in an empty grid, so there is nothing to open.
  if (id.isEmpty()) return;
  const bool deleted = gCourses->GetCurrentRowCell(QStringLiteral("DEL")).trimmed() == Bool2Char(true);
  auto* editor = Make<TfrmDidCoursesAE>(this);
  auto done = qScopeGuard([editor] { editor->Free(); });
  editor->LigGrid = gCourses;
  // A deleted entry can be viewed but not changed, and its editor starts with the box for deleted
  // marks ticked. Both are set before ReadFromTable is called.
  editor->canEdit = !deleted;
  editor->chbShowDeleted->SetChecked(deleted);
  if (editor->ReadFromTable(QStringLiteral("ID='%1'").arg(id), gCourses->GetCurrentRowCell(QStringLiteral("SEM")).trimmed(),
                            StudentKey()))
    editor->ShowModal();
}

// Asks whether to unregister and, in the same dialog, whether marks are to be checked; RemoveRows
// then does the work with that choice. Returns the number of entries removed, 0 when the user
// declines.
int TFrameCoursesList::RemoveEntries() {
  bool checkMarks = true;
  if (!AskUnregisterStudents(checkMarks, QStringLiteral("Czy wypisać studenta z zaznaczonych zajęć?"))) return 0;
  return RemoveRows(checkMarks);
}

// Unregisters the selected entries through the server, one call each, and returns how many
// succeeded. It asks for its own confirmation, separate from the dialog in RemoveEntries.
int TFrameCoursesList::RemoveRows(bool ACheckMarks) {
  if (!FDBStudent) return 0;
  QStringList ids;
  if (gCourses->IsAnyRowSelected()) {
    // Selection goes by grid row and the cells by data row, so the index is converted before the
    // ID is read.
    for (int i = 0; i < gCourses->RowCount(); ++i)
      if (gCourses->RowIsSelected(i)) ids << gCourses->GetCell(QStringLiteral("ID"), gCourses->DataRowOfGridRow(i));
  }
  // With nothing selected the current row is meant.
  if (ids.isEmpty()) ids << gCourses->GetCurrentRowCell(QStringLiteral("ID"));
  // Only positive whole numbers get into the list; the empty ID of an empty grid drops out here
  // and ends the method below.
  QStringList quoted;
  for (const QString& id : ids)
    if (id.trimmed().toInt() > 0) quoted << QString::number(id.trimmed().toInt());
  if (quoted.isEmpty()) return 0;
  TRows rows;
  WaitStart(QStringLiteral("Przygotowywanie danych"));
  // The entries are read anew so that their deletion flag is checked against the database and not
  // against the grid, which may be older. SEM is needed for the dates of the semester further
  // down.
  TOOL_SelectRows(QStringLiteral("ID01420004"), QStringLiteral("ID, SEM, UTS_CD, DEL"), QStringLiteral("D_COURSES"),
                  QStringLiteral("ID IN (%1)").arg(quoted.join(u',')), QStringLiteral("ID"), rows);
  WaitEnd();
  if (!MsgQuestion(QStringLiteral("Czy na pewno chcesz usunąć wpis studenta na wybrane zajęcia?"))) return 0;
  const QString sex = FDBStudent->GetValue(QStringLiteral("SEX")).trimmed();
  const QString studentID = FDBStudent->GetValue(QStringLiteral("ID")).trimmed();
  int removed = 0;
  for (const QStringList& r : rows) {
    // An entry already deleted is passed over without a call and without being counted; the flag
    // is accepted in either of two spellings.
    if (r.value(3).trimmed() == Bool2Char(true) || r.value(3).trimmed() == QLatin1String("t")) continue;
    QString reply;
    SQLUnregister(AP::Session().VerTemplCD(), r.value(0).trimmed(), sex, false, ACheckMarks, reply);
    QString status = reply;
    if (AP::IsResultOK(status)) {
      ++removed;
      continue;
    }
    // A student who went on leave ("10") within the entry's semester, or
    // whose leave ("4") spans it, may be unregistered all the same.
    const QString from = TOOL_SemStartDate(r.value(1).trimmed()), to = TOOL_SemEndDate(r.value(1).trimmed());
    // A date beginning with "?" is not usable. Then the leave is not looked up, the count stays 0
    // and the refusal is reported as it came.
    const bool dates = !from.startsWith(u'?') && !to.startsWith(u'?');
    // Counts events of the student touching the semester. For one from 2025-10-01 to 2026-02-15,
    // an action "10" starting on 2025-11-03 counts. An action "4" from 2025-09-15 to 2025-10-20
    // counts as well: it starts before the semester's end and ends after its start, so an overlap
    // is enough.
    const int history = !dates ? 0 : SQL::Count(
        QStringLiteral("ID"), QStringLiteral("E_STUDY_COURSE"),
        QStringLiteral("STUDENT_ID=%1  and ((ACTION_CD=%2 and START_DATE between %3 and %4) or  (ACTION_CD=%5 and "
                       "START_DATE<%4 and END_DATE>%3))")
            .arg(DidQuoted(studentID), DidQuoted(QStringLiteral("10")), DidQuoted(from), DidQuoted(to),
                 DidQuoted(QStringLiteral("4"))));
    if (history > 0) {
      QString forced;
      // The second attempt differs from the first in the fourth argument, now true; the choice
      // about checking marks is passed on unchanged.
      SQLUnregister(AP::Session().VerTemplCD(), r.value(0).trimmed(), sex, true, ACheckMarks, forced);
      QString forcedStatus = forced;
      if (AP::IsResultOK(forcedStatus)) {
        ++removed;
        continue;
      }
      MsgError(forcedStatus);
    } else {
      MsgError(status);
    }
    // The first entry that cannot be removed ends the run. The entries after it are not tried, and
    // the result counts those removed before it.
    MsgError(QStringLiteral("Błąd podczas usuwania wpisu studenta!"));
    return removed;
  }
  gCourses->Refresh();
  return removed;
}

void TFrameCoursesList::Print() {}

// Enrols the student in classes picked from a list. Each picked class brings its own semester,
// unlike the courses, for which one semester is asked.
int TFrameCoursesList::GroupEnrolUnits() {
  if (!FDBStudent) return 0;
  // A cancelled options dialog skips no check; the choice goes on.
  QString options = GetEnrollOptions(this, QStringLiteral("1"), false);
  if (options == QLatin1String("NULL")) options.clear();
  QList<QPair<QString, int>> entries;
  {
    // The inner block frees the pick list before the question and the enrolment begin; the entries
    // are copied out of it first.
    TFreeOnExit<TfrmPickListUnit> pick(Make<TfrmPickListUnit>(this));
    pick.Form->ShowModal(true);
    if (!pick.Form->Choosen) return 0;
    const auto units = pick.Form->GetSelectedUnitData();
    for (int i = 0; i < units->GetCount(); ++i) entries << qMakePair(units->GetItem(i).UnitCode, units->GetItem(i).Semester);
  }
  if (entries.isEmpty() ||
      !MsgQuestion(QStringLiteral("Kontynuować zapis studenta na zajęcia (<bb>%1</bb>))?").arg(entries.size())))
    return 0;
  return RunGroupEnrolment(false, options, entries);
}

// Enrols the student in courses picked from a list. A cancelled pick list, an empty choice, a
// cancelled semester or a "no" to the question ends it with 0 and nothing written.
int TFrameCoursesList::GroupEnrolCourses() {
  if (!FDBStudent) return 0;
  QString options = GetEnrollOptions(this, QStringLiteral("1"), false);
  if (options == QLatin1String("NULL")) options.clear();
  QStringList codes;
  {
    TFreeOnExit<TfrmPickListOffer> pick(Make<TfrmPickListOffer>(this));
    pick.Form->ShowModal(true);
    if (!pick.Form->Choosen) return 0;
    codes = pick.Form->GetCodes();
  }
  if (codes.isEmpty()) return 0;
  int sem = 0;
  // A course code carries no semester, so one is asked for, with the current semester as the
  // proposal.
  if (!AskDictionarySemester(TASettings() ? TASettings()->CurSem.trimmed() : QString(), sem)) return 0;
  if (!MsgQuestion(QStringLiteral("Kontynuować zapis studenta na kursy (<bb>%1</bb>)?").arg(codes.size()))) return 0;
  QList<QPair<QString, int>> entries;
  // The one chosen semester is paired with every code, which gives the same list form that the
  // classes use.
  for (const QString& c : codes) entries << qMakePair(c, sem);
  return RunGroupEnrolment(true, options, entries);
}

// Runs the enrolment for each pair of code and semester and returns how many were written.
// Requires a student: the record is used without a check, which both callers have made.
// ACourseMode tells whether the codes are courses or classes.
int TFrameCoursesList::RunGroupEnrolment(bool ACourseMode, QString AIgnore, const QList<QPair<QString, int>>& AEntries) {
  const auto v = [this](const char* AName) { return FDBStudent->GetValue(QString::fromLatin1(AName)).trimmed(); };
  const QString templ = QString::number(AP::Session().VerTemplCD());
  int written = 0;
  bool refresh = true;
  ProgressStart(QStringLiteral("Zapisywanie studentów"), true, double(AEntries.size()));
  for (const auto& [code, sem] : AEntries) {
    // Checked before each entry, so an enrolment already begun is completed before the run stops.
    if (ProgressAborted()) {
      refresh = false;
      break;
    }
    // A course goes with all its forms and no teacher.
    const int outcome = TOOL_RunCourseEnrollment(this, ACourseMode, templ, AIgnore, AEntries.size() > 1, false,
                                                 {v("UNV"), v("ALBUM"), v("DEGNO"), QString::number(sem), code, QString()});
    // Outcome 5 counts as written. Outcome 3 ends the run but still refreshes the list, outcome 4
    // ends it without a refresh, and with other values the run goes on to the next entry. With
    // outcomes 5, 5, 3 the result is 2 and the grid is read again.
    if (outcome == 5) ++written;
    if (outcome == 3) break;
    if (outcome == 4) {
      refresh = false;
      break;
    }
    ProgressStep();
  }
  // Stands after the loop so that the progress window is closed on each of the early exits as
  // well.
  ProgressFinish();
  if (refresh) gCourses->Refresh();
  return written;
}

// ---------------------------------------------------------------- the windows

TfrmDidCoursesList::TfrmDidCoursesList(TComponent* AOwner, const QString& ASem,
                                       std::unique_ptr<TStudentGridIterator> AIterator, bool AAsReportFilter)
    : TLigForm(AOwner, fsMDIChild), FSem(ASem), FIterator(std::move(AIterator)), FAsReportFilter(AAsReportFilter) {}

TfrmDidCoursesList::~TfrmDidCoursesList() = default;

// Builds the frame inside the window, reads the first student and then connects the buttons that
// need the iterator or the window itself.
void TfrmDidCoursesList::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmDidCoursesList"));
  SetCaption(QStringLiteral("Dydaktyka - lista zaliczeń"));
  SetBounds(0, 0, 1000, 640);
  FrameCoursesList = Make<TFrameCoursesList>(this);
  FrameCoursesList->SetName(QStringLiteral("FrameCoursesList"));
  FrameCoursesList->SetParent(this);
  FrameCoursesList->SetAlign(alClient);
  // Set before DoCreate because that call already reads the rows.
  FrameCoursesList->gCourses->SetCachedRows(5000);
  // Without an iterator the frame gets no student: it reports the incomplete key and shows an
  // empty list.
  FrameCoursesList->DoCreate(FSem, FIterator ? FIterator->GetCurrentStudent() : nullptr);
  FrameCoursesList->btnPrev->OnClick = [this](TObject*) { PreviousStudent(); };
  FrameCoursesList->btnNext->OnClick = [this](TObject*) { NextStudent(); };
  FrameCoursesList->btnClose->OnClick = [this](TObject*) {
    FOwnClose = true;
    Close();
  };
  // When opened as a report filter the window refuses to close unless FOwnClose is set, which
  // happens through its own button or the shortcut in IsShortCut. In the ordinary case it closes
  // freely.
  OnCloseQuery = [this](TObject*, bool& ACanClose) { ACanClose = !FAsReportFilter || FOwnClose; };
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
}

bool TfrmDidCoursesList::IsShortCut(Word AKey, TShiftState AShift) {
  // Ctrl+F4 and Alt+F4 close the window.
  if (AKey == VK_F1 + 3 && (AShift.Contains(ssCtrl) || AShift.Contains(ssAlt))) {
    // Must be set before Close, since the close query run by Close tests it.
    FOwnClose = true;
    Close();
    return true;
  }
  return TLigForm::IsShortCut(AKey, AShift);
}

// Moves the iterator back and shows that student. When the iterator returns none, as it may at the
// start of the list, the present student stays; the window comes to the front in both cases.
void TfrmDidCoursesList::PreviousStudent() {
  if (!FIterator) return;
  if (auto s = FIterator->GetPrevStudent()) FrameCoursesList->SetDBStudent(std::move(s));
  BringToFront();
}

// The counterpart of PreviousStudent, with the same handling when no further student is returned.
void TfrmDidCoursesList::NextStudent() {
  if (!FIterator) return;
  if (auto s = FIterator->GetNextStudent()) FrameCoursesList->SetDBStudent(std::move(s));
  BringToFront();
}

// Keeps the student record only until AfterConstruction passes it on to the frame.
TfrmPickListCourses::TfrmPickListCourses(TComponent* AOwner, int ASem, std::unique_ptr<TDbRecord> ADBStudent)
    : TLigForm(AOwner), FSem(ASem), FStudent(std::move(ADBStudent)) {}

void TfrmPickListCourses::AfterConstruction() {
  TLigForm::AfterConstruction();
  SetName(QStringLiteral("frmPickListCourses"));
  SetCaption(QStringLiteral("Dydaktyka - lista zaliczeń"));
  SetBounds(0, 0, 1000, 640);
  FrameCoursesList = Make<TFrameCoursesList>(this);
  FrameCoursesList->SetName(QStringLiteral("FrameCoursesList"));
  FrameCoursesList->SetParent(this);
  FrameCoursesList->SetAlign(alClient);
  // Ownership moves to the frame here, so FStudent is empty from now on.
  FrameCoursesList->DoCreate(QString::number(FSem), std::move(FStudent));
  // This window has one fixed student and no iterator, so the stepping buttons would have nothing
  // to act on; the group functions and quick marks are hidden along with them.
  for (TLigBitBtn* b : {FrameCoursesList->obbQuickMarks, FrameCoursesList->btnGroup, FrameCoursesList->btnPrev,
                        FrameCoursesList->btnNext})
    b->SetVisible(false);
  FrameCoursesList->btnClose->OnClick = [this](TObject*) { Close(); };
  OnClose = [](TObject*, TCloseAction& AAction) { AAction = caFree; };
}

// May be called repeatedly; a kind already registered is left as it is. The factory returns no
// window, as its arguments have no place for the semester and iterator the constructor takes. The
// second function serves to recognise an open window of this kind by its type.
void RegisterCoursesListWindow() {
  if (FormKindRegistered(DidCoursesListFormKind)) return;
  RegisterFormKind(
      DidCoursesListFormKind, [](TComponent*, int) -> TLigForm* { return nullptr; },
      [](const TCustomForm* AForm) { return dynamic_cast<const TfrmDidCoursesList*>(AForm) != nullptr; });
}
