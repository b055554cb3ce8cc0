// The self-update's decisions, run in this process against loopback HTTP and
// FTP servers and real files: which messages show, which program would be
// started with which arguments, and what is left in the program folder.
// Starting the program is the one thing recorded instead of done here; the
// end-to-end test starts the real processes.
#include "foundation/utils/Logger.Appender.h"
#include "foundation/utils/Logger.Factory.h"
#include "platform/core/Messages.h"
#include "platform/ui/Timers.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/taProgram.h"
#include "shell/update/SelfUpdate.h"
#include "tests/shell/SelfUpdateServers.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Runs SelfUpdate with a context whose start and caption callbacks only record, then compares
// messages, captions, result and files with what is expected. The suite shares one HTTP server
// with a login, one without, and an FTP server, all serving the same folder. The message
// interceptor, the timer service and the program-end request are global, so the fixture sets them
// before each of its tests and resets them after. Context writes an entry into a configuration
// text and reads it back through the settings code, so the parsing is exercised too.
const char* const DownloadError = "Bład przy pobieraniu pliku aktualizacji!||Tarvo nie zostało zaktualizowane.";
const char* const School = "Uniwersytet Gdański im. Księcia";
// Fourteen bytes repeated 5000 times make a file of 70000 bytes. The literal is split after \x7f
// because the E of ELF is a hex digit and would be read as part of the escape.
const QByteArray NewBytes = QByteArray("new client\x7f" "ELF", 14).repeated(5000);

class SelfUpdateTest : public ::testing::Test {
protected:
  // The servers are started once for the suite, since each start waits for a Python process to
  // print its port. A server that fails to come up is noticed only in SetUp, by its port 0.
  static void SetUpTestSuite() {
    Served = new TempDir;
    QDir(Served->Path()).mkpath(QStringLiteral("wersje"));
    WriteBytes(Served->File(QStringLiteral("wersje/tarvo 1.0.1")), NewBytes);
    HttpLog = new TempDir;
    Http = new TPyServer(QStringLiteral("SelfUpdateHttpServer.py"),
                         {"--root", Served->Path(), "--school", School, "--user", "aktualizacja", "--password",
                          "tajne haslo:1", "--log", HttpLog->File("auth.log")});
    OpenHttp = new TPyServer(QStringLiteral("SelfUpdateHttpServer.py"),
                             {"--root", Served->Path(), "--school", School, "--log", HttpLog->File("open.log")});
    Ftp = new TPyServer(QStringLiteral("SelfUpdateFtpServer.py"),
                        {"--root", Served->Path(), "--user", "ftpuser", "--password", "ftp haslo"});
  }
  // The servers go first: their destructors kill the processes, and only then are the folders they
  // serve and log into removed.
  static void TearDownTestSuite() {
    delete Http;
    delete OpenHttp;
    delete Ftp;
    delete HttpLog;
    delete Served;
  }

  void SetUp() override {
    ASSERT_GT(Http->Port(), 0);
    ASSERT_GT(OpenHttp->Port(), 0);
    ASSERT_GT(Ftp->Port(), 0);
    SetMessageInterceptor([this](const TMessageCall& ACall, int& AResult) {
      Messages << ACall.Text;
      AResult = mrOk;
      return true;
    });
    // Waits between retries go by this manual clock, so a test can measure 18000 ms without
    // spending them.
    SetTimerService(&Clock);
    ClearProgramEndRequest();
  }
  void TearDown() override {
    // The interceptor holds this fixture and the timer service points to its member Clock, so both
    // must be taken back before the fixture is destroyed.
    SetMessageInterceptor(nullptr);
    SetTimerService(nullptr);
    ClearProgramEndRequest();
  }

  // Placeholders of the entries: the servers' ports and the file's digest.
  static QString Expand(QString AText) {
    // The closing brace belongs to each placeholder, so replacing {SHA} leaves {SHA8} and {SHAUP}
    // alone, and the {@} separators are not touched.
    return AText.replace("{HTTP}", QString::number(Http->Port()))
        .replace("{OPEN}", QString::number(OpenHttp->Port()))
        .replace("{FTP}", QString::number(Ftp->Port()))
        .replace("{SHA}", Sha256Hex(NewBytes))
        .replace("{SHA8}", Sha256Hex(NewBytes).left(8))
        .replace("{SHAUP}", Sha256Hex(NewBytes).toUpper())
        .replace("{SERVED}", Served->Path());
  }

