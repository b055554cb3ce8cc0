// The tables of the messages, charges, exports and portal tickets seen from
// outside by a raw TLS client logged in as an ordinary user whose template
// withholds one faculty: each case his statements try is refused or reaches
// no row, beside a control case on a row that is his or that his rights
// allow; and nothing a case writes is left behind.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apserver/Security.h"
#include "tests/apserver/RawAccounts.h"

using TDialect = TServerFixture::TDialect;

namespace {

class DomainTables : public TRawAccountsTest {
protected:
  void SetUp() override {
    TRawAccountsTest::SetUp();
    auto& made = Accounts()[GetParam()];
    if (made.empty()) {
      // The withheld faculty: the first student's.
      const auto first = BodyRows(S->Sql("SELECT UNV, FAC FROM E_STUDENTS WHERE ID = 1")).at(0);
      S->Sql("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) VALUES (135, 'Bez jednego wydziału', 'R_T135', 0)");
      S->Sql("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, CHRG_TYPES) SELECT a.CD, t.CD, 4, '-1' FROM "
             "DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_T135' AND t.TABNAME IN ('E_STUDENTS', 'C_DETAILS', 'C_MAIN')");
      S->Sql("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, UNV, FAC, CHRG_TYPES) SELECT a.CD, t.CD, 0, " +
             first.at(0) + ", " + first.at(1) +
             ", '-1' FROM DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_T135' AND t.TABNAME IN ('E_STUDENTS', "
             "'C_DETAILS')");
      // Charges read only.
      S->Sql("INSERT INTO DIC_ACCTEMPL (IDX, NME, SHT, KIND) VALUES (136, 'Opłaty do odczytu', 'R_T135_READ', 0)");
      S->Sql("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, CHRG_TYPES) SELECT a.CD, t.CD, 4, '-1' FROM "
             "DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_T135_READ' AND t.TABNAME IN ('E_STUDENTS', 'C_MAIN')");
      S->Sql("INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD, KIND, CHRG_TYPES) SELECT a.CD, t.CD, 1, '-1' FROM "
             "DIC_ACCTEMPL a, G_DB_TABLES t WHERE a.SHT = 'R_T135_READ' AND t.TABNAME = 'C_DETAILS'");
      for (const char* login : {"H_T135_A", "H_T135_B", "H_T135_C", "H_T135_ADMIN", "H_T135_READ"}) {
        const std::string password = apserver::RandomPassword(12);
        const bool admin = std::string(login) == "H_T135_ADMIN";
        S->Sql(std::string("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE, SETUP, VER_TEMPL_CD) SELECT '") + login +
               "', '" + apserver::MakePasswordKey(password) + "', " + (admin ? "1" : "0") +
               ", 'poczatek', CD FROM DIC_ACCTEMPL WHERE KIND = 0 AND SHT = '" +
               (std::string(login) == "H_T135_READ" ? "R_T135_READ" : "R_T135") + "'");
        const std::string code =
            BodyRows(S->Sql(std::string("SELECT CODE FROM G_USERS WHERE LOGIN = '") + login + "'")).at(0).at(0);
        made[login] = {login, password, code};
      }
    }
    User = made["H_T135_A"];
    Other = made["H_T135_B"];
    Third = made["H_T135_C"];
    Admin = made["H_T135_ADMIN"];
    Reader = made["H_T135_READ"];
  }
  void TearDown() override {
    for (const auto& [table, id] : Marks) S->Sql("DELETE FROM " + table + " WHERE ID > " + id);
    TRawAccountsTest::TearDown();
  }
  static std::map<TDialect, std::map<std::string, TAccount>>& Accounts() {
    static std::map<TDialect, std::map<std::string, TAccount>> a;
    return a;
  }
  // The rows of the tables that a test writes, from here on, go at its end.
  void Mark(const std::vector<std::string>& ATables) {
    for (const std::string& t : ATables)
      Marks[t] = BodyRows(S->Sql("SELECT COALESCE(MAX(ID), 0) FROM " + t)).at(0).at(0);
  }
  std::string One(const std::string& ASql) { return BodyRows(S->Sql(ASql)).at(0).at(0); }
  // What a statement of a user reads: "refused", or the rows' first fields.
  static std::string Read(TRawLink& ALink, const std::string& ASql) {
    const std::string reply = Q(ALink, ASql);
    if (Refused(reply)) return "refused";
    std::string out;
    for (const auto& r : BodyRows(reply)) out += (out.empty() ? "" : ",") + r.at(0);
    return out;
  }
  // A write the user may not make: refused, or no row reached.
  static void ExpectNothingWritten(TRawLink& ALink, const std::string& ASql) {
    const std::string reply = Q(ALink, ASql);
    EXPECT_TRUE(Refused(reply) || reply == "OK{#}0{#}") << ASql << " -> " << reply;
  }
  // The key an INSERT ... RETURNING ID gave; empty when it was refused.
  static std::string Added(TRawLink& ALink, const std::string& ASql) {
    const std::string reply = Q(ALink, ASql);
    EXPECT_EQ(reply.rfind("OK{#}", 0), 0u) << ASql << " -> " << reply;
    if (reply.rfind("OK{#}", 0) != 0) return {};
    return reply.substr(5, reply.find("{#}", 5) - 5);
  }
  static std::string Fill(std::string ASql, const std::map<std::string, std::string>& AValues) {
    for (const auto& [name, value] : AValues)
      for (std::size_t at; (at = ASql.find(name)) != std::string::npos;) ASql.replace(at, name.size(), value);
    return ASql;
  }

