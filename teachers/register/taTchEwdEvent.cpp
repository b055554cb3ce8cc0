/*
 * Lets a user record an event that changes a teacher's load over a period, from action buttons
 * beside a semester calendar to the saved row. A click fills one shared hand-over object and opens
 * the dialog, which copies the action and semester while it builds itself and takes the teacher,
 * days and times when shown to add; an edit takes all of these from the record instead. The
 * semester has to be set before days are selected, and the action's flags read before the inputs
 * are enabled. Semester, teacher and period together make the filters of the two meeting grids.
 */
#include "teachers/register/taTchEwdEvent.h"

#include <algorithm>
#include <cmath>

#include "Components/controls/LigFormBuilder.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/controls/LigPanel.h"
#include "Components/controls/LigPlace.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigGridSortSchemes.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.TableDictionary.h"
#include "didactics/offer/taDidOfferCombos.h"
#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "middletier/DataModel.E.Teacher.h"
#include "foundation/table/DbRecord.h"
#include "foundation/table/DbTable.h"
#include "foundation/text/LibStrings.h"
#include "middletier/Gateway.D.UnitDay.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "shell/tools/taTools_Grid.h"
#include "teachers/register/taPickListTeacher.h"
#include "didactics/units/taDidUnitsAE.h"
#include "timetable/calendar/taCalendarHosts.h"
#include "timetable/calendar/taFrameSemCalendar.h"

namespace {

const QString kEvents = QStringLiteral("E_TEACHERS_EWD_EVENTS");
// Passed twice to DefineSQL_Fields in SetUpGrid. It has to carry the key ID and every column that
// the merged display columns and the colouring rules read.
const QString kMeetingFields = QStringLiteral(
    "ID,UTS_CD,OFFER_SNAME,OBJ_CD,PLC_CD,TMFROM,TMTO,UDATE,REM,SUBST_TCH_CD,SUBST_NAME,SUBST_FORENAME,SUBST_DEGREE,"
    "SUBST_DGR_NME");
const QString kDateFormat = QStringLiteral("yyyy-mm-dd");

// Turns a date of 0 or less into empty text, and DayOf turns empty text back into 0, so "no date"
// survives the trip through the hand-over's strings.
QString DayText(TDateTime ADate) { return ADate.Value() > 0 ? FormatDateTime(kDateFormat, ADate) : QString(); }

// Reads the first ten characters, so "2024-03-05 08:15" gives 2024-03-05 without its time. Text
// that can't be parsed gives 0, which is why callers test Value() > 0 before using the result.
TDateTime DayOf(const QString& AText) {
  TDateTime d;
  return TryStrToDateTime(AText.trimmed().left(10), d) ? DateOf(d) : TDateTime(0);
}

// A flag of the action's definition; one not set enables its input.
bool FlagOn(const QString& AValue) {
  // Empty text and the NULL literal count as on; Char2Bool decides for any other value. An action
  // definition therefore has to switch an input off explicitly.
  const QString v = AValue.trimmed();
  return v.isEmpty() || TDbRecord::IsNullLiteral(v) || Char2Bool(v);
}

}  // namespace

// One instance for the whole program, made on the first call. Since buttons and dialog share it,
// it can describe one pending event at a time.
TTchEwdHandOver& TchEwdHandOver() {
  static TTchEwdHandOver handOver;
  return handOver;
}

void InstallUnitCalendarActions() {
  UnitCalendarToolsHook() = [](TfrmDidUnitsAE& AEditor, TWinControl* ATools, TFrameSemCalendar* AFrame,
                               const QString& ASem) {
    TFrameTchActions* actions = nullptr;
    // Looks for a frame the editor already owns, so a repeated call for the same editor updates
    // that frame and adds no second set of buttons.
    for (int i = 0; i < AEditor.ComponentCount() && !actions; ++i)
      actions = dynamic_cast<TFrameTchActions*>(AEditor.Components(i));
    if (!actions) {
      // The editor becomes the owner, which is also what lets the search above find the frame next
      // time.
      actions = Make<TFrameTchActions>(&AEditor);
      actions->SetName(QStringLiteral("FrameTchActions"));
      actions->SetParent(ATools);
      actions->SetAlign(alClient);
      actions->DoCreate();
    }
    // These assignments must follow DoCreate, which resets the calendar and the teacher to null.
    // They run for a reused frame too, so it follows the calendar and semester given in this call.
    actions->FrameSemCalendar = AFrame;
    actions->SemCode = ASem;
    actions->TeacherDBRec = nullptr;
  };
}

void RemoveUnitCalendarActions() { UnitCalendarToolsHook() = nullptr; }

