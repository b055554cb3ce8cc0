// The progress and wait windows on the manual clock, with the Abort
// question answered through the modal responder.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Components/monit/LibProgressBar.h"
#include "Components/monit/Monit.h"
#include "platform/ui/UiTest.h"

namespace {

constexpr int H = SystemCaptionHeight - 18;

class ProgressTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallMonitMessages();
    SetDevEnvironmentRunning(false);
  }
  void TearDown() override {
    // Closes whatever a test left.
    ProgressStart(QStringLiteral("koniec"), false, 1);
    ProgressFinish();
    WaitEnd();
  }
  UiTest::ManualClock Clock;
};

TEST(FormatDuration, Table) {
  struct TCase {
    int Seconds;
    const char* Text;
  };
  for (const TCase c : {TCase{9, "09 sek."}, TCase{0, "00 sek."}, TCase{59, "59 sek."}, TCase{60, "1:00"},
                        TCase{69, "1:09"}, TCase{3599, "59:59"}, TCase{3600, "1:00:00"}, TCase{3609, "1:00:09"},
                        TCase{3909, "1:05:09"}, TCase{36000, "10:00:00"}})
    EXPECT_EQ(FormatDuration(c.Seconds), QString::fromUtf8(c.Text)) << c.Seconds;
}

TEST_F(ProgressTest, EstimateOnTheManualClock) {
  ProgressStart(QStringLiteral("Import"), false, 10);
  TfrmProgresBar* w = ProgressWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->labDescr->Caption(), QStringLiteral("Import"));
  EXPECT_EQ(w->labEstimated2->Caption(), QStringLiteral("?"));
  struct TStep {
    int AdvanceMs;
    double Position;
    double Shown;
    const char* Elapsed;
    const char* Remaining;
    bool PanelShown;
  };
  const TStep steps[] = {
      // 10 of 100 in one second: 9 s to go.
      {1000, 10, 10, "01 sek.", "09 sek.", true},
      // Less than a second since the last sample: no new estimate.
      {500, 20, 20, "01 sek.", "09 sek.", true},
      // 50 more in 1.5 s: from the first sample 60 in 2.5 s, 40 to go: 1.66 s.
      {1000, 60, 60, "02 sek.", "01 sek.", true},
      // Past Max: shown as Max; the negative estimate leaves the labels.
      {1000, 150, 100, "03 sek.", "01 sek.", true},
  };
  for (const TStep& s : steps) {
    Clock.Advance(s.AdvanceMs);
    w->SetPosition(s.Position);
    ASSERT_EQ(ProgressWindow(), w);
    EXPECT_EQ(w->Position(), s.Shown) << s.Position;
    EXPECT_EQ(w->labElapsed2->Caption(), QString::fromUtf8(s.Elapsed)) << s.Position;
    EXPECT_EQ(w->labEstimated2->Caption(), QString::fromUtf8(s.Remaining)) << s.Position;
    EXPECT_EQ(w->labEstimated->Caption(), w->labEstimated2->Caption());
    // Not abortable: the time line under the bar.
    EXPECT_EQ(w->pElapsed2->Visible(), s.PanelShown);
    EXPECT_FALSE(w->pElapsed->Visible());
  }

  // No progress between the samples: "?".
  ProgressStart(QStringLiteral("Bez postępu"), true, 0);
  w = ProgressWindow();
  EXPECT_EQ(w->Step(), 100);
  Clock.Advance(1500);
  w->SetPosition(0);
  EXPECT_EQ(w->labEstimated->Caption(), QStringLiteral("?"));
  EXPECT_FALSE(w->pElapsed->Visible());
  // Step count 0: one step fills the bar; abortable: the time sits in the button row.
  Clock.Advance(1000);
  ProgressStep();
  EXPECT_EQ(w->Position(), 100);
  EXPECT_EQ(w->labEstimated->Caption(), QStringLiteral("00 sek."));
}

TEST_F(ProgressTest, OnlyTheLastTenSamplesCount) {
  ProgressStart(QStringLiteral("Długo"), true, 100);
  TfrmProgresBar* w = ProgressWindow();
  // Slow first (1 per second for 10 s), then 10 per second for 5 s.
  for (int i = 1; i <= 10; ++i) {
    Clock.Advance(1000);
    w->SetPosition(i);
  }
  for (int i = 1; i <= 5; ++i) {
    Clock.Advance(1000);
    w->SetPosition(10 + 10 * i);
  }
  // The samples kept run from 6 at 6 s to 60 at 15 s: 40 to go at 54 per
  // 9 s is 6.67 s (all samples from 0 s would give 10 s).
  EXPECT_EQ(w->labEstimated->Caption(), QStringLiteral("06 sek."));
  EXPECT_TRUE(w->pElapsed->Visible());
  EXPECT_EQ(w->labElapsed->Caption(), QStringLiteral("15 sek."));
}

