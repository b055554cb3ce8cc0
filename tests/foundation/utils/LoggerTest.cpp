/*
 * Checks the log from a single formatted line up to the registry of named loggers, and then the
 * debug switches. A message goes from a TLogger to its appenders, and a TAppenderTxt writes it to
 * its file if the level is in its mask. The tests read the files back from a temporary folder and
 * compare bytes or decoded lines. Secrets are covered twice, in the masking function alone and in
 * a file written through a logger. Loggers, the logging switch and TDebug are shared by the whole
 * process, so tests count from a starting value or switch things back.
 */
#include "foundation/utils/Logger.Factory.h"
#include "foundation/tools/Tools.Debug.h"
#include "foundation/tools/Tools.Security.h"

#include "platform/core/CodePages.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "tests/platform/sql/QStringPrint.h"

namespace {

// A fixed moment makes the times, session headers and file names below predictable.
const TDateTime kStamp = EncodeDateTime(2024, 3, 1, 14, 5, 9, 0);
const QString kRule(67, u'-');

// A file that cannot be opened is recorded as a failure, but the test goes on with empty bytes.
QByteArray ReadBytes(const QString& APath) {
  QFile f(APath);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << APath.toStdString();
  return f.readAll();
}

// The file's lines, decoded from the ANSI code page; every line must end in CR LF.
QStringList ReadLines(const QString& APath) {
  const QByteArray bytes = ReadBytes(APath);
  if (bytes.isEmpty()) return {};
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  QStringList lines = FromAnsi(bytes).split(QStringLiteral("\r\n"));
  // The split leaves an empty piece after the last CR LF; it is not a line of the file.
  lines.removeLast();
  for (const QString& l : lines) EXPECT_FALSE(l.contains(u'\n')) << l.toStdString();
  return lines;
}

TEST(Logger, LineFormat) {
  struct Row {
    TLogLevel Level;
    QString Class;
    QString Line;
  };
  // The level name is right-aligned to eight characters, the length of RESPONSE, so the class
  // names line up. An empty class still gets its brackets.
  const Row rows[] = {
      {TLogLevel::ctError, "RizER", "14:05:09    ERROR [RizER] msg"},
      {TLogLevel::ctWarning, "RizER", "14:05:09  WARNING [RizER] msg"},
      {TLogLevel::ctInfo, "RizER", "14:05:09     INFO [RizER] msg"},
      {TLogLevel::ctQuery, "RizER", "14:05:09    QUERY [RizER] msg"},
      {TLogLevel::ctResponse, "RizER", "14:05:09 RESPONSE [RizER] msg"},
      {TLogLevel::ctDebug, "X", "14:05:09    DEBUG [X] msg"},
      {TLogLevel::csService, "", "14:05:09  SERVICE [] msg"},
  };
  for (const Row& r : rows) EXPECT_EQ(FormatLogLine("msg", r.Class, r.Level, kStamp), r.Line);
  // Milliseconds are dropped, not rounded: 999 of them still give 00:00:00.
  EXPECT_EQ(FormatLogLine("m", "C", TLogLevel::ctInfo, EncodeDateTime(2024, 3, 1, 0, 0, 0, 999)),
            "00:00:00     INFO [C] m");
  // A mask has one bit per level: seven levels give 127. The value 65 is 64 + 1, two levels, which
  // the next test shows to be ERROR and SERVICE.
  EXPECT_EQ(AllLogLevels, 127u);
  EXPECT_EQ(ErrorLogLevels, 65u);
}

TEST(Logger, SessionHeaderAndLevelsOfAFile) {
  TempDir dir;
  struct Row {
    TLogLevels Levels;
    QStringList Names;  // the level names that get a line
  };
  const Row rows[] = {
      {AllLogLevels, {"ERROR", "WARNING", "INFO", "QUERY", "RESPONSE", "DEBUG", "SERVICE"}},
      {ErrorLogLevels, {"ERROR", "SERVICE"}},
      {0, {}},
  };
  int n = 0;
  for (const Row& r : rows) {
    // Each mask gets its own file, because an appender adds to what a file already holds.
    const QString path = dir.File(QStringLiteral("levels%1.log").arg(n++));
    {
      // The inner block destroys the appender before its file is read.
      TAppenderTxt a(path, r.Levels);
      a.RegisterSession(kStamp, "tarvo");
      for (int level = 0; level < 7; ++level)
        a.LogMessage(QStringLiteral("zażółć %1").arg(level), "RizER", static_cast<TLogLevel>(level), kStamp);
    }
    // The session header does not depend on the mask: with no level switched on, the file still
    // holds these three lines.
    QStringList expected{kRule, QStringLiteral("> Sesja: piątek, 01 marzec 2024, 14:05:09, tarvo"), kRule};
    for (int level = 0; level < 7; ++level) {
      const auto l = static_cast<TLogLevel>(level);
      if (r.Names.contains(LogLevelName(l)))
        expected << FormatLogLine(QStringLiteral("zażółć %1").arg(level), "RizER", l, kStamp);
    }
    EXPECT_EQ(ReadLines(path), expected) << r.Levels;
  }
  // Polish letters are written in Windows-1250.
  EXPECT_TRUE(ReadBytes(dir.File("levels0.log")).contains("za\xBF\xF3\xB3\xE6 0"));
}

TEST(Logger, OneHeaderForTwoAppendersOfOneFileAndFilesKeepTheirContent) {
  TempDir dir;
  const QString path = dir.File("shared.log");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier run\r\n");
  }
  TLogger logger("L", "tarvo");
  logger.AddAppender(std::make_unique<TAppenderTxt>(path, AllLogLevels));
  // The same file named in other letter case is the same appender: dropped.
  logger.AddAppender(std::make_unique<TAppenderTxt>(dir.File("SHARED.log"), ErrorLogLevels));
  logger.AddAppender(std::make_unique<TAppenderTxt>(path, AllLogLevels));
  logger.AddAppender(nullptr);
  // Four appenders were offered. The two later ones for the same file and the null one are
  // dropped, and the first keeps its own mask.
  EXPECT_EQ(logger.AppenderCount(), 1);
  // Appenders are compared by file and not by levels, so one with an empty mask matches as well.
  EXPECT_TRUE(logger.Contains(TAppenderTxt(path, 0)));
  logger.Info("pierwsza", "A");
  logger.Warning("druga", "B");

