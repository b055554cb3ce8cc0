// The planner window against the stand-in server on both databases: opened
// on the rooms view with the settings' current semester, the week view
// hiding the day tabs and resetting the day and date filters, the reading
// filters of a room scheme, of typed codes (a quote doubled) and the fetch
// strategy's digits by the numbers of teachers, majors, groups and blocks
// chosen; the window painted to a PNG.
#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QStringList>

#include "Components/edits/LigCheckBox.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigPickFilter.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "foundation/sql/Core.DB.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"
#include "timetable/planner/taGPI.h"
#include "timetable/planner/taGPI_Grid.h"
#include "timetable/planner/taGPI_GridEdit.h"
#include "timetable/planner/taGPI_UnitInfo.h"
#include "timetable/Timetable.Units.h"

namespace {

class PlannerWindowServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    TTDictionary::Refresh();
    CreateTASettings();
    TASettings()->CurSem = "20251";
  }
  void TearDown() override {
    CloseTheMainWindow();
    if (Form) Form->Free();
    LoggedInTest::TearDown();
  }
  // The planner opened as a user opens it: "Plan zajęć" of the main window's menu.
  TfrmGPI* OpenFromTheMainMenu() {
    InitializeTimetableUnit();
    Main = Make<TfrmMain>(nullptr);
    Application->SetMainForm(Main);
    UiTest::ShowAndWait(Main);
    Main->ActionUpdate();
    TAction* action = Main->FindAction(QStringLiteral("acDid_GPI"));
    if (!action) {
      ADD_FAILURE() << "the main window has no planner action";
      return nullptr;
    }
    action->Execute();
    UiTest::ProcessEvents();
    auto* w = dynamic_cast<TfrmGPI*>(TOOL_FindOpenFormByKind(GPIFormKind));
    UiTest::ProcessEvents();
    return w;
  }
  void CloseTheMainWindow() {
    if (!Main) return;
    Application->SetMainForm(nullptr);
    Main->Free();
    Main = nullptr;
    Form = nullptr;  // freed with the main window
    UnregisterMainWindowEntries();
    FinalizeTimetableUnit();
  }
  TfrmGPI* Open() {
    Form = Make<TfrmGPI>(nullptr, fsNormal);
    UiTest::ShowAndWait(Form);
    return Form;
  }
  static QString Codes(int ACount, const char* APrefix) {
    QStringList c;
    for (int i = 1; i <= ACount; ++i) c << QString("%1%2").arg(APrefix).arg(i, 3, 10, QChar('0'));
    return c.join(',');
  }
  // The majors dictionary's IDs of the entries of those depths (1 faculty, 2 major).
  static QStringList MajorIDs(int ADepth, int ACount) {
    QStringList ids;
    if (const auto dic = TPseudoDicLibrary::Instance().MajorsDictionary())
      for (const TMajorsEntry* e : *dic) {
        const TStudyVector& v = e->StudyVector;
        const int depth = v.FFaculty == 0 ? 0 : v.FMajor == 0 ? 1 : 2;
        if (e->ID > 0 && depth == ADepth && v.FSpeciality == 0 && ids.size() < ACount) ids << QString::number(e->ID);
      }
    return ids;
  }
  // The test's own units (EW..., the temporary XXX...) of the demo's semester gone.
  void CleanOwnUnits() {
    Direct("DELETE FROM D_UTSDAY WHERE SEM=20291 AND (UTS_CD LIKE 'EW%' OR UTS_CD LIKE 'XXX%')");
    Direct("DELETE FROM D_UNITS WHERE SEM=20291 AND (CODE LIKE 'EW%' OR CODE LIKE 'XXX%')");
  }
  // The rooms of building D on Wednesday, with ZK0001 at 10:00 in D/201.
  static void ShowBuildingDOnWednesday(TfrmGPI* W) {
    TGPIGrid& g = *W->GPIGrid;
    W->cbPlaces->SetItemIndex(W->cbPlaces->Items().IndexOf("Budynek D"));
    W->cbPlacesChange(true);
    g.TimeGrid->SetActiveDay("3");
    UiTest::ProcessEvents();
    ASSERT_NE(g.FindUnitByCode("ZK0001"), nullptr) << "Wednesday's units of the scheme";
  }
  // Two free blocks (D/203 at 08:00, D/202 at 09:30) chosen with the mouse
  // and added as one unit, its code EW0001 given by the editor's seam (left
  // installed: the test takes it away).
  static void AddUnitInTwoBlocks(TfrmGPI* W) {
    TGPIGrid& g = *W->GPIGrid;
    UiTest::MouseClick(W->PaintBox, {310, 30});
    UiTest::MouseClick(W->PaintBox, {190, 72}, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(g.ListOfSelectBlock.size(), 2u);
    UnitEditorHook() = [](TGPIGrid&, const TUnitEditorRequest& R) {
      TUnitEditorResult r;
      QString reply;
      r.Ok = SQLChangeCode("D_UNITS", R.Semester + "{$}" + R.HiddenCode, R.Semester + "{$}EW0001", reply) > 0;
      r.HiddenCode = "EW0001";
      return r;
    };
    W->acAddUnitExecute();
  }
  TfrmGPI* Form = nullptr;
  TfrmMain* Main = nullptr;
};

