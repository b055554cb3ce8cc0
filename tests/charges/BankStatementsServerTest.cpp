// Bank statements on both databases: the header's totals and the text that
// links a paid charge to its position; the realisation of ordinary
// statements (full and partial payments, the tolerance of a full payment,
// overpayments, negative positions, a candidate's position, liabilities
// left alone, a failure midway rolled back whole and a rerun that pays
// once, a refusal of the data rights); and the statement gateway of
// advance-payment statements (disposition to the liability of the same
// amount due, approval alone, chargebacks single and spread, a disposition
// taken back).

#include "charges/Charges.Units.h"
#include "charges/bank/BankReport.Realisation.h"
#include "charges/bank/Gateway.C.BankReport.h"
#include "charges/bank/taChargesBankReportAE.h"
#include "charges/bank/taChargesBankReports.h"
#include "charges/bank/taChargesBankReportsView.h"
#include "charges/bank/taChargeImportVAD.h"
#include "charges/bank/taChrgOrphanChargeResolve.h"
#include "charges/reports/taChargesGeneratePK.h"
#include "charges/reports/taChargesPKList.h"
#include "charges/reports/taMonitChrg.h"
#include "Components/grids/LigMemo.h"
#include "Components/monit/LigAdvPages.h"
#include "Components/edits/LigCheckBox.h"
#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "dictionaries/DataModel.DicLibrary.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Security.h"
#include "foundation/utils/Core.Exceptions.h"
#include "middletier/DataModel.G.Settings.h"
#include "security/taDBAccess.h"
#include "security/taDBAccessDenied.h"
#include "security/taUser.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_Bank.h"
#include "tests/support/LoggedInFixture.h"
#include "tests/support/SilentReportsChooser.h"
#include "tests/security/SearchBarCheck.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "Components/edits/LigLabel.h"
#include "Components/edits/LigEdit.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/controls/LigPanel.h"
#include "Components/filters/LigComboBox.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/main/taMain.h"
#include "shell/tools/taReportWindows.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include "platform/core/CodePages.h"
#include <gtest/gtest.h>

namespace {

// Hands out 0, 1, 2 and so on, one number per call within the running process. SetUp turns the
// number into four students of the test's own, so a test that runs on two databases uses two
// blocks. The counter does not go back: a new test in this suite or in VADImportServerTest needs
// four more students with an ID above 100 in the database, else SetUp stops with fewer than four.
int NextStudentBlock() {
  static int block = 0;
  return block++;
}

// Fixture for the bank statement tests, run once per database. Statement, Position and Charge
// write rows straight into the tables and return the new ID as text. A test then calls the
// program's own code, and Value, Amount, Flag and Snapshot read the outcome back from the database
// rather than from the program's objects. Rows are not removed at the end, so conditions have to
// name the test's own statement, position or student.
class BankStatementsServerTest : public LoggedInTest {
protected:
  // The order matters: the base class brings up the server and the login, the settings objects and
  // the charges unit come next, and the students are chosen last because that needs the server. A
  // test body starts with an empty message list and four students that have no charges, no summary
  // rows and no statement positions.
  void SetUp() override {
    LoggedInTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, not this one. Without this
    // check the lines below would go on to use a server that may not be there.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    TDicLibrary::Instance().Clear();
    // The settings object is made here only when none exists yet, and OwnSettings remembers that.
    // TearDown frees it on the same condition, so an object made by someone else outlives the
    // test.
    OwnSettings = !TASettings();
    if (OwnSettings) CreateTASettings();
    TASettings()->StudentIdentStr = QStringLiteral("$IMIE $NAZWISKO ($ALBUM)");
    TASettings()->BankRepRealType = QStringLiteral("0");
    // Drops settings held in memory, so that the next read goes to the table. Setting() and
    // TearDown call it after changing G_SETTINGS for the same reason.
    TSettings::Clear();
    InitializeChargesUnit();
    ChargeUpdateSQL().Init();
    // The list is sorted by ID so that a block number means the same students whenever the table
    // is unchanged. Students up to ID 100 are left out of the choice.
    const auto rows = BodyRows(
        Server->Sql(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE ID > 100 ORDER BY ID").toStdString()));
    const int block = StudentBlock();
    // Block 2 takes rows 8 to 11. When the table runs short the loop ends early instead of reading
    // past the last row, and the ASSERT on the size below then reports it.
    for (int i = 0; i < 4 && size_t(block * 4 + i) < rows.size(); ++i)
      Students << QString::fromStdString(rows[size_t(block * 4 + i)][0]);
    ASSERT_EQ(Students.size(), 4);
    const QString in = Students.join(u',');
    // The students may carry rows from an earlier run, and the tests count charges and summary
    // rows by student. C_DETAILS_HISTORY is not emptied here, so a test that counts history rows
    // by student depends on having a block nobody has used before.
    DirectOk(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID IN (%1)").arg(in));
    DirectOk(QStringLiteral("DELETE FROM C_MAIN WHERE WHO = 1 AND WHO_ID IN (%1)").arg(in));
    DirectOk(QStringLiteral("DELETE FROM C_BANKREP_DET WHERE WHO = 1 AND WHO_ID IN (%1)").arg(in));
    Msgs->Clear();
  }
  // Undoes what tests may leave behind: the gateway in the factory, a scripted server answer that
  // was not used up, and the two payment settings. The server is still needed for this, so the
  // base class is torn down last. The settings are dropped from memory after the rows are deleted,
  // otherwise the next test could still see the old values.
  void TearDown() override {
    TBankReportFactory::TearDown();
    FinalizeChargesUnit();
    ChargeUpdateSQL().Init();
    Server->Control("script-clear");
    Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME IN ('PAYM_AUTO_DISPOSE', 'NEW_CHARGEBACK_MODE')"));
    TSettings::Clear();
    if (OwnSettings) FreeTASettings();
    LoggedInTest::TearDown();
  }
  // Deleting before inserting leaves one row for the name under user 0, whatever was there before.
  // TearDown deletes PAYM_AUTO_DISPOSE and NEW_CHARGEBACK_MODE; other names stay in the table
  // unless the test or its fixture sets them back. The texts go into the SQL as given, so a value
  // with an apostrophe would break the statement.
  void Setting(const QString& AName, const QString& AValue) {
    Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = '%1'").arg(AName));
    DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, '%1', '%2')")
                 .arg(AName, AValue));
    TSettings::Clear();
  }
  // The four students of the test's own block, their charges cleared.
  virtual int StudentBlock() { return NextStudentBlock(); }
  // A user of a template of his own, every table in full but the charges
  // (C_DETAILS, C_MAIN) at AKind for the types ATypes, logged in with the
  // data-rights filter on; false when the login failed. RemoveChargesUser
  // takes him, his template and the filter away again.
  bool LoginChargesUser(const QString& ALogin, const QString& AName, int AKind, const QString& ATypes) {
    // Removes what a broken-off run may have left under the same login; a second template with the
    // same short name would make the selects below match two rows. The template's short name is
    // the login with "_T" added, and RemoveChargesUser builds it the same way to find the rows
    // again.
    RemoveChargesUser(ALogin);
    const QString sht = ALogin + QStringLiteral("_T");
    DirectOk(QStringLiteral("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) SELECT MAX(IDX) + 1, 'Opłaty: %1', '%2', 0 "
                            "FROM DIC_ACCTEMPL")
                 .arg(AName, sht));
    // One text serves both inserts. The first arg call fills %1 with the access kind, and the
    // second call fills the remaining three: the charge types, the template's short name, and IN
    // or NOT IN. So NOT IN gives kind 4 with types -1 on every table but the two of the charges,
    // and IN gives the caller's kind and types on those two.
    const QString rights = QStringLiteral("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, SEMACC, CHRG_TYPES) "
                                          "SELECT a.CD, t.CD, %1, 6, '%2' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT "
                                          "= '%3' AND a.KIND = 0 AND t.TABNAME %4 ('C_DETAILS', 'C_MAIN')");
    DirectOk(rights.arg(4).arg(QStringLiteral("-1"), sht, QStringLiteral("NOT IN")));
    DirectOk(rights.arg(AKind).arg(ATypes, sht, QStringLiteral("IN")));
    DirectOk(QStringLiteral("INSERT INTO G_USERS (LOGIN, FORENAME, NAME, USRTYPE, VER_TEMPL_CD, HOR_TEMPL_CD) SELECT "
                            "'%1', 'Opłaty', '%2', 0, a.CD, f.CD FROM DIC_ACCTEMPL a, DIC_ACCTEMPL f WHERE a.SHT = '%3' "
                            "AND a.KIND = 0 AND f.SHT = 'DZIEKANAT' AND f.KIND = 1")
                 .arg(ALogin, AName, sht));
    // Copied into a local because the callbacks below run later, when this function has returned;
    // a lambda that reached back through the fixture would tie the settings to its lifetime.
    const QString t = True();
    DataRightsSettings() = {[] { return QStringLiteral("20251"); }, [] { return QStringLiteral("20242"); },
                            [t] { return t; }};
    // The filter and its settings are in place before the login, so that the rights of the new
    // user are applied from his first statement on.
    InstallDataRightsFilter();
    // The password is made anew for each call and stored only as its key, so it need not be known
    // anywhere outside this function.
    const QString password = RandomPassword(16);
    DirectOk(QStringLiteral("UPDATE G_USERS SET PASSKEY = '%1' WHERE LOGIN = '%2'").arg(MakePasswordKey(password), ALogin));
    return CurrentUser().DoLogin(ALogin, password);
  }
  // The order of the deletes matters: the rights rows are found through the template's short name,
  // so the template goes last. Deleted first, it would leave G_DB_ACCESS rows that nothing here
  // could find again. It is called before a user is created and from the tests' scope guards, so
  // it has to work when there is nothing to remove.
  void RemoveChargesUser(const QString& ALogin) {
    RemoveDataRights();
    DataRightsSettings() = {};
    const QString sht = ALogin + QStringLiteral("_T");
    Direct(QStringLiteral("DELETE FROM G_USERS WHERE LOGIN = '%1'").arg(ALogin));
    Direct(QStringLiteral("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD IN (SELECT CD FROM DIC_ACCTEMPL WHERE SHT = "
                          "'%1' AND KIND = 0)")
               .arg(sht));
    Direct(QStringLiteral("DELETE FROM DIC_ACCTEMPL WHERE SHT = '%1' AND KIND = 0").arg(sht));
  }
  // The flag value for "no" differs between the databases: "f" on Postgres, "N" on the other. SQL
  // written by the tests takes it from here or from Bool(), so that one text works on both.
  QString No() const { return Postgres() ? QStringLiteral("f") : QStringLiteral("N"); }
  QString Bool(bool A) const { return A ? True() : No(); }
  QString Value(const QString& ASql) { return DirectValue(ASql); }
  // An amount column read back with four decimals.
  QString Amount(const QString& ASql) {
    const auto a = TChargeAmount::Parse(DirectValue(ASql));
    return a ? a->SQL4() : QStringLiteral("?");
  }
  // Compares the first letter without regard to case, so "t" and "true" both count. An empty
  // answer, as from a query that found no row, reads as false: an EXPECT_FALSE on a wrong ID would
  // pass, so the ID has to be right.
  bool Flag(const QString& ASql) { return DirectValue(ASql).left(1).toUpper() == True().toUpper(); }
  // A statement on the ING account ("Ogólne", bank short name ING).
  QString Statement(bool AAdvance, const QString& ANumber = QStringLiteral("12/2015"),
                    const QString& ADate = QStringLiteral("2015-03-02")) {
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_MAIN (NUMBER, FINACC_ID, REPNO, REPDATE, NPOS, ORPHPOS, TOTAL, "
                            "ADVP, PK_ID) SELECT '%1', ID, 'R1', '%2', 0, 0, 0, '%3', 0 FROM C_FINACC WHERE NAME = "
                            "'Ogólne'")
                 .arg(ANumber, ADate, Bool(AAdvance)));
    return Value(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_MAIN"));
  }
  // A negative amount makes a position that returns money. AWho and AWhoID replace the student
  // when the payer is somebody else, for example 4 with a preference or 3 with a firm; AStudent is
  // ignored once AWhoID is given. The position starts as not done, with nothing used and nothing
  // charged back.
  QString Position(const QString& AStatement, int AStudent, const char* AAmount, int AType = 13,
                   const QString& ADate = QStringLiteral("2015-03-02"), int AWho = 1, const QString& AWhoID = {}) {
    // The position number is the count of existing positions plus one, so the first is 1 and its
    // document number "D1". It would repeat a number if a position had been deleted from the
    // middle of the statement before.
    const QString posno =
        QString::number(Value(QStringLiteral("SELECT COUNT(*) FROM C_BANKREP_DET WHERE BANKREP_ID = ") + AStatement)
                            .toInt() +
                        1);
    DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (BANKREP_ID, POSNO, POSDATE, DOCNO, DOCUMENT, WHO, WHO_ID, "
                            "PREF_ID, CHRG_TYPE, AMOUNT, USED, CHARGEBACK, DONE) VALUES (%1, %2, '%3', 'D%2', 'Wpłata', "
                            "%4, %5, 0, %6, %7, 0, 0, '%8')")
                 .arg(AStatement, posno, ADate)
                 .arg(AWho)
                 .arg(AWhoID.isEmpty() ? Students[AStudent] : AWhoID)
                 .arg(AType)
                 .arg(QLatin1String(AAmount), No()));
    return Value(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_DET"));
  }
  // AAdvance tells the two kinds of row apart: false is an ordinary charge that the realisation
  // pays, true is a liability that the gateway disposes to. The server works out the amount due:
  // 120 with a deduction of 10 gives AMOUNT_TOTAL 110. The charge starts unpaid, not deleted and
  // in state 1.
  QString Charge(int AStudent, const char* AAmount, const QString& ADateTo, int AType = 13, bool AAdvance = false,
                 const char* ADeducted = "0") {
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_UNPAID, AMOUNT_DEDUCTED, "
                            "AMOUNT_TOTAL, AMOUNT_PAYED, PAYED, DELETED, ADVP, DATE_TO, DESCR, STATE) VALUES (1, %1, %2, "
                            "%3, 0, %4, %3 - %4, 0, '%5', '%5', '%6', '%7', 'Czesne za marzec', 1)")
                 .arg(Students[AStudent])
                 .arg(AType)
                 .arg(QLatin1String(AAmount), QLatin1String(ADeducted), No(), Bool(AAdvance), ADateTo));
    return Value(QStringLiteral("SELECT MAX(ID) FROM C_DETAILS"));
  }
  // The window of the main window's menu action (nullptr when it did not
  // open); the main window goes with the returned guard.
  template <class TForm>
  std::shared_ptr<void> FromTheMenu(const char* AAction, int AKind, TForm*& AForm) {
    auto* main = Make<TfrmMain>(nullptr);
    // A shared_ptr made from nullptr with a deleter still runs that deleter when the last copy
    // goes, so it serves as a scope guard that can be returned. The application forgets its main
    // form before the window is freed, so it is not left pointing at a dead one.
    std::shared_ptr<void> done(nullptr, [main](void*) {
      Application->SetMainForm(nullptr);
      main->Free();
      UnregisterMainWindowEntries();
    });
    Application->SetMainForm(main);
    UiTest::ShowAndWait(main);
    // Actions get their enabled state here. Without this call the test below could see a state
    // from before the login's rights were applied.
    main->ActionUpdate();
    // A disabled or unknown action is not run. The look-up below then finds no such form and the
    // caller's ASSERT on the pointer fails, instead of the test going on through a door the user
    // does not have.
    if (TAction* action = main->FindAction(QLatin1String(AAction)); action && action->Enabled()) action->Execute();
    AForm = dynamic_cast<TForm*>(TOOL_FindOpenFormByKind(AKind));
    return done;
  }
  std::shared_ptr<void> StatementsListFromTheMenu(TfrmChargesBankReports*& AList) {
    return FromTheMenu("acChrgBankReports", BankReportsFormKind, AList);
  }
  QString Mine(int AStudent) const { return QStringLiteral("WHO = 1 AND WHO_ID = ") + Students[AStudent]; }
  // What the ledger holds of the student and the position: charges, their
  // history, the summary rows and the position's own row.
  QString Snapshot(int AStudent, const QString& APosition) {
    return Direct(QStringLiteral("SELECT ID, AMOUNT, AMOUNT_TOTAL, AMOUNT_UNPAID, PAYED, STATE, SURCHARGE, "
                                 "BANKREP_POS_ID, DESCR FROM C_DETAILS WHERE %1 ORDER BY ID")
                      .arg(Mine(AStudent))) +
           Direct(QStringLiteral("SELECT COUNT(*) FROM C_DETAILS_HISTORY WHERE %1").arg(Mine(AStudent))) +
           Direct(QStringLiteral("SELECT CHRG_TYPE, SUM_PAYED, SUM_ALL, AUTOSTATE FROM C_MAIN WHERE %1 ORDER BY CHRG_TYPE")
                      .arg(Mine(AStudent))) +
           Direct(QStringLiteral("SELECT DONE, USED, CHARGEBACK FROM C_BANKREP_DET WHERE ID = ") + APosition);
  }
  // The statement realised as the statements list does it.
  bool Realise(TBankReportRealisation& AEngine, const QString& AStatement) {
    AEngine.CreateReportLists();
    AEngine.ReadBankReportInfo(AStatement);
    return AEngine.RealisePositions(AEngine.ListPositionsToRealise(AStatement, false));
  }
  // One status per line of the realisation report, in the order written. In the tests below 1
  // stands for a paid charge, 2 for the unpaid rest of a split charge, 3 for an overpayment and 5
  // for a position refused by the data rights.
  QStringList Statuses(const TBankReportRealisation& AEngine) {
    return AEngine.ReportLists().value(QStringLiteral("REALIZ_REP_CHRG_STATUS"));
  }

  // The IDs of the test's four students as text. The AStudent argument of the helpers is an index
  // from 0 to 3 into this list and is not checked against its size.
  QStringList Students;
  bool OwnSettings = false;
};

// The empty statement shows that sums over no rows come out as 0 and not as null. In the second
// one 100.00 - 20.00 + 5.50 makes 85.50: unclaimed payments count towards the total, but they have
// a counter of their own, so NPOS is 2 and ORPHPOS is 1.
TEST_P(BankStatementsServerTest, TotalsCountPositionsAndUnclaimedPayments) {
  const QString empty = Statement(false);
  ASSERT_TRUE(RecalcBankReportTotals(empty));
  EXPECT_EQ(Amount("SELECT TOTAL FROM C_BANKREP_MAIN WHERE ID = " + empty), "0.0000");
  EXPECT_EQ(Value("SELECT NPOS FROM C_BANKREP_MAIN WHERE ID = " + empty), "0");
  EXPECT_EQ(Value("SELECT ORPHPOS FROM C_BANKREP_MAIN WHERE ID = " + empty), "0");

  const QString s = Statement(false);
  Position(s, 0, "100.00");
  Position(s, 1, "-20.00");
  DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, AMOUNT) VALUES (%1, 3, 5.50)").arg(s));
  // Empties the request log so that the search below sees what the recalculation sent, not the
  // inserts that prepared the rows.
  ClearLog();
  ASSERT_TRUE(RecalcBankReportTotals(s));
  EXPECT_EQ(Amount("SELECT TOTAL FROM C_BANKREP_MAIN WHERE ID = " + s), "85.5000");
  EXPECT_EQ(Value("SELECT NPOS FROM C_BANKREP_MAIN WHERE ID = " + s), "2");
  EXPECT_EQ(Value("SELECT ORPHPOS FROM C_BANKREP_MAIN WHERE ID = " + s), "1");
  // The total goes out as the four-decimal text.
  bool sent = false;
  for (const auto& r : Log(QStringLiteral("02"))) sent = sent || r.Body.contains(QStringLiteral("TOTAL='85.5000'"));
  EXPECT_TRUE(sent);
  // An ID that is not a plain number is refused, since it would otherwise become part of the
  // statement's condition.
  EXPECT_FALSE(RecalcBankReportTotals(QStringLiteral("1 or 1=1")));
}

// The description is bank, number, position and date joined by slashes, then the amount with a
// point for the comma. Without a bank name its slash goes too, and blanks around the number are
// cut. The long case is cut at 70 characters: 4 for "BNK/", 57 for the number and 3 for "/3/"
// leave room for six of the date, "2015-0".
TEST_P(BankStatementsServerTest, DescriptionsOfPaidCharges) {
  const struct {
    const char* Name;
    const char* Bank;
    const char* Number;
    const char* Amount;
    const char* Expected;
  } cases[] = {
      {"the example", "BNK", "12/2015", "150,00 zł", "BNK/12/2015/3/2015-03-02 150.00 zł"},
      {"no short name", "", " 12/2015 ", "150,00 zł", "12/2015/3/2015-03-02 150.00 zł"},
      {"over 70", "BNK", "WYCIAG-BARDZO-DLUGI-NUMER-2015-MARZEC-PIERWSZY-TYDZIEN-XX", "150,00 zł",
       "BNK/WYCIAG-BARDZO-DLUGI-NUMER-2015-MARZEC-PIERWSZY-TYDZIEN-XX/3/2015-0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString d = BankReportDescription(QString::fromUtf8(c.Bank), QString::fromUtf8(c.Number), QStringLiteral("3"),
                                            EncodeDate(2015, 3, 2), QString::fromUtf8(c.Amount));
    EXPECT_EQ(d, QString::fromUtf8(c.Expected));
    EXPECT_LE(d.size(), 70);
  }
  // Amounts are counted in ten-thousandths, so 1500000 units are 150.00.
  EXPECT_EQ(ChargeAmountCurrencyText(TChargeAmount::FromUnits(1500000)), QStringLiteral("150,00 zł"));
  // A cleared position has payer kind -1, not 0, so that "no payer" cannot be taken for a real
  // kind. Any amount below zero, even one unit, makes a chargeback, and payer kind 4 makes the
  // payment a candidate's.
  TBankReportPosition p;
  p.Clear();
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_FALSE(p.IsChargeback());
  EXPECT_FALSE(p.HasChargeType());
  EXPECT_EQ(p.Owner.Who, -1);
  EXPECT_EQ(p.Owner.WhoID, 0);
  p.Amount = TChargeAmount::FromUnits(-1);
  p.Owner.Who = 4;
  p.ChargeType = 13;
  EXPECT_TRUE(p.IsChargeback());
  EXPECT_TRUE(p.IsCandidatePayment());
  EXPECT_TRUE(p.HasChargeType());
}

