// The student list's pane of semester headers: the headers (D_STDSEM) of
// the current student, their add, edit and delete, and the student's course
// entries window (one at a time).
#include <QScopeGuard>

#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "didactics/courses/taDidCoursesList.h"
#include "didactics/students/taFrameDidStudentsList.h"
#include "didactics/units/taDidText.h"
#include "foundation/sql/DbSQL.h"
#include "platform/core/Messages.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/MakeAction.h"
#include "shell/main/taMain.h"
#include "shell/tools/taRecordSpy.h"
#include "shell/tools/taSelectRows.h"
#include "shell/tools/taTools_Didactic.h"
#include "students/editwindow/taEwdStudentsAE.h"
#include "students/numbering/Tools.Common.h"

namespace {

// These are the columns the grid reads from D_STDSEM, passed twice to DefineSQL_Fields. Each name
// in kHeaderColumns has to appear here too, except MERG_MAJOR, which is not a table field: the
// grid puts it together from UNV, FAC, MJR, SPC and SPZ. Those five must therefore stay in this
// list although the pane never shows them on their own.
const QString kHeaderFields = QStringLiteral(
    "SEM,ITS,IPS,KZS,BRANCH,STYP,SSYS,PROFILE,SEMNO,SEMBEG_STATUS,REGDATE,SEM_STATUS,SEMEND_STATUS,ENDDATE,HR_REG,HR,"
    "CP_REG,CP,MEAN1,MEAN2,MEAN3,MEAN4,MEAN5,ALBUM,DEGNO,UNV,FAC,MJR,SPC,SPZ,ID,HR_ALL,CP_ALL,INDEXBACK,"
    "SESSION_ENDDATE,SURVEY,EXTENDED_SESSION");

// Name is converted as Latin-1 and Title as UTF-8, so Polish letters belong in Title only.
struct THeaderColumn {
  const char* Name;
  const char* Title;
  int Width;
};
// The order here is the order of the columns on screen. BuildSemHeaderPane joins the names and the
// titles with commas into two parallel lists, so neither a name nor a title may contain a comma,
// or the later titles would shift.
const THeaderColumn kHeaderColumns[] = {
    {"SEM", "Kod sem.", 45},       {"MERG_MAJOR", "Kierunek", 100}, {"ITS", "ITS", 30},
    {"IPS", "IPS", 30},            {"KZS", "KZS", 30},              {"BRANCH", "Filia", 50},
    {"STYP", "Dyplom", 50},        {"SSYS", "System st.", 50},      {"PROFILE", "Profil", 50},
    {"SEMNO", "Semestr", 30},      {"SEMBEG_STATUS", "Wpis", 50},   {"REGDATE", "Data", 70},
    {"SEM_STATUS", "Status", 50},  {"SEMEND_STATUS", "Koniec", 50}, {"ENDDATE", "Data", 70},
    {"HR_REG", "Godz wpis", 35},   {"HR", "Godz koniec", 40},       {"HR_ALL", "Godz wszystkie", 40},
    {"CP_REG", "PK wpis", 35},     {"CP", "PK koniec", 35},         {"CP_ALL", "PK wszystkie", 35},
    {"MEAN1", "Śr1", 30},          {"MEAN2", "Śr2", 30},            {"MEAN3", "Śr3", 30},
    {"MEAN4", "Śr4", 30},          {"MEAN5", "Śr5", 30},            {"INDEXBACK", "Złożenie indeksu", 70},
    {"SURVEY", "Ankieta", 60},     {"EXTENDED_SESSION", "Sesja przedł.", 60},
};

void CodeColumn(TLigGrid* AGrid, const QString& AColumn, const QString& ATable) {
  TRows rows;
  TOOL_SelectRows(QStringLiteral("ID01030001"), QStringLiteral("CD, SHT, NME"), ATable, QString(), QStringLiteral("CD"),
                  rows);
  QStringList keys, shown, picks;
  for (const QStringList& r : rows) {
    keys << r.value(0).trimmed();
    shown << r.value(1);
    picks << r.value(2);
  }
  AGrid->SetColumnDataTypeDictionary(AColumn, keys.join(u'\n'), shown.join(u'\n'), picks.join(u'\n'),
                                     dcdShowPickListItems);
}

// A grid still being built (its columns not yet set, as while the window
// lays itself out) has no data row: asking it for a cell would report a
// missing column.
bool HasDataRow(TLigGrid* AGrid) {
  // The order of the tests matters: the cell is read only once there are rows and the ALBUM column
  // exists. A row with a blank ALBUM counts as no row. The test serves both the student grid and
  // the header grid, as ALBUM is among the columns of each.
  return AGrid && AGrid->CachedRowsCurrent() > 0 && AGrid->DescIndexByColName(QStringLiteral("ALBUM")) >= 0 &&
         !AGrid->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed().isEmpty();
}

}  // namespace

