// The family income windows on both databases: the applicant's row made
// for a student without one, the income per person with a deduction and
// the deductions written back at closing, copying the current year's
// members to the next year without those already there, and one member's
// income in the default and the HQ layout (net 3600 from its parts).

#include <QDir>

#include "Components/edits/LigEdit.h"
#include "Components/edits/LigLabel.h"
#include "Components/filters/LigComboBox.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/UniversalReader.h"
#include "charges/plugins/taChrgCountIncome.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/UiTest.h"
#include "Components/edits/LigBitBtn.h"
#include "tests/security/SearchBarCheck.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Each test gets a student of its own whose incomes and deductions are put in a known state
// directly in the database. The windows are then driven through their fields, and what they stored
// is read back with plain SQL.
class ChargeIncomeServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before the server is used.
    if (HasFatalFailure()) return;
    InstallUniversalGridHooks();
    // The static counter moves on with every SetUp in the process, so no two runs share a student:
    // the first takes row 60, the second row 61. The assertion keeps the index inside the list.
    static int block = 0;
    const auto rows = BodyRows(Server->Sql("SELECT ID FROM E_STUDENTS WHERE ID > 100 ORDER BY ID"));
    ASSERT_GT(rows.size(), size_t(60 + block));
    Student = QString::fromStdString(rows[size_t(60 + block++)][0]);
    DirectOk("DELETE FROM C_INCOMES WHERE STUD_ID = " + Student);
    // Only the third deduction has a value. It turns up as the first deduction of the next year,
    // so 150 shows which year's columns a window has read.
    DirectOk("UPDATE E_STUDENTS SET TD_DISCOUNT_1 = NULL, TD_DISCOUNT_2 = NULL, TD_DISCOUNT_3 = 150, TD_DISCOUNT_4 = "
             "NULL WHERE ID = " + Student);
    Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'INCOME_MODE'");
    TSettings::Clear();
    Msgs->Clear();
  }
  void TearDown() override {
    // A layout setting left behind would change the income window for later tests. It is deleted
    // while the base fixture still has its session.
    Direct("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'INCOME_MODE'");
    TSettings::Clear();
    LoggedInTest::TearDown();
  }
  // The student and the year are set before the window is shown, because opening it already reads
  // the incomes and may add the applicant's row.
  std::unique_ptr<TfrmChrgCountIncome> Window(TIncomesYear AYear = iyCurrent) {
    std::unique_ptr<TfrmChrgCountIncome> w(Make<TfrmChrgCountIncome>(nullptr));
    w->FWhoID = Student.toInt();
    w->FYear = AYear;
    UiTest::ShowAndWait(w.get());
    SettleGrid(w->ogIncomes);
    return w;
  }
  QString Value(const QString& ASql) { return DirectValue(ASql).trimmed(); }
  // ASum goes into both TAX1 and I_SUM, as %4 stands twice in the statement. The other two parts
  // are zero, so the total agrees with them.
  void Member(int AYear, const char* AName, const char* ASum, int APeriod = 12) {
    DirectOk(QStringLiteral("INSERT INTO C_INCOMES (STUD_ID, I_YEAR, I_NAME, I_KINSHIP, TAX1, TAX2, TAXFREE, I_SUM, "
                            "PERIOD) VALUES (%1, %2, '%3', 'ojciec', %4, 0, 0, %4, %5)")
                 .arg(Student)
                 .arg(AYear)
                 .arg(QString::fromUtf8(AName), QLatin1String(ASum))
                 .arg(APeriod));
  }
  QString Student;
};

