// "67", a charge's version at a moment, seen from outside by a raw TLS
// client: it answers a charge within the user's data rights on C_DETAILS
// only, for the current row as for the versions its changes replaced; and
// the replaced versions themselves, which a user adds to as he changes a
// charge but neither reads, changes nor deletes by his own statements; and
// "66", the charges of a period from a JSON description, within the same
// rights and from known names only.
#include <functional>
#include <tuple>
#include <map>
#include <nlohmann/json.hpp>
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

namespace {

using TJson = nlohmann::json;

// A description of the two test charges' descriptions and amounts in the
// period; AChange changes it before it is sent.
std::string Description(const std::string& AFrom, const std::string& ATo, const std::vector<std::string>& AIds,
                        const std::function<void(TJson&)>& AChange = nullptr) {
  TJson ids = TJson::array();
  for (const std::string& id : AIds) ids.push_back(std::stoi(id));
  TJson d = {
      {"fields", {"c_details.id", "c_details.descr", "c_details.amount", "e_students.id", "*.to_pay", "*.interests"}},
      {"virtual_fields",
       {{{"name", "*.to_pay"}, {"definition", "select 1"}, {"post", true}, {"value", "0"}},
        {{"name", "*.interests"}, {"definition", "select 1"}, {"post", true}, {"value", "0"}}}},
      {"distinct", false},
      {"order", {"c_details.id"}},
      {"filters", {{{"c_details.who", 1}}, {{"c_details.id__in", ids}}}},
      {"tables",
       {{{"name", "v_charges_history"}, {"alias", "c_details"}},
        {{"name", "(select max(change_time) as change_time, id from v_charges_history group by id)"},
         {"alias", "c_history"},
         {"on", "c_history.id = c_details.id"},
         {"kind", "join"}},
        {{"name", "e_students"}, {"alias", "e_students"}, {"on", "1=1"}, {"kind", "left join"}}}},
      {"params", {{{"date_from", AFrom}}, {{"date_to", ATo}}, {{"charge_status", 0}}}}};
  if (AChange) AChange(d);
  return d.dump();
}

// The rows of "66" as "id descr amount" lines; "refused" for an error reply.
std::string Period(TRawLink& ALink, const std::string& ADescription) {
  const std::string reply = ALink.Request("66", ADescription + "{#}").Text();
  if (reply.rfind("ERROR{#}", 0) == 0) return "refused";
  if (reply.rfind("OK{#}", 0) != 0 || reply.size() < 8 || reply.substr(reply.size() - 3) != "{#}")
    return "bad reply: " + reply;
  std::string out;
  for (const TJson& row : TJson::parse(reply.substr(5, reply.size() - 8))) {
    for (const TJson& v : row) out += (v.is_null() ? std::string("null") : v.get<std::string>()) + " ";
    out.back() = '\n';
  }
  return out;
}

}  // namespace

