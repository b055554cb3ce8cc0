// The threshold plugins against the stand-in server on both databases: the
// row picked by income, points, mean grade, the rating and the base less
// income, the destination and commuting limits of a row, the application
// the setting USE_INC_APP asks for, and a broken configuration; the runner
// with its prompt asked once and the table plugins (tuition, the factor
// table, the allowances, disability, the health contribution, the quota
// scholarship); the interest plugin found.

#include "charges/plugins/DataModel.C.Plugin.BaseValueTreshold.h"
#include "charges/plugins/taPluginInterest.h"
#include "charges/plugins/taPluginRunner.h"
#include "charges/plugins/taChrgConfig.h"
#include "charges/plugins/taPluginsConfig.h"
#include "charges/bank/taFrameBankAccount.h"
#include "charges/ledger/taChargesChargeAE.h"
#include "Components/edits/LigBitBtn.h"
#include "Components/edits/LigEdit.h"
#include "dictionaries/DataModel.Dictionary.Entries.h"
#include "dictionaries/DataModel.PseudoDicLibrary.h"
#include "Components/filters/LigComboBox.h"
#include "Components/filters/LigFilter.h"
#include "Components/filters/LigRangeFilter.h"
#include "Components/grids/LigGrid.h"
#include "Components/grids/LigMemo.h"
#include "Components/grids/UniversalReader.h"
#include "shell/settings/taSettings.h"
#include "shell/tools/taTools_DidPick.h"
#include "shell/tools/taReportWindows.h"
#include "printouts/engine/VariableCUBE.h"
#include "tests/support/SilentReportsChooser.h"
#include "tests/security/SearchBarCheck.h"
#include "charges/ledger/Charge.History.UpdateSQL.h"
#include "middletier/DataModel.G.Settings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiTest.h"
#include "printouts/windows/taReports.h"
#include "shell/tools/taStatistics.h"

#include <QDir>
#include "tests/support/LoggedInFixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScopeGuard>

namespace {

// Plugin() hangs its plugin on this one charge type, so a later call takes the type over from an
// earlier one. The interest tests use KChargeType + 1, 9102, as their second type, and that number
// needs its own cleaning because SetUp deletes this one alone.
constexpr int KChargeType = 9101;

// The plugins' configuration window as it opens, modal: ADo is given it and
// its frame once the plugins and the first plugin's rows are read; any other
// window is answered OK, and the window is closed whatever ADo met.
UiTest::ModalResponder ConfigWindowResponder(std::function<void(TfrmPluginsConfig&, TChargePluginConfigFrame&)> ADo) {
  // ADo is copied into the responder, so the std::function may go out of scope here. What ADo
  // itself captures by reference still has to live until the modal window has closed; the tests
  // keep those locals and the responder in one scope.
  return UiTest::ModalResponder([ADo](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmPluginsConfig*>(&AForm);
    if (!w) {
      AForm.SetModalResult(mrOk);
      return;
    }
    // The guard is set before anything can leave the lambda. A failed ASSERT in ADo merely returns
    // from ADo, and without a modal result set afterwards the window would stay open and the test
    // would hang in its modal loop.
    const auto close = qScopeGuard([w] { w->SetModalResult(mrCancel); });
    TChargePluginConfigFrame* f = w->ChargePluginConfigFrame;
    // The first read comes with the first paint.
    QElapsedTimer t;
    // The wait is bounded: if no plugin row arrives within 5 seconds the loop ends and ADo runs on
    // an empty grid, so that its own assertions report the trouble instead of an endless wait.
    t.start();
    while (f->ogPlugins->CachedRowsCurrent() == 0 && t.elapsed() < 5000) UiTest::ProcessEvents();
    SettleGrid(f->ogPlugins);
    SettleGrid(f->ogConfig);
    ADo(*w, *f);
  });
}

// A test builds its case from three helpers: Plugin() registers a plugin on KChargeType, Student()
// makes a payer, and Run() or RunTool() computes the amount. Run() calls the threshold function
// directly and finds the table through the charge type; RunTool() goes through the runner with a
// plugin ID.
class ChargePluginsServerTest : public LoggedInTest {
protected:
  // The base class comes first, as the statements below need what it sets up. The plugin tables
  // are emptied so that a case sees just the rows it inserts, while C_PLUGIN loses only the rows
  // named 'test plugin': the rate test near the end relies on a tuition plugin already in the
  // database.
  void SetUp() override {
    LoggedInTest::SetUp();
    // C_PLUG_ODSETKI and C_PLUG_KURSY_POWT are not in this list. A test that computes from one of
    // those two tables has to empty it itself before inserting its rows.
    for (const char* t : {"C_PLUG_STYP_SOC", "C_PLUG_STYP_NAUK", "C_PLUG_STYP_REKT", "C_PLUG_RANKING", "C_PLUG_STYP_YV",
                          "C_PLUG_CZESNE", "C_PLUG_DODATEK", "C_PLUG_DOD_PROG", "C_PLUG_NIEPELN", "C_PLUG_INSURANCE"})
      DirectOk(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    Direct(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD = %1").arg(KChargeType));
    Direct(QStringLiteral("DELETE FROM C_PLUGIN WHERE NAME = 'test plugin'"));
    Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'USE_INC_APP'"));
    // The row of G_SETTINGS was removed by a direct statement, past the settings object, so
    // TSettings is cleared after it. The same pair is needed wherever a test writes G_SETTINGS
    // directly.
    TSettings::Clear();
    // Later checks count the messages of one kind or compare the complete list, so what was shown
    // before the test must not be in it.
    Msgs->Clear();
  }
  // The prompt hook may hold a lambda that captured locals of the finished test by reference, and
  // LastPluginParams() is shared state handed out by reference. Both are reset here so that the
  // next test neither calls into a dead frame nor inherits parameters. The base class closes last
  // because the DELETE still needs it.
  void TearDown() override {
    PluginParamsPromptHook = nullptr;
    LastPluginParams().clear();
    Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'USE_INC_APP'"));
    TSettings::Clear();
    LoggedInTest::TearDown();
  }

  // The charge type KChargeType with a plugin of the function over ATable;
  // its ID.
  int Plugin(int AFunction, const QString& ATable, const QString& AFields = QString(),
             const QString& AMonitValues = QString()) {
    // HAS_DESTINATION is switched on for each plugin made here, so a test that wants a plugin
    // without destinations writes its own INSERT, as the configuration window test does. An empty
    // AMonitValues gives a plugin that asks for no parameters.
    DirectOk(QStringLiteral("INSERT INTO C_PLUGIN (FUNCTNO, NAME, TABLE_NAME, TABLE_FIELDS, MONIT_VALUES, "
                            "HAS_DESTINATION) VALUES (%1, 'test plugin', '%2', '%3', '%4', '%5')")
                 .arg(AFunction)
                 .arg(ATable, AFields, AMonitValues, True()));
    // Several plugins of one test share the name 'test plugin'; the highest ID is the one just
    // inserted.
    const QString id = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_PLUGIN WHERE NAME = 'test plugin'"));
    // The old type row goes first so that the code stays unique and points to the newest plugin.
    // Earlier plugins keep their rows in C_PLUGIN and can still be run by their ID, but a lookup
    // through the charge type now reaches the new one.
    Direct(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD = %1").arg(KChargeType));
    DirectOk(QStringLiteral("INSERT INTO C_CHRG_TYPE_MAIN (CD, NME, PLUGIN_ID) VALUES (%1, 'Typ wtyczki', %2)")
                 .arg(KChargeType)
                 .arg(id));
    // Callers that use RunThresholdFunction may ignore the ID, since that function is given the
    // charge type; TOOL_RunPlugin needs it.
    return id.toInt();
  }
  // TOOL_RunPlugin without a prompt (iteration 1, the last values given).
  QString RunTool(int APlugin, const QString& AFixed, const QString& ALast, bool AExpect = true) {
    // The values must be in place before the call, because iteration 1 reads them from here
    // instead of asking. Fields are separated by {#}, and "-" serves for a plugin that has no
    // parameters.
    LastPluginParams() = ALast;
    QString amount;
    // The result and the amount are checked apart, as they say different things. An income above
    // the highest threshold gives true with "0,00", a student not entitled gives false with
    // "0,00", and a refused or failed computation gives false with "?".
    EXPECT_EQ(TOOL_RunPlugin(1, APlugin, KChargeType, AFixed, QString(), -1, amount), AExpect)
        << AFixed.toStdString() << " " << Msgs->Boxes().join(u'|').toStdString();
    return amount;
  }
  // A student of faculty 3, major 7, semester 2, system 1, type 1.
  int Student(const QString& ASet) {
    // The counter is static so that no two students made in one run share an album number. The
    // SELECT below finds the new row by UNV and ALBUM and would be ambiguous otherwise.
    static int album = 9100000;
    ++album;
    DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FAC, MJR, SPC, SPZ, SEMNO, SSYS, STYP) "
                            "VALUES (1, %1, 1, 'Wtyczkowy', 3, 7, 0, 0, 2, 1, 1)")
                 .arg(album));
    const int id = DirectValue(QStringLiteral("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = %1").arg(album)).toInt();
    // ASet is the raw text of an SQL SET list, applied after the INSERT, so it can also replace
    // the defaults: "FAC = 4" moves the student from faculty 3. It must contain no place marker
    // such as %1, because the following arg() would fill that one in.
    if (!ASet.isEmpty()) DirectOk(QStringLiteral("UPDATE E_STUDENTS SET %1 WHERE ID = %2").arg(ASet).arg(id));
    return id;
  }
  // The payer is passed as a one-item list ending in {#}. A semester of -1 names no semester,
  // which matters only where an application is looked for. The call must succeed even when the
  // amount is "0,00"; tests of failures call RunThresholdFunction themselves.
  QString Run(int AFunction, int AStudent, int ASemester = -1) {
    QString amount;
    EXPECT_TRUE(RunThresholdFunction(AFunction, QStringLiteral("%1{#}").arg(AStudent), KChargeType, ASemester, amount))
        << Msgs->Of(QStringLiteral("error")).join(u'|').toStdString();
    return amount;
  }
};

// One case of a table-driven test: Set is the SET list handed to Student(), Amount the expected
// text with a decimal comma.
struct TByValue {
  const char* Set;
  const char* Amount;
};

// With thresholds 1000 and 1500, an income of 1200 passes over the first and gets 300 from the
// second. The limit itself still belongs to its row, so 1000 gets 500, and 1600 lies above both
// and gets "0,00".
TEST_P(ChargePluginsServerTest, ByIncomeTheLowestThresholdAtOrAboveIt) {
  Plugin(3, QStringLiteral("C_PLUG_STYP_SOC"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA) VALUES (1000, 500)"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA) VALUES (1500, 300)"));
  const TByValue cases[] = {{"INCOME = 1200", "300,00"}, {"INCOME = 1000", "500,00"}, {"INCOME = 1600", "0,00"},
                            {"INCOME = 999.9999", "500,00"}};
  // The four functions share the rule. The plugin is registered as function 3 only, yet 12, 13 and
  // 21 find the same table, because RunThresholdFunction takes the function number as an argument
  // and the table from the charge type.
  for (const TByValue& c : cases)
    for (int function : {3, 12, 13, 21})
      EXPECT_EQ(Run(function, Student(QLatin1String(c.Set))), QLatin1String(c.Amount)) << c.Set << " " << function;
}

