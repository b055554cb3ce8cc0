// The login through the real stand-in server on both databases: the
// refusals, the workstation registration, the user's row and rights, the
// password date, and the layout string.
#include "tests/support/LoggedInFixture.h"

#include "foundation/link/DbAP.h"
#include "foundation/sql/DbSQL.h"
#include "foundation/tools/Tools.Security.h"
#include "Components/controls/LigForm.h"
#include "security/taUser.h"

#include <QDate>

namespace {

// Logs demo accounts in through CurrentUser() and checks the outcome in three places: the user
// object, the recorded message boxes and the G_USERS row read directly. Each password set here is
// remembered until TearDown, which searches the request log for it.
class LoginTest : public LoggedInTest {
protected:
  // A fresh password for a demo account, set directly; kept to search the logs.
  QString SetPassword(const QString& ALogin) {
    // The row gets only the key made from the password; the plain text goes back to the caller for
    // DoLogin. Every call replaces the account's previous password.
    const QString password = RandomPassword(16);
    Passwords << password;
    DirectOk(QStringLiteral("UPDATE G_USERS SET PASSKEY = '%1' WHERE LOGIN = '%2'")
                 .arg(MakePasswordKey(password), ALogin));
    return password;
  }
  // Clearing first means Errors() afterwards holds only what this attempt reported.
  bool LoginAs(const QString& ALogin) {
    Msgs->Clear();
    return CurrentUser().DoLogin(ALogin, SetPassword(ALogin));
  }
  QString Column(const QString& ALogin, const QString& AColumn) {
    return DirectValue(QStringLiteral("SELECT %1 FROM G_USERS WHERE LOGIN = '%2'").arg(AColumn, ALogin));
  }
  QString Errors() const { return Msgs->Boxes().join("\n"); }
  void TearDown() override {
    // No test password and no stored key reaches the server's request log.
    const QString keys = Direct("SELECT PASSKEY FROM G_USERS");
    for (const auto& e : Log()) {
      // A failure prints the request's code and not its body, so the password does not end up in
      // the test output.
      for (const QString& p : Passwords) EXPECT_FALSE(e.Body.contains(p)) << e.Code.toStdString();
      // Keys of eight characters or fewer are passed over, since a short value such as null could
      // occur in a request by chance.
      for (const auto& row : BodyRows(keys.toStdString()))
        if (!row.empty() && row[0].size() > 8) {
          EXPECT_FALSE(e.Body.contains(QString::fromStdString(row[0])));
        }
    }
    LoggedInTest::TearDown();
  }
  QStringList Passwords;
};

struct TRefusal {
  const char* Login;
  const char* Message;
};

// Each account gets a password that is valid for it, so the refusal comes from the account's
// state. Login keeps the name that was tried, while the password is emptied and UserIDF is 0, the
// value of a user without a session.
TEST_P(LoginTest, RefusedAccountsGiveFalseWithTheServersReason) {
  const TRefusal cases[] = {
      {"ADMIN_WYL", "Konto użytkownika jest nieaktywne"},
      {"ARCHIWUM", "Konto użytkownika jest nieaktywne"},
      {"TYLKO_WWW", "Konto nie ma dostępu do aplikacji"},
      {"STANOWISKO", "Stanowisko nie jest zarejestrowane dla tego użytkownika"},
  };
  for (const TRefusal& c : cases) {
    EXPECT_FALSE(LoginAs(c.Login)) << c.Login;
    EXPECT_TRUE(Errors().contains(QString::fromUtf8(c.Message))) << c.Login << ": " << Errors().toStdString();
    EXPECT_FALSE(AP::BypassDataRights) << c.Login;
    EXPECT_EQ(CurrentUser().Login, c.Login);
    EXPECT_EQ(CurrentUser().Password, "") << "a refused password is not kept";
    EXPECT_EQ(CurrentUser().UserIDF, "0");
  }
}

TEST_P(LoginTest, ActiveAdministratorIsLoggedInWithRowAndPasswordDate) {
  // Stored is a piece of SQL, so NULL stands bare and a date brings its own quotes. Written tells
  // whether the login must replace the stored date.
  struct TDateCase {
    const char* Name;
    QString Stored;
    bool Written;
  };
  // One second past midnight is still today, yet it can be told apart from the time a login
  // writes.
  const QString today = QDate::currentDate().toString("yyyy-MM-dd") + " 00:00:01";
  const TDateCase dates[] = {{"empty", "NULL", true}, {"today", "'" + today + "'", true},
                             {"older", "'2020-03-04 10:00:00'", false}};
  for (const TDateCase& d : dates) {
    DirectOk("UPDATE G_USERS SET PASS_LAST_MODIF = " + d.Stored + " WHERE LOGIN = 'ADMIN2'");
    ASSERT_TRUE(LoginAs("ADMIN2")) << d.Name << ": " << Msgs->Boxes().join("\n").toStdString();
    EXPECT_FALSE(AP::BypassDataRights);
    const QString stored = Column("ADMIN2", "PASS_LAST_MODIF");
    if (d.Written) {
      EXPECT_TRUE(stored.startsWith(QDate::currentDate().toString("yyyy-MM-dd"))) << d.Name;
    }
    // A date of today would pass the check above even if nothing had been written, so the time
    // must have changed as well.
    if (d.Written && d.Stored != "NULL") {
      EXPECT_FALSE(stored.startsWith(today)) << d.Name;
    }
    if (!d.Written) {
      EXPECT_TRUE(stored.startsWith("2020-03-04 10:00:00")) << d.Name << stored.toStdString();
    }
  }
  // The checks from here on look at the session left by the loop's last login.
  TUser& u = CurrentUser();
  EXPECT_TRUE(u.IsAdmin());
  EXPECT_EQ(u.sUserCode, Column("ADMIN2", "CODE"));
  EXPECT_EQ(u.UserCode(), u.sUserCode.toInt());
  EXPECT_EQ(u.FirstName, "Drugi");
  EXPECT_EQ(u.SurName, "Administrator");
  EXPECT_EQ(u.VerTempl_CD, "1");
  EXPECT_NE(u.UserIDF, "0");
  EXPECT_FALSE(u.Password.isEmpty());
  EXPECT_EQ(u.GetUserKey().Who, 2);
  EXPECT_EQ(u.GetUserKey().WhoID, u.UserCode());
  // The link's session is the user: the next request goes out under its id.
  EXPECT_EQ(AP::Session().UserIDF(), u.UserIDF);
  EXPECT_EQ(DirectValue("SELECT COUNT(*) FROM G_USERS WHERE LOGIN = 'ADMIN2'"), "1");
  EXPECT_EQ(SQLUserCodeHook(), u.sUserCode);
  // The first call fetches the installed source and the second runs it; it must name the user who
  // is logged in now.
  const auto owner = TicketOwnerSource()();
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->WhoID, u.UserCode());
  const auto user = u.GetUser();
  ASSERT_TRUE(user);
  // With the log emptied, a 02 request found below can only come from ReadSetup, which proves that
  // it asks the server.
  ClearLog();
  EXPECT_TRUE(u.ReadSetup());
  ASSERT_FALSE(Log("02").isEmpty());