// Texts for the numbers that TchEwdKind returns; a number outside 1 to 4 gets the "unknown kind"
// text. A new kind has to be added in both functions.
QString TchEwdKindName(int AKind) {
  switch (AKind) {
    case 1: return QStringLiteral("Potrącenie z pensum");
    case 2: return QStringLiteral("Doliczenie do pensum");
    case 3: return QStringLiteral("Zmiany stanowiska / pensum");
    case 4: return QStringLiteral("Inne");
    default: return QStringLiteral("(nieznany rodzaj zdarzenia)");
  }
}

int TchEwdKind(bool AUsesHours, bool AUsesEngagement, int AHours, bool ADeducted) {
  // Hours win over the engagement: with both flags on, 5 hours give 1 or 2, while 0 hours fall
  // through to 3. The deducted choice has no effect when the hours are 0.
  if (AUsesHours && AHours != 0) return ADeducted ? 1 : 2;
  return AUsesEngagement ? 3 : 4;
}

// ------------------------------------------------------------------ the buttons

void TFrameTchActions::AfterConstruction() {
  TLigFrame::AfterConstruction();
  SetBounds(0, 0, 200, 300);
  ButtonGroup = PlaceControl<TLigPanel>(this, this, "ButtonGroup", 0, 0, 200, 300);
  ButtonGroup->SetAlign(alClient);
}

// Rebuilds the buttons from the dictionary and can be called again, as the old buttons are freed
// first. Buttons and FCodes are filled in the same loop, so position r in both means the same
// action. Without the dictionary the frame stays empty. The calendar and teacher are reset, so the
// caller has to set them afterwards.
void TFrameTchActions::DoCreate() {
  FrameSemCalendar = nullptr;
  TeacherDBRec = nullptr;
  for (TLigBitBtn* b : Buttons) b->Free();
  Buttons.clear();
  FCodes.clear();
  TTDic_TchActDef* actions = TTDictionary::GetTDicTchActDef();
  if (!actions) return;
  if (!actions->IsLoaded()) actions->Load();
  for (int r = 0; r < actions->Count(); ++r) {
    const TDbRecord* rec = actions->GetRecordByNumber(r);
    auto* b = Make<TLigBitBtn>(this);
    b->SetName(QStringLiteral("btnAction%1").arg(r));
    b->SetParent(ButtonGroup);
    b->SetBounds(2, 2 + r * 30, ButtonGroup->Width() - 4, 28);
    b->SetAlign(alTop);
    b->SetCaption(rec->GetValue(QStringLiteral("NME")).trimmed());
    // The handler captures the position by value, as the loop variable is gone by the time of the
    // click. The position later picks the code out of FCodes.
    const int index = r;
    b->OnClick = [this, index](TObject*) { ButtonGroupButtonClicked(index); };
    Buttons.push_back(b);
    FCodes << rec->GetValue(QStringLiteral("CD")).trimmed();
  }
}

// An index outside FCodes is ignored. The hand-over is cleared before it is filled, so nothing
// from an earlier click remains, such as dates when this frame has no calendar. The teacher record
// is passed as a plain pointer and has to stay alive until the dialog is done with it.
void TFrameTchActions::ButtonGroupButtonClicked(int AIndex) {
  if (AIndex < 0 || AIndex >= FCodes.size()) return;
  TTchEwdHandOver& h = TchEwdHandOver();
  h.Clear();
  h.ActionCode = FCodes[AIndex];
  h.SemCode = SemCode;
  h.Teacher = TeacherDBRec;
  if (FrameSemCalendar) {
    h.FirstDate = DayText(FrameSemCalendar->FirstDate());
    h.LastDate = DayText(FrameSemCalendar->LastDate());
    h.SelectedCells = FrameSemCalendar->sgDays->SelectedCells();
  }
  // The dialog reads the hand-over from its own Init and OnShowInsert, so every value has to be in
  // place before this call.
  TFormBaseAE::Add<TfrmTchEwdEventAE>(nullptr, nullptr);
  // Also when the dialog could not be made.
  h.Clear();
}

// ------------------------------------------------------------------ the dialog

TfrmTchEwdEventAE::TfrmTchEwdEventAE(TComponent* AOwner) : TFormBaseAE(AOwner) {}

TfrmTchEwdEventAE::~TfrmTchEwdEventAE() = default;

