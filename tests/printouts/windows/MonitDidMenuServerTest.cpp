// The didactic pass record printed from the main window's menu on both
// databases, offscreen: "Rejestr udostępniania danych osobowych", its print
// button, the template chooser with the demo pass record marked, the
// didactics printout window (its course blocks narrowed through the block
// pick list that pops up inside it) and the preview, whose printed text is
// checked. Each window is grabbed to a picture (TARVO_GRAB_DIR).

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QFile>

#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigListBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/LigTree.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LibProgressBar.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "dictionaries/Gateway.Dictionary.h"
#include "middletier/DataModel.D.StudentCourses.h"
#include "middletier/Gateway.E.Dissertation.Factory.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/ReportCommands.h"
#include "printouts/engine/VariableCUBE.h"
#include "printouts/windows/taReports.h"
#include "printouts/windows/taReportsChooseTemplate.h"
#include "printouts/windows/taReportsMonitDid.h"
#include "security/DataShare.GUI.Frame.h"
#include "shell/main/taMain.h"
#include "shell/tools/taReportWindows.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taStudentFields.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taTools_Print.h"
#include "tests/printouts/windows/PrintedLines.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Drives the printout through the real main window: a test opens the register with OpenRegister,
// puts a ModalResponder in place and clicks the print button, which runs the modal windows until
// the last one is closed. Gateways, hooks and window factories are globals of the process, so what
// SetUp installs has to be taken away in TearDown, or the next run would start with it.
class MonitDidMenuServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal assertion in the base SetUp leaves just that function, so its outcome has to be
    // asked for here; the steps below build on what the base has prepared.
    if (HasFatalFailure()) return;
    TDictionaryGatewayFactory::SetUp("TDictionaryGateway");
    TStudentGatewayFactory::SetUp("TStudentGateway");
    TDissertationGatewayFactory::SetUp("TDissertationGateway");
    // Dictionaries are cached per database: the other dialect's run read them.
    TPseudoDicLibrary::Instance().Refresh();
    TDicLibrary::Instance().Clear();
    TTDictionary::Refresh();
    // These settings are static, shared by the tests of one process; values left by an earlier
    // test could change the courses printed by this one.
    TBaseStudentCourse::ResetSharedMarksConfig();
    TBaseStudentCourse::ResetCodeTexts();
    TCourseDetailParams::Clear();
    TOOL_LoadStudentFieldLists();
    InstallUniversalGridHooks();
    InstallPrintoutLog();
    InstallReportsWindow();
    InstallReportsChooser();
    InstallPluginParamValues();
    InstallMonitDidWindow();
    // The maker registered under the class name opens the register as an MDI child of the owner it
    // is given; its integer argument is not used.
    RegisterFormClass(QStringLiteral("TfrmDataShare"), [](TComponent* AOwner, int) -> TLigForm* {
      return Make<TfrmDataShare>(AOwner, fsMDIChild);
    });
    DataSharePrintHook = TOOL_PrintChosenRows;
  }
  void TearDown() override {
    // Main is null when the test never reached OpenRegister. The application is made to forget the
    // window before it is freed, so it keeps no pointer to a deleted form.
    if (Main) {
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    DataSharePrintHook = nullptr;
    GetPluginParamValues = nullptr;
    UninstallMonitDidWindow();
    SetReportsChooserFactory(nullptr);
    SetReportsWindowFactory(nullptr);
    PrintoutLogHook = nullptr;
    // The engine's variables outlive the windows, so the printed group and the student list's own
    // variables are removed for the next test.
    VariableCUBE().RemoveVariablesInGroup(QStringLiteral("VARGRP_PROT_ZAL"));
    for (const char* v : {"PRN_STUDENTS_TABLE", "PRN_STUDENTS_WHERE", "PRN_STUDENTS_ORDER", "PRN_STUDENTS_PREFIX"})
      VariableCUBE().RemoveVariable(QString::fromLatin1(v));
    TBaseStudentCourse::ResetSharedMarksConfig();
    TCourseDetailParams::Clear();
    LoggedInTest::TearDown();
  }
  // The picture is taken and checked even when TARVO_GRAB_DIR is unset, so a window that cannot be
  // rendered fails the test; the variable decides just about saving. On Postgres "frmMonitDid" is
  // saved as "frmMonitDid-menu-pg.png".
  void Grab(TCustomForm& AForm, const QString& AName) {
    const QImage shot = UiTest::Grab(&AForm);
    EXPECT_FALSE(shot.isNull()) << AName.toStdString();
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir))
                    .filePath(AName + (Postgres() ? QStringLiteral("-menu-pg.png") : QStringLiteral("-menu-fb.png"))));
  }
  // The main window and, from its menu, the data-share register with its
  // rows read; null (after the failure) when it did not open.
  TfrmDataShare* OpenRegister() {
    Main = Make<TfrmMain>(nullptr);
    Application->SetMainForm(Main);
    UiTest::ShowAndWait(Main);
    Main->ActionUpdate();
    Msgs->Clear();  // the main window's own notices of this database
    TMenuItem* item = Main->FindItem(QStringLiteral("mniDataShare"));
    // ADD_FAILURE does not leave the function, so the comma expression records the failure and
    // returns nullptr in one statement; the caller then asserts on the pointer.
    if (!item) return ADD_FAILURE() << "no menu item", nullptr;
    item->Click();
    UiTest::ProcessEvents();
    // The menu click hands back no form, so the opened one is looked up among the open windows by
    // its kind number and then cast.
    auto* form = dynamic_cast<TfrmDataShare*>(TOOL_FindOpenFormByKind(101));
    if (!form) return ADD_FAILURE() << "no register", nullptr;
    TLigGrid* grid = form->frameDataShare->gDataShare;
    QElapsedTimer waited;
    waited.start();
    // Rows arrive while events are processed, so at least one round is run before the first look.
    // The loop goes on while a request is pending or no row is cached, for 10 seconds at most; a
    // register that stays empty uses up that time and fails below with the collected messages.
    do UiTest::ProcessEvents();
    while ((grid->RequestingRows() || grid->CachedRowsCurrent() <= 0) && waited.elapsed() < 10000);
    if (grid->CachedRowsCurrent() <= 0) return ADD_FAILURE() << Msgs->Boxes().join(u'\n').toStdString(), nullptr;
    return form;
  }
  // Made in OpenRegister and freed in TearDown, so a test must not free it itself.
  TfrmMain* Main = nullptr;
};

