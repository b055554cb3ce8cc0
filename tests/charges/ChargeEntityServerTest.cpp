// A payer's finance data window on both databases: a student's fields saved
// and read back, the default days (1 makes no row, 15 makes one with zero
// sums, back to 1 changes it), the discounts and their range, scholarship
// applications added less those held (the STS05 type always), their cells
// checked against the semester and the month, deleted by selection, the
// points, the income through the family income window, the finance number
// ("Nowy" twice, a number another workstation or another payer holds, an
// unsaved "Nowy" let go on close, the server's number free among all
// payers), values that are no numbers refused, teachers and firms, and the
// window from the charges list's payer navigator.

#include <QDir>
#include <QScopeGuard>

#include "charges/Charges.Units.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/ledger/taChrgEditEntity.h"
#include "charges/plugins/taChrgCountIncome.h"
#include "charges/plugins/taPluginRunner.h"
#include "Components/controls/LigPanel.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigCheckBox.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LigAdvPages.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/link/DbAP_Functions.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taStatistics.h"
#include "shell/tools/taTools.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Shared ground of the tests, each run once per database. SetUp picks a student no earlier test of
// the run has used and empties that student's finance data, so a test can count rows and expect
// empty fields from the start. A test then opens the window through Window, works on its controls
// directly, and checks the outcome in the tables with Value or Row rather than trusting what the
// window shows. Hooks, settings and the main form a test puts in place are taken down again in
// TearDown.
class ChargeEntityServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before the server is used.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDicLibrary::Instance().Clear();
    // Remembers whether the settings object was created here; TearDown frees it only then and
    // leaves one that was already there.
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    TSettings::Clear();
    TPseudoDicLibrary::Instance().Refresh();
    // Kept between tests of the process: the first test takes the student at index 80, the next
    // the one at 81, and so on. A test therefore can't meet window data left by another. The check
    // below demands a row at that index before it is read.
    static int block = 0;
    const auto rows = BodyRows(Server->Sql("SELECT ID FROM E_STUDENTS WHERE ID > 100 ORDER BY ID"));
    ASSERT_GT(rows.size(), size_t(80 + block));
    Student = QString::fromStdString(rows[size_t(80 + block++)][0]);
    // Deleted by WHO_ID alone, the same condition the tests count with later, so those counts
    // start at zero.
    for (const char* t : {"C_APPLICATION", "C_DISCOUNT"}) DirectOk(QStringLiteral("DELETE FROM %1 WHERE WHO_ID = ").arg(QLatin1String(t)) + Student);
    DirectOk("DELETE FROM C_STIP_POINTS WHERE STUD_ID = " + Student);
    DirectOk("DELETE FROM C_MAIN WHERE WHO = 1 AND WHO_ID = " + Student);
    // NULL in these columns is what lets a test tell a refused save from a written one: after a
    // refusal Row must still give an empty text.
    DirectOk("UPDATE E_STUDENTS SET FINNO = NULL, INCOME = NULL, INCOME2 = NULL, MEAN_STIP = NULL, PAY_PLACE = 0, "
             "DORM = '" + No() + "', DORM_CD = NULL, DORM_ROOM = NULL, REM = NULL, STIP_POINTS = NULL WHERE ID = " + Student);
    // A leftover STS05 would make AddApplications add a type again and change the expected counts.
    Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME IN ('STS05', 'STIP_ACC_DATE')");
    // The tests read the first message of a kind with value(0), so messages raised during the
    // set-up must not stay in the list.
    Msgs->Clear();
  }
  void TearDown() override {
    // The responder goes first: its lambda refers to local variables of a test body that has
    // already ended.
    Responder.reset();
    if (Main) {
      // The application must let go of the main form before it is freed, or it would keep a
      // dangling pointer.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    // The hook set by the points test captures that test's locals by reference, so it must not
    // outlive the test.
    GetPluginParamValues = nullptr;
    ChargeCountIncomeHook = nullptr;
    // The rows are removed before TSettings is cleared; in the other order a read in between could
    // bring the old value back.
    Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME IN ('STS05', 'STIP_ACC_DATE')");
    TSettings::Clear();
    if (OwnSettings) FreeTASettings();
    LoggedInTest::TearDown();
  }
  // Opens the window for one payer and returns it with its visible grids read. Who and WhoID have
  // to be set before it is shown, since showing it is what loads the person; an ID of 0 ends in
  // the error message checked in the teachers and firms test. The caller owns the window, which is
  // destroyed with the pointer.
  std::unique_ptr<TfrmChrgEditEntity> Window(int AWho, const QString& AID) {
    std::unique_ptr<TfrmChrgEditEntity> w(Make<TfrmChrgEditEntity>(nullptr));
    w->Who = AWho;
    w->WhoID = AID.toInt();
    UiTest::ShowAndWait(w.get());
    Settle(w.get());
    return w;
  }
  // Each grid reads once its page has been shown.
  static void Settle(TfrmChrgEditEntity* W) {
    // The page is put back at the end, so a test that checks the active tab isn't disturbed by the
    // walk through the pages.
    const int page = W->pcPages->ActivePageIndex();
    const std::pair<int, TLigGrid*> grids[] = {{0, W->ogApplications}, {1, W->ogDefaultDays}, {2, W->ogDiscounts}};
    for (const auto& [index, grid] : grids) {
      // Some tabs are hidden for teachers and firms; their grids are never shown and so must not
      // be waited for.
      if (!W->pcPages->GetPage(index)->TabVisible()) continue;
      W->pcPages->SetActivePageIndex(index);
      UiTest::ProcessEvents();
      SettleGrid(grid);
    }
    W->pcPages->SetActivePageIndex(page);
    UiTest::ProcessEvents();
  }
  // A NULL as empty.
  QString Value(const QString& ASql) {
    const QString v = DirectValue(ASql).trimmed();
    return v == QLatin1String("null") ? QString() : v;
  }
  // The two values of a flag column as text, which differ by database: the false one is "f" on
  // PostgreSQL and "N" on the other.
  QString Yes() const { return True(); }
  QString No() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  // Reads from the test's student. AColumns goes into the statement as it stands, so it must be a
  // column name or expression.
  QString Row(const QString& AColumns) {
    return Value(QStringLiteral("SELECT %1 FROM E_STUDENTS WHERE ID = %2").arg(AColumns, Student));
  }
  // Gives the grid's own row index, header rows included, ready for GetCell and SetCell, or -1
  // when no row matches. Only rows already cached are searched, so the grid must have been settled
  // first.
  static int RowOf(TLigGrid* AGrid, const char* AColumn, const QString& AValue) {
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      if (AGrid->GetCell(QLatin1String(AColumn), r).trimmed() == AValue) return r;
    return -1;
  }
  void Grab(TCustomForm* AForm, const char* AName) {
    const QImage shot = UiTest::Grab(AForm);
    // The drawing is checked in every run; the picture is written to disk only when the
    // TARVO_GRAB_DIR variable names a directory.
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(AName)));
  }

  // The ID as text, because it is mostly joined into SQL.
  QString Student;
  bool OwnSettings = false;
  // Answers modal windows while the call that opened them is still waiting. It has to be set
  // before that call.
  std::unique_ptr<UiTest::ModalResponder> Responder;
  // Set only by the test that opens the charges list; TearDown frees it.
  TfrmMain* Main = nullptr;
};

