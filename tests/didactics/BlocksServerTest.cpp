// Courses into blocks against the stand-in on both databases: typed lists in
// order, a missing block or course stopping the loop, a present pair
// skipped, the all-or-nothing run of the course list (a duplicate mid-run
// keeps the rest; a refusal or an abort keeps none); and the block list
// window and its pick list offscreen over the demo's blocks.

#include <QElapsedTimer>
#include <QTimer>

#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "didactics/offer/taDidBlocksAE.h"
#include "didactics/offer/taDidBlocksList.h"
#include "platform/ui/PageControl.h"
#include "shell/settings/taSettings.h"
#include "didactics/offer/taDidOfferBlocks.h"
#include "Components/monit/LibProgressBar.h"
#include "foundation/sql/DbSQL.h"
#include "platform/ui/UiTest.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"

namespace {

class BlocksServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    TPseudoDicLibrary::Instance().Refresh();
    for (const char* c : {"KRX01", "KRX02"})
      DirectOk(QString("INSERT INTO D_OFFER (CODE, NAME, SNAME) VALUES ('%1', 'Kurs', 'Kurs')").arg(c));
    for (const char* b : {"BLXA", "BLXB", "BLXC"})
      DirectOk(QString("INSERT INTO D_BLOCKS (CODE, DUNV, DFAC, DINS, NAME, SNAME, SEMBEG, SEMEND) VALUES "
                       "('%1', 1, 0, 0, 'Blok %1', 'Blok %1', 20231, 0)")
                   .arg(b));
  }
  void TearDown() override {
    if (Server) {
      Direct("DELETE FROM D_OFRBLK WHERE OFR_CD LIKE 'KRX%' OR BLK_CD LIKE 'BLX%'");
      Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'KRX%'");
      Direct("DELETE FROM D_BLOCKS WHERE CODE LIKE 'BLX%'");
      Direct("DELETE FROM D_OFRBLK WHERE BLK_CD LIKE 'BLX%'");
    }
    LoggedInTest::TearDown();
  }
  QString MembersCount() {
    return DirectValue("SELECT COUNT(*) FROM D_OFRBLK WHERE OFR_CD LIKE 'KRX%'");
  }
};

TEST_P(BlocksServerTest, TypedBlocksGoInInTheirOrder) {
  AddCourseToTypedBlocks("KRX01", "BLXA , BLXB ,BLXC", "20251", "0");
  EXPECT_EQ(MembersCount(), "3");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRBLK WHERE OFR_CD = 'KRX01' AND SEMBEG = 20251 AND SEMEND = 0"), "3");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(DirectValue("SELECT MIN(BLK_CD) FROM D_OFRBLK WHERE OFR_CD = 'KRX01' AND ID = (SELECT MIN(ID) FROM D_OFRBLK WHERE OFR_CD = 'KRX01')").trimmed(), "BLXA");
  EXPECT_EQ(DirectValue("SELECT MIN(BLK_CD) FROM D_OFRBLK WHERE OFR_CD = 'KRX01' AND ID = (SELECT MAX(ID) FROM D_OFRBLK WHERE OFR_CD = 'KRX01')").trimmed(), "BLXC");
}

TEST_P(BlocksServerTest, AMissingBlockStopsTheLoopAndAPresentOneIsSkipped) {
  AddCourseToTypedBlocks("KRX01", "BLXA, NOBLK, BLXC", "20251", "0");
  EXPECT_EQ(MembersCount(), "1");
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_EQ(Msgs->Of("warning")[0], "Nie istnieje blok kursów o kodzie <b>NOBLK</b>");
  Msgs->Clear();
  AddCourseToTypedBlocks("KRX01", "BLXA,BLXB", "20251", "0");
  EXPECT_EQ(MembersCount(), "2") << "BLXA was there already";
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // Reported, the present pair refuses.
  EXPECT_FALSE(AddCourseToBlock("KRX01", "BLXA", "20251", "0", true, true));
  EXPECT_EQ(Msgs->Of("warning").value(0), "Kurs <b>KRX01</b> już należy do bloku <b>BLXA</b>");
  // Not reported, a missing block lets the caller go on.
  EXPECT_TRUE(AddCourseToBlock("KRX01", "NOBLK", "20251", "0", false, false));
}