// 300.00 pays the March charge of 100.00 and 200.00 of the April charge of
// 250.00, whose unpaid 50.00 becomes a charge of its own; a liability of the
// same type is no charge to pay.
TEST_P(BankStatementsServerTest, APositionPaysTheOldestChargesAndSplitsTheLast) {
  const QString s = Statement(false);
  // April is written before March, so the IDs run against the due dates. If the charges were paid
  // in the order of their IDs, April would be paid in full and the expected split would not come
  // out. The liability is due before both and would be the first to be paid if it were not left
  // out.
  const QString liability = Charge(0, "90", "2015-02-01", 13, true);
  const QString april = Charge(0, "250", "2015-04-01");
  const QString march = Charge(0, "100", "2015-03-01");
  const QString pos = Position(s, 0, "300");
  TBankReportRealisation engine;
  ASSERT_TRUE(Realise(engine, s)) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // One line per ledger row touched: March paid, the paid part of April, and the rest of April.
  EXPECT_EQ(Statuses(engine), QStringList({"1", "1", "2"}));
  EXPECT_TRUE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + pos));
  EXPECT_TRUE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + march));
  EXPECT_EQ(Value("SELECT BANKREP_POS_ID FROM C_DETAILS WHERE ID = " + march), pos);
  EXPECT_EQ(Value("SELECT BANKREP_ID FROM C_DETAILS WHERE ID = " + march), s);
  EXPECT_EQ(Value("SELECT BANKREP_DESCR FROM C_DETAILS WHERE ID = " + march),
            "ING/12/2015/1/2015-03-02 300.00 zł");
  EXPECT_TRUE(Value("SELECT DATE_PAYMENT FROM C_DETAILS WHERE ID = " + march).startsWith("2015-03-02"));
  EXPECT_EQ(Value("SELECT STATE FROM C_DETAILS WHERE ID = " + march), "0");
  // The paid part of April: its amounts are what was paid, its rule holds.
  EXPECT_TRUE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + april));
  EXPECT_EQ(Amount("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = " + april), "200.0000");
  EXPECT_EQ(Amount("SELECT AMOUNT FROM C_DETAILS WHERE ID = " + april), "200.0000");
  EXPECT_EQ(Amount("SELECT AMOUNT_UNPAID FROM C_DETAILS WHERE ID = " + april), "0.0000");
  // The rest: 50.00 unpaid, due in April, no statement link.
  const QString rest = Value("SELECT MAX(ID) FROM C_DETAILS WHERE " + Mine(0));
  EXPECT_EQ(Amount("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = " + rest), "50.0000");
  EXPECT_EQ(Amount("SELECT AMOUNT FROM C_DETAILS WHERE ID = " + rest), "50.0000");
  EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + rest));
  EXPECT_EQ(Value("SELECT DESCR FROM C_DETAILS WHERE ID = " + rest), "(Niedopłata) Czesne za marzec");
  EXPECT_EQ(Value("SELECT STATE FROM C_DETAILS WHERE ID = " + rest), "6");
  EXPECT_TRUE(Value("SELECT DATE_TO FROM C_DETAILS WHERE ID = " + rest).startsWith("2015-04-01"));
  // The link may be null or 0, and both mean that there is none.
  EXPECT_EQ(Value("SELECT COALESCE(BANKREP_POS_ID, 0) FROM C_DETAILS WHERE ID = " + rest), "0");
  // The liability and the history: two versions kept.
  EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + liability));
  // March and April were changed once each, so there are two history rows; the new rest row has no
  // past. The four charges are the liability, March, April and the rest.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS_HISTORY WHERE " + Mine(0)), "2");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS WHERE " + Mine(0)), "4");
  // The summary row of the type follows: 50.00 unpaid remains.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_MAIN WHERE CHRG_TYPE = 13 AND " + Mine(0)), "1");
  // A rerun finds nothing to realise.
  TBankReportRealisation again;
  EXPECT_TRUE(Realise(again, s));
  EXPECT_TRUE(again.Lines().isEmpty());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS WHERE " + Mine(0)), "4");
  // The report's lines carry the statement and the position.
  const auto lists = engine.ReportLists();
  EXPECT_EQ(lists.size(), 26);
  EXPECT_EQ(lists.value("REALIZ_REP_NUMBER"), QStringList({"12/2015", "12/2015", "12/2015"}));
  EXPECT_TRUE(lists.value("REALIZ_REP_BANK").value(0).startsWith("Ogólne /ING Bank Śląski ("));
  EXPECT_EQ(lists.value("REALIZ_REP_CHRG_TOTAL"), QStringList({"100,00 zł", "200,00 zł", "50,00 zł"}));
  EXPECT_EQ(lists.value("REALIZ_REP_CHRG_DATE_TO"), QStringList({"2015-03-01", "2015-04-01", "2015-04-01"}));
  EXPECT_EQ(lists.value("REALIZ_REP_POS_AMOUNT").value(0), "300,00 zł");
  EXPECT_EQ(lists.value("REALIZ_REP_POS_CHRG_TYPE").value(0), "Czesne");
}

// The amounts of the overpayment rows, the charges paid and the types, case
// by case.
TEST_P(BankStatementsServerTest, OverpaymentsAndNegativePositions) {
  // An overpayment row takes its account from the settings of its charge type, and the customer's
  // mode books it under type 20. The row is added only when it is missing, since both databases
  // keep it from one run to the next.
  DirectOk(QStringLiteral("INSERT INTO C_CHRG_TYPE_DET (CHRG_TYPE, UNV, FAC, STYP, SSYS, ACC_CUR_ID, ACC_FUT_ID) "
                          "SELECT 20, 0, 0, 0, 0, ID, ID FROM C_FINACC WHERE NAME = 'Ogólne' AND NOT EXISTS (SELECT 1 "
                          "FROM C_CHRG_TYPE_DET WHERE CHRG_TYPE = 20 AND UNV = 0)"));
  // In the first case 100.00 pays 100.004 in full, because the shortfall of 0.004 is within the
  // tolerance; the difference is booked as a row of -0.0040 so that the sums still agree. With no
  // charge to pay, the whole 75.00 becomes an overpayment, under the position's own type 13 or, in
  // the customer's mode, under 20. The last case pays -30.00 of -50.00 and leaves -20.00.
  const struct {
    const char* Name;
    int Student;
    const char* Position;
    const char* Charge;   // empty: none
    const char* DateTo;
    bool VQZ;
    const char* Statuses;
    const char* Surcharge;  // the overpayment row's, empty: none
    int SurchargeType;
  } cases[] = {
      {"within the tolerance", 0, "100.00", "100.004", "2015-02-01", false, "1,3", "-0.0040", 13},
      {"no charge of the type", 1, "75.00", "", "", false, "3", "75.0000", 13},
      {"no charge in the customer's mode", 2, "75.00", "", "", true, "3", "75.0000", 20},
      {"negative against negative", 3, "-30.00", "-50.00", "2015-02-01", false, "1,2", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString s = Statement(false);
    QString charge;
    if (*c.Charge) charge = Charge(c.Student, c.Charge, QLatin1String(c.DateTo));
    // A positive charge is never paid by a negative position.
    const QString positive = c.Position[0] == '-' ? Charge(c.Student, "40", "2015-01-01") : QString();
    const QString pos = Position(s, c.Student, c.Position);
    TBankReportRealisation engine;
    engine.VQZMode = c.VQZ;
    ASSERT_TRUE(Realise(engine, s)) << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(Statuses(engine).join(u','), QLatin1String(c.Statuses));
    if (!charge.isEmpty()) EXPECT_TRUE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + charge));
    if (!positive.isEmpty()) EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + positive));
    // Overpayment rows are recognised by state 5 together with the link to this position, so rows
    // of other positions do not disturb the count.
    const QString overpaid = QStringLiteral("C_DETAILS WHERE STATE = 5 AND BANKREP_POS_ID = ") + pos;
    const QString over = Value(QStringLiteral("SELECT MAX(ID) FROM ") + overpaid);
    // An empty text in the table means that no overpayment row is expected. The other branch
    // describes the split of a negative charge, so a new case without an overpayment has to be
    // such a split or the expectations there do not fit.
    if (*c.Surcharge) {
      ASSERT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM ") + overpaid), "1");
      EXPECT_EQ(Amount("SELECT SURCHARGE FROM C_DETAILS WHERE ID = " + over), QLatin1String(c.Surcharge));
      EXPECT_EQ(Value("SELECT CHRG_TYPE FROM C_DETAILS WHERE ID = " + over), QString::number(c.SurchargeType));
      EXPECT_TRUE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + over));
      EXPECT_EQ(Value("SELECT DESCR FROM C_DETAILS WHERE ID = " + over), "Nadpłata na wyciągu");
      EXPECT_FALSE(Value("SELECT ACC_CUR_ID FROM C_DETAILS WHERE ID = " + over).isEmpty());
    } else {
      EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM ") + overpaid), "0");
      // The split of a negative charge: paid -30.00, rest -20.00 earning
      // interest from the later of due date and payment.
      EXPECT_EQ(Amount("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = " + charge), "-30.0000");
      const QString rest = Value("SELECT MAX(ID) FROM C_DETAILS WHERE " + Mine(c.Student));
      EXPECT_EQ(Amount("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = " + rest), "-20.0000");
      EXPECT_TRUE(Value("SELECT DATE_INTEREST FROM C_DETAILS WHERE ID = " + rest).startsWith("2015-03-02"));
    }
  }
}

TEST_P(BankStatementsServerTest, ACandidatesPositionGoesToTheRecruitmentFee) {
  // The candidate's side is a preference and not a student. The row is shared by several tests and
  // is not reset, which is why the paid sum is checked below as at least 40 and not as exactly 40.
  const QString pref = Value("SELECT MIN(ID) FROM REG_PREFERENCE");
  ASSERT_FALSE(pref.isEmpty());
  const QString s = Statement(false);
  // A student's charge of the same amount and type as the position. It has to stay unpaid: the
  // payer kind decides where the money goes, not the amount.
  const QString charge = Charge(0, "40", "2015-01-01");
  const QString pos = Position(s, 0, "40", 13, QStringLiteral("2015-03-02"), 4, pref);
  TBankReportRealisation engine;
  ASSERT_TRUE(Realise(engine, s)) << Msgs->Boxes().join('\n').toStdString();
  // The position is done, yet no line appears in the realisation report, because no row of the
  // charges ledger was touched.
  EXPECT_TRUE(engine.Lines().isEmpty());
  EXPECT_TRUE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + pos));
  EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + charge));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS WHERE " + Mine(0)), "1");
  EXPECT_GE(Amount("SELECT PAID FROM REG_PREFERENCE WHERE ID = " + pref).toDouble(), 40.0);
}

// The rest row of a split refused by the server: the position, its charges,
// their history and the summary rows stay as they were, the run stops; the
// rerun pays once.
TEST_P(BankStatementsServerTest, AFailureMidwayLeavesTheLedgerAsItWas) {
  const QString s = Statement(false);
  Charge(1, "100", "2015-03-01");
  Charge(1, "250", "2015-04-01");
  const QString pos = Position(s, 1, "300");
  const QString next = Position(s, 2, "10");
  // Both pictures are taken before the run: one of the position that will fail, the other of the
  // position after it, which must not be started at all.
  const QString before = Snapshot(1, pos), nextBefore = Snapshot(2, next);
  // The server refuses the statement that holds the prefix of the rest row. March has been paid
  // and April cut down by then, so there is work to roll back. The answer is not cleared before
  // the rerun below, and the rerun passes, so it is given once.
  Script(QStringLiteral("02"), QStringLiteral("*(Niedopłata)*"), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  TBankReportRealisation engine;
  EXPECT_FALSE(Realise(engine, s));
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("[etap 2]")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(engine.Lines().isEmpty());
  EXPECT_EQ(Snapshot(1, pos), before);
  EXPECT_EQ(Snapshot(2, next), nextBefore);
  // A transaction left open would take the next position's work with it, so the end of the failed
  // run has to close it.
  EXPECT_FALSE(SQL::TransactionActive());
  // Once more: both positions, the first paying each charge once.
  Msgs->Clear();
  TBankReportRealisation again;
  ASSERT_TRUE(Realise(again, s)) << Msgs->Boxes().join('\n').toStdString();
  // The first position gives its three lines as if the failure had not happened. The second
  // position of 10 finds no charge of student 2 and becomes an overpayment.
  EXPECT_EQ(Statuses(again), QStringList({"1", "1", "2", "3"}));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS WHERE PAYED = '" + True() + "' AND " + Mine(1)), "2");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS WHERE " + Mine(1)), "3");
  // 100.00 for March, 200.00 for the paid part of April and 50.00 for the rest make 350.00, the
  // sum of the two charges before the split. A charge paid twice or a rest written twice would
  // change this sum.
  EXPECT_EQ(Amount("SELECT SUM(AMOUNT_TOTAL) FROM C_DETAILS WHERE " + Mine(1)), "350.0000");
  EXPECT_TRUE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + pos));
  EXPECT_TRUE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + next));
}

// A bursar who may change charges but add none: the overpayment after a
// full payment is refused, so the whole position stays unrealised, with its
// report line.
TEST_P(BankStatementsServerTest, ARefusalOfTheDataRightsLeavesThePositionUnrealised) {
  // The login ends in a letter for the database, so that the two runs do not share a name.
  const QString login = QStringLiteral("R_BANK_NO_INS_%1").arg(Postgres() ? 'P' : 'F');
  const QString s = Statement(false);
  const QString charge = Charge(3, "100", "2015-03-01");
  const QString pos = Position(s, 3, "130");
  const QString before = Snapshot(3, pos);
  // Set up before the login is tried: when the ASSERT below fails, the user, his template and the
  // filter are removed all the same.
  const auto restore = qScopeGuard([&] { RemoveChargesUser(login); });
  // Kind 2 on the charge tables lets him change rows but not add them. Paying the charge of 100
  // would pass, and the row for the other 30 is what gets refused.
  ASSERT_TRUE(LoginChargesUser(login, QStringLiteral("Bez dodawania"), 2, QStringLiteral("-1")))
      << Msgs->Boxes().join('\n').toStdString();
  Msgs->Clear();
  TBankReportRealisation engine;
  // A refusal by the rights is not a failure of the run: Realise returns true and the position
  // gets a line with status 5. Compare the refusal by the server in the test above, which stops
  // the run and returns false. The 30.00 on the line is 130 less 100, the part that could not be
  // booked.
  EXPECT_TRUE(Realise(engine, s)) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Statuses(engine), QStringList({"5"}));
  EXPECT_EQ(engine.ReportLists().value("REALIZ_REP_CHRG_SURCHARGE"), QStringList({"30,00 zł"}));
  EXPECT_EQ(Snapshot(3, pos), before);
  EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + charge));
}

// ----------------------------------------------------------------- gateway

TEST_P(BankStatementsServerTest, ApprovalDisposesToTheLiabilityOfTheSameAmountDue) {
  TBankReportFactory::SetUp();
  const auto gateway = TBankReportFactory::GetGateway();
  ASSERT_TRUE(gateway);
  // April: 120.00 less a deduction of 10.00; May and June: 120.00 due.
  const QString april = Charge(0, "120", "2015-04-10", 13, true, "10");
  const QString june = Charge(0, "120", "2015-06-10", 13, true);
  const QString may = Charge(0, "120", "2015-05-10", 13, true);
  const QString ordinary = Charge(0, "120", "2015-03-10", 13, false);
  const QString s = Statement(true);
  const QString pos = Position(s, 0, "120", 0);
  Setting(QStringLiteral("PAYM_AUTO_DISPOSE"), True());
  // The argument is a list of position IDs, not of statements.
  ASSERT_TRUE(TOOL_ApproveBankReports({pos.toInt()})) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + pos));
  EXPECT_EQ(Amount("SELECT USED FROM C_BANKREP_DET WHERE ID = " + pos), "120.0000");
  EXPECT_TRUE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + may));
  EXPECT_EQ(Amount("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + may), "120.0000");
  EXPECT_TRUE(Value("SELECT DATE_PAYMENT FROM C_DETAILS WHERE ID = " + may).startsWith("2015-03-02"));
  for (const QString& other : {april, june, ordinary})
    EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + other));
  // C_PAYMENTS ties the position to the liability it was disposed to. Taking the disposition back
  // and deleting a statement both start from this row.
  EXPECT_EQ(Value("SELECT C_CHRG_ID FROM C_PAYMENTS WHERE C_REPDET_ID = " + pos), may);
  EXPECT_EQ(Amount("SELECT AMOUNT FROM C_PAYMENTS WHERE C_REPDET_ID = " + pos), "120.0000");

  // Taken back: what the liability had before, and the history of both changes.
  ASSERT_TRUE(SQL::BeginTransaction());
  gateway->RevertDisposal(pos.toInt());
  ASSERT_TRUE(SQL::Commit());
  EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + may));
  EXPECT_EQ(Amount("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + may), "0.0000");
  // The date may come back as null or as a date in 1900, depending on how "no payment" is written.
  // Both give 1900 here.
  EXPECT_EQ(Value("SELECT COALESCE(DATE_PAYMENT, '1900-01-01') FROM C_DETAILS WHERE ID = " + may).left(4), "1900");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PAYMENTS WHERE C_REPDET_ID = " + pos), "0");
  // One history row for the disposition and one for taking it back, so undoing a payment is
  // recorded as a change and not wiped out.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = " + may), "2");

  // Without automatic disposition the position is only approved.
  Setting(QStringLiteral("PAYM_AUTO_DISPOSE"), No());
  // May is free again and of the same amount, so with the setting on this position would be
  // disposed to it. Approval alone marks the position as done and leaves its USED at 0.
  const QString second = Position(s, 0, "120", 0);
  ASSERT_TRUE(TOOL_ApproveBankReports({second.toInt()}));
  EXPECT_TRUE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + second));
  EXPECT_EQ(Amount("SELECT USED FROM C_BANKREP_DET WHERE ID = " + second), "0.0000");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PAYMENTS WHERE C_REPDET_ID = " + second), "0");
  EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + may));
}

TEST_P(BankStatementsServerTest, ChargebacksReturnTheNewestPositions) {
  // The base gateway: -50.00 finds no approved 50.00 and warns; the next
  // position is approved all the same; -70.00 returns the newest 70.00 and
  // cancels its disposition.
  TBankReportFactory::SetUp();
  const QString s = Statement(true);
  const QString liability = Charge(1, "70", "2015-05-10", 13, true);
  const QString older = Position(s, 1, "70", 0, QStringLiteral("2015-02-01"));
  const QString newer = Position(s, 1, "70", 0, QStringLiteral("2015-02-20"));
  Setting(QStringLiteral("PAYM_AUTO_DISPOSE"), True());
  // The older position is approved first and takes the only liability of 70. The newer one finds
  // none left and is merely approved.
  ASSERT_TRUE(TOOL_ApproveBankReports({older.toInt(), newer.toInt()}));
  EXPECT_EQ(Value("SELECT C_REPDET_ID FROM C_PAYMENTS WHERE C_CHRG_ID = " + liability), older);
  // Moves the disposition by hand from the older position to the newer: the link in C_PAYMENTS and
  // both USED amounts. The chargeback picks the newest position, and now that one has a
  // disposition to cancel. Without this step the test could not show the cancelling.
  ASSERT_TRUE(SQL::BeginTransaction());
  UPDATE_1(QStringLiteral("C_PAYMENTS"), QStringLiteral("C_REPDET_ID"), newer, QStringLiteral("C_CHRG_ID=") + liability,
           false, false, false);
  UPDATE_1(QStringLiteral("C_BANKREP_DET"), QStringLiteral("USED"), QStringLiteral("70"), QStringLiteral("ID=") + newer,
           false, false, false);
  UPDATE_1(QStringLiteral("C_BANKREP_DET"), QStringLiteral("USED"), QStringLiteral("0"), QStringLiteral("ID=") + older,
           false, false, false);
  ASSERT_TRUE(SQL::Commit());
  const QString unmatched = Position(s, 1, "-50", 0);
  const QString back = Position(s, 1, "-70", 0);
  Msgs->Clear();
  // Both go in one call, the one without a match first, to show that its warning does not stop the
  // one after it. The call still returns true.
  EXPECT_TRUE(TOOL_ApproveBankReports({unmatched.toInt(), back.toInt()}));
  ASSERT_EQ(Msgs->Of("warning").size(), 1);
  EXPECT_TRUE(Msgs->Of("warning")[0].contains("Nie znaleziono opłaty odpowiadającej korekcie z pozycji nr [b]" + unmatched));
  EXPECT_FALSE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + unmatched));
  EXPECT_TRUE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + back));
  // The newer position of 20 February is returned, not the older one of the same amount. Its
  // disposition is gone, so its USED is 0 again and the liability is open.
  EXPECT_EQ(Amount("SELECT CHARGEBACK FROM C_BANKREP_DET WHERE ID = " + newer), "70.0000");
  EXPECT_EQ(Amount("SELECT USED FROM C_BANKREP_DET WHERE ID = " + newer), "0.0000");
  EXPECT_EQ(Amount("SELECT CHARGEBACK FROM C_BANKREP_DET WHERE ID = " + older), "0.0000");
  EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + liability));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PAYMENTS WHERE C_CHRG_ID = " + liability), "0");
  // The pair of links: the returned amount from either side.
  EXPECT_EQ(Value("SELECT BANKREP_DET_ID_FROM FROM C_CHARGEBACK WHERE BANKREP_DET_ID = " + back), newer);
  EXPECT_EQ(Amount("SELECT AMOUNT FROM C_CHARGEBACK WHERE BANKREP_DET_ID = " + back), "70.0000");
  EXPECT_EQ(Value("SELECT BANKREP_DET_ID_FROM FROM C_CHARGEBACK WHERE BANKREP_DET_ID = " + newer), back);
  EXPECT_EQ(Amount("SELECT AMOUNT FROM C_CHARGEBACK WHERE BANKREP_DET_ID = " + newer), "-70.0000");
}

