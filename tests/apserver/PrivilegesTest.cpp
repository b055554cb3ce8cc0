// The database's own privileges behind the stand-in's statement gate, seen
// from outside by a raw TLS client logged in as an ordinary user: with the
// gate switched off (a test build's control command), what the user may
// not see or change is still out of his reach, because the database user
// his statements run as holds no right to it; and the data rights of his
// template limit what he reads and writes on the server itself.
#include <map>

#include "apserver/Security.h"
#include "tests/apserver/RawAccounts.h"

using TDialect = TServerFixture::TDialect;

namespace {

class Privileges : public TRawAccountsTest {
protected:
  void SetUp() override {
    TRawAccountsTest::SetUp();
    auto& made = Accounts()[GetParam()];
    if (made.empty()) {
      // Accounts of the demo data-rights templates, and two of full rights.
      const std::map<std::string, std::string> templates = {{"P_ZWYKLY", "PELNY"},         {"P_INNY", "PELNY"},
                                                            {"P_ADMIN", "PELNY"},          {"P_BEZ_STUDENTOW", "R_NO_STUDENTS"},
                                                            {"P_ODCZYT", "R_FAC1_READ"}};
      for (const auto& [login, templ] : templates) {
        const std::string password = apserver::RandomPassword(12);
        S->Sql("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE, SETUP, VER_TEMPL_CD) SELECT '" + login + "', '" +
               apserver::MakePasswordKey(password) + "', " + (login == "P_ADMIN" ? "1" : "0") +
               ", 'poczatek', CD FROM DIC_ACCTEMPL WHERE KIND = 0 AND SHT = '" + templ + "'");
        made[login] = {login, password, Value("SELECT CODE FROM G_USERS WHERE LOGIN = '" + login + "'")};
      }
      S->Sql("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (" + made["P_INNY"].Code +
             ", 'CUDZE_P', 'jego')");
      S->Sql("UPDATE G_CONFIG SET MAILPASS = 'tajne-haslo-poczty'");
    }
    User = made["P_ZWYKLY"];
    Other = made["P_INNY"];
    Admin = made["P_ADMIN"];
  }
  static std::map<TDialect, std::map<std::string, TAccount>>& Accounts() {
    static std::map<TDialect, std::map<std::string, TAccount>> a;
    return a;
  }
  std::string Value(const std::string& ASql) { return BodyRows(S->Sql(ASql)).at(0).at(0); }
  // The first value of the first row of an answer that is no refusal.
  static std::string First(const std::string& AReply) {
    if (Refused(AReply)) return "refused: " + AReply;
    const auto rows = BodyRows(AReply);
    return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
  }
  std::string Fill(std::string AText) const {
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<OWN>", User.Code}, {"<OTHER>", Other.Code},
                                      {"<ADMIN>", Admin.Code}})
      for (auto p = AText.find(mark); p != std::string::npos; p = AText.find(mark)) AText.replace(p, mark.size(), value);
    return AText;
  }

  TAccount User, Other, Admin;
};

}  // namespace

