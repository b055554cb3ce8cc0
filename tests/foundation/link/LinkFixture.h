#pragma once
// The link connected to the running stand-in server, with the recorders of
// LinkServices.h and MessageRecorder.h installed, and the server's control
// channel and request log at hand.

#include "foundation/link/DbAP.h"
#include "tests/foundation/link/LinkServices.h"
#include "tests/foundation/link/MessageRecorder.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

enum class TLinkDialect { Firebird, PostgreSQL };

// One request as the server logged it.
struct TLogged {
  QString Code, StatementID, RowLimit, Body;
};

class LinkTest : public ::testing::Test {
protected:
  void SetUp() override { Start(TLinkDialect::Firebird); }
  void TearDown() override;

  // Resets the link, installs the recorders, connects and logs in.
  void Start(TLinkDialect ADialect);

  // A control command of the server; fails the test when it is refused.
  QString Control(const QString& ALine);
  // The requests the server has logged since the last ClearLog.
  QList<TLogged> Log();
  void ClearLog();

  QString Send(const QString& ACode, const QString& ABody, int ATimeout = 0, int ATORepeat = 1,
               const QString& AStatementID = QString(), const QString& ARowLimit = QString(), bool ACompress = true);

  std::shared_ptr<TMessageRecorder> Msgs;
  std::shared_ptr<TTestSession> Session;
  std::shared_ptr<TTestApplication> App;
  TNoticeRecorder Notices;
  QString Login, Password;
};

// The same tests on both databases.
class LinkBothTest : public LinkTest, public ::testing::WithParamInterface<TLinkDialect> {
protected:
  void SetUp() override { Start(GetParam()); }
};
