// Teachers' registry events on both databases: the dated class meetings of
// V_UTSDAY_EXACT (weekly ones on the calendar's days of their parity, dated
// ones on their day, each teacher's substitute), the action buttons handing
// the calendar's days over to the event dialog (no day selected: the times
// and the current day; days selected: the dates only), what the dialog
// stores (kind, action, semester, teacher, hours: a deducted event that the
// load recount's selection counts), the dialog without a teacher or a
// semester, the meetings' teacher pick, an event read back in edit mode,
// the teacher window's calendar page and its events grid, and the actions
// beside the class editor's calendar.

#include <QScopeGuard>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/controls/LigGroupBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigTimePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/table/DbRecord.h"
#include "middletier/Gateway.D.UnitDay.Factory.h"
#include "middletier/Gateway.E.Teacher.Factory.h"
#include "platform/core/DateTime.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "teachers/register/taPickListTeacher.h"
#include "teachers/register/taTchEwdEvent.h"
#include "teachers/register/taTeachersAE.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/teachers/TeacherPick.h"
#include "didactics/units/taDidUnitsAE.h"
#include "timetable/calendar/taCalendarHosts.h"
#include "timetable/calendar/taFrameSemCalendar.h"

namespace {

// The semester as the frames and windows take it. The SQL texts and the expected grid filters
// below spell out 20251 themselves, so a change here has to be made there too.
constexpr const char* kSem = "20251";

// The suite takes a bool parameter from the instantiation at the end, and each test starts from a
// logged-in session. The form owns the two frames, while the record is held separately and only
// lent to the actions frame.
class TeacherEventsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A failed ASSERT in the base only leaves the base's SetUp, so it has to be asked for here
    // before anything uses the session.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TTeacherGatewayFactory::SetUp("TTeacherGateway");
    TUnitDayGatewayFactory::SetUp("TUnitDayGateway");
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    // The hand-over is shared by the whole process. It is emptied before and after each test, so
    // that days or an action left by one test can't reach the next one's dialog.
    TchEwdHandOver().Clear();
    Teacher = std::make_unique<TDbRecord>(QStringLiteral("E_TEACHERS"), QStringLiteral("ID,CODE,NAME,FORENAME,DEGREE,ENG"),
                                          wtNone, false, QString());
    // If T001 can't be read, SetUp ends here with both frame pointers still null. The test body is
    // then skipped, and TearDown runs on empty pointers, which reset() accepts.
    ASSERT_TRUE(Teacher->ReadFromTable(QStringLiteral("CODE='T001'"), QString()));
    Host.reset(Make<TForm>(nullptr));
    Calendar = Make<TFrameSemCalendar>(Host.get());
    Calendar->SetParent(Host.get());
    Calendar->ReadOnly = true;
    // Needed by the test that adds several days with AddSelectedCell; the others leave the
    // selection empty and only move the current cell.
    Calendar->sgDays->SetMultiSelect(true);
    // The semester is set before its dates are updated, and both come before any test looks a day
    // up with Cell().
    Calendar->SemCode = kSem;
    Calendar->UpdateSemDates();
    Actions = Make<TFrameTchActions>(Host.get());
    Actions->SetParent(Host.get());
    Actions->DoCreate();
    // The actions frame gets plain pointers to the calendar and the record, so both have to
    // outlive its use. Its semester must equal the calendar's, as the dialog's days and its
    // filters are checked together.
    Actions->FrameSemCalendar = Calendar;
    Actions->SemCode = kSem;
    Actions->TeacherDBRec = Teacher.get();
  }
  void TearDown() override {
    // The form goes first because its actions frame still points at the teacher record. After this
    // line Calendar and Actions dangle and must not be touched.
    Host.reset();
    Teacher.reset();
    TchEwdHandOver().Clear();
    // Cleaning up relies on marks: every event a test stores has notes beginning with "test", and
    // every meeting it inserts has exactly 'test' in REM. A row without its mark would stay in the
    // database for later tests.
    Direct("DELETE FROM E_TEACHERS_EWD_EVENTS WHERE NOTES_TXT LIKE 'test%'");
    Direct("DELETE FROM D_UTSDAY WHERE REM = 'test'");
    // The grid hooks are global function pointers, so they are put back to null rather than
    // carried over into the next test.
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    LoggedInTest::TearDown();
  }
  // The calendar's cell of a day.
  TPoint Cell(const char* ADay) {
    int c = 0, r = 0;
    // An EXPECT, since an ASSERT can't be used in a function returning a value. For a day not
    // found the caller still gets a cell, by default 0, 0, and goes on with the failure recorded.
    EXPECT_TRUE(Calendar->FindDay(Day(ADay), c, r)) << ADay;
    return TPoint{c, r};
  }
  static TDateTime Day(const char* ADay) {
    TDateTime d;
    TryStrToDateTime(QString::fromLatin1(ADay), d);
    return d;
  }
  void SetCurrentDay(const char* ADay) {
    // Moves only the current cell and selects nothing, which is what makes the dialog take its
    // times-and-current-day path.
    const TPoint p = Cell(ADay);
    Calendar->sgDays->SetCol(p.X);
    Calendar->sgDays->SetRow(p.Y);
  }
  // The button of the action named ACaption clicked, AWork run on the dialog.
  void Click(const char* ACaption, const std::function<void(TfrmTchEwdEventAE&)>& AWork) {
    // Stays -1 when no caption matches, and the ASSERT below then stops before the index is used.
    // That ASSERT leaves only Click, so the calling test still runs on.
    int index = -1;
    for (int i = 0; i < int(Actions->Buttons.size()); ++i)
      if (Actions->Buttons[size_t(i)]->Caption() == QString::fromUtf8(ACaption)) index = i;
    ASSERT_GE(index, 0) << ACaption;
    bool shown = false;
    // The responder has to be alive while the button's click runs, as it answers the modal forms
    // opened during that call. It can be called again from inside AWork, when the dialog opens the
    // teacher pick on top of itself.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      // The meetings' teacher filter: T002 chosen.
      if (auto* p = dynamic_cast<TfrmPickListTeacher*>(&AForm)) {
        ChooseInTeacherPick(p, "T002");
        return;
      }
      auto* d = dynamic_cast<TfrmTchEwdEventAE*>(&AForm);
      // Other modal forms are left alone and don't count as the dialog having been shown.
      if (!d) return;
      shown = true;
      AWork(*d);
      // Work that neither saved nor closed the dialog leaves mrNone, and the modal call would not
      // return. Saved dialogs already have mrOk, which is kept.
      if (d->ModalResult() == mrNone) d->SetModalResult(mrCancel);
    });
    // Returns only after the dialog has closed, so the flag and the cleared hand-over can be
    // checked right after it.
    Actions->ButtonGroupButtonClicked(index);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(TchEwdHandOver().ActionCode.isEmpty()) << "the hand-over is cleared when the dialog closes";
  }
  void Save(TfrmTchEwdEventAE& D) {
    // Set by hand, so that saving doesn't depend on whether the changes made from code marked the
    // dialog as modified.
    D.SetModified(true);
    D.btnSave->Click();
    EXPECT_EQ(D.ModalResult(), mrOk) << "an insert closes the dialog: " << Msgs->Boxes().join('\n').toStdString();
  }
  // The reply's rows without its status.
  QString Rows(const QString& ASql) {
    QString reply = Direct(ASql);
    // Drops the five characters of the status and its separator. Each column is followed by {#},
    // the last one too, so a single value 3 is compared as "3{#}".
    if (reply.startsWith(QStringLiteral("OK{#}"))) reply.remove(0, 5);
    return reply;
  }
  QString Event(const QString& AColumns) {
    // Gives only the first row, the one with the lowest ID. A test storing several events must
    // delete the earlier ones, or it keeps reading the oldest.
    return Rows(QStringLiteral("SELECT %1 FROM E_TEACHERS_EWD_EVENTS WHERE NOTES_TXT LIKE 'test%' ORDER BY ID")
                      .arg(AColumns))
        .section(QStringLiteral("{|}"), 0, 0);
  }

  // Declared before the form, so that even plain member destruction, which runs in reverse, frees
  // the frames before the record they point to.
  std::unique_ptr<TDbRecord> Teacher;
  std::unique_ptr<TForm> Host;
  TFrameSemCalendar* Calendar = nullptr;
  TFrameTchActions* Actions = nullptr;
};