  TAccount User, Other, Third, Admin, Reader;
  std::map<std::string, std::string> Marks;
};

}  // namespace

// Internal messages, their status rows, signatures and announcements: a
// user's own correspondence, with the database alone holding the line (the
// gate off) as with the gate on.
TEST_P(DomainTables, MessagesAreKeptToTheirParties) {
  const std::vector<std::string> tables = {"G_MESSAGES", "G_MESSAGE_STATUS", "G_MESSAGES_SIGNATURE", "G_MESSAGES_GLOBAL"};
  Mark(tables);
  // Two messages of B's: to C, and to the user.
  std::map<std::string, std::string> v = {{"<A>", User.Code}, {"<B>", Other.Code}, {"<C>", Third.Code}};
  for (const auto& [to, name] : {std::pair<std::string, std::string>{Third.Code, "<M_C>"}, {User.Code, "<M_A>"}}) {
    S->Sql("INSERT INTO G_MESSAGES (CREATE_TIME, TITLE, BODY, SENDER_ID, SENDER_TYPE, HEADER) VALUES "
           "('2026-03-01 10:00:00', 'Do " + to + "', 'Tresc', " + Other.Code + ", 4, 'B:B:4:" + Other.Code + ":0:0')");
    v[name] = One("SELECT MAX(ID) FROM G_MESSAGES");
    S->Sql("INSERT INTO G_MESSAGE_STATUS (MESSAGE_ID, STATUS, USER_ID, USER_TYPE, CHANGE_TIME) VALUES (" + v[name] +
           ", 1, " + to + ", 4, '2026-03-01 10:00:00')");
    S->Sql("INSERT INTO G_MESSAGE_STATUS (MESSAGE_ID, STATUS, USER_ID, USER_TYPE, CHANGE_TIME) VALUES (" + v[name] +
           ", 0, " + Other.Code + ", 4, '2026-03-01 10:00:00')");
  }
  S->Sql("INSERT INTO G_MESSAGES_SIGNATURE (USER_CD, SIGNATURE) VALUES (" + Other.Code + ", 'Podpis B')");
  S->Sql("INSERT INTO G_MESSAGES_GLOBAL (RECIPIENT_TYPE, CREATE_TIME, TITLE, SENDER_ID, SENDER_TYPE, HEADER) VALUES "
         "(101, '2026-03-01 10:00:00', 'Ogloszenie B', " + Other.Code + ", 4, 'B:Studenci:')");
  const std::vector<std::string> refused = {
      // another's copy, and the sender's copy of a message he received
      "UPDATE G_MESSAGE_STATUS SET STATUS = 5 WHERE MESSAGE_ID = <M_C>",
      "UPDATE G_MESSAGE_STATUS SET STATUS = 2 WHERE MESSAGE_ID = <M_A> AND USER_ID = <B>",
      // his own copy moved to another message or party
      "UPDATE G_MESSAGE_STATUS SET MESSAGE_ID = <M_C> WHERE MESSAGE_ID = <M_A> AND USER_ID = <A>",
      "UPDATE G_MESSAGE_STATUS SET USER_ID = <C> WHERE MESSAGE_ID = <M_A> AND USER_ID = <A>",
      "DELETE FROM G_MESSAGE_STATUS WHERE MESSAGE_ID IN (<M_A>, <M_C>)",
      // messages written once, by their sender
      "UPDATE G_MESSAGES SET TITLE = 'Zmieniony' WHERE ID IN (<M_A>, <M_C>)",
      "DELETE FROM G_MESSAGES WHERE ID IN (<M_A>, <M_C>)",
      "INSERT INTO G_MESSAGES (TITLE, SENDER_ID, SENDER_TYPE) VALUES ('Podszyty', <B>, 4)",
      "INSERT INTO G_MESSAGES (TITLE, SENDER_ID, SENDER_TYPE) VALUES ('Podszyty', <A>, 1)",
      // himself as a recipient of another's message
      "INSERT INTO G_MESSAGE_STATUS (MESSAGE_ID, STATUS, USER_ID, USER_TYPE) VALUES (<M_C>, 1, <A>, 4)",
      "INSERT INTO G_MESSAGE_STATUS (MESSAGE_ID, STATUS, USER_ID, USER_TYPE) VALUES (<M_A>, 1, <C>, 4)",
      // another's signatures, and those for everybody
      "UPDATE G_MESSAGES_SIGNATURE SET SIGNATURE = 'Zmieniony' WHERE USER_CD IN (0, <B>)",
      "DELETE FROM G_MESSAGES_SIGNATURE WHERE USER_CD IN (0, <B>)",
      "INSERT INTO G_MESSAGES_SIGNATURE (USER_CD, SIGNATURE) VALUES (<B>, 'Podszyty')",
      "INSERT INTO G_MESSAGES_SIGNATURE (USER_CD, SIGNATURE) VALUES (0, 'Dla wszystkich')",
      // another's announcements
      "UPDATE G_MESSAGES_GLOBAL SET TITLE = 'Zmieniony', EXPIRE_TIME = '1899-12-30 00:00:00'",
      "DELETE FROM G_MESSAGES_GLOBAL",
      "INSERT INTO G_MESSAGES_GLOBAL (RECIPIENT_TYPE, TITLE, SENDER_ID, SENDER_TYPE) VALUES (101, 'Podszyte', <B>, 4)",
  };
  for (const char* gate : {"gate on", "gate off"}) {
    SCOPED_TRACE(gate);
    S->Control(gate);
    auto user = As(User);
    // What he reads: the message sent to him and its rows, not another's.
    EXPECT_EQ(Read(*user, Fill("SELECT ID FROM G_MESSAGES WHERE ID IN (<M_A>, <M_C>)", v)), v["<M_A>"]);
    EXPECT_EQ(Read(*user, Fill("SELECT COUNT(*) FROM G_MESSAGE_STATUS WHERE MESSAGE_ID = <M_C> OR USER_ID = <C>", v)), "0");
    EXPECT_EQ(Read(*user, Fill("SELECT COUNT(*) FROM G_MESSAGE_STATUS WHERE MESSAGE_ID = <M_A>", v)), "2");
    EXPECT_EQ(Read(*user, Fill("SELECT COUNT(*) FROM G_MESSAGE_STATUS S, G_MESSAGES M WHERE S.MESSAGE_ID = M.ID AND "
                               "S.USER_TYPE = 4 AND S.USER_ID = <C>", v)),
              "0");
    EXPECT_EQ(Read(*user, Fill("SELECT SIGNATURE FROM G_MESSAGES_SIGNATURE WHERE USER_CD = <B>", v)), "");
    EXPECT_EQ(Read(*user, Fill("SELECT TITLE FROM G_MESSAGES_GLOBAL WHERE SENDER_ID = <B>", v)), "Ogloszenie B");
    std::map<std::string, std::string> before;
    for (const std::string& t : tables) before[t] = Rows(t);
    for (const std::string& sql : refused) ExpectNothingWritten(*user, Fill(sql, v));
    for (const std::string& t : tables) EXPECT_EQ(Rows(t), before[t]) << t;
    // What is his: his copy marked read, a message of his own to C with its
    // rows, a signature and an announcement of his.
    EXPECT_EQ(Q(*user, Fill("UPDATE G_MESSAGE_STATUS SET STATUS = 3, CHANGE_IP = '77', CHANGE_TIME = '2026-03-02 "
                            "11:00:00' WHERE MESSAGE_ID = <M_A> AND USER_TYPE = 4 AND USER_ID = <A>", v)),
              "OK{#}1{#}");
    auto own = BodyRows(S->Sql(Fill("SELECT MESSAGE_ID, STATUS, USER_ID, USER_TYPE, CHANGE_TIME, CHANGE_IP FROM "
                                    "G_MESSAGE_STATUS WHERE MESSAGE_ID = <M_A> AND USER_ID = <A>", v)));
    ASSERT_EQ(own.size(), 1u);
    // (Firebird gives the time's fraction besides)
    EXPECT_EQ(own[0].at(4).substr(0, 19), "2026-03-02 11:00:00");
    own[0].at(4) = "-";
    EXPECT_EQ(own, (std::vector<std::vector<std::string>>{{v["<M_A>"], "3", User.Code, "4", "-", "77"}}));
    const std::string sent = Added(*user, Fill("INSERT INTO G_MESSAGES (CREATE_TIME, TITLE, BODY, SENDER_ID, SENDER_TYPE, "
                                               "HEADER) VALUES ('2026-03-03 12:00:00', 'Moja', 'Tresc', <A>, 4, 'A') "
                                               "RETURNING ID", v));
    ASSERT_FALSE(sent.empty());
    v["<M_MINE>"] = sent;
    for (const char* row : {"(<M_MINE>, 1, <C>, 4, '2026-03-03 12:00:00')", "(<M_MINE>, 0, <A>, 4, '2026-03-03 12:00:00')"})
      EXPECT_FALSE(Added(*user, Fill(std::string("INSERT INTO G_MESSAGE_STATUS (MESSAGE_ID, STATUS, USER_ID, USER_TYPE, "
                                                 "CHANGE_TIME) VALUES ") + row + " RETURNING ID", v))
                       .empty());
    EXPECT_EQ(BodyRows(S->Sql(Fill("SELECT TITLE, SENDER_ID, SENDER_TYPE FROM G_MESSAGES WHERE ID = <M_MINE>", v))),
              (std::vector<std::vector<std::string>>{{"Moja", User.Code, "4"}}));
    EXPECT_EQ(Read(*user, Fill("SELECT USER_ID FROM G_MESSAGE_STATUS WHERE MESSAGE_ID = <M_MINE> ORDER BY STATUS", v)),
              User.Code + "," + Third.Code);
    // ... which he cannot change once written, nor C's copy of it.
    ExpectNothingWritten(*user, Fill("UPDATE G_MESSAGES SET BODY = 'Inna' WHERE ID = <M_MINE>", v));
    ExpectNothingWritten(*user, Fill("UPDATE G_MESSAGE_STATUS SET STATUS = 5 WHERE MESSAGE_ID = <M_MINE> AND USER_ID = <C>", v));
    EXPECT_EQ(Q(*user, Fill("INSERT INTO G_MESSAGES_SIGNATURE (USER_CD, SIGNATURE) VALUES (<A>, 'Moj podpis')", v)), "OK{#}1{#}");
    EXPECT_EQ(Q(*user, Fill("UPDATE G_MESSAGES_SIGNATURE SET SIGNATURE = 'Moj' WHERE USER_CD = <A>", v)), "OK{#}1{#}");
    EXPECT_EQ(Read(*user, "SELECT SIGNATURE FROM G_MESSAGES_SIGNATURE WHERE USER_CD = 0 OR USER_CD = " + User.Code +
                              " ORDER BY USER_CD DESC"),
              "Moj,Dziekanat Wydziału");
    EXPECT_EQ(Q(*user, Fill("DELETE FROM G_MESSAGES_SIGNATURE WHERE USER_CD = <A>", v)), "OK{#}1{#}");
    EXPECT_EQ(Q(*user, Fill("INSERT INTO G_MESSAGES_GLOBAL (RECIPIENT_TYPE, CREATE_TIME, TITLE, SENDER_ID, SENDER_TYPE, "
                            "HEADER) VALUES (101, '2026-03-03 12:00:00', 'Moje', <A>, 4, 'A:Studenci:')", v)),
              "OK{#}1{#}");
    EXPECT_EQ(Q(*user, Fill("UPDATE G_MESSAGES_GLOBAL SET EXPIRE_TIME = '1899-12-30 00:00:00' WHERE SENDER_ID = <A>", v)),
              "OK{#}1{#}");
    // The common rows as they were; his own go.
    S->Sql("DELETE FROM G_MESSAGE_STATUS WHERE MESSAGE_ID = " + sent);
    S->Sql("DELETE FROM G_MESSAGES WHERE ID = " + sent);
    S->Sql("DELETE FROM G_MESSAGES_GLOBAL WHERE SENDER_ID = " + User.Code);
    S->Sql(Fill("UPDATE G_MESSAGE_STATUS SET STATUS = 1, CHANGE_IP = NULL, CHANGE_TIME = '2026-03-01 10:00:00' WHERE "
                "MESSAGE_ID = <M_A> AND USER_ID = <A>", v));
    for (const std::string& t : tables) EXPECT_EQ(Rows(t), before[t]) << t;
  }
}

