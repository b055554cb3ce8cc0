// Group operations of the recruitment window on both databases: the
// acceptance marking (the accepted-candidate event only for rows that
// become accepted, IS_ENR_ACCEPTED rewritten for every row of each
// candidate), contract numbers only where none is, CEM numbers in name
// order from a first number, and the warnings without a selection.

#include "Components/grids/LigGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "recruitment/operations/taEnrGroupOps.h"
#include "recruitment/operations/taEnrOperations.h"
#include "recruitment/window/taEnrollment.h"
#include "tests/recruitment/RecruitmentServerFixture.h"
#include "tests/security/SearchBarCheck.h"

namespace {

// Four rows of three candidates in a vector of their own (branch, study
// type and system 8): 8001 accepted, 8002 with two rows, 8003 with a
// contract number.
class GroupOpsServerTest : public RecruitmentServerTest {
protected:
  void SetUp() override {
    RecruitmentServerTest::SetUp();
    if (HasFatalFailure()) return;
    InstallEnrOperations();
    Clean();
    const auto add = [&](const char* AForename, const char* ANumber, bool AAccepted, const char* AContract) {
      DirectOk(QStringLiteral("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FORENAME, SEX, FAC, MJR, BRANCH, STYP, SSYS, "
                              "REC_KIND, PESEL, ENR_CAND_NO, ENR_SEM, ENR_RECR, ENR_ACCEPTED, IS_ENR_ACCEPTED, TD_CONTRACT_NO) "
                              "VALUES (1, 0, 1, 'Grupowa', '%1', 'K', 1, 1, 8, 8, 1, 3, '9801010%2', '%2', 20251, 1, %3, "
                              "%3, %4)")
                   .arg(QLatin1String(AForename), QLatin1String(ANumber), Bool(AAccepted),
                        AContract ? QStringLiteral("'%1'").arg(QLatin1String(AContract)) : QStringLiteral("NULL")));
    };
    add("Alicja", "8001", true, nullptr);
    add("Bogna", "8002", false, nullptr);
    add("Bogna", "8002", false, "");
    add("Celina", "8003", false, "U-1");
  }
  void TearDown() override {
    if (Window) Window->Free();
    Window = nullptr;
    EnrOperationsHook = nullptr;
    Clean();
    RecruitmentServerTest::TearDown();
  }
  void Clean() {
    DirectOk("DELETE FROM E_STUDENTS WHERE NAME = 'Grupowa'");
    DirectOk("DELETE FROM G_SIGNALS WHERE SIGNAL_CD = 2");
  }
  QString Bool(bool AValue) const {
    return Postgres() ? (AValue ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) : (AValue ? QStringLiteral("'T'") : QStringLiteral("'N'"));
  }
  QList<TEnrAcceptRow> Read() {
    QList<TEnrAcceptRow> out;
    for (const QString& r : DirectRows("SELECT ID, ENR_ACCEPTED, ENR_SEM, ENR_CAND_NO FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID")) {
      const QStringList c = r.split(u'|');
      out << TEnrAcceptRow{c.value(0), c.value(1), c.value(2), c.value(3)};
    }
    return out;
  }
  TfrmEnrollment* Window = nullptr;
};

TEST_P(GroupOpsServerTest, AcceptedMarkingRaisesTheEventOnlyForNewlyAcceptedRows) {
  const QList<TEnrAcceptRow> rows = Read();
  ASSERT_EQ(rows.size(), 4);
  struct TCase {
    const char* Name;
    QList<TEnrAcceptRow> Rows;
    bool Value;
    QStringList Signalled;  // the IDs the events name
    QStringList After;      // ENR_CAND_NO|ENR_ACCEPTED|IS_ENR_ACCEPTED by ID
  };
  const QString t = True(), f = Postgres() ? "f" : "N";
  const std::vector<TCase> cases{
      {"one row of 8002 accepted: both its rows count as accepted, no event for 8001",
       {rows[0], rows[1]},
       true,
       {rows[1].ID},
       {"8001|" + t + "|" + t, "8002|" + t + "|" + t, "8002|" + f + "|" + t, "8003|" + f + "|" + f}},
      {"all not accepted: no event", Read(), false, {}, {"8001|" + f + "|" + f, "8002|" + f + "|" + f, "8002|" + f + "|" + f, "8003|" + f + "|" + f}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearLog();
    ASSERT_TRUE(EnrMarkAccepted(c.Rows, c.Value, "Oznaczanie"));
    QStringList signalled;
    for (const TLogged& l : Log("41")) signalled << l.Body.section("{#}", 2, 2).trimmed();
    EXPECT_EQ(signalled, c.Signalled);
    EXPECT_EQ(DirectRows("SELECT ENR_CAND_NO, ENR_ACCEPTED, IS_ENR_ACCEPTED FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"), c.After);
  }
  // All rows again after the clearing: every row of 8001 to 8003 that was
  // not accepted raises one event.
  ClearLog();
  ASSERT_TRUE(EnrMarkAccepted(Read(), true, "Oznaczanie"));
  EXPECT_EQ(Log("41").size(), 4);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_SIGNALS WHERE SIGNAL_CD = 2"), "5");
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(GroupOpsServerTest, ContractNumbersOnlyWhereNoneIsAndCemNumbersInNameOrder) {
  ASSERT_TRUE(EnrMakeContractNumbers("NAME = 'Grupowa'"));
  const QString year = QString::number(QDate::currentDate().year());
  EXPECT_EQ(DirectRows("SELECT FORENAME, TD_CONTRACT_NO FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"),
            QStringList({"Alicja|11198010108001" + year, "Bogna|11198010108002" + year, "Bogna|11198010108002" + year,
                         "Celina|U-1"}));
  // CEM numbers from 100: by name, then the overwriting and the keeping.
  DirectOk("UPDATE E_STUDENTS SET ENR_CEMNO = '7' WHERE NAME = 'Grupowa' AND FORENAME = 'Celina'");
  EXPECT_EQ(EnrGiveCemNumbers("NAME = 'Grupowa'", 100, false), 3);
  EXPECT_EQ(DirectRows("SELECT FORENAME, ENR_CEMNO FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"),
            QStringList({"Alicja|100", "Bogna|101", "Bogna|102", "Celina|7"}));
  EXPECT_EQ(EnrGiveCemNumbers("NAME = 'Grupowa' AND FORENAME <> 'Alicja'", 200, true), 3);
  EXPECT_EQ(DirectRows("SELECT ENR_CEMNO FROM E_STUDENTS WHERE NAME = 'Grupowa' ORDER BY ID"),
            QStringList({"100", "200", "201", "202"}));
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join('\n').toStdString();
}

TEST_P(GroupOpsServerTest, TheMenuItemsWarnWithoutASelection) {
  Window = Make<TfrmEnrollment>(nullptr);
  UiTest::ShowAndWait(Window);
  TLigGrid* g = Window->gCandidates;
  g->SetSQL_Filter("(REC_KIND in (3,103)) and NAME = 'Grupowa'");
  g->Refresh();
  SettleGrid(g);
  const std::pair<const char*, const char*> items[] = {
      {"mniEnrAccepted", "Operacja wymaga zaznaczenia przynajmniej [b]jednego[/b] rekordu."},
      {"mniGroupContractNo", "Proszę zaznaczyć kandydatów do uzupełnienia numerów omów."},
      {"mniGroupCEMAdd", "Proszę zaznaczyć kandydatów do uzupełnienia numerów CEM."},
  };
  for (const auto& [name, warning] : items) {
    SCOPED_TRACE(name);
    Msgs->Clear();
    auto* mi = dynamic_cast<TMenuItem*>(Window->FindComponent(name));
    ASSERT_NE(mi, nullptr);
    EXPECT_TRUE(mi->Enabled());
    mi->OnClick(mi);
    EXPECT_EQ(Msgs->Of("warning"), QStringList({QString::fromUtf8(warning)}));
  }
  // Contract numbers for a selected row, asked first.
  g->SelectedRows->Add(DirectValue("SELECT MIN(ID) FROM E_STUDENTS WHERE NAME = 'Grupowa'"));
  g->DoSelectedRowsChanged();
  Msgs->Answers = {true};
  auto* mi = dynamic_cast<TMenuItem*>(Window->FindComponent("mniGroupContractNo"));
  mi->OnClick(mi);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM E_STUDENTS WHERE NAME = 'Grupowa' AND TD_CONTRACT_NO LIKE '111%'"), "1");
}

INSTANTIATE_TEST_SUITE_P(Db, GroupOpsServerTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
