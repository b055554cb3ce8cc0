// The threshold plugins against the stand-in server on both databases: the
// row picked by income, points, mean grade, the rating and the base less
// income, the destination and commuting limits of a row, the application
// the setting USE_INC_APP asks for, and a broken configuration.

#include "charges/plugins/DataModel.C.Plugin.BaseValueTreshold.h"
#include "middletier/DataModel.G.Settings.h"
#include "tests/support/LoggedInFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int KChargeType = 9101;

class ChargePluginsServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    for (const char* t : {"C_PLUG_STYP_SOC", "C_PLUG_STYP_NAUK", "C_PLUG_STYP_REKT", "C_PLUG_RANKING", "C_PLUG_STYP_YV"})
      DirectOk(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    Direct(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD = %1").arg(KChargeType));
    Direct(QStringLiteral("DELETE FROM C_PLUGIN WHERE NAME = 'test plugin'"));
    Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'USE_INC_APP'"));
    TSettings::Clear();
    Msgs->Clear();
  }
  void TearDown() override {
    Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'USE_INC_APP'"));
    TSettings::Clear();
    LoggedInTest::TearDown();
  }

  // The charge type KChargeType with a plugin of the function over ATable.
  void Plugin(int AFunction, const QString& ATable) {
    DirectOk(QStringLiteral("INSERT INTO C_PLUGIN (FUNCTNO, NAME, TABLE_NAME, HAS_DESTINATION) VALUES (%1, "
                            "'test plugin', '%2', %3)")
                 .arg(AFunction)
                 .arg(ATable, QStringLiteral("'%1'").arg(True())));
    const QString id = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_PLUGIN WHERE NAME = 'test plugin'"));
    DirectOk(QStringLiteral("INSERT INTO C_CHRG_TYPE_MAIN (CD, NME, PLUGIN_ID) VALUES (%1, 'Typ wtyczki', %2)")
                 .arg(KChargeType)
                 .arg(id));
  }
  // A student of faculty 3, major 7, semester 2, system 1, type 1.
  int Student(const QString& ASet) {
    static int album = 9100000;
    ++album;
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FAC, MJR, SPC, SPZ, SEMNO, SSYS, STYP) "
                            "VALUES (1, %1, 1, 'Wtyczkowy', 3, 7, 0, 0, 2, 1, 1)")
                 .arg(album));
    const int id = DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = %1").arg(album)).toInt();
    if (!ASet.isEmpty()) DirectOk(QStringLiteral("UPDATE E_STUDENTS SET %1 WHERE ID = %2").arg(ASet).arg(id));
    return id;
  }
  QString Run(int AFunction, int AStudent, int ASemester = -1) {
    QString amount;
    EXPECT_TRUE(RunThresholdFunction(AFunction, QStringLiteral("%1{#}").arg(AStudent), KChargeType, ASemester, amount))
        << Msgs->Of(QStringLiteral("error")).join(u'|').toStdString();
    return amount;
  }
};

struct TByValue {
  const char* Set;
  const char* Amount;
};

TEST_P(ChargePluginsServerTest, ByIncomeTheLowestThresholdAtOrAboveIt) {
  Plugin(3, QStringLiteral("C_PLUG_STYP_SOC"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA) VALUES (1000, 500)"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA) VALUES (1500, 300)"));
  const TByValue cases[] = {{"INCOME = 1200", "300,00"}, {"INCOME = 1000", "500,00"}, {"INCOME = 1600", "0,00"},
                            {"INCOME = 999.9999", "500,00"}};
  for (const TByValue& c : cases)
    for (int function : {3, 12, 13, 21})
      EXPECT_EQ(Run(function, Student(QLatin1String(c.Set))), QLatin1String(c.Amount)) << c.Set << " " << function;
}

TEST_P(ChargePluginsServerTest, ARowOfAnotherFacultyOrCommutingIsPassedOver) {
  Plugin(3, QStringLiteral("C_PLUG_STYP_SOC"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA, FACS, MJRS, SPCS, SPZS) "
                          "VALUES (1000, 900, '4', '-1', '-1', '-1')"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA, COMMUTING) VALUES (1000, 700, 'T')"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA, SEMNOS) VALUES (1000, 600, '1;3')"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA, FACS, MJRS, SPCS, SPZS) "
                          "VALUES (1000, 500, '3', '7', '-1', '-1')"));
  EXPECT_EQ(Run(3, Student(QStringLiteral("INCOME = 800"))), QStringLiteral("500,00"));
  EXPECT_EQ(Run(3, Student(QStringLiteral("INCOME = 800, PA_COMMUTING = '%1'").arg(True()))),
            QStringLiteral("700,00"));
  EXPECT_EQ(Run(3, Student(QStringLiteral("INCOME = 800, FAC = 4"))), QStringLiteral("900,00"));
  EXPECT_EQ(Run(3, Student(QStringLiteral("INCOME = 800, FAC = 5"))), QStringLiteral("0,00"));
}

