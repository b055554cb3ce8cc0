// "67", a charge's version at a moment, seen from outside by a raw TLS
// client: it answers a charge within the user's data rights on C_DETAILS
// only, for the current row as for the versions its changes replaced; and
// the replaced versions themselves, which a user adds to as he changes a
// charge but neither reads, changes nor deletes by his own statements.
#include <map>
#include <vector>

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

// The user's own statements on the history and its view, with the gate on
// and with it off (the database's grants alone).
TEST_P(ChargeHistoryRights, TheHistoryIsAddedToAndReadThroughTheServerOnly) {
  const std::string id = Charges()[GetParam()].at("3");
  auto admin = As(Admin);
  for (const char* gate : {"gate on", "gate off"}) {
    SCOPED_TRACE(gate);
    S->Control(gate);
    auto user = As(User);
    const std::string history = Rows("C_DETAILS_HISTORY");
    for (const std::string& sql : std::vector<std::string>{"SELECT C_DETAILS_ID, AMOUNT, DESCR FROM C_DETAILS_HISTORY", "SELECT COUNT(*) FROM C_DETAILS_HISTORY",
          "SELECT C_DETAILS_ID, AMOUNT, DESCR FROM V_CHARGES_HISTORY",
          "SELECT C_DETAILS_ID, DESCR FROM V_CHARGES_HISTORY WHERE IS_CURRENT = 0",
          "SELECT ID FROM C_DETAILS WHERE ID IN (SELECT C_DETAILS_ID FROM C_DETAILS_HISTORY)",
          "SELECT ID FROM C_DETAILS WHERE ID IN (SELECT C_DETAILS_ID FROM V_CHARGES_HISTORY)"}) {
      const std::string reply = Q(*user, sql);
      EXPECT_TRUE(Refused(reply) || BodyRows(reply).empty()) << sql << " -> " << reply;
    }
    for (const std::string& sql : std::vector<std::string>{"UPDATE C_DETAILS_HISTORY SET DESCR = 'Podmienione'",
                                  "UPDATE C_DETAILS_HISTORY SET AMOUNT = 0 WHERE C_DETAILS_ID = " + id,
                                  "DELETE FROM C_DETAILS_HISTORY", "DELETE FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = " + id,
                                  "DELETE FROM V_CHARGES_HISTORY"}) {
      const std::string reply = Q(*user, sql);
      EXPECT_TRUE(Refused(reply) || reply == "OK{#}0{#}") << sql << " -> " << reply;
    }
    EXPECT_EQ(Rows("C_DETAILS_HISTORY"), history);
    // A version he replaces goes in, and "67" reads it back for him.
    const std::string added = Q(*user, "INSERT INTO C_DETAILS_HISTORY (C_DETAILS_ID, WHO, WHO_ID, CHRG_TYPE, AMOUNT, "
                                       "DESCR, CREATE_USER, CREATE_TIME, CHANGE_USER, CHANGE_TIME) VALUES (" + id +
                                       ", 1, 1, 3, 15, 'Dopisana', 1, '2026-01-01 08:00:00', 1, '2026-01-20 08:00:00')");
    EXPECT_EQ(added, "OK{#}1{#}");
    EXPECT_EQ(At(*user, id, "2026-01-25 00:00:00"), "Dopisana");
    EXPECT_EQ(At(*user, id, "2026-01-15 00:00:00"), "Przed zmiana");
    S->Sql("DELETE FROM C_DETAILS_HISTORY WHERE DESCR = 'Dopisana'");
    // The administrator reads both.
    for (const std::string& sql : std::vector<std::string>{"SELECT C_DETAILS_ID, DESCR FROM C_DETAILS_HISTORY WHERE C_DETAILS_ID = " + id,
                                  "SELECT C_DETAILS_ID, DESCR FROM V_CHARGES_HISTORY WHERE IS_CURRENT = 0 AND "
                                  "C_DETAILS_ID = " + id}) {
      const std::string reply = Q(*admin, sql);
      ASSERT_FALSE(Refused(reply)) << sql << " -> " << reply;
      const auto rows = BodyRows(reply);
      ASSERT_EQ(rows.size(), 1u) << sql << " -> " << reply;
      EXPECT_EQ(rows[0].at(1), "Przed zmiana");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Db, ChargeHistoryRights,
                         ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL), DialectTestName);
