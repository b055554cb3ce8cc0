#pragma once
// A running stand-in application server for integration tests.
//
//   TServerFixture& s = TServerFixture::Get(TServerFixture::TDialect::Firebird);
//   s.Host(), s.Port()      the TLS address (127.0.0.1)
//   s.CaFile()              the test CA that signed the server certificate
//   s.Login(), s.Password() the demo administrator account
//   s.Control("fbbreak 2")  a control-channel command (see below)
//   s.Sql("SELECT ...")     runs SQL on the server's database in a separate
//                           session; the reply body as "02" gives it, UTF-8
//   s.RequestLog()          every request the server got, passwords masked
//
// Each test binary gets, per dialect, one server on its own fresh database
// (Firebird: a file in a temporary folder; PostgreSQL: a database in the
// cluster named by TARVO_PG_CLUSTER, or in a private cluster the fixture
// starts and stops itself), a copy of the run's template (TARVO_DB_TEMPLATE,
// tests/support/db-template) when CTest made one. The server stops when the
// binary ends; integration binaries use the run's cluster and templates.
//
// Control commands: "fbbreak N" (the next N replies are FBBREAK), "blob-busy N"
// (the next N BLOB upload starts answer that the server is busy), "alter",
// "restart" (the next reply), "restart-time 12.30" (time to restart in every
// reply; empty clears), "delay MS [N]" (delay the next N replies), "reset"
// (drop the connection at the next request), "reset-after" (carry out the next
// request, then drop its connection unanswered), "zero" (answer the next request
// with a zero length), "clear" (all of these off), "script
// CODE<TAB>PATTERN<TAB>REPLY[<TAB>DELAY_MS[<TAB>once]]" (a scripted reply for
// a command whose body matches the * ? pattern), "script-clear", "log-clear",
// "timestamp N" (the configuration timestamp), "candidates N" (candidate rows
// added up to N), "teachers N" (a generated faculty of N teachers with their
// units, meetings and modifications, once a database: see ScaleTeachers in
// apserver/Schema.h), "config NAME:value" (one item
// of the configuration text; an empty value removes it), "versions ITEM ..."
// (the versions list, blank-separated; none: the file's list again),
// "login-wait NAME" (how many milliseconds the next login attempt of the
// upper-case login name waits after its failures), "gate off" (statements
// reach the database without the server's statement gate, so that a test
// sees the database's privileges hold alone; "gate on" and "clear" end it).

#include <openssl/ssl.h>

#include "apserver/Wire.h"

#include <memory>
#include <string>
#include <vector>

class TServerFixture {
public:
  enum class TDialect { Firebird, PostgreSQL };
  static TServerFixture& Get(TDialect ADialect);
  // Stops every server this process started (also done at exit).
  static void StopAll();

  ~TServerFixture();
  TDialect Dialect() const { return FDialect; }
  const char* DialectName() const { return FDialect == TDialect::Firebird ? "firebird" : "postgresql"; }
  std::string Host() const { return "127.0.0.1"; }
  int Port() const { return FPort; }
  const std::string& CaFile() const { return FCaFile; }
  const std::string& Login() const { return FLogin; }
  const std::string& Password() const { return FPassword; }
  const std::string& StorageRoot() const { return FStorage; }
  int ControlPort() const { return FControlPort; }

  // The payload of a control command's answer; throws when it fails.
  std::string Control(const std::string& ACommand);
  std::string Sql(const std::string& AStatement);

  struct TLogEntry {
    std::string Session, Code, StatementId, RowLimit, Body;
    // "02" SELECTs with a row limit: "execute" (the statement ran) or
    // "cursor" (read on from the open paged read).
    std::string Run;
  };
  std::vector<TLogEntry> RequestLog();

private:
  explicit TServerFixture(TDialect ADialect);
  bool Ask(const std::string& ACommand, std::string& APayload);
  void DropDatabase();

  TDialect FDialect;
  int FPort = 0, FControlPort = 0, FControlFd = -1;
  int FPid = -1;
  std::string FCaFile, FLogin, FPassword, FStorage, FWorkDir, FDbName, FControlToken;
  std::string FPgPassword;  // the cluster superuser's, kept to drop the database
  std::vector<std::string> FDbArgs;
};

// A test client that speaks the request frame and reply envelope over TLS,
// verifying the server certificate against the fixture's CA and the host
// name (or IP). For the server's own tests and for checks below the client.
class TRawLink {
public:
  TRawLink(const std::string& AHost, int APort, const std::string& ACaFile, const std::string& AVerifyName = {});
  ~TRawLink();
  // False with the reason when the TLS connection or its checks fail.
  bool Connect(std::string* AError = nullptr);
  bool Connected() const { return FSsl != nullptr; }
  void Close();

  struct TReply {
    bool Received = false;       // false: the connection closed or timed out
    std::size_t Length = 0;      // the length digits
    std::string TimeStamp, ServerTime, TimeToRestart;
    std::string Body;            // bytes, inflated when it came compressed
    bool Compressed = false;
    std::string Sent;            // the body's bytes as they came (compressed or not)
    std::string Text() const;    // the body decoded from Windows-1250
  };
  // Sends one request (texts in UTF-8 are turned into Windows-1250) and reads the reply.
  TReply Request(const std::string& ACode, const std::string& ABody, const std::string& AStatementId = {},
                 long long ARowLimit = 0, bool ACompress = false);
  // The same with a body of bytes sent as they are (uploads).
  TReply RequestBytes(const std::string& ACode, const std::string& ABytes, bool ACompress = false);
  // Sends raw bytes as they are (malformed frames) and reads what comes back.
  bool SendRaw(const std::string& ABytes);
  TReply ReadReply(bool ATwoFields = false, int ATimeoutMs = 10000);

  // Logs in; the user id the server handed out is then put into every frame.
  bool LoginAs(const std::string& ALogin, const std::string& APassword, std::string* AReply = nullptr);
  unsigned long long UserId = 0;
  unsigned long long TimeStamp = 0;

private:
  TReply Send(apserver::TRequest& ARequest);
  std::string FHost, FCaFile, FVerifyName;
  int FPort, FFd = -1;
  SSL_CTX* FCtx = nullptr;
  SSL* FSsl = nullptr;
};

// Reply-body helpers: the fields of a body ("OK{#}a{#}" -> {"OK", "a"}) and
// its rows (each row's fields; the status field is dropped from the first).
std::vector<std::string> BodyFields(const std::string& ABody);
std::vector<std::vector<std::string>> BodyRows(const std::string& ABody);