TEST_P(ChargePluginsServerTest, ByPointsByMeanAndTheRating) {
  Plugin(18, QStringLiteral("C_PLUG_STYP_REKT"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_REKT (PUNKTY, KWOTA) VALUES (10, 400)"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_REKT (PUNKTY, KWOTA) VALUES (20, 800)"));
  const TByValue points[] = {{"STIP_POINTS = 25", "800,00"}, {"STIP_POINTS = 15", "400,00"},
                             {"STIP_POINTS = 5", "0,00"}, {"STIP_POINTS = 20", "800,00"}};
  for (const TByValue& c : points) EXPECT_EQ(Run(18, Student(QLatin1String(c.Set))), QLatin1String(c.Amount)) << c.Set;

  DirectOk(QStringLiteral("UPDATE C_PLUGIN SET TABLE_NAME = 'C_PLUG_STYP_NAUK' WHERE NAME = 'test plugin'"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_NAUK (SREDNIA, KWOTA) VALUES (4.2, 350)"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_NAUK (SREDNIA, KWOTA) VALUES (4.8, 600.5)"));
  const TByValue means[] = {{"MEAN_STIP = 4.2", "350,00"}, {"MEAN_STIP = 4.19", "0,00"}, {"MEAN_STIP = 4.9", "600,50"}};
  for (const TByValue& c : means) EXPECT_EQ(Run(4, Student(QLatin1String(c.Set))), QLatin1String(c.Amount)) << c.Set;

  DirectOk(QStringLiteral("UPDATE C_PLUGIN SET TABLE_NAME = 'C_PLUG_RANKING' WHERE NAME = 'test plugin'"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_RANKING (PROG, PUNKTY) VALUES (2000, 5)"));
  Direct(QStringLiteral("DELETE FROM DIC_DISTANCE WHERE CD = 91"));
  DirectOk(QStringLiteral("INSERT INTO DIC_DISTANCE (CD, IDX, NME, RANK_POINTS) VALUES (91, 91, 'test', 2.5)"));
  EXPECT_EQ(Run(17, Student(QStringLiteral("INCOME = 1500, DISTANCE = 91"))), QStringLiteral("7,5"));
  EXPECT_EQ(Run(17, Student(QStringLiteral("INCOME = 2500, DISTANCE = 91"))), QStringLiteral("0,00"));
}

TEST_P(ChargePluginsServerTest, BaseLessIncome) {
  Plugin(19, QStringLiteral("C_PLUG_STYP_YV"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_YV (DOCHOD_MINIMALNY, PODSTAWA) VALUES (300, 1000)"));
  const TByValue cases[] = {{"INCOME = 200", "700,00"}, {"INCOME = 512", "490,00"}, {"INCOME = 1000", "0,00"}};
  for (const TByValue& c : cases) EXPECT_EQ(Run(19, Student(QLatin1String(c.Set))), QLatin1String(c.Amount)) << c.Set;
}

TEST_P(ChargePluginsServerTest, TheApplicationTheSettingAsksFor) {
  Plugin(3, QStringLiteral("C_PLUG_STYP_SOC"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA) VALUES (1000, 500)"));
  const int without = Student(QStringLiteral("INCOME = 800")), with = Student(QStringLiteral("INCOME = 800"));
  DirectOk(QStringLiteral("INSERT INTO C_APPLICATION (WHO, WHO_ID, CHRG_TYPE, SEM) VALUES (1, %1, %2, 20251)")
               .arg(with)
               .arg(KChargeType));
  EXPECT_EQ(Run(3, without), QStringLiteral("500,00")) << "no setting: no application needed";
  DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'USE_INC_APP', '%1')").arg(True()));
  TSettings::Clear();
  EXPECT_EQ(Run(3, without), QStringLiteral("0,00"));
  EXPECT_EQ(Run(3, with, 20251), QStringLiteral("500,00"));
  EXPECT_EQ(Run(3, with, 20252), QStringLiteral("0,00")) << "the application is of another semester";
  EXPECT_EQ(Run(3, with), QStringLiteral("500,00"));
}

TEST_P(ChargePluginsServerTest, NoStudentAndABrokenTable) {
  Plugin(3, QStringLiteral("C_PLUG_NO_SUCH_TABLE"));
  QString amount;
  EXPECT_TRUE(RunThresholdFunction(3, QStringLiteral("0{#}"), KChargeType, -1, amount));
  EXPECT_TRUE(amount.isEmpty());
  Msgs->Clear();
  EXPECT_FALSE(RunThresholdFunction(3, QStringLiteral("%1{#}").arg(Student(QString())), KChargeType, -1, amount));
  EXPECT_EQ(amount, QStringLiteral("?"));
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error")).join(u'|').contains(QStringLiteral("[b]Stypendium socjalne[/b]")))
      << Msgs->Boxes().join(u'|').toStdString();
  Msgs->Clear();
  EXPECT_FALSE(RunThresholdFunction(3, QStringLiteral("5{#}"), KChargeType + 1, -1, amount))
      << "a charge type without a plugin has no table";
  EXPECT_EQ(amount, QStringLiteral("?"));
}

INSTANTIATE_TEST_SUITE_P(Db, ChargePluginsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
