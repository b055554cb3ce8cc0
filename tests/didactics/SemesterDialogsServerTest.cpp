// The semester dialogs offscreen over the stand-in's semester dictionary, on
// both databases: nothing chosen and "&OK" off without items and key, the
// multiple choice's count and keys, the branch choice of the recruitment
// import with its own label, items and key, a cancelled dialog, and the
// pair dialog closed unchanged.

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/units/taDidSemMonit.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// Drives the dialogs through the free functions ChooseSemester and ChooseSemesterPair. Both block
// while their form is open, so a modal responder is installed before the call; it reads the form,
// sets the choice and ends the dialog. What it reads is partly kept in locals and checked once the
// call has returned, next to the result string that is the dialog's answer. SetUp puts two more
// semesters into DIC_SEM, refreshes the dictionary and fixes the current semester, on which the
// expected pairs rely.
class SemesterDialogsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // Two semesters of 2013 beside the demo's, so that the codes of a
    // multiple choice are the ones every caller knows.
    for (const char* row : {"20131, 20131, '2013/2014 zimowy', '20131'", "20132, 20132, '2013/2014 letni', '20132'"})
      DirectOk(QString("INSERT INTO DIC_SEM (CD, IDX, NME, SHT) VALUES (%1)").arg(row));
    // The rows went in by direct SQL, past the dictionary, so it is refreshed before a dialog asks
    // it for semesters.
    TPseudoDicLibrary::Instance().Refresh();
    CreateTASettings();
    // Fixed here because the pair dialog answers with it: the expected "20251{#}20251" is this
    // value twice.
    TASettings()->CurSem = "20251";
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that failed, hence the check of Server. The rows go before
    // the refresh, so that the dictionary does not carry them into the next test.
    if (Server) Direct("DELETE FROM DIC_SEM WHERE CD IN (20131, 20132)");
    TPseudoDicLibrary::Instance().Refresh();
    FreeTASettings();
    LoggedInTest::TearDown();
  }
  // Gives the position of the first key equal to AKey, or -1. The multiple choice uses the
  // position in the list box as well, which relies on both controls holding the semesters in the
  // same order.
  static int IndexOf(const TLigComboBox* ACombo, const QString& AKey) {
    for (int i = 0; i < ACombo->KeyItems().Count(); ++i)
      if (ACombo->KeyItems()[i] == AKey) return i;
    return -1;
  }
};

TEST_P(SemesterDialogsServerTest, NothingChosenKeepsOKOffUntilASemesterIs) {
  // The locals start with the opposite of what is expected, so a responder that never ran fails
  // the checks below.
  bool okAtOpen = true, okAfter = false, listShown = true;
  int chosenAtOpen = 0, height = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmDidSemMonit&>(AForm);
    EXPECT_EQ(f.Caption(), "Dydaktyka: wybór semestru");
    EXPECT_EQ(f.lSemester->Caption(), "Semestr :");
    EXPECT_EQ(f.lCaption->Caption(), "Wybierz semestr, dla którego generować nagłówki");
    okAtOpen = f.bbOK->Enabled();
    chosenAtOpen = f.cbSemester->ItemIndex();
    listShown = f.lbSemesters->Visible();
    height = f.Height();
    // The archival and current semesters are all offered, without code 0.
    EXPECT_GE(IndexOf(f.cbSemester, "20131"), 0);
    EXPECT_EQ(IndexOf(f.cbSemester, "0"), -1);
    EXPECT_LE(f.cbSemester->DropDownCount(), 12);
    f.bbOK->Click();  // refused while nothing is chosen
    // mrNone means the form was not told to close, so the responder goes on with the same dialog.
    EXPECT_EQ(f.ModalResult(), mrNone);
    f.cbSemester->SetItemIndexCh(IndexOf(f.cbSemester, "20232"));  // as a choice in the list does
    okAfter = f.bbOK->Enabled();
    UiTest::GrabToPng(&f, TestEnv::BinaryDir() + QString("/tests/didactics/semester-dialog-%1.png").arg(Postgres() ? "pg" : "fb"));
    f.bbOK->Click();
  });
  QString result;
  // The empty strings leave label, title, items and keys to the dialog and name no key to
  // preselect.
  ChooseSemester("Wybierz semestr, dla którego generować nagłówki", "", "", "", "", "", false, result);
  EXPECT_FALSE(okAtOpen);
  EXPECT_EQ(chosenAtOpen, -1) << "the current semester is not preselected";
  EXPECT_FALSE(listShown);
  EXPECT_EQ(height, 231);
  EXPECT_TRUE(okAfter);
  EXPECT_EQ(result, "20232");
}

