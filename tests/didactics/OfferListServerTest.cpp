// The course offer list offscreen against the stand-in on both databases:
// the block filter ("(bez bloku)", two blocks giving two rows), archiving
// with a code change that is too long for one course, the main form of
// three courses of which one lacks it, and the course pick list's answers
// and its memory of the course chosen last.

#include <QElapsedTimer>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "didactics/offer/taDidOfferList.h"
#include "platform/ui/UiTest.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/TestEnv.h"

namespace {

class OfferListServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    InstallUniversalGridHooks();
    TPseudoDicLibrary::Instance().Refresh();
    for (const char* c : {"KRX01", "KRX02", "KRX03", "KRXABCDEFGHI"})
      DirectOk(QString("INSERT INTO D_OFFER (CODE, NAME, SNAME, SEMKIND) VALUES ('%1', 'Kurs %1', 'Kurs %1', 3)").arg(c));
    for (const char* c : {"KRX01", "KRX02"}) {
      DirectOk(QString("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING, MAIN_FORM) VALUES ('%1', 1, 2, %2)").arg(c, Postgres() ? "true" : "'T'"));
      DirectOk(QString("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING, MAIN_FORM) VALUES ('%1', 2, 1, %2)").arg(c, Postgres() ? "false" : "'N'"));
    }
    DirectOk("INSERT INTO D_OFRFRM (OFR_CD, CODE, CLOSING) VALUES ('KRX03', 1, 2)");
  }
  void TearDown() override {
    if (Form) Form->Free();
    if (Server) {
      Direct("DELETE FROM D_OFRFRM WHERE OFR_CD LIKE 'KRX%' OR OFR_CD LIKE 'XKRX%'");
      Direct("DELETE FROM D_OFFER WHERE CODE LIKE 'KRX%' OR CODE LIKE 'XKRX%'");
    }
    LoggedInTest::TearDown();
  }
  void Open(const QString& ABase = QString()) {
    Form = Make<TfrmDidOfferList>(nullptr, false, fsNormal);
    UiTest::ShowAndWait(Form);
    if (!ABase.isEmpty()) {
      Form->FrameOfferList->SetBaseFilter(ABase);
      Form->FrameOfferList->ApplyFilter();
    }
    WaitForRows(Form->FrameOfferList->ogDidOffer);
  }
  static void WaitForRows(TLigGrid* AGrid) {
    QElapsedTimer t;
    t.start();
    while (AGrid->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
  }
  // The codes the grid lists, one per row.
  QStringList Listed() {
    TLigGrid* g = Form->FrameOfferList->ogDidOffer;
    QStringList codes;
    // Data rows count from 1, under the title row.
    for (int r = 1; r <= g->CachedRowsCurrent(); ++r) codes << g->GetCell("CODE", r).trimmed();
    return codes;
  }
  TfrmDidOfferList* Form = nullptr;
};

TEST_P(OfferListServerTest, TheBlockFilterListsMembershipsOrNone) {
  Open();
  TFrameOfferList* f = Form->FrameOfferList;
  EXPECT_EQ(Form->Caption(), "Dydaktyka - lista kursów");
  UiTest::GrabToPng(Form, TestEnv::BinaryDir() + QString("/tests/didactics/offer-list-%1.png").arg(Postgres() ? "pg" : "fb"));
  f->SetBlockFilter("(bez bloku)");
  EXPECT_EQ(f->PrepareFilter(), "(BLK_CD IS NULL)") << "the field is upper case: (BEZ BLOKU)";
  f->ApplyFilter();
  WaitForRows(f->ogDidOffer);
  EXPECT_TRUE(Listed().contains("MAT01"));
  EXPECT_FALSE(Listed().contains("ANG01")) << "ANG01 is in two blocks";
  f->SetBlockFilter("JEZ, DYP");
  EXPECT_EQ(f->PrepareFilter(), "(BLK_CD IN ('JEZ','DYP'))");
  f->ApplyFilter();
  QElapsedTimer t;
  t.start();
  while (Listed().size() < 3 && t.elapsed() < 5000) UiTest::ProcessEvents();
  EXPECT_EQ(Listed().count("ANG01"), 2) << Listed().join(',').toStdString();
  EXPECT_EQ(Listed().count("PRK01"), 1);
  f->SetBlockFilter("");
  EXPECT_EQ(f->eBlock->Text(), "WSZYSTKIE");
  EXPECT_EQ(f->PrepareFilter(), "");
}