TEST_F(ProgressTest, AbortAskedAndAnswered) {
  struct TCase {
    int Answer;
    bool Aborted;
  };
  for (const TCase c : {TCase{mrYes, true}, TCase{mrNo, false}}) {
    ProgressStart(QStringLiteral("Przerywalne"), true, 5);
    TfrmProgresBar* w = ProgressWindow();
    EXPECT_TRUE(w->pButton->Visible());
    EXPECT_EQ(w->Height(), 166 + H);
    EXPECT_EQ(w->btnAbort->Caption(), CaptionAbort);
    QString asked;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      auto& box = dynamic_cast<TfrmMonit&>(F);
      asked = box.RichEdit->Text();
      F.SetModalResult(c.Answer);
    });
    UiTest::ShowAndWait(w);
    UiTest::MouseClick(w->btnAbort, TPoint{50, 15});
    EXPECT_EQ(asked, ProgressAbortQuestion);
    EXPECT_EQ(ProgressAborted(), c.Aborted);
    ProgressFinish();
    EXPECT_EQ(ProgressWindow(), nullptr);
    // The answer outlives the window until the next one.
    EXPECT_EQ(ProgressAborted(), c.Aborted);
    ProgressStart(QStringLiteral("Następna"), false, 1);
    EXPECT_FALSE(ProgressAborted());
  }
  ProgressAbort();
  EXPECT_TRUE(ProgressAborted());
}

TEST_F(ProgressTest, FinishWithAndWithoutLog) {
  ProgressStart(QStringLiteral("Bez logu"), false, 2);
  EXPECT_EQ(ProgressWindow()->Height(), 131 + H);
  ProgressFinish();
  EXPECT_EQ(ProgressWindow(), nullptr);
  ProgressStep();  // without a window: nothing
  ProgressLog(QStringLiteral("nic"));

  ProgressStart(QStringLiteral("Z logiem"), false, 2);
  TfrmProgresBar* w = ProgressWindow();
  ProgressLog(QStringLiteral("pierwszy||drugi"));
  EXPECT_TRUE(w->pLOG->Visible());
  EXPECT_EQ(w->Height(), 332 + H - 35);
  EXPECT_EQ(w->mLOG->Lines().ToQStringList(), (QStringList{"pierwszy", "drugi"}));
  EXPECT_TRUE(w->mLOG->ReadOnly());
  ProgressFinish();
  ASSERT_EQ(ProgressWindow(), w);
  EXPECT_TRUE(w->pButton->Visible());
  EXPECT_EQ(w->btnAbort->Caption(), CaptionClose);
  EXPECT_TRUE(w->btnAbort->Font().Style() & fsBold);
  // The close button closes without asking.
  UiTest::ModalResponder responder([](TCustomForm& F) { F.SetModalResult(mrYes); });
  UiTest::ShowAndWait(w);
  UiTest::MouseClick(w->btnAbort, TPoint{50, 15});
  EXPECT_EQ(responder.Calls(), 0);
  EXPECT_FALSE(w->Visible());
  // The next progress replaces the viewer.
  ProgressStart(QStringLiteral("Nowa"), false, 1);
  EXPECT_NE(ProgressWindow(), nullptr);
  EXPECT_FALSE(ProgressWindow()->pLOG->Visible());
}

