// The stand-in's own rules, each where nothing behind it would refuse too:
// its refusals of writes to the administrative tables in its own words
// (the database user refuses them as well, in other words), the lock
// minutes a user may give himself while the administrator's automatic lock
// is on, and the oldest TLS its listener takes, offered by a client whose
// own library would allow TLS 1.1 (OPENSSL_CONF below lowers the security
// level for this binary, server included, so that only the server's own
// minimum stands in the way).
#include <gtest/gtest.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "apserver/Security.h"
#include "tests/support/ServerFixture.h"
#include "tests/support/TestEnv.h"

using TDialect = TServerFixture::TDialect;

namespace {

// Set before any test starts the server.
class TLowSecurityLevel : public ::testing::Environment {
public:
  void SetUp() override {
    FDir = std::make_unique<TempDir>();
    const std::string path = FDir->File("openssl.cnf").toStdString();
    std::ofstream(path) << "openssl_conf = init\n[init]\nssl_conf = ssl\n[ssl]\nsystem_default = sys\n"
                           "[sys]\nCipherString = DEFAULT:@SECLEVEL=0\n";
    setenv("OPENSSL_CONF", path.c_str(), 1);
  }

private:
  std::unique_ptr<TempDir> FDir;
};
const auto* const LowSecurityLevel = ::testing::AddGlobalTestEnvironment(new TLowSecurityLevel);

class GuardRules : public ::testing::TestWithParam<TDialect> {
protected:
  void SetUp() override {
    S = &TServerFixture::Get(GetParam());
    S->Control("clear");
    if (Code().empty()) {
      Password() = apserver::RandomPassword(12);
      S->Sql("INSERT INTO G_USERS (LOGIN, PASSKEY, USRTYPE) VALUES ('G_REGULY', '" +
             apserver::MakePasswordKey(Password()) + "', 0)");
      Code() = BodyRows(S->Sql("SELECT CODE FROM G_USERS WHERE LOGIN = 'G_REGULY'")).at(0).at(0);
    }
    Link = std::make_unique<TRawLink>(S->Host(), S->Port(), S->CaFile());
    ASSERT_TRUE(Link->Connect());
    std::string reply;
    ASSERT_TRUE(Link->LoginAs("G_REGULY", Password(), &reply)) << reply;
  }
  void TearDown() override {
    if (!S) return;
    SetAutoLock(false);
    S->Control("clear");
  }
  bool Fb() const { return GetParam() == TDialect::Firebird; }
  void SetAutoLock(bool AOn) {
    S->Sql(std::string("UPDATE G_CONFIG SET AUTO_LOCK_APP = ") + (AOn ? Fb() ? "'T'" : "TRUE" : Fb() ? "'N'" : "FALSE"));
  }
  std::string Q(const std::string& ASql) { return Link->Request("02", ASql, "ID00000001").Text(); }
  std::string Fill(std::string ASql) {
    for (auto p = ASql.find("<OWN>"); p != std::string::npos; p = ASql.find("<OWN>")) ASql.replace(p, 5, Code());
    return ASql;
  }
  std::string Rows(const std::string& ATable) { return S->Sql("SELECT * FROM " + ATable + " ORDER BY 1"); }
  // The account of this binary's database, made once per dialect.
  std::string& Code() { return Accounts[GetParam()].first; }
  std::string& Password() { return Accounts[GetParam()].second; }

  static inline std::map<TDialect, std::pair<std::string, std::string>> Accounts;
  TServerFixture* S = nullptr;
  std::unique_ptr<TRawLink> Link;
};

std::string Name(const ::testing::TestParamInfo<TDialect>& AInfo) {
  return AInfo.param == TDialect::Firebird ? "Firebird" : "PostgreSQL";
}

// The whole refusal as RunStatement sends it.
std::string Refusal(const std::string& AText, const std::string& ASql) {
  return "ERROR{#}B009:" + AText + "{|}02{#}ID00000001{#}" + ASql + "{#}{|}";
}

}  // namespace

