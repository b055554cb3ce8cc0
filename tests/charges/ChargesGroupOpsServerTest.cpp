// The charges window's group operations on both databases: the group menu
// against its golden dump for the plain school and the schools with items
// of their own, every selection item refused without a selection, the
// scholarship points, the income and family incomes, the move of the next
// year's incomes (all or nothing), the applications (granted, copied,
// made from the charges), the interest and arrears runs over the selection,
// and the refund of an overpayment in one transaction.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QScopeGuard>

#include "charges/Charges.Units.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesGroupOpers.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/reports/taChargesExportChrg.h"
#include "charges/reports/taStatsCustom.h"
#include "recruitment/statistics/taStatistics.h"
#include "charges/reports/taWizExportCharges.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigMemo.h"
#include "Components/edits/LigLabel.h"
#include "platform/ui/TreeView.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/monit/LigAdvPages.h"
#include <QMenu>
#include "Components/edits/LigEdit.h"
#include "Components/filters/LigDatePicker.h"
#include "platform/core/CodePages.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Charges.h"
#include "shell/tools/taTools_ListMessaging.h"
#include "foundation/table/DbTable.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/charges/ChargesListSteps.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/SilentReportsChooser.h"

namespace {

// The menu as lines: the caption, the name, the hint, and the hidden and
// disabled marks, sub-items indented.
void DumpMenu(const TMenuItem* AItem, int ADepth, QStringList& ALines) {
  // The walk is depth first: an item's line is added before the lines of its sub-items, and each
  // level indents by two more spaces, so an item at depth 2 starts after four. The golden text
  // depends on this order and on the fixed order of name, hint and marks within a line, so a
  // change here means a new golden.
  for (int i = 0; i < AItem->Count(); ++i) {
    const TMenuItem* m = AItem->Items(i);
    QString line = QString(ADepth * 2, u' ') + m->Caption();
    if (!m->Name().isEmpty()) line += QStringLiteral(" [") + m->Name() + u']';
    if (!m->Hint.isEmpty()) line += QStringLiteral(" {") + m->Hint + u'}';
    if (!m->Visible()) line += QStringLiteral(" (hidden)");
    if (!m->Enabled()) line += QStringLiteral(" (disabled)");
    ALines << line;
    DumpMenu(m, ADepth + 1, ALines);
  }
}

// A picture of a window or menu into TARVO_GRAB_DIR when it is set.
void SaveGrab(const QImage& AShot, const QString& AName) {
  // The picture is checked even when no folder is set, so a window that cannot be drawn fails the
  // test in a plain run as well.
  EXPECT_FALSE(AShot.isNull()) << AName.toStdString();
  // qgetenv gives an empty array both for an unset variable and for one set to nothing; in either
  // case no file is written.
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    AShot.save(QDir(QString::fromLocal8Bit(dir)).filePath(AName));
}

// Searches by object name, not by caption, through the whole tree below AItem. An item is tested
// before its own sub-items, so with a duplicate name the first in menu order wins. Null means that
// no item at any depth has the name.
TMenuItem* FindItem(const TMenuItem* AItem, const QString& AName) {
  for (int i = 0; i < AItem->Count(); ++i) {
    TMenuItem* m = AItem->Items(i);
    if (m->Name() == AName) return m;
    // The first hit ends the search at once; without the null check here, the first item without a
    // match below it would end the loop and its later siblings would not be looked at.
    if (TMenuItem* found = FindItem(m, AName)) return found;
  }
  return nullptr;
}

// Fixture for the tests that open the charges window. SetUp builds the process-wide state the
// window reads: settings, grid hooks, dictionaries and the charges unit. TearDown takes it apart.
// Tests of one process share these globals, so whatever a test changes in them has to be put back
// here or by a guard in the test.
class ChargesGroupOpsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal check inside the base SetUp only leaves that function, not this one. Without this
    // test the lines below would go on working without a login.
    if (HasFatalFailure()) return;
    // The settings object may already exist in the process. The flag remembers whether it was
    // created here, so that TearDown frees only what this fixture made.
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    SavedSchool = TASettings()->SchoolName;
    InstallUniversalGridHooks();
    // The dictionaries are singletons that outlive a test. They are emptied and refreshed before
    // the window reads them, since entries kept from an earlier test could come from the other
    // database.
    TDicLibrary::Instance().Clear();
    TPseudoDicLibrary::Instance().Refresh();
    DirectOk("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE REC_KIND IS NULL");
    InitializeChargesUnit();
    // Many tests compare the full list of message boxes, so whatever the login and the steps above
    // have shown must not be in it.
    Msgs->Clear();
  }
  // GoogleTest calls TearDown even when SetUp stopped at a fatal failure. That is why the window
  // and the settings are tested for null before they are used here.
  void TearDown() override {
    if (Main) {
      // The application must let go of the main window before it is freed, otherwise it would keep
      // a pointer to a deleted object.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    // The interest test puts lambdas here that capture its local variables by reference and sets
    // no guard of its own. Left in place they would refer to variables that no longer exist.
    ChargeInterestPluginHook = nullptr;
    ChargeRunPluginHook = nullptr;
    FinalizeChargesUnit();
    // A test stopped by a fatal check may not have reached its own clearing, and the scripted
    // errors would then hit the requests of the next test.
    Server->Control("script-clear");
    if (TASettings()) TASettings()->SchoolName = SavedSchool;
    // The refund test ends with this setting at '0'. The row is put right before the settings
    // cache is cleared in the next line, so that the next reader gets 20 again.
    Direct(QStringLiteral("UPDATE G_SETTINGS SET SETT_VALUE = '20' WHERE SETT_NAME = 'CHARGEBACK_CHRG' AND USER_CD = 0"));
    TSettings::Clear();
    // This comes after the last use of TASettings() in the function, because the school name above
    // is still written into the object.
    if (OwnSettings) FreeTASettings();
    TPseudoDicLibrary::Instance().Refresh();
    // The base part goes last, since the statements above still use the server and the database
    // connection that it provides.
    LoggedInTest::TearDown();
  }
  // The defaults open the main list; the refund test passes another action and form kind to get
  // the payments list. Main is filled here and is freed by TearDown, so a test need not close the
  // window itself.
  TfrmChargesMainList* Open(const char* AAction = "acChrgMainList", int AKind = ChargesMainListFormKind) { return OpenChargesList(Main, AAction, AKind); }
  // The list narrowed to the students; all of them selected when asked.
  void OnlyStudents(TfrmChargesMainList* AForm, const QStringList& AIds, bool ASelect = true) {
    // The condition uses S, the alias of the students table. The list must not be empty, because
    // "S.ID in ()" is not valid SQL.
    AForm->FApplicationFilters = QStringLiteral("S.ID in (%1)").arg(AIds.join(u','));
    AForm->ApplyMainFilter();
    TLigGrid* g = AForm->FrameEwdStudentsList->gStudents;
    // The grid has to finish reading the narrowed list before rows are selected, or the selection
    // could be made over rows of the earlier list.
    SettleGrid(g);
    // With ASelect false the function selects nothing, but it does not remove a selection made
    // earlier either.
    if (ASelect) g->SelectAllRows();
  }
  void GoTo(TfrmChargesMainList* AForm, int AId) { GoToChargesStudent(AForm, AId); }
  // The value is placed between quotes in SQL text, so it has to be the spelling of false that the
  // database in use stores: f for PostgreSQL and N for the other one.
  QString No() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  // Text that is not a number reads as 0.0, and so does the empty result of a SUM over no rows.
  // The refund test relies on this when it expects "0/0" before any refund exists.
  double Number(const QString& ASql) { return DirectValue(ASql).toDouble(); }
  // toInt takes whole numbers only and gives 0 for anything else, so the statement should return a
  // COUNT or another whole number.
  int Count(const QString& ASql) { return DirectValue(ASql).toInt(); }
  // Compares the lines with a stored text, byte for byte in UTF-8. A golden that cannot be opened
  // counts as an empty text, so a missing file fails the test and does not pass unnoticed.
  void CheckGolden(const QString& AName, const QStringList& ALines) {
    const QString golden = QStringLiteral(TARVO_CHARGES_GOLDEN_DIR "/") + AName;
    QFile g(golden);
    const QString want = g.open(QIODevice::ReadOnly) ? QString::fromUtf8(g.readAll()) : QString();
    // The last line gets a line feed too, so the stored file has to end with exactly one.
    const QString got = ALines.join(u'\n') + u'\n';
    EXPECT_EQ(got.toStdString(), want.toStdString()) << golden.toStdString();
    if (got != want) {
      // On a difference the produced text is left in the temporary folder under the golden's own
      // file name, ready to be compared with it. Both databases use the same name when they share
      // a golden, so the later failure overwrites the earlier text.
      QFile actual(QDir::temp().filePath(QFileInfo(golden).fileName()));
      if (actual.open(QIODevice::WriteOnly)) actual.write(got.toUtf8());
    }
  }

  TfrmMain* Main = nullptr;
  bool OwnSettings = false;
  QString SavedSchool;
};

// ---------------------------------------------------------------- without a server

TEST(ChargesArrearsDayTest, TheLastThreeDaysTakeTheirOwnMonth) {
  // A day among the last three of its month gives the end of that month, any earlier day the end
  // of the month before. April has 30 days, so its last three are 28, 29 and 30, and 28 April
  // gives 30 April. 28 January is the fourth from the end, so it goes back across the year to 31
  // December.
  struct TCase {
    QDate Day, Want;
  } cases[] = {
      {QDate(2026, 1, 29), QDate(2026, 1, 31)},  // 31-day month: 29th is among its last three
      {QDate(2026, 1, 28), QDate(2025, 12, 31)},
      {QDate(2026, 1, 31), QDate(2026, 1, 31)},
      {QDate(2026, 2, 26), QDate(2026, 2, 28)},
      {QDate(2026, 2, 25), QDate(2026, 1, 31)},
      {QDate(2028, 2, 27), QDate(2028, 2, 29)},  // a leap February
      {QDate(2026, 4, 28), QDate(2026, 4, 30)},
      {QDate(2026, 3, 1), QDate(2026, 2, 28)},
  };
  for (const TCase& c : cases) EXPECT_EQ(ChargesArrearsDay(c.Day), c.Want) << c.Day.toString().toStdString();
}

// The argument chooses the export and anything past the last one, here 3, gives an empty list. For
// 1 and 2 the whole list is compared, so the order of the lines counts as well; for 0 only the
// length and the last line are fixed.
TEST(ChargesMonitExportParamsTest, TheThreeExportsParameterLines) {
  EXPECT_EQ(ChargesMonitExportParams(0).size(), 12);
  EXPECT_EQ(ChargesMonitExportParams(0).last(), "Export_Format=1");
  EXPECT_EQ(ChargesMonitExportParams(1),
            (QStringList{"type=LISTA_STYPENDIALNA", "wintitle=Generuj przelewy świadczeń (PKO BP)", "charges=multi",
                         "chrg_select=1", "def_status=N", "PAY_METH_ROR=1", "Export_Format=PKOBP"}));
  EXPECT_EQ(ChargesMonitExportParams(2),
            (QStringList{"type=LISTA_STYPENDIALNA", "wintitle=Generuj przelewy świadczeń (MultiCash)", "charges=multi",
                         "def_status=N", "PAY_METH_ROR=1", "Export_Format=MULTICASH"}));
  EXPECT_TRUE(ChargesMonitExportParams(3).isEmpty());
}

// ---------------------------------------------------------------- the menu

TEST_P(ChargesGroupOpsServerTest, TheGroupMenuAndItsSchoolItemsAgainstTheGolden) {
  QStringList lines;
  for (const char* school : {"Akademia Testowa", "Politechnika Harleska", "PWSZ Drovel"}) {
    // The name is set before the window is opened, and each round opens a window of its own, so
    // the dump shows the menu as it is built for that school. TearDown puts the earlier name back.
    TASettings()->SchoolName = QString::fromUtf8(school);
    TfrmChargesMainList* form = Open();
    ASSERT_NE(form, nullptr);
    lines << QStringLiteral("== ") + QString::fromUtf8(school);
    DumpMenu(form->pmChrgOpers->Items(), 0, lines);
    // The window is freed and its pending events are handled before the next school's window
    // opens, so that two of them never exist side by side.
    form->Free();
    UiTest::ProcessEvents();
  }
  CheckGolden(QStringLiteral("charges-group-menu.txt"), lines);
}

