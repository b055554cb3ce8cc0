// The stand-in server over real TLS, on Firebird and on PostgreSQL.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "apserver/Schema.h"
#include "apserver/Security.h"
#include "apserver/Wire.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestEnv.h"

using TDialect = TServerFixture::TDialect;

namespace {

class Protocol : public ::testing::TestWithParam<TDialect> {
protected:
  void SetUp() override {
    S = &TServerFixture::Get(GetParam());
    S->Control("clear");
    S->Control("script-clear");
    Link = std::make_unique<TRawLink>(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(Link->Connect());
  }
  void TearDown() override { S->Control("clear"); }

  bool Fb() const { return GetParam() == TDialect::Firebird; }
  // A one-row select in the dialect.
  std::string One() const { return Fb() ? "SELECT 1 FROM RDB$DATABASE" : "SELECT 1"; }
  void Login() { ASSERT_TRUE(Link->LoginAs(S->Login(), S->Password())); }
  std::string Q(const std::string& ASql, long long ALimit = 0, const std::string& AId = "ID00000001") {
    return Link->Request("02", ASql, AId, ALimit).Text();
  }
  // One page of a paged read of the students by ID, as the client's driver
  // writes it: AColumns (ACount of them), ARows rows after the first ASkip.
  std::string PageOf(const std::string& AColumns, int ACount, std::size_t ASkip, std::size_t ARows) {
    const std::string n = std::to_string(ARows + 1), skip = std::to_string(ASkip), k = std::to_string(ACount);
    return Q(Fb() ? "SELECT FIRST " + n + " SKIP " + skip + " " + AColumns + " FROM E_STUDENTS ORDER BY ID{#}" + k
                  : "SELECT " + AColumns + " FROM E_STUDENTS ORDER BY ID LIMIT " + n + " OFFSET " + skip + "{#}" + k,
             static_cast<long long>(ARows));
  }
  // A fresh link that must still be served after another one was dropped.
  void ExpectServerStillServes() {
    TRawLink other(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(other.Connect());
    EXPECT_EQ(BodyFields(other.Request("42", "").Text()).at(0), "OK");
  }
  long long Count(const std::string& ATableWhere) {
    const auto rows = BodyRows(S->Sql("SELECT COUNT(*) FROM " + ATableWhere));
    return rows.empty() ? -1 : std::stoll(rows[0].at(0));
  }

  TServerFixture* S = nullptr;
  std::unique_ptr<TRawLink> Link;
};

std::string Name(const ::testing::TestParamInfo<TDialect>& AInfo) {
  return AInfo.param == TDialect::Firebird ? "Firebird" : "PostgreSQL";
}

}  // namespace

TEST_P(Protocol, TlsIsVerifiedAgainstTheTestCaForTheAddressAndTheHostName) {
  for (const char* name : {"127.0.0.1", "localhost"}) {
    TRawLink l(S->Host(), S->Port(), S->CaFile(), name);
    std::string why;
    EXPECT_TRUE(l.Connect(&why)) << name << ": " << why;
  }
  TRawLink wrongName(S->Host(), S->Port(), S->CaFile(), "tarvo.example");
  EXPECT_FALSE(wrongName.Connect());
  // A CA that did not sign the server's certificate.
  TempDir other;
  ASSERT_EQ(system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=Other -keyout " +
                    other.File("k.pem").toStdString() + " -out " + other.File("ca.pem").toStdString() + " 2>/dev/null")
                       .c_str()),
            0);
  TRawLink wrongCa(S->Host(), S->Port(), other.File("ca.pem").toStdString());
  EXPECT_FALSE(wrongCa.Connect());
  ExpectServerStillServes();
}

TEST_P(Protocol, FrameOfExactly60000BytesIsServedAndOneByteMoreClosesTheConnection) {
  Login();
  const std::string header = "02{#}ID1{#}0{#}";
  auto frame = [&](std::size_t ALength) {
    apserver::TRequest q;
    q.Code = "02";
    q.StatementId = "ID1";
    q.UserId = Link->UserId;
    q.Body = One() + std::string(ALength - header.size() - 2 - One().size(), ' ');
    return apserver::BuildFrame(q);
  };
  const std::string ok = frame(60000);
  ASSERT_EQ(apserver::FrameLength(ok), 60000u);
  ASSERT_TRUE(Link->SendRaw(ok));
  EXPECT_EQ(Link->ReadReply().Text(), "OK{#}1{#}{|}NONEXT{#}");
  const std::string big = frame(60001);
  ASSERT_EQ(apserver::FrameLength(big), 60001u);
  Link->SendRaw(big);
  EXPECT_FALSE(Link->ReadReply().Received);
  ExpectServerStillServes();
}

