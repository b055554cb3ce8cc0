#pragma once
// Exceptions of the runtime: every failure of the program is an Exception or a
// descendant; EAbort is the silent abort that the event dispatch swallows.

#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
  explicit Exception(const QString& AMessage = QString());
  ~Exception() override = default;

  const QString& Message() const noexcept { return FMessage; }
  void SetMessage(const QString& AMessage);

  // The class name as the program shows it in logs ("Exception", "EAbort", ...).
  virtual QString ClassName() const { return QStringLiteral("Exception"); }

  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMessage;
  QByteArray FUtf8;
};

// Declares a descendant with a constructor taking the message and its class name.
#define TARVO_DECLARE_EXCEPTION(Name, Base)                                  \
  class Name : public Base {                                                 \
  public:                                                                    \
    using Base::Base;                                                        \
    QString ClassName() const override { return QStringLiteral(#Name); }     \
  }

TARVO_DECLARE_EXCEPTION(EAbort, Exception);

// Raises the silent abort.
[[noreturn]] void Abort();
