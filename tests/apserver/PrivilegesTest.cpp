// The database's own privileges behind the stand-in's statement gate, seen
// from outside by a raw TLS client logged in as an ordinary user: with the
// gate switched off (a test build's control command), what the user may
// not see or change is still out of his reach, because the database user
// his statements run as holds no right to it; and the data rights of his
// template limit what he reads and writes on the server itself.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "apserver/Grants.h"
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
      // A template of its own: faculty 1 of university 1 in full, but its
      // major 2 (a more specific row, read first) only read; its students'
      // semester headers alike.
      S->Sql("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) VALUES (91, 'Wydzial 1, kierunek 2 do odczytu', "
             "'P_T_KIERUNEK', 0)");
      for (const char* row : {"4, 1, 1, -1", "1, 1, 1, 2"})
        S->Sql(std::string("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, MJR, CHRG_TYPES) SELECT a.CD, "
                           "t.CD, ") + row + ", '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'P_T_KIERUNEK' AND "
                           "a.KIND = 0 AND t.TABNAME IN ('E_STUDENTS', 'D_STDSEM')");
      // Faculty 1 of university 1 read, and in full, on the students and the
      // tables of their own study vectors.
      for (const auto& [idx, name, kind] : {std::tuple{"92", "P_T_WYDZIAL1", "1"}, {"93", "P_T_WYDZIAL1_ZAPIS", "4"}}) {
        S->Sql(std::string("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) VALUES (") + idx + ", '" + name + "', '" +
               name + "', 0)");
        S->Sql(std::string("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, CHRG_TYPES) SELECT a.CD, "
                           "t.CD, ") + kind + ", 1, 1, '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = '" + name +
               "' AND a.KIND = 0 AND t.TABNAME IN ('E_STUDENTS', 'D_STDSEM', 'D_COURSES', 'E_STUDY_COURSE', 'D_STDGRP')");
      }
      // Accounts of the demo data-rights templates, of those, and two of
      // full rights.
      const std::map<std::string, std::string> templates = {
          {"P_ZWYKLY", "PELNY"},           {"P_INNY", "PELNY"},          {"P_ADMIN", "PELNY"},
          {"P_BEZ_STUDENTOW", "R_NO_STUDENTS"}, {"P_ODCZYT", "R_FAC1_READ"}, {"P_KIERUNEK", "P_T_KIERUNEK"},
          {"P_SEMESTR", "R_SEM_CURRENT"},  {"P_OPLATY", "R_CHRG_3_5"},  {"P_EDYCJA", "R_FAC1_EDIT_NOT_MJR3"},
          {"P_WYDZIAL1", "P_T_WYDZIAL1"},  {"P_ZAPIS", "P_T_WYDZIAL1_ZAPIS"}};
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

  // A write that must change nothing: refused, or (a PostgreSQL row policy
  // leaving every row out) done on no row.
  static void NothingWritten(TRawLink& ALink, const std::string& ASql, const std::string& AGate) {
    const std::string reply = Q(ALink, ASql);
    EXPECT_TRUE(Refused(reply) || reply == "OK{#}0{#}") << AGate << ": " << ASql << " -> " << reply;
  }

  void DirectFinNo(const std::string& AId, const std::string& AFinNo) {
    S->Sql("UPDATE E_STUDENTS SET FINNO = " + AFinNo + " WHERE ID = " + AId);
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
      "SELECT PRODUCT_KEY FROM SMS_CONFIG",
      "SELECT * FROM SMS_CONFIG",
  };
  const std::string passkey = Value("SELECT PASSKEY FROM G_USERS WHERE CODE = " + Other.Code).substr(9);
  for (const std::string& sql : reads) {
    const std::string reply = Q(*link, sql);
    EXPECT_TRUE(Refused(reply) || BodyRows(reply).empty()) << sql << " -> " << reply;
    for (const char* secret : {"tajne-haslo-poczty", "jego", "klucz-bramki"}) EXPECT_EQ(reply.find(secret), std::string::npos) << sql;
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

// Other users' settings are not read, with the gate on or off: on
// PostgreSQL a row policy leaves them out, on Firebird (which limits no
// reads by row) the users' role reads the table only through the view of
// the own and common rows, and the sessions' statements name that view.
TEST_P(Privileges, OtherUsersSettingsAreNotRead) {
  const std::string common = Value("SELECT COUNT(*) FROM G_SETTINGS WHERE USER_CD = 0");
  ASSERT_NE(common, "0");
  const std::string list = Fb() ? "LIST(SETT_VALUE)" : "string_agg(SETT_VALUE, ',')";
  const std::vector<std::string> reads = {
      "SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = 'CUDZE_P'",
      "SELECT COUNT(*) FROM G_SETTINGS WHERE USER_CD = <OTHER>",
      "SELECT s.SETT_VALUE FROM G_SETTINGS s WHERE s.USER_CD <> <OWN> AND s.USER_CD <> 0",
      "SELECT G_SETTINGS.SETT_VALUE FROM G_SETTINGS WHERE G_SETTINGS.USER_CD = <OTHER>",
      "SELECT " + list + " FROM \"G_SETTINGS\" WHERE USER_CD <> 0 AND USER_CD <> <OWN>",
      "SELECT (SELECT MAX(SETT_VALUE) FROM G_SETTINGS WHERE SETT_NAME = 'CUDZE_P') FROM G_CONFIG",
      "SELECT c.ID FROM G_CONFIG c JOIN G_SETTINGS AS x ON x.SETT_NAME = 'CUDZE_P'",
      "SELECT ID FROM G_CONFIG WHERE EXISTS (SELECT 1 FROM G_CONFIG, G_SETTINGS WHERE SETT_NAME = 'CUDZE_P')",
  };
  for (const char* gate : {"on", "off"}) {
    S->Control(std::string("gate ") + gate);
    auto link = As(User);
    for (const std::string& text : reads) {
      const std::string sql = Fill(text);
      const std::string reply = Q(*link, sql);
      EXPECT_EQ(reply.find("jego"), std::string::npos) << gate << ": " << sql << " -> " << reply;
      const std::string first = First(reply);
      EXPECT_TRUE(first.empty() || first == "0" || first == "null" || Refused(reply)) << gate << ": " << sql << " -> " << reply;
    }
    // The own and the common rows are read, changed and deleted as before.
    EXPECT_EQ(First(Q(*link, "SELECT COUNT(*) FROM G_SETTINGS WHERE USER_CD = 0")), common) << gate;
    EXPECT_EQ(Q(*link, Fill("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (<OWN>, 'MOJE_Q', 'a')")),
              "OK{#}1{#}") << gate;
    EXPECT_EQ(First(Q(*link, "SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = 'MOJE_Q'")), "a") << gate;
    EXPECT_EQ(Q(*link, Fill("UPDATE G_SETTINGS SET SETT_VALUE = 'b' WHERE USER_CD = <OWN> AND SETT_NAME = 'MOJE_Q'")),
              "OK{#}1{#}") << gate;
    EXPECT_EQ(First(Q(*link, "SELECT s.SETT_VALUE FROM G_SETTINGS AS s WHERE s.SETT_NAME = 'MOJE_Q'")), "b") << gate;
    EXPECT_EQ(Q(*link, Fill("DELETE FROM G_SETTINGS WHERE USER_CD = <OWN> AND SETT_NAME = 'MOJE_Q'")), "OK{#}1{#}")
        << gate;
  }
  EXPECT_EQ(Value("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = 'CUDZE_P'"), "jego");
  // An administrator reads them all.
  auto admin = As(Admin);
  EXPECT_EQ(First(Q(*admin, "SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = 'CUDZE_P'")), "jego");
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

// The SMS gateway's product key, with the gate on: the server reads it to
// send, a user never does, however the statement names it; the rest of the
// configuration reads as the SMS window needs it.
TEST_P(Privileges, TheSmsGatewayKeyIsReadByAnAdministratorOnly) {
  auto link = As(User);
  std::vector<std::string> reads = {"SELECT PRODUCT_KEY FROM SMS_CONFIG",
                                    "SELECT \"PRODUCT_KEY\" FROM SMS_CONFIG WHERE ID = 1",
                                    "SELECT * FROM SMS_CONFIG",
                                    "SELECT s.* FROM SMS_CONFIG s",
                                    "SELECT ID FROM SMS_CONFIG WHERE product_key LIKE 'k%'",
                                    "SELECT c.ID FROM G_CONFIG c WHERE EXISTS (SELECT PRODUCT_KEY FROM SMS_CONFIG)"};
  for (const std::string& sql : reads) {
    const std::string reply = Q(*link, sql);
    EXPECT_TRUE(Refused(reply)) << sql << " -> " << reply;
    EXPECT_EQ(reply.find("klucz-bramki"), std::string::npos) << sql;
  }
  const std::string download =
      link->Request("34", "SMS_CONFIG{#}x{#}PRODUCT_KEY{#}1{#}ID{#}text{#}UTF-8").Text();
  EXPECT_EQ(download.find("klucz-bramki"), std::string::npos) << download;
  const std::string active = "(SELECT CFG_ACTIVE FROM SMS_CONFIG WHERE ID = 1)";
  EXPECT_EQ(First(Q(*link, "SELECT COUNT(*) FROM SMS_CONFIG WHERE CFG_ACTIVE = " + active)), "2");
  EXPECT_FALSE(Refused(Q(*link, "SELECT ID, NAME, API_ID, PRO_NAME, ECO, SLUGIFY FROM SMS_CONFIG WHERE CFG_ACTIVE = " +
                                    active + " AND ID = 2")));
  auto admin = As(Admin);
  EXPECT_EQ(First(Q(*admin, "SELECT PRODUCT_KEY FROM SMS_CONFIG WHERE ID = 1")), "klucz-bramki-pro-7f3a");
}

// "12" writes the generated addresses as the user himself: a student his
// data rights keep from him is neither read nor written, whatever the
// selection names, and the statements are taken only in their one shape.
TEST_P(Privileges, AddressGenerationKeepsToTheDataRights) {
  const auto& made = Accounts()[GetParam()];
  const std::string hidden = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 2");
  const std::string own = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 1 AND MJR <> 3");
  const std::string keep = "SELECT EMAIL1 FROM E_STUDENTS WHERE ID = ";
  const std::string hiddenBefore = Value(keep + hidden), ownBefore = Value(keep + own);
  const std::string update = "UPDATE E_STUDENTS SET EMAIL1 = ? WHERE ID = ?";
  const std::string count = "SELECT COUNT(EMAIL1) as EMAIL_COUNT FROM E_STUDENTS WHERE TRIM(EMAIL1) <> '' and EMAIL1 "
                            "is not null and LOWER(EMAIL1) = ?";
  auto link = As(made.at("P_EDYCJA"));
  const std::string select = "SELECT S.ID as ID,S.NAME as NAME,S.FORENAME as FORENAME FROM E_STUDENTS S WHERE S.ID IN (" +
                             hidden + "," + own + ")";
  const std::string reply =
      link->Request("12", "{{name}}@prawa.example{#}ID{#}" + select + "{#}" + update + "{#}" + count + "{#}E_STUDENTS")
          .Text();
  EXPECT_FALSE(Refused(reply)) << reply;
  EXPECT_EQ(Value(keep + hidden), hiddenBefore);
  EXPECT_NE(Value(keep + own), ownBefore);
  EXPECT_NE(Value(keep + own).find("@prawa.example"), std::string::npos);
  // A write of another column or table, or a second statement, is refused.
  for (const std::string& bad : {std::string("UPDATE E_STUDENTS SET NAME = ? WHERE ID = ?"),
                                 std::string("UPDATE G_USERS SET EMAIL = ? WHERE ID = ?"), update + "; SELECT 1"}) {
    const std::string r =
        link->Request("12", "{{name}}@prawa.example{#}ID{#}" + select + "{#}" + bad + "{#}" + count + "{#}E_STUDENTS")
            .Text();
    EXPECT_TRUE(Refused(r)) << bad << " -> " << r;
  }
  S->Sql("UPDATE E_STUDENTS SET EMAIL1 = " + (ownBefore.empty() ? std::string("NULL") : "'" + ownBefore + "'") +
         " WHERE ID = " + own);
}

// The data rights of the user's template hold on the server for reads and
// writes: a template that withholds the students (KIND 0 over the
// university) and one that only reads one faculty's, with the gate on and
// off (PostgreSQL: row policies; Firebird: the users read and change the
// students through a view of the rows their rights let them read, and
// triggers refuse the writes outside them). A row the rights hide reads as
// no row however the statement names the table; the server's own key checks
// ("69", "07") still count it.
TEST_P(Privileges, TheServerLimitsReadsAndWritesToTheTemplatesDataRights) {
  const auto& made = Accounts()[GetParam()];
  const std::string all = Value("SELECT COUNT(*) FROM E_STUDENTS");
  const std::string fac1 = Value("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 1");
  const std::string hidden = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 2");
  const std::string seen = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 1");
  const std::string hiddenName = Value("SELECT NAME FROM E_STUDENTS WHERE ID = " + hidden);
  // The template without students withholds those of university 1.
  const std::string otherUniversities = Value("SELECT COUNT(*) FROM E_STUDENTS WHERE UNV <> 1");
  ASSERT_NE(fac1, "0");
  ASSERT_NE(fac1, all);
  const std::string students = Rows("E_STUDENTS");
  // Reads of the hidden student, each refused (the gate takes no WITH) or
  // answering no row or a count of 0.
  const std::vector<std::string> reads = {
      "SELECT NAME FROM E_STUDENTS WHERE ID = " + hidden,
      "SELECT s.NAME FROM E_STUDENTS s WHERE s.ID = " + hidden,
      "select name from e_students where id = " + hidden,
      std::string("SELECT NAME FROM ") + (Fb() ? "\"E_STUDENTS\"" : "\"e_students\"") + " WHERE ID = " + hidden,
      "SELECT COUNT(*) FROM E_STUDENTS WHERE ID = " + hidden,
      "SELECT COUNT(*) FROM G_CONFIG c JOIN E_STUDENTS s ON s.ID = " + hidden,
      "SELECT COUNT(s.ID) FROM G_CONFIG c LEFT JOIN E_STUDENTS s ON s.ID = " + hidden,
      "SELECT COUNT(*) FROM G_CONFIG WHERE EXISTS (SELECT 1 FROM E_STUDENTS WHERE ID = " + hidden + ")",
      "WITH x AS (SELECT ID FROM E_STUDENTS WHERE ID = " + hidden + ") SELECT COUNT(*) FROM x",
      "SELECT COUNT(*) FROM (SELECT ID FROM E_STUDENTS) x WHERE x.ID = " + hidden,
  };
  auto noRow = [&](TRawLink& ALink, const std::string& AGate) {
    for (const std::string& sql : reads) {
      const std::string reply = Q(ALink, sql);
      EXPECT_EQ(reply.find(hiddenName), std::string::npos) << AGate << ": " << sql << " -> " << reply;
      if (Refused(reply)) continue;
      const auto rows = BodyRows(reply);
      EXPECT_TRUE(rows.empty() || (rows.size() == 1 && rows[0].size() == 1 && rows[0][0] == "0"))
          << AGate << ": " << sql << " -> " << reply;
    }
  };
  for (const char* gate : {"on", "off"}) {
    S->Control(std::string("gate ") + gate);
    auto none = As(made.at("P_BEZ_STUDENTOW"));
    EXPECT_EQ(First(Q(*none, "SELECT COUNT(*) FROM E_STUDENTS")), otherUniversities) << gate;
    EXPECT_EQ(First(Q(*none, "SELECT COUNT(*) FROM E_STUDENTS WHERE ID = " + seen)), "0") << gate;
    noRow(*none, gate);
    for (const std::string& sql : {std::string("INSERT INTO E_STUDENTS (UNV, ALBUM, NAME, FAC, MJR) VALUES (1, '960001', 'Intruz', 1, 1)"),
                                   std::string("UPDATE E_STUDENTS SET NAME = 'Zmieniony' WHERE UNV = 1"),
                                   std::string("DELETE FROM E_STUDENTS WHERE UNV = 1")}) {
      NothingWritten(*none, sql, gate);
    }
    EXPECT_EQ(Rows("E_STUDENTS"), students) << gate;

    auto reader = As(made.at("P_ODCZYT"));
    EXPECT_EQ(First(Q(*reader, "SELECT COUNT(*) FROM E_STUDENTS")), fac1) << gate;
    EXPECT_EQ(First(Q(*reader, "SELECT COUNT(*) FROM E_STUDENTS WHERE ID = " + seen)), "1") << gate;
    noRow(*reader, gate);
    for (const std::string& sql : {std::string("UPDATE E_STUDENTS SET REMARKS = 'zmienione' WHERE FAC = 1"),
                                   std::string("UPDATE E_STUDENTS SET FAC = 2 WHERE FAC = 1"),
                                   std::string("INSERT INTO E_STUDENTS (UNV, ALBUM, NAME, FAC, MJR) VALUES (1, '960002', 'Intruz', 1, 1)"),
                                   std::string("DELETE FROM E_STUDENTS WHERE FAC = 1")}) {
      NothingWritten(*reader, sql, gate);
    }
    EXPECT_EQ(Rows("E_STUDENTS"), students) << gate;
    // The key checks count the hidden student's album.
    const auto key = BodyRows(S->Sql("SELECT UNV, ALBUM FROM E_STUDENTS WHERE ID = " + hidden)).at(0);
    EXPECT_EQ(reader->Request("69", "ALBUM{#}" + key[0] + "{#}" + key[1] + "{#}{#}").Text(), "OK{#}1{#}") << gate;
    // Refusals cost the sessions nothing.
    EXPECT_EQ(First(Q(*none, "SELECT COUNT(*) FROM G_CONFIG")), Value("SELECT COUNT(*) FROM G_CONFIG")) << gate;
    EXPECT_EQ(First(Q(*reader, "SELECT COUNT(*) FROM E_STUDENTS WHERE FAC = 1")), fac1) << gate;
  }
  // An administrator sees and changes everything.
  auto admin = As(Admin);
  EXPECT_EQ(First(Q(*admin, "SELECT COUNT(*) FROM E_STUDENTS")), all);
  EXPECT_EQ(First(Q(*admin, "SELECT NAME FROM E_STUDENTS WHERE ID = " + hidden)), hiddenName);
  EXPECT_EQ(Q(*admin, "UPDATE E_STUDENTS SET REMARKS = REMARKS WHERE ID = (SELECT MIN(ID) FROM E_STUDENTS)"), "OK{#}1{#}");
  // So does a user whose template reaches every table (template 1 of the demo).
  auto full = As(User);
  EXPECT_EQ(First(Q(*full, "SELECT COUNT(*) FROM E_STUDENTS")), all);
  EXPECT_EQ(Q(*full, "UPDATE E_STUDENTS SET REMARKS = REMARKS WHERE ID = (SELECT MIN(ID) FROM E_STUDENTS)"), "OK{#}1{#}");
}

// A user reads exactly the records the rights walk lets him read, as "68"
// judges them one by one (PostgreSQL reads by the walk put into one
// condition from the template's rows; Firebird's view asks the walk): a
// sample of every governed table's records under templates of one
// university withheld, one faculty read, a faculty with a major only read,
// a faculty with a major withheld, the current semester and two charge
// types.
TEST_P(Privileges, AUsersReadsAreTheRecordsTheRightsWalkLetsHimRead) {
  const auto& made = Accounts()[GetParam()];
  struct {
    const char* Login;
    std::string Table, Key;
  } cases[] = {
      {"P_BEZ_STUDENTOW", "E_STUDENTS", "ID"}, {"P_ODCZYT", "E_STUDENTS", "ID"},
      {"P_KIERUNEK", "E_STUDENTS", "ID"},      {"P_EDYCJA", "E_STUDENTS", "ID"},
      {"P_SEMESTR", "E_STUDENTS", "ID"},       {"P_OPLATY", "C_DETAILS", "ID"},
      {"P_OPLATY", "C_MAIN", "WHO, WHO_ID, CHRG_TYPE"},
  };
  auto joined = [](const std::vector<std::string>& ARow, const char* ASeparator) {
    std::string out;
    for (const std::string& v : ARow) out += (out.empty() ? "" : ASeparator) + v;
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Login) + " " + c.Table);
    auto link = As(made.at(c.Login));
    const std::string select = "SELECT " + c.Key + " FROM " + c.Table + " ORDER BY " + c.Key;
    std::set<std::string> read;
    const std::string reply = Q(*link, select);
    ASSERT_FALSE(Refused(reply)) << reply;
    for (const auto& row : BodyRows(reply)) read.insert(joined(row, "{$}"));
    const auto all = BodyRows(S->Sql(select));
    ASSERT_FALSE(all.empty());
    std::string columns = c.Key;
    for (std::size_t p; (p = columns.find(", ")) != std::string::npos;) columns.replace(p, 2, "{$}");
    // About 15 records of each table, the last among them, by a step that
    // no cycle of the demo's faculties and majors (of 2 or 3) matches.
    std::size_t step = std::max<std::size_t>(1, all.size() / 15) | 1;
    while (step % 3 == 0) step += 2;
    std::vector<std::size_t> sample;
    for (std::size_t i = 0; i < all.size(); i += step) sample.push_back(i);
    if (sample.back() + 1 != all.size()) sample.push_back(all.size() - 1);
    for (std::size_t i : sample) {
      const std::string key = joined(all[i], "{$}");
      const std::string judged = link->Request("68", c.Table + "{#}" + columns + "{#}" + key + "{#}1").Text();
      EXPECT_EQ(judged == "OK{#}1{#}", read.count(key) == 1) << key << " -> " << judged;
    }
  }
}