// The charge totals and the ID-card export rows of a withheld student are
// not read, beside those of a student the rights allow: the totals follow
// his charges, the card rows his student record.
TEST_P(DomainTables, ChargeTotalsAndCardRowsFollowTheirStudents) {
  Mark({"SELS_EXPORT"});
  const std::string fac = One("SELECT FAC FROM E_STUDENTS WHERE ID = 1");
  const std::string withheld = One("SELECT MIN(m.WHO_ID) FROM C_MAIN m, E_STUDENTS s WHERE m.WHO = 1 AND s.ID = m.WHO_ID "
                                   "AND s.FAC = " + fac);
  const std::string allowed = One("SELECT MIN(m.WHO_ID) FROM C_MAIN m, E_STUDENTS s WHERE m.WHO = 1 AND s.ID = m.WHO_ID "
                                  "AND s.FAC <> " + fac);
  auto admin = As(Admin);
  ASSERT_EQ(Read(*admin, "SELECT COUNT(*) FROM SELS_EXPORT WHERE STUDENT_ID IN (" + withheld + ", " + allowed + ")"),
            "0") << "the test's students have no card rows before it";
  ASSERT_EQ(admin->Request("35", withheld + "," + allowed).Text(), "OK{#}2{#}");
  for (const char* gate : {"gate on", "gate off"}) {
    SCOPED_TRACE(gate);
    S->Control(gate);
    auto user = As(User);
    auto totals = [&] { return S->Sql("SELECT * FROM C_MAIN ORDER BY WHO, WHO_ID, CHRG_TYPE"); };
    const std::string totalsBefore = totals(), cards = Rows("SELS_EXPORT");
    for (const auto& [student, readable] : {std::pair<std::string, bool>{withheld, false}, {allowed, true}}) {
      SCOPED_TRACE(student);
      const std::string main = Read(*user, "SELECT SUM_ALL, SUM_PAYED FROM C_MAIN WHERE WHO = 1 AND WHO_ID = " + student);
      EXPECT_NE(main, "refused");
      EXPECT_EQ(main.empty(), !readable) << main;
      EXPECT_EQ(Read(*user, "SELECT STUDENT_ID, PESEL, NAME FROM SELS_EXPORT WHERE STUDENT_ID = " + student).empty(), !readable);
      EXPECT_EQ(Read(*user, "SELECT COUNT(*) FROM C_MAIN m WHERE m.WHO = 1 AND m.WHO_ID = " + student +
                                " AND m.SUM_ALL >= 0"),
                readable ? One("SELECT COUNT(*) FROM C_MAIN WHERE WHO = 1 AND WHO_ID = " + student) : "0");
      // The card rows are the server's: nobody but it writes them.
      ExpectNothingWritten(*user, "UPDATE SELS_EXPORT SET PESEL = '0' WHERE STUDENT_ID = " + student);
      ExpectNothingWritten(*user, "DELETE FROM SELS_EXPORT WHERE STUDENT_ID = " + student);
      ExpectNothingWritten(*user, "INSERT INTO SELS_EXPORT (STUDENT_ID, PESEL) VALUES (" + student + ", '0')");
    }
    ExpectNothingWritten(*user, "UPDATE C_MAIN SET SUM_PAYED = SUM_ALL WHERE WHO = 1 AND WHO_ID = " + withheld);
    ExpectNothingWritten(*user, "DELETE FROM C_MAIN WHERE WHO = 1 AND WHO_ID = " + withheld);
    // The allowed student's totals are written within the rights.
    const std::string n = One("SELECT COUNT(*) FROM C_MAIN WHERE WHO = 1 AND WHO_ID = " + allowed);
    EXPECT_EQ(Q(*user, "UPDATE C_MAIN SET SUM_PAYED = SUM_PAYED WHERE WHO = 1 AND WHO_ID = " + allowed),
              "OK{#}" + n + "{#}");
    EXPECT_EQ(totals(), totalsBefore);
    EXPECT_EQ(Rows("SELS_EXPORT"), cards);
  }
  S->Control("gate on");
  // "35" of the withheld student is refused him.
  auto user = As(User);
  EXPECT_TRUE(Refused(user->Request("35", withheld).Text()));
}