  // A context as the login window makes it, from a configuration text
  // whose blanks are written as "|" the way the server sends them.
  TSelfUpdateContext Context(const QString& AUpdateTo, const QString& AFolder) {
    // Expanded before the blanks become bars, so a blank in the served folder's path is encoded
    // like the others.
    QString entry = Expand(AUpdateTo);
    const QString config = "OK{#}SCHOOL:" + QString(School).replace(' ', '|') + "{#}UPDATE_TO:" +
                           entry.replace(' ', '|') + "{#}DBURL:x";
    TTASettings settings;
    settings.LoadConfig(config);
    TSelfUpdateContext c;
    // The digest is the eighth part of the entry and is read from the text itself; LoadConfig
    // fills the settings from the first seven parts only.
    c.Entry = UpdateEntryFromSettings(settings, UpdateDigestFromConfig(config));
    c.SchoolName = settings.SchoolName;
    c.OwnVersion = "1.0.0";
    c.ProgramFolder = AFolder + "/";
    c.RunningFile = AFolder + "/tarvo";
    c.Arguments = QStringList{"-ini", "a b.ini"};
    c.ShowCaption = [this](bool AShow) { Captions << (AShow ? "shown" : "hidden"); };
    // StartWorks is read when the start happens, not when the context is made, so a test may still
    // change it after calling Context.
    c.Start = [this](const QString& AProgram, const QStringList& AArguments) {
      Started << QFileInfo(AProgram).fileName() + " " + AArguments.join('|');
      return StartWorks;
    };
    return c;
  }