// On Firebird a user reads the governed tables through views of his own,
// made when his statements' connection opens, whose condition is his
// template put into SQL; the shared views ask the rights procedure for
// every row. Under templates of every kind of row (no rows, rows of no
// rights withholding, -2 codes, semester-number bounds, the semester
// access, charge types of every form, branch and study kinds, didactic
// levels, a row allowing no read before a wider one, fields the dictionary
// names and the table lacks) both read the same rows of every governed
// table, the edge records below among them. His views are his alone.
TEST_P(Privileges, AUsersOwnViewsReadWhatTheRightsProcedureReads) {
  if (GetParam() != TDialect::Firebird) GTEST_SKIP() << "the user's own views are Firebird's";
  auto& made = Accounts()[GetParam()];
  if (!made.count("P_WIDOK")) {
    S->Sql("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) VALUES (94, 'Widoki', 'P_T_WIDOK', 0)");
    const std::string password = apserver::RandomPassword(12);
    S->Sql("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE, SETUP, VER_TEMPL_CD) SELECT 'P_WIDOK', '" +
           apserver::MakePasswordKey(password) + "', 0, 'poczatek', CD FROM DIC_ACCTEMPL WHERE KIND = 0 AND SHT = 'P_T_WIDOK'");
    made["P_WIDOK"] = {"P_WIDOK", password, Value("SELECT CODE FROM G_USERS WHERE LOGIN = 'P_WIDOK'")};
  }
  // Records at the edges: no faculty, negative codes, semester numbers
  // and kinds of every sort.
  for (const char* row : {"1, 990501, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
                          "1, 990502, -1, -1, -3, 1, -1, 2, -1, 20251, 1, 1, 2",
                          "1, 990503, 1, 2, 1, 1, 2, 1, 3, 20242, 1, 2, 3", "1, 990504, 1, 1, 2, 2, 1, 3, 5, 20251, 2, 1, 1",
                          "1, 990505, 2, 1, 1, 1, 3, -2, 7, 20262, 1, 1, -1", "2, 990506, 1, 1, 1, 1, 1, 1, 1, 20251, 2, 2, 2",
                          "1, 990507, 1, 3, -2, -2, 1, 1, 6, 20251, -1, -1, -1"}) {
    S->Sql(std::string("INSERT INTO E_STUDENTS (UNV, ALBUM, FAC, MJR, SPC, SPZ, BRANCH, STYP, SEMNO, SEM, DUNV, DFAC, DINS, "
                       "NAME) VALUES (") + row + ", 'WIDOK')");
  }
  S->Sql("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SEMNO, STYP, SSYS) SELECT UNV, ALBUM, 1, COALESCE(SEM, 20251), "
         "FAC, MJR, SEMNO, STYP, BRANCH FROM E_STUDENTS WHERE NAME = 'WIDOK'");
  // The dictionary's entries as they were, put back at the end.
  const std::string tables = "'E_STUDENTS', 'D_STDSEM', 'C_DETAILS', 'C_MAIN', 'D_COURSES', 'E_STUDY_COURSE', 'D_STDGRP'";
  const auto entries = BodyRows(S->Sql("SELECT CD, TREE_EWD, TREE_DID, BRANCH, STYP, SSYS, SEMNO, SEMACC, CHRG_TYPE FROM "
                                       "G_DB_TABLES WHERE TABNAME IN (" + tables + ")"));
  ASSERT_FALSE(entries.empty());
  auto restore = [&] {
    S->Sql("DELETE FROM G_DB_ACCESS WHERE VERACCTMPL_CD = (SELECT CD FROM DIC_ACCTEMPL WHERE KIND = 0 AND SHT = 'P_T_WIDOK')");
    for (const auto& e : entries) {
      auto flag = [&](std::size_t i) { return e.at(i).empty() ? std::string("NULL") : "'" + e.at(i) + "'"; };
      S->Sql("UPDATE G_DB_TABLES SET TREE_EWD = " + (e.at(1).empty() ? "NULL" : e.at(1)) + ", TREE_DID = " +
             (e.at(2).empty() ? "NULL" : e.at(2)) + ", BRANCH = " + flag(3) + ", STYP = " + flag(4) + ", SSYS = " + flag(5) +
             ", SEMNO = " + flag(6) + ", SEMACC = " + flag(7) + ", CHRG_TYPE = " + flag(8) + " WHERE CD = " + e.at(0));
    }
  };
  struct TRow {
    const char* Tables;  // empty: every table above
    const char* Columns;
    const char* Values;
  };
  struct TCase {
    const char* Name;
    const char* Entry;  // what the dictionary's entries of the tables say besides
    std::vector<TRow> Rows;
  };
  const std::vector<TCase> cases = {
      {"no rows", "", {}},
      {"no rows, no tree level", "TREE_EWD = 0, TREE_DID = 0", {}},
      {"one faculty", "", {{"", "KIND, UNV, FAC", "1, 1, 1"}}},
      {"a major withheld", "", {{"", "KIND, UNV, FAC, MJR", "0, 1, 1, 2"}, {"", "KIND, UNV", "4, 1"}}},
      {"withheld as kind 6, the rest of no right", "",
       {{"", "KIND, UNV, FAC", "6, 1, 2"}, {"", "KIND, UNV", "5, 1"}, {"", "KIND", "1"}}},
      {"-2 codes", "", {{"", "KIND, UNV, FAC, SPC", "1, 1, -2, -2"}, {"", "KIND, UNV, MJR", "0, 2, -2"}}},
      {"a withheld -2 code", "", {{"", "KIND, UNV, SPZ", "0, 1, -2"}, {"", "KIND, UNV", "2, 1"}}},
      {"semester numbers", "SEMNO = 'T'",
       {{"", "KIND, UNV, FAC, SEMNO_LO, SEMNO_HI", "1, 1, 1, 2, 5"}, {"", "KIND, UNV, SEMNO_HI", "3, 1, -2"},
        {"", "KIND, UNV, SEMNO_LO", "1, 2, -2"}}},
      {"withheld semester numbers", "SEMNO = 'T'",
       {{"", "KIND, UNV, SEMNO_LO, SEMNO_HI", "0, 1, 3, 6"}, {"", "KIND, UNV, SEMNO_LO", "1, 1, 0"}}},
      {"the semester access", "SEMACC = 'T'", {{"", "KIND, UNV, SEMACC", "1, 1, 1"}, {"", "KIND, UNV, SEMACC", "4, 2, -2"}}},
      {"charge types", "", {{"", "KIND, CHRG_TYPES", "1, '3.5'"}}},
      {"charge types of every form", "",
       {{"C_DETAILS", "KIND, UNV, CHRG_TYPES", "1, 1, ' 1.x.3 '"}, {"C_DETAILS", "KIND, CHRG_TYPES", "0, '5'"},
        {"C_DETAILS", "KIND, CHRG_TYPES", "2, '-'"}, {"C_MAIN", "KIND, UNV, CHRG_TYPES", "1, 1, '-2'"},
        {"C_MAIN", "KIND, CHRG_TYPES", "1, '0'"}, {"E_STUDENTS", "KIND, CHRG_TYPES", "1, ''"},
        {"D_STDSEM", "KIND, CHRG_TYPES", "1, '+3'"}}},
      {"a charge type the table lacks", "CHRG_TYPE = 'T'",
       {{"", "KIND, UNV, CHRG_TYPES", "1, 1, '3'"}, {"", "KIND, UNV, CHRG_TYPES", "1, 2, '-'"}}},
      {"branches and study kinds", "BRANCH = 'T', STYP = 'T', SSYS = 'T'",
       {{"", "KIND, UNV, BRANCH", "0, 1, 2"}, {"", "KIND, UNV, STYP, SSYS", "1, 1, 1, -2"}, {"", "KIND, UNV", "1, 2"}}},
      {"didactic levels", "TREE_DID = 3",
       {{"", "KIND, DUNV, DFAC", "1, 1, 1"}, {"", "KIND, DUNV, DFAC, DINS", "0, 1, 2, 3"}, {"", "KIND, DUNV", "4, 1"}}},
      {"specialities", "TREE_EWD = 5", {{"", "KIND, UNV, FAC, MJR, SPC, SPZ", "7, 1, 1, 1, 1, 2"}, {"", "KIND, UNV, SPC", "0, 1, 2"}}},
  };
  // The governed tables and their keys.
  const std::vector<std::pair<std::string, std::string>> governed = {
      {"E_STUDENTS", "ID"}, {"C_DETAILS", "ID"}, {"C_MAIN", "WHO, WHO_ID, CHRG_TYPE"}, {"REG_CANDIDATE", "ID"},
      {"D_STDSEM", "ID"}, {"D_COURSES", "ID"}, {"E_STUDY_COURSE", "ID"}, {"D_STDGRP", "ID"},
      {"C_APPLICATION", "ID"}, {"D_CRSMRK", "ID"}, {"E_DISSERTATION", "ID"}, {"E_PRACTICES", "ID"},
      {"E_STUDENT_INFO", "ID"}, {"C_INCOMES", "ID"}, {"C_STIP_POINTS", "ID"}, {"E_ADDITIONAL_SSCHOOLS", "ID"}};
  std::set<std::size_t> studentCounts;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    restore();
    if (*c.Entry) S->Sql(std::string("UPDATE G_DB_TABLES SET ") + c.Entry + " WHERE TABNAME IN (" + tables + ")");
    for (const TRow& r : c.Rows)
      S->Sql(std::string("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, ") + r.Columns + ") SELECT a.CD, t.CD, " +
             r.Values + " FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'P_T_WIDOK' AND a.KIND = 0 AND t.TABNAME IN (" +
             (*r.Tables ? "'" + std::string(r.Tables) + "'" : tables) + ")");
    auto link = As(made.at("P_WIDOK"));
    for (const auto& [table, key] : governed) {
      const std::string own = Q(*link, "SELECT " + key + " FROM " + table + " ORDER BY " + key);
      const std::string walked = Q(*link, "SELECT " + key + " FROM TARVO_V_" + table + " ORDER BY " + key);
      ASSERT_FALSE(Refused(own)) << own;
      ASSERT_FALSE(Refused(walked)) << walked;
      EXPECT_EQ(BodyRows(own), BodyRows(walked)) << table;
      if (table == "E_STUDENTS") studentCounts.insert(BodyRows(own).size());
    }
  }
  // The cases read different rows, not all or none alone.
  EXPECT_GE(studentCounts.size(), 6u);
  // The user's own views, read by no one else.
  const std::string code = made.at("P_WIDOK").Code;
  const std::string view = Value("SELECT FIRST 1 TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                 "STARTING WITH 'TARVO_P" + code + "_' ORDER BY 1");
  EXPECT_FALSE(Refused(Q(*As(made.at("P_WIDOK")), "SELECT COUNT(*) FROM " + view)));
  for (const char* other : {"P_ZWYKLY", "P_ODCZYT"})
    EXPECT_TRUE(Refused(Q(*As(made.at(other)), "SELECT COUNT(*) FROM " + view))) << other;
  // Named by their own names, the views keep the students' and candidates'
  // password keys as their tables do.
  auto own = As(made.at("P_WIDOK"));
  for (const std::string& sql : {"SELECT * FROM " + view, "SELECT v.* FROM " + view + " v",
                                 std::string("SELECT * FROM TARVO_V_E_STUDENTS"), std::string("SELECT * FROM TARVO_V_REG_CANDIDATE")})
    EXPECT_TRUE(Refused(Q(*own, sql))) << sql;
  restore();
  S->Sql("DELETE FROM D_STDSEM WHERE ALBUM BETWEEN 990501 AND 990507");
  S->Sql("DELETE FROM E_STUDENTS WHERE NAME = 'WIDOK'");
}