TEST_P(ChargeIncomeServerTest, TheApplicantTheShareAndTheDeductions) {
  {
    auto w = Window();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM C_INCOMES WHERE STUD_ID = " + Student), "1");
    EXPECT_EQ(Value("SELECT I_KINSHIP FROM C_INCOMES WHERE STUD_ID = " + Student), "wnioskowdawca");
    EXPECT_EQ(Value("SELECT PERIOD FROM C_INCOMES WHERE STUD_ID = " + Student), "12");
    EXPECT_EQ(w->btnCopy->Caption(), "Pobierz z przyszłego roku");
    EXPECT_EQ(w->ogIncomes->CachedRowsCurrent(), 1);
    w->Close();
  }
  // The applicant's row exists only because the first window made it, so its sum can be set only
  // now. With both periods at 12 the month is 24000 / 12 + 36000 / 12 = 5000, or 2500 for each of
  // two persons.
  DirectOk("UPDATE C_INCOMES SET I_SUM = 24000 WHERE STUD_ID = " + Student);
  Member(0, "Jan Ojciec", "36000");
  auto w = Window();
  EXPECT_EQ(w->resultSum, *TChargeAmount::Parse("2500"));
  EXPECT_EQ(w->lPerPerson->Caption(), "2500,00 zł");
  w->eDeduction1->SetText("600");
  // The deduction comes off the monthly total before the division: (5000 - 600) / 2 = 2200. The
  // label below shows the yearly 60000 - 600 = 59400.
  EXPECT_EQ(w->resultSum, *TChargeAmount::Parse("2200"));
  EXPECT_EQ(w->lAfterDeductions->Caption(), "59400,00 zł");
  // The next year's deductions are its own; the current ones are kept.
  w->cbYear->SetItemIndexCh(1);
  EXPECT_EQ(w->eDeduction1->Text(), "150,00");
  // The window is still open here, so changing the year has itself stored the 600.
  EXPECT_EQ(Value("SELECT TD_DISCOUNT_1 FROM E_STUDENTS WHERE ID = " + Student).left(3), "600");
  EXPECT_EQ(w->btnCopy->Caption(), "Skopiuj członków rodziny");
  w->Close();
  EXPECT_EQ(Value("SELECT TD_DISCOUNT_3 FROM E_STUDENTS WHERE ID = " + Student).left(3), "150");
  // A member of period 0 is named and left out of the month.
  Member(0, "Zero Okres", "1200", 0);
  auto z = Window();
  // The third member counts as a person but adds nothing to the monthly sum, which stays 2000 +
  // 3000.
  EXPECT_EQ(z->Persons, 3);
  EXPECT_EQ(z->Msum, *TChargeAmount::Parse("5000"));
  ASSERT_FALSE(Msgs->Of("warning").isEmpty());
  EXPECT_TRUE(Msgs->Of("warning").last().contains("Zero Okres"));
}

TEST_P(ChargeIncomeServerTest, CopyingToTheNextYearSkipsNamesAlreadyThere) {
  Member(0, "Jan Ojciec", "36000");
  Member(0, "Anna Matka", "12000", 6);
  // The same name with another sum: 30000 must survive the copy, while 36000 would mean it was
  // overwritten.
  Member(1, "Jan Ojciec", "30000");
  auto w = Window(iyNextYear);
  // The answer to the copy's question has to be queued before the call.
  Msgs->Answers = {true};
  ASSERT_TRUE(w->CopyYear());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_INCOMES WHERE I_YEAR = 1 AND STUD_ID = " + Student), "2");
  EXPECT_EQ(Value("SELECT PERIOD FROM C_INCOMES WHERE I_YEAR = 1 AND I_NAME = 'Anna Matka' AND STUD_ID = " + Student),
            "6");
  EXPECT_EQ(Value("SELECT I_SUM FROM C_INCOMES WHERE I_YEAR = 1 AND I_NAME = 'Jan Ojciec' AND STUD_ID = " + Student)
                .left(5),
            "30000");
  // Back: the current year is replaced by the next one, deductions too.
  w->cbYear->SetItemIndexCh(0);
  Msgs->Answers = {true};
  ASSERT_TRUE(w->CopyYear());
  // Two rows, not four: the old members do not stay beside the copied ones. The deduction of 150
  // comes from the next year's column.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM C_INCOMES WHERE I_YEAR = 0 AND STUD_ID = " + Student), "2");
  EXPECT_EQ(Value("SELECT TD_DISCOUNT_1 FROM E_STUDENTS WHERE ID = " + Student).left(3), "150");
}