TEST_P(Protocol, MalformedFramesAreRefusedAndBrokenFramingClosesOnlyItsConnection) {
  const std::string good = apserver::BuildFrame({0, 0, false, "42", "", 0, ""});
  // A "02" of the given row limit text, as a client would frame it.
  auto withLimit = [&](const std::string& ALimit) {
    std::string frame = apserver::BuildFrame({0, 0, false, "02", "ID1", 0, One()});
    const std::size_t at = frame.find("{#}ID1{#}0{#}") + 9;
    frame.replace(at, 1, ALimit);
    const std::uint32_t len = static_cast<std::uint32_t>(frame.size() - apserver::kFrameHeadSize);
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>((len >> (8 * (3 - i))) & 0xFF);
    return frame;
  };
  enum TEnd { Refused, Closed, Gone };
  struct {
    const char* What;
    std::string Bytes;
    TEnd End;  // Gone: the client goes away mid-frame
    const char* Why;
  } cases[] = {
      {"no CR LF", good.substr(0, good.size() - 2) + "xx", Refused, "frame does not end with CR LF"},
      {"letters for a code", std::string(good).replace(21, 2, "AB"), Refused, "header has no two-digit command code"},
      {"bad flag", std::string(good).replace(20, 1, "\x05"), Refused, "compression flag 5 is neither 0 nor 1"},
      {"02 without a row limit", apserver::BuildFrame({0, 0, false, "03", "", 0, ""}).replace(21, 2, "02"), Refused,
       "command 02 has no statement id"},
      {"negative row limit", withLimit("-1"), Refused, "row limit is not a decimal number"},
      {"length below a header", std::string("\0\0\0\x03", 4) + std::string(17, '\0') + "01\r", Closed, ""},
      {"length over the limit", std::string("\xFF\xFF\xFF\xFF", 4) + std::string(17, '\0'), Closed, ""},
      {"truncated head", good.substr(0, 10), Gone, ""},
      {"truncated body", good.substr(0, good.size() - 3), Gone, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TRawLink l(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(l.Connect());
    if (c.End == Refused) ASSERT_TRUE(l.LoginAs(S->Login(), S->Password()));
    ASSERT_TRUE(l.SendRaw(c.Bytes));
    if (c.End == Gone) {
      l.Close();
    } else if (c.End == Closed) {
      EXPECT_FALSE(l.ReadReply().Received);
    } else {
      // The whole frame came: it is refused with the reason, and the same
      // connection serves the next one.
      const auto refusal = l.ReadReply();
      ASSERT_TRUE(refusal.Received);
      EXPECT_EQ(refusal.Text(), std::string("ERROR{#}B009:Nieprawidłowa postać zapytania: ") + c.Why + "{#}");
      EXPECT_EQ(BodyFields(l.Request("42", "").Text()).at(0), "OK");
    }
    ExpectServerStillServes();
  }
}

TEST_P(Protocol, ConfigurationAndVersionsComeWithTwoHeaderFields) {
  const auto config = Link->Request("00", Fb() ? "N" : "f");
  ASSERT_TRUE(config.Received);
  EXPECT_EQ(config.ServerTime, "");
  EXPECT_EQ(config.TimeToRestart, "");
  EXPECT_FALSE(config.TimeStamp.empty());
  // DBURL is the address of the database the server runs on, as the
  // database itself names it.
  const std::string db =
      BodyRows(S->Sql(Fb() ? "SELECT RDB$GET_CONTEXT('SYSTEM', 'DB_NAME') FROM RDB$DATABASE" : "SELECT current_database()"))
          .at(0)
          .at(0);
  const auto fields = BodyFields(config.Text());
  ASSERT_EQ(fields.size(), 4u) << config.Text();
  EXPECT_EQ(fields[1], "SCHOOL:Uczelnia Demonstracyjna");
  if (Fb()) {
    EXPECT_EQ(fields[2], "DBURL:127.0.0.1:" + db);
  } else {
    EXPECT_EQ(fields[2].rfind("DBURL:postgresql://127.0.0.1:", 0), 0u) << fields[2];
    EXPECT_EQ(fields[2].substr(fields[2].rfind('/')), "/" + db) << fields[2];
  }
  EXPECT_EQ(fields[3], "WORKING_AP_VERSION:1.0.0");
  EXPECT_EQ(Link->Request("00", Fb() ? "T" : "t").Text(), "OK{#}alter:1.0.0:1{#}");
  // Every other reply has the server time as its second field.
  const auto time = Link->Request("42", "");
  EXPECT_EQ(time.ServerTime.size(), 19u);
  EXPECT_EQ(BodyFields(time.Text()).at(1).size(), 19u);
}

TEST_P(Protocol, LoginChecksThePasswordKeyAndTheAccountFlags) {
  struct {
    std::string Login, Password;
    const char* Refusal;  // nullptr: accepted
  } cases[] = {
      {S->Login(), "wrong", "B009:Nieprawidłowy login lub hasło"},
      {"NOBODY", S->Password(), "B009:Nieprawidłowy login lub hasło"},
      {S->Login() + "' OR '1'='1", S->Password(), "B009:Nieprawidłowy login lub hasło"},
      {S->Login(), "", "B009:Nieprawidłowy login lub hasło"},
      {S->Login(), S->Password(), nullptr},
  };
  for (const auto& c : cases) {
    TRawLink l(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(l.Connect());
    std::string reply;
    const bool ok = l.LoginAs(c.Login, c.Password, &reply);
    if (c.Refusal) {
      EXPECT_FALSE(ok) << c.Login;
      EXPECT_EQ(reply, std::string("ERROR{#}") + c.Refusal + "{#}");
    } else {
      ASSERT_TRUE(ok) << reply;
      const auto f = BodyFields(reply);
      ASSERT_EQ(f.size(), 5u);
      EXPECT_EQ(f[1], "");  // SETUP is null
      EXPECT_EQ(f[2], BodyRows(S->Sql("SELECT CODE FROM G_USERS WHERE LOGIN = 'ADMIN'")).at(0).at(0));
      EXPECT_EQ(f[3], "2130706433");
      EXPECT_GT(l.UserId, 0u);
    }
  }
  // The key is made over the Windows-1250 bytes of the password, as the client makes it.
  const std::string key = apserver::MakePasswordKey(apserver::Utf8ToCp1250("Hasło-Żółw"));
  S->Sql("INSERT INTO G_USERS (LOGIN, PASSKEY) VALUES ('POLSKI', '" + key + "')");
  {
    TRawLink l(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(l.Connect());
    EXPECT_TRUE(l.LoginAs("polski", "Hasło-Żółw"));
    EXPECT_FALSE(l.LoginAs("POLSKI", "Haslo-Zolw"));
  }
  // MAXCONN limits the sessions of one account at a time.
  S->Sql("UPDATE G_USERS SET MAXCONN = 1 WHERE LOGIN = 'ADMIN'");
  {
    TRawLink first(S->Host(), S->Port(), S->CaFile()), second(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(first.Connect() && second.Connect());
    EXPECT_TRUE(first.LoginAs(S->Login(), S->Password()));
    std::string reply;
    EXPECT_FALSE(second.LoginAs(S->Login(), S->Password(), &reply));
    EXPECT_EQ(reply, "ERROR{#}B009:Przekroczona liczba jednoczesnych połączeń użytkownika{#}");
    first.Close();
    bool later = false;
    for (int i = 0; i < 50 && !later; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      later = second.LoginAs(S->Login(), S->Password());
    }
    EXPECT_TRUE(later);
  }
  S->Sql("UPDATE G_USERS SET MAXCONN = 0 WHERE LOGIN = 'ADMIN'");
  // Archived and disabled accounts are refused even with the right key.
  S->Sql("UPDATE G_USERS SET PASSKEY = (SELECT PASSKEY FROM G_USERS WHERE LOGIN = 'ADMIN') WHERE LOGIN <> 'ADMIN'");
  for (const char* login : {"ARCHIWUM", "NIEAKTYWNY"}) {
    std::string reply;
    EXPECT_FALSE(Link->LoginAs(login, S->Password(), &reply));
    EXPECT_EQ(reply, "ERROR{#}B009:Konto użytkownika jest nieaktywne{#}");
  }
  S->Sql(std::string("UPDATE G_USERS SET DESKTOP_ACCESS = ") + (Fb() ? "'N'" : "false") + " WHERE LOGIN = 'POLSKI'");
  std::string reply;
  EXPECT_FALSE(Link->LoginAs("POLSKI", S->Password(), &reply));  // its key is the demo one now
  EXPECT_EQ(reply, "ERROR{#}B009:Konto nie ma dostępu do aplikacji{#}");
}

// Failed logins in a row slow down the next attempts of the same login name:
// the fourth waits at least a second; a success starts the count again; other
// names and other connections are served meanwhile.
TEST_P(Protocol, RepeatedFailedLoginsOfOneNameWaitAndASuccessEndsTheWait) {
  const std::string name = "BACKOFF";
  const std::string password = "Zgadnij-Mnie-7";
  S->Sql("DELETE FROM G_USERS WHERE LOGIN = '" + name + "'");
  S->Sql("INSERT INTO G_USERS (LOGIN, PASSKEY) VALUES ('" + name + "', '" +
         apserver::MakePasswordKey(apserver::Utf8ToCp1250(password)) + "')");
  const auto wait = [&](const std::string& ALogin) { return S->Control("login-wait " + ALogin); };
  // The administrator's own count starts from nothing.
  ASSERT_TRUE(TRawLink(S->Host(), S->Port(), S->CaFile()).Connect());
  Login();
  EXPECT_EQ(wait(S->Login()), "0");

  TRawLink l(S->Host(), S->Port(), S->CaFile());
  ASSERT_TRUE(l.Connect());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(wait(name), "0") << i;
    EXPECT_FALSE(l.LoginAs(name, "zle"));
  }
  EXPECT_EQ(wait(name), "1000");
  // The login name is compared as the server keeps it, in upper case.
  const auto before = std::chrono::steady_clock::now();
  std::string reply;
  EXPECT_FALSE(l.LoginAs("backoff", "zle", &reply));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
  EXPECT_EQ(reply, "ERROR{#}B009:Nieprawidłowy login lub hasło{#}");
  EXPECT_EQ(wait(name), "2000");
  EXPECT_EQ(wait(S->Login()), "0");

  // The right password, waiting its two seconds on its own connection while
  // another connection logs in and is served.
  const auto attempts = [&] {
    int n = 0;
    for (const auto& e : S->RequestLog()) n += e.Code == "01" && e.Body.rfind(name, 0) == 0;
    return n;
  };
  const int sent = attempts();
  std::atomic<bool> answered{false};
  bool accepted = false;
  std::thread waiting([&] {
    accepted = l.LoginAs(name, password);
    answered = true;
  });
  while (attempts() == sent && !answered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  {
    TRawLink other(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(other.Connect());
    EXPECT_TRUE(other.LoginAs(S->Login(), S->Password()));
    EXPECT_EQ(BodyFields(other.Request("42", "").Text()).at(0), "OK");
  }
  EXPECT_FALSE(answered) << "the other connection was served only after the waiting login";
  waiting.join();
  EXPECT_TRUE(accepted);
  EXPECT_EQ(wait(name), "0");
  // Counting starts again from the success.
  EXPECT_FALSE(l.LoginAs(name, "zle"));
  EXPECT_FALSE(l.LoginAs(name, "zle"));
  EXPECT_EQ(wait(name), "0");
  EXPECT_TRUE(l.LoginAs(name, password));
  S->Sql("DELETE FROM G_USERS WHERE LOGIN = '" + name + "'");
}

// The login file (the demo password), the stored files and the database
// are readable by the server's owner only.
TEST_P(Protocol, WhatTheServerWritesIsItsOwnersAlone) {
  Login();
  EXPECT_EQ(Link->RequestBytes("49", "0{#}wlasne{#}plik.txt{#}3{#}").Text(), "OK{#}0{#}");
  EXPECT_EQ(Link->RequestBytes("49", "2{#}wlasne{#}plik.txt{#}3{#}abc").Text(), "OK{#}0{#}");
  EXPECT_EQ(Link->Request("49", "3{#}{#}{#}0{#}").Text(), "OK{#}0{#}");
  const std::string work = S->StorageRoot().substr(0, S->StorageRoot().rfind('/'));
  struct {
    std::string Path;
    unsigned Mode;
  } cases[] = {
      {work + "/login", 0600},
      {S->StorageRoot(), 0700},
      {S->StorageRoot() + "/wlasne", 0700},
      {S->StorageRoot() + "/wlasne/plik.txt", 0600},
  };
  for (const auto& c : cases) {
    struct stat st {};
    ASSERT_EQ(stat(c.Path.c_str(), &st), 0) << c.Path;
    EXPECT_EQ(st.st_mode & 0777, c.Mode) << c.Path;
  }
  if (Fb()) {
    struct stat st {};
    ASSERT_EQ(stat((work + "/tarvo.fdb").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
  }
}

TEST_P(Protocol, BeforeLoginOnlyConfigurationLoginAndTimeAreServed) {
  EXPECT_EQ(BodyFields(Q(One())).at(0), "ERROR");
  EXPECT_EQ(BodyFields(Link->Request("03", "").Text()).at(0), "ERROR");
  EXPECT_EQ(BodyFields(Link->Request("42", "").Text()).at(0), "OK");
  Login();
  EXPECT_EQ(Q(One()), "OK{#}1{#}{|}NONEXT{#}");
}

TEST_P(Protocol, AFrameNamingAnotherUserIsRefused) {
  Login();
  const unsigned long long mine = Link->UserId;
  for (unsigned long long other : {0ULL, mine + 1, 1ULL}) {
    Link->UserId = other;
    EXPECT_EQ(Q(One()), "ERROR{#}B009:Identyfikator użytkownika w zapytaniu nie odpowiada zalogowanej sesji{#}");
  }
  Link->UserId = mine;
  EXPECT_EQ(Q(One()), "OK{#}1{#}{|}NONEXT{#}");
}

TEST_P(Protocol, RowLimitNonextAndTheColumnCut) {
  Login();
  // The rows with an album (candidates have none yet).
  const std::string students = Fb() ? "SELECT FIRST %d ALBUM FROM E_STUDENTS WHERE ALBUM > 0 ORDER BY ALBUM{#}1"
                                    : "SELECT album FROM e_students WHERE album > 0 ORDER BY album LIMIT %d{#}1";
  auto sql = [&](int AAsk) {
    char b[200];
    std::snprintf(b, sizeof b, students.c_str(), AAsk);
    return std::string(b);
  };
  // No limit: every row and NONEXT.
  const std::string all =
      Q(Fb() ? "SELECT ALBUM FROM E_STUDENTS WHERE ALBUM > 0{#}1" : "SELECT album FROM e_students WHERE album > 0{#}1", 0);
  const int n = int(BodyRows(all).size());
  ASSERT_GE(n, 300) << "the demo's students";
  // A page starts at the smallest albums, whatever the demo holds.
  std::vector<long long> albums;
  for (const auto& row : BodyRows(all)) albums.push_back(std::stoll(row.at(0)));
  std::sort(albums.begin(), albums.end());
  const std::string head = "OK{#}" + std::to_string(albums[0]) + "{#}{|}" + std::to_string(albums[1]) + "{#}{|}";
  EXPECT_EQ(all.substr(all.size() - 9), "NONEXT{#}");
  struct {
    int Limit, Ask;
    std::size_t Rows;
    bool NoNext;
  } cases[] = {{10, 11, 10, false},
               {n - 1, n, std::size_t(n - 1), false},
               {n, n + 1, std::size_t(n), true},
               {n + 100, n + 101, std::size_t(n), true}};
  for (const auto& c : cases) {
    const std::string reply = Q(sql(c.Ask), c.Limit);
    EXPECT_EQ(BodyRows(reply).size(), c.Rows) << c.Limit;
    EXPECT_EQ(reply.size() >= 11 && reply.compare(reply.size() - 9, 9, "NONEXT{#}") == 0, c.NoNext) << c.Limit;
    EXPECT_EQ(reply.rfind(head, 0), 0u) << reply.substr(0, 60);
  }
  // PostgreSQL needs the order columns of a DISTINCT select in its field list;
  // the "{#}k" suffix says how many of them the client reads.
  const std::string distinct = Fb() ? "SELECT FIRST 6 DISTINCT FAC, MJR FROM E_STUDENTS ORDER BY FAC DESC, MJR{#}1"
                                    : "SELECT DISTINCT fac, mjr FROM e_students ORDER BY fac DESC, mjr LIMIT 6{#}1";
  EXPECT_EQ(Q(distinct, 5), "OK{#}3{#}{|}3{#}{|}3{#}{|}3{#}{|}2{#}{|}");
  EXPECT_EQ(Q(Fb() ? "SELECT FAC, MJR FROM E_STUDENTS WHERE ID = 1" : "SELECT fac, mjr FROM e_students WHERE id = 1"),
            "OK{#}1{#}1{#}{|}NONEXT{#}");
}

// A long read whose pages change their size on the way still goes on from
// its one cursor (PostgreSQL reads that cursor a batch ahead), each row
// once and in order; a page left unread ends before another statement runs.
TEST_P(Protocol, PagesOfChangingSizesGoOnFromOneCursor) {
  Login();
  const auto all = BodyRows(Q("SELECT ID FROM E_STUDENTS ORDER BY ID{#}1"));
  ASSERT_GE(all.size(), 300u);
  auto page = [&](std::size_t ASkip, std::size_t ARows) { return PageOf("ID", 1, ASkip, ARows); };
  S->Control("log-clear");
  std::vector<std::vector<std::string>> got;
  std::size_t skip = 0;
  for (const std::size_t size : {100, 40, 7, 100, 150, 1000}) {
    const auto rows = BodyRows(page(skip, size));
    got.insert(got.end(), rows.begin(), rows.end());
    skip += rows.size();
    if (rows.size() < size) break;
  }
  EXPECT_EQ(got, all);
  std::vector<std::string> runs;
  for (const auto& e : S->RequestLog()) runs.push_back(e.Run);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs[0], "execute");
  for (std::size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], "cursor") << i;

  // A first page read, then a write and a read of the same session.
  const auto first = BodyRows(page(0, 100));
  ASSERT_EQ(first.size(), 100u);
  EXPECT_EQ(Q("UPDATE E_STUDENTS SET NAME = NAME WHERE ID = " + all[0][0] + "{#}1"), "OK{#}1{#}");
  EXPECT_EQ(BodyRows(page(100, 100)), std::vector<std::vector<std::string>>(all.begin() + 100, all.begin() + 200));
}

// The pages of one paged read show one state of the rows, the state its
// first page was read in: a row changed by another session meanwhile keeps
// its old value in a later page, page by page (PostgreSQL runs the first
// page as a statement of its own and its cursor later), while a new read
// sees the change.
TEST_P(Protocol, LaterPagesShowTheRowsAsTheFirstPageSawThem) {
  Login();
  const auto all = BodyRows(Q("SELECT ID, NAME FROM E_STUDENTS ORDER BY ID{#}2"));
  ASSERT_GE(all.size(), 300u);
  auto page = [&](std::size_t ASkip, std::size_t ARows) { return BodyRows(PageOf("ID, NAME", 2, ASkip, ARows)); };
  const auto& changed = all[150];
  auto rename = [&](const std::string& AName) {
    const std::string value = AName == "null" ? "NULL" : "'" + AName + "'";
    ASSERT_EQ(S->Sql("UPDATE E_STUDENTS SET NAME = " + value + " WHERE ID = " + changed[0]), "OK{#}1{#}");
  };
  for (const std::size_t size : {100, 140}) {
    SCOPED_TRACE(size);
    S->Control("log-clear");
    EXPECT_EQ(page(0, size), std::vector<std::vector<std::string>>(all.begin(), all.begin() + long(size)));
    rename("Zmieniony");
    EXPECT_EQ(page(size, 100), std::vector<std::vector<std::string>>(all.begin() + long(size), all.begin() + long(size) + 100));
    std::vector<std::string> runs;
    for (const auto& e : S->RequestLog())
      if (e.Code == "02") runs.push_back(e.Run);
    EXPECT_EQ(runs, (std::vector<std::string>{"execute", "cursor"}));
    EXPECT_EQ(BodyRows(Q("SELECT ID, NAME FROM E_STUDENTS WHERE ID = " + changed[0] + "{#}2")),
              (std::vector<std::vector<std::string>>{{changed[0], "Zmieniony"}}));
    rename(changed[1]);
  }
}

// A row that fails in a later batch of a paged read (on PostgreSQL read
// ahead while the client holds the page before) fails its own page with the
// error the statement gives when run by itself; the session goes on.
TEST_P(Protocol, ARowFailingInALaterBatchFailsItsOwnPage) {
  Login();
  const auto all = BodyRows(Q("SELECT ID FROM E_STUDENTS ORDER BY ID{#}1"));
  ASSERT_GE(all.size(), 300u);
  const std::string bad = all[250][0];
  auto page = [&](std::size_t ASkip, std::size_t ARows) {
    const std::string n = std::to_string(ARows + 1), skip = std::to_string(ASkip);
    return Q(Fb() ? "SELECT FIRST " + n + " SKIP " + skip + " ID, 1 / (ID - " + bad + ") FROM E_STUDENTS ORDER BY ID{#}2"
                  : "SELECT ID, 1 / (ID - " + bad + ") FROM E_STUDENTS ORDER BY ID LIMIT " + n + " OFFSET " + skip +
                        "{#}2",
             static_cast<long long>(ARows));
  };
  EXPECT_EQ(BodyRows(page(0, 100)).size(), 100u);
  EXPECT_EQ(BodyRows(page(100, 100)).size(), 100u);
  const std::string failed = page(200, 100);
  EXPECT_EQ(failed.rfind("ERROR{#}B021:", 0), 0u) << failed;
  EXPECT_EQ(failed, page(200, 100));  // the same statement run by itself
  EXPECT_EQ(BodyRows(Q("SELECT ID FROM E_STUDENTS WHERE ID = " + all[0][0] + "{#}1")), (std::vector<std::vector<std::string>>{{all[0][0]}}));
}

// A query the session sends again and again (on PostgreSQL prepared once
// it came a second time) answers from the rows as they are each time, as a
// page and as a whole read, also after its table gained a column or lost
// one of those it reads.
TEST_P(Protocol, AQuerySentAgainReadsTheTableAsItIsNow) {
  Login();
  S->Sql("CREATE TABLE T_AGAIN (A INTEGER, B INTEGER)");
  S->Sql("INSERT INTO T_AGAIN (A, B) VALUES (1, 10)");
  S->Sql("INSERT INTO T_AGAIN (A, B) VALUES (2, 20)");
  const std::string whole = "SELECT * FROM T_AGAIN ORDER BY A";
  const std::string page = Fb() ? "SELECT FIRST 2 * FROM T_AGAIN ORDER BY A" : "SELECT * FROM T_AGAIN ORDER BY A LIMIT 2";
  using TRows = std::vector<std::vector<std::string>>;
  auto both = [&](const TRows& AWant, const char* AWhen) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(BodyRows(Q(whole)), AWant) << AWhen << " " << i;
      EXPECT_EQ(BodyRows(Q(page, 1)), TRows(AWant.begin(), AWant.begin() + 1)) << AWhen << " " << i;
    }
  };
  both({{"1", "10"}, {"2", "20"}}, "at first");
  S->Sql("UPDATE T_AGAIN SET B = 11 WHERE A = 1");
  both({{"1", "11"}, {"2", "20"}}, "a row changed");
  S->Sql("ALTER TABLE T_AGAIN ADD C INTEGER");
  S->Sql("UPDATE T_AGAIN SET C = A + 100");
  both({{"1", "11", "101"}, {"2", "20", "102"}}, "a column added");
  S->Sql(Fb() ? "ALTER TABLE T_AGAIN DROP B" : "ALTER TABLE T_AGAIN DROP COLUMN B");
  both({{"1", "101"}, {"2", "102"}}, "a column dropped");
  S->Sql("DROP TABLE T_AGAIN");
  EXPECT_EQ(Q(whole).rfind("ERROR{#}", 0), 0u);
}

TEST_P(Protocol, NullsLineBreaksCountsAndReturnedValues) {
  Login();
  EXPECT_EQ(Q("UPDATE E_STUDENTS SET REMARKS = 'first line\r\nsecond', EMAIL = NULL WHERE ID = 2"), "OK{#}1{#}");
  EXPECT_EQ(Q("SELECT REMARKS, EMAIL, BIRTH_DATE, ITS FROM E_STUDENTS WHERE ID = 2{#}4").substr(0, 34),
            "OK{#}first line{@}second{#}null{#}");
  EXPECT_EQ(Q("SELECT ITS FROM E_STUDENTS WHERE ID = 1{#}1"), Fb() ? "OK{#}T{#}{|}NONEXT{#}" : "OK{#}t{#}{|}NONEXT{#}");
  EXPECT_EQ(Q("SELECT ITS FROM E_STUDENTS WHERE ID = 2{#}1"), Fb() ? "OK{#}N{#}{|}NONEXT{#}" : "OK{#}f{#}{|}NONEXT{#}");
  EXPECT_EQ(Q("UPDATE E_STUDENTS SET SEM = 20252 WHERE FAC = 3"), "OK{#}100{#}");
  EXPECT_EQ(Q("UPDATE E_STUDENTS SET SEM = 20252 WHERE ID = -1"), "OK{#}0{#}");
  const std::string inserted = Q("INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO, NAME, CREATE_TIME) VALUES (1, '960101', 1, 'Nowy', "
                                 "'2025-03-04 05:06:07') RETURNING ID");
  const auto f = BodyFields(inserted);
  ASSERT_EQ(f.size(), 2u) << inserted;
  EXPECT_EQ(f[0], "OK");
  EXPECT_GT(std::stoll(f[1]), 300);
  EXPECT_EQ(Q("SELECT CREATE_TIME, BIRTH_DATE FROM E_STUDENTS WHERE ID = " + f[1] + "{#}2"),
            Fb() ? "OK{#}2025-03-04 05:06:07.0{#}null{#}{|}NONEXT{#}" : "OK{#}2025-03-04 05:06:07{#}null{#}{|}NONEXT{#}");
  EXPECT_EQ(Q("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (0, 'X1', 'v')"), "OK{#}1{#}");
  EXPECT_EQ(Q("DELETE FROM E_STUDENTS WHERE ID = " + f[1]), "OK{#}1{#}");
}

TEST_P(Protocol, DatabaseErrorsComeAsTheErrorRepliesTheClientDecodes) {
  Login();
  struct {
    std::string Sql, Start, Contains;
  } cases[] = {
      {"INSERT INTO E_STUDENTS (UNV, ALBUM, DEGNO) VALUES (1, '100000', 1)",
       "ERROR{#}B021:attempt to store duplicate value (visible to active transactions) in unique index "
       "\"ESTUDENTS_UNV_ALBUM_DEGNO\"",
       "{|}02{#}ID00000042{#}INSERT INTO E_STUDENTS"},
      {"INSERT INTO DIC_ACCTEMPL (SHT, KIND) VALUES ('ADMIN', 1)",
       "ERROR{#}B021:attempt to store duplicate value (visible to active transactions) in unique index \"DICACCTEMPL_CD\"",
       "{|}02{#}"},
      {"UPDATE E_STUDENTS SET UNV = 'abc' WHERE ID = 1", "ERROR{#}B021:conversion error from string \"abc\"{|}02{#}",
       "UPDATE E_STUDENTS SET UNV = 'abc'"},
      {"UPDATE E_STUDENTS SET BIRTH_DATE = 'xyz' WHERE ID = 1",
       "ERROR{#}B021:conversion error from string \"xyz\"{|}02{#}", "{#}{|}"},
      {"SELECT NOPE FROM E_STUDENTS{#}1", "ERROR{#}B021:", "{|}02{#}ID00000042{#}SELECT NOPE FROM E_STUDENTS{#}{|}"},
  };
  // The same inside the client's transaction, where each statement goes
  // with its own savepoint: the replies are the same, and the transaction
  // goes on after each error.
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "inside a transaction" : "outside a transaction");
    if (inTransaction) ASSERT_EQ(Link->Request("03", "").Text(), "OK{#}");
    for (const auto& c : cases) {
      const std::string reply = Q(c.Sql, 0, "ID00000042");
      EXPECT_EQ(reply.rfind(c.Start, 0), 0u) << reply;
      EXPECT_NE(reply.find(c.Contains), std::string::npos) << reply;
    }
    // After the errors the session works as before.
    EXPECT_EQ(Q(One()), "OK{#}1{#}{|}NONEXT{#}");
    if (inTransaction) EXPECT_EQ(Link->Request("04", "").Text(), "OK{#}");
  }
}

TEST_P(Protocol, TransactionsCommitRollBackAndSurviveAFailedStatement) {
  Login();
  EXPECT_EQ(Link->Request("03", "").Text(), "OK{#}");
  EXPECT_EQ(BodyFields(Link->Request("03", "").Text()).at(0), "ERROR");
  EXPECT_EQ(Q("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (7, 'T1', 'a')"), "OK{#}1{#}");
  // Another session does not see it yet.
  EXPECT_EQ(Count("G_SETTINGS WHERE USER_CD = 7"), 0);
  EXPECT_EQ(BodyFields(Q("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME) VALUES (7, 'T1')")).at(0), "ERROR");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM G_SETTINGS WHERE USER_CD = 7{#}1"), "OK{#}1{#}{|}NONEXT{#}");
  EXPECT_EQ(Link->Request("05", "").Text(), "OK{#}");
  EXPECT_EQ(Count("G_SETTINGS WHERE USER_CD = 7"), 0);

  EXPECT_EQ(Link->Request("03", "").Text(), "OK{#}");
  EXPECT_EQ(Q("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (7, 'T2', 'b')"), "OK{#}1{#}");
  EXPECT_EQ(Link->Request("04", "").Text(), "OK{#}");
  EXPECT_EQ(Count("G_SETTINGS WHERE USER_CD = 7"), 1);
  // Commit and rollback without a transaction are harmless.
  EXPECT_EQ(Link->Request("04", "").Text(), "OK{#}");
  EXPECT_EQ(Link->Request("05", "").Text(), "OK{#}");
}

// Inside a transaction the pages of a read go on from one cursor as well,
// and see the transaction's own writes; a one-row first page is whole; a
// first page that fails is rolled back alone and the transaction goes on.
TEST_P(Protocol, PagesInsideATransactionGoOnFromOneCursorAndAFailedOneSpoilsNothing) {
  Login();
  const auto all = BodyRows(Q("SELECT ID FROM E_STUDENTS ORDER BY ID{#}1"));
  ASSERT_GE(all.size(), 300u);
  auto page = [&](std::size_t ASkip, std::size_t ARows) { return PageOf("ID", 1, ASkip, ARows); };
  const std::string mine = "G_SETTINGS WHERE USER_CD = 7 AND SETT_NAME LIKE 'TP%'";
  ASSERT_EQ(Link->Request("03", "").Text(), "OK{#}");
  ASSERT_EQ(Q("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (7, 'TP1', 'a')"), "OK{#}1{#}");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::vector<std::string>> got;
    std::size_t skip = 0;
    for (const std::size_t size : {100, 40, 7, 1000}) {
      const auto rows = BodyRows(page(skip, size));
      got.insert(got.end(), rows.begin(), rows.end());
      skip += rows.size();
      if (rows.size() < size) break;
    }
    EXPECT_EQ(got, all);
  }
  const std::string one = Fb() ? "SELECT FIRST 2 SKIP 0 SETT_VALUE FROM " + mine + "{#}1"
                               : "SELECT SETT_VALUE FROM " + mine + " LIMIT 2 OFFSET 0{#}1";
  EXPECT_EQ(Q(one, 1), "OK{#}a{#}{|}NONEXT{#}");
  const std::string bad = Fb() ? "SELECT FIRST 2 SKIP 0 NO_SUCH_COLUMN FROM " + mine + "{#}1"
                               : "SELECT NO_SUCH_COLUMN FROM " + mine + " LIMIT 2 OFFSET 0{#}1";
  EXPECT_EQ(BodyFields(Q(bad, 1)).at(0), "ERROR");
  EXPECT_EQ(BodyRows(page(0, 3)), std::vector<std::vector<std::string>>(all.begin(), all.begin() + 3));
  ASSERT_EQ(Q("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (7, 'TP2', 'b')"), "OK{#}1{#}");
  EXPECT_EQ(Count(mine), 0);
  EXPECT_EQ(Link->Request("04", "").Text(), "OK{#}");
  EXPECT_EQ(Count(mine), 2);
  Q("DELETE FROM " + mine);
}

TEST_P(Protocol, AClosedConnectionRollsBackItsTransaction) {
  Login();
  EXPECT_EQ(Link->Request("03", "").Text(), "OK{#}");
  EXPECT_EQ(Q("INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (8, 'GONE', 'x')"), "OK{#}1{#}");
  EXPECT_EQ(Q("UPDATE E_STUDENTS SET NAME = 'Zmieniony' WHERE ID = 3"), "OK{#}1{#}");
  Link->Close();
  long long left = -1;
  for (int i = 0; i < 100 && left != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    left = Count("G_SETTINGS WHERE USER_CD = 8");
  }
  EXPECT_EQ(left, 0);
  EXPECT_EQ(Count("E_STUDENTS WHERE ID = 3 AND NAME = 'Zmieniony'"), 0);
}

TEST_P(Protocol, BlobsGoUpInPiecesAndComeBackByteForByte) {
  Login();
  for (std::size_t size : {std::size_t{0}, std::size_t{10000}, std::size_t{25000}}) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    EXPECT_EQ(Link->Request("33", "0{#}" + std::to_string(size) + "{#}E_STUDENTS{#}JPG_SIZE{#}JPG_BLOB{#}ID{#}blob{#}UTF-8")
                  .Text(),
              "OK{#}0{#}");
    for (std::size_t pos = 0; pos < size; pos += 10000)
      EXPECT_EQ(Link->RequestBytes("33", "1{#}" + data.substr(pos, 10000)).Text(), "OK{#}0{#}") << pos;
    EXPECT_EQ(Link->Request("33", "2{#}5").Text(), "OK{#}");
    EXPECT_EQ(Q("SELECT JPG_SIZE FROM E_STUDENTS WHERE ID = 5{#}1"), "OK{#}" + std::to_string(size) + "{#}{|}NONEXT{#}");
    const auto back = Link->Request("34", "E_STUDENTS{#}JPG_SIZE{#}JPG_BLOB{#}5{#}ID{#}blob{#}UTF-8", "", 0, true);
    ASSERT_TRUE(back.Received);
    EXPECT_EQ(back.Body.size(), size);
    EXPECT_TRUE(back.Body == data) << size;
    EXPECT_EQ(back.Compressed, size >= apserver::kCompressThreshold);
  }
  // A text BLOB in Windows-1250 is stored as text and read back the same way.
  const std::string text = apserver::Utf8ToCp1250("Zażółć\r\ngęślą jaźń");
  EXPECT_EQ(Link->Request("33", "0{#}" + std::to_string(text.size()) + "{#}E_STUDENTS{#}{#}REMARKS{#}ID{#}text{#}Cp1250").Text(),
            "OK{#}0{#}");
  EXPECT_EQ(Link->RequestBytes("33", "1{#}" + text).Text(), "OK{#}0{#}");
  EXPECT_EQ(Link->Request("33", "2{#}6").Text(), "OK{#}");
  EXPECT_EQ(BodyRows(S->Sql("SELECT REMARKS FROM E_STUDENTS WHERE ID = 6")).at(0).at(0), "Zażółć{@}gęślą jaźń");
  EXPECT_EQ(Link->Request("34", "E_STUDENTS{#}{#}REMARKS{#}6{#}ID{#}text{#}Cp1250").Body, text);
}

TEST_P(Protocol, BlobTransfersRefuseWhatDoesNotFit) {
  Login();
  // More data than announced fails the piece; the end without a start fails too.
  EXPECT_EQ(Link->Request("33", "0{#}3{#}E_STUDENTS{#}JPG_SIZE{#}JPG_BLOB{#}ID{#}blob{#}UTF-8").Text(), "OK{#}0{#}");
  EXPECT_EQ(Link->RequestBytes("33", "1{#}abcd").Text(), "OK{#}3{#}");
  EXPECT_EQ(BodyFields(Link->Request("33", "2{#}5").Text()).at(0), "ERROR");
  // Less data than announced is not stored.
  EXPECT_EQ(Link->Request("33", "0{#}5{#}E_STUDENTS{#}JPG_SIZE{#}JPG_BLOB{#}ID{#}blob{#}UTF-8").Text(), "OK{#}0{#}");
  EXPECT_EQ(Link->RequestBytes("33", "1{#}abc").Text(), "OK{#}0{#}");
  EXPECT_EQ(BodyFields(Link->Request("33", "2{#}7").Text()).at(0), "ERROR");
  // Names are never pasted into SQL unless they are plain identifiers.
  EXPECT_EQ(BodyFields(Link->Request("33", "0{#}1{#}E_STUDENTS; DROP TABLE G_USERS{#}S{#}B{#}ID{#}blob{#}UTF-8").Text()).at(0),
            "ERROR");
  const auto missing = Link->Request("34", "E_STUDENTS{#}JPG_SIZE{#}JPG_BLOB{#}999999{#}ID{#}blob{#}UTF-8");
  EXPECT_EQ(BodyFields(missing.Body).at(1), "ERROR");
  const auto injected = Link->Request("34", "E_STUDENTS{#}JPG_SIZE{#}JPG_BLOB{#}1 OR 1=1{#}ID{#}blob{#}UTF-8");
  EXPECT_EQ(BodyFields(injected.Body).at(1), "ERROR");
}

TEST_P(Protocol, PolishTextSurvivesTheCodePageBothWays) {
  Login();
  EXPECT_EQ(Q("UPDATE E_STUDENTS SET NAME = 'Łódź-Żółć', FORENAME = 'Жанна' WHERE ID = 4"), "OK{#}1{#}");
  EXPECT_EQ(BodyRows(S->Sql("SELECT NAME, FORENAME FROM E_STUDENTS WHERE ID = 4")).at(0),
            (std::vector<std::string>{"Łódź-Żółć", "?????"}));
  const auto r = Link->Request("02", "SELECT NAME FROM E_STUDENTS WHERE ID = 4{#}1", "ID1");
  EXPECT_EQ(r.Body, "OK{#}\xA3\xF3" "d\x9F-\xAF\xF3\xB3\xE6{#}{|}NONEXT{#}");
  const std::string where = Fb() ? "SELECT COUNT(*) FROM E_STUDENTS WHERE NAME STARTING WITH 'Łódź'{#}1"
                                 : "SELECT COUNT(*) FROM e_students WHERE name LIKE 'Łódź%'{#}1";
  EXPECT_EQ(Q(where), "OK{#}1{#}{|}NONEXT{#}");
}

TEST_P(Protocol, LargeRepliesAreCompressedWhenTheClientAllowsIt) {
  Login();
  // Every demo student ten times over.
  const std::string sql =
      "SELECT s.NAME, s.FORENAME, s.ALBUM FROM E_STUDENTS s, E_STUDENTS t WHERE t.ID <= 10 ORDER BY s.ID, t.ID{#}3";
  const auto plain = Link->Request("02", sql, "ID1", 0, false);
  const auto packed = Link->Request("02", sql, "ID1", 0, true);
  EXPECT_GE(plain.Body.size(), apserver::kCompressThreshold);
  EXPECT_FALSE(plain.Compressed);
  EXPECT_TRUE(packed.Compressed);
  EXPECT_LT(packed.Length, plain.Length);
  EXPECT_EQ(packed.Body, plain.Body);
  EXPECT_GE(BodyRows(packed.Text()).size(), 3000u);
  EXPECT_FALSE(Link->Request("02", One(), "ID1", 0, true).Compressed);  // small: sent as it is
}

// A page read from a new cursor is compressed while its rows are read, in
// batches; the bytes sent are still the one stream of the whole body that
// the body alone makes, across the batch bounds, with and without more rows.
// A long first page (on PostgreSQL compressed by its own thread while its
// rows are put into the reply's form) is followed by the next page from the
// read's cursor, in the first page's snapshot. A page too short to be worth
// it goes as it is.
TEST_P(Protocol, APageCompressedAsItIsReadIsTheStreamOfItsBody) {
  Login();
  std::string many;  // a hundred times the demo's students: rows for many batches
  for (int i = 0; i < 100; ++i) many += (many.empty() ? "" : " UNION ALL ") + std::string("SELECT ID + ") +
                                         std::to_string(i * 1000000) + " AS ID, NAME FROM E_STUDENTS";
  const auto count = BodyRows(Q("SELECT COUNT(*) FROM (" + many + ") t{#}1"));
  ASSERT_EQ(count.size(), 1u);
  const std::size_t total = std::stoul(count[0].at(0));
  ASSERT_GE(total, 30000u);
  auto sql = [&](std::size_t ALimit, std::size_t ASkip) {
    const std::string n = std::to_string(ALimit + 1), skip = std::to_string(ASkip);
    return Fb() ? "SELECT FIRST " + n + (ASkip ? " SKIP " + skip : "") + " ID, NAME FROM (" + many + ") t ORDER BY ID{#}2"
                : "SELECT ID, NAME FROM (" + many + ") t ORDER BY ID LIMIT " + n + (ASkip ? " OFFSET " + skip : "") +
                      "{#}2";
  };
  struct {
    std::size_t Limit;
    bool NoNext;
  } cases[] = {{40, false},    {400, false},       {4999, false}, {5000, false},    {5001, false},
               {20000, false}, {total - 1, false}, {total, true}, {total + 7, true}};
  for (const auto& c : cases) {
    const auto plain = Link->Request("02", sql(c.Limit, 0), "ID1", static_cast<long long>(c.Limit), false);
    const auto packed = Link->Request("02", sql(c.Limit, 0), "ID1", static_cast<long long>(c.Limit), true);
    EXPECT_EQ(BodyRows(plain.Text()).size(), std::min(c.Limit, total)) << c.Limit;
    EXPECT_EQ(plain.Body.size() >= 9 && plain.Body.compare(plain.Body.size() - 9, 9, "NONEXT{#}") == 0, c.NoNext)
        << c.Limit;
    EXPECT_EQ(packed.Compressed, plain.Body.size() >= apserver::kCompressThreshold) << c.Limit;
    EXPECT_EQ(packed.Body, plain.Body) << c.Limit;
    if (packed.Compressed) EXPECT_EQ(packed.Sent, apserver::Deflate(plain.Body)) << c.Limit;
  }
  EXPECT_FALSE(Link->Request("02", sql(40, 0), "ID1", 40, true).Compressed);

  // A page whose statement fails after thousands of its rows were read
  // (and compressed) answers the failure alone; the link goes on.
  const std::string last = BodyRows(Q("SELECT MAX(ID) FROM E_STUDENTS{#}1")).at(0).at(0);
  const std::string zero = "1 / (ID - " + std::to_string(std::stoll(last) + 60 * 1000000) + ")";
  const std::string all = std::to_string(total + 1);
  const std::string failing = Fb() ? "SELECT FIRST " + all + " ID, " + zero + " FROM (" + many + ") t{#}2"
                                   : "SELECT ID, " + zero + " FROM (" + many + ") t LIMIT " + all + "{#}2";
  for (bool compressed : {false, true}) {
    const auto failed = Link->Request("02", failing, "ID1", static_cast<long long>(total), compressed);
    EXPECT_EQ(failed.Text().rfind("ERROR{#}", 0), 0u) << compressed << " " << failed.Text().substr(0, 200);
    EXPECT_EQ(Q(One()), "OK{#}1{#}{|}NONEXT{#}") << compressed;
  }

  // A long first page, a row changed by another session, the next page.
  // The change and the log reads between the pages take their time on a
  // loaded machine: the read waits long enough for them.
  ASSERT_EQ(S->Control("paged-idle 60000"), "");
  const std::size_t first = 25000;
  const auto plain = BodyRows(Link->Request("02", sql(first + 100, 0), "ID1", first + 100, false).Text());
  ASSERT_EQ(plain.size(), first + 100);
  S->Control("log-clear");
  const auto packed = Link->Request("02", sql(first, 0), "ID1", first, true);
  EXPECT_TRUE(packed.Compressed);
  EXPECT_EQ(BodyRows(packed.Text()), std::vector<std::vector<std::string>>(plain.begin(), plain.begin() + first));
  const std::string& changed = plain[first + 10][0];
  ASSERT_EQ(S->Sql("UPDATE E_STUDENTS SET NAME = 'Zmieniony' WHERE ID = " +
                   std::to_string(std::stoll(changed) % 1000000)),
            "OK{#}1{#}");
  EXPECT_EQ(BodyRows(Link->Request("02", sql(100, first), "ID1", 100, true).Text()),
            std::vector<std::vector<std::string>>(plain.begin() + first, plain.end()));
  std::vector<std::string> runs;
  for (const auto& e : S->RequestLog())
    if (e.Code == "02") runs.push_back(e.Run);
  EXPECT_EQ(runs, (std::vector<std::string>{"execute", "cursor"}));
  const std::string& name = plain[first + 10][1];
  ASSERT_EQ(S->Sql("UPDATE E_STUDENTS SET NAME = " + (name == "null" ? std::string("NULL") : "'" + name + "'") +
                   " WHERE ID = " + std::to_string(std::stoll(changed) % 1000000)),
            "OK{#}1{#}");
}

TEST_P(Protocol, ControlChannelFaults) {
  Login();
  S->Control("fbbreak 2");
  EXPECT_EQ(Q(One()), "FBBREAK{#}");
  EXPECT_EQ(Q(One()), "FBBREAK{#}");
  EXPECT_EQ(Q(One()), "OK{#}1{#}{|}NONEXT{#}");

  for (const char* notice : {"alter", "restart"}) {
    S->Control(notice);
    EXPECT_EQ(Q(One()), std::string(notice) == "alter" ? "ALTER{#}" : "RESTART{#}");
    EXPECT_EQ(Q(One()), "OK{#}1{#}{|}NONEXT{#}");
  }

  // Busy BLOB starts start nothing: a piece after them finds no transfer.
  S->Control("blob-busy 2");
  const std::string start = "0{#}1{#}E_STUDENTS{#}JPG_SIZE{#}JPG_BLOB{#}ID{#}blob{#}UTF-8";
  EXPECT_EQ(Link->Request("33", start).Text(), "OK{#}1{#}");
  EXPECT_EQ(Link->RequestBytes("33", "1{#}x").Text(), "OK{#}3{#}");
  EXPECT_EQ(Link->Request("33", start).Text(), "OK{#}1{#}");
  EXPECT_EQ(Q(One()), "OK{#}1{#}{|}NONEXT{#}");  // other commands are not held up
  EXPECT_EQ(Link->Request("33", start).Text(), "OK{#}0{#}");
  EXPECT_EQ(Link->RequestBytes("33", "1{#}x").Text(), "OK{#}0{#}");
  EXPECT_EQ(Link->Request("33", "2{#}5").Text(), "OK{#}");
  EXPECT_THROW(S->Control("blob-busy -1"), std::exception);

  S->Control("restart-time 12.30");
  EXPECT_EQ(Link->Request("42", "").TimeToRestart, "12.30");
  EXPECT_EQ(Link->Request("00", "N").TimeToRestart, "12.30");
  S->Control("restart-time");
  EXPECT_EQ(Link->Request("42", "").TimeToRestart, "");

  S->Control("delay 300");
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(Q(One()), "OK{#}1{#}{|}NONEXT{#}");
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(290));

  S->Control("zero");
  const auto zero = Link->Request("02", One(), "ID1");
  EXPECT_TRUE(zero.Received);
  EXPECT_EQ(zero.Length, 0u);
  EXPECT_EQ(Q(One()), "OK{#}1{#}{|}NONEXT{#}");

  S->Control("reset");
  EXPECT_FALSE(Link->Request("02", One(), "ID1").Received);
  ExpectServerStillServes();

  // The request is carried out before its connection is reset unanswered.
  {
    TRawLink d(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(d.Connect());
    ASSERT_TRUE(d.LoginAs(S->Login(), S->Password()));
    S->Control("reset-after");
    EXPECT_FALSE(
        d.Request("02", "INSERT INTO G_SETTINGS (USER_CD, SETT_NAME, SETT_VALUE) VALUES (9, 'RESET_AFTER', 'x')", "ID1")
            .Received);
    EXPECT_EQ(Count("G_SETTINGS WHERE USER_CD = 9 AND SETT_NAME = 'RESET_AFTER'"), 1);
    S->Sql("DELETE FROM G_SETTINGS WHERE USER_CD = 9 AND SETT_NAME = 'RESET_AFTER'");
    ExpectServerStillServes();
  }

  // A frame with another configuration timestamp than the server's asks for a restart.
  TRawLink l(S->Host(), S->Port(), S->CaFile());
  ASSERT_TRUE(l.Connect());
  l.TimeStamp = std::stoull(l.Request("42", "").TimeStamp) + 1;
  EXPECT_EQ(l.Request("42", "").Text(), "RESTART{#}");
}

TEST_P(Protocol, TheControlChannelWantsItsTokenFirst) {
  for (const std::string first : {"ping", "auth wrong", "auth "}) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(S->ControlPort()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string line = first + "\nfbbreak 5\nteachers 2\n";
    ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    char buf[64] = {};
    ASSERT_GT(read(fd, buf, sizeof buf - 1), 0);
    EXPECT_EQ(std::string(buf), "ERR 13\nunauthorized\n") << first;
    close(fd);
  }
  // Nothing was injected, nothing made.
  Login();
  EXPECT_EQ(Q(One()), "OK{#}1{#}{|}NONEXT{#}");
  EXPECT_EQ(Count("E_TEACHERS WHERE CODE BETWEEN 'BT0000' AND 'BT9999'"), 0);
}

TEST_P(Protocol, TheGeneratedFacultyIsMadeOnceWithItsUnitsMeetingsAndModifications) {
  const std::string teachers = "E_TEACHERS WHERE CODE BETWEEN 'BT0000' AND 'BT9999'";
  const std::string units = "D_UNITS WHERE CODE BETWEEN 'BU00000' AND 'BU99999'";
  const std::string assigned = "D_UTSTCH WHERE UTS_CD BETWEEN 'BU00000' AND 'BU99999'";
  const std::string meetings = "D_UTSDAY WHERE UTS_CD BETWEEN 'BU00000' AND 'BU99999'";
  const std::string diffs = "D_DUTY_DIFF WHERE CODE BETWEEN 'BT0000' AND 'BT9999'";
  for (const char* bad : {"teachers", "teachers 0", "teachers -3", "teachers x", "teachers 2.5", "teachers 3 4",
                          "teachers 10001"})
    EXPECT_THROW(S->Control(bad), std::exception) << bad;
  EXPECT_EQ(Count(teachers), 0);

  ASSERT_EQ(S->Control("teachers 3"), "3");
  const auto expectMade = [&] {
    EXPECT_EQ(Count(teachers + " AND DFAC = 9 AND REC_KIND = 1"), 3);
    EXPECT_EQ(Count(units + " AND SEM IN (20281, 20282) AND DFAC = 9"), 12);  // two a teacher a semester
    EXPECT_EQ(Count(assigned), 24);                                             // the own and the next teacher
    EXPECT_EQ(Count(meetings), 12);
    EXPECT_EQ(Count(diffs + " AND SEM = 20281"), 21);  // seven a teacher
    EXPECT_EQ(Count(diffs + " AND DIFF_REASON = -1"), 3);
  };
  expectMade();
  // Every teacher: in each semester his two units for 30 hours and his
  // neighbour's two for 15 (the last one's go to the first).
  const auto load = BodyRows(S->Sql("SELECT TCH_CD, SEM, COUNT(*), SUM(HR) FROM " + assigned +
                                    " GROUP BY TCH_CD, SEM ORDER BY TCH_CD, SEM"));
  ASSERT_EQ(load.size(), 6u);
  for (const auto& r : load) {
    EXPECT_EQ(r.at(2), "4") << r.at(0);
    EXPECT_EQ(std::stod(r.at(3)), 90.0) << r.at(0);
  }
  const auto neighbour =
      BodyRows(S->Sql("SELECT TCH_CD FROM D_UTSTCH WHERE SEM = 20281 AND UTS_CD = 'BU00005' AND HR = 15"));
  ASSERT_EQ(neighbour.size(), 1u);
  EXPECT_EQ(neighbour[0].at(0).substr(0, 6), "BT0000");
  // The modifications lie on the teacher's own unit.
  EXPECT_EQ(Count(diffs + " AND CODE = 'BT0002' AND UTS_CD = 'BU00004' AND HR = 2"), 7);

  // A second faculty would take the same codes: refused, whatever its size.
  for (const char* again : {"teachers 3", "teachers 5"}) EXPECT_THROW(S->Control(again), std::exception) << again;
  expectMade();

  for (const std::string& t : {diffs, meetings, assigned, units, teachers}) S->Sql("DELETE FROM " + t);
  EXPECT_EQ(Count(teachers), 0);
}

// "15" over a generated faculty: the units of a semester in one reply long
// enough to be compressed (while it is made), the same bytes either way; a
// teacher's name and a meeting's remark keep their Polish letters and their
// CR LF ("{@}") inside the lists, the numbers and flags as they are; a page
// of the units is the front of the whole list.
TEST_P(Protocol, TheUnitsOfASemesterComeTheSameCompressedOrNotWithTheirTexts) {
  const std::string generated[] = {"D_DUTY_DIFF WHERE CODE BETWEEN 'BT0000' AND 'BT9999'",
                                   "D_UTSDAY WHERE UTS_CD BETWEEN 'BU00000' AND 'BU99999'",
                                   "D_UTSTCH WHERE UTS_CD BETWEEN 'BU00000' AND 'BU99999'",
                                   "D_UNITS WHERE CODE BETWEEN 'BU00000' AND 'BU99999'",
                                   "E_TEACHERS WHERE CODE BETWEEN 'BT0000' AND 'BT9999'"};
  ASSERT_EQ(S->Control("teachers 100"), "100");
  // Long remarks on the other meetings make the reply long enough.
  std::string pad;
  while (pad.size() < 150) pad += "Zajęcia w sali ";
  S->Sql("UPDATE D_UTSDAY SET REM = '" + pad.substr(0, 150) +
         "' WHERE SEM = 20281 AND UTS_CD BETWEEN 'BU00001' AND 'BU99999'");
  const std::string crlf = Fb() ? "'sala' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Łódź 7'" : "E'sala\\r\\nŁódź 7'";
  ASSERT_EQ(S->Sql("UPDATE D_UTSDAY SET REM = " + crlf + " WHERE SEM = 20281 AND UTS_CD = 'BU00000'"), "OK{#}1{#}");
  ASSERT_EQ(S->Sql("UPDATE E_TEACHERS SET NAME = 'Żółćwicz', FORENAME = 'Jęk' WHERE CODE = 'BT0000'"), "OK{#}1{#}");
  Login();
  const std::string ask = "{#}20281{#}1{#}1{#}AND CODE BETWEEN 'BU00000' AND 'BU99999'{#}{#}1{#}{#}{#}{#}{#}{#}0{#}";
  const auto plain = Link->Request("15", "0" + ask, "", 0, false);
  const auto packed = Link->Request("15", "0" + ask, "", 0, true);
  ASSERT_TRUE(plain.Received && packed.Received);
  EXPECT_GE(plain.Body.size(), apserver::kCompressThreshold);
  EXPECT_FALSE(plain.Compressed);
  EXPECT_TRUE(packed.Compressed);
  EXPECT_EQ(packed.Body, plain.Body);
  const auto rows = BodyRows(plain.Text());
  ASSERT_EQ(rows.size(), 200u);  // two units a teacher, then NONEXT
  EXPECT_EQ(plain.Body.substr(plain.Body.size() - 12), "{|}NONEXT{#}");
  const std::vector<std::string>& first = rows.front();
  ASSERT_EQ(first.size(), 31u);
  EXPECT_EQ(first[1], "20281");
  EXPECT_EQ(first[2], "BU00000");
  EXPECT_EQ(first[3], Fb() ? "N" : "f");  // not virtual
  EXPECT_EQ(first[5], "9");               // the faculty
  EXPECT_NE(first[28].find("Żółćwicz{!}Jęk{!}"), std::string::npos) << first[28];
  const std::string remark = "{!}sala{@}Łódź 7";
  ASSERT_GT(first[29].size(), remark.size());
  EXPECT_EQ(first[29].substr(first[29].size() - remark.size()), remark);
  // The letters went in Windows-1250, the line break as "{@}".
  EXPECT_NE(plain.Body.find("sala{@}\xA3\xF3" "d\x9F 7{#}"), std::string::npos);
  EXPECT_EQ(plain.Body.find('\r'), std::string::npos);

  const auto page = Link->Request("15", "50" + ask, "", 0, true);
  EXPECT_FALSE(page.Compressed);  // too short to be worth it
  const auto pageRows = BodyRows(page.Text());
  ASSERT_EQ(pageRows.size(), 50u);  // more follow: no NONEXT
  EXPECT_EQ(pageRows, std::vector<std::vector<std::string>>(rows.begin(), rows.begin() + 50));

  // The last of the lists' queries failing (its column renamed meanwhile)
  // fails the request alone: the link and its session go on. (On Firebird
  // a view over the column keeps it from being renamed.)
  if (!Fb()) {
    ASSERT_EQ(S->Sql("ALTER TABLE D_UTSDAY RENAME COLUMN REM TO REM_GONE").rfind("OK{#}", 0), 0u);
    const auto failed = Link->Request("15", "50" + ask, "", 0, true);
    EXPECT_EQ(failed.Text().rfind("ERROR{#}", 0), 0u) << failed.Text().substr(0, 200);
    ASSERT_EQ(S->Sql("ALTER TABLE D_UTSDAY RENAME COLUMN REM_GONE TO REM").rfind("OK{#}", 0), 0u);
    EXPECT_EQ(BodyRows(Link->Request("15", "50" + ask, "", 0, true).Text()), pageRows);
  }

  for (const std::string& t : generated) S->Sql("DELETE FROM " + t);
  EXPECT_EQ(Count(generated[4]), 0);
}

TEST_P(Protocol, ScriptedRepliesAndTheRequestLog) {
  // Scripted replies keep the rules of the session: nothing before the login.
  S->Control("script 15\t*\tOK{#}scripted{#}");
  EXPECT_EQ(BodyFields(Link->Request("15", "x").Text()).at(0), "ERROR");
  S->Control("script-clear");
  Login();
  S->Control("log-clear");
  S->Control("script 15\t250{#}20251{#}*\tOK{#}u1{#}{|}NONEXT{#}\t0\tonce");
  EXPECT_EQ(Link->Request("15", "250{#}20251{#}0{#}1").Text(), "OK{#}u1{#}{|}NONEXT{#}");
  // Used up: the stand-in answers with the semester's own units.
  EXPECT_EQ(Link->Request("15", "250{#}20251{#}0{#}1").Text().substr(0, 19), "OK{#}1{#}20251{#}IN");
  EXPECT_EQ(Link->Request("10", "").Text(), "ERROR{#}B009:unknown command 10{#}");
  Link->LoginAs(S->Login(), S->Password());
  Q("SELECT ALBUM FROM E_STUDENTS WHERE NAME = 'Żak'{#}1", 25, "ID00050082");
  const auto log = S->RequestLog();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].Code, "15");
  EXPECT_EQ(log[0].Body, "250{#}20251{#}0{#}1");
  EXPECT_EQ(log[3].Code, "01");
  EXPECT_EQ(log[3].Body, S->Login() + "{#}***{#}1.0.0{#}abcdef{#}2130706433");
  EXPECT_EQ(log[4].StatementId, "ID00050082");
  EXPECT_EQ(log[4].RowLimit, "25");
  EXPECT_EQ(log[4].Body, "SELECT ALBUM FROM E_STUDENTS WHERE NAME = 'Żak'{#}1");
}