TEST_P(BankStatementsServerTest, ASpreadChargebackReturnsThePositionsOfEveryRecordOfThePerson) {
  // Students 2 and 3 are one person (one PESEL): -80.00 takes 50.00 of the
  // newest position and 30.00 of the next.
  const QString pesel = Postgres() ? QStringLiteral("99010112345") : QStringLiteral("99010154321");
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET PESEL = '%1' WHERE ID IN (%2, %3)").arg(pesel, Students[2], Students[3]));
  const auto restorePesel = qScopeGuard(
      [&] { Direct(QStringLiteral("UPDATE E_STUDENTS SET PESEL = NULL WHERE ID IN (%1, %2)").arg(Students[2], Students[3])); });
  Setting(QStringLiteral("NEW_CHARGEBACK_MODE"), True());
  // This gateway is used directly and not through the factory, because the test is about its way
  // of spreading a chargeback over several positions.
  TBankReportCashVQZ gateway;
  const QString s = Statement(true);
  // The first position belongs to student 2 and the newest to student 3, while the chargeback is
  // student 2's. The newest goes first and gives its full 50, then the older one gives the 30
  // still missing.
  const QString first = Position(s, 2, "50", 0, QStringLiteral("2015-02-01"));
  const QString newest = Position(s, 3, "50", 0, QStringLiteral("2015-02-20"));
  const QString back = Position(s, 2, "-80", 0, QStringLiteral("2015-03-01"));
  // Cash leaves the transaction to the caller. A return touches several positions and a pair of
  // links for each, so they have to be committed in one go.
  ASSERT_TRUE(SQL::BeginTransaction());
  gateway.Cash(gateway.GetBankReportPosition(back.toInt()));
  ASSERT_TRUE(SQL::Commit());
  EXPECT_EQ(Amount("SELECT CHARGEBACK FROM C_BANKREP_DET WHERE ID = " + newest), "50.0000");
  EXPECT_EQ(Amount("SELECT CHARGEBACK FROM C_BANKREP_DET WHERE ID = " + first), "30.0000");
  EXPECT_TRUE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + back));
  // Seen from the chargeback the two links add up to 50 + 30 = 80, and seen from the returned
  // positions to -80. The two sides must cancel out.
  EXPECT_EQ(Amount("SELECT SUM(AMOUNT) FROM C_CHARGEBACK WHERE BANKREP_DET_ID = " + back), "80.0000");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_CHARGEBACK WHERE BANKREP_DET_ID IN (" + first + "," + newest + ")"), "2");
  EXPECT_EQ(Amount("SELECT SUM(AMOUNT) FROM C_CHARGEBACK WHERE BANKREP_DET_ID IN (" + first + "," + newest + ")"),
            "-80.0000");
  // More than is there: a warning before anything is written.
  const QString tooMuch = Position(s, 2, "-500", 0);
  ASSERT_TRUE(SQL::BeginTransaction());
  EXPECT_THROW(gateway.Cash(gateway.GetBankReportPosition(tooMuch.toInt())), EWarningException);
  SQL::RollBack();
  EXPECT_FALSE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + tooMuch));
}

// ------------------------------------------------------------------ window

TEST_P(BankStatementsServerTest, TheListsFilters) {
  // Three statements that differ in one point each: the first has an unclaimed payment and no
  // position, the second has a done position, and the third has an open position and a date in
  // April.
  const QString only = Statement(false, QStringLiteral("11/2015"));
  DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, AMOUNT) VALUES (%1, 1, 5)").arg(only));
  ASSERT_TRUE(RecalcBankReportTotals(only));
  const QString done = Statement(false, QStringLiteral("12/2015"));
  DirectOk(QStringLiteral("UPDATE C_BANKREP_DET SET DONE = '%1' WHERE ID = %2").arg(True(), Position(done, 0, "10")));
  ASSERT_TRUE(RecalcBankReportTotals(done));
  const QString open = Statement(false, QStringLiteral("13/2015"), QStringLiteral("2015-04-01"));
  Position(open, 0, "10");
  // Other tests leave statements in the table, so the list is narrowed to these three before it is
  // compared.
  const QString mine = QStringLiteral("REP.ID IN (%1, %2, %3)").arg(only, done, open);
  // Runs the filter text in a query with the aliases REP and PK that it may refer to. An empty
  // filter has to be left out altogether, because "()" would not be valid SQL.
  const auto listed = [&](const QString& AFilter) {
    const QString where = AFilter.isEmpty() ? mine : QStringLiteral("(%1)  and  %2").arg(AFilter, mine);
    QStringList ids;
    for (const auto& r : BodyRows(Server->Sql(
             (QStringLiteral("SELECT REP.ID FROM C_BANKREP_MAIN REP left join C_PK_MAIN PK on (PK.ID=REP.PK_ID) WHERE ") +
              where + QStringLiteral(" ORDER BY REP.ID"))
                 .toStdString())))
      ids << (r.empty() ? QStringLiteral("?") : QString::fromStdString(r[0]));
    return ids;
  };
  // Done is 0 for everything, 1 for realised and 2 for not realised. Numbers are compared as text,
  // in which "12/2015" comes after "12"; the upper end therefore has to take in numbers that begin
  // with it, while "13/2015" stays outside. A quote in a number must reach the database as part of
  // the text, so that case finds nothing.
  const struct {
    const char* Name;
    int Done;
    const char* From;
    const char* To;
    bool AllDates;
    QDate DateFrom, DateTo;
    QStringList Expected;
  } cases[] = {
      {"everything", 0, "", "", true, {}, {}, {only, done, open}},
      {"realised: only the one without open positions or unclaimed payments", 1, "", "", true, {}, {}, {done}},
      {"not realised: an unclaimed payment alone is enough", 2, "", "", true, {}, {}, {only, open}},
      {"10 to 12 takes 12/2015", 0, "10", "12", true, {}, {}, {only, done}},
      {"a quote in a number is a text", 0, "x' or 'a'='a", "x", true, {}, {}, {}},
      {"the last day whole", 0, "", "", false, QDate(2015, 3, 2), QDate(2015, 3, 2), {only, done}},
      {"April", 0, "", "", false, QDate(2015, 4, 1), QDate(2015, 4, 30), {open}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString filter =
        BankReportsFilter(QString(), c.Done, QString::fromUtf8(c.From), QString::fromUtf8(c.To), c.AllDates,
                          c.DateFrom.isValid() ? TDateTime::FromQDate(c.DateFrom) : TDateTime(0),
                          c.DateTo.isValid() ? TDateTime::FromQDate(c.DateTo) : TDateTime(0));
    EXPECT_EQ(listed(filter), c.Expected) << filter.toStdString();
  }
  const QString account = Value("SELECT ID FROM C_FINACC WHERE NAME = 'Ogólne'");
  // A part of the account list that is no number is dropped: "<id>,x" becomes a condition on the
  // one ID. The exact text is compared, so a change in how the filter is written shows up here.
  EXPECT_EQ(BankReportsFilter(account + ",x", 0, {}, {}, true, {}, {}), "(FINACC_ID in (" + account + "))");
}

// A statement whose positions were disposed to two liabilities: a failure
// at the second disposition leaves everything, then the deletion gives the
// liabilities their money back; a charge the realisation paid stays paid.
TEST_P(BankStatementsServerTest, DeletingAStatementTakesItsDispositionsBack) {
  TBankReportFactory::SetUp();
  Setting(QStringLiteral("PAYM_AUTO_DISPOSE"), True());
  const QString s = Statement(true);
  // The amounts 60 and 70 differ, so it is certain which position is disposed to which liability:
  // a to the first, b to the second.
  const QString first = Charge(2, "60", "2015-05-10", 13, true), second = Charge(2, "70", "2015-06-10", 13, true);
  const QString a = Position(s, 2, "60", 0), b = Position(s, 2, "70", 0);
  ASSERT_TRUE(TOOL_ApproveBankReports({a.toInt(), b.toInt()}));
  DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, AMOUNT) VALUES (%1, 3, 5)").arg(s));
  // A second statement with an ordinary charge that was paid by realisation. It belongs to the
  // same student but not to the statement being deleted, so its charge has to stay paid.
  const QString ordinary = Statement(false);
  const QString paid = Charge(2, "40", "2015-01-10");
  Position(ordinary, 2, "40");
  TBankReportRealisation engine;
  ASSERT_TRUE(Realise(engine, ordinary));
  const QString secondDisposition = Value("SELECT ID FROM C_PAYMENTS WHERE C_REPDET_ID = " + b);
  // Everything the deletion touches, read as one text: the charges, the links, the positions, the
  // unclaimed payments, the header and the number of history rows. The history count would give
  // away a disposition taken back and not rolled back.
  const auto state = [&] {
    return Direct("SELECT ID, AMOUNT_PAYED, PAYED FROM C_DETAILS WHERE " + Mine(2) + " ORDER BY ID") +
           Direct("SELECT COUNT(*) FROM C_PAYMENTS WHERE C_REPDET_ID IN (" + a + "," + b + ")") +
           Direct("SELECT COUNT(*) FROM C_BANKREP_DET WHERE BANKREP_ID = " + s) +
           Direct("SELECT COUNT(*) FROM C_ORPHAN_CHARGES WHERE REP_ID = " + s) +
           Direct("SELECT COUNT(*) FROM C_BANKREP_MAIN WHERE ID = " + s) +
           Direct("SELECT COUNT(*) FROM C_DETAILS_HISTORY WHERE " + Mine(2));
  };
  const QString before = state();
  // The refusal hits the statement on the second link, when the first disposition has already been
  // taken back inside the transaction. If that part were not rolled back, the first liability
  // would show as unpaid in the comparison below.
  Script(QStringLiteral("02"), QStringLiteral("*C_PAYMENTS*ID = ") + secondDisposition + QStringLiteral("*"),
         QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  Msgs->Clear();
  EXPECT_FALSE(DeleteBankReport(s.toInt()));
  EXPECT_FALSE(Msgs->Of("error").isEmpty());
  EXPECT_EQ(state(), before);
  // The same call again, now without the refusal. It succeeds, so the failed attempt left nothing
  // in the way.
  ASSERT_TRUE(DeleteBankReport(s.toInt())) << Msgs->Boxes().join('\n').toStdString();
  for (const QString& l : {first, second}) {
    EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + l));
    EXPECT_EQ(Amount("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + l), "0.0000");
  }
  EXPECT_TRUE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + paid));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_BANKREP_DET WHERE BANKREP_ID = " + s), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_ORPHAN_CHARGES WHERE REP_ID = " + s), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_BANKREP_MAIN WHERE ID = " + s), "0");
}

// The transfer text of a statement's student positions: the student's own
// account, not a firm's account that happens to carry the same id.
TEST_P(BankStatementsServerTest, TheVideotelTransferText) {
  const QString student = Students[1];
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET NAME = 'Kowalska', FORENAME = 'Łucja', ALBUM = 970001, PA_PLACE = "
                          "'Łódź', PA_STREET = 'Piotrkowska 1', PA_ZIP = '90-001' WHERE ID = %1")
               .arg(student));
  Direct(QStringLiteral("DELETE FROM C_USERSACC WHERE WHO_ID = %1 AND WHO IN (1, 3)").arg(student));
  // The firm's account carries the same WHO_ID and is written first. A look-up by the ID alone
  // could pick it, and the expected text below holds the student's number instead.
  DirectOk(QStringLiteral("INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) VALUES (3, %1, 1, '11 1111 1111')")
               .arg(student));
  DirectOk(QStringLiteral("INSERT INTO C_USERSACC (WHO, WHO_ID, BANK_ID, NUMBER) VALUES (1, %1, 2, "
                          "'PL12 1050 1445 0000 0022 7647 0461')")
               .arg(student));
  const QString s = Statement(false);
  Position(s, 1, "150.5");
  Setting(QStringLiteral("SCHOOL_BANKACC_NO"), QStringLiteral("PL27 1140 2004 0000 3002 0135 5387"));
  Setting(QStringLiteral("SCHOOL_BANKACC_BID"), QStringLiteral("1"));
  // The name holds the database flag and the statement's ID, so the runs on the two databases do
  // not write to the same file.
  const QString file = QDir::temp().filePath(QStringLiteral("videotel-%1-%2.txt").arg(Postgres()).arg(s));
  ASSERT_TRUE(ExportVideotel(file, QStringLiteral("REP.ID = ") + s)) << Msgs->Boxes().join('\n').toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  const QString who = QStringLiteral("Kowalska Łucja???Piotrkowska 1 Łódź 90-001");
  // The arg call after the second literal belongs to that literal alone: there %1 is the amount
  // and %2 the payer, while in the first literal %1 is the payer. Account numbers lose "PL" and
  // the blanks. The amount is taken as the database prints it, since the two write decimals in
  // different ways.
  const QString expected = QStringLiteral("\"ING Bank Śląski\" \"%1\" \"12105014450000002276470461\" \"970001\" ").arg(who) +
                           QStringLiteral("\"%1\" \"PKO Bank Polski\" \"\" \"27114020040000300201355387\" \"Czesne\" "
                                          "\"pln\" \"Kowalska Łucja Piotrkowska 1 Łódź\" \"%2\" \"N\" \"Tarvo\"\r\n")
                               .arg(Value("SELECT AMOUNT FROM C_BANKREP_DET WHERE BANKREP_ID = " + s), who);
  EXPECT_EQ(DecodeCodePage(bytes, TCodePage::Windows1250), expected);
  // Comparing the raw bytes as well catches a file that decodes to the right text but was written
  // with other bytes, such as a mark at its start.
  EXPECT_EQ(bytes, EncodeCodePage(expected, TCodePage::Windows1250));
  // The file has to go before the empty export, otherwise the check that no file was made would
  // find this one.
  QFile::remove(file);
  // Nothing to export: a warning, no file.
  Msgs->Clear();
  EXPECT_FALSE(ExportVideotel(file, QStringLiteral("REP.ID = ") + Statement(false)));
  EXPECT_EQ(Msgs->Of("warning"), QStringList({"Nie ma żadnych przelewów do eksportu."}));
  EXPECT_FALSE(QFile::exists(file));
  Direct(QStringLiteral("DELETE FROM C_USERSACC WHERE WHO_ID = %1 AND WHO IN (1, 3)").arg(student));
}

TEST_P(BankStatementsServerTest, TheAccountingProgramsStatementFile) {
  // A student record of an album no other record holds.
  const QString album = QString::number(970100 + Students[0].toInt() % 1000 + (Postgres() ? 0 : 1000));
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET ALBUM = %1, REC_KIND = 1 WHERE ID = %2").arg(album, Students[0]));
  const QString account = Value("SELECT ID FROM C_FINACC WHERE NAME = 'Ogólne'");
  // The import compares the first line with this text, blanks included; a file with another header
  // is refused as a whole.
  const QString header = QStringLiteral(
      "Album ;Dok.w FK ;Data D.wFK;Dowod zrodlowy ;Data D.zr.;Kwota    ;Tresc operacji    ;Opis operacji dlugi"
      "                                         ;Nr poz.");
  // Builds one line of the file. The first date becomes FK_DATE and the second POSDATE, both as
  // day.month.year, and the amount is in hundredths: "12345" is 123.45.
  const auto line = [&](const QString& AAlbum, const QString& AAmount, const QString& APos) {
    return QStringLiteral("%1 ;WB 12 ;02.03.2015;DZ/7 ;01.03.2015;%2 ;Wpłata czesnego ;Czesne za marzec ;%3")
        .arg(AAlbum, AAmount, APos);
  };
  const QString dir = QDir::temp().filePath(QStringLiteral("fk-%1-%2").arg(Postgres()).arg(Students[0]));
  QDir().mkpath(dir);
  const auto write = [&](const QString& AName, const QStringList& ALines) {
    const QString path = QDir(dir).filePath(AName);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(EncodeCodePage(ALines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TCodePage::Windows1250));
    return path;
  };
  const QString log = QDir(dir).filePath(QStringLiteral("import_FK.log"));
  // The refused files are checked against this count, as no statement may appear, not even an
  // empty header.
  const int statementsBefore = Value("SELECT COUNT(*) FROM C_BANKREP_MAIN").toInt();
  const struct {
    const char* Name;
    QStringList Lines;
    bool Imported;
    const char* Message;  // a part of the error, for a file refused
  } cases[] = {
      {"a bad amount on line 7 writes nothing",
       {header, line("000" + album, "100", "1"), line(album, "200", "2"), line(album, "300", "3"),
        line(album, "400", "4"), line(album, "500", "5"), line(album, "12,5", "6")},
       false, "wiersz 7"},
      {"a day that is no date", {header, line(album, "100", "1").replace("02.03.2015", "31.02.2015")}, false,
       "wiersz 2"},
      {"another header", {QStringLiteral("Album;Kwota"), line(album, "100", "1")}, false, "Nieprawidłowy format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Msgs->Clear();
    EXPECT_EQ(ImportFKFile(write(QStringLiteral("zly.csv"), c.Lines), account, log), -1);
    EXPECT_TRUE(Msgs->Of("error").join('\n').contains(QString::fromUtf8(c.Message)))
        << Msgs->Boxes().join('\n').toStdString();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM C_BANKREP_MAIN").toInt(), statementsBefore);
  }
  // The good file: leading zeros dropped, hundredths, the end-of-file mark
  // ignored, a hostile album and an unknown one logged, not looked up.
  Charge(0, "123.45", "2015-03-10", 14);
  Msgs->Clear();
  ClearLog();
  // Returns the new statement's ID, or -1 as above when the file is refused. Lines whose student
  // is not found do not refuse the file: they go to the log, the statement is written with the
  // others, and one warning covers them.
  const int id = ImportFKFile(write(QStringLiteral("WB_marzec_2015.csv"),
                                    {header, line("000" + album, "12345", "1"), line("1) or 1=1", "100", "2"),
                                     line("999999999", "100", "3"), line(album, "-2000", "4"), QString(QChar(0x1A))}),
                              account, log);
  ASSERT_GT(id, 0) << Msgs->Boxes().join('\n').toStdString();
  const QString s = QString::number(id);
  EXPECT_EQ(Value("SELECT NUMBER FROM C_BANKREP_MAIN WHERE ID = " + s), "WB_marzec_2015");
  EXPECT_TRUE(Flag("SELECT ADVP FROM C_BANKREP_MAIN WHERE ID = " + s));
  EXPECT_EQ(Value("SELECT NPOS FROM C_BANKREP_MAIN WHERE ID = " + s), "2");
  // 123.45 less 20.00. The two lines in the log count neither in the total nor in NPOS, and the
  // positions keep their numbers from the file, here 1 and 4.
  EXPECT_EQ(Amount("SELECT TOTAL FROM C_BANKREP_MAIN WHERE ID = " + s), "103.4500");
  EXPECT_EQ(Amount("SELECT AMOUNT FROM C_BANKREP_DET WHERE POSNO = 1 AND BANKREP_ID = " + s), "123.4500");
  EXPECT_EQ(Value("SELECT CHRG_TYPE FROM C_BANKREP_DET WHERE POSNO = 1 AND BANKREP_ID = " + s), "14");
  EXPECT_EQ(Value("SELECT CHRG_TYPE FROM C_BANKREP_DET WHERE POSNO = 4 AND BANKREP_ID = " + s), "20");
  EXPECT_EQ(Value("SELECT WHO_ID FROM C_BANKREP_DET WHERE POSNO = 1 AND BANKREP_ID = " + s), Students[0]);
  EXPECT_TRUE(Value("SELECT FK_DATE FROM C_BANKREP_DET WHERE POSNO = 1 AND BANKREP_ID = " + s).startsWith("2015-03-02"));
  EXPECT_TRUE(Value("SELECT POSDATE FROM C_BANKREP_DET WHERE POSNO = 1 AND BANKREP_ID = " + s).startsWith("2015-03-01"));
  EXPECT_EQ(Value("SELECT FK_SOURCE FROM C_BANKREP_DET WHERE POSNO = 1 AND BANKREP_ID = " + s), "DZ/7");
  EXPECT_EQ(Msgs->Of("warning").size(), 1u);
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList logged = DecodeCodePage(f.readAll(), TCodePage::Windows1250).split("\r\n", Qt::SkipEmptyParts);
  // The log repeats the header before the lines that were left out, so it has the form of an
  // import file itself.
  EXPECT_EQ(logged, QStringList({header, line("1) or 1=1", "100", "2"), line("999999999", "100", "3")}));
  // An album that is no number must not reach the server at all, not even inside quotes.
  for (const auto& r : Log(QStringLiteral("02"))) EXPECT_FALSE(r.Body.contains(QStringLiteral("or 1=1"))) << r.Body.toStdString();
  QDir(dir).removeRecursively();
}

TEST_P(BankStatementsServerTest, AssigningUnclaimedPaymentsRecountsTheStatement) {
  const QString s = Statement(true);
  Direct(QStringLiteral("DELETE FROM C_VIRTUAL_ACC WHERE OWNER = %1").arg(Students[3]));
  // The payment's FROMID is the faculty, the account type and the student's code put together:
  // "01", "02" and "B<id>" make "0102B<id>". The second payment's "9999X" belongs to nobody.
  DirectOk(QStringLiteral("INSERT INTO C_VIRTUAL_ACC (OWNER, FAC, ACCTYPE, STUDCODE) VALUES (%1, '01', '02', 'B%1')")
               .arg(Students[3]));
  DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, AMOUNT, FROMID, FROMNAME) VALUES (%1, 1, 25, "
                          "'0102B%2', 'Wpłata')")
               .arg(s, Students[3]));
  DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, AMOUNT, FROMID, FROMNAME) VALUES (%1, 2, 5, "
                          "'9999X', 'Nieznany')")
               .arg(s));
  ASSERT_TRUE(RecalcBankReportTotals(s));
  EXPECT_EQ(Value("SELECT ORPHPOS FROM C_BANKREP_MAIN WHERE ID = " + s), "2");
  // Returns the number of payments that found their owner. The money only changes place: 25 is now
  // a position, 5 is still unclaimed, and the total stays 30.
  EXPECT_EQ(AssignOrphanPayments({s}), 1);
  EXPECT_EQ(Value("SELECT NPOS FROM C_BANKREP_MAIN WHERE ID = " + s), "1");
  EXPECT_EQ(Value("SELECT ORPHPOS FROM C_BANKREP_MAIN WHERE ID = " + s), "1");
  EXPECT_EQ(Amount("SELECT TOTAL FROM C_BANKREP_MAIN WHERE ID = " + s), "30.0000");
  Direct(QStringLiteral("DELETE FROM C_VIRTUAL_ACC WHERE OWNER = %1").arg(Students[3]));
}