// The payer kind decides about two of the items. The points item serves as the control: it stays
// enabled for the four kinds, which shows that the switch does not simply turn off the whole menu.
TEST_P(ChargesGroupOpsServerTest, GroupAddAndRemovalAreOfferedOnTheStudentListOnly) {
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  TMenuItem* add = FindItem(form->pmChrgOpers->Items(), QStringLiteral("acGroupAddChrg"));
  TMenuItem* remove = FindItem(form->pmChrgOpers->Items(), QStringLiteral("acGroupRemvChrg"));
  TMenuItem* points = FindItem(form->pmChrgOpers->Items(), QStringLiteral("acGroupClearStipPoints"));
  ASSERT_TRUE(add && remove && points);
  // Index of the payer kind list: students, teachers, firms, candidates.
  for (const auto& [index, students] : {std::pair{1, false}, {2, false}, {3, false}, {0, true}}) {
    SCOPED_TRACE(index);
    // Students come last in the list of cases, so the loop also shows that the two items come back
    // after they have been disabled.
    form->cbChargesWHO->SetItemIndexCh(index);
    UiTest::ProcessEvents();
    EXPECT_EQ(add->Enabled(), students);
    EXPECT_EQ(remove->Enabled(), students);
    EXPECT_TRUE(points->Enabled());
  }
  // A disabled item does nothing when clicked.
  form->cbChargesWHO->SetItemIndexCh(3);
  // The loop ended with students, where both items are enabled, so another kind is chosen before
  // the clicks. Nothing is selected in the list, so a click that got through would at least show
  // the warning about the missing selection.
  UiTest::ProcessEvents();
  Msgs->Clear();
  add->Click();
  remove->Click();
  EXPECT_TRUE(Msgs->Boxes().isEmpty());
}

// Each of these items acts on the marked students. With none marked it must stop at one warning,
// before any question is asked or any statement is sent.
TEST_P(ChargesGroupOpsServerTest, EverySelectionItemRefusesWithoutASelection) {
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  OnlyStudents(form, {"12", "13"}, false);
  // The list must hold rows, otherwise the refusals below could be due to an empty list and not to
  // the missing selection.
  ASSERT_GT(form->FrameEwdStudentsList->gStudents->CachedRowsCurrent(), 0);
  // Several of the items delete, copy or change applications. The row count before and after shows
  // that the clicks neither added nor removed one.
  const int before = Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION"));
  for (const char* name :
       {"acGroupAddChrg", "acGroupRemvChrg", "acGroupClearStipPoints", "acCountInterests", "acPrintArrear",
        "acCopyBenefits", "acPayOutBenefits", "mniDeleteApplications", "mniClearIncomeCurrent", "mniClearIncomeNext",
        "mniClearFamilyIncomesCurrent", "mniClearFamilyIncomesNext", "mniMoveIncome", "mniSetGranted",
        "mniCopyApplications"}) {
    SCOPED_TRACE(name);
    TMenuItem* item = FindItem(form->pmChrgOpers->Items(), QString::fromLatin1(name));
    ASSERT_NE(item, nullptr);
    Msgs->Clear();
    item->Click();
    // The whole list of boxes is compared, so a confirmation question shown before or after the
    // warning would fail the check too.
    EXPECT_EQ(Msgs->Boxes(), QStringList{QStringLiteral("warning: ") + ChargesNoSelectionText()});
  }
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION")), before);
}

// ---------------------------------------------------------------- the group add

// With a date range the list reads the students through their charges, a
// student once per charge in the range; the group add still bills each
// marked student once, for one marked student and for three.
TEST_P(ChargesGroupOpsServerTest, AGroupAddBillsEachMarkedPayerOnce) {
  const QStringList ids{"21", "22", "23"};
  const QString marker = QStringLiteral("Grupowo raz");
  // The same clearing runs before and after the test: before, so that charges already held by
  // these students do not count, and after, however the test ends. C_MAIN is cleared along with
  // C_DETAILS because saving a charge may leave rows in both.
  const auto cleanUp = [&] {
    Direct(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID IN (%1)").arg(ids.join(u',')));
    Direct(QStringLiteral("DELETE FROM C_MAIN WHERE WHO = 1 AND WHO_ID IN (%1)").arg(ids.join(u',')));
  };
  cleanUp();
  const auto done = qScopeGuard(cleanUp);
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE ID IN (%1)").arg(ids.join(u',')));
  // Student 21 has two charges in March, the others one each.
  for (const QString& who : {ids[0], ids[0], ids[1], ids[2]})
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_UNPAID, AMOUNT_DEDUCTED, "
                            "AMOUNT_TOTAL, AMOUNT_PAYED, PAYED, DATE_TO, DESCR) VALUES (1, %1, 10, 50, 0, 0, 50, 0, "
                            "'%2', '2026-03-10', 'Marzec')")
                 .arg(who, No()));
  // The summary printout chooses no template.
  SetReportsChooserFactory([](TComponent*, const QString&, const QString&, bool) {
    return std::unique_ptr<IReportsChooser>(new TSilentReportsChooser);
  });
  // The factory is global, so it is reset by a guard and not by a line at the end, which a fatal
  // check would skip.
  const auto noChooser = qScopeGuard([] { SetReportsChooserFactory(nullptr); });
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  // Turning off the full range is what brings the list into the mode described above. March then
  // gives four rows for three students: two for student 21 and one each for 22 and 23.
  form->orfDates->SetFullRange(false);
  form->orfDates->SetDateFrom(EncodeDate(2026, 3, 1));
  form->orfDates->SetDateTo(EncodeDate(2026, 3, 31));
  int opened = 0;
  // GroupAddCharges opens modal windows and does not return before they are closed. The responder
  // is called with each of them and plays the user; it has to exist before the call and stay alive
  // through both cases.
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    // The group editor; an extra charge's own editor is cancelled.
    auto* ae = dynamic_cast<TfrmChargeAE*>(&AForm);
    // Only the editor in its group mode is filled in. Anything else that opens is cancelled, which
    // keeps a stray window from blocking the run.
    if (!ae || !ae->GroupAdd) {
      AForm.SetModalResult(mrCancel);
      return;
    }
    ++opened;
    // Closed whatever the checks met.
    const auto close = qScopeGuard([ae] {
      // If saving was refused, the result is still mrNone and the modal loop would never end. A
      // result set by a successful save is left as it is.
      if (ae->ModalResult() == mrNone) ae->SetModalResult(mrCancel);
    });
    UiTest::ProcessEvents();
    // The editor has its own grid of the marked payers. It must have finished reading before the
    // charge is saved for them.
    SettleGrid(ae->ogGroup);
    ae->ocbChargeType->SelectItemByKey(QStringLiteral("10"));
    ae->dtDateTo->SetDateText(QStringLiteral("2026-04-15"));
    ae->eAmount->SetText(QStringLiteral("33,33"));
    ae->eAmountTotal->SetText(QStringLiteral("33,33"));
    ae->eDescr->SetText(marker);
    // The flag is set directly and the update handler is called by hand, so the state of the save
    // button is current when it is checked in the line after.
    ae->FModified = true;
    ae->acButtonSaveUpdate();
    EXPECT_TRUE(ae->btnSave->Enabled());
    ae->acButtonSaveExecute();
    // A save that goes through sets the modal result, so mrNone here means the editor refused. The
    // message boxes are printed because they hold the reason.
    EXPECT_NE(ae->ModalResult(), mrNone) << Msgs->Boxes().join(u'\n').toStdString();
  });
  // The description typed in the editor separates the new charges from the ones inserted at the
  // start, which are called 'Marzec'.
  const auto billed = [&](const QString& AWho) {
    return Count(QStringLiteral("SELECT COUNT(*) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = %1 AND DESCR = '%2'")
                     .arg(AWho, marker));
  };
  struct TCase {
    QStringList Marked;
    QList<int> Billed;
  } cases[] = {{{ids[0]}, {1, 0, 0}}, {ids, {2, 1, 1}}};
  // Nothing is deleted between the cases, so the expected counts add up. The first marks only
  // student 21 and gives 1, 0, 0; the second marks all three and gives 2, 1, 1. If the two March
  // rows of student 21 were billed separately, the first case would already give 2.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Marked.join(u',').toStdString());
    OnlyStudents(form, c.Marked);
    Msgs->Clear();
    form->GroupOperations->GroupAddCharges();
    EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join(u'\n').toStdString();
    for (int i = 0; i < ids.size(); ++i) EXPECT_EQ(billed(ids[i]), c.Billed[i]) << ids[i].toStdString();
  }
  // One editor per case: three marked students are billed through a single window, not through one
  // window each.
  EXPECT_EQ(opened, 2);
  // The whole row of one of them: the amounts as typed, the rest as a new charge has it.
  const auto column = [&](const char* AColumn) {
    // Student 22 was marked only in the second case and so has exactly one row with this
    // description; student 21 has two and would not give a single value.
    return DirectValue(QStringLiteral("SELECT %1 FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = %2 AND DESCR = '%3'")
                           .arg(QLatin1String(AColumn), ids[1], marker))
        .trimmed();
  };
  // The amount was typed as 33,33 with a decimal comma and has to arrive in the database as 33.33.
  for (const auto& [name, value] : {std::pair{"AMOUNT", 33.33}, {"AMOUNT_TOTAL", 33.33}, {"AMOUNT_PAYED", 0.0},
                                    {"AMOUNT_UNPAID", 0.0}, {"AMOUNT_DEDUCTED", 0.0}, {"CHRG_TYPE", 10.0}})
    EXPECT_DOUBLE_EQ(column(name).toDouble(), value) << name;
  for (const char* name : {"PAYED", "DELETED", "ADVP"}) EXPECT_EQ(column(name), No()) << name;
}

// ---------------------------------------------------------------- points and incomes

