/*
 * Holds a shared flock on a per-name file for as long as the descriptor in FFd stays open; Acquire
 * drops an earlier lock first.
 */
#include "platform/sys/InstanceLock.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TInstanceLock::~TInstanceLock() { Release(); }

QString TInstanceLock::PathFor(const QString& AName) {
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::tempPath();
  return QDir(dir).filePath(AName + QStringLiteral(".lock"));
}

bool TInstanceLock::Acquire(const QString& AName) {
  Release();
  const QString path = PathFor(AName);
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // LOCK_NB makes this fail at once if another process holds the file exclusively; FFd then stays
  // -1.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  FFd = fd;
  FPath = path;
  return true;
}

void TInstanceLock::Release() {
  if (FFd < 0) return;
  ::flock(FFd, LOCK_UN);
  ::close(FFd);
  FFd = -1;
}