// Builds the buttons, the grid and the actions once. The other methods of the pane test
// ogSemHeaders or aSemInsert for null, so they can be called before this has run.
void TFrameDidStudentsList::BuildSemHeaderPane() {
  pSemButtons = PlaceControl<TLigPanel>(this, gbStdSem, "pSemButtons", 1060, 16, 36, 160);
  pSemButtons->SetAlign(alRight);
  const auto button = [this](const char* AName, const char* ACaption, const char* AHint, int ATop) {
    auto* b = PlaceControl<TLigBitBtn>(this, pSemButtons, AName, 3, ATop, 30, 30);
    b->SetCaption(QString::fromUtf8(ACaption));
    b->SetHint(QString::fromUtf8(AHint));
    return b;
  };
  btnSemHdrAdd = button("btnSemHdrAdd", "+", "Dodaj nagłóek semestru", 2);
  btnSemHdrEdit = button("btnSemHdrEdit", "E", "Edytuj nagłówek semestru", 34);
  btnSemHdrDelete = button("btnSemHdrDelete", "-", "Usuń nagłówek semestru", 66);
  ogSemHeaders = PlaceControl<TLigGrid>(this, gbStdSem, "ogSemHeaders", 2, 16, 1056, 165);
  ogSemHeaders->SetAlign(alClient);
  TLigGrid* g = ogSemHeaders;
  QStringList visible, titles;
  for (const THeaderColumn& c : kHeaderColumns) {
    visible << QString::fromLatin1(c.Name);
    titles << QString::fromUtf8(c.Title);
  }
  g->SetGridColumns(visible.join(u','), QStringLiteral("ALBUM,DEGNO,UNV,FAC,MJR,SPC,SPZ,ID,SESSION_ENDDATE"),
                    titles.join(u','));
  g->DefineSQL_Fields(kHeaderFields, kHeaderFields);
  g->SQL_Table = QStringLiteral("D_STDSEM");
  // A header is identified by the student's study (album, degree number, university) plus the
  // semester, which is why ALBUM, DEGNO and UNV are kept as hidden columns.
  g->DefineKeyColumns(QStringLiteral("ALBUM,DEGNO,UNV,SEM"));
  // Until a student is current the grid starts with the same filter that SemHeaderFilter gives for
  // no student.
  g->SQL_Filter = QStringLiteral("(UNV=-1)");
  g->SetCachedRows(110);
  for (const THeaderColumn& c : kHeaderColumns) g->SetColWidth(QString::fromLatin1(c.Name), c.Width);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_MAJOR"), QStringLiteral("UNV,FAC,MJR,SPC,SPZ"), QStringLiteral("|:|:|:|"),
                             cmmNormal);
  for (const char* c : {"ITS", "IPS", "KZS", "SURVEY", "EXTENDED_SESSION"})
    g->SetColumnDataTypeBool(QString::fromLatin1(c), bdGlyphs, etEdit, Bool2Char(true), Bool2Char(false));
  for (const char* c : {"HR_REG", "HR"}) g->SetColumnDataType(QString::fromLatin1(c), cdtFloat, 5, 1);
  for (const char* c : {"MEAN1", "MEAN2", "MEAN3", "MEAN4", "MEAN5"})
    g->SetColumnDataType(QString::fromLatin1(c), cdtFloat, 6, SchoolIsVariant3() ? 2 : 4);
  g->SetColumnDataTypeDateTime(QStringLiteral("INDEXBACK"), QStringLiteral("yyyy-mm-dd"));
  // The list is cleared first so that the scheme added next has index 0, the one selected below.
  // SEM is sorted as an integer: in descending order 10 comes before 9, while as text 9 would come
  // first.
  g->SortSchemeList()->Clear();
  g->SortSchemeList()->AddScheme(QStringLiteral("Semestr"), {"SEM"}, {"SEM"}, {"0"}, {dtInteger}, {sdDesc}, true);
  g->QuietChangeSortScheme(0);
  // The pane does not count its rows.
  g->OnDataCountRecords = [](TObject*, int& ACount) { ACount = 0; };
  AddRecordInfoPopup(g);
  // A double click opens the courses of that one semester, whereas the aCourses action passes "0"
  // instead of a semester.
  g->OnDblClick = [this](TObject*) {
    if (HasDataRow(ogSemHeaders)) OpenCourses(ogSemHeaders->GetCurrentRowCell(QStringLiteral("SEM")).trimmed());
  };

  auto* actions = Make<TActionList>(this);
  aSemInsert = MakeAction(this, actions, "aSemInsert", "", "Dodaj nagłóek semestru", [this] { aSemInsertExecute(); });
  aSemEdit = MakeAction(this, actions, "aSemEdit", "", "Edytuj nagłówek semestru", [this] { aSemEditExecute(); });
  aSemDelete = MakeAction(this, actions, "aSemDelete", "", "Usuń nagłówek semestru", [this] { aSemDeleteExecute(); });
  aCourses = MakeAction(this, actions, "aCourses", "Alt+A", "Lista zaliczeń studenta", [this] { aCoursesExecute(); });
  // bCourses and obbQuickMarksEdit are not created here and may be null. They must exist before
  // this method runs, because a button that is still null at this point gets no handler.
  if (bCourses) bCourses->OnClick = [this](TObject*) { aCoursesExecute(); };
  if (obbQuickMarksEdit)
    obbQuickMarksEdit->OnClick = [this](TObject*) {
      // The hook is looked up at the click and not when the pane is built, so it may be set later.
      if (DidStudentsQuickMarksHook && HasDataRow(gStudents)) DidStudentsQuickMarksHook(this);
    };
  btnSemHdrAdd->OnClick = [this](TObject*) { aSemInsertExecute(); };
  btnSemHdrEdit->OnClick = [this](TObject*) { aSemEditExecute(); };
  btnSemHdrDelete->OnClick = [this](TObject*) { aSemDeleteExecute(); };
}

