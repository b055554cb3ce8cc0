// The payment details of a payer on both databases: money of advance
// statement positions disposed to liabilities and taken back (the exact
// rest pays with the latest position date, a grosz short stays open, one
// row per pair, 0 accepted, the largest offer), money taken by another
// workstation meanwhile, the delete refusals and the interest charge's
// unlinking, the interest label, the funds choices and the filters, and the
// window from the liabilities window's "Dane szczegółowe".

#include <QDir>
#include <QFile>

#include "charges/Charges.Units.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "charges/ledger/taChargesMainList.h"
#include "charges/ledger/taChrgPayMethInfo.h"
#include "charges/ledger/taChrgPaymentsDetails.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigDatePicker.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigNav.h"
#include "Components/grids/UniversalReader.h"
#include "Components/monit/LigAdvPages.h"
#include "Components/monit/Monit.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "middletier/DataModel.G.Settings.h"
#include "middletier/Gateway.E.Student.Factory.h"
#include "foundation/tools/Tools.Debug.h"
#include "printouts/engine/VariableCUBE.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/UiTest.h"
#include "shell/main/taMain.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools.h"
#include "students/lists/taFrameEwdStudentsList.h"
#include "shell/tools/taReportWindows.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/SilentReportsChooser.h"

namespace {

// What a document's printout published.
struct TDocPrinted {
  // Filled by the chooser factory that ChargeDocumentsServerTest installs, before the chooser
  // exists. Values is filled later, when the chooser is shown.
  QString Type, Subtype;
  // Keyed by variable name. A variable that was not published leaves no key, so value() gives an
  // empty string and the comparison in the test fails.
  QMap<QString, QString> Values;
};

// Takes the place of the report chooser and copies the published variables at the moment it is
// shown. The copy is needed because the variables are withdrawn once the print call returns, which
// the tests check with FindVariable. It holds a reference to the caller's TDocPrinted, so that
// object must outlive the chooser.
class TDocChooser : public TSilentReportsChooser {
public:
  explicit TDocChooser(TDocPrinted& APrinted) : FPrinted(APrinted) {}
  int ShowModal() override {
    for (const char* name : {"INV_NUM", "PURCHASER1", "MAX_DATE_TO", "TOTAL_AMOUNT", "TOTAL_INTEREST", "VIRT_ACCOUNT"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(QLatin1String(name)))
        FPrinted.Values[QLatin1String(name)] = v->sValue();
    // These variables carry one line per document position. The lines are joined with "|", so two
    // positions with the key 4 read as "4|4". Empty lines are dropped, so the parts can be matched
    // to positions by index only when no position is blank.
    for (const char* name : {"POSITION_DESC1", "AMOUNT_TOTAL", "INTEREST", "SEM", "CHRG_TYPE", "VAT_RATE"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(QLatin1String(name)))
        FPrinted.Values[QLatin1String(name)] = v->SL->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(u'|');
    // Cancelling ends the chooser without a report being picked; the values have been gathered by
    // then.
    return mrCancel;
  }

private:
  TDocPrinted& FPrinted;
};

// Numbers the SetUp calls of this process from 0. Block n takes rows 4n to 4n+3 of the descending
// student list, so block 2 takes rows 8 to 11 and no two tests of one run share a student. The
// fifteen tests run twice each, so a full run needs 120 students with an ID above 100; another
// test needs eight more.
int NextPaymentsBlock() {
  static int block = 0;
  return block++;
}

// Tests write liabilities and positions with direct SQL, open the window with Window, make rows
// current with Choose, call the window's methods and read the tables back with Value or Number.
// Because the rows are written past the window, a change made after it has opened stays unseen
// until the window reads again, which is how the tests play another workstation.
class ChargePaymentsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // An ASSERT in the base SetUp returns from that function only, so the failure has to be tested
    // here before its work is relied on.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDicLibrary::Instance().Clear();
    // Remembers whether this fixture created the settings object, so that TearDown frees it only
    // in that case and leaves alone one that already existed.
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    TSettings::Clear();
    // A fee that bears interest, besides the demo's types.
    Direct(QStringLiteral("INSERT INTO C_CHRG_TYPE_MAIN (CD, IDX, NME, SHT, ARC, INCOME, PLUGIN_ID, WHO, INTEREST, "
                          "INTEREST_APPLY, PAY_METH) VALUES (90, 90, 'Czesne z odsetkami', 'CZO', '%1', '%2', 0, 1, "
                          "'%1', '%2', 2)")
               .arg(No(), True()));
    // The fee type was inserted with SQL, past the dictionaries, so they are refreshed before a
    // window looks up type 90.
    TPseudoDicLibrary::Instance().Refresh();
    InitializeChargesUnit();
    // Four students of this test alone, from the end of the register.
    const auto rows = BodyRows(Server->Sql(
        QStringLiteral("SELECT ID FROM E_STUDENTS WHERE ID > 100 ORDER BY ID DESC").toStdString()));
    const int block = NextPaymentsBlock();
    // The bound keeps the index inside the result when the register runs short; the shortage is
    // then reported by the count check after the loop.
    for (int i = 0; i < 4 && size_t(block * 4 + i) < rows.size(); ++i)
      Students << QString::fromStdString(rows[size_t(block * 4 + i)][0]);
    ASSERT_EQ(Students.size(), 4);
    const QString ids = Students.join(u',');
    // Payments go before liabilities, because the subquery finds them through C_DETAILS. In the
    // opposite order it would match nothing and the old payment rows would stay behind.
    DirectOk(QStringLiteral("DELETE FROM C_PAYMENTS WHERE C_CHRG_ID IN (SELECT ID FROM C_DETAILS WHERE WHO_ID IN (%1))")
                 .arg(ids));
    DirectOk(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID IN (%1)").arg(ids));
    DirectOk(QStringLiteral("DELETE FROM C_BANKREP_DET WHERE WHO = 1 AND WHO_ID IN (%1)").arg(ids));
    // The number carries the first student's ID, so each block of students gets its own statement.
    // ADVP marks it as an advance statement, the kind whose positions the tests expect to be
    // offered.
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_MAIN (NUMBER, REPDATE, ADVP) VALUES ('WZ/%1', '2026-11-30', '%2')")
                 .arg(Students[0], True()));
    // Statements of earlier runs are not deleted, so the same number can occur more than once; the
    // highest ID is the row just inserted.
    Statement = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_MAIN WHERE NUMBER = 'WZ/%1'").arg(Students[0]));
    // Tests compare whole message lists, so whatever the setup itself raised has to be out of
    // them.
    Msgs->Clear();
  }
  // Undoes the global state of SetUp and of the tests, and runs after a failed test too. The hooks
  // and the chooser factory are process-wide and may hold lambdas that point into the test, so
  // they are emptied before another test can call them.
  void TearDown() override {
    // The responder goes first, since its lambda refers to local variables of a test body that has
    // already returned. A modal window opened during the rest of the cleanup would otherwise reach
    // them.
    Responder.reset();
    if (Main) {
      // The application lets go of the main form before the form is freed, so it never holds a
      // pointer to a deleted window.
      Application->SetMainForm(nullptr);
      Main->Free();
    }
    Main = nullptr;
    UnregisterMainWindowEntries();
    ChargeInterestPluginHook = nullptr;
    ChargeInterestOnDayHook = nullptr;
    SetReportsChooserFactory(nullptr);
    FinalizeChargesUnit();
    // A test that stops at an ASSERT may not reach its own script-clear. Replies left behind would
    // answer the statements of the next test.
    Server->Control("script-clear");
    TSettings::Clear();
    if (OwnSettings) FreeTASettings();
    TPseudoDicLibrary::Instance().Refresh();
    LoggedInTest::TearDown();
  }
  // The false flag as the current database stores it. The same text is written into statements and
  // compared with what is read back, so it has to match in both directions.
  QString No() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  QString Value(const QString& ASql) { return DirectValue(ASql); }
  double Number(const QString& ASql) { return DirectValue(ASql).toDouble(); }
  // A liability of student AIndex.
  QString Liability(int AIndex, const char* AAmount, int AType = 10, const char* APaid = "0") {
    // AMOUNT and AMOUNT_TOTAL both get the amount, and PAYED stays false whatever APaid says. A
    // test that wants a settled charge therefore sets PAYED itself. Interest starts on 2026-10-16,
    // the day after the due date, and the interest test expects that day in the plugin's
    // parameters.
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_UNPAID, AMOUNT_DEDUCTED, "
                            "AMOUNT_TOTAL, AMOUNT_PAYED, PAYED, ADVP, DELETED, DATE_TO, DATE_INTEREST, DESCR) VALUES "
                            "(1, %1, %2, %3, 0, 0, %3, %4, '%5', '%6', '%5', '2026-10-15', '2026-10-16', 'Rata')")
                 .arg(Students[AIndex])
                 .arg(AType)
                 .arg(QLatin1String(AAmount), QLatin1String(APaid), No(), True()));
    // Relies on IDs growing with each insert: the student's highest ID is the row written above.
    return Value(QStringLiteral("SELECT MAX(ID) FROM C_DETAILS WHERE WHO_ID = ") + Students[AIndex]);
  }
  // An approved position of the advance statement paid by student AIndex.
  QString Position(int AIndex, const char* AAmount, const char* ADate, const char* AUsed = "0") {
    // The money on offer is AMOUNT less USED, so an amount of 25 with 25 used makes a position
    // with nothing left. DONE is what makes it approved.
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (BANKREP_ID, POSNO, POSDATE, FROM_NAME, WHO, WHO_ID, CHRG_TYPE, "
                            "AMOUNT, CHARGEBACK, USED, DONE) VALUES (%1, 1, '%2', 'Wpłata', 1, %3, 10, %4, 0, %5, '%6')")
                 .arg(Statement, QLatin1String(ADate), Students[AIndex], QLatin1String(AAmount), QLatin1String(AUsed),
                      True()));
    return Value(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_DET WHERE WHO_ID = ") + Students[AIndex]);
  }
  // The payer is set before the window is shown, and the grids are settled afterwards, so the
  // caller finds the rows loaded. The form has no owner; the returned pointer is what deletes it.
  std::unique_ptr<TfrmChrgPaymentsDetails> Window(int AIndex) {
    std::unique_ptr<TfrmChrgPaymentsDetails> w(Make<TfrmChrgPaymentsDetails>(nullptr));
    w->WhoId = Students[AIndex];
    UiTest::ShowAndWait(w.get());
    Settle(w.get());
    return w;
  }
  // Covers the grids of the first page only. Tests that switch to the invoices or the demands
  // settle those grids themselves.
  void Settle(TfrmChrgPaymentsDetails* W) {
    SettleGrid(W->ogCharges);
    SettleGrid(W->ogFunds);
    SettleGrid(W->ogDispositions);
  }
  // Searches the rows already cached, starting below the heading rows, so the grid must be settled
  // first. It returns false when the ID is not among them. The row change is raised by hand and
  // the events are run, so that whatever follows the current row is up to date on return.
  static bool GoTo(TLigGrid* AGrid, const QString& AID) {
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      if (AGrid->GetCell(QStringLiteral("ID"), r).trimmed() == AID) {
        AGrid->GoToDataRow(r);
        AGrid->CurrentRowChange();
        UiTest::ProcessEvents();
        return true;
      }
    return false;
  }
  // Keeps the grid's order. Tests in which the order does not matter sort the result before
  // comparing.
  static QStringList Ids(TLigGrid* AGrid) {
    QStringList out;
    for (int r = AGrid->FixedRows(); r < AGrid->FixedRows() + AGrid->CachedRowsCurrent(); ++r)
      out << AGrid->GetCell(QStringLiteral("ID"), r).trimmed();
    return out;
  }
  // The charge and the position current, ready for a disposition.
  void Choose(TfrmChrgPaymentsDetails* W, const QString& ACharge, const QString& APosition) {
    // The charge comes first, because the steps after it settle the funds grid again and a
    // position chosen earlier could lose its place. An ASSERT here leaves only this helper; the
    // test body carries on, with its failure recorded.
    ASSERT_TRUE(GoTo(W->ogCharges, ACharge));
    W->CurrentChargeChanged();
    Settle(W);
    // An empty position leaves the funds grid where it is. Take-backs and deletes use this, as
    // they work from the charge and its dispositions.
    if (!APosition.isEmpty()) ASSERT_TRUE(GoTo(W->ogFunds, APosition));
    W->UpdateDispositionButtons();
  }
  // Drawing the window is checked on each run; the picture is written to disk only when
  // TARVO_GRAB_DIR names a folder.
  void Grab(TCustomForm* AForm, const char* AName) {
    const QImage shot = UiTest::Grab(AForm);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(AName)));
  }
  // Counts the charge's disposition rows, returned as text. Two dispositions from the same
  // position count once, and a disposition of 0 counts too.
  QString Payments(const QString& ACharge) {
    return Value(QStringLiteral("SELECT COUNT(*) FROM C_PAYMENTS WHERE C_CHRG_ID = ") + ACharge);
  }

  // Exactly four IDs once SetUp has succeeded; the helpers take an index from 0 to 3 and do not
  // check it.
  QStringList Students;
  QString Statement;
  // Answers modal windows while a test's call is blocked in them. Reset it before building
  // another, since assigning a new responder constructs that one while the old one is still alive.
  std::unique_ptr<UiTest::ModalResponder> Responder;
  // Set only by the test that goes through the menu; TearDown unhooks and frees it.
  TfrmMain* Main = nullptr;
  bool OwnSettings = false;
};