TEST_P(Protocol, CacheKeepsValuesWithExpiryAndDeletesOnlyWithinANamespace) {
  Login();
  auto c = [&](const std::string& ABody) { return Link->Request("39", ABody).Text(); };
  EXPECT_EQ(c("SET{#}zezure:dic_d_units:a{#}1{#}0"), "OK{#}1{#}");
  EXPECT_EQ(c("SET{#}zezure:dic_d_units:b{#}2{#}0"), "OK{#}1{#}");
  EXPECT_EQ(c("SET{#}zezure:dic_other:a{#}3{#}0"), "OK{#}1{#}");
  EXPECT_EQ(c("SET{#}zezure:dic_other:short{#}4{#}1"), "OK{#}1{#}");
  EXPECT_EQ(c("GET{#}zezure:dic_d_units:a{#}{#}0"), "OK{#}1{#}");
  EXPECT_EQ(c("GET{#}zezure:dic_d_units:none{#}{#}0"), "OK{#}{#}");
  EXPECT_EQ(c("KEYS{#}zezure:dic_d_units:*{#}{#}0"), "OK{#}zezure:dic_d_units:a,zezure:dic_d_units:b{#}");
  for (const char* wide : {"DEL{#}*{#}{#}0", "DEL{#}zezure:*{#}{#}0", "DEL{#}zezure:dic_*{#}{#}0", "DEL{#}*:a{#}{#}0"})
    EXPECT_EQ(BodyFields(c(wide)).at(0), "ERROR") << wide;
  EXPECT_EQ(c("DEL{#}zezure:dic_d_units:*{#}{#}0"), "OK{#}2{#}");
  EXPECT_EQ(c("GET{#}zezure:dic_d_units:a{#}{#}0"), "OK{#}{#}");
  EXPECT_EQ(c("GET{#}zezure:dic_other:a{#}{#}0"), "OK{#}3{#}");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(c("GET{#}zezure:dic_other:short{#}{#}0"), "OK{#}{#}");
  EXPECT_EQ(c("DEL{#}zezure:dic_other:a{#}{#}0"), "OK{#}1{#}");
}