TEST_P(BlocksServerTest, TheBlockEditorsCoursesMustBeInTheOffer) {
  AddTypedCoursesToBlock("BLXA", "KRX01, KRXZZ, KRX02", "20251", "0");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRBLK WHERE BLK_CD = 'BLXA'"), "1");
  EXPECT_EQ(Msgs->Of("warning").value(0), "Nie istnieje kurs o kodzie <b>KRXZZ</b>");
}

TEST_P(BlocksServerTest, TheListsRunHoldsTogether) {
  // KRX02 is in BLXA already: the run goes past it inside its transaction.
  DirectOk("INSERT INTO D_OFRBLK (OFR_CD, BLK_CD) VALUES ('KRX02', 'BLXA')");
  EXPECT_TRUE(AddCoursesToBlocks({"KRX01", "KRX02"}, {"BLXA", "BLXB"}, "20251", "0"));
  EXPECT_EQ(MembersCount(), "4");
  // A refusal in the second block takes back the first block's rows too.
  DirectOk("DELETE FROM D_OFRBLK WHERE OFR_CD LIKE 'KRX%'");
  EXPECT_FALSE(AddCoursesToBlocks({"KRX01", "KRX02"}, {"BLXC", "NOBLK"}, "20251", "0"));
  EXPECT_EQ(MembersCount(), "0");
  EXPECT_FALSE(SQL::TransactionActive());
  // Aborted in the progress while the first block is filled: the next block
  // sees it, and the first block's rows are taken back too.
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [] {
    if (ProgressWindow() && !ProgressAborted()) ProgressAbort();
  });
  watch.start();
  EXPECT_FALSE(AddCoursesToBlocks({"KRX01", "KRX02"}, {"BLXA", "BLXB"}, "20251", "0"));
  watch.stop();
  EXPECT_EQ(MembersCount(), "0");
  EXPECT_FALSE(SQL::TransactionActive());
  EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_P(BlocksServerTest, TheBlockListShowsDeletesAndPicks) {
  auto* form = Make<TfrmDidBlocksList>(nullptr, false, fsNormal);
  UiTest::ShowAndWait(form);
  TLigGrid* g = form->FrameBlocksList->gDidBlocks;
  QElapsedTimer t;
  t.start();
  while (g->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  EXPECT_EQ(form->Caption(), "Dydaktyka - bloki kursów");
  EXPECT_GE(g->FindRowWithKeyValues("BLXB"), 0);
  EXPECT_GE(g->FindRowWithKeyValues("JEZ"), 0) << "the demo's blocks";
  UiTest::GrabToPng(form, TestEnv::BinaryDir() + QString("/tests/didactics/blocks-list-%1.png").arg(Postgres() ? "pg" : "fb"));

  // The delete asks, then "08" takes the block with its memberships.
  DirectOk("INSERT INTO D_OFRBLK (OFR_CD, BLK_CD) VALUES ('KRX01', 'BLXB')");
  const int row = g->FindRowWithKeyValues("BLXB");
  ASSERT_GE(row, 0);
  g->SelectCell(1, row);
  Msgs->Answers = {false};
  form->FrameBlocksList->DeleteCurrentBlock();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_BLOCKS WHERE CODE = 'BLXB'"), "1") << "No keeps it";
  Msgs->Answers = {true};
  form->FrameBlocksList->DeleteCurrentBlock();
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_BLOCKS WHERE CODE = 'BLXB'"), "0");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRBLK WHERE BLK_CD = 'BLXB'"), "0");
  EXPECT_TRUE(Msgs->Of("question").contains("Czy na pewno usunąć wybrany blok kursów?"));
  form->Free();

  // The pick list: the "none" button, then a single choice by double click.
  const struct {
    const char* What;
    bool Null;
  } cases[] = {{"none", true}, {"a block", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto* pick = Make<TfrmPickListBlock>(nullptr);
    pick->FSelectNullAllowed = true;
    bool nullShown = false;
    UiTest::ModalResponder responder([&](TCustomForm&) {
      nullShown = pick->btnNull->Visible();
      TLigGrid* pg = pick->FrameBlocksList->gDidBlocks;
      QElapsedTimer w;
      w.start();
      while (pg->CachedRowsCurrent() == 0 && w.elapsed() < 5000) UiTest::ProcessEvents();
      if (c.Null) {
        pick->btnNull->Click();
      } else {
        pg->SelectCell(1, pg->FindRowWithKeyValues("BLXC"));
        pick->btnChoose->Click();
      }
    });
    pick->ShowModal(false);
    EXPECT_TRUE(nullShown);
    EXPECT_TRUE(pick->Choosen);
    EXPECT_EQ(pick->NullSelected, c.Null);
    if (c.Null) EXPECT_EQ(pick->SelectionWhere, "1=-1");
    else EXPECT_EQ(pick->SimpleCode.trimmed(), "BLXC");
    pick->Free();
  }
  EXPECT_EQ(TfrmPickListBlock::LastKey, "BLXC") << "the key shown last is remembered";
}