  const QStringList lines = ReadLines(path);
  // One old line, three header lines and two messages. The assertion stops the test here, since
  // the indexes below need all six.
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], "earlier run");
  EXPECT_EQ(lines[1], kRule);
  EXPECT_TRUE(lines[2].startsWith("> Sesja: ")) << lines[2].toStdString();
  EXPECT_TRUE(lines[2].endsWith(", tarvo"));
  EXPECT_EQ(lines[3], kRule);
  EXPECT_TRUE(lines[4].endsWith("     INFO [A] pierwsza"));
  EXPECT_TRUE(lines[5].endsWith("  WARNING [B] druga"));
  // A header has two rules, so finding two means that only one header was written.
  EXPECT_EQ(lines.filter(kRule).size(), 2);
}

TEST(Logger, NewFilesAreForTheOwnerOnlyAndBadPathsRaise) {
  TempDir dir;
  const QString path = dir.File("private.log");
  { TAppenderTxt a(path, AllLogLevels); }
  // The constructor alone created the file, so these are the permissions it has before a message
  // is logged.
  const auto perms = QFileInfo(path).permissions();
  EXPECT_TRUE(perms & QFileDevice::ReadOwner);
  EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                        QFileDevice::WriteOther));
  // A missing folder is not created; the constructor raises at once, before a message could get
  // lost.
  EXPECT_THROW(TAppenderTxt(dir.File("missing/folder/x.log"), AllLogLevels), EFOpenError);
}