// All four rows have the threshold 1000, so only their limits decide. A -1 in a list sets no
// limit: the row of faculty 4 with MJRS '-1' serves a student of major 7. Columns left out of an
// INSERT do not limit either, as the commuting row is given to a student of faculty 3.
TEST_P(ChargePluginsServerTest, ARowOfAnotherFacultyOrCommutingIsPassedOver) {
  Plugin(3, QStringLiteral("C_PLUG_STYP_SOC"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA, FACS, MJRS, SPCS, SPZS) "
                          "VALUES (1000, 900, '4', '-1', '-1', '-1')"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA, COMMUTING) VALUES (1000, 700, 'T')"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA, SEMNOS) VALUES (1000, 600, '1;3')"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA, FACS, MJRS, SPCS, SPZS) "
                          "VALUES (1000, 500, '3', '7', '-1', '-1')"));
  // The default student is of faculty 3, major 7 and semester 2 and does not commute. That rules
  // out 900 by faculty, 700 by commuting and 600 by its semesters 1 and 3, and leaves 500.
  EXPECT_EQ(Run(3, Student(QStringLiteral("INCOME = 800"))), QStringLiteral("500,00"));
  // For a commuting student the rows of 700 and 500 both fit, and 700 is the one expected.
  EXPECT_EQ(Run(3, Student(QStringLiteral("INCOME = 800, PA_COMMUTING = '%1'").arg(True()))),
            QStringLiteral("700,00"));
  EXPECT_EQ(Run(3, Student(QStringLiteral("INCOME = 800, FAC = 4"))), QStringLiteral("900,00"));
  // Faculty 5 is named by no row; the two rows without a faculty fail on commuting and semester,
  // so nothing is left and the amount is zero, not an error.
  EXPECT_EQ(Run(3, Student(QStringLiteral("INCOME = 800, FAC = 5"))), QStringLiteral("0,00"));
}