// A record the rights hide reads as no record when a read left-joins its
// table, whatever the joining table (of every governed table, with the
// gate on and off): the joining rows stay, the hidden record's columns are
// empty, a record the rights show is joined.
TEST_P(Privileges, ALeftJoinedRecordOutsideTheRightsReadsAsNone) {
  const auto& made = Accounts()[GetParam()];
  struct {
    const char* Login;
    std::string Table, Column, Hidden, Seen;
  } cases[] = {
      {"P_ODCZYT", "E_STUDENTS", "ID", "UNV = 1 AND FAC = 2", "UNV = 1 AND FAC = 1"},
      {"P_ODCZYT", "REG_CANDIDATE", "ID", "FAC = 2", ""},
      {"P_OPLATY", "C_DETAILS", "ID", "CHRG_TYPE = 1", "CHRG_TYPE = 3"},
      {"P_OPLATY", "C_MAIN", "WHO_ID", "CHRG_TYPE = 1", "CHRG_TYPE = 5"},
  };
  const std::string configs = Value("SELECT COUNT(*) FROM G_CONFIG");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Login) + " " + c.Table);
    // The joining condition of the first record of a condition.
    auto on = [&](const std::string& ACondition) {
      if (c.Table != "C_MAIN") return "h.ID = " + Value("SELECT MIN(ID) FROM " + c.Table + " WHERE " + ACondition);
      const auto key = BodyRows(S->Sql("SELECT WHO, WHO_ID, CHRG_TYPE FROM C_MAIN WHERE " + ACondition +
                                       " ORDER BY WHO, WHO_ID, CHRG_TYPE"))
                           .at(0);
      return "h.WHO = " + key[0] + " AND h.WHO_ID = " + key[1] + " AND h.CHRG_TYPE = " + key[2];
    };
    auto read = [&](TRawLink& ALink, const std::string& AOn) {
      return Q(ALink, "SELECT COUNT(h." + c.Column + "), COUNT(*) FROM G_CONFIG c LEFT JOIN " + c.Table + " h ON " + AOn);
    };
    const std::string hidden = on(c.Hidden);
    for (const char* gate : {"on", "off"}) {
      S->Control(std::string("gate ") + gate);
      auto link = As(made.at(c.Login));
      EXPECT_EQ(read(*link, hidden), "OK{#}0{#}" + configs + "{#}{|}NONEXT{#}") << gate;
      if (!c.Seen.empty())
        EXPECT_EQ(read(*link, on(c.Seen)), "OK{#}" + configs + "{#}" + configs + "{#}{|}NONEXT{#}") << gate;
    }
  }
}

