#pragma once
// Log appenders: the receivers to which a logger hands each message, and the
// text file appender with its per-file choice of levels.

#include "platform/core/DateTime.h"

#include <QFile>
#include <QString>

enum class TLogLevel { ctError, ctWarning, ctInfo, ctQuery, ctResponse, ctDebug, csService };

// A set of levels as a bit mask, bit n for the level of ordinal n.
using TLogLevels = unsigned;
constexpr TLogLevels LogLevelBit(TLogLevel ALevel) { return 1u << static_cast<unsigned>(ALevel); }
constexpr TLogLevels AllLogLevels = 127;
// ERROR and SERVICE: the levels of the daily error file.
constexpr TLogLevels ErrorLogLevels = LogLevelBit(TLogLevel::ctError) | LogLevelBit(TLogLevel::csService);

// The level's name in a log line ("ERROR", "QUERY", ...).
QString LogLevelName(TLogLevel ALevel);

class TAppender {
public:
  virtual ~TAppender() = default;
  // Both appenders write to the same place.
  virtual bool Equals(const TAppender& AOther) const = 0;
  // Writes the session header first when it is due.
  virtual void LogMessage(const QString& Msg, const QString& LogClass, TLogLevel Level, TDateTime TimeStamp);
  virtual void StartSession();
  // A new session: the header is written before the next message.
  void RegisterSession(TDateTime ATimeStamp, const QString& AApplication);

  bool FirstWrite() const { return FFirstWrite; }

protected:
  bool FFirstWrite = false;
  TDateTime FSessionStartDate;
  QString FApplicationName;
};

// A text file in the ANSI code page, one CR LF line per message, flushed to
// disk at every line. A new file is readable and writable by its owner only.
class TAppenderTxt : public TAppender {
public:
  // Opens (or creates) the file and positions at its end; raises EFOpenError
  // when it cannot be opened.
  TAppenderTxt(const QString& APath, TLogLevels AAllowedLevels);
  ~TAppenderTxt() override;

  bool Equals(const TAppender& AOther) const override;
  void LogMessage(const QString& Msg, const QString& LogClass, TLogLevel Level, TDateTime TimeStamp) override;
  void StartSession() override;

  const QString& FileName() const { return FFileName; }
  TLogLevels AllowedLevels() const { return FAllowedLevels; }

private:
  void WriteLine(const QString& AText);

  QFile FS;
  QString FFileName;
  TLogLevels FAllowedLevels;
};

// "hh:nn:ss", a blank, the level name right-aligned in eight characters,
// " [", the class, "] " and the message.
QString FormatLogLine(const QString& Msg, const QString& LogClass, TLogLevel Level, TDateTime TimeStamp);
// The three lines of a session header, without line ends.
QStringList SessionHeaderLines(TDateTime ASessionStart, const QString& AApplication);
