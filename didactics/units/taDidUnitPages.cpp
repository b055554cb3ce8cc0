/*
 * Builds the teachers and meetings tabs of the class editor and writes their rows to D_UTSTCH and
 * D_UTSDAY. The grids drive the work through callbacks: a row change paints the row into the panel
 * below it, a state change opens or closes that panel and fills in defaults, and the validation
 * and SQL callbacks read the panel back. FPainting mutes the controls' own change handlers while
 * code fills them. Teacher writes also keep the single MAIN flag and the teacher stored in
 * D_COURSES in step, inside one transaction. Build has to run before Load and ApplyEditRight,
 * which find the pages by component name.
 */
#include "didactics/units/taDidUnitPages.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include "Components/controls/FormHelpers.h"
#include "Components/controls/LibGeneral.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigNav.h"
#include "didactics/offer/taDidOfferAE.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "didactics/units/taDidText.h"
#include "didactics/units/taDidUnitStudents.h"
#include "didactics/units/taDidUnitsAE.h"
#include "didactics/units/taUnitPlaceCheck.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/sql/DbSQL_Private.h"
#include "middletier/DataModel.E.Teacher.h"
#include "middletier/MiddleTier.Functions.h"
#include "platform/core/Messages.h"
#include "platform/ui/PageControl.h"
#include "security/taDBAccess.h"
#include "security/taUser.h"
#include "shell/tools/taTools.h"
#include "shell/tools/taTools_Didactic.h"
#include "shell/tools/taTools_Finance.h"

namespace {

const QString kTeacherError = QStringLiteral("Błąd podczas dodawania rekordu prowadzącego");
const QString kEntriesError = QStringLiteral("Błąd podczas aktualizacji zapisów na kurs (prowadzący)");
const QString kUnknownError = QStringLiteral("Nieznany błąd podczas aktualizacji danych");
// The order is shared with kTeacherColumns, TUnitTeacherGridRow::Create and SerializeToGrid, which
// address the fields by position: TCH_CD is 0, DEGREE is 10. A new column has to be added to all
// four at the same place.
const QString kTeacherFields =
    QStringLiteral("UT.TCH_CD,UT.HR,UT.CX,UT.ID,UT.SEM,UT.UTS_CD,UT.MAIN,UT.TEACHES,T.NAME,T.FORENAME,T.DEGREE");
const QString kTeacherColumns = QStringLiteral("TCH_CD,HR,CX,ID,SEM,UTS_CD,MAIN,TEACHES,NAME,FORENAME,DEGREE");
// Pairs one to one, in order, with kDayColumns.
const QString kDayFields =
    QStringLiteral("D.SEM,D.UTS_CD,D.IDX,D.OBJ_CD,D.PLC_CD,D.PARITY,D.DOW,D.TMFROM,D.TMTO,D.UDATE,D.REM,D.ID");
const QString kDayColumns = QStringLiteral("SEM,UTS_CD,IDX,OBJ_CD,PLC_CD,PARITY,DOW,TMFROM,TMTO,UDATE,REM,ID");

// Turns the database's null marker into an empty string, so that callers need to test for
// emptiness only.
QString NullAsEmpty(const QString& AValue) { return IsNULL(AValue) ? QString() : AValue; }
QString IpHash(const QString& AHash) { return AHash.trimmed().isEmpty() ? QStringLiteral("0") : AHash.trimmed(); }

TLigButtonSet Buttons(std::initializer_list<TLigNavBtn> AButtons) {
  TLigButtonSet s = 0;
  for (TLigNavBtn b : AButtons) s |= NavBit(b);
  return s;
}
// These are the buttons blocked without the edit right; moving between rows, refreshing and
// counting stay available.
const TLigButtonSet kEditButtons = Buttons({onbInsert, onbDelete, onbEdit, onbPost, onbAbort});

// Accepts a comma or a point as the decimal separator, so "1,5" gives 1.5. Empty or unreadable
// text gives ADefault, which lets a caller tell a typed 0 from no number. The text is copied first
// because replace works in place.
double Number(const QString& AText, double ADefault = 0) {
  bool ok = false;
  const double v = QString(AText).trimmed().replace(u',', u'.').toDouble(&ok);
  return ok ? v : ADefault;
}

// The hours as written: "." as the separator, empty as 0.
QString HoursText(const QString& AText) {
  const QString t = AText.trimmed();
  if (t.isEmpty()) return QStringLiteral("0");
  // Normalises the number too: "2,50" becomes "2.5", and text that is no number becomes "0".
  return QString::number(Number(t));
}

QString CellOf(TLigGrid* AGrid, const char* AName) {
  return NullAsEmpty(AGrid->GetCurrentRowCell(QString::fromLatin1(AName)).trimmed());
}

// The loaded data rows of a grid, and one of them as a teacher row.
int LoadedRows(TLigGrid* AGrid) { return AGrid->CachedRowsCurrent(); }
// AIndex counts data rows from 0; the grid's fixed rows are added here. With one fixed row, index
// 0 reads grid row 1. The cells are joined into the same "{#}" form the reader delivers, so Create
// serves both sources.
TUnitTeacherGridRow TeacherAt(TLigGrid* AGrid, int AIndex) {
  QStringList f;
  for (const QString& c : kTeacherColumns.split(u',')) f << AGrid->GetCell(c, AGrid->FixedRows() + AIndex);
  return TUnitTeacherGridRow::Create(f.join(QStringLiteral("{#}")));
}

// A degree of 0, an empty one or one that is no number has no name and skips the dictionary.
QString DegreeName(const QString& ADegree) {
  const int d = ADegree.trimmed().toInt();
  return d > 0 ? DidDicName(QStringLiteral("DIC_DEGREE"), d, true) : QString();
}

// Leaves out blank parts and the "- - -" entry, so a teacher without a degree gets no leading
// space or dashes before the name.
QString JoinName(const QStringList& AParts) {
  QStringList out;
  for (const QString& p : AParts)
    if (!p.trimmed().isEmpty() && p.trimmed() != QLatin1String("- - -")) out << p.trimmed();
  return out.join(u' ');
}

}  // namespace

// ---------------------------------------------------------------- rows and rules

TUnitTeacherGridRow TUnitTeacherGridRow::Create(const QString& ARow) {
  // QStringList::value returns an empty string past the end, so a short row yields empty texts and
  // zeros instead of an out-of-range access.
  QStringList f = ARow.split(QStringLiteral("{#}"));
  const auto text = [&](int i) { return NullAsEmpty(f.value(i)); };
  // Goes through Number, so a fraction is cut off rather than refused: "3,7" gives 3.
  const auto integer = [&](int i) { return int(Number(text(i))); };
  TUnitTeacherGridRow r;
  r.Code = text(0);
  r.Hour = Number(text(1));
  r.Cx = integer(2);
  r.Id = integer(3);
  r.Sem = integer(4);
  r.UnitCode = text(5);
  r.Main = Char2Bool(text(6).trimmed());
  r.Teaches = Char2Bool(text(7).trimmed());
  r.Name = text(8);
  r.Forename = text(9);
  r.Degree = integer(10);
  return r;
}

// Writes the eleven fields in the positions Create reads. The separator also follows the last
// field, so splitting the result gives a twelfth, empty piece, which Create ignores.
QString TUnitTeacherGridRow::SerializeToGrid() const {
  const QStringList f{Code,         QString::number(Hour), QString::number(Cx), QString::number(Id),
                      QString::number(Sem), UnitCode,       Bool2Char(Main),     Bool2Char(Teaches),
                      Name,         Forename,              QString::number(Degree)};
  QString out;
  for (const QString& v : f) out += v + QStringLiteral("{#}");
  return out;
}