// Builds the controls, links them to the event table and takes the action and semester from the
// hand-over. Order matters inside: the pages come before their controls, and the navigators before
// the filter field that shares their panel.
void TfrmTchEwdEventAE::Init() {
  SetName(QStringLiteral("frmTchEwdEventAE"));
  SetCaption(QStringLiteral("Zdarzenia ewidencyjne nauczycieli"));
  SetCaptionAdd(QStringLiteral("Nowe zdarzenie ewidencyjne"));
  SetCaptionEdit(QStringLiteral("Zdarzenie ewidencyjne - edycja"));
  SetClientWidth(900);
  SetClientHeight(620);
  pHeader->SetHeight(78);
  pHeader->SetCaption(QString());
  lEvent = PlaceControl<TLigLabel>(this, pHeader, "lEvent", 10, 4, 780, 20);
  lTeacher = PlaceControl<TLigLabel>(this, pHeader, "lTeacher", 10, 28, 780, 20);
  lSemester = PlaceControl<TLigLabel>(this, pHeader, "lSemester", 10, 52, 780, 20);

  pcPages = PlaceControl<TLigAdvPages>(this, pMain, "pcPages", 0, 78, 900, 494);
  pcPages->SetAlign(alClient);
  const TFormBuilder b{this, nullptr};
  tsData = b.Page(pcPages, "tsData", " Dane zdarzenia ");
  tsMeetings = b.Page(pcPages, "tsMeetings", " Zajęcia i terminy ");
  tsSubstitutions = b.Page(pcPages, "tsSubstitutions", " Zastępstwa ");
  pcPages->OnChangePage = [this](TObject*) {
    if (pcPages->ActivePage() == tsData) CalcucateWorkingHours();
  };

  dtpFrom = PlaceControl<TLigDatePicker>(this, tsData, "dtpFrom", 10, 10, 200, 22);
  dtpFrom->SetCaption(QStringLiteral("Od :"));
  dtpTo = PlaceControl<TLigDatePicker>(this, tsData, "dtpTo", 220, 10, 200, 22);
  dtpTo->SetCaption(QStringLiteral("Do :"));
  tmFrom = PlaceControl<TLigTimePicker>(this, tsData, "tmFrom", 10, 40, 200, 22);
  tmFrom->SetCaption(QStringLiteral("Godziny :"));
  tmTo = PlaceControl<TLigTimePicker>(this, tsData, "tmTo", 220, 40, 200, 22);
  tmTo->SetCaption(QStringLiteral("Do :"));
  // A change of either date first rebuilds the grid filters and then reports the edit through
  // AnyChange. The time pickers below only report, because the filters work on whole days.
  for (TLigDatePicker* d : {dtpFrom, dtpTo}) {
    d->AllowNull = false;
    d->OnChange = [this](TObject*) {
      DateRangeChange();
      AnyChange();
    };
  }
  for (TLigTimePicker* t : {tmFrom, tmTo}) t->OnChange = [this](TObject*) { AnyChange(); };

  gbTeacher = PlaceControl<TLigGroupBox>(this, tsData, "gbTeacher", 10, 72, 420, 130);
  gbTeacher->SetCaption(QStringLiteral("Prowadzący i zmiana pensum"));
  cbDegree = PlaceControl<TLigComboBox>(this, gbTeacher, "cbDegree", 160, 22, 250, 22);
  cbDegree->SetCaption(QStringLiteral("Tytuł naukowy :"));
  cbEng = PlaceControl<TLigComboBox>(this, gbTeacher, "cbEng", 160, 50, 250, 22);
  cbEng->SetCaption(QStringLiteral("Forma zatr. / pensum :"));
  cbEng->SetDropDownCount(12);
  for (TLigComboBox* c : {cbDegree, cbEng}) c->OnChange = [this](TObject*) { AnyChange(); };
  edtHours = PlaceControl<TLigEdit>(this, gbTeacher, "edtHours", 6, 80, 220, 22);
  edtHours->SetCaption(QStringLiteral("Godziny :"));
  // The field takes the amount without a sign; whether it is added or deducted is held by the two
  // radio buttons and stored through the event kind.
  edtHours->SetDataType(edtCardinal);
  edtHours->SetMaxLength(5);
  edtHours->OnChange = [this](TObject*) { AnyChange(); };
  rbAdded = PlaceControl<TLigRadioButton>(this, gbTeacher, "rbAdded", 236, 82, 84, 18);
  rbAdded->SetCaption(QStringLiteral("zaliczane"));
  rbDeducted = PlaceControl<TLigRadioButton>(this, gbTeacher, "rbDeducted", 322, 82, 90, 18);
  rbDeducted->SetCaption(QStringLiteral("potrącane"));
  rbAdded->SetChecked(true);
  // Each handler sets both buttons itself, so a click always leaves exactly one of the pair
  // checked. OnSave looks at rbDeducted alone and relies on this.
  rbAdded->OnClick = [this](TObject*) {
    rbAdded->SetChecked(true);
    rbDeducted->SetChecked(false);
    AnyChange();
  };
  rbDeducted->OnClick = [this](TObject*) {
    rbDeducted->SetChecked(true);
    rbAdded->SetChecked(false);
    AnyChange();
  };

  gbNotes = PlaceControl<TLigGroupBox>(this, tsData, "gbNotes", 10, 210, 420, 120);
  gbNotes->SetCaption(QStringLiteral("Uwagi"));
  mNotes = PlaceControl<TLigMemo>(this, gbNotes, "mNotes", 8, 20, 404, 92);
  mNotes->SetMaxLength(250);

  FrameSemCalendar = Make<TFrameSemCalendar>(this);
  FrameSemCalendar->SetName(QStringLiteral("FrameSemCalendar"));
  FrameSemCalendar->SetParent(tsData);
  FrameSemCalendar->SetBounds(440, 10, 450, 440);
  FrameSemCalendar->SetSimpleMode(true);
  FrameSemCalendar->ReadOnly = true;
  FrameSemCalendar->sgDays->SetMultiSelect(true);
  FrameSemCalendar->SemCalendarType = sctPlain;
  // The dialog owns the manager and the calendar gets a bare pointer to it. Finalize destroys the
  // manager, so the calendar must not use it after that.
  FUnitDayManager = std::make_unique<TUnitDayManager>();
  FrameSemCalendar->UnitDayManager = FUnitDayManager.get();
  btnRestoreDays = PlaceControl<TLigBitBtn>(this, tsData, "btnRestoreDays", 440, 454, 450, 26);
  btnRestoreDays->SetCaption(QStringLiteral("Przywróć domyślnie zaznaczone dni w kalendarzu"));
  btnRestoreDays->OnClick = [this](TObject*) { RestoreSelectedDays(); };
  btnRestoreDays->SetVisible(false);

  // Builds one grid page: a bottom panel with the navigator, and a grid filling the rest. The grid
  // is returned and the navigator comes back through the last parameter.
  const auto grid = [this](TLigAdvPage* APage, const char* AGrid, const char* ANav, TLigNav*& ANavOut) {
    auto* bottom = PlaceControl<TLigPanel>(this, APage, (QByteArray(ANav) + "Panel").constData(), 0, 450, 820, 40);
    bottom->SetAlign(alBottom);
    ANavOut = PlaceControl<TLigNav>(this, bottom, ANav, 4, 4, 240, 32);
    auto* g = PlaceControl<TLigGrid>(this, APage, AGrid, 0, 0, 820, 450);
    g->SetAlign(alClient);
    return g;
  };
  gMeetings = grid(tsMeetings, "gMeetings", "navMeetings", navMeetings);
  gSubstitutions = grid(tsSubstitutions, "gSubstitutions", "navSubstitutions", navSubstitutions);
  // Uses the navigator's parent, so it has to come after the call that creates navMeetings.
  edtTeacherFilter = PlaceControl<TLigEdit>(this, navMeetings->Parent(), "edtTeacherFilter", 260, 8, 200, 22);
  edtTeacherFilter->SetCaption(QStringLiteral("Nauczyciel:"));
  edtTeacherFilter->SetEnabled(false);
  btnTeacherFilter = PlaceControl<TLigBitBtn>(this, navMeetings->Parent(), "btnTeacherFilter", 464, 6, 26, 26);
  btnTeacherFilter->SetCaption(QStringLiteral("..."));
  btnTeacherFilter->SetHint(QStringLiteral("Wybór nauczyciela"));
  btnTeacherFilter->OnClick = [this](TObject*) { PickTeacher(); };
  SetUpGrid(gMeetings, navMeetings);
  SetUpGrid(gSubstitutions, navSubstitutions);

  // The three controls stand in the order of the first three columns. The other seven columns have
  // no linked control: OnSave fills them and OnLoad reads them back, so a new column of that sort
  // needs a line in both.
  LinkDB(kEvents,
         QStringLiteral("TCH_DGR,ENG,NOTES_TXT,EWD_KIND,EVENT_CD,TIME_FROM,TIME_TO,HRS,SEM,TCH_CD"),
         aiCloseAfterInsert, {cbDegree, cbEng, mNotes});
  edtHours->SetText(QStringLiteral("0"));

  // What a button handed over.
  const TTchEwdHandOver& h = TchEwdHandOver();
  // Copied because the hand-over is cleared later. When an existing event is opened, OnLoad
  // replaces both with the record's values.
  ActionCode = h.ActionCode;
  SemCode = h.SemCode;
}

