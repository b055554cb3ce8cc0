// The dictionary variables the templates read, published from the demo
// dictionaries on both databases.

#include "dictionaries/DataModel.DicLibrary.h"
#include "printouts/engine/VariableCUBE.h"
#include "shell/tools/taReportDictionaries.h"
#include "tests/support/LoggedInFixture.h"

namespace {

// Changes some rows of two demo dictionaries, publishes the report dictionaries and reads them
// back variable by variable. SetUp writes the rows by direct SQL and then refreshes the
// dictionaries, the test calls BuildVarDicForReports, and Item looks up one code in a published
// variable. The order matters, because several expected texts come from the rows added here.
class ReportDictionariesServerTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function; without this check the SQL
    // below would still run.
    if (HasFatalFailure()) return;
    // Codes 1 and 2 stay as they are; 3 to 5 are added below, which fixes the expected talent
    // points at 30, 30, 25, 20 and 0.
    DirectOk("DELETE FROM DIC_SCHOOLMARK WHERE CD > 2");
    DirectOk("INSERT INTO DIC_SCHOOLMARK (CD, IDX, SHT, NME, VAL, PTS) VALUES (3, 3, '4+', 'dobry plus', 4, 70)");
    DirectOk("INSERT INTO DIC_SCHOOLMARK (CD, IDX, SHT, NME, VAL, PTS) VALUES (4, 4, '3', 'dostateczny', 3, 50)");
    DirectOk("INSERT INTO DIC_SCHOOLMARK (CD, IDX, SHT, NME, VAL, PTS) VALUES (5, 5, '2', 'niedostateczny', 2, 0)");
    DirectOk("DELETE FROM DIC_TCHENG WHERE CD = 6");
    // The points are stored as text with a dot, and the published variable is expected to show
    // "12,5" with a comma.
    DirectOk("INSERT INTO DIC_TCHENG (CD, IDX, SHT, NME, PNS) VALUES (6, 6, 'lekt.', 'lektor', '12.5')");
    TTDictionary::Refresh();
  }
  void TearDown() override {
    TTDictionary::Refresh();
    LoggedInTest::TearDown();
  }
  // Names, codes and shortcuts of a published dictionary, from its item
  // of code ACode; empty lists when there is no such variable.
  struct TItem {
    QString Name, Short;
  };
  TItem Item(const char* AVariable, const QString& ACode) {
    const TVariable* v = VariableCUBE().FindVariable(AVariable);
    if (!v) return {"<none>", "<none>"};
    // The lists run in parallel by index; where the list of shortcuts is shorter, the shortcut is
    // empty.
    for (int i = 0; i < v->SL_CD->Count(); ++i)
      if ((*v->SL_CD)[i] == ACode) return {(*v->SL)[i], i < v->SL_SHT->Count() ? (*v->SL_SHT)[i] : QString()};
    return {"<no code>", "<no code>"};
  }
};

TEST_P(ReportDictionariesServerTest, PublishedVariablesOfTheDemoDictionaries) {
  BuildVarDicForReports();
  const struct {
    const char* Variable;
    QString Code, Name, Short;
  } cases[] = {
      {"PDIC_SCHOOLMARK", "2", "bardzo dobry", "5"},
      {"PDIC_SCHOOLMARK_TALENT", "1", "30", "30"},
      {"PDIC_SCHOOLMARK_TALENT", "2", "30", "30"},
      {"PDIC_SCHOOLMARK_TALENT", "3", "25", "25"},
      {"PDIC_SCHOOLMARK_TALENT", "4", "20", "20"},
      {"PDIC_SCHOOLMARK_TALENT", "5", "0", "0"},
      {"PDIC_SCHOOLMARK_PTS", "2", "85,5", "85,5"},
      {"PDIC_TCHENG", "1", "profesor", "prof."},
      {"PDIC_TCHENG_PNS", "6", "12,5", "12,5"},
      {"PDIC_TCHENG_PNS", "4", "180,5", "180,5"},
      {"PDIC_LABS", "0", " ", " "},
      {"PDIC_LABS", "1", "Laboratorium komputerowe", "Laboratorium komputerowe"},
      {"DIC_ACCEPTCOND", "1", "Konkurs świadectw", "Certificate competition"},
      {"DIC_ACCEPTCOND_GER", "1", "Zeugniswettbewerb", "Zeugniswettbewerb"},
      {"DIC_QUALIF_FRA", "2", "master", "master"},
      {"DIC_COUNTRY_BY_SHT", "PL", "Polska", "Polska"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Variable) + " " + c.Code.toStdString());
    const TItem item = Item(c.Variable, c.Code);
    EXPECT_EQ(item.Name, c.Name);
    EXPECT_EQ(item.Short, c.Short);
  }
  EXPECT_EQ(Msgs->Boxes(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Db, ReportDictionariesServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