// The list from the main window's menu: a statement filtered by its number,
// realised by the operations menu (only the current one), its report
// published for the printout, the charge paid.
TEST_P(BankStatementsServerTest, TheListRealisesFromTheMenu) {
  // Made of the database letter and a student of this block, so that the filter by number finds
  // this statement alone among those left by other tests.
  const QString number = QStringLiteral("OKNO/%1/%2").arg(Postgres() ? "P" : "F", Students[0]);
  const QString s = Statement(false, number);
  const QString charge = Charge(0, "80", "2015-03-01");
  Position(s, 0, "80");
  ASSERT_TRUE(RecalcBankReportTotals(s));
  // The statement is booked in posting report 7 of 2025 (not yet locked).
  DirectOk(QStringLiteral("INSERT INTO C_PK_MAIN (NUMBER, PK_YEAR, DATE_FROM, DATE_TO, PRINT_DATE, CLOSED) VALUES "
                          "('7', '2025', '2015-03-01', '2015-03-31', '2015-04-02 10:00:00', '%1')")
               .arg(No()));
  const QString pk = Value("SELECT MAX(ID) FROM C_PK_MAIN");
  DirectOk(QStringLiteral("UPDATE C_BANKREP_MAIN SET PK_ID = %1 WHERE ID = %2").arg(pk, s));
  QMap<QString, QStringList> published;
  QString kinds;
  // The factory is called at the moment of printing, the only time when the variables exist; the
  // program drops them afterwards, as the check for nullptr further down shows. The values are
  // therefore copied here. The silent chooser keeps a window from opening.
  SetReportsChooserFactory([&](TComponent*, const QString& AType, const QString& ASubtype, bool) {
    kinds = AType + u'/' + ASubtype;
    for (const char* name : {"REALIZ_REP_CHRG_STATUS", "REALIZ_REP_NUMBER", "REALIZ_REP_CHRG_TOTAL",
                             "REALIZ_REP_PK_NO", "REALIZ_REP_PK_YEAR", "REALIZ_REP_PK_FROM", "REALIZ_REP_PK_TO",
                             "REALIZ_REP_PK_PRINT_DATE", "REALIZ_REP_PK_CLOSED"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(QLatin1String(name)))
        published[QLatin1String(name)] = v->SL->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return std::unique_ptr<IReportsChooser>(new TSilentReportsChooser());
  });
  QStringList asked;
  // Answers yes to the program's questions and keeps their text. Returning false passes other
  // messages on to the usual handling.
  SetMessageInterceptor([&](const TMessageCall& ACall, int& AResult) {
    if (ACall.Function != QLatin1String("MsgMonit")) return false;
    asked << ACall.Text;
    AResult = mrYes;
    return true;
  });
  // Both hooks hold references to locals of this test, so they have to be taken out before those
  // locals go. The guard is declared after them and therefore runs first.
  const auto hooks = qScopeGuard([&] {
    SetMessageInterceptor(nullptr);
    SetReportsChooserFactory(nullptr);
  });
  TfrmChargesBankReports* list = nullptr;
  const auto done = StatementsListFromTheMenu(list);
  ASSERT_NE(list, nullptr);
  ClearLog();
  // A range of one number. The filter has to be taken off the full range first, or its two ends
  // would not be used.
  list->orfNumbers->SetFullRange(false);
  list->orfNumbers->SetStringFrom(number);
  list->orfNumbers->SetStringTo(number);
  list->ApplyFilter();
  // The grid reads its rows in the background of the event loop, so row counts and cells are
  // looked at only after it has settled.
  SettleGrid(list->ogReports);
  // The texts after the ASSERT, with the whole request log among them, are put together only when
  // the check fails.
  ASSERT_EQ(list->ogReports->CachedRowsCurrent(), 1)
      << list->ogReports->SQL_Filter.toStdString() << Msgs->Boxes().join('\n').toStdString() << [&] {
           QStringList b;
           for (const auto& r : Log()) b << r.Code + ": " + r.Body.left(900);
           return b.join('\n').toStdString();
         }();
  list->ogReports->GoToDataRow(list->ogReports->FixedRows());
  list->ShowDetails();
  EXPECT_EQ(list->lRealised->Caption(), "Nie");
  EXPECT_EQ(list->lEditable->Caption(), "Tak");
  EXPECT_EQ(list->lAccount->Caption(), "Ogólne");
  const int row = list->ogReports->FixedRows();
  EXPECT_EQ(list->ogReports->GetCell(QStringLiteral("PK_NUMBER"), row).trimmed(), "7");
  EXPECT_EQ(list->ogReports->GetCell(QStringLiteral("PK_YEAR"), row).trimmed(), "2025");
  UiTest::ProcessEvents();
  const QImage shot = UiTest::Grab(list);
  EXPECT_FALSE(shot.isNull());
  // The picture is saved only when the variable names a folder; a normal run just checks that the
  // window could be drawn.
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmChargesBankReports.png")));
  Msgs->Clear();
  // Calls the menu item's own handler, so the question, the realisation, the new totals and the
  // print run in the same order as for a user.
  list->miRealise->OnClick(list->miRealise);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("Zrealizować <b>tylko</b> podświetlony wyciąg?"));
  EXPECT_TRUE(Msgs->Of("error").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + charge));
  // Type and subtype of the printout, which decide which templates the chooser offers for the
  // realisation report.
  EXPECT_EQ(kinds, "2/4");
  EXPECT_EQ(published.value("REALIZ_REP_CHRG_STATUS"), QStringList({"1"}));
  EXPECT_EQ(published.value("REALIZ_REP_NUMBER"), QStringList({number}));
  // Each line names the statement's posting report.
  EXPECT_EQ(published.value("REALIZ_REP_PK_NO"), QStringList({"7"}));
  EXPECT_EQ(published.value("REALIZ_REP_PK_YEAR"), QStringList({"2025"}));
  // Days are printed without a time: the print date was stored as 10:00 on 2 April. The open
  // posting report is shown as "Nie".
  EXPECT_EQ(published.value("REALIZ_REP_PK_FROM"), QStringList({"2015-03-01"}));
  EXPECT_EQ(published.value("REALIZ_REP_PK_TO"), QStringList({"2015-03-31"}));
  EXPECT_EQ(published.value("REALIZ_REP_PK_PRINT_DATE"), QStringList({"2015-04-02"}));
  EXPECT_EQ(published.value("REALIZ_REP_PK_CLOSED"), QStringList({"Nie"}));
  EXPECT_EQ(TVariableCUBE::Instance().FindVariable(QStringLiteral("REALIZ_REP_NUMBER")), nullptr);
  // The realisation made the list read itself again, so it has to settle before the details are
  // compared.
  SettleGrid(list->ogReports);
  list->ShowDetails();
  EXPECT_EQ(list->lRealised->Caption(), "Tak");
  EXPECT_FALSE(list->ogReports->IsDisabledRow(1));

  // Locked by a posting report: grey italics, still editable and erasable.
  DirectOk(QStringLiteral("UPDATE C_BANKREP_MAIN SET LOCK = '%1' WHERE ID = %2").arg(True(), s));
  list->ogReports->Refresh();
  SettleGrid(list->ogReports);
  list->ShowDetails();
  EXPECT_EQ(list->lEditable->Caption(), "Nie");
  EXPECT_TRUE(list->ogReports->IsDisabledRow(1));
  EXPECT_TRUE(list->ogReports->IsEditableRow(1));
  EXPECT_TRUE(list->ogReports->IsErasableRow(1));
  EXPECT_TRUE(list->ogReports->DisabledRowsFont().Style() & fsItalic);
}

// Printing from the statements list hands the list's read to the store, and
// the statements list kind of the charges printouts reads it again from there.
TEST_P(BankStatementsServerTest, ThePrintHandsTheListsReadToTheStatementsListKind) {
  const QString number = QStringLiteral("DRUK/%1/%2").arg(Postgres() ? "P" : "F", Students[0]);
  const QString s = Statement(false, number);
  Position(s, 0, "80");
  ASSERT_TRUE(RecalcBankReportTotals(s));
  QMap<QString, QString> stored;
  QStringList numbers;
  bool read = false;
  // The variables set for the print live only while it runs, so the charges printout window is
  // created here, inside the factory, and asked to read the list again from them. That is the path
  // a real printout takes.
  SetReportsChooserFactory([&](TComponent*, const QString&, const QString&, bool) {
    for (const char* name : {"RID", "SQLWHERE", "SQLTABLE", "SQLORDER", "SQLFIELDS", "BANKREP_FROM", "BANKREP_TO",
                             "BANKREP_ALL_DATES"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(QLatin1String(name)))
        stored[QLatin1String(name)] = v->sValue();
    auto* w = Make<TfrmMonitChrg>(nullptr);
    w->FMonitType = mctBankrepList;
    read = w->InitBankrepList();
    if (TVariable* v = TVariableCUBE::Instance().FindVariable(QStringLiteral("NUMBER")))
      numbers = v->SL->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    w->Free();
    return std::unique_ptr<IReportsChooser>(new TSilentReportsChooser());
  });
  const auto hooks = qScopeGuard([&] { SetReportsChooserFactory(nullptr); });
  TfrmChargesBankReports* list = nullptr;
  const auto done = StatementsListFromTheMenu(list);
  ASSERT_NE(list, nullptr);
  list->orfNumbers->SetFullRange(false);
  list->orfNumbers->SetStringFrom(number);
  list->orfNumbers->SetStringTo(number);
  // A date range is set as well, to show that the range goes along with the query;
  // BANKREP_ALL_DATES is then "no".
  list->orfDates->SetFullRange(false);
  list->orfDates->SetDateFrom(EncodeDate(2015, 1, 1));
  list->orfDates->SetDateTo(EncodeDate(2015, 12, 31));
  list->ApplyFilter();
  SettleGrid(list->ogReports);
  ASSERT_EQ(list->ogReports->CachedRowsCurrent(), 1) << Msgs->Boxes().join('\n').toStdString();
  list->ogReports->GoToDataRow(list->ogReports->FixedRows());
  Msgs->Clear();
  list->LigNavButtonClick(onbPrint);
  EXPECT_EQ(stored.value("RID"), s);
  // The three texts are compared with the grid's own, so the printout shows the rows and the order
  // that the user sees. Should the list's query change, this test follows without new literals.
  EXPECT_EQ(stored.value("SQLTABLE"), list->ogReports->SQL_Table);
  EXPECT_EQ(stored.value("SQLFIELDS"), list->ogReports->SQL_Fields());
  EXPECT_EQ(stored.value("SQLORDER"), list->ogReports->SQL_Order());
  EXPECT_FALSE(stored.value("SQLORDER").isEmpty());
  EXPECT_EQ(stored.value("BANKREP_FROM"), DateToStr(EncodeDate(2015, 1, 1)));
  EXPECT_EQ(stored.value("BANKREP_TO"), DateToStr(EncodeDate(2015, 12, 31)));
  EXPECT_EQ(stored.value("BANKREP_ALL_DATES"), No());
  EXPECT_TRUE(read) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(numbers, QStringList{number});
  // Neither the print nor the second read may bring up a message.
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(TVariableCUBE::Instance().FindVariable(QStringLiteral("SQLFIELDS")), nullptr) << "dropped after the print";
}

// The statement view from the main menu: the realised statement, its
// student position (not the firm's), the two charges the position paid and
// the student's other charge of the type, the rest of the split.
TEST_P(BankStatementsServerTest, TheViewTracesAPositionToTheChargesItPaid) {
  const QString s = Statement(false);
  Charge(1, "100", "2015-03-01");
  Charge(1, "250", "2015-04-01");
  const QString pos = Position(s, 1, "300");
  // A firm's position on the same statement. The view is expected to show one position, the
  // student's.
  Position(s, 0, "20", 21, QStringLiteral("2015-03-02"), 3, Value("SELECT MIN(ID) FROM C_FIRMS"));
  const QString unrealised = Statement(false);
  Position(unrealised, 2, "10");
  TBankReportRealisation engine;
  engine.CreateReportLists();
  engine.ReadBankReportInfo(s);
  // Only the student's position is handed to the engine, without ListPositionsToRealise, so the
  // firm's position is left as it was.
  ASSERT_TRUE(engine.RealisePositions({pos}));
  TfrmBankRepView* view = nullptr;
  const auto done = FromTheMenu("acBankRepView", BankRepViewFormKind, view);
  ASSERT_NE(view, nullptr);
  SettleGrid(view->ogReports);
  // The view's own condition is kept and the test's condition added to it. Each later filter
  // starts from this base again, otherwise the two statement IDs would contradict each other.
  const QString base = view->ogReports->SQL_Filter;
  // The unrealised statement is not listed.
  view->ogReports->SQL_Filter = base + QStringLiteral(" and (M.ID=%1)").arg(unrealised);
  view->ogReports->Refresh();
  SettleGrid(view->ogReports);
  EXPECT_EQ(view->ogReports->CachedRowsCurrent(), 0);
  view->ogReports->SQL_Filter = base + QStringLiteral(" and (M.ID=%1)").arg(s);
  view->ogReports->Refresh();
  SettleGrid(view->ogReports);
  ASSERT_EQ(view->ogReports->CachedRowsCurrent(), 1);
  view->ogReports->GoToDataRow(view->ogReports->FixedRows());
  // Statement, position and charges form a chain, and each grid is filled from the row selected in
  // the one before. The handlers are called directly, and each grid settles before a row is chosen
  // in it.
  view->StatementChanged();
  SettleGrid(view->ogPositions);
  ASSERT_EQ(view->ogPositions->CachedRowsCurrent(), 1);
  view->ogPositions->GoToDataRow(view->ogPositions->FixedRows());
  view->PositionChanged();
  SettleGrid(view->ogCharges);
  SettleGrid(view->ogCharges4Stud);
  // The position of 300 paid the 100 and 200 of the 250, which makes two charges. With the rest of
  // 50 the student has three of this type.
  EXPECT_EQ(view->ogCharges->CachedRowsCurrent(), 2);
  EXPECT_EQ(view->ogCharges4Stud->CachedRowsCurrent(), 3);
  EXPECT_EQ(view->lCharges4Stud->Caption(), "Pozostałe opłaty tej osoby typu CZESNE :");
  UiTest::ProcessEvents();
  // The paid charge's "Zapłacone" cell is drawn with the check mark.
  {
    TLigGrid* g = view->ogCharges;
    // Where the cell of the first data row and the PAYED column lies, in the same coordinates as
    // the recorded drawing.
    const TRect r = g->CellRect(g->OrderOnGridByColName(QStringLiteral("PAYED")), g->FixedRows());
    UiTest::PaintRecorder rec;
    UiTest::Grab(g);
    int marks = 0;
    // Counts the images whose upper left corner lies inside the cell. The right and lower edges
    // are left out, so a mark in the next cell or row does not count.
    for (const TCanvasOp& op : rec.OfKind(TCanvasOp::Draw, QStringLiteral("ogCharges")))
      if (op.R.Left >= r.Left && op.R.Left < r.Right && op.R.Top >= r.Top && op.R.Top < r.Bottom) ++marks;
    EXPECT_EQ(marks, 1) << "the check mark of a paid charge";
  }
  const QImage shot = UiTest::Grab(view);
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmBankRepView.png")));

  // A paid charge opened in the charge editor: its type among the types the
  // editor offers the student, and no warning about it.
  QStringList opened;
  {
    // EditCharge opens a modal window and would wait for a user. The responder notes what the
    // editor was given and cancels, so the charge is not changed.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* ed = dynamic_cast<TfrmChargeAE*>(&AForm))
        opened << ed->ocbChargeType->SelectedKey() << ed->sWho << ed->sWhoID;
      AForm.SetModalResult(mrCancel);
    });
    Msgs->Clear();
    view->ogCharges->GoToDataRow(1);
    view->EditCharge(view->ogCharges);
  }
  EXPECT_EQ(opened, QStringList({"13", "1", Students[1]}));
  EXPECT_TRUE(Msgs->Of("warning").isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

// ------------------------------------------------------------- editors

// The payer's sort key: ASCII letters upper case, each lower-case Polish
// letter just after its base letter; upper-case Polish letters and the rest
// as they stand.
TEST(BankRepPayerSortKeyTest, PolishLettersSortAfterTheirBaseLetter) {
  const struct {
    const char* Text;
    const char* Key;
  } cases[] = {{"Kowalski Jan (123)", "KOWALSKI JAN (123)"}, {"ząb", "ZBB"},   {"ćma", "DMA"},  {"węże", "WF[E"},
               {"koń", "KOO"},  {"ósma", "PSMA"}, {"śnieg", "TNIEG"}, {"łoś źrebię", "[OT [REBIF"},
               {"Łukasz Ślusarz", "ŁUKASZ ŚLUSARZ"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(BankRepPayerSortKey(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Key)) << c.Text;
  // "ZENON" comes before "[AK", and that comes before a word starting with the unchanged "Ł". The
  // editor's sort test below uses the same three names.
  EXPECT_LT(BankRepPayerSortKey(QStringLiteral("Zenon")), BankRepPayerSortKey(QStringLiteral("żak")));
  EXPECT_LT(BankRepPayerSortKey(QStringLiteral("żak")), BankRepPayerSortKey(QStringLiteral("Łukasz")));
  // The text shows the total, the number of positions and, in brackets, the number of unclaimed
  // payments.
  EXPECT_EQ(BankRepTotalsText(TChargeAmount::FromUnits(1200000), 1, 1), "120,00 zł / 1 (+1)");
}

// The statement editor of an ordinary statement: each payer kind read on
// its own (student, firm, transfer name), the total of the positions and
// the unclaimed payment, the payer sort, the unclaimed payment's page and a
// chargeback's page of the current position.
TEST_P(BankStatementsServerTest, TheStatementEditorReadsEachPayerAndTheTotals) {
  const QString s = Statement(false);
  const QString student = Position(s, 0, "100");
  DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, AMOUNT) VALUES (%1, 9, 20)").arg(s));
  ASSERT_TRUE(RecalcBankReportTotals(s));
  // In the editor's list the surname comes before the forename. The parts are read from the
  // database, since the students differ from block to block.
  const QString ident = Value("SELECT NAME FROM E_STUDENTS WHERE ID = " + Students[0]).trimmed() + u' ' +
                        Value("SELECT FORENAME FROM E_STUDENTS WHERE ID = " + Students[0]).trimmed() + " (" +
                        Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = " + Students[0]).trimmed() + ")";
  QStringList seen;
  QImage shot;
  // Opens the editor, runs the check while it is on the screen and cancels it.
  // OpenBankReportEditor returns when the modal window has closed, so what the check collected can
  // be used right after the call.
  const auto inspect = [&](const std::function<void(TfrmChargesBankRepAE&)>& ACheck) {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* ed = dynamic_cast<TfrmChargesBankRepAE*>(&AForm)) {
        SettleGrid(ed->ogPositions);
        ACheck(*ed);
      }
      AForm.SetModalResult(mrCancel);
    });
    OpenBankReportEditor(s, false, nullptr);
  };
  inspect([&](TfrmChargesBankRepAE& ed) {
    seen << ed.Caption() << ed.eTotal->Text() << ed.eNumber->Text() << ed.eBank->Text();
    EXPECT_EQ(ed.ogPositions->CachedRowsCurrent(), 1);
    EXPECT_EQ(ed.ogPositions->GetCell(QStringLiteral("WHO_INFO"), 1).trimmed(), ident);
    EXPECT_EQ(ed.ogPositions->GetCell(QStringLiteral("ID"), 1).trimmed(), student);
    EXPECT_TRUE(ed.pOrphans->Visible());
    EXPECT_FALSE(ed.pChargebacks->Visible());
  });
  // The total of 120.00 is the position of 100 and the unclaimed 20.
  EXPECT_EQ(seen, QStringList({"Edycja wyciągu bankowego", "120,00 zł / 1 (+1)", "12/2015", "ING Bank Śląski"}))
      << Msgs->Boxes().join('\n').toStdString();

  // A firm and three payers known by their transfer names; one of these
  // returned money of the student's position.
  const QString firm = Value("SELECT MIN(ID) FROM C_FIRMS");
  Position(s, 0, "20", 21, QStringLiteral("2015-03-02"), 3, firm);
  QStringList named;
  // The names are written against their sorted order, so a list that kept the order of entry would
  // not pass. Payer kind 5 has no record behind it, hence the ID 0, and is known by FROM_NAME
  // alone.
  for (const char* name : {"Łukasz", "żak", "Zenon"}) {
    const QString id = Position(s, 0, "5", 13, QStringLiteral("2015-03-02"), 5, QStringLiteral("0"));
    DirectOk(QStringLiteral("UPDATE C_BANKREP_DET SET FROM_NAME = '%1' WHERE ID = %2").arg(QString::fromUtf8(name), id));
    named << id;
  }
  DirectOk(QStringLiteral("INSERT INTO C_CHARGEBACK (BANKREP_DET_ID, BANKREP_DET_ID_FROM, AMOUNT) VALUES (%1, %2, -5)")
               .arg(student, named[2]));
  ASSERT_TRUE(RecalcBankReportTotals(s));
  const QString firmName = Value("SELECT NAME1 FROM C_FIRMS WHERE ID = " + firm).trimmed();
  inspect([&](TfrmChargesBankRepAE& ed) {
    // 100 + 20 + 3 times 5 are 135 in five positions; with the unclaimed 20 that makes 155.
    EXPECT_EQ(ed.eTotal->Text(), "155,00 zł / 5 (+1)");
    ASSERT_EQ(ed.ogPositions->CachedRowsCurrent(), 5);
    ed.ogPositions->QuietChangeSortScheme(1);
    ed.ogPositions->Refresh();
    SettleGrid(ed.ogPositions);
    QStringList order;
    for (int r = 1; r <= 5; ++r) order << ed.ogPositions->GetCell(QStringLiteral("WHO_INFO"), r).trimmed();
    // The names of the student and the firm come from the database, so the order cannot be written
    // down beforehand. It is worked out with the same key that the program uses; the key itself is
    // checked with fixed texts in BankRepPayerSortKeyTest.
    QStringList expected{ident, firmName, QStringLiteral("Zenon"), QStringLiteral("żak"), QStringLiteral("Łukasz")};
    std::stable_sort(expected.begin(), expected.end(), [](const QString& A, const QString& B) {
      return BankRepPayerSortKey(A).compare(BankRepPayerSortKey(B)) < 0;
    });
    EXPECT_EQ(order, expected);
    // Sorting has moved the rows, so the student's position is looked up by its ID.
    for (int r = 1; r <= 5; ++r)
      if (ed.ogPositions->GetCell(QStringLiteral("ID"), r).trimmed() == student) ed.ogPositions->GoToDataRow(r);
    ed.PositionChanged();
    SettleGrid(ed.ogChargebacks);
    EXPECT_EQ(ed.ogChargebacks->CachedRowsCurrent(), 1);
    EXPECT_TRUE(ed.pChargebacks->Visible());
    UiTest::ProcessEvents();
    shot = UiTest::Grab(&ed);
  });
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmChargesBankRepAE.png")));
}