// Gives both grids the same columns, sorting and navigator; they differ only in the filter that
// DateRangeChange sets later. The second column list holds the key and the raw parts of the merged
// columns.
void TfrmTchEwdEventAE::SetUpGrid(TLigGrid* AGrid, TLigNav* ANav) {
  TLigGrid* g = AGrid;
  g->SetGridColumns(QStringLiteral("UTS_CD,OFFER_SNAME,UDATE,MERG_HOURS,MERG_PLACE,MERG_SUBST,REM"),
                    QStringLiteral("ID,OBJ_CD,PLC_CD,TMFROM,TMTO,SUBST_TCH_CD,SUBST_NAME,SUBST_FORENAME,SUBST_DEGREE,"
                                   "SUBST_DGR_NME"),
                    QStringLiteral("Kod zajęć,Nazwa kursu,Dzień,Godziny,Miejsce,Zastępstwo,Uwagi"));
  g->SQL_Table = QStringLiteral("V_UTSDAY_EXACT");
  g->DefineSQL_Fields(kMeetingFields, kMeetingFields);
  g->DefineKeyColumns(QStringLiteral("ID"));
  g->SetCachedRows(200);
  g->SetColumnDataTypeDateTime(QStringLiteral("UDATE"), kDateFormat);
  // The pattern has one bar for each source column, in the order listed: two for the hours and the
  // place, three for the substitute's degree, name and forename. Adding a source column means
  // extending the pattern as well.
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_HOURS"), QStringLiteral("TMFROM,TMTO"), QStringLiteral("| - |"),
                             cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_PLACE"), QStringLiteral("OBJ_CD,PLC_CD"), QStringLiteral("| / |"),
                             cmmNormal);
  g->SetColumnDataTypeMerged(QStringLiteral("MERG_SUBST"), QStringLiteral("SUBST_DGR_NME,SUBST_NAME,SUBST_FORENAME"),
                             QStringLiteral("| | |"), cmmNormal);
  g->SetColWidth(QStringLiteral("UTS_CD"), 80);
  g->SetColWidth(QStringLiteral("OFFER_SNAME"), 180);
  g->SetColWidth(QStringLiteral("UDATE"), 80);
  g->SetColWidth(QStringLiteral("MERG_SUBST"), 180);
  auto* schemes = g->SortSchemeList();
  schemes->Clear();
  // ID follows the date because several meetings can share a day; as the key column it gives such
  // rows a fixed order.
  schemes->AddScheme(QStringLiteral("Data"), {"UDATE", "ID"}, {"UDATE", "ID"}, {"1950-01-01", "-1"},
                     {dtString, dtInteger}, {sdAsc, sdAsc}, true);
  schemes->AddScheme(QStringLiteral("ID"), {"ID"}, {"ID"}, {"-1"}, {dtInteger}, {sdAsc}, true);
  g->QuietChangeSortScheme(0);
  // A starting filter that stands until DateRangeChange has a semester and two valid dates to
  // build the real one.
  g->SetSQL_Filter(QStringLiteral("ID < '0'"));
  // Captures the grid and not the dialog, since this function runs once for each grid and each has
  // to count its own rows.
  g->OnDataCountRecords = [g](TObject*, int& ACount) { ACount = TOOL_GridCountRecords(g, QStringLiteral("*")); };
  // Shows just the four movement buttons and refresh, so the navigator offers no adding, editing
  // or deleting of meetings.
  TLigButtonSet shown = 0;
  for (TLigNavBtn b : {onbFirst, onbPrior, onbNext, onbLast, onbRefresh}) shown |= NavBit(b);
  ANav->SetVisibleButtons(shown);
  g->SetLigNavigator(ANav);
  ANav->SetLigGrid(g);
}