TEST_P(ChargeIncomeServerTest, OneMembersIncomeByLayout) {
  {
    std::unique_ptr<TfrmChrgIncomeAE> e(Make<TfrmChrgIncomeAE>(nullptr));
    e->FWhoID = Student.toInt();
    UiTest::ShowAndWait(e.get());
    EXPECT_EQ(e->Caption(), "Dodanie nowego dochodu");
    EXPECT_EQ(e->ePercent->Text(), "9,00");
    e->eName->SetText("Ewa Matka");
    e->eGross->SetText("5000");
    e->eTax->SetText("300");
    e->eSocial->SetText("700");
    e->eBase->SetText("5000");
    // Health is worked out from the base less social: (5000 - 700) * 9% = 387. The 400 typed next
    // replaces it, giving a net of 5000 - 300 - 700 - 400 = 3600.
    EXPECT_EQ(e->eHealth->Text(), "387,00");
    e->eHealth->SetText("400");
    EXPECT_EQ(e->eNet->Text(), "3600,00");
    EXPECT_EQ(e->lFormulaEnd->Caption(), "- 700,00 zł)");
    ASSERT_TRUE(e->Save());
    e->Close();
    EXPECT_EQ(Value("SELECT TAX1 FROM C_INCOMES WHERE ID = " + e->FInID).left(4), "3600");
    EXPECT_EQ(Value("SELECT I_SUM FROM C_INCOMES WHERE ID = " + e->FInID).left(4), "3600");
    EXPECT_EQ(Value("SELECT TAX1SKL1 FROM C_INCOMES WHERE ID = " + e->FInID).left(3), "400");
    // A period outside 1 to 99 keeps the window open.
    std::unique_ptr<TfrmChrgIncomeAE> bad(Make<TfrmChrgIncomeAE>(nullptr));
    bad->FWhoID = Student.toInt();
    bad->eName->SetText("X");
    bad->ePeriod->SetText("0");
    EXPECT_FALSE(bad->Save());
  }
  // The layout is chosen when the window is constructed, so the setting must be stored and the
  // settings cleared before Make.
  DirectOk("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'INCOME_MODE', 'HQ')");
  TSettings::Clear();
  std::unique_ptr<TfrmChrgIncomeAE> e(Make<TfrmChrgIncomeAE>(nullptr));
  e->FWhoID = Student.toInt();
  e->FYear = iyNextYear;
  ASSERT_NE(e->pMainMainHQ, nullptr);
  EXPECT_EQ(e->eGross, nullptr);
  e->eName->SetText("Rolnik");
  e->eNetHQ->SetText("1000");
  e->eFarmHQ->SetText("200");
  e->eFlatHQ->SetText("30");
  e->eOtherHQ->SetText("4,5");
  e->ePeriod->SetText("6");
  ASSERT_TRUE(e->Save());
  // The sum is 1000 + 200 + 30 + 4.5, not scaled by the period of 6. In this layout TAX1 holds the
  // farm income, where the default one puts the net.
  EXPECT_EQ(Value("SELECT I_SUM FROM C_INCOMES WHERE ID = " + e->FInID).left(7), "1234.50");
  EXPECT_EQ(Value("SELECT I_YEAR FROM C_INCOMES WHERE ID = " + e->FInID), "1");
  EXPECT_EQ(Value("SELECT TAX1 FROM C_INCOMES WHERE ID = " + e->FInID).left(3), "200");
  // Edited: the row's values come back into the fields.
  std::unique_ptr<TfrmChrgIncomeAE> again(Make<TfrmChrgIncomeAE>(nullptr));
  again->ReadFromTable(e->FInID);
  EXPECT_EQ(again->WinType, wtEdit);
  EXPECT_EQ(again->eNetHQ->Text(), "1000,00");
  EXPECT_EQ(again->ePeriod->Text(), "6");
}

INSTANTIATE_TEST_SUITE_P(Db, ChargeIncomeServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