TEST_P(ChargeHistoryRights, TheChargesOfAPeriodComeInTheirLastVersionWithinTheDataRights) {
  const auto& charges = Charges()[GetParam()];
  auto admin = As(Admin);
  // An account that reads the charges of type 3 and the students of a
  // faculty other than student 1's; a charge of type 3 of such a student,
  // with one replaced version, as the others.
  const std::string fac = BodyRows(S->Sql("SELECT FAC FROM E_STUDENTS WHERE ID = 1")).at(0).at(0);
  const std::string student =
      BodyRows(S->Sql("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND FAC <> " + fac)).at(0).at(0);
  const std::string otherFac = BodyRows(S->Sql("SELECT FAC FROM E_STUDENTS WHERE ID = " + student)).at(0).at(0);
  S->Sql("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) VALUES (66, 'Opłaty 3 wydziału', 'R_T66', 0)");
  S->Sql("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, CHRG_TYPES) SELECT a.CD, t.CD, 1, 1, " +
         otherFac + ", '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_T66' AND t.TABNAME = 'E_STUDENTS'");
  S->Sql("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, CHRG_TYPES) SELECT a.CD, t.CD, 4, '3' FROM "
         "DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_T66' AND t.TABNAME IN ('C_DETAILS', 'C_MAIN')");
  const std::string password = apserver::RandomPassword(12);
  S->Sql("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE, SETUP, VER_TEMPL_CD) SELECT 'H_T66', '" +
         apserver::MakePasswordKey(password) + "', 0, 'poczatek', CD FROM DIC_ACCTEMPL WHERE SHT = 'R_T66'");
  auto user = As(TAccount{"H_T66", password, {}});
  S->Sql("INSERT INTO C_DETAILS (WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, DATE_TO, DESCR, "
         "CREATE_USER, CREATE_TIME, CHANGE_USER, CHANGE_TIME) VALUES (1, " + student + ", 3, 20, 20, 0, "
         "'2026-01-20', 'Po zmianie', 1, '2026-01-01 08:00:00', 1, '2026-02-01 08:00:00')");
  const std::string readable =
      BodyRows(S->Sql("SELECT MAX(ID) FROM C_DETAILS WHERE WHO_ID = " + student)).at(0).at(0);
  S->Sql("INSERT INTO C_DETAILS_HISTORY (C_DETAILS_ID, WHO, WHO_ID, CHRG_TYPE, AMOUNT, AMOUNT_TOTAL, AMOUNT_PAYED, "
         "DATE_TO, DESCR, CREATE_USER, CREATE_TIME, CHANGE_USER, CHANGE_TIME) SELECT ID, WHO, WHO_ID, CHRG_TYPE, 10, "
         "10, 4, DATE_TO, 'Przed zmiana', 1, CREATE_TIME, 1, CREATE_TIME FROM C_DETAILS WHERE ID = " + readable);
  // Student 1 lies outside the user's rights, his charges with him.
  const std::string hidden = charges.at("3"), other = charges.at("1");
  const std::vector<std::string> all3{other, hidden, readable};
  // The version of January, then the one of February (changed after January).
  for (const auto& [to, descr, toPay] :
       {std::tuple<std::string, std::string, std::string>{"2026-01-31", "Przed zmiana", "6"},
        {"2026-02-28", "Po zmianie", "20"}}) {
    SCOPED_TRACE(to);
    const std::string every = Period(*admin, Description("2026-01-01", to, all3));
    const std::string own = Period(*user, Description("2026-01-01", to, all3));
    for (const std::string& id : all3) EXPECT_NE(every.find(id + " " + descr + " "), std::string::npos) << every;
    // The amount, the student, what is left to pay by the period's end, no interest.
    EXPECT_EQ(own, readable + " " + descr + " " + (descr == "Po zmianie" ? "20" : "10") + ".0000 " + student + " " +
                       toPay + ".0000 0\n");
  }
  // Nothing begun in the period: no rows.
  EXPECT_EQ(Period(*admin, Description("2025-01-01", "2025-12-31", all3)), "");

  // What is refused: names outside the fixed list, names with SQL in them,
  // values not of their column's kind, parameters it does not know (a
  // user's rights among them).
  const std::vector<std::pair<const char*, std::function<void(TJson&)>>> refused = {
      {"unknown table", [](TJson& d) { d["tables"].push_back({{"name", "g_users"}, {"alias", "g_users"},
                                                              {"on", "1=1"}, {"kind", "left join"}}); }},
      {"table under a known alias", [](TJson& d) { d["tables"][2]["name"] = "g_users"; }},
      {"unknown column", [](TJson& d) { d["fields"].push_back("e_students.passkey"); }},
      {"column of a table not joined", [](TJson& d) { d["fields"].push_back("c_usersacc.number"); }},
      {"SQL in a field", [](TJson& d) { d["fields"].push_back("c_details.id, (select passkey from g_users)"); }},
      {"SQL in a filter", [](TJson& d) { d["filters"].push_back({{"c_details.id) or (1=1", 1}}); }},
      {"SQL in an order", [](TJson& d) { d["order"].push_back("c_details.id; delete from c_details"); }},
      {"unknown operator", [](TJson& d) { d["filters"].push_back({{"c_details.id__like", 1}}); }},
      {"unknown computed field", [](TJson& d) { d["fields"].push_back("*.passkey"); }},
      {"a text for a number", [](TJson& d) { d["filters"].push_back({{"c_details.who", "1 or 1=1"}}); }},
      {"a date that breaks out", [](TJson& d) { d["params"][1]["date_to"] = "2026-01-31' or '1'='1"; }},
      {"another user's rights", [](TJson& d) { d["params"].push_back({{"templ_cd", 1}}); }},
      {"a member of the wrong kind", [](TJson& d) { d["distinct"] = "yes"; }},
      {"a table's name of the wrong kind", [](TJson& d) { d["tables"][2]["kind"] = 1; }},
      {"not JSON", nullptr},
  };
  for (const auto& [what, change] : refused) {
    SCOPED_TRACE(what);
    const std::string text = change ? Description("2026-01-01", "2026-01-31", all3, change) : "{\"fields\": [";
    EXPECT_EQ(Period(*admin, text), "refused");
    EXPECT_EQ(Period(*user, text), "refused");
  }
  // A value that tries to break out of its literal is a value: bound, it
  // matches nothing.
  EXPECT_EQ(Period(*admin, Description("2026-01-01", "2026-01-31", all3, [](TJson& d) {
              d["filters"].push_back({{"c_details.descr", "x' or '1'='1"}});
            })),
            "");
  // A parameter in braces stands for its value.
  const std::string byParam = Period(*admin, Description("2026-01-01", "2026-01-31", all3, [](TJson& d) {
    d["filters"].push_back({{"c_details.date_to__lte", "{{ param.date_to }}"}});
  }));
  EXPECT_FALSE(byParam == "refused" || byParam.rfind("bad reply", 0) == 0) << byParam;
}

INSTANTIATE_TEST_SUITE_P(Db, ChargeHistoryRights,
                         ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL), DialectTestName);