// Refills both combos and leaves them without a selection, so a value appears only once
// OnShowInsert, the loaded record or the user picks one. An engagement entry shows "name / load"
// and is keyed by its code, which SetSelectedKey expects.
void TfrmTchEwdEventAE::ReloadConfig() {
  FillDictionaryCombo(cbDegree, QStringLiteral("DIC_DEGREE"));
  cbEng->Clear();
  if (TTDic_TchEng* eng = TTDictionary::GetTDicTchEng()) {
    if (!eng->IsLoaded()) eng->Load();
    for (int r = 0; r < eng->Count(); ++r) {
      const TDbRecord* rec = eng->GetRecordByNumber(r);
      cbEng->AddItem(rec->GetValue(QStringLiteral("NME")).trimmed() + QStringLiteral(" / ") +
                         rec->GetValue(QStringLiteral("PNS")).trimmed(),
                     rec->GetValue(QStringLiteral("CD")).trimmed());
    }
  }
  cbDegree->SetItemIndex(-1);
  cbEng->SetItemIndex(-1);
  TFormBaseAE::ReloadConfig();
}

// Starts with every flag on and keeps it so when there is no action code, the read fails or no row
// is found. A missing definition thus leaves the inputs usable. The event caption is set only when
// a row was read.
void TfrmTchEwdEventAE::ReadActionFlags() {
  UseDegree = UseEngagement = UseHours = true;
  if (ActionCode.trimmed().isEmpty()) return;
  // toInt keeps the condition a plain number: code "12" gives CD = 12, and text that is not a
  // number gives CD = 0.
  TDbTable def(QStringLiteral("E_TEACHERS_ACTIONS_DEF"), QStringLiteral("CD,NME,USE_TCHDGR,USE_ENG,USE_HRS"),
               QStringLiteral("CD"), QStringLiteral("CD = %1").arg(ActionCode.trimmed().toInt()), QStringLiteral("CD"));
  if (!def.SilientReadFromTable() || def.Count() == 0) return;
  const TDbRecord* r = def.GetRecordByNumber(0);
  if (!r) return;
  UseDegree = FlagOn(r->GetValue(QStringLiteral("USE_TCHDGR")));
  UseEngagement = FlagOn(r->GetValue(QStringLiteral("USE_ENG")));
  UseHours = FlagOn(r->GetValue(QStringLiteral("USE_HRS")));
  lEvent->SetCaption(QStringLiteral("Zdarzenie : ") + r->GetValue(QStringLiteral("NME")).trimmed());
}