TEST_P(MonitDidMenuServerTest, ThePassRecordPrintedFromTheMenuKeepsThePickedBlock) {
  TfrmDataShare* form = OpenRegister();
  ASSERT_NE(form, nullptr);

  QStringList shown, picked, printed;
  // Stays -1 when the chooser never opens, which tells that case apart from a chooser where no
  // template was marked (0).
  int marked = -1;
  // Has to exist before the print button is clicked, because the click returns after the modal
  // windows are closed. The lambda is entered again while it still runs: the block pick list opens
  // from inside the branch of the didactics window.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    shown << AForm.ClassName();
    UiTest::ProcessEvents();
    if (auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(&AForm)) {
      // The list mixes header rows with templates, so headers are skipped; the template's name is
      // in column 2 and is compared without surrounding blanks.
      for (int r = 0; r < chooser->ReportList->RowCount(); ++r)
        if (!chooser->ReportList->IsHeader(r) && chooser->ReportList->Cells(2, r).trimmed() == QStringLiteral("Wydruk dydaktyczny - protokół zaliczeń (demo)"))
          chooser->ToggleMark(r);
      marked = int(chooser->MarkedIDs().size());
      UiTest::ProcessEvents();
      Grab(AForm, QStringLiteral("frmReportsChooseTemplate-did"));
      chooser->btnPrintClick();
    } else if (auto* did = dynamic_cast<TfrmMonitDid*>(&AForm)) {
      // The wait window of the printout is not left over the page.
      EXPECT_EQ(WaitWindow(), nullptr);
      // Only the courses of one block: "Wszystkie" unchecked, the block
      // picked from the list that pops up.
      did->ocbPZOfrAll->SetChecked(false);
      did->ocbPZOfrAll->Click();
      // With "Wszystkie" off and no block picked yet there is nothing to choose courses by, so OK
      // has to be disabled.
      EXPECT_FALSE(did->btnOK->Enabled());
      // The pick list is modal: this call comes back after the responder has answered it in the
      // lbPick branch, and so FslPZBlocks can be read right after.
      did->btnPZBlockAdd->Click();
      UiTest::ProcessEvents();
      picked = did->FslPZBlocks;
      Grab(AForm, QStringLiteral("frmMonitDid"));
      if (did->btnOK->Enabled()) did->btnOK->Click();
      // If OK was disabled or refused, the window would stay open and the test would hang;
      // cancelling it lets the run end and the checks after the click report the failure.
      if (did->ModalResult() == mrNone) did->SetModalResult(mrCancel);
    } else if (auto* list = dynamic_cast<TLigListBox*>(AForm.FindComponent(QStringLiteral("lbPick")))) {
      // The pick window is a plain TLigForm, known by its list box. The blank in "FAK " ends the
      // block code, so a longer code beginning with FAK is left unchecked.
      for (int i = 0; i < list->Count(); ++i)
        list->SetItemChecked(i, list->Items()[i].startsWith(QStringLiteral("FAK ")));
      UiTest::ProcessEvents();
      Grab(AForm, QStringLiteral("frmDidPickBlock"));
      AForm.SetModalResult(mrOk);
    } else if (auto* reports = dynamic_cast<TfrmReports*>(&AForm)) {
      printed = PrintedLines(reports);
      Grab(AForm, QStringLiteral("frmReports-did"));
      AForm.SetModalResult(mrCancel);
    } else {
      // An unexpected window is closed instead of blocking the run; its class name is already in
      // the shown list, so the comparison after the click fails and names it.
      AForm.SetModalResult(mrCancel);
    }
  });
  form->frameDataShare->navDataShare->Button(onbPrint)->Click();
  UiTest::ProcessEvents();
  EXPECT_EQ(marked, 1);
  // "TLigForm" is the block pick list; it stands third because it opens while the didactics window
  // is still on the screen.
  EXPECT_EQ(shown, (QStringList{"TfrmReportsChooseTemplate", "TfrmMonitDid", "TLigForm", "TfrmReports"}));
  // Fatal, since the next line reads the first entry, which an empty list does not have.
  ASSERT_EQ(picked.size(), 1);
  // An entry is the code, the mark {#} and the name, so the mark right after FAK proves the whole
  // code and not just its beginning.
  EXPECT_TRUE(picked[0].startsWith(QStringLiteral("FAK{#}"))) << picked[0].toStdString();
  // Only the elective of block FAK is left.
  EXPECT_EQ(printed, (QStringList{"Protokół zaliczeń", "100006 Szymańska | 20242 | fakultet - Historia sztuki | 1,50 | zal "}))
      << printed.join(u'\n').toStdString();
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  // Events are processed after Release so that a deferred deletion of the form is done before
  // TearDown frees the main window.
  form->Release();
  UiTest::ProcessEvents();
}