TEST_P(BlocksServerTest, TheBlockEditorStoresANewBlockAndItsCourses) {
  CreateTASettings();
  TASettings()->CurSem = "20251";
  auto* editor = Make<TfrmDidBlocksAE>(nullptr);
  editor->WinType = wtAdd;
  bool coursesAtOpen = true;
  QString captionAtOpen;
  UiTest::ModalResponder responder([&](TCustomForm&) {
    captionAtOpen = editor->Caption();
    coursesAtOpen = editor->tsCourses->TabVisible();
    // A missing field is named, nothing is written.
    editor->eCode->SetText("BLXN");
    editor->btnSave->Click();
    EXPECT_EQ(Msgs->Of("warning").value(0), "Pole 'Nazwa' musi być wypełnione!");
    editor->eName->SetText("Nowy blok kursów");
    editor->eSName->SetText("Nowy blok");
    editor->btnSave->Click();
    // Stored: the window stays, as an edit, with the courses page.
    EXPECT_EQ(editor->ModalResult(), mrNone);
    EXPECT_TRUE(editor->RecPresent());
    EXPECT_TRUE(editor->tsCourses->TabVisible());
    EXPECT_EQ(editor->Caption(), "Dydaktyka: edycja danych bloku kursów");
    editor->eCourses->SetText("KRX01 , KRX02");
    editor->btnAddCourses->Click();
    UiTest::GrabToPng(editor, TestEnv::BinaryDir() + QString("/tests/didactics/block-editor-%1.png").arg(Postgres() ? "pg" : "fb"));
    // An edit saved closes the window.
    editor->eSName->SetText("Nowy blok 2");
    editor->btnSave->Click();
  });
  editor->ShowModal();
  EXPECT_EQ(captionAtOpen, "Dydaktyka: dodawanie nowego bloku kursów");
  EXPECT_FALSE(coursesAtOpen);
  EXPECT_EQ(editor->ModalResult(), mrOk);
  editor->Free();
  EXPECT_EQ(DirectValue("SELECT SNAME FROM D_BLOCKS WHERE CODE = 'BLXN'"), "Nowy blok 2");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRBLK WHERE BLK_CD = 'BLXN' AND SEMBEG = 20251"), "2");

  // Typing an existing code while adding turns the window into its edit.
  auto* again = Make<TfrmDidBlocksAE>(nullptr);
  again->WinType = wtAdd;
  UiTest::ModalResponder lookup([&](TCustomForm&) {
    again->eCode->SetText("BLXA");
    again->CodeExit();
    EXPECT_TRUE(again->RecPresent());
    EXPECT_EQ(again->eName->Text(), "Blok BLXA");
    EXPECT_EQ(again->Caption(), "Dydaktyka: edycja danych bloku kursów");
    again->btnClose->Click();
  });
  again->ShowModal();
  again->Free();
  FreeTASettings();
}

INSTANTIATE_TEST_SUITE_P(Db, BlocksServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