// The wanted numbers are counted from D_CALENDAR where a meeting repeats, so the test follows the
// demo calendar instead of fixing how many weeks it has.
TEST_P(TeacherEventsServerTest, TheDatedMeetingsViewListsEveryDayOfAMeetingWithItsTeachersAndSubstitutes) {
  // An odd-week meeting of INF102 (T001) on Tuesdays and one dated meeting.
  DirectOk("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, REM) VALUES (20251, 'INF102', 7, 3, 2, "
           "'12:00', '13:30', 'test')");
  DirectOk("INSERT INTO D_UTSDAY (SEM, UTS_CD, IDX, PARITY, DOW, TMFROM, TMTO, UDATE, REM) VALUES (20251, 'INF102', 8, "
           "5, 0, '16:00', '17:30', '2025-10-09', 'test')");
  const auto count = [this](const QString& AWhere) {
    return DirectValue("SELECT COUNT(*) FROM V_UTSDAY_EXACT WHERE SEM = 20251 AND " + AWhere).toInt();
  };
  // The parameters come in the opposite order to the placeholders: days("3", "2") asks for DOW = 2
  // AND PARITY IN (3), the odd-week Tuesdays, and days("2,3", "1") for the Mondays of both
  // parities.
  const auto days = [this](const char* AParities, const char* ADow) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_CALENDAR WHERE SEM = 20251 AND DOW = %1 AND PARITY IN (%2)")
                           .arg(QLatin1String(ADow), QLatin1String(AParities)))
        .toInt();
  };
  // Without this guard an empty calendar would want 0 meetings, find 0 and pass the weekly cases
  // without proving anything.
  ASSERT_GT(days("2,3", "1"), 3) << "the demo calendar has its Mondays";
  // The last two cases work as a pair. The first finds one row on 9 October, the second drops the
  // date and still wants 1, so the dated meeting can't appear on a second day.
  struct {
    const char* What;
    const char* Where;
    int Want;
  } cases[] = {
      {"a weekly meeting on every Monday of the calendar, for each of its teachers",
       "UTS_CD = 'INF101' AND TMFROM = '08:15' AND TCH_CD = 'T001'", days("2,3", "1")},
      {"the second teacher of the unit gets the same days", "UTS_CD = 'INF101' AND TMFROM = '08:15' AND TCH_CD = 'T002'",
       days("2,3", "1")},
      {"an odd-week meeting only on the odd-week Tuesdays", "REM = 'test' AND TMFROM = '12:00' AND TCH_CD = 'T001'", days("3", "2")},
      {"a dated meeting once, on its day", "UTS_CD = 'INF102' AND TMFROM = '16:00' AND UDATE = '2025-10-09' AND TCH_CD = 'T001'", 1},
      {"a dated meeting on no other day", "REM = 'test' AND TMFROM = '16:00' AND TCH_CD = 'T001'", 1},
  };
  // The streamed query runs only when a comparison fails; it then lists the rows that were really
  // found.
  for (const auto& c : cases)
    EXPECT_EQ(count(QString::fromLatin1(c.Where)), c.Want)
        << c.What << "\n"
        << Rows("SELECT UDATE, TMFROM, UTS_CD, SUBST_TCH_CD FROM V_UTSDAY_EXACT WHERE SEM = 20251 AND " +
                  QString::fromLatin1(c.Where))
               .toStdString();

  // The stored substitute of T001's absence on 6 October; the absence of
  // T002 without one and T001's deleted one name none.
  const QString substitute = Rows(
      "SELECT SUBST_TCH_CD, SUBST_NAME, OFFER_SNAME FROM V_UTSDAY_EXACT WHERE UTS_CD = 'INF101' AND TCH_CD = 'T001' "
      "AND UDATE = '2025-10-06'");
  // The name is read from E_TEACHERS, so only the code T003 is fixed here. The prefix checks the
  // first two columns, joined by the separator.
  EXPECT_TRUE(substitute.startsWith("T003{#}" + DirectValue("SELECT NAME FROM E_TEACHERS WHERE CODE = 'T003'")))
      << substitute.toStdString();
  // Wanting exactly 1 proves that the meeting is listed and that its substitute is an empty text:
  // a missing row or a NULL would both count 0. The last case is the same Monday on which T001 is
  // replaced, so a substitute belongs to one teacher and not to the whole meeting.
  for (const char* where : {"TCH_CD = 'T002' AND UDATE = '2025-10-13'", "TCH_CD = 'T001' AND UDATE = '2025-10-20'",
                            "TCH_CD = 'T002' AND UDATE = '2025-10-06'"})
    EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM V_UTSDAY_EXACT WHERE UTS_CD = 'INF101' AND %1 AND "
                                         "SUBST_TCH_CD = ''")
                              .arg(QLatin1String(where))),
              "1")
        << where;
  // Over the whole semester T003 stands in once, so the substitution doesn't spread to the unit's
  // other Mondays.
  EXPECT_EQ(count("SUBST_TCH_CD = 'T003' AND UTS_CD = 'INF101'"), 1);
}

