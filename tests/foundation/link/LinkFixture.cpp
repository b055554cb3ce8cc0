/*
 * Brings the link into the same known state before each test and takes it down afterwards. Start
 * picks the server of one database, wipes its faults, scripts and log, resets the link's global
 * state, installs fresh recorders, then connects and logs in. The helpers talk to the server Start
 * chose last, so they work only after it.
 */
#include "tests/foundation/link/LinkFixture.h"

#include "tests/support/ServerFixture.h"

namespace {

TServerFixture& Server(TLinkDialect ADialect) {
  return TServerFixture::Get(ADialect == TLinkDialect::Firebird ? TServerFixture::TDialect::Firebird
                                                                : TServerFixture::TDialect::PostgreSQL);
}

TServerFixture* GCurrent = nullptr;

}  // namespace

void LinkTest::Start(TLinkDialect ADialect) {
  TServerFixture& s = Server(ADialect);
  GCurrent = &s;
  s.Control("clear");
  s.Control("script-clear");
  s.Control("log-clear");

  AP::Reset();
  Msgs = std::make_shared<TMessageRecorder>();
  Session = std::make_shared<TTestSession>();
  App = std::make_shared<TTestApplication>();
  if (ADialect == TLinkDialect::PostgreSQL) {
    Session->FCharTrue = "t";
    Session->FCharFalse = "f";
  }
  SetMessages(Msgs);
  AP::SetSession(Session);
  AP::SetApplication(App);
  AP::Observable().RegisterObserver(&Notices);
  AP::Host = QString::fromStdString(s.Host());
  AP::Port = QString::number(s.Port());
  AP::CAFile = QString::fromStdString(s.CaFile());
  AP::Timeout = 3000;
  Login = QString::fromStdString(s.Login());
  Password = QString::fromStdString(s.Password());

  // A failed assertion here leaves only Start; googletest then skips the test body but still runs
  // TearDown.
  ASSERT_EQ(AP::Connect(), TConnectionStatus::csConnected);
  ASSERT_TRUE(Session->DoLogin(Login, Password)) << Msgs->Boxes().join('\n').toStdString();
  // The login just made counts in every recorder, so all are emptied and tests start from zero.
  Session->Logins = 0;
  ClearLog();
  Msgs->Clear();
  Notices.Notices.clear();
}

void LinkTest::TearDown() {
  // Notices is a member of the fixture, so it must be unregistered before the fixture dies.
  AP::Observable().UnregisterObserver(&Notices);
  AP::Reset();
  SetMessages(nullptr);
  if (GCurrent) GCurrent->Control("clear");
}

QString LinkTest::Control(const QString& ALine) {
  return QString::fromStdString(GCurrent->Control(ALine.toStdString()));
}

QList<TLogged> LinkTest::Log() {
  QList<TLogged> out;
  for (const auto& e : GCurrent->RequestLog())
    out << TLogged{QString::fromStdString(e.Code), QString::fromStdString(e.StatementId),
                   QString::fromStdString(e.RowLimit), QString::fromStdString(e.Body)};
  return out;
}

void LinkTest::ClearLog() { GCurrent->Control("log-clear"); }

QString LinkTest::Send(const QString& ACode, const QString& ABody, int ATimeout, int ATORepeat,
                       const QString& AStatementID, const QString& ARowLimit, bool ACompress) {
  QString reply;
  // A null body means no request stream at all, which is how commands such as 03 are sent; an
  // empty but non-null string still makes a stream.
  AP::SQLSend(AStatementID, ACode, ABody.isNull() ? nullptr : AP::MakeRequestStream(ABody), ARowLimit, ATimeout,
              ATORepeat, ACompress, reply);
  return reply;
}
