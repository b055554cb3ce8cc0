// The ready-made dialogs over the stand-in's dictionaries on both
// databases: the semesters of DIC_SEM with their first and last days.

#include "dictionaries/dialogs/UI.Dialogs.h"

#include "Components/edits/LigBitBtn.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "platform/ui/UiTest.h"
#include "shell/settings/taSettings.h"
#include "tests/platform/sql/QStringPrint.h"
#include "tests/support/LoggedInFixture.h"

// Drops the held dictionaries (ReadyDialogsServerLists.cpp).
void RefreshPseudoDictionaries();

namespace {

// Each test starts with freshly dropped dictionaries and drops them again at the end, so a list
// read from one database is not carried over to the run on the other. The current semester is
// pinned to 20242, which the dialogs take as their default.
class ReadyDialogsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before going on without a login.
    if (HasFatalFailure()) return;
    RefreshPseudoDictionaries();
    // Remembers whether the settings were missing, because TearDown may free only those created
    // here.
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    TASettings()->CurSem = "20242";
  }
  void TearDown() override {
    if (OwnSettings) FreeTASettings();
    RefreshPseudoDictionaries();
    LoggedInTest::TearDown();
  }
  bool OwnSettings = false;
};

TEST_P(ReadyDialogsServerTest, ChooseSemesterKeyListsDicSem) {
  // Code 0 is left out of the count, since ChooseSemesterKey(false) lists the semesters without
  // the zero entry.
  const int semesters = DirectValue("SELECT COUNT(*) FROM DIC_SEM WHERE CD > 0").toInt();
  ASSERT_GT(semesters, 2);
  for (const bool ok : {true, false}) {
    int items = 0;
    QString name;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& f = dynamic_cast<TfrmDialogMultiType&>(F);
      auto* combo = UiTest::Find<TLigComboBox>(&f, QStringLiteral("pMain.SEM"));
      ASSERT_NE(combo, nullptr);
      items = combo->Items().Count();
      combo->SetSelectedKey("20251");
      name = combo->Text();
      if (ok) f.bbOK->Click();
      else f.bbCancel->Click();
    });
    // Cancel answers -1 even though 20251 was selected in the combo at that moment.
    EXPECT_EQ(ChooseSemesterKey(false), ok ? 20251 : -1);
    EXPECT_EQ(items, semesters);
    EXPECT_EQ(name, DirectValue("SELECT NME FROM DIC_SEM WHERE CD = 20251"));
  }
}

TEST_P(ReadyDialogsServerTest, CopyModeOverDicSem) {
  UiTest::MessageCapture boxes;
  QString first, last, refused;
  UiTest::ModalResponder responder([&](TCustomForm& F) {
    auto& f = dynamic_cast<TfrmChooseApplicationDialog&>(F);
    first = FormatDateTime("yyyy-mm-dd", f.dpFrom->Date());
    last = FormatDateTime("yyyy-mm-dd", f.dpTo->Date());
    f.bbOK->Click();  // source = destination = the current semester
    // Read before the second OK, so the text belongs to the first press. With no box at all it
    // stays empty and the check below fails, instead of indexing an empty list.
    refused = boxes.Calls().empty() ? QString() : boxes.Calls()[0].Text;
    // 20241 lies before the destination 20242, so the next OK is accepted and closes the window.
    f.cbSemesterSrc->SetSelectedKey("20241");
    f.bbOK->Click();
  });
  const auto p = TDialogApplication::GetParams(true);
  // The first ten characters are the yyyy-mm-dd part, which drops a time the database may add.
  EXPECT_EQ(first, DirectValue("SELECT SEMBEG FROM DIC_SEM WHERE CD = 20242").left(10));
  EXPECT_EQ(last, DirectValue("SELECT SEMEND FROM DIC_SEM WHERE CD = 20242").left(10));
  EXPECT_TRUE(refused.contains("Semestr źródłowy musi być wcześniejszy niż semestr docelowy")) << refused.toStdString();
  EXPECT_TRUE(p->isOK());
  // No scholarship was chosen, so the fragment has only the semester condition and no list of
  // types.
  EXPECT_EQ(p->GetFilterQuerySource("A").simplified(), "A.SEM=20241");
  EXPECT_EQ(p->GetFilterQueryDestination("").simplified(), "SEM=20242");
}

INSTANTIATE_TEST_SUITE_P(Db, ReadyDialogsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