// Follows one deduction from the button to the stored row: what the dialog proposes, what is typed
// in, and what the database then holds.
TEST_P(TeacherEventsServerTest, AClickWithoutSelectedDaysStoresTheTimesOfTheCurrentDayAndADeductionTheRecountCounts) {
  ASSERT_EQ(Actions->Buttons.size(), size_t(3)) << "one button per action definition";
  EXPECT_EQ(Actions->Buttons[0]->Caption(), "Zatrudnienie");
  SetCurrentDay("2025-10-08");
  Click("Godziny dodatkowe", [&](TfrmTchEwdEventAE& D) {
    EXPECT_EQ(D.Caption(), "Nowe zdarzenie ewidencyjne");
    EXPECT_EQ(D.lEvent->Caption(), "Zdarzenie : Godziny dodatkowe");
    EXPECT_TRUE(D.lSemester->Caption().startsWith("Semestr : ")) << D.lSemester->Caption().toStdString();
    EXPECT_TRUE(D.tmFrom->Visible());
    // The times default to the whole day, 00:00 to 23:59, and together with the current day they
    // make up the stored range checked at the end.
    EXPECT_EQ(D.tmFrom->Text(), "00:00");
    EXPECT_EQ(D.tmTo->Text(), "23:59");
    EXPECT_EQ(D.dtpFrom->IBDate(), "2025-10-08");
    EXPECT_EQ(D.dtpTo->IBDate(), "2025-10-08");
    EXPECT_EQ(D.TeacherCD, "T001");
    EXPECT_TRUE(D.lTeacher->Visible());
    EXPECT_TRUE(D.lTeacher->Caption().startsWith("Prowadzący : " + Teacher->GetValue("NAME").trimmed()));
    // The action takes hours only.
    EXPECT_TRUE(D.edtHours->Enabled());
    EXPECT_FALSE(D.cbEng->Enabled());
    EXPECT_FALSE(D.cbDegree->Enabled());
    EXPECT_TRUE(D.rbAdded->Checked()) << "zaliczane by default";
    // Compared letter by letter, the double space before UDATE included. Both grids use the same
    // days and differ in the column: the teacher's own meetings go by TCH_CD, those taken over for
    // others by SUBST_TCH_CD.
    EXPECT_EQ(D.gMeetings->SQL_Filter,
              "SEM = '20251' and TCH_CD = 'T001' and  UDATE between '2025-10-08' and '2025-10-08'");
    EXPECT_EQ(D.gSubstitutions->SQL_Filter,
              "SEM = '20251' and SUBST_TCH_CD = 'T001' and  UDATE between '2025-10-08' and '2025-10-08'");
    // An ASSERT, because the next lines index three descriptors. On failure it leaves only this
    // lambda, and Click then cancels the dialog. The checks also fix the descriptors' order, not
    // just their number.
    ASSERT_EQ(D.gMeetings->DACDescriptors().size(), size_t(3));
    EXPECT_EQ(D.gMeetings->DACDescriptors()[0]->ComparedValue, "T001");
    EXPECT_EQ(D.gMeetings->DACDescriptors()[1]->ComparedValue, "");
    EXPECT_EQ(D.gMeetings->DACDescriptors()[2]->ComparisonOperator, coNotEqual);
    D.edtHours->SetText("4");
    D.rbDeducted->Click();
    D.mNotes->SetText("test: szkolenie");
    Save(D);
  });
  // Deducting 4 hours gives kind 1; the 3 is the action's event code. Columns are trimmed where a
  // padded code would spoil the comparison.
  EXPECT_EQ(Event("EWD_KIND, EVENT_CD, TRIM(TCH_CD), SEM, HRS"), "1{#}3{#}T001{#}20251{#}4{#}");
  // Only the beginning is compared, so whatever follows the minutes in a database's own format
  // doesn't matter.
  EXPECT_TRUE(Event("TIME_FROM").startsWith("2025-10-08 00:00")) << Event("TIME_FROM").toStdString();
  EXPECT_TRUE(Event("TIME_TO").startsWith("2025-10-08 23:59")) << Event("TIME_TO").toStdString();
  // The load recount's selection: the teacher's events of the semester of
  // kinds 1 and 2, by their whole hours.
  EXPECT_EQ(DirectValue("SELECT SUM(HRS) FROM E_TEACHERS_EWD_EVENTS WHERE TCH_CD = 'T001' AND SEM = 20251 AND "
                        "EWD_KIND IN (1, 2) AND NOTES_TXT LIKE 'test%'"),
            "4");
}