// The money put on a charge is written by those who may edit the charge: a
// user who only reads charges, or whose rights withhold the charge's
// student, adds, changes and deletes none, beside an allowed one.
TEST_P(DomainTables, PaymentsAreWrittenByThoseWhoMayEditTheirCharge) {
  const std::string fac = One("SELECT FAC FROM E_STUDENTS WHERE ID = 1");
  const std::string withheld =
      One("SELECT MIN(c.ID) FROM C_DETAILS c, E_STUDENTS s WHERE c.WHO = 1 AND s.ID = c.WHO_ID AND c.FAC = " + fac);
  const std::string allowed =
      One("SELECT MIN(c.ID) FROM C_DETAILS c, E_STUDENTS s WHERE c.WHO = 1 AND s.ID = c.WHO_ID AND c.FAC <> " + fac);
  auto add = [](const std::string& ACharge) {
    return "INSERT INTO C_PAYMENTS (C_CHRG_ID, C_REPDET_ID, AMOUNT) VALUES (" + ACharge + ", -135, 1)";
  };
  for (const char* gate : {"gate on", "gate off"}) {
    SCOPED_TRACE(gate);
    S->Control(gate);
    auto user = As(User);
    auto reader = As(Reader);
    const std::string before = Rows("C_PAYMENTS");
    ExpectNothingWritten(*reader, add(allowed));
    ExpectNothingWritten(*user, add(withheld));
    EXPECT_EQ(Rows("C_PAYMENTS"), before);
    EXPECT_EQ(Q(*user, add(allowed)), "OK{#}1{#}");
    EXPECT_EQ(Read(*reader, "SELECT AMOUNT FROM C_PAYMENTS WHERE C_REPDET_ID = -135").substr(0, 1), "1");
    for (const char* sql : {"UPDATE C_PAYMENTS SET AMOUNT = 100 WHERE C_REPDET_ID = -135",
                            "DELETE FROM C_PAYMENTS WHERE C_REPDET_ID = -135"})
      ExpectNothingWritten(*reader, sql);
    EXPECT_EQ(Q(*user, "DELETE FROM C_PAYMENTS WHERE C_REPDET_ID = -135"), "OK{#}1{#}");
    EXPECT_EQ(Rows("C_PAYMENTS"), before);
  }
}