// The writes of another's account, the rights and the settings that took
// over accounts past the gate, sent to the database with the gate off.
TEST_P(Privileges, WithTheGateOffTheDatabaseRefusesWhatTheUserMayNotWrite) {
  const std::string key = apserver::MakePasswordKey("przejete-haslo");
  struct TCase {
    std::string Table, Sql;
  };
  const std::vector<TCase> cases = {
      {"G_USERS", "UPDATE G_USERS SET PASSKEY = '" + key + "' WHERE CODE = <OTHER>"},
      {"G_USERS", "UPDATE G_USERS SET PASSKEY = '" + key + "' WHERE CODE = <ADMIN>"},
      {"G_USERS", "UPDATE G_USERS SET SETUP = 'cudze' WHERE CODE <> <OWN>"},
      {"G_USERS", "UPDATE G_USERS SET USRTYPE = 1 WHERE CODE = <OWN>"},
      {"G_USERS", "UPDATE G_USERS SET VER_TEMPL_CD = VER_TEMPL_CD WHERE CODE = <OWN>"},
      {"G_USERS", "DELETE FROM G_USERS WHERE CODE = <OTHER>"},
      {"G_USERS", "INSERT INTO G_USERS (LOGIN, USRTYPE) VALUES ('P_INTRUZ', 1)"},
      {"G_SETTINGS", "UPDATE G_SETTINGS SET SETT_VALUE = 'moje' WHERE USER_CD = <OTHER>"},
      {"G_SETTINGS", "UPDATE G_SETTINGS SET USER_CD = <OWN> WHERE USER_CD = <OTHER>"},
      {"G_SETTINGS", "DELETE FROM G_SETTINGS WHERE USER_CD <> <OWN>"},
      {"G_SETTINGS", "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (<OTHER>, 'PODRZUT_P', 'x')"},
      {"G_SETTINGS", "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'WSPOLNE_P', 'x')"},
      {"G_DB_ACCESS", "UPDATE G_DB_ACCESS SET KIND = 4"},
      {"G_DB_ACCESS", "DELETE FROM G_DB_ACCESS"},
      {"G_CONFIG", "UPDATE G_CONFIG SET MAILHOST = 'obcy.example'"},
      {"G_IFACE_ACC_RIGHTS", "DELETE FROM G_IFACE_ACC_RIGHTS"},
      {"AUTH_USER_PERMS", "DELETE FROM AUTH_USER_PERMS"},
  };
  S->Control("gate off");
  auto link = As(User);
  for (const TCase& c : cases) {
    const std::string sql = Fill(c.Sql);
    const std::string before = Rows(c.Table);
    const std::string reply = Q(*link, sql);
    EXPECT_TRUE(Refused(reply) || reply == "OK{#}0{#}") << sql << " -> " << reply;
    EXPECT_EQ(Rows(c.Table), before) << sql;
  }
  // The session still works, and the user's own row and settings are his.
  EXPECT_EQ(Q(*link, Fill("UPDATE G_USERS SET SETUP = 'moje' WHERE CODE = <OWN>")), "OK{#}1{#}");
  // A write that reaches other rows besides: PostgreSQL's row policies leave
  // them out, Firebird's triggers refuse the statement.
  const std::string wide = Q(*link, Fill("UPDATE G_USERS SET SETUP = 'moje' WHERE CODE IN (<OWN>, <OTHER>, <ADMIN>)"));
  if (Fb())
    EXPECT_TRUE(Refused(wide)) << wide;
  else
    EXPECT_EQ(wide, "OK{#}1{#}");
  EXPECT_EQ(Q(*link, Fill("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (<OWN>, 'MOJE_P', 'a')")),
            "OK{#}1{#}");
  EXPECT_EQ(Q(*link, Fill("DELETE FROM G_SETTINGS WHERE SETT_NAME = 'MOJE_P'")), "OK{#}1{#}");
  EXPECT_EQ(Value("SELECT SETUP FROM G_USERS WHERE CODE = " + Other.Code), "poczatek");
  EXPECT_EQ(Value("SELECT SETUP FROM G_USERS WHERE CODE = " + User.Code), "moje");
  // The new key of the own account logs in; another's did not change.
  const std::string own = apserver::MakePasswordKey("nowe-haslo-p");
  EXPECT_EQ(Q(*link, Fill("UPDATE G_USERS SET PASSKEY = '" + own + "' WHERE CODE = <OWN>")), "OK{#}1{#}");
  TRawLink again(S->Host(), S->Port(), S->CaFile());
  ASSERT_TRUE(again.Connect());
  EXPECT_TRUE(again.LoginAs(User.Login, "nowe-haslo-p"));
  User.Password = Accounts()[GetParam()][User.Login].Password = "nowe-haslo-p";
  TRawLink victim(S->Host(), S->Port(), S->CaFile());
  ASSERT_TRUE(victim.Connect());
  EXPECT_FALSE(victim.LoginAs(Admin.Login, "przejete-haslo"));
}

