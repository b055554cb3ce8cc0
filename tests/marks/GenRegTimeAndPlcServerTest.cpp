// The registration generator's parameter dialog offscreen, its laboratories
// read from the stand-in on both databases: the checks of OK (dates and
// hours, the shares' sum, the closing question), the texts it codes, the
// parameter file written and read back in the workstation's code page with
// CR LF, and its entry function and the student list's hook. A picture.

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigRadioButton.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "didactics/students/taDidRegList.h"
#include "foundation/link/DbAP.h"
#include "marks/Marks.Units.h"
#include "marks/taDidCountMeanMonit.h"
#include "marks/taGenRegTimeAndPlc.h"
#include "platform/core/CodePages.h"
#include "platform/ui/UiTest.h"
#include "tests/didactics/DidListFixture.h"
#include "tests/marks/MarksMessages.h"
#include "tests/support/TestEnv.h"

namespace {

// Each test drives the dialog through its own handlers and grids rather than through a modal loop,
// except the entry function's test, which needs one. The messages go to the base fixture's
// recorder, Msgs, and questions are answered from its Answers queue, so a test fills that queue
// before it calls anything that asks.
class GenRegTimeAndPlcServerTest : public DidListTest {
protected:
  void SetUp() override {
    DidListTest::SetUp();
    if (HasFatalFailure()) return;
    // The capture is in place before the dialog is built, so a box raised while the laboratories
    // load is recorded instead of waiting for a user. The Clear below then starts the test with an
    // empty record.
    Capture = CaptureMarksMessages(Msgs);
    Form = Make<TfrmGenRegTimeAndPlc>(nullptr);
    Msgs->Clear();
  }
  void TearDown() override {
    // Form is still null when SetUp stopped at a fatal failure. It is freed while the capture is
    // in force and before the base fixture tears down what the dialog was built on.
    if (Form) Form->Free();
    Form = nullptr;
    Capture.reset();
    DidListTest::TearDown();
  }
  // Replaces the whole content of a grid. AppendRow is called on the fixture's Form even when the
  // grid belongs to another dialog, as in the entry function's test.
  void Fill(TLigGrid* AGrid, const QList<QStringList>& ARows) {
    while (AGrid->CachedRowsCurrent() > 0) AGrid->DeleteRow(-1);
    for (const QStringList& r : ARows) Form->AppendRow(AGrid, r);
  }