  // Folders are listed as well as files, so an "update" that is a folder shows up too.
  static QStringList Files(const QString& AFolder) {
    return QDir(AFolder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  }

  static TempDir* Served;
  static TempDir* HttpLog;
  static TPyServer* Http;
  static TPyServer* OpenHttp;
  static TPyServer* Ftp;
  TManualClock Clock;
  QStringList Messages, Captions, Started;
  bool StartWorks = true;
};

TempDir* SelfUpdateTest::Served = nullptr;
TempDir* SelfUpdateTest::HttpLog = nullptr;
TPyServer* SelfUpdateTest::Http = nullptr;
TPyServer* SelfUpdateTest::OpenHttp = nullptr;
TPyServer* SelfUpdateTest::Ftp = nullptr;

const QString Ok = "http ok";

// Each row runs in a fresh folder that holds "tarvo" and, except in the hand-over row, a left-over
// "update". The left-over is deleted even when the version is already reached, so those rows
// expect "tarvo" alone; with no location it stays. Rows that fail after the caption was shown
// expect it hidden again. Method 4 shows and hides the caption without a message or a start.
TEST_F(SelfUpdateTest, DecisionTable) {
  struct Case {
    const char* Name;
    const char* UpdateTo;  // the entry, blanks as they are
    QStringList Messages;
    QStringList Captions;
    QString Started;       // "program arg|arg|...", empty: nothing started
    // Names in sorted order, as the list from the folder is sorted before the comparison.
    QStringList Folder;    // left in the program folder
    // Case tweaks: the running file's name, extra arguments, the school,
    // whether the start works.
    const char* Running = "tarvo";
    // Put in front of "-ini" and "a b.ini", which is why "-UPCNT 0" comes back as "-UPCNT|1|-ini|a
    // b.ini": changed in its place, not appended.
    QStringList Arguments = {};
    // Null keeps the school read from the configuration; another name makes the server refuse the
    // download.
    const char* SchoolName = nullptr;
    bool StartWorks = true;
  } cases[] = {
      {"own version", "1.0.0{@}1{@}127.0.0.1{@}aktualizacja{@}tajne haslo:1{@}{HTTP}{@}/wersje/tarvo 1.0.1{@}{SHA}",
       {}, {}, "", {"tarvo"}},
      {"older target", "0.99.999{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}", {}, {}, "", {"tarvo"}},
      {"two-part version", "4.30{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}",
       {"Zły format wersji: 4.30."}, {}, "", {"tarvo"}},
      {"started by a hand-over", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}",
       {"[b]Błędna konfiguracja aktualizacji automatycznych[/b].||Proszę zgłosić problem administratorowi."}, {}, "",
       {"tarvo"}, "tarvo", {"-upcnt", "1"}},
      {"http with basic authentication",
       "1.0.1{@}1{@}127.0.0.1{@}aktualizacja{@}tajne haslo:1{@}{HTTP}{@}/wersje/tarvo 1.0.1{@}{SHA}", {}, {"shown"},
       "update -ini|a b.ini|-upcnt|1", {"tarvo", "update"}},
      {"http without login", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}", {}, {"shown"},
       "update -ini|a b.ini|-upcnt|1", {"tarvo", "update"}},
      {"-upcnt 0 is set to 1, not added",
       "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}", {}, {"shown"},
       "update -UPCNT|1|-ini|a b.ini", {"tarvo", "update"}, "tarvo", {"-UPCNT", "0"}},
      {"no digest", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1", {DownloadError},
       {"shown", "hidden"}, "", {"tarvo"}},
      {"wrong digest",
       "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}"
       "0000000000000000000000000000000000000000000000000000000000000000",
       {DownloadError}, {"shown", "hidden"}, "", {"tarvo"}},
      // The digest is compared whole: its first digits, or all of them and
      // one more, are another digest; the letters' case does not count.
      {"the digest's first 8 digits", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA8}",
       {DownloadError}, {"shown", "hidden"}, "", {"tarvo"}},
      {"the digest and one digit more", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}0",
       {DownloadError}, {"shown", "hidden"}, "", {"tarvo"}},
      {"the digest in capitals", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHAUP}", {},
       {"shown"}, "update -ini|a b.ini|-upcnt|1", {"tarvo", "update"}},
      {"port 0", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}0{@}/wersje/tarvo 1.0.1{@}{SHA}", {DownloadError}, {"shown", "hidden"},
       "", {"tarvo"}},
      {"wrong password", "1.0.1{@}1{@}127.0.0.1{@}aktualizacja{@}zle{@}{HTTP}{@}/wersje/tarvo 1.0.1{@}{SHA}",
       {DownloadError}, {"shown", "hidden"}, "", {"tarvo"}},
      {"login missing where the server asks for one",
       "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{HTTP}{@}/wersje/tarvo 1.0.1{@}{SHA}", {DownloadError}, {"shown", "hidden"},
       "", {"tarvo"}},
      {"another school", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}", {DownloadError},
       {"shown", "hidden"}, "", {"tarvo"}, "tarvo", {}, "Politechnika"},
      {"no such file", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 9{@}{SHA}", {DownloadError},
       {"shown", "hidden"}, "", {"tarvo"}},
      {"ftp", "1.0.1{@}2{@}127.0.0.1{@}ftpuser{@}ftp haslo{@}{FTP}{@}wersje/tarvo 1.0.1{@}{SHA}", {}, {"shown"},
       "update -ini|a b.ini|-upcnt|1", {"tarvo", "update"}},
      {"ftp wrong password", "1.0.1{@}2{@}127.0.0.1{@}ftpuser{@}zle{@}{FTP}{@}wersje/tarvo 1.0.1{@}{SHA}",
       {DownloadError}, {"shown", "hidden"}, "", {"tarvo"}},
      {"copy from a path", "1.0.1{@}3{@}{SERVED}/wersje/tarvo 1.0.1{@}{@}{@}{@}{@}{SHA}", {}, {"shown"},
       "update -ini|a b.ini|-upcnt|1", {"tarvo", "update"}},
      {"copy from a missing path", "1.0.1{@}3{@}{SERVED}/brak{@}{@}{@}{@}{@}{SHA}", {DownloadError},
       {"shown", "hidden"}, "", {"tarvo"}},
      {"method 4", "1.0.1{@}4{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}", {}, {"shown", "hidden"}, "",
       {"tarvo"}},
      {"no location: nothing is touched", "1.0.1{@}1{@}{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}", {}, {}, "",
       {"tarvo", "update"}},
      {"the new file does not start", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}",
       {DownloadError}, {"shown", "hidden"}, "update -ini|a b.ini|-upcnt|1", {"tarvo"}, "tarvo", {}, nullptr, false},
      {"running as update: the hand-over", "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}", {},
       {"shown"}, "tarvo -upcnt|1|-ini|a b.ini", {"tarvo", "update"}, "UPDATE", {"-upcnt", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir folder;
    WriteBytes(folder.File("tarvo"), "old client");
    // A left-over of an earlier hand-over, or the running new version.
    const bool handOver = QString(c.Running).compare("update", Qt::CaseInsensitive) == 0;
    // In the hand-over row the running file itself is the new version, under the name "UPDATE";
    // its capitals check that the name is recognised whatever its case.
    WriteBytes(folder.File(handOver ? c.Running : "update"), handOver ? NewBytes : QByteArray("left over"));
    TSelfUpdateContext context = Context(c.UpdateTo, folder.Path());
    context.RunningFile = folder.File(c.Running);
    context.Arguments = c.Arguments + context.Arguments;
    if (c.SchoolName) context.SchoolName = c.SchoolName;
    // The running version now equals the target, yet a client running as "update" must still hand
    // over instead of going on as up to date.
    if (handOver) context.OwnVersion = "1.0.1";
    Messages.clear();
    Captions.clear();
    Started.clear();
    StartWorks = c.StartWorks;
    ClearProgramEndRequest();

    const TSelfUpdateResult result = SelfUpdate(context);

    EXPECT_EQ(Messages, c.Messages);
    EXPECT_EQ(Captions, c.Captions);
    // Joined without a separator, so a second start would lengthen the text and fail the
    // comparison.
    EXPECT_EQ(Started.join(""), c.Started);
    QStringList folderFiles = Files(folder.Path());
    // The row expects the name in small letters. Renaming can change the order, since capitals may
    // sort before "tarvo", hence the sort that follows.
    if (handOver) folderFiles.replaceInStrings(c.Running, "update");
    folderFiles.sort();
    EXPECT_EQ(folderFiles, c.Folder);
    // A start that was tried but failed is recorded in Started and still counts as no hand-over:
    // the result is Continue and no program end is requested.
    const bool handedOver = !c.Started.isEmpty() && c.StartWorks;
    EXPECT_EQ(result, handedOver ? TSelfUpdateResult::HandedOver : TSelfUpdateResult::Continue);
    EXPECT_EQ(ProgramEndRequested(), handedOver);
    if (handedOver) EXPECT_EQ(RequestedExitCode(), TExitCode::Restart);
    // What was started is the new version, executable; the client is
    // replaced only by the hand-over.
    if (handedOver) {
      // The old client starts the download as "update"; the one running as "update" starts the
      // copy it made as "tarvo".
      const QString started = folder.File(handOver ? "tarvo" : "update");
      EXPECT_EQ(ReadBytes(started), NewBytes);
      EXPECT_TRUE(QFileInfo(started).isExecutable());
    }
    if (!handOver) EXPECT_EQ(ReadBytes(folder.File("tarvo")), "old client");
  }
}