// Saving an edited position realises or approves it again: refused where it
// would pay (or return) its money twice.
TEST_P(BankStatementsServerTest, PositionEditsAreRefusedWhereTheMoneyWouldGoTwice) {
  // The positions get their states straight from SQL, without the engine or the gateway, so that
  // each case has just the one link it is about.
  const QString ordinary = Statement(false), advance = Statement(true);
  const QString open = Position(ordinary, 1, "50");
  const QString paid = Position(ordinary, 1, "60");
  const QString charge = Charge(1, "60", "2015-03-01");
  DirectOk(QStringLiteral("UPDATE C_BANKREP_DET SET DONE = '%1' WHERE ID = %2").arg(True(), paid));
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET BANKREP_POS_ID = %1 WHERE ID = %2").arg(paid, charge));
  const QString returned = Position(ordinary, 1, "70");
  const QString back = Position(ordinary, 1, "-70");
  DirectOk(QStringLiteral("UPDATE C_BANKREP_DET SET DONE = '%1' WHERE ID IN (%2, %3)").arg(True(), returned, back));
  // A single link row with the two positions as its ends. Both have to be refused, so the check
  // must look at both columns.
  DirectOk(QStringLiteral("INSERT INTO C_CHARGEBACK (BANKREP_DET_ID, BANKREP_DET_ID_FROM, AMOUNT) VALUES (%1, %2, 70)")
               .arg(back, returned));
  const QString realisedAlone = Position(ordinary, 1, "80");
  DirectOk(QStringLiteral("UPDATE C_BANKREP_DET SET DONE = '%1' WHERE ID = %2").arg(True(), realisedAlone));
  const QString liability = Charge(1, "90", "2015-05-10", 13, true);
  const QString disposed = Position(advance, 1, "90", 0), approved = Position(advance, 1, "95", 0);
  // The open position of the ordinary statement gets a C_PAYMENTS row too and still counts as
  // editable: dispositions are looked at only for advance-payment statements.
  for (const QString& p : {disposed, open})
    DirectOk(QStringLiteral("INSERT INTO C_PAYMENTS (C_CHRG_ID, C_REPDET_ID, AMOUNT) VALUES (%1, %2, 90)").arg(liability, p));
  DirectOk(QStringLiteral("UPDATE C_BANKREP_DET SET DONE = '%1' WHERE ID IN (%2, %3)").arg(True(), disposed, approved));
  // What blocks an edit is money that has moved on, not the DONE flag: realisedAlone and approved
  // are done and may be edited, because no charge, return or disposition hangs on them.
  const struct {
    QString Position;
    bool Advance, Editable;
    const char* Warning;
  } cases[] = {
      {open, false, true, ""},
      {paid, false, false, "opłacono nią opłaty"},
      {returned, false, false, "powiązana ze zwrotem"},
      {back, false, false, "powiązana ze zwrotem"},
      {realisedAlone, false, true, ""},
      {disposed, true, false, "Prosze najpierw zlikwidować dyspozycję"},
      {approved, true, true, ""},
  };
  for (const auto& c : cases) {
    Msgs->Clear();
    // The refusal brings its own warning, which names what has to be undone first; an editable
    // position must pass without one.
    EXPECT_EQ(BankReportPositionEditable(c.Position.toInt(), c.Advance), c.Editable) << c.Warning;
    const QString warnings = Msgs->Of("warning").join('\n');
    if (c.Editable) EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
    else EXPECT_TRUE(warnings.contains(QString::fromUtf8(c.Warning))) << warnings.toStdString();
  }
}

// A position deleted with its disposition taken back; a failure at the
// header's totals changes nothing.
TEST_P(BankStatementsServerTest, DeletingAPositionTakesItsDispositionBack) {
  TBankReportFactory::SetUp();
  Setting(QStringLiteral("PAYM_AUTO_DISPOSE"), True());
  const QString s = Statement(true);
  const QString liability = Charge(3, "75", "2015-05-10", 13, true);
  const QString pos = Position(s, 3, "75", 0);
  ASSERT_TRUE(TOOL_ApproveBankReports({pos.toInt()}));
  ASSERT_TRUE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + liability));
  DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, AMOUNT) VALUES (%1, 2, 5.5)").arg(s));
  ASSERT_TRUE(RecalcBankReportTotals(s));
  const auto state = [&] {
    return Direct("SELECT AMOUNT_PAYED, PAYED FROM C_DETAILS WHERE ID = " + liability) +
           Direct("SELECT COUNT(*) FROM C_PAYMENTS WHERE C_REPDET_ID = " + pos) +
           Direct("SELECT COUNT(*) FROM C_BANKREP_DET WHERE ID = " + pos) +
           Direct("SELECT TOTAL, NPOS, ORPHPOS FROM C_BANKREP_MAIN WHERE ID = " + s);
  };
  const QString before = state();
  // The header's totals are written near the end, after the disposition has been taken back and
  // the position deleted. Refusing that statement shows that all of it is one transaction.
  Script(QStringLiteral("02"), QStringLiteral("*UPDATE C_BANKREP_MAIN*"), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  Msgs->Clear();
  EXPECT_FALSE(DeleteBankReportPosition(s.toInt(), pos.toInt()));
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Żadne pozycje nie zostały usunięte.")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(state(), before);
  EXPECT_FALSE(SQL::TransactionActive());
  Msgs->Clear();
  ASSERT_TRUE(DeleteBankReportPosition(s.toInt(), pos.toInt())) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_FALSE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + liability));
  EXPECT_EQ(Amount("SELECT AMOUNT_PAYED FROM C_DETAILS WHERE ID = " + liability), "0.0000");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PAYMENTS WHERE C_REPDET_ID = " + pos), "0");
  // 75 and 5.50 made 80.50 before. With the position gone the unclaimed 5.50 is left, and NPOS
  // falls to 0.
  EXPECT_EQ(Amount("SELECT TOTAL FROM C_BANKREP_MAIN WHERE ID = " + s), "5.5000");
  EXPECT_EQ(Value("SELECT NPOS FROM C_BANKREP_MAIN WHERE ID = " + s), "0");
}

// The position editor: an unknown album warns and saves nothing; a known
// one saves the student's position, recounts the statement and offers the
// next number; an edit writes the position back to be realised again.
TEST_P(BankStatementsServerTest, ThePositionEditorSavesATypedAlbum) {
  const QString s = Statement(false);
  const QString album = Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = " + Students[2]).trimmed();
  // 1000 above the highest album, so no student can have it.
  const QString unknown = Value("SELECT MAX(ALBUM) + 1000 FROM E_STUDENTS");
  QStringList seen;
  QImage shot;
  {
    // The first responder works through the add window: it looks at the opening state, tries an
    // unknown album, then saves a known one. In add mode a save leaves the window open for the
    // next position, which is why its fields can still be read afterwards.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* ed = dynamic_cast<TfrmChargesBankRepPosAE*>(&AForm);
      if (!ed) return AForm.SetModalResult(mrCancel);
      seen << ed->Caption() << ed->ePosNo->Text() << ed->eFinObject->Text() << ed->btnSave->Caption();
      // While no payer is chosen, the payer field shows a hint in italics. FHintShown tells the
      // hint from text typed by the user.
      EXPECT_TRUE(ed->FHintShown);
      EXPECT_TRUE(ed->eFinObject->Font().Style() & fsItalic);
      ed->ocbChargeType->SelectItemByKey(QStringLiteral("13"));
      ed->eAmount->SetText(QStringLiteral("120,50"));
      ed->SetPayer(QStringLiteral("1"), QString(), QString());
      ed->eFinObject->SetText(unknown);
      Msgs->Clear();
      // The refused save must write nothing; the single row found after the window closes confirms
      // it.
      EXPECT_FALSE(ed->Save());
      EXPECT_TRUE(Msgs->Of("warning").join('\n').contains("Uwaga: Nieznany numer albumu !"));
      ed->eFinObject->SetText(album);
      EXPECT_TRUE(ed->Save()) << Msgs->Boxes().join('\n').toStdString();
      // After the save the window offers position 2 and the hint is back, ready for the next
      // payer.
      seen << ed->ePosNo->Text() << QString::number(ed->FHintShown);
      UiTest::ProcessEvents();
      shot = UiTest::Grab(ed);
      AForm.SetModalResult(mrCancel);
    });
    auto* editor = Make<TfrmChargesBankRepPosAE>(nullptr);
    const auto free = qScopeGuard([&] { editor->Free(); });
    // The window is set up by hand in the way its caller would do it: the mode, the statement, the
    // text for its heading, and the first date, which becomes the date of the position.
    editor->WindowType = wtAdd;
    editor->sBankReportID = s;
    editor->StatementText = QStringLiteral("12/2015 z dnia 2015-03-02 (Bank: ING)");
    editor->FirstDate = TDateTime::FromQDate(QDate(2015, 3, 2));
    editor->ShowModal();
  }
  EXPECT_EQ(seen, QStringList({"Dodawanie pozycji wyciągu bankowego", "1",
                               "Wpisz nr albumu studenta lub użyj przycisku -->", "&Dodaj", "2", "1"}));
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmChargesBankRepPosAE.png")));
  const auto rows = BodyRows(Server->Sql(("SELECT WHO, WHO_ID, PREF_ID, CHRG_TYPE, AMOUNT, POSNO, POSDATE, DONE FROM "
                                          "C_BANKREP_DET WHERE BANKREP_ID = " + s).toStdString()));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(QString::fromStdString(rows[0][1]), Students[2]);
  EXPECT_EQ(rows[0][2], "0");
  EXPECT_EQ(rows[0][3], "13");
  EXPECT_EQ(TChargeAmount::Parse(QString::fromStdString(rows[0][4]))->SQL4(), "120.5000");
  EXPECT_EQ(rows[0][5], "1");
  EXPECT_EQ(QString::fromStdString(rows[0][6]).left(10), "2015-03-02");
  EXPECT_EQ(Amount("SELECT TOTAL FROM C_BANKREP_MAIN WHERE ID = " + s), "120.5000");
  EXPECT_EQ(Value("SELECT NPOS FROM C_BANKREP_MAIN WHERE ID = " + s), "1");

  // Edited: the amount changed, the position unrealised again.
  const QString pos = Value("SELECT ID FROM C_BANKREP_DET WHERE BANKREP_ID = " + s);
  // Makes the position look realised with 3 used, so that the edit has something to reset.
  DirectOk(QStringLiteral("UPDATE C_BANKREP_DET SET DONE = '%1', USED = 3 WHERE ID = %2").arg(True(), pos));
  {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* ed = dynamic_cast<TfrmChargesBankRepPosAE*>(&AForm);
      if (!ed) return AForm.SetModalResult(mrCancel);
      seen = {ed->Caption(), ed->eFinObject->Text().left(9), ed->eAmount->Text(), ed->btnSave->Caption()};
      ed->eAmount->SetText(QStringLiteral("99"));
      // No modal result is set here. Saving in edit mode closes the window by itself, and
      // ShowModal returns mrOk.
      EXPECT_TRUE(ed->Save()) << Msgs->Boxes().join('\n').toStdString();
    });
    auto* editor = Make<TfrmChargesBankRepPosAE>(nullptr);
    const auto free = qScopeGuard([&] { editor->Free(); });
    editor->WindowType = wtEdit;
    editor->sBankReportID = s;
    editor->ReadFromTable(pos);
    EXPECT_EQ(editor->ShowModal(), mrOk);
  }
  EXPECT_EQ(seen, QStringList({"Edycja pozycji wyciągu bankowego", "Student: ", "120,50", "&Zapisz"}));
  // A changed amount makes the old realisation meaningless, so DONE and USED go back to their
  // starting values and the header follows with 99.00.
  EXPECT_FALSE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + pos));
  EXPECT_EQ(Amount("SELECT USED FROM C_BANKREP_DET WHERE ID = " + pos), "0.0000");
  EXPECT_EQ(Amount("SELECT TOTAL FROM C_BANKREP_MAIN WHERE ID = " + s), "99.0000");
}

// A new number of an ordinary statement renews the descriptions of the
// charges its positions paid when the user agrees; an advance-payment
// statement asks nothing.
TEST_P(BankStatementsServerTest, ANewNumberRenewsTheDescriptionsOfPaidCharges) {
  const QString s = Statement(false);
  const QString charge = Charge(1, "150", "2015-03-01");
  const QString pos = Position(s, 1, "150");
  TBankReportRealisation engine;
  ASSERT_TRUE(Realise(engine, s));
  ASSERT_EQ(Value("SELECT BANKREP_DESCR FROM C_DETAILS WHERE ID = " + charge), "ING/12/2015/1/2015-03-02 150.00 zł");
  QStringList asked;
  // Answers yes to the one question about the changed number and lets other messages through, so a
  // different question would not be agreed to unnoticed.
  SetMessageInterceptor([&](const TMessageCall& ACall, int& AResult) {
    if (!ACall.Text.contains("Zmieniono numer wyciągu.")) return false;
    asked << ACall.Text;
    AResult = mrYes;
    return true;
  });
  const auto drop = qScopeGuard([] { SetMessageInterceptor(nullptr); });
  // Opens the editor on a statement, types the new number and saves. The button is expected to be
  // enabled by the typing alone.
  const auto renumber = [&](const QString& AID, bool AAdvance, const QString& ANumber) {
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* ed = dynamic_cast<TfrmChargesBankRepAE*>(&AForm)) {
        ed->eNumber->SetText(ANumber);
        EXPECT_TRUE(ed->btnSave->Enabled());
        EXPECT_TRUE(ed->Save()) << Msgs->Boxes().join('\n').toStdString();
      }
      AForm.SetModalResult(mrCancel);
    });
    OpenBankReportEditor(AID, AAdvance, nullptr);
  };
  renumber(s, false, QStringLiteral("13/2015"));
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(Value("SELECT NUMBER FROM C_BANKREP_MAIN WHERE ID = " + s), "13/2015");
  const QString renewed = Value("SELECT BANKREP_DESCR FROM C_DETAILS WHERE ID = " + charge);
  // Only the start of the text is compared, up to the whole part of the amount, because the
  // decimals may come from the database in a different form. A comma would show that the amount
  // was not brought to the form with a point.
  EXPECT_TRUE(renewed.startsWith("ING/13/2015/1/2015-03-02 150")) << renewed.toStdString();
  EXPECT_FALSE(renewed.contains(u',')) << renewed.toStdString();
  const QString advance = Statement(true);
  renumber(advance, true, QStringLiteral("A/2015"));
  // The count is still 1: an advance-payment statement pays no charges by realisation, so there
  // are no descriptions to renew.
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(Value("SELECT NUMBER FROM C_BANKREP_MAIN WHERE ID = " + advance), "A/2015");
}

// From the main menu: the statements list's insert opens the editor for a
// new advance-payment statement; its first save turns it into the edit
// window of the statement written.
TEST_P(BankStatementsServerTest, AStatementIsTypedInFromTheList) {
  const QString number = QStringLiteral("NOWY/%1/%2").arg(Postgres() ? "P" : "F", Students[0]);
  TfrmChargesBankReports* list = nullptr;
  const auto done = StatementsListFromTheMenu(list);
  ASSERT_NE(list, nullptr);
  QStringList seen;
  QImage shot;
  {
    // The list opens the editor modally. The responder notes caption, positions panel and total
    // before and after the first save, which shows the change from adding to editing within the
    // same window.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* ed = dynamic_cast<TfrmChargesBankRepAE*>(&AForm)) {
        seen << ed->Caption() << QString::number(ed->pPositions->Visible()) << ed->eTotal->Text();
        UiTest::ProcessEvents();
        shot = UiTest::Grab(ed);
        ed->eNumber->SetText(number);
        ed->eReportNr->SetText(QStringLiteral("R-9"));
        EXPECT_TRUE(ed->Save()) << Msgs->Boxes().join('\n').toStdString();
        seen << ed->Caption() << QString::number(ed->pPositions->Visible()) << ed->eTotal->Text();
      }
      AForm.SetModalResult(mrCancel);
    });
    Msgs->Clear();
    list->LigNavButtonClick(onbInsert);
  }
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
  // Before the save there is no row to count from, so the total has no bracket. Afterwards it is
  // read as that of an existing statement and shows "(+0)".
  EXPECT_EQ(seen, QStringList({"Dodanie wyciągu bankowego", "0", "0,00 zł / 0", "Edycja wyciągu bankowego", "1",
                               "0,00 zł / 0 (+0)"}));
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmChargesBankRepAE-add.png")));
  const auto rows = BodyRows(Server->Sql(
      ("SELECT ADVP, REPNO, NPOS, TOTAL, PK_ID FROM C_BANKREP_MAIN WHERE NUMBER = '" + number + "'").toStdString()));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(QString::fromStdString(rows[0][0]), True());
  EXPECT_EQ(rows[0][1], "R-9");
  EXPECT_EQ(rows[0][2], "0");
  EXPECT_EQ(rows[0][4], "0");
}

// ---------------------------------------------------------- posting reports

TEST(PKSearchValuesTest, NumberAndYearGoToTheSchemesYearAndNumberKeys) {
  const struct {
    const char* Text;
    QStringList Values;
  } cases[] = {{"7 / 2015", {"2015", "7"}}, {"7/2015", {"2015", "7"}}, {" 2015 ", {"2015"}}, {"", {""}}};
  for (const auto& c : cases) EXPECT_EQ(PKSearchValues(QString::fromUtf8(c.Text)), c.Values) << c.Text;
}

// From the main menu: the list finds "7 / <year>", shows its positions'
// count and sums, prints it with its accounts, refuses to print an empty
// one, and deletes a report with its positions in one transaction (a
// failure at the positions keeps both); the statement keeps its report.
TEST_P(BankStatementsServerTest, ThePostingReportsList) {
  // A year with a letter for the database, so that the search for "7 / <year>" cannot meet a real
  // report or that of the other run.
  const QString year = Postgres() ? QStringLiteral("2015P") : QStringLiteral("2015F");
  const auto report = [&](const char* ANumber, bool AClosed) {
    DirectOk(QStringLiteral("INSERT INTO C_PK_MAIN (NUMBER, PK_YEAR, DATE_FROM, DATE_TO, PRINT_DATE, CLOSED) VALUES "
                            "('%1', '%2', '2015-03-01', '2015-03-31', '2015-05-05 23:30:00', '%3')")
                 .arg(QLatin1String(ANumber), year, Bool(AClosed)));
    return Value("SELECT MAX(ID) FROM C_PK_MAIN");
  };
  const QString seven = report("7", true), eight = report("8", false);
  const QString bank = Value("SELECT ID FROM C_FINACC WHERE NAME = 'Ogólne'");
  const QString fees = Value("SELECT ID FROM C_FINACC WHERE NAME = 'Czesne'");
  // One debit and one credit position of 100.50 each. Each line fills one side only; the empty
  // side must not disturb the sums or the printed columns.
  DirectOk(QStringLiteral("INSERT INTO C_PK_DET (PK_ID, DESCR, ACCOUNT_OWE, AMOUNT_OWE, FINACC_ID) VALUES (%1, "
                          "'Wyciąg: 12/2015', %2, 100.5, %2)")
               .arg(seven, bank));
  DirectOk(QStringLiteral("INSERT INTO C_PK_DET (PK_ID, DESCR, ACCOUNT_HAVE, AMOUNT_HAVE, FINACC_ID) VALUES (%1, "
                          "'P1/Zaks.wpł.z banku: 12/2015', %2, 100.5, %2)")
               .arg(seven, fees));
  const QString s = Statement(true, QStringLiteral("PK/%1").arg(year));
  DirectOk(QStringLiteral("UPDATE C_BANKREP_MAIN SET PK_ID = %1, LOCK = '%2' WHERE ID = %3").arg(seven, True(), s));

  const auto chooser = qScopeGuard([] { SetReportsChooserFactory(nullptr); });
  TfrmChrgPKList* list = nullptr;
  const auto done = FromTheMenu("acChrgPKList", PKListFormKind, list);
  ASSERT_NE(list, nullptr);
  SettleGrid(list->ogPKReports);
  list->eSearch->SetText(QStringLiteral("7 / ") + year);
  list->Search();
  SettleGrid(list->ogPKReports);
  const int row = list->ogPKReports->CurrentRow();
  ASSERT_EQ(list->ogPKReports->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), seven);
  EXPECT_EQ(list->ogPKReports->GetCellDisplayText(QStringLiteral("MERG_NO_YEAR"), row).trimmed(), "7 / " + year);
  EXPECT_TRUE(list->ogPKReports->IsDisabledRow(row)) << "a closed report";
  list->ShowDetails();
  // Two positions, and the debit and credit sums next to each other.
  EXPECT_EQ(list->lCount->Caption(), "2");
  EXPECT_EQ(list->lAmount->Caption(), "100.50 / 100.50");
  UiTest::ProcessEvents();
  const QImage shot = UiTest::Grab(list);
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmChrgPKList.png")));

  QMap<QString, QStringList> published;
  QString kinds;
  SetReportsChooserFactory([&](TComponent*, const QString& AType, const QString& ASubtype, bool) {
    kinds = AType + u'/' + ASubtype;
    // Some variables hold a list and others a single value. Empty entries are kept here, unlike in
    // the realisation test, so that index 0 is the debit line and index 1 the credit line in each
    // of the columns.
    for (const char* name : {"PK_NUMBER", "PK_PK_YEAR", "PK_DATE_FROM", "PK_DATE_PRINT", "PK_DESCR", "PK_AMOUNT_OWE",
                             "PK_AMOUNT_HAVE", "PK_ACCOUNT_OWE_NAME", "PK_ACCOUNT_HAVE_NAME"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(QLatin1String(name)))
        published[QLatin1String(name)] = v->SL->Count() > 0 ? v->SL->Text().split(QStringLiteral("\r\n"))
                                                             : QStringList{v->sValue()};
    return std::unique_ptr<IReportsChooser>(new TSilentReportsChooser());
  });
  list->LigNavButtonClick(onbPrint);
  EXPECT_EQ(kinds, "2/3");
  EXPECT_EQ(published.value("PK_NUMBER").value(0), "7");
  EXPECT_EQ(published.value("PK_PK_YEAR").value(0), year);
  EXPECT_EQ(published.value("PK_DATE_FROM").value(0), "2015-03-01");
  EXPECT_EQ(published.value("PK_DATE_PRINT").value(0), "2015-05-05");
  // The text ends with a line break, which leaves an empty last entry, so only the first two are
  // compared.
  EXPECT_EQ(published.value("PK_DESCR").mid(0, 2), QStringList({"Wyciąg: 12/2015", "P1/Zaks.wpł.z banku: 12/2015"}));
  EXPECT_EQ(published.value("PK_AMOUNT_OWE").value(0), "100.50");
  EXPECT_EQ(published.value("PK_AMOUNT_HAVE").value(1), "100.50");
  EXPECT_EQ(published.value("PK_ACCOUNT_OWE_NAME").value(0).trimmed(), "Ogólne");
  EXPECT_EQ(published.value("PK_ACCOUNT_HAVE_NAME").value(1).trimmed(), "Czesne");
  EXPECT_EQ(TVariableCUBE::Instance().FindVariable(QStringLiteral("PK_DESCR")), nullptr);

  // The empty report is not printed.
  list->eSearch->SetText(QStringLiteral("8 / ") + year);
  list->Search();
  SettleGrid(list->ogPKReports);
  ASSERT_EQ(list->ogPKReports->GetCurrentRowCell(QStringLiteral("ID")).trimmed(), eight);
  list->ShowDetails();
  EXPECT_EQ(list->lAmount->Caption(), "0.00 / 0.00");
  // Emptied so that it can prove something: if it is still empty after the click, the chooser was
  // not asked for.
  kinds.clear();
  Msgs->Clear();
  list->LigNavButtonClick(onbPrint);
  EXPECT_TRUE(kinds.isEmpty());
  EXPECT_TRUE(Msgs->Of("warning").join('\n').contains("Ten raport PK nie zawiera żadnej pozycji."));

  // The filter by the day of generation takes that day whole.
  const struct {
    QDate From, To;
    int Rows;
  } days[] = {{QDate(2015, 5, 5), QDate(2015, 5, 5), 2}, {QDate(2015, 5, 4), QDate(2015, 5, 4), 0},
              {QDate(2015, 5, 6), QDate(2015, 5, 31), 0}};
  for (const auto& d : days) {
    list->orfDates->SetFullRange(false);
    list->orfDates->SetDateFrom(TDateTime::FromQDate(d.From));
    list->orfDates->SetDateTo(TDateTime::FromQDate(d.To));
    list->ApplyFilter();
    SettleGrid(list->ogPKReports);
    EXPECT_EQ(list->ogPKReports->CachedRowsCurrent(), d.Rows) << d.From.toString().toStdString();
  }
  list->orfDates->SetFullRange(true);
  list->ApplyFilter();

  // Deleting: a failure at the positions keeps the header too.
  Script(QStringLiteral("02"), QStringLiteral("*PK_ID = ") + seven + QStringLiteral("*"),
         QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  EXPECT_FALSE(DeletePKReports(QStringLiteral("ID = ") + seven));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PK_MAIN WHERE ID = " + seven), "1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PK_DET WHERE PK_ID = " + seven), "2");
  Server->Control("script-clear");
  EXPECT_TRUE(DeletePKReports(QStringLiteral("ID = ") + seven));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PK_MAIN WHERE ID = " + seven), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PK_DET WHERE PK_ID = " + seven), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_PK_MAIN WHERE ID = " + eight), "1");
  // The statement keeps the number of the deleted report and its lock, so it is not booked a
  // second time by a later report.
  EXPECT_EQ(Value("SELECT PK_ID FROM C_BANKREP_MAIN WHERE ID = " + s), seven);
  EXPECT_TRUE(Flag("SELECT LOCK FROM C_BANKREP_MAIN WHERE ID = " + s));
}