// The charge of 100.00 is met in four steps: 60.00 from the early position, then 39.98, 0.01 and
// 0.01 from the late one. After the third step 99.99 is paid and the charge must still be open;
// the last grosz closes it. The late position then has 40.00 used and 20.00 left.
TEST_P(ChargePaymentsServerTest, TheExactRestPaysWithTheLatestDateAndAGroszShortStaysOpen) {
  const QString charge = Liability(0, "100");
  const QString early = Position(0, "60", "2026-11-01"), late = Position(0, "60", "2026-11-05");
  auto w = Window(0);
  ASSERT_EQ(Ids(w->ogCharges), QStringList{charge});
  EXPECT_EQ(Ids(w->ogFunds).size(), 2);
  Choose(w.get(), charge, early);
  // One złoty is 10000 units, so 600000 is 60.00. The offer is the smaller of the charge's 100.00
  // and the position's 60.00.
  EXPECT_EQ(w->MaxToDispose(), TChargeAmount::FromUnits(600000));
  ASSERT_TRUE(w->Dispose(TChargeAmount::FromUnits(600000)));
  EXPECT_EQ(Number("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + charge), 60.0);
  EXPECT_EQ(Number("SELECT USED FROM C_BANKREP_DET WHERE ID = " + early), 60.0);
  // A grosz short of the rest, in two steps from the same position: one row.
  Choose(w.get(), charge, late);
  ASSERT_TRUE(w->Dispose(*TChargeAmount::Parse("39.98")));
  Choose(w.get(), charge, late);
  ASSERT_TRUE(w->Dispose(*TChargeAmount::Parse("0.01")));
  // At 99.99 of 100.00 the charge is unpaid and has no payment date, so neither rounding nor a
  // tolerance may close it.
  EXPECT_EQ(Value("SELECT PAYED FROM C_DETAILS WHERE ID = " + charge), No());
  EXPECT_EQ(Value("SELECT DATE_PAYMENT FROM C_DETAILS WHERE ID = " + charge), "null");
  EXPECT_EQ(Payments(charge), "2");
  EXPECT_EQ(Number("SELECT AMOUNT FROM C_PAYMENTS WHERE C_REPDET_ID = " + late), 39.99);
  // "<<" offers the smaller rest: the charge's grosz, not the position's 20.01.
  Choose(w.get(), charge, late);
  EXPECT_EQ(w->MaxToDispose(), *TChargeAmount::Parse("0.01"));
  w->DisposeAll();
  EXPECT_EQ(Value("SELECT PAYED FROM C_DETAILS WHERE ID = " + charge), True());
  // Only the date part is compared, since a database may return a time after it.
  EXPECT_EQ(Value("SELECT DATE_PAYMENT FROM C_DETAILS WHERE ID = " + charge).left(10), "2026-11-05");
  EXPECT_EQ(Number("SELECT USED FROM C_BANKREP_DET WHERE ID = " + late), 40.0);
  EXPECT_EQ(Number("SELECT SUM(AMOUNT) FROM C_PAYMENTS WHERE C_CHRG_ID = " + charge), 100.0);
  // Every change kept the version it replaced.
  EXPECT_GE(Number("SELECT COUNT(*) FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = " + charge), 4.0);
  // A paid charge takes no more.
  Choose(w.get(), charge, late);
  // The late position still has 20.00, so it is the settled charge, not a lack of money, that
  // turns both buttons off.
  EXPECT_FALSE(w->btnDisposeAll->Enabled());
  EXPECT_FALSE(w->btnDispose->Enabled());
  EXPECT_TRUE(w->btnTakeBackAll->Enabled());
}

// A charge of 50.00 is paid from a position of 80.00, then 20.00 is taken back. The payment row,
// the position's USED and the charge's AMOUNT_PAYED must all drop to 30.00 together; if one of
// them lagged, money would appear or vanish.
TEST_P(ChargePaymentsServerTest, TakingBackPartKeepsTheRestAndAllDeletesTheRow) {
  const QString charge = Liability(1, "50");
  const QString position = Position(1, "80", "2026-11-03");
  auto w = Window(1);
  Choose(w.get(), charge, position);
  w->DisposeAll();
  ASSERT_EQ(Value("SELECT PAYED FROM C_DETAILS WHERE ID = " + charge), True());
  Choose(w.get(), charge, QString());
  ASSERT_EQ(w->ogDispositions->CachedRowsCurrent(), 1);
  ASSERT_TRUE(w->TakeBack(*TChargeAmount::Parse("20")));
  EXPECT_EQ(Number("SELECT AMOUNT FROM C_PAYMENTS WHERE C_CHRG_ID = " + charge), 30.0);
  EXPECT_EQ(Number("SELECT USED FROM C_BANKREP_DET WHERE ID = " + position), 30.0);
  EXPECT_EQ(Number("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + charge), 30.0);
  EXPECT_EQ(Value("SELECT PAYED FROM C_DETAILS WHERE ID = " + charge), No());
  // The date belongs to a fully paid charge, so opening the charge again clears it.
  EXPECT_EQ(Value("SELECT DATE_PAYMENT FROM C_DETAILS WHERE ID = " + charge), "null");
  // ">>" asks, then takes the whole rest and the row with it.
  Choose(w.get(), charge, QString());
  // Queues a yes for the question. The list checked below holds a single question, which also
  // shows that the partial take-back before it asked nothing.
  Msgs->Answers = {true};
  w->TakeBackAll();
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Czy cofnąc dyspozycję wpłaty?"});
  EXPECT_EQ(Payments(charge), "0");
  EXPECT_EQ(Number("SELECT USED FROM C_BANKREP_DET WHERE ID = " + position), 0.0);
  EXPECT_EQ(Number("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + charge), 0.0);
  Choose(w.get(), charge, QString());
  EXPECT_FALSE(w->btnTakeBack->Enabled());
}

// The typed list is used up in order: 0 by the first call, the next three values by the loop, 12,5
// by the last disposition. The refused ones are 30,01 (a grosz above the position's 30.00), a
// negative number and a word.
TEST_P(ChargePaymentsServerTest, TypedAmountsAreCheckedAndZeroIsRecorded) {
  const QString charge = Liability(2, "70");
  const QString position = Position(2, "30", "2026-11-04");
  auto w = Window(2);
  QStringList typed{"0", "30,01", "-1", "abc", "12,5"}, prompts;
  Responder = std::make_unique<UiTest::ModalResponder>([&](TCustomForm& AForm) {
    auto* box = dynamic_cast<TfrmMonit*>(&AForm);
    if (!box || !box->ValuePrompt) return;
    // The preset value is read before it is overwritten. It must be 30,00, as the position's 30.00
    // is less than the 70.00 the charge owes.
    prompts << box->RichEdit->Text().trimmed() + u'|' + box->eValue->Text();
    // The list is captured by reference, so a test can refill it later and the same responder goes
    // on with the new values.
    box->eValue->SetText(typed.isEmpty() ? QString() : typed.takeFirst());
    box->bbtnYes->Click();
  });
  Choose(w.get(), charge, position);
  w->DisposeTyped();
  // 0 is a disposition: a row of 0, nothing paid.
  EXPECT_EQ(Payments(charge), "1");
  EXPECT_EQ(Number("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + charge), 0.0);
  ASSERT_EQ(prompts.size(), 1);
  EXPECT_TRUE(prompts[0].contains("Maksymalna wartość: 30,00 zł")) << prompts[0].toStdString();
  EXPECT_TRUE(prompts[0].endsWith("|30,00")) << prompts[0].toStdString();
  for (int i = 0; i < 3; ++i) {
    Choose(w.get(), charge, position);
    w->DisposeTyped();
  }
  // One warning per refused value; the accepted 0 gave none.
  EXPECT_EQ(Msgs->Of("warning"), QStringList(3, "Nieprawidłowa wartość kwoty do dyspozycji!"));
  EXPECT_EQ(Number("SELECT USED FROM C_BANKREP_DET WHERE ID = " + position), 0.0);
  Choose(w.get(), charge, position);
  w->DisposeTyped();
  EXPECT_EQ(Number("SELECT AMOUNT FROM C_PAYMENTS WHERE C_CHRG_ID = " + charge), 12.5);
  // Still one row: the 12.50 went into the row that the 0 had created for this pair.
  EXPECT_EQ(Payments(charge), "1");
  // Taking back more than the disposition holds is refused.
  typed = {"12,51"};
  Choose(w.get(), charge, QString());
  w->TakeBackTyped();
  EXPECT_EQ(Msgs->Of("warning").last(), "Nieprawidłowa wartośc kwoty do oferacji cofnięcia dyspozycji!");
  EXPECT_EQ(Number("SELECT AMOUNT FROM C_PAYMENTS WHERE C_CHRG_ID = " + charge), 12.5);
}

// Another workstation took the position's last 50.00 after this window read
// it: the disposition is refused with the warning, nothing is written, and
// USED never exceeds the amount. The same for a disposition taken back
// elsewhere.
TEST_P(ChargePaymentsServerTest, MoneyTakenOnAnotherWorkstationIsNotDisposedTwice) {
  // The test has two halves. First the position's 50.00 goes elsewhere before the window disposes
  // it, then a disposition vanishes before the window takes it back. In both halves the window's
  // grids still show the old state when the call is made.
  const QString charge = Liability(3, "80"), other = Liability(3, "50");
  const QString position = Position(3, "50", "2026-11-06");
  auto w = Window(3);
  Choose(w.get(), charge, position);
  ASSERT_EQ(w->MaxToDispose(), TChargeAmount::FromUnits(500000));
  // The other workstation disposes the same 50.00 to the other charge.
  DirectOk("UPDATE C_BANKREP_DET SET USED = USED + 50 WHERE ID = " + position);
  // The other workstation's work is complete and consistent: the position is used up, a payment
  // row exists and the other charge is settled. Whatever changes after this comes from the window
  // under test.
  DirectOk(QStringLiteral("INSERT INTO C_PAYMENTS (C_CHRG_ID, C_REPDET_ID, AMOUNT) VALUES (%1, %2, 50)").arg(other, position));
  DirectOk("UPDATE C_DETAILS SET AMOUNT_PAYED = 50, PAYED = '" + True() + "' WHERE ID = " + other);
  Msgs->Clear();
  EXPECT_FALSE(w->Dispose(TChargeAmount::FromUnits(500000)));
  EXPECT_EQ(Msgs->Of("warning"), QStringList{"Dokonano zmian dyspozycji na innym stanowisku.||Nastapi automatyczne "
                                             "odświeżenie rekordu studenta."});
  EXPECT_EQ(Number("SELECT USED FROM C_BANKREP_DET WHERE ID = " + position), 50.0);
  EXPECT_EQ(Payments(charge), "0");
  EXPECT_EQ(Number("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + charge), 0.0);
  // The refusal also reloaded the funds. With 50.00 used of 50.00 the position is no longer
  // offered.
  EXPECT_TRUE(Ids(w->ogFunds).isEmpty());
  // The other disposition, taken back elsewhere after this window read it.
  Choose(w.get(), other, QString());
  ASSERT_EQ(w->ogDispositions->CachedRowsCurrent(), 1);
  DirectOk("DELETE FROM C_PAYMENTS WHERE C_CHRG_ID = " + other);
  DirectOk("UPDATE C_BANKREP_DET SET USED = 0 WHERE ID = " + position);
  Msgs->Clear();
  EXPECT_FALSE(w->TakeBack(TChargeAmount::FromUnits(500000)));
  EXPECT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_EQ(Number("SELECT USED FROM C_BANKREP_DET WHERE ID = " + position), 0.0);
  // The direct SQL removed the payment but left AMOUNT_PAYED at 50.00 on purpose of the check:
  // finding 50.00 here shows that the refused take-back lowered nothing.
  EXPECT_EQ(Number("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + other), 50.0);
}

// Another workstation paid 50.00 of the charge after this window read what
// the charge owes and before it wrote: the charge's side holds only while
// the charge owes what was read, so the disposition writes nothing and the
// charge is never paid beyond its amount.
TEST_P(ChargePaymentsServerTest, AChargePaidElsewhereMeanwhileIsNotOverpaid) {
  const QString charge = Liability(3, "80");
  const QString position = Position(3, "80", "2026-11-08");
  auto w = Window(3);
  Choose(w.get(), charge, position);
  ASSERT_EQ(w->MaxToDispose(), TChargeAmount::FromUnits(800000));
  // The table now says 50.00 paid, while the scripted reply lets the window read 80.0000 owed and
  // 0.0000 paid. Writing 80.00 on that reading would bring the charge to 130.00 of 80.00. The
  // pattern is scripted in both letter cases so that it matches however the statement is spelled.
  DirectOk("UPDATE C_DETAILS SET AMOUNT_PAYED = 50 WHERE ID = " + charge);
  // (what the window read just before the other workstation's write)
  for (const char* pattern : {"*AMOUNT_TOTAL, AMOUNT_PAYED*", "*amount_total, amount_payed*"})
    Script(QStringLiteral("02"), QLatin1String(pattern), QStringLiteral("OK{#}80.0000{#}0.0000{#}{|}NONEXT{#}"), true);
  Msgs->Clear();
  EXPECT_FALSE(w->Dispose(TChargeAmount::FromUnits(800000)));
  // The script has to go before the checks, so that their queries reach the real tables.
  Server->Control("script-clear");
  EXPECT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_EQ(Number("SELECT USED FROM C_BANKREP_DET WHERE ID = " + position), 0.0);
  EXPECT_EQ(Payments(charge), "0");
  EXPECT_EQ(Number("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + charge), 50.0);
  // No history row either: the version copy is undone together with the rest of the refused
  // disposition.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = " + charge), 0.0);
}

// A failure inside the disposition leaves every row as it was.
TEST_P(ChargePaymentsServerTest, AFailedStepOfADispositionRollsItAllBack) {
  const QString charge = Liability(0, "40");
  const QString position = Position(0, "40", "2026-11-07");
  auto w = Window(0);
  Choose(w.get(), charge, position);
  // The error hits the statement that touches the history table, so the disposition breaks off
  // part way. Position, payment and charge must then all read as they did before the call.
  Script(QStringLiteral("02"), QStringLiteral("*C_DETAILS_HISTORY*"), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  Script(QStringLiteral("02"), QStringLiteral("*c_details_history*"), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  EXPECT_FALSE(w->Dispose(TChargeAmount::FromUnits(400000)));
  Server->Control("script-clear");
  EXPECT_EQ(Number("SELECT USED FROM C_BANKREP_DET WHERE ID = " + position), 0.0);
  EXPECT_EQ(Payments(charge), "0");
  EXPECT_EQ(Number("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + charge), 0.0);
}

// Three charges in three situations: one with a disposition, one that has an interest charge, and
// that interest charge itself. The two are linked both ways, by INTEREST_CHRG_ID on the source and
// INTEREST_FROM_CHRG on the interest charge, so deleting the latter has to clear the former.
TEST_P(ChargePaymentsServerTest, DeletesAreRefusedWithDispositionsOrInterestAndUnlinkTheSource) {
  const QString disposed = Liability(1, "30"), source = Liability(1, "40"), interest = Liability(1, "2", 11);
  const QString position = Position(1, "30", "2026-11-08", "10");
  // The payment row agrees with the 10 used on the position, while the charge's AMOUNT_PAYED stays
  // 0. The refusal therefore has to come from the dispositions and not from that column.
  DirectOk(QStringLiteral("INSERT INTO C_PAYMENTS (C_CHRG_ID, C_REPDET_ID, AMOUNT) VALUES (%1, %2, 10)").arg(disposed, position));
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET INTEREST_CHRG_ID = %1 WHERE ID = %2").arg(interest, source));
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET INTEREST_FROM_CHRG = %1 WHERE ID = %2").arg(source, interest));
  auto w = Window(1);
  Choose(w.get(), disposed, QString());
  EXPECT_FALSE(w->DeleteCharge());
  Choose(w.get(), source, QString());
  EXPECT_FALSE(w->DeleteCharge());
  const QStringList warnings = Msgs->Of("warning");
  ASSERT_EQ(warnings.size(), 2);
  EXPECT_TRUE(warnings[0].contains("<B>dyspozycje</B>"));
  EXPECT_TRUE(warnings[1].contains("<B>odsetki</B>"));
  // Both refusals come before the user is asked anything.
  EXPECT_TRUE(Msgs->Of("question").isEmpty());
  // The interest charge goes, and its source is free of it.
  Choose(w.get(), interest, QString());
  Msgs->Answers = {true};
  EXPECT_TRUE(w->DeleteCharge());
  EXPECT_EQ(Msgs->Of("question"), QStringList{"Czy na pewno skasowac zobowiązanie?||Operacja jest nieodwracalna!"});
  // A delete only sets the flag; the row stays in the table and drops out of the grid.
  EXPECT_EQ(Value("SELECT DELETED FROM C_DETAILS WHERE ID = " + interest), True());
  EXPECT_EQ(Value("SELECT INTEREST_CHRG_ID FROM C_DETAILS WHERE ID = " + source), "null");
  EXPECT_FALSE(Ids(w->ogCharges).contains(interest));
  // Now the source can go too; a failure of its flag rolls back.
  Choose(w.get(), source, QString());
  // The user says yes again, so the failure below can come only from the refused statement.
  Msgs->Answers = {true};
  Script(QStringLiteral("02"), QStringLiteral("*DELETED*"), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  Script(QStringLiteral("02"), QStringLiteral("*deleted*"), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  EXPECT_FALSE(w->DeleteCharge());
  Server->Control("script-clear");
  EXPECT_EQ(Value("SELECT DELETED FROM C_DETAILS WHERE ID = " + source), No());
}

TEST_P(ChargePaymentsServerTest, TheInterestLabel) {
  // One charge for which interest is computed and three for which it is not: a fee type without
  // interest, a settled charge, and a charge of type 11, which is interest itself.
  const QString bearing = Liability(2, "1000", 90), plain = Liability(2, "100", 10),
                paid = Liability(2, "100", 90, "100"), ofInterest = Liability(2, "5", 11);
  DirectOk("UPDATE C_DETAILS SET PAYED = '" + True() + "' WHERE ID = " + paid);
  QStringList runs;
  // Records the arguments of each run and returns a fixed amount, so the label can be checked
  // without a real plugin. It would answer for any charge, so a "--" means the window decided not
  // to ask or not to show.
  ChargeInterestOnDayHook = [&](int APlugin, const QString& AFixed, const QString& AParams) -> std::optional<QString> {
    runs << QString::number(APlugin) + u'|' + AFixed + u'|' + AParams;
    return QStringLiteral("12.34");
  };
  // Without an interest plugin nothing is computed.
  {
    auto w = Window(2);
    Choose(w.get(), bearing, QString());
    EXPECT_EQ(w->lInterest->Caption(), "--");
  }
  EXPECT_TRUE(runs.isEmpty());
  // The hook is set before the second window is made, because the window takes its plugin number
  // when it opens.
  ChargeInterestPluginHook = [] { return 7; };
  auto w = Window(2);
  EXPECT_EQ(w->iPluginID, 7);
  w->dtInterest->SetDate(EncodeDate(2026, 12, 31));
  Choose(w.get(), bearing, QString());
  EXPECT_EQ(w->lInterest->Caption(), " = 12,34 zł");
  ASSERT_FALSE(runs.isEmpty());
  // The first part carries the charge's 1000.0000 and its ID. The last part is the period: from
  // the charge's DATE_INTEREST, 2026-10-16, to the day picked in the window.
  EXPECT_EQ(runs.last(), "7|1000.0000{#}0{#}" + bearing + "{#}-1{#}{#}|2026-10-16{#}2026-12-31");
  for (const QString& id : {plain, paid, ofInterest}) {
    Choose(w.get(), id, QString());
    EXPECT_EQ(w->lInterest->Caption(), "--") << id.toStdString();
  }
  // A failed or negative run shows "--" as well.
  ChargeInterestOnDayHook = [](int, const QString&, const QString&) -> std::optional<QString> { return "-1"; };
  Choose(w.get(), bearing, QString());
  EXPECT_EQ(w->lInterest->Caption(), "--");
}

TEST_P(ChargePaymentsServerTest, FundsOfTheRecordsOfOneAlbumOrOnePesel) {
  // Students 0 and 1 are two records of one album; 1 and 2 share a PESEL.
  const QString unv = Value("SELECT UNV FROM E_STUDENTS WHERE ID = " + Students[0]);
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ALBUM = 987650, DEGNO = 1 WHERE ID = %1").arg(Students[0]));
  // Student 1 also gets student 0's UNV, so the two records agree in it as well as in the album
  // number.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET UNV = %1, ALBUM = 987650, DEGNO = 2, PESEL = '90010112345' WHERE ID = %2")
               .arg(unv, Students[1]));
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ALBUM = 987651, PESEL = '90010112345' WHERE ID = %1").arg(Students[2]));
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET PESEL = '' WHERE ID = %1").arg(Students[0]));
  Liability(0, "10");
  const QString own = Position(0, "20", "2026-11-09"), sameAlbum = Position(1, "30", "2026-11-09"),
                samePesel = Position(2, "40", "2026-11-09");
  Position(0, "25", "2026-11-09", "25");  // used up: not offered
  auto w = Window(0);
  // A new window starts with the payer's own record. The position of 25 with 25 used is absent,
  // though it belongs to him.
  EXPECT_EQ(Ids(w->ogFunds), QStringList{own});
  w->ocbDegnos->SetSelectedKey(QStringLiteral("W"));
  w->RefreshFunds();
  SettleGrid(w->ogFunds);
  QStringList ids = Ids(w->ogFunds);
  ids.sort();
  EXPECT_EQ(ids, (QStringList{own, sameAlbum}));
  // Without a PESEL the choice falls back to the current record.
  w->ocbDegnos->SetSelectedKey(QStringLiteral("P"));
  w->RefreshFunds();
  SettleGrid(w->ogFunds);
  // The choice in the list changes back as well, so the screen says whose money is being offered.
  EXPECT_EQ(w->ocbDegnos->SelectedKey(), "B");
  EXPECT_EQ(Ids(w->ogFunds), QStringList{own});
  w->Close();
  auto w1 = Window(1);
  w1->ocbDegnos->SetSelectedKey(QStringLiteral("P"));
  w1->RefreshFunds();
  SettleGrid(w1->ogFunds);
  ids = Ids(w1->ogFunds);
  ids.sort();
  // Student 0 shares the album with this one but has no PESEL, so his position is not in the
  // result.
  EXPECT_EQ(ids, (QStringList{sameAlbum, samePesel}));
  // A candidate's window offers only his own money.
  w1->DisableDegnos();
  w1->RefreshFunds();
  SettleGrid(w1->ogFunds);
  // The list still stood at "P" when it was disabled, yet the funds shrink to his own position:
  // disabling also resets the choice.
  EXPECT_EQ(Ids(w1->ogFunds), QStringList{sameAlbum});
  EXPECT_FALSE(w1->ocbDegnos->Enabled());
}

TEST_P(ChargePaymentsServerTest, TheStateFilterAndTheExportedLock) {
  // Three charges cover the states: nothing paid, 40 of 100 paid, and paid in full. A deleted
  // charge and one without the advance flag are added below and must not turn up under any filter.
  const QString open = Liability(3, "100"), part = Liability(3, "100", 10, "40"), full = Liability(3, "100", 10, "100");
  DirectOk("UPDATE C_DETAILS SET PAYED = '" + True() + "' WHERE ID = " + full);
  const QString deleted = Liability(3, "100");
  DirectOk("UPDATE C_DETAILS SET DELETED = '" + True() + "' WHERE ID = " + deleted);
  DirectOk("UPDATE C_DETAILS SET ADVP = '" + No() + "' WHERE ID = " + Liability(3, "100"));
  auto w = Window(3);
  // A filter item with the IDs it should show, in the order in which the charges were created.
  struct TCase {
    int Item;
    QStringList Ids;
  };
  for (const TCase& c : {TCase{0, {open, part, full}}, TCase{1, {full}}, TCase{2, {part}}, TCase{3, {open, part}},
                         TCase{4, {open}}}) {
    w->ocbPayState->SetItemIndexCh(c.Item);
    // The button wakes up when the choice differs from what is applied. Item 0 is already in force
    // on the first pass, so nothing is demanded of the button there.
    EXPECT_TRUE(w->btnApplyFilter->Enabled() || c.Item == 0) << c.Item;
    w->ApplyFilter();
    SettleGrid(w->ogCharges);
    EXPECT_EQ(Ids(w->ogCharges), c.Ids) << c.Item;
    EXPECT_FALSE(w->btnApplyFilter->Enabled());
  }
  // With PAYM_VQZ_MODE an exported charge is neither edited nor deleted here.
  DirectOk("UPDATE C_DETAILS SET FK_EXPORTED = '" + True() + "' WHERE ID = " + open);
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'PAYM_VQZ_MODE', '" + True() + "')");
  // The setting was inserted with SQL, so the settings held in memory are dropped and a new window
  // is opened. The window from before does not know the mode.
  TSettings::Clear();
  auto v = Window(3);
  // In this mode the funds choice starts with the whole album instead of the single record.
  EXPECT_EQ(v->ocbDegnos->SelectedKey(), "W");
  Choose(v.get(), open, QString());
  EXPECT_TRUE(v->LigNav->BlockedButtons() & NavBit(onbDelete));
  EXPECT_TRUE(v->LigNav->BlockedButtons() & NavBit(onbEdit));
  // The method refuses on its own, not just through the blocked button. The charge stays for the
  // checks that follow.
  EXPECT_FALSE(v->DeleteCharge());
  Choose(v.get(), part, QString());
  EXPECT_FALSE(v->LigNav->BlockedButtons() & NavBit(onbDelete));
  // A correction is not corrected again.
  DirectOk("UPDATE C_DETAILS SET CORRECTED_ID = " + open + " WHERE ID = " + part);
  // The correction was written behind the window's back; applying the filter reads the charges
  // again.
  v->ApplyFilter();
  Settle(v.get());
  Choose(v.get(), part, QString());
  EXPECT_FALSE(v->btnCorrect->Enabled());
  Choose(v.get(), full, QString());
  EXPECT_TRUE(v->btnCorrect->Enabled());
  // The setting is global to the database and would switch the mode on for later tests. TearDown
  // then clears the copy in memory.
  DirectOk("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'PAYM_VQZ_MODE'");
}

// "Zobowiązania studentów" from the menu; "Dane szczegółowe" opens the
// payer's details with his liabilities, the editor opens over them, and
// the next student's details follow.
TEST_P(ChargePaymentsServerTest, FromTheLiabilitiesWindow) {
  UiTest::ScreenMetrics screen(1280, 1024);
  Main = Make<TfrmMain>(nullptr);
  Application->SetMainForm(Main);
  UiTest::ShowAndWait(Main);
  Main->ActionUpdate();
  TAction* action = Main->FindAction(QStringLiteral("acChrgPayments"));
  ASSERT_NE(action, nullptr);
  action->Execute();
  auto* list = dynamic_cast<TfrmChargesMainList*>(TOOL_FindOpenFormByKind(ChargesPaymentsFormKind));
  ASSERT_NE(list, nullptr);
  TLigGrid* students = list->FrameEwdStudentsList->gStudents;
  SettleGrid(students);
  // Leaves two students in the list, so the one after 12 is 13.
  list->FApplicationFilters = QStringLiteral("S.ID in (12, 13)");
  list->ApplyMainFilter();
  SettleGrid(students);
  ASSERT_TRUE(GoTo(students, QStringLiteral("12")));
  SettleGrid(list->ogCharges);
  // Should reach 2: once for the details window and once for the charge editor opened from it.
  int shown = 0;
  QStringList payers;
  // This lambda runs nested. EditCharge, called while the details window is being answered, opens
  // the editor, and the responder is called again for it before the first call has finished.
  Responder = std::make_unique<UiTest::ModalResponder>([&](TCustomForm& AForm) {
    UiTest::ProcessEvents();
    if (auto* d = dynamic_cast<TfrmChrgPaymentsDetails*>(&AForm)) {
      Settle(d);
      ++shown;
      // Payer, number of liabilities and number of funds, as in "12:2:1". After moving on, the
      // shorter form without the funds is recorded.
      payers << d->WhoId + u':' + QString::number(d->ogCharges->CachedRowsCurrent()) + u':' +
                    QString::number(d->ogFunds->CachedRowsCurrent());
      EXPECT_EQ(d->pcPages->ActivePageIndex(), 0);
      EXPECT_EQ(d->Width(), 1178);
      EXPECT_EQ(d->Height(), 819);
      Grab(d, "frmChrgPaymentsDetails-charges.png");
      // The demo's invoice and demand of student 12.
      d->pcPages->SetActivePageIndex(1);
      SettleGrid(d->ogInvoices);
      SettleGrid(d->ogInvPos);
      EXPECT_EQ(d->ogInvoices->CachedRowsCurrent(), 1);
      Grab(d, "frmChrgPaymentsDetails-invoices.png");
      d->pcPages->SetActivePageIndex(2);
      SettleGrid(d->ogDemands);
      SettleGrid(d->ogDemPos);
      EXPECT_EQ(d->ogDemPos->CachedRowsCurrent(), 1);
      Grab(d, "frmChrgPaymentsDetails-demands.png");
      d->pcPages->SetActivePageIndex(0);
      d->EditCharge();
      d->MovePerson(true);
      Settle(d);
      payers << d->WhoId + u':' + QString::number(d->ogCharges->CachedRowsCurrent());
      d->SetModalResult(mrCancel);
    } else if (auto* ae = dynamic_cast<TfrmChargeAE*>(&AForm)) {
      EXPECT_TRUE(ae->AdvPayments);
      ++shown;
      ae->SetModalResult(mrCancel);
    } else {
      // Any other window is cancelled, since one left open would keep the test waiting for ever.
      AForm.SetModalResult(mrCancel);
    }
  });
  list->OpenDetails();
  EXPECT_EQ(shown, 2);
  // The ordinary charges' summary per payout method.
  Responder.reset();
  int summaries = 0;
  Responder = std::make_unique<UiTest::ModalResponder>([&](TCustomForm& AForm) {
    if (auto* s = dynamic_cast<TfrmChrgPayMethInfo*>(&AForm)) {
      ++summaries;
      // The list follows the details window: it was opened on 12, moved on to 13, and the summary
      // is for 13.
      EXPECT_EQ(s->WhoID, 13);
      EXPECT_FALSE(s->Rows.isEmpty());
    }
    AForm.SetModalResult(mrCancel);
  });
  ASSERT_TRUE(list->btnPayMethTable->Enabled());
  list->btnPayMethTable->Click();
  EXPECT_EQ(summaries, 1);
  // Student 12: two liabilities, 100 of approved money left; then 13.
  EXPECT_EQ(payers, (QStringList{"12:2:1", "13:1"}));
}

// The payout-method summary: per method and in total, deleted charges left
// out, the range applied; opened by the charges window's button.
TEST_P(ChargePaymentsServerTest, ThePayoutMethodSummary) {
  // Method 1 gets 100 and 50.50, method 2 gets 20, and the deleted 999 must not count. The sum row
  // is therefore 3 charges and 170,50 zł. The charge of 20 keeps its advance flag and is counted
  // all the same.
  const QString a = Liability(2, "100"), b = Liability(2, "50.5"), c = Liability(2, "20"), d = Liability(2, "999");
  DirectOk("UPDATE C_DETAILS SET ADVP = '" + No() + "', PAY_METH = 1 WHERE ID IN (" + a + "," + b + ")");
  DirectOk("UPDATE C_DETAILS SET PAY_METH = 2, DATE_TO = '2026-12-20' WHERE ID = " + c);
  DirectOk("UPDATE C_DETAILS SET PAY_METH = 2, DELETED = '" + True() + "' WHERE ID = " + d);
  std::unique_ptr<TfrmChrgPayMethInfo> w(Make<TfrmChrgPayMethInfo>(nullptr));
  w->Who = 1;
  w->WhoID = Students[2].toInt();
  UiTest::ShowAndWait(w.get());
  // Flattens each summary row to one string of method, count, total, code and mark, so that a
  // whole summary is compared in a single check.
  const auto rows = [&] {
    QStringList out;
    for (const auto& r : w->Rows) out << QStringList{r.PayMeth, r.Count, r.Total, r.CD, r.Marked ? "M" : ""}.join(u'|');
    return out;
  };
  EXPECT_EQ(rows(), (QStringList{"przelew|2|150,50 zł|1|", "gotówka|1|20,00 zł|2|",
                                 QString(31, u' ') + "SUMA:|3|170,50 zł|9981|M"}));
  EXPECT_TRUE(Msgs->Calls.empty());
  Grab(w.get(), "frmChrgPayMethInfo.png");
  w->orfDates->SetFullRange(false);
  w->orfDates->SetDateFrom(EncodeDate(2026, 12, 1));
  w->orfDates->SetDateTo(EncodeDate(2026, 12, 31));
  w->FillSummary();
  // Only the charge due on 2026-12-20 falls in December; the other two are due in October. Their
  // method keeps its row with zeros instead of disappearing.
  EXPECT_EQ(rows(), (QStringList{"przelew|0|0,00 zł|1|", "gotówka|1|20,00 zł|2|",
                                 QString(31, u' ') + "SUMA:|1|20,00 zł|9981|M"}));
  w->Close();
}

// Invoices and payment demands made from the selected liabilities.
class ChargeDocumentsServerTest : public ChargePaymentsServerTest {
protected:
  // Adds what documents need to the payments fixture: the gateway, the payer's addresses, the
  // recording chooser and an interest plugin that returns 7.5 for any charge. The base TearDown
  // removes the hooks and the factory.
  void SetUp() override {
    ChargePaymentsServerTest::SetUp();
    if (HasFatalFailure()) return;
    if (!TStudentGatewayFactory::GetGateway()) TStudentGatewayFactory::SetUp(QStringLiteral("TStudentGateway"));
    // Two addresses are filled in, a permanent and a mailing one, with different streets, so the
    // stored purchaser lines show which of them was used.
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET PA_STREET = 'Długa 5', PA_ZIP = '00-950', PA_PLACE = 'Warszawa', "
                            "CA_STREET = 'Krótka 1', CA_ZIP = '30-001', CA_PLACE = 'Kraków' WHERE ID = %1")
                 .arg(Students[0]));
    // The factory writes into this fixture's Printed, so it must not outlive the fixture; the base
    // TearDown takes it away.
    SetReportsChooserFactory([this](TComponent*, const QString& AType, const QString& ASubtype, bool) {
      Printed.Type = AType;
      Printed.Subtype = ASubtype;
      return std::unique_ptr<IReportsChooser>(new TDocChooser(Printed));
    });
    ChargeInterestPluginHook = [] { return 7; };
    ChargeInterestOnDayHook = [](int, const QString&, const QString&) -> std::optional<QString> {
      return QStringLiteral("7.5");
    };
  }
  // Answers the document dialog with the number and the address key.
  void Answer(const QString& ANumber, int AAddress = 1) {
    // Responders stack: the old one goes first.
    Responder.reset();
    // The number and the address are captured by value, because the dialog appears after Answer
    // has returned. The responder stays in place, so a later document gets the same answer until
    // Answer is called again.
    Responder = std::make_unique<UiTest::ModalResponder>([this, ANumber, AAddress](TCustomForm& AForm) {
      // The run-time dialog (its header is not included beside the dictionaries').
      if (AForm.ClassName() != QLatin1String("TfrmDialogMultiType")) return;
      auto* heading = UiTest::Find<TLigLabel>(&AForm, QStringLiteral("pHeader.headerCaption"));
      Headings << (heading ? heading->Caption() : QStringLiteral("?"));
      auto* number = UiTest::Find<TLigEdit>(&AForm, QStringLiteral("pMain.NUMBER"));
      auto* address = UiTest::Find<TLigComboBox>(&AForm, QStringLiteral("pMain.ADDRESS_TYPE"));
      // Closes the dialog before the assertions. A failed ASSERT leaves only this lambda, and the
      // dialog would otherwise stay open and block the test.
      if (!number || !address) AForm.SetModalResult(mrCancel);
      ASSERT_NE(number, nullptr);
      ASSERT_NE(address, nullptr);
      Choices = address->Items().Count();
      number->SetText(ANumber);
      address->SetSelectedKey(QString::number(AAddress));
      AForm.SetModalResult(mrOk);
    });
  }
  QStringList Rows(const QString& ASql) {
    QStringList out;
    for (const auto& r : BodyRows(Server->Sql(ASql.toStdString()))) {
      QStringList cells;
      for (const auto& c : r) cells << QString::fromStdString(c).trimmed();
      out << cells.join(u'|');
    }
    return out;
  }
  // Brings the databases' spellings of an amount to two decimals, so "100.0000" and "100" both
  // compare as "100.00". Text that is not an amount gives the default amount.
  QString Money(const QString& AText) { return TChargeAmount::Parse(AText).value_or(TChargeAmount()).SQL2(); }

  TDocPrinted Printed;
  // One entry per document dialog, so an empty list proves that the request was turned down before
  // the user was asked for anything.
  QStringList Headings;
  int Choices = 0;
};

// Type 1 is an invoice and type 2 a demand. The open charge has 40 of 100 paid, which separates
// the two: the invoice lists the full 100.00 without interest, the demand lists the remaining
// 60.00 with the 7.50 from the hook.
TEST_P(ChargeDocumentsServerTest, InvoicesAndDemandsOfTheSelectedLiabilities) {
  const QString open = Liability(0, "100", 90, "40"), paid = Liability(0, "50", 10, "50");
  DirectOk("UPDATE C_DETAILS SET PAYED = '" + True() + "', DESCR = 'Rata zapłacona', SEMNO = 2 WHERE ID = " + paid);
  DirectOk("UPDATE C_DETAILS SET DESCR = 'Rata otwarta', SEMNO = 3 WHERE ID = " + open);
  auto w = Window(0);
  ASSERT_EQ(w->ogCharges->CachedRowsCurrent(), 2);
  // Nothing selected: nothing made.
  Answer("FV/1");
  EXPECT_TRUE(w->MakeDocument(1).isEmpty());
  EXPECT_TRUE(Headings.isEmpty());
  w->ogCharges->SelectAllRows();
  // A demand may not list a paid charge.
  EXPECT_TRUE(w->MakeDocument(2).isEmpty());
  EXPECT_EQ(Msgs->Of("error"),
            QStringList{"Zobowiązanie może zostać utworzone wyłącznie dla [B]nieuregulowanych[/B] płatności."});
  EXPECT_TRUE(Headings.isEmpty());
  // An invoice of both, to the mailing address.
  Answer("FV/1/2026", 3);
  const QString invoice = w->MakeDocument(1);
  ASSERT_FALSE(invoice.isEmpty());
  EXPECT_EQ(Headings, QStringList{"Podaj dane wymagane dla sporządzenia dokumentu"});
  EXPECT_EQ(Choices, 2);  // no temporary address
  const QString name = Value("SELECT FORENAME FROM E_STUDENTS WHERE ID = " + Students[0]).trimmed() + ' ' +
                       Value("SELECT NAME FROM E_STUDENTS WHERE ID = " + Students[0]).trimmed();
  EXPECT_EQ(Rows("SELECT DOC_TYPE, WHOID, INV_NUM, PURCHASER1, PURCHASER2, PURCHASER3 FROM C_DOCUMENTS WHERE ID = " +
                 invoice),
            QStringList{"1|" + Students[0] + "|FV/1/2026|" + name + "|Krótka 1|30-001 Kraków"});
  EXPECT_EQ(Value("SELECT INV_DATE FROM C_DOCUMENTS WHERE ID = " + invoice).left(10),
            QDate::currentDate().toString("yyyy-MM-dd"));
  const QString positions =
      "SELECT PAYMENT_ID, POSITION_DESC1, POSITION_DESC2, POSITION_DESC3, AMOUNT, INTEREST, PKWIU, VAT_RATE, "
      "DATE_TO, SEMNO FROM C_DOCUMENTS_DET WHERE INV_ID = %1 ORDER BY PAYMENT_ID";
  QStringList rows = Rows(positions.arg(invoice));
  ASSERT_EQ(rows.size(), 2);
  // The payer line of a position is cut to 36 characters, so a long name is expected shortened.
  const QString za = ("za: " + name).left(36);
  // Evens out what the databases write differently: the amount goes through Money and the due date
  // loses its time part.
  const auto money = [&](QString ARow, int ACol) {
    QStringList c = ARow.split(u'|');
    c[ACol] = Money(c[ACol]);
    c[8] = c[8].left(10);
    return c.join(u'|');
  };
  EXPECT_EQ(money(rows[0], 4), open + "|Czesne z odsetkami|Rata otwarta|" + za + "|100.00|null|PKWiU-80.42|4|2026-10-15|3");
  EXPECT_EQ(money(rows[1], 4), paid + "|Opłata za legitymację|Rata zapłacona|" + za + "|50.00|null|PKWiU-80.42|4|2026-10-15|2");
  EXPECT_EQ(w->pcPages->ActivePageIndex(), 1);
  SettleGrid(w->ogInvoices);
  EXPECT_EQ(Ids(w->ogInvoices), QStringList{invoice});
  SettleGrid(w->ogInvPos);
  EXPECT_EQ(w->ogInvPos->CachedRowsCurrent(), 2);

  // A demand of the open one: its rest and today's interest.
  w->pcPages->SetActivePageIndex(0);
  // Selects the open charge alone, since the paid one would have the demand refused as before.
  w->ogCharges->DeselectAllRows();
  for (int r = w->ogCharges->FixedRows(); r < w->ogCharges->FixedRows() + w->ogCharges->CachedRowsCurrent(); ++r)
    if (w->ogCharges->GetCell(QStringLiteral("ID"), r).trimmed() == open) w->ogCharges->AddSelectedRows(r, r);
  Answer("WZ/1/2026");
  const QString demand = w->MakeDocument(2);
  ASSERT_FALSE(demand.isEmpty());
  rows = Rows(positions.arg(demand));
  ASSERT_EQ(rows.size(), 1);
  QStringList c = rows[0].split(u'|');
  c[4] = Money(c[4]);
  c[5] = Money(c[5]);
  c[8] = c[8].left(10);
  EXPECT_EQ(c.join(u'|'), open + "|Czesne z odsetkami|Rata otwarta|" + za + "|60.00|7.50||0|2026-10-15|3");
  // The address was left at its default key 1, so the street is the permanent one.
  EXPECT_EQ(Value("SELECT PURCHASER2 FROM C_DOCUMENTS WHERE ID = " + demand), "Długa 5");

  // The printouts: invoice "2"/10, demand "2"/11 with its sums.
  SettleGrid(w->ogDemands);
  // In the debug mode the positions go to demands_context.csv as well.
  QFile::remove(QStringLiteral("demands_context.csv"));
  // A process-wide switch, turned off again right after the call so that later prints do not write
  // the file.
  TDebug::Instance().Debug = true;
  w->PrintDemand();
  TDebug::Instance().Debug = false;
  {
    QFile csv(QStringLiteral("demands_context.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("POSITION_DESC1;POSITION_DESC2;POSITION_DESC3;AMOUNT_TOTAL;INTEREST;DATE_TO;"));
    EXPECT_TRUE(lines[0].endsWith("SEM;STD_SEMNO;"));
    // Heading and data line have the same number of separators, so no column is shifted.
    EXPECT_EQ(lines[1].count(u';'), lines[0].count(u';'));
    EXPECT_TRUE(lines[1].startsWith("Czesne z odsetkami;Rata otwarta;")) << lines[1].toStdString();
    QFile::remove(QStringLiteral("demands_context.csv"));
  }
  EXPECT_EQ(Printed.Type + '/' + Printed.Subtype, "2/11");
  EXPECT_EQ(Printed.Values.value("INV_NUM"), "WZ/1/2026");
  EXPECT_EQ(Printed.Values.value("TOTAL_AMOUNT"), "60");
  EXPECT_EQ(Printed.Values.value("TOTAL_INTEREST"), "7.5");
  // The academic semester of the student's third semester, 0 without one.
  const QString sem = Value("SELECT SEM FROM D_STDSEM WHERE SEMNO = 3 AND ALBUM = (SELECT ALBUM FROM E_STUDENTS WHERE "
                            "ID = " + Students[0] + ")");
  EXPECT_EQ(Printed.Values.value("SEM"), sem.isEmpty() || sem == "null" ? QStringLiteral("0") : sem.trimmed());
  // The variables are gone after the print, so values of one document cannot leak into the next.
  EXPECT_EQ(TVariableCUBE::Instance().FindVariable("TOTAL_AMOUNT"), nullptr);
  // Emptied first, so the invoice checks cannot pass on values left from the demand.
  Printed = {};
  w->PrintInvoice();
  EXPECT_EQ(Printed.Type + '/' + Printed.Subtype, "2/10");
  EXPECT_EQ(Printed.Values.value("INV_NUM"), "FV/1/2026");
  EXPECT_EQ(Printed.Values.value("MAX_DATE_TO"), "2026-10-15");
  EXPECT_EQ(Printed.Values.value("VAT_RATE"), "4|4");
  EXPECT_EQ(TVariableCUBE::Instance().FindVariable("MAX_DATE_TO"), nullptr);
}

TEST_P(ChargeDocumentsServerTest, AFailureAtTheSecondPositionLeavesNothingAndADeleteTakesThePositions) {
  const QString a = Liability(0, "10"), b = Liability(0, "20");
  auto w = Window(0);
  w->ogCharges->SelectAllRows();
  Answer("FV/7/2026");
  // The second position's insert fails, whichever way the driver writes it.
  for (const char* table : {"C_DOCUMENTS_DET", "c_documents_det"})
    for (const QString& value : {QStringLiteral("'%1'").arg(b), b + u','})
      Script(QStringLiteral("02"), QStringLiteral("*%1*%2*").arg(QLatin1String(table), value),
             QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  // The first position went in before the second was refused, so both the document and that
  // position have to be undone.
  EXPECT_TRUE(w->MakeDocument(1).isEmpty());
  Server->Control("script-clear");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DOCUMENTS WHERE INV_NUM = 'FV/7/2026'"), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DOCUMENTS_DET WHERE PAYMENT_ID IN (" + a + "," + b + ")"), "0");
  // The same responder answers with the same number again, which works only because the failed
  // attempt left no document behind.
  const QString invoice = w->MakeDocument(1);
  ASSERT_FALSE(invoice.isEmpty());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DOCUMENTS_DET WHERE INV_ID = " + invoice), "2");
  SettleGrid(w->ogInvoices);
  ASSERT_TRUE(GoTo(w->ogInvoices, invoice));
  Msgs->Answers = {true};
  EXPECT_TRUE(w->DeleteDocument(1));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DOCUMENTS WHERE ID = " + invoice), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DOCUMENTS_DET WHERE INV_ID = " + invoice), "0");
  SettleGrid(w->ogInvoices);
  EXPECT_EQ(w->ogInvoices->CachedRowsCurrent(), 0);
}

// Both kinds go through the same steps: an empty entry refused, a document stored, a position
// refused, stored and edited, then the document edited. The type also serves as the page index, so
// page 1 holds invoices and page 2 demands.
TEST_P(ChargeDocumentsServerTest, DocumentsAndTheirPositionsTypedInByHand) {
  auto w = Window(1);
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    const bool invoice = type == 1;
    w->pcPages->SetActivePageIndex(type);
    UiTest::ProcessEvents();
    SettleGrid(w->Documents(type));
    auto& p = w->Panels(type);
    EXPECT_FALSE(p.Doc->Enabled());
    w->StartDocument(type, true);
    EXPECT_TRUE(p.Doc->Enabled());
    Msgs->Clear();
    EXPECT_FALSE(w->PostDocument(type));
    EXPECT_EQ(Msgs->Of("warning").value(0), invoice ? "Podaj numer faktury." : "Podaj numer wezwania.");
    const QString number = invoice ? QStringLiteral("FV/R/%1").arg(Students[1]) : QStringLiteral("WZ/R/%1").arg(Students[1]);
    p.Number->SetText(number);
    p.Date->SetDate(EncodeDate(2026, 12, 3));
    // The apostrophe must survive the way into the SQL statement and back.
    p.Purchaser[0]->SetText("Jan O'Brien");
    p.Purchaser[1]->SetText("ul. Polna 1");
    p.Purchaser[2]->SetText("00-950 Warszawa");
    ASSERT_TRUE(w->PostDocument(type)) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_FALSE(p.Doc->Enabled());
    const QString doc = Value("SELECT ID FROM C_DOCUMENTS WHERE INV_NUM = '" + number + "'").trimmed();
    ASSERT_FALSE(doc.isEmpty());
    EXPECT_EQ(Rows("SELECT DOC_TYPE, WHOID, INV_DATE, PURCHASER1, PURCHASER2, PURCHASER3 FROM C_DOCUMENTS WHERE ID = " + doc)
                  .value(0)
                  .replace(" 00:00:00", ""),
              QStringLiteral("%1|%2|2026-12-03|Jan O'Brien|ul. Polna 1|00-950 Warszawa").arg(type).arg(Students[1]));
    SettleGrid(w->Documents(type));
    ASSERT_EQ(w->Documents(type)->CachedRowsCurrent(), 1);
    SettleGrid(w->Positions(type));

    // A position typed in: a wrong amount is refused, then stored.
    w->StartPosition(type, true);
    ASSERT_TRUE(p.Pos->Enabled());
    p.Desc[0]->SetText("Usługa dodatkowa");
    p.Desc[1]->SetText("grudzień");
    p.Amount->SetText("sto");
    Msgs->Clear();
    EXPECT_FALSE(w->PostPosition(type));
    EXPECT_TRUE(Msgs->Of("warning").value(0).startsWith("Nieprawidłowa kwota"));
    p.Amount->SetText("123,45");
    if (invoice) {
      p.PKWiU->SetText("PKWiU-1");
      // Index 1 is chosen below, so the list needs at least two rates.
      ASSERT_GT(p.VAT->Items().Count(), 1);
      p.VAT->SetItemIndex(1);
    } else {
      p.Interest->SetText("4,5");
      p.DateTo->SetDate(EncodeDate(2026, 12, 31));
    }
    const QString vat = invoice ? p.VAT->SelectedKey().trimmed() : QStringLiteral("0");
    ASSERT_TRUE(w->PostPosition(type)) << Msgs->Boxes().join('\n').toStdString();
    SettleGrid(w->Positions(type));
    EXPECT_EQ(w->Positions(type)->CachedRowsCurrent(), 1);
    const QString of = " FROM C_DOCUMENTS_DET WHERE INV_ID = " + doc;
    // A position typed in by hand belongs to no liability and stores 0 in its place.
    EXPECT_EQ(Value("SELECT PAYMENT_ID" + of).trimmed(), "0");
    EXPECT_EQ(Value("SELECT POSITION_DESC1" + of).trimmed(), "Usługa dodatkowa");
    EXPECT_EQ(Money(Value("SELECT AMOUNT" + of)), "123.45");
    EXPECT_EQ(Value("SELECT VAT_RATE" + of).trimmed(), vat);
    if (invoice) {
      EXPECT_EQ(Value("SELECT PKWIU" + of).trimmed(), "PKWiU-1");
    } else {
      EXPECT_EQ(Money(Value("SELECT INTEREST" + of)), "4.50");
      EXPECT_EQ(Value("SELECT DATE_TO" + of).left(10), "2026-12-31");
    }
    // Edited: the position's amount, the document's number.
    w->StartPosition(type, false);
    EXPECT_EQ(p.Amount->Text(), "123,45");
    p.Amount->SetText("100");
    ASSERT_TRUE(w->PostPosition(type));
    EXPECT_EQ(Money(Value("SELECT AMOUNT" + of)), "100.00");
    // Editing changed the existing position and did not add a second one.
    EXPECT_EQ(Value("SELECT COUNT(*)" + of).trimmed(), "1");
    w->StartDocument(type, false);
    EXPECT_EQ(p.Number->Text(), number);
    p.Number->SetText(number + "/K");
    ASSERT_TRUE(w->PostDocument(type));
    EXPECT_EQ(Value("SELECT INV_NUM FROM C_DOCUMENTS WHERE ID = " + doc).trimmed(), number + "/K");
    EXPECT_EQ(Value("SELECT DOC_TYPE FROM C_DOCUMENTS WHERE ID = " + doc).trimmed(), QString::number(type));
  }
}

// Both databases are covered by the two values of the parameter. Only the three tests of this
// class run here; those of its base class belong to the other instantiation, as a derived fixture
// does not repeat them.
INSTANTIATE_TEST_SUITE_P(Db, ChargeDocumentsServerTest, ::testing::Bool(), LoggedInTest::Name);

INSTANTIATE_TEST_SUITE_P(Db, ChargePaymentsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