// One-time portal login tickets are each user's own.
TEST_P(DomainTables, PortalTicketsAreTheirOwners) {
  Mark({"AUTH_CAS_TICKET_SERVICE"});
  S->Sql("INSERT INTO AUTH_CAS_TICKET_SERVICE (SERVICE, IS_PRIMARY, CREATED, WHO, WHO_ID, TICKET) VALUES ('portal', 1, "
         "'2026-03-01 10:00:00', 4, " + Other.Code + ", 'ST-1-cudzy')");
  const std::map<std::string, std::string> v = {{"<A>", User.Code}, {"<B>", Other.Code}};
  for (const char* gate : {"gate on", "gate off"}) {
    SCOPED_TRACE(gate);
    S->Control(gate);
    auto user = As(User);
    const std::string before = Rows("AUTH_CAS_TICKET_SERVICE");
    EXPECT_EQ(Read(*user, "SELECT TICKET FROM AUTH_CAS_TICKET_SERVICE"), "");
    for (const char* sql : {"INSERT INTO AUTH_CAS_TICKET_SERVICE (SERVICE, WHO, WHO_ID, TICKET) VALUES ('portal', 4, <B>, 'ST-2-podszyty')",
                            "INSERT INTO AUTH_CAS_TICKET_SERVICE (SERVICE, WHO, WHO_ID, TICKET) VALUES ('portal', 1, <A>, 'ST-2-student')",
                            "UPDATE AUTH_CAS_TICKET_SERVICE SET WHO_ID = <A>", "UPDATE AUTH_CAS_TICKET_SERVICE SET TICKET = 'ST-3'",
                            "DELETE FROM AUTH_CAS_TICKET_SERVICE"})
      ExpectNothingWritten(*user, Fill(sql, v));
    EXPECT_EQ(Rows("AUTH_CAS_TICKET_SERVICE"), before);
    // His own ticket, as the client makes it.
    EXPECT_EQ(Q(*user, Fill("INSERT INTO AUTH_CAS_TICKET_SERVICE (SERVICE, IS_PRIMARY, CREATED, WHO, WHO_ID, TICKET) "
                            "VALUES ('portal', 1, '2026-03-02 10:00:00', 4, <A>, 'ST-4-moj')", v)),
              "OK{#}1{#}");
    EXPECT_EQ(Read(*user, "SELECT TICKET FROM AUTH_CAS_TICKET_SERVICE"), "ST-4-moj");
    EXPECT_EQ(Q(*user, "DELETE FROM AUTH_CAS_TICKET_SERVICE WHERE TICKET = 'ST-4-moj'"), "OK{#}1{#}");
    EXPECT_EQ(Rows("AUTH_CAS_TICKET_SERVICE"), before);
  }
}

