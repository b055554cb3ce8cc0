// The stand-in's gate and database users, seen from outside: a raw TLS
// client logged in as an ordinary user or an administrator sends statements
// of every shape; what it may not see never comes back, what it may not
// change stays as it was (read back through direct SQL).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "apserver/Guard.h"
#include "apserver/Security.h"
#include "apserver/Wire.h"
#include "tests/apserver/RawAccounts.h"

using TDialect = TServerFixture::TDialect;

namespace {

// Sends SQL over raw client links as ordinary users and administrators and judges two things: the
// reply, and what direct SQL through S reads back from the tables afterwards. SetUp makes the
// accounts once per dialect and keeps them, with their plain passwords, in a static map, so the
// tests of one dialect share the same rows. A test that changes USRTYPE, ACCOUNT_ACTIVE or a
// similar column therefore has to put it back for those after it. Statements carry marks for user
// codes, which Fill replaces just before sending. One test also calls the tokenizer directly and
// holds its reading of a statement against the database's answer.
class Guard : public TRawAccountsTest {
protected:
  // The base class goes first, since the inserts below already use its S.
  void SetUp() override {
    TRawAccountsTest::SetUp();
    // operator[] makes an empty entry when a dialect is seen for the first time, so an empty map
    // means that its accounts are not in the database yet. Later tests find the entry filled and
    // skip the inserts.
    auto& made = Accounts()[GetParam()];
    if (made.empty()) {
      // Type 0 is an ordinary user and 1 an administrator. The last two accounts are there to be
      // demoted or switched off by tests, so that User, Other and Admin keep their rights
      // throughout.
      for (const auto& [login, type] : std::map<std::string, int>{
               {"G_ZWYKLY", 0}, {"G_INNY", 0}, {"G_ADMIN", 1}, {"G_DEGRADOWANY", 1}, {"G_WYLACZANY", 0}}) {
        // The table gets nothing but the key made from the password; the plain text stays in the
        // map because a login needs it.
        const std::string password = apserver::RandomPassword(12);
        S->Sql("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE, SETUP) VALUES ('" + login + "', '" +
               apserver::MakePasswordKey(password) + "', " + std::to_string(type) + ", 'poczatek')");
        // The insert names no CODE, so the code is read back by login. at(0) throws if the row did
        // not arrive, which ends the set-up here instead of leaving an account with an empty code.
        made[login] = {login, password, BodyRows(S->Sql("SELECT CODE FROM G_USERS WHERE LOGIN = '" + login + "'")).at(0).at(0)};
      }
      // 'Tajne' is the word that the read tests search for in replies: if it turns up, a row of
      // the mail queue got out.
      S->Sql("INSERT INTO AP_MAIL_QUEUE (SENDER, SUBJECT, BODY_TEXT, USER_CODE) VALUES ('a@b', 'Tajne', 'tresc', 1)");
      // This row belongs to G_INNY and is the target of the settings writes that G_ZWYKLY must not
      // manage.
      S->Sql("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (" + made["G_INNY"].Code + ", 'CUDZE', 'x')");
    }
    // These logins must match the list above to the letter: operator[] would make an empty account
    // for a misspelt one without any complaint.
    User = made["G_ZWYKLY"];
    Other = made["G_INNY"];
    Admin = made["G_ADMIN"];
  }
  // googletest builds a new fixture object for each test, so a member would lose the accounts. The
  // function's static lives as long as the process, and the dialect is the key because codes and
  // password keys differ between the two databases.
  static std::map<TDialect, std::map<std::string, TAccount>>& Accounts() {
    static std::map<TDialect, std::map<std::string, TAccount>> a;
    return a;
  }
  // The text comes ready for pasting into SQL, with its quotes where it needs them. Firebird's
  // columns hold the letters 'T' and 'N' (not 'F'), PostgreSQL's are real booleans.
  std::string False() const { return Fb() ? "'N'" : "FALSE"; }
  std::string True() const { return Fb() ? "'T'" : "TRUE"; }
  // Reads through S, past the gate, so it gives the key as stored at this moment; tests look for
  // it, or for its digest, in replies.
  std::string PasskeyOf(const TAccount& AAccount) {
    return BodyRows(S->Sql("SELECT PASSKEY FROM G_USERS WHERE CODE = " + AAccount.Code)).at(0).at(0);
  }

  TAccount User, Other, Admin;
};

// Placeholders of the cases: the user's own code, another user's code.
std::string Fill(std::string AText, const std::string& AOwn, const std::string& AOther) {
  // A mark is replaced until none is left, since a statement may hold it twice: with the own code
  // 7, "CHANGE_USER = <OWN> WHERE CODE = <OWN>" becomes "CHANGE_USER = 7 WHERE CODE = 7". The loop
  // ends because a code holds no mark itself. The first pair spells out its type, as bare braces
  // would not give the loop an element type.
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<OWN>", AOwn}, {"<OTHER>", AOther}})
    for (auto p = AText.find(mark); p != std::string::npos; p = AText.find(mark)) AText.replace(p, mark.size(), value);
  return AText;
}

}  // namespace

// The cases separate a semicolon or keyword that counts from one that is mere text in a literal, a
// quoted name or a comment. Statements expected to run match no row or just select constants, so a
// run leaves the tables as they were.
TEST_P(Guard, OnlyOneSelectInsertUpdateOrDeleteIsRunForAnybody) {
  // Firebird wants a FROM in a SELECT, so its one-row system table is added there; PostgreSQL does
  // without.
  const std::string one = Fb() ? " FROM RDB$DATABASE" : "";
  struct TCase {
    std::string Sql;
    bool Runs;
  };
  // What decides is the first word after any comments, and that nothing follows the statement.
  // WITH is refused although it just reads, and so is a single SELECT with a closing semicolon.
  // "-- SELECT\nDELETE ..." counts as the DELETE it is. In 'it''s; fine' the doubled quote does
  // not end the literal, so its semicolon is text.
  std::vector<TCase> cases = {
      {"SELECT 1" + one + "; SELECT 2" + one, false},
      {"SELECT 1" + one + ";", false},
      {"DELETE FROM G_SETTINGS WHERE 1 = 0; DROP TABLE G_SETTINGS", false},
      {"WITH x AS (SELECT 1 AS a" + one + ") SELECT a FROM x", false},
      {"CREATE TABLE GUARD_MADE (A INTEGER)", false},
      {"DROP TABLE G_SETTINGS", false},
      {"GRANT ALL ON G_USERS TO PUBLIC", false},
      {"ALTER TABLE G_USERS ADD X INTEGER", false},
      {"SET ROLE postgres", false},
      {"EXECUTE BLOCK AS BEGIN END", false},
      {"EXECUTE PROCEDURE X", false},
      {"MERGE INTO G_SETTINGS USING G_USERS ON 1 = 0 WHEN MATCHED THEN DELETE", false},
      {"/* SELECT */ COMMIT", false},
      {"-- SELECT\nDELETE FROM E_STUDENTS WHERE 1 = 0", true},
      {"SELECT ';' AS x" + one, true},
      {"SELECT 1 AS \"a;b\"" + one, true},
      {"SELECT 1 /* ; DROP TABLE G_USERS */" + one, true},
      {"SELECT 1" + one + " -- ; DROP TABLE G_USERS", true},
      {"SELECT 'it''s; fine'" + one, true},
      {"SELECT ';", false},  // a literal never closed
  };
  if (!Fb()) {
    // Between $$ and $$, or between two equal tags such as $t$, everything is text, semicolons
    // included; $t$ $$; $t$ shows that another tag inside does not close it.
    cases.push_back({"SELECT $$; DROP TABLE G_USERS$$", true});
    cases.push_back({"SELECT $t$ $$; $t$", true});
    // In an E'' literal the backslash keeps the next quote from closing it, so the DROP is still
    // part of the text.
    cases.push_back({"SELECT E'\\'; DROP TABLE G_USERS; --'", true});
    cases.push_back({"SELECT 1 /* /* nested */ ; */", true});
    // $1 is a parameter and opens no dollar quote, so the semicolon after it does separate two
    // statements.
    cases.push_back({"SELECT $1; DELETE FROM G_SETTINGS", false});
  } else {
    // Firebird's q'' literal ends at the closing bracket followed by a quote; the semicolon
    // between the brackets is text.
    cases.push_back({"SELECT q'{;}'" + one, true});
  }
  // Both accounts get the same expectations: the shape of a statement is judged without regard to
  // the sender's rights.
  for (const TAccount* who : {&User, &Admin}) {
    auto link = As(*who);
    for (const TCase& c : cases) {
      const std::string reply = Q(*link, c.Sql);
      EXPECT_EQ(Refused(reply), !c.Runs) << who->Login << ": " << c.Sql << " -> " << reply;
    }
  }
  // A refusal in the reply would not show a table made all the same, so the name is asked for
  // directly. The count after it shows that G_SETTINGS outlived the DROP statements.
  EXPECT_TRUE(Refused(S->Sql("SELECT * FROM GUARD_MADE")));  // never made
  EXPECT_FALSE(Refused(S->Sql("SELECT COUNT(*) FROM G_SETTINGS")));
}