// An input needs both a teacher and the action's flag. Call it again whenever TeacherCD or the
// flags change; the three hours controls switch together.
void TfrmTchEwdEventAE::ApplyActionFlags() {
  const bool teacher = !TeacherCD.isEmpty();
  cbDegree->SetEnabled(teacher && UseDegree);
  cbEng->SetEnabled(teacher && UseEngagement);
  for (TControl* c : std::initializer_list<TControl*>{edtHours, rbAdded, rbDeducted})
    c->SetEnabled(teacher && UseHours);
}

void TfrmTchEwdEventAE::SetSemester(const QString& ASem) {
  SemCode = ASem.trimmed();
  lSemester->SetCaption(QStringLiteral("Semestr : ") +
                        DidDicName(QStringLiteral("DIC_SEM"), SemCode.toInt(), false));
  // The semester's dates are worked out again only when the semester changed or the calendar has
  // no start date yet. Callers need this done before they select days or read SemBeg and SemEnd.
  if (FrameSemCalendar->SemCode != SemCode || FrameSemCalendar->SemBeg().Value() <= 0) {
    FrameSemCalendar->SemCode = SemCode;
    FrameSemCalendar->UpdateSemDates();
  }
}

// Common part of showing the dialog. Without a semester it reports the error and stops, leaving
// the colouring, the inputs and the grid filters untouched.
void TfrmTchEwdEventAE::OnShowCommon2() {
  if (SemCode.isEmpty()) {
    MsgError(QStringLiteral("Nie określono semestru (SemCode) dla operacji!||||TfrmTchEwdEventAE.SemCode"));
    return;
  }
  // Clock times are offered only when no calendar days were handed over. OnSave checks this
  // visibility to decide whether times are stored, so hiding the pickers also changes the saved
  // data.
  const bool noDays = TchEwdHandOver().SelectedCells.empty();
  tmFrom->SetVisible(noDays);
  tmTo->SetVisible(noDays);
  // The rules are added anew at each show, so the old ones go first. They colour the substitute
  // cell by whether the substitute is this teacher, nobody or someone else. When the teacher has a
  // code, an empty substitute fits both the second and the third rule, so keep their order in mind
  // when changing them.
  gMeetings->ClearDataAwareColoring();
  const QString code = TeacherCD.trimmed();
  gMeetings->SetDataAwareColoring(QStringLiteral("SUBST_TCH_CD"), cmSingleCells, coEqual, code, cvtString,
                                  TColor(0xB4FFB4), TColor(0xB4FFB4), QStringLiteral("MERG_SUBST"));
  gMeetings->SetDataAwareColoring(QStringLiteral("SUBST_TCH_CD"), cmSingleCells, coEqual, QString(), cvtString,
                                  TColor(0xC0C0C0), TColor(0xC0C0C0), QStringLiteral("MERG_SUBST"));
  gMeetings->SetDataAwareColoring(QStringLiteral("SUBST_TCH_CD"), cmSingleCells, coNotEqual, code, cvtString,
                                  TColor(0xB4B4FF), TColor(0xB4B4FF), QStringLiteral("MERG_SUBST"));
  gMeetings->EnableDataAwareColoring();
  ApplyActionFlags();
  ReloadUtsDays();
}