// Decides which of the weekday and the date may be filled in; the first value is the weekday, the
// second the date. Parity "1", "2" or "3" opens the weekday only. Parity "5" opens the date only,
// unless the weekday is "8": then both are closed. Another or an empty parity closes both.
TParityState ParityRules(const QString& AParity, const QString& ADow) {
  const QString p = AParity.trimmed();
  const bool day = p == QLatin1String("1") || p == QLatin1String("2") || p == QLatin1String("3");
  return {day, p == QLatin1String("5") && ADow.trimmed() != QLatin1String("8")};
}

// Returns the time as five characters, or an empty string when the text is no time of day. "7:30"
// gives "07:30", while "24:00", "7.30" and "730" give nothing. The fixed width matters:
// ValidateMeeting compares the results as plain strings.
QString MeetingTimeText(const QString& AText) {
  static const QRegularExpression time(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
  const QRegularExpressionMatch m = time.match(AText.trimmed());
  if (!m.hasMatch()) return QString();
  const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
  if (h > 23 || min > 59) return QString();
  return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(min, 2, 10, QLatin1Char('0'));
}

QString NinetyMinutesAfter(const QString& AFrom) {
  const QString from = MeetingTimeText(AFrom);
  if (from.isEmpty()) return QString();
  const QTime t = QTime::fromString(from, QStringLiteral("HH:mm"));
  // QTime wraps at midnight: "07:30" gives "09:00", but "23:00" gives "00:30", which
  // ValidateMeeting then refuses as earlier than the start.
  return t.addSecs(90 * 60).toString(QStringLiteral("HH:mm"));
}

// ---------------------------------------------------------------- building

TUnitEditorPages* TUnitEditorPages::Of(const TfrmDidUnitsAE& AEditor) {
  // Null when Build has not run for this editor, so callers test the result. The name has to match
  // the one Build sets.
  return dynamic_cast<TUnitEditorPages*>(AEditor.FindComponent(QStringLiteral("UnitEditorPages")));
}

// The class key is read from the editor's record at each call, so it follows the record instead of
// holding a copy from the time of Build.
QString TUnitEditorPages::UnitSem() const { return Editor->FDBRec->GetValue(QStringLiteral("SEM")).trimmed(); }
QString TUnitEditorPages::UnitCode() const { return Editor->FDBRec->GetValue(QStringLiteral("CODE")); }

// Creates the controls of both tabs, describes the grids' SQL and connects the callbacks. No class
// data is read here; that is left to Load. The callbacks capture this object, so it has to live as
// long as the controls do. Editor is set first because the callbacks reach the record and the edit
// right through it.
void TUnitEditorPages::Build(TfrmDidUnitsAE& AEditor) {
  Editor = &AEditor;
  SetName(QStringLiteral("UnitEditorPages"));
  TfrmDidUnitsAE* ed = Editor;

  // "Nauczyciele".
  TTabSheet* p = ed->tsTeachers;
  gTeachers = PlaceControl<TLigGrid>(ed, p, "gTeachers", 4, 4, 796, 260);
  navTeachers = PlaceControl<TLigNav>(ed, p, "navTeachers", 4, 268, 400, 30);
  pTeacher = PlaceControl<TLigPanel>(ed, p, "pTeacher", 4, 302, 796, 130);
  eTeacher = DidCaptioned<TLigEdit>(ed, pTeacher, "eTeacher", "Prowadzący:", 8, 8, 120, 22, 110);
  eTeacher->SetCharCase(ecUpperCase);
  btnTeacher = PlaceControl<TLigBitBtn>(ed, pTeacher, "btnTeacher", 242, 8, 24, 22);
  btnTeacher->SetCaption(QStringLiteral("..."));
  lTeacherName = PlaceControl<TLigLabel>(ed, pTeacher, "lTeacherName", 272, 11, 500, 16);
  lTeacherName->SetCaption(QStringLiteral("---"));
  eHours = DidCaptioned<TLigEdit>(ed, pTeacher, "eHours", "Obc. sem. :", 8, 36, 60, 22, 110);
  eHours->SetMaxLength(5);
  eHours->SetDataType(edtFloatPositive);
  eHours->SetRequired(true);
  ocbCx = DidCaptioned<TLigComboBox>(ed, pTeacher, "ocbCx", "Przelicznik :", 8, 64, 200, 22, 110);
  ocbCx->SetRequired(true);
  FillDictionaryCombo(ocbCx, QStringLiteral("DIC_OVERBASE"), true);
  chbTeaches = DidCaptioned<TLigCheckBox>(ed, pTeacher, "chbTeaches", "Prowadzi zajęcia", 400, 36, 200, 20);
  chbMain = DidCaptioned<TLigCheckBox>(ed, pTeacher, "chbMain", "Wpisany do indeksu", 400, 64, 200, 20);

  TLigGrid* g = gTeachers;
  g->SetGridColumns(QStringLiteral("MERGED_TEACHER,HR,CX,MAIN,TEACHES"),
                    QStringLiteral("TCH_CD,ID,SEM,UTS_CD,NAME,FORENAME,DEGREE"),
                    QStringLiteral("Kod nauczyciela,Obc. sem.,Przelicznik,Wpisany do indeksu,Prowadzi zajęcia"));
  g->DefineSQL_Fields(kTeacherFields, kTeacherColumns);
  g->SQL_Table = QStringLiteral("D_UTSTCH UT left join E_TEACHERS T on T.CODE=UT.TCH_CD");
  g->DefineKeyColumns(QStringLiteral("ID"));
  // Stored ids count as positive throughout this code, so this condition matches no row and keeps
  // the grid empty until Load sets the class's own filter.
  g->SQL_Filter = QStringLiteral("UT.ID<0");
  const struct {
    const char* Column;
    int Width;
  } tw[] = {{"MERGED_TEACHER", 210}, {"HR", 80}, {"CX", 120}, {"MAIN", 120}, {"TEACHES", 120}};
  for (const auto& w : tw) g->SetColWidth(QString::fromLatin1(w.Column), w.Width);
  g->SetColumnDataTypeMerged(QStringLiteral("MERGED_TEACHER"), QStringLiteral("DEGREE,NAME,FORENAME"),
                             QStringLiteral("| | "), cmmNormal);
  SetDictionaryColumn(g, QStringLiteral("DEGREE"), QStringLiteral("DIC_DEGREE"));
  SetDictionaryColumn(g, QStringLiteral("CX"), QStringLiteral("DIC_OVERBASE"));
  g->SetColumnDataType(QStringLiteral("HR"), cdtFloat, -1, 0);
  for (const char* c : {"MAIN", "TEACHES"})
    g->SetColumnDataTypeBool(QString::fromLatin1(c), bdGlyphs, etEdit, QStringLiteral("Tak"), QStringLiteral("Nie"));
  g->SortSchemeList()->Clear();
  // Besides the display, this order decides who takes over as main teacher: DeleteTeacher promotes
  // the first loaded row.
  g->SortSchemeList()->AddScheme(QStringLiteral("Kod"), {"MAIN", "TEACHES", "TCH_CD"}, {"UT.MAIN", "UT.TEACHES", "UT.TCH_CD"},
                                 {" ", " ", " "}, {dtString, dtString, dtString}, {sdDesc, sdDesc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->ConfirmDelete = true;
  g->SetLigNavigator(navTeachers);
  navTeachers->SetLigGrid(g);
  navTeachers->SetVisibleButtons(Buttons({onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbPost,
                                          onbAbort, onbRefresh, onbCount}));
  navTeachers->DefaultActionInsert = navTeachers->DefaultActionEdit = navTeachers->DefaultActionPost =
      navTeachers->DefaultActionAbort = navTeachers->DefaultActionDelete = true;
  // Rows pass through ReadTeacherRows rather than straight into the grid, so that names and
  // degrees can be replaced by those of the class's semester.
  g->FUNCT_ReadCachedRows = [this](TLigGrid*, int& AReturned, bool& AEnd, int ALimit, TQueryOptions AOptions,
                                    const QString& AStart) { ReadTeacherRows(AReturned, AEnd, ALimit, AOptions, AStart); };
  g->OnCurrentRowChange = [this](TObject*) {
    // Outside browsing the panel holds what the user is typing, and painting the row would
    // overwrite it.
    if (gTeachers->GridState() == gsBrowsing) TeacherRowToControls();
  };
  g->OnGridStateChange = [this](TObject*, TGridState) { TeacherStateChange(); };
  g->OnDataValidation = [this](TObject*, bool& AAllowed) { AAllowed = ValidateTeacher(); };
  g->OnSQLInsert = [this](TObject*, QString& AKeys) { AKeys = InsertTeacher(); };
  g->OnSQLUpdate = [this](TObject*, const QString&) { UpdateTeacher(); };
  g->OnSQLDelete = [this](TObject*, const QString&) { DeleteTeacher(); };
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("UT.ID"), gTeachers->SQL_Table, gTeachers->SQL_Filter);
  };
  // Typing cancels an earlier pick, so leaving the field looks the code up again. After a pick the
  // lookup is skipped, because it would replace the semester's name and degree found by
  // PickTeacher with the plain ones.
  eTeacher->OnKeyPress = [this](TObject*, QChar&) { FTeacherPicked = false; };
  eTeacher->OnExit = [this](TObject*) {
    if (!FTeacherPicked && gTeachers->GridState() != gsBrowsing) TeacherCodeEntered();
  };
  eHours->OnChange = [this](TObject*) {
    if (FPainting) return;
    // With 1 as the default, an empty or unreadable field still counts as teaching; "0" takes the
    // tick off and "30" sets it. The FPainting test above keeps a stored TEACHES flag from being
    // overruled while a row is painted.
    chbTeaches->SetChecked(Number(eHours->Text(), 1) > 0);
  };
  btnTeacher->OnClick = [this](TObject*) { PickTeacher(); };

  // "Terminy".
  p = ed->tsDays;
  gDays = PlaceControl<TLigGrid>(ed, p, "gDays", 4, 4, 796, 250);
  navDays = PlaceControl<TLigNav>(ed, p, "navDays", 4, 258, 400, 30);
  btnCopyDay = PlaceControl<TLigBitBtn>(ed, p, "btnCopyDay", 420, 258, 150, 28);
  btnCopyDay->SetCaption(QStringLiteral("Dodaj kopię terminu"));
  btnByCalendar = PlaceControl<TLigBitBtn>(ed, p, "btnByCalendar", 580, 258, 150, 28);
  btnByCalendar->SetCaption(QStringLiteral("Wpis wg kalendarza"));
  btnByCalendar->SetEnabled(bool(UnitCalendarWindowHook()));
  btnByCalendar->OnClick = [this](TObject*) {
    // The hook returns false when there is nothing to take over; the meetings and the calendar are
    // reread only otherwise.
    if (!UnitCalendarWindowHook() || !UnitCalendarWindowHook()(UnitSem(), UnitCode())) return;
    gDays->Refresh();
    if (UnitEditorPageHooks.RefreshCalendar) UnitEditorPageHooks.RefreshCalendar(*Editor);
  };
  pDay = PlaceControl<TLigPanel>(ed, p, "pDay", 4, 292, 796, 140);
  eIdx = DidCaptioned<TLigEdit>(ed, pDay, "eIdx", "L.p. :", 8, 8, 50, 22, 90);
  eIdx->SetDataType(edtCardinal);
  eIdx->SetRequired(true);
  ePlace = DidCaptioned<TLigEdit>(ed, pDay, "ePlace", "Miejsce :", 8, 36, 120, 22, 90);
  ePlace->SetCharCase(ecUpperCase);
  ePlace->SetRequired(true);
  btnPlace = PlaceControl<TLigBitBtn>(ed, pDay, "btnPlace", 222, 36, 24, 22);
  btnPlace->SetCaption(QStringLiteral("..."));
  btnPlace->SetEnabled(false);  // while browsing, or without the planner's pick list
  ocbParity = DidCaptioned<TLigComboBox>(ed, pDay, "ocbParity", "Parzystość :", 8, 64, 160, 22, 90);
  ocbParity->SetRequired(true);
  FillDictionaryCombo(ocbParity, QStringLiteral("DIC_UTSPERIOD"), true);
  ocbDow = DidCaptioned<TLigComboBox>(ed, pDay, "ocbDow", "Dzień tyg. :", 8, 92, 160, 22, 90);
  ocbDow->SetRequired(true);
  FillDictionaryCombo(ocbDow, QStringLiteral("DIC_DOW"), true);
  dpDate = DidCaptioned<TLigDatePicker>(ed, pDay, "dpDate", "Data :", 300, 8, 180, 22);
  eRem = DidCaptioned<TLigEdit>(ed, pDay, "eRem", "Uwagi :", 300, 36, 300, 22, 90);
  eRem->SetMaxLength(100);
  eFrom = DidCaptioned<TLigEdit>(ed, pDay, "eFrom", "Godziny :", 300, 64, 60, 22, 90);
  eFrom->SetMaxLength(5);
  // The end under the start, with a caption of its own (an edit squeezed
  // beside the start had no room left for its field).
  eTo = DidCaptioned<TLigEdit>(ed, pDay, "eTo", "do :", 300, 92, 60, 22, 90);
  eTo->SetMaxLength(5);
  btn90 = PlaceControl<TLigBitBtn>(ed, pDay, "btn90", 456, 92, 70, 22);
  btn90->SetCaption(QStringLiteral("+90 min"));
  btn90->SetHint(QStringLiteral("Ustawia czas zak.zajęć o 90 min później niż czas rozpoczęcia"));

  g = gDays;
  g->SetGridColumns(QStringLiteral("IDX,OBJ_CD,PLC_CD,PARITY,DOW,TMFROM,TMTO,UDATE,REM"),
                    QStringLiteral("SEM,UTS_CD,ID"),
                    QStringLiteral("L.p.,Obiekt,Miejsce,Parzystość,Dz. tygodnia,Od,Do,Data,Uwagi"));
  g->DefineSQL_Fields(kDayFields, kDayColumns);
  g->SQL_Table = QStringLiteral("D_UTSDAY D");
  g->DefineKeyColumns(QStringLiteral("ID"));
  // Empty until Load, in the same way as the teachers grid.
  g->SQL_Filter = QStringLiteral("D.ID<0");
  const struct {
    const char* Column;
    int Width;
  } dw[] = {{"IDX", 27},  {"OBJ_CD", 55}, {"PLC_CD", 65}, {"PARITY", 62}, {"DOW", 58},
            {"TMFROM", 100}, {"TMTO", 100}, {"UDATE", 100}, {"REM", 90}};
  for (const auto& w : dw) g->SetColWidth(QString::fromLatin1(w.Column), w.Width);
  SetDictionaryColumn(g, QStringLiteral("PARITY"), QStringLiteral("DIC_UTSPERIOD"));
  SetDictionaryColumn(g, QStringLiteral("DOW"), QStringLiteral("DIC_DOW"));
  g->SetColumnDataTypeDateTime(QStringLiteral("UDATE"), QStringLiteral("yyyy-mm-dd"));
  g->SortSchemeList()->Clear();
  // ID settles the order of meetings that share a number.
  g->SortSchemeList()->AddScheme(QStringLiteral("IDX"), {"IDX", "ID"}, {"D.IDX", "D.ID"}, {"0", "0"},
                                 {dtInteger, dtInteger}, {sdAsc, sdAsc}, true);
  g->QuietChangeSortScheme(0);
  g->ConfirmDelete = true;
  g->SetLigNavigator(navDays);
  navDays->SetLigGrid(g);
  navDays->SetVisibleButtons(Buttons({onbFirst, onbPrior, onbNext, onbLast, onbInsert, onbDelete, onbEdit, onbPost,
                                      onbAbort, onbRefresh, onbCount}));
  navDays->DefaultActionInsert = navDays->DefaultActionEdit = navDays->DefaultActionPost =
      navDays->DefaultActionAbort = navDays->DefaultActionDelete = true;
  g->OnCurrentRowChange = [this](TObject*) {
    if (gDays->GridState() == gsBrowsing) MeetingRowToControls();
  };
  g->OnGridStateChange = [this](TObject*, TGridState) { MeetingStateChange(); };
  g->OnDataValidation = [this](TObject*, bool& AAllowed) { AAllowed = ValidateMeeting(); };
  g->OnSQLInsert = [this](TObject*, QString& AKeys) { AKeys = InsertMeeting(); };
  g->OnSQLUpdate = [this](TObject*, const QString&) { UpdateMeeting(); };
  g->OnSQLDelete = [this](TObject*, const QString&) { DeleteMeeting(); };
  g->OnDataCountRecords = [this](TObject*, int& ACount) {
    ACount = SQL::Count(QStringLiteral("ID"), QStringLiteral("D_UTSDAY D"), gDays->SQL_Filter);
  };
  ocbParity->OnChange = [this](TObject*) {
    // While a row is painted, parity and weekday are set one after the other; the rules would
    // otherwise run on a half-filled panel and could clear the date.
    if (!FPainting) ApplyParityRules();
  };
  ocbDow->OnChange = [this](TObject*) {
    if (!FPainting) ApplyParityRules();
  };
  btn90->OnClick = [this](TObject*) { PlusNinety(); };
  btnPlace->OnClick = [this](TObject*) { PickPlace(); };
  btnCopyDay->OnClick = [this](TObject*) { AddMeetingCopy(); };
  ePlace->OnExit = [this](TObject*) {
    // An empty place is let through here, so that the user can leave the field; InsertMeeting and
    // UpdateMeeting refuse it later.
    if (gDays->GridState() != gsBrowsing && !ePlace->Text().trimmed().isEmpty()) CheckPlaceEntry(ePlace);
  };
  // Both panels start closed and are opened by the state callbacks once a row is inserted or
  // edited.
  EnableLigControls(pTeacher, false);
  EnableLigControls(pDay, false);
}

// Points both grids at the editor's current class and reads them. The filters have to be set
// before Refresh, or the old condition would be read again.
void TUnitEditorPages::Load() {
  gTeachers->SetSQL_Filter(Editor->TeachersFilter);
  // The meetings table is queried under the alias D, so a filter starting with "SEM=" becomes
  // "D.SEM=". Just that first column gets the prefix; a filter starting in another way is used as
  // it stands.
  gDays->SetSQL_Filter(Editor->MeetingsFilter.startsWith(QLatin1String("SEM=")) ? QStringLiteral("D.") + Editor->MeetingsFilter
                                                                                 : Editor->MeetingsFilter);
  gTeachers->Refresh();
  gDays->Refresh();
  // The panels are painted explicitly as well, so they are emptied even when a grid comes back
  // without rows.
  TeacherRowToControls();
  MeetingRowToControls();
}

// Taking the right away closes the panels at once. Granting it opens only the buttons: the panels
// follow when a row enters editing, through the state callbacks, which test FEditAccessRight
// themselves.
void TUnitEditorPages::ApplyEditRight(bool AEditRight) {
  for (TLigNav* n : {navTeachers, navDays}) n->SetBlockedButtons(AEditRight ? 0 : kEditButtons);
  if (!AEditRight) {
    EnableLigControls(pTeacher, false);
    EnableLigControls(pDay, false);
  }
  btnCopyDay->SetEnabled(AEditRight);
  btnByCalendar->SetEnabled(AEditRight && bool(UnitCalendarWindowHook()));
}

// Deleting a teacher or a meeting is treated as a change of the class: the right is asked for the
// class's own row in D_UNITS, not for the row to be deleted.
bool TUnitEditorPages::DeleteGranted() const {
  const QString key = QStringLiteral("SEM='%1' and CODE=%2").arg(UnitSem(), DidQuoted(UnitCode()));
  return DBAccessCUBE().OperationGranted(TRecordOperationType::rotDelete, QStringLiteral("D_UNITS"), key, false);
}

// ---------------------------------------------------------------- teachers

void TUnitEditorPages::ReadTeacherRows(int& AReturned, bool& AEndOfList, int ALimit, TQueryOptions AOptions,
                                       const QString& AStartCondition) {
  // Set before the early return below, so that without a reader the grid gets a finished, empty
  // list.
  AReturned = 0;
  AEndOfList = true;
  TLigGrid* g = gTeachers;
  g->FReadData_RESULT.clear();
  if (!GlobalReadCachedRows) return;
  GlobalReadCachedRows(g, AReturned, AEndOfList, ALimit, AOptions, kTeacherFields, g->SQL_Table, g->SQL_Filter,
                       AStartCondition, g->SQL_Order(), QString(), QString());
  // Each teacher's surname and degree of the class's semester.
  const QStringList rows = g->FReadData_RESULT.split(QStringLiteral("{|}"));
  QString out;
  int n = 0;
  for (const QString& row : rows) {
    // The reader ends its text with a NEXT or NONEXT marker, which is no teacher. It is dropped
    // here and written anew after the loop.
    if (row.isEmpty() || row.startsWith(QLatin1String("NONEXT")) || row.startsWith(QLatin1String("NEXT"))) continue;
    TUnitTeacherGridRow r = TUnitTeacherGridRow::Create(row);
    const auto history = TFunctions::GetTeacherHistory(r.Code.trimmed(), r.Sem, TDateTime(0));
    if (history && history->ID > 0) {
      // The history overrides only what it really holds. A blank name or a degree of 0 leaves the
      // value joined from E_TEACHERS, and the forename always stays the joined one.
      if (!history->Name.trimmed().isEmpty()) r.Name = history->Name;
      if (history->Degree > 0) r.Degree = history->Degree;
    }
    out += r.SerializeToGrid() + QStringLiteral("{|}");
    ++n;
  }
  // Rebuilt from AEndOfList, so the grid still learns whether more rows can be fetched.
  g->FReadData_RESULT = out + (AEndOfList ? QStringLiteral("NONEXT{#}") : QStringLiteral("NEXT{#}"));
  AReturned = n;
}

void TUnitEditorPages::TeacherRowToControls() {
  // A row being inserted has its defaults from TeacherStateChange, and the current grid row must
  // not replace them.
  if (gTeachers->GridState() == gsInserting) return;
  FPainting = true;
  // False when the cursor stands on a fixed row or the row has no ID; the controls are then
  // emptied rather than left showing the previous teacher.
  const bool any = gTeachers->CurrentRow() >= gTeachers->FixedRows() && !CellOf(gTeachers, "ID").isEmpty();
  eTeacher->SetText(any ? CellOf(gTeachers, "TCH_CD") : QString());
  eHours->SetText(any ? QString::number(Number(CellOf(gTeachers, "HR"))) : QString());
  ocbCx->SetSelectedKey(any ? CellOf(gTeachers, "CX") : QString());
  // WriteTeacher copies this degree into D_COURSES, so it has to follow the teacher shown in the
  // panel.
  Editor->FTchDeg = any ? CellOf(gTeachers, "DEGREE") : QString();
  chbTeaches->SetChecked(any && Char2Bool(CellOf(gTeachers, "TEACHES")));
  chbMain->SetChecked(any && Char2Bool(CellOf(gTeachers, "MAIN")));
  lTeacherName->SetCaption(any ? JoinName({DegreeName(CellOf(gTeachers, "DEGREE")), CellOf(gTeachers, "FORENAME"),
                                           CellOf(gTeachers, "NAME")})
                               : QStringLiteral("---"));
  FPainting = false;
}

// Opens the panel for inserting and editing, fills in defaults on insert and repaints the stored
// row on return to browsing, which also discards abandoned typing. Defaults are set under
// FPainting, so the hours handler does not touch the teaching tick meanwhile.
void TUnitEditorPages::TeacherStateChange() {
  const TGridState state = gTeachers->GridState();
  EnableLigControls(pTeacher, state != gsBrowsing && Editor->FEditAccessRight);
  btnTeacher->SetEnabled(state != gsBrowsing && Editor->FEditAccessRight && bool(PickTeacherHook));
  if (state == gsInserting) {
    FPainting = true;
    eTeacher->SetText(QString());
    lTeacherName->SetCaption(QStringLiteral("---"));
    Editor->FTchDeg.clear();
    eHours->SetText(Editor->DefHR);
    ocbCx->SetItemIndex(-1);
    chbTeaches->SetChecked(true);
    int id = 0;
    QString code, name;
    // The first teacher of a class is offered as the main one; once there is a main teacher,
    // further ones start without the tick.
    chbMain->SetChecked(!GetMainTeacher(id, code, name));
    QString hours;
    TOOL_GetOfferFormHours(Editor->FDBRec->GetValue(QStringLiteral("OFR_CD")).trimmed(),
                           Editor->FDBRec->GetValue(QStringLiteral("FRM_CD")).trimmed(), hours);
    // The hours found for the record's course and form win over DefHR, which was set above and
    // stays when the lookup gives nothing.
    if (!hours.trimmed().isEmpty()) eHours->SetText(QString::number(Number(hours)));
    ocbCx->SetSelectedKey(QStringLiteral("1"));
    FPainting = false;
  } else if (state == gsBrowsing) {
    TeacherRowToControls();
  }
  if (state != gsBrowsing && eTeacher->CanFocus()) eTeacher->SetFocus();
}

// Resolves a typed code into the name label and FTchDeg. An empty code clears both without a
// message. An unknown code is reported and the field emptied as well, so no degree of a previous
// teacher remains.
void TUnitEditorPages::TeacherCodeEntered() {
  const QString code = eTeacher->Text().trimmed();
  eTeacher->SetText(code);
  if (code.isEmpty()) {
    Editor->FTchDeg.clear();
    lTeacherName->SetCaption(QStringLiteral("---"));
    return;
  }
  QString name, forename, degree;
  if (TOOL_GetTeacherNameByCode(code, name, forename, degree)) {
    lTeacherName->SetCaption(JoinName({DegreeName(degree), forename, name}));
    Editor->FTchDeg = degree.trimmed();
    return;
  }
  MsgWarning(QStringLiteral("Brak prowadzącego o kodzie: ") + code);
  Editor->FTchDeg.clear();
  eTeacher->SetText(QString());
  lTeacherName->SetCaption(QStringLiteral("---"));
}

// Takes a code from the pick list and shows the teacher as of the class's semester: the plain
// lookup comes first, then the history replaces the degree and name it holds. A cancelled pick or
// a blank code leaves the panel untouched.
void TUnitEditorPages::PickTeacher() {
  if (!PickTeacherHook) return;
  QString code;
  if (!PickTeacherHook(code) || code.trimmed().isEmpty()) return;
  eTeacher->SetText(code.trimmed());
  FTeacherPicked = true;
  QString name, forename, degree;
  TOOL_GetTeacherNameByCode(code.trimmed(), name, forename, degree);
  const auto history = TFunctions::GetTeacherHistory(code.trimmed(), UnitSem().toInt(), TDateTime(0));
  if (history && history->ID > 0) {
    if (history->Degree > 0) degree = QString::number(history->Degree);
    if (!history->Name.trimmed().isEmpty()) name = history->Name;
  }
  Editor->FTchDeg = degree.trimmed();
  lTeacherName->SetCaption(JoinName({DegreeName(degree), forename, name}));
}

// Searches the rows loaded in the grid, not the database, so the grid has to be fresh for the
// answer to hold. Rows without a positive ID are passed over. The outputs stay unchanged when no
// main teacher is found.
bool TUnitEditorPages::GetMainTeacher(int& AID, QString& ACode, QString& AName, int* ADegree) {
  TLigGrid* g = gTeachers;
  for (int row = 0; row < LoadedRows(g); ++row) {
    const TUnitTeacherGridRow r = TeacherAt(g, row);
    if (!r.Main || r.Id <= 0) continue;
    AID = r.Id;
    ACode = r.Code.trimmed();
    AName = r.Name.trimmed();
    if (ADegree) *ADegree = r.Degree;
    return true;
  }
  return false;
}

// A class with teachers must keep a main one, so clearing the tick is accepted only if another row
// has it. On insert, an existing main teacher is enough. When editing, the row found must not be
// the edited one: if row 7 is the main teacher, removing its tick is refused, and the way to
// change it is to tick another row.
bool TUnitEditorPages::ValidateMainTeacher() {
  if (chbMain->Checked()) return true;
  int id = 0;
  QString code, name;
  if (!GetMainTeacher(id, code, name)) return false;
  return gTeachers->GridState() == gsInserting || id != CellOf(gTeachers, "ID").toInt();
}

bool TUnitEditorPages::ValidateTeacher() {
  if (eTeacher->Text().trimmed().isEmpty()) {
    MsgWarning(QStringLiteral("Wpisz, lub wybierz z listy kod prowadzącego!"));
    if (eTeacher->CanFocus()) eTeacher->SetFocus();
    return false;
  }
  if (!ValidateMainTeacher()) {
    MsgError(QStringLiteral("Błąd walidacji pola [b]%1[/b].").arg(QStringLiteral("Wpisany do indeksu")));
    return false;
  }
  if (!ValidateAllControls(pTeacher)) return false;
  // An unknown code refuses the post; the row stays open.
  if (!TeacherCodeExists(eTeacher->Text())) {
    MsgWarning(QStringLiteral("Podany kod prowadzącego jest nieprawidłowy!"));
    if (eTeacher->CanFocus()) eTeacher->SetFocus();
    return false;
  }
  return true;
}

// Writes the teacher and degree into the class's course entries that are not marked deleted. An
// empty code with degree "0" removes the teacher from them. It opens no transaction: its callers
// run it inside theirs and roll back when it returns false.
bool TUnitEditorPages::UpdateCourseTeacher(const QString& ACode, const QString& ADegree) {
  TUpdateInsertSQL set;
  set.Put(QStringLiteral("TCH_CD"), ACode.trimmed());
  set.Put(QStringLiteral("TDEG"), ADegree.trimmed().toInt());
  set.Put(QStringLiteral("CHANGE_IP"), IpHash(CurrentUser().OuterHashIP));
  set.Put(QStringLiteral("CHANGE_IP_X"), IpHash(CurrentUser().LocalHashIP));
  const QString where = QStringLiteral("SEM='%1' and UTS_CD=%2 and DEL = '%3'")
                            .arg(UnitSem(), DidQuoted(UnitCode()), Bool2Char(false));
  QString reply = SQLUpdateAudit_NoRights(QStringLiteral("D_COURSES"), set.SetList(), where);
  return IsResultOK(reply);
}

bool TUnitEditorPages::TeacherCodeExists(const QString& ACode) {
  return SQL::Count(QStringLiteral("ID"), QStringLiteral("E_TEACHERS"),
                    QStringLiteral("CODE=%1").arg(DidQuoted(ACode.trimmed()))) > 0;
}

// Saves the panel as a new or changed row and, if the row is the main teacher, moves the MAIN flag
// and updates the course entries. All of it stands or falls together. The grid's view of the main
// teacher and the old code is taken before the first write, since it decides what else has to
// change. ANewID is filled only on insert.
bool TUnitEditorPages::WriteTeacher(bool AInsert, int AID, QString& ANewID) {
  const QString code = eTeacher->Text().trimmed();
  int mainId = 0;
  QString mainCode, mainName;
  const bool hadMain = GetMainTeacher(mainId, mainCode, mainName);
  const bool wasMain = !AInsert && Char2Bool(CellOf(gTeachers, "MAIN"));
  const QString oldCode = AInsert ? QString() : CellOf(gTeachers, "TCH_CD");
  const auto fail = [](const QString& AMessage) {
    // Rolled back before the message, so the transaction is not held open while the user reads it.
    SQL::RollBack();
    MsgError(AMessage);
    return false;
  };
  try {
    if (!SQL::BeginTransaction()) return false;
    TUpdateInsertSQL uis;
    uis.Put(QStringLiteral("TCH_CD"), code);
    uis.Put(QStringLiteral("HR"), HoursText(eHours->Text()), true);
    const QString cx = ocbCx->SelectedKey().trimmed();
    // No multiplier is stored as NULL; converting the empty key would store 0 instead.
    if (cx.isEmpty() || IsNULL(cx)) uis.PutNull(QStringLiteral("CX"));
    else uis.Put(QStringLiteral("CX"), cx.toInt());
    uis.Put(QStringLiteral("MAIN"), chbMain->Checked());
    uis.Put(QStringLiteral("TEACHES"), chbTeaches->Checked());
    // The class key is written on insert only; an update never moves a teacher to another class.
    if (AInsert) {
      uis.Put(QStringLiteral("SEM"), UnitSem().toInt());
      uis.Put(QStringLiteral("UTS_CD"), UnitCode());
      const int id = uis.InsertGetID(QStringLiteral("D_UTSTCH"), tfWithFooter);
      if (id < 0) return fail(kTeacherError);
      ANewID = QString::number(id);
    } else if (!uis.Update(QStringLiteral("D_UTSTCH"), QStringLiteral("ID='%1'").arg(AID), tfWithFooter)) {
      return fail(kTeacherError);
    }
    if (chbMain->Checked()) {
      const bool sameMain = wasMain;
      // The previous main teacher loses the flag when the tick goes to another row. If row 5 is
      // main and row 8 is saved with the tick, row 5 is cleared here and the courses get the code
      // of row 8.
      if (!sameMain && hadMain &&
          !UPDATE_1Bool(QStringLiteral("D_UTSTCH"), QStringLiteral("MAIN"), false, QStringLiteral("ID='%1'").arg(mainId),
                        true))
        return fail(kEntriesError);
      // Course entries are rewritten when the main row or its code changes. Changing only the
      // hours of the main teacher leaves D_COURSES alone; replacing the code in the same row
      // updates it although no flag moves.
      if ((!sameMain || oldCode.trimmed() != code) && !UpdateCourseTeacher(code, Editor->FTchDeg))
        return fail(kEntriesError);
    }
    if (!SQL::Commit()) return fail(kEntriesError);
  } catch (const std::exception&) {
    return fail(kUnknownError);
  }
  // Set only after the commit, so a rolled-back write does not report a change.
  Editor->RelationsChanged = true;
  return true;
}

// Hands the new id to the grid as the key, or an empty string when nothing was saved. The refresh
// follows success only.
QString TUnitEditorPages::InsertTeacher() {
  QString id;
  if (WriteTeacher(true, 0, id)) gTeachers->Refresh();
  return id;
}

void TUnitEditorPages::UpdateTeacher() {
  QString unused;
  if (WriteTeacher(false, CellOf(gTeachers, "ID").toInt(), unused)) gTeachers->Refresh();
}

// Deletes the current teacher and, if the class is then without a main one, promotes the first
// remaining row. The deletion, the new flag and the course entries share one transaction, so a
// failed promotion brings the deleted teacher back.
void TUnitEditorPages::DeleteTeacher() {
  if (!DeleteGranted()) {
    // Said, not silent: the user confirmed the delete already.
    MsgWarning(QStringLiteral("Nie masz uprawnień do usunięcia danych w tabeli D_UNITS."));
    return;
  }
  const int id = CellOf(gTeachers, "ID").toInt();
  const auto fail = [this](const QString& AMessage) {
    SQL::RollBack();
    MsgError(AMessage);
    gTeachers->Refresh();
  };
  ShowWaitWindow(QString());
  // Hides the wait window in its destructor, so it closes on each of the returns below and on an
  // exception.
  struct THide {
    ~THide() { HideWaitWindow(); }
  } hide;
  try {
    if (!SQL::BeginTransaction()) return;
    if (!SQL::Delete(QStringLiteral("D_UTSTCH"), QStringLiteral("ID='%1'").arg(id), true))
      return fail(QStringLiteral("Błąd podczas kasowania rekordu prowadzącego"));
    Editor->RelationsChanged = true;
    // Needed before the search: GetMainTeacher and TeacherAt read the grid, which would still hold
    // the deleted row.
    gTeachers->Refresh();
    int mainId = 0;
    QString code, name;
    if (!GetMainTeacher(mainId, code, name)) {
      bool ok = true;
      if (LoadedRows(gTeachers) == 0 || TeacherAt(gTeachers, 0).Id <= 0) {
        // Nobody is left to teach the class, so its course entries lose their teacher and degree.
        ok = UpdateCourseTeacher(QString(), QStringLiteral("0"));
      } else {
        const TUnitTeacherGridRow first = TeacherAt(gTeachers, 0);
        // The courses are written only if the flag was set. The row's degree comes from the grid
        // and thus already reflects the semester's history.
        ok = UPDATE_1Bool(QStringLiteral("D_UTSTCH"), QStringLiteral("MAIN"), true,
                          QStringLiteral("ID='%1'").arg(first.Id), true) &&
             UpdateCourseTeacher(first.Code, QString::number(first.Degree));
      }
      if (!ok) return fail(kEntriesError);
    }
    if (!SQL::Commit()) return fail(kEntriesError);
  } catch (const std::exception&) {
    return fail(kUnknownError);
  }
  // Read once more, because the MAIN flag may have been set after the earlier refresh.
  gTeachers->Refresh();
}

// Takes over the hours of the course and form chosen in the editor as the default for new teachers
// and, on request, for those already stored. Without a form, or with a blank or "*" course, there
// is nothing to look up and DefHR keeps its value.
void TUnitEditorPages::SyncTeacherHours() {
  const QString form = Editor->ocbFrmCD->SelectedKey().trimmed();
  const QString course = Editor->eCourse->Text().trimmed();
  if (form.toInt() <= 0 || course.isEmpty() || course == QLatin1String("*")) return;
  QString hours;
  TOOL_GetOfferFormHours(course, form, hours);
  Editor->DefHR = hours.trimmed();
  // The default is kept even for a class not yet recorded, since TeacherStateChange uses it; only
  // the update of stored teachers stops here.
  if (Editor->DefHR.isEmpty() || !Editor->FRecPresent) return;
  // Selects just the teachers whose hours differ, and serves both the count and the update. With
  // hours of "30,0" it looks for HR<>'30'; if everyone has 30, no question is asked.
  const QString where = QStringLiteral("SEM='%1' and UTS_CD=%2 and HR<>'%3'")
                            .arg(UnitSem(), DidQuoted(UnitCode()), HoursText(Editor->DefHR));
  if (SQL::Count(QStringLiteral("ID"), QStringLiteral("D_UTSTCH"), where) <= 0) return;
  if (!MsgQuestion(QStringLiteral("Uaktualnić prowadzącym ilość godzin za te zajęcia?"))) return;
  UPDATE_1(QStringLiteral("D_UTSTCH"), QStringLiteral("HR"), HoursText(Editor->DefHR), where, true);
  Editor->RelationsChanged = true;
  gTeachers->Refresh();
}

// ---------------------------------------------------------------- meetings

void TUnitEditorPages::MeetingRowToControls() {
  if (gDays->GridState() == gsInserting) return;
  FPainting = true;
  const bool any = gDays->CurrentRow() >= gDays->FixedRows() && !CellOf(gDays, "ID").isEmpty();
  eIdx->SetText(any ? CellOf(gDays, "IDX") : QString());
  // Object and place are shown as one text with a slash between them, which PutMeeting takes apart
  // again on saving.
  ePlace->SetText(any ? CellOf(gDays, "OBJ_CD") + u'/' + CellOf(gDays, "PLC_CD") : QString());
  eFrom->SetText(any ? CellOf(gDays, "TMFROM").trimmed() : QString());
  eTo->SetText(any ? CellOf(gDays, "TMTO").trimmed() : QString());
  eRem->SetText(any ? CellOf(gDays, "REM") : QString());
  const QString date = any ? CellOf(gDays, "UDATE") : QString();
  // An empty date needs Clear of its own, so that the picker does not keep the date of the row
  // painted before.
  if (date.isEmpty()) dpDate->Clear();
  else dpDate->SetIBDate(date);
  ocbParity->SetSelectedKey(any ? CellOf(gDays, "PARITY") : QString());
  ocbDow->SetSelectedKey(any ? CellOf(gDays, "DOW") : QString());
  FPainting = false;
}

// The meetings' counterpart of TeacherStateChange: opens the panel, sets defaults for a new row or
// repaints the stored one, then applies the parity rules, whose handlers were muted while the
// controls were being filled.
void TUnitEditorPages::MeetingStateChange() {
  const TGridState state = gDays->GridState();
  EnableLigControls(pDay, state != gsBrowsing && Editor->FEditAccessRight);
  btnPlace->SetEnabled(state != gsBrowsing && Editor->FEditAccessRight && bool(UnitPlacePickHook()));
  if (state == gsInserting) {
    FPainting = true;
    // Proposes a number from the grid's rows: a RowCount of 4 with one fixed row gives 3. It is
    // only a proposal, and ValidateMeeting checks it against the database.
    eIdx->SetText(QString::number(gDays->RowCount() - gDays->FixedRows()));
    ePlace->SetText(QString());
    eRem->SetText(QString());
    ocbParity->SetItemIndex(-1);
    ocbDow->SetItemIndex(-1);
    dpDate->Clear();
    eFrom->SetText(QStringLiteral("07:30"));
    eTo->SetText(QStringLiteral("09:00"));
    // With this parity ParityRules opens the weekday and closes the date.
    ocbParity->SetSelectedKey(QStringLiteral("1"));
    FPainting = false;
  } else if (state == gsBrowsing) {
    MeetingRowToControls();
  }
  ApplyParityRules();
  if (state != gsBrowsing && ePlace->CanFocus()) ePlace->SetFocus();
}

// Opens or closes the weekday and the date for the chosen parity, and clears a date that no longer
// applies. Nothing happens while browsing, where the panel is closed as a whole.
void TUnitEditorPages::ApplyParityRules() {
  const TGridState state = gDays->GridState();
  if (state == gsBrowsing) return;
  const TParityState s = ParityRules(ocbParity->SelectedKey(), ocbDow->SelectedKey());
  ocbDow->SetEnabled(s.DayEnabled);
  // Only a new row loses its weekday; a stored one is kept while editing. This changes the date:
  // for parity "5" with weekday "8", inserting clears the weekday and so opens the date, while
  // editing keeps "8" and the date stays closed and empty.
  if (!s.DayEnabled && state == gsInserting) ocbDow->SetItemIndex(-1);
  // The weekday may have been cleared: the date follows what is chosen now.
  const TParityState now = ParityRules(ocbParity->SelectedKey(), ocbDow->SelectedKey());
  dpDate->SetEnabled(now.DateEnabled);
  if (!now.DateEnabled) dpDate->Clear();
}

// Checks the times first, then the required controls, the date and finally the number in the
// database, stopping at the first fault with a message. PutMeeting relies on the times having
// passed here, since MeetingTimeText would turn a bad one into an empty text.
bool TUnitEditorPages::ValidateMeeting() {
  if (eFrom->Text().trimmed().isEmpty() || IsNULL(eFrom->Text())) {
    MsgWarning(QStringLiteral("Wprowadź czas rozpoczęcia zajęć!"));
    if (eFrom->CanFocus()) eFrom->SetFocus();
    return false;
  }
  if (eTo->Text().trimmed().isEmpty() || IsNULL(eTo->Text())) {
    MsgWarning(QStringLiteral("Wprowadź czas zakończenia zajęć!"));
    if (eTo->CanFocus()) eTo->SetFocus();
    return false;
  }
  // Times are stored as "HH:MM": a typed text that is no time of day is
  // refused, never stored or replaced.
  for (TLigEdit* e : {eFrom, eTo}) {
    if (!MeetingTimeText(e->Text()).isEmpty()) continue;
    MsgWarning(QStringLiteral("Niepoprawna godzina: %1 (wpisz GG:MM).").arg(e->Text().trimmed()));
    if (e->CanFocus()) e->SetFocus();
    return false;
  }
  // Compares the padded forms as strings. "9:00" and "10:00" become "09:00" and "10:00" and sort
  // as times do; the raw texts would sort the other way round. Equal times are refused too.
  if (MeetingTimeText(eTo->Text()) <= MeetingTimeText(eFrom->Text())) {
    MsgWarning(QStringLiteral("Czas zakończenia zajęć musi być późniejszy niż czas rozpoczęcia!"));
    if (eTo->CanFocus()) eTo->SetFocus();
    return false;
  }
  // The weekday of a dated or undecided meeting is not asked.
  ocbDow->SetRequired(ocbDow->Enabled());
  if (!ValidateAllControls(pDay)) return false;
  // Asked for only while the date field is open: parity "5" with weekday "8" closes it, and the
  // meeting passes without a date.
  if (ocbParity->SelectedKey().trimmed() == QLatin1String("5") && dpDate->Enabled() &&
      (dpDate->Text().trimmed().isEmpty() || IsNULL(dpDate->IBDate()))) {
    MsgWarning(QStringLiteral("Jako parzystość wybrano \"Wybrane daty\" - proszę wprowadzić datę zajęć."));
    return false;
  }
  // A number the class has already: said, and the row stays inserting.
  const QString idx = QString::number(eIdx->Text().trimmed().toInt());
  // Checked on insert only, because an edited meeting would find its own number. The number was
  // converted through an integer first, so "03" is looked up as 3.
  if (gDays->GridState() == gsInserting &&
      SQL::Count(QStringLiteral("ID"), QStringLiteral("D_UTSDAY"),
                 QStringLiteral("SEM=%1 and UTS_CD=%2 and IDX=%3").arg(UnitSem(), DidQuoted(UnitCode()), idx)) > 0) {
    MsgWarning(QStringLiteral("Termin o numerze %1 już istnieje.").arg(idx));
    return false;
  }
  return true;
}

// Returns a reference, so the same function serves to install the hook and to call it. The static
// inside is created on first use, which makes it independent of the initialisation order of other
// sources. It stays empty until assigned, hence the tests before each call.
std::function<bool(const TPlacePickTerm&, QString&)>& UnitPlacePickHook() {
  static std::function<bool(const TPlacePickTerm&, QString&)> hook;
  return hook;
}

// Takes the semester and the class code; like the hook above, it is empty until something is
// assigned to it.
std::function<bool(const QString&, const QString&)>& UnitCalendarWindowHook() {
  static std::function<bool(const QString&, const QString&)> hook;
  return hook;
}

// Describes the meeting as it stands in the panel, unsaved changes included, and lets the hook
// choose a place for it. The result goes through the same check as a typed place.
void TUnitEditorPages::PickPlace() {
  if (!UnitPlacePickHook() || gDays->GridState() == gsBrowsing) return;
  TPlacePickTerm term;
  term.Semester = Editor->SemCODE;
  // Without a selected item an empty text is passed on rather than a key.
  term.Parity = ocbParity->ItemIndex() < 0 ? QString() : ocbParity->SelectedKey().trimmed();
  term.Dow = ocbDow->ItemIndex() < 0 ? QString() : ocbDow->SelectedKey().trimmed();
  const QString date = dpDate->IBDate();
  term.Date = date.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : date;
  term.From = eFrom->Text().trimmed();
  term.To = eTo->Text().trimmed();
  QString key;
  if (!UnitPlacePickHook()(term, key) || key.isEmpty()) return;
  ePlace->SetText(key);
  CheckPlaceEntry(ePlace);
}

// Reads the outcome of the check from the field itself: an empty place afterwards counts as
// refused. Running it again on saving covers a place that was never left by the cursor.
bool TUnitEditorPages::PlaceAccepted() {
  CheckPlaceEntry(ePlace);
  return !ePlace->Text().trimmed().isEmpty();
}

// Collects the panel's values for both insert and update. The class key is among them in both
// cases.
void TUnitEditorPages::PutMeeting(TUpdateInsertSQL& AValues, bool AInsert) {
  const QString place = ePlace->Text().trimmed();
  const qsizetype slash = place.indexOf(u'/');
  AValues.Put(QStringLiteral("IDX"), eIdx->Text().trimmed().toInt());
  // Splits at the first slash: "A/101" gives object "A" and place "101", and "A/1/2" gives place
  // "1/2". Without a slash the whole text is the object and the place is empty.
  AValues.Put(QStringLiteral("OBJ_CD"), slash < 0 ? place : place.left(slash).trimmed());
  AValues.Put(QStringLiteral("PLC_CD"), slash < 0 ? QString() : place.mid(slash + 1).trimmed());
  AValues.Put(QStringLiteral("TMFROM"), MeetingTimeText(eFrom->Text()));
  AValues.Put(QStringLiteral("TMTO"), MeetingTimeText(eTo->Text()));
  AValues.Put(QStringLiteral("REM"), eRem->Text());
  const QString parity = ocbParity->SelectedKey().trimmed(), dow = ocbDow->SelectedKey().trimmed();
  // An unselected parity or weekday is stored as NULL, since converting the empty key would store
  // 0.
  if (parity.isEmpty()) AValues.PutNull(QStringLiteral("PARITY"));
  else AValues.Put(QStringLiteral("PARITY"), parity.toInt());
  if (dow.isEmpty()) AValues.PutNull(QStringLiteral("DOW"));
  else AValues.Put(QStringLiteral("DOW"), dow.toInt());
  AValues.Put(QStringLiteral("UTS_CD"), UnitCode());
  AValues.Put(QStringLiteral("SEM"), UnitSem().toInt());
  const QString date = dpDate->Text().trimmed().isEmpty() ? QString() : NullAsEmpty(dpDate->IBDate()).trimmed();
  // An insert may simply leave the column out, but an update has to write NULL, or a date removed
  // in the panel would survive in the table.
  if (!date.isEmpty()) AValues.PutDate_Str(QStringLiteral("UDATE"), date);
  else if (!AInsert) AValues.PutNull(QStringLiteral("UDATE"));
}

// Returns the new id as the grid's key, or an empty string when the place was refused or the
// insert failed. RelationsChanged is set only for a stored row.
QString TUnitEditorPages::InsertMeeting() {
  if (!PlaceAccepted()) return QString();
  TUpdateInsertSQL uis;
  PutMeeting(uis, true);
  const int id = uis.InsertGetID(QStringLiteral("D_UTSDAY"), tfWithFooter);
  if (id < 0) return QString();
  Editor->RelationsChanged = true;
  Editor->FCurrentSem.clear();
  return QString::number(id);
}

void TUnitEditorPages::UpdateMeeting() {
  if (!PlaceAccepted()) return;
  TUpdateInsertSQL uis;
  PutMeeting(uis, false);
  // On failure the editor's change marks stay as they were.
  if (!uis.Update(QStringLiteral("D_UTSDAY"), QStringLiteral("ID='%1'").arg(CellOf(gDays, "ID").toInt()), tfWithFooter))
    return;
  Editor->RelationsChanged = true;
  Editor->FCurrentSem.clear();
}

void TUnitEditorPages::DeleteMeeting() {
  if (!DeleteGranted()) {
    MsgWarning(QStringLiteral("Nie masz uprawnień do usunięcia danych w tabeli D_UNITS."));
    return;
  }
  ShowWaitWindow(QString());
  const bool ok = SQL::Delete(QStringLiteral("D_UTSDAY"), QStringLiteral("ID='%1'").arg(CellOf(gDays, "ID").toInt()), true);
  // Closed before a possible warning, so that the wait window does not stand beside the message.
  HideWaitWindow();
  if (ok) Editor->RelationsChanged = true;
  else MsgWarning(QStringLiteral("Skasowanie wybranego terminu nie powiodło się!"));
  gDays->Refresh();
}

// Starts a new meeting with the values of the current one. They are read before Insert, because
// the state change fills the panel with defaults. The number is deliberately not among them: the
// copy keeps the one proposed for a new row.
void TUnitEditorPages::AddMeetingCopy() {
  if (LoadedRows(gDays) == 0 || CellOf(gDays, "ID").isEmpty()) return;
  const QString place = ePlace->Text(), from = eFrom->Text(), to = eTo->Text(), rem = eRem->Text(),
                date = dpDate->Text().trimmed().isEmpty() ? QString() : NullAsEmpty(dpDate->IBDate()),
                parity = ocbParity->SelectedKey(), dow = ocbDow->SelectedKey();
  gDays->Insert();
  // The grid may decline to insert; the values must then not be painted over the row being shown.
  if (gDays->GridState() != gsInserting) return;
  FPainting = true;
  ePlace->SetText(place);
  eFrom->SetText(from);
  eTo->SetText(to);
  eRem->SetText(rem);
  ocbParity->SetSelectedKey(parity);
  ocbDow->SetSelectedKey(dow);
  if (date.trimmed().isEmpty()) dpDate->Clear();
  else dpDate->SetIBDate(date);
  FPainting = false;
  // The rules run once, after all values are in place. The row is being inserted, so a weekday
  // that the parity closes is dropped from the copy.
  ApplyParityRules();
  if (!date.trimmed().isEmpty() && dpDate->Enabled()) dpDate->SetIBDate(date);
}

void TUnitEditorPages::PlusNinety() {
  const QString to = NinetyMinutesAfter(eFrom->Text());
  // A start that is no valid time leaves the typed end as it is.
  if (!to.isEmpty()) eTo->SetText(to);
}

// ---------------------------------------------------------------- installing

void InstallUnitEditorPages() {
  // Connects the pages to the editor through its hooks. The teachers and meetings pages are built
  // before the student pages. The later hooks find the pages by name at each call and skip those
  // an editor does not have.
  UnitEditorPageHooks.Build = [](TfrmDidUnitsAE& AEditor) {
    Make<TUnitEditorPages>(&AEditor)->Build(AEditor);
    InstallUnitStudentPages(AEditor);
  };
  UnitEditorPageHooks.Load = [](TfrmDidUnitsAE& AEditor) {
    if (auto* p = TUnitEditorPages::Of(AEditor)) p->Load();
    if (auto* p = TUnitStudentPages::Of(AEditor)) p->Load();
  };
  UnitEditorPageHooks.ApplyEditRight = [](TfrmDidUnitsAE& AEditor, bool ARight) {
    if (auto* p = TUnitEditorPages::Of(AEditor)) p->ApplyEditRight(ARight);
    if (auto* p = TUnitStudentPages::Of(AEditor)) p->ApplyEditRight(ARight);
  };
  // Only the teachers page takes part, as the hours are stored with the teachers.
  UnitEditorPageHooks.SyncTeacherHours = [](TfrmDidUnitsAE& AEditor) {
    if (auto* p = TUnitEditorPages::Of(AEditor)) p->SyncTeacherHours();
  };
}