// What the HTTP server saw: the school, the agent, the accepted types and
// the credentials only where a login is configured; the session log keeps
// the password out.
TEST_F(SelfUpdateTest, HttpRequestHeaders) {
  TempDir folder;
  // Takes all levels, so a password logged at whichever level would be found by the last check.
  GetLogger("TarvoLog").AddAppender(std::make_unique<TAppenderTxt>(HttpLog->File("session.log"), AllLogLevels));
  // Both logs may hold requests of earlier tests, and the count of exactly one open request below
  // would then fail.
  QFile::remove(HttpLog->File("auth.log"));
  QFile::remove(HttpLog->File("open.log"));
  for (const char* entry : {"1.0.1{@}1{@}127.0.0.1{@}aktualizacja{@}tajne haslo:1{@}{HTTP}{@}/wersje/tarvo 1.0.1{@}{SHA}",
                            "1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}"}) {
    // The first round leaves the new client here as "update"; each round is to begin without it.
    QFile::remove(folder.File("update"));
    ASSERT_EQ(SelfUpdate(Context(entry, folder.Path())), TSelfUpdateResult::HandedOver) << Messages.join('\n').toStdString();
  }
  const auto auth = JsonLines(HttpLog->File("auth.log"));
  const auto open = JsonLines(HttpLog->File("open.log"));
  ASSERT_FALSE(auth.empty());
  ASSERT_EQ(open.size(), 1u);
  // libcurl sends basic credentials at once, so the first answer is the file.
  EXPECT_EQ(auth.back()["status"].toInt(), 200);
  // The password has a colon of its own; in basic authentication the first colon ends the login,
  // so the rest goes through whole.
  EXPECT_EQ(auth.back()["authorization"].toString(), "Basic " + QByteArray("aktualizacja:tajne haslo:1").toBase64());
  // A key absent from the line would be undefined, not null, so this also requires the server to
  // have logged the field.
  EXPECT_TRUE(open[0]["authorization"].isNull());
  for (const auto& r : {auth.back(), open[0]}) {
    EXPECT_EQ(r["path"].toString(), "/wersje/tarvo%201.0.1");
    EXPECT_EQ(r["schoolname"].toString(), School);
    EXPECT_EQ(r["user_agent"].toString(), "Tarvo");
    EXPECT_EQ(r["accept"].toString(), "text/html, */*");
  }
  const QString log = QString::fromUtf8(ReadBytes(HttpLog->File("session.log")));
  EXPECT_TRUE(log.contains("login aktualizacja, password *****")) << log.toStdString();
  EXPECT_FALSE(log.contains("tajne")) << log.toStdString();
}