TEST_P(PlannerWindowServerTest, ViewsAndTheirFilters) {
  TfrmGPI* w = Open();
  TGPIGrid& g = *w->GPIGrid;
  EXPECT_EQ(w->Caption(), "Tarvo: Układanie planów zajęć");
  EXPECT_EQ(w->ocbSem->SelectedKey(), "20251") << "the settings' current semester; keys: "
                                               << w->ocbSem->KeyItems().CommaText().toStdString();
  EXPECT_EQ(w->cbPlanLayout->ItemIndex(), 0);
  EXPECT_EQ(g.Layout(), gplPlaces);
  EXPECT_TRUE(w->cbPlaces->Visible());
  EXPECT_FALSE(w->cbTimeGrid->Visible());
  EXPECT_FALSE(w->ofPlace->Enabled()) << "the rooms view decides the rooms";
  EXPECT_EQ(g.F15Sem, "20251");

  // The room scheme "Budynek D": exactly its four rooms, one pair each.
  w->cbPlaces->SetItemIndex(w->cbPlaces->Items().IndexOf("Budynek D"));
  w->cbPlacesChange(true);
  EXPECT_EQ(g.F15utsDay, "((OBJ_CD='D' and PLC_CD='201') OR (OBJ_CD='D' and PLC_CD='202') OR (OBJ_CD='D' and "
                         "PLC_CD='203') OR (OBJ_CD='E' and PLC_CD='301'))");
  UiTest::ProcessEvents();
  const QString dir = TestEnv::BinaryDir() + "/tests/timetable";
  QDir().mkpath(dir);
  UiTest::GrabToPng(w, dir + QString("/planner-window-%1.png").arg(Postgres() ? "pg" : "fb"));

  // "Tygodniowy": no day tabs, "Siatka:" shown, "Dzień:" and "Data :" off and reset.
  w->ofDow->ChooseKeys("3");
  w->cbPlanLayout->SetItemIndex(1);
  w->cbPlanLayoutChange();
  EXPECT_EQ(g.Layout(), gplDOW_UDATE);
  EXPECT_FALSE(w->PaintBoxTabs->Visible());
  EXPECT_TRUE(w->cbTimeGrid->Visible());
  EXPECT_FALSE(w->cbPlaces->Visible());
  EXPECT_FALSE(w->ofDow->Enabled());
  EXPECT_FALSE(w->ofDate->Enabled());
  EXPECT_TRUE(w->ofDow->NoneChecked());
  EXPECT_TRUE(w->ofPlace->Enabled());

  // The teachers view: the header grows for the degrees.
  w->cbPlanLayout->SetItemIndex(3);
  w->cbPlanLayoutChange();
  EXPECT_EQ(g.Layout(), gplTeachers);
  EXPECT_EQ(w->pnlHead->Height(), 37);
  EXPECT_FALSE(w->ofTeacher->Enabled());
  EXPECT_EQ(g.F15utsTch, "('T001','T002','T003')");

  // The popup's toggle (on at first), and adding with nothing selected.
  EXPECT_TRUE(w->InfoFormOn());
  w->acToggleInfoFormExecute();
  EXPECT_FALSE(w->InfoFormOn());
  EXPECT_EQ(w->UnitInfo->Tag, 0);
  EXPECT_FALSE(w->UnitInfo->Visible());
  w->acToggleInfoFormExecute();
  EXPECT_TRUE(w->InfoFormOn());
  EXPECT_EQ(w->UnitInfo->Tag, 1);
  Msgs->Clear();
  w->acAddUnitExecute();
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Przed dodaniem zajęć należy zaznaczyć jedno lub więcej pól na siatcew "
                                          "którym(ch) mają się pojawić nowe zajęcia."});
}