TEST_P(Protocol, FilesStayUnderTheStorageRoot) {
  Login();
  const std::string data = "a,b\r\n\xB9\xE6,{#}\x00\x81";
  const std::string n = std::to_string(data.size());
  // Field 2 is the folder, field 3 the name; the file is stored as folder "/" name.
  auto save = [&](const std::string& APhase, const std::string& APath, const std::string& ASize, const std::string& AData) {
    const auto slash = APath.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : APath.substr(0, slash);
    const std::string name = slash == std::string::npos ? APath : APath.substr(slash + 1);
    return Link->RequestBytes("49", APhase + "{#}" + dir + "{#}" + name + "{#}" + ASize + "{#}" + AData).Text();
  };
  EXPECT_EQ(save("0", "reports/2025/raport.csv", n, ""), "OK{#}0{#}");
  EXPECT_EQ(save("1", "reports/2025/raport.csv", n, data.substr(0, 4)), "OK{#}0{#}");
  EXPECT_EQ(save("2", "reports/2025/raport.csv", n, data.substr(4)), "OK{#}0{#}");
  EXPECT_EQ(Link->Request("49", "3{#}{#}{#}0{#}").Text(), "OK{#}0{#}");
  const auto back = Link->Request("44", "reports/2025/raport.csv");
  EXPECT_EQ(back.Body, data);
  // A file that begins like a zlib stream would be inflated by a client that
  // allowed compression: to that one it comes compressed, so that inflating
  // gives the file back; to one that did not allow it, as it is.
  const std::string zlike = "\x78\x9C not really zlib";
  EXPECT_EQ(save("0", "z.bin", std::to_string(zlike.size()), ""), "OK{#}0{#}");
  EXPECT_EQ(save("2", "z.bin", std::to_string(zlike.size()), zlike), "OK{#}0{#}");
  EXPECT_EQ(Link->Request("49", "3{#}{#}{#}0{#}").Text(), "OK{#}0{#}");
  for (bool allowed : {false, true}) {
    const auto z = Link->Request("44", "z.bin", "", 0, allowed);
    EXPECT_EQ(z.Compressed, allowed);
    EXPECT_EQ(z.Body, zlike);
  }
  // Wrong size, no start.
  EXPECT_EQ(save("0", "reports/x.csv", "10", ""), "OK{#}0{#}");
  EXPECT_EQ(save("2", "reports/x.csv", "10", "abc"), "OK{#}2{#}");
  EXPECT_EQ(Link->Request("49", "3{#}{#}{#}0{#}").Text(), "OK{#}3{#}");
  // Paths that would leave the root, also through a link placed inside it.
  ASSERT_EQ(symlink("/etc", (S->StorageRoot() + "/outside").c_str()), 0);
  for (const std::string bad : {"../escape.txt", "/etc/passwd", "reports/../../x", "outside/passwd", "C:\\x"}) {
    EXPECT_EQ(BodyFields(save("0", bad, "1", "")).at(0), bad == "outside/passwd" ? "OK" : "ERROR") << bad;
    if (bad == "outside/passwd") {
      EXPECT_EQ(save("2", bad, "1", "x"), "OK{#}0{#}");
      EXPECT_EQ(BodyFields(Link->Request("49", "3{#}{#}{#}0{#}").Text()).at(0), "ERROR");
    }
    EXPECT_EQ(BodyFields(Link->Request("44", bad).Body).at(1), "ERROR") << bad;
    EXPECT_EQ(BodyFields(Link->Request("57", bad).Text()).at(0), "ERROR") << bad;
  }
  unlink((S->StorageRoot() + "/outside").c_str());
  EXPECT_EQ(Link->Request("57", "reports/2025/raport.csv").Text(), "OK{#}");
  EXPECT_EQ(BodyFields(Link->Request("44", "reports/2025/raport.csv").Body).at(1), "ERROR");
}