TEST_P(ChargesGroupOpsServerTest, PointsAndIncomesOfTheSelectedStudents) {
  // Students 12 and 13 are the chosen ones. Student 14 gets the same starting values but is never
  // passed on, so a statement that forgets its condition on the student shows up in his figures.
  const QStringList chosen{"12", "13"};
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET STIP_POINTS = 7.5, INCOME = 1200, INCOME2 = 1500 WHERE ID IN (12, 13, 14)"));
  DirectOk(QStringLiteral("DELETE FROM C_STIP_POINTS WHERE STUD_ID IN (12, 13, 14)"));
  DirectOk(QStringLiteral("DELETE FROM C_INCOMES WHERE STUD_ID IN (12, 13, 14)"));
  const auto cleanUp = qScopeGuard([this] {
    Direct(QStringLiteral("DELETE FROM C_STIP_POINTS WHERE STUD_ID IN (12, 13, 14)"));
    Direct(QStringLiteral("DELETE FROM C_INCOMES WHERE STUD_ID IN (12, 13, 14)"));
    Direct(QStringLiteral("UPDATE E_STUDENTS SET STIP_POINTS = NULL, INCOME = NULL, INCOME2 = NULL WHERE ID IN (12, 13, 14)"));
  });
  for (const char* id : {"12", "13", "14"}) {
    DirectOk(QStringLiteral("INSERT INTO C_STIP_POINTS (STUD_ID, POINTS_TYPE, POINTS) VALUES (%1, 1, 4)").arg(id));
    // Year 0 is the current year and year 1 the next. The amounts differ, 1000 against 2000, so
    // that clearing the wrong year cannot give the expected sums.
    for (int year : {0, 1})
      DirectOk(QStringLiteral("INSERT INTO C_INCOMES (STUD_ID, I_YEAR, I_NAME, I_KINSHIP, TAX1, TAX2, I_SUM, PERIOD) "
                              "VALUES (%1, %2, 'Matka %1/%2', 'matka', %3, 10, %3, 10)")
                   .arg(id)
                   .arg(year)
                   .arg(year == 0 ? 1000 : 2000));
  }
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  OnlyStudents(form, chosen);
  TChargesGroupOperations& ops = *form->GroupOperations;

  // A failure at the second table: neither table changes.
  for (const char* pattern : {"*UPDATE C_STIP_POINTS*", "*UPDATE c_stip_points*"})
    Script(QStringLiteral("02"), QLatin1String(pattern), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  Msgs->Clear();
  // The operation writes E_STUDENTS and then C_STIP_POINTS. Only the second is refused, so the
  // first has to be rolled back: the points stay at 7.5 for both students and the detail rows
  // still add up to 2 * 4 = 8. The refusal is scripted in two spellings because it matches the
  // text of the statement, letter case included.
  EXPECT_FALSE(ops.ClearStipPoints(QStringLiteral("Grupowe usuwanie punktów stypendialnych")));
  // The script has to go before the next call, which sends the same statements and is expected to
  // succeed.
  Server->Control("script-clear");
  EXPECT_FALSE(Msgs->Of("error").isEmpty());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE ID IN (12, 13) AND STIP_POINTS = 7.5")), 2);
  EXPECT_EQ(Number(QStringLiteral("SELECT SUM(POINTS) FROM C_STIP_POINTS WHERE STUD_ID IN (12, 13)")), 8.0);

  // The points: emptied in both tables, the third student untouched.
  Msgs->Clear();
  EXPECT_TRUE(ops.ClearStipPoints(QStringLiteral("Grupowe usuwanie punktów stypendialnych")));
  EXPECT_EQ(Msgs->Of("info"),
            QStringList{"Operacja [b]Grupowe usuwanie punktów stypendialnych[/b] zakończona powodzeniem."});
  // The two tables are emptied differently: the column of the student becomes NULL, while the
  // detail rows stay in place and their points add up to 0.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM E_STUDENTS WHERE ID IN (12, 13) AND STIP_POINTS IS NULL")), 2);
  EXPECT_EQ(Number(QStringLiteral("SELECT STIP_POINTS FROM E_STUDENTS WHERE ID = 14")), 7.5);
  EXPECT_EQ(Number(QStringLiteral("SELECT SUM(POINTS) FROM C_STIP_POINTS WHERE STUD_ID IN (12, 13)")), 0.0);
  EXPECT_EQ(Number(QStringLiteral("SELECT POINTS FROM C_STIP_POINTS WHERE STUD_ID = 14")), 4.0);

  // This year's income: INCOME to 0, INCOME2 stays; then the next year's.
  EXPECT_TRUE(ops.ClearIncomeOf(chosen, 0));
  EXPECT_EQ(Number(QStringLiteral("SELECT SUM(INCOME) FROM E_STUDENTS WHERE ID IN (12, 13)")), 0.0);
  // The second argument chooses the column: 0 is INCOME and 1 is INCOME2. The untouched column
  // still gives 2 * 1500 = 3000.
  EXPECT_EQ(Number(QStringLiteral("SELECT SUM(INCOME2) FROM E_STUDENTS WHERE ID IN (12, 13)")), 3000.0);
  EXPECT_EQ(Number(QStringLiteral("SELECT INCOME FROM E_STUDENTS WHERE ID = 14")), 1200.0);
  // From the menu: a refused update is reported and changes nothing; then
  // the next year's income cleared and the success said.
  for (const char* pattern : {"*INCOME2 = 0*", "*income2 = 0*"})
    Script(QStringLiteral("02"), QLatin1String(pattern), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  Msgs->Clear();
  Msgs->Answers = {true};
  // ClearIncome is the way from the menu: it takes the marked students, asks for confirmation,
  // which the prepared answer accepts, and reports the outcome. ClearIncomeOf above takes the
  // students as an argument and gives its outcome as the return value.
  ops.ClearIncome(1);
  Server->Control("script-clear");
  // Only the presence of this text is checked, since the refused statement may add an error box of
  // its own.
  EXPECT_TRUE(Msgs->Of("error").contains(
      QStringLiteral("Wystąpił problem podczas wykonywania operacji [b]Wyczyść dochód z roku przyszłego[/b]")))
      << Msgs->Boxes().join(u'|').toStdString();
  EXPECT_EQ(Number(QStringLiteral("SELECT SUM(INCOME2) FROM E_STUDENTS WHERE ID IN (12, 13)")), 3000.0);
  Msgs->Clear();
  Msgs->Answers = {true};
  ops.ClearIncome(1);
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Operacja [b]Wyczyść dochód z roku przyszłego[/b] zakończona powodzeniem."});
  EXPECT_EQ(Number(QStringLiteral("SELECT SUM(INCOME2) FROM E_STUDENTS WHERE ID IN (12, 13)")), 0.0);
  EXPECT_EQ(Number(QStringLiteral("SELECT INCOME2 FROM E_STUDENTS WHERE ID = 14")), 1500.0);

  // The next year's family incomes cleared: amounts 0, 12 months, this
  // year's rows as they were.
  EXPECT_TRUE(ops.ClearFamilyIncomesOf(chosen, 1));
  EXPECT_EQ(Number(QStringLiteral("SELECT SUM(TAX1 + TAX2 + I_SUM) FROM C_INCOMES WHERE STUD_ID IN (12, 13) AND I_YEAR = 1")), 0.0);
  // A cleared row is kept, not deleted, and its period goes from the inserted 10 to 12. Two rows
  // remain, one for each chosen student.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_INCOMES WHERE STUD_ID IN (12, 13) AND I_YEAR = 1 AND PERIOD = 12")), 2);
  EXPECT_EQ(Number(QStringLiteral("SELECT SUM(TAX1) FROM C_INCOMES WHERE I_YEAR = 0 AND STUD_ID IN (12, 13)")), 2000.0);
}

TEST_P(ChargesGroupOpsServerTest, MovingTheIncomeIsAllOrNothing) {
  const QStringList chosen{"12", "13"};
  DirectOk(QStringLiteral("DELETE FROM C_INCOMES WHERE STUD_ID IN (12, 13)"));
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET INCOME = 100, INCOME2 = 900 WHERE ID IN (12, 13)"));
  const auto cleanUp = qScopeGuard([this] {
    Direct(QStringLiteral("DELETE FROM C_INCOMES WHERE STUD_ID IN (12, 13)"));
    Direct(QStringLiteral("UPDATE E_STUDENTS SET INCOME = NULL, INCOME2 = NULL WHERE ID IN (12, 13)"));
  });
  for (const char* id : {"12", "13"}) {
    // The names tell the rows apart after the move: 'Stary' marks what was in the current year,
    // 'Nowy' what comes from the next. The NULL in TAX2 of the next year's row is there on purpose
    // for the check after the move.
    DirectOk(QStringLiteral("INSERT INTO C_INCOMES (STUD_ID, I_YEAR, I_NAME, TAX1, PERIOD) VALUES (%1, 0, 'Stary %1', 50, 12)").arg(id));
    DirectOk(QStringLiteral("INSERT INTO C_INCOMES (STUD_ID, I_YEAR, I_NAME, I_KINSHIP, TAX1, TAX2, PERIOD) VALUES "
                            "(%1, 1, 'Nowy %1', 'ojciec', 700, NULL, 11)")
                 .arg(id));
  }
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  TChargesGroupOperations& ops = *form->GroupOperations;
  // Packs three figures into one text so that one comparison covers them: old rows in the current
  // year, rows in the next year, and the sum of INCOME. Before the move that is 2 rows, 2 rows and
  // 2 * 100 = 200.
  const auto years = [this] {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM C_INCOMES WHERE STUD_ID IN (12, 13) AND I_YEAR = 0 AND I_NAME LIKE 'Stary%'")) +
           u'/' + DirectValue(QStringLiteral("SELECT COUNT(*) FROM C_INCOMES WHERE STUD_ID IN (12, 13) AND I_YEAR = 1")) + u'/' +
           DirectValue(QStringLiteral("SELECT SUM(INCOME) FROM E_STUDENTS WHERE ID IN (12, 13)"));
  };
  const QString before = years();
  // The second insert refused: neither year changes.
  Server->Control("script-clear");
  // The pattern names the row of student 13, so the rows of student 12 may already have been
  // replaced when the refusal comes. Those changes must be undone as well, not just the ones of
  // the student that failed.
  for (const char* pattern : {"*INSERT INTO C_INCOMES*Nowy 13*", "*INSERT INTO c_incomes*Nowy 13*"})
    Script(QStringLiteral("02"), QLatin1String(pattern), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  EXPECT_FALSE(ops.MoveIncomeOf(chosen));
  Server->Control("script-clear");
  EXPECT_EQ(years(), before);
  // The text above counts only the rows called 'Stary'. This count takes in all rows of the
  // current year, so a copy left behind by the failed move would make it 3 or more.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_INCOMES WHERE STUD_ID IN (12, 13) AND I_YEAR = 0")), 2);

  EXPECT_TRUE(ops.MoveIncomeOf(chosen));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_INCOMES WHERE STUD_ID IN (12, 13) AND I_YEAR = 0 AND I_NAME LIKE 'Stary%'")), 0);
  // The new rows carry over the name, kinship, amount and period of the next year. The NULL in
  // TAX2 must arrive as 0, which the comparison with 0 proves, since a NULL would not match it.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_INCOMES WHERE STUD_ID IN (12, 13) AND I_YEAR = 0 AND I_NAME LIKE 'Nowy%' "
                                 "AND I_KINSHIP = 'ojciec' AND TAX1 = 700 AND TAX2 = 0 AND PERIOD = 11")),
            2);
  // The next year's rows stay where they are: the move replaces the current year by a copy. INCOME
  // follows in the same way from INCOME2, which makes 2 * 900 = 1800.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_INCOMES WHERE STUD_ID IN (12, 13) AND I_YEAR = 1")), 2);
  EXPECT_EQ(Number(QStringLiteral("SELECT SUM(INCOME) FROM E_STUDENTS WHERE ID IN (12, 13)")), 1800.0);
}

// ---------------------------------------------------------------- applications

TEST_P(ChargesGroupOpsServerTest, ApplicationsGrantedCopiedAndMadeFromCharges) {
  const QString sems = DirectValue(QStringLiteral("SELECT MIN(CD) FROM DIC_SEM WHERE CD > 0"));
  const int src = sems.toInt();
  // The two lowest positive semester codes serve as source and destination. With only one semester
  // in the dictionary the result is empty and reads as 0, and the assertion below stops the test.
  const int dst = DirectValue(QStringLiteral("SELECT MIN(CD) FROM DIC_SEM WHERE CD > %1").arg(src)).toInt();
  ASSERT_GT(dst, src);
  DirectOk(QStringLiteral("DELETE FROM C_APPLICATION WHERE WHO_ID IN (12, 13, 14)"));
  const auto cleanUp = qScopeGuard([this] { Direct(QStringLiteral("DELETE FROM C_APPLICATION WHERE WHO_ID IN (12, 13, 14)")); });
  // The three students start with the same ungranted application in the source semester. Student
  // 14 is left out of the calls below and shows whether they keep to the students they are given.
  for (const char* id : {"12", "13", "14"})
    DirectOk(QStringLiteral("INSERT INTO C_APPLICATION (WHO, WHO_ID, CHRG_TYPE, SEM, POSITIVE, CYCLE, AMOUNT_GRANTED) "
                            "VALUES (1, %1, 2, %2, '%3', 3, 250)")
                 .arg(id)
                 .arg(src)
                 .arg(No()));
  // Student 13 already has one in the destination semester.
  DirectOk(QStringLiteral("INSERT INTO C_APPLICATION (WHO, WHO_ID, CHRG_TYPE, SEM, POSITIVE) VALUES (1, 13, 2, %1, '%2')")
               .arg(dst)
               .arg(No()));
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  TChargesGroupOperations& ops = *form->GroupOperations;

  // The choice holds what a user would set in the window for copying. The dates in it belong to
  // the new applications, while the cycle and the granted amount are taken from the source row.
  TChargesApplicationChoice copy;
  copy.Types = {2};
  copy.SemesterSrc = src;
  copy.SemesterDest = dst;
  copy.ApplicationDate = EncodeDate(2026, 10, 1);
  copy.DateFrom = EncodeDate(2026, 10, 1);
  copy.DateTo = EncodeDate(2027, 2, 28);
  EXPECT_TRUE(ops.CopyApplicationsOf({"12", "13"}, copy));
  // A cycle of 3 and an amount of 250 can only come from the source application, and the end of
  // the period only from the choice, so this one condition proves both origins.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE SEM = %1 AND WHO_ID = 12 AND CYCLE = 3 AND "
                                 "AMOUNT_GRANTED = 250 AND PERIOD_TO = '2027-02-28'")
                      .arg(dst)),
            1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE SEM = %1 AND WHO_ID = 13").arg(dst)), 1)
      << "the existing one is kept, none added";
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE SEM = %1 AND WHO_ID = 14").arg(dst)), 0);

  // Granted: the flag and the dates; a date already set stays without its
  // overwrite flag. Then not granted clears them.
  DirectOk(QStringLiteral("UPDATE C_APPLICATION SET APP_DATE = '2026-09-15' WHERE WHO_ID = 13 AND SEM = %1").arg(dst));
  TChargesApplicationChoice granted;
  granted.Choice = 1;
  granted.SemesterDest = dst;
  granted.DateFrom = EncodeDate(2026, 10, 5);
  granted.DateTo = EncodeDate(2027, 1, 31);
  granted.ApplicationDate = EncodeDate(2026, 10, 2);
  // Only the start date may be overwritten. Student 12 had 1 October from the copy and gets 5
  // October, while his application date stays at 1 October although the choice says the 2nd.
  granted.OvrDateFrom = true;
  EXPECT_TRUE(ops.SetGrantedOf({"12", "13"}, granted));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE SEM = %1 AND POSITIVE = '%2' AND "
                                 "PERIOD_FROM = '2026-10-05'")
                      .arg(dst)
                      .arg(True())),
            2);
  // Only the first ten characters are compared, because the text of a date column may go on with a
  // time of day.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT APP_DATE FROM C_APPLICATION WHERE WHO_ID = 13 AND SEM = %1").arg(dst)).left(10),
            "2026-09-15");
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT APP_DATE FROM C_APPLICATION WHERE WHO_ID = 12 AND SEM = %1").arg(dst)).left(10),
            "2026-10-01");
  // The same choice is used again with its dates still filled in. With Choice 0 they must be
  // ignored, and the dates of the application are emptied together with the flag.
  granted.Choice = 0;
  EXPECT_TRUE(ops.SetGrantedOf({"13"}, granted));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE WHO_ID = 13 AND SEM = %1 AND POSITIVE = '%2' "
                                 "AND PERIOD_FROM IS NULL AND APP_DATE IS NULL")
                      .arg(dst)
                      .arg(No())),
            1);

  // The deletes of the chosen semesters for the chosen students only.
  EXPECT_TRUE(ops.DeleteApplicationsOf({"12"}, QString::number(src)));
  // Three counts bound the delete: the chosen student and semester are gone, his other semester is
  // kept, and another student's application in the same semester is kept.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE WHO_ID = 12 AND SEM = %1").arg(src)), 0);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE WHO_ID = 12 AND SEM = %1").arg(dst)), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE WHO_ID = 14 AND SEM = %1").arg(src)), 1);
  EXPECT_FALSE(ops.DeleteApplicationsOf({"12"}, QStringLiteral("1) OR (1=1"))) << "codes are whole numbers";
}