// Bool() makes each test run twice, with false and with true, once for each database; Name gives
// the runs readable names.
INSTANTIATE_TEST_SUITE_P(Db, BankStatementsServerTest, ::testing::Bool(), LoggedInTest::Name);

// ------------------------------------------------------- posting reports

class PostingReportServerTest : public BankStatementsServerTest {
protected:
  void SetUp() override {
    BankStatementsServerTest::SetUp();
    if (HasFatalFailure()) return;
    Year = Postgres() ? QStringLiteral("G2011P") : QStringLiteral("G2011F");
    // Runs after the base SetUp, since it needs the students, and before the new rows, in case an
    // earlier run was broken off.
    Clean();
    Bank = Value("SELECT ID FROM C_FINACC WHERE NAME = 'Ogólne'");
    Fees = Value("SELECT ID FROM C_FINACC WHERE NAME = 'Czesne'");
    // The March statement pays 300 of type 13: 100 due in March (B.1), 150
    // due in May (P1), and 50 nobody owed (P2.1).
    S = Statement(true, QStringLiteral("PK/2011/03"), QStringLiteral("2011-03-10"));
    DirectOk(QStringLiteral("UPDATE C_BANKREP_DET SET DONE = '%1' WHERE ID = %2")
                 .arg(True(), Position(S, 0, "300", 13, QStringLiteral("2011-03-10"))));
    Paid(Charge(0, "100", QStringLiteral("2011-03-20")), S, "2011-03-10");
    Paid(Charge(0, "150", QStringLiteral("2011-05-31")), S, "2011-03-10");
    // February's statement, in a report already, paid a March charge early.
    const QString february = Statement(true, QStringLiteral("PK/2011/02"), QStringLiteral("2011-02-20"));
    // Any PK_ID other than 0 marks the statement as booked already. The report itself need not
    // exist, as the check of a deleted report further down shows as well.
    DirectOk(QStringLiteral("UPDATE C_BANKREP_MAIN SET PK_ID = 999999 WHERE ID = ") + february);
    // Paid in February but due on 31 March: the money was put on the account for future periods
    // and is moved over by the March report.
    Paid(Charge(1, "70", QStringLiteral("2011-03-31")), february, "2011-02-20");
    // Paid in March without a statement (the ledger's 0).
    Paid(Charge(1, "80", QStringLiteral("2011-03-15")), QStringLiteral("0"), "2011-03-16");
    // Unpaid, one without a statement (NULL), one with the ledger's 0.
    Charge(2, "40", QStringLiteral("2011-03-05"));
    DirectOk(QStringLiteral("UPDATE C_DETAILS SET BANKREP_ID = 0 WHERE ID = ") +
             Charge(3, "60", QStringLiteral("2011-03-25")));
    // The descriptions of the positions contain the name of the charge type and the short name of
    // the bank. They are read from the dictionaries, so the expected lines hold whatever the
    // database calls them.
    const auto types = TPseudoDicLibrary::Instance().ChargeTypeDictionary();
    ASSERT_TRUE(types);
    Type = types->GetByID(13)->Name.trimmed();
    const auto accounts = TPseudoDicLibrary::Instance().FinancialAccountDictionary();
    const auto* ogolne = accounts->GetByID(Bank.toInt());
    BankShort = TTDictionary::GetTDicBanks()->GetValueByKey(QString::number(ogolne->BankID), QStringLiteral("SHT")).trimmed();
  }
  // The rows are removed while the server and the list of students are still there; the base class
  // takes them away.
  void TearDown() override {
    Clean();
    BankStatementsServerTest::TearDown();
  }
  // The first block's students again: the reports' tests clear and make
  // their charges anew and leave none behind.
  int StudentBlock() override { return 0; }
  // Positions are found through their headers, so they go first in both pairs of tables. Without
  // students, as after a failed SetUp, the last delete is left out, because "IN ()" would not be
  // valid SQL.
  void Clean() {
    Direct(QStringLiteral("DELETE FROM C_PK_DET WHERE PK_ID IN (SELECT ID FROM C_PK_MAIN WHERE PK_YEAR = '%1')").arg(Year));
    Direct(QStringLiteral("DELETE FROM C_PK_MAIN WHERE PK_YEAR = '%1'").arg(Year));
    Direct(QStringLiteral("DELETE FROM C_BANKREP_DET WHERE BANKREP_ID IN (SELECT ID FROM C_BANKREP_MAIN WHERE NUMBER "
                          "LIKE 'PK/2011/%')"));
    Direct(QStringLiteral("DELETE FROM C_BANKREP_MAIN WHERE NUMBER LIKE 'PK/2011/%'"));
    if (!Students.isEmpty())
      Direct(QStringLiteral("DELETE FROM C_DETAILS WHERE WHO = 1 AND WHO_ID IN (%1)").arg(Students.join(u',')));
  }
  // Marks a charge as paid on a day by a statement, or by none when AStatement is "0". The current
  // account is the fees account and the future one the bank account, which is why the report
  // credits charges due in the period to Fees and those due later to Bank.
  void Paid(const QString& ACharge, const QString& AStatement, const char* ADay) {
    DirectOk(QStringLiteral("UPDATE C_DETAILS SET PAYED = '%1', BANKREP_ID = %2, DATE_PAYMENT = '%3', ACC_CUR_ID = %4, "
                            "ACC_FUT_ID = %5 WHERE ID = %6")
                 .arg(True(), AStatement, QLatin1String(ADay), Fees, Bank, ACharge));
  }
  // The whole of March 2011, both ends included. The switches for unpaid charges and for closing
  // are left at their defaults; the first report below comes out with both in force.
  TPKParams March(const char* ANumber) const {
    TPKParams p;
    p.Number = QLatin1String(ANumber);
    p.Year = Year;
    p.From = QDate(2011, 3, 1);
    p.To = QDate(2011, 3, 31);
    return p;
  }
  // The report's positions, one line each: description, debit account and
  // amount, credit account and amount, the account concerned.
  QStringList Positions(int AReport) {
    QStringList out;
    for (const auto& r : BodyRows(Server->Sql(
             QStringLiteral("SELECT DESCR, ACCOUNT_OWE, AMOUNT_OWE, ACCOUNT_HAVE, AMOUNT_HAVE, FINACC_ID FROM C_PK_DET "
                            "WHERE PK_ID = %1 ORDER BY ID")
                 .arg(AReport)
                 .toStdString()))) {
      QStringList line;
      for (size_t i = 0; i < r.size(); ++i) {
        QString v = QString::fromStdString(r[i]).trimmed();
        if (v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) v.clear();
        if (i == 2 || i == 4)
          if (const auto a = TChargeAmount::Parse(v); a && !v.isEmpty()) v = a->SQL2();
        line << v;
      }
      out << line.join(u'|');
    }
    return out;
  }
  // Builds an expected line with the fields in the order that Positions reads them. Empty texts
  // stand for the side that is not used.
  QString Line(const QString& ADescr, const QString& AOwe, const char* AAmountOwe, const QString& AHave,
               const char* AAmountHave, const QString& AFinAcc) const {
    return QStringList{ADescr, AOwe, QLatin1String(AAmountOwe), AHave, QLatin1String(AAmountHave), AFinAcc}.join(u'|');
  }
  QString Year, Bank, Fees, S, Type, BankShort;
};

// The number after the last generated report's, raised past the year's
// numbers; "x" is no number and is looked up as -1.
TEST_P(PostingReportServerTest, TheNumberProposal) {
  const QString year = Postgres() ? QStringLiteral("N2026P") : QStringLiteral("N2026F");
  const QString last = Postgres() ? QStringLiteral("N2025P") : QStringLiteral("N2025F");
  const auto cleanup = qScopeGuard([&] {
    Direct(QStringLiteral("DELETE FROM C_PK_MAIN WHERE PK_YEAR IN ('%1', '%2')").arg(year, last));
  });
  const auto report = [&](const char* ANumber, const QString& AYear, const char* APrinted) {
    DirectOk(QStringLiteral("INSERT INTO C_PK_MAIN (NUMBER, PK_YEAR, DATE_FROM, DATE_TO, PRINT_DATE, CLOSED) VALUES "
                            "('%1', '%2', '2025-12-01', '2025-12-31', '%3', '%4')")
                 .arg(QLatin1String(ANumber), AYear, QLatin1String(APrinted), No()));
  };
  // The print date in 2099 makes this the last generated report whatever else the table holds. The
  // proposal is its number plus one, although it belongs to another year.
  report("7", last, "2099-01-02 10:00:00");  // the newest of all
  EXPECT_EQ(ProposePKNumber(year), "8") << "report 7 of last year";
  report("8", year, "2099-01-01 10:00:00");
  report("9", year, "2099-01-01 11:00:00");
  // The newest report is still number 7, printed a day after the other two. The proposal starts at
  // 8, finds 8 and 9 taken in the year asked about, and ends at 10.
  EXPECT_EQ(ProposePKNumber(year), "10") << "8 and 9 taken this year";
  // Numbers are compared by value, so "08" is the same as 8. The same number in another year does
  // not count: 7 exists last year only.
  const struct {
    const char *Number, *Year;
    bool Exists;
  } cases[] = {{"8", "Y", true}, {"08", "Y", true}, {"10", "Y", false}, {"7", "L", true}, {"x", "Y", false},
               {"7", "Y", false}};
  for (const auto& c : cases) {
    // An optional, so that an answer of "no" can be told from a look-up that gave no answer.
    const auto exists = PKNumberExists(QLatin1String(c.Number), *c.Year == 'Y' ? year : last);
    ASSERT_TRUE(exists.has_value());
    EXPECT_EQ(*exists, c.Exists) << c.Number << " " << c.Year;
  }
  // The year is text and must be quoted as such. If it got into the condition as SQL, the answer
  // would be true.
  EXPECT_EQ(PKNumberExists(QStringLiteral("1"), QStringLiteral("2026') or ('1'='1")), std::optional<bool>(false));
}

// The postings of a period: the early payment moved from the future
// account, the statement's bank debit and its B.1, P1 and P2.1 credits, a
// charge paid without a statement, and the unpaid charges as one total;
// printed only after the commit; the statement flagged and locked and not
// taken again by the next report, nor after its report is deleted.
TEST_P(PostingReportServerTest, APeriodsPostings) {
  const auto chooser = qScopeGuard([] { SetReportsChooserFactory(nullptr); });
  QString seenByOthers;
  QStringList printedDescr;
  // Runs when the report is handed to the printout. A count of 7 read at this moment shows that
  // the positions were committed before, and PK_DESCR shows that the printout got the same seven.
  SetReportsChooserFactory([&](TComponent*, const QString&, const QString&, bool) {
    // Another connection sees what is committed only.
    seenByOthers = Value(QStringLiteral("SELECT COUNT(*) FROM C_PK_DET D, C_PK_MAIN M WHERE D.PK_ID = M.ID AND "
                                        "M.PK_YEAR = '%1'")
                             .arg(Year));
    if (TVariable* v = TVariableCUBE::Instance().FindVariable(QStringLiteral("PK_DESCR")))
      printedDescr = v->SL->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return std::unique_ptr<IReportsChooser>(new TSilentReportsChooser());
  });
  const int first = GenerateAndPrintPK(March("1"));
  ASSERT_GT(first, 0) << Msgs->Boxes().join('\n').toStdString();
  const QString forType = QStringLiteral(",dla: ") + Type + u'/';
  // In order: February's 70 moved from Bank to Fees; the statement's 300 as a debit of the bank;
  // its three credits of 100, 150 and 50, which add up to that debit; the 80 paid without a
  // statement; and 40 + 60 unpaid as one total under account -1.
  const QStringList expected{
      Line(QStringLiteral("Przek. z okresów przyszłych dla: ") + Type, Bank, "70.00", Fees, "70.00", QString()),
      Line(QStringLiteral("Zaks.wpł.z banku: ") + BankShort, Bank, "300.00", QString(), "", Bank),
      Line(QStringLiteral("B.1/Zaks.wpł.z banku: ") + BankShort + forType + "Wpłaty czesnego za studia", QString(), "",
           Fees, "100.00", Fees),
      Line(QStringLiteral("P1/Zaks.wpł.z banku: ") + BankShort + forType + "Rachunek podstawowy", QString(), "", Bank,
           "150.00", Bank),
      Line(QStringLiteral("P2.1/Zaks.wpł.z banku: ") + BankShort + forType + "Rachunek podstawowy", QString(), "", Bank,
           "50.00", Bank),
      Line(QStringLiteral("Zaks.zrealizowanych wpł.innych. Dla: ") + Type, QString(), "", Fees, "80.00", Fees),
      Line(QStringLiteral("Należnych opłat niezapłaconych:"), QString(), "", QStringLiteral("-1"), "100.00",
           QStringLiteral("-1"))};
  EXPECT_EQ(Positions(first), expected);
  EXPECT_EQ(seenByOthers, "7") << "printed after the commit";
  EXPECT_EQ(printedDescr.size(), 7);
  EXPECT_EQ(Value("SELECT PK_ID FROM C_BANKREP_MAIN WHERE ID = " + S), QString::number(first));
  EXPECT_TRUE(Flag("SELECT LOCK FROM C_BANKREP_MAIN WHERE ID = " + S));
  EXPECT_TRUE(Flag(QStringLiteral("SELECT CLOSED FROM C_PK_MAIN WHERE ID = %1").arg(first)));
  EXPECT_EQ(Value(QStringLiteral("SELECT NUMBER FROM C_PK_MAIN WHERE ID = %1").arg(first)), "1");

  // The next report of the period takes the statement no more; without
  // the unpaid position and the lock.
  const auto fromStatements = [](const QStringList& ALines) {
    QStringList out;
    for (const QString& l : ALines)
      if (l.contains(QLatin1String("z banku"))) out << l;
    return out;
  };
  TPKParams second = March("2");
  second.AddUnpaid = false;
  second.Close = false;
  const int next = GenerateAndPrintPK(second);
  ASSERT_GT(next, 0);
  const QStringList nextLines = Positions(next);
  EXPECT_TRUE(fromStatements(nextLines).isEmpty()) << nextLines.join('\n').toStdString();
  // Seven lines less the four of the statement and the unpaid total leave two: the 70 moved over
  // and the 80 paid without a statement. Neither kind is flagged as booked, so they come again in
  // a second report of the same period.
  EXPECT_EQ(nextLines.size(), 2) << nextLines.join('\n').toStdString();
  EXPECT_FALSE(Flag(QStringLiteral("SELECT CLOSED FROM C_PK_MAIN WHERE ID = %1").arg(next)));
  // Deleting the first report does not free its statement.
  EXPECT_TRUE(DeletePKReports(QStringLiteral("ID = %1").arg(first)));
  // The number of the deleted report stays on the statement, and this is what keeps the third
  // report from taking it.
  EXPECT_EQ(Value("SELECT PK_ID FROM C_BANKREP_MAIN WHERE ID = " + S), QString::number(first));
  const int third = GenerateAndPrintPK(March("3"));
  ASSERT_GT(third, 0);
  EXPECT_TRUE(fromStatements(Positions(third)).isEmpty());
}

// A failure at the third position leaves no header, position or flag; an
// empty period keeps its header and is not printed.
TEST_P(PostingReportServerTest, AFailureWritesNothingAndAnEmptyReportIsNotPrinted) {
  const auto chooser = qScopeGuard([] { SetReportsChooserFactory(nullptr); });
  int printed = 0;
  SetReportsChooserFactory([&](TComponent*, const QString&, const QString&, bool) {
    ++printed;
    return std::unique_ptr<IReportsChooser>(new TSilentReportsChooser());
  });
  // By the order of the lines in the test above, the header, the transfer, the bank debit and the
  // B.1 line have been written when this one is refused, so there is something to roll back.
  Script(QStringLiteral("02"), QStringLiteral("*P1/Zaks.wp*"), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  Msgs->Clear();
  EXPECT_EQ(GenerateAndPrintPK(March("1")), -1);
  Server->Control("script-clear");
  EXPECT_TRUE(Msgs->Of("warning").join('\n').contains("Błąd podczas generowania raportu PK !"))
      << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(printed, 0);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM C_PK_MAIN WHERE PK_YEAR = '%1'").arg(Year)), "0");
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM C_PK_DET D WHERE D.DESCR LIKE 'B.1/Zaks%%' AND NOT EXISTS "
                                 "(SELECT 1 FROM C_PK_MAIN M WHERE M.ID = D.PK_ID)")),
            "0");
  // The flag and the lock on the statement belong to the same transaction as the positions. If
  // they stayed, the statement could not be booked by the next attempt.
  EXPECT_EQ(Value("SELECT PK_ID FROM C_BANKREP_MAIN WHERE ID = " + S), "0");
  EXPECT_FALSE(Flag("SELECT LOCK FROM C_BANKREP_MAIN WHERE ID = " + S));

  TPKParams empty = March("2");
  // A single day in January, on which none of the fixture's charges or statements falls.
  empty.From = empty.To = QDate(2011, 1, 2);
  Msgs->Clear();
  const int id = GenerateAndPrintPK(empty);
  ASSERT_GT(id, 0);
  EXPECT_EQ(printed, 0);
  EXPECT_TRUE(Msgs->Of("warning").join('\n').contains("Raport PK nie zawiera żadnej pozycji."));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM C_PK_DET WHERE PK_ID = %1").arg(id)), "0");
}