TEST(Logger, RegistryByExactNameAndTheSwitch) {
  ASSERT_TRUE(LoggingEnabled());
  // The registry is shared by the whole process and other tests add loggers too, so only the
  // difference is checked.
  const int before = GetLoggerCount();
  TLogger& a = GetLogger("RegistryTest");
  EXPECT_EQ(&GetLogger("RegistryTest"), &a);
  // Names are compared with their letter case, so this is a second logger.
  TLogger& b = GetLogger("registrytest");
  EXPECT_NE(&a, &b);
  EXPECT_EQ(GetLoggerCount(), before + 2);
  EXPECT_EQ(a.Name(), "RegistryTest");
  EXPECT_EQ(a.Application(), LoggerApplicationName());
  EXPECT_EQ(LoggerApplicationName(), "tarvo_foundation_utils_tests");

  TempDir dir;
  SetLoggingEnabled(false);
  // While logging is off, every name asked for here gives one shared logger that takes no
  // appenders. It is not counted in the registry.
  TLogger& off = GetLogger("RegistryTest");
  EXPECT_NE(&off, &a);
  EXPECT_EQ(off.Name(), "NULL");
  EXPECT_EQ(&GetLogger("AnotherOne"), &off);
  EXPECT_EQ(GetLoggerCount(), before + 2);
  off.AddAppender(std::make_unique<TAppenderTxt>(dir.File("null.log"), AllLogLevels));
  EXPECT_EQ(off.AppenderCount(), 0);
  off.Error("dropped", "X");
  // The appender's constructor made the file before the logger dropped the appender, so the file
  // exists but stays empty.
  EXPECT_TRUE(ReadBytes(dir.File("null.log")).isEmpty());
  // Registered loggers survive the switch: the same object is returned again. Left off, the switch
  // would give later tests the logger that writes nothing.
  SetLoggingEnabled(true);
  EXPECT_EQ(&GetLogger("RegistryTest"), &a);
}

TEST(Logger, FileNames) {
  // A session file is named to the second, while the error file carries only the day, so errors of
  // one day share a name.
  EXPECT_EQ(SessionLogFileName(kStamp), "tarvo_20240301140509.log");
  EXPECT_EQ(ErrorLogFileName(kStamp), "error_20240301.log");
  EXPECT_EQ(SessionLogFileName(EncodeDateTime(2025, 12, 31, 9, 0, 0, 500)), "tarvo_20251231090000.log");
}

TEST(Logger, SecretsAreMasked) {
  // The shape that masking recognises as a password key: eight characters, a dollar sign and forty
  // more.
  const QString key = "abcdEFGH$" + QString(40, u'a');
  // A service ticket is ST-, a number and 32 characters; masking keeps the ST- so the line still
  // shows what stood there.
  const QString ticket = "ST-1700000000-" + QString(32, u'Z');
  struct Row {
    QString In, Out;
  };
  // Secrets are found in three ways: by position in requests 01 and 37 and in the UPDATE_TO reply,
  // by column name in SQL, and by shape anywhere. In an INSERT the value is matched to its column
  // by order, so commas inside quotes or inside coalesce(1, 2) must not be counted. A doubled
  // quote belongs to the value, so 'a1b2''c3' is masked whole. Column names match only as whole
  // words, which leaves PASSED and COMPASS alone.
  const Row rows[] = {
      {"01{#}JAN{#}Tajne1!{#}1.2.3{#}ab12{#}-1062731519{#}", "01{#}JAN{#}***{#}1.2.3{#}ab12{#}-1062731519{#}"},
      {"37{#}JAN{#}Tajne1!", "37{#}JAN{#}***"},
      {"02{#}SELECT 1 FROM X", "02{#}SELECT 1 FROM X"},
      {"OK{#}SCHOOL:Uczelnia{#}UPDATE_TO:1.2.3{@}FTP{@}host/dir{@}user{@}s3cret{@}21{@}tarvo.zip{#}",
       "OK{#}SCHOOL:Uczelnia{#}UPDATE_TO:1.2.3{@}FTP{@}host/dir{@}user{@}***{@}21{@}tarvo.zip{#}"},
      {"UPDATE G_USERS SET PASSKEY='" + key + "', PASS_LAST_MODIF='now' WHERE CODE='5'",
       "UPDATE G_USERS SET PASSKEY='***', PASS_LAST_MODIF='now' WHERE CODE='5'"},
      {"update g_config set mailpass = 'a1b2''c3', MAILHOST='smtp'",
       "update g_config set mailpass = '***', MAILHOST='smtp'"},
      {"INSERT INTO AUTH_CAS_TICKET_SERVICE (SERVICE, IS_PRIMARY, WHO, TICKET) VALUES ('a,b', 1, 3, 'T-x')",
       "INSERT INTO AUTH_CAS_TICKET_SERVICE (SERVICE, IS_PRIMARY, WHO, TICKET) VALUES ('a,b', 1, 3, '***')"},
      {"INSERT INTO E_TEACHERS (ID, \"PASS\") VALUES (coalesce(1, 2), 'x''y')",
       "INSERT INTO E_TEACHERS (ID, \"PASS\") VALUES (coalesce(1, 2), '***')"},
      {"OK{#}" + key + "{#}{|}", "OK{#}***{#}{|}"},
      {"OK{#}" + ticket + "{#}", "OK{#}ST-***{#}"},
      {"PASSED='T' and COMPASS = 'N'", "PASSED='T' and COMPASS = 'N'"},
      {"UPDATE E_TEACHERS SET \"PASS\" = 'abc', T.TICKET='x' WHERE ID=1",
       "UPDATE E_TEACHERS SET \"PASS\" = '***', T.TICKET='***' WHERE ID=1"},
      {"cena $ 100", "cena $ 100"},
  };
  for (const Row& r : rows) EXPECT_EQ(MaskLogSecrets(r.In), r.Out) << r.In.toStdString();
}