// Selects the headers of the current student's study by all three of UNV, ALBUM and DEGNO. No
// student row, or a row with a blank UNV, gives the filter for university -1.
QString TFrameDidStudentsList::SemHeaderFilter() {
  const QString unv = HasDataRow(gStudents) ? gStudents->GetCurrentRowCell(QStringLiteral("UNV")).trimmed() : QString();
  if (unv.isEmpty()) return QStringLiteral("(UNV=-1)");
  // The three values go into one arg call, which fills all places in a single pass, so a percent
  // sign inside a value is not taken for a placeholder.
  return QStringLiteral("UNV=%1 AND ALBUM=%2 AND DEGNO=%3")
      .arg(DidQuoted(unv), DidQuoted(gStudents->GetCurrentRowCell(QStringLiteral("ALBUM")).trimmed()),
           DidQuoted(gStudents->GetCurrentRowCell(QStringLiteral("DEGNO")).trimmed()));
}

// The filter is set on each call, but the rows are read only while the details panel is visible.
// FSemHeaderReads counts the reads that finished with the frame still alive.
void TFrameDidStudentsList::FilterSemHeadersByStudent() {
  if (!ogSemHeaders) return;
  ogSemHeaders->SetSQL_Filter(SemHeaderFilter());
  if (pDetails->Visible()) {
    // The read processes events: a window closed just before frees itself
    // in it, this frame with it.
    const std::weak_ptr<bool> alive = AliveToken();
    ogSemHeaders->Refresh();
    // The token is taken before the read because afterwards the frame itself may be gone. Both the
    // counter and UpdateSemHeaderActions use members, so nothing of this object may be touched
    // before this test.
    if (alive.expired()) return;
    ++FSemHeaderReads;
  }
  UpdateSemHeaderActions();
}

// Adding a header and opening courses need only a student, while editing and deleting need a
// current header row. A filter changed but not yet applied, as FFilterModified marks it, turns all
// of them off.
void TFrameDidStudentsList::UpdateSemHeaderActions() {
  if (!aSemInsert) return;
  const bool students = !FFilterModified && HasDataRow(gStudents);
  const bool headers = !FFilterModified && HasDataRow(ogSemHeaders);
  // An action whose hook is empty stays disabled. The execute methods rely on this: they test
  // Enabled and then call the hook without testing it again.
  aSemInsert->SetEnabled(students && bool(AddSemesterHeaderHook));
  aCourses->SetEnabled(students);
  aSemEdit->SetEnabled(headers && bool(EditSemesterHeaderHook));
  aSemDelete->SetEnabled(headers);
  // The buttons call the execute methods directly and not through the actions, so their state has
  // to be copied from the actions here.
  btnSemHdrAdd->SetEnabled(aSemInsert->Enabled());
  btnSemHdrEdit->SetEnabled(aSemEdit->Enabled());
  btnSemHdrDelete->SetEnabled(aSemDelete->Enabled());
  if (bCourses) bCourses->SetEnabled(aCourses->Enabled());
  if (obbQuickMarksEdit) obbQuickMarksEdit->SetEnabled(students && bool(DidStudentsQuickMarksHook));
}

