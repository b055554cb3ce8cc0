// The charges printouts from the main window's menu on both databases,
// offscreen: "Lista opłat", the students narrowed, its print button, the
// template chooser with one demo printout marked, the kind's parameter
// window answered, and the preview, whose printed text is checked. Each
// window is grabbed to a picture (TARVO_GRAB_DIR).

#include <QDir>
#include <QScopeGuard>

#include "charges/Charges.Units.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/reports/taMonitChrg.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigTree.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/UiTest.h"
#include "Components/monit/LibProgressBar.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/Printouts.Units.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "shell/main/taMain.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools_Print.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/printouts/windows/PrintedLines.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Prints twelve demo templates from the charges list by driving the real windows, once for each
// database. The fixture registers the charges and printout units before the main window exists and
// takes them down in TearDown after that window is gone. The test opens the list through its menu
// action, narrows it to six students and presses the print button; a modal responder then
// recognises each window by class and answers it: template chooser, parameter window, semester
// dialog, preview. The preview's lines are copied out while it is open and compared after the
// click returns.
class MonitChrgRoadServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so the flag is asked
    // here; otherwise the units would be initialised on a login that failed.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    InitializeChargesUnit();
    InitializePrintoutsUnit();
    InstallPrintoutLog();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there is no main window yet. The application's
    // pointer is cleared before the window is freed, so it never points at a dead form.
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    FinalizePrintoutsUnit();
    FinalizeChargesUnit();
    PrintoutLogHook = nullptr;
    TPseudoDicLibrary::Instance().Refresh();
    LoggedInTest::TearDown();
  }
  void Grab(TCustomForm& AForm, const QString& AName) {
    const QImage shot = UiTest::Grab(&AForm);
    EXPECT_FALSE(shot.isNull()) << AName.toStdString();
    // The check for an empty picture runs in either case; files are written only when the folder
    // is named. The database suffix keeps the second run from overwriting the first one's
    // pictures.
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir))
                    .filePath(AName + (Postgres() ? QStringLiteral("-pg.png") : QStringLiteral("-fb.png"))));
  }
  TfrmMain* Main = nullptr;
};