TEST(Logger, ALogWithQueriesOnHoldsNoSecret) {
  TempDir dir;
  const QString path = dir.File("tarvo_queries.log");
  TLogger& log = GetLogger("QueriesTest");
  log.AddAppender(std::make_unique<TAppenderTxt>(path, AllLogLevels));
  // The password has Polish letters, so the file must be decoded before the search; a search in
  // raw bytes could miss it.
  const QString password = QStringLiteral("Hasło-Ąę9");
  const QString key = MakePasswordKey(password);
  const QString ticket = MakeServiceTicket(1700000000);
  log.Query("01{#}ADMIN{#}" + password + "{#}1.0.0{#}ff{#}0{#}", "RizER");
  log.Query("02{#}UPDATE G_USERS SET PASSKEY='" + key + "' WHERE CODE='1'", "RizER");
  // No column name stands near the key here, so only its shape can give it away.
  log.Response("OK{#}" + key + "{#}{|}NONEXT{#}", "RizER");
  log.Query("02{#}INSERT INTO AUTH_CAS_TICKET_SERVICE (SERVICE, TICKET) VALUES ('moodle', '" + ticket + "')",
            "RizER");
  log.Error("NO RESPONSE for query: SELECT TICKET FROM T WHERE TICKET='" + ticket + "'!", "RizER");

  const QString text = FromAnsi(ReadBytes(path));
  // Three header lines and five messages: all the calls were written, so a secret is not absent
  // merely because its line is.
  EXPECT_EQ(ReadLines(path).size(), 3 + 5);
  // The parts are searched too, since masking only the start of a key or ticket would leave the
  // rest readable.
  for (const QString& secret : {password, key, key.mid(9), ticket, ticket.right(32)})
    EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
  EXPECT_TRUE(text.contains("QUERY [RizER] 01{#}ADMIN{#}***{#}1.0.0"));
}

TEST(Debug, SwitchesAndTheSingleInstance) {
  try {
    TDebug::Create();
    // Reached only if Create did not throw; without it the test would pass silently.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Don't call me directly!");
  }
  TDebug& d = TDebug::Instance();
  EXPECT_EQ(&d, &TDebug::Instance());
  EXPECT_FALSE(d.Service());
  EXPECT_FALSE(d.Debug);
  EXPECT_FALSE(d.NoRestartNeeded);

  TempDir dir;
  // With Debug off the call does nothing and leaves no file behind.
  d.SaveToFile({"a", "ż"}, dir.File("off.txt"));
  EXPECT_FALSE(QFileInfo::exists(dir.File("off.txt")));
  d.Debug = true;
  EXPECT_TRUE(d.Service());
  d.SaveToFile({"a", "ż"}, dir.File("on.txt"));
  // Unlike the log files, this one is UTF-8: ż takes the two bytes C5 BB in capital form and C5 BC
  // here, and each line ends in CR LF.
  EXPECT_EQ(ReadBytes(dir.File("on.txt")), QByteArray("a\r\n\xC5\xBC\r\n"));
  d.Debug = false;
  // Service() is true if either switch is on, so the flag is tried with Debug off.
  d.SetService(true);
  EXPECT_TRUE(d.Service());
  // The instance lives on after the test, so both switches are left off as they were found.
  d.SetService(false);
}

}  // namespace