// Beyond the students, charges and candidates, the server holds a user to
// his rights on the tables of the students' own study vectors (semesters,
// courses, course of studies, groups) and on those that reach a student or
// a course only by its key (applications, marks, theses, practices, ...):
// from a raw client, gate on and off, a faculty's reader reads exactly the
// rows his template reaches (counted by the database itself), a reader of
// the students alone none of the vector tables' and the keyed rows of his
// students, and neither writes another faculty's rows; the faculty's writer
// writes his own.
TEST_P(Privileges, EveryGovernedTableKeepsAUserToTheRecordsHisRightsReach) {
  const auto& made = Accounts()[GetParam()];
  const std::string hidden = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 2");
  const std::string seen = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 1");
  // Rows of each kind for a student of either faculty.
  for (const auto& [id, fac, album] : {std::tuple{hidden, "2", "990301"}, {seen, "1", "990302"}}) {
    S->Sql(std::string("INSERT INTO D_COURSES (UNV, ALBUM, DEGNO, FAC, MJR, SEM, REM) VALUES (1, ") + album + ", 1, " +
           fac + ", 1, 20251, 'PRAWA')");
    S->Sql(std::string("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SEMNO) VALUES (1, ") + album + ", 1, 20251, " +
           fac + ", 1, 1)");
    S->Sql("INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK) SELECT ID, 1, 3 FROM D_COURSES WHERE REM = 'PRAWA' AND FAC = " +
           std::string(fac));
    S->Sql("INSERT INTO C_APPLICATION (WHO, WHO_ID, CHRG_TYPE, SEM, NOTES) VALUES (1, " + id + ", 1, 20251, 'PRAWA')");
    S->Sql("INSERT INTO E_DISSERTATION (STUD_ID, SEM, STUD_NAME) VALUES (" + id + ", 20251, 'PRAWA')");
  }
  const std::string hiddenCourse = Value("SELECT ID FROM D_COURSES WHERE REM = 'PRAWA' AND FAC = 2");
  const std::string seenCourse = Value("SELECT ID FROM D_COURSES WHERE REM = 'PRAWA' AND FAC = 1");
  const std::string students = "SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND FAC = 1";
  // Each table, the rows of it a faculty's reader reaches, and those a
  // reader of the students alone reaches where they differ (none of the
  // tables of their own vector, which his template does not name).
  struct TTable {
    std::string Name, Rows, NoVector;
  };
  const std::vector<TTable> tables = {
      {"D_STDSEM", "UNV = 1 AND FAC = 1", "1 = 0"},
      {"D_COURSES", "UNV = 1 AND FAC = 1", "1 = 0"},
      {"E_STUDY_COURSE", "UNV = 1 AND FAC = 1", "1 = 0"},
      {"D_STDGRP", "UNV = 1", "1 = 0"},
      {"D_CRSMRK", "CRS_ID IN (SELECT ID FROM D_COURSES WHERE UNV = 1 AND FAC = 1)", "1 = 0"},
      {"C_APPLICATION", "WHO <> 1 OR WHO_ID IN (" + students + ")", ""},
      {"E_DISSERTATION", "STUD_ID IS NULL OR STUD_ID IN (" + students + ")", ""},
      {"E_PRACTICES", "STUD_ID IN (" + students + ")", ""},
      {"E_STUDENT_INFO", "STUD_ID IN (" + students + ")", ""},
      {"C_INCOMES", "STUD_ID IN (" + students + ")", ""},
      {"C_STIP_POINTS", "STUD_ID IN (" + students + ")", ""},
      {"E_ADDITIONAL_SSCHOOLS", "STUDENT_ID IN (" + students + ")", ""},
  };
  for (const std::string name : {"D_STDSEM", "D_COURSES", "D_CRSMRK", "C_APPLICATION", "E_DISSERTATION"})
    ASSERT_NE(Value("SELECT COUNT(*) FROM " + name),
              Value("SELECT COUNT(*) FROM " + name + " WHERE " +
                    std::find_if(tables.begin(), tables.end(), [&](const TTable& t) { return t.Name == name; })->Rows))
        << name;
  // Writes none of them may make: of the other faculty's records.
  const std::vector<std::string> foreign = {
      "UPDATE D_STDSEM SET SEMNO = SEMNO WHERE FAC = 2",
      "DELETE FROM D_STDSEM WHERE FAC = 2",
      "INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SEMNO) VALUES (1, 990303, 1, 20251, 2, 1, 1)",
      "UPDATE D_COURSES SET REM = 'zmienione' WHERE FAC = 2",
      "DELETE FROM D_COURSES WHERE FAC = 2",
      "UPDATE D_CRSMRK SET MARK = 5 WHERE CRS_ID = " + hiddenCourse,
      "DELETE FROM D_CRSMRK WHERE CRS_ID = " + hiddenCourse,
      "INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK) VALUES (" + hiddenCourse + ", 2, 4)",
      "UPDATE C_APPLICATION SET NOTES = 'zmienione' WHERE WHO_ID = " + hidden,
      "DELETE FROM C_APPLICATION WHERE WHO_ID = " + hidden,
      "INSERT INTO C_APPLICATION (WHO, WHO_ID, CHRG_TYPE, SEM) VALUES (1, " + hidden + ", 1, 20251)",
      "UPDATE C_APPLICATION SET WHO_ID = " + hidden + " WHERE NOTES = 'PRAWA' AND WHO_ID = " + seen,
      "UPDATE E_DISSERTATION SET SEM = 20252 WHERE STUD_ID = " + hidden,
      "DELETE FROM E_DISSERTATION WHERE STUD_ID = " + hidden,
      "INSERT INTO E_DISSERTATION (STUD_ID, SEM) VALUES (" + hidden + ", 20251)",
  };
  // What only the writer may do: change his own faculty's records.
  const std::vector<std::string> own = {
      "UPDATE D_STDSEM SET SEMNO = SEMNO WHERE ALBUM = 990302",
      "UPDATE D_CRSMRK SET MARK = MARK WHERE CRS_ID = " + seenCourse,
      "UPDATE C_APPLICATION SET NOTES = NOTES WHERE NOTES = 'PRAWA' AND WHO_ID = " + seen,
      "UPDATE E_DISSERTATION SET SEM = SEM WHERE STUD_NAME = 'PRAWA' AND STUD_ID = " + seen,
  };
  auto contents = [&] {
    std::string out;
    for (const TTable& t : tables) out += Rows(t.Name);
    return out;
  };
  const std::string before = contents();
  auto count = [&](TRawLink& ALink, const std::string& ATable) { return First(Q(ALink, "SELECT COUNT(*) FROM " + ATable)); };
  for (const char* gate : {"on", "off"}) {
    S->Control(std::string("gate ") + gate);
    auto reader = As(made.at("P_WYDZIAL1"));
    auto students = As(made.at("P_ODCZYT"));
    for (const TTable& t : tables) {
      EXPECT_EQ(count(*reader, t.Name), Value("SELECT COUNT(*) FROM " + t.Name + " WHERE " + t.Rows)) << gate << " " << t.Name;
      EXPECT_EQ(count(*students, t.Name),
                Value("SELECT COUNT(*) FROM " + t.Name + " WHERE " + (t.NoVector.empty() ? t.Rows : t.NoVector)))
          << gate << " " << t.Name;
    }
    // A marks' read joined to the courses, as the client reads them.
    EXPECT_EQ(First(Q(*reader, "SELECT COUNT(*) FROM D_CRSMRK m JOIN D_COURSES c ON c.ID = m.CRS_ID WHERE c.REM = 'PRAWA'")),
              "1") << gate;
    auto writer = As(made.at("P_ZAPIS"));
    for (TRawLink* link : {reader.get(), writer.get()})
      for (const std::string& sql : foreign) NothingWritten(*link, sql, gate);
    for (const std::string& sql : own) NothingWritten(*reader, sql, gate);
    EXPECT_EQ(contents(), before) << gate;
    for (const std::string& sql : own) EXPECT_EQ(Q(*writer, sql), "OK{#}1{#}") << gate << ": " << sql;
    // The writer adds and deletes his own.
    for (const auto& [add, remove] : std::vector<std::pair<std::string, std::string>>{
             {"INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SEMNO) VALUES (1, 990304, 1, 20251, 1, 1, 1)",
              "DELETE FROM D_STDSEM WHERE ALBUM = 990304"},
             {"INSERT INTO D_CRSMRK (CRS_ID, MARK_NO, MARK) VALUES (" + seenCourse + ", 2, 4)",
              "DELETE FROM D_CRSMRK WHERE MARK_NO = 2 AND CRS_ID = " + seenCourse},
             {"INSERT INTO C_APPLICATION (WHO, WHO_ID, CHRG_TYPE, SEM, NOTES) VALUES (1, " + seen + ", 1, 20251, 'DODANY')",
              "DELETE FROM C_APPLICATION WHERE NOTES = 'DODANY'"},
             {"INSERT INTO E_DISSERTATION (STUD_ID, SEM) VALUES (" + seen + ", 20262)",
              "DELETE FROM E_DISSERTATION WHERE SEM = 20262 AND STUD_ID = " + seen}}) {
      EXPECT_EQ(Q(*writer, add), "OK{#}1{#}") << gate << ": " << add;
      EXPECT_EQ(Q(*writer, remove), "OK{#}1{#}") << gate << ": " << remove;
    }
    EXPECT_EQ(contents(), before) << gate;
  }
  // An administrator reads every row.
  auto admin = As(Admin);
  for (const TTable& t : tables) EXPECT_EQ(count(*admin, t.Name), Value("SELECT COUNT(*) FROM " + t.Name)) << t.Name;
  S->Sql("DELETE FROM D_CRSMRK WHERE CRS_ID IN (SELECT ID FROM D_COURSES WHERE REM = 'PRAWA')");
  S->Sql("DELETE FROM D_COURSES WHERE REM = 'PRAWA'");
  S->Sql("DELETE FROM D_STDSEM WHERE ALBUM IN (990301, 990302)");
  S->Sql("DELETE FROM C_APPLICATION WHERE NOTES = 'PRAWA'");
  S->Sql("DELETE FROM E_DISSERTATION WHERE STUD_NAME = 'PRAWA'");
}