TEST_P(TeacherEventsServerTest, SelectedDaysStoreTheirRangeAsDatesAndTheKindFollowsTheAction) {
  // Kind depends on the action, the hours and the radio button together. Extra hours of 6 left as
  // added give 2 and 4 deducted hours give 1 in the test above, but 0 hours give 4 even with the
  // deduction chosen.
  struct {
    const char* Action;
    const char* Hours;
    bool Deducted;
    const char* Kind;
  } cases[] = {
      {"Zatrudnienie", "0", false, "3"},       // the engagement, no hours
      {"Zwolnienie", "0", false, "4"},         // neither
      {"Godziny dodatkowe", "0", true, "4"},   // hours of 0 count for nothing
      {"Godziny dodatkowe", "6", false, "2"},  // added
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Action) + " " + c.Hours);
    // Event() reads the oldest test row, so without this the second case would see the kind 3
    // stored by the first.
    Direct("DELETE FROM E_TEACHERS_EWD_EVENTS WHERE NOTES_TXT LIKE 'test%'");
    // One calendar serves all the cases, so the days of the previous one are dropped before new
    // ones are added.
    Calendar->sgDays->DeselectAll();
    // Added out of order and with a gap on purpose. The range must run from the earliest to the
    // latest, 13 to 16 October, while the selection stays at three days and doesn't take in the
    // 15th.
    for (const char* d : {"2025-10-14", "2025-10-13", "2025-10-16"}) Calendar->sgDays->AddSelectedCell(Cell(d).X, Cell(d).Y);
    Click(c.Action, [&](TfrmTchEwdEventAE& D) {
      EXPECT_FALSE(D.tmFrom->Visible()) << "days selected: no times";
      EXPECT_EQ(D.dtpFrom->IBDate(), "2025-10-13");
      EXPECT_EQ(D.dtpTo->IBDate(), "2025-10-16");
      EXPECT_EQ(D.FrameSemCalendar->sgDays->SelectedCount(), 3) << "the dialog's calendar takes the days";
      // Emptying the selection first shows that RestoreSelectedDays brings the three days back
      // from what the dialog keeps, and not from cells still selected.
      D.FrameSemCalendar->sgDays->DeselectAll();
      D.RestoreSelectedDays();
      EXPECT_EQ(D.FrameSemCalendar->sgDays->SelectedCount(), 3);
      // Actions without hours have the field disabled, so their "0" in the table is never typed
      // in.
      if (D.edtHours->Enabled()) D.edtHours->SetText(c.Hours);
      if (c.Deducted) D.rbDeducted->Click();
      if (D.cbEng->Enabled()) EXPECT_EQ(D.cbEng->SelectedKey(), Teacher->GetValue("ENG").trimmed());
      D.mNotes->SetText("test");
      Save(D);
    });
    EXPECT_EQ(Event("EWD_KIND"), QString::fromLatin1(c.Kind) + "{#}");
    const QString from = Event("TIME_FROM"), to = Event("TIME_TO");
    EXPECT_TRUE(from.startsWith("2025-10-13")) << from.toStdString();
    EXPECT_TRUE(to.startsWith("2025-10-16")) << to.toStdString();
    // The 23:59 default of the path without selected days must not slip into the end of the range
    // when the time fields are hidden.
    EXPECT_FALSE(from.contains("23:59") || to.contains("23:59")) << "only the dates are stored";
  }
}