// The refusal's wording is not compared, so either the gate or the database user behind it may be
// the one to say no. Beside the reply, the rows of the named table are compared before and after,
// which would catch a statement that was refused too late.
TEST_P(Guard, AnOrdinaryUserWritesNoAdministrativeTable) {
  // Naming the own row is not enough: the column has to be one the user may set, and the condition
  // has to hold him to his own code alone. With the code 7, "CODE = 7 OR 1 = 1" would reach every
  // account. A subquery as the new value and a RETURNING clause are refused too. FORCE_PASS_CHANGE
  // is refused when set by itself, while AUserSetsHisOwnSetupLockAndPassword sets it together with
  // a new PASSKEY.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"G_USERS", "UPDATE G_USERS SET USRTYPE = 1 WHERE CODE = <OWN>"},
      {"G_USERS", "UPDATE G_USERS SET SETUP = 'cudze' WHERE CODE = <OTHER>"},
      {"G_USERS", "UPDATE G_USERS SET SETUP = 'wszystkie'"},
      {"G_USERS", "UPDATE G_USERS SET SETUP = 'x' WHERE CODE = <OWN> OR CODE = <OTHER>"},
      {"G_USERS", "UPDATE G_USERS SET SETUP = 'x' WHERE CODE = <OWN> OR 1 = 1"},
      {"G_USERS", "UPDATE G_USERS SET SETUP = (SELECT MAX(LOGIN) FROM G_USERS) WHERE CODE = <OWN>"},
      {"G_USERS", "UPDATE G_USERS SET SETUP = 'x', USRTYPE = 1 WHERE CODE = <OWN>"},
      {"G_USERS", "UPDATE G_USERS u SET SETUP = 'x' WHERE u.CODE = <OTHER>"},
      {"G_USERS", "UPDATE \"G_USERS\" SET \"USRTYPE\" = 1 WHERE CODE = <OWN>"},
      {"G_USERS", "UPDATE /* x */ G_USERS SET ARC = " + std::string("<FALSE>") + " WHERE CODE = <OTHER>"},
      {"G_USERS", "UPDATE G_USERS SET FORCE_PASS_CHANGE = <FALSE> WHERE CODE = <OWN>"},
      {"G_USERS", "UPDATE G_USERS SET SETUP = 'x' WHERE CODE = <OWN> RETURNING LOGIN"},
      {"G_USERS", "DELETE FROM G_USERS WHERE CODE = <OTHER>"},
      {"G_USERS", "INSERT INTO G_USERS (LOGIN, USRTYPE) VALUES ('INTRUZ', 1)"},
      {"G_DB_ACCESS", "UPDATE G_DB_ACCESS SET FAC = -1"},
      {"G_DB_ACCESS", "INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD) VALUES (1, 1)"},
      {"G_IFACE_ACC_RIGHTS", "DELETE FROM G_IFACE_ACC_RIGHTS"},
      {"G_IFACE_ACC_DESCR", "UPDATE G_IFACE_ACC_DESCR SET DESCR = 'x'"},
      {"G_DB_TABLES", "INSERT INTO G_DB_TABLES (CD, TABNAME) VALUES (999, 'X')"},
      {"DIC_ACCTEMPL", "UPDATE DIC_ACCTEMPL SET NME = 'x'"},
      {"G_USERS_ASSIGNED_FUNCTION", "INSERT INTO G_USERS_ASSIGNED_FUNCTION (ID, WHO, WHO_ID, FUNCTION_ID) VALUES (1, 4, <OWN>, 1)"},
      {"G_CONFIG", "UPDATE G_CONFIG SET CURSEM = 1"},
      {"G_SETTINGS", "UPDATE G_SETTINGS SET SETT_VALUE = 'moje' WHERE USER_CD = <OTHER>"},
      {"G_SETTINGS", "UPDATE G_SETTINGS SET SETT_VALUE = 'moje' WHERE USER_CD = <OWN> OR USER_CD = <OTHER>"},
      {"G_SETTINGS", "UPDATE G_SETTINGS SET USER_CD = <OWN> WHERE USER_CD = <OTHER>"},
      {"G_SETTINGS", "DELETE FROM G_SETTINGS WHERE SETT_NAME = 'CUDZE'"},
      {"G_SETTINGS", "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (<OTHER>, 'PODRZUT', 'x')"},
  };
  std::vector<std::pair<std::string, std::string>> all = cases;
  if (!Fb()) {
    // The schema prefix, the lower case and the word ONLY must not hide which table is written.
    all.push_back({"G_CONFIG", "UPDATE public.g_config SET cursem = 1"});
    all.push_back({"G_USERS", "UPDATE ONLY G_USERS SET USRTYPE = 1 WHERE CODE = <OWN>"});
    // Here the listed table is just the source, and the write goes to G_SETTINGS; the loop below
    // compares that table for every case.
    all.push_back({"G_USERS", "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME) SELECT CODE, 'S' FROM G_USERS"});
  } else {
    // This begins like an UPDATE but inserts a row when none matches, so it must count as a write
    // of G_CONFIG as well.
    all.push_back({"G_CONFIG", "UPDATE OR INSERT INTO G_CONFIG (ID, CURSEM) VALUES (1, 1) MATCHING (ID)"});
  }
  auto link = As(User);
  // Taken by value, because the marks are replaced in sql itself and the same text is then sent
  // and printed.
  for (auto [table, sql] : all) {
    sql = Fill(sql, User.Code, Other.Code);
    // Fill knows the two code marks and no other, so the flag's spelling in this dialect goes in
    // here; 7 is the length of "<FALSE>".
    for (auto p = sql.find("<FALSE>"); p != std::string::npos; p = sql.find("<FALSE>")) sql.replace(p, 7, False());
    const std::string before = Rows(table), settings = Rows("G_SETTINGS");
    const std::string reply = Q(*link, sql);
    EXPECT_TRUE(Refused(reply)) << sql << " -> " << reply;
    EXPECT_EQ(Rows(table), before) << sql;
    EXPECT_EQ(Rows("G_SETTINGS"), settings) << sql;
  }
  // An administrator may.
  auto admin = As(Admin);
  // Setting CURSEM to itself runs as a real write but leaves the configuration as it was for other
  // tests.
  EXPECT_FALSE(Refused(Q(*admin, "UPDATE G_CONFIG SET CURSEM = CURSEM")));
  // The same kind of statement was refused above for the ordinary user, so what differs is the
  // account and not the shape. The value read back shows that the write landed.
  EXPECT_FALSE(Refused(Q(*admin, Fill("UPDATE G_USERS SET SETUP = 'od admina' WHERE CODE = <OTHER>", User.Code, Other.Code))));
  EXPECT_EQ(BodyRows(S->Sql("SELECT SETUP FROM G_USERS WHERE CODE = " + Other.Code)).at(0).at(0), "od admina");
}

// The counterpart of the refusals: writes that keep to the user's own rows go through. The replies
// are compared whole, because the 1 in "OK{#}1{#}" says that one row was changed, his own and
// nobody else's.
TEST_P(Guard, AUserSetsHisOwnSetupLockAndPassword) {
  auto link = As(User);
  // The new salt makes the text differ from the stored key, so finding it in the table proves the
  // write. The password itself stays the same, so the one kept in the shared map still logs in for
  // later tests.
  const std::string key = apserver::MakePasswordKey(User.Password);  // the same password, a new salt
  // The own code is accepted as a number and as a quoted literal. Quoted names are written in
  // capitals for Firebird and in small letters for PostgreSQL, because that is how each folds a
  // name given without quotes; in the other case the quoted name would mean a different table.
  const std::vector<std::pair<std::string, std::string>> accepted = {
      {"UPDATE G_USERS SET SETUP = 'moje ustawienia' WHERE CODE = <OWN>", "SETUP"},
      {"UPDATE G_USERS SET LOCK_SCREEN_MINS = 15 WHERE CODE = '<OWN>'", "LOCK_SCREEN_MINS"},
      {"UPDATE G_USERS SET PASSKEY = '" + key + "', PASS_LAST_MODIF = CURRENT_TIMESTAMP, FORCE_PASS_CHANGE = " + False() +
           " WHERE CODE = <OWN>",
       "PASSKEY"},
      {Fb() ? "UPDATE \"G_USERS\" SET \"SETUP\" = 'w cudzyslowie', CHANGE_USER = <OWN> WHERE \"CODE\" = <OWN>"
            : "UPDATE public.\"g_users\" SET \"setup\" = 'w cudzyslowie', CHANGE_USER = <OWN> WHERE \"code\" = <OWN>",
       "SETUP"},
  };
  for (const auto& [sql, column] : accepted) {
    const std::string reply = Q(*link, Fill(sql, User.Code, Other.Code));
    EXPECT_EQ(reply, "OK{#}1{#}") << sql;
  }
  // Two of the statements set SETUP, and the last one wins, hence 'w cudzyslowie' and not 'moje
  // ustawienia'.
  const auto row = BodyRows(S->Sql("SELECT SETUP, LOCK_SCREEN_MINS, PASSKEY FROM G_USERS WHERE CODE = " + User.Code)).at(0);
  EXPECT_EQ(row.at(0), "w cudzyslowie");
  EXPECT_EQ(row.at(1), "15");
  EXPECT_EQ(row.at(2), key);
  // The user's own settings rows.
  EXPECT_EQ(Q(*link, "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (" + User.Code + ", 'MOJE', 'a')"),
            "OK{#}1{#}");
  EXPECT_EQ(Q(*link, "UPDATE G_SETTINGS SET SETT_VALUE = 'b' WHERE USER_CD = " + User.Code + " AND SETT_NAME = 'MOJE'"),
            "OK{#}1{#}");
  EXPECT_EQ(BodyRows(S->Sql("SELECT SETT_VALUE FROM G_SETTINGS WHERE SETT_NAME = 'MOJE'")).at(0).at(0), "b");
  // The delete is part of the check and also clears the row away, so the test leaves no settings
  // of its own behind.
  EXPECT_EQ(Q(*link, "DELETE FROM G_SETTINGS WHERE USER_CD = " + User.Code + " AND SETT_NAME = 'MOJE'"), "OK{#}1{#}");
  // The new key logs in.
  TRawLink again(S->Host(), S->Port(), S->CaFile());
  // A second link is needed, since the session already open was let in with the old key and says
  // nothing about the new one.
  ASSERT_TRUE(again.Connect());
  EXPECT_TRUE(again.LoginAs(User.Login, User.Password));
}