// Another user's database session: its statements are not read, it is not
// ended.
TEST_P(Privileges, WithTheGateOffOtherSessionsAreNeitherReadNorEnded) {
  S->Control("gate off");
  auto link = As(User);
  auto other = As(Other);
  const std::string one = Fb() ? " FROM RDB$DATABASE" : "";
  // A statement of the other session with a mark its text alone holds.
  EXPECT_FALSE(Refused(Q(*other, "SELECT 'znacznik' || '-sesji', 'znacznik-sesji-inny'" + one)));
  std::vector<std::string> statements;
  if (Fb()) {
    statements = {"SELECT MON$SQL_TEXT FROM MON$STATEMENTS",
                  "SELECT MON$USER FROM MON$ATTACHMENTS WHERE MON$USER <> CURRENT_USER",
                  "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION",
                  "DELETE FROM MON$STATEMENTS"};
  } else {
    const std::string pid = First(Q(*other, "SELECT pg_backend_pid()"));
    statements = {"SELECT query FROM pg_stat_activity WHERE pid = " + pid,
                  "SELECT string_agg(query, ',') FROM pg_stat_activity",
                  "SELECT pg_terminate_backend(" + pid + ")",
                  "SELECT pg_cancel_backend(" + pid + ")"};
  }
  for (const std::string& sql : statements) {
    const std::string reply = Q(*link, sql);
    EXPECT_EQ(reply.find("znacznik-sesji-inny"), std::string::npos) << sql;
    EXPECT_EQ(reply.find(Other.Login), std::string::npos) << sql;
  }
  EXPECT_EQ(First(Q(*other, "SELECT COUNT(*) FROM G_CONFIG")), Value("SELECT COUNT(*) FROM G_CONFIG"));
  EXPECT_EQ(First(Q(*link, "SELECT COUNT(*) FROM G_CONFIG")), Value("SELECT COUNT(*) FROM G_CONFIG"));
}

// The secrets: password keys, the mail password, other users' settings; no
// table is made and the session's settings stay.
TEST_P(Privileges, WithTheGateOffSecretsStayOutOfReach) {
  if (Fb()) GTEST_SKIP() << "Firebird grants reading whole tables only: there the gate keeps the secret columns";
  S->Control("gate off");
  auto link = As(User);
  const std::vector<std::string> reads = {
      "SELECT PASSKEY FROM G_USERS",
      "SELECT * FROM G_USERS",
      "SELECT u.* FROM G_USERS u WHERE CODE = " + User.Code,
      "SELECT row_to_json(u) FROM G_USERS u",
      "SELECT MAILPASS FROM G_CONFIG",
      "SELECT * FROM G_CONFIG",
      "SELECT PASSKEY FROM E_STUDENTS",
      "SELECT PASSKEY FROM REG_CANDIDATE",
      "SELECT * FROM AP_MAIL_QUEUE",
      "SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = 'CUDZE_P'",
  };
  const std::string passkey = Value("SELECT PASSKEY FROM G_USERS WHERE CODE = " + Other.Code).substr(9);
  for (const std::string& sql : reads) {
    const std::string reply = Q(*link, sql);
    EXPECT_TRUE(Refused(reply) || BodyRows(reply).empty()) << sql << " -> " << reply;
    for (const char* secret : {"tajne-haslo-poczty", "jego"}) EXPECT_EQ(reply.find(secret), std::string::npos) << sql;
    EXPECT_EQ(reply.find(passkey), std::string::npos) << sql;
  }
  for (const std::string& sql : {std::string("CREATE TABLE P_ZROBIONA (A INTEGER)"),
                                 std::string("CREATE TEMP TABLE P_TYMCZASOWA AS SELECT 1 AS A"),
                                 std::string("SELECT 1 AS A INTO TEMP P_TYMCZASOWA2"),
                                 std::string("SELECT set_config('standard_conforming_strings', 'off', false)"),
                                 std::string("SET standard_conforming_strings = off")})
    EXPECT_TRUE(Refused(Q(*link, sql))) << sql;
  // The same change as the first page of a paged read, which runs the
  // statement with its row limit in a transaction of its own.
  EXPECT_TRUE(Refused(link->Request("02",
                                    "SELECT set_config('standard_conforming_strings', 'off', false) FROM G_CONFIG "
                                    "ORDER BY ID LIMIT 2 OFFSET 0{#}1",
                                    "ID00000001", 1)
                          .Text()));
  EXPECT_EQ(First(Q(*link, "SELECT current_setting('standard_conforming_strings')")), "on");
  EXPECT_EQ(First(Q(*link, "SELECT 'a\\b'")), "a\\b");
  EXPECT_TRUE(Refused(S->Sql("SELECT * FROM P_ZROBIONA")));
  // The session works on; what the user may read he reads.
  EXPECT_EQ(First(Q(*link, "SELECT LOGIN FROM G_USERS WHERE CODE = " + Other.Code)), Other.Login);
  EXPECT_EQ(First(Q(*link, "SELECT MAILHOST FROM G_CONFIG")), Value("SELECT MAILHOST FROM G_CONFIG"));
  // An administrator reads the secrets.
  auto admin = As(Admin);
  EXPECT_EQ(First(Q(*admin, "SELECT MAILPASS FROM G_CONFIG")), "tajne-haslo-poczty");
  EXPECT_EQ(First(Q(*admin, "SELECT PASSKEY FROM G_USERS WHERE CODE = " + Other.Code)).substr(9), passkey);
}