// Points and means work the other way round from income: the highest threshold at or below the
// value counts. With rows at 10 and 20, 25 points get 800, 15 get 400, exactly 20 get 800 and 5
// get nothing.
TEST_P(ChargePluginsServerTest, ByPointsByMeanAndTheRating) {
  Plugin(18, QStringLiteral("C_PLUG_STYP_REKT"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_REKT (PUNKTY, KWOTA) VALUES (10, 400)"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_REKT (PUNKTY, KWOTA) VALUES (20, 800)"));
  const TByValue points[] = {{"STIP_POINTS = 25", "800,00"}, {"STIP_POINTS = 15", "400,00"},
                             {"STIP_POINTS = 5", "0,00"}, {"STIP_POINTS = 20", "800,00"}};
  for (const TByValue& c : points) EXPECT_EQ(Run(18, Student(QLatin1String(c.Set))), QLatin1String(c.Amount)) << c.Set;

  // The plugin is pointed at another table while its FUNCTNO stays 18. Functions 4 and 17 below
  // still work, since Run() passes the function number itself and the plugin supplies the table
  // name.
  DirectOk(QStringLiteral("UPDATE C_PLUGIN SET TABLE_NAME = 'C_PLUG_STYP_NAUK' WHERE NAME = 'test plugin'"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_NAUK (SREDNIA, KWOTA) VALUES (4.2, 350)"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_NAUK (SREDNIA, KWOTA) VALUES (4.8, 600.5)"));
  // The limit is inclusive and the mean is not rounded up to it: 4.2 gets 350 while 4.19 gets
  // nothing.
  const TByValue means[] = {{"MEAN_STIP = 4.2", "350,00"}, {"MEAN_STIP = 4.19", "0,00"}, {"MEAN_STIP = 4.9", "600,50"}};
  for (const TByValue& c : means) EXPECT_EQ(Run(4, Student(QLatin1String(c.Set))), QLatin1String(c.Amount)) << c.Set;

  DirectOk(QStringLiteral("UPDATE C_PLUGIN SET TABLE_NAME = 'C_PLUG_RANKING' WHERE NAME = 'test plugin'"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_RANKING (PROG, PUNKTY) VALUES (2000, 5)"));
  Direct(QStringLiteral("DELETE FROM DIC_DISTANCE WHERE CD = 91"));
  // The rating adds two sources: 5 points from the income row and 2.5 from the student's distance
  // give "7,5". An income of 2500 is over the threshold of 2000 and gives "0,00", so the distance
  // earns nothing by itself.
  DirectOk(QStringLiteral("INSERT INTO DIC_DISTANCE (CD, IDX, NME, RANK_POINTS) VALUES (91, 91, 'test', 2.5)"));
  EXPECT_EQ(Run(17, Student(QStringLiteral("INCOME = 1500, DISTANCE = 91"))), QStringLiteral("7,5"));
  EXPECT_EQ(Run(17, Student(QStringLiteral("INCOME = 2500, DISTANCE = 91"))), QStringLiteral("0,00"));
}

// The amount is the base of 1000 less the income, where an income below the minimum of 300 counts
// as 300: 200 gives 1000 - 300 = 700. An income of 512 leaves 488, which comes out as the full ten
// 490, and an income equal to the base leaves nothing.
TEST_P(ChargePluginsServerTest, BaseLessIncome) {
  Plugin(19, QStringLiteral("C_PLUG_STYP_YV"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_YV (DOCHOD_MINIMALNY, PODSTAWA) VALUES (300, 1000)"));
  const TByValue cases[] = {{"INCOME = 200", "700,00"}, {"INCOME = 512", "490,00"}, {"INCOME = 1000", "0,00"}};
  for (const TByValue& c : cases) EXPECT_EQ(Run(19, Student(QLatin1String(c.Set))), QLatin1String(c.Amount)) << c.Set;
}

TEST_P(ChargePluginsServerTest, TheApplicationTheSettingAsksFor) {
  Plugin(3, QStringLiteral("C_PLUG_STYP_SOC"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA) VALUES (1000, 500)"));
  // The two students have the same income, so any difference between them below comes from the
  // application alone.
  const int without = Student(QStringLiteral("INCOME = 800")), with = Student(QStringLiteral("INCOME = 800"));
  DirectOk(QStringLiteral("INSERT INTO C_APPLICATION (WHO, WHO_ID, CHRG_TYPE, SEM) VALUES (1, %1, %2, 20251)")
               .arg(with)
               .arg(KChargeType));
  EXPECT_EQ(Run(3, without), QStringLiteral("500,00")) << "no setting: no application needed";
  DirectOk(QStringLiteral("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'USE_INC_APP', '%1')").arg(True()));
  // Without this the setting just inserted directly could go unnoticed, and the next run would
  // still follow the state used in the run above.
  TSettings::Clear();
  EXPECT_EQ(Run(3, without), QStringLiteral("0,00"));
  EXPECT_EQ(Run(3, with, 20251), QStringLiteral("500,00"));
  EXPECT_EQ(Run(3, with, 20252), QStringLiteral("0,00")) << "the application is of another semester";
  // With no semester given, the application of 20251 is enough; a semester that is named has to be
  // the application's own, as 20252 above shows.
  EXPECT_EQ(Run(3, with), QStringLiteral("500,00"));
}

// The plugin names a table that does not exist. That a payer of 0 still succeeds, with an empty
// amount, shows that this case is settled before the table is needed.
TEST_P(ChargePluginsServerTest, NoStudentAndABrokenTable) {
  Plugin(3, QStringLiteral("C_PLUG_NO_SUCH_TABLE"));
  QString amount;
  EXPECT_TRUE(RunThresholdFunction(3, QStringLiteral("0{#}"), KChargeType, -1, amount));
  EXPECT_TRUE(amount.isEmpty());
  Msgs->Clear();
  // A real student makes the function read the missing table. The failure is told in three ways
  // that callers rely on: a false result, "?" as the amount and an error box that names the kind
  // of grant.
  EXPECT_FALSE(RunThresholdFunction(3, QStringLiteral("%1{#}").arg(Student(QString())), KChargeType, -1, amount));
  EXPECT_EQ(amount, QStringLiteral("?"));
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error")).join(u'|').contains(QStringLiteral("[b]Stypendium socjalne[/b]")))
      << Msgs->Boxes().join(u'|').toStdString();
  Msgs->Clear();
  EXPECT_FALSE(RunThresholdFunction(3, QStringLiteral("5{#}"), KChargeType + 1, -1, amount))
      << "a charge type without a plugin has no table";
  EXPECT_EQ(amount, QStringLiteral("?"));
}

// The parameters follow the order of the prompt: the date, then the number of months. The row in
// force is the latest one dated on or before that date, so 2026-01-15 takes 450.25 and gives 3 x
// 450.25 = 1350.75, while 2026-03-01 takes 500 and gives 1500.
TEST_P(ChargePluginsServerTest, TuitionForMonthsAtTheAmountOfTheDate) {
  const int plugin = Plugin(1, QStringLiteral("C_PLUG_CZESNE"), QStringLiteral("KWOTA;DATA"),
                            QStringLiteral("Na dzień: DATE|Miesięcy: INTEGER"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_CZESNE (KWOTA, DATA) VALUES (450.25, '2025-10-01 00:00:00')"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_CZESNE (KWOTA, DATA) VALUES (500, '2026-02-01 00:00:00')"));
  EXPECT_EQ(RunTool(plugin, QStringLiteral("5"), QStringLiteral("2026-01-15{#}3{#}")), QStringLiteral("1350,75"));
  EXPECT_EQ(RunTool(plugin, QStringLiteral("5"), QStringLiteral("2026-03-01{#}3{#}")), QStringLiteral("1500,00"));
  Msgs->Clear();
  // The day before the first row has no amount in force. This is an error about the table, whereas
  // zero months below is a warning about the user's input; both yield false and "?".
  EXPECT_EQ(RunTool(plugin, QStringLiteral("5"), QStringLiteral("2025-09-30{#}3{#}"), false), QStringLiteral("?"));
  // The size is asserted before front() is called, as front() on an empty list is undefined.
  ASSERT_EQ(Msgs->Of(QStringLiteral("error")).size(), 1);
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error")).front().startsWith(QStringLiteral("Tabela C_PLUG_CZESNE")));
  Msgs->Clear();
  EXPECT_EQ(RunTool(plugin, QStringLiteral("5"), QStringLiteral("2026-03-01{#}0{#}"), false), QStringLiteral("?"));
  EXPECT_EQ(Msgs->Of(QStringLiteral("warning")), QStringList{QStringLiteral("Zła ilość miesięcy do naliczenia czesnego.")});
}

// The factor table multiplies its single amount by the last fixed field, written with a decimal
// comma: 120.5 x 1.5 = 180.75. The middle field does not enter the product, but neither it nor the
// factor may be zero.
TEST_P(ChargePluginsServerTest, TheFactorTableTheAllowancesAndDisability) {
  const int factor = Plugin(7, QStringLiteral("C_PLUG_DODATEK"), QStringLiteral("KWOTA"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_DODATEK (KWOTA) VALUES (120.5)"));
  EXPECT_EQ(RunTool(factor, QStringLiteral("5{#}2{#}1,5"), QStringLiteral("-")), QStringLiteral("180,75"));
  EXPECT_EQ(RunTool(factor, QStringLiteral("5{#}0{#}1,5"), QStringLiteral("-"), false), QStringLiteral("?"));
  EXPECT_EQ(RunTool(factor, QStringLiteral("5{#}2{#}0"), QStringLiteral("-"), false), QStringLiteral("?"));
  // This second plugin reads the same table but names no columns in TABLE_FIELDS, so the runner
  // has nothing to select and must report it once.
  const int noFields = Plugin(7, QStringLiteral("C_PLUG_DODATEK"));
  Msgs->Clear();
  RunTool(noFields, QStringLiteral("5{#}2{#}1"), QStringLiteral("-"), false);
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")).size(), 1) << "no columns named";

  // The dormitory allowance picks its row by income like function 3, inclusive at the limit: 1000
  // gets 250 and 1500 gets 100. An income of 2500 is still a successful run with zero, but a
  // student without DORM gets false along with the zero.
  const int dorm = Plugin(10, QStringLiteral("C_PLUG_DOD_PROG"), QStringLiteral("PROG;KWOTA"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_DOD_PROG (PROG, KWOTA) VALUES (1000, 250)"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_DOD_PROG (PROG, KWOTA) VALUES (2000, 100)"));
  const QString t = True();
  EXPECT_EQ(RunTool(dorm, QString::number(Student(QStringLiteral("INCOME = 1000, DORM = '%1'").arg(t))), QStringLiteral("-")),
            QStringLiteral("250,00"));
  EXPECT_EQ(RunTool(dorm, QString::number(Student(QStringLiteral("INCOME = 1500, DORM = '%1'").arg(t))), QStringLiteral("-")),
            QStringLiteral("100,00"));
  EXPECT_EQ(RunTool(dorm, QString::number(Student(QStringLiteral("INCOME = 2500, DORM = '%1'").arg(t))), QStringLiteral("-")),
            QStringLiteral("0,00"));
  EXPECT_EQ(RunTool(dorm, QString::number(Student(QStringLiteral("INCOME = 500"))), QStringLiteral("-"), false),
            QStringLiteral("0,00"))
      << "not in a dormitory";
  // Function 11 uses the same table and income rule for students of semester 1. The helper's
  // default is semester 2, so the second student is refused although the income would fit.
  const int first = Plugin(11, QStringLiteral("C_PLUG_DOD_PROG"), QStringLiteral("PROG;KWOTA"));
  EXPECT_EQ(RunTool(first, QString::number(Student(QStringLiteral("INCOME = 900, SEMNO = 1"))), QStringLiteral("-")),
            QStringLiteral("250,00"));
  EXPECT_EQ(RunTool(first, QString::number(Student(QStringLiteral("INCOME = 900"))), QStringLiteral("-"), false),
            QStringLiteral("0,00"));

  // The degree must match exactly; it is no threshold. Degree 3 has no row and gives zero, and the
  // run still counts as a success.
  const int degree = Plugin(20, QStringLiteral("C_PLUG_NIEPELN"), QStringLiteral("STOPIEN;KWOTA"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_NIEPELN (STOPIEN, KWOTA) VALUES (2, 330)"));
  EXPECT_EQ(RunTool(degree, QString::number(Student(QStringLiteral("DISABILITY_DEGREE = 2"))), QStringLiteral("-")),
            QStringLiteral("330,00"));
  EXPECT_EQ(RunTool(degree, QString::number(Student(QStringLiteral("DISABILITY_DEGREE = 3"))), QStringLiteral("-")),
            QStringLiteral("0,00"));
}

// ROK holds a date, but the match is on its year, so two rows in 2026 contradict each other. Three
// outcomes all return true and differ in the amount: "305,77" for a single row, "0,00" with an
// error box for two, and an empty string for a year without a row.
TEST_P(ChargePluginsServerTest, TheHealthContributionOfAYear) {
  const int plugin = Plugin(16, QStringLiteral("C_PLUG_INSURANCE"), QStringLiteral("ROK;SKLADKA"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_INSURANCE (ROK, SKLADKA) VALUES ('2025-01-01', 305.77)"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_INSURANCE (ROK, SKLADKA) VALUES ('2026-01-01', 310)"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_INSURANCE (ROK, SKLADKA) VALUES ('2026-06-01', 320)"));
  EXPECT_EQ(RunTool(plugin, QStringLiteral("2025"), QStringLiteral("-")), QStringLiteral("305,77"));
  Msgs->Clear();
  EXPECT_EQ(RunTool(plugin, QStringLiteral("2026"), QStringLiteral("-")), QStringLiteral("0,00"));
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")), QStringList{QStringLiteral("Tabela C_PLUG_INSURANCE zawiera sprzeczne dane 2026")});
  EXPECT_EQ(RunTool(plugin, QStringLiteral("2024"), QStringLiteral("-")), QString());
}

TEST_P(ChargePluginsServerTest, ThePromptIsAskedOnceAndAnUnknownFunctionWarns) {
  const int plugin = Plugin(3, QStringLiteral("C_PLUG_STYP_SOC"), QStringLiteral("PROG;KWOTA"),
                            QStringLiteral("Od dnia: DATE|Do dnia: DATE"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_SOC (PROG, KWOTA) VALUES (1000, 500)"));
  int asked = 0;
  QString seen;
  // The hook replaces the prompt window. It gets the plugin's MONIT_VALUES first and the caller's
  // defaults last, and what it returns is kept as the parameters of the following iterations. Its
  // captures are locals of this test, which is why TearDown resets it.
  PluginParamsPromptHook = [&](const QString& AValues, const QString&, const QString&, const QString& ADefaults) {
    ++asked;
    seen = AValues + u'/' + ADefaults;
    return QStringLiteral("2026-01-01{#}2026-01-31{#}");
  };
  const int payer = Student(QStringLiteral("INCOME = 900"));
  // Iteration 0 asks and stores the answer; iterations 1 to 29 reuse it. This is how a batch over
  // many payers shows one prompt, so the counter must stand at 1 afterwards.
  for (int i = 0; i < 30; ++i) {
    QString amount;
    ASSERT_TRUE(TOOL_RunPlugin(i, plugin, KChargeType, QString::number(payer), QStringLiteral("a;b"), -1, amount));
    EXPECT_EQ(amount, QStringLiteral("500,00"));
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(seen, QStringLiteral("Od dnia: DATE|Do dnia: DATE/a;b"));
  EXPECT_EQ(LastPluginParams(), QStringLiteral("2026-01-01{#}2026-01-31{#}"));

  // An empty answer means the prompt was cancelled. The run then stops with false, and the stored
  // parameters are emptied so that no later iteration could go on with the old dates.
  PluginParamsPromptHook = [&](const QString&, const QString&, const QString&, const QString&) { return QString(); };
  QString amount;
  EXPECT_FALSE(TOOL_RunPlugin(0, plugin, KChargeType, QString::number(payer), QString(), -1, amount));
  EXPECT_TRUE(LastPluginParams().isEmpty());

  // The cancelling hook is still installed, so success here proves that a plugin without
  // MONIT_VALUES does not ask. The runner stores "-{#}" as its parameters instead.
  const int silent = Plugin(3, QStringLiteral("C_PLUG_STYP_SOC"));
  EXPECT_TRUE(TOOL_RunPlugin(0, silent, KChargeType, QString::number(payer), QString(), -1, amount));
  EXPECT_EQ(LastPluginParams(), QStringLiteral("-{#}"));

  // The number 22 belongs to no function the runner knows. The plugin exists and asks nothing, so
  // the run gets as far as choosing the function and warns; a plugin ID that does not exist is an
  // error instead.
  const int unknown = Plugin(22, QStringLiteral("C_PLUG_STYP_SOC"));
  Msgs->Clear();
  EXPECT_FALSE(TOOL_RunPlugin(0, unknown, KChargeType, QString::number(payer), QString(), -1, amount));
  EXPECT_EQ(Msgs->Of(QStringLiteral("warning")),
            QStringList{QStringLiteral("(TOOL_RunPlugin) Nieznany numer funkcji w procedurze dołączanej (test plugin, "
                                       "funkcja: 22)!")});
  Msgs->Clear();
  EXPECT_FALSE(TOOL_RunPlugin(0, 987654, KChargeType, QString::number(payer), QString(), -1, amount));
  ASSERT_EQ(Msgs->Of(QStringLiteral("error")).size(), 1);
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error")).front().contains(QStringLiteral("wtyczki o ID: 987654")));
}

// Students of one group (a university, faculty, major and semester of their
// own) with the means given per study system.
TEST_P(ChargePluginsServerTest, TheQuotaOfTheBestMeans) {
  // The quota compares students within a group, so this test depends on who else is in the same
  // group. It therefore uses majors of its own instead of the helper's default 7.
  const int plugin = Plugin(14, QStringLiteral("C_PLUG_STYP_NAUK"), QStringLiteral("SREDNIA;KWOTA"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_STYP_NAUK (SREDNIA, KWOTA) VALUES (4.2, 350)"));
  // Being static, the number goes on rising in the run on the second database and for each group.
  // Students of an earlier group thus do not enter a later head count.
  static int major = 900;
  // Makes one study system of the current major: students with the means given, then AOthers with
  // 3.5. The latter lie below the threshold of 4.2 and only enlarge the number the percentage is
  // taken of. Just the IDs of the first kind are returned, in rising order.
  const auto group = [&](int ASystem, const QList<double>& AMeans, int AOthers) {
    QList<int> ids;
    for (double m : AMeans)
      ids << Student(QStringLiteral("MJR = %1, SSYS = %2, MEAN_STIP = %3").arg(major).arg(ASystem).arg(m));
    for (int i = 0; i < AOthers; ++i)
      Student(QStringLiteral("MJR = %1, SSYS = %2, MEAN_STIP = 3.5").arg(major).arg(ASystem));
    return ids;
  };
  // Runs the plugin for one student and checks that amount and result agree, 350 with true and
  // "0,00" with false, so callers need to look at the result only. The parameters are set again
  // before each run because the runner shares them.
  const auto eligible = [&](int AID) {
    QString amount;
    LastPluginParams() = QStringLiteral("-");
    const bool ok = TOOL_RunPlugin(1, plugin, KChargeType, QString::number(AID), QString(), -1, amount);
    EXPECT_EQ(amount, ok ? QStringLiteral("350,00") : QStringLiteral("0,00")) << AID;
    return ok;
  };
  // 4 of 50 (8 %): every one qualifies; system 2 is empty.
  ++major;
  for (int id : group(1, {4.2, 4.5, 4.9, 5.0}, 46)) EXPECT_TRUE(eligible(id));
  // 12 of 60 (20 %) and 3 of 50 (6 %): the spare is 4 points, 8 of system 1.
  ++major;
  // System 2 uses 6 % and leaves 4 points of its 10. System 1 may then take 14 % of 60, which is
  // 8.4, so 8 places. Its means are listed from the best down, and the ninth student is the first
  // to be refused.
  const QList<int> s1 = group(1, {5.0, 4.9, 4.8, 4.7, 4.6, 4.5, 4.4, 4.4, 4.4, 4.3, 4.2, 4.2}, 48);
  const QList<int> s2 = group(2, {4.5, 4.3, 4.2}, 47);
  QList<bool> got;
  // The results are gathered before comparing, so that a failure shows the complete pattern and
  // not just the first student that differs.
  for (int id : s1) got << eligible(id);
  EXPECT_EQ(got, (QList<bool>{true, true, true, true, true, true, true, true, false, false, false, false}))
      << "the tie of 4.4 at the limit goes to the lower ID";
  for (int id : s2) EXPECT_TRUE(eligible(id));
  ++major;
  // A mean of 4.19 is under the table's threshold, and being the only one in the group does not
  // help.
  EXPECT_FALSE(eligible(group(1, {4.19}, 0).front()));
}

// Exactly one charge type must carry the INTEREST flag, and its plugin must exist. The test goes
// through none, one, two, and one whose plugin is gone.
TEST_P(ChargePluginsServerTest, TheInterestPluginFound) {
  // Other types in the database may carry the flag already, which would spoil the count, so it is
  // taken from them. A test that needs a particular interest type sets the flag on it again.
  Direct(QStringLiteral("UPDATE C_CHRG_TYPE_MAIN SET INTEREST = '%1' WHERE INTEREST = '%2' AND CD <> %3")
             .arg(Postgres() ? QStringLiteral("f") : QStringLiteral("N"), True())
             .arg(KChargeType));
  int id = 0;
  Msgs->Clear();
  EXPECT_FALSE(FindInterestPlugin(id));
  // The ID started as 0 and becomes -1 on failure, so a caller's old value does not survive a
  // failed search.
  EXPECT_EQ(id, -1);
  EXPECT_EQ(Msgs->Of(QStringLiteral("warning")).size(), 1);
  const int plugin = Plugin(2, QStringLiteral("C_PLUG_ODSETKI"), QStringLiteral("PROCENT;DATA;MIN_AMOUNT"));
  DirectOk(QStringLiteral("UPDATE C_CHRG_TYPE_MAIN SET INTEREST = '%1' WHERE CD = %2").arg(True()).arg(KChargeType));
  EXPECT_TRUE(FindInterestPlugin(id));
  EXPECT_EQ(id, plugin);
  Direct(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD = %1").arg(KChargeType + 1));
  // The second type points to the same plugin on purpose: types are counted, not plugins, so the
  // answer stays ambiguous and is refused.
  DirectOk(QStringLiteral("INSERT INTO C_CHRG_TYPE_MAIN (CD, NME, PLUGIN_ID, INTEREST) VALUES (%1, 'Druga', %2, '%3')")
               .arg(KChargeType + 1)
               .arg(plugin)
               .arg(True()));
  Msgs->Clear();
  EXPECT_FALSE(FindInterestPlugin(id));
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")).size(), 1) << "two interest types";
  DirectOk(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD = %1").arg(KChargeType + 1));
  // Only the plugin row goes while the type keeps its flag and the number of the missing plugin.
  DirectOk(QStringLiteral("DELETE FROM C_PLUGIN WHERE ID = %1").arg(plugin));
  Msgs->Clear();
  EXPECT_FALSE(FindInterestPlugin(id)) << "the type's plugin is missing";
  DirectOk(QStringLiteral("UPDATE C_CHRG_TYPE_MAIN SET INTEREST = '%1' WHERE CD = %2")
               .arg(Postgres() ? QStringLiteral("f") : QStringLiteral("N"))
               .arg(KChargeType));
}

TEST_P(ChargePluginsServerTest, ASevenItemPromptOnTwoPages) {
  InstallPluginParamValues();
  // The installed function is global. The guard takes it out again even if an assertion leaves the
  // test early.
  const auto restore = qScopeGuard([] { GetPluginParamValues = nullptr; });
  int pages = -1;
  QString caption;
  // The responder runs inside ShowPluginParamsWindow and records page count and caption while the
  // window exists. It answers OK without touching the fields, so the result checked below consists
  // of the defaults as the editors took them over.
  UiTest::ModalResponder ok([&](TCustomForm& AForm) {
    if (auto* w = dynamic_cast<TfrmReportMonits*>(&AForm)) {
      pages = int(w->Pages.size());
      caption = w->Caption();
      const QImage shot = UiTest::Grab(w);
      EXPECT_FALSE(shot.isNull());
      // The picture is written only when the environment variable names a directory; otherwise it
      // is enough that grabbing the window worked.
      if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmPluginParams.png")));
    }
    AForm.SetModalResult(mrOk);
  });
  const QString values = QStringLiteral("Od dnia: DATE|Do dnia: DATE_TO|Opis: STRING|Rok: INTEGER|Kwota: FLOAT|"
                                        "Tak? BOOL|Miesięcy: INTEGER");
  // The defaults mix the separators ';', '|' and {#}, and each of them must part two values. That
  // yields seven: two dates, "abc", "2026", "12,5", an empty one for the BOOL item and "3".
  const QString got = ShowPluginParamsWindow(values, QStringLiteral("Parametry"), QStringLiteral("Podaj okres"),
                                             QStringLiteral("2026-01-01;2026-01-31;abc|2026{#}12,5;;3"));
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(caption, QStringLiteral("Podaj okres"));
  const QStringList fields = got.split(QStringLiteral("{#}"));
  // Each of the seven values is closed by {#}, so splitting gives an eighth, empty part at the
  // end.
  ASSERT_EQ(fields.size(), 8) << got.toStdString();
  EXPECT_TRUE(fields.last().isEmpty());
  EXPECT_EQ(fields.at(2), QStringLiteral("abc"));
  EXPECT_EQ(fields.at(3), QStringLiteral("2026"));
  EXPECT_EQ(fields.at(6), QStringLiteral("3"));
  // Cancelling gives an empty string, which is what the runner takes as the sign to stop.
  UiTest::ModalResponder cancel([&](TCustomForm& AForm) { AForm.SetModalResult(mrCancel); });
  EXPECT_TRUE(ShowPluginParamsWindow(values, QString(), QString(), QString()).isEmpty());
}

// Function 15 asks the semesters ("Wybierz semestry"); cancelled it stops
// with "-"; a student without a failed course in them gets 0 and false; a
// hostile semester list is refused before any statement.
TEST_P(ChargePluginsServerTest, RepeatedCoursesAskTheSemesters) {
  const int plugin = Plugin(15, QStringLiteral("C_PLUG_KURSY_POWT"), QStringLiteral("KWOTA"));
  const int payer = Student(QString());
  QStringList asked;
  QString answer;
  // The hook captures asked and answer by reference, so it has to be removed before these locals
  // die, also when the test ends early.
  const auto restore = qScopeGuard([] { SetChooseSemesterHook(nullptr); });
  // This takes the place of the semester window. As long as answer is empty it acts as a cancelled
  // choice; the flag AMulti is noted in the text to show that several semesters may be picked.
  SetChooseSemesterHook([&](const QString& ACaption, const QString&, const QString&, const QString&, const QString&,
                            const QString&, bool AMulti, QString& AResult) {
    asked << ACaption + (AMulti ? " (wiele)" : "");
    AResult = answer;
  });
  QString amount;
  EXPECT_FALSE(TOOL_RunPlugin(0, plugin, KChargeType, QString::number(payer), QString(), -1, amount));
  EXPECT_EQ(asked, QStringList{"Wybierz semestry (wiele)"});
  EXPECT_EQ(LastPluginParams(), "-");
  // The choice has two fields, and only the second, the list of semesters, is kept as the plugin's
  // parameter. The student has no courses yet, so the run ends with false and "0,00" and without a
  // message box.
  answer = QStringLiteral("2{#}20251,20252");
  Msgs->Clear();
  EXPECT_FALSE(TOOL_RunPlugin(0, plugin, KChargeType, QString::number(payer), QString(), -1, amount));
  EXPECT_EQ(LastPluginParams(), "20251,20252{#}");
  EXPECT_EQ(amount, "0,00");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join(u'|').toStdString();
  // Failed courses of 30 hours in 20251 (60 more in a semester not chosen):
  // the row covering the student's faculty gives 35 an hour.
  const QString album = DirectValue(QStringLiteral("SELECT ALBUM FROM E_STUDENTS WHERE ID = %1").arg(payer)).trimmed();
  // Adds a course for the payer. The offer's code is built from the hours, so two courses of the
  // same semester need different hours to be different courses.
  const auto course = [&](int ASem, int AHours, bool AFailed) {
    DirectOk(QStringLiteral("INSERT INTO D_COURSES (UTS_CD, SEM, OFR_CD, UNV, ALBUM, DEGNO, FAC, MJR, SEMNO, HR, FAILED) "
                            "VALUES ('U-K%1', %1, 'K-%2', 1, '%3', 1, 3, 7, 2, %2, '%4')")
                 .arg(ASem)
                 .arg(AHours)
                 .arg(album, AFailed ? True() : (Postgres() ? QStringLiteral("f") : QStringLiteral("N"))));
  };
  // Only the first two rows count: 20 + 10 = 30 hours. The third is in the chosen semester but not
  // failed, the fourth is failed but in 20242.
  course(20251, 20, true);
  course(20251, 10, true);
  course(20251, 15, false);
  course(20242, 60, true);
  DirectOk(QStringLiteral("DELETE FROM C_PLUG_KURSY_POWT"));
  // A 0 in MJRS, SPCS and SPZS sets no limit, as the student of major 7 is served by such a row.
  // The faculty then decides between 50 an hour for faculty 4 and 35 for faculty 3, so the amount
  // is 30 x 35 = 1050.
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_KURSY_POWT (KWOTA, FACS, MJRS, SPCS, SPZS) VALUES (50, '4', '0', '0', '0')"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_KURSY_POWT (KWOTA, FACS, MJRS, SPCS, SPZS) VALUES (35, '3', '0', '0', '0')"));
  LastPluginParams() = QStringLiteral("20251{#}");
  Msgs->Clear();
  EXPECT_TRUE(TOOL_RunPlugin(1, plugin, KChargeType, QString::number(payer), QString(), -1, amount))
      << Msgs->Boxes().join(u'|').toStdString();
  EXPECT_EQ(amount, "1050,00") << "30 hours at 35";
  DirectOk(QStringLiteral("DELETE FROM D_COURSES WHERE ALBUM = '%1'").arg(album));

  // The log is emptied so that the loop below looks at the statements of this run alone.
  // Parameters that are no list of semesters must not turn up in one of them.
  ClearLog();
  LastPluginParams() = QStringLiteral("20251) OR (1=1{#}");
  EXPECT_FALSE(TOOL_RunPlugin(1, plugin, KChargeType, QString::number(payer), QString(), -1, amount));
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")), QStringList{"Błąd podczas wykonywania wtyczki KURSY POWTÓRKOWE !"});
  for (const TLogged& l : Log()) EXPECT_FALSE(l.Body.contains(QLatin1String("1=1"))) << l.Body.toStdString();
}

// The demo's interest type (11) reaches its plugin of function 2 over
// C_PLUG_ODSETKI, as the charge editor's "Oblicz" runs it: the prompt with
// the interest and payment dates as its defaults, then mode "0".
TEST_P(ChargePluginsServerTest, TheDemoInterestTypeComputesThroughItsPlugin) {
  DirectOk(QStringLiteral("UPDATE C_CHRG_TYPE_MAIN SET INTEREST = '%1' WHERE CD = 11").arg(True()));
  // Both test types are removed because either could carry the INTEREST flag from another test,
  // and two flagged types would make the search fail.
  Direct(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD IN (9101, 9102)"));
  DirectOk(QStringLiteral("DELETE FROM C_PLUG_ODSETKI"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_ODSETKI (PROCENT, DATA, MIN_AMOUNT) VALUES (13, '2014-01-01', 0)"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_ODSETKI (PROCENT, DATA, MIN_AMOUNT) VALUES (8, '2015-03-01', 0)"));
  // InterestChargeTypeCD() hands out a reference to a shared value. It is saved first and put back
  // by the guard, so later tests see the value they started with.
  const QString saved = InterestChargeTypeCD();
  const auto restore = qScopeGuard([&] { InterestChargeTypeCD() = saved; });
  InterestChargeTypeCD() = QStringLiteral("11");
  // The hooks ChargeInterestPluginHook and ChargeRunPluginHook used below are filled by this call,
  // so it has to come before them.
  InstallChargePluginHooks();
  Msgs->Clear();
  const int plugin = ChargeInterestPluginHook();
  ASSERT_GT(plugin, 0) << Msgs->Boxes().join(u'|').toStdString();
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT FUNCTNO FROM C_PLUGIN WHERE ID = %1").arg(plugin)), "2");
  QStringList asked;
  PluginParamsPromptHook = [&](const QString& AValues, const QString&, const QString& AText, const QString& ADefaults) {
    asked << AValues << AText << ADefaults;
    return QStringLiteral("2015-01-01{#}2015-04-11{#}");
  };
  TChargeAmount interest;
  // Iteration 0 makes the runner ask. The hook's answer carries the same period that is offered as
  // the default: 59 days at 13 % and 41 at 8 % on 1000 give (7670 + 3280) / 365 = 30.00 exactly.
  ASSERT_TRUE(ChargeRunPluginHook(0, plugin, QStringLiteral("0"), QString(), QStringLiteral("2015-01-01{#}2015-04-11"),
                                  QStringLiteral("1000{#}0{#}-1{#}-1{#}{#}"), interest))
      << Msgs->Boxes().join(u'|').toStdString();
  EXPECT_EQ(asked, QStringList({"Od dnia: DATE_FROM|Do dnia: DATE_TO", "Podaj za jaki okres naliczyć odsetki",
                                "2015-01-01{#}2015-04-11"}));
  EXPECT_EQ(interest, *TChargeAmount::Parse(QStringLiteral("30.00"))) << "59 days at 13 %, 41 at 8 %";
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join(u'|').toStdString();
}

// ------------------------------------------------------- configuration

// The plugin configuration window: opened at a plugin through the charge
// editor's seam, the editors of its columns (a dictionary's combo box, a
// number), a row inserted, changed and deleted in its table; a plugin
// without columns has the key column only; one with destinations writes
// "all" with no major ticked and the ticked major's vector else.
TEST_P(ChargePluginsServerTest, TheConfigurationWindowEditsAPluginsTable) {
  InstallUniversalGridHooks();
  // The column lists are matched by position: STOPIEN is of type DIC and takes the dictionary
  // DIC_DISABILITY_DEGREE, KWOTA is a number with an empty dictionary entry. The row is written
  // here and not by Plugin() because this plugin must have no destinations.
  DirectOk(QStringLiteral("INSERT INTO C_PLUGIN (FUNCTNO, NAME, TABLE_NAME, TABLE_FIELDS, TABLE_FIELDS_TITLE, "
                          "TABLE_FIELDS_DESCR, TABLE_FIELDS_DATA_TYPE, TABLE_FIELDS_DIC, HAS_DESTINATION, MONIT_VALUES) "
                          "VALUES (20, 'test plugin', 'C_PLUG_NIEPELN', 'STOPIEN;KWOTA', 'Stopień;Kwota', "
                          "'Stopień niepełnosprawności;Kwota świadczenia', 'DIC;FLOAT+', 'DIC_DISABILITY_DEGREE;', '%1', "
                          "'Od dnia: DATE_FROM|Do dnia: DATE_TO')")
               .arg(Postgres() ? QStringLiteral("f") : QStringLiteral("N")));
  const int degrees = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_PLUGIN WHERE NAME = 'test plugin'")).toInt();
  const int bare = Plugin(5, QStringLiteral("C_PLUG_DODATEK"));
  const int social = Plugin(3, QStringLiteral("C_PLUG_STYP_SOC"), QStringLiteral("PROG;KWOTA"));
  InstallChargePluginHooks();
  ASSERT_TRUE(ChargePluginConfigHook);
  // The steps in the window append to this list and the checks after it has closed go by position,
  // so adding or leaving out one entry shifts the rest. An assertion that fails inside the
  // responder leaves the list short, which the size check of 19 catches before the details are
  // compared.
  QStringList seen;
  QString ticked;
  const auto responder = ConfigWindowResponder([&](TfrmPluginsConfig& AWindow, TChargePluginConfigFrame& AFrame) {
    TfrmPluginsConfig* w = &AWindow;
    TChargePluginConfigFrame* f = &AFrame;
    seen << w->Caption() << QString::number(f->PluginID() == degrees) << QString::number(int(f->pluginFields.size()));
    ASSERT_EQ(f->pluginFields.size(), 2u) << f->PluginID() << " " << f->ogPlugins->CachedRowsCurrent() << " "
                                          << Msgs->Boxes().join(u'|').toStdString();
    seen
         << (dynamic_cast<TLigComboBox*>(f->pluginFields.at(0).Component) ? "combo" : "edit")
         << (f->ofMajors->Visible() ? "destinations" : "none") << f->mParams->Text().section(u'\n', 0, 0).trimmed();
    // A row: degree 2 from the dictionary, 330,5.
    ClearLog();
    f->ogConfig->Insert();
    auto* degree = dynamic_cast<TLigComboBox*>(f->pluginFields.at(0).Component);
    auto* amount = dynamic_cast<TLigEdit*>(f->pluginFields.at(1).Component);
    degree->SetSelectedKey(QStringLiteral("2"));
    amount->SetText(QStringLiteral("330,5"));
    // A number that is none keeps the row open.
    amount->SetText(QStringLiteral("trzysta"));
    Msgs->Clear();
    // Posting is refused while the amount is no number: the grid stays in gsInserting and a
    // warning is given, so the input is not lost. The same row is then corrected and posted again.
    f->ogConfig->Post();
    seen << (f->ogConfig->GridState() == gsInserting ? "open" : "closed") << Msgs->Of(QStringLiteral("warning")).join(u'|');
    amount->SetText(QStringLiteral("330,5"));
    f->ogConfig->Post();
    SettleGrid(f->ogConfig);
    // The statement itself is inspected: for a plugin without destinations it must not name FACS
    // or the other limit columns. One INSERT is expected, as each one found adds an entry to the
    // list.
    for (const TLogged& l : Log(QStringLiteral("02")))
      if (l.Body.contains(QLatin1String("INSERT INTO C_PLUG_NIEPELN"), Qt::CaseInsensitive))
        seen << (l.Body.contains(QLatin1String("FACS"), Qt::CaseInsensitive) ? "with destinations" : "own columns");
    const QImage shot = UiTest::Grab(w);
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmPluginsConfig.png")));
    seen << DirectValue(QStringLiteral("SELECT STOPIEN FROM C_PLUG_NIEPELN WHERE KWOTA = 330.5"));
    // Changed, then deleted.
    f->ogConfig->Edit();
    amount->SetText(QStringLiteral("400"));
    f->ogConfig->Post();
    SettleGrid(f->ogConfig);
    seen << DirectValue(QStringLiteral("SELECT COUNT(*) FROM C_PLUG_NIEPELN WHERE STOPIEN = 2 AND KWOTA = 400"));
    // Deleting asks for confirmation; the answer has to be queued before the call.
    Msgs->Answers = {true};
    f->ogConfig->Delete();
    SettleGrid(f->ogConfig);
    seen << DirectValue(QStringLiteral("SELECT COUNT(*) FROM C_PLUG_NIEPELN"));

    // No columns: the key column only, no editor.
    f->ShowPlugin(bare);
    SettleGrid(f->ogConfig);
    seen << QString::number(int(f->pluginFields.size())) << QString::number(f->ogConfig->SQL_FieldCount())
         << f->mParams->Text();
    // Destinations: none ticked writes "all", a ticked major its vector.
    f->ShowPlugin(social);
    SettleGrid(f->ogConfig);
    seen << (f->ofMajors->Visible() ? "destinations" : "none");
    f->ogConfig->Insert();
    dynamic_cast<TLigEdit*>(f->pluginFields.at(0).Component)->SetText(QStringLiteral("1000"));
    dynamic_cast<TLigEdit*>(f->pluginFields.at(1).Component)->SetText(QStringLiteral("500"));
    f->ogConfig->Post();
    SettleGrid(f->ogConfig);
    // In standard SQL, joining with || gives NULL as soon as one part is NULL. The comparison
    // therefore also proves that each of the six limit columns was written.
    seen << DirectValue(QStringLiteral("SELECT FACS || '/' || MJRS || '/' || SPCS || '/' || SPZS || '/' || SEMNOS || '/' || "
                                       "COMMUTING FROM C_PLUG_STYP_SOC WHERE KWOTA = 500"));
    f->ogConfig->Edit();
    f->ofMajors->SetItemChecked(0, true);
    f->ocbCommuting->SetSelectedKey(QStringLiteral("T"));
    f->ogConfig->Post();
    SettleGrid(f->ogConfig);
    ticked = DirectValue(QStringLiteral("SELECT FACS || '/' || MJRS || '/' || COMMUTING FROM C_PLUG_STYP_SOC WHERE KWOTA "
                                        "= 500"));
    // Read back into the filters.
    f->ShowPlugin(bare);
    SettleGrid(f->ogConfig);
    f->ShowPlugin(social);
    SettleGrid(f->ogConfig);
    seen << QString::number(f->ofMajors->ChoosenCount()) << f->ocbCommuting->SelectedKey();
    w->btnClose->Click();
  });
  ChargePluginConfigHook(degrees, nullptr);
  ASSERT_EQ(seen.size(), 19) << seen.join(u'|').toStdString();
  EXPECT_EQ(seen.mid(0, 6), QStringList({"Konfiguracja \"wtyczek\" - funkcji obliczających wysokości opłat", "1", "2",
                                         "combo", "none", "Funkcja pobiera 2 parametry:"}));
  EXPECT_EQ(seen.at(6), "open");
  EXPECT_TRUE(seen.at(7).contains(QStringLiteral("Niepoprawna liczba"))) << seen.at(7).toStdString();
  EXPECT_EQ(seen.mid(8, 4), QStringList({"own columns", "2", "1", "0"}));
  EXPECT_EQ(seen.mid(12, 3), QStringList({"0", "1", "Ta funkcja nie pobiera dodatkowych parametrów."}));
  EXPECT_EQ(seen.mid(15, 2), QStringList({"destinations", "all/all/all/all/all/A"}));
  const auto majors = TPseudoDicLibrary::Instance().MajorsDictionary();
  ASSERT_TRUE(majors);
  // The first entry's vector written; read back, every entry of that vector
  // (faculty numbers repeat across universities) is ticked.
  QString first;
  // Works out from the dictionary what the window should have shown. The first entry with a
  // positive ID and a faculty is taken as the one ticked at index 0, and its faculty and major
  // give the text expected in the table.
  std::optional<TStudyVector> vector;
  int same = 0;
  for (const TMajorsEntry* e : *majors) {
    if (e->ID <= 0 || e->StudyVector.FFaculty == 0) continue;
    const TStudyVector& v = e->StudyVector;
    if (!vector) {
      vector = v;
      first = QStringLiteral("%1/%2/T").arg(v.FFaculty).arg(v.FMajor);
    }
    // Entries are counted as equal by all four parts of the vector. The first one counts too, so
    // the number is at least 1 once an entry was found.
    if (v.FFaculty == vector->FFaculty && v.FMajor == vector->FMajor && v.FSpeciality == vector->FSpeciality &&
        v.FSpecialization == vector->FSpecialization)
      ++same;
  }
  EXPECT_EQ(ticked, first);
  EXPECT_EQ(seen.mid(17, 2), QStringList({QString::number(same), "T"}));
}

// A tuition rate typed key by key, with a dot and with a comma, is stored
// as typed (the dot is no thousands mark to drop).
TEST_P(ChargePluginsServerTest, ARateTypedWithADotOrACommaIsStoredAsTyped) {
  InstallUniversalGridHooks();
  // This plugin is not made by the test: it is the lowest-numbered one in the database that works
  // on the tuition table, with the column settings it has there.
  const int tuition = DirectValue(QStringLiteral("SELECT MIN(ID) FROM C_PLUGIN WHERE TABLE_NAME = 'C_PLUG_CZESNE'")).toInt();
  ASSERT_GT(tuition, 0);
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_CZESNE (KWOTA, DATA) VALUES (1, '2030-01-01')"));
  const QString row = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_PLUG_CZESNE"));
  // The date is remembered because the editor changes only the rate; the last check makes sure
  // that saving a row leaves its other column alone.
  const QString before = DirectValue(QStringLiteral("SELECT DATA FROM C_PLUG_CZESNE WHERE ID = %1").arg(row));
  const auto cleanUp = qScopeGuard([&] { Direct(QStringLiteral("DELETE FROM C_PLUG_CZESNE WHERE ID = %1").arg(row)); });
  InstallChargePluginHooks();
  ASSERT_TRUE(ChargePluginConfigHook);
  QStringList stored;
  const auto responder = ConfigWindowResponder([&](TfrmPluginsConfig&, TChargePluginConfigFrame& AFrame) {
    TChargePluginConfigFrame* f = &AFrame;
    ASSERT_EQ(f->PluginID(), tuition);
    ASSERT_GT(f->ogConfig->SelectRowWithKeyValues(row), 0);
    auto* amount = dynamic_cast<TLigEdit*>(f->pluginFields.at(0).Component);
    ASSERT_NE(amount, nullptr);
    // Typing goes through KeyPress so that the editor's own filter runs; SetText would pass it by.
    // A dot turns into the decimal comma, and a second one is dropped: "12.3.4" shows as "12,34"
    // and is stored as 12.34.
    for (const char* typed : {"520.25", "480,5", "12.3.4"}) {
      f->ogConfig->Edit();
      amount->SetText(QString());
      amount->SetSelStart(0);
      for (QChar c : QString::fromLatin1(typed)) amount->KeyPress(c);
      const QString shown = amount->Text();
      Msgs->Clear();
      f->ogConfig->Post();
      SettleGrid(f->ogConfig);
      // The stored value is turned into a number and back, so that trailing zeros in a database's
      // text, such as 480.5000, do not matter.
      stored << shown + u'=' +
                    QString::number(DirectValue(QStringLiteral("SELECT KWOTA FROM C_PLUG_CZESNE WHERE ID = %1").arg(row))
                                        .toDouble());
    }
  });
  ChargePluginConfigHook(tuition, nullptr);
  EXPECT_EQ(stored, (QStringList{"520,25=520.25", "480,5=480.5", "12,34=12.34"}));
  // The rest of the row as it was.
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT DATA FROM C_PLUG_CZESNE WHERE ID = %1").arg(row)), before);
}

// The charges settings: every key saved and shown again on reopening, the
// full date range empties both date keys and the in-memory range, an
// account number with a wrong checksum saves nothing.
TEST_P(ChargePluginsServerTest, TheChargesSettingsWindow) {
  const char* const keys[] = {"SCHOOL_NAME_EXP_CHRG", "SCHOOL_BANKACC_NO", "SCHOOL_BANKACC_BID", "SCHOOL_UNV_STREET",
                              "SCHOOL_UNV_CITY",      "SCHOOL_UNV_ZIP",    "SCHOOL_NIP",         "SN_MEAN_PREC",
                              "CHRG_DEFDATE_LO",      "CHRG_DEFDATE_HI"};
  QStringList in;
  for (const char* k : keys) in << QStringLiteral("'%1'").arg(QLatin1String(k));
  const auto clean = [&] { Direct(QStringLiteral("DELETE FROM G_SETTINGS WHERE SETT_NAME IN (%1)").arg(in.join(u','))); };
  clean();
  TSettings::Clear();
  // The settings object may already exist. It is created only if it is missing and freed only if
  // this test created it, so that an object belonging to others is left alone.
  const bool own = !TASettings();
  if (own) CreateTASettings();
  const auto restore = qScopeGuard([&] {
    clean();
    TSettings::Clear();
    if (own) FreeTASettings();
  });
  const auto value = [&](const char* AKey) {
    return DirectValue(QStringLiteral("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = '%1'").arg(QLatin1String(AKey)))
        .trimmed();
  };
  const QString bank = DirectValue(QStringLiteral("SELECT MIN(CD) FROM DIC_BANKS WHERE CD > 0"));
  QString number = DirectValue(QStringLiteral("SELECT NUMBER FROM DIC_BANKS WHERE CD = %1").arg(bank)).trimmed();
  // A valid account of that bank: the checksum of MOD 97-10 over the number.
  const QString account = QStringLiteral("0000111122223333");
  QString crc;
  // The two check digits are found by trying 00 to 99 with the program's own check and stopping at
  // the first valid pair. The bank number comes from the database, so they cannot be written down
  // in advance.
  for (int c = 0; c < 100 && crc.isEmpty(); ++c) {
    const QString two = QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0'));
    if (CheckAccountNumber(two, number, account) == TAccountCheck::Valid) crc = two;
  }
  ASSERT_FALSE(crc.isEmpty()) << number.toStdString();
  // Numbers one apart never leave the same remainder modulo 97, so the next one is a wrong
  // checksum with an otherwise identical account. The final modulo keeps it at two digits.
  const QString wrong = QStringLiteral("%1").arg((crc.toInt() + 1) % 100, 2, 10, QLatin1Char('0'));
  int step = 0;
  QStringList shown;
  UiTest::ModalResponder responder([&](TCustomForm& AForm) {
    auto* w = dynamic_cast<TfrmChrgConfig*>(&AForm);
    if (!w) {
      AForm.SetModalResult(mrOk);
      return;
    }
    // Cancel is set only if the window has no result yet, so a result the window set itself is
    // kept. Without the guard an early exit would leave the modal loop running.
    const auto close = qScopeGuard([w] {
      if (w->ModalResult() == mrNone) w->SetModalResult(mrCancel);
    });
    UiTest::ProcessEvents();
    if (step == 0) {
      // The apostrophe is there on purpose: the name has to reach the database and come back
      // unchanged although a quote ends a text in SQL.
      w->eSchoolName->SetText(QStringLiteral("Uczelnia O'Demo"));
      w->eStreet->SetText(QStringLiteral("ul. Długa 1"));
      w->eCity->SetText(QStringLiteral("Toruń"));
      w->eZip->SetText(QStringLiteral("87-100"));
      w->eNIP->SetText(QStringLiteral("9562307984"));
      w->eMeanPrec->SetText(QStringLiteral("3"));
      w->orfDefDates->SetFullRange(false);
      w->orfDefDates->SetDateFrom(TDateTime::FromQDate(QDate(2025, 10, 1)));
      w->orfDefDates->SetDateTo(TDateTime::FromQDate(QDate(2026, 9, 30)));
      w->frameBankAccount->SetAccount(bank, wrong + u'/' + number + u'/' + account);
      Msgs->Clear();
      shown << (w->Save() ? "saved" : "refused");
      // The database is read while the window is still open, between the refused and the accepted
      // save, so a key written too early would be seen here.
      shown << Msgs->Of(QStringLiteral("warning")).join(u'|')
            << (value("SCHOOL_NAME_EXP_CHRG").isEmpty() ? "nothing" : "written");
      w->frameBankAccount->SetAccount(bank, crc + u'/' + number + u'/' + account);
      const QImage shot = UiTest::Grab(w);
      EXPECT_FALSE(shot.isNull());
      if (const QByteArray dir = qgetenv("TARVO_GRAB_DIR"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmChrgConfig.png")));
      shown << (w->Save() ? "saved" : "refused");
    } else if (step == 1) {
      shown << w->eSchoolName->Text() << w->eCity->Text() << w->eMeanPrec->Text() << w->frameBankAccount->GetAccount()
            << (w->orfDefDates->FullRange() ? "all" : "range");
      // The dates set at the first opening are still in place at this point; switching to the full
      // range must remove them from the database as well as from memory.
      w->orfDefDates->SetFullRange(true);
      shown << (w->Save() ? "saved" : "refused");
    } else {
      shown << (w->orfDefDates->FullRange() ? "all" : "range");
      w->btnClose->Click();
    }
    ++step;
  });
  ShowChargesConfig(nullptr);
  EXPECT_EQ(shown.mid(0, 1), QStringList{"refused"});
  EXPECT_TRUE(shown.value(1).contains(QStringLiteral("sumę kontrolną"))) << shown.value(1).toStdString();
  EXPECT_EQ(shown.value(2), "nothing") << "a refused account saves no key";
  // The refused window stayed open: the second Save of the same run.
  EXPECT_EQ(shown.value(3), "saved");
  EXPECT_EQ(value("SCHOOL_NAME_EXP_CHRG"), "Uczelnia O'Demo");
  EXPECT_EQ(value("SCHOOL_BANKACC_NO"), crc + u'/' + number + u'/' + account);
  EXPECT_EQ(value("SCHOOL_BANKACC_BID"), bank);
  EXPECT_EQ(value("SCHOOL_UNV_ZIP"), "87-100");
  EXPECT_EQ(value("SN_MEAN_PREC"), "3");
  EXPECT_EQ(value("CHRG_DEFDATE_LO"), "2025-10-01");
  EXPECT_EQ(value("CHRG_DEFDATE_HI"), "2026-09-30");
  EXPECT_EQ(TASettings()->ChrgDefDateFrom.ToQDate(), QDate(2025, 10, 1));

  ShowChargesConfig(nullptr);
  EXPECT_EQ(shown.mid(4, 6), QStringList({"Uczelnia O'Demo", "Toruń", "3", crc + u'/' + number + u'/' + account, "range",
                                          "saved"}));
  EXPECT_TRUE(value("CHRG_DEFDATE_LO").isEmpty());
  EXPECT_TRUE(value("CHRG_DEFDATE_HI").isEmpty());
  // A date value of 0 is how the range in memory says that no limit is set.
  EXPECT_EQ(TASettings()->ChrgDefDateFrom.Value(), 0);
  EXPECT_EQ(TASettings()->ChrgDefDateTo.Value(), 0);
  ShowChargesConfig(nullptr);
  EXPECT_EQ(shown.value(10), "all");
}

// The interest type 9102 with its plugin over C_PLUG_ODSETKI: 13 % from 2014.
class ChargeInterestServerTest : public ChargePluginsServerTest {
protected:
  // The interest type is built by the inherited helper under KChargeType and then renumbered to
  // 9102. The update SQL is initialised last, after the type and InterestChargeTypeCD() have their
  // new values.
  void SetUp() override {
    ChargePluginsServerTest::SetUp();
    DirectOk(QStringLiteral("DELETE FROM C_PLUG_ODSETKI"));
    DirectOk(QStringLiteral("INSERT INTO C_PLUG_ODSETKI (PROCENT, DATA, MIN_AMOUNT) VALUES (13, '2014-01-01', 0)"));
    // The member Plugin hides the inherited function of the same name, hence the qualified call.
    Plugin = ChargePluginsServerTest::Plugin(2, QStringLiteral("C_PLUG_ODSETKI"), QStringLiteral("PROCENT;DATA;MIN_AMOUNT"));
    DirectOk(QStringLiteral("UPDATE C_CHRG_TYPE_MAIN SET CD = 9102, INTEREST = '%1' WHERE CD = %2").arg(True()).arg(KChargeType));
    Saved = InterestChargeTypeCD();
    InterestChargeTypeCD() = QStringLiteral("9102");
    ChargeUpdateSQL().Init();
  }
  // The base class deletes KChargeType but not 9102, so that row is removed here. Scripted server
  // answers are cleared first, since a test that ended early could have left one behind, and the
  // update SQL is initialised again once the old type number is back.
  void TearDown() override {
    InterestChargeTypeCD() = Saved;
    Server->Control("script-clear");
    Direct(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD = 9102"));
    ChargeUpdateSQL().Init();
    ChargePluginsServerTest::TearDown();
  }
  // A paid charge of 1000 of student APayer due 2015-01-01, paid 2015-04-11.
  int BaseCharge(int APayer) {
    // The period between the two dates is 100 days, the length most amounts in these tests are
    // worked out with. The highest ID of the payer is the charge just inserted.
    DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, DATE_TO, DATE_INTEREST, "
                            "DATE_PAYMENT, DESCR, PAYED) VALUES (1, %1, 10, 1000, 1000, '2014-12-31', '2015-01-01', "
                            "'2015-04-11', 'Czesne', '%2')")
                 .arg(APayer)
                 .arg(True()));
    return DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = %1").arg(APayer)).toInt();
  }
  // Computes for the fixed period 2015-01-01 to 2015-04-11. The first field of AFixed is an
  // amount, the second the mode (0 computes, 1 also stores) and the third the base charge or -1.
  // The runner's result is dropped, so callers recognise a failure by the amount "?".
  QString Interest(const QString& AFixed) {
    LastPluginParams() = QStringLiteral("2015-01-01{#}2015-04-11{#}");
    QString amount;
    TOOL_RunPlugin(1, Plugin, 9102, AFixed, QString(), -1, amount);
    return amount;
  }
  // Counts the interest charges that point back to the base charge; it must be 0 or 1, as a charge
  // is given its interest once.
  int InterestRows(int ABase) {
    return DirectValue(QStringLiteral("SELECT COUNT(*) FROM C_DETAILS WHERE INTEREST_FROM_CHRG = %1").arg(ABase)).toInt();
  }
  int Plugin = 0;
  QString Saved;
};

TEST_P(ChargeInterestServerTest, ComputedOverTheRatesAndThePayments) {
  // One rate for 100 days: 1000 x 13 % x 100 / 365 = 35.616, rounded to 35.62. With a second rate
  // from March the period is split at its date and the parts are added.
  EXPECT_EQ(Interest(QStringLiteral("1000{#}0{#}-1{#}-1{#}{#}")), QStringLiteral("35.6200"));
  DirectOk(QStringLiteral("INSERT INTO C_PLUG_ODSETKI (PROCENT, DATA, MIN_AMOUNT) VALUES (8, '2015-03-01', 0)"));
  EXPECT_EQ(Interest(QStringLiteral("1000{#}0{#}-1{#}-1{#}{#}")), QStringLiteral("30.0000"));
  DirectOk(QStringLiteral("DELETE FROM C_PLUG_ODSETKI WHERE PROCENT = 8"));

  const int base = BaseCharge(Student(QString()));
  // The payment is found through the base charge: C_PAYMENTS links it to a bank line whose POSDATE
  // is the day the debt fell. So 1000 runs for 31 days and 600 for 69, which is 11.04 + 14.75 =
  // 25.79.
  DirectOk(QStringLiteral("INSERT INTO C_BANKREP_DET (POSDATE, AMOUNT) VALUES ('2015-02-01', 400)"));
  const QString det = DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_BANKREP_DET"));
  DirectOk(QStringLiteral("INSERT INTO C_PAYMENTS (C_CHRG_ID, C_REPDET_ID, AMOUNT) VALUES (%1, %2, 400)").arg(base).arg(det));
  EXPECT_EQ(Interest(QStringLiteral("1000{#}0{#}%1{#}-1{#}{#}").arg(base)), QStringLiteral("25.7900"));

  // A negative rate is no yearly per cent: -5 gives 500 for the 100 days, which comes to 5 a day.
  DirectOk(QStringLiteral("UPDATE C_PLUG_ODSETKI SET PROCENT = -5"));
  EXPECT_EQ(Interest(QStringLiteral("1000{#}0{#}-1{#}-1{#}{#}")), QStringLiteral("500.0000"));
  DirectOk(QStringLiteral("UPDATE C_PLUG_ODSETKI SET PROCENT = 13, MIN_AMOUNT = 10"));
  // Interest() has a fixed period, so the runner is called directly for this shorter one. The 28
  // days give 1000 x 13 % x 28 / 365 = 9.97.
  LastPluginParams() = QStringLiteral("2015-01-01{#}2015-01-29{#}");
  QString amount;
  ASSERT_TRUE(TOOL_RunPlugin(1, Plugin, 9102, QStringLiteral("1000{#}0{#}-1{#}-1{#}{#}"), QString(), -1, amount));
  EXPECT_EQ(amount, QStringLiteral("0.0000")) << "9.97 stays below the minimum of 10";

  DirectOk(QStringLiteral("DELETE FROM C_PLUG_ODSETKI"));
  Msgs->Clear();
  EXPECT_EQ(Interest(QStringLiteral("1000{#}0{#}-1{#}-1{#}{#}")), QStringLiteral("?"));
  EXPECT_TRUE(Msgs->Of(QStringLiteral("error")).join(u'|').contains(QStringLiteral("brak rekordów w tabeli C_PLUG_ODSETKI")));
}

TEST_P(ChargeInterestServerTest, AddedAndLinkedOnceInOneTransaction) {
  const int payer = Student(QString());
  const int base = BaseCharge(payer);
  // In mode 1 the first field is the interest itself, already computed, and is stored as given.
  // The two charges are then linked both ways: INTEREST_FROM_CHRG on the new one and
  // INTEREST_CHRG_ID on the base.
  EXPECT_EQ(Interest(QStringLiteral("35.62{#}1{#}%1{#}-1{#}{#}").arg(base)), QStringLiteral("35.6200"))
      << Msgs->Boxes().join(u'|').toStdString();
  ASSERT_EQ(InterestRows(base), 1);
  const QString id = DirectValue(QStringLiteral("SELECT ID FROM C_DETAILS WHERE INTEREST_FROM_CHRG = %1").arg(base));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT INTEREST_CHRG_ID FROM C_DETAILS WHERE ID = %1").arg(base)), id);
  // Both sides are parsed to amounts before comparing, as the databases may write the same number
  // with a different count of decimals.
  EXPECT_EQ(TChargeAmount::Parse(DirectValue(QStringLiteral("SELECT AMOUNT_TOTAL FROM C_DETAILS WHERE ID = %1").arg(id))),
            TChargeAmount::Parse(QStringLiteral("35.62")));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT CHRG_TYPE FROM C_DETAILS WHERE ID = %1").arg(id)), QStringLiteral("9102"));
  EXPECT_EQ(DirectValue(QStringLiteral("SELECT COUNT(*) FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = %1").arg(base)),
            QStringLiteral("1"))
      << "the link keeps the version it replaces";

  // A failure at the link leaves no interest charge behind.
  const int second = BaseCharge(payer);
  // The server is told to answer the linking UPDATE with an error. The interest charge has to be
  // inserted before it can be linked, so finding no such row afterwards shows that the insert was
  // undone too.
  Script(QStringLiteral("02"), QStringLiteral("UPDATE C_DETAILS SET INTEREST_CHRG_ID*"),
         QStringLiteral("ERROR{#}B021:odmowa{#}"));
  Msgs->Clear();
  EXPECT_EQ(Interest(QStringLiteral("35.62{#}1{#}%1{#}-1{#}{#}").arg(second)), QStringLiteral("?"));
  EXPECT_EQ(InterestRows(second), 0);
  // An unlinked charge may hold NULL, which reads as 0 here, or a number not above zero; both
  // pass.
  EXPECT_LE(DirectValue(QStringLiteral("SELECT INTEREST_CHRG_ID FROM C_DETAILS WHERE ID = %1").arg(second)).toInt(), 0);
  Server->Control("script-clear");

  // A zero interest writes nothing and links nothing.
  EXPECT_EQ(Interest(QStringLiteral("0{#}1{#}%1{#}-1{#}{#}").arg(second)), QStringLiteral("0.0000"));
  EXPECT_EQ(InterestRows(second), 0);
}

// Over many charges: mode "1" charges the paid charge of the payer once
// (its line printed with template "2"/7), a second run adds nothing; mode
// "2" lists the arrears up to the day, the unpaid charge with its interest
// to that day ("2"/8); a payer list that is no list of numbers is refused.
TEST_P(ChargeInterestServerTest, OverTheChargesOfThePayersAndTheirArrears) {
  Direct(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD = 9103"));
  DirectOk(QStringLiteral("INSERT INTO C_CHRG_TYPE_MAIN (CD, NME, INCOME, INTEREST_APPLY) VALUES (9103, 'Z odsetkami', "
                          "'%1', '%1')")
               .arg(True()));
  const auto types = qScopeGuard([this] { Direct(QStringLiteral("DELETE FROM C_CHRG_TYPE_MAIN WHERE CD = 9103")); });
  const int payer = Student(QString());
  const int paid = BaseCharge(payer);
  // The paid charge is moved to type 9103, which has INTEREST_APPLY set, so that the run over many
  // charges takes it in.
  DirectOk(QStringLiteral("UPDATE C_DETAILS SET CHRG_TYPE = 9103 WHERE ID = %1").arg(paid));
  DirectOk(QStringLiteral("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, DATE_TO, DATE_INTEREST, "
                          "DESCR, PAYED) VALUES (1, %1, 9103, 500, 500, '2014-12-31', '2015-01-01', 'Zaległa', '%2')")
               .arg(payer)
               .arg(Postgres() ? QStringLiteral("f") : QStringLiteral("N")));
  const int unpaid =
      DirectValue(QStringLiteral("SELECT MAX(ID) FROM C_DETAILS WHERE WHO = 1 AND WHO_ID = %1").arg(payer)).toInt();
  const auto chooser = qScopeGuard([] { SetReportsChooserFactory(nullptr); });
  QStringList printed;
  // The factory is called when a report is about to be printed, and that is the moment to read the
  // INTR_ variables: they are removed after the run. A line holds the template and then one list
  // per variable, with the values of several charges joined by ';'.
  SetReportsChooserFactory([&](TComponent*, const QString& AType, const QString& ASubtype, bool) {
    QStringList line{AType + u'/' + ASubtype};
    for (const char* name : {"INTR_AMOUNT", "INTR_DAYS", "INTR_BASE_AMOUNT", "INTR_BASE_CHRG_TYPE"})
      if (TVariable* v = TVariableCUBE::Instance().FindVariable(QLatin1String(name)))
        line << v->SL->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).join(u';');
    printed << line.join(u'|');
    return std::unique_ptr<IReportsChooser>(new TSilentReportsChooser());
  });
  const QString charge = QStringLiteral("all{#}1{#}0{#}-1{#}1{#}%1").arg(payer);
  // The period covers the whole year, but interest on the paid charge stops at its payment on
  // 2015-04-11. That is why the printed line has 100 days and 35,62.
  LastPluginParams() = QStringLiteral("2015-01-01{#}2015-12-31{#}");
  QString amount;
  Msgs->Clear();
  EXPECT_TRUE(TOOL_RunPlugin(1, Plugin, 9102, charge, QString(), -1, amount)) << Msgs->Boxes().join(u'|').toStdString();
  ASSERT_EQ(InterestRows(paid), 1);
  EXPECT_EQ(InterestRows(unpaid), 0);
  EXPECT_EQ(printed, QStringList{"2/7|35,62|100|1000,00|9103"});
  EXPECT_TRUE(TVariableCUBE::Instance().FindVariable(QStringLiteral("INTR_AMOUNT")) == nullptr) << "the group is removed";
  Msgs->Clear();
  EXPECT_FALSE(TOOL_RunPlugin(1, Plugin, 9102, charge, QString(), -1, amount)) << "nothing left to charge";
  EXPECT_EQ(InterestRows(paid), 1);
  EXPECT_EQ(Msgs->Of(QStringLiteral("info")), QStringList{"Nie dodano do bazy danych żadnych odsetek/kar umownych."})
      << Msgs->Boxes().join(u'|').toStdString();

  printed.clear();
  LastPluginParams() = QStringLiteral("2015-04-11{#}");
  // Mode "2" takes a single day instead of a period. Up to 2015-04-11 the unpaid 500 also has 100
  // days: 500 x 13 % x 100 / 365 = 17.81, listed beside the 35,62 of the other charge.
  EXPECT_TRUE(TOOL_RunPlugin(1, Plugin, 9102, QStringLiteral("all{#}2{#}1{#}%1").arg(payer), QString(), -1, amount))
      << Msgs->Boxes().join(u'|').toStdString();
  EXPECT_EQ(printed, QStringList{"2/8|35,62;17,81|100;100|1000,00;500,00|9103;9103"});
  EXPECT_EQ(InterestRows(unpaid), 0) << "the arrears charge nothing";

  Msgs->Clear();
  EXPECT_FALSE(TOOL_RunPlugin(1, Plugin, 9102, QStringLiteral("all{#}2{#}1{#}%1) OR (1=1").arg(payer), QString(), -1,
                              amount));
  EXPECT_EQ(Msgs->Of(QStringLiteral("error")), QStringList{"Błąd podczas wykonywania wtyczki ODSETKI !"});
}

// The derived fixture is a test suite of its own for GoogleTest and needs its own instantiation.
// Bool() runs its tests twice, with false and with true, which selects the database.
INSTANTIATE_TEST_SUITE_P(Db, ChargeInterestServerTest, ::testing::Bool(), LoggedInTest::Name);

INSTANTIATE_TEST_SUITE_P(Db, ChargePluginsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