// A left-over "update" that cannot be deleted: ten tries, 2000 ms apart,
// then the error; nothing is fetched.
TEST_F(SelfUpdateTest, LeftOverThatStays) {
  TempDir folder;
  WriteBytes(folder.File("tarvo"), "old client");
  // A folder that is not empty cannot be removed as a file, whoever runs the test; missing write
  // permission would not stop root.
  QDir(folder.Path()).mkpath("update/inside");
  const std::uint64_t before = Clock.Now();
  EXPECT_EQ(SelfUpdate(Context("1.0.1{@}1{@}127.0.0.1{@}{@}{@}{OPEN}{@}/wersje/tarvo 1.0.1{@}{SHA}", folder.Path())),
            TSelfUpdateResult::Continue);
  // Ten tries have nine waits between them: 9 times 2000 is 18000 ms, with no wait after the last
  // try.
  EXPECT_EQ(Clock.Now() - before, 9u * 2000u);
  EXPECT_EQ(Messages, QStringList{"Nie udało się skasować pliku aktualizacji.||Przerywam działanie!"});
  // The failure comes before the caption is shown, so there is nothing to hide again.
  EXPECT_TRUE(Captions.isEmpty());
  EXPECT_TRUE(Started.isEmpty());
  EXPECT_EQ(Files(folder.Path()), (QStringList{"tarvo", "update"}));
}

// Here the clock is a local variable, so the timer service has to be reset before the test
// returns.
TEST(SelfUpdateHelpers, DeleteFileRetrying) {
  TManualClock clock;
  SetTimerService(&clock);
  TempDir dir;
  // A file that is not there counts as deleted, at once and without a wait.
  EXPECT_TRUE(DeleteFileRetrying(dir.File("missing")));
  EXPECT_EQ(clock.Now(), 0u);
  WriteBytes(dir.File("plain"), "x");
  EXPECT_TRUE(DeleteFileRetrying(dir.File("plain")));
  EXPECT_FALSE(QFileInfo::exists(dir.File("plain")));
  // A dangling link is a file to delete, not a missing one.
  ASSERT_TRUE(QFile::link(dir.File("nowhere"), dir.File("link")));
  EXPECT_TRUE(DeleteFileRetrying(dir.File("link")));
  // Asks about the link itself; exists() follows the link and would be false for a dangling one
  // even if it had stayed.
  EXPECT_FALSE(QFileInfo(dir.File("link")).isSymLink());
  EXPECT_EQ(clock.Now(), 0u);
  SetTimerService(nullptr);
}

// Bars become blanks in each text part, so "ha|slo" is read as "ha slo", and the bar after ABCDEF
// turns into a trailing blank that is trimmed. The second entry differs in case only, and must not
// replace the first.
TEST(SelfUpdateHelpers, EntryFromTheConfigurationText) {
  const QString config =
      "OK{#}UPDATE_TO:2.1.3{@}2{@}ftp.example|pl{@}jan|kowalski{@}ha|slo{@}2121{@}dir|a/plik|b{@}ABCDEF|{#}"
      "update_to:9.9.9{#}SCHOOL:X";
  TTASettings s;
  s.LoadConfig(config);
  const TUpdateEntry e = UpdateEntryFromSettings(s, UpdateDigestFromConfig(config));
  EXPECT_EQ(e.ToVersion, "2.1.3");
  EXPECT_EQ(e.Method, 2);
  EXPECT_EQ(e.Location, "ftp.example pl");
  EXPECT_EQ(e.Login, "jan kowalski");
  EXPECT_EQ(e.Pass, "ha slo");
  EXPECT_EQ(e.Port, 2121);
  EXPECT_EQ(e.FileName, "dir a/plik b");
  EXPECT_EQ(e.Sha256, "ABCDEF") << "the first entry of the name wins; trailing blank trimmed";
  // An entry with fewer than eight parts gives an empty digest, which the "no digest" row above
  // expects to end in the download error.
  EXPECT_EQ(UpdateDigestFromConfig("OK{#}UPDATE_TO:1.0.0{@}1"), "");
}

}  // namespace