// The gate's own refusal of the session's settings: search_path is one no
// grant of the database keeps a user from setting.
TEST_P(DomainTables, TheGateRefusesSetConfigItself) {
  auto user = As(User);
  for (const char* sql : {"SELECT set_config('search_path', 'pg_temp, public', false)",
                          "SELECT pg_catalog.set_config('search_path', 'pg_temp', true) FROM G_CONFIG"}) {
    const std::string reply = Q(*user, sql);
    EXPECT_NE(reply.find("Ustawień sesji nie zmienia się poleceniem SQL"), std::string::npos) << sql << " -> " << reply;
  }
}

// The conditions a client's request puts into the server's own statements
// ("15", "30", "43") pass the same look at the secret columns as its own
// statements do: a condition that tests the SMS gateway's key or the mail
// password a character at a time is refused, on Firebird as on PostgreSQL,
// beside the same request with a plain condition.
TEST_P(DomainTables, PastedConditionsReadNoSecret) {
  auto user = As(User);
  const std::string templ = One("SELECT VER_TEMPL_CD FROM G_USERS WHERE CODE = " + User.Code);
  const std::string students = Rows("E_STUDENTS");
  const struct {
    const char* Code;
    std::string Head, Tail;
  } commands[] = {
      {"15", "-1{#}-1{#}0{#}0{#} AND ID > 0", "{#}{#}{#}{#}{#}{#}{#}{#}0{#}"},
      {"43", "0{#}0{#}0{#}0{#}20281{#}2{#}ID > 0", "{#}"},
      {"30", templ + "{#}0{#}1{#}{#} WHERE S.ID < 0", "{#}"},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.Code);
    const std::string plain = user->Request(c.Code, c.Head + c.Tail).Text();
    EXPECT_FALSE(Refused(plain)) << plain;
    for (const char* probe : {" AND EXISTS (SELECT 1 FROM SMS_CONFIG WHERE PRODUCT_KEY LIKE 'a%')",
                              " AND (SELECT MAX(SUBSTRING(MAILPASS FROM 1 FOR 1)) FROM G_CONFIG) = 'a'",
                              " AND EXISTS (SELECT 1 FROM G_CONFIG g WHERE g.\"MAILPASS\" IS NOT NULL)"}) {
      const std::string reply = user->Request(c.Code, c.Head + probe + c.Tail).Text();
      EXPECT_TRUE(Refused(reply)) << probe << " -> " << reply;
      EXPECT_NE(reply.find("nie jest dostępna"), std::string::npos) << probe << " -> " << reply;
    }
  }
  EXPECT_EQ(Rows("E_STUDENTS"), students);
}