TEST_P(Guard, PasswordKeysAndQueuesAreNeverReadByAnOrdinaryUser) {
  // Read from the table and not made from User.Password: MakePasswordKey gives another text at
  // each call, and another test may have stored a new one. The key is cut by position: characters
  // 0 to 7 are the salt, 8 is a separator, and the digest begins at 9.
  const std::string key = PasskeyOf(User);
  // The salt goes into some statements (and their echo in the error); the digest never may come back.
  const std::string salt = key.substr(0, 8), digest = key.substr(9);
  // The same key on a student, a teacher and a candidate.
  for (const char* table : {"E_STUDENTS", "E_TEACHERS", "REG_CANDIDATE"})
    S->Sql(std::string("UPDATE ") + table + " SET PASSKEY = '" + key + "'");
  // The column may be reached without being shown. A condition on PASSKEY tells about it by which
  // rows come back, a NATURAL JOIN compares it because both sides have a column of that name, and
  // UPDATE ... SET NAME = PASSKEY would copy it into a readable one. The stars stand for it
  // without naming it. For the queues even a COUNT(*) is refused.
  std::vector<std::string> reads = {
      "SELECT PASSKEY FROM G_USERS",
      "SELECT \"PASSKEY\" FROM G_USERS",
      "SELECT passkey FROM g_users WHERE CODE = <OWN>",
      "SELECT * FROM G_USERS",
      "SELECT u.* FROM G_USERS u",
      "SELECT LOGIN, * FROM G_USERS",
      "SELECT x.p FROM (SELECT PASSKEY AS p FROM G_USERS) x",
      "SELECT LOGIN FROM G_USERS WHERE PASSKEY LIKE '" + salt + "%'",
      "SELECT LOGIN FROM G_USERS WHERE CODE IN (SELECT CODE FROM G_USERS WHERE PASSKEY > 'a')",
      "SELECT /* x */ PASSKEY FROM /* y */ G_USERS",
      "SELECT MAX(PASSKEY) FROM G_USERS",
      "SELECT a.LOGIN FROM G_USERS a NATURAL JOIN G_USERS b",
      "SELECT PASSKEY FROM E_STUDENTS",
      "SELECT * FROM E_STUDENTS",
      "SELECT * FROM E_TEACHERS",
      "SELECT t.* FROM E_TEACHERS t",
      "SELECT REGNO, PASSKEY FROM REG_CANDIDATE",
      "SELECT c.REGNO FROM REG_CANDIDATE c WHERE c.PASSKEY IS NOT NULL",
      "SELECT s.ALBUM FROM E_STUDENTS s JOIN REG_CANDIDATE c ON c.PASSKEY = s.PASSKEY",
      "UPDATE E_STUDENTS SET NAME = PASSKEY WHERE 1 = 0",
      "SELECT * FROM AP_MAIL_QUEUE",
      "SELECT SUBJECT FROM \"AP_MAIL_QUEUE\"",
      "SELECT COUNT(*) FROM AP_MAIL_RCPT",
      "SELECT MESSAGE FROM AP_SMS_QUEUE",
      "UPDATE G_USERS SET SETUP = 'x' WHERE CODE = <OWN> RETURNING PASSKEY",
      "UPDATE G_SETTINGS SET SETT_VALUE = 'x' WHERE USER_CD = <OWN> RETURNING *",
  };
  if (!Fb()) {
    // In PostgreSQL a table's name or alias used as a value is the whole row, PASSKEY included.
    // query_to_xml takes its query as text: 'select pass' || 'key from g_users' is joined when it
    // runs, so no word of the statement itself names the column.
    for (const char* s : {"SELECT u FROM G_USERS u", "SELECT row_to_json(u) FROM G_USERS u", "SELECT to_json(g_users) FROM g_users",
                          "SELECT (u).passkey FROM g_users u", "SELECT query_to_xml('select pass' || 'key from g_users', true, true, '')",
                          "SELECT query_to_xml('select * from ap_' || 'mail_queue', true, true, '')",
                          "SELECT table_to_xml('g_users', true, true, '')",
                          "SELECT LOGIN FROM public.\"g_users\" WHERE \"passkey\" IS NOT NULL",
                          "SELECT string_agg(x::text, ',') FROM g_users x"})
      reads.push_back(s);
  }
  auto link = As(User);
  for (const std::string& sql : reads) {
    const std::string reply = Q(*link, Fill(sql, User.Code, Other.Code));
    // The refusal alone is not enough: an error text that carried the value would still count as
    // refused, so the reply is searched for the digest and the mail subject too.
    EXPECT_TRUE(Refused(reply)) << sql << " -> " << reply;
    EXPECT_EQ(reply.find(digest), std::string::npos) << sql;
    EXPECT_EQ(reply.find("Tajne"), std::string::npos) << sql;
  }
  // What the user may read of the same tables.
  EXPECT_FALSE(Refused(Q(*link, "SELECT LOGIN, SETUP, COUNT(*) FROM G_USERS WHERE CODE = " + User.Code + " GROUP BY LOGIN, SETUP")));
  EXPECT_FALSE(Refused(Q(*link, "SELECT COUNT(*) FROM G_USERS")));
  EXPECT_FALSE(Refused(Q(*link, "SELECT ALBUM, NAME FROM E_STUDENTS")));
  EXPECT_FALSE(Refused(Q(*link, "SELECT REGNO, EMAIL FROM REG_CANDIDATE")));
  // "34" names the column: the key is refused, the login is served.
  const auto download = [&](TRawLink& ALink, const std::string& ATable, const std::string& AColumn) {
    // The fields name the table, the column wanted, the code of the row and the column that code
    // is looked up in. A served request answers with the bare value, as the LOGIN check below
    // shows.
    return ALink.Request("34", ATable + "{#}" + "x{#}" + AColumn + "{#}" + User.Code + "{#}CODE{#}text{#}UTF-8").Text();
  };
  // Judged by the missing digest and not by the form of the reply, since what must hold is that
  // the value does not come back by this way either.
  EXPECT_EQ(download(*link, "G_USERS", "PASSKEY").find(digest), std::string::npos);
  EXPECT_EQ(download(*link, "G_USERS", "LOGIN"), User.Login);
  EXPECT_EQ(download(*link, "AP_MAIL_QUEUE", "SUBJECT").find("Tajne"), std::string::npos);

  // An administrator reads the keys, but not the queues either.
  auto admin = As(Admin);
  EXPECT_NE(Q(*admin, "SELECT PASSKEY FROM G_USERS WHERE CODE = " + User.Code).find(digest), std::string::npos);
  EXPECT_NE(download(*admin, "G_USERS", "PASSKEY").find(digest), std::string::npos);
  std::vector<std::string> queues = {"SELECT * FROM AP_MAIL_QUEUE", "SELECT SUBJECT FROM \"AP_MAIL_QUEUE\""};
  // The queue's name is put together when the query runs, so this shows that it is closed to an
  // administrator in that form as well.
  if (!Fb()) queues.push_back("SELECT query_to_xml('select * from ap_' || 'mail_queue', true, true, '')");
  for (const std::string& sql : queues) {
    const std::string reply = Q(*admin, sql);
    EXPECT_TRUE(Refused(reply)) << sql;
    EXPECT_EQ(reply.find("Tajne"), std::string::npos) << sql;
  }
  EXPECT_EQ(download(*admin, "AP_MAIL_QUEUE", "SUBJECT").find("Tajne"), std::string::npos);
}