TEST_P(ChargesGroupOpsServerTest, ApplicationsFromChargesOnePerStudentTypeAndSemester) {
  const QString sem = DirectValue(QStringLiteral("SELECT MAX(CD) FROM DIC_SEM"));
  // The charges below are dated on the first day of the semester, so they surely belong to it.
  // That needs a semester with a start date, hence the check for an empty value.
  const QString begin = DirectValue(QStringLiteral("SELECT SEMBEG FROM DIC_SEM WHERE CD = %1").arg(sem)).left(10);
  ASSERT_FALSE(begin.isEmpty());
  // Applications are made for benefits, so a type is needed whose INCOME flag is false; the lowest
  // positive code of that sort is taken.
  const QString benefit = DirectValue(QStringLiteral("SELECT MIN(CD) FROM C_CHRG_TYPE_MAIN WHERE INCOME = '%1' AND CD > 0").arg(No()));
  ASSERT_FALSE(benefit.isEmpty());
  // The applications of the semester are removed for everybody, since the run below is not limited
  // to the students of this test and an existing application could hide what it adds.
  DirectOk(QStringLiteral("DELETE FROM C_APPLICATION WHERE SEM = %1").arg(sem));
  const auto cleanUp = qScopeGuard([this, sem] {
    Direct(QStringLiteral("DELETE FROM C_APPLICATION WHERE SEM = %1").arg(sem));
    Direct(QStringLiteral("DELETE FROM C_DETAILS WHERE DESCR = 'Z wniosku'"));
  });
  const auto charge = [&](int AWhoID, bool ADeleted) {
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, DATE_TO, DESCR, DELETED, "
                            "PAYED, ADVP) VALUES (1, %1, %2, 100, 100, '%3', 'Z wniosku', '%4', '%5', '%5')")
                 .arg(AWhoID)
                 .arg(benefit, begin, ADeleted ? True() : No(), No()));
  };
  charge(12, false);
  charge(12, false);  // two charges of the type: one application
  charge(13, true);   // deleted: none
  const int before = Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE SEM = %1").arg(sem));
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  // The run takes only the semester and no students: it reads the charges of everyone in it. The
  // marked rows of the list play no part.
  EXPECT_TRUE(form->GroupOperations->ApplicationsFromChargesOf(sem.toInt()));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE SEM = %1 AND WHO_ID = 12 AND CHRG_TYPE = %2 "
                                 "AND POSITIVE = '%3'")
                      .arg(sem, benefit, True())),
            1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE SEM = %1 AND WHO_ID = 13").arg(sem)), 0);
  // A lower bound and not an exact number, because other students with benefits in this semester
  // may receive applications in the same run.
  EXPECT_GE(Count(QStringLiteral("SELECT COUNT(*) FROM C_APPLICATION WHERE SEM = %1").arg(sem)), before + 1);
}

// ---------------------------------------------------------------- interest and arrears

TEST_P(ChargesGroupOpsServerTest, InterestAndArrearsRunThePluginOverTheSelection) {
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  OnlyStudents(form, {"12", "13"});
  GoTo(form, 12);
  // Going to a student moves the current row and may change the marked ones, so all rows are
  // marked again afterwards.
  form->FrameEwdStudentsList->gStudents->SelectAllRows();
  struct TRun {
    QString Defaults, Fixed;
  };
  QList<TRun> runs;
  int plugin = 0;
  // The hook answers the question which plugin counts the interest. It captures the variable by
  // reference, so the test can switch from 0, meaning no single plugin, to a real number between
  // the two calls.
  ChargeInterestPluginHook = [&plugin] { return plugin; };
  // Takes the place of the plugin run: it notes the parameters and reports success, so nothing is
  // computed. What the test checks is therefore the texts that the window hands over.
  ChargeRunPluginHook = [&runs](int, int, const QString&, const QString&, const QString& ADefaults,
                                const QString& AFixedParams, TChargeAmount&) {
    runs.push_back({ADefaults, AFixedParams});
    return true;
  };
  // No single interest plugin: nothing runs, the charges are read again.
  int reads = form->FChargesReads;
  form->GroupOperations->CountInterests();
  SettleGrid(form->ogCharges);
  EXPECT_TRUE(runs.isEmpty());
  // The counter of reads grows each time the charges are read, so a higher value proves the
  // refresh even though the rows look the same.
  EXPECT_GT(form->FChargesReads, reads);

  plugin = 7;
  reads = form->FChargesReads;
  form->GroupOperations->CountInterests();
  SettleGrid(form->ogCharges);
  ASSERT_EQ(runs.size(), 1);
  const QDate today = QDate::currentDate();
  // The proposed range runs from the same day of last month until today. QDate shortens the day
  // where the month has no such day: for 31 March the start is the last day of February.
  EXPECT_EQ(runs[0].Defaults, DateToStr(TDateTime::FromQDate(today.addMonths(-1))) + QStringLiteral("{#}") +
                                  DateToStr(TDateTime::FromQDate(today)));
  QStringList fixed = runs[0].Fixed.split(QStringLiteral("{#}"));
  // The fixed parameters are one text of six fields divided by {#}. The last field is itself a
  // list, the student IDs divided by commas, which is why it is split a second time.
  ASSERT_EQ(fixed.size(), 6);
  EXPECT_EQ(fixed.mid(0, 5), (QStringList{"all", "1", "-1", "-1", "1"}));
  QStringList ids = fixed[5].split(u',');
  // The order in which the grid keeps its marked rows is not part of the rule under test, so the
  // IDs are sorted before they are compared.
  ids.sort();
  EXPECT_EQ(ids, (QStringList{"12", "13"}));
  EXPECT_GT(form->FChargesReads, reads);

  form->GroupOperations->PrintArrears();
  ASSERT_EQ(runs.size(), 2);
  const QString day = DateToStr(TDateTime::FromQDate(ChargesArrearsDay(today)));
  // Both ends of the range are the same day here, the one given by ChargesArrearsDay, whose rule
  // the first test in the file covers.
  EXPECT_EQ(runs[1].Defaults, day + QStringLiteral("{#}") + day);
  EXPECT_TRUE(runs[1].Fixed.startsWith(QStringLiteral("all{#}2{#}1{#}")));

  // 1,451 payers are refused before anything is read.
  TLigGrid* g = form->FrameEwdStudentsList->gStudents;
  g->DeselectAllRows();
  // The IDs are invented and put straight into the selection: one more than the limit, 1450 + 1.
  // They need not exist, because the refusal has to come before any student is read.
  for (int i = 0; i < ChargesArrearsLimit + 1; ++i) g->SelectedRows->Add(QString::number(900000 + i));
  Msgs->Clear();
  form->GroupOperations->PrintArrears();
  // Still the two runs from before, so the plugin was not called for the selection that was too
  // large.
  EXPECT_EQ(runs.size(), 2);
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Proszę zaznaczyć maksymalnie 1450 osób do wydruku"});
  g->DeselectAllRows();
}

// ---------------------------------------------------------------- the refund

TEST_P(ChargesGroupOpsServerTest, TheRefundOfAnOverpaymentIsOneTransaction) {
  // Student 14 owes nothing; two approved positions with free money.
  const QString student = QStringLiteral("14");
  // The demo's settings: refunds of type 20 described "Zwrot nadpłaty".
  TSettings::Clear();
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_MAIN (NUMBER, REPDATE, ADVP) VALUES ('ZW/14', '2026-11-30', '%1')").arg(True()));
  // The insert does not return the new key, so it is read back by the number that only this
  // statement has.
  const QString statement = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_MAIN WHERE NUMBER = 'ZW/14'"));
  const auto cleanUp = qScopeGuard([this, statement] {
    // The positions refer to the statement through BANKREP_ID, so they are deleted before it.
    Direct(QStringLiteral("DELETE FROM C_BANKREP_DET WHERE BANKREP_ID = ") + statement);
    Direct(QStringLiteral("DELETE FROM C_BANKREP_MAIN WHERE ID = ") + statement);
    Direct(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 14 AND CHRG_TYPE = 20"));
    Direct(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 14 AND DESCR = 'Dług'"));
    Direct(QStringLiteral("DELETE FROM C_MAIN WHERE WHO = 1 AND WHO_ID = 14 AND CHRG_TYPE = 20"));
  });
  // Each text fills two columns, AMOUNT and USED. The first position has 100 - 30 = 70 left and
  // the second 50 - 0 = 50, and these are the sums the refund can offer.
  for (const char* amounts : {"100, 30", "50, 0"})
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (BANKREP_ID, POSNO, POSDATE, FROM_NAME, WHO, WHO_ID, CHRG_TYPE, AMOUNT, "
                            "USED, CHARGEBACK, DONE) VALUES (%1, 1, '2026-11-20', 'Wpłata', 1, 14, 10, %2, 0, '%3')")
                 .arg(statement, QLatin1String(amounts), True()));
  const auto backs = [this, statement] {
    return DirectValue(QStringLiteral("SELECT SUM(CHARGEBACK) FROM C_BANKREP_DET WHERE BANKREP_ID = ") + statement).toDouble();
  };
  // The refund rows: how many, and the sum of their amounts.
  const auto refunds = [this] {
    // Gives the count and the sum in one text, such as "2/70". The count matters on its own, since
    // a refund of 0 adds a row without changing the sum.
    const QString where = QStringLiteral(" FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = 14 AND CHRG_TYPE = 20");
    return QString::number(Count(QStringLiteral("SELECT COUNT(*)") + where)) + u'/' +
           QString::number(Number(QStringLiteral("SELECT SUM(AMOUNT)") + where));
  };
  TfrmChargesMainList* form = Open("acChrgPayments", ChargesPaymentsFormKind);
  ASSERT_NE(form, nullptr);
  OnlyStudents(form, {student}, false);
  GoTo(form, 14);
  EXPECT_TRUE(form->btnReturn->Enabled()) << "a balance of 0 and money at disposal";
  TChargesGroupOperations& ops = *form->GroupOperations;

  // A failure at the insert of the refund, or a failed read of the
  // student's study data, leaves every position as it was and adds nothing.
  const struct {
    const char* Upper;
    const char* Lower;
    const char* Error;
  } failures[] = {{"*INSERT INTO C_DETAILS*", "*INSERT INTO c_details*", "Błąd dodawania zwrotu do listy opłat!"},
                  {"*SSYS,YEARNO,SEMNO*", "*ssys,yearno,semno*",
                   "Błąd pobierania danych studenta!||Nie można przeprowadzić operacji zwrotu nadpłaty."}};
  for (const auto& f : failures) {
    Msgs->Clear();
    // Both questions are answered with yes, so when the insert of the refund fails there are two
    // chargebacks, 70 and 50, that must not remain in the positions.
    Msgs->Answers = {true, true};
    for (const char* pattern : {f.Upper, f.Lower})
      Script(QStringLiteral("02"), QLatin1String(pattern), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
    EXPECT_FALSE(ops.ReturnOverpayment()) << f.Upper;
    Server->Control("script-clear");
    // This is the sum over both positions, so one that kept its chargeback after the failure would
    // show here.
    EXPECT_EQ(backs(), 0.0) << f.Upper;
    EXPECT_EQ(refunds(), "0/0") << f.Upper;
    EXPECT_TRUE(Msgs->Of("error").contains(QString::fromUtf8(f.Error))) << Msgs->Boxes().join(u'|').toStdString();
  }

  // Every question declined: a refund of 0.
  Msgs->Clear();
  Msgs->Answers = {false, false};
  // Declining everything is not a failure: the call succeeds and still adds a row with the amount
  // 0, which the message names as 0,00 zł.
  EXPECT_TRUE(ops.ReturnOverpayment()) << Msgs->Boxes().join(u'|').toStdString();
  EXPECT_EQ(backs(), 0.0);
  EXPECT_EQ(refunds(), "1/0");
  EXPECT_EQ(Msgs->Of("info"), QStringList{"Nie wybrano żadnej kwoty do zwrotu.||W <I>Liście opłat</I> dodano wypłatę na "
                                          "kwotę <B>0,00 zł</B>."});
  const QStringList asked = Msgs->Of("question");
  // One question for each position with money left. The first offers 70,00 because 30 of its 100
  // are already used.
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0], "Wygenerować operację zwrotu nadpłaty <B>70,00 zł</B>?||Kwota znajdzie się z powrotem na <I>Liście opłat</I>.");

  // The first taken: its CHARGEBACK is what was not used.
  Msgs->Clear();
  Msgs->Answers = {true, false};
  EXPECT_TRUE(ops.ReturnOverpayment());
  EXPECT_EQ(backs(), 70.0);
  // Two rows by now: the refund of 0 from the step before and this one of 70.
  EXPECT_EQ(refunds(), "2/70");
  EXPECT_EQ(Msgs->Of("info"), QStringList{"W <I>Liście opłat</I> dodano wypłatę na kwotę <B>70,00 zł</B>."});
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT DESCR FROM C_DETAILS WHERE WHO_ID = 14 AND CHRG_TYPE = 20 AND AMOUNT = 70")),
            "Zwrot nadpłaty");

  // A balance other than 0 refuses.
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_UNPAID, AMOUNT_TOTAL, AMOUNT_PAYED, "
                          "PAYED, ADVP, DELETED, DATE_TO, DESCR) VALUES (1, 14, 10, 40, 0, 40, 0, '%1', '%2', '%1', "
                          "'2026-10-15', 'Dług')")
               .arg(No(), True()));
  Msgs->Clear();
  EXPECT_FALSE(ops.ReturnOverpayment());
  EXPECT_EQ(Msgs->Of("error"), QStringList{"Student ma niezerowe saldo!||Nie można przeprowadzić operacji zwrotu nadpłaty"});
  // The same figures as after the last success, so the refusal added no row.
  EXPECT_EQ(refunds(), "2/70");

  // Without the setting: a configuration error.
  DirectOk(QStringLiteral("UPDATE G_SETTINGS SET SETT_VALUE = '0' WHERE SETT_NAME = 'CHARGEBACK_CHRG' AND USER_CD = 0"));
  // The row was changed directly in the database, while the program keeps its settings in a cache.
  // Without clearing it, the old value 20 would still be used.
  TSettings::Clear();
  Msgs->Clear();
  EXPECT_FALSE(ops.ReturnOverpayment());
  // The debt added above is still there, so the balance is not 0 either. That the configuration
  // error is the only one shows that the setting is checked before the balance.
  EXPECT_EQ(Msgs->Of("error"), QStringList{"Nieprawidłowa konfiguracja funkcji zwrotu nadpłaty!"});
}