// With GEN_PK_TYPE "1" the generation sends its statements without the
// user's rights condition and switches the client's filter on again after
// it, also after a failure; the stand-in still holds the user to his
// rights, so a user kept from the charges of type 13 books none of them
// either way.
TEST_P(PostingReportServerTest, TheGlobalSettingDropsTheClientsRightsConditionOnly) {
  const QString login = QStringLiteral("R_PK_FEES35_%1").arg(Postgres() ? 'P' : 'F');
  const QString savedType = TASettings()->GenPKType;
  const auto chooser = qScopeGuard([] { SetReportsChooserFactory(nullptr); });
  SetReportsChooserFactory([&](TComponent*, const QString&, const QString&, bool) {
    return std::unique_ptr<IReportsChooser>(new TSilentReportsChooser());
  });
  // Puts back the setting and removes the user at the end, also when the login fails. The setting
  // is shared by the whole process, so a value left behind would reach later tests.
  const auto restore = qScopeGuard([&] {
    TASettings()->GenPKType = savedType;
    RemoveChargesUser(login);
  });
  // Full access to the charges, but only for the types 3 and 5, while the fixture's charges are of
  // type 13. None of them may therefore be booked under this login.
  ASSERT_TRUE(LoginChargesUser(login, QStringLiteral("Typów 3 i 5"), 4, QStringLiteral("3.5")))
      << Msgs->Boxes().join('\n').toStdString();
  ASSERT_TRUE(DBAccessCUBE().Loaded());

  // The charge reads of one generation: how many, and how many of them
  // carry the rights condition of the types 3 and 5.
  struct TRun {
    // ID is the report, Reads the number of statements that read C_DETAILS, and Limited how many
    // of these carry the condition on the types.
    int ID = -1, Reads = 0, Limited = 0;
    QStringList Positions;
  };
  // One generation with the setting given, measured through the request log. The log is emptied
  // first and read before the report is deleted, so that only the generation's own requests count.
  const auto run = [&](const char* AType) {
    TASettings()->GenPKType = QLatin1String(AType);
    ClearLog();
    TRun r;
    r.ID = GenerateAndPrintPK(March(*AType == '1' ? "2" : "1"));
    for (const TLogged& l : Log(QStringLiteral("02")))
      if (l.Body.contains(QLatin1String("FROM C_DETAILS"), Qt::CaseInsensitive)) {
        ++r.Reads;
        if (l.Body.contains(QLatin1String("(3,5)"))) ++r.Limited;
      }
    EXPECT_FALSE(BypassDataRights()) << AType;
    if (r.ID > 0) r.Positions = Positions(r.ID);
    // The statement free for the next run.
    Direct(QStringLiteral("DELETE FROM C_PK_DET WHERE PK_ID = %1").arg(r.ID));
    Direct(QStringLiteral("DELETE FROM C_PK_MAIN WHERE ID = %1").arg(r.ID));
    // The generation has flagged and locked the statement. Both are taken back, so that the second
    // run starts from the same rows and its positions can be compared with the first.
    DirectOk(QStringLiteral("UPDATE C_BANKREP_MAIN SET PK_ID = 0, LOCK = '%1' WHERE ID = %2").arg(No(), S));
    return r;
  };
  const TRun held = run("0");
  ASSERT_GT(held.ID, 0) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_GT(held.Reads, 0);
  EXPECT_EQ(held.Limited, held.Reads) << "every charge read under the user's rights";
  const TRun global = run("1");
  ASSERT_GT(global.ID, 0) << Msgs->Boxes().join('\n').toStdString();
  // The same number of reads: the setting changes the condition in the statements, not which
  // statements are sent.
  EXPECT_EQ(global.Reads, held.Reads);
  EXPECT_EQ(global.Limited, 0) << "no rights condition from the client";
  EXPECT_EQ(global.Positions, held.Positions) << "the stand-in keeps the user to his rights";
  for (const QString& p : global.Positions) EXPECT_FALSE(p.startsWith(QLatin1String("B.1/"))) << p.toStdString();
  // The bank debit comes from the statement and not from the charges, so it is there in full
  // although the user sees none of the charges behind it.
  EXPECT_TRUE(global.Positions.contains(Line(QStringLiteral("Zaks.wpł.z banku: ") + BankShort, Bank, "300.00",
                                             QString(), "", Bank)))
      << global.Positions.join('\n').toStdString();

  // A failure midway switches the filter on again too.
  TASettings()->GenPKType = QStringLiteral("1");
  // The pattern fits the first line with a statement's payment, so the generation breaks off while
  // the filter is still switched off.
  Script(QStringLiteral("02"), QStringLiteral("*Zaks.wp*"), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
  Msgs->Clear();
  EXPECT_EQ(GenerateAndPrintPK(March("3")), -1);
  Server->Control("script-clear");
  EXPECT_FALSE(BypassDataRights());
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM C_PK_MAIN WHERE PK_YEAR = '%1'").arg(Year)), "0");
}

// From the main menu: the proposed number, the warning of a taken number,
// the statements panel of the period, then a generation read back.
TEST_P(PostingReportServerTest, TheGenerationWindowFromTheMenu) {
  const auto chooser = qScopeGuard([] { SetReportsChooserFactory(nullptr); });
  SetReportsChooserFactory([&](TComponent*, const QString&, const QString&, bool) {
    return std::unique_ptr<IReportsChooser>(new TSilentReportsChooser());
  });
  QStringList seen;
  int generated = -1;
  {
    // The window is modal, so the whole conversation with it takes place in this responder: the
    // opening state, the number check, the list of statements and the generation.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      auto* w = dynamic_cast<TfrmGeneratePK*>(&AForm);
      if (!w) {
        AForm.SetModalResult(mrCancel);
        return;
      }
      seen << w->Caption() << QString::number(w->Width()) << (w->eNumber->Text().isEmpty() ? "empty" : "number")
           << (w->btnGenerate->Enabled() ? "enabled" : "disabled");
      // The number check depends on the year as well, so the year is filled in before the number.
      w->eYear->SetText(Year);
      w->eNumber->SetText(QStringLiteral("5"));
      seen << (w->lExists->Visible() ? "exists" : "free") << (w->btnGenerate->Enabled() ? "enabled" : "disabled");
      w->dtpFrom->SetDate(TDateTime::FromQDate(QDate(2011, 3, 1)));
      w->dtpTo->SetDate(TDateTime::FromQDate(QDate(2011, 3, 31)));
      w->ShowStatements();
      SettleGrid(w->ogBankReports);
      seen << QString::number(w->Width()) << QString::number(w->ogBankReports->CachedRowsCurrent())
           << w->ogBankReports->GetCurrentRowCell(QStringLiteral("NUMBER")).trimmed();
      UiTest::ProcessEvents();
      const QImage shot = UiTest::Grab(w);
      EXPECT_FALSE(shot.isNull());
      if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmGeneratePK.png")));
      // With the statements panel open, Escape goes back to the parameters instead of closing the
      // window; the width returns from 520 to 375.
      w->Escape();
      seen << QString::number(w->Width()) << (w->pMain->Visible() ? "main" : "list");
      w->Generate();
      generated = w->GeneratedID();
    });
    // The action opens a modal dialog and no list, so the pointer is only there to satisfy the
    // helper. The block around it takes the main window away before the result is checked.
    TfrmChrgPKList* none = nullptr;
    const auto done = FromTheMenu("acChrgGeneratePK", PKListFormKind, none);
  }
  EXPECT_EQ(seen, QStringList({"Parametry raportu PK", "375", "number", "enabled", "free", "enabled", "520", "1",
                               "PK/2011/03", "375", "main"}));
  ASSERT_GT(generated, 0) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Value(QStringLiteral("SELECT NUMBER FROM C_PK_MAIN WHERE ID = %1").arg(generated)), "5");
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM C_PK_DET WHERE PK_ID = %1").arg(generated)), "7");
  // A number the year has shows the warning and stops "Generuj".
  TfrmGeneratePK* w = Make<TfrmGeneratePK>(nullptr);
  const auto freeIt = qScopeGuard([w] { w->Free(); });
  w->eYear->SetText(Year);
  w->eNumber->SetText(QStringLiteral("5"));
  EXPECT_TRUE(w->lExists->Visible());
  EXPECT_FALSE(w->btnGenerate->Enabled());
  w->eNumber->SetText(QString());
  EXPECT_FALSE(w->lExists->Visible());
  EXPECT_FALSE(w->btnGenerate->Enabled());
}

// The suite is listed separately because a fixture derived from another one does not inherit its
// instantiation.
INSTANTIATE_TEST_SUITE_P(Db, PostingReportServerTest, ::testing::Bool(), LoggedInTest::Name);



// ------------------------------------------------------------ mass payments

// The import dialog over a copy of a fixture in a folder of the test's own;
// the dialect is the setting's.
class VADImportServerTest : public BankStatementsServerTest {
protected:
  void SetUp() override {
    BankStatementsServerTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Folder.isValid());
    // The sample files name these student codes. A link left from another test would give the
    // payments an owner that the test does not expect.
    DirectOk(QStringLiteral("DELETE FROM C_VIRTUAL_ACC WHERE STUDCODE IN ('00000042', '00000043', '12310101')"));
    // The reader for a dialect is kept by the factory, so it is dropped here and wherever a test
    // changes the dialect by hand.
    TSPMReaderFactory::TearDown();
  }
  // The dialog goes first, while the reader, the settings and the server that it uses are still
  // there.
  void TearDown() override {
    if (Dialog) Dialog->Free();
    TSPMReaderFactory::TearDown();
    Direct(QStringLiteral("DELETE FROM C_VIRTUAL_ACC WHERE STUDCODE IN ('00000042', '00000043', '12310101')"));
    Setting(QStringLiteral("VACC_MODE"), QStringLiteral("xr"));
    BankStatementsServerTest::TearDown();
  }
  // Tests work on a copy because an import may move its file away, and the sample has to stay. The
  // old copy is removed first, as QFile::copy does not overwrite.
  QString Copy(const QString& AFixture, const QString& AAs = QString()) {
    const QString to = Folder.filePath(AAs.isEmpty() ? AFixture : AAs);
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(QDir(QStringLiteral(TARVO_VAD_DIR)).filePath(AFixture), to));
    return to;
  }
  // Writes lines in the code page and with the line ends that the import expects, for files that
  // no sample covers.
  QString Write(const QString& AName, const QStringList& ALines) {
    const QString to = Folder.filePath(AName);
    QFile f(to);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(EncodeCodePage(ALines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), TCodePage::Windows1250));
    return to;
  }
  // The dialect is set before the window is made, since its layout depends on it. The earlier
  // dialog is freed here, so a reference from a previous call must not be used any more.
  TfrmChrgImportVAD& Open(const QString& AMode) {
    Setting(QStringLiteral("VACC_MODE"), AMode);
    if (Dialog) Dialog->Free();
    Dialog = Make<TfrmChrgImportVAD>(nullptr);
    UiTest::ShowAndWait(Dialog);
    return *Dialog;
  }
  // The number printed on a payment is faculty, account type and code in a row: "01", "13" and
  // "00000042" make 011300000042. The record kind is set to 1 here, so a test that needs a
  // candidate has to change it after this call.
  void Account(int AStudent, const char* AFac, const char* AType, const char* ACode) {
    // A record of the register, not a candidate's.
    DirectOk(QStringLiteral("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE ID = %1").arg(Students[AStudent]));
    DirectOk(QStringLiteral("INSERT INTO C_VIRTUAL_ACC (OWNER, FAC, ACCTYPE, STUDCODE) VALUES (%1, '%2', '%3', '%4')")
                 .arg(Students[AStudent], QLatin1String(AFac), QLatin1String(AType), QLatin1String(ACode)));
  }
  // What the statements tables hold: for comparing before and after.
  QString Tables() {
    return Direct(QStringLiteral("SELECT COUNT(*), MAX(ID) FROM C_BANKREP_MAIN")) +
           Direct(QStringLiteral("SELECT COUNT(*), MAX(ID) FROM C_BANKREP_DET")) +
           Direct(QStringLiteral("SELECT COUNT(*), MAX(ID) FROM C_ORPHAN_CHARGES"));
  }
  // The rows of a direct query, fields joined by "|".
  QStringList Rows(const QString& ASql) {
    QStringList rows;
    for (const auto& r : BodyRows(Server->Sql(ASql.toStdString()))) {
      QStringList f;
      for (const auto& x : r) f << QString::fromStdString(x).trimmed();
      rows << f.join(u'|');
    }
    return rows;
  }
  QString Unique(const char* AText) const { return QStringLiteral("%1/%2").arg(QLatin1String(AText), Postgres() ? "P" : "F"); }
  QTemporaryDir Folder;
  // Null until the first Open; freed by the next Open or by TearDown.
  TfrmChrgImportVAD* Dialog = nullptr;
};

TEST_P(VADImportServerTest, AFileBecomesOneStatementOfItsPayersAndUnidentifiedPayments) {
  // Only code 42 gets an owner. The second payment, to code 43, has none and ends among the
  // unclaimed ones.
  Account(0, "01", "13", "00000042");
  TfrmChrgImportVAD& dlg = Open(QStringLiteral("std"));
  EXPECT_TRUE(dlg.pDefault->Visible());
  EXPECT_FALSE(dlg.pBZWBK->Visible());
  EXPECT_FALSE(dlg.btnExecute->Enabled());
  ASSERT_TRUE(dlg.LoadFile(Copy(QStringLiteral("default.txt")))) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_TRUE(dlg.btnExecute->Enabled());
  EXPECT_EQ(dlg.lPosNum->Caption(), "2");
  // 120.00 of the first payer and 50.50 of the second.
  EXPECT_EQ(dlg.lTotAmount->Caption(), "170.50");
  EXPECT_EQ(dlg.lClientName->Caption(), "UCZELNIA TESTOWA");
  EXPECT_EQ(dlg.oeRepnum->Text(), "WB/1/2015");
  const QString number = Unique("VAD/1");
  dlg.oeRepnum->SetText(number);
  ASSERT_TRUE(dlg.btnExecuteClick()) << Msgs->Boxes().join('\n').toStdString();
  const QString s = QString::number(dlg.StatementID);
  ASSERT_GT(dlg.StatementID, 0);
  EXPECT_EQ(Value("SELECT NUMBER FROM C_BANKREP_MAIN WHERE ID = " + s), number);
  EXPECT_TRUE(Value("SELECT REPDATE FROM C_BANKREP_MAIN WHERE ID = " + s).startsWith("2015-03-02"));
  // Both sides are raw answers of the same database, the right one made of constants, so
  // differences in how the two databases print numbers cancel out.
  EXPECT_EQ(Direct("SELECT NPOS, ORPHPOS, PK_ID FROM C_BANKREP_MAIN WHERE ID = " + s),
            Direct("SELECT 1, 1, 0 FROM C_BANKREP_MAIN WHERE ID = " + s));
  EXPECT_EQ(Amount("SELECT TOTAL FROM C_BANKREP_MAIN WHERE ID = " + s), "170.5000");
  EXPECT_TRUE(Flag("SELECT ADVP FROM C_BANKREP_MAIN WHERE ID = " + s));
  EXPECT_EQ(Direct("SELECT POSNO, WHO, WHO_ID, PREF_ID, CHRG_TYPE, FROM_NAME, FROM_ACC, TO_ACC, DESCR, DOCNO FROM "
                   "C_BANKREP_DET WHERE BANKREP_ID = " + s),
            Direct(QStringLiteral("SELECT 1, 1, ID, 0, 0, 'Kowalski, Jan', '11102010260000000000000001', "
                                  "'011300000042', 'Czesne marzec', 'D-1' FROM E_STUDENTS WHERE ID = ") +
                   Students[0]));
  EXPECT_EQ(Amount("SELECT AMOUNT FROM C_BANKREP_DET WHERE BANKREP_ID = " + s), "120.0000");
  EXPECT_FALSE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE BANKREP_ID = " + s));
  // The apostrophe stays in the name.
  EXPECT_EQ(Direct("SELECT POSNO, FROMID, FROMNAME, DESCRIPTION, REPDATE, POSDATE FROM C_ORPHAN_CHARGES WHERE REP_ID = " +
                   s),
            Direct(QStringLiteral("SELECT POSNO, '011300000043', 'O''Brien Żaneta', 'Opłata za akademik', "
                                  "CAST('2015-03-02' AS DATE), CAST('2015-03-02' AS DATE) FROM C_ORPHAN_CHARGES WHERE "
                                  "REP_ID = ") +
                   s));
  // The apostrophe is doubled in the SQL, and one has to arrive in the table.
  EXPECT_EQ(Value("SELECT FROMNAME FROM C_ORPHAN_CHARGES WHERE REP_ID = " + s), "O'Brien Żaneta");
  EXPECT_EQ(Amount("SELECT AMOUNT FROM C_ORPHAN_CHARGES WHERE REP_ID = " + s), "50.5000");
  ASSERT_EQ(dlg.Notes.size(), 1);
  EXPECT_TRUE(dlg.Notes[0].contains("011300000043"));

  // The same number again: the dialog stays for another number.
  const QString before = Tables();
  Msgs->Clear();
  ASSERT_TRUE(dlg.LoadFile(Copy(QStringLiteral("default.txt"))));
  // The file is loaded again and brings its own number along, so the used one is typed over it.
  dlg.oeRepnum->SetText(number);
  // False means that the dialog stays open. Nothing was written, and the loaded file can be
  // imported under another number without loading it again, as happens below.
  EXPECT_FALSE(dlg.btnExecuteClick());
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Wyciąg o podanym numerze znajduje się już w bazie Tarvo!"));
  EXPECT_EQ(Tables(), before);

  // Under another number the second payer is a candidate's preference.
  const QString pref = Value("SELECT MIN(ID) FROM REG_PREFERENCE");
  const QString accno = Value("SELECT ACCNO FROM REG_PREFERENCE WHERE ID = " + pref);
  // The account number of the second payment now belongs to a candidate's preference, so the
  // payment becomes a position of payer kind 4 with the preference in both ID columns.
  DirectOk("UPDATE REG_PREFERENCE SET ACCNO = '011300000043' WHERE ID = " + pref);
  // The preference is shared with other tests, so its number is put back, as null if it had none.
  const auto restore = qScopeGuard([&] {
    Direct(QStringLiteral("UPDATE REG_PREFERENCE SET ACCNO = %1 WHERE ID = %2")
               .arg(accno.isEmpty() ? QStringLiteral("NULL") : QuotedStr(accno), pref));
  });
  dlg.oeRepnum->SetText(Unique("VAD/2"));
  ASSERT_TRUE(dlg.btnExecuteClick());
  const QString second = QString::number(dlg.StatementID);
  EXPECT_EQ(Rows("SELECT POSNO, WHO, WHO_ID, PREF_ID FROM C_BANKREP_DET WHERE BANKREP_ID = " + second +
                 " ORDER BY POSNO"),
            QStringList({"1|1|" + Students[0] + "|0", "2|4|" + pref + "|" + pref}));
  EXPECT_EQ(Direct("SELECT NPOS, ORPHPOS FROM C_BANKREP_MAIN WHERE ID = " + second),
            Direct("SELECT 2, 0 FROM C_BANKREP_MAIN WHERE ID = " + second));
}

// SetUp has removed the links of both codes. The statement is still written, with no position and
// two unclaimed payments, so the money is not lost when nobody is recognised.
TEST_P(VADImportServerTest, NobodyFoundGivesOnlyUnidentifiedPayments) {
  TfrmChrgImportVAD& dlg = Open(QStringLiteral("std"));
  ASSERT_TRUE(dlg.LoadFile(Copy(QStringLiteral("elixir.txt"))));
  dlg.oeRepnum->SetText(Unique("VAD/E"));
  ASSERT_TRUE(dlg.btnExecuteClick());
  const QString s = QString::number(dlg.StatementID);
  EXPECT_EQ(Direct("SELECT NPOS, ORPHPOS FROM C_BANKREP_MAIN WHERE ID = " + s),
            Direct("SELECT 0, 2 FROM C_BANKREP_MAIN WHERE ID = " + s));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_BANKREP_DET WHERE BANKREP_ID = " + s), "0");
  EXPECT_EQ(Rows("SELECT POSNO, FROMID FROM C_ORPHAN_CHARGES WHERE REP_ID = " + s + " ORDER BY POSNO"),
            QStringList({"1|011300000042", "2|011300000043"}));
}

TEST_P(VADImportServerTest, ABrokenFileOrAFailedWriteLeavesTheTablesAsTheyWere) {
  Account(0, "01", "13", "00000042");
  TfrmChrgImportVAD& dlg = Open(QStringLiteral("std"));
  const QString before = Tables();
  // Line 5 of 10 holds an amount that is no number: refused at loading.
  QStringList lines{QStringLiteral("01,UCZELNIA,1234,83102010261234000000000000,X,20150302,ZLY/1")};
  for (int i = 2; i <= 9; ++i)
    lines << QStringLiteral("02,D%1,20150301,%2,111,Jan,011300000042,U,T").arg(i).arg(i == 5 ? "1x00" : "100");
  lines << QStringLiteral("03,8,800");
  EXPECT_FALSE(dlg.LoadFile(Write(QStringLiteral("zly.txt"), lines)));
  EXPECT_TRUE(Msgs->Of("error").join('\n').contains("linii nr 5")) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_FALSE(dlg.btnExecute->Enabled());
  lines[4] = QStringLiteral("07,D5,20150301,100,111,Jan,011300000042,U,T");
  Msgs->Clear();
  EXPECT_FALSE(dlg.LoadFile(Write(QStringLiteral("zly.txt"), lines)));
  EXPECT_TRUE(Msgs->Of("error").join('\n').contains("linii nr 5"));
  // A write refused midway (the unidentified payment, after the position):
  // nothing stays.
  ASSERT_TRUE(dlg.LoadFile(Copy(QStringLiteral("default.txt"))));
  dlg.oeRepnum->SetText(Unique("VAD/X"));
  // The pattern holds the name with its doubled apostrophe, as it appears in the SQL. The header
  // and the position have been written by then and must disappear again.
  Script(QStringLiteral("02"), QStringLiteral("*'O''Brien Żaneta'*"), QStringLiteral("ERROR{#}B021:odmowa{#}"),
         true);
  Msgs->Clear();
  EXPECT_FALSE(dlg.btnExecuteClick());
  EXPECT_FALSE(Msgs->Of("error").isEmpty());
  EXPECT_EQ(Tables(), before);
}

TEST_P(VADImportServerTest, ImmediateRealisationApprovesAndDisposes) {
  Account(0, "01", "13", "00000042");
  const QString liability = Charge(0, "120", "2015-04-10", 13, true);
  Setting(QStringLiteral("PAYM_AUTO_DISPOSE"), True());
  TBankReportFactory::SetUp();
  TfrmChrgImportVAD& dlg = Open(QStringLiteral("std"));
  ASSERT_TRUE(dlg.LoadFile(Copy(QStringLiteral("tz.txt"))));
  // The setting says "std", but loading this file changes the dialog's mode to "tz", so the
  // content of the file has a say in the dialect.
  EXPECT_EQ(dlg.mode, "tz");
  dlg.oeRepnum->SetText(Unique("VAD/T"));
  // With this box ticked the import goes on to approve its new positions, and PAYM_AUTO_DISPOSE
  // then has the 120 disposed to the liability of the same amount. ImportedIDs holds the positions
  // handed on.
  dlg.chbAutoCash->SetChecked(true);
  ASSERT_TRUE(dlg.btnExecuteClick()) << Msgs->Boxes().join('\n').toStdString();
  ASSERT_EQ(dlg.ImportedIDs.size(), 1);
  const QString pos = QString::number(dlg.ImportedIDs[0]);
  EXPECT_TRUE(Flag("SELECT DONE FROM C_BANKREP_DET WHERE ID = " + pos));
  EXPECT_EQ(Value("SELECT DESCR FROM C_BANKREP_DET WHERE ID = " + pos), "Czesne, marzec");
  EXPECT_TRUE(Flag("SELECT PAYED FROM C_DETAILS WHERE ID = " + liability));
  EXPECT_EQ(Value("SELECT C_CHRG_ID FROM C_PAYMENTS WHERE C_REPDET_ID = " + pos), liability);
}