TEST_P(ChargeEntityServerTest, AStudentsFinanceDataAreSavedAndReadBack) {
  auto w = Window(1, Student);
  EXPECT_EQ(w->Caption(), "Edycja danych finansowych studenta");
  EXPECT_EQ(w->lWho->Caption(), "Student :");
  EXPECT_FALSE(w->lPerson->Caption().trimmed().isEmpty());
  int visible = 0;
  for (int i = 0; i < w->pcPages->PageCount(); ++i) visible += w->pcPages->GetPage(i)->TabVisible() ? 1 : 0;
  // A student has all five pages, while teachers and firms lose some of them.
  EXPECT_EQ(visible, 5);
  EXPECT_TRUE(w->pStudentData->Visible());
  EXPECT_FALSE(w->btnSave->Enabled());
  EXPECT_GT(w->ocbPayPlace->Items().Count(), 2);  // the demo's payout places
  // Typed with a decimal comma; the row must hold the same number whatever way the database writes
  // it, hence the comparison through TChargeAmount below.
  w->eIncome->SetText("1234,5");
  w->eIncome2->SetText("99");
  w->eMeanStip->SetText("4,25");
  w->ocbPayPlace->SelectItemByKey(QStringLiteral("1"));
  w->cbDorm->SetChecked(true);
  // SetChecked gives the state and Click runs the handler that enables the dormitory list. The
  // tick stays on, as the stored DORM shows after the save.
  w->cbDorm->Click();
  EXPECT_TRUE(w->ocbDormitory->Enabled());
  ASSERT_GT(w->ocbDormitory->Items().Count(), 1);
  w->ocbDormitory->SetItemIndex(1);
  const QString dorm = w->ocbDormitory->SelectedKey().trimmed();
  w->eDormRoom->SetText("12B");
  // The quotes have to come through the SQL statement unchanged.
  w->mRem->SetText("  Uwagi o 'stypendium'  ");
  EXPECT_TRUE(w->btnSave->Enabled());
  ASSERT_TRUE(w->Save()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(TChargeAmount::Parse(Row("INCOME")), TChargeAmount::Parse("1234.5"));
  EXPECT_EQ(TChargeAmount::Parse(Row("INCOME2")), TChargeAmount::Parse("99"));
  EXPECT_DOUBLE_EQ(Row("MEAN_STIP").toDouble(), 4.25);
  EXPECT_EQ(Row("PAY_PLACE"), "1");
  EXPECT_EQ(Row("DORM"), Yes());
  EXPECT_EQ(Row("DORM_CD"), dorm);
  EXPECT_EQ(Row("DORM_ROOM"), "12B");
  EXPECT_EQ(Row("REM"), "Uwagi o 'stypendium'");
  // A successful save leaves nothing modified and loads the fields again, which is why 1234,5
  // comes back as 1234,50.
  EXPECT_FALSE(w->btnSave->Enabled());
  // Read again from the row.
  EXPECT_EQ(w->eIncome->Text(), "1234,50");
  EXPECT_EQ(w->eDormRoom->Text(), "12B");

  // Unticking the dormitory clears the room; a wrong amount saves nothing.
  w->cbDorm->SetChecked(false);
  w->cbDorm->Click();
  EXPECT_FALSE(w->ocbDormitory->Enabled());
  EXPECT_TRUE(w->eDormRoom->Text().isEmpty());
  w->eIncome->SetText("dużo");
  Msgs->Clear();
  EXPECT_FALSE(w->Save());
  EXPECT_EQ(Msgs->Of("warning").value(0), "Niepoprawna kwota dochodu: dużo");
  // The untick was pending in the same save as the wrong amount. DORM still being true shows that
  // the refusal held back every field, not just the income.
  EXPECT_EQ(Row("DORM"), Yes());
}

TEST_P(ChargeEntityServerTest, DefaultDaysOfOneMakeNoRowAndOthersAreKept) {
  auto w = Window(1, Student);
  TLigGrid* g = w->ogDefaultDays;
  // Two charge types are needed: one whose day changes and one that stays at one.
  ASSERT_GE(g->CachedRowsCurrent(), 2);
  const QString first = g->GetCell("CD", g->FixedRows()).trimmed(), second = g->GetCell("CD", g->FixedRows() + 1).trimmed();
  // With no C_MAIN row for the student each type still shows the day 1.
  for (int r = g->FixedRows(); r < g->FixedRows() + g->CachedRowsCurrent(); ++r) EXPECT_EQ(g->GetCell("DEFAULT_DAY", r), "1");
  const auto day = [&](const QString& AType) {
    return Value(QStringLiteral("SELECT DEFAULT_DAY FROM C_MAIN WHERE WHO = 1 AND WHO_ID = %1 AND CHRG_TYPE = %2").arg(Student, AType));
  };
  const auto mains = [&] { return Value("SELECT COUNT(*) FROM C_MAIN WHERE WHO = 1 AND WHO_ID = " + Student); };
  // A day out of the month is refused in the cell.
  bool allow = true;
  // Calls the grid's handler directly, as an edit of the cell would. The handler refuses by
  // setting allow to false.
  g->OnBeforeCellChange(g, "40", "DEFAULT_DAY", RowOf(g, "CD", first), allow);
  EXPECT_FALSE(allow);
  struct TCase {
    const char* FirstDay;
    const char* SecondDay;
    const char* Rows;
    const char* StoredFirst;
  } cases[] = {
      {"1", "", "0", ""},       // nothing but ones: no row
      {"15", "1", "1", "15"},   // a row with the day and zero sums
      {"1", "1", "1", "1"},     // back to one: the row follows
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FirstDay);
    // The rows are looked up anew in each round, as the save reads the grid again.
    g->SetCell("DEFAULT_DAY", RowOf(g, "CD", first), QLatin1String(c.FirstDay));
    g->SetCell("DEFAULT_DAY", RowOf(g, "CD", second), QLatin1String(c.SecondDay));
    // The cells are set from code here, so the window is told explicitly that something has
    // changed.
    w->SetModified(true);
    ASSERT_TRUE(w->Save()) << Msgs->Boxes().join('\n').toStdString();
    Settle(w.get());
    EXPECT_EQ(mains(), QLatin1String(c.Rows));
    EXPECT_EQ(day(first), QLatin1String(c.StoredFirst));
    // Where no row is stored the grid must show 1 again. In the first case StoredFirst is empty,
    // so "1" is expected.
    EXPECT_EQ(g->GetCell("DEFAULT_DAY", RowOf(g, "CD", first)), QLatin1String(*c.StoredFirst ? c.StoredFirst : "1"));
  }
  EXPECT_EQ(TChargeAmount::Parse(Value("SELECT SUM_ALL FROM C_MAIN WHERE WHO = 1 AND WHO_ID = " + Student)),
            TChargeAmount());

  // A type code that is no number goes into no statement: the save is refused.
  const int row = RowOf(g, "CD", second);
  g->SetCell("CD", row, QStringLiteral("%1 or 1=1").arg(second));
  g->SetCell("DEFAULT_DAY", row, "20");
  w->SetModified(true);
  Msgs->Clear();
  EXPECT_FALSE(w->Save());
  EXPECT_EQ(Msgs->Of("warning").value(0), QStringLiteral("Nieprawidłowy kod typu opłaty: %1 or 1=1").arg(second));
  // The one row is that of the first type, left by the loop above. The refused save has added none
  // for the second.
  EXPECT_EQ(mains(), "1");
  EXPECT_TRUE(day(second).isEmpty());
}