TEST_P(Protocol, MailAndSmsAreQueuedNeverSent) {
  Login();
  const std::string first = Link->Request("59", "0{#}dziekanat@uczelnia.example,1,1{#}Temat{#}Treść{#}<p>Treść</p>{#}"
                                                "plan, wersja 2.pdf,mail/plan.pdf,1200{#}a@x.pl,2,10{$}b@x.pl,2,11")
                                .Text();
  const auto f = BodyFields(first);
  ASSERT_EQ(f.size(), 2u) << first;
  EXPECT_EQ(f[0], "OK");
  const std::string id = f[1];
  EXPECT_EQ(Link->Request("59", id + "{#}{#}{#}{#}{#}{#}c@x.pl,2,12").Text(), "OK{#}" + id + "{#}");
  EXPECT_EQ(Count("AP_MAIL_RCPT WHERE MAIL_ID = " + id), 3);
  EXPECT_EQ(BodyRows(S->Sql("SELECT DISPLAY_NAME, STORED_PATH, FILE_SIZE FROM AP_MAIL_ATT WHERE MAIL_ID = " + id)).at(0),
            (std::vector<std::string>{"plan, wersja 2.pdf", "mail/plan.pdf", "1200"}));
  EXPECT_EQ(BodyRows(S->Sql("SELECT SUBJECT, BODY_TEXT FROM AP_MAIL_QUEUE WHERE ID = " + id)).at(0),
            (std::vector<std::string>{"Temat", "Treść"}));
  EXPECT_EQ(BodyFields(Link->Request("59", "999999{#}{#}{#}{#}{#}{#}d@x.pl").Text()).at(0), "ERROR");

  const std::string sms = Link->Request("60", "0{#}1{#}Zajęcia odwołane{#}600100200,1,1{#}600000001,2,10{$}600000002,2,11").Text();
  const auto g = BodyFields(sms);
  ASSERT_EQ(g.size(), 2u) << sms;
  EXPECT_EQ(Count("AP_SMS_RCPT WHERE SMS_ID = " + g[1]), 2);
  EXPECT_EQ(Link->Request("62", "1").Text(), "OK{#}100.5{#}250{#}500{#}");
  EXPECT_EQ(BodyFields(Link->Request("62", "77").Text()).at(0), "ERROR");
}