TEST_P(TeacherEventsServerTest, WithoutATeacherTheGroupIsHiddenAndWithoutASemesterNothingHappens) {
  // Only the frame's pointer is cleared; the fixture still owns the record and frees it in
  // TearDown.
  Actions->TeacherDBRec = nullptr;
  SetCurrentDay("2025-10-06");
  Click("Godziny dodatkowe", [&](TfrmTchEwdEventAE& D) {
    EXPECT_FALSE(D.gbTeacher->Visible());
    EXPECT_FALSE(D.lTeacher->Visible());
    // This action does enable the hours when there is a teacher, so here it is the missing teacher
    // that locks them.
    EXPECT_FALSE(D.edtHours->Enabled());
    EXPECT_FALSE(D.cbEng->Enabled());
    EXPECT_TRUE(D.TeacherCD.isEmpty());
    // The teacher condition stays in the filter with an empty code. Were it left out, the grid
    // would list the meetings of all teachers on that day.
    EXPECT_TRUE(D.gMeetings->SQL_Filter.contains("TCH_CD = ''")) << D.gMeetings->SQL_Filter.toStdString();
    D.mNotes->SetText("test: bez prowadzącego");
    Save(D);
  });
  EXPECT_EQ(Event("EWD_KIND, HRS, EVENT_CD"), "4{#}0{#}3{#}");
  // NULL and a blank code both come out empty, so either way of storing no teacher passes. The
  // expected "{#}" is one empty column.
  EXPECT_EQ(Event("COALESCE(TRIM(TCH_CD), '')"), "{#}");

  // No semester handed over: the error, and the dialog stays empty.
  Actions->SemCode.clear();
  // Earlier boxes are cleared, so the error found below can only come from the click that follows.
  Msgs->Clear();
  // The dialog does open, as Click expects, and Click cancels it because nothing is saved here.
  Click("Zwolnienie", [&](TfrmTchEwdEventAE& D) { EXPECT_TRUE(D.dtpFrom->IBDate().isEmpty() || D.SemCode.isEmpty()); });
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Nie określono semestru (SemCode) dla operacji!"))
      << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(TeacherEventsServerTest, TheMeetingsGridShowsTheTeachersDaysAndAnEventReadsBackInEditMode) {
  SetCurrentDay("2025-10-06");
  Click("Zwolnienie", [&](TfrmTchEwdEventAE& D) {
    // The grid's page is brought forward before the refresh, and the rows are counted only once
    // the grid has settled.
    D.pcPages->SetActivePage(D.tsMeetings);
    D.gMeetings->Refresh();
    SettleGrid(D.gMeetings);
    ASSERT_EQ(D.gMeetings->CachedRowsCurrent(), 1) << "INF101 on 6 October";
    // The fixed rows are the headings, so their count is also the index of the first data row.
    const int r = D.gMeetings->FixedRows();
    EXPECT_EQ(D.gMeetings->GetCell("UTS_CD", r).trimmed(), "INF101");
    EXPECT_EQ(D.gMeetings->GetCell("SUBST_TCH_CD", r).trimmed(), "T003");
    EXPECT_EQ(D.gMeetings->GetCellDisplayText("MERG_HOURS", r), "08:15 - 09:45");
    D.mNotes->SetText("test: edycja");
    Save(D);
  });
  // Turns a reply such as "17{#}" into the plain "17" that Edit takes.
  const QString id = Event("ID").remove("{#}");
  ASSERT_FALSE(id.isEmpty());
  // The dialog's values are copied out while it is open, as it is gone once Edit returns. If it
  // never opened, these would stay empty and 0 and the checks below would fail.
  QString from, to, shownFrom, notes;
  int selected = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* d = dynamic_cast<TfrmTchEwdEventAE*>(&AForm);
    if (!d) return;
    from = d->dtpFrom->IBDate();
    to = d->dtpTo->IBDate();
    shownFrom = d->tmFrom->Text();
    notes = d->mNotes->Text();
    selected = d->FrameSemCalendar->sgDays->SelectedCount();
    EXPECT_EQ(d->SemCode, kSem);
    EXPECT_EQ(d->Caption(), "Zdarzenie ewidencyjne - edycja");
    d->SetModalResult(mrCancel);
  });
  TFormBaseAE::Edit<TfrmTchEwdEventAE>(nullptr, nullptr, id);
  EXPECT_EQ(from, "2025-10-06");
  EXPECT_EQ(to, "2025-10-06");
  EXPECT_EQ(shownFrom, "00:00");
  EXPECT_EQ(notes, "test: edycja");
  EXPECT_EQ(selected, 1) << "the calendar selects the event's range";
}