TEST_P(ChargeEntityServerTest, DiscountsKeepTheirRangeAndAreOnlyFlaggedDeleted) {
  auto w = Window(1, Student);
  EXPECT_FALSE(w->pDiscount->Enabled());
  // True starts a new discount, false opens the current one of the grid for a change, as further
  // down. The panel is enabled only while either is going on.
  w->StartDiscount(true);
  EXPECT_TRUE(w->pDiscount->Enabled());
  EXPECT_EQ(w->ocbGivenBy->SelectedKey(), "1");
  // Too high, too low and not a number all end in the same warning, and editing stays open so that
  // the value can be corrected. The upper bound itself is allowed: 100 is accepted below.
  for (const char* bad : {"150", "-1", "dziesięć"}) {
    w->eDiscount->SetText(QLatin1String(bad));
    Msgs->Clear();
    EXPECT_FALSE(w->PostDiscount()) << bad;
    EXPECT_EQ(Msgs->Of("warning").value(0), "Wartość zniżki musi się zawierać w przedziale od 0 do 100%!");
    EXPECT_TRUE(w->DiscountEditing());
  }
  w->eDiscount->SetText("30");
  w->eDiscRem->SetText("Rodzeństwo");
  ASSERT_TRUE(w->PostDiscount()) << Msgs->Boxes().join('\n').toStdString();
  Settle(w.get());
  EXPECT_FALSE(w->DiscountEditing());
  EXPECT_EQ(w->ogDiscounts->CachedRowsCurrent(), 1);
  // No condition on DELETED, so the counts include flagged rows too.
  const QString where = " FROM C_DISCOUNT WHERE WHO_ID = " + Student;
  EXPECT_EQ(Value("SELECT DISCOUNT" + where), "30");
  EXPECT_EQ(Value("SELECT GIVEN_BY" + where), "1");
  EXPECT_EQ(Value("SELECT DISC_REM" + where), "Rodzeństwo");
  EXPECT_EQ(Value("SELECT DELETED" + where), No());
  w->StartDiscount(false);
  EXPECT_EQ(w->eDiscount->Text(), "30");
  w->ocbGivenBy->SelectItemByKey(QStringLiteral("2"));
  w->eDiscount->SetText("100");
  ASSERT_TRUE(w->PostDiscount());
  Settle(w.get());
  // Still one row: posting after StartDiscount(false) changes the row instead of adding another.
  EXPECT_EQ(Value("SELECT COUNT(*)" + where), "1");
  EXPECT_EQ(Value("SELECT DISCOUNT" + where), "100");
  EXPECT_EQ(Value("SELECT GIVEN_BY" + where), "2");
  // The answer waiting for the confirmation that DeleteDiscount asks for.
  Msgs->Answers = {true};
  ASSERT_TRUE(w->DeleteDiscount());
  Settle(w.get());
  // The row is still there with its flag set, while the grid no longer lists it.
  EXPECT_EQ(Value("SELECT DELETED" + where), Yes());
  EXPECT_EQ(w->ogDiscounts->CachedRowsCurrent(), 0);
}