// "16" proposes the next free financial number, reserving it for the
// session; only FINNO of E_STUDENTS and no extra condition are taken. "41"
// records a signal and takes only whole numbers as its parameters.
TEST_P(Protocol, FinancialNumbersAreReservedAndSignalsRecorded) {
  Login();
  const auto cell = [&](const std::string& ASql) { return BodyRows(Q(ASql + "{#}1")).at(0).at(0); };
  const std::string highest = cell("SELECT MAX(FINNO) FROM E_STUDENTS");
  const std::string next = std::to_string(std::stoll(highest) + 1);
  EXPECT_EQ(Link->Request("16", "FINNO{#}E_STUDENTS{#}1{#}0{#}0{#}0{#}0{#}0{#}0{#}").Text(), "OK{#}" + next + "{#}");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM G_LOCKNO WHERE FINNO = '" + next + "'"), "1");
  // Reserved: the next request skips it.
  EXPECT_EQ(Link->Request("16", "FINNO{#}E_STUDENTS{#}1{#}0{#}0{#}0{#}0{#}0{#}0{#}").Text(),
            "OK{#}" + std::to_string(std::stoll(next) + 1) + "{#}");
  for (const char* refused : {"PASSKEY{#}G_USERS{#}1{#}0{#}0{#}0{#}0{#}0{#}0{#}",
                              "FINNO{#}E_STUDENTS{#}1{#}0{#}0{#}0{#}0{#}0{#}0{#} OR 1=1",
                              "FINNO{#}E_STUDENTS{#}1{#}1; DROP TABLE G_LOCKNO{#}0{#}0{#}0{#}0{#}0{#}"})
    EXPECT_EQ(BodyFields(Link->Request("16", refused).Text()).at(0), "ERROR") << refused;
  EXPECT_EQ(Link->Request("41", "2{#}1{#}77").Text(), "OK{#}");
  EXPECT_EQ(cell("SELECT PARAMS FROM G_SIGNALS WHERE SIGNAL_CD = 2"), "77");
  EXPECT_EQ(BodyFields(Link->Request("41", "2{#}1{#}7'); DELETE FROM G_SIGNALS; --").Text()).at(0), "ERROR");
  EXPECT_EQ(BodyFields(Link->Request("41", "2{#}3{#}1").Text()).at(0), "ERROR");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM G_SIGNALS"), "1");
}