TEST_P(TeacherEventsServerTest, TheMeetingsTeacherPickShowsTheChosenCodeAndTakesItsDegreeAndEngagement) {
  SetCurrentDay("2025-10-06");
  Click("Zatrudnienie", [&](TfrmTchEwdEventAE& D) {
    // Opens the teacher pick over the event dialog, where Click's responder chooses T002. The
    // dialog was opened for T001, so the values checked next must come from the pick.
    D.PickTeacher();
    EXPECT_EQ(D.edtTeacherFilter->Text(), "T002");
    EXPECT_EQ(D.cbDegree->SelectedKey(), DirectValue("SELECT DEGREE FROM E_TEACHERS WHERE CODE = 'T002'").trimmed());
    EXPECT_EQ(D.cbEng->SelectedKey(), DirectValue("SELECT ENG FROM E_TEACHERS WHERE CODE = 'T002'").trimmed());
  });
}

TEST_P(TeacherEventsServerTest, TheTeacherWindowsCalendarPageMarksTheTeachersMeetingsAndHandsItsRecordOver) {
  std::unique_ptr<TfrmTeachersAE> w(Make<TfrmTeachersAE>(nullptr, wtEdit));
  w->ReadFromTable("T001");
  // The semester is chosen before the refresh, which passes it on to both the calendar and the
  // actions frame.
  w->cbCalendarSem->SetSelectedKey(kSem);
  w->pcPages->SetActivePage(w->tsCalendar);
  w->RefreshCalendar();
  EXPECT_EQ(w->CurrentSem(), kSem);
  EXPECT_EQ(w->FrameSemCalendar->SemCode, kSem);
  EXPECT_EQ(w->FrameTchActions->SemCode, kSem);
  // The same pointer, not a copy, so the actions work on the record the window itself edits.
  EXPECT_EQ(w->FrameTchActions->TeacherDBRec, w->Record());
  EXPECT_EQ(w->FrameTchActions->Buttons.size(), size_t(3));
  int c = 0, r = 0;
  // An ASSERT, since c and r are reused: after a failed search the next check would judge some
  // other cell.
  ASSERT_TRUE(w->FrameSemCalendar->FindDay(Day("2025-10-06"), c, r));
  EXPECT_TRUE(w->FrameSemCalendar->IsTermin(c, r)) << "INF101 on Mondays";
  ASSERT_TRUE(w->FrameSemCalendar->FindDay(Day("2025-10-11"), c, r));
  EXPECT_FALSE(w->FrameSemCalendar->IsTermin(c, r)) << "a Saturday without meetings";
  // Choosing a semester and looking at the calendar is no edit of the teacher, so the window must
  // not count as changed.
  EXPECT_FALSE(w->Modified());
}