  // A dean's office user is no administrator and gets its own template.
  ASSERT_TRUE(LoginAs("DZIEKANAT")) << Errors().toStdString();
  // There is no logout in between, so the second login itself must replace the administrator's
  // state.
  EXPECT_FALSE(CurrentUser().IsAdmin());
  EXPECT_EQ(CurrentUser().Office, "1");
}

// REG_MACHINE 1 replaces the stored list, so AAAAAAAAAAAA disappears; 2 appends after a comma,
// giving BBBBBBBBBBBB and then this machine's print. Both reset the flag to 0, and from then on a
// login is only compared with the list.
TEST_P(LoginTest, RegistrationStoresTheFingerprintThenChecksIt) {
  const QString print = WorkstationFingerprint();
  DirectOk("UPDATE G_USERS SET REG_MACHINE = 1, FINGERPRINTS = 'AAAAAAAAAAAA' WHERE LOGIN = 'DZIEKANAT'");
  ASSERT_TRUE(LoginAs("DZIEKANAT")) << Errors().toStdString();
  EXPECT_EQ(Column("DZIEKANAT", "REG_MACHINE"), "0");
  EXPECT_EQ(Column("DZIEKANAT", "FINGERPRINTS"), print);
  EXPECT_TRUE(LoginAs("DZIEKANAT")) << "checked against the stored print";
  // Adding a workstation keeps the others.
  DirectOk("UPDATE G_USERS SET REG_MACHINE = 2, FINGERPRINTS = 'BBBBBBBBBBBB' WHERE LOGIN = 'DZIEKANAT'");
  ASSERT_TRUE(LoginAs("DZIEKANAT")) << Errors().toStdString();
  EXPECT_EQ(Column("DZIEKANAT", "FINGERPRINTS"), "BBBBBBBBBBBB," + print);
  EXPECT_EQ(Column("DZIEKANAT", "REG_MACHINE"), "0");
  DirectOk("UPDATE G_USERS SET FINGERPRINTS = 'BBBBBBBBBBBB' WHERE LOGIN = 'DZIEKANAT'");
  EXPECT_FALSE(LoginAs("DZIEKANAT"));
  EXPECT_TRUE(Errors().contains("Stanowisko nie jest zarejestrowane"));
  // Removes the foreign print, which would go on refusing this account's logins from this machine.
  DirectOk("UPDATE G_USERS SET FINGERPRINTS = NULL WHERE LOGIN = 'DZIEKANAT'");
}

