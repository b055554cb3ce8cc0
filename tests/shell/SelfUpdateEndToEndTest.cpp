// The whole self-update cycle with real processes: two small clients built
// from the real code (versions 1.0.0 and 1.0.1) hand over through "update"
// in a program folder, downloading from the loopback HTTP server.
#include "tests/shell/SelfUpdateServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const char* const School = "Szkoła Główna";

class SelfUpdateEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    Old = ReadBytes(QStringLiteral(STUB_OLD));
    New = ReadBytes(QStringLiteral(STUB_NEW));
    ASSERT_FALSE(Old.isEmpty());
    ASSERT_FALSE(New.isEmpty());
    // Every folder is open to the unprivileged user that runs the
    // read-only case.
    for (const TempDir* d : {&Served, &Work, &Program})
      QFile::setPermissions(d->Path(), QFileDevice::Permissions(0x7755));
    WriteBytes(Served.File("tarvo"), New);
    Server = std::make_unique<TPyServer>(QStringLiteral("SelfUpdateHttpServer.py"),
                                         QStringList{"--root", Served.Path(), "--school", School, "--log",
                                                     Work.File("http.log")});
    ASSERT_GT(Server->Port(), 0);
    WriteBytes(Work.File("config"), QString("OK{#}SCHOOL:%1{#}UPDATE_TO:1.0.1{@}1{@}127.0.0.1{@}{@}{@}%2{@}/tarvo{@}%3")
                                        .arg(School)
                                        .arg(Server->Port())
                                        .arg(Sha256Hex(New))
                                        .toUtf8());
    WriteBytes(Work.File("runs"), "");
    QFile::setPermissions(Work.File("runs"), QFileDevice::Permissions(0x6666));
    WriteBytes(Program.File("tarvo"), Old);
    QFile::setPermissions(Program.File("tarvo"), QFileDevice::Permissions(0x7755));
    WriteBytes(Program.File("a b.ini"), "[SERVER]\n");
  }

  // Runs the program folder's "tarvo" with -ini "a b.ini" (as the
  // unprivileged user when asked and this runs as root); its exit code.
  int RunClient(bool AUnprivileged = false) {
    QProcess p;
    const QStringList args{"-ini", "a b.ini"};
    if (AUnprivileged && ::geteuid() == 0) {
      p.setProgram("/usr/bin/setpriv");
      p.setArguments(QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", Program.File("tarvo")} +
                     args);
    } else {
      p.setProgram(Program.File("tarvo"));
      p.setArguments(args);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVO_STUB_CONFIG", Work.File("config"));
    env.insert("TARVO_STUB_LOG", Work.File("runs"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(Work.Path());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForFinished(60000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  }

  // The runs logged so far, once ACount are there (or the time is up).
  std::vector<QJsonObject> Runs(size_t ACount) {
    QDeadlineTimer deadline(60000);
    std::vector<QJsonObject> runs = JsonLines(Work.File("runs"));
    while (runs.size() < ACount && !deadline.hasExpired()) {
      QThread::msleep(50);
      runs = JsonLines(Work.File("runs"));
    }
    return runs;
  }

  static QString Describe(const QJsonObject& ARun) {
    QStringList args;
    for (const auto& a : ARun["args"].toArray()) args << "[" + a.toString() + "]";
    QStringList messages;
    for (const auto& m : ARun["messages"].toArray()) messages << m.toString();
    return QString("%1 as %2 %3: %4, exit %5%6")
        .arg(ARun["version"].toString(), ARun["file"].toString(), args.join(""), ARun["result"].toString())
        .arg(ARun["exit"].toInt())
        .arg(messages.isEmpty() ? QString() : " (" + messages.join("; ") + ")");
  }

  QStringList ProgramFiles() const {
    return QDir(Program.Path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  }

  TempDir Served, Work, Program;
  std::unique_ptr<TPyServer> Server;
  QByteArray Old, New;
};

TEST_F(SelfUpdateEndToEnd, OldClientBecomesTheNewOne) {
  EXPECT_EQ(RunClient(), 3) << "the old client hands over and ends with the restart code";
  const auto runs = Runs(3);
  QStringList seen;
  for (const auto& r : runs) seen << Describe(r);
  seen.sort();
  EXPECT_EQ(seen, (QStringList{
                      "1.0.0 as tarvo [-ini][a b.ini]: handed over, exit 3",
                      "1.0.1 as tarvo [-ini][a b.ini][-upcnt][1]: continue, exit 0",
                      "1.0.1 as update [-ini][a b.ini][-upcnt][1]: handed over, exit 3",
                  }));
  for (const auto& r : runs) EXPECT_EQ(r["ini"].toString(), Program.File("a b.ini"));
  // The last run deleted "update" before its log line was written.
  EXPECT_EQ(ProgramFiles(), (QStringList{"a b.ini", "tarvo"}));
  EXPECT_EQ(ReadBytes(Program.File("tarvo")), New);
  EXPECT_TRUE(QFileInfo(Program.File("tarvo")).isExecutable());

  // A start of the new client finds its version reached and touches nothing.
  EXPECT_EQ(RunClient(), 0);
  const auto again = Runs(4);
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(Describe(again[3]), "1.0.1 as tarvo [-ini][a b.ini]: continue, exit 0");
  EXPECT_EQ(ProgramFiles(), (QStringList{"a b.ini", "tarvo"}));
}

TEST_F(SelfUpdateEndToEnd, ReadOnlyFolderKeepsTheOldClient) {
  QFile::setPermissions(Program.Path(), QFileDevice::Permissions(0x5555));
  EXPECT_EQ(RunClient(true), 0);
  EXPECT_EQ(RunClient(true), 0) << "and it still runs";
  QFile::setPermissions(Program.Path(), QFileDevice::Permissions(0x7755));
  const auto runs = Runs(2);
  ASSERT_EQ(runs.size(), 2u);
  for (const auto& r : runs)
    EXPECT_EQ(Describe(r),
              "1.0.0 as tarvo [-ini][a b.ini]: continue, exit 0 (Bład przy pobieraniu pliku aktualizacji!||Tarvo nie "
              "zostało zaktualizowane.)");
  EXPECT_EQ(ProgramFiles(), (QStringList{"a b.ini", "tarvo"}));
  EXPECT_EQ(ReadBytes(Program.File("tarvo")), Old);
  // Nothing was fetched: the temporary file could not even be made.
  EXPECT_FALSE(QFileInfo::exists(Work.File("http.log")));
}

}  // namespace