// SMS and mail hand the selected students' rows to the messaging windows.
TEST_P(ChargesGroupOpsServerTest, MessagesGoToTheMessagingWindowsWithTheSelectedStudents) {
  QStringList sms, mail;
  // The hook stands in for the window that would open. It copies the needed fields during the call
  // and keeps no reference to the table.
  ChargesSmsHook = [&sms](TComponent*, TDbTable& ARows) {
    for (int r = 0; r < ARows.Count(); ++r)
      sms << ARows.GetField(r, QStringLiteral("WHO_ID")).trimmed() + u'/' + ARows.GetField(r, QStringLiteral("WHO")).trimmed();
  };
  IMessageHandling* handler = nullptr;
  ChargesMailManagerHook = [&](IMessageHandling* AHandler, TDbTable& ARows, const QString& ANames, const QString& AAddress,
                               const QString& AKey) {
    handler = AHandler;
    mail << ANames << AAddress << AKey;
    for (int r = 0; r < ARows.Count(); ++r) mail << ARows.GetField(r, QStringLiteral("ID")).trimmed();
  };
  // TearDown does not reset these two hooks, and they capture local variables by reference, so the
  // test has to remove them itself however it ends.
  const auto unhook = qScopeGuard([] {
    ChargesSmsHook = nullptr;
    ChargesMailManagerHook = nullptr;
  });
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->btnEmails->Enabled());
  EXPECT_TRUE(form->btnSMS->Enabled());
  OnlyStudents(form, {"12", "13"});
  form->btnEmails->Click();
  // The window passes itself as the handler, so the mail window can turn back to the list that
  // opened it.
  EXPECT_EQ(handler, static_cast<IMessageHandling*>(form));
  EXPECT_EQ(mail, (QStringList{"NAME, FORENAME, ALBUM", "EMAIL", "ID", "12", "13"}));
  form->GroupOperations->SendSms(QStringLiteral("MOBILE_PHONE_NO"));
  // The rows carry the payer's ID and kind. Kind 1 stands for students, as in the statements on
  // C_DETAILS in this file.
  EXPECT_EQ(sms, (QStringList{"12/1", "13/1"}));
  sms.clear();
  // The argument names the column that holds the phone number. A text that is not one of the
  // accepted columns must not get as far as the hook, so the list emptied just above stays empty.
  form->GroupOperations->SendSms(QStringLiteral("NAME FROM G_USERS --"));
  EXPECT_TRUE(sms.isEmpty()) << "only the two phone columns";
}

// ---------------------------------------------------------------- the FK and ERP exports

// Two students without demo charges, their charges added by the case.
class ChargesExportServerTest : public ChargesGroupOpsServerTest {
protected:
  void SetUp() override {
    ChargesGroupOpsServerTest::SetUp();
    if (HasFatalFailure()) return;
    // The common end of both queries: students who have no charge at all and a positive ALBUM.
    // Starting without charges lets the export tests count exactly the rows they add.
    const QString free =
        QStringLiteral(" FROM E_STUDENTS WHERE ID NOT IN (SELECT WHO_ID FROM C_DETAILS WHERE WHO = 1) AND ALBUM > 0");
    A = DirectValue(QStringLiteral("SELECT MIN(ID)") + free);
    // A is the lowest such ID and B the next one above it. If there is no A, the 0 keeps the
    // statement valid and B comes out empty as well, so the single assertion on B covers both.
    B = DirectValue(QStringLiteral("SELECT MIN(ID)") + free + QStringLiteral(" AND ID > ") + (A.isEmpty() ? "0" : A));
    ASSERT_FALSE(B.isEmpty());
    // The address is written into the exported lines. Its Polish letters are there for the code
    // page checks, which look for the exact bytes of the town's name.
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET PA_PLACE = 'Łódź', PA_ZIP = '90-001', PA_STREET = 'Piotrkowska 1', "
                            "IMMATR_YEAR = 2024 WHERE ID = ") + A);
  }
  void TearDown() override {
    // The charges of both students are removed by payer and not by ID, so the ones a test forgot
    // to note are covered too. This has to run before the base TearDown.
    Direct(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID IN (%1, %2)").arg(A, B));
    Direct(QStringLiteral("UPDATE E_STUDENTS SET PA_PLACE = NULL, PA_ZIP = NULL, PA_STREET = NULL, IMMATR_YEAR = NULL "
                          "WHERE ID = ") + A);
    ChargesGroupOpsServerTest::TearDown();
  }
  // Adds one unpaid charge and returns its ID. The amount is put into the SQL as it stands, so it
  // needs a decimal point, as in "55.5". The extra columns and their values go in right behind the
  // last ones, so both texts must begin with a comma. The description contains double quotes, as
  // in Opłata "10", which an export to CSV has to deal with.
  QString Charge(const QString& AWho, int AType, const char* AAmount, const char* ADateTo, bool ADeleted = false,
                 const char* AExtra = "", const char* AExtraValues = "") {
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, DATE_TO, DATE_INTEREST, "
                            "PERIOD_FROM, PERIOD_TO, DESCR, DELETED, PAYED, ADVP%6) VALUES (1, %1, %2, %3, %3, '%4', "
                            "'%4', '2026-10-01', '2027-02-28', 'Opłata \"%2\"', '%5', '%7', '%7'%8)")
                 .arg(AWho)
                 .arg(AType)
                 .arg(QLatin1String(AAmount), QLatin1String(ADateTo), ADeleted ? True() : No(), QLatin1String(AExtra),
                      No(), QLatin1String(AExtraValues)));
    // The row just inserted is taken to be the one with the highest ID among the charges of this
    // payer.
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = ") + AWho);
  }
  // The lines with the package number and the charge IDs in words.
  QStringList Normal(QStringList ALines, int APackage, const QMap<QString, QString>& AIDs) {
    // Package numbers and charge IDs differ from run to run and would spoil the golden. They are
    // replaced by P and by the given names.
    for (QString& line : ALines) {
      QStringList v = line.split(u';');
      // Only lines of 29 fields are charge lines that can be changed here; others are kept as they
      // are, which also protects the fixed indexes 21 and 28 below.
      if (v.size() != 29) continue;
      if (v[28] == QString::number(APackage)) v[28] = QStringLiteral("P");
      // An ID missing from the map is left as the number, so an unexpected charge is visible in
      // the comparison.
      v[21] = AIDs.value(v[21], v[21]);
      line = v.join(u';');
    }
    return ALines;
  }
  // The export flags of the two students' charges, one text.
  QString Flags() {
    QStringList out;
    // Each column adds a count and a sum weighted with the ID, so it also matters which row
    // changed. For the two flag columns the rows with a true flag are counted and their IDs added;
    // for the two number columns each ID is multiplied by the value. IDs 7 and 9 with packages 1
    // and 2 give 2/25, as 7 * 1 + 9 * 2 = 25.
    for (const char* column : {"FK_EXPORTED", "FK_DATASET", "FK_CORR_EXP", "FK_CORR_DATS"})
      out << DirectValue(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(ID * %1), 0) FROM C_DETAILS WHERE WHO = 1 AND "
                                        "WHO_ID IN (%2, %3) AND %4")
                             .arg(QString::fromLatin1(column).startsWith(QLatin1String("FK_CORR_EXP")) ||
                                          QString::fromLatin1(column) == QLatin1String("FK_EXPORTED")
                                      ? QStringLiteral("1")
                                      : QString::fromLatin1(column),
                                  A, B,
                                  QString::fromLatin1(column) == QLatin1String("FK_EXPORTED") ||
                                          QString::fromLatin1(column) == QLatin1String("FK_CORR_EXP")
                                      ? QString::fromLatin1(column) + QStringLiteral(" = '") + True() + u'\''
                                      : QStringLiteral("1=1")));
    return out.join(u'|');
  }
  QString A, B;
};

