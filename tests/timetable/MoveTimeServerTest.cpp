// The transit times between buildings against the stand-in server on both
// databases: the grid of the non-archival buildings with the stored times,
// an edit stored in one direction only, the diagonal not editable, the value
// shown sending nothing, an empty answer storing 0, and a failed insert
// rolling the pair's delete back.
#include <gtest/gtest.h>

#include <QDir>

#include "Components/edits/LigEdit.h"
#include "Components/grids/LigStringGrid.h"
#include "Components/monit/Monit.h"
#include "platform/ui/UiTest.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"
#include "timetable/calendar/taDidMoveTime.h"

namespace move_time_tests {

// The fixture stores two buildings and the time from MV1 to MV2 only, so the way back starts
// without a row. The tests open the form, find the buildings' cells, answer the time prompt
// through Edit, and then compare the grid with the table read directly. Every row made here has a
// code starting with MV, and Clean relies on that.
class MoveTimeServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    // Removes what an interrupted run may have left, so the inserts below do not meet old rows.
    Clean();
    DirectOk("INSERT INTO D_OBJECTS (CODE, NAME, CITY, ADDRESS) VALUES ('MV1', 'Budynek MV1', 'Kraków', 'ul. A 1')");
    DirectOk("INSERT INTO D_OBJECTS (CODE, NAME, CITY, ADDRESS) VALUES ('MV2', 'Budynek MV2', 'Kraków', 'ul. A 2')");
    DirectOk("INSERT INTO D_DISTANCE (O_FROM, O_TO, MOVE_TIME) VALUES ('MV1', 'MV2', 7)");
    // The fixture makes no building GONE, so this time leads to a code without a building.
    DirectOk("INSERT INTO D_DISTANCE (O_FROM, O_TO, MOVE_TIME) VALUES ('MV1', 'GONE', 9)");
  }
  void TearDown() override {
    // SetUp may have stopped before there was a server, and then there is nothing to delete
    // through.
    if (Server) Clean();
    LoggedInTest::TearDown();
  }
  void Clean() {
    // Either end may match, so the row from MV1 to GONE goes too.
    Direct("DELETE FROM D_DISTANCE WHERE O_FROM LIKE 'MV%' OR O_TO LIKE 'MV%'");
    Direct("DELETE FROM D_OBJECTS WHERE CODE LIKE 'MV%'");
  }
  QString Stored(const char* AFrom, const char* ATo) {
    // A pair without a row gives an empty string, which the tests tell apart from a stored 0.
    return DirectValue(QString("SELECT MOVE_TIME FROM D_DISTANCE WHERE O_FROM='%1' AND O_TO='%2'").arg(AFrom, ATo));
  }
  // Row and column 0 hold the captions, so the first code is at 1. An unknown code gives -1 + 1 =
  // 0, which the ASSERT_GT checks catch.
  int Index(TfrmDidMoveTime* W, const char* ACode) { return int(W->SLCol.indexOf(ACode)) + 1; }
  // Answers the time prompt with AAnswer; false when no prompt came.
  bool Edit(TfrmDidMoveTime* W, int ACol, int ARow, const QString& AAnswer, QString* APrompt = nullptr) {
    bool asked = false;
    UiTest::ModalResponder responder([&](TCustomForm& F) {
      if (auto* m = dynamic_cast<TfrmMonit*>(&F)) {
        asked = true;
        // The offered text has to be taken before the answer overwrites it.
        if (APrompt) *APrompt = m->eValue->Text();
        m->eValue->SetText(AAnswer);
      }
      F.SetModalResult(mrYes);
    });
    // The prompt is modal, so the responder has run and set asked by the time this returns.
    W->EditCell(ACol, ARow);
    return asked;
  }
};

TEST_P(MoveTimeServerTest, TimesShowPerDirectionAndAnEditStoresOnlyItsOwn) {
  auto* w = Make<TfrmDidMoveTime>(nullptr, fsNormal);
  w->FormShow();
  const int a = Index(w, "MV1"), b = Index(w, "MV2");
  ASSERT_GT(a, 0) << Msgs->Boxes().join("|").toStdString();
  ASSERT_GT(b, 0);
  EXPECT_EQ(w->sgTimeGrid->Cells(0, 0), "OD / DO");
  EXPECT_EQ(w->sgTimeGrid->Cells(0, a), "Budynek MV1");
  // Cells takes the column first: the row is the building left and the column the one reached, so
  // (b, a) is MV1 to MV2.
  EXPECT_EQ(w->sgTimeGrid->Cells(b, a), "7");
  EXPECT_EQ(w->sgTimeGrid->Cells(a, b), "") << "the other direction has no row";

  ClearLog();
  EXPECT_FALSE(Edit(w, a, a, "5")) << "the diagonal";
  QString prompt;
  EXPECT_TRUE(Edit(w, b, a, "7", &prompt));
  EXPECT_EQ(prompt, "7");
  EXPECT_TRUE(Log("02").isEmpty()) << "the same value sends nothing";
  EXPECT_TRUE(Log("03").isEmpty());

  EXPECT_TRUE(Edit(w, b, a, "12"));
  EXPECT_EQ(Stored("MV1", "MV2"), "12");
  EXPECT_EQ(w->sgTimeGrid->Cells(b, a), "12");
  EXPECT_EQ(Stored("MV2", "MV1"), "");
  // The opposite cell had no row until now. Storing it must leave the 12 of the first direction
  // alone.
  EXPECT_TRUE(Edit(w, a, b, ""));
  EXPECT_EQ(Stored("MV2", "MV1"), "0") << "an empty answer stores 0";
  EXPECT_EQ(Stored("MV1", "MV2"), "12");
  // An edit deletes the pair's row and inserts a new one, so a count of 1 shows that the old 7 is
  // gone.
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_DISTANCE WHERE O_FROM='MV1' AND O_TO='MV2'"), "1");
  w->Show();
  UiTest::ProcessEvents();
  const QString dir = TestEnv::BinaryDir() + QStringLiteral("/tests/timetable");
  QDir().mkpath(dir);
  UiTest::GrabToPng(w, dir + QString("/move-times-%1.png").arg(Postgres() ? "pg" : "fb"));
  w->Free();
}

TEST_P(MoveTimeServerTest, FailedInsertKeepsTheStoredTime) {
  auto* w = Make<TfrmDidMoveTime>(nullptr, fsNormal);
  UiTest::ShowAndWait(w);  // read when shown
  ASSERT_GT(w->SLCol.size(), 1);
  w->FormShow();  // and read again over the shown grid
  const int a = Index(w, "MV1"), b = Index(w, "MV2");
  // Set up after the reads and before the edit: only the insert is refused, and the delete before
  // it goes through. The 7 can then survive only if that delete is rolled back.
  Script("02", "*INSERT*MV1*", "ERROR{#}B009:Odmowa zapisu{#}", true);
  Msgs->Clear();
  // True, because the prompt was answered before the insert failed.
  EXPECT_TRUE(Edit(w, b, a, "30"));
  EXPECT_EQ(Stored("MV1", "MV2"), "7");
  // The cell must show the stored 7 and not the refused 30.
  EXPECT_EQ(w->sgTimeGrid->Cells(b, a), "7");
  EXPECT_TRUE(Msgs->Boxes().join("|").contains("Błąd podczas dodawania rekordów do tabeli czasów przejść!"))
      << Msgs->Boxes().join("|").toStdString();
  w->Free();
}

INSTANTIATE_TEST_SUITE_P(Db, MoveTimeServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace move_time_tests
