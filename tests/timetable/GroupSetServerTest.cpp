// The planner's group-set dialog and the info popup on both databases: the
// three rules of finding a set for groups (an exact set without asking, the
// dialog for wider sets, a new set otherwise), a taken code asked again, a
// cancelled dialog or prompt, and the popup's texts and picture.
#include <gtest/gtest.h>

#include <QDir>

#include "Components/edits/LigLabel.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigStringGrid.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.Dictionaries.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiTest.h"
#include "shell/tools/taTools_Didactic.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"
#include "tests/timetable/GridHost.h"
#include "timetable/planner/taGPI_GetGroupSet.h"
#include "timetable/planner/taGPI_UnitInfo.h"

namespace {

// The fixture stores a set TRZY of three groups, wider than any pair asked for, and each test then
// calls Find and answers whatever opens. Two groups that match a stored set exactly return it at
// once; otherwise the group-set dialog opens, and its choice leads to an existing set, a new one
// or a cancel. A ModalResponder acts inside the modal loop, so it must exist before Find is
// called. The last test needs no search: it fills the info popup from a unit built by hand.
class GroupSetServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
    // Installed for each test and removed in TearDown, so that they do not stay set for tests of
    // other suites.
    InstallGroupSetHooks();
    DirectOk(QStringLiteral("INSERT INTO D_GRPSET (CODE, NAME, DUNV, DFAC, DINS) VALUES ('TRZY', 'Trzy grupy', 1, 0, 0)"));
    // One row per group makes TRZY the set of INF1A, INF1B and MAT1.
    for (const char* g : {"INF1A", "INF1B", "MAT1"})
      DirectOk(QStringLiteral("INSERT INTO D_GRPSETDEF (GRPSET_CD, GRP_CD) VALUES ('TRZY', '%1')").arg(QLatin1String(g)));
  }
  void TearDown() override {
    RemoveGroupSetHooks();
    // INF1B+MAT1 is made by some tests only. Where it does not exist, the delete simply matches no
    // row.
    DirectOk(QStringLiteral("DELETE FROM D_GRPSETDEF WHERE GRPSET_CD IN ('TRZY', 'INF1B+MAT1')"));
    DirectOk(QStringLiteral("DELETE FROM D_GRPSET WHERE CODE IN ('TRZY', 'INF1B+MAT1')"));
    LoggedInTest::TearDown();
  }
  // The result is a set's code, an empty string when no set came about, or the marker *cancel*
  // when the dialog itself was cancelled.
  QString Find(const QStringList& AGroups, bool& AChosen) {
    QString code;
    return TOOL_FindGroupSetForGroups(AGroups, AChosen, code);
  }
};

TEST_P(GroupSetServerTest, AnExactSetIsTakenWithoutAsking) {
  // Nothing should open. The responder is here so that an unexpected dialog is closed and counted
  // and does not hang the test.
  UiTest::ModalResponder responder([](TCustomForm& F) { F.SetModalResult(mrCancel); });
  // Starts as true, so the false below must have been written by the call.
  bool chosen = true;
  EXPECT_EQ(Find({"INF1A", "INF1B"}, chosen), QStringLiteral("INF1"));
  EXPECT_FALSE(chosen);
  EXPECT_EQ(responder.Calls(), 0);
}