// The teacher window's events grid (a page without a tab): the teacher's
// events only, newest first, their action and kind by name; the current
// one opens in the event dialog's edit mode.
TEST_P(TeacherEventsServerTest, TheTeacherWindowsEventsGridListsItsEventsAndOpensOneToEdit) {
  // Dated 15 January 2026 so as to be the newest of T001's events and stand in the first row. The
  // T002 event inserted next is later still, so it would take that row if the grid didn't keep to
  // its teacher.
  DirectOk("INSERT INTO E_TEACHERS_EWD_EVENTS (TCH_CD, EVENT_CD, EWD_KIND, SEM, HRS, TIME_FROM, TIME_TO, NOTES_TXT) "
           "VALUES ('T001', 3, 1, 20251, 4, '2026-01-15', '2026-01-16', 'test: najnowsze')");
  DirectOk("INSERT INTO E_TEACHERS_EWD_EVENTS (TCH_CD, EVENT_CD, EWD_KIND, SEM, HRS, TIME_FROM, TIME_TO, NOTES_TXT) "
           "VALUES ('T002', 3, 2, 20251, 2, '2026-01-20', '2026-01-20', 'test: innego')");
  std::unique_ptr<TfrmTeachersAE> w(Make<TfrmTeachersAE>(nullptr, wtEdit));
  w->ReadFromTable("T001");
  UiTest::ShowAndWait(w.get());
  EXPECT_FALSE(w->tsEvents->TabVisible()) << "the events page is never shown";
  // Brought forward by hand: its grid reads only while it is shown.
  w->pcPages->SetActivePage(w->tsEvents);
  w->gEvents->Refresh();
  SettleGrid(w->gEvents);
  // Compared with a count from the table, because the teacher may have events besides the inserted
  // one.
  EXPECT_EQ(w->gEvents->CachedRowsCurrent(),
            DirectValue("SELECT COUNT(*) FROM E_TEACHERS_EWD_EVENTS WHERE TCH_CD = 'T001'").toInt());
  const int r = w->gEvents->FixedRows();
  EXPECT_EQ(w->gEvents->GetCell("NOTES_TXT", r).trimmed(), "test: najnowsze");
  EXPECT_EQ(w->gEvents->GetCellDisplayText("EVENT_NME", r).trimmed(), "Godziny dodatkowe");
  EXPECT_EQ(w->gEvents->GetCellDisplayText("EWD_KIND", r), "Potrącenie z pensum");
  QString caption, hours, sem;
  bool deducted = false;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* d = dynamic_cast<TfrmTchEwdEventAE*>(&AForm);
    if (!d) return;
    caption = d->Caption();
    hours = d->edtHours->Text();
    deducted = d->rbDeducted->Checked();
    sem = d->SemCode;
    d->SetModalResult(mrCancel);
  });
  // No row is chosen beforehand, so this opens the grid's current one. The 4 hours and the
  // deduction checked below show that it is the newest event.
  w->EditEvent();
  EXPECT_EQ(caption, "Zdarzenie ewidencyjne - edycja");
  EXPECT_EQ(hours, "4");
  EXPECT_TRUE(deducted);
  EXPECT_EQ(sem, kSem);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// The class editor's calendar page with the actions beside it under