TEST_P(MonitChrgRoadServerTest, EachDemoKindPrintsFromTheChargesList) {
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TAction* action = Main->FindAction(QStringLiteral("acChrgMainList"));
  ASSERT_NE(action, nullptr);
  action->Execute();
  auto* list = dynamic_cast<TfrmChargesMainList*>(TOOL_FindOpenFormByKind(ChargesListWindowKind));
  ASSERT_NE(list, nullptr);
  list->FApplicationFilters = QStringLiteral("S.ID in (8,9,10,11,12,13)");
  list->ApplyMainFilter();
  SettleGrid(list->FrameEwdStudentsList->gStudents);
  // Kinds that ask for their period through this global function instead of the window get the
  // same dates as the date boxes below, joined by "||". The guard that follows resets it even when
  // an assertion leaves the test early.
  GetPluginParamValues = [](const QString&, const QString&, const QString&, const QString&, const QString&,
                            const QString&, const QString&, const QString&, QString& AShown, QString& AResults) {
    AResults = AShown = QStringLiteral("2026-07-01||2027-03-31");
    return true;
  };
  const auto unhook = qScopeGuard([] { GetPluginParamValues = nullptr; });

  struct TCase {
    const char* templ;
    const char* png;
    // A line the printout must hold.
    const char* printed;
  };
  const TCase cases[] = {
      {"Opłaty za okres (demo)", "frmMonitChrg-period", "100007 Jankowska"},
      {"Raport syntetyczny opłat (demo)", "frmMonitChrg-synthetic", "Raport syntetyczny"},
      {"Ponaglenia (demo)", "frmMonitChrg-reminders", "100009 Mazur"},
      {"Saldo studentów (demo)", "frmMonitChrg-saldo", "100011 Kowalski"},
      {"Bilans opłat i wpłat (demo)", "frmMonitChrg-balance", "100012 Piotrowski"},
      {"Lista stypendialna (demo)", "frmMonitChrg-scholarships", "100007 Jankowska"},
      {"Opłaty w stanie z okresu (demo)", "frmMonitChrg-period2", "100007 Jankowska Małgorzata Legitymacja, semestr letni"},
      {"Studenci z kontami bankowymi (demo)", "frmMonitChrg-STUDENCI_KONTA", "100011 Kowalski Piotr 27105014451000002276470461 ING Bank Śląski"},
      {"Studenci bez kont bankowych (demo)", "frmMonitChrg-STUDENCI_BEZ_KONTA", "100008 Nowak Piotr"},
      {"Dochody studentów (demo)", "frmMonitChrg-STUDENCI_DOCHOD", "100011 Kowalski Piotr Piotr Ojciec ojciec 36000,0000"},
      {"Lista faktur (demo)", "frmMonitChrg-LISTA_FAKTUR", "FV/12/2026 2026-11-02 Piotr Kowalski 1000,0000"},
      {"Wnioski studentów (demo)", "frmMonitChrg-WNIOSKI", "100011 Kowalski Piotr 2025-10-10 600.0000 2025-10-01 2026-02-19"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.templ);
    Msgs->Calls.clear();
    QStringList shown, printed;
    int marked = -1;
    // The responder has to exist before the print button is clicked, because the click returns
    // only after the whole chain of modal windows has closed. It writes into the locals above by
    // reference, so it lives for one case only.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      shown << AForm.ClassName();
      UiTest::ProcessEvents();
      if (auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(&AForm)) {
        // Group headers are rows too and are skipped. The template is found by its full trimmed
        // name, and the check for one mark after the click fails when the name is absent or occurs
        // twice.
        for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
          if (!chooser->ReportList->IsHeader(r) &&
              chooser->ReportList->Cells(2, r).trimmed() == QString::fromUtf8(c.templ))
            chooser->ToggleMark(r);
        marked = int(chooser->MarkedIDs().size());
        chooser->btnPrintClick();
      } else if (auto* monit = dynamic_cast<TfrmMonitChrg*>(&AForm)) {
        // The printout's wait window is not left over the page.
        EXPECT_EQ(WaitWindow(), nullptr);
        monit->dpFrom->SetDate(EncodeDate(2026, 7, 1));
        monit->dpTo->SetDate(EncodeDate(2027, 3, 31));
        monit->dpSyntFrom->SetDate(EncodeDate(2026, 7, 1));
        monit->dpSyntTo->SetDate(EncodeDate(2027, 3, 31));
        monit->CheckAll(monit->tvPonagChrTyp, true);
        // Only a kind with the year and month panel gets these values. Index 4 counts from zero
        // and is May, and the list number is typed last because a change of month rewrites it.
        if (monit->pYearMonth->Visible()) {
          monit->eYear->SetText(QStringLiteral("2026"));
          monit->ocbMonth->SetItemIndexCh(4);
          monit->eNrListyStyp->SetText(QStringLiteral("01260501"));
        }
        UiTest::ProcessEvents();
        Grab(AForm, QString::fromLatin1(c.png));
        // A disabled OK or a refused run leaves the result at mrNone. Cancelling then ends the
        // modal loop instead of hanging the run, and the case fails below for want of a preview.
        if (monit->btnOK->Enabled()) monit->btnOK->Click();
        if (monit->ModalResult() == mrNone) monit->SetModalResult(mrCancel);
      } else if (auto* reports = dynamic_cast<TfrmReports*>(&AForm)) {
        printed = PrintedLines(reports);
        Grab(AForm, QStringLiteral("frmReports-") + QString::fromLatin1(c.png));
        AForm.SetModalResult(mrCancel);
      } else if (AForm.ClassName() == QLatin1String("TfrmDialogDictCombo")) {
        // The applications' semester: the winter one of the demo's applications.
        auto* semester = UiTest::Find<TLigComboBox>(&AForm, QStringLiteral("cbDict"));
        ASSERT_NE(semester, nullptr);
        semester->SelectItemByKey(20251);
        AForm.SetModalResult(mrOk);
      } else {
        AForm.SetModalResult(mrCancel);
      }
    });
    list->FrameEwdStudentsList->LigNav->Button(onbPrint)->Click();
    UiTest::ProcessEvents();
    // The count starts at -1, so a failure here tells a chooser that never opened (-1) from one
    // without the template (0).
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("TfrmReports"))) << shown.join(u' ').toStdString();
    EXPECT_TRUE(printed.join(u'\n').contains(QString::fromUtf8(c.printed)))
        << printed.join(u'\n').toStdString() << "\n" << Msgs->Boxes().join(u'\n').toStdString();
  }
  list->Release();
  UiTest::ProcessEvents();
}

INSTANTIATE_TEST_SUITE_P(Db, MonitChrgRoadServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