TEST_P(GroupSetServerTest, TheDialogOffersWiderSetsAndMakesTheSetOfOnlyTheseGroups) {
  QStringList sets, groups;
  QString caption, listed;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    // A cast to a reference throws when another form opens, so the wrong dialog cannot pass
    // unnoticed.
    auto& d = dynamic_cast<TfrmGPI_GrpSet&>(F);
    caption = d.Caption();
    listed = d.labGroups->Caption();
    // Row 0 holds the headings, so the sets start at row 1.
    for (int r = 1; r < d.sgSets->RowCount(); ++r) sets << d.sgSets->Cells(0, r);
    // These are the members of the offered set, which is why INF1A is listed although only INF1B
    // and MAT1 were asked for.
    for (int r = 1; r < d.sgGroups->RowCount(); ++r) groups << d.sgGroups->Cells(0, r) + u'=' + d.sgGroups->Cells(1, r);
    EXPECT_TRUE(d.rbtnOnlyThese->Checked());
    UiTest::GrabToPng(&F, TestEnv::BinaryDir() + QStringLiteral("/tests/timetable/planner-group-set.png"));
    // OK with the preselected choice makes a new set of only the two groups.
    F.SetModalResult(mrOk);
  });
  bool chosen = false;
  // The new code joins the group codes with a plus sign, and the set's name is the same text.
  EXPECT_EQ(Find({"INF1B", "MAT1"}, chosen), QStringLiteral("INF1B+MAT1"));
  EXPECT_TRUE(chosen);
  EXPECT_EQ(caption, QStringLiteral("Wybór zbioru grup dla zajęć"));
  EXPECT_EQ(listed, QStringLiteral("INF1B, MAT1"));
  EXPECT_EQ(sets, QStringList({"TRZY"}));
  EXPECT_EQ(groups, QStringList({"INF1A=Informatyka I rok, grupa A", "INF1B=Informatyka I rok, grupa B",
                                 "MAT1=Matematyka I rok"}));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_GRPSETDEF WHERE GRPSET_CD = 'INF1B+MAT1'")).trimmed(),
            QStringLiteral("2"));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT NAME FROM D_GRPSET WHERE CODE = 'INF1B+MAT1'")).trimmed(),
            QStringLiteral("INF1B+MAT1"));
  // Now that the set exists, the same groups find it without asking.
  EXPECT_EQ(Find({"INF1B", "MAT1"}, chosen), QStringLiteral("INF1B+MAT1"));
  // One call for both searches: the second found the new set exactly, and the free code needed no
  // prompt.
  EXPECT_EQ(responder.Calls(), 1);
}

TEST_P(GroupSetServerTest, AnExistingSetChosenOrTheDialogCancelled) {
  {
    // The block ends this responder before the next one is set up, so only one answers at a time.
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& d = dynamic_cast<TfrmGPI_GrpSet&>(F);
      // Stands in for a click on the list of sets. It moves the choice from a new set to the
      // existing one, and OK then returns TRZY, the only set offered.
      d.sgSetsClick();
      EXPECT_TRUE(d.rbtnExistingGrpSet->Checked());
      F.SetModalResult(mrOk);
    });
    bool chosen = false;
    EXPECT_EQ(Find({"INF1B", "MAT1"}, chosen), QStringLiteral("TRZY"));
  }
  UiTest::ModalResponder responder([&](TCustomForm& F) { F.SetModalResult(mrCancel); });
  bool chosen = false;
  EXPECT_EQ(Find({"INF1B", "MAT1"}, chosen), QStringLiteral("*cancel*"));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_GRPSET WHERE CODE = 'INF1B+MAT1'")).trimmed(),
            QStringLiteral("0"));
}

TEST_P(GroupSetServerTest, ATakenCodeIsAskedAgainAndACancelLeavesNoSet) {
  // This set has the code but no groups, so it is no exact match: the dialog still opens, and the
  // code it would build from INF1B and MAT1 is already taken.
  DirectOk(QStringLiteral("INSERT INTO D_GRPSET (CODE, NAME, DUNV, DFAC, DINS) VALUES ('INF1B+MAT1', 'Inny', 1, 0, 0)"));
  QStringList forms;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    forms << F.ClassName();
    // OK goes to the group-set dialog only. Any other form, such as a prompt for another code, is
    // cancelled, which ends the asking.
    F.SetModalResult(dynamic_cast<TfrmGPI_GrpSet*>(&F) ? mrOk : mrCancel);
  });
  UiTest::MessageCapture capture;
  // Message boxes are answered apart from forms, so they need their own cancel.
  capture.Answer = mrCancel;
  bool chosen = false;
  EXPECT_EQ(Find({"INF1B", "MAT1"}, chosen), QString());
  // The dialog was confirmed before the code was refused, so the flag is true although no code
  // came back.
  EXPECT_TRUE(chosen);
  EXPECT_EQ(forms.value(0), QStringLiteral("TfrmGPI_GrpSet"));
  QStringList asked;
  for (const TMessageCall& c : capture.Calls()) asked << c.Text;
  EXPECT_TRUE(asked.contains(
      QStringLiteral("Kod \"INF1B+MAT1\" jest zajęty przez inny zbiór grup. Proszę podać unikalny kod.")))
      << asked.join(u'\n').toStdString() << forms.join(u',').toStdString();
  // The set that owned the code must not have been given the two groups.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM D_GRPSETDEF WHERE GRPSET_CD = 'INF1B+MAT1'")).trimmed(),
            QStringLiteral("0"));
}

