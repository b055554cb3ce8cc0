/*
 * Formats log messages and writes them to a text file, preceded by a session header.
 * RegisterSession only notes the start time and application and marks the header as due; the next
 * LogMessage then calls the virtual StartSession, which clears the mark and, in TAppenderTxt,
 * writes the header. TAppenderTxt does this before it filters by level, so its header appears with
 * the first message even if that message itself is left out.
 */
#include "foundation/utils/Logger.Appender.h"

#include "platform/core/CodePages.h"


QString LogLevelName(TLogLevel ALevel) {
  switch (ALevel) {
    case TLogLevel::ctError:
      return QStringLiteral("ERROR");
    case TLogLevel::ctWarning:
      return QStringLiteral("WARNING");
    case TLogLevel::ctInfo:
      return QStringLiteral("INFO");
    case TLogLevel::ctQuery:
      return QStringLiteral("QUERY");
    case TLogLevel::ctResponse:
      return QStringLiteral("RESPONSE");
    case TLogLevel::ctDebug:
      return QStringLiteral("DEBUG");
    case TLogLevel::csService:
      return QStringLiteral("SERVICE");
  }
  // Reached only by a value outside the enumeration.
  return QString();
}

QString FormatLogLine(const QString& Msg, const QString& LogClass, TLogLevel Level, TDateTime TimeStamp) {
  // Eight is the length of RESPONSE, the longest name, so the brackets line up. Only the time of
  // day is given; the date stands in the session header.
  return FormatDateTime(QStringLiteral("hh:nn:ss"), TimeStamp) + QLatin1Char(' ') +
         LogLevelName(Level).rightJustified(8) + QStringLiteral(" [") + LogClass + QStringLiteral("] ") + Msg;
}

QStringList SessionHeaderLines(TDateTime ASessionStart, const QString& AApplication) {
  const QString rule(67, u'-');
  return {rule,
          QStringLiteral("> Sesja: ") +
              FormatDateTime(QStringLiteral("dddd, dd mmmm yyyy, hh:nn:ss"), ASessionStart) +
              QStringLiteral(", ") + AApplication,
          rule};
}

// ----------------------------------------------------------------- TAppender

void TAppender::RegisterSession(TDateTime ATimeStamp, const QString& AApplication) {
  // Without this call the mark stays false and no header is written.
  FFirstWrite = true;
  FSessionStartDate = ATimeStamp;
  FApplicationName = AApplication;
}

void TAppender::LogMessage(const QString&, const QString&, TLogLevel, TDateTime) {
  if (FFirstWrite) StartSession();
}

// An override must call this, or the header would be repeated before each message.
void TAppender::StartSession() { FFirstWrite = false; }

// -------------------------------------------------------------- TAppenderTxt

TAppenderTxt::TAppenderTxt(const QString& APath, TLogLevels AAllowedLevels)
    : FS(APath), FFileName(APath), FAllowedLevels(AAllowedLevels) {
  // The permissions apply when the file is created; an existing file keeps its own.
  if (!FS.open(QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw EFOpenError(QStringLiteral("Nie można otworzyć pliku dziennika %1: %2").arg(APath, FS.errorString()));
  // ReadWrite keeps the content of an existing file, so writing has to be moved to its end or old
  // lines would be overwritten.
  FS.seek(FS.size());
}

TAppenderTxt::~TAppenderTxt() { FS.close(); }

// Another kind of appender fails the cast and is never equal. Paths are compared as texts,
// ignoring letter case.
bool TAppenderTxt::Equals(const TAppender& AOther) const {
  const auto* other = dynamic_cast<const TAppenderTxt*>(&AOther);
  return other && other->FFileName.compare(FFileName, Qt::CaseInsensitive) == 0;
}

void TAppenderTxt::WriteLine(const QString& AText) {
  // The line end is joined first so that line and end go out in a single write.
  const QByteArray bytes = ToAnsi(AText) + QByteArrayLiteral("\r\n");
  // The file is unbuffered: each line reaches the system at once, so a crash of
  // the program loses nothing, without a disk sync on every request's log line.
  FS.write(bytes);
}

void TAppenderTxt::LogMessage(const QString& Msg, const QString& LogClass, TLogLevel Level, TDateTime TimeStamp) {
  TAppender::LogMessage(Msg, LogClass, Level, TimeStamp);
  if (FAllowedLevels & LogLevelBit(Level)) WriteLine(FormatLogLine(Msg, LogClass, Level, TimeStamp));
}

void TAppenderTxt::StartSession() {
  TAppender::StartSession();
  for (const QString& line : SessionHeaderLines(FSessionStartDate, FApplicationName)) WriteLine(line);
}