TEST_P(Protocol, GeneratorsMovePastTheHighestKeyAndCatalogueQueriesRun) {
  Login();
  // The generator of a table, as the dialect driver asks for it.
  const std::string nameQuery =
      Fb() ? "SELECT D.RDB$DEPENDED_ON_NAME FROM RDB$TRIGGERS a left join RDB$DEPENDENCIES D on (A.RDB$TRIGGER_NAME = "
             "D.RDB$DEPENDENT_NAME and D.RDB$DEPENDED_ON_TYPE=14) WHERE a.RDB$TRIGGER_TYPE=1 and "
             "a.RDB$RELATION_NAME='G_SETTINGS'{#}1"
           : "SELECT substring(column_default from 10 for (position(':'  in column_default) - 10 )) FROM "
             "information_schema.columns WHERE table_name=LOWER('G_SETTINGS') and column_default like 'nextval%'{#}1";
  const auto rows = BodyRows(Q(nameQuery));
  ASSERT_EQ(rows.size(), 1u);
  std::string gen = rows[0].at(0);
  EXPECT_EQ(gen, Fb() ? "GEN_G_SETTINGS_ID" : "g_settings_id_seq'");
  EXPECT_EQ(Q("INSERT INTO G_SETTINGS (ID, USER_CD, SETT_NAME) VALUES (5000, 9, 'HIGH')"), "OK{#}1{#}");
  EXPECT_EQ(Link->Request("63", "G_SETTINGS{#}ID{#}" + gen + "{#}0").Text(), "OK{#}");
  if (!Fb()) gen.pop_back();
  const std::string next = Fb() ? "SELECT GEN_ID(" + gen + ", 1) FROM RDB$DATABASE{#}1"
                                : "SELECT nextval('" + gen + "') FROM information_schema.sequences WHERE sequence_name = '" +
                                      gen + "'{#}1";
  EXPECT_EQ(Q(next), "OK{#}5001{#}{|}NONEXT{#}");
  EXPECT_EQ(BodyFields(Link->Request("63", "G_SETTINGS{#}ID; DROP TABLE X{#}" + gen + "{#}0").Text()).at(0), "ERROR");

  // The boolean columns of E_STUDENTS, found through the catalogue.
  const std::string bools =
      Fb() ? "SELECT RF.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON RF.RDB$FIELD_SOURCE = "
             "F.RDB$FIELD_NAME WHERE RF.RDB$RELATION_NAME='E_STUDENTS' AND F.RDB$FIELD_NAME='LOGICAL' ORDER BY 1{#}1"
           : "SELECT column_name FROM information_schema.columns WHERE table_name = 'e_students' and udt_name='bool' "
             "ORDER BY 1{#}1";
  std::set<std::string> names;
  for (const auto& r : BodyRows(Q(bools))) names.insert(r.at(0));
  for (std::string c : {"FORCE_PASS_CHANGE", "IPS", "ITS", "KZS", "STUDY_FREE", "DEFENCE_POSTPONED"}) {
    if (!Fb()) std::transform(c.begin(), c.end(), c.begin(), [](unsigned char A) { return char(std::tolower(A)); });
    EXPECT_EQ(names.count(c), 1u) << c;
  }
  for (const char* c : {"NAME", "name", "ALBUM", "album", "BIRTH_DATE", "birth_date"}) EXPECT_EQ(names.count(c), 0u) << c;
}