TEST_P(SemesterDialogsServerTest, MultipleChoiceGivesTheCountAndTheKeysInListOrder) {
  int height = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmDidSemMonit&>(AForm);
    height = f.Height();
    EXPECT_TRUE(f.lbSemesters->Visible());
    EXPECT_FALSE(f.cbSemester->Visible());
    EXPECT_FALSE(f.bbOK->Enabled());
    // Chosen from the bottom up: the answer keeps the list's order.
    f.lbSemesters->SetItemSelected(IndexOf(f.cbSemester, "20132"), true);
    f.lbSemesters->SetItemSelected(IndexOf(f.cbSemester, "20131"), true);
    // The selection was made in code, so the button's state is asked for explicitly: the click
    // below needs it on.
    f.UpdateOK();
    EXPECT_TRUE(f.bbOK->Enabled());
    f.bbOK->Click();
  });
  QString result;
  ChooseSemester("Wybierz semestry", "", "", "", "", "20251", true, result);
  EXPECT_EQ(height, 260);
  // The count, the separator "{#}", then the keys joined by commas. The key "20251" passed in is
  // not among them, and "OK" was off at opening: a multiple choice does not start from it.
  EXPECT_EQ(result, "2{#}20131,20132");
}

TEST_P(SemesterDialogsServerTest, CallersItemsLabelAndTitleChooseABranch) {
  QString label, title, chosen;
  int listItems = 0;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmDidSemMonit&>(AForm);
    label = f.lSemester->Caption();
    title = f.Caption();
    chosen = f.cbSemester->Items()[f.cbSemester->ItemIndex()];
    listItems = f.lbSemesters->Count();
    EXPECT_EQ(f.cbSemester->Items().Count(), 3);
    EXPECT_TRUE(f.bbOK->Enabled());
    f.bbOK->Click();
  });
  QString result;
  // Items and keys are lists of lines paired by position: key "1" is the second, so "Tarnów" is
  // chosen. The line break at the end adds no fourth item.
  ChooseSemester("Wybierz filię", "Filia:", "Rekrutacja: wybór filii", "Kraków\r\nTarnów\r\nNowy Sącz\r\n",
                 "0\r\n1\r\n2\r\n", "1", false, result);
  EXPECT_EQ(label, "Filia:");
  EXPECT_EQ(title, "Rekrutacja: wybór filii");
  EXPECT_EQ(chosen, "Tarnów");
  EXPECT_GT(listItems, 3) << "the list box keeps the semesters";
  EXPECT_EQ(result, "1");
}

TEST_P(SemesterDialogsServerTest, CancelGivesNothing) {
  UiTest::ModalResponder responder([](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmDidSemMonit&>(AForm);
    f.bbCancel->Click();
  });
  // Starts non-empty, so that an empty result shows that the cancelled call cleared it.
  QString result = "x";
  ChooseSemester("Wybierz semestr", "", "", "", "", "20251", false, result);
  EXPECT_EQ(result, "");
  result = "x";
  ChooseSemester("Wybierz semestry", "", "", "", "", "", true, result);
  EXPECT_EQ(result, "");
}

TEST_P(SemesterDialogsServerTest, ThePairClosedUnchangedGivesTheCurrentSemesterTwice) {
  const struct {
    const char* What;
    bool Close;  // closed by its frame instead of "OK"
  } cases[] = {{"OK", false}, {"closed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto& f = dynamic_cast<TfrmDidSemsMonit&>(AForm);
      EXPECT_EQ(f.cbSemBeg->Caption(), "Sem. dodania :");
      EXPECT_EQ(f.cbSemEnd->Caption(), "Sem. usunięcia :");
      EXPECT_GE(IndexOf(f.cbSemEnd, "20131"), 0);
      if (c.Close)
        f.SetModalResult(mrCancel);
      else
        f.bbOK->Click();
    });
    QString result;
    ChooseSemesterPair(result);
    // Unlike the single dialog, which gives an empty string on cancel, the pair gives its two
    // semesters even with mrCancel.
    EXPECT_EQ(result, "20251{#}20251");
  }
  QString result;
  UiTest::ModalResponder responder([](TCustomForm& AForm) {
    auto& f = dynamic_cast<TfrmDidSemsMonit&>(AForm);
    // Only the end is changed; the beginning must stay the current semester in the answer.
    f.cbSemEnd->SetSelectedKey("20262");
    f.bbOK->Click();
  });
  ChooseSemesterPair(result);
  EXPECT_EQ(result, "20251{#}20262");
}

INSTANTIATE_TEST_SUITE_P(Db, SemesterDialogsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