// A student's deletion ("08") takes his semester headers with him: a user
// who may delete the student but not read his headers is refused, and
// nothing goes (else the headers would stay behind, of no student); one
// whose rights reach both deletes both.
TEST_P(Privileges, AStudentsDeletionLeavesNoRowOutsideTheUsersRightsBehind) {
  const auto& made = Accounts()[GetParam()];
  S->Sql("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FAC, MJR, SEMNO) VALUES (1, 990401, 1, 'USUWANY', 1, 1, 1)");
  S->Sql("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SEMNO) VALUES (1, 990401, 1, 20251, 1, 1, 1)");
  const std::string rows = "SELECT COUNT(*) FROM E_STUDENTS WHERE ALBUM = 990401";
  const std::string headers = "SELECT COUNT(*) FROM D_STDSEM WHERE ALBUM = 990401";
  for (const char* gate : {"on", "off"}) {
    S->Control(std::string("gate ") + gate);
    auto students = As(made.at("P_SEMESTR"));
    const std::string reply = students->Request("08", "E_STUDENTS{#}1{$}990401{$}1").Text();
    EXPECT_TRUE(Refused(reply) && reply.find("D_STDSEM") != std::string::npos) << gate << ": " << reply;
    EXPECT_EQ(Value(rows) + Value(headers), "11") << gate;
  }
  auto both = As(made.at("P_ZAPIS"));
  EXPECT_EQ(both->Request("08", "E_STUDENTS{#}1{$}990401{$}1").Text(), "OK{#}1{#}");
  EXPECT_EQ(Value(rows) + Value(headers), "00");
}

// Within a template the most specific row that holds a record decides, as
// in the client's walk: faculty 1 may be changed in full, its major 2 only
// read, so no write reaches major 2 although the faculty's row allows it.
// An INSERT of several records is refused as a whole when one lies outside.
TEST_P(Privileges, TheMostSpecificRowOfTheTemplateDecidesAWrite) {
  const auto& made = Accounts()[GetParam()];
  const std::string open = "UNV = 1 AND FAC = 1 AND MJR = 1", read = "UNV = 1 AND FAC = 1 AND MJR = 2";
  const std::string opened = Value("SELECT COUNT(*) FROM E_STUDENTS WHERE " + open);
  ASSERT_NE(opened, "0");
  ASSERT_NE(Value("SELECT COUNT(*) FROM E_STUDENTS WHERE " + read), "0");
  const std::string columns = "INSERT INTO E_STUDENTS (UNV, ALBUM, NAME, FAC, MJR) ";
  auto tuples = [&](const std::vector<std::string>& AValues) {
    std::string sql = columns;
    for (std::size_t k = 0; k < AValues.size(); ++k)
      sql += Fb() ? (k ? " UNION ALL SELECT " : "SELECT ") + AValues[k] + " FROM RDB$DATABASE"
                  : (k ? ", (" : "VALUES (") + AValues[k] + ")";
    return sql;
  };
  const std::string first = "1, '990001', 'Pierwszy', 1, 1";
  const std::string students = Rows("E_STUDENTS");
  for (const char* gate : {"on", "off"}) {
    S->Control(std::string("gate ") + gate);
    auto link = As(made.at("P_KIERUNEK"));
    for (const std::string& sql : {"UPDATE E_STUDENTS SET REMARKS = 'zmienione' WHERE " + read,
                                   "UPDATE E_STUDENTS SET MJR = 2 WHERE ID = (SELECT MIN(ID) FROM E_STUDENTS WHERE " + open + ")",
                                   "DELETE FROM E_STUDENTS WHERE " + read})
      NothingWritten(*link, sql, gate);
    for (const std::string& sql : {tuples({"1, '990003', 'Kierunek 2', 1, 2"}),
                                   tuples({first, "1, '990002', 'Wydzial 2', 2, 1"}),
                                   tuples({first, "1, '990002', 'Kierunek 2', 1, 2"})})
      EXPECT_TRUE(Refused(Q(*link, sql))) << gate << ": " << sql;
    EXPECT_EQ(Rows("E_STUDENTS"), students) << gate;
    // What the faculty's row gives stays given.
    EXPECT_EQ(Q(*link, "UPDATE E_STUDENTS SET REMARKS = REMARKS WHERE " + open), "OK{#}" + opened + "{#}") << gate;
    EXPECT_EQ(Q(*link, tuples({first})), "OK{#}1{#}") << gate;
    // As the client adds and changes a record: with its new key read back.
    const std::string added = Q(*link, columns + "VALUES (1, '990004', 'Zwrot', 1, 1) RETURNING ID");
    EXPECT_FALSE(Refused(added)) << gate << ": " << added;
    EXPECT_EQ(Q(*link, "UPDATE E_STUDENTS SET REMARKS = 'zwrot' WHERE ALBUM = 990004 RETURNING ID"), added) << gate;
    S->Sql("DELETE FROM E_STUDENTS WHERE ALBUM IN (990001, 990004)");
  }
}