// "Funkcje narzędziowe": the class's semester and calendar, no teacher (one
// frame however often the page is refilled); a button opens the event
// dialog without the teacher group.
TEST_P(TeacherEventsServerTest, TheClassEditorsCalendarCarriesTheActionsWithoutATeacher) {
  InstallCalendarHosts();
  InstallUnitCalendarActions();
  // Undoes the two installs in reverse order, also when an ASSERT leaves the test early. The
  // editor is declared after the guard and so is destroyed before the hooks are removed.
  auto remove = qScopeGuard([] {
    RemoveUnitCalendarActions();
    RemoveCalendarHosts();
  });
  std::unique_ptr<TfrmDidUnitsAE> editor(Make<TfrmDidUnitsAE>(nullptr));
  editor->WinType = wtEdit;
  // The ID is looked up by code and semester, so the test doesn't depend on the number a database
  // gave the class.
  const QString id = DirectValue("SELECT ID FROM D_UNITS WHERE CODE = 'INF101' AND SEM = 20251").trimmed();
  editor->ReadFromTable("ID=" + id, kSem);
  // Called twice on purpose: the second refill must reuse the actions frame, and the count of one
  // below would catch a duplicate.
  RefreshUnitEditorCalendar(*editor);
  RefreshUnitEditorCalendar(*editor);
  std::vector<TFrameTchActions*> frames;
  // The frame is searched for among the components the editor owns, as the test gets no direct
  // pointer to it.
  for (int i = 0; i < editor->ComponentCount(); ++i)
    if (auto* a = dynamic_cast<TFrameTchActions*>(editor->Components(i))) frames.push_back(a);
  ASSERT_EQ(frames.size(), size_t(1));
  TFrameTchActions* actions = frames.front();
  EXPECT_EQ(actions->SemCode, kSem);
  ASSERT_NE(UnitEditorCalendar(*editor), nullptr);
  EXPECT_EQ(actions->FrameSemCalendar, UnitEditorCalendar(*editor));
  EXPECT_EQ(actions->TeacherDBRec, nullptr);
  EXPECT_EQ(actions->Buttons.size(), size_t(3));
  ASSERT_NE(actions->Parent(), nullptr);
  EXPECT_EQ(actions->Parent()->Caption(), "Funkcje narzędziowe");
  // The starting values are the opposite of what is expected, so a dialog that never opened can't
  // pass as one without a teacher.
  bool shown = false, teacherGroup = true;
  QString teacher = "-";
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* d = dynamic_cast<TfrmTchEwdEventAE*>(&AForm);
    if (!d) return;
    shown = true;
    teacherGroup = d->gbTeacher->Visible();
    teacher = d->TeacherCD;
    d->SetModalResult(mrCancel);
  });
  actions->ButtonGroupButtonClicked(0);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(teacherGroup);
  EXPECT_TRUE(teacher.isEmpty());
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// Runs every test twice, once for each bool value, which selects the database; LoggedInTest::Name
// supplies the name of each run.
INSTANTIATE_TEST_SUITE_P(Db, TeacherEventsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