TEST_P(LoginTest, TooManyConnectionsAreRefused) {
  // Set once and used for both logins: the LoginAs helper would store a new password for the
  // second attempt. The raw link stays open until the test ends and so occupies the account's
  // connection while DoLogin tries.
  const QString password = SetPassword("JEDNO_POLACZENIE");
  TRawLink other(Server->Host(), Server->Port(), Server->CaFile());
  ASSERT_TRUE(other.Connect());
  ASSERT_TRUE(other.LoginAs("JEDNO_POLACZENIE", password.toStdString()));
  Msgs->Clear();
  EXPECT_FALSE(CurrentUser().DoLogin("JEDNO_POLACZENIE", password));
  EXPECT_TRUE(Errors().contains("Przekroczona liczba jednoczesnych połączeń")) << Errors().toStdString();
  EXPECT_FALSE(AP::BypassDataRights);
}

TEST_P(LoginTest, AcceptedLoginWithoutItsRowOrRightsFailsClosed) {
  struct TCase {
    const char* Name;
    QString Code, Pattern, Reply;
    const char* Message;
  };
  // The first case scripts the login reply itself, so the server accepts a user for whom no row is
  // found. The other two let the real login through and fail one later read, picked by its
  // pattern. An empty Message means that any box will do.
  const TCase cases[] = {
      {"no G_USERS row", "01", "*", "OK{#}{#}987654{#}0{#}4242{#}",
       "(TUser.DoLogin) Błąd podczas pobierania schematu upraw. do funkcji dla zalogowanego użytkownika!"},
      {"function rights unreadable", "02", "*R.ACCTEMPL_CD=*", "ERROR{#}B021:scripted failure{|}", ""},
      {"data rights unreadable", "02", "*VerAccTmpl_CD=*", "ERROR{#}B021:scripted failure{|}",
       "(TUser.DoLogin) Błąd podczas pobierania uprawnień do danych dla zalogowanego użytkownika!"},
  };
  for (const TCase& c : cases) {
    // Without this the previous case's script would still answer, and the login would stop at the
    // wrong step.
    Server->Control("script-clear");
    Script(c.Code, c.Pattern, c.Reply);
    ClearLog();
    const bool done = LoginAs("ADMIN2");
    EXPECT_FALSE(done) << c.Name;
    // An unexpected success lists this pass's 02 requests, to show which read went past its
    // script.
    if (done)
      for (const auto& e : Log("02")) ADD_FAILURE() << e.Body.toStdString();
    if (*c.Message) {
      EXPECT_TRUE(Errors().contains(QString::fromUtf8(c.Message))) << c.Name;
    }
    EXPECT_FALSE(Msgs->Boxes().isEmpty()) << c.Name;
    EXPECT_FALSE(AP::BypassDataRights) << c.Name;
    // The server had already accepted the login, so these values must be taken back and end up as
    // after a plain refusal.
    EXPECT_EQ(CurrentUser().UserIDF, "0") << c.Name;
    EXPECT_EQ(CurrentUser().Password, "") << c.Name;
  }
}

TEST_P(LoginTest, LayoutWithAQuoteRoundTrips) {
  ASSERT_TRUE(LoginAs("ADMIN2"));
  // In this literal the backslash and the n are two separate characters, not a line break, and
  // both single quotes belong to the text. All of it has to survive the trip through SQL and the
  // reply format.
  const QString layout = QStringLiteral("frmX.grd=1,2;title='O''Brien' \"x\"\\n;");
  UserLayout = layout;
  EXPECT_TRUE(CurrentUser().WriteSetup());
  // WriteSetup stores UserLayout and ReadSetup fills UserSetup; emptying the latter shows that the
  // text really came back from the server.
  CurrentUser().UserSetup.clear();
  EXPECT_TRUE(CurrentUser().ReadSetup());
  EXPECT_EQ(CurrentUser().UserSetup, layout);
  // UserSetup still holds the long text here, so an empty result proves that an empty layout
  // overwrites the stored one.
  UserLayout.clear();
  EXPECT_TRUE(CurrentUser().WriteSetup());
  EXPECT_TRUE(CurrentUser().ReadSetup());
  EXPECT_EQ(CurrentUser().UserSetup, "");
}

// Runs every test twice, once for each database.
INSTANTIATE_TEST_SUITE_P(Db, LoginTest, ::testing::Bool(), LoggedInTest::Name);

}  // namespace