TEST_P(GuardRules, AdministrativeWritesAreRefusedInTheServersOwnWords) {
  const std::string tables = "Brak uprawnień do zmiany tabeli ";
  const std::string own = "Użytkownik może zmienić tylko własne ustawienia, blokadę ekranu i hasło";
  const std::string settings = "Użytkownik może zmieniać tylko własne ustawienia";
  const struct {
    const char* Table;
    const char* Sql;
    std::string Text;
  } cases[] = {
      {"G_CONFIG", "UPDATE G_CONFIG SET CURSEM = 1", tables + "G_CONFIG"},
      {"G_DB_ACCESS", "INSERT INTO G_DB_ACCESS (VERACCTMPL_CD, TAB_CD) VALUES (1, 1)", tables + "G_DB_ACCESS"},
      {"G_IFACE_ACC_RIGHTS", "DELETE FROM G_IFACE_ACC_RIGHTS", tables + "G_IFACE_ACC_RIGHTS"},
      {"DIC_ACCTEMPL", "UPDATE DIC_ACCTEMPL SET NME = 'x'", tables + "DIC_ACCTEMPL"},
      {"G_USERS", "DELETE FROM G_USERS WHERE CODE = <OWN>", tables + "G_USERS"},
      {"G_USERS", "INSERT INTO G_USERS (LOGIN, USRTYPE) VALUES ('INTRUZ', 1)", tables + "G_USERS"},
      {"G_USERS", "UPDATE G_USERS SET USRTYPE = 1 WHERE CODE = <OWN>", own},
      {"G_USERS", "UPDATE G_USERS SET SETUP = 'x' WHERE CODE = <OWN> OR 1 = 1", own},
      {"G_SETTINGS", "DELETE FROM G_SETTINGS WHERE SETT_NAME = 'CUDZE'", settings},
  };
  for (const auto& c : cases) {
    const std::string sql = Fill(c.Sql);
    const std::string before = Rows(c.Table);
    EXPECT_EQ(Q(sql), Refusal(c.Text, sql));
    EXPECT_EQ(Rows(c.Table), before) << sql;
  }
}

// While the automatic lock is on, a user's own lock minutes stay above 0;
// with it off he may switch his lock off.
TEST_P(GuardRules, OwnLockMinutesStayAboveZeroWhileTheAutomaticLockIsOn) {
  const std::string text =
      "Blokowanie ekranu jest włączone przez administratora: czas blokady musi być większy od 0 minut.";
  const struct {
    const char* Value;
    bool WithLockOn;  // accepted while the lock is on
  } cases[] = {{"'0'", false}, {"0", false},    {"-5", false},  {"NULL", false}, {"''", false},
               {"'00'", false}, {"'15'", true}, {"7", true},    {"+3", true}};
  for (const bool on : {true, false}) {
    SetAutoLock(on);
    for (const auto& c : cases) {
      const std::string sql = Fill(std::string("UPDATE G_USERS SET LOCK_SCREEN_MINS = ") + c.Value + " WHERE CODE = <OWN>");
      S->Sql("UPDATE G_USERS SET LOCK_SCREEN_MINS = 99 WHERE CODE = " + Code());
      const std::string reply = Q(sql);
      const auto minutes = BodyRows(S->Sql("SELECT LOCK_SCREEN_MINS FROM G_USERS WHERE CODE = " + Code())).at(0).at(0);
      if (on && !c.WithLockOn) {
        EXPECT_EQ(reply, Refusal(text, sql));
        EXPECT_EQ(minutes, "99") << sql;
      } else if (std::string(c.Value) != "''") {  // no number for the database
        EXPECT_EQ(reply, "OK{#}1{#}") << on << " " << sql;
      }
    }
  }
  // Together with other own columns the rule holds as well.
  SetAutoLock(true);
  const std::string both = Fill("UPDATE G_USERS SET SETUP = 'x', LOCK_SCREEN_MINS = '0' WHERE CODE = <OWN>");
  EXPECT_EQ(Q(both), Refusal(text, both));
}

TEST_P(GuardRules, TheListenerTakesNoTlsBelow12) {
  for (const int version : {TLS1_1_VERSION, TLS1_2_VERSION}) {
    SCOPED_TRACE(version);
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    ASSERT_NE(ctx, nullptr);
    SSL_CTX_set_security_level(ctx, 0);
    SSL_CTX_set_min_proto_version(ctx, version);
    SSL_CTX_set_max_proto_version(ctx, version);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    ASSERT_EQ(SSL_CTX_load_verify_locations(ctx, S->CaFile().c_str(), nullptr), 1);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(S->Port()));
    inet_pton(AF_INET, S->Host().c_str(), &at.sin_addr);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), S->Host().c_str());
    const bool shook = SSL_connect(ssl) == 1;
    EXPECT_EQ(shook, version == TLS1_2_VERSION) << (shook ? SSL_get_version(ssl) : "no handshake");
    ERR_clear_error();
    SSL_free(ssl);
    close(fd);
    SSL_CTX_free(ctx);
  }
  // The server serves on.
  TRawLink again(S->Host(), S->Port(), S->CaFile());
  EXPECT_TRUE(again.Connect());
}

INSTANTIATE_TEST_SUITE_P(Dialects, GuardRules, ::testing::Values(TDialect::Firebird, TDialect::PostgreSQL), Name);
