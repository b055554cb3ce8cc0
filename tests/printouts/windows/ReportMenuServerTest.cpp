// The printing road from the main window's menu on both databases, offscreen:
// "Rejestr udostępniania danych osobowych", its print button, the template
// chooser (the header template marked), the parameter window and the
// preview, each shown in turn and grabbed to a picture (TARVO_GRAB_DIR).
// Apart from the window tests: the data-share register's headers and the
// report engine's name one table mode each.

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>

#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigTree.h"
#include "Components/grids/UniversalReader.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "security/DataShare.GUI.Frame.h"
#include "shell/main/taMain.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Print.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Walks the printing road of the data-share register as a user would, from the menu entry to the
// preview, and checks which windows appear and in what order. SetUp installs the factories and
// hooks that connect the register's frame, the chooser, the parameter window and the report
// window. The test's modal responder then answers each window from inside the print click. These
// hooks are global, so TearDown resets them after freeing Main and before the base fixture goes.
class ReportMenuServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    InstallPrintoutLog();
    InstallReportsWindow();
    InstallReportsChooser();
    InstallPluginParamValues();
    RegisterFormClass(QStringLiteral("TfrmDataShare"), [](TComponent* AOwner, int) -> TLigForm* {
      return Make<TfrmDataShare>(AOwner, fsMDIChild);
    });
    // Connects the frame's print button with the printing helper; the test's click on onbPrint
    // depends on it.
    DataSharePrintHook = TOOL_PrintChosenRows;
  }
  void TearDown() override {
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    DataSharePrintHook = nullptr;
    GetPluginParamValues = nullptr;
    SetReportsChooserFactory(nullptr);
    SetReportsWindowFactory(nullptr);
    PrintoutLogHook = nullptr;
    LoggedInTest::TearDown();
  }
  void Grab(TCustomForm& AForm) {
    const QImage shot = UiTest::Grab(&AForm);
    EXPECT_FALSE(shot.isNull()) << AForm.ClassName().toStdString();
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir))
                    .filePath(AForm.ClassName() + (Postgres() ? QStringLiteral("-pg.png") : QStringLiteral("-fb.png"))));
  }
  TfrmMain* Main = nullptr;
};

TEST_P(ReportMenuServerTest, TheRegistersPrintShowsTheChooserTheParametersAndThePreview) {
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  Msgs->Clear();  // the main window's own notices of this database
  TMenuItem* item = Main->FindItem(QStringLiteral("mniDataShare"));
  ASSERT_NE(item, nullptr);
  item->Click();
  UiTest::ProcessEvents();
  auto* form = dynamic_cast<TfrmDataShare*>(TOOL_FindOpenFormByKind(101));
  ASSERT_NE(form, nullptr);
  TLigGrid* grid = form->frameDataShare->gDataShare;
  QElapsedTimer waited;
  waited.start();
  // Events are processed at least once before the first check, because the request may not have
  // started yet. The loop ends when no rows are being requested and at least one is cached, or
  // after 10 seconds, when the assertion below fails with the messages shown.
  do UiTest::ProcessEvents();
  while ((grid->RequestingRows() || grid->CachedRowsCurrent() <= 0) && waited.elapsed() < 10000);
  ASSERT_GT(grid->CachedRowsCurrent(), 0) << Msgs->Boxes().join(u'\n').toStdString();

  QStringList shown;
  int marked = -1;
  // Must exist before the print button is clicked: the modal windows open and are answered while
  // Click is still running.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    // Noted before any branch, so an unexpected window also lands in the list and breaks the
    // comparison at the end.
    shown << AForm.ClassName();
    UiTest::ProcessEvents();
    if (auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(&AForm)) {
      // Header rows carry no template and are skipped. The row is found by its name in column 2,
      // so the test does not depend on its position or ID.
      for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
        if (!chooser->ReportList->IsHeader(r) &&
            chooser->ReportList->Cells(2, r).trimmed() == QStringLiteral("Zestawienie udostępnień z parametrami"))
          chooser->ToggleMark(r);
      marked = int(chooser->MarkedIDs().size());
      UiTest::ProcessEvents();
      Grab(AForm);
      chooser->btnPrintClick();
    } else if (dynamic_cast<TfrmReportMonits*>(&AForm)) {
      Grab(AForm);
      AForm.SetModalResult(mrOk);
    } else if (dynamic_cast<TfrmReports*>(&AForm)) {
      Grab(AForm);
      AForm.SetModalResult(mrCancel);
    } else {
      // An unexpected window is closed as well; otherwise its modal loop would keep the test
      // waiting.
      AForm.SetModalResult(mrCancel);
    }
  });
  form->frameDataShare->navDataShare->Button(onbPrint)->Click();
  UiTest::ProcessEvents();
  // Exactly one marked ID shows that the name matched one row and that ToggleMark took effect; -1
  // would mean the chooser never opened.
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(shown, (QStringList{"TfrmReportsChooseTemplate", "TfrmReportMonits", "TfrmReports"}));
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  form->Release();
  UiTest::ProcessEvents();
}

INSTANTIATE_TEST_SUITE_P(Db, ReportMenuServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
