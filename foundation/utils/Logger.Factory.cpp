/*
 * Keeps one logger for each name and builds the dated log file names. The registry is created on
 * first use and owns its loggers.
 */
#include "foundation/utils/Logger.Factory.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

struct TLoggerRegistry {
  // Held by pointer, so references handed out by GetLogger stay valid when the vector grows.
  std::vector<std::unique_ptr<TLogger>> Loggers;
  TNullLogger NullLogger;
  bool Enabled = true;
};

TLoggerRegistry& Registry() {
  static TLoggerRegistry registry;
  return registry;
}

}  // namespace

QString LoggerApplicationName() {
  // Qt knows the program's path only once the application object exists; a logger created earlier
  // keeps an empty application name.
  if (!QCoreApplication::instance()) return QString();
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

TLogger& GetLogger(const QString& AName) {
  auto& r = Registry();
  // The switch acts only at lookup: a reference obtained earlier still logs.
  if (!r.Enabled) return r.NullLogger;
  for (const auto& logger : r.Loggers)
    if (logger->Name() == AName) return *logger;
  r.Loggers.push_back(std::make_unique<TLogger>(AName, LoggerApplicationName()));
  return *r.Loggers.back();
}

int GetLoggerCount() { return static_cast<int>(Registry().Loggers.size()); }

bool LoggingEnabled() { return Registry().Enabled; }

void SetLoggingEnabled(bool AEnabled) { Registry().Enabled = AEnabled; }

QString SessionLogFileName(TDateTime AStart) {
  return QStringLiteral("tarvo_") + FormatDateTime(QStringLiteral("yyyymmddhhnnss"), AStart) +
         QStringLiteral(".log");
}

QString ErrorLogFileName(TDateTime ADate) {
  return QStringLiteral("error_") + FormatDateTime(QStringLiteral("yyyymmdd"), ADate) + QStringLiteral(".log");
}