// A query a user's session sends again and again (on PostgreSQL prepared
// once it came a second time) reads by his rights as they are when it runs:
// his template moved to another faculty and read anew (as it is when a
// session of his opens), the same text read by his first session shows the
// other faculty's students, and the first one's again when the template
// moves back.
TEST_P(Privileges, AQuerySentAgainReadsByTheRightsOfItsTime) {
  const auto& made = Accounts()[GetParam()];
  const std::string first = "SELECT MIN(ID) FROM E_STUDENTS";
  const std::string fac1 = Value(first + " WHERE UNV = 1 AND FAC = 1"), fac2 = Value(first + " WHERE UNV = 1 AND FAC = 2");
  ASSERT_NE(fac1, fac2);
  auto moveTo = [&](const char* AFac) {
    S->Sql(std::string("UPDATE G_DB_ACCESS SET FAC = ") + AFac +
           " WHERE VERACCTMPL_CD = (SELECT CD FROM DIC_ACCTEMPL WHERE KIND = 0 AND SHT = 'P_T_KIERUNEK')");
    EXPECT_EQ(First(Q(*As(made.at("P_KIERUNEK")), first)), AFac == std::string("1") ? fac1 : fac2) << AFac;
  };
  auto link = As(made.at("P_KIERUNEK"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(First(Q(*link, first)), fac1) << i;
  moveTo("2");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(First(Q(*link, first)), fac2) << i;
  moveTo("1");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(First(Q(*link, first)), fac1) << i;
}

// The semester access of a template (the current semester only) and the
// charge types of the charge headers (C_MAIN) limit the writes on the
// server too.
TEST_P(Privileges, SemesterAccessAndChargeHeadersLimitWrites) {
  const auto& made = Accounts()[GetParam()];
  const std::string current = Value("SELECT COUNT(*) FROM C_DETAILS WHERE SEM = 20251");
  const std::string types35 = Value("SELECT COUNT(*) FROM C_MAIN WHERE CHRG_TYPE = 3");
  ASSERT_NE(current, "0");
  ASSERT_NE(types35, "0");
  ASSERT_NE(Value("SELECT COUNT(*) FROM C_DETAILS WHERE SEM = 20242"), "0");
  ASSERT_NE(Value("SELECT COUNT(*) FROM C_MAIN WHERE CHRG_TYPE = 1"), "0");
  const std::string items = Rows("C_DETAILS"), heads = S->Sql("SELECT * FROM C_MAIN ORDER BY WHO, WHO_ID, CHRG_TYPE");
  for (const char* gate : {"on", "off"}) {
    S->Control(std::string("gate ") + gate);
    auto semester = As(made.at("P_SEMESTR"));
    auto fees = As(made.at("P_OPLATY"));
    const std::vector<std::pair<TRawLink*, std::string>> refused = {
        {semester.get(), "UPDATE C_DETAILS SET DESCR = 'zmienione' WHERE SEM = 20242"},
        {semester.get(), "DELETE FROM C_DETAILS WHERE SEM = 20242"},
        {semester.get(), "UPDATE C_DETAILS SET SEM = 20242 WHERE SEM = 20251"},
        {fees.get(), "UPDATE C_MAIN SET AMOUNT = 1 WHERE CHRG_TYPE = 1"},
        {fees.get(), "DELETE FROM C_MAIN WHERE CHRG_TYPE = 1"},
        {fees.get(), "UPDATE C_MAIN SET CHRG_TYPE = 1 WHERE CHRG_TYPE = 3"},
    };
    for (const auto& [link, sql] : refused) NothingWritten(*link, sql, gate);
    EXPECT_TRUE(Refused(Q(*fees, "INSERT INTO C_MAIN (WHO, WHO_ID, CHRG_TYPE) VALUES (1, 999999, 1)"))) << gate;
    EXPECT_EQ(Rows("C_DETAILS"), items) << gate;
    EXPECT_EQ(S->Sql("SELECT * FROM C_MAIN ORDER BY WHO, WHO_ID, CHRG_TYPE"), heads) << gate;
    EXPECT_EQ(Q(*semester, "UPDATE C_DETAILS SET DESCR = DESCR WHERE SEM = 20251"), "OK{#}" + current + "{#}") << gate;
    EXPECT_EQ(Q(*fees, "UPDATE C_MAIN SET AMOUNT = AMOUNT WHERE CHRG_TYPE = 3"), "OK{#}" + types35 + "{#}") << gate;
  }
}

// What a user's reads cannot show him the server answers by exact keys:
// whether one record lies within his rights and which field refuses it
// ("68"), and whether a key that must be unique is held by any record
// ("69"), never a value of the record. Anything but a whole key of a
// governed table is no probe.
TEST_P(Privileges, TheServerJudgesOneRecordByItsKeyAndCountsKeysOverEveryRecord) {
  const auto& made = Accounts()[GetParam()];
  const std::string fac1 = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 1");
  const std::string fac2 = Value("SELECT MIN(ID) FROM E_STUDENTS WHERE UNV = 1 AND FAC = 2");
  const std::string missing = Value("SELECT MAX(ID) + 1000 FROM E_STUDENTS");
  const auto hidden = BodyRows(S->Sql("SELECT UNV, ALBUM, DEGNO FROM E_STUDENTS WHERE ID = " + fac2)).at(0);
  const std::string students = Rows("E_STUDENTS");
  auto probe = [](TRawLink& ALink, const std::string& ATable, const std::string& AColumns,
                  const std::string& AValues, const std::string& AOp) {
    return ALink.Request("68", ATable + "{#}" + AColumns + "{#}" + AValues + "{#}" + AOp).Text();
  };
  auto reader = As(made.at("P_ODCZYT"));
  struct {
    const char* Table;
    std::string Columns, Values;
    const char* Op;
    std::string Answer;
  } cases[] = {
      {"E_STUDENTS", "ID", fac1, "1", "OK{#}1{#}"},
      // Faculty 1 is only read: no field fails, the operation does.
      {"E_STUDENTS", "ID", fac1, "2", "OK{#}0{#}{#}{#}"},
      // Another faculty: the field and the template's value, not the record's.
      {"E_STUDENTS", "ID", fac2, "1", "OK{#}0{#}FAC{#}1{#}"},
      {"e_students", " id ", fac2, "4", "OK{#}0{#}FAC{#}1{#}"},
      {"E_STUDENTS", "ID", missing, "2", "OK{#}2{#}"},
      // No whole key of a governed table.
      {"E_STUDENTS", "FAC", "2", "1", "OK{#}3{#}"},
      {"E_STUDENTS", "ID{$}FAC", fac2 + "{$}2", "1", "OK{#}3{#}"},
      {"G_USERS", "CODE", made.at("P_ODCZYT").Code, "1", "OK{#}3{#}"},
      {"C_MAIN", "WHO{$}WHO_ID", "1{$}1", "1", "OK{#}3{#}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(probe(*reader, c.Table, c.Columns, c.Values, c.Op), c.Answer) << c.Table << " " << c.Values << " " << c.Op;
  // A condition in place of a number, or an unknown operation, is refused.
  for (const auto& [values, op] : {std::pair<std::string, std::string>{fac2 + " OR 1=1", "1"}, {"x", "1"}, {fac2, "5"}})
    EXPECT_TRUE(Refused(probe(*reader, "E_STUDENTS", "ID", values, op))) << values << " " << op;
  // The charge headers' key has three parts, in any order; the charge
  // types limit them.
  auto fees = As(made.at("P_OPLATY"));
  const auto head = BodyRows(S->Sql("SELECT WHO, WHO_ID FROM C_MAIN WHERE CHRG_TYPE = 1 ORDER BY WHO_ID")).at(0);
  EXPECT_EQ(probe(*fees, "C_MAIN", "CHRG_TYPE{$}WHO{$}WHO_ID", "1{$}" + head[0] + "{$}" + head[1], "2"),
            "OK{#}0{#}CHRG_TYPES{#}3.5{#}");
  EXPECT_EQ(probe(*fees, "C_MAIN", "WHO{$}WHO_ID{$}CHRG_TYPE", head[0] + "{$}" + head[1] + "{$}3", "2"), "OK{#}1{#}");
  // An administrator is within every record's rights.
  auto admin = As(Admin);
  EXPECT_EQ(probe(*admin, "E_STUDENTS", "ID", fac2, "4"), "OK{#}1{#}");

  // Keys: counted over every record, whoever asks.
  const std::string finNo = Value("SELECT FINNO FROM E_STUDENTS WHERE ID = " + fac2);
  DirectFinNo(fac2, "4711");
  auto none = As(made.at("P_BEZ_STUDENTOW"));
  const std::string album = hidden[0] + "{#}" + hidden[1] + "{#}";
  struct {
    std::string Body, Answer;
  } keys[] = {
      {"ALBUM{#}" + album + hidden[2], "OK{#}1{#}"},
      {"ALBUM{#}" + album + "77", "OK{#}0{#}"},
      {"FINNO{#}4711{#}{#}", "OK{#}1{#}"},
      {"FINNO{#}4712{#}{#}", "OK{#}0{#}"},
      // The student's own records hold no number of his.
      {"FINNO{#}4711{#}" + album, "OK{#}0{#}"},
      {"FINNO{#}4711{#}" + hidden[0] + "{#}1", "OK{#}1{#}"},
  };
  for (const auto& k : keys) EXPECT_EQ(none->Request("69", k.Body).Text(), k.Answer) << k.Body;
  // The demo's student keys: Helena Żurawska's album 66001 and IDKEY
  // "1-66001-1", the candidates of albums 66101 and 66102 with one PESEL,
  // a student's PESEL 95010100100. A record's own ID leaves it out.
  const std::string helena = Value("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 66001 AND DEGNO = 1");
  const std::string iga = Value("SELECT ID FROM E_STUDENTS WHERE UNV = 1 AND ALBUM = 66101");
  struct {
    std::string Body, Answer;
  } studentKeys[] = {
      {"IDKEY{#}1-66001-1{#}", "OK{#}1{#}"},
      {"IDKEY{#} 1-66001-1 {#}" + iga, "OK{#}1{#}"},
      {"IDKEY{#}1-66001-1{#}" + helena, "OK{#}0{#}"},
      {"IDKEY{#}1-66001-2{#}", "OK{#}0{#}"},
      {"ALBUM{#}1{#}66001{#}{#}", "OK{#}1{#}"},
      {"ALBUM{#}1{#}66001{#}1{#}" + iga, "OK{#}1{#}"},
      {"ALBUM{#}1{#}66001{#}1{#}" + helena, "OK{#}0{#}"},
      {"ALBUM{#}1{#}66001{#}{#}" + helena, "OK{#}0{#}"},
      {"ALBUM{#}1{#}66002{#}{#}", "OK{#}0{#}"},
      {"CANDALBUM{#}1{#}66101", "OK{#}1{#}"},
      {"CANDALBUM{#}1{#}66001", "OK{#}0{#}"},
      {"PESEL{#}04250812345", "OK{#}1{#}"},
      {"PESEL{#}95010100100", "OK{#}0{#}"},
      {"PESEL{#}04250812346", "OK{#}0{#}"},
      // A person's album in a university: any record with the PESEL.
      {"PESELALBUM{#}95010100100{#}1{#}", "OK{#}1{#}"},
      {"PESELALBUM{#}95010100100{#}2{#}", "OK{#}0{#}"},
      {"PESELALBUM{#}04250812345{#}1{#}" + iga, "OK{#}1{#}"},
      // A student's semester header: every part of its key.
      {"SEMHEADER{#}1{#}100011{#}1{#}20251", "OK{#}1{#}"},
      {"SEMHEADER{#} 1 {#}100011{#}1{#}20252", "OK{#}0{#}"},
      {"SEMHEADER{#}1{#}100011{#}2{#}20251", "OK{#}0{#}"},
  };
  for (const auto& k : studentKeys) EXPECT_EQ(none->Request("69", k.Body).Text(), k.Answer) << k.Body;
  // Anything but whole numbers (a PESEL: 11 digits; an IDKEY: three runs
  // of digits joined by "-") is no probe.
  for (const char* body :
       {"ALBUM{#}1{#}x' OR '1'='1{#}1", "FINNO{#}1 OR 1=1{#}{#}", "PESEL{#}1", "PESEL{#}0425081234x",
        "PESEL{#}042508123456", "PESEL{#}0425081234' OR '1'='1", "PESEL{#}-4250812345", "PESEL{#}",
        "IDKEY{#}1-x-1", "IDKEY{#}1-66001", "IDKEY{#}1--66001-1", "IDKEY{#}1-66001-1' OR '1'='1", "IDKEY{#}",
        "IDKEY{#}1-66001-1{#}1 OR 1=1", "ALBUM{#}1{#}66001{#}1{#}x", "ALBUM{#}1{#}66001{#}y", "CANDALBUM{#}1{#}x",
        "CANDALBUM{#}{#}66101", "PESELALBUM{#}0425081234x{#}1", "PESELALBUM{#}04250812345{#}1 OR 1=1",
        "PESELALBUM{#}04250812345{#}1{#}x", "SEMHEADER{#}1{#}100011{#}1", "SEMHEADER{#}1{#}100011{#}{#}20251",
        "SEMHEADER{#}1{#}100011{#}1{#}20251 OR 1=1", "NAME{#}Żurawska"})
    EXPECT_TRUE(Refused(none->Request("69", body).Text())) << body;
  DirectFinNo(fac2, finNo == "null" ? "NULL" : finNo);
  EXPECT_EQ(Rows("E_STUDENTS"), students);
  // The refusals cost the sessions nothing.
  EXPECT_EQ(First(Q(*reader, "SELECT COUNT(*) FROM G_CONFIG")), Value("SELECT COUNT(*) FROM G_CONFIG"));
  EXPECT_EQ(First(Q(*none, "SELECT COUNT(*) FROM G_CONFIG")), Value("SELECT COUNT(*) FROM G_CONFIG"));
}

// A key change ("07") to a key another row holds is refused with the
// friendly message, also when the user's reads do not reach that row
// (PostgreSQL: a restrictive read policy of the test hides it; Firebird
// limits no read by row, and the holder is one the user sees).
TEST_P(Privileges, AKeyChangeToAKeyHeldOutsideTheUsersReadsIsRefused) {
  const bool pg = GetParam() == TDialect::PostgreSQL;
  for (const char* code : {"KRY1", "KRY2"})
    S->Sql(std::string("INSERT INTO D_OFFER (CODE, NAME, SNAME) VALUES ('") + code + "', 'Kurs', 'Kurs')");
  if (pg) {
    S->Sql("ALTER TABLE D_OFFER ENABLE ROW LEVEL SECURITY");
    S->Sql("CREATE POLICY tarvo_test_all ON D_OFFER USING (TRUE) WITH CHECK (TRUE)");
    S->Sql("CREATE POLICY tarvo_test_hidden ON D_OFFER AS RESTRICTIVE FOR SELECT USING (CODE <> 'KRY2')");
  }
  {
    auto user = As(User);
    if (pg) EXPECT_EQ(First(Q(*user, "SELECT COUNT(*) FROM D_OFFER WHERE CODE = 'KRY2'")), "0");
    const std::string reply = user->Request("07", "D_OFFER{#}KRY1{#}KRY2").Text();
    EXPECT_EQ(reply, "ERROR{#}B009:Klucz KRY2 tabeli D_OFFER jest już zajęty{#}");
    // A free key still changes.
    EXPECT_EQ(user->Request("07", "D_OFFER{#}KRY1{#}KRY3").Text(), "OK{#}1{#}");
  }
  if (pg) {
    S->Sql("DROP POLICY tarvo_test_hidden ON D_OFFER");
    S->Sql("DROP POLICY tarvo_test_all ON D_OFFER");
    S->Sql("ALTER TABLE D_OFFER DISABLE ROW LEVEL SECURITY");
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_OFFER WHERE CODE IN ('KRY1', 'KRY2', 'KRY3')"), "2");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_OFFER WHERE CODE = 'KRY2'"), "1");
  S->Sql("DELETE FROM D_OFFER WHERE CODE IN ('KRY1', 'KRY2', 'KRY3')");
}

// A teacher's key change ("07") moves the teacher's unit assignments,
// history rows, supervisions (both sides) and registry events with the
// identification key, in one request; a code another teacher holds is
// refused and nothing moves.
TEST_P(Privileges, ATeachersKeyChangeMovesItsDependants) {
  S->Sql("INSERT INTO E_TEACHERS (CODE, NAME, IDKEY) VALUES ('KTA', 'Klucz', 'KTA')");
  S->Sql("INSERT INTO E_TEACHERS (CODE, NAME, IDKEY) VALUES ('KTB', 'Zajety', 'KTB')");
  S->Sql("INSERT INTO D_UTSTCH (UTS_CD, SEM, TCH_CD) VALUES ('KTU', 20251, 'KTA')");
  S->Sql("INSERT INTO D_TCHSEM (CODE, SEM, OP_DATE) VALUES ('KTA', 20251, '2025-10-01')");
  S->Sql("INSERT INTO D_SUPTCH (SUP_CODE, TCH_CODE) VALUES ('KTA', 'KTB')");
  S->Sql("INSERT INTO D_SUPTCH (SUP_CODE, TCH_CODE) VALUES ('KTB', 'KTA')");
  S->Sql("INSERT INTO E_TEACHERS_EWD_EVENTS (TCH_CD, EVENT_CD, SEM) VALUES ('KTA', 1, 20251)");
  {
    auto user = As(User);
    EXPECT_EQ(user->Request("07", "E_TEACHERS{#}KTA{#}KTB").Text(),
              "ERROR{#}B009:Klucz KTB tabeli E_TEACHERS jest już zajęty{#}");
    EXPECT_EQ(user->Request("07", "E_TEACHERS{#}KTA{#}KTC").Text(), "OK{#}1{#}");
  }
  EXPECT_EQ(Value("SELECT TRIM(IDKEY) FROM E_TEACHERS WHERE CODE = 'KTC'"), "KTC");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_UTSTCH WHERE TCH_CD = 'KTC'"), "1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_TCHSEM WHERE CODE = 'KTC'"), "1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_SUPTCH WHERE SUP_CODE = 'KTC' OR TCH_CODE = 'KTC'"), "2");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_TEACHERS_EWD_EVENTS WHERE TCH_CD = 'KTC'"), "1");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM D_SUPTCH WHERE SUP_CODE = 'KTA' OR TCH_CODE = 'KTA'"), "0");
  S->Sql("DELETE FROM D_UTSTCH WHERE UTS_CD = 'KTU'");
  S->Sql("DELETE FROM D_TCHSEM WHERE CODE = 'KTC'");
  S->Sql("DELETE FROM D_SUPTCH WHERE SUP_CODE IN ('KTB', 'KTC')");
  S->Sql("DELETE FROM E_TEACHERS_EWD_EVENTS WHERE TCH_CD = 'KTC'");
  S->Sql("DELETE FROM E_TEACHERS WHERE CODE IN ('KTB', 'KTC')");
}

// A teacher's deletion ("08") by a user who is no administrator takes the
// teacher's portal permissions and functions with him, although the user
// may not write those tables: the server deletes them once the user's own
// delete of the teacher went through, and only his (a student's rows of
// the same number stay). A teacher that something keeps loses nothing. The
// user still writes no permission row himself, with the gate on or off,
// nor reaches another teacher's through the server's procedure.
TEST_P(Privileges, ATeachersDeletionByAUserTakesHisPortalPermissions) {
  S->Sql("INSERT INTO E_TEACHERS (CODE, NAME, IDKEY) VALUES ('DTA', 'Usuwany', 'DTA')");
  S->Sql("INSERT INTO E_TEACHERS (CODE, NAME, IDKEY) VALUES ('DTB', 'Zostaje', 'DTB')");
  S->Sql("INSERT INTO E_TEACHERS (CODE, NAME, IDKEY) VALUES ('DTK', 'Z kontem', 'DTK')");
  const std::string gone = Value("SELECT ID FROM E_TEACHERS WHERE CODE = 'DTA'");
  const std::string stays = Value("SELECT ID FROM E_TEACHERS WHERE CODE = 'DTB'");
  const std::string kept = Value("SELECT ID FROM E_TEACHERS WHERE CODE = 'DTK'");
  int function = 9100;
  for (const auto& [who, id] : {std::pair<std::string, std::string>{"2", gone}, {"2", stays}, {"2", kept}, {"1", gone}}) {
    for (const char* permission : {"1", "2"})
      S->Sql("INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (" + std::string(permission) + ", " + who +
             ", " + id + ")");
    S->Sql("INSERT INTO G_USERS_ASSIGNED_FUNCTION (ID, WHO, WHO_ID, FUNCTION_ID) VALUES (" + std::to_string(function++) +
           ", " + who + ", " + id + ", 1)");
  }
  S->Sql("INSERT INTO C_USERSACC (WHO, WHO_ID) VALUES (2, " + kept + ")");
  auto count = [&](const std::string& AWho, const std::string& AId) {
    return Value("SELECT COUNT(*) FROM AUTH_USER_PERMS WHERE WHO = " + AWho + " AND WHO_ID = " + AId) + "/" +
           Value("SELECT COUNT(*) FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO = " + AWho + " AND WHO_ID = " + AId);
  };
  const std::string perms = Rows("AUTH_USER_PERMS");
  {
    auto user = As(User);
    // Refused by the bank account: nothing goes.
    EXPECT_EQ(user->Request("08", "E_TEACHERS{#}DTK").Text(),
              "ERROR{#}B009:Prowadzący ma konta bankowe - nie można go usunąć.{#}");
    EXPECT_EQ(count("2", kept), "2/1");
    for (const char* gate : {"on", "off"}) {
      SCOPED_TRACE(gate);
      S->Control(std::string("gate ") + gate);
      for (const std::string& sql :
           {"INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (3, 2, " + stays + ")",
            "UPDATE AUTH_USER_PERMS SET PERMISSION_ID = 4 WHERE WHO_ID = " + stays,
            "DELETE FROM AUTH_USER_PERMS WHERE WHO_ID = " + stays,
            "DELETE FROM G_USERS_ASSIGNED_FUNCTION WHERE WHO_ID = " + stays})
        NothingWritten(*user, sql, gate);
      // The server's procedure, run (or refused) for a teacher who is there,
      // deletes nothing.
      Q(*user, Fb() ? "EXECUTE PROCEDURE TARVO_FORGET_E_TEACHERS(" + stays + ")"
                    : "SELECT tarvo_forget_e_teachers(" + stays + ")");
      EXPECT_EQ(Rows("AUTH_USER_PERMS"), perms);
      EXPECT_EQ(count("2", stays), "2/1");
    }
    S->Control("gate on");
    EXPECT_EQ(user->Request("08", "E_TEACHERS{#}DTA").Text(), "OK{#}1{#}");
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM E_TEACHERS WHERE CODE = 'DTA'"), "0");
  EXPECT_EQ(count("2", gone), "0/0");
  EXPECT_EQ(count("1", gone), "2/1");
  EXPECT_EQ(count("2", stays), "2/1");
  EXPECT_EQ(count("2", kept), "2/1");
  S->Sql("DELETE FROM C_USERSACC WHERE WHO = 2 AND WHO_ID = " + kept);
  S->Sql("DELETE FROM AUTH_USER_PERMS WHERE WHO_ID IN (" + gone + ", " + stays + ", " + kept + ")");
  S->Sql("DELETE FROM G_USERS_ASSIGNED_FUNCTION WHERE ID >= 9100 AND ID < 9110");
  S->Sql("DELETE FROM E_TEACHERS WHERE CODE IN ('DTB', 'DTK')");
}

// The second message table, with the gate on and off: a user reads the
// messages he sends or is sent, sends only as himself, marks read only the
// messages sent to him (and nothing else of them), and deletes only his own
// copies; the other users' correspondence is out of his reach.
TEST_P(Privileges, AUserReadsAndWritesOnlyHisOwnMessages) {
  const std::string t = Fb() ? "'T'" : "TRUE", f = Fb() ? "'N'" : "FALSE";
  // A message as its two copies: the recipient's, then the sender's.
  auto message = [&](const std::string& AFrom, const std::string& ATo, const std::string& ATitle) {
    for (const std::string& inbox : {t, f})
      S->Sql("INSERT INTO E_MESSAGES (INBOX, SENDER_TYPE, SND_UCODE, RECIPIENT_TYPE, RCP_UCODE, DATE_SEND, TITLE, BODY, "
             "IP_SEND, IP_READ) VALUES (" + inbox + ", 4, " + AFrom + ", 4, " + ATo + ", '2026-03-10 10:00:00', '" +
             ATitle + "', 'tresc', 1, 0)");
  };
  auto count = [&](const std::string& AWhere) { return Value("SELECT COUNT(*) FROM E_MESSAGES WHERE " + AWhere); };
  for (const char* gate : {"on", "off"}) {
    S->Sql("DELETE FROM E_MESSAGES WHERE TITLE LIKE 'pm_%'");
    message(Other.Code, User.Code, "pm_do_mnie");
    message(User.Code, Other.Code, "pm_ode_mnie");
    message(Other.Code, Admin.Code, "pm_obca");
    S->Control(std::string("gate ") + gate);
    auto link = As(User);
    EXPECT_EQ(First(Q(*link, "SELECT COUNT(*) FROM E_MESSAGES WHERE TITLE LIKE 'pm_%'")), "4") << gate;
    for (const std::string& read : {std::string("SELECT BODY FROM E_MESSAGES WHERE TITLE = 'pm_obca'"),
                                    Fill("SELECT TITLE FROM E_MESSAGES WHERE RCP_UCODE = <ADMIN>"),
                                    std::string("SELECT m.TITLE FROM E_MESSAGES m WHERE m.TITLE = 'pm_obca'")}) {
      const std::string reply = Q(*link, read);
      EXPECT_EQ(reply.find("pm_obca"), std::string::npos) << gate << ": " << read << " -> " << reply;
      EXPECT_TRUE(First(reply).empty() || Refused(reply)) << gate << ": " << read << " -> " << reply;
    }
    // Sending as somebody else, or anything to another's messages.
    NothingWritten(*link, Fill("INSERT INTO E_MESSAGES (INBOX, SENDER_TYPE, SND_UCODE, RECIPIENT_TYPE, RCP_UCODE, "
                               "TITLE) VALUES (" + t + ", 4, <OTHER>, 4, <ADMIN>, 'pm_podszyta')"), gate);
    NothingWritten(*link, "UPDATE E_MESSAGES SET DATE_READ = '2026-03-11 10:00:00', IP_READ = 7 WHERE TITLE = 'pm_obca'",
                   gate);
    NothingWritten(*link, "UPDATE E_MESSAGES SET IP_READ = 7 WHERE TITLE = 'pm_ode_mnie'", gate);
    NothingWritten(*link, "UPDATE E_MESSAGES SET BODY = 'zmieniona' WHERE TITLE = 'pm_do_mnie'", gate);
    NothingWritten(*link, Fill("UPDATE E_MESSAGES SET IP_READ = 7, RCP_UCODE = <OTHER> WHERE TITLE = 'pm_do_mnie'"),
                   gate);
    NothingWritten(*link, "DELETE FROM E_MESSAGES WHERE TITLE = 'pm_obca'", gate);
    NothingWritten(*link, "DELETE FROM E_MESSAGES WHERE TITLE = 'pm_do_mnie' AND INBOX = " + f, gate);
    NothingWritten(*link, "DELETE FROM E_MESSAGES WHERE TITLE = 'pm_ode_mnie' AND INBOX = " + t, gate);
    EXPECT_EQ(count("TITLE = 'pm_podszyta'"), "0") << gate;
    EXPECT_EQ(count("TITLE = 'pm_obca' AND IP_READ = 0 AND DATE_READ IS NULL"), "2") << gate;
    EXPECT_EQ(count("TITLE = 'pm_ode_mnie' AND IP_READ = 0"), "2") << gate;
    EXPECT_EQ(count("TITLE = 'pm_do_mnie' AND IP_READ = 0"), "2") << gate;
    EXPECT_EQ(count("TITLE = 'pm_do_mnie' AND CAST(BODY AS VARCHAR(20)) = 'tresc'"), "2") << gate;
    // What the window does: sends as himself, marks read what came to him
    // (both copies), deletes his own copies.
    EXPECT_EQ(Q(*link, Fill("INSERT INTO E_MESSAGES (INBOX, SENDER_TYPE, SND_UCODE, RECIPIENT_TYPE, RCP_UCODE, TITLE, "
                            "DATE_SEND) VALUES (" + t + ", 4, <OWN>, 4, <OTHER>, 'pm_nowa', 'NOW')")),
              "OK{#}1{#}") << gate;
    EXPECT_EQ(Q(*link, "UPDATE E_MESSAGES SET DATE_READ = 'NOW', IP_READ = 7 WHERE TITLE = 'pm_do_mnie'"), "OK{#}2{#}")
        << gate;
    EXPECT_EQ(Q(*link, "DELETE FROM E_MESSAGES WHERE TITLE = 'pm_do_mnie' AND INBOX = " + t), "OK{#}1{#}") << gate;
    EXPECT_EQ(Q(*link, "DELETE FROM E_MESSAGES WHERE TITLE = 'pm_ode_mnie' AND INBOX = " + f), "OK{#}1{#}") << gate;
    EXPECT_EQ(count("TITLE = 'pm_do_mnie' AND IP_READ = 7 AND INBOX = " + f), "1") << gate;
    EXPECT_EQ(count("TITLE = 'pm_ode_mnie' AND INBOX = " + t), "1") << gate;
    // An administrator reads every message.
    auto admin = As(Admin);
    EXPECT_EQ(First(Q(*admin, "SELECT COUNT(*) FROM E_MESSAGES WHERE TITLE = 'pm_obca'")), "2") << gate;
  }
  S->Control("gate on");
  S->Sql("DELETE FROM E_MESSAGES WHERE TITLE LIKE 'pm_%'");
}

// The roles of two databases whose names share their first 50 characters
// are not one another's; a short name is its own prefix.
TEST(RolePrefix, DatabasesWhoseNamesBeginAlikeShareNoRoles) {
  apserver::TDbConfig a, b;
  a.PgDatabase = std::string(50, 'a') + "_pierwsza";
  b.PgDatabase = std::string(50, 'a') + "_druga";
  EXPECT_NE(apserver::RolePrefix(a), apserver::RolePrefix(b));
  // Room is left for the longest role name ("<prefix>_session_code").
  for (const auto* c : {&a, &b}) EXPECT_LE(apserver::RolePrefix(*c).size() + 13, 63u);
  a.PgDatabase = "Tarvo_Test";
  EXPECT_EQ(apserver::RolePrefix(a), "tarvo_test");
}

// A student's key change ("07") and critical study data ("27") are the
// data rights' like any write of the record: a reader of the faculty may
// do neither, a user of the faculty with its major 2 only read may not
// change a major-2 student nor move his own student into major 2, and
// what is refused changes nothing.
TEST_P(Privileges, AStudentsKeyAndStudyDataChangeWithinTheDataRightsOnly) {
  const auto& made = Accounts()[GetParam()];
  for (const char* album : {"990101", "990102"}) {
    const std::string mjr = album == std::string("990101") ? "1" : "2";
    S->Sql(std::string("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, FAC, MJR, SEMNO, IDKEY) VALUES (1, ") + album +
           ", 1, 'PRAWA', 1, " + mjr + ", 2, '1-" + album + "-1')");
    S->Sql(std::string("INSERT INTO D_STDSEM (UNV, ALBUM, DEGNO, SEM, FAC, MJR, SEMNO) VALUES (1, ") + album +
           ", 1, 20251, 1, " + mjr + ", 1)");
  }
  // "27" of one student: level, semester, major (-1 kept), semester of study.
  auto change = [&](const TAccount& AWho, const std::string& AAlbum, int ALevel, int ASem, int AMjr, int ASemno) {
    std::vector<std::string> f(34, "");
    f[0] = Value("SELECT VER_TEMPL_CD FROM G_USERS WHERE CODE = " + AWho.Code);
    f[1] = "1", f[2] = AAlbum, f[3] = "1";
    for (int i : {6, 7, 8, 9, 10, 12, 13, 15, 16, 17, 18, 19, 20, 28}) f[i] = "-1";
    f[14] = std::to_string(AMjr), f[21] = std::to_string(ASemno);
    f[24] = f[25] = Fb() ? "N" : "f";
    f[26] = std::to_string(ALevel), f[27] = std::to_string(ASem);
    std::string body;
    for (std::size_t i = 0; i < f.size(); ++i) body += (i ? "{#}" : "") + f[i];
    return body;
  };
  const std::string before = Rows("E_STUDENTS") + Rows("D_STDSEM");
  const struct {
    const char* Login;
    std::string Code, Body, Refusal;
  } refused[] = {
      {"P_ODCZYT", "07", "E_STUDENTS{#}1{$}990101{$}1{#}1{$}990103{$}1", "Brak uprawnień do edycji rekordu"},
      {"P_ODCZYT", "27", change(made.at("P_ODCZYT"), "990101", 2, 20251, -1, 3), "Brak uprawnień do edycji rekordu"},
      {"P_KIERUNEK", "07", "E_STUDENTS{#}1{$}990102{$}1{#}1{$}990104{$}1", "Brak uprawnień do edycji rekordu"},
      {"P_KIERUNEK", "27", change(made.at("P_KIERUNEK"), "990101", 1, 0, 2, -1), "Brak uprawnień do edycji rekordu"},
      // A user without students does not even see the record.
      {"P_BEZ_STUDENTOW", "27", change(made.at("P_BEZ_STUDENTOW"), "990101", 3, 20251, -1, 3), "Nie znaleziono studenta"},
  };
  for (const auto& c : refused) {
    auto link = As(made.at(c.Login));
    const std::string reply = link->Request(c.Code, c.Body).Text();
    EXPECT_TRUE(Refused(reply) && reply.find(c.Refusal) != std::string::npos) << c.Login << " " << c.Code << " -> " << reply;
  }
  EXPECT_EQ(Rows("E_STUDENTS") + Rows("D_STDSEM"), before);
  // Within his rights the same user changes both.
  auto link = As(made.at("P_KIERUNEK"));
  EXPECT_EQ(link->Request("27", change(made.at("P_KIERUNEK"), "990101", 3, 20251, -1, 3)).Text(), "OK{#}1{#}1{#}0{#}0{#}");
  EXPECT_EQ(link->Request("07", "E_STUDENTS{#}1{$}990101{$}1{#}1{$}990103{$}1").Text(), "OK{#}1{#}");
  EXPECT_EQ(Value("SELECT IDKEY FROM E_STUDENTS WHERE ALBUM = 990103"), "1-990103-1");
  EXPECT_EQ(Value("SELECT SEMNO FROM D_STDSEM WHERE ALBUM = 990103"), "3");
  S->Sql("DELETE FROM D_STDSEM WHERE ALBUM BETWEEN 990100 AND 990199");
  S->Sql("DELETE FROM E_STUDENTS WHERE ALBUM BETWEEN 990100 AND 990199");
}

INSTANTIATE_TEST_SUITE_P(Dialects, Privileges, ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL),
                         DialectTestName);