  TfrmGenRegTimeAndPlc* Form = nullptr;
  std::unique_ptr<UiTest::MessageCapture> Capture;
};

TEST_P(GenRegTimeAndPlcServerTest, TheChecksOfOKAndTheTextsSent) {
  // The share cases set the tolerance of the sum: 99.7 passes and 99.5 is refused. They also show
  // that GroupsText sends the whole part, so 49.7 goes as 49, while a share that is no number goes
  // as typed.
  struct {
    const char* What;
    QList<QStringList> Dates, Groups;
    QStringList Warnings;  // their starts
    bool Asked;
    // A null pointer leaves the text unchecked; an empty string requires the text to be empty, as
    // for the cases without dates.
    const char *DatesText, *GroupsText;
  } cases[] = {
      {"one day, three shares of 100 in all",
       {{"2015-09-28", "08:00", "10:00"}},
       {{"33.3", "15"}, {"33,3", "15"}, {"33.4", "20"}},
       {},
       true,
       "2015-09-28 08:00:00^2015-09-28 10:00:00",
       "33^15^33^15^33^20"},
      {"shares of 99.5 refused", {}, {{"50", "10"}, {"49.5", "10"}}, {"Suma liczb w kolumnie Część musi dawać 100%."}, false,
       nullptr, nullptr},
      {"shares of 99.7 pass", {}, {{"50", "10"}, {"49.7", "10"}}, {}, true, "", "50^10^49^10"},
      {"a share that is no number counts 0", {}, {{"100", "5"}, {"abc", "5"}}, {}, true, "", "100^5^abc^5"},
      {"two equal days give one entry, another two more",
       {{"2015-09-29", "9:00", "12:30"}, {"2015-09-28", "08:00", "10:00"}, {"2015-09-28", "08:00", "10:00"}},
       {{"100", "5"}},
       {},
       true,
       "2015-09-28 08:00:00^2015-09-28 10:00:00^2015-09-29 09:00:00^2015-09-29 12:30:00",
       "100^5"},
      {"each wrong cell its own warning, the sum not checked",
       {{"2015-13-01", "08:00", "25:00"}, {"28.09.2015", "8", "10:00"}},
       {{"10", "5"}},
       {"Nieprawidłowa data: 2015-13-01 w wierszu nr: 1||Wymagany format to RRRR-MM-DD",
        "Nieprawidłowa godzina: 25:00 w wierszu nr: 1||Wymagany format to HH:MM",
        "Nieprawidłowa data: 28.09.2015 w wierszu nr: 2", "Nieprawidłowa godzina: 8 w wierszu nr: 2"},
       false,
       nullptr,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Fill(Form->ogDates, c.Dates);
    Fill(Form->ogGroups, c.Groups);
    Msgs->Clear();
    Msgs->Answers = {true};
    // One dialog serves every case, so the mrOk left by an accepted case must be cleared, or a
    // refusal after it would seem to close the dialog.
    Form->SetModalResult(mrNone);
    EXPECT_EQ(Form->bbOKClick(), c.Asked);
    const QStringList warnings = Msgs->Of("warning");
    // An ASSERT, as the loop below uses the index of a shown warning to read the expected list.
    ASSERT_EQ(warnings.size(), c.Warnings.size()) << warnings.join('\n').toStdString();
    for (int i = 0; i < warnings.size(); ++i) EXPECT_TRUE(warnings[i].startsWith(c.Warnings[i])) << warnings[i].toStdString();
    EXPECT_EQ(Msgs->Of("question").size(), c.Asked ? 1 : 0);
    EXPECT_EQ(Form->ModalResult(), c.Asked ? mrOk : mrNone);
    // The text is sorted by day, drops a repeated row and completes the hours: 9:00 on the 29th,
    // entered first, comes out last as 09:00:00.
    if (c.DatesText) EXPECT_EQ(Form->DatesText(), c.DatesText);
    if (c.GroupsText) EXPECT_EQ(Form->GroupsText(), c.GroupsText);
  }
  // "Nie" to the question keeps the dialog open.
  Msgs->Answers = {false};
  Form->SetModalResult(mrNone);
  EXPECT_FALSE(Form->bbOKClick());
  EXPECT_EQ(Form->ModalResult(), mrNone);

  // The navigators: insert appends an empty row, delete removes the current.
  Fill(Form->ogLabs, {{"1", "20"}, {"2", "12"}});
  Form->navLabs->Button(onbInsert)->Click();
  EXPECT_EQ(Form->Rows(Form->ogLabs), (QList<QStringList>{{"1", "20"}, {"2", "12"}, {"", ""}}));
  // Data rows count from 1 here: row 1 is the laboratory "1", and the row left by the insert stays
  // at the end.
  Form->ogLabs->GoToDataRow(1);
  Form->navLabs->Button(onbDelete)->Click();
  EXPECT_EQ(Form->Rows(Form->ogLabs), (QList<QStringList>{{"2", "12"}, {"", ""}}));
  Fill(Form->ogLabs, {{" 1 ", " 20"}, {"2", "12"}});
  EXPECT_EQ(Form->LabsText(), "1^20^2^12");
  // The dates are still the wrong ones of the last case, whose coded text no case states, so the
  // expected value is built from DatesText() itself.
  EXPECT_EQ(Form->Params(), Form->DatesText() + "{$}" + Form->GroupsText() + "{$}1^20^2^12");
  EXPECT_EQ(Form->Flag(), AP::Session().CharTrue()) << "university-wide at first";
  Form->rbFac->SetChecked(true);
  EXPECT_EQ(Form->Flag(), AP::Session().CharFalse());
  // The laboratories shown by their names from D_LABS.
  Fill(Form->ogDates, {{"2015-09-28", "08:00", "10:00"}, {"2015-09-29", "9:00", "12:30"}});
  Fill(Form->ogGroups, {{"60", "15"}, {"40", "20"}});
  Fill(Form->ogLabs, {{"1", "20"}, {"2", "12"}});
  UiTest::ShowAndWait(Form);
  Form->Repaint();
  UiTest::GrabToPng(Form, TestEnv::BinaryDir() +
                              QString("/tests/marks/genregtimeandplc-%1.png").arg(Postgres() ? "pg" : "fb"));
  // The cell holds the code 2; the name shown comes from the dictionary.
  EXPECT_EQ(Form->ogLabs->GetCellDisplayText(QStringLiteral("LAB"), 2), "Pracownia sieci");
}

TEST_P(GenRegTimeAndPlcServerTest, TheParameterFileRoundTrip) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  // ParamsFile is a bare name, so the working directory decides where it lands. The guard restores
  // the directory even when an ASSERT leaves the test early, and runs before QTemporaryDir removes
  // its folder.
  const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
  EXPECT_EQ(Form->ParamsFile, "parametry.txt");

  // No file yet: a warning, the rows kept.
  Fill(Form->ogDates, {{"2015-09-28", "08:00", "10:00"}});
  Form->btnLoadParamsClick();
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Brak pliku parametry.txt"});
  EXPECT_EQ(Form->Rows(Form->ogDates).size(), 1);

  Fill(Form->ogDates, {{"2015-09-28", "08:00", "10:00"}, {"2015-09-29", "9:00", "11:00"}});
  Fill(Form->ogGroups, {{"50", "10"}, {"50", "15"}});
  Fill(Form->ogLabs, {{"1", "20"}});
  Msgs->Clear();
  Form->btnSaveParamsClick();
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Parametry zapisano do pliku <b>parametry.txt</b>"});
  QFile f(dir.filePath("parametry.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The file keeps the hours as typed, 9:00 and not 09:00:00 as in DatesText, with one letter for
  // each grid in the order dates, groups, laboratories.
  EXPECT_EQ(f.readAll(), QByteArray("D: 2015-09-28^08:00^10:00\r\nD: 2015-09-29^9:00^11:00\r\nG: 50^10\r\nG: 50^15\r\n"
                                    "L: 1^20\r\n"));
  f.close();

  // Read back into a fresh dialog.
  auto* other = Make<TfrmGenRegTimeAndPlc>(nullptr);
  const auto freeOther = qScopeGuard([other] { other->Free(); });
  other->btnLoadParamsClick();
  // Pointers to members pick the same grid in both dialogs, so the three comparisons share one
  // line.
  for (TLigGrid* TfrmGenRegTimeAndPlc::*g :
       {&TfrmGenRegTimeAndPlc::ogDates, &TfrmGenRegTimeAndPlc::ogGroups, &TfrmGenRegTimeAndPlc::ogLabs})
    EXPECT_EQ(other->Rows(other->*g), Form->Rows(Form->*g));
  EXPECT_EQ(other->Params(), Form->Params());

  // A hand-made file: a line without "^" puts the whole text in the last
  // cell; a short line leaves the middle cell empty; spaces are trimmed;
  // other lines are skipped; Windows-1250 text and a bare LF are read.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(ToAnsi(QStringLiteral("D: Źle wpisane\r\nD:  2015-10-01 ^ 08:00\r\n# uwaga\r\nX: 1^2\nG: 100^5\nL: 3 ^ 7 \r\n")));
  f.close();
  other->btnLoadParamsClick();
  // Loading replaces the rows: the two days read from the first file are gone.
  EXPECT_EQ(other->Rows(other->ogDates),
            (QList<QStringList>{{"", "", "Źle wpisane"}, {"2015-10-01", "", "08:00"}}));
  EXPECT_EQ(other->Rows(other->ogGroups), (QList<QStringList>{{"100", "5"}}));
  EXPECT_EQ(other->Rows(other->ogLabs), (QList<QStringList>{{"3", "7"}}));
}

// The entry function: cancelled, false with both outputs empty; confirmed,
// the flag and the parameters; the student list's hook gives the same.
TEST_P(GenRegTimeAndPlcServerTest, TheEntryFunctionAndTheStudentListsHook) {
  InstallMarksUnitHooks();
  ASSERT_TRUE(bool(GenRegTimeAndPlcHook));
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "confirmed" : "cancelled");
    Msgs->Answers = {true};
    // The responder acts on the dialog while the hook below is waiting in its modal loop. Other
    // forms are passed over by the cast.
    UiTest::ModalResponder responder([this, ok](TCustomForm& F) {
      auto* f = dynamic_cast<TfrmGenRegTimeAndPlc*>(&F);
      if (!f) return;
      if (ok) {
        Fill(f->ogDates, {{"2015-09-28", "08:00", "10:00"}});
        Fill(f->ogGroups, {{"100", "30"}});
        Fill(f->ogLabs, {{"2", "15"}});
        f->rbFac->SetChecked(true);
        f->bbOK->Click();
      }
      // Serves the cancelled round, and also ends the loop if OK was refused, so a failed check
      // shows as a wrong result and not as a test that hangs.
      if (f->ModalResult() == mrNone) f->bbCancel->Click();
    });
    // Both outputs start with text, so the cancelled round proves that the function empties them.
    QString flag = "x", params = "y";
    EXPECT_EQ(GenRegTimeAndPlcHook(nullptr, flag, params), ok);
    EXPECT_EQ(flag, ok ? AP::Session().CharFalse() : QString());
    EXPECT_EQ(params, ok ? "2015-09-28 08:00:00^2015-09-28 10:00:00{$}100^30{$}2^15" : "");
  }
}

// The Boolean parameter runs each test twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, GenRegTimeAndPlcServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