void TfrmTchEwdEventAE::OnShowInsert() {
  TFormBaseAE::OnShowInsert();
  const TTchEwdHandOver& h = TchEwdHandOver();
  ReadActionFlags();
  if (SemCode.isEmpty()) return;
  // Has to precede the day selection and the date defaults below, which use the calendar's SemBeg
  // and SemEnd.
  SetSemester(SemCode);
  FrameSemCalendar->sgDays->DeselectAll();
  for (const TPoint& p : h.SelectedCells) FrameSemCalendar->sgDays->AddSelectedCell(p.X, p.Y);
  const TDateTime first = DayOf(h.FirstDate), last = DayOf(h.LastDate);
  // With a date but no selected cells, the grid's cursor is moved to that day. A day that FindDay
  // does not find leaves the cursor alone.
  if (h.SelectedCells.empty() && first.Value() > 0) {
    int c = 0, r = 0;
    if (FrameSemCalendar->FindDay(first, c, r)) {
      FrameSemCalendar->sgDays->SetCol(c);
      FrameSemCalendar->sgDays->SetRow(r);
    }
  }
  FrameSemCalendar->sgDays->Invalidate();
  // A missing end of the period falls back to the semester's start or end, and missing times to
  // 00:00 and 23:59, so the default covers whole days.
  dtpFrom->SetDate(first.Value() > 0 ? first : FrameSemCalendar->SemBeg());
  dtpTo->SetDate(last.Value() > 0 ? last : FrameSemCalendar->SemEnd());
  tmFrom->SetTimeText(h.TimeFrom.isEmpty() ? QStringLiteral("00:00") : h.TimeFrom);
  tmTo->SetTimeText(h.TimeTo.isEmpty() ? QStringLiteral("23:59") : h.TimeTo);
  // An event without a teacher hides the teacher's line and box. The empty TeacherCD then makes
  // OnSave store no hours and NULL for the degree and the engagement.
  if (!h.Teacher) {
    TeacherCD.clear();
    TeacherString.clear();
    lTeacher->SetVisible(false);
    gbTeacher->SetVisible(false);
    for (TControl* c : std::initializer_list<TControl*>{cbDegree, cbEng, edtHours, rbAdded, rbDeducted})
      c->SetEnabled(false);
    return;
  }
  TeacherCD = h.Teacher->GetValue(QStringLiteral("CODE")).trimmed();
  // Both combos are selected before TeacherString is built, because the string takes the degree
  // and engagement names from their displayed texts.
  cbDegree->SetSelectedKey(h.Teacher->GetValue(QStringLiteral("DEGREE")).trimmed());
  cbEng->SetSelectedKey(h.Teacher->GetValue(QStringLiteral("ENG")).trimmed());
  TeacherString = h.Teacher->GetValue(QStringLiteral("NAME")).trimmed() + u' ' +
                  h.Teacher->GetValue(QStringLiteral("FORENAME")).trimmed() + QStringLiteral(" (") +
                  cbDegree->Text() + QStringLiteral(")    ") + cbEng->Text();
  lTeacher->SetCaption(QStringLiteral("Prowadzący : ") + TeacherString);
  lTeacher->SetVisible(true);
  gbTeacher->SetVisible(true);
}

void TfrmTchEwdEventAE::OnShowEdit() {
  TFormBaseAE::OnShowEdit();
  // The record keeps only the two ends of the period and not the single days, so the selection is
  // derived from the dates.
  FrameSemCalendar->SelectDateRange(dtpFrom->Date(), dtpTo->Date(), true);
}

void TfrmTchEwdEventAE::OnLoad() {
  // The stored text is cut by position: in "2024-03-05 08:15:00" the first ten characters are the
  // date and the five from index 11 are "08:15". A value with no time part gives an empty time
  // text.
  const QString from = DBRec->GetValue(QStringLiteral("TIME_FROM")).trimmed();
  const QString to = DBRec->GetValue(QStringLiteral("TIME_TO")).trimmed();
  dtpFrom->SetDate(DayOf(from));
  dtpTo->SetDate(DayOf(to));
  tmFrom->SetTimeText(from.mid(11, 5));
  tmTo->SetTimeText(to.mid(11, 5));
  ActionCode = DBRec->GetValue(QStringLiteral("EVENT_CD")).trimmed();
  TeacherCD = DBRec->GetValue(QStringLiteral("TCH_CD")).trimmed();
  const int hours = DBRec->GetValue(QStringLiteral("HRS")).trimmed().toInt();
  edtHours->SetText(QString::number(std::abs(hours)));
  // Only kind 1 means deducted; kinds 2, 3 and 4 all show as added.
  const bool deducted = DBRec->GetValue(QStringLiteral("EWD_KIND")).trimmed() == QLatin1String("1");
  rbDeducted->SetChecked(deducted);
  rbAdded->SetChecked(!deducted);
  // Needs the ActionCode read above. The semester follows, and the range is selected last because
  // SetSemester may still change the calendar's dates.
  ReadActionFlags();
  SetSemester(DBRec->GetValue(QStringLiteral("SEM")));
  FrameSemCalendar->SelectDateRange(dtpFrom->Date(), dtpTo->Date(), true);
}

void TfrmTchEwdEventAE::AfterLoad() {
  TFormBaseAE::AfterLoad();
  ApplyActionFlags();
}