// The new header is prefilled from the student grid and not from the header grid, so it also works
// for a student with no headers yet. The values travel without names, joined with {#}: 18 cells in
// the order below and two more, 20 in all. An empty cell still keeps its place, so the order must
// not change.
void TFrameDidStudentsList::aSemInsertExecute() {
  if (!aSemInsert->Enabled()) return;
  QStringList values;
  for (const char* f : {"ALBUM", "DEGNO", "UNV", "FAC", "MJR", "SPC", "SPZ", "BRANCH", "STYP", "SSYS", "PROFILE", "SEMNO",
                        "ITS", "IPS", "KZS", "SEMBEG_STATUS", "SEM_STATUS", "SEMEND_STATUS"})
    values << gStudents->GetCurrentRowCell(QString::fromLatin1(f)).trimmed();
  // The nineteenth value is a fixed false and is not read from a cell; EXTENDED_SESSION follows as
  // the twentieth.
  values << Bool2Char(false) << gStudents->GetCurrentRowCell(QStringLiteral("EXTENDED_SESSION")).trimmed();
  AddSemesterHeaderHook(this, values.join(QStringLiteral("{#}")), QString(), ogSemHeaders);
}

void TFrameDidStudentsList::aSemEditExecute() {
  if (!aSemEdit->Enabled()) return;
  EditSemesterHeaderHook(this, ogSemHeaders->GetCurrentRowCell(QStringLiteral("SEM")).trimmed(),
                         ogSemHeaders->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), ogSemHeaders);
}

// The study comes from the student grid and the semester from the header grid. SEMNO is passed
// twice, first the header's and then the student's own. The headers are read again only when the
// tool returns true.
void TFrameDidStudentsList::aSemDeleteExecute() {
  if (!aSemDelete->Enabled()) return;
  const auto s = [this](const char* AName) { return gStudents->GetCurrentRowCell(QString::fromLatin1(AName)).trimmed(); };
  if (TOOL_DeleteSemesterHeader(ogSemHeaders->GetCurrentRowCell(QStringLiteral("SEM")).trimmed(), s("UNV"), s("ALBUM"),
                                s("DEGNO"), ogSemHeaders->GetCurrentRowCell(QStringLiteral("SEMNO")).trimmed(), s("SEMNO")))
    ogSemHeaders->Refresh();
}

void TFrameDidStudentsList::aCoursesExecute() {
  if (!HasDataRow(gStudents)) return;
  OpenCourses(QStringLiteral("0"));
}

// Here the lambda returns values already quoted for SQL, unlike the one of the same name in
// aSemDeleteExecute, which returns plain text.
void TFrameDidStudentsList::OpenCourses(const QString& ASem) {
  const auto s = [this](const char* AName) { return DidQuoted(gStudents->GetCurrentRowCell(QString::fromLatin1(AName)).trimmed()); };
  // Only the "0" call has to ask the database whether the student has any headers; a call for a
  // given semester comes from a header row. The check stands before CloseFormByKind, so when the
  // message appears, a courses window already open stays open.
  if (ASem == QLatin1String("0") &&
      SQL::Count(QStringLiteral("*"), QStringLiteral("D_STDSEM"),
                 QStringLiteral("UNV=%1 and ALBUM=%2 and DEGNO=%3").arg(s("UNV"), s("ALBUM"), s("DEGNO"))) == 0) {
    MsgInfo(QStringLiteral("Student nie posiada żadnych nagłówków semestru.</big>"));
    return;
  }
  RegisterCoursesListWindow();
  CloseFormByKind(DidCoursesListFormKind);
  // The window takes over the iterator, which is built on the student grid, and has this frame as
  // its owner.
  auto* window = Make<TfrmDidCoursesList>(this, ASem, std::make_unique<TStudentGridIterator>(gStudents), false);
  window->SetWindowState(wsMaximized);
  window->Show();
}
