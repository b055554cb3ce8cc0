// The study-plan frame pick list on both databases: cancel leaves nothing
// chosen; a single choice gives the current row's code whatever else is
// selected; several give their condition; a second opening starts at the
// frame shown last; Enter in the code field searches by code.

#include <QDir>
#include <QScopeGuard>

#include "Components/edits/LigEdit.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "didactics/units/taPickListFrame.h"
#include "platform/ui/UiTest.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

class PickListFrameServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TfrmPickListFrame::LastKeys.clear();
    TfrmPickListFrame::LastCode.clear();
  }
  void TearDown() override {
    GlobalReadCachedRows = nullptr;
    GlobalFillCachedRows = nullptr;
    TfrmPickListFrame::LastKeys.clear();
    TfrmPickListFrame::LastCode.clear();
    LoggedInTest::TearDown();
  }
  // A new pick list shown; ARespond runs in its modal loop once the grid
  // has read; the window is freed after.
  void Show(bool AMulti, const std::function<void(TfrmPickListFrame&)>& ARespond,
            const std::function<void(TfrmPickListFrame&)>& AAfter) {
    auto* pick = Make<TfrmPickListFrame>(nullptr);
    auto free = qScopeGuard([pick] { pick->Free(); });
    UiTest::ModalResponder respond([&](TCustomForm& AForm) {
      auto* p = dynamic_cast<TfrmPickListFrame*>(&AForm);
      if (!p) return;
      SettleGrid(p->FrameFrmHeadsList->ogDidFrmHeads);
      if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
        UiTest::Grab(p).save(QDir(QString::fromLocal8Bit(dir)).filePath("frmPickListFrame.png"));
      ARespond(*p);
    });
    pick->ShowModal(AMulti);
    AAfter(*pick);
  }
  static void Code(TfrmPickListFrame& APick, const char* ACode) {
    TFrameFrmHeadsList* f = APick.FrameFrmHeadsList;
    f->oeCode->SetText(ACode);
    Word enter = 13;
    f->oeCodeKeyUp(enter);
    SettleGrid(f->ogDidFrmHeads);
  }
};

TEST_P(PickListFrameServerTest, CancelAndSingleAndSeveralAndTheNextOpening) {
  Show(
      false, [](TfrmPickListFrame& P) { P.btnCancelClick(); },
      [](TfrmPickListFrame& P) {
        EXPECT_FALSE(P.Choosen);
        EXPECT_EQ(P.SimpleCode, "NULL");
        EXPECT_EQ(P.SelectionWhere, "1=-1");
        EXPECT_EQ(P.Caption(), "Lista wyboru ramówki programowej");
      });
  EXPECT_FALSE(TfrmPickListFrame::LastKeys.isEmpty()) << "the row shown is remembered at close";

  // Single: the current row's code, the other selected rows left aside.
  // The key is the code as the grid holds it.
  QString ram01 = "RAM01", ram02 = "RAM02";
  Show(
      false,
      [&](TfrmPickListFrame& P) {
        Code(P, "RAM02");
        EXPECT_EQ(P.FrameFrmHeadsList->ogDidFrmHeads->GetCurrentRowCell("CODE").trimmed(), "RAM02");
        P.btnChooseClick();
      },
      [&](TfrmPickListFrame& P) {
        EXPECT_TRUE(P.Choosen);
        EXPECT_EQ(P.SimpleCode, "RAM02") << "the code trimmed of its padding";
        EXPECT_TRUE(P.SelectionWhere.contains(ram02)) << P.SelectionWhere.toStdString();
      });
  EXPECT_EQ(TfrmPickListFrame::LastKeys.trimmed(), ram02);

  // Opened again: on RAM02; several chosen give their condition.
  Show(
      true,
      [&](TfrmPickListFrame& P) {
        TLigGrid* g = P.FrameFrmHeadsList->ogDidFrmHeads;
        EXPECT_EQ(g->GetCurrentRowCell("CODE").trimmed(), "RAM02");
        for (int r = 0; r < g->CachedRowsCurrent(); ++r) {
          const QString code = g->GetCell("CODE", r);
          if (code.trimmed() == "RAM01") ram01 = code;
          if (code.trimmed() == "RAM02") ram02 = code;
        }
        g->SelectedRows->Add(ram01);
        g->SelectedRows->Add(ram02);
        P.btnChooseClick();
      },
      [&](TfrmPickListFrame& P) {
        EXPECT_EQ(P.Caption(), "Lista wyboru ramówek programowych");
        EXPECT_EQ(P.SimpleCode, "NULL");
        EXPECT_TRUE(P.SelectionWhere.contains(ram01) && P.SelectionWhere.contains(ram02))
            << P.SelectionWhere.toStdString();
        EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM D_FRMHEAD WHERE " + P.SelectionWhere), "2");
      });
}

INSTANTIATE_TEST_SUITE_P(Db, PickListFrameServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