void TfrmTchEwdEventAE::OnSave() {
  // With visible time pickers the period is stored as date and time, otherwise as bare dates.
  // OnLoad accepts both forms.
  const QString from = dtpFrom->IBDate(), to = dtpTo->IBDate();
  if (tmFrom->Visible()) {
    DBRec->SetValue(QStringLiteral("TIME_FROM"), from + u' ' + tmFrom->IBTime());
    DBRec->SetValue(QStringLiteral("TIME_TO"), to + u' ' + tmTo->IBTime());
  } else {
    DBRec->SetValue(QStringLiteral("TIME_FROM"), from);
    DBRec->SetValue(QStringLiteral("TIME_TO"), to);
  }
  const bool teacher = !TeacherCD.isEmpty();
  // Typed hours count only with a teacher and an action that takes hours; otherwise 0 is stored,
  // whatever the field shows. Text that is not a number gives 0 too.
  const int hours = teacher && UseHours ? std::abs(edtHours->Text().trimmed().toInt()) : 0;
  DBRec->SetValue(QStringLiteral("EVENT_CD"), ActionCode.trimmed());
  DBRec->SetValue(QStringLiteral("SEM"), SemCode);
  DBRec->SetValue(QStringLiteral("TCH_CD"), TeacherCD);
  DBRec->SetValue(QStringLiteral("HRS"), QString::number(hours));
  // The flags are masked by the teacher just as the hours are, so an event without a teacher
  // always gets kind 4.
  DBRec->SetValue(QStringLiteral("EWD_KIND"),
                  QString::number(TchEwdKind(teacher && UseHours, teacher && UseEngagement, hours,
                                             rbDeducted->Checked())));
  // The two combos are linked to these columns, so their values are replaced here by the NULL
  // literal when there is no teacher.
  if (!teacher) {
    DBRec->SetValue(QStringLiteral("TCH_DGR"), QStringLiteral("NULL"));
    DBRec->SetValue(QStringLiteral("ENG"), QStringLiteral("NULL"));
  }
}

void TfrmTchEwdEventAE::OnClose() { TchEwdHandOver().Clear(); }

void TfrmTchEwdEventAE::Finalize() { FUnitDayManager.reset(); }

void TfrmTchEwdEventAE::DateRangeChange() {
  // The date pickers are created before the grids and call this on change, hence the null test.
  // Without a semester, or with an invalid date below, the filters stay as they were.
  if (!gMeetings || SemCode.isEmpty()) return;
  // Single quotes are doubled for the SQL text, so a'b becomes a''b and stays inside its literal.
  const QString sem = QString(SemCode).replace(u'\'', QStringLiteral("''"));
  const QString code = QString(TeacherCD).replace(u'\'', QStringLiteral("''"));
  const QString from = dtpFrom->IBDate(), to = dtpTo->IBDate();
  if (DayOf(from).Value() <= 0 || DayOf(to).Value() <= 0) return;
  // The first grid takes meetings the teacher is assigned to, the second those where the teacher
  // is the substitute. "between" includes both end days. The four values go into one arg call, so
  // a percent sign inside a value is not taken for a placeholder.
  gMeetings->SetSQL_Filter(
      QStringLiteral("SEM = '%1' and TCH_CD = '%2' and  UDATE between '%3' and '%4'").arg(sem, code, from, to));
  gSubstitutions->SetSQL_Filter(
      QStringLiteral("SEM = '%1' and SUBST_TCH_CD = '%2' and  UDATE between '%3' and '%4'").arg(sem, code, from, to));
  // Before the dialog is visible only the filters are set; a later change of dates also reloads
  // both grids.
  if (Visible()) {
    gMeetings->Refresh();
    gSubstitutions->Refresh();
  }
}

void TfrmTchEwdEventAE::RestoreSelectedDays() {
  FrameSemCalendar->sgDays->DeselectAll();
  for (const TPoint& p : TchEwdHandOver().SelectedCells) FrameSemCalendar->sgDays->AddSelectedCell(p.X, p.Y);
  FrameSemCalendar->sgDays->Invalidate();
}

void TfrmTchEwdEventAE::PickTeacher() {
  // Made without an owner, so it has to be freed here on every path.
  auto* pick = Make<TfrmPickListTeacher>(nullptr);
  const bool chosen = pick->ShowModal(false, true) == mrOk && pick->Choosen;
  if (chosen) {
    const QString code = pick->Codes().trimmed();
    edtTeacherFilter->SetText(code);
    // The list and its teachers belong to the pick window, so the values are copied into the
    // combos before Free. The window is opened for a single choice, hence the first entry.
    const auto* teachers = pick->SelectedTeachers();
    if (teachers && !teachers->empty()) {
      const TTeacher& t = *teachers->front();
      cbDegree->SetSelectedKey(QString::number(t.Degree));
      cbEng->SetSelectedKey(QString::number(t.Engagement));
    }
  }
  pick->Free();
}