TEST_P(PlannerWindowServerTest, ReadingFiltersAndTheFetchStrategy) {
  TfrmGPI* w = Open();
  TGPIGrid& g = *w->GPIGrid;
  // The week view leaves rooms, groups and teachers to the filters.
  w->cbPlanLayout->SetItemIndex(1);
  w->cbPlanLayoutChange();
  const QStringList faculty = MajorIDs(1, 1), majors = MajorIDs(2, 6);
  ASSERT_FALSE(faculty.isEmpty());
  ASSERT_FALSE(majors.isEmpty());
  struct Case {
    const char* What;
    QString Teachers, Majors, Groups, Blocks;
    const char* Strategy;
  };
  const Case cases[] = {
      {"nothing chosen", "", "", "", "", "2"},
      {"30 teachers", Codes(30, "T"), "", "", "", "12"},
      {"31 teachers", Codes(31, "T"), "", "", "", "2"},
      {"one faculty", "", faculty.join(','), "", "", "24"},
      {"a faculty and a major", "", faculty.join(',') + "," + majors[0], "", "", "24"},
      {"30 groups and 5 blocks", "", "", Codes(30, "G"), Codes(5, "B"), "235"},
      {"31 groups and 6 blocks", "", "", Codes(31, "G"), Codes(6, "B"), "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const auto set = [](TLigPickFilter* F, const QString& V) { F->SetText(V.isEmpty() ? QString("WSZYSTKIE") : V); };
    set(w->ofTeacher, c.Teachers);
    set(w->ofGroup, c.Groups);
    set(w->ofBlock, c.Blocks);
    w->ofMajors->ChooseKeys(c.Majors);
    w->PrepareFiltres();
    EXPECT_EQ(g.F15strategy, c.Strategy);
  }
  if (majors.size() == 6) {
    w->ofMajors->ChooseKeys(majors.join(','));
    w->PrepareFiltres();
    EXPECT_EQ(g.F15strategy, "2") << "six majors of one faculty: neither f = 1 nor m <= 5";
  }

  // Typed codes are quoted literals, a quote inside doubled; rooms become pairs.
  w->ofMajors->ChooseKeys("");
  w->ofGroup->SetText("WSZYSTKIE");
  w->ofBlock->SetText("WSZYSTKIE");
  w->ofTeacher->SetText("WSZYSTKIE");
  w->ofGrpSet->SetText("ZB1,ZB'2");
  w->ofPlace->SetText("C/101, D/201");
  w->ofLock->SetItemIndex(1);
  w->ofDestination->SetItemIndex(1);
  w->PrepareFiltres();
  EXPECT_TRUE(g.F15MainFilter.contains(" AND GRPSET_REST IN ('ZB1','ZB''2')")) << g.F15MainFilter.toStdString();
  EXPECT_TRUE(g.F15MainFilter.contains(" AND LOCK='" + DBCharTrue() + "'")) << g.F15MainFilter.toStdString();
  EXPECT_TRUE(g.F15MainFilter.startsWith(" AND "));
  EXPECT_EQ(g.F15utsDay, "((OBJ_CD='C' and PLC_CD='101') OR (OBJ_CD='D' and PLC_CD='201'))");
  EXPECT_EQ(g.F15destination, "2");
  // The filters read the server: a hostile code is only a literal.
  w->acAppFilterExecute();
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();

  // The check boxes outlive the window.
  w->chbCheckConflicts->SetChecked(true);
  w->Close();
  Form = nullptr;
  UiTest::ProcessEvents();
  EXPECT_TRUE(TfrmGPI::CheckConflictsRemembered);
  TfrmGPI* again = Open();
  EXPECT_TRUE(again->chbCheckConflicts->Checked());
  EXPECT_TRUE(again->GPIGrid->CheckConflicts);
  TfrmGPI::CheckConflictsRemembered = false;
}

TEST_P(PlannerWindowServerTest, AddingInTwoBlocksAndAskingAboutARoomConflict) {
  TASettings()->CurSem = "20291";
  CleanOwnUnits();
  TfrmGPI* w = Open();
  TGPIGrid& g = *w->GPIGrid;
  EXPECT_EQ(g.F15Sem, "20291") << "a current semester the list does not offer is still read";
  ShowBuildingDOnWednesday(w);
  if (HasFatalFailure()) return;
  AddUnitInTwoBlocks(w);
  if (HasFatalFailure()) return;
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSDAY WHERE SEM=20291 AND UTS_CD='EW0001' AND DOW=3"), "2")
      << Direct("SELECT PARITY, DOW, TMFROM, TMTO, OBJ_CD, PLC_CD FROM D_UTSDAY WHERE SEM=20291 AND UTS_CD='EW0001'")
             .toStdString()
      << Msgs->Boxes().join('\n').toStdString();
  EXPECT_NE(g.FindUnitByCode("EW0001"), nullptr) << "read back and drawn";
  const QString dir = TestEnv::BinaryDir() + "/tests/timetable";
  QDir().mkpath(dir);
  UiTest::GrabToPng(w, dir + QString("/planner-added-%1.png").arg(Postgres() ? "pg" : "fb"));

  // A block of D/201 overlapping ZK0001 (10:00-11:30) with the check on: the
  // question names the unit; No adds nothing and the temporary unit goes.
  g.DeselectAllUnits();
  g.ListOfSelectBlock.clear();
  w->chbCheckConflicts->SetChecked(true);
  g.CheckConflicts = true;
  UiTest::MouseClick(w->PaintBox, {60, 195});
  ASSERT_EQ(g.ListOfSelectBlock.size(), 1u);
  Msgs->Clear();
  Msgs->Answers = {false};
  w->acAddUnitExecute();
  const QStringList questions = Msgs->Of("question");
  ASSERT_EQ(questions.size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(questions[0].contains("Konflikt sali z zajęciami:")) << questions[0].toStdString();
  EXPECT_TRUE(questions[0].contains("ZK0001")) << questions[0].toStdString();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UNITS WHERE SEM=20291 AND CODE LIKE 'XXX%'"), "0");
  UnitEditorHook() = nullptr;
  TfrmGPI::CheckConflictsRemembered = false;
  w->chbCheckConflicts->SetChecked(false);
  CleanOwnUnits();
}

}  // namespace

// The road from the main window's menu: "Plan zajęć" opens the planner, two
// free blocks become a unit through the editor's seam, and one of its terms
// dragged with the mouse onto a room and hour taken by another class asks
// first; Yes writes the move, which the database then holds.
TEST_P(PlannerWindowServerTest, FromTheMainMenuATermDraggedOntoAConflictAsksAndIsWritten) {
  TASettings()->CurSem = "20291";
  CleanOwnUnits();
  const auto done = qScopeGuard([&] {
    UnitEditorHook() = nullptr;
    TfrmGPI::CheckConflictsRemembered = false;
    CloseTheMainWindow();
    CleanOwnUnits();
  });
  TfrmGPI* w = OpenFromTheMainMenu();
  ASSERT_NE(w, nullptr) << Msgs->Boxes().join('\n').toStdString();
  TGPIGrid& g = *w->GPIGrid;
  ShowBuildingDOnWednesday(w);
  if (HasFatalFailure()) return;
  AddUnitInTwoBlocks(w);
  if (HasFatalFailure()) return;
  ASSERT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSDAY WHERE SEM=20291 AND UTS_CD='EW0001' AND DOW=3"), "2")
      << Msgs->Boxes().join('\n').toStdString();
  g.DeselectAllUnits();
  g.ListOfSelectBlock.clear();
  UiTest::ProcessEvents();

  // Its D/202 term (09:30) chosen alone with Alt and dragged by the mouse
  // into D/201 at 10:00, where ZK0001 meets (10:00-11:30).
  w->chbCheckConflicts->SetChecked(true);
  g.CheckConflicts = true;
  const int y = g.TimeGrid->HourStr2Y("09:30", false) + 20;
  UiTest::MouseClick(w->PaintBox, {190, y}, Qt::LeftButton, Qt::AltModifier);
  ASSERT_EQ(g.SelectedCount(), 1);
  ASSERT_EQ(g.SelectedUDIs[0]->UD->PLC_CD.trimmed(), "202");
  const int dy = g.TimeGrid->HourStr2Y("10:00", false) - g.TimeGrid->HourStr2Y("09:30", false);
  Msgs->Clear();
  Msgs->Answers = {true};
  // "Skalowanie" lets the chosen term be moved.
  w->acResizeUDIMode->Execute();
  ASSERT_TRUE(g.SelectedUDIs[0]->DragMode());
  UiTest::MouseMove(w->PaintBox, {190, y});
  EXPECT_EQ(g.Operation(), opMoveUDI);
  UiTest::MousePress(w->PaintBox, {190, y});
  UiTest::MouseMove(w->PaintBox, {120, y + dy / 2}, Qt::LeftButton);
  UiTest::MouseMove(w->PaintBox, {60, y + dy}, Qt::LeftButton);
  UiTest::MouseRelease(w->PaintBox, {60, y + dy});
  UiTest::ProcessEvents();
  const QStringList questions = Msgs->Of("question");
  ASSERT_EQ(questions.size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(questions[0].contains("Konflikt sali z zajęciami:")) << questions[0].toStdString();
  EXPECT_TRUE(questions[0].contains("ZK0001")) << questions[0].toStdString();
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(DirectValue("SELECT OBJ_CD || '/' || PLC_CD || ' ' || TMFROM || '-' || TMTO FROM D_UTSDAY WHERE "
                        "SEM=20291 AND UTS_CD='EW0001' AND PLC_CD <> '203'"),
            "D/201 10:00-11:30");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_UTSDAY WHERE SEM=20291 AND UTS_CD='EW0001'"), "2");
  const QString dir = TestEnv::BinaryDir() + "/tests/timetable";
  QDir().mkpath(dir);
  UiTest::GrabToPng(w, dir + QString("/planner-moved-onto-conflict-%1.png").arg(Postgres() ? "pg" : "fb"));
}

// The demo's units are of a semester other than the settings' current one:
// opened from the menu, the planner shows the current semester with the first
// room scheme and its first day and reads nothing until the filter is applied;
// "2029/2030 zimowy" chosen in "SEMESTR:" and "Zastosuj" clicked, Monday's
// terms of building C are drawn in their rooms and hours.
TEST_P(PlannerWindowServerTest, FromTheMainMenuTheDemosSemesterChosenAndAppliedShowsMondaysTerms) {
  TfrmGPI* w = OpenFromTheMainMenu();
  ASSERT_NE(w, nullptr) << Msgs->Boxes().join('\n').toStdString();
  TGPIGrid& g = *w->GPIGrid;
  EXPECT_EQ(w->ocbSem->SelectedKey(), "20251");
  ASSERT_GE(w->cbPlaces->ItemIndex(), 0);
  EXPECT_EQ(w->cbPlaces->Items()[w->cbPlaces->ItemIndex()], "Budynek C");
  EXPECT_EQ(g.TimeGrid->ActiveDay(), "1");
  EXPECT_EQ(g.Columns(), 12);
  // "SEMESTR:" is not under another filter: a control opening a row of the
  // filter panel stands on that row.
  TControl* sem = w->ocbSem;
  for (int i = 0; i < w->pFilters->ControlCount(); ++i) {
    TControl* c = w->pFilters->Controls(i);
    if (c == sem) continue;
    const bool apart = c->Left() >= sem->Left() + sem->Width() || c->Top() >= sem->Top() + sem->Height();
    EXPECT_TRUE(apart) << c->Name().toStdString() << " covers the semester";
  }
  EXPECT_GT(w->ofMajors->Top(), sem->Top());
  EXPECT_GT(w->ofGrpSet->Top(), w->ofMajors->Top());
  EXPECT_TRUE(g.ListOfUDI.Items.empty()) << "nothing is read before the filter is applied";

  const int demo = w->ocbSem->KeyItems().IndexOf("20291");
  ASSERT_GE(demo, 0) << "the demo's semester is offered; keys: " << w->ocbSem->KeyItems().CommaText().toStdString();
  EXPECT_EQ(w->ocbSem->Items()[demo], "2029/2030 zimowy");
  w->ocbSem->SetItemIndexCh(demo);
  EXPECT_TRUE(w->acAppFilter->Enabled()) << "a changed filter can be applied";
  Msgs->Clear();
  UiTest::MouseClick(w->btnApplyFilter, {20, 10});
  UiTest::ProcessEvents();
  EXPECT_EQ(g.F15Sem, "20291");
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // What the user sees: a hit at a room's column and hour is that room's term.
  const struct {
    int Column;
    const char* From;
    const char* Code;
  } seen[] = {{1, "08:00", "PN0001"}, {1, "13:15", "PN0005"}, {2, "08:00", "PN0007"}, {2, "11:15", "PN0009"}};
  for (const auto& c : seen) {
    QString from, to;
    int column = 0, top = 0, bottom = 0;
    TUDI* hit = g.HitTest(GPIColumnWidth * (c.Column - 1) + 20, g.TimeGrid->HourStr2Y(c.From, false) + 20, from, to,
                          column, top, bottom);
    ASSERT_NE(hit, nullptr) << c.Code;
    EXPECT_EQ(hit->UD->GPIUnit->CODE.trimmed(), c.Code);
    EXPECT_EQ(hit->UD->TMFROM.trimmed(), c.From) << c.Code;
    EXPECT_EQ(hit->Column, c.Column) << c.Code;
  }
  const QString dir = TestEnv::BinaryDir() + "/tests/timetable";
  QDir().mkpath(dir);
  UiTest::GrabToPng(w, dir + QString("/planner-demo-monday-%1.png").arg(Postgres() ? "pg" : "fb"));
}

INSTANTIATE_TEST_SUITE_P(Db, PlannerWindowServerTest, ::testing::Bool(), LoggedInTest::Name);
