// "67", a charge's version at a moment, seen from outside by a raw TLS
// client: it answers a charge within the user's data rights on C_DETAILS
// only, for the current row as for the versions its changes replaced.
#include <map>

#include "apserver/Security.h"
#include "tests/apserver/RawAccounts.h"

using TDialect = TServerFixture::TDialect;

namespace {

class ChargeHistoryRights : public TRawAccountsTest {
protected:
  void SetUp() override {
    TRawAccountsTest::SetUp();
    auto& made = Accounts()[GetParam()];
    if (made.empty()) {
      // An account of the demo template that reads charges of types 3 and 5.
      for (const char* login : {"H_OPLATY_3_5", "H_ADMIN"}) {
        const std::string password = apserver::RandomPassword(12);
        S->Sql(std::string("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE, SETUP, VER_TEMPL_CD) SELECT '") + login +
               "', '" + apserver::MakePasswordKey(password) + "', " + (login[2] == 'A' ? "1" : "0") +
               ", 'poczatek', CD FROM DIC_ACCTEMPL WHERE KIND = 0 AND SHT = 'R_CHRG_3_5'");
        made[login] = {login, password, {}};
      }
      // Two charges copied from a demo student's, of types 1 and 3, each
      // with one replaced version.
      for (const char* type : {"1", "3"}) {
        S->Sql(std::string("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, UNV, FAC, MJR, SEMNO, SEM, AMOUNT, "
                           "DATE_TO, DESCR, CREATE_USER, CREATE_TIME, CHANGE_USER, CHANGE_TIME) SELECT WHO, WHO_ID, "
                           "CHRG_TYPE, UNV, FAC, MJR, SEMNO, SEM, 20, DATE_TO, 'Po zmianie', 1, "
                           "'2026-01-01 08:00:00', 1, '2026-02-01 08:00:00' FROM C_DETAILS WHERE WHO = 1 AND "
                           "WHO_ID = 1 AND CHRG_TYPE = ") +
               type + " AND CREATE_TIME IS NULL AND DESCR NOT LIKE '%(%'");
        const std::string id = BodyRows(S->Sql(std::string("SELECT MAX(ID) FROM C_DETAILS WHERE CHRG_TYPE = ") + type))
                                   .at(0)
                                   .at(0);
        S->Sql("INSERT INTO C_DETAILS_HISTORY (C_DETAILS_ID, WHO, WHO_ID, CHRG_TYPE, AMOUNT, DESCR, CREATE_USER, "
               "CREATE_TIME, CHANGE_USER, CHANGE_TIME) SELECT ID, WHO, WHO_ID, CHRG_TYPE, 10, 'Przed zmiana', 1, "
               "CREATE_TIME, 1, CREATE_TIME FROM C_DETAILS WHERE ID = " + id);
        Charges()[GetParam()][type] = id;
      }
    }
    User = made["H_OPLATY_3_5"];
    Admin = made["H_ADMIN"];
  }
  static std::map<TDialect, std::map<std::string, TAccount>>& Accounts() {
    static std::map<TDialect, std::map<std::string, TAccount>> a;
    return a;
  }
  static std::map<TDialect, std::map<std::string, std::string>>& Charges() {
    static std::map<TDialect, std::map<std::string, std::string>> c;
    return c;
  }
  // The description of the charge's version at the moment; "refused" for
  // an error reply.
  static std::string At(TRawLink& ALink, const std::string& AId, const std::string& AMoment) {
    const std::string reply = ALink.Request("67", AId + "{#}" + AMoment + "{#}").Text();
    if (Refused(reply)) return "refused";
    const auto rows = BodyRows(reply);
    return rows.size() == 1 && rows[0].size() == 53 && rows[0][0] == AId ? rows[0][33] : "bad reply: " + reply;
  }

  TAccount User, Admin;
};

}  // namespace

TEST_P(ChargeHistoryRights, AChargeOutsideTheDataRightsHasNoVersion) {
  const auto& charges = Charges()[GetParam()];
  auto user = As(User);
  auto admin = As(Admin);
  const struct {
    const char* Type;
    bool Readable;
  } cases[] = {{"3", true}, {"1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Type);
    const std::string id = charges.at(c.Type);
    // What the user's own reads of the table show him.
    const std::string read = Q(*user, "SELECT ID FROM C_DETAILS WHERE ID = " + id);
    ASSERT_FALSE(Refused(read)) << read;
    ASSERT_EQ(BodyRows(read).size(), c.Readable ? 1u : 0u);
    for (const auto& [moment, descr] : {std::pair<std::string, std::string>{"2026-01-15 00:00:00", "Przed zmiana"},
                                        {"2026-02-15 00:00:00", "Po zmianie"}}) {
      SCOPED_TRACE(moment);
      EXPECT_EQ(At(*user, id, moment), c.Readable ? descr : "refused");
      EXPECT_EQ(At(*admin, id, moment), descr);
    }
    EXPECT_EQ(At(*admin, id, "2025-12-31 23:59:59"), "refused");
  }
  // Nothing but a number and a moment goes into the statement.
  for (const char* body : {"1 OR 1=1{#}2026-01-15{#}", "1{#}2026-01-15' OR '1'='1{#}", "1{#}{#}"})
    EXPECT_TRUE(Refused(admin->Request("67", body).Text())) << body;
}

INSTANTIATE_TEST_SUITE_P(Db, ChargeHistoryRights,
                         ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL), DialectTestName);