TEST_F(ProgressTest, DescriptionsHideShowAndClear) {
  ProgressDescribe(QStringLiteral("bez okna"), QString());  // nothing to describe
  ProgressStart(QStringLiteral("Opis"), false, 3);
  TfrmProgresBar* w = ProgressWindow();
  struct TCase {
    QString First, Second;
    const char *Descr, *Small;
  };
  const TCase cases[] = {
      {QStringLiteral("Etap 1"), QStringLiteral("student 1"), "Etap 1", "student 1"},
      {QStringLiteral("  "), QStringLiteral("student 2"), "Etap 1", "student 2"},
      {QStringLiteral("Etap 2"), QString(), "Etap 2", "student 2"},
  };
  for (const TCase& c : cases) {
    ProgressDescribe(c.First, c.Second);
    EXPECT_EQ(w->labDescr->Caption(), QString::fromUtf8(c.Descr));
    EXPECT_EQ(w->labSmallDescr->Caption(), QString::fromUtf8(c.Small));
  }
  ProgressHide();
  EXPECT_FALSE(w->Visible());
  ProgressShow();
  EXPECT_TRUE(w->Visible());
  ProgressLog(QStringLiteral("wpis"));
  ProgressClearLog();
  EXPECT_FALSE(w->LogHasText());
  // An emptied log lets the window go at once.
  ProgressFinish();
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(ProgressTest, LogIsSavedToAFile) {
  // Quiet logging keeps the lines out of sight; either log is saved as lines.
  for (const bool quiet : {true, false}) {
    SCOPED_TRACE(quiet ? "quiet" : "visible");
    QTemporaryDir dir;
    ProgressStart(QStringLiteral("Log"), false, 1);
    ProgressSetQuietLog(quiet);
    ProgressLog(QStringLiteral("wiersz 1"));
    ProgressLog(QStringLiteral("wiersz||2"));
    EXPECT_EQ(ProgressWindow()->pLOG->Visible(), !quiet);
    EXPECT_EQ(ProgressWindow()->LogHasText(), !quiet);
    UiTest::MessageCapture capture;
    const QString file = dir.filePath(QStringLiteral("log.txt"));
    ProgressSaveLog(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("wiersz 1\nwiersz\n2\n"));
    ASSERT_EQ(capture.Calls().size(), 1u);
    EXPECT_EQ(capture.Calls()[0].Text, ProgressLogSavedText + QStringLiteral(": ") + file);
    EXPECT_THROW(ProgressSaveLog(dir.filePath(QStringLiteral("brak/log.txt"))), Exception);
    ProgressClearLog();
    ProgressFinish();
    EXPECT_EQ(ProgressWindow(), nullptr);
  }
}

TEST_F(ProgressTest, BarPixelsAndPlacement) {
  UiTest::ScreenMetrics screen(800, 200);
  ProgressStart(QStringLiteral("Pasek"), false, 4);
  TfrmProgresBar* w = ProgressWindow();
  // Half the screen height is less than the window: it stays on the screen.
  // (the platform may move it by its frame, never above the screen)
  EXPECT_GE(w->Top(), 0);
  EXPECT_LT(w->Top(), 5);
  EXPECT_EQ(w->Left(), (800 - w->Width()) / 2);
  w->PaintBox->SetHeight(50);
  w->SetPosition(50);
  UiTest::ShowAndWait(w);
  QImage img = UiTest::Grab(w->PaintBox);
  const int half = (w->PaintBox->Width() * 50 + 50) / 100;
  EXPECT_EQ(UiTest::PixelAt(img, 5, 1), RGB(204, 184, 224));
  EXPECT_EQ(UiTest::PixelAt(img, 5, 10), RGB(150, 130, 170));
  // Rows past the gradient's end are black, not wrapped colours.
  EXPECT_EQ(UiTest::PixelAt(img, 5, 40), RGB(0, 0, 0));
  EXPECT_EQ(UiTest::PixelAt(img, half + 5, 10), RGB(255, 255, 255));
  EXPECT_EQ(UiTest::PixelAt(img, 0, 10), RGB(0, 0, 0));
  // A negative position fills nothing.
  w->SetPosition(-30);
  EXPECT_EQ(w->Position(), 0);
  img = UiTest::Grab(w->PaintBox);
  EXPECT_EQ(UiTest::PixelAt(img, 5, 10), RGB(255, 255, 255));

  // With the developer diagnostics the window sits at the bottom right.
  SetDevEnvironmentRunning(true);
  UiTest::ScreenMetrics big(1280, 1024);
  ProgressStart(QStringLiteral("Dev"), false, 1);
  EXPECT_EQ(ProgressWindow()->Top(), 1024 - ProgressWindow()->Height() - 30);
  EXPECT_EQ(ProgressWindow()->Left(), 1280 - ProgressWindow()->Width() - 5);
  SetDevEnvironmentRunning(false);
}

TEST_F(ProgressTest, WaitWindowIsOneWindow) {
  WaitEnd();  // nothing to end
  EXPECT_EQ(WaitWindow(), nullptr);
  WaitStart(QStringLiteral("Pierwszy"));
  TfrmProgresBar* w = WaitWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  WaitStart(QStringLiteral("Drugi"));
  EXPECT_EQ(WaitWindow(), w);
  EXPECT_EQ(w->labDescr->Caption(), QStringLiteral("Drugi"));
  EXPECT_EQ(w->Kind(), kWaitWnd);
  EXPECT_TRUE(w->Image->Visible());
  EXPECT_FALSE(w->PaintBox->Visible());
  EXPECT_EQ(w->labDescr->Left(), 85);
  // It lives beside a progress window.
  ProgressStart(QStringLiteral("Razem"), false, 1);
  EXPECT_NE(ProgressWindow(), w);
  EXPECT_EQ(WaitWindow(), w);
  WaitEnd();
  EXPECT_EQ(WaitWindow(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The message seam's wait window (the server link's) is this one.
  ShowWaitWindow(QStringLiteral("Nawiązywanie połączenia z serwerem"));
  ASSERT_NE(WaitWindow(), nullptr);
  EXPECT_EQ(WaitWindow()->labDescr->Caption(), QStringLiteral("Nawiązywanie połączenia z serwerem"));
  HideWaitWindow();
  EXPECT_EQ(WaitWindow(), nullptr);
}

}  // namespace