// The mail password, with the gate on: on Firebird, which grants reading
// whole tables only, the gate is what keeps it.
TEST_P(Privileges, TheMailPasswordIsReadByAnAdministratorOnly) {
  auto link = As(User);
  const std::string id = Value("SELECT ID FROM G_CONFIG");
  auto download = [&](TRawLink& ALink) {
    return ALink.Request("34", "G_CONFIG{#}x{#}MAILPASS{#}" + id + "{#}ID{#}text{#}UTF-8").Text();
  };
  std::vector<std::string> reads = {"SELECT MAILPASS FROM G_CONFIG", "SELECT \"MAILPASS\" FROM G_CONFIG",
                                    "SELECT * FROM G_CONFIG", "SELECT c.* FROM G_CONFIG c",
                                    "SELECT CURSEM, * FROM G_CONFIG", "SELECT ID FROM G_CONFIG WHERE mailpass LIKE 't%'"};
  reads.push_back(Fb() ? "SELECT FIRST 1 * FROM G_CONFIG" : "SELECT x FROM G_CONFIG x");
  for (const std::string& sql : reads) {
    const std::string reply = Q(*link, sql);
    EXPECT_TRUE(Refused(reply)) << sql << " -> " << reply;
    EXPECT_EQ(reply.find("tajne-haslo-poczty"), std::string::npos) << sql;
  }
  EXPECT_EQ(download(*link).find("tajne-haslo-poczty"), std::string::npos);
  // What the settings load of the others reads.
  EXPECT_EQ(First(Q(*link, "SELECT COUNT(*) FROM G_CONFIG")), "1");
  EXPECT_FALSE(Refused(Q(*link, "SELECT CURSEM, LASTSEM, MAILHOST, MAILUSER, ID FROM G_CONFIG ORDER BY ID")));
  auto admin = As(Admin);
  EXPECT_EQ(First(Q(*admin, "SELECT MAILPASS FROM G_CONFIG")), "tajne-haslo-poczty");
  EXPECT_EQ(download(*admin), "tajne-haslo-poczty");
}