// The two-semester means and the room hour grid printed together from the
// register's print: the means' page answered inside the didactics window,
// the grid's semester through the semester question.
TEST_P(MonitDidMenuServerTest, TheMeansPageAndTheRoomGridPrintFromTheMenu) {
  // The room grid asks for its semester through this hook, which answers 20232 at once, so no
  // semester window comes up in the list of shown windows.
  SetChooseSemesterHook([](const QString&, const QString&, const QString&, const QString&, const QString&,
                           const QString&, bool, QString& AResult) { AResult = QStringLiteral("20232"); });
  // A guard, because a failed ASSERT returns early and the hook would otherwise stay set for the
  // next test.
  auto unhook = qScopeGuard([] { SetChooseSemesterHook(nullptr); });
  TfrmDataShare* form = OpenRegister();
  ASSERT_NE(form, nullptr);
  QStringList shown, printed;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    shown << AForm.ClassName();
    UiTest::ProcessEvents();
    if (auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(&AForm)) {
      for (int r = 0; r < chooser->ReportList->RowCount(); ++r) {
        const QString name = chooser->ReportList->Cells(2, r).trimmed();
        if (!chooser->ReportList->IsHeader(r) && (name == QStringLiteral("Wydruk dydaktyczny - średnie dwóch semestrów (demo)") ||
                                                  name == QStringLiteral("Wydruk dydaktyczny - siatka godzin sal (demo)")))
          chooser->ToggleMark(r);
      }
      chooser->btnPrintClick();
    } else if (auto* did = dynamic_cast<TfrmMonitDid*>(&AForm)) {
      // The combo boxes belong to the page of this kind and are found by name. They are set by
      // key, not by position, so the order of their items does not matter.
      for (const auto& [combo, key] : {std::pair{"ocbSem1", "20242"}, std::pair{"ocbSem2", "20251"},
                                       std::pair{"ocbMean1", "MEAN1"}, std::pair{"ocbMean2", "MEAN2"}})
        if (auto* c = dynamic_cast<TLigComboBox*>(did->FindComponent(QString::fromLatin1(combo))))
          c->SelectItemByKey(QString::fromLatin1(key));
      UiTest::ProcessEvents();
      Grab(AForm, QStringLiteral("frmMonitDid-pMultiSemMean"));
      did->btnOK->Click();
      if (did->ModalResult() == mrNone) did->SetModalResult(mrCancel);
    } else if (auto* reports = dynamic_cast<TfrmReports*>(&AForm)) {
      printed = PrintedLines(reports);
      Grab(AForm, QStringLiteral("frmReports-lists"));
      AForm.SetModalResult(mrCancel);
    } else {
      AForm.SetModalResult(mrCancel);
    }
  });
  form->frameDataShare->navDataShare->Button(onbPrint)->Click();
  UiTest::ProcessEvents();
  // Two templates are marked but one didactics window is shown: the means ask through their page,
  // the grid through the hook.
  EXPECT_EQ(shown, (QStringList{"TfrmReportsChooseTemplate", "TfrmMonitDid", "TfrmReports"}));
  // Single lines are looked for, so other rows of the two databases do not disturb the test. In
  // the expected grid rows the last number is the second less the first: 40 - 22 = 18 and -191 -
  // (-200) = 9.
  for (const QString& line : {QStringLiteral("Średnie semestrów 20242 i 20251"),
                              QStringLiteral("100901 Alicja | 4.5 | 4.5"), QStringLiteral("100902 Barbara |  | 3"),
                              QStringLiteral("Siatka godzin sal, semestr 20232"),
                              QStringLiteral("SG/S1 | 2 3 07:00-08:30 | SGP-001 | -200 -191 9"),
                              QStringLiteral("SG/S1 | 1 1 08:00-09:30 | SGP-001 | 22 40 18")})
    EXPECT_TRUE(printed.contains(line)) << line.toStdString() << "\n" << printed.join(u'\n').toStdString();
  // The rooms without meetings come after those with meetings.
  EXPECT_EQ(printed.value(printed.size() - 1), QStringLiteral("SG/S0 | --- --- ------- | --- | --- --- ---"));
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  form->Release();
  UiTest::ProcessEvents();
}

