// The user functions window's pages and group assignment against the
// stand-in server on both databases, through the real user-functions
// gateway: a page holds whole persons, so more view rows than a page never
// split a person's functions; a group assignment skips what is held.
#include "tests/support/LoggedInFixture.h"

#include "middletier/Gateway.G.UserFunctions.Factory.h"
#include "platform/core/SysUtils.h"
#include "security/User.Functions.Pages.h"

#include <set>

namespace {

// Reads persons with their functions in pages, turns them into the reply text, and assigns
// functions to groups. The gateway under test does the work, while Assign and Held set up and
// count rows through direct SQL. The page test walks the pages as a grid would, building each
// start condition from the last person of the page before. All rows belong to students 101 to 300,
// the range TearDown clears, so a new test has to stay within it.
class UserFunctionsTest : public LoggedInTest {
protected:
  void SetUp() override {
    LoggedInTest::SetUp();
    Gateway = TUserFunctionsGatewayFactory::GetGateway();
    // A failed ASSERT in SetUp keeps the test body from running with a null gateway.
    ASSERT_NE(Gateway, nullptr);
  }
  void TearDown() override {
    Direct("DELETE FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 1 AND WHO_ID BETWEEN 101 AND 300");
    LoggedInTest::TearDown();
  }
  // Functions 1 and 2 for the students AFrom..ATo.
  void Assign(int AFrom, int ATo) {
    // One insert per function copies all students of the range, so the row count is twice the
    // number of students. SELF_ONLY is a boolean on PostgreSQL and a letter on the other database.
    for (int f : {1, 2})
      DirectOk(QStringLiteral("INSERT INTO G_USERS_ASSIGNED_FUNCTION (WHO, WHO_ID, FUNCTION_ID, DUNV, DFAC, DINS, SELF_ONLY) "
                              "SELECT 1, ID, %1, 1, 0, 0, %2 FROM E_STUDENTS WHERE ID BETWEEN %3 AND %4")
                   .arg(f)
                   .arg(Postgres() ? "FALSE" : "'N'")
                   .arg(AFrom)
                   .arg(ATo));
  }
  int Held(const QString& AWhere) {
    return DirectValue("SELECT COUNT(*) FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = 1 AND " + AWhere).toInt();
  }
  std::shared_ptr<IUserFunctionsGateway> Gateway;
};

TEST_P(UserFunctionsTest, PagesHoldWholePersonsAcrossMoreViewRowsThanAPage) {
  Assign(101, 250);  // 150 persons, 300 view rows
  ASSERT_EQ(Held("WHO_ID BETWEEN 101 AND 250"), 300);
  std::set<TUserKey> seen;
  TRequestParams p;
  p.Filter = "WHO = 1 AND WHO_ID BETWEEN 101 AND 250";
  // The start condition below compares the same three columns in the same order. If the two
  // differed, persons would be skipped or repeated between pages.
  p.SetOrder("NAME, WHO, WHO_ID");
  p.RowsLimit = 100;
  p.TraversDown = true;
  bool ended = false;
  int pages = 0;
  // The limit of five stops the loop if the end is never reported.
  while (!ended && pages < 5) {
    std::vector<const TGenericFunctionalUser*> persons;
    const TFunctionalUsers page = ReadPersonsPage(*Gateway, p, persons, ended);
    ++pages;
    ASSERT_FALSE(persons.empty());
    // The limit of 100 counts persons, not view rows: 150 persons give pages of 100 and 50.
    // Counted in rows, the first page would hold only 50 persons.
    EXPECT_EQ(int(persons.size()), pages == 1 ? 100 : 50);
    for (const TGenericFunctionalUser* u : persons) {
      EXPECT_EQ(u->AssignedFunction.size(), 2) << u->UserKey.AsString().toStdString();
      // The insert fails for a key already seen, so a person given on two pages is caught here.
      EXPECT_TRUE(seen.insert(u->UserKey).second) << u->UserKey.AsString().toStdString();
    }
    // The next page starts after the last person, as the grid's keyset does.
    const TGenericFunctionalUser& last = *persons.back();
    // WHO and WHO_ID decide between equal names. Without them, namesakes of the last person would
    // be lost at the page border.
    p.StartCondition = QStringLiteral("(NAME > %1 or (NAME = %1 and (WHO > %2 or (WHO = %2 and WHO_ID > %3))))")
                           .arg(QuotedStr(last.Descriptor.Name))
                           .arg(last.UserKey.Who)
                           .arg(last.UserKey.WhoID);
    const QString text = PersonsPageText(persons, ended);
    EXPECT_EQ(text.count("{|}"), int(persons.size()));
    EXPECT_TRUE(text.endsWith(ended ? "NONEXT{#}" : "NEXT{#}"));
  }
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(seen.size(), 150u);
}

TEST_P(UserFunctionsTest, FunctionsOfAPersonAreGivenByCode) {
  TGenericFunctionalUser u(1, 101);
  // Given out of order, so that the order in the text must come from FunctionsText.
  for (int id : {3, 1, 2}) {
    TUserFunction f;
    f.ID = id;
    f.DidUnitVector.SetUniversity(1);
    f.OwnStatsOnly = id == 2;
    u.AssignedFunction << f;
  }
  const QString t = FunctionsText(u);
  EXPECT_TRUE(t.startsWith("1{#}1{#}")) << t.toStdString();
  EXPECT_EQ(t.count("{|}"), 3);
  EXPECT_LT(t.indexOf("2{#}1{#}"), t.indexOf("3{#}1{#}"));
  EXPECT_TRUE(t.endsWith("NONEXT{#}"));
}

TEST_P(UserFunctionsTest, GroupAssignmentSkipsWhatIsHeldWithoutAMessage) {
  QList<TGenericUser> persons;
  for (int id = 101; id <= 105; ++id) persons << TGenericUser(1, id);
  QList<TUserFunction> functions;
  for (int id : {1, 2}) {
    TUserFunction f;
    f.ID = id;
    f.DidUnitVector.SetUniversity(1);
    f.DidUnitVector.SetFaculty(0);
    f.DidUnitVector.SetInstitute(0);
    functions << f;
  }
  // The held row has the same unit vector as the functions assigned, 1, 0, 0, so it counts as the
  // same assignment.
  DirectOk(QStringLiteral("INSERT INTO G_USERS_ASSIGNED_FUNCTION (WHO, WHO_ID, FUNCTION_ID, DUNV, DFAC, DINS) VALUES (1, 103, 2, 1, 0, 0)"));
  Msgs->Clear();
  // Five persons times two functions make 10, less the one held: 9. The table then has all 10.
  EXPECT_EQ(AssignFunctions(*Gateway, persons, functions), 9);
  EXPECT_TRUE(Msgs->Boxes().isEmpty()) << Msgs->Boxes().join("\n").toStdString();
  EXPECT_EQ(Held("WHO_ID BETWEEN 101 AND 105"), 10);
  // Nothing new the second time.
  EXPECT_EQ(AssignFunctions(*Gateway, persons, functions), 0);
  EXPECT_EQ(Held("WHO_ID BETWEEN 101 AND 105"), 10);
}

INSTANTIATE_TEST_SUITE_P(Db, UserFunctionsTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