TEST_P(ChargeEntityServerTest, ApplicationsAreAddedCheckedAndDeleted) {
  // Types 12 and 15 for 20251 and 20252; the person holds 12/20251 and
  // 15/20251; 15 is the type always added.
  DirectOk("INSERT INTO C_APPLICATION (WHO, WHO_ID, CHRG_TYPE, SEM) VALUES (1, " + Student + ", 12, 20251)");
  DirectOk("INSERT INTO C_APPLICATION (WHO, WHO_ID, CHRG_TYPE, SEM) VALUES (1, " + Student + ", 15, 20251)");
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'STS05', '15')");
  // The setting has just been inserted behind the program's back, so what was read earlier must be
  // dropped before the window is opened.
  TSettings::Clear();
  auto w = Window(1, Student);
  w->dtAppDate->SetDate(EncodeDate(2025, 10, 20));
  // Two types by two semesters make four. 12/20251 is held and left out, 15/20251 is held but
  // added again because of STS05, and the two for 20252 are new: three added, five in all with the
  // two inserted above. The dates of -1 mean no period, so PERIOD_FROM stays NULL.
  EXPECT_EQ(w->AddApplications({12, 15}, {20251, 20252}, TDateTime(-1), TDateTime(-1)), 3);
  const QString of = " FROM C_APPLICATION WHERE WHO_ID = " + Student;
  EXPECT_EQ(Value("SELECT COUNT(*)" + of), "5");
  EXPECT_EQ(Value("SELECT COUNT(*)" + of + " AND CHRG_TYPE = 15 AND SEM = 20251"), "2");
  // Only the three added rows carry the date of the window; the two inserted by SQL have none.
  EXPECT_EQ(Value("SELECT COUNT(*)" + of + " AND APP_DATE = '2025-10-20'"), "3");
  EXPECT_EQ(Value("SELECT COUNT(*)" + of + " AND PERIOD_FROM IS NOT NULL"), "0");

  // The cells of 12/20252 (2026-02-20 .. 2026-09-30) and 12/20251.
  w->ofSemesters->ChooseKeys(QStringLiteral("20251,20252"));
  w->ApplyApplicationsFilter();
  Settle(w.get());
  TLigGrid* g = w->ogApplications;
  const QString later = Value("SELECT ID" + of + " AND CHRG_TYPE = 12 AND SEM = 20252");
  const QString earlier = Value("SELECT ID" + of + " AND CHRG_TYPE = 12 AND SEM = 20251");
  const int row = RowOf(g, "ID", later);
  ASSERT_GE(row, 0) << g->CachedRowsCurrent() << Msgs->Boxes().join('\n').toStdString();
  // One edit of a cell of the 12/20252 row. The cases run in order on the same row, so the
  // PERIOD_FROM taken in the third is still stored when the month check comes.
  struct TCase {
    const char* Column;
    const char* Text;
    std::vector<bool> Answers;
    bool Taken;
    QString Stored;  // the column as the row holds it after
  } cases[] = {
      {"PERIOD_FROM", "2025-05-01", {}, false, ""},          // before the semester
      {"PERIOD_TO", "2026-10-01", {}, false, ""},            // after it
      {"PERIOD_FROM", "2026-03-02", {}, true, "2026-03-02"}, // inside
      {"AMOUNT_GRANTED", "450,5", {}, true, "450.5"},
      {"AMOUNT_GRANTED", "0", {}, true, ""},                 // 0 is no amount
      {"POSITIVE", "Y", {}, true, Yes()},
      {"POSITIVE", "x", {}, true, No()},
      {"APP_DATE", "", {}, true, ""},                        // an empty date is NULL
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Column) + " " + c.Text);
    Msgs->Clear();
    Msgs->Answers.assign(c.Answers.begin(), c.Answers.end());
    // The change is written to the table at once, without a Save of the window; the return value
    // tells whether it was taken.
    EXPECT_EQ(w->ApplicationCellChange(QLatin1String(c.Column), row, QLatin1String(c.Text)), c.Taken);
    if (!c.Taken) {
      EXPECT_TRUE(Msgs->Of("warning").value(0).startsWith(
          "Data początkowa i końcowa okresu musi mieścic się w obrębie semestru:||Semestr: 2025/2026 letni, 2026-02-20 - 2026-09-30"))
          << Msgs->Boxes().join('\n').toStdString();
      continue;
    }
    // Read from the table, not from the grid. Amounts are compared as numbers, and other values by
    // their first ten characters, which is the date part if the database adds a time.
    const QString stored = Value(QStringLiteral("SELECT %1 FROM C_APPLICATION WHERE ID = %2").arg(QLatin1String(c.Column), later));
    if (QLatin1String(c.Column) == QLatin1String("AMOUNT_GRANTED") && !c.Stored.isEmpty())
      EXPECT_EQ(TChargeAmount::Parse(stored), TChargeAmount::Parse(c.Stored));
    else
      EXPECT_EQ(stored.left(10), c.Stored);
  }
  // An amount that is no number is refused and the stored one kept; an
  // empty text clears it.
  ASSERT_TRUE(w->ApplicationCellChange("AMOUNT_GRANTED", row, "120"));
  Msgs->Clear();
  EXPECT_FALSE(w->ApplicationCellChange("AMOUNT_GRANTED", row, "abc"));
  EXPECT_EQ(Msgs->Of("warning").value(0), "Nieprawidłowa kwota: abc");
  EXPECT_EQ(TChargeAmount::Parse(Value("SELECT AMOUNT_GRANTED FROM C_APPLICATION WHERE ID = " + later)),
            TChargeAmount::Parse("120"));
  EXPECT_TRUE(w->ApplicationCellChange("AMOUNT_GRANTED", row, " "));
  EXPECT_TRUE(Value("SELECT AMOUNT_GRANTED FROM C_APPLICATION WHERE ID = " + later).isEmpty());
  // A second benefit in the same month asks; No refuses it.
  DirectOk("UPDATE C_APPLICATION SET PERIOD_TO = '2026-02-10' WHERE ID = " + earlier);
  // The 12/20251 application now ends on 2026-02-10 and the new start is 2026-02-25, so both fall
  // in February. The date lies within the semester, so only the month question can stop it. No
  // comes first and must leave 2026-03-02 in place; Yes then stores the new date.
  for (bool yes : {false, true}) {
    Msgs->Clear();
    Msgs->Answers = {yes};
    EXPECT_EQ(w->ApplicationCellChange("PERIOD_FROM", row, "2026-02-25"), yes);
    EXPECT_EQ(Msgs->Of("question").value(0),
              "Uwaga! Próba przyznania kolejnego świadczenia w tym samym miesiącu. Czy kontynuować?");
    EXPECT_EQ(Value("SELECT PERIOD_FROM FROM C_APPLICATION WHERE ID = " + later).left(10), yes ? "2026-02-25" : "2026-03-02");
  }

  // Deleting: nothing selected warns; the selected rows go.
  Msgs->Clear();
  EXPECT_FALSE(w->DeleteApplications());
  EXPECT_EQ(Msgs->Of("warning").value(0), "Operacja wymaga zaznaczenia przynajmniej [b]jednego[/b] rekordu.");
  g->SelectedRows->Add(later);
  g->SelectedRows->Add(earlier);
  ASSERT_TRUE(w->DeleteApplications());
  EXPECT_EQ(Msgs->Of("info").value(0), "Poprawnie usunięto wybrane rekordy");
  // Five less the two selected: 15/20251 twice and 15/20252 remain.
  EXPECT_EQ(Value("SELECT COUNT(*)" + of), "3");
  Settle(w.get());
  EXPECT_EQ(g->SelectedRows->Count(), 0);
  // All but one within the semesters ticked.
  w->ofSemesters->ChooseKeys(QStringLiteral("20251"));
  const QString kept = Value("SELECT MIN(ID)" + of + " AND SEM = 20251");
  // With AllRowsSelected set, the listed IDs are the exceptions. Of the two rows of 20251 one is
  // kept and one deleted; 15/20252 survives because its semester isn't ticked. That leaves two.
  g->AllRowsSelected = true;
  g->SelectedRows->Add(kept);
  ASSERT_TRUE(w->DeleteApplications());
  EXPECT_EQ(Value("SELECT COUNT(*)" + of), "2");
  EXPECT_EQ(Value("SELECT COUNT(*)" + of + " AND ID = " + kept), "1");
  EXPECT_EQ(Value("SELECT COUNT(*)" + of + " AND SEM = 20252"), "1");
}