// The class register, the plan of classes (its page answered and its file
// written) and the course list (its page answered) printed together from
// the register's print.
TEST_P(MonitDidMenuServerTest, TheRegisterThePlanAndTheCourseListPrintFromTheMenu) {
  TfrmDataShare* form = OpenRegister();
  ASSERT_NE(form, nullptr);
  // Holds the exported plan and deletes it with the directory at the end of the test, so the file
  // has to be checked before that.
  QTemporaryDir dir;
  const QString html = dir.filePath(QStringLiteral("plan_zaj.html"));
  QStringList shown, pages, printed;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    shown << AForm.ClassName();
    UiTest::ProcessEvents();
    if (auto* chooser = dynamic_cast<TfrmReportsChooseTemplate*>(&AForm)) {
      for (int r = 0; r < chooser->ReportList->RowCount(); ++r) {
        const QString name = chooser->ReportList->Cells(2, r).trimmed();
        if (!chooser->ReportList->IsHeader(r) &&
            (name == QStringLiteral("Wydruk dydaktyczny - dzienniczek zajęć (demo)") ||
             name == QStringLiteral("Wydruk dydaktyczny - ogólny plan zajęć (demo)") ||
             name == QStringLiteral("Wydruk dydaktyczny - lista kursów (demo)")))
          chooser->ToggleMark(r);
      }
      chooser->btnPrintClick();
    } else if (auto* did = dynamic_cast<TfrmMonitDid*>(&AForm)) {
      // Both pages come in a window of the same class, so the component found in it tells which
      // one is being answered.
      if (did->FindComponent(QStringLiteral("opOgPlanZaj"))) {
        pages << QStringLiteral("opOgPlanZaj");
        // Each box is checked and then its handler, if it has one, is called by hand, so the page
        // reacts to the new state before its path is filled in and OK is clicked.
        for (const char* b : {"ocbStudents", "ocbOfrRem", "chbPlanExport"})
          if (auto* box = dynamic_cast<TLigCheckBox*>(did->FindComponent(QString::fromLatin1(b)))) {
            box->SetChecked(true);
            if (box->OnClick) box->OnClick(box);
          }
        if (auto* path = dynamic_cast<TLigEdit*>(did->FindComponent(QStringLiteral("ePath")))) path->SetText(html);
        Grab(AForm, QStringLiteral("frmMonitDid-opOgPlanZaj"));
      } else if (did->FindComponent(QStringLiteral("opListaKursow"))) {
        pages << QStringLiteral("opListaKursow");
        Grab(AForm, QStringLiteral("frmMonitDid-opListaKursow"));
      }
      did->btnOK->Click();
      if (did->ModalResult() == mrNone) did->SetModalResult(mrCancel);
    } else if (auto* reports = dynamic_cast<TfrmReports*>(&AForm)) {
      printed = PrintedLines(reports);
      Grab(AForm, QStringLiteral("frmReports-units"));
      AForm.SetModalResult(mrCancel);
    } else {
      AForm.SetModalResult(mrCancel);
    }
  });
  form->frameDataShare->navDataShare->Button(onbPrint)->Click();
  UiTest::ProcessEvents();
  // Three templates are marked, but just the plan and the course list have a page counted here.
  EXPECT_EQ(pages.size(), 2) << shown.join(u',').toStdString();
  EXPECT_EQ(shown.last(), QStringLiteral("TfrmReports"));
  // Joined into one text so that a part of a printed line is enough for a match, as with "dr hab.
  // Nowak Anna (T002)".
  const QString text = printed.join(u'\n');
  // The register of every entry and of the class without one, the plan
  // with the course of two units counted once, the course with its forms.
  for (const QString& line :
       {QStringLiteral("Dzienniczek zajęć: dr Kowalski Jan (T001)"), QStringLiteral("dr hab. Nowak Anna (T002)"),
        QStringLiteral("DZD-001 | Średniowa Alicja |4 |4.5 | T001 dr Kowalski Jan"),
        QStringLiteral("DZD-001 | Średniowa Barbara | |3.5 | T001 dr Kowalski Jan"),
        QStringLiteral("DZD-002 |  | | | T001 dr Kowalski Jan"),
        QStringLiteral("DZD-002 | Dzienniki i plany zajęć | 30.0 | Jan Kowalski |2     0     0     2"),
        QStringLiteral("DZD01 | Dzienniki i plany zajęć | W:30h:4pk,  C:15h:2pk | W:E  C:Z| 1 2 | ?")})
    EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
  EXPECT_TRUE(QFile::exists(html));
  EXPECT_EQ(Msgs->Boxes(), QStringList());
  form->Release();
  UiTest::ProcessEvents();
}

// Bool() gives false and true, so each test runs twice, once for each database; Postgres() tells a
// test which one it has.
INSTANTIATE_TEST_SUITE_P(Db, MonitDidMenuServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
