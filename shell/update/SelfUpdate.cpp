/*
 * Replaces the running program with a newer version in two hops between two executables in the
 * program folder. The client downloads or copies the new file next to itself, checks its SHA-256,
 * starts it and ends. That process, recognised by its file name, copies itself over the client,
 * starts the client with the same arguments and ends too. The "-upcnt" argument travels along both
 * hops and stops a second round when the version is still too old. Each new file is written under
 * a ".new" name and renamed only when complete. A failed step returns Continue, so the running
 * version carries on.
 */
#include "shell/update/SelfUpdate.h"

#include "foundation/utils/Logger.Factory.h"
#include "platform/core/Messages.h"
#include "platform/core/SysUtils.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Timers.h"
#include "shell/settings/taSettings.h"
#include "shell/startup/Core.Initialize.h"
#include "shell/startup/taProgram.h"
#include "shell/tools/taTools.h"
#include "shell/update/UpdateDownload.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString DownloadError = QStringLiteral("Bład przy pobieraniu pliku aktualizacji!||Tarvo nie zostało zaktualizowane.");

void Log(const QString& AText) { GetLogger(QStringLiteral("TarvoLog")).Info(AText, QStringLiteral("SelfUpdate")); }

QString Blanks(QString AText) { return AText.replace(u'|', u' '); }

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A new file at APath, which must not exist (a stale one is removed
// first); never follows a link planted there.
bool OpenFresh(QFile& AFile, const QString& APath, QString& AError) {
  QFile::remove(APath);
  AFile.setFileName(APath);
  // NewOnly makes the open fail if something appeared at the path after the removal, instead of
  // writing into it.
  if (AFile.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
  AError = APath + QStringLiteral(": ") + AFile.errorString();
  return false;
}

// Copies in blocks of 65536 bytes until a read returns 0. The target must already be open, and it
// stays open for the caller to seal or close.
bool CopyInto(const QString& ASource, QFile& ATarget, QString& AError) {
  QFile in(ASource);
  if (!in.open(QIODevice::ReadOnly)) {
    AError = ASource + QStringLiteral(": ") + in.errorString();
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) {
      AError = ASource + QStringLiteral(": ") + in.errorString();
      return false;
    }
    if (n == 0) break;
    // A short write counts as a failure, so a full disk cannot pass for a finished copy.
    if (ATarget.write(buffer, n) != n) {
      AError = ATarget.fileName() + QStringLiteral(": ") + ATarget.errorString();
      return false;
    }
  }
  // The digest check reads the file by its path through another handle, so the bytes must leave
  // Qt's buffer first.
  if (ATarget.flush()) return true;
  AError = ATarget.fileName() + QStringLiteral(": ") + ATarget.errorString();
  return false;
}

// Makes the written file executable and puts it on the disk, then closes it.
bool Seal(QFile& AFile, QString& AError) {
  const auto exec = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
  // The flush comes before fsync, which covers only what has already been handed to the system,
  // not Qt's own buffer.
  bool ok = AFile.flush() && AFile.setPermissions(exec);
  if (!ok) AError = AFile.fileName() + QStringLiteral(": ") + AFile.errorString();
  else if (::fsync(AFile.handle()) != 0) {
    ok = false;
    AError = AFile.fileName() + QStringLiteral(": ") + ErrnoText();
  }
  AFile.close();
  return ok;
}

// Renames AFrom over ATo and syncs the folder, so the new name survives a
// crash.
bool Replace(const QString& AFrom, const QString& ATo, QString& AError) {
  // Both names lie in the same folder, so the rename swaps the file in one step: the target is
  // either the old file or the complete new one.
  if (std::rename(QFile::encodeName(AFrom).constData(), QFile::encodeName(ATo).constData()) != 0) {
    AError = AFrom + QStringLiteral(" -> ") + ATo + QStringLiteral(": ") + ErrnoText();
    return false;
  }
  // Syncing the folder is best effort. The rename has already happened by then, so a folder that
  // cannot be opened does not turn the result into a failure.
  const int dir = ::open(QFile::encodeName(QFileInfo(ATo).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// A blank digest never matches, so an update without a published SHA-256 is refused. Case and
// outer blanks of the expected value are ignored.
bool DigestMatches(const QString& APath, const QString& ASha256) {
  if (ASha256.trimmed().isEmpty()) return false;
  QFile f(APath);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&f)) return false;
  return QString::fromLatin1(hash.result().toHex()).compare(ASha256.trimmed(), Qt::CaseInsensitive) == 0;
}

// The arguments with "-upcnt" set to 1: replaced where it stands, else added.
QStringList WithUpdateCount(QStringList AArguments) {
  // Arguments are name and value pairs, so the step of 2 looks at names only. With "-a 1 -upcnt 0"
  // the match is at index 2 and index 3 becomes "1".
  for (qsizetype i = 0; i + 1 < AArguments.size(); i += 2)
    if (AArguments[i].compare(QStringLiteral("-upcnt"), Qt::CaseInsensitive) == 0) {
      AArguments[i + 1] = QStringLiteral("1");
      return AArguments;
    }
  return AArguments << QStringLiteral("-upcnt") << QStringLiteral("1");
}

// Gives 0 when the argument is missing or its value is not a number, which the client treats as a
// first attempt.
int UpdateCount(const QStringList& AArguments) {
  for (qsizetype i = 0; i + 1 < AArguments.size(); i += 2)
    if (AArguments[i].compare(QStringLiteral("-upcnt"), Qt::CaseInsensitive) == 0) {
      bool ok = false;
      const int n = AArguments[i + 1].trimmed().toInt(&ok);
      return ok ? n : 0;
    }
  return 0;
}

// One update attempt. It keeps only a reference to the context, which must outlive the run.
class TUpdateRun {
public:
  explicit TUpdateRun(const TSelfUpdateContext& AContext) : C(AContext) {}

  TSelfUpdateResult HandOver();
  TSelfUpdateResult Client();

private:
  void Caption(bool AShow) {
    if (C.ShowCaption) C.ShowCaption(AShow);
  }
  bool Start(const QString& AProgram, const QStringList& AArguments) {
    Log(QStringLiteral("starting %1 %2").arg(AProgram, AArguments.join(u' ')));
    // A start function in the context takes the place of StartProgram.
    return C.Start ? C.Start(AProgram, AArguments) : StartProgram(AProgram, AArguments);
  }
  // The detailed reason goes to the log and the user sees the general message. Continue lets the
  // current version go on working.
  TSelfUpdateResult Fail(const QString& AMessage, const QString& ALog) {
    Log(QStringLiteral("failed: ") + ALog);
    MsgError(AMessage);
    Caption(false);
    return TSelfUpdateResult::Continue;
  }
  // The caption stays up here, since the process is about to end and the started one takes over.
  TSelfUpdateResult Ended() {
    RequestProgramEnd(TExitCode::Restart);
    return TSelfUpdateResult::HandedOver;
  }
  bool Fetch(QFile& ATarget, QString& AError);

  const TSelfUpdateContext& C;
};

// Running as "update": the new version puts itself in place of the client.
TSelfUpdateResult TUpdateRun::HandOver() {
  Caption(true);
  const QString client = C.ProgramFolder + QLatin1String(ClientFileName);
  const QString temp = client + QStringLiteral(".new");
  QString error;
  QFile copy;
  if (!OpenFresh(copy, temp, error) || !CopyInto(C.RunningFile, copy, error) || !Seal(copy, error)) {
    // Closing is harmless whichever of the three steps failed, even if the file never opened or is
    // already closed.
    copy.close();
    QFile::remove(temp);
    return Fail(QStringLiteral("Nie udało się skopiować pliku aktualizacji.||Przerywam działanie!"), error);
  }
  if (!Replace(temp, client, error)) {
    QFile::remove(temp);
    return Fail(QStringLiteral("Nie udało się skasować pliku oryginału.||Przerywam działanie!"), error);
  }
  Log(QStringLiteral("%1 replaced by %2").arg(client, C.RunningFile));
  // The arguments go on unchanged, so the "-upcnt 1" set by the client comes back to the new
  // client.
  if (!Start(client, C.Arguments)) {
    // The new client is in place; this process is the same version.
    Log(QStringLiteral("failed: %1 did not start").arg(client));
    Caption(false);
    return TSelfUpdateResult::Continue;
  }
  return Ended();
}

bool TUpdateRun::Fetch(QFile& ATarget, QString& AError) {
  const TUpdateEntry& e = C.Entry;
  // Method 3 reads the location as a file path; methods 1 and 2 go through the downloader.
  if (e.Method == 3) return CopyInto(e.Location, ATarget, AError);
  return DownloadUpdateFile(e, C.SchoolName, ATarget, AError);
}

// Running as the client: fetch, verify and start the new version.
TSelfUpdateResult TUpdateRun::Client() {
  const TUpdateEntry& e = C.Entry;
  const QString update = C.ProgramFolder + QLatin1String(HandOverFileName);
  // A file left from an earlier hand-over is removed before anything else, even when no newer
  // version is due.
  if (!DeleteFileRetrying(update)) {
    Log(QStringLiteral("failed: %1 stays").arg(update));
    MsgError(QStringLiteral("Nie udało się skasować pliku aktualizacji.||Przerywam działanie!"));
    return TSelfUpdateResult::Continue;
  }
  try {
    // An equal or newer own version ends here. After a successful hand-over the client takes this
    // exit, before the count below is looked at.
    if (TOOL_CompareVersions(e.ToVersion, C.OwnVersion, 3) <= 0) return TSelfUpdateResult::Continue;
  } catch (const Exception& x) {
    Log(QStringLiteral("failed: ") + x.Message());
    MsgError(x.Message());
    return TSelfUpdateResult::Continue;
  }
  // The hand-over has already run once, yet this version is still older than the wanted one. Going
  // on would repeat the download and restart without end.
  if (UpdateCount(C.Arguments) >= 1) {
    Log(QStringLiteral("failed: started by a hand-over, still %1 and not %2").arg(C.OwnVersion, e.ToVersion));
    MsgError(QStringLiteral("[b]Błędna konfiguracja aktualizacji automatycznych[/b].||Proszę zgłosić problem "
                            "administratorowi."));
    return TSelfUpdateResult::Continue;
  }
  Caption(true);
  // An unknown method is passed over without a message.
  if (e.Method < 1 || e.Method > 3) {
    Caption(false);
    return TSelfUpdateResult::Continue;
  }
  // All values go into a single arg call, so a "%2" inside a location or file name is not taken
  // for a placeholder. The password is masked, and an empty one shows as empty.
  Log(QStringLiteral("from %1 to %2: method %3, location %4, port %5, file %6, login %7, password %8")
          .arg(C.OwnVersion, e.ToVersion, QString::number(e.Method), e.Location, QString::number(e.Port),
               e.FileName, e.Login, e.Pass.isEmpty() ? QString() : QStringLiteral("*****")));
  const QString temp = update + QStringLiteral(".new");
  QString error;
  QFile file;
  bool ok = OpenFresh(file, temp, error) && Fetch(file, error);
  // The digest is checked while the file still has its temporary name, before it becomes
  // executable or can be started.
  if (ok && !DigestMatches(temp, e.Sha256)) {
    ok = false;
    error = e.Sha256.trimmed().isEmpty() ? QStringLiteral("no SHA-256 is published for ") + e.ToVersion
                                         : QStringLiteral("the SHA-256 of the file is not ") + e.Sha256;
  }
  ok = ok && Seal(file, error) && Replace(temp, update, error);
  if (!ok) {
    file.close();
    QFile::remove(temp);
    return Fail(DownloadError, error);
  }
  if (!Start(update, WithUpdateCount(C.Arguments))) {
    // Without a running successor the fetched file has no use, so it goes and the client
    // continues.
    QFile::remove(update);
    return Fail(DownloadError, update + QStringLiteral(" did not start"));
  }
  return Ended();
}

}  // namespace

// Makes up to ten attempts with nine pauses between them, so the call can block for a while. A
// file that is already gone counts as success.
bool DeleteFileRetrying(const QString& APath) {
  for (int attempt = 1;; ++attempt) {
    const QFileInfo info(APath);
    // exists() follows links and is false for a dangling one, so the link itself is tested as
    // well.
    if (!info.exists() && !info.isSymLink()) return true;
    if (QFile::remove(APath)) return true;
    if (attempt >= 10) return false;
    Sleep(2000);
  }
}

// Lists each parameter as a name followed by its value, the pairing that the "-upcnt" lookups
// depend on. Without settings the list is empty.
QStringList PassedOnArguments() {
  QStringList out;
  if (!TASettings() || !TASettings()->Params) return out;
  const TStringListEx& params = *TASettings()->Params;
  for (int i = 0; i < params.Count(); ++i) out << params.Names(i) << params.ValueFromIndex(i);
  return out;
}

TUpdateEntry UpdateEntryFromSettings(const TTASettings& ASettings, const QString& ASha256) {
  TUpdateEntry e;
  e.ToVersion = ASettings.UpdateToVersion.trimmed();
  e.Method = ASettings.UpdateMethod;
  e.Location = Blanks(ASettings.UpdateLocation);
  e.Login = Blanks(ASettings.UpdateLogin);
  e.Pass = Blanks(ASettings.UpdatePass);
  e.Port = ASettings.UpdatePort;
  e.FileName = Blanks(ASettings.UpdateFileName);
  e.Sha256 = ASha256.trimmed();
  return e;
}

// Takes the eighth "{@}" field after the key, index 7. An item with fewer fields gives an empty
// digest, which later makes the update fail. A plain "#" in the text separates items as well.
QString UpdateDigestFromConfig(const QString& AConfigText) {
  // Items as the settings read them: "{#}"-separated, the first of a name wins.
  const QString key = QStringLiteral("UPDATE_TO:");
  for (const QString& item : QString(AConfigText).replace(QStringLiteral("{#}"), QStringLiteral("#")).split(u'#'))
    if (item.startsWith(key, Qt::CaseInsensitive))
      return Blanks(item.mid(key.size()).split(QStringLiteral("{@}")).value(7)).trimmed();
  return QString();
}

// Without settings the entry keeps its defaults. The caption and start functions are left for the
// caller to set.
TSelfUpdateContext CurrentSelfUpdateContext(const QString& AConfigText) {
  TSelfUpdateContext c;
  if (TTASettings* s = TASettings()) {
    c.Entry = UpdateEntryFromSettings(*s, UpdateDigestFromConfig(AConfigText));
    c.SchoolName = s->SchoolName;
  }
  QString version;
  c.OwnVersion = TOOL_GetVersionText(version);
  c.RunningFile = QCoreApplication::applicationFilePath();
  c.ProgramFolder = ProgramFolder;
  c.Arguments = PassedOnArguments();
  return c;
}

// A blank version or location means no update is set up, and nothing is touched. Otherwise the
// running file's name alone, in any case, decides which half runs.
TSelfUpdateResult SelfUpdate(const TSelfUpdateContext& AContext) {
  if (AContext.Entry.ToVersion.trimmed().isEmpty() || AContext.Entry.Location.trimmed().isEmpty())
    return TSelfUpdateResult::Continue;
  TUpdateRun run(AContext);
  const QString name = QFileInfo(AContext.RunningFile).fileName();
  if (name.compare(QLatin1String(HandOverFileName), Qt::CaseInsensitive) == 0) return run.HandOver();
  return run.Client();
}

TSelfUpdateResult SelfUpdate(const QString& AConfigText, std::function<void(bool)> AShowCaption) {
  TSelfUpdateContext c = CurrentSelfUpdateContext(AConfigText);
  c.ShowCaption = std::move(AShowCaption);
  return SelfUpdate(c);
}