TEST_P(ChargeEntityServerTest, PointsAndIncomesComeFromTheirWindows) {
  DirectOk("INSERT INTO C_STIP_POINTS (STUD_ID, POINTS_TYPE, POINTS) VALUES (" + Student + ", 1, 3)");
  // The four point values as the window returns them, joined by "||". The third argument of the
  // story is in the second value: x is no number, though 7 before it is valid.
  QString caption, offered, typed = QStringLiteral("7||x||1||1");
  // Stands in for the parameter window: it records the caption and the defaults offered and
  // returns whatever typed holds at that moment. As typed is captured by reference, changing it
  // later changes the next answer.
  GetPluginParamValues = [&](const QString& ACaption, const QString&, const QString&, const QString& ADefaults,
                             const QString&, const QString&, const QString&, const QString&, QString&,
                             QString& AResults) {
    caption = ACaption;
    offered = ADefaults;
    AResults = typed;
    return true;
  };
  auto w = Window(1, Student);
  // A value that is no number writes none of them.
  EXPECT_FALSE(w->CountPoints());
  EXPECT_EQ(Msgs->Of("warning").value(0), "Niepoprawna liczba: x");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_STIP_POINTS WHERE STUD_ID = " + Student), "1");
  // The old 3 still being there shows that the values are checked before the first is written;
  // otherwise the valid 7 would have replaced it.
  EXPECT_DOUBLE_EQ(Value("SELECT POINTS FROM C_STIP_POINTS WHERE POINTS_TYPE = 1 AND STUD_ID = " + Student).toDouble(), 3);
  EXPECT_TRUE(w->eStipPoints->Text().isEmpty());
  typed = QStringLiteral("10||||5,5||1");  // an empty value is 0
  ASSERT_TRUE(w->CountPoints()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(caption, "Podaj liczbę punktów:");
  // The stored 3 for type 1, and 0 for each type that has no row yet.
  EXPECT_EQ(offered, "3||0||0||0");
  // 10 + 0 + 5.5 + 1.
  EXPECT_EQ(w->eStipPoints->Text(), "16.5");
  // All four types have a row now, the empty value included. These rows are written by CountPoints
  // itself; the total reaches E_STUDENTS only with the Save below.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_STIP_POINTS WHERE STUD_ID = " + Student), "4");
  EXPECT_DOUBLE_EQ(Value("SELECT POINTS FROM C_STIP_POINTS WHERE POINTS_TYPE = 1 AND STUD_ID = " + Student).toDouble(), 10);
  EXPECT_DOUBLE_EQ(Value("SELECT POINTS FROM C_STIP_POINTS WHERE POINTS_TYPE = 3 AND STUD_ID = " + Student).toDouble(), 5.5);
  ASSERT_TRUE(w->Save());
  EXPECT_DOUBLE_EQ(Row("STIP_POINTS").toDouble(), 16.5);

  // The income per member through the family income window of the year.
  InstallChargePluginHooks();
  DirectOk("DELETE FROM C_INCOMES WHERE STUD_ID = " + Student);
  DirectOk("UPDATE E_STUDENTS SET TD_DISCOUNT_1 = NULL, TD_DISCOUNT_2 = NULL, TD_DISCOUNT_3 = NULL, TD_DISCOUNT_4 = NULL WHERE ID = " + Student);
  DirectOk("INSERT INTO C_INCOMES (STUD_ID, I_YEAR, I_NAME, I_KINSHIP, TAX1, TAX2, TAXFREE, I_SUM, PERIOD) VALUES (" +
           Student + ", 1, 'Jan Ojciec', 'ojciec', 36000, 0, 0, 36000, 12)");
  // The number of income rows seen, by year: index 1 is the next year. A -1 means that no window
  // was opened for that year.
  int years[2] = {-1, -1};
  // The click below doesn't return until the modal window is closed, so every form that comes up
  // must be answered here; one that isn't expected is cancelled.
  Responder = std::make_unique<UiTest::ModalResponder>([&](TCustomForm& AForm) {
    UiTest::ProcessEvents();
    if (auto* c = dynamic_cast<TfrmChrgCountIncome*>(&AForm)) {
      SettleGrid(c->ogIncomes);
      years[c->FYear == iyNextYear ? 1 : 0] = c->ogIncomes->CachedRowsCurrent();
      // The next year: 36000 of its one member over 12 months.
      c->btnOK->Click();
    } else {
      AForm.SetModalResult(mrCancel);
    }
  });
  w->btnIncome2->Click();
  EXPECT_EQ(years[1], 1);
  // 36000 / 1 member / 12 months = 3000. Only the field of the button used is filled, so the other
  // income stays empty.
  EXPECT_EQ(w->eIncome2->Text(), "3000,00");
  EXPECT_TRUE(w->eIncome->Text().isEmpty());
  ASSERT_TRUE(w->Save());
  EXPECT_EQ(TChargeAmount::Parse(Row("INCOME2")), TChargeAmount::Parse("3000"));
}

TEST_P(ChargeEntityServerTest, TheFinanceNumberIsHeldAndATakenOneSavesNothing) {
  auto w = Window(1, Student);
  const auto locks = [&](const QString& ANumber) {
    return Value("SELECT COUNT(*) FROM G_LOCKNO WHERE FINNO = '" + ANumber + "'");
  };
  w->NewFinNo();
  const QString first = w->eFinNo->Text();
  ASSERT_FALSE(first.isEmpty());
  EXPECT_EQ(w->FGeneratedFinNo, first);
  EXPECT_EQ(locks(first), "1");
  w->NewFinNo();
  const QString second = w->eFinNo->Text();
  // One reservation at most is held for the window. If "Nowy" gives the same number again it is
  // counted once; if it gives another, the first must have been released.
  EXPECT_EQ(locks(first) .toInt() + (first == second ? 0 : locks(second).toInt()), 1);

  // A number another workstation has just reserved.
  const QString taken = "98" + Student;
  DirectOk("INSERT INTO G_LOCKNO (ALBUM, UNV, FAC, SSYS, STYP, BRANCH, MJR, ENR_CAND_NO, FINNO, CREATE_TIME) VALUES "
           "(0, 0, 0, 0, 0, 0, 0, '0', '" + taken + "', '2026-12-01 10:00:00')");
  w->eFinNo->SetText(taken);
  w->eIncome->SetText("10");
  Msgs->Clear();
  EXPECT_FALSE(w->Save());
  EXPECT_EQ(Msgs->Of("warning").value(0),
            "<b>Uwaga:</b> Dodawany numer finansowy został przed chwilą zajęty na innym stanowisku.");
  EXPECT_TRUE(Row("FINNO").isEmpty());
  // The income was valid, but it goes with the number: a save is written whole or not at all.
  EXPECT_TRUE(Row("INCOME").isEmpty());
  EXPECT_EQ(locks(second), "0");  // the suggested number let go when another was typed

  const QString own = "97" + Student;
  w->eFinNo->SetText(own);
  ASSERT_TRUE(w->Save()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Row("FINNO"), own);
  // A typed number is reserved by the save as well, and the reservation stays after it.
  EXPECT_EQ(locks(own), "1");
  EXPECT_EQ(w->FGeneratedFinNo, own);

  // The server's number is free among the teachers and firms too.
  QString reply;
  const QString suggested = SQLSuggestFinNo("FINNO", "E_STUDENTS", "1", "", "", "", "", "", "", "", reply).trimmed();
  ASSERT_FALSE(suggested.isEmpty()) << reply.toStdString();
  // Without its reservation the number could be suggested again. What must keep it away now is the
  // teacher's row alone.
  DirectOk("DELETE FROM G_LOCKNO WHERE FINNO = '" + suggested + "'");
  const QString teacher = Value("SELECT MIN(ID) FROM E_TEACHERS");
  const QString before = Value("SELECT FINNO FROM E_TEACHERS WHERE ID = " + teacher);
  DirectOk("UPDATE E_TEACHERS SET FINNO = '" + suggested + "' WHERE ID = " + teacher);
  const QString next = SQLSuggestFinNo("FINNO", "E_STUDENTS", "1", "", "", "", "", "", "", "", reply).trimmed();
  EXPECT_NE(next, suggested);
  EXPECT_FALSE(next.isEmpty());
  // The second suggestion is reserved too and no window will release it, so the test does.
  DirectOk("DELETE FROM G_LOCKNO WHERE FINNO = '" + next + "'");
  DirectOk("UPDATE E_TEACHERS SET FINNO = " + (before.isEmpty() ? QStringLiteral("NULL") : "'" + before + "'") +
           " WHERE ID = " + teacher);
}

TEST_P(ChargeEntityServerTest, ANumberOfAnotherPayerIsRefusedAndAnUnsavedOneLetGo) {
  const auto locks = [&](const QString& ANumber) {
    return Value("SELECT COUNT(*) FROM G_LOCKNO WHERE FINNO = '" + ANumber + "'");
  };
  // Held by a teacher and by another student: refused, nothing reserved.
  const QString other = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE ID > 100 AND ID <> " + Student);
  struct TCase {
    const char* Table;
    QString ID;
    const char* Warning;
  } cases[] = {{"E_TEACHERS", Value("SELECT MIN(ID) FROM E_TEACHERS"), "Numer finansowy już jest zajęty przez pracownika:||<BB>"},
               {"E_STUDENTS", other, "Numer finansowy już jest zajęty przez:||<BB>"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Table);
    ASSERT_FALSE(c.ID.isEmpty());
    const QString table = QLatin1String(c.Table);
    const QString before = Value(QStringLiteral("SELECT FINNO FROM %1 WHERE ID = %2").arg(table, c.ID));
    const QString number = "94" + Student + c.ID;
    DirectOk(QStringLiteral("UPDATE %1 SET FINNO = '%2' WHERE ID = %3").arg(table, number, c.ID));
    // Runs also when an ASSERT leaves the test early, so the demo's payer gets the old number back
    // in any case. The window is declared after it and is therefore destroyed first.
    auto restore = qScopeGuard([&] {
      Direct(QStringLiteral("UPDATE %1 SET FINNO = %2 WHERE ID = %3")
                 .arg(table, before.isEmpty() ? QStringLiteral("NULL") : "'" + before + "'", c.ID));
    });
    auto w = Window(1, Student);
    w->eFinNo->SetText(number);
    w->eIncome->SetText("10");
    Msgs->Clear();
    EXPECT_FALSE(w->Save());
    const QString warning = Msgs->Of("warning").value(0);
    EXPECT_TRUE(warning.startsWith(QString::fromUtf8(c.Warning))) << warning.toStdString();
    EXPECT_TRUE(Row("FINNO").isEmpty());
    EXPECT_TRUE(Row("INCOME").isEmpty());
    // A refusal because of another payer must not leave a reservation behind.
    EXPECT_EQ(locks(number), "0");
  }

  // "Nowy" without a save: the number is let go when the window closes.
  {
    auto w = Window(1, Student);
    w->NewFinNo();
    const QString suggested = w->eFinNo->Text();
    ASSERT_FALSE(suggested.isEmpty());
    EXPECT_EQ(locks(suggested), "1");
    w->Close();
    EXPECT_EQ(locks(suggested), "0");
  }
  // The saved number stays held; a later "Nowy" closed unsaved goes.
  auto w = Window(1, Student);
  const QString own = "93" + Student;
  w->eFinNo->SetText(own);
  ASSERT_TRUE(w->Save()) << Msgs->Boxes().join('\n').toStdString();
  // Two reservations now exist, the saved number's and the new suggestion's. Closing must release
  // only the second, and the row keeps the saved number.
  w->NewFinNo();
  const QString suggested = w->eFinNo->Text();
  ASSERT_FALSE(suggested.isEmpty());
  ASSERT_NE(suggested, own);
  w->Close();
  EXPECT_EQ(locks(suggested), "0");
  EXPECT_EQ(Row("FINNO"), own);
  // The reservation of a saved number outlives the window, so it is removed by hand.
  DirectOk("DELETE FROM G_LOCKNO WHERE FINNO = '" + own + "'");
}

TEST_P(ChargeEntityServerTest, TeachersAndFirmsKeepTheFinanceNumberOnly) {
  struct TCase {
    int Who;
    const char* Table;
    const char* Caption;
    const char* Label;
  } cases[] = {{2, "E_TEACHERS", "Edycja danych finansowych pracownika", "Pracownik :"},
               {3, "C_FIRMS", "Edycja danych finansowych firmy", "Firma :"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Table);
    const QString id = Value(QStringLiteral("SELECT MAX(ID) FROM %1").arg(QLatin1String(c.Table)));
    ASSERT_FALSE(id.isEmpty());
    const QString before = Value(QStringLiteral("SELECT FINNO FROM %1 WHERE ID = %2").arg(QLatin1String(c.Table), id));
    auto w = Window(c.Who, id);
    EXPECT_EQ(w->Caption(), QLatin1String(c.Caption));
    EXPECT_EQ(w->lWho->Caption(), QLatin1String(c.Label));
    EXPECT_FALSE(w->lPerson->Caption().trimmed().isEmpty());
    EXPECT_FALSE(w->pStudentData->Visible());
    EXPECT_FALSE(w->tsDiscounts->TabVisible());
    EXPECT_FALSE(w->tsOther->TabVisible());
    // What the window loaded must be what the table held before the change; this value is also
    // what the end of the loop restores.
    EXPECT_EQ(w->eFinNo->Text(), before) << Msgs->Boxes().join('\n').toStdString();
    // Who is part of the number, so a teacher and a firm with the same ID don't get the same one:
    // ID 40 gives 96240 and 96340.
    const QString number = QStringLiteral("96%1%2").arg(c.Who).arg(id);
    w->eFinNo->SetText(number);
    ASSERT_TRUE(w->Save()) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT FINNO FROM %1 WHERE ID = %2").arg(QLatin1String(c.Table), id)), number);
    DirectOk(QStringLiteral("DELETE FROM G_LOCKNO WHERE FINNO = '%1'").arg(number));
    DirectOk(QStringLiteral("UPDATE %1 SET FINNO = %2 WHERE ID = %3")
                 .arg(QLatin1String(c.Table), before.isEmpty() ? QStringLiteral("NULL") : "'" + before + "'", id));
  }
  // Without a person nothing is set up.
  Msgs->Clear();
  // The ID 0 stands for no person; the window still opens but reports the error.
  auto w = Window(1, "0");
  EXPECT_EQ(Msgs->Of("error").value(0), "Nie ustawiono Who lub WhoID !!!");
}

TEST_P(ChargeEntityServerTest, FromTheChargesListsPayerNavigator) {
  InitializeChargesUnit();
  UiTest::ScreenMetrics screen(1280, 1024);
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  // Actions are brought up to date before one of them is looked up and executed.
  Main->ActionUpdate();
  TAction* action = Main->FindAction(QStringLiteral("acChrgMainList"));
  ASSERT_NE(action, nullptr);
  action->Execute();
  auto* list = dynamic_cast<TfrmChargesMainList*>(TOOL_FindOpenFormByKind(ChargesMainListFormKind));
  ASSERT_NE(list, nullptr);
  TLigGrid* students = list->FrameEwdStudentsList->gStudents;
  SettleGrid(students);
  // Narrowed to two students, so that the step to the next person has a known target. The check
  // below makes sure that 12 is the first row.
  list->FApplicationFilters = QStringLiteral("S.ID in (12, 13)");
  list->ApplyMainFilter();
  SettleGrid(students);
  ASSERT_EQ(RowOf(students, "ID", "12"), students->FixedRows()) << students->CachedRowsCurrent();
  // The navigator edits the current row, so 12 is made current and the change is passed on before
  // the button is pressed.
  students->GoToDataRow(students->FixedRows());
  students->CurrentRowChange();
  UiTest::ProcessEvents();
  QStringList seen;
  // Plays the whole visit inside the modal window: checks student 12, draws each page, moves on to
  // 13 and closes. It must be in place before ButtonClick, which returns only after the close.
  Responder = std::make_unique<UiTest::ModalResponder>([&](TCustomForm& AForm) {
    UiTest::ProcessEvents();
    if (auto* e = dynamic_cast<TfrmChrgEditEntity*>(&AForm)) {
      Settle(e);
      seen << QString::number(e->WhoID);
      // The demo's data of student 12.
      EXPECT_EQ(e->ogDiscounts->CachedRowsCurrent(), 1);
      EXPECT_EQ(e->ocbPayPlace->SelectedKey(), "2");
      EXPECT_EQ(e->eStipPoints->Text(), "52.5");
      for (int i = 0; i < 5; ++i) {
        e->pcPages->SetActivePageIndex(i);
        UiTest::ProcessEvents();
        Grab(e, QStringLiteral("frmChrgEditEntity-%1.png").arg(i).toLatin1().constData());
      }
      // A page other than the first, so that it can be seen to survive both the move to another
      // person and the closing of the window.
      e->pcPages->SetActivePageIndex(2);
      e->MovePerson(true);
      Settle(e);
      seen << QString::number(e->WhoID);
      EXPECT_EQ(e->pcPages->ActivePageIndex(), 2);
      e->btnClose->Click();
    } else {
      AForm.SetModalResult(mrCancel);
    }
  });
  list->FrameEwdStudentsList->LigNav->ButtonClick(list->FrameEwdStudentsList->LigNav, onbEdit);
  EXPECT_EQ(seen, (QStringList{"12", "13"}));
  // The tab is remembered for the next window.
  EXPECT_EQ(TfrmChrgEditEntity::LastTab, 2);
  // LastTab and LastControl are static and would otherwise decide where the windows of later tests
  // open.
  TfrmChrgEditEntity::LastTab = 0;
  TfrmChrgEditEntity::LastControl.clear();
  // The list is closed before the unit it belongs to is finalized.
  list->Close();
  UiTest::ProcessEvents();
  FinalizeChargesUnit();
}

// The Boolean parameter chooses the database, so every test above runs twice.
INSTANTIATE_TEST_SUITE_P(Db, ChargeEntityServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