// The file store keeps each file to the user who stored it: another user
// neither reads, overwrites nor deletes it, nor mails it as an attachment,
// and no attachment lies outside the store.
TEST_P(DomainTables, StoredFilesAreTheirOwners) {
  Mark({"AP_MAIL_QUEUE", "AP_MAIL_ATT", "AP_MAIL_RCPT"});
  auto owner = As(Other);
  auto user = As(User);
  auto save = [](TRawLink& ALink, const std::string& ADir, const std::string& AName, const std::string& AData) {
    const std::string size = std::to_string(AData.size());
    std::string out = ALink.Request("49", "0{#}" + ADir + "{#}" + AName + "{#}" + size + "{#}").Text();
    if (out != "OK{#}0{#}") return out;
    out = ALink.RequestBytes("49", "2{#}" + ADir + "{#}" + AName + "{#}" + size + "{#}" + AData).Text();
    if (out != "OK{#}0{#}") return out;
    return ALink.Request("49", "3{#}{#}{#}0{#}").Text();
  };
  const std::string dir = "attachment/" + Other.Code + "_135", theirs = dir + "/umowa.txt";
  const std::string mine = "attachment/" + User.Code + "_135/moj.txt";
  ASSERT_EQ(save(*owner, dir, "umowa.txt", "tajne dane"), "OK{#}0{#}");
  ASSERT_EQ(owner->Request("44", theirs).Body, "tajne dane");
  // Another user's file.
  EXPECT_EQ(user->Request("44", theirs).Text().rfind("0{#}ERROR{#}", 0), 0u);
  EXPECT_TRUE(Refused(user->Request("57", theirs).Text()));
  EXPECT_NE(save(*user, dir, "umowa.txt", "podmienione"), "OK{#}0{#}");
  EXPECT_TRUE(Refused(user->Request("55", theirs + "{#}" + mine + "{#}polon{#}").Text()));
  EXPECT_EQ(owner->Request("44", theirs).Body, "tajne dane");
  // The owners' own record is no stored path.
  EXPECT_EQ(user->Request("44", ".owners/" + theirs).Text().rfind("0{#}ERROR{#}", 0), 0u);
  EXPECT_NE(save(*user, ".owners/" + dir, "umowa.txt", User.Code), "OK{#}0{#}");
  // Attachments: another's file, a path out of the store, a file not there.
  const std::string queued = Rows("AP_MAIL_ATT");
  for (const std::string& att : {"umowa.txt," + theirs + ",10", std::string("passwd,../../../../etc/passwd,10"),
                                 std::string("passwd,/etc/passwd,10"), "brak.txt," + mine + ",10"}) {
    const std::string reply =
        user->Request("59", "0{#}a@uczelnia.example{#}Temat{#}Tresc{#}{#}" + att + "{#}b@x.pl,2,10").Text();
    EXPECT_TRUE(Refused(reply)) << att << " -> " << reply;
  }
  EXPECT_EQ(Rows("AP_MAIL_ATT"), queued);
  // His own file goes as an attachment, and he deletes it.
  ASSERT_EQ(save(*user, "attachment/" + User.Code + "_135", "moj.txt", "moje"), "OK{#}0{#}");
  const std::string sent =
      user->Request("59", "0{#}a@uczelnia.example{#}Temat{#}Tresc{#}{#}moj.txt," + mine + ",4{#}b@x.pl,2,10").Text();
  EXPECT_EQ(sent.rfind("OK{#}", 0), 0u) << sent;
  EXPECT_EQ(user->Request("57", mine).Text(), "OK{#}");
  EXPECT_EQ(owner->Request("57", theirs).Text(), "OK{#}");
  EXPECT_EQ(owner->Request("44", theirs).Text().rfind("0{#}ERROR{#}", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Db, DomainTables, ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL), DialectTestName);
