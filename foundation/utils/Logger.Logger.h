#pragma once
// Named loggers: each message is stamped with the local time and handed to
// every appender of the logger in the order they were added.
//
// Secrets never reach an appender: before a message is handed on, password
// keys, service tickets, the password field of the login requests, the
// password of the update location in the server configuration text and the
// values of password columns in statements are replaced by "***".

#include "foundation/utils/Logger.Appender.h"

#include <memory>
#include <vector>

class TLogger {
public:
  TLogger(const QString& AName, const QString& AApplication);
  virtual ~TLogger();
  TLogger(const TLogger&) = delete;
  TLogger& operator=(const TLogger&) = delete;

  const QString& Name() const { return FName; }
  const QString& Application() const { return FApplication; }

  // Takes the appender. One equal to an appender already held is dropped;
  // otherwise it joins the list and its session starts now.
  virtual void AddAppender(std::unique_ptr<TAppender> AAppender);
  bool Contains(const TAppender& AAppender) const;
  int AppenderCount() const { return static_cast<int>(FAppenders.size()); }

  void Info(const QString& Msg, const QString& LogClass = QString());
  void Error(const QString& Msg, const QString& LogClass = QString());
  void Warning(const QString& Msg, const QString& LogClass = QString());
  void Service(const QString& Msg, const QString& LogClass = QString());
  void Debug(const QString& Msg, const QString& LogClass = QString());
  void Query(const QString& Msg, const QString& LogClass = QString());
  void Response(const QString& Msg, const QString& LogClass = QString());

  void Log(TLogLevel ALevel, const QString& Msg, const QString& LogClass);

private:
  std::vector<std::unique_ptr<TAppender>> FAppenders;
  QString FName;
  QString FApplication;
};

// The logger of a switched-off log: named "NULL", never holds an appender.
class TNullLogger final : public TLogger {
public:
  TNullLogger() : TLogger(QStringLiteral("NULL"), QString()) {}
  void AddAppender(std::unique_ptr<TAppender>) override {}
};

// The text with every secret that a log line may carry replaced by "***".
QString MaskLogSecrets(const QString& AText);
