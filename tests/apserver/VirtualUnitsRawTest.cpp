// "52", the virtual classes of a semester, seen from outside by a raw TLS
// client logged in as an ordinary account: no text of the request but the
// semester's number and the two flag characters reaches a statement, a
// semester the dictionary lacks is refused, and nothing is written by a
// refused request; a link that has not logged in is refused too. A proper
// request gathers the semester's manual entries.
#include <map>
#include <vector>

#include "apserver/Security.h"
#include "tests/apserver/RawAccounts.h"

using TDialect = TServerFixture::TDialect;

namespace {

class VirtualUnitsRaw : public TRawAccountsTest {
protected:
  void SetUp() override {
    TRawAccountsTest::SetUp();
    auto& made = Accounts()[GetParam()];
    if (made.Login.empty()) {
      const std::string password = apserver::RandomPassword(12);
      S->Sql("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE, SETUP, VER_TEMPL_CD) SELECT 'V_DZIEKANAT', '" +
             apserver::MakePasswordKey(password) + "', 0, 'poczatek', MIN(CD) FROM DIC_ACCTEMPL WHERE KIND = 0");
      made = {"V_DZIEKANAT", password, {}};
    }
    User = made;
  }
  static std::map<TDialect, TAccount>& Accounts() {
    static std::map<TDialect, TAccount> a;
    return a;
  }
  // What the refused requests must leave as it was.
  std::string State() {
    return S->Sql("SELECT ID, SEM, CODE, IS_VIRTUAL, NSTUD FROM D_UNITS ORDER BY ID") +
           S->Sql("SELECT ID, UTS_CD FROM D_COURSES ORDER BY ID");
  }

  TAccount User;
};

}  // namespace

TEST_P(VirtualUnitsRaw, OnlyANumberAndTwoFlagsReachTheStatements) {
  const std::string no = Fb() ? "'N'" : "false";
  S->Sql("INSERT INTO D_COURSES (UTS_CD, SEM, DEL, OFR_CD, FRM_CD, UNV, ALBUM, DEGNO, FAC, HR) VALUES (NULL, 20251, " + no +
         ", 'PRK01', 2, 1, 100270, 1, 1, 20)");
  auto user = As(User);
  const std::string before = State();
  for (const char* body : {"20251 OR 1=1{#}T{#}N", "20251{#}T' OR '1'='1{#}N", "20251{#}T{#}N) OR (1=1",
                           "20251;DELETE FROM D_UNITS{#}T{#}N", "20251{#}X{#}N", "20251{#}T", "{#}T{#}N", "",
                           "99999{#}T{#}N", "-20251{#}T{#}T"}) {
    SCOPED_TRACE(body);
    EXPECT_TRUE(Refused(user->Request("52", body).Text()));
    EXPECT_EQ(State(), before);
  }
  // A link that has not logged in.
  TRawLink stranger(S->Host(), S->Port(), S->CaFile());
  ASSERT_TRUE(stranger.Connect());
  EXPECT_TRUE(Refused(stranger.Request("52", "20251{#}T{#}T").Text()));
  EXPECT_EQ(State(), before);

  // The proper request: the new entry gets its course's virtual class.
  const std::string reply = user->Request("52", "20251{#}T{#}T").Text();
  ASSERT_FALSE(Refused(reply)) << reply;
  const auto fields = BodyFields(reply);
  ASSERT_GE(fields.size(), 3u) << reply;
  EXPECT_GE(std::stoi(fields[1]), 1) << reply;
  EXPECT_GE(std::stoi(fields[2]), 1) << reply;
  const auto rows = BodyRows(S->Sql("SELECT U.CODE FROM D_COURSES C JOIN D_UNITS U ON U.SEM = C.SEM AND U.CODE = C.UTS_CD "
                                    "WHERE C.SEM = 20251 AND C.OFR_CD = 'PRK01' AND C.FRM_CD = 2 AND U.IS_VIRTUAL = " +
                                    std::string(Fb() ? "'T'" : "true")));
  EXPECT_EQ(rows.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Db, VirtualUnitsRaw, ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL), DialectTestName);