TEST_P(VADImportServerTest, AZuhFileIsStoredOnceAndMovedAmongTheReadOnes) {
  Account(1, "01", "1", "12310101");
  TfrmChrgImportVAD& dlg = Open(QStringLiteral("zuh"));
  EXPECT_FALSE(dlg.pDefault->Visible());
  EXPECT_TRUE(dlg.pBZWBK->Visible());
  EXPECT_FALSE(dlg.lTotAmount->Visible());
  const QString number = QStringLiteral("2014_03_01-15");
  // Operations already stored are skipped by their code, and a statement number may be used once,
  // so the rows of an earlier run have to go first.
  Direct(QStringLiteral("DELETE FROM C_BANKREP_DET WHERE FK_SOURCE IN ('OP-1', 'OP-3')"));
  Direct(QStringLiteral("DELETE FROM C_BANKREP_MAIN WHERE NUMBER IN ('2014_03_01-15', '2014_03_16-20')"));
  const QString file = Copy(QStringLiteral("wyciag_2014.03.15.csv"));
  // A refused write keeps the file where it was.
  ASSERT_TRUE(dlg.LoadFile(file));
  EXPECT_EQ(dlg.oeRepnum->Text(), number);
  EXPECT_EQ(dlg.lFileProcessDate0->Caption(), "2014.03.15");
  Script(QStringLiteral("02"), QStringLiteral("*'Czesne'*"), QStringLiteral("ERROR{#}B021:odmowa{#}"),
         true);
  // In this dialect the click returns true even though the write was refused. Whether a statement
  // was made is told by StatementID, which is negative here. The file stays in place so that it
  // can be imported again.
  EXPECT_TRUE(dlg.btnExecuteClick());
  EXPECT_LT(dlg.StatementID, 0);
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_BANKREP_MAIN WHERE NUMBER = '" + number + "'"), "0");

  ASSERT_TRUE(dlg.LoadFile(file));
  ASSERT_TRUE(dlg.btnExecuteClick());
  const QString s = QString::number(dlg.StatementID);
  ASSERT_GT(dlg.StatementID, 0);
  // After a successful import the file is moved to the "wczytane" folder beside it, which keeps it
  // from being picked a second time.
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(QFile::exists(Folder.filePath(QStringLiteral("wczytane/wyciag_2014.03.15.csv"))));
  EXPECT_EQ(Direct("SELECT NUMBER, REPDATE, NPOS FROM C_BANKREP_MAIN WHERE ID = " + s),
            Direct("SELECT NUMBER, CAST('2014-03-15' AS DATE), 2 FROM C_BANKREP_MAIN WHERE ID = " + s));
  EXPECT_EQ(Rows("SELECT POSNO, WHO, WHO_ID, CHRG_TYPE, COALESCE(FK_SOURCE, '-') FROM C_BANKREP_DET WHERE "
                 "BANKREP_ID = " + s + " ORDER BY POSNO"),
            QStringList({"1|1|" + Students[1] + "|3|OP-1", "2|1|" + Students[1] + "|3|-"}));
  EXPECT_TRUE(Value("SELECT MAX(POSDATE) FROM C_BANKREP_DET WHERE BANKREP_ID = " + s).startsWith("2014-03-15"));

  // The same file again: refused by its own number.
  const QString before = Tables();
  Msgs->Clear();
  ASSERT_TRUE(dlg.LoadFile(Copy(QStringLiteral("wyciag_2014.03.15.csv"))));
  // The typed number does not help: here the number made from the file's days counts, and that one
  // exists.
  dlg.oeRepnum->SetText(QStringLiteral("INNY"));
  EXPECT_TRUE(dlg.btnExecuteClick());
  EXPECT_TRUE(Msgs->Boxes().join('\n').contains("Wyciąg o podanym numerze znajduje się już w bazie Tarvo!"));
  EXPECT_EQ(Tables(), before);

  // A later file repeating an operation: only the new one is written.
  const QString later = Write(QStringLiteral("wyciag_2014.03.20.csv"),
                              {QStringLiteral("Data;Rachunek;Nazwa;Kwota;Tytuł;Identyfikator;"),
                               QStringLiteral("2014.03.16;PL83102010261234000012310101;Kowalski Jan;120,00;Czesne;OP-1;"),
                               QStringLiteral("2014.03.20;PL83102010261234000012310101;Kowalski Jan;7;Inne;OP-3;")});
  ASSERT_TRUE(dlg.LoadFile(later));
  ASSERT_TRUE(dlg.btnExecuteClick());
  const QString l = QString::number(dlg.StatementID);
  // The operation that is left keeps number 2, its place in the file, and the skipped one is named
  // in the notes.
  EXPECT_EQ(Direct("SELECT POSNO, FK_SOURCE FROM C_BANKREP_DET WHERE BANKREP_ID = " + l),
            Direct("SELECT 2, 'OP-3' FROM C_BANKREP_MAIN WHERE ID = " + l));
  ASSERT_EQ(dlg.Notes.size(), 1);
  EXPECT_EQ(dlg.Notes[0], "Opłata o kodzie OP-1 została już zarejestrowana w systemie!");
}

// From the main menu: the statements list's "Import z VAD" opens the dialog
// in the layout of the configured dialect; its OK writes the statement and
// the list shows it.
TEST_P(VADImportServerTest, TheImportOpensFromTheStatementsList) {
  Account(0, "01", "13", "00000042");
  TfrmChargesBankReports* list = nullptr;
  const auto done = StatementsListFromTheMenu(list);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->miImportVAD->Enabled());
  const QString number = Unique("VAD/MENU");
  const struct {
    const char* Mode;
    const char* Fixture;
    const char* Png;
    bool DefaultPanel;
  } layouts[] = {{"std", "default.txt", "frmChrgImportVAD-default.png", true},
                 {"zuh", "wyciag_2014.03.15.csv", "frmChrgImportVAD-zuh.png", false}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.Mode);
    // The dialect is changed and the reader dropped before the menu item is used, so the same list
    // opens the dialog once in each layout.
    Setting(QStringLiteral("VACC_MODE"), QString::fromUtf8(l.Mode));
    TSPMReaderFactory::TearDown();
    const QString file = Copy(QString::fromUtf8(l.Fixture));
    const QString before = Tables();
    QString caption;
    QImage shot;
    bool shown = false;
    {
      UiTest::ModalResponder responder([&](TCustomForm& AForm) {
        auto* dlg = dynamic_cast<TfrmChrgImportVAD*>(&AForm);
        if (!dlg) return AForm.SetModalResult(mrCancel);
        caption = dlg->Caption();
        shown = dlg->pDefault->Visible();
        EXPECT_TRUE(dlg->LoadFile(file)) << Msgs->Boxes().join('\n').toStdString();
        if (QLatin1String(l.Mode) == QLatin1String("std")) dlg->oeRepnum->SetText(number);
        UiTest::ProcessEvents();
        shot = UiTest::Grab(dlg);
        // "Anuluj" for the second layout: nothing is written.
        if (QLatin1String(l.Mode) == QLatin1String("std")) dlg->btnExecute->Click();
        else dlg->btnCancel->Click();
      });
      list->miImportVAD->OnClick(list->miImportVAD);
    }
    EXPECT_EQ(caption, "Import operacji z VAD");
    EXPECT_EQ(shown, l.DefaultPanel);
    if (!l.DefaultPanel) EXPECT_EQ(Tables(), before);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromUtf8(l.Png)));
  }
  // The one identified payer of the first layout; the second was cancelled.
  EXPECT_EQ(Value("SELECT NPOS FROM C_BANKREP_MAIN WHERE NUMBER = '" + number + "'"), "1");
}

// The "zuh" payer when no virtual account names him: a student by the
// album in the number, a candidate by the preference number in it, a payer
// of kind 5, or nobody; and the "oq" dialect's charge types.
TEST_P(VADImportServerTest, PayersWithoutAVirtualAccount) {
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET REC_KIND = 1 WHERE ID = ") + Students[0]);
  const QString album = Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = " + Students[0]).trimmed();
  // The number has six places for the album, so a longer one would shift the rest.
  ASSERT_LE(album.size(), 6);
  const QString pref = Value("SELECT MIN(ID) FROM REG_PREFERENCE");
  // The account number ends in one digit for the kind of payer, six digits filled up with zeros,
  // and five fixed ones. Kind 3 with "1" ends in 300000110501, the twelve digits that appear as
  // FROMID below.
  const auto number = [](const QString& AType, const QString& ASix) {
    return QStringLiteral("PL83102010261234") + AType + ASix.rightJustified(6, u'0') + QStringLiteral("10501");
  };
  Direct(QStringLiteral("DELETE FROM C_BANKREP_DET WHERE FK_SOURCE LIKE 'Z-%'"));
  Direct(QStringLiteral("DELETE FROM C_BANKREP_MAIN WHERE NUMBER = '2014_05_01'"));
  const QString file =
      Write(QStringLiteral("wyciag_2014.05.01.csv"),
            {QStringLiteral("Data;Rachunek;Nazwa;Kwota;Tytuł;Identyfikator;"),
             QStringLiteral("2014.05.01;%1;Student;10;T;Z-A;").arg(number(QStringLiteral("0"), album)),
             QStringLiteral("2014.05.01;%1;Kandydat;20;T;Z-B;").arg(number(QStringLiteral("1"), pref)),
             QStringLiteral("2014.05.01;%1;Inny;30;T;Z-C;").arg(number(QStringLiteral("2"), QStringLiteral("1"))),
             QStringLiteral("2014.05.01;%1;Nikt;40;T;Z-D;").arg(number(QStringLiteral("3"), QStringLiteral("1")))});
  TfrmChrgImportVAD& dlg = Open(QStringLiteral("zuh"));
  ASSERT_TRUE(dlg.LoadFile(file)) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(dlg.oeRepnum->Text(), "2014_05_01");
  ASSERT_TRUE(dlg.btnExecuteClick());
  const QString s = QString::number(dlg.StatementID);
  // No programme has the number's account: the newest record of the album.
  const QString newest = Value("SELECT MAX(ID) FROM E_STUDENTS WHERE ALBUM = " + album);
  EXPECT_EQ(Rows("SELECT FK_SOURCE, WHO, WHO_ID, PREF_ID, CHRG_TYPE FROM C_BANKREP_DET WHERE BANKREP_ID = " + s +
                 " ORDER BY POSNO"),
            QStringList({"Z-A|1|" + newest + "|0|3", "Z-B|4|" + pref + "|" + pref + "|3", "Z-C|5|0|0|3"}));
  // The payment of kind 3 is kept as unclaimed, under its own line number 4.
  EXPECT_EQ(Rows("SELECT POSNO, FROMID FROM C_ORPHAN_CHARGES WHERE REP_ID = " + s),
            QStringList({"4|300000110501"}));

  // "oq": a foreign account identifier numbers the statement "/R"; account
  // type 10 is tuition (3), 20 type 11, a candidate's payment type 3.
  Account(1, "10", "10", "00000042");
  // This frees the "zuh" dialog, so dlg must not be used from here on.
  TfrmChrgImportVAD& oq = Open(QStringLiteral("oq"));
  ASSERT_TRUE(oq.LoadFile(Copy(QStringLiteral("oq.txt"))));
  EXPECT_EQ(oq.oeRepnum->Text(), "OQ/3/R");
  oq.oeRepnum->SetText(Unique("OQ/3/R"));
  const QString accno = Value("SELECT ACCNO FROM REG_PREFERENCE WHERE ID = " + pref);
  DirectOk("UPDATE REG_PREFERENCE SET ACCNO = '201000000043' WHERE ID = " + pref);
  const auto restore = qScopeGuard([&] {
    Direct(QStringLiteral("UPDATE REG_PREFERENCE SET ACCNO = %1 WHERE ID = %2")
               .arg(accno.isEmpty() ? QStringLiteral("NULL") : QuotedStr(accno), pref));
  });
  ASSERT_TRUE(oq.btnExecuteClick()) << Msgs->Boxes().join('\n').toStdString();
  EXPECT_EQ(Rows("SELECT POSNO, WHO, WHO_ID, CHRG_TYPE FROM C_BANKREP_DET WHERE BANKREP_ID = " +
                 QString::number(oq.StatementID) + " ORDER BY POSNO"),
            QStringList({"1|1|" + Students[1] + "|3", "2|4|" + pref + "|3"}));
}

// ------------------------------------------------------ unidentified payments

// Why a payment's virtual account named nobody: each step of the look-up
// chain, and no problem at all for a student in the register.
TEST_P(VADImportServerTest, TheExplanationNamesWhereTheLookUpStopped) {
  Setting(QStringLiteral("VACC_MODE"), QStringLiteral("std"));
  Account(2, "01", "13", "00000042");
  Account(3, "01", "13", "00000043");
  // After Account, which sets the record kind to 1. With kind 3 the record of code 43 counts as a
  // candidate's.
  DirectOk(QStringLiteral("UPDATE E_STUDENTS SET REC_KIND = 3 WHERE ID = ") + Students[3]);
  const QString s = Statement(true, Unique("NIEZ/1"));
  // Each case gets a payment of its own that differs in FROMID only, and the window is opened on
  // that row.
  const auto orphan = [&](const char* AFromID) {
    DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, REPDATE, POSDATE, AMOUNT, FROMID, FROMNAME, "
                            "DESCRIPTION, OWNER) VALUES (%1, 1, '2015-03-02', '2015-03-01', 12.5, '%2', 'Jan', 'Czesne', "
                            "0)")
                 .arg(s, QLatin1String(AFromID)));
    return Value("SELECT MAX(ID) FROM C_ORPHAN_CHARGES").toInt();
  };
  const QString found = Value("SELECT FORENAME FROM E_STUDENTS WHERE ID = " + Students[2]).trimmed() + u' ' +
                        Value("SELECT NAME FROM E_STUDENTS WHERE ID = " + Students[2]).trimmed() + " (" +
                        Value("SELECT ALBUM FROM E_STUDENTS WHERE ID = " + Students[2]).trimmed() + ")";
  // The cases follow the look-up. An unknown or missing code ends it at once and leaves no person
  // to offer. Type 14 fails because the student has an account of type 13 only, and faculty XX
  // gives two messages, as his account lies under another one. Code 43 belongs to a candidate, and
  // with code 42 every step succeeds.
  const struct {
    const char* FromID;
    QStringList Problem;
    bool Person;
  } cases[] = {
      {"011399999999", {"Nieprawidłowy kod studenta w rachunku."}, false},
      {"0113", {"Nieprawidłowy kod studenta w rachunku."}, false},
      {"011400000042", {"Student o podanym kodzie nie posiada przypisanego konta dla danej opłaty."}, true},
      {"XX1300000042",
       {"Nieprawidłowy numer wydziału w rachunku.", "Konto dla studenta o podanym kodzie jest przypisane do innego "
                                                    "wydziału."},
       true},
      {"011300000043",
       {"Konto jest przydzielone kandydatowi, który nie został jeszcze przepisany do bazy studentów."}, true},
      {"011300000042",
       {"Nie stwierdzono nieprawidłowości. Być może student w momencie importowania wyciągu był jeszcze w bazie "
        "kandydatów."},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FromID);
    auto* dlg = Make<TfrmChrgOrphanChargeResolve>(nullptr);
    const auto free = qScopeGuard([dlg] { dlg->Free(); });
    ASSERT_TRUE(dlg->ReadFromTable(orphan(c.FromID)));
    EXPECT_EQ(dlg->mProblem->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), c.Problem);
    EXPECT_EQ(dlg->chbResolvePerson->Enabled(), c.Person);
    EXPECT_EQ(dlg->lPerson->Caption(), c.Person && QLatin1String(c.FromID) != QLatin1String("011300000043")
                                           ? found
                                           : dlg->lPerson->Caption());
    if (!c.Person) EXPECT_EQ(dlg->lPerson->Caption(), "??");
    EXPECT_EQ(dlg->lAmount->Caption(), "12.50");
    EXPECT_EQ(dlg->lRepNum->Caption(), Unique("NIEZ/1"));
  }
  // The faculty by the customers' own codes; "vq" examines nothing.
  const struct {
    const char* Mode;
    const char* FromID;
    const char* Faculty;
    bool PayerPage;
  } faculties[] = {{"oq", "111300000042", "English Division (Lekarski)", true},
                   {"oq", "121300000042", "??", true},
                   {"dq", "441300000042", "Pedagogika (animacja kultury)", true},
                   {"vq", "991300000042", "", false}};
  for (const auto& f : faculties) {
    SCOPED_TRACE(f.Mode);
    Setting(QStringLiteral("VACC_MODE"), QLatin1String(f.Mode));
    auto* dlg = Make<TfrmChrgOrphanChargeResolve>(nullptr);
    const auto free = qScopeGuard([dlg] { dlg->Free(); });
    ASSERT_TRUE(dlg->ReadFromTable(orphan(f.FromID)));
    EXPECT_EQ(dlg->lFac->Caption(), QString::fromUtf8(f.Faculty));
    EXPECT_EQ(dlg->tsPayer->TabVisible(), f.PayerPage);
  }
}

// The payment turned into a position of its statement: to the student the
// code names, to a candidate's preference; a note kept; a failed delete
// leaves the row and writes no position; OK resolving without a payer stays.
TEST_P(VADImportServerTest, AResolvedPaymentBecomesAPositionOfItsStatement) {
  Setting(QStringLiteral("VACC_MODE"), QStringLiteral("std"));
  Account(2, "01", "13", "00000042");
  const QString s = Statement(true, Unique("NIEZ/2"));
  // All three payments carry the number of student 2's account, so the dialog can propose him.
  // They differ in the position number, which the new position takes over.
  const auto orphan = [&](int APosNo) {
    DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, REPDATE, DOCNO, POSDATE, AMOUNT, FROMACC, "
                            "FROMID, FROMNAME, TONAME, DESCRIPTION, OWNER) VALUES (%1, %2, '2015-03-02', 'D-%2', "
                            "'2015-03-01', 40, '111', '011300000042', 'O''Brien', 'U', 'Czesne', 0)")
                 .arg(s)
                 .arg(APosNo));
    return Value("SELECT MAX(ID) FROM C_ORPHAN_CHARGES").toInt();
  };
  const int first = orphan(3), second = orphan(4), third = orphan(5);
  ASSERT_TRUE(RecalcBankReportTotals(s));
  // Leaves the window to the caller, who frees it. A new one is opened for each step, so what it
  // shows comes from the table.
  const auto open = [&](int AID) {
    auto* dlg = Make<TfrmChrgOrphanChargeResolve>(nullptr);
    EXPECT_TRUE(dlg->ReadFromTable(AID));
    return dlg;
  };
  {  // OK resolving without a payer keeps the dialog.
    auto* dlg = open(first);
    const auto free = qScopeGuard([dlg] { dlg->Free(); });
    // Ticked without a payer: the save is refused and the payment stays as it is.
    dlg->chbResolved->SetChecked(true);
    Msgs->Clear();
    EXPECT_FALSE(dlg->Save());
    EXPECT_TRUE(Msgs->Of("warning").join('\n').contains("Musisz podać typ opłaty i wybrać studenta"));
    // Unticked: the note and the chosen student stay on the row.
    dlg->chbResolvePerson->SetChecked(true);
    dlg->chbResolvePersonClick();
    EXPECT_EQ(dlg->WhoID, Students[2].toInt());
    // Without the tick the save turns nothing into a position; it stores the note and the chosen
    // student on the payment for later.
    dlg->chbResolved->SetChecked(false);
    dlg->mComment->SetText(QStringLiteral("Dzwonić do dziekanatu"));
    ASSERT_TRUE(dlg->Save());
    EXPECT_EQ(Rows("SELECT OWNER, COMMENT, ACCTYPE FROM C_ORPHAN_CHARGES WHERE ID = " + QString::number(first)),
              QStringList({Students[2] + "|Dzwonić do dziekanatu|0"}));
  }
  {  // The student: WHO 1, no preference; the row goes, the totals follow.
    auto* dlg = open(first);
    const auto free = qScopeGuard([dlg] { dlg->Free(); });
    EXPECT_TRUE(dlg->chbResolvePerson->Checked()) << "the stored payer is the one the code names";
    dlg->chbResolved->SetChecked(true);
    ASSERT_TRUE(dlg->Save()) << Msgs->Boxes().join('\n').toStdString();
  }
  // The position keeps number 3, the document number and the payer's name of the payment it was
  // made from.
  EXPECT_EQ(Rows("SELECT POSNO, WHO, WHO_ID, PREF_ID, DOCNO, FROM_NAME, DESCR FROM C_BANKREP_DET WHERE BANKREP_ID = " +
                 s),
            QStringList({"3|1|" + Students[2] + "|0|D-3|O'Brien|Czesne"}));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_ORPHAN_CHARGES WHERE ID = " + QString::number(first)), "0");
  // One position and two payments still unclaimed, so the header is counted anew as part of the
  // save.
  EXPECT_EQ(Rows("SELECT NPOS, ORPHPOS FROM C_BANKREP_MAIN WHERE ID = " + s), QStringList({"1|2"}));

  // A candidate's preference: WHO 4 with the preference.
  const QString pref = Value("SELECT MIN(ID) FROM REG_PREFERENCE");
  {
    auto* dlg = open(second);
    const auto free = qScopeGuard([dlg] { dlg->Free(); });
    // A negative WhoID stands for a preference, a positive one for a student, so one field can
    // hold both.
    dlg->WhoID = -pref.toInt();
    dlg->chbResolved->SetChecked(true);
    ASSERT_TRUE(dlg->Save()) << Msgs->Boxes().join('\n').toStdString();
  }
  EXPECT_EQ(Rows("SELECT WHO, WHO_ID, PREF_ID FROM C_BANKREP_DET WHERE POSNO = 4 AND BANKREP_ID = " + s),
            QStringList({"4|" + pref + "|" + pref}));

  // The delete refused: the row stays and no position is written.
  const QString before = Tables();
  {
    auto* dlg = open(third);
    const auto free = qScopeGuard([dlg] { dlg->Free(); });
    dlg->WhoID = Students[2].toInt();
    dlg->chbResolved->SetChecked(true);
    // The delete is the one statement that ends with the row's ID.
    Script(QStringLiteral("02"), QStringLiteral("*= %1").arg(third), QStringLiteral("ERROR{#}B021:odmowa{#}"), true);
    Msgs->Clear();
    EXPECT_FALSE(dlg->Save());
    EXPECT_FALSE(Msgs->Of("error").isEmpty());
  }
  // The position written in the same save is rolled back with the refused delete. Otherwise the
  // same money would be there twice, as a position and as an unclaimed payment.
  EXPECT_EQ(Tables(), before);
  EXPECT_EQ(Rows("SELECT NPOS, ORPHPOS FROM C_BANKREP_MAIN WHERE ID = " + s), QStringList({"2|1"}));
}

// From the statement editor's unidentified payments: the dialog opens on
// the row, its pages shown, PNG.
TEST_P(VADImportServerTest, TheExplanationOpensFromTheStatementEditor) {
  Setting(QStringLiteral("VACC_MODE"), QStringLiteral("std"));
  const QString s = Statement(true, Unique("NIEZ/3"));
  DirectOk(QStringLiteral("INSERT INTO C_ORPHAN_CHARGES (REP_ID, POSNO, REPDATE, POSDATE, AMOUNT, FROMID, FROMNAME, "
                          "DESCRIPTION, OWNER) VALUES (%1, 1, '2015-03-02', '2015-03-01', 12.5, '011399999999', 'Jan', "
                          "'Czesne', 0)")
               .arg(s));
  ASSERT_TRUE(RecalcBankReportTotals(s));
  // The editor reaches this window through a hook and not by a direct call, so the hook must have
  // been set by the time the editor is used.
  ASSERT_TRUE(ResolveOrphanChargeHook);
  QString problem;
  QImage shot;
  {
    // The window is modal, so its text and picture are taken here, and it is cancelled without
    // saving.
    UiTest::ModalResponder responder([&](TCustomForm& AForm) {
      if (auto* dlg = dynamic_cast<TfrmChrgOrphanChargeResolve*>(&AForm)) {
        problem = dlg->mProblem->Text();
        dlg->pcPages->SetActivePage(dlg->tsPayer);
        UiTest::ProcessEvents();
        shot = UiTest::Grab(dlg);
      }
      AForm.SetModalResult(mrCancel);
    });
    ResolveOrphanChargeHook(Value("SELECT MAX(ID) FROM C_ORPHAN_CHARGES").toInt());
  }
  EXPECT_TRUE(problem.contains("Nieprawidłowy kod studenta w rachunku."));
  EXPECT_FALSE(shot.isNull());
  if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmChrgOrphanChargeResolve.png")));
}

INSTANTIATE_TEST_SUITE_P(Db, VADImportServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