TEST_P(OfferListServerTest, ArchivingCountsATooLongCodeAmongTheFailures) {
  Open("O.CODE IN ('KRX01', 'KRXABCDEFGHI')");
  EXPECT_EQ(Form->FrameOfferList->Archive({"KRX01", "KRXABCDEFGHI"}, "X", false), 1);
  EXPECT_EQ(DirectValue("SELECT SEMKIND FROM D_OFFER WHERE CODE = 'KRX01X'"), "9");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'KRX01X'"), "2") << "the forms follow the code";
  EXPECT_EQ(DirectValue("SELECT SEMKIND FROM D_OFFER WHERE CODE = 'KRXABCDEFGHI'"), "9") << "marked, not renamed";
  ASSERT_EQ(Msgs->Of("warning").size(), 1) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Of("warning")[0].contains("Zarchiwizowano [b]1[/b] z [b]2[/b]")) << Msgs->Of("warning")[0].toStdString();
  Direct("DELETE FROM D_OFRFRM WHERE OFR_CD = 'KRX01X'");
  Direct("DELETE FROM D_OFFER WHERE CODE = 'KRX01X'");
  // A prefix, without errors.
  Msgs->Clear();
  EXPECT_EQ(Form->FrameOfferList->Archive({"KRX02"}, "X", true), 1);
  EXPECT_EQ(DirectValue("SELECT SEMKIND FROM D_OFFER WHERE CODE = 'XKRX02'"), "9");
  EXPECT_EQ(Msgs->Of("info").value(0), "Poprawnie zarchiwizowano wybrane kursy: [b]1[/b] ");
}

TEST_P(OfferListServerTest, TheMainFormSkipsTheCourseThatLacksIt) {
  Open("O.CODE IN ('KRX01', 'KRX02', 'KRX03')");
  Form->FrameOfferList->SetMainForm(2);
  SCOPED_TRACE(Msgs->Boxes().join('\n').toStdString());
  EXPECT_TRUE(Msgs->Of("warning").value(0).startsWith("Nie wszystkie z wybranych kursów posiadają wybraną formę."));
  EXPECT_EQ(Msgs->Of("info").value(0), "Zmieniono fomrę główną 2 kursom.");
  const QString yes = Postgres() ? "true" : "'T'";
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD IN ('KRX01','KRX02') AND MAIN_FORM = %1 AND CODE = 2").arg(yes)), "2");
  EXPECT_EQ(DirectValue(QString("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD IN ('KRX01','KRX02') AND MAIN_FORM = %1").arg(yes)), "2");
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_OFRFRM WHERE OFR_CD = 'KRX03' AND CHANGE_USER IS NULL"), "1") << "untouched";
}

TEST_P(OfferListServerTest, ThePickListAnswersAndRemembers) {
  TfrmPickListOffer::LastKey.clear();
  // Cancelled: nothing chosen.
  {
    auto* pick = Make<TfrmPickListOffer>(nullptr);
    UiTest::ModalResponder responder([&](TCustomForm&) { pick->btnCancel->Click(); });
    pick->ShowModal(false);
    EXPECT_FALSE(pick->Choosen);
    EXPECT_EQ(pick->OfferID, "-1");
    pick->Free();
  }
  // Chosen by double click in single choice.
  {
    auto* pick = Make<TfrmPickListOffer>(nullptr);
    pick->FrameOfferList->SetBaseFilter("O.CODE LIKE 'KRX%'");
    pick->FrameOfferList->ApplyFilter();
    UiTest::ModalResponder responder([&](TCustomForm&) {
      TLigGrid* g = pick->FrameOfferList->ogDidOffer;
      WaitForRows(g);
      g->SelectCell(1, g->FindRowWithKeyValues("KRX02"));
      g->OnDblClick(g);
    });
    pick->ShowModal(false);
    EXPECT_TRUE(pick->Choosen);
    EXPECT_EQ(pick->OfferID.trimmed(), "KRX02");
    EXPECT_TRUE(pick->SQLOfferID.startsWith("(CODE='KRX02")) << pick->SQLOfferID.toStdString();
    pick->Free();
  }
  EXPECT_EQ(TfrmPickListOffer::LastKey, "KRX02");
  // Reopened on the course chosen last; a double click in multiple choice
  // chooses nothing.
  {
    auto* pick = Make<TfrmPickListOffer>(nullptr);
    QString current;
    UiTest::ModalResponder responder([&](TCustomForm&) {
      TLigGrid* g = pick->FrameOfferList->ogDidOffer;
      WaitForRows(g);
      QElapsedTimer t;
      t.start();
      while (g->GetCurrentRowCell("CODE").trimmed() != "KRX02" && t.elapsed() < 3000) UiTest::ProcessEvents();
      current = g->GetCurrentRowCell("CODE").trimmed();
      g->OnDblClick(g);
      EXPECT_EQ(pick->ModalResult(), mrNone);
      pick->btnCancel->Click();
    });
    pick->ShowModal(true);
    EXPECT_EQ(current, "KRX02");
    EXPECT_FALSE(pick->Choosen);
    pick->Free();
  }
}

INSTANTIATE_TEST_SUITE_P(Db, OfferListServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