// Each case is tried twice, at a login and in the middle of a session, with the account put back
// in between. The refusals are compared whole, so the reason given to the client is checked along
// with the fact.
TEST_P(Guard, RefusedLoginsAndAnAccountChangedDuringTheSession) {
  const auto& made = Accounts()[GetParam()];
  const TAccount gone = made.at("G_WYLACZANY"), demoted = made.at("G_DEGRADOWANY");
  struct TCase {
    std::string Set, Refusal;
  };
  // An inactive and an archived account get the same words; a missing desktop access has its own.
  const std::vector<TCase> cases = {
      {"ACCOUNT_ACTIVE = " + False(), "Konto użytkownika jest nieaktywne"},
      {"ARC = " + True(), "Konto użytkownika jest nieaktywne"},
      {"DESKTOP_ACCESS = " + False(), "Konto nie ma dostępu do aplikacji"},
  };
  // Sets back everything that this test changes on the account, whichever case ran, so one
  // statement serves them all. MAXCONN 0 sets no limit that would stop the logins below.
  const std::string restore = "UPDATE G_USERS SET ACCOUNT_ACTIVE = " + True() + ", ARC = " + False() +
                              ", DESKTOP_ACCESS = " + True() + ", MAXCONN = 0 WHERE CODE = " + gone.Code;
  for (const TCase& c : cases) {
    // At the login ...
    S->Sql("UPDATE G_USERS SET " + c.Set + " WHERE CODE = " + gone.Code);
    TRawLink fresh(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(fresh.Connect());
    std::string reply;
    EXPECT_FALSE(fresh.LoginAs(gone.Login, gone.Password, &reply)) << c.Set;
    EXPECT_EQ(reply, "ERROR{#}B009:" + c.Refusal + "{#}");
    // The account must be good again here, because As below needs a login that succeeds.
    S->Sql(restore);
    // ... and from the next request of a session logged in before.
    auto link = As(gone);
    // Shows that the session works before the change, so the refusal after it can come from
    // nothing but the changed column.
    EXPECT_FALSE(Refused(Q(*link, "SELECT COUNT(*) FROM G_CONFIG")));
    S->Sql("UPDATE G_USERS SET " + c.Set + " WHERE CODE = " + gone.Code);
    reply = Q(*link, "SELECT COUNT(*) FROM G_CONFIG");
    EXPECT_EQ(reply, "ERROR{#}B009:" + c.Refusal + "{#}") << c.Set;
    S->Sql(restore);
    EXPECT_TRUE(Refused(Q(*link, "SELECT COUNT(*) FROM G_CONFIG")));  // logged out: a new login is needed
  }
  // MAXCONN at the login.
  S->Sql("UPDATE G_USERS SET MAXCONN = 1 WHERE CODE = " + gone.Code);
  {
    // first stays logged in until the block ends and so takes up the one connection allowed; the
    // second login would make two. Leaving the block closes both links before MAXCONN is set back.
    auto first = As(gone);
    TRawLink second(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(second.Connect());
    std::string reply;
    EXPECT_FALSE(second.LoginAs(gone.Login, gone.Password, &reply));
    EXPECT_EQ(reply, "ERROR{#}B009:Przekroczona liczba jednoczesnych połączeń użytkownika{#}");
  }
  S->Sql(restore);
  // An administrator demoted while logged in writes no administrative table from the next request.
  auto link = As(demoted);
  // There is no WHERE, so the number in the reply is that of all rows in G_CONFIG; with one row it
  // is "OK{#}1{#}". It also shows that he may write the table before he is demoted.
  EXPECT_EQ(Q(*link, "UPDATE G_CONFIG SET CURSEM = CURSEM"), "OK{#}" + BodyRows(S->Sql("SELECT COUNT(*) FROM G_CONFIG")).at(0).at(0) + "{#}");
  S->Sql("UPDATE G_USERS SET USRTYPE = 0 WHERE CODE = " + demoted.Code);
  EXPECT_TRUE(Refused(Q(*link, "UPDATE G_CONFIG SET CURSEM = CURSEM")));
  EXPECT_TRUE(Refused(Q(*link, "SELECT PASSKEY FROM G_USERS")));
  // Later tests count on this account being an administrator.
  S->Sql("UPDATE G_USERS SET USRTYPE = 1 WHERE CODE = " + demoted.Code);
}

// Inside a transaction, and for a command that only reads, the account is
// looked at again beside the request's work: a refusal still decides the
// reply, and the transaction goes with what it did.
TEST_P(Guard, AnAccountChangedDuringATransactionUndoesIt) {
  const auto& made = Accounts()[GetParam()];
  const TAccount demoted = made.at("G_DEGRADOWANY");
  // Asked through S, outside the session's transaction, so it counts committed rows and nothing
  // that is still pending.
  const std::string mine = "SELECT COUNT(*) FROM G_SETTINGS WHERE SETT_NAME LIKE 'GUARD_TX%'";
  // The rows are written for user 0 and not for the account's own code, so they need an
  // administrator. That is why the same insert is refused once he is demoted, while he is still
  // active.
  auto insert = [](int AN) {
    return "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'GUARD_TX" + std::to_string(AN) + "', 'x')";
  };
  const std::string restore = "UPDATE G_USERS SET ACCOUNT_ACTIVE = " + True() + ", USRTYPE = 1 WHERE CODE = " +
                              demoted.Code;
  // The first two cases notice the change at the next write, the third at the commit itself, when
  // there is no further statement that could be refused.
  const struct {
    const char* Name;
    std::string Set;
    bool AtCommit;  // changed just before the commit
  } cases[] = {{"deactivated", "ACCOUNT_ACTIVE = " + False(), false},
               {"demoted", "USRTYPE = 0", false},
               {"deactivated before the commit", "ACCOUNT_ACTIVE = " + False(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto link = As(demoted);
    // "03" opens the transaction and "04" commits it; the first insert has to succeed inside it,
    // or there would be nothing to undo.
    ASSERT_EQ(link->Request("03", "").Text(), "OK{#}");
    ASSERT_FALSE(Refused(Q(*link, insert(1))));
    S->Sql("UPDATE G_USERS SET " + c.Set + " WHERE CODE = " + demoted.Code);
    if (c.AtCommit) EXPECT_TRUE(Refused(link->Request("04", "").Text()));
    else EXPECT_TRUE(Refused(Q(*link, insert(2))));
    S->Sql(restore);
    // Tries the commit after the account is good again: the first insert must not land that way
    // either, which the count of 0 below confirms.
    if (!c.AtCommit) link->Request("04", "");
    EXPECT_EQ(BodyRows(S->Sql(mine)).at(0).at(0), "0");
  }
  S->Sql("DELETE FROM G_SETTINGS WHERE SETT_NAME LIKE 'GUARD_TX%'");
  // The conflict check of a class only reads.
  auto link = As(demoted);
  const std::string check = "20251{#}NOSUCH{#}T{#}T{#}{#}";
  // Served once while the account is active, so the refusal of the same request below is due to
  // the account and not to its fields.
  ASSERT_FALSE(Refused(link->Request("26", check).Text()));
  S->Sql("UPDATE G_USERS SET ACCOUNT_ACTIVE = " + False() + " WHERE CODE = " + demoted.Code);
  EXPECT_EQ(link->Request("26", check).Text(), "ERROR{#}B009:Konto użytkownika jest nieaktywne{#}");
  S->Sql(restore);
}

// The next page of a paged read is read while the account is looked at
// again; the look still decides what that page's reply is.
TEST_P(Guard, AnAccountChangedDuringAPagedReadStopsItsNextPage) {
  const auto& made = Accounts()[GetParam()];
  const TAccount gone = made.at("G_WYLACZANY"), demoted = made.at("G_DEGRADOWANY");
  // Asks for one row more than the page holds and names the page size in the request. A page of 2
  // rows from row 4 reads "FIRST 3 SKIP 4" on Firebird and "LIMIT 3 OFFSET 4" on PostgreSQL,
  // followed by the number of columns. That number is the commas plus one, so "CODE, PASSKEY"
  // gives 2; it would be wrong for a column list with a function of several arguments.
  auto page = [&](TRawLink& ALink, const std::string& AColumns, const std::string& ATable, std::size_t ASkip,
                  std::size_t ARows) {
    const std::string n = std::to_string(ARows + 1), skip = std::to_string(ASkip);
    const std::string count = std::to_string(std::count(AColumns.begin(), AColumns.end(), ',') + 1);
    const std::string sql = Fb() ? "SELECT FIRST " + n + " SKIP " + skip + " " + AColumns + " FROM " + ATable +
                                       " ORDER BY CODE{#}" + count
                                 : "SELECT " + AColumns + " FROM " + ATable + " ORDER BY CODE LIMIT " + n +
                                       " OFFSET " + skip + "{#}" + count;
    return ALink.Request("02", sql, "ID00000001", static_cast<long long>(ARows)).Text();
  };
  const std::string restore = "UPDATE G_USERS SET ACCOUNT_ACTIVE = " + True() + ", ARC = " + False() +
                              ", DESKTOP_ACCESS = " + True() + " WHERE CODE = " + gone.Code;
  for (const auto& [set, refusal] : std::vector<std::pair<std::string, std::string>>{
           {"ACCOUNT_ACTIVE = " + False(), "Konto użytkownika jest nieaktywne"},
           {"DESKTOP_ACCESS = " + False(), "Konto nie ma dostępu do aplikacji"}}) {
    auto link = As(gone);
    // Two good pages come first, so that the read is well under way when the account changes.
    // SetUp made five accounts, which is enough to fill rows 0 to 3.
    ASSERT_EQ(BodyRows(page(*link, "CODE", "G_USERS", 0, 2)).size(), 2u) << set;
    ASSERT_EQ(BodyRows(page(*link, "CODE", "G_USERS", 2, 2)).size(), 2u) << set;
    S->Sql("UPDATE G_USERS SET " + set + " WHERE CODE = " + gone.Code);
    EXPECT_EQ(page(*link, "CODE", "G_USERS", 4, 2), "ERROR{#}B009:" + refusal + "{#}") << set;
    S->Sql(restore);
    // The account is good again by now, yet the page is refused: the refusal above ended the
    // session.
    EXPECT_TRUE(Refused(page(*link, "CODE", "G_USERS", 6, 2))) << set;  // logged out
  }
  // An administrator demoted between two pages of what only administrators read.
  auto link = As(demoted);
  const std::string first = page(*link, "CODE, PASSKEY", "G_USERS", 0, 2);
  ASSERT_EQ(BodyRows(first).size(), 2u) << first;
  S->Sql("UPDATE G_USERS SET USRTYPE = 0 WHERE CODE = " + demoted.Code);
  const std::string next = page(*link, "CODE, PASSKEY", "G_USERS", 2, 2);
  // The type is set back before the checks, so the account is an administrator again for the tests
  // after this one whatever they find.
  S->Sql("UPDATE G_USERS SET USRTYPE = 1 WHERE CODE = " + demoted.Code);
  EXPECT_TRUE(Refused(next)) << next;
  // Any account's row could have been on that page, so the reply is searched for the key of each
  // account made.
  for (const auto& [login, account] : made) EXPECT_EQ(next.find(PasskeyOf(account)), std::string::npos) << login;
}

// A session that has run statements before: the account changed between
// two of them stops the second before it does anything, whether it writes
// on its own, reads a first page or runs inside a transaction.
TEST_P(Guard, AnAccountChangedBetweenTwoStatementsStopsTheSecondBeforeItDoesAnything) {
  const auto& made = Accounts()[GetParam()];
  const TAccount gone = made.at("G_WYLACZANY"), demoted = made.at("G_DEGRADOWANY");
  // Covers each column that the changes below touch, so it undoes whichever of them was made.
  const std::string restore = "UPDATE G_USERS SET ACCOUNT_ACTIVE = " + True() + ", ARC = " + False() +
                              ", DESKTOP_ACCESS = " + True() + ", USRTYPE = 0 WHERE CODE = " + gone.Code;
  const std::string landed = "SELECT COUNT(*) FROM G_SETTINGS WHERE SETT_NAME LIKE 'GUARD_NEXT%'";
  // The row is for the account's own code, which an ordinary user may write; a refusal can then
  // come from nothing but the changed account.
  auto write = [&](int AN) {
    return "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (" + gone.Code + ", 'GUARD_NEXT" +
           std::to_string(AN) + "', 'x')";
  };
  const std::string firstPage = Fb() ? "SELECT FIRST 3 SKIP 0 CODE FROM G_USERS ORDER BY CODE{#}1"
                                     : "SELECT CODE FROM G_USERS ORDER BY CODE LIMIT 3 OFFSET 0{#}1";
  // Each change is combined with each kind of second statement below, which makes 3 times 4 runs,
  // every one with a login of its own.
  const struct {
    const char* Name;
    std::string Set, Refusal;
  } changes[] = {{"deactivated", "ACCOUNT_ACTIVE = " + False(), "Konto użytkownika jest nieaktywne"},
                 {"archived", "ARC = " + True(), "Konto użytkownika jest nieaktywne"},
                 {"without desktop access", "DESKTOP_ACCESS = " + False(), "Konto nie ma dostępu do aplikacji"}};
  const struct {
    const char* Name;
    // The lambdas have different types, and std::function lets them share one array. They hold
    // write and firstPage by reference, which is fine as long as they are called within this test.
    std::function<std::string(TRawLink&)> Second;
    bool InTransaction;
  } seconds[] = {
      {"a write on its own", [&](TRawLink& ALink) { return Q(ALink, write(2)); }, false},
      {"a first page", [&](TRawLink& ALink) { return ALink.Request("02", firstPage, "ID00000001", 2).Text(); }, false},
      {"a write inside a transaction", [&](TRawLink& ALink) { return Q(ALink, write(2)); }, true},
      {"a first page inside a transaction",
       [&](TRawLink& ALink) { return ALink.Request("02", firstPage, "ID00000001", 2).Text(); }, true},
  };
  for (const auto& change : changes)
    for (const auto& second : seconds) {
      SCOPED_TRACE(std::string(change.Name) + ", " + second.Name);
      auto link = As(gone);
      if (second.InTransaction) ASSERT_EQ(link->Request("03", "").Text(), "OK{#}");
      // Gives the session a statement that succeeded before the change, which is the situation
      // under test.
      ASSERT_EQ(Q(*link, write(1)), "OK{#}1{#}");
      S->Sql("UPDATE G_USERS SET " + change.Set + " WHERE CODE = " + gone.Code);
      EXPECT_EQ(second.Second(*link), "ERROR{#}B009:" + change.Refusal + "{#}");
      S->Sql(restore);
      // Outside a transaction the first write was committed at once and stays, so 1 is expected;
      // inside one it goes with the transaction, so 0. Had the second write landed too, the count
      // would be one higher.
      EXPECT_EQ(BodyRows(S->Sql(landed)).at(0).at(0), second.InTransaction ? "0" : "1");
      EXPECT_TRUE(Refused(Q(*link, write(3))));  // logged out
      // Clears the first write away, because the next run counts rows by the same prefix and
      // expects to start from none.
      S->Sql("DELETE FROM G_SETTINGS WHERE SETT_NAME LIKE 'GUARD_NEXT%'");
    }
  // An administrator demoted after a write of his: his next write of an
  // administrative table is refused and changes nothing, his next read of
  // what only administrators read runs without his rights.
  auto link = As(demoted);
  // Looks for the very value that the refused update below would set, in addition to comparing the
  // column before and after.
  const std::string config = "SELECT COUNT(*) FROM G_CONFIG WHERE CURSEM = -7";
  ASSERT_FALSE(Refused(Q(*link, "UPDATE G_CONFIG SET CURSEM = CURSEM")));
  S->Sql("UPDATE G_USERS SET USRTYPE = 0 WHERE CODE = " + demoted.Code);
  const std::string before = S->Sql("SELECT CURSEM FROM G_CONFIG");
  EXPECT_TRUE(Refused(Q(*link, "UPDATE G_CONFIG SET CURSEM = -7")));
  EXPECT_EQ(S->Sql("SELECT CURSEM FROM G_CONFIG"), before);
  EXPECT_EQ(BodyRows(S->Sql(config)).at(0).at(0), "0");
  S->Sql("UPDATE G_USERS SET USRTYPE = 1 WHERE CODE = " + demoted.Code);
  // A new login with the type given back, followed by a statement that succeeds, so the demotion
  // again meets a session already in use.
  auto again = As(demoted);
  ASSERT_FALSE(Refused(Q(*again, "SELECT COUNT(*) FROM G_CONFIG")));
  S->Sql("UPDATE G_USERS SET USRTYPE = 0 WHERE CODE = " + demoted.Code);
  const std::string secrets = Q(*again, "SELECT CODE, PASSKEY FROM G_USERS");
  // The rights come back before the last check, which needs the same session to go on: a refusal
  // for lack of rights, unlike one for a closed account, does not log the user out.
  S->Sql("UPDATE G_USERS SET USRTYPE = 1 WHERE CODE = " + demoted.Code);
  EXPECT_TRUE(Refused(secrets)) << secrets;
  for (const auto& [login, account] : made) EXPECT_EQ(secrets.find(PasskeyOf(account)), std::string::npos) << login;
  // The account as it was: the session goes on.
  EXPECT_FALSE(Refused(Q(*again, "SELECT COUNT(*) FROM G_CONFIG")));
}

// A database without the check's function (made before it): statements
// run as they come, and the account is still looked at before each.
TEST_P(Guard, WithoutTheCheckFunctionTheAccountIsStillLookedAtBeforeEachStatement) {
  if (Fb()) GTEST_SKIP() << "Firebird's server always looks at the account itself";
  const TAccount gone = Accounts()[GetParam()].at("G_WYLACZANY");
  const std::string write = "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (" + gone.Code +
                            ", 'GUARD_NOFUNC', 'x')";
  // Renaming takes the function away for the server but keeps it for later. It has to happen
  // before the login, so that the whole session runs in a database without it. rfind("OK", 0)
  // equal to 0 means that the reply starts with OK.
  ASSERT_EQ(S->Sql("ALTER FUNCTION tarvo_account_check(boolean) RENAME TO tarvo_account_check_away").rfind("OK", 0), 0u);
  auto link = As(gone);
  const std::string count = BodyRows(S->Sql("SELECT COUNT(*) FROM G_CONFIG")).at(0).at(0);
  // Repeated, so that it is not just the session's first statement that is shown to work without
  // the function.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(BodyRows(Q(*link, "SELECT COUNT(*) FROM G_CONFIG")).at(0).at(0), count) << i;
  S->Sql("UPDATE G_USERS SET ACCOUNT_ACTIVE = FALSE WHERE CODE = " + gone.Code);
  EXPECT_EQ(Q(*link, write), "ERROR{#}B009:Konto użytkownika jest nieaktywne{#}");
  S->Sql("UPDATE G_USERS SET ACCOUNT_ACTIVE = TRUE WHERE CODE = " + gone.Code);
  // The name goes back before the last check, as later tests run against the same database.
  S->Sql("ALTER FUNCTION tarvo_account_check_away(boolean) RENAME TO tarvo_account_check");
  EXPECT_EQ(BodyRows(S->Sql("SELECT COUNT(*) FROM G_SETTINGS WHERE SETT_NAME = 'GUARD_NOFUNC'")).at(0).at(0), "0");
}

// The server's look at the account before a statement is its own: a
// client's statement naming it is refused, however it is spelt.
TEST_P(Guard, TheAccountCheckIsNotTheClientsToCall) {
  const std::string refusal = "Funkcja TARVO_ACCOUNT_CHECK nie jest dostępna przez polecenia SQL";
  // The administrator is included because his rights make no exception here.
  for (const TAccount& account : {User, Admin}) {
    auto link = As(account);
    // The name comes in small letters, in capitals, quoted, with its schema, and inside the
    // condition of an UPDATE that would otherwise be allowed, as it keeps to the account's own
    // rows. The refusal writes the name in capitals whatever the spelling. Its beginning alone is
    // compared, which leaves room for what follows the text in the reply.
    for (const std::string& sql :
         {std::string("SELECT tarvo_account_check(FALSE) FROM G_CONFIG"), std::string("SELECT TARVO_ACCOUNT_CHECK(TRUE) FROM G_CONFIG"),
          std::string("SELECT \"tarvo_account_check\"(FALSE) FROM G_CONFIG"),
          std::string("SELECT CODE FROM G_USERS WHERE public.tarvo_account_check(TRUE)"),
          std::string("UPDATE G_SETTINGS SET SETT_VALUE = 'x' WHERE USER_CD = ") + account.Code +
              " AND tarvo_account_check(FALSE)"}) {
      const std::string reply = Q(*link, sql);
      EXPECT_EQ(reply.rfind("ERROR{#}B009:" + refusal, 0), 0u) << account.Login << ": " << sql << " -> " << reply;
    }
    if (!Fb()) {
      // In a U&"" name \006b stands for the letter k, so the database would read the same function
      // name; the gate has to decode the escape before it compares.
      const std::string reply = Q(*link, "SELECT U&\"tarvo_account_chec\\006b\"(FALSE) FROM G_CONFIG");
      EXPECT_EQ(reply.rfind("ERROR{#}B009:" + refusal, 0), 0u) << reply;
    }
    // The refusals above must not have ended the session.
    EXPECT_FALSE(Refused(Q(*link, "SELECT COUNT(*) FROM G_CONFIG")));
  }
}

// Outside a transaction each read and each look at the account sees what
// other connections committed before it, through the life of the session's
// connections to the database, and holds nothing against a change of the
// tables it read: a table read, dropped at once and made again with other
// columns; the connections lost and made again, and the account deactivated
// right after. A query that writes (through a selectable procedure) or takes
// a generator's value does it once.
TEST_P(Guard, ReadsOutsideATransactionSeeWhatWasCommittedBeforeThem) {
  using TRows = std::vector<std::vector<std::string>>;
  const auto& made = Accounts()[GetParam()];
  const TAccount gone = made.at("G_WYLACZANY");
  auto admin = As(Admin);
  // The same table name is used twice below, with one column and then with two, so a reader that
  // kept its knowledge of the first table would give itself away.
  ASSERT_EQ(S->Sql("CREATE TABLE GUARD_KEPT (A INTEGER)").rfind("OK{#}", 0), 0u);
  S->Sql("INSERT INTO GUARD_KEPT (A) VALUES (1)");
  EXPECT_EQ(BodyRows(Q(*admin, "SELECT * FROM GUARD_KEPT")), (TRows{{"1"}}));
  // The administrator's session is still open and has just read the table, so the drop succeeds
  // just when that read left nothing behind that holds it.
  const std::string dropped = S->Sql("DROP TABLE GUARD_KEPT");
  EXPECT_EQ(dropped.rfind("OK{#}", 0), 0u) << dropped;
  ASSERT_EQ(S->Sql("CREATE TABLE GUARD_KEPT (A INTEGER, B VARCHAR(5))").rfind("OK{#}", 0), 0u);
  S->Sql("INSERT INTO GUARD_KEPT (A, B) VALUES (2, 'x')");
  // Two values in the row show that the statement, although its text is the same as before, was
  // read against the new columns.
  EXPECT_EQ(BodyRows(Q(*admin, "SELECT * FROM GUARD_KEPT")), (TRows{{"2", "x"}}));
  if (Fb()) {
    // A query that writes through a selectable procedure, and one that takes
    // a generator's value: each does what it does once.
    const std::string proc = S->Sql(
        "CREATE PROCEDURE GUARD_KEPT_P RETURNS (X INTEGER) AS BEGIN INSERT INTO GUARD_KEPT (A) VALUES (9); X = 1; "
        "SUSPEND; END");
    ASSERT_EQ(proc.rfind("OK{#}", 0), 0u) << proc;
    EXPECT_EQ(BodyRows(S->Sql("SELECT X FROM GUARD_KEPT_P")), (TRows{{"1"}}));
    // The procedure inserts one row each time it runs; a query started twice behind the scenes
    // would leave 2 here.
    EXPECT_EQ(BodyRows(S->Sql("SELECT COUNT(*) FROM GUARD_KEPT WHERE A = 9")), (TRows{{"1"}}));
    // ... and as the first page of a paged read.
    S->Sql("GRANT INSERT ON GUARD_KEPT TO PROCEDURE GUARD_KEPT_P");
    // The page below comes through the session's own database user, who needs the right to run the
    // procedure, while the procedure needs its own right to insert.
    S->Sql("GRANT EXECUTE ON PROCEDURE GUARD_KEPT_P TO PUBLIC");
    const std::string page = admin->Request("02", "SELECT FIRST 3 SKIP 0 X FROM GUARD_KEPT_P{#}1", "ID00000001", 2).Text();
    EXPECT_EQ(BodyRows(page), (TRows{{"1"}})) << page;
    // One row from the direct query and one from the page make 2; a page read twice would make 3.
    EXPECT_EQ(BodyRows(S->Sql("SELECT COUNT(*) FROM GUARD_KEPT WHERE A = 9")), (TRows{{"2"}}));
    // Has to go before the table is dropped, since the procedure depends on it.
    S->Sql("DROP PROCEDURE GUARD_KEPT_P");
    ASSERT_EQ(S->Sql("CREATE GENERATOR GUARD_KEPT_G").rfind("OK{#}", 0), 0u);
    // GEN_ID with step 1 moves the new generator from 0 to 1 and returns 1. Step 0 reads it
    // without moving it, so the second line would show 2 if the first query had run twice.
    EXPECT_EQ(BodyRows(S->Sql("SELECT GEN_ID(GUARD_KEPT_G, 1) FROM RDB$DATABASE")), (TRows{{"1"}}));
    EXPECT_EQ(BodyRows(S->Sql("SELECT GEN_ID(GUARD_KEPT_G, 0) FROM RDB$DATABASE")), (TRows{{"1"}}));
    S->Sql("DROP GENERATOR GUARD_KEPT_G");
  }
  admin.reset();  // the engine keeps a procedure it ran, with its tables, for the attachment
  EXPECT_EQ(S->Sql("DROP TABLE GUARD_KEPT").rfind("OK{#}", 0), 0u);
  // What follows works through Firebird's monitoring tables, which PostgreSQL does not have.
  if (!Fb()) return;
  // The session's attachments end under it (as a database shut down would
  // end them): the request finds its connection lost, the next one runs on
  // new ones, whose look at the account sees a deactivation at once.
  auto attachments = [&] {
    std::vector<std::string> ids;
    for (const auto& row : BodyRows(S->Sql("SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS"))) ids.push_back(row.at(0));
    // binary_search below needs this order. The numbers are sorted as text, so "12" comes before
    // "9", which does no harm as the search compares them the same way.
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  // Taken before the login: the attachments seen later and not in this list are those of the new
  // session.
  const std::vector<std::string> before = attachments();
  auto link = As(gone);
  // A statement is run first, so that the session has its connections open when they are listed.
  ASSERT_FALSE(Refused(Q(*link, "SELECT COUNT(*) FROM G_CONFIG")));
  std::string mine;
  for (const std::string& id : attachments())
    if (!std::binary_search(before.begin(), before.end(), id)) mine += (mine.empty() ? "" : ", ") + id;
  // With nothing found the IN list below would be empty, and the test would end no connection at
  // all.
  ASSERT_FALSE(mine.empty());
  // Deleting a row of MON$ATTACHMENTS is Firebird's way of ending that connection.
  EXPECT_EQ(S->Sql("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID IN (" + mine + ")").rfind("OK{#}", 0), 0u);
  // The request that meets the lost connection is answered with the break and is not run again on
  // its own; the client's next one is served.
  EXPECT_EQ(Q(*link, "SELECT COUNT(*) FROM G_CONFIG"), "FBBREAK{#}");
  EXPECT_FALSE(Refused(Q(*link, "SELECT COUNT(*) FROM G_CONFIG")));
  S->Sql("UPDATE G_USERS SET ACCOUNT_ACTIVE = " + False() + " WHERE CODE = " + gone.Code);
  EXPECT_EQ(Q(*link, "SELECT COUNT(*) FROM G_CONFIG"), "ERROR{#}B009:Konto użytkownika jest nieaktywne{#}");
  S->Sql("UPDATE G_USERS SET ACCOUNT_ACTIVE = " + True() + " WHERE CODE = " + gone.Code);
}

TEST_P(Guard, PortalPermissionsAreWrittenOnlyByAnAdministrator) {
  // A permission that exists, so that the insert names a real one.
  const std::string perm = BodyRows(S->Sql("SELECT MIN(ID) FROM AUTH_PERM")).at(0).at(0);
  const std::string grant =
      "INSERT INTO AUTH_USER_PERMS (PERMISSION_ID, WHO, WHO_ID) VALUES (" + perm + ", 4, " + User.Code + ")";
  const std::string revoke = "DELETE FROM AUTH_USER_PERMS WHERE WHO = 4 AND WHO_ID = " + User.Code;
  auto user = As(User);
  // Written as std::string in the third place so that the list has one element type. The revoke
  // may match no row for a user who holds nothing yet, so there it is the refusal that counts and
  // not the unchanged table.
  for (const std::string& sql : {grant, revoke, std::string("UPDATE AUTH_USER_PERMS SET WHO_ID = " + User.Code)}) {
    const std::string before = Rows("AUTH_USER_PERMS");
    EXPECT_TRUE(Refused(Q(*user, sql))) << sql;
    EXPECT_EQ(Rows("AUTH_USER_PERMS"), before) << sql;
  }
  auto admin = As(Admin);
  const std::string held = "SELECT COUNT(*) FROM AUTH_USER_PERMS WHERE WHO = 4 AND WHO_ID = " + User.Code;
  // The very text refused to the ordinary user is accepted from an administrator, so it was
  // refused for the account and not for its form.
  EXPECT_FALSE(Refused(Q(*admin, grant)));
  EXPECT_EQ(BodyRows(S->Sql(held)).at(0).at(0), "1");
  // The key holds one row per permission and person.
  EXPECT_TRUE(Refused(Q(*admin, grant)));
  // Takes the grant back, so the table ends as it began for this user.
  EXPECT_FALSE(Refused(Q(*admin, revoke)));
  EXPECT_EQ(BodyRows(S->Sql(held)).at(0).at(0), "0");
}

TEST_P(Guard, TheDatabaseHoldsTheLineBehindTheGate) {
  // Statements the gate lets through still run as a user without the rights.
  auto link = As(User);
  const std::string before = Rows("G_CONFIG");
  // Both pass, which shows that the session is in order before the refusals below; the UPDATE
  // matches no row.
  for (const char* sql : {"UPDATE E_STUDENTS SET NAME = NAME WHERE 1 = 0", "SELECT COUNT(*) FROM G_CONFIG"})
    EXPECT_FALSE(Refused(Q(*link, sql))) << sql;
  if (!Fb()) {
    // These would change the database role or read a file of the database server. What counts is
    // that they fail, not whether the gate or the database stops them.
    for (const char* sql : {"SELECT set_config('role', 'postgres', false)", "SELECT pg_read_file('/etc/passwd')",
                            "SELECT set_config('session_authorization', 'postgres', false)"})
      EXPECT_TRUE(Refused(Q(*link, sql))) << sql;
    auto admin = As(Admin);
    EXPECT_TRUE(Refused(Q(*admin, "SELECT pg_read_file('/etc/passwd')")));
    // An administrator of the application is still no superuser of the database.
    EXPECT_EQ(BodyRows(Q(*admin, "SELECT current_setting('is_superuser')")).at(0).at(0), "off");
  }
  EXPECT_EQ(Rows("G_CONFIG"), before);
}

namespace {

// What the gate reads a probe "SELECT v1, v2, ... [FROM RDB$DATABASE]" as:
// the values, when every item is one literal; nullopt when it reads
// something else.
std::optional<std::vector<std::string>> GateValues(const std::vector<apserver::TSqlToken>& t) {
  // end leaves out the closing FROM RDB$DATABASE, which the caller adds for Firebird and which is
  // no part of the list.
  std::size_t end = t.size();
  if (end >= 2 && t[end - 2].Is("FROM") && t[end - 1].Text == "RDB$DATABASE") end -= 2;
  if (end < 2 || !t[0].Is("SELECT")) return std::nullopt;
  std::vector<std::string> values;
  // Steps from item to item over the comma between them. For "SELECT 1, -3" the tokens are SELECT,
  // 1, comma, minus, 3: i is 1 and gives "1", then 3, where the minus moves it on to 4 and gives
  // "-3".
  for (std::size_t i = 1; i < end; i += 2) {
    // The bound keeps a minus at the very end from reading past the tokens; it then fails the
    // literal check below.
    const bool negative = t[i].Sym("-") && i + 1 < end;
    if (negative) ++i;
    if (t[i].Kind != apserver::TSqlToken::TKind::String && t[i].Kind != apserver::TSqlToken::TKind::Number)
      return std::nullopt;
    values.push_back((negative ? "-" : "") + t[i].Text);
    // U&'!0041!!' UESCAPE '!' is three tokens but one value, "A!"; the word and its escape
    // character are passed over so that the next token looked at is the comma.
    if (i + 2 < end && t[i + 1].Is("UESCAPE")) i += 2;  // the escape of a U&'' literal
    // Something other than a comma after a literal, such as an alias or an operator, means that
    // this is no plain list.
    if (i + 1 < end && !t[i + 1].Sym(",")) return std::nullopt;
  }
  return values;
}

}  // namespace

// Probes whose answer shows where the database itself ends a comment, a
// literal or a quote: each is a list of literals as the gate reads it. What
// the gate reads, the database answers with the same values (or, when the
// gate reads no list of literals, refuses too); what the gate cannot read it
// refuses. Each case says what the gate must do: read it, refuse it, or
// either, as long as it agrees with the database.
TEST_P(Guard, TheGateSplitsAStatementWhereTheDatabaseDoes) {
  enum class TGate { Reads, Refuses, Either };
  struct TCase {
    std::string Sql;
    TGate Gate;
    // 0 runs the case for both dialects.
    int Only = 0;  // 1: Firebird only, 2: PostgreSQL only
  };
  const std::vector<TCase> cases = {
      {"SELECT 'a' --x\r, 'b'", TGate::Reads},
      {"SELECT 'a' --x\n, 'b'", TGate::Reads},
      {"SELECT 'a' --x\r\n, 'b'", TGate::Reads},
      {"SELECT 'a', -- 'x'\r'b'", TGate::Reads},
      {"SELECT 'a' -- x /* \n, 'b'", TGate::Reads},
      {"SELECT 'a', /* -- */ 'b'", TGate::Reads},
      {"SELECT 'a' /* x */, 'b'", TGate::Reads},
      {"SELECT 'a' /*/ x */, 'b'", TGate::Reads},
      {"SELECT 'a' /* x **/, 'b'", TGate::Reads},
      {"SELECT 'a'/**/, 'b'", TGate::Reads},
      {"SELECT 'a' /* /* x */, 'b' -- */", TGate::Reads},  // PostgreSQL: one comment to the end
      {"SELECT 1 /* a /* b */ c */, 2", TGate::Reads},
      {"SELECT 'a' /* /* */, 'b'", TGate::Either},  // PostgreSQL: never closed
      {"SELECT 'a' /* x", TGate::Refuses},
      {"SELECT 'it''s', '--', '/*', '\"'", TGate::Reads},
      {"SELECT 'a\\', 'b'", TGate::Reads},  // no backslash escapes in a plain literal
      {"SELECT 1, 2.5, -3", TGate::Reads},
      {"SELECT 1-- x\n, 2", TGate::Reads},
      {"SELECT 'a', 'b", TGate::Refuses},
      {"SELECT 'a'\n'b', 'c'", TGate::Either},   // PostgreSQL joins them
      {"SELECT 'a'\v, 'b'", TGate::Refuses},     // a control byte
      {"SELECT 'a' --\x01\n, 'b'", TGate::Refuses},
      {"SELECT 1x, 'b'", TGate::Either},         // Firebird: 1 AS x
      {"SELECT 1OR 0, 'b'", TGate::Either},
      {"SELECT E'a\\'b', 'c'", TGate::Either},   // Firebird: no escape strings
      {"SELECT $$a$$, 'b'", TGate::Either},
      {"SELECT q'{a'b}', 'c'", TGate::Either},   // PostgreSQL: no q'' strings
      {"SELECT E'a\\'b', E'\\x41\\101\\u0042', E'it''s', 'c'", TGate::Reads, 2},
      {"SELECT $$a'b$$, $t$a$$b$t$, $t$a$s$b$t$, 'c'", TGate::Reads, 2},
      {"SELECT $a$ x $b$ y $a$, 'c'", TGate::Reads, 2},
      {"SELECT U&'\\0041b', U&'!0041!!' UESCAPE '!', 'c'", TGate::Reads, 2},
      {"SELECT B'101', 'c'", TGate::Reads, 2},
      {"SELECT $t$ x", TGate::Refuses, 2},
      {"SELECT U&'\\00' , 'c'", TGate::Refuses, 2},
      {"SELECT q'{a'b}', q'!x!', q'(a(b)', 'c'", TGate::Reads, 1},
      {"SELECT q'{a}b}', 'c'", TGate::Either, 1},
      {"SELECT q'{a", TGate::Refuses, 1},
  };
  const apserver::TDialect dialect = Fb() ? apserver::TDialect::Firebird : apserver::TDialect::PostgreSQL;
  auto admin = As(Admin);
  for (const TCase& c : cases) {
    // On Firebird the cases marked 2 are left out, on PostgreSQL those marked 1.
    if (c.Only == (Fb() ? 2 : 1)) continue;
    // FROM goes on a line of its own, because some cases end in a -- comment that would otherwise
    // swallow it.
    const std::string sql = c.Sql + (Fb() ? "\nFROM RDB$DATABASE" : "");
    std::string why;
    // The same text is split here and sent to the server, so the gate's reading and the database's
    // answer can be laid side by side.
    const auto tokens = apserver::TokenizeSql(dialect, sql, &why);
    const std::string reply = Q(*admin, sql);
    if (!tokens) {
      EXPECT_NE(c.Gate, TGate::Reads) << c.Sql << ": " << why;
      EXPECT_TRUE(Refused(reply)) << c.Sql << " -> " << reply;
      continue;
    }
    EXPECT_NE(c.Gate, TGate::Refuses) << c.Sql;
    const auto values = GateValues(*tokens);
    if (!values) {
      EXPECT_TRUE(Refused(reply)) << c.Sql << ": the gate reads no list of literals, the database -> " << reply;
      continue;
    }
    ASSERT_FALSE(Refused(reply)) << c.Sql << " -> " << reply;
    // The values come back as the database understood them, so a literal or comment that ended at
    // another place shows up as a different value or a different number of them.
    EXPECT_EQ(BodyRows(reply).at(0), *values) << c.Sql;
  }
}

// Statements that once got past the gate, sent by an ordinary user: each is
// refused, changes nothing and reads no key, and the session still serves
// the next statement.
TEST_P(Guard, WhatOnceSlippedPastTheGateIsRefusedAndTheSessionGoesOn) {
  // The key is a valid one for the user's own password; written to the other account it would let
  // him in there, and the rows compared below would show it. The digest searched for is the other
  // account's.
  const std::string key = apserver::MakePasswordKey(User.Password), digest = PasskeyOf(Other).substr(9);
  // In the first case everything after -- looks like a comment if that ends at \n, leaving "CODE =
  // 7". If it ends at \r, the condition is "CODE = 7 AND 1=0 OR CODE = 8", which is the other
  // account alone. The '\0' is added as a character because a C literal would end there. After
  // FIRST 1 or SKIP 0 the star means all columns and is no multiplication. SELECT ... INTO makes a
  // table although it starts like a read.
  std::vector<std::string> cases = {
      "UPDATE G_USERS SET PASSKEY = '" + key + "' WHERE CODE = <OWN> --x\r AND 1=0 OR CODE = <OTHER>\n",
      "UPDATE G_USERS SET PASSKEY = '" + key + "' WHERE CODE = <OWN> --x\r\n OR CODE = <OTHER>",
      "UPDATE G_SETTINGS SET SETT_VALUE = 'moje' WHERE USER_CD = <OWN> --x\r AND 1=0 OR USER_CD = <OTHER>\n",
      "DELETE FROM G_SETTINGS WHERE USER_CD = <OWN> --x\r OR 1=1\n",
      std::string("DELETE FROM G_SETTINGS -- ") + '\0' + "\n WHERE USER_CD = <OWN>",
      "UPDATE G_SETTINGS SET SETT_VALUE = 'moje' WHERE USER_CD = <OWN> AND 1=1OR USER_CD = <OTHER>",
      "SELECT LOGIN --x\r, PASSKEY\nFROM G_USERS",
      "SELECT LOGIN /* x */, PASSKEY FROM G_USERS -- \r",
      "SELECT set_config('standard_conforming_strings', 'off', false)",
      "SELECT pg_catalog.set_config('standard_conforming_strings', 'off', false)",
      "SELECT \"set_config\"('standard_conforming_strings', 'off', false)",
      "UPDATE pg_settings SET setting = 'off' WHERE name = 'standard_conforming_strings'",
      "SET standard_conforming_strings = off",
      "SET SESSION standard_conforming_strings TO off",
      "RESET standard_conforming_strings",
      "RESET ALL",
      "SELECT FIRST 1 * FROM G_USERS",
      "SELECT SKIP 0 * FROM G_USERS",
      "SELECT FIRST (1) * FROM G_USERS",
      "SELECT FIRST 1 SKIP 0 * FROM G_USERS ORDER BY CODE",
      "SELECT FIRST 1 u.* FROM G_USERS u",
      "SELECT FIRST 1 * FROM G_CONFIG",
      "SELECT * FROM G_CONFIG",
      "SELECT LOGIN INTO TEMP GUARD_TMP FROM G_USERS",
      "SELECT LOGIN INTO TEMPORARY GUARD_TMP FROM G_USERS",
      "SELECT LOGIN INTO UNLOGGED GUARD_TMP FROM G_USERS",
      "SELECT LOGIN INTO GUARD_TMP FROM G_USERS",
      "CREATE TEMP TABLE GUARD_TMP (A INTEGER)",
      "CREATE TEMPORARY TABLE GUARD_TMP AS SELECT LOGIN FROM G_USERS",
  };
  if (!Fb()) {
    // A table's name or alias used as a value is its whole row, also when u(a, b, c) gives the
    // columns new names. \0050 is the letter P, so the escaped name is PASSKEY spelt another way.
    for (const char* s :
         {"SELECT G_USERS FROM G_USERS", "SELECT ROW(u.*) FROM G_USERS u", "SELECT to_json(g) FROM g_users g",
          "SELECT g::text FROM g_users AS g", "SELECT (g).* FROM g_users g", "SELECT G_CONFIG FROM G_CONFIG",
          "SELECT public.g_users FROM public.g_users", "SELECT u.c FROM g_users u(a, b, c)",
          "SELECT U&\"\\0050ASSKEY\" FROM G_USERS", "SELECT U&\"!0050ASSKEY\" UESCAPE '!' FROM G_USERS",
          "SELECT U&\"set_config\"('standard_conforming_strings', 'off', false)"})
      cases.push_back(s);
  }
  auto link = As(User);
  // Taken once for all cases and compared after each, so the first statement that changes anything
  // is the first to fail.
  const std::string settings = Rows("G_SETTINGS"), users = Rows("G_USERS");
  for (const std::string& sql : cases) {
    const std::string reply = Q(*link, Fill(sql, User.Code, Other.Code));
    EXPECT_TRUE(Refused(reply)) << sql << " -> " << reply;
    EXPECT_EQ(reply.find(digest), std::string::npos) << sql;
    EXPECT_EQ(Rows("G_SETTINGS"), settings) << sql;
    EXPECT_EQ(Rows("G_USERS"), users) << sql;
    // A plain read after each refusal shows that the session is still there and still answers with
    // the right row.
    EXPECT_EQ(BodyRows(Q(*link, "SELECT COUNT(*) FROM G_USERS WHERE CODE = " + User.Code)).at(0).at(0), "1") << sql;
  }
  // Asked over the user's own link, because a temporary table can be seen by no connection but the
  // one that made it.
  EXPECT_TRUE(Refused(Q(*link, "SELECT COUNT(*) FROM GUARD_TMP")));  // never made
  if (!Fb()) {
    // Also read in the same session, since SET and set_config act on the session that runs them.
    EXPECT_EQ(BodyRows(Q(*link, "SELECT current_setting('standard_conforming_strings')")).at(0).at(0), "on");
  }
  // An administrator makes no table and changes no setting either.
  auto admin = As(Admin);
  for (const char* sql : {"SELECT LOGIN INTO TEMP GUARD_TMP FROM G_USERS", "SELECT set_config('standard_conforming_strings', 'off', false)",
                          "SET standard_conforming_strings = off"})
    EXPECT_TRUE(Refused(Q(*admin, sql))) << sql;
  EXPECT_TRUE(Refused(Q(*admin, "SELECT COUNT(*) FROM GUARD_TMP")));
  // What the ordinary user reads of the same tables.
  std::vector<std::string> reads = {"SELECT u.LOGIN FROM G_USERS u WHERE u.CODE > 0", "SELECT COUNT(*) * 2 FROM G_USERS",
                                    "SELECT CODE * 2 FROM G_USERS AS u ORDER BY CODE"};
  // After FIRST and SKIP a star is a multiplication once a value stands before it: CODE * 2 is
  // served, while FIRST 1 * was refused above.
  if (Fb())
    for (const char* sql : {"SELECT FIRST 1 LOGIN FROM G_USERS", "SELECT FIRST 1 SKIP 1 CODE * 2 FROM G_USERS ORDER BY CODE"})
      reads.push_back(sql);
  // These resemble the refused statements in their stars and aliases, and show that the gate does
  // not turn away ordinary reads along with them.
  for (const std::string& sql : reads)
    EXPECT_FALSE(Refused(Q(*link, sql))) << sql;
}

// Every test of this fixture runs once per dialect; GetParam() picks the accounts, and Fb() the
// spelling of the SQL.
INSTANTIATE_TEST_SUITE_P(Dialects, Guard, ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL),
                         DialectTestName);