TEST_P(ChargesExportServerTest, FKPackagesCarryEachChargeAndCorrectionOnce) {
  const QString first = Charge(A, 10, "100", "2026-10-15");
  Charge(A, 20, "40", "2026-10-15");           // the overpayment type: never
  Charge(A, 12, "300", "2026-10-15");          // a benefit: never
  Charge(A, 10, "70", "2026-10-15", true);     // deleted: never
  const QString second = Charge(B, 10, "55.5", "2026-10-01");
  // The names C1 and C2 replace the real IDs in the golden; the charges that must never be
  // exported get no name.
  const QMap<QString, QString> ids{{first, QStringLiteral("C1")}, {second, QStringLiteral("C2")}};
  const QString students = QStringLiteral("S.ID IN (%1, %2)").arg(A, B);

  QStringList lines;
  int p1 = -1;
  ASSERT_TRUE(ChargesFKNewPackage(students, lines, p1)) << Msgs->Boxes().join(u'|').toStdString();
  ASSERT_GT(p1, 0);
  // The heading and two charges: of the five rows added, three are of a sort that is left out.
  EXPECT_EQ(lines.size(), 3);
  EXPECT_EQ(lines.value(0), ChargesFKHeader);
  QStringList all = QStringList{QStringLiteral("== new")} + Normal(lines, p1, ids);

  // The second package right after carries nothing of the first.
  int p2 = -1;
  ASSERT_TRUE(ChargesFKNewPackage(students, lines, p2));
  // The number grows by one because the first package is stored in the charges it took.
  EXPECT_EQ(p2, p1 + 1);
  EXPECT_EQ(lines, QStringList{ChargesFKHeader});

  // The deduction of the first charge raised by 10: a correction of -10.
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET AMOUNT_DEDUCTED = 10, AMOUNT_TOTAL = 90, FK_CORRECTION = -10 WHERE ID = ") + first);
  int p3 = -1;
  ASSERT_TRUE(ChargesFKNewPackage(students, lines, p3));
  EXPECT_EQ(p3, p2) << "an empty package leaves no number behind";
  all << QStringLiteral("== correction") << Normal(lines, p3, ids);
  // The charge itself was sent before, so only its correction follows the heading, with the amount
  // of -10 in field 8.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1].split(u';').value(8).toDouble(), -10.0);

  // Package 1 again: the first charge as it was sent.
  ASSERT_TRUE(ChargesFKRepeatPackage(p1, lines));
  all << QStringLiteral("== again") << Normal(lines, p1, ids);
  ASSERT_EQ(lines.size(), 3);
  // The row now holds a total of 90, so the repeated package cannot simply print the present
  // amount; it has to give the 100.00 that was sent at the time.
  EXPECT_EQ(lines[2].split(u';').value(8), "100.00");
  ASSERT_TRUE(ChargesFKRepeatPackage(p3, lines));
  all << QStringLiteral("== correction again") << Normal(lines, p3, ids);
  // The flags are the server's texts of each dialect.
  CheckGolden(Postgres() ? QStringLiteral("charges-fk-packages-postgresql.txt")
                         : QStringLiteral("charges-fk-packages-firebird.txt"),
              all);

  // A failed flag write or read: no file lines, no flag written.
  Charge(B, 10, "12", "2026-11-01");
  // Taken after the new charge is added. That charge has not been sent yet, so there is a flag to
  // write and the refusals below really meet a statement.
  const QString before = Flags();
  for (const char* pattern : {"*UPDATE C_DETAILS SET FK_EXPORTED*", "*UPDATE c_details SET FK_EXPORTED*"})
    Script(QStringLiteral("02"), QLatin1String(pattern), QStringLiteral("ERROR{#}B021:odmowa{#}"));
  Msgs->Clear();
  int failed = -1;
  EXPECT_FALSE(ChargesFKNewPackage(students, lines, failed));
  Server->Control("script-clear");
  // The list still held the lines of the package repeated before, so this shows that the failed
  // call emptied it down to the heading.
  EXPECT_EQ(lines, QStringList{ChargesFKHeader});
  EXPECT_EQ(Flags(), before);
  EXPECT_TRUE(Msgs->Of("error").contains(QStringLiteral("Błąd przy pobieraniu listy opłat.||Operacja została przerwana!")));
  // A transaction that cannot be opened: an error and no lines either.
  Script(QStringLiteral("03"), QStringLiteral("*"), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  Msgs->Clear();
  EXPECT_FALSE(ChargesFKNewPackage(students, lines, failed));
  Server->Control("script-clear");
  EXPECT_EQ(Flags(), before);
  EXPECT_TRUE(Msgs->Of("error").contains(QStringLiteral("Błąd przy pobieraniu listy opłat.||Operacja została przerwana!")));
  for (const char* pattern : {"*FK_DATASET = *", "*fk_dataset = *"})
    Script(QStringLiteral("02"), QLatin1String(pattern), QStringLiteral("ERROR{#}B021:odmowa{#}"));
  EXPECT_FALSE(ChargesFKRepeatPackage(p1, lines));
  Server->Control("script-clear");
  // A file that cannot be written: an error, no file and no flag.
  const QString unwritable = QDir::temp().filePath(QStringLiteral("tarvo-fk-absent-%1/package.csv").arg(Postgres()));
  // The folder in the path is never created, so the file cannot be opened. The call has to notice
  // that while the flags can still be taken back.
  Msgs->Clear();
  EXPECT_FALSE(ChargesFKNewPackage(students, lines, failed, unwritable));
  EXPECT_EQ(Flags(), before);
  EXPECT_FALSE(QFileInfo::exists(unwritable));
  EXPECT_EQ(lines, QStringList{ChargesFKHeader});
  EXPECT_EQ(Msgs->Of("error"), QStringList{QStringLiteral("Nie można zapisać pliku <b>%1</b>.||Opłaty nie zostały "
                                                          "oznaczone jako wyeksportowane.")
                                               .arg(unwritable)});

  // The file in the accounting program's code page.
  const QString file = QDir::temp().filePath(QStringLiteral("tarvo-fk-%1.csv").arg(Postgres()));
  ASSERT_TRUE(ChargesFKRepeatPackage(p1, lines));
  // The repeated package contains the charge of the student whose address was set in SetUp, which
  // is where the town's name in the bytes below comes from.
  ASSERT_TRUE(SaveChargesFKFile(file, lines));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  QFile::remove(file);
  // The literal is split because a hexadecimal escape takes in as many hex digits as follow: in
  // \xf1cowa the c would become part of the number. The same goes for the d in the line below.
  EXPECT_TRUE(bytes.contains("Data ko\xf1""cowa")) << "windows-1250";
  EXPECT_TRUE(bytes.contains("\xa3\xf3""d\x9f")) << "Łódź";
  EXPECT_TRUE(bytes.endsWith("\r\n"));

  // A new package with its file: the file holds the lines, the flags are set.
  int p4 = -1;
  ASSERT_TRUE(ChargesFKNewPackage(students, lines, p4, file)) << Msgs->Boxes().join(u'|').toStdString();
  const auto removeFile = qScopeGuard([file] { QFile::remove(file); });
  // The charge over 12 that the failed attempts left unsent goes out now. It is the single line
  // after the heading.
  EXPECT_GT(p4, 0);
  EXPECT_NE(Flags(), before);
  ASSERT_EQ(lines.size(), 2);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray savedBytes = saved.readAll();
  // The expected bytes are built from the returned lines, each ended by a carriage return and a
  // line feed, the last one included.
  EXPECT_EQ(savedBytes, EncodeCodePage(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TCodePage::Windows1250));
}

TEST_P(ChargesExportServerTest, TheNextPackageTakesNoCorrectionsAsZero) {
  Charge(A, 10, "10", "2026-10-15");
  QStringList lines;
  int p = -1;
  ASSERT_TRUE(ChargesFKNewPackage(QStringLiteral("S.ID = ") + A, lines, p));
  // This changes the whole table, so no row holds a number of a correction package any more. The
  // highest of them is then NULL and has to count as 0.
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET FK_CORR_DATS = NULL"));
  const auto restore = qScopeGuard([this] { Direct(QStringLiteral("UPDATE C_DETAILS SET FK_CORR_DATS = 0 WHERE FK_CORR_DATS IS NULL")); });
  // The next number must still follow from the package just made, although the corrections have
  // nothing to add.
  EXPECT_EQ(ChargesFKNextPackage(), p + 1);
}

TEST_P(ChargesExportServerTest, TheERPFilesOfADay) {
  // The name ends in 1 for PostgreSQL and in 0 for the other database, so the two runs do not use
  // the same folder.
  const QString dir = QDir::temp().filePath(QStringLiteral("tarvo-erp-%1").arg(Postgres()));
  QDir().mkpath(dir);
  const auto clean = qScopeGuard([dir] { QDir(dir).removeRecursively(); });
  QStringList written;
  EXPECT_TRUE(ChargesErpExport(QDate(2031, 3, 14), dir, written));
  EXPECT_TRUE(written.isEmpty()) << "a day without rows writes nothing";
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());
  // From the menu the files go to the current folder, and the user is told.
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  const QString home = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir));
  // Guards run in the reverse order of their declaration. This one therefore leaves the folder
  // before the guard above deletes it, which matters where the current folder of a process cannot
  // be removed.
  const auto back = qScopeGuard([home] {
    QDir::setCurrent(home);
    GetPluginParamValues = nullptr;
  });
  // Takes the place of the window that asks for the day and answers with the date used throughout
  // this test.
  GetPluginParamValues = [](const QString&, const QString&, const QString&, const QString&, const QString&, const QString&,
                            const QString&, const QString&, QString& AShown, QString& AResults) {
    AShown = AResults = QStringLiteral("2031-03-14");
    return true;
  };
  Msgs->Clear();
  form->GroupOperations->mniAxaptaExportClick();
  EXPECT_EQ(Msgs->Boxes(), QStringList{QStringLiteral("info: Brak danych do eksportu za dzień %1.")
                                           .arg(DateToStr(TDateTime::FromQDate(QDate(2031, 3, 14))))});

  for (const QString& who : {A, B}) {
    // The benefit belongs to the day by DATE_TO, the date it falls due.
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, FAC, BRANCH, SSYS, AMOUNT, AMOUNT_TOTAL, "
                            "DATE_TO, DESCR, DELETED, PAYED, ADVP) VALUES (1, %1, 12, 1, 1, 1, 300, 300, '2031-03-14', 'S', "
                            "'%2', '%2', '%2')")
                 .arg(who, No()));
    // The fee belongs to the day by DATE_PAYMENT: it fell due on 1 February, was paid on 14 March
    // and is marked as paid. An export that went by DATE_TO for both would miss it.
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, FAC, BRANCH, SSYS, AMOUNT, AMOUNT_TOTAL, "
                            "DATE_TO, DATE_PAYMENT, DESCR, DELETED, PAYED, ADVP) VALUES (1, %1, 10, 1, 1, 1, 25, 25, "
                            "'2031-02-01', '2031-03-14', 'F', '%2', '%3', '%2')")
                 .arg(who, No(), True()));
  }
  // Neither a deleted benefit nor an unpaid fee counts.
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, FAC, BRANCH, SSYS, AMOUNT, AMOUNT_TOTAL, DATE_TO, "
                          "DATE_PAYMENT, DESCR, DELETED, PAYED, ADVP) VALUES (1, %1, 12, 1, 1, 1, 999, 999, '2031-03-14', "
                          "'2031-03-14', 'X', '%2', '%3', '%3')")
               .arg(A, True(), No()));
  // This fee has both dates on the day but is not marked as paid. The amount of 999 makes a row
  // that should have been left out easy to spot in the totals.
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, FAC, BRANCH, SSYS, AMOUNT, AMOUNT_TOTAL, DATE_TO, "
                          "DATE_PAYMENT, DESCR, DELETED, PAYED, ADVP) VALUES (1, %1, 10, 1, 1, 1, 999, 999, '2031-03-14', "
                          "'2031-03-14', 'X', '%2', '%2', '%2')")
               .arg(A, No()));
  ASSERT_TRUE(ChargesErpExport(QDate(2031, 3, 14), dir, written)) << Msgs->Boxes().join(u'|').toStdString();
  ASSERT_EQ(written.size(), 2);
  Msgs->Clear();
  form->GroupOperations->mniAxaptaExportClick();
  // The path is read back from the system and not taken from dir, because the two can be spelled
  // differently, for instance when the temporary folder is a symbolic link.
  const QString here = QDir::currentPath();
  EXPECT_EQ(Msgs->Boxes(), QStringList{QStringLiteral("info: Zapisano pliki eksportu:||%1/axapta1.xml||%1/axapta2.xml").arg(here)});
  QStringList all;
  for (const char* name : {"axapta1.xml", "axapta2.xml"}) {
    QFile f(QDir(dir).filePath(QLatin1String(name)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    // Each file goes into the golden under its own heading, without the white space around it, so
    // a line break at the end of the file does not matter.
    all << QStringLiteral("== ") + QLatin1String(name) << QString::fromUtf8(f.readAll()).trimmed();
  }
  CheckGolden(QStringLiteral("charges-erp.txt"), all);
}

TEST_P(ChargesExportServerTest, TheCSVWizardListsTheChargesByStudent) {
  Charge(A, 10, "100", "2026-10-15");
  const QString paid = Charge(A, 20, "40.5", "2026-10-20");
  // Turns this charge into a paid one, which is what the round with State 1 looks for; the payment
  // date lies before the due date.
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET PAYED = '%1', DATE_PAYMENT = '2026-10-18' WHERE ID = %2").arg(True(), paid));
  Charge(A, 12, "300", "2026-10-15");       // a benefit: not among the fees
  Charge(A, 10, "70", "2026-10-15", true);  // deleted: never
  Charge(A, 10, "80", "2026-12-15");        // outside the range
  Charge(B, 10, "55.5", "2026-10-01");
  const QString students = QStringLiteral("S.ID IN (%1, %2)").arg(A, B);
  // One choice is used for all the rounds below and only the changed fields are set, so a field
  // has to be put back before the next one is tried.
  TWizExportChargesChoice choice;
  choice.From = QDate(2026, 10, 1);
  choice.To = QDate(2026, 10, 31);
  QStringList lines, all;
  ASSERT_TRUE(WizExportChargesLines(students, QStringLiteral("Eksport"), choice, lines));
  all << QStringLiteral("== fees") << lines;
  choice.Benefits = true;
  ASSERT_TRUE(WizExportChargesLines(students, QString(), choice, lines));
  all << QStringLiteral("== benefits") << lines;
  choice.Benefits = false;
  choice.State = 1;
  ASSERT_TRUE(WizExportChargesLines(students, QString(), choice, lines));
  all << QStringLiteral("== paid") << lines;
  choice.State = 0;
  // The end date still holds 31 October here, so narrowing the export to a single day is left to
  // this flag.
  choice.OneDay = true;
  ASSERT_TRUE(WizExportChargesLines(students, QString(), choice, lines));
  all << QStringLiteral("== one day") << lines;
  // Nobody's charges: the sums of zero and the count 0.
  choice.OneDay = false;
  ASSERT_TRUE(WizExportChargesLines(QStringLiteral("S.ID = -1"), QString(), choice, lines));
  all << QStringLiteral("== empty") << lines;
  // The flags are the server's texts of each dialect.
  CheckGolden(Postgres() ? QStringLiteral("charges-csv-postgresql.txt") : QStringLiteral("charges-csv-firebird.txt"), all);
}

TEST_P(ChargesExportServerTest, TheCSVWizardChecksItsChoicesAndStaysOpenAfterAFailure) {
  Charge(A, 10, "100", "2026-10-15");
  std::unique_ptr<TfrmWizExportCharges> w(Make<TfrmWizExportCharges>(nullptr));
  // The wizard takes its students from this condition, which the charges window would otherwise
  // fill from the marked rows.
  w->Where = QStringLiteral("S.ID = ") + A;
  UiTest::ShowAndWait(w.get());
  w->odpDateFrom->SetDate(EncodeDate(2026, 10, 1));
  w->odpDateTo->SetDate(EncodeDate(2026, 9, 30));
  Msgs->Clear();
  EXPECT_FALSE(w->Execute());
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Data końcowa jest wcześniejsza niż data początkowa!"});
  // One day: the end follows the start.
  w->ocbOneDayExp->SetChecked(true);
  // The handler is called by hand after the tick is set, since it is the handler that copies the
  // start date to the end date and locks that field.
  w->ocbOneDayExp->OnClick(w->ocbOneDayExp);
  EXPECT_EQ(w->odpDateTo->Date().ToQDate(), QDate(2026, 10, 1));
  EXPECT_FALSE(w->odpDateTo->Enabled());
  w->ocbOneDayExp->SetChecked(false);
  w->ocbOneDayExp->OnClick(w->ocbOneDayExp);
  w->odpDateTo->SetDate(EncodeDate(2026, 10, 31));
  Msgs->Clear();
  // The dates are in order now, so the next check is reached, the one for the file name. The
  // refusals come one at a time.
  EXPECT_FALSE(w->Execute());
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Nie wskazano pliku do eksportu!"});

  const QString file = QDir::temp().filePath(QStringLiteral("tarvo-wiz-%1.csv").arg(Postgres()));
  // A file left by an earlier run would make the check that nothing was written fail for the wrong
  // reason.
  QFile::remove(file);
  w->oeFilename->SetText(file);
  for (const char* pattern : {"*DET.AMOUNT,S.FORENAME*", "*det.amount,s.forename*"})
    Script(QStringLiteral("02"), QLatin1String(pattern), QStringLiteral("ERROR{#}B021:odmowa{#}"));
  Msgs->Clear();
  EXPECT_FALSE(w->Execute());
  Server->Control("script-clear");
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(w->ModalResult(), mrNone) << "the window stays";
  EXPECT_FALSE(Msgs->Of("error").isEmpty());

  // The same window runs again with its fields untouched. This is why it has to stay open after a
  // failed read: the user can simply repeat the step.
  EXPECT_TRUE(w->Execute()) << Msgs->Boxes().join(u'|').toStdString();
  EXPECT_EQ(w->ModalResult(), mrOk);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = DecodeCodePage(f.readAll(), TCodePage::Windows1250);
  f.close();
  QFile::remove(file);
  EXPECT_TRUE(text.contains(QStringLiteral(";100,00 zł;"))) << text.toStdString();
  // The last line gives the number of charges, here the single one added at the start, and it ends
  // with a line break as well.
  EXPECT_TRUE(text.endsWith(QStringLiteral("Pozycji: 1\r\n")));
}

// ---------------------------------------------------------------- the transfer export

TEST(TransferExportRulesTest, TheControlSumAndTheSchoolAccount) {
  // 1 * 49 ("1") + 4 * (97 + 98) ("ab") = 829; 2.5 rounds to 2 (even).
  EXPECT_EQ(Minibank24ControlSum({{"1", true}, {"ab", false}}), 829);
  EXPECT_EQ(Minibank24ControlSum({{"2.5", true}}), 50);
  // Half goes to the even neighbour, so 3.5 becomes 4. The character "4" has the code 52 and the
  // weight at the first place is 1.
  EXPECT_EQ(Minibank24ControlSum({{"3.5", true}}), 52);
  EXPECT_EQ(Minibank24ControlSum({{"ż", false}}), 0xBF) << "the byte of the ANSI code page";
  // Above ten digits: divided by 10 until it fits.
  QList<TTransferField> many;
  // 3000 fields of 40 letters give a sum far above ten digits.
  for (int i = 0; i < 3000; ++i) many << TTransferField{QString(40, u'z'), false};
  const qint64 big = Minibank24ControlSum(many);
  EXPECT_LE(big, 9999999999LL);
  // Dividing by 10 stops as soon as the number fits, so the result has exactly ten digits; a
  // smaller one would mean one division too many.
  EXPECT_GT(big, 999999999LL);
  QString account, sort;
  TransferSchoolAccount(QStringLiteral("61/10201026/0000123456789012"), false, account, sort);
  EXPECT_EQ(account, "61  1020 1026 0000 1234 5678 9012");
  // The sort code is the part between the two slashes, taken without spaces in either form of the
  // account.
  EXPECT_EQ(sort, "10201026");
  TransferSchoolAccount(QStringLiteral("61/10201026/0000123456789012"), true, account, sort);
  EXPECT_EQ(account, "61102010260000123456789012");
  TransferSchoolAccount(QStringLiteral("---"), false, account, sort);
  EXPECT_EQ(account, "---");
  // The variable still held the code from the calls above, so the function has to empty it when
  // the text is not an account number.
  EXPECT_TRUE(sort.isEmpty());
}

TEST_P(ChargesExportServerTest, TransferLinesOfEachFormat) {
  // Removes the test's own charge types. The charges go before the types they refer to, and the
  // dictionary is refreshed last, so that it no longer offers the deleted ones.
  const auto types = qScopeGuard([this] {
    Direct(QStringLiteral("DELETE FROM C_USERSACC WHERE WHO = 1 AND WHO_ID IN (%1, %2)").arg(A, B));
    Direct(QStringLiteral("DELETE FROM C_DETAILS WHERE CHRG_TYPE IN (9201, 9202)"));
    Direct(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD IN (9201, 9202)"));
    TPseudoDicLibrary::Instance().Refresh();
  });
  // The types differ in BENEFIT_TYPE: 0 for the scholarship and 1 for the deduction. The export
  // decides by it what is to be taken off.
  for (const auto& [cd, name, kind] : {std::tuple{9201, "Stypendium testowe", 0}, std::tuple{9202, "Potrącenie za DS", 1}})
    DirectOk(QStringLiteral("INSERT INTO C_CHRG_TYPE_MAIN (CD, IDX, NME, INCOME, WHO, PAY_METH, BENEFIT_TYPE) VALUES "
                            "(%1, %1, '%2', '%3', 1, 1, %4)")
                 .arg(cd)
                 .arg(QString::fromUtf8(name), No())
                 .arg(kind));
  // The dictionary was read before the types were inserted, so without a refresh the export window
  // would not know them.
  TPseudoDicLibrary::Instance().Refresh();
  for (const QString& who : {A, B})
    DirectOk(QStringLiteral("INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER, USEOWNERDATA) VALUES (1, %1, 1, "
                            "'61/10201026/000012345678901%2', '%3')")
                 .arg(who, who.right(1), No()));
  // PAY_METH 1 matches the method of the two types. The amount is written into the SQL as text, so
  // a negative one such as -50 works too.
  const auto benefit = [this](const QString& AWho, int AType, const char* AAmount, const char* ADescr) {
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, DATE_TO, DESCR, DELETED, "
                            "PAYED, ADVP, PAY_METH) VALUES (1, %1, %2, %3, %3, '2026-10-10', '%4', '%5', '%5', '%5', 1)")
                 .arg(AWho)
                 .arg(AType)
                 .arg(QLatin1String(AAmount), QString::fromUtf8(ADescr), No()));
  };
  // The cases are chosen at the edges. For one student the deduction of 600 is more than the
  // scholarship of 500; for the other the deduction is negative, there are two scholarships, and a
  // description contains a bar and double quotes, which have a meaning in some file formats.
  benefit(A, 9201, "500", "Październik");
  benefit(A, 9202, "600", "DS");
  benefit(B, 9201, "300", "Za | wyniki \"dobre\"");
  benefit(B, 9202, "-50", "Zwrot");
  benefit(B, 9201, "100", "Dodatek");

  std::unique_ptr<TfrmExportChrg> w(Make<TfrmExportChrg>(nullptr));
  // The window is given its table and condition by hand, in the place of the list that normally
  // opens it. The alias S in the condition must match the one in the table text.
  w->SQL_Table = QStringLiteral("E_STUDENTS S");
  w->SQL_GroupSelect = QStringLiteral("S.ID IN (%1, %2)").arg(A, B);
  w->orfDates->SetFullRange(false);
  w->orfDates->SetDateFrom(EncodeDate(2026, 10, 1));
  w->orfDates->SetDateTo(EncodeDate(2026, 10, 31));
  UiTest::ShowAndWait(w.get());
  SettleGrid(w->ogGroup);
  w->ogGroup->SelectAllRows();
  for (const QString& type : {QStringLiteral("9201"), QStringLiteral("9202")}) {
    // The list of codes and the nodes of the tree run in parallel, so the index found in one is
    // used in the other.
    const int i = w->slChrgTypeCDs.indexOf(type);
    ASSERT_GE(i, 0) << type.toStdString();
    w->ToggleNode(w->tvChargeTypes->Items()->Item(i));
  }
  QString version;
  // The previews contain the program's version and today's date. Both are replaced by fixed words,
  // otherwise the golden would be wrong with the next version and on the next day.
  TOOL_GetVersionText(version);
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
  QStringList all;
  // Builds the preview for one format and adds it to the golden text, headed by the title and the
  // total shown in the window. The completeness check comes first, because a partly read preview
  // is shown as well.
  const auto run = [&](int AFormat, bool APotr, const char* ATitle) {
    w->cbExpFormat->SetItemIndex(AFormat);
    w->ocbPotrDS->SetChecked(APotr);
    w->acButtonRunExecute();
    EXPECT_TRUE(w->FPreviewComplete) << Msgs->Boxes().join(u'|').toStdString();
    all << QStringLiteral("== ") + QString::fromUtf8(ATitle) + QStringLiteral(" ") + w->lAmount->Caption();
    for (int i = 0; i < w->mPreview->Lines().Count(); ++i)
      all << QString(w->mPreview->Lines()[i]).replace(version, QStringLiteral("VER")).replace(today, QStringLiteral("TODAY"));
  };
  run(tfVideotel, true, "Videotel, potrącaj");
  // The same format without the deduction, so the golden shows both results one after the other;
  // the other formats are run with it only.
  run(tfVideotel, false, "Videotel, bez potrącania");
  run(tfNetBank, true, "NetBank 2.1");
  run(tfMinibank24, true, "Minibank24");
  run(tfBuchalter, true, "Buchalter");
  CheckGolden(QStringLiteral("charges-transfers.txt"), all);
  SaveGrab(UiTest::Grab(w.get()), QStringLiteral("frmExportChrg-preview.png"));

  // The preview fills the window, set by the screen's size; the save dialog
  // opens on the filter of the chosen format.
  Screen->SetMetrics(1280, 1024);
  const auto unsetMetrics = qScopeGuard([] { Screen->SetMetrics(0, 0); });
  QStringList shownFilters;
  SetSaveDialogHook([&](QFileDialog& ADialog, TSaveDialog&) { shownFilters << ADialog.selectedNameFilter(); });
  const auto unsetHook = qScopeGuard([] { SetSaveDialogHook({}); });
  for (const int format : {int(tfVideotel), int(tfMinibank24), int(tfBuchalter)}) {
    w->cbExpFormat->SetItemIndex(format);
    w->acButtonRunExecute();
    ASSERT_TRUE(w->FPreviewComplete);
    EXPECT_EQ(w->Left(), 30);
    EXPECT_EQ(w->Top(), 40);
    // The numbers follow from the screen size set above: 1280 less 30 on each side is 1220, and
    // 1024 less 40 at the top and 30 at the bottom is 954.
    EXPECT_EQ(w->Width(), 1220);
    EXPECT_EQ(w->Height(), 954);
    EXPECT_EQ(w->pPreview->Width(), w->ClientWidth());
    EXPECT_EQ(w->pPreview->Height(), w->ClientHeight());
    // The right edge of the button keeps a distance of 120 from the right edge of the preview.
    EXPECT_EQ(w->btnSave->Left() + w->btnSave->Width() + 120, w->pPreview->Width());
    w->btnSave->Click();
  }
  EXPECT_EQ(shownFilters, (QStringList{QStringLiteral("Pliki importu Videotel'a (*.IMP)"),
                                       QStringLiteral("Pliki importu Minibank (*.UNI)"),
                                       QStringLiteral("Wszystkie pliki (*.*)")}));

  // A save in Latin2.
  const QString file = QDir::temp().filePath(QStringLiteral("tarvo-ror-%1.imp").arg(Postgres()));
  // The loop ended with another format, so the first one is chosen again and the preview is built
  // anew before it is saved.
  w->cbExpFormat->SetItemIndex(tfVideotel);
  w->ocbPotrDS->SetChecked(false);
  w->acButtonRunExecute();
  // The character set is chosen after the preview was built, so it must take effect at the time of
  // saving.
  w->cbCharset->SetItemIndex(1);
  ASSERT_TRUE(w->SaveAs(file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  QFile::remove(file);
  // The last letter tells the code pages apart: ź is BC in ISO-8859-2 but 9F in windows-1250, the
  // set checked for the accounting file above.
  EXPECT_TRUE(bytes.contains("\xa3\xf3""d\xbc")) << "Łódź in ISO-8859-2";

  // A failed read: what was built is shown, marked incomplete, not saved.
  for (const char* pattern : {"*UA.NUMBER,UA.USEOWNERDATA*", "*ua.number,ua.useownerdata*"})
    Script(QStringLiteral("02"), QLatin1String(pattern), QStringLiteral("ERROR{#}B021:odmowa{#}"));
  w->acButtonRunExecute();
  Server->Control("script-clear");
  EXPECT_FALSE(w->FPreviewComplete);
  EXPECT_TRUE(w->pPreview->Visible());
  Msgs->Clear();
  EXPECT_FALSE(w->SaveAs(file));
  // The file was removed after the successful save, so its presence here could only come from the
  // refused one.
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(Msgs->Of("warning").size(), 1);
}

// ---------------------------------------------------------------- the statistics office's scholarships

TEST(GusStatsRulesTest, PatternsAndStudySystems) {
  // The kinds are numbered from 1 and the array from 0, so {1, 4} sets the elements 0 and 3.
  const auto held = [](std::initializer_list<int> AKinds) {
    std::array<bool, GusKindCount> h{};
    for (int k : AKinds) h[size_t(k - 1)] = true;
    return h;
  };
  // Kinds 1 and 3 count as the same thing, so either or both lead to row 3. Kind 4 alone is row 4
  // and kind 8 alone row 5. Rows 6 to 8 are the pairs and row 9 has all of them. Row 0 means not
  // counted: no kind at all, or any kind beyond these four, so {4, 10} gives 0 although 4 alone
  // would count.
  struct TCase {
    std::array<bool, GusKindCount> Held;
    int Row;
  } cases[] = {{held({1}), 3},       {held({3}), 3},       {held({1, 3}), 3},     {held({4}), 4},
               {held({8}), 5},       {held({1, 4}), 6},    {held({3, 8}), 7},     {held({4, 8}), 8},
               {held({1, 3, 4, 8}), 9}, {held({}), 0},     {held({2}), 0},        {held({1, 5}), 0},
               {held({4, 10}), 0}};
  for (const TCase& c : cases) EXPECT_EQ(GusPatternRow(c.Held), c.Row);
  // The blanks around the code must not matter, since the value comes from the database as text.
  EXPECT_TRUE(GusFullTime(QStringLiteral("Akademia"), QStringLiteral(" 1 ")));
  EXPECT_FALSE(GusFullTime(QStringLiteral("Akademia"), QStringLiteral("4")));
  EXPECT_FALSE(GusFullTime(QStringLiteral("Akademia"), QString())) << "an empty system is part-time";
  EXPECT_TRUE(GusFullTime(QStringLiteral("PWSZ TAVIK"), QStringLiteral("4")));
  EXPECT_FALSE(GusFullTime(QStringLiteral("PWSZ ULVE"), QStringLiteral("1")));
  EXPECT_TRUE(GusFullTime(QStringLiteral("PWSZ ULVE"), QStringLiteral("3")));
}

TEST_P(ChargesExportServerTest, TheScholarshipStatisticsOfTheSelectedStudents) {
  // A third student without charges, the next ID above B, picked by the same conditions as in
  // SetUp.
  const QString C = DirectValue(QStringLiteral("SELECT MIN(ID) FROM E_STUDENTS WHERE ID NOT IN (SELECT WHO_ID FROM "
                                               "C_DETAILS WHERE WHO = 1) AND ALBUM > 0 AND ID > ") + B);
  ASSERT_FALSE(C.isEmpty());
  QStringList systems;
  for (const QString& id : {A, B, C}) systems << DirectValue(QStringLiteral("SELECT SSYS FROM E_STUDENTS WHERE ID = ") + id);
  // Puts back the study systems that the test changes. The index runs along with the IDs, so both
  // lists must keep the same order, and an empty value is written back as NULL. The charges of the
  // third student are deleted here because TearDown knows only the other two.
  const auto restore = qScopeGuard([this, C, systems] {
    int i = 0;
    for (const QString& id : {A, B, C}) {
      const QString v = systems.value(i++).trimmed();
      Direct(QStringLiteral("UPDATE E_STUDENTS SET SSYS = %1 WHERE ID = %2").arg(v.isEmpty() ? QStringLiteral("NULL") : v, id));
    }
    Direct(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = ") + C);
  });
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET SSYS = 1 WHERE ID IN (%1, %2)").arg(A, C));
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET SSYS = NULL WHERE ID = ") + B);
  Charge(A, 12, "100", "2026-10-10");  // social
  Charge(A, 21, "50", "2026-10-10");   // increased social
  Charge(B, 22, "200", "2026-10-10");  // rector's, part-time (no system)
  Charge(C, 22, "300", "2026-10-10");
  Charge(C, 10, "40", "2026-10-10");   // disability
  Charge(C, 10, "999", "2026-10-10", true);
  std::array<QString, GusKindCount> codes;
  // The value -1 means that no charge type is chosen for the kind. An element's index is the kind
  // less one, so codes[7] belongs to kind 8.
  codes.fill(QStringLiteral("-1"));
  codes[0] = QStringLiteral("12");
  codes[2] = QStringLiteral("21");
  codes[3] = QStringLiteral("22");
  codes[7] = QStringLiteral("10");
  const QString students = QStringLiteral("S.ID IN (%1, %2, %3)").arg(A, B, C);
  // The condition has to name the types used in the codes above, since it limits which charges are
  // read at all.
  const QString types = QStringLiteral("CHRG_TYPE in (12,21,22,10)");
  TGusStats stats;
  QStringList all;
  ASSERT_TRUE(CountGusStats(QStringLiteral("E_STUDENTS S"), students, codes, types, QStringLiteral("Akademia"), stats));
  all << QStringLiteral("== four kinds") << GusStatsValues(stats).split(u'|');
  EXPECT_EQ(stats.FullTime[3].Count, 1) << "social and increased social: row 03 once";
  // The amount is counted in ten-thousandths: 100 and 50 make 150, which is 1,500,000 units.
  EXPECT_EQ(stats.FullTime[3].Amount, TChargeAmount::FromUnits(1500000));
  EXPECT_EQ(stats.PartTime[4].Count, 1);
  // The rector's scholarship together with the one for disability is the pair of row 8. The
  // deleted charge over 999 must not show in it.
  EXPECT_EQ(stats.FullTime[8].Count, 1);
  // Without the rector's: B is not counted, C has the disability one only.
  codes[3] = QStringLiteral("-1");
  ASSERT_TRUE(CountGusStats(QStringLiteral("E_STUDENTS S"), students, codes, QStringLiteral("CHRG_TYPE in (12,21,10)"),
                            QStringLiteral("Akademia"), stats));
  all << QStringLiteral("== without the rector's") << GusStatsValues(stats).split(u'|');
  EXPECT_EQ(stats.PartTime[2].Count, 0);
  // The same student moves from row 8 to row 5, since with the rector's kind left out only the
  // disability one remains.
  EXPECT_EQ(stats.FullTime[5].Count, 1);
  // Two kinds on one type: the lower kind takes it.
  codes[2] = QStringLiteral("12");
  ASSERT_TRUE(CountGusStats(QStringLiteral("E_STUDENTS S"), students, codes, types, QStringLiteral("Akademia"), stats));
  // Only the 100 of type 12 is left in row 3, once, as 1,000,000 units. Type 21 is still read by
  // the condition but no longer belongs to a kind.
  EXPECT_EQ(stats.FullTime[3].Amount, TChargeAmount::FromUnits(1000000));
  CheckGolden(QStringLiteral("charges-gus-stats.txt"), QStringList{GusStatsDescriptions().split(u'|')} + all);

  // The window: nothing ticked is refused before reading; else the
  // statistics window shows the figures.
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  OnlyStudents(form, {A, B, C});
  std::unique_ptr<TfrmCustomStats> w(Make<TfrmCustomStats>(nullptr));
  w->SetCustomStatType(cstStipendForGUS);
  // The window takes its students from the marked rows of this grid, so it needs the grid before
  // it is shown.
  w->Grid = form->FrameEwdStudentsList->gStudents;
  UiTest::ShowAndWait(w.get());
  EXPECT_EQ(w->Caption(), "Stypendia GUS");
  EXPECT_EQ(w->labSelected->Caption(), "Zaznaczeni studenci: 3");
  // The ticks are remembered between windows, so they are all removed first and the test does not
  // depend on what an earlier one left.
  for (TLigCheckBox* box : w->Kinds) box->SetChecked(false);
  Msgs->Clear();
  EXPECT_FALSE(w->Calculate());
  EXPECT_EQ(Msgs->Boxes(), QStringList{"warning: Proszę zaznaczyć co najmniej jedno stypendium do policzenia."});
  // The lists hold the students' charge types: social 12 and, for the
  // disability kind, 10.
  for (int k : {0, 7}) w->Kinds[size_t(k)]->SetChecked(true);
  w->KindTypes[0]->SetSelectedKey(QStringLiteral("12"));
  w->KindTypes[7]->SetSelectedKey(QStringLiteral("10"));
  QString shown;
  SaveGrab(UiTest::Grab(w.get()), QStringLiteral("frmCustomStats.png"));
  // The hook runs before the statistics window is shown modally. It keeps the name and the values
  // for the checks below, and the picture is taken while the window is on the screen.
  taStatistics::BeforeShowHook = [&shown](TfrmStatistics* AForm) {
    shown = AForm->StatName + u'#' + AForm->Values;
    UiTest::ShowAndWait(AForm);
    SaveGrab(UiTest::Grab(AForm), QStringLiteral("frmStatistics-gus.png"));
  };
  const auto unhook = qScopeGuard([] { taStatistics::BeforeShowHook = nullptr; });
  UiTest::ModalResponder close([](TCustomForm& AForm) { AForm.SetModalResult(mrCancel); });
  ASSERT_TRUE(w->Calculate());
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Statystyka stypendiów dla GUS#"))) << shown.toStdString();
  // These are rows 3 to 5, full-time before the slash and part-time after it. Only the kinds 1 and
  // 8 are ticked, so one student counts with 100 and not with the additional 50, and the other
  // only with the 40 for disability.
  EXPECT_TRUE(shown.contains(QStringLiteral("|1  /  0      [100,00 zł / 0,00 zł]|0  /  0      [0,00 zł / 0,00 zł]|1  /  0      [40,00 zł / 0,00 zł]|")))
      << shown.toStdString();
  // The ticks are remembered for the next window.
  w.reset();
  std::unique_ptr<TfrmCustomStats> again(Make<TfrmCustomStats>(nullptr));
  UiTest::ShowAndWait(again.get());
  EXPECT_FALSE(again->Kinds[3]->Checked());
  EXPECT_FALSE(again->Kinds[2]->Checked());
  EXPECT_TRUE(again->Kinds[0]->Checked());
  // The ticks outlive the window, so all are set again at the end and later windows do not start
  // with the choice made here.
  for (TLigCheckBox* box : again->Kinds) box->SetChecked(true);
}

// "Lista opłat" from the main menu, the group button's menu, the CSV
// wizard opened from it and written (the pictures in TARVO_GRAB_DIR).
TEST_P(ChargesExportServerTest, TheGroupButtonOpensTheWizardFromItsMenu) {
  Charge(A, 10, "100", "2026-10-15");
  TfrmChargesMainList* form = Open();
  ASSERT_NE(form, nullptr);
  OnlyStudents(form, {A});
  ASSERT_TRUE(form->btnChrgOpers->Enabled());
  const auto save = [](const QImage& AShot, const QString& AName) { SaveGrab(AShot, AName); };
  save(UiTest::Grab(form), QStringLiteral("frmChargesMainList-group.png"));
  const QString file = QDir::temp().filePath(QStringLiteral("tarvo-menu-wiz-%1.csv").arg(Postgres()));
  QFile::remove(file);
  int wizards = 0;
  // Both responders have to exist before the button is clicked, because the click leads to the
  // menu and the menu item to the modal wizard. The assertion in here leaves only the lambda, not
  // the test.
  UiTest::ModalResponder wizard([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmWizExportCharges*>(&AForm);
    ASSERT_NE(w, nullptr);
    ++wizards;
    // The wizard must get the condition of the marked rows and not the filter of the whole list.
    EXPECT_EQ(w->Where, form->FrameEwdStudentsList->gStudents->SQL_SelectionWhere());
    for (TLigAdvPage* page : {w->tsData, w->tsDates, w->tsState}) {
      w->wizExportCharges->SetActivePage(page);
      UiTest::ProcessEvents();
      save(UiTest::Grab(w), QStringLiteral("frmWizExportCharges-") + page->Name() + QStringLiteral(".png"));
    }
    w->odpDateFrom->SetDate(EncodeDate(2026, 10, 1));
    w->odpDateTo->SetDate(EncodeDate(2026, 10, 31));
    w->oeFilename->SetText(file);
    // A successful run sets the modal result, which closes the wizard and lets the menu click
    // return.
    EXPECT_TRUE(w->Execute());
  });
  QStringList captions;
  UiTest::PopupResponder menu([&](QMenu& AMenu, TPopupMenu& APopup) {
    save(AMenu.grab().toImage(), QStringLiteral("pmChrgOpers.png"));
    for (int i = 0; i < APopup.Items()->Count(); ++i) captions << APopup.Items()->Items(i)->Caption();
    FindItem(APopup.Items(), QStringLiteral("mniChargesExport"))->Click();
  });
  form->btnChrgOpers->Click();
  UiTest::ProcessEvents();
  EXPECT_TRUE(captions.contains(QStringLiteral("Eksport danych o opłatach do pliku CSV...")));
  // The checks inside the responder run only if the wizard opens, so the count makes sure that
  // they did, and only once.
  EXPECT_EQ(wizards, 1);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(DecodeCodePage(f.readAll(), TCodePage::Windows1250).contains(QStringLiteral(";100,00 zł;")));
  f.close();
  QFile::remove(file);
}

}  // namespace

// Bool() runs each test twice, once for each database, and the name function labels the two runs.
INSTANTIATE_TEST_SUITE_P(Db, ChargesGroupOpsServerTest, ::testing::Bool(), LoggedInTest::Name);
// A derived fixture is a suite of its own for GoogleTest and needs its own line. It brings in the
// helpers of the base fixture but does not repeat the base's tests.
INSTANTIATE_TEST_SUITE_P(Db, ChargesExportServerTest, ::testing::Bool(), LoggedInTest::Name);