TEST(DemoData, IsTheSameOnBothDatabases) {
  const std::string sql = "SELECT ALBUM, SEX, FAC, MJR, SSYS, BIRTH_DATE FROM E_STUDENTS WHERE ID <= 300 ORDER BY ID";
  const std::string fb = TServerFixture::Get(TDialect::Firebird).Sql(sql);
  const std::string pg = TServerFixture::Get(TDialect::PostgreSQL).Sql(sql);
  EXPECT_EQ(BodyRows(fb).size(), 300u);
  EXPECT_EQ(fb, pg);
  EXPECT_EQ(BodyRows(fb).at(0).at(0), "100000");
}

TEST(DemoData, DescribesEveryTableOfTheSchemaForTheDataRights) {
  const std::string db = std::string(TARVO_SOURCE_DIR) + "/db";
  std::vector<std::string> files = apserver::DropInFiles(db + "/schema.d");
  files.insert(files.begin(), db + "/schema.sql");
  std::size_t tables = 0;
  for (const std::string& file : files) {
    std::ifstream schema(file);
    ASSERT_TRUE(schema) << file;
    for (std::string line; std::getline(schema, line);) tables += line.rfind("CREATE TABLE ", 0) == 0;
  }
  ASSERT_GT(tables, 30u);

  // Booleans as 1/0 so that both dialects give the same text.
  std::string flags;
  for (const char* f : {"BRANCH", "STYP", "SSYS", "PROFILE", "SEMNO", "SEMACC", "CHRG_TYPE"})
    flags += std::string(", CASE WHEN ") + f + " = " + "{T} THEN 1 ELSE 0 END";
  auto read = [&](TDialect ADialect) {
    std::string sql = "SELECT CD, TABNAME, DESCR, TREE_EWD, TREE_DID" + flags + " FROM G_DB_TABLES ORDER BY CD";
    const std::string t = ADialect == TDialect::Firebird ? "'T'" : "TRUE";
    for (std::size_t p = sql.find("{T}"); p != std::string::npos; p = sql.find("{T}")) sql.replace(p, 3, t);
    return TServerFixture::Get(ADialect).Sql(sql);
  };
  const std::string fb = read(TDialect::Firebird);
  EXPECT_EQ(fb, read(TDialect::PostgreSQL));
  const auto rows = BodyRows(fb);
  ASSERT_EQ(rows.size(), tables);

  std::map<std::string, std::vector<std::string>> byName;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0], std::to_string(i + 1));  // codes 1, 2, 3 ... without a gap
    EXPECT_FALSE(r[2].empty());
    EXPECT_TRUE(byName.emplace(r[1], std::vector<std::string>(r.begin() + 2, r.end())).second) << r[1];
  }
  // DESCR, TREE_EWD, TREE_DID, BRANCH, STYP, SSYS, PROFILE, SEMNO, SEMACC, CHRG_TYPE
  const std::pair<const char*, std::vector<std::string>> expected[] = {
      {"E_STUDENTS", {"Studenci", "5", "3", "1", "1", "1", "1", "1", "0", "0"}},
      {"G_LOCKNO", {"Zajęte numery albumów", "3", "0", "1", "1", "1", "0", "0", "0", "0"}},
      {"G_USERS", {"Użytkownicy systemu", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      // The rights tables name the limits as settings: they are no limited data.
      {"G_DB_ACCESS", {"Uprawnienia do danych", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      {"G_DB_TABLES", {"Tabele objęte uprawnieniami do danych", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
  };
  for (const auto& [name, row] : expected) EXPECT_EQ(byName[name], row) << name;
  EXPECT_EQ(rows.at(0).at(1), "E_STUDENTS");
  // Template 1 reaches every described table.
  EXPECT_EQ(TServerFixture::Get(TDialect::Firebird)
                .Sql("SELECT COUNT(*) FROM G_DB_TABLES t WHERE NOT EXISTS (SELECT 1 FROM G_DB_ACCESS a WHERE "
                     "a.TAB_CD = t.CD AND a.VERACCTMPL_CD = 1)"),
            "OK{#}0{#}{|}NONEXT{#}");
}

INSTANTIATE_TEST_SUITE_P(Dialects, Protocol, ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL), Name);