TEST_P(GroupSetServerTest, ThePopupShowsTheUnit) {
  // Declared first and so destroyed last: the popup and the unit below both hold the engine.
  TGridHost h(true);
  auto* popup = Make<TfrmGPI_UnitInfo>(nullptr);
  popup->GPIMainForm = h.Engine.get();
  EXPECT_EQ(popup->labCode->Caption(), QStringLiteral("- - -"));
  EXPECT_EQ(popup->labUtsTch[0]->Caption(), QStringLiteral("- - -"));
  TGPIUnit u(h.Engine.get());
  u.FORM_CODE = QStringLiteral("INF-101");
  u.DUNV = 1;
  u.DFAC = 1;
  u.NSTUD = 12;
  u.NMAX = 30;
  u.NMIN = 5;
  u.NASS = 3;
  u.MAXASS = 10;
  u.HR = 30;
  u.SEX = 3;
  // The mark {$} and the outer blanks must go, leaving "Sala komputerowa" after the label's
  // prefix.
  u.REM = QStringLiteral(" Sala{$} komputerowa ");
  u.GRPSET_DEST = QStringLiteral("INF1");
  u.OFR_FULL = QStringLiteral("INF01W");
  u.TCHRS = QStringLiteral("T1, T2, T3, T4, T5, T6, T7, T8");
  u.DAYS = QStringLiteral("pon 08:00-09:30\nwt 10:00-11:30");
  popup->SetGPIUnit(&u);
  EXPECT_EQ(popup->labCode->Caption(), QStringLiteral("INF-101"));
  // The places line is built from NSTUD/NMAX and NMIN: 12, 30 and 5.
  EXPECT_EQ(popup->labNSTUD->Caption(), QStringLiteral("12/30   min: 5"));
  // With SEX at 3 the second line counts women, NASS of MAXASS, so 3 of 10.
  EXPECT_EQ(popup->labNASS->Caption(), QStringLiteral("kobiet: 3/10"));
  EXPECT_EQ(popup->labHR->Caption(), QStringLiteral("HR: 30"));
  EXPECT_EQ(popup->labREM->Caption(), QStringLiteral("UWAGI: Sala komputerowa"));
  EXPECT_FALSE(popup->labQueueDN->Visible());
  EXPECT_TRUE(popup->labGrpSetDest->Visible());
  // Only GRPSET_DEST was filled, so the label of the other destination hides.
  EXPECT_FALSE(popup->labMjrSetDest->Visible());
  EXPECT_EQ(popup->labGrpSetDest->Caption(), QStringLiteral("INF1"));
  // Eight teachers: the first six are shown.
  EXPECT_EQ(popup->labUtsTch[5]->Caption(), QStringLiteral("T6"));
  // DAYS is split at the line breaks, one label for each line. With two lines the third label must
  // be empty and not keep the dashes.
  EXPECT_EQ(popup->labUtsDay[1]->Caption(), QStringLiteral("wt 10:00-11:30"));
  EXPECT_EQ(popup->labUtsDay[2]->Caption(), QString());
  EXPECT_FALSE(popup->labOwner->Caption().isEmpty());
  {
    // A fixed screen size makes the position predictable: 20 pixels from the right edge and 30
    // from the bottom.
    UiTest::ScreenMetrics screen(1280, 1024);
    popup->FormShow();
    EXPECT_EQ(popup->Left(), 1280 - popup->Width() - 20);
    EXPECT_EQ(popup->Top(), 1024 - popup->Height() - 30);
  }
  const QImage img = UiTest::Grab(popup);
  // The top edge takes the faculty's colour.
  EXPECT_EQ(UiTest::PixelAt(img, 3, 0), FacultyColor(1));
  UiTest::GrabToPng(popup, TestEnv::BinaryDir() + QStringLiteral("/tests/timetable/planner-popup.png"));
  // The unit is a local variable, so the popup lets go of it here, and its labels return to the
  // dashes.
  popup->SetGPIUnit(nullptr);
  EXPECT_EQ(popup->labHR->Caption(), QStringLiteral("- - -"));
  popup->Free();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Db, GroupSetServerTest, ::testing::Bool(), LoggedInTest::Name);
