#pragma once
// Small real implementations of what the link needs of the later layers, for
// the tests against the stand-in server: a user that logs in with command
// "01", an application that counts locks and terminations, and an observer
// that records the server notices.

#include "foundation/link/DbAP.h"
#include "foundation/link/DbAP_Functions.h"

#include <QString>
#include <functional>
#include <vector>

class TTestSession : public IAPSession {
public:
  QString FUserIDF = QStringLiteral("0");
  QString FLogin, FPassword, FUserCode, FUserSetup;
  QString FCharTrue = QStringLiteral("T"), FCharFalse = QStringLiteral("N");
  int Logins = 0;
  // Runs as a login begins (as the user layer's own boxes would).
  std::function<void()> OnLogin;

  QString UserIDF() const override { return FUserIDF; }
  QString Login() const override { return FLogin; }
  QString Password() const override { return FPassword; }
  QString CharTrue() const override { return FCharTrue; }
  QString CharFalse() const override { return FCharFalse; }

  // The login of the user layer: "01", then user setup, code, outer address
  // hash and id from an "OK" reply.
  bool DoLogin(const QString& ALogin, const QString& APassword) override {
    ++Logins;
    if (OnLogin) OnLogin();
    QString reply;
    SQLLogin(ALogin, APassword, QStringLiteral("1.0.0"), QStringLiteral("FP-TEST"), QStringLiteral("0"), reply);
    FLogin = ALogin;
    FPassword = APassword;
    if (!AP::IsResultOK(reply)) return false;
    QString outer;
    AP::CutFirstField(reply, FUserSetup);
    AP::CutFirstField(reply, FUserCode);
    AP::CutFirstField(reply, outer);
    AP::CutFirstField(reply, FUserIDF);
    return true;
  }
};

class TTestApplication : public IAPApplication {
public:
  int Locks = 0, Unlocks = 0, Terminations = 0;
  std::function<void()> OnProcessMessages;
  void ProcessMessages() override {
    IAPApplication::ProcessMessages();
    if (OnProcessMessages) OnProcessMessages();
  }
  void Terminate() override {
    ++Terminations;
    IAPApplication::Terminate();
  }
  void LockMDIChildren(bool ALock) override { ++(ALock ? Locks : Unlocks); }
};

class TNoticeRecorder : public IObserver {
public:
  std::vector<TUpdateType> Notices;
  void Notify(TUpdateType AType) override { Notices.push_back(AType); }
};