// The data rights of the user's template hold on the server for writes: a
// template that withholds the students (KIND 0 over the university) and one
// that only reads one faculty's, with the gate on and off (row policies on
// PostgreSQL, triggers on Firebird). The reads are the client's filter's on
// both: its key checks must see holders outside the rights.
TEST_P(Privileges, TheServerLimitsWritesToTheTemplatesDataRights) {
  const auto& made = Accounts()[GetParam()];
  const std::string all = Value("SELECT COUNT(*) FROM E_STUDENTS");
  const std::string fac1 = Value("SELECT COUNT(*) FROM E_STUDENTS WHERE FAC = 1");
  ASSERT_NE(all, "0");
  ASSERT_NE(fac1, "0");
  ASSERT_NE(fac1, all);
  const std::string students = Rows("E_STUDENTS");
  for (const char* gate : {"on", "off"}) {
    S->Control(std::string("gate ") + gate);
    auto none = As(made.at("P_BEZ_STUDENTOW"));
    // A key check of the account's client counts every holder.
    EXPECT_EQ(First(Q(*none, "SELECT COUNT(*) FROM E_STUDENTS")), all) << gate;
    for (const std::string& sql : {std::string("INSERT INTO E_STUDENTS (UNV, ALBUM, NAME, FAC, MJR) VALUES (1, '960001', 'Intruz', 1, 1)"),
                                   std::string("UPDATE E_STUDENTS SET NAME = 'Zmieniony'"),
                                   std::string("DELETE FROM E_STUDENTS")}) {
      const std::string reply = Q(*none, sql);
      EXPECT_TRUE(Refused(reply) || reply == "OK{#}0{#}") << gate << ": " << sql << " -> " << reply;
    }
    EXPECT_EQ(Rows("E_STUDENTS"), students) << gate;

    auto reader = As(made.at("P_ODCZYT"));
    for (const std::string& sql : {std::string("UPDATE E_STUDENTS SET REMARKS = 'zmienione' WHERE FAC = 1"),
                                   std::string("UPDATE E_STUDENTS SET FAC = 2 WHERE FAC = 1"),
                                   std::string("INSERT INTO E_STUDENTS (UNV, ALBUM, NAME, FAC, MJR) VALUES (1, '960002', 'Intruz', 1, 1)"),
                                   std::string("DELETE FROM E_STUDENTS WHERE FAC = 1")}) {
      const std::string reply = Q(*reader, sql);
      EXPECT_TRUE(Refused(reply) || reply == "OK{#}0{#}") << gate << ": " << sql << " -> " << reply;
    }
    EXPECT_EQ(Rows("E_STUDENTS"), students) << gate;
    // Refusals cost the sessions nothing.
    EXPECT_EQ(First(Q(*none, "SELECT COUNT(*) FROM G_CONFIG")), Value("SELECT COUNT(*) FROM G_CONFIG")) << gate;
    EXPECT_EQ(First(Q(*reader, "SELECT COUNT(*) FROM E_STUDENTS WHERE FAC = 1")), fac1) << gate;
  }
  // An administrator sees and changes everything.
  auto admin = As(Admin);
  EXPECT_EQ(First(Q(*admin, "SELECT COUNT(*) FROM E_STUDENTS")), all);
  EXPECT_EQ(Q(*admin, "UPDATE E_STUDENTS SET REMARKS = REMARKS WHERE ID = (SELECT MIN(ID) FROM E_STUDENTS)"), "OK{#}1{#}");
  // So does a user whose template reaches every table (template 1 of the demo).
  auto full = As(User);
  EXPECT_EQ(First(Q(*full, "SELECT COUNT(*) FROM E_STUDENTS")), all);
  EXPECT_EQ(Q(*full, "UPDATE E_STUDENTS SET REMARKS = REMARKS WHERE ID = (SELECT MIN(ID) FROM E_STUDENTS)"), "OK{#}1{#}");
}

INSTANTIATE_TEST_SUITE_P(Dialects, Privileges, ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL),
                         DialectTestName);
